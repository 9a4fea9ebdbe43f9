/*
 * Remembers the port last installed without owning it; installing null removes it.
 */
#include "core/MainWindowPort.h"

namespace {
MainWindowPort* installed = nullptr;
}

MainWindowPort* mainWindowPort() { return installed; }

void installMainWindowPort(MainWindowPort* port) { installed = port; }

QWidget* mainWindow() { return installed ? installed->widget() : nullptr; }
