#pragma once
// Stops a training run from inside it, as a user would: at the first yield of the run
// that finds `epoch` blocks completed, clicks Stop.
#include "training/TrainingState.h"
#include "training/frmTrain.h"

#include <QPushButton>
#include <QTimer>

inline void clickStopAtEpoch(frmTrain& window, int epoch) {
  auto* timer = new QTimer(&window);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, epoch] {
    if (trainingState().Epoch < epoch) return;
    timer->stop();
    window.btnStop->click();
  });
  timer->start();
}
