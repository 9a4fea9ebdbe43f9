#pragma once
// The load-for-training sequence with its two connection openers, the save-work question
// and Save Model As.

void LoadDataAndShowTraining();
void OpenCurrentDataSource();
void ReopenCurrentDataSource();

// "Do you want to save the current model?": Yes runs SaveModelAs. Answers true when the
// user chose No: the caller clears ModelChanged only once its action goes ahead, so a
// cancelled New or exit keeps the changes on offer.
bool AskSaveCurrentWork();
void SaveModelAs();
