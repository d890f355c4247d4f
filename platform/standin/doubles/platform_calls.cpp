#include "platform_calls.h"

#include <map>

namespace doubles {
namespace {

std::vector<PlatformCall> &log()
{
    static std::vector<PlatformCall> calls;
    return calls;
}

std::vector<void (*)()> &resetHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}

int releasedObjectCalls = 0;
// Calls left to fail per operation; kEveryCall for all of them.
std::map<std::string, int> failures;

} // namespace

const std::vector<PlatformCall> &platformCalls()
{
    return log();
}

std::vector<std::string> platformOperations()
{
    std::vector<std::string> operations;
    for (const PlatformCall &call : log())
        operations.push_back(call.operation);
    return operations;
}

void recordCall(const std::string &operation, std::initializer_list<uint64_t> arguments)
{
    log().push_back(PlatformCall{operation, arguments});
}

void failOperation(const std::string &operation, int times)
{
    failures[operation] = times;
}

void stopFailing()
{
    failures.clear();
}

bool lastCallFails()
{
    if (log().empty())
        return false;
    auto found = failures.find(log().back().operation);
    if (found == failures.end() || found->second == 0)
        return false;
    if (found->second > 0)
        --found->second;
    return true;
}

int callsOnReleasedObjects()
{
    return releasedObjectCalls;
}

void noteCallOnReleasedObject()
{
    ++releasedObjectCalls;
}

void resetPlatform()
{
    log().clear();
    releasedObjectCalls = 0;
    failures.clear();
    for (void (*reset)() : resetHooks())
        reset();
}

void resetLogOnly()
{
    log().clear();
}

ResetHook::ResetHook(void (*reset)())
{
    resetHooks().push_back(reset);
}

} // namespace doubles
