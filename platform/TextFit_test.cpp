#include "platform/testing/TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kLong = QStringLiteral("Required cases for split to occur");

struct Window {
  QWidget root;
  Window() { root.resize(400, 300); }
  template <class T>
  T* add(const char* name, const QString& text, QRect geometry, QWidget* parent = nullptr) {
    auto* w = new T(text, parent ? parent : &root);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
  }
};

TEST(TextFit, ControlsWithRoomForTheirTextPass) {
  Window win;
  win.add<QLabel>("lblWide", kLong, QRect(10, 10, 380, 30));
  win.add<QCheckBox>("chkWide", kLong, QRect(10, 50, 380, 30));
  win.add<QPushButton>("cmdWide", QStringLiteral("&Compute"), QRect(10, 90, 200, 30));
  win.add<QGroupBox>("fraWide", kLong, QRect(10, 130, 380, 100));
  // A text over two lines needs the width of its longer line.
  win.add<QCheckBox>("chkTwoLines", QStringLiteral("Required cases\nfor split to occur"), QRect(10, 240, 160, 40));
  win.root.show();
  EXPECT_TRUE(clippedTexts(&win.root).isEmpty()) << clippedTexts(&win.root).join('\n').toStdString();
}

TEST(TextFit, NamesEachKindOfClippedText) {
  struct Case {
    const char* name;
    const char* expected;
  };
  Window win;
  win.add<QLabel>("lblNarrow", kLong, QRect(10, 10, 60, 30));
  win.add<QCheckBox>("chkNarrow", kLong, QRect(10, 50, 60, 30));
  win.add<QPushButton>("cmdNarrow", kLong, QRect(10, 90, 40, 30));
  win.add<QGroupBox>("fraNarrow", kLong, QRect(10, 130, 40, 60));
  // Wide enough itself, but its frame ends first.
  auto* frame = win.add<QGroupBox>("fraHolder", QString(), QRect(100, 200, 120, 60));
  win.add<QLabel>("lblCutByFrame", kLong, QRect(5, 20, 380, 30), frame);
  // A spin box laid over the end of its label.
  // (Wide enough for its text in any usual font.)
  win.add<QLabel>("lblUnderSpin", QStringLiteral("of variables to initially remove"), QRect(10, 265, 380, 30));
  auto* spin = new QSpinBox(&win.root);
  spin->setObjectName(QStringLiteral("txtOver"));
  spin->setGeometry(80, 265, 60, 30);
  // A connector line drawn before a label, through its text.
  win.root.resize(400, 360);
  auto* line = new QFrame(&win.root);
  line->setObjectName(QStringLiteral("Line7"));
  line->setFrameShape(QFrame::VLine);
  line->setGeometry(60, 300, 2, 40);
  win.add<QLabel>("lblCrossed", QStringLiteral("The output must be numeric"), QRect(10, 305, 380, 30));
  win.root.show();

  const QString report = clippedTexts(&win.root).join('\n');
  for (const Case& c : {Case{"lblNarrow", "needs"}, {"chkNarrow", "needs"}, {"cmdNarrow", "needs"},
                        {"fraNarrow", "needs"}, {"lblCutByFrame", "cut at the edge"},
                        {"lblUnderSpin", "covered by txtOver"}, {"lblCrossed", "crossed by Line7"}}) {
    bool named = false;
    for (const QString& l : report.split('\n'))
      if (l.startsWith(QString::fromLatin1(c.name) + " ") && l.contains(QString::fromLatin1(c.expected)))
        named = true;
    EXPECT_TRUE(named) << c.name << " in:\n" << report.toStdString();
  }
}

TEST(TextFit, HiddenControlsAndEmptyTextsAreLeftOut) {
  Window win;
  win.add<QLabel>("lblHidden", kLong, QRect(10, 10, 30, 30))->hide();
  win.add<QLabel>("lblEmpty", QString(), QRect(10, 50, 5, 5));
  win.root.show();
  EXPECT_TRUE(clippedTexts(&win.root).isEmpty()) << clippedTexts(&win.root).join('\n').toStdString();
}

TEST(TextFit, FramesOutOfSightBehindAnOpaqueFrameAreLeftOut) {
  Window win;
  // Two frames in one place, the later in front; the one behind holds a label too narrow.
  auto* behind = win.add<QGroupBox>("fraBehind", kLong, QRect(10, 10, 60, 100));
  win.add<QLabel>("lblBehind", kLong, QRect(5, 20, 40, 20), behind);
  auto* front = win.add<QGroupBox>("fraFront", QStringLiteral("Front"), QRect(10, 10, 200, 100));
  front->setAutoFillBackground(true);
  win.root.show();
  EXPECT_TRUE(clippedTexts(&win.root).isEmpty()) << clippedTexts(&win.root).join('\n').toStdString();
  // Brought to the front, its texts count again.
  behind->raise();
  const QString report = clippedTexts(&win.root).join('\n');
  EXPECT_TRUE(report.contains("fraBehind") && report.contains("lblBehind")) << report.toStdString();
}

// Drop-downs, lists and frame titles: each fits when
// wide enough, and is named when the room cuts it.
TEST(TextFit, DropDownsListsAndFrameTitlesNamedWhenTheirTextIsCut) {
  const QString kItem = QStringLiteral("Normalized Polynomial");
  const QString kRange = QStringLiteral("[mean-n*stdev,mean+n*stdev]");
  struct Case {
    const char* name;
    int width;
    bool cut;
  };
  Window win;
  win.root.resize(900, 700);
  int y = 5;
  auto place = [&](QWidget* w, const char* name, int width, int height = 26) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(5, y, width, height);
    y += height + 4;
  };
  const Case cases[] = {{"cboWide", 400, false}, {"cboNarrow", 70, true},       {"lstWide", 400, false},
                        {"lstNarrow", 60, true},  {"fraWideTitle", 400, false}, {"fraNarrowTitle", 60, true}};
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    if (name.startsWith("cbo")) {
      auto* combo = new QComboBox(&win.root);
      combo->addItems({QStringLiteral("Linear"), kItem});
      combo->setCurrentIndex(1);
      place(combo, c.name, c.width);
    } else if (name.startsWith("lst")) {
      auto* list = new QListWidget(&win.root);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->addItems({QStringLiteral("Min-Max"), kRange});
      place(list, c.name, c.width, 60);
    } else {
      place(new QGroupBox(QStringLiteral("Models in Ensemble"), &win.root), c.name, c.width, 40);
    }
  }
  win.root.show();
  const QStringList report = clippedTexts(&win.root);
  for (const Case& c : cases) {
    bool named = false;
    for (const QString& l : report) named = named || l.contains(QString::fromLatin1(c.name) + " ");
    EXPECT_EQ(named, c.cut) << c.name << " in:\n" << report.join('\n').toStdString();
  }
}

// The values a window shows: text boxes (also where their frame ends first), spin boxes
// with their prefix and suffix, grid cells and headings (one line or wrapped), each named
// when its room cuts it. A spin box
// shown as its arrows alone, its value in a box beside it, shows no text to cut.
TEST(TextFit, BoxValuesAndGridCellsNamedWhenCut) {
  struct Case {
    const char* name;
    int width;
    bool cut;
  };
  const Case cases[] = {{"txtWide", 200, false},   {"txtNarrow", 40, true},     {"spnWide", 200, false},
                        {"spnNarrow", 60, true},    {"UpDownArrows", 17, false}, {"grdWide", 200, false},
                        {"grdNarrow", 50, true},    {"grdHeading", 50, true},    {"grdWrapped", 70, false},
                        {"grdWrappedLow", 70, true}, {"txtPastFrame", 150, true}, {"txtSliver", 4, true},
                        {"txtNoRoom", 2, false}};
  Window win;
  win.root.resize(900, 900);
  int y = 5;
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    QWidget* w = nullptr;
    int height = 30;
    if (name == "txtPastFrame") {
      // Wide enough for its text, but placed past the right edge of its frame.
      auto* frame = new QGroupBox(&win.root);
      frame->setGeometry(5, y, 120, height + 20);
      auto* edit = new QLineEdit(QStringLiteral("PrimaryKey"), frame);
      edit->setObjectName(name);
      edit->setGeometry(40, 10, c.width, height);
      y += height + 24;
      continue;
    }
    if (name == "txtSliver" || name == "txtNoRoom") {
      // Frameless, its text two pixels in: two more pixels show a sliver of it, none show nothing.
      auto* edit = new QLineEdit(QStringLiteral("0"), &win.root);
      edit->setFrame(false);
      w = edit;
    } else if (name.startsWith("txt")) {
      w = new QLineEdit(QStringLiteral("PrimaryKey"), &win.root);
    } else if (name.startsWith("spn") || name.startsWith("UpDown")) {
      auto* spin = new QSpinBox(&win.root);
      spin->setRange(0, 100000);
      spin->setPrefix(QStringLiteral("("));
      spin->setSuffix(QStringLiteral(")"));
      spin->setValue(30000);
      w = spin;
    } else {
      auto* grid = new QTableWidget(1, 1, &win.root);
      grid->verticalHeader()->hide();
      const bool heading = name != "grdWide" && name != "grdNarrow";
      grid->setHorizontalHeaderItem(0, new QTableWidgetItem(heading ? QStringLiteral("Toggle Down") : QStringLiteral("V")));
      grid->setItem(0, 0, new QTableWidgetItem(heading ? QStringLiteral("1") : QStringLiteral("DelinquentPayments")));
      if (name.startsWith("grdWrapped")) {
        grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
        grid->horizontalHeader()->setFixedHeight(name == "grdWrapped" ? 60 : 12);
      }
      grid->setColumnWidth(0, c.width);
      w = grid;
      height = 100;
    }
    w->setObjectName(name);
    w->setGeometry(5, y, name.startsWith("grd") ? 400 : c.width, height);
    y += height + 4;
  }
  win.root.show();
  const QStringList report = clippedTexts(&win.root);
  for (const Case& c : cases) {
    bool named = false;
    for (const QString& l : report) named = named || l.startsWith(QString::fromLatin1(c.name) + " ");
    EXPECT_EQ(named, c.cut) << c.name << " in:\n" << report.join('\n').toStdString();
  }
}

}  // namespace
