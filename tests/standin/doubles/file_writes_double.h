// Scripted file writing, kept in memory: folders that exist, are made or refuse files, new files
// and their bytes, and the local time. CreateFileA and CloseHandle (files_double.cpp) hand files
// opened for writing to this double.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace doubles {

struct FileWritesScript {
    std::set<std::string> folders = {"C:\\games\\host"};
    // Folders that exist but take no new file or folder, as a read-only share or a full disk.
    std::set<std::string> refusingFolders;
    SYSTEMTIME localTime = {2026, 12, 5, 18, 10, 15, 2, 123};
    // The bytes WriteFile still stores before it fails, as on a full disk.
    size_t spaceLeft = (size_t)-1;
};

FileWritesScript &fileWritesScript();

// Every file made, by full path, with what was written to it.
const std::map<std::string, std::vector<BYTE>> &writtenFiles();
int liveWrittenFiles();

// For files_double.cpp: a file opened for writing, and its handle closed.
HANDLE createWrittenFile(LPCSTR name, DWORD access, DWORD disposition);
bool closeWrittenFile(HANDLE file);

} // namespace doubles
