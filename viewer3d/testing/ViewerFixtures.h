#pragma once
// Records for the viewer's tests: a small hand-made table, or a demo table through the
// real load.
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

inline constexpr double kMissingField = -1e300;  // a missing value in setPatterns rows

// Three inputs "a", "b", "c" and output "out"; each row in field units (inputs, then the
// output), each range (min, max) per column. A constant column scales to 0.
void setPatterns(const std::vector<std::array<double, 4>>& rows, const std::vector<std::pair<double, double>>& ranges);

// Loads demos/<file> with the inputs, output and markers through the program's own load;
// false when the load failed.
bool loadDemoTable(const QString& file, const QStringList& inputs, const QString& output,
                   const QStringList& markers = {});

// The demo credit table: Age, Income and LoanAmount by Bad, with Region as a marker; its
// questions answered quietly.
bool loadCreditTable();
