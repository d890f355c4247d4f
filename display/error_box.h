// How the display tells the user a call failed: a box captioned "Error", then the export answers 1.
#pragma once

// Texts both backends report.
extern const char kSetModeFailed[];
extern const char kLockFailed[];

// Shows the text in a modal box with no owner and an OK button; answers 1.
int showError(const char *text);
