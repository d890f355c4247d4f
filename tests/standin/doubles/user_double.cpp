#include "user_double.h"

#include "platform_calls.h"

namespace doubles {
namespace {

std::vector<MessageBoxShown> shown;
HWND focusWindow = NULL;
HWND foregroundWindow = NULL;

void resetUser()
{
    shown.clear();
    focusWindow = NULL;
    foregroundWindow = NULL;
}
ResetHook userReset(resetUser);

} // namespace

const std::vector<MessageBoxShown> &messageBoxes()
{
    return shown;
}

void setFocusWindow(HWND window)
{
    focusWindow = window;
}

void setForegroundWindow(HWND window)
{
    foregroundWindow = window;
}

} // namespace doubles

using namespace doubles;

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    recordCall("MessageBoxA", {arg(owner), arg(text), arg(caption), type});
    if (lastCallFails())
        return 0; // the box could not be shown
    shown.push_back(MessageBoxShown{owner, text ? text : "", caption ? caption : "", type});
    return 1; // IDOK
}

extern "C" HWND WINAPI GetFocus(void)
{
    recordCall("GetFocus");
    return lastCallFails() ? NULL : focusWindow;
}

extern "C" HWND WINAPI GetForegroundWindow(void)
{
    recordCall("GetForegroundWindow");
    return lastCallFails() ? NULL : foregroundWindow;
}
