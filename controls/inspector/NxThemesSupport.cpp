/*
 * Keeps one table of visual-style entry points and answers from it whether themed drawing can be
 * used. BindThemes fills the table and has to run first, since ThemesAvailable and DrawThemed give
 * up quietly while an entry they need is null.
 */
#include "NxThemesSupport.h"

#include "SysUtils.h"

namespace {
struct TThemeEntries {
  bool Bound = false;
  HTHEME (*Open)(HWND, LPCSTR) = nullptr;
  HRESULT (*Close)(HTHEME) = nullptr;
  BOOL (*Active)() = nullptr;
  BOOL (*AppThemed)() = nullptr;
  HRESULT (*DrawBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
};
TThemeEntries& Entries() {
  static TThemeEntries e;
  return e;
}
}  // namespace

void BindThemes() {
  auto& e = Entries();
  if (e.Bound) return;
  e.Bound = true;
  e.Open = &OpenThemeData;
  e.Close = &CloseThemeData;
  e.Active = &IsThemeActive;
  e.AppThemed = &IsAppThemed;
  // The drawing entries stay nil: no theme class opens in this layer.
}

bool ThemesAvailable() {
  auto& e = Entries();
  if (!e.Bound || !e.Open) return false;
  try {
    if (!e.AppThemed() || !e.Active()) return false;
    HTHEME t = e.Open(nullptr, "SCROLLBAR");
    if (!t) return false;
    e.Close(t);
    // The handle was only a probe and is closed again. Without a drawing entry the answer is false
    // even when the class opens.
    return e.DrawBackground != nullptr;
  } catch (...) {
    throw Exception("Error in Themes");
  }
}

void DrawThemed(HWND Window, HDC DC, const TRect& R, const String& ClassName, int Part, int State) {
  auto& e = Entries();
  if (!e.Open || !e.DrawBackground) return;
  HTHEME t = e.Open(Window, ClassName.c_str());
  if (!t) return;
  RECT r = R;
  e.DrawBackground(t, DC, Part, State, &r, nullptr);
  e.Close(t);
}

void InitializeNxThemesSupport() { BindThemes(); }
