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
    // One read holds both: the trailer and the APE footer just before it.
    const ULONGLONG stream = file->size - start;
    const DWORD tailSize = stream < kTagSize + kApeFooterSize ? (DWORD)stream : kTagSize + kApeFooterSize;
    const BYTE *tail = bytesAt(file, file->size - tailSize, tailSize);
    if (!tail)
        return file->size;
    DWORD kept = tailSize;
    if (kept >= kTagSize && isId3v1Trailer(tail + kept - kTagSize))
        kept -= kTagSize;
    ULONGLONG end = file->size - (tailSize - kept);
    const BYTE *footer = kept >= kApeFooterSize ? tail + kept - kApeFooterSize : NULL;
    if (footer && memcmp(footer, "APETAGEX", 8) == 0) {
        // The size counts the items and the footer; a header before them is extra.
        const ULONGLONG size = (ULONGLONG)littleEndian32(footer + kApeTagSizeAt) +
                               (littleEndian32(footer + kApeFlagsAt) & kApeHasHeader ? kApeFooterSize : 0);
        if (size <= end - start)
            end -= size;
    }
    return end;
}
