#pragma once
// The calibration frame's fields, which turn a scorecard's probability into points, and
// the checks made before a build changes anything. A number may be typed with "," or "."
// as its decimal separator; both are tested and read alike.
#include <QString>

struct CalibrationFields {
  QString goodFlag;      // cmbGoodFlag: the target value of a good case
  QString goodFraction;  // txtGoodFraction: one good record kept in n
  QString badFraction;   // txtBADFraction: one bad record kept in n
  QString korX;          // txtKorX: score at the standard odds
  QString korY;          // TxtKorY: standard odds, goods to one bad
  QString korZ;          // TxtKorZ: points to double the odds
};

// A typed number, "," read as "." (blanks around it allowed).
bool isTypedNumber(const QString& text);
double typedNumber(const QString& text);

// True when the fields can be used; else False after "Invalid data for calibration
// selections.". The output's largest and smallest values come from the loaded data.
bool checkCalibrationValues(const CalibrationFields& fields);
// "2" when the good value is the output's largest value, "1" when its smallest; any other
// value "2" after "Invalid target value in calibration". A good flag that is no number
// throws std::invalid_argument.
QString getGoodBadCode(const QString& goodFlag);

// The output's largest and smallest values over the loaded data (0 when none is loaded).
double outputFieldMax();
double outputFieldMin();
