// The FLAC folder: the format's record, the tags it reads (its Vorbis comment block) and the
// properties STREAMINFO gives (flac.cpp), over the one walker of its metadata blocks
// (blocks.h). Adding a format is one folder like this one, one row in formats.cpp, and its
// sources in CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kFlacFormat;
