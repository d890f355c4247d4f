#include "kept_texts.h"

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

void clearTexts(TagTexts *texts)
{
    memset(texts, 0, sizeof *texts);
    texts->genreCode = -1;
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
    return !texts->fields[field].carried && !(field == kGenre && texts->genreCode >= 0);
}

BYTE *textBuffer(TagTexts *texts, TagField field)
{
    return texts->fields[field].bytes;
}

void keepText(TagTexts *texts, TagField field, TextEncoding encoding, DWORD count)
{
    TagText *text = &texts->fields[field];
    text->length = count < kTextBytes ? count : kTextBytes;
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
    text->length = end;
    text->carried = end > 0;
}

void dropText(TagTexts *texts, TagField field)
{
    texts->fields[field].carried = FALSE;
    texts->fields[field].length = 0;
}
