/*
 * Runs the decision tree builder from the workbench window and brings its results back there.
 * WindowTree answers the builder's questions from the window's fields and controls and hands the
 * drawing to WindowTreeDisplay, which passes it on to an installed display or the window's ring
 * display. A run reads the options, grows the tree held by decisionTree(), copies its texts into
 * the window and then sets the pruning spin. Later spin steps and refreshes work on that same tree
 * through a fresh WindowTree.
 */
#include "workbench/svmtree/TreeWorkbench.h"

#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"
#include "workbench/svmtree/formManualSpline.h"
#include "workbench/svmtree/TreeRings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>

namespace {

constexpr int kTreePage = 10;  // SSTab2's "Tree Rings"

std::function<void()>& manualChoice() {
  static std::function<void()> show;
  return show;
}

// A display put in by a test; none: the window's own ring display.
std::unique_ptr<TreeDisplay>& installedDisplay() {
  static std::unique_ptr<TreeDisplay> display;
  return display;
}

// An installed display wins over the window's own. The reference is taken when a WindowTree is
// made, so replacing the display must wait until no WindowTree is in use.
TreeDisplay& displayFor(formRarorOze& w) {
  return installedDisplay() ? *installedDisplay() : static_cast<TreeDisplay&>(treeRingDisplayOf(w));
}

// The results page of the window; the ring pictures come with the display.
class WindowTreeDisplay : public TreeDisplay {
 public:
  WindowTreeDisplay(formRarorOze& w, TreeDisplay& inner) : w_(w), inner_(inner) {}
  void clearPictures() override { inner_.clearPictures(); }
  void drawRings(const DecisionTree& t, bool validation) override { inner_.drawRings(t, validation); }
  void drawNodeStrengthBox(double position) override { inner_.drawNodeStrengthBox(position); }
  // The rule box's lift filter and the validation rings only with a validation set; the
  // results page shows the tree page alone.
  void showTreePage(bool withValidation) override {
    // The inner display goes first, so the visibility set below has the last word.
    inner_.showTreePage(withValidation);
    if (controls(w_).txtLiftDisplay) {
      controls(w_).txtLiftDisplay->clear();
      controls(w_).txtLiftDisplay->setVisible(withValidation);
    }
    if (controls(w_).PicTreeRingsVal) controls(w_).PicTreeRingsVal->setVisible(withValidation);
    if (controls(w_).cmbTreeCodeFormat && !withValidation) controls(w_).cmbTreeCodeFormat->show();
    w_.ShowResultsTab();
    // With ten tabs or fewer there is no page 10 to show, so the tabs stay as they are.
    if (QTabWidget* tabs = controls(w_).SSTab2; tabs && tabs->count() > kTreePage) {
      for (int i = 0; i < tabs->count(); ++i) tabs->setTabVisible(i, i == kTreePage);
      tabs->setCurrentIndex(kTreePage);
    }
  }
  void refresh(const DecisionTree& t) override { inner_.refresh(t); }

 private:
  formRarorOze& w_;
  TreeDisplay& inner_;
};

class WindowTree : public TreeWindow {
 public:
  explicit WindowTree(formRarorOze& w) : w_(w), display_(w, displayFor(w)) {}
  BinningWindow& binning() override { return w_; }
  bool validationOn() override { return w_.RandomTestShareOn || w_.SubPopIsTestSet; }
  Array2<int32_t>& trainFlags() override { return w_.SubPopTrainFlags; }
  Array2<int32_t>& testFlags() override { return w_.SubPopTestFlags; }
  bool isAnyMarkerCategorical() override { return w_.isAnyMarkerCategorical(); }
  bool isMarkerCategorical(const QString& name) override { return w_.isMarkerCategorical(name); }
  QString markerCategoryText(int32_t code, const QString& marker) override {
    return w_.getMarkerCategoryText(code, marker);
  }
  bool recodeTextFields() override { return w_.RecodeTextFields(); }
  QString subPopFilterSql() override {
    const SubPopFilterForm& f = w_.subPopFilter();
    if (!f.useSubPop()) return QString();
    return ::subPopFilterSql(f.conditions(), f.join(), w_.SubPopIsTestSet);
  }
  void showManualChoice() override {
    if (manualChoice()) manualChoice()();
    else showManualSplineDialog(&w_);
  }
  Array1<int32_t>& autoBinCounts() override { return w_.AutoBinCounts; }
  TreeDisplay& display() override { return display_; }

 private:
  formRarorOze& w_;
  WindowTreeDisplay display_;
};

// The options as the controls hold them when Go is pressed; the required IV's box keeps the
// corrected text.
TreeOptions treeOptionsOf(formRarorOze& w) {
  TreeOptions o;
  // The first checked button gives the speed; with none checked the default of TreeOptions stays.
  for (int i = 0; i < 3; ++i)
    if (controls(w).optTreeSpeed[i] && controls(w).optTreeSpeed[i]->isChecked()) {
      o.speed = i;
      break;
    }
  o.interactive = controls(w).chkManualPSpline && controls(w).chkManualPSpline->isChecked();
  QString text = controls(w).txtginidecrease1 ? controls(w).txtginidecrease1->text() : QString();
  o.requiredIV = GetTreeRequiredIV(text);
  if (controls(w).txtginidecrease1) controls(w).txtginidecrease1->setText(text);
  o.minClassCount = w.TreeMinClassCount;
  return o;
}

// Numeric text goes in as a bare number with up to 15 significant digits, so 2.50 becomes 2.5;
// other text goes through sqlTextLiteral.
QString sqlOperand(const QString& value) {
  if (IsNumericText(value)) return QString::number(NumericTextValue(value), 'g', 15);
  return sqlTextLiteral(value);
}

}  // namespace

void setTreeManualChoice(std::function<void()> show) { manualChoice() = std::move(show); }

void setTreeDisplay(std::unique_ptr<TreeDisplay> display) {
  installedDisplay() = std::move(display);
}

QString subPopFilterSql(const SubPopConditions& conditions, SubPopJoin join, bool subPopIsTestSet) {
  QStringList lines;
  for (const SubPopCondition& c : conditions) {
    const QString id = ado::sqlIdentifier(c.field);
    // A comparison with NULL is never true in SQL, so a missing value needs IS NULL or IS NOT
    // NULL. An ordering such as < against a missing value holds for no row, hence 1 = 0.
    if (isMissingText(c.value)) {
      if (c.equality == QLatin1String("=")) lines << id + QStringLiteral(" IS NULL");
      else if (c.equality == QLatin1String("<>")) lines << id + QStringLiteral(" IS NOT NULL");
      else lines << QStringLiteral("1 = 0");
    } else if (c.equality == QLatin1String("<>")) {
      // A plain <> would drop the rows whose field is NULL, while the filter counts them as
      // different. The brackets keep this OR together when the lines are joined by AND.
      lines << QStringLiteral("(") + id + QStringLiteral(" <> ") + sqlOperand(c.value) + QStringLiteral(" OR ") + id +
                   QStringLiteral(" IS NULL)");
    } else {
      lines << id + QLatin1Char(' ') + c.equality + QLatin1Char(' ') + sqlOperand(c.value);
    }
  }
  if (lines.isEmpty()) return QString();
  const QString joined = lines.join(join == SubPopJoin::And ? QStringLiteral("\r\nAND ") : QStringLiteral("\r\nOR "));
  return (subPopIsTestSet ? QStringLiteral(" NOT(") : QStringLiteral(" (")) + joined + QLatin1Char(')');
}

void runDecisionTree(formRarorOze& w) {
  // Must come before treeOptionsOf, which copies this count into the options.
  w.TreeMinClassCount = controls(w).vaSpreadMaxLogIter ? getGridInteger(*controls(w).vaSpreadMaxLogIter, 100, 1) : 100;
  WindowTree window(w);
  DecisionTree& t = decisionTree();
  BuildDecisionTreeRun(window, t, treeOptionsOf(w));
  // The tree-variable listing reads the leaf strings and each node's "name: ..." text.
  w.TreeRules = t.TreeShownStrings;
  w.TreeNodeDescriptions = t.TreeNodeRules;
  if (!w.TreeNodeDescriptions.empty()) w.TreeNodeDescriptions(1) = QString();
  if (QSpinBox* spin = controls(w).UpDown_TreePruning) {
    // setRange and setValue can emit valueChanged, and from the second run on the handler below is
    // connected and would prune the tree just built.
    spin->blockSignals(true);
    spin->setRange(t.PruningMin, std::max(t.PruningMin, t.PruningMax));
    spin->setValue(t.PruningValue);
    spin->blockSignals(false);
    // The property lives on the spin, so a second run adds no second handler; otherwise one step
    // would prune twice.
    if (!spin->property("treePruningWired").toBool()) {
      spin->setProperty("treePruningWired", true);
      QObject::connect(spin, &QSpinBox::valueChanged, &w, [&w](int value) {
        // The handler outlives this run, so it makes its own WindowTree and asks for the tree
        // again instead of capturing the locals.
        WindowTree window(w);
        DecisionTree& tree = decisionTree();
        if (tree.TreePruningLevels.empty()) return;
        UpDown_TreePruning_Change(window, tree, value);
        w.TreeRules = tree.TreeShownStrings;
      });
    }
  }
}

void refreshDecisionTree(formRarorOze& w) {
  WindowTree window(w);
  // Before the first run there are no nodes, and so nothing to draw.
  if (decisionTree().nodeCount() > 0) RefreshTreeDisplay(window, decisionTree());
}
