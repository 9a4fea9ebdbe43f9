#pragma once
// The converter's reader of the workbench's weights file (".kwf"): the records up to the
// weights, read item by item as the workbench writes them, into a record of their own.
// Its rules are the converter's: a neuron is tanh only for the exact kind "NONLINEAR",
// the order-by and qualifier block is skipped after a key record of 16 items or more, the
// seen ranges come back in raw units and the hidden bias neuron gets no input weights.
#include "converter/core/ConverterModel.h"

#include <QByteArray>
#include <QString>

// Reads the network fields of `network` from the file's bytes. On success also sets
// Description from the block after the excluded-pattern list (lines joined by CR LF).
// False with what was wrong in *why; `network` is then not to be used.
bool parseNetworkWeights(const QByteArray& bytes, ConverterNetwork& network, QString* why);

// The message of a file that cannot be read as a network.
QString corruptedWeightsFileMessage(const QString& path, const QString& why);

// Reads the weights file at ModelFilePath into converterNetwork(): only a whole, valid
// file replaces the network fields. On failure shows the corrupted-file message and
// returns false with nothing changed. In an unattended export ViewName and DataSource
// become the control file's table and database.
bool ReadNetworkWeights();
