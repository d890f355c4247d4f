#include "ogg/ogg.h"

#include "io/byte_order.h"
#include "tags/vorbis_comment.h"

#include <string.h>

namespace {

const DWORD kPageHeaderSize = 27;
const DWORD kLacingCountAt = 26;
const DWORD kSerialAt = 14;
const BYTE kHeaderTypeAt = 5;
const BYTE kContinuedPacket = 0x01;
const BYTE kFirstPage = 0x02;
const DWORD kMaxSegments = 255;
// A segment this long goes on into the next one; a shorter one ends its packet.
const BYTE kFullSegment = 255;

struct Codec {
    const char *identification;
    const char *comment;
    DWORD magicLength;
};

const Codec kCodecs[] = {
    {"\x01vorbis", "\x03vorbis", 7},
    {"OpusHead", "OpusTags", 8},
};

// The packets of the file's first logical stream, in order, read through its pages; pages of
// other streams multiplexed with it are passed over.
struct PacketReader {
    BoundedFile *file;
    DWORD serial;
    ULONGLONG nextPage;
    BYTE lacing[kMaxSegments];
    DWORD segments;
    DWORD segment;
    ULONGLONG at;
    DWORD segmentLeft;
    BOOL lastSegment;
    BOOL started;
};

// The stream's next page; FALSE at the end of the pages, or at a page that does not go on
// with the packet as the one before it left it.
BOOL loadPage(PacketReader *reader, BOOL continuing)
{
    for (;;) {
        const BYTE *header = bytesAt(reader->file, reader->nextPage, kPageHeaderSize);
        if (!header || memcmp(header, "OggS", 4) != 0 || header[4] != 0)
            return FALSE;
        const BOOL continued = (header[kHeaderTypeAt] & kContinuedPacket) != 0;
        const DWORD serial = littleEndian32(header + kSerialAt);
        const DWORD segments = header[kLacingCountAt];
        const BYTE *lacing = bytesAt(reader->file, reader->nextPage + kPageHeaderSize, segments);
        if (!lacing)
            return FALSE;
        ULONGLONG data = reader->nextPage + kPageHeaderSize + segments;
        ULONGLONG length = 0;
        for (DWORD i = 0; i < segments; ++i)
            length += lacing[i];
        reader->nextPage = data + length;
        if (serial != reader->serial)
            continue;
        if (continued != continuing)
            return FALSE;
        memcpy(reader->lacing, lacing, segments);
        reader->segments = segments;
        reader->segment = 0;
        reader->at = data;
        return TRUE;
    }
}

// Moves on to the packet's next segment; FALSE once the packet has ended or the pages run out.
BOOL nextSegment(PacketReader *reader)
{
    if (reader->lastSegment)
        return FALSE;
    while (reader->segment == reader->segments)
        if (!loadPage(reader, reader->started))
            return FALSE;
    const BYTE lacing = reader->lacing[reader->segment++];
    reader->segmentLeft = lacing;
    reader->lastSegment = lacing < kFullSegment;
    reader->started = TRUE;
    return TRUE;
}

// The packet's next count bytes, copied to `to`, or sought past when there is nowhere to copy
// them: then only the headers of the pages they span are read.
BOOL movePacket(PacketReader *reader, BYTE *to, ULONGLONG count)
{
    while (count > 0) {
        if (reader->segmentLeft == 0) {
            if (!nextSegment(reader))
                return FALSE;
            continue;
        }
        const DWORD piece = count < reader->segmentLeft ? (DWORD)count : reader->segmentLeft;
        if (to) {
            const BYTE *bytes = bytesAt(reader->file, reader->at, piece);
            if (!bytes)
                return FALSE;
            memcpy(to, bytes, piece);
            to += piece;
        }
        reader->at += piece;
        reader->segmentLeft -= piece;
        count -= piece;
    }
    return TRUE;
}

BOOL readPacket(void *state, BYTE *to, DWORD count)
{
    return movePacket((PacketReader *)state, to, count);
}

BOOL skipPacket(void *state, ULONGLONG count)
{
    return movePacket((PacketReader *)state, NULL, count);
}

BOOL startNextPacket(PacketReader *reader)
{
    while (!(reader->lastSegment && reader->segmentLeft == 0)) {
        reader->at += reader->segmentLeft;
        reader->segmentLeft = 0;
        if (!reader->lastSegment && !nextSegment(reader))
            return FALSE;
    }
    reader->lastSegment = FALSE;
    reader->started = FALSE;
    return TRUE;
}

BOOL startStream(PacketReader *reader, BoundedFile *file, ULONGLONG at)
{
    const BYTE *header = bytesAt(file, at, kPageHeaderSize);
    if (!header || memcmp(header, "OggS", 4) != 0 || !(header[kHeaderTypeAt] & kFirstPage))
        return FALSE;
    memset(reader, 0, sizeof *reader);
    reader->file = file;
    reader->serial = littleEndian32(header + kSerialAt);
    reader->nextPage = at;
    return loadPage(reader, FALSE);
}

} // namespace

void readOgg(BoundedFile *file, ULONGLONG at, TagTexts *texts)
{
    PacketReader reader;
    BYTE magic[8];
    if (!startStream(&reader, file, at) || !readPacket(&reader, magic, sizeof magic))
        return;
    for (const Codec &codec : kCodecs) {
        if (memcmp(magic, codec.identification, codec.magicLength) != 0)
            continue;
        if (!startNextPacket(&reader) || !readPacket(&reader, magic, codec.magicLength) ||
            memcmp(magic, codec.comment, codec.magicLength) != 0)
            return;
        ByteSource source = {readPacket, skipPacket, &reader};
        readVorbisComment(&source, texts);
        return;
    }
}
