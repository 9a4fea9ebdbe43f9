/*
 * Checks the text for each pairing of kind and code, and that the memory message appears only
 * where it belongs.
 */
#include "workbench/scorecard/FitStatusText.h"

#include "platform/testing/Responders.h"

#include <gtest/gtest.h>

namespace {

struct Case { int16_t kind; int32_t code; const char* text; };

TEST(FitStatusText, EachCodeOfTheLogisticFitHasItsText) {
  ScopedMsgBoxResponder boxes;
  // Only the first entry has to name Case: it fixes the list's type for the bare braces after it.
  for (auto c : {Case{0, -1, "issues with matrix multiplication"}, {0, 1, "not enough memory"},
                 {0, 2, "more than 1 class"}, {0, 3, "large weights"}, {0, 4, "small weights"},
                 {0, 5, "not enough iterations"}, {0, 0, ""}, {0, 6, ""}, {0, -2, ""},
                 {1, 1, ""}, {1, 5, ""}, {-1, 3, ""}, {2, -1, ""}}) {
    // The function takes non-const references, so it gets variables of its own; comparing them
    // with c afterwards shows that neither was changed.
    int16_t kind = c.kind;
    int32_t code = c.code;
    EXPECT_EQ(getFitErrorText(kind, code), QString::fromUtf8(c.text)) << c.kind << "/" << c.code;
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(code, c.code);
  }
  // Only kind 0 with code 1 speaks to the user.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "not enough memory to perform this algorithm");
  EXPECT_EQ(boxes.shown()[0].buttons, vbCritical | vbOKOnly);
}

TEST(FitStatusText, MemoryMessageShowsOncePerCall) {
  ScopedMsgBoxResponder boxes;
  int16_t kind = 0;
  int32_t code = 1;
  // Nothing remembers an earlier message, so ten calls give ten boxes.
  for (int i = 0; i < 10; ++i) getFitErrorText(kind, code);
  EXPECT_EQ(boxes.shown().size(), 10u);
}

}  // namespace
