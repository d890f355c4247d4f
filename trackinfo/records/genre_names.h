// The genre table: one 32-byte slot per ID3v1 genre code 0-79, then "Unknown".
#pragma once

#include <windows.h>

const int kGenreSlotSize = 32;
const int kGenreSlotCount = 81;
// Codes past the named ones all read as this slot.
const BYTE kUnknownGenre = 80;

// A slot holds the name, one zero byte, then spaces to its end.
struct GenreSlot {
    char bytes[kGenreSlotSize];
};

extern const GenreSlot GenreNames[kGenreSlotCount];
