#pragma once
// Reading the weights file (".kwf") into a record of its own: no program state is touched,
// so a file that fails half-way changes nothing, and the reader can be fed any bytes.
// The layout is the one WriteWeightsFile produces (see training/WeightsFile.h).
// QtCore only: the workbench and the model converter both read these files through here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One item of a record: its text (quotes removed, "" turned back into ") and whether it
// was written between quotes.
struct WeightsFileItem {
  QString text;
  bool quoted = false;
};

// The items of one line. An empty line is one empty item. False with the reason when a
// quoted text has no closing quote or is followed by something other than a comma.
bool splitWeightsFileRecord(const QString& line, std::vector<WeightsFileItem>& items, QString* error = nullptr);

// The file's text: UTF-8, or Latin-1 when the bytes are not valid UTF-8 (files of older
// versions). A leading byte-order mark is dropped.
QString decodeWeightsFileText(const QByteArray& bytes);

// The records of the file's text, one a line without its line end; a final line break ends
// the last line. A line break inside a quoted text belongs to the text: that record runs on
// over the lines until the quote closes (not in the description block, which is free text).
QStringList splitWeightsFileLines(const QString& text);

// The description block in lines[from..]: the lines after the first one that contains
// "NET DESCRIPTION" (any letter case) up to "END OF NET DESCRIPTION" or the end of the
// file, joined by "\n". Empty when no line from `from` on holds the heading.
QString modelDescriptionAfter(const QStringList& lines, qsizetype from);

// The block the workbench ends its hand-over file with, so that the converter names the
// model the user knows rather than the temporary file: "HANDED OVER MODEL", the path of the
// model's own weights file (empty for a model never saved), "END OF HANDED OVER MODEL".
QByteArray handedOverModelBlock(const QString& ownFile);
// True with *ownFile when the lines end with that block; only the file's last lines count,
// so a description that quotes the heading is never taken for it.
bool handedOverModelIn(const QStringList& lines, QString* ownFile);

// Everything the file holds up to the excluded-pattern list. Fields not present in an old
// file keep the value they had on entry, so the caller fills them with the current ones.
struct WeightsFileModel {
  // The settings line.
  int ValueCount = 0;  // items found on it
  QString DataSource, View;
  bool FileClassifier = false, PotentialClassifier = false;
  double IncorrectTrueCost = 1, IncorrectFalseCost = 1, CorrectTrueCost = 0, CorrectFalseCost = 0;
  double TruePercent = 0.5, FalsePercent = 0.5;
  QString ErrorBeingMininised = QStringLiteral("RMS");
  bool KeepErrorMeasure = false;  // set by the caller: a batch line named its own measure
  int16_t TrainPatsSelection = 0;
  double RandomTrainPercent = 100;
  int32_t StartTrainPat = 1, EndTrainPat = 0;
  bool Sampling = false, RandomSampling = false;
  int32_t SampleSize = -1;
  bool LoadExcluded = true;
  int32_t Qualifiercount = -1;
  bool LegacyModelFile = false;  // no training-split settings: the loader chooses the range

  // Order and qualifier sections (files with 16 settings or more).
  QString OrderByText = QStringLiteral("True");
  QStringList OrderByNames;
  bool OrderAscending = true;
  int32_t LastOrderByIndex = -1;
  QString QualifiersText, QualifierLabelsText;
  QStringList Qualifiers;

  // Fields and their ranges: element k is column k + 1; the output is the last element.
  int32_t LastInputIndex = -1, LastMarkerIndex = -1;
  QStringList InputNames, MarkerNames;
  QString OutputName;
  std::vector<double> FieldMax, FieldMin, TrainMax, TrainMin;

  // The network. WIH is column-major over rows 1..BiasIndex and columns FirstHidden..LastHidden.
  int16_t HiddenCount = 0, BiasIndex = 0, FirstHidden = 0, LastHidden = 0, NumColumns = 0;
  std::vector<bool> IsLinear;  // FirstHidden..LastHidden - 1
  std::vector<double> WIH, WHO;

  // What the loader reads next: the excluded-pattern heading, the numbers and "END".
  QStringList RemainingItems;

  // Notes the reader shows when no batch runs.
  bool RandomSplitNote = false, RandomSamplingNote = false;

  // The training record that follows "END" in files of this version (trainingRecordBlock):
  // the iteration read-out as it stood, and for a random split the records it drew.
  bool TrainingRecord = false;
  QString IterationShown;
  int32_t SplitPatternCount = 0;  // the loaded records the split was drawn on
  std::vector<int32_t> SplitTestPatterns;  // ascending
};

// The training record written after "END": a blank line, "TRAINING RECORD", the iteration
// read-out and the record count ("20.9",1000), then for a random split one line per run of
// test records (first,last), and "END OF TRAINING RECORD". Readers of older versions stop
// at "END" or look only for the description heading, so they pass over it.
QByteArray trainingRecordBlock(const QString& iterationShown, int32_t patternCount,
                               const std::vector<int32_t>& testPatterns, bool withSplit);

struct WeightsFileError {
  int number = 0;       // the classic run-time error number (62 end of file, 13 type mismatch, 6 overflow)
  QString description;  // names the line and what was wrong
};

// Reads the records of a weights file into model. False with the error when the file does
// not hold a complete, consistent model; model is then partly overwritten and not to be used.
bool parseWeightsFile(const QByteArray& bytes, WeightsFileModel& model, WeightsFileError& error);

// The model description block: the lines after the heading "NET DESCRIPTION" that follows
// the excluded-pattern list's "END", joined by "\n", up to "END OF NET DESCRIPTION" or the
// end of the file. Empty when there is no block. False with the error when the records
// before it cannot be read.
bool parseModelDescription(const QByteArray& bytes, QString& description, WeightsFileError& error);

// The description block of the file at path (empty without one). False with the message to
// show ("Error reading description from weights file:" ...) when the file is missing or its
// records cannot be read; the description is then empty.
bool readModelDescriptionFile(const QString& path, QString& description, QString* message);
