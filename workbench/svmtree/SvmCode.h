#pragma once
// SAS and Visual Basic 2005 statements that compute the saved SVM's decision value f for one
// record, from the model file, each kept in its code cache file until the next build empties it.
#include "workbench/svmtree/SvmModelFile.h"

#include <QString>
#include <cstdint>
#include <functional>

// The statements, each line preceded by CR LF. k and n name the normalisation in the header.
// step is called before each multiplier line and each support vector's group.
QString svmSasLines(const SvmModel& model, int32_t k, int32_t n, const std::function<void()>& step = {});
QString svmVbLines(const SvmModel& model, int32_t k, int32_t n, const std::function<void()>& step = {});

// The cached text (the cache's first line other than "empty"), else the lines written into
// the cache, each ended by CR LF, and read back; start is called just before they are
// written. The model file is read first every time. A failure returns a tab and the
// message (shown in a box first); a model file that ends early, or a cache that is missing,
// has no line or cannot be written, throws std::runtime_error naming the file, for the code
// writer to report.
QString GetSVMSASConversion(const QString& modelPath, const QString& cachePath, int32_t k, int32_t n,
                            const std::function<void()>& step = {}, const std::function<void()>& start = {});
QString GetSVMVBConversion(const QString& modelPath, const QString& cachePath, int32_t k, int32_t n,
                           const std::function<void()>& step = {}, const std::function<void()>& start = {});

// The SAS lines built in memory, no cache: each line preceded by CR LF. A wrong kernel or
// normalisation type gives CR LF, a tab and the message; an unreadable file a tab and the
// message.
QString GetSVMSASConversionText(const QString& modelPath, int32_t k, int32_t n, const std::function<void()>& step = {});
