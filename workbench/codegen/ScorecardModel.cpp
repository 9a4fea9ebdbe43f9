#include "workbench/codegen/ScorecardModel.h"

#include "workbench/scorecard/Calibration.h"
#include "workbench/setup/formRarorOze.h"

#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <stdexcept>

namespace {

QString textOf(const QLineEdit* box) { return box ? box->text() : QString(); }

}  // namespace

ScorecardModel& scorecardModel(ClassifierState& state) {
  if (!state.Scorecard) state.Scorecard = std::make_unique<ScorecardModel>();
  return *state.Scorecard;
}

void StoreScorecardModel(formRarorOze& w, double prior, const Array2<QString>& varCode,
                         const Array1<QString>& modelName, const Array1<double>& fineTuneCoef, int16_t linearity,
                         const Array1<QString>& scoreCode) {
  ScorecardModel next;
  next.PopulationValue = prior;
  next.SplineScale = linearity;
  next.SplineCode = varCode;
  next.ScoreName = modelName;
  next.TransformCoefficients = fineTuneCoef;
  next.ScoreSplineCode = scoreCode;
  const double goods = typedNumber(textOf(w.txtGoodFraction));
  const double bads = typedNumber(textOf(w.txtBADFraction));
  if (bads == 0.0) throw std::invalid_argument("the bads sampling figure is 0: no good multiplier can be formed");
  next.GoodMultiplier = goods / bads;
  next.GoodBadCode = getGoodBadCode(w.cmbGoodFlag ? w.cmbGoodFlag->currentText() : QString());
  next.ScoreAtStandardOdds = typedNumber(textOf(w.txtKorX));
  next.StandardOdds = typedNumber(textOf(w.TxtKorY));
  next.PointsToDoubleOdds = typedNumber(textOf(w.TxtKorZ));
  next.Stored = true;
  scorecardModel(w) = std::move(next);
}
