#include "retrace.h"

#include "display_state.h"

RetraceState retraceState;

namespace {

void askPlatform()
{
    displayState.directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, NULL);
}

// A real wait for the blank to begin cannot return at once twice running: the second has
// to wait for the next blank, a whole period later. So the first wait that returns at once
// is asked again straight away, and only two in a row hand the cadence to the library; one
// that waits is trusted from then on. Wine's returns at once every time.
RetraceKeeper judgePlatformWait()
{
    RetraceState &state = retraceState;
    if (!readFrequency(&state.clock)) {
        askPlatform();
        return kPlatformWaits;
    }
    for (int ask = 0; ask < 2; ++ask) {
        LONGLONG before = 0, after = 0;
        const bool started = readCounter(&before);
        askPlatform();
        const bool timed = readCounter(&after) && started;
        if (!timed || !returnedAtOnce(after - before, state.clock.frequency))
            return kPlatformWaits;
    }
    return kLibraryKeepsTime;
}

bool gridFitsMode()
{
    const RetraceState &state = retraceState;
    return state.grid.rate != 0 && state.gridWidth == displayState.modeWidth &&
           state.gridHeight == displayState.modeHeight && state.gridDepth == displayState.modeDepth;
}

// The grid starts at the call that finds none: that call returns a whole period later.
void waitForNextTick(HWND monitorWindow)
{
    RetraceState &state = retraceState;
    LONGLONG now;
    if (!readCounter(&now))
        return;
    if (!gridFitsMode()) {
        state.grid.origin = now;
        state.grid.frequency = state.clock.frequency;
        state.grid.rate = refreshRateOrDefault(reportedRefreshRate(monitorWindow));
        state.gridWidth = displayState.modeWidth;
        state.gridHeight = displayState.modeHeight;
        state.gridDepth = displayState.modeDepth;
    }
    sleepUntil(state.clock, nextTick(state.grid, now), spinBeforeTick(state.grid));
}

} // namespace

// Once the library keeps the time, the platform's wait is not asked again: a wait that
// blocked now and then would add its own wait to the library's.
void waitForRetrace(HWND monitorWindow)
{
    RetraceState &state = retraceState;
    switch (state.keeper) {
    case kPlatformWaits:
        askPlatform();
        return;
    case kRetraceUnjudged:
        state.keeper = judgePlatformWait();
        if (state.keeper == kPlatformWaits)
            return;
        prepareSleeping(&state.clock);
        break;
    case kLibraryKeepsTime:
        break;
    }
    waitForNextTick(monitorWindow);
}

void releaseRetrace()
{
    releaseClock(&retraceState.clock);
    retraceState = RetraceState();
}
