// Where a test program finds the files beside its sources.
#pragma once

#include <string>

// The checkout the test programs were built from. One unit knows it, so that the test units' own
// objects do not depend on where the checkout lies and a compiler cache serves every checkout.
const char* TestSourceRoot();

// The test's source folder as the build names it, relative to the checkout.
#ifndef VC_TEST_SUBDIR
#define VC_TEST_SUBDIR "tests"
#endif

// The test's source folder, so that a test run by hand from any folder finds its files.
inline std::string TestSourceDir() { return std::string(TestSourceRoot()) + "/" + VC_TEST_SUBDIR; }
