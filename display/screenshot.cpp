#include "screenshot.h"

#include "backend.h"
#include "png_writer.h"
#include "screenshot_file.h"

#include "platform/settings.h"

#include <string.h>

ScreenshotSettings screenshotSettings;

namespace {

// Virtual-key codes run from 1 to 254.
const IntegerSetting kKey = {"Pixwell.ini", "display", "screenshotkey", "PIXWELL_SCREENSHOTKEY", 0, 254};
const TextSetting kFolder = {"Pixwell.ini", "display", "screenshots", "PIXWELL_SCREENSHOTS"};

struct FrameSource {
    const Frame *frame;
    const ColourTables *colours;
};

void readIndices(const void *source, int y, BYTE *samples)
{
    const Frame &frame = *static_cast<const FrameSource *>(source)->frame;
    memcpy(samples, frame.pixels + (SIZE_T)y * (SIZE_T)frame.pitch, (size_t)frame.width);
}

// Converted in place: pixel x's three bytes land where pixels up to x were read.
void readColours(const void *source, int y, BYTE *samples)
{
    const FrameSource &from = *static_cast<const FrameSource *>(source);
    DWORD *row = reinterpret_cast<DWORD *>(samples);
    convertFrameRow(*from.frame, y, *from.colours, row);
    for (int x = 0; x < from.frame->width; ++x) {
        const DWORD colour = row[x];
        samples[3 * x] = (BYTE)(colour >> 16);
        samples[3 * x + 1] = (BYTE)(colour >> 8);
        samples[3 * x + 2] = (BYTE)colour;
    }
}

bool writeToFile(void *file, const BYTE *bytes, DWORD size)
{
    DWORD written = 0;
    return WriteFile(static_cast<HANDLE>(file), bytes, size, &written, NULL) && written == size;
}

} // namespace

void readScreenshotSettings()
{
    screenshotSettings.key = readIntegerSetting(kKey, VK_SNAPSHOT);
    readTextSetting(kFolder, screenshotSettings.folder, sizeof screenshotSettings.folder);
}

bool takeScreenshotKey(UINT message, WPARAM key)
{
    if (!displayState.surfaceHeld || screenshotSettings.key == 0 || key != (WPARAM)screenshotSettings.key ||
        (message != WM_KEYDOWN && message != WM_KEYUP))
        return false;
    if (message == WM_KEYUP)
        displayState.backend->saveScreenshot();
    return true;
}

void writeScreenshot(const Frame &frame, const ColourTables &colours)
{
    char path[MAX_PATH];
    const HANDLE file = createScreenshotFile(screenshotSettings.folder, path, sizeof path);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const FrameSource source = {&frame, &colours};
    const bool indexed = frame.depth == 8;
    const PngPicture picture = {frame.width, frame.height, indexed ? colours.low : NULL,
                                indexed ? readIndices : readColours, &source};
    const bool written = writePng(picture, writeToFile, file);
    // A file cut short is no picture: it goes.
    if (!CloseHandle(file) || !written)
        DeleteFileA(path);
}
