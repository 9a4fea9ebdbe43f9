#pragma once
// The support vector machine run of the workbench window: split, options, work files, the
// engine job, calibration, results. The working set lives with the window; the arrays the
// engine writes are shared with the running job, so they outlive a window closed meanwhile.
#include "workbench/svmtree/SvmBuild.h"
#include "workbench/svmtree/SvmOptions.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QTextEdit;
class formRarorOze;

struct SvmArrays {
  // Patterns x features, pattern index fastest.
  std::vector<double> SvmTrainInputs, SvmValidInputs;
  std::vector<double> SvmTrainTargets, SvmEngineTargets, SvmTrainOutputs;
  std::vector<double> SvmValidTargets, SvmValidOutputs;
  std::vector<int32_t> SvmTrainClass;
};

struct SvmWorkingSet {
  std::array<QString, 4> SvmFileNames;  // log, model, SAS cache, Visual Basic cache
  QString RunFolder;
  SvmOptionArrays Options;
  int32_t SvmTrainCount = 0, SvmFeatureCount = 0, SvmValidCount = 0;
  bool SvmHasValidation = false, SvmHasValidTargets = true;
  int32_t SvmStepEstimate = 0;
  int32_t ScoredTrainCount = 0;  // training patterns the engine wrote (K-fold: a multiple of K)
  bool Calibrated = false;
  bool EngineRunning = false;
  std::shared_ptr<SvmArrays> Arrays;
};
SvmWorkingSet& svmWorkingSet(formRarorOze& w);

// The whole run; the build dispatcher calls it with the recoded data filled.
void SN_svm(formRarorOze& w);

// The steps, in the order SN_svm runs them.
void SplitSvmSets(formRarorOze& w, bool& ok);
void GatherSvmOptions(formRarorOze& w, int32_t& stepEstimate);
bool PrepareSvmWorkFiles(formRarorOze& w);
void RunSvmEngine(formRarorOze& w, int32_t stepEstimate, bool& ok);
void CalibrateSvmOutputs(formRarorOze& w);
void ShowSvmResults(formRarorOze& w);
void EraseSvmWorkArrays(formRarorOze& w);

// The saved machine's SAS and Visual Basic statements from the window's files, with
// "Writing Code" on the progress frame meanwhile (see SvmCode.h).
QString GetSVMSASConversion(formRarorOze& w);
QString GetSVMSASConversionText(formRarorOze& w);
QString GetSVMVBConversion(formRarorOze& w);

// Appends the text file (every line ended by CR LF) or "Can't find " and the path.
void ShowSvmLog(QTextEdit* box, const QString& path);

// Where each run's work folder is made; tests point it at a folder of their own.
void setSvmRunsBase(const QString& folder);
