#pragma once
// What the workbench window asks of its neighbours: the input panels, the builders, the
// code writers, the charts and the layout, which live in their own folders. The window
// sees only this interface; the built-in entries, which hand each request on to those
// neighbours, are defined apart (WorkbenchPartsBuiltIn.cpp), since they stand above it.
#include <QString>
#include <cstdint>
#include <memory>

class formRarorOze;

class WorkbenchParts {
 public:
  virtual ~WorkbenchParts() = default;

  // Input panel and sub-population rows: variable list, category labels, input grids,
  // categorical candidates, condition rows, counts.
  virtual void FillWindowLists(formRarorOze& w);
  // The option check boxes brought into line with the number of included inputs.
  virtual void SyncOptionsWithInputs(formRarorOze& w);
  // Number of visible rows of the include grid.
  virtual int32_t IncludedInputCount(formRarorOze& w);
  // The window's sixteen chart colours.
  virtual void SetChartPalette(formRarorOze& w);
  // Sizes the pages, grids and pictures for the window's size.
  virtual void LayoutControls(formRarorOze& w);
  // Redraws the decision tree at the current sizes of its pictures.
  virtual void RefreshTreeDisplay(formRarorOze& w);
  // The information-value chart of the chosen variable.
  virtual void plotIVGraph(formRarorOze& w, int16_t plotKind);

  // Go: the build dispatcher and the builders behind it.
  virtual void cmdGo_Click(formRarorOze& w);
  virtual void SN_mivBuilder(formRarorOze& w);
  virtual void RankVariables(formRarorOze& w);
  virtual void SN_svm(formRarorOze& w);
  virtual void BuildDecisionTree(formRarorOze& w);
  // Scoring code of the current model into txtConversion.
  virtual void writecode(formRarorOze& w, int32_t codeFormat);
  // The SAS scoring code of the current recoding and model, by the three code-block switches.
  virtual QString GetSASConversion(formRarorOze& w, bool normalise, bool second, bool third);
};

WorkbenchParts& workbenchParts();
// Tests install their own parts; nullptr goes back to the built-in ones.
void setWorkbenchParts(std::unique_ptr<WorkbenchParts> parts);
