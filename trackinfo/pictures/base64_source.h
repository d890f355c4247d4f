// Bytes written as base64 text inside a tag (a Vorbis comment's picture), checked and decoded
// in small steps as they are read, never whole in memory.
#pragma once

#include "io/byte_source.h"

// Reads the text of `length` characters from source to its end and answers whether it is
// base64: each character one of the 64, '=' only as up to two characters of padding at its
// end. *decoded is then the count of bytes it stands for.
BOOL checkBase64(ByteSource *source, ULONGLONG length, ULONGLONG *decoded);

// Decodes a text that checkBase64 passed.
struct Base64Decoder {
    ByteSource *text;
    ULONGLONG charactersLeft;
    DWORD bits;
    DWORD bitCount;
    BYTE characters[256];
    DWORD charactersAt;
    DWORD charactersHeld;
};

// The decoded bytes of the length characters source stands at the start of.
ByteSource base64Source(Base64Decoder *decoder, ByteSource *text, ULONGLONG length);
