#include "dsd/dsd.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/id3v2.h"
#include "tags/tags.h"

#include <string.h>

namespace {

// The DSD chunk: its ID, its own size (always 28), the file's size and where the metadata
// chunk begins (0 for none). The fmt chunk follows it.
const DWORD kHeaderSize = 28;
const DWORD kMetadataAt = 20;
// The fmt chunk: ID and 64-bit size, then the format version, format ID, channel type,
// channel count, sampling frequency and bits per sample (32 bits each), the sample count per
// channel (64), the block size per channel and a reserved word.
const DWORD kFormatSize = 52;
const DWORD kFormatIdAt = 16;
const DWORD kChannelsAt = 24;
const DWORD kRateAt = 28;
const DWORD kSamplesAt = 36;
const DWORD kDsdRaw = 0;

BOOL claimsDsf(const BYTE *magic)
{
    return memcmp(magic, "DSD ", 4) == 0 && littleEndian64(magic + 4) == kHeaderSize;
}

// Where the ID3v2 tag the header points at begins, or 0 for none. The pointer counts from
// the DSD chunk, wherever a tagger that knew no DSF put that chunk; one into the header
// itself is damage, and one past the file's end must not wrap around to its start.
ULONGLONG metadataAt(BoundedFile *file, ULONGLONG start)
{
    const BYTE *header = bytesAt(file, start, kHeaderSize);
    if (!header || !claimsDsf(header))
        return 0;
    const ULONGLONG pointer = littleEndian64(header + kMetadataAt);
    if (pointer < kHeaderSize || pointer > file->size - start)
        return 0;
    return start + pointer;
}

void readPointedId3v2(const TagPlace *place, TagTexts *texts)
{
    const ULONGLONG at = metadataAt(place->file, place->streamAt);
    if (at)
        readId3v2(place->file, at, texts);
}

void readPointedId3v2Pictures(const TagPlace *place, PictureSink *sink)
{
    const ULONGLONG at = metadataAt(place->file, place->streamAt);
    if (at)
        readId3v2Pictures(place->file, at, sink);
}

BOOL readDsfProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    const BYTE *header = bytesAt(file, start, kHeaderSize);
    if (!header || !claimsDsf(header))
        return FALSE;
    properties->container = kDsf;
    // The file's size as the header states it is not trusted, as RIFF's is not: taggers that
    // append a tag without fixing it leave it short. The fmt chunk is held to the real one.
    const ULONGLONG formatAt = start + kHeaderSize;
    const BYTE *format = bytesAt(file, formatAt, kFormatSize);
    if (!format || memcmp(format, "fmt ", 4) != 0)
        return FALSE;
    const ULONGLONG formatSize = littleEndian64(format + 4);
    if (formatSize < kFormatSize || formatSize > file->size - formatAt)
        return FALSE;
    const DWORD channels = littleEndian32(format + kChannelsAt);
    const DWORD rate = littleEndian32(format + kRateAt);
    const ULONGLONG samples = littleEndian64(format + kSamplesAt);
    if (channels == 0 || rate == 0)
        return FALSE;
    properties->codec = littleEndian32(format + kFormatIdAt) == kDsdRaw ? kDsd : kNoCodec;
    properties->channels = channels;
    properties->sampleRate = rate;
    properties->durationMs = millisecondsOf((double)samples / rate);
    // One bit per sample and no compression: the rate times the channels is the bitrate
    // exactly, where the data chunk's bytes would count the padding of each channel's last
    // block too.
    properties->bitrate = kilobitsOf((double)rate * channels);
    return TRUE;
}

// As for every format, the ANSI record's own tag comes after the tags any file may carry.
const TagReader kAnsiTags[] = {readPointedId3v2, NULL};
// The pointed tag is where DSF writers put theirs; the others are what taggers that know no
// DSF leave at either end.
const TagReader kWideTags[] = {readPointedId3v2, readLeadingId3v2, readApeTag, readId3v1Trailer, NULL};
const CodecName kCodecs[] = {{kDsd, "DSD"}, {kNoCodec, NULL}};
const PictureReader kPictureTags[] = {readPointedId3v2Pictures, readLeadingId3v2Pictures, readApeTagPictures, NULL};

} // namespace

extern const Format kDsfFormat = {claimsDsf, readDsfProperties, kAnsiTags, kWideTags, kCodecs, kPictureTags};
