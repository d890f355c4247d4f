#include "mp4/boxes.h"

#include "io/byte_order.h"

#include <string.h>

namespace {

const DWORD kLargeSizeBytes = 8;
// A size of 1 means a 64-bit size follows the type; 0 means the box runs to its parent's end.
const ULONGLONG kLargeSize = 1;
const ULONGLONG kToParentEnd = 0;

} // namespace

BOOL readBox(BoundedFile *file, ULONGLONG at, ULONGLONG parentEnd, BYTE *type, Box *box)
{
    if (at > parentEnd || kBoxHeaderSize > parentEnd - at)
        return FALSE;
    const BYTE *header = bytesAt(file, at, kBoxHeaderSize);
    if (!header)
        return FALSE;
    memcpy(type, header + kBoxTypeAt, 4);
    ULONGLONG size = bigEndian32(header);
    box->content = at + kBoxHeaderSize;
    if (size == kLargeSize) {
        if (kLargeSizeBytes > parentEnd - box->content)
            return FALSE;
        const BYTE *large = bytesAt(file, box->content, kLargeSizeBytes);
        if (!large)
            return FALSE;
        size = (ULONGLONG)bigEndian32(large) << 32 | bigEndian32(large + 4);
        box->content += kLargeSizeBytes;
    } else if (size == kToParentEnd) {
        size = parentEnd - at;
    }
    if (size < box->content - at || size > parentEnd - at)
        return FALSE;
    box->end = at + size;
    return TRUE;
}

BOOL findBox(BoundedFile *file, ULONGLONG at, ULONGLONG end, const char *wanted, Box *found)
{
    BYTE type[4];
    while (at < end && readBox(file, at, end, type, found)) {
        if (memcmp(type, wanted, 4) == 0)
            return TRUE;
        at = found->end;
    }
    return FALSE;
}
