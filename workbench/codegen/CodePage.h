#pragma once
// The workbench's code page: the dispatcher from algorithm and code format to a writer or a
// notice, the colouring of the result, the ensemble's stored texts, copy and save. The
// writers of the other formats plug into codeWriters().
#include "workbench/codegen/CodeContext.h"
#include "workbench/codegen/RankerCode.h"
#include "workbench/codegen/ScorecardCode.h"
#include "workbench/codegen/SpssCode.h"
#include "workbench/codegen/SqlCode.h"
#include "workbench/codegen/VbCode.h"

#include <QString>
#include <cstdint>
#include <functional>

class formRarorOze;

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

// What the writers read, from the window and the shared records.
CodeContext codeContextFrom(formRarorOze& w);

// The SVM's statements for f, from its saved model (not readable yet: empty).
QString GetSVMSASConversion();
// Where the window's saved SVM gives its SAS statements; unset leaves them empty.
void setSvmSasCodeSource(std::function<QString(formRarorOze&)> source);
// The same for its Visual Basic 2005 statements.
void setSvmVbCodeSource(std::function<QString(formRarorOze&)> source);

// The SAS text of the window's model; on failure "Error in Sub GetSASConversion" with the
// description, and "".
QString GetSASConversion(formRarorOze& w, bool normalise, bool second, bool third);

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
