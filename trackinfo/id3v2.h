// The ID3v2 tag at the start of a file, versions 2.2, 2.3 and 2.4.
#pragma once

#include "bounded_file.h"
#include "kept_texts.h"

// Keeps the texts of the tag the file begins with, if any, and answers where the bytes after
// the tag begin (0 when the file does not begin with a tag of these versions).
ULONGLONG readId3v2(BoundedFile *file, TagTexts *texts);
