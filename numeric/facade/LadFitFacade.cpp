/*
 * Fits one line per call: equal lengths are checked first, then the library fills the fields of a
 * LadLine that is returned by value.
 */
#include "numeric/facade/LadFitFacade.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <stdexcept>

namespace korlog_facade {

LadLine fsimlp(std::span<const double> x, std::span<const double> y) {
  static auto* fn = bindRoutine<decltype(::fsimlp)>(BoundLibrary::korLog(), "fsimlp");
  if (x.size() != y.size()) throw std::invalid_argument("x and y differ in length");
  const int32_t n = static_cast<int32_t>(x.size());
  LadLine line;
  // The routine writes through raw pointers, so residuals and the work array next need one element
  // per point before the call.
  line.residuals.assign(x.size(), 0.0);
  std::vector<int32_t> next(x.size());
  fn(&n, x.data(), y.data(), &line.sumAbsDeviations, &line.intercept, &line.slope, line.residuals.data(),
     &line.iterationCount, next.data(), &line.faultCode);
  return line;
}

}  // namespace korlog_facade
