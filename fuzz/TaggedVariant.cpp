// The tagged variant reader on stored value bytes. A value that is accepted must write and read
// back to the same bytes it writes.
#include "FuzzTarget.h"

#include "cxVariants.h"

#include <vector>

namespace {

std::vector<uint8_t> Written(const Variant& v) {
  TMemoryStream out;
  WriteTaggedVariant(&out, v);
  const auto* p = static_cast<const uint8_t*>(out.Memory());
  return std::vector<uint8_t>(p, p + out.Size());
}

Variant Read(const uint8_t* data, size_t size) {
  TMemoryStream in;
  in.Write(data, Integer(size));
  in.SetPosition(0);
  return ReadTaggedVariant(&in);
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Variant value;
  try {
    value = Read(data, size);
  } catch (const Exception& e) {
    Refused(e);
    return 0;
  }
  std::vector<uint8_t> first = Written(value);
  std::vector<uint8_t> second = Written(Read(first.data(), first.size()));  // no catch: it must read
  VC_FUZZ_CHECK(second == first);
  return 0;
}
