#include "flac/blocks.h"

#include "io/byte_order.h"

namespace {

const DWORD kBlockHeaderSize = 4;
const BYTE kLastBlock = 0x80;
const BYTE kBlockType = 0x7F;
const BYTE kInvalidBlock = 127;

} // namespace

BOOL readFlacBlock(BoundedFile *file, ULONGLONG at, FlacBlock *block)
{
    const BYTE *header = bytesAt(file, at, kBlockHeaderSize);
    if (!header || (header[0] & kBlockType) == kInvalidBlock)
        return FALSE;
    block->type = header[0] & kBlockType;
    block->last = (header[0] & kLastBlock) != 0;
    block->length = bigEndian24(header + 1);
    block->data = at + kBlockHeaderSize;
    return TRUE;
}

BOOL nextFlacBlock(BoundedFile *file, FlacBlock *block)
{
    if (block->last || !inFile(file, block->data, block->length))
        return FALSE;
    return readFlacBlock(file, block->data + block->length, block);
}
