/*
 * Builds the summary as one CR LF text from the shared application, data, network and training-set
 * records, which it leaves unchanged. Headed sections are gathered in a line list and joined, then
 * a list of inputs with gaps is appended if there are missing inputs. The data source and query go
 * through the password masking on the way. The memory section comes from a replaceable function,
 * which lets the rest be compared against fixed text.
 */
#include "inspect/ModelSummary.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/AppState.h"
#include "platform/modMemory.h"
#include "training/Network.h"
#include "training/TrainingSets.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// Null selects the platform's own MemoryReport.
QString (*memoryReporter)() = nullptr;

// A share rounded to one decimal in the user's number format, no trailing zeros.
QString share(double value) {
  // One pattern in three, 33.333..., becomes 33.3, and 50 stays "50". A share under 0.05 shows as
  // 0.
  const double rounded = std::round(value * 10.0) / 10.0;
  return QLocale().toString(rounded, 'g', 15);
}
}  // namespace

QString summaryMemoryReport() { return memoryReporter ? memoryReporter() : MemoryReport(); }
// Passing null brings the platform's report back.
void setSummaryMemoryReport(QString (*report)()) { memoryReporter = report; }

// Group 1, the key with its equals sign, is kept and group 2, the value, is replaced. The quoted
// and braced forms are tried before the plain run up to a semicolon, because they may contain one:
// PWD="x;y";Mode=1 becomes PWD=****;Mode=1. An empty value also turns into asterisks.
QString maskConnectionPassword(const QString& connection) {
  // Password items of OLE DB and ODBC strings, their value quoted or not.
  static const QRegularExpression item(
      QStringLiteral(R"(((?:^|;)\s*(?:password|pwd)\s*=\s*)("(?:[^"]|"")*"|'(?:[^']|'')*'|\{(?:[^}]|\}\})*\}|[^;]*))"),
      QRegularExpression::CaseInsensitiveOption);
  QString masked = connection;
  masked.replace(item, QStringLiteral("\\1****"));
  return masked;
}

QString FillSummaryText() {
  const AppState& app = appState();
  const DataSelection& s = dataSelection();
  const PatternSet& p = patternSet();
  const Network& n = network();
  const TrainingSets& sets = trainingSets();
  QStringList lines;
  QString memory = summaryMemoryReport();
  // Reduced to bare line feeds before splitting, so that the final join does not leave doubled
  // carriage returns.
  memory.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines << memory.split(QLatin1Char('\n')) << QString();
  lines << QStringLiteral("---- Model File ----")
        << (app.ModelFile.isEmpty() ? QStringLiteral("Model yet to be saved") : app.ModelFile) << QString();
  lines << QStringLiteral("---- Description ----")
        << (app.ModelDescription.isEmpty() ? QStringLiteral("No Description - See drop down menu Neural>>Model Description")
                                           : app.ModelDescription)
        << QString();
  lines << QStringLiteral("---- DataSource ----") << maskConnectionPassword(s.DataSource) << QString();
  lines << QStringLiteral("---- View ----") << s.View << QString();
  lines << QStringLiteral("---- Query ----") << maskConnectionPassword(p.QueryText) << QString();
  // HiddenCount includes the bias unit: a count of 3 is shown as 2.
  lines << QStringLiteral("---- Hidden Neurons ----") << QString::number(n.HiddenCount - 1) << QString();
  lines << QStringLiteral("---- OUTPUT ----") << s.OutputName << QString();
  // The excluded count also holds the patterns set aside for a missing value: those are
  // named apart, as the results file labels them.
  int64_t setAside = 0;
  // The range is the overlap of the pattern numbers and the bounds of all three flag arrays, so
  // arrays of differing size are not read outside their bounds; without an overlap the loop does
  // not run.
  const int64_t first = std::max<int64_t>({1, p.IsExcluded.lbound(), p.IsMissingInputs.lbound(), p.IsMissingOutput.lbound()});
  const int64_t last = std::min<int64_t>({p.PatternCount, p.IsExcluded.ubound(), p.IsMissingInputs.ubound(),
                                          p.IsMissingOutput.ubound()});
  for (int64_t i = first; i <= last; ++i)
    if (p.IsExcluded(i) != vbFalse && (p.IsMissingInputs(i) != vbFalse || p.IsMissingOutput(i) != vbFalse))
      ++setAside;
  const int inputs = n.BiasIndex - 1;
  lines << QStringLiteral("---- INPUTS (") + QString::number(inputs) + QStringLiteral(" )----");
  // Stops at the shorter of the two, so the heading may give a larger number than the names
  // listed.
  for (int i = 0; i < inputs && i < s.InputNames.size(); ++i) lines << s.InputNames.at(i);
  lines << QString();
  // Set-aside patterns are taken out of the excluded figure: 5 excluded with 2 set aside reads as
  // 3. The floor of 0 covers a stored count smaller than the flags counted here.
  lines << QStringLiteral("---- TOTAL PATTERNS ----") << QStringLiteral("In the loaded data there are:")
        << QString::number(p.PatternCount) + QStringLiteral(" patterns") << QString() << QStringLiteral("of which:")
        << QString::number(p.NumCompletePats) + QStringLiteral(" are complete and available for training.")
        << QString() << QStringLiteral("Currently")
        << QString::number(sets.NumTrainPats) + QStringLiteral(" are being used for training")
        << QString::number(sets.NumTestPats) + QStringLiteral(" are being used for testing")
        << QString::number(std::max<int64_t>(0, sets.NumExcludedPats - setAside)) + QStringLiteral(" are excluded");
  if (setAside > 0) lines << QString::number(setAside) + QStringLiteral(" have missing values and are not used");
  const int64_t incomplete = static_cast<int64_t>(p.PatternCount) - p.NumCompletePats;
  if (incomplete > 0) {
    lines << QString() << QStringLiteral("---- MISSING DATA ----") << QStringLiteral("There are:")
          << QString::number(incomplete) + QStringLiteral(" incomplete patterns that are unavailable for training")
          << QString() << QStringLiteral("of these:")
          << QString::number(p.NumMissingOutputPats) + QStringLiteral(" have at least a missing output")
          << QString::number(p.NumMissingInputPats) + QStringLiteral(" only have inputs missing ");
  }
  QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  // The pattern count is checked because the shares below divide by it.
  if (p.NumMissingInputPats > 0 && p.PatternCount > 0) {
    QStringList missing;
    // The empty first item becomes a blank line after the text's closing CR LF.
    missing << QString() << QStringLiteral("The inputs with missing values are:");
    for (int i = 1; i <= p.NumInputs && i <= p.MissingByInput.ubound(); ++i) {
      const int32_t count = p.MissingByInput(i);
      if (count <= 0) continue;
      // MissingByInput counts from 1 and InputNames from 0. An input without a name still gets its
      // row.
      const QString name = i - 1 < s.InputNames.size() ? s.InputNames.at(i - 1) : QString();
      // With 3 gaps in 40 patterns the row starts with 7.5 % and (3), separated by a tab.
      missing << share(100.0 * count / p.PatternCount) + QStringLiteral(" %\t(") + QString::number(count) +
                     QStringLiteral(")\t") + name;
    }
    text += missing.join(QStringLiteral("\r\n"));
  }
  return text;
}
