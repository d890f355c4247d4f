// The exclusive backend's palette: its creation and attachment with the exact flags, single
// entries through the palette in the slot, and release with the display.
#include "display_fixture.h"

using doubles::arg;
using doubles::directDrawScript;
using doubles::platformCalls;
using doubles::platformOperations;
using Ops = std::vector<std::string>;

namespace {

struct Table {
    PALETTEENTRY entries[256];
};

Table rampTable(BYTE seed)
{
    Table table;
    for (int i = 0; i < 256; ++i)
        table.entries[i] = PALETTEENTRY{(BYTE)(i + seed), (BYTE)(255 - i), (BYTE)(i * 3 + seed), 0};
    return table;
}

bool sameEntry(const PALETTEENTRY &a, const PALETTEENTRY &b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

class PaletteTest : public DisplayTest {};

TEST_F(PaletteTest, SetPaletteCreatesAllTwoHundredFiftySixEntriesAndAttachesThem)
{
    openMode(640, 480, 8);
    Table table = rampTable(0);
    DDSetPalette(table.entries);

    ASSERT_EQ(platformOperations(), (Ops{"IDirectDraw::CreatePalette", "IDirectDrawSurface::SetPalette"}));
    const auto &create = platformCalls()[0].arguments;
    EXPECT_EQ(create[1], 0x44u) << "DDPCAPS_8BIT | DDPCAPS_ALLOW256";
    EXPECT_EQ(create[2], arg(table.entries));
    EXPECT_EQ(create[4], 0u) << "no outer object";
    EXPECT_EQ(platformCalls()[1].arguments[1], arg(exclusiveState.palette));
    EXPECT_EQ(doubles::attachedPalette(), exclusiveState.palette);
    EXPECT_TRUE(doubles::messageBoxes().empty());
}

TEST_F(PaletteTest, SingleEntriesPassFlagsZeroTheIndexAndCountOne)
{
    openMode(640, 480, 8);
    Table table = rampTable(0);
    DDSetPalette(table.entries);
    doubles::resetLogOnly();

    const PALETTEENTRY white = {255, 255, 255, 0};
    for (int index : {0, 255, 300, -1}) {
        PALETTEENTRY read = {};
        DDSetColor(index, &white);
        DDGetColor(index, &read);
        const auto &set = platformCalls()[platformCalls().size() - 2].arguments;
        const auto &get = platformCalls().back().arguments;
        EXPECT_EQ(set[1], 0u);
        EXPECT_EQ(set[2], (DWORD)index) << "the index passes unchanged";
        EXPECT_EQ(set[3], 1u);
        EXPECT_EQ(set[4], arg(&white));
        EXPECT_EQ(get[2], (DWORD)index);
        EXPECT_EQ(get[3], 1u);
        EXPECT_EQ(get[4], arg(&read));
    }
    EXPECT_TRUE(sameEntry(doubles::paletteEntries(exclusiveState.palette)[0], white));
    EXPECT_TRUE(sameEntry(doubles::paletteEntries(exclusiveState.palette)[255], white));
    EXPECT_TRUE(doubles::messageBoxes().empty());
}

TEST_F(PaletteTest, ANewPaletteReplacesAndReleasesTheOldOne)
{
    openMode(640, 480, 8);
    Table first = rampTable(0), second = rampTable(50);
    DDSetPalette(first.entries);
    IDirectDrawPalette *old = exclusiveState.palette;
    doubles::resetLogOnly();
    DDSetPalette(second.entries);

    EXPECT_NE(exclusiveState.palette, old);
    EXPECT_EQ(doubles::attachedPalette(), exclusiveState.palette);
    int releasesOfOld = 0;
    for (const doubles::PlatformCall &call : platformCalls())
        releasesOfOld += call.operation == "IDirectDrawPalette::Release" && call.arguments[0] == arg(old);
    EXPECT_GE(releasesOfOld, 1);
    EXPECT_EQ(doubles::liveDirectDrawObjects(), 3) << "object, surface and the new palette";
}

TEST_F(PaletteTest, AFailedCreationKeepsThePreviousPaletteWorking)
{
    openMode(640, 480, 8);
    Table first = rampTable(0), second = rampTable(50);
    DDSetPalette(first.entries);
    IDirectDrawPalette *kept = exclusiveState.palette;
    directDrawScript().createPalette = kFailure;
    doubles::resetLogOnly();

    DDSetPalette(second.entries);
    EXPECT_EQ(platformOperations(), (Ops{"IDirectDraw::CreatePalette"}));
    EXPECT_EQ(exclusiveState.palette, kept);
    EXPECT_EQ(doubles::attachedPalette(), kept);
    PALETTEENTRY entry = {};
    DDGetColor(9, &entry);
    EXPECT_TRUE(sameEntry(entry, first.entries[9]));
    EXPECT_TRUE(doubles::messageBoxes().empty());
}

TEST_F(PaletteTest, CloseReleasesThePaletteBeforeTheObject)
{
    openMode(640, 480, 8);
    Table table = rampTable(0);
    DDSetPalette(table.entries);
    doubles::resetLogOnly();
    DDClose();

    Ops operations = platformOperations();
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.back(), "IDirectDraw::Release");
    EXPECT_NE(std::find(operations.begin(), operations.end(), "IDirectDrawPalette::Release"), operations.end());
    EXPECT_EQ(doubles::liveDirectDrawObjects(), 0);
}

TEST_F(PaletteTest, ANewModeLeavesTheSurfaceWithoutAPalette)
{
    openMode(640, 480, 8);
    Table table = rampTable(0);
    DDSetPalette(table.entries);
    ASSERT_EQ(DDSetGraphicsMode(800, 600, 8), 0);

    EXPECT_EQ(doubles::attachedPalette(), nullptr);
}

} // namespace
