#pragma once
// What the binning engine needs of the workbench window: three grids read cell by cell,
// the build's progress, and the window members that hold the last binning run. The window
// implements it; engine tests script a fake.
#include "platform/VbArray.h"

class Progress;

#include <QString>
#include <cstdint>

// Bin statistics of the last run (statistic 1..9, bin slot, row), the rows' positions
// among the run's inputs, and the value ranges the bin chart draws its axes over.
struct IVBinTables {
  Array3<double> IVBinsUp;
  Array3<double> IVBinsDown;
  Array1<int32_t> IVFieldIndex;
  double IVProbMax = 0.0, IVProbMin = 0.0;
  double IVContMax = 0.0, IVContMin = 0.0;
  double IVWOEMax = 0.0, IVWOEMin = 0.0;
};

// The bin profile of one variable: point i of every array describes one point.
struct BinProfile {
  Array1<double> ProfileX, ProfileMax, ProfileMin, ProfileProb, ProfileIV, ProfileWOE, ProfileWOENear,
      ProfileWOEFar;
  double ProfileAxisMax = 0.0;
  double ProfileAxisMin = 0.0;
  int32_t ProfileVarIndex = 0;
};

enum class BinGrid { Include, Categorical, NumNeurons };

// The progress panel's state, kept and given back around a run (the window's own ranking
// keeps it too).
struct ProgressPanelState {
  bool visible = false;
  QString caption;
  int minimum = 0, maximum = 100, value = 0;
};

class BinningWindow {
 public:
  virtual ~BinningWindow() = default;

  // vaSpreadInclude, vaSpreadCategorical and vaSpreadNumNeurons; rows and columns from 1.
  virtual int gridRowCount(BinGrid grid) = 0;
  virtual void setGridRow(BinGrid grid, int row) = 0;
  virtual bool isGridRowHidden(BinGrid grid) = 0;  // the current row
  virtual QString gridText(BinGrid grid, int col, int row) = 0;
  // Puts the bin count a build uses into vaSpreadNumNeurons, so the cell shows what is used.
  virtual void showBinsPerVariable(int32_t bins) = 0;
  virtual bool isAutoBinsTicked() = 0;  // chkAutoBins

  // The build's progress as the frame shows it now (its caption, range, value and whether
  // it is shown); its stop flag is the build's.
  virtual Progress& progress() = 0;

  // Window members: the bin-slot and bin-search limits (ClassLimit, MaxBins), the
  // sub-population flags (records x SubPopColumns), the last run's tables, the shown
  // profile and the chart's zoom counts.
  virtual int32_t classLimit() = 0;
  virtual int32_t maxBins() = 0;
  virtual Array2<int32_t>& subPopFlags() = 0;
  virtual int32_t subPopColumns() = 0;
  virtual IVBinTables& ivBinTables() = 0;
  virtual BinProfile& binProfile() = 0;
  virtual int32_t& zoomLeftCount() = 0;
  virtual int32_t& zoomRightCount() = 0;
};
