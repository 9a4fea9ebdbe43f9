#pragma once
// What the fuzz targets share: the input written as a file for readers that take a path,
// the messages shown while it was read, and the refusals the readers gave. The replay test
// names each input after the file it came from and checks the refusals.
#include "platform/ado/FileStore.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Once per process: an application object, a settings store and a message-box responder of
// their own; then forgets the previous input's messages and refusals.
void startInput();

// The folder of this process's input files.
QString inputFolder();
void clearInputFolder();
// Empties the input folder and writes the bytes there as "<base name>.<extension>"; returns
// the path.
QString writeInput(const uint8_t* data, size_t size, const QString& extension);
// The same under a fixed file name, beside files already written (Schema.ini).
QString writeInputNamed(const uint8_t* data, size_t size, const QString& fileName);
// The base name of the next input files ("input" unless the replay test names one).
void setInputBaseName(const QString& name);
QString inputBaseName();

// Messages shown through the message box since startInput().
const QStringList& shownMessages();
// A reader refused the input with this message; a refusal that says nothing is a fault.
void noteRefusal(const QString& message);
const QStringList& refusals();

// Reads every table of the store; each table that cannot be read is a refusal.
void loadEveryTable(ado::FileStore& store);

// Stops the run when an accepted result breaks what the reader promises.
[[noreturn]] void broken(const char* what);

}  // namespace fuzz
