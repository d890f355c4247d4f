#include "ogg/ogg_stream.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "ogg/ogg.h"

#include <string.h>

namespace {

const DWORD kPageHeaderSize = 27;
const DWORD kHeaderTypeAt = 5;
const DWORD kGranuleAt = 6;
const DWORD kSerialAt = 14;
const DWORD kLacingCountAt = 26;
const BYTE kFirstPage = 0x02;
const BYTE kFullSegment = 255;
// A page on which no packet ends has no granule position.
const ULONGLONG kNoGranule = ~0ull;
// The last page is looked for this far from the end: more than the largest page (about
// 64 KiB), so a stream's last page is whole in it.
const DWORD kTailSize = 64 * 1024 + kPageHeaderSize + 255;

const DWORD kVorbisHeaderSize = 30;
const DWORD kOpusHeaderSize = 19;
const DWORD kOpusRate = 48000;

struct Page {
    ULONGLONG at;
    ULONGLONG end;
    DWORD serial;
    ULONGLONG granule;
    BYTE type;
    DWORD segments;
};

ULONGLONG littleEndian64(const BYTE *bytes)
{
    return (ULONGLONG)littleEndian32(bytes + 4) << 32 | littleEndian32(bytes);
}

// The page at `at`, its lacing values copied to lacing; FALSE when it is no page or does not
// fit in the file.
BOOL readPage(BoundedFile *file, ULONGLONG at, Page *page, BYTE *lacing)
{
    const BYTE *header = bytesAt(file, at, kPageHeaderSize);
    if (!header || memcmp(header, "OggS", 4) != 0 || header[4] != 0)
        return FALSE;
    page->at = at;
    page->type = header[kHeaderTypeAt];
    page->granule = littleEndian64(header + kGranuleAt);
    page->serial = littleEndian32(header + kSerialAt);
    page->segments = header[kLacingCountAt];
    const BYTE *values = bytesAt(file, at + kPageHeaderSize, page->segments);
    if (!values)
        return FALSE;
    memcpy(lacing, values, page->segments);
    ULONGLONG length = kPageHeaderSize + page->segments;
    for (DWORD i = 0; i < page->segments; ++i)
        length += values[i];
    page->end = at + length;
    return inFile(file, at, length);
}

// Where the stream's pages after its first `packets` packets begin: the identification
// and comment headers take whole pages of their own.
ULONGLONG afterHeaderPackets(BoundedFile *file, const Page &first, DWORD packets)
{
    BYTE lacing[255];
    Page page = first;
    for (ULONGLONG at = first.at; packets > 0; at = page.end) {
        if (!readPage(file, at, &page, lacing))
            return 0;
        if (page.serial != first.serial)
            continue;
        for (DWORD i = 0; i < page.segments && packets > 0; ++i)
            if (lacing[i] < kFullSegment)
                --packets;
    }
    return page.end;
}

// Whether the page header at `at` is one of the stream's with a granule position.
BOOL isFinishingPage(BoundedFile *file, ULONGLONG at, DWORD serial, Page *page)
{
    BYTE lacing[255];
    return readPage(file, at, page, lacing) && page->serial == serial && page->granule != kNoGranule;
}

// The stream's last page with a granule position in the file's tail, read backwards a
// window at a time. Each window is searched for headers that lie whole in it, so pages of
// other streams and pages without a granule position are passed over without a read.
BOOL findLastPage(BoundedFile *file, ULONGLONG streamAt, DWORD serial, Page *last)
{
    const ULONGLONG tailAt = file->size - streamAt > kTailSize ? file->size - kTailSize : streamAt;
    for (ULONGLONG end = file->size; end - tailAt >= kPageHeaderSize;) {
        const DWORD count = end - tailAt < kWindowSize ? (DWORD)(end - tailAt) : kWindowSize;
        const ULONGLONG at = end - count;
        const BYTE *bytes = bytesAt(file, at, count);
        if (!bytes)
            return FALSE;
        for (DWORD i = count - kPageHeaderSize + 1; i-- > 0;) {
            if (memcmp(bytes + i, "OggS", 4) != 0 || littleEndian32(bytes + i + kSerialAt) != serial ||
                littleEndian64(bytes + i + kGranuleAt) == kNoGranule)
                continue;
            if (isFinishingPage(file, at + i, serial, last))
                return TRUE;
            bytes = bytesAt(file, at, count);
            if (!bytes)
                return FALSE;
        }
        // The next window ends where this one's last whole header could begin.
        end = at + kPageHeaderSize - 1;
        if (at == tailAt)
            break;
    }
    return FALSE;
}

} // namespace

BOOL readOggStream(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    BYTE lacing[255];
    Page first;
    if (!readPage(file, at, &first, lacing) || !(first.type & kFirstPage) || first.segments == 0)
        return FALSE;
    // The identification header is the first page's only packet.
    const DWORD packet = lacing[0];
    const BYTE *header = bytesAt(file, at + kPageHeaderSize + first.segments, packet);
    if (!header)
        return FALSE;

    Page last;
    if (packet >= kVorbisHeaderSize && memcmp(header, "\x01vorbis", 7) == 0) {
        properties->container = kOggVorbis;
        const DWORD channels = header[11];
        const DWORD rate = littleEndian32(header + 12);
        const int nominal = (int)littleEndian32(header + 20);
        if (rate == 0 || channels == 0)
            return FALSE;
        properties->codec = kVorbis;
        properties->sampleRate = rate;
        properties->channels = channels;
        const BOOL lastFound = findLastPage(file, at, first.serial, &last);
        // A granule position is a count of samples; one past 2^63 is no count.
        const double seconds = lastFound && (LONGLONG)last.granule > 0 ? (double)last.granule / rate : 0;
        properties->durationMs = millisecondsOf(seconds);
        properties->bitrate = nominal > 0 ? kilobitsOf(nominal) : averageKilobits(file->size, seconds);
        return TRUE;
    }
    if (packet >= kOpusHeaderSize && memcmp(header, "OpusHead", 8) == 0) {
        properties->container = kOggOpus;
        const DWORD channels = header[9];
        const ULONGLONG preSkip = header[10] | (DWORD)header[11] << 8;
        if (channels == 0)
            return FALSE;
        properties->codec = kOpus;
        properties->sampleRate = kOpusRate;
        properties->channels = channels;
        if (!findLastPage(file, at, first.serial, &last) || (LONGLONG)last.granule <= (LONGLONG)preSkip)
            return TRUE;
        const double seconds = (double)(last.granule - preSkip) / kOpusRate;
        properties->durationMs = millisecondsOf(seconds);
        const ULONGLONG audioAt = afterHeaderPackets(file, first, 2);
        if (audioAt && audioAt <= last.end)
            properties->bitrate = averageKilobits(last.end - audioAt, seconds);
        return TRUE;
    }
    return FALSE;
}

namespace {

BOOL claimsOgg(const BYTE *magic)
{
    return memcmp(magic, "OggS", 4) == 0;
}

void readOggTags(const TagPlace *place, TagTexts *texts)
{
    readOgg(place->file, place->streamAt, texts);
}

// The stream's comment alone: tags around an Ogg stream are no part of it.
const TagReader kTags[] = {readOggTags, NULL};
const CodecName kCodecs[] = {{kVorbis, "Vorbis"}, {kOpus, "Opus"}, {kNoCodec, NULL}};

} // namespace

extern const Format kOggFormat = {claimsOgg, readOggStream, kTags, kTags, kCodecs};
