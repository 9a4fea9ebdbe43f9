// The ranker's program: its frame in every format on a hand-built profile list, then on the
// demo credit table after a ranking through the window, the code page in every format and
// the SQL run by SQLite, PostgreSQL and MariaDB, each record's columns against the bin
// profiles interpolated directly.
#include "workbench/codegen/RankerCode.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/RichText.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "platform/testing/SqlDialectCheck.h"
#include "core/ProgramSettings.h"
#include "workbench/codegen/CodeEngines_test.h"
#include "platform/CodeColouring.h"
#include "workbench/codegen/CodeHighlight.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchFixture_test.h"
#include "workbench/setup/formRarorOze.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

namespace rankercode_test {

// Copies the list into an array that counts from 1, the base the bin profiles use, so {-1, 0, 1}
// lands in subscripts 1 to 3.
Array1<double> points(std::initializer_list<double> v) {
  Array1<double> a(1, static_cast<int64_t>(v.size()));
  int64_t i = 1;
  for (double x : v) a(i++) = x;
  return a;
}

// x on 0..10 (normalised -1..1), a category c, and a variable since taken out of the inputs.
class RankerFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramName("Korvalen");
    resetProgramSettings();
    // The pattern set is shared by the whole program, so it is copied before the ranges below
    // overwrite it and put back in TearDown.
    kept = patternSet();
    PatternSet& p = patternSet();
    // These ranges turn normalised points back into field units: -1, 0, 1 become 0, 5, 10 for x,
    // and -1, 1 become 1 and 3 for c.
    p.FieldMin.redim(1, 3);
    p.FieldMax.redim(1, 3);
    p.FieldMin(1) = 0;
    p.FieldMax(1) = 10;
    p.FieldMin(2) = 1;
    p.FieldMax(2) = 3;
    c.View = "credit";
    c.Prefixes = SetOutputPrefixes(false);
    // The names count from 0 and the ranges from 1, so the name at subscript 0 goes with range
    // slot 1.
    c.RankerNames.redim(0, 2);
    c.RankerNames(0) = "x";
    c.RankerNames(1) = "c";
    c.RankerNames(2) = "gone";
    RankerVariable x{"x", true, points({-1, 0, 1}), points({0.1, 0.2, 0.4}), {}};
    RankerVariable cat{"c", true, points({-1, 1}), points({0.3, 0.6}), {}};
    // As a numeric category, c is written as equality tests on its values and is not interpolated
    // between them.
    cat.Kind.kind = BinVariableKind::NumericCategory;
    // Not included, so it must leave no trace in the output; being last, it also tests the comma
    // logic.
    RankerVariable gone{"gone", false, points({-1, 1}), points({0.5, 0.5}), {}};
    c.RankerVariables = {x, cat, gone};
  }
  void TearDown() override {
    patternSet() = kept;
    resetProgramSettings();
    setProgramName(QString());
  }
  ScopedSettingsStore store;
  PatternSet kept;
  CodeContext c;
};

TEST_F(RankerFrame, SasStepCopiesTheViewAndAddsEveryIncludedVariable) {
  const QString text = GenerateRankerProbsCode(c, kCodeSas);
  // The slopes follow from the profile in field units: (0.2 - 0.1) / (5 - 0) = 0.02, then (0.4 -
  // 0.2) / (10 - 5) = 0.04. Below 0 and from 10 upwards the end probabilities hold.
  const QString expected =
      "\r\n /* This code transforms each variable into a probability */\r\nDATA Korvalen_Transformed ;\r\nSET credit ;"
      "\r\n\r\n /* PROBABILITY x */\r\n IF x < 0 THEN Prob_x = 0.10000000;ELSE\r\n"
      " IF x < 5 THEN Prob_x = 0.10000000 + ((x - 0) * 0.02);ELSE\r\n"
      " IF x < 10 THEN Prob_x = 0.20000000 + ((x - 5) * 0.04);ELSE\r\n IF x >= 10 THEN Prob_x = 0.40000000;"
      "\r\n\r\n /* PROBABILITY c */\r\n /* categorical variable */\r\n IF c = 1 THEN Prob_c = 0.30000000;ELSE\r\n"
      " IF c = 3 THEN Prob_c = 0.60000000;\r\n\r\nRUN ;";
  EXPECT_EQ(text, expected) << text.toStdString();
}

TEST_F(RankerFrame, SqlSelectListsEndWithoutACommaWhenTheLastEntryIsSkipped) {
  // Each case pins the start and end of the text, where the dialects differ in brackets, in the
  // USE line and in whether INTO is live or commented out.
  const struct { int32_t format; const char* head; const char* tail; } cases[] = {
      {kCodeSqlAccess, "\r\n\r\nSELECT\r\n\t*,\r\n\r\n\r\n\tIIF( IsNull([x]) OR [x] < 0 , ",
       "\tAS [Prob_c]\r\n\r\nINTO\r\n\tKorvalen_Transformed\r\nFROM\r\n\t[credit]"},
      {kCodeSqlServer,
       "\r\n /* This code transforms each variable into a probability */\r\nUSE YOUR_DATABASE_NAME_HERE\r\n\r\n\r\nSELECT\r\n\t*,"
       "\r\n\r\n /* PROBABILITY x */\r\nCASE\r\n\tWHEN [x] IS NULL OR [x] < 0 THEN 0.10000000\r\n",
       "\tAS [Prob_c]\r\n\r\n/* INTO\r\n\tKorvalen_Transformed */\r\nFROM\r\n\t[credit]"},
      {kCodeMySql, "\r\n /* This code transforms", "\tAS `Prob_c`\r\n\r\n/* INTO\r\n\tKorvalen_Transformed */\r\nFROM\r\n\t`credit`"},
  };
  for (const auto& k : cases) {
    const QString text = GenerateRankerProbsCode(c, k.format);
    EXPECT_TRUE(text.startsWith(k.head)) << k.format << "\n" << text.toStdString();
    EXPECT_TRUE(text.endsWith(k.tail)) << k.format << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("AS ")), 2) << "x and c, not the variable taken out";
    // The dots in the pattern match the opening and closing name quotes, so one pattern covers
    // both square brackets and backticks.
    EXPECT_FALSE(text.contains(QRegularExpression("AS .Prob_c.,"))) << "no comma after the last piece";
    EXPECT_TRUE(text.contains(QRegularExpression("AS .Prob_x.,\r\n\r\n"))) << "a comma between the pieces";
  }
}

TEST_F(RankerFrame, NoticesAnEmptyListAndNoFormat) {
  EXPECT_EQ(GenerateRankerProbsCode(c, kCodeVb2005), "VB - under development");
  EXPECT_EQ(GenerateRankerProbsCode(c, kCodeVb6), "VB - under development");
  EXPECT_EQ(GenerateRankerProbsCode(c, kCodeSpss), "SPSS - under development");
  EXPECT_EQ(GenerateRankerProbsCode(c, -1), "\r\n\r\n\r\n\r\n") << "two line breaks per included variable";
  c.RankerVariables.clear();
  EXPECT_TRUE(GenerateRankerProbsCode(c, kCodeSqlServer).contains("SELECT\r\n\t*,\r\n\r\n/* INTO"));
  EXPECT_TRUE(GenerateRankerProbsCode(c, kCodeSqlAccess).contains("SELECT\r\n\t*,\r\n\r\nINTO"));
}

TEST_F(RankerFrame, AFilteredRankingWritesItsFilter) {
  // The SAS text tests the filter straight after SET, before the probability lines, while SQL puts
  // it after FROM. The SQL forms also add an IS NOT NULL test to the comparison.
  c.Filter.UseSubPop = true;
  c.Filter.Conditions = {{"x", ">", "2"}};
  EXPECT_TRUE(GenerateRankerProbsCode(c, kCodeSas).contains("SET credit ;\r\n\r\n /* sub-population used in building the model */"
                                                            "\r\nIF\t (\r\n\tx > 2\r\n\t);"))
      << GenerateRankerProbsCode(c, kCodeSas).toStdString();
  EXPECT_TRUE(GenerateRankerProbsCode(c, kCodeSqlServer).endsWith("FROM\r\n\t[credit]\r\n\r\n /* sub-population used in building "
                                                                  "the model */\r\nWHERE\t (\r\n\t([x] IS NOT NULL AND [x] > 2)\r\n\t)\r\n\r\n"));
  EXPECT_TRUE(GenerateRankerProbsCode(c, kCodeSqlAccess).endsWith("FROM\r\n\t[credit]\r\n\r\n\r\nWHERE\t (\r\n\t([x] IS NOT NULL AND [x] > 2)\r\n\t)\r\n\r\n"));
}

using sasreadback::Record;

// The folder sits beside the one holding the test program; mkpath creates what is missing and
// accepts a folder that already exists.
void saveShot(QWidget* widget, const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  widget->grab().save(QDir(folder).filePath(name));
}

// Returns the first row whose cell equals the name, or 0 if there is none. Rows count from 1 here,
// so 0 cannot be mistaken for a match.
int rowOf(Grid* g, const QString& name, int col = 1) {
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(col, r) == name) return r;
  return 0;
}

// One ranked variable as the test reads it: its points in field units (or category texts),
// the probabilities, and how a record's cell maps onto them.
struct Reference {
  QString name;
  BinVariableKind kind = BinVariableKind::Continuous;
  // Points and probabilities run in parallel. Marker categories leave u empty and pair texts with
  // p instead.
  std::vector<double> u, p;
  std::vector<QString> texts;
  // The missing-value bin is kept apart from u and p, because it has no place on the field's scale
  // and must not take part in the interpolation.
  bool missingPoint = false;
  double missing = NAN;

  // The profile's linear interpolation, flat beyond its ends; NaN where the code has no value.
  double at(const QString& cell) const {
    // Tested before the blank-cell rule, so a blank marker is looked up as a category text like
    // any other.
    if (kind == BinVariableKind::MarkerCategory) {
      for (size_t k = 0; k < texts.size(); ++k)
        if (texts[k] == cell) return p[k];
      return NAN;
    }
    // A missing number without a missing-value point takes the first bin, as the window scores it.
    if (cell.isEmpty()) return missingPoint ? missing : kind == BinVariableKind::Continuous ? p.front() : NAN;
    const double x = cell.toDouble();
    if (kind == BinVariableKind::NumericCategory) {
      // The category values were scaled back from the normalised range and may be off in their
      // last digits, so they are matched within 1e-9 and not exactly.
      for (size_t k = 0; k < u.size(); ++k)
        if (std::fabs(u[k] - x) < 1e-9) return p[k];
      return NAN;
    }
    if (x < u.front()) return p.front();
    // Finds the first point above x and interpolates from the one before it. With points 0, 5, 10
    // and probabilities 0.1, 0.2, 0.4, x = 7 gives 0.2 + 2 * 0.2 / 5 = 0.28, and x = 10 falls
    // through to the last probability. Equal neighbours return early, as their distance would be a
    // zero divisor.
    for (size_t k = 0; k + 1 < u.size(); ++k)
      if (x < u[k + 1]) return u[k + 1] == u[k] ? p[k] : p[k] + (x - u[k]) * (p[k + 1] - p[k]) / (u[k + 1] - u[k]);
    return p.back();
  }
};

// Loads the demo table and runs one ranking through the window's own controls before each test, so
// the tests start from bin tables the program itself has filled. The mix covers continuous fields,
// a numeric category and a marker category.
class RankerOnCredit : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    // The file is copied into the fixture's folder first, since it is then opened by its bare
    // name.
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    FieldSelectionLists l = lists(QStringLiteral("credit.csv"),
                                  {"Age", "Income", "DelinquentPayments", "CreditCards", "LoanAmount"}, QStringLiteral("Bad"));
    // As a marker, Residence is not among the inputs; it is moved from the excluded list into the
    // ranking further down.
    l.markers = {"Residence"};
    ASSERT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    // Drops the messages from loading, so that the check after the ranking sees only what the
    // ranking raised.
    boxes.clear();
    main->menuItem(QStringLiteral("mnuIVRanker"))->trigger();
    w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    ASSERT_NE(w, nullptr);
    Grid* excluded = w->findChild<Grid*>("vaSpreadExcluded");
    // Leaves Residence as the only selected row, so the Add button moves nothing else.
    excluded->clearSelection();
    excluded->setRowSelected(rowOf(excluded, "Residence"), true);
    w->findChild<QPushButton*>("cmdAdd")->click();
    Grid* categorical = w->findChild<Grid*>("vaSpreadCategorical");
    // CreditCards has to be ticked as categorical before Go is pressed, because the bins are
    // formed by that run.
    categorical->setChecked(4, rowOf(categorical, "CreditCards"), true);
    // This cell sets the number of bins, here 20; the Access test lowers it to 6 and ranks again.
    w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("20"));
    w->findChild<QPushButton*>("cmdGo")->click();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    records = sasreadback::readCredit();
    ASSERT_EQ(records.size(), 10000u);
  }

  // The index equals the code format's number. Setting it from code does not make Qt emit
  // activated, which is meant for a user's choice, so the signal is sent by hand.
  void pick(int index) {
    auto* list = w->findChild<QComboBox*>("cmbCodeFormat");
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  RichText* view() { return w->findChild<RichText*>("txtConversion"); }

  // The profiles straight from the window's bin tables, scaled back with the field ranges.
  std::vector<Reference> references() {
    // Reads the window's tables as they stand at the call, so references taken before a new
    // ranking no longer fit it. They come in the drop-down's order, which expectColumns takes as
    // the order of the added columns.
    std::vector<Reference> out;
    const Workbench& b = workbench();
    const PatternSet& p = patternSet();
    auto* list = w->findChild<QComboBox*>("cmbProbDist");
    for (int i = 0; i < list->count(); ++i) {
      Reference r;
      r.name = list->itemText(i);
      BinProfile profile;
      getIVPlotVals(*w, b.IVVarName, w->IVTable.IVBinsUp, w->IVTable.IVBinsDown, r.name, profile);
      // Shifts from the input list's base of 0 to the range arrays' base of 1. For a marker the
      // number is not used, since its points become texts.
      const int field = static_cast<int>(dataSelection().InputNames.indexOf(r.name)) + 1;
      r.kind = w->isMarkerCategorical(r.name)       ? BinVariableKind::MarkerCategory
               : isInputCategorical(*w, r.name) ? BinVariableKind::NumericCategory
                                                : BinVariableKind::Continuous;
      for (int64_t k = 1; k <= profile.ProfileX.ubound(); ++k) {
        const double x = profile.ProfileX(k), prob = profile.ProfileProb(k);
        // Normalised points run from -1 to 1, so -2 can stand for the missing-value bin. For a
        // marker category x is a category number, so the test does not apply to it.
        if (x == -2 && r.kind != BinVariableKind::MarkerCategory) {
          r.missingPoint = true;
          r.missing = prob;
          continue;
        }
        if (r.kind == BinVariableKind::MarkerCategory)
          r.texts.push_back(w->getMarkerCategoryText(static_cast<int>(std::lround(x)), r.name));
        else
          r.u.push_back((x + 1) / 2 * (p.FieldMax(field) - p.FieldMin(field)) + p.FieldMin(field));
        // Reached only for ordinary points, which keeps p in step with texts or u.
        r.p.push_back(prob);
      }
      out.push_back(r);
    }
    return out;
  }

  // The ranker's code on a table named credit (the window's view is the file's name).
  QString code(int32_t format) {
    CodeContext c = codeContextFrom(*w);
    c.View = "credit";
    return GenerateRankerProbsCode(c, format);
  }

  // Each record's added columns, found by ApplicantID (the first column), against the profiles.
  void expectColumns(const codeengines::Rows& rows, const std::vector<Reference>& refs, const char* engine) {
    ASSERT_EQ(rows.size(), records.size()) << engine;
    // SQL promises no row order without ORDER BY, so rows are matched by ApplicantID. The pointers
    // lead into the fixture's records, which must stay unchanged while the map is in use.
    std::map<int, const Record*> byId;
    for (const Record& r : records) byId[r.at("ApplicantID").toInt()] = &r;
    // The star in the select list brings the table's own columns first, so the added ones start
    // after them.
    const size_t first = static_cast<size_t>(codeengines::creditColumns().size());
    double largest = 0;
    int missingBoth = 0;
    for (const std::vector<double>& row : rows) {
      ASSERT_EQ(row.size(), first + refs.size()) << engine;
      const Record& r = *byId.at(static_cast<int>(row[0]));
      for (size_t v = 0; v < refs.size(); ++v) {
        const double expected = refs[v].at(r.at(refs[v].name));
        const double got = row[first + v];
        // A NaN has to be caught before the maximum: comparisons with it are false, so std::max
        // would keep the old value and hide the mismatch. Two NaNs agree at this point, but they
        // are counted, and the final check wants none.
        if (std::isnan(expected) || std::isnan(got)) {
          EXPECT_TRUE(std::isnan(expected) && std::isnan(got)) << engine << " " << refs[v].name.toStdString() << " record "
                                                                << row[0] << ": " << got << " for " << expected;
          ++missingBoth;
          continue;
        }
        largest = std::max(largest, std::fabs(expected - got));
      }
    }
    // Levels carry eight decimals: half a unit of the last.
    EXPECT_LT(largest, 5e-9 + 1e-12) << engine;
    EXPECT_EQ(missingBoth, 0) << engine << ": every record has a value for every variable";
  }

  formRarorOze* w = nullptr;
  std::vector<Record> records;
};

TEST_F(RankerOnCredit, TheCodePageShowsTheRankersCodeInEveryFormat) {
  const QStringList names = {"DelinquentPayments", "Age", "LoanAmount", "CreditCards", "Income", "Residence"};
  auto* list = w->findChild<QComboBox*>("cmbProbDist");
  ASSERT_EQ(list->count(), names.size());
  const struct { int format; const char* start; } cases[] = {
      {kCodeSas, "\r\n /* This code transforms each variable into a probability */\r\nDATA Korvalen_Transformed ;"},
      {kCodeSqlAccess, "\r\n\r\nSELECT\r\n\t*,\r\n\r\n\r\n\tIIF("},
      {kCodeSqlServer, "\r\n /* This code transforms each variable into a probability */\r\nUSE YOUR_DATABASE_NAME_HERE"},
      {kCodeMySql, "\r\n /* This code transforms each variable into a probability */\r\nUSE YOUR_DATABASE_NAME_HERE"},
      {kCodeVb2005, "VB - under development"},
      {kCodeVb6, "VB - under development"},
      {kCodeSpss, "SPSS - under development"},
  };
  w->ShowResultsTab();
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  // The test makes the code page's tab visible itself before switching to it.
  tabs->setTabVisible(5, true);
  tabs->setCurrentIndex(5);
  for (const auto& k : cases) {
    boxes.clear();
    pick(k.format);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    const QString text = view()->text();
    EXPECT_TRUE(text.startsWith(k.start)) << k.format << "\n" << text.left(300).toStdString();
    // The SAS and SQL formats number up to MySQL and produce real code; the ones above it give
    // notices, for which the start of the text is enough.
    if (k.format <= kCodeMySql) {
      for (const QString& name : names) EXPECT_TRUE(text.contains("Prob_" + name)) << k.format << " " << name.toStdString();
      EXPECT_TRUE(text.contains("'Owner'")) << "Residence's categories as texts";
      // The first keyword of the statement must carry the keyword colour, which shows that
      // highlighting ran on the new text.
      EXPECT_EQ(view()->colourAt(static_cast<int>(text.indexOf(k.format == kCodeSas ? "DATA" : "SELECT"))), kCodeBlue);
    }
    // Lets pending repaints finish, so the picture shows the format just picked.
    QCoreApplication::processEvents();
    saveShot(w, QStringLiteral("ranker_code_%1.png").arg(k.format));
  }
}

TEST_F(RankerOnCredit, SqlFormsRunInSqliteAsTheProfilesInterpolate) {
  const std::vector<Reference> refs = references();
  ASSERT_EQ(refs.size(), 6u);
  EXPECT_TRUE(std::any_of(refs.begin(), refs.end(), [](const Reference& r) { return r.missingPoint; })) << "Income's missing bin";
  const QString table = codeengines::creditTableSql(records, "credit", "[", "]");
  QString server = code(kCodeSqlServer);
  // SQLite has no USE statement, so the line is taken out; the INTO clause is already inside a
  // comment in this form.
  server.remove("USE YOUR_DATABASE_NAME_HERE");
  std::vector<codeengines::Rows> got = codeengines::sqliteRows(table, {server});
  ASSERT_EQ(got.size(), 1u);
  expectColumns(got[0], refs, "SQLite, SQL Server form");
  // SQLite's parser nests some ten IIF calls at most: the Access form is run on a ranking
  // with six bins.
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("6"));
  w->findChild<QPushButton*>("cmdGo")->click();
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  QString access = code(kCodeSqlAccess);
  ASSERT_TRUE(access.contains("\r\nINTO\r\n\tKorvalen_Transformed\r\n"));
  // Here INTO is live code, and SQLite has no SELECT INTO, so the clause is cut out and the bare
  // query remains.
  access.remove("\r\nINTO\r\n\tKorvalen_Transformed");
  // ISNULL is an operator keyword in SQLite, so the call is renamed to a function name the engine
  // can accept.
  access.replace("IsNull(", "AccessIsNull(");
  got = codeengines::sqliteRows(table, {access});
  ASSERT_EQ(got.size(), 1u);
  // The references are read again because the second ranking has replaced the 20-bin profiles with
  // 6-bin ones.
  expectColumns(got[0], references(), "SQLite, Access form");
}

// The window's own texts (its view the file's name), which no SQL Server or Access runs
// here, keep the rules of their dialects.
TEST_F(RankerOnCredit, SqlServerAndAccessTextsKeepTheirDialectsRules) {
  // The view's name contains a dot, so it must appear in brackets to be read as one name. The
  // dialect checker then has to return an empty list, and a failure prints its findings.
  for (int32_t format : {kCodeSqlServer, kCodeSqlAccess}) {
    const QString text = GenerateRankerProbsCode(codeContextFrom(*w), format);
    ASSERT_TRUE(text.contains(QStringLiteral("[credit.csv]"))) << text.toStdString();
    const ado::SqlDialect rules = format == kCodeSqlAccess ? ado::SqlDialect::Access : ado::SqlDialect::SqlServer;
    EXPECT_EQ(sqlDialectProblems(text, rules).join('\n'), QString()) << format << "\n" << text.toStdString();
  }
}

TEST_F(RankerOnCredit, SqlServerFormRunsInPostgresqlWithQuoteBrackets) {
  QString psql;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::postgresArguments(psql, arguments), "a PostgreSQL server (KOR_PG_HOST) and psql");
  // Switches the generator from the dialect's own brackets to the pair stored in the settings,
  // here double quotes, which PostgreSQL requires around names that keep their capitals.
  programSettings().OverwriteBrackets = true;
  SaveSetting("Settings", "txtLeftBracket", "\"");
  SaveSetting("Settings", "txtRightBracket", "\"");
  QString text = code(kCodeSqlServer);
  // Switched back as soon as the text exists, before the next assertion could end the test early
  // and leave the override on.
  programSettings().OverwriteBrackets = false;
  ASSERT_TRUE(text.contains("\"Age\" <"));
  text.remove("USE YOUR_DATABASE_NAME_HERE");
  // ON_ERROR_STOP makes psql quit at the first error instead of running on, and the DROP lets the
  // script be repeated on the same server. The table is created with the same double quotes as the
  // query, so the capitals in the names agree.
  const QString script = "\\set ON_ERROR_STOP on\nDROP TABLE IF EXISTS \"credit\";\n" +
                         codeengines::creditTableSql(records, "credit", "\"", "\"") + text + ";\n" + codeengines::endOfQuery();
  const std::vector<codeengines::Rows> got = codeengines::clientRows(psql, arguments, script, '|');
  ASSERT_EQ(got.size(), 1u);
  expectColumns(got[0], references(), "PostgreSQL");
}

TEST_F(RankerOnCredit, MySqlFormRunsInMariadbUnchanged) {
  QString client;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::mariadbArguments(client, arguments), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  const QString text = code(kCodeMySql);
  // Creating a database under the placeholder name lets the USE line in the generated text work as
  // it stands, so the text needs no editing here.
  const QString script = "CREATE DATABASE IF NOT EXISTS YOUR_DATABASE_NAME_HERE;\nUSE YOUR_DATABASE_NAME_HERE;\n"
                         "DROP TABLE IF EXISTS credit;\n" +
                         codeengines::creditTableSql(records, "credit", "`", "`") + text + ";\n" + codeengines::endOfQuery();
  // The client's columns are split at tabs, while the PostgreSQL run splits at vertical bars.
  const std::vector<codeengines::Rows> got = codeengines::clientRows(client, arguments, script, '\t');
  ASSERT_EQ(got.size(), 1u);
  expectColumns(got[0], references(), "MariaDB");
}

}  // namespace rankercode_test
