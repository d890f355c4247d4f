#include "tags/id3v2.h"

#include "io/byte_order.h"
#include "pictures/picture_sink.h"
#include "records/gain_values.h"
#include "tags/rva2.h"
#include "tags/tags.h"

#include <string.h>

namespace {

const DWORD kHeaderSize = 10;
const DWORD kFooterSize = 10;

// Tag header flags. In 2.2 the extended-header bit means compression, which no reader knows.
const BYTE kTagUnsynchronised = 0x80;
const BYTE kExtendedHeader = 0x40;
const BYTE kFooterPresent = 0x10;

// Frame format flags, the second flag byte: 2.3, then 2.4.
const BYTE kV3Compressed = 0x80;
const BYTE kV3Encrypted = 0x40;
const BYTE kV3Grouped = 0x20;
const BYTE kV4Grouped = 0x40;
const BYTE kV4Compressed = 0x08;
const BYTE kV4Encrypted = 0x04;
const BYTE kV4Unsynchronised = 0x02;
const BYTE kV4DataLength = 0x01;
const DWORD kGroupBytes = 1;
const DWORD kDataLengthBytes = 4;

const DWORD kLanguageBytes = 3;
const BYTE kHighestEncoding = kUtf8;
const ULONGLONG kNoLimit = ~0ull;
// More tags than any writer stacks at a file's start; each costs a read at most.
const DWORD kMostTags = 16;

struct FrameName {
    TagField field;
    char v22[4];
    char v23[5];
};

const FrameName kFrames[] = {
    {kTitle, "TT2", "TIT2"}, {kArtist, "TP1", "TPE1"}, {kAlbum, "TAL", "TALB"},   {kYear, "TYE", "TYER"},
    {kYear, "", "TDRC"},     {kComment, "COM", "COMM"}, {kGenre, "TCO", "TCON"},   {kAlbumArtist, "TP2", "TPE2"},
    {kTrack, "TRK", "TRCK"}, {kDisc, "TPA", "TPOS"},
    {kComposer, "TCM", "TCOM"}, {kCompilation, "TCP", "TCMP"},
};

// Frames that fill a field by what they hold rather than by their name: a user text names the
// value it carries (REPLAYGAIN_TRACK_GAIN, ...), and a volume adjustment its track or album.
// 2.2 has no RVA2; its RVA is another frame.
enum FrameKind { kTextFrame, kUserTextFrame, kVolumeFrame, kOtherFrame };
const FrameName kUserText = {kFieldCount, "TXX", "TXXX"};
const FrameName kVolumeAdjustment = {kFieldCount, "", "RVA2"};
// Longer than any description that names a gain.
const DWORD kDescriptionRoom = 32;
// Room for the channels an RVA2 frame lists; a longer frame's further channels are not read.
const DWORD kVolumeFrameRoom = 512;

// The tag's bytes in order from at up to end in the file, and no more than left of them, with
// unsynchronisation undone where it applies (each 0xFF 0x00 reads as 0xFF).
struct TagStream {
    BoundedFile *file;
    ULONGLONG at;
    ULONGLONG end;
    ULONGLONG left;
    BOOL unsynchronised;
    BOOL afterFF;
};

BOOL atEnd(const TagStream *stream)
{
    return stream->at >= stream->end || stream->left == 0;
}

BOOL nextByte(TagStream *stream, BYTE *byte)
{
    while (!atEnd(stream)) {
        const BYTE *at = bytesAt(stream->file, stream->at, 1);
        if (!at)
            return FALSE;
        ++stream->at;
        if (stream->unsynchronised && stream->afterFF && *at == 0) {
            stream->afterFF = FALSE;
            continue;
        }
        stream->afterFF = *at == 0xFF;
        --stream->left;
        *byte = *at;
        return TRUE;
    }
    return FALSE;
}

BOOL readBytes(TagStream *stream, BYTE *to, DWORD count)
{
    for (DWORD i = 0; i < count; ++i)
        if (!nextByte(stream, &to[i]))
            return FALSE;
    return TRUE;
}

// Unsynchronised bytes have to be read to be counted; the others are sought past.
BOOL skipBytes(TagStream *stream, ULONGLONG count)
{
    if (!stream->unsynchronised) {
        if (count > stream->end - stream->at || count > stream->left)
            return FALSE;
        stream->at += count;
        stream->left -= count;
        return TRUE;
    }
    BYTE ignored;
    for (ULONGLONG i = 0; i < count; ++i)
        if (!nextByte(stream, &ignored))
            return FALSE;
    return TRUE;
}

// Reads past the rest of a frame whose size counts unsynchronised bytes; FALSE when the tag
// ends before the frame does.
BOOL finishFrame(TagStream *frame)
{
    BYTE ignored;
    while (nextByte(frame, &ignored)) {
    }
    return frame->left == 0;
}

// Up to count bytes, fewer where the frame ends; FALSE when a read fails first.
BOOL readUpTo(TagStream *stream, BYTE *to, DWORD count, DWORD *got)
{
    *got = 0;
    while (*got < count && !atEnd(stream)) {
        if (!nextByte(stream, &to[*got]))
            return atEnd(stream);
        ++*got;
    }
    return TRUE;
}

ULONGLONG syncsafe(const BYTE *bytes)
{
    return (ULONGLONG)bytes[0] << 21 | (ULONGLONG)bytes[1] << 14 | (ULONGLONG)bytes[2] << 7 | bytes[3];
}

BOOL isSyncsafe(const BYTE *bytes)
{
    return ((bytes[0] | bytes[1] | bytes[2] | bytes[3]) & 0x80) == 0;
}

BOOL isFrameIdCharacter(BYTE c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

BOOL isNamed(const BYTE *id, int idLength, const FrameName &name)
{
    const char *wanted = idLength == 3 ? name.v22 : name.v23;
    return wanted[0] && memcmp(id, wanted, idLength) == 0;
}

// The field a frame fills, or kFieldCount for a frame that fills none.
TagField fieldOf(const BYTE *id, int idLength)
{
    for (const FrameName &name : kFrames)
        if (isNamed(id, idLength, name))
            return name.field;
    return kFieldCount;
}

FrameKind kindOf(const BYTE *id, int idLength)
{
    if (fieldOf(id, idLength) != kFieldCount)
        return kTextFrame;
    if (isNamed(id, idLength, kUserText))
        return kUserTextFrame;
    return isNamed(id, idLength, kVolumeAdjustment) ? kVolumeFrame : kOtherFrame;
}

BOOL isFrameId(const BYTE *bytes)
{
    for (int i = 0; i < 4; ++i)
        if (!isFrameIdCharacter(bytes[i]))
            return FALSE;
    return TRUE;
}

BOOL skipExtendedHeader(TagStream *tag, BYTE version)
{
    // Some taggers set the flag without writing the header, and the first frame follows at
    // once. A frame ID is never the size of a real extended header (6 or 10 in 2.3, a small
    // syncsafe number in 2.4), so such bytes are read as the frame they are.
    TagStream peek = *tag;
    BYTE size[4];
    if (!readBytes(&peek, size, sizeof size))
        return FALSE;
    if (isFrameId(size))
        return TRUE;
    *tag = peek;
    // 2.3 counts the bytes after the size; 2.4 counts the whole header, itself included.
    if (version == 3)
        return skipBytes(tag, bigEndian32(size));
    ULONGLONG whole = syncsafe(size);
    return isSyncsafe(size) && whole >= sizeof size && skipBytes(tag, whole - sizeof size);
}

// Comment frames with a description (iTunNORM and the like) describe something else; the
// comment is the one whose description is empty.
BOOL hasEmptyDescription(TagStream *frame, BYTE encoding)
{
    BYTE unit[2];
    if (encoding == kLatin1 || encoding == kUtf8)
        return nextByte(frame, unit) && unit[0] == 0;
    if (!readBytes(frame, unit, 2))
        return FALSE;
    const BOOL byteOrderMark = (unit[0] == 0xFF && unit[1] == 0xFE) || (unit[0] == 0xFE && unit[1] == 0xFF);
    if (encoding == kUtf16WithByteOrderMark && byteOrderMark && !readBytes(frame, unit, 2))
        return FALSE;
    return unit[0] == 0 && unit[1] == 0;
}

// Keeps the text of a frame whose extra header bytes are already behind it. FALSE when the
// frame ran out before its declared end.
BOOL keepFrameText(TagStream *frame, TagTexts *texts, TagField field)
{
    BYTE encoding;
    if (!nextByte(frame, &encoding))
        return atEnd(frame);
    if (encoding > kHighestEncoding)
        return TRUE;
    if (field == kComment) {
        BYTE language[kLanguageBytes];
        if (!readBytes(frame, language, sizeof language))
            return atEnd(frame);
        if (!hasEmptyDescription(frame, encoding))
            return TRUE;
    }
    DWORD got;
    if (!readUpTo(frame, textBuffer(texts, field), textRoom(texts, field), &got))
        return FALSE;
    keepText(texts, field, (TextEncoding)encoding, got);
    return TRUE;
}

// Whether a frame of this size, its header behind the stream, ends where the tag does, or
// where its padding or another frame begins. Only for tags whose sizes count file bytes.
BOOL landsOnAFrame(const TagStream *tag, ULONGLONG size)
{
    if (tag->unsynchronised || size > tag->end - tag->at)
        return FALSE;
    const ULONGLONG next = tag->at + size;
    if (next == tag->end)
        return TRUE;
    const ULONGLONG room = tag->end - next;
    const BYTE *bytes = bytesAt(tag->file, next, room < 4 ? (DWORD)room : 4);
    return bytes && (bytes[0] == 0 || (room >= 4 && isFrameId(bytes)));
}

struct FrameHeader {
    FrameKind kind;
    BYTE id[4];
    TagField field;
    ULONGLONG size;
    BYTE format;
};

// FALSE at the padding, at the tag's end, or at bytes that are no frame header.
BOOL readFrameHeader(TagStream *tag, BYTE version, FrameHeader *header)
{
    const int idLength = version == 2 ? 3 : 4;
    const int sizeLength = version == 2 ? 3 : 4;
    const int flagLength = version == 2 ? 0 : 2;
    BYTE bytes[10];
    if (!readBytes(tag, bytes, (DWORD)(idLength + sizeLength + flagLength)))
        return FALSE;
    for (int i = 0; i < idLength; ++i)
        if (!isFrameIdCharacter(bytes[i]))
            return FALSE;

    const BYTE *size = bytes + idLength;
    // Some 2.4 writers (iTunes among them) put plain sizes where syncsafe ones belong; a byte
    // with its top bit set shows such a size, and so does a syncsafe size that lands on no
    // frame where the plain one does.
    header->size = version == 2 ? bigEndian24(size) : version == 4 && isSyncsafe(size) ? syncsafe(size) : bigEndian32(size);
    if (version == 4 && header->size != bigEndian32(size) && !landsOnAFrame(tag, header->size) &&
        landsOnAFrame(tag, bigEndian32(size)))
        header->size = bigEndian32(size);
    header->format = flagLength ? bytes[idLength + sizeLength + 1] : 0;
    memset(header->id, 0, sizeof header->id);
    memcpy(header->id, bytes, idLength);
    header->field = fieldOf(bytes, idLength);
    header->kind = kindOf(bytes, idLength);
    return TRUE;
}

// Which of the frame's bytes come before its text, and whether it can be read at all.
BOOL openFrame(TagStream *frame, BYTE version, BYTE format)
{
    if (version == 3) {
        if (format & (kV3Compressed | kV3Encrypted))
            return FALSE;
        return !(format & kV3Grouped) || skipBytes(frame, kGroupBytes);
    }
    if (version == 4) {
        if (format & (kV4Compressed | kV4Encrypted))
            return FALSE;
        if ((format & kV4Grouped) && !skipBytes(frame, kGroupBytes))
            return FALSE;
        return !(format & kV4DataLength) || skipBytes(frame, kDataLengthBytes);
    }
    return TRUE;
}

// A user text's description, as far as its characters are ASCII (others read as 0x7F, which
// no gain's name holds); FALSE when the frame ends first.
BOOL readDescription(TagStream *frame, BYTE encoding, BYTE *description, DWORD *length)
{
    const BOOL utf16 = encoding == kUtf16WithByteOrderMark || encoding == kUtf16BigEndian;
    BOOL bigEndian = encoding == kUtf16BigEndian;
    BYTE unit[2] = {};
    *length = 0;
    for (DWORD read = 0;; ++read) {
        if (!readBytes(frame, unit, utf16 ? 2 : 1))
            return FALSE;
        if (unit[0] == 0 && unit[1] == 0)
            return TRUE;
        if (utf16 && read == 0 && encoding == kUtf16WithByteOrderMark &&
            ((unit[0] == 0xFE && unit[1] == 0xFF) || (unit[0] == 0xFF && unit[1] == 0xFE))) {
            bigEndian = unit[0] == 0xFE;
            continue;
        }
        const DWORD point = !utf16 ? unit[0] : bigEndian ? (DWORD)unit[0] << 8 | unit[1] : (DWORD)unit[1] << 8 | unit[0];
        if (*length < kDescriptionRoom)
            description[(*length)++] = point < 0x80 ? (BYTE)point : 0x7F;
    }
}

// Keeps the value of a user text whose description names a gain the texts still want, in
// *kept. FALSE when the frame ran out before its declared end.
BOOL keepUserText(TagStream *frame, TagTexts *texts, TagField *kept)
{
    BYTE encoding;
    if (!nextByte(frame, &encoding))
        return atEnd(frame);
    if (encoding > kHighestEncoding)
        return TRUE;
    BYTE description[kDescriptionRoom];
    DWORD length;
    if (!readDescription(frame, encoding, description, &length))
        return atEnd(frame);
    const TagField field = replayGainField(description, length);
    if (field == kFieldCount || !wants(texts, field))
        return TRUE;
    DWORD got;
    if (!readUpTo(frame, textBuffer(texts, field), textRoom(texts, field), &got))
        return FALSE;
    *kept = field;
    keepText(texts, field, (TextEncoding)encoding, got);
    return TRUE;
}

BOOL readVolumeAdjustment(TagStream *frame, SecondaryGains *gains)
{
    BYTE bytes[kVolumeFrameRoom];
    DWORD got;
    if (!readUpTo(frame, bytes, sizeof bytes, &got))
        return FALSE;
    offerRva2(bytes, got, gains);
    return TRUE;
}

// Reads what the frame gives the texts, and the gains it holds besides them; *kept names the
// field it filled. FALSE when the frame ran out before its declared end.
BOOL readFrame(TagStream *frame, BYTE version, const FrameHeader &header, TagTexts *texts, SecondaryGains *gains,
               TagField *kept)
{
    *kept = kFieldCount;
    const BOOL wanted = header.kind == kTextFrame ? wants(texts, header.field)
                                                  : header.kind != kOtherFrame && wantsAnyGain(texts);
    if (!wanted || !openFrame(frame, version, header.format))
        return TRUE;
    if (header.kind == kUserTextFrame)
        return keepUserText(frame, texts, kept);
    if (header.kind == kVolumeFrame)
        return readVolumeAdjustment(frame, gains);
    *kept = header.field;
    return keepFrameText(frame, texts, header.field);
}

void readFrames(TagStream *tag, BYTE version, BYTE tagFlags, TagTexts *texts, SecondaryGains *gains)
{
    FrameHeader header;
    while (!carriesAll(texts) && readFrameHeader(tag, version, &header)) {
        TagStream frame = *tag;
        frame.left = header.size;
        if (!tag->unsynchronised) {
            // Frame sizes count the bytes in the file here, so a frame is sought past.
            if (header.size > tag->end - tag->at)
                return;
            frame.end = tag->at + header.size;
            frame.left = kNoLimit;
            frame.unsynchronised = version == 4 && ((header.format & kV4Unsynchronised) ||
                                                    (tagFlags & kTagUnsynchronised));
            frame.afterFF = FALSE;
            tag->at = frame.end;
        }

        TagField kept;
        if (!readFrame(&frame, version, header, texts, gains, &kept)) {
            if (kept != kFieldCount)
                dropText(texts, kept);
            return;
        }
        if (tag->unsynchronised) {
            if (!finishFrame(&frame)) {
                if (kept != kFieldCount)
                    dropText(texts, kept);
                return;
            }
            tag->at = frame.at;
            tag->afterFF = frame.afterFF;
        }
    }
}

struct TagHeader {
    BYTE version;
    BYTE flags;
    // Where the frames and padding end, and where the bytes after the tag (and its footer) begin.
    ULONGLONG tagEnd;
    ULONGLONG afterTag;
};

// FALSE when no tag of versions 2.2 to 2.4 begins at `at`.
BOOL readTagHeader(BoundedFile *file, ULONGLONG at, TagHeader *tag)
{
    const BYTE *header = bytesAt(file, at, kHeaderSize);
    if (!header || memcmp(header, "ID3", 3) != 0 || !isSyncsafe(header + 6))
        return FALSE;
    tag->version = header[3];
    tag->flags = header[5];
    if (tag->version < 2 || tag->version > 4 || header[4] == 0xFF)
        return FALSE;
    tag->tagEnd = at + kHeaderSize + syncsafe(header + 6);
    tag->afterTag = tag->tagEnd + (tag->version == 4 && (tag->flags & kFooterPresent) ? kFooterSize : 0);
    return TRUE;
}

// The tag at `at` ready to read its frames, its extended header behind it; FALSE when there
// is none, or none the reader can read.
BOOL openTag(BoundedFile *file, ULONGLONG at, TagStream *tag, TagHeader *header)
{
    if (!readTagHeader(file, at, header) || (header->version == 2 && (header->flags & kExtendedHeader)))
        return FALSE;
    tag->file = file;
    tag->at = at + kHeaderSize;
    tag->end = header->tagEnd < file->size ? header->tagEnd : file->size;
    tag->left = kNoLimit;
    // From 2.4 on each frame says whether it is unsynchronised, and its size counts file bytes.
    tag->unsynchronised = header->version < 4 && (header->flags & kTagUnsynchronised);
    tag->afterFF = FALSE;
    return header->version < 3 || !(header->flags & kExtendedHeader) || skipExtendedHeader(tag, header->version);
}

} // namespace

void readId3v2(BoundedFile *file, ULONGLONG at, TagTexts *texts)
{
    TagHeader header;
    TagStream tag;
    if (!openTag(file, at, &tag, &header))
        return;
    // An RVA2 frame gives what the tag's user texts lack, wherever it lies among them.
    SecondaryGains gains = {};
    readFrames(&tag, header.version, header.flags, texts, &gains);
    takeSecondaryGains(texts, &gains);
}

ULONGLONG afterLeadingId3v2Tags(BoundedFile *file, DWORD *tags)
{
    ULONGLONG at = 0;
    TagHeader header;
    for (*tags = 0; *tags < kMostTags && readTagHeader(file, at, &header); ++*tags)
        at = header.afterTag;
    return at;
}

void readLeadingId3v2(const TagPlace *place, TagTexts *texts)
{
    readId3v2(place->file, 0, texts);
}

// The pictures of APIC frames (PIC in 2.2).
namespace {

const char kLinkMime[] = "-->";
const DWORD kImageFormatBytes = 3;

// 2.2 names the image's format in three letters.
struct ImageFormat {
    char format[kImageFormatBytes + 1];
    const char *mime;
};

const ImageFormat kImageFormats[] = {{"JPG", "image/jpeg"}, {"PNG", "image/png"}};

BOOL isPictureFrame(const FrameHeader &header, BYTE version)
{
    return memcmp(header.id, version == 2 ? "PIC" : "APIC", sizeof header.id) == 0;
}

// A text that ends with a terminator of its encoding: as much as text has room for, the rest
// read past. FALSE when the frame ends first.
BOOL readTerminated(TagStream *frame, BYTE encoding, TagText *text)
{
    const DWORD unit = encoding == kUtf16WithByteOrderMark || encoding == kUtf16BigEndian ? 2 : 1;
    DWORD kept = 0;
    for (;;) {
        BYTE bytes[2] = {};
        if (!readBytes(frame, bytes, unit))
            return FALSE;
        if ((bytes[0] | bytes[1]) == 0)
            break;
        if (kept + unit <= text->capacity) {
            memcpy(text->bytes + kept, bytes, unit);
            kept += unit;
        }
    }
    settleText(text, (TextEncoding)encoding, kept);
    return TRUE;
}

BOOL readPictureBytes(void *state, BYTE *to, DWORD count)
{
    return readBytes((TagStream *)state, to, count);
}

BOOL skipPictureBytes(void *state, ULONGLONG count)
{
    return skipBytes((TagStream *)state, count);
}

// The bytes left in an unsynchronised frame once it is undone, read to the frame's end: where
// the tag is unsynchronised as a whole, its size counts them (sizedInBytesLeft). FALSE when
// the tag or the file ends first.
BOOL countFrameBytes(TagStream frame, BOOL sizedInBytesLeft, ULONGLONG *count)
{
    frame.file->uncharged = TRUE;
    *count = 0;
    BYTE ignored;
    while (nextByte(&frame, &ignored))
        ++*count;
    frame.file->uncharged = FALSE;
    return !frame.file->failed && (sizedInBytesLeft ? frame.left == 0 : frame.at >= frame.end);
}

// Offers the picture of a frame whose extra header bytes are behind it. A link is no picture.
void offerFramePicture(TagStream *frame, BYTE version, BOOL sizedInBytesLeft, PictureSink *sink)
{
    FoundPicture picture;
    startPicture(&picture);
    BYTE encoding;
    if (!nextByte(frame, &encoding) || encoding > kHighestEncoding)
        return;
    if (version == 2) {
        BYTE format[kImageFormatBytes];
        if (!readBytes(frame, format, sizeof format) || memcmp(format, kLinkMime, sizeof format) == 0)
            return;
        for (const ImageFormat &known : kImageFormats)
            if (memcmp(format, known.format, sizeof format) == 0) {
                const DWORD length = (DWORD)strlen(known.mime);
                memcpy(picture.mimeBytes, known.mime, length);
                settleText(&picture.mime, kLatin1, length);
            }
    } else if (!readTerminated(frame, kLatin1, &picture.mime) ||
               (picture.mime.length == sizeof kLinkMime - 1 && memcmp(picture.mimeBytes, kLinkMime, picture.mime.length) == 0)) {
        return;
    }
    BYTE type;
    if (!nextByte(frame, &type) || !readTerminated(frame, encoding, &picture.description))
        return;
    picture.type = type;

    ByteSource source = {readPictureBytes, skipPictureBytes, frame, 0};
    if (frame->unsynchronised) {
        ULONGLONG size;
        if (!countFrameBytes(*frame, sizedInBytesLeft, &size) || size > kLargestPicture)
            return;
        picture.size = (DWORD)size;
        picture.stream = &source;
    } else {
        if (frame->end - frame->at > kLargestPicture)
            return;
        picture.at = frame->at;
        picture.size = (DWORD)(frame->end - frame->at);
    }
    offerPicture(sink, &picture);
}

// Walks the frames as readFrames does, offering each picture.
void readPictureFrames(TagStream *tag, BYTE version, BYTE tagFlags, PictureSink *sink)
{
    FrameHeader header;
    while (takesPictures(sink) && readFrameHeader(tag, version, &header)) {
        TagStream frame = *tag;
        frame.left = header.size;
        if (!tag->unsynchronised) {
            if (header.size > tag->end - tag->at)
                return;
            frame.end = tag->at + header.size;
            frame.left = kNoLimit;
            frame.unsynchronised = version == 4 && ((header.format & kV4Unsynchronised) ||
                                                    (tagFlags & kTagUnsynchronised));
            frame.afterFF = FALSE;
            tag->at = frame.end;
        }
        const BOOL picture = isPictureFrame(header, version);
        TagStream content = frame;
        if (picture && openFrame(&content, version, header.format))
            offerFramePicture(&content, version, tag->unsynchronised, sink);
        if (tag->unsynchronised) {
            // A picture's bytes are read past at no cost, as they were counted.
            tag->file->uncharged = picture;
            const BOOL whole = finishFrame(&frame);
            tag->file->uncharged = FALSE;
            if (!whole)
                return;
            tag->at = frame.at;
            tag->afterFF = frame.afterFF;
        }
    }
}

} // namespace

void readId3v2Pictures(BoundedFile *file, ULONGLONG at, PictureSink *sink)
{
    TagHeader header;
    TagStream tag;
    if (openTag(file, at, &tag, &header))
        readPictureFrames(&tag, header.version, header.flags, sink);
}

void readLeadingId3v2Pictures(const TagPlace *place, PictureSink *sink)
{
    readId3v2Pictures(place->file, 0, sink);
}
