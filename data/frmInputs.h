#pragma once
// "Inputs": the field-selection window. The analyst picks the table, the inputs, the
// output, markers, qualifier conditions, the order and sampling; OK commits the lists
// into the data selection and loads the data.
#include "data/SelectionCommit.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmInputs : public QWidget, public UnusableFieldsView {
  Q_OBJECT
 public:
  explicit frmInputs(QWidget* parent = nullptr);
  ~frmInputs() override;

  // Public methods other windows call.
  Q_INVOKABLE void btnCountPatterns_Click();
  void DataBaseStuff(const QString& dataSource);
  bool SetCriteria();
  void SaveCurrentSelections(bool toFile);
  void ClearLists();
  void ShowListCounts();
  void SortAllLists();
  // The lists as the commit takes them.
  FieldSelectionLists selectionLists() const;

  // Buttons and handlers, as the user works them.
  void btnAdd_Click();
  void btnAddAll_Click();
  void btnSubtract_Click();
  void btnSubAll_Click();
  void btnAddOutput_Click();
  void btnSubOutput_Click();
  void btnAddMarker_Click();
  void btnOrderBy_Click();
  void btnSubMarker_Click(int index);
  void btnSubAllMarkers_Click(int index);
  void btnAddQual_Click();
  void btnEdit_Click();
  void lstQual_DblClick();
  void btnSubQual_Click();
  void btnSubAllQual_Click();
  void btnTimeLag_Click();
  void btnChangeDatabase_Click();
  void cmdRandomSample_Click();
  void btnLoadSettingsFile_Click();
  void cmdSaveSettings_Click();
  void btnClose_Click();
  void cmdWidenInputList_Click();
  void cmdWidenTableList_Click();
  void optSort_Click(int index);
  void lstTable_Click();
  // A click on a list (by the user or by making an item current from code).
  void listClick(QListWidget* list);

  // State the tests read.
  QString currentListName() const { return CurrentListName; }
  QString toolsShownFor() const { return ToolsShownFor; }
  QListWidget* sourceList() const { return SourceList; }
  int sortOrder() const { return SortOrder; }
  bool hasDuplicateColumns() const { return HasDuplicateColumns; }
  QStringList textColumns() const { return TextColumns; }
  int numericListLeftTwips() const { return numericLeft_; }
  int numericListWidthTwips() const { return numericWidth_; }
  int tableListWidthTwips() const { return tableWidth_; }

  // UnusableFieldsView
  void clearHighlights() override;
  void highlightOutput() override;
  void highlightInput(int listIndex) override;
  void removeHighlightedInputs() override;
  int inputCount() const override;
  void reload() override;

  // The record count as lblPats shows it ("##,##" with the user's group separator).
  static QString patternCountCaption(int32_t count);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls, one numbered step of the window each, in the order they are made.
  void buildControls();
  void buildDataSourceControls();
  void buildFieldLists();
  void buildChoiceLists();
  void buildOptionLists();
  void buildLoadButtons();
  void buildGuideLines();
  void showWhyOkIsOff();
  void connectControls();
  void Form_Load();
  void setup_tables_list();
  void clearFieldsOfNoTable();
  void PrepopulateListasWithLastSettings(bool fromSettings);
  void RestoreTableListWidth();
  void applyListGeometry();

  // List state.
  void HideTextFieldList();
  void ShowTextFieldList();
  void HideListTools();
  void ShowCurrentListTools();
  void ShowClearButtons();
  void ChooseCurrentList();
  void EnableFieldLists();
  void stateRefresh();
  void ReturnToNumericList(const QString& field);
  void SortNumericLists(QListWidget* list, int mode);
  void AddSelectedToList(QListWidget* target, int limit);
  void RemoveSelectedItem(QListWidget* list);
  void EmptyList(QListWidget* list, QPushButton* clearButton);
  void makeCurrent(QListWidget* list, int row);
  void alignQualifiers();
  void showQualifierWindow();
  void selectTable(int index);
  void setBusy(bool busy);
  void bringToFront();

  // Controls.
  QComboBox* lstTable;
  QListWidget* lstNumericData;
  QListWidget* lstTextData;
  QListWidget* lstInputs;
  QListWidget* lstOutput;
  QListWidget* lstMarkers;
  QListWidget* lstQual[2];
  QListWidget* lstOrderBy;
  QLabel* lblTable;
  QLabel* lblNumeric;
  QLabel* lblText;
  QLabel* lblInputs;
  QLabel* lblOutput;
  QLabel* lblOutputNumericOnly = nullptr;  // says why a text field has no output arrow
  QLabel* lblOkNeedsInput = nullptr;       // says why OK is off
  QLabel* lblMarkers;
  QLabel* lblExclude;
  QLabel* lblOrder;
  QLabel* lblInputCount;
  QLabel* lblVariableCount;
  QLabel* lblTextCount;
  QLabel* lblMarkerCount;
  QLabel* lblPats;
  QLabel* lblTableOrQuery;
  QLabel* lblDatabaseName;
  QLabel* lblDataSource;
  QLabel* lblTQS;
  QLabel* lblPath;
  QLabel* lblCurrentFolder;
  QLineEdit* txtPath;
  QGroupBox* FrameOrderBy;
  QRadioButton* optOrderBy[2];
  QCheckBox* chkLoadExcluded;
  QGroupBox* frameSortOrder;
  QRadioButton* optSort[3];
  QLabel* lblSort[3];
  QPushButton* btnAdd;
  QPushButton* btnAddAll;
  QPushButton* btnSubtract;
  QPushButton* btnSubAll;
  QPushButton* btnAddOutput;
  QPushButton* btnSubOutput;
  QPushButton* btnAddMarker;
  QPushButton* btnOrderBy;
  QPushButton* btnSubMarker[2];
  QPushButton* btnSubAllMarkers[2];
  QPushButton* btnAddQual;
  QPushButton* btnEdit;
  QPushButton* btnSubQual;
  QPushButton* btnSubAllQual;
  QPushButton* btnTimeLag;
  QPushButton* btnCountPatterns;
  QPushButton* btnChangeDatabase;
  QPushButton* cmdRandomSample;
  QPushButton* btnLoadSettingsFile;
  QPushButton* cmdSaveSettings;
  QPushButton* cmdWidenInputList;
  QPushButton* cmdWidenTableList;
  QPushButton* btnClose;
  QList<QFrame*> lines_;  // Line1 .. Line27 as named

  // Window members.
  QListWidget* SourceList = nullptr;
  QString CurrentListName;
  QString ToolsShownFor;
  int SortOrder = 0;
  QStringList TextColumns;
  bool HasDuplicateColumns = false;
  // The source or the chosen table could not be read, and the user has been told why: the
  // restore of a selection stops there without a word more.
  bool SourceUnreadable = false;
  bool TableUnreadable = false;
  // The chosen table holds no numeric field; that has been said, and restoring choices
  // into it would only say it again.
  bool TableWithoutNumbers = false;
  int numericLeft_ = 3120, numericWidth_ = 2055, tableWidth_ = 2700;
};
