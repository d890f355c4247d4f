// Each conversion answers as the platform does for the cases the reader meets, both ways: the length
// wanted when no buffer is given, 0 for a buffer too small, an unknown code page or flags the
// code page refuses, U+FFFD for malformed UTF-8, and the default character for anything a
// code page lacks, one per UTF-16 unit.
#include "codepages_double.h"

#include "platform_calls.h"

#include <string.h>

#include <algorithm>
#include <iterator>
#include <map>

namespace doubles {
namespace {

const WCHAR kReplacement = 0xFFFD;

// Bytes 0x80-0x9F of code page 1252; the five it leaves undefined map to the same C1 control.
const WCHAR kWestern80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A few of the platform's best-fit mappings, so that a caller that leaves them on shows.
const std::map<WCHAR, char> kWesternBestFit = {{0x0100, 'A'}, {0x0101, 'a'}, {0x0141, 'L'}, {0x0142, 'l'},
                                               {0x2212, '-'}};

// The page CP_ACP stands for and GetACP reports.
UINT ansiCodePage = kWesternCodePage;
// Zero means no double-byte page is defined. The conversions test for zero as well as for a match,
// so an ANSI page set to 0 cannot select an empty table.
UINT doubleByteCodePage = 0;
// Sorted by character. One block, not a node per character: a fuzz run defines the table
// afresh for every input.
std::vector<CodePageCharacter> doubleByteCharacters;
// Indexed by byte value: true for a byte that begins some two-byte character of the table. It has
// to change together with the table, or decoding would pair the wrong bytes.
bool leadBytes[256];

// Covers all the mutable state of these conversions. A variable added above needs its line here,
// or one test's code page would carry over into the next.
void resetCodePages()
{
    ansiCodePage = kWesternCodePage;
    doubleByteCodePage = 0;
    doubleByteCharacters.clear();
    std::fill(std::begin(leadBytes), std::end(leadBytes), false);
}
ResetHook codePagesReset(resetCodePages);

// Compares the character alone, so a probe with empty bytes finds the entry for its character.
// Sorting and searching must share this order.
bool byCharacter(const CodePageCharacter &a, const CodePageCharacter &b)
{
    return a.character < b.character;
}

// A binary search, so the table must be sorted. The result points into the table and holds only
// until the table is defined again or reset; null means the code page lacks the character.
const std::string *bytesOf(WCHAR character)
{
    auto found = std::lower_bound(doubleByteCharacters.begin(), doubleByteCharacters.end(),
                                  CodePageCharacter{character, {}}, byCharacter);
    return found != doubleByteCharacters.end() && found->character == character ? &found->bytes : nullptr;
}

// The character with these bytes; the highest when several share them.
WCHAR characterOf(const std::string &bytes, WCHAR absent)
{
    // The table is ordered by character, not by bytes, so this is a linear scan. Going backwards
    // makes the first match the highest character.
    for (auto it = doubleByteCharacters.rbegin(); it != doubleByteCharacters.rend(); ++it)
        if (it->bytes == bytes)
            return it->character;
    return absent;
}

// Done before any comparison of pages, so CP_ACP and the number it stands for take the same path.
UINT resolve(UINT codePage)
{
    return codePage == CP_ACP ? ansiCodePage : codePage;
}

// Outside 0x80-0x9F the byte equals the character; the rest is found by its place in the table.
// U+0152 is at index 12 and gives 0x8C. On false the byte is left unset, so the caller must test
// the result first.
bool westernByte(WCHAR character, BYTE *byte)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        *byte = (BYTE)character;
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (kWestern80To9F[i] == character) {
            *byte = (BYTE)(0x80 + i);
            return true;
        }
    return false;
}

// The bytes of one UTF-16 unit, or of a pair, in UTF-8; lone surrogates become U+FFFD.
std::string utf8Of(const WCHAR *wide, int length, int *used)
{
    uint32_t point = wide[0];
    *used = 1;
    // The length is tested before the second unit is read, so a high surrogate at the very end
    // counts as a lone one.
    if (point >= 0xD800 && point <= 0xDBFF && length > 1 && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        point = 0x10000 + ((point - 0xD800) << 10) + (wide[1] - 0xDC00);
        *used = 2;
    } else if (point >= 0xD800 && point <= 0xDFFF) {
        point = kReplacement;
    }
    std::string bytes;
    // The ranges pick the shortest form, six bits to each continuation byte: U+00E9 becomes C3 A9
    // and U+20AC becomes E2 82 AC.
    if (point < 0x80) {
        bytes += (char)point;
    } else if (point < 0x800) {
        bytes += (char)(0xC0 | (point >> 6));
        bytes += (char)(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        bytes += (char)(0xE0 | (point >> 12));
        bytes += (char)(0x80 | ((point >> 6) & 0x3F));
        bytes += (char)(0x80 | (point & 0x3F));
    } else {
        bytes += (char)(0xF0 | (point >> 18));
        bytes += (char)(0x80 | ((point >> 12) & 0x3F));
        bytes += (char)(0x80 | ((point >> 6) & 0x3F));
        bytes += (char)(0x80 | (point & 0x3F));
    }
    return bytes;
}

// One character of UTF-8 as UTF-16 units; a malformed or cut sequence gives one U+FFFD per
// byte that cannot begin a character.
std::vector<WCHAR> decodeUtf8(const BYTE *bytes, int length)
{
    std::vector<WCHAR> wide;
    int i = 0;
    while (i < length) {
        BYTE lead = bytes[i];
        // How many continuation bytes the lead byte asks for; -1 for a byte that cannot lead, such
        // as 0x80 or 0xFF.
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t point = extra == 0 ? lead : extra == 1 ? (lead & 0x1Fu) : extra == 2 ? (lead & 0x0Fu) : (lead & 0x07u);
        // The last byte wanted is at i + extra, so a sequence cut off by the end of the input is
        // refused before its missing bytes are read.
        bool good = extra >= 0 && i + extra < length;
        for (int k = 1; good && k <= extra; ++k) {
            good = (bytes[i + k] & 0xC0) == 0x80;
            point = (point << 6) | (bytes[i + k] & 0x3Fu);
        }
        // The smallest value each length may encode. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong. The index is used only while good holds, so an extra of -1 never
        // reaches it.
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        good = good && point >= least[extra] && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
        // Only one byte is skipped, and decoding starts again at the next. A cut E2 82 therefore
        // gives two U+FFFD, while E2 followed by 'A' gives one and then the 'A'.
        if (!good) {
            wide.push_back(kReplacement);
            ++i;
            continue;
        }
        // Beyond 0xFFFF a character takes two units: 0x1F600 less 0x10000 is 0xF600, which splits
        // into D83D and DE00.
        if (point >= 0x10000) {
            wide.push_back((WCHAR)(0xD800 + ((point - 0x10000) >> 10)));
            wide.push_back((WCHAR)(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            wide.push_back((WCHAR)point);
        }
        i += extra + 1;
    }
    return wide;
}

// One unit per byte, so this never fails and the result is as long as the input.
std::vector<WCHAR> decodeWestern(const BYTE *bytes, int length)
{
    std::vector<WCHAR> wide;
    for (int i = 0; i < length; ++i)
        wide.push_back(bytes[i] >= 0x80 && bytes[i] <= 0x9F ? kWestern80To9F[bytes[i] - 0x80] : bytes[i]);
    return wide;
}

// A lead byte and its trail byte give their character; a pair the code page lacks gives '?'.
std::vector<WCHAR> decodeDoubleByte(const BYTE *bytes, int length)
{
    std::vector<WCHAR> wide;
    for (int i = 0; i < length; ++i) {
        // A lead byte with nothing after it is looked up alone, like any single byte. An ASCII
        // byte the table does not list stands for itself.
        if (!leadBytes[bytes[i]] || i + 1 == length) {
            wide.push_back(characterOf(std::string(1, (char)bytes[i]), bytes[i] < 0x80 ? bytes[i] : (WCHAR)'?'));
            continue;
        }
        wide.push_back(characterOf(std::string{(char)bytes[i], (char)bytes[i + 1]}, '?'));
        // The trail byte is used up even when the pair is unknown, so such a pair gives a single
        // '?'.
        ++i;
    }
    return wide;
}

} // namespace

// The number is not checked: with a page that is none of the three, conversions through CP_ACP
// return 0.
void useAnsiCodePage(UINT codePage)
{
    ansiCodePage = codePage;
}

// Replaces the previous definition whole; there is one double-byte page at a time.
void defineDoubleByteCodePage(UINT codePage, const std::vector<CodePageCharacter> &characters)
{
    doubleByteCodePage = codePage;
    std::fill(std::begin(leadBytes), std::end(leadBytes), false);
    doubleByteCharacters = characters;
    // bytesOf needs the order. A list that comes sorted costs just the check.
    if (!std::is_sorted(doubleByteCharacters.begin(), doubleByteCharacters.end(), byCharacter))
        std::sort(doubleByteCharacters.begin(), doubleByteCharacters.end(), byCharacter);
    // One-byte characters mark no lead byte. The cast keeps bytes from 0x80 up from becoming
    // negative indexes where char is signed.
    for (const CodePageCharacter &character : doubleByteCharacters)
        if (character.bytes.size() == 2)
            leadBytes[(BYTE)character.bytes[0]] = true;
}

} // namespace doubles

using namespace doubles;

extern "C" UINT WINAPI GetACP(void)
{
    recordCall("GetACP");
    return ansiCodePage;
}

// CP_ACP is resolved first, so it answers true for lead bytes when the ANSI page is the
// double-byte one.
extern "C" BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar)
{
    recordCall("IsDBCSLeadByteEx", {codePage, testChar});
    return resolve(codePage) == doubleByteCodePage && doubleByteCodePage != 0 && leadBytes[testChar];
}

extern "C" int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                                          WCHAR *wide, int wideLength)
{
    recordCall("MultiByteToWideChar", {codePage, flags, arg(multiByte), (uint64_t)(int64_t)multiByteLength, arg(wide),
                                       (uint64_t)(int64_t)wideLength});
    const UINT page = resolve(codePage);
    const bool known = page == CP_UTF8 || page == kWesternCodePage || (page == doubleByteCodePage && page != 0);
    if (lastCallFails() || !known || flags != 0 || !multiByte || multiByteLength == 0 || wideLength < 0)
        return 0;
    // A negative length means a terminated string, and the terminator is converted and counted
    // too: "ab" with -1 gives 3.
    int length = multiByteLength < 0 ? (int)strlen(multiByte) + 1 : multiByteLength;
    std::vector<WCHAR> decoded = page == CP_UTF8             ? decodeUtf8((const BYTE *)multiByte, length)
                                 : page == kWesternCodePage ? decodeWestern((const BYTE *)multiByte, length)
                                                            : decodeDoubleByte((const BYTE *)multiByte, length);
    // The whole text is decoded before this point, so the length reported here is exactly what a
    // second call with a buffer writes.
    if (wideLength == 0)
        return (int)decoded.size();
    // Nothing is copied when the buffer is too small, not even the part that would fit.
    if ((int)decoded.size() > wideLength)
        return 0;
    std::copy(decoded.begin(), decoded.end(), wide);
    return (int)decoded.size();
}

extern "C" int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR *wide, int wideLength,
                                          LPSTR multiByte, int multiByteLength, LPCSTR defaultChar,
                                          LPBOOL usedDefaultChar)
{
    recordCall("WideCharToMultiByte", {codePage, flags, arg(wide), (uint64_t)(int64_t)wideLength, arg(multiByte),
                                       (uint64_t)(int64_t)multiByteLength, arg(defaultChar), arg(usedDefaultChar)});
    const UINT page = resolve(codePage);
    if (lastCallFails() || !wide || wideLength == 0 || multiByteLength < 0)
        return 0;
    // UTF-8 takes neither flags nor a default character.
    if (page == CP_UTF8 && (flags != 0 || defaultChar || usedDefaultChar))
        return 0;
    if (page != CP_UTF8 && page != kWesternCodePage && (page != doubleByteCodePage || page == 0))
        return 0;
    // The increment also runs for the terminator, so it is counted and converted: "ab" ends with a
    // length of 3.
    if (wideLength < 0) {
        wideLength = 0;
        while (wide[wideLength++] != 0) {
        }
    }

    const char fallback = defaultChar ? defaultChar[0] : '?';
    bool usedDefault = false;
    std::string out;
    // UTF-8 may use up two units in a step; the other pages take one, so a surrogate pair they
    // lack gives two default characters.
    for (int i = 0; i < wideLength;) {
        const WCHAR character = wide[i];
        int used = 1;
        BYTE byte;
        if (page == CP_UTF8) {
            out += utf8Of(wide + i, wideLength - i, &used);
        } else if (page == kWesternCodePage && westernByte(character, &byte)) {
            out += (char)byte;
        } else if (page == kWesternCodePage && !(flags & WC_NO_BEST_FIT_CHARS) && kWesternBestFit.count(character)) {
            // Tried only after the exact mapping fails. U+0141 becomes 'L' without setting
            // usedDefault, so a caller learns of the loss only by passing WC_NO_BEST_FIT_CHARS.
            out += kWesternBestFit.at(character);
        } else if (page == doubleByteCodePage && character < 0x80) {
            // ASCII is settled before the table is searched, so an entry below 0x80 has no effect
            // in this direction.
            out += (char)character;
        } else if (page == doubleByteCodePage && bytesOf(character)) {
            out += *bytesOf(character);
        } else {
            out += fallback;
            usedDefault = true;
        }
        i += used;
    }
    // Set ahead of the size checks, so a call that just asks for the length reports it too. The
    // early returns above leave it untouched.
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault;
    if (multiByteLength == 0)
        return (int)out.size();
    if ((int)out.size() > multiByteLength)
        return 0;
    std::copy(out.begin(), out.end(), multiByte);
    return (int)out.size();
}
