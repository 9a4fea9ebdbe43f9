#pragma once
// The questions a long job asks while it runs, and the notices it gives without ending:
// the job holds a Messages& and never a message box, so a test scripts the answers. Codes
// and answers are MsgBox's (vbYesNo, vbQuestion... and vbYes, vbNo...).
#include <QString>

class Messages {
 public:
  virtual ~Messages() = default;
  // A question; the answer is the button pressed.
  virtual int ask(const QString& prompt, int buttons, const QString& title = QString()) = 0;
  // A typed answer; "" when cancelled.
  virtual QString askText(const QString& prompt, const QString& title = QString(),
                          const QString& defaultText = QString()) = 0;
  // A notice the job goes on after.
  virtual void tell(const QString& prompt, int buttons, const QString& title = QString()) = 0;
};

// The program's own boxes (MsgBox, InputBox): a person answers, or an unattended run takes
// each box's default answer.
class MsgBoxMessages : public Messages {
 public:
  int ask(const QString& prompt, int buttons, const QString& title = QString()) override;
  QString askText(const QString& prompt, const QString& title = QString(),
                  const QString& defaultText = QString()) override;
  void tell(const QString& prompt, int buttons, const QString& title = QString()) override;
};
