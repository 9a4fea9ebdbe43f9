#pragma once
// Variable importance of the trained SVM: each input scrambled in turn, the model scored
// again, the fall of the Gini shown in the importance table.
#include <cstdint>
#include <vector>

class formRarorOze;

// The Gini of one set's decision values over its 0/1 classes: every pattern counts, a
// decision value of -2 like any other (it is a score here, not a missing code).
double svmImportanceGini(const std::vector<double>& scores, const std::vector<int32_t>& classes);

// True when the table was filled.
bool CalculateSvmImportance(formRarorOze& w);
