// The seeds of the library bitmap and image list readers.
#include "SeedWriter.h"

#include "ImgList.h"
#include "Streaming.h"
#include "cxGraphics.h"

namespace {

// The bytes of the first binary value written for `property` in a layout text.
std::string BinaryOf(const String& text, const String& property) {
  // Takes the first match only; a property that is absent gives an empty string.
  size_t at = text.find(property + " = {");
  if (at == String::npos) return std::string();
  std::string bytes;
  // Holds the first digit of a pair, or -1 when none is waiting. For "4D" it becomes 4, then 4 <<
  // 4 | 13 gives the byte 0x4D.
  int high = -1;
  for (size_t i = text.find('{', at) + 1; i < text.size() && text[i] != '}'; ++i) {
    char c = text[i];
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    // Line breaks and indentation are skipped without losing a waiting digit.
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      bytes += char(high << 4 | v);
      high = -1;
    }
  }
  return bytes;
}

}  // namespace

void LibraryPictures() {
  TRGBColors pixels;
  // Runs of three equal pixels alternate with pixels that change each time, giving compression
  // both cases.
  for (int i = 0; i < 8 * 6; ++i) pixels.push_back(i % 7 < 3 ? 0xFF2060A0u : 0x80FFFFFFu + uint32_t(i));
  for (bool compress : {false, true}) {
    TcxBitmap bitmap(8, 6);
    bitmap.SetPixelFormat(pf32bit);
    bitmap.WritePixels(pixels);
    bitmap.SetCompressData(compress);
    TMemoryStream out;
    bitmap.WriteData(&out);
    Put("bitmap_stream", compress ? "compact.bin" : "plain.bin", StreamBytes(out));
  }
  TBitmap cells;
  cells.SetPixelFormat(pf32bit);
  cells.SetSize(32, 16);
  TRGBColors strip(32 * 16, 0xFF40C040u);
  // Index i * 32 + i is the point (i, i) of the 32-wide strip: a black diagonal across its left
  // half.
  for (int i = 0; i < 16; ++i) strip[size_t(i) * 32 + size_t(i)] = 0xFF000000u;
  WriteBitmapPixels(&cells, strip, true);
  TImageList platform(nullptr);
  platform.SetName("Images");
  platform.Add(&cells, nullptr);
  // The leading byte picks the form in the image list target: 0 for the Bitmap strip, 1 below for
  // a stored image.
  Put("image_list_stream", "platform-strip.bin", std::string(1, '\0') + BinaryOf(WriteComponentToText(&platform), "Bitmap"));
  TcxImageList list(nullptr);
  list.SetName("Images");
  list.SetCompressData(true);
  list.AddBitmap(&cells, nullptr);
  String text = WriteComponentToText(&list);
  Put("image_list_stream", "stored-image.bin", std::string(1, '\1') + BinaryOf(text, "Image.Data"));
}

