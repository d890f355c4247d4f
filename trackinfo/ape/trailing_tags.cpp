#include "ape/ape_formats.h"

#include "io/byte_order.h"
#include "tags/ape.h"
#include "tags/id3v1.h"

#include <string.h>

namespace {

const DWORD kApeTagSizeAt = 12;
const DWORD kApeFlagsAt = 20;
const DWORD kApeHasHeader = 0x80000000u;

} // namespace

ULONGLONG endBeforeTrailingTags(BoundedFile *file, ULONGLONG start)
{
    ULONGLONG end = file->size;
    const BYTE *bytes = end - start >= kTagSize ? bytesAt(file, end - kTagSize, kTagSize) : NULL;
    if (bytes && isId3v1Trailer(bytes))
        end -= kTagSize;
    bytes = end - start >= kApeFooterSize ? bytesAt(file, end - kApeFooterSize, kApeFooterSize) : NULL;
    if (bytes && memcmp(bytes, "APETAGEX", 8) == 0) {
        // The size counts the items and the footer; a header before them is extra.
        const ULONGLONG size =
            (ULONGLONG)littleEndian32(bytes + kApeTagSizeAt) + (littleEndian32(bytes + kApeFlagsAt) & kApeHasHeader ? kApeFooterSize : 0);
        if (size <= end - start)
            end -= size;
    }
    return end;
}
