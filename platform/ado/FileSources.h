#pragma once
// The readers of the file kinds: each declares its tables in the store.
#include "platform/ado/FileStore.h"

namespace ado {

bool openDbaseSource(const QString& folder, FileStore& store, QString* error);
bool openSpssSource(const QString& folder, FileStore& store, QString* error);
bool openXlsSource(const QString& path, FileStore& store, QString* error);
bool openXlsxSource(const QString& path, FileStore& store, QString* error);
bool openAccessSource(const QString& path, FileStore& store, QString* error);

}  // namespace ado
