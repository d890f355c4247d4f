// The attributes of an ASF header as both the texts and the pictures read them: the objects
// that hold them, found once, and each attribute's name, type and value in place.
#pragma once

#include "asf/objects.h"

// The attribute value types, in the Extended Content Description and the metadata objects
// alike (a BOOL is 4 bytes in the first and 2 in the others).
enum AttributeType { kUnicode = 0, kByteArray = 1, kBool = 2, kDword = 3, kQword = 4, kWord = 5, kGuid = 6 };

// The objects that hold tags, in the order they give them, whatever their order in the header:
// the Content Description, then the attributes of the others.
enum TagObject { kContentDescription, kExtendedContentDescription, kMetadata, kMetadataLibrary, kTagObjectCount };

struct TagObjects {
    AsfObject objects[kTagObjectCount];
    BOOL found[kTagObjectCount];
};

// The first object of each kind in the header at `start`, the Header Extension's included;
// FALSE when the stream is no ASF header.
BOOL findTagObjects(BoundedFile *file, ULONGLONG start, TagObjects *found);

struct Attribute {
    ULONGLONG nameAt;
    DWORD nameSize;
    DWORD type;
    ULONGLONG valueAt;
    ULONGLONG valueSize;
    ULONGLONG end;
};

// Where a walk over one object's attributes stands.
struct AttributeWalk {
    TagObject kind;
    ULONGLONG at;
    ULONGLONG end;
    DWORD left;
};

// FALSE when the object holds no count of attributes.
BOOL startAttributes(BoundedFile *file, const TagObjects &found, TagObject kind, AttributeWalk *walk);
// The next attribute, wholly inside its object; FALSE past the last or at one that is not.
BOOL nextAttribute(BoundedFile *file, AttributeWalk *walk, Attribute *attribute);

// Room for the names the reader knows and their terminator; a longer name is none of theirs.
const DWORD kNameUnits = 32;

// The attribute's name as ASCII bytes, without its terminator; FALSE for a name longer than
// kNameUnits or one with any other character, which names nothing the reader knows.
BOOL asciiName(BoundedFile *file, const Attribute &attribute, BYTE name[kNameUnits], DWORD *length);

// Whether an ASCII name is `known`, compared without case.
BOOL isName(const BYTE *name, DWORD length, const char *known);
