#pragma once
// Variable importance of the trained SVM: each input scrambled in turn, the model scored
// again, the fall of the Gini shown in the importance table.
class formRarorOze;

// True when the table was filled.
bool CalculateSvmImportance(formRarorOze& w);
