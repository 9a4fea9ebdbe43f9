/*
 * Keeps one scorecard record per window state, made on first access, and fills it from the
 * builder's arrays and the typed calibration texts.
 */
#include "workbench/codegen/ScorecardModel.h"

#include "workbench/scorecard/Calibration.h"
#include "workbench/setup/ClassifierState.h"

#include <memory>
#include <stdexcept>

ScorecardModel& scorecardModel(ClassifierState& state) {
  if (!state.Scorecard) state.Scorecard = std::make_unique<ScorecardModel>();
  return *state.Scorecard;
}

void StoreScorecardModel(ClassifierState& state, const ScorecardCalibrationTexts& calibration, double prior,
                         const Array2<QString>& varCode, const Array1<QString>& modelName,
                         const Array1<double>& fineTuneCoef, int16_t linearity, const Array1<QString>& scoreCode) {
  // Built up in a local record, so an exception on the way cannot leave the stored one half
  // filled.
  ScorecardModel next;
  next.PopulationValue = prior;
  next.SplineScale = linearity;
  next.SplineCode = varCode;
  next.ScoreName = modelName;
  next.TransformCoefficients = fineTuneCoef;
  next.ScoreSplineCode = scoreCode;
  const double goods = typedNumber(calibration.GoodFraction);
  const double bads = typedNumber(calibration.BadFraction);
  if (bads == 0.0) throw std::invalid_argument("the bads sampling figure is 0: no good multiplier can be formed");
  // Figures of 4 and 1.5 give 2.667. The zero test comes first because a double division by 0
  // would quietly give infinity or NaN.
  next.GoodMultiplier = goods / bads;
  next.GoodBadCode = getGoodBadCode(calibration.GoodFlag);
  next.ScoreAtStandardOdds = typedNumber(calibration.ScoreAtStandardOdds);
  next.StandardOdds = typedNumber(calibration.StandardOdds);
  next.PointsToDoubleOdds = typedNumber(calibration.PointsToDoubleOdds);
  next.Stored = true;
  // Moves into the existing object, so references returned earlier by scorecardModel stay valid
  // and show the new build.
  scorecardModel(state) = std::move(next);
}
