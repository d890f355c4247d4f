#include "io/byte_source.h"

#include <string.h>

namespace {

BOOL readRange(void *state, BYTE *to, DWORD count)
{
    FileRange *range = (FileRange *)state;
    if (count > range->end - range->at)
        return FALSE;
    // A request larger than the window goes in window-sized pieces.
    while (count > 0) {
        DWORD piece = count < kWindowSize ? count : kWindowSize;
        const BYTE *bytes = bytesAt(range->file, range->at, piece);
        if (!bytes)
            return FALSE;
        memcpy(to, bytes, piece);
        to += piece;
        range->at += piece;
        count -= piece;
    }
    return TRUE;
}

BOOL skipRange(void *state, ULONGLONG count)
{
    FileRange *range = (FileRange *)state;
    if (count > range->end - range->at)
        return FALSE;
    range->at += count;
    return TRUE;
}

} // namespace

ByteSource rangeSource(FileRange *range)
{
    ByteSource source = {readRange, skipRange, range, sizeof *range};
    return source;
}

namespace {

BOOL readMemory(void *state, BYTE *to, DWORD count)
{
    MemoryRange *range = (MemoryRange *)state;
    if (count > (size_t)(range->end - range->at))
        return FALSE;
    memcpy(to, range->at, count);
    range->at += count;
    return TRUE;
}

BOOL skipMemory(void *state, ULONGLONG count)
{
    MemoryRange *range = (MemoryRange *)state;
    if (count > (size_t)(range->end - range->at))
        return FALSE;
    range->at += count;
    return TRUE;
}

} // namespace

ByteSource memorySource(MemoryRange *range)
{
    ByteSource source = {readMemory, skipMemory, range, sizeof *range};
    return source;
}

BOOL copySource(const ByteSource *from, SourceCopy *copy)
{
    if (from->stateSize == 0 || from->stateSize > kSourceStateRoom)
        return FALSE;
    memcpy(copy->state.bytes, from->state, from->stateSize);
    copy->source = *from;
    copy->source.state = copy->state.bytes;
    return TRUE;
}
