#pragma once
// The information-value report as a word-processor document (.docx): portrait title, data
// summary, summary charts and ranking table; a landscape details part from the
// "Characteristics Summary" page on; a portrait model-code part; Arial 8 throughout. The
// document is written from the state record and the choices read at the start; what only the
// window holds (its boxes' content, its charts) comes through a sink the window implements.
#include "workbench/results/IVReportWriter.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class DocxDocument;
class Progress;
class formRarorOze;
struct ClassifierState;

class WordReportSink {
 public:
  virtual ~WordReportSink() = default;
  // The formatted content of the model box or the code box, pasted into the document.
  virtual void box(ReportSink::Box which, DocxDocument& document) = 0;
  // The variable's chart of that kind (1 probability, 2 weight of evidence, 3 contribution).
  virtual QImage ivChart(const QString& name, int16_t kind) = 0;
  // The summary charts in turn, each handed to copy as the report should show it.
  virtual void summaryCharts(const std::function<void(const QImage&)>& copy) = 0;
};

// The chosen sections into the document, the progress stepped as the report goes; a failure
// throws, leaving what was written in the document.
void writeWordReport(const ClassifierState& state, const IVReportChoices& choices, WordReportSink& sink,
                     DocxDocument& document, Progress& progress);

// The window's run: errors end it with "Premature end to writing report!" and what was
// written stays.
void WriteWordReport(formRarorOze& w, int32_t topCount, DocxDocument& document);
// The report written and saved at fileName (through a temporary name); false with a message
// naming the file when it cannot be saved.
bool SaveWordReport(formRarorOze& w, int32_t topCount, const QString& fileName);
