// The RIFF folder: the record of RIFF WAVE, the tags it reads (an ID3v2 tag in an "id3 " chunk,
// then the LIST chunk of type INFO, whose texts are in the system's ANSI code page) and the
// properties of its fmt and data chunks (wave.cpp); the record of AIFF and AIFF-C, Apple's
// FORM of the same chunks with big-endian sizes, its ID3v2 tag in an "ID3 " chunk and its
// properties from COMM and SSND (aiff.cpp); over the one walker of chunks (chunks.h). Adding
// a format is one folder like this one (or a record here, for a form of these chunks), one
// row in formats.cpp, and its sources in CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kWaveFormat;
extern const Format kAiffFormat;
