// Feeds arbitrary bytes to the MARS model-text reader: it must read a whole model or refuse
// with its message, never crash.
#include "converter/core/ModuleMars.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startInput();
  const QString path = fuzz::writeInput(data, size, QStringLiteral("txt"));
  QStringList lines;
  if (!ReadModelTextFile(path, lines)) {
    fuzz::noteRefusal(fuzz::shownMessages().isEmpty() ? QString() : fuzz::shownMessages().last());
    return 0;
  }
  MarsModel model;
  if (!ParseMarsLines(lines, model)) {
    fuzz::noteRefusal(fuzz::shownMessages().isEmpty() ? QString() : fuzz::shownMessages().last());
    return 0;
  }
  // An accepted model is whole: one flag per input, one name per definition.
  if (model.IsCategorical.size() != static_cast<size_t>(model.InputNames.size()) ||
      model.BasisFunctionNames.size() != model.BasisFunctionDefinitions.size())
    fuzz::broken("a model with mismatched lists");
  WarnNameConflicts(model);
  DescribeMarsModel(model, QStringLiteral("/*"), QStringLiteral(" * "), QStringLiteral("*/"));
  for (const QString& definition : model.BasisFunctionDefinitions) {
    int input = -1;
    if (IsCategoricalBasisFunction(model, definition, input) && (input < 0 || input >= model.InputNames.size()))
      fuzz::broken("a categorical function of no input");
    ParentProduct(definition);
    CategoricalCondition(definition);
    FlagInput(definition);
  }
  return 0;
}
