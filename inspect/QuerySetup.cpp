/*
 * Lays out and fills two tables, one listing a page of patterns with their results and one in
 * which a set of input values is put to the network. SetUpQueryGrid fixes the sizes, headings and
 * colours, and FillQueryGrid then writes patterns into the rows it made. CalculateQueryPrediction
 * copies the data table's current row into the query table and hands over to PredictQueryInputs,
 * which reads the values back from the cells. Column positions follow from the number of inputs
 * and from whether the model is a classifier, so a change in either calls for a new layout before
 * the next fill. The page size in the shared state ties the layout to the row arithmetic.
 */
#include "inspect/QuerySetup.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/ResultsFile.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "core/ProgramSettings.h"
#include "platform/modLocale.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingRanges.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace {

// The single instance behind querySetup(), which hands out a reference; a page size changed
// through it takes effect in rowOf at once, but in the table's row count only at the next
// SetUpQueryGrid.
QuerySetupState state;

int inputs() { return patternSet().NumInputs; }
bool isClassifier() { return classifierSettings().Classifier; }

QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

double toField(double v, int field) {
  const PatternSet& p = patternSet();
  return p.FieldMin(field) + (v + 1.0) / 2.0 * (p.FieldMax(field) - p.FieldMin(field));
}

// Excluded is tested first, so a pattern flagged both excluded and test gets the excluded colour.
QColor roleColour(int32_t pattern) {
  const PatternSet& p = patternSet();
  if (p.IsExcluded(pattern) != vbFalse) return QueryColours::Excluded;
  if (p.IsTest(pattern) != vbFalse) return QueryColours::Testing;
  return QueryColours::Training;
}

// A picture that is not there is skipped. Without the auto-fill flag a plain child widget would
// not paint the Window colour given to it.
void paintKey(QWidget* picture, const QColor& colour) {
  if (!picture) return;
  QPalette palette = picture->palette();
  palette.setColor(QPalette::Window, colour);
  picture->setPalette(palette);
  picture->setAutoFillBackground(true);
  picture->update();
}

// Does nothing without a label. WindowText is the palette role that a QLabel draws its text with.
void setAnswerLabel(QLabel* label, const QString& text, const QColor& colour) {
  if (!label) return;
  label->setText(text);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

// A bound of a field, 0 where the arrays do not reach (nothing loaded yet).
double boundOf(const Array1<double>& bounds, int field) {
  return field >= bounds.lbound() && field <= bounds.ubound() ? bounds(field) : 0.0;
}

// Rows 0 and 1 are headings, so a page starts at row 2. With a page size of 20, pattern 20 lands
// on row 21 and pattern 21 is back on row 2; a span of patterns longer than a page would therefore
// overwrite its own rows. The max keeps a page size of 0 from dividing by zero.
int rowOf(int32_t pattern) { return 2 + static_cast<int>((pattern - 1) % std::max(1, state.QueryPageSize)); }

}  // namespace

QuerySetupState& querySetup() { return state; }

QString FormatQueryValue(double value) { return FormatFiveDecimals(value); }

QString PlainNumberText(double value) {
  // Negative zero compares equal to 0.0, so this swaps it for plain zero and no minus sign reaches
  // the formatting.
  if (value == 0.0) value = 0.0;
  QString text = formatGeneral(value, 15);
  text.replace(QLatin1Char('e'), QLatin1Char('E'));
  return text;
}

// Meaningful for a classifier only: in a regression table the same index is the marker column.
// With 2 inputs, column 6 holds the strength for a classifier, with the marker in 7, but the
// marker itself for a regression.
int queryStrengthColumn() { return inputs() + 4; }
int queryMarkerColumn() { return inputs() + (isClassifier() ? 5 : 4); }
// This index serves the query table; in the data table the same position holds the actual value,
// and the model's value is one further right.
int queryOutputColumn() { return inputs() + 1; }
// The query table has this column only for a classifier, so check the model type before writing to
// it.
int queryAnswerStrengthColumn() { return inputs() + 2; }

// Clears both tables, so FillQueryGrid has to follow for patterns to show. The seen ranges must be
// current beforehand, since their bounds are copied into the query table as text. That table's
// rows are fixed: 0 names, 1 maximum, 2 minimum, 3 plus, 4 current value, 5 minus. The prediction
// code relies on row 4.
void SetUpQueryGrid(QueryTables& t) {
  const PatternSet& p = patternSet();
  const DataSelection& s = dataSelection();
  const int n = inputs();
  const bool classifier = isClassifier();
  FlexGrid& data = *t.grdData;
  FlexGrid& query = *t.grdPrediction;

  data.clearCells();
  // The two extra rows are the headings that rowOf skips.
  data.setRows(state.QueryPageSize + 2);
  data.setCols(n + (classifier ? 6 : 5));
  data.setFixedRows(std::min(2, data.rows()));
  data.setFixedCols(1);
  for (int c = 0; c < data.cols(); ++c) data.setColAlignment(c, FlexGrid::AlignLeftCenter);
  data.setTextMatrix(1, 0, QStringLiteral("Pattern No."));
  for (int i = 1; i <= n; ++i) {
    data.setTextMatrix(0, i, QStringLiteral("Input %1").arg(i));
    data.setTextMatrix(1, i, s.InputNames.value(i - 1));
  }
  data.setTextMatrix(0, n + 1, QStringLiteral("Actual"));
  data.setTextMatrix(1, n + 1, s.OutputName);
  data.setTextMatrix(0, n + 2, QStringLiteral("Model"));
  data.setTextMatrix(1, n + 2, s.OutputName);
  data.setTextMatrix(0, n + 3, classifier ? QStringLiteral("Result") : QStringLiteral("Error"));
  if (classifier) data.setTextMatrix(0, queryStrengthColumn(), QStringLiteral("Strength"));
  data.setTextMatrix(0, queryMarkerColumn(), QStringLiteral("Marker"));
  data.setColWidth(queryMarkerColumn(), 10000);

  const int out = queryOutputColumn();
  query.clearCells();
  query.setRows(6);
  // Label column, inputs and answer, plus a strength column for a classifier.
  query.setCols(n + (classifier ? 3 : 2));
  query.setFixedRows(1);
  query.setFixedCols(1);
  for (int r = 0; r < 6; ++r) query.setRowHeight(r, 300);
  for (int c = 0; c < query.cols(); ++c) query.setColAlignment(c, FlexGrid::AlignLeftCenter);
  for (int i = 1; i <= n; ++i) {
    // The texts are rounded to five decimals for display; CheckInputRange compares with the stored
    // bounds, not with these cells.
    query.setTextMatrix(1, i, FormatQueryValue(boundOf(p.PredictMax, i)));
    query.setTextMatrix(2, i, FormatQueryValue(boundOf(p.PredictMin, i)));
    query.setTextMatrix(0, i, s.InputNames.value(i - 1));
    const struct { int row; const char* text; QColor back; } steps[] = {{3, "+", QueryColours::Plus},
                                                                        {5, "-", QueryColours::Minus}};
    for (const auto& step : steps) {
      query.setTextMatrix(step.row, i, QString::fromLatin1(step.text));
      query.setCellBackColour(step.row, i, step.back);
      query.setCellForeColour(step.row, i, QColor(255, 255, 255));
      query.setCellFontSize(step.row, i, 20);
      query.setCellFontBold(step.row, i, true);
      query.setCellAlignment(step.row, i, FlexGrid::AlignCenterCenter);
    }
    query.setCellFontSize(4, i, 8);
    query.setCellFontBold(4, i, true);
  }
  query.setTextMatrix(0, out, s.OutputName);
  // A classifier's seen output range is in network scale and not in field units, so its two range
  // cells stay empty.
  if (!classifier) {
    query.setTextMatrix(1, out, FormatQueryValue(boundOf(p.PredictMax, p.NumColumns)));
    query.setTextMatrix(2, out, FormatQueryValue(boundOf(p.PredictMin, p.NumColumns)));
  } else {
    query.setTextMatrix(0, queryAnswerStrengthColumn(), QStringLiteral("Strength"));
  }
  query.setTextMatrix(1, 0, QStringLiteral("max val"));
  query.setTextMatrix(2, 0, QStringLiteral("min val"));
  query.setTextMatrix(4, 0, QStringLiteral("current val"));
  for (int c = 1; c < query.cols(); ++c) {
    query.setCellBackColour(1, c, QueryColours::Range);
    query.setCellBackColour(2, c, QueryColours::Range);
  }
  // The answer cannot be stepped, so its cells in the plus and minus rows take the plain button
  // colour.
  query.setCellBackColour(3, out, buttonFace());
  query.setCellBackColour(5, out, buttonFace());
  // Has to come after the loop that colours rows 1 and 2 across the table, because it takes that
  // colour back from the answer and strength cells, which have no range for a classifier.
  if (classifier)
    for (int c : {out, queryAnswerStrengthColumn()})
      for (int r : {1, 2, 3, 5}) query.setCellBackColour(r, c, buttonFace());
  query.setCellBackColour(4, out, QColor(255, 255, 255));
  query.setCellForeColour(4, out, QColor(255, 0, 0));
  query.setCellFontBold(4, out, true);
  if (classifier) query.setCellBackColour(4, queryAnswerStrengthColumn(), QColor(255, 255, 0));
  // CORRECT, a field name, a long number are never cut.
  query.widenColumnsToText();
}

// Writes patterns first..last, which should belong to one page. The caller's last is lowered to
// the pattern count when it lies beyond it, so read it again after the call.
void FillQueryGrid(QueryTables& t, int32_t& first, int32_t& last) {
  const PatternSet& p = patternSet();
  const Evaluation& e = evaluation();
  const int n = inputs();
  const bool classifier = isClassifier();
  FlexGrid& data = *t.grdData;
  paintKey(t.picTesting, QueryColours::Testing);
  paintKey(t.picTraining, QueryColours::Training);
  paintKey(t.PicMissingData, QueryColours::Missing);
  paintKey(t.picExcluded, QueryColours::Excluded);

  // Remembers that the page is only partly filled, so that the rows below can be emptied later.
  // With 45 patterns and a page size of 20, a request for 41..60 ends at 45 on row 6, and rows 7
  // to 21 are emptied.
  const bool lowered = last > p.PatternCount;
  if (lowered) last = p.PatternCount;
  const int marker = queryMarkerColumn();
  // The labels are read only when the array covers 1 to the pattern count; otherwise the marker
  // cells are left blank.
  const bool hasMarkers = p.MarkerLabelText.ubound() >= p.PatternCount && p.MarkerLabelText.lbound() <= 1;
  for (int32_t pat = first; pat <= last; ++pat) {
    const int r = rowOf(pat);
    const QColor role = roleColour(pat);
    const bool missingInputs = p.IsMissingInputs(pat) != vbFalse;
    data.setTextMatrix(r, 0, QString::number(pat));
    for (int i = 1; i <= n; ++i) {
      const double v = p.InputData(pat, i);
      const bool missing = v == kMissingValue;
      data.setTextMatrix(r, i, missing ? QStringLiteral("missing") : FormatQueryValue(toField(v, i)));
      data.setCellBackColour(r, i, missing ? QueryColours::Missing : role);
    }
    const double target = p.OutputData(pat);
    const bool targetMissing = target == kMissingValue;
    QString actual;
    // The missing code is tested before the sign and the scaling, as either would treat it as a
    // real target.
    if (targetMissing) actual = QStringLiteral("missing");
    else if (classifier) actual = target > 0 ? QStringLiteral("true") : QStringLiteral("false");
    else actual = FormatQueryValue(toField(target, p.NumColumns));
    data.setTextMatrix(r, n + 1, actual);
    data.setCellBackColour(r, n + 1, targetMissing ? QueryColours::Missing : role);

    // A regression output is printed just as ModelOutputs holds it, whereas the target above goes
    // through toField first.
    const double model = e.ModelOutputs(pat);
    QString modelText;
    if (missingInputs) modelText = QStringLiteral("n/a");
    else if (classifier) modelText = model > 0 ? QStringLiteral("true") : QStringLiteral("false");
    else modelText = formatFixed(model, 4);
    data.setTextMatrix(r, n + 2, modelText);
    data.setCellBackColour(r, n + 2, missingInputs ? QueryColours::Missing : role);

    const int result = n + 3;
    // Missing inputs outrank a missing target: without a model answer the result is n/a whatever
    // the target, while a model answer without a target gives "--".
    if (missingInputs) {
      data.setTextMatrix(r, result, QStringLiteral("n/a"));
      data.setCellBackColour(r, result, QueryColours::Missing);
    } else if (targetMissing) {
      data.setTextMatrix(r, result, QStringLiteral("--"));
      if (!classifier) data.setCellBackColour(r, result, role);
    } else if (classifier) {
      // Right only when output and target have the same sign, as the training counts it.
      const bool right = model * target > 0;
      // An output of exactly 0 has no sign, so it counts as WRONG against either class.
      data.setTextMatrix(r, result, right ? QStringLiteral("CORRECT") : QStringLiteral("WRONG"));
      data.setCellBackColour(r, result, right ? QueryColours::Correct : QueryColours::Wrong);
    } else {
      data.setTextMatrix(r, result, formatFixed(e.PatternErrors(pat), 4));
      data.setCellBackColour(r, result, role);
    }
    data.setColWidth(marker, 10000);
    data.setTextMatrix(r, marker, hasMarkers ? p.MarkerLabelText(pat) : QString());
    data.setCellBackColour(r, marker, role);
  }
  if (lowered) {
    for (int r = rowOf(last) + 1; r < data.rows(); ++r)
      for (int c = 0; c <= marker; ++c) {
        // Wipes what an earlier page left in the row; column 0 is the fixed label column and keeps
        // its colour.
        data.setTextMatrix(r, c, QString());
        if (c > 0) data.setCellBackColour(r, c, QueryColours::Emptied);
      }
  }
  if (classifier) {
    KeepOutputMagnitudes();
    const int strength = queryStrengthColumn();
    for (int32_t pat = first; pat <= last; ++pat) {
      const int r = rowOf(pat);
      const bool missingInputs = p.IsMissingInputs(pat) != vbFalse;
      // Adding 0.0 turns a negative zero into plain zero before it is formatted.
      data.setTextMatrix(r, strength, missingInputs ? QStringLiteral("n/a")
                                                    : formatFixed(ScaleOutputValue(e.ModelOutputs(pat)).toDouble() + 0.0, 3));
      data.setCellBackColour(r, strength, roleColour(pat));
    }
    if (lowered)
      for (int r = rowOf(last) + 1; r < data.rows(); ++r) {
        data.setTextMatrix(r, strength, QString());
        data.setCellBackColour(r, strength, QueryColours::Emptied);
      }
  }
  // The column left of the marker is the strength for a classifier and the result for a
  // regression.
  data.widenColumnsToText(marker - 1);
  data.viewport()->update();
}

// Inputs sit in columns 1 to NumInputs of both tables, so they are copied index for index. The
// cell texts are copied, not the stored values, so the network is given what the table shows: a
// stored 1.234567 goes in as 1.23457. A missing cell carries its word along, and the answer then
// becomes n/a.
void CalculateQueryPrediction(QueryTables& t) {
  const int row = t.grdData->row();
  // A negative current column is replaced by 0, so that row 4 can be made current even when no
  // column is.
  t.grdPrediction->setRowCol(4, t.grdPrediction->col() < 0 ? 0 : t.grdPrediction->col());
  for (int i = 1; i <= inputs(); ++i) t.grdPrediction->setTextMatrix(4, i, t.grdData->textMatrix(row, i));
  PredictQueryInputs(t);
}

namespace {
// The network's answer for the query row's values, in the row and under the table.
void answerQueryRow(QueryTables& t) {
  // Row 4 is the only source of the inputs, which lets copied and edited values take the same
  // path. The evaluation's PatternInputs are overwritten even when no answer follows.
  PatternSet& p = patternSet();
  Network& n = network();
  Evaluation& e = evaluation();
  FlexGrid& query = *t.grdPrediction;
  query.setRowCol(4, query.col() < 0 ? 0 : query.col());
  const int count = inputs();
  bool anyMissing = false;
  e.PatternInputs.at(n.BiasIndex);
  for (int i = 1; i <= count; ++i) {
    const QString text = query.textMatrix(4, i);
    double value = 0;
    // The value stays 0 only to fill the slot; one missing input is enough to keep the network
    // from running.
    if (text == QLatin1String("missing")) anyMissing = true;
    else value = Val(text);
    const double range = p.FieldMax(i) - p.FieldMin(i);
    // A field of one value cannot be scaled; it sits at the middle of the scale.
    e.PatternInputs(i) = range > 0 ? 2.0 * ((value - p.FieldMin(i)) / range - 0.5) : 0.0;
  }
  e.PatternInputs(n.BiasIndex) = 1.0;
  double y = 0;
  // When the run is skipped, NetOutput still holds the result of an earlier one, so y and not
  // NetOutput tells what this call found.
  if (!anyMissing) {
    CalcNetOnPatternInputs();
    y = e.NetOutput;
  }
  const int out = queryOutputColumn();
  if (!isClassifier()) {
    if (anyMissing) {
      query.setTextMatrix(4, out, QStringLiteral("n/a"));
      setAnswerLabel(t.lblAnswer, QStringLiteral("n/a"), QColor(0, 0, 0));
      return;
    }
    const int o = p.NumColumns;
    // Brought into field units before the range test, as PredictMin and PredictMax of a regression
    // output are in those units. NetOutput is overwritten to match, so later readers find field
    // units there.
    y = toField(y, o);
    e.NetOutput = y;
    // A warning does not hold the answer back; it is still written once the message has been
    // shown.
    if (programSettings().ExtrapolationWarnings) {
      if (y < p.PredictMin(o))
        ShowOKMessage(QStringLiteral("WARNING !!!! The predicted value is lower than has previously been experienced. TAKE CARE"));
      else if (y > p.PredictMax(o))
        ShowOKMessage(QStringLiteral("WARNING !!!! The predicted value is greater than has previously been experienced. TAKE CARE"));
    }
    const QString text = formatFixed(y, 4);
    setAnswerLabel(t.lblAnswer, text, QColor(0, 192, 0));
    query.setTextMatrix(4, out, text);
    return;
  }
  const int strength = queryAnswerStrengthColumn();
  if (anyMissing) {
    query.setTextMatrix(4, out, QStringLiteral("n/a"));
    setAnswerLabel(t.lblAnswer, QStringLiteral("n/a"), QColor(0, 0, 0));
    query.setTextMatrix(4, strength, QStringLiteral("n/a"));
    return;
  }
  // An output of exactly 0 counts as False.
  if (y > 0) {
    query.setTextMatrix(4, out, QStringLiteral("True"));
    setAnswerLabel(t.lblAnswer, QStringLiteral("True"), QColor(255, 0, 0));
  } else {
    query.setTextMatrix(4, out, QStringLiteral("False"));
    setAnswerLabel(t.lblAnswer, QStringLiteral("False"), QColor(0, 0, 255));
  }
  // Here y is still in network scale, because the conversion to field units belongs to the
  // regression branch, which has already returned.
  query.setTextMatrix(4, strength, formatFixed(ScaleOutputValue(y).toDouble() + 0.0, 3));
}
}  // namespace

// The widening sits outside answerQueryRow because that function returns early in several places,
// and here it follows every one of them.
void PredictQueryInputs(QueryTables& t) {
  answerQueryRow(t);
  // An answer longer than any value before it widens its column.
  t.grdPrediction->widenColumnsToText();
}

// Works on the caller's text in place. Preventing extrapolation takes precedence over warning
// about it: with a seen range of 1..10, "12" becomes "10" under the first option, stays "12" with
// a message under the second, and passes silently when both are off.
void CheckInputRange(QString& value, int field) {
  const PatternSet& p = patternSet();
  const ProgramSettings& s = programSettings();
  if (s.StopExtrapolation) {
    if (Val(value) < p.PredictMin(field)) {
      ShowOKMessage(QStringLiteral(
          "This value is too low. It will automatically be adjusted up to the minimum permitted value. Disable the "
          "'prevent extrapolation' option on the 'neural' drop down menu to allow extrapolation."));
      // The five-decimal format would not do here, since rounding could push the bound outside the
      // range again: a minimum of 1.234564 would become 1.23456.
      value = PlainNumberText(p.PredictMin(field));
    }
    // Parses the text afresh, so a value just raised to the minimum is what gets compared with the
    // maximum.
    if (Val(value) > p.PredictMax(field)) {
      ShowOKMessage(QStringLiteral(
          "This value is too high. It will automatically be adjusted down to the maximum permitted value. Disable the "
          "'prevent extrapolation' option on the 'neural' drop down menu to allow extrapolation."));
      value = PlainNumberText(p.PredictMax(field));
    }
  } else if (s.ExtrapolationWarnings) {
    // This branch only reports; the text is left as it was entered.
    const double v = Val(value);
    if (v < p.PredictMin(field)) ShowOKMessage(QStringLiteral("Warning!!! This value is lower than experienced during learning."));
    if (v > p.PredictMax(field)) ShowOKMessage(QStringLiteral("Warning!!! This value is higher than experienced during learning."));
  }
}
