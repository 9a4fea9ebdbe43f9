#pragma once
// The network calculator page: the loaded network as literals in the page's script, one box
// per input with its seen range beside it, and a Predict button that runs the network.
#include "converter/core/ConverterModel.h"

#include <QDateTime>
#include <QString>

// A number for the page's script: general text, "." whatever the locale.
QString JsNumber(double value);
// A number the page shows: general text with the locale's decimal separator.
QString HtmlDisplayNumber(double value);

QString NetworkVariablesScript(const ConverterNetwork& n);
QString CalcNetScript(const ConverterNetwork& n);
QString NormaliseScript();
QString MyTanhScript();
QString WarningScripts(const ConverterNetwork& n);
QString InputFormHtml(const ConverterNetwork& n);
// `now` is when the page is made.
QString ModelNotesHtml(const ConverterNetwork& n, const QDateTime& now);

// The whole page, each piece followed by one line end; uses htmlPageStyle() as it stands.
QString NetworkPageText(const ConverterNetwork& n, const QDateTime& now);
// Writes the page (Latin-1, as it declares) in one go; false with the path and the reason,
// and no half page left behind.
bool WriteNetworkPage(const ConverterNetwork& n, const QString& path, QString* error);
