// The training window's graph panel: the graph-type options, the frames each kind of graph
// shows, its key, and the variable lists of the DIST and INPUTS graphs.
#include "training/frmTrain.h"
#include "training/frmTrainInternal.h"

#include "core/AppState.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/VbArray.h"
#include "training/Evaluation.h"
#include "training/ErrorLabels.h"
#include "training/GraphOptions.h"
#include "training/GraphState.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/graphs/PlotGraph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <initializer_list>

using train_window::kGraphKinds;
using train_window::paintOption;

// Turns the chosen graph option into a window layout and, when training is stopped, a fresh plot.
// A click stores the option in the shared graph state and hands it to SelectGraph, which clears
// the previous graph's pictures and keys and shows what the new kind needs. The graph type it sets
// there then decides which key ShowGraphKey opens. The list methods refill the variable lists,
// whose row order has to match the columns they stand for. Check1_Click and cmdSingleSeries_Click
// run SelectGraph again with the stored option to bring the layout up to date.
void frmTrain::optGraph_Click(int option) {
  if (option < 0 || option > 13) return;
  const auto index = static_cast<int16_t>(option);
  GraphState& g = graphState();
  g.GraphOption = index;
  {
    // Signals are held back while the button is ticked, so that ticking it from here cannot start
    // a handler of its own.
    const QSignalBlocker quiet(optGraph[index]);
    optGraph[index]->setChecked(true);
  }
  paintOption(optGraph[index], ChosenBackColour, ChosenForeColour);
  // Choosing the same option twice must skip this, or the button just painted as chosen would be
  // painted as not chosen. The range check covers the time before a first choice.
  if (PreviousGraphOption != index && PreviousGraphOption >= 0 && PreviousGraphOption <= 13)
    paintOption(optGraph[PreviousGraphOption], OtherBackColour, OtherForeColour);
  PreviousGraphOption = index;
  SelectGraph(g.GraphOption);
}

// Lays out the panel for one graph. Callers here pass graphState().GraphOption itself by
// reference, so a click handled during yield can change index while this call is still running;
// the cases read it before they yield, and code added after a yield should not rely on it.
void frmTrain::SelectGraph(int16_t& index) {
  GraphState& g = graphState();
  const TrainingState& t = trainingState();
  const ClassifierSettings& c = classifierSettings();
  Network& n = network();
  const bool stopped = t.TrainingStopped;
  const bool predict = appState().PredictMode;
  try {
    g.TrueColour = RGB(255, 0, 0);
    g.FalseColour = RGB(0, 0, 255);
    SetExcelButton(index);
    frameXY1ColourTrainTest->hide();
    // Pictures and key frames are all hidden first, so the cases have to name just what they show.
    // The key is unticked as well and has to be asked for again after a change of graph.
    for (int i = 0; i < 8; ++i) keyFrame(i)->hide();
    chkKey->setChecked(false);
    FrameRDRate->setVisible(!stopped);
    for (PictureBox* pic : graphPictures) pic->hide();
    // An index outside the table leaves the pictures hidden and GraphType at its earlier value.
    if (index < 0 || index > 13) {
      if (stopped) PlotGraph();
      return;
    }
    // The kind table, the picture list and the cases below share one numbering, 0 to 13; a new
    // kind needs its place in all three.
    g.GraphType = QLatin1String(kGraphKinds[index].kind);
    graphPictures[index]->show();

    // Sets all seven frames at each call, so none is left over from the graph shown before.
    const auto frames = [&](bool columns, bool smooth, bool time, bool weightInfo, bool xy, bool zoom, bool options) {
      FrameColumns->setVisible(columns);
      FrameSmooth->setVisible(smooth);
      FrameTime->setVisible(time);
      FrameWeightInfo->setVisible(weightInfo);
      FrameXY->setVisible(xy);
      FrameZOOM->setVisible(zoom);
      frameGraphOptions->setVisible(options);
    };
    const auto lineDot = [&](bool line, bool dot) {
      chkLine->setVisible(line);
      ChkDot->setVisible(dot);
    };
    const auto weightOptions = [&](bool on) {
      optWeights[0]->setVisible(on);
      optWeights[1]->setVisible(on);
    };
    const auto hidePicks = [&] { runOperation(QStringLiteral("HideMarkerPanel")); };
    const auto showPicks = [&] { runOperation(QStringLiteral("ShowMarkerPanel")); };
    // Lets waiting paint and input events run before the plot, so the new layout appears first.
    // Clicks are handled here too and may start or stop training.
    const auto yield = [] { QCoreApplication::processEvents(); };

    switch (index) {
      case 0:  // ERROR
        frames(false, false, false, false, false, true, true);
        lineDot(true, true);
        weightOptions(false);
        chkKey->hide();
        yield();
        if (stopped) {
          showPicks();
          if (!predict) ChkLock->show();
        } else {
          hidePicks();
        }
        break;
      case 1:  // XY
        frames(false, false, false, false, false, true, false);
        chkKey->show();
        yield();
        hidePicks();
        break;
      case 2:  // ACTUAL
        frames(false, false, false, false, false, true, true);
        // A classifier's graph offers no choice of points, only lines.
        lineDot(true, !c.Classifier);
        weightOptions(false);
        chkKey->show();
        yield();
        if (stopped) {
          if (!predict) ChkLock->show();
          showPicks();
        } else {
          hidePicks();
        }
        break;
      case 3:  // WEIGHTS
        frames(false, false, false, true, false, false, true);
        lineDot(false, false);
        weightOptions(true);
        chkKey->show();
        yield();
        ClearConnectionMask();
        // Input rows count from 1, so zero means no weight is picked. The pick and the shading
        // choice are dropped whenever this graph is selected, also when Check1_Click or
        // cmdSingleSeries_Click selects it again.
        g.PickedWeightNeuron = 0;
        g.PickedWeightInput = 0;
        g.WeightsPlotOption = true;
        optWeights[0]->setChecked(true);
        hidePicks();
        break;
      case 4:  // CONNECTIONS
        frames(false, false, false, false, false, false, false);
        chkKey->hide();
        hidePicks();
        break;
      case 5:    // COMPONENTS
      case 6: {  // CADD
        // Both graphs draw the hidden neurons ticked for plotting. With none ticked there is
        // nothing to zoom or style, so those frames stay hidden.
        const bool chosen = CountTrueFlags(n.FirstHidden, n.LastHidden, n.PlotNeuron) > 0;
        frames(false, false, false, false, false, chosen, chosen);
        lineDot(chosen, chosen);
        weightOptions(false);
        chkKey->hide();
        if (!chosen) FrameRDRate->hide();
        if (QLabel* help = Label3[index == 5 ? 6 : 7]) help->hide();
        if (!chosen) hidePicks();
        if (stopped) {
          yield();
          // The errors are worked out from the present weights and displayed before the plot at
          // the end.
          CalculateNetworkErrors();
          display_errors();
          showPicks();
        } else {
          hidePicks();
          // The plot at the end is skipped while training runs, so the case with no neuron ticked
          // is drawn here.
          if (!chosen) PlotGraph();
        }
        break;
      }
      case 7:  // ERPLOT
        frames(false, false, false, false, false, false, false);
        chkKey->show();
        hidePicks();
        break;
      case 8: {  // INPUTS
        frames(false, false, false, false, false, true, true);
        lineDot(true, true);
        weightOptions(false);
        chkKey->hide();
        if (Label3[8]) Label3[8]->hide();
        yield();
        if (stopped) {
          if (g.WhichVariable > 0 && !predict) ChkLock->show();
          showPicks();
        } else {
          hidePicks();
        }
        // Zero means no column has been picked yet, so the first is taken. The size check keeps
        // element 1 from being touched before the array is set up.
        if (g.WhichVariable == 0 && n.PlotInput.size() > 0) {
          n.PlotInput(1) = vbTrue;
          g.WhichVariable = 1;
        }
        // With a single column plotted the list is moved to it and the value read-out is shown.
        // Columns count from 1 and list rows from 0, so column 3 is row 2.
        if (g.WhichVariable == 1) {
          for (int64_t col = 1; col <= n.PlotInput.ubound(); ++col)
            if (n.PlotInput(col) != vbFalse && col - 1 < lstWhichVariable->count())
              lstWhichVariable->setCurrentIndex(static_cast<int>(col - 1));
          LblINPUT->show();
          TxtINPUT->show();
        }
        break;
      }
      case 9:  // DIST
        frames(true, false, false, false, false, true, false);
        chkKey->hide();
        yield();
        frameALLorClass->setVisible(c.Classifier || c.PotentialClassifier);
        // Refilling puts the choice back to Error each time this graph is selected. The entries
        // depend on whether training is stopped, so an old list could be wrong.
        WhatDistribution();
        hidePicks();
        break;
      case 10:  // ERRSMOOTH
        frames(false, stopped, false, false, false, false, true);
        lineDot(true, true);
        weightOptions(false);
        chkKey->hide();
        FrameRDRate->setVisible(!stopped);
        yield();
        hidePicks();
        break;
      case 11:  // ERRTIME
        // With hot spots on, the line and point options give way to the key.
        frames(false, false, stopped, false, false, false, !g.HotSpots);
        lineDot(true, true);
        weightOptions(false);
        chkKey->setVisible(g.HotSpots);
        FrameRDRate->setVisible(!stopped);
        yield();
        hidePicks();
        break;
      case 12:  // XY1
        frames(false, false, false, false, true, true, false);
        chkKey->show();
        FrameRDRate->hide();
        FrameLOCK->hide();
        yield();
        if (c.Classifier || c.PotentialClassifier) frameXY1ColourTrainTest->show();
        else g.ColourTrainTest = true;
        hidePicks();
        break;
      case 13:  // CLASS1
        frames(false, false, false, false, false, false, false);
        chkKey->show();
        FrameRDRate->show();
        FrameLOCK->hide();
        yield();
        break;
    }
    // Reads the flag again instead of using stopped, because events handled in yield may have
    // changed it since the start.
    if (t.TrainingStopped) PlotGraph();
  } catch (const std::exception&) {
    // The arrangement reached so far stays; nothing is plotted.
  }
}

// Picks the key frame by graph type. Showing does not hide the other frames; that was done when
// the graph was selected. A kind without a key, or ERRTIME without hot spots, shows nothing.
void frmTrain::ShowGraphKey(bool show) {
  if (!show) {
    for (int i = 0; i < 8; ++i) keyFrame(i)->hide();
    return;
  }
  const QString& kind = graphState().GraphType;
  QGroupBox* key = nullptr;
  if (kind == QLatin1String("ACTUAL")) key = classifierSettings().Classifier ? FrameKeyActClass : FrameKeyAct;
  else if (kind == QLatin1String("ERPLOT")) key = FrameKeyLearning;
  else if (kind == QLatin1String("WEIGHTS")) key = FrameKeyWts;
  else if (kind == QLatin1String("XY")) key = FrameKeyXY;
  else if (kind == QLatin1String("CLASS1")) key = FrameKeyCL1;
  else if (kind == QLatin1String("ERRTIME") && chkHotSpots->isChecked()) key = FrameKeyHotSpots;
  else if (kind == QLatin1String("XY1")) key = FrameKeyXY1;
  if (!key) return;
  key->show();
  // Brings the frame above its siblings, as the graph's picture could otherwise cover it.
  key->raise();
  if (key == FrameKeyWts) runOperation(QStringLiteral("ShowWeightLegend"));
}

// Fills the DIST list, where the meaning of a row depends on training. Stopped, with six inputs: 0
// is Error, 1 to 6 the inputs, 7 the output, 8 the modelled output. While training runs, the
// modelled output is row 1. LastDistributionChoice is reset with the list so that it cannot point
// to a row of the old one.
void frmTrain::WhatDistribution() {
  const DataSelection& sel = dataSelection();
  lstWhatDistribution->clear();
  lstWhatDistribution->addItem(QStringLiteral("Error"));
  if (trainingState().TrainingStopped) {
    for (int i = 0; i <= sel.LastInputIndex && i < sel.InputNames.size(); ++i) lstWhatDistribution->addItem(sel.InputNames[i]);
    lstWhatDistribution->addItem(sel.OutputName);
  }
  lstWhatDistribution->addItem(QStringLiteral("modelled_") + sel.OutputName);
  lstWhatDistribution->setCurrentIndex(0);
  graphOptionFields().LastDistributionChoice = 0;
}

// Refills the INPUTS list and clears the plot flag of each column. With four columns, rows 0 to 2
// are inputs and row 3 the output, matching PlotInput 1 to 4. A missing name still gets an empty
// row, because skipping it would shift the later rows against their columns.
void frmTrain::ResetVariablesList() {
  try {
    const DataSelection& sel = dataSelection();
    Network& n = network();
    const int columns = patternSet().NumColumns;
    lstWhichVariable->clear();
    for (int i = 0; i <= columns - 2; ++i) {
      lstWhichVariable->addItem(i < sel.InputNames.size() ? sel.InputNames[i] : QString());
      n.PlotInput(i + 1) = vbFalse;
    }
    lstWhichVariable->addItem(sel.OutputName);
    if (columns >= 1) n.PlotInput(columns) = vbFalse;
    lstWhichVariable->setCurrentIndex(0);
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()) + QStringLiteral(" in sub  ResetVariablesList"), vbCritical);
  }
}

// Shows or hides the panel's controls around the graph. Ticking needs no plot call of its own,
// since SelectGraph restores the frames and plots when training is stopped; unticking hides them
// and plots directly.
void frmTrain::Check1_Click() {
  if (Check1->isChecked()) {
    FrameRDRate->show();
    FrameGraphType->show();
    SelectGraph(graphState().GraphOption);
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{FrameRDRate, FrameGraphType, FrameZOOM, FrameColumns,
                                                      frameGraphOptions, chkKey, FrameXY})
      w->hide();
    if (trainingState().TrainingStopped) PlotGraph();
  }
}

void frmTrain::cmdSingleSeries_Click() {
  GraphOptionFields& fields = graphOptionFields();
  fields.SingleSeries = !fields.SingleSeries;
  fields.MarkCurrentVariable = false;
  // The flag is flipped above, but the branch follows the button's caption, so the two must start
  // in step and be changed together. MarkCurrentVariable is off during the change and on again
  // before the selection is handled.
  if (cmdSingleSeries->text() == QLatin1String("Multi")) {
    cmdSingleSeries->setText(QStringLiteral("Single"));
    ResetVariablesList();
    TxtSelectedInputCount->hide();
  } else {
    cmdSingleSeries->setText(QStringLiteral("Multi"));
    TxtSelectedInputCount->show();
  }
  fields.MarkCurrentVariable = true;
  // The list's handler below needs a current row, so the first is taken if none is selected.
  if (lstWhichVariable->currentIndex() < 0 && lstWhichVariable->count() > 0) lstWhichVariable->setCurrentIndex(0);
  runOperation(QStringLiteral("lstWhichVariable_Click"));
  SelectGraph(graphState().GraphOption);
}
