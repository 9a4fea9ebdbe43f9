#pragma once
// Text helpers of the converter's generators: names made from file names and fields, the
// model file's date, lines of generated text, and connection texts with their password hidden.
#include "platform/PathText.h"  // GetParentFolder, StripQuotes

#include <QString>
#include <QStringList>

// Module, project and function names from an output path: extension and folder dropped,
// blanks as "_", an "A" before a leading digit. ("C:\out\2011 model.final.xls" gives
// "A2011_model.final".) Both "/" and "\" end a folder.
QString MakeIdentifierFromFileName(const QString& path);

// Trims, turns blanks into "_", stores the result back and returns it.
QString SpacesToUnderscores(QString& name);

// With tidy: every character other than A-Z, a-z, 0-9 and "_" becomes "_", and a leading
// digit gets "_" in front. The prefix goes in front either way. A model's field names go
// through the code writers' CodeNames instead, which also keeps them apart.
QString TidyFieldName(const QString& name, bool tidy, const QString& prefix = QString());

// The text split at every CR LF, each piece trimmed; false (lines untouched) for "".
// asWritten keeps every piece exactly: saved code, where an indented continuation line of
// SPSS syntax would start a new command once moved to column 1.
bool SplitIntoLines(QStringList& lines, const QString& text, bool asWritten = false);

// When the model file was made, as "Tue, Jun 4 2013, 3:07 PM"; "Unknown" when it is missing.
QString GetModelFileDate(const QString& modelFilePath);

struct ConverterNetwork;
// The model a code header names: its weights file, or for a file the workbench handed over
// the user's own model file ("not saved" when it had none), and that file's date.
QString ModelFileForHeader(const ConverterNetwork& n);
QString ModelDateForHeader(const ConverterNetwork& n);

// A connection text with the value of every "Password=" and "Pwd=" item (any letter case,
// quoted or braced values whole) replaced by "*****", so generated files never carry it.
QString MaskConnectionPassword(const QString& text);
