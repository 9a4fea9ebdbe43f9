#include "workbench/codegen/SqlCode.h"

#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "workbench/codegen/SasCode.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"

#include <exception>
#include <stdexcept>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString TAB = QStringLiteral("\t");

QString num(double value) { return formatCodeNumber(value); }

void appendItem(QString& section, const QString& item) {
  if (!section.isEmpty()) section += QStringLiteral(",") + CRLF;
  section += item;
}

class SqlWriter {
 public:
  SqlWriter(const CodeContext& c, bool normalise, int32_t format, bool efficient)
      : c_(c), normalise_(normalise), format_(format), efficient_(efficient) {
    access_ = format == kCodeSqlAccess;
    mySql_ = format == kCodeMySql;
    L_ = getLeftBracket(format);
    R_ = getRightBracket(format);
    if (!access_) {
      co_ = QStringLiteral(" /* ");
      cc_ = QStringLiteral(" */ ");
    }
    if (efficient_ && c.EnsembleMode) sfx_ = QStringLiteral("_") + QString::number(c.EnsembleMember);
    P_ = c.EnsembleMode ? c.Prefixes.ProbPrefix + QString::number(c.EnsembleMember)
                        : c.Prefixes.ProbPrefix + c.OutputName;
  }

  QString write() {
    const int algorithm = c_.Algorithm;
    if (algorithm != kDataRecoding && algorithm != kLogisticRegression && algorithm != kNeuralNetwork)
      return CRLF + QStringLiteral("Unimplemented");
    if (c_.Recode.empty()) throw std::runtime_error("The recode table is empty");
    const int n = static_cast<int>(c_.Recode.size());
    for (int i = 1; i <= n; ++i) {
      const RecodeRow& r = row(i);
      names_.push_back(isContinuous(r) && hasMissingFlag(c_, r.Source) ? QStringLiteral("Tran") + r.Name : r.Name);
    }
    QString s0 = header();
    if (format_ == kCodeSqlServer || format_ == kCodeMySql) {
      if (c_.EnsembleMode && c_.EnsembleMember != 1)
        s0 = CRLF + QStringLiteral("/* ---- MODEL NUMBER ") + QString::number(c_.EnsembleMember) + QStringLiteral(" ---- */") +
             CRLF;
      else
        s0 = CRLF + QStringLiteral("/* USE YOUR_DATABASE_NAME_HERE */") + CRLF + CRLF + s0;
    }
    const QString s1 = firstSelect();
    // Scaling is what the models were trained on, so a model always gets it.
    if (normalise_ || algorithm != kDataRecoding) normaliseTerms();
    QString text;
    if (algorithm == kDataRecoding) {
      text = s0 + s1;
    } else if (algorithm == kLogisticRegression) {
      const QString s4 = logisticOutput();
      text = efficient_ ? s0 + s1 + s4 + CRLF + CRLF + QStringLiteral("DROP TABLE #TABLE1") + sfx_ : s0 + s4 + s1;
    } else {
      QString s3 = normaliseSection(), s9, s4;
      neuralOutput(s9, s4);
      text = efficient_ ? s0 + s1 + s3 + s9 + s4 + CRLF + CRLF + QStringLiteral("DROP TABLE #TABLE1") + sfx_ + CRLF +
                              QStringLiteral("DROP TABLE #TABLE2") + sfx_ + CRLF + QStringLiteral("DROP TABLE #TABLE3") + sfx_
                        : s0 + s4 + s9 + s3 + s1;
    }
    return CRLF + tidyGeneratedCode(text, mySql_ ? CodeQuoting::MySql : CodeQuoting::Sql);
  }

 private:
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
    return mySql_ && active ? QStringLiteral("CREATE TABLE ") + q(c_.ModelName) + QStringLiteral(" AS") + CRLF : QString();
  }
  QString intoClause(bool active) const {
    if (!active) return co_ + QStringLiteral("INTO") + CRLF + TAB + q(c_.ModelName) + cc_ + CRLF;
    if (mySql_) return QString();
    return QStringLiteral("INTO") + CRLF + TAB + q(c_.ModelName) + CRLF;
  }

  QString header() const {
    if (access_) return QString();
    QString line;
    if (c_.Algorithm == kDataRecoding)
      return QStringLiteral(" /*") + CRLF + QStringLiteral("This SQL code converts the source data in the following way...") +
             CRLF + QStringLiteral("Categorical values are converted to binary flags") + CRLF +
             QStringLiteral("A binary missing flag is created for all fields with missing values") + CRLF +
             QStringLiteral("For continuous fields with missing values the missing value is replace with the median") +
             CRLF + QStringLiteral("*/") + CRLF + CRLF;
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
    return QStringLiteral(" /*") + CRLF + line + CRLF + QStringLiteral("*/") + CRLF + CRLF;
  }

  QString firstSelect() const {
    const QString on = num(c_.FlagTrueValue), off = num(c_.FlagFalseValue);
    QString s1, s2, s7, s8;
    if (c_.EnsembleMode) s1 = TAB + q(c_.PrimaryKeyName);
    for (int i = 1; i <= static_cast<int>(c_.Recode.size()); ++i) {
      const RecodeRow& r = row(i);
      const QString src = q(r.Source), name = q(names_[static_cast<size_t>(i - 1)]);
      const QString val = r.Value;
      if (val.trimmed() == kMissingFlagValue) {
        appendItem(s8, access_ ? TAB + QStringLiteral("IIF(IsNull( ") + src + QStringLiteral(")," ) + on + QStringLiteral(",") +
                                     off + QStringLiteral(") AS ") + name
                               : TAB + QStringLiteral("( CASE WHEN  ") + src + QStringLiteral(" IS NULL THEN ") + on +
                                     QStringLiteral(" ELSE ") + off + QStringLiteral(" END) AS ") + name);
      } else if (!isContinuous(r)) {
        if (access_)
          appendItem(s7, TAB + QStringLiteral("IIF(") + src + QStringLiteral(" = ") + val + QStringLiteral(",") + on +
                             QStringLiteral(",") + off + QStringLiteral(") AS ") + name);
        else if (val == QLatin1String("''"))
          appendItem(s7, TAB + QStringLiteral("( CASE WHEN  ") + src + QStringLiteral(" = ") + val + QStringLiteral(" OR ") +
                             src + QStringLiteral(" IS NULL THEN ") + on + QStringLiteral(" ELSE ") + off +
                             QStringLiteral(" END) AS ") + name);
        else
          appendItem(s7, TAB + QStringLiteral("( CASE WHEN  ") + src + QStringLiteral(" = ") + val + QStringLiteral(" THEN ") +
                             on + QStringLiteral(" ELSE ") + off + QStringLiteral(" END) AS ") + name);
      } else if (hasMissingFlag(c_, r.Source)) {
        if (access_)
          appendItem(s2, TAB + QStringLiteral("IIF(IsNull(") + src + QStringLiteral("),") + r.Median + QStringLiteral(",") + src +
                             QStringLiteral(") AS ") + name);
        else
          appendItem(s2, TAB + QStringLiteral("( CASE WHEN  ") + src + QStringLiteral(" IS NULL THEN ") + r.Median +
                             QStringLiteral(" ELSE ") + (isDate(r.Source) ? dateNumber(src) : src) +
                             QStringLiteral(" END) AS ") + name);
      } else {
        appendItem(s1, TAB + q(r.Name));
      }
    }
    if (!efficient_) appendItem(s1, TAB + q(c_.OutputName));
    if (!access_) {
      if (!s1.isEmpty()) s1 = TAB + QStringLiteral(" /* unchanged variables */") + CRLF + s1;
      if (!s7.isEmpty()) s7 = TAB + QStringLiteral(" /* classifier flag */") + CRLF + s7;
      if (!s2.isEmpty()) s2 = TAB + QStringLiteral(" /* missing values replaced with median */") + CRLF + s2;
      if (!s8.isEmpty()) s8 = TAB + QStringLiteral(" /* missing value flag */") + CRLF + s8;
    }
    for (const QString* other : {&s2, &s8, &s7}) {
      if (other->isEmpty()) continue;
      s1 = s1.isEmpty() ? *other : s1 + QStringLiteral(",") + CRLF + CRLF + *other;
    }
    const QString view = q(c_.View);
    if (c_.Algorithm == kDataRecoding)
      return CRLF + createPrefix(true) + QStringLiteral("SELECT") + CRLF + s1 + CRLF + intoClause(true) +
             QStringLiteral("FROM") + CRLF + TAB + view;
    const QString filter = GetSubPopFilterCode(c_, true, L_, R_, !access_);
    if (!efficient_) {
      QString s = CRLF + QStringLiteral("SELECT") + CRLF + s1 + CRLF + QStringLiteral("FROM") + CRLF + TAB + view + CRLF +
                  filter + QStringLiteral(")A");
      if (c_.Algorithm == kNeuralNetwork) s += CRLF + CRLF + QStringLiteral(")B") + CRLF + CRLF + QStringLiteral(")C");
      return s;
    }
    const QString key = c_.EnsembleMode ? QString() : TAB + q(c_.PrimaryKeyName) + QStringLiteral(",") + CRLF;
    return CRLF + QStringLiteral("SELECT") + CRLF + key + s1 + CRLF + QStringLiteral("INTO #TABLE1") + sfx_ + CRLF +
           QStringLiteral("FROM") + CRLF + TAB + view + CRLF + filter + CRLF +
           (c_.Algorithm == kLogisticRegression ? CRLF : QString());
  }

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
      const QString lo = bound(c_.FieldMin(input + 1)), hi = bound(c_.FieldMax(input + 1));
      const bool castHere = names_[static_cast<size_t>(i - 1)] == r.Source && isDate(r.Source);
      if (castHere)
        terms_.push_back(QStringLiteral("2.0 * (( ") + dateNumber(name) + QStringLiteral(" - ") + lo + QStringLiteral(") / (") +
                         hi + QStringLiteral(" - ") + lo + QStringLiteral(") - 0.5)"));
      else
        terms_.push_back(QStringLiteral("2.0 * ((") + name + QStringLiteral(" - ") + lo + QStringLiteral(") / (") + hi +
                         QStringLiteral(" - ") + lo + QStringLiteral(") - 0.5)"));
    }
  }

  QString normaliseSection() const {
    QString items;
    for (size_t i = 0; i < terms_.size(); ++i) {
      if (!items.isEmpty()) items += QStringLiteral(",");
      items += CRLF + TAB + terms_[i] + QStringLiteral(" AS var_") + QString::number(i + 1);
    }
    if (!access_ && !items.isEmpty()) items = CRLF + CRLF + TAB + QStringLiteral(" /* normalise variables */") + items;
    if (efficient_)
      return QStringLiteral("SELECT") + CRLF + TAB + QStringLiteral("#TABLE1") + sfx_ + QStringLiteral(".") + q(c_.PrimaryKeyName) +
             QStringLiteral(",") + TAB + items + CRLF + QStringLiteral("INTO #TABLE2") + sfx_ + CRLF +
             QStringLiteral("FROM #TABLE1") + sfx_ + CRLF + CRLF;
    return QStringLiteral("SELECT") + CRLF + TAB + QStringLiteral("A.*,") + TAB + items + CRLF + QStringLiteral("FROM(");
  }

  QString logisticOutput() const {
    const Array1<double>& b = c_.ModelCoefficients;
    const int n = static_cast<int>(terms_.size());
    QString sum = TAB + num(b(0)) + QStringLiteral(" +") + CRLF;
    for (int i = 1; i <= n; ++i)
      sum += TAB + QStringLiteral("(") + num(b(i)) + QStringLiteral(" * (") + terms_[static_cast<size_t>(i - 1)] +
             QStringLiteral("))") + (i < n ? QStringLiteral(" + ") + CRLF : CRLF);
    const QString formula = CRLF + CRLF + TAB + QStringLiteral("1 / (1 + Exp(-1 * ") + CRLF + TAB + QStringLiteral("(") + CRLF +
                            sum + TAB + QStringLiteral(")") + CRLF + TAB + QStringLiteral("))") + CRLF + TAB +
                            QStringLiteral(" AS ") + q(P_);
    const bool active = c_.EnsembleMode;
    QString s;
    if (!efficient_)
      s = createPrefix(active) + QStringLiteral("SELECT") + CRLF + TAB + QStringLiteral("A.*,") + formula + CRLF +
          intoClause(active) + QStringLiteral("FROM(") + CRLF;
    else
      s = QStringLiteral("SELECT") + CRLF + TAB + QStringLiteral("#TABLE1") + sfx_ + QStringLiteral(".") + q(c_.PrimaryKeyName) +
          QStringLiteral(",") + formula + CRLF + intoClause(active) + QStringLiteral("FROM") + CRLF + TAB +
          QStringLiteral("#TABLE1") + sfx_ + CRLF;
    if (access_) s = CRLF + s;
    return s;
  }

  void neuralOutput(QString& s9, QString& s4) const {
    const int n = static_cast<int>(terms_.size());
    const Array1<double>& ow = c_.OutputWeights;
    const Array2<double>& hw = c_.HiddenWeights;
    if (ow.empty() || c_.ModelCoefficients.empty()) throw SubscriptOutOfRange();
    const int64_t hidden = ow.ubound();
    if (!access_) {
      s4 = QStringLiteral(" /* weighted outputs */") + CRLF + TAB;
      s9 = TAB + QStringLiteral(" /* inputs to the hidden neurons */");
    }
    s4 += QStringLiteral("(") + CRLF + TAB + num(ow(0)) + CRLF;
    for (int64_t k = 1; k <= hidden; ++k) {
      s4 += TAB + QStringLiteral(" +");
      QString sum = TAB + QStringLiteral("(") + num(hw(0, k)) + QStringLiteral(" + ") + CRLF;
      for (int i = 1; i <= n; ++i)
        sum += TAB + QStringLiteral("(var_") + QString::number(i) + QStringLiteral(" * ") + num(hw(i, k)) + QStringLiteral(") ") +
               (i < n ? QStringLiteral(" + ") + CRLF : CRLF);
      sum += TAB + QStringLiteral(")");
      s4 += QStringLiteral("(") + getSQLTanh(QStringLiteral("hval_") + QString::number(k), access_ ? 1 : 2) +
            QStringLiteral(" * ") + num(ow(k)) + QStringLiteral(")") + CRLF;
      s9 += CRLF + sum + CRLF + TAB + QStringLiteral("AS hval_") + QString::number(k);
      if (k != hidden) s9 += QStringLiteral(",") + CRLF;
    }
    s4 += TAB + QStringLiteral(")");
    // The calibration was fitted as p = 1 / (1 + exp(-(b0 + b1 * net))) on the network's
    // output, so b0 is added after the scaling.
    const QString scaled = CRLF + TAB + s4 + CRLF + TAB + QStringLiteral("*") + num(c_.ModelCoefficients(1));
    const QString formula = CRLF + CRLF + TAB + QStringLiteral("1 / (1 + Exp(-1 *(") + num(c_.ModelCoefficients(0)) +
                            QStringLiteral(" +") + scaled + CRLF + TAB + QStringLiteral(")))") + CRLF + TAB +
                            QStringLiteral("AS ") + q(P_);
    const bool active = c_.EnsembleMode;
    const QString key = q(c_.PrimaryKeyName);
    if (!efficient_) {
      s9 = QStringLiteral("SELECT") + CRLF + TAB + QStringLiteral("B.*,") + CRLF + CRLF + s9 + CRLF + QStringLiteral("FROM(") + CRLF;
      s4 = CRLF + createPrefix(active) + QStringLiteral("SELECT") + CRLF + TAB +
           (active ? QStringLiteral("C.") + key + QStringLiteral(",") : QStringLiteral("C.*,")) + formula + CRLF +
           intoClause(active) + QStringLiteral("FROM(") + CRLF;
    } else {
      s9 = QStringLiteral("SELECT") + CRLF + TAB + QStringLiteral("#TABLE2") + sfx_ + QStringLiteral(".") + key +
           QStringLiteral(",") + CRLF + CRLF + s9 + CRLF + QStringLiteral("INTO #TABLE3") + sfx_ + CRLF +
           QStringLiteral("FROM #TABLE2") + sfx_ + CRLF;
      s4 = CRLF + QStringLiteral("SELECT") + CRLF + TAB + QStringLiteral("#TABLE3") + sfx_ + QStringLiteral(".") + key +
           QStringLiteral(",") + formula + CRLF + intoClause(active) + QStringLiteral("FROM #TABLE3") + sfx_ + CRLF;
    }
  }

  const CodeContext& c_;
  bool normalise_, access_ = false, mySql_ = false;
  int32_t format_;
  bool efficient_;
  QString L_, R_, co_, cc_, sfx_, P_;
  std::vector<QString> names_, terms_;
};

}  // namespace

QString getSQLTanh(const QString& x, int16_t kind) {
  const QString t = QStringLiteral("(Exp(") + x + QStringLiteral(") - Exp(-") + x + QStringLiteral(")) / (Exp(") + x +
                    QStringLiteral(") + Exp(-") + x + QStringLiteral("))");
  if (kind == 1)
    return QStringLiteral("(IIF(") + x + QStringLiteral(" > 20,1,") + QStringLiteral("(IIF(") + x + QStringLiteral(" < -20,-1,") + t +
           QStringLiteral("))") + QStringLiteral("))");
  return QStringLiteral("( CASE") + CRLF + TAB + QStringLiteral("WHEN ") + x + QStringLiteral(" > 20 THEN 1") + CRLF + TAB +
         QStringLiteral("WHEN ") + x + QStringLiteral(" < -20 THEN -1") + CRLF + TAB + QStringLiteral("ELSE ") + t + CRLF + TAB +
         QStringLiteral("END )");
}

QString buildSqlConversion(const CodeContext& c, bool normalise, int32_t codeFormat, bool efficient) {
  const bool offered = c.Algorithm != kDataRecoding && codeFormat == kCodeSqlServer;
  return SqlWriter(c, normalise, codeFormat, efficient && offered).write();
}

QString GetSQLConversion(const CodeContext& c, bool normalise, bool, bool, int32_t codeFormat) {
  CodeContext context = c;
  bool efficient = false;
  if (c.Algorithm != kDataRecoding && codeFormat == kCodeSqlServer) {
    if (c.EnsembleMode) {
      efficient = true;
    } else if (MsgBox(QStringLiteral("There are 2 versions of the SQL code, do you want Efficient SQL code?"), vbYesNo) ==
               vbYes) {
      efficient = true;
      context.PrimaryKeyName = InputBox(QStringLiteral("Enter database primary key"));
      if (c.KeepPrimaryKey) c.KeepPrimaryKey(context.PrimaryKeyName);
    }
  }
  try {
    return buildSqlConversion(context, normalise, codeFormat, efficient);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub GetSQLConversion\n") + QString::fromUtf8(e.what()), vbOKOnly);
    return QString();
  }
}
