/*
 * Turns a stored scorecard into program text, either a SAS DATA step or an SQL statement, by
 * joining strings; none of it is run here. Both writers take the same CodeContext and follow the
 * same path: calibration constants and splined inputs, the weighted sum, its probability, the
 * correction for sampling, then the calibrated score. SAS reads top to bottom and overwrites
 * variables on the way, so the order of its sections matters. SQL nests queries instead, because a
 * column can be used by name only one level further out. The spline text comes ready-made from the
 * record and has to name its results with the prefixes used here.
 */
#include "workbench/codegen/ScorecardCode.h"

#include "platform/LineBreak.h"
#include "platform/NumberFormat.h"
#include "workbench/codegen/SasCode.h"
#include "workbench/codegen/SqlCode.h"

#include <cmath>
#include <stdexcept>

namespace {

// Puts no break after the last line, so callers add their own kCrLf where another section follows.
QString lines(const QStringList& l) { return l.join(kCrLf); }
// Every line after the section's first one tab further in.
QString indented(QString s) { return s.replace(kCrLf, kCrLf + kTab); }

// Coefficient i belongs to ScorecardVars.at(i - 1): the weights count from 1 and the list from 0.
// Callers here start at 1, so element 0 is not read.
double weight(const CodeContext& c, int i) { return c.ModelCoefficients(i); }

// Opens the DATA step. Constants, alphas, splined inputs and points per variable are worked out in
// the step but dropped from its output; the score, its probability and the two calibrated scores
// are not in the drop list and so stay.
QString scorecardHeader(const CodeContext& c, const QString& prob, const QString& score) {
  QStringList l = {QStringLiteral(" /* "),
                   kTab + QStringLiteral("This SAS® code generates a probability and also an optional score calibrated to be linear in (log) odds."),
                   kTab + QStringLiteral("Use the Korvalen Scorecard Monitor to verify the calibrated score."),
                   kTab + QStringLiteral("The model was built using the Korvalen Scorecard Builder Algorithm ©."),
                   QStringLiteral(" */"), QString(), QString(), QStringLiteral(" Data Korvalen_PSpline (drop = ")};
  // The names of the step's own working variables. A working variable added to a later section has
  // to be added here as well, or it turns up as a column of the output.
  for (const char* w : {"add mult n ", "beta0 beta1 ", "konst ", "good_multiplier ", "kor_gb ", "prob_bad ", "g_b_ratio ",
                        "kor_x kor_y kor_z ", "A B C M "})
    l << kTab + QString::fromLatin1(w);
  // A SAS numbered range: three variables give alpha_1-alpha_3, matching the alpha_ lines that
  // METHOD 2 writes.
  l << kTab + QStringLiteral("alpha_1-alpha_") + QString::number(c.ScorecardVars.size());
  for (const QString& v : c.ScorecardVars) l << kTab + sasName(prob + v);
  for (const QString& v : c.ScorecardVars) l << kTab + sasName(score + v);
  // Closes the drop list, then starts the keep list of the input data set.
  l << kTab + QStringLiteral(");") << QString() << QStringLiteral(" SET ") + sasDataSetName(c.View)
    << kTab + QStringLiteral("(keep = ");
  for (const QString& v : c.ScorecardVars) l << kTab + sasName(v);
  // The keep list limits what SAS reads from the input, so a field used only by the filter must be
  // in it too. Empty field names are skipped, as are fields already listed as a scorecard variable
  // or by an earlier condition.
  if (c.Filter.UseSubPop) {
    QStringList listed;
    for (const SubPopCondition& k : c.Filter.Conditions)
      if (!k.field.isEmpty() && !c.ScorecardVars.contains(k.field) && !listed.contains(k.field)) {
        listed << k.field;
        l << kTab + sasName(k.field);
      }
  }
  l << kTab + sasName(c.OutputName) << kTab + QStringLiteral(");") << QString();
  // The filter follows the SET statement, so records it rejects do not reach the calculations
  // below. SAS gets empty brackets here, where the SQL writer passes its own.
  return lines(l) + kCrLf + GetSubPopFilterCode(c, false, QString(), QString(), true);
}

QString coefficients(const ScorecardModel& m) {
  // GoodBadCode goes in as the text it is, while the other constants pass through
  // formatCodeNumber.
  const QStringList l = {
      QStringLiteral(" /* STEP 1 -  define calibration coefficients */"), QString(),
      kTab + QStringLiteral(" /* --- CALIBRATION COEFFICIENTS ---"), QString(),
      kTab + QStringLiteral("kor_x = kor_y to 1 (G/B odds) with kor_z points to double the G/B odds"),
      kTab + QStringLiteral("G/B Odds = kor_y * 2^((Score - kor_x) / kor_z)"),
      kTab + QStringLiteral("Score = kor_x + (log(odds/kor_y) * kor_z / log(2))"),
      kTab + QStringLiteral("NOTE1 - log = natural logarithm"),
      kTab + QStringLiteral("NOTE2 - log(2) is used because we are 'doubling' (x2) the odds"),
      kTab + QStringLiteral("NOTE3 - to validate the calibration on the development dataset, the 'good_multiplier' needs to remain 1"),
      QString(), QString(), kTab + QStringLiteral(" User defined calibration coefficients  are: "), kTab + QStringLiteral("*/"),
      kTab + QStringLiteral(" good_multiplier = ") + formatCodeNumber(m.GoodMultiplier) + QStringLiteral(" ; ") + kTab +
          QStringLiteral(" /* how should we multiply the goods to get the 'real' (unsampled) distribution */"),
      kTab + QStringLiteral(" kor_gb = ") + m.GoodBadCode + QStringLiteral(" ; ") + kTab + kTab +
          QStringLiteral(" /* higher target value represents what? (1= bads, 2=goods) */"),
      kTab + QStringLiteral(" kor_x = ") + formatCodeNumber(m.ScoreAtStandardOdds) + QStringLiteral(" ; "),
      kTab + QStringLiteral(" kor_y = ") + formatCodeNumber(m.StandardOdds) + QStringLiteral(" ;"),
      kTab + QStringLiteral(" kor_z = ") + formatCodeNumber(m.PointsToDoubleOdds) + QStringLiteral(" ;"), QString(), QString(), QString()};
  // The lines carry their own tabs, so this section does not go through indented().
  return kCrLf + kCrLf + kCrLf + lines(l) + kCrLf;
}

// Writes STEP 2: a heading that names the scale, then the stored SAS spline of each variable.
QString splines(const CodeContext& c) {
  const ScorecardModel& m = c.Scorecard;
  const char* scale[] = {"probabilities", "log odds", "odds"};
  const char* population[] = {"probability", "log odds", "odds"};
  // A scale outside 0 to 2 is labelled as probabilities. This affects the wording only; the spline
  // text itself is taken as stored.
  const int k = m.SplineScale >= 0 && m.SplineScale <= 2 ? m.SplineScale : 0;
  QString s = QStringLiteral(" /* STEP 2 - Convert the inputs to ") + QString::fromLatin1(scale[k]) +
              QStringLiteral(" using linear splines */") + kCrLf + kCrLf + QStringLiteral(" /* --- population ") +
              QString::fromLatin1(population[k]) + QStringLiteral(" = ") + formatCodeNumber(m.PopulationValue) + QStringLiteral(" ---*/") +
              kCrLf + kCrLf;
  // Row 0 of SplineCode holds the SAS text; the SQL writer takes rows 2 and 3. The second index is
  // the variable, counted from 1.
  for (int j = 1; j <= c.ScorecardVars.size(); ++j) s += m.SplineCode(0, j) + kCrLf + kCrLf;
  return indented(s);
}

}  // namespace

// Does in C++ what METHOD 2 does in SAS. For code 1 that method first turns y into 1 / y and z
// into -z, which makes x + z * ln(g / y) / ln 2 into x - z * ln(g * y) / ln 2. With x 600, y 60, z
// 20 and g 1 both branches give 600 - 118.14 = 481.86. The logarithm needs g and y above zero.
double scorecardKonst(const ScorecardModel& m) {
  const double x = m.ScoreAtStandardOdds, y = m.StandardOdds, z = m.PointsToDoubleOdds, g = m.GoodMultiplier;
  // The code is stored as text, so it is trimmed and parsed. Text that is no number parses as 0
  // and takes the code 1 branch below.
  if (m.GoodBadCode.trimmed().toDouble() == 2) return x + z * std::log(g / y) / std::log(2.0);
  return x - z * std::log(g * y) / std::log(2.0);
}

// Builds each section as its own string and joins them at the end. METHOD 1 goes through a
// probability to Korvalen_Calibrated_Score1; METHOD 2 adds up points per variable to
// Korvalen_Calibrated_Score2.
QString writeScorecardSAS(const CodeContext& c) {
  const ScorecardModel& m = c.Scorecard;
  // Comes before anything is read from the record, whose arrays are indexed directly below.
  if (!m.Stored) throw std::runtime_error("No scorecard has been built in this window");
  const QString prob = c.Prefixes.VarProbPrefix, points = c.Prefixes.ScorePrefix;
  const QString score = sasName(m.ScoreName(0));
  // The prefix is joined to the raw name first, so that sasName sees the whole variable name.
  // Sections F and G both read P, and F also overwrites it.
  const QString P = sasName(prob + m.ScoreName(0));
  const int n = static_cast<int>(c.ScorecardVars.size());
  const double beta0 = m.TransformCoefficients(0), beta1 = m.TransformCoefficients(1);

  // K is the sum of weight times population value over the variables. It is added to the score as
  // its last term and has to be taken off again wherever the score goes into the logistic.
  double K = 0;
  QStringList d = {QString(), QStringLiteral(" /* -------------------------"), QStringLiteral("       METHOD 1"),
                   QStringLiteral("   -------------------------*/"), QString(),
                   QStringLiteral(" /* --- Add the weighted components together --- */"),
                   QStringLiteral(" ") + score + QStringLiteral(" = ")};
  // Each component ends in a plus sign; the constant K written after the loop closes the sum.
  for (int i = 1; i <= n; ++i) {
    d << QStringLiteral(" (") + sasName(prob + c.ScorecardVars.at(i - 1)) + QStringLiteral(" * ") + formatCodeNumber(weight(c, i)) +
             QStringLiteral(")+");
    K += weight(c, i) * m.PopulationValue;
  }
  d << QStringLiteral(" ") + formatCodeNumber(K) << QStringLiteral(" ;");
  const QString sectionD = QStringLiteral(" /* STEP 3 -  Create the score */") + kCrLf + indented(lines(d));

  // The leading break puts the heading on a line of its own, so indented() gives it a tab like the
  // rest.
  const QString sectionE = indented(kCrLf + QStringLiteral(" /* --- OPTION 1: convert to probabilities using linear splines --- */") +
                                    kCrLf + m.ScoreSplineCode(0));

  QString option2 = kCrLf + kCrLf + kCrLf +
                    lines({QStringLiteral(" /* --- OPTION 2: convert to probabilities using logistic transform --- */"),
                           QStringLiteral("/*"), QStringLiteral(" beta0 = ") + formatCodeNumber(beta0) + QStringLiteral(" ;"),
                           QStringLiteral(" beta1 = ") + formatCodeNumber(beta1) + QStringLiteral(" ;"),
                           QStringLiteral(" coeff = beta0 + (( ") + score + QStringLiteral(" - ") + formatCodeNumber(K) +
                               QStringLiteral(" ) * beta1 ) ;"),
                           QStringLiteral(" ") + P + QStringLiteral(" = 1 / (1 + Exp(-1 * coeff));"), QStringLiteral("*/"),
                           QString()});
  // A negative K would read "- -3.5"; this makes it "+3.5", the same value.
  option2.replace(QStringLiteral("- -"), QStringLiteral("+"));
  // Undoes the sampling of the goods: P is turned into the probability of bad, its good/bad odds
  // are multiplied by good_multiplier, and the result is written back to P. With kor_gb 1, P 0.2
  // and a multiplier of 4 the odds go from 4 to 16 and P becomes 1 / 17 = 0.059. A prob_bad of 0
  // skips the division and stays 0.
  const QString real =
      kCrLf + lines({QStringLiteral(" /* Set the real (unsampled) probability */"), QStringLiteral(" IF kor_gb = 1 THEN"),
                     QStringLiteral("  prob_bad = ") + P + QStringLiteral(";"), QStringLiteral(" ELSE"),
                     QStringLiteral("  prob_bad = 1 - ") + P + QStringLiteral(";"), QString(),
                     QStringLiteral(" IF prob_bad > 0 THEN "), QStringLiteral(" DO;"),
                     QStringLiteral("   g_b_ratio = ( 1 / prob_bad ) -1 ;"),
                     QStringLiteral("   prob_bad = 1 / ( 1 + ( good_multiplier * g_b_ratio ) ) ;"), QStringLiteral(" END;"),
                     QString(), QStringLiteral(" IF kor_gb = 1 THEN"), QStringLiteral("  ") + P + QStringLiteral(" = prob_bad;"),
                     QStringLiteral(" ELSE"), QStringLiteral("  ") + P + QStringLiteral(" = 1 - prob_bad;")}) +
      kCrLf;
  const QString sectionF = indented(option2 + real);

  // Reads P after section F has corrected it, so the score reflects the unsampled odds. Odds equal
  // to kor_y give kor_x and each doubling adds kor_z: with 600, 60 and 20, odds of 120 give 620. A
  // prob_bad of 0 leaves the score unassigned, which SAS outputs as missing.
  const QString sectionG = indented(
      kCrLf +
      lines({QStringLiteral(" /* Calibrate to specified odds if required */"), QStringLiteral(" IF kor_gb = 1 THEN"),
             QStringLiteral("  prob_bad = ") + P + QStringLiteral(";"), QStringLiteral(" ELSE"),
             QStringLiteral("  prob_bad = 1 - ") + P + QStringLiteral(";"), QString(), QStringLiteral(" IF prob_bad > 0 THEN "),
             QStringLiteral(" DO;"), QStringLiteral("  g_b_ratio = ( 1 / prob_bad ) -1 ;"),
             QStringLiteral("  Korvalen_Calibrated_Score1 = kor_x + (log(g_b_ratio / kor_y) * kor_z / log(2));"),
             QStringLiteral(" END; ")}) +
      kCrLf);

  // For kor_gb 1 this method overwrites kor_y and kor_z, so it must stay behind section G, which
  // needs the values as the user set them. Everything from A to konst reads the changed values and
  // must stay below the IF. K plays no part here, since beta0 and beta1 apply to the sum without
  // it.
  QStringList h = {QStringLiteral(" /* -------------------------"), QStringLiteral("       METHOD 2"),
                   QStringLiteral("   -------------------------*/"), QString(),
                   QStringLiteral(" /* which target value represents 'bad' */"), QStringLiteral(" IF kor_gb = 1 THEN"),
                   QStringLiteral(" DO;"), QStringLiteral("    kor_y = 1 / kor_y;"), QStringLiteral("    kor_z = -1 *  kor_z;"),
                   QStringLiteral(" END;"), QString(), QStringLiteral(" /* alignment factors */"), QStringLiteral(" mult = 1 ;"),
                   QStringLiteral(" add = 0 ;"), QString(), QStringLiteral(" /* logistic transform coefficients */"),
                   QStringLiteral(" beta0 = ") + formatCodeNumber(beta0) + QStringLiteral(" ;"),
                   QStringLiteral(" beta1 = ") + formatCodeNumber(beta1) + QStringLiteral(" ;"), QString(),
                   QStringLiteral(" n = ") + QString::number(n) + QStringLiteral(";") + kTab +
                       QStringLiteral("/* number of variables in model */"),
                   QStringLiteral(" A = mult * kor_z / log(2) ;"), QStringLiteral(" B = beta0 / n ;"),
                   QStringLiteral(" C = A * B ;"), QStringLiteral(" M = A * beta1 ;"),
                   QStringLiteral(" konst = kor_x + (log(good_multiplier / kor_y) * kor_z / log(2)) ;"),
                   QStringLiteral(" konst = (konst * mult) + add ;") + kTab + QStringLiteral("/* (= ") +
                       formatCodeNumber(scorecardKonst(m)) + QStringLiteral("  ) */"),
                   QString(), QStringLiteral(" /* variable weightings */")};
  // The alphas must be assigned before the contribution lines below use them.
  for (int i = 1; i <= n; ++i)
    h << QStringLiteral(" alpha_") + QString::number(i) + QStringLiteral(" = ") + formatCodeNumber(weight(c, i)) + QStringLiteral(" ;");
  h << QString() << QStringLiteral(" /* overall variable contribution to score */");
  // beta0 is shared out evenly: each variable gets C = A * beta0 / n, so the n contributions add
  // up to A * (beta0 + beta1 * weighted sum). With beta0 -0.25, beta1 1.5, kor_z 20, kor_gb 2 and
  // a single variable of weight 2 and value 0.5, A is 28.85 and the points are -7.21 + 43.28 =
  // 36.07.
  for (int i = 1; i <= n; ++i) {
    const QString v = c.ScorecardVars.at(i - 1);
    h << QStringLiteral(" ") + sasName(points + v) + kTab + QStringLiteral(" = C + ( M * alpha_") + QString::number(i) +
             QStringLiteral(" * ") + sasName(prob + v) + QStringLiteral(" ) ;");
  }
  h << QString() << QStringLiteral(" /* calibrated score */") << QStringLiteral(" Korvalen_Calibrated_Score2 = ");
  // As in METHOD 1, each term brings its own plus sign and the last one, konst, ends the sum.
  for (const QString& v : c.ScorecardVars) h << QStringLiteral(" ") + sasName(points + v) + QStringLiteral(" + ");
  h << QStringLiteral(" konst ; ") << QString();
  const QString sectionH = indented(kCrLf + kCrLf + kCrLf + lines(h) + kCrLf);

  // The order is that of execution in SAS: constants, splines, score, probability, correction,
  // METHOD 1, METHOD 2. Run closes the step.
  return scorecardHeader(c, prob, points) + kCrLf + coefficients(m) + kCrLf + splines(c) + kCrLf + kCrLf + sectionD + kCrLf + kCrLf +
         sectionE + kCrLf + kCrLf + sectionF + kCrLf + sectionG + kCrLf + sectionH + kCrLf + QStringLiteral(" Run;");
}

// Builds four nested SELECTs. The innermost supplies constants and splined inputs, the next one
// coeff, the next the sampled probability, and the outermost the real probability and the
// calibrated score. Each level passes on all columns of the one inside it.
QString writeScorecardSQL(const CodeContext& c, int32_t codeFormat) {
  // Returned before the record is checked, so Access gets the notice even when no scorecard is
  // stored.
  if (codeFormat == kCodeSqlAccess) return QStringLiteral("Too complicated for Access!");
  const ScorecardModel& m = c.Scorecard;
  if (!m.Stored) throw std::runtime_error("No scorecard has been built in this window");
  const QString L = getLeftBracket(codeFormat), R = getRightBracket(codeFormat);
  // Column names and the view go through q so that they carry the dialect's brackets; coeff is
  // written plain both where it is defined and where it is used.
  auto q = [&](const QString& name) { return ado::quotedSqlName(name, L, R); };
  const QString prob = c.Prefixes.VarProbPrefix;
  // The sampled probability has a prefix of its own, because the real one is added further out as
  // prob + score name and both end up in the result.
  const QString Q = q(c.Prefixes.Prob1Prefix + m.ScoreName(0));
  const QString G = q(QStringLiteral("good_multiplier"));
  const int n = static_cast<int>(c.ScorecardVars.size());
  // Picks the spline text for the dialect: row 3 for MySQL, row 2 for the other formats.
  const int row = codeFormat == kCodeMySql ? 3 : 2;

  QString z1 = QStringLiteral("*,") + kCrLf + kTab + QStringLiteral(" /* --- CALIBRATION COEFFICIENTS ---") + kCrLf + kCrLf;
  for (const char* note : {"kor_x = kor_y to 1 (G/B odds) with kor_z points to double the G/B odds",
                           "G/B Odds = kor_y * 2^((Score - kor_x) / kor_z)",
                           "Score = kor_x + (log(odds/kor_y) * kor_z / log(2))", "NOTE1 - log = natural logarithm",
                           "NOTE2 - log(2) is used because we are 'doubling' (x2) the odds",
                           "NOTE3 - to validate the calibration on the development dataset, the 'good_multiplier' needs to remain 1"})
    z1 += kTab + QString::fromLatin1(note) + kCrLf;
  z1 += kCrLf + kTab + QStringLiteral(" User defined calibration coefficients  are: ") + kCrLf + kTab + QStringLiteral("*/") + kCrLf +
        kTab + QStringLiteral(" /* how should we multiply the goods to get the 'real' (unsampled) distribution */") + kCrLf;
  // Each constant becomes a column, which lets the outer levels refer to it by name. The comma
  // after each is needed because the spline columns follow in the same list.
  z1 += kTab + formatCodeNumber(m.GoodMultiplier) + QStringLiteral(" AS ") + G + QStringLiteral(",") + kCrLf + kCrLf + kTab +
        QStringLiteral(" /* higher target value represents what? (1= bads, 2=goods) */") + kCrLf;
  z1 += kTab + m.GoodBadCode + QStringLiteral(" AS ") + q(QStringLiteral("kor_gb")) + QStringLiteral(",") + kCrLf + kCrLf;
  z1 += kTab + formatCodeNumber(m.ScoreAtStandardOdds) + QStringLiteral(" AS ") + q(QStringLiteral("kor_x")) + QStringLiteral(",") + kCrLf;
  z1 += kTab + formatCodeNumber(m.StandardOdds) + QStringLiteral(" AS ") + q(QStringLiteral("kor_y")) + QStringLiteral(",") + kCrLf;
  z1 += kTab + formatCodeNumber(m.PointsToDoubleOdds) + QStringLiteral(" AS ") + q(QStringLiteral("kor_z")) + QStringLiteral(",") + kCrLf;

  const char* heading[] = {"/* Convert the inputs to probabilities using linear splines */",
                           "/* Convert the inputs to log odds using linear splines */",
                           "/*  Convert the inputs to odds using linear splines */"};
  const char* population[] = {"/* population probability = ", "/* population log odds = ", "/* population odds = "};
  // Same fallback as in splines(): an unknown scale gets the wording for probabilities.
  const int k = m.SplineScale >= 0 && m.SplineScale <= 2 ? m.SplineScale : 0;
  QString z2 = kTab + QString::fromLatin1(heading[k]) + kCrLf + QString::fromLatin1(population[k]) + formatCodeNumber(m.PopulationValue) +
               QStringLiteral(" */") + kCrLf + kCrLf;
  // Commas go between the spline columns but not after the last, since FROM comes next.
  for (int j = 1; j <= n; ++j) z2 += m.SplineCode(row, j) + (j < n ? QStringLiteral(",") + kCrLf + kCrLf : QString());
  z2 = indented(z2 + kCrLf + kCrLf);

  // Same constant as in the SAS step. Here it is both added inside the sum and subtracted outside
  // it, so coeff comes out as beta0 + beta1 * (weighted sum).
  double K = 0;
  QString sum = kCrLf + QStringLiteral("(");
  for (int i = 1; i <= n; ++i) {
    sum += kCrLf + QStringLiteral("(") + q(prob + c.ScorecardVars.at(i - 1)) + QStringLiteral(" * ") + formatCodeNumber(weight(c, i)) +
           QStringLiteral(")+");
    K += weight(c, i) * m.PopulationValue;
  }
  sum += kCrLf + formatCodeNumber(K) + kCrLf + QStringLiteral(")") + kCrLf;
  QString a = kCrLf + QStringLiteral("(") + kCrLf + formatCodeNumber(m.TransformCoefficients(0)) + QStringLiteral(" + (( ") + sum +
              QStringLiteral(" - ") + formatCodeNumber(K) + QStringLiteral(" ) * ") + formatCodeNumber(m.TransformCoefficients(1)) + QStringLiteral(")") +
              kCrLf + QStringLiteral(")") + kCrLf + QStringLiteral("AS coeff");
  // Done once the sum is in place. A negative weight inside it reads "* -2" and is not touched;
  // the subtraction of a negative K is.
  a.replace(QStringLiteral("- -"), QStringLiteral("+"));
  a = indented(a);

  QString b = codeFormat == kCodeSqlServer ? kTab + QStringLiteral(" /* Set the sampled probability */") : QString();
  // Beyond 35 either way the logistic is replaced by a constant just inside 0 and 1. Otherwise a
  // large coeff would round to exactly 1, and the next level, which divides by the probability or
  // by 1 minus it, would divide by zero.
  b += kCrLf + QStringLiteral("CASE") + kCrLf + kTab + QStringLiteral("WHEN coeff > 35 then 0.999999999999") + kCrLf + kTab +
       QStringLiteral("WHEN coeff < -35 then 0.00000000001") + kCrLf + kTab + QStringLiteral("ELSE (1 / (1 + Exp(-1 * coeff)))") +
       kCrLf + QStringLiteral("END") + kCrLf + kTab + QStringLiteral("AS ") + Q;
  b = indented(b);

  const QString gb = q(QStringLiteral("kor_gb"));
  // x1 treats the sampled probability as that of bad, x2 as that of good; both multiply the
  // good/bad odds by good_multiplier. For a sampled 0.2 and a multiplier of 4, x1 gives 1 / 17 =
  // 0.059 and x2 gives 1 - 1 / 2 = 0.5.
  const QString x1 = QStringLiteral("(1 / ( 1 + ( ") + G + QStringLiteral(" * (( 1 / ") + Q + QStringLiteral(")-1) ) ))");
  const QString x2 = QStringLiteral("(1 - 1 / ( 1 + ( ") + G + QStringLiteral(" * (( 1 / (1 - ") + Q + QStringLiteral("))-1) ) ))");
  // Both forms as the probability of bad, which is what y expects. The whole expression is
  // repeated in the score, since the real probability is a column of the same SELECT and cannot be
  // used there by name.
  const QString b1 = QStringLiteral("(") + x1 + QStringLiteral(")");
  const QString b2 = QStringLiteral("(1 - ") + x2 + QStringLiteral(")");
  // Turns a probability of bad into the calibrated score, by the formula printed in the notes. The
  // base of log cancels out, as one logarithm is divided by another.
  auto y = [&](const QString& bad) {
    return q(QStringLiteral("kor_x")) + QStringLiteral(" + (log((( 1 / ") + bad + QStringLiteral(" ) -1)/ ") + q(QStringLiteral("kor_y")) +
           QStringLiteral(") * ") + q(QStringLiteral("kor_z")) + QStringLiteral(" / log(2))");
  };
  // The CASE has no ELSE, so a kor_gb other than 1 or 2 yields NULL here and in the score below.
  // The comma at the end leads on to c2.
  const QString c1 = indented(kCrLf + kCrLf + kCrLf + QStringLiteral(" /* Set the real (unsampled) probability */") + kCrLf +
                              QStringLiteral("CASE") + kCrLf + kCrLf + kTab + QStringLiteral("WHEN ") + gb +
                              QStringLiteral(" = 1 THEN ") + x1 + kCrLf + kTab + QStringLiteral("WHEN ") + gb +
                              QStringLiteral(" = 2 THEN ") + x2 + kCrLf + QStringLiteral("END") + kCrLf + kTab +
                              QStringLiteral("AS ") + q(prob + m.ScoreName(0)) + QStringLiteral(","));
  const QString c2 = indented(kCrLf + QStringLiteral(" /* Calibrate to specified odds if required */") + kCrLf + QStringLiteral("CASE") +
                              kCrLf + kTab + QStringLiteral("WHEN ") + gb + QStringLiteral(" = 1 THEN ") + y(b1) + kCrLf + kTab +
                              QStringLiteral("WHEN ") + gb + QStringLiteral(" = 2 THEN ") + y(b2) + kCrLf + QStringLiteral("END") +
                              kCrLf + kTab + QStringLiteral("AS ") + q(QStringLiteral("Korvalen_Calibrated_Score1")));
  // Goes into the innermost query, so the outer levels work on the selected records alone.
  const QString filter = GetSubPopFilterCode(c, true, L, R, true);
  // Written from the outside in: C.* is the result of the B level, B.* that of the A level. The
  // INTO clause is left as a comment for the user to enable, and the USE line holds a placeholder
  // for the database name.
  return kCrLf + kCrLf + QStringLiteral("USE YOUR_DATABASE_NAME_HERE") + kCrLf + kCrLf + QStringLiteral("SELECT") + kCrLf + kTab +
         QStringLiteral("C.*,") + c1 + kCrLf + c2 + kCrLf + QStringLiteral(" /* INTO") + kCrLf + kTab +
         QStringLiteral("Korvalen_Scorecard */ ") + kCrLf + QStringLiteral("FROM(") + kCrLf + kCrLf + QStringLiteral("SELECT") + kCrLf +
         kTab + QStringLiteral("B.*,") + kCrLf + b + kCrLf + QStringLiteral("FROM(") + kCrLf + kCrLf + QStringLiteral("SELECT") + kCrLf +
         kTab + QStringLiteral("A.*,") + kCrLf + a + kCrLf + QStringLiteral("FROM(") + kCrLf + kCrLf + QStringLiteral("SELECT") + kCrLf +
         kTab + QStringLiteral("z.") + z1 + kCrLf + z2 + kCrLf + QStringLiteral("FROM") + kCrLf + kTab + q(c.View) +
         QStringLiteral(" z") + filter + kCrLf + kCrLf + QStringLiteral(")A") + kCrLf + kCrLf + QStringLiteral(")B") + kCrLf + kCrLf +
         QStringLiteral(")C");
}
