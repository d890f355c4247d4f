#include "windowed_settings.h"

#include "remembered_window.h"
#include "windowed_state.h"

#include "platform/settings.h"

namespace {

const IntegerSetting kScale = {"Pixwell.ini", "display", "scale", "PIXWELL_SCALE", 0, kMaxScale};
const IntegerSetting kBorder = {"Pixwell.ini", "display", "border", "PIXWELL_BORDER", 0, 1};
const IntegerSetting kFit = {"Pixwell.ini", "display", "fit", "PIXWELL_FIT", 0, 1};
const IntegerSetting kToggle = {"Pixwell.ini", "display", "toggle", "PIXWELL_TOGGLE", 0, 1};
const IntegerSetting kMouseMap = {"Pixwell.ini", "display", "mousemap", "PIXWELL_MOUSEMAP", 0, 1};
const IntegerSetting kLockCursor = {"Pixwell.ini", "display", "lockcursor", "PIXWELL_LOCKCURSOR", 0, 1};
const IntegerSetting kUnlockKey = {"Pixwell.ini", "display", "unlockkey", "PIXWELL_UNLOCKKEY", 0, 1};
// Virtual-key codes run from 1 to 254.
const IntegerSetting kScaleUpKey = {"Pixwell.ini", "display", "scaleupkey", "PIXWELL_SCALEUPKEY", 0, 254};
const IntegerSetting kScaleDownKey = {"Pixwell.ini", "display", "scaledownkey", "PIXWELL_SCALEDOWNKEY", 0, 254};
const IntegerSetting kSaveWindow = {"Pixwell.ini", "display", "savewindow", "PIXWELL_SAVEWINDOW", 0, 1};

} // namespace

void readWindowedSettings(bool startBorderless, bool modeFromEnvironment)
{
    WindowedSettings &settings = windowedState.settings;
    settings.startBorderless = startBorderless;
    settings.scale = readIntegerSetting(kScale, kFitScale);
    settings.border = readIntegerSetting(kBorder, 1);
    settings.fit = readIntegerSetting(kFit, 0);
    settings.toggle = readIntegerSetting(kToggle, 1);
    settings.mouseMap = readIntegerSetting(kMouseMap, 1);
    settings.lockCursor = readIntegerSetting(kLockCursor, 0);
    settings.unlockKey = readIntegerSetting(kUnlockKey, 1);
    settings.scaleUpKey = readIntegerSetting(kScaleUpKey, VK_PRIOR);
    settings.scaleDownKey = readIntegerSetting(kScaleDownKey, VK_NEXT);
    settings.saveWindow = readIntegerSetting(kSaveWindow, 0);
    readRememberedWindow(modeFromEnvironment, environmentSets(kScale), &settings.startBorderless);
}
