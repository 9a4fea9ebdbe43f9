/*
 * Owns the shell's two global records; resetting assigns in place, so references stay valid.
 */
#include "core/AppState.h"

namespace {
AppState state;
OpenForms forms;
}  // namespace

AppState& appState() { return state; }
OpenForms& openForms() { return forms; }
void resetAppState() {
  state = AppState();
  forms = OpenForms();
}
