#pragma once
// The short text kept as the fit status of the last logistic model, from the status code a
// logistic fit of the numeric library wrote.
#include <QString>
#include <cstdint>

// kind 0 is the library's logistic fit; any other kind has no texts. Code 1 also tells the
// user at once that memory ran out (the caller decides whether to go on).
QString getFitErrorText(int16_t& kind, int32_t& code);
