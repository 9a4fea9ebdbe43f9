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
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

bool isBuildStopped(QWidget* frameProgress) {
  if (workbench().BuildRunning) return false;
  if (frameProgress) frameProgress->hide();
  return true;
}

int16_t getGridInteger(Grid& grid, int32_t defaultValue, int32_t minimum) {
  const QString text = grid.text(1, 1);
  int32_t answer = defaultValue;
  if (IsNumericText(text)) {
    const double whole = std::nearbyint(NumericTextValue(text));  // halves to even
    if (whole >= minimum && whole <= std::numeric_limits<int16_t>::max()) answer = static_cast<int32_t>(whole);
  }
  // The answer is 16-bit: a default beyond that range cannot be given back whole.
  answer = std::clamp<int32_t>(answer, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  grid.setText(1, 1, QString::number(answer));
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
