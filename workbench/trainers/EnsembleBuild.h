#pragma once
// The ensemble of the workbench: members built one after the other by the single run, their
// scores combined by seven rules, and the ensemble code from the members' code and the
// merge code.
#include <QString>

class formRarorOze;

// The key field of the merge ("PrimaryKey" when the box is empty, written back into it).
QString GetPrimaryKeyName(formRarorOze& w);
// The merged table's name ("Ensemble" when the box is empty, written back into it).
QString GetEnsembleTableName(formRarorOze& w);

void RunEnsembleBuild(formRarorOze& w);
// Combines the member scores the trainer left; false (with a message saying why) when
// there are fewer than two member columns.
bool CombineEnsemble(formRarorOze& w);
