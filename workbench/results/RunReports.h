#pragma once
// Small shared pieces of the workbench's results side: the integer of a one-cell grid,
// appending styled text to a report box, the calibration boxes of the scorecard, the
// information-value chart's plot choice, and the about box. What reads or fills a control
// is in ReportWindow.cpp; the answers it shows are worked out here.
#include <QString>
#include <QStringList>
#include <cstdint>

class Grid;
class QFont;
class QLineEdit;
class QRadioButton;
class QTextDocument;
class QTextEdit;
class QWidget;

// Cell (1, 1) as a whole number when it is one and not below minimum, else the default;
// the answer is written back into the cell.
int16_t getGridInteger(Grid& grid, int32_t defaultValue, int32_t minimum);
// The same answer for a cell's text read earlier.
int16_t GridIntegerValue(const QString& text, int32_t defaultValue, int32_t minimum);
// Appends the text at the end of the box in that style.
void AppendRichText(QTextEdit* box, const QString& text, bool bold, bool italic, bool underline);
// Gives each run of TAB-separated lines from position from to position to (-1: the end) tab
// stops past its widest cells, never nearer than the default stops every defaultStop
// pixels, so a long name does not push its row's numbers under the next heading. Cells are
// measured in their own text's font, completed from base.
void FitTabStops(QTextDocument& document, const QFont& base, double defaultStop, int from = 0, int to = -1);
// Keeps the TAB tables of the box fitted whenever its text changes.
void KeepTabStopsFitted(QTextEdit* box);
// Caret after the last character, so the newest line shows.
void ScrollProgressReport(QTextEdit* box);
// The three calibration boxes from and to the settings korX, korY, korZ.
void LoadCalibrationSettings(QLineEdit* korX, QLineEdit* korY, QLineEdit* korZ);
void SaveCalibrationSettings(QLineEdit* korX, QLineEdit* korY, QLineEdit* korZ);
// The three settings' texts, each its default when unset; a text is saved, trimmed, only when
// it is a number (index 0..2 for korX, korY, korZ).
QStringList loadCalibrationTexts();
void saveCalibrationText(int index, const QString& text);
// 1 probability, 2 IV contribution, 3 weight of evidence (optProbWOE indexes 0..2); with
// none chosen "unknown option!" and 1.
int16_t getIVPlotKind(QRadioButton* probability, QRadioButton* contribution, QRadioButton* weightOfEvidence);
int16_t ivPlotKind(bool probability, bool contribution, bool weightOfEvidence);
// The classifier about box, modal, showing the algorithm's description.
void ShowClassifierAbout(QWidget* parent, const QString& aboutText);
