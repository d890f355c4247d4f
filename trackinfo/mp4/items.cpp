#include "mp4/mp4.h"

#include "io/byte_order.h"
#include "mp4/boxes.h"
#include "records/gain_values.h"

#include <string.h>

namespace {

const DWORD kUtf8Data = 1;
const DWORD kGenreNumberBytes = 2;
// trkn and disk: two reserved bytes, the number, the count, and in trkn two more reserved bytes.
const DWORD kPairBytes = 6;

// Items whose number rather than a text names the genre.
const BYTE kGenreNumber[] = "gnre";

struct ItemName {
    BYTE type[4];
    TagField field;
};

const ItemName kItems[] = {
    {{0xA9, 'n', 'a', 'm'}, kTitle}, {{0xA9, 'A', 'R', 'T'}, kArtist},  {{0xA9, 'a', 'l', 'b'}, kAlbum},
    {{0xA9, 'd', 'a', 'y'}, kYear},  {{0xA9, 'c', 'm', 't'}, kComment}, {{0xA9, 'g', 'e', 'n'}, kGenre},
    {{'g', 'n', 'r', 'e'}, kGenre},  {{'a', 'A', 'R', 'T'}, kAlbumArtist}, {{'t', 'r', 'k', 'n'}, kTrack},
    {{'d', 'i', 's', 'k'}, kDisc},
    {{0xA9, 'w', 'r', 't'}, kComposer}, {{'c', 'p', 'i', 'l'}, kCompilation},
};

// Freeform items name themselves: a mean box (whose name space iTunes' is), a name box, then
// the data, each of the first two a full box around its text.
const BYTE kFreeform[] = "----";
const char kItunesNameSpace[] = "com.apple.iTunes";
// Longer than any freeform name the record takes.
const DWORD kFreeformNameRoom = 32;

BOOL startsWithChild(BoundedFile *file, ULONGLONG content, ULONGLONG end, const char *type)
{
    const BYTE *header = kBoxHeaderSize <= end - content ? bytesAt(file, content, kBoxHeaderSize) : NULL;
    return header && memcmp(header + kBoxTypeAt, type, 4) == 0;
}

void keepItem(BoundedFile *file, const Box &item, const ItemName &name, TagTexts *texts)
{
    Box data;
    if (!findBox(file, item.content, item.end, "data", &data) || kDataHeaderBytes > data.end - data.content)
        return;
    const BYTE *header = bytesAt(file, data.content, kDataHeaderBytes);
    if (!header)
        return;
    // The type's top byte is a version; the other three name the kind of value.
    const DWORD kind = bigEndian32(header) & 0x00FFFFFF;
    const ULONGLONG valueAt = data.content + kDataHeaderBytes;
    const ULONGLONG valueSize = data.end - valueAt;

    if (memcmp(name.type, kGenreNumber, 4) == 0) {
        const BYTE *value = valueSize == kGenreNumberBytes ? bytesAt(file, valueAt, kGenreNumberBytes) : NULL;
        // The number is the ID3v1 code plus one, so 0 names no genre.
        const DWORD number = value ? (DWORD)value[0] << 8 | value[1] : 0;
        if (number > 0)
            texts->genreCode = number - 1 > 255 ? 255 : (int)(number - 1);
        return;
    }
    if (name.field == kTrack || name.field == kDisc) {
        const BYTE *value = valueSize >= kPairBytes ? bytesAt(file, valueAt, kPairBytes) : NULL;
        if (value)
            keepNumberPair(texts, name.field, (DWORD)value[2] << 8 | value[3], (DWORD)value[4] << 8 | value[5]);
        return;
    }
    if (name.field == kCompilation) {
        // A boolean, in however many bytes the writer chose.
        const BYTE *value = valueSize >= 1 && valueSize <= sizeof(DWORD) ? bytesAt(file, valueAt, (DWORD)valueSize) : NULL;
        DWORD flag = 0;
        for (DWORD i = 0; value && i < valueSize; ++i)
            flag |= value[i];
        keepNumberPair(texts, kCompilation, flag ? 1 : 0, 0);
        return;
    }
    if (kind != kUtf8Data)
        return;
    keepFileText(file, valueAt, valueSize, texts, name.field, kUtf8);
}

// The text of a mean or name box; NULL when it is longer than room or cannot be read.
const BYTE *freeformText(BoundedFile *file, const Box &box, DWORD room, DWORD *length)
{
    if (kFullBoxBytes > box.end - box.content || box.end - box.content - kFullBoxBytes > room)
        return NULL;
    *length = (DWORD)(box.end - box.content - kFullBoxBytes);
    return bytesAt(file, box.content + kFullBoxBytes, *length);
}

// The gains, as iTunes' name space names them; the data is a UTF-8 text.
void keepFreeform(BoundedFile *file, const Box &item, TagTexts *texts)
{
    Box mean, name;
    if (!findBox(file, item.content, item.end, "mean", &mean) || !findBox(file, mean.end, item.end, "name", &name))
        return;
    DWORD length;
    const BYTE *space = freeformText(file, mean, sizeof kItunesNameSpace - 1, &length);
    if (!space || length != sizeof kItunesNameSpace - 1 || memcmp(space, kItunesNameSpace, length) != 0)
        return;
    const BYTE *text = freeformText(file, name, kFreeformNameRoom, &length);
    const TagField field = text ? replayGainField(text, length) : kFieldCount;
    if (field == kFieldCount || !wants(texts, field))
        return;
    const ItemName gain = {{'-', '-', '-', '-'}, field};
    keepItem(file, item, gain, texts);
}

} // namespace

BOOL findItemList(BoundedFile *file, ULONGLONG streamAt, Box *ilst)
{
    BYTE type[4];
    Box box;
    if (!readBox(file, streamAt, file->size, type, &box) || memcmp(type, "ftyp", 4) != 0)
        return FALSE;

    // The path to the items is fixed, so each level is one search among siblings, never a
    // descent into boxes on the way.
    Box moov, udta, meta;
    if (!findBox(file, box.end, file->size, "moov", &moov) || !findBox(file, moov.content, moov.end, "udta", &udta) ||
        !findBox(file, udta.content, udta.end, "meta", &meta))
        return FALSE;
    ULONGLONG children = meta.content;
    if (!startsWithChild(file, children, meta.end, "hdlr")) {
        // meta is a full box (version and flags first) in MP4, and a plain one in QuickTime files.
        if (kFullBoxBytes > meta.end - children)
            return FALSE;
        children += kFullBoxBytes;
    }
    return findBox(file, children, meta.end, "ilst", ilst);
}

void readMp4Items(const TagPlace *place, TagTexts *texts)
{
    BoundedFile *file = place->file;
    Box ilst;
    if (!findItemList(file, place->streamAt, &ilst))
        return;

    BYTE type[4];
    Box item;
    for (ULONGLONG itemAt = ilst.content; itemAt < ilst.end && !carriesAll(texts); itemAt = item.end) {
        if (!readBox(file, itemAt, ilst.end, type, &item))
            return;
        for (const ItemName &name : kItems)
            if (memcmp(type, name.type, 4) == 0 && wants(texts, name.field))
                keepItem(file, item, name, texts);
        if (memcmp(type, kFreeform, 4) == 0 && wantsAnyGain(texts))
            keepFreeform(file, item, texts);
    }
}
