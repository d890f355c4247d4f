#include "windowed_settings.h"

#include "display/backend.h"
#include "windowed_state.h"

#include "platform/settings.h"

namespace {

const IntegerSetting kWindowed = {"Pixwell.ini", "display", "windowed", "PIXWELL_WINDOWED", 0, 1};
const IntegerSetting kScale = {"Pixwell.ini", "display", "scale", "PIXWELL_SCALE", 0, kMaxScale};

} // namespace

const DisplayBackend *backendFromSettings()
{
    if (!readIntegerSetting(kWindowed, 0))
        return &exclusiveBackend;
    windowedState.requestedScale = readIntegerSetting(kScale, kFitScale);
    return &windowedBackend;
}
