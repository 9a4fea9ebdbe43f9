#include "platform/ShellOpen.h"

#include "platform/DesktopOpener.h"
#include "platform/MsgBox.h"
#include "platform/testing/Responders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct DesktopOpenerScope {
  explicit DesktopOpenerScope(DesktopOpener o) : previous(setDesktopOpener(std::move(o))) {}
  ~DesktopOpenerScope() { setDesktopOpener(previous); }
  DesktopOpener previous;
};

TEST(ShellOpen, WhenNothingOpensTheMessageNamesTheAddressOrFile) {
  QTemporaryDir dir;
  struct {
    const char* verb;
    QString target, folder;
    QString shown;  // in the message
  } cases[] = {
      {"Open", "https://example.org/korvalen", dir.path(), "https://example.org/korvalen"},
      {"open", "mailto:help@example.org", dir.path(), "mailto:help@example.org"},
      {"Open", "help/index.html", dir.path(), QDir::toNativeSeparators(dir.filePath("help/index.html"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    ScopedMsgBoxResponder boxes;
    QList<QUrl> asked;
    DesktopOpenerScope failing([&](const QUrl& url) {
      asked << url;
      return false;
    });
    ShellOpenWithVerb(QLatin1String(c.verb), c.target, c.folder);
    ASSERT_EQ(asked.size(), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.endsWith("\n" + c.shown)) << boxes.shown()[0].prompt.toStdString();
    EXPECT_EQ(boxes.shown()[0].buttons & 0x70, vbInformation);
  }
}

TEST(ShellOpen, AnOpenedAddressSaysNothingAndARecordingOpenerComesFirst) {
  ScopedMsgBoxResponder boxes;
  int desktop = 0;
  DesktopOpenerScope opening([&](const QUrl&) {
    ++desktop;
    return true;
  });
  ShellOpenWithVerb("Open", "https://example.org", QDir::tempPath());
  EXPECT_EQ(desktop, 1);
  EXPECT_TRUE(boxes.shown().empty());
  QStringList recorded;
  const ShellOpener previous = setShellOpener([&](const QString&, const QString& t) { recorded << t; });
  ShellOpenWithVerb("Open", "https://example.org", QDir::tempPath());
  setShellOpener(previous);
  EXPECT_EQ(recorded, QStringList{"https://example.org"});
  EXPECT_EQ(desktop, 1);
}

}  // namespace
