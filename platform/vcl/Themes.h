// The class library's theme services: whether controls may draw with the visual styles. They may
// only when a theme class can be opened; visual styles counting as active decides nothing alone.
#pragma once

#include "Controls.h"

class TThemeServices : public TObject {
public:
  // Visual styles are active for the desktop and this application.
  bool ThemesAvailable() const;
  // Controls draw themed: styles are active and a theme class opens.
  bool ThemesEnabled() const;
};

// The one theme-services object of the process.
TThemeServices* ThemeServices();
