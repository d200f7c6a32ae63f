// Exceptions of the conversion core's own checks.
#pragma once

#include "SysUtils.h"

// A task list index outside the list: "List index out of bounds (%d)".
VC_DECLARE_EXCEPTION(EInvalideIndex, Exception)
// Start-up cannot go on: "Failed to initialize convert library!" or
// "Lost or breaken configure file %s".
VC_DECLARE_EXCEPTION(FinalException, Exception)
