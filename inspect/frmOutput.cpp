/*
 * Lets the user choose columns, records, range and delimiter, then writes the results to a text
 * file. The choices live in the shared resultsOptions(), which Form_Load resets and fills from the
 * saved settings and the click handlers keep in step with the boxes. WriteResultsFile is handed
 * only a progress object, so btnOK_Click must put the range and file name into those options
 * before calling it. Showing the window prepares the data and disables some main menus; hiding,
 * closing or destroying it gives them back.
 */
#include "inspect/frmOutput.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/ResultsFile.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "core/MainWindowPort.h"
#include "core/MenuItems.h"
#include "platform/modLocale.h"
#include "training/ClassifierControls.h"
#include "training/Evaluation.h"
#include "training/TrainingRanges.h"
#include "platform/Named.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// A path has no spaces for a label to wrap at, so a long folder or file name would run past
// its edge: a zero-width break after each character lets it wrap anywhere and show whole.
QString wrappableAnywhere(const QString& text) {
  QString out;
  out.reserve(text.size() * 2);
  for (QChar c : text) {
    out += c;
    // No break goes between the two halves of a surrogate pair, which would split one character.
    // "a/b" becomes six code units, which is why twice the length is reserved.
    if (!c.isHighSurrogate()) out += QChar(0x200B);
  }
  return out;
}


// All settings read or saved by this window are under this section.
const QString kSection = QStringLiteral("Output");

// Passes the writer's progress on to a bar it does not own, so it must not be used once the
// progress window is gone.
class BarProgress : public ResultsProgress {
 public:
  explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
  void setRange(int32_t maximum) override { bar_->setRange(1, std::max(1, maximum)); }
  // With a maximum of 2500 the bar moves at every 25th record; with 60 the step 60 / 100 = 0 is
  // lifted to 1, which also avoids a division by zero. The maximum itself is let through so that
  // the bar ends full.
  void setValue(int32_t value) override {
    // Every record would cost more than the record; a hundred steps show the same.
    if (value == bar_->maximum() || value % std::max(1, bar_->maximum() / 100) == 0) bar_->setValue(value);
  }

 private:
  QProgressBar* bar_;
};

// A range box read as the design reads it: the leading number, 0 when there is none.
double boxNumber(const QLineEdit* box) { return Val(box->text()); }

// Strictly a number, as the Save checks want it ("12", " 3.5 "; not "12abc", not "").
bool isNumeric(const QString& text, double* value) {
  bool ok = false;
  QString t = text.trimmed();
  // A decimal comma is accepted, so "3,5" is read as 3.5. The result is stored even when the text
  // is refused, so callers must look at the return value first.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  *value = parseNumber(t, &ok);
  return ok && std::isfinite(*value);
}

}  // namespace

// Builds and connects all widgets before Form_Load, which sets boxes and calls handlers that need
// them to exist. The object names matter, since widgets can be looked up by them.
frmOutput::frmOutput(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmOutput"));
  setWindowTitle(QStringLiteral("Output"));
  auto* layout = new QGridLayout(this);

  FrameInclude = named(new QGroupBox(this), QStringLiteral("FrameInclude"));
  auto* include = new QVBoxLayout(FrameInclude);
  // The count of ticked columns stands beside the question it counts the answers of.
  auto* question = new QHBoxLayout;
  question->addWidget(named(new QLabel(QStringLiteral("What Information?"), FrameInclude), QStringLiteral("Label2")));
  include->addLayout(question);
  const auto box = [](QWidget* parent, QLayout* into, const char* name, const char* caption) {
    auto* b = named(new QCheckBox(QString::fromLatin1(caption), parent), QString::fromLatin1(name));
    into->addWidget(b);
    return b;
  };
  chkActual = box(FrameInclude, include, "chkActual", "Actual");
  chkModelled = box(FrameInclude, include, "chkModelled", "Modelled");
  chkError = box(FrameInclude, include, "chkError", "Error");
  chkInputs = box(FrameInclude, include, "chkInputs", "Inputs");
  chkComponents = box(FrameInclude, include, "chkComponents", "Components");
  chkMarker = box(FrameInclude, include, "chkMarker", "Markers");
  chkConfidence = box(FrameInclude, include, "chkConfidence", "Strength");
  txtselected = named(new QLineEdit(FrameInclude), QStringLiteral("txtselected"));
  txtselected->setReadOnly(true);
  txtselected->setMaximumWidth(60);
  question->addWidget(txtselected);
  question->addStretch();
  layout->addWidget(FrameInclude, 0, 0);

  Frame2 = named(new QGroupBox(this), QStringLiteral("Frame2"));
  auto* records = new QVBoxLayout(Frame2);
  records->addWidget(named(new QLabel(QStringLiteral("Which Patterns?"), Frame2), QStringLiteral("Label1")));
  chkTrain = box(Frame2, records, "chkTrain", "Training patterns");
  chkTest = box(Frame2, records, "chkTest", "Testing patterns");
  chkOmitted = box(Frame2, records, "chkOmitted", "Excluded patterns");
  chkMissing = box(Frame2, records, "chkMissing", "Inputs Missing");
  chkMissingOutput = box(Frame2, records, "chkMissingOutput", "Outputs Missing");
  layout->addWidget(Frame2, 0, 1);

  Frame1 = named(new QGroupBox(this), QStringLiteral("Frame1"));
  auto* range = new QGridLayout(Frame1);
  range->addWidget(named(new QLabel(QStringLiteral("Range?"), Frame1), QStringLiteral("LblRange")), 0, 0);
  range->addWidget(named(new QLabel(QStringLiteral("Start"), Frame1), QStringLiteral("lblStart")), 1, 0);
  range->addWidget(named(new QLabel(QStringLiteral("Finish"), Frame1), QStringLiteral("lblFinish")), 2, 0);
  TxtStart = named(new QLineEdit(Frame1), QStringLiteral("TxtStart"));
  TxtFinish = named(new QLineEdit(Frame1), QStringLiteral("TxtFinish"));
  // Room for a record number in the millions, whatever else the window shows.
  for (QLineEdit* t : {TxtStart, TxtFinish})
    t->setMinimumWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 12);
  range->addWidget(TxtStart, 1, 1);
  range->addWidget(TxtFinish, 2, 1);
  // Row 1 of the table moves the start and row 2 the finish; rangeStep tells the buttons apart by
  // these names.
  struct Step { const char* name; const char* caption; int row, col; };
  for (const Step& s : {Step{"btnmin", "<<", 1, 2}, {"btnmm1", "<", 1, 3}, {"btnmp1", ">", 1, 4},
                        {"btnM1", "<", 2, 2}, {"BTNp1", ">", 2, 3}, {"btnMax", ">>", 2, 4}}) {
    auto* b = named(new QPushButton(QString::fromLatin1(s.caption), Frame1), QString::fromLatin1(s.name));
    range->addWidget(b, s.row, s.col);
    // The pointer is to a string literal, so the lambda may keep it after the table has gone.
    const char* which = s.name;
    connect(b, &QPushButton::clicked, this, [this, which] { rangeStep(which); });
  }
  layout->addWidget(Frame1, 1, 0);

  frameDelimeted = named(new QGroupBox(QStringLiteral("Delimeter"), this), QStringLiteral("frameDelimeted"));
  auto* delimiters = new QVBoxLayout(frameDelimeted);
  const char* captions[4] = {"Comma", "Semi Colon", "Tab", "Other"};
  for (int i = 0; i < 4; ++i) {
    optDelimeter[i] = named(new QRadioButton(QString::fromLatin1(captions[i]), frameDelimeted),
                            QStringLiteral("optDelimeter(%1)").arg(i));
    delimiters->addWidget(optDelimeter[i]);
    connect(optDelimeter[i], &QRadioButton::clicked, this, [this, i] { optDelimeter_Click(i); });
  }
  txtDelimeter = named(new QLineEdit(frameDelimeted), QStringLiteral("txtDelimeter"));
  delimiters->addWidget(txtDelimeter);
  // textChanged also fires when code sets the text. The test lets Form_Load fill the box while a
  // fixed delimiter is chosen without replacing that delimiter. isHidden() is used because the box
  // is not yet visible while the window is being built, even when "Other" has shown it.
  connect(txtDelimeter, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (txtDelimeter->isHidden()) return;
    resultsOptions().Delimiter = text;
    SaveSetting(kSection, QStringLiteral("Delimeter1"), text);
  });
  layout->addWidget(frameDelimeted, 1, 1);

  chkPembra = named(new QCheckBox(QStringLiteral("Create file for 'Pembra' Super Model generator"), this),
                    QStringLiteral("chkPembra"));
  layout->addWidget(chkPembra, 2, 0, 1, 2);
  FramePembra = named(new QGroupBox(QStringLiteral("Pembra"), this), QStringLiteral("FramePembra"));
  auto* pembra = new QVBoxLayout(FramePembra);
  chkNormalise = named(new QCheckBox(QStringLiteral("Normalise"), FramePembra), QStringLiteral("chkNormalise"));
  pembra->addWidget(chkNormalise);
  layout->addWidget(FramePembra, 3, 0, 1, 2);

  btnOK = named(new QPushButton(QStringLiteral("Save"), this), QStringLiteral("btnOK"));
  layout->addWidget(btnOK, 4, 0);
  lblOutputFileCreatedOK = named(new QLabel(QStringLiteral("No files saved as yet....."), this),
                                 QStringLiteral("lblOutputFileCreatedOK"));
  // A long path must not widen the window or squeeze the controls above: the text wraps
  // in the room it is given and the tooltip holds it whole.
  lblOutputFileCreatedOK->setWordWrap(true);
  lblOutputFileCreatedOK->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblOutputFileCreatedOK->setMinimumWidth(0);
  layout->addWidget(lblOutputFileCreatedOK, 4, 1);
  lblRecordsLeftOut = named(new QLabel(this), QStringLiteral("lblRecordsLeftOut"));
  lblRecordsLeftOut->setWordWrap(true);
  layout->addWidget(lblRecordsLeftOut, 5, 0, 1, 2);

  // clicked fires for the user's clicks but not for setChecked. The handlers can therefore tick a
  // box back without calling themselves, and code that wants the full effect of a click has to go
  // through setBox.
  for (QCheckBox* b : {chkActual, chkModelled, chkError, chkInputs, chkComponents, chkMarker, chkConfidence})
    connect(b, &QCheckBox::clicked, this, [this, b] { infoClicked(b); });
  for (QCheckBox* b : {chkTrain, chkTest, chkOmitted, chkMissing, chkMissingOutput})
    connect(b, &QCheckBox::clicked, this, [this, b] { recordClicked(b); });
  connect(chkNormalise, &QCheckBox::clicked, this,
          [this] { resultsOptions().NormaliseModelled = chkNormalise->isChecked(); });
  connect(chkPembra, &QCheckBox::clicked, this, &frmOutput::SetPembraMode);
  connect(btnOK, &QPushButton::clicked, this, &frmOutput::btnOK_Click);

  FramePembra->setVisible(false);
  chkNormalise->setVisible(false);
  Form_Load();
}

// Needed for a window destroyed without being closed: once this body has run, a hide by the base
// class no longer reaches this class's hideEvent.
frmOutput::~frmOutput() {
  openForms().OutputOpen = false;
  setMainMenusEnabled(true);
}

// Returns a reference into the shared options, so assigning to it changes what will be written.
// The last return catches everything not listed: a new check box must be added here and in keyOf,
// or it would share the option and the setting of chkMissingOutput.
bool& frmOutput::optionOf(QCheckBox* box) {
  ResultsOptions& o = resultsOptions();
  if (box == chkActual) return o.ShowActual;
  if (box == chkModelled) return o.ShowModelled;
  if (box == chkError) return o.ShowError;
  if (box == chkInputs) return o.ShowInputs;
  if (box == chkComponents) return o.ShowComponents;
  if (box == chkMarker) return o.ShowMarkers;
  if (box == chkConfidence) return o.ShowStrength;
  if (box == chkTrain) return o.IncludeTrain;
  if (box == chkTest) return o.IncludeTest;
  if (box == chkOmitted) return o.IncludeExcluded;
  if (box == chkMissing) return o.IncludeMissingInputs;
  return o.IncludeMissingOutput;
}

// The setting key for a box. Some keys differ from the caption, as "Confidence" for "Strength" and
// "Omitted" for "Excluded patterns"; changing one would lose the user's saved tick.
QString frmOutput::keyOf(QCheckBox* box) const {
  if (box == chkActual) return QStringLiteral("Actual");
  if (box == chkModelled) return QStringLiteral("Modelled");
  if (box == chkError) return QStringLiteral("Error");
  if (box == chkInputs) return QStringLiteral("Inputs");
  if (box == chkComponents) return QStringLiteral("Components");
  if (box == chkMarker) return QStringLiteral("Marker");
  if (box == chkConfidence) return QStringLiteral("Confidence");
  if (box == chkTrain) return QStringLiteral("Train");
  if (box == chkTest) return QStringLiteral("Test");
  if (box == chkOmitted) return QStringLiteral("Omitted");
  if (box == chkMissing) return QStringLiteral("Missing");
  return QStringLiteral("MissingOutput");
}

// Starts each window from fresh options and then the saved settings, so nothing set in an earlier
// window carries over except through those settings.
void frmOutput::Form_Load() {
  openForms().OutputOpen = true;
  ResultsOptions& o = resultsOptions();
  o = ResultsOptions{};
  o.Delimiter = QStringLiteral(",");
  const PatternSet& p = patternSet();
  // The second argument is kept at 1 or more even when BiasIndex is 0.
  resultsWork().InputMissing.redim(1, std::max<int>(1, p.BiasIndex));
  TxtStart->setText(QStringLiteral("1"));
  TxtFinish->setText(QString::number(p.PatternCount));
  lblRecordsLeftOut->setText(recordsLeftOutText());

  // Must be cleared before the reads below, which count the ticked columns as they go.
  InfoCount = 0;
  // Sets the box and its option together, as setChecked does not run the click handler. Only a
  // stored "1" counts as ticked, and the fallback applies when nothing is stored. Record boxes
  // pass false for info because InfoCount covers columns only: with the fallbacks alone it comes
  // to 3, for Actual, Modelled and Error.
  const auto read = [this](QCheckBox* b, const char* fallback, bool info) {
    const bool ticked = GetSetting(kSection, keyOf(b), QString::fromLatin1(fallback)).trimmed() == QLatin1String("1");
    b->setChecked(ticked);
    optionOf(b) = ticked;
    if (info && ticked) ++InfoCount;
  };
  read(chkInputs, "0", true);
  read(chkComponents, "0", true);
  read(chkActual, "1", true);
  read(chkModelled, "1", true);
  read(chkError, "1", true);
  read(chkTrain, "1", false);
  read(chkTest, "1", false);
  read(chkOmitted, "1", false);
  read(chkMissing, "1", false);
  read(chkMissingOutput, "1", false);
  // Without marker columns the box is hidden and the option turned off, but the saved setting is
  // left alone for data that has them. Strength is treated the same way below for models that are
  // not classifiers.
  if (dataSelection().LastMarkerIndex >= 0) {
    chkMarker->setVisible(true);
    read(chkMarker, "0", true);
  } else {
    chkMarker->setVisible(false);
    o.ShowMarkers = false;
  }
  if (classifierSettings().Classifier) {
    chkConfidence->setVisible(true);
    read(chkConfidence, "0", true);
  } else {
    chkConfidence->setVisible(false);
    o.ShowStrength = false;
  }

  // The stored index is forced into the four buttons: 7 selects "Other", and text without a
  // leading number gives 0, the comma.
  const int index = std::clamp(int(Val(GetSetting(kSection, QStringLiteral("Delimeter"), QStringLiteral("0")))), 0, 3);
  optDelimeter[index]->setChecked(true);
  // Called by hand because setChecked does not emit clicked. It comes before the text is filled
  // in, since it decides whether the text box is shown.
  optDelimeter_Click(index);
  txtDelimeter->setText(GetSetting(kSection, QStringLiteral("Delimeter1"), QString()));

  txtselected->setText(QString::number(InfoCount));
  o.PembraMode = false;
}

// Runs each time the window is shown, not once at construction, so the data is prepared again
// after the window has been hidden.
void frmOutput::Form_Activate() {
  setMainMenusEnabled(false);
  ScaleNewData();
  KeepOutputMagnitudes();
}

// The four menus that would let the user change the model under the open window.
void frmOutput::setMainMenusEnabled(bool enabled) {
  // menusDisabled_ remembers that this window turned the menus off. Hide, close and destruction
  // may each ask for them back; only the first does anything, so a later call cannot enable menus
  // that something else has disabled since.
  if (enabled && !menusDisabled_) return;
  menusDisabled_ = !enabled;
  // The main window or a menu item may be absent and is then skipped.
  if (MainWindowPort* main = mainWindowPort())
    for (const char* name : {MenuItem::Neur, MenuItem::Data, MenuItem::Classifiers, MenuItem::Copy})
      if (QAction* item = main->menuItem(QString::fromLatin1(name))) item->setEnabled(enabled);
}

// Runs after the box has changed, so isChecked() is the new state. At least one column must stay
// chosen: unticking the last one, with InfoCount at 1, ticks it again, beeps and leaves the count
// at 1.
void frmOutput::infoClicked(QCheckBox* box) {
  bool& option = optionOf(box);
  if (box->isChecked()) {
    option = true;
    ++InfoCount;
  } else if (InfoCount <= 1) {
    box->setChecked(true);
    BeepIfEnabled();
    option = true;
  } else {
    option = false;
    --InfoCount;
  }
  // Saved from the box after any correction, so a refused untick is stored as "1".
  SaveSetting(kSection, keyOf(box), box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  txtselected->setText(QString::number(InfoCount));
}

// Keeps at least one kind of record chosen, like infoClicked does for columns, but without a
// counter: it looks for another option that is still on. That relies on the options matching their
// boxes.
void frmOutput::recordClicked(QCheckBox* box) {
  bool& option = optionOf(box);
  if (box->isChecked()) {
    option = true;
  } else {
    bool another = false;
    for (QCheckBox* other : {chkTrain, chkTest, chkOmitted, chkMissing, chkMissingOutput})
      if (other != box && optionOf(other)) another = true;
    if (another) {
      option = false;
    } else {
      box->setChecked(true);
      BeepIfEnabled();
      option = true;
    }
  }
  SaveSetting(kSection, keyOf(box), box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Acts as a click would, saved setting and last-tick rule included. A box already in the wanted
// state is left alone, or a second tick would raise InfoCount again.
void frmOutput::setBox(QCheckBox* box, bool ticked) {
  if (box->isChecked() == ticked) return;
  box->setChecked(ticked);
  if (box == chkTrain || box == chkTest || box == chkOmitted || box == chkMissing || box == chkMissingOutput)
    recordClicked(box);
  else
    infoClicked(box);
}

// Moves one end of the range by one or to its limit. A single step keeps start from passing finish
// and finish from passing the pattern count: with both at 5, start can only go down and finish
// only up. Typed text is not held to this and is checked in btnOK_Click.
void frmOutput::rangeStep(const char* button) {
  const QString b = QString::fromLatin1(button);
  // Text that is not a number counts as 0, so a start of "?" with finish 10 steps up to 1.
  const double start = boxNumber(TxtStart), finish = boxNumber(TxtFinish);
  const double count = patternSet().PatternCount;
  const auto refuse = [] { BeepIfEnabled(); };
  if (b == QLatin1String("btnmin")) TxtStart->setText(QStringLiteral("1"));
  else if (b == QLatin1String("btnmm1")) start > 1 ? TxtStart->setText(formatNumber(start - 1)) : refuse();
  else if (b == QLatin1String("btnmp1")) start < finish ? TxtStart->setText(formatNumber(start + 1)) : refuse();
  else if (b == QLatin1String("btnM1")) finish > start ? TxtFinish->setText(formatNumber(finish - 1)) : refuse();
  else if (b == QLatin1String("BTNp1")) finish < count ? TxtFinish->setText(formatNumber(finish + 1)) : refuse();
  else if (b == QLatin1String("btnMax")) TxtFinish->setText(QString::number(patternSet().PatternCount));
}

void frmOutput::optDelimeter_Click(int index) {
  ResultsOptions& o = resultsOptions();
  // Hidden first and shown again only for "Other", so the fixed delimiters need no line of their
  // own for it.
  txtDelimeter->setVisible(false);
  switch (index) {
    case 0: o.Delimiter = QStringLiteral(","); break;
    case 1: o.Delimiter = QStringLiteral(";"); break;
    case 2: o.Delimiter = QStringLiteral("\t"); break;
    default:
      txtDelimeter->setVisible(true);
      // The user's own delimiter is stored apart from the button index, so it survives a switch to
      // comma and back. "?" stands in when none was stored.
      o.Delimiter = GetSetting(kSection, QStringLiteral("Delimeter1"), QStringLiteral("?"));
      txtDelimeter->setFocus();
      break;
  }
  SaveSetting(kSection, QStringLiteral("Delimeter"), QString::number(index));
}

// Pembra mode hides the choices and sets them to fixed values. The ticks go through setBox and are
// therefore saved; leaving the mode shows the frames again but keeps those ticks.
void frmOutput::SetPembraMode() {
  ResultsOptions& o = resultsOptions();
  if (!chkPembra->isChecked()) {
    o.PembraMode = false;
    FrameInclude->setVisible(true);
    Frame1->setVisible(true);
    Frame2->setVisible(true);
    FramePembra->setVisible(false);
    chkNormalise->setVisible(false);
    // setChecked does not run the click handler, so the option is cleared separately.
    chkNormalise->setChecked(false);
    o.NormaliseModelled = false;
    return;
  }
  o.PembraMode = true;
  FramePembra->setVisible(true);
  FrameInclude->setVisible(false);
  Frame1->setVisible(false);
  Frame2->setVisible(false);
  const bool classifier = classifierSettings().Classifier;
  chkNormalise->setVisible(!classifier);
  // The range frame is hidden in this mode, so the range is set to the whole pattern set here.
  rangeStep("btnmin");
  rangeStep("btnMax");
  // The wanted boxes are ticked before the others are unticked. If Error were the only column
  // chosen, unticking it first would be refused by the rule that one must remain. The record boxes
  // further down follow the same order.
  setBox(chkActual, true);
  setBox(chkModelled, true);
  setBox(chkMarker, true);
  setBox(chkError, false);
  setBox(chkComponents, false);
  setBox(chkInputs, false);
  if (classifier) setBox(chkConfidence, true);
  setBox(chkTrain, true);
  setBox(chkTest, true);
  setBox(chkOmitted, true);
  setBox(chkMissing, false);
  setBox(chkMissingOutput, false);
  // Actual, Modelled and Markers make 3, and a classifier adds Strength.
  InfoCount = classifier ? 4 : 3;
  txtselected->setText(QString::number(InfoCount));
}

// Checks the range, the delimiter and the file name in turn, and stops at the first that fails,
// before anything is written. A refused box is overwritten with "?", which is not a number, so
// pressing Save again is refused until it is changed.
void frmOutput::btnOK_Click() {
  const int32_t count = patternSet().PatternCount;
  double start = 0, finish = 0;
  const auto refuse = [](std::initializer_list<QLineEdit*> boxes) {
    BeepIfEnabled();
    for (QLineEdit* b : boxes) b->setText(QStringLiteral("?"));
  };
  if (!isNumeric(TxtStart->text(), &start)) return refuse({TxtStart});
  if (!isNumeric(TxtFinish->text(), &finish)) return refuse({TxtFinish});
  // Start needs no check of its own against the count: finish is at most the count here, and the
  // last check refuses a finish below start. With 100 patterns, 101 as finish is refused here, 2.5
  // as start by the whole-number check, and 8 to 3 marks both boxes. With no patterns at all, no
  // finish passes.
  if (finish > count) return refuse({TxtFinish});
  if (start < 1) return refuse({TxtStart});
  if (finish < 1) return refuse({TxtFinish});
  if (start != std::floor(start)) return refuse({TxtStart});
  if (finish != std::floor(finish)) return refuse({TxtFinish});
  if (finish < start) return refuse({TxtStart, TxtFinish});

  ResultsOptions& o = resultsOptions();
  // Asked before the dialog: a file split by such a delimiter could not be read back.
  if (const QString problem = DelimiterProblem(o.Delimiter); !problem.isEmpty()) {
    MsgBox(problem, vbExclamation | vbOKOnly, QStringLiteral("Delimeter"));
    return;
  }
  // Both are whole and between 1 and the count by now, so the casts lose nothing.
  o.StartPattern = static_cast<int32_t>(start);
  o.FinishPattern = static_cast<int32_t>(finish);
  o.ResultsFileName = ChooseResultsFile();
  // An empty name means cancelled. The label still shows the previous save, as it is cleared only
  // after this.
  if (o.ResultsFileName.isEmpty()) return;

  lblOutputFileCreatedOK->setText(QString());
  setCursor(Qt::WaitCursor);
  MainWindowPort* main = mainWindowPort();
  if (main) main->DisableToolbar();
  // However the write ends, even by an error thrown through it, the progress window goes and
  // the toolbar and cursor come back.
  auto progressWindow = std::make_unique<frmProgressOutput>();
  const auto restore = qScopeGuard([this, main] {
    if (main) main->EnableToolbar();
    unsetCursor();
  });
  progressWindow->show();
  // Found by the object name given in frmProgressOutput's constructor; the two must stay the same,
  // because BarProgress uses the pointer without a null check.
  BarProgress progress(progressWindow->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")));
  const bool written = WriteResultsFile(&progress);
  // The bar goes with the window, so progress must not be used from here on.
  progressWindow.reset();
  // The tooltip gets the plain path, the label the one with zero-width breaks in it. A failed
  // write leaves both empty.
  const QString said = written ? o.ResultsFileName + QStringLiteral(" successfully created !") : QString();
  lblOutputFileCreatedOK->setText(written ? wrappableAnywhere(o.ResultsFileName) + QStringLiteral(" successfully created !")
                                          : QString());
  lblOutputFileCreatedOK->setToolTip(said);
}

// Asks until there is a usable path, and returns an empty string when the user cancels. The
// filters and default extension follow the delimiter, except that Pembra mode uses .txt whichever
// delimiter is set.
QString frmOutput::ChooseResultsFile() {
  const ResultsOptions& o = resultsOptions();
  const QString key = QStringLiteral("ResultsSave");
  QString filter, extension;
  if (o.PembraMode) {
    filter = QStringLiteral("Results Files (*.txt)");
    extension = QStringLiteral("txt");
  } else if (o.Delimiter == QLatin1String(",")) {
    filter = QStringLiteral("Comma Delimited Text File (*.csv);;Comma Delimited Text File (*.txt);;"
                            "Comma Delimited Text File (*.dat)");
    extension = QStringLiteral("csv");
  } else if (o.Delimiter == QLatin1String("\t")) {
    filter = QStringLiteral("Tab Delimited Text File (*.tab);;Tab Delimited Text File (*.txt);;"
                            "Tab Delimited Text File (*.dat)");
    extension = QStringLiteral("tab");
  } else {
    filter = QStringLiteral("' %1' Delimited Text File (*.txt);;'%1' Delimited Text File (*.dat)").arg(o.Delimiter);
    extension = QStringLiteral("txt");
  }
  for (;;) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.folder = dialogFolder(key);
    request.filter = filter;
    request.overwritePrompt = true;
    const FileDialogAnswer answer = showFileDialog(request, this);
    if (!answer.accepted || answer.path.trimmed().isEmpty()) return QString();
    QString path = answer.path;
    // With a comma, "results" becomes "results.csv", while "results.dat" is kept. The default
    // extension is used even if another filter was picked in the dialog.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + extension;
    // The dialog asked about the name as typed; this covers the name with the extension added. A
    // refusal opens the dialog again.
    if (!confirmReplacing(answer.path, path, this)) continue;
    rememberDialogFolder(key, path);
    // CheckFileName returns true for a name that cannot be used, which leads to another round.
    if (!CheckFileName(path)) return path;
    // When dialogs are set to cancel by themselves there is nobody to give a better name, so the
    // loop ends here.
    if (fileDialogsAlwaysCancel()) return QString();
  }
}

void frmOutput::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form_Activate();
}

// Hiding gives the menus back but leaves OutputOpen set, since the window still exists; closing
// and destruction clear it.
void frmOutput::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  setMainMenusEnabled(true);
}

void frmOutput::closeEvent(QCloseEvent* event) {
  openForms().OutputOpen = false;
  setMainMenusEnabled(true);
  event->accept();
}

// btnOK_Click creates this without a parent and owns it through a unique_ptr, so it goes away even
// when the write throws.
frmProgressOutput::frmProgressOutput(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmProgressOutput"));
  setWindowTitle(QStringLiteral("Writing"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(named(new QLabel(QStringLiteral("Please Wait - Writing to File..."), this), QStringLiteral("Label1")));
  layout->addWidget(named(new QProgressBar(this), QStringLiteral("ProgressBar1")));
}
