#include "tags/audio_start.h"

#include <string.h>

namespace {

const DWORD kHeaderSize = 10;
const DWORD kFooterSize = 10;
const BYTE kFooterPresent = 0x10;
const BYTE kVersionWithFooter = 4;
// More than any writer stacks; each costs a read at most.
const DWORD kMostTags = 16;

BOOL isSyncsafe(const BYTE *bytes)
{
    return (bytes[0] | bytes[1] | bytes[2] | bytes[3]) < 0x80;
}

} // namespace

ULONGLONG afterLeadingId3v2Tags(BoundedFile *file, DWORD *tags)
{
    ULONGLONG at = 0;
    for (*tags = 0; *tags < kMostTags; ++*tags) {
        const BYTE *header = bytesAt(file, at, kHeaderSize);
        if (!header || memcmp(header, "ID3", 3) != 0 || header[3] < 2 || header[3] > 4 || header[4] == 0xFF ||
            !isSyncsafe(header + 6))
            break;
        const ULONGLONG size = (ULONGLONG)header[6] << 21 | header[7] << 14 | header[8] << 7 | header[9];
        const BOOL footer = header[3] == kVersionWithFooter && (header[5] & kFooterPresent);
        at += kHeaderSize + size + (footer ? kFooterSize : 0);
    }
    return at;
}
