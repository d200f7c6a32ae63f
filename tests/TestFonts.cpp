// A test program draws with the suite's own font set, also when it is run by hand rather than by
// CTest: a face that only some machines have must not change a result. Set before any other
// start-up code, as fontconfig reads the variable once, on its first use.
#include <cstdlib>

namespace {
__attribute__((constructor(101))) void UseTheTestFonts() { setenv("FONTCONFIG_FILE", VC_TEST_FONTCONFIG, 1); }
}  // namespace
