/*
 * Cuts rectangular parts out of a larger image, draws each at a requested size by nine-slice
 * stretching, and keeps the parts in named lists under one manager. Loading a part copies its
 * pixels and records nine source rects; drawing works out nine target sizes, then blends a cached
 * picture of that size, rendered only when the cache lacks it. Those pictures depend on the part's
 * pixels and interpolation mode, so a change of either empties the cache. Ownership runs downward:
 * the manager deletes its skins, a skin its parts, a part its image and pictures.
 */
#include "dxBarSkin.h"

#include "Gdi.h"
#include "cxGraphics.h"
#include "dxGDIPlusAPI.h"

#include <algorithm>
#include <memory>
#include <vector>

GpBitmap* LoadGdipImageFromStream(TStream* Stream) {
  if (!GdiPlusLoaded()) return nullptr;
  std::vector<BYTE> data(static_cast<size_t>(Stream->Size()));
  // The whole stream, wherever the caller left it (a stream just written stands at its end).
  Stream->SetPosition(0);
  if (!data.empty()) Stream->ReadBuffer(data.data(), static_cast<Integer>(data.size()));
  // SHCreateMemStream copies the bytes into a stream of its own, so the vector may go at the end
  // of this function while the bitmap still reads from the stream.
  IStream* ole = SHCreateMemStream(data.data(), static_cast<UINT>(data.size()));
  AssertGdipOk(ole != nullptr);
  GpBitmap* bitmap = nullptr;
  GpStatus status = GdipCreateBitmapFromStream(ole, &bitmap);
  // Released before the status check, so the local reference goes on a failure too; a bitmap that
  // needs the stream holds its own.
  ole->Release();
  CheckGdipStatus(status);
  return bitmap;
}

bool BlendBitmapRect(HDC DestDC, const TRect& DestRect, HDC SourceDC, Byte Alpha, const TRect& SourceRect) {
  return CallAlphaBlend(DestDC, SourceDC, DestRect, SourceRect, Alpha);
}

// ---------------------------------------------------------------------------------------------
// TdxSkinnedRect

TdxSkinnedRect::~TdxSkinnedRect() {
  FreeSizedPictures();
  if (FImage) GdipDisposeImage(FImage);
}

void TdxSkinnedRect::FreeSizedPictures() {
  for (TSizedPicture& p : FSizedPictures) FreeSizedPicture(p);
  FSizedPictures.clear();
}

void TdxSkinnedRect::SetInterpolationMode(Integer Value) {
  // An unchanged mode must keep the sized pictures, or the next draw would render them again for
  // nothing.
  if (Value == FInterpolationMode) return;
  FInterpolationMode = Value;
  FreeSizedPictures();
}

// Either handle may be null: DrawCache stores an entry even when its image or device bitmap could
// not be made.
void TdxSkinnedRect::FreeSizedPicture(TSizedPicture& APicture) {
  if (APicture.Bitmap) DeleteObject(APicture.Bitmap);
  if (APicture.Image) GdipDisposeImage(APicture.Image);
  APicture.Bitmap = nullptr;
  APicture.Image = nullptr;
}

void TdxSkinnedRect::LoadFromImage(GpImage* Source, const TRect& SourceRect, const TRect& Margins) {
  // A zero size makes the next SetSize split again; otherwise a draw at the former size would keep
  // pieces cut by the old margins.
  ResetSize();
  FreeSizedPictures();
  const Integer w = GetRectWidth(SourceRect), h = GetRectHeight(SourceRect);
  if (FImage) {
    GdipDisposeImage(FImage);
    // Nulled at once, so the destructor cannot dispose of the old image again if making the new
    // one fails.
    FImage = nullptr;
  }
  CheckGdipStatus(GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppPARGB, nullptr, &FImage));
  GpGraphics* graphics = nullptr;
  CheckGdipStatus(GdipGetImageGraphicsContext(FImage, &graphics));
  // Source and target have the same size, so nearest neighbour with source copy moves the pixels,
  // alpha included, unchanged.
  GpStatus status = GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor);
  if (status == Ok) status = GdipSetCompositingMode(graphics, CompositingModeSourceCopy);
  if (status == Ok)
    status = GdipDrawImageRectRectI(graphics, Source, 0, 0, w, h, SourceRect.left, SourceRect.top, w, h, UnitPixel,
                                    nullptr, nullptr, nullptr);
  // Deleted before either status is checked, so a failed step does not leave the graphics object
  // behind.
  GpStatus deleted = GdipDeleteGraphics(graphics);
  CheckGdipStatus(status);
  CheckGdipStatus(deleted);
  FMargins = Margins;
  // The nine-slice split, relative to the part's own bitmap.
  const Integer xs[4] = {0, Margins.left, w - Margins.right, w};
  // A 20 by 10 part with margins of 3 gives xs 0, 3, 17, 20 and ys 0, 3, 7, 10; the pieces go row
  // by row, so the centre, index 4, is (3, 3, 17, 7).
  const Integer ys[4] = {0, Margins.top, h - Margins.bottom, h};
  for (Integer row = 0; row < 3; ++row)
    for (Integer col = 0; col < 3; ++col) FPieceRects[row * 3 + col] = TRect{xs[col], ys[row], xs[col + 1], ys[row + 1]};
  FContentMargins = Margins;
  FMinSize = TSize{Margins.left + Margins.right, Margins.top + Margins.bottom};
}

// The piece sizes and FSize must change together: RenderCache draws from the first, DrawCache
// looks pictures up by the second.
void TdxSkinnedRect::SetSize(Integer Width, Integer Height) {
  if (Width == FSize.cx && Height == FSize.cy) return;
  CalculatePieceSizes(Width, Height);
  FSize = TSize{Width, Height};
}

namespace {
// Near, middle and far extents of one axis of the split.
std::array<Integer, 3> SplitAxis(Integer Extent, Integer NearMargin, Integer FarMargin) {
  // With margins of 3 and 3, an extent of 10 gives 3, 4, 3. An extent of 5 has no room for a
  // middle and is halved into 2, 0, 3, the odd pixel going to the far side.
  if (Extent > NearMargin + FarMargin) return {NearMargin, Extent - NearMargin - FarMargin, FarMargin};
  const Integer nearPart = Extent / 2;
  return {nearPart, 0, Extent - nearPart};
}
}  // namespace

void TdxSkinnedRect::CalculatePieceSizes(Integer Width, Integer Height) {
  const auto cols = SplitAxis(Width, FMargins.left, FMargins.right);
  const auto rows = SplitAxis(Height, FMargins.top, FMargins.bottom);
  for (Integer row = 0; row < 3; ++row)
    for (Integer col = 0; col < 3; ++col) FPieceSizes[row * 3 + col] = TSize{cols[col], rows[row]};
}

// FillRect takes a system colour index plus one in place of a brush, and such a brush is not
// deleted.
void TdxSkinnedRect::FillPlain(HDC DC, const TRect& R) { FillRect(DC, &R, HBRUSH(COLOR_BTNFACE + 1)); }

TRect TdxSkinnedRect::ContentRect(const TRect& R) const {
  return TRect{R.left + FContentMargins.left, R.top + FContentMargins.top, R.right - FContentMargins.right,
               R.bottom - FContentMargins.bottom};
}

void TdxSkinnedRect::RenderCache(GpBitmap* Image) {
  ++FCacheRenders;
  GpGraphics* graphics = nullptr;
  if (GdipGetImageGraphicsContext(Image, &graphics) != Ok) return;
  GdipSetInterpolationMode(graphics, static_cast<::InterpolationMode>(FInterpolationMode));
  // Alpha is stored here, not blended; the only blending happens when DrawCache puts the picture
  // on the target.
  GdipSetCompositingMode(graphics, CompositingModeSourceCopy);
  Integer y = 0;
  for (Integer row = 0; row < 3; ++row) {
    Integer x = 0;
    for (Integer col = 0; col < 3; ++col) {
      const Integer i = row * 3 + col;
      const TSize d = FPieceSizes[i];
      if (d.cx > 0 && d.cy > 0) {
        const TRect& s = FPieceRects[i];
        Integer sw = GetRectWidth(s), sh = GetRectHeight(s);
        // A magnified piece never samples the pixel beyond its last one.
        if (sw > 1 && sw < d.cx) --sw;
        // 4 pixels stretched to 10 are read as 3, while 4 drawn at 4 stay 4. An extent of 1 is
        // kept, since 0 would leave nothing to read.
        if (sh > 1 && sh < d.cy) --sh;
        GdipDrawImageRectRectI(graphics, FImage, x, y, d.cx, d.cy, s.left, s.top, sw, sh, UnitPixel, nullptr,
                               nullptr, nullptr);
      }
      x += d.cx;
    }
    // The three pieces of a row share one height, so the first stands for the row.
    y += FPieceSizes[row * 3].cy;
  }
  GdipDeleteGraphics(graphics);
}

void TdxSkinnedRect::DrawCache(HDC DC, const TRect& R) {
  auto found = std::find_if(FSizedPictures.begin(), FSizedPictures.end(), [this](const TSizedPicture& P) {
    return P.Size.cx == FSize.cx && P.Size.cy == FSize.cy;
  });
  if (found == FSizedPictures.end()) {
    TSizedPicture picture{FSize, nullptr, nullptr};
    GdipCreateBitmapFromScan0(FSize.cx, FSize.cy, 0, PixelFormat32bppPARGB, nullptr, &picture.Image);
    if (picture.Image) RenderCache(picture.Image);
    // The device bitmap of the sized picture is made once per size: repaints only blend it.
    if (picture.Image && GdipCreateHBITMAPFromBitmap(picture.Image, &picture.Bitmap, 0) != Ok) picture.Bitmap = nullptr;
    // The last entry is the one unused for longest; it goes before the insert, so the list stays
    // within CacheSizes.
    if (FSizedPictures.size() == CacheSizes) {
      FreeSizedPicture(FSizedPictures.back());
      FSizedPictures.pop_back();
    }
    FSizedPictures.insert(FSizedPictures.begin(), picture);
  } else if (found != FSizedPictures.begin()) {
    // Brings the hit to the front and keeps the order of the rest: A B C D with C found becomes C
    // A B D.
    std::rotate(FSizedPictures.begin(), found, found + 1);
  }
  HBITMAP bitmap = FSizedPictures.front().Bitmap;
  if (!bitmap) return;
  HDC memDC = CreateCompatibleDC(DC);
  HGDIOBJ old = SelectObject(memDC, bitmap);
  const TRect source{0, 0, FSize.cx, FSize.cy};
  if (!BlendBitmapRect(DC, R, memDC, FAlpha, source))
    BitBlt(DC, R.left, R.top, FSize.cx, FSize.cy, memDC, 0, 0, SRCCOPY);
  // The cached bitmap must leave the memory DC, because DeleteObject fails on a bitmap still
  // selected into one.
  SelectObject(memDC, old);
  DeleteDC(memDC);
}

// Alpha is not part of the cache key: it is applied while blending, so a fade reuses one picture.
void TdxSkinnedRect::Draw(HDC DC, const TRect& R, Byte Alpha) {
  FAlpha = Alpha;
  const Integer w = GetRectWidth(R), h = GetRectHeight(R);
  if (w <= 0 || h <= 0) return;
  SetSize(w, h);
  if (RectVisible(DC, &R)) DrawCache(DC, R);
}

// ---------------------------------------------------------------------------------------------
// TdxCustomBarSkin

TdxCustomBarSkin::~TdxCustomBarSkin() { Clear(); }

void TdxCustomBarSkin::Clear() {
  // When the destructor calls this, Count and Parts reach this class's empty AfterConstruction, as
  // the descendant is already gone.
  for (Integer i = 0; i < Count(); ++i) delete Parts(i);
  TList::Clear();
}

// An ID of -1 and an empty name are exempt from the duplicate test; names are compared without
// regard to case.
Integer TdxCustomBarSkin::AddPart(TdxSkinnedRect* Part) {
  if (!Part) return -1;
  for (Integer i = 0; i < Count(); ++i) {
    const TdxSkinnedRect* other = Parts(i);
    if (Part->ID() != -1 && Part->ID() == other->ID())
      throw Exception(Format("ERROR: Duplicate part's ID = %d", {Part->ID()}));
    if (!Part->Name().empty() && AnsiSameText(Part->Name(), other->Name()))
      throw Exception(Format("ERROR: Duplicate part's name = \"%s\"", {Part->Name()}));
  }
  return Add(Part);
}

Integer TdxCustomBarSkin::AddImagePartMargins(GpImage* Image, const TRect& R, const TRect& Margins,
                                              Integer InterpolationMode, const String& Name, Integer ID) {
  auto part = std::make_unique<TdxSkinnedRect>();
  part->LoadFromImage(Image, R, Margins);
  part->SetID(ID);
  part->SetName(Name);
  part->SetInterpolationMode(InterpolationMode);
  const Integer index = AddPart(part.get());
  // Given up only after AddPart has taken the part; if it throws, the unique_ptr frees the part.
  part.release();
  return index;
}

Integer TdxCustomBarSkin::AddImagePart(GpImage* Image, const TRect& R, Integer InterpolationMode,
                                       const String& Name, Integer ID) {
  return AddImagePartMargins(Image, R, TRect{0, 0, 0, 0}, InterpolationMode, Name, ID);
}

Integer TdxCustomBarSkin::AddImagePartVertical(GpImage* Image, const TRect& R, Integer TopMargin,
                                               Integer BottomMargin, Integer InterpolationMode, const String& Name,
                                               Integer ID) {
  return AddImagePartMargins(Image, R, TRect{0, TopMargin, 0, BottomMargin}, InterpolationMode, Name, ID);
}

// ---------------------------------------------------------------------------------------------
// TdxBarSkinManager

TdxBarSkinManager::~TdxBarSkinManager() {
  for (Integer i = 0; i < FSkins.Count(); ++i) delete Skins(i);
  FSkins.Clear();
}

Integer TdxBarSkinManager::AddSkin(TdxCustomBarSkin* Skin) {
  if (!GdiPlusLoaded() || !Skin || Skin->Name().empty() || FindSkin(Skin->Name())) return -1;
  // Run after the checks and before the skin is listed, so a refused skin is left unfinished and a
  // throw here registers nothing.
  Skin->AfterConstruction();
  const Integer index = FSkins.Add(Skin);
  SkinsChanged();
  return index;
}

bool TdxBarSkinManager::RemoveSkin(TdxCustomBarSkin* Skin) {
  if (!CanRemoveSkin(Skin)) return false;
  // An unregistered skin also yields true, but it is not deleted and stays the caller's.
  if (FSkins.IndexOf(Skin) >= 0) {
    FSkins.Remove(Skin);
    delete Skin;
    SkinsChanged();
  }
  return true;
}

TdxCustomBarSkin* TdxBarSkinManager::FindSkin(const String& Name) const {
  for (Integer i = 0; i < FSkins.Count(); ++i)
    if (AnsiSameText(Skins(i)->Name(), Name)) return Skins(i);
  return nullptr;
}

namespace {
std::unique_ptr<TdxBarSkinManager>& ManagerSlot() {
  static std::unique_ptr<TdxBarSkinManager> manager;
  return manager;
}
}  // namespace

// After FreeBarSkinManager the next call makes a new, empty manager, so pointers to the old one
// must not be kept.
TdxBarSkinManager* BarSkinManager() {
  auto& slot = ManagerSlot();
  if (!slot) slot = std::make_unique<TdxBarSkinManager>();
  return slot.get();
}

void FreeBarSkinManager() { ManagerSlot().reset(); }
