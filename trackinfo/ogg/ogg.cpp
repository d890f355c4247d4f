#include "ogg/ogg.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "ogg/pages.h"
#include "tags/vorbis_comment.h"

#include <string.h>

namespace {

// The last page is looked for this far from the end: more than the largest page (about
// 64 KiB), so a stream's last page is whole in it.
const DWORD kTailSize = 64 * 1024 + kOggPageHeaderSize + 255;

const DWORD kVorbisHeaderSize = 30;
const DWORD kOpusHeaderSize = 19;
const DWORD kOpusRate = 48000;

// A page whose segments all lie in the file.
BOOL readWholePage(BoundedFile *file, ULONGLONG at, OggPage *page, BYTE *lacing)
{
    return readOggPage(file, at, page, lacing) && inFile(file, at, page->end - at);
}

ULONGLONG afterHeaderPackets(BoundedFile *file, const OggPage &first, DWORD packets)
{
    BYTE lacing[kMaxSegments];
    OggPage page = first;
    for (ULONGLONG at = first.at; packets > 0; at = page.end) {
        if (!readWholePage(file, at, &page, lacing))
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
BOOL isFinishingPage(BoundedFile *file, ULONGLONG at, DWORD serial, OggPage *page)
{
    BYTE lacing[kMaxSegments];
    return readWholePage(file, at, page, lacing) && page->serial == serial && page->granule != kNoGranule;
}

// The stream's last page with a granule position in the file's tail, read backwards a
// window at a time. Each window is searched for headers that lie whole in it, so pages of
// other streams and pages without a granule position are passed over without a read.
BOOL findLastPage(BoundedFile *file, ULONGLONG streamAt, DWORD serial, OggPage *last)
{
    const ULONGLONG tailAt = file->size - streamAt > kTailSize ? file->size - kTailSize : streamAt;
    for (ULONGLONG end = file->size; end - tailAt >= kOggPageHeaderSize;) {
        const DWORD count = end - tailAt < kWindowSize ? (DWORD)(end - tailAt) : kWindowSize;
        const ULONGLONG at = end - count;
        const BYTE *bytes = bytesAt(file, at, count);
        if (!bytes)
            return FALSE;
        for (DWORD i = count - kOggPageHeaderSize + 1; i-- > 0;) {
            if (memcmp(bytes + i, "OggS", 4) != 0 || littleEndian32(bytes + i + kOggSerialAt) != serial ||
                littleEndian64(bytes + i + kOggGranuleAt) == kNoGranule)
                continue;
            if (isFinishingPage(file, at + i, serial, last))
                return TRUE;
            bytes = bytesAt(file, at, count);
            if (!bytes)
                return FALSE;
        }
        // The next window ends where this one's last whole header could begin.
        end = at + kOggPageHeaderSize - 1;
        if (at == tailAt)
            break;
    }
    return FALSE;
}

// Each codec's properties from its identification header, the first page's only packet.
BOOL readVorbisProperties(BoundedFile *file, ULONGLONG at, const OggPage &first, const BYTE *header,
                          AudioProperties *properties)
{
    OggPage last;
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

BOOL readOpusProperties(BoundedFile *file, ULONGLONG at, const OggPage &first, const BYTE *header,
                        AudioProperties *properties)
{
    OggPage last;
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

// Each codec's headers: the identification, then the comment, each opening with its magic.
struct OggCodec {
    const char *identification;
    const char *comment;
    DWORD magicLength;
    DWORD identificationSize;
    BOOL (*readProperties)(BoundedFile *file, ULONGLONG at, const OggPage &first, const BYTE *header,
                           AudioProperties *properties);
};

const OggCodec kCodecs[] = {
    {"\x01vorbis", "\x03vorbis", 7, kVorbisHeaderSize, readVorbisProperties},
    {"OpusHead", "OpusTags", 8, kOpusHeaderSize, readOpusProperties},
};

BOOL readOggProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    BYTE lacing[kMaxSegments];
    OggPage first;
    if (!readWholePage(file, at, &first, lacing) || !(first.type & kFirstPage) || first.segments == 0)
        return FALSE;
    const DWORD packet = lacing[0];
    const BYTE *header = bytesAt(file, first.data, packet);
    if (!header)
        return FALSE;
    for (const OggCodec &codec : kCodecs)
        if (packet >= codec.identificationSize && memcmp(header, codec.identification, codec.magicLength) == 0)
            return codec.readProperties(file, at, first, header, properties);
    return FALSE;
}

// The stream's comment header, behind its magic; FALSE when the stream has none of a codec
// the reader knows.
BOOL openComment(const TagPlace *place, OggPackets *reader)
{
    BYTE magic[8];
    if (!startOggPackets(reader, place->file, place->streamAt) || !readOggPacket(reader, magic, sizeof magic))
        return FALSE;
    for (const OggCodec &codec : kCodecs) {
        if (memcmp(magic, codec.identification, codec.magicLength) != 0)
            continue;
        return nextOggPacket(reader) && readOggPacket(reader, magic, codec.magicLength) &&
               memcmp(magic, codec.comment, codec.magicLength) == 0;
    }
    return FALSE;
}

void readOggTags(const TagPlace *place, TagTexts *texts)
{
    OggPackets reader;
    if (!openComment(place, &reader))
        return;
    ByteSource source = {readOggPacket, skipOggPacket, &reader, sizeof reader};
    readVorbisComment(&source, texts);
}

void readOggPictures(const TagPlace *place, PictureSink *sink)
{
    OggPackets reader;
    if (!openComment(place, &reader))
        return;
    ByteSource source = {readOggPacket, skipOggPacket, &reader, sizeof reader};
    readVorbisCommentPictures(&source, sink, place->file);
}

BOOL claimsOgg(const BYTE *magic)
{
    return memcmp(magic, "OggS", 4) == 0;
}

// The stream's comment alone: tags around an Ogg stream are no part of it.
const TagReader kTags[] = {readOggTags, NULL};
const CodecName kCodecNames[] = {{kVorbis, "Vorbis"}, {kOpus, "Opus"}, {kNoCodec, NULL}};
const PictureReader kPictureTags[] = {readOggPictures, NULL};

} // namespace

extern const Format kOggFormat = {claimsOgg, readOggProperties, kTags, kTags, kCodecNames, kPictureTags};
