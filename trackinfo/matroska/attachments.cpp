// The pictures of a Matroska file: the image files among the Segment's attachments. A file
// named "cover..." is the front cover, as players and mkvtoolnix's users name it; the bytes
// stay where they lie in the file, and only the headers around them are read.
#include "matroska/matroska.h"

#include "io/byte_order.h"
#include "pictures/picture_sink.h"

#include <string.h>

namespace {

const DWORD kAttachedFileId = 0x61A7;
const DWORD kFileNameId = 0x466E;
// Called FileMimeType before it was renamed; the ID is the same.
const DWORD kFileMediaTypeId = 0x4660;
const DWORD kFileDescriptionId = 0x467E;
const DWORD kFileDataId = 0x465C;

const char kImageTypes[] = "IMAGE/";
const char kCoverName[] = "COVER";

struct AttachedFile {
    Element name;
    Element mediaType;
    Element description;
    Element data;
    BOOL hasName;
    BOOL hasMediaType;
    BOOL hasDescription;
    BOOL hasData;
};

void noteName(BoundedFile *, const Element &element, void *state)
{
    ((AttachedFile *)state)->name = element;
    ((AttachedFile *)state)->hasName = TRUE;
}

void noteMediaType(BoundedFile *, const Element &element, void *state)
{
    ((AttachedFile *)state)->mediaType = element;
    ((AttachedFile *)state)->hasMediaType = TRUE;
}

void noteDescription(BoundedFile *, const Element &element, void *state)
{
    ((AttachedFile *)state)->description = element;
    ((AttachedFile *)state)->hasDescription = TRUE;
}

void noteData(BoundedFile *, const Element &element, void *state)
{
    ((AttachedFile *)state)->data = element;
    ((AttachedFile *)state)->hasData = TRUE;
}

const ElementRule kAttachedFileRules[] = {{kFileNameId, noteName},
                                          {kFileMediaTypeId, noteMediaType},
                                          {kFileDescriptionId, noteDescription},
                                          {kFileDataId, noteData},
                                          {0, NULL}};

// Copies up to `room` bytes of the element's text, less the zeros that may pad it; the count
// copied, or 0 when it cannot be read.
DWORD copyText(BoundedFile *file, const Element &element, BYTE *to, DWORD room)
{
    const ULONGLONG size = element.end - element.data;
    DWORD count = size < room ? (DWORD)size : room;
    const BYTE *bytes = count ? bytesAt(file, element.data, count) : NULL;
    if (!bytes)
        return 0;
    memcpy(to, bytes, count);
    while (count > 0 && to[count - 1] == 0)
        --count;
    return count;
}

BOOL startsWithoutCase(const BYTE *bytes, DWORD count, const char *prefix)
{
    const DWORD length = (DWORD)strlen(prefix);
    if (count < length)
        return FALSE;
    for (DWORD i = 0; i < length; ++i)
        if (upperAscii(bytes[i]) != (BYTE)prefix[i])
            return FALSE;
    return TRUE;
}

BOOL namesCover(BoundedFile *file, const AttachedFile &attached)
{
    BYTE name[sizeof kCoverName - 1];
    return attached.hasName &&
           startsWithoutCase(name, copyText(file, attached.name, name, sizeof name), kCoverName);
}

struct AttachmentWalk {
    PictureSink *sink;
    BOOL stop;
};

void readAttachedFile(BoundedFile *file, const Element &element, void *state)
{
    AttachmentWalk *walk = (AttachmentWalk *)state;
    AttachedFile attached = {};
    walkChildren(file, element.data, element.end, kAttachedFileRules, &attached);
    // A FileData that runs past the attachment ends the walk before it is noted; one of
    // unknown size states none.
    if (!attached.hasData || !attached.hasMediaType || attached.data.unknownSize ||
        attached.data.end - attached.data.data > kLargestPicture)
        return;
    FoundPicture picture;
    startPicture(&picture);
    const DWORD mimeLength = copyText(file, attached.mediaType, picture.mimeBytes, kMimeRoom);
    if (!startsWithoutCase(picture.mimeBytes, mimeLength, kImageTypes))
        return;
    settleText(&picture.mime, kLatin1, mimeLength);
    if (attached.hasDescription)
        settleText(&picture.description, kUtf8,
                   copyText(file, attached.description, picture.descriptionBytes, kDescriptionRoom));
    picture.type = namesCover(file, attached) ? kFrontCover : kOtherPicture;
    picture.at = attached.data.data;
    picture.size = (DWORD)(attached.data.end - attached.data.data);
    walk->stop = !offerPicture(walk->sink, &picture);
}

const ElementRule kAttachmentsRules[] = {{kAttachedFileId, readAttachedFile}, {0, NULL}};

} // namespace

void readMatroskaPictures(const TagPlace *place, PictureSink *sink)
{
    BoundedFile *file = place->file;
    Segment segment;
    Element attachments;
    if (!findSegment(file, place->streamAt, &segment) || !segmentPart(file, segment, kAttachmentsPart, &attachments))
        return;
    AttachmentWalk walk = {sink, !takesPictures(sink)};
    walkChildren(file, attachments.data, attachments.end, kAttachmentsRules, &walk, &walk.stop);
}
