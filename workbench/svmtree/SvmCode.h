#pragma once
// SAS statements that compute the saved SVM's decision value f for one record, from the
// model file, kept in a code cache file until the next build empties it.
#include "workbench/svmtree/SvmModelFile.h"

#include <QString>
#include <cstdint>
#include <functional>

// The statements, each line preceded by CR LF. k and n name the normalisation in the header.
// step is called before each multiplier line and each support vector's group.
QString svmSasLines(const SvmModel& model, int32_t k, int32_t n, const std::function<void()>& step = {});

// The cached text (the cache's first line other than "empty"), else the lines written into
// the cache, each ended by CR LF, and read back. A failure returns a tab and the message
// (shown in a box first); a model file that ends early, or a cache that cannot be written,
// throws std::runtime_error naming the file, for the code writer to report.
QString GetSVMSASConversion(const QString& modelPath, const QString& cachePath, int32_t k, int32_t n,
                            const std::function<void()>& step = {});
