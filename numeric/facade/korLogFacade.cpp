#include "numeric/facade/korLogFacade.h"

namespace korlog_facade {
int32_t dlltest() {
  static auto* fn = bindRoutine<decltype(::dlltest)>(BoundLibrary::korLog(), "dlltest");
  return fn();
}
}  // namespace korlog_facade
