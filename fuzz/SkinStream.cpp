// The skin file reader on a binary skin stream, as the program reads a skin. A stream that is
// accepted must write back and read again to the same bytes.
#include "FuzzTarget.h"

#include "Classes.h"
#include "dxSkinsCore.h"

namespace {

std::vector<uint8_t> Written(TdxSkin& skin) {
  TMemoryStream out;
  skin.WriteToStream(out);
  std::vector<uint8_t> bytes(size_t(out.Size()));
  out.SetPosition(0);
  out.Read(bytes.data(), Integer(bytes.size()));
  return bytes;
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  dxSkinsCoreLoad();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream in;
  in.Write(data, Integer(size));
  in.SetPosition(0);
  TdxSkin skin("Fuzz");
  try {
    skin.ReadFromStream(in);
  } catch (const Exception& e) {
    Refused(e);
    return 0;
  }
  std::vector<uint8_t> first = Written(skin);
  TMemoryStream again;
  again.Write(first.data(), Integer(first.size()));
  again.SetPosition(0);
  TdxSkin copy("Fuzz");
  copy.ReadFromStream(again);  // a written skin is always readable: no catch
  VC_FUZZ_CHECK(Written(copy) == first);
  return 0;
}
