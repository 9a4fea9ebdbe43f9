#pragma once
// The line break of generated code, reports and message texts: CR LF, as the files' readers
// expect; and the tab that indents generated code and separates report columns.
#include <QString>

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kTab = QStringLiteral("\t");
