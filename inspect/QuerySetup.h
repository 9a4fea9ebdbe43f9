#pragma once
// The what-if query's tables: the results table (one page of patterns with their answers,
// coloured by role) and the query table (one set of input values, their seen ranges, the
// "+"/"-" steps and the answer), the prediction for the query table and the guard against
// values outside what training saw.
#include <QColor>
#include <QString>
#include <cstdint>

class FlexGrid;
class QLabel;
class QWidget;

struct QueryTables {
  FlexGrid* grdData = nullptr;        // results table
  FlexGrid* grdPrediction = nullptr;  // query table
  QLabel* lblAnswer = nullptr;
  QWidget* picTraining = nullptr;
  QWidget* picTesting = nullptr;
  QWidget* PicMissingData = nullptr;
  QWidget* picExcluded = nullptr;
};

struct QuerySetupState {
  int32_t QueryPageSize = 200;
};
QuerySetupState& querySetup();

// Colours of the results table and its key.
namespace QueryColours {
inline const QColor Training{255, 255, 255};
inline const QColor Testing{176, 191, 249};
inline const QColor Excluded{179, 251, 174};
inline const QColor Missing{250, 224, 175};
inline const QColor Correct{227, 237, 103};
inline const QColor Wrong{240, 142, 152};
inline const QColor Emptied{192, 192, 192};
inline const QColor Plus{224, 58, 32};
inline const QColor Minus{75, 199, 220};
inline const QColor Range{224, 224, 224};
}  // namespace QueryColours

// Five decimals with trailing zeros (and then a bare ".") removed: 2.5, 3, 0.
QString FormatQueryValue(double value);
// A value the steps and the guard write: up to 15 significant digits, "." as the point.
QString PlainNumberText(double value);

// Columns of the two tables.
int queryStrengthColumn();  // results table, classifier only
int queryMarkerColumn();    // results table, the last
int queryOutputColumn();    // query table
int queryAnswerStrengthColumn();  // query table, classifier only

void SetUpQueryGrid(QueryTables& t);
// Fills the rows of patterns first..last; last is lowered to PatternCount when above it.
void FillQueryGrid(QueryTables& t, int32_t& first, int32_t& last);
// The results table's current row into the query table, then its answer.
void CalculateQueryPrediction(QueryTables& t);
// The answer for what row 4 of the query table holds.
void PredictQueryInputs(QueryTables& t);

// Clamps (with a message) or warns about a value of input field that lies outside what
// training saw, by the two extrapolation settings; value may become a bound.
void CheckInputRange(QString& value, int field);
