/*
 * Finds where a stream's own data ends once the tags behind it are set aside, and works out
 * duration and bitrate from that. setLengthAndBitrate subtracts the start from the end that
 * endBeforeTrailingTags returns, so that end must not fall below the start. The reader lists end
 * in NULL.
 */
#include "ape/ape_formats.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/ape.h"
#include "tags/id3v1.h"
#include "tags/tags.h"

#include <string.h>

namespace {

const DWORD kApeTagSizeAt = 12;
const DWORD kApeFlagsAt = 20;
const DWORD kApeHasHeader = 0x80000000u;

} // namespace

const TagReader kNoOwnTags[] = {NULL};
const TagReader kApeFirstTags[] = {readApeTag, readLeadingId3v2, readId3v1Trailer, NULL};
const PictureReader kApeFirstPictures[] = {readApeTagPictures, readLeadingId3v2Pictures, NULL};

ULONGLONG endBeforeTrailingTags(BoundedFile *file, ULONGLONG start)
{
    if (start >= file->size)
        return start;
    // One read holds both: the trailer and the APE footer just before it.
    const ULONGLONG stream = file->size - start;
    // A stream shorter than both tags together is read whole, so the read cannot begin before its
    // start.
    const DWORD tailSize = stream < kTagSize + kApeFooterSize ? (DWORD)stream : kTagSize + kApeFooterSize;
    const BYTE *tail = bytesAt(file, file->size - tailSize, tailSize);
    if (!tail)
        return file->size;
    DWORD kept = tailSize;
    // The trailer comes off first, because the APE footer is looked for at the end that remains.
    if (kept >= kTagSize && isId3v1Trailer(tail + kept - kTagSize))
        kept -= kTagSize;
    ULONGLONG end = file->size - (tailSize - kept);
    const BYTE *footer = kept >= kApeFooterSize ? tail + kept - kApeFooterSize : NULL;
    if (footer && memcmp(footer, "APETAGEX", 8) == 0) {
        // The size counts the items and the footer; a header before them is extra.
        const ULONGLONG size = (ULONGLONG)littleEndian32(footer + kApeTagSizeAt) +
                               (littleEndian32(footer + kApeFlagsAt) & kApeHasHeader ? kApeFooterSize : 0);
        // A size larger than the stream is ignored: subtracting it would put the end before the
        // start and wrap the caller's unsigned difference.
        if (size <= end - start)
            end -= size;
    }
    return end;
}

void setLengthAndBitrate(BoundedFile *file, ULONGLONG start, double seconds, AudioProperties *properties)
{
    properties->durationMs = millisecondsOf(seconds);
    properties->bitrate = averageKilobits(endBeforeTrailingTags(file, start) - start, seconds);
}
