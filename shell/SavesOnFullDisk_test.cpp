// Every kind of file the workbench writes, saved onto a full disk: the old file stays as it
// was, no temporary file is left, and the failure is reported (never "Created").
#include "data/Connect.h"
#include "data/DataLink.h"
#include "data/DataSelection.h"
#include "data/Favourites.h"
#include "data/SelectionsFile.h"
#include "inspect/modRunBatchFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SaveFile.h"
#include "platform/graph3d/Graph3D.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/Responders.h"
#include "training/WeightsFile.h"
#include "viewer3d/AvImage.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/results/IVReport.h"
#include "workbench/setup/VariableSelectionsFile.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
const char* const kNoSpace = "No space left on device";

// What a save said: whether it claims to have saved, and what it told (its error text or
// the message boxes it showed).
struct Said {
  bool saved = false;
  QString told;
};

Said withBoxes(const std::function<bool()>& save) {
  ScopedMsgBoxResponder boxes;
  Said said;
  said.saved = save();
  said.told = boxes.prompts().join(QStringLiteral(" | "));
  return said;
}

Said withError(const std::function<bool(QString*)>& save) {
  Said said;
  said.saved = save(&said.told);
  return said;
}

struct Kind {
  const char* name;
  const char* file;  // the old file, in the full disk's folder
  std::function<Said(const QString& path)> save;
  bool givesReason = true;  // some writers only say yes or no; their callers name the file
  bool tells = true;        // says something: an error text or a message box
};
}  // namespace

TEST(SavesOnFullDisk, EveryKindKeepsTheOldFileAndReportsTheFailure) {
  FullDisk disk;
  if (!disk.ready()) GTEST_SKIP() << disk.why().toStdString();
  ScopedSettingsStore settings;
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString rawReport = outside.filePath("raw.rtf");
  ASSERT_TRUE(saveWholeFile(rawReport, "{\\rtf1 report<page>end}"));
  // The favourites list goes to the program folder, here the full disk.
  setProgramFolder(disk.path());
  setFolderWritableCheck([](const QString&) { return true; });
  FavouriteTables(FavouritesSAS) = {QStringLiteral("lib.table")};

  const Kind kinds[] = {
      {"selections (.ksf)", "old.ksf",
       [](const QString& path) {
         DataSelection s;
         s.View = QStringLiteral("credit");
         return withError([&](QString* e) { return writeSelectionsFile(path, s, e); });
       }},
      {"variable selections (.ksf1)", "old.ksf1",
       [](const QString& path) {
         return withError([&](QString* e) { return writeSelectionsTextFile(path, QStringLiteral("a\tb\r\n"), e); });
       }},
      {"generated code", "old.sas",
       [](const QString& path) {
         return withBoxes([&] { return WriteCodeFile(path, QStringLiteral("data x; run;"), QStringLiteral("True")); });
       }},
      {"RTF report", "old.rtf",
       [](const QString& path) {
         return withError([&](QString* e) { return SaveRTF(QStringLiteral("{\\rtf1 report}"), path, e); });
       }},
      {"tidied RTF report", "tidied.rtf",
       [&](const QString& path) { return withBoxes([&] { return TidyRTF(rawReport, path); }); }},
      {"batch and importance text", "old_imp.txt",
       [](const QString& path) {
         return withError([&](QString* e) { return WriteTextFile(QStringLiteral("1\t1\tAge"), path, e); });
       }},
      {"data link (.udl)", "old.udl",
       [](const QString& path) {
         return withError([&](QString* e) { return writeUdlFile(path, QStringLiteral("Provider=MSDASQL.1"), e); });
       }},
      {"weights description", "old.kwf",
       [](const QString& path) { return Said{AddModelDescriptionToWeightsFile(path, QStringLiteral("a model")), {}}; },
       false, false},
      {"favourites list", "SASTables.txt",
       [](const QString&) { return Said{WriteFavouritesFile(FavouritesSAS), {}}; }, false, false},
      {"text file description (Schema.ini)", "Schema.ini",
       [](const QString& path) {
         return withBoxes([&] {
           QString folder = QFileInfo(path).absolutePath();
           WriteSchemaIni(folder, QStringLiteral("credit.tab"), QStringLiteral("TabDelimited"));
           return false;  // says nothing itself; its message box is checked
         });
       },
       false},
      {"3D graph image", "old.png",
       [](const QString& path) {
         Said said;
         try {
           QImage image(8, 8, QImage::Format_RGB32);
           image.fill(Qt::white);
           writeGraphImage(image, path);
           said.saved = true;
         } catch (const graph3d::Error& e) {
           said.told = QString::fromUtf8(e.what());
         }
         return said;
       }},
  };
  QStringList names;
  for (const Kind& k : kinds) {
    ASSERT_TRUE(disk.put(k.file, QByteArray("old ") + k.name)) << k.name;
    names << k.file;
  }
  names.sort();
  ASSERT_EQ(favouritesWritePath(FavouritesSAS), disk.filePath("SASTables.txt"));
  ASSERT_EQ(disk.names(), names);
  ASSERT_TRUE(disk.fill());

  for (const Kind& k : kinds) {
    const Said said = k.save(disk.filePath(k.file));
    EXPECT_FALSE(said.saved) << k.name;
    if (k.givesReason) {
      EXPECT_TRUE(said.told.contains(kNoSpace)) << k.name << ": " << said.told.toStdString();
    }
    if (k.tells) {
      EXPECT_FALSE(said.told.isEmpty()) << k.name;
    }
    EXPECT_FALSE(said.told.contains("Created")) << k.name;
    EXPECT_EQ(disk.read(k.file), QByteArray("old ") + k.name) << k.name;
    EXPECT_EQ(disk.names(), names) << k.name;
  }
  setFolderWritableCheck(nullptr);
  setProgramFolder(QString());
}
