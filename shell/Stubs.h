#pragma once
// Stand-ins for what other parts of the workbench provide to the shell, each with the
// least behaviour the main window relies on. Each goes when its own code lands: delete
// it here and include the real header instead.
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// --- Data sources and field selection ---
#include "data/Connect.h"         // CloseDataConnection
#include "data/SelectionsFile.h"  // SaveCurrentSelectionsToFile

// --- Neural network training ---
struct TrainingState {
  bool TrainingStopped = true;  // no training runs
};
TrainingState& trainingState();

struct ClassifierSettings {
  bool ClassTrainAll = true;
};
ClassifierSettings& classifierSettings();

// The program's command line, every double quote removed and trimmed; "" when none.
QString GetCommandLineArgument();
// What GetCommandLineArgument reads: the arguments after the program name (set once by
// main(), and by tests).
void setCommandLineArguments(const QStringList& arguments);

// --- Training graphs ---
struct GraphState {
  bool XLExportMode = false;
};
GraphState& graphState();

// --- Batch runs ---
// Runs the batch file; no runner yet, so nothing happens.
void RunBatchFile(const QString& path = QString());

// --- Work prompts ---
// "Do you want to save the current model?": Yes saves (SaveModelAs), No gives the changes up.
void AskSaveCurrentWork();
// Save Model As; no weights-file writer yet.
void SaveModelAs();

// --- The launcher ---
// The least of the launcher: its frame, its texts and Exit. Choices that need the data
// and model windows return to the launcher.
class frmWhat : public QWidget {
  Q_OBJECT
 public:
  explicit frmWhat(QWidget* parent = nullptr);
  // The window's load: flags, texts, shows itself.
  void Form_Load();

  void Resuming();
  void TrainWithLast();
  void lblTrainWithLastData_Click();
  void CheckUp();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void showAgain();
  QLabel* Label7;
  QLabel* Label8;
  QPushButton* btnExit;
  QLabel* lblExit;
};

// The loaded launcher, or nullptr.
frmWhat* launcherForm();
