// A windowed display whose window is destroyed under it while another library has subclassed
// the window after it, so that the library's procedure cannot come out of the chain: when the
// host makes its window again, the next mode still lends the new window the library's
// procedure, which paints it, and DDClose gives the new window its own procedure back.
#include "display_backends.h"
#include "reliability.h"

#include "settings_double.h"
#include "window_double.h"

#include <gtest/gtest.h>
#include <pixwell.h>

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

WNDPROC underneath = NULL;

// Another library's procedure, put in after the display's, handing every message on.
LRESULT WINAPI laterSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(underneath, window, message, wParam, lParam);
}

TEST(DestroyedWindowTest, AWindowMadeAgainAfterADestroyUnderALaterSubclassGetsTheLibrarysProcedure)
{
    reliability::loadDisplayLibrary();
    doubles::settingsScript().environment["PIXWELL_WINDOWED"] = "1";
    ASSERT_EQ(DDInit(kWindow), 0);
    ASSERT_EQ(DDSetGraphicsMode(8, 8, 32), 0);
    underneath = (WNDPROC)SetWindowLongPtrA(kWindow, GWLP_WNDPROC, (LONG_PTR)laterSubclass);
    doubles::destroyWindow(kWindow);

    doubles::recreateWindow();
    ASSERT_EQ(DDInit(kWindow), 0);
    ASSERT_EQ(DDSetGraphicsMode(8, 8, 32), 0);
    EXPECT_NE(doubles::currentProcedure(), doubles::hostProcedure()) << "the new window has the library's procedure";
    doubles::clearHostProcedureMessages();
    doubles::deliverMessage(kWindow, WM_PAINT);
    EXPECT_TRUE(doubles::hostProcedureMessages().empty()) << "the library paints the new window itself";

    DDClose();
    EXPECT_EQ(doubles::currentProcedure(), doubles::hostProcedure());
    EXPECT_TRUE(reliability::nothingHeld());
}

} // namespace
