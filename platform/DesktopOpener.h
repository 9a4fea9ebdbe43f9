#pragma once
// The desktop's own opener behind ShellOpenWithVerb (QDesktopServices::openUrl by
// default), true when something opened the address. Tests make it fail to see the message
// that names the address or file instead; while one is installed it is used even
// unattended. Returns the previous opener.
#include <QUrl>
#include <functional>

using DesktopOpener = std::function<bool(const QUrl& url)>;
DesktopOpener setDesktopOpener(DesktopOpener opener);
