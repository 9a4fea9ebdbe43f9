#pragma once
// The modal load window: its Activate handler runs the whole data load, showing each step
// in Label1, and the window closes itself when the load has ended either way.
#include "data/LoadProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class frmProgress : public QDialog, public LoadProgress {
  Q_OBJECT
 public:
  explicit frmProgress(QWidget* parent = nullptr);
  ~frmProgress() override;

  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  bool loadDone() const { return LoadDone; }

  // LoadProgress
  void showStep(const QString& caption) override;
  void setProgressMaximum(int32_t maximum) override;
  void setProgressValue(int32_t value) override;
  void yield() override;
  void setMenuEnabled(const QString& name, bool enabled) override;
  void setMenuChecked(const QString& name, bool checked) override;
  void enableToolbar() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void unloadWhenDone();

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  bool LoadDone = false;
  bool activating = false;
  bool unloaded = false;
};
