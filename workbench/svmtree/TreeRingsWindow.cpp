/*
 * Paints the trees on the page's pictures and turns clicks and control changes into redraws and
 * rules text. A click on a ring goes through ringsMouseDown to tree_c, which redraws the rings
 * with the chosen node hatched, moves the pointers and writes the node's rules. A click on a
 * strength strip only sets the spin box; its change signal starts Tree_NodeStrength, which greys
 * the weaker nodes and reports the others. Both ways meet in Tree_DoDrawCheese. The display
 * remembers the tree last drawn and what it put in the rules box, and a change of code format
 * reads that record.
 */
#include "workbench/svmtree/TreeRings.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "platform/RichText.h"
#include "platform/modLocale.h"
#include "workbench/setup/SubPopFilter.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Tree_DoDrawCheese places the label by the title's first letter: a t puts it at the right edge,
// anything else at the left.
const QString kRingTrainTitle = QStringLiteral("Train");
const QString kRingValidationTitle = QStringLiteral("Validation");
constexpr QRgb kRingPathGreen = qRgb(75, 180, 0);
constexpr QRgb kRingBlue = qRgb(0, 0, 255);
constexpr QRgb kRingBlack = qRgb(0, 0, 0);
constexpr QRgb kRingRed = qRgb(255, 0, 0);

QString ringError(const std::exception& e) { return QString::fromStdString(e.what()); }

// Shows the hourglass while it lives.
class RingBusy {
 public:
  explicit RingBusy(QWidget* window) : window_(window) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (window_) window_->repaint();
  }
  ~RingBusy() { restore(); }
  // Does its work once: override cursors are stacked, so a second restore could take off a cursor
  // set elsewhere. Tree_DoDrawCheese calls it before its error box, and the destructor then does
  // nothing.
  void restore() {
    if (done_) return;
    done_ = true;
    QApplication::restoreOverrideCursor();
    if (window_) window_->update();
  }

 private:
  QWidget* window_;
  bool done_ = false;
};

}  // namespace

// ---- Drawing primitives --------------------------------------------------------------

void DrawRingSegment(PictureBox& picture, double radiusFraction, double startFraction, double endFraction,
                     long colour, bool ring, bool hatched) {
  const long cx = ringHalf(picture.pixelWidth()), cy = ringHalf(picture.pixelHeight());
  const long R = std::min(cx, cy);
  const long r = ringRound(static_cast<double>(R) * radiusFraction);
  const QRect box(static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(2 * r), static_cast<int>(2 * r));
  // Rim points lie on the full radius R even for an inner segment; f = 0.25 gives the point
  // straight below the centre.
  auto rim = [&](double f) {
    return QPoint(static_cast<int>(ringRound(R * std::cos(2 * kRingPi * f) + cx)),
                  static_cast<int>(ringRound(R * std::sin(2 * kRingPi * f) + cy)));
  };
  const QPoint E = rim(endFraction), S = rim(startFraction);
  // Equal rim points are a sliver, or a node holding its whole set at its ring: that one is a
  // full disc like the root's, without radial edges.
  const bool fullTurn = endFraction - startFraction > 0.5;
  // With R = 100, a segment from 0 to 0.0005 is about 0.3 pixel wide at the rim, so both ends
  // round to one point and it is left out. A segment from 0 to 1 also has equal ends but is the
  // whole disc.
  if (E == S && ring && !fullTurn) return;
  if (E == S) ring = false;
  picture.pixelPie(box, E, S, colour);
  if (hatched) picture.pixelPie(box, E, S, RGB(200, 200, 200), true);
  const long white = RGB(255, 255, 255);
  picture.pixelArc(box, E, S, white);
  // The lines run the full length between rim and centre; inner segments, painted later, cover the
  // part that falls inside them.
  if (ring) {
    const QPoint shift(-1, -1);
    const QPoint centre(static_cast<int>(cx), static_cast<int>(cy));
    picture.pixelLine(E + shift, centre + shift, white);
    picture.pixelLine(centre + shift, S + shift, white);
  }
}

void DrawStrengthPointer(PictureBox& picture, double position, bool pointsLeft) {
  picture.Cls();
  const double W = picture.pixelWidth(), H = picture.pixelHeight();
  const double y = H * position;
  const int base = pointsLeft ? static_cast<int>(ringRound(W)) : 0;
  const int tip = pointsLeft ? 0 : static_cast<int>(ringRound(W));
  picture.pixelFillPolygon({QPoint(base, static_cast<int>(ringRound(y - 5))), QPoint(base, static_cast<int>(ringRound(y + 5))),
                            QPoint(tip, static_cast<int>(ringRound(y)))},
                           RGB(0, 0, 0));
  picture.Refresh();
}

// ---- Click mapping -------------------------------------------------------------------

void Tree_getClickPoint(PictureBox& picture, double X, double Y, double& radius, double& angleFraction) {
  treeClickPoint(picture.ScaleWidth(), picture.ScaleHeight(), X, Y, radius, angleFraction);
}

// ---- The page ------------------------------------------------------------------------

TreeRingDisplay::TreeRingDisplay(const TreePageControls& page, QObject* parent) : QObject(parent), page_(page) {
  // treeRingDisplayOf finds the display by this name; with another name here it would build a new
  // one on each call.
  setObjectName(QStringLiteral("treeRingDisplay"));
  for (int i = 0; i < 2; ++i) {
    PictureBox* pic = page_.rings[i];
    if (!pic) continue;
    connect(pic, &PictureBox::MouseDown, this, [this, i](int, int, double x, double y) { ringsMouseDown(i + 1, x, y); });
    connect(pic, &PictureBox::MouseMove, this, [this, pic](int, int, double x, double y) { Tree_setMouse(*pic, x, y); });
  }
  for (int i = 0; i < 3; ++i)
    if (PictureBox* strip = page_.strength[i])
      connect(strip, &PictureBox::MouseDown, this,
              [this, i](int, int, double x, double y) { picTree_NodeStrength_MouseDown(i, x, y); });
  // Tree_setMouse borrows this cursor for the rings.
  if (page_.strength[1]) page_.strength[1]->setCursor(Qt::PointingHandCursor);
  if (page_.upDown) connect(page_.upDown, &QSpinBox::valueChanged, this, [this](int) { UpDown_Tree_Change(); });
  for (int i = 0; i < 2; ++i)
    if (QRadioButton* o = page_.optRules[i]) connect(o, &QRadioButton::clicked, this, [this, i] { optRules_Click(i); });
  if (page_.codeFormat)
    connect(page_.codeFormat, &QComboBox::currentIndexChanged, this, [this](int) { codeFormatChanged(); });
}

void TreeRingDisplay::codeFormatChanged() {
  if (!page_.rules || page_.rules->text() != shownText_) return;
  if (shown_ == Shown::Node) ShowTreeNodeRules(*page_.rules, shownPath_);
  else if (shown_ == Shown::Gauge) Tree_NodeStrength(shownStrength_);
}

// Until a tree has been drawn, the shared decisionTree() is used. The pointer is not owned, so a
// tree handed to drawRings or refresh must outlive its use here.
const DecisionTree& TreeRingDisplay::tree() const { return tree_ ? *tree_ : decisionTree(); }

void TreeRingDisplay::clearPictures() {
  for (PictureBox* p : page_.strength)
    if (p) p->Cls();
  for (PictureBox* p : page_.rings)
    if (p) p->Cls();
}

void TreeRingDisplay::drawRings(const DecisionTree& t, bool validation) {
  tree_ = &t;
  PictureBox* pic = page_.rings[validation ? 1 : 0];
  if (!pic) return;
  // A click radius and angle of -1 mean no selection, and threshold 0 means no greying.
  QString result;
  Tree_DoDrawCheese(result, validation ? kRingValidationTitle : kRingTrainTitle, *pic,
                    validation ? t.TreeClassCountsVal : t.TreeClassCounts, t.TreeShownStrings, -1, -1, 0);
}

void TreeRingDisplay::drawNodeStrengthBox(double position) {
  Tree_DrawNodeStrengthBox(static_cast<int16_t>(ringRound(position)));
}

void TreeRingDisplay::showTreePage(bool withValidation) {
  if (page_.frameVal) page_.frameVal->setVisible(withValidation);
  if (page_.rules) page_.rules->show();
  // With validation, the checked option decides whether the rules or the validation rings come to
  // the front; without it the rules do.
  if (withValidation) {
    const bool rulesInFront = page_.optRules[0] && page_.optRules[0]->isChecked();
    if (rulesInFront) {
      if (page_.rules) page_.rules->raise();
    } else if (page_.rings[1]) {
      page_.rings[1]->raise();
    }
  } else if (page_.rules) {
    page_.rules->raise();
  }
}

void TreeRingDisplay::refresh(const DecisionTree& t) {
  tree_ = &t;
  if (page_.strength[2]) page_.strength[2]->Cls();
  if (page_.strength[0]) page_.strength[0]->Cls();
  // The corner lies outside the rings, so this redraws without a selection: on a 200 by 200
  // picture its distance is 141.4 / 100 = 1.41, above 1. The empty path then clears the pointers
  // and brings up the usage hint.
  tree_c(1, 0, 0);
}

// Serves two uses through result: with a click it receives the path of the node hit, with a
// threshold the numbers of the nodes that pass. Text is appended, so callers pass an empty string.
void TreeRingDisplay::Tree_DoDrawCheese(QString& result, const QString& title, PictureBox& picture,
                                        const Array2<int32_t>& counts, const Array1<QString>& shown, double clickRadius,
                                        double clickAngle, int16_t threshold) {
  RingBusy busy(page_.window);
  try {
    double selectionRadius = -1, selectionAngle = -1;
    if (!(clickRadius > 1 || (clickRadius < 0 && clickAngle < 0))) {
      Tree_roundUpRad(result, shown, counts, clickRadius, clickAngle, selectionRadius);
      selectionAngle = clickAngle;
    }
    picture.Cls();
    const int n = ringLevels(shown);
    QStringList listed;
    // Each segment is a pie down to the centre, so the rings are painted from the outermost
    // inwards and the inner segments cover the middle of the outer ones. In the other order the
    // outer ring would hide the rest.
    for (int L = n - 1; L >= 0; --L) {
      double start = 0;
      int32_t previous = -1;
      for (int64_t i = shown.lbound(); i <= shown.ubound(); ++i) {
        const std::vector<int32_t> e = ringElements(shown(i));
        if (L >= static_cast<int>(e.size())) continue;
        const int32_t id = e[static_cast<size_t>(L)];
        // A node spans the neighbouring leaves below it but is drawn once: leaves 1,2,4 and 1,2,5
        // and 1,3,3 give nodes 2 and 3 on the middle ring.
        if (id < 1 || id == previous) continue;
        previous = id;
        const TreeNodeMix m = treeNodeMix(counts, id);
        // A number repeated on the next ring out was already painted there and its pie reaches
        // inwards, so only the angle moves on. Without this the node could be painted and listed
        // twice.
        if (L < n - 1 && L + 1 < static_cast<int>(e.size()) && e[static_cast<size_t>(L) + 1] == id) {
          start += m.share;
          continue;
        }
        // Hatches the segments that hold the selection angle, from the centre out to the chosen
        // ring, which marks the whole path. The comparisons are strict, so angle 0 hatches
        // nothing.
        const bool hatched = start < selectionAngle && selectionAngle < start + m.share &&
                             static_cast<double>(L + 1) / n <= selectionRadius;
        long colour = m.colour;
        if (threshold != 0) {
          // An empty node can read strength 255 and would pass without the test on total. With
          // threshold 100, a red node of strength 127 is listed, while a red one of 90 or a blue
          // one of 200 turns grey.
          const bool pass = m.total > 0 && m.strength > std::abs(threshold) && (threshold > 0 ? m.side == 1 : m.side == -1);
          if (pass) listed << QString::number(id);
          else colour = RGB(120, 120, 120);
        }
        DrawRingSegment(picture, static_cast<double>(L + 1) / n, start, start + m.share, colour, L != 0, hatched);
        start += m.share;
      }
    }
    if (!listed.isEmpty()) result += listed.join(QLatin1Char(','));
    const QString trimmed = title.trimmed();
    QString label;
    if (trimmed.startsWith(QLatin1Char('t'), Qt::CaseInsensitive)) {
      label = trimmed + QStringLiteral("   ");
      picture.setCurrentY(picture.ScaleTop());
      picture.setCurrentX(picture.ScaleLeft() + picture.ScaleWidth() - picture.TextWidth(label));
    } else {
      label = QStringLiteral("   ") + trimmed;
      picture.setCurrentY(picture.ScaleTop());
      picture.setCurrentX(picture.ScaleLeft());
    }
    picture.Print(label);
    picture.Refresh();
  } catch (const std::exception& e) {
    // The cursor goes back before the box opens, as the destructor runs only after it closes.
    busy.restore();
    MsgBox(QStringLiteral("Tree_DoDrawCheese ") + ringError(e), vbOKOnly | vbInformation);
  }
}

void TreeRingDisplay::tree_c(int16_t which, double X, double Y) {
  try {
    const DecisionTree& t = tree();
    const bool validation = which == 2;
    PictureBox* pic = page_.rings[validation ? 1 : 0];
    if (!pic) return;
    double radius = 0, angle = 0;
    Tree_getClickPoint(*pic, X, Y, radius, angle);
    const Array2<int32_t>& mine = validation ? t.TreeClassCountsVal : t.TreeClassCounts;
    const Array2<int32_t>& other = validation ? t.TreeClassCounts : t.TreeClassCountsVal;
    QString path;
    Tree_DoDrawCheese(path, validation ? kRingValidationTitle : kRingTrainTitle, *pic, mine, t.TreeShownStrings, radius, angle, 0);
    if (t.TreeHasValidation && page_.rings[validation ? 0 : 1]) {
      double otherRadius = radius, otherAngle = angle;
      if (radius <= 1) {
        // The node keeps its number in the other set but not its angle, as its share can differ
        // there, so the angle is looked up from the path.
        Tree_getPerc(t.TreeShownStrings, other, path, otherAngle);
        // The node has no cases in the other set; radius and angle 0 draw that picture without
        // hatching, and the path it finds goes unused into scratch.
        if (otherAngle < 0) otherRadius = otherAngle = 0;
      }
      QString scratch;
      Tree_DoDrawCheese(scratch, validation ? kRingTrainTitle : kRingValidationTitle, *page_.rings[validation ? 0 : 1], other,
                        t.TreeShownStrings, otherRadius, otherAngle, 0);
    }
    if (page_.strength[0]) Tree_MarkNodeStrength(path, t.TreeClassCounts, *page_.strength[0], false);
    if (t.TreeHasValidation && page_.strength[2])
      Tree_MarkNodeStrength(path, t.TreeClassCountsVal, *page_.strength[2], true);
    if (page_.rules) {
      ShowTreeNodeRules(*page_.rules, path);
      shown_ = Shown::Node;
      shownPath_ = path;
      shownText_ = page_.rules->text();
    }
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("tree_c ") + ringError(e), vbOKOnly | vbInformation);
  }
}

void TreeRingDisplay::ringsMouseDown(int which, double X, double Y) {
  if (workbench().AlgorithmCode != kDecisionTree) return;
  if (which == 2 && !tree().TreeHasValidation) return;
  if (page_.strength[0]) page_.strength[0]->Cls();
  if (page_.strength[2]) page_.strength[2]->Cls();
  tree_c(static_cast<int16_t>(which), X, Y);
  Tree_DrawNodeStrengthBox(0);
}

void TreeRingDisplay::Tree_setMouse(PictureBox& picture, double X, double Y) {
  try {
    const long under = picture.Point(X, Y);
    // The corner pixel stands for the background: another colour under the mouse counts as part of
    // the rings, so the corner must stay unpainted.
    const long corner = picture.pixel(0, 0);
    if (under != corner && page_.strength[1]) picture.setCursor(page_.strength[1]->cursor());
    else picture.unsetCursor();
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_setMouse ") + ringError(e), vbOKOnly | vbInformation);
  }
}

void TreeRingDisplay::Tree_MarkNodeStrength(const QString& path, const Array2<int32_t>& counts, PictureBox& strip,
                                            bool pointsLeft) {
  try {
    if (path.trimmed().isEmpty()) {
      strip.Cls();
      return;
    }
    const TreeNodeMix m = treeNodeMix(counts, ringLastNode(path));
    // Maps -255..255 to 0..1 from top to bottom, in step with the gauge: a signed strength of 127
    // gives 382 / 510, about 0.75.
    DrawStrengthPointer(strip, (m.signedStrength() + 255) / 510.0, pointsLeft);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_MarkNodeStrength ") + ringError(e), vbOKOnly | vbInformation);
  }
}

void TreeRingDisplay::ShowTreeNodeRules(RichText& box, const QString& path) {
  const int format = page_.codeFormat ? page_.codeFormat->currentIndex() : 0;
  const DecisionTree& t = tree();
  // Without a format list the plain rules are written; an index other than 0 or 1 leaves the box
  // unchanged.
  if (format == 0) WriteTreeNodeRules(box, path, t.TreeNodeRules, QString(), QString());
  else if (format == 1) WriteTreeNodeRules(box, path, t.TreeNodeSQL, kRingCrLf, QStringLiteral("AND"));
}

void TreeRingDisplay::WriteTreeNodeRules(RichText& box, const QString& path, const Array1<QString>& conditions,
                                         const QString& separator, const QString& joiner) {
  box.setText(QString());
  if (path.trimmed().isEmpty()) {
    if (page_.liftDisplay) page_.liftDisplay->clear();
    QString hint;
    GetTreeUsageHint(hint);
    box.insertColoured(hint, kRingBlue);
    box.setSelStart(1);
    return;
  }
  box.moveToEnd();
  box.insertColoured(QStringLiteral("Node Path = ") + path + kRingCrLf, kRingPathGreen);
  if (page_.liftDisplay) page_.liftDisplay->setText(path);
  const QStringList nodes = path.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts);
  // For path 1,3,7 with conditions on 3 and 7 and the joiner AND, this gives the condition of 3,
  // AND on a line of its own, then the condition of 7. A node number outside the table counts as
  // having no condition.
  QString text;
  for (qsizetype i = 0; i < nodes.size(); ++i) {
    const int32_t k = nodes[i].trimmed().toInt();
    const QString c = (conditions.empty() || k < conditions.lbound() || k > conditions.ubound()) ? QString() : conditions(k);
    // The joiner follows a condition only, so a root without one does not begin the text with it.
    if (c.isEmpty()) continue;
    text += kRingCrLf + c;
    if (i + 1 < nodes.size()) text += separator + QLatin1Char(' ') + joiner;
  }
  box.moveToEnd();
  box.insertColoured(text, kRingBlack);
  box.moveToEnd();
  box.insertColoured(kRingCrLf + kRingCrLf + GetTreeNodeLiftReport(tree(), static_cast<int16_t>(ringLastNode(path))),
                     kRingBlue);
  box.setSelStart(1);
}

void TreeRingDisplay::Tree_DrawNodeStrengthBox(int16_t position) {
  try {
    // Mouse positions on the strips arrive in this scale, and picTree_NodeStrength_MouseDown
    // relies on Y running from -255 at the top to 255 at the bottom.
    for (PictureBox* p : page_.strength)
      if (p) p->Scale(0, -255, 1, 255);
    PictureBox* gauge = page_.strength[1];
    if (!gauge) return;
    gauge->Cls();
    // The colours follow treeNodeMix, so a node can be matched against the gauge by eye: at -100,
    // c is -100 and the line is RGB(0, 155, 100), the colour of a blue node of strength 100. Steps
    // of a tenth keep a tall strip filled.
    for (int i = -2550; i <= 0; ++i) {
      const int c = static_cast<int>(ringRound(i / 10.0));
      gauge->Line(0, i / 10.0, 1, i / 10.0, RGB(0, 255 + c, -c));
    }
    for (int i = 0; i <= 2550; ++i) {
      const int c = static_cast<int>(ringRound(i / 10.0));
      gauge->Line(0, i / 10.0, 1, i / 10.0, RGB(c, 255 - c, 0));
    }
    gauge->Line(0, position, 1, position, RGB(255, 255, 255));
    gauge->Line(0, 0, 1, 0, RGB(0, 0, 0));
    gauge->Refresh();
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_DrawNodeStrengthBox") + ringError(e), vbOKOnly | vbInformation);
  }
}

void TreeRingDisplay::picTree_NodeStrength_MouseDown(int, double, double Y) {
  try {
    if (!page_.upDown) return;
    // The spin box grows upwards while Y grows downwards, hence the sign. UpDown_Tree_Change turns
    // it back: a click at Y = -100 sets 100 and gives position -100. Setting the value already
    // there raises no signal, so nothing is redrawn.
    const double v = -Y;
    if (v >= page_.upDown->minimum() && v <= page_.upDown->maximum()) page_.upDown->setValue(static_cast<int>(ringRound(v)));
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("picTree_NodeStrength_MouseDown ") + ringError(e), vbOKOnly | vbInformation);
  }
}

void TreeRingDisplay::UpDown_Tree_Change() {
  try {
    if (page_.upDown) Tree_NodeStrength(static_cast<int16_t>(-page_.upDown->value()));
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("UpDown_Tree_Change ") + ringError(e), vbOKOnly | vbInformation);
  }
}

void TreeRingDisplay::Tree_NodeStrength(int16_t s) {
  try {
    const DecisionTree& t = tree();
    if (t.nodeCount() == 0 || !page_.rules || !page_.temp[0] || !page_.temp[1]) return;
    page_.temp[0]->setText(QString());
    QString found, trainList, valList, common;
    if (page_.rings[0]) Tree_DoDrawCheese(found, kRingTrainTitle, *page_.rings[0], t.TreeClassCounts, t.TreeShownStrings, -1, -1, s);
    Tree_SortString(found, trainList);
    if (t.TreeHasValidation && page_.rings[1]) {
      // Tree_DoDrawCheese appends, so training numbers left here would mix with the validation
      // ones.
      found.clear();
      Tree_DoDrawCheese(found, kRingValidationTitle, *page_.rings[1], t.TreeClassCountsVal, t.TreeShownStrings, -1, -1, s);
      Tree_SortString(found, valList);
      Tree_getCommonNodes(trainList, valList, common);
    }
    Tree_DrawNodeStrengthBox(s);
    const double at = (s + 255) / 510.0;
    if (page_.strength[0]) DrawStrengthPointer(*page_.strength[0], at, false);
    if (page_.strength[2]) DrawStrengthPointer(*page_.strength[2], at, true);
    double L = 1;
    Tree_GetLiftFromTemperature(s, L, t.TreeClassCounts);
    const QString liftText = treeGaugeLiftText(s, L);
    // ringShortest is given no number of decimals, so a lift of 1.3921 is rounded to 1.39 first.
    const double Lr = std::round(L * 100.0) / 100.0;
    QString summary = liftText + kRingCrLf + kRingCrLf +
                      (trainList.isEmpty() ? QStringLiteral("No Train Nodes")
                                           : QStringLiteral("Train Nodes ") + kRingTab + QStringLiteral(" = ") + trainList);
    if (t.TreeHasValidation) {
      summary += kRingCrLf + (valList.isEmpty() ? QStringLiteral("No Validation Nodes")
                                                : QStringLiteral("Validation Nodes ") + kRingTab + QStringLiteral(" = ") + valList);
      summary += kRingCrLf + (common.isEmpty() ? QStringLiteral("No Common Nodes")
                                               : QStringLiteral("Common Nodes ") + kRingTab + QStringLiteral(" = ") + common);
      // With validation, only nodes that pass in both sets get their rules; with none in common,
      // temp[0] stays empty from above.
      if (!common.isEmpty()) getRulesForTheseNodes(common, Lr, *page_.temp[0], *page_.temp[1], true);
    } else {
      getRulesForTheseNodes(trainList, Lr, *page_.temp[0], *page_.temp[1], false);
    }
    RichText& rules = *page_.rules;
    rules.setText(QString());
    const QRgb colour = L == 1 ? kRingBlack : (s > 0 ? kRingRed : kRingBlue);
    rules.insertColoured(summary, colour);
    rules.moveToEnd();
    rules.insertFormatted(*page_.temp[0]);
    rules.setSelStart(1);
    shown_ = Shown::Gauge;
    shownStrength_ = s;
    shownText_ = rules.text();
    // Set last, because ShowTreeNodeRules writes node paths into this field while the rules are
    // collected.
    if (page_.liftDisplay) page_.liftDisplay->setText(liftText);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_NodeStrength ") + ringError(e), vbOKOnly | vbInformation);
  }
}

void TreeRingDisplay::getRulesForTheseNodes(const QString& list, double lift, RichText& output, RichText& scratch,
                                            bool bothSets) {
  try {
    if (list.trimmed().isEmpty()) return;
    output.setText(kRingCrLf + kRingCrLf + QStringLiteral("Rules that give lift above ") + ringShortest(lift) +
                   (bothSets ? QStringLiteral(" on both training and validation set:")
                             : QStringLiteral(" on training set (no validation set used):")) +
                   kRingCrLf + kRingCrLf + kRingCrLf + kRingCrLf);
    // Nodes below another listed node are left out, since their conditions only narrow the rules
    // of the one above.
    const QStringList nodes = treeOutermostNodes(list, tree().TreeNodePaths);
    for (const QString& node : nodes) {
      const int32_t k = node.toInt();
      ShowTreeNodeRules(scratch, tree().TreeNodePaths(k).trimmed());
      output.moveToEnd();
      output.insertFormatted(scratch);
      scratch.setText(kRingCrLf + kRingCrLf);
      output.moveToEnd();
      output.insertFormatted(scratch);
    }
  } catch (const std::exception& e) {
    MsgBox(ringError(e) + kRingCrLf + QStringLiteral("In sub getRulesForTheseNodes"), vbOKOnly);
  }
}

void TreeRingDisplay::optRules_Click(int index) {
  try {
    if (page_.rules) {
      // With Hint recorded, a later change of format does not bring back the old report.
      shown_ = Shown::Hint;
      page_.rules->setText(QString());
      QString hint;
      GetTreeUsageHint(hint);
      page_.rules->insertColoured(hint, kRingBlue);
      page_.rules->setSelStart(1);
    }
    const bool validation = index == 1;
    if (validation) {
      if (page_.rings[1]) {
        page_.rings[1]->show();
        page_.rings[1]->raise();
      }
    } else if (page_.rules) {
      page_.rules->show();
      page_.rules->raise();
    }
    if (page_.codeFormat) page_.codeFormat->setVisible(!validation);
    if (page_.treeVars) page_.treeVars->setVisible(!validation);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("optRules_Click") + ringError(e), vbOKOnly | vbInformation);
  }
}

TreeRingDisplay& treeRingDisplayOf(formRarorOze& w) {
  // Searches by name among the window's direct children; the cast refuses an object of another
  // type that bears the name.
  if (auto* found = dynamic_cast<TreeRingDisplay*>(w.findChild<QObject*>(QStringLiteral("treeRingDisplay"),
                                                                          Qt::FindDirectChildrenOnly)))
    return *found;
  TreePageControls page;
  page.window = &w;
  page.rings[0] = controls(w).PicTreeRings;
  page.rings[1] = controls(w).PicTreeRingsVal;
  for (int i = 0; i < 3; ++i) page.strength[i] = controls(w).picTree_NodeStrength[i];
  page.rules = controls(w).rtfBoxTreeRules;
  page.temp[0] = controls(w).rtbTemp[0];
  page.temp[1] = controls(w).rtbTemp[1];
  page.liftDisplay = controls(w).txtLiftDisplay;
  page.codeFormat = controls(w).cmbTreeCodeFormat;
  page.treeVars = controls(w).cmdTreeVars;
  page.optRules[0] = controls(w).optRules[0];
  page.optRules[1] = controls(w).optRules[1];
  page.frameVal = controls(w).frameTreeVal;
  page.upDown = controls(w).UpDown_Tree;
  page.pruning = controls(w).UpDown_TreePruning;
  // The window owns the display as its Qt parent and deletes it. The control pointers are taken
  // once, here, and must stay valid as long as the display uses them.
  return *new TreeRingDisplay(page, &w);
}
