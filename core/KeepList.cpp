/*
 * Provides the one shared KeepList, built on the first call.
 */
#include "core/KeepList.h"

#include "platform/Grid.h"

KeepList& keepList() {
  static KeepList list;
  return list;
}
