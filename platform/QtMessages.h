#pragma once
// Qt's own notices that say nothing to the user of a run without a display, and the
// platform such a run uses.
#include <QString>

// Without a display (cron, ssh) and no platform asked for, both programs run on the
// offscreen platform: message boxes then take their default answers and nothing waits for a
// person. Call before the application object is made.
void useOffscreenWithoutDisplay();
// Whether the program's windows reach a screen: false on the offscreen and minimal platforms
// (a run without a display), whoever is there to answer.
bool onADisplay();

// Drops the offscreen platform's "This plugin does not support propagateSizeHints()", which
// it prints for every window shown, so that an unattended run's standard error holds only what
// the program says. Every other message goes to the handler that was installed before.
void installOffscreenNoticeFilter();
// Whether the filter drops this message on this platform ("offscreen", "xcb", ...).
bool isOffscreenNotice(const QString& platform, const QString& message);

// A login without a session (root over ssh, cron, a container) has no XDG_RUNTIME_DIR, and Qt
// says so on standard error before the program says anything. Called before the application
// object: points it at the folder Qt itself would fall back to, made private to this user (a
// folder of that name owned by someone else is left alone, and Qt's own checks then apply).
void provideRuntimeFolder();

// The program as the desktop knows it: the desktop entry its windows belong to ("korvalen",
// "korvalendk") and their icon, the theme's "korvalen" or else the program folder's own.
void setDesktopIdentity(const QString& desktopEntry);
