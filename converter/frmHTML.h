#pragma once
// "Korvalen >> Web Page": the loaded network as an HTML calculator page, in the colours,
// sizes and introduction the user picks here.
#include <QLabel>
#include <QWidget>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// A colour sample that reports which mouse button pressed it.
class ColourSampleLabel : public QLabel {
  Q_OBJECT
 public:
  ColourSampleLabel(const QString& text, const char* name, QWidget* parent);
  QColor backColour() const;
  QColor foreColour() const;
  void setBackColour(const QColor& c);
  void setForeColour(const QColor& c);
 signals:
  void pressed(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void restyle();
  QColor back_, fore_;
};

// "RGB(r,g,b)" of a colour value (red in the lowest byte).
QString ColourToRgbText(unsigned colour);
unsigned colourValue(const QColor& c);

class frmHTML : public QWidget {
  Q_OBJECT
 public:
  explicit frmHTML(QWidget* parent = nullptr);

  Q_INVOKABLE virtual void Form_Activate();
  void ResetPageOptions();
  void PickPageColour(Qt::MouseButton button, const QColor& current);
  void PickGridColour(Qt::MouseButton button, const QColor& current);
  void PickWarningColour(const QColor& current);
  QString pagePath() const { return pagePath_; }

 protected:
  // The MARS window is this window with its own name, page writer and a few controls more.
  frmHTML(const QString& name, QWidget* parent);
  // Fills the style's sizes and introduction from the window, before each page write.
  void prepareStyle();
  // Writes the page; false with the reason.
  virtual bool writePage(QString* why);
  // After Save, the page written and the question asked.
  void finishSave(bool written, const QString& why);
  QPushButton* cmdSaveAs_;

 private:
  void build();
  void FillFontSizeLists();
  void SetDefaultColours();
  void ColourSampleInputs(const QColor& c, int which);
  QColor PickColour(const QColor& current);
  void cmdSaveAs_Click();
  void WriteNetworkPage();

  QPlainTextEdit* txtIntro_;
  QComboBox* lstNormalFontSize_;
  QComboBox* lstDataGridFontSize_;
  ColourSampleLabel* lblPageBackground_;
  ColourSampleLabel* lblPageBackgroundText_;
  ColourSampleLabel* lblDataGrid_;
  std::vector<ColourSampleLabel*> lblInputs_;
  ColourSampleLabel* lblWarnings_;
  QLabel* lblSaveAs_;
  QLabel* lblProgress_;
  QString pagePath_;
};
