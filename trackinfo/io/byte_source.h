// Bytes read in order from one part of the file (a FLAC block, an Ogg packet), for a parser
// that does not care how that part is laid out in the file.
#pragma once

#include "io/bounded_file.h"

struct ByteSource {
    // Both answer FALSE when the part ends first or a read fails.
    BOOL (*read)(void *state, BYTE *to, DWORD count);
    BOOL (*skip)(void *state, ULONGLONG count);
    void *state;
};

// One range of the file, [at, end).
struct FileRange {
    BoundedFile *file;
    ULONGLONG at;
    ULONGLONG end;
};

ByteSource rangeSource(FileRange *range);
