// The library's bitmaps: TcxCustomBitmap with its compact stream form, and the 32-bit TcxBitmap
// with its pixel operations.
#include "cxGraphics.h"

#include "Classes.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// The compact stream form

namespace {

// A run length shares its byte with the literal flag 0x80, so this limit must stay at 127 or
// below.
constexpr Integer MaxRun = 125;
constexpr char XdbmSignature[4] = {'X', 'D', 'B', 'M'};
constexpr uint16_t XdbmVersion = 1;
constexpr Integer XdbmHeaderSize = 10;

std::vector<Byte> ReadAll(TStream* Source, Int64 Count) {
  // A count beyond what the stream still holds is refused before a buffer of that size is made.
  if (Count > Source->Size() - Source->Position()) throw EReadError("Stream read error");
  std::vector<Byte> data(size_t(std::max<Int64>(Count, 0)));
  if (!data.empty()) Source->ReadBuffer(data.data(), Integer(data.size()));
  return data;
}

}  // namespace

// A repeat run is stored as its length and one value, a literal run as its length with 0x80 set
// and then the bytes themselves. The bytes 5 5 5 7 8 become 03 05 82 07 08.
void XdbmCompress(TStream* Source, TStream* Dest, Int64 Count) {
  const std::vector<Byte> data = ReadAll(Source, Count);
  const size_t n = data.size();
  std::vector<Byte> out;
  // Only a starting capacity. Input that alternates single bytes and pairs grows by a third, 300
  // bytes to 400, and the vector then reallocates.
  out.reserve(n + n / MaxRun + 2);
  size_t s = 0;
  while (s < n) {
    const bool repeat = s + 1 < n && data[s + 1] == data[s];
    size_t run = 1;
    if (repeat) {
      while (run < MaxRun && s + run < n && data[s + run] == data[s + run - 1]) ++run;
      out.push_back(Byte(run));
      out.push_back(data[s]);
    } else {
      while (run < MaxRun && s + run < n) {
        if (data[s + run] == data[s + run - 1]) {
          // The run cannot drop to zero: a literal run starts only where the first two bytes
          // differ, so an equal pair is met at a run of 2 at the earliest.
          --run;  // the equal pair starts the next repeat run
          break;
        }
        ++run;
      }
      out.push_back(Byte(run | 0x80));
      out.insert(out.end(), data.begin() + ptrdiff_t(s), data.begin() + ptrdiff_t(s + run));
    }
    s += run;
  }
  if (!out.empty()) Dest->WriteBuffer(out.data(), Integer(out.size()));
}

// Count is the number of packed bytes, not the unpacked size. Data cut off in the middle of a run
// raises no error: what could be unpacked is still written.
void XdbmDecompress(TStream* Source, TStream* Dest, Int64 Count) {
  const std::vector<Byte> data = ReadAll(Source, Count);
  const size_t n = data.size();
  std::vector<Byte> out;
  size_t i = 0;
  while (i < n) {
    Byte c = data[i++];
    size_t run = c & 0x7F;
    if (c & 0x80) {
      // Clipped to the bytes left, so a damaged length cannot read past the end of the data.
      run = std::min(run, n - i);
      out.insert(out.end(), data.begin() + ptrdiff_t(i), data.begin() + ptrdiff_t(i + run));
      i += run;
    } else {
      if (i >= n) break;
      out.insert(out.end(), run, data[i++]);
    }
  }
  if (!out.empty()) Dest->WriteBuffer(out.data(), Integer(out.size()));
}

// Moves each source pixel to its index in a row-by-row array of the new shape, which is h pixels
// wide after a quarter turn. In a 3 by 2 bitmap turned by raPlus90, the pixel at c = 2, r = 0 goes
// to (3 - 1 - 2) * 2 + 0 = 0, the first place.
void RotateBitmapPixels(TBitmap* ABitmap, TcxRotationAngle Angle, bool Flip) {
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  if ((Angle == raNone && !Flip) || w == 0 || h == 0) return;
  TRGBColors source, dest;
  ReadBitmapPixels(ABitmap, true, source);
  dest.resize(source.size());
  for (Integer r = 0; r < h; ++r)
    for (Integer c = 0; c < w; ++c) {
      size_t to = 0;
      switch (Angle) {
        case raNone: to = size_t(h - 1 - r) * w + c; break;
        case raPlus90: to = Flip ? size_t(c) * h + r : size_t(w - 1 - c) * h + r; break;
        case raMinus90: to = Flip ? size_t(w - 1 - c) * h + (h - 1 - r) : size_t(c) * h + (h - 1 - r); break;
        case ra180: to = Flip ? size_t(r) * w + (w - 1 - c) : size_t(h - 1 - r) * w + (w - 1 - c); break;
      }
      dest[to] = source[size_t(r) * w + c];
    }
  if (Angle == raPlus90 || Angle == raMinus90) {
    // With the height at zero first, the change of width does not pass through a bitmap of h by h
    // pixels.
    ABitmap->SetHeight(0);
    ABitmap->SetWidth(h);
    ABitmap->SetHeight(w);
  }
  WriteBitmapPixels(ABitmap, dest, true);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomBitmap

VC_IMPLEMENT_CLASS(TcxCustomBitmap) {}

TcxCustomBitmap::TcxCustomBitmap() { SetupBitmap(0, 0, pf24bit); }

TcxCustomBitmap::TcxCustomBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format) {
  SetupBitmap(AWidth, AHeight, Format);
}

TcxCustomBitmap::TcxCustomBitmap(const TRect& R, TPixelFormat Format) {
  SetupBitmap(R.right - R.left, R.bottom - R.top, Format);
}

TcxCustomBitmap::~TcxCustomBitmap() = default;

// The three setters run inside one update, and the forced EndUpdate sends a single change notice
// even when no setter reported a change.
void TcxCustomBitmap::SetupBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format) {
  FcxCanvas = std::make_unique<TcxCanvas>(Canvas());
  BeginUpdate();
  SetWidth(AWidth);
  SetHeight(AHeight);
  SetPixelFormat(Format);
  EndUpdate(true);
}

void TcxCustomBitmap::ChangeSize(Integer AWidth, Integer AHeight) {
  BeginUpdate();
  SetWidth(AWidth);
  SetHeight(AHeight);
  EndUpdate(false);
}

void TcxCustomBitmap::ClearBitmap() {
  if (Empty()) return;
  Canvas()->Brush()->SetColor(clBlack);
  Canvas()->FillRect(BoundsRect());
}

void TcxCustomBitmap::BeginUpdate() { ++FUpdateCount; }

// With updates nested, even a forced inner call reaches Changed while the count is still above
// zero. The change is then only recorded, and the outermost EndUpdate delivers it.
void TcxCustomBitmap::EndUpdate(bool Force) {
  if (FUpdateCount > 0) --FUpdateCount;
  if (Force || FChangedWhileUpdating) Changed(this);
}

void TcxCustomBitmap::Changed(TObject* Sender) {
  if (IsUpdating()) {
    FChangedWhileUpdating = true;
    return;
  }
  TBitmap::Changed(Sender);
  AfterBitmapChange();
  // Reset only once the notice is delivered, so a later EndUpdate(false) with nothing changed
  // stays silent.
  FChangedWhileUpdating = false;
}

void TcxCustomBitmap::CopyBitmap(TBitmap* Source, DWORD Rop) {
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), Source->Canvas()->Handle(), 0, 0, Rop);
}

void TcxCustomBitmap::CopyBitmapRect(TBitmap* Source, const TRect& Dest, const TPoint& SourceOrigin, DWORD Rop) {
  BlitRect(Canvas()->Handle(), Source->Canvas()->Handle(), Dest, SourceOrigin, Rop);
}

void TcxCustomBitmap::Rotate(TcxRotationAngle Angle, bool Flip) { RotateBitmapPixels(this, Angle, Flip); }

// The compact form is a header of 10 bytes (packed size 4, signature 4, version 2) followed by the
// packed data. The stream must allow seeking, because the header is filled in last.
void TcxCustomBitmap::WriteData(TStream* Stream) {
  if (!FCompressData) {
    TBitmap::WriteData(Stream);
    return;
  }
  TMemoryStream plain;
  TBitmap::WriteData(&plain);
  plain.SetPosition(0);
  Int64 start = Stream->Position();
  // Holds the header's place, since the packed size is known only after compression.
  const Byte zeros[XdbmHeaderSize] = {};
  Stream->WriteBuffer(zeros, XdbmHeaderSize);
  XdbmCompress(&plain, Stream, plain.Size());
  Int64 end = Stream->Position();
  int32_t size = int32_t(end - start - XdbmHeaderSize);
  Stream->SetPosition(start);
  Stream->WriteBuffer(&size, 4);
  Stream->WriteBuffer(XdbmSignature, 4);
  Stream->WriteBuffer(&XdbmVersion, 2);
  // Back behind the data, so that whatever the caller writes next does not overwrite it.
  Stream->SetPosition(end);
}

// The form is recognised by the signature, not by FCompressData, so either form loads whatever
// that flag says.
void TcxCustomBitmap::ReadData(TStream* Stream) {
  Int64 start = Stream->Position();
  int32_t size = 0;
  char signature[4] = {};
  uint16_t version = 0;
  bool compact = Stream->Read(&size, 4) == 4 && Stream->Read(signature, 4) == 4 &&
                 std::memcmp(signature, XdbmSignature, 4) == 0 && Stream->Read(&version, 2) == 2;
  if (!compact) {
    // The bytes read in search of a header belong to the plain form, so they are given back before
    // the inherited read.
    Stream->SetPosition(start);
    TBitmap::ReadData(Stream);
    return;
  }
  TMemoryStream plain;
  XdbmDecompress(Stream, &plain, size);
  plain.SetPosition(0);
  TBitmap::ReadData(&plain);
}

// ---------------------------------------------------------------------------------------------
// TcxBitmap

VC_IMPLEMENT_CLASS(TcxBitmap) {}

// The top byte is dropped because IsKeyPixel compares these entries without it: a listed colour
// matches at any alpha.
void AddKeyColor(TcxColorList& List, TColor Color) { List.push_back(ColorToPixel(Color) & 0xFFFFFF); }

// W1 weighs bits 16 to 23, W2 bits 8 to 15 and W3 the low byte; the alpha is kept. With weights
// 0.299, 0.587 and 0.114, 0xFF640A32 gives 29.9 + 5.87 + 5.7 = 41.47, so 0xFF292929.
uint32_t GrayByWeights(uint32_t Pixel, float W1, float W2, float W3) {
  // Only the weights are single-precision: a sum such as 250 x 0.114 lies just above a half and
  // rounds up, which products rounded to single precision would turn into an exact half.
  double r = (Pixel >> 16) & 0xFF, g = (Pixel >> 8) & 0xFF, b = Pixel & 0xFF;
  // Halves round to even, as the class library's Round does.
  uint32_t v = uint32_t(ClampChannel(Integer(std::nearbyint(r * double(W1) + g * double(W2) + b * double(W3)))));
  return (Pixel & 0xFF000000u) | v << 16 | v << 8 | v;
}

// Setup is called from this body because a base constructor reaches only the base SetupBitmap,
// which makes neither FMemDC nor the info header.
TcxBitmap::TcxBitmap() : TcxCustomBitmap(TDeferredSetup{}) { SetupBitmap(0, 0, pf32bit); }

// The format argument is ignored: the pixel operations rely on 32 bits per pixel.
TcxBitmap::TcxBitmap(Integer AWidth, Integer AHeight, TPixelFormat) : TcxCustomBitmap(TDeferredSetup{}) {
  SetupBitmap(AWidth, AHeight, pf32bit);
  ClearBitmap();
}

TcxBitmap::TcxBitmap(const TRect& R, TPixelFormat Format) : TcxBitmap(R.right - R.left, R.bottom - R.top, Format) {}

TcxBitmap* TcxBitmap::CreateWithKey(Integer AWidth, Integer AHeight, uint32_t AKeyValue) {
  auto* b = new TcxBitmap;
  // Must be set before ChangeSize, whose clearing fills the new area with this value if its top
  // byte is not zero. The caller owns the returned bitmap.
  b->FKeyValue = AKeyValue;
  b->ChangeSize(AWidth, AHeight);
  return b;
}

TcxBitmap::~TcxBitmap() {
  if (FMemDC) DeleteDC(FMemDC);
}

void TcxBitmap::SetupBitmap(Integer AWidth, Integer AHeight, TPixelFormat) {
  InitBitmapInfoHeader32(FInfoHeader, AWidth, AHeight, false);
  if (!FMemDC) FMemDC = CreateCompatibleDC(nullptr);
  TcxCustomBitmap::SetupBitmap(AWidth, AHeight, pf32bit);
}

// Keeps the header equal to the real size, which InStep demands before pixels are transferred. The
// positive height makes the rows run bottom-up.
void TcxBitmap::AfterBitmapChange() {
  FInfoHeader.biWidth = Width();
  FInfoHeader.biHeight = Height();
}

void TcxBitmap::ChangeSize(Integer AWidth, Integer AHeight) {
  // Resized and cleared: one change.
  BeginUpdate();
  // The outer update is still open, so the inner EndUpdate only records the change and does not
  // reach AfterBitmapChange; hence the direct call below.
  TcxCustomBitmap::ChangeSize(AWidth, AHeight);
  AfterBitmapChange();  // the pixel reads of the clearing see the new size
  ClearBitmap();
  EndUpdate(false);
}

void TcxBitmap::ClearBitmap() {
  // A key with a nonzero top byte is written pixel by pixel, as a GDI brush fill carries no alpha.
  if (FKeyValue >> 24)
    ApplyPixelOperation(popFillKey);
  else
    TcxCustomBitmap::ClearBitmap();
}

// FKeyValue must match in all 32 bits, the listed colours only in the low 24. A key value of
// 0x00FF00FF misses the pixel 0xFFFF00FF, while a list entry FF00FF catches it.
bool TcxBitmap::IsKeyPixel(uint32_t Pixel) const {
  return Pixel == FKeyValue ||
         std::find(FKeyColors.begin(), FKeyColors.end(), Pixel & 0xFFFFFF) != FKeyColors.end();
}

namespace {

// Between a size change and its notification (changes held, or a listener of the change running)
// the info header still has the old size: a transfer through it would pass the ends of the pixel
// array, so none is made.
bool InStep(const BITMAPINFOHEADER& Header, const TBitmap& ABitmap) {
  return Header.biWidth == ABitmap.Width() && Header.biHeight == ABitmap.Height();
}

}  // namespace

// The array always gets Width x Height entries, left at zero if no transfer can be made, so
// callers may index it without checking.
void TcxBitmap::ReadPixels(TRGBColors& Pixels) {
  Pixels.assign(size_t(Width()) * size_t(Height()), 0);
  if (Pixels.empty() || !InStep(FInfoHeader, *this)) return;
  BITMAPINFO info{};
  info.bmiHeader = FInfoHeader;
  GetDIBits(FMemDC, Handle(), 0, UINT(Height()), Pixels.data(), &info, DIB_RGB_COLORS);
}

// Sends no change notice; that is left to the caller. An array that is too short is ignored,
// because SetDIBits would read beyond it.
void TcxBitmap::WritePixels(const TRGBColors& Pixels) {
  if (Empty() || !InStep(FInfoHeader, *this) || Pixels.size() < size_t(Width()) * size_t(Height())) return;
  BITMAPINFO info{};
  info.bmiHeader = FInfoHeader;
  SetDIBits(FMemDC, Handle(), 0, UINT(Height()), Pixels.data(), &info, DIB_RGB_COLORS);
}

bool TcxBitmap::HasAlphaValues() {
  TRGBColors pixels;
  ReadPixels(pixels);
  return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

void TcxBitmap::MaskOut(TBitmap* Mask) {
  // Destination and not source: where the mask is white the pixel becomes 0, where it is black the
  // pixel stays. This fits the output of popMask.
  constexpr DWORD DSna = 0x00220326;
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), Mask->Canvas()->Handle(), 0, 0, DSna);
  Changed(this);
}

void TcxBitmap::SetKeyColor(TColor Color) {
  FKeyColors.clear();
  AddKeyColor(FKeyColors, Color);
  // Both key forms are set before the operation, which asks IsKeyPixel which pixels to leave
  // alone.
  FKeyValue = ColorToPixel(Color, 0);
  ApplyPixelOperation(popOpaqueUnkeyed);
}

void TcxBitmap::BlendCheckerboard(TColor Color1, TColor Color2, Byte CellSize, Byte Alpha1, Byte Alpha2) {
  FCheckerColor1 = ColorToPixel(Color1, 255);
  FCheckerColor2 = ColorToPixel(Color2, 255);
  FCheckerAlpha1 = Alpha1;
  FCheckerAlpha2 = Alpha2;
  // ApplyTo divides by the cell size, so zero is raised to 1.
  FCheckerCellSize = std::max<Byte>(CellSize, 1);
  ApplyPixelOperation(popCheckerboard);
}

void TcxBitmap::ApplyTo(uint32_t& P, TcxPixelOperation Operation) const {
  auto channel = [&](int shift) { return Integer((P >> shift) & 0xFF); };
  auto unkeyedOnly = [&] {
    switch (Operation) {
      case popLighten: case popDisabledTint: case popAverageGray: case popGray: case popGreenGray:
      case popOpaqueUnkeyed: return true;
      default: return false;
    }
  };
  // The shading operations leave key pixels untouched so that a later popMask can still recognise
  // them.
  if (unkeyedOnly() && IsKeyPixel(P)) return;
  switch (Operation) {
    case popLighten:
      if ((P >> 24) == 255) {
        // Moves a channel three tenths of the way to white: 55 becomes 55 + 200 * 3 / 10 = 115.
        auto l = [&](int shift) { return uint32_t(ClampChannel(channel(shift) + MulDiv(255 - channel(shift), 3, 10))) << shift; };
        P = 0xFF000000u | l(16) | l(8) | l(0);
      } else {
        // Alpha is scaled along with the colours, which keeps a premultiplied pixel in proportion:
        // 128 becomes 100.
        auto d = [&](int shift) { return uint32_t(ClampChannel(MulDiv(channel(shift), 200, 255))) << shift; };
        P = d(24) | d(16) | d(8) | d(0);
      }
      break;
    case popDisabledTint:
      P = GrayByWeights(P, 0.299f, 0.587f, 0.114f);
      // The tint covers 238/255 x 192/255, about 70 percent, so some 30 percent of the gray
      // remains.
      BlendPixel(ColorToPixel(clBtnShadow, 0xC0), P, 238);
      break;
    case popAverageGray: {
      uint32_t v = uint32_t((channel(16) + channel(8) + channel(0)) / 3);
      P = (P & 0xFF000000u) | v << 16 | v << 8 | v;
      break;
    }
    case popOpaque: P |= 0xFF000000u; break;
    case popMask: P = IsKeyPixel(P) ? 0xFFFFFFFFu : 0; break;
    case popGray: P = GrayByWeights(P, 0.299f, 0.587f, 0.114f); break;
    case popGreenGray: P = GrayByWeights(P, 0.0729f, 0.7146f, 0.2125f); break;
    case popOpaqueUnkeyed:
      // Only an alpha of exactly 0 is raised; partly transparent pixels keep theirs.
      if ((P >> 24) == 0) P |= 0xFF000000u;
      break;
    case popCheckerboard:
      // With cells of 8, the pixel (9, 3) gives 1 + 0, odd, and takes the second colour; (9, 9)
      // gives 1 + 1 and takes the first. Y counts from the bottom row.
      if ((FCurrentX / FCheckerCellSize + FCurrentY / FCheckerCellSize) % 2 != 0)
        BlendPixel(FCheckerColor2, P, FCheckerAlpha2);
      else
        BlendPixel(FCheckerColor1, P, FCheckerAlpha1);
      break;
    case popFillKey: P = FKeyValue; break;
  }
}

void TcxBitmap::ApplyPixelOperation(TcxPixelOperation Operation) {
  // The range test depends on popLighten being the first and popFillKey the last enumerator.
  if (Operation < popLighten || Operation > popFillKey) return;
  TRGBColors pixels;
  ReadPixels(pixels);
  const Integer w = Width(), h = Height();
  // The loop counters are members because the checkerboard case of ApplyTo reads the position from
  // them.
  for (FCurrentX = 0; FCurrentX < w; ++FCurrentX)
    for (FCurrentY = 0; FCurrentY < h; ++FCurrentY) ApplyTo(pixels[size_t(FCurrentY) * w + FCurrentX], Operation);
  WritePixels(pixels);
  Changed(this);
}
