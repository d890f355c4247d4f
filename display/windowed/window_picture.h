// What the host window's messages ask of the windowed display, for the procedure it lends
// the window.
#pragma once

// The client area changed size: the picture is laid out again and shown at once.
void fitPictureToWindow();
// Alt+Enter: the window to borderless over its monitor, or back.
void switchBorderless();
// The window is being destroyed: the frame stays for the host, nothing is drawn any more.
void forgetDestroyedWindow();
