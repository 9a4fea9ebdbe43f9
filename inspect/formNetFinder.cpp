/*
 * Scans the pattern data one input at a time for turning points, called knots here, and builds a
 * network from those of the inputs the user keeps. A scan fills KnotTable and KnotInfo, two lists
 * matched by index, and from them the grid of points and the grid of inputs. In the input grid,
 * row 1 stands for ALL and input i has row i + 1. Set Net is enabled only after a completed scan;
 * it passes KnotTable on together with UseMe, which reads the ticks.
 */
#include "inspect/formNetFinder.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/graphs/PlotGraph.h"
#include "numeric/facade/TurningPointFacade.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramFolder.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/MainWindowPort.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "platform/Named.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Compared with the pattern count when the window loads. Exactly this many is still accepted; one
// more turns both action buttons off.
constexpr int32_t kMostPatterns = 5000000;

// Each column as wide as its widest value and its heading, whatever the font.
void fitColumns(Grid* grid) {
  for (int c = 1; c <= grid->maxCols(); ++c) grid->fitColumnToText(c, 1.0);
}

// A spin button beside a text box: each press moves the number by 1 within its range.
QSpinBox* spinFor(QLineEdit* box, int low, int high, const QString& name, QWidget* parent) {
  // The spin button rests at 0 and can only go to -1 or 1, so its value is a direction, not the
  // number itself. The handler adds it to the box and sets it back to 0, ready for the next press.
  // A number outside the range is pulled in: with limits 1 and 10, a press up on 5000 gives 10.
  auto* spin = named(new QSpinBox(parent), name);
  spin->setRange(-1, 1);
  spin->setValue(0);
  spin->setMaximumWidth(18);
  QObject::connect(spin, &QSpinBox::valueChanged, box, [box, spin, low, high](int step) {
    // Setting the spin button back to 0 below sends valueChanged again, and that second call ends
    // here.
    if (step == 0) return;
    const double now = std::nearbyint(parseNumber(box->text().trimmed()));
    const double next = std::clamp(now + step, double(low), double(high));
    box->setText(QString::number(static_cast<int>(next)));
    spin->setValue(0);
  });
  return spin;
}

}  // namespace

formNetFinder::formNetFinder(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("formNetFinder"));
  setWindowTitle(QStringLiteral("Net Finder"));
  auto* layout = new QGridLayout(this);

  FrameScan = named(new QGroupBox(QStringLiteral("Scan What?"), this), QStringLiteral("FrameScan"));
  auto* scan = new QVBoxLayout(FrameScan);
  optOutOrRedsidual[0] = named(new QRadioButton(QStringLiteral("Output"), FrameScan), QStringLiteral("optOutOrRedsidual(0)"));
  optOutOrRedsidual[1] = named(new QRadioButton(QStringLiteral("Error"), FrameScan), QStringLiteral("optOutOrRedsidual(1)"));
  optOutOrRedsidual[0]->setChecked(true);
  scan->addWidget(optOutOrRedsidual[0]);
  scan->addWidget(optOutOrRedsidual[1]);
  layout->addWidget(FrameScan, 0, 0);

  Frame1 = named(new QGroupBox(QStringLiteral("Settings"), this), QStringLiteral("Frame1"));
  auto* settings = new QGridLayout(Frame1);
  // Each entry holds the address of a member pointer, so the loop can create the box and store it
  // in its member. The low and high limits bind only the spin button; typed text is checked by
  // ReadScanSettings when a scan starts.
  struct Box { QLineEdit** box; const char* name; const char* text; const char* label; const char* spin; int low, high; };
  const Box boxes[] = {{&txtMaxKNots, "txtMaxKNots", "5", "Max SPs per Variable", "UpDownMaxKnots", 1, 10},
                       {&txtSmoothing, "txtSmoothing", "100", "Smoothing %", "UpDownSmoothing", 75, 100},
                       {&txtWindowSize, "txtWindowSize", "1", "Starting Window Size", "UpDownWindowSize", 1, 100},
                       {&txtNoiseReduction, "txtNoiseReduction", "1", "Noise Reduction", "UpDownNoiseReduction", 1, 100}};
  int row = 0;
  for (const Box& b : boxes) {
    *b.box = named(new QLineEdit(QString::fromLatin1(b.text), Frame1), QString::fromLatin1(b.name));
    settings->addWidget(new QLabel(QString::fromLatin1(b.label), Frame1), row, 0);
    settings->addWidget(*b.box, row, 1);
    settings->addWidget(spinFor(*b.box, b.low, b.high, QString::fromLatin1(b.spin), Frame1), row, 2);
    ++row;
  }
  cmdMax = named(new QPushButton(QStringLiteral("Max"), Frame1), QStringLiteral("cmdMax"));
  settings->addWidget(cmdMax, 0, 3);
  layout->addWidget(Frame1, 0, 1);

  FrameHeave = named(new QGroupBox(QStringLiteral("Heave Gradient"), this), QStringLiteral("FrameHeave"));
  auto* heave = new QHBoxLayout(FrameHeave);
  txtHeaveGradient = named(new QLineEdit(QStringLiteral("2"), FrameHeave), QStringLiteral("txtHeaveGradient"));
  heave->addWidget(txtHeaveGradient);
  heave->addWidget(spinFor(txtHeaveGradient, 1, 100, QStringLiteral("UpDownHeaveGradient"), FrameHeave));
  layout->addWidget(FrameHeave, 0, 2);

  FrameProgress = named(new QGroupBox(QStringLiteral("Progress"), this), QStringLiteral("FrameProgress"));
  auto* progress = new QVBoxLayout(FrameProgress);
  txtProgressInput = named(new QLineEdit(FrameProgress), QStringLiteral("txtProgressInput"));
  txtProgressVarNun = named(new QLineEdit(FrameProgress), QStringLiteral("txtProgressVarNun"));
  txtProgressPatNum = named(new QLineEdit(FrameProgress), QStringLiteral("txtProgressPatNum"));
  for (QLineEdit* t : {txtProgressInput, txtProgressVarNun, txtProgressPatNum}) {
    t->setReadOnly(true);
    progress->addWidget(t);
  }
  // The library's counters arrive here while it works: keep the window alive.
  for (QLineEdit* t : {txtProgressVarNun, txtProgressPatNum})
    connect(t, &QLineEdit::textChanged, this, [this] {
      update();
      QCoreApplication::processEvents();
    });
  layout->addWidget(FrameProgress, 0, 3);

  auto* buttons = new QHBoxLayout;
  cmdOK = named(new QPushButton(QStringLiteral("Find Special Points"), this), QStringLiteral("cmdOK"));
  cmdSetWeights = named(new QPushButton(QStringLiteral("Set Net"), this), QStringLiteral("cmdSetWeights"));
  // Stays off until doit has finished a scan, since there are no knots to build from before that.
  cmdSetWeights->setEnabled(false);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdSetWeights);
  buttons->addStretch();
  layout->addLayout(buttons, 1, 0, 1, 4);

  lblInstructions = named(new QLabel(this), QStringLiteral("lblInstructions"));
  lblInstructions->setWordWrap(true);
  layout->addWidget(lblInstructions, 2, 0, 1, 4);

  vaSpread1 = named(new Grid(this), QStringLiteral("vaSpread1"));
  vaSpread1->setMaxCols(4);
  const char* knotHeads[] = {"Input No.", "Input Name", "Type", "Value"};
  for (int c = 1; c <= 4; ++c) vaSpread1->setColHeaderText(c, QString::fromLatin1(knotHeads[c - 1]));
  // The columns are used by number further down: 1 is the tick, 2 the number of points, 3 the
  // filter button and 4 the input's name. Moving one means changing ShowInputList,
  // vaSpread2_ButtonClicked, CountSelectedKnots and UseMe together.
  vaSpread2 = named(new Grid(this), QStringLiteral("vaSpread2"));
  vaSpread2->setMaxCols(4);
  const char* inputHeads[] = {"Input / Keep", "Knots", "Filter", "Name"};
  for (int c = 1; c <= 4; ++c) vaSpread2->setColHeaderText(c, QString::fromLatin1(inputHeads[c - 1]));
  layout->addWidget(vaSpread2, 3, 0, 1, 2);
  layout->addWidget(vaSpread1, 3, 2, 1, 2);
  layout->setRowStretch(3, 1);

  connect(cmdOK, &QPushButton::clicked, this, &formNetFinder::cmdOK_Click);
  connect(cmdSetWeights, &QPushButton::clicked, this, &formNetFinder::cmdSetWeights_Click);
  connect(cmdMax, &QPushButton::clicked, this, &formNetFinder::cmdMax_Click);
  connect(vaSpread2, &Grid::buttonClicked, this, &formNetFinder::vaSpread2_ButtonClicked);
  resize(900, 600);
  // Comes last because it hides the grids and may disable the buttons created above.
  Form_Load();
}

formNetFinder::~formNetFinder() = default;  // the open flag stays set once loaded

void formNetFinder::Form_Load() {
  openForms().NetFinderOpen = true;
  vaSpread1->setVisible(false);
  vaSpread2->setVisible(false);
  if (patternSet().PatternCount > kMostPatterns) {
    MsgBox(QStringLiteral("This function is limited to data with less than %1 values.").arg(kMostPatterns), vbOKOnly);
    cmdOK->setEnabled(false);
    cmdSetWeights->setEnabled(false);
  }
}

void formNetFinder::ShowInstructions() {
  lblInstructions->setText(QStringLiteral(
      "This feature selects the network topolgy and initial weights by scanning the data for 'Special Points'. "
      "Once these points have been found, press the 'Set Net' button to create the network. The learning rate "
      "should be low when training a network set this way."));
}

// Runs each time the window is shown, through showEvent. Unusable libraries bring a warning here
// but do not disable the buttons.
void formNetFinder::Form_Activate() {
  ShowInstructions();
  if (!appState().DllsUsable) MsgBox(QStringLiteral("MISSING DLL - THIS WON'T WORK"), vbCritical);
  // The path is known once the window has been shown; doit skips removing the file while it is
  // empty.
  NetFinderFile = runtimeFilePath(QStringLiteral("netfinder.txt"));
  ScanErrors = optOutOrRedsidual[1]->isChecked();
}

void formNetFinder::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form_Activate();
}

// Can put a number far above the spin button's limit of 10 into the box. ReadScanSettings receives
// the same pattern count to judge it by.
void formNetFinder::cmdMax_Click() { txtMaxKNots->setText(QString::number(patternSet().PatternCount)); }

void formNetFinder::cmdOK_Click() {
  ScanErrors = optOutOrRedsidual[1]->isChecked();
  doit(ScanErrors);
}

// Works in three stages: read and settle the settings, scan the inputs one after another, then
// show the results. A refused setting ends it before anything on screen or in the lists has
// changed.
void formNetFinder::doit(bool scanErrors) {
  PatternSet& p = patternSet();
  ScanSettingTexts texts{txtMaxKNots->text(), txtSmoothing->text(), txtWindowSize->text(), txtNoiseReduction->text()};
  QString refusal;
  if (!ReadScanSettings(texts, p.PatternCount, Settings, &refusal)) {
    MsgBox(refusal, vbOKOnly);
    return;
  }
  // A value moved into its range or rounded is written back, and the user is told which.
  struct Used { const char* label; QLineEdit* box; const QString& text; };
  const Used used[] = {{"Max SPs per Variable", txtMaxKNots, texts.maxKnots},
                       {"Smoothing %", txtSmoothing, texts.smoothing},
                       {"Starting Window Size", txtWindowSize, texts.windowSize},
                       {"Noise Reduction", txtNoiseReduction, texts.noiseReduction}};
  QStringList changed;
  for (const Used& u : used) {
    const QString typed = u.box->text().trimmed();
    // Compared as numbers, so a mere change of notation, such as 5.0 becoming 5, is not reported.
    if (parseNumber(typed) != parseNumber(u.text))
      changed << QStringLiteral("%1: %2 was typed, %3 is used.").arg(QString::fromLatin1(u.label), typed, u.text);
    u.box->setText(u.text);
  }
  if (!changed.isEmpty()) MsgBox(changed.join(QStringLiteral("\r\n")), vbInformation);

  // The buffer is laid out as three blocks of this length: input numbers, then positions, then
  // kinds. With 5 rows, the first knot is spread over indexes 0, 5 and 10.
  const int32_t rows = Settings.knotRows;
  KnotBuffer.assign(static_cast<size_t>(rows) * 3, 0.0);
  if (!NetFinderFile.isEmpty() && QFile::exists(NetFinderFile)) QFile::remove(NetFinderFile);
  setCursor(Qt::WaitCursor);
  txtProgressVarNun->clear();
  txtProgressPatNum->clear();
  QCoreApplication::processEvents();
  for (QWidget* w : {static_cast<QWidget*>(vaSpread1), static_cast<QWidget*>(Frame1),
                     static_cast<QWidget*>(vaSpread2), static_cast<QWidget*>(lblInstructions)})
    w->setVisible(false);

  // Earlier results are dropped when the new scan yields its first knot. Both lists are cleared
  // together, which keeps their indexes matched.
  bool fresh = true;
  try {
    const Evaluation& e = evaluation();
    const size_t n = static_cast<size_t>(p.PatternCount);
    // The spans point into the existing arrays without copying them, so those arrays must stay in
    // place during the scan. The targets are either the pattern errors or the outputs, with one
    // value per pattern.
    std::span<const double> values(p.InputData.first(), n * static_cast<size_t>(p.BiasIndex));
    std::span<const double> targets(scanErrors ? e.PatternErrors.first() : p.OutputData.first(), n);
    korlog_facade::TurningPointSettings s;
    s.windowSize = Settings.windowSize;
    s.smoothing = Settings.smoothing;
    s.maxKnots = rows;
    s.noiseReduction = Settings.noiseReduction;
    // Knot positions run from -1 to 1, as the conversion below shows, so this code lies outside
    // that scale.
    s.missingCode = -2;
    const QStringList& names = dataSelection().InputNames;
    for (int i = 1; i <= p.NumInputs; ++i) {
      txtProgressInput->setText(QString::number(i));
      // Negative marks replace the knots of the input before. An entry the routine leaves alone
      // then keeps an input number below 0, which ends the reading loop below.
      for (int32_t k = 0; k < rows; ++k) {
        KnotBuffer[size_t(k)] = -99;
        KnotBuffer[size_t(rows + k)] = -98;
        KnotBuffer[size_t(2 * rows + k)] = -97;
      }
      korlog_facade::FIND_TURNING_POINT(i, KnotBuffer, values, targets, s, ProgressVariableNumber,
                                        ProgressPatternNumber);
      for (int32_t k = 0; k < rows; ++k) {
        const Knot knot{KnotBuffer[size_t(k)], KnotBuffer[size_t(rows + k)], KnotBuffer[size_t(2 * rows + k)]};
        // The first entry without a positive input number ends the list. Written as a negation,
        // the test also stops on NaN.
        if (!(knot.input > 0)) break;
        if (fresh) {
          KnotTable.clear();
          KnotInfo.clear();
          fresh = false;
        }
        const int input = static_cast<int>(std::nearbyint(knot.input));
        // Turns the scaled position back into the field's own units: -1 gives the minimum and 1
        // the maximum. With limits 10 and 30, position 0 becomes 10 + 20 * 1 / 2 = 20.
        KnotText info;
        info.name = input >= 1 && input <= names.size() ? names.at(input - 1) : QString();
        if (input >= 1 && input <= p.NumInputs)
          info.fieldPosition = p.FieldMin(input) + (p.FieldMax(input) - p.FieldMin(input)) * (knot.position + 1) / 2;
        info.kind = KnotKindName(static_cast<int>(std::nearbyint(knot.kind)));
        // Both lists grow in the same step, because ShowKnots reads the number from one and the
        // texts from the other at the same index.
        KnotTable.push_back(knot);
        KnotInfo.push_back(info);
      }
    }
  } catch (const std::exception& error) {
    // The busy cursor, the settings and the instructions hidden for the scan have to be put back
    // here too, as the normal ending is skipped.
    unsetCursor();
    Frame1->setVisible(true);
    lblInstructions->setVisible(true);
    MsgBox(QStringLiteral("Error in Sub DoIt\r\nPlease report\r\n\r\n") + QString::fromUtf8(error.what()), vbOKOnly);
    return;
  }
  ShowKnots(QStringLiteral("ALL"));
  ShowInputList();
  Frame1->setVisible(true);
  lblInstructions->setVisible(true);
  vaSpread2->setMinimumHeight(vaSpread1->height());
  // Reached only when the scan ran through without an exception.
  cmdSetWeights->setEnabled(true);
  unsetCursor();
}

// Lists every knot for ALL, otherwise those whose input has the given name. The matches are
// counted first because the grid needs its number of rows before it is filled, so the test in the
// count and the one in the loop must stay the same.
void formNetFinder::ShowKnots(const QString& filter) {
  const bool all = filter == QLatin1String("ALL");
  int count = 0;
  for (const KnotText& k : KnotInfo) count += all || k.name == filter ? 1 : 0;
  vaSpread1->setVisible(true);
  vaSpread1->setMaxRows(count);
  vaSpread1->setUpdatesEnabled(false);
  int row = 0;
  for (size_t i = 0; i < KnotInfo.size(); ++i) {
    if (!all && KnotInfo[i].name != filter) continue;
    ++row;
    vaSpread1->setText(1, row, QString::number(static_cast<int>(std::nearbyint(KnotTable[i].input))));
    vaSpread1->setText(2, row, KnotInfo[i].name);
    vaSpread1->setText(3, row, KnotInfo[i].kind);
    vaSpread1->setText(4, row, formatFixed(KnotInfo[i].fieldPosition, 3));
  }
  fitColumns(vaSpread1);
  vaSpread1->setUpdatesEnabled(true);
  QCoreApplication::processEvents();
}

// Rebuilds the input grid from KnotTable with each input ticked, so ticks the user cleared after
// an earlier scan are set again.
void formNetFinder::ShowInputList() {
  const PatternSet& p = patternSet();
  const QStringList& names = dataSelection().InputNames;
  vaSpread2->setVisible(true);
  vaSpread2->setMaxRows(p.NumInputs + 1);
  vaSpread2->setUpdatesEnabled(false);
  vaSpread2->setCol(1);
  // Row -1 stands for the whole column, so the cell type set next holds for each row without a
  // loop.
  vaSpread2->setRow(-1);
  vaSpread2->setCellType(Grid::CheckBox);
  vaSpread2->setLock(false);
  vaSpread2->setCol(3);
  vaSpread2->setCellType(Grid::Button);
  vaSpread2->setLock(false);
  KnotTotal = 0;
  for (int i = 1; i <= p.NumInputs; ++i) {
    int count = 0;
    // Knots carry their input number as a double, hence the rounding. Five knots on an input give
    // 3 points, two give 0, and none gives max(0, -2) = 0.
    for (const Knot& k : KnotTable) count += std::nearbyint(k.input) == i ? 1 : 0;
    // Start and End are no special points; an input the routine found nothing on counts 0.
    const int points = std::max(0, count - 2);
    KnotTotal += points;
    vaSpread2->setText(4, i + 1, i - 1 < names.size() ? names.at(i - 1) : QString());
    // CountSelectedKnots reads this cell back as a number, so it must hold nothing but digits.
    vaSpread2->setText(2, i + 1, QString::number(points));
    vaSpread2->setChecked(1, i + 1, true);
    vaSpread2->setCol(3);
    vaSpread2->setRow(i + 1);
    vaSpread2->setTypeButtonText(QStringLiteral("Filter"));
  }
  vaSpread2->setText(4, 1, QStringLiteral("ALL"));
  vaSpread2->setText(2, 1, QString::number(KnotTotal));
  vaSpread2->setChecked(1, 1, true);
  vaSpread2->setCol(3);
  vaSpread2->setRow(1);
  vaSpread2->setTypeButtonText(QStringLiteral("All"));
  fitColumns(vaSpread2);
  vaSpread2->setUpdatesEnabled(true);
}

void formNetFinder::vaSpread2_ButtonClicked(int col, int row) {
  // Ticks set by this handler must not be handled as further clicks of the user.
  if (clickBusy_) return;
  clickBusy_ = true;
  const int last = vaSpread2->maxRows();
  const auto othersTicked = [&] {
    for (int r = 2; r <= last; ++r)
      if (!vaSpread2->isChecked(1, r)) return false;
    return true;
  };
  if (col == 3) {
    // Row 1 shows the points of all inputs. The other rows pass their name cell as the filter, so
    // that text has to match the names stored in KnotInfo.
    ShowKnots(row == 1 ? QStringLiteral("ALL") : vaSpread2->text(4, row));
  } else if (col == 1) {
    if (row > 1) {
      // The ALL tick follows the others: clearing one input clears it, and ticking the last
      // missing input sets it again.
      vaSpread2->setChecked(1, 1, othersTicked());
    } else if (row == 1) {
      // Ticking ALL ticks each input. Clearing it while each input is still ticked has no effect,
      // since the tick is put straight back; inputs are dropped one by one in their own rows.
      if (vaSpread2->isChecked(1, 1))
        for (int r = 2; r <= last; ++r) vaSpread2->setChecked(1, r, true);
      else if (othersTicked())
        vaSpread2->setChecked(1, 1, true);
    }
  }
  clickBusy_ = false;
}

// Starts at row 2 because row 1 holds the total, which would count the points twice. Start and End
// knots are already left out of these numbers.
int32_t formNetFinder::CountSelectedKnots() const {
  int32_t sum = 0;
  for (int r = 2; r <= vaSpread2->maxRows(); ++r)
    if (vaSpread2->isChecked(1, r)) sum += vaSpread2->text(2, r).toInt();
  return sum;
}

// Answers for the network build whether an input is ticked. The name comparison notices a grid
// that no longer matches the current inputs, but it only warns; the tick still decides the answer.
bool formNetFinder::UseMe(int input) const {
  const int row = input + 1;
  const QStringList& names = dataSelection().InputNames;
  const QString expected = input - 1 >= 0 && input - 1 < names.size() ? names.at(input - 1) : QString();
  if (vaSpread2->text(4, row) != expected) MsgBox(QStringLiteral("Dodgy in Sub UseMe"), vbOKOnly);
  return vaSpread2->isChecked(1, row);
}

void formNetFinder::cmdSetWeights_Click() {
  const int32_t count = CountSelectedKnots();
  // Without a special point the build would only leave a bare starting layer.
  if (count <= 0) {
    MsgBox(QStringLiteral("No ticked input has special points: there is no network to set."), vbInformation);
    return;
  }
  // Asks from 51 points on; exactly 50 goes through without a question.
  if (count > 50 &&
      MsgBox(QStringLiteral("There are %1  neurons!\r\nAre you sure you want this configuration?").arg(count),
             vbYesNo | vbQuestion) == vbNo)
    return;
  // Either scan changes trained weights: the output scan starts the hidden layer afresh, the
  // error scan adds neurons, makes them the best weights and lowers the learning rate.
  const bool trained = trainingState().Epoch > 0 || !appState().ModelFile.isEmpty();
  const QString question =
      ScanErrors ? QStringLiteral("Set Net adds new neurons to the trained network and replaces its best weights.\r\n"
                                  "Change the trained network?")
                 : QStringLiteral("Set Net replaces the trained network with a new, untrained one.\r\n"
                                  "Replace the trained network?");
  if (trained && MsgBox(question, vbYesNo | vbQuestion) == vbNo) return;
  Network& n = network();
  // A rate above 0.07 is lowered to it and a smaller one is kept. The second rate is always a
  // tenth of the first: 0.07 gives 0.007, and 0.05 gives 0.005.
  if (n.LearningRateWIH > 0.07) n.LearningRateWIH = 0.07;
  n.LearningRateWHO = n.LearningRateWIH / 10;
  KnotBuild build;
  build.useInput = [this](int input) { return UseMe(input); };
  bool ok = false;
  const double typed = parseNumber(txtHeaveGradient->text().trimmed(), &ok);
  // Only an unreadable or infinite entry is replaced in the box. A readable one stays as typed
  // even when the value used differs from it.
  if (!ok || !std::isfinite(typed)) txtHeaveGradient->setText(QStringLiteral("1"));
  // Rounds to a whole number and keeps it at 1 or more: 2.6 becomes 3, and 0.2 becomes 0 and then
  // 1. The upper limit is the largest int32_t, so the conversion can't overflow.
  const double gradient = ok && std::isfinite(typed) ? std::nearbyint(typed) : 1.0;
  build.gradient = static_cast<int32_t>(std::clamp(gradient, 1.0, 2147483647.0));
  build.notify = [](const QString& text) { MsgBox(text, vbOKOnly); };
  try {
    BuildNetworkFromKnots(ScanErrors, KnotTable, build);
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()), vbCritical);
    // Leaves the window open, without marking the model as changed or moving to the training view.
    return;
  }
  appState().ModelChanged = true;
  ShowTrainingView();
}

void formNetFinder::ShowTrainingView() {
  appState().CurrentView = QStringLiteral("Train");
  MainWindowPort* main = mainWindowPort();
  hide();  // the result windows go, this one among them
  if (main) {
    main->HideChildForms();
    // Lets the hidden windows disappear from the screen before the training view is brought up.
    QCoreApplication::processEvents();
    main->ShowTrainingView();
    // Keeps the toolbar in step with the view. The button may be absent, in which case nothing is
    // checked.
    if (QAction* train = main->toolbarButton(QStringLiteral("train"))) train->setChecked(true);
  } else {
    // Without a main window the training window is opened by its name instead.
    showWorkbenchWindow(QStringLiteral("frmTrain"));
  }
  // Drawn last, once the training view has been brought up by either route.
  PlotGraph();
}
