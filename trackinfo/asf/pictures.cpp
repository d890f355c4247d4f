// The pictures of an ASF file: WM/Picture attributes, whose byte array holds the picture's type
// (one byte, numbered as ID3v2 numbers them), the picture's byte count (32 bits), its MIME type
// and description (UTF-16LE, each ended by a zero unit), then the picture's bytes.
#include "asf/asf.h"

#include "asf/attribute_walk.h"
#include "io/byte_order.h"
#include "pictures/picture_sink.h"

#include <string.h>

namespace {

const char kPictureName[] = "WM/Picture";
const DWORD kTypeAndSizeBytes = 5;
const DWORD kUnitBytes = 2;

// A UTF-16LE text at *at ended by a zero unit before `end`: as much of it as text has room
// for, the rest passed over. FALSE when no zero unit ends it.
BOOL readTerminated(BoundedFile *file, ULONGLONG *at, ULONGLONG end, TagText *text)
{
    DWORD kept = 0;
    for (;;) {
        const BYTE *unit = kUnitBytes <= end - *at ? bytesAt(file, *at, kUnitBytes) : NULL;
        if (!unit)
            return FALSE;
        *at += kUnitBytes;
        if ((unit[0] | unit[1]) == 0)
            break;
        if (kept + kUnitBytes <= text->capacity) {
            memcpy(text->bytes + kept, unit, kUnitBytes);
            kept += kUnitBytes;
        }
    }
    settleText(text, kUtf16LittleEndian, kept);
    return TRUE;
}

void offerAttributePicture(BoundedFile *file, const Attribute &attribute, PictureSink *sink)
{
    const BYTE *head = kTypeAndSizeBytes <= attribute.valueSize ? bytesAt(file, attribute.valueAt, kTypeAndSizeBytes) : NULL;
    if (!head)
        return;
    FoundPicture picture;
    startPicture(&picture);
    picture.type = head[0];
    const DWORD size = littleEndian32(head + 1);
    ULONGLONG at = attribute.valueAt + kTypeAndSizeBytes;
    if (!readTerminated(file, &at, attribute.end, &picture.mime) ||
        !readTerminated(file, &at, attribute.end, &picture.description) || size > attribute.end - at)
        return;
    picture.at = at;
    picture.size = size;
    offerPicture(sink, &picture);
}

} // namespace

void readAsfPictures(const TagPlace *place, PictureSink *sink)
{
    BoundedFile *file = place->file;
    TagObjects found;
    if (!findTagObjects(file, place->streamAt, &found))
        return;
    // A picture over 64 KiB fits only a Metadata Library record; smaller ones lie in either.
    const TagObject kinds[] = {kExtendedContentDescription, kMetadataLibrary};
    BYTE name[kNameUnits];
    DWORD length;
    for (TagObject kind : kinds) {
        AttributeWalk walk;
        Attribute attribute;
        if (!startAttributes(file, found, kind, &walk))
            continue;
        while (takesPictures(sink) && nextAttribute(file, &walk, &attribute))
            if (attribute.type == kByteArray && asciiName(file, attribute, name, &length) &&
                isName(name, length, kPictureName))
                offerAttributePicture(file, attribute, sink);
    }
}
