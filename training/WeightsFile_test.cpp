/*
 * Checks what saving a model puts on disk, from the text of a single number to the bytes of a
 * whole file, and what is left behind when a save fails. Most tests fill the program-wide records
 * through one small model, name a target in the application state, call the writer and read the
 * file back raw. Message boxes and menu changes are captured by recorders, so a test can tell a
 * silent success from a reported failure. Because the records are shared by the whole program, the
 * fixture resets them after each test.
 */
#include "training/WeightsFile.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"
#include "training/TrainingLoad.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct DoubleCase {
  double value;
  const char* text;
};

// The two-input model: 4 patterns (pattern 3 excluded), two computing neurons.
void twoInputModel() {
  // Starting from reset records lets the model be built again inside a loop without values left by
  // the previous round. The counts come next, since the numbering and the array sizes are worked
  // out from them.
  resetTrainingRecords();
  PatternSet& p = patternSet();
  Network& n = network();
  p.NumInputs = 2;
  p.PatternCount = 4;
  // Two inputs and the bias take numbers 1 to 3, so the three hidden units are numbered 4 to 6.
  // The last one is the hidden bias, which leaves two that compute.
  n.HiddenCount = 3;
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
  appState().NewNetwork = true;
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  DimensionNetworkArrays(0);
  const double in1[] = {-1, 0.25, 0.9, 1}, in2[] = {0.5, -0.5, -1, 0}, out[] = {-1, 1, 0, 0.2};
  for (int i = 1; i <= 4; ++i) {
    // Pattern 3 holds the lowest second input, -1. It is excluded below, so a range that wrongly
    // counted it would show -1 instead of -0.5.
    p.InputData(i, 1) = in1[i - 1];
    p.InputData(i, 2) = in2[i - 1];
    // Column 3 is the bias input, which is 1 for every pattern.
    p.InputData(i, 3) = 1;
    p.OutputData(i) = out[i - 1];
  }
  p.IsExcluded(3) = vbTrue;
  const int32_t train[] = {1, 2, 3, 4};
  // The list still names all four patterns, the excluded one too; the file therefore gives the
  // training range as 1,4 and lists pattern 3 separately at its end.
  setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, train, 4);
  // These are ranges in the units of the data, with field 3 as the output. They differ from the
  // scaled training ranges, which the writer works out itself.
  p.FieldMax(1) = 250.5, p.FieldMin(1) = 40;
  p.FieldMax(2) = 6, p.FieldMin(2) = 1;
  p.FieldMax(3) = 595100, p.FieldMin(3) = 100000;
  n.IsLinear(4) = vbTrue;
  // Rows are inputs 1 to 3 and columns are units 4 to 6, so the -3 in row 2, column 3 appears in
  // the file as "-3,2,6". The tiny 0.0000001 is there to force exponent notation.
  const double w[3][3] = {{0.5, -0.25, 0}, {1.5, 0, -3}, {12.75, 0.0000001, 0.1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 4; j <= 6; ++j) n.WIH(i, j) = w[i - 1][j - 4];
  n.WHO(4) = 1.0 / 3;
  n.WHO(5) = -2;
  n.WHO(6) = 0.05;
  DataSelection& s = dataSelection();
  s.DataSource = "C:\\data\\houses.csv";
  s.View = "houses.csv";
  s.InputNames = QStringList{"Area", "Rooms"};
  s.LastInputIndex = 1;
  s.OutputName = "Price";
}

const char* kTwoInputFile =
    "\"Korvalen Weights File - version 1.0.0\"\r\n"
    "\r\n"
    "\"Data Source , View  ,  Classifier, PotentialClassifier, IncorrectTrueCost, IncorrectFalseCost, "
    "CorrectTrueCost, CorrectFalseCost, TruePercent, FalsePercent, ErrorBeingMininised, TrainPatsSelection, "
    "RandomTrainPercent, StartTrainPat, EndTrainPat, Sampling, RandomSampling, SampleSize, LoadExcluded, "
    "Qualifiercount\"\r\n"
    "\"C:\\data\\houses.csv\",\"houses.csv\",#FALSE#,#FALSE#,1,1,0,0,.5,.5,\"RMS\",0,100,1,4,#FALSE#,#FALSE#,-1,"
    "#FALSE#,-1\r\n"
    "\r\n"
    "\"OrderBy\"\r\n"
    "\"True\"\r\n"
    "\"Qualifier\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\r\n"
    "\"Inputs  , Markers\"\r\n"
    "1,-1\r\n"
    "\r\n"
    "\"training range\"\r\n"
    "1,4\r\n"
    "\r\n"
    "\"xxxxx INPUTS xxxxx\"\r\n"
    "\r\n"
    "\"Area\"\r\n"
    "\" max min\"\r\n"
    "250.5,40\r\n"
    "1,-1\r\n"
    "\r\n"
    "\"Rooms\"\r\n"
    "\" max min\"\r\n"
    "6,1\r\n"
    ".5,-.5\r\n"
    "\r\n"
    "\"xxxxx OUTPUT xxxxx\"\r\n"
    "\"Price\"\r\n"
    "\"max min\"\r\n"
    "595100,100000\r\n"
    "1,-1\r\n"
    "\r\n"
    "\"xxxxx HIDDEN NEURONS xxxxx\"\r\n"
    "3,3,4,6,3\r\n"
    "\"LINEAR\"\r\n"
    "\"NONLINEAR\"\r\n"
    "\r\n"
    "\"xxxxx WEIGHTS xxxxx\"\r\n"
    ".5,1,4\r\n"
    "-.25,1,5\r\n"
    "0,1,6\r\n"
    "1.5,2,4\r\n"
    "0,2,5\r\n"
    "-3,2,6\r\n"
    "12.75,3,4\r\n"
    "1E-07,3,5\r\n"
    ".1,3,6\r\n"
    ".333333333333333,4\r\n"
    "-2,5\r\n"
    ".05,6\r\n"
    "\r\n"
    "\"Below here are the excluded pattern numbers\"\r\n"
    "3\r\n"
    "\"END\"\r\n"
    // What the model showed when saved: the iterations and the record count (no random split).
    "\r\n"
    "TRAINING RECORD\r\n"
    "\"0\",4\r\n"
    "END OF TRAINING RECORD\r\n";

QByteArray readAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives an empty array, so the comparison in the test fails instead
  // of the helper.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads one quoted item back the way the file's reader is to: "" inside is one quote.
QString readTextItem(const QByteArray& line, int& pos) {
  // On entry pos must stand on the opening quote; on return it is just past the closing one. For
  // "a""b",1 the result is a"b and pos is 6, the comma.
  QByteArray out;
  ++pos;  // opening quote
  while (pos < line.size()) {
    if (line[pos] == '"') {
      // The doubled quote has to be looked for before a quote is taken as the end, or a text would
      // be cut at its first inner quote. The size check covers a closing quote that is the last
      // character of the line.
      if (pos + 1 < line.size() && line[pos + 1] == '"') {
        out += '"';
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    out += line[pos++];
  }
  return QString::fromUtf8(out);
}

// Every test gets its own message recorder, menu recorder and temporary folder; the folder is
// deleted with the fixture.
class WeightsFileTest : public ::testing::Test {
 protected:
  void TearDown() override { resetTrainingRecords(); }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
  QTemporaryDir dir;
};
}  // namespace

TEST(WeightsFileItems, DoublesAsTheFileWritesThem) {
  // The cases pin down the number format: at most 15 significant digits, no zero before the point
  // and no trailing zeros, so 0.1 + 0.2 becomes .3. They also mark where exponents begin: 0.0001
  // stays plain while 0.00001234 becomes 1.234E-05, and fifteen digits stay plain while 1e15
  // becomes 1E+15.
  for (auto [value, text] : {DoubleCase{0, "0"}, {0.5, ".5"}, {-0.25, "-.25"}, {1, "1"}, {-3, "-3"}, {250.5, "250.5"},
                             {595100, "595100"}, {0.1 + 0.2, ".3"}, {1.0 / 3, ".333333333333333"},
                             {2.0 / 3, ".666666666666667"}, {123456789.123456789, "123456789.123457"},
                             {0.0001, ".0001"}, {0.00001234, "1.234E-05"}, {1e-7, "1E-07"}, {-2.5e-300, "-2.5E-300"},
                             {1e15, "1E+15"}, {123456789012345.0, "123456789012345"}, {-1.5e20, "-1.5E+20"}})
    EXPECT_EQ(weightsFileDouble(value), QByteArray(text)) << value;
  EXPECT_EQ(weightsFileBoolean(true), "#TRUE#");
  EXPECT_EQ(weightsFileInteger(-1), "-1");
  EXPECT_EQ(weightsFileText("a,b"), "\"a,b\"");
}

TEST_F(WeightsFileTest, TheTwoInputModelIsWrittenByteForByte) {
  twoInputModel();
  setTrainingUi(&ui);
  // The writer takes its target from the application state, so the path must be set before the
  // call.
  appState().ModelFile = dir.filePath("two.kwf");
  appState().ModelChanged = true;
  WriteWeightsFile();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(readAll(appState().ModelFile), QByteArray(kTwoInputFile));
  EXPECT_FALSE(appState().ModelChanged);  // saved while stopped
  EXPECT_TRUE(ui.menuEnabled.value("mnuAutosave"));
  // The training ranges were taken afresh over the training patterns, the excluded one left out.
  EXPECT_EQ(patternSet().TrainMax(1), 1.0);
  // The excluded pattern's -1 would be the minimum here if the ranges took in every pattern.
  EXPECT_EQ(patternSet().TrainMin(2), -0.5);
}

TEST_F(WeightsFileTest, MarkersDescriptionAndDbaseSourceHaveTheirRecords) {
  twoInputModel();
  DataSelection& s = dataSelection();
  s.SourceKind = kindDbf;
  s.DataSource = "C:\\dbf";
  // Neither name has an extension, and the dBase kind makes the writer add .dbf to both.
  s.View = "HOUSES";
  s.MarkerNames = QStringList{"HouseID"};
  // This is the index of the last marker, so 0 means one marker, and the file's "1,0" line shows
  // it beside the last input index. Without markers the same place holds -1.
  s.LastMarkerIndex = 0;
  appState().ModelFile = dir.filePath("m.kwf");
  appState().ModelDescription = "Houses of 2026";
  WriteWeightsFile();
  const QByteArray text = readAll(appState().ModelFile);
  EXPECT_TRUE(text.contains("\r\n\"C:\\dbf.dbf\",\"HOUSES.dbf\",#FALSE#"));
  EXPECT_TRUE(text.contains("\r\n1,0\r\n"));
  EXPECT_TRUE(text.contains("1,-1\r\n\r\n\"xxxxx MARKERS xxxxx\"\r\n\"HouseID\"\r\n\r\n\"xxxxx HIDDEN NEURONS xxxxx\""));
  // The description comes after the training record, at the very end of the file.
  EXPECT_TRUE(text.endsWith("\"END\"\r\n\r\nTRAINING RECORD\r\n\"0\",4\r\nEND OF TRAINING RECORD\r\n"
                            "\r\nNET DESCRIPTION\r\nHouses of 2026\r\nEND OF NET DESCRIPTION\r\n"));
}

// The field-selection window keeps a file's extension in its data source: it is written once.
TEST_F(WeightsFileTest, FileSourceKeepsItsOneExtension) {
  // The three cases cover an extension already present, one that has to be added, and the .sav
  // kind, whose view stays without an extension. The expected text ends in # so that nothing can
  // stand between the view and the first boolean.
  struct Case { int16_t kind; const char* source; const char* written; };
  for (const Case& c : {Case{kindDbf, "/d/HOUSES.dbf", "\r\n\"/d/HOUSES.dbf\",\"HOUSES.dbf\",#"},
                        Case{kindDbf, "/d/HOUSES", "\r\n\"/d/HOUSES.dbf\",\"HOUSES.dbf\",#"},
                        Case{kindSav, "/d/creditcard.sav", "\r\n\"/d/creditcard.sav\",\"HOUSES\",#"}}) {
    twoInputModel();
    DataSelection& s = dataSelection();
    s.SourceKind = c.kind;
    s.DataSource = c.source;
    s.View = "HOUSES";
    appState().ModelFile = dir.filePath("m.kwf");
    WriteWeightsFile();
    const QByteArray text = readAll(appState().ModelFile);
    EXPECT_TRUE(text.contains(c.written)) << c.source << "\n" << text.left(400).constData();
  }
}

TEST_F(WeightsFileTest, TextsWithQuotesAndCommasReadBackWhole) {
  twoInputModel();
  DataSelection& s = dataSelection();
  // The name holds both a comma and quotes, the two characters that would split or end an item if
  // they were not written with care.
  s.DataSource = "C:\\My data, 2026\\\"quoted\", really.csv";
  s.QualifiersText = "Name!!SH!! =!!FH!!'O\"Neil'";
  appState().ModelFile = dir.filePath("q.kwf");
  WriteWeightsFile();
  const QList<QByteArray> lines = readAll(appState().ModelFile).split('\n');
  QByteArray values = lines[3];
  // Splitting at the line feed leaves the carriage return on each line, and it has to go before
  // positions are compared with the size.
  values.chop(1);  // CR
  int pos = 0;
  EXPECT_EQ(readTextItem(values, pos), s.DataSource);
  ASSERT_EQ(values[pos], ',');
  ++pos;
  EXPECT_EQ(readTextItem(values, pos), s.View);
  EXPECT_TRUE(values.mid(pos).startsWith(",#FALSE#,#FALSE#,1,"));
  QByteArray qualifier = lines[8];
  qualifier.chop(1);
  pos = 0;
  EXPECT_EQ(readTextItem(qualifier, pos), s.QualifiersText);
  // Ending exactly at the line's end shows that no stray quote or second item follows the text.
  EXPECT_EQ(pos, qualifier.size());
}

TEST_F(WeightsFileTest, AFailedSaveKeepsTheLastGoodFile) {
  twoInputModel();
  setTrainingUi(&ui);
  appState().ModelFile = dir.filePath("good.kwf");
  WriteWeightsFile();
  const QByteArray good = readAll(appState().ModelFile);
  // Cleared so that the check at the end sees what the failed save did and not the menu change
  // from the good one.
  ui.menuEnabled.clear();
  appState().ModelChanged = true;
  patternSet().FieldMax.redim(1, 1);  // a range array of the wrong size: the writer fails half way
  WriteWeightsFile();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("Error writing to file " + appState().ModelFile + "\n"));
  EXPECT_EQ(readAll(appState().ModelFile), good);
  // No half-written temporary file may stay beside the good one.
  EXPECT_FALSE(QFile::exists(appState().ModelFile + ".tmp"));
  // The model still counts as changed, because its latest state has not reached the disk.
  EXPECT_TRUE(appState().ModelChanged);
  EXPECT_FALSE(ui.menuEnabled.contains("mnuAutosave"));
}

TEST_F(WeightsFileTest, AFullDiskKeepsTheLastGoodFileAndSaysWhy) {
  FullDisk disk;
  // The test needs a small disk that it can fill; where none can be set up it is skipped with the
  // reason and does not fail.
  if (!disk.ready()) GTEST_SKIP() << disk.why().toStdString();
  twoInputModel();
  setTrainingUi(&ui);
  appState().ModelFile = disk.filePath("good.kwf");
  WriteWeightsFile();
  const QByteArray good = disk.read("good.kwf");
  // Makes sure the first save really produced a file; otherwise the later comparison could pass on
  // two empty results.
  ASSERT_TRUE(good.startsWith("\"Korvalen")) << good.left(40).toStdString();
  ASSERT_TRUE(disk.fill());
  ui.menuEnabled.clear();
  appState().ModelChanged = true;
  WriteWeightsFile();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "Error writing to file " + appState().ModelFile + "\nNo space left on device");
  EXPECT_EQ(disk.read("good.kwf"), good);
  // The folder listing must hold the good file alone, so a leftover of any name would be noticed.
  EXPECT_EQ(disk.names(), QStringList{"good.kwf"});
  EXPECT_TRUE(appState().ModelChanged);
  EXPECT_FALSE(ui.menuEnabled.contains("mnuAutosave"));
  // The description appended afterwards cannot be saved either.
  EXPECT_FALSE(AddModelDescriptionToWeightsFile(appState().ModelFile, "a model"));
  EXPECT_EQ(disk.read("good.kwf"), good);
}

TEST_F(WeightsFileTest, SavingWhileTrainingKeepsTheModelMarkedChanged) {
  twoInputModel();
  appState().ModelFile = dir.filePath("t.kwf");
  appState().ModelChanged = true;
  // The one difference from a normal save. The weights go on changing during a run, so the file
  // written now is soon out of date and the changed mark has to stay.
  trainingState().TrainingStopped = false;
  WriteWeightsFile();
  EXPECT_TRUE(QFile::exists(appState().ModelFile));
  EXPECT_TRUE(appState().ModelChanged);
}
