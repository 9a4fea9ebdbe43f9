#pragma once
// A scripted workbench window for the tree engine's tests: the binning fake, the tree's
// settings as fields, a dialog that answers from a queue, and a display that records calls.
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/setup/Workbench.h"
#include "workbench/svmtree/DecisionTree.h"

#include <QStringList>
#include <deque>
#include <utility>

class RecordingTreeDisplay : public TreeDisplay {
 public:
  QStringList calls;
  void clearPictures() override { calls << QStringLiteral("clear"); }
  void drawRings(const DecisionTree& t, bool validation) override {
    calls << (validation ? QStringLiteral("rings val ") : QStringLiteral("rings train ")) +
                 QString::number(t.TreeShownStrings.size());
  }
  void drawNodeStrengthBox(double position) override { calls << QStringLiteral("gauge %1").arg(position); }
  void showTreePage(bool withValidation) override { calls << QStringLiteral("page %1").arg(withValidation); }
  void refresh(const DecisionTree& t) override {
    QStringList strings;
    for (int64_t i = t.TreeShownStrings.lbound(); i <= t.TreeShownStrings.ubound(); ++i) strings << t.TreeShownStrings(i);
    calls << QStringLiteral("refresh ") + strings.join(QLatin1Char(';'));
  }
};

class FakeTreeWindow : public TreeWindow {
 public:
  FakeBinningWindow bins;
  Array2<int32_t> test;
  int speed = 0;
  bool manual = false;
  QString ivText = QStringLiteral("0.001");
  int32_t minCount = 100;
  bool validation = false;
  QString filterSql;
  // Dialog answers in order: name (or "-", "--", "") and the value it shows.
  std::deque<std::pair<QString, double>> answers;
  int dialogs = 0;
  QStringList nodeCountsSeen;  // TreeNodeCounts(13) at each showing
  RecordingTreeDisplay shown;
  Array1<int32_t> autoCounts;

  // The options as the build starts, the required IV's text corrected as the box keeps it.
  TreeOptions options() {
    TreeOptions o{speed, manual, 0.0, minCount};
    o.requiredIV = GetTreeRequiredIV(ivText);
    return o;
  }

  BinningWindow& binning() override { return bins; }
  bool validationOn() override { return validation; }
  Array2<int32_t>& trainFlags() override { return bins.flags; }
  Array2<int32_t>& testFlags() override { return test; }
  bool isAnyMarkerCategorical() override { return false; }
  bool isMarkerCategorical(const QString&) override { return false; }
  QString markerCategoryText(int32_t, const QString&) override { return QStringLiteral("??"); }
  bool recodeTextFields() override { return true; }
  QString subPopFilterSql() override { return filterSql; }
  void showManualChoice() override {
    ++dialogs;
    nodeCountsSeen << workbench().TreeNodeCounts(13);
    if (answers.empty()) {
      workbench().ChosenVariable = QString();
      return;
    }
    workbench().ChosenVariable = answers.front().first;
    workbench().ChosenVariableIV = answers.front().second;
    answers.pop_front();
  }
  Array1<int32_t>& autoBinCounts() override { return autoCounts; }
  TreeDisplay& display() override { return shown; }
};
