// Shared by the fuzz targets: the entry point's declaration and a check that stops the run with a
// message when a property the program relies on fails (a finding, like a crash).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

#define VC_FUZZ_CHECK(condition)                                                           \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

// An error the reader raises on purpose: ignored, or printed when VC_FUZZ_VERBOSE is set (to see
// why a kept input is refused).
template <class E>
void Refused(const E& error) {
  static const bool verbose = std::getenv("VC_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "refused: %s\n", error.what());
}
