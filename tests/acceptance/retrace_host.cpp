// DDWaitRetrace under Wine, whose WaitForVerticalBlank returns at once: the library keeps the
// display's cadence itself, so 120 waits of a 60 Hz display take about two seconds, full screen
// and in a window. The bound is generous; scripts/bench measures the pacing closely.
#include "host_check.h"

#include <pixwell.h>

namespace {

const int kWaits = 120;
const double kShortestSeconds = 1.8;
const double kLongestSeconds = 2.4;

double secondsForWaits()
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kWaits; ++i)
        DDWaitRetrace();
    QueryPerformanceCounter(&end);
    return (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
}

struct Run {
    const char *what;
    const char *windowed;  // PIXWELL_WINDOWED, as the user would set it
    int width, height;
};

const Run kRuns[] = {
    {"full screen", "0", 640, 480},
    {"windowed", "1", 320, 240},
};

void checkRun(HWND window, const Run &run)
{
    SetEnvironmentVariableA("PIXWELL_WINDOWED", run.windowed);
    SetEnvironmentVariableA("PIXWELL_SCALE", "1");
    host::checkEqual(0, DDInit(window), "DDInit");
    host::checkEqual(0, DDSetGraphicsMode(run.width, run.height, 8), "DDSetGraphicsMode");
    host::pumpMessages();
    const double seconds = secondsForWaits();
    printf("%s: %d waits took %.3f s\n", run.what, kWaits, seconds);
    host::check(seconds >= kShortestSeconds && seconds <= kLongestSeconds, run.what,
                "expected %d waits to take %.1f to %.1f s, got %.3f s", kWaits, kShortestSeconds, kLongestSeconds,
                seconds);
    DDClose();
}

} // namespace

int main()
{
    HWND window = host::createHostWindow("Pixwell retrace");
    for (const Run &run : kRuns)
        checkRun(window, run);
    DestroyWindow(window);
    return host::summary();
}
