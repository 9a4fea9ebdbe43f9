#pragma once
// Pictures of windows for a person to look at: written to $KOR_SCREENSHOT_DIR when it is set,
// otherwise to a folder removed when the test ends, so that every run still checks that each
// picture is drawn and saved whole.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class ScreenshotFolder {
 public:
  ScreenshotFolder() : asked_(qEnvironmentVariable("KOR_SCREENSHOT_DIR")) {
    if (!asked_.isEmpty()) QDir().mkpath(asked_);
  }
  QString filePath(const QString& name) const { return QDir(asked_.isEmpty() ? scratch_.path() : asked_).filePath(name); }

  // Saves the widget's picture as `name` and reads it back: the widget's size, and more than
  // one colour (a blank or unpainted window is one colour).
  ::testing::AssertionResult save(QWidget* widget, const QString& name) const { return saveImage(widget->grab().toImage(), name, widget->size()); }
  template <typename W>
  ::testing::AssertionResult save(const std::unique_ptr<W>& widget, const QString& name) const { return save(widget.get(), name); }
  ::testing::AssertionResult saveImage(const QImage& image, const QString& name, QSize expected = {}) const {
    const QString path = filePath(name);
    if (image.isNull()) return ::testing::AssertionFailure() << name.toStdString() << ": nothing drawn";
    if (!image.save(path)) return ::testing::AssertionFailure() << path.toStdString() << " was not written";
    const QImage back(path);
    if (back.isNull()) return ::testing::AssertionFailure() << path.toStdString() << " does not read back";
    if (expected.isValid() && back.size() != expected * image.devicePixelRatio())
      return ::testing::AssertionFailure() << name.toStdString() << ": " << back.width() << "x" << back.height()
                                           << " for a window of " << expected.width() << "x" << expected.height();
    const QRgb first = back.pixel(0, 0);
    for (int y = 0; y < back.height(); ++y)
      for (int x = 0; x < back.width(); ++x)
        if (back.pixel(x, y) != first) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name.toStdString() << " is one colour";
  }

 private:
  QString asked_;
  QTemporaryDir scratch_;
};
