// The library's own device identifiers and data formats, held object by object to the
// platform's documented values, and the records they describe.
#include "input_fixture.h"

#include <stddef.h>

namespace {

const char kXAxis[] = "A36D02E0-C9F3-11CF-BFC7-444553540000";
const char kYAxis[] = "A36D02E1-C9F3-11CF-BFC7-444553540000";
const char kZAxis[] = "A36D02E2-C9F3-11CF-BFC7-444553540000";
const char kRxAxis[] = "A36D02F4-C9F3-11CF-BFC7-444553540000";
const char kRyAxis[] = "A36D02F5-C9F3-11CF-BFC7-444553540000";
const char kRzAxis[] = "A36D02E3-C9F3-11CF-BFC7-444553540000";
const char kSlider[] = "A36D02E4-C9F3-11CF-BFC7-444553540000";
const char kPov[] = "A36D02F2-C9F3-11CF-BFC7-444553540000";
const char kButton[] = "A36D02F0-C9F3-11CF-BFC7-444553540000";
const char kKey[] = "55728220-D33C-11CF-BFC7-444553540000";

// dwType as the platform's values make it: kind, any instance (0x00FFFF00), optional (bit 31).
const DWORD kAxis = 0x00FFFF03;
const DWORD kOptionalAxis = 0x80FFFF03;
const DWORD kMouseButton = 0x00FFFF0C;
const DWORD kOptionalButton = 0x80FFFF0C;
const DWORD kOptionalHat = 0x80FFFF10;

struct ObjectRow {
    std::string id;
    DWORD offset;
    DWORD type;
};

void expectObjects(const char *name, const DIDATAFORMAT &format, const std::vector<ObjectRow> &rows)
{
    ASSERT_EQ(format.dwNumObjs, rows.size()) << name;
    for (size_t i = 0; i < rows.size(); ++i) {
        const DIOBJECTDATAFORMAT &object = format.rgodf[i];
        EXPECT_EQ(guidText(object.pguid), rows[i].id) << name << " object " << i;
        EXPECT_EQ(object.dwOfs, rows[i].offset) << name << " object " << i;
        EXPECT_EQ(object.dwType, rows[i].type) << name << " object " << i << std::hex << ": type " << object.dwType;
        EXPECT_EQ(object.dwFlags, 0u) << name << " object " << i;
    }
}

TEST(InputDataFormats, DeviceIdentifiersAreThePlatformsOwn)
{
    EXPECT_EQ(guidText(&sysKeyboardId), "6F1D2B61-D5A0-11CF-BFC7-444553540000");
    EXPECT_EQ(guidText(&sysMouseId), "6F1D2B60-D5A0-11CF-BFC7-444553540000");
    EXPECT_EQ(guidText(&joystickId), "6F1D2B70-D5A0-11CF-BFC7-444553540000");
}

struct FormatRow {
    const char *name;
    const DIDATAFORMAT *format;
    DWORD flags;  // DIDF_ABSAXIS 1, DIDF_RELAXIS 2
    DWORD dataSize;
    DWORD objects;
};

const FormatRow kFormats[] = {
    {"keyboard", &keyboardDataFormat, 2, 256, 256},
    {"mouse", &mouseDataFormat, 2, 16, 7},
    {"joystick", &joystickDataFormat, 1, 80, 44},
};

TEST(InputDataFormats, EachFormatDescribesItsRecord)
{
    for (const FormatRow &row : kFormats) {
        EXPECT_EQ(row.format->dwSize, sizeof(DIDATAFORMAT)) << row.name;
        EXPECT_EQ(row.format->dwObjSize, sizeof(DIOBJECTDATAFORMAT)) << row.name;
        EXPECT_EQ(row.format->dwFlags, row.flags) << row.name;
        EXPECT_EQ(row.format->dwDataSize, row.dataSize) << row.name;
        EXPECT_EQ(row.format->dwNumObjs, row.objects) << row.name;
        EXPECT_NE(row.format->rgodf, nullptr) << row.name;
    }
}

TEST(InputDataFormats, KeyboardHasOneOptionalKeyPerByte)
{
    std::vector<ObjectRow> keys;
    for (DWORD code = 0; code < 256; ++code)
        keys.push_back({kKey, code, 0x8000000C | code << 8});
    expectObjects("keyboard", keyboardDataFormat, keys);
}

TEST(InputDataFormats, MouseNeedsTwoAxesAndTwoButtons)
{
    expectObjects("mouse", mouseDataFormat,
                  {{kXAxis, 0, kAxis},
                   {kYAxis, 4, kAxis},
                   {kZAxis, 8, kOptionalAxis},
                   {kButton, 12, kMouseButton},
                   {kButton, 13, kMouseButton},
                   {kButton, 14, kOptionalButton},
                   {kButton, 15, kOptionalButton}});
}

TEST(InputDataFormats, JoystickHasSixAxesTwoSlidersFourHatsAnd32ButtonsAllOptional)
{
    std::vector<ObjectRow> objects = {
        {kXAxis, 0, kOptionalAxis},   {kYAxis, 4, kOptionalAxis},   {kZAxis, 8, kOptionalAxis},
        {kRxAxis, 12, kOptionalAxis}, {kRyAxis, 16, kOptionalAxis}, {kRzAxis, 20, kOptionalAxis},
        {kSlider, 24, kOptionalAxis}, {kSlider, 28, kOptionalAxis}, {kPov, 32, kOptionalHat},
        {kPov, 36, kOptionalHat},     {kPov, 40, kOptionalHat},     {kPov, 44, kOptionalHat},
    };
    for (DWORD button = 0; button < 32; ++button)
        objects.push_back({"null", 48 + button, kOptionalButton});
    expectObjects("joystick", joystickDataFormat, objects);
}

TEST(InputDataFormats, HostRecordsHaveTheDocumentedLayouts)
{
    EXPECT_EQ(sizeof(KeypollMouseState), 16u);
    EXPECT_EQ(offsetof(KeypollMouseState, lY), 4u);
    EXPECT_EQ(offsetof(KeypollMouseState, lZ), 8u);
    EXPECT_EQ(offsetof(KeypollMouseState, rgbButtons), 12u);

    EXPECT_EQ(sizeof(KeypollJoystickState), 80u);
    EXPECT_EQ(offsetof(KeypollJoystickState, lRx), 12u);
    EXPECT_EQ(offsetof(KeypollJoystickState, lRz), 20u);
    EXPECT_EQ(offsetof(KeypollJoystickState, rglSlider), 24u);
    EXPECT_EQ(offsetof(KeypollJoystickState, rgdwPOV), 32u);
    EXPECT_EQ(offsetof(KeypollJoystickState, rgbButtons), 48u);
}

} // namespace
