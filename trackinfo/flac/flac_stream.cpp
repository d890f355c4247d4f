#include "flac/flac_stream.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "flac/flac.h"

#include <string.h>

namespace {

const DWORD kMarkerSize = 4;
const DWORD kBlockHeaderSize = 4;
const BYTE kLastBlock = 0x80;
const BYTE kBlockType = 0x7F;
const BYTE kStreamInfo = 0;
const BYTE kInvalidBlock = 127;
const DWORD kStreamInfoSize = 34;

// Where the frames begin: after the block marked last. 0 when a block runs past the file.
ULONGLONG framesStart(BoundedFile *file, ULONGLONG block)
{
    for (;;) {
        const BYTE *header = bytesAt(file, block, kBlockHeaderSize);
        if (!header || (header[0] & kBlockType) == kInvalidBlock)
            return 0;
        const ULONGLONG end = block + kBlockHeaderSize + bigEndian24(header + 1);
        if (!inFile(file, block, end - block))
            return 0;
        if (header[0] & kLastBlock)
            return end;
        block = end;
    }
}

} // namespace

BOOL readFlacStream(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    properties->container = kFlacStream;
    const ULONGLONG firstBlock = at + kMarkerSize;
    const BYTE *header = bytesAt(file, firstBlock, kBlockHeaderSize);
    if (!header || (header[0] & kBlockType) != kStreamInfo || bigEndian24(header + 1) < kStreamInfoSize)
        return FALSE;
    const BYTE *info = bytesAt(file, firstBlock + kBlockHeaderSize, kStreamInfoSize);
    if (!info)
        return FALSE;
    const DWORD rate = (DWORD)info[10] << 12 | (DWORD)info[11] << 4 | info[12] >> 4;
    const DWORD channels = ((info[12] >> 1) & 0x07) + 1;
    const ULONGLONG samples = (ULONGLONG)(info[13] & 0x0F) << 32 | bigEndian32(info + 14);
    if (rate == 0)
        return FALSE;
    properties->codec = kFlac;
    properties->sampleRate = rate;
    properties->channels = channels;
    const double seconds = (double)samples / rate;
    properties->durationMs = millisecondsOf(seconds);
    const ULONGLONG frames = framesStart(file, firstBlock);
    if (frames)
        properties->bitrate = averageKilobits(file->size - frames, seconds);
    return TRUE;
}

namespace {

BOOL claimsFlac(const BYTE *magic)
{
    return memcmp(magic, "fLaC", 4) == 0;
}

void readFlacTags(const TagPlace *place, TagTexts *texts)
{
    readFlac(place->file, place->streamAt, texts);
}

const TagReader kAnsiTags[] = {readFlacTags, NULL};
// The stream's own comment first; an ID3v2 tag ahead of the stream and an ID3v1 trailer are
// what older taggers left.
const TagReader kWideTags[] = {readFlacTags, readLeadingId3v2, readId3v1Trailer, NULL};
const CodecName kCodecs[] = {{kFlac, "FLAC"}, {kNoCodec, NULL}};

} // namespace

extern const Format kFlacFormat = {claimsFlac, readFlacStream, kAnsiTags, kWideTags, kCodecs};
