#pragma once
// Copies between the network's weight stores through korLog's bulk copier: every row of
// every hidden column FirstHidden..LastHidden (the hidden bias unit included) and the
// matching output weights. Both stores must have the network's current shape; a store of
// another shape is a subscript error, never a blind copy.
#include "platform/VbArray.h"

void copyWeightStore(const Array2<double>& srcW, const Array1<double>& srcV, Array2<double>& dstW,
                     Array1<double>& dstV);
