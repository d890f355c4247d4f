// What every library ships besides its own code: this entry point, and the settings reader
// (settings.h) for the libraries that have settings. Only shipped code lives here; the
// stand-in of the platform for the native tests is under tests/standin.
//
// The entry point: state is set up only by explicit calls.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
