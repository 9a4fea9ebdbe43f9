#pragma once
// The classifier window's controls for window-side code that is no member of the window: the
// window files and the files scripts/widget-reach.list names. Engines take the state record
// or a narrow view instead; tests find controls by object name.
#include "workbench/setup/ClassifierControls.h"

class formRarorOze;

ClassifierControls& controls(formRarorOze& w);
const ClassifierControls& controls(const formRarorOze& w);
