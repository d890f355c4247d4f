#include "tags/vorbis_comment.h"

#include "io/byte_order.h"

namespace {

struct CommentName {
    const char *name;
    TagField field;
    BOOL description;
};

// Taggers write the comment under either name: COMMENT wins where the caller prefers it,
// else the first of them counts.
const CommentName kNames[] = {
    {"TITLE", kTitle, FALSE},
    {"ARTIST", kArtist, FALSE},
    {"ALBUM", kAlbum, FALSE},
    {"DATE", kYear, FALSE},
    {"GENRE", kGenre, FALSE},
    {"COMMENT", kComment, FALSE},
    {"DESCRIPTION", kComment, TRUE},
    {"ALBUMARTIST", kAlbumArtist, FALSE},
    {"ALBUM ARTIST", kAlbumArtist, FALSE},
    {"TRACKNUMBER", kTrack, FALSE},
    {"TRACKTOTAL", kTrackCount, FALSE},
    {"TOTALTRACKS", kTrackCount, FALSE},
    {"DISCNUMBER", kDisc, FALSE},
    {"DISCTOTAL", kDiscCount, FALSE},
    {"TOTALDISCS", kDiscCount, FALSE},
};
// Enough of a comment to hold the longest name and its '='.
const DWORD kNameBytes = sizeof "ALBUM ARTIST";

// The name the comment's head begins with, followed by '=', compared without case.
const CommentName *nameOf(const BYTE *head, DWORD length, DWORD *valueAt)
{
    for (const CommentName &name : kNames) {
        DWORD i = 0;
        while (name.name[i] && i < length && upperAscii(head[i]) == (BYTE)name.name[i])
            ++i;
        if (!name.name[i] && i < length && head[i] == '=') {
            *valueAt = i + 1;
            return &name;
        }
    }
    return 0;
}

} // namespace

void readVorbisComment(ByteSource *source, TagTexts *texts)
{
    BYTE number[4];
    if (!source->read(source->state, number, sizeof number) || !source->skip(source->state, littleEndian32(number)))
        return;
    if (!source->read(source->state, number, sizeof number))
        return;
    BOOL commentFromDescription = FALSE;
    for (DWORD count = littleEndian32(number); count > 0 && !carriesAll(texts); --count) {
        if (!source->read(source->state, number, sizeof number))
            return;
        const DWORD length = littleEndian32(number);
        BYTE head[kNameBytes];
        const DWORD headLength = length < kNameBytes ? length : kNameBytes;
        if (!source->read(source->state, head, headLength))
            return;

        DWORD valueAt = 0;
        const CommentName *name = nameOf(head, headLength, &valueAt);
        const BOOL replacesDescription = name && name->field == kComment && !name->description &&
                                         commentFromDescription && texts->commentBeforeDescription;
        if (replacesDescription)
            dropText(texts, kComment);
        if (!name || !wants(texts, name->field)) {
            if (!source->skip(source->state, length - headLength))
                return;
            continue;
        }

        // The value's first bytes came with the head; the rest of what is kept follows it.
        BYTE *text = textBuffer(texts, name->field);
        DWORD kept = headLength - valueAt;
        for (DWORD i = 0; i < kept; ++i)
            text[i] = head[valueAt + i];
        DWORD more = length - headLength;
        if (more > textRoom(texts, name->field) - kept)
            more = textRoom(texts, name->field) - kept;
        if (!source->read(source->state, text + kept, more) ||
            !source->skip(source->state, length - headLength - more)) {
            dropText(texts, name->field);
            return;
        }
        keepText(texts, name->field, kUtf8, kept + more);
        if (name->field == kComment)
            commentFromDescription = name->description;
    }
}
