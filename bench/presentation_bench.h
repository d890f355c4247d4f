// The Wine benchmark's presentation tables: DDUnlockSurface of a 640x480 frame against
// StretchDIBits, and borderless against the transfer floor too. Each prints Markdown under a
// heading of its own naming the build and the desktop.
#pragma once

namespace bench {

// In a window at scales 1 to 3, at 8, 16 and 32 bits.
void printWindowedPresentation();

// The least speeds against StretchDIBits and the greatest ratios to the floor a borderless row
// is held to; 0 where the desktop has none.
struct BorderlessTargets {
    double speedAgainstStretch;
    double wholeScaleToFloor;
    double fitToFloor;
};

// Over the whole desktop, at the whole scale with bars and at fit, at 8 and 32 bits.
void printBorderlessPresentation(const BorderlessTargets &targets);

} // namespace bench
