#pragma once
// Keeping the training window's controls to the kind of model, and the file-name check of
// saved models and results.
#include <QString>

void SetClassifierControls();
void SetTestSetErrorsOption();

// Refuses a file name with "." or "," before its extension (the last four characters);
// folder names are not examined. Sets AppState's InvalidFileName, tells the user, and
// returns true when the name is refused.
bool CheckFileName(const QString& name);
