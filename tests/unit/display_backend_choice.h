// The display library's three ways of presenting, as a test picks one through the switch
// beside the DLL: exclusive full screen, a window, and borderless over the monitor.
#pragma once

#include <ostream>
#include <string>

struct DisplayBackendChoice {
    const char *name;
    const char *windowed;  // PIXWELL_WINDOWED
};

const DisplayBackendChoice kExclusive = {"exclusive", "0"};
const DisplayBackendChoice kWindowed = {"windowed", "1"};
const DisplayBackendChoice kBorderless = {"borderless", "2"};
const DisplayBackendChoice kDisplayBackends[] = {kExclusive, kWindowed, kBorderless};

inline void PrintTo(const DisplayBackendChoice &backend, std::ostream *out)
{
    *out << backend.name;
}

inline bool presentsInAWindow(const DisplayBackendChoice &backend)
{
    return std::string(backend.windowed) != kExclusive.windowed;
}
