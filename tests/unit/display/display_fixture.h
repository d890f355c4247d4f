// Every display test starts from a freshly loaded library and a fresh platform.
#pragma once

#include "display/display_state.h"
#include "display/exclusive/exclusive_state.h"
#include "display/library_state.h"
#include "display/retrace.h"
#include "ddraw_double.h"
#include "platform_calls.h"
#include "time_double.h"
#include "user_double.h"

#include <gtest/gtest.h>
#include <pixwell.h>

#include <algorithm>
#include <string>
#include <vector>

// What a platform call that a test makes fail answers (E_FAIL).
const HRESULT kFailure = (HRESULT)0x80004005u;

class DisplayTest : public ::testing::Test {
protected:
    HWND window = reinterpret_cast<HWND>(0x1234);

    void SetUp() override
    {
        resetDisplayLibrary();
        doubles::resetPlatform();
    }

    void TearDown() override
    {
        DDClose();
        EXPECT_EQ(doubles::liveDirectDrawObjects(), 0) << "every platform object is released by DDClose";
        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0) << "no call reaches a released object";
        EXPECT_TRUE(doubles::primarySurfaceGuardsIntact()) << "nothing written outside the surface";
        EXPECT_EQ(doubles::liveTimers(), 0) << "DDClose closes the timer";
        EXPECT_EQ(doubles::heldTimerPeriods(), 0) << "DDClose gives the timer period back";
    }

    // DDInit and DDSetGraphicsMode, then a fresh log.
    void openMode(int width, int height, int depth)
    {
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(width, height, depth), 0);
        doubles::resetLogOnly();
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const doubles::MessageBoxShown &box : doubles::messageBoxes())
            texts.push_back(box.text);
        return texts;
    }
};
