#pragma once
// What the training engine needs of the training window and the main window's menus,
// addressed by the controls' design names ("lblThisErrorTr", "btnZoom(1)", "mnuAutoExclude").
// The training window implements it; RecordingTrainingUi keeps what was set, so the engine
// runs (and is tested) without a window.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class PictureBox;

// A picture box seen through its user coordinate system: (x1, y1) is the upper-left
// corner, (x2, y2) the lower-right, so y grows upwards when y1 > y2.
class GraphArea {
 public:
  virtual ~GraphArea() = default;
  // False (and the previous scale kept) when the scale cannot be set, e.g. zero height.
  virtual bool setScale(double x1, double y1, double x2, double y2) = 0;
  virtual void setDrawWidth(int pixels) = 0;
  virtual void clear() = 0;
  // In the current user units.
  virtual double textWidth(const QString& text) const = 0;
  virtual double textHeight(const QString& text) const = 0;
};

class TrainingUi {
 public:
  virtual ~TrainingUi() = default;
  // Caption of a label, text of a text box.
  virtual void setText(const QString& control, const QString& text) = 0;
  virtual QString text(const QString& control) const = 0;
  virtual void setVisible(const QString& control, bool visible) = 0;
  virtual bool isVisible(const QString& control) const = 0;
  // Check boxes of the training window.
  virtual void setChecked(const QString& control, bool checked) = 0;
  virtual bool isChecked(const QString& control) const = 0;
  // Items of the main window's menus.
  virtual void setMenuChecked(const QString& item, bool checked) = 0;
  virtual void setMenuEnabled(const QString& item, bool enabled) = 0;
  // Buttons of the main window's toolbar, by key ("excel").
  virtual void setToolbarEnabled(const QString& key, bool enabled) = 0;
  // The picture box of that name seen through its scale, or nullptr.
  virtual GraphArea* graphArea(const QString& pictureBox) = 0;
  // The drawing surface of that name for the plotters, or nullptr (nothing is drawn).
  virtual PictureBox* picture(const QString&) { return nullptr; }
  // Lists and combo boxes: their entries and the selected entry (-1 none). Selecting from
  // code runs the list's own click handling in the window.
  virtual QStringList items(const QString&) const { return {}; }
  virtual void setItems(const QString&, const QStringList&) {}
  virtual int listIndex(const QString&) const { return -1; }
  virtual void setListIndex(const QString&, int) {}
  virtual void setEnabled(const QString&, bool) {}
  virtual void setToolTip(const QString&, const QString&) {}
  // A table of text cells, row 0 the headings.
  virtual void setGridCells(const QString&, const std::vector<QStringList>&) {}
  // Colour (0x00BBGGRR) of a line or dot control of a graph key.
  virtual void setLineColour(const QString&, long) {}
  // The training-range window is on show.
  virtual bool trainingRangeShown() const = 0;
  // The graph dispatcher: redraws the graph of GraphType.
  virtual void plotGraph() = 0;
};

// The installed window, or the program-wide recording stand-in when none is.
TrainingUi& trainingUi();
// nullptr goes back to the stand-in. The caller keeps ownership.
void setTrainingUi(TrainingUi* ui);

// The learning-rate box's change rule: a value above 0 (typed with "," or ".") sets the
// input-to-hidden rate, the hidden-to-output rate is a tenth of it.
void learningRateTextChanged(const QString& text);

// A graph area that records what was asked of it; a scale is refused when either side is
// of zero size. Text is one unit wide and one unit high per character until told otherwise.
class RecordingGraphArea : public GraphArea {
 public:
  struct Scale {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  bool setScale(double x1, double y1, double x2, double y2) override;
  void setDrawWidth(int pixels) override { drawWidth = pixels; }
  void clear() override { ++clears; }
  double textWidth(const QString& text) const override { return charWidth * text.size(); }
  double textHeight(const QString&) const override { return charHeight; }

  Scale scale;
  std::vector<Scale> refused;
  int scaleCalls = 0;
  int drawWidth = 1;
  int clears = 0;
  double charWidth = 1, charHeight = 1;
};

// Keeps texts, visibility and check marks by name; counts graph redraws.
class RecordingTrainingUi : public TrainingUi {
 public:
  void setText(const QString& control, const QString& text) override;
  QString text(const QString& control) const override { return texts.value(control); }
  void setVisible(const QString& control, bool visible) override { visibility[control] = visible; }
  bool isVisible(const QString& control) const override { return visibility.value(control, true); }
  void setChecked(const QString& control, bool checked) override { checks[control] = checked; }
  bool isChecked(const QString& control) const override { return checks.value(control, false); }
  void setMenuChecked(const QString& item, bool checked) override { menuChecks[item] = checked; }
  void setMenuEnabled(const QString& item, bool enabled) override { menuEnabled[item] = enabled; }
  void setToolbarEnabled(const QString& key, bool enabled) override { toolbarEnabled[key] = enabled; }
  // A picture set in `pictures` is scaled for real; other names get a recording area.
  GraphArea* graphArea(const QString& pictureBox) override;
  PictureBox* picture(const QString& name) override { return pictures.value(name, nullptr); }
  void setLineColour(const QString& line, long colour) override { lineColours[line] = colour; }
  bool trainingRangeShown() const override { return rangeWindowShown; }
  void plotGraph() override;
  QStringList items(const QString& list) const override { return lists.value(list); }
  void setItems(const QString& list, const QStringList& entries) override { lists[list] = entries; }
  int listIndex(const QString& list) const override { return listIndexes.value(list, -1); }
  void setListIndex(const QString& list, int index) override { listIndexes[list] = index; }
  void setGridCells(const QString& grid, const std::vector<QStringList>& rows) override { gridCells[grid] = rows; }
  void setEnabled(const QString& control, bool on) override { enabled[control] = on; }
  void setToolTip(const QString& control, const QString& tip) override { toolTips[control] = tip; }

  RecordingGraphArea& area(const QString& pictureBox);

  QHash<QString, QString> texts;
  QHash<QString, bool> visibility, checks, menuChecks, menuEnabled, toolbarEnabled;
  bool rangeWindowShown = false;
  int plots = 0;
  std::function<void()> onPlot;  // tests watch what a redraw sees
  std::vector<QString> textLog;  // control names in the order they were written
  QHash<QString, PictureBox*> pictures;  // owned by the test
  QHash<QString, QStringList> lists;
  QHash<QString, int> listIndexes;
  QHash<QString, std::vector<QStringList>> gridCells;
  QHash<QString, bool> enabled;
  QHash<QString, QString> toolTips;
  QHash<QString, long> lineColours;

 private:
  QHash<QString, std::shared_ptr<RecordingGraphArea>> areas_;
  QHash<PictureBox*, std::shared_ptr<GraphArea>> pictureAreas_;
};

// The scale calls of a graph area carried out on a picture box; a refused scale leaves the
// previous one. The picture must outlive the area.
std::shared_ptr<GraphArea> makePictureGraphArea(PictureBox* picture);
