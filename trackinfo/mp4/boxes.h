// MP4's boxes (atoms) as both the metadata reader and the audio's properties walk them: each a
// size and a type, then its content, every size checked against the parent it lies in.
#pragma once

#include "io/bounded_file.h"

const DWORD kBoxHeaderSize = 8;
const DWORD kBoxTypeAt = 4;
// A full box's version and flags, ahead of its content.
const DWORD kFullBoxBytes = 4;

// An item's data box: a type, a locale, then the value.
const DWORD kDataHeaderBytes = 8;

struct Box {
    ULONGLONG content;
    ULONGLONG end;
};

// The box at `at` within [at, parentEnd): where its content begins and where it ends. FALSE
// when its header does not fit, or its size is too small or runs past its parent.
BOOL readBox(BoundedFile *file, ULONGLONG at, ULONGLONG parentEnd, BYTE *type, Box *box);

// The first child of the given type among the boxes of [at, end); boxes before it are sought past.
BOOL findBox(BoundedFile *file, ULONGLONG at, ULONGLONG end, const char *wanted, Box *found);
