#pragma once
// The scorecard's model data is kept for every record (modelData) and for the training
// records only (trainData), since the logistic fits run on the training records while the
// scores are wanted for all. These keep the two views aligned.
#include "platform/VbArray.h"

#include <cstdint>

// Copies column `column` of modelData, for the records flagged 1 in column 1 of
// subPopFlags, in record order into the same column of trainData. A trainData too short
// shows "error in sub MIVLogData" and the error; the rows copied so far stay.
void MIVLogData(const Array2<int32_t>& subPopFlags, Array2<double>& trainData, const Array2<double>& modelData,
                int32_t column, int32_t recordCount);

// The model's scores as two one-column matrices over all PatternCount records:
// trainScoreColumn the training score of each training record, scoreColumn the score of
// every record in either set, -2 (missing) elsewhere. Throws std::runtime_error, writing
// nothing, when trainScores does not hold exactly one score per training record or an
// array is shorter than the records.
void fillModelScoreColumns(const Array1<double>& trainScores, Array2<double>& trainScoreColumn,
                           const Array1<double>& allScores, Array2<double>& scoreColumn,
                           const Array2<int32_t>& subPopFlags, const Array2<int32_t>& testSubPopFlags);
