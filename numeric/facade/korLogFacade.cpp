#include "numeric/facade/korLogFacade.h"

namespace korlog_facade {
// Bound afresh on each call: only the start-up probe calls it, and it must see the
// library as it is now (a test may take the file away).
int32_t dlltest() { return bindRoutine<decltype(::dlltest)>(BoundLibrary::korLog(), "dlltest")(); }
}  // namespace korlog_facade
