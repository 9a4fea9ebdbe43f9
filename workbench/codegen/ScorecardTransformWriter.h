#pragma once
// The scorecard builder's per-variable code through the transform writers: the bin
// profile's points and probabilities, normalised for a scorecard variable, raw for the
// score, in the builder's scale and with its population value.
#include "workbench/codegen/TransformCode.h"
#include "workbench/scorecard/ScorecardBuilder.h"

#include <functional>
#include <memory>

class formRarorOze;

class TransformCodeWriter : public ScorecardCodeWriter {
 public:
  // kindOf tells a variable's kind, category texts, date flag and prefix.
  explicit TransformCodeWriter(std::function<BinVariable(const QString&)> kindOf) : kindOf_(std::move(kindOf)) {}
  QString GenerateMIVprobsSAScode(int16_t mode, const Array1<VbBool>& hasMissing, const Array1<QString>& names,
                                  const QString& name, const BinProfile& profile, bool scorecardVariable, double prior,
                                  int16_t linearity) override;
  QString generateMIVprobsSQLcode(int32_t sqlKind, bool access, int16_t mode, const Array1<VbBool>& hasMissing,
                                  const Array1<QString>& names, const QString& name, const BinProfile& profile,
                                  bool scorecardVariable, double prior, int16_t linearity) override;

 private:
  BinVariable kind(const QString& name, bool scorecardVariable) const;
  std::function<BinVariable(const QString&)> kindOf_;
};

// The writer for the workbench window: markers and categorical inputs as its grids say.
std::unique_ptr<TransformCodeWriter> transformCodeWriterFor(formRarorOze& w);
