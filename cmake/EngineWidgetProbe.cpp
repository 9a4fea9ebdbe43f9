// Built by the engine_tests_refuse_widgets check, which expects it not to build: an engine test
// program must neither find a widget header (KOR_PROBE_HEADER) nor link a widget it reaches by
// a header's full path.
#ifdef KOR_PROBE_HEADER
#include <QPushButton>
#else
#include <QtWidgets/QWidget>
#endif
#include <gtest/gtest.h>

TEST(EngineWidgetProbe, MakesAWidget) {
  QWidget widget;
  EXPECT_FALSE(widget.isVisible());
}
