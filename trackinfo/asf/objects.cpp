#include "asf/objects.h"

#include "io/byte_order.h"

#include <string.h>

const AsfGuid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                               0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const AsfGuid kDataObject = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const AsfGuid kFilePropertiesObject = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                       0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const AsfGuid kStreamPropertiesObject = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                         0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const AsfGuid kContentDescriptionObject = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                           0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const AsfGuid kExtendedContentDescriptionObject = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                   0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
const AsfGuid kHeaderExtensionObject = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                        0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const AsfGuid kMetadataObject = {0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                                 0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
const AsfGuid kMetadataLibraryObject = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                        0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
const AsfGuid kAudioMedia = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                             0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

namespace {

// The Header Object's own fields: the count of its objects (32 bits) and two reserved bytes.
const DWORD kHeaderFieldsSize = kObjectHeaderSize + 6;
// The Header Extension's: a reserved GUID, a reserved word, then its data's size (32 bits).
const DWORD kExtensionFieldsSize = kObjectHeaderSize + kGuidSize + 6;
const DWORD kExtensionDataSizeAt = kObjectHeaderSize + kGuidSize + 2;

} // namespace

BOOL isObject(const AsfObject &object, const AsfGuid guid)
{
    return memcmp(object.guid, guid, kGuidSize) == 0;
}

BOOL readObject(BoundedFile *file, ULONGLONG at, ULONGLONG end, AsfObject *object)
{
    if (at > end || kObjectHeaderSize > end - at)
        return FALSE;
    const BYTE *header = bytesAt(file, at, kObjectHeaderSize);
    if (!header)
        return FALSE;
    const ULONGLONG size = littleEndian64(header + kGuidSize);
    // A size below the header's would walk backwards or stand still.
    if (size < kObjectHeaderSize || size > end - at)
        return FALSE;
    memcpy(object->guid, header, kGuidSize);
    object->at = at;
    object->data = at + kObjectHeaderSize;
    object->end = at + size;
    return TRUE;
}

BOOL readHeaderObject(BoundedFile *file, ULONGLONG start, AsfObject *header)
{
    const BYTE *bytes = bytesAt(file, start, kHeaderFieldsSize);
    if (!bytes || memcmp(bytes, kHeaderObject, kGuidSize) != 0)
        return FALSE;
    const ULONGLONG size = littleEndian64(bytes + kGuidSize);
    if (size < kHeaderFieldsSize)
        return FALSE;
    memcpy(header->guid, bytes, kGuidSize);
    header->at = start;
    header->data = start + kObjectHeaderSize;
    header->end = size > file->size - start ? file->size : start + size;
    return TRUE;
}

ULONGLONG headerChildren(const AsfObject &header)
{
    return header.at + kHeaderFieldsSize;
}

BOOL headerExtensionChildren(BoundedFile *file, const AsfObject &extension, ULONGLONG *at, ULONGLONG *end)
{
    if (kExtensionFieldsSize > extension.end - extension.at)
        return FALSE;
    const BYTE *fields = bytesAt(file, extension.at, kExtensionFieldsSize);
    if (!fields)
        return FALSE;
    *at = extension.at + kExtensionFieldsSize;
    // The data's size is held to the object's, which is held to the header's.
    const DWORD size = littleEndian32(fields + kExtensionDataSizeAt);
    *end = size < extension.end - *at ? *at + size : extension.end;
    return TRUE;
}
