#include "shell/FormRegistry.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {
QHash<QString, QPointer<QWidget>>& forms() {
  static QHash<QString, QPointer<QWidget>> registry;
  return registry;
}

// The window as the desktop shows it: its child frame inside the main window, or itself.
QWidget* frameOf(QWidget* form) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
  return form;
}
}  // namespace

void registerForm(const QString& name, QWidget* form) { forms()[name] = form; }

QWidget* loadedForm(const QString& name) {
  const auto it = forms().constFind(name);
  return it == forms().constEnd() ? nullptr : it->data();
}

bool unloadForm(const QString& name) {
  QWidget* form = loadedForm(name);
  if (!form) {
    forms().remove(name);
    return true;
  }
  QWidget* frame = frameOf(form);
  if (!frame->close()) return false;
  forms().remove(name);
  // Out of the main window at once, destroyed once the current event is done (the
  // window being unloaded may be the one whose button started this).
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) sub->mdiArea()->removeSubWindow(sub);
  frame->setParent(nullptr);
  frame->deleteLater();
  return true;
}

void hideForm(const QString& name) {
  if (QWidget* form = loadedForm(name)) frameOf(form)->hide();
}
