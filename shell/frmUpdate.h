#pragma once
// "Korvalen version checker": the wizard-like window of the release check. Next reads the
// release information once, within the time limit, and reports whether a newer release
// exists; Finish or Cancel closes it.
#include <QByteArray>
#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTextEdit;

class frmUpdate : public QDialog {
  Q_OBJECT

 public:
  explicit frmUpdate(QWidget* parent = nullptr);
  ~frmUpdate() override;

  QString ThisVersion;
  QString LatestVersion;
  QString ReportText;
  int32_t DaysSinceCheck = 0;

 private:
  void cmdNext_Click();
  void startDownload();
  void replyFinished();
  void connectionFailed();
  void tmrProgress_Timer();
  void finishCheck();

  QLabel* lblHeader = nullptr;
  QLabel* lblDiscription = nullptr;
  QLabel* lblClick = nullptr;
  QLabel* lblButton = nullptr;
  QLabel* lblEnd = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* lblDaysSince = nullptr;
  QComboBox* cmbReleaseCheck = nullptr;
  QTextEdit* txtReport = nullptr;
  QProgressBar* proProgress = nullptr;
  QPushButton* cmdNext = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdFinish = nullptr;
  QTimer tmrStatus;
  QTimer tmrCheckForUpdates;
  QTimer tmrProgress;
  QTimer tmrTimeLimit;

  QNetworkAccessManager* netInternet = nullptr;
  QNetworkReply* reply_ = nullptr;
  QByteArray received_;
  bool replyTooLong_ = false;
  bool replyIsVersion_ = false;
};
