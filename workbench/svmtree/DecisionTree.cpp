#include "workbench/svmtree/DecisionTree.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/RankingFacade.h"
#include "platform/MsgBox.h"
#include "platform/modLocale.h"
#include "platform/LineBreak.h"
#include "training/PublicFunctions.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/BinnedVariable.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/SubPopFilter.h"
#include "workbench/setup/Workbench.h"
#include "workbench/svmtree/NodeMemberOrder.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32_t kMaxNodes = 32767;

// A split value just below 0, for a pattern whose interpolated weight of evidence is not
// negative but whose written condition puts it with the negative child.
const double kJustNegative = -std::numeric_limits<double>::denorm_min();

QString utf8ErrorText(const std::exception& e) { return QString::fromStdString(e.what()); }

// A membership matrix (records 1..n, nodes 1..k) with `width` node columns, the first ones
// kept and new ones 0: the kept columns lie at the front of the storage, so they are copied
// in one run instead of element by element.
void setMembershipColumns(Array2<int32_t>& m, int64_t width) {
  if (m.empty() || m.lbound(1) != 1 || m.lbound(2) != 1) {
    m.redimPreserve(1, m.ubound(1), 1, width);
    return;
  }
  const size_t kept = static_cast<size_t>(m.rows() * std::min(m.cols(), width));
  if (width <= m.cols()) {
    // Fewer columns: the storage itself is cut short. A copy of a deep tree's matrix would
    // cost a page fault for every page of the new storage.
    ArrayStorage<int32_t> storage = std::move(m.values());
    storage.resize(kept);
    m.redim(1, m.ubound(1), 1, width);  // fresh storage, never touched, given back below
    m.values().swap(storage);
    return;
  }
  Array2<int32_t> next(1, m.ubound(1), 1, width);
  std::copy(m.first(), m.first() + kept, next.first());
  m = std::move(next);
}

// The members of every node of a growing tree in one list of records: a node's members lie
// in one stretch of it, in record order while the node is unsplit, and a split partitions
// the stretch stably into its children's, so a split node's stretch still holds its
// members. Each record also keeps the deepest node it has reached. That is records plus
// nodes, where a flag column per node costs records times nodes.
class NodeRecords {
 public:
  // The root: records 1..records flagged 1 in column 1 of flags (none without that column).
  void start(const Array2<int32_t>& flags, int32_t records) {
    list_.clear();
    deepest_.assign(static_cast<size_t>(std::max(records, 0)) + 1, 0);
    if (!flags.empty() && flags.lbound(1) == 1 && flags.lbound(2) == 1) {
      const auto last = static_cast<int32_t>(std::min<int64_t>(records, flags.rows()));
      const int32_t* root = flags.first();
      for (int32_t r = 1; r <= last; ++r)
        if (root[r - 1] == 1) {
          list_.push_back(r);
          deepest_[static_cast<size_t>(r)] = 1;
        }
    }
    stretches_.assign(2, Stretch{});
    stretches_[1] = {0, static_cast<int32_t>(list_.size())};
  }
  std::span<const int32_t> members(int32_t node) const {
    if (node < 1 || static_cast<size_t>(node) >= stretches_.size()) return {};
    const Stretch s = stretches_[static_cast<size_t>(node)];
    return {list_.data() + s.begin, static_cast<size_t>(s.end - s.begin)};
  }
  // By record (from 1; 0 outside the root).
  std::span<const int32_t> deepest() const { return deepest_; }
  // The node's members r with toFirst(r) go to `first`, the others to `second`.
  template <typename ToFirst>
  void split(int32_t node, int32_t first, int32_t second, ToFirst toFirst) {
    const size_t most = static_cast<size_t>(std::max({node, first, second})) + 1;
    if (stretches_.size() < most) stretches_.resize(most);
    const Stretch s = stretches_[static_cast<size_t>(node)];
    int32_t* at = list_.data() + s.begin;
    const int32_t n = s.end - s.begin;
    moved_.resize(static_cast<size_t>(n));
    int32_t front = 0, back = 0;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t r = at[k];
      if (toFirst(r)) {
        at[front++] = r;
        deepest_[static_cast<size_t>(r)] = first;
      } else {
        moved_[static_cast<size_t>(back++)] = r;
        deepest_[static_cast<size_t>(r)] = second;
      }
    }
    std::copy(moved_.begin(), moved_.begin() + back, at + front);
    stretches_[static_cast<size_t>(first)] = {s.begin, s.begin + front};
    stretches_[static_cast<size_t>(second)] = {s.begin + front, s.end};
  }
  // Columns 2..nodes of m (zero, as wide as that) flagged with their nodes' members.
  void fillColumns(Array2<int32_t>& m, int32_t nodes) const {
    for (int32_t k = 2; k <= nodes && k <= m.ubound(2); ++k) {
      int32_t* column = m.column(k);
      for (const int32_t r : members(k))
        if (r <= m.rows()) column[r - 1] = 1;
    }
  }

 private:
  struct Stretch {
    int32_t begin = 0, end = 0;
  };
  std::vector<int32_t> list_, deepest_, moved_;
  std::vector<Stretch> stretches_;
};

// The lists a split reads in place of the flag matrices: the node's training members and,
// with a validation part, its validation members, both in record order.
struct NodeLists {
  std::span<const int32_t> train, test;
  bool withTest = false;
};

// The node's members of both parts in record order, each record once.
std::vector<int32_t> mergedMembers(const NodeLists& lists) {
  std::vector<int32_t> out;
  out.reserve(lists.train.size() + lists.test.size());
  std::set_union(lists.train.begin(), lists.train.end(), lists.test.begin(), lists.test.end(), std::back_inserter(out));
  return out;
}

// "##,##": no digit for zero.
QString countText(int32_t n) { return n == 0 ? QString() : formatWholeGrouped(n); }
QString shareText(int32_t part, int32_t total) {
  return formatUserFixed(total > 0 ? 100.0 * part / total : 0.0, 2) + QStringLiteral("%");
}

// The number a written SQL number stands for.
double writtenValue(const QString& sqlNumber) { return sqlNumber.toDouble(); }

// The bins of one split as the split and the texts read them. Zero weight of evidence goes
// with the non-negative child everywhere, as its patterns do.
struct NumericPlan {
  std::optional<double> missingWoe;  // the first missing bin's
  std::vector<double> cuts;          // inner cut points, -1..1 scale, ascending
  std::vector<double> writtenCuts;   // the same as the SQL writes them, field units
  bool sideAPositive = false;        // side A (odd intervals) goes to child c
  bool missingPositive = false;      // missing values go to child c
  bool missingOnA = false;           // no missing bin: missing values go with interval 1
};

bool negative(double w) { return w < 0; }

NumericPlan planNumeric(const Array1<double>& x, const Array1<double>& woe, int32_t field) {
  NumericPlan p;
  std::vector<int64_t> bins;
  for (int64_t k = x.lbound(); k <= x.ubound(); ++k) {
    if (x(k) == kMissingProfileX) {
      if (!p.missingWoe) p.missingWoe = woe(k);
    } else {
      bins.push_back(k);
    }
  }
  for (size_t i = 0; i + 1 < bins.size(); ++i) {
    const double w0 = woe(bins[i]), w1 = woe(bins[i + 1]);
    if (negative(w0) == negative(w1)) continue;
    const double x0 = x(bins[i]), x1 = x(bins[i + 1]);
    const double denominator = std::fabs(w0) + std::fabs(w1);
    const double cut = denominator > 0 ? x0 + (x1 - x0) * std::fabs(w0) / denominator : x0;
    p.cuts.push_back(cut);
  }
  std::sort(p.cuts.begin(), p.cuts.end());
  for (double c : p.cuts) p.writtenCuts.push_back(writtenValue(sqlFieldNumber(c, field)));
  p.sideAPositive = !bins.empty() && !negative(woe(bins.front()));
  if (p.missingWoe) {
    p.missingPositive = !negative(*p.missingWoe);
  } else {
    p.missingOnA = true;
    p.missingPositive = p.sideAPositive;
  }
  return p;
}

// 1-based interval of a value (field units as written), by the written cuts.
size_t intervalOf(const NumericPlan& p, double written) {
  size_t i = 1;
  for (double c : p.writtenCuts)
    if (written >= c) ++i;
  return i;
}

// The value x stands for once written, as the SQL reads it; `known` keeps the values
// written before (a build splits one input many times over the same values). A value that
// cannot be written (its message shown) is not kept, so it is told again.
double writtenOf(double x, int32_t field, std::unordered_map<double, double>* known) {
  if (known) {
    const auto at = known->find(x);
    if (at != known->end()) return at->second;
  }
  const QString text = sqlFieldNumber(x, field);
  const double written = writtenValue(text);
  if (known && !text.isEmpty()) known->emplace(x, written);
  return written;
}

bool routesPositive(const NumericPlan& p, double x, int32_t field, std::unordered_map<double, double>* known) {
  if (x == kMissingProfileX) return p.missingPositive;
  const bool onA = intervalOf(p, writtenOf(x, field, known)) % 2 == 1;
  return onA == p.sideAPositive;
}

// The Part's interpolated weight of evidence of a numeric value.
double interpolatedWoe(const Array1<double>& x, const Array1<double>& woe, double v) {
  for (int64_t k = x.lbound(); k <= x.ubound(); ++k)
    if (x(k) == v) return woe(k);
  int64_t first = -1, last = -1;
  for (int64_t k = x.lbound(); k <= x.ubound(); ++k)
    if (x(k) != kMissingProfileX) {
      if (first < 0) first = k;
      last = k;
    }
  if (first < 0) return 0.0;
  if (v < x(first)) return woe(first);
  if (v > x(last)) return woe(last);
  for (int64_t k = first; k < last; ++k) {
    if (x(k) == x(k + 1)) continue;
    if (x(k) < v && v < x(k + 1)) return woe(k) + (woe(k + 1) - woe(k)) * (v - x(k)) / (x(k + 1) - x(k));
  }
  return woe(last);
}

bool columnHasMissing(const Array2<double>& data, int32_t input) {
  for (int64_t r = data.lbound(1); r <= data.ubound(1); ++r)
    if (data(r, input) == kMissingProfileX) return true;
  return false;
}

// Categorical: which side values that match no bin go to (c, the non-negative one, on a tie).
// `members`, when given, lists the node's training members in place of its flag column.
bool unmatchedPositive(TreeWindow& w, int32_t node, const Array2<double>& data, int32_t input,
                       const Array1<double>& x, const Array1<double>& woe,
                       std::optional<std::span<const int32_t>> members = std::nullopt) {
  int64_t pos = 0, neg = 0;
  auto count = [&](int64_t r) {
    for (int64_t k = x.lbound(); k <= x.ubound(); ++k)
      if (x(k) == data(r, input)) {
        (negative(woe(k)) ? neg : pos) += 1;
        break;
      }
  };
  if (members) {
    for (const int32_t r : *members) count(r);
  } else {
    const Array2<int32_t>& flags = w.trainFlags();
    for (int64_t r = data.lbound(1); r <= data.ubound(1); ++r)
      if (flags(r, node) == 1) count(r);
  }
  return pos >= neg;
}

std::vector<double> unmatchedValues(const Array2<double>& data, int32_t input, const Array1<double>& x) {
  std::vector<double> values;
  for (int64_t r = data.lbound(1); r <= data.ubound(1); ++r) {
    const double v = data(r, input);
    bool known = false;
    for (int64_t k = x.lbound(); k <= x.ubound() && !known; ++k) known = x(k) == v;
    if (!known && std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  std::sort(values.begin(), values.end());
  return values;
}

QStringList splitPath(const QString& s) { return s.split(QLatin1Char(',')); }

}  // namespace

void DecisionTree::clear() { *this = DecisionTree(); }

DecisionTree& decisionTree() {
  static DecisionTree tree;
  return tree;
}


QString sqlTextLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString sqlFieldNumber(double value, int32_t field) {
  QString text = scaleup(value, field);
  // scaleup writes the user's decimal separator and no thousands separator.
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(separator, QStringLiteral("."));
  return text;
}

void Tree_countSubPopPats(int32_t node, int32_t& trueCount, int32_t& otherCount, int32_t& total,
                         const Array2<int32_t>& membership) {
  trueCount = otherCount = total = 0;
  try {
    const PatternSet& p = patternSet();
    if (node < membership.lbound(2) || node > membership.ubound(2)) throw std::out_of_range("Subscript out of range");
    const int64_t last = std::min<int64_t>(p.PatternCount, membership.ubound(1));
    if (last < 1) return;
    if (membership.lbound(1) != 1 || p.OutputData.lbound() > 1 || p.OutputData.ubound() < last)
      throw std::out_of_range("Subscript out of range");
    const int32_t* flags = &membership(1, node);
    const double* targets = &p.OutputData(1);
    for (int64_t r = 0; r < last; ++r) {
      if (flags[r] != 1) continue;
      if (targets[r] > 0) ++trueCount;
      else ++otherCount;
    }
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_countSubPopPats ") + utf8ErrorText(e), vbOKOnly | vbInformation);
  }
  total = trueCount + otherCount;
}

void Tree_masterStrings(const Array1<QString>& paths, const Array1<VbBool>& terminal, Array1<QString>& strings) {
  try {
    if (paths.empty()) {
      strings = Array1<QString>();
      return;
    }
    const QStringList deepest = splitPath(paths(paths.ubound()));
    const int depth = static_cast<int>(deepest.size());
    const int width = static_cast<int>(deepest.back().size());
    std::vector<QStringList> leaves;
    for (int64_t n = paths.lbound(); n <= paths.ubound(); ++n) {
      if (!terminal(n)) continue;
      QStringList parts = splitPath(paths(n));
      while (parts.size() < depth) parts << parts.back();
      leaves.push_back(parts);
    }
    auto padded = [width](const QStringList& parts) {
      QStringList out;
      for (const QString& s : parts) out << s.rightJustified(width, QLatin1Char('0'));
      return out.join(QLatin1Char(','));
    };
    std::stable_sort(leaves.begin(), leaves.end(),
                     [&](const QStringList& a, const QStringList& b) { return padded(a) < padded(b); });
    strings.redim(1, static_cast<int64_t>(leaves.size()));
    for (size_t i = 0; i < leaves.size(); ++i) strings(static_cast<int64_t>(i) + 1) = leaves[i].join(QLatin1Char(','));
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_masterStrings ") + utf8ErrorText(e), vbOKOnly | vbInformation);
  }
}

double GetTreeRequiredIV(QString& text) {
  if (!IsNumericText(text)) text = QStringLiteral("0.5");
  if (NumericTextValue(text) < 0) text = QStringLiteral("0.1");
  if (NumericTextValue(text) > 10) text = QStringLiteral("10");
  return NumericTextValue(text);
}

void GetTreeUsageHint(QString& hint) {
  hint = QStringLiteral("Click on the tree rings to display the rules for selected node") + kCrLf + kCrLf +
         QStringLiteral("Click on central temperature gauge to filter the tree") + kCrLf + kCrLf +
         QStringLiteral("Prune and grow the tree") + kCrLf + kCrLf +
         QStringLiteral("Use the outputs of the tree for comprehension purposes") + kCrLf +
         QStringLiteral("More accurate models can be built with the other algorithms.");
}

namespace {

// Tree_addWOE's work; with `lists` only the node's members (training and, with a
// validation part, validation members) get a split value, which is all the split reads,
// and the flag matrices are not read. `ordered`, when given, lists the node's training
// members in the input's value order; `writtenValues`, when given, keeps the input's
// written values from split to split.
bool addWoe(TreeWindow& w, int32_t node, const Array2<double>& data, Array1<double>& splitValues, int32_t input,
            const Array1<double>& positions, const Array1<double>& woe, const QString& name,
            const NodeLists* lists = nullptr, std::span<const int32_t> ordered = {},
            std::unordered_map<double, double>* writtenValues = nullptr) {
  try {
    const int32_t records = patternSet().PatternCount;
    if (splitValues.empty() || splitValues.ubound() < records) splitValues.redimPreserve(1, records);
    // The records that get a value, in record order.
    std::vector<int32_t> merged;
    if (lists && lists->withTest) merged = mergedMembers(*lists);
    const std::span<const int32_t> wanted = lists ? (lists->withTest ? std::span<const int32_t>(merged) : lists->train)
                                                  : std::span<const int32_t>();
    auto forWanted = [&](auto&& f) {
      if (lists) {
        for (const int32_t r : wanted) f(r);
      } else {
        for (int32_t r = 1; r <= records; ++r) f(r);
      }
    };
    // Only the training members need a value: the list holds exactly them.
    const bool categorical = isInputCategorical(w.binning(), name);
    const bool fromList = lists && !lists->withTest && !ordered.empty() && !categorical;
    // One value's split value, worked out once: the written condition costs a number text.
    std::unordered_map<double, double> known;
    if (categorical) {
      const bool otherPositive =
          lists ? unmatchedPositive(w, node, data, input, positions, woe, lists->train)
                : unmatchedPositive(w, node, data, input, positions, woe);
      forWanted([&](int32_t r) {
        const double v = data(r, input);
        std::optional<double> found;
        for (int64_t k = positions.lbound(); k <= positions.ubound() && !found; ++k)
          if (positions(k) == v) found = woe(k);
        // A category the node's training members lack goes where its texts list it.
        splitValues(r) = found ? *found : (otherPositive ? 0.0 : kJustNegative);
      });
    } else {
      const int32_t field = getInputIndex(name);
      const NumericPlan plan = planNumeric(positions, woe, field);
      auto splitValueOf = [&](double v) {
        double s = interpolatedWoe(positions, woe, v);
        // The written condition decides, so the SQL selects exactly the members.
        const bool positive = routesPositive(plan, v, field, writtenValues);
        if (positive && s < 0) s = 0.0;
        if (!positive && s >= 0) s = kJustNegative;
        return s;
      };
      if (fromList) {
        // Equal values stand together: one split value per run of them.
        double last = 0.0, s = 0.0;
        bool first = true;
        for (int32_t r : ordered) {
          const double v = data(r, input);
          if (first || !(v == last)) s = splitValueOf(v);
          first = false;
          last = v;
          splitValues(r) = s;
        }
      } else {
        forWanted([&](int32_t r) {
          const double v = data(r, input);
          const auto at = known.find(v);
          if (at != known.end()) {
            splitValues(r) = at->second;
            return;
          }
          const double s = splitValueOf(v);
          splitValues(r) = s;
          known.emplace(v, s);
        });
      }
    }
    bool above = false, below = false;
    auto side = [&](int32_t r) {
      above = above || splitValues(r) > 0 || (splitValues(r) == 0 && !std::signbit(splitValues(r)));
      below = below || splitValues(r) < 0;
    };
    if (lists) {
      for (int32_t r : lists->train) side(r);
    } else {
      const Array2<int32_t>& flags = w.trainFlags();
      for (int32_t r = 1; r <= records; ++r)
        if (flags(r, node) == 1) side(r);
    }
    return above && below;
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in function Tree_addWOE\n") + utf8ErrorText(e), vbOKOnly);
    return false;
  }
}

}  // namespace

bool Tree_addWOE(TreeWindow& w, int32_t node, const Array2<double>& data, Array1<double>& splitValues,
                 int32_t input, const Array1<double>& positions, const Array1<double>& woe, const QString& name) {
  return addWoe(w, node, data, splitValues, input, positions, woe, name);
}

bool Tree_FlagNewSubPops(TreeWindow& w, const Array1<double>& splitValues, int32_t node, bool validation,
                         int64_t nodes) {
  try {
    Array2<int32_t>& train = w.trainFlags();
    const int64_t rows = train.ubound(1);
    const int64_t c = (nodes < 0 ? train.ubound(2) : nodes) + 2;
    // Growing by half again keeps the copies of a deep tree's matrices few.
    const int64_t width = nodes < 0 ? c : std::max<int64_t>(c, train.ubound(2) + train.ubound(2) / 2);
    if (train.ubound(2) < c) setMembershipColumns(train, width);
    Array2<int32_t>& test = w.testFlags();
    if (validation && test.ubound(2) < c) setMembershipColumns(test, std::max(width, c));
    if (node < 1 || node > train.ubound(2) || (validation && node > test.ubound(2)) || splitValues.lbound() > 1 ||
        splitValues.ubound() < rows || (validation && (test.ubound(1) < rows || test.lbound(1) != 1)) || train.lbound(1) != 1)
      throw SubscriptOutOfRange();
    // Whole columns at a time: every record is read, so the checks are done once above.
    const double* split = &splitValues(1);
    auto flag = [&](Array2<int32_t>& m) {
      const int32_t* parent = m.column(node);
      int32_t* negativeChild = m.column(c - 1);
      int32_t* positiveChild = m.column(c);
      for (int64_t r = 0; r < rows; ++r) {
        const bool member = parent[r] == 1;
        negativeChild[r] = member && split[r] < 0 ? 1 : 0;
        positiveChild[r] = member && !(split[r] < 0) ? 1 : 0;
      }
    };
    flag(train);
    if (validation) flag(test);
    return true;
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_FlagNewSubPops ") + utf8ErrorText(e), vbOKOnly | vbInformation);
    return false;
  }
}

namespace {

// Tree_extractRules' work; `members` lists the node's training members in place of its
// flag column, `hasMissing` says whether the input's column holds a missing value.
void extractRules(TreeWindow& w, int32_t node, Array1<QString>& rules, Array1<QString>& sql, int32_t input,
                  const Array1<double>& positions, const Array1<double>& woe, const QString& name,
                  const Array2<double>& data, std::optional<std::span<const int32_t>> members = std::nullopt,
                  std::optional<bool> hasMissing = std::nullopt) {
  try {
    const int64_t c = rules.ubound();
    const QString id = ado::sqlIdentifier(name);
    if (isInputCategorical(w.binning(), name)) {
      const bool marker = w.isMarkerCategorical(name);
      const int32_t field = getInputIndex(name);
      struct Side {
        QStringList shown, listed;
        bool missing = false, onlyMissing = true;
      } sides[2];  // 0 negative (c - 1), 1 positive (c)
      auto add = [&](Side& s, double v) {
        if (marker) {
          const QString text = w.markerCategoryText(static_cast<int32_t>(v), name);
          s.shown << QLatin1Char('\'') + text + QLatin1Char('\'');
          s.listed << sqlTextLiteral(text);
          if (text.trimmed().isEmpty()) s.missing = true;
          s.onlyMissing = false;
        } else if (v == kMissingProfileX) {
          s.shown << QStringLiteral("missing");
          s.missing = true;
        } else {
          s.shown << scaleup(v, field);
          s.listed << sqlFieldNumber(v, field);
          s.onlyMissing = false;
        }
      };
      for (int64_t k = positions.lbound(); k <= positions.ubound(); ++k) add(sides[negative(woe(k)) ? 0 : 1], positions(k));
      const bool otherPositive = unmatchedPositive(w, node, data, input, positions, woe, members);
      for (double v : unmatchedValues(data, input, positions)) add(sides[otherPositive ? 1 : 0], v);
      for (int i = 0; i < 2; ++i) {
        const Side& s = sides[i];
        const int64_t k = c - 1 + i;
        rules(k) = name + QStringLiteral(": in (") + s.shown.join(QStringLiteral(", ")) + QLatin1Char(')');
        const QString in = id + QStringLiteral(" in (") + s.listed.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (s.missing && s.onlyMissing) sql(k) = id + QStringLiteral(" IS NULL");
        else if (s.missing) sql(k) = QStringLiteral("(") + in + QStringLiteral(" OR ") + id + QStringLiteral(" IS NULL )");
        else sql(k) = in;
      }
      return;
    }

    const int32_t field = getInputIndex(name);
    const NumericPlan plan = planNumeric(positions, woe, field);
    std::vector<double> ends{-1.0};
    ends.insert(ends.end(), plan.cuts.begin(), plan.cuts.end());
    ends.push_back(1.0);
    const size_t m = ends.size() - 1;
    QStringList shown[2], written[2];  // 0 side A (odd intervals), 1 side B
    for (size_t i = 1; i <= m; ++i) {
      QString d, s;
      if (i == 1) {
        d = QStringLiteral("( < ") + scaleup(ends[1], field) + QLatin1Char(')');
        s = QStringLiteral("(") + id + QStringLiteral(" < ") + sqlFieldNumber(ends[1], field) + QLatin1Char(')');
      } else if (i < m) {
        d = QStringLiteral("(>= ") + scaleup(ends[i - 1], field) + QStringLiteral(" to < ") + scaleup(ends[i], field) +
            QLatin1Char(')');
        s = QStringLiteral("(") + id + QStringLiteral(" >= ") + sqlFieldNumber(ends[i - 1], field) +
            QStringLiteral(" AND ") + id + QStringLiteral(" < ") + sqlFieldNumber(ends[i], field) + QLatin1Char(')');
      } else {
        d = QStringLiteral("( >= ") + scaleup(ends[i - 1], field) + QLatin1Char(')');
        s = QStringLiteral("(") + id + QStringLiteral(" >= ") + sqlFieldNumber(ends[i - 1], field) + QLatin1Char(')');
      }
      shown[(i - 1) % 2] << d;
      written[(i - 1) % 2] << s;
    }
    QString sideText[2], sideSql[2];
    for (int i = 0; i < 2; ++i) {
      sideText[i] = shown[i].join(QStringLiteral(" OR "));
      sideSql[i] = written[i].join(QStringLiteral(" OR "));
    }
    // Side of child c: A when the first non-missing bin is not negative.
    const int positiveSide = plan.sideAPositive ? 0 : 1;
    const bool withMissing = plan.missingWoe.has_value() || (hasMissing ? *hasMissing : columnHasMissing(data, input));
    if (withMissing) {
      const int side = plan.missingOnA ? 0 : (plan.missingPositive ? positiveSide : 1 - positiveSide);
      if (sideText[side].isEmpty()) {
        sideText[side] = QStringLiteral("(missing)");
        sideSql[side] = id + QStringLiteral(" IS NULL");
      } else {
        sideText[side] += QStringLiteral(" OR (missing)");
        sideSql[side] = QStringLiteral("(") + sideSql[side] + QStringLiteral(" OR ") + id + QStringLiteral(" IS NULL )");
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (sideSql[i].contains(QStringLiteral(" OR "))) sideSql[i] = QStringLiteral("(") + sideSql[i] + QLatin1Char(')');
      sideText[i] = name + QStringLiteral(": ") + sideText[i];
    }
    rules(c) = sideText[positiveSide];
    sql(c) = sideSql[positiveSide];
    rules(c - 1) = sideText[1 - positiveSide];
    sql(c - 1) = sideSql[1 - positiveSide];
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub Tree_extractRules\n") + utf8ErrorText(e), vbOKOnly);
  }
}

}  // namespace

void Tree_extractRules(TreeWindow& w, int32_t node, Array1<QString>& rules, Array1<QString>& sql, int32_t input,
                       const Array1<double>& positions, const Array1<double>& woe, const QString& name,
                       const Array2<double>& data) {
  extractRules(w, node, rules, sql, input, positions, woe, name, data);
}

void Tree_Clip1(int32_t node, Array1<QString>& strings) {
  const QString key = QString::number(node);
  for (int64_t i = strings.lbound(); i <= strings.ubound(); ++i) {
    QStringList parts = splitPath(strings(i));
    // Looking at whole elements after the root: 2 is never found inside 12.
    for (qsizetype j = 1; j + 1 < parts.size(); ++j) {
      if (parts[j] != key) continue;
      for (qsizetype k = j + 1; k < parts.size(); ++k) parts[k] = key;
      strings(i) = parts.join(QLatin1Char(','));
      break;
    }
  }
}

void Tree_ClipMasterStrings(const Array1<VbBool>& cut, const Array1<QString>& master, Array1<QString>& shown) {
  try {
    Array1<QString> strings = master;
    for (int64_t n = cut.lbound(); n <= cut.ubound(); ++n)
      if (cut(n)) Tree_Clip1(static_cast<int32_t>(n), strings);
    std::vector<QStringList> kept;
    for (int64_t i = strings.lbound(); i <= strings.ubound(); ++i) {
      const QStringList parts = splitPath(strings(i));
      if (!kept.empty() && kept.back() == parts) continue;
      kept.push_back(parts);
    }
    qsizetype r = std::numeric_limits<qsizetype>::max();
    for (const QStringList& parts : kept) {
      qsizetype trailing = 0;
      for (qsizetype j = parts.size() - 1; j > 0 && parts[j] == parts[j - 1]; --j) ++trailing;
      r = std::min(r, trailing);
    }
    if (kept.empty()) r = 0;
    shown.redim(1, static_cast<int64_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
      QStringList parts = kept[i];
      if (r >= 1) parts = parts.mid(0, parts.size() - r);
      shown(static_cast<int64_t>(i) + 1) = parts.join(QLatin1Char(','));
    }
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_ClipMasterStrings ") + utf8ErrorText(e), vbOKOnly | vbInformation);
  }
}

void Tree_createPruningOrder(DecisionTree& t) {
  try {
    const int32_t nodes = t.nodeCount();
    std::vector<double> values(static_cast<size_t>(nodes));
    for (int32_t n = 1; n <= nodes; ++n) values[static_cast<size_t>(n - 1)] = t.NodeSplitValue(n);
    const std::vector<int32_t> order = korlog_facade::MRGRNK(values);
    std::vector<std::vector<VbBool>> levels;
    std::vector<VbBool> grown(static_cast<size_t>(nodes) + 1, vbFalse);
    for (int32_t n = 1; n <= nodes; ++n) grown[static_cast<size_t>(n)] = t.TreeNodeTerminal(n) ? vbTrue : vbFalse;
    levels.push_back(grown);
    // The leaf strings' node numbers, read once for all levels.
    std::vector<std::vector<int32_t>> paths;
    for (int64_t s = t.TreeMasterStrings.lbound(); s <= t.TreeMasterStrings.ubound(); ++s) {
      const QStringList parts = splitPath(t.TreeMasterStrings(s));
      std::vector<int32_t>& path = paths.emplace_back();
      for (qsizetype j = 1; j < parts.size(); ++j) path.push_back(parts[j].toInt());
    }
    double previous = 0.0;
    for (int32_t n : order) {
      if (t.TreeNodeTerminal(n)) continue;
      const double v = t.NodeSplitValue(n);
      if (v == previous) continue;
      previous = v;
      std::vector<VbBool> column = grown;
      for (const std::vector<int32_t>& path : paths) {
        bool cutting = false;
        for (const int32_t e : path) {
          cutting = cutting || t.NodeSplitValue(e) <= v;
          column[static_cast<size_t>(e)] = cutting ? vbTrue : vbFalse;
        }
      }
      if (column != levels.back()) levels.push_back(column);
    }
    t.TreePruningLevels.redim(1, nodes, 1, static_cast<int64_t>(levels.size()));
    for (size_t L = 0; L < levels.size(); ++L)
      for (int32_t n = 1; n <= nodes; ++n)
        t.TreePruningLevels(n, static_cast<int64_t>(L) + 1) = levels[L][static_cast<size_t>(n)];
    t.PruningMin = 1;
    t.PruningMax = static_cast<int32_t>(levels.size());
    t.PruningValue = 1;
    t.TreePruningLevel = 1;
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Tree_createPruningOrder ") + utf8ErrorText(e), vbOKOnly | vbInformation);
  }
}

void RefreshTreeDisplay(TreeWindow& w, const DecisionTree& t) {
  w.display().drawNodeStrengthBox(0);
  w.display().refresh(t);
}

void tree_Prune(TreeWindow& w, DecisionTree& t, int32_t level) {
  try {
    if (level < 1 || level > t.TreePruningLevels.ubound(2)) throw std::out_of_range("Subscript out of range");
    const int32_t nodes = t.nodeCount();
    t.TreePrunedTerminal.redim(1, nodes);
    for (int32_t n = 1; n <= nodes; ++n) t.TreePrunedTerminal(n) = t.TreePruningLevels(n, level);
    Tree_ClipMasterStrings(t.TreePrunedTerminal, t.TreeMasterStrings, t.TreeShownStrings);
    RefreshTreeDisplay(w, t);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("tree_Prune ") + utf8ErrorText(e), vbOKOnly | vbInformation);
  }
}

void UpDown_TreePruning_Change(TreeWindow& w, DecisionTree& t, int32_t value) {
  t.PruningValue = std::clamp(value, t.PruningMin, t.PruningMax);
  if (t.PruningValue == t.TreePruningLevel) return;
  t.TreePruningLevel = t.PruningValue;
  tree_Prune(w, t, t.TreePruningLevel);
}

namespace {

// One build: the window, the tree, and what the steps share.
class Build {
 public:
  Build(TreeWindow& w, DecisionTree& t, const TreeOptions& options)
      : w_(w), t_(t), options_(options), bench_(workbench()) {}
  void run();

 private:
  enum class Rank { Split, Leaf, End };
  struct Choice {
    int32_t input = 0;
    double value = 0;
  };

  // Over the node's members only: a deep node costs its own records, not all of them.
  int32_t rankNode(int32_t node, double& best, std::optional<int32_t> only, int32_t bins) {
    BinningWindow& bw = w_.binning();
    const int32_t columns = static_cast<int32_t>(data_->cols());
    // A fixed bin count ranks over the inputs' lists sorted once for the tree.
    if (bins >= 0 && !only && order_.started())
      return getBestInputOverOrderedMembers(bw, order_.members(node), best, *data_, inputCount_, true,
                                            bench_.RecodedVarNames, columns, bins);
    // The root is its flag column; a child is its list, in record order as it is unsplit.
    if (node == 1)
      return getBestInputOverMembers(bw, node, best, *data_, inputCount_, true, bench_.InputHasMissing,
                                     bench_.RecodedVarNames, columns, bins, false, std::ref(w_.autoBinCounts()), only);
    return getBestInputOverMemberList(bw, train_.members(node), best, *data_, inputCount_, true,
                                      bench_.RecodedVarNames, columns, bins, false, std::ref(w_.autoBinCounts()), only);
  }
  // The node's automatic choice (with the Medium refinement when asked).
  int32_t rank(int32_t node, double& best, bool refine) {
    int32_t result = rankNode(node, best, std::nullopt, bins_);
    if (isBuildStopped(w_.binning().progress())) return kStopped;
    if (refine && speed_ == 1 && result > 0) {
      double again = 0;
      const int32_t second = rankNode(node, again, result, -1);
      if (isBuildStopped(w_.binning().progress())) return kStopped;
      if (second > 0) {
        result = second;
        best = again;
      }
    }
    return result;
  }
  int32_t refineChosen(int32_t node, int32_t input) {
    if (speed_ != 1) return input;
    double again = 0;
    rankNode(node, again, input, -1);
    return isBuildStopped(w_.binning().progress()) ? kStopped : input;
  }
  QString askUser() {
    bench_.ManualChoiceFlag = true;
    w_.showManualChoice();
    return bench_.ChosenVariable;
  }
  int32_t inputNumber(const QString& name) const {
    const Array1<QString>& names = bench_.RecodedVarNames;
    for (int64_t i = names.lbound(); i <= names.ubound(); ++i)
      if (names(i) == name) return static_cast<int32_t>(i - names.lbound()) + 1;
    return -1;
  }
  QString inputName(int32_t input) const { return bench_.RecodedVarNames(bench_.RecodedVarNames.lbound() + input - 1); }
  void fillNodeTexts(std::span<const int32_t> members, int first, int step, bool reversed);
  bool split(int32_t node, int32_t input, double value);
  void childBookkeeping(int32_t node, double value);
  void grow(int64_t nodes);

  static constexpr int32_t kStopped = -100;
  struct Quiet {};  // ends the build without a further message
  TreeWindow& w_;
  DecisionTree& t_;
  const TreeOptions options_;
  Workbench& bench_;
  const Array2<double>* data_ = nullptr;
  bool interactive_ = false, validation_ = false;
  int speed_ = 0;
  int32_t bins_ = 20;
  double required_ = 0;
  int32_t minClass_ = 100;
  int32_t inputCount_ = 0;  // variables ranked, without the bias column
  Array1<double> splitValues_;
  NodeMemberOrder order_;
  NodeRecords train_, test_;
  std::unordered_map<int32_t, std::unordered_map<double, double>> writtenValues_;  // by input
  std::unordered_map<int32_t, bool> inputHasMissing_;
  // After the build the matrices get one column per node back when it takes no more than
  // this: a deep tree over many records would need gigabytes.
  static constexpr int64_t kNodeColumnsBytes = int64_t{64} << 20;
  // Tree_countSubPopPats over a node's members.
  static void count(std::span<const int32_t> members, int32_t& yes, int32_t& no) {
    yes = no = 0;
    if (members.empty()) return;
    const double* targets = &patternSet().OutputData(1);
    for (const int32_t r : members) (targets[r - 1] > 0 ? yes : no) += 1;
  }
  bool hasMissing(int32_t input) {
    const auto at = inputHasMissing_.find(input);
    if (at != inputHasMissing_.end()) return at->second;
    return inputHasMissing_[input] = columnHasMissing(*data_, input);
  }
  void keepNodeColumns();
};

void Build::grow(int64_t nodes) {
  t_.TreeNodePaths.redimPreserve(1, nodes);
  t_.TreeNodeTerminal.redimPreserve(1, nodes);
  t_.TreeClassCounts.redimPreserve(1, 2, 1, nodes);
  if (validation_) t_.TreeClassCountsVal.redimPreserve(1, 2, 1, nodes);
  t_.TreeNodeRules.redimPreserve(1, nodes);
  t_.TreeNodeSQL.redimPreserve(1, nodes);
  t_.NodeParent.redimPreserve(1, nodes);
  t_.NodeSplitInput.redimPreserve(1, nodes);
  t_.NodeSplitValue.redimPreserve(1, nodes);
}

// Five texts of one node and set: total, true, other, true share, other share.
void Build::fillNodeTexts(std::span<const int32_t> members, int first, int step, bool reversed) {
  int32_t yes = 0, no = 0;
  count(members, yes, no);
  const int32_t total = yes + no;
  const QString texts[5] = {countText(total), countText(yes), countText(no), shareText(yes, total), shareText(no, total)};
  for (int i = 0; i < 5; ++i) bench_.TreeNodeCounts(reversed ? first - i * step : first + i * step) = texts[i];
}

void Build::childBookkeeping(int32_t node, double value) {
  const int64_t c = t_.nodeCount() + 2;
  grow(c);
  t_.NodeSplitValue(node) = value;
  for (int64_t k = c - 1; k <= c; ++k) {
    t_.NodeParent(k) = node;
    t_.TreeNodePaths(k) = t_.TreeNodePaths(node) + QLatin1Char(',') + QString::number(k);
    int32_t yes = 0, no = 0;
    count(train_.members(static_cast<int32_t>(k)), yes, no);
    t_.TreeClassCounts(1, k) = yes;
    t_.TreeClassCounts(2, k) = no;
    t_.TreeNodeTerminal(k) = (yes <= minClass_ || no <= minClass_) ? vbTrue : vbFalse;
    if (validation_) {
      count(test_.members(static_cast<int32_t>(k)), yes, no);
      t_.TreeClassCountsVal(1, k) = yes;
      t_.TreeClassCountsVal(2, k) = no;
    }
  }
}

// Bins of the split input, split values, children, texts. False: the split divides nothing.
bool Build::split(int32_t node, int32_t input, double value) {
  Array1<QString> names;
  Array3<double> up, down;
  saveRestoreBinning(w_.binning(), names, up, down, true);
  const QString name = inputName(input);
  BinProfile& profile = w_.binning().binProfile();
  profile = BinProfile();
  getIVPlotVals(w_.binning(), names, up, down, name, profile);
  if (profile.ProfileX.empty()) return false;
  std::span<const int32_t> members;
  if (order_.started() && input >= 1 && static_cast<size_t>(input) <= order_.members(node).size())
    members = order_.members(node)[static_cast<size_t>(input - 1)];
  const NodeLists lists{train_.members(node), validation_ ? test_.members(node) : std::span<const int32_t>(),
                        validation_};
  if (!addWoe(w_, node, *data_, splitValues_, input, profile.ProfileX, profile.ProfileWOE, name, &lists, members,
              &writtenValues_[input]))
    return false;
  // Children c - 1 (negative split value) and c.
  const int32_t c = t_.nodeCount() + 2;
  const double* values = &splitValues_(1);
  auto negativeSide = [values](int32_t r) { return values[r - 1] < 0; };
  train_.split(node, c - 1, c, negativeSide);
  if (validation_) test_.split(node, c - 1, c, negativeSide);
  if (order_.started()) order_.split(node, c - 1, c, train_.deepest());
  t_.NodeSplitInput(node) = name;
  childBookkeeping(node, value);
  extractRules(w_, node, t_.TreeNodeRules, t_.TreeNodeSQL, input, profile.ProfileX, profile.ProfileWOE, name, *data_,
               train_.members(node), hasMissing(input));
  return true;
}

// The matrices get one column per node, whatever ends the build, when that is small; else
// they keep their first column only. The tree keeps each training record's deepest node.
void Build::keepNodeColumns() {
  const int32_t nodes = std::max(1, t_.nodeCount());
  const std::pair<Array2<int32_t>*, const NodeRecords*> sides[] = {{&w_.trainFlags(), &train_},
                                                                   {&w_.testFlags(), validation_ ? &test_ : nullptr}};
  for (const auto& [m, records] : sides) {
    if (m->empty()) continue;
    const bool fits = records && m->rows() * static_cast<int64_t>(sizeof(int32_t)) * nodes <= kNodeColumnsBytes;
    const int64_t width = fits ? nodes : 1;
    if (m->ubound(2) != width) setMembershipColumns(*m, width);
    if (width > 1) records->fillColumns(*m, nodes);
  }
  const std::span<const int32_t> deepest = train_.deepest();
  t_.TreeRecordNodes = Array1<int32_t>();
  if (deepest.size() > 1) {
    t_.TreeRecordNodes.redim(1, static_cast<int64_t>(deepest.size()) - 1);
    std::copy(deepest.begin() + 1, deepest.end(), &t_.TreeRecordNodes(1));
  }
}

void Build::run() {
  struct Trim {
    Build& b;
    ~Trim() {
      try {
        b.keepNodeColumns();
      } catch (const std::exception&) {
      }
    }
  } trim{*this};
  try {
    t_.clear();
    w_.display().clearPictures();
    bench_.TreeNodeCounts.redim(0, 24);
    const bool markers = w_.isAnyMarkerCategorical();
    interactive_ = options_.interactive;
    validation_ = w_.validationOn();
    speed_ = options_.speed;
    bins_ = speed_ == 2 ? -1 : 20;
    required_ = options_.requiredIV;
    minClass_ = options_.minClassCount;
    const PatternSet& p = patternSet();
    // The recoder keeps these names for the inputs and puts the markers after them.
    const QStringList& inputs = dataSelection().InputNames;
    bench_.RecodedVarNames.redim(0, inputs.size());
    for (qsizetype i = 0; i < inputs.size(); ++i) bench_.RecodedVarNames(i) = inputs[i];
    bench_.RecodedVarNames(inputs.size()) = QStringLiteral("BIAS");

    // Columns of an earlier tree go: the node lists hold this one's members.
    for (Array2<int32_t>* m : {&w_.trainFlags(), &w_.testFlags()})
      if (!m->empty() && m->ubound(2) > 1) setMembershipColumns(*m, 1);
    train_.start(w_.trainFlags(), p.PatternCount);
    if (validation_) test_.start(w_.testFlags(), p.PatternCount);
    int32_t yes = 0, no = 0, total = 0;
    Tree_countSubPopPats(1, yes, no, total, w_.trainFlags());
    if (total < 1) {
      MsgBox(QStringLiteral("Error in tree sub\n"), vbOKOnly);
      return;
    }
    grow(1);
    t_.TreeClassCounts(1, 1) = yes;
    t_.TreeClassCounts(2, 1) = no;
    fillNodeTexts(train_.members(1), 1, 2, false);
    if (validation_) {
      Tree_countSubPopPats(1, yes, no, total, w_.testFlags());
      if (total < 1) {
        MsgBox(QStringLiteral("Error in tree sub\n"), vbOKOnly);
        return;
      }
      t_.TreeClassCountsVal(1, 1) = yes;
      t_.TreeClassCountsVal(2, 1) = no;
      fillNodeTexts(test_.members(1), 24, 1, true);
    }
    if (markers && !w_.recodeTextFields()) return;
    data_ = markers ? &bench_.RecodedData : &p.InputData;
    inputCount_ = markers ? static_cast<int32_t>(bench_.RecodedData.cols()) : p.NumInputs;
    w_.autoBinCounts().redim(bench_.RecodedVarNames.lbound(), bench_.RecodedVarNames.ubound());
    splitValues_.redim(1, p.PatternCount);
    // Without the lists (a ranking that fails) every node is ranked as before, with its messages.
    try {
      if (bins_ >= 0) order_.start(*data_, inputCount_, w_.trainFlags(), p.PatternCount);
    } catch (const std::exception&) {
      order_ = NodeMemberOrder();
    }

    double best = 0;
    int32_t input = rank(1, best, !interactive_);
    if (input == kStopped) return;
    if (input == kBinningRandom) {
      MsgBox(QStringLiteral("This data is random - no variable has INDIVIDUAL discriminatory power - try increasing "
                            "the bin size OR use an algorithm that allows interactions!"),
             vbOKOnly | vbCritical);
      return;
    }
    if (input == kBinningShortCounts) {
      MsgBox(QStringLiteral("Early termination - please correct data issues"), vbOKOnly | vbCritical);
      return;
    }
    if (input < 1) return;
    if (best < required_) {
      MsgBox(QStringLiteral("No primary split is possible as the stopping value is too high"), vbOKOnly);
      return;
    }
    auto takeAnswer = [&](int32_t node, int32_t& chosen, double& value) -> bool {
      // True: the node is made a leaf.
      const QString answer = askUser();
      if (answer == QLatin1String("-")) {
        interactive_ = false;
        return false;
      }
      if (answer == QLatin1String("--")) return true;
      // Closed without a choice: nothing to build on, nothing to complain about.
      if (answer.isEmpty()) throw Quiet{};
      const int32_t number = inputNumber(answer);
      if (number < 1) {
        MsgBox(QStringLiteral("first input = -1!\nx ") + answer, vbOKOnly | vbCritical);
        throw Quiet{};
      }
      chosen = refineChosen(node, number);
      if (chosen == kStopped) throw Quiet{};
      value = bench_.ChosenVariableIV;
      return false;
    };
    if (interactive_) {
      bench_.TreeNodeCounts(13) = QStringLiteral("1");
      if (takeAnswer(1, input, best)) {
        MsgBox(QStringLiteral("Tree building abandoned before it started!"), vbOKOnly);
        return;
      }
    }
    t_.TreeNodePaths(1) = QStringLiteral("1");
    t_.TreeNodeRules(1) = t_.TreeNodeSQL(1) = w_.subPopFilterSql();
    if (!split(1, input, best)) {
      MsgBox(QStringLiteral("Struggling on first input!"), vbOKOnly | vbCritical);
      return;
    }

    for (int32_t n = 2; n <= t_.nodeCount(); ++n) {
      if (t_.TreeNodeTerminal(n)) continue;
      if (t_.nodeCount() + 2 > kMaxNodes) {
        t_.TreeNodeTerminal(n) = vbTrue;
        continue;
      }
      double value = 0;
      int32_t chosen = rank(n, value, !interactive_);
      if (chosen == kStopped) return;
      if (chosen == kBinningShortCounts) {
        MsgBox(QStringLiteral("Early termination - please correct data issues"), vbOKOnly | vbCritical);
        return;
      }
      if (chosen < 1 || value < required_) {
        t_.TreeNodeTerminal(n) = vbTrue;
        continue;
      }
      if (interactive_) {
        fillNodeTexts(train_.members(n), 0, 2, false);
        if (validation_) fillNodeTexts(test_.members(n), 19, 1, true);
        const int32_t parent = t_.NodeParent(n);
        bench_.TreeNodeCounts(10) = t_.NodeSplitInput(parent);
        bench_.TreeNodeCounts(11) = QString::number(t_.nodeCount());
        int32_t leaves = 0;
        for (int32_t k = 1; k <= t_.nodeCount(); ++k) leaves += t_.TreeNodeTerminal(k) ? 1 : 0;
        bench_.TreeNodeCounts(12) = QString::number(leaves);
        bench_.TreeNodeCounts(13) = QString::number(n);
        bench_.TreeNodeCounts(14) = QString::number(parent);
        if (takeAnswer(n, chosen, value)) {
          t_.TreeNodeTerminal(n) = vbTrue;
          continue;
        }
      }
      if (!split(n, chosen, value)) t_.TreeNodeTerminal(n) = vbTrue;
    }

    Tree_masterStrings(t_.TreeNodePaths, t_.TreeNodeTerminal, t_.TreeMasterStrings);
    t_.TreeShownStrings = t_.TreeMasterStrings;
    Tree_createPruningOrder(t_);
    t_.TreeHasValidation = validation_;
    TreeDisplay& d = w_.display();
    d.drawRings(t_, false);
    if (validation_) d.drawRings(t_, true);
    d.drawNodeStrengthBox(0);
    d.showTreePage(validation_);
  } catch (const Quiet&) {
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in tree sub\n") + utf8ErrorText(e), vbOKOnly);
  }
}

}  // namespace

void BuildDecisionTreeRun(TreeWindow& w, DecisionTree& t, const TreeOptions& options) { Build(w, t, options).run(); }
