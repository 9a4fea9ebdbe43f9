#pragma once
// The information-value report: the contents window, the driver behind the results page's
// report button, and the rich-text writer into txtReportRTF and an .rtf file.
#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QRadioButton;
class formRarorOze;

// "Report Contents": seven section boxes, three formats, OK and Cancel. OK stores the
// ticked sections in the workbench's ReportSections and the format's extension.
class formReportContents : public QDialog {
  Q_OBJECT
 public:
  explicit formReportContents(QWidget* parent = nullptr);
  void cmdOK_Click();
  void cmdCancel_Click();
  bool StoreSections();

  QCheckBox* chkContents[7] = {};
  QRadioButton* optFormat[3] = {};

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void InitialiseSections();
  bool ClosedByButton = false;
};

// The whole report run of the report button.
void CreateIVReport(formRarorOze& w);
// The save dialog ("Save as...", folder key "Word"); "" when cancelled.
QString GetReportFileName(formRarorOze& w, const QString& extension);
// The report into txtReportRTF; with a file name also saved as RTF with page breaks.
void WriteRTFReport(formRarorOze& w, int32_t topCount, const QString& fileName);
// Copies the source to the destination with every "<page>" turned into "\page"; the
// destination is written under a temporary name and renamed over the old file.
bool TidyRTF(const QString& source, const QString& destination);
// The text as one file, through a temporary name; false on any failure.
bool SaveRTF(const QString& text, const QString& path);
