// Bytes read in order from one part of the file (a FLAC block, an Ogg packet), for a parser
// that does not care how that part is laid out in the file.
#pragma once

#include "io/bounded_file.h"

struct ByteSource {
    // Both answer FALSE when the part ends first or a read fails.
    BOOL (*read)(void *state, BYTE *to, DWORD count);
    BOOL (*skip)(void *state, ULONGLONG count);
    void *state;
    // The size of a state that holds no pointer into itself, so that a copy of it reads on
    // from where the source stood; 0 for a source that cannot be copied.
    DWORD stateSize;
};

// One range of the file, [at, end).
struct FileRange {
    BoundedFile *file;
    ULONGLONG at;
    ULONGLONG end;
};

ByteSource rangeSource(FileRange *range);

// Bytes already in memory, [at, end).
struct MemoryRange {
    const BYTE *at;
    const BYTE *end;
};

ByteSource memorySource(MemoryRange *range);

// Room for the state of any source that can be copied (an Ogg packet's is the largest).
const DWORD kSourceStateRoom = 512;

// A source and its own copy of the state, to read a part again from where the copy was made.
struct SourceCopy {
    ByteSource source;
    union {
        ULONGLONG alignment;
        BYTE bytes[kSourceStateRoom];
    } state;
};

// FALSE when the source cannot be copied.
BOOL copySource(const ByteSource *from, SourceCopy *copy);
