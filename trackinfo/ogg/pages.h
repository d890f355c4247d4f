// Ogg's container: pages, each a header (the capture pattern "OggS", a version, a type, a
// granule position, a stream's serial number, lacing values) and the segments of packets the
// lacing values measure. The one reader of pages, and of the packets of a file's first
// logical stream through them, for every Ogg codec's comment and properties.
#pragma once

#include "io/bounded_file.h"

const DWORD kOggPageHeaderSize = 27;
const DWORD kOggSerialAt = 14;
const DWORD kOggGranuleAt = 6;
const BYTE kFirstPage = 0x02;
const DWORD kMaxSegments = 255;
// A segment this long goes on into the next one; a shorter one ends its packet.
const BYTE kFullSegment = 255;
// A page on which no packet ends has no granule position.
const ULONGLONG kNoGranule = ~0ull;

struct OggPage {
    ULONGLONG at;
    ULONGLONG data;
    ULONGLONG end;
    DWORD serial;
    ULONGLONG granule;
    BYTE type;
    DWORD segments;
};

// The page at `at`, its lacing values copied to lacing (room for kMaxSegments); FALSE when
// no page begins there. Its segments are not looked at: they may run past the file.
BOOL readOggPage(BoundedFile *file, ULONGLONG at, OggPage *page, BYTE *lacing);

// The packets of the file's first logical stream, in order, read through its pages; pages of
// other streams multiplexed with it are passed over.
struct OggPackets {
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

// Starts on the stream whose first page is at `at`, at its first packet; FALSE when no
// stream's first page is there.
BOOL startOggPackets(OggPackets *packets, BoundedFile *file, ULONGLONG at);

// The packet's next count bytes, in the form of ByteSource: state is the OggPackets. Skipped
// bytes cost only the headers of the pages they span.
BOOL readOggPacket(void *state, BYTE *to, DWORD count);
BOOL skipOggPacket(void *state, ULONGLONG count);

// Moves past the rest of the packet to the start of the next one.
BOOL nextOggPacket(OggPackets *packets);
