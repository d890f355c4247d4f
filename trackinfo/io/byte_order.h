// Numbers and letters as the tag formats store them: ID3v2, FLAC and MP4 big-endian, APE,
// Vorbis comments and Ogg little-endian; names and keys compared without case are ASCII.
#pragma once

#include <windows.h>

inline DWORD bigEndian24(const BYTE *bytes)
{
    return (DWORD)bytes[0] << 16 | (DWORD)bytes[1] << 8 | bytes[2];
}

inline DWORD bigEndian32(const BYTE *bytes)
{
    return (DWORD)bytes[0] << 24 | bigEndian24(bytes + 1);
}

inline DWORD littleEndian16(const BYTE *bytes)
{
    return (DWORD)bytes[0] | (DWORD)bytes[1] << 8;
}

inline DWORD littleEndian24(const BYTE *bytes)
{
    return littleEndian16(bytes) | (DWORD)bytes[2] << 16;
}

inline DWORD littleEndian32(const BYTE *bytes)
{
    return (DWORD)bytes[0] | (DWORD)bytes[1] << 8 | (DWORD)bytes[2] << 16 | (DWORD)bytes[3] << 24;
}

inline ULONGLONG littleEndian64(const BYTE *bytes)
{
    return (ULONGLONG)littleEndian32(bytes + 4) << 32 | littleEndian32(bytes);
}

inline BYTE upperAscii(BYTE c)
{
    return c >= 'a' && c <= 'z' ? (BYTE)(c - 'a' + 'A') : c;
}
