#pragma once
// Time-lag inputs: "*ld3*Sales" is Sales three patterns earlier (tapped delay), "*ra3*Sales"
// the mean of Sales over the three previous patterns (running average). The load reads the
// plain field; after the read its column is replaced by the delayed or averaged values.
#include <QString>
#include <cstdint>

// The field behind a lag name: the text after the second "*" when the name starts with
// "*" and that "*" lies within its first ten characters; any other name unchanged.
QString stripLagPrefix(const QString& name);
// Cuts element index of the selection's InputColumns back to its field, in place.
void StripLagPrefix(int16_t& index);

// Replaces the lag columns of RawPatternData. Patterns without the history a lag needs
// (the first N, and those whose history holds a missing value) become missing and excluded.
void CalculateLagInputs();
