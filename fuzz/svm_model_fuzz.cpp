// Feeds arbitrary bytes to the saved-SVM reader: every file gives numbers or a message naming
// it, and every number list decodes into a machine whose arrays match its counts.
#include "fuzz/FuzzInput.h"
#include "workbench/svmtree/SvmModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startInput();
  const QString path = fuzz::writeInput(data, size, QStringLiteral("svm"));
  std::vector<double> numbers;
  QString message;
  if (!ReadSVMModelFile(path, numbers, message)) {
    fuzz::noteRefusal(message);
    return 0;
  }
  SvmModel model;
  if (DecodeSVMModel(numbers, model) == SvmDecodeOutcome::Decoded) {
    const size_t n = static_cast<size_t>(model.SupportVectorCount), d = static_cast<size_t>(model.FeatureCount);
    if (model.Alpha.size() != n || model.SupportVectors.size() != n * d) fuzz::broken("arrays not as counted");
    if (model.NormalisationType > 0 && (model.Scale.size() != d || model.Offset.size() != d))
      fuzz::broken("scales not one per input");
  }
  return 0;
}
