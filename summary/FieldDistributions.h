#pragma once
// Every loaded field counted in equal-width bins, with the missing values in a bin of their
// own, as the distributions grid shows them: four columns per field (inputs, then the output).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Bin counts the grid accepts: at least one real bin, at most as many as the training
// window's distribution graph allows.
inline constexpr int32_t kMaxDistributionBins = 5000;

// The requested bin count as typed: the number plus one, rounded half to even; 0 when the
// text is not a number or the rounded count is outside 2 .. kMaxDistributionBins + 1.
int32_t binRowCountFromText(const QString& text);

struct DistributionColumn {
  QString header;
  QStringList cells;  // rows 1..binRowCount
};
// (NumInputs + 1) x 4 columns for binRowCount - 1 bins and the "Missing" row.
std::vector<DistributionColumn> fieldDistributionColumns(int32_t binRowCount);
