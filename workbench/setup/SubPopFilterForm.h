#pragma once
// The sub-population filter's controls as the classifier workbench, the score monitor and the
// 3D viewer carry them: three condition rows, AND/OR, "Use Sub Pop", the count button and the
// counts panel, built on the window's frame and bound to the shared filter engine. One
// instance per window, each with its own conditions and flags. The workbench adds a
// validation part: its counts write a training and a validation matrix (see keepFlagsIn).
#include "platform/VbArray.h"
#include "workbench/setup/SubPopFilter.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// What the filter needs of its window.
class SubPopFilterHost {
 public:
  virtual ~SubPopFilterHost() = default;
  // The class boxes and the one-class warning apply (the monitor always; the viewer while it
  // colours by class).
  virtual bool countsByClass() const { return true; }
  // The viewer's loading flag, which keeps its value-box event quiet while lists fill.
  virtual bool loading() const { return false; }
  virtual void setLoading(bool) {}
  // After the filter's own count button has counted.
  virtual void afterCountButton() {}
  // "Use Sub Pop" was clicked.
  virtual void useSubPopClicked() {}
  // A value was picked from a row's list (the box's tool tip is already set).
  virtual void valuePicked(int /*row*/) {}
  // A filter action changed what the next build would use (the workbench's recode-stale flag).
  virtual void filterChanged() {}
  // The names the field boxes list; false: the inputs, then the markers.
  virtual bool subPopFieldNames(QStringList& /*names*/) { return false; }
  // Workbench only, at every count: the validation split in force, settled from the typed
  // share; filtered false when every record with a known output is flagged.
  virtual ValidationSplit validationSplit(bool /*filtered*/) { return {}; }
  // Workbench only: the flag columns go back to the filter's single column.
  virtual void flagColumnsReset() {}
};

class SubPopFilterForm : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Monitor, Viewer, Workbench };
  // Builds the controls on frame; host outlives the form.
  SubPopFilterForm(QWidget* frame, Kind kind, SubPopFilterHost& host);

  bool setUpSubPopFilter();
  void fillSubPopFieldLists();
  void showSubPopRows();
  void cmbSubpop_Click(int index);
  void cmdCount_Click();
  // forceCount: the interactive count of the workbench's button (no refusal of an empty or
  // one-class sub-population; "Please make a selection" without a row).
  bool countSubPop(bool forceCount);
  // Workbench only: the counts write column 1 of these two matrices (training, validation)
  // instead of the form's own flags; both outlive the form.
  void keepFlagsIn(Array2<int32_t>& training, Array2<int32_t>& validation);
  void FillSubPopComboVals(int row, const QString& field);
  void fillNumericDistinctTables();
  void fillTextDistinctTables();

  // The flags of the last count: (record, subPopSet), 1 = in.
  const Array2<int32_t>& subPopFlags() const { return *trainFlags_; }
  int32_t subPopSet() const { return subPopSet_; }
  bool inSubPop(int32_t record) const;
  bool useSubPop() const;
  bool subPopChanged() const { return subPopChanged_; }
  void setSubPopChanged(bool changed) { subPopChanged_ = changed; }
  // The rows in force at the last count.
  const SubPopConditions& conditions() const { return conditions_; }
  int32_t distinctValueLimit() const { return distinctValueLimit_; }
  SubPopJoin join() const;

 private:
  void buildControls(QWidget* frame);
  void showCounts(const SubPopCounts& counts);
  void resetRow(int row);
  void markChanged();
  void clearFlags();
  void writeFlags(const std::vector<uint8_t>& membership, bool filtered);

  Kind kind_;
  SubPopFilterHost& host_;
  std::array<QComboBox*, 3> cmbSubpop{}, cmbSubPopEquality{}, cmbSubPopVal{};
  std::array<QRadioButton*, 2> optANDOR{};
  QCheckBox* chkUseSubPop = nullptr;
  QPushButton* cmdCount = nullptr;
  QLineEdit *txtSubPopCount = nullptr, *txtSubPopCountTrue = nullptr, *txtSubPopCountFalse = nullptr,
            *txtSubPopCountTruePerc = nullptr, *txtSubPopCountFalsePerc = nullptr, *txtSubPopPercTot = nullptr,
            *txtSubPopPercTrue = nullptr, *txtSubPopPercFalse = nullptr, *txtSubPopTrueLift = nullptr,
            *txtSubPopFalseLift = nullptr;

  Array2<int32_t> subPopFlags_;
  Array2<int32_t>* trainFlags_ = &subPopFlags_;
  Array2<int32_t>* testFlags_ = nullptr;  // workbench only
  int32_t subPopSet_ = 1;
  SubPopConditions conditions_;
  int32_t distinctValueLimit_ = 30;
  bool subPopChanged_ = true;
};
