#include "retrace_cadence.h"

namespace {

// A wait that returns within this did not wait for a blank. A real wait that just returned at
// the start of a blank needs a whole period for the next one: 2 ms and more up to 500 Hz.
// Wine's returns in 0.2 microseconds (measured).
const LONGLONG kInstantWaitsPerSecond = 1000;

} // namespace

DWORD refreshRateOrDefault(DWORD reported)
{
    return reported > 1 ? reported : kDefaultRefreshRate;
}

// Whole seconds and the rest are taken apart, so that no product outgrows 64 bits for as
// long as a display may stay open, even with a counter at the processor's clock rate.
LONGLONG nextTick(const TickGrid &grid, LONGLONG now)
{
    const LONGLONG rate = grid.rate;
    const LONGLONG elapsed = now > grid.origin ? now - grid.origin : 0;
    const LONGLONG ticksBefore = elapsed / grid.frequency * rate + elapsed % grid.frequency * rate / grid.frequency;
    const LONGLONG tick = ticksBefore + 1;
    // Rounded up: a tick that falls between two counts is reached at the later one.
    const LONGLONG offset = tick / rate * grid.frequency + (tick % rate * grid.frequency + rate - 1) / rate;
    return grid.origin + offset;
}

bool returnedAtOnce(LONGLONG took, LONGLONG frequency)
{
    return took < frequency / kInstantWaitsPerSecond;
}
