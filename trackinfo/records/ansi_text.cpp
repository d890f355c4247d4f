#include "records/ansi_text.h"

namespace {

const WCHAR kByteOrderMark = 0xFEFF;
const char kMissingCharacter[] = "?";

// The bytes of the character that begins with lead in the code page.
DWORD characterLength(UINT codePage, BYTE lead)
{
    if (lead < 0x80)
        return 1;
    if (codePage == CP_UTF8)
        return (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    return IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
}

} // namespace

int wideText(const TagText *text, WCHAR *wide)
{
    int units = 0;
    switch (text->encoding) {
    case kLatin1:
        for (DWORD i = 0; i < text->length; ++i)
            wide[units++] = text->bytes[i];
        break;
    case kUtf16LittleEndian:
    case kUtf16BigEndian: {
        const BOOL big = text->encoding == kUtf16BigEndian;
        for (DWORD i = 0; i + 1 < text->length; i += 2)
            wide[units++] = big ? (WCHAR)(text->bytes[i] << 8 | text->bytes[i + 1])
                                : (WCHAR)(text->bytes[i + 1] << 8 | text->bytes[i]);
        break;
    }
    case kAnsiCodePage:
        // Through UTF-16 like every other text, so that bytes the code page cannot read (a
        // module's title under UTF-8) reach the record as whole characters.
        if (text->length == 0)
            break;
        units = MultiByteToWideChar(CP_ACP, 0, (const char *)text->bytes, (int)text->length, wide, (int)kWideUnits);
        if (units <= 0)
            return -1;
        break;
    default:
        if (text->length == 0)
            break;
        units = MultiByteToWideChar(CP_UTF8, 0, (const char *)text->bytes, (int)text->length, wide, (int)kWideUnits);
        if (units <= 0)
            return -1;
        break;
    }
    // Some taggers begin UTF-8 texts, and some UTF-16 ones a second time, with a byte order mark.
    if (units > 0 && wide[0] == kByteOrderMark) {
        for (int i = 1; i < units; ++i)
            wide[i - 1] = wide[i];
        --units;
    }
    return units;
}

int ansiText(UINT codePage, const WCHAR *wide, int units, char *out, DWORD width)
{
    if (units == 0)
        return 0;
    // UTF-8 as the ANSI code page refuses both the flag and a default character.
    const BOOL utf8 = codePage == CP_UTF8;
    int length = WideCharToMultiByte(codePage, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, units, out, (int)kAnsiBytes,
                                     utf8 ? NULL : kMissingCharacter, NULL);
    if (length <= 0)
        return -1;

    DWORD cut = 0;
    while (cut < (DWORD)length) {
        DWORD next = cut + characterLength(codePage, (BYTE)out[cut]);
        if (next > width || next > (DWORD)length)
            break;
        cut = next;
    }
    return (int)cut;
}
