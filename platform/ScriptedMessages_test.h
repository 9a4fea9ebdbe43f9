#pragma once
// A Messages that answers from a script, in order, and writes down what was asked or told;
// a question past the script's end fails the test.
#include "platform/Messages.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

class ScriptedMessages : public Messages {
 public:
  int ask(const QString& prompt, int, const QString&) override {
    asked << prompt;
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << prompt.toStdString();
      return 0;
    }
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  QString askText(const QString& prompt, const QString&, const QString& defaultText) override {
    asked << prompt;
    if (texts.empty()) {
      ADD_FAILURE() << "unexpected question: " << prompt.toStdString();
      return defaultText;
    }
    const QString answer = texts.takeFirst();
    return answer;
  }
  void tell(const QString& prompt, int, const QString&) override { told << prompt; }

  std::vector<int> answers;  // ask's, in order
  QStringList texts;         // askText's, in order
  QStringList asked, told;
};
