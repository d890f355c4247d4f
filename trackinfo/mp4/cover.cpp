// The pictures of an MP4 file: the covr item, whose every data box holds a front cover, its
// type naming the image's kind.
#include "io/byte_order.h"
#include "mp4/mp4.h"
#include "pictures/picture_sink.h"

#include <string.h>

namespace {

struct CoverKind {
    DWORD kind;
    const char *mime;
};

const CoverKind kCoverKinds[] = {{13, "image/jpeg"}, {14, "image/png"}, {27, "image/bmp"}};

void offerCover(BoundedFile *file, const Box &data, PictureSink *sink)
{
    const BYTE *header = kDataHeaderBytes <= data.end - data.content ? bytesAt(file, data.content, kDataHeaderBytes) : NULL;
    if (!header || data.end - data.content - kDataHeaderBytes > kLargestPicture)
        return;
    FoundPicture picture;
    startPicture(&picture);
    picture.type = kFrontCover;
    // The type's top byte is a version; any other kind is told by the bytes.
    const DWORD kind = bigEndian32(header) & 0x00FFFFFF;
    for (const CoverKind &cover : kCoverKinds)
        if (cover.kind == kind) {
            const DWORD length = (DWORD)strlen(cover.mime);
            memcpy(picture.mimeBytes, cover.mime, length);
            settleText(&picture.mime, kLatin1, length);
        }
    picture.at = data.content + kDataHeaderBytes;
    picture.size = (DWORD)(data.end - picture.at);
    offerPicture(sink, &picture);
}

} // namespace

void readMp4Pictures(const TagPlace *place, PictureSink *sink)
{
    BoundedFile *file = place->file;
    Box ilst, covr, data;
    if (!findItemList(file, place->streamAt, &ilst) || !findBox(file, ilst.content, ilst.end, "covr", &covr))
        return;
    BYTE type[4];
    for (ULONGLONG at = covr.content; at < covr.end && takesPictures(sink); at = data.end) {
        if (!readBox(file, at, covr.end, type, &data))
            return;
        if (memcmp(type, "data", 4) == 0)
            offerCover(file, data, sink);
    }
}
