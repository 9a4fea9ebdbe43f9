#pragma once
// "Variable Selection Code": code that keeps the fields ticked in another window's grid
// (the one KeepList names), or drops the unticked ones, as a spreadsheet macro, an SQL
// SELECT, a SAS DATA step or an SPSS SAVE command; copied or saved to a file.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class RichText;

enum KeepFormat : int16_t { kKeepMacro = 0, kKeepSql = 1, kKeepSas = 2, kKeepSpss = 3 };

// The code for fields f(1..) of which the first n came from the grid (keep mode adds the
// output field after them). view names the table; viewColumns are its columns as the data
// layer lists them, which drop-mode SQL selects less the dropped ones. n <= 0 gives
// "Not applicable"; a format outside 0..3 "".
QString GetKeepCodeText(const QStringList& fields, bool keep, int16_t format, int32_t n, const QString& view,
                        const QStringList& viewColumns = {});

// The columns of the view through the data connection (opened on the data source when
// none is open); empty when they cannot be listed.
QStringList keepViewColumns();

class formKeepCode : public QWidget {
  Q_OBJECT
 public:
  explicit formKeepCode(QWidget* parent = nullptr);

  void Form_Load();
  void FillFormatList();
  void RefreshKeepCode();
  // False, the box unchanged, when a grid cell cannot be read.
  bool BuildKeepCode(bool keep, int16_t format);
  void ColourKeepCode(RichText& box, int16_t format);
  void SaveKeepCode();
  QString ChooseKeepCodeFile();
  // Through a temporary file renamed over the old one; "Created ..." or "Problem creating file ...".
  bool WriteKeepCodeFile(const QString& path, const QString& text);

  void cmbFormat_Click();
  void optKeep_Click();
  void cmdCopy_Click();
  void cmdSave_Click();
  void cmdOK_Click();

  RichText* txtKeepCode = nullptr;
  QLabel* lblFormat = nullptr;
  QComboBox* cmbFormat = nullptr;
  QGroupBox* FrameKeep = nullptr;
  QRadioButton* optKeep[2] = {nullptr, nullptr};
  QPushButton* cmdCopy = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdOK = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool loaded_ = false;
};
