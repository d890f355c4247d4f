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

    // Where the last picture went: its bands, each BitBlt starting where the one above ended,
    // joined into one rectangle.
    RECT lastPicture() const
    {
        std::vector<const doubles::PlatformCall *> blits;
        for (const doubles::PlatformCall &call : doubles::platformCalls())
            if (call.operation == "BitBlt")
                blits.push_back(&call);
        RECT picture = {};
        for (auto it = blits.rbegin(); it != blits.rend(); ++it) {
            const std::vector<uint64_t> &band = (*it)->arguments;
            const RECT rect = {(LONG)band[1], (LONG)band[2], (LONG)(band[1] + band[3]), (LONG)(band[2] + band[4])};
            if (it != blits.rbegin() && (rect.bottom != picture.top || rect.left != picture.left ||
                                         rect.right != picture.right))
                break;
            picture = it == blits.rbegin() ? rect : RECT{rect.left, rect.top, picture.right, picture.bottom};
        }
        return picture;
    }

    void expectPictureAt(int x, int y, int width, int height) const
    {
        const RECT picture = lastPicture();
        EXPECT_EQ(picture.left, x);
        EXPECT_EQ(picture.top, y);
        EXPECT_EQ(picture.right - picture.left, width);
        EXPECT_EQ(picture.bottom - picture.top, height);
    }
};
