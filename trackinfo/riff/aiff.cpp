#include "riff/riff.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "riff/chunks.h"
#include "tags/id3v2.h"
#include "tags/tags.h"

#include <string.h>

namespace {

const char *const kAiffForms[] = {"AIFF", "AIFC", NULL};

// Channels (16 bits), sample frames (32), sample size (16), rate (an 80-bit extended float);
// AIFF-C adds the compression type's four characters and its name.
const DWORD kCommonSize = 18;
const DWORD kCompressedCommonSize = 22;
const DWORD kRateAt = 8;
const DWORD kCompressionAt = 18;
// The SSND chunk's offset and block size come before its samples.
const DWORD kSoundHeaderSize = 8;
const DWORD kExponentBias = 16383;
const DWORD kMantissaBits = 63;
const DWORD kLargestRateExponent = 31;

// The compression types whose samples are plain integers, whichever their byte order.
const char *const kPcmTypes[] = {"NONE", "twos", "sowt", "raw "};

// The rate exactly as the extended float gives it, or 0 for none: a negative value, zero,
// denormals, infinities and NaNs, and anything below 1 Hz or beyond what a DWORD counts are
// no sampling rate.
double extendedRate(const BYTE *bytes)
{
    const DWORD exponent = (DWORD)(bytes[0] & 0x7F) << 8 | bytes[1];
    const ULONGLONG mantissa = (ULONGLONG)bigEndian32(bytes + 2) << 32 | bigEndian32(bytes + 6);
    if ((bytes[0] & 0x80) || exponent < kExponentBias || exponent > kExponentBias + kLargestRateExponent ||
        !(mantissa >> kMantissaBits))
        return 0;
    // A power of two divides without rounding; the mantissa alone loses bits past 53, far
    // below a thousandth of a hertz at these exponents.
    const DWORD shift = kMantissaBits - (exponent - kExponentBias);
    return (double)mantissa / (double)(1ull << shift);
}

struct Common {
    int channels;
    DWORD frames;
    double rate;
    BOOL pcm;
};

BOOL readCommon(BoundedFile *file, const RiffChunk &chunk, BOOL compressed, Common *common)
{
    if (chunk.size < kCommonSize)
        return FALSE;
    const DWORD count = compressed && chunk.size >= kCompressedCommonSize ? kCompressedCommonSize : kCommonSize;
    const BYTE *bytes = bytesAt(file, chunk.data, count);
    if (!bytes)
        return FALSE;
    common->channels = (short)(bytes[0] << 8 | bytes[1]);
    common->frames = bigEndian32(bytes + 2);
    common->rate = extendedRate(bytes + kRateAt);
    common->pcm = !compressed;
    if (count == kCompressedCommonSize)
        for (const char *type : kPcmTypes)
            common->pcm |= memcmp(bytes + kCompressionAt, type, 4) == 0;
    return TRUE;
}

BOOL isId3Chunk(const RiffChunk &chunk)
{
    return memcmp(chunk.id, "ID3 ", 4) == 0 || memcmp(chunk.id, "id3 ", 4) == 0;
}

// Where the first ID3 chunk's tag begins, or 0 for none.
ULONGLONG id3ChunkAt(BoundedFile *file, ULONGLONG start)
{
    if (!isFormOf(file, start, "FORM", kAiffForms))
        return 0;
    // The FORM size is not trusted, as RIFF's is not: the chunks go on to the file's end.
    RiffChunk chunk;
    for (ULONGLONG at = start + kRiffHeaderSize; at < file->size && readChunk(file, at, file->size, kBigEndianSizes, &chunk);
         at = riffChunkEnd(chunk))
        if (isId3Chunk(chunk))
            return chunk.data;
    return 0;
}

void readId3Chunk(const TagPlace *place, TagTexts *texts)
{
    const ULONGLONG at = id3ChunkAt(place->file, place->streamAt);
    if (at)
        readId3v2(place->file, at, texts);
}

void readId3ChunkPictures(const TagPlace *place, PictureSink *sink)
{
    const ULONGLONG at = id3ChunkAt(place->file, place->streamAt);
    if (at)
        readId3v2Pictures(place->file, at, sink);
}

BOOL readAiffProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    if (!isFormOf(file, start, "FORM", kAiffForms))
        return FALSE;
    properties->container = kAiff;
    const BYTE *form = bytesAt(file, start, kRiffHeaderSize);
    if (!form)
        return FALSE;
    const BOOL compressed = memcmp(form + 8, "AIFC", 4) == 0;

    Common common = {};
    BOOL haveCommon = FALSE, haveSound = FALSE;
    ULONGLONG soundBytes = 0;
    RiffChunk chunk;
    for (ULONGLONG at = start + kRiffHeaderSize;
         !(haveCommon && haveSound) && at < file->size && readChunk(file, at, file->size, kBigEndianSizes, &chunk);
         at = riffChunkEnd(chunk)) {
        if (!haveCommon && memcmp(chunk.id, "COMM", 4) == 0 && !(haveCommon = readCommon(file, chunk, compressed, &common)))
            return FALSE;
        if (!haveSound && memcmp(chunk.id, "SSND", 4) == 0) {
            haveSound = TRUE;
            const ULONGLONG held = file->size - chunk.data;
            const ULONGLONG size = chunk.size < held ? chunk.size : held;
            soundBytes = size > kSoundHeaderSize ? size - kSoundHeaderSize : 0;
        }
    }
    if (!haveCommon || common.channels <= 0 || common.rate == 0)
        return FALSE;
    properties->codec = common.pcm ? kPcm : kNoCodec;
    properties->channels = (DWORD)common.channels;
    properties->sampleRate = roundedDword(common.rate);
    const double seconds = common.frames / common.rate;
    properties->durationMs = millisecondsOf(seconds);
    // AIFF states no bitrate: the samples' bytes over their length give it.
    properties->bitrate = averageKilobits(soundBytes, seconds);
    return TRUE;
}

BOOL claimsAiff(const BYTE *magic)
{
    return memcmp(magic, "FORM", 4) == 0 && (memcmp(magic + 8, "AIFF", 4) == 0 || memcmp(magic + 8, "AIFC", 4) == 0);
}

// As for every format, the ANSI record's own tag comes after the tags any file may carry.
const TagReader kAnsiTags[] = {readId3Chunk, NULL};
// The ID3 chunk is where AIFF writers put their tag; the others are what taggers that know no
// chunks leave at either end.
const TagReader kWideTags[] = {readId3Chunk, readLeadingId3v2, readApeTag, readId3v1Trailer, NULL};
const CodecName kCodecs[] = {{kPcm, "PCM"}, {kNoCodec, NULL}};
const PictureReader kPictureTags[] = {readId3ChunkPictures, readLeadingId3v2Pictures, readApeTagPictures, NULL};

} // namespace

extern const Format kAiffFormat = {claimsAiff, readAiffProperties, kAnsiTags, kWideTags, kCodecs, kPictureTags};
