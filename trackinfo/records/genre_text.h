// A genre text that names an ID3v1 genre by its number, as ID3v2's "(17)", "17" and
// "(17)Rock" do.
#pragma once

#include <windows.h>

// The code the text names, at most 255; -1 when the text is a name of its own.
int genreCodeOf(const WCHAR *text, int units);
