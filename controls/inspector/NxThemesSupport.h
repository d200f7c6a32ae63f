// The family's binding of the platform's visual styles: whether rows and bars may draw themed
// parts, and drawing one such part.
#pragma once

#include "Graphics.h"
#include "WinUser.h"

// Binds the entries the window layer has; the drawing entries stay unbound and are never called
// unless a theme class opens.
void BindThemes();
// Styles are in use only when the application is themed, they are active, and a theme class
// actually opens; otherwise every caller draws its classic way.
bool ThemesAvailable();
void DrawThemed(HWND Window, HDC DC, const TRect& R, const String& ClassName, int Part, int State);

void InitializeNxThemesSupport();
