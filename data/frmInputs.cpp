#include "data/frmInputs.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/ExclusionClause.h"
#include "data/Favourites.h"
#include "data/FieldSelectionState.h"
#include "data/LastDataSet.h"
#include "data/LoadJob.h"
#include "data/PatternSet.h"
#include "data/SelectionsFile.h"
#include "data/TableFields.h"
#include "data/TableList.h"
#include "data/frmQualifier.h"
#include "data/frmRandomSample.h"
#include "data/frmTimeLag.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/ado/AdoTypes.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "core/MainWindowPort.h"
#include "platform/modLocale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolTip>
#include <exception>

namespace {

constexpr int kWindowWidth = 12200;
constexpr int kWindowHeight = 7520;
constexpr int kTextListTop = 4410;

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& where) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(where);
  return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& tip, const QRect& where) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (!tip.isEmpty()) b->setToolTip(tip);
  b->setGeometry(where);
  b->setAutoDefault(false);
  return b;
}

QListWidget* list(QWidget* parent, const QString& name, const QRect& where) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  l->setGeometry(where);
  return l;
}

QStringList itemsOf(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

bool listHas(const QListWidget* l, const QString& text) {
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->text() == text) return true;
  return false;
}

QString currentText(const QListWidget* l) {
  const int row = l->currentRow();
  return row >= 0 && row < l->count() ? l->item(row)->text() : QString();
}

bool hasCurrent(const QListWidget* l) { return l->count() > 0 && l->currentRow() >= 0 && l->currentRow() < l->count(); }

bool isLagName(const QString& name) { return name.startsWith(QLatin1Char('*')); }

}  // namespace

// ---------------------------------------------------------------- construction

frmInputs::frmInputs(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmInputs"));
  setWindowTitle(QStringLiteral("Inputs"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildControls();
  resize(twipsToPixelsX(kWindowWidth), twipsToPixelsY(kWindowHeight));
  Form_Load();
}

frmInputs::~frmInputs() = default;

void frmInputs::buildControls() {
  const QFont normal = font();
  QFont bold = normal;
  bold.setBold(true);
  QFont step = normal;
  step.setBold(true);
  step.setPointSize(normal.pointSize() + 4);
  auto heading = [&](int n, const QString& text, int left, int top, int width) {
    QLabel* number = label(this, QStringLiteral("lblStep_%1").arg(n), QString::number(n), twipsRect(left, top, 300, 360));
    number->setFont(step);
    if (text.isEmpty()) return;
    // Two lines at most above the lists.
    QLabel* caption = label(this, QStringLiteral("lblHeading_%1").arg(n), text, twipsRect(left + 300, top - 20, width, 480));
    caption->setFont(bold);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  };

  // 1: the data source and its table.
  heading(1, QStringLiteral("Locate the Data"), 120, 120, 2400);
  lblDataSource = label(this, QStringLiteral("lblDataSource"), QStringLiteral("data source:"), twipsRect(120, 600, 2700, 240));
  lblDatabaseName = label(this, QStringLiteral("lblDatabaseName"), QStringLiteral("DataBase Name"), twipsRect(120, 840, 2700, 260));
  lblDatabaseName->setFont(bold);
  btnChangeDatabase = button(this, QStringLiteral("btnChangeDatabase"), QStringLiteral("Change Data Source"),
                             QStringLiteral("  Change the source data  "), twipsRect(120, 1140, 2700, 375));
  lblTQS = label(this, QStringLiteral("lblTQS"), QStringLiteral("current view:"), twipsRect(120, 1620, 2700, 240));
  lblTable = label(this, QStringLiteral("lblTable"), QStringLiteral("TABLE OR QUERY"), twipsRect(120, 1860, 2700, 240));
  lblTable->setFont(bold);
  lstTable = new QComboBox(this);
  lstTable->setObjectName(QStringLiteral("lstTable"));
  lblTableOrQuery = label(this, QStringLiteral("lblTableOrQuery"), QString(), twipsRect(120, 2460, 2200, 300));
  cmdWidenTableList = button(this, QStringLiteral("cmdWidenTableList"), QStringLiteral(">>"), QString(), twipsRect(2400, 2460, 420, 300));
  btnCountPatterns = button(this, QStringLiteral("btnCountPatterns"), QStringLiteral("Count Patterns"),
                            QStringLiteral("count the number of patterns in the selected table or query"),
                            twipsRect(120, 2880, 1600, 375));
  lblPats = label(this, QStringLiteral("lblPats"), QStringLiteral("0"), twipsRect(1800, 2920, 1020, 300));
  lblPats->setFont(bold);
  lblCurrentFolder = label(this, QStringLiteral("lblCurrentFolder"), QStringLiteral("current folder:"), twipsRect(120, 3360, 2700, 240));
  lblPath = label(this, QStringLiteral("lblPath"), QStringLiteral("Path"), twipsRect(120, 3600, 2700, 260));
  txtPath = new QLineEdit(this);
  txtPath->setObjectName(QStringLiteral("txtPath"));
  txtPath->setReadOnly(true);
  txtPath->setGeometry(twipsRect(120, 3900, 2700, 315));
  frameSortOrder = new QGroupBox(QStringLiteral("Variable Display Order"), this);
  frameSortOrder->setObjectName(QStringLiteral("frameSortOrder"));
  frameSortOrder->setGeometry(twipsRect(120, 4440, 2700, 1300));
  const char* sortCaptions[3] = {"Default", "A-Z", "Z-A"};
  for (int i = 0; i < 3; ++i) {
    optSort[i] = new QRadioButton(frameSortOrder);
    optSort[i]->setObjectName(QStringLiteral("optSort_%1").arg(i));
    optSort[i]->setGeometry(twipsRect(120, 300 + i * 300, 300, 280));
    lblSort[i] = label(frameSortOrder, QStringLiteral("lblSort_%1").arg(i), QString::fromLatin1(sortCaptions[i]),
                       twipsRect(450, 300 + i * 300, 1500, 280));
  }
  optSort[0]->setChecked(true);

  // 2: the fields of the chosen table.
  heading(2, QStringLiteral("Available Variables"), 3120, 120, 1300);
  cmdWidenInputList = button(this, QStringLiteral("cmdWidenInputList"), QStringLiteral("<<"), QString(), twipsRect(4755, 150, 420, 300));
  lblNumeric = label(this, QStringLiteral("lblNumeric"), QStringLiteral("Numeric"), twipsRect(3120, 600, 900, 240));
  lblVariableCount = label(this, QStringLiteral("lblVariableCount"), QStringLiteral("??"), twipsRect(3120, 3870, 2055, 240));
  lstNumericData = list(this, QStringLiteral("lstNumericData"), twipsRect(3120, 840, 2055, 3000));
  lblText = label(this, QStringLiteral("lblText"), QStringLiteral("Text"), twipsRect(3120, 4170, 900, 240));
  lblTextCount = label(this, QStringLiteral("lblTextCount"), QStringLiteral("??"), twipsRect(4060, 4170, 1115, 240));
  lstTextData = list(this, QStringLiteral("lstTextData"), twipsRect(3120, kTextListTop, 2055, 2610));

  // Between the field lists and the choices: the add buttons (pictures, no caption).
  const QIcon arrow = style()->standardIcon(QStyle::SP_ArrowRight);
  btnAddAll = button(this, QStringLiteral("btnAddAll"), QString(), QStringLiteral("make all numeric variable network inputs"),
                     twipsRect(5280, 840, 480, 360));
  btnAddAll->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  btnAdd = button(this, QStringLiteral("btnAdd"), QString(), QStringLiteral("make the selected numeric variable a network input"),
                  twipsRect(5280, 1260, 480, 360));
  btnAdd->setIcon(arrow);
  btnTimeLag = button(this, QStringLiteral("btnTimeLag"), QStringLiteral("TS"),
                      QStringLiteral("create time lags and running averages of selected numeric variable"),
                      twipsRect(5280, 1680, 480, 360));
  btnAddOutput = button(this, QStringLiteral("btnAddOutput"), QString(),
                        QStringLiteral("make the selected numeric variable the network output"), twipsRect(5280, 3960, 480, 360));
  btnAddOutput->setIcon(arrow);

  // 3: inputs and output.
  heading(3, QStringLiteral("Select Model Inputs and Output"), 5880, 120, 2200);
  lblInputs = label(this, QStringLiteral("lblInputs"), QStringLiteral("Inputs"), twipsRect(5880, 600, 800, 240));
  lblInputCount = label(this, QStringLiteral("lblInputCount"), QStringLiteral("??"), twipsRect(6720, 600, 1560, 240));
  lstInputs = list(this, QStringLiteral("lstInputs"), twipsRect(5880, 840, 2400, 2400));
  btnSubtract = button(this, QStringLiteral("btnSubtract"), QStringLiteral("Remove"), QString(), twipsRect(5880, 3270, 1150, 330));
  btnSubAll = button(this, QStringLiteral("btnSubAll"), QStringLiteral("Clear List"), QString(), twipsRect(7130, 3270, 1150, 330));
  lblOutput = label(this, QStringLiteral("lblOutput"), QStringLiteral("Output"), twipsRect(5880, 3720, 800, 240));
  lstOutput = list(this, QStringLiteral("lstOutput"), twipsRect(5880, 3960, 2400, 360));
  lstOutput->setSelectionMode(QAbstractItemView::SingleSelection);
  btnSubOutput = button(this, QStringLiteral("btnSubOutput"), QStringLiteral("Remove"), QString(), twipsRect(5880, 4370, 1150, 330));

  // 4: markers, exclusions and order, with their add buttons.
  heading(4, QStringLiteral("Options: Text Inputs, Exclusions and Order"), 8980, 120, 2900);
  btnAddMarker = button(this, QStringLiteral("btnAddMarker"), QString(), QStringLiteral("make the selected variable a marker"),
                        twipsRect(8400, 840, 480, 360));
  btnAddMarker->setIcon(arrow);
  btnAddQual = button(this, QStringLiteral("btnAddQual"), QString(),
                      QStringLiteral("exclude patterns based on selected variable values"), twipsRect(8400, 2660, 480, 360));
  btnAddQual->setIcon(arrow);
  btnOrderBy = button(this, QStringLiteral("btnOrderBy"), QString(), QString(), twipsRect(8400, 4860, 480, 360));
  btnOrderBy->setIcon(arrow);
  lblMarkers = label(this, QStringLiteral("lblMarkers"), QStringLiteral("Text Inputs / Markers"), twipsRect(8980, 600, 2100, 240));
  lblMarkerCount = label(this, QStringLiteral("lblMarkerCount"), QString(), twipsRect(9990, 2035, 1120, 240));
  lstMarkers = list(this, QStringLiteral("lstMarkers"), twipsRect(8980, 840, 3100, 1100));
  lblExclude = label(this, QStringLiteral("lblExclude"), QStringLiteral("Exclude (optional)"), twipsRect(8980, 2420, 1700, 240));
  for (int i = 0; i < 2; ++i) {
    lstQual[i] = list(this, QStringLiteral("lstQual_%1").arg(i), twipsRect(8980, 2660, 3100, 1100));
    lstQual[i]->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  lstQual[1]->hide();  // the condition items stay in step with the shown texts
  btnEdit = button(this, QStringLiteral("btnEdit"), QStringLiteral("Edit"), QString(), twipsRect(8980, 3790, 850, 330));
  btnSubQual = button(this, QStringLiteral("btnSubQual"), QStringLiteral("Remove"), QString(), twipsRect(9880, 3790, 850, 330));
  btnSubAllQual = button(this, QStringLiteral("btnSubAllQual"), QStringLiteral("Clear List"), QString(), twipsRect(11180, 3790, 900, 330));
  chkLoadExcluded = new QCheckBox(QStringLiteral("Load Excluded Patterns"), this);
  chkLoadExcluded->setObjectName(QStringLiteral("chkLoadExcluded"));
  chkLoadExcluded->setGeometry(twipsRect(8980, 4200, 3100, 300));
  lblOrder = label(this, QStringLiteral("lblOrder"), QStringLiteral("Order By"), twipsRect(8980, 4620, 1700, 240));
  lstOrderBy = list(this, QStringLiteral("lstOrderBy"), twipsRect(8980, 4860, 3100, 700));
  for (int i = 0; i < 2; ++i) {
    const int top = i == 0 ? 1990 : 5590;
    btnSubMarker[i] = button(this, QStringLiteral("btnSubMarker_%1").arg(i), QStringLiteral("Remove"), QString(),
                             twipsRect(8980, top, 1000, 330));
    btnSubAllMarkers[i] = button(this, QStringLiteral("btnSubAllMarkers_%1").arg(i), QStringLiteral("Clear List"), QString(),
                                 twipsRect(11130, top, 950, 330));
  }
  FrameOrderBy = new QGroupBox(this);
  FrameOrderBy->setObjectName(QStringLiteral("FrameOrderBy"));
  FrameOrderBy->setGeometry(twipsRect(8980, 6000, 3100, 420));
  const char* orderCaptions[2] = {"Asc", "Desc"};
  for (int i = 0; i < 2; ++i) {
    optOrderBy[i] = new QRadioButton(QString::fromLatin1(orderCaptions[i]), FrameOrderBy);
    optOrderBy[i]->setObjectName(QStringLiteral("optOrderBy_%1").arg(i));
    optOrderBy[i]->setGeometry(twipsRect(120 + i * 1300, 80, 1100, 280));
  }
  optOrderBy[0]->setChecked(true);

  // 5: sampling, selections files and the load.
  heading(5, QString(), 10380, 6880, 0);
  cmdRandomSample = button(this, QStringLiteral("cmdRandomSample"), QStringLiteral("Sample"),
                           QStringLiteral(" Random Sample Large Datasets"), twipsRect(120, 6000, 1000, 400));
  btnLoadSettingsFile = button(this, QStringLiteral("btnLoadSettingsFile"), QStringLiteral("Load Selections"),
                               QStringLiteral("  Load variable selections from a stored file  "), twipsRect(1220, 6000, 1600, 400));
  cmdSaveSettings = button(this, QStringLiteral("cmdSaveSettings"), QStringLiteral("  Save selections"),
                           QStringLiteral("  Save the current selections to a file  "), twipsRect(120, 6480, 2700, 400));
  btnClose = button(this, QStringLiteral("btnClose"), QStringLiteral("OK"), QStringLiteral(" Load the Data"),
                    twipsRect(10780, 6820, 1300, 500));
  btnClose->setFont(bold);

  // Guide lines from a list to its buttons: short strokes in the gaps.
  struct LineAt { int n; int left, top, width, height; };
  const LineAt lineAt[] = {
      {1, 5175, 900, 105, 15},   {2, 5175, 1320, 105, 15},  {8, 5175, 1740, 105, 15},  {9, 5760, 1740, 120, 15},
      {10, 5175, 3400, 50, 15},  {11, 5225, 3400, 15, 600}, {3, 5760, 900, 120, 15},   {4, 8280, 900, 120, 15},
      {5, 8280, 2720, 120, 15},  {6, 8280, 4920, 120, 15},  {7, 8340, 900, 15, 4020},  {13, 5175, 4500, 165, 15},
      {16, 8280, 1920, 60, 15},  {22, 8280, 2400, 60, 15},  {23, 8280, 4020, 60, 15},  {26, 8760, 900, 220, 15},
      {27, 8760, 2720, 220, 15},
  };
  for (const LineAt& l : lineAt) {
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line%1").arg(l.n));
    line->setFrameShape(l.height > l.width ? QFrame::VLine : QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #3050a0;"));
    line->setGeometry(twipsRect(l.left, l.top + 120, l.width, std::max(l.height, 30)));
    lines_ << line;
  }
  applyListGeometry();

  connect(btnAdd, &QPushButton::clicked, this, &frmInputs::btnAdd_Click);
  connect(btnAddAll, &QPushButton::clicked, this, &frmInputs::btnAddAll_Click);
  connect(btnSubtract, &QPushButton::clicked, this, &frmInputs::btnSubtract_Click);
  connect(btnSubAll, &QPushButton::clicked, this, &frmInputs::btnSubAll_Click);
  connect(btnAddOutput, &QPushButton::clicked, this, &frmInputs::btnAddOutput_Click);
  connect(btnSubOutput, &QPushButton::clicked, this, &frmInputs::btnSubOutput_Click);
  connect(btnAddMarker, &QPushButton::clicked, this, &frmInputs::btnAddMarker_Click);
  connect(btnOrderBy, &QPushButton::clicked, this, &frmInputs::btnOrderBy_Click);
  for (int i = 0; i < 2; ++i) {
    connect(btnSubMarker[i], &QPushButton::clicked, this, [this, i] { btnSubMarker_Click(i); });
    connect(btnSubAllMarkers[i], &QPushButton::clicked, this, [this, i] { btnSubAllMarkers_Click(i); });
  }
  connect(btnAddQual, &QPushButton::clicked, this, &frmInputs::btnAddQual_Click);
  connect(btnEdit, &QPushButton::clicked, this, &frmInputs::btnEdit_Click);
  connect(btnSubQual, &QPushButton::clicked, this, &frmInputs::btnSubQual_Click);
  connect(btnSubAllQual, &QPushButton::clicked, this, &frmInputs::btnSubAllQual_Click);
  connect(btnTimeLag, &QPushButton::clicked, this, &frmInputs::btnTimeLag_Click);
  connect(btnCountPatterns, &QPushButton::clicked, this, &frmInputs::btnCountPatterns_Click);
  connect(btnChangeDatabase, &QPushButton::clicked, this, &frmInputs::btnChangeDatabase_Click);
  connect(cmdRandomSample, &QPushButton::clicked, this, &frmInputs::cmdRandomSample_Click);
  connect(btnLoadSettingsFile, &QPushButton::clicked, this, &frmInputs::btnLoadSettingsFile_Click);
  connect(cmdSaveSettings, &QPushButton::clicked, this, &frmInputs::cmdSaveSettings_Click);
  connect(btnClose, &QPushButton::clicked, this, &frmInputs::btnClose_Click);
  connect(cmdWidenInputList, &QPushButton::clicked, this, &frmInputs::cmdWidenInputList_Click);
  connect(cmdWidenTableList, &QPushButton::clicked, this, &frmInputs::cmdWidenTableList_Click);
  connect(chkLoadExcluded, &QCheckBox::clicked, this, [this] { ::SetLoadExcluded(selectionLists()); });
  for (int i = 0; i < 3; ++i) connect(optSort[i], &QRadioButton::clicked, this, [this, i] { optSort_Click(i); });
  connect(lstTable, &QComboBox::activated, this, [this] { lstTable_Click(); });
  for (QListWidget* l : {lstNumericData, lstTextData, lstInputs, lstOutput, lstMarkers, lstQual[0], lstOrderBy}) {
    connect(l, &QListWidget::itemClicked, this, [this, l] { listClick(l); });
    l->setMouseTracking(true);
    l->viewport()->installEventFilter(this);
  }
  connect(lstQual[0], &QListWidget::itemDoubleClicked, this, [this] { lstQual_DblClick(); });
  for (QPushButton* b : {btnAdd, btnAddAll, btnAddMarker, btnAddOutput, btnAddQual, btnChangeDatabase, btnClose, btnEdit,
                         btnSubAll, btnSubOutput, btnSubQual, btnSubtract, btnTimeLag})
    b->installEventFilter(this);
}

void frmInputs::applyListGeometry() {
  lstTable->setGeometry(twipsRect(120, 2100, tableWidth_, 315));
  const QRect numeric = lstNumericData->geometry();
  lstNumericData->setGeometry(twipsToPixelsX(numericLeft_), numeric.top(), twipsToPixelsX(numericWidth_), numeric.height());
  const QRect text = lstTextData->geometry();
  lstTextData->setGeometry(twipsToPixelsX(numericLeft_), text.top(), twipsToPixelsX(numericWidth_), text.height());
}

// ---------------------------------------------------------------- window load

void frmInputs::Form_Load() {
  AppState& app = appState();
  app.CurrentView = QStringLiteral("Inputs");
  const QString& dataSource = dataSelection().DataSource;
  lblDatabaseName->setText(dataSource);
  lblDatabaseName->setToolTip(QLatin1Char(' ') + dataSource + QLatin1Char(' '));
  if (MainWindowPort* main = mainWindowPort()) {
    for (const char* key : {"new", "help"})
      if (QAction* a = main->toolbarButton(QLatin1String(key))) a->setEnabled(true);
    if (QAction* a = main->toolbarButton(QStringLiteral("save"))) a->setEnabled(false);
    for (const char* name : {"mnuNeur", "mnuData", "mnuClassifiers", "mnuPlotExcluded", "mnuCopy", "mnuFileSaveAs",
                             "mnuFileSave", "mnuAutosave"})
      if (QAction* a = main->menuItem(QLatin1String(name))) a->setEnabled(false);
    if (QAction* a = main->menuItem(QStringLiteral("mnuAutosave"))) a->setChecked(false);
  }
  app.AutoSave = false;
  HideTextFieldList();
  setup_tables_list();
  EnableFieldLists();
  HideListTools();
  ToolsShownFor.clear();
  CurrentListName = QStringLiteral("lstNumericData");
  ShowCurrentListTools();
  if (!app.NewDataSource) {
    PrepopulateListasWithLastSettings(true);
    fieldSelectionState().ResetSamplingOnTableChoice = app.NewDataSource;
    ResetSamplingForNewTable();
  }
  ::SetLoadExcluded(selectionLists());
  DataBaseStuff(dataSelection().DataSource);
  SortOrder = 0;
  if (MainWindowPort* main = mainWindowPort()) main->setBusyCursor(false);
  QCoreApplication::processEvents();
}

void frmInputs::DataBaseStuff(const QString& dataSource) {
  if (appState().LauncherChoice != QLatin1String("train")) return;
  const QString ending = dataSource.right(4).toLower();
  if (ending == QLatin1String(".mdb")) {
    lblTQS->setText(QStringLiteral("current table/query:"));
    lblDataSource->setText(QStringLiteral("current data source:"));
  } else if (ending == QLatin1String(".xls")) {
    lblTQS->setText(QStringLiteral("current datasheet:"));
    lblDataSource->setText(QStringLiteral("current data source:"));
  } else if (ending == QLatin1String(".tab") || ending == QLatin1String(".csv") || ending == QLatin1String(".dbf") ||
             ending == QLatin1String(".sav")) {
    lblTQS->setText(QStringLiteral("other files:"));
    lblDataSource->setText(QStringLiteral("requested file:"));
  } else {
    lblTQS->setText(QStringLiteral("current view:"));
    lblDataSource->setText(QStringLiteral("current data source:"));
  }
}

// ---------------------------------------------------------------- table list

void frmInputs::setup_tables_list() {
  try {
    lstTable->clear();
    ConnectionState& cs = connectionState();
    DataSelection& s = dataSelection();
    const AppState& app = appState();
    bool scan = true;
    bool sasAnswer = true;
    bool asked = false;
    QStringList names;
    if (cs.IsSASProvider && !SASListLoaded()) {
      sasAnswer = ReadSASFavourites(true);
      asked = true;
    }
    int favouritesKind = 0;
    if (app.NewDataSource) {
      if ((cs.IsSASProvider && SASListLoaded()) || (asked && !sasAnswer)) {
        names = FavouriteTables(FavouritesSAS);
        scan = false;
        SASListLoaded() = true;
      } else {
        if (cs.IsTeradata) favouritesKind = FavouritesTeradata;
        else if (cs.IsOracle) favouritesKind = FavouritesOracle;
        else if (cs.IsUDLSource) favouritesKind = FavouritesUDL;
        if (favouritesKind != 0 && !ReadFavourites(favouritesKind, true)) {
          names = FavouriteTables(favouritesKind);
          scan = false;
        }
      }
    }
    if (scan) {
      if (!cs.DataConnection) {
        MsgBox(QStringLiteral("Error in Sub setup_tables_list - please report\nOperation is not allowed when the object is "
                              "closed."));
        return;
      }
      const bool columnsFirst = s.SourceKind == kindCsv || s.SourceKind == kindTab || s.SourceKind == kindDbf;
      ado::Recordset rows = cs.DataConnection->openSchema(columnsFirst ? ado::adSchemaColumns : ado::adSchemaTables);
      if (!rows.isOpen()) {
        cs.DataConnection->clearError();
        rows = cs.DataConnection->openSchema(columnsFirst ? ado::adSchemaTables : ado::adSchemaColumns);
      }
      if (!rows.isOpen()) {
        MsgBox(QStringLiteral("Error in Sub setup_tables_list - please report\n") + cs.DataConnection->errorText());
        return;
      }
      TableScanOptions options;
      options.IsSASSource = cs.IsSASSource;
      options.IsTeradata = cs.IsTeradata;
      options.IsOracle = cs.IsOracle;
      options.LoginUserId = cs.LoginUserId;
      options.ListSize = programSettings().DatabaseListSize;
      const TableScanResult result = scanTableRows(rows, options);
      rows.close();
      if (result.tablesLeftOut) MsgBox(tablesLeftOutMessage());
      names = result.names;
    }
    QStringList listed;
    for (const QString& name : names)
      if (!listed.contains(name)) listed << name;
    lstTable->addItems(listed);
    if (scan && cs.IsSASProvider) {
      FavouriteTables(FavouritesSAS) = listed;
      SASListLoaded() = true;
      WriteFavouritesFile(FavouritesSAS);
    }

    const QString databaseName = FileNameOfPath(s.DataSource);
    lblDatabaseName->setText(databaseName);
    lblDatabaseName->setToolTip(QLatin1Char(' ') + databaseName + QLatin1Char(' '));
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    lblPath->setText(folder);
    lblPath->setToolTip(QLatin1Char(' ') + folder + QLatin1Char(' '));
    if (lstTable->count() == 0) {
      for (QListWidget* l : {lstInputs, lstOutput, lstMarkers, lstNumericData, lstTextData}) l->clear();
      BeepIfEnabled();
      MsgBox(QStringLiteral("There are no tables or queries in ") + s.DataSource);
      btnChangeDatabase_Click();
      return;
    }
    txtPath->setText(folder);
    txtPath->setToolTip(lblPath->toolTip());
    const QString ext = databaseName.right(3).toLower();
    if (app.NewDataSource) {
      if (ext != QLatin1String("tab") && ext != QLatin1String("csv") && ext != QLatin1String("dbf") &&
          ext != QLatin1String("sav")) {
        selectTable(0);
      } else {
        QStringList entries;
        for (int i = 0; i < lstTable->count(); ++i) entries << lstTable->itemText(i);
        const int match = fileTableIndex(entries, databaseName);
        if (match >= 0) {
          selectTable(match);
        } else {
          // The chosen file gives no table (an empty file has not even a header): none of
          // the last file's fields may stay on show as if they were this file's.
          lstTable->setCurrentIndex(-1);
          for (QListWidget* l : {lstInputs, lstQual[0], lstQual[1], lstOutput, lstMarkers, lstNumericData, lstTextData,
                                 lstOrderBy})
            l->clear();
          s.TableColumns.clear();
          TextColumns.clear();
          fieldSelectionState().ChosenTable.clear();
          lblPats->setText(QStringLiteral("No Data"));
          lblTableOrQuery->clear();
          EnableFieldLists();
          HideListTools();
          ToolsShownFor.clear();
          ShowListCounts();
          const QString shown = QDir::toNativeSeparators(s.DataSource);
          MsgBox(QFileInfo(s.DataSource).size() == 0 ? QStringLiteral("The file is empty:\n") + shown
                                                     : QStringLiteral("No table could be read from the file:\n") + shown,
                 vbInformation);
        }
      }
    } else {
      const QString table = GetSetting(QStringLiteral("LastDataSet"), QStringLiteral("Table"), QString());
      const int match = lstTable->findText(table, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (match < 0) {
        lstTable->setCurrentIndex(-1);
        MsgBox(QStringLiteral("Cannot find the last table used: \n") + table + QStringLiteral("\nin the database!"),
               vbInformation);
        return;
      }
      selectTable(match);
    }
    ShowListCounts();
  } catch (const std::exception& error) {
    MsgBox(QStringLiteral("Error in Sub setup_tables_list - please report\n") + QString::fromUtf8(error.what()));
  }
}

void frmInputs::selectTable(int index) {
  lstTable->setCurrentIndex(index);
  if (index >= 0) lstTable_Click();
}

// ---------------------------------------------------------------- fields of the chosen table

void frmInputs::bringToFront() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->raise();
}

void frmInputs::lstTable_Click() {
  bringToFront();
  RestoreTableListWidth();
  lstTable->setToolTip(QLatin1Char(' ') + lstTable->currentText() + QLatin1Char(' '));
  setBusy(true);
  QCoreApplication::processEvents();
  DataSelection& s = dataSelection();
  ConnectionState& cs = connectionState();
  SelectFileInFolder(s.DataSource, lstTable->currentText());
  if (s.SourceKind == kindCsv || s.SourceKind == kindTab) {
    bool ok = true;
    CheckNumberOfTextFiles(s.DataSource, s.SourceKind, ok);
    if (!ok) {
      setBusy(false);
      QCoreApplication::processEvents();
      return;
    }
  }
  FieldSelectionState& fs = fieldSelectionState();
  fs.ChosenTable = lstTable->currentText();
  for (QListWidget* l : {lstInputs, lstQual[0], lstQual[1], lstOutput, lstMarkers, lstNumericData, lstTextData, lstOrderBy})
    l->clear();
  HideTextFieldList();

  QString schema, table;
  tableRestrictions(fs.ChosenTable, schema, table);
  ado::Recordset columns;
  QString error;
  QStringList restrictions;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    if (attempt == 2) {
      schema.clear();
      table = fs.ChosenTable;
    }
    restrictions = {QString(), schema, table, QString()};
    if (!cs.DataConnection) {
      error = QStringLiteral("Operation is not allowed when the object is closed.");
      continue;
    }
    cs.DataConnection->clearError();
    columns = cs.DataConnection->openSchema(ado::adSchemaColumns, restrictions);
    if (columns.isOpen() && !columns.eof()) break;
    error = cs.DataConnection->errorText();
    if (error.isEmpty()) error = QStringLiteral("No columns were found for this table.");
    columns.close();
  }
  if (!columns.isOpen()) {
    const QString head = QStringLiteral("There is a problem with the table: ") + table + QLatin1Char('\n');
    if (cs.IsSASProvider) MsgBox(head + QStringLiteral("Does this SAS table still exist?\n") + error, vbCritical);
    else if (cs.IsTeradata) MsgBox(head + QStringLiteral("Does this Teradata table still exist?\n") + error, vbCritical);
    else if (cs.IsOracle) MsgBox(head + QStringLiteral("Does this Oracle table still exist?\n") + error, vbCritical);
    else if (cs.IsPostgresProvider) MsgBox(QStringLiteral("Please use ODBC not OLEDB for connecting to PostgreSQL"));
    else MsgBox(head + error, vbCritical);
    setBusy(false);
    return;
  }

  TableFieldOptions options;
  options.IsSASSource = cs.IsSASSource;
  options.IsTeradata = cs.IsTeradata;
  options.IsOracle = cs.IsOracle;
  const TableFields fields = readTableFields(columns, options);
  if (fields.numericCount == 0) {
    lblPats->setText(QStringLiteral("No Data"));
    setBusy(false);
    MsgBox(QStringLiteral("There is no numeric data in:\n") + fs.ChosenTable, vbInformation);
    s.TableColumns.clear();
    TextColumns.clear();
    return;
  }
  if (fields.textCount > 0) ShowTextFieldList();
  HasDuplicateColumns = fields.hasDuplicateColumns;
  for (const QString& name : fields.duplicatePairs)
    MsgBox(duplicateColumnMessage(name, s.DataSource), vbCritical, QStringLiteral("File Error"));
  s.TableColumns = fields.numeric;
  s.DateFieldList = fields.dateFieldList;
  TextColumns = fields.text;
  lstNumericData->addItems(fields.numeric);
  lstTextData->addItems(fields.text);

  const QString ending = s.DataSource.right(3).toLower();
  if (ending == QLatin1String("txt") || ending == QLatin1String("tab") || ending == QLatin1String("dbf") ||
      ending == QLatin1String("sav")) {
    lblTableOrQuery->setText(QStringLiteral("FILE"));
  } else {
    columns.close();
    ado::Recordset tables = cs.DataConnection->openSchema(ado::adSchemaTables, restrictions);
    if (tables.isOpen() && !tables.eof() && tables.hasField(QStringLiteral("TABLE_TYPE")))
      lblTableOrQuery->setText(tables.field(QStringLiteral("TABLE_TYPE")).toString());
    tables.close();
  }
  EnableFieldLists();
  HideListTools();
  ToolsShownFor.clear();
  makeCurrent(lstNumericData, 0);
  ResetSamplingForNewTable();
  lblPats->setText(QStringLiteral("???"));
  ShowListCounts();
  setBusy(false);
  QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- last data set

void frmInputs::PrepopulateListasWithLastSettings(bool fromSettings) {
  try {
    DataSelection& s = dataSelection();
    auto setting = [](const char* key) {
      return GetSetting(QStringLiteral("LastDataSet"), QLatin1String(key), QString());
    };
    const QString table = fromSettings ? setting("Table") : s.View;
    const QString inputs = fromSettings ? setting("Inputs") : s.InputsText;
    const QString output = fromSettings ? setting("Output") : s.OutputName;
    const QString qualifiers = fromSettings ? setting("Qualifiers1") : s.QualifiersText;
    const QString labels = fromSettings ? setting("Qualifiers0") : s.QualifierLabelsText;
    const QString markers = fromSettings ? setting("Markers") : s.MarkersText;
    const QString orderBy = fromSettings ? setting("OrderBy") : s.OrderByText;
    const QString loadExcluded = fromSettings ? setting("LoadExcluded") : s.LoadExcludedText;
    const QString sampling = fromSettings ? setting("Sampling") : s.SamplingText;
    if (table.isEmpty()) return;

    int match = -1;
    for (int i = 0; i < lstTable->count() && match < 0; ++i)
      if (lstTable->itemText(i).toLower() == table.toLower()) match = i;
    if (match < 0) {
      MsgBox(QStringLiteral("Cannot find Table '") + table + QLatin1Char('\''));
      return;
    }
    selectTable(match);
    QCoreApplication::processEvents();

    auto inFieldLists = [this](const QString& name) { return listHas(lstNumericData, name) || listHas(lstTextData, name); };
    if (!markers.isEmpty()) {
      lstMarkers->clear();
      for (const QString& name : markers.split(QLatin1Char(';'))) {
        if (inFieldLists(name)) lstMarkers->addItem(name);
        else MsgBox(QStringLiteral("Cannot find marker field: ") + name);
      }
    }
    if (!orderBy.trimmed().isEmpty()) {
      lstOrderBy->clear();
      const QStringList items = orderBy.split(QLatin1Char(';'));
      for (int i = 0; i + 1 < items.size(); ++i) {
        if (inFieldLists(items[i])) lstOrderBy->addItem(items[i]);
        else MsgBox(QStringLiteral("Cannot find field to order by: ") + items[i]);
      }
      bool ok = false;
      const bool ascending = textToBool(items.last(), &ok);
      optOrderBy[0]->setChecked(ascending);
      optOrderBy[1]->setChecked(!ascending);
    }
    chkLoadExcluded->setChecked(loadExcluded == QLatin1String("1"));
    if (!qualifiers.isEmpty() && !labels.isEmpty()) {
      const QStringList conditions = qualifiers.split(QLatin1Char(';'));
      const QStringList texts = labels.split(QLatin1Char(';'));
      if (conditions.size() == texts.size()) {
        lstQual[0]->addItems(texts);
        lstQual[1]->addItems(conditions);
      }
    }
    if (output.isEmpty()) return;
    bool found = false;
    for (int i = 0; i < lstNumericData->count(); ++i) {
      lstNumericData->item(i)->setSelected(false);
      if (lstNumericData->item(i)->text() == output) {
        lstNumericData->setCurrentRow(i);
        btnAddOutput_Click();
        found = true;
        break;
      }
    }
    if (!found) {
      MsgBox(QStringLiteral("Cannot find Variable '") + output + QLatin1Char('\''));
      return;
    }
    QCoreApplication::processEvents();
    if (inputs.isEmpty()) return;
    const QStringList names = inputs.split(QLatin1Char(';'));
    int first = -1;
    for (int i = 0; i < lstNumericData->count(); ++i) {
      QListWidgetItem* item = lstNumericData->item(i);
      item->setSelected(names.contains(item->text()));
      if (item->isSelected() && first < 0) first = i;
    }
    if (first >= 0) {
      lstNumericData->setCurrentRow(first, QItemSelectionModel::NoUpdate);
      btnAdd_Click();
    }
    for (const QString& name : names)
      if (isLagName(name)) lstInputs->addItem(name);
    lstInputs->setEnabled(lstInputs->count() > 0);
    btnClose->setEnabled(lstInputs->count() > 0);
    if (sampling.contains(QLatin1Char(';'))) {
      const QStringList parts = sampling.split(QLatin1Char(';'));
      bool ok = false;
      s.SampleSize = static_cast<int32_t>(textToWhole(parts.value(0), &ok));
      s.RandomSampling = textToBool(parts.value(1), &ok);
      s.Sampling = textToBool(parts.value(2), &ok);
    }
    ShowListCounts();
  } catch (const std::exception& error) {
    MsgBox(QStringLiteral("Error in Sub PrepopulateListasWithLastSettings\r\n") + QString::fromUtf8(error.what()));
  }
}

// ---------------------------------------------------------------- list state

void frmInputs::HideTextFieldList() {
  lstTextData->hide();
  lblText->hide();
}

void frmInputs::ShowTextFieldList() {
  lstTextData->show();
  lblText->show();
}

void frmInputs::HideListTools() {
  for (QFrame* line : lines_) line->hide();
  for (QPushButton* b : {btnAddAll, btnAdd, btnTimeLag, btnAddOutput, btnAddQual, btnAddMarker, btnSubtract, btnSubOutput,
                         btnSubAll, btnSubQual, btnEdit, btnSubMarker[0], btnSubMarker[1], btnSubAllMarkers[0],
                         btnSubAllMarkers[1], btnSubAllQual, btnOrderBy})
    b->hide();
}

void frmInputs::ShowCurrentListTools() {
  auto showLines = [this](std::initializer_list<int> numbers) {
    for (int n : numbers)
      if (QFrame* line = findChild<QFrame*>(QStringLiteral("Line%1").arg(n))) line->show();
  };
  if (CurrentListName != ToolsShownFor) {
    HideListTools();
    ShowClearButtons();
    if (HasDuplicateColumns) return;
    const struct { QLabel* label; const char* name; } framed[] = {
        {lblNumeric, "lstNumericData"}, {lblText, "lstTextData"}, {lblInputs, "lstInputs"}, {lblOutput, "lstOutput"},
        {lblExclude, "Exclude"},        {lblMarkers, "Markers"},  {lblOrder, "OrderBy"}};
    for (const auto& f : framed) {
      const bool current = CurrentListName == QLatin1String(f.name);
      f.label->setFrameStyle(current ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    }
    const bool noOutput = lstOutput->count() == 0;
    if (CurrentListName == QLatin1String("lstNumericData")) {
      showLines({1, 2, 3, 4, 5, 6, 7, 8, 9, 26, 27});
      if (noOutput) showLines({10, 11});
      for (QPushButton* b : {btnAddAll, btnAdd, btnOrderBy, btnTimeLag, btnAddQual, btnAddMarker}) b->show();
      if (noOutput) btnAddOutput->show();
    } else if (CurrentListName == QLatin1String("lstTextData")) {
      showLines({3, 4, 5, 6, 7, 13, 26, 27});
      for (QPushButton* b : {btnAddQual, btnAddMarker, btnOrderBy}) b->show();
    } else if (CurrentListName == QLatin1String("lstInputs")) {
      showLines({3, 4, 5, 6, 7, 16, 22, 26, 27});
      for (QPushButton* b : {btnAddQual, btnAddMarker, btnSubtract, btnOrderBy}) b->show();
    } else if (CurrentListName == QLatin1String("lstOutput")) {
      showLines({3, 4, 5, 6, 7, 23, 26, 27});
      for (QPushButton* b : {btnAddQual, btnAddMarker, btnOrderBy}) b->show();
    } else if (CurrentListName == QLatin1String("Exclude")) {
      btnEdit->show();
      btnSubQual->show();
    } else if (CurrentListName == QLatin1String("Markers")) {
      btnSubMarker[0]->show();
    } else if (CurrentListName == QLatin1String("OrderBy")) {
      btnSubMarker[1]->show();
    }
    ToolsShownFor = CurrentListName;
    return;
  }
  ShowClearButtons();
  if (CurrentListName == QLatin1String("lstNumericData") && lstOutput->count() > 0) {
    for (int n : {10, 11})
      if (QFrame* line = findChild<QFrame*>(QStringLiteral("Line%1").arg(n))) line->hide();
    btnAddOutput->hide();
  }
}

void frmInputs::ShowClearButtons() {
  if (lstInputs->count() > 0) btnSubAll->show();
  if (lstOutput->count() > 0) btnSubOutput->show();
  if (lstMarkers->count() > 0) btnSubAllMarkers[0]->show();
  if (lstOrderBy->count() > 0) btnSubAllMarkers[1]->show();
  if (lstQual[0]->count() > 0) btnSubAllQual->show();
  if (CurrentListName == QLatin1String("lstInputs") && lstInputs->count() == 0) ChooseCurrentList();
  if (CurrentListName == QLatin1String("Markers") && lstMarkers->count() == 0) ChooseCurrentList();
  if (CurrentListName == QLatin1String("OrderBy") && lstOrderBy->count() == 0) ChooseCurrentList();
  if (CurrentListName == QLatin1String("Exclude") && lstQual[0]->count() == 0) ChooseCurrentList();
}

void frmInputs::ChooseCurrentList() {
  const struct { QListWidget* list; const char* name; } order[] = {
      {lstNumericData, "lstNumericData"}, {lstTextData, "lstTextData"}, {lstInputs, "lstInputs"}, {lstOutput, "lstOutput"}};
  for (const auto& o : order) {
    if (o.list->count() == 0) continue;
    SourceList = o.list;
    CurrentListName = QLatin1String(o.name);
    o.list->setCurrentRow(0);
    return;
  }
}

void frmInputs::EnableFieldLists() {
  lstNumericData->setEnabled(lstNumericData->count() > 0 && !HasDuplicateColumns);
  lstTextData->setEnabled(lstTextData->count() > 0 && !HasDuplicateColumns);
  for (QListWidget* l : {lstInputs, lstOutput, lstQual[0], lstMarkers, lstOrderBy}) l->setEnabled(l->count() > 0);
}

void frmInputs::stateRefresh() {
  ShowCurrentListTools();
  EnableFieldLists();
}

void frmInputs::ReturnToNumericList(const QString& field) {
  if (lstNumericData->count() == 0) {
    lstNumericData->addItem(field);
    return;
  }
  const QStringList entries = itemsOf(lstNumericData);
  const QStringList& columns = dataSelection().TableColumns;
  const int p = static_cast<int>(columns.indexOf(field)) + 1;  // 1-based; 0 when absent
  int place = -1;
  int prev = 0, cur = 0;
  for (int i = 1; i <= entries.size(); ++i) {
    const qsizetype found = columns.indexOf(entries[i - 1], i - 1);
    if (found < 0) continue;
    prev = cur;
    cur = static_cast<int>(found) + 1;
    if (prev < p && cur > p) {
      place = i - 1;
      break;
    }
  }
  if (place < 0) place = static_cast<int>(entries.size());
  lstNumericData->clear();
  lstNumericData->addItems(entries.mid(0, place));
  lstNumericData->addItem(field);
  lstNumericData->addItems(entries.mid(place));
}

void frmInputs::makeCurrent(QListWidget* l, int row) {
  if (row < 0 || row >= l->count()) return;
  l->setCurrentRow(row);
  listClick(l);
}

void frmInputs::listClick(QListWidget* l) {
  const char* name = nullptr;
  if (l == lstNumericData) name = "lstNumericData";
  else if (l == lstTextData) name = "lstTextData";
  else if (l == lstInputs) name = "lstInputs";
  else if (l == lstOutput) name = "lstOutput";
  else if (l == lstMarkers) name = "Markers";
  else if (l == lstOrderBy) name = "OrderBy";
  else if (l == lstQual[0]) name = "Exclude";
  if (!name) return;
  CurrentListName = QLatin1String(name);
  if (l != lstQual[0]) l->setToolTip(QLatin1Char(' ') + currentText(l) + QLatin1Char(' '));
  if (l == lstInputs) alignQualifiers();
  ShowCurrentListTools();
  if (l == lstNumericData || l == lstTextData || l == lstInputs || l == lstOutput) SourceList = l;
  if (l == lstNumericData) bringToFront();
}

void frmInputs::alignQualifiers() {
  const int row = lstQual[0]->currentRow();
  if (row >= 0 && row < lstQual[1]->count()) lstQual[1]->setCurrentRow(row);
}

// ---------------------------------------------------------------- counts

QString frmInputs::patternCountCaption(int32_t count) {
  if (count < 1) return QString::number(count);
  QString group = GetLocaleString(LOCALE_STHOUSAND);
  QString digits = QString::number(count);
  QString out;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += group;
    out += digits[i];
  }
  return out;
}

void frmInputs::ShowListCounts() {
  try {
    auto count = [](QLabel* label, const QString& text, const QListWidget* l) {
      label->setText(l->count() > 0 ? text + QString::number(l->count()) : QString());
    };
    count(lblInputCount, QStringLiteral("inputs = "), lstInputs);
    count(lblVariableCount, QStringLiteral("available = "), lstNumericData);
    count(lblTextCount, QStringLiteral("text = "), lstTextData);
    count(lblMarkerCount, QStringLiteral("selected = "), lstMarkers);
    btnClose->setEnabled(lstInputs->count() > 0);
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()));
    lblInputCount->setText(QStringLiteral("Ouch!"));
    btnClose->setEnabled(true);
  }
}

void frmInputs::btnCountPatterns_Click() {
  const FieldSelectionLists lists = selectionLists();
  CommitQualifiers(lists);
  setBusy(true);
  btnCountPatterns->setCursor(Qt::WaitCursor);
  int32_t count = -1;
  try {
    count = CountTableRows(lstTable->currentText(), GetExclusionClause(true));
  } catch (const InvalidQualifier& refused) {
    MsgBox(refused.message(), vbExclamation);
  }
  btnCountPatterns->unsetCursor();
  setBusy(false);
  lblPats->setText(patternCountCaption(count));
}

// ---------------------------------------------------------------- inputs and output

void frmInputs::btnAdd_Click() {
  if (!hasCurrent(lstNumericData)) return;
  QList<int> chosen;
  for (int i = 0; i < lstNumericData->count(); ++i)
    if (lstNumericData->item(i)->isSelected()) chosen << i;
  for (int i : chosen) lstInputs->addItem(lstNumericData->item(i)->text());
  int lowest = lstNumericData->count();
  for (qsizetype k = chosen.size() - 1; k >= 0; --k) {
    delete lstNumericData->takeItem(chosen[k]);
    lowest = std::min(lowest, chosen[k]);
  }
  if (lstNumericData->count() > 0) {
    makeCurrent(lstNumericData, std::min(lowest, lstNumericData->count() - 1));
  } else {
    CurrentListName = QStringLiteral("lstInputs");
    makeCurrent(lstInputs, 0);
  }
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnAddAll_Click() {
  if (lstNumericData->count() > 0) {
    while (lstNumericData->count() > 0) {
      lstNumericData->setCurrentRow(0);
      lstInputs->addItem(lstNumericData->item(0)->text());
      delete lstNumericData->takeItem(0);
    }
  }
  CurrentListName = QStringLiteral("lstInputs");
  makeCurrent(lstInputs, 0);
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnAddOutput_Click() {
  if (!hasCurrent(lstNumericData)) return;
  if (lstOutput->count() > 0) {
    ShowOKMessage(QStringLiteral("You already have an output!!"));
    return;
  }
  const int row = lstNumericData->currentRow();
  lstOutput->addItem(lstNumericData->item(row)->text());
  delete lstNumericData->takeItem(row);
  if (lstNumericData->count() > 0) {
    makeCurrent(lstNumericData, std::min(row, lstNumericData->count() - 1));
  } else {
    CurrentListName = QStringLiteral("lstOutput");
    SourceList = lstOutput;
    makeCurrent(lstOutput, 0);
  }
  stateRefresh();
  // The available count loses the field that became the output.
  ShowListCounts();
}

void frmInputs::btnSubtract_Click() {
  if (!hasCurrent(lstInputs)) return;
  int lowest = lstInputs->count();
  for (int i = lstInputs->count() - 1; i >= 0; --i) {
    QListWidgetItem* item = lstInputs->item(i);
    if (!item->isSelected()) continue;
    if (!isLagName(item->text())) ReturnToNumericList(item->text());
    delete lstInputs->takeItem(i);
    lowest = i;
  }
  if (lstInputs->count() > 0) makeCurrent(lstInputs, std::min(lowest, lstInputs->count() - 1));
  SortAllLists();
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnSubAll_Click() {
  if (lstInputs->count() == 0) return;
  lstInputs->clear();
  lstNumericData->clear();
  const QString output = lstOutput->count() > 0 ? lstOutput->item(0)->text() : QString();
  for (const QString& column : dataSelection().TableColumns)
    if (lstOutput->count() == 0 || column != output) lstNumericData->addItem(column);
  SourceList = lstNumericData;
  CurrentListName = QStringLiteral("lstNumericData");
  makeCurrent(lstNumericData, 0);
  SortAllLists();
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnSubOutput_Click() {
  if (lstOutput->count() == 0) return;
  ReturnToNumericList(lstOutput->item(0)->text());
  lstOutput->clear();
  CurrentListName = QStringLiteral("lstNumericData");
  SourceList = lstNumericData;
  if (lstNumericData->count() == 1) makeCurrent(lstNumericData, 0);
  btnAddOutput->show();
  for (int n : {10, 11})
    if (QFrame* line = findChild<QFrame*>(QStringLiteral("Line%1").arg(n))) line->show();
  SortAllLists();
  stateRefresh();
  ShowListCounts();
}

// ---------------------------------------------------------------- markers and order

void frmInputs::AddSelectedToList(QListWidget* target, int limit) {
  if (!SourceList) return;
  if (isLagName(currentText(SourceList))) {
    ShowOKMessage(QStringLiteral("Can't have created time series inputs here"));
    return;
  }
  if (!hasCurrent(SourceList)) return;
  if (limit >= 2 && target->count() >= limit) return;
  for (int i = 0; i < SourceList->count(); ++i) {
    QListWidgetItem* item = SourceList->item(i);
    if (!item->isSelected() || listHas(target, item->text())) continue;
    if (limit <= 0 || target->count() < limit) target->addItem(item->text());
  }
  const int row = SourceList->currentRow();
  if (row < SourceList->count() - 1) makeCurrent(SourceList, row + 1);
  else makeCurrent(SourceList, 0);
  EnableFieldLists();
  ShowListCounts();
}

void frmInputs::btnAddMarker_Click() { AddSelectedToList(lstMarkers, 0); }

void frmInputs::btnOrderBy_Click() { AddSelectedToList(lstOrderBy, 2); }

void frmInputs::RemoveSelectedItem(QListWidget* l) {
  if (!hasCurrent(l)) return;
  const int row = l->currentRow();
  delete l->takeItem(row);
  if (l->count() > 0) makeCurrent(l, std::min(row, l->count() - 1));
  else ChooseCurrentList();
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnSubMarker_Click(int index) { RemoveSelectedItem(index == 0 ? lstMarkers : lstOrderBy); }

void frmInputs::EmptyList(QListWidget* l, QPushButton* clearButton) {
  while (l->count() > 0) delete l->takeItem(0);
  ChooseCurrentList();
  if (SourceList && SourceList->count() > 0) makeCurrent(SourceList, 0);
  ShowCurrentListTools();
  clearButton->hide();
  EnableFieldLists();
  ShowListCounts();
}

void frmInputs::btnSubAllMarkers_Click(int index) {
  EmptyList(index == 0 ? lstMarkers : lstOrderBy, btnSubAllMarkers[index]);
}

// ---------------------------------------------------------------- qualifiers

void frmInputs::showQualifierWindow() {
  setEnabled(false);
  QCoreApplication::processEvents();
  {
    frmQualifier dialog(lstQual[0], lstQual[1], lstTable->currentText(), this);
    dialog.exec();
  }
  setEnabled(true);
  QCoreApplication::processEvents();
}

void frmInputs::btnAddQual_Click() {
  if (!SourceList) return;
  if (isLagName(currentText(SourceList))) {
    ShowOKMessage(QStringLiteral("Can't have created time series inputs here"));
    return;
  }
  setBusy(true);
  try {
    const QString remembered = CurrentListName;
    fieldSelectionState().EditingQualifier = false;
    if (!hasCurrent(SourceList)) {
      setBusy(false);
      return;
    }
    const QString field = currentText(SourceList);
    lstQual[0]->addItem(field);
    lstQual[1]->addItem(field + QStringLiteral("!!SH!!"));
    lstQual[0]->setCurrentRow(lstQual[0]->count() - 1);
    lstQual[1]->setCurrentRow(lstQual[0]->currentRow());
    showQualifierWindow();
    if (lstQual[0]->count() > 0) lstQual[0]->setCurrentRow(lstQual[0]->count() - 1);
    alignQualifiers();
    CurrentListName = remembered;
    stateRefresh();
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()));
  }
  setBusy(false);
}

void frmInputs::lstQual_DblClick() {
  if (lstQual[0]->count() == 0 || !hasCurrent(lstQual[0])) return;
  alignQualifiers();
  fieldSelectionState().EditingQualifier = true;
  showQualifierWindow();
  fieldSelectionState().EditingQualifier = false;
}

void frmInputs::btnEdit_Click() {
  if (!hasCurrent(lstQual[0])) return;
  const int row = lstQual[0]->currentRow();
  lstQual_DblClick();
  if (row < lstQual[0]->count()) {
    lstQual[0]->setCurrentRow(row);
    lstQual[1]->setCurrentRow(row);
  }
  EnableFieldLists();
}

void frmInputs::btnSubQual_Click() {
  alignQualifiers();
  const int row = lstQual[0]->currentRow();
  for (QListWidget* l : lstQual)
    if (hasCurrent(l)) delete l->takeItem(l->currentRow());
  if (lstQual[0]->count() > 0) {
    lstQual[0]->setCurrentRow(std::clamp(row, 0, lstQual[0]->count() - 1));
    alignQualifiers();
  } else {
    ChooseCurrentList();
    ShowCurrentListTools();
  }
  EnableFieldLists();
}

void frmInputs::btnSubAllQual_Click() {
  lstQual[0]->clear();
  lstQual[1]->clear();
  btnSubAllQual->hide();
  if (CurrentListName == QLatin1String("Exclude")) ChooseCurrentList();
  stateRefresh();
}

// ---------------------------------------------------------------- time lags

void frmInputs::btnTimeLag_Click() {
  if (!hasCurrent(lstNumericData)) return;
  QStringList fields;
  for (int i = 0; i < lstNumericData->count(); ++i)
    if (lstNumericData->item(i)->isSelected()) fields << lstNumericData->item(i)->text();
  {
    frmTimeLag dialog(fields, currentText(lstNumericData), [this](bool recount) {
      if (recount) btnCountPatterns_Click();
      return lblPats->text();
    }, this);
    dialog.exec();
  }
  const QString names = fieldSelectionState().LagInputsText;
  if (names.isEmpty()) return;
  for (const QString& name : names.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    if (listHas(lstInputs, name)) {
      MsgBox(name + QStringLiteral(" is already selected as an input"), vbExclamation);
      continue;
    }
    lstInputs->addItem(name);
  }
  lstInputs->setEnabled(true);
  btnClose->setEnabled(true);
  ShowListCounts();
}

// ---------------------------------------------------------------- data source, sampling, files

void frmInputs::btnChangeDatabase_Click() {
  DataSelection& s = dataSelection();
  const QString old = s.DataSource;
  s.DataSource = ChooseDataFile();
  if (!s.DataSource.isEmpty() && DoesFileExist(s.DataSource)) {
    setBusy(true);
    QCoreApplication::processEvents();
    OpenDataConnection(s.DataSource);
    AppState& app = appState();
    app.ModelChanged = false;
    app.NewDataSource = true;
    app.NewNetwork = true;
    app.ResumingModel = false;
    setup_tables_list();
    DataBaseStuff(s.DataSource);
    setBusy(false);
  } else {
    s.DataSource = old;
  }
}

void frmInputs::cmdRandomSample_Click() {
  const FieldSelectionLists lists = selectionLists();
  CommitQualifiers(lists);
  ::SetLoadExcluded(lists);
  dataSelection().View = lstTable->currentText();
  fieldSelectionState().EditingQualifier = true;
  setEnabled(false);
  QCoreApplication::processEvents();
  {
    frmRandomSample dialog(this);
    dialog.exec();
  }
  setEnabled(true);
  fieldSelectionState().EditingQualifier = false;
}

void frmInputs::btnLoadSettingsFile_Click() {
  if (!SaveCurrentSelectionsToFile(false, QString())) return;
  OpenDataConnection(dataSelection().DataSource);
  AppState& app = appState();
  app.ModelChanged = false;
  app.NewNetwork = true;
  app.ResumingModel = false;
  setup_tables_list();
  PrepopulateListasWithLastSettings(false);
}

void frmInputs::cmdSaveSettings_Click() {
  if (SetCriteria()) SaveCurrentSelections(true);
}

FieldSelectionLists frmInputs::selectionLists() const {
  FieldSelectionLists l;
  l.table = lstTable->currentText();
  l.inputs = itemsOf(lstInputs);
  l.outputs = itemsOf(lstOutput);
  l.qualifierConditions = itemsOf(lstQual[1]);
  l.qualifierLabels = itemsOf(lstQual[0]);
  l.markers = itemsOf(lstMarkers);
  l.orderBy = itemsOf(lstOrderBy);
  l.ascending = optOrderBy[0]->isChecked();
  l.loadExcludedCheck = chkLoadExcluded->isChecked() ? 1 : 0;
  return l;
}

bool frmInputs::SetCriteria() { return ::SetCriteria(selectionLists()); }

void frmInputs::SaveCurrentSelections(bool toFile) { ::SaveCurrentSelections(toFile); }

void frmInputs::ClearLists() {
  for (QListWidget* l : {lstInputs, lstMarkers, lstNumericData, lstOutput}) l->clear();
}

// ---------------------------------------------------------------- OK: commit and load

void frmInputs::btnClose_Click() {
  const FieldSelectionLists lists = selectionLists();
  if (!HasInputsAndOutput(lists)) return;
  if (!::SetCriteria(lists)) return;
  MainWindowPort* main = mainWindowPort();
  // Inside the main window the child frame is what the user sees.
  QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
  frame->hide();
  QCoreApplication::processEvents();
  if (main) main->setBusyCursor(true);
  setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  ShowLoadProgress();
  QCoreApplication::processEvents();
  unsetCursor();
  const PatternSet& p = patternSet();
  if (p.LoadFailed || p.PatternCount < 1) {
    frame->show();
    show();
    repaint();
    if (main) main->setBusyCursor(false);
    if (p.PatternCount == 0) MsgBox(QStringLiteral("There appears to be No Data in this file."), vbInformation);
    else if (p.PatternCount > 0) setfocustododgyfield(*this);
    return;
  }
  ::SaveCurrentSelections(false);
  const LoadJob* job = loadJob();
  const bool offerRecoding = job && job->offerRecoding(), blocked = job && job->trainingBlocked();
  if (loadedForm(QStringLiteral("frmInputs")) == this) unloadForm(QStringLiteral("frmInputs"));
  else close();
  if (main) {
    if (QAction* summary = main->toolbarButton(QStringLiteral("summary"))) summary->setEnabled(true);
    if (!offerRecoding && !blocked) {
      showWorkbenchWindow(QStringLiteral("frmTrain"));
    } else if (offerRecoding) {
      for (const char* name : {"mnuClassifiers", "mnuData"})
        if (QAction* a = main->menuItem(QLatin1String(name))) a->setEnabled(true);
    } else if (QAction* a = main->menuItem(QStringLiteral("mnuData"))) {
      a->setEnabled(true);
    }
    main->setBusyCursor(false);
  } else if (!offerRecoding && !blocked) {
    showWorkbenchWindow(QStringLiteral("frmTrain"));
  }
}

void frmInputs::clearHighlights() {
  if (lstOutput->count() > 0) lstOutput->item(0)->setSelected(false);
  for (int i = 0; i < lstInputs->count(); ++i) lstInputs->item(i)->setSelected(false);
}

void frmInputs::highlightOutput() {
  if (lstOutput->count() > 0) lstOutput->item(0)->setSelected(true);
}

void frmInputs::highlightInput(int listIndex) {
  if (listIndex >= 0 && listIndex < lstInputs->count()) lstInputs->item(listIndex)->setSelected(true);
}

void frmInputs::removeHighlightedInputs() {
  listClick(lstInputs);
  for (int i = 0; i < lstInputs->count(); ++i)
    if (lstInputs->item(i)->isSelected()) {
      lstInputs->setCurrentRow(i, QItemSelectionModel::NoUpdate);
      break;
    }
  btnSubtract_Click();
}

int frmInputs::inputCount() const { return lstInputs->count(); }

void frmInputs::reload() { btnClose_Click(); }

// ---------------------------------------------------------------- order and layout

void frmInputs::SortAllLists() {
  SortNumericLists(lstNumericData, 1);
  SortNumericLists(lstInputs, -1);
  SortNumericLists(lstTextData, 2);
  SortNumericLists(lstMarkers, -1);
}

void frmInputs::SortNumericLists(QListWidget* l, int mode) {
  try {
    if (l->count() < 2) return;
    QStringList items = itemsOf(l);
    std::reverse(items.begin(), items.end());
    if (SortOrder == 1 || SortOrder == 2) {
      const bool ascending = SortOrder == 1;
      const int n = static_cast<int>(items.size());
      int quiet = 0;
      for (int i = 0; quiet <= n - 1; i = (i + 1) % (n - 1)) {
        const QString a = items[i].toLower(), b = items[i + 1].toLower();
        if (ascending ? a > b : a < b) {
          items.swapItemsAt(i, i + 1);
          quiet = 0;
        } else {
          ++quiet;
        }
      }
    } else {
      if (mode == -1) return;
      const QStringList& reference = mode == 1 ? dataSelection().TableColumns : TextColumns;
      QStringList ordered;
      for (const QString& name : reference)
        if (items.contains(name) && !ordered.contains(name)) ordered << name;
      items = ordered;
    }
    l->clear();
    l->addItems(items);
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()) + QStringLiteral("\nError in Sub SortNumericLists - please report"));
  }
}

void frmInputs::optSort_Click(int index) {
  if (index < 0 || index > 2) return;
  SortOrder = index;
  optSort[index]->setChecked(true);
  SortAllLists();
}

void frmInputs::cmdWidenInputList_Click() {
  lstNumericData->raise();
  lstTextData->raise();
  if (numericLeft_ > 300) {
    const int step = std::min(500, numericLeft_ - 300);
    numericLeft_ -= step;
    numericWidth_ += step;
  } else {
    numericLeft_ = 3120;
    numericWidth_ = 2055;
    lstTable->raise();
  }
  applyListGeometry();
}

void frmInputs::RestoreTableListWidth() {
  tableWidth_ = 2700;
  applyListGeometry();
}

void frmInputs::cmdWidenTableList_Click() {
  lstTable->raise();
  const int windowWidth = pixelsToTwipsX(width());
  if (120 + tableWidth_ + 500 > windowWidth - 100) {
    tableWidth_ = 2700;
    lstNumericData->raise();
  } else {
    tableWidth_ += 500;
  }
  applyListGeometry();
}

void frmInputs::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int height = std::max(645, pixelsToTwipsY(this->height()) - kTextListTop - 500);
  QRect r = lstTextData->geometry();
  r.setHeight(twipsToPixelsY(height));
  lstTextData->setGeometry(r);
}

bool frmInputs::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    if (auto* b = qobject_cast<QPushButton*>(watched)) {
      b->setFocus();
    } else if (auto* viewport = qobject_cast<QWidget*>(watched)) {
      if (auto* l = qobject_cast<QListWidget*>(viewport->parentWidget()); l && event->type() == QEvent::MouseMove) {
        l->setFocus();
        const QListWidgetItem* item = l->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (l != lstQual[0] || item) l->setToolTip(item ? QLatin1Char(' ') + item->text() + QLatin1Char(' ') : QString());
        else l->setToolTip(QString());
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmInputs::setBusy(bool busy) {
  if (busy) {
    setCursor(Qt::WaitCursor);
    if (MainWindowPort* main = mainWindowPort()) main->setBusyCursor(true);
  } else {
    unsetCursor();
    if (MainWindowPort* main = mainWindowPort()) main->setBusyCursor(false);
  }
}
