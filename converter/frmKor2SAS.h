#pragma once
// "Korvaeln >> SAS/Equation": the loaded network as scoring code in one of twelve kinds,
// regenerated at every change of kind, option or name. In an unattended export the window
// chooses SQL and writes the query to the control file's SQL file.
#include "converter/core/SpssDataFileCheck.h"
#include "converter/generators/NetworkCode.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RichText;

class frmKor2SAS : public QWidget {
  Q_OBJECT
 public:
  explicit frmKor2SAS(QWidget* parent = nullptr);

  Q_INVOKABLE void Form_Activate();
  Q_INVOKABLE void SAS_SetUpEverything();
  void fKOR2SASGenerateIt();

  // The state the generators read (tests look at it).
  int CodeKind() const { return codeKind_; }
  int SqlDialect() const { return sqlDialect_; }
  const SyntaxProfile& profile() const { return profile_; }
  const QString& OutputVariableName() const { return outputVariableName_; }
  const GeneratedNetworkCode& lastCode() const { return last_; }
  // The SPSS data-file run of the shown syntax (its session after a run).
  SpssDataFileCheck& spssCheck() { return spssCheck_; }
  const QString& SpssDataFile() const { return spssDataFile_; }

 private:
  void FillCodeTypeList();
  void SetUpCodeKind(bool reset);
  void SetUpSqlDialect();
  void SetUpPrimaryKeyOption();
  void CheckSqlReservedWords();
  void ApplyWordWrap();
  void ResetOutputName();
  void ResetNamesAndData();
  void EnableOutputButtons();
  void ShowNoDestination();
  bool CheckOutputVariableName();
  void optTanH_Click(int index);
  void chkAppendToSource_Click();
  void cmdSaveAs_Click();
  void cmdCopy_Click();
  void cmdLoadSPSSfile_Click();
  NetworkCodeOptions currentOptions() const;
  // The unattended run's outside names; false (with the reason on standard error) when
  // one cannot be written into the query safely.
  bool unattendedNamesAcceptable();
  // The unattended run's SQL file, written once per run.
  void WriteUnattendedSqlFile();
  void colourBox();

  QComboBox* cmbCodeType = nullptr;
  QLineEdit *txtFieldName = nullptr, *txtRootName = nullptr;
  QPushButton* cmdResetFieldName = nullptr;
  QGroupBox *frameFormat = nullptr, *frameComments = nullptr, *frameSASOptions = nullptr, *frameSPSSOptions = nullptr,
            *frameJavaOptions = nullptr, *frameFortranOptions = nullptr, *frameEquationOptions = nullptr,
            *frameSQLOptions = nullptr, *frameSQLVersion = nullptr;
  QRadioButton* optFormat[4] = {};
  QRadioButton* optTanH[2] = {};
  QRadioButton* optWhichVersionOfSQL[3] = {};
  QRadioButton* optPrimaryKey[2] = {};
  QCheckBox *chkIncludeDescription = nullptr, *chkIncludeHeader = nullptr, *chkIncludeLimits = nullptr,
            *chkIncludeTANH = nullptr, *chkSmartFieldNames = nullptr, *chkWordWrap = nullptr,
            *chkAppendToSource = nullptr, *chkSASIncludeVarList = nullptr, *chkSPSSIncludeVarList = nullptr,
            *chkSPSS8charWarning = nullptr, *chkSPSSRemoveFields = nullptr, *chkIncludeSquareBrackets = nullptr,
            *chkSQLIncludeVarList = nullptr;
  QLineEdit *txtSASSourceData = nullptr, *txtSASNewData = nullptr, *txtJavaClass = nullptr, *txtFortranProgram = nullptr;
  QLineEdit *txtCommentLine = nullptr, *txtCommentBlockStart = nullptr, *txtCommentBlockEnd = nullptr,
            *txtLineTerminator = nullptr, *txtLineContinues = nullptr, *txtVarDefStart = nullptr,
            *txtVarDefEnd = nullptr;
  QLineEdit *txtDatabaseName = nullptr, *txtTableName = nullptr, *txtNewSQLTableName = nullptr, *txtKey = nullptr;
  QLabel *lblDatabaseName = nullptr, *lblTableName[2] = {}, *lblKey = nullptr, *lblSaveAs = nullptr,
         *lblProgress = nullptr, *lblCodeType = nullptr;
  QPushButton *cmdLoadSPSSfile = nullptr, *cmdKor2SAS = nullptr, *cmdKor2SPSS = nullptr, *cmdCopy = nullptr,
              *cmdSaveAs = nullptr;
  RichText* txtKorSASWindow = nullptr;

  SyntaxProfile profile_;
  QString outputVariableName_, rootName_ = QStringLiteral("Var"), sasSourceData_, sasNewData_;
  bool loading_ = false, appendToSource_ = false, smartNames_ = true, keepPrimaryKeyOnly_ = false;
  int equationFormat_ = kFormatA, sqlDialect_ = kSqlNone, codeKind_ = kCodeEquation, tanhChoice_ = 1;
  bool unattendedRefused_ = false, sqlFileTried_ = false;
  GeneratedNetworkCode last_;
  QString spssDataFile_;
  SpssDataFileCheck spssCheck_;
};
