/*
 * Wraps GDI+ images and builds the PNG picture on them. Images are made through a table of
 * functions; GdiPlusImageClass answers with the null class until RegisterPngImage has seen GDI+
 * start, so before that new pictures are empty. TdxPNGImage owns one image, and assigning or
 * loading replaces it through SetImage, which reports the change and drops the cached alpha
 * answer. Pixels are read back by converting the image to a 32-bit bitmap.
 */
#include "dxGDIPlusClasses.h"

#include "Classes.h"
#include "StreamAdapter.h"
#include "WinUser.h"

#include <cstring>

namespace {

// ---------------------------------------------------------------------------------------------
// Image classes

template <class T>
TdxGPImage* NewEmpty() {
  return new T;
}

// The unique_ptr frees the half-made image when its Init method throws; the two templates below do
// the same.
template <class T>
TdxGPImage* NewFromBitmap(TBitmap* ABitmap) {
  auto image = std::make_unique<T>();
  image->InitFromBitmap(ABitmap);
  return image.release();
}

template <class T>
TdxGPImage* NewFromBits(Integer AWidth, Integer AHeight, const TdxRGBColors& ABits, bool AHasAlphaChannel) {
  auto image = std::make_unique<T>();
  image->InitFromBits(AWidth, AHeight, ABits, AHasAlphaChannel);
  return image.release();
}

template <class T>
TdxGPImage* NewFromStream(TStream* AStream) {
  auto image = std::make_unique<T>();
  image->InitFromStream(AStream);
  return image.release();
}

// Each entry is the template instance for T, so a call through the table makes a T and runs its
// own Init override; with TdxGPNullImage those do nothing and the image has no handle.
template <class T>
constexpr TdxGPImageClassInfo ClassInfoOf(const char* name) {
  return {name, &NewEmpty<T>, &NewFromBitmap<T>, &NewFromBits<T>, &NewFromStream<T>};
}

TdxGPImageClass GImageClass = nullptr;

CLSID GPngEncoder{};
bool GPngEncoderFound = false;

bool SameMimeType(const WCHAR* a, const char* b) {
  if (!a) return false;
  for (; *a && *b; ++a, ++b) {
    char16_t ca = *a, cb = static_cast<unsigned char>(*b);
    if (ca >= u'A' && ca <= u'Z') ca += 32;
    if (cb >= u'A' && cb <= u'Z') cb += 32;
    if (ca != cb) return false;
  }
  return *a == 0 && *b == 0;
}

// Releases a module stream at the end of a scope.
struct TIStreamRef {
  IStream* Stream;
  ~TIStreamRef() {
    if (Stream) Stream->Release();
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TdxGPImage

TdxGPImageClass TdxGPImage::Class() {
  static constexpr TdxGPImageClassInfo info = ClassInfoOf<TdxGPImage>("TdxGPImage");
  return &info;
}

TdxGPImageClass TdxGPNullImage::Class() {
  static constexpr TdxGPImageClassInfo info = ClassInfoOf<TdxGPNullImage>("TdxGPNullImage");
  return &info;
}

TdxGPImageClass GdiPlusImageClass() { return GImageClass ? GImageClass : TdxGPNullImage::Class(); }

bool EnsurePngEncoder() {
  if (GPngEncoderFound) return true;
  UINT count = 0, size = 0;
  CheckGdipStatus(GdipGetImageEncodersSize(&count, &size));
  if (count == 0) return false;
  // GDI+ puts the encoders' strings into the same block behind the array, so size normally exceeds
  // count entries. The larger of the two is taken, so the loop can index all count entries.
  std::vector<Byte> buffer(std::max<size_t>(size, count * sizeof(ImageCodecInfo)));
  auto* encoders = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  CheckGdipStatus(GdipGetImageEncoders(count, size, encoders));
  for (UINT i = 0; i < count; ++i)
    if (SameMimeType(encoders[i].MimeType, "image/png")) {
      GPngEncoder = encoders[i].Clsid;
      GPngEncoderFound = true;
      break;
    }
  return GPngEncoderFound;
}

void ReadBitmapBitsTopDown(TBitmap* ABitmap, TdxRGBColors& ABits) {
  Integer w = ABitmap->Width(), h = ABitmap->Height();
  ABits.assign(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0);
  if (ABits.empty()) return;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  // A negative height asks for the top row first. Rows of 32-bit pixels need no padding, so the
  // array holds exactly w * h values.
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, ABitmap->Handle(), 0, UINT(h), ABits.data(), &bmi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
}

// GDI+ may read from the stream or from FBits as long as the image exists, so the image goes
// first; FBits, a member, is released after this body.
TdxGPImage::~TdxGPImage() {
  if (FHandle) GdipDisposeImage(FHandle);
  if (FStream) FStream->Release();
}

void TdxGPImage::InitFromBitmap(TBitmap* ABitmap) {
  EnsurePngEncoder();
  TdxRGBColors bits;
  ReadBitmapBitsTopDown(ABitmap, bits);
  InitFromBits(ABitmap->Width(), ABitmap->Height(), bits, ABitmap->PixelFormat() == pf32bit);
}

void TdxGPImage::InitFromBits(Integer AWidth, Integer AHeight, const TdxRGBColors& ABits, bool AHasAlphaChannel) {
  FBits = std::make_shared<TdxRGBColors>(ABits);
  // GDI+ reads the rows in place, AWidth * 4 bytes each, so the array must hold every pixel. A
  // shorter one is filled up with zeros: three values for a 2 x 2 image get a fourth 0, which
  // becomes opaque black without alpha.
  FBits->resize(size_t(std::max(AWidth, 0)) * size_t(std::max(AHeight, 0)));
  if (!AHasAlphaChannel)
    for (DWORD& p : *FBits) p |= 0xFF000000u;
  CheckGdipStatus(GdipCreateBitmapFromScan0(AWidth, AHeight, AWidth * 4, PixelFormat32bppPARGB,
                                            reinterpret_cast<BYTE*>(FBits->data()), &FHandle));
}

void TdxGPImage::InitFromStream(TStream* AStream) {
  // With fewer than 14 bytes left, or without GDI+, the image stays without a handle and nothing
  // is read.
  if (!GdiPlusLoaded() || AStream->Size() - AStream->Position() < 14) return;
  char header[14];
  AStream->ReadBuffer(header, sizeof(header));
  AStream->Seek(-14, soCurrent);
  if (header[0] == 'B' && header[1] == 'M') {
    TBitmap bitmap;
    bitmap.LoadFromStream(AStream);
    InitFromBitmap(&bitmap);
  } else {
    LoadFromStream(AStream);
  }
}

void TdxGPImage::LoadFromStream(TStream* AStream) {
  Int64 count = AStream->Size() - AStream->Position();
  std::vector<Byte> data(size_t(std::max<Int64>(count, 0)));
  if (!data.empty()) AStream->ReadBuffer(data.data(), Integer(data.size()));
  // The memory stream stands in for the block of global memory: it lives as long as the image.
  IStream* stream = SHCreateMemStream(data.data(), UINT(data.size()));
  AssertGdipOk(stream != nullptr);
  // The new image is complete before the old one is given up, so data that GDI+ cannot decode
  // raises and leaves the present handle and stream in place.
  GpBitmap* bitmap = nullptr;
  GpStatus status = GdipCreateBitmapFromStream(stream, &bitmap);
  if (status != Ok) stream->Release();
  CheckGdipStatus(status);
  if (FHandle) GdipDisposeImage(FHandle);
  if (FStream) FStream->Release();
  FHandle = bitmap;
  FStream = stream;
}

TSize TdxGPImage::ImageSize() const {
  if (!FHandle) return {0, 0};
  REAL w = 0, h = 0;
  CheckGdipStatus(GdipGetImageDimension(FHandle, &w, &h));
  return {Integer(w), Integer(h)};
}

TdxGPImage* TdxGPImage::Clone() const {
  TdxGPImageClass cls = GdiPlusImageClass();
  if (FBits) {
    TSize size = ImageSize();
    // InitFromBits copies the array, so the clone does not depend on this image. The alpha bytes
    // were settled when FBits was made, hence true.
    return cls->CreateFromBits(size.cx, size.cy, *FBits, true);
  }
  auto image = std::unique_ptr<TdxGPImage>(cls->CreateEmpty());
  if (FHandle && cls != TdxGPNullImage::Class()) CheckGdipStatus(GdipCloneImage(FHandle, &image->FHandle));
  return image.release();
}

void TdxGPImage::SaveAsPng(TStream* AStream) const {
  if (!FHandle) return;
  AssertGdipOk(EnsurePngEncoder());
  TIStreamRef stream{new TStreamAdapter(AStream)};
  CheckGdipStatus(GdipSaveImageToStream(FHandle, stream.Stream, &GPngEncoder, nullptr));
}

// ---------------------------------------------------------------------------------------------
// TdxPNGImage

VC_IMPLEMENT_CLASS(TdxPNGImage) {}

TdxPNGImage::~TdxPNGImage() = default;

void TdxPNGImage::SetImage(TdxGPImage* AImage) {
  // Resetting to the pointer already held would free the image and keep its dead address. Changed
  // runs either way.
  if (AImage != FImage.get()) FImage.reset(AImage);
  Changed(this);
}

void TdxPNGImage::Assign(TPersistent* Source) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    SetImage(GdiPlusImageClass()->CreateFromBitmap(bitmap));
  } else if (auto* png = dynamic_cast<TdxPNGImage*>(Source)) {
    if (png == this) return;
    SetImage(png->FImage ? png->FImage->Clone() : nullptr);
  } else {
    TGraphic::Assign(Source);
  }
}

void TdxPNGImage::AssignTo(TPersistent* Dest) {
  if (auto* png = dynamic_cast<TdxPNGImage*>(Dest)) {
    png->Assign(this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    std::unique_ptr<TBitmap> b(GetAsBitmap());
    bitmap->Assign(b.get());
  } else {
    TGraphic::AssignTo(Dest);
  }
}

void TdxPNGImage::Changed(TObject* Sender) {
  // Cleared before the notification, so a handler that asks IsAlphaUsed gets the answer for the
  // new image.
  FIsAlphaUsedAssigned = false;
  TGraphic::Changed(Sender);
}

TSize TdxPNGImage::ImageSize() const { return FImage ? FImage->ImageSize() : TSize{0, 0}; }

bool TdxPNGImage::Empty() const {
  TSize size = ImageSize();
  return size.cx < 1 || size.cy < 1;
}

// An empty stream clears the picture. One with fewer than 14 bytes left gives an image without a
// handle, so Empty is true as well. If decoding throws, SetImage is not reached and the old
// picture remains.
void TdxPNGImage::LoadFromStream(TStream* Stream) {
  if (Stream->Size() != 0)
    SetImage(GdiPlusImageClass()->CreateFromStream(Stream));
  else
    SetImage(nullptr);
}

void TdxPNGImage::SaveToStream(TStream* Stream) {
  if (FImage) FImage->SaveAsPng(Stream);
}

TBitmap* TdxPNGImage::GetAsBitmap() {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  if (FImage && FImage->Handle()) {
    HBITMAP handle = nullptr;
    CheckGdipStatus(GdipCreateHBITMAPFromBitmap(FImage->Handle(), &handle, 0));
    bitmap->SetHandle(handle);
  }
  return bitmap.release();
}

void TdxPNGImage::SetFromBitmap(TBitmap* ABitmap) {
  GdiPlusLoaded();
  SetImage(GdiPlusImageClass()->CreateFromBitmap(ABitmap));
}

void TdxPNGImage::GetPixels(TdxRGBColors& APixels) {
  std::unique_ptr<TBitmap> bitmap(GetAsBitmap());
  ReadBitmapBitsTopDown(bitmap.get(), APixels);
}

// The scan converts the whole picture, so its answer is kept until Changed. An empty picture has
// no pixels and answers false.
bool TdxPNGImage::IsAlphaUsed() {
  if (!FIsAlphaUsedAssigned) {
    TdxRGBColors pixels;
    GetPixels(pixels);
    FIsAlphaUsed = false;
    for (DWORD p : pixels)
      if ((p >> 24) != 255) {
        FIsAlphaUsed = true;
        break;
      }
    FIsAlphaUsedAssigned = true;
  }
  return FIsAlphaUsed;
}

bool TdxPNGImage::IsEqualTo(TdxPNGImage* APicture) {
  TSize a = ImageSize(), b = APicture->ImageSize();
  if (a.cx != b.cx || a.cy != b.cy) return false;
  if (Empty() || APicture->Empty()) return true;
  TdxRGBColors pa, pb;
  GetPixels(pa);
  APicture->GetPixels(pb);
  return pa == pb;
}

void TdxPNGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  TSize size = ImageSize();
  DrawRectOnDC(ACanvas->Handle(), Rect, TRect{0, 0, size.cx, size.cy});
}

void TdxPNGImage::DrawOnDC(HDC DC, const TRect& ADestRect) {
  TSize size = ImageSize();
  DrawRectOnDC(DC, ADestRect, TRect{0, 0, size.cx, size.cy});
}

void TdxPNGImage::DrawRectOnDC(HDC DC, const TRect& ADestRect, const TRect& ASourceRect) {
  if (!FImage || !FImage->Handle()) return;
  GpGraphics* graphics = nullptr;
  CheckGdipStatus(GdipCreateFromHDC(DC, &graphics));
  // The guard is made after the status check, so it deletes only a graphics that exists, and does
  // so even when drawing throws.
  struct TGraphicsRef {
    GpGraphics* G;
    ~TGraphicsRef() { GdipDeleteGraphics(G); }
  } ref{graphics};
  DrawOnGraphics(graphics, ADestRect, ASourceRect);
}

void TdxPNGImage::DrawOnGraphics(GpGraphics* AGraphics, const TRect& ADestRect, const TRect& ASourceRect) {
  if (!FImage || !FImage->Handle()) return;
  REAL sw = REAL(ASourceRect.right - ASourceRect.left), sh = REAL(ASourceRect.bottom - ASourceRect.top);
  REAL dw = REAL(ADestRect.right - ADestRect.left), dh = REAL(ADestRect.bottom - ADestRect.top);
  if (sw < 1 || sh < 1 || dw < 1 || dh < 1) return;
  // Enlarging takes one source pixel less, so the interpolation reads nothing outside the source.
  if (dw > sw && sw > 1) sw -= 1;
  // Each axis is judged alone: a 16 x 16 source drawn to 32 x 16 is read as 15 x 16. A source one
  // pixel high keeps its height, which would otherwise become zero.
  if (dh > sh && sh > 1) sh -= 1;
  CheckGdipStatus(GdipDrawImageRectRect(AGraphics, FImage->Handle(), REAL(ADestRect.left), REAL(ADestRect.top), dw,
                                        dh, REAL(ASourceRect.left), REAL(ASourceRect.top), sw, sh, UnitPixel, nullptr,
                                        nullptr, nullptr));
}

// ---------------------------------------------------------------------------------------------
// Unit start-up

namespace {

bool GPngRegistered = false;

void RegisterPngImage() {
  // Set first, so that a module that fails to start leaves the null class in force.
  GImageClass = TdxGPNullImage::Class();
  if (!GdiPlusLoaded()) return;
  // A missing encoder is accepted here: pictures still load and draw, and SaveAsPng raises when it
  // needs one.
  EnsurePngEncoder();
  GImageClass = TdxGPImage::Class();
  RegisterClass(TdxPNGImage::StaticClass());
  TPicture::RegisterFileFormat("PNG", "PNG graphics from Halvick", TdxPNGImage::StaticClass());
  GPngRegistered = true;
}

void UnregisterPngImage() {
  if (!GPngRegistered) return;
  TPicture::UnregisterGraphicClass(TdxPNGImage::StaticClass());
  UnRegisterClass(TdxPNGImage::StaticClass());
  GPngRegistered = false;
}

}  // namespace

// RegisterPngImage runs within this call and starts GDI+, so InitializedxGDIPlusAPI must come
// earlier: its start-up procedure would clear the loaded flag again, and its UnloadGdiPlus has to
// be queued first to run after UnregisterPngImage.
void InitializedxGDIPlusClasses() { SharedUnitsLoader()->RegisterUnit(&RegisterPngImage, &UnregisterPngImage); }

// Runs the procedure now and takes it out of the queue; when the loader has already finalized its
// units, nothing is found and it does not run twice.
void FinalizedxGDIPlusClasses() { SharedUnitsLoader()->UnregisterUnit(&UnregisterPngImage); }
