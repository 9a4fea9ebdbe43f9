// The workbench window's shortcuts from results back to inputs: Select Top, To Inputs and
// the tree-variable list.
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/RichText.h"
#include "workbench/setup/InputShortcuts.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <exception>
#include <stdexcept>

namespace {
// Turns results back into input choices. The names come either from a mark column in the ranking
// or importance grid, or from the variables found in the tree rules. Both ways end in
// SetInputsFromList, which selects the include rows that are not to stay and moves them to the
// excluded grid.
struct KeepColumns {
  Grid* grid;
  int name, keep;
};
}  // namespace

void formRarorOze::cmdSelectTop_Click(int index) {
  // Select Top: index 0 the ranking, 1 the importance grid.
  const KeepColumns k = index == 0 ? KeepColumns{vaSpreadIVRanking, 5, 6} : KeepColumns{vaSpreadImportance, 1, 4};
  bool whole = false;
  const int n = txtKeep[index]->text().trimmed().toInt(&whole);
  const int top = whole ? n : 0;  // no whole number ticks nothing
  // Row position decides, not a score: with 3 typed, rows 1 to 3 get "1" and the others "0",
  // replacing earlier marks.
  for (int r = 1; r <= k.grid->maxRows(); ++r) k.grid->setText(k.keep, r, r <= top ? QStringLiteral("1") : QStringLiteral("0"));
}

void formRarorOze::cmdImportanceToInputs_Click(int index) {
  // To Inputs: index 0 the importance grid, 1 the ranking.
  const KeepColumns k = index == 0 ? KeepColumns{vaSpreadImportance, 1, 4} : KeepColumns{vaSpreadIVRanking, 5, 6};
  QStringList keep;
  for (int r = 1; r <= k.grid->maxRows(); ++r) {
    const QString cell = k.grid->text(k.keep, r).trimmed();
    // Marks can be other than "1": a cell holding "x" also keeps its variable.
    if (!cell.isEmpty() && cell != QLatin1String("0")) keep << k.grid->text(k.name, r);
  }
  if (keep.isEmpty())
    for (int r = 1; r <= k.grid->maxRows(); ++r) keep << QString();
  SetInputsFromList(keep);
  SSTab1->setCurrentIndex(0);
}

void formRarorOze::SetInputsFromList(const QStringList& keep) {
  try {
    const Workbench& w = workbench();
    if (w.RecodeSource.empty()) throw std::runtime_error("Subscript out of range");
    vaSpreadInclude->clearSelection();
    for (int r = 1; r <= vaSpreadInclude->maxRows(); ++r)
      vaSpreadInclude->setRowSelected(r, !fieldStaysInput(vaSpreadInclude->text(1, r), w.RecodeName, w.RecodeSource, keep));
  } catch (const std::exception& e) {
    // The loop may have selected some rows before the exception; clearing them and returning keeps
    // a partial selection from being moved.
    vaSpreadInclude->clearSelection();
    MsgBox(QStringLiteral("error in sub ImportanceToInputs\n") + QString::fromUtf8(e.what()), vbCritical);
    return;
  }
  MoveSelectedRows(vaSpreadInclude, vaSpreadExcluded);
}

void formRarorOze::ListTreeVars(bool filter) {
  QStringList names;
  try {
    names = treeVariableNames(TreeRules, TreeNodeDescriptions);
    rtfBoxTreeRules->setPlainText(treeVariablesText(names, filter));
  } catch (const std::exception&) {
    rtfBoxTreeRules->setPlainText(QStringLiteral("????"));
    // Leaving here keeps the inputs unchanged when the rules cannot be read, even with filter set.
    return;
  }
  if (filter) SetInputsFromList(names);
}
