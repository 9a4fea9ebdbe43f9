// The hand-choice dialog's lists without a window: which names are the model's, which
// candidates are still available.
#include "workbench/svmtree/ManualSpline.h"

#include <gtest/gtest.h>

namespace manual_spline_engine {
namespace {

Array1<QString> listOf(const QStringList& names) {
  Array1<QString> list;
  if (names.isEmpty()) return list;
  list.redim(1, names.size());
  for (qsizetype i = 0; i < names.size(); ++i) list(i + 1) = names[i];
  return list;
}

TEST(ManualSplineEngine, TheModelsNamesAreMatchedAsTheyStand) {
  const Array1<QString> model = listOf({"Age", "Income ", "Region"});
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {{"Age", true}, {"Income ", true}, {"Income", false}, {"age", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(splineHasName(QString::fromLatin1(c.name), model), c.found) << c.name;
  EXPECT_FALSE(splineHasName(QStringLiteral("Age"), Array1<QString>())) << "an empty model holds nothing";

  // Available: neither blank nor already in the model.
  const Array1<QString> names = listOf({"Age", "  ", "Income", "Tenure", "Region"});
  Array1<VbBool> flags;
  int32_t count = -1;
  FlagAvailableCandidates(names, model, flags, count);
  EXPECT_EQ(count, 2);
  const bool expected[] = {false, false, true, true, false};
  for (int64_t i = 1; i <= 5; ++i) EXPECT_EQ(static_cast<bool>(flags(i)), expected[i - 1]) << i;
}

}  // namespace
}  // namespace manual_spline_engine
