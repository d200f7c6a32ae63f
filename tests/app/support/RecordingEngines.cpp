// The core tests' recording engine table, shared with the window tests.
#include "core/wrappers/FakeEngines.cpp"
