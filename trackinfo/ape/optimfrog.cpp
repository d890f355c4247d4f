#include "ape/ape_formats.h"

#include "io/byte_order.h"

#include <string.h>

namespace {

// "OFR ", the 32-bit little-endian size of the header's data (12, or 15 and more from the
// encoders that add their version and mode), then the samples of all channels together (48
// bits: 32, then the upper 16), the sample type (a byte), the channels less one (a byte) and
// the rate (32 bits).
const DWORD kMarkSize = 4;
const DWORD kDataSizeAt = 4;
const DWORD kDataAt = 8;
const DWORD kPlainDataSize = 12;
const DWORD kHeaderSize = kDataAt + kPlainDataSize;
const DWORD kLeastVersionedDataSize = 15;
const DWORD kSamplesAt = 8;
const DWORD kSamplesHighAt = 12;
const DWORD kChannelsAt = 15;
const DWORD kRateAt = 16;

BOOL claimsOptimFrog(const BYTE *magic)
{
    return memcmp(magic, "OFR ", kMarkSize) == 0;
}

BOOL readOptimFrogProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    const BYTE *mark = bytesAt(file, start, kMarkSize);
    if (!mark || !claimsOptimFrog(mark))
        return FALSE;
    properties->container = kOptimFrogStream;
    properties->codec = kOptimFrog;
    const BYTE *header = bytesAt(file, start, kHeaderSize);
    if (!header)
        return FALSE;
    const DWORD dataSize = littleEndian32(header + kDataSizeAt);
    if ((dataSize != kPlainDataSize && dataSize < kLeastVersionedDataSize) || !inFile(file, start + kDataAt, dataSize))
        return FALSE;
    const ULONGLONG samples =
        (ULONGLONG)((DWORD)header[kSamplesHighAt] | (DWORD)header[kSamplesHighAt + 1] << 8) << 32 |
        littleEndian32(header + kSamplesAt);
    const DWORD channels = header[kChannelsAt] + 1U;
    const DWORD rate = littleEndian32(header + kRateAt);
    if (rate == 0)
        return FALSE;
    properties->channels = channels;
    properties->sampleRate = rate;
    setLengthAndBitrate(file, start, (double)samples / channels / rate, properties);
    return TRUE;
}

const CodecName kCodecs[] = {{kOptimFrog, "OptimFROG"}, {kNoCodec, NULL}};

} // namespace

extern const Format kOptimFrogFormat = {claimsOptimFrog, readOptimFrogProperties, kNoOwnTags, kApeFirstTags, kCodecs,
                                     kApeFirstPictures};
