#pragma once
// Reaches a widget two includes away.
#include "workbench/engine/Summary.h"
