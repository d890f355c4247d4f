// Filled in by the library that needs these declarations.
#pragma once
