#pragma once
// Runs a grown tree's SQL on the demo credit table: the table loaded with empty cells as
// NULL, then per node its path's conditions joined as the rules box joins them (line
// breaks, AND), root first; the engine's output read back as the IDs and classes per node.
#include "workbench/svmtree/DecisionTree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <map>
#include <set>
#include "platform/testing/Demos.h"

struct SqlMembers {
  std::set<int> ids;
  int yes = 0, no = 0;
};

inline QStringList creditColumns() {
  return {"ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
          "LoanAmount", "Residence", "Employment", "Region", "ShoeSize", "Bad"};
}

// The engines the tree's SQL runs on; MariaDB gets a session's own temporary table, so tests
// sharing the server's database never see each other's.
enum class TreeSqlEngine { Sqlite, Postgres, MariaDb };

// rows: extra rows (cells as in the file) appended after the file's.
inline QString creditSqlScript(const DecisionTree& t, TreeSqlEngine engine, const QList<QStringList>& rows = {}) {
  QString s;
  QTextStream out(&s);
  QStringList columns;
  const QStringList names = creditColumns();
  auto isText = [](qsizetype c) { return c >= 7 && c <= 9; };
  for (qsizetype c = 0; c < names.size(); ++c)
    columns << ado::sqlIdentifier(names[c]) + (isText(c)                              ? QStringLiteral(" text")
                                               : engine == TreeSqlEngine::Sqlite ? QStringLiteral(" REAL")
                                                                                 : QStringLiteral(" double precision"));
  out << (engine == TreeSqlEngine::MariaDb ? "CREATE TEMPORARY TABLE credit (" : "CREATE TABLE credit (")
      << columns.join(", ") << ");\nBEGIN;\n";
  QFile f(demoFile(QStringLiteral("credit.csv")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QList<QStringList> all;
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString line = QString::fromUtf8(lines[i]).trimmed();
    if (!line.isEmpty()) all << line.split(',');
  }
  all << rows;
  for (const QStringList& cells : all) {
    QStringList values;
    for (qsizetype c = 0; c < cells.size(); ++c) {
      const QString& v = cells[c];
      values << (v.isEmpty() ? QStringLiteral("NULL") : isText(c) ? sqlTextLiteral(v) : v);
    }
    out << "INSERT INTO credit VALUES (" << values.join(',') << ");\n";
  }
  out << "COMMIT;\n";
  for (int32_t k = 1; k <= t.nodeCount(); ++k) {
    QStringList conditions;
    for (const QString& node : t.TreeNodePaths(k).split(',')) {
      const QString c = t.TreeNodeSQL(node.toInt()).trimmed();
      if (!c.isEmpty()) conditions << c;
    }
    if (conditions.isEmpty()) conditions << QStringLiteral("1 = 1");
    out << "SELECT " << k << ", ApplicantID, Bad FROM credit WHERE " << conditions.join("\r\nAND ") << ";\n";
  }
  return s;
}

// The MariaDB client on the throw-away server's database, or nothing without one.
inline bool treeSqlMariaDb(QString& client, QStringList& arguments) {
  client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
  const QString host = qEnvironmentVariable("KOR_MYSQL_HOST");
  if (host.isEmpty() || client.isEmpty()) return false;
  arguments = {"--no-defaults", "-h", host, "-P", qEnvironmentVariable("KOR_MYSQL_PORT"), "-u",
               qEnvironmentVariable("KOR_MYSQL_USER"), "-D", qEnvironmentVariable("KOR_MYSQL_DATABASE"),
               "--batch", "--skip-column-names"};
  return true;
}

// Output lines "node|id|bad" (MariaDB's batch output separates by tabs) of the engine run on
// the script.
inline std::map<int, SqlMembers> runTreeSql(const QString& program, const QStringList& arguments, const QString& text,
                                            const QString& scriptPath, int& status, QString& errors) {
  std::map<int, SqlMembers> found;
  QFile file(scriptPath);
  if (!file.open(QIODevice::WriteOnly)) return found;
  file.write(text.toUtf8());
  file.close();
  QProcess process;
  process.setStandardInputFile(file.fileName());
  process.start(program, arguments);
  process.waitForFinished(600000);
  errors = QString::fromUtf8(process.readAllStandardError());
  status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> cells = line.trimmed().replace('\t', '|').split('|');
    if (cells.size() != 3) continue;
    SqlMembers& m = found[cells[0].toInt()];
    m.ids.insert(static_cast<int>(cells[1].toDouble()));
    (cells[2].toDouble() > 0 ? m.yes : m.no) += 1;
  }
  return found;
}
