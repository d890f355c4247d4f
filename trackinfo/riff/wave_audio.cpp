#include "riff/wave_audio.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "riff/riff.h"

#include <string.h>

namespace {

const DWORD kRiffHeaderSize = 12;
const DWORD kChunkHeaderSize = 8;
const DWORD kFormatSize = 16;
const DWORD kExtensibleSize = 40;
const DWORD kSubFormatAt = 24;
const WORD kPcmFormat = 1;
const WORD kIeeeFloat = 3;
const WORD kExtensible = 0xFFFE;

WORD littleEndian16(const BYTE *bytes)
{
    return (WORD)(bytes[0] | bytes[1] << 8);
}

struct WaveFormat {
    WORD tag;
    DWORD channels;
    DWORD rate;
    DWORD byteRate;
    DWORD blockAlign;
    DWORD bits;
};

BOOL readFormat(BoundedFile *file, ULONGLONG at, DWORD size, WaveFormat *format)
{
    if (size < kFormatSize)
        return FALSE;
    const DWORD count = size < kExtensibleSize ? size : kExtensibleSize;
    const BYTE *bytes = bytesAt(file, at, count);
    if (!bytes)
        return FALSE;
    format->tag = littleEndian16(bytes);
    format->channels = littleEndian16(bytes + 2);
    format->rate = littleEndian32(bytes + 4);
    format->byteRate = littleEndian32(bytes + 8);
    format->blockAlign = littleEndian16(bytes + 12);
    format->bits = littleEndian16(bytes + 14);
    // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its sub-format GUID.
    if (format->tag == kExtensible && count == kExtensibleSize)
        format->tag = littleEndian16(bytes + kSubFormatAt);
    return TRUE;
}

} // namespace

BOOL readWaveAudio(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    const BYTE *header = bytesAt(file, at, kRiffHeaderSize);
    if (!header || memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0)
        return FALSE;
    properties->container = kWave;

    // The RIFF size is not trusted: writers that stream leave it too large or at 0.
    WaveFormat format = {};
    BOOL haveFormat = FALSE, haveData = FALSE;
    ULONGLONG dataBytes = 0;
    for (ULONGLONG chunk = at + kRiffHeaderSize; !(haveFormat && haveData);) {
        const BYTE *bytes = bytesAt(file, chunk, kChunkHeaderSize);
        if (!bytes)
            break;
        const BOOL isFormat = memcmp(bytes, "fmt ", 4) == 0;
        const BOOL isData = memcmp(bytes, "data", 4) == 0;
        const DWORD size = littleEndian32(bytes + 4);
        const ULONGLONG content = chunk + kChunkHeaderSize;
        if (isFormat && !haveFormat && !(haveFormat = readFormat(file, content, size, &format)))
            return FALSE;
        if (isData && !haveData) {
            haveData = TRUE;
            dataBytes = size < file->size - content ? size : file->size - content;
        }
        // Chunks are padded to an even size.
        chunk = content + size + (size & 1);
    }
    if (!haveFormat || format.rate == 0 || format.channels == 0)
        return FALSE;
    properties->sampleRate = format.rate;
    properties->channels = format.channels;
    if (format.tag == kPcmFormat || format.tag == kIeeeFloat) {
        properties->codec = format.tag == kPcmFormat ? kPcm : kNoCodec;
        properties->bitrate = kilobitsOf((double)format.rate * format.channels * format.bits);
        if (format.blockAlign)
            properties->durationMs = millisecondsOf((double)dataBytes / format.blockAlign / format.rate);
    } else if (format.byteRate) {
        // A compressed format: its average bytes per second are all that tell its length.
        properties->bitrate = kilobitsOf((double)format.byteRate * 8);
        properties->durationMs = millisecondsOf((double)dataBytes / format.byteRate);
    }
    return TRUE;
}

namespace {

BOOL claimsWave(const BYTE *magic)
{
    return memcmp(magic, "RIFF", 4) == 0 && memcmp(magic + 8, "WAVE", 4) == 0;
}

void readRiffTags(const TagPlace *place, TagTexts *texts)
{
    readRiff(place->file, texts);
}

// The ANSI record has never looked inside a RIFF file.
const TagReader kAnsiTags[] = {NULL};
const TagReader kWideTags[] = {readRiffTags, NULL};
const CodecName kCodecs[] = {{kPcm, "PCM"}, {kNoCodec, NULL}};

} // namespace

extern const Format kWaveFormat = {claimsWave, readWaveAudio, kAnsiTags, kWideTags, kCodecs};
