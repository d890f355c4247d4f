// Vorbis comments, as FLAC and Ogg Vorbis and Opus carry them: a vendor string, then
// NAME=value texts in UTF-8.
#pragma once

#include "io/byte_source.h"
#include "records/kept_texts.h"

// Keeps the first value of each name the record takes, from the comment's start on.
void readVorbisComment(ByteSource *source, TagTexts *texts);
