#include "backend.h"

#include "screenshot.h"
#include "windowed/windowed_settings.h"

#include "platform/settings.h"

namespace {

// windowed=1 is a window; what is not full screen or borderless is one.
const int kFullScreen = 0;
const int kBorderless = 2;

const IntegerSetting kWindowed = {"Pixwell.ini", "display", "windowed", "PIXWELL_WINDOWED", kFullScreen, kBorderless};

} // namespace

const DisplayBackend *backendFromSettings()
{
    readScreenshotSettings();
    const int windowed = readIntegerSetting(kWindowed, kFullScreen);
    if (windowed == kFullScreen)
        return &exclusiveBackend;
    readWindowedSettings(windowed == kBorderless, environmentSets(kWindowed));
    return &windowedBackend;
}
