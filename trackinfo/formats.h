// The list of formats the reader knows, and the one place that tells which of them a file holds.
#pragma once

#include "format.h"

// The format of the stream after every ID3v2 tag that opens the file: the first in the list
// whose claim its first bytes meet, MPEG audio when none does. *streamAt is where the stream
// begins; *stacked (when asked for) whether more than one ID3v2 tag comes before it. Bytes
// that cannot be read leave the file failed.
const Format *recogniseFormat(BoundedFile *file, ULONGLONG *streamAt, BOOL *stacked);

// The format of bytes no other claims: MPEG audio, where tags at either end are the norm.
const Format *fallbackFormat();

// The properties of the stream at `at` as format reads them, as readAudioProperties answers.
BOOL readFormatProperties(const Format *format, BoundedFile *file, ULONGLONG at, AudioProperties *properties);

// The name the wide record gives a codec; "" for kNoCodec.
const char *codecName(AudioCodec codec);
