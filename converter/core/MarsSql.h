#pragma once
// MARS model to one SQL UPDATE statement, every basis function written inline: SQL
// Server (CASE, USE, optional ALTER TABLE) or Microsoft Access (IIf, final ";").
#include "converter/core/ModuleMars.h"

enum MarsSqlDialect { MarsSqlAccess = 0, MarsSqlServer = 1 };

struct MarsSqlOptions {
  int dialect = MarsSqlServer;
  QString databaseName = QStringLiteral("DatabaseName");
  QString tableName = QStringLiteral("TableName");
  QString fieldName = QStringLiteral("FieldName");
  bool createNewOutputField = true;   // SQL Server only
  bool squareBrackets = true;
  bool includeHeader = false;         // SQL Server only
};

QString GenerateMarsSql(const MarsModel& model, const MarsSqlOptions& options);
// "[name]" with any "]" inside doubled, whatever brackets were typed round it.
QString BracketName(const QString& name);
QString SqlBasisFunction(const MarsModel& model, const QString& definition, int dialect);
// " X1 " becomes " [X1] " for every input, left to right; a "]" in a name is doubled.
QString BracketInputNames(const QString& text, const QStringList& inputs);
// Category texts of a condition as SQL string literals: "it's" becomes 'it''s'.
QString SqlStringLiterals(const QString& condition);
// The fifteen reserved words an input may not be called without a question.
const QStringList& SqlReservedWords();
