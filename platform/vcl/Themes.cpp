/*
 * Answers whether controls may draw themed by actually opening a theme class.
 */
#include "Themes.h"

bool TThemeServices::ThemesAvailable() const { return IsThemeActive() && IsAppThemed(); }

bool TThemeServices::ThemesEnabled() const {
  if (!ThemesAvailable()) return false;
  HTHEME theme = OpenThemeData(nullptr, "BUTTON");
  if (!theme) return false;
  // The handle was only a probe.
  CloseThemeData(theme);
  return true;
}

TThemeServices* ThemeServices() {
  static TThemeServices services;
  return &services;
}
