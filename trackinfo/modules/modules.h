// The modules folder: the records of the tracker modules MOD, S3M, XM and IT, told by the
// marks of their headers wherever the file's name says otherwise. Their tags are what their
// headers hold: the song's title, and for the wide record the names of the samples or
// instruments one per line as the comment, where trackers' users write their notes; all in
// the system's ANSI code page. Their properties are the channels; a module is played, not
// sampled, so length, rate and bitrate stay unknown. Adding a format is one folder like this
// one, one row in formats.cpp, and its sources in CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kXmFormat;
extern const Format kItFormat;
extern const Format kS3mFormat;
extern const Format kModFormat;
