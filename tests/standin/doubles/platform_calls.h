// Test doubles of the platform: every call is recorded with its arguments, and
// each area (DirectDraw, user interface, ...) answers what the test scripts.
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace doubles {

struct PlatformCall {
    // Operations are named by literals: a copy per call made the counter read, which a
    // retrace wait makes thousands of times, the tests' costliest line under the sanitizers.
    std::string_view operation;
    std::vector<uint64_t> arguments;
};

// The calls since the last reset, in order.
const std::vector<PlatformCall> &platformCalls();
std::vector<std::string> platformOperations();
void recordCall(const char *operation, std::initializer_list<uint64_t> arguments = {});

// Makes calls of an operation, named as in the log, answer as the platform does when
// it fails, without acting: the next `times` calls, or every call from now on.
const int kEveryCall = -1;
void failOperation(const std::string &operation, int times = kEveryCall);
// Makes one call of an operation fail: the one after `skipped` calls from now that succeed.
void failOperationCall(const std::string &operation, int skipped);
// Ends the failures that failOperation set up.
void stopFailing();
// For the doubles, right after recordCall: whether that call is to fail.
bool lastCallFails();

// Calls made on an object after its last reference was released.
int callsOnReleasedObjects();
void noteCallOnReleasedObject();

// Returns every area to its defaults, ends every failure and empties the log.
void resetPlatform();
// Empties the log only; objects and scripts stay.
void resetLogOnly();

// Each area registers how to reset itself, so resetPlatform() reaches all of them.
struct ResetHook {
    explicit ResetHook(void (*reset)());
};

template <typename T>
uint64_t arg(T *pointer)
{
    return (uint64_t)(uintptr_t)pointer;
}

} // namespace doubles
