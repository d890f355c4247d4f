#include "pictures/picture_search.h"

#include "formats.h"
#include "io/byte_order.h"
#include "pictures/image_header.h"
#include "pictures/picture_sink.h"
#include "records/wide_text.h"
#include "tag_search.h"

#include <string.h>

struct PictureSink {
    BoundedFile *file;
    // The first walk counts the pictures and the front covers among them.
    DWORD count;
    DWORD fronts;
    // The second walk looks for the host's picture: the ordinal-th front cover or other one.
    BOOL choosing;
    BOOL front;
    DWORD ordinal;
    DWORD frontsSeen;
    DWORD othersSeen;
    BOOL chosen;
    BOOL filled;
    TrackPictureW *record;
    BYTE *data;
    DWORD capacity;
};

namespace {

const char kImageMime[] = "image/";

BOOL isImageMime(const TagText *mime)
{
    const DWORD length = sizeof kImageMime - 1;
    if (mime->length <= length)
        return FALSE;
    for (DWORD i = 0; i < length; ++i)
        if (upperAscii(mime->bytes[i]) != upperAscii((BYTE)kImageMime[i]))
            return FALSE;
    return TRUE;
}

// The picture's bytes into the host's buffer, and its header read from them or, when they
// are not copied, from the file. Both cost nothing of the budget but the header's few bytes.
BOOL readPictureBytes(PictureSink *sink, const FoundPicture *picture, BOOL copy, ImageHeader *header)
{
    BoundedFile *file = sink->file;
    if (!picture->stream) {
        FileRange range = {file, picture->at, picture->at + picture->size};
        ByteSource source = rangeSource(&range);
        readImageHeader(&source, picture->size, header);
        return !file->failed && (!copy || readStraight(file, picture->at, sink->data, picture->size));
    }
    file->uncharged = TRUE;
    BOOL read = TRUE;
    if (copy) {
        read = picture->stream->read(picture->stream->state, sink->data, picture->size);
        MemoryRange range = {sink->data, sink->data + picture->size};
        ByteSource source = memorySource(&range);
        readImageHeader(&source, picture->size, header);
    } else {
        readImageHeader(picture->stream, picture->size, header);
    }
    file->uncharged = FALSE;
    return read && !file->failed;
}

BOOL fillPicture(PictureSink *sink, const FoundPicture *picture)
{
    const BOOL copy = sink->data && sink->capacity >= picture->size;
    ImageHeader header;
    if (!readPictureBytes(sink, picture, copy, &header))
        return FALSE;
    TrackPictureW filled = {};
    filled.type = picture->type;
    if (isImageMime(&picture->mime))
        writeWideText(&picture->mime, filled.mimeType, sizeof filled.mimeType / sizeof(WCHAR));
    else
        writeAsciiText(header.mime, filled.mimeType, sizeof filled.mimeType / sizeof(WCHAR));
    writeWideText(&picture->description, filled.description, sizeof filled.description / sizeof(WCHAR));
    filled.width = header.width;
    filled.height = header.height;
    filled.dataSize = picture->size;
    filled.count = sink->count;
    // Everything after size, which is the host's.
    const DWORD after = sizeof filled.size;
    memcpy((BYTE *)sink->record + after, (const BYTE *)&filled + after, sizeof filled - after);
    return TRUE;
}

// Every walk reads the same bytes, so each has the whole budget.
void walkPictures(const TagPlace *place, PictureReader reader, PictureSink *sink)
{
    place->file->budgetLeft = kReadBudget;
    reader(place, sink);
}

} // namespace

void startPicture(FoundPicture *picture)
{
    memset(picture, 0, sizeof *picture);
    picture->mime.bytes = picture->mimeBytes;
    picture->mime.capacity = kMimeRoom;
    picture->description.bytes = picture->descriptionBytes;
    picture->description.capacity = kDescriptionRoom;
}

BOOL offerPicture(PictureSink *sink, const FoundPicture *picture)
{
    const BOOL front = picture->type == kFrontCover;
    if (!sink->choosing) {
        ++sink->count;
        if (front)
            ++sink->fronts;
        return TRUE;
    }
    DWORD *seen = front ? &sink->frontsSeen : &sink->othersSeen;
    if (front != sink->front || (*seen)++ != sink->ordinal)
        return TRUE;
    sink->chosen = TRUE;
    sink->filled = fillPicture(sink, picture);
    return FALSE;
}

BOOL takesPictures(const PictureSink *sink)
{
    return !sink->chosen && !sink->file->failed;
}

BOOL findPicture(HANDLE handle, PictureScratch *scratch, DWORD index, TrackPictureW *record, void *data,
                 DWORD capacity)
{
    BoundedFile file;
    DWORD trailerLength;
    if (!openBoundedFile(&file, handle, scratch->window) || !readTrailer(&file, scratch->trailer, &trailerLength))
        return FALSE;
    TagPlace place = {&file, 0, scratch->trailer, trailerLength, FALSE};
    place.id3v1 = trailerLength == kTagSize && isId3v1Trailer(scratch->trailer);
    const Format *format = recogniseFormat(&file, &place.streamAt, NULL);
    if (!format->pictureTags)
        return FALSE;

    PictureSink sink = {};
    sink.file = &file;
    const PictureReader *reader = format->pictureTags;
    for (; *reader && sink.count == 0 && !file.failed; ++reader)
        walkPictures(&place, *reader, &sink);
    if (file.failed || index >= sink.count)
        return FALSE;

    sink.choosing = TRUE;
    sink.front = index < sink.fronts;
    sink.ordinal = sink.front ? index : index - sink.fronts;
    sink.record = record;
    sink.data = (BYTE *)data;
    sink.capacity = capacity;
    walkPictures(&place, reader[-1], &sink);
    return sink.filled;
}
