#pragma once
// Starting another program of the program folder: with an argument list, never a command
// string, and not waited for.
#include <QString>
#include <QStringList>
#include <functional>

// False with *error (the system's text) when the program cannot be started.
bool startProgram(const QString& program, const QStringList& arguments, QString* error);

// Who starts a program; tests record instead. Answers false with *error on failure.
// Returns the previous starter; an empty one goes back to QProcess::startDetached.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;
ProgramStarter setProgramStarter(ProgramStarter starter);
