#include "workbench/results/RunReports.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/Workbench.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

int16_t getGridInteger(Grid& grid, int32_t defaultValue, int32_t minimum) {
  const int16_t answer = GridIntegerValue(grid.text(1, 1), defaultValue, minimum);
  grid.setText(1, 1, QString::number(answer));
  return answer;
}

int16_t GridIntegerValue(const QString& text, int32_t defaultValue, int32_t minimum) {
  int32_t answer = defaultValue;
  if (IsNumericText(text)) {
    const double whole = std::nearbyint(NumericTextValue(text));  // halves to even
    if (whole >= minimum && whole <= std::numeric_limits<int16_t>::max()) answer = static_cast<int32_t>(whole);
  }
  // The answer is 16-bit: a default beyond that range cannot be given back whole.
  answer = std::clamp<int32_t>(answer, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  return static_cast<int16_t>(answer);
}

void AppendRichText(QTextEdit* box, const QString& text, bool bold, bool italic, bool underline) {
  if (!box) return;
  QTextCursor cursor(box->document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(italic);
  format.setFontUnderline(underline);
  // Line breaks of the classic reports are CR LF; the box keeps one paragraph break each.
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  cursor.insertText(plain, format);
}

namespace {
// The widths of a line's TAB-separated cells.
std::vector<double> tabCellWidths(const QTextBlock& block, const QFont& base) {
  std::vector<double> widths{0.0};
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    const QFontMetricsF metrics(fragment.charFormat().font().resolve(base));
    const QStringList cells = fragment.text().split(QLatin1Char('\t'));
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
    at = std::max(at + widest[c] + gap, defaultStop * static_cast<double>(c + 1));
    stops << QTextOption::Tab(at, QTextOption::LeftTab);
  }
  for (const QTextBlock& block : run) {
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

void KeepTabStopsFitted(QTextEdit* box) {
  if (!box) return;
  auto fitting = std::make_shared<bool>(false);
  QObject::connect(box, &QTextEdit::textChanged, box, [box, fitting] {
    if (*fitting) return;  // the stops set here change the text's formats too
    *fitting = true;
    QTextDocument& document = *box->document();
    FitTabStops(document, document.defaultFont(), document.defaultTextOption().tabStopDistance());
    *fitting = false;
  });
}

void ScrollProgressReport(QTextEdit* box) {
  if (!box) return;
  QTextCursor cursor = box->textCursor();
  cursor.movePosition(QTextCursor::End);
  box->setTextCursor(cursor);
  box->ensureCursorVisible();
}

namespace {
const QString kSettings = QStringLiteral("Settings");
struct CalibrationKey { const char* key; const char* defaultValue; };
constexpr CalibrationKey kCalibration[] = {{"korX", "600"}, {"korY", "60"}, {"korZ", "20"}};
}  // namespace

void LoadCalibrationSettings(QLineEdit* korX, QLineEdit* korY, QLineEdit* korZ) {
  QLineEdit* boxes[] = {korX, korY, korZ};
  for (int i = 0; i < 3; ++i)
    if (boxes[i])
      boxes[i]->setText(GetSetting(kSettings, QString::fromLatin1(kCalibration[i].key),
                                   QString::fromLatin1(kCalibration[i].defaultValue)));
}

void SaveCalibrationSettings(QLineEdit* korX, QLineEdit* korY, QLineEdit* korZ) {
  QLineEdit* boxes[] = {korX, korY, korZ};
  for (int i = 0; i < 3; ++i) {
    if (!boxes[i]) continue;
    const QString text = boxes[i]->text().trimmed();
    if (IsNumericText(text)) SaveSetting(kSettings, QString::fromLatin1(kCalibration[i].key), text);
  }
}

int16_t getIVPlotKind(QRadioButton* probability, QRadioButton* contribution, QRadioButton* weightOfEvidence) {
  if (probability && probability->isChecked()) return 1;
  if (contribution && contribution->isChecked()) return 2;
  if (weightOfEvidence && weightOfEvidence->isChecked()) return 3;
  MsgBox(QStringLiteral("unknown option!"), vbOKOnly | vbCritical);
  return 1;
}

void ShowClassifierAbout(QWidget* parent, const QString& aboutText) {
  QDialog about(parent);
  about.setObjectName(QStringLiteral("formClassifierAbout"));
  about.setWindowTitle(QStringLiteral("About this Algorithm"));
  auto* layout = new QVBoxLayout(&about);
  auto* label = new QLabel(QString(aboutText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), &about);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label);
  auto* ok = new QPushButton(QStringLiteral("OK"), &about);
  ok->setObjectName(QStringLiteral("cmdOK"));
  QObject::connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
  layout->addWidget(ok);
  about.exec();
}
