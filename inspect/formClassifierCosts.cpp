/*
 * Lets the user edit the costs of the four classification outcomes, the class shares and the
 * learning choice, which are held in the shared classifierSettings(). The constructor builds the
 * controls, wires their signals and then calls Form_Load, which fills them. OK runs a fixed chain
 * of checks, stores the values and recalculates the network errors. The learning choice is the
 * exception: a click writes it straight to the settings. SharesBusy guards the two percentage
 * boxes, which write into each other through their change signals, and SpecifyShares tells whether
 * those percentages count.
 */
#include "inspect/formClassifierCosts.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/modLocale.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "platform/Named.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace {

// A number as the user types it, with "," or "." as the decimal point; the same reading
// serves the checks and what is stored.
bool readNumber(const QString& text, double* value) {
  // The check works on a copy whose comma is turned into a point, so 0,5 and 0.5 both pass.
  // Infinite and NaN results are refused. The target is written only on success, and a null
  // pointer asks for the check alone.
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = parseNumber(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  if (value) *value = LocaleVal(text);
  return true;
}

// Text that can't be read counts as 0. A caller that must tell a bad entry from a real 0 has to
// check first, as cmdOK_Click does through CostsAreNumeric.
double numberOf(const QLineEdit* box) {
  double v = 0;
  return readNumber(box->text(), &v) ? v : 0.0;
}

// The tolerance grows with b but never falls below 1e-9: against 100 a gap of up to 1e-7 counts as
// equal, against 0.5 a gap of up to 1e-9. This absorbs the rounding of shares stored as fractions
// and shown as percentages.
bool differs(double a, double b) { return std::fabs(a - b) > 1e-9 * std::max(1.0, std::fabs(b)); }

// A number as the window shows it: up to 15 significant digits, "." as the point.
QString numberText(double value) { return formatGeneral(value, 15); }

void refuse(const char* message) { MsgBox(QString::fromLatin1(message), vbExclamation); }

}  // namespace

formClassifierCosts::formClassifierCosts(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formClassifierCosts"));
  setWindowTitle(QStringLiteral("Classification Costs"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  lblAbout = named(new QLabel(this), QStringLiteral("lblAbout"));
  lblAbout->setWordWrap(true);
  layout->addWidget(lblAbout);

  auto* matrix = new QGridLayout;
  matrix->addWidget(new QLabel(QStringLiteral("$ Loss"), this), 0, 1);
  matrix->addWidget(new QLabel(QStringLiteral("$ Gain"), this), 0, 2);
  const auto box = [this](const char* name) { return named(new QLineEdit(this), QString::fromLatin1(name)); };
  // Losses sit in grid column 1 and gains in column 2. Both are entered as amounts of 0 or more,
  // so a gain is not typed as a negative cost.
  txtIncorrectFalse = box("txtIncorrectFalse");
  txtIncorrectTrue = box("txtIncorrectTrue");
  txtCorrectTrue = box("txtCorrectTrue");
  txtCorrectFalse = box("txtCorrectFalse");
  matrix->addWidget(new QLabel(QStringLiteral("False classified as True"), this), 1, 0);
  matrix->addWidget(txtIncorrectFalse, 1, 1);
  matrix->addWidget(new QLabel(QStringLiteral("True classified as False"), this), 2, 0);
  matrix->addWidget(txtIncorrectTrue, 2, 1);
  matrix->addWidget(new QLabel(QStringLiteral("True classified as True"), this), 3, 0);
  matrix->addWidget(txtCorrectTrue, 3, 2);
  matrix->addWidget(new QLabel(QStringLiteral("False classified as False"), this), 4, 0);
  matrix->addWidget(txtCorrectFalse, 4, 2);
  layout->addLayout(matrix);
  lblTrueDescription = named(new QLabel(this), QStringLiteral("lblTrueDescription"));
  lblFalseDescription = named(new QLabel(this), QStringLiteral("lblFalseDescription"));
  layout->addWidget(lblTrueDescription);
  layout->addWidget(lblFalseDescription);

  lblAbout1 = named(new QLabel(this), QStringLiteral("lblAbout1"));
  lblAbout1->setWordWrap(true);
  layout->addWidget(lblAbout1);
  // Radio buttons exclude each other within one parent, so each pair gets its own group box. Under
  // a common parent, choosing a learning option would clear the choice of shares.
  auto* shares = named(new QGroupBox(this), QStringLiteral("Frame1"));
  auto* sharesLayout = new QGridLayout(shares);
  optEqualise[0] = named(new QRadioButton(QStringLiteral("As in Data"), shares), QStringLiteral("optEqualise(0)"));
  optEqualise[1] = named(new QRadioButton(QStringLiteral("Specify"), shares), QStringLiteral("optEqualise(1)"));
  sharesLayout->addWidget(optEqualise[0], 0, 0);
  sharesLayout->addWidget(optEqualise[1], 1, 0);
  sharesLayout->addWidget(new QLabel(QStringLiteral("Actual"), shares), 0, 1, 1, 2);
  txtPercentTrue = named(new QLineEdit(QStringLiteral("50"), shares), QStringLiteral("txtPercentTrue"));
  txtPercentFalse = named(new QLineEdit(QStringLiteral("50"), shares), QStringLiteral("txtPercentFalse"));
  sharesLayout->addWidget(new QLabel(QStringLiteral("% True"), shares), 1, 1);
  sharesLayout->addWidget(txtPercentTrue, 1, 2);
  sharesLayout->addWidget(new QLabel(QStringLiteral("% False"), shares), 2, 1);
  sharesLayout->addWidget(txtPercentFalse, 2, 2);
  layout->addWidget(shares);

  lblAbout2 = named(new QLabel(this), QStringLiteral("lblAbout2"));
  layout->addWidget(lblAbout2);
  auto* learning = named(new QGroupBox(this), QStringLiteral("Frame2"));
  auto* learningLayout = new QVBoxLayout(learning);
  optClassTrainAll[0] = named(new QRadioButton(QStringLiteral("Learn on ALL patterns"), learning),
                              QStringLiteral("optClassTrainAll(0)"));
  optClassTrainAll[1] = named(new QRadioButton(QStringLiteral("Learn on INCORRECT patterns only"), learning),
                              QStringLiteral("optClassTrainAll(1)"));
  learningLayout->addWidget(optClassTrainAll[0]);
  learningLayout->addWidget(optClassTrainAll[1]);
  layout->addWidget(learning);

  auto* buttons = new QHBoxLayout;
  cmdOK = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"));
  cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"));
  cmdDefaultCosts = named(new QPushButton(QStringLiteral("Default Costs"), this), QStringLiteral("cmdDefaultCosts"));
  // With autoDefault left on, Enter in one of the text boxes would press a button of the dialog.
  cmdOK->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  cmdDefaultCosts->setAutoDefault(false);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addWidget(cmdDefaultCosts);
  layout->addLayout(buttons);

  for (int i = 0; i < 2; ++i) {
    // The clicked signal is not sent by setChecked, so Form_Load has to call the click handlers
    // itself after it checks a button.
    connect(optEqualise[i], &QRadioButton::clicked, this, [this, i] { optEqualise_Click(i); });
    connect(optClassTrainAll[i], &QRadioButton::clicked, this, [this, i] { optClassTrainAll_Click(i); });
  }
  connect(txtPercentTrue, &QLineEdit::textChanged, this, [this] { txtPercent_Change(true); });
  connect(txtPercentFalse, &QLineEdit::textChanged, this, [this] { txtPercent_Change(false); });
  connect(cmdOK, &QPushButton::clicked, this, &formClassifierCosts::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &formClassifierCosts::cmdCancel_Click);
  connect(cmdDefaultCosts, &QPushButton::clicked, this, &formClassifierCosts::cmdDefaultCosts_Click);
  // Runs last because it writes to the boxes, options and labels built above. The change signals
  // are connected by now, so filling the boxes does reach txtPercent_Change.
  Form_Load();
}

void formClassifierCosts::Form_Load() {
  ClassifierSettings& c = classifierSettings();
  txtIncorrectFalse->setText(numberText(c.IncorrectFalseCost));
  txtIncorrectTrue->setText(numberText(c.IncorrectTrueCost));
  txtCorrectTrue->setText(numberText(c.CorrectTrueCost));
  txtCorrectFalse->setText(numberText(c.CorrectFalseCost));
  SpecifyShares = c.ConsiderSetSize;
  // Kept because a click on the learning options changes the settings at once. By the time of OK
  // the settings alone could not show that the choice had changed.
  TrainAllAtLoad = c.ClassTrainAll;
  // Without the flag, filling the True box would make txtPercent_Change write the rest up to 100
  // into the False box.
  SharesBusy = true;
  // The settings hold shares as fractions. For 0.29 the product is 28.999999999999996 in binary,
  // which 15 digits show as 29.
  txtPercentTrue->setText(numberText(c.TruePercent * 100));
  txtPercentFalse->setText(numberText(c.FalsePercent * 100));
  SharesBusy = false;
  const int train = c.ClassTrainAll ? 0 : 1;
  optClassTrainAll[train]->setChecked(true);
  optClassTrainAll_Click(train);
  const int shares = SpecifyShares ? 1 : 0;
  optEqualise[shares]->setChecked(true);
  // Applies the rest of the mode: enabled state, length limit and, for As in Data, the data's
  // shares in place of those just filled in.
  optEqualise_Click(shares);
  lblAbout->setText(QStringLiteral("The best solution is the one with the minimum 'Cost', which can be considered a "
                                   "monetary value. Incorrect classification costs money, wheras correct "
                                   "classification can make money. The objective is to minimise the cost, which can "
                                   "be negative if we are making money."));
  lblAbout1->setText(QStringLiteral("If your data is a sample, it may not represent the true ratio of classes. Costs "
                                    "can be minimised based on the real ratios entered here."));
  lblAbout2->setText(QStringLiteral("Training can be speeded up by only learning on incorrect patterns."));
  const PatternSet& p = patternSet();
  const int out = p.NumColumns;
  // The output's limits are read at index NumColumns. With no columns, or a FieldMax that doesn't
  // reach that index, both labels show 0 instead of reading outside the arrays.
  const bool ranged = out >= 1 && out <= p.FieldMax.ubound() && out >= p.FieldMax.lbound();
  lblTrueDescription->setText(QStringLiteral("True = ") + (ranged ? numberText(p.FieldMax(out)) : QStringLiteral("0")));
  lblFalseDescription->setText(QStringLiteral("False = ") + (ranged ? numberText(p.FieldMin(out)) : QStringLiteral("0")));
}

// Index 0 shows the data's own shares in locked boxes and returns early. Index 1 opens the boxes
// with a limit of two characters and starts from the True share last shown, rounded to a whole
// number.
void formClassifierCosts::optEqualise_Click(int index) {
  if (!optEqualise[index]->isChecked()) optEqualise[index]->setChecked(true);
  if (index == 0) {
    const Evaluation& e = evaluation();
    SharesBusy = true;
    // Nothing can be typed into the disabled boxes; the data's shares show with all decimals.
    txtPercentTrue->setMaxLength(32767);
    txtPercentFalse->setMaxLength(32767);
    // The length limit has to be lifted before this, or a share such as 45.4545 would be cut to
    // its first two characters.
    txtPercentTrue->setText(numberText(e.DataTrueShare * 100));
    txtPercentFalse->setText(numberText(e.DataFalseShare * 100));
    SharesBusy = false;
    txtPercentTrue->setEnabled(false);
    txtPercentFalse->setEnabled(false);
    SpecifyShares = false;
    return;
  }
  SpecifyShares = true;
  txtPercentTrue->setEnabled(true);
  txtPercentFalse->setEnabled(true);
  // Read before the limit is set, because setMaxLength cuts the text: 45.7 would become 45, while
  // rounding the full value gives 46.
  const double share = numberOf(txtPercentTrue);
  // Cutting the text sends a change signal, and the handler would then work on a pair that is only
  // half updated.
  SharesBusy = true;
  txtPercentTrue->setMaxLength(2);
  txtPercentFalse->setMaxLength(2);
  SharesBusy = false;
  // A single digit is padded, so 5 becomes 05. Writing the True box lets txtPercent_Change fill
  // the other one, for example 54 beside 46.
  const QString text = QStringLiteral("%1").arg(static_cast<long>(std::nearbyint(share)), 2, 10, QLatin1Char('0'));
  if (txtPercentTrue->text() == text) txtPercent_Change(true);  // no change signal for the same text
  else txtPercentTrue->setText(text);
}

// The edited box leads and the other follows: 30 on one side puts 70 on the other. Text that is
// not a number empties its own box and leaves the partner alone, so the pair can stay incomplete
// until SharesAddUp looks at it on OK.
void formClassifierCosts::txtPercent_Change(bool trueBox) {
  if (SharesBusy) return;
  // Held while either box is written, since each change of text sends textChanged back to this
  // method.
  SharesBusy = true;
  QLineEdit* box = trueBox ? txtPercentTrue : txtPercentFalse;
  QLineEdit* partner = trueBox ? txtPercentFalse : txtPercentTrue;
  double value = 0;
  const QString text = box->text().trimmed();
  const bool numeric = readNumber(text, &value);
  if (!text.isEmpty() && numeric && value < 100) partner->setText(numberText(100 - value));
  else if (!numeric) box->clear();
  SharesBusy = false;
}

void formClassifierCosts::optClassTrainAll_Click(int index) {
  if (!optClassTrainAll[index]->isChecked()) optClassTrainAll[index]->setChecked(true);
  // Takes effect without OK, and Cancel does not put the old choice back.
  classifierSettings().ClassTrainAll = index == 0;
}

// Only fills the boxes; the values reach the settings through OK. Each kind of error costs 1 and
// right answers earn nothing.
void formClassifierCosts::cmdDefaultCosts_Click() {
  txtCorrectFalse->setText(QStringLiteral("0"));
  txtCorrectTrue->setText(QStringLiteral("0"));
  txtIncorrectTrue->setText(QStringLiteral("1"));
  txtIncorrectFalse->setText(QStringLiteral("1"));
}

void formClassifierCosts::cmdCancel_Click() { reject(); }

// Has to pass before the other cost checks, since numberOf would hide a bad entry as 0. The loop
// stops at the first bad box, so the user sees one message.
bool formClassifierCosts::CostsAreNumeric() const {
  for (const QLineEdit* b : {txtIncorrectFalse, txtIncorrectTrue, txtCorrectTrue, txtCorrectFalse})
    if (!readNumber(b->text(), nullptr)) {
      refuse("The costs must be numeric values.");
      return false;
    }
  return true;
}

// Returns true when the input is refused, the reverse of the checks around it. One box other than
// 0 is enough to pass, even a negative one: -1, 0, 0, 0 gets through here and is refused by
// CostsNotNegative.
bool formClassifierCosts::AllCostsZero() const {
  for (const QLineEdit* b : {txtIncorrectFalse, txtIncorrectTrue, txtCorrectTrue, txtCorrectFalse})
    if (numberOf(b) != 0) return false;
  refuse("All values cannot be 0 otherwise all solutions are equal and you don't need a model!");
  return true;
}

bool formClassifierCosts::CostsNotNegative() const {
  for (const QLineEdit* b : {txtIncorrectFalse, txtIncorrectTrue, txtCorrectTrue, txtCorrectFalse})
    if (numberOf(b) < 0) {
      refuse("All values must be 0 or more!");
      return false;
    }
  return true;
}

// The percentages are compared only when the user specifies them. Under As in Data the boxes
// merely display the data's shares, so a difference from the stored ones is no change.
bool formClassifierCosts::SettingsChanged() const {
  const ClassifierSettings& c = classifierSettings();
  if (differs(numberOf(txtIncorrectFalse), c.IncorrectFalseCost) || differs(numberOf(txtIncorrectTrue), c.IncorrectTrueCost) ||
      differs(numberOf(txtCorrectTrue), c.CorrectTrueCost) || differs(numberOf(txtCorrectFalse), c.CorrectFalseCost))
    return true;
  if (SpecifyShares != c.ConsiderSetSize) return true;
  if (SpecifyShares && (differs(c.TruePercent * 100, numberOf(txtPercentTrue)) ||
                        differs(c.FalsePercent * 100, numberOf(txtPercentFalse))))
    return true;
  return c.ClassTrainAll != TrainAllAtLoad;
}

// An empty or unreadable box is reported as missing before the sum is tested. 45 and 55 pass, 45
// and 54 are refused.
bool formClassifierCosts::SharesAddUp() const {
  double t = 0, f = 0;
  if (txtPercentTrue->text().trimmed().isEmpty() || txtPercentFalse->text().trimmed().isEmpty() ||
      !readNumber(txtPercentTrue->text(), &t) || !readNumber(txtPercentFalse->text(), &f)) {
    refuse("The percentages are missing!");
    return false;
  }
  if (differs(t + f, 100)) {
    refuse("The percentages do not add up to 100!");
    return false;
  }
  return true;
}

// A failed check shows its message and leaves the dialog open with nothing stored. The shares come
// after SettingsChanged, so an unchanged dialog closes without testing them.
void formClassifierCosts::cmdOK_Click() {
  if (!CostsAreNumeric()) return;
  if (AllCostsZero()) return;
  if (!CostsNotNegative()) return;
  if (!SettingsChanged()) {
    MsgBox(QStringLiteral("No Changes Made!"), vbOKOnly);
    accept();
    return;
  }
  if (SpecifyShares && !SharesAddUp()) return;
  ClassifierSettings& c = classifierSettings();
  c.IncorrectFalseCost = numberOf(txtIncorrectFalse);
  c.IncorrectTrueCost = numberOf(txtIncorrectTrue);
  c.CorrectTrueCost = numberOf(txtCorrectTrue);
  c.CorrectFalseCost = numberOf(txtCorrectFalse);
  c.ConsiderSetSize = SpecifyShares;
  // Under As in Data the boxes hold the data's shares, so the percentages the user specified
  // earlier stay untouched in the settings.
  if (SpecifyShares) {
    c.FalsePercent = numberOf(txtPercentFalse) / 100;
    c.TruePercent = numberOf(txtPercentTrue) / 100;
  }
  try {
    // Has to follow the assignments above, because the error it works out is the cost under the
    // new settings.
    CalculateNetworkErrors();
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()), vbCritical);
    return;
  }
  Evaluation& e = evaluation();
  // The earlier best error was measured with other costs and can't be compared with the new one,
  // so both the current and the best value restart from the recalculated error.
  e.ThisErrorTr = e.BestErrorTr = e.ErrorTr;
  e.ThisErrorTe = e.BestErrorTe = e.ErrorTe;
  display_errors();
  accept();
}
