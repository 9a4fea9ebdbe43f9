#pragma once
// What a connection talks to: the embedded store of a file source, or an ODBC data source.
#include "platform/ado/Cursor.h"
#include "platform/ado/SqlText.h"

#include <QStringList>
#include <memory>

namespace ado {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual QString provider() const = 0;
  // How the SQL this backend reads quotes names. The embedded store reads the workbench's
  // bracketed names; a server is asked.
  virtual SqlQuoter quoter() const { return SqlQuoter::brackets(); }
  virtual std::unique_ptr<Cursor> query(const QString& sql, QString* error) = 0;
  // restrictions: catalogue, schema, table (tables rowset also: type); empty = any.
  virtual std::unique_ptr<Cursor> schema(int kind, const QStringList& restrictions, QString* error) = 0;
};

// Columns of the two schema rowsets, in the order the workbench expects them.
std::vector<MemoryCursor::Column> tablesRowsetColumns();
std::vector<MemoryCursor::Column> columnsRowsetColumns();

}  // namespace ado
