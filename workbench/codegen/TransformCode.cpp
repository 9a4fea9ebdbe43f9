/*
 * Turns a bin profile, a list of points with a probability each, into SAS or SQL source text. Both
 * writers first have profileOf convert the points to field units and to the asked scale, then set
 * exactLevels before any number is written, since level and position read it. For a continuous
 * variable they write one test per point in order, and a test relies on the earlier ones having
 * failed, so the points must be in rising order. The finished text passes through tidy. A standard
 * exception on the way ends in a message box and an empty string.
 */
#include "workbench/codegen/TransformCode.h"

#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "training/PublicFunctions.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/codegen/SasCode.h"
#include "platform/LineBreak.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

// Replaces outside '...' literals (a doubled quote stays inside), so that a category text
// is matched as it is.
QString replaceOutsideQuotes(const QString& text, const QString& from, const QString& to) {
  QString out;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype quote = text.indexOf(QLatin1Char('\''), i);
    // The stretch before the next quote is replaced on its own, so a match cannot reach across a
    // literal.
    out += QString(text.mid(i, (quote < 0 ? text.size() : quote) - i)).replace(from, to);
    if (quote < 0) break;
    qsizetype close = text.indexOf(QLatin1Char('\''), quote + 1);
    // Two quotes in a row are an escaped one, so the search goes on behind them. In 'O''Brien' the
    // quote at 2 is followed by one at 3, and the search resumes at 4. A literal that is not
    // closed runs to the end of the text and is copied unchanged.
    while (close >= 0 && close + 1 < text.size() && text.at(close + 1) == QLatin1Char('\''))
      close = text.indexOf(QLatin1Char('\''), close + 2);
    const qsizetype end = close < 0 ? text.size() : close + 1;
    out += text.mid(quote, end - quote);
    i = end;
  }
  return out;
}

// The two clean-up passes.
QString tidy(const QString& s) {
  // The order matters. A point of -1.5 is first written as "x - -1.5"; the inner pass makes that
  // "x  + 1.5", and the outer pass then removes the doubled blank it left.
  return replaceOutsideQuotes(replaceOutsideQuotes(s, QStringLiteral("- -"), QStringLiteral(" + ")), QStringLiteral("  "),
                              QStringLiteral(" "));
}

// A name inside a comment: "*/" would end it early.
QString inComment(QString name) { return name.replace(QStringLiteral("*/"), QStringLiteral("* /")); }

// SAS and SQL both read a doubled quote as one quote inside the literal, so O'Brien becomes
// 'O''Brien'.
QString quotedCategory(QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

struct Profile {
  // For each point, value is the number as given, u the same in field units and t its level on the
  // asked scale. The raw value is kept because the missing-value mark -2 is looked for there,
  // before scaling.
  std::vector<double> value, u, t;  // from 0 for point 1
  int n = 0;
  bool missingFirst = false;
  int first = 0;  // index of the first non-missing point
  bool exactLevels = false;
};

// A level in eight decimals, or with the digits that give it back (BinVariable::exactNumbers):
// as many decimals as the shortest text that reads back holds, eight at least.
QString level(const Profile& p, double t) {
  if (!p.exactLevels || t == 0 || !std::isfinite(t)) return f8(t);
  const QString shortest = formatNumber(t);
  const qsizetype e = shortest.indexOf(QLatin1Char('e'));
  const QString mantissa = e < 0 ? shortest : shortest.left(e);
  const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
  const int exponent = e < 0 ? 0 : shortest.mid(e + 1).toInt();
  // A negative exponent adds decimals: 1.5e-10 has one decimal in its mantissa, and 1 + 10 = 11
  // gives 0.00000000015.
  const int decimals = static_cast<int>(dot < 0 ? 0 : mantissa.size() - dot - 1) - exponent;
  // Fixed rounding lands on the same double from there, save at the odd edge: count on.
  for (int d = std::max(8, decimals); d < 400; ++d) {
    // A text is accepted only when it parses back to the same double. So 0.1 stays at 0.10000000,
    // while 2/9 needs sixteen decimals.
    const QString text = formatFixed(t, d);
    if (parseNumber(text) == t) return text;
  }
  return shortest;
}

// A point's value or a slope in the general form, with every digit when asked.
QString position(const Profile& p, double v) {
  if (!p.exactLevels) return formatCodeNumber(v);
  const QString text = formatCodeNumber(v);
  // The short text is kept if it reads back exactly. Otherwise 17 significant digits are written,
  // which are enough to identify a double.
  return text.toDouble() == v ? text : formatGeneral(v, 17).toUpper();
}

Profile profileOf(const Array1<QString>& names, const QString& variable, const Array1<double>& values,
                  const Array1<double>& probs, bool scaled, int16_t& scale) {
  // scale is a reference, so the caller sees the correction. The comment tables are indexed with
  // it later and have three entries.
  if (scale < 0 || scale > 2) scale = 0;
  // The variable's place in names, counted from 1 whatever the array's lower bound. It stays 0
  // when the name is not found.
  int16_t field = 0;
  for (int64_t i = names.lbound(); !names.empty() && i <= names.ubound(); ++i)
    if (names(i) == variable) {
      field = static_cast<int16_t>(i - names.lbound() + 1);
      break;
    }
  Profile p;
  if (values.empty() || probs.empty()) throw std::runtime_error("The bin profile has no points");
  for (int64_t k = values.lbound(); k <= values.ubound(); ++k) {
    // probs is read with the index of values, so it must cover the same bounds.
    const double pk = probs(k);
    double t = pk;
    if (scale == 1) {
      // Keeps the logarithm finite at the ends: a probability of 1 gives ln(0.999999 / 0.000001),
      // about 13.8155, and 0 gives about -16.1181.
      const double q = pk >= 1 ? 0.999999 : pk <= 0 ? 0.0000001 : pk;
      t = std::log(q / (1 - q));
    } else if (scale == 2) {
      // Odds grow without limit towards 1, so from 0.999 up they are set to 999999. Below that
      // 0.75 gives 3.
      t = pk >= 0.999 ? 999999 : pk <= 0 ? 0 : pk / (1 - pk);
    }
    p.value.push_back(values(k));
    p.u.push_back(scaleBinValue(scaled, values(k), field));
    p.t.push_back(t);
  }
  p.n = static_cast<int>(p.value.size());
  p.missingFirst = p.value[0] == -2;
  // With the missing-value point alone, first equals n and points at nothing. Both writers check
  // for this before they read a continuous profile from first.
  p.first = p.missingFirst ? 1 : 0;
  return p;
}

QString segment(const Profile& p, int k, const QString& x) {
  const double lo = p.u[k], hi = p.u[k + 1];
  // Equal levels need no slope, and a zero width would divide by zero; both give the constant
  // level instead. From 0.1 at 1 to 0.2 at 2 the text is 0.10000000 + ((x - 1) * 0.1), which
  // reaches 0.2 at 2. The caller must keep k + 1 below n.
  if (p.t[k + 1] != p.t[k] && hi - lo != 0)
    return level(p, p.t[k]) + QStringLiteral(" + (") + QStringLiteral("(") + x + QStringLiteral(" - ") + position(p, lo) +
           QStringLiteral(") * ") + position(p, (p.t[k + 1] - p.t[k]) / (hi - lo)) + QStringLiteral(")");
  return level(p, p.t[k]);
}

const char* const kOpeners[] = {" /* PROBABILITY ", " /* LOG ODDS ", " /* ODDS "};
const char* const kNormalise[] = {" /* normalise to let 0 represent population probabilty */",
                                  " /* normalise to let 0 represent population log odds */",
                                  " /* normalise to let 0 represent population odds */"};

// Log odds and odds get the normalising step even for a population of 0, and it then subtracts 0.
// A probability gets it only for a population above 0.
bool normalised(int16_t scale, double population) { return scale == 1 || scale == 2 || population > 0; }

QString categoryOf(const BinVariable& kind, double value) {
  const int category = static_cast<int>(std::lround(value));
  return kind.categoryText ? kind.categoryText(category) : QString::number(category);
}

// A text category's test. The empty category is the records whose text is missing, which a
// database holds as NULL as often as ''.
QString markerTest(const QString& F, const QString& category, bool access) {
  const QString test = F + QStringLiteral(" = ") + quotedCategory(category);
  if (!category.isEmpty()) return test;
  // The OR has no brackets around it, so this text must stay the whole condition of a WHEN or an
  // IIF. The same holds for belowFirst.
  return test + QStringLiteral(" OR ") + (access ? QStringLiteral("IsNull(") + F + QStringLiteral(")") : F + QStringLiteral(" IS NULL"));
}

// The first bin's test. Without a missing-value bin a missing number takes the first bin, as
// the window scores it and as SAS, where a missing value is below every number, reads the
// first line; in SQL a NULL compares as unknown and would fall through every bin.
QString belowFirst(const Profile& p, const QString& F, bool access) {
  const QString test = F + QStringLiteral(" < ") + position(p, p.u[p.first]);
  if (p.missingFirst) return test;
  return (access ? QStringLiteral("IsNull(") + F + QStringLiteral(")") : F + QStringLiteral(" IS NULL")) + QStringLiteral(" OR ") + test;
}

}  // namespace

double scaleBinValue(bool scaled, double value, int16_t field) {
  if (!scaled) return value;
  // scaleup's text is read with the C locale, so the decimal point does not depend on the user's
  // settings.
  return QLocale::c().toDouble(scaleup(value, field));
}

QString GenerateMIVprobsSAScode(const Array1<QString>& names, const QString& variable, const Array1<double>& values,
                                const Array1<double>& probs, bool scaled, double population, int16_t& scale,
                                const BinVariable& kind) {
  try {
    Profile p = profileOf(names, variable, values, probs, scaled, scale);
    p.exactLevels = kind.exactNumbers;
    // A name SAS does not take bare (a dot, a blank) as a name literal, as the step's keep
    // and drop lists write it.
    const QString P = sasName(kind.varProbPrefix + variable);
    const QString X = sasName(variable);
    QString s = QString::fromLatin1(kOpeners[scale]) + inComment(variable) + QStringLiteral(" */");
    if (kind.kind == BinVariableKind::Continuous) {
      const int j = p.first;
      if (j >= p.n) throw std::runtime_error("The bin profile has only the missing-value point");
      if (p.missingFirst)
        s += kCrLf + QStringLiteral(" IF ") + X + QStringLiteral(" = . THEN ") + P + QStringLiteral(" = ") + level(p, p.t[0]) +
             QStringLiteral(";ELSE");
      s += kCrLf + QStringLiteral(" IF ") + X + QStringLiteral(" < ") + position(p, p.u[j]) + QStringLiteral(" THEN ") + P +
           QStringLiteral(" = ") + level(p, p.t[j]) + QStringLiteral(";ELSE");
      // The lower bound needs no test, as an earlier IF has taken the values below it. With points
      // 1, 2, 3 and levels 0.1, 0.2, 0.4, x = 2.5 fails the first two tests and gets 0.2 + 0.5 *
      // 0.2 = 0.3.
      for (int k = j; k < p.n - 1; ++k)
        s += kCrLf + QStringLiteral(" IF ") + X + QStringLiteral(" < ") + position(p, p.u[k + 1]) + QStringLiteral(" THEN ") + P +
             QStringLiteral(" = ") + segment(p, k, X) + QStringLiteral(";ELSE");
      s += kCrLf + QStringLiteral(" IF ") + X + QStringLiteral(" >= ") + position(p, p.u[p.n - 1]) + QStringLiteral(" THEN ") + P +
           QStringLiteral(" = ") + level(p, p.t[p.n - 1]) + QStringLiteral(";");
    } else {
      s += kCrLf + QStringLiteral(" /* categorical variable */");
      for (int k = 0; k < p.n; ++k) {
        if (kind.kind == BinVariableKind::MarkerCategory)
          s += kCrLf + QStringLiteral(" IF ") + X + QStringLiteral(" EQ ") + quotedCategory(categoryOf(kind, p.value[k])) +
               QStringLiteral(" THEN ");
        else if (p.value[k] == -2)
          s += kCrLf + QStringLiteral(" IF ") + X + QStringLiteral(" = . THEN ");
        else
          s += kCrLf + QStringLiteral(" IF ") + X + QStringLiteral(" = ") + position(p, p.u[k]) + QStringLiteral(" THEN ");
        s += P + QStringLiteral(" = ") + level(p, p.t[k]) + QStringLiteral(";");
        // ELSE ties a line to the next one, so the last has none. A value that matches no category
        // leaves the variable unassigned by this chain.
        if (k < p.n - 1) s += QStringLiteral("ELSE");
      }
    }
    // SAS can take the population off in one statement after the chain. The SQL writer has a
    // single expression and subtracts inside every branch.
    if (normalised(scale, population))
      s += kCrLf + QString::fromLatin1(kNormalise[scale]) + kCrLf + QStringLiteral(" ") + P + QStringLiteral(" = ") + P +
           QStringLiteral(" - ") + formatCodeNumber(population) + QStringLiteral(";");
    return tidy(s);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub GenerateMIVprobsSAScode\n") + QString::fromUtf8(e.what()), vbOKOnly);
    return QString();
  }
}

QString generateMIVprobsSQLcode(int32_t codeFormat, bool access, const Array1<QString>& names, const QString& variable,
                                const Array1<double>& values, const Array1<double>& probs, bool scaled, double population,
                                int16_t& scale, const BinVariable& kind) {
  try {
    Profile p = profileOf(names, variable, values, probs, scaled, scale);
    p.exactLevels = kind.exactNumbers;
    const QString L = getLeftBracket(codeFormat), R = getRightBracket(codeFormat);
    const QString quoted = ado::quotedSqlName(variable, L, R);
    // A date is compared as the workbench's day number, as its bins were made.
    const QString F = kind.isDate ? sqlDayNumber(access ? kCodeSqlAccess : codeFormat, quoted) : quoted;
    // Added behind each level. A population of -2.1 first gives " - -2.1", which tidy turns into "
    // + 2.1".
    const QString o = population != 0 || scale != 0 ? QStringLiteral(" - ") + formatCodeNumber(population) : QString();
    const QString column = ado::quotedSqlName(kind.varProbPrefix + variable, L, R);
    const bool continuous = kind.kind == BinVariableKind::Continuous;
    const int j = p.first;
    if (continuous && j >= p.n) throw std::runtime_error("The bin profile has only the missing-value point");
    QString s;
    // Comments are written on this path only; the Access text further down carries none.
    if (!access) {
      s = QString::fromLatin1(kOpeners[scale]) + inComment(variable) + QStringLiteral(" */");
      if (continuous) {
        s += kCrLf + QStringLiteral("CASE");
        if (p.missingFirst) s += kCrLf + kTab + QStringLiteral("WHEN ") + F + QStringLiteral(" IS NULL THEN ") + level(p, p.t[0]) + o;
        s += kCrLf + kTab + QStringLiteral("WHEN ") + belowFirst(p, F, false) + QStringLiteral(" THEN ") + level(p, p.t[j]) + o;
        for (int k = j; k < p.n - 1; ++k)
          s += kCrLf + kTab + QStringLiteral("WHEN ") + F + QStringLiteral(" < ") + position(p, p.u[k + 1]) + QStringLiteral(" THEN ") +
               segment(p, k, F) + o;
        s += kCrLf + kTab + QStringLiteral("WHEN ") + F + QStringLiteral(" >= ") + position(p, p.u[p.n - 1]) + QStringLiteral(" THEN ") +
             level(p, p.t[p.n - 1]) + o;
      } else {
        s += kCrLf + QStringLiteral(" /* categorical variable */") + kCrLf + QStringLiteral("CASE");
        // The CASE has no ELSE, so a value that matches no category gives NULL.
        for (int k = 0; k < p.n; ++k) {
          if (kind.kind == BinVariableKind::MarkerCategory)
            s += kCrLf + kTab + QStringLiteral("WHEN ") + markerTest(F, categoryOf(kind, p.value[k]), false) +
                 QStringLiteral(" THEN ") + level(p, p.t[k]) + o;
          else if (p.value[k] == -2)
            s += kCrLf + kTab + QStringLiteral("WHEN ") + F + QStringLiteral(" IS NULL THEN ") + level(p, p.t[k]) + o;
          else
            s += kCrLf + kTab + QStringLiteral("WHEN ") + F + QStringLiteral(" = ") + position(p, p.u[k]) + QStringLiteral(" THEN ") +
                 level(p, p.t[k]) + o;
        }
      }
      s += kCrLf + QStringLiteral("END") + kCrLf + kTab + QStringLiteral("AS ") + column;
      if (normalised(scale, population)) s = QString::fromLatin1(kNormalise[scale]) + kCrLf + s;
      return tidy(s);
    }
    // Counts the IIFs left open. Each call but the last ends with a comma, so the next IIF becomes
    // its third argument.
    int opened = 0;
    auto call = [&](const QString& condition, const QString& value, bool last) {
      s += kCrLf + kTab + QStringLiteral("IIF( ") + condition + QStringLiteral(" , ") + value + o;
      // Access's IIf (and SQLite's iif) need three arguments: a value outside every bin is Null.
      s += last ? QStringLiteral(" , Null") : QStringLiteral(" ,");
      ++opened;
    };
    if (continuous) {
      if (p.missingFirst) call(QStringLiteral("IsNull(") + F + QStringLiteral(")"), level(p, p.t[0]), false);
      call(belowFirst(p, F, true), level(p, p.t[j]), false);
      for (int k = j; k < p.n - 1; ++k) call(F + QStringLiteral(" < ") + position(p, p.u[k + 1]), segment(p, k, F), false);
      call(F + QStringLiteral(" >= ") + position(p, p.u[p.n - 1]), level(p, p.t[p.n - 1]), true);
    } else {
      for (int k = 0; k < p.n; ++k) {
        const bool last = k == p.n - 1;
        if (kind.kind == BinVariableKind::MarkerCategory)
          call(markerTest(F, categoryOf(kind, p.value[k]), true), level(p, p.t[k]), last);
        else if (p.value[k] == -2)
          call(QStringLiteral("IsNull(") + F + QStringLiteral(")"), level(p, p.t[k]), last);
        else
          call(F + QStringLiteral(" = ") + position(p, p.u[k]), level(p, p.t[k]), last);
      }
    }
    // Closes every open IIF at once. Three points without a missing-value bin make one IIF below
    // the first, two between the points and one from the last up, so four brackets.
    s += kCrLf + kTab + QString(opened, QLatin1Char(')')) + kCrLf + kTab + QStringLiteral("AS ") + column;
    return tidy(s);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub generateMIVprobsSQLcode\n") + QString::fromUtf8(e.what()), vbOKOnly);
    return QString();
  }
}
