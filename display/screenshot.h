// The screenshot key (Print Screen unless set otherwise): at its release the frame last
// presented is written as a PNG file (png_writer.cpp) into a new file (screenshot_file.cpp),
// 8-bit frames with their palette, the others as the presentation converts them to red, green
// and blue. Nothing tells the user when no file could be written: a box would stop the game.
#pragma once

#include "windowed/convert.h"

#include <windows.h>

struct ScreenshotSettings {
    int key;                  // a virtual key; 0 for none
    char folder[MAX_PATH];    // as set; empty for the default
};

extern ScreenshotSettings screenshotSettings;

// Read at each DDInit, for both ways of presenting.
void readScreenshotSettings();

// While a mode is shown the key's messages are the library's: true for those the host must
// not see. Its release asks the backend for the frame last presented.
bool takeScreenshotKey(UINT message, WPARAM key);

// The frame, its 8-bit indices through colours.low, as a new PNG file; nothing where none
// could be written.
void writeScreenshot(const Frame &frame, const ColourTables &colours);
