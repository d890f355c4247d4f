#include "dsd/dsd.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/id3v2.h"
#include "tags/tags.h"

#include <string.h>

namespace {

// Every chunk is an ID, a 64-bit big-endian size and its data, padded to an even length; the
// file is one FRM8 chunk of the form type "DSD ".
const DWORD kChunkHeaderSize = 12;
const DWORD kFormHeaderSize = 16;
const DWORD kTypeSize = 4;
// FRTE: the count of DST frames (32 bits), then their rate per second (16).
const DWORD kFrameInfoSize = 6;
// DIAR and DITI: a 32-bit count of the text's bytes, then the text.
const DWORD kTextCountSize = 4;

struct MasterText {
    char id[5];
    TagField field;
};

const MasterText kMasterTexts[] = {{"DITI", kTitle}, {"DIAR", kArtist}};

struct DffChunk {
    BYTE id[4];
    ULONGLONG data;
    ULONGLONG size;
};

ULONGLONG bigEndian64(const BYTE *bytes)
{
    return (ULONGLONG)bigEndian32(bytes) << 32 | bigEndian32(bytes + 4);
}

// The chunk at `at` inside [at, end); FALSE when its header does not fit, it runs past its
// parent's end or it cannot be read: a chunk overrunning its parent ends the walk.
BOOL readDffChunk(BoundedFile *file, ULONGLONG at, ULONGLONG end, DffChunk *chunk)
{
    if (at > end || kChunkHeaderSize > end - at)
        return FALSE;
    const BYTE *header = bytesAt(file, at, kChunkHeaderSize);
    if (!header)
        return FALSE;
    memcpy(chunk->id, header, 4);
    chunk->data = at + kChunkHeaderSize;
    chunk->size = bigEndian64(header + 4);
    return chunk->size <= end - chunk->data;
}

ULONGLONG dffChunkEnd(const DffChunk &chunk)
{
    return chunk.data + chunk.size + (chunk.size & 1);
}

BOOL isChunk(const DffChunk &chunk, const char *id)
{
    return memcmp(chunk.id, id, 4) == 0;
}

// The form type lies past the quick bytes: DSDIFF is told on the second look, as the
// modules are, which an MPEG frame's sync never reaches.
BOOL claimsDsdiff(const BYTE *magic)
{
    return memcmp(magic, "FRM8", 4) == 0 && memcmp(magic + 12, "DSD ", 4) == 0;
}

// The walks below go on to the file's end: the form's size is not trusted any more than
// RIFF's is, as taggers append an ID3 chunk without always fixing it.
BOOL isDsdiff(BoundedFile *file, ULONGLONG start)
{
    const BYTE *header = bytesAt(file, start, kFormHeaderSize);
    return header && claimsDsdiff(header);
}

// Whether the chunk is a PROP of sound properties; its own chunks follow the type.
BOOL isSoundProperties(BoundedFile *file, const DffChunk &chunk)
{
    if (!isChunk(chunk, "PROP") || chunk.size < kTypeSize)
        return FALSE;
    const BYTE *type = bytesAt(file, chunk.data, kTypeSize);
    return type && memcmp(type, "SND ", 4) == 0;
}

// Where the tag of the first "ID3 " chunk at the top level or among the sound properties
// begins, or 0 for none.
ULONGLONG id3ChunkAt(BoundedFile *file, ULONGLONG start)
{
    if (!isDsdiff(file, start))
        return 0;
    DffChunk chunk, inner;
    for (ULONGLONG at = start + kFormHeaderSize; readDffChunk(file, at, file->size, &chunk); at = dffChunkEnd(chunk)) {
        if (isChunk(chunk, "ID3 "))
            return chunk.data;
        if (!isSoundProperties(file, chunk))
            continue;
        const ULONGLONG end = chunk.data + chunk.size;
        for (ULONGLONG in = chunk.data + kTypeSize; readDffChunk(file, in, end, &inner); in = dffChunkEnd(inner))
            if (isChunk(inner, "ID3 "))
                return inner.data;
    }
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

// DIIN's title and artist texts, in the system's ANSI code page as the edited master's notes are.
void readMasterTexts(const TagPlace *place, TagTexts *texts)
{
    BoundedFile *file = place->file;
    const ULONGLONG start = place->streamAt;
    if (!isDsdiff(file, start))
        return;
    DffChunk chunk, inner;
    for (ULONGLONG at = start + kFormHeaderSize; readDffChunk(file, at, file->size, &chunk); at = dffChunkEnd(chunk)) {
        if (!isChunk(chunk, "DIIN"))
            continue;
        const ULONGLONG end = chunk.data + chunk.size;
        for (ULONGLONG in = chunk.data; readDffChunk(file, in, end, &inner); in = dffChunkEnd(inner))
            for (const MasterText &text : kMasterTexts) {
                if (!isChunk(inner, text.id) || !wants(texts, text.field) || inner.size < kTextCountSize)
                    continue;
                const BYTE *count = bytesAt(file, inner.data, kTextCountSize);
                if (!count)
                    return;
                // A count past its chunk is damage: the text is not taken from beyond it.
                const DWORD length = bigEndian32(count);
                if (length > inner.size - kTextCountSize ||
                    !keepFileText(file, inner.data + kTextCountSize, length, texts, text.field, kAnsiCodePage))
                    return;
            }
        return;
    }
}

struct DsdiffAudio {
    DWORD rate;
    DWORD channels;
    BYTE compression[4];
    BOOL haveProperties;
    BOOL haveSound;
    BOOL compressed;
    ULONGLONG soundBytes;
    DWORD frames;
    DWORD frameRate;
};

void readSoundProperties(BoundedFile *file, const DffChunk &chunk, DsdiffAudio *audio)
{
    const ULONGLONG end = chunk.data + chunk.size;
    DffChunk inner;
    for (ULONGLONG in = chunk.data + kTypeSize; readDffChunk(file, in, end, &inner); in = dffChunkEnd(inner)) {
        const BYTE *bytes = NULL;
        if (isChunk(inner, "FS  ") && inner.size >= 4 && (bytes = bytesAt(file, inner.data, 4)))
            audio->rate = bigEndian32(bytes);
        if (isChunk(inner, "CHNL") && inner.size >= 2 && (bytes = bytesAt(file, inner.data, 2)))
            audio->channels = (DWORD)bytes[0] << 8 | bytes[1];
        if (isChunk(inner, "CMPR") && inner.size >= 4 && (bytes = bytesAt(file, inner.data, 4)))
            memcpy(audio->compression, bytes, 4);
    }
    audio->haveProperties = TRUE;
}

void readFrameInfo(BoundedFile *file, const DffChunk &chunk, DsdiffAudio *audio)
{
    const ULONGLONG end = chunk.data + chunk.size;
    DffChunk inner;
    for (ULONGLONG in = chunk.data; readDffChunk(file, in, end, &inner); in = dffChunkEnd(inner))
        if (isChunk(inner, "FRTE")) {
            const BYTE *bytes = inner.size >= kFrameInfoSize ? bytesAt(file, inner.data, kFrameInfoSize) : NULL;
            if (bytes) {
                audio->frames = bigEndian32(bytes);
                audio->frameRate = (DWORD)bytes[4] << 8 | bytes[5];
            }
            return;
        }
}

BOOL readDsdiffProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    if (!isDsdiff(file, start))
        return FALSE;
    properties->container = kDsdiff;
    DsdiffAudio audio = {};
    DffChunk chunk;
    for (ULONGLONG at = start + kFormHeaderSize;
         !(audio.haveProperties && audio.haveSound) && readDffChunk(file, at, file->size, &chunk);
         at = dffChunkEnd(chunk)) {
        if (!audio.haveProperties && isSoundProperties(file, chunk))
            readSoundProperties(file, chunk, &audio);
        if (!audio.haveSound && (isChunk(chunk, "DSD ") || isChunk(chunk, "DST "))) {
            audio.haveSound = TRUE;
            audio.compressed = isChunk(chunk, "DST ");
            audio.soundBytes = chunk.size;
            if (audio.compressed)
                readFrameInfo(file, chunk, &audio);
        }
    }
    if (audio.rate == 0 || audio.channels == 0)
        return FALSE;
    properties->sampleRate = audio.rate;
    properties->channels = audio.channels;
    const BOOL dst = memcmp(audio.compression, "DST ", 4) == 0;
    const BOOL dsd = memcmp(audio.compression, "DSD ", 4) == 0;
    properties->codec = dst ? kDst : dsd ? kDsd : kNoCodec;
    if (!audio.haveSound)
        return TRUE;
    if (audio.compressed) {
        // DST's frames play for 1/frame rate seconds each whatever their compressed size: the
        // chunk's bytes over that length are the average bitrate.
        const double seconds = audio.frameRate ? (double)audio.frames / audio.frameRate : 0;
        properties->durationMs = millisecondsOf(seconds);
        properties->bitrate = averageKilobits(audio.soundBytes, seconds);
    } else {
        // One bit per sample and channel, uncompressed, as in DSF.
        properties->durationMs = millisecondsOf((double)audio.soundBytes * 8 / audio.channels / audio.rate);
        properties->bitrate = kilobitsOf((double)audio.rate * audio.channels);
    }
    return TRUE;
}

// As for every format, the ANSI record's own tags come after the tags any file may carry.
const TagReader kAnsiTags[] = {readId3Chunk, readMasterTexts, NULL};
const TagReader kWideTags[] = {readId3Chunk, readMasterTexts, readLeadingId3v2, readApeTag, readId3v1Trailer, NULL};
const CodecName kCodecs[] = {{kDsd, "DSD"}, {kDst, "DST"}, {kNoCodec, NULL}};
// The master's texts hold no picture.
const PictureReader kPictureTags[] = {readId3ChunkPictures, readLeadingId3v2Pictures, readApeTagPictures, NULL};

} // namespace

extern const Format kDsdiffFormat = {claimsDsdiff, readDsdiffProperties, kAnsiTags, kWideTags, kCodecs, kPictureTags};
