#pragma once
// "Select TABLE or QUERY": for a saved model whose database was chosen again, the table
// that holds every column the model needs. The answer is left in the selection's View:
// the table, "!!!change database!!!" or "!!!exit!!!".
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The columns a model needs: each input's column once (time-lag prefix cut off, letter
// case ignored), then the markers, then the output last.
QStringList requiredColumns(const QStringList& inputNames, const QStringList& markers, const QString& output);

struct ColumnCheck {
  bool matches = false;
  bool onlyOutputMissing = false;  // a prediction file without the target
};
// Every required column among the available ones, letter case ignored.
ColumnCheck checkRequiredColumns(const QStringList& available, const QStringList& required);

class FrmSelectTable : public QDialog {
 public:
  explicit FrmSelectTable(QWidget* parent = nullptr);

  bool tableMatches() const { return TableMatches; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Activate();
  void lstTable_Click();
  void ListTableColumns(const QString& table);
  void CheckRequiredColumns();
  void leaveWith(const QString& view);

  QStringList RequiredColumns;
  QStringList AvailableColumns;
  int requiredInputs_ = 0;
  bool TableMatches = false;
  bool activated_ = false;

  QComboBox* lstTable;
  QListWidget* lstData;
  QListWidget* lstInputs;
  QListWidget* lstOutput;
  QListWidget* lstMarkers;
  QLabel* lblNoMatch;
  QLabel* lblWtsFile;
  QLabel* lblOriginalDB;
  QLabel* lblOriginalTable;
  QLabel* lblThisDataBase;
  QLabel* lblThisTable[2];
  QLabel* Label4[2];
  QPushButton* btnClose;
  QPushButton* btnCancel;
  QPushButton* btnExit;
};

// Shows the window modally; the answer is in dataSelection().View.
void ShowSelectTable(QWidget* parent = nullptr);
