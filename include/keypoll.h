/* Keypoll: keyboard, mouse and joystick state through DirectInput, read on request
 * into records of the library's. Every export is __stdcall with an undecorated name.
 * Status results: 0 success, 1 failure. DirectInput is loaded by DI_Init, so a host
 * needs neither dinput.h nor the DirectInput libraries. */
#ifndef KEYPOLL_H
#define KEYPOLL_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Laid out as DIMOUSESTATE: movement since the previous mouse read; a button is down
 * while bit 7 of its byte is set. */
typedef struct KeypollMouseState {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
} KeypollMouseState;

/* Laid out as DIJOYSTATE: absolute axes, sliders, point-of-view hats, 32 buttons. */
typedef struct KeypollJoystickState {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
} KeypollJoystickState;

/* Visual C++ reports __cplusplus as 199711L unless /Zc:__cplusplus is given, yet has
 * static_assert since Visual Studio 2010. */
#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1600))
#define KEYPOLL_STATIC_ASSERT(condition, text) static_assert(condition, text)
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define KEYPOLL_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif
#ifdef KEYPOLL_STATIC_ASSERT
KEYPOLL_STATIC_ASSERT(sizeof(KeypollMouseState) == 16, "KeypollMouseState must be 16 bytes");
KEYPOLL_STATIC_ASSERT(sizeof(KeypollJoystickState) == 80, "KeypollJoystickState must be 80 bytes");
#undef KEYPOLL_STATIC_ASSERT
#endif

/* Keys: DI_KeyDown answers 128 while the key was down at the last DI_GetKeyboard, else 0.
 * DI_GetKey answers the lowest key down other than the one it answered last, or -1. */
int WINAPI DI_KeyDown(int key);
int WINAPI DI_GetKey(void);

/* Devices: DI_Init once the window exists; reads as often as needed; DI_Synchronize to
 * acquire the devices again (foreground only); DI_Release at the end. */
int WINAPI DI_Init(HWND window);
void WINAPI DI_Synchronize(void);
void WINAPI DI_Release(void);
void WINAPI DI_GetKeyboard(void);
KeypollMouseState *WINAPI DI_GetMouse(void);
/* Bit 0: button 0 down, bit 1: button 1 down; 0 without a mouse. */
int WINAPI DI_GetMouseButtons(void);
KeypollJoystickState *WINAPI DI_GetJoystick(void);

#ifdef __cplusplus
}
#endif

/* Key codes: the keyboard scan codes DirectInput reports (its DIK_ values). */
#define KEYPOLL_KEY_ESCAPE 0x01
#define KEYPOLL_KEY_1 0x02
#define KEYPOLL_KEY_2 0x03
#define KEYPOLL_KEY_3 0x04
#define KEYPOLL_KEY_4 0x05
#define KEYPOLL_KEY_5 0x06
#define KEYPOLL_KEY_6 0x07
#define KEYPOLL_KEY_7 0x08
#define KEYPOLL_KEY_8 0x09
#define KEYPOLL_KEY_9 0x0A
#define KEYPOLL_KEY_0 0x0B
#define KEYPOLL_KEY_MINUS 0x0C
#define KEYPOLL_KEY_EQUALS 0x0D
#define KEYPOLL_KEY_BACKSPACE 0x0E
#define KEYPOLL_KEY_TAB 0x0F
#define KEYPOLL_KEY_Q 0x10
#define KEYPOLL_KEY_W 0x11
#define KEYPOLL_KEY_E 0x12
#define KEYPOLL_KEY_R 0x13
#define KEYPOLL_KEY_T 0x14
#define KEYPOLL_KEY_Y 0x15
#define KEYPOLL_KEY_U 0x16
#define KEYPOLL_KEY_I 0x17
#define KEYPOLL_KEY_O 0x18
#define KEYPOLL_KEY_P 0x19
#define KEYPOLL_KEY_LBRACKET 0x1A
#define KEYPOLL_KEY_RBRACKET 0x1B
#define KEYPOLL_KEY_RETURN 0x1C
#define KEYPOLL_KEY_LCONTROL 0x1D
#define KEYPOLL_KEY_A 0x1E
#define KEYPOLL_KEY_S 0x1F
#define KEYPOLL_KEY_D 0x20
#define KEYPOLL_KEY_F 0x21
#define KEYPOLL_KEY_G 0x22
#define KEYPOLL_KEY_H 0x23
#define KEYPOLL_KEY_J 0x24
#define KEYPOLL_KEY_K 0x25
#define KEYPOLL_KEY_L 0x26
#define KEYPOLL_KEY_SEMICOLON 0x27
#define KEYPOLL_KEY_APOSTROPHE 0x28
#define KEYPOLL_KEY_GRAVE 0x29
#define KEYPOLL_KEY_LSHIFT 0x2A
#define KEYPOLL_KEY_BACKSLASH 0x2B
#define KEYPOLL_KEY_Z 0x2C
#define KEYPOLL_KEY_X 0x2D
#define KEYPOLL_KEY_C 0x2E
#define KEYPOLL_KEY_V 0x2F
#define KEYPOLL_KEY_B 0x30
#define KEYPOLL_KEY_N 0x31
#define KEYPOLL_KEY_M 0x32
#define KEYPOLL_KEY_COMMA 0x33
#define KEYPOLL_KEY_PERIOD 0x34
#define KEYPOLL_KEY_SLASH 0x35
#define KEYPOLL_KEY_RSHIFT 0x36
#define KEYPOLL_KEY_NUMPADSTAR 0x37
#define KEYPOLL_KEY_LALT 0x38
#define KEYPOLL_KEY_SPACE 0x39
#define KEYPOLL_KEY_CAPSLOCK 0x3A
#define KEYPOLL_KEY_F1 0x3B
#define KEYPOLL_KEY_F2 0x3C
#define KEYPOLL_KEY_F3 0x3D
#define KEYPOLL_KEY_F4 0x3E
#define KEYPOLL_KEY_F5 0x3F
#define KEYPOLL_KEY_F6 0x40
#define KEYPOLL_KEY_F7 0x41
#define KEYPOLL_KEY_F8 0x42
#define KEYPOLL_KEY_F9 0x43
#define KEYPOLL_KEY_F10 0x44
#define KEYPOLL_KEY_NUMLOCK 0x45
#define KEYPOLL_KEY_SCROLL 0x46
#define KEYPOLL_KEY_NUMPAD7 0x47
#define KEYPOLL_KEY_NUMPAD8 0x48
#define KEYPOLL_KEY_NUMPAD9 0x49
#define KEYPOLL_KEY_NUMPADMINUS 0x4A
#define KEYPOLL_KEY_NUMPAD4 0x4B
#define KEYPOLL_KEY_NUMPAD5 0x4C
#define KEYPOLL_KEY_NUMPAD6 0x4D
#define KEYPOLL_KEY_NUMPADPLUS 0x4E
#define KEYPOLL_KEY_NUMPAD1 0x4F
#define KEYPOLL_KEY_NUMPAD2 0x50
#define KEYPOLL_KEY_NUMPAD3 0x51
#define KEYPOLL_KEY_NUMPAD0 0x52
#define KEYPOLL_KEY_NUMPADPERIOD 0x53
#define KEYPOLL_KEY_F11 0x57
#define KEYPOLL_KEY_F12 0x58
#define KEYPOLL_KEY_NUMPADENTER 0x9C
#define KEYPOLL_KEY_RCONTROL 0x9D
#define KEYPOLL_KEY_NUMPADSLASH 0xB5
#define KEYPOLL_KEY_RALT 0xB8
#define KEYPOLL_KEY_PAUSE 0xC5
#define KEYPOLL_KEY_HOME 0xC7
#define KEYPOLL_KEY_UP 0xC8
#define KEYPOLL_KEY_PGUP 0xC9
#define KEYPOLL_KEY_LEFT 0xCB
#define KEYPOLL_KEY_RIGHT 0xCD
#define KEYPOLL_KEY_END 0xCF
#define KEYPOLL_KEY_DOWN 0xD0
#define KEYPOLL_KEY_PGDN 0xD1
#define KEYPOLL_KEY_INSERT 0xD2
#define KEYPOLL_KEY_DELETE 0xD3

#endif
