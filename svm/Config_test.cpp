/*
 * Checks the config readers against small files on disk: which line a key selects, how its text
 * becomes an integer, real, logical or fixed-width string, and what a failed read returns, flags
 * and logs. The fixture gives each test its own directory with one config path and one log path,
 * and deletes it afterwards. Each test writes the text first, then reads and compares.
 */
#include "svm/Config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace korsvm;
namespace fs = std::filesystem;

namespace {
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("svmconfig_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "svm.cfg").string();
    log_ = (dir_ / "svm.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps "\r\n" exactly as given; the temporary stream closes at the end of the
  // statement, so the text is on disk before a reader opens it.
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string log() const {
    std::ifstream in(log_, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  fs::path dir_;
  std::string path_, log_;
};
}  // namespace

TEST_F(ConfigFile, KeyIsMatchedAsSubstringOfTheFirstNonCommentLine) {
  write("# C = 99 is a comment\r\nnCases = 12\r\nC = 5\r\n");
  int32_t flag = 0;
  // "C" stands in "nCases", which comes first.
  EXPECT_EQ(readConfigInteger("C", path_, flag, log_), 12);
  EXPECT_EQ(flag, 0);
  // Without its trailing blanks the key is "C =", which "nCases = 12" does not contain, so the
  // third line is the first match.
  EXPECT_EQ(readConfigInteger("C =   ", path_ + "  ", flag, log_), 5);  // trailing blanks do not count
  EXPECT_EQ(flag, 0);
}

TEST_F(ConfigFile, FirstOfTwoLinesWinsAndValueIsAfterTheFirstEquals) {
  write("gamma = 0.25 = 7\ngamma = 3\n");
  int32_t flag = 0;
  EXPECT_DOUBLE_EQ(readConfigReal("gamma", path_, flag, log_), 0.25);
  EXPECT_EQ(flag, 0);
}

TEST_F(ConfigFile, ValueConversionsByType) {
  // The real values cover an exponent written with d, one with E and a plain whole number; i1 and
  // i2 have text after the number that must be ignored.
  write("i1 = -42 rest\ni2=+7,8\nr1 = 1.5d-3\nr2 = 2E4\nr3 = 5\nl1 = .TRUE.\nl2 = f\nl3 = T\n"
        "s1 =    some text  here\n");
  int32_t flag = 0;
  EXPECT_EQ(readConfigInteger("i1", path_, flag), -42);
  EXPECT_EQ(readConfigInteger("i2", path_, flag), 7);
  EXPECT_DOUBLE_EQ(readConfigReal("r1", path_, flag), 1.5e-3);
  EXPECT_DOUBLE_EQ(readConfigReal("r2", path_, flag), 2e4);
  EXPECT_DOUBLE_EQ(readConfigReal("r3", path_, flag), 5.0);
  EXPECT_TRUE(readConfigLogical("l1", path_, flag));
  EXPECT_FALSE(readConfigLogical("l2", path_, flag));
  EXPECT_TRUE(readConfigLogical("l3", path_, flag));
  const std::string text = readConfigString("s1", path_, flag);
  EXPECT_EQ(text.size(), 80u);
  EXPECT_EQ(text, "some text  here" + std::string(65, ' '));
  EXPECT_EQ(flag, 0);
}

TEST_F(ConfigFile, OnlyTheFirstEightyCharactersOfALineCount) {
  // "far" starts at character 81 and is therefore not found. The second line is cut to 80
  // characters: "s = " takes 4, leaving 76 of the 90 x.
  write(std::string(80, ' ') + "far = 3\n" + "s = " + std::string(90, 'x') + "\n");
  int32_t flag = 0;
  EXPECT_EQ(readConfigInteger("far", path_, flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(readConfigString("s", path_, flag), std::string(76, 'x') + "    ");
}

TEST_F(ConfigFile, MissingKeySetsTheFlagAndWritesTheFatalBlock) {
  write("");
  int32_t flag = 0;
  EXPECT_EQ(readConfigInteger("kfTYPE", path_, flag, log_), 0);
  EXPECT_EQ(flag, 1);
  const std::string rule = std::string(" ").append(56, '-');
  EXPECT_EQ(log(), "\r\n" + rule + "\r\n Process terminated because of fatal error...\r\n  Key kfTYPE not found !!\r\n" +
                       rule + "\r\n");
  // A fresh flag is needed, since the first one is already 1 and would hide a reader that does not
  // set it.
  int32_t other = 0;
  EXPECT_EQ(readConfigString("name", path_, other), std::string(80, ' '));
  EXPECT_EQ(other, 1);
}

TEST_F(ConfigFile, UnreadableValuesAndMissingFilesAreReported) {
  write("n = 12abc\nnoequals 5\nflag = maybe\n");
  for (const char* key : {"n", "noequals", "flag"}) {
    // Reset for each key, so that one failure cannot stand in for the next.
    int32_t flag = 0;
    if (std::string(key) == "flag") EXPECT_FALSE(readConfigLogical(key, path_, flag, log_));
    else EXPECT_EQ(readConfigInteger(key, path_, flag, log_), 0);
    EXPECT_EQ(flag, 1) << key;
  }
  EXPECT_NE(log().find("  Key n has no readable value !!"), std::string::npos);
  int32_t flag = 0;
  EXPECT_DOUBLE_EQ(readConfigReal("x", (dir_ / "missing.cfg").string(), flag, log_), 0.0);
  EXPECT_EQ(flag, 1);
  EXPECT_NE(log().find("cannot be opened - key x not found !!"), std::string::npos);
}
