#include "riff/riff.h"

#include "io/byte_order.h"
#include "tags/id3v2.h"

#include <string.h>

namespace {

const DWORD kRiffHeaderSize = 12;
const DWORD kChunkHeaderSize = 8;
const DWORD kListTypeSize = 4;

struct InfoName {
    char id[5];
    TagField field;
};

const InfoName kInfoNames[] = {
    {"INAM", kTitle}, {"IART", kArtist},  {"IPRD", kAlbum}, {"ICRD", kYear},
    {"ICMT", kComment}, {"IGNR", kGenre}, {"ITRK", kTrack},
};

struct Chunk {
    BYTE id[4];
    ULONGLONG data;
    ULONGLONG size;
};

// The chunk at `at` inside [at, end); FALSE when its header does not fit or cannot be read.
BOOL readChunk(BoundedFile *file, ULONGLONG at, ULONGLONG end, Chunk *chunk)
{
    if (kChunkHeaderSize > end - at)
        return FALSE;
    const BYTE *header = bytesAt(file, at, kChunkHeaderSize);
    if (!header)
        return FALSE;
    memcpy(chunk->id, header, 4);
    chunk->data = at + kChunkHeaderSize;
    chunk->size = littleEndian32(header + 4);
    return TRUE;
}

// Chunks are padded to an even length.
ULONGLONG chunkEnd(const Chunk &chunk)
{
    return chunk.data + chunk.size + (chunk.size & 1);
}

void readInfo(BoundedFile *file, ULONGLONG at, ULONGLONG end, TagTexts *texts)
{
    Chunk chunk;
    for (; at < end && !carriesAll(texts) && readChunk(file, at, end, &chunk); at = chunkEnd(chunk)) {
        if (chunk.size > end - chunk.data)
            return;
        for (const InfoName &name : kInfoNames)
            if (memcmp(chunk.id, name.id, 4) == 0 && wants(texts, name.field) &&
                !keepFileText(file, chunk.data, chunk.size, texts, name.field, kAnsiCodePage))
                return;
    }
}

} // namespace

void readRiff(BoundedFile *file, TagTexts *texts)
{
    const BYTE *header = bytesAt(file, 0, kRiffHeaderSize);
    if (!header || memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0)
        return;
    // Writers that never went back to fix the size leave it short or 0: the chunks go on to
    // the file's end either way.
    const ULONGLONG end = file->size;

    ULONGLONG id3At = 0, infoAt = 0, infoEnd = 0;
    Chunk chunk;
    for (ULONGLONG at = kRiffHeaderSize; at < end && (!id3At || !infoAt) && readChunk(file, at, end, &chunk);
         at = chunkEnd(chunk)) {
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
