// The record reader takes the columns of a file source a run at a time, on several threads
// for a long table; a load with a marker walks the same records one by one. Both must
// leave the same pattern set: values, flags, missing counts, the stop at the first
// non-numeric cell and its message.
#include "data/DataSelection.h"
#include "data/LoadFixture_test.h"
#include "data/PatternSet.h"
#include "core/ProgramRandom.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Everything a load leaves that the read decides.
struct Loaded {
  bool ok = false;
  QStringList prompts;
  int32_t patterns = 0;
  std::vector<double> inputs, outputs, fieldMin, fieldMax;
  std::vector<int> excluded, missingInputs, missingOutput, missingByInput, nonNumeric, useless;
  int32_t missingInputPats = 0, missingOutputPats = 0, completePats = 0;
};

template <typename T, typename A>
std::vector<decltype(+T())> values(const A& array) {
  return std::vector<decltype(+T())>(array.values().begin(), array.values().end());
}

Loaded taken(bool ok, const QStringList& prompts) {
  const PatternSet& p = patternSet();
  Loaded l;
  l.ok = ok;
  l.prompts = prompts;
  l.patterns = p.PatternCount;
  if (ok) {
    l.inputs = values<double>(p.InputData);
    l.outputs = values<double>(p.OutputData);
  }
  l.fieldMin = values<double>(p.FieldMin);
  l.fieldMax = values<double>(p.FieldMax);
  l.excluded = values<int16_t>(p.IsExcluded);
  l.missingInputs = values<int16_t>(p.IsMissingInputs);
  l.missingOutput = values<int16_t>(p.IsMissingOutput);
  l.missingByInput = values<int32_t>(p.MissingByInput);
  l.nonNumeric = values<int16_t>(p.NonNumericColumnIndex);
  l.useless = values<int16_t>(p.UselessColumnIndex);
  l.missingInputPats = p.NumMissingInputPats;
  l.missingOutputPats = p.NumMissingOutputPats;
  l.completePats = p.NumCompletePats;
  return l;
}

// Same bits, a NaN equal to a NaN.
bool sameNumbers(const std::vector<double>& a, const std::vector<double>& b, size_t* at) {
  if (a.size() != b.size()) return *at = 0, false;
  for (size_t k = 0; k < a.size(); ++k)
    if (!(a[k] == b[k] && std::signbit(a[k]) == std::signbit(b[k])) && !(std::isnan(a[k]) && std::isnan(b[k])))
      return *at = k, false;
  return true;
}

void expectSame(const Loaded& walked, const Loaded& read, const char* what) {
  EXPECT_EQ(read.ok, walked.ok) << what;
  EXPECT_EQ(read.prompts, walked.prompts) << what;
  EXPECT_EQ(read.patterns, walked.patterns) << what;
  size_t at = 0;
  EXPECT_TRUE(sameNumbers(read.inputs, walked.inputs, &at)) << what << ": input cell " << at;
  EXPECT_TRUE(sameNumbers(read.outputs, walked.outputs, &at)) << what << ": output " << at;
  EXPECT_TRUE(sameNumbers(read.fieldMin, walked.fieldMin, &at)) << what << ": minimum " << at;
  EXPECT_TRUE(sameNumbers(read.fieldMax, walked.fieldMax, &at)) << what << ": maximum " << at;
  EXPECT_EQ(read.excluded, walked.excluded) << what;
  EXPECT_EQ(read.missingInputs, walked.missingInputs) << what;
  EXPECT_EQ(read.missingOutput, walked.missingOutput) << what;
  EXPECT_EQ(read.missingByInput, walked.missingByInput) << what;
  EXPECT_EQ(read.nonNumeric, walked.nonNumeric) << what;
  EXPECT_EQ(read.useless, walked.useless) << what;
  EXPECT_EQ(read.missingInputPats, walked.missingInputPats) << what;
  EXPECT_EQ(read.missingOutputPats, walked.missingOutputPats) << what;
  EXPECT_EQ(read.completePats, walked.completePats) << what;
}

// "id,a,b,c,y": a real with an empty cell every 7th record, b numbers and dates held as
// text (Schema.ini), c an integer with an empty cell every 11th, y 0/1 with an empty cell
// every 13th; cell(row, column) may put something else in a cell (nullptr: as made).
QByteArray tableText(int rows, const std::function<const char*(int, int)>& cell) {
  QByteArray text = "id,a,b,c,y\n";
  for (int r = 1; r <= rows; ++r) {
    std::string made[5] = {std::to_string(r), r % 7 == 0 ? "" : std::to_string((r * 37 % 1000) / 8.0 - 40),
                           r % 5 == 0 ? "2021-03-" + std::to_string(10 + r % 9) : std::to_string(r % 23) + ".25",
                           r % 11 == 0 ? "" : std::to_string(r % 17 - 8), r % 13 == 0 ? "" : std::to_string(r % 2)};
    for (int c = 0; c < 5; ++c) {
      const char* other = cell ? cell(r, c) : nullptr;
      text += other ? QByteArray(other) : QByteArray::fromStdString(made[c]);
      text += c == 4 ? "\n" : ",";
    }
  }
  return text;
}

struct ReadCase {
  const char* what;
  int rows;
  std::function<const char*(int, int)> cell;
  int sample = 0;  // records wanted; 0 = all
  bool random = false;
};

class RecordReader : public DataLoadFixture {
 protected:
  Loaded loadOnce(const ReadCase& c, bool walk) {
    SetUp();
    boxes.clear();
    open("r.csv");
    DataSelection& s = dataSelection();
    s.Sampling = c.sample > 0;
    s.RandomSampling = c.random;
    s.SampleSize = c.sample;
    RandomizeSeed(11);
    FieldSelectionLists l = lists("r.csv", {"a", "b", "c"}, "y");
    if (walk) l.markers = {"id"};  // markers are read record by record
    EXPECT_TRUE(commit(l));
    const bool ok = load();
    return taken(ok, boxes.prompts());
  }
  void write(const ReadCase& c) {
    writeFile("Schema.ini", "[r.csv]\nColNameHeader=True\nFormat=CSVDelimited\nCol1=id Integer\nCol2=a Double\n"
                            "Col3=b Text\nCol4=c Integer\nCol5=y Integer\n");
    writeFile("r.csv", tableText(c.rows, c.cell));
  }
  std::pair<Loaded, Loaded> both(const ReadCase& c) {
    write(c);
    Loaded walked = loadOnce(c, true);
    Loaded read = loadOnce(c, false);
    return {walked, read};
  }
  Loaded readAtOnce(const ReadCase& c) {
    write(c);
    return loadOnce(c, false);
  }
};

TEST_F(RecordReader, ColumnsReadAtOnceLoadAsTheRecordWalkDoes) {
  const std::vector<ReadCase> cases = {
      {"a short table", 40, nullptr},
      {"a long table, on threads", 9000, nullptr},
      {"a random sample of a long table", 9000, nullptr, 3000, true},
      {"the first records of a long table", 9000, nullptr, 5000, false},
      {"a text cell that is no number", 9000, [](int r, int c) { return r == 6001 && c == 1 ? "n/a" : nullptr; }},
      {"the earlier record stops first, whatever its field",
       9000, [](int r, int c) { return (r == 8500 && c == 1) || (r == 8400 && c == 4) ? "x" : nullptr; }},
      {"in one record the first field stops",
       9000, [](int r, int c) { return r == 8400 && (c == 4 || c == 2) ? "?" : nullptr; }},
      {"a sample that passes the bad cell over", 9000, [](int r, int c) { return r == 8999 && c == 3 ? "?" : nullptr; },
       5000, false},
  };
  for (const ReadCase& c : cases) {
    const auto [walked, read] = both(c);
    expectSame(walked, read, c.what);
  }
}

// What the two ways share is also what it should be, worked by hand from the table's rule.
TEST_F(RecordReader, ReadOfALongTableGivesItsValuesFlagsAndCounts) {
  const Loaded read = readAtOnce({"whole", 9000, nullptr});
  ASSERT_TRUE(read.ok) << read.prompts.join("|").toStdString();
  const PatternSet& p = patternSet();
  ASSERT_EQ(p.PatternCount, 9000);
  int missingA = 0, missingC = 0, missingY = 0, excluded = 0;
  for (int r = 1; r <= 9000; ++r) {
    missingA += r % 7 == 0;
    missingC += r % 11 == 0;
    missingY += r % 13 == 0;
    excluded += r % 7 == 0 || r % 11 == 0 || r % 13 == 0;
    ASSERT_EQ(p.IsExcluded(r), r % 7 == 0 || r % 11 == 0 || r % 13 == 0 ? vbTrue : vbFalse) << r;
  }
  EXPECT_EQ(p.MissingByInput(1), missingA);
  EXPECT_EQ(p.MissingByInput(2), 0);
  EXPECT_EQ(p.MissingByInput(3), missingC);
  EXPECT_EQ(p.NumMissingOutputPats, missingY);
  // Record 3: a = 111 / 8 - 40, b = "3.25" read from the text, over their ranges.
  EXPECT_DOUBLE_EQ(p.InputData(3, 1), 2 * ((111 / 8.0 - 40) - p.FieldMin(1)) / (p.FieldMax(1) - p.FieldMin(1)) - 1);
  EXPECT_EQ(p.FieldMin(2), 0.25);  // 0.25 when r % 23 == 0
  EXPECT_DOUBLE_EQ(p.InputData(3, 2), 2 * (3.25 - 0.25) / (p.FieldMax(2) - 0.25) - 1);
  EXPECT_EQ(p.InputData(7, 1), kMissingValue);
  EXPECT_EQ(p.OutputData(13), kMissingValue);
  EXPECT_EQ(p.NumCompletePats, 9000 - excluded);
}

TEST_F(RecordReader, TheFirstNonNumericCellInRecordOrderStopsTheRead) {
  const Loaded read = readAtOnce(
      {"two bad cells", 9000, [](int r, int c) { return (r == 8500 && c == 1) || (r == 8400 && c == 4) ? "x" : nullptr; }});
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.prompts, QStringList{"Fatal error, field y row 8400 contains a non-numeric value"});
  const PatternSet& p = patternSet();
  EXPECT_EQ(p.NonNumericColumnIndex(4), -1);  // the output
  EXPECT_EQ(p.NonNumericColumnIndex(1), -99);
  // Empty cells counted up to the stop: record 8400's inputs, not its output.
  int missingA = 0;
  for (int r = 1; r <= 8400; ++r) missingA += r % 7 == 0;
  EXPECT_EQ(p.MissingByInput(1), missingA);
  EXPECT_EQ(p.IsExcluded(8400), vbTrue);   // its a is empty: 8400 = 7 * 1200
  EXPECT_EQ(p.IsExcluded(8407), vbFalse);  // so is 8407's, after the stop
  EXPECT_EQ(p.IsMissingInputs(8407), vbFalse);
}

// R's write.csv marks a missing value NA outside quotes, in text fields as in numbers: such
// a text marker loads as an empty cell does (no value, so the workbench counts it missing
// and offers no "NA" category), while a quoted "NA" is the text.
TEST_F(RecordReader, AnUnquotedNaOfATextFieldLoadsAsMissingAndAQuotedOneAsText) {
  // As R 4.2.2 writes it: write.csv(data.frame(age = c(31, NA, 45, 27, 50, 38),
  //   race = c("white", NA, "black", "NA", "", NA), y = c(1, 0, 1, 0, 1, 0)), row.names = FALSE)
  writeFile("r.csv", "\"age\",\"race\",\"y\"\n31,\"white\",1\nNA,NA,0\n45,\"black\",1\n27,\"NA\",0\n50,\"\",1\n"
                     "38,NA,0\n");
  open("r.csv");
  FieldSelectionLists l = lists("r.csv", {"age"}, "y");
  l.markers = {"race"};
  ASSERT_TRUE(commit(l));
  const bool ok = load();
  ASSERT_TRUE(ok) << boxes.prompts().join("|").toStdString();
  const PatternSet& p = patternSet();
  ASSERT_EQ(p.PatternCount, 6);
  QStringList race;
  for (int n = 1; n <= 6; ++n) race << p.MarkerValues(n, 0);
  EXPECT_EQ(race, QStringList({"white", "", "black", "NA", "", ""}));
  EXPECT_EQ(p.MarkerValuesText(2), "NULL");
  EXPECT_EQ(p.MarkerValuesText(4), "NA");
  EXPECT_EQ(p.MissingByInput(1), 1);
}

// A numeric key loaded as a marker keeps its digits: the shortest text of 100000 is "1e+05",
// by which the record is never found again.
TEST_F(RecordReader, ANumericMarkerKeepsItsDigits) {
  writeFile("k.csv", "id,x,y\n100000,1,0\n200000,2,1\n1234567,3,0\n-40,4,1\n2.5,5,0\n0,6,1\n");
  open("k.csv");
  FieldSelectionLists l = lists("k.csv", {"x"}, "y");
  l.markers = {"id"};
  ASSERT_TRUE(commit(l));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  QStringList ids;
  for (int n = 1; n <= 6; ++n) ids << patternSet().MarkerValues(n, 0);
  EXPECT_EQ(ids, QStringList({"100000", "200000", "1234567", "-40", "2.5", "0"}));
}

}  // namespace
