#pragma once
// Tests that run generated code or talk to a server need its engine (a compiler, PSPP,
// LibreOffice, Chromium, a database server). Outside CI a missing engine skips the test with
// the reason; under CI=true the bootstrap has installed every engine, so a missing one fails
// the test, naming it.
#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

inline bool korRunningInCi() {
  const QByteArray ci = qgetenv("CI").toLower();
  return !ci.isEmpty() && ci != "0" && ci != "false";
}

inline bool korHaveProgram(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// Use in a test body: KOR_NEED_ENGINE(korHaveProgram("gcc"), "gcc");
#define KOR_NEED_ENGINE(present, what)                                                  \
  do {                                                                                  \
    if (!(present)) {                                                                   \
      if (korRunningInCi()) FAIL() << "missing engine under CI=true: " << (what);        \
      GTEST_SKIP() << (what) << " is not installed here (scripts/bootstrap installs it)"; \
    }                                                                                   \
  } while (0)

// For one check inside a longer test that the rest does without: true when the engine is
// missing (leave the check out); under CI=true the test is also marked failed, naming it.
inline bool korLacksEngine(bool present, const char* what) {
  if (present) return false;
  if (korRunningInCi()) ADD_FAILURE() << "missing engine under CI=true: " << what;
  return true;
}
