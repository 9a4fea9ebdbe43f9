/*
 * Builds a modal dialog in code, lets the user choose one of three ways to split the patterns, and
 * on OK turns the choice into new training lists and fresh error figures. The shared TrainingSets
 * record is both source and destination: Form_Activate copies it into the boxes, and btnOK_Click
 * writes it back once CheckRangeEntries or CheckPercentEntry has accepted the text. SetUp switches
 * the frames and, for the first two options, also resets the range boxes. The spin boxes keep no
 * value of their own; asArrows makes them step buttons that edit the text box beside them.
 */
#include "training/FrmTrRange.h"

#include "data/PatternSet.h"
#include "platform/EditFit.h"
#include "platform/FitToText.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/TrainingRanges.h"
#include "training/TrainingSets.h"
#include "training/TrainingSplit.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "platform/Named.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <functional>

namespace {
// A typed number, "," read as "."; false for text that is not wholly a number.
bool typedNumber(const QString& text, double& value) {
  // Blank text returns before value is written, so the caller's own starting value stands.
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  if (t.isEmpty()) return false;
  bool ok = false;
  value = parseNumber(t, &ok);
  // Infinity and NaN are refused too, because the callers go on to compare and step the value.
  return ok && std::isfinite(value);
}

// An up-down is a pair of arrows: each click is one step, and the control goes back to 0.
void asArrows(QSpinBox* upDown, QObject* context, std::function<void(bool up)> step) {
  // Three values are enough: from 0 a click up gives 1 and a click down gives -1, and the handler
  // below reads the sign as the direction.
  upDown->setRange(-1, 1);
  upDown->setValue(0);
  upDown->setButtonSymbols(QSpinBox::UpDownArrows);
  upDown->setFixedWidth(upDown->sizeHint().height());
  // Its own value (always 0) has no room beside the arrows: a sliver of it looked like "(".
  if (auto* edit = upDown->findChild<QLineEdit*>()) edit->hide();
  QObject::connect(upDown, &QSpinBox::valueChanged, context, [upDown, step](int value) {
    if (value == 0) return;
    {
      // The value has to return to 0 after each click, or a second click the same way would be
      // stuck at the end of the range and emit nothing. The blocker keeps this reset from emitting
      // valueChanged itself.
      const QSignalBlocker quiet(upDown);
      upDown->setValue(0);
    }
    step(value > 0);
  });
}

// Read from the pattern set at each call, so the limit shown follows the table loaded at that
// moment.
QString patternCountText() { return QString::number(patternSet().PatternCount); }
}  // namespace

FrmTrRange::FrmTrRange(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmTrRange"));
  setWindowTitle(QStringLiteral("Select Patterns to Tain on"));
  setModal(true);

  const char* captions[3] = {"Train on all patterns", "Random Selection", "Contiguous range"};
  for (int i = 0; i < 3; ++i) {
    optTrainPats[i] = named(new QRadioButton(QLatin1String(captions[i]), this), QStringLiteral("optTrainPats(%1)").arg(i));
    // A user's click emits clicked but setChecked does not, which is why Form_Activate has to call
    // SetUp itself.
    connect(optTrainPats[i], &QRadioButton::clicked, this, [this, i] { SetUp(i); });
  }

  frameRandom = named(new QFrame(this), QStringLiteral("frameRandom"));
  frameRandom->setFrameShape(QFrame::StyledPanel);
  txtTrainPercent = named(new QLineEdit(QStringLiteral("100"), frameRandom), QStringLiteral("txtTrainPercent"));
  UpDownRandomPercent = named(new QSpinBox(frameRandom), QStringLiteral("UpDownRandomPercent"));
  lblRand[0] = named(new QLabel(QStringLiteral("Randomly select approximately"), frameRandom), QStringLiteral("lblRand(0)"));
  lblRand[1] = named(new QLabel(QStringLiteral("percent of patterns to train on"), frameRandom), QStringLiteral("lblRand(1)"));
  auto* randomLayout = new QHBoxLayout(frameRandom);
  randomLayout->addWidget(lblRand[0]);
  randomLayout->addWidget(txtTrainPercent);
  randomLayout->addWidget(UpDownRandomPercent);
  randomLayout->addWidget(lblRand[1]);

  frameContiguous = named(new QFrame(this), QStringLiteral("frameContiguous"));
  frameContiguous->setFrameShape(QFrame::StyledPanel);
  TxtStart = named(new QLineEdit(frameContiguous), QStringLiteral("TxtStart"));
  TxtFinish = named(new QLineEdit(frameContiguous), QStringLiteral("TxtFinish"));
  cmdBeginning = named(new QPushButton(QStringLiteral("<<"), frameContiguous), QStringLiteral("cmdBeginning"));
  cmdEnd = named(new QPushButton(QStringLiteral(">>"), frameContiguous), QStringLiteral("cmdEnd"));
  UpDownStart = named(new QSpinBox(frameContiguous), QStringLiteral("UpDownStart"));
  UpDownEnd = named(new QSpinBox(frameContiguous), QStringLiteral("UpDownEnd"));
  Label1 = named(new QLabel(QStringLiteral("start"), frameContiguous), QStringLiteral("Label1"));
  Label2 = named(new QLabel(QStringLiteral("finish"), frameContiguous), QStringLiteral("Label2"));
  LblMin = named(new QLabel(frameContiguous), QStringLiteral("LblMin"));
  LblMax = named(new QLabel(frameContiguous), QStringLiteral("LblMax"));
  // The share and the pattern numbers are shown whole, as many digits as the table has.
  for (QLineEdit* box : {txtTrainPercent, TxtStart, TxtFinish}) keepTextWhole(box);
  auto* rangeLayout = new QGridLayout(frameContiguous);
  rangeLayout->addWidget(Label1, 0, 1);
  rangeLayout->addWidget(Label2, 0, 4);
  rangeLayout->addWidget(cmdBeginning, 1, 0);
  rangeLayout->addWidget(TxtStart, 1, 1);
  rangeLayout->addWidget(UpDownStart, 1, 2);
  rangeLayout->addWidget(TxtFinish, 1, 4);
  rangeLayout->addWidget(UpDownEnd, 1, 5);
  rangeLayout->addWidget(cmdEnd, 1, 6);
  rangeLayout->addWidget(LblMin, 2, 1);
  rangeLayout->addWidget(LblMax, 2, 4);

  btnOK = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("btnOK"));
  cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  for (QRadioButton* option : optTrainPats) layout->addWidget(option);
  layout->addWidget(frameRandom);
  layout->addWidget(frameContiguous);
  layout->addLayout(buttons);

  asArrows(UpDownStart, this, [this](bool up) { UpDownStart_Change(up); });
  asArrows(UpDownEnd, this, [this](bool up) { UpDownEnd_Change(up); });
  asArrows(UpDownRandomPercent, this, [this](bool up) { UpDownRandomPercent_Change(up); });
  connect(cmdBeginning, &QPushButton::clicked, this, &FrmTrRange::cmdBeginning_Click);
  connect(cmdEnd, &QPushButton::clicked, this, &FrmTrRange::cmdEnd_Click);
  connect(btnOK, &QPushButton::clicked, this, &FrmTrRange::btnOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &FrmTrRange::cmdCancel_Click);
  // With the frames hidden the options alone are narrower than the title.
  widenToTitle(this);
  // Gives the boxes their text and hides the frames the current choice does not use before the
  // first showing; showEvent does the same again each time the dialog appears.
  Form_Activate();
}

// Refilling here drops anything typed before a Cancel, since in this class btnOK_Click alone
// writes to TrainingSets.
void FrmTrRange::showEvent(QShowEvent* event) {
  Form_Activate();
  QDialog::showEvent(event);
}

void FrmTrRange::Form_Activate() {
  const TrainingSets& sets = trainingSets();
  TxtStart->setText(QString::number(sets.StartTrainPat));
  TxtFinish->setText(QString::number(sets.EndTrainPat));
  txtTrainPercent->setText(formatNumber(sets.RandomTrainPercent));
  LblMin->setText(QStringLiteral("Min=1"));
  LblMax->setText(QStringLiteral("Max=") + patternCountText());
  const int index = sets.TrainPatsSelection;
  // An index outside 0 to 2 checks no button, and SetUp then reports it in a message box.
  if (index >= 0 && index <= 2) optTrainPats[index]->setChecked(true);
  // Has to follow the filling of the boxes: for index 0 or 1 it replaces the stored range with 1
  // to PatternCount, and for index 2 it leaves the stored range in place.
  SetUp(index);
}

void FrmTrRange::SetUp(int index) {
  switch (index) {
    case 0:
    case 1:
      frameRandom->setVisible(index == 1);
      frameContiguous->setVisible(false);
      // The hidden range boxes are reset as well. With 80 patterns they now read 1 and 80, so a
      // later switch to option 2 starts from the full range.
      TxtStart->setText(QStringLiteral("1"));
      TxtFinish->setText(patternCountText());
      break;
    case 2:
      frameRandom->setVisible(false);
      frameContiguous->setVisible(true);
      break;
    default:
      MsgBox(QStringLiteral("Invalid Index in Sub SetUp"), vbOKOnly);
      break;
  }
}

int FrmTrRange::checkedOption() const {
  for (int i = 0; i < 3; ++i)
    if (optTrainPats[i]->isChecked()) return i;
  // With no button checked the choice counts as 0, all patterns.
  return 0;
}

// Sets ok when both boxes hold whole numbers, start is from 1 to PatternCount - 1, and finish is
// from start to PatternCount. The first check that fails ends the method, and its box gets a "?",
// which is not a number, so OK stays refused until it is replaced. With 10 patterns, 9 to 10
// passes, 10 to 10 fails on start, and 5 to 3 marks both boxes.
void FrmTrRange::CheckRangeEntries(bool& ok) {
  ok = false;
  const double count = patternSet().PatternCount;
  double start = 0, finish = 0;
  const bool startNumeric = typedNumber(TxtStart->text(), start);
  const bool finishNumeric = typedNumber(TxtFinish->text(), finish);
  auto refuse = [](std::initializer_list<QLineEdit*> boxes) {
    BeepIfEnabled();
    for (QLineEdit* box : boxes) box->setText(QStringLiteral("?"));
  };
  if (!startNumeric) return refuse({TxtStart});
  if (!finishNumeric) return refuse({TxtFinish});
  // The range must start before the last pattern.
  if (start > count - 1) return refuse({TxtStart});
  if (finish > count) return refuse({TxtFinish});
  if (start < 1) return refuse({TxtStart});
  if (finish < 1) return refuse({TxtFinish});
  // The entries stay doubles up to here so that 2.5 is refused rather than rounded to a pattern
  // number.
  if (start != std::floor(start)) return refuse({TxtStart});
  if (finish != std::floor(finish)) return refuse({TxtFinish});
  if (finish < start) return refuse({TxtStart, TxtFinish});
  ok = true;
}

// Both limits, 20 and 100, are accepted. A refusal gives its reason in a message box and leaves
// "?" in the box, so the same text cannot be confirmed by a second OK.
void FrmTrRange::CheckPercentEntry(bool& ok) {
  ok = false;
  double percent = 0;
  QString problem;
  if (!typedNumber(txtTrainPercent->text(), percent)) problem = QStringLiteral("The percentage must be numeric.");
  else if (percent < 20) problem = QStringLiteral("The percentage cannot be less than 20.");
  else if (percent > 100) problem = QStringLiteral("The percentage cannot be greater than 100.");
  if (!problem.isEmpty()) {
    MsgBox(problem, vbExclamation);
    txtTrainPercent->setText(QStringLiteral("?"));
    return;
  }
  ok = true;
}

void FrmTrRange::btnOK_Click() {
  const int option = checkedOption();
  // Option 0 has no typed entry to check, so it starts out as accepted.
  bool ok = true;
  if (option == 2) CheckRangeEntries(ok);
  else if (option == 1) CheckPercentEntry(ok);
  if (!ok) return;

  TrainingSets& sets = trainingSets();
  const int32_t count = patternSet().PatternCount;
  sets.TrainPatsSelection = static_cast<int16_t>(option);
  double value = 0;
  if (option == 2) {
    // The result is not tested because CheckRangeEntries has just accepted the same text; the
    // value is already whole, so nearbyint leaves it as it is.
    typedNumber(TxtStart->text(), value);
    sets.StartTrainPat = static_cast<int32_t>(std::nearbyint(value));
    typedNumber(TxtFinish->text(), value);
    sets.EndTrainPat = static_cast<int32_t>(std::nearbyint(value));
    // Each branch writes all three values, so nothing of an earlier choice stays behind: a range
    // puts the percentage back to 100, and a random share puts the range back to 1 to count.
    sets.RandomTrainPercent = 100;
  } else if (option == 1) {
    sets.StartTrainPat = 1;
    sets.EndTrainPat = count;
    typedNumber(txtTrainPercent->text(), value);
    sets.RandomTrainPercent = value;
  } else {
    sets.StartTrainPat = 1;
    sets.EndTrainPat = count;
    sets.RandomTrainPercent = 100;
  }

  if (!SetTrainingArrays()) return;  // the lists are as they were; the user may choose again
  try {
    if (programSettings().StopExtrapolation) get_maxmin_train();
    ShowTestSetOption();
    CalculateNetworkErrors();
    Evaluation& e = evaluation();
    // The best errors restart from the present ones and the epoch from 0, because figures reached
    // on the old split do not measure the new one. This reads ErrorTr and ErrorTe, so it has to
    // follow CalculateNetworkErrors.
    e.ThisErrorTr = e.BestErrorTr = e.ErrorTr;
    e.ThisErrorTe = e.BestErrorTe = e.ErrorTe;
    trainingState().Epoch = 0;
    // The dialog closes before the redraw; an exception from the steps below is still reported by
    // the catch.
    accept();
    if (trainingState().TrainingStopped) trainingUi().plotGraph();
    if (classifierSettings().EqualiseSetSizesOn) EqualiseSetSizes(false);
    display_errors();
  } catch (const std::exception& failure) {
    MsgBox(QStringLiteral("Error in sub btnOK_Click\n") + QString::fromUtf8(failure.what()), vbOKOnly);
  }
}

void FrmTrRange::cmdCancel_Click() { reject(); }

void FrmTrRange::cmdBeginning_Click() { TxtStart->setText(QStringLiteral("1")); }

void FrmTrRange::cmdEnd_Click() { TxtFinish->setText(patternCountText()); }

namespace {
// Steps by 1 and stops at the ends: with 80 patterns, up at 80 and down at 1 change nothing. Text
// that is not a number, such as the "?" of a refused entry, is left alone.
void stepPatternBox(QLineEdit* box, bool up) {
  double value = 0;
  if (!typedNumber(box->text(), value)) return;
  const double count = patternSet().PatternCount;
  if (up && value < count) value += 1;
  else if (!up && value > 1) value -= 1;
  box->setText(formatNumber(value));
}
}  // namespace

void FrmTrRange::UpDownStart_Change(bool up) { stepPatternBox(TxtStart, up); }

void FrmTrRange::UpDownEnd_Change(bool up) { stepPatternBox(TxtFinish, up); }

// Steps by 5 and keeps the result within 20 to 100. Unreadable text counts as 50, so up gives 55
// and down gives 45. Up from 98 reaches 103 and is cut to 100, up from 10 is lifted to 20 first
// and ends at 25, and down from 22 reaches 17 and is raised to 20.
void FrmTrRange::UpDownRandomPercent_Change(bool up) {
  double percent = 0;
  if (!typedNumber(txtTrainPercent->text(), percent)) percent = 50;
  if (up) {
    if (percent <= 20) percent = 20;
    if (percent < 100) percent += 5;
  } else if (percent > 20) {
    percent -= 5;
  }
  if (percent > 100) percent = 100;
  if (percent < 20) percent = 20;
  txtTrainPercent->setText(formatNumber(percent));
}
