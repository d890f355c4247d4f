/* The entry point lld-link looks for in a console program, in place of the Visual C++
 * runtime's: msvcrt.dll's exit flushes the output and ends the process. */
#include <windows.h>

#include "declarations.h"

int main(void);

void __cdecl mainCRTStartup(void)
{
    exit(main());
}
