// Scripted places the libraries read settings from (and write the window's to): their module's
// file name, profile files by full path, and the environment. The reads go to a log of their
// own, so the platform calls a test expects of a library with no settings stay what they were.
#pragma once

#include "platform_calls.h"

#include <windows.h>

#include <map>
#include <string>

namespace doubles {

struct SettingsScript {
    std::string modulePath = "C:\\games\\host\\library.dll";
    std::string executablePath = "C:\\games\\host\\game.exe";  // the module of a null handle
    std::map<std::string, std::string> files;  // full path -> the file's text
    std::map<std::string, std::string> environment;
};

SettingsScript &settingsScript();
const std::vector<PlatformCall> &settingsReads();
// The file names GetPrivateProfileStringA was given, in order.
const std::vector<std::string> &profileFilesRead();
// Each WritePrivateProfileStringA, as "file [section] key=value", in order.
const std::vector<std::string> &profileWrites();

} // namespace doubles
