// The manager's image lists and glyph options, and how items and bars follow their changes.
#include "dxBar.h"
#include "dxBarCustForm.h"
#include "dxBarFinally.h"

#include "ImgList.h"
#include "cxGraphics.h"

// Keeps the image lists and glyph options, and turns their changes into refreshed items and
// rebuilt bars. A setter that finds a new value stores it and reports it through OnChange or
// OnLargeIconsChange, while each list slot has its own change link and all slots share one free
// notificator. The glyph extent is derived from the large icon options and the large list, so it
// must be recalculated before bars are rebuilt. The manager's handlers do this, and they leave
// items and bars alone while the manager is loading or being destroyed.
VC_IMPLEMENT_CLASS(TdxBarImageOptions) {
  using T = TdxBarImageOptions;
  c.Property("CacheGlyphs", &T::CacheGlyphs, &T::SetCacheGlyphs).Default(true);
  c.Property("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  c.Property("DisabledLargeImages", &T::DisabledLargeImages, &T::SetDisabledLargeImages);
  c.Property("HotImages", &T::HotImages, &T::SetHotImages);
  c.Property("ImageListBkColor", &T::ImageListBkColor, &T::SetImageListBkColor).Default(clFuchsia).TypeName("TColor");
  c.Property("Images", &T::Images, &T::SetImages);
  c.Property("LargeImages", &T::LargeImages, &T::SetLargeImages);
  c.Property("LargeIcons", &T::LargeIcons, &T::SetLargeIcons).Default(false);
  c.Property("MakeDisabledImagesFaded", &T::MakeDisabledImagesFaded, &T::SetMakeDisabledImagesFaded).Default(false);
  c.Property("SmoothGlyphs", &T::SmoothGlyphs, &T::SetSmoothGlyphs).Default(false);
  c.Property("StretchGlyphs", &T::StretchGlyphs, &T::SetStretchGlyphs).Default(true);
  c.Property("UseLargeImagesForLargeIcons", &T::UseLargeImagesForLargeIcons, &T::SetUseLargeImagesForLargeIcons)
      .Default(false);
  c.Property("UseLeftBottomPixelAsTransparent", &T::UseLeftBottomPixelAsTransparent,
             &T::SetUseLeftBottomPixelAsTransparent)
      .Default(true);
}

TdxBarImageOptions::TdxBarImageOptions(TdxBarManager* ABarManager) : TdxBarPersistent(ABarManager) {
  FFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
  // The callback captures this, which is why the destructor clears it again.
  FFreeNotificator->SetOnFreeNotification([this](TComponent* c) { ImageListFreed(c); });
  for (auto& l : FChangeLinks) l = std::make_unique<TChangeLink>();
  UpdateGlyphExtent();
}

TdxBarImageOptions::~TdxBarImageOptions() {
  // Lists that outlive the options must forget the links and the notificator.
  for (Integer i = 0; i < ilCount; ++i)
    if (FImageLists[i]) {
      // The links belong to this object and die with it, so a list still registered with one would
      // notify freed memory.
      FImageLists[i]->UnRegisterChanges(FChangeLinks[i].get());
      FImageLists[i]->RemoveFreeNotification(FFreeNotificator.get());
    }
  FFreeNotificator->SetOnFreeNotification(nullptr);
}

// An index out of range or the list already in the slot is ignored without notice. The slot itself
// is handed to the helper, which relinks and stores the new list.
void TdxBarImageOptions::SetImageList(Integer Index, TCustomImageList* Value) {
  if (Index < 0 || Index >= ilCount || FImageLists[Index] == Value) return;
  AssignImageListLinked(Value, FImageLists[Index], FChangeLinks[Index].get(), FFreeNotificator.get());
  // Only the large list can alter the extent, and only while both flags make it the source of
  // large icons.
  if (Index == ilLargeImages && FLargeIcons && FUseLargeImagesForLargeIcons) LargeIconsChanged();
}

void TdxBarImageOptions::ImageListFreed(TComponent* AComponent) {
  // One list may fill several slots, so the loop goes on after a match.
  for (Integer i : {ilDisabledLargeImages, ilDisabledImages, ilHotImages, ilImages, ilLargeImages})
    if (FImageLists[i] == AComponent) SetImageList(i, nullptr);
}

void TdxBarImageOptions::SetImageListBkColor(TColor Value) {
  if (FImageListBkColor == Value) return;
  FImageListBkColor = Value;
  Changed();
}

void TdxBarImageOptions::SetLargeIcons(bool Value) {
  if (FLargeIcons == Value) return;
  FLargeIcons = Value;
  LargeIconsChanged();
}

void TdxBarImageOptions::SetMakeDisabledImagesFaded(bool Value) {
  if (FMakeDisabledImagesFaded == Value) return;
  FMakeDisabledImagesFaded = Value;
  Changed();
}

void TdxBarImageOptions::SetUseLargeImagesForLargeIcons(bool Value) {
  if (FUseLargeImagesForLargeIcons == Value) return;
  FUseLargeImagesForLargeIcons = Value;
  Changed();
}

void TdxBarImageOptions::SetUseLeftBottomPixelAsTransparent(bool Value) {
  if (FUseLeftBottomPixelAsTransparent == Value) return;
  FUseLeftBottomPixelAsTransparent = Value;
  Changed();
}

bool TdxBarImageOptions::IsLoading() const {
  for (TCustomImageList* l : FImageLists)
    if (l && l->ComponentState().Contains(csLoading)) return true;
  return false;
}

// Small icons give 16, large icons give the large list's width when that list serves them, else
// 32. With LargeIcons on and a serving list 48 wide the result is 48. The width branch relies on
// IsLargeImagesForLargeIcons being true only when the slot holds a list.
void TdxBarImageOptions::UpdateGlyphExtent() {
  if (!FLargeIcons)
    FGlyphExtent = 16;
  else if (IsLargeImagesForLargeIcons())
    FGlyphExtent = FImageLists[ilLargeImages]->Width();
  else
    FGlyphExtent = 32;
}

void TdxBarImageOptions::Changed() { FireNotifyEvent(OnChange, this); }

// An assigned handler replaces the recalculation here, so it must call UpdateGlyphExtent itself,
// as the manager's LargeIconsChanged does.
void TdxBarImageOptions::LargeIconsChanged() {
  if (OnLargeIconsChange.Assigned())
    OnLargeIconsChange(this);
  else
    UpdateGlyphExtent();
}

void TdxBarImageOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarImageOptions*>(Source);
  if (!src) {
    TdxBarPersistent::Assign(Source);
    return;
  }
  // The lists are shared with the source, not copied; going through SetImageList links them to
  // this object's own notificators.
  for (Integer i = 0; i < ilCount; ++i) SetImageList(i, src->FImageLists[i]);
  SetImageListBkColor(src->FImageListBkColor);
  SetLargeIcons(src->FLargeIcons);
  SetMakeDisabledImagesFaded(src->FMakeDisabledImagesFaded);
  SetUseLargeImagesForLargeIcons(src->FUseLargeImagesForLargeIcons);
  SetUseLeftBottomPixelAsTransparent(src->FUseLeftBottomPixelAsTransparent);
  // These two are written directly, so a difference in them alone fires nothing here.
  FSmoothGlyphs = src->FSmoothGlyphs;
  FStretchGlyphs = src->FStretchGlyphs;
}

// ---- the manager's reactions ----

namespace {
// Runs over the items inside one update of the manager; nothing while it is read or freed.
void RefreshItems(TdxBarManager* M, const std::function<bool(TdxBarItem*)>& Uses,
                  void (*Refresh)(TdxBarItem*)) {
  if (M->IsLoading() || M->IsDestroying()) return;
  M->BeginUpdate();
  // Ends the update on leaving the scope, even if a callback throws.
  TdxBarFinally end([M] { M->EndUpdate(); });
  M->ForEachItem([&](TdxBarItem* AItem) {
    if (Uses(AItem)) Refresh(AItem);
  });
}
}  // namespace

void TdxBarManager::ImagesChanged(TObject*) {
  // A negative index means the item takes no picture from the lists, so it is skipped.
  RefreshItems(this, [](TdxBarItem* I) { return I->ImageIndex() >= 0; },
               [](TdxBarItem* I) { I->GlyphChanged(); });
}

void TdxBarManager::DisabledImagesChanged(TObject* Sender) { ImagesChanged(Sender); }

void TdxBarManager::HotImagesChanged(TObject*) {
  RefreshItems(this, [](TdxBarItem* I) { return I->ImageIndex() >= 0; },
               [](TdxBarItem* I) { I->HotGlyphChanged(); });
}

void TdxBarManager::LargeImagesChanged(TObject*) {
  RefreshItems(this, [](TdxBarItem* I) { return I->HasImage(); },
               [](TdxBarItem* I) { I->LargeGlyphChanged(); });
  // Large icons served by this list take its new size.
  Integer extent = GetGlyphExtent();
  // The old extent must be read before this call for the comparison to work. A serving list going
  // from 32 to 48 wide rebuilds the bars; with small icons the extent stays 16 and only the items
  // refresh.
  FImageOptions->UpdateGlyphExtent();
  if (GetGlyphExtent() != extent && !IsLoading() && !IsDestroying() && FBars) FBars->RebuildAllBars();
}

void TdxBarManager::DisabledLargeImagesChanged(TObject* Sender) { LargeImagesChanged(Sender); }

void TdxBarManager::ImageOptionsChanged(TObject*) {
  // Whether the large images serve as large icons is one of the options.
  FImageOptions->UpdateGlyphExtent();
  // The extent is already current at this point, even when loading skips the rebuild.
  if (IsLoading() || IsDestroying() || !FBars) return;
  FBars->RebuildAllBars();
}

void TdxBarManager::LargeIconsChanged(TObject*) {
  FImageOptions->UpdateGlyphExtent();
  if (IsLoading() || IsDestroying() || !FBars) return;
  // Comes after the loading check, so reading the option from a stream does not mark the manager
  // modified.
  MarkModified();
  FBars->RebuildAllBars();
  RefreshCustomizingFormOptions();
}
