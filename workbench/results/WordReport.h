#pragma once
// The information-value report as a word-processor document (.docx): portrait title, data
// summary, summary charts and ranking table; a landscape details part from the
// "Characteristics Summary" page on; a portrait model-code part; Arial 8 throughout.
#include <QString>
#include <cstdint>

class DocxDocument;
class formRarorOze;

// Fills the document with the chosen sections; errors end it with "Premature end to writing
// report!" and what was written stays.
void WriteWordReport(formRarorOze& w, int32_t topCount, DocxDocument& document);
// The report written and saved at fileName (through a temporary name); false with a message
// naming the file when it cannot be saved.
bool SaveWordReport(formRarorOze& w, int32_t topCount, const QString& fileName);
