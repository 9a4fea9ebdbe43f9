#pragma once
// Server databases through the ODBC driver manager (unixODBC).
#include "platform/ado/Backend.h"
#include "platform/ado/ConnectionString.h"

#include <memory>

namespace ado {

// Connects with the items of a complete ODBC connection string (a registered driver's, as
// resolveConnectionString gives them), written in that driver's grammar; null with *error.
std::unique_ptr<Backend> openOdbcSource(const Attributes& items, const QString& provider, QString* error);

// The names of the drivers the ODBC driver manager has registered (SQLDrivers).
QStringList registeredOdbcDrivers();

// The ADO type number of an ODBC SQL type.
int adoTypeOfSqlType(int sqlType);

}  // namespace ado
