// Compares a screenshot of the screen with the frame the demo last showed.
#pragma once

#include <windows.h>

// Reads the rig's raw RGB screenshot and checks sample points across the screen;
// prints "N passed, M failed" and returns the number failed.
int checkShownFrame(const char *screenshotPath, const BYTE *frame, const BYTE *sprite, POINT spriteAt,
                    const PALETTEENTRY *palette);
