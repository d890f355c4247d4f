// The io folder: the file and its bytes as every parser sees them (here), a range of them read
// in order (byte_source.h), and the numbers they store (byte_order.h). A new format reads
// through these and adds nothing here.
//
// The audio file as the tag parsers see it: bytes at any offset, checked against the file's
// size before anything is read, through one window of the scratch block, and no more bytes
// per call than a fixed budget, whatever a tag's sizes claim.
#pragma once

#include <windows.h>

// Large enough for a tag's headers and first frames in one read; every request fits in it.
const DWORD kWindowSize = 4096;
// Real tags need a small part of this; a file whose sizes lie costs no more.
const DWORD kReadBudget = 1024 * 1024;

struct BoundedFile {
    HANDLE handle;
    ULONGLONG size;
    BYTE *window;
    ULONGLONG windowAt;
    DWORD windowLength;
    DWORD budgetLeft;
    // A seek or read failed or delivered less than the file held: nothing read is trusted.
    BOOL failed;
    // While set, reads cost nothing of the budget: a picture's own bytes, which the host asked
    // for and whose size the tag has already been held to.
    BOOL uncharged;
};

// Learns the file's size; FALSE (and failed) when the platform cannot tell it.
BOOL openBoundedFile(BoundedFile *file, HANDLE handle, BYTE *window);

// The count bytes from offset (count at most kWindowSize), valid until the next request;
// NULL when they are not all in the file, the budget is spent, or the platform fails.
const BYTE *bytesAt(BoundedFile *file, ULONGLONG offset, DWORD count);

// Reads count bytes from offset straight into `to`, past the window and the budget, for a
// picture's bytes copied to the host; FALSE (and failed) when they cannot all be read.
BOOL readStraight(BoundedFile *file, ULONGLONG offset, BYTE *to, DWORD count);

// Whether count bytes from offset lie inside the file, without reading them.
BOOL inFile(const BoundedFile *file, ULONGLONG offset, ULONGLONG count);
