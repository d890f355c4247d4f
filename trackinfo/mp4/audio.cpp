#include "mp4/mp4.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "mp4/boxes.h"

#include <string.h>

namespace {

const DWORD kHandlerTypeAt = kFullBoxBytes + 4;
// mdhd: its timescale and duration after the version's creation and modification times.
const DWORD kMdhdVersion0Size = kFullBoxBytes + 16;
const DWORD kMdhdVersion1Size = kFullBoxBytes + 28;
const DWORD kUnknownDuration32 = 0xFFFFFFFFu;
const ULONGLONG kUnknownDuration64 = 0xFFFFFFFFFFFFFFFFull;
// stsd: the count of entries, then the first entry box.
const DWORD kFirstEntryAt = kFullBoxBytes + 4;
// An audio sample entry: reserved bytes and a data reference, a QuickTime version, then the
// channels, the sample size and the rate as a 16.16 number; its child boxes follow, after 16
// more bytes in QuickTime's version 1.
const DWORD kAudioEntrySize = 28;
const DWORD kEntryVersionAt = 8;
const DWORD kEntryChannelsAt = 16;
const DWORD kEntryRateAt = 24;
const DWORD kQuickTimeVersion1Extra = 16;
// QuickTime's version 2 leaves those fields at fixed values (3 channels, a rate of 1.0) and
// gives its own after them: the size of the structure, the rate as a 64-bit float, the channels
// as a 32-bit count, then five more 32-bit fields before the child boxes.
const DWORD kQuickTimeVersion2Extra = 36;
const DWORD kVersion2RateAt = kAudioEntrySize + 4;
const DWORD kVersion2ChannelsAt = kAudioEntrySize + 12;
// The ALAC magic cookie after its box's version and flags: channels at 9, rate at 20.
const DWORD kAlacCookieSize = kFullBoxBytes + 24;
const DWORD kCookieChannelsAt = kFullBoxBytes + 9;
const DWORD kCookieRateAt = kFullBoxBytes + 20;
// esds descriptors: the elementary stream's, then its decoder configuration's.
const BYTE kEsDescriptor = 3;
const BYTE kDecoderConfigDescriptor = 4;
const BYTE kEsDependsOn = 0x80;
const BYTE kEsUrl = 0x40;
const BYTE kEsOcrStream = 0x20;
const DWORD kEsdsRead = 64;
// MPEG-1 and MPEG-2 audio (MP3) in mp4a, as object types of the decoder configuration.
const BYTE kMpeg2Audio = 0x69;
const BYTE kMpeg1Audio = 0x6B;

double float64BigEndian(const BYTE *bytes)
{
    const ULONGLONG bits = (ULONGLONG)bigEndian32(bytes) << 32 | bigEndian32(bytes + 4);
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// The box's first `count` bytes of content; NULL when it holds fewer.
const BYTE *contentOf(BoundedFile *file, const Box &box, DWORD count)
{
    return count <= box.end - box.content ? bytesAt(file, box.content, count) : NULL;
}

// An MPEG-4 descriptor's tag and length (one to four bytes of seven bits each); FALSE when it
// does not fit in [*at, end).
BOOL readDescriptor(const BYTE *bytes, DWORD *at, DWORD end, BYTE tag, DWORD *length)
{
    if (*at >= end || bytes[(*at)++] != tag)
        return FALSE;
    *length = 0;
    for (int i = 0; i < 4; ++i) {
        if (*at >= end)
            return FALSE;
        const BYTE byte = bytes[(*at)++];
        *length = *length << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            return TRUE;
    }
    return TRUE;
}

// The decoder configuration's object type and average bitrate (bit/s), from an esds box.
BOOL readEsds(BoundedFile *file, const Box &esds, BYTE *objectType, DWORD *averageBitrate)
{
    const ULONGLONG size = esds.end - esds.content;
    const DWORD count = size < kEsdsRead ? (DWORD)size : kEsdsRead;
    const BYTE *bytes = contentOf(file, esds, count);
    DWORD at = kFullBoxBytes, length;
    if (!bytes || !readDescriptor(bytes, &at, count, kEsDescriptor, &length) || at + 3 > count)
        return FALSE;
    const BYTE flags = bytes[at + 2];
    at += 3;
    if (flags & kEsDependsOn)
        at += 2;
    if (flags & kEsUrl) {
        if (at >= count)
            return FALSE;
        at += 1 + bytes[at];
    }
    if (flags & kEsOcrStream)
        at += 2;
    if (!readDescriptor(bytes, &at, count, kDecoderConfigDescriptor, &length) || at + 13 > count)
        return FALSE;
    *objectType = bytes[at];
    *averageBitrate = bigEndian32(bytes + at + 9);
    return TRUE;
}

// The first trak whose handler is "soun": its mdia box.
BOOL findSoundMedia(BoundedFile *file, const Box &moov, Box *mdia)
{
    Box trak, hdlr;
    for (ULONGLONG at = moov.content; findBox(file, at, moov.end, "trak", &trak); at = trak.end) {
        if (!findBox(file, trak.content, trak.end, "mdia", mdia) ||
            !findBox(file, mdia->content, mdia->end, "hdlr", &hdlr))
            continue;
        const BYTE *handler = contentOf(file, hdlr, kHandlerTypeAt + 4);
        if (handler && memcmp(handler + kHandlerTypeAt, "soun", 4) == 0)
            return TRUE;
    }
    return FALSE;
}

// The length in seconds that mdhd gives; 0 when unknown.
double mediaSeconds(BoundedFile *file, const Box &mdia)
{
    Box mdhd;
    if (!findBox(file, mdia.content, mdia.end, "mdhd", &mdhd))
        return 0;
    const BYTE *bytes = contentOf(file, mdhd, kMdhdVersion0Size);
    if (!bytes)
        return 0;
    // A duration of all ones in either width is how a writer that does not know it says so.
    if (bytes[0] == 0) {
        const DWORD timescale = bigEndian32(bytes + 12);
        const DWORD duration = bigEndian32(bytes + 16);
        return timescale && duration != kUnknownDuration32 ? (double)duration / timescale : 0;
    }
    if (bytes[0] != 1 || !(bytes = contentOf(file, mdhd, kMdhdVersion1Size)))
        return 0;
    const DWORD timescale = bigEndian32(bytes + 20);
    const ULONGLONG duration = (ULONGLONG)bigEndian32(bytes + 24) << 32 | bigEndian32(bytes + 28);
    return timescale && duration != kUnknownDuration64 ? (double)duration / timescale : 0;
}

// The sample entry's codec, rate and channels, and the esds's average bitrate (bit/s) when
// it gives one.
BOOL readSampleEntry(BoundedFile *file, const Box &mdia, AudioProperties *properties, DWORD *averageBitrate)
{
    Box minf, stbl, stsd, entry, child;
    BYTE type[4];
    if (!findBox(file, mdia.content, mdia.end, "minf", &minf) || !findBox(file, minf.content, minf.end, "stbl", &stbl) ||
        !findBox(file, stbl.content, stbl.end, "stsd", &stsd) || kFirstEntryAt > stsd.end - stsd.content ||
        !readBox(file, stsd.content + kFirstEntryAt, stsd.end, type, &entry))
        return FALSE;
    const BYTE *fields = contentOf(file, entry, kAudioEntrySize);
    if (!fields)
        return FALSE;
    const DWORD version = (DWORD)fields[kEntryVersionAt] << 8 | fields[kEntryVersionAt + 1];
    DWORD extra = version == 1 ? kQuickTimeVersion1Extra : 0;
    if (version == 2) {
        extra = kQuickTimeVersion2Extra;
        if (!(fields = contentOf(file, entry, kAudioEntrySize + extra)))
            return FALSE;
        properties->channels = bigEndian32(fields + kVersion2ChannelsAt);
        properties->sampleRate = roundedDword(float64BigEndian(fields + kVersion2RateAt));
    } else {
        properties->channels = (DWORD)fields[kEntryChannelsAt] << 8 | fields[kEntryChannelsAt + 1];
        properties->sampleRate = bigEndian32(fields + kEntryRateAt) >> 16;
    }
    const ULONGLONG children = entry.content + kAudioEntrySize + extra;
    if (children > entry.end)
        return TRUE;

    if (memcmp(type, "mp4a", 4) == 0) {
        properties->codec = kAac;
        BYTE objectType;
        if (findBox(file, children, entry.end, "esds", &child) && readEsds(file, child, &objectType, averageBitrate) &&
            (objectType == kMpeg1Audio || objectType == kMpeg2Audio))
            properties->codec = kMp3;
    } else if (memcmp(type, "alac", 4) == 0) {
        properties->codec = kAlac;
        // The cookie knows the rate when it is beyond the entry's 16 bits.
        const BYTE *cookie = findBox(file, children, entry.end, "alac", &child) ? contentOf(file, child, kAlacCookieSize) : NULL;
        if (cookie && cookie[kCookieChannelsAt] != 0)
            properties->channels = cookie[kCookieChannelsAt];
        if (cookie && bigEndian32(cookie + kCookieRateAt) != 0)
            properties->sampleRate = bigEndian32(cookie + kCookieRateAt);
    }
    return TRUE;
}

BOOL readMp4Properties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    BYTE type[4];
    Box box, moov = {}, mdia;
    if (!readBox(file, at, file->size, type, &box) || memcmp(type, "ftyp", 4) != 0)
        return FALSE;
    properties->container = kMp4;

    // The top-level boxes: moov, and every mdat, whose bytes are the audio's when no esds
    // gives its bitrate.
    BOOL haveMoov = FALSE;
    ULONGLONG mediaBytes = 0;
    for (ULONGLONG next = box.end; next < file->size && readBox(file, next, file->size, type, &box); next = box.end) {
        if (memcmp(type, "mdat", 4) == 0)
            mediaBytes += box.end - box.content;
        else if (memcmp(type, "moov", 4) == 0 && !haveMoov) {
            haveMoov = TRUE;
            moov = box;
        }
    }
    if (!haveMoov || !findSoundMedia(file, moov, &mdia))
        return FALSE;

    const double seconds = mediaSeconds(file, mdia);
    properties->durationMs = millisecondsOf(seconds);
    DWORD averageBitrate = 0;
    if (!readSampleEntry(file, mdia, properties, &averageBitrate))
        return FALSE;
    properties->bitrate = averageBitrate ? kilobitsOf(averageBitrate) : averageKilobits(mediaBytes, seconds);
    return TRUE;
}

BOOL claimsMp4(const BYTE *magic)
{
    return memcmp(magic + kBoxTypeAt, "ftyp", 4) == 0;
}

// The file's items alone.
const TagReader kTags[] = {readMp4Items, NULL};
const PictureReader kPictureTags[] = {readMp4Pictures, NULL};
const CodecName kCodecs[] = {{kAac, "AAC"}, {kAlac, "ALAC"}, {kMp3, "MP3"}, {kNoCodec, NULL}};

} // namespace

extern const Format kMp4Format = {claimsMp4, readMp4Properties, kTags, kTags, kCodecs, kPictureTags};
