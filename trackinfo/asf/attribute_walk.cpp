/*
 * Locates the tag-holding objects of an ASF header and steps through their attributes by file
 * position. findTagObjects comes first; startAttributes then takes the count from one found
 * object, and nextAttribute moves through its entries until the count runs out or one does not
 * fit. asciiName and isName then match an entry's name against known ones.
 */
#include "asf/attribute_walk.h"

#include "io/byte_order.h"

namespace {

// Indexed by TagObject, so the order here must stay that of the enum.
const AsfGuid *const kTagObjectGuids[kTagObjectCount] = {&kContentDescriptionObject, &kExtendedContentDescriptionObject,
                                                         &kMetadataObject, &kMetadataLibraryObject};

// An Extended Content Description's descriptor: the name's byte count, the name, the value's
// type and byte count (16 bits each), the value. A metadata record: the language index, the
// stream, the name's byte count, the type (16 bits each), the value's byte count (32), the
// name, the value.
const DWORD kRecordFieldsSize = 12;

// Notes the first object of each kind among [at, end); the metadata objects lie in the Header
// Extension, where it is walked too.
void findIn(BoundedFile *file, ULONGLONG at, ULONGLONG end, BOOL inExtension, TagObjects *found)
{
    AsfObject object;
    for (; readObject(file, at, end, &object); at = object.end) {
        for (DWORD kind = 0; kind < kTagObjectCount; ++kind)
            if (!found->found[kind] && isObject(object, *kTagObjectGuids[kind])) {
                found->objects[kind] = object;
                found->found[kind] = TRUE;
            }
        ULONGLONG childrenAt, childrenEnd;
        // Only an extension met at the top level is entered, which limits the recursion to one
        // level however the objects are nested.
        if (!inExtension && isObject(object, kHeaderExtensionObject) &&
            headerExtensionChildren(file, object, &childrenAt, &childrenEnd))
            findIn(file, childrenAt, childrenEnd, TRUE, found);
    }
}

// The attribute at `at` inside [at, end); FALSE when any part of it lies past `end`.
BOOL readAttribute(BoundedFile *file, ULONGLONG at, ULONGLONG end, BOOL record, Attribute *attribute)
{
    const BYTE *bytes;
    if (record) {
        // Sizes are compared with the room left, not added to the position first, so a huge size
        // cannot overflow; this needs `at` to be no greater than `end`.
        if (kRecordFieldsSize > end - at || !(bytes = bytesAt(file, at, kRecordFieldsSize)))
            return FALSE;
        attribute->nameAt = at + kRecordFieldsSize;
        attribute->nameSize = littleEndian16(bytes + 4);
        attribute->type = littleEndian16(bytes + 6);
        attribute->valueSize = littleEndian32(bytes + 8);
        if (attribute->nameSize > end - attribute->nameAt)
            return FALSE;
        attribute->valueAt = attribute->nameAt + attribute->nameSize;
    } else {
        if (2 > end - at || !(bytes = bytesAt(file, at, 2)))
            return FALSE;
        attribute->nameAt = at + 2;
        attribute->nameSize = littleEndian16(bytes);
        // The second test relies on the first having passed, or its subtraction would wrap. With
        // 13 bytes left after the name's size and a 10-byte name, 3 remain, too few for the 4 of
        // type and value size.
        if (attribute->nameSize > end - attribute->nameAt || 4 > end - attribute->nameAt - attribute->nameSize)
            return FALSE;
        const ULONGLONG typeAt = attribute->nameAt + attribute->nameSize;
        if (!(bytes = bytesAt(file, typeAt, 4)))
            return FALSE;
        attribute->type = littleEndian16(bytes);
        attribute->valueSize = littleEndian16(bytes + 2);
        attribute->valueAt = typeAt + 4;
    }
    if (attribute->valueSize > end - attribute->valueAt)
        return FALSE;
    attribute->end = attribute->valueAt + attribute->valueSize;
    return TRUE;
}

} // namespace

BOOL findTagObjects(BoundedFile *file, ULONGLONG start, TagObjects *found)
{
    AsfObject header;
    if (!readHeaderObject(file, start, &header))
        return FALSE;
    *found = TagObjects();
    // Every flag was cleared just above, so findIn's test for a kind already found starts afresh;
    // a stream without a header leaves the caller's struct untouched.
    findIn(file, headerChildren(header), header.end, FALSE, found);
    return TRUE;
}

BOOL startAttributes(BoundedFile *file, const TagObjects &found, TagObject kind, AttributeWalk *walk)
{
    if (!found.found[kind])
        return FALSE;
    const AsfObject &object = found.objects[kind];
    const BYTE *count = 2 <= object.end - object.data ? bytesAt(file, object.data, 2) : NULL;
    if (!count)
        return FALSE;
    walk->kind = kind;
    walk->at = object.data + 2;
    walk->end = object.end;
    walk->left = littleEndian16(count);
    return TRUE;
}

BOOL nextAttribute(BoundedFile *file, AttributeWalk *walk, Attribute *attribute)
{
    // On failure the walk does not move, so another call fails at the same place, though the
    // attribute may be partly filled.
    if (walk->left == 0 ||
        !readAttribute(file, walk->at, walk->end, walk->kind != kExtendedContentDescription, attribute))
        return FALSE;
    --walk->left;
    walk->at = attribute->end;
    return TRUE;
}

BOOL asciiName(BoundedFile *file, const Attribute &attribute, BYTE name[kNameUnits], DWORD *length)
{
    DWORD units = attribute.nameSize / 2;
    // The limit counts a terminator if there is one. A full 32 units without one also pass, so the
    // result is not NUL-terminated and needs its length.
    if (units == 0 || units > kNameUnits)
        return FALSE;
    const BYTE *wide = bytesAt(file, attribute.nameAt, units * 2);
    if (!wide)
        return FALSE;
    // One terminator at most is dropped; a zero left anywhere else fails the loop below.
    if (littleEndian16(wide + (units - 1) * 2) == 0)
        --units;
    for (DWORD i = 0; i < units; ++i) {
        if (wide[i * 2 + 1] != 0 || wide[i * 2] == 0 || wide[i * 2] >= 0x80)
            return FALSE;
        name[i] = wide[i * 2];
    }
    *length = units;
    return TRUE;
}

BOOL isName(const BYTE *name, DWORD length, const char *known)
{
    DWORD i = 0;
    while (i < length && known[i] && upperAscii(name[i]) == upperAscii((BYTE)known[i]))
        ++i;
    // Both must end together: "WM/Title" against a known "WM/TitleSort" stops at 8 with 'S' still
    // to come, and fails.
    return i == length && !known[i];
}
