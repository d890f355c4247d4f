// The window services the windowed display uses: placement and style, the work area and
// rectangle of a monitor, the window procedure it borrows for painting, resizing and its key,
// and the message queue. Platform values.
#pragma once

// These handles point to structs with no definition here, so they can be passed and compared but
// not dereferenced, and C++ refuses one kind where another is expected.
typedef struct HDC__ *HDC;
typedef struct HMONITOR__ *HMONITOR;
typedef struct HMENU__ *HMENU;
// The calling convention is part of the type: a procedure handed to the platform has to be
// declared WINAPI too, or caller and callee disagree on the stack in 32-bit builds.
typedef LRESULT(WINAPI *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// Right and bottom lie one past the last pixel, so width is right - left: {0, 0, 64, 48} is 64 by
// 48.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

// cbSize must hold the struct's size before GetMonitorInfoA is called. Both rectangles are in
// virtual-screen coordinates, which turn negative on a monitor left of or above the primary one.
typedef struct tagMONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// length must hold the struct's size before either placement call.
typedef struct tagWINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// This slot holds a pointer, so it goes through the LongPtr pair; the LONG pair would cut it to 32
// bits in a 64-bit process.
#define GWLP_WNDPROC (-4)
#define WS_POPUP 0x80000000u
// Two bits, so a test for a caption has to compare the masked style with the whole value; a
// non-zero result may be a plain border.
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_STATICEDGE 0x00020000u
#define WS_VISIBLE 0x10000000u
#define MONITOR_DEFAULTTONULL 0x00000000u
#define MONITOR_DEFAULTTONEAREST 0x00000002u
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define WPF_RESTORETOMAXIMIZED 0x0002u
#define HWND_TOP ((HWND)0)
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOACTIVATE 0x0010u
// A style changed through SetWindowLongA shows in the frame only after SetWindowPos is called with
// this flag.
#define SWP_FRAMECHANGED 0x0020u
#define SWP_NOOWNERZORDER 0x0200u
#define PM_NOREMOVE 0x0000u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_PAINT 0x000Fu
#define WM_ERASEBKGND 0x0014u
#define WM_WINDOWPOSCHANGED 0x0047u
#define WM_CONTEXTMENU 0x007Bu
#define WM_NCDESTROY 0x0082u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_LBUTTONDBLCLK 0x0203u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_RBUTTONDBLCLK 0x0206u
#define WM_MBUTTONDOWN 0x0207u
#define WM_MBUTTONUP 0x0208u
#define WM_MBUTTONDBLCLK 0x0209u
#define WM_MOUSEWHEEL 0x020Au
#define WM_XBUTTONDOWN 0x020Bu
#define WM_XBUTTONUP 0x020Cu
#define WM_XBUTTONDBLCLK 0x020Du
#define WM_MOUSEHWHEEL 0x020Eu
#define WM_MOUSEHOVER 0x02A1u
#define WM_NCMOUSEHOVER 0x02A0u
#define WM_NCMOUSEMOVE 0x00A0u
#define WM_NCLBUTTONDOWN 0x00A1u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCHAR 0x0106u
#define WM_SYSCOMMAND 0x0112u
#define SC_KEYMENU 0xF100u
#define VK_RETURN 0x0Du
#define VK_SNAPSHOT 0x2Cu
#define VK_PRIOR 0x21u
#define VK_NEXT 0x22u
#define VK_CONTROL 0x11u
#define VK_MENU 0x12u
#define VK_LCONTROL 0xA2u
#define VK_RCONTROL 0xA3u
#define VK_LMENU 0xA4u
#define VK_RMENU 0xA5u
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
// The KF_ flags apply to the high word of a key message's lParam: 0x40000000 gives HIWORD 0x4000,
// which is KF_REPEAT.
#define KF_EXTENDED 0x0100u
#define KF_ALTDOWN 0x2000u
#define KF_REPEAT 0x4000u

#ifdef __cplusplus
extern "C" {
#endif

LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// A replaced procedure must be called through this function, because the value GetWindowLongPtrA
// returns can be a handle rather than a callable address.
LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HMENU WINAPI GetMenu(HWND window);
// Takes the wanted client rectangle and grows it in place to the window rectangle, so left and top
// usually become negative when they start at 0.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT *placement);
BOOL WINAPI SetWindowPlacement(HWND window, const WINDOWPLACEMENT *placement);
BOOL WINAPI SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags);
HMONITOR WINAPI MonitorFromRect(const RECT *rect, DWORD flags);
BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
// BeginPaint also validates the update region; without it WM_PAINT keeps coming. Each call needs
// its EndPaint with the same struct.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint);
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE value);
HANDLE WINAPI GetPropA(HWND window, LPCSTR name);
HANDLE WINAPI RemovePropA(HWND window, LPCSTR name);
BOOL WINAPI GetCursorPos(POINT *point);
BOOL WINAPI ClientToScreen(HWND window, POINT *point);
BOOL WINAPI ClipCursor(const RECT *rect);
// The high bit means the key is down, which makes the SHORT negative.
SHORT WINAPI GetKeyState(int key);

#ifdef __cplusplus
}
#endif
