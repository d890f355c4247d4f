#include "records/kept_texts.h"

#include "records/gain_values.h"

#include <string.h>

namespace {

BOOL isUtf16(BYTE encoding)
{
    return encoding == kUtf16WithByteOrderMark || encoding == kUtf16BigEndian || encoding == kUtf16LittleEndian;
}

// Byte order marks settle the order; a text that lacks one is taken as little-endian, as
// Windows taggers write it.
BYTE utf16Order(TagText *text)
{
    if (text->length >= 2 && text->bytes[0] == 0xFE && text->bytes[1] == 0xFF) {
        memmove(text->bytes, text->bytes + 2, text->length - 2);
        text->length -= 2;
        return kUtf16BigEndian;
    }
    if (text->length >= 2 && text->bytes[0] == 0xFF && text->bytes[1] == 0xFE) {
        memmove(text->bytes, text->bytes + 2, text->length - 2);
        text->length -= 2;
        return kUtf16LittleEndian;
    }
    return kUtf16LittleEndian;
}

} // namespace

void clearTexts(TagTexts *texts, DWORD wanted)
{
    memset(texts, 0, sizeof *texts);
    texts->wanted = wanted;
    texts->genreCode = -1;
}

void giveRoom(TagTexts *texts, TagField field, BYTE *bytes, DWORD capacity)
{
    texts->fields[field].bytes = bytes;
    texts->fields[field].capacity = capacity;
}

BOOL carriesAny(const TagTexts *texts)
{
    for (int field = 0; field < kFieldCount; ++field)
        if (texts->fields[field].carried)
            return TRUE;
    return texts->genreCode >= 0;
}

BOOL carriesAll(const TagTexts *texts)
{
    for (int field = 0; field < kFieldCount; ++field)
        if (wants(texts, (TagField)field))
            return FALSE;
    return TRUE;
}

BOOL wants(const TagTexts *texts, TagField field)
{
    return (texts->wanted & fieldBit(field)) && !texts->fields[field].carried &&
           !(field == kGenre && texts->genreCode >= 0);
}

void settlePairs(TagTexts *texts)
{
    const TagField pairs[][2] = {{kTrack, kTrackCount}, {kDisc, kDiscCount}};
    for (const auto &pair : pairs)
        if (texts->fields[pair[0]].carried || texts->fields[pair[1]].carried)
            texts->wanted &= ~(fieldBit(pair[0]) | fieldBit(pair[1]));
}

BYTE *textBuffer(TagTexts *texts, TagField field)
{
    return texts->fields[field].bytes;
}

DWORD textRoom(const TagTexts *texts, TagField field)
{
    return texts->fields[field].capacity;
}

BOOL keepFileText(BoundedFile *file, ULONGLONG offset, ULONGLONG size, TagTexts *texts, TagField field,
                  TextEncoding encoding)
{
    const DWORD room = textRoom(texts, field);
    DWORD length = size < room ? (DWORD)size : room;
    BYTE *to = textBuffer(texts, field);
    // The room may be larger than one window: the text comes in window-sized pieces.
    for (DWORD done = 0; done < length;) {
        const DWORD piece = length - done < kWindowSize ? length - done : kWindowSize;
        const BYTE *bytes = bytesAt(file, offset + done, piece);
        if (!bytes)
            return FALSE;
        memcpy(to + done, bytes, piece);
        done += piece;
    }
    keepText(texts, field, encoding, length);
    return TRUE;
}

void keepNumberPair(TagTexts *texts, TagField field, DWORD number, DWORD count)
{
    if (number == 0 && count == 0)
        return;
    char text[24];
    DWORD length = 0;
    const DWORD parts[] = {number, count};
    for (int part = 0; part < (count ? 2 : 1); ++part) {
        if (part)
            text[length++] = '/';
        char digits[10];
        int used = 0;
        DWORD value = parts[part];
        do {
            digits[used++] = (char)('0' + value % 10);
            value /= 10;
        } while (value);
        while (used)
            text[length++] = digits[--used];
    }
    if (length > textRoom(texts, field))
        return;
    memcpy(textBuffer(texts, field), text, length);
    keepText(texts, field, kLatin1, length);
}

void keepText(TagTexts *texts, TagField field, TextEncoding encoding, DWORD count)
{
    settleText(&texts->fields[field], encoding, count);
    if (isGainField(field))
        settleGainText(texts, field);
}

void settleText(TagText *text, TextEncoding encoding, DWORD count)
{
    text->length = count < text->capacity ? count : text->capacity;
    text->encoding = (BYTE)encoding;
    if (encoding == kUtf16WithByteOrderMark)
        text->encoding = utf16Order(text);

    DWORD end = 0;
    if (isUtf16(text->encoding)) {
        while (end + 1 < text->length && (text->bytes[end] | text->bytes[end + 1]) != 0)
            end += 2;
    } else {
        while (end < text->length && text->bytes[end] != 0)
            ++end;
    }
    // The fixed-width fields of ID3v1 and RIFF INFO pad with spaces as well as zeros.
    if (text->encoding == kAnsiCodePage)
        while (end > 0 && text->bytes[end - 1] == ' ')
            --end;
    text->length = end;
    text->carried = end > 0;
}

void dropText(TagTexts *texts, TagField field)
{
    texts->fields[field].carried = FALSE;
    texts->fields[field].length = 0;
}
