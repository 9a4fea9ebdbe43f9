#pragma once
// The information-value report's content, written from the state record into a sink: the
// report box and its RTF file on the window side, a recording sink in tests. The writer
// decides what is written and in which order; the sink decides how it looks.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class Progress;
struct ClassifierState;

class ReportSink {
 public:
  enum class Box { Model, Code };
  virtual ~ReportSink() = default;
  // A run of text (line ends as "\r\n").
  virtual void text(const QString& text, bool bold, bool italic, bool underline) = 0;
  // The formatted content of the model box or the code box.
  virtual void box(Box which) = 0;
  // One bin table: each row its label then its cells; the sink ends every row.
  virtual void binTable(const std::vector<QStringList>& rows) = 0;
  // The variable's chart of that kind (1 probability, 2 weight of evidence, 3 contribution).
  virtual void ivChart(const QString& name, int16_t kind) = 0;
  // The summary charts in turn, with between() called after each.
  virtual void summaryCharts(const std::function<void()>& between) = 0;
};

// What only the window's controls hold, read once before the report is written.
struct IVReportChoices {
  QStringList selected;        // the profile list's variables, in its order
  QStringList categorical;     // the names the categorical grid ticks
  std::function<QString(int category, const QString& name)> categoryText;
  int32_t topCount = 0;        // how many variables are detailed
  bool toFile = false;         // page markers where the file breaks pages
};

// The whole report into the sink, with the detailed variables counted on the progress.
// A failure throws, leaving what was written in the sink.
void writeIVReport(const ClassifierState& state, const IVReportChoices& choices, ReportSink& sink, Progress& progress);
