// Alt+Enter as the platform delivers it to a window: Return's key down with Alt held (again
// with the repeat flag while it is held) and the character made of each, Return's release,
// then Alt's. Under Wine Alt's release comes as a system key and its default handling opens
// the system menu; elsewhere it is a plain key up.
#pragma once

#include "window_double.h"

#include <windows.h>

#include <vector>

namespace reliability {

struct AltEnter {
    int repeats;  // key downs after the first while Return is held
    bool wine;
};

// The flags in the high word of a key message's lParam; KF_UP marks a release.
const WORD kKeyReleased = 0x8000;

inline LPARAM keyData(WORD flags)
{
    return (LPARAM)(((DWORD)flags << 16) | 1);
}

inline void pressAltEnter(HWND window, const AltEnter &keys)
{
    doubles::windowScript().altReleaseOpensMenu = keys.wine;
    for (int press = 0; press <= keys.repeats; ++press) {
        const WORD repeat = press ? KF_REPEAT : 0;
        doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_RETURN, keyData(KF_ALTDOWN | repeat));
        doubles::deliverMessage(window, WM_SYSCHAR, '\r', keyData(KF_ALTDOWN | repeat));
    }
    doubles::deliverMessage(window, WM_SYSKEYUP, VK_RETURN, keyData(kKeyReleased | KF_REPEAT | KF_ALTDOWN));
    doubles::deliverMessage(window, keys.wine ? WM_SYSKEYUP : WM_KEYUP, VK_MENU, keyData(kKeyReleased | KF_REPEAT));
}

// What the host's procedure receives of the keystroke when it is left to the host.
inline std::vector<UINT> altEnterLeftToHost(const AltEnter &keys)
{
    std::vector<UINT> messages;
    for (int press = 0; press <= keys.repeats; ++press) {
        messages.push_back(WM_SYSKEYDOWN);
        messages.push_back(WM_SYSCHAR);
    }
    messages.push_back(WM_SYSKEYUP);
    if (keys.wine) {
        messages.push_back(WM_SYSKEYUP);
        messages.push_back(WM_SYSCOMMAND);
    } else {
        messages.push_back(WM_KEYUP);
    }
    return messages;
}

// What it receives when the library takes the keystroke: Alt's release alone, and no menu.
inline std::vector<UINT> altEnterTaken(const AltEnter &keys)
{
    return {keys.wine ? (UINT)WM_SYSKEYUP : (UINT)WM_KEYUP};
}

// Of the messages the host received, those of keys and the system menu: the window's own
// (its new place and size on a switch) pass on as they always do.
inline std::vector<UINT> keyAndMenuMessages(const std::vector<UINT> &received)
{
    std::vector<UINT> kept;
    for (UINT message : received)
        if (message == WM_SYSKEYDOWN || message == WM_SYSCHAR || message == WM_SYSKEYUP || message == WM_KEYUP ||
            message == WM_SYSCOMMAND)
            kept.push_back(message);
    return kept;
}

} // namespace reliability
