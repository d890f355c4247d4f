#include "riff/riff.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "riff/chunks.h"
#include "tags/id3v2.h"

#include <string.h>

namespace {

const DWORD kListTypeSize = 4;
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

struct InfoName {
    char id[5];
    TagField field;
};

const InfoName kInfoNames[] = {
    {"INAM", kTitle}, {"IART", kArtist},  {"IPRD", kAlbum}, {"ICRD", kYear},
    {"ICMT", kComment}, {"IGNR", kGenre}, {"ITRK", kTrack},
};

void readInfo(BoundedFile *file, ULONGLONG at, ULONGLONG end, TagTexts *texts)
{
    RiffChunk chunk;
    for (; at < end && !carriesAll(texts) && readRiffChunk(file, at, end, &chunk); at = riffChunkEnd(chunk)) {
        if (chunk.size > end - chunk.data)
            return;
        for (const InfoName &name : kInfoNames)
            if (memcmp(chunk.id, name.id, 4) == 0 && wants(texts, name.field) &&
                !keepFileText(file, chunk.data, chunk.size, texts, name.field, kAnsiCodePage))
                return;
    }
}

void readRiffTags(const TagPlace *place, TagTexts *texts)
{
    // A RIFF file's chunks are looked for where a RIFF file begins: at the file's start.
    BoundedFile *file = place->file;
    if (!isRiffForm(file, 0, "WAVE"))
        return;
    // Writers that never went back to fix the size leave it short or 0: the chunks go on to
    // the file's end either way.
    const ULONGLONG end = file->size;

    ULONGLONG id3At = 0, infoAt = 0, infoEnd = 0;
    RiffChunk chunk;
    for (ULONGLONG at = kRiffHeaderSize; at < end && (!id3At || !infoAt) && readRiffChunk(file, at, end, &chunk);
         at = riffChunkEnd(chunk)) {
        const ULONGLONG dataEnd = chunk.size < end - chunk.data ? chunk.data + chunk.size : end;
        if (!id3At && (memcmp(chunk.id, "id3 ", 4) == 0 || memcmp(chunk.id, "ID3 ", 4) == 0))
            id3At = chunk.data;
        if (!infoAt && memcmp(chunk.id, "LIST", 4) == 0 && kListTypeSize <= dataEnd - chunk.data) {
            const BYTE *type = bytesAt(file, chunk.data, kListTypeSize);
            if (type && memcmp(type, "INFO", 4) == 0) {
                infoAt = chunk.data + kListTypeSize;
                infoEnd = dataEnd;
            }
        }
    }
    if (id3At) {
        readId3v2(file, id3At, texts);
        settlePairs(texts);
    }
    if (infoAt)
        readInfo(file, infoAt, infoEnd, texts);
}

void readRiffPictures(const TagPlace *place, PictureSink *sink)
{
    BoundedFile *file = place->file;
    if (!isRiffForm(file, 0, "WAVE"))
        return;
    RiffChunk chunk;
    for (ULONGLONG at = kRiffHeaderSize; at < file->size && readRiffChunk(file, at, file->size, &chunk);
         at = riffChunkEnd(chunk))
        if (memcmp(chunk.id, "id3 ", 4) == 0 || memcmp(chunk.id, "ID3 ", 4) == 0) {
            readId3v2Pictures(file, chunk.data, sink);
            return;
        }
}

BOOL readWaveProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    if (!isRiffForm(file, start, "WAVE"))
        return FALSE;
    properties->container = kWave;

    // The RIFF size is not trusted: writers that stream leave it too large or at 0.
    WaveFormat format = {};
    BOOL haveFormat = FALSE, haveData = FALSE;
    ULONGLONG dataBytes = 0;
    RiffChunk chunk;
    for (ULONGLONG at = start + kRiffHeaderSize; !(haveFormat && haveData) && readRiffChunk(file, at, file->size, &chunk);
         at = riffChunkEnd(chunk)) {
        const BOOL isFormat = memcmp(chunk.id, "fmt ", 4) == 0;
        const BOOL isData = memcmp(chunk.id, "data", 4) == 0;
        const DWORD size = (DWORD)chunk.size;
        const ULONGLONG content = chunk.data;
        if (isFormat && !haveFormat && !(haveFormat = readFormat(file, content, size, &format)))
            return FALSE;
        if (isData && !haveData) {
            haveData = TRUE;
            dataBytes = size < file->size - content ? size : file->size - content;
        }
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

BOOL claimsWave(const BYTE *magic)
{
    return memcmp(magic, "RIFF", 4) == 0 && memcmp(magic + 8, "WAVE", 4) == 0;
}

// The ANSI record has never looked inside a RIFF file.
const TagReader kAnsiTags[] = {NULL};
const TagReader kWideTags[] = {readRiffTags, NULL};
const CodecName kCodecs[] = {{kPcm, "PCM"}, {kNoCodec, NULL}};
const PictureReader kPictureTags[] = {readRiffPictures, NULL};

} // namespace

extern const Format kWaveFormat = {claimsWave, readWaveProperties, kAnsiTags, kWideTags, kCodecs, kPictureTags};
