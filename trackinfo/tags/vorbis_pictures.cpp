// The pictures of a Vorbis comment: METADATA_BLOCK_PICTURE, a FLAC picture block in base64,
// and the older COVERART, a front cover's bytes in base64 whose type the COVERARTMIME before it
// names.
#include "io/byte_order.h"
#include "pictures/base64_source.h"
#include "pictures/flac_picture.h"
#include "tags/vorbis_comment.h"

#include <string.h>

namespace {

enum PictureName { kBlockPicture, kCoverArt, kCoverArtMime, kNoPictureName };

const char *const kNames[] = {"METADATA_BLOCK_PICTURE=", "COVERART=", "COVERARTMIME="};
const DWORD kLongestName = sizeof "METADATA_BLOCK_PICTURE=" - 1;

PictureName nameOf(const BYTE *head, DWORD length, DWORD *nameLength)
{
    for (int name = kBlockPicture; name < kNoPictureName; ++name) {
        const char *wanted = kNames[name];
        DWORD i = 0;
        while (wanted[i] && i < length && upperAscii(head[i]) == (BYTE)wanted[i])
            ++i;
        if (!wanted[i]) {
            *nameLength = i;
            return (PictureName)name;
        }
    }
    return kNoPictureName;
}

// Offers the picture whose base64 value of length characters comes after the name in the
// copy of the source at its comment, when the value is well formed. A picture block is
// checked against the bytes the value stands for.
void offerBase64Picture(const SourceCopy *atComment, DWORD nameLength, ULONGLONG length, PictureName name,
                        const TagText *coverMime, PictureSink *sink, BoundedFile *file)
{
    SourceCopy text;
    ULONGLONG decoded;
    copySource(&atComment->source, &text);
    file->uncharged = TRUE;
    const BOOL wellFormed = text.source.skip(text.source.state, nameLength) && checkBase64(&text.source, length, &decoded);
    file->uncharged = FALSE;
    if (!wellFormed)
        return;

    FoundPicture picture;
    startPicture(&picture);
    copySource(&atComment->source, &text);
    Base64Decoder decoder;
    ByteSource bytes = base64Source(&decoder, &text.source, length);
    if (!text.source.skip(text.source.state, nameLength))
        return;
    if (name == kBlockPicture) {
        if (!readFlacPicture(&bytes, decoded, &picture))
            return;
    } else {
        if (decoded > kLargestPicture)
            return;
        picture.type = kFrontCover;
        picture.size = (DWORD)decoded;
        memcpy(picture.mimeBytes, coverMime->bytes, coverMime->length);
        settleText(&picture.mime, kLatin1, coverMime->length);
    }
    picture.stream = &bytes;
    offerPicture(sink, &picture);
}

} // namespace

void readVorbisCommentPictures(ByteSource *source, PictureSink *sink, BoundedFile *file)
{
    BYTE number[4];
    if (!source->read(source->state, number, sizeof number) || !source->skip(source->state, littleEndian32(number)))
        return;
    if (!source->read(source->state, number, sizeof number))
        return;
    // A COVERART's type is the COVERARTMIME just before it, which names no other.
    BYTE coverMimeBytes[kMimeRoom];
    TagText coverMime = {FALSE, kLatin1, 0, kMimeRoom, coverMimeBytes};
    for (DWORD count = littleEndian32(number); count > 0 && takesPictures(sink); --count) {
        if (!source->read(source->state, number, sizeof number))
            return;
        const DWORD length = littleEndian32(number);
        SourceCopy atComment;
        if (!copySource(source, &atComment))
            return;
        BYTE head[kLongestName];
        const DWORD headLength = length < kLongestName ? length : kLongestName;
        if (!source->read(source->state, head, headLength))
            return;
        DWORD nameLength = 0;
        const PictureName name = nameOf(head, headLength, &nameLength);
        if (name == kCoverArtMime) {
            const DWORD kept = length - nameLength < kMimeRoom ? length - nameLength : kMimeRoom;
            SourceCopy value;
            copySource(&atComment.source, &value);
            if (!value.source.skip(value.source.state, nameLength) ||
                !value.source.read(value.source.state, coverMimeBytes, kept))
                return;
            settleText(&coverMime, kLatin1, kept);
        }
        // A picture's value is read past at no cost: it is counted when it is checked.
        file->uncharged = name == kBlockPicture || name == kCoverArt;
        const BOOL skipped = source->skip(source->state, length - headLength);
        file->uncharged = FALSE;
        if (!skipped)
            return;
        if (name == kBlockPicture || name == kCoverArt)
            offerBase64Picture(&atComment, nameLength, length - nameLength, name, &coverMime, sink, file);
        if (name == kCoverArt)
            settleText(&coverMime, kLatin1, 0);
    }
}
