// One audio format as the reader knows it, in one const record: how its content shows it (never
// the file's name), how its properties are read, which tags it carries and in which order they
// give each field of each record, and the names of its codecs. formats.cpp lists the records;
// the searches for tags and properties ask the list, and nothing else chooses among formats.
#pragma once

#include "audio_properties.h"
#include "records/kept_texts.h"

// Enough of the stream's start to tell most formats by their first bytes.
const DWORD kQuickMagicBytes = 12;
// Enough to tell every format: a tracker module's mark lies as far in as byte 1080. The bytes
// past the quick ones are read only when those tell nothing and open no MPEG frame, so the
// formats they tell cost no more reads than they did.
const DWORD kMagicBytes = 1084;

// What every tag reader may need of the file, each part read once for all of them.
struct TagPlace {
    BoundedFile *file;
    // Where the stream begins: after every ID3v2 tag that opens the file. Found with the
    // format, before any reader that looks at the stream runs.
    ULONGLONG streamAt;
    // The file's last trailerLength bytes (kTagSize, or fewer in a shorter file).
    const BYTE *trailer;
    DWORD trailerLength;
    // Whether those bytes are an ID3v1 tag.
    BOOL id3v1;
};

// Keeps the texts of one tag for the fields still wanted; a tag that is not there keeps none.
typedef void (*TagReader)(const TagPlace *place, TagTexts *texts);

struct PictureSink;

// Offers the pictures of one tag to the sink, in the tag's order.
typedef void (*PictureReader)(const TagPlace *place, PictureSink *sink);

struct CodecName {
    AudioCodec codec;
    const char *name;
};

struct Format {
    // Whether the stream's first kMagicBytes bytes (zeros past the end of a shorter file, and
    // past kQuickMagicBytes while only those are read) are this format's.
    BOOL (*claims)(const BYTE *magic);
    // Fills properties from the stream at `at`, as readAudioProperties says.
    BOOL (*readProperties)(BoundedFile *file, ULONGLONG at, AudioProperties *properties);
    // The ANSI record takes the first tag that gives any field: the leading ID3v2 tag and an
    // APE tag, as any file may carry, then these. Each list ends with NULL.
    const TagReader *ansiTags;
    // The wide record takes each field from the first of these that gives it.
    const TagReader *wideTags;
    // Ends with kNoCodec.
    const CodecName *codecs;
    // The tags that may hold pictures, in the order of wideTags; the first that holds any
    // gives all of the file's. Ends with NULL; a format without pictures leaves it out.
    const PictureReader *pictureTags = NULL;
};
