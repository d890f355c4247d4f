#include "riff/chunks.h"

#include "io/byte_order.h"

#include <string.h>

namespace {

const DWORD kChunkHeaderSize = 8;
const DWORD kFormAt = 8;

} // namespace

BOOL isFormOf(BoundedFile *file, ULONGLONG at, const char *container, const char *const *forms)
{
    const BYTE *header = bytesAt(file, at, kRiffHeaderSize);
    if (!header || memcmp(header, container, 4) != 0)
        return FALSE;
    for (; *forms; ++forms)
        if (memcmp(header + kFormAt, *forms, 4) == 0)
            return TRUE;
    return FALSE;
}

BOOL isRiffForm(BoundedFile *file, ULONGLONG at, const char *form)
{
    const char *const forms[] = {form, NULL};
    return isFormOf(file, at, "RIFF", forms);
}

BOOL readChunk(BoundedFile *file, ULONGLONG at, ULONGLONG end, ChunkSizes sizes, RiffChunk *chunk)
{
    if (kChunkHeaderSize > end - at)
        return FALSE;
    const BYTE *header = bytesAt(file, at, kChunkHeaderSize);
    if (!header)
        return FALSE;
    memcpy(chunk->id, header, 4);
    chunk->data = at + kChunkHeaderSize;
    chunk->size = sizes == kBigEndianSizes ? bigEndian32(header + 4) : littleEndian32(header + 4);
    return TRUE;
}

ULONGLONG riffChunkEnd(const RiffChunk &chunk)
{
    return chunk.data + chunk.size + (chunk.size & 1);
}
