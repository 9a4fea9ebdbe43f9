#pragma once
// The number-separator routines live in the platform layer, shared with the model converter.
#include "platform/modLocale.h"
