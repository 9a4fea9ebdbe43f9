#pragma once
// The support vector machine run of the workbench window: split, options, work files, the
// engine job, calibration, results. The working set lives with the window; the arrays the
// engine writes are shared with the running job, so they outlive a window closed meanwhile.
#include "svm/korSVMTypes.h"
#include "workbench/svmtree/SvmBuild.h"
#include "workbench/svmtree/SvmOptions.h"
#include "workbench/svmtree/SvmWorkingSet.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QTextEdit;
class formRarorOze;

// The whole run; the build dispatcher calls it with the recoded data filled.
void SN_svm(formRarorOze& w);

// The window's steps around the run's (SvmBuild.h), in the order SN_svm runs them.
void GatherSvmOptions(formRarorOze& w, int32_t& stepEstimate);
void RunSvmEngine(formRarorOze& w, bool& ok);
void ShowSvmResults(formRarorOze& w);

// The saved machine's SAS and Visual Basic statements from the window's files, with
// "Writing Code" on the progress frame meanwhile (see SvmCode.h).
QString GetSVMSASConversion(formRarorOze& w);
QString GetSVMSASConversionText(formRarorOze& w);
QString GetSVMVBConversion(formRarorOze& w);

// Appends the text file (every line ended by CR LF) or "Can't find " and the path.
void ShowSvmLog(QTextEdit* box, const QString& path);

// Where each run's work folder is made; tests point it at a folder of their own.
void setSvmRunsBase(const QString& folder);
