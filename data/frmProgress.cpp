/*
 * Runs the data load from inside a modal dialog and shows its progress there. Showing the window
 * queues Form_Activate, which calls runDataLoad while this object serves as the LoadProgress
 * target. LoadDone decides the end: once it is true, unloadWhenDone closes the shared recordset
 * and finishes the dialog. The activating flag marks a running load, because yield lets events in
 * while it is still going.
 */
#include "data/frmProgress.h"

#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "core/AppState.h"
#include "platform/Twips.h"
#include "core/MainWindowPort.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

frmProgress::frmProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QStringLiteral("Korvalen"));
  setModal(true);
  Label1 = new QLabel(QStringLiteral("Please Wait - Loading Data"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ProgressBar1);
  resize(twipsToPixelsX(4800), twipsToPixelsY(1400));
  Form_Load();
}

// Covers windows that end without unloadWhenDone; after a normal end the unloaded flag makes this
// second call do nothing.
frmProgress::~frmProgress() { Form_Unload(); }

void frmProgress::Form_Load() {
  setCursor(Qt::WaitCursor);
  if (QWidget* main = mainWindow()) {
    // Centres on the main window: with a main width of 1000 at x 50 and a window width of 320, x
    // becomes (1000 - 320) / 2 + 50 = 390.
    move((main->width() - width()) / 2 + main->x(), (main->height() - height()) / 2 + main->y());
  }
  raise();
  repaint();
  LoadDone = false;
}

void frmProgress::Form_Activate() {
  // yield can deliver another queued activation in the middle of a load; this test keeps it from
  // starting a second one.
  if (activating) return;
  activating = true;
  {
    // The inner block ends this object's life before unloadWhenDone can finish the dialog.
    ScopedLoadProgress scoped(this);
    try {
      runDataLoad(LoadDone);
    } catch (const std::exception& error) {
      // Each step reports its own failures; this is for the unforeseen (an overflow of the
      // 16-bit neuron numbers): the load ends as failed instead of taking the program down.
      MsgBox(QStringLiteral("Error in Sub Form_Activate - please report\n") + QString::fromUtf8(error.what()),
             vbCritical);
      patternSet().LoadFailed = true;
      appState().NewNetwork = true;
      // Without this, unloadWhenDone would return early and the modal window would stay open after
      // the error.
      LoadDone = true;
    }
  }
  activating = false;
  unloadWhenDone();
}

void frmProgress::Form_Unload() {
  if (unloaded) return;
  unloaded = true;
  unsetCursor();
  connectionState().DataRecordset.close();
}

void frmProgress::unloadWhenDone() {
  if (!LoadDone) return;
  Form_Unload();
  done(QDialog::Accepted);
}

void frmProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // After the window is on screen, as an Activate handler runs.
  QTimer::singleShot(0, this, &frmProgress::Form_Activate);
}

void frmProgress::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Activated again after its load: it closes itself without loading again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && LoadDone && !activating)
    QTimer::singleShot(0, this, &frmProgress::unloadWhenDone);
}

void frmProgress::closeEvent(QCloseEvent* event) {
  // The close box does not interrupt a load.
  if (activating) event->ignore();
  else QDialog::closeEvent(event);
}

void frmProgress::showStep(const QString& caption) {
  Label1->setText(caption);
  // setText merely schedules a paint, and the load holds the GUI thread, so the caption is drawn
  // at once.
  repaint();
}

void frmProgress::setProgressMaximum(int32_t maximum) {
  // A range of 0 to 0 would turn the bar into a busy indicator, so a maximum of 0 becomes 1.
  ProgressBar1->setMaximum(std::max<int32_t>(maximum, 1));
  ProgressBar1->setVisible(true);
}

// QProgressBar ignores values beyond its maximum; clamping makes 103 of 100 show as full instead
// of leaving the old position.
void frmProgress::setProgressValue(int32_t value) { ProgressBar1->setValue(std::min(value, ProgressBar1->maximum())); }

void frmProgress::yield() { QCoreApplication::processEvents(); }

void frmProgress::setMenuEnabled(const QString& name, bool enabled) {
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* item = main->menuItem(name)) item->setEnabled(enabled);
}

void frmProgress::setMenuChecked(const QString& name, bool checked) {
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* item = main->menuItem(name)) {
      // Only a checkable action can show a check mark, so this comes before setChecked.
      item->setCheckable(true);
      item->setChecked(checked);
    }
}

void frmProgress::enableToolbar() {
  if (MainWindowPort* main = mainWindowPort()) main->EnableToolbar();
}

void ShowLoadProgress() {
  frmProgress window(mainWindow());
  window.exec();
}
