/*
 * Keeps one shared BatchRun; a reset assigns over it, so references already taken stay valid.
 */
#include "core/BatchRun.h"

namespace {
BatchRun run;
}

BatchRun& batchRun() { return run; }
void resetBatchRun() { run = BatchRun(); }
