/*
 * Checks the number layouts and line texts by direct calls, and the writers by reading back real
 * files. The texts are compared without the leading blank, while the file tests expect it, because
 * it is added only on the way to the file. File contents are mostly compared as a whole, so line
 * ends, blank lines and order count too. Where a time is printed, the tests pass a fixed one and
 * so do not depend on the clock.
 */
#include "svm/SvmLog.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace korsvm;
namespace fs = std::filesystem;

namespace {
// Gives each test a fresh directory and a log path in it. The file itself is not created, so a
// test starts with no log unless it writes one.
class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs and tests that happen at the same time out of
    // each other's files.
    dir_ = fs::temp_directory_path() / ("svmlog_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that ended early may have left a directory of the same
    // name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "korvalen_svm.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string contents() const {
    // Binary mode keeps CR LF visible to the comparison. A file that does not exist reads as an
    // empty string.
    std::ifstream in(path_, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  fs::path dir_;
  std::string path_;
};

// The single-digit month, day, hour, minute and second show the padding with zeros, and .25 is
// exact in binary, so no rounding comes into play.
const LogTime kTime{2026, 3, 7, 9, 5, 4.25};
const std::string kStars(79, '*');
}  // namespace

// Covers both sides of each limit: 9.99e98 is shown but 1e99 is not, and -12.5 fits nine
// characters but not eight. For 1e-101 the shifted exponent is -100, one past the range.
TEST(LogNumbers, FieldLayouts) {
  struct Case { std::string actual, expected; };
  const Case cases[] = {
      {fmtE10(12.5), " 0.125E+02"},      {fmtE10(-0.000123456), "-0.123E-03"},
      {fmtE10(0.0), " 0.000E+00"},       {fmtE10(0.99951), " 0.100E+01"},
      {fmtE10(1.0), " 0.100E+01"},       {fmtE10(9.99e98), " 0.999E+99"},
      {fmtE10(1e99), "**********"},      {fmtE10(DBL_MAX), "**********"},
      {fmtE10(1e-101), "**********"},    {fmtE10(1000.0), " 0.100E+04"},
      {fmtX(12.5, 9), " 1.25E+01"},      {fmtX(-12.5, 9), "-1.25E+01"},
      {fmtX(-12.5, 8), "********"},      {fmtX(1e-10, 9), " 1.00E-10"},
      {fmtX(1e12, 9), " 1.00E+12"},      {fmtX(1e100, 9), "*********"},
      {fmtX(1.0, 8), "1.00E+00"},        {fmtI(12, 5), "   12"},
      {fmtI(99999, 5), "99999"},         {fmtI(100000, 5), "*****"},
      {fmtI(-5, 2), "-5"},               {fmtI(-10, 2), "**"},
      {fmtI0(1234567), "1234567"},       {fmtF(12.0, 7, 3), " 12.000"},
      {fmtF(100.0, 7, 3), "100.000"},    {fmtF(1000.0, 7, 3), "*******"},
      {fmtF(3.14159, 12, 3), "       3.142"},
  };
  // EXPECT rather than ASSERT, so one wrong layout does not hide the others.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(LogLines, SettingsBlockTexts) {
  using namespace logline;
  struct Case { std::string actual, expected; };
  // Arguments that a line does not use are mostly zero. The doubled blanks, as in "gamma =
  // 5.00E-01", belong to the expected text: they are the padding of the fixed field.
  const Case cases[] = {
      {patterns(150), "* N. of patterns....... 150"},
      {features(4), "* N. of features....... 4"},
      {validation(30), "* N. validation pats  . 30"},
      {normalisation(1, 1, 2), "* Normalization........ [Min,Max] -> [-1,+1]"},
      {normalisation(2, 2, 2), "* Normalization........ [Mean-2*stddev, Mean+2*stddev] -> [-1,+1]"},
      {normalisation(3, 3, 2),
       "* Normalization........ [Mean-3*stddev, Mean+3*stddev] -> [-1,+1] + saturation"},
      {normalisation(4, 1, 8), "* Normalization........ [Min,Max] -> [0,((2^  8)-1)/2^  8]"},
      {kernel(0, 0, 0, false), "* Kernel............... LINEAR"},
      {kernel(1, 0.5, 0, false), "* Kernel............... GAUSSIAN (gamma =  5.00E-01)"},
      {kernel(1, 0.5, 0, true), "* Kernel............... GAUSSIAN"},
      {kernel(2, 0, 3, false), "* Kernel............... POLYNOMIAL (p =  3)"},
      {kernel(2, 0, 3, true), "* Kernel............... POLYNOMIAL"},
      {cValue(5), "* C ................... 5.00E+00"},
      {bound(1), "* Alpha Upper Bound(C). Not normalized"},
      {bound(0), "* Alpha Upper Bound(C). Normalized (C=C/l)"},
      {ratio(4), "* C^+ C^- ratio ....... 4.00E+00"},
      {algorithm(0), "* Algorithm............ Projected Conjugate Gradient"},
      {algorithm(1), "* Algorithm............ Sequential Minimal Optimization"},
      {cache(40), "* Cache size........... 40 MBs"},
      {estimate(0, 0, 0, 0, 0, 0), "* Error estimate....... None (Training set)"},
      {estimate(1, 30, 0, 0, 0, 0), "* Error estimate....... Test Set (30 test patterns)"},
      {estimate(2, 0, 0, 0, 0, 0), "* Error estimate....... Leave One Out"},
      {estimate(3, 0, 100, 0, 0, 0), "* Error estimate....... Bootstrap (100 replicates)"},
      {estimate(4, 0, 0, 5, 0, 0), "* Error estimate....... K-Fold Cross Validation (k =  5, Average)"},
      {estimate(4, 0, 0, 10, 1, 0), "* Error estimate....... K-Fold Cross Validation (k = 10, Random)"},
      {estimate(4, 0, 0, 3, 2, 0), "* Error estimate....... K-Fold Cross Validation (k =  3, Voting)"},
      {estimate(5, 0, 0, 0, 0, 0), "* Error estimate....... Vapnik's Bound"},
      {estimate(6, 0, 0, 0, 0, 0), "* Error estimate....... Margin Bound"},
      {estimate(7, 0, 0, 0, 0, 0), "* Error estimate....... Compression Bound"},
      {estimate(8, 0, 0, 0, 0, 0), "* Error estimate....... Maximal Discrepancy."},
      {estimate(9, 0, 0, 0, 0, 20),
       "* Error estimate....... Rademacher Maximal Discrepancy (20 random sets)"},
      {stratified(), "* Stratified Cross Validation"},
      {shuffle(), "* Randomizing training set"},
      {selection(), "* Model selection"},
      {rangeC(10, 1e5, 5), "*  C in     [ 1.00E+01, 1.00E+05] (5 steps)"},
      {rangeGamma(0.01, 100, 3), "*  gamma in [ 1.00E-02, 1.00E+02] (3 steps)"},
      {rangeDegree(2, 10, 4), "*  P in     [        2,       10] (4 steps)"},
      {warningPatterns(100), "* WARNING.............. pattern number decreased to      100 to fit K-Fold"},
      {warningLowC(), "* WARNING.............. low C value"},
      {tableHeader(false, false, false), "*       TRAIN      CORR       CONF         PI"},
      {tableHeader(false, false, true), "*   P      TRAIN      CORR       CONF         PI"},
      {tableHeader(false, true, false), "*     gamma       TRAIN      CORR       CONF         PI"},
      {tableHeader(true, false, false), "*       C         TRAIN      CORR       CONF         PI"},
      {tableHeader(true, false, true), "*       C     P      TRAIN      CORR       CONF         PI"},
      {tableHeader(true, true, false), "*       C       gamma       TRAIN      CORR       CONF         PI"},
      {dashLine(), "* " + std::string(77, '-')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected);
    // The longest line here is the dash line with 79 characters, which reaches exactly 80 with the
    // blank.
    EXPECT_LE(c.actual.size() + 1, 80u) << c.actual;  // with the leading blank
  }
}

TEST(LogLines, TableRowsAndSolverLines) {
  using namespace logline;
  // With no flag set, only the four results appear; the C, gamma and degree passed in are ignored.
  EXPECT_EQ(tableRow(false, false, false, 0, 0, 0, 0.1, 0.2, 0.05, 0.25),
            "**  0.100E+00  0.200E+00  0.500E-01  0.250E+00");
  // The degree takes three characters after the separating blank, so 7 stands three blanks after
  // the asterisks and 10, further below, two.
  EXPECT_EQ(tableRow(false, false, true, 0, 0, 7, 0.1, 0.2, 0.05, 0.25),
            "**   7  0.100E+00  0.200E+00  0.500E-01  0.250E+00");
  EXPECT_EQ(tableRow(true, true, false, 1000, 0.01, 0, 0, 0, 0, 1),
            "**  0.100E+04  0.100E-01  0.000E+00  0.000E+00  0.000E+00  0.100E+01");
  EXPECT_EQ(tableRow(true, false, true, 10, 0, 10, 0, 0, 0, 1),
            "**  0.100E+02  10  0.000E+00  0.000E+00  0.000E+00  0.100E+01");
  // One blank stands between 0.000E+00 and 0.250E+01 where other numbers have two, because these
  // two fields are joined without a separator.
  EXPECT_EQ(iteration(12, 3, 0.0, 2.5, 4, 17, 0.125),
            "#        12     3  0.000E+00 0.250E+01      4    17  0.125E+00");
}

TEST_F(LogFile, JobStartCreatesTheFileWithItsLines) {
  // Makes sure that the file found later was created by the call under test.
  ASSERT_FALSE(fs::exists(path_));
  logJobStart(path_, kTime);
  const std::string banner = logline::banner();
  EXPECT_EQ(banner.size(), 79u);
  // The bare CR LF pairs are the spacer lines: they must come out without the leading blank that
  // the text lines get.
  EXPECT_EQ(contents(), " " + kStars + "\r\n " + banner + "\r\n " + kStars + "\r\n\r\n\r\n " + kStars +
                            "\r\n * JOB START: 2026 03 07 at 09:05:04.250\r\n " + kStars + "\r\n\r\n\r\n");
}

TEST_F(LogFile, AppendsKeepEarlierContentAndDropTrailingBlanks) {
  { std::ofstream(path_, std::ios::binary) << "earlier job\r\n"; }
  // Blanks are added to both the text and the path. If those of the path were kept, the line would
  // go to a file of another name and be missing below.
  logAppendLine("* Stratified Cross Validation     ", path_ + "   ");
  // Of the 300 characters 255 remain, and the leading blank comes on top of them.
  logAppendLine(std::string(300, 'x'), path_);
  EXPECT_EQ(contents(), "earlier job\r\n * Stratified Cross Validation\r\n " + std::string(255, 'x') + "\r\n");
}

TEST_F(LogFile, BestRowComesAfterItsHead) {
  // Row 1 of 1 gets no head, and the C of 10 does not show because its flag is off.
  logTableRow(path_, 1, 1, false, false, false, 10, 0, 0, 0.1, 0, 0, 0.1);  // a one-row grid
  // Row 6 of 5 is the best row, so the star lines, the column head and "* BEST:" must come before
  // it.
  logTableRow(path_, 6, 5, true, false, false, 100, 0, 0, 0.1, 0.2, 0.05, 0.25);
  EXPECT_EQ(contents(), " **  0.100E+00  0.000E+00  0.000E+00  0.100E+00\r\n " + kStars +
                            "\r\n *       C         TRAIN      CORR       CONF         PI\r\n " + kStars +
                            "\r\n * BEST:\r\n **  0.100E+03  0.100E+00  0.200E+00  0.500E-01  0.250E+00\r\n");
}

TEST_F(LogFile, ConfusionBlockCountsBySign) {
  // 100 patterns, 12 wrong: 40 TP, 5 FN, 7 FP, 48 TN. A zero output counts as negative.
  std::vector<double> outputs, targets;
  // Appends to both vectors together, so target and output stay paired by index.
  auto add = [&](int count, double target, double output) {
    for (int i = 0; i < count; ++i) {
      targets.push_back(target);
      outputs.push_back(output);
    }
  };
  add(40, 1, 0.5);
  // The zero outputs against positive targets must land in the false negatives; counted as
  // positive they would make 45 true positives.
  add(5, 1, 0.0);
  add(7, -1, 2.0);
  add(48, -1, -0.1);
  // The blanks after the title must not reach the file. The 5 false negatives and 7 false
  // positives give 12 errors, or 12.000 percent.
  logConfusionMatrix(path_, 100, outputs.data(), targets.data(), "Train Set  ");
  EXPECT_EQ(contents(), "\r\n " + kStars + "\r\n *         Confusion Matrix - Train Set\r\n"
                        " *         Patterns =   100\r\n " + kStars + "\r\n"
                        "   True Positives  =   40 False Positives =    7\r\n"
                        "   False Negatives =    5 True Negatives  =   48\r\n\r\n"
                        "   Error =   12 /   100 ( 12.000% )\r\n\r\n");
}

TEST_F(LogFile, ConfusionCountsOfSixDigitsShowAsStars) {
  // All pairs agree, so the true positives reach 100000, one digit more than the field of five can
  // show.
  std::vector<double> outputs(100000, 1.0), targets(100000, 1.0);
  logConfusionMatrix(path_, 100000, outputs.data(), targets.data(), "Validation Set");
  const std::string text = contents();
  EXPECT_NE(text.find(" *         Patterns = *****\r\n"), std::string::npos);
  EXPECT_NE(text.find("   True Positives  =***** False Positives =    0\r\n"), std::string::npos);
  // The percentage comes from the counts and not from their printed fields, so it stays readable
  // next to the asterisks.
  EXPECT_NE(text.find("   Error =    0 / ***** (  0.000% )\r\n"), std::string::npos);
}

// Writes two blocks in a row to show that the second follows the first with nothing in between.
// The time of 12.3456 is rounded to 12.346 and padded to twelve characters.
TEST_F(LogFile, FatalBlockAndJobEnd) {
  logFatal("*** BUILD TERMINATED BY USER ***   ", path_);
  logJobEnd(path_, 12.3456, kTime);
  const std::string rule = std::string(" ").append(56, '-');
  EXPECT_EQ(contents(), "\r\n" + rule + "\r\n Process terminated because of fatal error...\r\n"
                        " *** BUILD TERMINATED BY USER ***\r\n" + rule + "\r\n " + kStars +
                        "\r\n * JOB END: 2026 03 07 at 09:05:04.250       TIME =       12.346 (s)\r\n " +
                        kStars + "\r\n");
}

TEST_F(LogFile, UnwritablePathIsSkipped) {
  // The parent folders do not exist, and opening a file for append does not create folders, so the
  // open fails.
  const std::string missing = (dir_ / "no" / "such" / "folder.txt").string();
  logAppendLine("text", missing);
  logFatal("message", missing);
  // The writers return nothing, so the test can only see that the calls come back and that no file
  // appears.
  EXPECT_FALSE(fs::exists(missing));
}
