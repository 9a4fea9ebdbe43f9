/*
 * Works out the ring display's figures and texts without touching a widget. A leaf string lists
 * node numbers from the root outwards, and a number's position in it is its ring; the counts hold
 * the true class in row 1, the other class in row 2 and the root as node 1. A click becomes a
 * radius and an angle, these pick a leaf string and cut it to a path, and the path's last node
 * leads to the counts, the colour and the lift texts.
 */
#include "workbench/svmtree/TreeRings.h"

#include "data/PatternSet.h"
#include "platform/NumberFormat.h"
#include "platform/PackedColour.h"
#include "platform/modLocale.h"
#include "workbench/setup/SubPopFilter.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
int32_t ringCount(const Array2<int32_t>& counts, int row, int32_t node) {
  if (counts.empty() || node < counts.lbound(2) || node > counts.ubound(2)) return 0;
  return counts(row, node);
}

QString ringPercent(double ratio) { return formatUserFixed(100.0 * ratio, 2) + QLatin1Char('%'); }
}  // namespace

// ---- Ring helpers --------------------------------------------------------------------

long ringRound(double v) { return std::lrint(v); }
long ringHalf(double v) { return ringRound(v) / 2; }

// Empty parts are kept, so an element's index stays its ring level, and even an empty string gives
// one element, 0.
std::vector<int32_t> ringElements(const QString& s) {
  std::vector<int32_t> out;
  for (const QString& part : s.split(QLatin1Char(','))) {
    bool ok = false;
    const int32_t v = part.trimmed().toInt(&ok);
    out.push_back(ok ? v : 0);
  }
  return out;
}

int ringLevels(const Array1<QString>& shown) {
  if (shown.empty()) return 0;
  return static_cast<int>(shown(shown.lbound()).split(QLatin1Char(',')).size());
}

QString ringShortest(double v) {
  QString text = formatNumber(v);
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}

int32_t ringLastNode(const QString& path) {
  const QStringList parts = path.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts);
  return parts.isEmpty() ? 0 : parts.last().trimmed().toInt();
}

double ArcSin(double x) {
  if (!(x >= -1.0 && x <= 1.0)) throw std::overflow_error("Overflow");
  const double s = std::sqrt(1.0 - x * x);
  if (s == 0) return (x > 0 ? 1.0 : -1.0) * kRingPi / 2;
  return std::atan(x / s);
}

double RadiansToDegrees(double x) { return x * 180.0 / kRingPi; }
double ArcSinDegrees(double x) { return RadiansToDegrees(ArcSin(x)); }

// ---- Node arithmetic -----------------------------------------------------------------

TreeNodeMix treeNodeMix(const Array2<int32_t>& counts, int32_t node) {
  // Everything is measured against the root. With a root of 50 and 50 and a node of 10 and 30, p1
  // is 0.25 against p1r 0.5, g is 127.5 rounded to 128, strength is 127 and the colour RGB(127,
  // 128, 0).
  TreeNodeMix m;
  const double rootTrue = ringCount(counts, 1, 1), rootOther = ringCount(counts, 2, 1);
  const double T = rootTrue + rootOther;
  m.p1r = T > 0 ? rootTrue / T : 0;
  m.p2r = T > 0 ? rootOther / T : 0;
  const int32_t yes = ringCount(counts, 1, node), no = ringCount(counts, 2, node);
  m.total = yes + no;
  m.share = T > 0 ? m.total / T : 0;
  m.p1 = m.total > 0 ? static_cast<double>(yes) / m.total : 0;
  m.p2 = m.total > 0 ? static_cast<double>(no) / m.total : 0;
  long g = 0;
  // An empty node has p1 = 0 and lands on this side, with full strength 255 when p1r is above 0,
  // so callers must test total.
  if (m.p1 <= m.p1r) {
    m.side = 1;
    // A root without true-class records: every node has the population's mix.
    g = m.p1r > 0 ? ringRound(255.0 * m.p1 / m.p1r) : 255;
    m.colour = RGB(static_cast<int>(255 - g), static_cast<int>(g), 0);
  } else {
    m.side = -1;
    g = ringRound(255.0 * m.p2 / m.p2r);
    m.colour = RGB(0, static_cast<int>(g), static_cast<int>(255 - g));
  }
  m.strength = static_cast<int32_t>(255 - g);
  return m;
}

void Tree_GetLiftFromTemperature(int16_t position, double& lift, const Array2<int32_t>& counts) {
  const TreeNodeMix root = treeNodeMix(counts, 1);
  const double s = position;
  // The lift grows in a straight line from 1 at position 0 to 1 divided by the root share at the
  // end, the lift of a pure node. Positive positions use the other class, negative ones the true
  // class: with p1r = 0.2, position -51 gives 1.8 and -255 gives 5.
  if (s >= 0) lift = root.p2r > 0 ? (1.0 / root.p2r - 1.0) * s / 255.0 + 1.0 : 1.0;
  else lift = root.p1r > 0 ? (1.0 / root.p1r - 1.0) * std::abs(s) / 255.0 + 1.0 : 1.0;
}

// ---- Click mapping -------------------------------------------------------------------

void treeClickPoint(double scaleWidth, double scaleHeight, double X, double Y, double& radius, double& angleFraction) {
  const long cx = ringHalf(std::abs(scaleWidth)), cy = ringHalf(std::abs(scaleHeight));
  const long unit = std::min(cx, cy);
  const double dx = ringRound(X - cx), dy = ringRound(Y - cy);
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d == 0 || unit == 0) {
    radius = 0;
    angleFraction = 0;
    return;
  }
  radius = d / unit;
  double a = ArcSinDegrees(dy / d);
  // ArcSin covers only -90 to 90 degrees, so the left half is mirrored and the upper right quarter
  // moved on by a turn. Straight up starts as -90 and becomes 270, a fraction of 0.75; three
  // o'clock starts as 0 and becomes 360, so 1.
  if (dx <= 0) a = 180 - a;
  else if (dy <= 0) a = a + 360;
  angleFraction = a / 360;
}

void Tree_roundUpRad(QString& path, const Array1<QString>& shown, const Array2<int32_t>& counts, double radius,
                     double angleFraction, double& ringRadius) {
  if (shown.empty()) return;
  const int n = ringLevels(shown);
  const double T = ringCount(counts, 1, 1) + ringCount(counts, 2, 1);
  int64_t chosen = shown.ubound();
  double sum = 0;
  for (int64_t i = shown.lbound(); i <= shown.ubound(); ++i) {
    const std::vector<int32_t> e = ringElements(shown(i));
    const int32_t last = e.empty() ? 0 : e.back();
    // Leaves lie round the circle in list order, each as wide as its case count, so the first
    // running share that reaches the angle is the leaf hit.
    sum += ringCount(counts, 1, last) + ringCount(counts, 2, last);
    if (T > 0 && sum / T >= angleFraction) {
      chosen = i;
      break;
    }
  }
  const std::vector<int32_t> e = ringElements(shown(chosen));
  // Walks outwards to the ring that holds the radius and writes a repeated number once. For 1,3,3
  // with n = 3 and radius 0.5 the loop stops at k = 1 with path 1,3.
  size_t k = 0;
  for (; k < e.size(); ++k) {
    if (k == 0) path += QString::number(e[k]);
    else if (e[k] != e[k - 1]) path += QLatin1Char(',') + QString::number(e[k]);
    if (radius < static_cast<double>(k + 1) / n) break;
  }
  // A radius of exactly 1 ends the loop without a break, so k is brought back to the last ring. A
  // node repeated further out is drawn at its outermost ring, so k then moves there: in the
  // example to 2, giving ringRadius 1.
  if (k >= e.size()) k = e.size() - 1;
  while (k + 1 < e.size() && e[k + 1] == e[k]) ++k;
  ringRadius = static_cast<double>(k + 1) / n;
}

void Tree_getPerc(const Array1<QString>& shown, const Array2<int32_t>& counts, const QString& path,
                  double& angleFraction) {
  if (path.trimmed().isEmpty() || shown.empty()) return;
  const int32_t target = ringLastNode(path);
  const int n = ringLevels(shown);
  // Rings and leaves are taken in the order the drawing uses, so sum is where a node's segment
  // starts. With a first node of share 0.3 and the target next with 0.2, the result is 0.4, the
  // segment's middle.
  for (int L = n - 1; L >= 0; --L) {
    double sum = 0;
    int32_t previous = -1;
    for (int64_t i = shown.lbound(); i <= shown.ubound(); ++i) {
      const std::vector<int32_t> e = ringElements(shown(i));
      if (L >= static_cast<int>(e.size())) continue;
      const int32_t id = e[static_cast<size_t>(L)];
      if (id < 1 || id == previous) continue;
      previous = id;
      const double share = treeNodeMix(counts, id).share;
      if (id == target) {
        // -1 tells the caller that the node has no cases in this set; a node that is not found
        // leaves angleFraction unchanged.
        angleFraction = share == 0 ? -1 : sum + share / 2;
        return;
      }
      sum += share;
    }
  }
}

// ---- Node lists ----------------------------------------------------------------------

void Tree_getCommonNodes(const QString& a, const QString& b, QString& result) {
  result.clear();
  if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return;
  const QStringList listB = b.split(QLatin1Char(','));
  QStringList common;
  for (const QString& x : a.split(QLatin1Char(',')))
    if (listB.contains(x)) common << x;
  result = common.join(QLatin1Char(','));
}

void Tree_SortString(const QString& list, QString& result) {
  QStringList parts = list.split(QLatin1Char(','));
  if (list.isEmpty() || parts.size() < 2) {
    result = list;
    return;
  }
  // Sorts by value, so 9 comes before 10. The strict comparison leaves equal values alone;
  // otherwise the loop would not end.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      if (parts[i].toDouble() > parts[i + 1].toDouble()) {
        parts.swapItemsAt(i, i + 1);
        swapped = true;
      }
    }
  }
  result = parts.join(QLatin1Char(','));
}

QStringList treeOutermostNodes(const QString& list, const Array1<QString>& paths) {
  const QStringList nodes = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
  auto pathOf = [&](const QString& node) {
    const int32_t k = node.trimmed().toInt();
    return (paths.empty() || k < paths.lbound() || k > paths.ubound()) ? QString() : paths(k).trimmed();
  };
  QStringList kept;
  for (const QString& node : nodes) {
    const QString mine = pathOf(node);
    bool below = false;
    // The added comma keeps path 1,2 from matching 1,20. With paths 1,2 and 1,2,4 and 1,3,5 for
    // nodes 2, 4 and 5, node 4 is dropped. A node without a path is kept.
    for (const QString& other : nodes)
      if (other != node && !pathOf(other).isEmpty() && mine.startsWith(pathOf(other) + QLatin1Char(','))) below = true;
    if (!below) kept << node.trimmed();
  }
  return kept;
}

// ---- Texts ---------------------------------------------------------------------------

QString treeTrueClassText() {
  const PatternSet& p = patternSet();
  const int16_t b = p.BiasIndex;
  return (p.FieldMax.empty() || b < p.FieldMax.lbound() || b > p.FieldMax.ubound()) ? QStringLiteral("1")
                                                                                      : ringShortest(p.FieldMax(b));
}

QString treeOtherClassText() {
  const PatternSet& p = patternSet();
  const int16_t b = p.BiasIndex;
  return (p.FieldMin.empty() || b < p.FieldMin.lbound() || b > p.FieldMin.ubound()) ? QStringLiteral("0")
                                                                                      : ringShortest(p.FieldMin(b));
}

QString GetTreeNodeLiftText(int16_t node, const Array2<int32_t>& counts, int16_t& side) {
  const TreeNodeMix m = treeNodeMix(counts, node);
  // Signed the other way round from TreeNodeMix::side: 1 means more true class than the root. A
  // node without cases leaves side as the caller set it.
  if (m.total > 0) side = m.p1 > m.p1r ? 1 : -1;
  const int32_t yes = ringCount(counts, 1, node), no = ringCount(counts, 2, node);
  if (yes == 0 && no == 0) return QStringLiteral("no cases!");
  auto liftOf = [](double p, double pr) {
    return (p == 0 || p == 1 || pr == 0) ? QStringLiteral("pure node") : formatUserFixed(p / pr, 2);
  };
  const QString lift = QStringLiteral(" lift ") + QStringLiteral(" = ");
  return QStringLiteral("% of set") + kRingTab + QStringLiteral(" = ") + ringPercent(m.share) + kRingCrLf +
         QStringLiteral("class ") + treeTrueClassText() + kRingTab + QStringLiteral(" = ") + formatWholeGrouped(yes) +
         kRingTab + ringPercent(m.p1) + kRingTab + lift + liftOf(m.p1, m.p1r) + kRingCrLf + QStringLiteral("class ") +
         treeOtherClassText() + kRingTab + QStringLiteral(" = ") + formatWholeGrouped(no) + kRingTab + ringPercent(m.p2) +
         kRingTab + lift + liftOf(m.p2, m.p2r) + kRingCrLf + QStringLiteral("total") + kRingTab + QStringLiteral(" = ") +
         formatWholeGrouped(m.total) + kRingTab + QStringLiteral("100%");
}

QString GetTreeNodeLiftReport(const DecisionTree& t, int16_t node) {
  // Both start at 0 and stay there for a node without cases, so the warning needs cases in both
  // sets and opposite sides.
  int16_t trainSide = 0, valSide = 0;
  const QString train = GetTreeNodeLiftText(node, t.TreeClassCounts, trainSide);
  if (!t.TreeHasValidation) return train;
  const QString val = GetTreeNodeLiftText(node, t.TreeClassCountsVal, valSide);
  QString text = QStringLiteral("Train:") + kRingCrLf + train + kRingCrLf + kRingCrLf + QStringLiteral("Validation:") +
                 kRingCrLf + val;
  if ((trainSide == 1 && valSide == -1) || (trainSide == -1 && valSide == 1))
    text += kRingCrLf + kRingCrLf + QStringLiteral("WARNING - inconsistent lift between train and validation sets");
  return text;
}

QString treeGaugeLiftText(int16_t s, double L) {
  QString text;
  const bool end = std::abs(s) == 255;
  if (!end) text = L <= 1 ? QStringLiteral("Same as population") : QStringLiteral("Lift > ") + formatUserFixed(L, 2);
  else text = QStringLiteral("Lift = ") + formatUserFixed(L, 2);
  if (L > 1) {
    if (s == 255) text += QStringLiteral(" - class ") + treeOtherClassText();
    else if (s > 0) text += QStringLiteral(" on class ") + treeOtherClassText();
    else if (s == -255) text += QStringLiteral(" - class ") + treeTrueClassText();
    else if (s < 0) text += QStringLiteral(" on class ") + treeTrueClassText();
  }
  if (end) text += QStringLiteral(" (Max Possible - all same class) ");
  return text;
}
