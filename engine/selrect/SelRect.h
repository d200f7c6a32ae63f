// The crop selection window: a child window over the displayed frame that shows a picture file as
// its background and a rectangle with eight handles the user moves and resizes with the mouse. One
// window at a time, reached through six C entry points.
#pragma once

#include "WinUser.h"

#include <cstdint>

extern "C" {
// Creates the window inside `parent` at (x, y), width x height; a window made before is replaced.
// 1 when made.
int SCCreateSelrectWnd(HWND parent, HINSTANCE instance, int x, int y, int width, int height);
// The window told of the user's changes to the rectangle, and the message it is told with: wParam
// points to four int32_t (left, top, right, bottom) in the window's pixels, valid for the call.
int SCSetMSGWnd(HWND window);
int SCSetMSGRectID(UINT message);
// Sets the rectangle (an inverted one is turned round); never reported.
int SCSetRect(int left, int top, int right, int bottom);
// Paints that bitmap file as the background from now on (black where it does not reach, and all
// black when it cannot be read: then 0).
int SCDrawBackGround(const char* path);
// Destroys the window; nothing happens without one.
int SCDestroySelrectWnd();

// The entry point of that name, or null: the library's exports, bound by name like the engines'.
void* SelRectProcAddress(const char* name);
}

// What the window shows now (tests): its handle (null without one) and the rectangle.
HWND SelRectWindow();
RECT SelRectRect();
