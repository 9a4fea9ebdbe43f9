#pragma once
// A spreadsheet's macro project (vbaProject.bin) built from module source texts: a compound
// file holding the project text, the module name map, the compressed "dir" stream and one
// compressed source stream per module. The project carries no compiled code, so the
// spreadsheet program compiles the source when it opens the workbook.
#include <QByteArray>
#include <QString>
#include <vector>

struct VbaModule {
  enum Kind { Standard, Document };
  QString name;    // letters, digits and "_"; also the stream name
  Kind kind = Standard;
  QString source;  // code lines joined by CR LF, without the Attribute lines
};

// Document modules are ThisWorkbook (the first document module) and the sheets; their
// names are the code names the workbook gives its parts.
QByteArray BuildVbaProject(const std::vector<VbaModule>& modules, const QString& projectName = QStringLiteral("VBAProject"));

// The container compression of the macro project format, and its inverse (for tests and
// for reading a project back). Decompress returns an empty array for a malformed container.
QByteArray VbaCompress(const QByteArray& data);
QByteArray VbaDecompress(const QByteArray& container, bool* ok = nullptr);

// The compound file of named streams ("VBA/dir" is stream dir in storage VBA), written with
// 512-byte sectors; streams under 4096 bytes go to the mini stream.
QByteArray BuildCompoundFile(const std::vector<std::pair<QString, QByteArray>>& streams);
