#pragma once
// The MARS load of the control panel: source window, rules file or paste, parse.
#include <QString>
#include <functional>

class QWidget;

// True when a model was read; then fileNameCaption gets "Model = NAME   ". A refused or
// failed load leaves the loaded model as it was.
bool LoadMarsModel(QWidget* parent, const std::function<void(const QString&)>& fileNameCaption = {});
// The rules-file open dialog; "" when cancelled.
QString ChooseMarsRulesFile(QString* fileTitle);
