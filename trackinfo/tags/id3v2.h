// The ID3v2 tag at the start of a file, versions 2.2, 2.3 and 2.4, and where the audio after
// such tags begins.
#pragma once

#include "io/bounded_file.h"
#include "records/kept_texts.h"

// Keeps the texts of the tag that begins at `at`, if any.
void readId3v2(BoundedFile *file, ULONGLONG at, TagTexts *texts);

struct PictureSink;

// Offers the pictures of the tag that begins at `at`, if any.
void readId3v2Pictures(BoundedFile *file, ULONGLONG at, PictureSink *sink);

// Where a file's audio begins: after every ID3v2 tag that opens it, as some writers put a new
// tag in front of the old one instead of replacing it. *tags counts them.
ULONGLONG afterLeadingId3v2Tags(BoundedFile *file, DWORD *tags);
