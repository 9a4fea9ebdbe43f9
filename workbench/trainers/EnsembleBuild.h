#pragma once
// The ensemble of the workbench: members built one after the other by the single run, their
// scores combined by seven rules, and the ensemble code from the members' code and the
// merge code. Its options (the member count, the key, the table's name) are in the state
// record, read when Go was pressed.
class BuildHost;
class Messages;
class Progress;
struct ClassifierState;

void RunEnsembleBuild(ClassifierState& state, Progress& progress, Messages& messages, BuildHost& host);
// Combines the member scores the trainer left into the state's result sets; false (with a
// message saying why) when there are fewer than two member columns.
bool CombineEnsemble(ClassifierState& state, Progress& progress, Messages& messages);
