#pragma once
// The weights file (".kwf"): the saved network with its data selection, settings, ranges,
// neurons, weights and excluded patterns, optionally followed by the model description.
//
// Layout: one record per line, each ended by CR LF; the items of a record are separated by
// a comma with no blanks. How items are written, whatever the user's locale:
//   text     between double quotes. A double quote inside the text is written twice ("")
//            and nothing else is escaped, so a file whose texts hold no double quote is
//            exactly the classic form. A reader takes a text item from its opening quote
//            to the next quote that is not followed by a second one, turning each "" back
//            into one quote; commas and "," inside the quotes belong to the text.
//   Boolean  #TRUE# or #FALSE#
//   integer  decimal digits, "-" when negative
//   double   at most 15 significant digits, "." as decimal separator, no grouping, the
//            leading zero of a value between -1 and 1 left out (.5, -.25); exponent form
//            (1.5E-07, 2E+15) outside 1E-4 .. 1E15 in magnitude
//   blank    a record with no items is CR LF alone
// The text is UTF-8; a file that is not valid UTF-8 comes from a single-byte code page and
// reads as Latin-1. Texts hold no line breaks (names, paths and qualifier texts never do).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

QByteArray weightsFileText(const QString& text);
QByteArray weightsFileBoolean(bool value);
QByteArray weightsFileInteger(int64_t value);
QByteArray weightsFileDouble(double value);

// The records of the current model (everything up to and including "END").
QByteArray weightsFileRecords();

// What follows "END" so that a reopened model shows what it showed when saved: the
// iteration read-out and, for a random split, the records it drew for testing.
QByteArray weightsFileTrainingRecord();

// Writes the model to ModelFile through a temporary file renamed over the old one, so a
// failed save (autosave included) leaves the last good file in place. Asks for a name
// first (the Save As dialog below) when there is none.
void WriteWeightsFile();
// The main window's Save As dialog, which names the model and calls WriteWeightsFile again;
// the shell installs it at start-up. Without one an unnamed model is not written.
using SaveModelAsDialog = std::function<void()>;
void setSaveModelAsDialog(SaveModelAsDialog dialog);
// Who writes the model once a file is named; tests of the callers install one, and an empty
// one goes back to the real writer. Returns the previous.
using WeightsFileWriter = std::function<void()>;
WeightsFileWriter setWeightsFileWriter(WeightsFileWriter writer);

// The description block that follows "END": a blank line, "NET DESCRIPTION", the text,
// "END OF NET DESCRIPTION"; empty for an empty description.
QByteArray modelDescriptionBlock(const QString& description);
// Appends the block to an existing weights file (nothing when the description is empty or
// the file does not exist); false when the file could not be replaced.
bool AddModelDescriptionToWeightsFile(const QString& path, const QString& description);
// Ends the hand-over file at path with the name of the model's own weights file (empty for
// a model never saved); false when the file could not be replaced.
bool AddHandedOverModelToWeightsFile(const QString& path, const QString& ownFile);
