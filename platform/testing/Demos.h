#pragma once
// The shipped demo files as committed, for tests: the main job retrains the models in demos/
// in place, so tests never read that folder. CTest passes the pristine copy's folder in
// KOR_DEMOS_DIR (made when the build is configured).
#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>

inline QString demosDir() {
  const QByteArray dir = qgetenv("KOR_DEMOS_DIR");
  if (dir.isEmpty()) {
    std::fputs("KOR_DEMOS_DIR is not set: run the tests through ctest, or set it to build-test/pristine/demos\n",
               stderr);
    std::abort();
  }
  return QString::fromLocal8Bit(dir);
}

inline QString demoFile(const QString& name) { return QDir(demosDir()).filePath(name); }
