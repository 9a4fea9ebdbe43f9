/*
 * Gathers memory figures from the kernel into one MemoryStatus and turns them into percentages and
 * a text report. Reading and presenting are separate: the overloads that take a status work on
 * given figures, and the others read a fresh one and pass it on. The report takes its shares from
 * MemoryPercentAvailable and its separators from the program-wide pair in modLocale.
 */
#include "platform/modMemory.h"

#include "platform/modLocale.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <sys/resource.h>
#include <sys/sysinfo.h>

namespace {
// "MemAvailable:   123 kB" -> bytes; 0 when the line is absent.
uint64_t procField(const QByteArray& text, const char* name) {
  // The colon belongs to the key, so a longer field name that starts the same way does not match.
  const QByteArray key = QByteArray(name) + ':';
  for (const QByteArray& line : text.split('\n')) {
    if (!line.startsWith(key)) continue;
    // The padding shrinks to single blanks, which leaves the number first and the unit second.
    const QList<QByteArray> parts = line.mid(key.size()).simplified().split(' ');
    const uint64_t value = parts.value(0).toULongLong();
    return parts.value(1) == "kB" ? value * 1024 : value;
  }
  return 0;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  // /proc files report size 0: read until the end instead of by size.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole number with the current thousands separator ("##,##").
QString grouped(double value) {
  const QString digits = QString::number(static_cast<qint64>(std::llround(value)));
  const QString separator = GetLocaleString(LOCALE_STHOUSAND);
  const bool negative = digits.startsWith(QLatin1Char('-'));
  QString body = negative ? digits.mid(1) : digits;
  // Works from the right, so an insertion never shifts a position still to come: 1234567 gets its
  // separators at 4 and then at 1. The sign is off by now, so -123 does not become "-,123".
  for (qsizetype i = body.size() - 3; i > 0; i -= 3) body.insert(i, separator);
  return negative ? QStringLiteral("-") + body : body;
}

// "0.00%" with the current decimal separator.
QString percent(double ratio) {
  QString text = QString::number(ratio * 100.0, 'f', 2);
  text.replace(QLatin1Char('.'), GetLocaleString(LOCALE_SDECIMAL));
  return text + QLatin1Char('%');
}

double ratioOf(uint64_t available, uint64_t total) {
  return total == 0 ? 0.0 : static_cast<double>(available) / static_cast<double>(total);
}
}  // namespace

MemoryStatus readMemoryStatus() {
  MemoryStatus s;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    // The counts are in units of mem_unit bytes; widening before the product keeps it in 64 bits.
    s.TotalPhys = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    s.AvailPhys = static_cast<uint64_t>(info.freeram) * info.mem_unit;
    s.TotalPageFile = static_cast<uint64_t>(info.totalswap) * info.mem_unit;
    s.AvailPageFile = static_cast<uint64_t>(info.freeswap) * info.mem_unit;
  }
  // Free memory alone leaves out the page cache that the kernel gives back on demand.
  const uint64_t available = procField(readAll(QStringLiteral("/proc/meminfo")), "MemAvailable");
  // Without a MemAvailable line the free memory from sysinfo stays. The cap keeps available from
  // exceeding the total.
  if (available > 0) s.AvailPhys = std::min(available, s.TotalPhys);

  struct rlimit limit {};
  const uint64_t userSpace = uint64_t{1} << 47;  // x86-64 user address space
  // A soft limit on the address space counts as the total when one is set, but never more than the
  // processor's user range.
  s.TotalVirtual = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                       ? std::min<uint64_t>(limit.rlim_cur, userSpace)
                       : userSpace;
  const uint64_t used = procField(readAll(QStringLiteral("/proc/self/status")), "VmSize");
  // The counts are unsigned, so a plain subtraction would wrap to a huge number when the use
  // exceeds the total.
  s.AvailVirtual = used < s.TotalVirtual ? s.TotalVirtual - used : 0;
  return s;
}

// The bits of -1 read as 4294967295; values from 0 up pass unchanged.
double UnsignedToDouble(int32_t value) {
  return value < 0 ? static_cast<double>(value) + 4294967296.0 : static_cast<double>(value);
}

double MemoryPercentAvailable(int kind, const MemoryStatus& s) {
  double ratio = 0.0;
  switch (kind) {
    case 1: ratio = ratioOf(s.AvailPhys, s.TotalPhys); break;
    // No swap is no shortage of it: reporting 0 % would flag every swapless machine as short.
    case 2: ratio = s.TotalPageFile == 0 ? 1.0 : ratioOf(s.AvailPageFile, s.TotalPageFile); break;
    case 3: ratio = ratioOf(s.AvailVirtual, s.TotalVirtual); break;
    default: return 0.0;
  }
  return std::clamp(ratio * 100.0, 0.0, 100.0);
}

double MemoryPercentAvailable(int kind) {
  // Checked first so that an unknown kind costs no system calls.
  if (kind < 1 || kind > 3) return 0.0;
  return MemoryPercentAvailable(kind, readMemoryStatus());
}

QString MemoryReport(const MemoryStatus& s) {
  // The shares are the status bar's, so the two never disagree (no swap reads 100 %).
  auto block = [&s](int kind, uint64_t total, uint64_t available, const QString& name, const QString& availableSuffix) {
    return QStringList{grouped(static_cast<double>(total) / 1024.0) + QStringLiteral(" Kb ") + name,
                       grouped(static_cast<double>(available) / 1024.0) + QStringLiteral(" Kb ") + name + availableSuffix,
                       percent(MemoryPercentAvailable(kind, s) / 100.0) + QStringLiteral(" of ") + name +
                           QStringLiteral(" available")};
  };
  // One heading, three blocks of three lines and two blank lines between them make the twelve.
  QStringList lines{QStringLiteral("----- Memory Report -----")};
  lines << block(1, s.TotalPhys, s.AvailPhys, QStringLiteral("Ram"), QStringLiteral(" available")) << QString();
  lines << block(2, s.TotalPageFile, s.AvailPageFile, QStringLiteral("Pagefile"), QStringLiteral(" available")) << QString();
  lines << block(3, s.TotalVirtual, s.AvailVirtual, QStringLiteral("Virtual"), QStringLiteral(" available "));
  return lines.join(QStringLiteral("\r\n"));
}

QString MemoryReport() { return MemoryReport(readMemoryStatus()); }
