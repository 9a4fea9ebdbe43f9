#pragma once
// The sub-population filter: up to three conditions (field, equality, value) on the loaded
// fields, joined by AND or OR, checked and then evaluated record by record into a flag
// column, with the counts, class shares and lifts the windows show. One engine for the
// classifier workbench, the score monitor and the 3D viewer; each window keeps its own
// conditions and flags and shows what this returns.
//
// Fields are looked up by exact name, inputs first (`InputNames`, data column index + 1),
// then markers (`MarkerNames`). A missing value (the code -2 of an input, an empty text of
// a numbers-only marker) equals only "missing", differs from every value, and meets no
// ordering condition: "<" and "<=" never select it, as pandas and SQL treat a missing value.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

struct SubPopCondition {
  QString field, equality, value;  // value trimmed
};
using SubPopConditions = std::vector<SubPopCondition>;

enum class SubPopJoin { Or, And };

// Which records take part in a count: the workbench and the monitor leave out records whose
// output is missing, the viewer leaves out excluded records.
enum class SubPopConsidered { OutputKnown, NotExcluded };

struct SubPopCounts {
  int32_t count = 0, countTrue = 0, countFalse = 0;
  // Shares of all considered records, in percent: of the sub-population, of the true and of
  // the false class. 100 when no record was considered.
  double percSubPop = 100, percTrue = 100, percFalse = 100;
  int32_t considered = 0;
};

// A condition that cannot be evaluated; what() is the description for the message.
class SubPopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of the 1-based data column lies within its FieldMin..FieldMax (inclusive).
bool isInFieldRange(int16_t field, double value);
// NumericDistinctCount of the first input of that name, else TextDistinctCount of the first
// marker of that name, else 0; -1 means more values than the distinct limit.
int32_t getFieldDistinctCount(const QString& field);

// The value as formatting it "0.00000000" (halves away from zero) and reading it back gives.
double roundTo8Decimals(double value);

// The value text is "missing" in any letter case.
bool isMissingText(const QString& value);

// Checks the rows in order; empty when every row is valid, else the message of the first
// failing rule of the first failing row.
QString checkSubPopConditions(const SubPopConditions& conditions);

// Evaluates the conditions: membership[record - 1] is 1 for a considered record that meets
// the joined conditions, else 0. Throws SubPopError when a condition cannot be evaluated;
// membership is then all 0.
SubPopCounts getSubPopCount(const SubPopConditions& conditions, SubPopJoin join, SubPopConsidered considered,
                            std::vector<uint8_t>& membership);
// Without a filter: 1 for every considered record.
void flagAllRecords(SubPopConsidered considered, std::vector<uint8_t>& membership);

// The membership as column `column` of a flag matrix (1..PatternCount, 1..column at least),
// record index fastest; every other element of the column 0.
void writeFlagColumn(const std::vector<uint8_t>& membership, Array2<int32_t>& flags, int32_t column);

// The workbench's training and validation parts. share: 0..1 of the sub-population drawn at
// random into the validation part while randomShareOn; subPopIsTestSet: the sub-population
// is the validation part and every other record with a known output trains.
struct ValidationSplit {
  bool randomShareOn = false;
  double share = 0;
  bool subPopIsTestSet = false;
};
// Writes column `column` of both matrices from the membership; records with a missing output
// get neither flag. uniform: the next number on [0, 1), drawn once per record that may go
// into the validation part at random.
void splitTrainTest(const std::vector<uint8_t>& membership, const ValidationSplit& split, Array2<int32_t>& train,
                    Array2<int32_t>& test, int32_t column, const std::function<double()>& uniform);

// What the count boxes show after a count. withClasses false (the viewer not colouring by
// class): the class, share and lift boxes read " n/a".
struct SubPopPanelTexts {
  QString count, countTrue, countFalse;
  QString percTot, percTrue, percFalse;
  QString countTruePerc, countFalsePerc;
  QString trueLift, falseLift;
};
SubPopPanelTexts subPopPanelTexts(const SubPopCounts& counts, bool withClasses);

// "##,##0" and "0.00" style numbers in the user's separators.
QString formatWholeGrouped(double value);
QString formatUserFixed(double value, int decimals);
