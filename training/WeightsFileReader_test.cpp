#include "training/WeightsFileReader.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/BatchRun.h"
#include "platform/Settings.h"
#include "platform/testing/GarbageBytes.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "platform/modLocale.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/WeightsFile.h"
#include "training/weightsfile/WeightsFileParser.h"
#include "training/testing/DemoPatterns.h"
#include "training/TrainingLoad.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A model with every kind of record: three inputs (one a time lag), a marker, order-by
// fields, a qualifier, a random split and two hidden neurons of each kind; texts with
// commas, doubled quotes and letters outside ASCII.
void richModel(const QString& dataSource) {
  // The values are tied to the tests below, which search the written bytes for pieces such as
  // ",2.5,.125,-1,", "5,4,5,9,4" or "#TRUE#,#FALSE#,400". Changing a cost, a count or a flag here
  // means changing those search texts too. An ASSERT in this function leaves only this function;
  // the calling test runs on.
  resetTrainingRecords();
  PatternSet& p = patternSet();
  Network& n = network();
  p.NumInputs = 3;
  p.PatternCount = 5;
  // One more than the real hidden neurons: with three inputs the bias has index 4 and the slots
  // run from 5 to 9, of which 5 to 8 are neurons with a kind. The file states this as "5,4,5,9,4".
  n.HiddenCount = 5;
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
  appState().NewNetwork = true;
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  DimensionNetworkArrays(0);
  for (int i = 1; i <= 5; ++i) {
    for (int c = 1; c <= 3; ++c) p.InputData(i, c) = -1 + 0.1 * i * c;
    p.InputData(i, 4) = 1;
    p.OutputData(i) = i % 2 ? 1 : -1;
  }
  // Patterns 2 and 5 are the numbers expected later among the items left for the loader, and they
  // are the ones missing from the training list 1, 3, 4.
  p.IsExcluded(2) = vbTrue;
  p.IsExcluded(5) = vbTrue;
  const int32_t train[] = {1, 3, 4};
  setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, train, 3);
  // Multiples of 100.25 and 0.5 are exact in binary and short in decimal, so the round trip can
  // compare them with plain equality, unlike the weights.
  for (int c = 1; c <= 4; ++c) {
    p.FieldMax(c) = 100.25 * c;
    p.FieldMin(c) = -0.5 * c;
  }
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    // The offsets 2.5 and 6.25 keep each weight away from zero, and the division by 3 gives values
    // that need all the digits the file can hold. Likewise j - 4.5 below is never zero for a whole
    // j.
    for (int i = 1; i <= n.BiasIndex; ++i) n.WIH(i, j) = (i - 2.5) * (j - 6.25) / 3.0;
    n.WHO(j) = 1.0 / (j - 4.5);
  }
  // Slots 5 and 7 become linear while 6 and 8 stay nonlinear, so a kind read for the wrong
  // neighbour shows up.
  n.IsLinear(n.FirstHidden) = vbTrue;
  n.IsLinear(n.FirstHidden + 2) = vbTrue;

  ClassifierSettings& c = classifierSettings();
  c.Classifier = c.PotentialClassifier = true;
  c.IncorrectTrueCost = 2.5;
  c.IncorrectFalseCost = 0.125;
  c.CorrectTrueCost = -1;
  c.CorrectFalseCost = 0;
  c.TruePercent = 0.3;
  c.FalsePercent = 0.7;
  c.ErrorBeingMininised = "MAPE";
  TrainingSets& t = trainingSets();
  // Selection 1 is the random split. Outside a batch run it makes the reader show a note before it
  // looks for the database, which is why several tests queue an answer for that note first.
  t.TrainPatsSelection = 1;
  t.RandomTrainPercent = 62.5;
  t.StartTrainPat = 1;
  t.EndTrainPat = 5;

  DataSelection& s = dataSelection();
  s.DataSource = dataSource;
  s.View = "Größe, \"neu\".csv";
  s.InputNames = QStringList{"Area", "*ld2*Rooms", "Prix \"net\", TTC"};
  // The last-index fields count from zero, so 2 means three inputs, 0 means one marker, and a
  // Qualifiercount of 1 means two qualifiers. An empty list is -1.
  s.LastInputIndex = 2;
  s.OutputName = "Good";
  s.MarkerNames = QStringList{"HouseID"};
  s.LastMarkerIndex = 0;
  // The part after the last semicolon is the direction, not a field: this reads back as the names
  // Area and Rooms with OrderAscending false.
  s.OrderByText = "Area;Rooms;False";
  s.QualifiersText = "Area!!SH!! >!!FH!!10;Rooms!!SH!!<=!!FH!!'x'";
  s.QualifierLabelsText = "Area > 10;Rooms <= 'x'";
  s.Qualifiercount = 1;
  s.Sampling = true;
  s.RandomSampling = false;
  s.SampleSize = 400;
  s.LoadExcluded = false;
}

// Truncating lets a test write the same name again and again without leftovers of a longer earlier
// file. The file is closed when f goes out of scope, before the caller reads it.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// What the model in memory looks like, to see that a refused file changed none of it.
struct Snapshot {
  QString source, view, measure, inputs;
  int16_t hidden, first, last;
  double w11, who;
  int16_t selection;
  // Compares member by member, the two weights exactly: a refused file must not touch them at all,
  // so no tolerance is wanted.
  bool operator==(const Snapshot&) const = default;
};
// The arrays may have no elements after a reset, so each weight is read only when its array is not
// empty and counts as 0 otherwise.
Snapshot snapshot() {
  const Network& n = network();
  return {dataSelection().DataSource, dataSelection().View, classifierSettings().ErrorBeingMininised,
          dataSelection().InputsText, n.HiddenCount, n.FirstHidden, n.LastHidden,
          n.WIH.empty() ? 0.0 : n.WIH(1, n.FirstHidden), n.WHO.empty() ? 0.0 : n.WHO(n.FirstHidden),
          trainingSets().TrainPatsSelection};
}

// Members are built before SetUp runs, so dir exists when SetUp derives the data file's path from
// it. That path holds a comma and double quotes on purpose: each model written here then needs
// correct quoting in its very first setting.
class WeightsFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTrainingRecords();
    resetAppState();
    resetBatchRun();
    programSettings().Kortips = false;
    source = dir.filePath("my, \"old\" data.csv");
    writeFile(source, "Area,Rooms,Price\n1,2,3\n");
  }
  void TearDown() override {
    resetTrainingRecords();
    resetAppState();
    resetBatchRun();
    // A successful read leaves the file state open with items waiting; without this the next test
    // would start with them.
    weightsFileState() = WeightsFileState();
    resetNumberSeparators();
    programSettings() = ProgramSettings();
  }
  // The rich model written the way Save Model writes it.
  QByteArray writtenRichModel(const QString& description = QString()) {
    // Leaves the rich model in memory as well as returning its bytes. A test that wants to see
    // whether reading changed anything must therefore replace the model afterwards. The model
    // names whatever source holds at this moment.
    richModel(source);
    return weightsFileRecords() + modelDescriptionBlock(description);
  }
  // A model already in memory that a refused file must leave alone.
  void someOtherModel() {
    // Differs from the rich model in each field of the snapshot, so even a partial takeover is
    // noticed: for example the first weight is 0.75 here and (1 - 2.5) * (5 - 6.25) / 3 = 0.625
    // there, and the first output weight is -0.5 against 2. The arrays are dimensioned by hand to
    // match two inputs-side indexes and hidden slots 3 to 4.
    resetTrainingRecords();
    Network& n = network();
    n.HiddenCount = 2;
    n.BiasIndex = 2;
    n.FirstHidden = 3;
    n.LastHidden = 4;
    n.WIH.redim(1, 2, 3, 4);
    n.WHO.redim(3, 4);
    n.WIH(1, 3) = 0.75;
    n.WHO(3) = -0.5;
    dataSelection().DataSource = "/elsewhere/old.csv";
    dataSelection().View = "old.csv";
    dataSelection().InputsText = "X";
    classifierSettings().ErrorBeingMininised = "MAX";
    trainingSets().TrainPatsSelection = 2;
  }
  // Uses one fixed file name, so the file stays on disk after the call and a test can read its
  // description from "model.kwf". The reader is handed a local flag that starts false; reportOut
  // only receives the result.
  bool read(const QByteArray& bytes, bool* reportOut = nullptr) {
    const QString path = dir.filePath("model.kwf");
    writeFile(path, bytes);
    bool report = false;
    const bool ok = ReadWeightsFile(path, report);
    if (reportOut) *reportOut = report;
    return ok;
  }

  QTemporaryDir dir;
  QString source;
  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  RecordingTrainingUi ui;
};

// Works on a copy and replaces every occurrence, so the good bytes can be reused for the next
// case. When the search text does not occur, the bytes come back unchanged.
QByteArray replaced(QByteArray text, const char* from, const char* to) { return text.replace(from, to); }
}  // namespace

TEST_F(WeightsFileReaderTest, AWrittenFileIsReadBackIdentically) {
  const QByteArray bytes = writtenRichModel("Houses of 2026\nSecond line, with \"quotes\"");
  // Copies, not references: the next step resets the global records, and the read then fills them
  // again.
  const DataSelection written = dataSelection();
  const ClassifierSettings writtenCosts = classifierSettings();
  const TrainingSets writtenSets = trainingSets();
  const Network writtenNet = network();
  const PatternSet writtenPatterns = patternSet();
  someOtherModel();
  // A saved value from an earlier session, planted to show that reading a model changes the last
  // data set of this run but not the stored one.
  SaveSetting("LastDataSet", "Database", "/elsewhere/before.csv");

  ASSERT_TRUE(read(bytes)) << boxes.prompts().join("\n").toStdString();
  const DataSelection& s = dataSelection();
  EXPECT_EQ(s.DataSource, written.DataSource);
  EXPECT_EQ(s.View, written.View);
  EXPECT_EQ(s.InputNames, written.InputNames);
  // The column names are the input names without the time-lag prefix, so "*ld2*Rooms" looks up the
  // column "Rooms".
  EXPECT_EQ(s.InputColumns, (QStringList{"Area", "Rooms", "Prix \"net\", TTC"}));
  EXPECT_EQ(s.LastInputIndex, 2);
  EXPECT_EQ(s.OutputName, "Good");
  EXPECT_EQ(s.MarkerNames, QStringList{"HouseID"});
  EXPECT_EQ(s.LastMarkerIndex, 0);
  EXPECT_EQ(s.OrderByText, written.OrderByText);
  EXPECT_EQ(s.OrderByNames, (QStringList{"Area", "Rooms"}));
  EXPECT_FALSE(s.OrderAscending);
  EXPECT_EQ(s.LastOrderByIndex, 1);
  EXPECT_EQ(s.QualifiersText, written.QualifiersText);
  EXPECT_EQ(s.QualifierLabelsText, written.QualifierLabelsText);
  EXPECT_EQ(s.Qualifiers.size(), 2);
  EXPECT_EQ(s.Qualifiercount, 1);
  EXPECT_TRUE(s.Sampling);
  EXPECT_FALSE(s.RandomSampling);
  EXPECT_EQ(s.SampleSize, 400);
  EXPECT_FALSE(s.LoadExcluded);
  EXPECT_EQ(s.InputsText, "Area;*ld2*Rooms;Prix \"net\", TTC");
  EXPECT_EQ(s.MarkersText, "HouseID");
  EXPECT_EQ(s.SamplingText, "400;False;True");
  EXPECT_EQ(s.LoadExcludedText, "0");

  const ClassifierSettings& c = classifierSettings();
  EXPECT_TRUE(c.FileClassifier);
  EXPECT_TRUE(c.PotentialClassifier);
  EXPECT_EQ(c.IncorrectTrueCost, writtenCosts.IncorrectTrueCost);
  EXPECT_EQ(c.IncorrectFalseCost, writtenCosts.IncorrectFalseCost);
  EXPECT_EQ(c.CorrectTrueCost, writtenCosts.CorrectTrueCost);
  EXPECT_EQ(c.TruePercent, writtenCosts.TruePercent);
  EXPECT_EQ(c.FalsePercent, writtenCosts.FalsePercent);
  EXPECT_EQ(c.ErrorBeingMininised, "MAPE");
  EXPECT_EQ(trainingSets().TrainPatsSelection, 1);
  EXPECT_EQ(trainingSets().RandomTrainPercent, writtenSets.RandomTrainPercent);
  EXPECT_EQ(trainingSets().StartTrainPat, 1);
  EXPECT_EQ(trainingSets().EndTrainPat, 5);

  const Network& n = network();
  EXPECT_EQ(n.HiddenCount, writtenNet.HiddenCount);
  EXPECT_EQ(n.BiasIndex, writtenNet.BiasIndex);
  EXPECT_EQ(n.FirstHidden, writtenNet.FirstHidden);
  EXPECT_EQ(n.LastHidden, writtenNet.LastHidden);
  // The file keeps 15 significant digits.
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    for (int i = 1; i <= n.BiasIndex; ++i) EXPECT_NEAR(n.WIH(i, j), writtenNet.WIH(i, j), 1e-14) << i << "," << j;
    EXPECT_NEAR(n.WHO(j), writtenNet.WHO(j), 1e-14) << j;
  }
  // Stops before LastHidden because the last slot has no neuron kind. For slots 5 to 8 the flags
  // expected are 1, 0, 1, 0, once as VbBool and once as a number.
  for (int j = n.FirstHidden; j < n.LastHidden; ++j) {
    EXPECT_EQ(n.IsLinear(j), writtenNet.IsLinear(j)) << j;
    EXPECT_EQ(n.LinearFlags(j), writtenNet.IsLinear(j) != vbFalse ? 1.0 : 0.0) << j;
  }
  const PatternSet& p = patternSet();
  // Asserted, not expected, because the loop below indexes up to this bound.
  ASSERT_EQ(p.ModelFieldMax.ubound(), 4);
  for (int col = 1; col <= 4; ++col) {
    EXPECT_EQ(p.ModelFieldMax(col), writtenPatterns.FieldMax(col)) << col;
    EXPECT_EQ(p.ModelFieldMin(col), writtenPatterns.FieldMin(col)) << col;
    EXPECT_NEAR(p.ModelTrainMax(col), writtenPatterns.TrainMax(col), 1e-14) << col;
    EXPECT_NEAR(p.ModelTrainMin(col), writtenPatterns.TrainMin(col), 1e-14) << col;
  }

  // The loader finds the excluded patterns waiting.
  WeightsFileState& file = weightsFileState();
  EXPECT_TRUE(file.Open);
  EXPECT_TRUE(file.FileClassifier);
  EXPECT_FALSE(file.LegacyModelFile);
  QStringList items;
  // Reading consumes the items, so this loop both collects them and runs into the end, where
  // readItem answers false. The heading counts as an item, and the numbers arrive as text.
  for (QString item; file.readItem(item);) items << item;
  EXPECT_EQ(items, (QStringList{"Below here are the excluded pattern numbers", "2", "5", "END"}));

  EXPECT_EQ(appState().ModelDataSource, source);
  EXPECT_EQ(appState().ModelView, written.View);
  // This run's last data set; saved only once the model's data has loaded.
  EXPECT_EQ(LastDataSetValue("Inputs"), "Area;*ld2*Rooms;Prix \"net\", TTC");
  EXPECT_EQ(LastDataSetValue("Database"), source);
  EXPECT_EQ(GetSetting("LastDataSet", "Database"), "/elsewhere/before.csv");

  QString description;
  EXPECT_TRUE(ReadModelDescription(dir.filePath("model.kwf"), description));
  EXPECT_EQ(description, "Houses of 2026\nSecond line, with \"quotes\"");
}

// A CSV header may hold line breaks, quotes and commas: every name reads back as written.
TEST_F(WeightsFileReaderTest, AwkwardNamesReadBackExactly) {
  // Each name aims at a different slip: turning CR LF into LF, trimming outer blanks, dropping a
  // final line break, or ending a record at a break that lies inside quotes. The name "\n" has
  // nothing but the break.
  for (const QString& name : {QString("two\nlines"), QString("dos\r\nlines"), QString("\"quoted\"\nnext"),
                              QString("a, b"), QString(" padded "), QString("ends\n"), QString("\n")}) {
    richModel(source);
    DataSelection& s = dataSelection();
    s.InputNames[0] = name;
    s.OutputName = name + "out";
    s.MarkerNames[0] = "m" + name;
    // The description is plain text with an unpaired quote. If the search for it treated quotes as
    // in the records, the rest of the file would look like one unfinished item.
    const QByteArray bytes = weightsFileRecords() + modelDescriptionBlock("said \"hi");
    const DataSelection written = dataSelection();
    someOtherModel();
    ASSERT_TRUE(read(bytes)) << name.toStdString() << ": " << boxes.prompts().join("\n").toStdString();
    EXPECT_EQ(dataSelection().InputNames, written.InputNames) << name.toStdString();
    EXPECT_EQ(dataSelection().OutputName, written.OutputName) << name.toStdString();
    EXPECT_EQ(dataSelection().MarkerNames, written.MarkerNames) << name.toStdString();
    QString description;
    EXPECT_TRUE(ReadModelDescription(dir.filePath("model.kwf"), description));
    EXPECT_EQ(description, "said \"hi") << name.toStdString();
  }
}

TEST_F(WeightsFileReaderTest, ACutOffFileIsRefusedAndTheModelInMemoryStays) {
  const QByteArray bytes = writtenRichModel();
  const QList<QByteArray> lines = bytes.split('\n');
  someOtherModel();
  const Snapshot before = snapshot();
  // Every cut before the excluded list's "END" leaves an incomplete model.
  for (qsizetype keep = 0; keep + 2 < lines.size(); ++keep) {
    // The pieces still carry their "\r", so adding "\n" restores the original line ends. Keeping 0
    // lines gives an empty file, which must be refused like the others.
    QByteArray cut;
    for (qsizetype k = 0; k < keep; ++k) cut += lines[k] + '\n';
    // Both the boxes and the cancel flag are cleared for each cut, so what is checked below comes
    // from this read and not from the one before.
    boxes.clear();
    batchRun().BatchCancel = false;
    bool report = false;
    EXPECT_FALSE(read(cut, &report)) << "lines kept: " << keep;
    EXPECT_FALSE(report) << "named here, the failure needs no second message";
    EXPECT_TRUE(batchRun().BatchCancel);
    EXPECT_TRUE(snapshot() == before) << "lines kept: " << keep;
    EXPECT_FALSE(weightsFileState().Open);
    // Exactly one box also fixes the order of work: the records are parsed completely before the
    // random-split note, so a damaged file never gets as far as that note.
    ASSERT_EQ(boxes.shown().size(), 1u) << keep;
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("Error opening weights file\n'" +
                                                   QDir::toNativeSeparators(dir.filePath("model.kwf")) + "': "))
        << keep << ": " << boxes.shown()[0].prompt.toStdString();
    EXPECT_TRUE(boxes.shown()[0].prompt.endsWith("\nThe file is damaged or is not a Korvalen weights file: open a good "
                                                 "copy of the model, or train and save it again."))
        << keep << ": " << boxes.shown()[0].prompt.toStdString();
    EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
  }
}

// A model that is not there, or cannot be read, gets one message that names the file, says
// what is wrong and what to do: no "please report" and no bare error number.
TEST_F(WeightsFileReaderTest, AMissingOrUnreadableModelSaysWhatToDo) {
  const QString absent = dir.filePath("absent.kwf");
  const QString folder = dir.filePath("folder.kwf");
  // A folder bearing a model's name exists but cannot be opened as a file, which gives an
  // unreadable path without changing any permissions.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.kwf"));
  struct Case { QString path; QString what; QString todo; };
  // Only the beginnings of the second and third lines are compared. For the folder the reason
  // after the colon is left open, so the test does not depend on its wording.
  for (const Case& c : {Case{absent, "File not found: " + QDir::toNativeSeparators(absent), "Check the file's name and folder"},
                        Case{folder, QDir::toNativeSeparators(folder) + ": ", "Check that you may read the file"}}) {
    boxes.clear();
    bool report = true;
    EXPECT_FALSE(ReadWeightsFile(c.path, report));
    ASSERT_EQ(boxes.shown().size(), 1u) << c.path.toStdString();
    const QString prompt = boxes.shown()[0].prompt;
    const QStringList lines = prompt.split('\n');
    EXPECT_EQ(lines.value(0), "Error opening weights file") << prompt.toStdString();
    EXPECT_TRUE(lines.value(1).startsWith(c.what)) << prompt.toStdString();
    EXPECT_TRUE(lines.value(2).startsWith(c.todo)) << prompt.toStdString();
    EXPECT_EQ(lines.size(), 3) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains("please report")) << prompt.toStdString();
  }
}

TEST_F(WeightsFileReaderTest, BadRecordsAreNamedInTheMessage) {
  struct Case {
    const char* from;
    const char* to;
    const char* named;
  };
  const QByteArray good = writtenRichModel();
  for (const Case& c : {
           // Items count from 1, so the second flag of the settings line is item 4 and the second
           // cost item 6. Last indexes count from 0, so 20000 claims 20001 inputs. In "5,4,5,9,4"
           // the first number includes the extra slot, which is why 1 is reported as 0 hidden
           // neurons and 30000 as 29999. A weight's record ends with the two neuron numbers, so
           // ",1,7" contradicts the expected position 1 to 5.
           Case{"\"NONLINEAR\"", "\"SIGMOID\"", "neither LINEAR nor NONLINEAR: \"SIGMOID\""},
           Case{"\"NONLINEAR\"", "\"\"", "neither LINEAR nor NONLINEAR"},
           Case{"#TRUE#,#TRUE#,2.5", "#TRUE#,#MAYBE#,2.5", "item 4 (PotentialClassifier)"},
           Case{",2.5,.125,", ",2.5,1/8,", "item 6 (IncorrectFalseCost)"},
           Case{"\"xxxxx OUTPUT xxxxx\"", "\"xxxxx OUT xxxxx\"", "the heading \"xxxxx OUTPUT xxxxx\" was expected"},
           Case{"\r\n2,0\r\n", "\r\n20000,0\r\n", "too short for 20001 inputs"},
           Case{"\r\n2,0\r\n", "\r\n99999999999,0\r\n", "the last input index is out of range"},
           Case{"5,4,5,9,4", "5,4,5,9,3", "do not match the 3 inputs"},
           Case{"5,4,5,9,4", "5,4,6,10,4", "do not follow bias index 4"},
           Case{"5,4,5,9,4", "1,4,5,5,4", "0 hidden neurons"},
           Case{"5,4,5,9,4", "30000,4,5,30004,4", "29999 hidden neurons"},
           Case{",1,5\r\n", ",1,7\r\n", "the column number of the weight from neuron 1 to 5 should be 5"},
           Case{"\"Korvalen Weights File", "\"Korvalen Weights File\" x \"", "something other than a comma"},
           Case{"\"Good\"", "\"Good", "no closing double quote"},
           Case{"\"END\"", "\"THE END\"", "\"END\" after the excluded patterns"},
       }) {
    someOtherModel();
    const Snapshot before = snapshot();
    const QByteArray bad = replaced(good, c.from, c.to);
    // Guards the table itself: if the writer's format changes and a search text no longer occurs,
    // the case stops here instead of testing an intact file.
    ASSERT_NE(bad, good) << c.from;
    boxes.clear();
    EXPECT_FALSE(read(bad)) << c.to;
    EXPECT_TRUE(snapshot() == before) << c.to;
    EXPECT_TRUE(boxes.anyContains(QString::fromUtf8(c.named))) << c.to << "\n" << boxes.prompts().join("\n").toStdString();
  }
}

TEST_F(WeightsFileReaderTest, NeuronKindsInAnyCaseWithBlanks) {
  struct Case {
    const char* kind;
    VbBool linear;
  };
  const QByteArray good = writtenRichModel();
  // The search text includes the quotes, so the records saying "LINEAR" are untouched and slot 5
  // must stay linear. The replaced kind is checked at slot 6, the first nonlinear one. The last
  // case has no quotes at all, only leading blanks.
  for (const Case& c : {Case{"\"linear\"", vbTrue}, {"\"Linear  \"", vbTrue}, {"\"nonlinear\"", vbFalse},
                        {"\"NONLINEAR   \"", vbFalse}, {"  NONLINEAR", vbFalse}}) {
    const QByteArray file = replaced(good, "\"NONLINEAR\"", c.kind);
    ASSERT_TRUE(read(file)) << c.kind << boxes.prompts().join("\n").toStdString();
    EXPECT_EQ(network().IsLinear(network().FirstHidden + 1), c.linear) << c.kind;
    EXPECT_EQ(network().IsLinear(network().FirstHidden), vbTrue) << c.kind;
  }
}

TEST_F(WeightsFileReaderTest, NumbersReadWithADotUnderACommaLocale) {
  // Set before the model is written, so the writer is tested under the comma locale too: the
  // replacement below finds its text only if the costs were written with dots. If it did not,
  // CorrectTrueCost would read as -1 and not as -0.015.
  SetLocaleString(LOCALE_SDECIMAL, ",");
  const QByteArray file = replaced(writtenRichModel(), ",2.5,.125,-1,", ",2.5,.125,-1.5E-02,");
  ASSERT_TRUE(read(file));
  EXPECT_EQ(classifierSettings().IncorrectTrueCost, 2.5);
  EXPECT_EQ(classifierSettings().IncorrectFalseCost, 0.125);
  EXPECT_EQ(classifierSettings().CorrectTrueCost, -0.015);
  EXPECT_EQ(trainingSets().RandomTrainPercent, 62.5);
}

TEST_F(WeightsFileReaderTest, ShorterSettingsLinesOfOlderFiles) {
  const QByteArray full = writtenRichModel();
  // The settings line cut to its first n items, and for n <= 15 the sections it lacks removed.
  auto olderFile = [&](int n) {
    QList<QByteArray> lines = full.split('\n');
    QByteArray& settings = lines[3];
    bool quoted = false;
    int commas = 0;
    for (qsizetype k = 0; k < settings.size(); ++k) {
      // A doubled quote flips the flag twice and so leaves it as it was, which keeps the commas in
      // the data file's name from being counted. With n = 4 the line is cut at the fourth comma
      // outside quotes, keeping four items. The full line has 20 items and only 19 such commas, so
      // n = 20 cuts nothing.
      if (settings[k] == '"') quoted = !quoted;
      if (settings[k] == ',' && !quoted && ++commas == n) {
        settings = settings.left(k) + "\r";
        break;
      }
    }
    if (n <= 15) lines.erase(lines.begin() + 4, lines.begin() + 10);  // blank, "OrderBy" .. the labels
    return lines.join('\n');
  };
  struct Case {
    int n;
    bool legacy;
    double incorrectTrue, truePercent;
    const char* measure;
    int32_t sampleSize;
  };
  // The lengths lie just behind groups of items: 4 ends before the costs, 6 has the first two of
  // them, 10 adds the percentages, 14 the error measure and 15 the end of the training range. What
  // is missing takes the defaults 1, 0.5, "RMS" and -1. The file counts as old up to 14 items and
  // no longer at 15.
  for (const Case& c : {Case{4, true, 1, 0.5, "RMS", -1}, {6, true, 2.5, 0.5, "RMS", -1}, {10, true, 2.5, 0.3, "RMS", -1},
                        {14, true, 2.5, 0.3, "MAPE", -1}, {15, false, 2.5, 0.3, "MAPE", -1},
                        {20, false, 2.5, 0.3, "MAPE", 400}}) {
    resetTrainingRecords();
    // Planted so that a reader that merely skips the missing sections is caught: it would leave
    // these texts standing. Expected instead is "True", an order with no fields, and no qualifier.
    dataSelection().OrderByText = "Stale;True";
    dataSelection().QualifiersText = "Stale!!SH!! =!!FH!!1";
    ASSERT_TRUE(read(olderFile(c.n))) << c.n << boxes.prompts().join("\n").toStdString();
    EXPECT_EQ(weightsFileState().LegacyModelFile, c.legacy) << c.n;
    EXPECT_EQ(classifierSettings().IncorrectTrueCost, c.incorrectTrue) << c.n;
    EXPECT_EQ(classifierSettings().TruePercent, c.truePercent) << c.n;
    EXPECT_EQ(classifierSettings().ErrorBeingMininised, c.measure) << c.n;
    EXPECT_EQ(dataSelection().SampleSize, c.sampleSize) << c.n;
    if (c.n <= 15) {
      EXPECT_TRUE(dataSelection().LoadExcluded) << c.n;
      EXPECT_EQ(dataSelection().Qualifiercount, -1) << c.n;
      EXPECT_EQ(dataSelection().LastOrderByIndex, -1) << c.n;
      // Nothing of the selection before leaks into this model.
      EXPECT_EQ(dataSelection().OrderByText, "True") << c.n;
      EXPECT_EQ(dataSelection().QualifiersText, "") << c.n;
    }
  }
}

TEST_F(WeightsFileReaderTest, ABatchLineKeepsItsOwnErrorMeasure) {
  const QByteArray file = writtenRichModel();
  batchRun().BatchErrorMeasureGiven = true;
  batchRun().BatchRunning = true;
  // Set after the file is written, because building the rich model sets "MAPE"; the file therefore
  // disagrees with the batch line's measure.
  classifierSettings().ErrorBeingMininised = "SMR";
  ASSERT_TRUE(read(file));
  EXPECT_EQ(classifierSettings().ErrorBeingMininised, "SMR");
  // In a batch run the random-split note is not shown.
  EXPECT_FALSE(boxes.anyContains("different random selection"));
}

TEST_F(WeightsFileReaderTest, RandomSplitAndSamplingNotesWhenNoBatchRuns) {
  // The three items are sampling, random sampling and sample size. Turning on the second adds the
  // sampling note, which must follow the random-split note.
  QByteArray file = replaced(writtenRichModel(), "#TRUE#,#FALSE#,400", "#TRUE#,#TRUE#,400");
  ASSERT_TRUE(read(file));
  const QStringList prompts = boxes.prompts();
  ASSERT_EQ(prompts.size(), 2);
  EXPECT_EQ(prompts[0], "Note:\nthe training patterns will be a different random selection than before,\n"
                        "so the reported errors might differ.");
  EXPECT_TRUE(prompts[1].startsWith("Note: Random Sampling Used\n"));
}

TEST_F(WeightsFileReaderTest, AMissingDatabaseTheUserDoesNotLocate) {
  const QByteArray file = writtenRichModel();
  // Removed only after the model is written, so the file names a database that was there and is
  // now gone. Answers are used in the order they were queued.
  QFile::remove(source);
  someOtherModel();
  const Snapshot before = snapshot();
  boxes.answer(vbOK);  // the random-split note
  boxes.answer(vbNo);
  bool report = true;
  EXPECT_FALSE(read(file, &report));
  EXPECT_FALSE(report);
  EXPECT_TRUE(batchRun().BatchCancel);
  EXPECT_TRUE(snapshot() == before);
  const QStringList prompts = boxes.prompts();
  // The refusal says "Database Not Found" and nothing more is shown, so the user who declines sees
  // no general error on top.
  ASSERT_EQ(prompts.size(), 3);  // the note, the question, the refusal
  EXPECT_EQ(prompts[1], "The database used to create this model:\n" + source +
                            "\nis no longer there!\nDo you want to try to locate the database?");
  EXPECT_EQ(boxes.shown()[1].buttons, vbYesNo | vbCritical);
  EXPECT_EQ(prompts[2], "Database Not Found");
}

// A model whose data file is there but damaged or of another kind: refused in one message
// naming the file and what is wrong, the model in memory left as it was.
TEST_F(WeightsFileReaderTest, AModelWhoseDataFileCannotBeReadIsRefusedInOneMessageNamingIt) {
  const QByteArray csv = "Area,Rooms,Price\n1,2,3\n";
  struct Case { const char* name; QByteArray bytes; const char* fault; };
  // The last two hold sound CSV text under another extension, so the reader has to go by the
  // extension and then object to the content. Each fault text starts with the quote that closes
  // the path in the message.
  for (const Case& c : {Case{"garbage.dbf", garbageBytes(), "' is not a dBASE file: "},
                        Case{"renamed.xlsx", csv, "' is no workbook."},
                        Case{"renamed.sav", csv, "' is not an SPSS data file: "}}) {
    // Must be set before the model is written, since the model takes its data source from this
    // member.
    source = dir.filePath(c.name);
    writeFile(source, c.bytes);
    const QByteArray file = writtenRichModel();
    someOtherModel();
    const Snapshot before = snapshot();
    boxes.clear();
    boxes.answer(vbOK);  // the random-split note
    batchRun().BatchCancel = false;
    bool report = true;
    EXPECT_FALSE(read(file, &report)) << c.name;
    EXPECT_FALSE(report) << c.name;
    EXPECT_TRUE(batchRun().BatchCancel) << c.name;
    EXPECT_TRUE(snapshot() == before) << c.name;
    const QStringList prompts = boxes.prompts();
    ASSERT_EQ(prompts.size(), 2) << c.name << ": " << prompts.join(" | ").toStdString();  // the note, the refusal
    EXPECT_TRUE(prompts[1].contains("'" + QDir::toNativeSeparators(source) + c.fault)) << prompts[1].toStdString();
    QFile::remove(source);
  }
}

TEST_F(WeightsFileReaderTest, AMissingDatabaseUnattendedIsAskedForOnce) {
  // Nobody can use the dialog: the default Yes and a cancelled dialog end the search
  // instead of asking forever (the later answers only stop a regression from hanging).
  const QByteArray file = writtenRichModel();
  QFile::remove(source);
  setForcedUnattended(true);
  const FileDialogResponder answering = setFileDialogResponder(nullptr);
  for (int answer : {vbOK, vbYes, vbYes, vbNo}) boxes.answer(answer);
  bool report = false;
  const bool readOk = read(file, &report);
  setFileDialogResponder(answering);
  setForcedUnattended(false);
  EXPECT_FALSE(readOk);
  EXPECT_TRUE(batchRun().BatchCancel);
  EXPECT_EQ(boxes.prompts().filter("is no longer there!").size(), 1);
}

TEST_F(WeightsFileReaderTest, AMovedDatabaseTheUserLocates) {
  const QByteArray file = writtenRichModel();
  const QString moved = dir.filePath("moved.csv");
  QFile::rename(source, moved);
  boxes.answer(vbOK);   // the note
  boxes.answer(vbYes);  // locate it
  dialogs.choose(moved);
  ASSERT_TRUE(read(file)) << boxes.prompts().join("\n").toStdString();
  // A database that has merely moved is still the model's own, so both the selection and
  // ModelDataSource take the new place. Predict mode below differs: there ModelDataSource keeps
  // the path from the file.
  EXPECT_EQ(dataSelection().DataSource, moved);
  EXPECT_EQ(appState().ModelDataSource, moved);
}

TEST_F(WeightsFileReaderTest, PredictModeChoosesTheNewDatabaseAndTable) {
  const QByteArray file = writtenRichModel();
  appState().PredictMode = true;
  const QString other = dir.filePath("new data.csv");
  writeFile(other, "Area,Rooms\n1,2\n");
  std::vector<QString> asked;
  // The first answer sends the reader back to the file dialog, the second names the table.
  // Cancelling the dialog in between keeps the database chosen before, so the chooser is asked
  // twice about the same file.
  const auto previous = setTableChooser([&](const DataSelection& candidate) {
    asked.push_back(candidate.DataSource);
    // The chooser sees the model's fields to look for.
    EXPECT_EQ(candidate.InputColumns.size(), 3);
    return asked.size() == 1 ? QStringLiteral("!!!change database!!!") : QStringLiteral("new data.csv");
  });
  dialogs.choose(other);
  dialogs.cancel();  // the second time: keep the database chosen before
  const bool ok = read(file);
  // Restored before the assertion: the installed lambda refers to local variables of this test and
  // must not outlive them if the test stops early.
  setTableChooser(previous);
  ASSERT_TRUE(ok) << boxes.prompts().join("\n").toStdString();
  EXPECT_EQ(asked, (std::vector<QString>{other, other}));
  EXPECT_EQ(dataSelection().DataSource, other);
  EXPECT_EQ(dataSelection().View, "new data.csv");
  EXPECT_EQ(appState().ModelDataSource, source);
  EXPECT_EQ(appState().ModelView, "Größe, \"neu\".csv");
}

// With no chooser installed the reader shows the table selection window itself.
TEST_F(WeightsFileReaderTest, PredictModeShowsTheTableSelectionWindow) {
  const QByteArray file = writtenRichModel();
  appState().PredictMode = true;
  const QString other = dir.filePath("new data.csv");
  // Holds all the fields of the model, inputs, marker and output, so that the window can find the
  // table valid; the quoted header must match the name with its comma and quotes.
  writeFile(other, "Area,Rooms,\"Prix \"\"net\"\", TTC\",HouseID,Good\n1,2,3,4,1\n");
  dialogs.choose(other);
  QString verdict;
  auto* timer = new QTimer;
  timer->setInterval(1);
  // read() blocks inside the modal window, but the window's own event loop still delivers timer
  // events, so the clicks can come from here. Ticks before the window appears return at once. The
  // timer pointer is captured by value, the verdict by reference.
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    QWidget* shown = QApplication::activeModalWidget();
    if (!shown || shown->objectName() != QLatin1String("FrmSelectTable")) return;
    timer->stop();
    timer->deleteLater();
    auto* tables = shown->findChild<QComboBox*>(QStringLiteral("lstTable"));
    tables->setCurrentIndex(tables->findText("new data.csv"));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // raised by hand to make the window judge the table.
    emit tables->activated(tables->currentIndex());
    verdict = shown->findChild<QLabel*>(QStringLiteral("lblNoMatch"))->text();
    shown->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
  });
  timer->start();
  ASSERT_TRUE(read(file)) << boxes.prompts().join("\n").toStdString();
  EXPECT_EQ(verdict, "Valid TABLE");
  EXPECT_EQ(dataSelection().DataSource, other);
  EXPECT_EQ(dataSelection().View, "new data.csv");
  EXPECT_EQ(appState().ModelView, "Größe, \"neu\".csv");
}

TEST_F(WeightsFileReaderTest, PredictModeGivenUp) {
  struct Case {
    bool chooseDatabase;
    bool reportExpected;
  };
  const QByteArray file = writtenRichModel();
  // Cancelling the database with nothing to fall back on, or leaving the table chooser.
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    someOtherModel();
    appState().PredictMode = true;
    const Snapshot before = snapshot();
    const auto previous = setTableChooser([](const DataSelection&) { return QStringLiteral("!!!exit!!!"); });
    if (c.chooseDatabase) dialogs.choose(source);
    else dialogs.cancel();
    boxes.clear();
    bool report = !c.reportExpected;
    EXPECT_FALSE(read(file, &report));
    setTableChooser(previous);
    EXPECT_EQ(report, c.reportExpected);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_FALSE(boxes.anyContains("Error opening weights file"));
  }
}

TEST_F(WeightsFileReaderTest, DescriptionBlocks) {
  struct Case {
    const char* tail;  // what follows the excluded list's END
    const char* description;
  };
  const QByteArray records = writtenRichModel();
  for (const Case& c : {
           // Each tail starts right behind the excluded list, as the records were written with no
           // description. The headings match in any case, text after the closing line is ignored,
           // and a blank first line is kept, giving "\nblank first". The lines are joined with
           // "\n" and no final break.
           Case{"", ""},
           Case{"\r\nNET DESCRIPTION\r\nOne\r\nTwo\r\nEND OF NET DESCRIPTION\r\n", "One\nTwo"},
           // A file that ends without the closing line keeps its last line.
           Case{"\r\nNET DESCRIPTION\r\nOne\r\nTwo\r\n", "One\nTwo"},
           Case{"\r\nNET DESCRIPTION\r\nOnly\r\n", "Only"},
           Case{"\r\nnet description\r\nlower\r\nend of net description\r\nafter\r\n", "lower"},
           Case{"\r\nNET DESCRIPTION\r\n\r\nblank first\r\nEND OF NET DESCRIPTION\r\n", "\nblank first"},
       }) {
    const QString path = dir.filePath("d.kwf");
    writeFile(path, records + c.tail);
    // The old text must be overwritten even when the file has no block, which counts as success
    // with an empty description.
    QString description = "stale";
    EXPECT_TRUE(ReadModelDescription(path, description)) << c.tail;
    EXPECT_EQ(description, QString::fromUtf8(c.description)) << c.tail;
  }
}

TEST_F(WeightsFileReaderTest, TheDescriptionHeadingCountsOnlyAfterTheExcludedList) {
  richModel(source);
  // Names that equal the headings stand among the records before "END". A search from the top of
  // the file would take them for a description block.
  dataSelection().InputNames[0] = "NET DESCRIPTION";
  dataSelection().MarkerNames[0] = "END OF NET DESCRIPTION";
  const QString path = dir.filePath("n.kwf");
  writeFile(path, weightsFileRecords());
  QString description;
  EXPECT_TRUE(ReadModelDescription(path, description));
  EXPECT_EQ(description, "");
  writeFile(path, weightsFileRecords() + modelDescriptionBlock("real one"));
  EXPECT_TRUE(ReadModelDescription(path, description));
  EXPECT_EQ(description, "real one");
}

TEST_F(WeightsFileReaderTest, DescriptionOfAMissingOrBrokenFile) {
  QString description = "stale";
  EXPECT_FALSE(ReadModelDescription(dir.filePath("none.kwf"), description));
  EXPECT_EQ(description, "");
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_EQ(boxes.prompts()[0], "Error reading description from weights file:" + dir.filePath("none.kwf") + "\n\n");
  // Ten lines reach from the version line to the qualifier labels, so the file stops before the
  // inputs and markers and the records cannot be completed.
  writeFile(dir.filePath("cut.kwf"), writtenRichModel().split('\n').mid(0, 10).join('\n'));
  EXPECT_FALSE(ReadModelDescription(dir.filePath("cut.kwf"), description));
  EXPECT_TRUE(boxes.prompts().last().contains("The file ends at line"));
}

TEST_F(WeightsFileReaderTest, OldSingleByteFilesReadAsLatin1) {
  QByteArray file = writtenRichModel();
  // Replaces the two-byte UTF-8 forms of ö and ß by the single bytes F6 and DF, which are not
  // valid UTF-8 here. The literal is split before "e" because a hex escape would otherwise take
  // that letter as another digit.
  file.replace(QString("Größe").toUtf8(), QByteArray("Gr\xF6\xDF" "e"));
  ASSERT_TRUE(read(file));
  EXPECT_EQ(dataSelection().View, "Größe, \"neu\".csv");
}

TEST(WeightsFileRecordSplit, ItemsOfOneLine) {
  struct Case {
    const char* line;
    QStringList items;
  };
  // An empty line is one empty item, not none, and a trailing comma adds an empty item. Blanks
  // around an item are dropped whether or not it is quoted, and a doubled quote inside quotes
  // gives one.
  for (const Case& c : {Case{"", {""}}, Case{"1,-1", {"1", "-1"}}, Case{"\"a,b\",2", {"a,b", "2"}},
                        Case{"\"say \"\"hi\"\"\"", {"say \"hi\""}}, Case{"\"\"", {""}}, Case{"1,", {"1", ""}},
                        Case{" 2 , \"x\" ", {"2", "x"}}, Case{"#TRUE#,.5", {"#TRUE#", ".5"}}}) {
    std::vector<WeightsFileItem> items;
    ASSERT_TRUE(splitWeightsFileRecord(QString::fromUtf8(c.line), items)) << c.line;
    QStringList texts;
    for (const auto& item : items) texts << item.text;
    EXPECT_EQ(texts, c.items) << c.line;
  }
}

// Inputs that once troubled the reader or that a fuzzer likes to try: each is refused with
// a reason, quickly, without taking memory from the counts it claims.
TEST(WeightsFileHostileInput, RefusedWithAReason) {
  // A sound beginning with all 20 settings, so that the cases built on it fail at the count or
  // section that follows and not earlier.
  const QByteArray header =
      "\"v\"\r\n\r\n\"k\"\r\n\"a\",\"b\",#TRUE#,#FALSE#,1,1,0,0,.5,.5,\"RMS\",0,100,1,4,#FALSE#,#FALSE#,-1,#FALSE#,-1\r\n"
      "\r\n\"OrderBy\"\r\n\"True\"\r\n\"Qualifier\"\r\n\"\"\r\n\"\"\r\n\r\n\"Inputs  , Markers\"\r\n";
  // The large counts agree with one another, so they cannot be refused for mere inconsistency:
  // with one input the bias is 2, the hidden slots start at 3, and 32767 of them end at 3 + 32767
  // - 1 = 32769. The bytes simply stop there, and the weights they promise never come.
  const QByteArray cases[] = {
      QByteArray(),
      QByteArray("\""),
      QByteArray("\r\n\r\n\r\n\r\n"),
      QByteArray(3, '\xFF'),
      QByteArray("\xEF\xBB\xBF"),
      header + "32000,32000\r\n",
      header + "0,32000\r\n\r\n\"training range\"\r\n1,4\r\n\r\n\"xxxxx INPUTS xxxxx\"\r\n",
      header + "-1,-1\r\n",
      header + "1e308,0\r\n",
      header + "nan,0\r\n",
      header + "inf,-1\r\n",
      header + "0,-1\r\n\r\n\"training range\"\r\n1,4\r\n\r\n\"xxxxx INPUTS xxxxx\"\r\n\r\n\"A\"\r\n\" max min\"\r\n1,0\r\n1,0\r\n"
               "\r\n\"xxxxx OUTPUT xxxxx\"\r\n\"O\"\r\n\"max min\"\r\n1,0\r\n1,0\r\n\r\n\"xxxxx HIDDEN NEURONS xxxxx\"\r\n"
               "32767,2,3,32769,2\r\n",
      header + "0,-1\r\n\r\n\"training range\"\r\n1,4\r\n\r\n\"xxxxx INPUTS xxxxx\"\r\n\r\n\"A\"\r\n\" max min\"\r\n1,0\r\n1,0\r\n"
               "\r\n\"xxxxx OUTPUT xxxxx\"\r\n\"O\"\r\n\"max min\"\r\n1,0\r\n1,0\r\n\r\n\"xxxxx HIDDEN NEURONS xxxxx\"\r\n"
               "1000,2,3,1002,2\r\n",
      QByteArray("\"v\"\r\n\r\n\"k\"\r\n\"a\",\"b\",#TRUE#\r\n"),
      QByteArray("\"v\"\r\n\r\n\"k\"\r\n\"a,\"b\",#TRUE#,#TRUE#\r\n"),
  };
  for (const QByteArray& bytes : cases) {
    WeightsFileModel model;
    WeightsFileError error;
    EXPECT_FALSE(parseWeightsFile(bytes, model, error)) << bytes.toStdString();
    EXPECT_FALSE(error.description.isEmpty()) << bytes.toStdString();
    EXPECT_NE(error.number, 0);
    QString description;
    // The description is looked for only in a file whose records can be read, so the same bytes
    // must fail here as well and leave the text empty.
    EXPECT_FALSE(parseModelDescription(bytes, description, error));
    EXPECT_TRUE(description.isEmpty());
  }
}

// The training record after "END": read back whole, passed over by what reads up to "END"
// or looks for the description, and ignored when it is not whole.
TEST_F(WeightsFileReaderTest, TheTrainingRecordReadsBackAndOlderReadersPassOverIt) {
  richModel(source);
  const std::vector<int32_t> tests = {2, 3, 4, 7, 9, 10};
  // The sorted test patterns are folded into runs with both ends included: 2, 3, 4 becomes "2,4"
  // and the lone 7 becomes "7,7". The 12 is the number of patterns the split was made over, which
  // makes a run of 11 to 13 invalid below.
  const QByteArray block = trainingRecordBlock("20.9", 12, tests, true);
  EXPECT_EQ(block, QByteArray("\r\nTRAINING RECORD\r\n\"20.9\",12\r\n2,4\r\n7,7\r\n9,10\r\nEND OF TRAINING RECORD\r\n"));
  struct Case {
    const char* what;
    QByteArray record;
    bool kept;
    std::vector<int32_t> tests;
  };
  const Case cases[] = {
      {"whole", block, true, tests},
      {"no split", trainingRecordBlock("3.4", 12, {}, false), true, {}},
      {"runs out of order", "\r\nTRAINING RECORD\r\n\"1.0\",12\r\n7,7\r\n2,4\r\nEND OF TRAINING RECORD\r\n", false, {}},
      {"a run past the records", "\r\nTRAINING RECORD\r\n\"1.0\",12\r\n11,13\r\nEND OF TRAINING RECORD\r\n", false, {}},
      {"cut short", "\r\nTRAINING RECORD\r\n\"1.0\",12\r\n2,4\r\n", false, {}},
      {"none", QByteArray(), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray bytes = weightsFileRecords() + c.record + modelDescriptionBlock("two\nlines");
    WeightsFileModel m;
    WeightsFileError error;
    // A faulty training record does not make the file unreadable: the model still parses, the
    // record counts as absent, and no part of its runs is kept, not even a valid first one.
    ASSERT_TRUE(parseWeightsFile(bytes, m, error)) << error.description.toStdString();
    EXPECT_EQ(m.TrainingRecord, c.kept);
    EXPECT_EQ(m.SplitTestPatterns, c.tests);
    if (c.kept) {
      EXPECT_EQ(m.SplitPatternCount, 12);
      EXPECT_FALSE(m.IterationShown.isEmpty());
    }
    // The loader's list still ends at "END"; the description is found after the record.
    EXPECT_EQ(m.RemainingItems.last().trimmed(), "END");
    const QString path = dir.filePath("r.kwf");
    writeFile(path, bytes);
    QString description;
    EXPECT_TRUE(ReadModelDescription(path, description));
    EXPECT_EQ(description, "two\nlines");
    // What older versions read: everything up to the first description heading after "END".
    const QStringList lines = splitWeightsFileLines(decodeWeightsFileText(bytes));
    // The search needs the line "END" with its quotes, so the unquoted "END OF TRAINING RECORD"
    // cannot be mistaken for it. Starting one line further on, the training record lies in the way
    // and has to be passed over.
    EXPECT_EQ(modelDescriptionAfter(lines, lines.indexOf("\"END\"") + 1), "two\nlines");
  }
}
