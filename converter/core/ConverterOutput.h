#pragma once
// The one writer of converter output files: single-byte text (Latin-1; characters it lacks
// become "?"), every line ended by CR LF, written to a temporary name and renamed over the
// old file, so a failed write leaves the last good file in place.
#include <QString>
#include <QStringList>

// Writes the text; lines may end in CR LF or LF alone. False with the reason.
bool writeConverterText(const QString& path, const QString& text, QString* error);
// Writes each line followed by CR LF.
bool writeConverterLines(const QString& path, const QStringList& lines, QString* error);
// Writes the text exactly as it stands, with no line break added.
bool writeConverterExactText(const QString& path, const QString& text, QString* error);
