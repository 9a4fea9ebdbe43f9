/*
 * Loads a table through LoadFixture, opens a formScorecard on it and hands tests its child widgets
 * by object name. The shared workbench is replaced before and after each test, so counts from one
 * do not reach the next.
 */
#pragma once
// The "Model Monitor" window opened on the credit demo table (numbers with "."): the inputs,
// the three text fields as markers, Bad the output.
#include "training/LoadFixture_test.h"
#include "monitor/formScorecard.h"
#include "platform/modLocale.h"
#include "core/Workbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>
#include "platform/testing/Demos.h"

class MonitorWindowOnCredit : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    SetEnglishNumberSeparators();
    workbench() = Workbench();
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open("credit.csv");
    FieldSelectionLists l = lists("credit.csv",
                                  {"ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                   "LoanAmount", "ShoeSize"},
                                  "Bad");
    l.markers = {"Residence", "Employment", "Region"};
    ASSERT_TRUE(commit(l));
    ASSERT_TRUE(load());
    boxes.clear();
    form = new formScorecard;
    ASSERT_TRUE(form->loaded());
  }
  void TearDown() override {
    // The pointer is guarded, so a window that has already deleted itself reads as null here, and
    // deleting null does nothing.
    delete form.data();
    // Runs deletions still queued, which no event loop would do between tests, before the
    // workbench is replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    workbench() = Workbench();
    resetNumberSeparators();
    LoadFixture::TearDown();
  }
  template <typename T>
  T* child(const QString& name) {
    T* found = form->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  QPointer<formScorecard> form;
};
