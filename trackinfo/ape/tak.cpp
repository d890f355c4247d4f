#include "ape/ape_formats.h"

#include <string.h>

namespace {

// "tBaK", then metadata blocks, each a type byte (its low 7 bits) and a 24-bit little-endian
// size of the block's data, whose last 3 bytes are a CRC. The end block (type 0) ends them.
const DWORD kMarkSize = 4;
const DWORD kBlockHeaderSize = 4;
const BYTE kEndBlock = 0;
const BYTE kStreamInfoBlock = 1;
const DWORD kCrcSize = 3;

// The stream info: bit fields read from each byte's lowest bit up. The encoder (10 bits) and
// the frame size (4) come first, then the samples a channel (35), the data type (3), the rate
// less 6000 (18), the sample size less 8 (5) and the channels less one (4).
const DWORD kStreamInfoSize = 10;
const DWORD kSamplesBit = 14;
const DWORD kSamplesBits = 35;
const DWORD kRateBit = 52;
const DWORD kRateBits = 18;
const DWORD kLowestRate = 6000;
const DWORD kChannelsBit = 75;
const DWORD kChannelsBits = 4;

ULONGLONG bitField(const BYTE *bytes, DWORD first, DWORD count)
{
    ULONGLONG value = 0;
    for (DWORD i = 0; i < count; ++i) {
        const DWORD bit = first + i;
        value |= (ULONGLONG)(bytes[bit / 8] >> bit % 8 & 1) << i;
    }
    return value;
}

BOOL claimsTak(const BYTE *magic)
{
    return memcmp(magic, "tBaK", kMarkSize) == 0;
}

BOOL readStreamInfo(BoundedFile *file, ULONGLONG start, ULONGLONG at, AudioProperties *properties)
{
    const BYTE *info = bytesAt(file, at, kStreamInfoSize);
    if (!info)
        return FALSE;
    const ULONGLONG samples = bitField(info, kSamplesBit, kSamplesBits);
    const DWORD rate = (DWORD)bitField(info, kRateBit, kRateBits) + kLowestRate;
    properties->channels = (DWORD)bitField(info, kChannelsBit, kChannelsBits) + 1;
    properties->sampleRate = rate;
    setLengthAndBitrate(file, start, (double)samples / rate, properties);
    return TRUE;
}

// The first stream info among the blocks; a block that runs past the file's end ends the walk.
BOOL readTakProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    const BYTE *mark = bytesAt(file, start, kMarkSize);
    if (!mark || !claimsTak(mark))
        return FALSE;
    properties->container = kTakStream;
    properties->codec = kTak;
    for (ULONGLONG at = start + kMarkSize; inFile(file, at, kBlockHeaderSize);) {
        const BYTE *header = bytesAt(file, at, kBlockHeaderSize);
        if (!header)
            return FALSE;
        const BYTE type = header[0] & 0x7F;
        const DWORD size = (DWORD)header[1] | (DWORD)header[2] << 8 | (DWORD)header[3] << 16;
        const ULONGLONG data = at + kBlockHeaderSize;
        if (type == kEndBlock || !inFile(file, data, size))
            return FALSE;
        if (type == kStreamInfoBlock)
            return size >= kStreamInfoSize + kCrcSize && readStreamInfo(file, start, data, properties);
        at = data + size;
    }
    return FALSE;
}

const CodecName kCodecs[] = {{kTak, "TAK"}, {kNoCodec, NULL}};

} // namespace

extern const Format kTakFormat = {claimsTak, readTakProperties, kNoOwnTags, kApeFirstTags, kCodecs,
                                     kApeFirstPictures};
