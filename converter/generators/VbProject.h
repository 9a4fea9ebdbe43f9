#pragma once
// The loaded network as Visual Basic 6 code: the code sections of the prediction form, the
// project, workspace and form files around them, and the plain model text of the equation
// window. No widgets. A block is its lines joined by CR LF, with none after the last line.
#include "converter/core/ConverterModel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// What the texts take from outside the model: the clock, the maker's address, the version.
struct VbTextContext {
  QDateTime now = QDateTime::currentDateTime();
  QString makerWebAddress;
  int majorVersion = 0, minorVersion = 0;
};
// The current time, the address setting and this build's version.
VbTextContext currentVbTextContext();

// A number for code: "." whatever the user's settings, every "," turned into ".".
QString RemoveContinentalComma(double value);
// A number for the user to read: the code text with the user's decimal separator.
QString LocaleNumberText(double value);
// Text for inside a Visual Basic string literal: each double quote doubled.
QString VbStringText(const QString& text);
// A whole Visual Basic string literal on one line: quotes doubled, line breaks as blanks.
QString VbOneLineLiteral(const QString& text);
// "ddd, mmm d yyyy, h:mm AMPM" in English.
QString VbDateText(const QDateTime& when);

// The code sections of the form.
QString fVBAbout(const ConverterNetwork& n, const VbTextContext& c);
QString fVBDataDefs(const ConverterNetwork& n);
QString fVBDataVals(const ConverterNetwork& n);
QString fVBCalcnet(const ConverterNetwork& n);
QString fVBDisplay(const ConverterNetwork& n);
QString fVBNormalise();
QString fVBfrmCode(const ConverterNetwork& n, const VbTextContext& c);

// The project file for a project saved at saveFileName; its form file sits beside it.
QString fVBvbp(const QString& saveFileName);
QString fVBvbw();
// The form description of the network form.
QString fVBfrmLook(const ConverterNetwork& n);
// The whole form file: every section followed by CR LF.
QString VbFormFileText(const ConverterNetwork& n, const VbTextContext& c);

// The save path with its file name's extension, when it has one, replaced by the extension
// (".frm"); a name without one gets the extension added.
QString VbSiblingPath(const QString& saveFileName, const QString& extension);
// Where the project file goes: the save path as given, with ".vbp" added when its file
// name has no extension.
QString VbProjectPath(const QString& saveFileName);
// Writes the project, form and workspace files, each through a temporary name. written
// gets each path once it stands; false with the reason at the first that fails.
bool WriteVbProjectFiles(const QString& saveFileName, const QString& formText, QStringList* written,
                         QString* error);

// The equation window's text and its two sections of its own.
QString fEquDataVals(const ConverterNetwork& n);
QString fEquWeightVals(const ConverterNetwork& n);
QString EquationText(const ConverterNetwork& n, const VbTextContext& c);

// Writes a prediction form's description: each control block numbered in the tab order
// as written, and a client area tall enough for the lowest control.
class VbFormWriter {
 public:
  explicit VbFormWriter(const QString& caption);
  // btnClear, btnPredict, lblOutput, btnDescription, txtPrediction; then the strength box
  // and the output's range labels when asked for.
  void topControls(const QString& outputName, bool confidence, bool range, double seenMin, double seenMax);
  // Column headings (title, left), numbered from 1.
  void headings(const QList<std::pair<QString, int>>& titles);
  // One label per input, at left up to input 15 and at secondLeft from input 16 on.
  void labelRun(const QString& name, int count, int left, int secondLeft, const std::function<QString(int)>& caption);
  // One text box per input; with tag, each carries its tag text.
  void inputBoxes(int count, const std::function<QString(int)>& tag = {});
  QString text() const;

  static int rowTop(int i);
  static QString prop(const char* name, int blanks, int value);
  static QString text(const char* name, int blanks, const QString& value);
  static const QString AutoSize, Visible, Enabled, TabStop, ForeColor;

 private:
  void control(const QString& opening, int top, int height, const std::function<QStringList(int)>& body);
  QString caption_;
  QStringList body_;
  int tab_ = 0, lowest_ = 0;
};
