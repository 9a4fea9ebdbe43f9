// The graph display options of the training window, connected when the window loads.
// Only the user's own actions are connected (clicked, activated, textEdited, sliderMoved):
// where one control's handling runs another's, the engine functions call it themselves.
#include "training/GraphState.h"
#include "training/graphs/LiftChart.h"
#include "training/graphs/PlotGraph.h"
#include "platform/MsgBox.h"
#include "core/WindowRegistry.h"
#include "training/ErrorLabels.h"
#include "training/GraphOptions.h"
#include "training/NetworkEditing.h"
#include "training/TrainingState.h"
#include "training/frmTrain.h"
#include "training/frmTrainHooks.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace {

bool stopped() { return trainingState().TrainingStopped; }

void ShowWeightLegend(frmTrain& w) {
  if (!w.FrameKeyWts || w.FrameKeyWts->isHidden()) return;
  const WeightLegend legend = weightLegend(graphState().WeightsPlotOption);
  w.setLineColour(QStringLiteral("picWtsHigh"), legend.highColour);
  w.setLineColour(QStringLiteral("picWtsLow"),
                  legend.lowColour < 0 ? packedFromColour(w.palette().color(QPalette::Base)) : legend.lowColour);
  w.setText(QStringLiteral("lblWtsHigh"), legend.highText);
  w.setText(QStringLiteral("lblWtsLow"), legend.lowText);
}

}  // namespace

void connectTrainOptions(frmTrain& w) {
  // Zoom.
  for (int i = 0; i < 5; ++i) QObject::connect(w.btnZoom[i], &QPushButton::clicked, &w, [i] { ZoomButtonClick(i); });
  for (int i = 0; i < 2; ++i)
    QObject::connect(w.txtZoom[i], &QLineEdit::returnPressed, &w, [&w, i] {
      ZoomBoxEnter();
      w.txtZoom[i == 0 ? 1 : 0]->setFocus();
    });
  frmTrain::connectUpDown(w.zoomfrom_UpDown, &w, [](bool up) { ZoomUpDownChange(true, up ? 1 : -1); });
  frmTrain::connectUpDown(w.zoomto_UpDown, &w, [](bool up) { ZoomUpDownChange(false, up ? 1 : -1); });

  // Error graph switches and widths.
  QObject::connect(w.chkAbsolute, &QCheckBox::clicked, &w, [] { AbsoluteErrorsClick(); });
  QObject::connect(w.chkABSTime, &QCheckBox::clicked, &w, [] { AbsoluteTimeClick(); });
  QObject::connect(w.chkHotSpots, &QCheckBox::clicked, &w, [] { HotSpotsClick(); });
  for (QPushButton* b : {w.btnSMOOTH, w.btnTime})
    QObject::connect(b, &QPushButton::clicked, &w, [] {
      if (stopped()) PlotGraph();
    });
  QObject::connect(w.sldSmooth, &QSlider::valueChanged, &w, [&w](int v) { w.txtSmooth->setText(QString::number(v)); });
  QObject::connect(w.sldTime, &QSlider::valueChanged, &w, [&w](int v) { w.txtTime->setText(QString::number(v)); });
  auto stepSlider = [](QSlider* s, bool up) {
    if (up && s->value() < s->maximum()) s->setValue(s->value() + 1);
    if (!up && s->value() > s->minimum()) s->setValue(s->value() - 1);
  };
  frmTrain::connectUpDown(w.runave_UpDown, &w, [&w, stepSlider](bool up) { stepSlider(w.sldSmooth, up); });
  frmTrain::connectUpDown(w.ld_UpDown, &w, [&w, stepSlider](bool up) { stepSlider(w.sldTime, up); });

  // Points and lines, series, axes, colouring, shading.
  QObject::connect(w.ChkDot, &QCheckBox::clicked, &w, [] { PointsLinesClick(true); });
  QObject::connect(w.chkLine, &QCheckBox::clicked, &w, [] { PointsLinesClick(false); });
  QObject::connect(w.lstWhichVariable, &QComboBox::activated, &w, [] { WhichVariableClick(); });
  QObject::connect(w.lstX, &QComboBox::activated, &w, [] { SetXY1Variables(); });
  QObject::connect(w.lstY, &QComboBox::activated, &w, [] { SetXY1Variables(); });
  for (int i = 0; i < 2; ++i) {
    QObject::connect(w.optColourTrainTest[i], &QRadioButton::clicked, &w, [i] { ColourTrainTestClick(i); });
    QObject::connect(w.optWeights[i], &QRadioButton::clicked, &w, [&w, i] {
      WeightsOptionClick(i);
      ShowWeightLegend(w);
    });
  }

  // Lift chart.
  for (int i = 0; i < 4; ++i)
    QObject::connect(w.optClassChartType[i], &QRadioButton::clicked, &w, [&w, i] {
      if (i == 3) w.frameLiftData->resize(w.pic1->width(), std::max(0, w.pic1->height() - twipsToPixelsY(1000)));
      ClassChartTypeClick(i);
    });
  QObject::connect(w.cmbLiftZoom, &QComboBox::activated, &w, [](int i) { LiftZoomClick(i); });
  for (int i = 0; i < 2; ++i)
    QObject::connect(w.chkWhichGridLines[i], &QCheckBox::clicked, &w,
                     [i] { SetGridLines(static_cast<int16_t>(WhichGridLinesClick(i))); });
  for (int i = 0; i < 2; ++i)
    QObject::connect(w.OptTrainOrTest[i], &QRadioButton::clicked, &w, [&w, i] {
      ShowDecileGrid(static_cast<int16_t>(i));
      (i ? w.MSFlexGridLiftDataTest : w.MSFlexGridLiftDataTrain)->raise();
    });
  QObject::connect(w.cmdCopyToClipboard, &QPushButton::clicked, &w, [&w] {
    QTableWidget* grid = graphOptionFields().ShowTestGrid ? w.MSFlexGridLiftDataTest : w.MSFlexGridLiftDataTrain;
    std::vector<QStringList> cells;
    for (int r = 0; r < grid->rowCount(); ++r) {  // row 0 holds the headings
      QStringList row;
      for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* item = grid->item(r, c);
        row << (item ? item->text() : QString());
      }
      cells.push_back(row);
    }
    if (QClipboard* clipboard = QApplication::clipboard()) {
      clipboard->clear();
      clipboard->setText(DecileTableText(cells));
    } else {
      MsgBox(QStringLiteral("The clipboard cannot be reached."), vbOKOnly);
    }
  });
  QObject::connect(w.chkClassShowTestSetErrors, &QCheckBox::clicked, &w, [] {
    if (stopped()) display_errors();
  });

  // DIST graph.
  QObject::connect(w.lstWhatDistribution, &QComboBox::activated, &w,
                   [] { WhatDistributionClick(); });
  QObject::connect(w.btnDIST, &QPushButton::clicked, &w, [] { DistReplotClick(); });
  QObject::connect(w.cmdDistAll, &QPushButton::clicked, &w, [] { DistAllClick(); });
  for (int i = 0; i < 2; ++i)
    QObject::connect(w.cmbDistBinRange[i], &QComboBox::activated, &w, [] { DistBinRangeClick(); });
  QObject::connect(w.txtColumns, &QLineEdit::textEdited, &w, [] { ColumnsTextChanged(); });
  QObject::connect(w.sldColumns, &QSlider::sliderMoved, &w, [](int v) { ColumnsSliderMoved(v); });
  frmTrain::connectUpDown(w.cols_UpDown, &w, [&w](bool up) {
    ColumnsUpDownChange(up ? 1 : -1);
    bool ok = false;
    const int32_t bins = wholeNumber(w.txtColumns->text(), &ok);
    if (ok) {
      const QSignalBlocker quiet(w.sldColumns);
      w.sldColumns->setValue(bins);
    }
  });
  QObject::connect(w.chkHistogram, &QCheckBox::clicked, &w, [] { HistogramClick(); });
  QObject::connect(w.chkHistHist, &QCheckBox::clicked, &w, [] { HistHistClick(); });
  QObject::connect(w.chkHistDifferential, &QCheckBox::clicked, &w, [] { HistDifferentialClick(); });
  QObject::connect(w.chkHistRatio, &QCheckBox::clicked, &w, [] { HistRatioClick(); });
  QObject::connect(w.updownSplineSignificance, &QSpinBox::valueChanged, &w, [](int v) { SplineSignificanceChange(v); });
  QObject::connect(w.chkIncludeOmittedPatterns, &QCheckBox::clicked, &w, [] { IncludeOmittedClick(); });
  for (int i = 0; i < 3; ++i)
    QObject::connect(w.optALLorClass[i], &QRadioButton::clicked, &w, [i] { ALLorClassClick(i); });
  QObject::connect(w.cmdShowDistData, &QPushButton::clicked, &w, [] {
    if (ShowDistDataAllowed()) showWorkbenchWindowModal(QStringLiteral("frmDistData"));
  });
  // The bins frame is laid out wider than its classic 6400 twips: "More" gives it that width
  // back and "Less" the classic share of it, so its controls are never squeezed off.
  const int wideWidth = std::max(w.FrameColumns->width(), twipsToPixelsX(6400));
  QObject::connect(w.cmdShrinkDistFrame, &QPushButton::clicked, &w, [&w, wideWidth] {
    QPushButton* b = w.cmdShrinkDistFrame;
    const bool wide = b->text() == QLatin1String("<<");
    w.FrameColumns->resize(wide ? wideWidth * 3645 / 6400 : wideWidth, w.FrameColumns->height());
    b->setText(wide ? QStringLiteral(">>") : QStringLiteral("<<"));
    b->setToolTip(wide ? QStringLiteral(" Less ") : QStringLiteral(" More "));
  });

  // Procedures the window's own code runs by name.
  w.setOperation(QStringLiteral("lstWhichVariable_Click"), [](frmTrain&) { WhichVariableClick(); });
  w.setOperation(QStringLiteral("FillDistBinRanges"), [](frmTrain& win) {
    bool ok = false;
    const int32_t bins = wholeNumber(win.txtColumns->text(), &ok);
    if (ok && bins >= 1 && bins <= kMaxBins) FillBinRange(bins);
  });
  w.setOperation(QStringLiteral("CheckDiffVisible"), [](frmTrain&) { CheckDiffVisible(); });
  w.setOperation(QStringLiteral("CheckHistVisible"), [](frmTrain&) { CheckHistVisible(); });
  w.setOperation(QStringLiteral("ShowDecileGrid"), [](frmTrain& win) {
    ShowDecileGrid(graphOptionFields().ShowTestGrid ? 1 : 0);
    (graphOptionFields().ShowTestGrid ? win.MSFlexGridLiftDataTest : win.MSFlexGridLiftDataTrain)->raise();
  });
  w.setOperation(QStringLiteral("ShowWeightLegend"), [](frmTrain& win) { ShowWeightLegend(win); });

  // The window set-up ran before these were connected: fill the bin lists it asked for.
  w.runOperation(QStringLiteral("FillDistBinRanges"));
}
