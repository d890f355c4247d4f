// The asf folder: the record of the Advanced Systems Format, Windows Media Audio's container.
// Its header is one object of 64-bit little-endian sized objects, each named by a GUID
// (objects.h walks them); the tags are the Content Description's texts and the attributes of
// the Extended Content Description and the Metadata and Metadata Library objects
// (attribute_walk.h finds them; attributes.cpp, one table of names, keeps their texts), the
// pictures their WM/Picture attributes (pictures.cpp); the properties are the File Properties'
// length and the audio stream's WAVEFORMATEX (asf.cpp). Adding a format is one folder like
// this one, one row in formats.cpp, and its sources in CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kAsfFormat;

// The texts of the header at the place's stream: the Content Description's first, then the
// attributes, each field from the first attribute that gives it.
void readAsfTags(const TagPlace *place, TagTexts *texts);

// The pictures of the header at the place's stream, the Extended Content Description's first.
void readAsfPictures(const TagPlace *place, PictureSink *sink);
