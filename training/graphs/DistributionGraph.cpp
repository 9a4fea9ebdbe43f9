/*
 * Sorts the patterns of the zoom range into equal-width bins and draws their counts or class
 * shares in the picture box Pic10. PlotDistribution picks the data and its value range, has
 * MakeDistTable fill the shared DistTable unless an earlier table is kept, and then draws from a
 * copy called C. The data file and the spreadsheet export are by-products of a drawing:
 * CreateDistributionDataFile puts the device and a request flag in GraphState, triggers a plot and
 * reads back from the flags what happened. Inputs and the output are binned in scaled units from
 * -1 to 1, and edges are turned into field units for people to read.
 */
#include "training/graphs/DistributionGraph.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "platform/SaveFile.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/graphs/Plotters.h"

#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The order matches rows 1 to 11 of DistTable, since writeTable prints the headings and the rows
// side by side. Class1 is row 2, the patterns with a target above zero, and Class2 is row 3.
const char* const kClassHeadings[11] = {"TotalCount", "Class1Count", "Class2Count", "From_(>=)", "To_(<)", "Bin_Centre",
                                        "%_Total",    "%_Class1",    "%_Class2",    "class1_Index", "class2_Index"};

// Whole number with halves to even, as the design's conversions round.
int64_t roundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// The number a text starts with ("12abc" gives 12), 0 when there is none.
double leadingNumber(const QString& text, bool* found = nullptr) {
  // A decimal comma has become a dot before matching, so "2,5" gives 2.5. Blanks in front are
  // allowed, and whatever follows the number is ignored.
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
  QString t = text;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  const auto m = number.match(t);
  if (found) *found = m.hasMatch();
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// A strictly numeric text (as a combo box entry must be); ok false otherwise.
double strictNumber(const QString& text, bool& ok) {
  // Unlike leadingNumber, text after the number makes this fail, so "12abc" is refused here.
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  return t.toDouble(&ok);
}

// Box 0 holds the first bin shown and box 1 the last.
QString binBox(int index) { return QStringLiteral("cmbDistBinRange(%1)").arg(index); }

// A rounded label value printed as a number: non-negative numbers get a leading blank.
QString labelText(double value, int decimals) {
  // The value is rounded through its text form first, so the sign is judged on what will be
  // printed. A value such as -0.0000001 at six decimals rounds to zero, and the test against 0.0
  // swaps a negative zero for a plain one.
  const double rounded = parseNumber(formatFixed(value, decimals));
  const QString text = formatNumber(rounded == 0.0 ? 0.0 : rounded);
  return rounded >= 0 ? QLatin1Char(' ') + text : text;
}

// Fifteen significant digits keep counts exact and hide the last-digit noise of binary fractions
// in the data file.
QString numberText(double v) { return formatGeneral(v, 15); }

// Says which data the graph shows and derives names and units from that. At most one of the three
// flags is expected to be set; with none set the data is the input numbered by column, counted
// from 1.
struct DistKind {
  int entry = 0;  // lstWhatDistribution entry
  bool isError = false, isModelled = false, isOutput = false;
  int16_t column = 1;

  // Errors and modelled outputs are drawn on their own axis; inputs and the output have a field
  // range to convert to.
  bool isField() const { return !isError && !isModelled; }
  // The pattern-set column whose range turns edges into field units.
  int16_t fieldColumn() const { return isOutput ? patternSet().NumColumns : column; }
  // The flags are tested before column, which has a meaning just for inputs. An input number
  // outside the list of names gives an empty name instead of an access out of range.
  QString name() const {
    const DataSelection& d = dataSelection();
    if (isError) return QStringLiteral("Error");
    if (isModelled) return QStringLiteral("Modelled_") + d.OutputName;
    if (isOutput) return d.OutputName;
    return column - 1 < static_cast<int>(d.InputNames.size()) && column >= 1 ? d.InputNames.at(column - 1) : QString();
  }
  QString fileTitle() const {
    const QString out = dataSelection().OutputName;
    if (isError) return QStringLiteral("Error distribution for ") + out;
    if (isModelled) return QStringLiteral("Data distribution for Modelled_") + out;
    return QStringLiteral("Data distribution for ") + name();
  }
  QString centreHeading() const {
    if (isError) return QStringLiteral("Error_Centre");
    return name() + QStringLiteral("_Centre");
  }
};

// An edge in the units of the axis: field units for an input or the output.
double toFieldUnits(const DistKind& kind, double v) {
  // Maps -1..1 linearly onto the field's minimum and maximum. With a field of 0 to 100, -0.5
  // becomes 0.5 / 2 * 100 = 25.
  if (!kind.isField()) return v;
  const PatternSet& p = patternSet();
  const int16_t c = kind.fieldColumn();
  return (v + 1.0) / 2.0 * (p.FieldMax(c) - p.FieldMin(c)) + p.FieldMin(c);
}

// Writes DistTable itself, so the file holds plain counts for all bins, whatever bin range or
// histogram option the drawing uses. The result is false when the device takes fewer bytes than
// were handed to it.
bool writeTable(QIODevice& file, const QString& delimiter, const DistKind& kind, bool byClass) {
  const Array2<double>& t = graphState().DistTable;
  // Bins are numbered from 1, so the upper bound is also their number. An empty table would leave
  // just the title and heading lines.
  const int64_t bins = t.empty() ? 0 : t.ubound(2);
  QStringList lines;
  lines << kind.fileTitle();
  QStringList heading{QStringLiteral("Bin")};
  if (byClass) {
    for (const char* h : kClassHeadings) heading << QString::fromLatin1(h);
  } else {
    heading << QStringLiteral("Count") << QStringLiteral("From_(<=)") << QStringLiteral("To_(>)")
            << QStringLiteral("Bin_Centre");
  }
  lines << heading.join(delimiter);
  for (int64_t b = 1; b <= bins; ++b) {
    QStringList row{QString::number(b)};
    if (byClass) {
      for (int c = 1; c <= 11; ++c) row << numberText(t(c, b));
    } else {
      // Without classes the file has the total count, both edges and the centre; the order must
      // agree with the shorter heading above.
      for (int c : {1, 4, 5, 6}) row << numberText(t(c, b));
    }
    lines << row.join(delimiter);
  }
  const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
  return file.write(bytes) == bytes.size();
}

// Fills the export array with one column per quantity and one row per bin, row 0 being the
// headings. Edges are computed afresh from low and width, which are in scaled units for a field.
void fillExport(const DistKind& kind, bool byClass, int32_t bins, double low, double width,
                const std::vector<std::array<double, 4>>& C) {
  Array2<QVariant>& x = graphState().XLExportData;
  x.redim(1, byClass ? 6 : 4, 0, bins);
  x(1, 0) = QStringLiteral("From");
  x(2, 0) = QStringLiteral("To");
  x(3, 0) = kind.centreHeading();
  x(4, 0) = QStringLiteral("Frequency");
  if (byClass) {
    x(5, 0) = QStringLiteral("True");
    x(6, 0) = QStringLiteral("False");
  }
  for (int32_t b = 1; b <= bins; ++b) {
    const double from = toFieldUnits(kind, low + (b - 1) * width);
    const double to = toFieldUnits(kind, low + (b - 1) * width + width);
    x(1, b) = from;
    x(2, b) = to;
    x(3, b) = (from + to) / 2.0;
    // The total in C stays a count. With the histogram option ticked, the two class values have
    // already been divided by their class totals, so the export then receives shares for them.
    x(4, b) = C[b][1];
    if (byClass) {
      x(5, b) = C[b][2];
      x(6, b) = C[b][3];
    }
  }
}

// Both drawing helpers do nothing without a picture box.
void filledBox(PictureBox* pic, double x1, double y1, double x2, double y2, long colour) {
  if (pic) pic->Line(x1, y1, x2, y2, colour, PictureBox::FilledBox);
}

void printAt(PictureBox* pic, double x, double y, const QString& text) {
  if (!pic) return;
  pic->setCurrentX(x);
  pic->setCurrentY(y);
  pic->Print(text);
}

}  // namespace

// Fills DistTable with counts in rows 1 to 3, edges and centre in rows 4 to 6, and class
// statistics in rows 7 to 11. The parameters low and width are in the units of the stored values,
// so -1 and 0.5 give four bins over a scaled field. The function adds to count without resetting
// it, so the caller must start it at zero.
void MakeDistTable(int16_t column, bool isError, bool isOutput, int32_t& count, int32_t bins, double low,
                   double width, bool byClass, bool isModelled, bool includeExcluded) {
  GraphState& g = graphState();
  const PatternSet& p = patternSet();
  const Evaluation& e = evaluation();
  Array2<double>& t = g.DistTable;
  // The counting below adds to the cells, and the percentage rows may be left untouched, so both
  // rely on a table that starts at zero.
  t.redim(1, 11, 1, bins);
  const bool derived = isError || isModelled;

  for (int32_t pattern = g.ZoomFrom; pattern <= g.ZoomTo; ++pattern) {
    const bool excluded = p.IsExcluded(pattern) != vbFalse;
    // Errors and modelled outputs leave out excluded patterns even when includeExcluded is set.
    if (derived && excluded) continue;
    if (excluded && !includeExcluded) continue;
    double value;
    if (isError) {
      value = e.PatternErrors(pattern);
    } else if (isModelled) {
      value = e.ModelOutputs(pattern);
    } else if (isOutput) {
      value = p.OutputData(pattern);
      if (value == kMissingValue) continue;
    } else {
      value = p.InputData(pattern, column);
      if (value == kMissingValue) continue;
    }
    ++count;
    int32_t bin = 0;
    // A bin includes its lower edge and not its upper one, except that the last bin also takes the
    // top of the range and anything above it. With low -1, width 0.5 and four bins, -0.5 goes to
    // bin 2 and 1.0 to bin 4. A value below low keeps bin 0 and is skipped, though it has been
    // counted.
    for (int32_t b = 1; b <= bins; ++b) {
      const double from = (b - 1) * width + low;
      if (value >= from && (value < from + width || b == bins)) {
        bin = b;
        break;
      }
    }
    if (bin == 0) continue;
    t(1, bin) += 1;
    const double target = p.OutputData(pattern);
    // The class is the sign of the target output, also when another quantity is binned. A pattern
    // with a missing target adds to the total alone, so rows 2 and 3 can sum to less than row 1.
    if (byClass && target != kMissingValue) t(target > 0 ? 2 : 3, bin) += 1;
  }

  DistKind kind;
  kind.isError = isError;
  kind.isModelled = isModelled;
  kind.isOutput = isOutput;
  kind.column = column;
  double S1 = 0, S2 = 0, S3 = 0;
  for (int32_t b = 1; b <= bins; ++b) {
    const double from = toFieldUnits(kind, (b - 1) * width + low);
    const double to = toFieldUnits(kind, (b - 1) * width + low + width);
    t(4, b) = from;
    t(5, b) = to;
    t(6, b) = (from + to) / 2.0;
    // The sums cover binned patterns alone, so the percentages below are shares of what the table
    // shows and can differ from shares of count.
    S1 += t(1, b);
    S2 += t(2, b);
    S3 += t(3, b);
  }
  if (!byClass) return;
  for (int32_t b = 1; b <= bins; ++b) {
    // Each guard avoids dividing by zero; the percentages of a class without patterns keep their
    // starting value.
    if (S1 > 0) t(7, b) = t(1, b) / S1 * 100.0;
    if (S2 > 0) t(8, b) = t(2, b) / S2 * 100.0;
    if (S3 > 0) t(9, b) = t(3, b) / S3 * 100.0;
    if (t(7, b) > 0) {
      // The index compares a class's share in the bin with the share of all patterns there. A bin
      // with 25% of all patterns and 50% of class 1 has index 2, meaning class 1 is twice as
      // frequent there as overall.
      t(10, b) = t(8, b) / t(7, b);
      t(11, b) = t(9, b) / t(7, b);
    }
  }
}

void GetDistBinRange(int32_t& first, int32_t& last, int32_t bins) {
  TrainingUi& ui = trainingUi();
  // Also writes the full range back into the boxes, so that they agree with what is drawn.
  auto showAll = [&] {
    first = 1;
    last = bins;
    ui.setText(binBox(0), QStringLiteral("1"));
    ui.setText(binBox(1), QString::number(bins));
  };
  bool ok0 = false, ok1 = false;
  const double a = strictNumber(ui.text(binBox(0)), ok0);
  const double b = strictNumber(ui.text(binBox(1)), ok1);
  if (!ok0 || !ok1 || !std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 2e9 || std::fabs(b) > 2e9) {
    showAll();
    return;
  }
  first = static_cast<int32_t>(roundEven(a));
  last = static_cast<int32_t>(roundEven(b));
  auto repair = [&](int32_t& v, int box) {
    const int32_t was = v;
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow. A box is rewritten just when clamping changed its number.
    v = std::clamp(v, 1, std::max(bins, 1));
    if (v != was) ui.setText(binBox(box), QString::number(v));
  };
  repair(first, 0);
  repair(last, 1);
  // The boxes are set before the swap, so box 0 receives last, the smaller number: 7 and 3 become
  // 3 and 7.
  if (first > last) {
    ui.setText(binBox(0), QString::number(last));
    ui.setText(binBox(1), QString::number(first));
    std::swap(first, last);
  }
  // This comes after clamping, so 12 and 15 with ten bins both become 10 and lead to the full
  // range as well.
  if (first == last) showAll();
}

// Runs in a fixed order: choose the data, read the options, set the value range, fill or reuse the
// table, normalise a copy, draw, and last serve the file and export requests. An early return
// therefore leaves DistRefresh set, which CreateDistributionDataFile takes as a sign that nothing
// was written.
void PlotDistribution() {
  GraphState& g = graphState();
  TrainingUi& ui = trainingUi();
  PictureBox* pic = ui.picture(QStringLiteral("Pic10"));
  const PatternSet& p = patternSet();
  const ClassifierSettings& cs = classifierSettings();
  const bool stopped = trainingState().TrainingStopped;

  DistKind kind;
  // With nothing selected the list gives a negative index, which is treated as entry 0, the error.
  kind.entry = std::max(0, ui.listIndex(QStringLiteral("lstWhatDistribution")));
  const int lastEntry = static_cast<int>(ui.items(QStringLiteral("lstWhatDistribution")).size()) - 1;
  // While training runs, inputs and the output are not drawn; the error and the modelled output
  // are.
  if (!stopped && kind.entry != 0 && kind.entry != lastEntry) return;

  if (kind.entry == 0 && cs.Classifier) {
    printAt(pic, 2, 0.5,
            QStringLiteral("The error distribution is not available for classification problems - please choose data "
                           "from the drop down list box"));
    for (const char* c : {"frameALLorClass", "txtXPosOfMouse", "txtYposofmouse", "txtBin", "chkIncludeOmittedPatterns"})
      ui.setVisible(QString::fromLatin1(c), false);
    ui.setToolbarEnabled(QStringLiteral("excel"), false);
    return;
  }
  for (const char* c : {"txtXPosOfMouse", "txtYposofmouse", "txtBin"}) ui.setVisible(QString::fromLatin1(c), true);
  const bool byClass = cs.Classifier || cs.PotentialClassifier;
  ui.setVisible(QStringLiteral("frameALLorClass"), byClass);
  ui.setToolbarEnabled(QStringLiteral("excel"), true);

  // Options.
  auto ticked = [&](const char* name) { return ui.isChecked(QString::fromLatin1(name)); };
  // An option counts when its box is both ticked and visible, so a tick left on a hidden box has
  // no effect.
  auto offered = [&](const char* name) { return ticked(name) && ui.isVisible(QString::fromLatin1(name)); };
  const bool H = ticked("chkHistogram");
  const bool D = offered("chkHistDifferential") && H;
  const bool HH = offered("chkHistHist") && H;
  const bool P = offered("chkHistRatio") && H;
  // When the ratio is the single overlay, the filled bars are left out and the axis caption
  // changes to match.
  const bool ratioOnly = H && P && !HH && !D;
  const double binsAsked = std::nearbyint(leadingNumber(ui.text(QStringLiteral("txtColumns"))));
  // No bins, or more than the slider allows, would divide by zero or exhaust memory.
  if (!(binsAsked >= 1 && binsAsked <= 5000)) return;
  const int32_t n = static_cast<int32_t>(binsAsked);
  kind.isError = kind.entry == 0;
  kind.isModelled = kind.entry == lastEntry;
  // The list runs error, inputs, output, modelled output, so BiasIndex doubles as the output's
  // entry number. For anything but an input, column is set to 1 and not used to find data.
  kind.isOutput = !kind.isModelled && kind.entry == p.BiasIndex;
  kind.column = kind.isField() && !kind.isOutput ? static_cast<int16_t>(kind.entry) : 1;
  bool includeExcluded = false;
  if (kind.isField()) {
    ui.setVisible(QStringLiteral("chkIncludeOmittedPatterns"), true);
    includeExcluded = ticked("chkIncludeOmittedPatterns");
  } else {
    ui.setVisible(QStringLiteral("chkIncludeOmittedPatterns"), false);
  }

  // Value range.
  double highBeforeWidening = 0;
  if (kind.isField()) {
    g.GraphMinValue = -1;
    g.GraphMaxValue = 1;
  } else if (kind.isError) {
    if (g.GraphScaled) g.GraphMaxValue -= 1;
    highBeforeWidening = g.GraphMaxValue;
    // Equal limits would make the bin width zero. If both are 0, the range becomes 0 to 0.0001,
    // and four bins are 0.000025 wide.
    if (g.GraphMaxValue - g.GraphMinValue < 0.0001) g.GraphMaxValue += 0.0001;
  } else {
    const int k = cs.Classifier ? 0 : 1;
    g.GraphMinValue = g.GraphScaleA[k];
    g.GraphMaxValue = g.GraphScaleB[k];
  }
  const double low = g.GraphMinValue, high = g.GraphMaxValue;
  // These start as the limits of the whole range and are replaced by the labelled edges of the
  // shown bins further down, which needs a picture box.
  g.DistLow = low;
  g.DistHigh = high;
  const double width = (high - low) / n;

  // A set DistChanged means that the existing table is kept and just the drawing is redone;
  // MakeDistTable runs when it is clear.
  if (!g.DistChanged) {
    int32_t count = 0;
    MakeDistTable(kind.column, kind.isError, kind.isOutput, count, n, low, width, byClass, kind.isModelled,
                  includeExcluded);
    if (count == 0) {
      MsgBox(QStringLiteral("There is no data in the current zoom range"));
      return;
    }
  }
  // A table kept from an earlier drawing with another bin count cannot be drawn as this one.
  if (g.DistTable.empty() || g.DistTable.ubound(2) != n) return;

  // C copies the counts, indexed by bin from 1 and by table row, so that dividing them below
  // leaves DistTable unchanged for the data file.
  std::vector<std::array<double, 4>> C(static_cast<size_t>(n) + 1, {0, 0, 0, 0});
  double maxC[4] = {0, 0, 0, 0};
  int32_t E = 0;
  for (int32_t b = 1; b <= n; ++b) {
    for (int r = 1; r <= 3; ++r) C[b][r] = g.DistTable(r, b);
    // E counts the bins holding neither class; the test for thin bins below averages over the
    // remaining ones.
    if (C[b][2] == 0 && C[b][3] == 0) ++E;
    // The maxima cover all n bins, so narrowing the bin range does not rescale the bars.
    for (int r = 1; r <= (byClass ? 3 : 1); ++r) maxC[r] = std::max(maxC[r], C[b][r]);
  }
  // 1 stands for all patterns, 2 for class 1 and 3 for the other class, the same numbers as the
  // table rows.
  const int shown = std::clamp<int>(g.ALLorClass, 1, 3);
  if (maxC[shown] == 0) {
    MsgBox(QStringLiteral("There is no data within this range!"));
    return;
  }
  // Divides each class by its own total, so that classes of different size can be compared, and
  // gives both the same scale. Class 1 counts of 3 and 1 become 0.75 and 0.25, the other class's 1
  // and 1 become 0.5 each, and the largest share, 0.75, is drawn at full height. An absent class
  // would mean dividing by zero, hence the message.
  if (H) {
    double N1 = 0, N0 = 0;
    for (int32_t b = 1; b <= n; ++b) {
      N1 += C[b][2];
      N0 += C[b][3];
    }
    if (N1 == 0 || N0 == 0) {
      MsgBox(QStringLiteral("There is no data within this range for one of the classes!"));
      return;
    }
    double largest = 0;
    for (int32_t b = 1; b <= n; ++b) {
      C[b][2] /= N1;
      C[b][3] /= N0;
      largest = std::max({largest, C[b][2], C[b][3]});
    }
    maxC[2] = maxC[3] = largest;
  }

  g.DistBinCount = static_cast<int32_t>(roundEven(maxC[shown]));
  GetDistBinRange(g.DistFirstBin, g.DistLastBin, n);
  if (g.DistFirstBin < 1) g.DistFirstBin = 1;
  const int32_t first = g.DistFirstBin, last = g.DistLastBin;
  const int32_t s = last - first + 1;
  // The shown bins share the picture's x range from 1 to 9. Four bins are 2 wide and start at 1,
  // 3, 5 and 7.
  const double w = 8.0 / s;
  auto binX = [&](int32_t b) { return 1.0 + (b - first) * w; };
  const long black = QBColor(0);

  // Without a picture box the drawing is skipped, while the file and export steps at the end still
  // run.
  if (pic) {
    pic->setDrawWidth(1);
    pic->setDrawStyle(PictureBox::StyleSolid);
    // Bars.
    if (!ratioOnly && !D) {
      for (int32_t b = first; b <= last; ++b) {
        int16_t code = static_cast<int16_t>(shown);
        long colour = code == 1 ? QBColor(2) : code == 2 ? g.TrueColour : g.FalseColour;
        filledBox(pic, binX(b), 0, binX(b) + w, C[b][shown] / maxC[shown], colour);
      }
    }

    // Ticks and their labels.
    auto R = [](double v) { return static_cast<int32_t>(roundEven(v)); };
    const bool quarters = s >= 11;
    const int32_t q1 = first + R(s / 4.0), q2 = first + R(s / 2.0), q3 = first + R(3.0 * s / 4.0);
    for (int32_t b = first; b <= last; ++b) {
      // Ticks thin out as bins grow in number: each bin below 50, odd bins below 100, one in four
      // below 200, and none from 200 on. The first bin gets its long tick further down.
      const bool due = s < 50 || (b % 2 == 1 && s < 100) || (b % 4 == 1 && s < 200);
      if (!due || b == first) continue;
      if (!kind.isError && quarters && (b == q1 || b == q2 || b == q3)) continue;
      filledBox(pic, binX(b), 0, binX(b) + 0.01, -0.015, black);
    }
    const PatternSet& ps = patternSet();
    const int16_t fc = kind.fieldColumn();
    const double fieldSpan = kind.isField() ? ps.FieldMax(fc) - ps.FieldMin(fc) : 0.0;
    // The parameter top matters for errors and modelled outputs; a field uses its own range. Bin 2
    // of 4 on a field from 0 to 100 starts at 25.
    auto edgeValue = [&](int32_t b, double top) {  // lower edge of bin b
      if (kind.isField()) return ps.FieldMin(fc) + (b - 1) * fieldSpan / n;
      return low + (b - 1) * (top - low) / n;
    };
    auto label = [&](double v) {
      // Fields choose their decimals by the width of the range, so all labels on the axis agree;
      // other data choose by the size of each value.
      if (kind.isField()) return labelText(v, std::fabs(fieldSpan) <= 2 ? 6 : std::fabs(fieldSpan) <= 10 ? 2 : 0);
      return labelText(v, std::fabs(v) <= 10 ? 6 : 2);
    };
    auto longTick = [&](double x, double v, int align) {  // align: -1 ends at x, 0 centred, 1 starts at x
      filledBox(pic, x, 0, x + 0.01, -0.03, black);
      const QString text = label(v);
      const double tw = pic->TextWidth(text);
      printAt(pic, align < 0 ? x - tw : align == 0 ? x - tw / 2 : x, -0.03, text);
    };
    {
      const double v = edgeValue(first, high);
      longTick(binX(first), v, -1);
      g.DistLow = v;
    }
    if (kind.isField() && quarters) {
      for (int k = 1; k <= 3; ++k) {
        // The tick stands on the right edge of this bin, which is the left edge of the next. With
        // 12 bins from 1, k = 1 gives bin 3 and the edge of bin 4, the place q1 kept free of a
        // short tick.
        const int32_t b = first + R(k * s / 4.0) - 1;
        longTick(binX(b) + w, edgeValue(b + 1, high), 0);
      }
    }
    if (last != first) {
      // For a scaled error the label uses the maximum from before the widening, so the tiny
      // addition does not show up in the text.
      const double top = kind.isError && g.GraphScaled ? highBeforeWidening : high;
      if (kind.isError && g.GraphScaled) g.GraphMaxValue = highBeforeWidening;
      // The upper edge of the last shown bin is the lower edge of the one after it, which
      // edgeValue can compute even past bin n.
      const double v = edgeValue(last + 1, top);
      longTick(binX(last) + w, v, kind.isField() ? 1 : -1);
      g.DistHigh = v;
    }

    // Differential.
    if (D) {
      for (int32_t b = first; b <= last; ++b) {
        // Half the difference of the heights is drawn from the middle line, so it stays between 0
        // and 1. Heights 1 and 0.5 with class 1 chosen give a box from 0.5 to 0.75.
        const double h1 = C[b][2] / maxC[2], h0 = C[b][3] / maxC[3];
        const double d = shown == 2 ? (h1 - h0) / 2 : (h0 - h1) / 2;
        filledBox(pic, binX(b), 0.5, binX(b) + w, 0.5 + d, 0.5 + d > 0.5 ? g.FalseColour : g.TrueColour);
      }
      pic->Line(1, 0.5, 9, 0.5, QBColor(1));
    }

    // Class overlays.
    if (H && (shown == 2 || shown == 3)) {
      const double q = leadingNumber(ui.text(QStringLiteral("txtSplineSignificance"))) / 10.0;
      double prevX = 0, prevR = 0;
      bool prevThin = false;
      for (int32_t b = first; b <= last; ++b) {
        const double h1 = C[b][2] / maxC[2], h0 = C[b][3] / maxC[3];
        const double x = binX(b);
        if (HH && !D) {
          // The bars already show the chosen class, so the other one is laid over them as an
          // outline.
          if (shown == 3) pic->Line(x, 0, x + w, h1, g.TrueColour, PictureBox::Box);
          else pic->Line(x, 0, x + w, h0, g.FalseColour, PictureBox::Box);
        }
        if (!P) continue;
        const double xc = x + w / 2;
        const bool empty = h0 + h1 == 0;
        // The ratio uses shares and not counts, so a larger class does not pull it up. Heights of
        // 1 for the chosen class and 0.5 for the other give 2/3. An empty bin would be 0 / 0 and
        // is skipped below.
        const double r = empty ? 0.0 : (shown == 2 ? h1 : h0) / (h0 + h1);
        // The shares of both classes add up to 2 over all bins, so 2 / (n - E) is the mean for an
        // occupied bin, and a bin below q times that mean is thin. With 10 bins, 2 of them empty,
        // and 5 in the text box, the limit is 0.25 * 0.5 = 0.125.
        const bool thin = n - E > 0 && (2.0 / (n - E)) * q > C[b][2] + C[b][3];
        if (g.HistRatio && !empty) {
          pic->setDrawStyle(thin ? PictureBox::StyleInvisible : PictureBox::StyleSolid);
          pic->setDrawWidth(1);
          pic->Circle(xc, r, 0.05, QBColor(2));
        }
        if (g.HistRatioSpline && b != first) {
          const bool bold = !thin && !prevThin;
          // A thin bin at either end makes the connecting line dotted and narrow.
          pic->setDrawStyle(bold ? PictureBox::StyleSolid : PictureBox::StyleDot);
          pic->setDrawWidth(bold ? 3 : 1);
          // Bin centres lie right of 1, so prevX at 0 means no earlier point exists. Empty bins
          // leave the previous point alone, and the line passes over them.
          if (prevX > 0 && !empty) pic->Line(xc, r, prevX, prevR, QBColor(2));
        }
        pic->setDrawStyle(PictureBox::StyleSolid);
        pic->setDrawWidth(1);
        if (!empty) {
          prevX = xc;
          prevR = r;
          prevThin = thin;
        }
      }
    }

    // Zero mark.
    if (first == 1 && last == n && low * high < 0 && (kind.isError || (kind.isModelled && cs.Classifier))) {
      // The formula assumes the whole value range spans x from 1 to 9, hence the test that all
      // bins are shown. A range from -1 to 3 puts zero at 1 + 8 * 1 / 4 = 3.
      const double x0 = 1 + 8 * std::fabs(low) / (high - low);
      filledBox(pic, x0, 1.05, x0 + 0.01, -0.03, black);
      printAt(pic, x0, -0.03, QStringLiteral("0"));
    }

    // Title, axes, scale and caption.
    const QString title = kind.name();
    const double tw = pic->TextWidth(title);
    printAt(pic, tw > 10 ? 0.0 : 5 - tw / 2, -0.09, title);
    filledBox(pic, 0.9, 1.05, 0.91, -0.03, black);
    pic->Line(1, 0, 9, 0, black);
    if (kind.isError) printAt(pic, 0.7, 0.02, QStringLiteral("0"));
    // With a class histogram the heights are relative shares, so the maximum is printed just when
    // the bars are counts.
    if (!H || shown == 1) {
      const QString scale = formatNumber(maxC[shown]);
      printAt(pic, 0.82 - pic->TextWidth(scale), 1.0, scale);
    }
    pic->setCurrentX(0.03);
    pic->setCurrentY(0.5);
    pic->Print(H ? QStringLiteral("Relative") : QString());
    pic->setCurrentX(0.03);
    // CurrentY is not set again, so this word goes where the first Print left it.
    pic->Print(H && ratioOnly ? QStringLiteral(" Gain") : QStringLiteral(" Occurrences"));
  }

  if (g.DistRefresh) {
    // A missing device counts as a failure too. The request is cleared either way, and
    // DistFileFailed carries the outcome back to CreateDistributionDataFile.
    g.DistFileFailed = !(g.DistFile && writeTable(*g.DistFile, g.DistDelimiter, kind, byClass));
    g.DistRefresh = false;
  }
  if (stopped && g.XLExportMode) fillExport(kind, byClass, n, low, width, C);
}

QString DistDelimiterProblem(const QString& delimiter) {
  if (delimiter.isEmpty()) return QStringLiteral("Please choose a delimiter for the data file.");
  // A dot anywhere in the delimiter is refused, so ";." fails like "." does.
  if (delimiter.contains(QLatin1Char('.')))
    return QStringLiteral("The delimiter cannot be \".\": numbers in the data file are written with \".\" as the "
                          "decimal separator. Please choose another delimiter.");
  return QString();
}

bool CreateDistributionDataFile(const QString& path, const QString& delimiter) {
  // Checked before the file is opened, so a bad delimiter does not touch the path.
  const QString problem = DistDelimiterProblem(delimiter);
  if (!problem.isEmpty()) {
    MsgBox(problem, vbOKOnly | vbExclamation);
    return false;
  }
  GraphState& g = graphState();
  SaveFile file(path);
  if (!file.open()) {
    MsgBox(QStringLiteral("Cannot create the file ") + path + QStringLiteral(": ") + file.errorString(),
           vbOKOnly | vbExclamation);
    return false;
  }
  g.DistFile = file.device();
  g.DistDelimiter = delimiter;
  g.DistFileFailed = false;
  g.DistRefresh = true;
  // The plot must run to its end inside this call, because the flags are read directly afterwards
  // and the device belongs to the local file.
  trainingUi().plotGraph();
  // Cleared by the drawing once it has written the table; still set means nothing was written.
  const bool drawn = !g.DistRefresh;
  const bool written = drawn && !g.DistFileFailed;
  g.DistRefresh = false;
  // The shared pointer must not outlive the file it points into.
  g.DistFile = nullptr;
  if (!drawn) {
    file.cancel();
    MsgBox(QStringLiteral("The data file was not written: the graph has no distribution to write."),
           vbOKOnly | vbExclamation);
    return false;
  }
  // Hands the device's error text to the file before commit, whose failure message is built from
  // the file's errorString.
  if (!written) file.fail(file.device()->errorString());
  if (!file.commit()) {
    MsgBox(QStringLiteral("Cannot write the file ") + path + QStringLiteral(": ") + file.errorString(),
           vbOKOnly | vbExclamation);
    return false;
  }
  MsgBox(QStringLiteral("File Created OK!   "));
  return true;
}
