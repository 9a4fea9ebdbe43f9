#pragma once
// "Weight Analysis": the trained network as a grid of its weights (four views), the hidden
// neurons' output weights, and one loaded pattern's values with its answer split into one
// contribution per hidden unit. A click sorts the rows by a neuron's column, or prunes
// (and on a second click restores) one input-to-hidden weight.
#include <QWidget>
#include <cstdint>
#include <vector>

class FlexGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;

class frmViewWeights : public QWidget {
  Q_OBJECT

 public:
  explicit frmViewWeights(QWidget* parent = nullptr);
  ~frmViewWeights() override;

  void Form_Load();
  void Form_Activate();
  void Opt_Click(int view);
  void grdData_Click(int row, int col);
  void sldPage_Scroll(int value);
  void sldPage_Change(int value);
  void UpDownPatNumber_Change(int value);
  // Asks whether the pruned network becomes the best weights (once per set of prunes).
  void AskKeepAsBest();

  int viewMode() const { return ViewMode; }
  int sortState() const { return SortState; }
  int lastSortColumn() const { return LastSortColumn; }
  bool weightsPruned() const { return WeightsPruned; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void RefreshWeightView();
  void BuildWeightGrid();
  void ShowWeights();
  void ShowRanks();
  void ShowPatternValues();
  void ShowPatternAnswer();
  void SortGridByColumn(int col);
  void UnsortRows();
  void ResortRows();
  void patternUpdate();
  int32_t currentPattern() const;
  int rowOfInput(int input) const;
  int colOfUnit(int unit) const;
  void setWeightCell(int row, int col, double weight, const QString& text);
  void setMainMenusEnabled(bool enabled);

  FlexGrid* grdData;
  QGroupBox *Frame1, *Frame2, *FramePage;
  QRadioButton *Opt[4], *optSort, *optPrune;
  QLabel *lblPage, *Label1, *Label2, *Label3, *Label4, *lblAnswer, *LblActual, *lblError;
  QLineEdit *TxtPage, *TxtMarker;
  QSlider* sldPage;
  QSpinBox* UpDownPatNumber;

  int ViewMode = 1;
  int LastSortColumn = 0;
  int SortState = 0;
  bool WeightsPruned = false;
  bool keepAsked_ = false;  // the question was answered for the prunes made so far
  bool menusDisabled_ = false;
  std::vector<int> NeuronRank;               // by hidden unit - FirstHidden
  std::vector<std::vector<int>> WeightRank;  // [unit - FirstHidden][input - 1]
};
