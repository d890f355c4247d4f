// The tags folder: the tags many formats carry, each a parser of its own (id3v1.h, id3v2.h,
// ape.h, vorbis_comment.h), and the readers by which a format's record lists them (here). A
// format whose container holds one of these tags hands its bytes to that parser; adding a
// format is its own folder, one row in formats.cpp, and its sources in CMakeLists.txt.
#pragma once

#include "format.h"

// The ID3v2 tag at the file's start; the first of stacked ones alone, the newest.
void readLeadingId3v2(const TagPlace *place, TagTexts *texts);
// The APE tag that ends the file, or ends where the ID3v1 trailer begins.
void readApeTag(const TagPlace *place, TagTexts *texts);
// The ID3v1 trailer, when the file has one.
void readId3v1Trailer(const TagPlace *place, TagTexts *texts);

// The pictures of the same tags.
void readLeadingId3v2Pictures(const TagPlace *place, PictureSink *sink);
void readApeTagPictures(const TagPlace *place, PictureSink *sink);
