#pragma once
// A whole-number box with spin buttons that takes typing as a text box does: the first key
// after the box takes the focus replaces its value, every further key adds to what is typed,
// and a typed number beyond a limit becomes that limit with a notice saying so (the plain
// spin box refuses the keys, or keeps the old value, without a word).
#include <QSpinBox>

class NumberBox : public QSpinBox {
 public:
  explicit NumberBox(QWidget* parent = nullptr);

  // The notice for a typed number taken to the nearest limit.
  static QString clampNotice(qint64 typed, int used, int minimum, int maximum);

  // A key has edited the text since the box took the focus: a value put in from outside
  // must not overwrite what is being typed.
  bool isBeingTyped() const { return typed_; }

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  mutable QString noticedFor_;  // the typed text last taken to a limit, told once
  bool replaceNext_ = true;     // the next editing key replaces the whole value
  bool typed_ = false;
  bool focusClick_ = false;     // the coming mouse press is the one that gave the focus
};
