/*
 * Keeps a platform image list and a parallel collection of stored bitmaps in step, so that images
 * can be drawn from the one and copied, read back and streamed from the other. Adding puts a
 * bitmap into the platform list first and then stores it cell by cell; moving and deleting act on
 * both sides at the same index. FSynchronizing marks the time when the platform list is refilled
 * from the stored entries, and turns the storing off. TListUpdate holds the change notice back
 * around operations of several steps. Reading a layout fills one side and rebuilds the other from
 * it.
 */
#include "cxGraphics.h"

#include "Classes.h"
#include "Streaming.h"
#include "WinUser.h"

#include <cstring>

namespace {

// Holds the list's Change back for a bulk operation and fires it once at the end.
class TListUpdate {
public:
  explicit TListUpdate(TcxImageList* AList) : FList(AList) { FList->BeginUpdate(); }
  ~TListUpdate() {
    // EndUpdate calls Change, which may run handlers that throw. An exception leaving a destructor
    // would end the program, so it is swallowed here.
    try {
      FList->EndUpdate(true);
    } catch (...) {
    }
  }

private:
  TcxImageList* FList;
};

// Copies Source into Dest at Dest's size (an empty Dest takes Source's size first).
void CopyBitmapContents(TBitmap* Dest, TBitmap* Source) {
  // A null Dest lets a caller ask for the image or the mask alone. A Dest that already has a size
  // keeps it, so a larger source is cut off and not scaled.
  if (!Dest) return;
  if (Dest->Empty()) {
    if (Dest->PixelFormat() != Source->PixelFormat()) Dest->SetPixelFormat(Source->PixelFormat());
    Dest->SetSize(Source->Width(), Source->Height());
  }
  BitBlt(Dest->Canvas()->Handle(), 0, 0, Dest->Width(), Dest->Height(), Source->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Selects a bitmap into a memory DC for reading, for the life of the object.
class TBitmapReader {
public:
  // FDC is declared before FOld and so is initialised first; SelectObject relies on that.
  explicit TBitmapReader(HBITMAP ABitmap) : FDC(CreateCompatibleDC(nullptr)), FOld(SelectObject(FDC, ABitmap)) {}
  ~TBitmapReader() {
    // The DC's first object goes back before the DC is deleted, which releases the bitmap for its
    // owner.
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }

private:
  HDC FDC;
  HGDIOBJ FOld;
};

// The row of cells of a bitmap at the given top, as a strip of the same pixel format.
std::unique_ptr<TBitmap> RowStrip(TBitmap* Source, Integer Top, Integer AHeight) {
  auto strip = std::make_unique<TBitmap>();
  strip->SetPixelFormat(Source->PixelFormat());
  strip->SetSize(Source->Width(), AHeight);
  BitBlt(strip->Canvas()->Handle(), 0, 0, Source->Width(), AHeight, Source->Canvas()->Handle(), 0, Top, SRCCOPY);
  return strip;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stored images

VC_IMPLEMENT_CLASS(TcxImageInfo) {}

TcxImageInfo::TcxImageInfo() : FImage(std::make_unique<TcxCustomBitmap>()), FMask(std::make_unique<TcxCustomBitmap>()) {}
TcxImageInfo::~TcxImageInfo() = default;

void TcxImageInfo::Assign(TPersistent* Source) {
  if (auto* info = dynamic_cast<TcxImageInfo*>(Source)) {
    // The setters copy the contents, so the two infos share no bitmap afterwards. The mask colour
    // travels too, because an entry without a mask bitmap is rebuilt from it.
    SetImage(info->Image());
    SetMask(info->Mask());
    FMaskColor = info->MaskColor();
    return;
  }
  TPersistent::Assign(Source);
}

void TcxImageInfo::SetImage(TBitmap* Value) {
  FImage->Assign(Value);
  // Asking for the handle makes the bitmap real at once, while an empty one is left alone.
  // StoreImage lets the handle go again with Dormant.
  if (!FImage->Empty()) FImage->Handle();
}

void TcxImageInfo::SetMask(TBitmap* Value) {
  FMask->Assign(Value);
  if (!FMask->Empty()) FMask->Handle();
}

VC_IMPLEMENT_CLASS(TcxImageInfoItem) {
  c.Property("Image", &TcxImageInfoItem::Image, &TcxImageInfoItem::SetImage);
  c.Property("Mask", &TcxImageInfoItem::Mask, &TcxImageInfoItem::SetMask);
  c.Property("MaskColor", &TcxImageInfoItem::MaskColor, &TcxImageInfoItem::SetMaskColor)
      .TypeName("TColor")
      .Default(clNone);
}

TcxImageInfoItem::TcxImageInfoItem(TCollection* Collection)
    : TCollectionItem(Collection), FImageInfo(std::make_unique<TcxImageInfo>()) {
  // A new item takes over the collection's current compression setting; later changes reach it
  // through the collection's SetCompressData. An item in another kind of collection keeps the
  // bitmaps' own setting.
  if (auto* c = dynamic_cast<TcxImageInfoCollection*>(Collection)) SetCompressData(c->CompressData());
}

TcxImageInfoItem::~TcxImageInfoItem() = default;

void TcxImageInfoItem::Assign(TPersistent* Source) {
  if (auto* item = dynamic_cast<TcxImageInfoItem*>(Source)) {
    FImageInfo->Assign(item->ImageInfo());
    return;
  }
  TCollectionItem::Assign(Source);
}

bool TcxImageInfoItem::CompressData() const {
  // True only when both bitmaps compress, so an item with mixed settings reads as not compressed.
  return FImageInfo->Image()->CompressData() && FImageInfo->Mask()->CompressData();
}

void TcxImageInfoItem::SetCompressData(bool Value) {
  FImageInfo->Image()->SetCompressData(Value);
  FImageInfo->Mask()->SetCompressData(Value);
}

VC_IMPLEMENT_CLASS(TcxImageInfoCollection) {}

TcxImageInfoCollection::TcxImageInfoCollection(TcxImageList* AImageList)
    : TCollection(TcxImageInfoItem::StaticClass()), FImageList(AImageList) {}

TPersistent* TcxImageInfoCollection::GetOwner() const { return FImageList; }

void TcxImageInfoCollection::SetCompressData(bool Value) {
  if (FCompressData == Value) return;
  FCompressData = Value;
  for (Integer i = 0; i < Count(); ++i) Item(i)->SetCompressData(Value);
}

void TcxImageInfoCollection::AddImage(TBitmap* Image, TBitmap* Mask, TColor MaskColor) {
  auto* item = static_cast<TcxImageInfoItem*>(Add());
  // Without a mask the item's mask stays empty. AddStoredEntry takes that emptiness as the sign to
  // use the mask colour instead.
  item->SetImage(Image);
  if (Mask) item->SetMask(Mask);
  item->SetMaskColor(MaskColor);
}

void TcxImageInfoCollection::MoveItem(Integer FromIndex, Integer ToIndex) { Items(FromIndex)->SetIndex(ToIndex); }

void TcxImageInfoCollection::DeleteItem(Integer Index) {
  // -1 stands for the whole collection, as in TcxImageList::DeleteImage, which passes its index on
  // unchanged.
  if (Index == -1)
    Clear();
  else
    Delete(Index);
}

// ---------------------------------------------------------------------------------------------
// TcxImageList

VC_IMPLEMENT_CLASS(TcxImageList) {
  c.Property("CompressData", &TcxImageList::CompressData, &TcxImageList::SetCompressData).Default(false);
}

TcxImageList::TcxImageList(TComponent* AOwner)
    : TDragImageList(AOwner), FStoredImages(std::make_unique<TcxImageInfoCollection>(this)), FAlphaBlending(true) {
  SetHandle(ImageList_Create(Width(), Height(), ILC_COLOR32 | ILC_MASK, AllocBy(), AllocBy()));
  // Remembers the cell size the platform list was made with, so that Change can tell a resize from
  // any other change.
  FStoredCellSize = TSize{Width(), Height()};
}

TcxImageList::~TcxImageList() = default;

void TcxImageList::EndUpdate(bool Notify) {
  // The count stops at zero, so an unpaired call cannot make it negative. In a nested update
  // Change still runs, but the inherited notice waits for the outermost EndUpdate.
  if (FLockCount > 0) --FLockCount;
  if (Notify) Change();
}

void TcxImageList::Change() {
  // A new cell size has emptied the platform list: the stored entries go with its images.
  if (Width() != FStoredCellSize.cx || Height() != FStoredCellSize.cy) {
    // The new size is recorded before anything else, so the next Change does not take it for
    // another resize. While the platform list is being refilled the stored entries are its source
    // and must survive.
    FStoredCellSize = TSize{Width(), Height()};
    if (!FSynchronizing) FStoredImages->Clear();
  }
  if (FLockCount == 0) TDragImageList::Change();
}

Integer TcxImageList::AddBitmap(TBitmap* Image, TBitmap* Mask) {
  if (!Image) return -1;
  std::unique_ptr<TBitmap> opaqueMask;
  // In a mask, black bits are opaque. An image given without one therefore gets an all-black mask
  // of one cell.
  if (!Mask) {
    opaqueMask = std::make_unique<TBitmap>();
    opaqueMask->SetMonochrome(true);
    opaqueMask->SetSize(Width(), Height());
    opaqueMask->Canvas()->Brush()->SetColor(clBlack);
    opaqueMask->Canvas()->FillRect(TRect{0, 0, Width(), Height()});
  }
  TBitmap* mask = Mask ? Mask : opaqueMask.get();
  Integer result;
  // With 16 x 16 cells a 32 x 48 bitmap has three rows of two cells and is added row by row. A
  // height of 40 does not divide, so rows is 1 and the bitmap goes in with a single call.
  Integer rows = Image->Height() % Height() == 0 ? Image->Height() / Height() : 1;
  if (rows > 1 && Image->Width() % Width() == 0) {
    // The platform list takes one row of cells per call: the rows go in one by one, so that the
    // images follow the stored entries in row-major order.
    result = -1;
    for (Integer row = 0; row < rows; ++row) {
      auto imageRow = RowStrip(Image, row * Height(), Height());
      std::unique_ptr<TBitmap> maskRow = Mask ? RowStrip(Mask, row * Height(), Height()) : nullptr;
      Integer index = ImageList_Add(Handle(), imageRow->Handle(), Mask ? maskRow->Handle() : mask->Handle());
      if (index < 0) break;
      // The caller is given the index of the first cell; InsertBitmap counts on from there.
      if (row == 0) result = index;
    }
  } else {
    result = ImageList_Add(Handle(), Image->Handle(), mask->Handle());
  }
  // During a refill the entry is already stored, and storing it again would double it. The mask
  // passed on is the caller's own, so a generated black mask is not kept.
  if (!FSynchronizing && result != -1) StoreImage(Image, Mask, clNone);
  Change();
  return result;
}

Integer TcxImageList::AddMaskedBitmap(TBitmap* Image, TColor MaskColor) {
  TListUpdate update(this);
  // Without a mask colour there is nothing to key out, so the image is added as fully opaque.
  if (MaskColor == clNone) return AddBitmap(Image, nullptr);
  if (!Image) return -1;
  // The platform may change the pixels it masks, so it is given a copy.
  TBitmap copy;
  copy.Assign(Image);
  Integer result;
  Integer rows = Image->Height() % Height() == 0 ? Image->Height() / Height() : 1;
  if (rows > 1 && Image->Width() % Width() == 0) {
    result = -1;
    for (Integer row = 0; row < rows; ++row) {
      auto imageRow = RowStrip(&copy, row * Height(), Height());
      Integer index = ImageList_AddMasked(Handle(), imageRow->Handle(), ColorToRGB(MaskColor));
      if (index < 0) break;
      if (row == 0) result = index;
    }
  } else {
    result = ImageList_AddMasked(Handle(), copy.Handle(), ColorToRGB(MaskColor));
  }
  // The untouched Image is stored, not the copy, together with its mask colour, so that the same
  // masking can be repeated when the platform list is rebuilt.
  if (!FSynchronizing && result != -1) StoreImage(Image, nullptr, MaskColor);
  Change();
  return result;
}

void TcxImageList::StoreImage(TBitmap* Image, TBitmap* Mask, TColor MaskColor) {
  Integer w = Width(), h = Height();
  Integer iw = Image->Width(), ih = Image->Height();
  // A bitmap that divides evenly into more than one cell is stored as one entry per cell, row by
  // row, which matches the platform list's order. Anything else becomes a single entry, the same
  // choice that ImageCountInBitmap makes.
  if (iw % w == 0 && ih % h == 0 && (iw > w || ih > h)) {
    TcxCustomBitmap imageCell(w, h, Image->PixelFormat());
    std::unique_ptr<TcxCustomBitmap> maskCell;
    if (Mask) maskCell = std::make_unique<TcxCustomBitmap>(w, h, Mask->PixelFormat());
    for (Integer top = 0; top < ih; top += h)
      for (Integer left = 0; left < iw; left += w) {
        TRect cell{0, 0, w, h}, source{left, top, left + w, top + h};
        imageCell.Canvas()->CopyRect(cell, Image->Canvas(), source);
        if (maskCell) {
          maskCell->Canvas()->Brush()->SetColor(clBlack);
          maskCell->Canvas()->FillRect(cell);
          maskCell->Canvas()->CopyRect(cell, Mask->Canvas(), source);
        }
        FStoredImages->AddImage(&imageCell, maskCell.get(), MaskColor);
        TcxImageInfoItem* item = FStoredImages->Item(FStoredImages->Count() - 1);
        // The entry's handles are let go once it is stored, so a large list does not hold GDI
        // handles for each image.
        item->Image()->Dormant();
        item->Mask()->Dormant();
      }
  } else {
    FStoredImages->AddImage(Image, Mask, MaskColor);
    TcxImageInfoItem* item = FStoredImages->Item(FStoredImages->Count() - 1);
    item->Image()->Dormant();
    item->Mask()->Dormant();
  }
}

void TcxImageList::MoveImage(Integer FromIndex, Integer ToIndex) {
  TListUpdate update(this);
  Integer step = ToIndex > FromIndex ? 1 : -1;
  // Swaps neighbours step by step, which shifts the images in between by one. Moving 0 to 2 in A B
  // C gives B A C and then B C A, the order that setting the stored item's index gives too.
  for (Integer i = FromIndex; i != ToIndex; i += step) ImageList_Copy(Handle(), i + step, Handle(), i, ILCF_SWAP);
  if (!FSynchronizing && FromIndex != ToIndex) FStoredImages->MoveItem(FromIndex, ToIndex);
}

void TcxImageList::DeleteImage(Integer Index) {
  TListUpdate update(this);
  if (Index == -1)
    Clear();
  else
    Delete(Index);
  // The stored side follows after the platform side. During a refill it is left alone, since it is
  // the source.
  if (!FSynchronizing) FStoredImages->DeleteItem(Index);
}

void TcxImageList::ClearImages() { DeleteImage(-1); }

void TcxImageList::InsertBitmap(Integer Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index > Count()) return;
  TListUpdate update(this);
  Integer first = AddBitmap(Image, Mask);
  if (first < 0) return;
  Integer n = ImageCountInBitmap(Image, Width(), Height());
  // The new cells are added at the end and moved into place one at a time. With A B in the list
  // and X Y inserted at 0, first is 2: moving 2 to 0 gives X A B Y, and moving 3 to 1 gives X Y A
  // B. Cells not yet moved keep their index, so first + k stays right.
  for (Integer k = 0; k < n; ++k) MoveImage(first + k, Index + k);
}

void TcxImageList::ReplaceBitmap(Integer Index, TBitmap* Image, TBitmap* Mask) {
  TListUpdate update(this);
  DeleteImage(Index);
  InsertBitmap(Index, Image, Mask);
}

void TcxImageList::GetImage(Integer Index, TBitmap* Image, TBitmap* Mask) {
  // The index must exist on both sides; otherwise the caller's bitmaps are left as they were.
  if (Index < 0 || Index >= Count() || Index >= FStoredImages->Count()) return;
  TcxImageInfoItem* item = FStoredImages->Item(Index);
  TcxCustomBitmap* stored = item->ImageInfo()->Image();
  // 32-bit images come from the stored bitmap, which has the pixels as they were given. Other
  // formats are read back from the platform list.
  if (stored->PixelFormat() == pf32bit) {
    CopyBitmapContents(Image, stored);
    // An image stored without a mask bitmap (one keyed by a mask colour) takes the platform
    // list's mask, which holds the keyed pixels.
    if (!item->ImageInfo()->Mask()->Empty())
      CopyBitmapContents(Mask, item->ImageInfo()->Mask());
    else
      ReadPlatformImage(Handle(), Index, nullptr, Mask);
  } else {
    ReadPlatformImage(Handle(), Index, Image, Mask);
  }
  stored->Dormant();
}

void TcxImageList::ReadPlatformImage(HIMAGELIST Handle, Integer Index, TBitmap* Image, TBitmap* Mask) {
  IMAGEINFO info{};
  // For -1 the info of image 0 is used, because each image's info names the bitmaps shared by the
  // list. An empty list has no image 0, so nothing is read.
  if (!ImageList_GetImageInfo(Handle, Index == -1 ? 0 : Index, &info)) return;
  if (Index == -1) {
    if (Image) Image->SetHandle(CopyImageHandle(info.hbmImage));
    if (Mask && info.hbmMask) Mask->SetHandle(CopyImageHandle(info.hbmMask));
    return;
  }
  // The list's own bitmaps are only read.
  const TRect& r = info.rcImage;
  for (auto [target, source] : {std::pair{Image, info.hbmImage}, std::pair{Mask, info.hbmMask}}) {
    // The image and the mask are optional separately, and a list without a mask bitmap has no
    // source for the second pass.
    if (!target || !source) continue;
    target->SetSize(r.right - r.left, r.bottom - r.top);
    TBitmapReader reader(source);
    BitBlt(target->Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, reader.DC(), r.left, r.top,
           SRCCOPY);
    target->SetModified(true);  // the blit went past the canvas: its owner learns of the new pixels
  }
}

Integer TcxImageList::PlatformPixelFormat(HIMAGELIST Handle) {
  IMAGEINFO info{};
  BITMAP data{};
  // Returns 0 for an empty list or when the bitmap cannot be queried, otherwise the bits per pixel
  // of the list's bitmap.
  if (!ImageList_GetImageInfo(Handle, 0, &info) || !GetObject(info.hbmImage, sizeof(data), &data)) return 0;
  return data.bmBitsPixel;
}

void TcxImageList::GetStoredImageInfo(Integer Index, TcxImageInfo* Info) {
  if (Index < 0 || Index >= FStoredImages->Count()) {
    // An index out of range empties Info, so a caller that reuses one object does not see the
    // previous entry.
    Info->SetImage(nullptr);
    Info->SetMask(nullptr);
    Info->SetMaskColor(clNone);
    return;
  }
  Info->Assign(FStoredImages->Item(Index)->ImageInfo());
}

void TcxImageList::AddStoredEntry(TcxImageInfo* Info) {
  // Chooses the way the entry was first added: with its mask bitmap, or by its mask colour. An
  // entry with clNone and no mask ends up opaque through AddMaskedBitmap.
  if (!Info->Mask()->Empty())
    AddBitmap(Info->Image(), Info->Mask());
  else
    AddMaskedBitmap(Info->Image(), Info->MaskColor());
}

void TcxImageList::DrawImage(Integer Index, TCanvas* ACanvas, const TRect& R, UINT Style, TcxImageFit Fit,
                             TcxStretch Stretch, bool Enabled) {
  TRect imageRect = R;
  if (Fit == TcxImageFit::Centre) {
    imageRect.left = (R.left + R.right - Width()) / 2;
    imageRect.top = (R.top + R.bottom - Height()) / 2;
    imageRect.right = imageRect.left + Width();
    imageRect.bottom = imageRect.top + Height();
  }
  TcxGlyphDrawState state = Enabled ? gdsNormal : gdsDisabled;
  if (FAlphaBlending) {
    // With alpha blending the glyph routine draws straight from the list by index. Without it a
    // stretched image is first drawn at its own size into a bitmap, because DoDraw takes a
    // position but no size.
    DrawStatefulGlyph(ACanvas->Handle(), imageRect, R, nullptr, this, Index, state, Stretch);
  } else if (Fit == TcxImageFit::Stretch) {
    TBitmap image;
    image.SetSize(Width(), Height());
    TCustomImageList::DoDraw(Index, image.Canvas(), 0, 0, Style, Enabled);
    DrawStatefulGlyph(ACanvas->Handle(), imageRect, R, &image, nullptr, -1, state, Stretch);
  } else {
    TCustomImageList::DoDraw(Index, ACanvas, imageRect.left, imageRect.top, Style, Enabled);
  }
}

void TcxImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) {
  DrawImage(Index, Canvas, TRect{X, Y, X + Width(), Y + Height()}, Style, TcxImageFit::Centre, TcxStretch::Plain,
            Enabled);
}

void TcxImageList::Assign(TPersistent* Source) {
  // Clearing first would leave nothing to copy from the list itself.
  if (Source == this) return;
  auto* list = dynamic_cast<TCustomImageList*>(Source);
  if (!list) {
    TDragImageList::Assign(Source);
    return;
  }
  TListUpdate update(this);
  TDragImageList::Assign(Source);
  // The inherited Assign may have brought images along. They are cleared on both sides before the
  // source's images are added through the normal path, which also stores them.
  ClearImages();
  if (auto* cxList = dynamic_cast<TcxImageList*>(list))
    CopyStoredImages(cxList);
  else
    CopyPlatformImages(list);
}

void TcxImageList::CopyStoredImages(TcxImageList* Source) {
  TcxImageInfo info;
  for (Integer i = 0; i < Source->StoredImages()->Count(); ++i) {
    Source->GetStoredImageInfo(i, &info);
    AddStoredEntry(&info);
  }
}

void TcxImageList::CopyPlatformImages(TCustomImageList* Source) {
  for (Integer i = 0; i < Source->Count(); ++i) {
    TBitmap image, mask;
    image.SetPixelFormat(pf32bit);
    mask.SetMonochrome(true);
    ReadPlatformImage(Source->Handle(), i, &image, &mask);
    AddBitmap(&image, &mask);
  }
}

// ---------------------------------------------------------------------------------------------
// Streaming

void TcxImageList::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  // Layouts written by the platform's image list are read; their images become the stored ones.
  // That form is never written.
  if (dynamic_cast<TReader*>(&Filer))
    Filer.DefineBinaryProperty(
        "Bitmap",
        [this](TStream& s) {
          // The order matters: the platform list must hold its images before the stored ones can
          // be read out of it.
          TCustomImageList::ReadData(&s);
          RebuildStoredImages();
        },
        nullptr, false);
  Filer.DefineProperty(
      "FormatVersion", [this](TReader& r) { FFormatVersion = r.ReadInteger(); },
      [this](TWriter& w) {
        FFormatVersion = 1;
        w.WriteInteger(1);
      },
      true);
  // An inherited layout keeps only what differs from its ancestor.
  auto* ancestor = dynamic_cast<TCustomImageList*>(Filer.Ancestor());
  auto* cxAncestor = dynamic_cast<TcxImageList*>(ancestor);
  Filer.DefineProperty(
      "DesignInfo", [this](TReader& r) { FDesignInfo = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(FDesignInfo); }, !cxAncestor || cxAncestor->DesignInfo() != FDesignInfo);
  Filer.DefineProperty(
      "ImageInfo",
      [this](TReader& r) {
        FStoredImages->Clear();
        r.ReadCollection(FStoredImages.get());
        AddStoredImages();
      },
      [this](TWriter& w) { w.WriteCollection(FStoredImages.get()); },
      ancestor ? !ImageListsEqual(this, ancestor) : FStoredImages->Count() > 0);
}

void TcxImageList::AddStoredImages() {
  TListUpdate update(this);
  // Reset on both ways out. If it stayed set after an exception, later additions would no longer
  // be stored.
  FSynchronizing = true;
  try {
    Clear();
    for (Integer i = 0; i < FStoredImages->Count(); ++i) {
      TcxImageInfo* info = FStoredImages->Item(i)->ImageInfo();
      AddStoredEntry(info);
      info->Image()->Dormant();
      info->Mask()->Dormant();
    }
  } catch (...) {
    FSynchronizing = false;
    throw;
  }
  FSynchronizing = false;
}

void TcxImageList::RebuildStoredImages() {
  FStoredImages->BeginUpdate();
  try {
    FStoredImages->Clear();
    for (Integer i = 0; i < Count(); ++i) {
      TBitmap image, mask;
      image.SetPixelFormat(pf32bit);
      mask.SetMonochrome(true);
      ReadPlatformImage(Handle(), i, &image, &mask);
      // The mask is stored as a bitmap with clNone, since the platform list does not tell which
      // colour was once keyed.
      FStoredImages->AddImage(&image, &mask, clNone);
    }
  } catch (...) {
    FStoredImages->EndUpdate();
    throw;
  }
  FStoredImages->EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Routines

bool ImageListsEqual(TCustomImageList* List, TCustomImageList* Other) {
  // The cheap tests come first; two empty lists are equal whatever their cell size. Otherwise the
  // lists are written out and compared byte for byte.
  if (List->Count() != Other->Count()) return false;
  if (List->Count() == 0) return true;
  std::vector<BYTE> a, b;
  ImageList_Write(List->Handle(), a);
  ImageList_Write(Other->Handle(), b);
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

Integer ImageCountInBitmap(TBitmap* ABitmap, Integer AWidth, Integer AHeight) {
  Integer w = ABitmap->Width(), h = ABitmap->Height();
  // A bitmap that does not divide into cells, or a cell size of zero or less, counts as one image.
  // 48 x 32 with 16 x 16 cells gives 6.
  if (AWidth <= 0 || AHeight <= 0 || w % AWidth != 0 || h % AHeight != 0) return 1;
  return (w / AWidth) * (h / AHeight);
}

HBITMAP CopyImageHandle(HBITMAP ABitmap) {
  // Never the Windows 95 family here: the platform's copy into a DIB section serves every bitmap.
  return static_cast<HBITMAP>(CopyImage(ABitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}
