// A kept text into a UTF-16 field of the wide record: every character the field has room
// for, cut at its length minus one without parting the two halves of a surrogate pair, then
// zeros to the field's end.
#pragma once

#include "records/kept_texts.h"

// Turns a text kept in the ANSI code page into UTF-16 in its own room, through decoded
// (units of room), so that writing the record cannot fail afterwards; FALSE when the platform
// cannot convert it.
BOOL widenAnsiText(TagText *text, WCHAR *decoded, DWORD units);

// Writes the text (any encoding but the ANSI code page) into field; answers the units written.
DWORD writeWideText(const TagText *text, WCHAR *field, DWORD fieldUnits);

// Writes an ASCII text, such as a genre's name, into field.
void writeAsciiText(const char *text, WCHAR *field, DWORD fieldUnits);
