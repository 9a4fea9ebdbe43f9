#pragma once
// The line break of generated code, reports and message texts: CR LF, as the files' readers expect.
#include <QString>

inline const QString kCrLf = QStringLiteral("\r\n");
