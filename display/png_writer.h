// A picture written as a PNG file: the signature, IHDR, PLTE for an indexed picture, IDAT and
// IEND, the rows deflated by zlib and every chunk's CRC by zlib's crc32. Each row is written
// unfiltered. The pixels come one row at a time from the caller and the file goes out a chunk
// at a time, so no copy of the whole picture is ever made.
#pragma once

#include <windows.h>

// The deflated rows' bytes in every IDAT chunk but the last.
const DWORD kPngIdatSize = 65536;

struct PngPicture {
    int width, height;
    // 256 colours 0xRRGGBB for a picture of palette indices, one byte a pixel; null for one of
    // red, green and blue bytes.
    const DWORD *palette;
    // Fills `samples`, which has room for width DWORDs and starts DWORD-aligned, with row y's
    // bytes: width indices, or width red-green-blue triples.
    void (*readRow)(const void *source, int y, BYTE *samples);
    const void *source;
};

// Takes the next bytes of the file; false stops the writing.
typedef bool (*PngSink)(void *sink, const BYTE *bytes, DWORD size);

// False when memory ran out or the sink refused a piece: what reached the sink is no PNG file.
bool writePng(const PngPicture &picture, PngSink sink, void *context);
