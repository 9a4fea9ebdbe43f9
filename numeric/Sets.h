#pragma once
// Dividing patterns into groups: stratified training/validation codes, copying each set
// into its own matrix, random halves of a pattern group, and marking every pattern.
// Each routine that draws random numbers first reseeds the library generator from the clock.
#include "numeric/Frame.h"

// status of fAllocateSets
constexpr int32_t kSetsDone = 0;
constexpr int32_t kSetsBadTarget = 1;   // a target is neither class value (or the classes are equal)
constexpr int32_t kSetsNoMemory = 2;    // work storage not available; setCodes untouched

// Gives each of the nA + nB patterns codeA or codeB: exactly nA get codeA, each class
// divided between the sets in the proportion nA : nB (class A's share rounded down).
KORLOG_API void fAllocateSets(const double* targets, int32_t* setCodes, const int32_t* nA, const int32_t* nB,
                              const double* classA, const double* classB, const int32_t* codeA,
                              const int32_t* codeB, int32_t* status);

// Copies the patterns coded codeA, in their order, to patternsA/targetsA (nA rows) and the
// others to patternsB/targetsB (nB rows). Rows beyond nA or nB are not written.
KORLOG_API void fSplitSets(const int32_t* setCodes, const double* patterns, double* patternsA, double* patternsB,
                           const double* targets, double* targetsA, double* targetsB, const int32_t* nA,
                           const int32_t* nB, const int32_t* nVars, const int32_t* codeA, const int32_t* reserved);

// Members of column memberColumn of memberFlags (nPatterns rows, 1-based columns) go at
// random to column halfColumn or halfColumn - 1 (1 there, 0 in the other); non-members get
// 0 in both. halfColumn below 2 or memberColumn below 1 writes nothing. Unless a fixed seed
// is in force, calls on several threads at once (on columns of their own) are safe.
KORLOG_API void fSplitSubPop(const int32_t* memberColumn, const double* targets, int32_t* memberFlags,
                             const int32_t* nPatterns, const int32_t* halfColumn);

KORLOG_API void fSetSubPopFlagAll(int32_t* memberFlags, const int32_t* nPatterns);
