// The settings reader on its own: where the file is looked for, which values count, the
// environment over the file, and the fallback wherever neither holds a number in range; and
// text settings, the environment's over the file's, whole or not at all.
#include "platform/settings.h"
#include "settings_double.h"
#include "tests/unit/row_name.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// Tables of rows drive the integer and text readers against a scripted platform: each test resets
// it, places file texts, variables and a module path, then compares what the reader returns. The
// integer rows also check which profile file was asked for, and separate tests cover writing a
// value back and asking whether the environment sets one. This setting accepts 2 to 40, both ends
// included.
const IntegerSetting kSetting = {"Game.ini", "video", "level", "GAME_LEVEL", 2, 40};
// Lies inside the range of both integer settings and appears as a value in no row, so a result of
// 7 can only be the fallback.
const int kFallback = 7;

const char kModulePath[] = "C:\\games\\host\\library.dll";
const char kBesideModule[] = "C:\\games\\host\\Game.ini";
// Comes to 3 + (MAX_PATH - 12) + 12 = MAX_PATH + 3 characters, too long for a MAX_PATH buffer. It
// must stay defined above kRows, which stores its c_str() pointer while being initialised.
const std::string kLongModulePath = "C:\\" + std::string(MAX_PATH - 12, 'a') + "\\library.dll";

struct SettingRow {
    const char *name;
    const char *file;        // the text of Game.ini beside the module, or none
    const char *variable;    // GAME_LEVEL, or unset
    int expected;
    const char *modulePath;  // where our module lies; kModulePath when null
    const char *fileRead;    // the profile file asked, or none
};

// Length is limited apart from value: 000000012 has nine digits and reads as 12, while 0000000012
// has ten and is refused though it means the same. 4294967308 is 2^32 + 12, so a reader that let
// it wrap in 32 bits would answer 12, a value in range, instead of the fallback.
const SettingRow kRows[] = {
    {"neither file nor variable", nullptr, nullptr, kFallback, nullptr, kBesideModule},
    {"the file's value", "[video]\nlevel=12\n", nullptr, 12, nullptr, kBesideModule},
    {"the lowest allowed", "[video]\nlevel=2\n", nullptr, 2, nullptr, kBesideModule},
    {"the highest allowed", "[video]\nlevel=40\n", nullptr, 40, nullptr, kBesideModule},
    {"below the lowest", "[video]\nlevel=1\n", nullptr, kFallback, nullptr, kBesideModule},
    {"above the highest", "[video]\nlevel=41\n", nullptr, kFallback, nullptr, kBesideModule},
    {"another section", "[audio]\nlevel=12\n", nullptr, kFallback, nullptr, kBesideModule},
    {"the variable alone", nullptr, "30", 30, nullptr, kBesideModule},
    {"the variable over the file", "[video]\nlevel=12\n", "30", 30, nullptr, kBesideModule},
    {"a bad variable leaves the file's", "[video]\nlevel=12\n", "high", 12, nullptr, kBesideModule},
    {"a variable out of range leaves the file's", "[video]\nlevel=12\n", "99", 12, nullptr, kBesideModule},
    {"an empty variable leaves the file's", "[video]\nlevel=12\n", "", 12, nullptr, kBesideModule},
    {"a bad file leaves the variable", "[video]\nlevel=twelve\n", "30", 30, nullptr, kBesideModule},
    {"an empty value", "[video]\nlevel=\n", nullptr, kFallback, nullptr, kBesideModule},
    {"a sign", "[video]\nlevel=+12\n", nullptr, kFallback, nullptr, kBesideModule},
    {"a negative number", nullptr, "-12", kFallback, nullptr, kBesideModule},
    {"a blank inside the variable", nullptr, " 12", kFallback, nullptr, kBesideModule},
    {"hexadecimal", "[video]\nlevel=0x0C\n", nullptr, kFallback, nullptr, kBesideModule},
    {"digits then letters", "[video]\nlevel=12abc\n", nullptr, kFallback, nullptr, kBesideModule},
    {"nine digits", "[video]\nlevel=000000012\n", nullptr, 12, nullptr, kBesideModule},
    {"ten digits", "[video]\nlevel=0000000012\n", nullptr, kFallback, nullptr, kBesideModule},
    {"past an int", nullptr, "4294967308", kFallback, nullptr, kBesideModule},
    {"a value filling the buffer", "[video]\nlevel=000000000000012\n", nullptr, kFallback, nullptr, kBesideModule},
    {"a variable longer than the buffer", nullptr, "00000000000000012", kFallback, nullptr, kBesideModule},
    {"a module without a folder reads no file", "[video]\nlevel=12\n", "30", 30, "library.dll", nullptr},
    {"an unknown module reads no file", "[video]\nlevel=12\n", "30", 30, "", nullptr},
    {"a module path cut short reads no file", "[video]\nlevel=12\n", nullptr, kFallback,
     kLongModulePath.c_str(), nullptr},
    {"a file in the module's folder given by slashes", nullptr, nullptr, kFallback, "C:/games/host/library.dll",
     "C:/games/host/Game.ini"},
};

class SettingTest : public ::testing::TestWithParam<SettingRow> {
protected:
    // Runs before each test, so files, variables and injected failures do not carry over from one
    // to the next.
    void SetUp() override { doubles::resetPlatform(); }
};

TEST_P(SettingTest, ReadsTheFileThenTheVariable)
{
    const SettingRow &row = GetParam();
    doubles::SettingsScript &script = doubles::settingsScript();
    // Only null selects the default path. The empty string is kept, as it stands for a module
    // whose path is unknown.
    script.modulePath = row.modulePath ? row.modulePath : kModulePath;
    // Rows that expect no file to be read still get their text placed beside the usual module, so
    // a reader that looked there anyway would return 12 and be caught.
    const std::string besideModule = row.fileRead ? row.fileRead : kBesideModule;
    if (row.file) {
        script.files[besideModule] = row.file;
        script.files["Game.ini"] = row.file;  // the current folder's, never read
    }
    if (row.variable)
        script.environment[kSetting.variable] = row.variable;

    EXPECT_EQ(readIntegerSetting(kSetting, kFallback), row.expected) << "row: " << row.name;

    // The list must hold exactly the one path, also in rows where the variable decides the value.
    // In the other branch front() is evaluated only once the check has failed, when the list has
    // an entry.
    const std::vector<std::string> &read = doubles::profileFilesRead();
    if (row.fileRead)
        EXPECT_EQ(read, std::vector<std::string>{row.fileRead}) << "row: " << row.name;
    else
        EXPECT_TRUE(read.empty()) << "row: " << row.name << ": read " << read.front();
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingTest, ::testing::ValuesIn(kRows), rowName<SettingRow>);

// A setting that may be negative, as a window's place on the desktop is.
const IntegerSetting kPlace = {"Game.ini", "window", "left", nullptr, -5000, 5000};

struct SignedRow {
    const char *name;
    const char *value;
    int expected;
};

// The lower bound is inclusive: -5000 is read and -5001 falls back to 7. A minus counts only once
// and with a digit after it.
const SignedRow kSignedRows[] = {
    {"negative", "-120", -120},
    {"the lowest", "-5000", -5000},
    {"below the lowest", "-5001", kFallback},
    {"a minus alone", "-", kFallback},
    {"two minus signs", "--3", kFallback},
    {"a plus", "+3", kFallback},
    {"minus zero", "-0", 0},
};

// Borrows SettingTest for its reset alone. Its tests are TEST_F and run without a parameter, so
// GetParam cannot be used in them.
class SignedSettingTest : public SettingTest {};

TEST_F(SignedSettingTest, ReadsAMinusSignWhereTheSettingAllowsOne)
{
    for (const SignedRow &row : kSignedRows) {
        // Replaces the whole file text, so no earlier row's value remains. The module path is not
        // set here: the test relies on the one the reset leaves, which must lie in the folder of
        // kBesideModule.
        doubles::settingsScript().files[kBesideModule] = std::string("[window]\nleft=") + row.value + "\n";
        EXPECT_EQ(readFileSetting(kPlace, kFallback), row.expected) << "row: " << row.name;
    }
}

TEST_F(SignedSettingTest, WritesOnlyAValueTheFileDoesNotHold)
{
    doubles::SettingsScript &script = doubles::settingsScript();
    // The file already holds 7, so writing 7 succeeds without a platform write. Writing -2100 then
    // changes that one value and must keep the comment line and the section.
    script.files[kBesideModule] = "; kept\n[window]\nleft=7\n";
    EXPECT_TRUE(writeFileSetting(kPlace, 7));
    // Has to be checked before the next call, which does write.
    EXPECT_TRUE(doubles::profileWrites().empty());
    EXPECT_TRUE(writeFileSetting(kPlace, -2100));
    EXPECT_EQ(script.files[kBesideModule], "; kept\n[window]\nleft=-2100\n");
    EXPECT_EQ(readFileSetting(kPlace, kFallback), -2100);

    doubles::failOperation("WritePrivateProfileStringA");
    // The value must differ from the -2100 now in the file; an equal one would succeed without
    // reaching the failing write.
    EXPECT_FALSE(writeFileSetting(kPlace, 3));
    script.modulePath = "library.dll";
    EXPECT_FALSE(writeFileSetting(kPlace, 3)) << "no folder, no file";
}

TEST_F(SignedSettingTest, TheEnvironmentSetsOnlyWhatItHoldsInRange)
{
    // Unset gives false, and so does 99, which is above 40 and would leave the file's value
    // standing; 12 is in range and gives true.
    EXPECT_FALSE(environmentSets(kSetting));
    doubles::settingsScript().environment[kSetting.variable] = "99";
    EXPECT_FALSE(environmentSets(kSetting));
    doubles::settingsScript().environment[kSetting.variable] = "12";
    EXPECT_TRUE(environmentSets(kSetting));
}

// A text setting takes any text, the environment's over the file's, whole or not at all.
const TextSetting kTextSetting = {"Game.ini", "video", "folder", "GAME_FOLDER"};
// Room for 15 characters and the terminator.
const size_t kTextSize = 16;

struct TextRow {
    const char *name;
    const char *file;      // the text of Game.ini beside the module, or none
    const char *variable;  // GAME_FOLDER, or unset
    const char *expected;
};

// The two sources have different limits. A file text of 15 characters is refused because the
// profile call returns the same length for a text it cut to fit, so 14 is the longest accepted. A
// variable's full length can be told, so 15 characters pass and 16 leave the file's text in force.
const TextRow kTextRows[] = {
    {"neither", nullptr, nullptr, ""},
    {"the file's", "[video]\nfolder=D:\\shots\n", nullptr, "D:\\shots"},
    {"the variable over the file", "[video]\nfolder=D:\\shots\n", "E:\\pics", "E:\\pics"},
    {"an empty variable leaves the file's", "[video]\nfolder=shots\n", "", "shots"},
    {"a file text filling the buffer may be cut short", "[video]\nfolder=123456789012345\n", nullptr, ""},
    {"one shorter", "[video]\nfolder=12345678901234\n", nullptr, "12345678901234"},
    {"a variable too long leaves the file's", "[video]\nfolder=shots\n", "1234567890123456", "shots"},
    {"a variable that fits", nullptr, "123456789012345", "123456789012345"},
};

class TextSettingTest : public ::testing::TestWithParam<TextRow> {
protected:
    void SetUp() override { doubles::resetPlatform(); }
};

TEST_P(TextSettingTest, ReadsTheFileThenTheVariable)
{
    const TextRow &row = GetParam();
    doubles::SettingsScript &script = doubles::settingsScript();
    script.modulePath = kModulePath;
    if (row.file)
        script.files[kBesideModule] = row.file;
    if (row.variable)
        script.environment[kTextSetting.variable] = row.variable;
    char text[kTextSize];
    // The buffer starts without a terminator, so the row with neither source passes only if the
    // reader writes the empty string itself.
    memset(text, 'x', sizeof text);
    readTextSetting(kTextSetting, text, sizeof text);
    EXPECT_STREQ(text, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, TextSettingTest, ::testing::ValuesIn(kTextRows), rowName<TextRow>);

} // namespace
