#pragma once
// Small shared pieces of the workbench's results side: the stop test of every builder,
// the integer of a one-cell grid, appending styled text to a report box, the calibration
// boxes of the scorecard, the information-value chart's plot choice, and the about box.
#include <QString>
#include <cstdint>

class Grid;
class QLineEdit;
class QRadioButton;
class QTextEdit;
class QWidget;

// True once the build was abandoned (BuildRunning cleared); then the progress frame hides.
bool isBuildStopped(QWidget* frameProgress);
// Cell (1, 1) as a whole number when it is one and not below minimum, else the default;
// the answer is written back into the cell.
int16_t getGridInteger(Grid& grid, int32_t defaultValue, int32_t minimum);
// Appends the text at the end of the box in that style.
void AppendRichText(QTextEdit* box, const QString& text, bool bold, bool italic, bool underline);
// Caret after the last character, so the newest line shows.
void ScrollProgressReport(QTextEdit* box);
// The three calibration boxes from and to the settings korX, korY, korZ.
void LoadCalibrationSettings(QLineEdit* korX, QLineEdit* korY, QLineEdit* korZ);
void SaveCalibrationSettings(QLineEdit* korX, QLineEdit* korY, QLineEdit* korZ);
// 1 probability, 2 IV contribution, 3 weight of evidence (optProbWOE indexes 0..2); with
// none chosen "unknown option!" and 1.
int16_t getIVPlotKind(QRadioButton* probability, QRadioButton* contribution, QRadioButton* weightOfEvidence);
// The classifier about box, modal, showing the algorithm's description.
void ShowClassifierAbout(QWidget* parent, const QString& aboutText);
