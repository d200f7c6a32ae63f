/*
 * Draws and runs a push button that paints its own face, glyph and caption and can drop a menu or
 * act as a toggle within a group. Colour, glyph and state setters end in Invalidate; the parent's
 * reflected draw message then reaches PaintButton, which settles state and colours, has the
 * painter draw the face and lets the button glyph lay out and draw picture and caption. Rendered
 * glyph pictures sit in image lists, one per size, in a cache shared by the buttons. WndProc turns
 * mouse and keys into presses and toggles, while Dispatch handles the class library's messages,
 * including the posted pair that opens and closes the menu.
 */
#include "cxButtons.h"

#include "ActnList.h"
#include "Forms.h"

#include <algorithm>

// =============================================================================================
// Colours

VC_IMPLEMENT_CLASS(TcxButtonColors) {
  using T = TcxButtonColors;
  // The ten properties share one set of accessor templates and differ in the colour index they are
  // instantiated with.
  c.Property("Default", &T::Get<cxbcDefault>, &T::Set<cxbcDefault>).TypeName("TColor").Stored(&T::Stored<cxbcDefault>);
  c.Property("DefaultText", &T::Get<cxbcDefaultText>, &T::Set<cxbcDefaultText>).TypeName("TColor")
      .Stored(&T::Stored<cxbcDefaultText>);
  c.Property("Normal", &T::Get<cxbcNormal>, &T::Set<cxbcNormal>).TypeName("TColor").Stored(&T::Stored<cxbcNormal>);
  c.Property("NormalText", &T::Get<cxbcNormalText>, &T::Set<cxbcNormalText>).TypeName("TColor")
      .Stored(&T::Stored<cxbcNormalText>);
  c.Property("Hot", &T::Get<cxbcHot>, &T::Set<cxbcHot>).TypeName("TColor").Stored(&T::Stored<cxbcHot>);
  c.Property("HotText", &T::Get<cxbcHotText>, &T::Set<cxbcHotText>).TypeName("TColor").Stored(&T::Stored<cxbcHotText>);
  c.Property("Pressed", &T::Get<cxbcPressed>, &T::Set<cxbcPressed>).TypeName("TColor").Stored(&T::Stored<cxbcPressed>);
  c.Property("PressedText", &T::Get<cxbcPressedText>, &T::Set<cxbcPressedText>).TypeName("TColor")
      .Stored(&T::Stored<cxbcPressedText>);
  c.Property("Disabled", &T::Get<cxbcDisabled>, &T::Set<cxbcDisabled>).TypeName("TColor")
      .Stored(&T::Stored<cxbcDisabled>);
  c.Property("DisabledText", &T::Get<cxbcDisabledText>, &T::Set<cxbcDisabledText>).TypeName("TColor")
      .Stored(&T::Stored<cxbcDisabledText>);
}

// clDefault marks a slot that holds no colour of its own.
TcxButtonColors::TcxButtonColors(TcxCustomButton* AButton) : FButton(AButton) { FColors.fill(clDefault); }

// The button may be null; a change then alters the stored colours and repaints nothing.
void TcxButtonColors::Changed() {
  if (FButton) FButton->Invalidate();
}

// Keeps the colours and the assigned mask in step. Both clNone and clDefault take a colour back:
// the slot returns to clDefault and leaves the mask, while another value is stored and enters it.
// The early returns spare a repaint when nothing changes.
void TcxButtonColors::SetColor(TcxButtonAssignedColor Index, TColor Value) {
  if (Value == clNone || Value == clDefault) {
    if (FColors[Index] == clDefault && !FAssignedColors.Contains(Index)) return;
    FColors[Index] = clDefault;
    FAssignedColors.Exclude(Index);
  } else {
    if (FColors[Index] == Value && FAssignedColors.Contains(Index)) return;
    FColors[Index] = Value;
    FAssignedColors.Include(Index);
  }
  Changed();
}

void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors Value) {
  // There is no designer: at run time the mask follows the colours alone.
  (void)Value;
}

// The table is indexed by the state's ordinal, so its order must follow TcxButtonState. A text
// colour must come directly after its background in the enumeration: cxbsHot with AText gives
// cxbcHot + 1, which is the hot text colour.
TcxButtonAssignedColor TcxButtonColors::ColorIndexOf(TcxButtonState AState, bool AText) {
  static const TcxButtonAssignedColor Back[] = {cxbcDefault, cxbcNormal, cxbcHot, cxbcPressed, cxbcDisabled};
  return static_cast<TcxButtonAssignedColor>(Back[AState] + (AText ? 1 : 0));
}

// An unassigned state borrows the Normal colour, and Normal itself borrows Default. The fallback
// goes one step and does not chain: with Default alone assigned, the normal state gets that
// colour, but the hot state reads the empty Normal slot and gets clDefault.
TColor TcxButtonColors::ColorFor(TcxButtonState AState) const {
  const TcxButtonAssignedColor I = ColorIndexOf(AState, false);
  if (FAssignedColors.Contains(I)) return FColors[I];
  return AState == cxbsNormal ? FColors[cxbcDefault] : FColors[cxbcNormal];
}

// Text colours have no fallback among themselves. clDefault tells GetDrawParams to ask the painter
// for the colour instead.
TColor TcxButtonColors::TextColorFor(TcxButtonState AState) const {
  const TcxButtonAssignedColor I = ColorIndexOf(AState, true);
  return FAssignedColors.Contains(I) ? FColors[I] : clDefault;
}

// Array and mask are copied together because the lookups trust the mask. The link to the button
// stays as it was, so the colours repaint their own button and not the source's.
void TcxButtonColors::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxButtonColors*>(Source)) {
    FColors = S->FColors;
    FAssignedColors = S->FAssignedColors;
    Changed();
  } else {
    TPersistent::Assign(Source);
  }
}

// =============================================================================================
// Glyph lists and their cache

namespace {

// Keyed transparency: the drawn alpha is dropped so the mask follows the key colour.
void DropAlpha(TcxBitmap& Image) {
  TRGBColors Pixels;
  Image.ReadPixels(Pixels);
  // Clears the top byte of the pixel and leaves its three colour bytes, so a comparison with the
  // key colour sees colour alone.
  for (uint32_t& P : Pixels) P &= 0x00FFFFFFu;
  Image.WritePixels(Pixels);
}

// State shared by the buttons' glyphs: the cache, and the number of glyphs that may still hold
// slots in it.
struct TGlyphUnit {
  std::unique_ptr<TcxGlyphCache> Cache;
  Integer Glyphs = 0;  // living button glyphs
};

// A function-local static is built on first use, so a glyph made during static initialisation
// still finds it ready.
TGlyphUnit& G() {
  static TGlyphUnit Unit;
  return Unit;
}

// Creates the cache on demand, unlike GlyphCache below, which may return null.
TcxGlyphCache* EnsureCache() {
  if (!G().Cache) G().Cache = std::make_unique<TcxGlyphCache>();
  return G().Cache.get();
}

}  // namespace

TcxGlyphCache* GlyphCache() { return G().Cache.get(); }

// The list gets no owner component; the cache that made it deletes it.
TcxGlyphList::TcxGlyphList(Integer AWidth, Integer AHeight) : TcxImageList(nullptr) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

// Takes the lowest free slot before growing the list, so indexes held by other glyphs do not move.
// With slots 0 to 2 in use and 1 released, the next picture replaces slot 1 and returns 1. A
// failed add returns -1 and counts nothing.
Integer TcxGlyphList::AddGlyph(TBitmap* ABitmap, TBitmap* AMask) {
  Integer Slot = -1;
  for (size_t I = 0; I < FUsed.size(); ++I)
    if (!FUsed[I]) {
      Slot = static_cast<Integer>(I);
      break;
    }
  if (Slot < 0) {
    Slot = AddBitmap(ABitmap, AMask);
    if (Slot < 0) return -1;
    // FUsed runs parallel to the pictures in the list, so it grows to cover the new index.
    FUsed.resize(Slot + 1, false);
  } else {
    ReplaceBitmap(Slot, ABitmap, AMask);
  }
  FUsed[Slot] = true;
  ++FUsedCount;
  return Slot;
}

// The picture stays in the list and its slot is merely marked free for AddGlyph to overwrite. The
// check keeps a repeated release from lowering the count twice.
void TcxGlyphList::ReleaseGlyph(Integer AIndex) {
  if (!SlotUsed(AIndex)) return;
  FUsed[AIndex] = false;
  --FUsedCount;
}

// The lists are held by plain pointers and belong to the cache.
TcxGlyphCache::~TcxGlyphCache() {
  for (TcxGlyphList* L : FLists) delete L;
}

// Pictures in an image list share one size, so there is a list per size, made when first asked
// for. The search starts at the newest list.
TcxGlyphList* TcxGlyphCache::ListFor(Integer AWidth, Integer AHeight) {
  for (auto I = FLists.rbegin(); I != FLists.rend(); ++I)
    if ((*I)->Width() == AWidth && (*I)->Height() == AHeight) return *I;
  FLists.push_back(new TcxGlyphList(AWidth, AHeight));
  return FLists.back();
}

// Glyphs of equal size share a list, so it is deleted only after its last slot is released. Null,
// or a list the cache does not hold, is ignored.
void TcxGlyphCache::ReturnList(TcxGlyphList* AList) {
  if (!AList || AList->UsedCount() > 0) return;
  auto I = std::find(FLists.begin(), FLists.end(), AList);
  if (I == FLists.end()) return;
  FLists.erase(I);
  delete AList;
}

// =============================================================================================
// Image info

TcxButtonImageInfo::TcxButtonImageInfo(const TNotifyEvent& AOnChange)
    : FGlyph(std::make_unique<TBitmap>()), FOnChange(AOnChange) {
  // The bitmap reports its own changes to the same handler, which is why SetGlyph below does not
  // call Changed.
  FGlyph->SetOnChange(FOnChange);
}

// Unhooked first, so that freeing the bitmap cannot call into an owner that is itself being
// destroyed.
TcxButtonImageInfo::~TcxButtonImageInfo() { FGlyph->SetOnChange(TNotifyEvent()); }

void TcxButtonImageInfo::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}

// The picture is copied into the bitmap held here and the caller keeps its own. Null empties it.
void TcxButtonImageInfo::SetGlyph(TBitmap* Value) {
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->Assign(nullptr);
}

// A bitmap glyph takes precedence over the list, and index -1 shows nothing; in both cases a new
// list changes nothing visible and is not announced.
void TcxButtonImageInfo::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  FImages = Value;
  if (!HasGlyph() && FImageIndex != -1) Changed();
}

void TcxButtonImageInfo::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (!HasGlyph() && FImages) Changed();
}

// An index outside the list counts as no image, so the button is then laid out as if it had text
// alone.
bool TcxButtonImageInfo::IsImageAssigned() const {
  return HasGlyph() || (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count());
}

// For a bitmap this is the size of the whole strip with its state pictures; GlyphSize cuts it down
// to one.
TSize TcxButtonImageInfo::ImageSize() const {
  if (HasGlyph()) return TSize{FGlyph->Width(), FGlyph->Height()};
  if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) return TSize{FImages->Width(), FImages->Height()};
  return TSize{0, 0};
}

// =============================================================================================
// Button glyph

TcxButtonGlyph::TcxButtonGlyph() {
  // Counted for as long as the glyph lives, since the destructor of the last one decides whether
  // the cache goes.
  ++G().Glyphs;
  EnsureCache();
  FImageInfo = std::make_unique<TcxButtonImageInfo>(TNotifyEvent(this, &TcxButtonGlyph::ImageChanged));
}

TcxButtonGlyph::~TcxButtonGlyph() {
  // The slots go back while the cache surely exists. After that the last glyph removes the cache,
  // provided no list is left in it.
  ReleaseImages();
  FImageInfo.reset();
  --G().Glyphs;
  if (G().Glyphs == 0 && G().Cache && G().Cache->IsEmpty()) G().Cache.reset();
}

// Guesses the number of state pictures from the shape, taking them as square. A 64x16 bitmap
// counts as 4 pictures; 80x16 would be 5, over the limit, and counts as one. An empty bitmap also
// gives 1, so the count stays a valid divisor.
void TcxButtonGlyph::SetGlyph(TBitmap* Value) {
  FImageInfo->SetGlyph(Value);
  TBitmap* B = FImageInfo->Glyph();
  Integer N = 1;
  if (B->Height() > 0 && B->Width() % B->Height() == 0 && B->Width() / B->Height() < 5)
    N = std::max(1, B->Width() / B->Height());
  FNumGlyphs = N;
  // The bitmap's own notification has already run with the old count, so pictures are dropped once
  // more now that the new count is set.
  ImageChanged(this);
}

// Values outside 1 to 4 are pulled into the range, not refused.
void TcxButtonGlyph::SetNumGlyphs(Integer Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  ImageChanged(this);
}

// The rendered pictures are dropped before the owner is told, so the repaint that follows renders
// them anew.
void TcxButtonGlyph::ImageChanged(TObject*) {
  ReleaseImages();
  if (FOnChange.Assigned()) FOnChange(this);
}

// Slots are released before the list is returned, because ReturnList keeps a list that still has
// used slots. The pointer is then cleared: the list may be gone, and the next pictures may have
// another size.
void TcxButtonGlyph::ReleaseImages() {
  for (Integer& I : FIndexes) {
    if (I >= 0 && FGlyphList) FGlyphList->ReleaseGlyph(I);
    I = -1;
  }
  if (FGlyphList && G().Cache) G().Cache->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

TSize TcxButtonGlyph::GlyphSize() const {
  // A list image is cut like a strip too.
  TSize S = FImageInfo->ImageSize();
  // Only the width is divided: a 64x16 strip of 4 gives 16x16. FNumGlyphs is kept at 1 or more, so
  // the division is valid.
  S.cx /= FNumGlyphs;
  return S;
}

// Gives the picture's place in the strip: 0 for the normal, hot and default states, 1 for
// disabled, 2 for pressed. Pressed falls back to 0 when the strip has fewer than three pictures.
// Disabled stays 1 even for a single picture, which tells RenderImage to make the disabled look
// itself.
Integer TcxButtonGlyph::GlyphImageOf(TcxButtonState AState, Integer ANumGlyphs) {
  switch (AState) {
    case cxbsDisabled: return 1;
    case cxbsPressed: return ANumGlyphs >= 3 ? 2 : 0;
    default: return 0;
  }
}

void TcxButtonGlyph::TextOffsets(TRect& R) {
  // The rectangle carries four margins, not a position. A caption without an image gets 1 pixel on
  // the left and 2 on the right.
  R = IsImageAssigned() ? TRect{0, 0, 0, 0} : TRect{1, 0, 2, 0};
}

// Renders a picture on first use and keeps its index until ReleaseImages. A result of -1 means
// nothing to draw; since it is also the mark of an unrendered picture, the next call tries again.
Integer TcxButtonGlyph::ImageIndexFor(TcxButtonState AState) {
  const Integer Image = GlyphImageOf(AState, FNumGlyphs);
  if (FIndexes[Image] < 0 && IsImageAssigned()) FIndexes[Image] = RenderImage(Image);
  return FIndexes[Image];
}

// Builds one state's picture with its mask and puts it into the list for its size. The source is
// the bitmap strip if there is one, otherwise the image list. The returned slot is owned by this
// glyph until ReleaseImages.
Integer TcxButtonGlyph::RenderImage(Integer AImage) {
  const TSize S = GlyphSize();
  // A strip 3 pixels wide cut into 4 has a glyph width of 0 and ends here.
  if (S.cx <= 0 || S.cy <= 0) return -1;
  // Without an alpha channel the mask comes from the key colour.
  TcxBitmap Image(S.cx, S.cy, pf24bit);
  TBitmap Mask;
  Mask.SetPixelFormat(pf24bit);
  Mask.SetSize(S.cx, S.cy);
  const TRect R{0, 0, S.cx, S.cy};
  if (FImageInfo->HasGlyph()) {
    TBitmap* Strip = FImageInfo->Glyph();
    const TColor Key = Strip->TransparentColor();
    // A single picture has no disabled part, so the look is drawn from it over a ground of the key
    // colour, which the mask then makes transparent.
    if (AImage == 1 && FNumGlyphs == 1) {
      Image.Canvas()->Brush()->SetColor(Key);
      Image.Canvas()->FillRect(R);
      DrawStatefulGlyph(Image.Canvas()->Handle(), R, R, Strip, nullptr, -1, gdsDisabled, TcxStretch::Plain, nullptr,
                        Key);
      DropAlpha(Image);
    } else {
      // For image 2 of 16-pixel glyphs, the source runs from column 32 to 48.
      const Integer Part = AImage < FNumGlyphs ? AImage : 0;
      const TRect Src{Part * S.cx, 0, Part * S.cx + S.cx, S.cy};
      Image.Canvas()->CopyRect(R, Strip->Canvas(), Src);
    }
    // The key was read from the whole strip, so its parts are masked with one colour whatever
    // their own corner pixels hold.
    Image.SetTransparentColor(Key);
    CopyBitmapKeyingTransparentColor(&Image, &Mask);
    Strip->Dormant();
  } else {
    TCustomImageList* List = FImageInfo->Images();
    if (AImage == 1) {
      // A key colour the disabled look never produces.
      const TColor Key = static_cast<TColor>(RGB(255, 0, 255));
      Image.Canvas()->Brush()->SetColor(Key);
      Image.Canvas()->FillRect(R);
      DrawStatefulGlyph(Image.Canvas()->Handle(), R, R, nullptr, List, FImageInfo->ImageIndex(), gdsDisabled,
                        TcxStretch::Plain, nullptr, Key);
      DropAlpha(Image);
      Image.SetTransparentColor(Key);
      CopyBitmapKeyingTransparentColor(&Image, &Mask);
    } else {
      // The list's picture is as wide as the whole strip: only the glyph's width of it is kept.
      TBitmap Whole, WholeMask;
      TcxImageList::ReadPlatformImage(List->Handle(), FImageInfo->ImageIndex(), &Whole, &WholeMask);
      Image.Canvas()->CopyRect(R, Whole.Canvas(), R);
      if (!WholeMask.Empty()) Mask.Canvas()->CopyRect(R, WholeMask.Canvas(), R);
    }
  }
  // One list serves the glyph's pictures, which share a size until ReleaseImages clears the
  // pointer.
  if (!FGlyphList) FGlyphList = EnsureCache()->ListFor(S.cx, S.cy);
  return FGlyphList->AddGlyph(&Image, &Mask);
}

// Places glyph and caption relative to the client's corner, and adds that corner and AOffset only
// at the end. The layout direction is the main axis, where margin and spacing apply; on the other
// axis both parts are centred.
void TcxButtonGlyph::CalcLayout(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                                TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TPoint& AGlyphPos,
                                TRect& ATextBounds, Integer ABiDiFlags, bool AWordWrap) {
  // Right-to-left reading mirrors left and right layouts; top and bottom stay.
  if (ABiDiFlags & DT_RIGHT) {
    if (ALayout == blGlyphLeft)
      ALayout = blGlyphRight;
    else if (ALayout == blGlyphRight)
      ALayout = blGlyphLeft;
  }
  // A caption next to an image stays on one line; Draw repeats this condition in its flags, and
  // the two must agree or the text would not fit its measured box.
  const bool Wrap = AWordWrap && !IsImageAssigned();
  TSize TextSize{0, 0};
  if (ACaption.empty()) {
    ATextBounds = TRect{0, 0, 0, 0};
  } else {
    TRect Offs;
    TextOffsets(Offs);
    // DT_CALCRECT replaces these bounds with the measured ones and uses the width as the wrapping
    // limit. In a 100-pixel client without image the box starts as 1 to 98; a 40-pixel text gives
    // 1 to 41, and with the margins a text width of 43.
    ATextBounds = TRect{Offs.left, Offs.top, AClient.right - AClient.left - Offs.right, -Offs.bottom};
    ::DrawText(ACanvas->Handle(), ACaption.c_str(), static_cast<int>(ACaption.size()), &ATextBounds,
               DT_CALCRECT | static_cast<UINT>(ABiDiFlags) | (Wrap ? DT_WORDBREAK : 0));
    TextSize.cx = ATextBounds.right - ATextBounds.left + Offs.left + Offs.right;
    TextSize.cy = ATextBounds.bottom - ATextBounds.top + Offs.top + Offs.bottom;
  }
  const Integer CW = AClient.right - AClient.left, CH = AClient.bottom - AClient.top;
  const TSize GS = IsImageAssigned() ? GlyphSize() : TSize{0, 0};
  TPoint GP{0, 0}, TP{0, 0};
  const bool Vertical = ALayout == blGlyphTop || ALayout == blGlyphBottom;
  if (Vertical) {
    GP.x = (CW - GS.cx) / 2;
    TP.x = (CW - TextSize.cx) / 2;
  } else {
    GP.y = (CH - GS.cy) / 2;
    // The extra 1 can lift the caption: text 14 high in a client of 25 starts at (25 - 14 - 1) / 2
    // = 5.
    TP.y = (CH - TextSize.cy - 1) / 2;
  }
  // Spacing lies between two parts; with one of them missing it must not push the other off
  // centre.
  if (TextSize.cx == 0 || GS.cx == 0) ASpacing = 0;
  const Integer Client = Vertical ? CH : CW;
  const Integer Glyph = Vertical ? GS.cy : GS.cx;
  const Integer Text = Vertical ? TextSize.cy : TextSize.cx;
  // -1 asks for an automatic value. Take a client of 100, glyph 16 and text 40. Both automatic
  // gives (100 - 56) / 3 = 14 for each. An automatic margin with spacing 4 gives 20, so the text
  // starts at 40 and ends at 80. Automatic spacing with margin 10 gives (100 - 10 - 56) / 2 = 17.
  // Content wider than the client makes an automatic margin negative, and PaintButton's clipping
  // cuts the overhang.
  if (AMargin == -1 && ASpacing == -1) {
    AMargin = (Client - (Glyph + Text)) / 3;
    ASpacing = AMargin;
  } else if (AMargin == -1) {
    AMargin = (Client - (ASpacing + Glyph + Text)) / 2;
  } else if (ASpacing == -1) {
    ASpacing = (Client - AMargin - Glyph - Text) / 2;
  }
  // The margin is measured from the edge the glyph sits on, so right and bottom layouts count back
  // from the far edge and place the text before the glyph.
  switch (ALayout) {
    case blGlyphLeft:
      GP.x = AMargin;
      TP.x = GP.x + GS.cx + ASpacing;
      break;
    case blGlyphRight:
      GP.x = CW - AMargin - GS.cx;
      TP.x = GP.x - ASpacing - TextSize.cx;
      break;
    case blGlyphTop:
      GP.y = AMargin;
      TP.y = GP.y + GS.cy + ASpacing;
      break;
    case blGlyphBottom:
      GP.y = CH - AMargin - GS.cy;
      TP.y = GP.y - ASpacing - TextSize.cy;
      break;
  }
  AGlyphPos = TPoint{GP.x + AClient.left + AOffset.x, GP.y + AClient.top + AOffset.y};
  const Integer DX = AClient.left + TP.x + AOffset.x, DY = AClient.top + TP.y + AOffset.y;
  // The measured bounds already start at the left text margin, so they are shifted and not
  // rebuilt.
  ATextBounds = TRect{ATextBounds.left + DX, ATextBounds.top + DY, ATextBounds.right + DX, ATextBounds.bottom + DY};
}

// Draws picture and caption but no face. The caller must have set the canvas font, colour
// included, because the caption is measured and drawn with it.
void TcxButtonGlyph::Draw(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                          TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TcxButtonState AState,
                          Integer ABiDiFlags, bool, bool AWordWrap) {
  TPoint GlyphPos;
  TRect TextBounds;
  CalcLayout(ACanvas, AClient, AOffset, ACaption, ALayout, AMargin, ASpacing, GlyphPos, TextBounds, ABiDiFlags,
             AWordWrap);
  if (IsImageAssigned()) {
    // The index comes first: rendering the picture may be what creates FGlyphList.
    const Integer Index = ImageIndexFor(AState);
    if (Index >= 0 && FGlyphList) FGlyphList->Draw(ACanvas, GlyphPos.x, GlyphPos.y, Index);
  }
  if (ACaption.empty()) return;
  const TBrushStyle OldStyle = ACanvas->Brush()->Style();
  // A clear brush keeps the text from filling its background over the face; the old style is put
  // back at the end.
  ACanvas->Brush()->SetStyle(bsClear);
  const UINT Flags = static_cast<UINT>(ABiDiFlags) | DT_CENTER | DT_VCENTER |
                     (AWordWrap && !IsImageAssigned() ? DT_WORDBREAK : 0);
  TRect R = TextBounds;
  // Disabled text is drawn twice, first a highlight copy one pixel to the right and down, then the
  // text over it in its own colour, which gives an engraved look. The font colour is restored in
  // between because the second pass reads it.
  if (AState == cxbsDisabled) {
    const TColor FontColor = ACanvas->Font()->Color();
    ACanvas->Font()->SetColor(clBtnHighlight);
    TRect Shifted{R.left + 1, R.top + 1, R.right + 1, R.bottom + 1};
    ::SetTextColor(ACanvas->Handle(), ColorToRGB(clBtnHighlight));
    ::DrawText(ACanvas->Handle(), ACaption.c_str(), static_cast<int>(ACaption.size()), &Shifted, Flags);
    ACanvas->Font()->SetColor(FontColor);
  }
  ::SetTextColor(ACanvas->Handle(), ColorToRGB(ACanvas->Font()->Color()));
  ::DrawText(ACanvas->Handle(), ACaption.c_str(), static_cast<int>(ACaption.size()), &R, Flags);
  ACanvas->Brush()->SetStyle(OldStyle);
}

// =============================================================================================
// Push button

namespace {

// A TBitmap's streamed picture is read and written through the glyph.
TBitmap* ButtonGlyphBitmap(const TcxCustomButton& B) { return B.Glyph(); }

// GetKeyState is negative while the key is held; VK_MENU is Alt.
bool IsShiftOrAlt() { return GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0; }

}  // namespace

VC_IMPLEMENT_CLASS(TcxCustomButton) {
  using T = TcxCustomButton;
  c.Implements<IcxSkinSupport>();
  c.Property("Colors", &T::Colors, &T::SetColors).Stored(&T::IsColorsStored);
  c.Property("DropDownMenu", &T::DropDownMenu, &T::SetDropDownMenu);
  c.Property("Kind", &T::Kind, &T::SetKind).Default(cxbkStandard);
  // Must match the constructor, which switches double buffering on: by the class library's
  // convention a value equal to the default is not streamed.
  c.Property("DoubleBuffered", &T::DoubleBuffered, &T::SetDoubleBuffered).Default(true);
  c.Property("LookAndFeel", &T::LookAndFeel, &T::SetLookAndFeel);
  c.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(paLeft);
  // A popup menu or any component offering one: the button's own, not the platform's menu property.
  c.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  c.Property("UseSystemPaint", &T::UseSystemPaint, &T::SetUseSystemPaint).Default(false);
  c.Property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(false);
  c.Property("CanBeFocused", &T::CanBeFocused, &T::SetCanBeFocused).Default(true);
  c.Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
  c.Property("Down", &T::Down, &T::SetDown).Default(false);
  c.Property("Layout", &T::Layout, &T::SetLayout).Default(blGlyphLeft);
  c.Property("Margin", &T::Margin, &T::SetMargin).Default(-1);
  c.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(4);
  c.Property("Glyph", &ButtonGlyphBitmap, &T::SetGlyph);
  c.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Default(1);
  c.Property("OnDropDownMenuPopup", &T::OnDropDownMenuPopup, &T::SetOnDropDownMenuPopup);
  c.Property("OnGetDrawParams", &T::OnGetDrawParams, &T::SetOnGetDrawParams);
}

VC_IMPLEMENT_CLASS(TcxButton) { c.Property("Action", &TControl::Action, &TControl::SetAction); }

TcxCustomButton::TcxCustomButton(TComponent* AOwner) : TButton(AOwner) {
  FColors = std::make_unique<TcxButtonColors>(this);
  FControlCanvas = std::make_unique<TCanvas>();
  // FCanvas draws through FControlCanvas, which must therefore exist first. It has a device
  // context only during DrawItem and PreferredSize.
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxCustomButton::LookAndFeelChanged));
  SetDoubleBuffered(true);
  TControlStyle S = ControlStyle();
  // csOpaque promises that the button fills its whole rectangle, which goes with the ignored
  // WM_ERASEBKGND in Dispatch.
  S.Include(csOpaque);
  S.Include(csReflector);
  SetControlStyle(S);
}

TcxCustomButton::~TcxCustomButton() {
  // DrawItem checks this flag, so a draw request that arrives during teardown is dropped.
  FDestroying = true;
  // The link goes while the glyph it would clear still exists.
  SetAction(nullptr);
  // Ends mouse tracking, which was handed a pointer to this button in MouseEnter.
  UntrackMouseLeave(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent());
}

// A descendant can supply its own glyph class here. A null maker or a null result makes
// ButtonGlyph use the plain one.
TcxButtonGlyphClass TcxCustomButton::GlyphClass() const {
  return [] { return new TcxButtonGlyph; };
}

// The constructor cannot ask a descendant for its glyph kind, so the glyph waits for its first use:
// one glyph for the button's life, whoever holds a pointer to it.
TcxButtonGlyph* TcxCustomButton::ButtonGlyph() const {
  if (!FGlyph) {
    const TcxButtonGlyphClass Make = GlyphClass();
    FGlyph.reset(Make ? Make() : nullptr);
    if (!FGlyph) FGlyph = std::make_unique<TcxButtonGlyph>();
    // The cast is needed because the first use may come through a const getter, yet a change of
    // the glyph has to repaint the button.
    FGlyph->SetOnChange(TNotifyEvent(const_cast<TcxCustomButton*>(this), &TcxCustomButton::GlyphChanged));
  }
  return FGlyph.get();
}

void TcxCustomButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // Always drawn by the button itself.
  Params.Style = (Params.Style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TcxCustomButton::CreateWnd() {
  TButton::CreateWnd();
  // SetButtonStyle reports later changes, so the starting state is read here.
  FIsDefault = Default();
  // The image of the first state is ready before the first paint.
  if (ButtonGlyph()->IsImageAssigned()) ButtonGlyph()->ImageIndexFor(Enabled() ? cxbsNormal : cxbsDisabled);
}

void TcxCustomButton::DestroyWnd() {
  // Sent and not posted: a posted message would be lost with the window and leave FMenuDropped
  // set.
  if (FMenuDropped && HandleAllocated()) SendMessage(Handle(), CM_CLOSEUPPOPUPMENU, 0, 0);
  TButton::DestroyWnd();
}

void TcxCustomButton::SetButtonStyle(bool ADefault) {
  // The platform would set BS_DEFPUSHBUTTON and lose BS_OWNERDRAW: keep the flag and repaint.
  if (ADefault == FIsDefault) return;
  FIsDefault = ADefault;
  Invalidate();
}

// True when the button and its parents up to the form are visible and enabled. What lies above the
// form is not asked, and a button without a form cannot operate. The accelerator uses this instead
// of CanFocus.
bool TcxCustomButton::CanOperate() {
  TCustomForm* Form = ::GetParentForm(this);
  if (!Form) return false;
  for (TControl* C = this; C; C = C->Parent()) {
    if (!C->Visible() || !C->Enabled()) return false;
    if (C == Form) break;
  }
  return true;
}

bool TcxCustomButton::CanFocus() { return CanOperate() && FCanBeFocused; }

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Menus are not owned here; clearing the pointer keeps a freed one from being opened later.
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  FDropDownMenu = Value;
  // Asks the menu to report its end even when it belongs to another form, which is what brings it
  // to Notification.
  if (Value) Value->FreeNotification(this);
}

void TcxCustomButton::SetPopupMenu(TComponent* Value) {
  IcxPopupMenuProvider* Provider = nullptr;
  // A component that is neither a popup menu nor a provider of one is taken as null, so it also
  // clears a menu set before.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !Supports(Value, Provider)) Value = nullptr;
  if (FPopupMenu == Value) return;
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Rebuilding goes through DestroyWnd, which closes up a dropped menu's state before the new kind
  // is painted.
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TcxCustomButton::SetMargin(Integer Value) {
  // -1 means automatic and is the lowest value taken; smaller ones are ignored.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TcxCustomButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TcxCustomButton::SetUseSystemPaint(bool Value) {
  if (FUseSystemPaint == Value) return;
  FUseSystemPaint = Value;
  Invalidate();
}

// AllowAllUp and CanBeFocused belong to the whole group: the broadcast makes its other buttons
// copy both from this one.
void TcxCustomButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  BroadcastGroupState();
}

void TcxCustomButton::SetCanBeFocused(bool Value) {
  if (FCanBeFocused == Value) return;
  FCanBeFocused = Value;
  BroadcastGroupState();
}

void TcxCustomButton::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  // The new index is stored before SetDown runs. With the old one still in place, a down button in
  // a group without AllowAllUp would refuse to come up on leaving it. On joining a group while
  // down, the broadcast releases the one that was down there.
  FGroupIndex = Value;
  if (Value == 0)
    SetDown(false);
  else
    BroadcastGroupState();
}

void TcxCustomButton::SetDown(bool Value) {
  // A button outside a group has no down state.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // A down button of a group without AllowAllUp is released only by another of its group.
  if (FDown && !FAllowAllUp && FGroupIndex != 0) return;
  FDown = Value;
  // FDown is already set here because the receivers read it from the sender to decide whether to
  // come up.
  if (Value) BroadcastGroupState();
  Invalidate();
}

void TcxCustomButton::ToggleDown() {
  if (FGroupIndex == 0) return;
  SetDown(!FDown);
  // The action gets FDown as it ended up, since SetDown may have refused to release the button.
  if (auto* A = dynamic_cast<TCustomAction*>(Action())) A->SetChecked(FDown);
}

// A group consists of buttons with the same index under the same parent. Receivers leave the
// result at 0, so the parent's broadcast is not cut short and reaches them all.
void TcxButton::BroadcastGroupState() {
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage M{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(M);
}

void TcxCustomButton::GlyphChanged(TObject*) { Invalidate(); }

void TcxCustomButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (FUseSystemPaint && HandleAllocated())
    RecreateWnd();
  else
    Invalidate();
}

// A skin takes precedence over the look's own painter, with the standard painter as the last
// choice.
TcxCustomLookAndFeelPainter* TcxCustomButton::ButtonPainter() {
  if (TcxCustomLookAndFeelPainter* Skin = FLookAndFeel->SkinPainter()) return Skin;
  TcxCustomLookAndFeelPainter* P = FLookAndFeel->Painter();
  // No "Button" theme class ever opens here, so an Office 11 button takes the standard painter.
  if (!P || P->PainterStyle() == lfsOffice11) return TcxStandardLookAndFeelPainter::Instance();
  return P;
}

// The order of the tests is the ranking: disabled, pressed, hot, then normal or default. A
// disabled toggle that is down therefore shows as disabled. A toggle button does not take the
// default look, even when focused.
TcxButtonState TcxCustomButton::ButtonState() {
  if (!Enabled()) return cxbsDisabled;
  if (FPressed || (FMenuDropped && FKind == cxbkDropDown) || (FDown && IsToggleMode())) return cxbsPressed;
  if (FHot) return cxbsHot;
  if ((!FFocusedLook && !FIsDefault) || IsToggleMode()) return cxbsNormal;
  return cxbsDefault;
}

// The font is copied to the canvas so that the state's text colour does not alter the control's
// own font. AColor may come back as clDefault when no colour is assigned.
void TcxCustomButton::GetDrawParams(TcxButtonState& AState, TColor& AColor) {
  AState = ButtonState();
  FCanvas->Font()->Assign(Font());
  AColor = FColors->ColorFor(AState);
  TColor Text = FColors->TextColorFor(AState);
  if (Text == clDefault) Text = ButtonPainter()->ButtonGlyphColor(AState, Font()->Color());
  FCanvas->Font()->SetColor(Text);
}

// The area inside the painter's frame, without the arrow part of a split button. With a width of
// 75 and a frame of 2 it runs from 2 to 73, or to 60 for a split button.
TRect TcxCustomButton::ContentRectFor(TcxButtonState AState) {
  TRect R = ClientRect();
  const Integer F = ButtonPainter()->ButtonFrameSize(AState);
  R = TRect{R.left + F, R.top + F, R.right - F, R.bottom - F};
  if (FKind == cxbkDropDownButton) R.right -= 13;
  return R;
}

void TcxCustomButton::SyncActionImage() {
  // Without an action the glyph keeps the images given to it.
  TBasicAction* B = Action();
  if (!B) return;
  auto* A = dynamic_cast<TCustomAction*>(B);
  // An action without a list, or one that is no TCustomAction, clears the image instead of leaving
  // the old one.
  ButtonGlyph()->SetImages(A && A->ActionList() ? A->ActionList()->Images() : nullptr);
  ButtonGlyph()->SetImageIndex(A ? A->ImageIndex() : -1);
}

// The button's link to its action: the action's image goes to the glyph, and leaves it with the link.
class TcxButtonActionLink : public TControlActionLink {
public:
  explicit TcxButtonActionLink(TcxCustomButton* AClient);
  ~TcxButtonActionLink() override;
  void SetImageIndex(Integer Value) override;

private:
  // Not owned. The button's destructor drops its action, and with it the link, before its own
  // parts go.
  TcxCustomButton* FButton;
};

TControlActionLink* TcxCustomButton::CreateActionLink() { return new TcxButtonActionLink(this); }

TcxButtonActionLink::TcxButtonActionLink(TcxCustomButton* AClient) : TControlActionLink(AClient), FButton(AClient) {}

TcxButtonActionLink::~TcxButtonActionLink() {
  // During the button's destruction the glyph is left alone; otherwise the image that came from
  // the action is removed with the link.
  if (FButton->IsBeingDestroyed()) return;
  FButton->ButtonGlyph()->SetImages(nullptr);
  FButton->ButtonGlyph()->SetImageIndex(-1);
  FButton->Invalidate();
}

// The index passed in is not used: list and index are read together from the action, so they
// match.
void TcxButtonActionLink::SetImageIndex(Integer) {
  FButton->SyncActionImage();
  FButton->Invalidate();
}

void TcxCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  SyncActionImage();
}

// Paints back to front: parent background, face, glyph and caption, arrow part, focus rectangle.
// It needs the device context DrawItem puts into FControlCanvas.
void TcxCustomButton::PaintButton() {
  TcxCustomLookAndFeelPainter* Painter = ButtonPainter();
  TRect R = ClientRect();
  // A skin may leave parts of the rectangle uncovered, so the parent's picture goes underneath
  // first.
  if (FLookAndFeel->SkinPainter()) CopyParentImage(this, FCanvas.get(), R);
  TRect Arrow{0, 0, 0, 0};
  if (FKind == cxbkDropDown) {
    // A pure drop-down button looks pressed exactly while its menu is open, whatever the platform
    // reported.
    FPressed = FMenuDropped;
  } else if (FKind == cxbkDropDownButton) {
    // The arrow part is 15 wide but the face gives up 13, so they overlap by 2 pixels: at width 75
    // the face spans 0 to 62 and the arrow 60 to 75. ContentRectFor and DropDownArea repeat these
    // numbers and must change with them.
    Arrow = TRect{R.right - 15, R.top, R.right, R.bottom};
    R.right -= 13;
  }
  TcxButtonState S;
  TColor C;
  GetDrawParams(S, C);
  // The event runs after the defaults are settled and before anything is painted with them, so the
  // face and caption below use S, C and the canvas font as it leaves them.
  if (FOnGetDrawParams.Assigned()) FOnGetDrawParams(this, S, C, FCanvas->Font());
  // The empty caption makes the painter draw the face alone; the text comes from the glyph's Draw.
  Painter->PaintButtonFace(FCanvas.get(), R, "", S, true, C, FCanvas->Font()->Color(), false);
  TPoint O{0, 0};
  if (S == cxbsPressed) {
    const Integer Shift = Painter->ButtonPressedShift();
    if (Shift != 0) O = TPoint{Shift, Shift};
  }
  FCanvas->PushClipRegion();
  FCanvas->ClipToRect(ContentRectFor(S));
  // Takes up the list and index the action has now. Unchanged values return early in the setters,
  // so painting does not keep invalidating itself.
  SyncActionImage();
  // The glyph draws on FControlCanvas, so the font with its state colour is handed over.
  FControlCanvas->SetFont(FCanvas->Font());
  // Layout uses the default state's rectangle while clipping uses the current one, so the content
  // does not jump when the frame width differs between states.
  ButtonGlyph()->Draw(FControlCanvas.get(), ContentRectFor(cxbsDefault), O, Caption(), FLayout, FMargin, FSpacing,
                      S, DrawTextBiDiModeFlags(0), false, WordWrap());
  FCanvas->PopClipRegion();
  if (FKind == cxbkDropDownButton) {
    TcxButtonState AS;
    // With the menu open the arrow looks pressed. When just the face is pressed the arrow stays
    // up, so the two parts read as separate buttons.
    if (FMenuDropped)
      AS = cxbsPressed;
    else if (S == cxbsPressed)
      AS = FIsDefault ? cxbsHot : cxbsNormal;
    else
      AS = S;
    Painter->PaintButtonFace(FCanvas.get(), Arrow, "", AS, true, C, FCanvas->Font()->Color(), false);
    Painter->PaintStateArrow(FCanvas.get(), Arrow, AS, adDown);
  }
  if (FCanBeFocused && Focused() && !FMenuDropped) {
    TRect F;
    // R has already lost the arrow part, so the focus rectangle of a split button surrounds its
    // face alone.
    Painter->FocusRectInButton(FCanvas.get(), R, F);
    FControlCanvas->DrawFocusRect(F);
  }
}

void TcxCustomButton::DrawItem(const DRAWITEMSTRUCT& AItem) {
  if (FDestroying) return;
  // The context belongs to this one message, so the canvas lets go of it again after painting.
  FControlCanvas->SetHandle(AItem.hDC);
  // While the arrow part of a split button is held the platform marks the whole button selected:
  // the face stays up. A toggle button keeps the pressed look it set itself.
  if (!FMouseDown)
    FPressed = (AItem.itemState & ODS_SELECTED) != 0;
  else if (!IsToggleMode())
    FPressed = false;
  FFocusedLook = (AItem.itemState & ODS_FOCUS) != 0;
  PaintButton();
  FControlCanvas->SetHandle(nullptr);
}

// The part that opens the menu: the whole button, its right 15 pixels, or an empty rectangle that
// contains no point.
TRect TcxCustomButton::DropDownArea() {
  const TRect R = ClientRect();
  switch (FKind) {
    case cxbkDropDown: return R;
    case cxbkDropDownButton: return TRect{R.right - 15, R.top, R.right, R.bottom};
    default: return TRect{0, 0, 0, 0};
  }
}

// Posting lets the current mouse or key message finish before the menu's own loop starts.
void TcxCustomButton::PostDropDown() {
  if (HandleAllocated()) PostMessage(Handle(), CM_DROPDOWNPOPUPMENU, 0, 0);
}

void TcxCustomButton::DropDownAt(const TPoint& P) {
  const TRect A = DropDownArea();
  if (FKind == cxbkDropDownButton && !PtInRect(&A, P)) return;
  PostDropDown();
}

void TcxCustomButton::DropDownMenuPoint(TPopupMenu* AMenu, TPoint& P) {
  P = TPoint{0, Height()};
  if (FPopupAlignment == paRight) P.x = Width();
  if (FPopupAlignment == paCenter) P.x = Width() / 2;
  P = ClientToScreen(P);
  // The menu opens on the screen of its point, whichever screen holds most of the button.
  TRect Work;
  GetWorkAreaAtPoint(P, Work);
  const Integer MenuHeight = EstimatePopupMenuHeight(AMenu);
  // Without room below, the menu goes above with a gap of 2. For a button 25 high whose bottom is
  // at 1000, a menu of 200 and a work area ending at 1040, the top becomes 1000 - 227 = 773 and
  // the menu ends at 973, above the button's top at 975.
  if (P.y + MenuHeight > Work.bottom) P.y -= MenuHeight + Height() + 2;
}

// The menu variable is passed by reference, and a true result cancels the popup.
bool TcxCustomButton::DoDropDownMenuPopup(TPopupMenu*& AMenu) {
  bool Handled = false;
  if (FOnDropDownMenuPopup.Assigned()) FOnDropDownMenuPopup(this, AMenu, Handled);
  return Handled;
}

bool TcxCustomButton::ShowPopupMenuAt(TComponent* AMenu, Integer X, Integer Y) {
  return ShowControlPopupMenu(this, AMenu, X, Y);
}

bool TcxCustomButton::CanHotTrack() {
  return !FUseSystemPaint && ButtonPainter()->HotTrackedButtons() && Enabled();
}

void TcxCustomButton::MouseEnter() {
  if (FHot || !CanHotTrack() || GetCapture()) return;
  // Tracking is what later calls MouseLeave and ends the hot state.
  TrackMouseLeave(this, TRect{0, 0, Width(), Height()}, this);
  FHot = true;
  Invalidate();
}

void TcxCustomButton::MouseLeave() {
  if (HandleAllocated()) Perform(CM_MOUSELEAVE, 0, 0);
}

void TcxCustomButton::PreferredSize(TSize& ASize) {
  TCanvas* C = FControlCanvas.get();
  // The screen's context is used for measuring, so the button needs no window yet.
  HDC DC = GetDC(nullptr);
  C->SetHandle(DC);
  C->SetFont(Font());
  String Text = RemoveAccelPrefixes(Caption());
  if (Text.empty()) Text = " ";
  ASize.cx = C->TextWidth(Text) + 3 * C->TextWidth("R");
  // Text 16 high gives a button height of 16 * 14 / 8 = 28.
  ASize.cy = MulDiv(C->TextHeight("Wg"), 14, 8);
  // The canvas drops the context before it is released, so it does not keep a dead handle.
  C->SetHandle(nullptr);
  ReleaseDC(nullptr, DC);
}

// For a pure drop-down button a click opens the menu and does not reach the inherited Click.
// FMenuJustClosed swallows the one click whose press closed the menu. If the press has already
// posted an opening, the second message is ignored while the menu is open.
void TcxCustomButton::Click() {
  if (FKind == cxbkDropDown) {
    if (!FMenuDropped && !FMenuJustClosed) PostDropDown();
    FMenuJustClosed = false;
    return;
  }
  if (FKind != cxbkStandard && FMenuJustClosed) {
    FMenuJustClosed = false;
    return;
  }
  TButton::Click();
}

void TcxCustomButton::CloseUpMenu() {
  POINT P{};
  GetCursorPos(&P);
  // The menu's loop took the mouse messages, so the hot state is worked out afresh from the
  // cursor's place.
  FHot = CanHotTrack() && HandleAllocated() && WindowFromPoint(P) == Handle();
  FMenuDropped = false;
  Invalidate();
  if (!IsToggleMode()) FMouseDown = false;
}

void TcxCustomButton::WndProc(TMessage& Message) {
  // Has meaning for the mouse messages below alone; for others the two halves of LParam are
  // something else.
  const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  const bool DropKind = FKind != cxbkStandard;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (DropKind && FMenuDropped) {
        // The click that closed the menu must not open it again.
        FMenuJustClosed = true;
        FMenuDropped = false;
        FPressed = false;
        Invalidate();
      } else if (DropKind && !IsToggleMode()) {
        // The second press of a double click is a press as well.
        const TRect A = DropDownArea();
        // Remembers a press on the arrow, so DrawItem keeps the face up although the platform
        // reports the button as selected.
        if (FKind == cxbkDropDownButton && PtInRect(&A, P)) FMouseDown = true;
        DropDownAt(P);
      }
      // A toggle button handles the press here and returns before the platform's button sees it;
      // the click then comes from the release below, once. The second press of a double click also
      // sets FPressSeen, so a double click toggles twice.
      if (IsToggleMode()) {
        FPressSeen = true;
        if (Message.Msg == WM_LBUTTONDBLCLK) {
          DblClick();
          Invalidate();
          return;
        }
        FMouseDown = true;
        Invalidate();
        if (DropKind) DropDownAt(P);
        const TRect A = DropDownArea();
        FPressed = !PtInRect(&A, P);
        // The platform does not see this press, so the focus has to be moved here.
        if (CanFocus()) SetFocus();
        return;
      }
      // Every click of a double click counts as a click.
      if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
      break;
    case WM_LBUTTONUP:
      if (IsToggleMode()) {
        // The menu's own loop takes the press that closes it: the release that follows is no click.
        const bool Pressed = FPressSeen;
        FPressSeen = false;
        // Toggling comes before Click, so a click handler reads the new Down.
        if (Pressed) ToggleDown();
        // Both flags clear on every release: a grouped button's face then follows Down alone.
        FMouseDown = false;
        FPressed = false;
        if (Pressed) Click();
        Invalidate();
        return;
      }
      if (FKind == cxbkDropDownButton) FMouseDown = false;
      break;
    case WM_KEYUP:
      // Toggles ahead of the inherited handling, in which the platform turns the released space
      // bar into a click.
      if (IsToggleMode() && Message.WParam == VK_SPACE) ToggleDown();
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (FKind == cxbkDropDownButton && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) && IsShiftOrAlt()) {
        if (!FMenuDropped) PostDropDown();
        Message.Result = 0;
        return;
      }
      break;
    case WM_MOUSEMOVE: {
      const TRect C = ClientRect();
      // MouseEnter refuses while a window has the capture; the first move after that makes the
      // button hot.
      if (!FHot && PtInRect(&C, P) && CanHotTrack() && !GetCapture()) Perform(CM_MOUSEENTER, 0, 0);
      break;
    }
    default: break;
  }
  TButton::WndProc(Message);
}

void TcxCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    case CN_MEASUREITEM: {
      auto* M = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      M->itemWidth = static_cast<UINT>(Width());
      // Result 1 tells the platform that the owner-draw message was handled.
      M->itemHeight = static_cast<UINT>(Height());
      Message.Result = 1;
      return;
    }
    case WM_ERASEBKGND:
      // DrawItem covers the whole area, so erasing first would just add flicker.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
      MouseEnter();
      break;
    case CM_MOUSELEAVE:
      UntrackMouseLeave(this);
      // Leaving the button ends a press, except while its menu is open.
      FMouseDown = FMenuDropped;
      if (FHot) {
        FHot = false;
        Invalidate();
      }
      // The parent and OnMouseLeave hear of it here: MouseLeave is the tracking's word and would
      // perform this message again.
      if (Parent())
        Parent()->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
      // A zero LParam means the button itself was left; a child's notice passing through carries
      // the child and raises no event here.
      if (Message.LParam == 0 && OnMouseLeave().Assigned()) OnMouseLeave()(this);
      return;
    case WM_CAPTURECHANGED: {
      POINT P{};
      GetCursorPos(&P);
      FHot = CanHotTrack() && HandleAllocated() && WindowFromPoint(P) == Handle();
      break;
    }
    case CM_ENABLEDCHANGED:
      FHot = false;
      Invalidate();
      break;
    case CM_FONTCHANGED:
      Invalidate();
      break;
    case CM_BUTTONPRESSED: {
      auto* Sender = reinterpret_cast<TcxCustomButton*>(Message.LParam);
      if (IsToggleMode() && FGroupIndex != 0 && static_cast<Integer>(Message.WParam) == FGroupIndex && Sender &&
          Sender != this) {
        // The fields are set directly because the setters would broadcast again.
        FAllowAllUp = Sender->FAllowAllUp;
        FCanBeFocused = Sender->FCanBeFocused;
        if (Sender->FDown && FDown) {
          // SetDown would refuse this release in a group without AllowAllUp, so the field is
          // cleared here and the action's check with it.
          FDown = false;
          FPressed = false;
          if (auto* A = dynamic_cast<TCustomAction*>(Action())) A->SetChecked(false);
          Invalidate();
        }
      }
      return;
    }
    case CM_DIALOGCHAR:
      // The accelerator works also for a button that never takes the focus.
      if (IsToggleMode() && IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanOperate()) {
        // The same order as for the mouse: toggle first, then click.
        ToggleDown();
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_DROPDOWNPOPUPMENU: {
      // Several openings may have been posted for one press; those handled while the menu is open
      // end here.
      if (FKind == cxbkStandard || FMenuDropped) return;
      TPopupMenu* Menu = FDropDownMenu;
      if (DoDropDownMenuPopup(Menu) || !Menu) return;
      // Set before Popup, which returns after the menu has closed.
      FMenuDropped = true;
      Invalidate();
      TPoint At;
      DropDownMenuPoint(Menu, At);
      // The menu's side is decided in the work area its point lies in, the one its room below was
      // measured in (before a too tall menu moved the point above the button).
      TRect Work;
      GetWorkAreaAtPoint(TPoint{At.x, ClientToScreen(TPoint{0, Height()}).y}, Work);
      // The menu may serve other buttons too, so its own alignment is put back afterwards.
      const TPopupAlignment Saved = Menu->Alignment();
      Menu->SetAlignment(At.x <= Work.left ? paRight : At.x >= Work.right ? paLeft : FPopupAlignment);
      Menu->SetPopupComponent(this);
      // A command chosen in the menu may free the menu or this button.
      bool MenuGone = false, SelfGone = false;
      TcxFreeNotificator Watch(nullptr);
      Watch.SetOnFreeNotification(TcxFreeNotificationEvent([&](TComponent* C) {
        MenuGone = MenuGone || C == Menu;
        SelfGone = SelfGone || C == this;
      }));
      Watch.WatchComponent(Menu);
      Watch.WatchComponent(this);
      Menu->Popup(At.x, At.y);
      if (!MenuGone) Menu->SetAlignment(Saved);
      // Nothing of the button may be touched once it has been freed.
      if (SelfGone) return;
      FPressSeen = false;
      // FMenuDropped stays set until this message is handled, so a press that comes before it
      // counts as closing the menu and does not reopen it.
      if (HandleAllocated()) PostMessage(Handle(), CM_CLOSEUPPOPUPMENU, 0, 0);
      return;
    }
    case CM_CLOSEUPPOPUPMENU:
      CloseUpMenu();
      return;
    case CM_WANTSPECIALKEY:
      // Shift or Alt with an arrow opens the menu of the arrow part, before the form moves the focus.
      if (FKind == cxbkDropDownButton && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) && IsShiftOrAlt()) {
        // Claims the key for the button, so it arrives as WM_KEYDOWN or WM_SYSKEYDOWN in WndProc,
        // which opens the menu.
        Message.Result = 1;
        return;
      }
      break;
    case WM_CONTEXTMENU:
      if (Message.Result == 0) {
        TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        // The platform sends -1, -1 when the menu is asked for by keyboard; it then opens at the
        // button's top left corner. Mouse coordinates come in screen terms and are converted for
        // the test against the client area.
        const bool Keyboard = P.x == -1 && P.y == -1;
        if (!Keyboard) {
          const TPoint C = ScreenToClient(P);
          const TRect R = ClientRect();
          if (!PtInRect(&R, C)) break;
        }
        // The button answers the message itself, menu or not: its parents' menu does not open over it.
        bool Handled = false;
        DoContextPopup(Keyboard ? TPoint{-1, -1} : ScreenToClient(P), Handled);
        if (!Handled && FPopupMenu) {
          const TPoint At = Keyboard ? ClientToScreen(TPoint{0, 0}) : P;
          Handled = ShowPopupMenuAt(FPopupMenu, At.x, At.y);
        }
        Message.Result = Handled ? 1 : 0;
        return;
      }
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // The popup menu's shortcuts are tried before the key goes on to the inherited handling.
      if (FPopupMenu && PopupMenuHandlesShortCut(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButton::Dispatch(Message);
}
