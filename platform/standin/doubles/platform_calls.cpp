#include "platform_calls.h"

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
