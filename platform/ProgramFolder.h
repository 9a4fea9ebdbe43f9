#pragma once
#include <QString>
#include <functional>

// The folder that holds the programs, libraries, tips, help and demos.
// $KOR_PROGRAM_DIR overrides it (tests run from their own folder); without it, the running
// program's folder, whatever the working folder.
QString programFolder();
void setProgramFolder(const QString& folder);
// The program folder's "demos" folder: where file dialogs start while the program folder takes files.
QString demosFolder();
// Whether files can be made in the folder (the check below decides).
bool folderTakesFiles(const QString& folder);
// Where a file dialog starts when no folder of its own is remembered: the demos folder while
// the program folder takes files; installed read-only, the last folder a dialog took that
// takes files, else the user's documents folder, else the home folder.
QString defaultDialogFolder();
// Noted by every file dialog that was answered: the folder of the chosen file.
void rememberLastDialogFolder(const QString& folder);

// This user's own data folder for the program (created on demand).
QString perUserFolder();
// Where files made at run time go: the program folder when it is writable,
// else perUserFolder().
QString writableProgramFolder();
// writableProgramFolder() + "/" + fileName.
QString runtimeFilePath(const QString& fileName);

// How writableProgramFolder() decides that a folder takes new files. Tests install their
// own (root can write into any folder, so a read-only program folder cannot be made);
// an empty function goes back to the real check.
using FolderWritableCheck = std::function<bool(const QString& folder)>;
void setFolderWritableCheck(FolderWritableCheck check);
