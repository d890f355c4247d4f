// A kept text in the system's ANSI code page: characters it lacks become '?', and a text too
// long for its field is cut without splitting a character.
#pragma once

#include "records/kept_texts.h"

// The room of each kept text: more characters than any field of the record holds in every
// encoding, so the part of a longer text that is not kept could never have reached the record.
const DWORD kTextBytes = 160;
// Every UTF-16 unit gives at most three bytes (UTF-8), so this holds any kept text converted.
const DWORD kWideUnits = kTextBytes;
const DWORD kAnsiBytes = 3 * kWideUnits;

// The text as UTF-16 units in wide (kWideUnits of room); -1 when the conversion fails.
int wideText(const TagText *text, WCHAR *wide);

// The first width bytes or fewer of the text in the code page, ending on a whole character;
// -1 when the conversion fails.
int ansiText(UINT codePage, const WCHAR *wide, int units, char *out, DWORD width);
