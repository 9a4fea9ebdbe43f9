#pragma once
// Test helpers: answer message boxes and file dialogs, record what was shown, and give
// each test its own settings store and program folder.
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"

#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <vector>

// Records every box; answers from a queue, then with each box's default button.
class ScopedMsgBoxResponder {
 public:
  ScopedMsgBoxResponder();
  ~ScopedMsgBoxResponder();
  // Answers for the next boxes, in order (VbMsgBoxResult; text for input boxes).
  void answer(int result) { answers_.push_back({result, QString()}); }
  void answerText(const QString& text) { answers_.push_back({vbOK, text}); }
  const std::vector<MsgBoxRequest>& shown() const { return shown_; }
  QStringList prompts() const;
  bool anyContains(const QString& text) const;
  void clear() { shown_.clear(); }

 private:
  std::deque<MsgBoxAnswer> answers_;
  std::vector<MsgBoxRequest> shown_;
  MsgBoxResponder previous_;
};

// Records every dialog; answers from a queue, then cancels.
class ScopedFileDialogResponder {
 public:
  ScopedFileDialogResponder();
  ~ScopedFileDialogResponder();
  void choose(const QString& path, int filterIndex = 1) { answers_.push_back({true, path, filterIndex, {}, {path}}); }
  void chooseColour(const QColor& colour) { answers_.push_back({true, {}, 1, colour, {}}); }
  void cancel() { answers_.push_back({}); }
  const std::vector<FileDialogRequest>& shown() const { return shown_; }

 private:
  std::deque<FileDialogAnswer> answers_;
  std::vector<FileDialogRequest> shown_;
  FileDialogResponder previous_;
};

// A fresh, empty settings store for the test's lifetime.
class ScopedSettingsStore {
 public:
  ScopedSettingsStore();
  ~ScopedSettingsStore();
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// A temporary program folder (with an empty demos folder) for the test's lifetime.
class ScopedProgramFolder {
 public:
  ScopedProgramFolder();
  ~ScopedProgramFolder();
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// Folder of the shared read-only fixtures ($KOR_TESTDATA); empty when absent.
QString sharedTestDataFolder();
