#include "platform/QtMessages.h"

#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
QStringList& captured() {
  static QStringList messages;
  return messages;
}
void capture(QtMsgType, const QMessageLogContext&, const QString& message) { captured() << message; }
}  // namespace

TEST(OffscreenNotices, OnlyTheOffscreenSizeHintNoticeIsDropped) {
  struct Case { const char* platform; const char* message; bool dropped; };
  const Case cases[] = {
      {"offscreen", "This plugin does not support propagateSizeHints()", true},
      {"xcb", "This plugin does not support propagateSizeHints()", false},
      {"offscreen", "This plugin does not support setParent!", false},
      {"offscreen", "QMdiArea::removeSubWindow: window is not inside workspace", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isOffscreenNotice(c.platform, c.message), c.dropped) << c.platform << " " << c.message;
}

TEST(OffscreenNotices, TheFilterPassesEveryOtherMessageOn) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  captured().clear();
  const QtMessageHandler before = qInstallMessageHandler(capture);
  installOffscreenNoticeFilter();
  qWarning("This plugin does not support propagateSizeHints()");
  qWarning("A notice of the program's own");
  qInstallMessageHandler(before);
  EXPECT_EQ(captured(), QStringList{"A notice of the program's own"});
}
