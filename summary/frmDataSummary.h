#pragma once
// "Data Summary": the loaded data field by field (statistics, correlations between the
// inputs and with the output with their scatter plots, distributions, predictive power).
// The statistics and correlations are computed on the first set-up for a data set and
// taken from the shared summary while SummaryValid holds.
#include "summary/DataSummary.h"

#include <QWidget>
#include <utility>
#include <vector>

class Grid;
class PictureBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

class frmDataSummary : public QWidget, private SummaryProgress {
  Q_OBJECT

 public:
  explicit frmDataSummary(QWidget* parent = nullptr);
  ~frmDataSummary() override;

  enum Page { SummaryPage = 0, InputsPage = 1, OutputsPage = 2, DistributionsPage = 3, ImportantPage = 4 };

  void SetUpDataSummary();
  void FillSummaryGrid();
  void SetSummaryGridHeader();
  void ShowFieldStatistics();
  void FitGridColumns(Grid& grid);
  void FillCorrelationGrids();
  void FillCorrelationGrid(Grid& grid, int mode, bool ascending);
  void ShowCorrelationPair(int page, int row);
  void DrawScatterPlot(const QString& nameX, const QString& nameY, PictureBox& picture, bool jitter);
  void DrawRubberBand(PictureBox& picture, double startX, double x, double startY, double y, double lastX,
                      double lastY);
  void CopyGridToClipboard(Grid& grid);
  // The text CopyGridToClipboard puts there: headers, then every row, TAB and CR LF.
  static QString gridClipText(const Grid& grid);
  int16_t GetKeepCount();
  void SetKeepMarks(bool mark, int count);

  void SSTab1_Click(int page);
  void cmdBackgroundColour_Click();
  void cmdCopy_Click(int index);
  void cmdKeep_Click(int index);
  void optSortOrder_Click(int index);
  void cmdOK_Click();
  QString GetPredictivePowerTip(int col) const;

  // Distributions page.
  void SetDefaultBinCount();
  // The requested count plus one; 0 when the cell holds no acceptable count.
  int32_t ReadBinRowCount();
  void FillDistributionGrid(Grid& grid);
  void FillZoomCombos(int32_t count);
  void FillNumberCombo(QComboBox& combo, int32_t count, int32_t selected);
  void FillDistributionFieldCombo();
  void ClearBinHighlight();
  void ResetDistributionZoom();
  void RefreshDistributionChart();
  void ShowFieldDistribution(int field, int32_t from, int32_t to);
  void DrawDistributionChart(const std::vector<int32_t>& values, int32_t from, int32_t to);
  void StepZoomBin(int which, int step);
  void cmdDistributions_Click();
  void cmdZoomMAX_Click(int index);
  void cmbDistributions_Click();
  int32_t binRowCount() const { return BinRowCount; }
  std::pair<int32_t, int32_t> highlightedBins() const { return HighlightedBins; }

  // Predictive power page: ascending non-zero sorts ascending; sortColumn 1..12.
  void FillGiniGrid(Grid& grid, int ascending, long sortColumn);

  // The scatter state of the page in front, in normalised units.
  struct View {
    double left = -1.1, bottom = -1.1, right = 1.1, top = 1.1;
  };
  View scatterView() const { return ScatterView; }
  QString plotFieldX() const { return PlotFieldX; }
  QString plotFieldY() const { return PlotFieldY; }
  bool sortAscending() const { return SortAscending; }
  bool sortDefaultOrder() const { return SortDefaultOrder; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // SummaryProgress: the progress frame.
  void showStep(const QString& caption) override;
  void setRange(int32_t maximum) override;
  void setValue(int32_t value) override;
  void yield() override;

  void buildControls();
  void buildBottomBar(QVBoxLayout* layout);
  void buildSummaryPage(QWidget* page);
  void buildCorrelationPage(QWidget* page, int index);
  void buildDistributionsPage(QWidget* page);
  void buildImportantPage(QWidget* page);
  void PrepareWindowForComputing();
  void StyleGrids();
  void applyChartColour(long colour);
  void rowChanged(int page, int newRow, int oldRow);
  void cellClicked(int page, int row);
  void sortSummaryGrid(Grid& grid, int col);
  void pictureMouseDown(int index, double x, double y);
  void pictureMouseMove(int index, double x, double y);
  void pictureMouseUp(int index, double x, double y);
  void redrawPage(int index);
  void invertBox(PictureBox& picture, double x1, double y1, double x2, double y2);
  void reportFailure(const SummaryFailure& failure);
  void setPointer(bool busy);

  // The distribution page and the predictive power table are filled by their own code;
  // until it is there their pages stay hidden.
  bool distributionsPageBuilt() const { return true; }
  bool importantPageBuilt() const { return true; }
  void distributionRowChanged(int newRow, int oldRow);
  void distributionSelectionChanged();

  QTabWidget* SSTab1 = nullptr;
  Grid* vaSpreadDataSummary = nullptr;
  Grid* vaSpreadINPS = nullptr;
  Grid* vaSpreadOUTS = nullptr;
  Grid* vaSpreadDistributions = nullptr;
  Grid* vaSpreadDistBins = nullptr;
  Grid* vaSpreadGini = nullptr;
  PictureBox* picXY[2] = {nullptr, nullptr};
  PictureBox* picDistributions = nullptr;
  QLabel* lblXY[2] = {nullptr, nullptr};
  QLabel* lblCorrelation[2] = {nullptr, nullptr};
  QCheckBox* chkJitter[2] = {nullptr, nullptr};
  QGroupBox* frameProgress = nullptr;
  QLabel* lblProgress = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QGroupBox* frameSortOrder = nullptr;
  QRadioButton* optSortOrder[3] = {nullptr, nullptr, nullptr};
  QPushButton* cmdBackgroundColour = nullptr;
  QPushButton* cmdOK = nullptr;
  QLineEdit* txtKeep = nullptr;
  QSpinBox* UpDownKeep = nullptr;
  QComboBox* cmbDistributions = nullptr;
  QComboBox* cmbZoomFrom = nullptr;
  QComboBox* cmbZoomTo = nullptr;
  QSpinBox* UpDownZoom[2] = {nullptr, nullptr};

  int32_t BinRowCount = 0;
  std::pair<int32_t, int32_t> HighlightedBins{-2, -2};
  QString ShownDistributionField;

  bool SortAscending = false;
  bool SortDefaultOrder = false;
  bool WindowBusy = false;
  bool IgnoreNextRowChange = false;
  bool InputsClickPlots = false, OutputsClickPlots = false;
  bool InputsTabShown = false, OutputsTabShown = false;
  bool setUpDone_ = false;
  bool chartDrawing_ = false;
  bool computeFailed_ = false;  // a step of this set-up failed (told once)
  bool bandDrawn_ = false;
  View dragStartView_;

  QString PlotFieldX, PlotFieldY;
  View ScatterView;
  double DragCornerX = 0, DragCornerY = 0;
  bool ZoomDragging = false;
  View InputsView, OutputsView;
  QString InputsPairX, InputsPairY, OutputsPairX, OutputsPairY;
};
