// The rules of the exports that hold however the display presents, written once and run full
// screen, in a window and borderless:
// - DDInit's failures show their text in an ownerless box and leave only what DDClose releases.
// - A mode records its size and depth; a lock hands out a pointer and pitch whose rows the host
//   may write, and which stay readable after the unlock.
// - Without a display, a surface or a lock: DDLockSurface and DDSetGraphicsMode report, the rest
//   do nothing and call nothing.
// - The copies write exactly the part of a block inside the mode, nothing past the rows, only
//   while locked, and call nothing.
// - The palette reads back what was set; it outlives a new mode, not DDClose or a new DDInit.
// - DDClose and DDInit over an open display leave nothing held; DDGetSurfacePointer is NULL after.
#include "copy_reference.h"
#include "display_fixture.h"
#include "tests/unit/display_backend_choice.h"

#include "gdi_double.h"
#include "memory_double.h"
#include "settings_double.h"
#include "window_double.h"

#include <limits.h>
#include <stdlib.h>

#include <tuple>

using doubles::platformOperations;
using Ops = std::vector<std::string>;

namespace {

// Borderless draws the whole monitor at every presentation: a small one keeps that cheap.
const RECT kMonitor = {0, 0, 64, 48};
// Fills the pixels before each copy and serves as the reference's background, so a pixel outside
// the copied block must still read 0xEE.
const BYTE kUntouched = 0xEE;

// Common base of the fixtures below. It scripts one backend's settings and adds its own leak and
// guard checks after DisplayTest's tear-down, so every test here is also a leak test without
// asking for it.
class BackendContract : public DisplayTest {
protected:
    // Scale and border are pinned so that the backends differ only in the PIXWELL_WINDOWED value.
    // Monitor and work area are the same rectangle, as if no taskbar took space.
    void choose(const DisplayBackendChoice &backend)
    {
        doubles::settingsScript().environment["PIXWELL_WINDOWED"] = backend.windowed;
        doubles::settingsScript().environment["PIXWELL_SCALE"] = "1";
        doubles::settingsScript().environment["PIXWELL_BORDER"] = "0";
        doubles::windowScript().monitor = doubles::windowScript().workArea = kMonitor;
    }

    // The base tear-down runs first, so these checks see what is left after it. The guard check
    // comes last and covers every write the test made, including those through the pointer a lock
    // handed out.
    void TearDown() override
    {
        DisplayTest::TearDown();
        EXPECT_TRUE(nothingHeld());
        EXPECT_TRUE(doubles::virtualBlockGuardsIntact()) << "nothing written outside a page block";
    }

    // What DisplayTest's tear-down does not count: page blocks, GDI objects, the window's
    // device context and its procedure.
    static ::testing::AssertionResult nothingHeld()
    {
        // All three counts go into one message, so a failure shows at once which kind leaked, as
        // in "held: 1 page blocks, 0 GDI objects, 0 window DCs".
        if (doubles::liveVirtualBlocks() || doubles::liveGdiObjects() || doubles::heldWindowDcs())
            return ::testing::AssertionFailure()
                   << "held: " << doubles::liveVirtualBlocks() << " page blocks, " << doubles::liveGdiObjects()
                   << " GDI objects, " << doubles::heldWindowDcs() << " window DCs";
        if (doubles::currentProcedure() != doubles::hostProcedure())
            return ::testing::AssertionFailure() << "the window still has the library's procedure";
        return ::testing::AssertionSuccess();
    }
};

class BackendContractTest : public BackendContract, public ::testing::WithParamInterface<DisplayBackendChoice> {
protected:
    // The choice is written on top of the state the base set-up leaves. Tests that call SetUp()
    // again inside a loop therefore get the same backend again for each round.
    void SetUp() override
    {
        BackendContract::SetUp();
        choose(GetParam());
    }
};

// GoogleTest appends this to the test's name, so each backend's name must be unique and made of
// letters, digits or underscores.
std::string backendName(const ::testing::TestParamInfo<DisplayBackendChoice> &info)
{
    return info.param.name;
}

struct Table {
    PALETTEENTRY entries[256];
};

// Gives every index its own colour, so an entry read from the wrong index shows. Blue wraps at
// 256: entry 100 is (100, 155, 44), since 300 - 256 = 44.
Table rampTable()
{
    Table table;
    for (int i = 0; i < 256; ++i)
        table.entries[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 3), 0};
    return table;
}

// The flags count as well, which is what keeps kHostsEntry, with flags 4, apart from every entry
// of the ramp, whose flags are 0.
bool sameEntry(const PALETTEENTRY &a, const PALETTEENTRY &b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

// Put into an entry before DDGetColor is called: if it is still there afterwards, the export wrote
// nothing.
const PALETTEENTRY kHostsEntry = {1, 2, 3, 4};

// One step of DDInit made to fail, with the text it must show and the exact calls DDClose must
// then make. A failed create leaves nothing to release; a failed cooperative level leaves the
// DirectDraw object.
struct InitFailure {
    const char *step;
    void (*fail)(doubles::DirectDrawScript &);
    const char *text;
    Ops releasedByDDClose;
};

const InitFailure kInitFailures[] = {
    {"create", [](doubles::DirectDrawScript &s) { s.create = kFailure; }, "Couldn't init DirectDraw", {}},
    {"cooperative level", [](doubles::DirectDrawScript &s) { s.cooperativeLevel = kFailure; },
     "Couldn't set DirectDraw cooperative level", {"IDirectDraw::Release"}},
};

TEST_P(BackendContractTest, InitFailuresShowTheirTextInAnOwnerlessBoxAndDDCloseReleasesWhatIsHeld)
{
    for (const InitFailure &row : kInitFailures) {
        SCOPED_TRACE(row.step);
        // Each row needs a fresh start: the scripted failure of the row before must be gone, and
        // the check below expects exactly one message box.
        SetUp();
        row.fail(doubles::directDrawScript());
        EXPECT_EQ(DDInit(window), 1);
        ASSERT_EQ(doubles::messageBoxes().size(), 1u);
        const doubles::MessageBoxShown &box = doubles::messageBoxes()[0];
        EXPECT_EQ(box.text, row.text);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.type, (UINT)MB_OK);
        // Drops the calls DDInit logged, so that the comparison below sees those of DDClose alone.
        doubles::resetLogOnly();
        DDClose();
        EXPECT_EQ(platformOperations(), row.releasedByDDClose);
        EXPECT_EQ(doubles::liveDirectDrawObjects(), 0);
    }
}

TEST_P(BackendContractTest, SetGraphicsModeWithoutADisplayReportsTheModeFailure)
{
    EXPECT_EQ(DDSetGraphicsMode(16, 8, 8), 1);
    ASSERT_EQ(DDInit(window), 0);
    DDClose();
    EXPECT_EQ(DDSetGraphicsMode(16, 8, 8), 1) << "after DDClose";
    // One message for each failing call and none from the DDInit and DDClose between them.
    EXPECT_EQ(messages(), (Ops{"Couldn't set display mode", "Couldn't set display mode"}));
}

TEST_P(BackendContractTest, LockWithoutASurfaceReportsTheLockFailure)
{
    EXPECT_EQ(DDLockSurface(), 1) << "before DDInit";
    ASSERT_EQ(DDInit(window), 0);
    EXPECT_EQ(DDLockSurface(), 1) << "before a mode";
    ASSERT_EQ(DDSetGraphicsMode(16, 8, 8), 0);
    DDClose();
    EXPECT_EQ(DDLockSurface(), 1) << "after DDClose";
    // Three copies of the same text, one for each refused lock; the successful DDInit and
    // DDSetGraphicsMode add nothing.
    EXPECT_EQ(messages(), Ops(3, "Couldn't lock surface"));
}

TEST_P(BackendContractTest, ExportsWithNothingToActOnMakeNoPlatformCall)
{
    Table table = rampTable();
    BYTE source[16] = {};
    // Runs the exports that must stay silent and checks log, entry and messages together. waitToo
    // is false only between DDInit and the first mode: with a display open, DDWaitRetrace is not
    // held to making no platform call.
    const auto expectNothingDone = [&](const char *when, bool waitToo) {
        SCOPED_TRACE(when);
        doubles::resetLogOnly();
        PALETTEENTRY entry = kHostsEntry;
        DDUnlockSurface();
        if (waitToo)
            DDWaitRetrace();
        DDCopyToSurface(0, 0, source, 2, 2);
        DDCopyToSurfaceMMX(0, 0, source, 2, 2);
        DDSetPalette(table.entries);
        DDSetColor(3, &entry);
        DDGetColor(3, &entry);
        // Two separate calls are compared, so this checks that the same address comes back, not
        // what the record holds.
        EXPECT_EQ(DDPixelFormatInfo(), DDPixelFormatInfo()) << "one record, always";
        EXPECT_TRUE(platformOperations().empty());
        EXPECT_TRUE(sameEntry(entry, kHostsEntry)) << "the host's entry is untouched";
        EXPECT_TRUE(messages().empty());
    };

    expectNothingDone("before DDInit", true);
    DDClose();
    // No reset is needed before this check: the log was emptied and found empty just above, so
    // anything in it now comes from DDClose.
    EXPECT_TRUE(platformOperations().empty()) << "DDClose with nothing open";
    EXPECT_EQ(DDGetSurfacePointer(), nullptr);
    EXPECT_EQ(DDGetSurfacePitch(), 0);

    ASSERT_EQ(DDInit(window), 0);
    expectNothingDone("before a mode", false);
    ASSERT_EQ(DDSetGraphicsMode(16, 8, 8), 0);
    PALETTEENTRY entry = kHostsEntry;
    // The ramp was offered before the mode existed. Had it been kept, entry 0 would come back as
    // (0, 255, 0, 0) in place of the host's values.
    DDGetColor(0, &entry);
    EXPECT_TRUE(sameEntry(entry, kHostsEntry)) << "DDSetPalette without a surface keeps no palette";
    // Clears the calls made while setting the mode, leaving only the unlock to be judged.
    doubles::resetLogOnly();
    DDUnlockSurface();
    EXPECT_TRUE(platformOperations().empty()) << "DDUnlockSurface without a lock";

    DDClose();
    expectNothingDone("after DDClose", true);
}

struct ModeRow {
    int depth;
    LONG bytesPerPixel;
};

// Bytes per pixel are the depth divided by 8 and rounded up, so 15 bits take 2 bytes, and 24 bits
// are packed in 3 with no filler byte.
const ModeRow kModes[] = {{8, 1}, {15, 2}, {16, 2}, {24, 3}, {32, 4}};

typedef std::tuple<DisplayBackendChoice, ModeRow> BackendMode;

class ModeContractTest : public BackendContract, public ::testing::WithParamInterface<BackendMode> {
protected:
    // Refers into the test's parameter, which GoogleTest sets before it constructs the fixture and
    // keeps alive for the whole test.
    const ModeRow &mode = std::get<1>(GetParam());

    void SetUp() override
    {
        BackendContract::SetUp();
        choose(std::get<0>(GetParam()));
    }
};

// The backend's name alone would repeat for each depth; adding the depth keeps the names unique,
// ending for example in Depth24.
std::string backendAndDepth(const ::testing::TestParamInfo<BackendMode> &info)
{
    return std::string(std::get<0>(info.param).name) + "Depth" + std::to_string(std::get<1>(info.param).depth);
}

TEST_P(ModeContractTest, AModeRecordsItsSizeAndDepthAndALockHandsOutRowsThatStayReadable)
{
    // The odd width matters: at 24 bits a row is 13 * 3 = 39 bytes, no multiple of 4, so a pitch
    // that is rounded up differs from the row's length.
    openMode(13, 5, mode.depth);
    EXPECT_EQ(displayState.modeWidth, 13u);
    EXPECT_EQ(displayState.modeHeight, 5u);
    EXPECT_EQ(displayState.modeDepth, (DWORD)mode.depth);
    EXPECT_EQ(displayState.bytesPerPixel, mode.bytesPerPixel);

    ASSERT_EQ(DDLockSurface(), 0);
    BYTE *first = (BYTE *)DDGetSurfacePointer();
    const int pitch = DDGetSurfacePitch();
    ASSERT_NE(first, nullptr);
    // The pitch may be negative, for rows stored bottom-up, so its size is compared. Stepping by
    // the signed pitch still goes down the picture: at -40, row 4 starts 160 bytes before the
    // first.
    ASSERT_GE(abs(pitch), 13 * mode.bytesPerPixel) << "a row fits in the pitch";
    // Every pixel of every row is the host's to write: the guards are checked at the tear-down.
    for (int row = 0; row < 5; ++row)
        memset(first + (ptrdiff_t)row * pitch, 0x5A, (size_t)13 * mode.bytesPerPixel);
    DDUnlockSurface();
    EXPECT_EQ(DDGetSurfacePointer(), first) << "the last values stay readable";
    EXPECT_EQ(DDGetSurfacePitch(), pitch);

    DDPIXELFORMAT *format = DDPixelFormatInfo();
    EXPECT_EQ(format->dwSize, sizeof(DDPIXELFORMAT));
    EXPECT_EQ(DDPixelFormatInfo(), format) << "one record, always";
    EXPECT_TRUE(messages().empty());
}

struct Block {
    int x, y, width, height;
};

// In a 13x5 mode: inside, across each edge and corner, wholly outside, and degenerate.
const Block kBlocks[] = {
    {0, 0, 1, 1},   {2, 1, 5, 3},   {0, 0, 13, 5},   {-2, 3, 20, 3},     {10, -1, 6, 3},    {-3, -3, 4, 4},
    {11, 4, 5, 5},  {-1, -1, 15, 7}, {13, 0, 2, 2},  {0, 5, 2, 2},       {-5, 0, 5, 2},     {3, 3, 4, 0},
    {3, 3, -4, 2},  {3, 3, 4, -2},  {INT_MAX, 0, 5, 2}, {INT_MIN, INT_MIN, 3, 3},
};

// Both exports share this signature, so one loop can run them against the same expected picture.
typedef void(WINAPI *CopyExport)(int, int, const void *, int, int);

struct CopyVariant {
    const char *name;
    CopyExport copy;
};
const CopyVariant kCopies[] = {{"DDCopyToSurface", DDCopyToSurface}, {"DDCopyToSurfaceMMX", DDCopyToSurfaceMMX}};

// Adds a way to read, fill and predict the surface's rows. first and pitch have to be set from a
// lock before any of the helpers is used.
class CopyContractTest : public ModeContractTest {
protected:
    BYTE *first = nullptr;
    int pitch = 0;

    // The rows up to the pitch, through the pointer and pitch the last lock handed out.
    std::vector<BYTE> picture() const
    {
        // Rows are gathered from the top down whatever the pitch's sign, each abs(pitch) bytes
        // long, so the result can be compared with expected() byte by byte.
        std::vector<BYTE> rows;
        for (int row = 0; row < 5; ++row) {
            const BYTE *start = first + (ptrdiff_t)row * pitch;
            rows.insert(rows.end(), start, start + abs(pitch));
        }
        return rows;
    }

    size_t rowBytes() const { return (size_t)13 * mode.bytesPerPixel; }

    // The pixels only: what lies between a row's end and the pitch is not the host's.
    void fillPicture()
    {
        for (int row = 0; row < 5; ++row)
            memset(first + (ptrdiff_t)row * pitch, kUntouched, rowBytes());
    }

    // The filled picture with the reference's pixels: whatever lies past the rows stays as it was.
    std::vector<BYTE> expected(const std::vector<BYTE> &filled, const Block &block,
                               const std::vector<BYTE> &source) const
    {
        // The reference packs its rows with no gap, while the picture's rows are abs(pitch) apart.
        // At 24 bits with a pitch of 40, packed row 2 starts at byte 78 and lands at byte 80;
        // bytes 39, 79 and so on keep what filled held.
        const std::vector<BYTE> packed = referenceCopy(13, 5, block.x, block.y, source, block.width, block.height,
                                                       mode.bytesPerPixel, kUntouched);
        std::vector<BYTE> rows = filled;
        for (size_t row = 0; row < 5; ++row)
            std::copy(packed.begin() + row * rowBytes(), packed.begin() + (row + 1) * rowBytes(),
                      rows.begin() + row * abs(pitch));
        return rows;
    }
};

TEST_P(CopyContractTest, BothCopiesWriteExactlyTheVisiblePartOnlyWhileLockedAndCallNothing)
{
    openMode(13, 5, mode.depth);
    // Large enough for every block: the biggest, 15 by 7 at 4 bytes a pixel, reads 420 of the 1600
    // bytes. The pattern repeats only after 256 bytes, so pixels taken from a nearby wrong offset
    // show up.
    std::vector<BYTE> source(20 * 20 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (BYTE)(i * 13 + 1);
    ASSERT_EQ(DDLockSurface(), 0);
    first = (BYTE *)DDGetSurfacePointer();
    pitch = DDGetSurfacePitch();
    fillPicture();
    // Taken while locked and with the bytes past each row included; it is the baseline for the
    // unlocked copies and for every block below.
    const std::vector<BYTE> filled = picture();
    DDUnlockSurface();
    doubles::resetLogOnly();
    for (const CopyVariant &variant : kCopies)
        variant.copy(0, 0, source.data(), 4, 4);
    EXPECT_EQ(picture(), filled) << "nothing written while unlocked";

    // The rows are still read through the pointer and pitch of the first lock, so the checks below
    // need this lock to hand out the same memory.
    ASSERT_EQ(DDLockSurface(), 0);
    doubles::resetLogOnly();
    // Block (-2, 3) of 20x3, for example, is cut to columns 0 to 12 and rows 3 and 4, and its
    // first visible pixel comes from source column 2. At INT_MAX, x + width does not fit an int,
    // so the clipping must cope without that sum.
    for (const Block &block : kBlocks) {
        const std::vector<BYTE> want = expected(filled, block, source);
        for (const CopyVariant &variant : kCopies) {
            // Starts each copy from a clean picture; pixels left by the previous variant or block
            // would otherwise hide one that was not written.
            fillPicture();
            variant.copy(block.x, block.y, source.data(), block.width, block.height);
            EXPECT_EQ(picture(), want) << variant.name << " block (" << block.x << ", " << block.y << ") "
                                       << block.width << "x" << block.height;
        }
    }
    EXPECT_TRUE(platformOperations().empty()) << "the copies make no platform call";
}

TEST_P(BackendContractTest, EveryEntryReadsBackWhatTheTableOrASingleEntrySet)
{
    openMode(16, 8, 8);
    Table table = rampTable();
    DDSetPalette(table.entries);
    for (int index = 0; index < 256; ++index) {
        // Reset for each index, so a DDGetColor that writes nothing fails here instead of passing
        // on the previous entry.
        PALETTEENTRY entry = kHostsEntry;
        DDGetColor(index, &entry);
        EXPECT_TRUE(sameEntry(entry, table.entries[index])) << "index " << index;
    }
    const PALETTEENTRY white = {255, 255, 255, 0};
    // The first, one middle and the last index. None is white in the ramp (77 holds 77, 178, 231),
    // so white can only come from DDSetColor.
    for (int index : {0, 77, 255}) {
        PALETTEENTRY entry = kHostsEntry;
        DDSetColor(index, &white);
        DDGetColor(index, &entry);
        EXPECT_TRUE(sameEntry(entry, white)) << "index " << index;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_P(BackendContractTest, ThePaletteOutlivesANewModeButNotANewDDInitOrDDClose)
{
    openMode(16, 8, 8);
    Table table = rampTable();
    DDSetPalette(table.entries);
    // Only the width changes and the palette is not set again, so entry 200 must still read (200,
    // 55, 88).
    ASSERT_EQ(DDSetGraphicsMode(32, 8, 8), 0);
    PALETTEENTRY entry = kHostsEntry;
    DDGetColor(200, &entry);
    EXPECT_TRUE(sameEntry(entry, table.entries[200])) << "after a new mode";

    ASSERT_EQ(DDInit(window), 0);
    entry = kHostsEntry;
    DDGetColor(200, &entry);
    EXPECT_TRUE(sameEntry(entry, kHostsEntry)) << "after DDInit over the open display";

    ASSERT_EQ(DDSetGraphicsMode(16, 8, 8), 0);
    DDSetPalette(table.entries);
    DDClose();
    // entry still holds the host's values from the check above, so it needs no reset before this
    // call.
    DDGetColor(200, &entry);
    EXPECT_TRUE(sameEntry(entry, kHostsEntry)) << "after DDClose";
}

TEST_P(BackendContractTest, InitOverAnOpenDisplayReleasesEverythingItHeldFirst)
{
    openMode(16, 8, 8);
    Table table = rampTable();
    DDSetPalette(table.entries);
    // The lock is left open on purpose: DDInit has to clean up a surface that is still locked.
    ASSERT_EQ(DDLockSurface(), 0);
    ASSERT_EQ(DDInit(window), 0);

    EXPECT_EQ(doubles::liveDirectDrawObjects(), 1) << "only the new DirectDraw object";
    EXPECT_TRUE(nothingHeld());
    EXPECT_EQ(DDGetSurfacePointer(), nullptr);
    EXPECT_EQ(DDLockSurface(), 1) << "no surface until a new mode";
}

TEST_P(BackendContractTest, DDCloseLeavesNothingHeldAndTheSurfacePointerNull)
{
    for (bool unlockFirst : {true, false}) {
        SCOPED_TRACE(unlockFirst ? "closed after the unlock" : "closed while locked");
        // Both rounds start from a fresh fixture, so the second does not inherit the first one's
        // script or counts.
        SetUp();
        // A platform whose wait returns at once, so the library holds a timer of its own too.
        doubles::directDrawScript().blankRate = 0;
        openMode(16, 8, 8);
        Table table = rampTable();
        DDSetPalette(table.entries);
        // Without this wait the timer checks below could pass merely because no timer had been
        // created.
        DDWaitRetrace();
        ASSERT_EQ(DDLockSurface(), 0);
        // Makes sure there was a pointer to lose, so the null after DDClose is a real change.
        ASSERT_NE(DDGetSurfacePointer(), nullptr);
        if (unlockFirst)
            DDUnlockSurface();
        DDClose();

        EXPECT_EQ(doubles::liveDirectDrawObjects(), 0);
        EXPECT_EQ(doubles::liveTimers(), 0);
        EXPECT_EQ(doubles::heldTimerPeriods(), 0);
        EXPECT_TRUE(nothingHeld());
        EXPECT_EQ(DDGetSurfacePointer(), nullptr) << "the surface or frame it pointed into is gone";
        doubles::resetLogOnly();
        DDClose();
        EXPECT_TRUE(platformOperations().empty()) << "a second DDClose releases nothing again";
    }
}

// The TEST_P bodies run only for the parameters given here, so a backend added to kDisplayBackends
// goes through every rule above.
INSTANTIATE_TEST_SUITE_P(Backends, BackendContractTest, ::testing::ValuesIn(kDisplayBackends), backendName);
// Crosses every backend with the five depths of kModes.
INSTANTIATE_TEST_SUITE_P(Backends, ModeContractTest,
                         ::testing::Combine(::testing::ValuesIn(kDisplayBackends), ::testing::ValuesIn(kModes)),
                         backendAndDepth);
// CopyContractTest needs its own instantiation although it derives from ModeContractTest, because
// GoogleTest ties parameters to the fixture named in TEST_P.
INSTANTIATE_TEST_SUITE_P(Backends, CopyContractTest,
                         ::testing::Combine(::testing::ValuesIn(kDisplayBackends), ::testing::ValuesIn(kModes)),
                         backendAndDepth);

} // namespace
