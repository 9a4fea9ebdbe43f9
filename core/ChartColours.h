#pragma once
// The fourteen chart colour slots: the background colour of each graph area of the
// training window, kept in section "Colours" under the keys "1" to "14" as the decimal
// text of a packed colour (red in the low byte, then green, then blue).
//
// The training window registers its graph areas as a ChartSurface while it exists; the
// options dialog registers its four swatches as ChartSwatches while it is open. The three
// operations below work on whichever of the two is there.
#include <QColor>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;

inline constexpr int kChartSlotCount = 14;

// RGB(192, 192, 192), stored as "12632256".
QColor defaultChartColour();

// A classifier's two classes, one colour each in every view that draws records by class
// (the 3D viewer's box and its three flat projections): class 1 red RGB(255, 0, 0), class 2
// blue RGB(0, 0, 255). A dimmed point keeps its class's colour at kDimmedClassAlpha.
QColor classColour(int classNumber);
inline constexpr int kDimmedClassAlpha = 50;
int32_t packColour(const QColor& colour);
QColor unpackColour(int32_t packed);
// A stored slot value; invalid when the text is not a packed colour.
QColor colourFromSetting(const QString& text);

// The training window's graph areas, slot 1 to 14 ("ERROR", "XY", "ACTUAL", "WEIGHTS",
// "CONNECTIONS", "COMPONENTS", "CADD", "ERPLOT", "INPUTS", "DIST", "ERRSMOOTH", "ERRTIME",
// "XY1", "CLASS1").
class ChartSurface {
 public:
  virtual ~ChartSurface() = default;
  // Whether the slot's area is the one shown (its own visibility, not the window's).
  virtual bool chartAreaVisible(int slot) const = 0;
  virtual QColor chartAreaColour(int slot) const = 0;
  // Gives the area and the controls that follow it the colour.
  virtual void setChartAreaColour(int slot, const QColor& colour) = 0;
  // Redraws the graph on display.
  virtual void redrawChart() = 0;
};

// A ready-made surface over widgets: each slot's picture area and the controls that take
// its colour (slot 8's improvement label, the DIST options, the CLASS1 options and grids).
// The redraw runs the function given.
class WidgetChartSurface : public ChartSurface {
 public:
  struct Slot {
    QWidget* area = nullptr;
    QList<QWidget*> followers;
  };
  // Slots count from 1.
  Slot& slot(int slot) { return slots_.at(slot - 1); }
  void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  bool chartAreaVisible(int slot) const override;
  QColor chartAreaColour(int slot) const override;
  void setChartAreaColour(int slot, const QColor& colour) override;
  void redrawChart() override;

  // The back colour of a widget: its "backColour" property when it has one (a picture
  // area), else its palette (the base colour too for grids, so cells and empty area agree).
  static QColor backColour(const QWidget* widget);
  static void setBackColour(QWidget* widget, const QColor& colour);

 private:
  std::array<Slot, kChartSlotCount> slots_{};
  std::function<void()> redraw_;
};

// The options dialog's colour swatches while it is open.
class ChartSwatches {
 public:
  virtual ~ChartSwatches() = default;
  virtual QColor existingColour() const = 0;
  virtual void setExistingColour(const QColor& colour) = 0;
  virtual void setLastColour(const QColor& colour) = 0;
  virtual void setDefaultColour(const QColor& colour) = 0;
  // The swatch that the pressed "Set as Colour" button takes (selected, last or default).
  virtual QColor sourceColour() const = 0;
};

void setChartSurface(ChartSurface* surface);  // null when the training window goes
ChartSurface* chartSurface();
void setChartSwatches(ChartSwatches* swatches);  // null when the dialog closes
ChartSwatches* chartSwatches();

// Exactly one flag is set: applyStored paints every area from the store (the training
// window's load), resetAll sets every slot back to the default, applyChosen gives the
// swatch colour the dialog names to the graph on display.
void SetChartBackgroundColours(bool applyStored, bool resetAll, bool applyChosen);
// The current-colour swatch takes the colour of the graph area on display.
void GetExistingColour();
// The default-colour swatch takes the default colour when a graph area is on display.
void GetDefaultColours();
