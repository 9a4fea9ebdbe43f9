// The MARS writers' output run by real engines: the SPSS syntax by PSPP, both SQL forms
// by SQLite. References: R's earth on the housing demo (fixture made by
// testdata/make_mars_fixtures.R) and, for the hand-made rules, the small evaluator below.
#include "converter/core/MarsSpss.h"
#include "converter/core/MarsSql.h"
#include "platform/office/SpssSession.h"
#include "platform/testing/Responders.h"
#include "platform/testing/SqlDialectCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <optional>
#include "platform/testing/Demos.h"

namespace {

using Row = std::map<QString, QString>;   // raw texts of a CSV row; "" is missing

// Splits at every comma with no regard for quotes, so the fixtures must not hold commas inside a
// cell. The checks here are EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::vector<Row> readCsv(const QString& path, QStringList* header) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  QTextStream in(&f);
  *header = in.readLine().trimmed().split(QLatin1Char(','));
  std::vector<Row> rows;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty()) continue;
    const QStringList cells = line.split(QLatin1Char(','));
    Row r;
    // A row shorter than the header is filled up with "", so at() finds every header column in
    // every row and the gap counts as missing.
    for (qsizetype i = 0; i < header->size(); ++i) r[(*header)[i]] = i < cells.size() ? cells[i] : QString();
    rows.push_back(r);
  }
  return rows;
}

MarsModel loadRules(const QString& path) {
  QStringList lines;
  EXPECT_TRUE(ReadModelTextFile(path, lines));
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  EXPECT_TRUE(ParseMarsLines(lines, m));
  return m;
}

// A small MARS evaluator written from the shapes alone: hinge and mirror, parent
// products, category lists, presence and absence flags; a hinge of a missing input is 0.
class MarsEvaluator {
 public:
  // Keeps a reference, not a copy, so the model must outlive the evaluator.
  explicit MarsEvaluator(const MarsModel& m) : model_(m) {}
  // Works through the definitions in order and stores each result under its name. A parent must
  // therefore be defined before the functions that multiply by it, or at() throws. The equation is
  // then summed from the stored values.
  double evaluate(const Row& row) const {
    std::map<QString, double> bf;
    // Splits a definition into name, body and parents: "BF3 = max(0, X1 - 2) * BF1;" gives "BF3",
    // "max(0, X1 - 2)" and " * BF1". The body is matched lazily so that the parents fall into the
    // third group.
    static const QRegularExpression def(QStringLiteral("^(\\w+) = (.*?)((?: \\* \\w+)*);$"));
    static const QRegularExpression hinge(QStringLiteral("^max\\(0, (\\w+) ([+-]) ([-0-9.eE]+)\\)$"));
    // The knot stands first here. With X1 at 3.5, "max(0, 2 - X1)" gives 0 where the hinge "max(0,
    // X1 - 2)" gives 1.5.
    static const QRegularExpression mirror(QStringLiteral("^max\\(0, ([-0-9.eE]+) - (\\w+)\\)$"));
    static const QRegularExpression flag(QStringLiteral("^\\( (\\w+) ([>=]) \\.\\)$"));
    // Finds one category test at a time; a quoted text may hold a doubled quote, which stands for
    // a single one.
    static const QRegularExpression test(QStringLiteral("(\\w+) = (\"(?:[^\"]|\"\")*\"|[-0-9.eE]+)"));
    for (const QString& d : model_.BasisFunctionDefinitions) {
      const auto m = def.match(d);
      EXPECT_TRUE(m.hasMatch()) << d.toStdString();
      const QString body = m.captured(2);
      double v = 0;
      if (const auto h = hinge.match(body); h.hasMatch()) {
        const auto x = number(row, h.captured(1));
        const double c = h.captured(3).toDouble();
        v = x ? std::max(0.0, h.captured(2) == QLatin1String("+") ? *x + c : *x - c) : 0.0;
      } else if (const auto h2 = mirror.match(body); h2.hasMatch()) {
        const auto x = number(row, h2.captured(2));
        v = x ? std::max(0.0, h2.captured(1).toDouble() - *x) : 0.0;
      } else if (const auto f = flag.match(body); f.hasMatch()) {
        const bool present = row.at(f.captured(1)).trimmed().size() > 0;
        // ">" asks for a value and "=" for a gap, so the flag is 1 when the question and the cell
        // agree: "=" on an empty cell compares false with false and gives 1.
        v = (f.captured(2) == QLatin1String(">")) == present ? 1 : 0;
      } else {
        // The categories are alternatives, so one match is enough for 1. Numbers are compared by
        // value, so "1" meets "1.0". The isEmpty check is needed because an empty text converts to
        // 0 and would otherwise match category 0.
        for (auto it = test.globalMatch(body); it.hasNext();) {
          const auto t = it.next();
          QString want = t.captured(2);
          const QString have = row.at(t.captured(1));
          if (want.startsWith(QLatin1Char('"')))
            v = v || have == want.mid(1, want.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
          else
            v = v || (!have.isEmpty() && have.toDouble() == want.toDouble());
        }
      }
      // " * BF1 * BF2" splits into the two names, and each stored value is multiplied in. A parent
      // at 0 switches the whole product off.
      for (const QString& parent : m.captured(3).split(QStringLiteral(" * "), Qt::SkipEmptyParts)) v *= bf.at(parent.trimmed());
      bf[m.captured(1)] = v;
    }
    static const QRegularExpression term(QStringLiteral("([+-]) ([0-9.eE+-]+) \\* (\\w+)"));
    QString right = model_.Equation.mid(model_.Equation.indexOf(QLatin1Char('=')) + 1).trimmed();
    // The intercept reaches to the first blank and the signed terms follow: in "y = 1.5 + 2 * BF1
    // - 0.5 * BF2" the sum starts at 1.5, adds twice BF1 and takes off half of BF2.
    const qsizetype firstBlank = right.indexOf(QLatin1Char(' '));
    double y = right.left(firstBlank).toDouble();
    for (auto it = term.globalMatch(right.mid(firstBlank)); it.hasNext();) {
      const auto t = it.next();
      y += (t.captured(1) == QLatin1String("-") ? -1 : 1) * t.captured(2).toDouble() * bf.at(t.captured(3));
    }
    return y;
  }

 private:
  // An empty result keeps a gap apart from a true 0, which a hinge would treat as an ordinary
  // value. A name that is no column of the row throws.
  static std::optional<double> number(const Row& row, const QString& name) {
    const QString text = row.at(name).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text.toDouble();
  }
  const MarsModel& model_;
};

// Both .sav files made by PSPP from the CSV files, once for the whole program.
class MarsEngines : public ::testing::Test {
 protected:
  // Writes one script that reads both CSV files and saves each as .sav, then has PSPP run it. dir_
  // has to be set first, since the path helpers use it.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    const QString syntax = dir_->filePath(QStringLiteral("make.sps"));
    QFile f(syntax);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // FIRSTCASE=2 skips the header line. The variables are named in the script and matched by
    // position, so their lists must follow the column order of the CSV files.
    const QString csvOptions = QStringLiteral(" /DELIMITERS=\",\" /FIRSTCASE=2 /ARRANGEMENT=DELIMITED");
    QTextStream out(&f);
    out << "GET DATA /TYPE=TXT /FILE=" << spssQuotedPath(demoFile(QStringLiteral("housing.csv")))
        << csvOptions << "\n /VARIABLES=HouseID F8.0 FloorArea F10.3 Bedrooms F8.0 AgeYears F8.0 DistanceToCentre F10.3 GardenArea F8.0 Price F12.0.\n"
        << "SAVE OUTFILE=" << spssQuotedPath(housingSav()) << ".\n"
        << "GET DATA /TYPE=TXT /FILE=" << spssQuotedPath(QDir::current().absoluteFilePath(QStringLiteral("testdata/mars_flags.csv")))
        << csvOptions << "\n /VARIABLES=ID F8.0 X1 F10.3 X10 F10.3 SEX F8.0 REGION A8.\n"
        << "SAVE OUTFILE=" << spssQuotedPath(flagsSav()) << ".\n";
    // The script must be complete on disk before PSPP opens it.
    f.close();
    QString errors;
    ASSERT_TRUE(runPspp(syntax, &errors)) << errors.toStdString();
  }
  // Deleting the object removes the folder together with the script and both .sav files.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static QString housingSav() { return dir_->filePath(QStringLiteral("housing.sav")); }
  static QString flagsSav() { return dir_->filePath(QStringLiteral("flags.sav")); }

  // The syntax run on the file by PSPP; the new variable's value by row.
  static std::vector<double> runSpss(const QString& sav, const QString& syntax, const char* variable) {
    SpssSession session;
    QString error;
    EXPECT_TRUE(session.open(sav, &error)) << error.toStdString();
    EXPECT_TRUE(session.runSyntax(syntax, &error)) << error.toStdString();
    QStringList names;
    std::vector<std::vector<double>> columns;
    EXPECT_TRUE(readSpssNumbers(session.resultFile(), &names, &columns, &error)) << error.toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("BF1")));   // dropped again
    const qsizetype at = names.indexOf(QString::fromLatin1(variable));
    EXPECT_GE(at, 0);
    // A missing variable gives an empty list instead of an index of -1; the callers' size check
    // then stops the test.
    return at < 0 ? std::vector<double>{} : columns[static_cast<size_t>(at)];
  }

  static QTemporaryDir* dir_;
};
QTemporaryDir* MarsEngines::dir_ = nullptr;

// A table in an in-memory SQLite database from CSV rows; "" is NULL, texts stay texts.
class SqliteTable {
 public:
  // Every table gets an extra empty [score] column, which the Access form fills. The SQL Server
  // form adds its own column through ALTER TABLE.
  SqliteTable(const QStringList& header, const std::vector<Row>& rows, const QStringList& textColumns) {
    sqlite3_open(":memory:", &db_);
    // Registered under the name accessStatement puts into the SQL; the two must be changed
    // together.
    sqlite3_create_function(db_, "AccessIsNull", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, isNull, nullptr, nullptr);
    QStringList columns;
    for (const QString& h : header) columns << QStringLiteral("[%1] %2").arg(h, textColumns.contains(h) ? "TEXT" : "REAL");
    exec(QStringLiteral("CREATE TABLE [Data Table] (%1, [score] REAL)").arg(columns.join(QStringLiteral(", "))));
    for (const Row& r : rows) {
      QStringList values;
      for (const QString& h : header) {
        const QString v = r.at(h);
        // A gap is written as a bare NULL, a text in single quotes with inner ones doubled, and a
        // number exactly as it stands in the CSV.
        values << (v.isEmpty() ? QStringLiteral("NULL")
                   : textColumns.contains(h) ? QLatin1Char('\'') + QString(v).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'')
                                             : v);
      }
      exec(QStringLiteral("INSERT INTO [Data Table] VALUES (%1, NULL)").arg(values.join(QStringLiteral(", "))));
    }
  }
  ~SqliteTable() { sqlite3_close(db_); }
  bool exec(const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n" << sql.toStdString();
    // SQLite allocates the message, so it has to be freed with SQLite's own function, and only
    // after the check above has printed it. Freeing null does nothing.
    sqlite3_free(message);
    return rc == SQLITE_OK;
  }
  // Rows come back in the order they were inserted, so index i is the CSV's row i. NULL becomes
  // NaN, which expectRelative reports as a failure.
  std::vector<double> column(const char* name) {
    std::vector<double> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, QStringLiteral("SELECT [%1] FROM [Data Table] ORDER BY rowid").arg(QLatin1String(name)).toUtf8().constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      out.push_back(sqlite3_column_type(st, 0) == SQLITE_NULL ? std::nan("") : sqlite3_column_double(st, 0));
    sqlite3_finalize(st);
    return out;
  }

 private:
  // Gives -1 for a null because that is Access's value for True; SQLite takes any number but 0 as
  // true.
  static void isNull(sqlite3_context* c, int, sqlite3_value** v) { sqlite3_result_int(c, sqlite3_value_type(v[0]) == SQLITE_NULL ? -1 : 0); }
  sqlite3* db_ = nullptr;
};

// Access's statement as SQLite takes it: "IsNull" is an operator word of SQLite's, so the
// function registered in its place goes by another name.
QString accessStatement(const QString& sql) {
  QString out = sql;
  return out.replace(QStringLiteral("IIf(IsNull("), QStringLiteral("IIf(AccessIsNull("));
}

// SQL Server's statement as SQLite takes it: ALTER TABLE alone, USE and Go dropped.
std::vector<QString> sqlServerStatements(const QString& sql) {
  std::vector<QString> out;
  QString update;
  for (const QString& line : sql.split(QStringLiteral("\r\n"))) {
    if (line.startsWith(QStringLiteral("USE ")) || line == QLatin1String("Go")) continue;
    if (line.startsWith(QStringLiteral("ALTER TABLE "))) {
      out.push_back(line);
      continue;
    }
    update += line + QLatin1Char('\n');
  }
  // Whatever is left forms one statement and goes last, since it may fill the column an ALTER
  // TABLE before it has added.
  out.push_back(update);
  return out;
}

void expectRelative(double got, double want, double tolerance, const std::string& where) {
  // NaN gets its own check, so that a row the engine left empty is named as such.
  ASSERT_FALSE(std::isnan(got)) << where;
  // The tolerance is relative above 1 and absolute below: at 1e-9 a value of 250000 may be off by
  // 0.00025, a value of 0.2 by 0.000000001.
  EXPECT_LE(std::abs(got - want), tolerance * std::max(1.0, std::abs(want))) << where << " got " << got << " want " << want;
}

// A new field is called "mars out", whose blank makes the writers handle a name that needs
// quoting; otherwise the result goes into the table's existing "score" column.
MarsSqlOptions sqlOptions(int dialect, bool createField) {
  MarsSqlOptions o;
  o.dialect = dialect;
  o.tableName = QStringLiteral("Data Table");
  o.fieldName = createField ? QStringLiteral("mars out") : QStringLiteral("score");
  o.createNewOutputField = createField;
  return o;
}

}  // namespace

TEST_F(MarsEngines, HousingSyntaxInPsppAndBothSqlFormsInSqliteMatchEarth) {
  const MarsModel model = loadRules(QStringLiteral("testdata/housing_mars.txt"));
  EXPECT_EQ(model.InputNames.size(), 5);
  QStringList header;
  const std::vector<Row> rows = readCsv(demoFile(QStringLiteral("housing.csv")), &header);
  QStringList predictionHeader;
  // Keyed by HouseID and not by position, because rows with a gap have no prediction and the two
  // files do not line up.
  std::map<QString, double> earth;
  for (const Row& r : readCsv(QStringLiteral("testdata/housing_mars_predictions.csv"), &predictionHeader))
    earth[r.at(QStringLiteral("HouseID"))] = r.at(QStringLiteral("prediction")).toDouble();
  // Without this an empty prediction file would go unnoticed: every row would be held against the
  // evaluator alone.
  ASSERT_GT(earth.size(), 1000u);

  const std::vector<double> spss = runSpss(housingSav(), GenerateMarsSpss(model, QStringLiteral("mars_out"), true), "mars_out");
  // The loop below indexes the PSPP values by CSV row, so the counts must agree first.
  ASSERT_EQ(spss.size(), rows.size());

  ScopedMsgBoxResponder boxes;
  SqliteTable server(header, rows, {});
  for (const QString& statement : sqlServerStatements(GenerateMarsSql(model, sqlOptions(MarsSqlServer, true)))) server.exec(statement);
  const std::vector<double> sqlServer = server.column("mars out");
  // A second database, so neither SQL form can find a column or value left by the other.
  SqliteTable access(header, rows, {});
  access.exec(accessStatement(GenerateMarsSql(model, sqlOptions(MarsSqlAccess, false))));
  const std::vector<double> sqlAccess = access.column("score");

  MarsEvaluator evaluator(model);
  size_t compared = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString id = rows[i].at(QStringLiteral("HouseID"));
    // Rows with a gap have no earth prediction; there the engines must agree with the
    // evaluator (the gap's hinges are 0).
    const auto it = earth.find(id);
    const double want = it != earth.end() ? it->second : evaluator.evaluate(rows[i]);
    compared += it != earth.end();
    expectRelative(spss[i], want, 1e-9, "PSPP row " + id.toStdString());
    expectRelative(sqlServer[i], want, 1e-9, "SQL Server form row " + id.toStdString());
    expectRelative(sqlAccess[i], want, 1e-9, "Access form row " + id.toStdString());
  }
  // Counts the rows held against earth, so a prediction whose HouseID is not in the data shows up.
  EXPECT_EQ(compared, earth.size());
}

TEST_F(MarsEngines, FlagsCategoriesAndGapsAgreeRowByRowAcrossEvaluatorPsppAndSqlite) {
  const MarsModel model = loadRules(QStringLiteral("testdata/mars_flags.txt"));
  // The model's inputs come in another order than the CSV columns (X1, X10, SEX, REGION), and
  // IsCategorical runs parallel to them. SEX is categorical although its values are numbers.
  EXPECT_EQ(model.InputNames, QStringList({"X1", "SEX", "X10", "REGION"}));
  EXPECT_EQ(model.IsCategorical, (std::vector<bool>{false, true, false, true}));
  QStringList header;
  const std::vector<Row> rows = readCsv(QStringLiteral("testdata/mars_flags.csv"), &header);

  // The name is given with a blank and read back as "flag_score": the SPSS writer has to turn it
  // into a valid variable name.
  const std::vector<double> spss = runSpss(flagsSav(), GenerateMarsSpss(model, QStringLiteral("flag score"), false), "flag_score");
  ASSERT_EQ(spss.size(), rows.size());
  ScopedMsgBoxResponder boxes;
  // Only REGION is a text column. SEX stays numeric, so its categories are compared as numbers in
  // SQLite as well.
  SqliteTable server(header, rows, {QStringLiteral("REGION")});
  for (const QString& statement : sqlServerStatements(GenerateMarsSql(model, sqlOptions(MarsSqlServer, true)))) server.exec(statement);
  SqliteTable access(header, rows, {QStringLiteral("REGION")});
  access.exec(accessStatement(GenerateMarsSql(model, sqlOptions(MarsSqlAccess, false))));
  const auto sqlServer = server.column("mars out");
  const auto sqlAccess = access.column("score");
  EXPECT_TRUE(boxes.shown().empty());

  MarsEvaluator evaluator(model);
  int missing = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const double want = evaluator.evaluate(rows[i]);
    missing += rows[i].at(QStringLiteral("X1")).isEmpty();
    const std::string where = "row " + rows[i].at(QStringLiteral("ID")).toStdString();
    expectRelative(spss[i], want, 1e-12, "PSPP " + where);
    expectRelative(sqlServer[i], want, 1e-12, "SQL Server form " + where);
    expectRelative(sqlAccess[i], want, 1e-12, "Access form " + where);
  }
  // Makes sure the fixture still holds rows without X1; without them the missing-value rules would
  // go untested while all the comparisons pass.
  EXPECT_EQ(missing, 3);
  // The hand-worked first row: X1 3.5, X10 2, SEX 1, North.
  // 1.5 + 2 + 0.5*1 + 4 + 0.1*0.5 - 2 + 0.3*2 - 0.2*1.5 + 0.05*4.5 + 0.01*(3.35*4.5) = 6.72575
  EXPECT_NEAR(evaluator.evaluate(rows[0]), 6.72575, 1e-12);
}

// Neither engine runs here: every form of both dialects' statements, for both fitted models,
// keeps the rules SQL Server and Access read by (SQLite would take much they refuse).
TEST_F(MarsEngines, EveryStatementFormKeepsItsDialectsRules) {
  ScopedMsgBoxResponder boxes;
  for (const char* rules : {"testdata/housing_mars.txt", "testdata/mars_flags.txt"}) {
    const MarsModel model = loadRules(QString::fromLatin1(rules));
    // Two dialects with brackets, header and new field each on and off make 16 statements for a
    // model, 32 in all.
    for (int dialect : {MarsSqlServer, MarsSqlAccess})
      for (bool brackets : {true, false})
        for (bool header : {true, false})
          for (bool create : {true, false}) {
            MarsSqlOptions o = sqlOptions(dialect, create);
            o.squareBrackets = brackets;
            o.includeHeader = header;
            const QString sql = GenerateMarsSql(model, o);
            // The checker must be told the same dialect the statement was written for. It returns
            // a list of texts, and an empty one is a pass; otherwise the message shows the
            // options, the problems and the whole statement.
            const QStringList problems =
                sqlDialectProblems(sql, dialect == MarsSqlAccess ? ado::SqlDialect::Access : ado::SqlDialect::SqlServer);
            EXPECT_TRUE(problems.isEmpty()) << rules << " dialect " << dialect << " brackets " << brackets << " header "
                                            << header << " new field " << create << "\n"
                                            << problems.join('\n').toStdString() << "\n"
                                            << sql.toStdString();
          }
  }
}
