#include "numeric/facade/korLogFacade.h"
#include "numeric/facade/Bind.h"

#include <atomic>

namespace korlog_facade {
// Bound afresh on each call: only the start-up probe calls it, and it must see the
// library as it is now (a test may take the file away).
int32_t dlltest() { return bindRoutine<decltype(::dlltest)>(BoundLibrary::korLog(), "dlltest")(); }
namespace {
std::atomic<bool> fixedSeed{false};
}
void korSetSeed(int32_t seed) {
  KOR_BIND(korSetSeed);
  fn(&seed);
  fixedSeed = seed >= 0;
}
bool seedIsFixed() { return fixedSeed; }
}  // namespace korlog_facade
