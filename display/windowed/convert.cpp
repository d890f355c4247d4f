#include "convert.h"

#include <string.h>

namespace {

DWORD widenChannel(DWORD value, int bits)
{
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

DWORD rgb(DWORD red, DWORD green, DWORD blue)
{
    return (red << 16) | (green << 8) | blue;
}

void convertRow8(const BYTE *source, DWORD *row, int width, const ColourTables &tables)
{
    for (int x = 0; x < width; ++x)
        row[x] = tables.low[source[x]];
}

void convertRow16(const BYTE *source, DWORD *row, int width, const ColourTables &tables)
{
    for (int x = 0; x < width; ++x, source += 2)
        row[x] = tables.low[source[0]] | tables.high[source[1]];
}

void convertRow24(const BYTE *source, DWORD *row, int width, const ColourTables &)
{
    for (int x = 0; x < width; ++x, source += 3)
        row[x] = rgb(source[2], source[1], source[0]);
}

void convertRow32(const BYTE *source, DWORD *row, int width, const ColourTables &)
{
    memcpy(row, source, (size_t)width * 4);
}

typedef void (*ConvertRow)(const BYTE *, DWORD *, int, const ColourTables &);

ConvertRow rowConverter(int depth)
{
    switch (depth) {
    case 8: return convertRow8;
    case 15:
    case 16: return convertRow16;
    case 24: return convertRow24;
    default: return convertRow32;
    }
}

// The small scales get loops of their own: the general one costs a branch per pixel copy.
void widenRow(const DWORD *row, DWORD *target, int width, int scale)
{
    if (scale == 2) {
        for (int x = 0; x < width; ++x, target += 2)
            target[0] = target[1] = row[x];
    } else if (scale == 3) {
        for (int x = 0; x < width; ++x, target += 3)
            target[0] = target[1] = target[2] = row[x];
    } else if (scale == 4) {
        for (int x = 0; x < width; ++x, target += 4)
            target[0] = target[1] = target[2] = target[3] = row[x];
    } else {
        for (int x = 0; x < width; ++x)
            for (int copy = 0; copy < scale; ++copy)
                *target++ = row[x];
    }
}

} // namespace

DWORD referenceColour(int depth, const BYTE *pixel, const PALETTEENTRY *palette)
{
    const DWORD value16 = pixel[0] | (DWORD)pixel[1] << 8;
    switch (depth) {
    case 8: return rgb(palette[pixel[0]].peRed, palette[pixel[0]].peGreen, palette[pixel[0]].peBlue);
    case 15:
        return rgb(widenChannel((value16 >> 10) & 31, 5), widenChannel((value16 >> 5) & 31, 5),
                   widenChannel(value16 & 31, 5));
    case 16:
        return rgb(widenChannel(value16 >> 11, 5), widenChannel((value16 >> 5) & 63, 6),
                   widenChannel(value16 & 31, 5));
    default: return rgb(pixel[2], pixel[1], pixel[0]);
    }
}

void buildColourTables(int depth, const PALETTEENTRY *palette, ColourTables *tables)
{
    for (int byte = 0; byte < 256; ++byte) {
        const BYTE low[4] = {(BYTE)byte, 0, 0, 0}, high[4] = {0, (BYTE)byte, 0, 0};
        tables->low[byte] = depth == 8 || depth == 15 || depth == 16 ? referenceColour(depth, low, palette) : 0;
        tables->high[byte] = depth == 15 || depth == 16 ? referenceColour(depth, high, palette) : 0;
    }
}

void convertFrameRow(const Frame &frame, int y, const ColourTables &tables, DWORD *row)
{
    rowConverter(frame.depth)(frame.pixels + (size_t)y * frame.pitch, row, frame.width, tables);
}

void convertFrameRows(const Frame &frame, const ColourTables &tables, int scale, int firstRow, int rowCount,
                      DWORD *target, LONG targetPitch)
{
    const ConvertRow convertRow = rowConverter(frame.depth);
    const size_t targetRowBytes = (size_t)frame.width * scale * sizeof(DWORD);
    const BYTE *source = frame.pixels + (size_t)firstRow * frame.pitch;
    BYTE *row = (BYTE *)target;
    for (int y = 0; y < rowCount; ++y, source += frame.pitch) {
        DWORD *first = (DWORD *)row;
        if (scale == 1) {
            convertRow(source, first, frame.width, tables);
        } else {
            convertRow(source, frame.convertedRow, frame.width, tables);
            widenRow(frame.convertedRow, first, frame.width, scale);
        }
        row += targetPitch;
        for (int copy = 1; copy < scale; ++copy, row += targetPitch)
            memcpy(row, first, targetRowBytes);
    }
}
