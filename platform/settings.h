// An optional integer setting of a library: a key in a section of a profile file beside the
// library's own DLL, overridden by an environment variable for launchers and tests.
#pragma once

#include <windows.h>

struct IntegerSetting {
    const char *fileName;  // found in the folder of our own module, never the current one
    const char *section;
    const char *key;
    const char *variable;
    int lowest, highest;
};

// The file's value, then the environment's over it; `fallback` where neither holds a whole
// number from lowest to highest. Any other text is ignored, so nothing read can name a file
// or a library.
int readIntegerSetting(const IntegerSetting &setting, int fallback);

// A text setting: a name, never a number.
struct TextSetting {
    const char *fileName;
    const char *section;
    const char *key;
    const char *variable;
};

// The file's text, then the environment's over it, into `text`; an empty text where neither
// holds one that fits `size` whole.
void readTextSetting(const TextSetting &setting, char *text, DWORD size);
