/*
 * Clears the tables of the shared workbench record and judges whether markers hold numbers or
 * text. TestMarkerNumeric sets only the tested flag and returns its verdict; IsTextMarker reads
 * that flag together with MarkerNumeric, so a caller has to store the verdict there first, or a
 * zero left in it reads as text.
 */
#include "workbench/setup/Workbench.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "workbench/setup/NumericText.h"

void EraseWorkbenchTables() {
  Workbench& w = workbench();
  for (Array1<QString>* column : {&w.RecodeName, &w.RecodeSource, &w.RecodeValue, &w.RecodeCodeField,
                                  &w.RecodeCodeValue, &w.RecodeMedian})
    column->erase();
  w.RecodeIndex.erase();
  w.InputHasMissing.erase();
  w.IVVarName.erase();
  w.IVValue.erase();
  w.IVMissingPercent.erase();
  w.IVCategorical.erase();
  w.IVRecordCount.erase();
  w.IVInputCategorical.erase();
  w.IVBinFlag.erase();
  w.CandidateMIV.erase();
  w.CandidateIV.erase();
  w.CandidateNames.erase();
  w.CandidateIndex.erase();
  w.CandidateExplained.erase();
  w.StepVarNames.erase();
  w.CandidateStats.erase();
  w.ScorecardVars.erase();
  w.RecodedVarNames.erase();
  w.RecodedData.erase();
  w.ReportSections.erase();
  w.GiniProgress.erase();
  w.KeepVarNames.erase();
  w.TreeNodeCounts.erase();
}

bool TestMarkerNumeric(int32_t marker) {
  Workbench& w = workbench();
  // Set before the scan, so that leaving at the first non-number still counts as tested.
  w.MarkerNumericTested(marker) = vbTrue;
  const PatternSet& p = patternSet();
  for (int32_t record = 1; record <= p.PatternCount; ++record) {
    const QString& text = p.MarkerValues(record, marker);
    // Empty texts are passed over, so a marker with no text at all counts as numeric.
    if (!text.isEmpty() && !IsNumericText(text)) return false;
  }
  return true;
}

int16_t IsTextMarker(const QString& name) {
  const DataSelection& s = dataSelection();
  if (s.LastMarkerIndex < 0) return 0;
  const qsizetype position = s.MarkerNames.indexOf(name);
  // The zero-based position of the first match also indexes the flag arrays; names past
  // LastMarkerIndex count as absent.
  if (position < 0 || position > s.LastMarkerIndex) return 0;
  const Workbench& w = workbench();
  // An untested marker, or flags not yet sized for these markers, counts as not text.
  if (position > w.MarkerNumericTested.ubound() || position > w.MarkerNumeric.ubound()) return 0;
  if (!w.MarkerNumericTested(position)) return 0;
  return w.MarkerNumeric(position) ? 0 : 1;
}

