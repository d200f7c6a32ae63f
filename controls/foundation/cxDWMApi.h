// The desktop-composition binding: composition counts only from major version 6, and then as the
// window layer reports it.
#pragma once

bool DwmCompositionActive();

void InitializecxDWMApi();
void FinalizecxDWMApi();
