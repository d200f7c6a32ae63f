// The crop selection window's entry points as the crop view calls them: a table bound by name,
// like the engines'. Tests put a stand-in table in its place to record the calls.
#pragma once

#include "WinUser.h"

// X(name, result, arguments) for every entry point of the selection window.
#define VC_SELRECT_ENTRIES(X)                                                                   \
  X(SCCreateSelrectWnd, int, (HWND parent, HINSTANCE instance, int x, int y, int width, int height)) \
  X(SCSetMSGWnd, int, (HWND window))                                                            \
  X(SCSetMSGRectID, int, (UINT message))                                                        \
  X(SCSetRect, int, (int left, int top, int right, int bottom))                                 \
  X(SCDrawBackGround, int, (const char* path))                                                  \
  X(SCDestroySelrectWnd, int, ())

struct TSelRectLibrary {
#define VC_SELRECT_FIELD(name, result, args) result(*name) args = nullptr;
  VC_SELRECT_ENTRIES(VC_SELRECT_FIELD)
#undef VC_SELRECT_FIELD
};

// The table in use; the first use without one binds the selection window's library.
const TSelRectLibrary& SelRectLibrary();
// Puts a stand-in table in place (tests); every entry must be set.
void SetSelRectLibrary(const TSelRectLibrary& library);
