// The load end to end: fixture tables through the data-access layer into the pattern set.
#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "training/LoadFixture_test.h"
#include "data/LoadQuery.h"
#include "data/LoadJob.h"
#include "training/TrainingLoad.h"
#include "data/PatternSet.h"
#include "platform/ado/AdoTypes.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "core/BatchRun.h"
#include "training/Evaluation.h"
#include "training/WeightsFileReader.h"
#include "training/Network.h"
#include "training/TrainingSets.h"

#include <shapefil.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <set>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

namespace {

double scaled(double x, double min, double max) { return 2 * (x - min) / (max - min) - 1; }

// "id,x,y" rows from a list of (x, y) texts; "" is an empty cell.
QByteArray table(const std::vector<std::pair<const char*, const char*>>& rows) {
  QByteArray text = "id,x,y\n";
  int id = 0;
  for (const auto& [x, y] : rows) text += QByteArray::number(++id) + "," + x + "," + y + "\n";
  return text;
}

class DataLoad : public LoadFixture {};

TEST_F(DataLoad, DemoCreditTableLoadsWithRangesMissingValuesMarkersAndClassifier) {
  ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
  open("credit.csv");
  FieldSelectionLists l = lists("credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments"}, "Bad");
  l.markers = {"ApplicantID", "Region"};
  ASSERT_TRUE(commit(l));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  const PatternSet& p = patternSet();
  // Counts, ranges and missing cells from Python's csv module on demos/credit.csv.
  EXPECT_EQ(p.PatternCount, 10000);
  EXPECT_EQ(p.NumInputs, 4);
  struct Range { int column; double min, max; };
  for (auto [c, min, max] : {Range{1, 18, 80}, {2, 8000, 230613}, {3, 0, 37}, {4, 0, 6}, {5, 0, 1}}) {
    EXPECT_EQ(p.FieldMin(c), min) << c;
    EXPECT_EQ(p.FieldMax(c), max) << c;
  }
  EXPECT_EQ(p.MissingByInput(2), 413);
  EXPECT_EQ(p.MissingByInput(3), 297);
  EXPECT_EQ(p.NumMissingInputPats, 702);
  EXPECT_EQ(p.NumMissingOutputPats, 0);
  EXPECT_EQ(p.NumCompletePats, 9298);
  int minusTwo = 0, excluded = 0;
  for (int k = 1; k <= p.PatternCount; ++k) {
    minusTwo += p.InputData(k, 2) == -2.0;
    excluded += p.IsExcluded(k) == vbTrue;
    ASSERT_EQ(p.InputData(k, 5), 1.0);  // the bias column
  }
  EXPECT_EQ(minusTwo, 413);
  EXPECT_EQ(excluded, 702);

  // First record: 1,31,33782,4,2,...,East,...,1
  EXPECT_DOUBLE_EQ(p.InputData(1, 1), scaled(31, 18, 80));
  EXPECT_DOUBLE_EQ(p.InputData(1, 2), scaled(33782, 8000, 230613));
  EXPECT_DOUBLE_EQ(p.InputData(1, 4), scaled(2, 0, 6));
  EXPECT_EQ(p.OutputData(1), 1.0);
  EXPECT_EQ(p.MarkerValuesText(1), "1,East");
  EXPECT_EQ(p.MarkerLabelText(1), "ApplicantID=1 ,Region=East ");
  EXPECT_EQ(p.MarkerValues(1, 1), "East");

  // A two-valued output: a classifier, whose first neuron stays tanh.
  EXPECT_TRUE(classifierSettings().Classifier);
  EXPECT_TRUE(classifierSettings().PotentialClassifier);
  EXPECT_TRUE(progress.menuChecked.value("mnuCassifierAlgorithm"));
  EXPECT_EQ(network().IsLinear(network().FirstHidden), vbFalse);
  EXPECT_TRUE(p.RawPatternData.empty());
  EXPECT_FALSE(connectionState().DataConnection);  // closed after a good read
  EXPECT_EQ(trainingSets().NumTrainPats, 10000 - 702);
  EXPECT_TRUE(progress.toolbarEnabled);
  EXPECT_TRUE(progress.menuEnabled.value("mnuFileSave"));
  const QStringList expectedSteps = {"Counting Patterns...", "Setting Arrays...", "Querying Database...",
                                     "Getting Variable Ranges...", "Getting Variable Ranges...0"};
  EXPECT_EQ(progress.steps.mid(0, 5), expectedSteps);
  EXPECT_TRUE(progress.steps.contains("Checking for Constants..."));
  EXPECT_EQ(progress.steps.last(), "Converting Data...");
  EXPECT_EQ(progress.maximum, 10000);
}

TEST_F(DataLoad, TabFileWithADateInputAndARegressionOutput) {
  // Dates load as day numbers; a many-valued output is no classifier and gets a linear neuron.
  writeFile("d.tab", "when\tv\ty\n2020-01-01\t1\t0.5\n2020-01-11\t2\t2\n2020-01-06\t3\t7.25\n");
  writeFile("Schema.ini", "[d.tab]\nColNameHeader=True\nFormat=TabDelimited\nMaxScanRows=25\n");
  open("d.tab");
  ASSERT_TRUE(commit(lists("d.tab", {"when", "v"}, "y")));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  const PatternSet& p = patternSet();
  EXPECT_EQ(p.FieldMin(1), ado::dayNumberFromDate(2020, 1, 1));
  EXPECT_EQ(p.FieldMax(1), ado::dayNumberFromDate(2020, 1, 11));
  EXPECT_DOUBLE_EQ(p.InputData(3, 1), 0.0);
  EXPECT_DOUBLE_EQ(p.OutputData(1), -1.0);
  EXPECT_DOUBLE_EQ(p.OutputData(2), scaled(2, 0.5, 7.25));
  EXPECT_FALSE(classifierSettings().Classifier);
  EXPECT_FALSE(progress.menuEnabled.value("mnuClassOptions", true));
  EXPECT_EQ(network().IsLinear(network().FirstHidden), vbTrue);
  EXPECT_EQ(network().LinearFlags(network().FirstHidden), 1.0);
  for (double w : network().WIH.values()) EXPECT_TRUE(w >= -0.1 && w < 0.1);
  EXPECT_EQ(network().BestTrainWIH.values(), network().WIH.values());
}

TEST_F(DataLoad, RangesOfManyInputsAreEachTheirOwnAcrossTheQueryBlocks) {
  // 230 inputs: their ranges are asked for a block of fields at a time, so every block's
  // fields, and the first and last of each block, must still get their own range.
  const int inputs = 230;
  QByteArray text;
  QStringList names;
  for (int j = 1; j <= inputs; ++j) {
    names.push_back(QStringLiteral("x%1").arg(j));
    text += "x" + QByteArray::number(j) + ",";
  }
  text += "y\n";
  // Column j holds -j, 0 and 3j over three records: range [-j, 3j].
  for (int r = 0; r < 3; ++r) {
    for (int j = 1; j <= inputs; ++j) text += QByteArray::number(r == 0 ? -j : r == 1 ? 0 : 3 * j) + ",";
    text += QByteArray::number(r % 2) + "\n";
  }
  writeFile("wide.csv", text);
  open("wide.csv");
  ASSERT_TRUE(commit(lists("wide.csv", names, "y")));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  const PatternSet& p = patternSet();
  ASSERT_EQ(p.NumInputs, inputs);
  for (int j = 1; j <= inputs; ++j) {
    EXPECT_EQ(p.FieldMin(j), -j) << j;
    EXPECT_EQ(p.FieldMax(j), 3 * j) << j;
  }
  EXPECT_EQ(p.FieldMin(inputs + 1), 0);
  EXPECT_EQ(p.FieldMax(inputs + 1), 1);
}

TEST_F(DataLoad, ZeroOneOutputWithNullsIsAClassifierAndAHalfIsNot) {
  struct Case { const char* third; bool classifier; };
  for (auto [third, classifier] : {Case{"", true}, Case{"0.5", false}}) {
    SetUp();
    writeFile("c.csv", table({{"1", "0"}, {"2", "1"}, {"3", third}, {"4", "1"}, {"5", ""}}));
    open("c.csv");
    ASSERT_TRUE(commit(lists("c.csv", {"x"}, "y")));
    ASSERT_TRUE(load()) << third;
    const PatternSet& p = patternSet();
    EXPECT_EQ(classifierSettings().Classifier, classifier) << third;
    EXPECT_EQ(classifierSettings().PotentialClassifier, classifier) << third;
    EXPECT_EQ(p.OutputData(5), -2.0);  // a missing output stays the missing code, never 0
    EXPECT_EQ(p.IsMissingOutput(5), vbTrue);
    EXPECT_EQ(p.IsExcluded(5), vbTrue);
    EXPECT_EQ(p.NumMissingOutputPats, classifier ? 2 : 1) << third;
    EXPECT_EQ(progress.menuEnabled.value("mnuClassOptions"), classifier) << third;
  }
}

TEST_F(DataLoad, NullInputIsMissingAndExcludedButPredictModeKeepsAMissingOutput) {
  writeFile("m.csv", table({{"1", "10"}, {"", "20"}, {"3", ""}, {"5", "30"}}));
  open("m.csv");
  FieldSelectionLists l = lists("m.csv", {"x"}, "y");
  l.markers = {"x", "id"};  // a marker that is also an input is read from the input's column
  ASSERT_TRUE(commit(l));
  EXPECT_EQ(patternSet().LoadQuery, "SELECT [x], [y], [id]  FROM [m.csv]");
  ASSERT_TRUE(load());
  PatternSet& p = patternSet();
  EXPECT_EQ(p.MarkerValuesText(2), "NULL,2");
  EXPECT_EQ(p.MarkerLabelText(2), "x=NULL ,id=2 ");
  EXPECT_EQ(p.MarkerValues(2, 0), "");
  EXPECT_EQ(p.InputData(2, 1), -2.0);
  EXPECT_EQ(p.IsMissingInputs(2), vbTrue);
  EXPECT_EQ(p.IsExcluded(2), vbTrue);
  EXPECT_EQ(p.IsExcluded(3), vbTrue);
  EXPECT_EQ(p.MissingByInput(1), 1);
  EXPECT_EQ(p.NumCompletePats, 2);

  // Predict mode: the model's ranges scale, values may leave [-1, 1], a missing output is
  // flagged but the pattern stays in.
  const Array1<double> modelMin = p.FieldMin, modelMax = p.FieldMax;
  appState().PredictMode = true;
  p.ModelFieldMin = modelMin;
  p.ModelFieldMax = modelMax;
  p.ModelTrainMin = modelMin;
  p.ModelTrainMax = modelMax;
  p.ModelFieldMax(1) = 3;
  writeFile("m.csv", table({{"1", "10"}, {"4", "20"}, {"3", ""}, {"5", "30"}}));
  open("m.csv");
  ASSERT_TRUE(commit(lists("m.csv", {"x"}, "y")));
  ASSERT_TRUE(load());
  EXPECT_EQ(p.FieldMax(1), 3.0);
  EXPECT_DOUBLE_EQ(p.InputData(4, 1), scaled(5, 1, 3));  // 3.0, outside the range
  EXPECT_EQ(p.IsMissingOutput(3), vbTrue);
  EXPECT_EQ(p.IsExcluded(3), vbFalse);
  EXPECT_EQ(trainingSets().EndTrainPat, 4);
}

TEST_F(DataLoad, SeededRandomSampleOfTenInAThousandGivesTenDistinctRecordsInTableOrder) {
  QByteArray text = "id,x,y\n";
  for (int i = 1; i <= 1000; ++i) text += QByteArray::number(i) + "," + QByteArray::number(i % 37) + "," +
                                          QByteArray::number(i % 2) + "\n";
  writeFile("big.csv", text);
  for (bool random : {true, false}) {
    SetUp();
    open("big.csv");
    DataSelection& s = dataSelection();
    s.Sampling = true;
    s.RandomSampling = random;
    s.SampleSize = 10;
    RandomizeSeed(7);
    FieldSelectionLists l = lists("big.csv", {"x"}, "y");
    l.markers = {"id"};
    ASSERT_TRUE(commit(l));
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    const PatternSet& p = patternSet();
    ASSERT_EQ(p.PatternCount, 10);
    EXPECT_EQ(p.TableRowCount, 1000);
    EXPECT_DOUBLE_EQ(p.SampleFraction, 0.01);
    std::vector<int> ids;
    for (int k = 1; k <= 10; ++k) ids.push_back(p.MarkerValues(k, 0).toInt());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 10u);
    if (random) EXPECT_GT(ids.back(), 10);  // drawn over the whole table
    else EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The ranges are the table's, not the sample's.
    EXPECT_EQ(p.FieldMax(1), 36.0);
  }
}

TEST_F(DataLoad, ConstantOutputStopsTheLoadWithItsMessage) {
  writeFile("k.csv", table({{"1", "4"}, {"2", "4"}, {"3", "4"}}));
  open("k.csv");
  ASSERT_TRUE(commit(lists("k.csv", {"x"}, "y")));
  EXPECT_FALSE(load());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt,
            "The data found in the OUTPUT field y is all the same.\nPlease select another output or modify the filter "
            "criteria.");
  EXPECT_EQ(patternSet().UselessColumnIndex(2), -1);
  EXPECT_TRUE(patternSet().LoadFailed);
  EXPECT_TRUE(appState().NewNetwork);
}

TEST_F(DataLoad, EmptyOutputAndUnusableInputsAreMarkedForTheWindow) {
  writeFile("u.csv", "a,b,c,y\n1,,7,\n2,,7,\n");
  open("u.csv");
  ASSERT_TRUE(commit(lists("u.csv", {"a", "b", "c"}, "y")));
  EXPECT_FALSE(load());
  EXPECT_EQ(boxes.prompts(), QStringList{"No data found in the OUTPUT field y.\nPlease select another output."});

  // A good output: the empty and the constant input are both marked, without a message.
  SetUp();
  boxes.clear();
  writeFile("u.csv", "a,b,c,y\n1,,7,0\n2,,7,1\n");
  open("u.csv");
  ASSERT_TRUE(commit(lists("u.csv", {"a", "b", "c"}, "y")));
  EXPECT_FALSE(load());
  EXPECT_TRUE(boxes.shown().empty());
  const PatternSet& p = patternSet();
  EXPECT_EQ(p.UselessColumnIndex(1), -99);
  EXPECT_EQ(p.UselessColumnIndex(2), 1);
  EXPECT_EQ(p.UselessColumnIndex(3), 2);
  EXPECT_EQ(p.RangeCacheNames(1), "b");
}

TEST_F(DataLoad, TextCellInANumberColumnGivesTheFatalMessageWithItsPattern) {
  QByteArray text = "id,x,y\n";
  for (int i = 1; i <= 40; ++i) text += QByteArray::number(i) + "," + (i == 31 ? "abc" : QByteArray::number(i)) + "," +
                                        QByteArray::number(i * 1.5) + "\n";
  writeFile("t.csv", text);
  open("t.csv");
  ASSERT_TRUE(commit(lists("t.csv", {"id", "x"}, "y")));
  EXPECT_FALSE(load());
  EXPECT_EQ(boxes.prompts(), QStringList{"Fatal error, field x row 31 contains a non-numeric value"});
  EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
  EXPECT_EQ(patternSet().NonNumericColumnIndex(2), 1);
  EXPECT_EQ(patternSet().NonNumericColumnIndex(1), -99);

  // A sample that does not reach the text cell still loads, with the range of the records
  // loaded (the database's maximum of such a column is the text).
  SetUp();
  boxes.clear();
  open("t.csv");
  dataSelection().Sampling = true;
  dataSelection().SampleSize = 20;
  ASSERT_TRUE(commit(lists("t.csv", {"id", "x"}, "y")));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(patternSet().FieldMin(2), 1.0);
  EXPECT_EQ(patternSet().FieldMax(2), 20.0);
  EXPECT_DOUBLE_EQ(patternSet().InputData(20, 2), 1.0);
}

TEST_F(DataLoad, LoadedExcludedRecordsStayInsideTheRange) {
  // x > 5 is excluded; loading the excluded records too must scale them inside [-1, 1].
  writeFile("e.csv", table({{"1", "0"}, {"2", "1"}, {"3", "0"}, {"4", "1"}, {"5", "0"}, {"6", "1"}, {"10", "0"}}));
  open("e.csv");
  FieldSelectionLists l = lists("e.csv", {"x"}, "y");
  l.qualifierConditions = {"x!!SH!! >!!FH!!5"};
  l.qualifierLabels = {"x > 5"};
  l.loadExcludedCheck = 1;
  ASSERT_TRUE(commit(l));
  ASSERT_TRUE(dataSelection().LoadExcluded);
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  const PatternSet& p = patternSet();
  ASSERT_EQ(p.PatternCount, 7);
  EXPECT_EQ(p.FieldMax(1), 10.0);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_GE(p.InputData(k, 1), -1.0) << k;
    EXPECT_LE(p.InputData(k, 1), 1.0) << k;
    EXPECT_EQ(p.IsExcluded(k), k >= 6 ? vbTrue : vbFalse) << k;
  }
}

TEST_F(DataLoad, DbaseTableExclusionOfATextWithADotFiltersTheCountRangesAndLoadAlike) {
  // A dBASE table is named without a dot, so the "].[" form of each query opens: a dot
  // inside the quoted value must stay, or the range would take in the excluded 1000.
  const QString path = dir.filePath("s.dbf");
  DBFHandle dbf = DBFCreate(QFile::encodeName(path).constData());
  ASSERT_TRUE(dbf);
  DBFAddField(dbf, "x", FTDouble, 10, 2);
  DBFAddField(dbf, "y", FTInteger, 4, 0);
  DBFAddField(dbf, "city", FTString, 20, 0);
  struct Row { double x; int y; const char* city; };
  const Row rows[] = {{1, 0, "Leeds"}, {2, 1, "St. Louis"}, {1000, 0, "St. Louis"}, {3, 1, "York"}, {2.5, 0, "Hull"}};
  for (int r = 0; r < 5; ++r) {
    DBFWriteDoubleAttribute(dbf, r, 0, rows[r].x);
    DBFWriteIntegerAttribute(dbf, r, 1, rows[r].y);
    DBFWriteStringAttribute(dbf, r, 2, rows[r].city);
  }
  DBFClose(dbf);
  open(path);
  FieldSelectionLists l = lists("s", {"x"}, "y");
  l.qualifierConditions = {"city!!SH!! =!!FH!!'St. Louis'"};
  l.qualifierLabels = {"city = 'St. Louis'"};
  l.markers = {"city"};
  ASSERT_TRUE(commit(l));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  const PatternSet& p = patternSet();
  ASSERT_EQ(p.PatternCount, 3);
  EXPECT_EQ(p.MarkerValuesText(2), "York");
  EXPECT_EQ(p.MarkerValuesText(3), "Hull");
  EXPECT_EQ(p.FieldMax(1), 3.0);
  EXPECT_DOUBLE_EQ(p.InputData(3, 1), scaled(2.5, 1, 3));
}

TEST_F(DataLoad, ResumedModelRestoresFileExclusionsAndKeepsItsWeights) {
  writeFile("r.csv", table({{"1", "0"}, {"2", "1"}, {"3", "0"}, {"4", "1"}, {"5", "0"}}));
  open("r.csv");
  ASSERT_TRUE(commit(lists("r.csv", {"x"}, "y")));
  ASSERT_TRUE(load());
  PatternSet& p = patternSet();
  Network& n = network();
  n.WIH(1, n.FirstHidden) = 0.0625;
  p.ModelFieldMin = p.FieldMin;
  p.ModelFieldMax = p.FieldMax;
  p.ModelFieldMin(1) = 1.0000004;  // differs in the seventh decimal only: no warning

  struct Case { QStringList items; QString message; std::vector<int> excluded; };
  const Case cases[] = {
      {{"EXCLUDED PATTERNS", "2", "1200", "3", "END"},
       "Warning - invalid pattern exclusion numbers in weights files.\nThe file does not contain as many patterns as "
       "when the model was built.",
       {2}},
      {{"EXCLUDED PATTERNS", "4", "x", "END"}, "Corrupt file - non numeric pattern exclusions", {4}},
      {{"EXCLUDED PATTERNS", "0", "END"}, "Warning - invalid pattern exclusion numbers in weights files.", {}},
      {{"EXCLUDED PATTERNS", "1", "5", "END"}, "", {1, 5}},
  };
  for (const Case& c : cases) {
    boxes.clear();
    appState().ResumingModel = true;
    appState().NewNetwork = true;
    weightsFileState() = WeightsFileState();
    weightsFileState().Open = true;
    weightsFileState().FileClassifier = true;
    weightsFileState().RemainingItems = c.items;
    open("r.csv");
    ASSERT_TRUE(load()) << c.items.join(",").toStdString();
    // The split warns about so small a training set after the file's exclusions.
    QStringList expected = c.message.isEmpty() ? QStringList() : QStringList{c.message};
    expected << QStringLiteral("WARNING!\r\nThere are only %1 training patterns!").arg(5 - c.excluded.size());
    EXPECT_EQ(boxes.prompts(), expected);
    for (int k = 1; k <= 5; ++k)
      EXPECT_EQ(p.IsExcluded(k) == vbTrue, std::count(c.excluded.begin(), c.excluded.end(), k) == 1) << k;
    EXPECT_FALSE(weightsFileState().Open);
    EXPECT_TRUE(classifierSettings().Classifier);
    EXPECT_FALSE(appState().ResumingModel);
    EXPECT_EQ(n.WIH(1, n.FirstHidden), 0.0625);
  }
}

TEST_F(DataLoad, DriverEdgeCases) {
  // No records: only the count runs, nothing is sized, the next load starts a new network.
  writeFile("none.csv", "x,y\n");
  open("none.csv");
  appState().NewNetwork = false;
  ASSERT_TRUE(commit(lists("none.csv", {"x"}, "y")));
  EXPECT_FALSE(load());
  EXPECT_EQ(progress.steps, QStringList{"Counting Patterns..."});
  EXPECT_TRUE(appState().NewNetwork);
  EXPECT_TRUE(network().WIH.empty());

  // A batch run's learning rate and a tenth of it.
  writeFile("b.csv", table({{"1", "2"}, {"2", "3"}, {"3", "5"}}));
  open("b.csv");
  batchRun().BatchRunning = true;
  batchRun().BatchLearningRate = 0.5;
  ASSERT_TRUE(commit(lists("b.csv", {"x"}, "y")));
  ASSERT_TRUE(load());
  EXPECT_EQ(network().LearningRateWIH, 0.5);
  EXPECT_DOUBLE_EQ(network().LearningRateWHO, 0.05);

  // A window activated again after its load closes without loading.
  progress.steps.clear();
  bool done = true;
  {
    ScopedLoadProgress scoped(&progress);
    runDataLoad(done);
  }
  EXPECT_TRUE(progress.steps.isEmpty());
}

TEST_F(DataLoad, KeptNetworkWhoseInputsChangedStartsAfreshInsteadOfFailing) {
  writeFile("w.csv", "a,b,y\n1,2,3\n2,3,5\n3,1,4\n");
  open("w.csv");
  ASSERT_TRUE(commit(lists("w.csv", {"a"}, "y")));
  ASSERT_TRUE(load());
  ASSERT_FALSE(appState().NewNetwork);
  open("w.csv");
  ASSERT_TRUE(commit(lists("w.csv", {"a", "b"}, "y")));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(network().WIH.ubound(1), 3);
  // Only the split's warning about three training patterns, once a load.
  EXPECT_EQ(boxes.prompts(), QStringList(2, QStringLiteral("WARNING!\r\nThere are only 3 training patterns!")));
}

TEST_F(DataLoad, FailedQueryTellsWhichProblem) {
  writeFile("q.csv", table({{"1", "2"}, {"2", "3"}}));
  struct Case { int16_t kind; bool loadExcluded; QString order; QString expected; };
  const Case cases[] = {
      {kindCsv, false, "", "There is a problem querying the requested database.\n\n"},
      {kindSav, true, "", "For SPSS files you cannot currently load excluded records.\nPlease uncheck this option"},
      {kindSav, false, " ORDER BY [x]", "For SPSS files you cannot currently order them.\nPlease remove these fields in "
                                        "the 'Order By' list."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    open("q.csv");
    ASSERT_TRUE(commit(lists("q.csv", {"x"}, "y")));
    dataSelection().SourceKind = c.kind;
    dataSelection().LoadExcluded = c.loadExcluded;
    patternSet().LoadQuery = "SELECT [x] FROM [nosuch.csv]" + c.order;
    patternSet().LoadQueryBracketed = patternSet().LoadQuery;
    EXPECT_FALSE(OpenLoadRecordset());
    EXPECT_EQ(patternSet().PatternCount, -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(c.expected)) << boxes.shown()[0].prompt.toStdString();
    if (c.kind == kindCsv) {
      EXPECT_TRUE(boxes.shown()[0].prompt.endsWith("\n\nSelect * from [q.csv]"));
    }
  }
  // The schema form of a file's table fails; the query with the whole name is the form kept.
  open("q.csv");
  patternSet().LoadQuery = "SELECT [x] FROM [q.csv]";
  patternSet().LoadQueryBracketed = "SELECT [x] FROM [q].[csv]";
  ASSERT_TRUE(OpenLoadRecordset());
  EXPECT_EQ(patternSet().QueryText, "SELECT [x] FROM [q.csv]");
}

TEST_F(DataLoad, CountAppliesTheSampleSizeOnlyBelowTheRecordCount) {
  writeFile("n.csv", table({{"1", "2"}, {"2", "3"}, {"3", "4"}}));
  struct Case { int32_t size; int32_t count; bool random; };
  for (auto [size, count, random] : {Case{2, 2, true}, Case{3, 3, false}, Case{1, 3, false}}) {
    open("n.csv");
    ASSERT_TRUE(commit(lists("n.csv", {"x"}, "y")));
    dataSelection().Sampling = true;
    dataSelection().RandomSampling = true;
    dataSelection().SampleSize = size;
    CountPatterns();
    EXPECT_EQ(patternSet().PatternCount, count) << size;
    EXPECT_EQ(patternSet().TableRowCount, 3);
    EXPECT_EQ(dataSelection().RandomSampling, random) << size;
  }
}

}  // namespace

namespace {

// A server table over a data link: the load finds the quoting PostgreSQL accepts.
class PostgresLoad : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    const QString host = qEnvironmentVariable("KOR_PG_HOST");
    KOR_NEED_ENGINE(!host.isEmpty(), "a PostgreSQL server (KOR_PG_HOST)");
    link = dir.filePath("pg.udl");
    const QString text = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                         "Provider=MSDASQL.1;Persist Security Info=False;User ID=" + qEnvironmentVariable("KOR_PG_USER") +
                         ";Extended Properties=\"Driver={PostgreSQL Unicode};Server=" + host + ";Port=" +
                         qEnvironmentVariable("KOR_PG_PORT") + ";Database=" + qEnvironmentVariable("KOR_PG_DATABASE") +
                         ";\"\r\n";
    QFile file(link);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    file.close();
    open(link);
    for (const char* sql : {"DROP TABLE IF EXISTS loanload",
                            "CREATE TABLE loanload (id integer, amount double precision, flag boolean, city varchar(20), "
                            "bad integer, other boolean)",
                            "INSERT INTO loanload VALUES (1, 100, true, 'Leeds', 0, true), (2, 250.5, false, 'St. Louis', 1, "
                            "false), (3, NULL, true, 'York', 1, true), (4, 400, false, 'Hull', 0, true)"})
      connectionState().DataConnection->execute(sql);
  }
  QString link;
};

TEST_F(PostgresLoad, LoadsWithTheOmitColumnAndOrder) {
  FieldSelectionLists l = lists("loanload", {"amount", "flag", "other"}, "bad");
  l.markers = {"city"};
  l.orderBy = {"id"};
  l.ascending = false;
  l.qualifierConditions = {"city!!SH!! =!!FH!!'St. Louis'"};
  l.qualifierLabels = {"city = 'St. Louis'"};
  l.loadExcludedCheck = 1;
  ASSERT_TRUE(commit(l));
  EXPECT_TRUE(patternSet().LoadQuery.contains("CASE WHEN"));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  // PostgreSQL has no MAX of a Boolean: both are read through the integer cast, and the
  // warning about such fields comes once; the two loaded records outside the qualifier
  // leave a training set small enough to be warned of.
  ASSERT_EQ(boxes.shown().size(), 2u) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("Warning - this data contains fields of type BIT.\n"));
  EXPECT_EQ(boxes.shown()[1].prompt, "WARNING!\r\nThere are only 2 training patterns!");
  const PatternSet& p = patternSet();
  EXPECT_EQ(p.RangeCacheIsBit(1), vbTrue);
  EXPECT_EQ(p.RangeCacheIsBit(2), vbTrue);
  EXPECT_EQ(p.RangeCacheIsBit(0), vbFalse);
  ASSERT_EQ(p.PatternCount, 4);
  // The names are quoted the driver's way, once, when the statement is built.
  EXPECT_TRUE(p.QueryText.startsWith("SELECT \"amount\", \"flag\", \"other\", \"bad\", \"city\" , CASE WHEN"))
      << p.QueryText.toStdString();
  // Descending by id: Hull, York, St. Louis, Leeds.
  EXPECT_EQ(p.MarkerValuesText(1), "Hull");
  EXPECT_EQ(p.IsExcluded(3), vbTrue);   // St. Louis, loaded and flagged
  EXPECT_EQ(p.IsExcluded(2), vbTrue);   // York: no amount
  EXPECT_EQ(p.IsExcluded(1), vbFalse);
  EXPECT_EQ(p.FieldMin(1), 100.0);
  EXPECT_EQ(p.FieldMax(1), 400.0);
  EXPECT_EQ(p.FieldMin(2), -1.0);  // a Boolean reads as -1 and 0
  EXPECT_EQ(p.FieldMax(2), 0.0);
  EXPECT_DOUBLE_EQ(p.InputData(3, 1), scaled(250.5, 100, 400));
  EXPECT_TRUE(classifierSettings().Classifier);
}

// More rows than the driver's server cursor hands over in one fetch, with a Boolean input
// whose range query fails and is retried while the load's record set is open: every row is
// loaded, in order, the last ones too.
TEST_F(PostgresLoad, LoadsEveryRowOfATableLargerThanOneFetch) {
  const int rows = 10000;
  connectionState().DataConnection->execute("DROP TABLE IF EXISTS bigload");
  connectionState().DataConnection->execute(
      "CREATE TABLE bigload AS SELECT id, id / 4.0::float8 AS x, id % 3 = 0 AS flag, id % 2 AS bad "
      "FROM generate_series(1, " + QString::number(rows) + ") AS id");
  FieldSelectionLists l = lists("bigload", {"x", "flag"}, "bad");
  l.orderBy = {"id"};
  l.ascending = true;
  ASSERT_TRUE(commit(l));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  const PatternSet& p = patternSet();
  ASSERT_EQ(p.PatternCount, rows) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(p.FieldMin(1), 0.25);
  EXPECT_EQ(p.FieldMax(1), 2500.0);
  int wrong = 0;
  for (int k = 1; k <= rows; ++k)
    if (std::abs(p.InputData(k, 1) - scaled(k / 4.0, 0.25, 2500)) > 1e-12) ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_DOUBLE_EQ(p.InputData(rows, 1), 1.0);
  EXPECT_DOUBLE_EQ(p.InputData(rows - 1, 2), scaled(-1, -1, 0));  // 9999 is a multiple of 3: True
}

// The training job, with a table changed once it is counted and before it is read.
class ChangeAfterCount : public LoadJob {
 public:
  ChangeAfterCount(LoadJob& job, QString sql) : job_(job), sql_(std::move(sql)) {}
  void patternsCounted() override {
    job_.patternsCounted();
    connectionState().DataConnection->execute(sql_);
  }
  void numberNeurons() override { job_.numberNeurons(); }
  void beforeSizing() override { job_.beforeSizing(); }
  void sizeArrays() override { job_.sizeArrays(); }
  void recordsRead() override { job_.recordsRead(); }
  bool dataConverted() override { return job_.dataConverted(); }
  bool offerRecoding() const override { return job_.offerRecoding(); }
  bool trainingBlocked() const override { return job_.trainingBlocked(); }

 private:
  LoadJob& job_;
  QString sql_;
};

// A table that grows or loses records between its count and its read fails the load with a
// message naming it, whichever way its rows come: numbers only go through COPY, a text
// marker through the driver.
TEST_F(PostgresLoad, ATableWhoseRecordsChangeInNumberAfterItsCountFailsTheLoadEitherWay) {
  struct Case {
    const char* change;
    int read;
  };
  const Case cases[] = {
      {"INSERT INTO changeload SELECT id, id / 2.0, 'c' || id, id % 2 FROM generate_series(51, 57) AS id", 57},
      {"DELETE FROM changeload WHERE id > 45", 45},
  };
  for (const Case& c : cases)
    for (const bool throughDriver : {false, true}) {
      SCOPED_TRACE(std::string(throughDriver ? "driver: " : "COPY: ") + c.change);
      open(link);  // a finished load lets its connection go
      for (const char* sql : {"DROP TABLE IF EXISTS changeload",
                              "CREATE TABLE changeload AS SELECT id, id / 2.0::float8 AS x, 'c' || id AS city, id % 2 AS bad "
                              "FROM generate_series(1, 50) AS id"})
        connectionState().DataConnection->execute(sql);
      FieldSelectionLists l = lists("changeload", {"x"}, "bad");
      if (throughDriver) l.markers = {"city"};
      ASSERT_TRUE(commit(l));
      ChangeAfterCount change(trainingLoadJob(), c.change);
      LoadJob* previous = installLoadJob(&change);
      boxes.clear();
      const bool loaded = load();
      installLoadJob(previous);
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(patternSet().LoadFailed);
      EXPECT_EQ(boxes.prompts(), QStringList{"The table changeload changed while it was loaded: it was counted with 50 "
                                             "records and read with " + QString::number(c.read) +
                                             ".\nPlease load it again."})
          << boxes.prompts().join("|").toStdString();
    }
}

// Each query of the view gives higher values than the last: the read finds values beyond the
// range query's, which scaled would leave -1..1. The load refuses them either way.
TEST_F(PostgresLoad, ValuesBeyondTheRangeJustReadFailTheLoadEitherWay) {
  for (const bool throughDriver : {false, true}) {
    SCOPED_TRACE(throughDriver ? "driver" : "COPY");
    open(link);
    for (const char* sql : {"DROP VIEW IF EXISTS risingview", "DROP SEQUENCE IF EXISTS risingseq",
                            "CREATE SEQUENCE risingseq",
                            "CREATE VIEW risingview AS SELECT id, nextval('risingseq')::float8 AS x, 'c' || id AS city, "
                            "id % 2 AS bad FROM generate_series(1, 50) AS id"})
      connectionState().DataConnection->execute(sql);
    FieldSelectionLists l = lists("risingview", {"x"}, "bad");
    if (throughDriver) l.markers = {"city"};
    ASSERT_TRUE(commit(l));
    boxes.clear();
    EXPECT_FALSE(load());
    EXPECT_TRUE(patternSet().LoadFailed);
    const QStringList prompts = boxes.prompts();
    if (prompts.size() != 1) {
      ADD_FAILURE() << "one message expected: " << prompts.join("|").toStdString();
      continue;
    }
    EXPECT_TRUE(prompts[0].startsWith("The table risingview changed while it was loaded: field x row 1 holds "))
        << prompts[0].toStdString();
    EXPECT_TRUE(prompts[0].endsWith(" read from it.\nPlease load it again.")) << prompts[0].toStdString();
  }
}

}  // namespace

namespace {

TEST_F(DataLoad, AFieldTheTableLacksFailsTheQueryInsteadOfLoadingItsName) {
  writeFile("f.csv", "x,y\n1,2\n2,3\n");
  open("f.csv");
  ASSERT_TRUE(commit(lists("f.csv", {"nosuch"}, "y")));
  EXPECT_FALSE(load());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("There is a problem querying the requested database.\n\n"))
      << boxes.shown()[0].prompt.toStdString();
  EXPECT_EQ(patternSet().PatternCount, -1);
}

}  // namespace

namespace {

class ProgressWindow : public LoadFixture {};

TEST_F(ProgressWindow, NeuronNumbersBeyondSixteenBitsFailTheLoadWithAMessage) {
  writeFile("o.csv", "x,y\n1,2\n2,4\n");
  open("o.csv");
  ASSERT_TRUE(commit(lists("o.csv", {"x"}, "y")));
  network().HiddenCount = 32767;
  ShowLoadProgress();
  EXPECT_TRUE(patternSet().LoadFailed);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("Error in Sub Form_Activate - please report\nOverflow"));
  EXPECT_TRUE(appState().NewNetwork);
}

}  // namespace
