#include "records/gain_values.h"

#include "io/byte_order.h"

namespace {

struct GainName {
    const char *name;
    TagField field;
};

const GainName kGainNames[] = {
    {"REPLAYGAIN_TRACK_GAIN", kTrackGain},
    {"REPLAYGAIN_TRACK_PEAK", kTrackPeak},
    {"REPLAYGAIN_ALBUM_GAIN", kAlbumGain},
    {"REPLAYGAIN_ALBUM_PEAK", kAlbumPeak},
};

// Longer than any number a tag writes; a longer text is no gain.
const DWORD kLongestNumber = 48;
// Stands for a character that no number holds.
const char kNotAscii = 0x7F;

BOOL isDigit(char c)
{
    return c >= '0' && c <= '9';
}

DWORD skipSpaces(const char *text, DWORD length, DWORD at)
{
    while (at < length && text[at] == ' ')
        ++at;
    return at;
}

// The kept text's characters, one char each; FALSE when it is longer than any number.
BOOL asciiOf(const TagText *text, char *to, DWORD *length)
{
    const BOOL utf16 = text->encoding == kUtf16BigEndian || text->encoding == kUtf16LittleEndian;
    const DWORD unitBytes = utf16 ? 2 : 1;
    *length = text->length / unitBytes;
    if (*length > kLongestNumber)
        return FALSE;
    for (DWORD i = 0; i < *length; ++i) {
        const BYTE *unit = text->bytes + i * unitBytes;
        DWORD point = *unit;
        if (utf16)
            point = text->encoding == kUtf16BigEndian ? (DWORD)unit[0] << 8 | unit[1] : (DWORD)unit[1] << 8 | unit[0];
        to[i] = point < 0x80 ? (char)point : kNotAscii;
    }
    return TRUE;
}

int gainIndex(TagField field)
{
    return field - kTrackGain;
}

} // namespace

BOOL wantsAnyGain(const TagTexts *texts)
{
    for (int index = 0; index < kGainCount; ++index)
        if (wants(texts, (TagField)(kTrackGain + index)))
            return TRUE;
    return FALSE;
}

TagField replayGainField(const BYTE *name, DWORD length)
{
    for (const GainName &gain : kGainNames) {
        DWORD i = 0;
        while (i < length && gain.name[i] && upperAscii(name[i]) == (BYTE)gain.name[i])
            ++i;
        if (i == length && !gain.name[i])
            return gain.field;
    }
    return kFieldCount;
}

BOOL readDecimal(const char *text, DWORD length, double *value)
{
    DWORD at = skipSpaces(text, length, 0);
    const BOOL negative = at < length && text[at] == '-';
    if (at < length && (text[at] == '-' || text[at] == '+'))
        ++at;
    double number = 0;
    DWORD digits = 0;
    for (; at < length && isDigit(text[at]); ++at, ++digits)
        number = number * 10 + (text[at] - '0');
    if (at < length && text[at] == '.') {
        double scale = 0.1;
        for (++at; at < length && isDigit(text[at]); ++at, ++digits, scale /= 10)
            number += (text[at] - '0') * scale;
    }
    if (digits == 0)
        return FALSE;
    at = skipSpaces(text, length, at);
    if (length - at >= 2 && upperAscii((BYTE)text[at]) == 'D' && upperAscii((BYTE)text[at + 1]) == 'B')
        at = skipSpaces(text, length, at + 2);
    if (at != length)
        return FALSE;
    *value = negative ? -number : number;
    return TRUE;
}

void settleGainText(TagTexts *texts, TagField field)
{
    TagText *text = &texts->fields[field];
    char ascii[kLongestNumber];
    DWORD length;
    double value;
    if (text->carried && asciiOf(text, ascii, &length) && readDecimal(ascii, length, &value)) {
        texts->gains[gainIndex(field)] = (float)value;
        return;
    }
    dropText(texts, field);
}

void offerGain(SecondaryGains *gains, TagField field, double value)
{
    const DWORD bit = 1u << gainIndex(field);
    if (gains->held & bit)
        return;
    gains->held |= bit;
    gains->values[gainIndex(field)] = (float)value;
}

void takeSecondaryGains(TagTexts *texts, const SecondaryGains *gains)
{
    for (int index = 0; index < kGainCount; ++index) {
        const TagField field = (TagField)(kTrackGain + index);
        if ((gains->held & (1u << index)) && wants(texts, field)) {
            texts->fields[field].carried = TRUE;
            texts->gains[index] = gains->values[index];
        }
    }
}
