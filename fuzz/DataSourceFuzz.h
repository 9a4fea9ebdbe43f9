#pragma once
// The data-source targets: the bytes as a file of one kind, opened as the connection opens
// it, then every table read; a refusal at either step must say why.
#include "fuzz/FuzzInput.h"
#include "platform/ado/FileSources.h"

#include <QFileInfo>

namespace fuzz {

using OpenSource = bool (*)(const QString& path, ado::FileStore& store, QString* error);

// fileSource: the reader takes the file itself, else the folder that holds it.
inline void openAndRead(const uint8_t* data, size_t size, const QString& extension, OpenSource open, bool fileSource) {
  startInput();
  const QString path = writeInput(data, size, extension);
  ado::FileStore store(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
  QString error;
  if (!store.ready(&error)) broken("the store did not open");
  if (!open(fileSource ? path : QFileInfo(path).path(), store, &error)) {
    noteRefusal(error);
    return;
  }
  loadEveryTable(store);
}

}  // namespace fuzz
