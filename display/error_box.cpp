/*
 * Reports a failure in a box that blocks until dismissed; callers can return its 1 directly.
 */
#include "error_box.h"

#include <windows.h>

const char kSetModeFailed[] = "Couldn't set display mode";
const char kLockFailed[] = "Couldn't lock surface";

namespace {

const char kErrorCaption[] = "Error";

} // namespace

int showError(const char *text)
{
    MessageBoxA(NULL, text, kErrorCaption, MB_OK);
    return 1;
}
