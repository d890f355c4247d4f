// Where a file's audio begins: after every ID3v2 tag that opens it. Some writers put a new
// tag in front of the old one instead of replacing it.
#pragma once

#include "io/bounded_file.h"

// *tags counts them.
ULONGLONG afterLeadingId3v2Tags(BoundedFile *file, DWORD *tags);
