#include "core/KeepStrip.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

// One reading of the typed count for every window with a keep strip: the data summary and the
// variable importance keep the same number of rows for the same text. Rounding as the design's
// Integer conversion: halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
TEST(KeepStrip, TheTypedCountIsRoundedToEvenClampedToTheTableAndShown) {
  struct Case { const char* typed; int most; int16_t count; const char* shown; };
  const Case cases[] = {
      {"3", 7, 3, "3"},        {"abc", 7, 1, "1"},   {"", 7, 1, "1"},       {"inf", 7, 1, "1"},
      {"2.5", 7, 2, "2"},      {"3.5", 7, 4, "4"},   {"3,5", 7, 4, "4"},    {" 6 ", 7, 6, " 6 "},
      {"99", 7, 7, "7"},       {"-4", 7, 0, "0"},    {"1e9", 40000, 32767, "32767"},
      {"8", 8, 8, "8"},  // the importance table's "Full Model" row is one of its rows
  };
  QLineEdit box;
  for (const Case& c : cases) {
    box.setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(keepCount(box, c.most), c.count) << c.typed;
    EXPECT_EQ(box.text(), QString::fromLatin1(c.shown)) << c.typed;
  }
}

TEST(KeepStrip, TheStripHasTheFiveButtonsThenTheWindowsOwnAndReportsEachPress) {
  QWidget parent;
  std::vector<int> pressed;
  const KeepStrip strip = buildKeepStrip(&parent, {{"Select important", " tip "}}, [&](int i) { pressed.push_back(i); });
  ASSERT_NE(strip.frame, nullptr);
  EXPECT_EQ(strip.frame->objectName(), "frameSelect");
  const char* captions[] = {"Select all", "Select none", "Select top >", "Select Code", "Invert", "Select important"};
  for (int i = 0; i < 6; ++i) {
    auto* b = strip.frame->findChild<QPushButton*>(QStringLiteral("cmdKeep(%1)").arg(i));
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->text(), captions[i]);
    b->click();
  }
  EXPECT_EQ(pressed, std::vector<int>({0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(strip.frame->findChild<QPushButton*>("cmdKeep(6)"), nullptr);
  ASSERT_NE(strip.count, nullptr);
  EXPECT_EQ(strip.count->objectName(), "txtKeep");
  EXPECT_EQ(strip.count->text(), "1");
  strip.spin->setMaximum(5);
  strip.spin->setValue(4);
  EXPECT_EQ(strip.count->text(), "4");
}
