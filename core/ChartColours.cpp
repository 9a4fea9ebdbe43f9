/*
 * Moves colours between the registered graph areas, the settings store and the open dialog's
 * swatches. A colour goes to the store as packed decimal text and comes back through
 * colourFromSetting, which turns unusable text into an invalid colour that the painting skips. The
 * registered surface and swatches are not owned here, and an operation returns early when one it
 * needs is null.
 */
#include "core/ChartColours.h"

#include "platform/Settings.h"

#include <QAbstractScrollArea>
#include <QWidget>

namespace {

ChartSurface* surface = nullptr;
ChartSwatches* swatches = nullptr;

const QString kSection = QStringLiteral("Colours");
constexpr int32_t kDefaultPacked = 192 + 192 * 256 + 192 * 65536;  // 12632256

QString slotKey(int slot) { return QString::number(slot); }

// Alpha is left out of the comparison, and an invalid colour equals nothing, not even another
// invalid one.
bool sameColour(const QColor& a, const QColor& b) {
  return a.isValid() && b.isValid() && packColour(a) == packColour(b);
}

}  // namespace

QColor defaultChartColour() { return QColor(192, 192, 192); }

QColor classColour(int classNumber) { return classNumber == 1 ? QColor(255, 0, 0) : QColor(0, 0, 255); }

// Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
int32_t packColour(const QColor& colour) {
  return colour.red() + colour.green() * 256 + colour.blue() * 65536;
}

QColor unpackColour(int32_t packed) {
  return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

QColor colourFromSetting(const QString& text) {
  bool ok = false;
  // Parsed as 64 bits so that a number too large for int32_t reaches the range test instead of
  // wrapping in the cast.
  const qint64 packed = text.trimmed().toLongLong(&ok);
  if (!ok || packed < 0 || packed > 0xFFFFFF) return QColor();
  return unpackColour(int32_t(packed));
}

bool WidgetChartSurface::chartAreaVisible(int slot) const {
  const QWidget* area = slots_.at(slot - 1).area;
  // isHidden() reads the widget's own flag; isVisible() would be false for every area while the
  // window is not shown.
  return area && !area->isHidden();
}

QColor WidgetChartSurface::chartAreaColour(int slot) const {
  const QWidget* area = slots_.at(slot - 1).area;
  return area ? backColour(area) : QColor();
}

void WidgetChartSurface::setChartAreaColour(int slot, const QColor& colour) {
  const Slot& s = slots_.at(slot - 1);
  if (s.area) setBackColour(s.area, colour);
  for (QWidget* follower : s.followers)
    if (follower) setBackColour(follower, colour);
}

void WidgetChartSurface::redrawChart() {
  if (redraw_) redraw_();
}

QColor WidgetChartSurface::backColour(const QWidget* widget) {
  const QVariant own = widget->property("backColour");
  if (own.isValid()) return own.value<QColor>();
  const bool grid = qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
  return widget->palette().color(grid ? QPalette::Base : QPalette::Window);
}

void WidgetChartSurface::setBackColour(QWidget* widget, const QColor& colour) {
  // Asked first because setProperty() on a widget without the property would just add a dynamic
  // one and leave the palette unchanged.
  if (widget->property("backColour").isValid()) {
    widget->setProperty("backColour", colour);
    return;
  }
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  if (qobject_cast<QAbstractScrollArea*>(widget)) palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
  // Without this a plain child widget does not fill its background, and the parent shows through.
  widget->setAutoFillBackground(true);
}

void setChartSurface(ChartSurface* s) { surface = s; }
ChartSurface* chartSurface() { return surface; }
void setChartSwatches(ChartSwatches* s) { swatches = s; }
ChartSwatches* chartSwatches() { return swatches; }

void SetChartBackgroundColours(bool applyStored, bool resetAll, bool applyChosen) {
  if (!surface) return;  // no graph areas to colour
  QColor chosen;
  if (applyChosen) {
    if (!swatches) return;  // only the open options dialog names a colour
    const QColor source = swatches->sourceColour();
    // An equal colour ends the call here, so the last-colour swatch is not overwritten and nothing
    // is redrawn.
    if (!source.isValid() || sameColour(source, swatches->existingColour())) return;
    // The existing colour must be saved before it is replaced. The source was copied earlier, so
    // choosing the last colour swaps the two swatches.
    swatches->setLastColour(swatches->existingColour());
    swatches->setExistingColour(source);
    chosen = source;
  }
  for (int slot = 1; slot <= kChartSlotCount; ++slot) {
    const bool visible = surface->chartAreaVisible(slot);
    if (applyChosen && visible) {
      surface->setChartAreaColour(slot, chosen);
      SaveSetting(kSection, slotKey(slot), QString::number(packColour(chosen)));
    }
    // With nothing stored the default text "12632256" is used, so a fresh store paints grey 192,
    // 192, 192.
    if (applyStored) {
      // A stored value that is no colour leaves the area as it is.
      const QColor stored = colourFromSetting(GetSetting(kSection, slotKey(slot), QString::number(kDefaultPacked)));
      if (stored.isValid()) surface->setChartAreaColour(slot, stored);
    }
    if (resetAll) {
      surface->setChartAreaColour(slot, defaultChartColour());
      SaveSetting(kSection, slotKey(slot), QString::number(kDefaultPacked));
    }
    // Comes after the painting so that the swatch gets the slot's new colour; if several areas are
    // visible, the highest slot wins.
    if (visible && swatches) swatches->setExistingColour(surface->chartAreaColour(slot));
    // The improvement label inside the ERPLOT area always matches it.
    if (slot == 8) {
      // Setting slot 8 to its own colour is not idle: WidgetChartSurface also passes it to the
      // followers, which brings the label into line even when no flag painted this slot.
      const QColor area = surface->chartAreaColour(8);
      if (area.isValid()) surface->setChartAreaColour(8, area);
    }
  }
  surface->redrawChart();
}

void GetExistingColour() {
  if (!surface || !swatches) return;
  // Stays invalid when no area is visible, and the swatch then keeps its colour.
  QColor shown;
  for (int slot = 1; slot <= kChartSlotCount; ++slot)
    if (surface->chartAreaVisible(slot)) shown = surface->chartAreaColour(slot);
  if (shown.isValid()) swatches->setExistingColour(shown);
}

void GetDefaultColours() {
  if (!surface || !swatches) return;
  for (int slot = 1; slot <= kChartSlotCount; ++slot)
    if (surface->chartAreaVisible(slot)) {
      swatches->setDefaultColour(defaultChartColour());
      return;
    }
}
