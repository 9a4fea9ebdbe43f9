#pragma once
// The workbench's code page: the dispatcher from algorithm and code format to a writer or a
// notice, the colouring of the result, the ensemble's stored texts, copy and save. The
// writers of the other formats plug into codeWriters(). CodePage.cpp is the engine half
// (the record in, text out); CodePageWindow.cpp the window half (the list, the view, the
// buttons and what else only the window's controls hold).
#include "workbench/codegen/CodeContext.h"
#include "workbench/codegen/CodeHighlight.h"
#include "workbench/codegen/RankerCode.h"
#include "workbench/codegen/ScorecardCode.h"
#include "workbench/codegen/SpssCode.h"
#include "workbench/codegen/SqlCode.h"
#include "workbench/codegen/VbCode.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class formRarorOze;
struct ClassifierState;

// The writers of the formats other than the SAS DATA step, each set to the workbench's own
// (a test may swap one); an unset writer says in the view that the format has no code yet.
struct CodeWriters {
  std::function<QString(const CodeContext&, bool, bool, bool, int32_t codeFormat)> Sql = GetSQLConversion;
  std::function<QString(const CodeContext&, bool, bool, bool, bool vb6)> Vb = GetVBConversion;
  std::function<QString(const CodeContext&, bool, bool, bool)> Spss = GetSPSSConversion;
  std::function<QString(const CodeContext&, int32_t codeFormat)> Transform = GenerateRankerProbsCode;
  std::function<QString(const CodeContext&)> ScorecardSas = writeScorecardSAS;
  std::function<QString(const CodeContext&, int32_t codeFormat)> ScorecardSql = writeScorecardSQL;
};
CodeWriters& codeWriters();

// What the writers read of the record and the shared records. The algorithm, the logistic
// fit, the drawn sub-population filter, the ranker's profile list and the SVM's statements
// are the window's to add (codeContextFrom(formRarorOze&)). The context's keepers write the
// key and the SQL Server form back into the record.
CodeContext codeContextFrom(ClassifierState& state);
// The record's context with what the window's controls hold.
CodeContext codeContextFrom(formRarorOze& w);

// What the code page shows for an algorithm and format: a text (coloured when it has a
// language) or the message that the format has no code. formatsListed: the window's format
// list has entries (a window never loaded has none, and so no format to complain of).
// context is asked for only when a writer runs.
struct CodePageText {
  bool Shown = false;         // the view's text is replaced by Text
  QString Text;
  std::optional<CodeLanguage> Language;
  bool NotDeveloped = false;  // "code not developed yet in this format" as a message
};
CodePageText codePageText(const std::function<CodeContext()>& context, int32_t algorithm, int32_t format,
                          const bool options[3], bool formatsListed);

// The SVM's statements for f, from its saved model (not readable yet: empty).
QString GetSVMSASConversion();
// Where the window's saved SVM gives its SAS statements; unset leaves them empty.
void setSvmSasCodeSource(std::function<QString(formRarorOze&)> source);
// The same for its Visual Basic 2005 statements.
void setSvmVbCodeSource(std::function<QString(formRarorOze&)> source);
// The two sources as set (unset: empty).
const std::function<QString(formRarorOze&)>& svmSasCodeSource();
const std::function<QString(formRarorOze&)>& svmVbCodeSource();

// The SAS text of the model; on failure "Error in Sub GetSASConversion" with the
// description, and "".
QString GetSASConversion(const CodeContext& c, bool normalise, bool second, bool third);
// The same with the context made inside the guard (a context that cannot be made is reported
// the same way).
QString GetSASConversion(const std::function<CodeContext()>& context, bool normalise, bool second, bool third);
QString GetSASConversion(formRarorOze& w, bool normalise, bool second, bool third);

// An ensemble's stored text of that format; "Undefined" for a format it has none of.
QString ensembleCodeText(const ClassifierState& state, int32_t codeFormat);

void writecode(formRarorOze& w, int32_t codeFormat);
void cmbCodeFormat_Click(formRarorOze& w);
void ShowEnsembleCode(formRarorOze& w);
void chkMinimumFileNameLength_Click(formRarorOze& w);
void cmdCopyConversion_Click(formRarorOze& w);
void SaveCodeToFile(formRarorOze& w);
// The save dialog's filter for code of that format: its own type first, then plain text.
QString codeFileFilter(int32_t codeFormat);
QString ChooseCodeFile(formRarorOze& w);
// The text as the whole file, through a temporary file renamed over the old one.
// showMessage "True" reports "Created ..."; a failure "Problem creating file ..." and
// leaves the old file as it was.
bool WriteCodeFile(const QString& path, const QString& text, const QString& showMessage);
void CHECKCODEFORMAT(double upper, double lower);

// The page's buttons and handlers (called once while the window builds its controls).
void setUpCodePage(formRarorOze& w);
