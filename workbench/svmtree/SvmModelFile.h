#pragma once
// The saved SVM as the workbench reads it back: the model file as a flat list of numbers,
// decoded into the machine, and the decision values of a pattern matrix through the engine.
// The workbench keeps no machine in memory; every use reads the file again.
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

struct SvmModel {
  double KernelType = 0;       // 0 linear, 1 Gaussian, 2 normalised polynomial
  double KernelParameter = 0;  // gamma as stored, or the degree p; 0 for the linear kernel
  double Bias = 0;
  int32_t SupportVectorCount = 0;
  std::vector<double> Alpha;   // signed multipliers, file order
  int32_t FeatureCount = 0;
  std::vector<double> SupportVectors;  // vector after vector, d values each
  double NormalisationType = 0;
  std::vector<double> Scale, Offset;
  bool HasExtraValues = false;
};

enum class SvmDecodeOutcome { Decoded, WrongKernelType, WrongNormalisationType, TooShort };

// The numbers of the file in file order ("." whatever the locale). False with the message
// "/* can't find critical file, PATH */" or "/* invalid data in file, PATH */".
bool ReadSVMModelFile(const QString& path, std::vector<double>& numbers, QString& message);
// A machine without support vectors decodes as the constant f = b.
SvmDecodeOutcome DecodeSVMModel(const std::vector<double>& numbers, SvmModel& model);

// The decision value of every pattern (n x d, pattern index fastest) from the model file.
// False with the message to show when the file cannot be read, decoded, holds more than
// one machine or has another number of inputs.
bool scoreSvmPatterns(const QString& modelPath, std::span<const double> patterns, int32_t n, int32_t d,
                      std::vector<double>& outputs, QString& message);
// The same, showing the message (critical icon) on failure.
bool ScoreWithSVMModel(const QString& modelPath, std::span<const double> patterns, int32_t n, int32_t d,
                       std::vector<double>& outputs);
