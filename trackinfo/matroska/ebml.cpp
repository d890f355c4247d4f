#include "matroska/ebml.h"

#include "io/byte_order.h"

#include <string.h>

namespace {

// The length of a variable-length number from its first byte: one more than the zeros before
// the first set bit; 0 when that bit is not among the first `longest`.
DWORD codedLength(BYTE first, DWORD longest)
{
    for (DWORD length = 1; length <= longest; ++length)
        if (first & (0x80 >> (length - 1)))
            return length;
    return 0;
}

} // namespace

BOOL parseElementHeader(const BYTE *bytes, DWORD count, ElementHeader *header)
{
    const DWORD idLength = count ? codedLength(bytes[0], kLongestId) : 0;
    if (idLength == 0 || idLength >= count)
        return FALSE;
    const DWORD sizeLength = codedLength(bytes[idLength], kLongestSize);
    if (sizeLength == 0 || idLength + sizeLength > count)
        return FALSE;
    header->id = 0;
    for (DWORD i = 0; i < idLength; ++i)
        header->id = header->id << 8 | bytes[i];
    header->size = bytes[idLength] & (0xFF >> sizeLength);
    header->unknownSize = header->size == (0xFFu >> sizeLength);
    for (DWORD i = 1; i < sizeLength; ++i) {
        header->size = header->size << 8 | bytes[idLength + i];
        header->unknownSize = header->unknownSize && bytes[idLength + i] == 0xFF;
    }
    header->length = idLength + sizeLength;
    return TRUE;
}

BOOL readElement(BoundedFile *file, ULONGLONG at, ULONGLONG parentEnd, Element *element)
{
    if (at >= parentEnd || !inFile(file, at, 1))
        return FALSE;
    // The longest header, or what of it the parent and the file hold.
    ULONGLONG available = parentEnd - at;
    if (available > file->size - at)
        available = file->size - at;
    const DWORD count = available < kLongestId + kLongestSize ? (DWORD)available : kLongestId + kLongestSize;
    const BYTE *bytes = bytesAt(file, at, count);
    ElementHeader header;
    if (!bytes || !parseElementHeader(bytes, count, &header))
        return FALSE;
    element->id = header.id;
    element->data = at + header.length;
    element->unknownSize = header.unknownSize;
    if (header.unknownSize) {
        element->end = parentEnd;
        return TRUE;
    }
    if (header.size > parentEnd - element->data)
        return FALSE;
    element->end = element->data + header.size;
    return TRUE;
}

void walkChildren(BoundedFile *file, ULONGLONG at, ULONGLONG end, const ElementRule *rules, void *state,
                  const BOOL *stop)
{
    Element child;
    while (!(stop && *stop) && readElement(file, at, end, &child)) {
        for (const ElementRule *rule = rules; rule->id; ++rule)
            if (rule->id == child.id) {
                rule->handle(file, child, state);
                break;
            }
        if (child.unknownSize)
            return;
        at = child.end;
    }
}

BOOL readUnsigned(BoundedFile *file, const Element &element, ULONGLONG *value)
{
    const ULONGLONG size = element.end - element.data;
    if (size > 8)
        return FALSE;
    const BYTE *bytes = bytesAt(file, element.data, (DWORD)size);
    if (!bytes)
        return FALSE;
    *value = 0;
    for (DWORD i = 0; i < size; ++i)
        *value = *value << 8 | bytes[i];
    return TRUE;
}

BOOL readFloat(BoundedFile *file, const Element &element, double *value)
{
    const ULONGLONG size = element.end - element.data;
    if (size != 0 && size != 4 && size != 8)
        return FALSE;
    const BYTE *bytes = bytesAt(file, element.data, (DWORD)size);
    if (!bytes)
        return FALSE;
    if (size == 0) {
        *value = 0;
    } else if (size == 4) {
        const DWORD bits = bigEndian32(bytes);
        float single;
        memcpy(&single, &bits, sizeof single);
        *value = single;
    } else {
        const ULONGLONG bits = (ULONGLONG)bigEndian32(bytes) << 32 | bigEndian32(bytes + 4);
        memcpy(value, &bits, sizeof *value);
    }
    return TRUE;
}

BOOL textIs(BoundedFile *file, const Element &element, const char *text)
{
    const DWORD length = (DWORD)strlen(text);
    ULONGLONG size = element.end - element.data;
    if (size < length || size > kWindowSize)
        return FALSE;
    const BYTE *bytes = bytesAt(file, element.data, (DWORD)size);
    if (!bytes)
        return FALSE;
    while (size > length && bytes[size - 1] == 0)
        --size;
    if (size != length)
        return FALSE;
    for (DWORD i = 0; i < length; ++i)
        if (upperAscii(bytes[i]) != upperAscii((BYTE)text[i]))
            return FALSE;
    return TRUE;
}
