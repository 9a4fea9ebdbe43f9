#pragma once
// The main program's side of korLog: each routine bound by name on its first call from
// the program folder's libkorLog.so. A missing library or routine throws MissingRoutine.
#include "numeric/korLog.h"
#include "platform/Library.h"

namespace korlog_facade {
int32_t dlltest();
// Fixes the library-wide random generator (tests only): its random splits then repeat run to run.
void korSetSeed(int32_t seed);
// A seed fixed by korSetSeed is in force: the random splits then follow one sequence, and
// work that draws them must draw in their order. Otherwise every split is seeded afresh.
bool seedIsFixed();
}  // namespace korlog_facade
