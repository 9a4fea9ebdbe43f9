#pragma once
// Input recoding through libkorLog.so, bound by name on first use (throws
// MissingRoutine). Arrays shorter than their stated sizes throw std::invalid_argument
// before any call.
#include "numeric/Frame.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korlog_facade {

struct RecodeRequest {
  int32_t selectColumn = 1;
  std::span<const int32_t> selection;        // nPatterns x at least selectColumn
  bool addConstant = false;                  // 1.0 in column nVars + 1
  double offValue = 0.0, onValue = 1.0;
  double targetLow = 0.0, targetHigh = 1.0;
  std::span<const double> fieldMax, fieldMin, replacement;  // one per field
  std::span<const int16_t> isMissingOutput;  // one per pattern
  std::span<const double> outputData;        // one per pattern: defines nPatterns
  std::span<const double> inputData;         // nPatterns x fields, scaled to [-1, 1]
  std::span<const int32_t> recodeIndex;      // (field, marker column) per variable
  std::vector<std::string> categoryLabels;   // one per variable: defines nVars
  std::vector<std::vector<std::string>> markerValues;  // [marker column][pattern]
  int32_t missingCode = -2;
  std::string wholeFieldLabel = "AllRarorOze";
  std::string missingLabel = ".";
};

// recodedInputs: outRows x (nVars, plus 1 with addConstant); recodedTargets: outRows.
// progress gets the record number every 100 records; changing it stops the recoding.
void fRecodeData1(const RecodeRequest& request, std::span<double> recodedInputs, std::span<double> recodedTargets,
                  int32_t outRows, KorProgress progress);

}  // namespace korlog_facade
