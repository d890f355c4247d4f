// For hosts that play the user around another program: pumping messages until something
// holds, starting another program, and running another host (the demo) with its output
// passed on as this program's until it finishes.
#pragma once

#include "host_check.h"

namespace host {

const DWORD kSettleMs = 10000;
// What the demo prints once its display is up.
const char kHostDrawsLine[] = "Drawing at ";

// Pumps this program's messages until the condition holds or the time is up.
template <typename Condition>
bool settle(Condition condition, DWORD timeoutMs = kSettleMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        pumpMessages();
        if (condition())
            return true;
        Sleep(20);
    }
    return false;
}

inline void pumpFor(DWORD ms)
{
    settle([] { return false; }, ms);
}

inline bool waitForEvent(HANDLE event)
{
    return settle([event] { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; });
}

inline bool running(HANDLE process)
{
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

// With `output`, the program's standard output and error go there.
inline HANDLE startProcess(const char *command, HANDLE output)
{
    char line[MAX_PATH * 2];
    snprintf(line, sizeof line, "%s", command);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (output) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(NULL, line, NULL, NULL, output != NULL, 0, NULL, NULL, &startup, &child))
        return NULL;
    CloseHandle(child.hThread);
    return child.hProcess;
}

// Another host whose output is passed on as this program's; `drawing` is signalled once that
// host says it draws.
struct OtherHost {
    HANDLE process;
    HANDLE pipe;
    HANDLE drawing;
    HANDLE forwarder;
};

inline DWORD WINAPI forwardHostOutput(LPVOID parameter)
{
    OtherHost *other = (OtherHost *)parameter;
    std::vector<char> seen;
    char buffer[256];
    DWORD got;
    while (ReadFile(other->pipe, buffer, sizeof buffer, &got, NULL) && got > 0) {
        fwrite(buffer, 1, got, stdout);
        fflush(stdout);
        seen.insert(seen.end(), buffer, buffer + got);
        seen.push_back(0);
        if (strstr(seen.data(), kHostDrawsLine))
            SetEvent(other->drawing);
        seen.pop_back();
    }
    return 0;
}

// False, with a failed check, when it cannot start or does not draw.
inline bool startOtherHost(const char *command, OtherHost *other)
{
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, NULL, TRUE};
    *other = OtherHost{NULL, NULL, CreateEventA(NULL, TRUE, FALSE, NULL), NULL};
    HANDLE hostEnd = NULL;
    CreatePipe(&other->pipe, &hostEnd, &inherited, 0);
    SetHandleInformation(other->pipe, HANDLE_FLAG_INHERIT, 0);
    other->process = startProcess(command, hostEnd);
    CloseHandle(hostEnd);
    check(other->process != NULL, "host started", "%s", command);
    if (!other->process)
        return false;
    other->forwarder = CreateThread(NULL, 0, forwardHostOutput, other, 0, NULL);
    const bool drawing = waitForEvent(other->drawing);
    check(drawing, "host drawing");
    return drawing;
}

// Waits for the other host to finish by itself; it must succeed.
inline void finishOtherHost(OtherHost *other)
{
    if (other->process) {
        check(settle([other] { return !running(other->process); }), "host finished by itself");
        DWORD code = 1;
        GetExitCodeProcess(other->process, &code);
        checkEqual(0, code, "host's exit code");
        if (other->forwarder) {
            WaitForSingleObject(other->forwarder, kSettleMs);
            CloseHandle(other->forwarder);
        }
        CloseHandle(other->process);
    }
    CloseHandle(other->pipe);
    CloseHandle(other->drawing);
}

} // namespace host
