// A table that outgrows one machine: kept in PostgreSQL, spread by key over three servers
// (a partitioned table on a coordinator whose partitions are postgres_fdw foreign tables),
// read for training through a data link to the coordinator, whole and as a random sample.
#include "core/ProgramRandom.h"
#include "data/PatternSet.h"
#include "data/frmRandomSample.h"
#include "platform/testing/Engines.h"
#include "platform/testing/PostgresLink.h"
#include "workbench/setup/WorkbenchFixture_test.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int kRecords = 200000;
constexpr int kSample = 20000;  // a tenth, drawn at random

// psql on one server: the script's whole output, rows of '|'-separated texts.
QString psqlOutput(const QString& port, const QString& database, const QString& script) {
  QProcess p;
  p.start(QStandardPaths::findExecutable(QStringLiteral("psql")),
          {"-X", "-q", "-A", "-t", "-F", "|", "-v", "ON_ERROR_STOP=1", "-h", qEnvironmentVariable("KOR_PG_HOST"), "-p",
           port, "-U", qEnvironmentVariable("KOR_PG_USER"), "-d", database});
  EXPECT_TRUE(p.waitForStarted(30000));
  p.write(script.toUtf8());
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(600000));
  EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString() << "\n"
                             << script.left(2000).toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString coordinator(const QString& script) {
  return psqlOutput(qEnvironmentVariable("KOR_PG_PORT"), qEnvironmentVariable("KOR_PG_DATABASE"), script);
}

// A uniform draw in [0, 1) from a record's key and a stream number, the same on every server.
QString draw(int stream) {
  return QStringLiteral("((hashint4(applicantid * 7 + %1)::bigint + 2147483648) / 4294967296.0)").arg(stream);
}

class SpreadTable : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    const QStringList shards = qEnvironmentVariable("KOR_PG_SHARD_PORTS").split(' ', Qt::SkipEmptyParts);
    KOR_NEED_ENGINE(shards.size() == 3 && !qEnvironmentVariable("KOR_PG_HOST").isEmpty() &&
                        !QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty(),
                    "three PostgreSQL shard servers (KOR_PG_SHARD_PORTS) and psql");
    for (const QString& port : shards)
      psqlOutput(port, QStringLiteral("postgres"),
                 "DROP TABLE IF EXISTS spread_part;\n"
                 "CREATE TABLE spread_part (applicantid integer PRIMARY KEY, age integer, income double precision, "
                 "delinquent integer, bad integer);\n");
    // The records are made on the coordinator and sent to their shards through the
    // partitioned table: every fifth has no income (NULL, as the database holds it).
    QString setup =
        "DROP SCHEMA IF EXISTS kor_spread CASCADE;\nCREATE SCHEMA kor_spread;\n"
        "CREATE EXTENSION IF NOT EXISTS postgres_fdw;\n"
        "CREATE TABLE kor_spread.spread (applicantid integer, age integer, income double precision, "
        "delinquent integer, bad integer) PARTITION BY HASH (applicantid);\n";
    for (int n = 0; n < 3; ++n) {
      const QString server = QStringLiteral("kor_shard%1").arg(n);
      setup += "DROP SERVER IF EXISTS " + server + " CASCADE;\n"
               "CREATE SERVER " + server + " FOREIGN DATA WRAPPER postgres_fdw OPTIONS (host '" +
               qEnvironmentVariable("KOR_PG_HOST") + "', port '" + shards[n] +
               "', dbname 'postgres', batch_size '1000', fetch_size '10000', async_capable 'true');\n"
               "CREATE USER MAPPING FOR CURRENT_USER SERVER " + server + " OPTIONS (user '" +
               qEnvironmentVariable("KOR_PG_USER") + "');\n" +
               QStringLiteral("CREATE FOREIGN TABLE kor_spread.spread_p%1 PARTITION OF kor_spread.spread "
                              "FOR VALUES WITH (MODULUS 3, REMAINDER %1) SERVER %2 OPTIONS (schema_name 'public', table_name 'spread_part');\n")
                   .arg(n)
                   .arg(server);
    }
    setup += QStringLiteral(
                 "INSERT INTO kor_spread.spread SELECT applicantid, age, income, delinquent, "
                 "(%1 < 1 / (1 + exp(-(-1.2 + 0.7 * delinquent - 0.03 * (age - 40) - "
                 "coalesce(income / 40000.0 - 1.5, 0.4)))))::int FROM (SELECT applicantid, 18 + floor(%2 * 60)::int AS age, "
                 "CASE WHEN %3 < 0.2 THEN NULL ELSE round(15000 + %4 * 85000) END AS income, "
                 "floor(%5 * %5 * 6)::int AS delinquent FROM generate_series(1, %6) AS applicantid) AS made;\n")
                 .arg(draw(1), draw(2), draw(3), draw(4), draw(5))
                 .arg(kRecords);
    coordinator(setup);

    link = dir.filePath(QStringLiteral("coordinator.udl"));
    ASSERT_TRUE(writePostgresLink(link));
  }

  // The spread table through the data link: its key as a marker, the sample (when asked)
  // chosen in the sampling window as a person types it.
  void loadSpread(int sample) {
    open(link);
    FieldSelectionLists l = lists(QStringLiteral("kor_spread.spread"), {"age", "income", "delinquent"}, "bad");
    l.markers = {"applicantid"};
    ASSERT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    if (sample > 0) {
      frmRandomSample window;
      window.show();
      auto* wanted = window.findChild<QLineEdit*>("txtRequiredPatterns");
      QTest::mouseClick(wanted, Qt::LeftButton);
      wanted->selectAll();
      QTest::keyClicks(wanted, QString::number(sample));
      QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
      ASSERT_TRUE(dataSelection().Sampling && dataSelection().RandomSampling) << boxes.prompts().join("|").toStdString();
    }
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    boxes.clear();
  }

  // The loaded records' keys, from the marker column.
  static std::vector<int> loadedKeys() {
    std::vector<int> keys;
    const PatternSet& p = patternSet();
    for (int32_t i = 1; i <= p.PatternCount; ++i) keys.push_back(p.MarkerValues(i, 0).toInt());
    return keys;
  }

  QString link;
};

// Every record once on the shards, none on the coordinator; the whole table and a random
// sample of it load through the one data link, each record as the shards hold it.
TEST_F(SpreadTable, LoadsWholeAndSampledThroughTheCoordinator) {
  int total = 0;
  for (const QString& port : qEnvironmentVariable("KOR_PG_SHARD_PORTS").split(' ', Qt::SkipEmptyParts)) {
    const int held = psqlOutput(port, QStringLiteral("postgres"), "SELECT count(*) FROM spread_part;\n").trimmed().toInt();
    EXPECT_GT(held, kRecords / 4) << port.toStdString();
    total += held;
  }
  EXPECT_EQ(total, kRecords);

  loadSpread(0);
  ASSERT_EQ(patternSet().PatternCount, kRecords);
  std::vector<int> keys = loadedKeys();
  std::set<int> distinct(keys.begin(), keys.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kRecords));
  // Every NULL income on the shards is a missing input here.
  const int nulls =
      coordinator("SELECT count(*) FROM kor_spread.spread WHERE income IS NULL;\n").trimmed().toInt();
  EXPECT_GT(nulls, kRecords / 10);
  ASSERT_GE(patternSet().MissingByInput.ubound(), 2);
  EXPECT_EQ(patternSet().MissingByInput(2), nulls);

  loadSpread(kSample);
  EXPECT_EQ(patternSet().PatternCount, kSample);
  keys = loadedKeys();
  distinct = std::set<int>(keys.begin(), keys.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kSample));
  EXPECT_GE(*distinct.begin(), 1);
  EXPECT_LE(*distinct.rbegin(), kRecords);
}

}  // namespace
