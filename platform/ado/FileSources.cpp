/*
 * Every opener here leaves the store untouched and reports failure through one shared helper.
 */
#include "platform/ado/FileSources.h"
namespace ado {
// Returns false in every case, so an opener can return the call directly; a null error only drops
// the message.
static bool notYet(QString* error) { if (error) *error = QStringLiteral("This kind of file cannot be read yet."); return false; }
bool openDbaseSource(const QString&, FileStore&, QString* error) { return notYet(error); }
bool openSpssSource(const QString&, FileStore&, QString* error) { return notYet(error); }
bool openXlsSource(const QString&, FileStore&, QString* error) { return notYet(error); }
bool openXlsxSource(const QString&, FileStore&, QString* error) { return notYet(error); }
bool openAccessSource(const QString&, FileStore&, QString* error) { return notYet(error); }
}
