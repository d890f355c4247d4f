// The switch: Pixwell.ini beside the DLL, the PIXWELL_ variables over it, and anything that
// is not a number in range ignored.
#include "windowed_fixture.h"
#include "tests/unit/row_name.h"

#include <map>

using doubles::settingsScript;

namespace {

const char kBesideModule[] = "C:\\games\\host\\Pixwell.ini";

struct SwitchRow {
    const char *name;
    const char *file;  // Pixwell.ini beside the DLL, or none
    const char *windowedVariable;
    const char *scaleVariable;
    bool windowed;
    int scale;
};

const SwitchRow kSwitchRows[] = {
    {"no file, no variables", nullptr, nullptr, nullptr, false, 0},
    {"file turns it on", "[display]\nwindowed=1\n", nullptr, nullptr, true, 0},
    {"file sets the scale", "[display]\r\nwindowed=1\r\nscale=3\r\n", nullptr, nullptr, true, 3},
    {"names without case, blanks around", "[Display]\n Windowed = 1 \nSCALE= 2\n", nullptr, nullptr, true, 2},
    {"file says off", "[display]\nwindowed=0\nscale=2\n", nullptr, nullptr, false, 0},
    {"another section", "[video]\nwindowed=1\n", nullptr, nullptr, false, 0},
    {"variable turns it on", nullptr, "1", nullptr, true, 0},
    {"variable turns the file's off", "[display]\nwindowed=1\n", "0", nullptr, false, 0},
    {"variable turns the file's on", "[display]\nwindowed=0\n", "1", "4", true, 4},
    {"variable scale over the file's", "[display]\nwindowed=1\nscale=2\n", nullptr, "5", true, 5},
    {"bad variable leaves the file's", "[display]\nwindowed=1\nscale=2\n", "yes", "x2", true, 2},
    {"windowed=yes", "[display]\nwindowed=yes\n", nullptr, nullptr, false, 0},
    {"windowed=3", "[display]\nwindowed=3\n", nullptr, nullptr, false, 0},
    {"negative scale", "[display]\nwindowed=1\nscale=-2\n", nullptr, nullptr, true, 0},
    {"scale past the largest", "[display]\nwindowed=1\nscale=17\n", nullptr, nullptr, true, 0},
    {"scale of many digits", "[display]\nwindowed=1\nscale=4294967298\n", nullptr, nullptr, true, 0},
    {"hexadecimal scale", "[display]\nwindowed=1\nscale=0x3\n", nullptr, nullptr, true, 0},
    {"empty values", "[display]\nwindowed=\nscale=\n", nullptr, "", false, 0},
    {"largest scale", "[display]\nwindowed=1\nscale=16\n", nullptr, nullptr, true, 16},
};

class SwitchTest : public DisplayTest, public ::testing::WithParamInterface<SwitchRow> {};

TEST_P(SwitchTest, ChoosesTheBackendAndScale)
{
    const SwitchRow &row = GetParam();
    if (row.file)
        settingsScript().files[kBesideModule] = row.file;
    if (row.windowedVariable)
        settingsScript().environment["PIXWELL_WINDOWED"] = row.windowedVariable;
    if (row.scaleVariable)
        settingsScript().environment["PIXWELL_SCALE"] = row.scaleVariable;

    ASSERT_EQ(DDInit(window), 0);
    EXPECT_EQ(displayState.backend, row.windowed ? &windowedBackend : &exclusiveBackend);
    ASSERT_EQ(doubles::platformCalls()[1].operation, "IDirectDraw::SetCooperativeLevel");
    EXPECT_EQ(doubles::platformCalls()[1].arguments[1], row.windowed ? 0u : doubles::arg(window))
        << "DirectDraw bound to the window only when it owns the display";
    EXPECT_EQ(doubles::platformCalls()[1].arguments[2],
              row.windowed ? (uint64_t)DDSCL_NORMAL : (uint64_t)(DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE));
    if (row.windowed) {
        EXPECT_EQ(windowedState.settings.scale, row.scale);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SwitchTest, ::testing::ValuesIn(kSwitchRows), rowName<SwitchRow>);

struct ShapeRow {
    const char *name;
    const char *file;
    std::map<std::string, std::string> environment;
    bool borderless, border, fit, toggle;
    bool mouseMap = true;
};

const ShapeRow kShapeRows[] = {
    {"defaults", "[display]\nwindowed=1\n", {}, false, true, false, true},
    {"borderless from the file", "[display]\nwindowed=2\n", {}, true, true, false, true},
    {"borderless from the variable", nullptr, {{"PIXWELL_WINDOWED", "2"}}, true, true, false, true},
    {"all off in the file", "[display]\nwindowed=1\nborder=0\nfit=0\ntoggle=0\n", {}, false, false, false, false},
    {"fit on", "[display]\nwindowed=2\nfit=1\n", {}, true, true, true, true},
    {"variables over the file",
     "[display]\nwindowed=2\nborder=0\nfit=1\ntoggle=0\n",
     {{"PIXWELL_WINDOWED", "1"}, {"PIXWELL_BORDER", "1"}, {"PIXWELL_FIT", "0"}, {"PIXWELL_TOGGLE", "1"}},
     false, true, false, true},
    {"bad values keep the defaults", "[display]\nwindowed=1\nborder=2\nfit=yes\ntoggle=-1\n", {}, false, true,
     false, true},
    {"bad variables keep the file's", "[display]\nwindowed=1\nborder=0\nfit=1\n",
     {{"PIXWELL_BORDER", "on"}, {"PIXWELL_FIT", "10"}}, false, false, true, true},
    {"mouse map off in the file", "[display]\nwindowed=1\nmousemap=0\n", {}, false, true, false, true, false},
    {"mouse map variable over the file", "[display]\nwindowed=1\nmousemap=0\n", {{"PIXWELL_MOUSEMAP", "1"}},
     false, true, false, true, true},
    {"mouse map off by the variable", "[display]\nwindowed=1\n", {{"PIXWELL_MOUSEMAP", "0"}}, false, true, false,
     true, false},
    {"bad mouse map keeps it on", "[display]\nwindowed=1\nmousemap=off\n", {}, false, true, false, true, true},
};

class ShapeSettingsTest : public DisplayTest, public ::testing::WithParamInterface<ShapeRow> {};

TEST_P(ShapeSettingsTest, ReadsTheShapeOfTheWindow)
{
    const ShapeRow &row = GetParam();
    if (row.file)
        settingsScript().files[kBesideModule] = row.file;
    for (const auto &variable : row.environment)
        settingsScript().environment[variable.first] = variable.second;

    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(displayState.backend, &windowedBackend);
    const WindowedSettings &settings = windowedState.settings;
    EXPECT_EQ(settings.startBorderless != FALSE, row.borderless);
    EXPECT_EQ(settings.border != FALSE, row.border);
    EXPECT_EQ(settings.fit != FALSE, row.fit);
    EXPECT_EQ(settings.toggle != FALSE, row.toggle);
    EXPECT_EQ(settings.mouseMap != FALSE, row.mouseMap);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShapeSettingsTest, ::testing::ValuesIn(kShapeRows), rowName<ShapeRow>);

struct CursorSettingRow {
    const char *name;
    const char *file;
    std::map<std::string, std::string> environment;
    bool lockCursor, unlockKey;
};

const CursorSettingRow kCursorSettingRows[] = {
    {"defaults: free cursor, chord on", "[display]\nwindowed=1\n", {}, false, true},
    {"lock from the file", "[display]\nwindowed=2\nlockcursor=1\n", {}, true, true},
    {"lock and no chord from the variables", "[display]\nwindowed=1\n",
     {{"PIXWELL_LOCKCURSOR", "1"}, {"PIXWELL_UNLOCKKEY", "0"}}, true, false},
    {"variables over the file", "[display]\nwindowed=1\nlockcursor=1\nunlockkey=0\n",
     {{"PIXWELL_LOCKCURSOR", "0"}, {"PIXWELL_UNLOCKKEY", "1"}}, false, true},
    {"bad values keep the defaults", "[display]\nwindowed=1\nlockcursor=2\nunlockkey=off\n", {}, false, true},
};

class CursorSettingsTest : public DisplayTest, public ::testing::WithParamInterface<CursorSettingRow> {};

TEST_P(CursorSettingsTest, ReadsTheCursorLock)
{
    const CursorSettingRow &row = GetParam();
    settingsScript().files[kBesideModule] = row.file;
    for (const auto &variable : row.environment)
        settingsScript().environment[variable.first] = variable.second;

    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(displayState.backend, &windowedBackend);
    EXPECT_EQ(windowedState.settings.lockCursor != FALSE, row.lockCursor);
    EXPECT_EQ(windowedState.settings.unlockKey != FALSE, row.unlockKey);
}

INSTANTIATE_TEST_SUITE_P(Rows, CursorSettingsTest, ::testing::ValuesIn(kCursorSettingRows), rowName<CursorSettingRow>);

struct ScaleKeySettingRow {
    const char *name;
    const char *file;
    std::map<std::string, std::string> environment;
    int up, down;
};

const ScaleKeySettingRow kScaleKeySettingRows[] = {
    {"defaults: Page Up and Page Down", "[display]\nwindowed=1\n", {}, VK_PRIOR, VK_NEXT},
    {"keys from the file", "[display]\nwindowed=1\nscaleupkey=107\nscaledownkey=109\n", {}, 107, 109},
    {"0 switches each off", "[display]\nwindowed=1\nscaleupkey=0\n", {{"PIXWELL_SCALEDOWNKEY", "0"}}, 0, 0},
    {"variables over the file", "[display]\nwindowed=2\nscaleupkey=0\nscaledownkey=0\n",
     {{"PIXWELL_SCALEUPKEY", "254"}, {"PIXWELL_SCALEDOWNKEY", "1"}}, 254, 1},
    {"bad values keep the defaults", "[display]\nwindowed=1\nscaleupkey=255\nscaledownkey=0x22\n",
     {{"PIXWELL_SCALEUPKEY", "-1"}}, VK_PRIOR, VK_NEXT},
};

class ScaleKeySettingsTest : public DisplayTest, public ::testing::WithParamInterface<ScaleKeySettingRow> {};

TEST_P(ScaleKeySettingsTest, ReadsTheScaleKeys)
{
    const ScaleKeySettingRow &row = GetParam();
    settingsScript().files[kBesideModule] = row.file;
    for (const auto &variable : row.environment)
        settingsScript().environment[variable.first] = variable.second;

    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(displayState.backend, &windowedBackend);
    EXPECT_EQ(windowedState.settings.scaleUpKey, row.up);
    EXPECT_EQ(windowedState.settings.scaleDownKey, row.down);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScaleKeySettingsTest, ::testing::ValuesIn(kScaleKeySettingRows),
                         rowName<ScaleKeySettingRow>);

TEST_F(DisplayTest, TheFileIsFoundBesideTheModuleOnceForEachSetting)
{
    settingsScript().files[kBesideModule] = "[display]\nwindowed=1\n";
    ASSERT_EQ(DDInit(window), 0);

    const doubles::PlatformCall &first = doubles::settingsReads()[0];
    ASSERT_EQ(first.operation, "GetModuleFileNameA");
    EXPECT_EQ(first.arguments[0], doubles::arg(&__ImageBase)) << "our own module, not the host's";
    EXPECT_EQ(doubles::profileFilesRead(), std::vector<std::string>(13, kBesideModule))
        << "screenshotkey, screenshots, windowed, scale, border, fit, toggle, mousemap, lockcursor, unlockkey, "
           "scaleupkey, scaledownkey, savewindow";
}

TEST_F(DisplayTest, ANameTheBufferCutsShortOrWithoutFolderMeansNoFile)
{
    const std::string tooLong = "C:\\" + std::string(300, 'd') + "\\Pixwell.dll";
    for (const std::string &modulePath : {tooLong, std::string("Pixwell.dll"), std::string()}) {
        SetUp();
        settingsScript().modulePath = modulePath;
        settingsScript().files["Pixwell.ini"] = "[display]\nwindowed=1\n";
        ASSERT_EQ(DDInit(window), 0);
        EXPECT_EQ(displayState.backend, &exclusiveBackend) << modulePath.size();
        EXPECT_TRUE(doubles::profileFilesRead().empty()) << modulePath.size();
        DDClose();
    }
}

TEST_F(DisplayTest, AValueTooLongForTheBufferIsIgnored)
{
    settingsScript().files[kBesideModule] = "[display]\nwindowed=000000000000000001\n";
    settingsScript().environment["PIXWELL_SCALE"] = "00000000000000000002";
    ASSERT_EQ(DDInit(window), 0);
    EXPECT_EQ(displayState.backend, &exclusiveBackend);
}

TEST_F(DisplayTest, SettingsAreReadAgainAtEachInit)
{
    settingsScript().environment["PIXWELL_WINDOWED"] = "1";
    ASSERT_EQ(DDInit(window), 0);
    EXPECT_EQ(displayState.backend, &windowedBackend);
    settingsScript().environment["PIXWELL_WINDOWED"] = "0";
    ASSERT_EQ(DDInit(window), 0);
    EXPECT_EQ(displayState.backend, &exclusiveBackend);
}

} // namespace
