// The window's settings beside the DLL: Pixwell.ini's [display] section and the PIXWELL_
// variables, read at each DDInit that chose the windowed backend.
#pragma once

void readWindowedSettings(bool startBorderless);
