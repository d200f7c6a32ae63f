// Bitmap machinery under the ribbon's colour schemes: nine-slice parts cut from a PNG sheet, named
// lists of parts (bar skins) and the process-wide registry of bar skins.
#pragma once

#include "Classes.h"
#include "GdiPlus.h"
#include "cxGeometry.h"

#include <array>
#include <vector>

// The whole stream read into an image-module bitmap; null when the module is not loaded. The
// caller owns the bitmap.
GpBitmap* LoadGdipImageFromStream(TStream* Stream);
// Blends the source rect (per-pixel alpha, times Alpha) onto the destination rect.
bool BlendBitmapRect(HDC DestDC, const TRect& DestRect, HDC SourceDC, Byte Alpha, const TRect& SourceRect);

// One piece of artwork drawn at any size: corners kept, edges stretched one way, the centre both.
class TdxSkinnedRect : public TObject {
public:
  TdxSkinnedRect() = default;
  TdxSkinnedRect(const TdxSkinnedRect&) = delete;
  TdxSkinnedRect& operator=(const TdxSkinnedRect&) = delete;
  ~TdxSkinnedRect() override;

  // Copies SourceRect of Source into the part's own bitmap and splits it by Margins.
  void LoadFromImage(GpImage* Source, const TRect& SourceRect, const TRect& Margins);
  void SetSize(Integer Width, Integer Height);
  void Draw(HDC DC, const TRect& R, Byte Alpha = 255);

  virtual void CalculatePieceSizes(Integer Width, Integer Height);
  virtual void ResetSize() { FSize = TSize{0, 0}; }
  virtual void FillPlain(HDC DC, const TRect& R);
  virtual void DrawCache(HDC DC, const TRect& R);
  virtual TRect ContentRect(const TRect& R) const;

  Byte Alpha() const { return FAlpha; }
  TSize Size() const { return FSize; }
  TSize PieceSize(Integer Index) const { return FPieceSizes[Index]; }
  TRect PieceRect(Integer Index) const { return FPieceRects[Index]; }
  const TRect& Margins() const { return FMargins; }
  const TRect& ContentMargins() const { return FContentMargins; }
  TSize MinSize() const { return FMinSize; }
  GpBitmap* Image() const { return FImage; }
  Integer ID() const { return FID; }
  void SetID(Integer Value) { FID = Value; }
  Integer InterpolationMode() const { return FInterpolationMode; }
  void SetInterpolationMode(Integer Value);
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  // How many times the sized picture was rendered (each size change renders once).
  Integer CacheRenders() const { return FCacheRenders; }

private:
  // The picture at the part's current size into Image.
  void RenderCache(GpBitmap* Image);
  // A part drawn at a few sizes in turn (a menu's body under each row, then under the whole
  // menu) keeps each: the most recent first, at most CacheSizes of them.
  struct TSizedPicture {
    TSize Size;
    GpBitmap* Image;
    HBITMAP Bitmap;
  };
  static constexpr size_t CacheSizes = 4;
  void FreeSizedPicture(TSizedPicture& APicture);
  // Forgets every sized picture: they show the old pixels or the old stretching.
  void FreeSizedPictures();

  Byte FAlpha = 255;
  TSize FSize{0, 0};
  std::array<TSize, 9> FPieceSizes{};
  TRect FMargins{0, 0, 0, 0};
  GpBitmap* FImage = nullptr;
  std::vector<TSizedPicture> FSizedPictures;
  Integer FID = -1;
  Integer FInterpolationMode = InterpolationModeDefault;
  TSize FMinSize{0, 0};
  String FName;
  std::array<TRect, 9> FPieceRects{};
  TRect FContentMargins{8, 8, 8, 8};
  Integer FCacheRenders = 0;
};

// A named list of parts, which it owns.
class TdxCustomBarSkin : public TList {
public:
  explicit TdxCustomBarSkin(const String& Name) : FName(Name) {}
  ~TdxCustomBarSkin() override;

  void Clear() override;
  virtual bool IsPermanent() const { return false; }

  const String& Name() const { return FName; }
  // Finishes what construction left to the most derived class (a scheme cuts its sheets here);
  // run once the object is whole: by the skin manager on adding, else on first use.
  virtual void AfterConstruction() {}
  Integer Count() const {
    Finish();
    return TList::Count();
  }
  // No range check: callers pass indexes the add operations gave them.
  TdxSkinnedRect* Parts(Integer Index) const {
    Finish();
    return static_cast<TdxSkinnedRect*>(List()[Index]);
  }
  // Index of the part, -1 for none; a duplicate ID or name raises and the part is not taken.
  Integer AddPart(TdxSkinnedRect* Part);
  Integer AddImagePart(GpImage* Image, const TRect& R, Integer InterpolationMode, const String& Name,
                       Integer ID);
  Integer AddImagePartVertical(GpImage* Image, const TRect& R, Integer TopMargin, Integer BottomMargin,
                               Integer InterpolationMode, const String& Name, Integer ID);
  Integer AddImagePartMargins(GpImage* Image, const TRect& R, const TRect& Margins, Integer InterpolationMode,
                              const String& Name, Integer ID);

private:
  void Finish() const { const_cast<TdxCustomBarSkin*>(this)->AfterConstruction(); }
  void** List() const { return const_cast<TdxCustomBarSkin*>(this)->TList::List(); }
  String FName;
};

// The registry of named bar skins; it owns the skins it holds.
class TdxBarSkinManager : public TPersistent {
public:
  TdxBarSkinManager() = default;
  ~TdxBarSkinManager() override;

  // Index of the new skin, or -1 (module not loaded, no skin, no name, name taken); a refused skin
  // stays the caller's.
  Integer AddSkin(TdxCustomBarSkin* Skin);
  bool CanRemoveSkin(TdxCustomBarSkin* Skin) const { return Skin && !Skin->IsPermanent(); }
  // Frees a registered skin; false only for a permanent one or none.
  bool RemoveSkin(TdxCustomBarSkin* Skin);
  Integer Count() const { return FSkins.Count(); }
  TdxCustomBarSkin* Skins(Integer Index) const { return static_cast<TdxCustomBarSkin*>(FSkins.Items(Index)); }
  TdxCustomBarSkin* FindSkin(const String& Name) const;

protected:
  virtual void SkinsChanged() {}

private:
  TList FSkins;
};

// The process-wide manager, made on first request.
TdxBarSkinManager* BarSkinManager();
// Frees the manager and the skins it still holds.
void FreeBarSkinManager();
