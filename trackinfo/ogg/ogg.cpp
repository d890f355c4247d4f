#include "ogg/ogg.h"

#include "audio_numbers.h"
#include "flac/stream_info.h"
#include "io/byte_order.h"
#include "ogg/pages.h"
#include "pictures/flac_picture.h"
#include "tags/vorbis_comment.h"

#include <string.h>

namespace {

// The last page is looked for this far from the end: more than the largest page (about
// 64 KiB), so a stream's last page is whole in it.
const DWORD kTailSize = 64 * 1024 + kOggPageHeaderSize + 255;

const DWORD kVorbisHeaderSize = 30;
const DWORD kOpusHeaderSize = 19;
const DWORD kOpusRate = 48000;
const DWORD kSpeexHeaderSize = 80;
const DWORD kSpeexRateAt = 36;
const DWORD kSpeexChannelsAt = 48;
const DWORD kSpeexBitrateAt = 52;
const DWORD kSpeexExtraHeadersAt = 68;
// The Ogg FLAC mapping's first packet: its magic, the mapping's version, the count of header
// packets after it, then a native stream's "fLaC" marker and STREAMINFO block, header and all.
const char kFlacMagic[] = "\x7F" "FLAC";
const DWORD kFlacMagicLength = 5;
const DWORD kFlacMappingMajorAt = 5;
const BYTE kFlacMappingMajor = 1;
const DWORD kFlacHeaderPacketsAt = 7;
const DWORD kFlacMarkerAt = 9;
const DWORD kFlacBlockTypeAt = 13;
const DWORD kFlacStreamInfoAt = 17;
const DWORD kFlacFirstPacketSize = kFlacStreamInfoAt + kStreamInfoSize;
const BYTE kFlacBlockType = 0x7F;
const BYTE kFlacStreamInfoBlock = 0;
const BYTE kFlacCommentBlock = 4;
const BYTE kFlacPictureBlock = 6;
const BYTE kFlacLastBlock = 0x80;
const DWORD kFlacBlockHeaderSize = 4;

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

// The bytes of the stream's pages after its header packets, up to the end of its last page,
// over the length; 0 where the headers run past it.
DWORD audioKilobits(BoundedFile *file, const OggPage &first, DWORD headerPackets, const OggPage &last, double seconds)
{
    const ULONGLONG audioAt = afterHeaderPackets(file, first, headerPackets);
    return audioAt && audioAt <= last.end ? averageKilobits(last.end - audioAt, seconds) : 0;
}

BOOL readSpeexProperties(BoundedFile *file, ULONGLONG at, const OggPage &first, const BYTE *header,
                         AudioProperties *properties)
{
    OggPage last;
    properties->container = kOggSpeex;
    const DWORD rate = littleEndian32(header + kSpeexRateAt);
    const DWORD channels = littleEndian32(header + kSpeexChannelsAt);
    // -1 where the encoder states none, as a variable bitrate does.
    const int nominal = (int)littleEndian32(header + kSpeexBitrateAt);
    const DWORD extraHeaders = littleEndian32(header + kSpeexExtraHeadersAt);
    if (rate == 0 || channels == 0)
        return FALSE;
    properties->codec = kSpeex;
    properties->sampleRate = rate;
    properties->channels = channels;
    if (!findLastPage(file, at, first.serial, &last) || (LONGLONG)last.granule <= 0)
        return TRUE;
    const double seconds = (double)last.granule / rate;
    properties->durationMs = millisecondsOf(seconds);
    // The identification and the comment, then the extra headers the first announces; a count
    // beyond what a page could hold is taken for damage rather than walked.
    if (nominal > 0)
        properties->bitrate = kilobitsOf(nominal);
    else if (extraHeaders <= kMaxSegments)
        properties->bitrate = audioKilobits(file, first, 2 + extraHeaders, last, seconds);
    return TRUE;
}

// STREAMINFO's figures; where it does not know the samples, the last granule position counts
// them, as in any Ogg stream.
BOOL readFlacProperties(BoundedFile *file, ULONGLONG at, const OggPage &first, const BYTE *header,
                        AudioProperties *properties)
{
    OggPage last;
    properties->container = kOggFlac;
    if (header[kFlacMappingMajorAt] != kFlacMappingMajor || memcmp(header + kFlacMarkerAt, "fLaC", 4) != 0 ||
        (header[kFlacBlockTypeAt] & kFlacBlockType) != kFlacStreamInfoBlock)
        return FALSE;
    // The header lies in the file's window, which the search for the last page moves on.
    const FlacStreamInfo stream = streamInfoOf(header + kFlacStreamInfoAt);
    // The mapping counts the header packets after the first; 0 says the writer did not, and
    // the comment it requires is the least there is.
    const DWORD headerPackets = (DWORD)header[kFlacHeaderPacketsAt] << 8 | header[kFlacHeaderPacketsAt + 1];
    if (stream.rate == 0)
        return FALSE;
    properties->codec = kFlac;
    properties->sampleRate = stream.rate;
    properties->channels = stream.channels;
    const BOOL lastFound = findLastPage(file, at, first.serial, &last);
    ULONGLONG samples = stream.samples;
    if (samples == 0 && lastFound && (LONGLONG)last.granule > 0)
        samples = last.granule;
    const double seconds = (double)samples / stream.rate;
    properties->durationMs = millisecondsOf(seconds);
    if (lastFound)
        properties->bitrate = audioKilobits(file, first, 1 + (headerPackets ? headerPackets : 1), last, seconds);
    return TRUE;
}

// The longest magic that opens a codec's identification or comment header.
const DWORD kLongestMagic = 8;

// Moves past the comment header's magic, where it has one; FALSE where the packet is no
// comment header.
BOOL openMagicComment(OggPackets *packets, const char *magic, DWORD length)
{
    BYTE bytes[kLongestMagic];
    return readOggPacket(packets, bytes, length) && memcmp(bytes, magic, length) == 0;
}

// Ogg FLAC's second packet is a metadata block, which the mapping requires to be the comment.
BOOL openFlacComment(OggPackets *packets, const char *, DWORD)
{
    BYTE header[kFlacBlockHeaderSize];
    return readOggPacket(packets, header, sizeof header) && (header[0] & kFlacBlockType) == kFlacCommentBlock;
}

// Each codec's headers: the identification, told by its magic, then the comment.
struct OggCodec {
    const char *identification;
    DWORD identificationMagicLength;
    DWORD identificationSize;
    const char *commentMagic;
    DWORD commentMagicLength;
    BOOL (*openComment)(OggPackets *packets, const char *magic, DWORD length);
    BOOL (*readProperties)(BoundedFile *file, ULONGLONG at, const OggPage &first, const BYTE *header,
                           AudioProperties *properties);
};

const OggCodec kCodecs[] = {
    {"\x01vorbis", 7, kVorbisHeaderSize, "\x03vorbis", 7, openMagicComment, readVorbisProperties},
    {"OpusHead", 8, kOpusHeaderSize, "OpusTags", 8, openMagicComment, readOpusProperties},
    // Speex's comment is the second packet itself.
    {"Speex   ", 8, kSpeexHeaderSize, "", 0, openMagicComment, readSpeexProperties},
    {kFlacMagic, kFlacMagicLength, kFlacFirstPacketSize, "", 0, openFlacComment, readFlacProperties},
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
        if (packet >= codec.identificationSize &&
            memcmp(header, codec.identification, codec.identificationMagicLength) == 0)
            return codec.readProperties(file, at, first, header, properties);
    return FALSE;
}

// The stream's comment header, behind its magic; FALSE when the stream has none of a codec
// the reader knows.
BOOL openComment(const TagPlace *place, OggPackets *reader)
{
    BYTE magic[kLongestMagic];
    if (!startOggPackets(reader, place->file, place->streamAt) || !readOggPacket(reader, magic, sizeof magic))
        return FALSE;
    for (const OggCodec &codec : kCodecs) {
        if (memcmp(magic, codec.identification, codec.identificationMagicLength) != 0)
            continue;
        return nextOggPacket(reader) && codec.openComment(reader, codec.commentMagic, codec.commentMagicLength);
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

// Offers the PICTURE block whose length follows its header in the packet, once the packet is
// known to hold all of it; the picture's bytes then come from the packet, across its pages.
void offerFlacBlockPicture(ByteSource *packet, DWORD length, PictureSink *sink)
{
    SourceCopy whole;
    if (!copySource(packet, &whole) || !whole.source.skip(whole.source.state, length))
        return;
    FoundPicture picture;
    startPicture(&picture);
    if (!readFlacPicture(packet, length, &picture))
        return;
    picture.stream = packet;
    offerPicture(sink, &picture);
}

// Ogg FLAC's PICTURE blocks: each header packet after the first is one metadata block, as many
// as the first packet counts, or, where it counts none, up to the block marked last.
void readOggFlacBlockPictures(const TagPlace *place, PictureSink *sink)
{
    OggPackets reader;
    BYTE first[kFlacMarkerAt];
    if (!startOggPackets(&reader, place->file, place->streamAt) || !readOggPacket(&reader, first, sizeof first) ||
        memcmp(first, kFlacMagic, kFlacMagicLength) != 0)
        return;
    ByteSource packet = {readOggPacket, skipOggPacket, &reader, sizeof reader};
    const DWORD counted = (DWORD)first[kFlacHeaderPacketsAt] << 8 | first[kFlacHeaderPacketsAt + 1];
    BOOL last = FALSE;
    for (DWORD left = counted; (counted == 0 || left > 0) && !last && takesPictures(sink); --left) {
        BYTE header[kFlacBlockHeaderSize];
        if (!nextOggPacket(&reader) || !readOggPacket(&reader, header, sizeof header))
            return;
        last = (header[0] & kFlacLastBlock) != 0;
        if ((header[0] & kFlacBlockType) == kFlacPictureBlock)
            offerFlacBlockPicture(&packet, (DWORD)header[1] << 16 | (DWORD)header[2] << 8 | header[3], sink);
    }
}

// In FLAC the PICTURE blocks come before the comment's pictures.
void readOggPictures(const TagPlace *place, PictureSink *sink)
{
    readOggFlacBlockPictures(place, sink);
    OggPackets reader;
    if (!takesPictures(sink) || !openComment(place, &reader))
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
const CodecName kCodecNames[] = {{kVorbis, "Vorbis"}, {kOpus, "Opus"}, {kSpeex, "Speex"}, {kFlac, "FLAC"},
                                  {kNoCodec, NULL}};
const PictureReader kPictureTags[] = {readOggPictures, NULL};

} // namespace

extern const Format kOggFormat = {claimsOgg, readOggProperties, kTags, kTags, kCodecNames, kPictureTags};
