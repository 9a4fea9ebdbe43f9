/*
 * Drives the batch editor through its widgets and signals and checks the grid, the dialog requests
 * and the bytes it saves. The fixture swaps the file dialog for a queue of scripted answers and
 * records what was asked for. The longest test carries one list from picking files through saving,
 * reading by the batch runner and loading into a second form, so its later steps depend on the
 * grid state left by the earlier ones. The other tests cover the default boxes, an empty list and
 * incomplete lines.
 */
#include "inspect/frmCreateBatchFile.h"

#include "core/BatchRun.h"
#include "inspect/InspectFixture_test.h"
#include "inspect/modRunBatchFile.h"
#include "platform/Grid.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Holds four empty weights files, paths[0] to paths[3] for m1 to m4, in a temporary folder that is
// removed with the fixture.
class BatchEditor : public InspectTest {
 protected:
  void SetUp() override {
    InspectTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"m1.kwf", "m2.kwf", "m3.kwf", "m4.kwf"}) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      paths << dir.filePath(name);
    }
    // Each request takes the next entry of answers. An empty entry acts as a cancelled dialog, and
    // the first path of an entry doubles as the single path for callers that want only one.
    previous = setFileDialogResponder([this](const FileDialogRequest& request) {
      requests.push_back(request);
      FileDialogAnswer answer;
      if (answers.isEmpty()) return answer;
      answer.paths = answers.takeFirst();
      answer.accepted = !answer.paths.isEmpty();
      if (answer.accepted) answer.path = answer.paths.first();
      return answer;
    });
  }
  void TearDown() override {
    // The responder captures this, so it must be replaced before the fixture is destroyed.
    setFileDialogResponder(previous);
    InspectTest::TearDown();
  }
  void typeInto(frmCreateBatchFile& form, const char* box, const QString& text) {
    QLineEdit* edit = form.findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr);
    // setText does not emit editingFinished, so the signal is sent by hand to make the form
    // correct the text.
    edit->setText(text);
    emit edit->editingFinished();
  }
  QByteArray fileText(const QString& path) {
    QFile file(path);
    // The marker text keeps a file that cannot be opened distinct from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir;
  QStringList paths;
  QList<QStringList> answers;
  std::vector<FileDialogRequest> requests;
  FileDialogResponder previous;
};
}  // namespace

TEST_F(BatchEditor, DefaultBoxesCorrectWhatIsTyped) {
  frmCreateBatchFile form;
  struct Case { const char* box; const char* typed; const char* shown; };
  // Values that are too small are raised (1 to 100, 0 to 1e-08), unreadable text gives 1000 or
  // 0.7, and a decimal comma comes back as a point.
  const Case cases[] = {{"txtDefaultEpochs", "1", "100"},      {"txtDefaultEpochs", "abc", "1000"},
                        {"txtDefaultEpochs", "250", "250"},    {"txtDefaultLearningRate", "0", "1e-08"},
                        {"txtDefaultLearningRate", "x", "0.7"}, {"txtDefaultLearningRate", "0,05", "0.05"}};
  for (const Case& c : cases) {
    typeInto(form, c.box, c.typed);
    EXPECT_EQ(form.findChild<QLineEdit*>(c.box)->text(), c.shown) << c.box << " " << c.typed;
  }
  EXPECT_EQ(form.defaultEpochs(), 250);
  EXPECT_DOUBLE_EQ(form.defaultLearningRate(), 0.05);
  EXPECT_EQ(form.findChild<QComboBox*>("cmbErrorToMinimise")->count(), 7);
  EXPECT_EQ(form.findChild<Grid*>("vaSpread")->maxRows(), 500);
}

TEST_F(BatchEditor, AddRemoveSaveAndReload) {
  frmCreateBatchFile form;
  Grid* grid = form.findChild<Grid*>("vaSpread");
  ASSERT_NE(grid, nullptr);
  typeInto(form, "txtDefaultLearningRate", "0,25");
  typeInto(form, "txtDefaultEpochs", "300");
  // One file at row 1, then three files from row 4: rows 4, 5, 6.
  answers << QStringList{paths[0]} << QStringList{paths[1], paths[2], paths[3]};
  // The signal takes row then column, counted from 0, while text() takes column then row, counted
  // from 1: (0, 5) here is text(6, 1).
  emit grid->cellDoubleClicked(0, 5);
  // Changing the measure between the two picks shows that a row takes the box's value when it is
  // filled: row 1 keeps "As is", rows 4 to 6 get "MAPE".
  form.findChild<QComboBox*>("cmbErrorToMinimise")->setCurrentText("MAPE");
  emit grid->cellDoubleClicked(3, 5);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].multiple);
  EXPECT_EQ(requests[0].filter, "Korvalen Weight File (*.kwf)");
  EXPECT_EQ(grid->text(6, 1), paths[0]);
  EXPECT_EQ(grid->text(5, 1), "As is");
  EXPECT_EQ(grid->text(6, 6), paths[3]);
  EXPECT_EQ(grid->text(5, 4), "MAPE");
  EXPECT_EQ(grid->text(3, 4), "300");
  EXPECT_EQ(grid->buttonText(1, 4), "Remove");
  // Remove row 5 (m3): the rows below move up.
  emit grid->buttonClicked(1, 5);
  EXPECT_EQ(grid->text(6, 5), paths[3]);
  EXPECT_EQ(grid->maxRows(), 500);
  // Row 4 is m2, so its saved line must begin with 0.
  grid->setChecked(2, 4, false);

  const QString batch = dir.filePath("list.kbf");
  answers << QStringList{batch};
  form.findChild<QPushButton*>("cmdSave")->click();
  EXPECT_EQ(requests.back().kind, FileDialogRequest::Save);
  // The blank rows 2 and 3 are left out, and "As is" is written as -1.
  EXPECT_EQ(fileText(batch), ("Korvalen Batch File:\r\n1\t" + paths[0] + "\t300\t0.25\t-1\r\n0\t" + paths[1] +
                              "\t300\t0.25\tMAPE\r\n1\t" + paths[3] + "\t300\t0.25\tMAPE\r\n")
                                 .toUtf8());
  // A plain name gets .kbf, and the dialog asked only about the plain name: an existing
  // list.kbf is asked about too, and No keeps it.
  const QByteArray saved = fileText(batch);
  boxes.clear();
  boxes.answer(vbNo);
  // The grid now differs from the saved file, so a write despite the No would change the bytes
  // compared below.
  grid->setChecked(2, 4, true);
  answers << QStringList{dir.filePath("list")};
  form.findChild<QPushButton*>("cmdSave")->click();
  EXPECT_EQ(boxes.prompts(), QStringList{batch + " already exists.\r\nDo you want to replace it?"});
  EXPECT_EQ(fileText(batch), saved);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("list")));
  // Puts the grid back in step with the file for the comparison of the two forms at the end.
  grid->setChecked(2, 4, false);

  // The runner's reader takes what the editor wrote.
  boxes.clear();
  ASSERT_TRUE(ReadBatchFile(batch));
  EXPECT_EQ(batchRun().BatchFileList.size(), 3u);
  EXPECT_DOUBLE_EQ(batchRun().BatchRateList[1], 0.25);

  frmCreateBatchFile other;
  answers << QStringList{batch};
  other.findChild<QPushButton*>("cmdEditExisting")->click();
  Grid* loaded = other.findChild<Grid*>("vaSpread");
  // Loading closes the gaps: rows 1, 4 and 5 of the first form arrive as rows 1, 2 and 3, and row
  // 4 stays blank.
  EXPECT_EQ(loaded->text(6, 1), paths[0]);
  EXPECT_EQ(loaded->text(5, 1), "As is");
  EXPECT_EQ(loaded->text(2, 2), "0");
  EXPECT_EQ(loaded->text(5, 2), "MAPE");
  EXPECT_DOUBLE_EQ(loaded->value(4, 3), 0.25);
  EXPECT_EQ(loaded->text(6, 4), "");
  EXPECT_EQ(other.GridToBatchText(), form.GridToBatchText());
}

TEST_F(BatchEditor, SavingAnEmptyListWritesNothing) {
  frmCreateBatchFile form;
  const QString batch = dir.filePath("empty.kbf");
  QFile old(batch);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  // The dialog gives a usable path, so it is the empty grid and not a cancelled choice that keeps
  // the old text.
  answers << QStringList{batch};
  form.cmdSave_Click();
  EXPECT_EQ(fileText(batch), "old");
}

TEST_F(BatchEditor, LoadedLinesFillWhatTheyHave) {
  frmCreateBatchFile form;
  form.findChild<QComboBox*>("cmbErrorToMinimise")->setCurrentText("SMR");
  form.LineToGridRow(1, "1\t/x/a.kwf\t50\t0,5");          // no measure: the default box's
  form.LineToGridRow(2, "1\t/x/b.kwf\tmany\t0.5\trms");   // unreadable epochs keep the cell; unknown measure
  // An explicit -1 means "As is" and wins over the "SMR" in the box, unlike a line with no
  // measure.
  form.LineToGridRow(3, "1\t/x/c.kwf\t7\t0.5\t-1");
  Grid* grid = form.grid();
  EXPECT_EQ(grid->text(5, 1), "SMR");
  EXPECT_DOUBLE_EQ(grid->value(4, 1), 0.5);
  EXPECT_EQ(grid->text(3, 2), "");
  EXPECT_EQ(grid->text(5, 2), "As is");
  EXPECT_EQ(grid->text(5, 3), "As is");
  EXPECT_EQ(grid->text(3, 3), "7");
}
