// Network editing from the training window, connected when the window loads: the neuron
// buttons, the two resets, and the neuron editor with its read-out on the weights graph.
#include "platform/PictureBox.h"
#include "training/NetworkEditing.h"
#include "training/frmTrain.h"
#include "training/frmTrainHooks.h"

#include <QPushButton>

void connectTrainEditing(frmTrain& w) {
  QObject::connect(w.btnAddLinear, &QPushButton::clicked, &w, [] { AddNeuronClick(true); });
  QObject::connect(w.btnAddNonLin, &QPushButton::clicked, &w, [] { AddNeuronClick(false); });
  QObject::connect(w.btnRemoveNeuron, &QPushButton::clicked, &w, [] { RemoveNeuronClick(); });
  QObject::connect(w.btnResetWts, &QPushButton::clicked, &w, [] { ResetWeightsClick(0); });
  QObject::connect(w.cmdRestoreWts, &QPushButton::clicked, &w, [] { ResetWeightsClick(1); });
  QObject::connect(w.pic4, &PictureBox::MouseDown, &w,
                   [](int button, int, double x, double y) { NeuronEditorMouseDown(button, x, y); });
  QObject::connect(w.pic4, &PictureBox::MouseMove, &w,
                   [](int, int, double x, double y) { ShowConnectionUnderMouse(x, y); });
}
