// What a picture's own first bytes tell: which kind of image it is and its size in pixels,
// whatever the tag around it claims.
#pragma once

#include "io/byte_source.h"

struct ImageHeader {
    // "image/png" and the like; "" for bytes that are no image this knows.
    const char *mime;
    // 0 and 0 when the bytes do not tell them.
    DWORD width;
    DWORD height;
};

// Reads the header of the picture of size bytes that source stands at the start of: a few
// bytes, and in a JPEG the headers of the segments before its frame's.
void readImageHeader(ByteSource *source, DWORD size, ImageHeader *header);
