#pragma once
// Chooses a condition row of a sub-population filter panel as a user would: the field (its
// Click fills the value list), the operator, then the typed value.
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

inline void setSubPopRow(QWidget* w, int row, const QString& field, const QString& equality, const QString& value) {
  auto* fieldBox = w->findChild<QComboBox*>(QStringLiteral("cmbSubpop(%1)").arg(row));
  auto* equalityBox = w->findChild<QComboBox*>(QStringLiteral("cmbSubPopEquality(%1)").arg(row));
  auto* valueBox = w->findChild<QComboBox*>(QStringLiteral("cmbSubPopVal(%1)").arg(row));
  ASSERT_TRUE(fieldBox && equalityBox && valueBox) << row;
  const int at = fieldBox->findText(field);
  ASSERT_GE(at, 0) << field.toStdString();
  fieldBox->setCurrentIndex(at);
  emit fieldBox->activated(at);
  equalityBox->setCurrentIndex(equalityBox->findText(equality));
  emit equalityBox->activated(equalityBox->currentIndex());
  valueBox->setEditText(value);
}
