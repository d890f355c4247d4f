#include "riff/chunks.h"

#include "io/byte_order.h"

#include <string.h>

namespace {

const DWORD kChunkHeaderSize = 8;
const DWORD kFormAt = 8;

} // namespace

BOOL isRiffForm(BoundedFile *file, ULONGLONG at, const char *form)
{
    const BYTE *header = bytesAt(file, at, kRiffHeaderSize);
    return header && memcmp(header, "RIFF", 4) == 0 && memcmp(header + kFormAt, form, 4) == 0;
}

BOOL readRiffChunk(BoundedFile *file, ULONGLONG at, ULONGLONG end, RiffChunk *chunk)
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

ULONGLONG riffChunkEnd(const RiffChunk &chunk)
{
    return chunk.data + chunk.size + (chunk.size & 1);
}
