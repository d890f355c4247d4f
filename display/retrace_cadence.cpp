#include "retrace_cadence.h"

namespace {

// A wait that returns within this did not wait for a blank. A real wait that just returned at
// the start of a blank needs a whole period for the next one: 2 ms and more up to 500 Hz.
// Wine's returns in 0.2 microseconds (measured).
const LONGLONG kInstantWaitsPerSecond = 1000;

// Wine's timers woke up to 2 ms late on a busy two-core machine. Reading the counter for the
// last 1 ms left the 99th percentile of returns 0.8 to 1.3 ms after their ticks; 2 ms brought
// it under 0.6 ms at 9 to 10 % of a core (measured; docs/performance.md). An eighth of the
// period bounds the reading at 12.5 % of a core at any rate: 2 ms at 60 Hz, less above it.
const LONGLONG kLongestSpinsPerSecond = 500;
const LONGLONG kSpinsPerPeriod = 8;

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

LONGLONG spinBeforeTick(const TickGrid &grid)
{
    const LONGLONG longest = grid.frequency / kLongestSpinsPerSecond;
    const LONGLONG share = grid.frequency / ((LONGLONG)grid.rate * kSpinsPerPeriod);
    return share < longest ? share : longest;
}
