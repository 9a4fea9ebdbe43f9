/*
 * Builds the filter's controls in a window's frame, in one of three layouts, and turns the user's
 * choices into a flag per record. setUpSubPopFilter fills the distinct tables and then the field
 * lists; picking a field fills its value list and reveals the next row. countSubPop reads the
 * rows, has them checked and evaluated, writes the flags into matrices the class only points to,
 * and shows the counts. The host hears of changes and supplies what differs between windows, such
 * as field names and the validation split. trainFlags_ has to point to a matrix before the first
 * count.
 */
#include "workbench/setup/SubPopFilterForm.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "core/ProgramRandom.h"
#include "training/PublicFunctions.h"
#include "workbench/setup/AlgorithmSetup.h"
#include "workbench/setup/DistinctTables.h"
#include "workbench/setup/Workbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// Names and positions a widget in one step and hands it back with its own type, so that creation
// can be nested in the call. The measures are twips and are converted here.
template <typename T>
T* place(T* widget, const QString& name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(twipsRect(left, top, width, height));
  return widget;
}

QLabel* label(QWidget* frame, const QString& name, const QString& text, int left, int top, int width) {
  return place(new QLabel(text, frame), name, left, top, width, 255);
}

QLineEdit* countBox(QWidget* frame, const char* name, int left, int top, int width, int height) {
  auto* box = place(new QLineEdit(frame), QString::fromLatin1(name), left, top, width, height);
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignRight);
  return box;
}

// These texts go unchanged into the conditions, so each must be one that parseOp knows; another
// spelling would select no record. The first one is the default of a new row.
const char* const kEqualities[] = {"=", "<>", ">", ">=", "<", "<="};

// Where each window puts the controls (twips within the filter's frame).
struct Places {
  // The initialisers below are positional, so a member added or moved here shifts the numbers
  // after it in all three layouts.
  int rowTop, rowStep, fieldLeft, fieldWidth, equalityLeft, valueLeft, valueWidth;
  int andLeft, andTop, orLeft, orTop, useLeft, useTop, countLeft, countTop, missingLeft, missingTop;
  int panelTop, panelStep, labelLeft, numberLeft, trueLeft, falseLeft;
  // Defaults for the monitor and the viewer, whose lists end before these three; the workbench
  // overrides them with lower and narrower boxes.
  int comboHeight = 315, boxWidth = 1035, boxHeight = 285;
};
// Rows start at rowTop + rowStep * i, here at 720, 1120 and 1520.
constexpr Places kMonitorPlaces{720, 400, 120, 1935, 2100, 2760, 1575, 2040, 300, 2880, 300, 120, 300, 3360, 1950,
                                120,  1980, 2460, 360, 120, 1080, 2160, 3240};
constexpr Places kViewerPlaces{240,  320,  120,  2295, 2520, 3240, 1575, 4920, 240, 4920, 600, 2520, 1440, 5640, 720,
                               120, 1200, 1860, 330,  120,  1440, 2640, 3840};
// The workbench's frame shares its page with the validation frame: one line per 240 twips.
constexpr Places kWorkbenchPlaces{225, 240, 120, 1695, 1860, 2520, 1815, 780, 975, 120, 975, 1560, 975, 3360, 960,
                                  120,  1215, 1455, 240, 120, 1470, 2490, 3480, 240, 975, 240};

}  // namespace

// The frame becomes the QObject parent, so Qt deletes this object together with the frame.
SubPopFilterForm::SubPopFilterForm(QWidget* frame, Kind kind, SubPopFilterHost& host)
    : QObject(frame), kind_(kind), host_(host) {
  // The viewer lays the frame over its data frame: it must hide what lies below.
  frame->setAutoFillBackground(true);
  buildControls(frame);
}

void SubPopFilterForm::buildControls(QWidget* frame) {
  const bool viewer = kind_ == Kind::Viewer;
  const Places& at = viewer ? kViewerPlaces : kind_ == Kind::Workbench ? kWorkbenchPlaces : kMonitorPlaces;
  const int h = at.comboHeight;
  // Fixes the box size of the chosen layout and hides the function of the same name, which is why
  // the call inside needs the leading ::.
  const auto countBox = [&at](QWidget* parent, const char* name, int left, int top) {
    return ::countBox(parent, name, left, top, at.boxWidth, at.boxHeight);
  };
  for (int i = 0; i < 3; ++i) {
    const int top = at.rowTop + at.rowStep * i;
    cmbSubpop[i] = place(new QComboBox(frame), indexed("cmbSubpop", i), at.fieldLeft, top, at.fieldWidth, h);
    cmbSubPopEquality[i] = place(new QComboBox(frame), indexed("cmbSubPopEquality", i), at.equalityLeft, top, 615, h);
    cmbSubPopVal[i] = place(new QComboBox(frame), indexed("cmbSubPopVal", i), at.valueLeft, top, at.valueWidth, h);
    // The list may be empty or lack the wanted value, so the user can type one, "missing"
    // included. NoInsert keeps typed text from becoming a list item.
    cmbSubPopVal[i]->setEditable(true);
    cmbSubPopVal[i]->setInsertPolicy(QComboBox::NoInsert);
    // The activated signal comes only from the user, not from setCurrentIndex or clear, so filling
    // or resetting the lists in code does not run this handler.
    connect(cmbSubpop[i], &QComboBox::activated, this, [this, i] { cmbSubpop_Click(i); });
    connect(cmbSubPopEquality[i], &QComboBox::activated, this, [this] { host_.filterChanged(); });
    connect(cmbSubPopVal[i], &QComboBox::activated, this, [this, i] {
      cmbSubPopVal[i]->setToolTip(QLatin1Char(' ') + cmbSubPopVal[i]->currentText() + QLatin1Char(' '));
      host_.filterChanged();
      host_.valuePicked(i);
    });
  }
  // Index 0 is OR and index 1 is AND; join() reads only the second button. As siblings in one
  // frame, radio buttons exclude each other.
  optANDOR[0] = place(new QRadioButton(QStringLiteral("OR"), frame), indexed("optANDOR", 0), at.orLeft, at.orTop, 675, 255);
  optANDOR[1] = place(new QRadioButton(QStringLiteral("AND"), frame), indexed("optANDOR", 1), at.andLeft, at.andTop, 675, 255);
  optANDOR[1]->setChecked(true);
  for (QRadioButton* option : optANDOR)
    connect(option, &QRadioButton::clicked, this, [this] { markChanged(); });
  chkUseSubPop = place(new QCheckBox(QStringLiteral("Use Sub Pop"), frame), QStringLiteral("chkUseSubPop"), at.useLeft,
                       at.useTop, 1335, 255);
  chkUseSubPop->setChecked(true);
  // clicked is not sent by setChecked, so countSubPop can clear the box without calling the host
  // back through this handler.
  connect(chkUseSubPop, &QCheckBox::clicked, this, [this] {
    markChanged();
    host_.useSubPopClicked();
  });
  cmdCount = place(new QPushButton(viewer ? QStringLiteral("Replot") : QStringLiteral("Count"), frame),
                   QStringLiteral("cmdCount"), at.countLeft, at.countTop, 975, h);
  connect(cmdCount, &QPushButton::clicked, this, &SubPopFilterForm::cmdCount_Click);
  label(frame, QStringLiteral("lblMissing"), QStringLiteral("enter 'missing' for missing values"), at.missingLeft,
        at.missingTop, 3135);

  // The counts panel: a header row, then counts, shares of all, shares within, lifts.
  const int top = at.panelTop;
  const int step = at.panelStep;
  // The viewer uses this label as a caption left of the first number row; the other windows use it
  // as a column header above the boxes.
  label(frame, indexed("lblSubPopCount", 0), viewer ? QStringLiteral("sub pop count:") : QStringLiteral("Count"),
        viewer ? at.labelLeft : at.numberLeft, viewer ? top + step : top, viewer ? 1320 : 1035);
  label(frame, indexed("lblSubPopCount", 1), QStringLiteral("True"), at.trueLeft, top, 1095);
  label(frame, indexed("lblSubPopCount", 2), QStringLiteral("False"), at.falseLeft, top, 1095);
  if (viewer) {
    label(frame, indexed("lblSubPopCount", 3),
          QStringLiteral("Note: these counts also include cases outside the zoom range"), at.labelLeft, top + 5 * step,
          6495);
    label(frame, indexed("lblSubPopCount", 4), QStringLiteral("all cases"), at.labelLeft, top + 2 * step, 1215);
  }
  // Each row of boxes lies one step lower. In the workbench, with top 1455 and step 240, counts
  // are at 1695, shares of all at 1935, shares within at 2175 and lifts at 2415.
  txtSubPopCount = countBox(frame, "txtSubPopCount", at.numberLeft, top + step);
  txtSubPopCountTrue = countBox(frame, "txtSubPopCountTrue", at.trueLeft, top + step);
  txtSubPopCountFalse = countBox(frame, "txtSubPopCountFalse", at.falseLeft, top + step);
  txtSubPopPercTot = countBox(frame, "txtSubPopPercTot", at.numberLeft, top + 2 * step);
  txtSubPopPercTrue = countBox(frame, "txtSubPopPercTrue", at.trueLeft, top + 2 * step);
  txtSubPopPercFalse = countBox(frame, "txtSubPopPercFalse", at.falseLeft, top + 2 * step);
  txtSubPopCountTruePerc = countBox(frame, "txtSubPopCountTruePerc", at.trueLeft, top + 3 * step);
  txtSubPopCountFalsePerc = countBox(frame, "txtSubPopCountFalsePerc", at.falseLeft, top + 3 * step);
  label(frame, indexed("lbllift", 0), QStringLiteral("lift"), at.labelLeft, top + 4 * step, 495);
  txtSubPopTrueLift = countBox(frame, "txtSubPopTrueLift", at.trueLeft, top + 4 * step);
  txtSubPopFalseLift = countBox(frame, "txtSubPopFalseLift", at.falseLeft, top + 4 * step);
  // The second "lift" goes right of the lift boxes where the frame has room for it.
  const bool roomRight = viewer;
  label(frame, indexed("lbllift", 1), QStringLiteral("lift"), roomRight ? at.falseLeft + 1095 : at.numberLeft,
        top + 4 * step, 495);
}

// The order counts: the limit is needed to fill the tables, and the lists come before the count
// because the count reads them. With the field lists just reset there is no condition yet, so a
// successful count flags all considered records.
bool SubPopFilterForm::setUpSubPopFilter() {
  distinctValueLimit_ = distinctLimitFromSetting(GetSetting(QStringLiteral("Settings"), QStringLiteral("ClassLimit"),
                                                            QStringLiteral("30")));
  const Workbench& w = workbench();
  if (!w.NumericDistinctReady) fillNumericDistinctTables();
  if (!w.TextDistinctReady) fillTextDistinctTables();
  fillSubPopFieldLists();
  if (!countSubPop(false)) {
    MsgBox(QStringLiteral("No Sub Pop"), vbCritical);
    return false;
  }
  return true;
}

// A failure is reported but does not stop the setup; a field whose distinct count stays 0 simply
// offers no values to pick from.
void SubPopFilterForm::fillNumericDistinctTables() {
  try {
    countInputValues(workbench(), patternSet(), static_cast<int>(dataSelection().InputNames.size()), distinctValueLimit_,
                     {});
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()));
  }
}

void SubPopFilterForm::fillTextDistinctTables() {
  const DataSelection& s = dataSelection();
  // Without markers the ready flag stays unset, so the next setup comes here again and returns at
  // once.
  if (s.LastMarkerIndex < 0) return;
  Workbench& w = workbench();
  countMarkerValues(w, patternSet(), s.LastMarkerIndex + 1, distinctValueLimit_, {});
  w.TextDistinctReady = true;
}

void SubPopFilterForm::fillSubPopFieldLists() {
  // The workbench fills its distinct tables itself, with the limit of its settings.
  if (kind_ == Kind::Workbench)
    distinctValueLimit_ = distinctLimitFromSetting(
        GetSetting(QStringLiteral("Settings"), QStringLiteral("ClassLimit"), QStringLiteral("30")));
  // The earlier state is restored at the end instead of plain false, so that a call made during a
  // longer load does not end that load's protection too soon.
  const bool wasLoading = host_.loading();
  host_.setLoading(true);
  const DataSelection& s = dataSelection();
  for (int i = 0; i < 3; ++i) {
    cmbSubpop[i]->clear();
    cmbSubPopVal[i]->clear();
    cmbSubPopEquality[i]->clear();
    // The empty first item means "no field"; resetRow selects it by index 0, and an empty text
    // ends the rows in countSubPop.
    cmbSubpop[i]->addItem(QString());
    // The host may supply its own names; otherwise the list has the inputs, then the markers up to
    // LastMarkerIndex, the same order in which the filter looks a name up.
    if (QStringList names; host_.subPopFieldNames(names)) {
      cmbSubpop[i]->addItems(names);
    } else {
      cmbSubpop[i]->addItems(s.InputNames);
      if (s.LastMarkerIndex >= 0) cmbSubpop[i]->addItems(s.MarkerNames.mid(0, s.LastMarkerIndex + 1));
    }
    for (const char* e : kEqualities) cmbSubPopEquality[i]->addItem(QLatin1String(e));
    cmbSubPopEquality[i]->setCurrentIndex(0);
  }
  showSubPopRows();
  host_.setLoading(wasLoading);
}

// Selecting the empty item matters as much as hiding: a field left in a hidden row would come back
// when the row is shown again.
void SubPopFilterForm::resetRow(int row) {
  cmbSubpop[row]->setCurrentIndex(0);
  cmbSubPopVal[row]->clear();
  cmbSubpop[row]->hide();
  cmbSubPopEquality[row]->hide();
  cmbSubPopVal[row]->hide();
}

// Keeps the rows free of gaps: a row can be used only when the one before it has a field. Clearing
// the first field resets rows 1 and 2; clearing the second resets row 2 and leaves an empty field
// box in row 1 for the next choice.
void SubPopFilterForm::showSubPopRows() {
  markChanged();
  const auto hasField = [this](int row) { return !cmbSubpop[row]->currentText().isEmpty(); };
  const auto showDetails = [this](int row, bool on) {
    cmbSubPopEquality[row]->setVisible(on);
    cmbSubPopVal[row]->setVisible(on);
  };
  if (!hasField(0)) {
    showDetails(0, false);
    resetRow(1);
    resetRow(2);
  } else {
    cmbSubpop[0]->show();
    cmbSubpop[1]->show();
    showDetails(0, true);
  }
  if (!hasField(1)) {
    showDetails(1, false);
    resetRow(2);
  } else {
    showDetails(1, true);
    cmbSubpop[2]->show();
    showDetails(2, true);
  }
  showDetails(2, hasField(2));
}

// The value list is filled before the rows are shown again, and the host is marked as loading
// meanwhile, so that it can tell these changes from the user's own.
void SubPopFilterForm::cmbSubpop_Click(int index) {
  const bool wasLoading = host_.loading();
  host_.setLoading(true);
  markChanged();
  const QString field = cmbSubpop[index]->currentText();
  if (!field.isEmpty()) {
    cmbSubpop[index]->setToolTip(QLatin1Char(' ') + field + QLatin1Char(' '));
    FillSubPopComboVals(index, field);
  } else {
    cmbSubPopVal[index]->clear();
    cmbSubpop[index]->setToolTip(QString());
  }
  showSubPopRows();
  host_.setLoading(wasLoading);
}

void SubPopFilterForm::FillSubPopComboVals(int row, const QString& field) {
  QComboBox* box = cmbSubPopVal[row];
  try {
    const int32_t n = getFieldDistinctCount(field);
    // One value offers no choice, and -1, the mark for too many values, is caught by the first
    // test as well. The box stays editable, so a value can still be typed.
    if (n < 2 || n > distinctValueLimit_) {
      box->clear();
      return;
    }
    const DataSelection& s = dataSelection();
    const Workbench& w = workbench();
    QStringList texts;
    int64_t frequencies = 0;
    if (const int i = static_cast<int>(s.InputNames.indexOf(field)); i >= 0) {
      for (int32_t k = 1; k <= n; ++k) {
        const double v = w.NumericDistinctValues(k, i);
        // The tables hold scaled values, so each is turned back into the field's units for
        // display. The table column is i, while scaleup takes the 1-based data column i + 1.
        // Rounding before the test for -2 tolerates small inaccuracies in the stored code.
        texts << (std::lround(v) == -2 ? QStringLiteral("Missing") : scaleup(v, i + 1));
        frequencies += w.NumericDistinctFreq(k, i);
      }
    } else {
      const int j = static_cast<int>(s.MarkerNames.indexOf(field));
      for (int32_t k = 1; k <= n; ++k) {
        texts << w.TextDistinctValues(k, j);
        frequencies += w.TextDistinctFreq(k, j);
      }
    }
    if (frequencies == 0) return;
    box->clear();
    box->addItems(texts);
    box->setCurrentIndex(0);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub FillSubPopComboVals\n") + QString::fromStdString(e.what()));
  }
}

// Changes that can alter the count go through here, so that the flag and the host's notice stay
// together.
void SubPopFilterForm::markChanged() {
  subPopChanged_ = true;
  host_.filterChanged();
}

// Only the addresses are kept, so both matrices must outlive their use here. With a validation
// matrix set, writeFlags splits the records instead of copying the membership.
void SubPopFilterForm::keepFlagsIn(Array2<int32_t>& training, Array2<int32_t>& validation) {
  trainFlags_ = &training;
  testFlags_ = &validation;
}

// filtered tells the host whether membership comes from evaluated conditions or from
// flagAllRecords; the host picks the split accordingly.
void SubPopFilterForm::writeFlags(const std::vector<uint8_t>& membership, bool filtered) {
  if (!testFlags_) {
    writeFlagColumn(membership, *trainFlags_, subPopSet_);
    return;
  }
  // The split draws from the program's generator, re-seeded from the clock at every count
  // so that two builds on one filter get different validation parts; a fixed seed
  // (KORVALEN_SEED) keeps its sequence, so that a seeded build repeats.
  const ValidationSplit split = host_.validationSplit(filtered);
  if (!environmentSeed()) Randomize();
  splitTrainTest(membership, split, *trainFlags_, *testFlags_, subPopSet_, [] { return Rnd(); });
}

// Sets the flags to 0 but keeps the bounds, so the column that countSubPop made remains.
void SubPopFilterForm::clearFlags() {
  trainFlags_->fill(0);
  if (testFlags_) testFlags_->fill(0);
}

void SubPopFilterForm::cmdCount_Click() {
  // The workbench's button counts interactively; the monitor's and viewer's count as a run would.
  countSubPop(kind_ == Kind::Workbench);
  host_.afterCountButton();
}

SubPopJoin SubPopFilterForm::join() const { return optANDOR[1]->isChecked() ? SubPopJoin::And : SubPopJoin::Or; }

bool SubPopFilterForm::useSubPop() const { return chkUseSubPop->isChecked(); }

// Reads the training column, so a record that the split put into validation gives false although
// it meets the conditions. Records or columns outside the matrix also give false.
bool SubPopFilterForm::inSubPop(int32_t record) const {
  const Array2<int32_t>& flags = *trainFlags_;
  return record >= flags.lbound(1) && record <= flags.ubound(1) && flags.ubound(2) >= subPopSet_ &&
         flags(record, subPopSet_) == 1;
}

// The result says whether a build may go on. With forceCount the conditions are evaluated even
// while Use Sub Pop is off, and an empty or one-class result is shown without being refused; a
// failed check or an error gives false either way.
bool SubPopFilterForm::countSubPop(bool forceCount) {
  const SubPopConsidered rule =
      kind_ == Kind::Viewer ? SubPopConsidered::NotExcluded : SubPopConsidered::OutputKnown;
  try {
    markChanged();
    subPopSet_ = 1;
    const int32_t n = std::max(0, patternSet().PatternCount);
    // Every count starts from one all-zero column: columns a tree added are dropped.
    trainFlags_->redim(1, n, 1, 1);
    if (testFlags_) {
      testFlags_->redim(1, n, 1, 1);
      // The host is told because columns beyond the first are gone from both matrices, and
      // whatever it keeps about them no longer fits.
      host_.flagColumnsReset();
    }
    SubPopConditions rows;
    for (int i = 0; i < 3; ++i) {
      // The first unused row ends the list, which relies on showSubPopRows leaving no gaps.
      // isHidden is true only for a box hidden itself, so a count also works while the surrounding
      // window is not shown.
      if (cmbSubpop[i]->isHidden() || cmbSubpop[i]->currentText().isEmpty()) break;
      rows.push_back({cmbSubpop[i]->currentText(), cmbSubPopEquality[i]->currentText(),
                      cmbSubPopVal[i]->currentText().trimmed()});
    }
    std::vector<uint8_t> membership;
    if (rows.empty()) {
      if (forceCount) {
        MsgBox(QStringLiteral("Please make a selection"), vbInformation);
        return true;
      }
      // A build asked for a filter without a row builds on all records.
      if (kind_ == Kind::Workbench) chkUseSubPop->setChecked(false);
      flagAllRecords(rule, membership);
      writeFlags(membership, false);
      return true;
    }
    // Stored before the check box is looked at, so conditions_ holds the chosen rows even when the
    // flags then cover all records.
    conditions_ = rows;
    if (!useSubPop() && !forceCount) {
      flagAllRecords(rule, membership);
      writeFlags(membership, false);
      return true;
    }
    // A refusal leaves the all-zero column made above, so no flags of an earlier count stay in
    // force.
    if (const QString refusal = checkSubPopConditions(rows); !refusal.isEmpty()) {
      MsgBox(refusal, vbInformation);
      return false;
    }
    SubPopCounts counts;
    try {
      counts = getSubPopCount(rows, join(), rule, membership);
      writeFlags(membership, true);
    } catch (const std::exception& e) {
      // Nothing half-counted is used: the flags go back to all 0 and the count is refused.
      clearFlags();
      MsgBox(QStringLiteral("error in sub getSubPopCount") + QString::fromStdString(e.what()));
      return false;
    }
    showCounts(counts);
    if (forceCount) return true;
    // Tested before the classes: an empty sub-population has no true and no false records either
    // and would otherwise get the one-class message.
    if (counts.count == 0) {
      MsgBox(QStringLiteral("The selected sub population contains no records!"), vbInformation);
      return false;
    }
    if (host_.countsByClass() && (counts.countTrue == 0 || counts.countFalse == 0)) {
      MsgBox(QStringLiteral("The selected sub population contains only one class - perfect discrimination!"),
             vbInformation);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    clearFlags();
    MsgBox(QStringLiteral("Error in sub countSubPop\n") + QString::fromStdString(e.what()));
    return false;
  }
}

// Without counts by class, the class, share and lift boxes show " n/a" rather than figures from an
// earlier count.
void SubPopFilterForm::showCounts(const SubPopCounts& counts) {
  const SubPopPanelTexts t = subPopPanelTexts(counts, host_.countsByClass());
  txtSubPopCount->setText(t.count);
  txtSubPopCountTrue->setText(t.countTrue);
  txtSubPopCountFalse->setText(t.countFalse);
  txtSubPopPercTot->setText(t.percTot);
  txtSubPopPercTrue->setText(t.percTrue);
  txtSubPopPercFalse->setText(t.percFalse);
  txtSubPopCountTruePerc->setText(t.countTruePerc);
  txtSubPopCountFalsePerc->setText(t.countFalsePerc);
  txtSubPopTrueLift->setText(t.trueLift);
  txtSubPopFalseLift->setText(t.falseLift);
}
