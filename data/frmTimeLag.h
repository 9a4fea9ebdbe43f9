#pragma once
// "Time Series": names of tapped-delay and running-average inputs made from the
// highlighted numeric fields.
#include <QDialog>
#include <QStringList>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class frmTimeLag : public QDialog {
 public:
  // fields: the highlighted numeric fields in list order; current: the current one.
  // patternsCaption gives the field-selection window's record count caption, counting the
  // records first when asked to.
  frmTimeLag(const QStringList& fields, const QString& current, std::function<QString(bool recount)> patternsCaption,
             QWidget* parent = nullptr);

  // The wording after the number for a tapped delay.
  static QString delayWording(int value);

 private:
  void Form_Load();
  void optRunningAve_Click();
  void optLaggedDelay_Click();
  void stepBy(int delta);
  void sldTimeSeries_Change();
  void txtTS_Change();
  void BuildNames();
  void cmdOK_Click();
  void cmdCancel_Click();
  bool isDelay() const;

  QStringList fields_;
  QString current_;
  std::function<QString(bool)> patternsCaption_;
  QString LagCode;

  QLabel* text1;
  QLabel* Text2;
  QLabel* txtWhat;
  QGroupBox* Frame1;
  QRadioButton* optRunningAve;
  QRadioButton* optLaggedDelay;
  QLabel* Label1;
  QLineEdit* txtTS;
  QLabel* Label2;
  QPushButton* btnM1;
  QPushButton* BTNp1;
  QSlider* sldTimeSeries;
  QPlainTextEdit* txtString;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
};

// The record count shown by a caption ("1,234" or the user's grouping); -1 when the
// caption holds no number.
long long patternCountOfCaption(const QString& caption);
