/*
 * Hands out the checkout path that the build supplies as VC_SOURCE_ROOT.
 */
#include "TestPaths.h"

const char* TestSourceRoot() { return VC_SOURCE_ROOT; }
