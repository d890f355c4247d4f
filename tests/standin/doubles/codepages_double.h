// The code-page conversions over three code pages: 1252 with the platform's table, UTF-8, and a
// double-byte code page a test defines. GetACP answers 1252 unless a test picks another.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace doubles {

const UINT kWesternCodePage = 1252;

void useAnsiCodePage(UINT codePage);

// ASCII maps to itself; each listed character (listed once) to its one or two bytes, and the
// first of two bytes is a lead byte. Every other character is one the code page lacks.
struct CodePageCharacter {
    WCHAR character;
    std::string bytes;
};
void defineDoubleByteCodePage(UINT codePage, const std::vector<CodePageCharacter> &characters);

} // namespace doubles
