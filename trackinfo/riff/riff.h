// The RIFF folder: the record of RIFF WAVE, the tags it reads (an ID3v2 tag in an "id3 " chunk,
// then the LIST chunk of type INFO, whose texts are in the system's ANSI code page) and the
// properties of its fmt and data chunks (wave.cpp), over the one walker of RIFF chunks
// (chunks.h), which the other RIFF forms will share. Adding a format is one folder like this
// one (or a record here, for a RIFF form), one row in formats.cpp, and its sources in
// CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kWaveFormat;
