#pragma once
// A control named where it is made: tests and the layout code find controls by object name.
#include <QString>
#include <QWidget>

template <typename W>
W* named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Makes a T on parent and names it.
template <typename T>
T* named(QWidget* parent, const QString& name) {
  return named(new T(parent), name);
}
