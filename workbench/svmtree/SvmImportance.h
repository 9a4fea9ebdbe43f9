#pragma once
// Variable importance of the trained SVM: each input scrambled in turn, the model scored
// again, the fall of the Gini shown in the importance table.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <vector>

class formRarorOze;
struct ClassifierState;

// The Gini of one set's decision values over its 0/1 classes: every pattern counts, a
// decision value of -2 like any other (it is a score here, not a missing code).
double svmImportanceGini(const std::vector<double>& scores, const std::vector<int32_t>& classes);

// What the table shows: per input from 1 its name and the mean Gini with it scrambled, and
// the unscrambled Gini, of the training set and of the validation set (the training set's
// again without one).
struct SvmImportanceTable {
  Array1<QString> names;
  double trainBase = 0, validBase = 0;
  Array1<double> trainScrambled, validScrambled;
  bool hasValidation = false;
};

// The window the importance run works on: its table, its progress frame, its message box.
class SvmImportanceView {
 public:
  virtual ~SvmImportanceView() = default;
  virtual bool hasTable() const = 0;
  virtual void clearTable() = 0;
  // "Importance..." on the progress frame, its bar from 0 to steps.
  virtual void startProgress(int32_t steps) = 0;
  // One step of the bar; true when the build was stopped meanwhile.
  virtual bool stepStopped() = 0;
  virtual void tell(const QString& message) = 0;
  virtual void fillTable(const SvmImportanceTable& table) = 0;
};

// True when the table was filled. The build's own arrays are never scrambled.
bool computeSvmImportance(ClassifierState& state, SvmImportanceView& view);
bool CalculateSvmImportance(formRarorOze& w);
