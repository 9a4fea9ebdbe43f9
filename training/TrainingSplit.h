#pragma once
// The split of the loaded patterns into the training and test lists, and the return of
// excluded patterns to them.

// Builds TrainPats and TestPats (with IsTrain and IsTest) by TrainPatsSelection from the
// patterns not excluded. False when training cannot go on, after telling the user why;
// the lists and flags are then as they were before the call (emptied only when they
// belong to another data set), and TrainingBlocked or OfferRecoding says what next.
bool SetTrainingArrays();

// Every excluded pattern without a missing value joins the training set (or the test set,
// outside the range of a contiguous split), then the errors and graph are refreshed.
void AddExcludedPatternsBack();

// The training window's "show test set" box is there only while a test set is.
void ShowTestSetOption();
