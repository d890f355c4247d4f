// The Ogg folder: the record of Ogg audio, and for each codec it carries (Vorbis, Opus, Speex,
// FLAC) the comment header it reads and the properties of its identification header and last page
// (ogg.cpp), over the one reader of Ogg pages and packets (pages.h). Adding a format is one
// folder like this one (or a row of kCodecs here, for an Ogg codec), one row in formats.cpp,
// and its sources in CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kOggFormat;
