// Fallbacks that keep the engine whole before its log file and grid search are linked in:
// a silent log, and a model selection of the one given row. The definitions in SvmLog.cpp
// and Grid.cpp take their place at link time.
#include "svm/Driver.h"
#include "svm/LogSink.h"

namespace korsvm {

[[gnu::weak]] std::unique_ptr<SvmLogSink> openSvmLog(const std::string& path) {
  return std::make_unique<SvmLogSink>();
}

[[gnu::weak]] void runModelSelection(SvmJob& job) { runSingleRow(job); }

}  // namespace korsvm
