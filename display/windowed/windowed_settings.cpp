#include "windowed_settings.h"

#include "display/backend.h"
#include "windowed_state.h"

#include "platform/settings.h"

namespace {

// windowed=1 is a window; what is not full screen or borderless is one.
const int kFullScreen = 0;
const int kBorderless = 2;

const IntegerSetting kWindowed = {"Pixwell.ini", "display", "windowed", "PIXWELL_WINDOWED", kFullScreen, kBorderless};
const IntegerSetting kScale = {"Pixwell.ini", "display", "scale", "PIXWELL_SCALE", 0, kMaxScale};
const IntegerSetting kBorder = {"Pixwell.ini", "display", "border", "PIXWELL_BORDER", 0, 1};
const IntegerSetting kFit = {"Pixwell.ini", "display", "fit", "PIXWELL_FIT", 0, 1};
const IntegerSetting kToggle = {"Pixwell.ini", "display", "toggle", "PIXWELL_TOGGLE", 0, 1};
const IntegerSetting kMouseMap = {"Pixwell.ini", "display", "mousemap", "PIXWELL_MOUSEMAP", 0, 1};

} // namespace

const DisplayBackend *backendFromSettings()
{
    const int windowed = readIntegerSetting(kWindowed, kFullScreen);
    if (windowed == kFullScreen)
        return &exclusiveBackend;
    WindowedSettings &settings = windowedState.settings;
    settings.startBorderless = windowed == kBorderless;
    settings.scale = readIntegerSetting(kScale, kFitScale);
    settings.border = readIntegerSetting(kBorder, 1);
    settings.fit = readIntegerSetting(kFit, 0);
    settings.toggle = readIntegerSetting(kToggle, 1);
    settings.mouseMap = readIntegerSetting(kMouseMap, 1);
    return &windowedBackend;
}
