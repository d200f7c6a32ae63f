// The start-up order of the skin engine's units, after the foundation's: the skin model, the skin
// painter with the built-in skins.
#pragma once

void InitializeSkinUnits();
void FinalizeSkinUnits();
