#include "ape/lossy_and_rare.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/ape.h"
#include "tags/id3v1.h"
#include "tags/tags.h"

#include <string.h>

namespace {

// The footer's size counts the items and the footer; a header before them adds its own 32 bytes.
const DWORD kApeTagSizeAt = 12;
const DWORD kApeFlagsAt = 20;
const DWORD kApeHasHeader = 0x80000000u;

ULONGLONG streamBytes(BoundedFile *file, ULONGLONG start)
{
    if (start > file->size)
        return 0;
    ULONGLONG end = file->size;
    const BYTE *bytes = end - start >= kTagSize ? bytesAt(file, end - kTagSize, kTagSize) : NULL;
    if (bytes && isId3v1Trailer(bytes))
        end -= kTagSize;
    bytes = end - start >= kApeFooterSize ? bytesAt(file, end - kApeFooterSize, kApeFooterSize) : NULL;
    if (bytes && memcmp(bytes, "APETAGEX", 8) == 0) {
        const ULONGLONG size = (ULONGLONG)littleEndian32(bytes + kApeTagSizeAt) +
                               (littleEndian32(bytes + kApeFlagsAt) & kApeHasHeader ? kApeFooterSize : 0);
        // A size that reaches into the stream's header is damage: the bytes are counted whole.
        if (size <= end - start)
            end -= size;
    }
    return end - start;
}

} // namespace

const TagReader kNoOwnTags[] = {NULL};
const TagReader kApeFirstTags[] = {readApeTag, readLeadingId3v2, readId3v1Trailer, NULL};

void setLengthAndBitrate(BoundedFile *file, ULONGLONG start, double seconds, AudioProperties *properties)
{
    properties->durationMs = millisecondsOf(seconds);
    properties->bitrate = averageKilobits(streamBytes(file, start), seconds);
}
