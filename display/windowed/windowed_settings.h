// The window's settings beside the DLL: Pixwell.ini's [display] section and the PIXWELL_
// variables, read at each DDInit that chose the windowed backend.
#pragma once

// modeFromEnvironment: PIXWELL_WINDOWED chose between window and borderless, over what the
// player left last time.
void readWindowedSettings(bool startBorderless, bool modeFromEnvironment);
