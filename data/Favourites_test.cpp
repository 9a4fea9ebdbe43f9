/*
 * Checks the favourites lists against real files, the name check and SAS detection as plain
 * functions, and the editor window by pressing its buttons. The fixture supplies a program folder,
 * records message boxes and gives them prepared answers, and empties the shared lists around each
 * test. The editor tests build on that fixture, so they can compare what the window shows, what
 * the boxes said and which bytes ended up in the file.
 */
#include "data/Favourites.h"
#include "data/frmSASFiles.h"

#include "platform/ProgramFolder.h"
#include "platform/testing/Responders.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failed open ends this helper but not the test that called it. The file is closed when the
// helper returns, so the bytes can be read right afterwards.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened looks the same as an empty one here.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FavouritesTest : public ::testing::Test {
 protected:
  // The lists are static and outlive a test, so they are emptied before and after; otherwise one
  // test's names would show up in the next.
  void SetUp() override { resetFavourites(); }
  void TearDown() override { resetFavourites(); }
  QString path(const char* name) const { return folder.folder() + "/" + name; }
  ScopedProgramFolder folder;
  ScopedMsgBoxResponder boxes;
};

TEST_F(FavouritesTest, ReadKeepsEveryLineUnchangedIncludingBlankOnes) {
  writeBytes(path("OracleTables.txt"), "hr.staff\r\n\r\n sales.orders \n");
  // False means the list was taken from the file and no scan is needed.
  EXPECT_FALSE(ReadOracleFavourites(false));
  EXPECT_EQ(FavouriteTables(FavouritesOracle), (QStringList{"hr.staff", "", " sales.orders "}));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FavouritesTest, MissingOrBlankFileMeansScanWithoutAsking) {
  EXPECT_TRUE(ReadTeradataFavourites(true));
  writeBytes(path("TeradataTables.txt"), "  \r\n\r\n\t\r\n");
  // Asking is allowed here, yet no box may appear: blank lines and a lone tab count as no list.
  EXPECT_TRUE(ReadTeradataFavourites(true));
  EXPECT_TRUE(FavouriteTables(FavouritesTeradata).isEmpty());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FavouritesTest, TheAnswerThatMeansScanDiffersForSas) {
  struct Case { int kind; const char* file; int answer; bool scan; };
  for (const Case& c : {Case{FavouritesSAS, "SASTables.txt", vbYes, true}, {FavouritesSAS, "SASTables.txt", vbNo, false},
                        {FavouritesTeradata, "TeradataTables.txt", vbYes, false},
                        {FavouritesTeradata, "TeradataTables.txt", vbNo, true},
                        {FavouritesUDL, "UDLTables.txt", vbNo, true}}) {
    // An earlier round may have filled the same kind's list, which would spoil the check that it
    // stays empty when the user chooses to scan.
    resetFavourites();
    writeBytes(path(c.file), "lib.one\r\n");
    boxes.clear();
    boxes.answer(c.answer);
    EXPECT_EQ(ReadFavourites(c.kind, true), c.scan) << c.file << " " << c.answer;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].buttons, vbQuestion | vbYesNo);
    // The list is filled exactly when no scan is wanted: for SAS that is after No, for Teradata
    // after Yes.
    EXPECT_EQ(FavouriteTables(c.kind).isEmpty(), c.scan);
  }
}

TEST_F(FavouritesTest, EachKindKeepsItsOwnList) {
  writeBytes(path("SASTables.txt"), "mylib.cars\r\n");
  writeBytes(path("OracleTables.txt"), "hr.staff\r\n");
  EXPECT_FALSE(ReadSASFavourites(false));
  EXPECT_FALSE(ReadOracleFavourites(false));
  EXPECT_EQ(FavouriteTables(FavouritesSAS), QStringList{"mylib.cars"});
  EXPECT_EQ(FavouriteTables(FavouritesOracle), QStringList{"hr.staff"});
}

TEST_F(FavouritesTest, WriteEndsEveryLineWithCrLfAndReplacesTheFile) {
  // The old file is longer than the new list, so lines left over from it would show in the
  // comparison.
  writeBytes(path("UDLTables.txt"), "old.one\r\nold.two\r\nold.three\r\n");
  FavouriteTables(FavouritesUDL) = {"dbo.a", "dbo.b"};
  ASSERT_TRUE(WriteFavouritesFile(FavouritesUDL));
  EXPECT_EQ(readBytes(path("UDLTables.txt")), QByteArray("dbo.a\r\ndbo.b\r\n"));
}

TEST_F(FavouritesTest, ReadOnlyProgramFolderWritesToTheFallbackAndReadsItBack) {
  writeBytes(path("OracleTables.txt"), "shipped.list\r\n");
  // Declares the program folder unwritable and any other folder writable, which sends the write to
  // the fallback folder.
  setFolderWritableCheck([&](const QString& f) { return QDir(f) != QDir(folder.folder()); });
  FavouriteTables(FavouritesOracle) = {"hr.staff"};
  ASSERT_TRUE(WriteFavouritesFile(FavouritesOracle));
  // Taken while the check is still in force, since the write path depends on it.
  const QString written = favouritesWritePath(FavouritesOracle);
  EXPECT_NE(QFileInfo(written).absolutePath(), QFileInfo(path("OracleTables.txt")).absolutePath());
  EXPECT_EQ(readBytes(path("OracleTables.txt")), QByteArray("shipped.list\r\n"));
  // Emptying memory makes the next read come from disk; it must find the written list and not the
  // shipped one.
  resetFavourites();
  EXPECT_FALSE(ReadOracleFavourites(false));
  EXPECT_EQ(FavouriteTables(FavouritesOracle), QStringList{"hr.staff"});
  // The written copy lies outside the program folder used by the test, so it is removed here by
  // hand.
  QFile::remove(written);
  setFolderWritableCheck({});
}

TEST(FavouritesText, NamesMustHaveExactlyOneInnerDotAndNoBlank) {
  struct Case { const char* text; FavouritesCheck::Outcome outcome; QStringList valid; };
  // The third case shows that a refused text still reports its good pieces: "hr.staff" is listed
  // as valid although "my table.x" makes the outcome InvalidNames.
  const Case cases[] = {
      {"hr.staff\r\n  sales.orders  \r\n\r\n", FavouritesCheck::Ok, {"hr.staff", "sales.orders"}},
      {"hr.staff\nsales.orders\n", FavouritesCheck::Ok, {"hr.staff", "sales.orders"}},
      {"hr.staff\r\nmy table.x", FavouritesCheck::InvalidNames, {"hr.staff"}},
      {"a.b.c", FavouritesCheck::InvalidNames, {}},
      {".staff", FavouritesCheck::InvalidNames, {}},
      {"staff.", FavouritesCheck::InvalidNames, {}},
      {"staff", FavouritesCheck::InvalidNames, {}},
      {" \r\n\r\n", FavouritesCheck::NoNames, {}},
  };
  for (const Case& c : cases) {
    const FavouritesCheck check = checkFavouritesText(QString::fromLatin1(c.text));
    EXPECT_EQ(check.outcome, c.outcome) << c.text;
    EXPECT_EQ(check.valid, c.valid) << c.text;
  }
  FavouritesCheck bad;
  // The message depends on the outcome and the kind alone, so no pieces need to be filled in.
  bad.outcome = FavouritesCheck::InvalidNames;
  EXPECT_TRUE(favouritesCheckMessage(bad, FavouritesSAS).endsWith("\n\n\tLibraryName.MemberName"));
  EXPECT_TRUE(favouritesCheckMessage(bad, FavouritesOracle).endsWith("\n\n\tSchemaName.TableName"));
}

TEST(SasDetection, ByProviderAndDriverNamesNotByLetters) {
  struct Case { const char* link; bool provider; bool source; };
  // "kansas" contains the letters sas but not the word, so those links must give neither flag. The
  // PostgreSQL link has a database called sas, a key the detection does not look at.
  const Case cases[] = {
      {"Provider=SAS.LocalProvider.1;Data Source=\"\"", true, false},
      {"Provider=sas.IOMProvider;Data Source=srv", true, false},
      {"Provider=MSDASQL.1;DSN=SAS Libraries;Driver={SAS}", false, true},
      {"Provider=MSDASQL.1;DSN=warehouse;Driver={SAS ODBC Driver}", false, true},
      {"Provider=SQLOLEDB.1;Initial Catalog=kansas;Data Source=db1", false, false},
      {"Provider=MSDASQL.1;DSN=kansas_sales;Driver={SQL Server}", false, false},
      {"Provider=MSDASQL.1;DSN=PostgreSQL30;Driver={PostgreSQL Unicode};Database=sas", false, false},
      {"Provider=SAS.LocalProvider.1", true, false},
  };
  for (const Case& c : cases) {
    const SasDetection found = detectSasFromConnectionString(QString::fromLatin1(c.link));
    EXPECT_EQ(found.isSASProvider, c.provider) << c.link;
    EXPECT_EQ(found.isSASSource, c.source) << c.link;
  }
}

TEST(SasDetection, ReadsTheConnectionStringOfAUtf16DataLinkFile) {
  QTemporaryDir dir;
  const QString udl = dir.path() + "/link.udl";
  const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                      "Provider=SAS.LocalProvider.1;Data Source=\"\"\r\n");
  // The length is given explicitly; these two bytes mark the text as UTF-16 little-endian.
  QByteArray bytes("\xFF\xFE", 2);
  // The size is doubled because size() counts 16-bit units and append wants bytes. The units are
  // in the machine's own byte order, which fits the mark on a little-endian machine.
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  writeBytes(udl, bytes);
  EXPECT_TRUE(DetectSASProvider(udl).isSASProvider);
  // A missing file gives the default result, with no error raised.
  EXPECT_FALSE(DetectSASProvider(dir.path() + "/missing.udl").isSASProvider);
}

class FavouritesEditorTest : public FavouritesTest {
 protected:
  // Finds the button by its object name and uses it unchecked, so renaming a widget in the editor
  // breaks these tests.
  void press(frmSASFiles& editor, const char* button) { editor.findChild<QPushButton*>(button)->click(); }
  QPlainTextEdit* text(frmSASFiles& editor) { return editor.findChild<QPlainTextEdit*>("txtSASFiles"); }
};

TEST_F(FavouritesEditorTest, ShowsTheKindsListAndSavesTrimmedValidNames) {
  writeBytes(path("OracleTables.txt"), "hr.staff\r\nhr.pay\r\n");
  frmSASFiles editor(FavouritesOracle);
  editor.show();
  EXPECT_EQ(editor.windowTitle(), "Oracle tables");
  EXPECT_EQ(text(editor)->toPlainText(), "hr.staff\nhr.pay");
  // Surrounding blanks and the final line end are dropped on saving, so two clean lines are
  // expected in the file.
  text(editor)->setPlainText("hr.staff\n  sales.orders  \n");
  press(editor, "cmdSave");
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(readBytes(path("OracleTables.txt")), QByteArray("hr.staff\r\nsales.orders\r\n"));
}

TEST_F(FavouritesEditorTest, InvalidNamesAreShownAndTheWindowKeepsTheText) {
  writeBytes(path("UDLTables.txt"), "dbo.a\r\n");
  frmSASFiles editor(FavouritesUDL);
  editor.show();
  text(editor)->setPlainText("dbo.a\nmy table.b\nx.y.z");
  // Forgets earlier boxes, so the count of one below covers the save alone.
  boxes.clear();
  press(editor, "cmdSave");
  EXPECT_TRUE(editor.isVisible());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("SchemaName.TableName"));
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("my table.b"));
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("x.y.z"));
  EXPECT_EQ(text(editor)->toPlainText(), "dbo.a\nmy table.b\nx.y.z");
  // Refusing the text must leave the file as it was, although "dbo.a" in it is valid.
  EXPECT_EQ(readBytes(path("UDLTables.txt")), QByteArray("dbo.a\r\n"));
  press(editor, "cmdCancel");
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(readBytes(path("UDLTables.txt")), QByteArray("dbo.a\r\n"));
}

TEST_F(FavouritesEditorTest, NoFileYetTellsTheUserAndSavingCreatesIt) {
  frmSASFiles editor(FavouritesSAS);
  // The box comes from the constructor, before the window is shown.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "You have not yet connected to SAS using the UDL link.");
  EXPECT_EQ(boxes.shown()[0].buttons, vbInformation);
  EXPECT_EQ(editor.windowTitle(), "SAS files");
  editor.show();
  EXPECT_TRUE(text(editor)->toPlainText().isEmpty());
  press(editor, "cmdSave");  // nothing typed
  EXPECT_TRUE(editor.isVisible());
  // The box from the constructor is still on record, so the newest one is looked at.
  EXPECT_EQ(boxes.shown().back().prompt, "No valid file names entered!");
  text(editor)->setPlainText("mylib.cars");
  press(editor, "cmdSave");
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(readBytes(path("SASTables.txt")), QByteArray("mylib.cars\r\n"));
}

}  // namespace
