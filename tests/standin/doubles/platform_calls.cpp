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
struct Failure {
    int skipped;  // calls that still succeed first
    int times;    // calls that fail then; kEveryCall for all of them
};
std::map<std::string, Failure, std::less<>> failures;

} // namespace

const std::vector<PlatformCall> &platformCalls()
{
    return log();
}

std::vector<std::string> platformOperations()
{
    std::vector<std::string> operations;
    for (const PlatformCall &call : log())
        operations.emplace_back(call.operation);
    return operations;
}

void recordCall(const char *operation, std::initializer_list<uint64_t> arguments)
{
    log().push_back(PlatformCall{operation, arguments});
}

void failOperation(const std::string &operation, int times)
{
    failures[operation] = Failure{0, times};
}

void failOperationCall(const std::string &operation, int skipped)
{
    failures[operation] = Failure{skipped, 1};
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
    if (found == failures.end() || found->second.times == 0)
        return false;
    Failure &failure = found->second;
    if (failure.skipped > 0) {
        --failure.skipped;
        return false;
    }
    if (failure.times > 0)
        --failure.times;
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
