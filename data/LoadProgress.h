#pragma once
// What the load engine shows while it works: the step caption and progress bar of the
// progress window, and the main window's menus and toolbar it switches. The progress
// window implements it during a load; tests install a recording fake. Without one, a
// quiet stand-in only yields to the message loop.
#include <QString>
#include <cstdint>

class LoadProgress {
 public:
  virtual ~LoadProgress() = default;
  // Label1's caption, repainted at once.
  virtual void showStep(const QString& caption) = 0;
  // ProgressBar1: maximum (made visible) and value.
  virtual void setProgressMaximum(int32_t maximum) = 0;
  virtual void setProgressValue(int32_t value) = 0;
  // Lets the message loop run once.
  virtual void yield() = 0;
  // Main-window menu items ("mnuClassOptions") and the toolbar.
  virtual void setMenuEnabled(const QString& name, bool enabled) = 0;
  virtual void setMenuChecked(const QString& name, bool checked) = 0;
  virtual void enableToolbar() = 0;
};

// The one in use; never null.
LoadProgress& loadProgress();
// Installs progress (nullptr restores the quiet one); returns the previous one.
LoadProgress* setLoadProgress(LoadProgress* progress);

// Installs a progress for one scope.
class ScopedLoadProgress {
 public:
  explicit ScopedLoadProgress(LoadProgress* progress) : previous_(setLoadProgress(progress)) {}
  ~ScopedLoadProgress() { setLoadProgress(previous_); }
  ScopedLoadProgress(const ScopedLoadProgress&) = delete;
  ScopedLoadProgress& operator=(const ScopedLoadProgress&) = delete;

 private:
  LoadProgress* previous_;
};
