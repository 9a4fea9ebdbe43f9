/*
 * Checks that source and destination weight stores fit the current network, then hands their first
 * elements and index range to the library's bulk copier.
 */
#include "training/WeightStores.h"

#include "numeric/facade/NetStepsFacade.h"
#include "training/Network.h"

void copyWeightStore(const Array2<double>& srcW, const Array1<double>& srcV, Array2<double>& dstW,
                     Array1<double>& dstV) {
  const Network& n = network();
  auto& sw = const_cast<Array2<double>&>(srcW);
  auto& sv = const_cast<Array1<double>&>(srcV);
  // Touch both ends of every store: the bounds checks throw before the library walks memory.
  sw.at(n.BiasIndex, n.LastHidden);
  dstW.at(n.BiasIndex, n.LastHidden);
  sv.at(n.LastHidden);
  dstV.at(n.LastHidden);
  // A store with extra rows would pass the probes above, yet the copier is told only BiasIndex as
  // row extent.
  if (srcW.lbound(1) != 1 || dstW.lbound(1) != 1 || srcW.ubound(1) != n.BiasIndex || dstW.ubound(1) != n.BiasIndex)
    throw SubscriptOutOfRange();
  korlog_facade::dllweight_holder(sw.at(1, n.FirstHidden), sv.at(n.FirstHidden), dstW.at(1, n.FirstHidden),
                                  dstV.at(n.FirstHidden), n.FirstHidden, n.LastHidden, n.BiasIndex);
}
