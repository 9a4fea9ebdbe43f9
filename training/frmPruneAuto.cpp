/*
 * Asks how often and how many weights automatic pruning should remove, and hands the two numbers
 * to the pruning code. The constructor builds the controls, connects them and then fills them from
 * the current network. Values flow one way, from each spin box to the text box beside it, and OK
 * reads the text boxes, so typed numbers count as well. OK starts pruning and Cancel calls it off,
 * each before the dialog closes.
 */
#include "training/frmPruneAuto.h"

#include "platform/MsgBox.h"
#include "training/GraphOptions.h"
#include "training/Network.h"
#include "training/NetworkEditing.h"
#include "platform/Named.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

frmPruneAuto::frmPruneAuto(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPruneAuto"));
  setWindowTitle(QStringLiteral("Auto Prune"));
  setModal(true);
  lblDescription = named(new QLabel(QStringLiteral("Automatic removal of the least significant weights"), this),
                         "lblDescription");
  txtNeurons = named(new QLineEdit(this), "txtNeurons");
  txtWeights = named(new QLineEdit(this), "txtWeights");
  // Both boxes report the state of the network and are not settings.
  txtNeurons->setReadOnly(true);
  txtWeights->setReadOnly(true);
  txtPruneEpochs = named(new QLineEdit(this), "txtPruneEpochs");
  UpDownEpochs = named(new QSpinBox(this), "UpDownEpochs");
  txtPruneWeights = named(new QLineEdit(this), "txtPruneWeights");
  UpDownWeights = named(new QSpinBox(this), "UpDownWeights");
  btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
  btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");

  auto* grid = new QGridLayout;
  auto label = [this](const char* text, const char* name) { return named(new QLabel(QLatin1String(text), this), name); };
  grid->addWidget(label("there are currently", "Label1"), 0, 0);
  grid->addWidget(txtNeurons, 0, 1);
  grid->addWidget(label("hidden neurons in the network", "Label2"), 0, 3);
  grid->addWidget(label("and", "Label3"), 1, 0);
  grid->addWidget(txtWeights, 1, 1);
  grid->addWidget(label("input weights", "Label4"), 1, 3);
  grid->addWidget(label("prune 1 weight every", "Label5"), 2, 0);
  grid->addWidget(txtPruneEpochs, 2, 1);
  grid->addWidget(UpDownEpochs, 2, 2);
  grid->addWidget(label("epochs", "Label7"), 2, 3);
  grid->addWidget(label("upto a maximum of ", "Label6"), 3, 0);
  grid->addWidget(txtPruneWeights, 3, 1);
  grid->addWidget(UpDownWeights, 3, 2);
  grid->addWidget(label("weights", "Label8"), 3, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblDescription);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // The spin buttons step the text boxes beside them, as up-down controls do.
  connect(UpDownEpochs, &QSpinBox::valueChanged, this, [this](int v) { txtPruneEpochs->setText(QString::number(v)); });
  connect(UpDownWeights, &QSpinBox::valueChanged, this, [this](int v) { txtPruneWeights->setText(QString::number(v)); });
  connect(btnOK, &QPushButton::clicked, this, &frmPruneAuto::btnOK_Click);
  connect(btnCancel, &QPushButton::clicked, this, &frmPruneAuto::btnCancel_Click);
  // Runs after the connections are made, so the starting values set on the spin boxes already pass
  // through to the text boxes.
  Form_Load();
}

void frmPruneAuto::Form_Load() {
  const Network& n = network();
  const int32_t live = CountLiveInputWeights();
  // The hidden range includes the hidden bias as its last member, and the plain difference leaves
  // it out: units 4 to 6 give 6 - 4 = 2 neurons.
  txtNeurons->setText(QString::number(n.LastHidden - n.FirstHidden));
  txtWeights->setText(QString::number(live));
  // The upper limit follows from the number of weights still alive, so it shrinks as the network
  // is pruned.
  UpDownWeights->setRange(1, MaxPrunableWeights(live));
  UpDownWeights->setSingleStep(1);
  UpDownWeights->setValue(1);
  // Written directly because a spin box sends no change signal when it already holds the value; a
  // typed number could otherwise survive a second load.
  txtPruneWeights->setText(QStringLiteral("1"));
  UpDownEpochs->setRange(10, 1000);
  UpDownEpochs->setSingleStep(10);
  UpDownEpochs->setValue(50);
  txtPruneEpochs->setText(QStringLiteral("50"));
}

void frmPruneAuto::btnOK_Click() {
  bool okWeights = false, okEpochs = false;
  // The text is read and not the spin box, since typing in the text box does not move the spin
  // box.
  const int32_t weights = wholeNumber(txtPruneWeights->text(), &okWeights);
  const int32_t epochs = wholeNumber(txtPruneEpochs->text(), &okEpochs);
  // Pruning every 0 epochs or no weights at all is no setting: ask again instead of guessing.
  if (!okWeights || !okEpochs || weights < 1 || epochs < 1) {
    MsgBox(QStringLiteral("Please enter a whole number of weights and of epochs, each 1 or more."),
           vbOKOnly | vbExclamation, QStringLiteral("Auto Prune"));
    // Returning without accepting keeps the dialog open with the entries as typed.
    return;
  }
  // The settings are in force before accept ends the dialog, so whoever opened it finds them set.
  StartAutoPrune(weights, epochs);
  accept();
  QCoreApplication::processEvents();
}

void frmPruneAuto::btnCancel_Click() {
  // Cancel does more than close the window: it also tells the pruning code to call pruning off.
  CancelAutoPrune();
  reject();
  QCoreApplication::processEvents();
}
