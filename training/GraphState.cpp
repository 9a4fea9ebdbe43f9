/*
 * Holds the single graph state record; a reset overwrites it in place, so references stay valid.
 */
#include "training/GraphState.h"

namespace {
GraphState state;
}

GraphState& graphState() { return state; }
void resetGraphState() { state = GraphState(); }
