// Feeds arbitrary bytes to the batch-file (".kbf") reader: it must accept lines that name a
// weights file with sound numbers, or end in a message naming the file.
#include "fuzz/FuzzInput.h"
#include "core/BatchRun.h"
#include "inspect/modRunBatchFile.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startInput();
  const QString path = fuzz::writeInput(data, size, QStringLiteral("kbf"));
  resetBatchRun();
  if (!ReadBatchFile(path)) {
    fuzz::noteRefusal(fuzz::shownMessages().isEmpty() ? QString() : fuzz::shownMessages().last());
    return 0;
  }
  const BatchRun& run = batchRun();
  const size_t models = run.BatchFileList.size();
  if (models < 2 || run.BatchEpochList.size() != models || run.BatchRateList.size() != models ||
      run.BatchMeasureList.size() != models)
    fuzz::broken("the batch lists differ in length");
  for (size_t k = 1; k < models; ++k) {
    if (!QFileInfo(run.BatchFileList[k]).isFile()) fuzz::broken("an accepted line names no weights file");
    if (run.BatchEpochList[k] < 0 || !(run.BatchRateList[k] >= 0)) fuzz::broken("an accepted line with a bad number");
  }
  return 0;
}
