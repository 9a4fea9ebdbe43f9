#pragma once
// Zero-filled memory for large arrays, straight from the system: pages cost nothing until
// written, and big blocks ask for huge pages, so filling a few hundred megabytes takes a
// few hundred page faults instead of a hundred thousand.
#include <cstddef>

// nullptr when the memory cannot be had.
void* allocateZeroed(size_t bytes);
void freeZeroed(void* block, size_t bytes);
