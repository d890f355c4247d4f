#include "flac/flac.h"

#include "io/byte_order.h"
#include "tags/vorbis_comment.h"

#include <string.h>

namespace {

const DWORD kMarkerSize = 4;
const DWORD kBlockHeaderSize = 4;
const BYTE kLastBlock = 0x80;
const BYTE kBlockType = 0x7F;
const BYTE kVorbisCommentBlock = 4;
const BYTE kInvalidBlock = 127;

} // namespace

void readFlac(BoundedFile *file, ULONGLONG at, TagTexts *texts)
{
    const BYTE *marker = bytesAt(file, at, kMarkerSize);
    if (!marker || memcmp(marker, "fLaC", kMarkerSize) != 0)
        return;

    // Blocks the record does not use, such as a picture, are sought past.
    ULONGLONG block = at + kMarkerSize;
    for (;;) {
        const BYTE *header = bytesAt(file, block, kBlockHeaderSize);
        if (!header)
            return;
        const BYTE type = header[0] & kBlockType;
        const BOOL last = (header[0] & kLastBlock) != 0;
        const ULONGLONG length = bigEndian24(header + 1);
        const ULONGLONG data = block + kBlockHeaderSize;
        if (type == kInvalidBlock)
            return;
        if (type == kVorbisCommentBlock) {
            // Some writers declare the block shorter than the comments it holds; as careful
            // readers do, the comments are read as far as they are well formed in the file.
            FileRange range = {file, data, file->size};
            ByteSource source = rangeSource(&range);
            readVorbisComment(&source, texts);
            return;
        }
        if (last || !inFile(file, data, length))
            return;
        block = data + length;
    }
}
