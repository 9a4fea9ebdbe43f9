// The training window's mouse handling on its graphs: the picture boxes' mouse events go to
// the handlers of GraphMouse, and the window answers what they need of it.
#include "training/frmTrainMouse.h"

#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "core/MainWindowPort.h"
#include "core/MenuItems.h"
#include "training/GraphMouse.h"
#include "training/frmTrain.h"
#include "training/frmTrainHooks.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <utility>

namespace {

// Carries the mouse events of the training window's picture boxes to free handler functions, and
// gives those handlers an object through which they reach back to the window. connectTrainMouse
// clears the shared drag state, installs that object, then connects the boxes; an event filter
// covers moves over the window itself. The popup's answer can come from a picker in a static slot,
// which setExclusionMenuPicker swaps and the menu code asks first.
ExclusionMenuPicker& pickerSlot() {
  static ExclusionMenuPicker picker;
  return picker;
}

class TrainMouseUi : public GraphMouseUi {
 public:
  explicit TrainMouseUi(frmTrain& window) : window_(&window) {}
  void showExclusionMenu() override {
    QWidget* main = mainWindow();
    QMenu* menu = main ? main->findChild<QMenu*>(MenuItem::XY1Excluding) : nullptr;
    if (!menu) return;
    // The picker is asked before the unattended check, so it can still answer where no menu could
    // be shown. An empty or unknown item name finds no action, and nothing is triggered.
    if (pickerSlot()) {
      const QString item = pickerSlot()();
      if (QAction* action = item.isEmpty() ? nullptr : menu->findChild<QAction*>(item)) action->trigger();
      return;
    }
    // Unattended nobody can choose: the menu counts as closed without a choice.
    if (isUnattended()) return;
    menu->exec(QCursor::pos());
  }
  void setMousePointer(Pointer pointer) override {
    if (!window_) return;
    if (pointer == ResizePointer) window_->setCursor(Qt::SizeHorCursor);
    else window_->unsetCursor();
  }
  void setToolTip(const QString& control, const QString& text) override {
    if (window_) window_->setToolTip(control, text);
  }
  int listIndex(const QString& list) const override { return window_ ? window_->listIndex(list) : -1; }
  void btnDIST_Click() override {
    if (window_) window_->btnDIST->click();
  }

 private:
  // Turns null when the window is destroyed, so a late call does nothing, or answers -1 from
  // listIndex.
  QPointer<frmTrain> window_;
};

// Mouse moves over the window itself, outside the graphs.
class WindowMoves : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove && watched == parent()) ClearWeightReadout();
    // False lets the event go on to the window after the readout is cleared.
    return false;
  }
};

}  // namespace

ExclusionMenuPicker setExclusionMenuPicker(ExclusionMenuPicker picker) {
  ExclusionMenuPicker previous = std::move(pickerSlot());
  pickerSlot() = std::move(picker);
  return previous;
}

void connectTrainMouse(frmTrain& w) {
  // A fresh load starts from no drag, no marker and the lock on, as the set-up leaves the box.
  resetGraphMouse();
  auto ui = std::make_shared<TrainMouseUi>(w);
  setGraphMouseUi(ui.get());
  // The handlers hold only a raw pointer, so the lambda's shared_ptr keeps the object alive as
  // long as the connection. The comparison matters when a second window has been connected
  // meanwhile: destroying the first must not take away the second's object.
  QObject::connect(&w, &QObject::destroyed, [ui] {
    if (&graphMouseUi() == ui.get()) setGraphMouseUi(nullptr);
  });

  for (PictureBox* pic : {w.pic1, w.pic3, w.pic6, w.pic7, w.Pic9}) {
    QObject::connect(pic, &PictureBox::MouseDown, &w, [](int b, int s, double x, double y) { GraphMouseDown(b, s, x, y); });
    QObject::connect(pic, &PictureBox::MouseMove, &w, [](int b, int s, double x, double y) { GraphMouseMove(b, s, x, y); });
    QObject::connect(pic, &PictureBox::MouseUp, &w, [](int b, int s, double x, double y) { GraphMouseUp(b, s, x, y); });
  }
  QObject::connect(w.pic12, &PictureBox::MouseMove, &w, [](int, int, double x, double y) { ShowLaggedErrorReadout(x, y); });
  QObject::connect(w.Pic10, &PictureBox::MouseDown, &w, [](int, int, double, double) { BinMouseDown(); });
  QObject::connect(w.Pic10, &PictureBox::MouseMove, &w, [](int b, int s, double x, double y) { ShowBinReadout(b, s, x, y); });
  QObject::connect(w.Pic10, &PictureBox::MouseUp, &w, [](int, int, double, double) { BinMouseUp(); });
  QObject::connect(w.pic13, &PictureBox::MouseDown, &w, [](int b, int, double x, double y) { PolygonMouseDown(b, x, y); });
  QObject::connect(w.pic13, &PictureBox::MouseMove, &w, [](int, int, double x, double y) { PolygonMouseMove(x, y); });

  // Without tracking Qt reports moves only while a button is held. The filter is a child of the
  // window and is deleted with it.
  w.setMouseTracking(true);
  w.installEventFilter(new WindowMoves(&w));
}
