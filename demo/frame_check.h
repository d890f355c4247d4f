// Compares a screenshot of the screen with the frame the demo last showed.
#pragma once

#include <windows.h>

// Reads the rig's raw RGB screenshot and checks sample points across the screen; returns
// the number failed and, with `report`, prints the failures and "N passed, M failed".
int checkShownFrame(const char *screenshotPath, const BYTE *frame, const BYTE *sprite, POINT spriteAt,
                    const PALETTEENTRY *palette, bool report);
