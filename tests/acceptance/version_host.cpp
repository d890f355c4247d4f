// Each installed DLL's version resource, read as installers and Explorer read it, through
// GetFileVersionInfo and VerQueryValue:
// - the fixed part: signature, file and product version MAJOR.MINOR.PATCH.0 of the project's
//   version, a DLL;
// - the strings of the language the Translation entry names: both versions exactly as the
//   project's version (the release's name carries the same), the product, the file's own
//   names, the copyright with its licence, and a description.
#include "host_check.h"

#include <string>

namespace {

const char *const kLibraries[] = {"Pixwell", "Keypoll", "ReadTrackInfo"};

std::string dllPath(const char *library)
{
    return std::string(PIXWELL_BIN_DIR) + "\\" + library + ".dll";
}

// The string FIELD of the first translation the resource lists, or "" without one.
std::string versionString(const std::vector<BYTE> &info, const char *field)
{
    WORD *translation = NULL;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", (void **)&translation, &length) || length < 4)
        return "";
    char query[128];
    snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], field);
    char *text = NULL;
    if (!VerQueryValueA(info.data(), query, (void **)&text, &length) || !text)
        return "";
    return text;
}

void checkFixedPart(const char *library, const std::vector<BYTE> &info)
{
    VS_FIXEDFILEINFO *fixed = NULL;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\", (void **)&fixed, &length) || length < sizeof *fixed) {
        host::check(false, library, "no fixed version part");
        return;
    }
    unsigned major = 0, minor = 0, patch = 0;
    sscanf(PIXWELL_VERSION, "%u.%u.%u", &major, &minor, &patch);
    host::checkEqual(0xFEEF04BD, fixed->dwSignature, "VS_FIXEDFILEINFO signature");
    host::checkEqual(MAKELONG(minor, major), fixed->dwFileVersionMS, "file version, major and minor");
    host::checkEqual(MAKELONG(0, patch), fixed->dwFileVersionLS, "file version, patch and 0");
    host::checkEqual(MAKELONG(minor, major), fixed->dwProductVersionMS, "product version, major and minor");
    host::checkEqual(MAKELONG(0, patch), fixed->dwProductVersionLS, "product version, patch and 0");
    host::checkEqual(VFT_DLL, fixed->dwFileType, "file type");
}

void checkStrings(const char *library, const std::vector<BYTE> &info)
{
    const std::string fileName = std::string(library) + ".dll";
    const struct {
        const char *field;
        std::string expected;
    } kStrings[] = {
        {"FileVersion", PIXWELL_VERSION},
        {"ProductVersion", PIXWELL_VERSION},
        {"ProductName", PIXWELL_PRODUCT},
        {"OriginalFilename", fileName},
        {"InternalName", library},
        {"LegalCopyright", PIXWELL_LEGAL_COPYRIGHT},
    };
    for (const auto &row : kStrings) {
        std::string got = versionString(info, row.field);
        host::check(got == row.expected, row.field, "%s: expected \"%s\", got \"%s\"", library, row.expected.c_str(),
                    got.c_str());
    }
    std::string description = versionString(info, "FileDescription");
    host::check(!description.empty(), "FileDescription", "%s: empty", library);
    printf("%s %s: %s\n", fileName.c_str(), versionString(info, "FileVersion").c_str(), description.c_str());
}

void checkLibrary(const char *library)
{
    std::string path = dllPath(library);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<BYTE> info(size);
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, info.data())) {
        host::check(false, library, "no version resource in %s (error %lu)", path.c_str(), GetLastError());
        return;
    }
    checkFixedPart(library, info);
    checkStrings(library, info);
}

} // namespace

int main()
{
    for (const char *library : kLibraries)
        checkLibrary(library);
    return host::summary();
}
