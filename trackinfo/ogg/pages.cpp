#include "ogg/pages.h"

#include "io/byte_order.h"

#include <string.h>

namespace {

const DWORD kVersionAt = 4;
const DWORD kHeaderTypeAt = 5;
const DWORD kLacingCountAt = 26;
const BYTE kContinuedPacket = 0x01;

// The stream's next page; FALSE at the end of the pages, or at a page that does not go on
// with the packet as the one before it left it.
BOOL loadPage(OggPackets *reader, BOOL continuing)
{
    for (;;) {
        OggPage page;
        BYTE lacing[kMaxSegments];
        if (!readOggPage(reader->file, reader->nextPage, &page, lacing))
            return FALSE;
        reader->nextPage = page.end;
        if (page.serial != reader->serial)
            continue;
        if (((page.type & kContinuedPacket) != 0) != continuing)
            return FALSE;
        memcpy(reader->lacing, lacing, page.segments);
        reader->segments = page.segments;
        reader->segment = 0;
        reader->at = page.data;
        return TRUE;
    }
}

// Moves on to the packet's next segment; FALSE once the packet has ended or the pages run out.
BOOL nextSegment(OggPackets *reader)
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
BOOL movePacket(OggPackets *reader, BYTE *to, ULONGLONG count)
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

} // namespace

BOOL readOggPage(BoundedFile *file, ULONGLONG at, OggPage *page, BYTE *lacing)
{
    const BYTE *header = bytesAt(file, at, kOggPageHeaderSize);
    if (!header || memcmp(header, "OggS", 4) != 0 || header[kVersionAt] != 0)
        return FALSE;
    page->at = at;
    page->type = header[kHeaderTypeAt];
    page->granule = littleEndian64(header + kOggGranuleAt);
    page->serial = littleEndian32(header + kOggSerialAt);
    page->segments = header[kLacingCountAt];
    const BYTE *values = bytesAt(file, at + kOggPageHeaderSize, page->segments);
    if (!values)
        return FALSE;
    memcpy(lacing, values, page->segments);
    page->data = at + kOggPageHeaderSize + page->segments;
    ULONGLONG length = 0;
    for (DWORD i = 0; i < page->segments; ++i)
        length += values[i];
    page->end = page->data + length;
    return TRUE;
}

BOOL startOggPackets(OggPackets *packets, BoundedFile *file, ULONGLONG at)
{
    OggPage first;
    BYTE lacing[kMaxSegments];
    if (!readOggPage(file, at, &first, lacing) || !(first.type & kFirstPage))
        return FALSE;
    memset(packets, 0, sizeof *packets);
    packets->file = file;
    packets->serial = first.serial;
    packets->nextPage = at;
    return loadPage(packets, FALSE);
}

BOOL readOggPacket(void *state, BYTE *to, DWORD count)
{
    return movePacket((OggPackets *)state, to, count);
}

BOOL skipOggPacket(void *state, ULONGLONG count)
{
    return movePacket((OggPackets *)state, NULL, count);
}

BOOL nextOggPacket(OggPackets *reader)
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
