#include "tags/ape.h"

#include "io/byte_order.h"
#include "tags/id3v1.h"
#include "tags/tags.h"

#include <string.h>

namespace {

const DWORD kVersionAt = 8;
const DWORD kTagSizeAt = 12;
const DWORD kItemCountAt = 16;
const DWORD kVersion1 = 1000;
const DWORD kVersion2 = 2000;
const DWORD kItemHeaderSize = 8;
// Keys are 2 to 255 ASCII characters and a terminating zero.
const DWORD kLongestKey = 255;
const DWORD kItemKind = 0x6;
const DWORD kTextItem = 0x0;

struct ItemKey {
    const char *key;
    TagField field;
};

const ItemKey kKeys[] = {
    {"TITLE", kTitle}, {"ARTIST", kArtist},   {"ALBUM", kAlbum},
    {"YEAR", kYear},   {"COMMENT", kComment}, {"GENRE", kGenre},
    {"ALBUM ARTIST", kAlbumArtist}, {"TRACK", kTrack}, {"DISC", kDisc},
    {"COMPOSER", kComposer}, {"COMPILATION", kCompilation},
    {"REPLAYGAIN_TRACK_GAIN", kTrackGain}, {"REPLAYGAIN_TRACK_PEAK", kTrackPeak},
    {"REPLAYGAIN_ALBUM_GAIN", kAlbumGain}, {"REPLAYGAIN_ALBUM_PEAK", kAlbumPeak},
};

// The field of a key compared without case, or kFieldCount for a key the record does not use.
TagField fieldOf(const BYTE *key, DWORD length)
{
    for (const ItemKey &item : kKeys) {
        DWORD i = 0;
        while (i < length && item.key[i] && upperAscii(key[i]) == (BYTE)item.key[i])
            ++i;
        if (i == length && !item.key[i])
            return item.field;
    }
    return kFieldCount;
}

} // namespace

void readApe(BoundedFile *file, const BYTE *footer, ULONGLONG end, TagTexts *texts)
{
    if (memcmp(footer, "APETAGEX", 8) != 0)
        return;
    const DWORD version = littleEndian32(footer + kVersionAt);
    const DWORD tagSize = littleEndian32(footer + kTagSizeAt);
    if ((version != kVersion1 && version != kVersion2) || tagSize < kApeFooterSize || tagSize > end ||
        end > file->size)
        return;

    // The size counts the items and the footer, not the header that may come before them.
    const ULONGLONG itemsEnd = end - kApeFooterSize;
    ULONGLONG at = end - tagSize;
    for (DWORD count = littleEndian32(footer + kItemCountAt); count > 0 && !carriesAll(texts); --count) {
        if (kItemHeaderSize > itemsEnd - at)
            return;
        const BYTE *header = bytesAt(file, at, kItemHeaderSize);
        if (!header)
            return;
        const DWORD valueSize = littleEndian32(header);
        const DWORD flags = littleEndian32(header + 4);

        const ULONGLONG keyAt = at + kItemHeaderSize;
        const ULONGLONG keyRoom = itemsEnd - keyAt;
        const DWORD keyBytes = keyRoom < kLongestKey + 1 ? (DWORD)keyRoom : kLongestKey + 1;
        const BYTE *key = bytesAt(file, keyAt, keyBytes);
        if (!key)
            return;
        DWORD keyLength = 0;
        while (keyLength < keyBytes && key[keyLength] != 0)
            ++keyLength;
        if (keyLength == keyBytes)
            return;
        const TagField field = fieldOf(key, keyLength);

        const ULONGLONG valueAt = keyAt + keyLength + 1;
        if (valueSize > itemsEnd - valueAt)
            return;
        if (field != kFieldCount && (flags & kItemKind) == kTextItem && wants(texts, field)) {
            if (!keepFileText(file, valueAt, valueSize, texts, field, kUtf8))
                return;
        }
        at = valueAt + valueSize;
    }
}

void readApeTag(const TagPlace *place, TagTexts *texts)
{
    // The tag ends where the ID3v1 trailer begins, or at the file's end, where its footer is
    // among the trailer's bytes already read.
    BoundedFile *file = place->file;
    if (!place->id3v1) {
        if (place->trailerLength >= kApeFooterSize)
            readApe(file, place->trailer + place->trailerLength - kApeFooterSize, file->size, texts);
        return;
    }
    const ULONGLONG end = file->size - kTagSize;
    if (end < kApeFooterSize)
        return;
    BYTE footer[kApeFooterSize];
    const BYTE *bytes = bytesAt(file, end - kApeFooterSize, kApeFooterSize);
    if (!bytes)
        return;
    memcpy(footer, bytes, kApeFooterSize);
    readApe(file, footer, end, texts);
}
