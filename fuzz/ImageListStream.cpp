// The library image list's stream forms, read as a layout of the list is read: the first byte
// chooses the form, the rest is its binary data. 0: the platform list's strip ("Bitmap"),
// 1: one stored image ("ImageInfo" item with Image.Data), 2: a stored image with a mask.
#include "FuzzTarget.h"

#include "FoundationStart.h"
#include "Streaming.h"
#include "cxGraphics.h"

namespace {

String Hex(const uint8_t* data, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  String hex;
  for (size_t i = 0; i < size; ++i) {
    if (i % 32 == 0) hex += "\n      ";
    hex += digits[data[i] >> 4];
    hex += digits[data[i] & 15];
  }
  return hex;
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  StartClassLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  String blob = "{" + Hex(data + 1, size - 1) + "}";
  String layout = "object Images: TcxImageList\n";
  switch (data[0] % 3) {
    case 0:
      layout += "  Bitmap = " + blob + "\n";
      break;
    case 1:
      layout += "  FormatVersion = 1\n  ImageInfo = <\n    item\n      Image.Data = " + blob + "\n    end>\n";
      break;
    default:
      layout += "  FormatVersion = 1\n  ImageInfo = <\n    item\n      Image.Data = " + blob +
                "\n      Mask.Data = " + blob + "\n      MaskColor = clFuchsia\n    end>\n";
      break;
  }
  layout += "end\n";
  TcxImageList list(nullptr);
  try {
    ReadComponentFromText(layout, &list);
  } catch (const Exception& e) {
    Refused(e);
    return 0;
  }
  // A list that reads can be drawn from: every image's stored copy is taken.
  for (Integer i = 0; i < list.Count(); ++i) {
    TcxImageInfo info;
    list.GetStoredImageInfo(i, &info);
  }
  return 0;
}
