#pragma once
// A workbench window's control found by its object name, as a user's script would: the one
// child of that name and type, or the test fails naming what it looked for (a null would only
// crash the next line).
#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>
#include <stdexcept>

template <class T>
T* control(const QObject& window, const QString& name) {
  const QList<T*> found = window.findChildren<T*>(name);
  if (found.size() == 1) return found.front();
  const QString what = QStringLiteral("%1 controls named \"%2\" of type %3 on %4")
                           .arg(found.size())
                           .arg(name, QString::fromLatin1(T::staticMetaObject.className()), window.objectName());
  ADD_FAILURE() << what.toStdString();
  throw std::runtime_error(what.toStdString());
}
