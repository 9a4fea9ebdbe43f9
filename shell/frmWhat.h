#pragma once
// The launcher "What do you want to do?": the ways into the workbench (new model on new,
// last or saved data; resume; predict; help; the web site; exit), carried out by CheckUp,
// and the four interface-language buttons.
#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class frmWhat : public QWidget {
  Q_OBJECT
 public:
  explicit frmWhat(QWidget* parent = nullptr);
  // The window's load: flags, colours, highlights, shows itself.
  void Form_Load();

  void Resuming();
  void TrainWithLast();
  void lblTrainWithLastData_Click();
  void TrainWithNewData();
  void LoadSelectionsAndTrain();
  void CheckUp();
  QString ChooseWeightsFile();
  void SetInterfaceLanguage();

  // The launcher's colours as the platform packs them (&HBBGGRR).
  static QColor packedColour(unsigned bgr);

  QString HoverChoice;
  QString LastHoverChoice = QStringLiteral("exit");
  QString LastLanguage = QStringLiteral("Spanish");
  QColor HoverColour, LanguageOnColour, NormalColour, LanguageOffColour;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Choice {
    QPushButton* button = nullptr;
    QLabel* label = nullptr;
    QString keyword;
  };
  void addChoice(const char* button, const QString& buttonText, const char* label, const QString& labelText,
                 const QString& keyword);
  void HighlightChoice();
  void HighlightLanguage();
  void CentreChoices();
  void Form_Activate();
  void showAgain();
  void checkUpSteps();
  void trainChoice();
  void resumeOrPredictChoice();
  void languageHover(const QString& language);
  void paintChoice(const QString& keyword, const QColor& colour);
  void chooseFromLabel(const QString& keyword);

  QFrame* Frame1;
  QFrame* Frame2;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QHash<QString, Choice> choices_;
  QHash<QString, QPushButton*> languages_;
};

// The loaded launcher, or nullptr.
frmWhat* launcherForm();

// The interface-language switch: the launcher's welcome text and the one tick of the
// hidden Language menu follow InterfaceLanguage; nothing else changes language.
void SetInterfaceLanguage();
