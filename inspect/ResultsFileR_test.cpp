// The results files of the demo networks read back by R (r-base-core's read.csv and
// read.delim), and R's own tanh forward pass from the weights against the Modelled column.
#include "inspect/ResultsFile.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/NumberFormat.h"
#include "platform/testing/Responders.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/testing/DemoPatterns.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Backslashes are doubled first; done later, that step would also double the ones added for quotes
// and tabs.
QString rString(const QString& s) {
  QString quoted = s;
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
  quoted.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Builds an R vector literal: the values 1 and 2.5 become c(1,2.5).
QString rNumbers(const std::vector<double>& values) {
  QStringList parts;
  for (double v : values) parts << formatNumber(v);
  return QStringLiteral("c(") + parts.join(',') + QLatin1Char(')');
}

// One R check of a written file: the R code, with the current model's weights, its
// normalised inputs and the texts the file must hold.
QString rCheck(const QString& path, const QString& delimiter, bool classifier) {
  const PatternSet& p = patternSet();
  const Network& n = network();
  // R's matrix() fills column by column, so the loops below run the row index innermost. W gets
  // one column per hidden neuron and X one column per input, the bias included.
  std::vector<double> w, v, x;
  for (int j = n.FirstHidden; j <= n.LastHidden - 1; ++j)
    for (int i = 1; i <= n.BiasIndex; ++i) w.push_back(n.WIH(i, j));
  // Runs one further than the weights above: the last element is the constant that the R code adds
  // as V[length(V)].
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) v.push_back(n.WHO(j));
  for (int i = 1; i <= n.BiasIndex; ++i)
    for (int r = 1; r <= p.PatternCount; ++r) x.push_back(p.InputData(r, i));
  QStringList markers;
  for (int r = 1; r <= p.PatternCount; ++r) markers << rString(p.MarkerLabelText(r).trimmed());
  // Uses the options as they stand, so this function must be called before they are reset or
  // changed. The split works because no header name holds the delimiter.
  const QStringList header = WriteResultsHeader().split(resultsOptions().Delimiter);
  QStringList names;
  for (const QString& h : header) names << rString(h);
  // The call is left without its closing bracket; the script text below adds the remaining
  // arguments and closes it.
  const QString reader = delimiter == QLatin1String("\t")
                             ? QStringLiteral("read.delim(f, quote = \"\\\"\"")
                             : QStringLiteral("read.csv(f, sep = %1, quote = \"\\\"\"").arg(rString(delimiter));
  // The single arg() call replaces the markers in one pass, so a "%1" inside a path or marker text
  // is not replaced again. The R code takes the modelled values from column 3, which relies on the
  // pattern number and the actual value standing before them. The tolerance of 1e-5 leaves room
  // for the half unit of 5e-6 that rounding to five decimals can cost.
  return QStringLiteral(
             "local({\n"
             "  f <- %1\n"
             "  d <- %2, colClasses = \"character\", check.names = FALSE, na.strings = character(0), comment.char = \"\")\n"
             "  stopifnot(identical(names(d), c(%3)))\n"
             "  stopifnot(all(count.fields(f, sep = %4, quote = \"\\\"\", comment.char = \"\") == %5))\n"
             "  stopifnot(identical(d$Markers, c(%6)))\n"
             "  W <- matrix(%7, nrow = %8)\n"
             "  V <- %9\n"
             "  X <- matrix(%10, nrow = %11)\n"
             "  y <- as.vector(tanh(X %*% W) %*% V[-length(V)] + V[length(V)])\n"
             "  m <- d[[3]]\n"
             "  if (%12) stopifnot(identical(m, ifelse(y > 0, \"true\", \"false\"))) else\n"
             "    stopifnot(max(abs(as.numeric(m) - ((y + 1) / 2 * (%13 - %14) + %14))) < 1e-5)\n"
             "  cat(\"checked\", f, \"\\n\")\n"
             "})\n")
      .arg(rString(path), reader, names.join(','), rString(delimiter), QString::number(header.size()),
           markers.join(','), rNumbers(w), QString::number(n.BiasIndex), rNumbers(v), rNumbers(x),
           QString::number(p.PatternCount), classifier ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
           formatNumber(p.FieldMax(p.NumColumns)), formatNumber(p.FieldMin(p.NumColumns)));
}

// Writes two models with four delimiters each, collects one R block per file and runs them in a
// single Rscript process.
TEST(ResultsFileInR, EveryDelimiterReadsBackWithTheHeaderFieldsMarkersAndModelledValues) {
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString script;
  struct Model { DemoOptions demo; const char* name; };
  const Model models[] = {
      {{"housing.csv", {"FloorArea", "Bedrooms", "AgeYears"}, "Price", 120, 5, false, 4}, "housing"},
      {{"credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards"}, "Bad", 150, 4, true, 3},
       "credit"},
  };
  for (const Model& m : models) {
    loadDemoPatterns(m.demo, ui);
    PatternSet& p = patternSet();
    p.MarkerLabelText.redim(1, p.PatternCount);
    // Distinct texts, so a marker that ends up on the wrong record makes the comparison in R fail.
    for (int r = 1; r <= p.PatternCount; ++r) p.MarkerLabelText(r) = QStringLiteral("ID=%1").arg(r);
    // Markers that hold every delimiter and a quote are read back whole.
    p.MarkerLabelText(3) = QStringLiteral("Street=High St, 4; Flat | \"B\"");
    p.MarkerLabelText(7) = QStringLiteral("Note=tab\there");
    dataSelection().LastMarkerIndex = 0;
    int k = 0;
    for (const QString& delimiter : {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral("|")}) {
      // The options are global; without the reset the settings of the previous file would carry
      // over.
      resetResults();
      ResultsOptions& o = resultsOptions();
      o.FinishPattern = p.PatternCount;
      o.ShowInputs = o.ShowComponents = o.ShowMarkers = true;
      o.ShowStrength = m.demo.classifier;
      o.Delimiter = delimiter;
      // The counter gives each file its own name, because R reads them only after the loops have
      // finished.
      o.ResultsFileName = dir.filePath(QStringLiteral("%1_%2.txt").arg(QString::fromLatin1(m.name)).arg(k++));
      ASSERT_TRUE(WriteResultsFile()) << m.name;
      // The weights and inputs go into the script as numbers here, while this model is still
      // loaded; the next one replaces them.
      script += rCheck(o.ResultsFileName, delimiter, m.demo.classifier);
    }
  }
  resetTrainingRecords();
  resetResults();
  const QString scriptPath = dir.filePath(QStringLiteral("check.R"));
  QFile file(scriptPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(script.toUtf8());
  // Closing writes out the buffered text before R opens the script.
  file.close();
  QProcess r;
  r.start(QStringLiteral("Rscript"), {QStringLiteral("--vanilla"), scriptPath});
  // Also fails when Rscript could not be started. The limit is 180 seconds.
  ASSERT_TRUE(r.waitForFinished(180000)) << "Rscript did not finish";
  const QString out = QString::fromUtf8(r.readAllStandardOutput()) + QString::fromUtf8(r.readAllStandardError());
  EXPECT_EQ(r.exitCode(), 0) << out.toStdString();
  // The exit code alone would not show that the blocks ran: 2 models x 4 delimiters print
  // "checked" 8 times.
  EXPECT_EQ(out.count(QStringLiteral("checked")), 8) << out.toStdString();
}

}  // namespace
