#pragma once
// Starting the model converter and the maker's two sibling tools from the program folder.
// Each is started with an argument list, never a command string, and is not waited for.
#include <QString>
#include <QStringList>
#include <functional>

void LaunchModelConverter();
void LaunchToolCollection();
void LaunchFrequencyTool();

// The program file names in the program folder.
QString modelConverterPath();
QString toolCollectionPath();
QString frequencyToolPath();

// Who starts a program; tests record instead. Answers false with *error on failure.
// Returns the previous starter; an empty one goes back to QProcess::startDetached.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;
ProgramStarter setProgramStarter(ProgramStarter starter);
