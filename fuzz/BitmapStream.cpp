// The library bitmap's stream reader (the plain and the compact run-length form), as a stored
// image is read. A bitmap that reads writes back to a stream that reads again to the same size.
#include "FuzzTarget.h"

#include "FoundationStart.h"
#include "cxGraphics.h"

int LLVMFuzzerInitialize(int*, char***) {
  StartClassLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream in;
  in.WriteBuffer(data, Integer(size));
  in.SetPosition(0);
  TcxBitmap bitmap;
  try {
    bitmap.ReadData(&in);
  } catch (const Exception& e) {
    Refused(e);
    return 0;
  }
  TMemoryStream out;
  bitmap.WriteData(&out);
  out.SetPosition(0);
  TcxBitmap again;
  again.ReadData(&out);  // what the writer wrote always reads
  VC_FUZZ_CHECK(again.Width() == bitmap.Width() && again.Height() == bitmap.Height());
  return 0;
}
