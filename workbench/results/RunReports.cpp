/*
 * Works out values for the results side: whole numbers from typed text, tab stops for report
 * tables, calibration texts and the plot kind. Apart from the message box for a missing plot
 * choice, it works on plain values, the settings store and a text document. Tab fitting goes in
 * three steps: FitTabStops collects neighbouring lines that contain tabs, fitTabRun finds their
 * widest cells, and tabCellWidths measures each line. The calibration functions share one table,
 * whose order fixes the index of each setting.
 */
#include "workbench/results/RunReports.h"

#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/Workbench.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

int16_t GridIntegerValue(const QString& text, int32_t defaultValue, int32_t minimum) {
  int32_t answer = defaultValue;
  if (IsNumericText(text)) {
    const double whole = std::nearbyint(NumericTextValue(text));  // halves to even
    // The range is tested on the double, before the cast, since casting a value that does not fit
    // is undefined. With minimum 1, "2.5" gives 2, "3.5" gives 4, and "40000" leaves the default.
    if (whole >= minimum && whole <= std::numeric_limits<int16_t>::max()) answer = static_cast<int32_t>(whole);
  }
  // The answer is 16-bit: a default beyond that range cannot be given back whole.
  answer = std::clamp<int32_t>(answer, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  return static_cast<int16_t>(answer);
}

namespace {
// The widths of a line's TAB-separated cells.
std::vector<double> tabCellWidths(const QTextBlock& block, const QFont& base) {
  std::vector<double> widths{0.0};
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    const QFontMetricsF metrics(fragment.charFormat().font().resolve(base));
    const QStringList cells = fragment.text().split(QLatin1Char('\t'));
    // A cell may span several fragments in different fonts. The first piece therefore extends the
    // open cell and each later piece starts a new one.
    for (qsizetype i = 0; i < cells.size(); ++i) {
      if (i > 0) widths.push_back(0.0);
      widths.back() += metrics.horizontalAdvance(cells[i]);
    }
  }
  return widths;
}

void fitTabRun(const std::vector<QTextBlock>& run, const QFont& base, double defaultStop) {
  std::vector<double> widest;
  for (const QTextBlock& block : run) {
    const std::vector<double> widths = tabCellWidths(block, base);
    if (widest.size() < widths.size()) widest.resize(widths.size(), 0.0);
    for (size_t c = 0; c < widths.size(); ++c) widest[c] = std::max(widest[c], widths[c]);
  }
  const double gap = QFontMetricsF(base).horizontalAdvance(QStringLiteral("00"));
  QList<QTextOption::Tab> stops;
  double at = 0;
  for (size_t c = 0; c + 1 < widest.size(); ++c) {
    // With widest cells 130, 40 and 50, a gap of 16 and default stops every 80, the stops are
    // max(146, 80) = 146 and max(202, 160) = 202. The last cell needs none.
    at = std::max(at + widest[c] + gap, defaultStop * static_cast<double>(c + 1));
    stops << QTextOption::Tab(at, QTextOption::LeftTab);
  }
  for (const QTextBlock& block : run) {
    // Setting a format changes the document, so unchanged lines are skipped; otherwise refitting
    // on each change would trigger itself again.
    if (block.blockFormat().tabPositions() == stops) continue;
    QTextBlockFormat format = block.blockFormat();
    format.setTabPositions(stops);
    QTextCursor(block).setBlockFormat(format);
  }
}
}  // namespace

void FitTabStops(QTextDocument& document, const QFont& base, double defaultStop, int from, int to) {
  std::vector<QTextBlock> run;
  const QTextBlock last = to < 0 ? document.lastBlock() : document.findBlock(to);
  for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
    const bool tabbed = block.text().contains(QLatin1Char('\t'));
    if (tabbed) run.push_back(block);
    if ((!tabbed || block == last) && !run.empty()) {
      fitTabRun(run, base, defaultStop);
      run.clear();
    }
    if (block == last) break;
  }
}

namespace {
const QString kSettings = QStringLiteral("Settings");
struct CalibrationKey { const char* key; const char* defaultValue; };
constexpr CalibrationKey kCalibration[] = {{"korX", "600"}, {"korY", "60"}, {"korZ", "20"}};
}  // namespace

QStringList loadCalibrationTexts() {
  QStringList texts;
  for (const CalibrationKey& c : kCalibration)
    texts << GetSetting(kSettings, QString::fromLatin1(c.key), QString::fromLatin1(c.defaultValue));
  return texts;
}

void saveCalibrationText(int index, const QString& text) {
  if (index < 0 || index > 2) return;
  const QString trimmed = text.trimmed();
  // A text that is not a number leaves the stored setting untouched.
  if (IsNumericText(trimmed)) SaveSetting(kSettings, QString::fromLatin1(kCalibration[index].key), trimmed);
}

int16_t ivPlotKind(bool probability, bool contribution, bool weightOfEvidence) {
  if (probability) return 1;
  if (contribution) return 2;
  if (weightOfEvidence) return 3;
  MsgBox(QStringLiteral("unknown option!"), vbOKOnly | vbCritical);
  return 1;
}
