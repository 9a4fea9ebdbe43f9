#pragma once
// "Model Monitor": evaluates fields of the loaded records that already hold a model's score
// against the binary output. A window of its own beside the main window, which it minimises
// while it is active and gives back when it closes.
//
// This file holds the window's controls, the field roles of the "Definitions" page, the
// legends around the charts and the fit of the pages to the window. The calculation, the
// charts and the sub-population filter reach the window through the named controls and the
// procedures below.
#include "monitor/MonitorBands.h"
#include "monitor/MonitorCohorts.h"
#include "monitor/MonitorRules.h"
#include "workbench/setup/SubPopFilterForm.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class Grid;
class PictureBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QToolButton;

class formScorecard : public QWidget {
  Q_OBJECT

 public:
  explicit formScorecard(QWidget* parent = nullptr);
  ~formScorecard() override;

  // False when the window refused to open (the output is not binary); it then never shows
  // and is deleted once the current event is done.
  bool loaded() const { return !refused_; }

  void Form_Activate();
  void fillFieldLists();
  void countInputValues();
  void countMarkerValues();
  void fillTargetValues();
  void fillGoodBadTexts();
  void updateGoodBadCaptions();
  void updateScoreAlias();
  void showCohortLimit();
  void selectGroupField();
  void selectScoreField();
  QString badClassText() const;
  QString goodClassText() const;
  bool noGrouping() const { return noGrouping_; }
  void setNoGrouping(bool on) { noGrouping_ = on; }

  // Legends and cells.
  void showLegend(QCheckBox* box, Grid* legend, QWidget* positioningFrame);
  // The odds legend of the chosen view (the other one hidden); null after telling the user
  // that neither view is chosen.
  Grid* getLegend();
  bool probabilitiesChosen() const;
  void dragLegend(double x, double y, PictureBox& pad, PictureBox& chart, Grid& legend);
  // The K-S legend's place after a calculation: the plot's bottom right corner, which its
  // curves leave free ("Home" still takes it to the top left).
  void placeKSLegend(PictureBox& sep, Grid& legend);
  int16_t readGridInteger(Grid& grid, int16_t fallback, int16_t minimum);
  double readGridDouble(Grid& grid, double fallback, double minimum);
  QString readGridNumber(Grid& grid);
  double readGridCell(Grid& grid, int row, int col, double fallback, double excluded);
  void fitLegendColumns(Grid& grid);
  void SetMonitorPalette();
  // The monitor's own chart colours; cohort c in cohortColour(seriesColours(), c).
  const std::array<long, 16>& seriesColours() const { return seriesColours_; }

  // Tab control and chart areas fitted to the window's inner size.
  void fitToWindow();

  // The full calculation, the replot of the distribution chart and the sub-population
  // filter's set-up (true when it changed the window).
  void cmdCalculate_Click();
  bool anyChartChosen() const;
  void plotChosenCharts();
  // The field choice and the cohorts; false after telling the user why there are none.
  bool prepareCohorts();
  // The Gini, population, K-S and lift charts with their legends.
  void plotROC();
  int32_t getNumberOfBins();
  void optGiniPop_Click(int index);
  void optKS_Click(int index);
  bool freshCalculation() const { return freshCalculation_; }
  // The last calculation's cohorts and the figures of the last chart run.
  const std::vector<Cohort>& cohorts() const { return cohorts_; }
  const std::vector<CohortFigures>& cohortFigures() const { return figures_; }
  const std::vector<double>& cohortGini() const { return cohortGini_; }
  const std::vector<double>& cohortKS() const { return cohortKS_; }
  const std::vector<double>& cohortKSScore() const { return cohortKSScore_; }
  void replotScoreDistributions();
  bool setUpSubPopFilter();

  // The odds, probability and log-odds charts with their band tables and calibration.
  struct OddsChartOptions {
    bool probabilities = false;
    PictureBox* picture = nullptr;
    double bandPercent = 5;
    bool logOdds = false;
    QCheckBox* calibrateBox = nullptr;
    Grid* legend = nullptr;
    int page = 3;
    const std::vector<CalibrationPair>* calibrationPairs = nullptr;  // one per cohort, else identity
    std::optional<int> fittingRequest, cohortToFit, formula;
  };
  void plotOddsChart(const OddsChartOptions& options);
  void replotOddsChart(bool findMode, std::optional<bool> plusAdd = std::nullopt, std::optional<int> row = std::nullopt);
  void replotLogOddsChart(bool findMode, std::optional<int> row = std::nullopt);
  void optProbs_Click(int index);
  void optWhichCalibration_Click(int index);
  void plotScoreDistributions(PictureBox& picture, int bins, bool split, bool equalise, bool probability, bool gain);
  void copyChartImage();
  void copyChartLegend();
  void copyBandTable(Grid& table);
  const std::vector<CalibrationPair>& calibrationPairs() const { return calibrationPairs_; }
  // The per-cohort band points of the last odds run, ascending by median score.
  const std::vector<std::vector<BandPoint>>& bandTables() const { return bandTables_; }
  // The window's own sub-population filter (records with a known output are considered).
  SubPopFilterForm& subPopFilter() { return *subPop_; }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void setVisible(bool visible) override;

 private:
  struct LegendPad;
  void buildWindow();
  void connectChartControls();
  void buildSelectPage(QWidget* page);
  void buildGiniPage(QWidget* page);
  void buildKSPage(QWidget* page);
  void buildOddsPage(QWidget* page);
  void buildLogOddsPage(QWidget* page);
  void buildDistributionPage(QWidget* page);
  void buildLiftPage(QWidget* page);
  QWidget* buildLegendFrame(QWidget* page, const QString& frameName, const QString& homeName, const QString& padName,
                            int left, int homeLeft, int padLeft, int width);
  void connectLegendPad(const QString& padName, const QString& homeName, bool* dragging,
                        std::function<std::pair<PictureBox*, Grid*>()> target);
  void Form_Load();
  void chkDistByGoodBad_Click(int index);
  void chkLegendOdds_Click();
  void connectOddsControls();
  void legendButton(Grid& legend, int col, int row, bool logOdds);
  void readCalibrationPairs(Grid& legend);
  // The cohort's pairs as the chart reads them: the score direction chosen at the calculation.
  std::vector<double> directedScores(size_t c, std::vector<double>* outputs) const;
  void cmbGBText_Click(int index);
  void cmdFlipGBText_Click();
  void cmdNoGroup_Click();

  template <typename T>
  T* control(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }

  QTabWidget* SSTab1 = nullptr;
  QTabWidget* SSTabOptions = nullptr;
  QGroupBox* frameProgress = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QListWidget* lstScoreFields = nullptr;
  QListWidget* lstGroupFields = nullptr;
  QLineEdit* txtScore = nullptr;
  QLineEdit* txtGroup = nullptr;
  QLineEdit* txtGoodBad = nullptr;
  QLineEdit* txtAlias = nullptr;
  QLabel* lblAlias = nullptr;
  QLabel* lblBAD = nullptr;
  QLabel* lblCohortLimit = nullptr;
  QComboBox* cmbBAD = nullptr;
  std::array<QComboBox*, 2> cmbGBText{};
  std::array<QRadioButton*, 2> OptSortScore{};
  std::array<QCheckBox*, 4> chkDistByGoodBad{};
  std::array<QRadioButton*, 2> optProbs{};
  std::array<Grid*, 2> vaSpreadLegendOdds{};
  std::array<PictureBox*, 7> chartAreas_{};  // picROC, picROCPop, picLift, PicSep, PicScoreDist, PicOdds, PicLogOdds

  std::array<long, 16> seriesColours_{};
  SubPopFilterHost subPopHost_;
  // Cohort data of the last calculation.
  int32_t scoreFieldIndex_ = 0, groupFieldIndex_ = 0;
  bool groupIsText_ = false;
  std::vector<Cohort> cohorts_;
  std::vector<CohortFigures> figures_;
  std::vector<double> cohortGini_, cohortKS_, cohortKSScore_;
  bool scoresDescending_ = false;
  std::vector<CalibrationPair> calibrationPairs_;
  std::vector<std::vector<BandPoint>> bandTables_;
  bool freshCalculation_ = false, oddsLegendReset_ = false, oddsReplotActive_ = false, oneClassWarningShown_ = false;
  QString cohortLabel(size_t c) const;
  SubPopFilterForm* subPop_ = nullptr;  // owned by frameSubPop
  Qt::WindowStates mainWindowState = Qt::WindowNoState;
  bool syncingGoodBadTexts = false;
  bool noGrouping_ = false;
  bool refused_ = false;
  bool legendDraggingGini = false, legendDraggingKS = false, legendDraggingOdds = false, legendDraggingLift = false,
       legendDraggingLogOdds = false;
};
