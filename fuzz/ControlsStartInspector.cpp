/*
 * Starts the inspector family from a unit of its own.
 */
#include "ControlsStart.h"

#include "NxInspector.h"

void StartInspectorFamily() { InitializeNxInspector(); }
