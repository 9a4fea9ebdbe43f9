#pragma once
// Exports of korSVM. The main program includes this for the routines' types only.
#include <cstdint>

#if defined(KORSVM_BUILDING)
#define KORSVM_API extern "C" __attribute__((visibility("default")))
#else
#define KORSVM_API extern "C"
#endif

KORSVM_API int32_t svmdlltest();
