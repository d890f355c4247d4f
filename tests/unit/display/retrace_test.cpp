// DDWaitRetrace on the fake clock. Who keeps the time: a platform wait that waits is trusted
// and nothing is added; one that returns at once, asked twice, hands the cadence to the library.
// The grid: returns on the ticks of the display's rate, whatever the host's work between waits,
// a late call on the next tick, never one before its tick. The rate: the primary display's or
// the window's monitor's, 60 Hz for 0 and 1. Sleeping: a timer until the last 2 ms at most, the
// timer period where there is no high-resolution timer, both given back by DDClose.
#include "windowed_fixture.h"
#include "display_modes_double.h"
#include "tests/unit/row_name.h"

using doubles::advanceClock;
using doubles::clockNow;
using doubles::directDrawScript;
using doubles::displayModesScript;
using doubles::platformCalls;
using doubles::timeScript;

namespace {

const LONGLONG kMillisecond = 10000;  // counts of the double's 10 MHz counter

int countOf(const std::string &operation)
{
    const std::vector<std::string> ops = doubles::platformOperations();
    return (int)std::count(ops.begin(), ops.end(), operation);
}

// The arguments of the first logged call of the operation.
std::vector<uint64_t> argumentsOf(const std::string &operation)
{
    for (const doubles::PlatformCall &call : platformCalls())
        if (call.operation == operation)
            return call.arguments;
    ADD_FAILURE() << "no " << operation;
    return std::vector<uint64_t>(8, 0);
}

// The blank of a display that waits is a 60 Hz one; Wine's returns at once.
const DWORD kWaitingBlank = 60;
const DWORD kInstantBlank = 0;

class RetraceTest : public DisplayTest {
protected:
    // The tick a grid of the library's places k periods after its origin.
    LONGLONG tick(LONGLONG k) const
    {
        const TickGrid &grid = retraceState.grid;
        return grid.origin + (k * grid.frequency + grid.rate - 1) / grid.rate;
    }

    // Where on the grid the clock stands: the index of the last tick reached.
    LONGLONG ticksSoFar() const
    {
        const TickGrid &grid = retraceState.grid;
        return (clockNow() - grid.origin) * grid.rate / grid.frequency;
    }

    LONGLONG waitAndTime()
    {
        DDWaitRetrace();
        return clockNow();
    }

    void expectOnTick(LONGLONG returned, LONGLONG k, const char *what)
    {
        EXPECT_GE(returned, tick(k)) << what << ": never before the tick";
        EXPECT_LT(returned, tick(k) + timeScript().readCost) << what << ": at the tick, one counter read at most later";
    }
};

struct JudgementRow {
    const char *name;
    DWORD blankRate;
    LONGLONG startBeforeBlank;  // how long before a blank of the display the first call comes
    RetraceKeeper keeper;
    int firstCallWaits;  // WaitForVerticalBlank calls the first DDWaitRetrace makes
};

void PrintTo(const JudgementRow &row, std::ostream *out)
{
    *out << row.name;
}

const JudgementRow kJudgements[] = {
    {"a wait that waits", kWaitingBlank, 9 * kMillisecond, kPlatformWaits, 1},
    // A real wait called just before a blank returns quickly once; asked again it waits a period.
    {"a wait called just before a blank", kWaitingBlank, kMillisecond / 2, kPlatformWaits, 2},
    {"a wait that returns at once", kInstantBlank, 9 * kMillisecond, kLibraryKeepsTime, 2},
};

class RetraceJudgementTest : public RetraceTest, public ::testing::WithParamInterface<JudgementRow> {};

TEST_P(RetraceJudgementTest, ThePlatformsWaitIsJudgedOnceAndTheJudgementHolds)
{
    const JudgementRow &row = GetParam();
    directDrawScript().blankRate = row.blankRate;
    openMode(640, 480, 8);
    advanceClock(timeScript().frequency / kWaitingBlank - row.startBeforeBlank);

    DDWaitRetrace();
    EXPECT_EQ(retraceState.keeper, row.keeper);
    EXPECT_EQ(countOf("IDirectDraw::WaitForVerticalBlank"), row.firstCallWaits);
    EXPECT_EQ(doubles::liveTimers(), row.keeper == kLibraryKeepsTime ? 1 : 0);

    // The other kind of platform from now on changes nothing.
    directDrawScript().blankRate = row.blankRate ? kInstantBlank : kWaitingBlank;
    doubles::resetLogOnly();
    for (int i = 0; i < 5; ++i)
        DDWaitRetrace();
    EXPECT_EQ(retraceState.keeper, row.keeper);
    if (row.keeper == kPlatformWaits) {
        EXPECT_EQ(doubles::platformOperations(), std::vector<std::string>(5, "IDirectDraw::WaitForVerticalBlank"))
            << "a platform that waits is asked, and nothing is added";
    } else {
        EXPECT_EQ(countOf("IDirectDraw::WaitForVerticalBlank"), 0)
            << "once the library keeps the time the platform's wait is not stacked on it";
        EXPECT_EQ(ticksSoFar(), 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, RetraceJudgementTest, ::testing::ValuesIn(kJudgements),
                         rowName<JudgementRow>);

TEST_F(RetraceTest, EachDisplayIsJudgedAfresh)
{
    directDrawScript().blankRate = kInstantBlank;
    openMode(640, 480, 8);
    DDWaitRetrace();
    ASSERT_EQ(retraceState.keeper, kLibraryKeepsTime);
    DDClose();
    EXPECT_EQ(retraceState.keeper, kRetraceUnjudged);

    directDrawScript().blankRate = kWaitingBlank;
    openMode(640, 480, 8);
    DDWaitRetrace();
    EXPECT_EQ(retraceState.keeper, kPlatformWaits);
    EXPECT_EQ(doubles::liveTimers(), 0);
}

struct WorkRow {
    const char *name;
    LONGLONG work;         // between two waits
    LONGLONG ticksPerWait;  // how far each return is from the one before
};

void PrintTo(const WorkRow &row, std::ostream *out)
{
    *out << row.name;
}

const WorkRow kWork[] = {
    {"no work", 0, 1},
    {"work shorter than a period", 10 * kMillisecond, 1},
    {"work just short of a period", 16 * kMillisecond, 1},
    {"work longer than a period", 20 * kMillisecond, 2},
    {"work longer than two periods", 40 * kMillisecond, 3},
};

class RetraceGridTest : public RetraceTest, public ::testing::WithParamInterface<WorkRow> {};

TEST_P(RetraceGridTest, ReturnsLandOnTheTicksOfAFixedGrid)
{
    const WorkRow &row = GetParam();
    directDrawScript().blankRate = kInstantBlank;
    openMode(640, 480, 8);

    expectOnTick(waitAndTime(), 1, "the first call, a period after the grid starts with it");
    for (LONGLONG k = 1 + row.ticksPerWait; k <= 60; k += row.ticksPerWait) {
        advanceClock(row.work);
        expectOnTick(waitAndTime(), k, row.name);
    }
}

INSTANTIATE_TEST_SUITE_P(HostWork, RetraceGridTest, ::testing::ValuesIn(kWork), rowName<WorkRow>);

TEST_F(RetraceTest, ACallAfterItsTickWasMissedSkipsToTheNextOne)
{
    directDrawScript().blankRate = kInstantBlank;
    openMode(640, 480, 8);
    DDWaitRetrace();
    // Just past tick 3, and exactly on tick 5: both wait for the following tick.
    advanceClock(tick(3) + 1 - clockNow());
    expectOnTick(waitAndTime(), 4, "a call just after a tick");
    advanceClock(tick(5) - clockNow());
    expectOnTick(waitAndTime(), 6, "a call exactly on a tick");
}

struct WakeRow {
    const char *name;
    bool highResolutionTimers;
    LONGLONG lateness;  // of the timer's or Sleep's wake
};

void PrintTo(const WakeRow &row, std::ostream *out)
{
    *out << row.name;
}

const WakeRow kWakes[] = {
    {"timer on time", true, 0},
    {"timer early", true, -kMillisecond * 3 / 2},
    {"timer late", true, kMillisecond * 3},
    {"Sleep on time", false, 0},
    {"Sleep late", false, kMillisecond * 3},
};

class RetraceWakeTest : public RetraceTest, public ::testing::WithParamInterface<WakeRow> {};

// A wake that comes late makes that return late, and the next is on the grid again.
TEST_P(RetraceWakeTest, NoReturnComesBeforeItsTickAndLateWakesDoNotMoveTheGrid)
{
    const WakeRow &row = GetParam();
    directDrawScript().blankRate = kInstantBlank;
    timeScript().highResolutionTimers = row.highResolutionTimers;
    timeScript().timerLateness = timeScript().sleepLateness = row.lateness;
    openMode(640, 480, 8);
    for (LONGLONG k = 1; k <= 30; ++k) {
        const LONGLONG returned = waitAndTime();
        EXPECT_GE(returned, tick(k)) << row.name << ", tick " << k;
        EXPECT_LT(returned, tick(k) + std::max<LONGLONG>(row.lateness, 0) + timeScript().readCost)
            << row.name << ", tick " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Wakes, RetraceWakeTest, ::testing::ValuesIn(kWakes), rowName<WakeRow>);

// The counter is read only for the last 2 ms before a tick, or the last eighth of a period
// where that is shorter (and up to a millisecond more between the whole milliseconds of Sleep).
TEST_F(RetraceTest, WaitsSleepAndReadTheCounterOnlyAtTheEnd)
{
    directDrawScript().blankRate = kInstantBlank;
    const struct {
        DWORD rate;
        LONGLONG spin;
    } rates[] = {{60, 2 * kMillisecond}, {240, timeScript().frequency / 240 / 8}};
    for (const auto &rate : rates)
        for (bool highResolution : {true, false}) {
            SCOPED_TRACE(std::to_string(rate.rate) + " Hz, " + (highResolution ? "timer" : "Sleep"));
            displayModesScript().primaryRate = rate.rate;
            timeScript().highResolutionTimers = highResolution;
            openMode(640, 480, 8);
            DDWaitRetrace();
            doubles::resetLogOnly();
            DDWaitRetrace();
            const LONGLONG spun = countOf("QueryPerformanceCounter") * timeScript().readCost;
            EXPECT_LE(spun, rate.spin + (highResolution ? 0 : kMillisecond) + 3 * timeScript().readCost);
            EXPECT_GE(spun, rate.spin);
            EXPECT_GE(countOf(highResolution ? "WaitForSingleObject" : "Sleep"), 1);
            DDClose();
        }
}

TEST_F(RetraceTest, AHighResolutionTimerIsMadeWhenTheLibraryTakesOverAndClosedByDDClose)
{
    directDrawScript().blankRate = kInstantBlank;
    openMode(640, 480, 8);
    DDWaitRetrace();

    ASSERT_EQ(countOf("CreateWaitableTimerExW"), 1);
    const std::vector<uint64_t> create = argumentsOf("CreateWaitableTimerExW");
    EXPECT_EQ(create[2], (uint64_t)CREATE_WAITABLE_TIMER_HIGH_RESOLUTION);
    EXPECT_EQ(create[3], (uint64_t)(SYNCHRONIZE | TIMER_MODIFY_STATE));
    EXPECT_EQ(countOf("timeBeginPeriod"), 0) << "the timer needs no period";
    EXPECT_EQ(doubles::liveTimers(), 1);

    doubles::resetLogOnly();
    DDClose();
    EXPECT_EQ(countOf("CloseHandle"), 1);
    EXPECT_EQ(doubles::liveTimers(), 0);
}

// Where the flag is refused, Sleep keeps time, at the 1 ms period while the display is open.
TEST_F(RetraceTest, WithoutAHighResolutionTimerThePeriodIsHeldUntilDDCloseOrANewDDInit)
{
    directDrawScript().blankRate = kInstantBlank;
    timeScript().highResolutionTimers = false;
    openMode(640, 480, 8);
    DDWaitRetrace();
    DDWaitRetrace();
    EXPECT_EQ(countOf("timeBeginPeriod"), 1);
    EXPECT_EQ(argumentsOf("timeBeginPeriod")[0], 1u);
    EXPECT_EQ(doubles::heldTimerPeriods(), 1);

    ASSERT_EQ(DDInit(window), 0);
    EXPECT_EQ(doubles::heldTimerPeriods(), 0) << "DDInit over an open display gives the period back";
    ASSERT_EQ(DDSetGraphicsMode(640, 480, 8), 0);
    DDWaitRetrace();
    EXPECT_EQ(doubles::heldTimerPeriods(), 1);
    DDClose();
    EXPECT_EQ(doubles::heldTimerPeriods(), 0);
}

TEST_F(RetraceTest, APlatformThatWaitsGetsNoTimerNorPeriod)
{
    timeScript().highResolutionTimers = false;
    openMode(640, 480, 8);
    for (int i = 0; i < 3; ++i)
        DDWaitRetrace();
    for (const char *operation : {"CreateWaitableTimerExW", "timeBeginPeriod", "EnumDisplaySettingsA", "Sleep"})
        EXPECT_EQ(countOf(operation), 0) << operation;
}

struct RateRow {
    const char *name;
    bool windowed;
    DWORD primaryRate, monitorRate;
    bool settingsFail;
    DWORD expectedRate;
};

void PrintTo(const RateRow &row, std::ostream *out)
{
    *out << row.name;
}

const RateRow kRates[] = {
    {"full screen at 75 Hz", false, 75, 144, false, 75},
    {"full screen reporting 0", false, 0, 144, false, 60},
    {"full screen reporting 1", false, 1, 144, false, 60},
    {"full screen without settings", false, 75, 144, true, 60},
    {"window on a 144 Hz monitor", true, 75, 144, false, 144},
    {"window on a monitor reporting 1", true, 75, 1, false, 60},
};

class RetraceRateTest : public WindowedTest, public ::testing::WithParamInterface<RateRow> {};

TEST_P(RetraceRateTest, TicksComeAtTheRateTheDisplayReports)
{
    const RateRow &row = GetParam();
    if (!row.windowed)
        doubles::settingsScript().environment.erase("PIXWELL_WINDOWED");
    directDrawScript().blankRate = kInstantBlank;
    displayModesScript().primaryRate = row.primaryRate;
    displayModesScript().monitorRate = row.monitorRate;
    if (row.settingsFail)
        doubles::failOperation("EnumDisplaySettingsA");
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(64, 48, 8), 0);

    DDWaitRetrace();
    const LONGLONG first = clockNow();
    for (int i = 0; i < 10; ++i)
        DDWaitRetrace();
    const LONGLONG frequency = timeScript().frequency;
    EXPECT_NEAR((double)(clockNow() - first), (double)(10 * frequency / row.expectedRate),
                (double)timeScript().readCost);
    EXPECT_EQ(retraceState.grid.rate, row.expectedRate);

    ASSERT_EQ(doubles::devicesAsked().size(), 1u) << "read once for the mode";
    EXPECT_EQ(doubles::devicesAsked()[0], row.windowed ? displayModesScript().monitorDevice : "")
        << "the window's monitor, or the primary display, where exclusive modes are set";
    EXPECT_EQ(argumentsOf("EnumDisplaySettingsA")[1], (uint64_t)ENUM_CURRENT_SETTINGS);
}

INSTANTIATE_TEST_SUITE_P(Displays, RetraceRateTest, ::testing::ValuesIn(kRates), rowName<RateRow>);

TEST_F(RetraceTest, ANewModeReadsTheRateAgain)
{
    directDrawScript().blankRate = kInstantBlank;
    openMode(640, 480, 8);
    DDWaitRetrace();
    EXPECT_EQ(retraceState.grid.rate, 60u);

    displayModesScript().primaryRate = 70;
    ASSERT_EQ(DDSetGraphicsMode(320, 200, 8), 0);
    const LONGLONG called = clockNow();
    DDWaitRetrace();
    EXPECT_EQ(retraceState.grid.rate, 70u);
    EXPECT_EQ(retraceState.grid.origin, called + timeScript().readCost) << "a new grid from the call";
    expectOnTick(clockNow(), 1, "a period of the new rate later");
}

// The library's wait comes first and the palette change shows after it, as with the platform's.
TEST_F(WindowedTest, AChangedPaletteShowsAtTheTickTheLibraryKeeps)
{
    directDrawScript().blankRate = kInstantBlank;
    setScale("2");
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(3, 2, 8), 0);
    PALETTEENTRY table[256] = {};
    DDSetPalette(table);
    DDWaitRetrace();
    const PALETTEENTRY red = {255, 0, 0, 0};
    DDSetColor(0, &red);
    doubles::resetLogOnly();

    DDWaitRetrace();
    const std::vector<std::string> ops = doubles::platformOperations();
    const auto shown = std::find(ops.begin(), ops.end(), "BitBlt");
    ASSERT_NE(shown, ops.end());
    EXPECT_EQ(std::find(shown, ops.end(), "QueryPerformanceCounter"), ops.end()) << "shown after the wait";
    EXPECT_EQ(doubles::windowPicture().at(0, 0), 0xFF0000u);
}

} // namespace

// The grid's arithmetic stays exact over a long life with a counter at a processor's clock rate.
TEST(TickGridTest, TicksStayExactAfterAYearWithAGigahertzCounter)
{
    const LONGLONG frequency = 3000000000LL;
    const TickGrid grid = {123, frequency, 59};
    const LONGLONG year = frequency * 3600 * 24 * 365;
    for (LONGLONG now : {year, year + 1, year + frequency / 59}) {
        const __int128 k = (__int128)(now - grid.origin) * grid.rate / frequency + 1;
        const LONGLONG expected = (LONGLONG)(grid.origin + (k * frequency + grid.rate - 1) / grid.rate);
        EXPECT_EQ(nextTick(grid, now), expected) << now;
        EXPECT_GT(nextTick(grid, now), now);
    }
}
