#pragma once
// The one machine-wide value the workbench asks the platform for: the version of the
// data-access components. Ours are the embedded SQLite database of the data layer, so a
// version is known exactly when Qt's SQLite driver can be loaded.
#include <QString>
#include <optional>

// "2.8" when the SQLite driver is available, "" when it is not.
QString dataAccessVersion();

// Tests answer with a version of their own ("" for none); nullopt goes back to the driver.
void setDataAccessVersion(std::optional<QString> version);
