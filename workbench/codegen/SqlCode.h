#pragma once
// The SQL scoring code of recoding-only runs, logistic and neural models in the Access,
// SQL Server and MySQL dialects, nested or (SQL Server) through temporary tables.
#include "workbench/codegen/CodeContext.h"

#include <QString>
#include <cstdint>

// tanh(x) held at 1 above 20 and -1 below -20; kind 1 the Access IIF form, else CASE.
QString getSQLTanh(const QString& x, int16_t kind);

// The script without any question: efficient asks for the temporary-table form (SQL
// Server models only; an ensemble member always gets it). Throws std::runtime_error with
// the description when the tables cannot be read.
QString buildSqlConversion(const CodeContext& c, bool normalise, int32_t codeFormat, bool efficient);

// The dispatcher's SQL writer: asks for the efficient form where it is offered (and then
// for the primary key, kept through c.KeepPrimaryKey); a failure shows "Error in Sub
// GetSQLConversion" with the description and gives "".
QString GetSQLConversion(const CodeContext& c, bool normalise, bool, bool, int32_t codeFormat);
