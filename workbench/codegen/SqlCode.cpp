/*
 * Writes a recoding, a logistic model or a neural network as SQL for Access, SQL Server or MySQL.
 * GetSQLConversion settles which form is wanted, asking the user if need be, and
 * buildSqlConversion hands the context to SqlWriter. The writer recodes the source fields, scales
 * them to -1..+1 and puts the model's formula on top. These stages are either nested SELECTs,
 * written outermost first, or, in the efficient SQL Server form, successive statements that pass
 * rows on through temporary tables joined to the key. Column names and scaled terms are kept in
 * recode table order, which ties them to the coefficients.
 */
#include "workbench/codegen/SqlCode.h"

#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "workbench/codegen/SasCode.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"
#include "platform/LineBreak.h"

#include <exception>
#include <stdexcept>

namespace {

// The comma goes in front of every item but the first, so a list never ends in one and an unused
// section stays empty, which firstSelect relies on.
void appendItem(QString& section, const QString& item) {
  if (!section.isEmpty()) section += QStringLiteral(",") + kCrLf;
  section += item;
}

// Builds one text from one context. write() appends to names_ and terms_, so a writer serves for a
// single call, as in buildSqlConversion. The order inside it matters: names first, then the scaled
// terms made from them, then the output formulas that use the terms.
class SqlWriter {
 public:
  SqlWriter(const CodeContext& c, bool normalise, int32_t format, bool efficient)
      : c_(c), normalise_(normalise), format_(format), efficient_(efficient) {
    access_ = format == kCodeSqlAccess;
    mySql_ = format == kCodeMySql;
    L_ = getLeftBracket(format);
    R_ = getRightBracket(format);
    // Access SQL has no comments, so the markers stay empty for it and the section labels further
    // down are left out.
    if (!access_) {
      co_ = QStringLiteral(" /* ");
      cc_ = QStringLiteral(" */ ");
    }
    // Members of an ensemble each make temporary tables, so the member number keeps them apart:
    // member 3 uses #TABLE1_3.
    if (efficient_ && c.EnsembleMode) sfx_ = QStringLiteral("_") + QString::number(c.EnsembleMember);
    P_ = c.EnsembleMode ? c.Prefixes.ProbPrefix + QString::number(c.EnsembleMember)
                        : c.Prefixes.ProbPrefix + c.OutputName;
  }

  // Collects the stages as separate strings and joins them at the end, because the nested and the
  // efficient form need them in opposite orders. An algorithm it does not know gives the text
  // "Unimplemented", while an empty recode table throws.
  QString write() {
    const int algorithm = c_.Algorithm;
    if (algorithm != kDataRecoding && algorithm != kLogisticRegression && algorithm != kNeuralNetwork)
      return kCrLf + QStringLiteral("Unimplemented");
    if (c_.Recode.empty()) throw std::runtime_error("The recode table is empty");
    const int n = static_cast<int>(c_.Recode.size());
    for (int i = 1; i <= n; ++i) {
      const RecodeRow& r = row(i);
      // A filled continuous field gets the prefix Tran, so the column holding the median does not
      // share its name with the raw source column. Other fields keep their recode name.
      names_.push_back(isContinuous(r) && hasMissingFlag(c_, r.Source) ? QStringLiteral("Tran") + r.Name : r.Name);
    }
    QString s0 = header();
    if (format_ == kCodeSqlServer || format_ == kCodeMySql) {
      // Only the first member carries the database reminder and the model's description; later
      // members replace both with a comment giving their number.
      if (c_.EnsembleMode && c_.EnsembleMember != 1)
        s0 = kCrLf + QStringLiteral("/* ---- MODEL NUMBER ") + QString::number(c_.EnsembleMember) + QStringLiteral(" ---- */") +
             kCrLf;
      else
        s0 = kCrLf + QStringLiteral("/* USE YOUR_DATABASE_NAME_HERE */") + kCrLf + kCrLf + s0;
    }
    const QString s1 = firstSelect();
    // Scaling is what the models were trained on, so a model always gets it.
    if (normalise_ || algorithm != kDataRecoding) normaliseTerms();
    QString text;
    if (algorithm == kDataRecoding) {
      text = s0 + s1;
    } else if (algorithm == kLogisticRegression) {
      const QString s4 = logisticOutput();
      // The efficient form runs from the first table to the formula and then drops the table. The
      // nested form puts the formula first, since its SELECT encloses the recoding one.
      text = efficient_ ? s0 + s1 + s4 + kCrLf + kCrLf + QStringLiteral("DROP TABLE #TABLE1") + sfx_ : s0 + s4 + s1;
    } else {
      QString s3 = normaliseSection(), s9, s4;
      neuralOutput(s9, s4);
      // In the nested form s4, s9 and s3 each end by opening a bracket after FROM, and s1 closes
      // all three as A, B and C. Reordering these parts would leave the aliases on the wrong
      // level.
      text = efficient_ ? s0 + s1 + s3 + s9 + s4 + kCrLf + kCrLf + QStringLiteral("DROP TABLE #TABLE1") + sfx_ + kCrLf +
                              QStringLiteral("DROP TABLE #TABLE2") + sfx_ + kCrLf + QStringLiteral("DROP TABLE #TABLE3") + sfx_
                        : s0 + s4 + s9 + s3 + s1;
    }
    // An ensemble's MySQL text runs as one script with the merge after it: each member's
    // statement ends where the next begins.
    if (mySql_ && c_.EnsembleMode) text += QLatin1Char(';');
    return kCrLf + tidyGeneratedCode(text, mySql_ ? CodeQuoting::MySql : CodeQuoting::Sql);
  }

 private:
  // An ensemble on a table without a key: the members' tables keep their rows whole.
  bool keyed() const { return !c_.EnsembleMode || !c_.PrimaryKeyName.isEmpty(); }
  // Recode rows are counted from 1 here to match the coefficients, where 0 is the constant; names_
  // and terms_ are counted from 0. An index out of range throws.
  const RecodeRow& row(int i) const { return c_.Recode.at(static_cast<size_t>(i - 1)); }
  static bool isContinuous(const RecodeRow& r) { return r.Value == kContinuousValue; }
  QString q(const QString& name) const { return ado::quotedSqlName(name, L_, R_); }
  bool isDate(const QString& field) const { return c_.DateFields.contains(field); }

  QString dateNumber(const QString& field) const { return sqlDayNumber(format_, field); }

  // MySQL and MariaDB divide exact numbers to four extra decimals only, so the bounds go
  // in as floating literals there; a zero bound stays "0.0" for the tidy that drops it.
  QString bound(double value) const {
    QString text = getRealText(value);
    if (mySql_ && value != 0.0 && !text.contains(QLatin1Char('E'))) text += QStringLiteral("E0");
    return text;
  }

  // Where a statement would make a table: SELECT ... INTO for Access and SQL Server; MySQL
  // has no SELECT ... INTO table, so CREATE TABLE ... AS goes in front of the SELECT.
  QString createPrefix(bool active) const {
    return mySql_ && active ? QStringLiteral("CREATE TABLE ") + q(c_.ModelName) + QStringLiteral(" AS") + kCrLf : QString();
  }
  // Names the table to be made. When inactive, the clause is wrapped in the comment markers, so a
  // reader can switch it on by hand. MySQL gets nothing here because createPrefix has already
  // named the table.
  QString intoClause(bool active) const {
    if (!active) return co_ + QStringLiteral("INTO") + kCrLf + kTab + q(c_.ModelName) + cc_ + kCrLf;
    if (mySql_) return QString();
    return QStringLiteral("INTO") + kCrLf + kTab + q(c_.ModelName) + kCrLf;
  }

  // The description placed above the text. Access gets none, and a logistic algorithm number
  // outside 0 to 2 gives an empty header instead of a wrong one.
  QString header() const {
    if (access_) return QString();
    QString line;
    if (c_.Algorithm == kDataRecoding)
      return QStringLiteral(" /*") + kCrLf + QStringLiteral("This SQL code converts the source data in the following way...") +
             kCrLf + QStringLiteral("Categorical values are converted to binary flags") + kCrLf +
             QStringLiteral("A binary missing flag is created for all fields with missing values") + kCrLf +
             QStringLiteral("For continuous fields with missing values the missing value is replace with the median") +
             kCrLf + medianFillRuleText() + kCrLf + QStringLiteral("*/") + kCrLf + kCrLf;
    if (c_.Algorithm == kNeuralNetwork)
      line = QStringLiteral("This SQL code is a neural network with tanh hidden units and a logistic output unit.");
    else if (c_.LogisticAlgorithm == 2)
      line = QStringLiteral("This SQL code is a logistic regression model trained with iteratively weighted least squares.");
    else if (c_.LogisticAlgorithm == 1)
      line = QStringLiteral("This SQL code is a logistic regression model trained with back propagation of errors.");
    else if (c_.LogisticAlgorithm == 0)
      line = QStringLiteral("This SQL code is a logistic regression model trained with the BFGS algorithm.");
    else
      return QString();
    return QStringLiteral(" /*") + kCrLf + line + kCrLf + QStringLiteral("*/") + kCrLf + kCrLf;
  }

  // Sorts the recode rows into four lists: s1 unchanged fields, s2 filled ones, s8 missing flags
  // and s7 category flags. An Age with a missing flag and median 33 becomes CASE WHEN Age IS NULL
  // THEN 33 ELSE Age END, named TranAge. The grouping changes the column order, which does no harm
  // because later stages pick columns by name.
  QString firstSelect() const {
    const QString on = formatCodeNumber(c_.FlagTrueValue), off = formatCodeNumber(c_.FlagFalseValue);
    QString s1, s2, s7, s8;
    // An ensemble's key goes in first as an ordinary column; without a key it is simply left out.
    if (c_.EnsembleMode && keyed()) s1 = kTab + q(c_.PrimaryKeyName);
    for (int i = 1; i <= static_cast<int>(c_.Recode.size()); ++i) {
      const RecodeRow& r = row(i);
      const QString src = q(r.Source), name = q(names_[static_cast<size_t>(i - 1)]);
      const QString val = r.Value;
      if (val.trimmed() == kMissingFlagValue) {
        appendItem(s8, access_ ? kTab + QStringLiteral("IIF(IsNull( ") + src + QStringLiteral(")," ) + on + QStringLiteral(",") +
                                     off + QStringLiteral(") AS ") + name
                               : kTab + QStringLiteral("( CASE WHEN  ") + src + QStringLiteral(" IS NULL THEN ") + on +
                                     QStringLiteral(" ELSE ") + off + QStringLiteral(" END) AS ") + name);
      } else if (!isContinuous(r)) {
        // The empty category is the records whose text is missing, NULL as often as ''.
        if (access_ && val == QLatin1String("''"))
          appendItem(s7, kTab + QStringLiteral("IIF(") + src + QStringLiteral(" = ") + val + QStringLiteral(" OR IsNull(") + src +
                             QStringLiteral("),") + on + QStringLiteral(",") + off + QStringLiteral(") AS ") + name);
        else if (access_)
          appendItem(s7, kTab + QStringLiteral("IIF(") + src + QStringLiteral(" = ") + val + QStringLiteral(",") + on +
                             QStringLiteral(",") + off + QStringLiteral(") AS ") + name);
        else if (val == QLatin1String("''"))
          appendItem(s7, kTab + QStringLiteral("( CASE WHEN  ") + src + QStringLiteral(" = ") + val + QStringLiteral(" OR ") +
                             src + QStringLiteral(" IS NULL THEN ") + on + QStringLiteral(" ELSE ") + off +
                             QStringLiteral(" END) AS ") + name);
        else
          appendItem(s7, kTab + QStringLiteral("( CASE WHEN  ") + src + QStringLiteral(" = ") + val + QStringLiteral(" THEN ") +
                             on + QStringLiteral(" ELSE ") + off + QStringLiteral(" END) AS ") + name);
      } else if (hasMissingFlag(c_, r.Source)) {
        if (access_)
          appendItem(s2, kTab + QStringLiteral("IIF(IsNull(") + src + QStringLiteral("),") + r.Median + QStringLiteral(",") + src +
                             QStringLiteral(") AS ") + name);
        else
          appendItem(s2, kTab + QStringLiteral("( CASE WHEN  ") + src + QStringLiteral(" IS NULL THEN ") + r.Median +
                             QStringLiteral(" ELSE ") + (isDate(r.Source) ? dateNumber(src) : src) +
                             QStringLiteral(" END) AS ") + name);
      } else {
        appendItem(s1, kTab + q(r.Name));
      }
    }
    // The nested form carries the target through to the final result. The efficient form leaves it
    // out, as its later tables hold only the key and computed columns.
    if (!efficient_) appendItem(s1, kTab + q(c_.OutputName));
    if (!access_) {
      // The labels are added only now because appendItem looks for an empty section: a label put
      // in earlier would earn the first item a comma.
      if (!s1.isEmpty()) s1 = kTab + QStringLiteral(" /* unchanged variables */") + kCrLf + s1;
      if (!s7.isEmpty()) s7 = kTab + QStringLiteral(" /* classifier flag */") + kCrLf + s7;
      if (!s2.isEmpty()) s2 = kTab + QStringLiteral(" /* missing values replaced with median */") + kCrLf + s2;
      if (!s8.isEmpty()) s8 = kTab + QStringLiteral(" /* missing value flag */") + kCrLf + s8;
    }
    for (const QString* other : {&s2, &s8, &s7}) {
      if (other->isEmpty()) continue;
      // s1 can still be empty in the efficient form, when no field is unchanged, and then the
      // first filled list takes its place without a leading comma.
      s1 = s1.isEmpty() ? *other : s1 + QStringLiteral(",") + kCrLf + kCrLf + *other;
    }
    const QString view = q(c_.View);
    // A recoding run ends here: it always makes its table, and no filter is applied.
    if (c_.Algorithm == kDataRecoding)
      return kCrLf + createPrefix(true) + QStringLiteral("SELECT") + kCrLf + s1 + kCrLf + intoClause(true) +
             QStringLiteral("FROM") + kCrLf + kTab + view;
    const QString filter = GetSubPopFilterCode(c_, true, L_, R_, !access_);
    if (!efficient_) {
      QString s = kCrLf + QStringLiteral("SELECT") + kCrLf + s1 + kCrLf + QStringLiteral("FROM") + kCrLf + kTab + view + kCrLf +
                  filter + QStringLiteral(")A");
      // A network has two more enclosing SELECTs than a logistic model, one for the scaled inputs
      // and one for the hidden sums, so two more brackets are closed.
      if (c_.Algorithm == kNeuralNetwork) s += kCrLf + kCrLf + QStringLiteral(")B") + kCrLf + kCrLf + QStringLiteral(")C");
      return s;
    }
    // An ensemble already has its key in s1, and adding it again would give #TABLE1 the same
    // column twice.
    const QString key = c_.EnsembleMode ? QString() : kTab + q(c_.PrimaryKeyName) + QStringLiteral(",") + kCrLf;
    return kCrLf + QStringLiteral("SELECT") + kCrLf + key + s1 + kCrLf + QStringLiteral("INTO #TABLE1") + sfx_ + kCrLf +
           QStringLiteral("FROM") + kCrLf + kTab + view + kCrLf + filter + kCrLf +
           (c_.Algorithm == kLogisticRegression ? kCrLf : QString());
  }

  // Makes one scaled expression per recode row, in table order, so that term i belongs to
  // coefficient i. Flags go in as they are. A continuous field with bounds 0 and 80 maps 0 to -1,
  // 40 to 0 and 80 to +1, and values outside the bounds pass beyond -1 or +1 since nothing clips
  // them.
  void normaliseTerms() {
    for (int i = 1; i <= static_cast<int>(c_.Recode.size()); ++i) {
      const RecodeRow& r = row(i);
      const QString name = q(names_[static_cast<size_t>(i - 1)]);
      if (!isContinuous(r)) {
        terms_.push_back(name);
        continue;
      }
      const qsizetype input = c_.InputNames.indexOf(r.Source);
      if (input < 0) throw std::runtime_error((r.Source + QStringLiteral(" is not an input")).toStdString());
      // indexOf counts from 0 while the bounds are counted from 1, hence the + 1. A field that is
      // not among the inputs has no bounds and has thrown just above.
      const QString lo = bound(c_.FieldMin(input + 1)), hi = bound(c_.FieldMax(input + 1));
      // A date still under its source name has to be turned into a day number here. One that was
      // filled already became a number in firstSelect, and converting it twice would spoil it.
      const bool castHere = names_[static_cast<size_t>(i - 1)] == r.Source && isDate(r.Source);
      if (castHere)
        terms_.push_back(QStringLiteral("2.0 * (( ") + dateNumber(name) + QStringLiteral(" - ") + lo + QStringLiteral(") / (") +
                         hi + QStringLiteral(" - ") + lo + QStringLiteral(") - 0.5)"));
      else
        terms_.push_back(QStringLiteral("2.0 * ((") + name + QStringLiteral(" - ") + lo + QStringLiteral(") / (") + hi +
                         QStringLiteral(" - ") + lo + QStringLiteral(") - 0.5)"));
    }
  }

  // Names the scaled terms var_1, var_2 and so on for the network, whose hidden sums refer to them
  // by number. The efficient form selects the key and these columns into #TABLE2; the nested one
  // keeps every column of A beside them.
  QString normaliseSection() const {
    QString items;
    for (size_t i = 0; i < terms_.size(); ++i) {
      if (!items.isEmpty()) items += QStringLiteral(",");
      items += kCrLf + kTab + terms_[i] + QStringLiteral(" AS var_") + QString::number(i + 1);
    }
    if (!access_ && !items.isEmpty()) items = kCrLf + kCrLf + kTab + QStringLiteral(" /* normalise variables */") + items;
    if (efficient_)
      return QStringLiteral("SELECT") + kCrLf + kTab + QStringLiteral("#TABLE1") + sfx_ + QStringLiteral(".") + q(c_.PrimaryKeyName) +
             QStringLiteral(",") + kTab + items + kCrLf + QStringLiteral("INTO #TABLE2") + sfx_ + kCrLf +
             QStringLiteral("FROM #TABLE1") + sfx_ + kCrLf + kCrLf;
    return QStringLiteral("SELECT") + kCrLf + kTab + QStringLiteral("A.*,") + kTab + items + kCrLf + QStringLiteral("FROM(");
  }

  // Writes 1 / (1 + Exp(-sum)) with the scaled terms placed straight into the sum, so no var_
  // columns are needed. b(0) is the constant and the last term gets no plus sign. A sum of 0 gives
  // 0.5, and a sum of 0.25 about 0.562.
  QString logisticOutput() const {
    const Array1<double>& b = c_.ModelCoefficients;
    const int n = static_cast<int>(terms_.size());
    QString sum = kTab + formatCodeNumber(b(0)) + QStringLiteral(" +") + kCrLf;
    for (int i = 1; i <= n; ++i)
      sum += kTab + QStringLiteral("(") + formatCodeNumber(b(i)) + QStringLiteral(" * (") + terms_[static_cast<size_t>(i - 1)] +
             QStringLiteral("))") + (i < n ? QStringLiteral(" + ") + kCrLf : kCrLf);
    const QString formula = kCrLf + kCrLf + kTab + QStringLiteral("1 / (1 + Exp(-1 * ") + kCrLf + kTab + QStringLiteral("(") + kCrLf +
                            sum + kTab + QStringLiteral(")") + kCrLf + kTab + QStringLiteral("))") + kCrLf + kTab +
                            QStringLiteral(" AS ") + q(P_);
    // Only an ensemble member makes a table of its results, which a later merge can read; a single
    // model's clause is passed on as inactive.
    const bool active = c_.EnsembleMode;
    QString s;
    if (!efficient_)
      s = createPrefix(active) + QStringLiteral("SELECT") + kCrLf + kTab + QStringLiteral("A.*,") + formula + kCrLf +
          intoClause(active) + QStringLiteral("FROM(") + kCrLf;
    else
      s = QStringLiteral("SELECT") + kCrLf + kTab + QStringLiteral("#TABLE1") + sfx_ + QStringLiteral(".") + q(c_.PrimaryKeyName) +
          QStringLiteral(",") + formula + kCrLf + intoClause(active) + QStringLiteral("FROM") + kCrLf + kTab +
          QStringLiteral("#TABLE1") + sfx_ + kCrLf;
    if (access_) s = kCrLf + s;
    return s;
  }

  // Fills two stages at once: s9 computes one weighted sum per hidden unit as hval_k, and s4
  // combines their tanh values with the output weights. They have to be separate SELECTs, because
  // a column alias cannot be used in the select list that defines it.
  void neuralOutput(QString& s9, QString& s4) const {
    const int n = static_cast<int>(terms_.size());
    const Array1<double>& ow = c_.OutputWeights;
    const Array2<double>& hw = c_.HiddenWeights;
    // Both arrays are read from index 0 below, so a context without trained weights stops here
    // before any text is made.
    if (ow.empty() || c_.ModelCoefficients.empty()) throw SubscriptOutOfRange();
    const int64_t hidden = ow.ubound();
    if (!access_) {
      s4 = QStringLiteral(" /* weighted outputs */") + kCrLf + kTab;
      s9 = kTab + QStringLiteral(" /* inputs to the hidden neurons */");
    }
    s4 += QStringLiteral("(") + kCrLf + kTab + formatCodeNumber(ow(0)) + kCrLf;
    for (int64_t k = 1; k <= hidden; ++k) {
      s4 += kTab + QStringLiteral(" +");
      QString sum = kTab + QStringLiteral("(") + formatCodeNumber(hw(0, k)) + QStringLiteral(" + ") + kCrLf;
      for (int i = 1; i <= n; ++i)
        sum += kTab + QStringLiteral("(var_") + QString::number(i) + QStringLiteral(" * ") + formatCodeNumber(hw(i, k)) + QStringLiteral(") ") +
               (i < n ? QStringLiteral(" + ") + kCrLf : kCrLf);
      sum += kTab + QStringLiteral(")");
      s4 += QStringLiteral("(") + getSQLTanh(QStringLiteral("hval_") + QString::number(k), access_ ? 1 : 2) +
            QStringLiteral(" * ") + formatCodeNumber(ow(k)) + QStringLiteral(")") + kCrLf;
      s9 += kCrLf + sum + kCrLf + kTab + QStringLiteral("AS hval_") + QString::number(k);
      if (k != hidden) s9 += QStringLiteral(",") + kCrLf;
    }
    s4 += kTab + QStringLiteral(")");
    // The calibration was fitted as p = 1 / (1 + exp(-(b0 + b1 * net))) on the network's
    // output, so b0 is added after the scaling.
    const QString scaled = kCrLf + kTab + s4 + kCrLf + kTab + QStringLiteral("*") + formatCodeNumber(c_.ModelCoefficients(1));
    // With b0 = 0.2 and b1 = 1.75 a net output of 1 gives 0.2 + 1.75 = 1.95 and a probability of
    // about 0.875.
    const QString formula = kCrLf + kCrLf + kTab + QStringLiteral("1 / (1 + Exp(-1 *(") + formatCodeNumber(c_.ModelCoefficients(0)) +
                            QStringLiteral(" +") + scaled + kCrLf + kTab + QStringLiteral(")))") + kCrLf + kTab +
                            QStringLiteral("AS ") + q(P_);
    const bool active = c_.EnsembleMode;
    const QString key = q(c_.PrimaryKeyName);
    if (!efficient_) {
      s9 = QStringLiteral("SELECT") + kCrLf + kTab + QStringLiteral("B.*,") + kCrLf + kCrLf + s9 + kCrLf + QStringLiteral("FROM(") + kCrLf;
      s4 = kCrLf + createPrefix(active) + QStringLiteral("SELECT") + kCrLf + kTab +
           (active && keyed() ? QStringLiteral("C.") + key + QStringLiteral(",") : QStringLiteral("C.*,")) + formula + kCrLf +
           intoClause(active) + QStringLiteral("FROM(") + kCrLf;
    } else {
      s9 = QStringLiteral("SELECT") + kCrLf + kTab + QStringLiteral("#TABLE2") + sfx_ + QStringLiteral(".") + key +
           QStringLiteral(",") + kCrLf + kCrLf + s9 + kCrLf + QStringLiteral("INTO #TABLE3") + sfx_ + kCrLf +
           QStringLiteral("FROM #TABLE2") + sfx_ + kCrLf;
      s4 = kCrLf + QStringLiteral("SELECT") + kCrLf + kTab + QStringLiteral("#TABLE3") + sfx_ + QStringLiteral(".") + key +
           QStringLiteral(",") + formula + kCrLf + intoClause(active) + QStringLiteral("FROM #TABLE3") + sfx_ + kCrLf;
    }
  }

  // Held by reference, so the context must outlive the writer.
  const CodeContext& c_;
  bool normalise_, access_ = false, mySql_ = false;
  int32_t format_;
  bool efficient_;
  QString L_, R_, co_, cc_, sfx_, P_;
  std::vector<QString> names_, terms_;
};

}  // namespace

// Writes tanh from exponentials, as IIF for kind 1 and as CASE otherwise. Beyond 20 and -20 the
// result is given as 1 or -1, which is exact to double precision and keeps Exp from overflowing on
// large sums. x is pasted in six times and twice directly behind a minus sign, so it should be a
// plain column name: a sum such as a + b would have only its first part negated.
QString getSQLTanh(const QString& x, int16_t kind) {
  const QString t = QStringLiteral("(Exp(") + x + QStringLiteral(") - Exp(-") + x + QStringLiteral(")) / (Exp(") + x +
                    QStringLiteral(") + Exp(-") + x + QStringLiteral("))");
  if (kind == 1)
    return QStringLiteral("(IIF(") + x + QStringLiteral(" > 20,1,") + QStringLiteral("(IIF(") + x + QStringLiteral(" < -20,-1,") + t +
           QStringLiteral("))") + QStringLiteral("))");
  return QStringLiteral("( CASE") + kCrLf + kTab + QStringLiteral("WHEN ") + x + QStringLiteral(" > 20 THEN 1") + kCrLf + kTab +
         QStringLiteral("WHEN ") + x + QStringLiteral(" < -20 THEN -1") + kCrLf + kTab + QStringLiteral("ELSE ") + t + kCrLf + kTab +
         QStringLiteral("END )");
}

// The efficient form rests on SQL Server's # tables, so the request is quietly dropped for any
// other format and for recoding runs, which need a single SELECT. Errors reach the caller as
// exceptions.
QString buildSqlConversion(const CodeContext& c, bool normalise, int32_t codeFormat, bool efficient) {
  const bool offered = c.Algorithm != kDataRecoding && codeFormat == kCodeSqlServer;
  return SqlWriter(c, normalise, codeFormat, efficient && offered).write();
}

QString GetSQLConversion(const CodeContext& c, bool normalise, bool, bool, int32_t codeFormat) {
  // A copy is taken because a key typed by the user has to be put into the context, and the
  // caller's is const.
  CodeContext context = c;
  bool efficient = false;
  if (c.Algorithm != kDataRecoding && codeFormat == kCodeSqlServer) {
    if (c.EnsembleMode) {
      // The temporary tables of the efficient form are carried on the key.
      efficient = !c.PrimaryKeyName.isEmpty();
    } else if (c.SqlServerFormAsked) {
      // When the choice was made before, nobody is asked again, but a blank key still turns the
      // efficient form down.
      efficient = c.SqlServerEfficient && !c.PrimaryKeyName.trimmed().isEmpty();
    } else {
      if (MsgBox(QStringLiteral("There are 2 versions of the SQL code, do you want Efficient SQL code?"), vbYesNo) ==
          vbYes) {
        context.PrimaryKeyName = InputBox(QStringLiteral("Enter database primary key")).trimmed();
        // No key (the box cancelled or left empty) cannot join the temporary tables: the
        // nested form needs none.
        efficient = !context.PrimaryKeyName.isEmpty();
        if (efficient && c.KeepPrimaryKey) c.KeepPrimaryKey(context.PrimaryKeyName);
      }
      // The form really used is reported, not the answer given: a yes followed by an empty key is
      // kept as not efficient, with an empty key.
      if (c.KeepSqlServerForm) c.KeepSqlServerForm(efficient, efficient ? context.PrimaryKeyName : QString());
    }
  }
  // Only the writing is guarded. A std::exception from it, such as the one for an empty recode
  // table, becomes a message box and an empty text.
  try {
    return buildSqlConversion(context, normalise, codeFormat, efficient);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub GetSQLConversion\n") + QString::fromUtf8(e.what()), vbOKOnly);
    return QString();
  }
}
