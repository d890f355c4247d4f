// ASF's objects: a GUID, a 64-bit little-endian size that counts those 24 bytes, then the
// object's data. The sizes are 64 bits wide and nothing stops a writer giving any of them,
// so every object is held to the one it lies in, and to the file, before it is used.
#pragma once

#include "io/bounded_file.h"

const DWORD kGuidSize = 16;
const DWORD kObjectHeaderSize = 24;

typedef BYTE AsfGuid[kGuidSize];

// The GUIDs as they lie in the file: the first three fields little-endian.
extern const AsfGuid kHeaderObject;
extern const AsfGuid kDataObject;
extern const AsfGuid kFilePropertiesObject;
extern const AsfGuid kStreamPropertiesObject;
extern const AsfGuid kContentDescriptionObject;
extern const AsfGuid kExtendedContentDescriptionObject;
extern const AsfGuid kHeaderExtensionObject;
extern const AsfGuid kMetadataObject;
extern const AsfGuid kMetadataLibraryObject;
extern const AsfGuid kAudioMedia;

struct AsfObject {
    AsfGuid guid;
    ULONGLONG at;
    ULONGLONG data;
    ULONGLONG end;
};

BOOL isObject(const AsfObject &object, const AsfGuid guid);

// The object at `at` inside [at, end); FALSE when its header does not fit, its size is below
// its header's or runs past `end`, or it cannot be read.
BOOL readObject(BoundedFile *file, ULONGLONG at, ULONGLONG end, AsfObject *object);

// The Header Object at `start`, its end held to the file's: a file cut short keeps the
// objects wholly before the cut. FALSE when the stream is no ASF header.
BOOL readHeaderObject(BoundedFile *file, ULONGLONG start, AsfObject *header);

// Where the header's own objects begin, past its count and two reserved bytes.
ULONGLONG headerChildren(const AsfObject &header);

// The Header Extension's objects lie in [*at, *end); FALSE when its fixed fields do not fit.
BOOL headerExtensionChildren(BoundedFile *file, const AsfObject &extension, ULONGLONG *at, ULONGLONG *end);
