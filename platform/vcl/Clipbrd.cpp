/*
 * Holds the one TClipboard object and moves pictures to and from the system clipboard as
 * device-independent bitmaps. Copying saves a graphic as a bitmap file in memory and hands its
 * packed form to SetClipboardDib; pasting rebuilds such a file and loads it into the target
 * bitmap. FinalizeClipbrd frees the object, and a later call of Clipboard() makes a new one.
 */
#include "Clipbrd.h"

#include "ImageCodecs.h"

#include <memory>

VC_IMPLEMENT_CLASS(TClipboard) {}

namespace {
std::unique_ptr<TClipboard>& TheClipboard() {
  static std::unique_ptr<TClipboard> c;
  return c;
}
}  // namespace

TClipboard* Clipboard() {
  auto& c = TheClipboard();
  if (!c) c = std::make_unique<TClipboard>();
  return c.get();
}

void FinalizeClipbrd() { TheClipboard().reset(); }

bool TClipboard::HasFormat(UINT Format) const {
  if (Format == CF_PICTURE) Format = CF_DIB;
  return IsClipboardFormatAvailable(Format) != FALSE;
}

void TClipboard::Clear() {
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
}

void TClipboard::Assign(TPersistent* Source) {
  TGraphic* graphic = dynamic_cast<TGraphic*>(Source);
  if (auto* picture = dynamic_cast<TPicture*>(Source)) graphic = picture->Graphic();
  if (!graphic) {
    // A null Source or a picture without a graphic empties the clipboard, so the old content does
    // not stay there.
    if (!Source || dynamic_cast<TPicture*>(Source)) return Clear();
    return TPersistent::Assign(Source);
  }
  TBitmap bitmap;
  bitmap.Assign(graphic);
  TMemoryStream stream;
  bitmap.SaveToStream(&stream);
  const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
  SetClipboardDib(PackedDibFromBmpFile(std::vector<uint8_t>(bytes, bytes + stream.Size())));
}

void TClipboard::AssignTo(TPersistent* Dest) {
  auto* picture = dynamic_cast<TPicture*>(Dest);
  auto* bitmap = dynamic_cast<TBitmap*>(Dest);
  if (!picture && !bitmap) return TPersistent::AssignTo(Dest);
  const std::vector<uint8_t> file = BmpFileFromPackedDib(GetClipboardDib());
  if (file.empty()) return;
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), static_cast<Integer>(file.size()));
  stream.SetPosition(0);
  if (picture) bitmap = picture->Bitmap();
  bitmap->LoadFromStream(&stream);
}
