#include "pictures/flac_picture.h"

#include "io/byte_order.h"

namespace {

// The width, height, colour depth and palette size its writer claims.
const DWORD kClaimedSizeBytes = 16;

// A 32-bit number of the block; FALSE when the block ends first.
BOOL readNumber(ByteSource *source, ULONGLONG *left, DWORD *number)
{
    BYTE bytes[4];
    if (*left < sizeof bytes || !source->read(source->state, bytes, sizeof bytes))
        return FALSE;
    *left -= sizeof bytes;
    *number = bigEndian32(bytes);
    return TRUE;
}

// A text whose length comes first: as much of it as text has room for, the rest passed over.
BOOL readText(ByteSource *source, ULONGLONG *left, TagText *text, TextEncoding encoding)
{
    DWORD length;
    if (!readNumber(source, left, &length) || length > *left)
        return FALSE;
    const DWORD kept = length < text->capacity ? length : text->capacity;
    if (!source->read(source->state, text->bytes, kept) || !source->skip(source->state, length - kept))
        return FALSE;
    *left -= length;
    settleText(text, encoding, kept);
    return TRUE;
}

} // namespace

BOOL readFlacPicture(ByteSource *source, ULONGLONG length, FoundPicture *picture)
{
    ULONGLONG left = length;
    DWORD size;
    if (!readNumber(source, &left, &picture->type) || !readText(source, &left, &picture->mime, kLatin1) ||
        !readText(source, &left, &picture->description, kUtf8) || left < kClaimedSizeBytes ||
        !source->skip(source->state, kClaimedSizeBytes))
        return FALSE;
    left -= kClaimedSizeBytes;
    if (!readNumber(source, &left, &size) || size > left)
        return FALSE;
    picture->size = size;
    return TRUE;
}
