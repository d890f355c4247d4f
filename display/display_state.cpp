#include "display_state.h"

#include "exclusive/exclusive_state.h"
#include "retrace.h"
#include "windowed/windowed_state.h"

DisplayState displayState;

void resetDisplayLibrary()
{
    displayState = DisplayState();
    exclusiveState = ExclusiveState();
    windowedState = WindowedState();
    retraceState = RetraceState();
}
