#pragma once
// Server databases through the ODBC driver manager (unixODBC).
#include "platform/ado/Backend.h"

#include <memory>

namespace ado {

// Connects with a complete ODBC connection string; null with *error on failure.
std::unique_ptr<Backend> openOdbcSource(const QString& odbcString, const QString& provider, QString* error);

// The names of the drivers the ODBC driver manager has registered (SQLDrivers).
QStringList registeredOdbcDrivers();

// The ADO type number of an ODBC SQL type.
int adoTypeOfSqlType(int sqlType);

}  // namespace ado
