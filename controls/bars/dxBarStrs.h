// Texts of the bar library that users see.
#pragma once

#include "cxClasses.h"

extern const TResStringRec dxSBAR_CATEGORYDEFAULT;    // "Default"
extern const TResStringRec dxSBAR_WRONGOWNER;         // manager owned by something other than a windowed control
extern const TResStringRec dxSBAR_ONEMANAGERONLY;     // a second manager on one control
extern const TResStringRec dxSBAR_RECURSIVEGROUPS;    // a group inside itself
extern const TResStringRec dxSBAR_CUSTOMTOOLBARNAME;  // caption prefix of a new toolbar
