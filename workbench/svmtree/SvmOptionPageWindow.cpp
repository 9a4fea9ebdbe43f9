/*
 * Builds the SVM option page inside an existing frame and keeps its controls consistent with the
 * choices made on it. Controls are found by object name each time, so the names are the link
 * between building, showing, reading and writing back, and the helpers pass over a name that is
 * not found. The page must be built before its lists are filled, because filling runs the click
 * handlers that set the first visibility. Values travel as a page state: the readers copy the
 * controls into it and the writer puts its cell texts back.
 */
#include "workbench/svmtree/SvmOptionPage.h"

#include "platform/Grid.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>

namespace {

// Searches the whole tree below the window, nested frames included, and returns null when no child
// has both the name and the type.
template <typename T>
T* child(QWidget& w, const QString& name) {
  return w.findChild<T*>(name);
}
template <typename T>
T* child(QWidget& w, const char* name) {
  return w.findChild<T*>(QString::fromLatin1(name));
}
void setShown(QWidget& w, const QString& name, bool shown) {
  if (auto* c = child<QWidget>(w, name)) c->setHidden(!shown);
}
void setShown(QWidget& w, const char* name, bool shown) { setShown(w, QString::fromLatin1(name), shown); }
bool ticked(QWidget& w, const char* name) {
  auto* c = child<QCheckBox>(w, name);
  return c && c->isChecked();
}
// Tests the control's own hidden flag rather than isVisible, which would also be false whenever a
// parent, such as the page itself, is not on screen.
bool shownFlag(QWidget& w, const char* name) {
  auto* c = child<QWidget>(w, name);
  return c && !c->isHidden();
}
// A missing list and a list without a choice both give -1, which the handlers treat as no special
// case.
int listIndex(QWidget& w, const char* name) {
  auto* c = child<QComboBox>(w, name);
  return c ? c->currentIndex() : -1;
}

// The parent owns the new control and deletes it. The object name must be set, since the rest of
// the code finds the control by nothing else. Positions are in twips relative to the parent.
template <typename T>
T* make(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  auto* c = new T(parent);
  c->setObjectName(name);
  c->setGeometry(twipsRect(left, top, width, height));
  return c;
}
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h) {
  auto* f = make<QGroupBox>(parent, name, l, t, w, h);
  f->setTitle(caption);
  return f;
}
QLabel* label(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w) {
  auto* c = make<QLabel>(parent, name, l, t, w, 255);
  c->setText(caption);
  return c;
}
QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h = 255) {
  auto* c = make<QCheckBox>(parent, name, l, t, w, h);
  c->setText(caption);
  return c;
}
QComboBox* list(QWidget* parent, const QString& name, int l, int t, int w) {
  return make<QComboBox>(parent, name, l, t, w, 315);
}
// A one-cell grid, as the workbench's other numeric fields.
Grid* cell(QWidget* parent, const QString& name, int l, int t, int w = 975) {
  auto* g = make<Grid>(parent, name, l, t, w, 315);
  g->setMaxCols(1);
  g->setMaxRows(1);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  g->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return g;
}
QString n(const char* name) { return QString::fromLatin1(name); }
QString indexed(const char* name, int i) { return QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i); }

// Items are added to an emptied list, so a connected handler may run for an intermediate index
// before it runs for the chosen one. That does no harm as the handlers work from the current index
// and set the visibility afresh.
void fill(QComboBox* c, const QStringList& items, int chosen) {
  if (!c) return;
  // Emptying leaves no choice, so choosing the default afterwards runs the handler.
  c->clear();
  c->addItems(items);
  c->setCurrentIndex(chosen);
}

// Rows and columns count from 1, so (1, 1) is the only cell. A missing grid reads as an empty
// text.
QString cellText(QWidget& w, const QString& name) {
  auto* g = child<Grid>(w, name);
  return g ? g->text(1, 1) : QString();
}
void setCellText(QWidget& w, const QString& name, const QString& text) {
  if (auto* g = child<Grid>(w, name)) g->setText(1, 1, text);
}

// The order is shared with cellField and with the default texts in buildSvmOptionPage. Index 3,
// for example, is the kernel width in all three, so an entry added or moved here must be moved
// there too.
const char* const kCells[] = {"vaSVM_tNN",     "vaSVM_nBit",        "vaSVM_Polydegree",
                              "vaSVM_KernelWidth", "vaSVM_alphaupperbound", "vaSVM_Confidence",
                              "vaSVM_testPercent", "vaSVM_BootstrapReplicants", "vaSVM_NFolds"};
// Returns a pointer into p, valid while p lives. The index is not checked and must be 0 to 8.
QString* cellField(SvmPageState& p, int i) {
  QString* fields[] = {&p.tNN,        &p.nBit,        &p.polyDegree, &p.kernelWidth, &p.alphaUpper,
                       &p.confidence, &p.testPercent, &p.bootstrap,  &p.nFolds};
  return fields[i];
}
}  // namespace

void buildSvmOptionPage(QWidget& w) {
  auto* page = child<QGroupBox>(w, "frameSVM");
  // The normalisation list serves as the mark that the page exists. A second call returns here,
  // which prevents duplicate controls and a second set of connections.
  if (!page || child<QComboBox>(w, "cmbSVM_Tnorm")) return;
  page->setTitle(QStringLiteral("SVM Options"));

  auto* norm = frame(page, n("frameSVM_Normalisation"), QStringLiteral("Normalisation"), 120, 240, 3000, 1095);
  list(norm, n("cmbSVM_Tnorm"), 120, 300, 2760);
  label(norm, n("lblN"), QStringLiteral("n="), 120, 720, 450);
  // Both cells take the same place beside "n=". One holds a number of standard deviations, the
  // other a number of bits, and cmbSVM_Tnorm_Click shows at most one.
  cell(norm, n("vaSVM_tNN"), 600, 690);
  cell(norm, n("vaSVM_nBit"), 600, 690);

  auto* other = frame(page, n("frameSVM_other"), QStringLiteral("Other"), 120, 1440, 3000, 1815);
  label(other, indexed("lblSVM_RAM", 1), QStringLiteral("Printout Type"), 120, 330, 1300);
  list(other, n("cmbSVM_printout"), 1440, 300, 1440);
  label(other, indexed("lblSVM_RAM", 0), QStringLiteral("MBytes RAM"), 120, 750, 1300);
  auto* ram = list(other, n("cmbSVM_Ram"), 1440, 720, 1440);
  // A size outside the list can be typed, which is why readSvmPage takes the text of this box and
  // not its index.
  ram->setEditable(true);
  check(other, n("chkRandomise"), QStringLiteral("The order of the patterns in the dataset is NOT random"), 120, 1140,
        2760, 495);

  auto* estimate =
      frame(page, n("frameSVM_errorEstimate"), QStringLiteral("Generalisation Error Estimate"), 3240, 240, 3240, 2055);
  list(estimate, n("cmbSVM_errEstimate"), 120, 300, 3000);
  label(estimate, n("lblConfidence"), QStringLiteral("Confidence on Estimate"), 120, 750, 1900);
  cell(estimate, n("vaSVM_Confidence"), 2040, 720);
  // The test percentage, the replicates and the folds share one row. cmbSVM_errEstimate_Click
  // hides the three before it shows the one that fits the estimate.
  label(estimate, indexed("lblSVMGEestimate", 1), QStringLiteral("Test Percent"), 120, 1110, 1900);
  cell(estimate, n("vaSVM_testPercent"), 2040, 1080);
  label(estimate, indexed("lblSVMGEestimate", 3), QStringLiteral("No. Bootstrap Replicates"), 120, 1110, 1900);
  cell(estimate, n("vaSVM_BootstrapReplicants"), 2040, 1080);
  label(estimate, indexed("lblSVMGEestimate", 4), QStringLiteral("No. of Folds"), 120, 1110, 1900);
  cell(estimate, n("vaSVM_NFolds"), 2040, 1080);
  label(estimate, indexed("lblSVMGEestimate", 5), QStringLiteral("Fold Type"), 120, 1530, 900);
  list(estimate, n("cmbSVM_FoldType"), 1080, 1500, 1080);
  check(estimate, n("chkSVM_NFoldStratified"), QStringLiteral("Stratify"), 2280, 1530, 900)->setChecked(true);

  auto* model = frame(page, indexed("frameSVM_ModelSelection", 0), QStringLiteral("Model Selection"), 6600, 240, 3135,
                      2055);
  // This box stays hidden and is not meant for the user: UpdateSvmSearchControls sets it when a
  // search is active, and readSvmPage reads it like the other boxes.
  auto* perform = check(model, n("chkSVM_PerformModelSelection"), QStringLiteral("Perform Model Selection"), 120, 1800,
                        2900);
  perform->setChecked(true);
  perform->hide();
  label(model, n("lblKernel"), QStringLiteral("Kernel"), 120, 330, 900);
  list(model, n("cmbSVM_Kernel"), 1080, 300, 1935);
  label(model, n("lblAphaUpper"), QStringLiteral("Alpha Upper Bound"), 120, 750, 1900);
  cell(model, n("vaSVM_alphaupperbound"), 2040, 720);
  // Kernel width and polynomial degree share this row too, as a kernel uses at most one of them.
  label(model, n("lblKernelWidth"), QStringLiteral("Kernel Width"), 120, 1110, 1900);
  cell(model, n("vaSVM_KernelWidth"), 2040, 1080);
  label(model, n("lblPolyNomialDegree"), QStringLiteral("Polynomial Degree"), 120, 1110, 1900);
  cell(model, n("vaSVM_Polydegree"), 2040, 1080);
  check(model, n("chkSVM_alphaNormalisation"), QStringLiteral("Alpha Upper Bound Normalisation"), 120, 1500, 2900);

  auto* search = frame(page, indexed("frameSVM_ModelSelection", 1), QStringLiteral("Model Selection"), 3240, 2400,
                       6495, 1935);
  check(search, n("chkSVM_ASearch"), QStringLiteral("Optimal Alpha ('C') Search"), 120, 300, 3000);
  // The gamma and degree boxes lie on top of each other; the chosen kernel decides which one is
  // visible.
  check(search, n("chkSVM_GSearch"), QStringLiteral("Optimal kernel width (Gamma) search"), 120, 600, 3000);
  check(search, n("chkSVM_PSearch"), QStringLiteral("Optimal polynomial degree (p) search"), 120, 600, 3000);
  label(search, n("lblSVM_ModSelection"), QStringLiteral("Search Grid Type"), 3240, 330, 1500);
  list(search, n("cmbSVM_Grid"), 4800, 300, 1500);
  const char* captions[] = {"Min", "Max", "Steps"};
  // Cells 0 to 2 belong to the alpha search, 3 to 5 to gamma and 6 to 8 to the degree, each as
  // minimum, maximum and steps. For i = 7 the column is 1, so the label starts at 120 + 2100 =
  // 2220 and the cell at 2940, in the lower row.
  for (int i = 0; i < 9; ++i) {
    // The gamma row and the degree row share one place: only one is ever shown.
    const int top = i < 3 ? 1020 : 1440;
    const int left = 120 + (i % 3) * 2100;
    label(search, indexed("lblOptModel", i), QString::fromLatin1(captions[i % 3]), left, top + 30, 600);
    cell(search, indexed("vaSVMOptModel", i), left + 720, top, 1200);
  }

  // Cells start with the defaults the build would use.
  const char* defaults[] = {"2", "12", "2", "1", "1000", "0.95", "30", "10", "10"};
  for (int i = 0; i < 9; ++i) setCellText(w, n(kCells[i]), QString::fromLatin1(defaults[i]));
  // Read in threes: alpha from 10 to 1E+12 in 6 steps, gamma from 1E-10 to 1E+10 in 10, degree
  // from 2 to 10 in 9.
  const char* grid[] = {"10", "1E+12", "6", "1E-10", "1E+10", "10", "2", "10", "9"};
  for (int i = 0; i < 9; ++i) setCellText(w, indexed("vaSVMOptModel", i), QString::fromLatin1(grid[i]));

  // The controls were made above, so the lookups are not tested for null. With the page as context
  // object the connections end when it is destroyed; the lambdas hold the window by reference.
  QObject::connect(child<QComboBox>(w, "cmbSVM_Tnorm"), &QComboBox::currentIndexChanged, page,
                   [&w] { cmbSVM_Tnorm_Click(w); });
  QObject::connect(child<QComboBox>(w, "cmbSVM_Kernel"), &QComboBox::currentIndexChanged, page,
                   [&w] { cmbSVM_Kernel_Click(w); });
  QObject::connect(child<QComboBox>(w, "cmbSVM_errEstimate"), &QComboBox::currentIndexChanged, page,
                   [&w] { cmbSVM_errEstimate_Click(w); });
  // The clicked signal comes from the user and not from setChecked, so code that ticks one of
  // these boxes must call UpdateSvmSearchControls itself.
  QObject::connect(child<QCheckBox>(w, "chkSVM_ASearch"), &QCheckBox::clicked, page, [&w] { chkSVM_ASearch_Click(w); });
  QObject::connect(child<QCheckBox>(w, "chkSVM_GSearch"), &QCheckBox::clicked, page, [&w] { chkSVM_GSearch_Click(w); });
  QObject::connect(child<QCheckBox>(w, "chkSVM_PSearch"), &QCheckBox::clicked, page, [&w] { chkSVM_PSearch_Click(w); });
}

// The position of an item is its meaning: the handlers compare indexes and readSvmPage stores
// them. Reordering a list therefore changes what a choice does, while rewording an item does not.
void FillSvmOptionLists(QWidget& w) {
  fill(child<QComboBox>(w, "cmbSVM_Tnorm"),
       {QStringLiteral("none"), QStringLiteral("[min,max] -> [-1,+1]"),
        QStringLiteral("[mean-n*stdev,mean+n*stdev] -> [-1,+1]"),
        QStringLiteral("[mean-n*stdev,mean+n*stdev] -> [-1,+1] + saturation"),
        QStringLiteral("[min,max] -> [0,(2^n-1)/2^n]")},
       2);
  fill(child<QComboBox>(w, "cmbSVM_Kernel"),
       {QStringLiteral("Linear"), QStringLiteral("Gaussian"), QStringLiteral("Normalized Polynomial")}, 2);
  fill(child<QComboBox>(w, "cmbSVM_errEstimate"),
       {QStringLiteral("None"), QStringLiteral("Test Set"), QStringLiteral("Leave-One-Out"), QStringLiteral("Bootstrap"),
        QStringLiteral("K-Fold"), QStringLiteral("Vapnik's Bound"), QStringLiteral("Margin Bound"),
        QStringLiteral("Compression Bound"), QStringLiteral("Maximal Discrepancy"),
        QStringLiteral("Rademacher Maximal Discrepancy")},
       0);
  fill(child<QComboBox>(w, "cmbSVM_FoldType"), {QStringLiteral("Average"), QStringLiteral("Random"), QStringLiteral("Voting")},
       0);
  fill(child<QComboBox>(w, "cmbSVM_Grid"), {QStringLiteral("Logrithmic"), QStringLiteral("Linear")}, 0);
  fill(child<QComboBox>(w, "cmbSVM_Ram"), {QStringLiteral("128"), QStringLiteral("256"), QStringLiteral("512")}, 1);
  fill(child<QComboBox>(w, "cmbSVM_printout"),
       {QStringLiteral("none"), QStringLiteral("errors"), QStringLiteral("errors + warnings"),
        QStringLiteral("errors + warnings + steps")},
       0);
}

// Everything that depends on the choice is hidden first, so no control of the former choice
// remains. Items 2 and 3 need the number of deviations, item 4 the number of bits; the others need
// no n.
void cmbSVM_Tnorm_Click(QWidget& w) {
  for (const char* name : {"lblN", "vaSVM_nBit", "vaSVM_tNN"}) setShown(w, name, false);
  const int item = listIndex(w, "cmbSVM_Tnorm");
  if (item == 2 || item == 3) {
    setShown(w, "lblN", true);
    setShown(w, "vaSVM_tNN", true);
  } else if (item == 4) {
    setShown(w, "lblN", true);
    setShown(w, "vaSVM_nBit", true);
  }
}

// Starts from a fixed state, with the confidence shown and the other inputs hidden, and each case
// then changes what differs. Leave-One-Out and the three bounds, for instance, have no case of
// their own and keep just the confidence.
void cmbSVM_errEstimate_Click(QWidget& w) {
  for (int i : {1, 3, 4, 5}) setShown(w, indexed("lblSVMGEestimate", i), false);
  for (const char* name :
       {"vaSVM_testPercent", "vaSVM_BootstrapReplicants", "vaSVM_NFolds", "cmbSVM_FoldType", "chkSVM_NFoldStratified"})
    setShown(w, name, false);
  setShown(w, "lblConfidence", true);
  setShown(w, "vaSVM_Confidence", true);
  auto* replicates = child<QLabel>(w, indexed("lblSVMGEestimate", 3));
  switch (listIndex(w, "cmbSVM_errEstimate")) {
    // Without an estimate there is nothing to be confident about, so even the confidence goes.
    case 0:
      setShown(w, "lblConfidence", false);
      setShown(w, "vaSVM_Confidence", false);
      break;
    case 1:
      setShown(w, "vaSVM_testPercent", true);
      setShown(w, indexed("lblSVMGEestimate", 1), true);
      break;
    // Bootstrap and Rademacher use the same cell for their number of replicates, so the label text
    // has to be set on each change.
    case 3:
    case 9:
      setShown(w, "vaSVM_BootstrapReplicants", true);
      if (replicates) {
        replicates->setText(listIndex(w, "cmbSVM_errEstimate") == 3 ? QStringLiteral("No. Bootstrap Replicates")
                                                                   : QStringLiteral("No. Rademacher Replicates"));
        replicates->show();
      }
      break;
    case 4:
      for (const char* name : {"vaSVM_NFolds", "cmbSVM_FoldType", "chkSVM_NFoldStratified"}) setShown(w, name, true);
      setShown(w, indexed("lblSVMGEestimate", 4), true);
      setShown(w, indexed("lblSVMGEestimate", 5), true);
      break;
    default:
      break;
  }
}

void cmbSVM_Kernel_Click(QWidget& w) { UpdateSvmSearchControls(w); }
void chkSVM_ASearch_Click(QWidget& w) { UpdateSvmSearchControls(w); }
void chkSVM_GSearch_Click(QWidget& w) { UpdateSvmSearchControls(w); }
void chkSVM_PSearch_Click(QWidget& w) { UpdateSvmSearchControls(w); }

// Works out which searches are active and derives the visibility of the whole model selection from
// that. With the polynomial kernel and its search ticked, the grid type and cells 6 to 8 appear
// and the single degree cell disappears, because the search range replaces it.
void UpdateSvmSearchControls(QWidget& w) {
  const bool cSearch = ticked(w, "chkSVM_ASearch");
  // A tick stays on a box that gets hidden. It counts only under its own kernel, so a gamma search
  // ticked earlier has no effect after a change to the linear kernel.
  bool gammaSearch = false, degreeSearch = false;
  const int kernel = listIndex(w, "cmbSVM_Kernel");
  if (kernel == 1) {
    setShown(w, "chkSVM_GSearch", true);
    gammaSearch = ticked(w, "chkSVM_GSearch");
    setShown(w, "chkSVM_PSearch", false);
  } else if (kernel == 2) {
    setShown(w, "chkSVM_PSearch", true);
    degreeSearch = ticked(w, "chkSVM_PSearch");
    setShown(w, "chkSVM_GSearch", false);
  } else {
    setShown(w, "chkSVM_GSearch", false);
    setShown(w, "chkSVM_PSearch", false);
  }
  const bool any = cSearch || gammaSearch || degreeSearch;
  // The hidden box follows the searches, which keeps the value read by readSvmPage in step with
  // what is shown.
  if (auto* perform = child<QCheckBox>(w, "chkSVM_PerformModelSelection")) perform->setChecked(any);
  setShown(w, "lblSVM_ModSelection", any);
  setShown(w, "cmbSVM_Grid", any);
  for (int i = 0; i < 9; ++i) {
    const bool shown = i < 3 ? cSearch : i < 6 ? gammaSearch : degreeSearch;
    setShown(w, indexed("lblOptModel", i), shown);
    setShown(w, indexed("vaSVMOptModel", i), shown);
  }
  for (const char* name : {"lblKernelWidth", "lblPolyNomialDegree", "vaSVM_Polydegree", "vaSVM_KernelWidth"})
    setShown(w, name, false);
  // A fixed width or degree is asked for only when the kernel uses it and no search is to find it.
  if (kernel == 1 && !gammaSearch) {
    setShown(w, "lblKernelWidth", true);
    setShown(w, "vaSVM_KernelWidth", true);
  } else if (kernel == 2 && !degreeSearch) {
    setShown(w, "lblPolyNomialDegree", true);
    setShown(w, "vaSVM_Polydegree", true);
  }
}

// The text is handed over as a variable and put back afterwards, so a text changed by
// readSvmIntegerText shows in the cell.
void ReadSvmIntegerCell(Grid& cell, int32_t fallback, int32_t minimum, int32_t maximum, int32_t& value) {
  cell.setCol(1);
  cell.setRow(1);
  QString text = cell.text(1, 1);
  value = readSvmIntegerText(text, fallback, minimum, maximum);
  cell.setText(1, 1, text);
}

void ReadSvmDoubleCell(Grid& cell, double fallback, double minimum, double maximum, double& value) {
  cell.setCol(1);
  cell.setRow(1);
  QString text = cell.text(1, 1);
  value = readSvmDoubleText(text, fallback, minimum, maximum);
  cell.setText(1, 1, text);
}

// Takes a plain copy without checking or converting: cells stay texts and lists become indexes, -1
// for no choice.
SvmPageState readSvmPage(QWidget& w) {
  SvmPageState p;
  p.tnorm = listIndex(w, "cmbSVM_Tnorm");
  p.kernel = listIndex(w, "cmbSVM_Kernel");
  p.errEstimate = listIndex(w, "cmbSVM_errEstimate");
  p.foldType = listIndex(w, "cmbSVM_FoldType");
  p.grid = listIndex(w, "cmbSVM_Grid");
  p.printout = listIndex(w, "cmbSVM_printout");
  if (auto* ram = child<QComboBox>(w, "cmbSVM_Ram")) p.ramText = ram->currentText();
  p.randomise = ticked(w, "chkRandomise");
  p.stratified = ticked(w, "chkSVM_NFoldStratified");
  p.alphaNormalisation = ticked(w, "chkSVM_alphaNormalisation");
  p.aSearch = ticked(w, "chkSVM_ASearch");
  p.gSearch = ticked(w, "chkSVM_GSearch");
  p.pSearch = ticked(w, "chkSVM_PSearch");
  // A search box can be ticked and hidden at once, so its visibility is recorded beside its tick.
  p.aSearchShown = shownFlag(w, "chkSVM_ASearch");
  p.gSearchShown = shownFlag(w, "chkSVM_GSearch");
  p.pSearchShown = shownFlag(w, "chkSVM_PSearch");
  p.performModelSelection = ticked(w, "chkSVM_PerformModelSelection");
  // The texts are stored through cellField in the order of kCells, so each cell lands in its
  // matching field.
  for (int i = 0; i < 9; ++i) *cellField(p, i) = cellText(w, n(kCells[i]));
  for (int i = 0; i < 9; ++i) p.optModel[i] = cellText(w, indexed("vaSVMOptModel", i));
  return p;
}

void writeBackSvmPage(QWidget& w, const SvmPageState& page) {
  // A copy is needed because cellField gives out pointers that allow writing, which a const page
  // does not permit.
  SvmPageState p = page;
  for (int i = 0; i < 9; ++i) setCellText(w, n(kCells[i]), *cellField(p, i));
  for (int i = 0; i < 9; ++i) setCellText(w, indexed("vaSVMOptModel", i), p.optModel[i]);
  if (p.ramReset)
    if (auto* ram = child<QComboBox>(w, "cmbSVM_Ram")) {
      // Item 1 is 256, the same default that FillSvmOptionLists chooses. The edit text is set as
      // well, so a refused entry is replaced even if item 1 was already the current one.
      ram->setCurrentIndex(1);
      ram->setEditText(ram->itemText(1));
    }
}
