#include "ape/ape_formats.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/tags.h"

#include <string.h>

namespace {

const DWORD kVersionAt = 4;
// Versions are four-digit numbers, 3990 for 3.99; the first bytes of a MOD's title that opens
// with "MAC " are letters there, which read as 0x2020 and more.
const DWORD kVersionsEnd = 0x2000;
// From version 3.98 on, a descriptor ("MAC ", the version, padding, then 32-bit sizes, the
// first its own) comes first and the header follows where its size says: the compression
// level and flags (16 bits each), the blocks per frame, the final frame's blocks, the total
// frames (32 bits each), the bits per sample and channels (16) and the rate (32).
const DWORD kDescriptorVersion = 3980;
const DWORD kDescriptorSizeAt = 8;
const DWORD kSmallestDescriptor = 52;
const DWORD kHeaderSize = 24;
const DWORD kBlocksPerFrameAt = 4;
const DWORD kFinalBlocksAt = 8;
const DWORD kFramesAt = 12;
const DWORD kChannelsAt = 18;
const DWORD kRateAt = 20;
// Before it, one header: "MAC ", the version, compression level, flags and channels (16 bits
// each), then the rate, the WAV header's and trailing bytes, the total frames and the final
// frame's blocks (32 bits each). The blocks per frame follow from the version and level.
const DWORD kOldHeaderSize = 32;
const DWORD kOldLevelAt = 6;
const DWORD kOldChannelsAt = 10;
const DWORD kOldRateAt = 12;
const DWORD kOldFramesAt = 24;
const DWORD kOldFinalBlocksAt = 28;
const DWORD kExtraHighLevel = 4000;

struct FrameLayout {
    DWORD frames;
    DWORD blocksPerFrame;
    DWORD finalFrameBlocks;
    DWORD rate;
    DWORD channels;
};

BOOL claimsMonkeysAudio(const BYTE *magic)
{
    const DWORD version = littleEndian16(magic + kVersionAt);
    return memcmp(magic, "MAC ", 4) == 0 && version > 0 && version < kVersionsEnd;
}

DWORD oldBlocksPerFrame(DWORD version, DWORD level)
{
    if (version >= 3950)
        return 73728 * 4;
    if (version >= 3900 || (version >= 3800 && level == kExtraHighLevel))
        return 73728;
    return 9216;
}

BOOL readLayout(BoundedFile *file, ULONGLONG at, FrameLayout *layout)
{
    const BYTE *bytes = bytesAt(file, at, kOldHeaderSize);
    if (!bytes)
        return FALSE;
    const DWORD version = littleEndian16(bytes + kVersionAt);
    if (version < kDescriptorVersion) {
        layout->channels = littleEndian16(bytes + kOldChannelsAt);
        layout->rate = littleEndian32(bytes + kOldRateAt);
        layout->frames = littleEndian32(bytes + kOldFramesAt);
        layout->finalFrameBlocks = littleEndian32(bytes + kOldFinalBlocksAt);
        layout->blocksPerFrame = oldBlocksPerFrame(version, littleEndian16(bytes + kOldLevelAt));
        return TRUE;
    }
    const DWORD descriptorSize = littleEndian32(bytes + kDescriptorSizeAt);
    if (descriptorSize < kSmallestDescriptor)
        return FALSE;
    const BYTE *header = bytesAt(file, at + descriptorSize, kHeaderSize);
    if (!header)
        return FALSE;
    layout->blocksPerFrame = littleEndian32(header + kBlocksPerFrameAt);
    layout->finalFrameBlocks = littleEndian32(header + kFinalBlocksAt);
    layout->frames = littleEndian32(header + kFramesAt);
    layout->channels = littleEndian16(header + kChannelsAt);
    layout->rate = littleEndian32(header + kRateAt);
    return TRUE;
}

BOOL readMonkeysAudioProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    properties->container = kMonkeysAudioStream;
    FrameLayout layout;
    if (!readLayout(file, at, &layout) || layout.rate == 0 || layout.channels == 0)
        return FALSE;
    properties->codec = kMonkeysAudio;
    properties->sampleRate = layout.rate;
    properties->channels = layout.channels;
    // Every frame but the last is whole.
    const ULONGLONG blocks =
        layout.frames ? (ULONGLONG)(layout.frames - 1) * layout.blocksPerFrame + layout.finalFrameBlocks : 0;
    const double seconds = (double)blocks / layout.rate;
    properties->durationMs = millisecondsOf(seconds);
    properties->bitrate = averageKilobits(endBeforeTrailingTags(file, at) - at, seconds);
    return TRUE;
}

const CodecName kCodecs[] = {{kMonkeysAudio, "Monkey's Audio"}, {kNoCodec, NULL}};

} // namespace

extern const Format kMonkeysAudioFormat = {claimsMonkeysAudio, readMonkeysAudioProperties, kNoOwnTags,
                                           kApeFirstTags, kCodecs, kApeFirstPictures};
