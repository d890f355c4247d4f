// Our copies of the platform's predefined keyboard, mouse and joystick formats. All of
// it is constant-initialized, so it lands in read-only data with no start-up code.
#include "data_formats.h"

#include "input_state.h"

#include <stddef.h>

namespace {

// Every DirectInput identifier the library names ends in 11CF-BFC7-444553540000.
constexpr GUID directInputGuid(DWORD first, WORD second)
{
    return GUID{first, second, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

constexpr GUID xAxisId = directInputGuid(0xA36D02E0, 0xC9F3);
constexpr GUID yAxisId = directInputGuid(0xA36D02E1, 0xC9F3);
constexpr GUID zAxisId = directInputGuid(0xA36D02E2, 0xC9F3);
constexpr GUID rxAxisId = directInputGuid(0xA36D02F4, 0xC9F3);
constexpr GUID ryAxisId = directInputGuid(0xA36D02F5, 0xC9F3);
constexpr GUID rzAxisId = directInputGuid(0xA36D02E3, 0xC9F3);
constexpr GUID sliderId = directInputGuid(0xA36D02E4, 0xC9F3);
constexpr GUID povId = directInputGuid(0xA36D02F2, 0xC9F3);
constexpr GUID buttonId = directInputGuid(0xA36D02F0, 0xC9F3);
constexpr GUID keyId = directInputGuid(0x55728220, 0xD33C);

const DWORD kAnyAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE;
const DWORD kAnyButton = DIDFT_BUTTON | DIDFT_ANYINSTANCE;
const DWORD kAnyHat = DIDFT_POV | DIDFT_ANYINSTANCE;

// One object per key code, each optional, so keyboards lacking some keys take the format.
struct KeyboardObjects {
    DIOBJECTDATAFORMAT keys[kKeyCount];

    constexpr KeyboardObjects() : keys()
    {
        for (int key = 0; key < kKeyCount; ++key)
            keys[key] = DIOBJECTDATAFORMAT{&keyId, (DWORD)key, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(key), 0};
    }
};
constexpr KeyboardObjects keyboardObjects;

// A mouse needs its two axes and first two buttons; the wheel and buttons 2 and 3 may be missing.
constexpr DIOBJECTDATAFORMAT mouseObjects[] = {
    {&xAxisId, offsetof(DIMOUSESTATE, lX), kAnyAxis, 0},
    {&yAxisId, offsetof(DIMOUSESTATE, lY), kAnyAxis, 0},
    {&zAxisId, offsetof(DIMOUSESTATE, lZ), DIDFT_OPTIONAL | kAnyAxis, 0},
    {&buttonId, offsetof(DIMOUSESTATE, rgbButtons) + 0, kAnyButton, 0},
    {&buttonId, offsetof(DIMOUSESTATE, rgbButtons) + 1, kAnyButton, 0},
    {&buttonId, offsetof(DIMOUSESTATE, rgbButtons) + 2, DIDFT_OPTIONAL | kAnyButton, 0},
    {&buttonId, offsetof(DIMOUSESTATE, rgbButtons) + 3, DIDFT_OPTIONAL | kAnyButton, 0},
};

const int kJoystickButtons = 32;
const int kJoystickAxesAndHats = 12;

// Every joystick object is optional: a pad with two axes and a few buttons takes the
// format, and whatever it lacks reads as zero.
struct JoystickObjects {
    DIOBJECTDATAFORMAT objects[kJoystickAxesAndHats + kJoystickButtons];

    constexpr JoystickObjects()
        : objects{
              {&xAxisId, offsetof(DIJOYSTATE, lX), DIDFT_OPTIONAL | kAnyAxis, 0},
              {&yAxisId, offsetof(DIJOYSTATE, lY), DIDFT_OPTIONAL | kAnyAxis, 0},
              {&zAxisId, offsetof(DIJOYSTATE, lZ), DIDFT_OPTIONAL | kAnyAxis, 0},
              {&rxAxisId, offsetof(DIJOYSTATE, lRx), DIDFT_OPTIONAL | kAnyAxis, 0},
              {&ryAxisId, offsetof(DIJOYSTATE, lRy), DIDFT_OPTIONAL | kAnyAxis, 0},
              {&rzAxisId, offsetof(DIJOYSTATE, lRz), DIDFT_OPTIONAL | kAnyAxis, 0},
              {&sliderId, offsetof(DIJOYSTATE, rglSlider[0]), DIDFT_OPTIONAL | kAnyAxis, 0},
              {&sliderId, offsetof(DIJOYSTATE, rglSlider[1]), DIDFT_OPTIONAL | kAnyAxis, 0},
              {&povId, offsetof(DIJOYSTATE, rgdwPOV[0]), DIDFT_OPTIONAL | kAnyHat, 0},
              {&povId, offsetof(DIJOYSTATE, rgdwPOV[1]), DIDFT_OPTIONAL | kAnyHat, 0},
              {&povId, offsetof(DIJOYSTATE, rgdwPOV[2]), DIDFT_OPTIONAL | kAnyHat, 0},
              {&povId, offsetof(DIJOYSTATE, rgdwPOV[3]), DIDFT_OPTIONAL | kAnyHat, 0},
          }
    {
        // Buttons name no object kind: any button-like object may fill the slot.
        for (int button = 0; button < kJoystickButtons; ++button)
            objects[kJoystickAxesAndHats + button] = DIOBJECTDATAFORMAT{
                NULL, (DWORD)(offsetof(DIJOYSTATE, rgbButtons) + button), DIDFT_OPTIONAL | kAnyButton, 0};
    }
};
constexpr JoystickObjects joystickObjects;

template <size_t count>
constexpr DWORD countOf(const DIOBJECTDATAFORMAT (&)[count])
{
    return count;
}

// The platform's record points at its objects without const; it only reads them.
template <size_t count>
constexpr LPDIOBJECTDATAFORMAT objectsOf(const DIOBJECTDATAFORMAT (&objects)[count])
{
    return const_cast<LPDIOBJECTDATAFORMAT>(objects);
}

} // namespace

const GUID sysKeyboardId = directInputGuid(0x6F1D2B61, 0xD5A0);
const GUID sysMouseId = directInputGuid(0x6F1D2B60, 0xD5A0);
const GUID joystickId = directInputGuid(0x6F1D2B70, 0xD5A0);

const DIDATAFORMAT keyboardDataFormat = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, kKeyCount,
    countOf(keyboardObjects.keys), objectsOf(keyboardObjects.keys),
};

const DIDATAFORMAT mouseDataFormat = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, sizeof(DIMOUSESTATE),
    countOf(mouseObjects), objectsOf(mouseObjects),
};

const DIDATAFORMAT joystickDataFormat = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS, sizeof(DIJOYSTATE),
    countOf(joystickObjects.objects), objectsOf(joystickObjects.objects),
};
