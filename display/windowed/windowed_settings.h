// The switch beside the DLL: Pixwell.ini's [display] section and the PIXWELL_ variables.
#pragma once

struct DisplayBackend;

// Reads the settings afresh: the windowed backend with its settings noted, or the exclusive
// one, which a missing file or any value out of place leaves in charge.
const DisplayBackend *backendFromSettings();
