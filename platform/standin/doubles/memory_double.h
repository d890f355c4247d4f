// Page allocations still held.
#pragma once

#include <windows.h>

namespace doubles {

int liveVirtualBlocks();

} // namespace doubles
