// Keypoll.ini's [mouse] exclusive=0, or KEYPOLL_MOUSE_EXCLUSIVE=0, leaves the mouse to the
// desktop: non-exclusive, still foreground. Anything else keeps it exclusive.
#include "input_fixture.h"
#include "tests/unit/row_name.h"

#include "settings_double.h"

namespace {

// Each row scripts a settings file, an environment variable, both or neither, runs DI_Init, and
// searches the recorded platform calls for the cooperative level each device was given. A null
// file or variable leaves that source unset.
struct MouseRow {
    const char *name;
    const char *file;
    const char *variable;
    DWORD level;
};

const DWORD kExclusive = DISCL_EXCLUSIVE | DISCL_FOREGROUND;
const DWORD kShared = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;

const MouseRow kMouseRows[] = {
    {"default", nullptr, nullptr, kExclusive},
    {"file", "[mouse]\nexclusive=0\n", nullptr, kShared},
    {"variable", nullptr, "0", kShared},
    {"variable over file", "[mouse]\nexclusive=0\n", "1", kExclusive},
    {"bad value", "[mouse]\nexclusive=no\n", nullptr, kExclusive},
    {"other section", "[display]\nexclusive=0\n", nullptr, kExclusive},
};

class MouseSettingTest : public InputTest, public ::testing::WithParamInterface<MouseRow> {};

TEST_P(MouseSettingTest, SetsTheMouseLevelAndLeavesTheOthers)
{
    const MouseRow &row = GetParam();
    if (row.file)
        doubles::settingsScript().files["C:\\games\\host\\Keypoll.ini"] = row.file;
    if (row.variable)
        doubles::settingsScript().environment["KEYPOLL_MOUSE_EXCLUSIVE"] = row.variable;
    // The scripted file and variable must be in place by now, because the levels are set during
    // this call.
    ASSERT_EQ(DI_Init(window), 0);

    // Built after DI_Init, which fills in the device pointers. The keyboard and joystick levels
    // are the same in every row, so a mouse setting that reached them would fail.
    const struct {
        IDirectInputDeviceA *device;
        DWORD level;
    } devices[] = {{inputState.keyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND},
                   {inputState.mouse, row.level},
                   {inputState.joystick, kExclusive}};
    for (const auto &device : devices) {
        // Without this flag a device that never had its level set would pass, as the comparison
        // below would not run.
        bool found = false;
        for (const doubles::PlatformCall &call : callsOn(device.device))
            if (call.operation == "IDirectInputDevice::SetCooperativeLevel") {
                EXPECT_EQ(call.arguments[2], device.level);
                found = true;
            }
        EXPECT_TRUE(found);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MouseSettingTest, ::testing::ValuesIn(kMouseRows), rowName<MouseRow>);

} // namespace
