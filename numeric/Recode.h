#pragma once
// Input recoding: the loaded records of one selection turned into the matrix that the
// workbench's learners train on, one column per recoded variable.
#include "numeric/Frame.h"

// Texts: the two single labels come as their characters and length in bytes (by value).
// Text arrays are arrays of NUL-terminated byte strings (a null entry reads as empty):
//   MarkerValues   nPatterns strings per marker column, column after column (the record
//                  index fastest, as in the numeric matrices): marker column m of record
//                  p at (m - 1) * nPatterns + (p - 1);
//   categoryLabels one string per recoded variable.
// Labels compare with trailing blanks removed; case and leading blanks count.
//
// For each selected record (selection(p, selectColumn) = 1) whose output is present, in
// record order, one row of recodedInputs (outRows rows) and one recodedTargets value:
//   target   rescaled from the selected targets' range to targetLow..targetHigh; when
//            every selected target is equal (or none is present) the range cannot be
//            formed and recodedTargets is left as the caller had it;
//   variable v, from RecodeIndex(1, v) = field f and categoryLabels(v) = L:
//            f < 0           text field: onValue when MarkerValues(RecodeIndex(2, v), p) = L
//            L = wholeField  InputData(p, f), or replacement(f) for a missing value
//            otherwise       onValue when the value in field units matches the category
//                            L spells (missingLabel: the missing code in field units)
//                            to within 1e-8 relative (1e-4 absolute around 0); a label
//                            that is not a number matches nothing.
//   addConstant = 1: 1.0 in column nVars + 1.
// Every 100th record the routine calls progress with the record number; a procedure
// that changes it ends the routine at once, the rows recoded so far kept. Rows beyond
// outRows are never written: the routine ends there.
KORLOG_API void fRecodeData1(const int32_t* selectColumn, const int32_t* reserved2,
                             const int32_t* selection, const int32_t* addConstant,
                             const double* offValue, const double* onValue,
                             const double* targetLow, const double* targetHigh,
                             const double* FieldMax, const double* FieldMin,
                             const int32_t* nPatterns, const int32_t* outRows,
                             const int32_t* reserved13, const int16_t* IsMissingOutput,
                             double* recodedTargets, const double* OutputData,
                             double* recodedInputs, const int32_t* nVars,
                             const int32_t* RecodeIndex, const double* InputData,
                             const double* replacement, const int32_t* missingCode,
                             const char* wholeFieldLabel, int32_t wholeFieldLabelLength,
                             const char* missingLabel, int32_t missingLabelLength,
                             const char* const* MarkerValues, const char* const* categoryLabels,
                             KorProgress progress);
