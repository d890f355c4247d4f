// The display library's states together: the shared one, each backend's and the retrace's.
#pragma once

// Every one of them as at load: for the tests and benchmarks, which load the library once for
// many lives.
void resetDisplayLibrary();
