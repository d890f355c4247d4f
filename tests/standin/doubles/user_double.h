// Scripted answers of the user-interface double, and the message boxes it was asked to show.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace doubles {

struct MessageBoxShown {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

const std::vector<MessageBoxShown> &messageBoxes();
void setFocusWindow(HWND window);
void setForegroundWindow(HWND window);

} // namespace doubles
