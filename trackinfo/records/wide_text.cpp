#include "records/wide_text.h"

#include <string.h>

namespace {

const DWORD kReplacement = 0xFFFD;
const DWORD kByteOrderMark = 0xFEFF;

// The units of the field written so far; the last unit stays for the terminating zero.
struct WideField {
    WCHAR *units;
    DWORD room;
    DWORD used;
    BOOL full;
};

void put(WideField *field, DWORD point)
{
    const DWORD needed = point >= 0x10000 ? 2 : 1;
    if (field->full || field->used + needed > field->room - 1) {
        field->full = TRUE;
        return;
    }
    if (needed == 2) {
        point -= 0x10000;
        field->units[field->used++] = (WCHAR)(0xD800 + (point >> 10));
        field->units[field->used++] = (WCHAR)(0xDC00 + (point & 0x3FF));
    } else {
        field->units[field->used++] = (WCHAR)point;
    }
}

BOOL isContinuation(BYTE byte, BYTE low, BYTE high)
{
    return byte >= low && byte <= high;
}

// One character of UTF-8 from bytes; a malformed sequence gives U+FFFD for its longest
// well-formed beginning, as the platform's conversion does.
DWORD nextUtf8(const BYTE *bytes, DWORD length, DWORD *at)
{
    const BYTE lead = bytes[(*at)++];
    if (lead < 0x80)
        return lead;
    DWORD extra, point;
    BYTE low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        point = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        point = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kReplacement;
    }
    for (DWORD i = 0; i < extra; ++i) {
        if (*at >= length || !isContinuation(bytes[*at], i == 0 ? low : 0x80, i == 0 ? high : 0xBF))
            return kReplacement;
        point = point << 6 | (bytes[(*at)++] & 0x3F);
    }
    return point;
}

// One character of UTF-16; a lone half of a pair stands for itself.
DWORD nextUtf16(const BYTE *bytes, DWORD length, BOOL big, DWORD *at)
{
    const DWORD first = big ? (DWORD)bytes[*at] << 8 | bytes[*at + 1] : (DWORD)bytes[*at + 1] << 8 | bytes[*at];
    *at += 2;
    if (first < 0xD800 || first > 0xDBFF || *at + 1 >= length)
        return first;
    const DWORD second = big ? (DWORD)bytes[*at] << 8 | bytes[*at + 1] : (DWORD)bytes[*at + 1] << 8 | bytes[*at];
    if (second < 0xDC00 || second > 0xDFFF)
        return first;
    *at += 2;
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
}

} // namespace

BOOL widenAnsiText(TagText *text, WCHAR *decoded, DWORD units)
{
    if (text->encoding != kAnsiCodePage || text->length == 0)
        return TRUE;
    // No more bytes than decoded has units, ending on a whole character of the code page.
    DWORD length = 0;
    while (length < text->length) {
        const DWORD next = length + (IsDBCSLeadByteEx(CP_ACP, text->bytes[length]) ? 2 : 1);
        if (next > text->length || next > units)
            break;
        length = next;
    }
    const int got = MultiByteToWideChar(CP_ACP, 0, (const char *)text->bytes, (int)length, decoded, (int)units);
    if (got <= 0)
        return FALSE;
    DWORD kept = (DWORD)got < text->capacity / 2 ? (DWORD)got : text->capacity / 2;
    for (DWORD i = 0; i < kept; ++i) {
        text->bytes[2 * i] = (BYTE)decoded[i];
        text->bytes[2 * i + 1] = (BYTE)(decoded[i] >> 8);
    }
    text->encoding = kUtf16LittleEndian;
    text->length = 2 * kept;
    return TRUE;
}

DWORD writeWideText(const TagText *text, WCHAR *units, DWORD fieldUnits)
{
    WideField field = {units, fieldUnits, 0, FALSE};
    const BYTE *bytes = text->bytes;
    const DWORD length = text->carried ? text->length : 0;
    for (DWORD at = 0; at < length && !field.full;) {
        DWORD point;
        switch (text->encoding) {
        case kUtf16LittleEndian:
        case kUtf16BigEndian:
            if (at + 1 >= length) {
                at = length;
                continue;
            }
            point = nextUtf16(bytes, length, text->encoding == kUtf16BigEndian, &at);
            break;
        case kUtf8:
            point = nextUtf8(bytes, length, &at);
            break;
        default:
            point = bytes[at++];
            break;
        }
        // Some taggers begin UTF-8 texts, and some UTF-16 ones a second time, with a byte order mark.
        if (point == kByteOrderMark && field.used == 0)
            continue;
        put(&field, point);
    }
    memset(units + field.used, 0, (fieldUnits - field.used) * sizeof(WCHAR));
    return field.used;
}

void writeAsciiText(const char *text, WCHAR *units, DWORD fieldUnits)
{
    WideField field = {units, fieldUnits, 0, FALSE};
    for (; *text; ++text)
        put(&field, (BYTE)*text);
    memset(units + field.used, 0, (fieldUnits - field.used) * sizeof(WCHAR));
}
