#pragma once
// Memory status for the status lines and the load summary, from sysinfo(2),
// /proc/meminfo and the process's own address-space use.
#include <QString>
#include <cstdint>

// Byte counts. Kept 64-bit: a 32-bit count would cap every modern machine at 4 GB.
struct MemoryStatus {
  uint64_t TotalPhys = 0, AvailPhys = 0;
  uint64_t TotalPageFile = 0, AvailPageFile = 0;   // swap
  uint64_t TotalVirtual = 0, AvailVirtual = 0;     // this process's address space
};

MemoryStatus readMemoryStatus();

// A 32-bit count read as unsigned: a negative value gets 4294967296 added.
double UnsignedToDouble(int32_t value);
// available / total x 100 for kind 1 physical, 2 page file, 3 virtual; 0 for any other
// kind; clamped to 0..100.
double MemoryPercentAvailable(int kind);
double MemoryPercentAvailable(int kind, const MemoryStatus& status);
// The twelve-line report, thousands grouped with the current separators.
QString MemoryReport();
QString MemoryReport(const MemoryStatus& status);

// A 32-bit process on a 64-bit system: never, here.
inline bool IsWow64() { return false; }
