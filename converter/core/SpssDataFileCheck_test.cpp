/*
 * Drives the whole check with a real PSPP on a small data file built in a temporary folder.
 * Message boxes are answered by a responder, and the desktop opener is swapped for one that
 * records paths, so nothing appears on screen. The tests judge a run by the order of its prompts,
 * the session left behind and what the data file holds afterwards.
 */
#include "converter/core/SpssDataFileCheck.h"

#include "platform/office/DesktopOpen.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A two-variable .sav made by PSPP; the desktop opener records what is shown.
class SpssCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    sav_ = dir_.filePath(QStringLiteral("small's data.sav"));   // a quote in the path
    QFile f(dir_.filePath(QStringLiteral("make.sps")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream(&f) << "DATA LIST LIST /Age Income.\nBEGIN DATA\n30 100\n40 250\nEND DATA.\nSAVE OUTFILE="
                    << spssQuotedPath(sav_) << ".\n";
    f.close();
    QString errors;
    ASSERT_TRUE(runPspp(f.fileName(), &errors)) << errors.toStdString();
    // The lambda holds `this`, so TearDown must put the previous opener back before the fixture
    // goes away.
    previous_ = setDesktopOpener([this](const QString& p) {
      shown_ << p;
      return true;
    });
  }
  void TearDown() override {
    setDesktopOpener(previous_);
    // Also clears the variable when a failed ASSERT leaves the test before its own cleanup.
    qunsetenv("KOR_PSPP");
  }
  SpssCheckRequest request(const QString& syntax) const {
    SpssCheckRequest r;
    r.dataFile = sav_;
    // Spaces and case differ from the file's Age and Income on purpose: the comparison must ignore
    // both.
    r.requiredNames = {QStringLiteral(" age"), QStringLiteral("INCOME ")};
    r.reportNames = r.requiredNames;
    r.syntax = syntax;
    return r;
  }
  QTemporaryDir dir_;
  QString sav_;
  QStringList shown_;
  DesktopOpener previous_;
};

}  // namespace

TEST_F(SpssCheck, NetworkFormAsksToSaveUnderThePathThenShowsTheData) {
  ScopedMsgBoxResponder boxes;
  // Answers are given in the order of the boxes: OK to the match message, then Yes to saving.
  boxes.answer(vbOK);
  boxes.answer(vbYes);
  SpssDataFileCheck check;
  // Starts as true, so only a final call with false can clear it.
  bool busyAtEnd = true;
  // The continued sum stays indented: PSPP would read "+ Income" at a line start as a command.
  SpssCheckRequest r = request(QStringLiteral("COMPUTE total = Age\r\n + Income .\r\nEXECUTE ."));
  r.setBusy = [&](bool busy) { busyAtEnd = busy; };
  check.CheckSpssDataFile(r);
  const QStringList prompts = boxes.prompts();
  ASSERT_EQ(prompts.size(), 2) << prompts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(prompts[0], QStringLiteral("This file matches OK - the syntax script can be run."));
  EXPECT_EQ(prompts[1], QStringLiteral("Done. Save file as \r\n") + sav_ + QStringLiteral(" ?"));
  EXPECT_FALSE(busyAtEnd);
  EXPECT_EQ(shown_.size(), 1);
  QStringList names;
  std::vector<std::vector<double>> columns;
  QString error;
  // Reads the file back from its own path, which shows that the save replaced it: 30 + 100 = 130
  // and 40 + 250 = 290.
  ASSERT_TRUE(readSpssNumbers(sav_, &names, &columns, &error)) << error.toStdString();
  ASSERT_EQ(names, QStringList({"Age", "Income", "total"}));
  EXPECT_EQ(columns[2], (std::vector<double>{130, 290}));
}

TEST_F(SpssCheck, EmptySyntaxRunsNothingAndAsksNothing) {
  ScopedMsgBoxResponder boxes;
  SpssDataFileCheck check;
  check.CheckSpssDataFile(request(QStringLiteral("  \r\n")));
  EXPECT_EQ(boxes.prompts(), QStringList({"This file matches OK - the syntax script can be run."}));
  // The session is kept although nothing ran, so it has no result file.
  EXPECT_TRUE(check.session()->resultFile().isEmpty());
}

TEST_F(SpssCheck, FailuresReportProblemAndReleaseTheSession) {
  // A null `pspp` leaves the environment alone; otherwise it names the program to run.
  struct Case { bool mars; const char* syntax; const char* pspp; const char* message; };
  for (const Case& c : {Case{false, "COMPUTE x = nosuchvar + 1 .", nullptr, "Problem\r\n"},
                        Case{true, "COMPUTE x = nosuchvar + 1 .", nullptr, "Problem"},
                        Case{false, "COMPUTE x = 1 .", "/nonexistent/pspp", "Problem\r\nPSPP is not installed (no program \"/nonexistent/pspp\" was found)"}}) {
    if (c.pspp) qputenv("KOR_PSPP", c.pspp);
    const QByteArray before = [&] { QFile f(sav_); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    ScopedMsgBoxResponder boxes;
    SpssDataFileCheck check;
    SpssCheckRequest r = request(QString::fromLatin1(c.syntax));
    r.marsWindow = c.mars;
    check.CheckSpssDataFile(r);
    // The first box is the match message, so the file was opened and the failure came from running
    // the syntax.
    ASSERT_EQ(boxes.prompts().size(), 2);
    // The MARS text must be exactly "Problem"; the other form adds a description, so only its
    // start is compared.
    EXPECT_TRUE(c.mars ? boxes.prompts()[1] == QLatin1String(c.message) : boxes.prompts()[1].startsWith(QLatin1String(c.message)))
        << boxes.prompts()[1].toStdString();
    EXPECT_EQ(check.session(), nullptr);
    QFile f(sav_);
    f.open(QIODevice::ReadOnly);
    // A failed run must leave the data file byte for byte as it was.
    EXPECT_EQ(f.readAll(), before);
    qunsetenv("KOR_PSPP");
  }
}
