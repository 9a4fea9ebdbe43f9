#pragma once
// The readers of the file kinds: each declares its tables in the store.
#include "platform/ado/FileStore.h"

#include <QStringList>

namespace ado {

bool openDbaseSource(const QString& folder, FileStore& store, QString* error);
bool openSpssSource(const QString& folder, FileStore& store, QString* error);
bool openXlsSource(const QString& path, FileStore& store, QString* error);
bool openXlsxSource(const QString& path, FileStore& store, QString* error);
bool openAccessSource(const QString& path, FileStore& store, QString* error);

// Files of the folder with this extension (letter case ignored), sorted by name.
QStringList filesWithExtension(const QString& folder, const QString& extension);
// "'x' is not a valid path..." for a folder that does not exist; true when it does.
bool checkFolder(const QString& folder, QString* error);
bool checkFile(const QString& path, QString* error);

}  // namespace ado
