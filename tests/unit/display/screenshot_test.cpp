// The screenshot key: at its release the frame last presented becomes a new PNG file beside the
// host, named by the executable and the local time, read back here by the format's rules. Full
// screen, in a window and borderless; 8-bit frames with their palette, the others converted to
// red, green and blue as the window shows them; the key kept from the host; a folder that takes
// no file gives no file and no box.
#include "png_reading.h"
#include "windowed_fixture.h"

#include "display/screenshot_file.h"
#include "file_writes_double.h"
#include "tests/unit/row_name.h"

using doubles::fileWritesScript;
using doubles::writtenFiles;

namespace {

const char kShot[] = "C:\\games\\host\\Screenshots\\game-20261218-101502-123.png";
const int kWidth = 3, kHeight = 2;

struct DepthRow {
    const char *name;
    int depth;
    uint32_t pixels[kWidth * kHeight];  // as the host writes them
    uint32_t want[kWidth * kHeight];    // 0xRRGGBB, or the index of an 8-bit frame
};

// The 16-bit rows' last but one pixel has every channel at half, widened as the window widens it.
const DepthRow kDepths[] = {
    {"8 bits, indices", 8, {0, 1, 2, 255, 7, 1}, {0, 1, 2, 255, 7, 1}},
    {"15 bits", 15, {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x4210, 0}, {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x848484, 0}},
    {"16 bits", 16, {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410, 0}, {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x848284, 0}},
    {"24 bits", 24, {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0}, {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0}},
    {"32 bits, the unused byte dropped", 32, {0xFF123456, 0x00FF0000, 0x8000FF00, 0x0000FF, 0xFFFFFF, 0},
     {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0}},
};

PALETTEENTRY paletteEntry(int i)
{
    return PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 3), 0};
}

class ScreenshotTest : public WindowedTest {
protected:
    PALETTEENTRY palette[256];

    void SetUp() override
    {
        WindowedTest::SetUp();
        for (int i = 0; i < 256; ++i)
            palette[i] = paletteEntry(i);
    }

    void fullScreen() { doubles::settingsScript().environment.erase("PIXWELL_WINDOWED"); }

    void open(int depth)
    {
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(kWidth, kHeight, depth), 0);
        DDSetPalette(palette);
    }

    // Locks, writes the pixels and, unless told otherwise, unlocks: in a window that presents them.
    void draw(int depth, const uint32_t *pixels, bool unlock = true)
    {
        ASSERT_EQ(DDLockSurface(), 0);
        BYTE *surface = (BYTE *)DDGetSurfacePointer();
        const int bytes = (depth + 1) / 8;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int b = 0; b < bytes; ++b)
                    surface[y * DDGetSurfacePitch() + x * bytes + b] = (BYTE)(pixels[y * kWidth + x] >> (8 * b));
        if (unlock)
            DDUnlockSurface();
    }

    void pressKey(UINT key = VK_SNAPSHOT)
    {
        doubles::deliverMessage(window, WM_KEYDOWN, key, 1);
        doubles::deliverMessage(window, WM_KEYUP, key, (LPARAM)0xC0000001);
    }

    PngRead shot(const std::string &path = kShot)
    {
        auto file = writtenFiles().find(path);
        if (file == writtenFiles().end()) {
            ADD_FAILURE() << "no file " << path;
            return PngRead();
        }
        return readPng(file->second);
    }

    void expectPicture(const PngRead &png, const DepthRow &row)
    {
        EXPECT_EQ(png.width, (uint32_t)kWidth);
        EXPECT_EQ(png.height, (uint32_t)kHeight);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.filters, std::vector<int>(kHeight, 0));
        EXPECT_EQ(png.pixels, std::vector<uint32_t>(row.want, row.want + kWidth * kHeight));
        if (row.depth != 8) {
            EXPECT_EQ(png.colourType, 2) << "red, green and blue";
            EXPECT_EQ(png.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
            return;
        }
        EXPECT_EQ(png.colourType, 3) << "palette indices";
        EXPECT_EQ(png.chunks, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
        ASSERT_EQ(png.palette.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            const PALETTEENTRY entry = paletteEntry(i);
            EXPECT_EQ(png.palette[i], (uint32_t)(entry.peRed << 16 | entry.peGreen << 8 | entry.peBlue)) << "entry " << i;
        }
    }

    bool hostSaw(UINT key) const
    {
        for (const doubles::HostMessage &call : doubles::hostProcedureCalls())
            if ((call.message == WM_KEYDOWN || call.message == WM_KEYUP) && call.wParam == key)
                return true;
        return false;
    }
};

class ScreenshotDepthTest : public ScreenshotTest, public ::testing::WithParamInterface<DepthRow> {};

TEST_P(ScreenshotDepthTest, InAWindowTheFramePresentedIsWritten)
{
    const DepthRow &row = GetParam();
    open(row.depth);
    draw(row.depth, row.pixels);
    pressKey();
    expectPicture(shot(), row);
    EXPECT_FALSE(hostSaw(VK_SNAPSHOT)) << "the key is the library's";
    EXPECT_TRUE(messages().empty());
}

TEST_P(ScreenshotDepthTest, BorderlessTheFramePresentedIsWritten)
{
    const DepthRow &row = GetParam();
    setSetting("PIXWELL_WINDOWED", "2");
    open(row.depth);
    draw(row.depth, row.pixels);
    pressKey();
    expectPicture(shot(), row);
}

TEST_P(ScreenshotDepthTest, FullScreenTheScreenIsWritten)
{
    const DepthRow &row = GetParam();
    fullScreen();
    // A 15-bit mode is asked for as 16 bits; the surface's masks tell 5-5-5.
    if (row.depth == 15)
        doubles::directDrawScript().pixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0x7C00, 0x03E0, 0x001F, 0};
    open(row.depth == 15 ? 16 : row.depth);
    draw(row.depth, row.pixels);
    pressKey();
    expectPicture(shot(), row);
    EXPECT_FALSE(hostSaw(VK_SNAPSHOT)) << "the key is the library's";
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenshotDepthTest, ::testing::ValuesIn(kDepths), rowName<DepthRow>);

// The window shows the frame of the last unlock; the host may be halfway through the next.
TEST_F(ScreenshotTest, TheFrameLastPresentedNotTheOneBeingDrawn)
{
    const DepthRow &presented = kDepths[2];
    const uint32_t next[kWidth * kHeight] = {1, 2, 3, 4, 5, 6};
    open(16);
    draw(16, presented.pixels);
    draw(16, next, false);
    pressKey();
    DDUnlockSurface();
    expectPicture(shot(), presented);
}

// Print Screen often sends its release alone.
TEST_F(ScreenshotTest, TheReleaseAloneTakesOne)
{
    open(8);
    draw(8, kDepths[0].pixels);
    doubles::deliverMessage(window, WM_KEYUP, VK_SNAPSHOT, (LPARAM)0xC0000001);
    expectPicture(shot(), kDepths[0]);
    EXPECT_FALSE(hostSaw(VK_SNAPSHOT));
}

TEST_F(ScreenshotTest, EveryPressANewFileNoneOverwritten)
{
    open(8);
    draw(8, kDepths[0].pixels);
    pressKey();
    pressKey();
    fileWritesScript().localTime.wMilliseconds = 124;
    pressKey();
    std::vector<std::string> names;
    for (const auto &file : writtenFiles())
        names.push_back(file.first);
    EXPECT_EQ(names, (std::vector<std::string>{"C:\\games\\host\\Screenshots\\game-20261218-101502-123-2.png",
                                               kShot, "C:\\games\\host\\Screenshots\\game-20261218-101502-124.png"}));
    for (const std::string &name : names)
        expectPicture(shot(name), kDepths[0]);
}

struct FolderRow {
    const char *name;
    const char *setting;  // PIXWELL_SCREENSHOTS; null for none
    const char *folder;   // where the file goes
};

const FolderRow kFolders[] = {
    {"by default Screenshots beside the executable", nullptr, "C:\\games\\host\\Screenshots"},
    {"a relative name from the executable's folder", "shots", "C:\\games\\host\\shots"},
    {"a full path as it is", "D:\\pictures", "D:\\pictures"},
    {"a folder already there", "C:\\games", "C:\\games"},
};

class ScreenshotFolderTest : public ScreenshotTest, public ::testing::WithParamInterface<FolderRow> {};

TEST_P(ScreenshotFolderTest, TheFileGoesThere)
{
    const FolderRow &row = GetParam();
    if (row.setting)
        setSetting("PIXWELL_SCREENSHOTS", row.setting);
    fileWritesScript().folders.insert({"C:", "C:\\games", "D:"});
    open(8);
    draw(8, kDepths[0].pixels);
    pressKey();
    expectPicture(shot(std::string(row.folder) + "\\game-20261218-101502-123.png"), kDepths[0]);
    EXPECT_TRUE(fileWritesScript().folders.count(row.folder));
}

INSTANTIATE_TEST_SUITE_P(Folders, ScreenshotFolderTest, ::testing::ValuesIn(kFolders), rowName<FolderRow>);

struct FailureRow {
    const char *name;
    bool fullScreen;
    void (*arrange)();
};

const FailureRow kFailures[] = {
    {"the folder takes no new folder", false, [] { fileWritesScript().refusingFolders.insert("C:\\games\\host"); }},
    {"the folder takes no new file", false,
     [] {
         fileWritesScript().folders.insert("C:\\games\\host\\Screenshots");
         fileWritesScript().refusingFolders.insert("C:\\games\\host\\Screenshots");
     }},
    {"the file cannot be made", false, [] { doubles::failOperation("CreateFileA"); }},
    {"the disk fills in the middle", false, [] { fileWritesScript().spaceLeft = 40; }},
    {"a write fails", false, [] { doubles::failOperationCall("WriteFile", 2); }},
    {"the executable's path is unknown", false, [] { doubles::settingsScript().executablePath.clear(); }},
    {"memory runs out", false, [] { doubles::failOperationCall("VirtualAlloc", 0); }},
    {"full screen, the surface will not lock", true, [] { doubles::failOperation("IDirectDrawSurface::Lock"); }},
    {"full screen, the file cannot be made", true, [] { doubles::failOperation("CreateFileA"); }},
    {"full screen, a write fails", true, [] { doubles::failOperationCall("WriteFile", 1); }},
};

class ScreenshotFailureTest : public ScreenshotTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(ScreenshotFailureTest, NoFileNoBoxAndTheHostGoesOn)
{
    if (GetParam().fullScreen)
        fullScreen();
    open(32);
    draw(32, kDepths[4].pixels);
    GetParam().arrange();
    pressKey();
    doubles::stopFailing();
    EXPECT_TRUE(writtenFiles().empty()) << "no file, not even a part of one";
    EXPECT_EQ(doubles::liveWrittenFiles(), 0) << "the file is closed";
    EXPECT_TRUE(messages().empty()) << "no box";
    EXPECT_FALSE(hostSaw(VK_SNAPSHOT));
    draw(32, kDepths[4].pixels);
    // The folder takes files again.
    fileWritesScript() = doubles::FileWritesScript();
    doubles::settingsScript().executablePath = doubles::SettingsScript().executablePath;
    pressKey();
    expectPicture(shot(), kDepths[4]);
}

INSTANTIATE_TEST_SUITE_P(Failures, ScreenshotFailureTest, ::testing::ValuesIn(kFailures), rowName<FailureRow>);

struct KeyRow {
    const char *name;
    const char *setting;  // PIXWELL_SCREENSHOTKEY
    bool fullScreen;
    UINT pressed;
    bool written;
};

const KeyRow kKeys[] = {
    {"another key set: F12 takes it", "123", false, 0x7B, true},
    {"another key set: Print Screen is the host's", "123", false, VK_SNAPSHOT, false},
    {"switched off in a window", "0", false, VK_SNAPSHOT, false},
    {"switched off full screen", "0", true, VK_SNAPSHOT, false},
    {"another key full screen", "123", true, 0x7B, true},
};

class ScreenshotKeyTest : public ScreenshotTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(ScreenshotKeyTest, OnlyTheKeySetTakesOne)
{
    const KeyRow &row = GetParam();
    setSetting("PIXWELL_SCREENSHOTKEY", row.setting);
    if (row.fullScreen)
        fullScreen();
    open(8);
    draw(8, kDepths[0].pixels);
    pressKey(row.pressed);
    EXPECT_EQ(writtenFiles().size(), row.written ? 1u : 0u);
    EXPECT_EQ(hostSaw(row.pressed), !row.written) << "the host sees every key but the library's";
}

INSTANTIATE_TEST_SUITE_P(Keys, ScreenshotKeyTest, ::testing::ValuesIn(kKeys), rowName<KeyRow>);

TEST_F(ScreenshotTest, FullScreenTheKeyIsNotTakenOnceClosed)
{
    fullScreen();
    open(8);
    EXPECT_NE(doubles::currentProcedure(), doubles::hostProcedure()) << "full screen, ours takes the key";
    DDClose();
    EXPECT_EQ(doubles::currentProcedure(), doubles::hostProcedure()) << "DDClose gives the window its own back";
    pressKey();
    EXPECT_TRUE(writtenFiles().empty());
    EXPECT_TRUE(hostSaw(VK_SNAPSHOT));
}

struct NameRow {
    const char *name;
    const char *executable;
    SYSTEMTIME time;
    int clash;
    const char *want;
};

const NameRow kNames[] = {
    {"the executable's name and the time", "C:\\games\\host\\game.exe", {2026, 12, 5, 18, 10, 15, 2, 123}, 1,
     "game-20261218-101502-123.png"},
    {"every field padded", "C:\\g\\game.exe", {2027, 1, 6, 2, 3, 4, 5, 6}, 1, "game-20270102-030405-006.png"},
    {"the last dot ends the name", "C:\\my.games\\Space Wing.v2.EXE", {2026, 12, 5, 18, 23, 59, 59, 999}, 1,
     "Space Wing.v2-20261218-235959-999.png"},
    {"a name without extension", "C:\\g\\run", {2026, 12, 5, 18, 10, 15, 2, 123}, 1, "run-20261218-101502-123.png"},
    {"forward slashes", "C:/g/game.exe", {2026, 12, 5, 18, 10, 15, 2, 123}, 1, "game-20261218-101502-123.png"},
    {"the second try", "C:\\g\\game.exe", {2026, 12, 5, 18, 10, 15, 2, 123}, 2, "game-20261218-101502-123-2.png"},
    {"the tenth try", "C:\\g\\game.exe", {2026, 12, 5, 18, 10, 15, 2, 123}, 10, "game-20261218-101502-123-10.png"},
};

class ScreenshotNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(ScreenshotNameTest, NamedByTheExecutableAndTheTime)
{
    const NameRow &row = GetParam();
    char name[64];
    ASSERT_TRUE(screenshotName(row.executable, row.time, row.clash, name, sizeof name));
    EXPECT_STREQ(name, row.want);
    EXPECT_FALSE(screenshotName(row.executable, row.time, row.clash, name, (DWORD)strlen(row.want)))
        << "a name that does not fit is none";
}

INSTANTIATE_TEST_SUITE_P(Names, ScreenshotNameTest, ::testing::ValuesIn(kNames), rowName<NameRow>);

} // namespace
