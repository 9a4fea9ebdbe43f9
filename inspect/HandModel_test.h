#pragma once
// Six records with hand-set weights (two inputs, two hidden neurons) whose outputs,
// errors and contributions are worked out beside the tests that read them.
// Inputs "Size" on 0..10 and "Age" on -5..5, output "Price" on 10..110.
// Records: 1, 2 training; 3 excluded; 4 test; 5 a missing input; 6 a missing output.
#include <QString>

struct HandModel {
  bool classifier = false;  // targets -1/1 and weights that give an output of exactly 0 for record 1
};

void buildHandModel(const HandModel& model = {});
