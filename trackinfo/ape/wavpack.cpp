#include "ape/ape_formats.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/tags.h"

#include <string.h>

namespace {

// A block: "wvpk", the size of the rest of the block, the stream version, the upper bytes of
// the block's index and of the total samples, then (32 bits each) the lower part of the total
// samples, of the index, the samples in this block, the flags and a checksum. Metadata
// sub-blocks fill the rest.
const DWORD kBlockHeaderSize = 32;
const DWORD kSizeFieldEnd = 8;
const DWORD kVersionAt = 8;
const DWORD kIndexHighAt = 10;
const DWORD kTotalHighAt = 11;
const DWORD kTotalAt = 12;
const DWORD kIndexAt = 16;
const DWORD kSamplesAt = 20;
const DWORD kFlagsAt = 24;
// The versions of the stream that decoders since WavPack 4 read.
const DWORD kOldestVersion = 0x402;
const DWORD kNewestVersion = 0x410;
// The lower part of the total all ones: the writer did not know the length (a pipe).
const DWORD kUnknownTotal = 0xFFFFFFFFu;

const DWORD kMonoFlag = 0x4;
const DWORD kRateShift = 23;
const DWORD kRateMask = 0xF;
const DWORD kDsdFlag = 0x80000000u;
// The rate index that says "another rate": the sample-rate sub-block gives it.
const DWORD kOtherRate = 15;
const DWORD kRates[kOtherRate] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                  32000, 44100, 48000, 64000, 88200, 96000, 192000};

// A sub-block: an ID byte and a size in 16-bit words, one byte of it, or three after the
// large flag; the odd-size flag says the last byte of the data is padding.
const BYTE kSubBlockId = 0x3F;
const BYTE kOddSize = 0x40;
const BYTE kLargeSize = 0x80;
const DWORD kLargeHeaderSize = 4;
const DWORD kSmallHeaderSize = 2;
const BYTE kChannelInfo = 0x0D;
const BYTE kDsdBlock = 0x0E;
const BYTE kSampleRate = 0x27;
// A channel-info sub-block of six bytes or more counts up to 4096 channels in 12 bits, less one.
const DWORD kWideChannelInfo = 6;
// DSD audio is stored as bytes of eight one-bit samples; each sample count counts bytes.
const DWORD kDsdSamplesPerByte = 8;
// DSD1024, the fastest rate in use, needs a shift of 7 at most; a larger one is damage.
const DWORD kLargestDsdShift = 8;

struct BlockHeader {
    DWORD blockSize; // all of it, header included
    DWORD version;
    ULONGLONG index;
    DWORD samples;
    DWORD flags;
};

BOOL claimsWavPack(const BYTE *magic)
{
    const DWORD version = littleEndian16(magic + kVersionAt);
    return memcmp(magic, "wvpk", 4) == 0 && version >= kOldestVersion && version <= kNewestVersion;
}

BOOL parseBlockHeader(const BYTE *bytes, BlockHeader *header)
{
    if (!claimsWavPack(bytes))
        return FALSE;
    const DWORD rest = littleEndian32(bytes + 4);
    if (rest < kBlockHeaderSize - kSizeFieldEnd || rest > 0xFFFFFFFFu - kSizeFieldEnd)
        return FALSE;
    header->blockSize = rest + kSizeFieldEnd;
    header->version = littleEndian16(bytes + kVersionAt);
    header->index = (ULONGLONG)bytes[kIndexHighAt] << 32 | littleEndian32(bytes + kIndexAt);
    header->samples = littleEndian32(bytes + kSamplesAt);
    header->flags = littleEndian32(bytes + kFlagsAt);
    return TRUE;
}

// The total samples the first block states, or FALSE when its writer did not know them. The
// 40-bit count skips the lower part's value of all ones in every round of 2^32.
BOOL statedTotal(const BYTE *first, ULONGLONG *total)
{
    const DWORD low = littleEndian32(first + kTotalAt);
    if (low == kUnknownTotal)
        return FALSE;
    const ULONGLONG high = first[kTotalHighAt];
    *total = (high << 32) + low - high;
    return TRUE;
}

// What the first block's metadata says beyond its header; zeros for what it does not say.
struct BlockMetadata {
    DWORD rate;
    DWORD channels;
    DWORD dsdShift;
    BOOL dsdShiftKnown;
};

void readSubBlock(const BYTE *data, DWORD length, BYTE id, BlockMetadata *metadata)
{
    if (id == kSampleRate && length >= 3)
        metadata->rate = length >= 4 ? littleEndian32(data) : littleEndian24(data);
    else if (id == kChannelInfo && length >= kWideChannelInfo)
        metadata->channels = (data[0] | (DWORD)(data[2] & 0xF) << 8) + 1;
    else if (id == kChannelInfo && length >= 1)
        metadata->channels = data[0];
    else if (id == kDsdBlock && length >= 1) {
        metadata->dsdShift = data[0];
        metadata->dsdShiftKnown = TRUE;
    }
}

// The sub-blocks of the block at `at`, as far as they lie inside both the block and the file;
// one that claims more than its block holds ends the walk.
void readMetadata(BoundedFile *file, ULONGLONG at, const BlockHeader *header, BlockMetadata *metadata)
{
    ULONGLONG end = at + header->blockSize;
    if (end > file->size)
        end = file->size;
    ULONGLONG position = at + kBlockHeaderSize;
    while (end - position >= kSmallHeaderSize) {
        const BYTE *bytes = bytesAt(file, position, kSmallHeaderSize);
        if (!bytes)
            return;
        const BYTE id = bytes[0];
        DWORD words = bytes[1];
        DWORD headerSize = kSmallHeaderSize;
        if (id & kLargeSize) {
            if (end - position < kLargeHeaderSize || !(bytes = bytesAt(file, position, kLargeHeaderSize)))
                return;
            words = littleEndian24(bytes + 1);
            headerSize = kLargeHeaderSize;
        }
        const ULONGLONG dataAt = position + headerSize;
        const ULONGLONG size = (ULONGLONG)words * 2;
        if (size > end - dataAt)
            return;
        const DWORD length = (DWORD)size - (size && (id & kOddSize) ? 1 : 0);
        const BYTE wanted = id & kSubBlockId;
        if ((wanted == kSampleRate || wanted == kChannelInfo || wanted == kDsdBlock) && length <= kWindowSize) {
            const BYTE *data = bytesAt(file, dataAt, length);
            if (!data)
                return;
            readSubBlock(data, length, wanted, metadata);
        }
        position = dataAt + size;
    }
}

// The samples from the first block's to the end of the last block that holds any, found by
// searching backward from `end` for a block header of the first block's version that ends
// inside the stream: blocks of no samples (a trailing checksum) are passed over, and so is
// a last block cut short. FALSE when the search finds none within the read budget.
BOOL samplesToLastBlock(BoundedFile *file, ULONGLONG first, ULONGLONG end, const BlockHeader *firstHeader,
                        ULONGLONG *samples)
{
    if (end - first < kBlockHeaderSize)
        return FALSE;
    // Each read holds the candidate starts [from, last] and the whole header of each.
    const DWORD starts = kWindowSize - (kBlockHeaderSize - 1);
    ULONGLONG last = end - kBlockHeaderSize;
    for (;;) {
        const ULONGLONG from = last - first >= starts ? last - (starts - 1) : first;
        const BYTE *bytes = bytesAt(file, from, (DWORD)(last - from) + kBlockHeaderSize);
        if (!bytes)
            return FALSE;
        for (ULONGLONG at = last + 1; at-- > from;) {
            BlockHeader header;
            const BYTE *candidate = bytes + (at - from);
            if (candidate[0] != 'w' || !parseBlockHeader(candidate, &header))
                continue;
            if (header.version != firstHeader->version || header.blockSize > end - at || header.samples == 0 ||
                header.index < firstHeader->index)
                continue;
            *samples = header.index + header.samples - firstHeader->index;
            return TRUE;
        }
        if (from == first)
            return FALSE;
        last = from - 1;
    }
}

BOOL readWavPackProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    const BYTE *bytes = bytesAt(file, at, kBlockHeaderSize);
    BlockHeader header;
    if (!bytes || !claimsWavPack(bytes))
        return FALSE;
    properties->container = kWavPackStream;
    if (!parseBlockHeader(bytes, &header))
        return FALSE;
    ULONGLONG samples;
    const BOOL stated = header.index == 0 && statedTotal(bytes, &samples);

    BlockMetadata metadata = {};
    readMetadata(file, at, &header, &metadata);
    const DWORD rateIndex = (header.flags >> kRateShift) & kRateMask;
    const DWORD rate = rateIndex == kOtherRate ? metadata.rate : kRates[rateIndex];
    if (rate == 0)
        return FALSE;
    const DWORD channels = metadata.channels ? metadata.channels : header.flags & kMonoFlag ? 1 : 2;

    // A DSD stream counts bytes of eight one-bit samples, at the index's rate shifted left by
    // the first byte of its DSD sub-block (88200 by 2 for DSD64's 352800 bytes a second); the
    // record states the one-bit rate, eight times that.
    ULONGLONG samplesPerSecond = rate;
    DWORD statedRate = rate;
    if (header.flags & kDsdFlag) {
        if (!metadata.dsdShiftKnown || metadata.dsdShift > kLargestDsdShift)
            return FALSE;
        samplesPerSecond = (ULONGLONG)rate << metadata.dsdShift;
        const ULONGLONG dsdRate = samplesPerSecond * kDsdSamplesPerByte;
        if (dsdRate > kLargestDword)
            return FALSE;
        statedRate = (DWORD)dsdRate;
    }
    properties->codec = kWavPack;
    properties->sampleRate = statedRate;
    properties->channels = channels;

    const ULONGLONG end = endBeforeTrailingTags(file, at);
    if (!stated && !samplesToLastBlock(file, at, end, &header, &samples))
        return TRUE;
    const double seconds = (double)samples / samplesPerSecond;
    properties->durationMs = millisecondsOf(seconds);
    properties->bitrate = averageKilobits(end - at, seconds);
    return TRUE;
}

const CodecName kCodecs[] = {{kWavPack, "WavPack"}, {kNoCodec, NULL}};

} // namespace

extern const Format kWavPackFormat = {claimsWavPack, readWavPackProperties, kNoOwnTags, kApeFirstTags, kCodecs,
                                      kApeFirstPictures};
