// Windowed display tests: the switch on through the environment, the window's platform
// scripted, and after each test nothing left of the frame, its bitmap or the borrowed procedure.
// The host's window keeps the style it was made with unless a test turns the border on.
#pragma once

#include "display_fixture.h"

#include "display/backend.h"
#include "display/windowed/windowed_state.h"
#include "gdi_double.h"
#include "memory_double.h"
#include "settings_double.h"
#include "window_double.h"

class WindowedTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        doubles::settingsScript().environment["PIXWELL_WINDOWED"] = "1";
        setScale("1");
        setSetting("PIXWELL_BORDER", "0");
    }

    void TearDown() override
    {
        DisplayTest::TearDown();
        EXPECT_EQ(doubles::liveVirtualBlocks(), 0) << "DDClose frees the frame";
        EXPECT_EQ(doubles::liveGdiObjects(), 0) << "DDClose deletes the bitmap and its device context";
        EXPECT_EQ(doubles::heldWindowDcs(), 0) << "DDClose releases the window's device context";
        EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), (LONG_PTR)doubles::hostProcedure())
            << "DDClose gives the window its own procedure back";
    }

    void setScale(const char *scale) { setSetting("PIXWELL_SCALE", scale); }
    void setSetting(const char *variable, const char *value) { doubles::settingsScript().environment[variable] = value; }

    int count(const std::string &operation) const
    {
        const std::vector<std::string> ops = doubles::platformOperations();
        return (int)std::count(ops.begin(), ops.end(), operation);
    }
};
