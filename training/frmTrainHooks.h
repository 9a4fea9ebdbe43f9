#pragma once
// Handlers of the training window that live in files of their own; its load calls each
// once, after the set-up and before the load hooks.
class frmTrain;

// The picture boxes' mouse events to the graph mouse handlers (training/GraphMouse.h).
void connectTrainMouse(frmTrain& window);
// Graph display options: zoom, error graph switches, series, axes, lift chart, DIST options.
void connectTrainOptions(frmTrain& window);
// Network editing: neuron buttons, resets, the neuron editor and read-out on the weights graph.
void connectTrainEditing(frmTrain& window);
