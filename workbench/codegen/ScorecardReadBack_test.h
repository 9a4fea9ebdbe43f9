#pragma once
// Test support: the scorecard's SAS step read back out of its text (each IF chain's bounds,
// levels and slopes, the normalising offsets, the weights and K, the calibration constants
// and the alphas) and a record scored from those numbers with SAS's rules (a missing value
// is below every number).
#include "workbench/codegen/SasReadBack_test.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace scorecardreadback {

using sasreadback::Record;

// One statement of an IF chain: the test, then the level and an optional slope term.
struct Rule {
  QString field, op;
  QString text;  // a text category's value (op "EQ")
  bool missingTest = false;
  double bound = 0, level = 0, lo = 0, slope = 0;
  bool sloped = false;
};

inline double number(const QString& s) {
  bool ok = false;
  const double v = s.toDouble(&ok);
  EXPECT_TRUE(ok) << s.toStdString();
  return v;
}

struct ScorecardText {
  std::map<QString, std::vector<Rule>> chains;  // by the assigned column
  std::map<QString, double> offsets;            // P = P - offset
  std::vector<std::pair<QString, double>> terms;
  double K = 0;
  std::map<QString, double> constants;  // beta0, beta1, good_multiplier, kor_gb, kor_x, kor_y, kor_z, alpha_i
};

// A name as the data has it: a name literal ('T.categ'n) unwrapped.
inline QString nameOf(const QString& written) {
  if (written.size() < 3 || !written.startsWith('\'') || !written.endsWith(QStringLiteral("'n"))) return written;
  return written.mid(1, written.size() - 3).replace(QStringLiteral("''"), QStringLiteral("'"));
}

inline ScorecardText readScorecard(const QString& text, const QString& score) {
  ScorecardText t;
  static const QRegularExpression rule(
      R"(^IF (\S+) (<|>=|=|EQ) ('(?:[^']|'')*'|\S+) THEN (\S+) = (-?[0-9.]+)(?: \+ \(\(\1 ([-+]) (\S+)\) \* (\S+)\))?;(?:ELSE)?$)");
  static const QRegularExpression offset(R"(^(\S+) = \1 ([-+]) (\S+);$)");
  static const QRegularExpression term(R"(^\((\S+) \* (\S+)\)\+$)");
  static const QRegularExpression constant(R"(^(beta0|beta1|good_multiplier|kor_gb|kor_x|kor_y|kor_z|alpha_\d+) = (\S+) ;)");
  const QStringList lines = text.split("\r\n");
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (const auto m = rule.match(line); m.hasMatch()) {
      Rule r;
      r.field = nameOf(m.captured(1));
      r.op = m.captured(2);
      r.missingTest = m.captured(3) == ".";
      if (r.op == "EQ") r.text = m.captured(3).mid(1, m.captured(3).size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
      else if (!r.missingTest) r.bound = number(m.captured(3));
      r.level = number(m.captured(5));
      if (m.hasCaptured(6) && !m.captured(6).isEmpty()) {
        r.sloped = true;
        r.lo = number(m.captured(7)) * (m.captured(6) == "-" ? 1 : -1);
        r.slope = number(m.captured(8));
      }
      t.chains[nameOf(m.captured(4))].push_back(r);
    } else if (const auto o = offset.match(line); o.hasMatch()) {
      t.offsets[nameOf(o.captured(1))] = number(o.captured(3)) * (o.captured(2) == "-" ? 1 : -1);
    } else if (line == score + " =") {
      for (++i; i < lines.size() && lines[i].trimmed() != ";"; ++i) {
        const QString item = lines[i].trimmed();
        if (const auto w = term.match(item); w.hasMatch())
          t.terms.push_back({nameOf(w.captured(1)), number(w.captured(2))});
        else
          t.K = number(item);
      }
    } else if (const auto c = constant.match(line); c.hasMatch() && !t.constants.count(c.captured(1))) {
      t.constants[c.captured(1)] = number(c.captured(2));
    }
  }
  return t;
}

// An IF ... ELSE chain as SAS runs it: the first statement whose test holds; NaN when none.
// A text is compared as SAS compares it, a missing text being blank.
inline double runChain(const std::vector<Rule>& chain, bool missing, double x, const QString& text = QString()) {
  for (const Rule& r : chain) {
    bool holds = false;
    if (r.op == "EQ") holds = (missing ? QString() : text).trimmed() == r.text.trimmed();
    else if (r.missingTest) holds = missing;
    else if (r.op == "<") holds = missing || x < r.bound;  // missing sorts below every number
    else if (r.op == ">=") holds = !missing && x >= r.bound;
    else holds = !missing && x == r.bound;
    if (holds) return r.level + (r.sloped ? (x - r.lo) * r.slope : 0.0);
  }
  return NAN;
}


// A record's score, its probability (option 1), the real probability and both calibrated scores.
struct Scored {
  double score, p, real, score1, score2;
};


// What a column's normalisation line subtracts; 0 without one.
inline double offsetOf(const ScorecardText& t, const QString& column) {
  const auto it = t.offsets.find(column);
  return it == t.offsets.end() ? 0.0 : it->second;
}

inline Scored fromText(const ScorecardText& t, const Record& r) {
  double score = t.K;
  for (const auto& [column, w] : t.terms) {
    const QString field = column.mid(QStringLiteral("Prob_").size());
    const QString cell = r.at(field);
    const double v = runChain(t.chains.at(column), cell.isEmpty(), cell.toDouble()) - offsetOf(t, column);
    score += w * v;
  }
  double p = runChain(t.chains.at("Prob_Model_Bad"), false, score);
  const double gb = t.constants.at("kor_gb"), g = t.constants.at("good_multiplier");
  double bad = gb == 1 ? p : 1 - p;
  if (bad > 0) bad = 1 / (1 + g * ((1 / bad) - 1));
  const double real = gb == 1 ? bad : 1 - bad;
  double score1 = NAN;
  if (bad > 0) score1 = t.constants.at("kor_x") + std::log((1 / bad - 1) / t.constants.at("kor_y")) * t.constants.at("kor_z") / std::log(2.0);
  double y = t.constants.at("kor_y"), z = t.constants.at("kor_z");
  if (gb == 1) {
    y = 1 / y;
    z = -1 * z;
  }
  const double A = z / std::log(2.0), B = t.constants.at("beta0") / static_cast<double>(t.terms.size()), C = A * B,
               M = A * t.constants.at("beta1");
  double score2 = t.constants.at("kor_x") + std::log(g / y) * z / std::log(2.0);
  for (size_t i = 0; i < t.terms.size(); ++i) {
    const QString& column = t.terms[i].first;
    const QString cell = r.at(column.mid(QStringLiteral("Prob_").size()));
    const double v = runChain(t.chains.at(column), cell.isEmpty(), cell.toDouble()) - offsetOf(t, column);
    score2 += C + M * t.constants.at("alpha_" + QString::number(i + 1)) * v;
  }
  return {score, p, real, score1, score2};
}



}  // namespace scorecardreadback
