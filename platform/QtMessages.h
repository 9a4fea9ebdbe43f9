#pragma once
// Qt's own notices that say nothing to the user of a run without a display.
#include <QString>

// Drops the offscreen platform's "This plugin does not support propagateSizeHints()", which
// it prints for every window shown, so that an unattended run's standard error holds only what
// the program says. Every other message goes to the handler that was installed before.
void installOffscreenNoticeFilter();
// Whether the filter drops this message on this platform ("offscreen", "xcb", ...).
bool isOffscreenNotice(const QString& platform, const QString& message);
