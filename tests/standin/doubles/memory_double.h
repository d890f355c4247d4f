// Page allocations still held, and whether anything was written just before or after one.
#pragma once

#include <windows.h>

namespace doubles {

int liveVirtualBlocks();
// False once a write landed in the guard bytes around a block, live or already freed.
bool virtualBlockGuardsIntact();

} // namespace doubles
