// Images of the image module and the PNG picture: a picture class of the graphic family that loads
// and saves PNG data, draws alpha-blended and scaled, and converts to and from bitmaps.
#pragma once

#include "Graphics.h"
#include "dxGDIPlusAPI.h"

#include <memory>
#include <vector>

// 32-bit pixels, blue, green, red, alpha (alpha << 24 | red << 16 | green << 8 | blue).
using TdxRGBColors = std::vector<DWORD>;

class TdxGPImage;

// How images are made: a class reference with the three constructors of an image class.
struct TdxGPImageClassInfo {
  const char* ClassName;
  TdxGPImage* (*CreateEmpty)();
  TdxGPImage* (*CreateFromBitmap)(TBitmap* ABitmap);
  TdxGPImage* (*CreateFromBits)(Integer AWidth, Integer AHeight, const TdxRGBColors& ABits, bool AHasAlphaChannel);
  TdxGPImage* (*CreateFromStream)(TStream* AStream);
};
using TdxGPImageClass = const TdxGPImageClassInfo*;

// One image of the module (owned handle). An image made over a pixel array keeps the array, since
// the module reads those pixels in place.
class TdxGPImage : public TdxGPBase {
public:
  // Empty: no handle.
  TdxGPImage() = default;
  ~TdxGPImage() override;
  TdxGPImage(const TdxGPImage&) = delete;
  TdxGPImage& operator=(const TdxGPImage&) = delete;

  static TdxGPImageClass Class();
  virtual TdxGPImageClass ClassType() const { return Class(); }

  // The bitmap's pixels, top-down, 32-bit; alpha counts when the bitmap is 32 bits per pixel.
  virtual void InitFromBitmap(TBitmap* ABitmap);
  // Over the pixels (premultiplied); without alpha every alpha byte is set to 255 first.
  virtual void InitFromBits(Integer AWidth, Integer AHeight, const TdxRGBColors& ABits, bool AHasAlphaChannel);
  // At least 14 bytes are needed: "BM" data is read as a bitmap, anything else by the module.
  virtual void InitFromStream(TStream* AStream);
  // The stream's bytes from its position, decoded by the module.
  virtual void LoadFromStream(TStream* AStream);

  // A new image of GdiPlusImageClass with the same pixels.
  TdxGPImage* Clone() const;
  // PNG data appended to the stream.
  void SaveAsPng(TStream* AStream) const;

  GpImage* Handle() const { return FHandle; }
  // The size (reals truncated); (0, 0) without a handle.
  TSize ImageSize() const;

protected:
  GpImage* FHandle = nullptr;
  std::shared_ptr<TdxRGBColors> FBits;
  IStream* FStream = nullptr;  // the data of a stream-made image, kept with it
};

// The image class while the module is not loaded: its images have no handle and draw nothing.
class TdxGPNullImage : public TdxGPImage {
public:
  static TdxGPImageClass Class();
  TdxGPImageClass ClassType() const override { return Class(); }
  void InitFromBitmap(TBitmap*) override {}
  void InitFromBits(Integer, Integer, const TdxRGBColors&, bool) override {}
  void InitFromStream(TStream*) override {}
  void LoadFromStream(TStream*) override {}
};

// The class images are made of: TdxGPImage after a successful start of the module, else the null one.
TdxGPImageClass GdiPlusImageClass();
// Looks the PNG encoder up once (by "image/png"); false when the module has none.
bool EnsurePngEncoder();

// Reads a bitmap's pixels as 32-bit, top row first.
void ReadBitmapBitsTopDown(TBitmap* ABitmap, TdxRGBColors& ABits);

// A PNG picture (or any picture the module reads), held as one image; empty without it.
class TdxPNGImage : public TGraphic {
  VC_DECLARE_CLASS(TdxPNGImage, TGraphic)
public:
  TdxPNGImage() = default;
  ~TdxPNGImage() override;

  void Assign(TPersistent* Source) override;

  bool Empty() const override;
  Integer Width() const override { return ImageSize().cx; }
  Integer Height() const override { return ImageSize().cy; }
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  bool Transparent() const override { return true; }

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromClipboardFormat() {}
  void SaveToClipboardFormat() {}
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

  // Same size and every pixel equal; two empty pictures of the same size are equal.
  virtual bool IsEqualTo(TdxPNGImage* APicture);
  // A new 32-bit bitmap of the picture (the caller owns it).
  virtual TBitmap* GetAsBitmap();
  virtual void SetFromBitmap(TBitmap* ABitmap);
  virtual void DrawOnDC(HDC DC, const TRect& ADestRect);
  virtual void DrawRectOnDC(HDC DC, const TRect& ADestRect, const TRect& ASourceRect);
  virtual void DrawOnGraphics(GpGraphics* AGraphics, const TRect& ADestRect, const TRect& ASourceRect);

  TSize ImageSize() const;
  // The pixels, top row first (empty without an image).
  void GetPixels(TdxRGBColors& APixels);
  // Whether any pixel has an alpha below 255 (computed once per change).
  bool IsAlphaUsed();
  TdxGPImage* Image() const { return FImage.get(); }
  // Takes the image over (the old one is freed unless it is the same).
  void SetImage(TdxGPImage* AImage);

protected:
  void AssignTo(TPersistent* Dest) override;
  void Changed(TObject* Sender) override;

private:
  std::unique_ptr<TdxGPImage> FImage;
  bool FIsAlphaUsed = false;
  bool FIsAlphaUsedAssigned = false;
};

// Unit start-up through the units loader: the PNG format and streamable class when the module starts.
void InitializedxGDIPlusClasses();
void FinalizedxGDIPlusClasses();
