// Every input test starts from a freshly loaded library and a fresh platform.
#pragma once

#include "input/data_formats.h"
#include "input/input_state.h"
#include "dinput_double.h"
#include "module_double.h"
#include "platform_calls.h"

#include <gtest/gtest.h>
#include <keypoll.h>

#include <stdio.h>

#include <string>
#include <vector>

class InputTest : public ::testing::Test {
protected:
    HWND window = reinterpret_cast<HWND>(0x1234);

    void SetUp() override
    {
        resetInputState();
        doubles::resetPlatform();
    }

    void TearDown() override
    {
        DI_Release();
        EXPECT_EQ(doubles::liveDirectInputObjects(), 0) << "every platform object is released by DI_Release";
        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0) << "no call reaches a released object";
    }

    // DI_Init, then a fresh log.
    void init()
    {
        ASSERT_EQ(DI_Init(window), 0);
        doubles::resetLogOnly();
    }

    // The logged calls whose first argument is the object, in order.
    static std::vector<doubles::PlatformCall> callsOn(const void *object)
    {
        std::vector<doubles::PlatformCall> calls;
        for (const doubles::PlatformCall &call : doubles::platformCalls())
            if (!call.arguments.empty() && call.arguments[0] == doubles::arg(object))
                calls.push_back(call);
        return calls;
    }

    static std::vector<std::string> operationsOn(const void *object)
    {
        std::vector<std::string> operations;
        for (const doubles::PlatformCall &call : callsOn(object))
            operations.emplace_back(call.operation);
        return operations;
    }

    static int count(const std::string &operation)
    {
        int found = 0;
        for (const std::string &logged : doubles::platformOperations())
            found += logged == operation;
        return found;
    }
};

// The registry spelling of an identifier, or "null".
inline std::string guidText(const GUID *id)
{
    if (!id)
        return "null";
    char text[40];
    snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", (unsigned)id->Data1,
             id->Data2, id->Data3, id->Data4[0], id->Data4[1], id->Data4[2], id->Data4[3], id->Data4[4],
             id->Data4[5], id->Data4[6], id->Data4[7]);
    return text;
}
