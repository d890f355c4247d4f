/*
 * Assigns a fresh record over each module state and releases nothing, so whatever they held must
 * be released beforehand.
 */
#include "library_state.h"

#include "display_state.h"
#include "exclusive/exclusive_state.h"
#include "retrace.h"
#include "screenshot.h"
#include "windowed/windowed_state.h"

void resetDisplayLibrary()
{
    displayState = DisplayState();
    exclusiveState = ExclusiveState();
    windowedState = WindowedState();
    retraceState = RetraceState();
    screenshotSettings = ScreenshotSettings();
}
