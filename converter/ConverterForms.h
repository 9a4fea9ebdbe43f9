#pragma once
// The converter's windows: one main window, the control panel on top of it and, below the
// panel, one converter window at a time. All of them exist from start-up on, hidden until
// the panel shows one. Sizes are in twips, as the layouts are written.
#include <QString>
#include <QStringList>
#include <functional>

class ConverterMainWindow;
class QWidget;
class frmControl;

ConverterMainWindow* converterMainForm();
void setConverterMainForm(ConverterMainWindow* form);
frmControl* controlPanel();  // the main window's panel; null before start-up

// The converter windows, in the order HideConverterForms hides them.
const QStringList& converterFormNames();
// The window of that name; null when there is no main window.
QWidget* converterForm(const QString& name);
template <typename Form>
Form* converterFormAs(const QString& name) {
  return qobject_cast<Form*>(converterForm(name));
}

// Hides every converter window; a normal main window becomes 9000 high while a model kind
// is chosen.
void HideConverterForms();
// Shows one converter window below the panel and runs its activation (its Form_Activate,
// or for a window still to come, its place with its caption).
void showConverterForm(const QString& name);
void activateConverterForm(const QString& name);
// While the main window loads, a shown window is activated only once the load is done.
bool& activationDeferred();
// Under the panel, the main window renamed; width < 1 takes 8500 for a network, 12000 for
// MARS. A normal main window and the panel take that width.
// The hourglass over a window while a long step runs (the SPSS data-file check's busy callback).
std::function<void(bool busy)> busyCursorOver(QWidget* form);

void PlaceConverterForm(QWidget* form, const QString& caption, int widthTwips);
// The control's height: the smaller of height and the window's height, less its top and
// 900, at least 100 (twips).
void FitControlHeight(QWidget* form, int widthTwips, int heightTwips, QWidget* control);
// The control's width from width and height likewise (less 500, at least 5000), then its
// height (less 1000, at least 6270).
void ResizeMars(QWidget* form, int widthTwips, int heightTwips, QWidget* control);

// Geometry in twips of any widget.
int widthTwips(const QWidget* widget);
int heightTwips(const QWidget* widget);
void setWidthTwips(QWidget* widget, int twips);
void setHeightTwips(QWidget* widget, int twips);
