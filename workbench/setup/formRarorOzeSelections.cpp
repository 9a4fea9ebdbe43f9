// The workbench window's Save Selections and Load Selections buttons.
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "core/ProgramSettings.h"
#include "workbench/setup/VariableSelectionsFile.h"
#include "workbench/setup/formRarorOze.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <exception>

namespace {
// Writes the visible variables of the include grid to a text file with their categorical flags,
// and puts such a file back into the grids. A load only leaves its text in SelectionsText; the
// parser then excludes every variable, brings back the ones the file names and sets their ticks.
// Grid rows count from 1, which leaves row 0 free to mean no match.
constexpr int kNameCol = 1, kCategoricalCol = 4;
const QColor kForcedColour(0, 0, 128);
const QString kDialogKey = QStringLiteral("SavedSelections");

// Hidden rows are searched too, and the first of several equal names wins. Callers must test for 0
// before they use the row.
int firstRowMatching(const Grid* grid, const QString& name) {
  const QString wanted = name.trimmed().toLower();
  for (int r = 1; r <= grid->maxRows(); ++r)
    if (grid->text(kNameCol, r).trimmed().toLower() == wanted) return r;
  return 0;
}
}  // namespace

void formRarorOze::cmdSaveSelections_Click() {
  if (SaveOrLoadSelections(true, QString())) MsgBox(QStringLiteral("Selections Saved OK"), vbInformation);
}

void formRarorOze::cmdLoadSelections_Click() {
  // A cancelled dialog or a failed read returns false, so the grids stay as they were.
  if (SaveOrLoadSelections(false, QString())) ParseSelectionsText();
}

QString formRarorOze::ChooseSelectionsFile(bool save) {
  FileDialogRequest request;
  request.kind = save ? FileDialogRequest::Save : FileDialogRequest::Open;
  request.folder = dialogFolder(kDialogKey);
  request.filter = QStringLiteral("Korvalen Selections File (*.ksf1)");
  request.overwritePrompt = true;
  const FileDialogAnswer answer = showFileDialog(request, this);
  QString path;
  if (answer.accepted && !answer.path.isEmpty()) {
    path = answer.path;
    // Saved without its extension the file would not be listed by Load Selections.
    if (save && QFileInfo(path).suffix().isEmpty()) path += filterTypeExtension(request.filter, answer.filterIndex);
    // The added extension can turn the typed name into that of another file, so the check gets
    // both paths. A refusal empties the path, which the caller takes as a cancel, and the folder
    // is not remembered.
    if (save && !confirmReplacing(answer.path, path, this))
      path.clear();
    else
      rememberDialogFolder(kDialogKey, path);
  }
  QCoreApplication::processEvents();
  return path;
}

bool formRarorOze::SaveOrLoadSelections(bool save, const QString& givenPath) {
  const QString path = givenPath.isEmpty() ? ChooseSelectionsFile(save) : givenPath;
  if (path.isEmpty()) return false;
  QString error;
  if (save) {
    if (!writeSelectionsTextFile(path, BuildSelectionsText(), &error)) {
      MsgBox(error, vbOKOnly);
      return false;
    }
    return true;
  }
  QString text;
  if (!readSelectionsTextFile(path, &text, &error)) {
    MsgBox(error, vbOKOnly);
    return false;
  }
  // Set only after a successful read, so a failed one keeps the earlier text.
  SelectionsText = text;
  return true;
}

QString formRarorOze::BuildSelectionsText() const {
  QList<SelectionLine> lines;
  for (int r = 1; r <= vaSpreadInclude->maxRows(); ++r) {
    if (vaSpreadInclude->isGridRowHidden(r)) continue;
    const QString name = vaSpreadInclude->text(kNameCol, r);
    lines.push_back({name, CategoricalFlagText(name.trimmed()) == QLatin1String("1")});
  }
  return selectionsText(lines);
}

// Case counts here, unlike in firstRowMatching, and hidden rows are skipped. A name without a
// visible row gives "0".
QString formRarorOze::CategoricalFlagText(const QString& name) const {
  const Grid* g = vaSpreadCategorical;
  for (int r = 1; r <= g->maxRows(); ++r)
    if (!g->isGridRowHidden(r) && g->text(kNameCol, r).trimmed() == name.trimmed())
      return g->isChecked(kCategoricalCol, r) ? QStringLiteral("1") : QStringLiteral("0");
  return QStringLiteral("0");
}

void formRarorOze::ParseSelectionsText() {
  try {
    vaSpreadInclude->clearSelection();
    // Moving every row out first makes a load replace the current inputs instead of adding to
    // them.
    for (int r = 1; r <= vaSpreadInclude->maxRows(); ++r) vaSpreadInclude->setRowSelected(r, true);
    MoveSelectedRows(vaSpreadInclude, vaSpreadExcluded);
  } catch (const std::exception&) {
  }
  const QList<std::pair<QString, QString>> pairs = parseSelectionsText(SelectionsText);
  // Without a pair every variable stays excluded.
  if (pairs.isEmpty()) return;
  try {
    ApplySelections(pairs);
  } catch (const std::exception&) {
  }
}

void formRarorOze::ApplySelections(const QList<std::pair<QString, QString>>& pairs) {
  vaSpreadExcluded->clearSelection();
  for (const auto& [name, flag] : pairs)
    if (const int r = firstRowMatching(vaSpreadExcluded, name)) vaSpreadExcluded->setRowSelected(r, true);
  MoveSelectedRows(vaSpreadExcluded, vaSpreadInclude);
  ClearCategoricalTicks();
  Grid* g = vaSpreadCategorical;
  for (const auto& [name, flag] : pairs) {
    const int r = firstRowMatching(g, name);
    if (r == 0) continue;
    // A cell in the forced colour stays ticked whatever the file says: flag "0" on such a cell
    // still gives true.
    const bool forced = g->backColour(kCategoricalCol, r).isValid() &&
                        g->backColour(kCategoricalCol, r).rgb() == kForcedColour.rgb();
    g->setChecked(kCategoricalCol, r, flag == QLatin1String("1") || forced);
  }
}
