/*
 * Checks the results writer against a small hand-worked model of six records whose file contents
 * are known in advance. The fixture resets the global options and work values around each test and
 * supplies a temporary folder; a test builds the model, sets options, writes and compares the
 * whole text or the message boxes shown. The model has records 1 and 2 for training, 3 excluded, 4
 * for testing, 5 with a missing input and 6 with a missing output, and the expected texts rely on
 * these roles. The tests at the end exercise the rounding and the role order without a model.
 */
#include "inspect/ResultsFile.h"

#include "data/PatternSet.h"
#include "inspect/HandModel_test.h"
#include "inspect/InspectFixture_test.h"
#include "platform/modLocale.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "platform/NumberFormat.h"
#include "platform/testing/FullDisk.h"
#include "training/TrainingRanges.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <iomanip>
#include <random>
#include <vector>

namespace {

QString readAll(const QString& path) {
  QFile f(path);
  // A text no results file contains, so an absent file cannot pass for an empty one.
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
  return QString::fromUtf8(f.readAll());
}

void writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  // Inside a helper a failed ASSERT leaves only the helper; the calling test goes on with the
  // failure recorded.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

class ResultsFileTest : public InspectTest {
 protected:
  // The base fixture is set up first and torn down last, so the parts added here can rely on it.
  void SetUp() override {
    InspectTest::SetUp();
    resetResults();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    resetResults();
    // Undoes what the locale test changes. Done here and not in the test, it also happens when an
    // assertion ends that test early.
    resetNumberSeparators();
    QLocale::setDefault(QLocale::c());
    InspectTest::TearDown();
  }
  // Every column the model has, every record.
  void everything() {
    ResultsOptions& o = resultsOptions();
    o.StartPattern = 1;
    o.FinishPattern = 6;
    o.ShowInputs = o.ShowComponents = o.ShowMarkers = true;
    o.ResultsFileName = path();
  }
  QString path(const QString& name = QStringLiteral("results.csv")) const { return dir.filePath(name); }
  // A new fixture object is made per test, so files of one test are not seen by another.
  QTemporaryDir dir;
};

// The hand model's file with every column. Each record's modelled value is
// 10 + 50 x (1 + 0.6 tanh(0.5 x1 - 0.25 x2 + 0.1) - 0.4 tanh(-0.3 x1 + 0.8 x2) + 0.05),
// and its contributions are 50 x 0.6 tanh(..), 50 x (-0.4) tanh(..) and 10 + 50 x 1.05
// (worked with Debian's /usr/bin/python3 numpy.tanh and kept to five decimals).
const char* const kRegressionFile =
    "Pattern_Number,Actual_Price,Modelled_Price,Model_Error,Size,Age,neuron_1,neuron_2,Constant,Data_Type,Markers\r\n"
    "1,60,65.49004,5.49004,5,0,2.99004,0,62.5,Train,id=1\r\n"
    "2,90,63.34892,-26.65108,10,5,10.09127,-9.24234,62.5,Train,\"id=2, name=a;b\"\r\n"
    "3,30,67.27579,37.27579,0,-5,-4.46655,9.24234,62.5,Excluded,\"say \"\"hi\"\"\"\r\n"
    "4,50,44.44146,-5.55854,2.5,2.5,-8.04814,-10.0104,62.5,Test,\r\n"
    "5,70,missing,missing,7.5,missing,,,,MissingInputs,\r\n"
    "6,missing,53.55584,missing,1,-1,-7.34756,-1.5966,62.5,MissingOutput,padded\r\n";

// Compares the file as a whole, so the column order, the quoting, the missing fields and the line
// ends are covered together.
TEST_F(ResultsFileTest, RegressionColumnsEqualTheHandWorkedValues) {
  buildHandModel();
  everything();
  ASSERT_TRUE(WriteResultsFile());
  EXPECT_EQ(readAll(path()), QString::fromLatin1(kRegressionFile));
  EXPECT_TRUE(boxes.shown().empty());
  // The last record's values stay behind, components adding up to the modelled value.
  const ResultsWork& w = resultsWork();
  const Network& n = network();
  double sum = 0;
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) sum += w.NeuronComponents(j);
  // Record 6 is the last one evaluated: -7.34756 - 1.5966 + 62.5 = 53.55584. Three rounded parts
  // and one rounded total may be off by 5e-6 each, which gives the 2e-5.
  EXPECT_NEAR(sum, 53.55584, 2e-5);
}

TEST_F(ResultsFileTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  FullDisk disk;
  // Where the full disk cannot be set up, the test is skipped and not failed.
  if (!disk.ready()) GTEST_SKIP() << disk.why().toStdString();
  buildHandModel();
  everything();
  resultsOptions().ResultsFileName = disk.filePath("results.csv");
  // The old file has to be stored before the disk is filled, or there would be no room for it.
  ASSERT_TRUE(disk.put("results.csv", "old results"));
  ASSERT_TRUE(disk.fill());
  EXPECT_FALSE(WriteResultsFile());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt,
            "Can't write the file " + resultsOptions().ResultsFileName + ": No space left on device");
  EXPECT_EQ(disk.read("results.csv"), "old results");
  // The old file is the only name left, so the failed attempt did not leave a temporary file
  // behind.
  EXPECT_EQ(disk.names(), QStringList{"results.csv"});
}

TEST_F(ResultsFileTest, NumbersUseThePointWhateverTheLocaleSays) {
  buildHandModel();
  everything();
  // Swaps the decimal and thousands signs in the platform settings and, below, in Qt's default
  // locale, since a number could be formatted through either. The expected text stays the same.
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral(","));
  SetLocaleString(LOCALE_STHOUSAND, QStringLiteral("."));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_TRUE(WriteResultsFile());
  EXPECT_EQ(readAll(path()), QString::fromLatin1(kRegressionFile));
}

TEST_F(ResultsFileTest, ClassifierWritesClassesAndTheRuleAtZeroIsFalse) {
  buildHandModel({.classifier = true});
  PatternSet& p = patternSet();
  // These bounds supply the divisors, so they are set before KeepOutputMagnitudes(): -0.0379 / 0.5
  // gives -0.076 and 0.0379 / 0.8 gives 0.047.
  p.PredictMin(p.NumColumns) = -0.5;
  p.PredictMax(p.NumColumns) = 0.8;
  KeepOutputMagnitudes();
  ResultsOptions& o = resultsOptions();
  o.FinishPattern = 6;
  o.ShowStrength = true;
  o.ResultsFileName = path();
  // Outputs 0 (exactly), -0.0379, 0.0379, -0.4152 and, for record 6, -0.2338 (numpy.tanh); strength
  // divides a negative output by 0.5 and a positive one by 0.8.
  const QString expected =
      "Pattern_Number,Actual_Price,Modelled_Price,Model_Error,Data_Type,Strength\r\n"
      "1,true,false,wrong,Train,0.000\r\n"
      "2,true,false,wrong,Train,-0.076\r\n"
      "3,false,true,wrong,Excluded,0.047\r\n"
      "4,false,false,correct,Test,-0.830\r\n"
      "5,true,missing,missing,MissingInputs,missing\r\n"
      "6,missing,false,missing,MissingOutput,-0.468\r\n";
  ASSERT_TRUE(WriteResultsFile());
  EXPECT_EQ(readAll(path()), expected);

  o.PembraMode = true;
  ASSERT_TRUE(WriteResultsFile());
  // The header is element 0, so the index of a line equals its pattern number here.
  const QStringList lines = readAll(path()).split("\r\n");
  EXPECT_EQ(lines.value(2), "2,1,0,wrong,Train,-0.076");
  EXPECT_EQ(lines.value(3), "3,0,1,wrong,Excluded,0.047");
}

TEST_F(ResultsFileTest, ClassifierHeaderWithEveryOption) {
  buildHandModel({.classifier = true});
  ResultsOptions& o = resultsOptions();
  o.ShowInputs = o.ShowComponents = o.ShowMarkers = o.ShowStrength = true;
  // Only the header function is called, so no file name or pattern range is needed.
  EXPECT_EQ(WriteResultsHeader(), "Pattern_Number,Actual_Price,Modelled_Price,Model_Error,Size,Age,neuron_1,neuron_2,"
                                  "Constant,Data_Type,Markers,Strength");
  o.ShowActual = o.ShowModelled = o.ShowError = o.ShowInputs = o.ShowComponents = o.ShowMarkers = false;
  o.ShowStrength = false;
  EXPECT_EQ(WriteResultsHeader(), "Pattern_Number,Data_Type");
}

TEST_F(ResultsFileTest, RoleOptionsChooseTheRecords) {
  // The member pointer names the one option to switch off, so a single loop covers the five roles.
  struct Case { const char* name; bool ResultsOptions::*off; QString numbers; };
  const Case cases[] = {
      {"train", &ResultsOptions::IncludeTrain, "3 4 5 6"},
      {"test", &ResultsOptions::IncludeTest, "1 2 3 5 6"},
      {"excluded", &ResultsOptions::IncludeExcluded, "1 2 4 5 6"},
      {"missing inputs", &ResultsOptions::IncludeMissingInputs, "1 2 3 4 6"},
      {"missing output", &ResultsOptions::IncludeMissingOutput, "1 2 3 4 5"},
  };
  buildHandModel();
  for (const Case& c : cases) {
    resetResults();
    ResultsOptions& o = resultsOptions();
    o.FinishPattern = 6;
    o.ResultsFileName = path();
    o.*c.off = false;
    ASSERT_TRUE(WriteResultsFile()) << c.name;
    QStringList numbers;
    // The file ends with a line end, which would otherwise give an empty last element; the loop
    // then starts at 1 to pass over the header.
    const QStringList lines = readAll(path()).split("\r\n", Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i) numbers << lines[i].section(',', 0, 0);
    EXPECT_EQ(numbers.join(' '), c.numbers) << c.name;
  }
}

TEST_F(ResultsFileTest, NoRecordInTheRangeWritesTheHeaderAndSaysSo) {
  buildHandModel();
  ResultsOptions& o = resultsOptions();
  o.StartPattern = o.FinishPattern = 3;  // the excluded record
  o.IncludeExcluded = false;
  o.ResultsFileName = path();
  // Still a success: the header was written, and the empty result is reported by a notice.
  ASSERT_TRUE(WriteResultsFile());
  EXPECT_EQ(readAll(path()), "Pattern_Number,Actual_Price,Modelled_Price,Model_Error,Data_Type\r\n");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].kind, MsgBoxRequest::OKNotice);
  EXPECT_EQ(boxes.shown()[0].prompt, "NO DATA WAS WRITTEN");
}

TEST_F(ResultsFileTest, FieldsHoldingTheDelimiterQuotesOrLineBreaksAreQuoted) {
  struct Case { const char* delimiter; const char* marker; const char* written; };
  // The pairs show that quoting depends on the delimiter in use: a,b is quoted for "," but not for
  // ";" or a tab, while a quote or a line break forces quoting by itself.
  const Case cases[] = {
      {";", "a;b", "\"a;b\""},   {";", "a,b", "a,b"},     {"\t", "a,b", "a,b"},
      {",", "a,b", "\"a,b\""},   {",", "x\"y", "\"x\"\"y\""}, {"\t", "two\nlines", "\"two\nlines\""},
      {"||", "a|b", "a|b"},      {"||", "a||b", "\"a||b\""}, {",", "plain", "plain"},
  };
  buildHandModel();
  for (const Case& c : cases) {
    resetResults();
    ResultsOptions& o = resultsOptions();
    o.StartPattern = o.FinishPattern = 1;
    // Leaves the pattern number, the role and the marker, so the expected line can be put together
    // from the case alone.
    o.ShowActual = o.ShowModelled = o.ShowError = false;
    o.ShowMarkers = true;
    o.Delimiter = QString::fromUtf8(c.delimiter);
    o.ResultsFileName = path();
    patternSet().MarkerLabelText(1) = QString::fromUtf8(c.marker);
    ASSERT_TRUE(WriteResultsFile()) << c.marker;
    const QString d = QString::fromUtf8(c.delimiter);
    EXPECT_EQ(readAll(path()), "Pattern_Number" + d + "Data_Type" + d + "Markers\r\n1" + d + "Train" + d +
                                   QString::fromUtf8(c.written) + "\r\n")
        << c.delimiter << " " << c.marker;
  }
}

TEST_F(ResultsFileTest, ADelimiterThatClashesWithNumbersQuotesThem) {
  buildHandModel();
  ResultsOptions& o = resultsOptions();
  // Record 2 has the negative error -26.65108, the one number in its line that holds the
  // delimiter; 2 and 90 stay bare.
  o.StartPattern = o.FinishPattern = 2;
  o.ShowModelled = false;
  o.Delimiter = QStringLiteral("-");
  o.ResultsFileName = path();
  ASSERT_TRUE(WriteResultsFile());
  EXPECT_EQ(readAll(path()), "Pattern_Number-Actual_Price-Model_Error-Data_Type\r\n2-90-\"-26.65108\"-Train\r\n");
}

TEST_F(ResultsFileTest, UnusableDelimitersAreRefusedAndNothingIsWritten) {
  buildHandModel();
  for (const char* d : {"", ".", "a.b", "\"", "x\"x"}) {
    // Cleared per delimiter, so the count of one box below belongs to this attempt.
    boxes.clear();
    resetResults();
    resultsOptions().FinishPattern = 6;
    resultsOptions().Delimiter = QString::fromUtf8(d);
    resultsOptions().ResultsFileName = path(QStringLiteral("refused.csv"));
    EXPECT_FALSE(DelimiterProblem(resultsOptions().Delimiter).isEmpty()) << d;
    EXPECT_FALSE(WriteResultsFile()) << d;
    // The refusal comes before the file is opened, so not even an empty file appears.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("refused.csv")))) << d;
    ASSERT_EQ(boxes.shown().size(), 1u) << d;
  }
  // Letters and texts of several characters are accepted; only an empty text, a point or a double
  // quote rules a delimiter out.
  for (const char* d : {",", ";", "\t", "||", "x"}) EXPECT_TRUE(DelimiterProblem(QString::fromUtf8(d)).isEmpty()) << d;
}

TEST_F(ResultsFileTest, NormaliseRescalesToTheTrainingRangeAndRefusesAFlatOne) {
  buildHandModel();
  Evaluation& e = evaluation();
  // Modelled values of the training records as the training window left them; record 3 is
  // excluded and does not count.
  e.ModelOutputs(1) = 40, e.ModelOutputs(2) = 80, e.ModelOutputs(3) = 1000;
  ResultsOptions& o = resultsOptions();
  o.StartPattern = 1;
  o.FinishPattern = 2;
  o.ShowActual = o.ShowError = false;
  o.NormaliseModelled = true;
  o.ResultsFileName = path();
  ASSERT_TRUE(WriteResultsFile());
  // (65.49004 - 40) / 40 and (63.34892 - 40) / 40.
  EXPECT_EQ(readAll(path()), "Pattern_Number,Modelled_Price,Data_Type\r\n1,0.637251,Train\r\n2,0.583723,Train\r\n");
  EXPECT_DOUBLE_EQ(resultsWork().TrainOutputMax, 80);
  EXPECT_DOUBLE_EQ(resultsWork().TrainOutputMin, 40);

  // One modelled value over all training records: refused, the earlier file kept.
  e.ModelOutputs(2) = 40;
  writeText(path(), "earlier\r\n");
  EXPECT_FALSE(WriteResultsFile());
  EXPECT_EQ(readAll(path()), "earlier\r\n");
  // One box in total: the successful write above did not show any.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("same modelled value"));
}

TEST_F(ResultsFileTest, AFileThatCannotBeWrittenIsReportedAndKeepsNothingHalfWritten) {
  buildHandModel();
  everything();
  // The folder does not exist, so the file cannot be created there.
  resultsOptions().ResultsFileName = dir.filePath(QStringLiteral("no such folder/results.csv"));
  EXPECT_FALSE(WriteResultsFile());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("results.csv"));

  // A folder in the way of the name: the earlier contents of the folder stay.
  QDir(dir.path()).mkdir(QStringLiteral("taken.csv"));
  // Drops the box of the first attempt so that the count below covers the second alone.
  boxes.clear();
  resultsOptions().ResultsFileName = dir.filePath(QStringLiteral("taken.csv"));
  EXPECT_FALSE(WriteResultsFile());
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.csv"))).isDir());
  // Nothing left lying about under a temporary name.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST(ResultsNumbers, FiveDecimalsTrimmed) {
  // 100 must keep its own zeros, 2.999996 rounds up to a whole number, and 0.000004 on either side
  // of zero must give "0" without a sign.
  struct Case { double value; const char* text; };
  for (auto [value, text] : {Case{3.14, "3.14"}, {2, "2"}, {10, "10"}, {-0.5, "-0.5"}, {100, "100"},
                             {1234.567891, "1234.56789"}, {0.000004, "0"}, {-0.000004, "0"},
                             {0.00001, "0.00001"}, {2.999996, "3"}, {-26.6510768151, "-26.65108"}})
    EXPECT_EQ(FormatFiveDecimals(value), text) << value;
}

// Guards the arithmetic shortcut in RoundFiveDecimals: it has to give the same double as the
// slower route through text.
TEST(ResultsNumbers, RoundingIsTheFiveDecimalTextReadBack) {
  // The reference is the decimal text itself (std::to_chars, exact), read back.
  std::mt19937_64 engine(20261215);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  // Picked for the edges: values at or near a half in the fifth decimal, a subnormal number, and
  // 4e10, whose scaled value of 4e15 is too large for the shortcut.
  std::vector<double> values = {0.000005, -0.000005, 0.000015, 2.675, 1.000005, 123456.789125, -0.5, 1e9 + 0.000005,
                                9.999995, 0.0000049999999, 1e-320, 4e10, -7.25e-6};
  // The exponent runs from -9 to 9, so the magnitudes reach from values that round to zero up to
  // about 1e9.
  for (int i = 0; i < 200000; ++i) values.push_back(unit(engine) * std::pow(10.0, double(i % 19) - 9));
  // A number with five decimals between -100 and 100 plus half a unit of the fifth, which aims at
  // the margin where the text route must decide.
  for (int i = 0; i < 20000; ++i) values.push_back(std::round(unit(engine) * 1e7) / 1e5 + 0.000005);  // near halves
  for (double v : values) {
    const double expected = parseNumber(FormatFiveDecimals(v));
    const double got = RoundFiveDecimals(v);
    // Exact equality on purpose; a tolerance would hide a last-bit difference between the two
    // routes.
    ASSERT_EQ(got, expected) << std::setprecision(17) << v;
    // Negative zero compares equal to zero, so the check above would let it through; its sign has
    // to be tested separately.
    ASSERT_FALSE(std::signbit(got) && got == 0.0) << v;
  }
}

TEST(ResultsNumbers, RolesInTheirOrder) {
  resetPatternSet();
  PatternSet& p = patternSet();
  // The role needs only these four arrays, so they are sized by hand and no model is built.
  p.IsMissingInputs.redim(1, 5), p.IsMissingOutput.redim(1, 5), p.IsExcluded.redim(1, 5), p.IsTest.redim(1, 5);
  // Records 1 to 3 also carry flags that rank lower, so a changed order gives a wrong name; record
  // 5 has no flag and falls through to "Train".
  p.IsMissingInputs(1) = p.IsMissingOutput(1) = p.IsExcluded(1) = vbTrue;
  p.IsMissingOutput(2) = p.IsExcluded(2) = p.IsTest(2) = vbTrue;
  p.IsExcluded(3) = p.IsTest(3) = vbTrue;
  p.IsTest(4) = vbTrue;
  QStringList roles;
  for (int i = 1; i <= 5; ++i) roles << PatternDataType(i);
  EXPECT_EQ(roles, (QStringList{"MissingInputs", "MissingOutput", "Excluded", "Test", "Train"}));
  // The pattern set is global, and these flags without data must not reach a later test.
  resetPatternSet();
}

}  // namespace
