#include "platform/QtMessages.h"

#include <QGuiApplication>
#include <QtGlobal>

namespace {
QtMessageHandler previousHandler = nullptr;

void filteringHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (isOffscreenNotice(QGuiApplication::platformName(), message)) return;
  if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

bool isOffscreenNotice(const QString& platform, const QString& message) {
  return platform == QLatin1String("offscreen") &&
         message == QLatin1String("This plugin does not support propagateSizeHints()");
}

void installOffscreenNoticeFilter() {
  if (previousHandler) return;
  previousHandler = qInstallMessageHandler(filteringHandler);
}

void useOffscreenWithoutDisplay() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
