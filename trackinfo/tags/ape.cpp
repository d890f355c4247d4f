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

BOOL findApeItems(BoundedFile *file, const BYTE *footer, ULONGLONG end, ApeItems *items)
{
    if (memcmp(footer, "APETAGEX", 8) != 0)
        return FALSE;
    const DWORD version = littleEndian32(footer + kVersionAt);
    const DWORD tagSize = littleEndian32(footer + kTagSizeAt);
    if ((version != kVersion1 && version != kVersion2) || tagSize < kApeFooterSize || tagSize > end ||
        end > file->size)
        return FALSE;
    // The size counts the items and the footer, not the header that may come before them.
    items->end = end - kApeFooterSize;
    items->at = end - tagSize;
    items->left = littleEndian32(footer + kItemCountAt);
    return TRUE;
}

BOOL nextApeItem(BoundedFile *file, ApeItems *items, ApeItem *item)
{
    if (items->left == 0 || kItemHeaderSize > items->end - items->at)
        return FALSE;
    const BYTE *header = bytesAt(file, items->at, kItemHeaderSize);
    if (!header)
        return FALSE;
    item->valueSize = littleEndian32(header);
    item->flags = littleEndian32(header + 4);

    const ULONGLONG keyAt = items->at + kItemHeaderSize;
    const ULONGLONG keyRoom = items->end - keyAt;
    const DWORD keyBytes = keyRoom < kLongestKey + 1 ? (DWORD)keyRoom : kLongestKey + 1;
    const BYTE *key = bytesAt(file, keyAt, keyBytes);
    if (!key)
        return FALSE;
    item->keyLength = 0;
    while (item->keyLength < keyBytes && key[item->keyLength] != 0)
        ++item->keyLength;
    if (item->keyLength == keyBytes)
        return FALSE;
    memcpy(item->key, key, item->keyLength);

    item->valueAt = keyAt + item->keyLength + 1;
    if (item->valueSize > items->end - item->valueAt)
        return FALSE;
    items->at = item->valueAt + item->valueSize;
    --items->left;
    return TRUE;
}

void readApe(BoundedFile *file, const BYTE *footer, ULONGLONG end, TagTexts *texts)
{
    ApeItems items;
    ApeItem item;
    if (!findApeItems(file, footer, end, &items))
        return;
    while (!carriesAll(texts) && nextApeItem(file, &items, &item)) {
        const TagField field = fieldOf(item.key, item.keyLength);
        if (field != kFieldCount && (item.flags & kApeItemKind) == kApeTextItem && wants(texts, field)) {
            if (!keepFileText(file, item.valueAt, item.valueSize, texts, field, kUtf8))
                return;
        }
    }
}

BOOL findApeFooter(const TagPlace *place, BYTE *footer, ULONGLONG *end)
{
    // The tag ends where the ID3v1 trailer begins, or at the file's end, where its footer is
    // among the trailer's bytes already read.
    BoundedFile *file = place->file;
    if (!place->id3v1) {
        if (place->trailerLength < kApeFooterSize)
            return FALSE;
        memcpy(footer, place->trailer + place->trailerLength - kApeFooterSize, kApeFooterSize);
        *end = file->size;
        return TRUE;
    }
    *end = file->size - kTagSize;
    if (*end < kApeFooterSize)
        return FALSE;
    const BYTE *bytes = bytesAt(file, *end - kApeFooterSize, kApeFooterSize);
    if (!bytes)
        return FALSE;
    memcpy(footer, bytes, kApeFooterSize);
    return TRUE;
}

void readApeTag(const TagPlace *place, TagTexts *texts)
{
    BYTE footer[kApeFooterSize];
    ULONGLONG end;
    if (findApeFooter(place, footer, &end))
        readApe(place->file, footer, end, texts);
}
