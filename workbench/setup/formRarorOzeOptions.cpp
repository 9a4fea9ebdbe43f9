// The workbench window's option panels: which options each algorithm shows and where, the
// iteration, removal and neuron cells, and the handlers of the option controls.
#include "workbench/setup/formRarorOze.h"

#include "data/DataSelection.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "platform/modLocale.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/AlgorithmSetup.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>
#include <initializer_list>

namespace {
// The window's image list: one small picture per algorithm family.
QIcon imageListPicture(int index) {
  static const QColor colours[] = {Qt::darkGreen, Qt::darkBlue, Qt::darkRed, Qt::darkMagenta,
                                   Qt::darkCyan,  Qt::darkYellow, Qt::black};
  QPixmap pixmap(16, 16);
  // Seven colours repeat: index 1 takes the first, 7 the last and 8 the first again. Adding 7
  // before the remainder keeps index 0 usable (6, black), since in C++ -1 % 7 is -1.
  pixmap.fill(colours[(index - 1 + 7) % 7]);
  QPainter painter(&pixmap);
  painter.setPen(Qt::white);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(index));
  return QIcon(pixmap);
}

// The ensemble's own options lie below "Build Ensemble" in the frame's tall form: only an
// ensemble shows them, and the short form would cut them off.
void showEnsembleOptions(QWidget* frame, bool shown) {
  // The widgets are found by object name below the frame, and a name that finds nothing is
  // skipped, so renaming a control silently drops it from this toggle.
  for (const char* name : {"lblEnsembleModels", "vaNumberEnsembleModels", "lblEnsembleTableName", "txtEnsembleTableName",
                           "lblPrimaryKey", "txtPrimaryKey"})
    if (auto* w = frame->findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(shown);
}
}  // namespace

// Rebuilds the option frame from a blank state: hides the controls the cases below may show,
// restores the shared captions and positions, then shows what the current algorithm needs. The
// reset must come first because one control serves several algorithms: chkManualPSpline is "Auto
// Variable Removal", "Interactive Builder" or "Manual Variable Selection". Only the logistic and
// neural cases break out of the switch and reach the ensemble and removal steps at the end.
void formRarorOze::SetAlgorithmOptions() {
  for (QWidget* w : {static_cast<QWidget*>(frameTreeSpeed), static_cast<QWidget*>(lblVarRemoval),
                     static_cast<QWidget*>(vaSpreadVarRemoval), static_cast<QWidget*>(chkManualPSpline),
                     static_cast<QWidget*>(chkAddAll)})
    w->hide();
  chkManualPSpline->setText(QStringLiteral("Auto Variable Removal"));
  for (QWidget* w : std::initializer_list<QWidget*>{
           txtGiniDecrease, txtginidecrease1, UpDownGiniDecrease, lblGiniIncrease, cmbWhichLogisticAlgorithm,
           chkAutoBins, lblNumNeurons, vaSpreadNumNeurons, chkMinimiseRMS, txtLearningRate, lblLearningRate,
           lblMaxIterations, vaSpreadMaxLogIter, lblSeperateTab, chkBuildEnsemble})
    w->hide();
  showEnsembleOptions(frameMaxLogisticIterations, false);

  auto moveTwips = [](QWidget* w, int left, int top) { w->move(twipsToPixelsX(left), twipsToPixelsY(top)); };
  // Undoes the tree's shift to 2680; the vertical position is the same for both layouts.
  vaSpreadMaxLogIter->move(twipsToPixelsX(1680), vaSpreadMaxLogIter->y());
  moveTwips(txtginidecrease1, 1440, 1800);
  moveTwips(UpDownGiniDecrease, 2040, 1800);
  // The box with the raw number lies exactly behind the one showing the scaled threshold, so both
  // have to move together.
  txtGiniDecrease->move(txtginidecrease1->pos());
  moveTwips(lblVarRemoval, 120, 1440);
  lblVarRemoval->setText(QStringLiteral("Remove per Pass"));
  // Labels end where the standard cells begin; the tree's cells sit further right.
  const int labelWidth = twipsToPixelsX(Algorithm == kDecisionTree ? 2535 : 1560);
  lblMaxIterations->resize(labelWidth, lblMaxIterations->height());
  // From its left edge at 120 the label reaches 1680 twips in the standard layout, just where the
  // iteration cell starts, and 2655 in the tree's, short of the cells at 2680 and 2690.
  lblVarRemoval->resize(labelWidth, lblVarRemoval->height());
  frameMaxLogisticIterations->show();

  switch (Algorithm) {
    case kLogisticRegression:
      for (QWidget* w : std::initializer_list<QWidget*>{cmbWhichLogisticAlgorithm, txtLearningRate, lblLearningRate,
                                                        lblMaxIterations, vaSpreadMaxLogIter, chkManualPSpline,
                                                        vaSpreadVarRemoval, lblVarRemoval, chkBuildEnsemble})
        w->show();
      lblMaxIterations->setText(QStringLiteral("Maximum Iterations"));
      break;
    case kNeuralNetwork:
      for (QWidget* w : std::initializer_list<QWidget*>{lblNumNeurons, vaSpreadNumNeurons, chkMinimiseRMS,
                                                        txtLearningRate, lblLearningRate, lblMaxIterations,
                                                        vaSpreadMaxLogIter, chkManualPSpline, vaSpreadVarRemoval,
                                                        lblVarRemoval, chkBuildEnsemble})
        w->show();
      lblMaxIterations->setText(QStringLiteral("Maximum Iterations"));
      break;
    case kSupportVectorMachine:
      lblSeperateTab->show();
      // Leaving here skips the ensemble layout and the cell limits, so the frame keeps the height
      // the previous algorithm gave it.
      return;
    case kScorecardBuilder:
    case kVariableRanker:
      lblNumNeurons->show();
      vaSpreadNumNeurons->show();
      chkAutoBins->show();
      if (Algorithm == kScorecardBuilder) {
        lblMaxIterations->setText(QStringLiteral("Build Depth"));
        lblMaxIterations->show();
        vaSpreadMaxLogIter->show();
        chkManualPSpline->setText(QStringLiteral("Interactive Builder"));
        chkManualPSpline->show();
        chkAddAll->show();
        txtGiniDecrease->setText(QStringLiteral("10"));
        // 10 / 1000 gives 0.01. The explicit call recomputes the visible box even if the raw box
        // already held 10 under another algorithm's divisor.
        ScaleGiniThreshold();
      }
      SetIterationLimits();
      // Comes after the bin count is shown, because it hides it again when the auto-bin box is
      // still ticked.
      ApplyAutoBinner();
      return;
    case kDecisionTree: {
      frameTreeSpeed->show();
      chkManualPSpline->setText(QStringLiteral("Manual Variable Selection"));
      chkManualPSpline->show();
      vaSpreadMaxLogIter->move(twipsToPixelsX(2680), vaSpreadMaxLogIter->y());
      vaSpreadMaxLogIter->show();
      lblMaxIterations->setText(QStringLiteral("Required cases for split to occur"));
      lblMaxIterations->show();
      moveTwips(txtginidecrease1, 2690, 1400);
      moveTwips(UpDownGiniDecrease, 3290, 1400);
      txtGiniDecrease->move(txtginidecrease1->pos());
      txtGiniDecrease->lower();
      for (QWidget* w : std::initializer_list<QWidget*>{txtGiniDecrease, txtginidecrease1, UpDownGiniDecrease}) w->show();
      txtGiniDecrease->setText(QStringLiteral("10"));
      // The tree's divisor is 50, so the same 10 becomes 0.2.
      ScaleGiniThreshold();
      // Reads the threshold box's position, so it must follow the move to 1400 above. The label
      // now names that box, while the removal cell it usually belongs to stays hidden.
      lblVarRemoval->move(lblVarRemoval->x(), txtginidecrease1->y());
      lblVarRemoval->setText(QStringLiteral("Required IV for split to occur"));
      lblVarRemoval->show();
      SetIterationLimits();
      return;
    }
    default:
      return;
  }
  ApplyEnsembleOption();
  // For logistic regression this also hides the learning rate shown above, unless the chosen
  // variant is kBackprop.
  SetIterationLimits();
  SetRemovalCell();
}

// Makes cell (1, 1) of a one-value grid an integer spinner. Mind the argument order: the maximum
// and the value come before the minimum.
void formRarorOze::SetIterationCell(Grid* cell, int step, int maximum, int value, int minimum) {
  cell->setCol(1);
  cell->setRow(1);
  cell->setBlockMode(false);
  cell->setCellType(Grid::Integer);
  cell->setTypeHAlign(Grid::AlignLeft);
  cell->setTypeSpin(true);
  cell->setTypeSpinWrap(false);
  cell->setTypeIntegerMin(minimum);
  // A maximum of 0 or less becomes 1. The minimum is not adjusted, so callers should pass one no
  // higher than the result.
  cell->setTypeIntegerMax(std::max(1, maximum));
  cell->setTypeSpinInc(step);
  cell->setValue(1, 1, value);
}

// The limits depend on the algorithm, the logistic variant and the number of inputs, so this has
// to run again when one of them changes. If iterationCell gives no setting, the grid keeps its
// former range and value.
void formRarorOze::SetIterationLimits() {
  const int32_t logistic = getLogisticAlgorithm();
  if (auto cell = iterationCell(Algorithm, logistic, static_cast<int32_t>(dataSelection().InputNames.size())))
    SetIterationCell(vaSpreadMaxLogIter, cell->step, cell->maximum, cell->value, cell->minimum);
  if (Algorithm == kLogisticRegression) {
    const bool backprop = logistic == kBackprop;
    for (QWidget* w : std::initializer_list<QWidget*>{chkMinimiseRMS, lblLearningRate, txtLearningRate})
      w->setVisible(backprop);
  }
}

// Each call rewrites the cell's value as well as its limits, so a number typed there is replaced.
void formRarorOze::SetRemovalCell() {
  const IntegerCell cell = removalCell();
  SetIterationCell(vaSpreadVarRemoval, cell.step, cell.maximum, cell.value, cell.minimum);
}

// Label and limits are taken together from neuronsCell because one grid serves as neuron count for
// the network and as bin setting for the scorecard builder and ranker. An algorithm without a
// setting gets the message and leaves both unchanged.
void formRarorOze::setMaxNeurons() {
  const auto cell = neuronsCell(Algorithm);
  if (!cell) {
    MsgBox(QStringLiteral("Error: unrecognised option in setMaxNeurons"), vbCritical);
    return;
  }
  lblNumNeurons->setText(cell->label);
  SetIterationCell(vaSpreadNumNeurons, cell->step, cell->maximum, cell->value, cell->minimum);
}

// The list position is itself the algorithm code, so the order of the combo box rows must match
// constants such as kBackprop. With nothing selected Qt returns -1.
int32_t formRarorOze::getLogisticAlgorithm() const { return cmbWhichLogisticAlgorithm->currentIndex(); }

void formRarorOze::SetAlgorithmTexts() {
  const AlgorithmTexts texts = algorithmTexts(Algorithm, getLogisticAlgorithm());
  setWindowTitle(texts.caption);
  ModelName = texts.modelName;
  // Icon and about text are optional: where the algorithm supplies none, the previous ones stay.
  if (texts.icon) setIcon(*texts.icon);
  if (texts.aboutText) workbench().AlgorithmAboutText = *texts.aboutText;
}

void formRarorOze::setIcon(int index) {
  iconIndex_ = index;
  setWindowIcon(imageListPicture(index));
}

// The removal cell and the importance frame exclude each other. With removal off,
// ShowImportanceFrame has the last word and hides the frame again if an ensemble is being built.
void formRarorOze::ApplyAutoRemoval() {
  const bool removal = chkManualPSpline->isChecked();
  lblVarRemoval->setVisible(removal);
  vaSpreadVarRemoval->setVisible(removal);
  frameImportance->setVisible(!removal);
  if (!removal) ShowImportanceFrame();
}

void formRarorOze::ApplyInteractiveBuilder() {
  if (!chkManualPSpline->isChecked()) {
    lblMaxIterations->show();
    vaSpreadMaxLogIter->show();
    chkAddAll->show();
    // Must follow the show calls: if auto build is ticked, it hides the depth cell again and
    // brings up the threshold instead.
    ApplyAutoBuild();
  } else {
    lblMaxIterations->hide();
    vaSpreadMaxLogIter->hide();
    chkAddAll->hide();
  }
}

// Auto build swaps the build depth for the threshold boxes and hides the interactive option, so
// the two ways of building cannot be chosen together.
void formRarorOze::ApplyAutoBuild() {
  const bool autoBuild = chkAddAll->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblMaxIterations, vaSpreadMaxLogIter, chkManualPSpline})
    w->setVisible(!autoBuild);
  for (QWidget* w : std::initializer_list<QWidget*>{txtGiniDecrease, txtginidecrease1, UpDownGiniDecrease, lblGiniIncrease})
    w->setVisible(autoBuild);
  if (autoBuild) txtGiniDecrease->lower();
}

void formRarorOze::ApplyAutoBinner() {
  const bool autoBins = chkAutoBins->isChecked();
  vaSpreadNumNeurons->setVisible(!autoBins);
  lblNumNeurons->setVisible(!autoBins);
}

// With the ensemble ticked the options frame grows by 960 twips and the validation frame shrinks
// by 720. The share caption also depends on the removal box, which is why chkManualPSpline_Click
// calls this too.
void formRarorOze::ApplyEnsembleOption() {
  const bool ensemble = chkBuildEnsemble->isChecked();
  const int optionsHeight = ensemble ? 3615 : 2655;
  const int validationHeight = ensemble ? 1935 : 2655;
  frameMaxLogisticIterations->resize(frameMaxLogisticIterations->width(), twipsToPixelsY(optionsHeight));
  // Reads the options frame's geometry, so it has to come after the resize.
  PlaceProgressReport();
  frameRandom->resize(frameRandom->width(), twipsToPixelsY(validationHeight));
  if (auto* share = frameRandom->findChild<QLabel*>(QStringLiteral("lblRand_1")))
    share->setText(validationShareCaption(ensemble, chkManualPSpline->isChecked(), Algorithm));
  frameEnsembleSampVars->setVisible(ensemble);
  showEnsembleOptions(frameMaxLogisticIterations, ensemble);
}

void formRarorOze::PlaceProgressReport() {
  // Its bottom stays where it was designed; its top moves below the frame, so the tall
  // frame's ensemble options are never covered.
  const int bottom = twipsToPixelsY(3240 + 1800);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 105
  // twips.
  const int top = std::max(twipsToPixelsY(3240), frameMaxLogisticIterations->geometry().bottom() + 1 + twipsToPixelsY(105));
  // The designed bottom is at 5040 twips. If fewer than 600 remain above it, the height of 600
  // wins and the box ends lower.
  txtModelProgressReport->setGeometry(txtModelProgressReport->x(), top, txtModelProgressReport->width(),
                                      std::max(bottom - top, twipsToPixelsY(600)));
}

void formRarorOze::ShowImportanceFrame() {
  frameImportance->setVisible(!chkManualPSpline->isChecked() && !chkBuildEnsemble->isChecked());
}

// Turns the raw number into the threshold shown: 10 becomes 0.2 for the tree and 0.01 otherwise.
// Text that is not a number leaves the last threshold standing.
void formRarorOze::ScaleGiniThreshold() {
  const QString text = txtGiniDecrease->text();
  if (!IsNumericText(text)) return;
  const double divisor = Algorithm == kDecisionTree ? 50.0 : 1000.0;
  QString scaled = QString::number(NumericTextValue(text) / divisor, 'g', 15);
  // QString::number writes a point in every locale, so it is exchanged for the user's decimal
  // sign.
  scaled.replace(QLatin1Char('.'), GetLocaleString(LOCALE_SDECIMAL));
  txtginidecrease1->setText(scaled);
}

void formRarorOze::chkManualPSpline_Click() {
  const int32_t code = workbench().AlgorithmCode;
  if (code == kScorecardBuilder || code == kDecisionTree) {
    if (chkManualPSpline->isChecked() && workbenchParts().IncludedInputCount(*this) < 2) {
      // Unticked before the branch below reads the box, so the scorecard layout follows the
      // refused state.
      chkManualPSpline->setChecked(false);
      MsgBox(QStringLiteral("The interactive builder is of no use with only 1 varible selected!"), vbInformation);
    }
    if (code == kScorecardBuilder) ApplyInteractiveBuilder();
  } else if (code == kLogisticRegression || code == kNeuralNetwork) {
    ApplyAutoRemoval();
    ApplyEnsembleOption();
  }
}

void formRarorOze::txtTestPercent_Change() {
  const QString text = txtTestPercent->text();
  // A non-zero share and the sub-population test set exclude each other; an empty, zero or
  // non-numeric entry leaves the tick alone.
  if (IsNumericText(text) && NumericTextValue(text) != 0) chkUseSubPopAsTest->setChecked(false);
}

// Reaching the spin box's maximum counts as a step in, any other value as a step back. The count
// stops at 0, and then nothing is redrawn.
void formRarorOze::UpDownZoomLeft_Change() {
  if (UpDownZoomLeft->value() == UpDownZoomLeft->maximum()) {
    ++ZoomLeftSteps;
  } else if (ZoomLeftSteps >= 1) {
    --ZoomLeftSteps;
  } else {
    return;
  }
  workbenchParts().plotIVGraph(*this, getIVPlotKind(optProbWOE[0], optProbWOE[1], optProbWOE[2]));
}

void formRarorOze::UpDownZoomRight_Change() {
  // The directions are reversed against the left arrow: here the maximum is the step back.
  if (UpDownZoomRight->value() != UpDownZoomRight->maximum()) {
    ++ZoomRightSteps;
  } else if (ZoomRightSteps > 0) {
    --ZoomRightSteps;
  } else {
    return;
  }
  workbenchParts().plotIVGraph(*this, getIVPlotKind(optProbWOE[0], optProbWOE[1], optProbWOE[2]));
}

void formRarorOze::txtcNeuron_Change() {
  // Copied before events are processed, since a handler run there may change the box.
  const QString text = txtcNeuron->text();
  QCoreApplication::processEvents();
  repaint();
  if (IsNumericText(text)) {
    const double value = NumericTextValue(text);
    // The range is checked as a double, so a value too large for int never reaches the cast.
    if (value <= ProgressBar1->maximum() && value >= ProgressBar1->minimum())
      ProgressBar1->setValue(static_cast<int>(value));
  }
  repaint();
  QCoreApplication::processEvents();
}
