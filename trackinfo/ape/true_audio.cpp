#include "ape/ape_formats.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/tags.h"

#include <string.h>

namespace {

// "TTA1", the audio format, channels and bits per sample (16 bits each), the rate and the
// samples per channel (32 bits each), then the header's checksum.
const DWORD kHeaderSize = 22;
const DWORD kFormatAt = 4;
// Formats are small numbers (1 for integer samples); the letters of a MOD's title that opens
// with "TTA1" read as 0x2020 and more.
const DWORD kFormatsEnd = 0x2000;
const DWORD kChannelsAt = 6;
const DWORD kRateAt = 10;
const DWORD kSamplesAt = 14;

BOOL claimsTrueAudio(const BYTE *magic)
{
    const DWORD format = littleEndian16(magic + kFormatAt);
    return memcmp(magic, "TTA1", 4) == 0 && format > 0 && format < kFormatsEnd;
}

BOOL readTrueAudioProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    const BYTE *header = bytesAt(file, at, kHeaderSize);
    if (!header || !claimsTrueAudio(header))
        return FALSE;
    properties->container = kTtaStream;
    const DWORD channels = littleEndian16(header + kChannelsAt);
    const DWORD rate = littleEndian32(header + kRateAt);
    if (channels == 0 || rate == 0)
        return FALSE;
    properties->codec = kTta;
    properties->sampleRate = rate;
    properties->channels = channels;
    const double seconds = (double)littleEndian32(header + kSamplesAt) / rate;
    properties->durationMs = millisecondsOf(seconds);
    properties->bitrate = averageKilobits(endBeforeTrailingTags(file, at) - at, seconds);
    return TRUE;
}

// TrueAudio's writers tag it with ID3v2 at the start, as MP3 files; an APE tag and an ID3v1
// trailer at the end are what other taggers leave.
const TagReader kAnsiTags[] = {NULL};
const TagReader kWideTags[] = {readLeadingId3v2, readApeTag, readId3v1Trailer, NULL};
const CodecName kCodecs[] = {{kTta, "TTA"}, {kNoCodec, NULL}};
const PictureReader kPictureTags[] = {readLeadingId3v2Pictures, readApeTagPictures, NULL};

} // namespace

extern const Format kTrueAudioFormat = {claimsTrueAudio, readTrueAudioProperties, kAnsiTags, kWideTags, kCodecs,
                                        kPictureTags};
