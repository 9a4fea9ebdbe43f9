#pragma once
// "Tip of the Day": one hint at a time from tips.txt in the program folder, stepped
// through in file order or at random.
#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;

class frmTip1 : public QDialog {
  Q_OBJECT

 public:
  explicit frmTip1(QWidget* parent = nullptr);

  // Reads the tips file, one tip a line, and shows the first tip; false when the path is
  // empty or no such file exists.
  bool LoadTips(const QString& path);
  // Shows the current tip when there is one.
  void DisplayCurrentTip();

  // Where random order draws its numbers on [0, 1); tests replace it. An empty function
  // restores the clock-seeded generator.
  static void setUniformSource(std::function<double()> source);

 private:
  void ShowNextTip();
  void ShowPreviousTip();
  bool logicalOrder() const;

  QStringList Tips;
  int CurrentTip = 0;
  int PreviousTip = 0;
  std::function<double()> uniform_;
  QLabel* lblTipText = nullptr;
  QCheckBox* chkLogicalOrder = nullptr;
  QCheckBox* chkLoadTipsAtStartup = nullptr;
};

// The start-up check: opens the tips window modally when "Show Tips at Startup" is 1.
// A value that is not a number is rewritten as "1" and the window is not shown this time.
void ShowTipsAtStartup();
// Help > Tips: the tips window, modally.
void ShowTips(QWidget* parent = nullptr);
