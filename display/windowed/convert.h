// The frame turned into the window's 32-bit pixels (0xRRGGBB, as a 32-bit DIB holds them),
// every source pixel a scale x scale square: whole pixels, no filtering. The top byte, which
// such a DIB leaves unused, is 0, except from a 32-bit frame, whose rows are copied as they are.
#pragma once

#include "frame.h"

// Per-byte lookups: an 8-bit pixel's colour is low[index]; a 15- or 16-bit pixel's is
// low[its low byte] | high[its high byte], the two bytes' bits landing in separate places.
struct ColourTables {
    DWORD low[256];
    DWORD high[256];
};

// One pixel by the rules themselves: the palette for 8 bits, 5- and 6-bit channels widened by
// repeating their top bits (so 31 and 63 become 255), blue in the lowest byte otherwise.
DWORD referenceColour(int depth, const BYTE *pixel, const PALETTEENTRY *palette);

void buildColourTables(int depth, const PALETTEENTRY *palette, ColourTables *tables);

// One row of the frame as 0xRRGGBB pixels, frame.width of them.
void convertFrameRow(const Frame &frame, int y, const ColourTables &tables, DWORD *row);

// Frame rows firstRow to firstRow + rowCount - 1, each as scale rows of frame.width * scale
// pixels, written from target on, targetPitch bytes apart.
void convertFrameRows(const Frame &frame, const ColourTables &tables, int scale, int firstRow, int rowCount,
                      DWORD *target, LONG targetPitch);
