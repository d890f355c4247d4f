/*
 * Gives the state the exports and backends share its static storage.
 */
#include "display_state.h"

DisplayState displayState;
