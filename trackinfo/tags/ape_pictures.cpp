// The pictures of an APE tag: binary items named "Cover Art (...)", each a description ended
// by a zero, then the picture's bytes.
#include "io/byte_order.h"
#include "pictures/picture_sink.h"
#include "tags/ape.h"
#include "tags/tags.h"

#include <string.h>

namespace {

const char kCoverArt[] = "COVER ART (";

struct CoverName {
    const char *name;
    DWORD type;
};

const CoverName kCoverNames[] = {{"COVER ART (FRONT)", kFrontCover}, {"COVER ART (BACK)", kBackCover}};

BOOL startsWithoutCase(const ApeItem &item, const char *text, DWORD length)
{
    if (item.keyLength < length)
        return FALSE;
    for (DWORD i = 0; i < length; ++i)
        if (upperAscii(item.key[i]) != (BYTE)text[i])
            return FALSE;
    return TRUE;
}

// FALSE for an item that names no picture.
BOOL coverType(const ApeItem &item, DWORD *type)
{
    if (!startsWithoutCase(item, kCoverArt, sizeof kCoverArt - 1) || item.key[item.keyLength - 1] != ')')
        return FALSE;
    *type = kOtherPicture;
    for (const CoverName &cover : kCoverNames) {
        const DWORD length = (DWORD)strlen(cover.name);
        if (item.keyLength == length && startsWithoutCase(item, cover.name, length))
            *type = cover.type;
    }
    return TRUE;
}

void offerItemPicture(BoundedFile *file, const ApeItem &item, DWORD type, PictureSink *sink)
{
    // The description is looked for in the value's first window; a longer one is no writer's.
    const DWORD head = item.valueSize < kWindowSize ? item.valueSize : kWindowSize;
    const BYTE *value = bytesAt(file, item.valueAt, head);
    if (!value)
        return;
    const BYTE *zero = (const BYTE *)memchr(value, 0, head);
    if (!zero)
        return;
    FoundPicture picture;
    startPicture(&picture);
    picture.type = type;
    const DWORD descriptionLength = (DWORD)(zero - value);
    const DWORD kept = descriptionLength < kDescriptionRoom ? descriptionLength : kDescriptionRoom;
    memcpy(picture.descriptionBytes, value, kept);
    settleText(&picture.description, kUtf8, kept);
    picture.at = item.valueAt + descriptionLength + 1;
    picture.size = item.valueSize - descriptionLength - 1;
    offerPicture(sink, &picture);
}

} // namespace

void readApeTagPictures(const TagPlace *place, PictureSink *sink)
{
    BYTE footer[kApeFooterSize];
    ULONGLONG end;
    ApeItems items;
    ApeItem item;
    if (!findApeFooter(place, footer, &end) || !findApeItems(place->file, footer, end, &items))
        return;
    DWORD type;
    while (takesPictures(sink) && nextApeItem(place->file, &items, &item))
        if ((item.flags & kApeItemKind) == kApeBinaryItem && coverType(item, &type))
            offerItemPicture(place->file, item, type, sink);
}
