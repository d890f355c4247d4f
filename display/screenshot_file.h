// Where a screenshot goes: a new file named by the host's executable and the local time to the
// millisecond, game-20261218-101502-123.png, with -2, -3, ... before the extension when a file
// of that name is already there. Nothing is ever overwritten.
#pragma once

#include <windows.h>

// The name for the executable's path, the time and the clash'th try (1 for the plain name);
// false when it does not fit `size`.
bool screenshotName(const char *executable, const SYSTEMTIME &time, int clash, char *name, DWORD size);

// Opens a new file for writing in the folder the setting names, made first if missing: a
// relative name, or none (the folder Screenshots), is taken from the executable's folder.
// Fills `path` with the file's full path; INVALID_HANDLE_VALUE where no file could be made.
HANDLE createScreenshotFile(const char *folderSetting, char *path, DWORD size);
