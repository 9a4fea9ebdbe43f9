#pragma once
// The built scorecard, handed from the scorecard builder to the code writers: one record per
// workbench window, replaced as a whole by every finished build.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>

class formRarorOze;
struct ClassifierState;

struct ScorecardModel {
  bool Stored = false;              // false until the window's first scorecard build ends
  double PopulationValue = 0.0;     // on the scale of SplineScale
  Array2<QString> SplineCode;       // (code format 0..3, scorecard step 1..n)
  Array1<QString> ScoreName;        // (0..0)
  Array1<double> TransformCoefficients;  // (0..1): beta0, beta1
  int16_t SplineScale = 0;          // 0 probability, 1 log odds, 2 odds
  double GoodMultiplier = 1.0;      // goods sampling figure / bads sampling figure
  QString GoodBadCode;              // "2" good is the output's higher value, "1" the lower
  double ScoreAtStandardOdds = 0.0; // kor_x
  double StandardOdds = 0.0;        // kor_y
  double PointsToDoubleOdds = 0.0;  // kor_z
  Array1<QString> ScoreSplineCode;  // (code format 0..3)
};

// The window's stored scorecard (an empty record before the first build).
ScorecardModel& scorecardModel(ClassifierState& state);

// The calibration page's texts as typed when the builder stores its model.
struct ScorecardCalibrationTexts {
  QString GoodFraction, BadFraction;  // the goods and bads sampling figures
  QString GoodFlag;                   // the output value that means good, as listed
  QString ScoreAtStandardOdds, StandardOdds, PointsToDoubleOdds;
};

// Copies the six arguments and the calibration into the record's stored scorecard. The
// builder checks those texts before it builds; a bads sampling figure of 0 cannot give a
// multiplier and throws std::invalid_argument, leaving the record as it was.
void StoreScorecardModel(ClassifierState& state, const ScorecardCalibrationTexts& calibration, double prior,
                         const Array2<QString>& varCode, const Array1<QString>& modelName,
                         const Array1<double>& fineTuneCoef, int16_t linearity, const Array1<QString>& scoreCode);
// The same with the calibration read from the window's calibration controls (CodePageWindow.cpp).
void StoreScorecardModel(formRarorOze& w, double prior, const Array2<QString>& varCode,
                         const Array1<QString>& modelName, const Array1<double>& fineTuneCoef, int16_t linearity,
                         const Array1<QString>& scoreCode);
