// The dsd folder: the records of Direct Stream Digital files, whose one-bit samples come at
// megahertz rates. DSF (dsf.cpp) is a little-endian header of 64-bit sizes that points at an
// ID3v2 tag, usually at the file's end, and whose fmt chunk gives the properties. DSDIFF
// (dsdiff.cpp) is Philips' big-endian FRM8 of chunks of 64-bit sizes, plain or DST-compressed,
// with an ID3 chunk and the edited master's title and artist. Adding a format is one folder
// like this one (or a record here), one row in formats.cpp, and its sources in CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kDsfFormat;
extern const Format kDsdiffFormat;
