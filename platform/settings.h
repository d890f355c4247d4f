// An optional integer setting of a library: a key in a section of a profile file beside the
// library's own DLL, overridden by an environment variable for launchers and tests.
#pragma once

#include <windows.h>

struct IntegerSetting {
    const char *fileName;  // found in the folder of our own module, never the current one
    const char *section;
    const char *key;
    const char *variable;  // null for a value the library keeps for itself
    int lowest, highest;
};

// The file's value, then the environment's over it; `fallback` where neither holds a whole
// number from lowest to highest (a minus sign only where lowest is below zero). Any other text
// is ignored, so nothing read can name a file or a library.
int readIntegerSetting(const IntegerSetting &setting, int fallback);
// The file's value alone, for what the library wrote there itself.
int readFileSetting(const IntegerSetting &setting, int fallback);
// Whether the environment holds a value of the setting, which then wins over anything in the file.
bool environmentSets(const IntegerSetting &setting);
// Writes the value into the file beside the module, leaving the file's other lines as they are;
// nothing is written where the file holds that value already. False when it could not be written.
bool writeFileSetting(const IntegerSetting &setting, int value);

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
