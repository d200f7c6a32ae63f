// Item controls through the painters: draw parameters, view levels, images, sizes per view
// level, and the button-like, static, separator and large button controls.
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "dxBarItemControl.h"
#include "dxBarPainters.h"
#include "dxBarFinally.h"
#include "dxOffice11.h"

#include <cmath>

namespace {

// A screen-compatible DC with a font selected, for measuring outside painting.
class TMeasureDC {
public:
  // The memory DC outlives the screen DC it is modelled on, so the screen DC is released at once.
  // With a null font the DC keeps its default one, and FOld stays null, which tells the destructor
  // that there is nothing to select back.
  explicit TMeasureDC(TFont* AFont) {
    HDC screen = GetDC(nullptr);
    FDC = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (AFont) FOld = SelectObject(FDC, AFont->Handle());
  }
  // The first font goes back before the DC is deleted: the handle selected here still belongs to
  // the caller's TFont and must not stay selected in a DC that goes away.
  ~TMeasureDC() {
    if (FOld) SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  // Not copyable: two copies would delete the same DC twice.
  TMeasureDC(const TMeasureDC&) = delete;
  TMeasureDC& operator=(const TMeasureDC&) = delete;
  HDC Handle() const { return FDC; }

private:
  HDC FDC;
  HGDIOBJ FOld = nullptr;
};

// A measuring canvas holding the bar's font with the control's item font selected over it, put
// back when it goes.
class TItemFontCanvas {
public:
  // The order matters. The bar's font is assigned first, because SelectItemFont records the
  // canvas's current font in FData as the one to go back to and takes the text direction from it.
  // The resulting font is then selected into the raw DC, because callers measure with
  // GetTextExtentPoint32 on Handle() and not through the canvas.
  explicit TItemFontCanvas(TdxBarItemControl* AControl) : FControl(AControl) {
    HDC screen = GetDC(nullptr);
    FDC = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    FCanvas.SetHandle(FDC);
    if (TFont* f = ItemControlFont(AControl)) FCanvas.Font()->Assign(f);
    AControl->SelectItemFont(&FCanvas, nullptr, AControl->ItemStyle(), FData);
    SelectObject(FDC, FCanvas.Font()->Handle());
  }
  // The font is restored while the canvas still has its DC. The canvas is then detached before
  // DeleteDC, since FCanvas itself is destroyed only after this body and must not refer to a
  // deleted DC by then.
  ~TItemFontCanvas() {
    FControl->RestoreItemFont(&FCanvas, FData);
    FCanvas.SetHandle(nullptr);
    DeleteDC(FDC);
  }
  TItemFontCanvas(const TItemFontCanvas&) = delete;
  TItemFontCanvas& operator=(const TItemFontCanvas&) = delete;
  TCanvas* Canvas() { return &FCanvas; }
  HDC Handle() const { return FDC; }

private:
  TdxBarItemControl* FControl;
  HDC FDC;
  TCanvas FCanvas;
  TdxBarItemControl::TItemFontData FData;
};

// The least width in which the text, broken between words, takes two lines at most.
static Integer TwoLineTextWidth(HDC DC, const String& Text) {
  auto width = [DC](const String& T) {
    SIZE s{};
    GetTextExtentPoint32(DC, T.c_str(), static_cast<int>(T.size()), &s);
    return static_cast<Integer>(s.cx);
  };
  // The unbroken width is the starting value, and each break can only lower it. With 10 pixels a
  // letter, "aaa bb cccc" starts at 110; breaking after "aaa" needs max(30, 70) = 70, and breaking
  // after "bb" needs max(60, 40) = 60, so 60 is returned. Text without a space keeps its full
  // width.
  Integer best = width(Text);
  for (size_t i = Text.find(' '); i != String::npos; i = Text.find(' ', i + 1)) {
    // The second line starts at the next character that is not a space, so a run of spaces adds no
    // width to it. When only spaces are left there is no second line, and the search ends.
    size_t next = Text.find_first_not_of(' ', i);
    if (next == String::npos) break;
    best = std::min(best, std::max(width(Text.substr(0, i)), width(Text.substr(next))));
  }
  return best;
}

// Menus keep the small row whatever the toolbars' icon size.
constexpr Integer MenuGlyphExtent = 16;

// A menu's rows and icon column make room for its images as the menu stretches them.
static Integer MenuGlyphRoom(TdxBarManager* Manager) {
  // Stretching scales the 16 pixels by the screen's density: 120 DPI gives 20 and 144 DPI gives
  // 24. Without a manager, a screen object or the stretch option the room stays at 16.
  if (!Manager || !Manager->StretchGlyphs() || !Screen) return MenuGlyphExtent;
  return static_cast<Integer>(std::lround(MenuGlyphExtent * Screen->PixelsPerInch() / 96.0));
}

// The manager's glyph extent: 32 with large icons, or the large image list's width.
Integer ManagerGlyphExtent(const TdxBarItemControl* C) {
  TdxBarManager* m = C->BarManager();
  return m ? m->GetGlyphExtent() : MenuGlyphExtent;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// View info

TdxBarItemControlViewInfo::TdxBarItemControlViewInfo(TdxBarItemControl* AControl)
    : FControl(AControl), FAllowedViewLevels(AControl->AllowedViewLevels()) {}

// Only the validity marks are cleared; each level is measured again when GetWidth next asks for
// it.
void TdxBarItemControlViewInfo::ClearWidthCache() {
  for (auto& w : FWidths) w.Valid = false;
}

// Searches outward from the wanted level and tries the higher value before the lower at each
// distance. With 0 and 2 allowed, a wish for 1 gives 2; with 0 and 3 allowed it gives 0, which is
// nearer. If nothing is allowed the wish comes back unchanged.
TdxBarItemViewLevel TdxBarItemControlViewInfo::NearestAllowedLevel(TdxBarItemViewLevel Level) const {
  if (FAllowedViewLevels.Contains(Level)) return Level;
  for (Integer d = 1; d < 4; ++d)
    for (Integer l : {static_cast<Integer>(Level) + d, static_cast<Integer>(Level) - d})
      if (l >= 0 && l < 4 && FAllowedViewLevels.Contains(static_cast<TdxBarItemViewLevel>(l)))
        return static_cast<TdxBarItemViewLevel>(l);
  return Level;
}

// A width is measured at the first request and then served from the cache until ClearWidthCache
// runs. Anything that changes the caption, font, image or look therefore has to drop the cache, or
// the layout goes on working with the old width.
Integer TdxBarItemControlViewInfo::GetWidth(TdxBarItemViewLevel Level) {
  // The layout chooses among the levels offered below; any other is the caller's fault.
  if (!FAllowedViewLevels.Contains(Level)) throw Exception("Testing! The level is not allowed");
  TCachedWidth& w = FWidths[Level];
  if (!w.Valid) {
    w.Width = FControl->MeasureWithViewLevel(Level);
    w.Valid = true;
  }
  return w.Width;
}

// The flag matters as much as the value: until it is set, ViewSize and CalcViewStructure ignore
// the level and follow the control's own rules.
void TdxBarItemControlViewInfo::SetViewLevel(TdxBarItemViewLevel Value) {
  FViewLevel = Value;
  FHasViewLevel = true;
}

TdxBarItemAlign TdxBarItemControlViewInfo::GetAlign() const {
  return FControl->Item() ? FControl->Item()->Align() : iaLeft;
}

TdxBarItemPosition TdxBarItemControlViewInfo::GetPosition() const {
  return FControl->ItemLink() ? FControl->ItemLink()->Position() : ipContinuesRow;
}

bool TdxBarItemControlViewInfo::GetBeginGroup() const {
  return FControl->ItemLink() && FControl->ItemLink()->BeginGroup();
}

// Controls that are not button-like never join a button group, whatever their link says.
TdxBarButtonGroupPosition TdxBarItemControlViewInfo::GetButtonGroup() const {
  if (!FControl->IsButtonLike() || !FControl->ItemLink()) return bgpNone;
  return FControl->ItemLink()->ButtonGroup();
}

// The layout offers only the levels the link leaves the control: a link limited to small icons
// never shows large.
TdxBarItemViewLevels TdxBarItemControlViewInfo::GetPossibleViewLevels() const { return FAllowedViewLevels; }

// When large icons are the last level the link leaves, the answer is taken from all levels the
// control can show, without the link's limit. A result above 3 names no level, so each lookup is
// checked before it is cast.
TdxBarItemViewLevel TdxBarItemControlViewInfo::GetViewLevelForButtonGroup() const {
  Integer highest = LastViewLevelIn(FAllowedViewLevels);
  if (highest > 3) return ivlSmallIconWithText;
  if (highest == ivlLargeIconWithText) {
    Integer possible = LastViewLevelIn(FControl->GetPossibleViewLevels());
    return static_cast<TdxBarItemViewLevel>(possible > 3 ? 0 : possible);
  }
  return static_cast<TdxBarItemViewLevel>(highest);
}

// ---------------------------------------------------------------------------------------------
// Item control base: painter, draw parameters

TdxBarPainter* TdxBarItemControl::ActivePainter() const {
  // The window's painter comes first, then the manager's, then the flat one, so a control without
  // a window or manager still has a look to measure and draw with.
  if (Parent())
    if (TdxBarPainter* p = Parent()->Painter()) return p;
  TdxBarManager* m = BarManager();
  return m && m->Painter() ? m->Painter() : GetBarFlatPainter();
}

// The code here reads 1 as a menu row and 2 as a turned bar. A control without a window gets 0,
// the case of a horizontal toolbar.
Integer TdxBarItemControl::PaintType() const { return Parent() ? Parent()->ItemDrawDirection() : 0; }

bool TdxBarItemControl::IsRotated() const { return Parent() && Parent()->IsRotated(); }

// A descendant with more parameters overrides this and returns its own record. The descendants
// cast DrawParams() to their type without a check, so the record made here must match the type
// they cast to.
std::unique_ptr<TdxBarItemControlDrawParams> TdxBarItemControl::CreateDrawParams() const {
  return std::make_unique<TdxBarItemControlDrawParams>();
}

// Made at first use and then kept for the control's life. The call is virtual, so it must not come
// from a base constructor, where the descendant's CreateDrawParams would not be reached.
TdxBarItemControlDrawParams* TdxBarItemControl::DrawParams() {
  if (!FDrawParams) FDrawParams = CreateDrawParams();
  return FDrawParams.get();
}

std::unique_ptr<TdxBarItemControlViewInfo> TdxBarItemControl::CreateViewInfo() {
  return std::make_unique<TdxBarItemControlViewInfo>(this);
}

// The view info asks for AllowedViewLevels in its constructor, while FViewInfo is still null. An
// override of GetPossibleViewLevels must therefore not call ViewInfo() or ViewSize(), or the two
// would call each other without end. The exception for an empty level set also passes through
// here.
TdxBarItemControlViewInfo* TdxBarItemControl::ViewInfo() {
  if (!FViewInfo) {
    FViewInfo = CreateViewInfo();
    // The window may give the control a level to start at; otherwise the kind's own look holds.
    Integer level = FParent ? FParent->ItemViewLevel(this) : 4;
    // Only a value in the range of levels is taken over. Any other, such as the 4 used without a
    // window, leaves the level unset.
    if (level >= ivlLargeIconWithText && level <= ivlControlOnly)
      FViewInfo->SetViewLevel(static_cast<TdxBarItemViewLevel>(level));
  }
  return FViewInfo.get();
}

// Collects what the painters need to know about the window, anew at each call. How the background
// is drawn is settled by the first case that fits: a background picture, a menu, the quick
// customization popup, the Office 11 look, then the general bar layer. Several of the callbacks
// hold the window by a plain pointer, so the result must not outlive the window. Without a window
// no callback is set and only the toolbar brush is given.
TdxBarWindowMetrics TdxBarItemControl::WindowMetrics() const {
  TdxBarWindowMetrics m;
  // The window's own text size: an item with a font of its own sizes only itself by it.
  m.TextSize = Parent() ? Parent()->TextSize() : RowTextHeight();
  if (Screen) m.ScaleFactor = Screen->PixelsPerInch() / 96.0;
  Integer glyph = MenuGlyphRoom(BarManager());
  // The icon area is as high as a button around the menu glyph, but never less than the text, so a
  // large font makes it grow.
  m.IconAreaSize = std::max<Integer>(m.TextSize, Painter()->ButtonSizeForGlyph(glyph, glyph).cy);
  m.BackgroundBrush = Painter()->ToolbarBrush();
  if (TCustomdxBarControl* bar = Parent()) {
    if (auto* toolbar = dynamic_cast<TdxBarControl*>(bar)) m.BackgroundBrush = toolbar->BackgroundBrush();
    m.SelectedBrush = bar->SelectedItemBrush();
    m.DownedSelectedBrush = bar->DownedSelectedItemBrush();
    m.LargeItems = bar->BarControlKind() == 2 && ItemLink() && ItemLink()->GetItemLinks() &&
                   ItemLink()->GetItemLinks()->GetEffectiveItemSize() == misLarge;
    // A menu's icon column is the look's answer for its row height.
    m.MenuRowTextSize = m.IconAreaSize;
    // From here on IconAreaSize is the width of a menu's icon column. The row height it held until
    // now has just been kept in MenuRowTextSize and also serves as input to the new value, so
    // these steps cannot change places.
    if (PaintType() == 1)
      m.IconAreaSize =
          Painter()->SubMenuIconColumnWidth(m.IconAreaSize, m.LargeItems, bar->BarControlKind() == 2, m.ScaleFactor);
    // A background picture of the window shows under every item that is not opaque.
    if (TBitmap* b = bar->BackgroundBitmap(); b && !b->Empty()) {
      if (bar->BarControlKind() == 2) m.BackgroundBrush = Painter()->SubMenuBackgroundBrush();
      m.DrawBackground = [bar](HDC DC, const TRect& R) { bar->DrawBackground(DC, R); };
      return m;
    }
    TdxBarPainter* painter = Painter();
    TRect client = bar->ClientRect();
    if (bar->BarControlKind() == 2) {
      // A menu's bands lie inside the look's margins.
      if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(bar)) client = menu->ContentRect();
      Integer column = m.IconAreaSize;
      bool large = m.LargeItems;
      m.BackgroundBrush = painter->SubMenuBackgroundBrush();
      // Entries shown only in the full menu stand on the menu's pale brush (the Office 11 look
      // marks them in its icon column instead).
      auto* menu = SubMenuBar();
      // The menu being painted decides whether this entry is pale; FPale counts only where there
      // is no sub-menu window to ask.
      bool pale = menu ? menu->DrawingPale() : FPale;
      if (menu && pale && menu->PaleBrush() && !dynamic_cast<TdxBarOffice11Painter*>(painter))
        m.BackgroundBrush = menu->PaleBrush();
      // The painter is given the whole content rectangle, so its bands fall where they do in the
      // full menu, and the clip limits the drawing to R. Saving and restoring the DC removes the
      // clip again. The values are captured by copy because the callback runs after this method
      // has returned.
      m.DrawBackground = [painter, client, column, large, pale](HDC DC, const TRect& R) {
        Integer saved = SaveDC(DC);
        IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
        painter->PaintSubMenuBackground(DC, client, column, large, pale);
        RestoreDC(DC, saved);
      };
      return m;
    }
    if (bar->BarControlKind() == 1) {
      // The quick customization popup: one brush under everything.
      m.BackgroundBrush = painter->QuickCustomizationBrush();
      m.DrawBackground = [bar](HDC DC, const TRect& R) { bar->DrawBackground(DC, R); };
      return m;
    }
    // The Office 11 look decides per bar between its gradients and the dock's background.
    if (dynamic_cast<TdxBarControl*>(bar) && painter->Office11StyleFlag() && !painter->IsSkinPainter()) {
      m.DrawBackground = [bar](HDC DC, const TRect& R) { bar->DrawBackground(DC, R); };
      return m;
    }
    // A window of kind 0 counts as docked at the top until a toolbar with a real bar gives its own
    // docking style.
    TdxBarDockingStyle docking = bar->BarControlKind() == 0 ? dsTop : dsNone;
    if (auto* toolbar = dynamic_cast<TdxBarControl*>(bar); toolbar && toolbar->Bar())
      docking = toolbar->Bar()->DockingStyle();
    Integer state = bar->ViewState();
    // Skins paint across the whole window and so need its rectangle, not just the client area.
    if (painter->IsSkinPainter()) client = bar->WindowRectInClient();
    m.DrawBackground = [painter, client, docking, state](HDC DC, const TRect& R) {
      Integer saved = SaveDC(DC);
      IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
      painter->DrawBarBackgroundLayer(DC, client, docking, false, state);
      RestoreDC(DC, saved);
    };
  }
  return m;
}

// With Full the whole record is filled for painting. Without it only what sizes and part
// rectangles depend on is refreshed, and the caption, enabled, selected and pressed values stay as
// the last full call left them. Overrides call the inherited method first and then add or replace
// their own fields.
void TdxBarItemControl::CalcDrawParams(bool Full) {
  TdxBarItemControlDrawParams& p = *DrawParams();
  p.ItemControl = this;
  p.PaintType = static_cast<Byte>(PaintType());
  TdxBarItem* item = Item();
  if (Full) {
    p.Caption = CaptionText();
    p.Description = item ? item->Description() : String();
    p.ShortCutText.clear();
    p.Enabled = IsItemEnabled();
    p.CanSelect = CanSelect();
    p.DrawSelected = IsSelected();
    p.IsDropDown = IsDropDown();
    p.HotPartIndex = HotPartIndex();
    // The window decides: the library's own menus run their entries while the manager customizes.
    p.Customizing = Parent() && Parent()->IsCustomizing();
    p.SelectedByKey = p.DrawSelected && !HotByMouse();
    p.Pressed = Pressed();
  }
  Byte size = ViewSize();
  // The cached image was made for the previous view size. The comparison has to come before the
  // new size is stored, or the change would go unnoticed.
  if (size != p.ViewSize) DropCachedImage();
  p.ViewSize = size;
  p.ViewStructure = CalcViewStructure();
  p.GlyphSize = Painter()->ButtonSizeForGlyph(ManagerGlyphExtent(this), RowTextHeight());
  Integer index = -1;
  TCustomImageList* list = nullptr;
  TBitmap* glyph = nullptr;
  ImageSource(size, UsesGrayScaleGlyph() == false && p.DrawSelected, index, list, glyph);
  p.Glyph = glyph;
  p.Images = list;
  p.ImageIndex = index;
  TdxBarManager* m = BarManager();
  p.HasReadyImage = HasReadyImage();
  // A null cache pointer tells the painter to work without the cache; the cache itself stays a
  // member of the control, so it lasts from one paint to the next.
  p.ImageCache = m && m->ImageOptions()->CacheGlyphs() ? &FImageCache : nullptr;
  p.GlyphLayout = item ? item->GlyphLayout() : glTop;
  p.Window = WindowMetrics();
  p.Light = FPale && p.PaintType == 1;
  TdxBarItemStyleValues style = item ? item->GetStyleValues(0) : TdxBarItemStyleValues();
  p.StyleTextColor = style.TextColor;
  p.BackgroundBrush = FBackgroundBrush;
  if (TdxBarItemLinks* links = ItemLink() ? ItemLink()->GetItemLinks() : nullptr) {
    p.ShowShortCuts = links->GetEffectiveShowShortCuts();
    p.ShowDescriptions = links->GetEffectiveShowDescriptions();
  }
}

// While a fade runs and the fader still knows this control, the current frame is copied in place
// of the control. A forced state (0 or above) means that RenderState is just making the pictures
// for a fade, so the control itself must be drawn.
void TdxBarItemControl::Draw(TCanvas* ACanvas, const TRect& ARect, Integer) {
  if (FForcedState < 0 && FFade.Running()) {
    if (TdxFader* f = Fader(); f && f->Find(this)) {
      TBitmap* frame = FFade.Current(f->Find(this));
      BitBlt(ACanvas->Handle(), ARect.left, ARect.top, ARect.right - ARect.left, ARect.bottom - ARect.top,
             frame->Canvas()->Handle(), 0, 0, SRCCOPY);
      return;
    }
  }
  DrawOn(ACanvas, ARect);
}

// Fonts are set up in layers: the bar's font, its turned variant, then the item's own. The
// parameters are calculated only after that, as they need the DC and the final font. The guard
// undoes pale state, item font and turned font in reverse order, also when a painter throws.
void TdxBarItemControl::DrawOn(TCanvas* ACanvas, const TRect& ARect) {
  TdxBarItemControlDrawParams& p = *DrawParams();
  TFont* font = ItemControlFont(this);
  if (font) ACanvas->Font()->Assign(font);
  // On a turned bar the caption runs downward.
  const bool turned = font && PaintType() == 2;
  if (LOGFONT lf{}; turned && GetObject(ACanvas->Font()->Handle(), sizeof(lf), &lf)) {
    // Angles are in tenths of a degree counterclockwise, so 2700 is 270 degrees and the text runs
    // from top to bottom.
    lf.lfEscapement = lf.lfOrientation = 2700;
    ACanvas->Font()->SetHandle(CreateFontIndirect(&lf));
  }
  TItemFontData itemFont;
  SelectItemFont(ACanvas, nullptr, ItemStyle(), itemFont);
  ApplyPaleState();
  // The next control finds the bar's font on the canvas again.
  TdxBarFinally restore{[&] {
    RestorePaleState();
    RestoreItemFont(ACanvas, itemFont);
    if (turned) ACanvas->Font()->Assign(font);
  }};
  p.DC = ACanvas->Handle();
  // The painters draw on the DC itself: the item font must be selected there, as it is measured.
  SelectObject(p.DC, ACanvas->Font()->Handle());
  p.Font = ACanvas->Font();
  CalcDrawParams(true);
  // Remembers whether an icon was shown and how large it was at this paint. GlyphChanged compares
  // a new picture with these two values to tell a repaint from a new layout.
  FIconShown = p.ViewStructure & 1;
  FShownGlyphSize = GlyphSize(p.ViewSize);
  if (FForcedState >= 0) {
    // The hot picture needs a hot part even when the pointer is on none: an FHotPartIndex of -1
    // becomes 0, while 1 stays 1. The normal picture has no hot part.
    p.HotPartIndex = FForcedState == 1 ? std::max<Integer>(0, FHotPartIndex) : -1;
  }
  // The parts come after the forced hot part is set. An override may call CalcDrawParams(false)
  // again, which does not touch HotPartIndex.
  CalcPartRects(ARect);
  DrawContent(ARect);
}

TdxFader* TdxBarItemControl::Fader() const { return FParent ? FParent->ItemFader() : nullptr; }

// RenderState draws through the window and sizes its bitmap by Bounds(), so a fade needs a window
// with a handle and a rectangle that is not empty.
bool TdxBarItemControl::CanFade() {
  TRect r = Bounds();
  return FParent && FParent->HandleAllocated() && !IsRectEmpty(&r) && IsItemEnabled();
}

// Draws the control in one fixed state into a new 32-bit bitmap, which the caller then owns. The
// origin is shifted by the control's position: for a control at (40, 2), that window point lands
// on pixel (0, 0). The window's background goes in first, since the painters may leave parts
// uncovered.
TBitmap* TdxBarItemControl::RenderState(bool Hot) {
  TRect r = Bounds();
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf32bit);
  picture->SetSize(r.right - r.left, r.bottom - r.top);
  HDC dc = picture->Canvas()->Handle();
  // Drawn where it stands in the window, so backgrounds anchored to the window line up.
  SetWindowOrgEx(dc, r.left, r.top, nullptr);
  FParent->DrawBackground(dc, r);
  FForcedState = Hot ? 1 : 0;
  // The forced state must be cleared even if drawing throws; otherwise Draw would skip each later
  // fade and paint this state instead of the real one.
  TdxBarFinally restore{[this] { FForcedState = -1; }};
  Draw(picture->Canvas(), r, PaintType());
  SetWindowOrgEx(dc, 0, 0, nullptr);
  return picture.release();
}

// The normal picture is held by a smart pointer while the hot one is made, so it is freed if the
// second rendering throws. Both pointers then go to the caller, and FFade starts with the same
// pair. The four numbers are left as the caller set them.
void TdxBarItemControl::GetFadingParams(TBitmap*& ANormal, TBitmap*& AHot, Integer&, Integer&, Integer&, Integer&) {
  std::unique_ptr<TBitmap> normal(RenderState(false));
  AHot = RenderState(true);
  ANormal = normal.release();
  FFade.Start(ANormal, AHot);
}

// The repaint leads back to Draw, which copies FFade's current frame as long as the fade runs.
void TdxBarItemControl::DrawFadeImage(TBitmap* ABitmap) {
  FFade.Take(ABitmap);
  RepaintControl();
}

// The plain control has no separate parts, so both rectangles cover all of it. Overrides divide R
// into real parts.
void TdxBarItemControl::CalcPartRects(const TRect& R) {
  TdxBarItemControlDrawParams& p = *DrawParams();
  p.PartRects[0] = p.PartRects[1] = R;
}

// Finds the part rectangles outside painting, for hit tests. The measuring DC is lent to the
// parameters for that time only. The guard is declared after the canvas and so runs before it is
// destroyed, which means that p.DC never points to the deleted DC.
void TdxBarItemControl::RecalculateParts() {
  CalcDrawParams(false);
  // The parts are measured in the item's font; the DC of the last paint is gone by now.
  TItemFontCanvas dc(this);
  TdxBarItemControlDrawParams& p = *DrawParams();
  HDC old = p.DC;
  p.DC = dc.Handle();
  TdxBarFinally restore{[&] { p.DC = old; }};
  CalcPartRects(LinkItemRect());
}

// Returns -1 outside the control, the part's index inside a part, and 100 for a point in the
// control that belongs to no part. Callers must allow for 100: ControlClick of a button treats it
// like the button part. The rectangles are recalculated first because they may date from an
// earlier layout.
Integer TdxBarItemControl::HotPartAt(TPoint P) {
  TRect r = Bounds();
  if (!PtInRect(&r, P)) return -1;
  RecalculateParts();
  for (Integer i = 0; i < PartCount(); ++i)
    if (PtInRect(&DrawParams()->PartRects[i], P)) return i;
  return 100;
}

// ---------------------------------------------------------------------------------------------
// View levels, images

TdxBarItemViewLevels TdxBarItemControl::GetPossibleViewLevels() const {
  // The level with text is there for every control, so this set is never empty. The icon alone is
  // offered only if there is a small image to show.
  TdxBarItemViewLevels s;
  s << ivlSmallIconWithText;
  if (HasImageFor(0)) s << ivlSmallIcon;
  return s;
}

// The link can narrow the levels but not leave the control without one. If the control can show
// only small icons with text and the link allows only small icons, the common set is empty and the
// control's own set is returned.
TdxBarItemViewLevels TdxBarItemControl::AllowedViewLevels() const {
  TdxBarItemViewLevels possible = GetPossibleViewLevels();
  if (possible.Empty()) throw Exception(ClassName() + ".GetPossibleViewLevels = []");
  TdxBarItemViewLevels own = ItemLink() ? ItemLink()->ViewLevels() : TdxBarItemViewLevels();
  TdxBarItemViewLevels both = possible * own;
  return both.Empty() ? possible : both;
}

// The sizes are 0 for small, 1 for large icons on a bar and 2 for the large layout. Menu rows
// never get 1: they are either 2 through their links or 0.
Byte TdxBarItemControl::DefaultViewSize() const {
  if (LinksKind() == 1) return 2;  // large menu rows show large images
  return UsesLargeIcons() && PaintType() != 1 ? 1 : 0;
}

bool TdxBarItemControl::UsesLargeIcons() const {
  TdxBarManager* m = BarManager();
  return m && m->LargeIcons() && Painter()->AllowsLargeIcons();
}

// A level set by the layout overrides the default, except for the level that shows the control
// only, which has no icon size of its own.
Byte TdxBarItemControl::ViewSize() {
  TdxBarItemControlViewInfo* v = ViewInfo();
  if (!v->HasViewLevel()) return DefaultViewSize();
  switch (v->GetViewLevel()) {
    case ivlLargeIconWithText: return 2;
    case ivlSmallIconWithText:
    case ivlSmallIcon: return 0;
    default: return DefaultViewSize();
  }
}

// The result is a set of bits: 1 for the icon, 2 for the text. A small icon with text gives 3 when
// there is an image and 2 when there is none. Without a level the control's kind decides through
// CustomLevelViewStructure.
Byte TdxBarItemControl::CalcViewStructure() {
  TdxBarItemControlViewInfo* v = ViewInfo();
  if (!v->HasViewLevel()) return CustomLevelViewStructure();
  Byte s;
  switch (v->GetViewLevel()) {
    case ivlLargeIconWithText:
    case ivlSmallIconWithText: s = 2; break;
    case ivlSmallIcon: s = 0; break;
    default: return 0;  // the control only: neither icon nor text
  }
  if (HasImageFor(ViewSize())) s |= 1;
  return s;
}

// View size 2 always asks for large images. On a bar with large icons they are used for the other
// sizes too, if the manager says so; menu rows of normal size stay with small ones.
bool TdxBarItemControl::UsesLargeImages(Byte AViewSize) const {
  TdxBarManager* m = BarManager();
  return AViewSize == 2 || (PaintType() != 1 && UsesLargeIcons() && m && m->UseLargeImagesForLargeIcons());
}

bool TdxBarItemControl::UsesLargeGlyph(Byte AViewSize) const {
  TBitmap* g = ItemLargeGlyph();
  return g && !g->Empty() && UsesLargeImages(AViewSize);
}

bool TdxBarItemControl::HasLargeListImage(Byte AViewSize) const {
  return UsesLargeImages(AViewSize) && ImageIndexValid(LargeImageList(), ImageIndexFor(AViewSize));
}

TCustomImageList* TdxBarItemControl::ImageListFor(Byte AViewSize) const {
  return HasLargeListImage(AViewSize) ? LargeImageList() : SmallImageList();
}

// An item without a large index uses its small index in the large list as well. With ImageIndex 5
// and LargeImageIndex -1, HasLargeListImage looks up image 5 of the large list, so two lists in
// the same order need only one index per item.
Integer TdxBarItemControl::ImageIndexFor(Byte AViewSize) const {
  if (UsesLargeImages(AViewSize) && LargeImageList() && ItemLargeImageIndex() != -1) return ItemLargeImageIndex();
  return SmallImageIndex();
}

// A disabled control takes the disabled lists where the manager has them.
TCustomImageList* TdxBarItemControl::SmallImageList() const {
  TdxBarManager* m = BarManager();
  if (!m) return nullptr;
  return !IsItemEnabled() && m->DisabledImages() ? m->DisabledImages() : m->Images();
}

TCustomImageList* TdxBarItemControl::LargeImageList() const {
  TdxBarManager* m = BarManager();
  if (!m) return nullptr;
  return !IsItemEnabled() && m->DisabledLargeImages() ? m->DisabledLargeImages() : m->LargeImages();
}

TCustomImageList* TdxBarItemControl::HotImageList() const { return BarManager() ? BarManager()->HotImages() : nullptr; }

Integer TdxBarItemControl::SmallImageIndex() const { return Item() ? Item()->ImageIndex() : -1; }

Integer TdxBarItemControl::ItemLargeImageIndex() const { return Item() ? Item()->LargeImageIndex() : -1; }

TBitmap* TdxBarItemControl::ItemLargeGlyph() const { return Item() ? Item()->LargeGlyph() : nullptr; }

// Tells whether the image can be shown as it is. For a disabled control that holds only when it
// comes from an image list and the manager has a disabled list for that size; a glyph, including
// the window's fallback picture, has no disabled form.
bool TdxBarItemControl::HasReadyImage() const {
  if (IsItemEnabled()) return true;
  Byte size = const_cast<TdxBarItemControl*>(this)->ViewSize();
  Integer index;
  TCustomImageList* list;
  TBitmap* glyph;
  ImageSource(size, false, index, list, glyph);
  TdxBarManager* m = BarManager();
  return !glyph && m && (UsesLargeImages(size) ? m->DisabledLargeImages() : m->DisabledImages());
}

// Looks for the image in a fixed order: the large glyph, the link's glyph, the image lists, then
// the window's picture. On success either Glyph is set or List and Index are valid, not both. On
// failure List and Index may still hold the pair that was tried, so callers must check the result
// or the index before they use them.
bool TdxBarItemControl::ImageSource(Byte AViewSize, bool, Integer& Index, TCustomImageList*& List,
                                    TBitmap*& Glyph) const {
  Index = -1;
  List = nullptr;
  Glyph = nullptr;
  if (!Item()) return false;
  // In a large view a valid image in the large list takes precedence over the link's glyph, which
  // is then not even looked at. A large glyph of the item's own comes before both.
  if (UsesLargeGlyph(AViewSize))
    Glyph = ItemLargeGlyph();
  else if (!HasLargeListImage(AViewSize))
    Glyph = LinkGlyph();
  if (Glyph && Glyph->Empty()) Glyph = nullptr;
  if (Glyph) return true;
  List = ImageListFor(AViewSize);
  Index = ImageIndexFor(AViewSize);
  if (ImageIndexValid(List, Index)) return true;
  // Without an image of its own the item shows its window's picture, when the window has one.
  TBitmap* fallback = Parent() ? Parent()->CachedImage() : nullptr;
  if (!fallback || fallback->Empty()) return false;
  Glyph = fallback;
  // The list has to be cleared again here, because callers take a set Glyph and a set List as two
  // different sources.
  List = nullptr;
  Index = -1;
  return true;
}

TBitmap* TdxBarItemControl::LinkGlyph() const { return ItemLink() ? ItemLink()->GetEffectiveGlyph() : nullptr; }

bool TdxBarItemControl::HasImageFor(Byte AViewSize) const {
  Integer index;
  TCustomImageList* list;
  TBitmap* glyph;
  return ImageSource(AViewSize, false, index, list, glyph);
}

// An item without an image still gets a size, so layouts that reserve room for the glyph have
// something to work with: 20 by 20 in the large view, otherwise the manager's glyph extent as a
// square.
TSize TdxBarItemControl::GlyphSize(Byte AViewSize) const {
  Integer index;
  TCustomImageList* list;
  TBitmap* glyph;
  if (ImageSource(AViewSize, false, index, list, glyph)) {
    if (glyph) return TSize{glyph->Width(), glyph->Height()};
    return TSize{list->Width(), list->Height()};
  }
  if (AViewSize == 2) return TSize{20, 20};
  Integer e = ManagerGlyphExtent(this);
  return TSize{e, e};
}

// ---------------------------------------------------------------------------------------------
// Sizes

Integer TdxBarItemControl::TextWidth() {
  // Measures through the painter, using the control's own parameter record. The DC, view size and
  // drop-down flag are borrowed and put back, because CalcDrawParams compares the stored view size
  // to decide whether the cached image still fits. The caption stays without its accelerator marks
  // until the next full calculation sets it again.
  TItemFontCanvas dc(this);
  TdxBarItemControlDrawParams& p = *DrawParams();
  HDC old = p.DC;
  const Byte oldSize = p.ViewSize;
  const bool oldDropDown = p.IsDropDown;
  p.DC = dc.Handle();
  p.Caption = StripAccelPrefixes(CaptionText());
  // A look may measure a large caption otherwise (in two lines, with its arrow): measured for the
  // view level being sized, not the one last drawn.
  p.ViewSize = ViewSize();
  p.IsDropDown = IsDropDown();
  TRect r = Painter()->MeasureItemText(p);
  p.DC = old;
  p.ViewSize = oldSize;
  p.IsDropDown = oldDropDown;
  return r.right - r.left;
}

Integer TdxBarItemControl::TextHeight() {
  TItemFontCanvas dc(this);
  SIZE s{};
  // The height of the extent comes from the font and not from the letters, so a fixed sample
  // serves for any caption, even an empty one.
  GetTextExtentPoint32(dc.Handle(), "Qq", 2, &s);
  return s.cy;
}

Integer TdxBarItemControl::RowTextHeight() const {
  TakeItemStyleOnce();
  // FRowTextHeight is above 0 only if UpdateBackgroundBrush was given a canvas, which
  // ApplyItemStyle does just for a style with a font. Other items go on to the window's row
  // height, and a control without a window measures for itself.
  if (FRowTextHeight > 0 && ItemStyle().Font) return FRowTextHeight;
  // The window measured its rows once for its look and font.
  if (TCustomdxBarControl* bar = Parent()) return bar->TextSize();
  TMeasureDC dc(ItemControlFont(this));
  return MeasureRowTextHeight(dc.Handle());
}

Integer TdxBarItemControl::MeasureRowTextHeight(HDC DC) const {
  return PaintType() == 1 ? Painter()->SubMenuRowTextHeight(DC) : Painter()->BarRowTextHeight(DC);
}

// ---------------------------------------------------------------------------------------------
// Item style

TdxBarItemStyleValues TdxBarItemControl::ItemStyle() const {
  TdxBarItem* item = Item();
  return item ? item->GetStyleValues(0) : TdxBarItemStyleValues();
}

void TdxBarItemControl::SelectItemFont(TCanvas* Canvas, HFONT FontHandle, const TdxBarItemStyleValues& Style,
                                       TItemFontData& Data) {
  // Made records whether the canvas font was replaced at all. When it was not, RestoreItemFont
  // leaves the font alone, and Kept holds nothing that may be used.
  Data.Made = Style.Font || FontHandle;
  if (!Data.Made) return;
  // The current font is saved before anything replaces it. It is what RestoreItemFont brings back,
  // and it also supplies the text direction below. If both a handle and a style font are given,
  // the style font wins.
  GetObject(Canvas->Font()->Handle(), sizeof(Data.Kept), &Data.Kept);
  LOGFONT lf = Data.Kept;
  if (FontHandle) GetObject(FontHandle, sizeof(lf), &lf);
  if (Style.Font) {
    GetObject(Style.Font->Handle(), sizeof(lf), &lf);
    // A turned bar's caption still runs its way.
    lf.lfEscapement = Data.Kept.lfEscapement;
    lf.lfOrientation = Data.Kept.lfOrientation;
    lf.lfOutPrecision = Data.Kept.lfOutPrecision;
  }
  Canvas->Font()->SetHandle(CreateFontIndirect(&lf));
}

void TdxBarItemControl::RestoreItemFont(TCanvas* Canvas, const TItemFontData& Data) {
  if (Data.Made) Canvas->Font()->SetHandle(CreateFontIndirect(&Data.Kept));
}

// A null canvas still renews the background brush but sets the own row height to 0, which sends
// RowTextHeight back to the window's value.
void TdxBarItemControl::ApplyItemStyle() {
  // The own row height is read only while the style sets a font: measured only then.
  if (!ItemStyle().Font) return UpdateBackgroundBrush(nullptr);
  TItemFontCanvas canvas(this);
  UpdateBackgroundBrush(canvas.Canvas());
}

// The control owns the brush, so the old one is deleted before a new one is made. CalcDrawParams
// copies the handle into the draw parameters, which must therefore be calculated again before the
// next paint. A style colour of clDefault leaves the control without a brush.
void TdxBarItemControl::UpdateBackgroundBrush(TCanvas* Canvas) {
  if (FBackgroundBrush) DeleteObject(FBackgroundBrush);
  FBackgroundBrush = nullptr;
  TdxBarItem* item = Item();
  if (item && item->UsesStyleBackground())
    if (TColor c = item->GetStyleValues(0).Color; c != clDefault) FBackgroundBrush = CreateSolidBrush(ColorToRGB(c));
  FRowTextHeight = Canvas ? MeasureRowTextHeight(Canvas->Handle()) : 0;
}

TSize TdxBarItemControl::GlyphAlongAcross(Byte AViewSize) const {
  // The glyph stays upright on a turned bar: its height runs along the bar there.
  TSize g = GlyphSize(AViewSize);
  // A glyph 32 wide and 16 high takes 16 pixels along a turned bar and 32 across it, so the pair
  // becomes (16, 32).
  return IsRotated() ? TSize{g.cy, g.cx} : g;
}

// With the glyph above or below the caption the wider of the two counts, with the glyph beside it
// both add up. A 32 pixel glyph and a 50 pixel caption need max(32, 56) + 10 = 66 in the first
// case and 32 + 50 + 16 = 98 in the second; the glyph alone needs 42.
Integer TdxBarItemControl::LargeViewWidth() {
  Integer g = GlyphAlongAcross(2).cx;
  Byte s = CalcViewStructure();
  if (!(s & 2)) return g + 10;
  TdxBarGlyphLayout layout = Item() ? Item()->GlyphLayout() : glTop;
  if (layout == glTop || layout == glBottom) return std::max(g, TextWidth() + 6) + 10;
  return g + TextWidth() + 16;
}

// The counterpart of LargeViewWidth, with the cases reversed: here stacked parts add up. A glyph
// 32 high with text 13 high needs 32 + 13 + 7 = 52 when stacked, and max(32, 13) + 6 = 38 side by
// side.
Integer TdxBarItemControl::LargeViewHeight() {
  Integer h = GlyphAlongAcross(2).cy;
  Byte s = CalcViewStructure();
  if (!(s & 2)) return h + 6;
  TdxBarGlyphLayout layout = Item() ? Item()->GlyphLayout() : glTop;
  if (layout == glLeft || layout == glRight) return std::max(h, TextHeight()) + 6;
  return h + TextHeight() + 7;
}

// The row is as high as the taller of text and icon button. A control that shows neither gets 0,
// which MeasureHeight raises to 1.
Integer TdxBarItemControl::NormalViewHeight() {
  CalcDrawParams(false);
  Byte s = DrawParams()->ViewStructure;
  Integer h = 0;
  if (s & 2) h = RowTextHeight();
  if (s & 1) h = std::max<Integer>(h, DrawParams()->GlyphSize.cy);
  return h;
}

Integer TdxBarItemControl::TextPartWidth() {
  CalcDrawParams(false);
  Byte s = DrawParams()->ViewStructure;
  if (!(s & 2)) return 0;
  if (PaintType() == 1) {
    Integer w = TextWidth();
    TdxBarItemControlDrawParams& p = *DrawParams();
    if (p.ShowShortCuts && ItemShortCut() != 0) {
      // In the item's font, as the caption beside it.
      TItemFontCanvas dc(this);
      String t = ShortCutToText(ItemShortCut());
      SIZE e{};
      GetTextExtentPoint32(dc.Handle(), t.c_str(), static_cast<int>(t.size()), &e);
      // The shortcut stands after the caption with a gap of the window's text size less 6 pixels.
      // A caption of 80, a shortcut of 40 and a text size of 20 give 80 + 40 + 14 = 134.
      w += e.cx + WindowMetrics().TextSize - 6;
    }
    // Large rows show the description in two lines under the caption, in the item's font: the
    // menu is as wide as they need.
    if (ShowsLargeDescriptions() && Item() && !Item()->Description().empty()) {
      TItemFontCanvas dc(this);
      // The description lies below the caption and not beside it, so the wider of the two decides.
      w = std::max(w, TwoLineTextWidth(dc.Handle(), Item()->Description()));
    }
    TRect m = CaptionMargins(1);
    // The icon column's width again after the caption: room for the sub-menu arrow.
    return w + m.left + m.right + Painter()->ItemIconColumnWidth(p);
  }
  // Text alone has spacing on both sides. Beside an icon only the look's left offset is added, as
  // IconPartWidth already counts the icon.
  if (!(s & 1)) return TextWidth() + 2 * TextSpacing();
  return TextWidth() + Painter()->CaptionTextOffsets().left;
}

TRect TdxBarItemControl::CaptionMargins(Integer) { return Painter()->ItemCaptionMargins(); }

Integer TdxBarItemControl::IconPartWidth() {
  // In a menu the column is reserved for each row, with or without an image, so that the captions
  // line up. On a bar a control without an icon takes no icon width at all.
  if (PaintType() == 1) {
    // The icon column and the look's gap before the caption (3 pixels in the plain looks).
    TdxBarItemControlDrawParams p;
    p.Window = WindowMetrics();
    return Painter()->MenuCaptionLeftOffset(p) - 3;
  }
  CalcDrawParams(false);
  return (DrawParams()->ViewStructure & 1) ? DrawParams()->GlyphSize.cx : 0;
}

bool TdxBarItemControl::ShowsLargeDescriptions() const {
  TdxBarItemLinks* links = ItemLink() ? ItemLink()->GetItemLinks() : nullptr;
  return links && links->GetEffectiveShowDescriptions() && LinksKind() == 1 && BarControlKind() == 2;
}

Integer TdxBarItemControl::MenuItemWidth() { return IconPartWidth() + TextPartWidth() + ExtraPartWidth(); }

Integer TdxBarItemControl::AdjustedMenuItemWidth() {
  Integer w = MenuItemWidth();
  Painter()->AdjustMenuItemWidth(w);
  return w;
}

// A row is never lower than a button around the menu glyph, however small the font is.
Integer TdxBarItemControl::MenuRowBaseHeight() const {
  Integer glyph = MenuGlyphRoom(BarManager());
  return std::max<Integer>(RowTextHeight(), Painter()->ButtonSizeForGlyph(glyph, glyph).cy);
}

Byte TdxBarItemControl::LinksKind() const {
  TdxBarItemLinks* links = ItemLink() ? ItemLink()->GetItemLinks() : nullptr;
  return links && links->GetEffectiveItemSize() == misLarge ? 1 : 0;
}

// The window may give rows a height of its own; the base height counts only for a control without
// a window. The look can change either one afterwards.
Integer TdxBarItemControl::MenuItemHeight() {
  TCustomdxBarControl* bar = Parent();
  Integer h = bar ? bar->ItemRowHeight(this) : MenuRowBaseHeight();
  Painter()->AdjustMenuItemHeight(h);
  return h;
}

Integer TdxBarItemControl::MenuExtraIndent() {
  TdxBarItemControlDrawParams p;
  p.ItemControl = this;
  p.PaintType = static_cast<Byte>(PaintType());
  p.Window = WindowMetrics();
  return Painter()->MenuExtraIndent(p);
}

// Only view size 2 has the large layout with its own formulas. Size 1, large icons on a bar, is
// measured the normal way, where the button size already follows from the manager's glyph extent.
Integer TdxBarItemControl::HeightAcross() { return ViewSize() == 2 ? LargeViewHeight() : NormalViewHeight(); }
Integer TdxBarItemControl::WidthAlong() { return ViewSize() == 2 ? LargeViewWidth() : MenuItemWidth(); }

// A control that keeps upright on a turned bar (a large button without caption) is measured as on
// a horizontal one.
Integer TdxBarItemControl::ControlWidth() {
  if (PaintType() == 1) return AdjustedMenuItemWidth();
  // A turned bar swaps the two directions: a control 80 long and 22 across is 22 wide and 80 high
  // there. Menu rows are dealt with before this and never swap.
  return IsRotated() ? HeightAcross() : WidthAlong();
}

Integer TdxBarItemControl::ControlHeight() {
  if (PaintType() == 1) return MenuItemHeight();
  return IsRotated() ? WidthAlong() : HeightAcross();
}

// A control filling the rest of its row (iaClient) asks only for its least length along the bar:
// the bar gives it the rest.
Integer TdxBarItemControl::MeasureWidth() {
  // CaptionChanged makes the same test to decide that a new caption needs no new layout. The two
  // conditions must stay alike, or a bar would keep an outdated width or be rebuilt for nothing.
  TCustomdxBarControl* bar = Parent();
  if (EffectiveAlign() == iaClient && bar && PaintType() == 0 && !bar->IsVertical() && (bar->BehaviorOptions() & (1 << 4)))
    return std::max<Integer>(MinimumWidth(), 1);
  return std::max<Integer>({ControlWidth(), MinimumWidth(), 1});
}

// A client-aligned control on a vertical bar reports only its least length; if it is also turned,
// its minimum width is what runs down the bar. The result is at least 1, so no control disappears
// from the layout.
Integer TdxBarItemControl::MeasureHeight() {
  TCustomdxBarControl* bar = Parent();
  if (EffectiveAlign() == iaClient && bar && bar->IsVertical() && PaintType() != 1)
    return std::max<Integer>(IsRotated() ? MinimumWidth() : MinimumHeight(), 1);
  return std::max<Integer>(ControlHeight(), 1);
}

// Tries a level without leaving a trace: the level that was set before returns afterwards, and so
// does the state of having none, even when measuring throws. GetWidth calls this to fill its
// cache, so it must not call GetWidth for the same level itself.
Integer TdxBarItemControl::MeasureWithViewLevel(TdxBarItemViewLevel Level) {
  TdxBarItemControlViewInfo* v = ViewInfo();
  bool had = v->HasViewLevel();
  TdxBarItemViewLevel old = v->GetViewLevel();
  v->SetViewLevel(Level);
  struct TRestore {
    TdxBarItemControlViewInfo* V;
    bool Had;
    TdxBarItemViewLevel Old;
    ~TRestore() {
      if (Had)
        V->SetViewLevel(Old);
      else
        V->ClearViewLevel();
    }
  } restore{v, had, old};
  return MeasureWidth();
}

String TdxBarItemControl::HintText() const { return Item() ? Item()->Hint() : String(); }

// A control whose item and link both have no manager counts as belonging too, because the two null
// pointers are equal. IsCustomizingForeignItem tests the opposite of this condition, but only
// while the window customizes.
bool TdxBarItemControl::BelongsToOwnManager() const {
  TdxBarItemLink* l = ItemLink();
  TdxBarManager* own = l ? l->GetBarManager() : nullptr;
  TdxBarManager* itemManager = Item() ? Item()->BarManager() : nullptr;
  return itemManager == own || (own && own->ComponentState().Contains(csAncestor));
}

bool TdxBarItemControl::IsCustomizingForeignItem() const {
  if (!Parent() || !Parent()->IsCustomizing()) return false;
  TdxBarManager* own = ItemLink() ? ItemLink()->GetBarManager() : nullptr;
  TdxBarManager* itemManager = Item() ? Item()->BarManager() : nullptr;
  return itemManager != own && !(own && own->ComponentState().Contains(csAncestor));
}

bool TdxBarItemControl::UsesFlatSeparators() const { return Parent() && Parent()->UsesFlatSeparators(); }

TShortCut TdxBarItemControl::ItemShortCut() const { return Item() ? Item()->ShortCut() : 0; }

bool TdxBarItemControl::HasHint() const {
  return !HintText().empty() && dynamic_cast<TdxBarControl*>(Parent()) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Button-like controls and their hover timers

namespace {

// The two process-wide hover timers: opening and closing a drop-down while the pointer rests.
struct THoverTimer {
  UINT_PTR Id = 0;
  TdxBarButtonLikeControl* Control = nullptr;
};
// There is one timer of each kind for the whole process, so at most one control waits to open and
// one to close. The control is held by a plain pointer, which is why the destructor of a
// button-like control has to cancel its timers.
THoverTimer GOpenTimer, GCloseTimer;

// The timers have no window, so the number that SetTimer returned is the only way to stop them.
// Calling this for a timer that is not running does no harm.
void CancelTimer(THoverTimer& T) {
  if (T.Id) KillTimer(nullptr, T.Id);
  T.Id = 0;
  T.Control = nullptr;
}

// Windows timers repeat, so this one is stopped before the control is called and fires just once.
// The control pointer is read first because cancelling clears it, and ControlActivate may then
// start new timers without this procedure clearing them afterwards.
void OpenTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TdxBarButtonLikeControl* c = GOpenTimer.Control;
  CancelTimer(GOpenTimer);
  if (c) c->ControlActivate(true);
}

void CloseTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TdxBarButtonLikeControl* c = GCloseTimer.Control;
  CancelTimer(GCloseTimer);
  if (c) c->ControlInactivate(true);
}

}  // namespace

TdxBarButtonLikeControl::~TdxBarButtonLikeControl() {
  if (GOpenTimer.Control == this) CancelTimer(GOpenTimer);
  if (GCloseTimer.Control == this) CancelTimer(GCloseTimer);
}

bool TdxBarButtonLikeControl::IsOpenPending() const { return GOpenTimer.Control == this; }

// Each timer is compared with this control first, since it may be running for another one.
void TdxBarButtonLikeControl::CancelHoverTimers() {
  if (GOpenTimer.Control == this) CancelTimer(GOpenTimer);
  if (GCloseTimer.Control == this) CancelTimer(GCloseTimer);
}

std::unique_ptr<TdxBarItemControlDrawParams> TdxBarButtonLikeControl::CreateDrawParams() const {
  return std::make_unique<TdxBarButtonLikeControlDrawParams>();
}

// The cast relies on CreateDrawParams above: an override in a descendant has to return this record
// type or one derived from it.
TdxBarButtonLikeControlDrawParams& TdxBarButtonLikeControl::ButtonParams() {
  return static_cast<TdxBarButtonLikeControlDrawParams&>(*DrawParams());
}

Integer TdxBarButtonLikeControl::DropDownArrowWidth() const {
  // A menu sizes its arrows by its own text.
  if (TCustomdxBarControl* bar = Parent(); bar && bar->BarControlKind() == 2) {
    TMeasureDC dc(ItemControlFont(this));
    Integer mark = 0, arrow = 0;
    Painter()->SubMenuMarkAndArrowSizes(dc.Handle(), bar->TextSize(), mark, arrow);
    return arrow;
  }
  return Painter()->DropDownArrowWidth(BarManager());
}

void TdxBarButtonLikeControl::CalcDrawParams(bool Full) {
  TdxBarItemControl::CalcDrawParams(Full);
  TdxBarButtonLikeControlDrawParams& p = ButtonParams();
  if (Full) {
    p.ButtonGroupPosition = ViewInfo()->GetButtonGroupPosition();
    p.SelectedTextColors = UsesSelectedTextColors();
    p.FlatTextColors = UsesFlatTextColors();
  }
  // The arrow is sized on partial calculations too, because the division into button and arrow
  // parts depends on it. Without a window its height is 4.
  p.DropDownArrowSize = TSize{DropDownArrowWidth(), Parent() ? Parent()->MenuArrowHeight() : 4};
}

bool TdxBarButtonLikeControl::UsesSelectedTextColors() { return Painter()->ControlUsesSelectedTextColors(*DrawParams()); }

bool TdxBarButtonLikeControl::UsesFlatTextColors() { return Painter()->UsesItemStyleColors(); }

// Only the flat looks fill a pressed or down button dark enough for the selected text colours;
// the classic looks keep the button text on their grey face.
bool TdxBarButtonControl::UsesSelectedTextColors() {
  TdxBarPainter* painter = Painter();
  if (!painter->IsFlatStyle()) return false;
  const TdxBarItemControlDrawParams& p = *DrawParams();
  bool down = IsDownNow();
  // A button that is down but not selected does not pass this test; it can get the selected
  // colours only through the condition below, which asks about the white face and the painter.
  if ((Pressed() || (down && p.DrawSelected)) && painter->AllowsShadows()) return true;
  return (Pressed() || down || p.DrawSelected) && ((IsButtonFaceWhite() && !IsDroppedDown()) ||
                                                  painter->ControlUsesSelectedTextColors(p));
}

void TdxBarButtonLikeControl::DrawContent(const TRect& R) { Painter()->PaintButtonItem(ButtonParams(), R); }

// Opens the drop-down now, later or not at all. If it is open already, only the timers are
// cancelled, which also calls off a pending close. A toolbar opens it at once, but only when it is
// downed or being customized. A menu entry waits for the timer, which calls back with AtOnce set.
void TdxBarButtonLikeControl::ControlActivate(bool AtOnce) {
  if (IsDroppedDown()) {
    CancelHoverTimers();
    return;
  }
  TdxBarItemControl::ControlActivate(AtOnce);
  if (!IsDropDown() || !CanOpenDropDown()) return;
  bool toolbar = dynamic_cast<TdxBarControl*>(Parent()) != nullptr;
  TdxBarManager* m = BarManager();
  bool customizing = m && m->IsCustomizingOrDesigning();
  // On a toolbar only a bar a drop-down or press activated before opens drop-downs on the way.
  if (toolbar && !customizing && !(Parent() && Parent()->Downed())) return;
  if (AtOnce || customizing || toolbar) {
    // Another control may still be waiting to close its drop-down. It is closed now, so that the
    // old drop-down does not stay open beside the new one until its timer fires.
    if (GCloseTimer.Control) {
      TdxBarButtonLikeControl* c = GCloseTimer.Control;
      CancelTimer(GCloseTimer);
      if (c != this) c->ControlInactivate(true);
    }
    DoDropDown(true);
    return;
  }
  // Resting on a menu entry: the open timer (re)starts for this control.
  if (GCloseTimer.Control == this) CancelTimer(GCloseTimer);
  // The timer may be running for another control. It is stopped before its number is overwritten,
  // since it could not be stopped afterwards.
  CancelTimer(GOpenTimer);
  GOpenTimer.Control = this;
  // Without a window the system chooses the timer's number and ignores the one passed, so the
  // returned value has to be kept. The callback is told nothing about the control and reads it
  // from GOpenTimer.
  GOpenTimer.Id = SetTimer(nullptr, 0, DropDownInterval, &OpenTimerProc);
}

// In a menu the drop-down opens to the side, so the right arrow key opens it; elsewhere up and
// down do.
bool TdxBarButtonLikeControl::IsDropDownKey(Word Key) const {
  if (!IsDropDown()) return false;
  if (Parent() && Parent()->BarControlKind() == 2) return Key == VK_RIGHT;
  return Key == VK_UP || Key == VK_DOWN;
}

void TdxBarButtonLikeControl::KeyDown(Word& Key) {
  if (!IsDropDownKey(Key) || !CanOpenDropDown()) return;
  OpenDropDown(false);
}

void TdxBarItemControl::EnabledChanged() {
  if (TCustomdxBarControl* bar = Parent(); bar && !IsItemEnabled() && bar->SelectedControl() == this) {
    // Taking the selection away can run code that frees this control, so no member may be touched
    // until the guard has confirmed that it is still there.
    TObjectLinkGuard self(this);
    bar->SelectItemControl(nullptr);
    if (!self.Alive()) return;
  }
  // A disabled control has no hot part, also while the pointer still rests on it.
  if (!IsItemEnabled()) FHotPartIndex = -1;
  RepaintControl();
}

void TdxBarItemControl::CaptionChanged() {
  TCustomdxBarControl* bar = Parent();
  // Measured by the rest of its row, as MeasureWidth takes it, not by its caption.
  if (bar && EffectiveAlign() == iaClient && PaintType() == 0 && !bar->IsVertical() &&
      (bar->BehaviorOptions() & (1 << 4)))
    RepaintControl();
  else
    RebuildOwnerBar();
}

// A picture of the same size in the same place needs only a repaint. The bar is laid out again
// when the allowed levels change, when the icon appears or disappears, or when its size differs
// from the last paint: 16 by 16 replaced by 16 by 16 repaints, by 24 by 24 rebuilds.
void TdxBarItemControl::GlyphChanged() {
  // Large views and labels are measured by the picture itself.
  const TSize glyph = GlyphSize(ViewSize());
  if (!FViewInfo || FViewInfo->AllowedViewLevels() != AllowedViewLevels() ||
      static_cast<bool>(CalcViewStructure() & 1) != FIconShown || glyph.cx != FShownGlyphSize.cx ||
      glyph.cy != FShownGlyphSize.cy)
    RebuildOwnerBar();
  else
    RepaintControl();
}

void TdxBarItemControl::LargeGlyphChanged() {
  if (ViewSize() == 0) return;
  if (PaintType() == 1)
    RepaintControl();
  else
    RebuildOwnerBar();
}

void TdxBarItemControl::SelectInOwner(bool, bool&) {
  if (TCustomdxBarControl* bar = Parent()) {
    bar->SetDowned(false);
    bar->SelectItemControl(this);
  }
}

void TdxBarButtonLikeControl::SelectInOwner(bool Selected, bool& Handled) {
  if (!Selected) return TdxBarItemControl::SelectInOwner(Selected, Handled);
  // With its drop-down open on a downed bar the control lets go of the bar's focus instead of
  // being selected again. In the other cases nothing is done here.
  if (TCustomdxBarControl* bar = Parent(); bar && bar->Downed() && IsDroppedDown()) bar->DeactivateIfFocused();
}

void TdxBarButtonLikeControl::OpenDropDown(bool ByMouse) {
  // The bar is marked as downed first: ControlActivate on a toolbar opens the drop-downs of other
  // controls only while that mark is set.
  if (Parent()) Parent()->SetDowned(true);
  DoDropDown(ByMouse);
}

// On a toolbar, on request, without a window or while customizing, the drop-down closes at once. A
// menu entry only starts the close timer, which calls this method again with AtOnce set; until
// then the inherited part does not run and the entry stays dropped down.
void TdxBarButtonLikeControl::ControlInactivate(bool AtOnce) {
  bool toolbar = dynamic_cast<TdxBarControl*>(Parent()) != nullptr;
  TdxBarManager* m = BarManager();
  if (toolbar || AtOnce || !Parent() || (m && m->IsCustomizingOrDesigning())) {
    TdxBarItemControl::ControlInactivate(AtOnce);
    // The state is read before DropDownClosed clears it, and tells the override whether there is
    // still a menu to close.
    DropDownClosed(IsDroppedDown());
    return;
  }
  if (GOpenTimer.Control == this) CancelTimer(GOpenTimer);
  if (IsDroppedDown()) {
    CancelTimer(GCloseTimer);
    GCloseTimer.Control = this;
    GCloseTimer.Id = SetTimer(nullptr, 0, DropDownInterval, &CloseTimerProc);
  }
}

void TdxBarButtonLikeControl::DropDownClosed(bool) {
  CancelHoverTimers();
  FDroppedDown = false;
  RepaintControl();
}

// ---------------------------------------------------------------------------------------------
// Buttons

TdxBarButtonControl::~TdxBarButtonControl() {
  // This control's own state: a descendant's part is gone by now.
  if (!TdxBarButtonControl::IsDroppedDown()) return;
  auto* menu = Button() ? dynamic_cast<TdxBarCustomPopupMenu*>(Button()->DropDownMenu()) : nullptr;
  // The flag is cleared before the menu is closed, so code that runs during the closing does not
  // find this control dropped down while it is being destroyed.
  SetDroppedDown(false);
  CancelHoverTimers();
  if (!menu) return;
  // The menu's window points back to the control that opened it. That pointer is cleared before
  // ClosePopup, or closing could call into an object that is half destroyed.
  if (menu->SubMenuControl() && menu->SubMenuControl()->OpeningDropDownControl() == this)
    menu->SubMenuControl()->SetOpeningDropDownControl(nullptr);
  menu->ClosePopup();
}

TdxBarButton* TdxBarButtonControl::Button() const { return dynamic_cast<TdxBarButton*>(Item()); }

bool TdxBarButtonControl::IsDropDown() const { return Button() && Button()->IsDropDown(); }

Integer TdxBarButtonControl::PartCount() const { return IsDropDown() ? 2 : 1; }

// The painter divides R into part 0, the button, and part 1, the arrow. The parameters are
// refreshed first because the division needs the arrow size and the drop-down flag.
void TdxBarButtonControl::CalcPartRects(const TRect& R) {
  CalcDrawParams(false);
  TdxBarButtonLikeControlDrawParams& p = ButtonParams();
  p.IsButton = true;
  p.IsDropDown = IsDropDown();
  Painter()->CalculateDropDownButtonParts(p, p.PartRects, R);
}

void TdxBarButtonControl::CalcDrawParams(bool Full) {
  TdxBarButtonLikeControl::CalcDrawParams(Full);
  TdxBarButtonLikeControlDrawParams& p = ButtonParams();
  TdxBarButton* b = Button();
  p.IsButton = true;
  if (!Full || !b) return;
  p.ShortCutText = ItemShortCut() ? ShortCutToText(ItemShortCut()) : String();
  p.Down = b->Down();
  // Replaces the base value, as a button also counts as pressed while the mouse holds its button
  // part down.
  p.Pressed = IsPressedNow();
  p.ShownPressed = p.Pressed;
  p.DroppedDown = IsDroppedDown();
  p.FlatDropped = Painter()->IsFlatStyle() && p.DroppedDown;
  p.DropDownEnabled = b->DropDownEnabled();
  p.HotGlyph = UsesGrayScaleGlyph();
  p.Lowered = b->Lowered();
  // A menu entry without picture (an index past the list's end shows none) shows its down state
  // by a check mark.
  p.CheckMarkMode = PaintType() == 1 && !p.Glyph && !ImageIndexValid(p.Images, p.ImageIndex);
}

TdxBarPaintStyle TdxBarButtonControl::EffectivePaintStyle() const {
  TdxBarItem* item = Item();
  if (!item) return psStandard;
  TdxBarPaintStyle ps = ItemLink()->GetEffectivePaintStyle();
  // Menus keep the standard style even without an image, since their icon column is there anyway.
  // On a bar the style turns into the caption alone, so that the button does not come out blank.
  if (ps == psStandard && PaintType() != 1) AdjustToolbarPaintStyle(ps);
  return ps;
}

void TdxBarButtonControl::AdjustToolbarPaintStyle(TdxBarPaintStyle& PaintStyle) const {
  if (!HasImageFor(const_cast<TdxBarButtonControl*>(this)->ViewSize())) PaintStyle = psCaption;
}

// Uses the same bits as CalcViewStructure, 1 for the icon and 2 for the caption. The standard
// style gives 3 in a menu; on a bar it gives 1 with an image and 2 without.
Byte TdxBarButtonControl::CustomLevelViewStructure() {
  bool menu = PaintType() == 1;
  switch (EffectivePaintStyle()) {
    case psStandard: return menu ? 3 : HasImageFor(ViewSize()) ? 1 : 2;
    case psCaption: return 2;
    case psCaptionInMenu: return menu ? 2 : 1;
    case psCaptionGlyph: return 3;
  }
  return 2;
}

Byte TdxBarButtonControl::CalcViewStructure() {
  // The inherited method would give 0 for a small icon without an image, and the button would have
  // no width of its own. With 1 it keeps the room of an icon.
  if (ViewInfo()->HasViewLevel() && ViewInfo()->GetViewLevel() == ivlSmallIcon) return 1;
  return TdxBarButtonLikeControl::CalcViewStructure();
}

Integer TdxBarButtonControl::NormalViewHeight() {
  Integer h = TdxBarButtonLikeControl::NormalViewHeight();
  // A text button is as high as an icon button.
  if (DrawParams()->ViewStructure & 2) h = std::max<Integer>(h, DrawParams()->GlyphSize.cy);
  return h;
}

Integer TdxBarButtonControl::ControlWidth() {
  Integer w = TdxBarButtonLikeControl::ControlWidth();
  CalcDrawParams(false);
  TdxBarButtonLikeControlDrawParams& p = ButtonParams();
  p.IsButton = true;
  p.IsDropDown = IsDropDown();
  Painter()->AdjustItemWidth(p, w);
  // A lowered button has an edge on both sides, so the look's value is added twice, here and in
  // ControlHeight. Where that value is 0 the size does not change.
  if (Button() && Button()->Lowered()) w += 2 * Painter()->HasBarBorderEdge();
  return w;
}

Integer TdxBarButtonControl::ControlHeight() {
  Integer h = TdxBarButtonLikeControl::ControlHeight();
  if (Button() && Button()->Lowered()) h += 2 * Painter()->HasBarBorderEdge();
  return h;
}

// A window that customizes shows its choice by a frame; the library's own menus light their
// entries while the manager customizes.
bool TdxBarButtonControl::IsSelected() const {
  return (TdxBarButtonLikeControl::IsSelected() && !(Parent() && Parent()->IsCustomizing())) || Pressed();
}

bool TdxBarButtonControl::ClickClosesBar() const {
  if (dynamic_cast<TdxBarControl*>(Parent())) return true;
  return !Button() || Button()->CloseSubMenuOnClick();
}

void TdxBarButtonControl::ControlClick(bool ByMouse) {
  // The arrow part opens the menu through activation; only the button part clicks.
  if (ByMouse && HotPartIndex() != 0 && HotPartIndex() != 100) return;
  // The down state changes before the inherited click runs, so what the click sets off already
  // finds the new state.
  if (TdxBarButton* b = Button(); b && b->IsCheckable()) b->SetDown(!b->Down());
  ControlInactivate(true);
  TdxBarButtonLikeControl::ControlClick(ByMouse);
}

void TdxBarButtonControl::ControlEnter(bool, Word) {
  TCustomdxBarControl* bar = Parent();
  bool toolbar = dynamic_cast<TdxBarControl*>(bar) != nullptr;
  // A toolbar that is not downed ignores the pointer entering. In a menu this goes on without that
  // condition.
  if (!bar || (toolbar && !bar->Downed())) return;
  if (IsDropDown() && HotPartIndex() == 1 && IsPressedByMouse()) {
    // A second press on the arrow of the open menu closes it and leaves the bar as before the
    // first: the pointer moving on opens nothing.
    if (IsDroppedDown()) {
      ControlInactivate(true);
      // Closing the drop-down can run handlers that destroy the bar, so the saved pointer is
      // checked before it is used.
      if (IsBarControlAlive(bar)) bar->SetActiveState(false);
      return;
    }
    ControlActivate(true);
    return;
  }
  if (toolbar || IsDropDown()) RepaintControl();
}

void TdxBarButtonControl::SelectInOwner(bool Selected, bool& Handled) {
  TCustomdxBarControl* bar = Parent();
  // The special case is a press on the button part, index 0, while the drop-down is open on a
  // downed bar. Everything else takes the inherited way.
  if (!Selected || !bar || !bar->Downed() || !IsDroppedDown() || HotPartIndex() != 0)
    return TdxBarButtonLikeControl::SelectInOwner(Selected, Handled);
  TObjectLinkGuard alive(bar);
  if ((bar->BehaviorOptions() & (1 << 9)) && bar->IsFocusedBarControl()) bar->DeactivateBar();
  // Deactivating may destroy the bar or just its item controls. The bar is tested first, since
  // only a living bar can be asked about this control, and no member is used before both answers
  // are in.
  if (!alive.Alive() || !bar->ContainsItemControl(this)) return;
  bar->SelectItemControl(this);
  bar->SetActiveState(true);
}

void TdxBarButtonControl::DropDownClosed(bool Flag) {
  auto* menu = Button() ? dynamic_cast<TdxBarCustomPopupMenu*>(Button()->DropDownMenu()) : nullptr;
  // Whether to close the menu is settled first, then the inherited call clears the dropped state,
  // and the menu closes last. If closing leads back to this control, it is no longer dropped down
  // and does not close the menu a second time. Nothing of this object is used after ClosePopup.
  bool hide = Flag && menu && menu->IsShown();
  TdxBarButtonLikeControl::DropDownClosed(Flag);
  if (hide) menu->ClosePopup();
}

void TdxBarButtonControl::DoDropDown(bool ByMouse) {
  TdxBarButton* b = Button();
  if (IsDroppedDown() || !b || !IsItemEnabled() || !b->DropDownEnabled() || !b->DropDownMenu()) return;
  if (!dynamic_cast<TdxBarCustomPopupMenu*>(b->DropDownMenu())) return;
  // The state is set before the menu opens, so that the bar and the repaint already see the
  // control as dropped down, and a second call during opening returns at the first check.
  SetDroppedDown(true);
  TCustomdxBarControl* bar = Parent();
  if (bar) bar->ItemControlSelected(this);
  RepaintControl();
  TRect owner = bar ? bar->GetItemScreenRect(this) : Bounds();
  // For a toolbar item with left 40 and bottom 24 the menu opens at (40, 24). Beside a menu entry
  // with right 200 and top 60 and an indent of 3 it opens at (200, 57), and on a vertical bar the
  // indent is left out.
  bool beside = bar && (bar->BarControlKind() == 2 || bar->IsVertical());
  // Beside a menu entry the menu is raised by the menu's frame, so its first entry meets this one.
  TPoint p = beside ? TPoint{owner.right, owner.top - (bar->BarControlKind() == 2 ? bar->MenuArrowIndent() : 0)}
                    : TPoint{owner.left, owner.bottom};
  // The menu's handlers may free this control.
  TObjectLinkGuard self(this);
  b->DropDown(this, p.x, ByMouse, p.y);
  if (self.Alive() && Painter()->RepaintsItemAfterDropDown()) RepaintControl();
}

bool TdxBarButtonControl::IsDownNow() const { return Button() && Button()->Down(); }

bool TdxBarButtonControl::IsPressedNow() const {
  TCustomdxBarControl* bar = Parent();
  // Asks the inherited IsSelected on purpose: this class's own also returns true for Pressed(),
  // which the second return treats separately. Checkable buttons are left out there, as they show
  // their state through Down.
  if (TdxBarButtonLikeControl::IsSelected() && bar && bar->Active() && HotPartIndex() == 0 && IsPressedByMouse())
    return true;
  return Pressed() && !(Button() && Button()->IsCheckable());
}

bool TdxBarButtonControl::UsesFlatTextColors() {
  return !TdxBarButtonControl::UsesSelectedTextColors() || Painter()->UsesItemStyleColors();
}

TCustomdxBarControl* TdxBarButtonControl::DropDownMenuControl() const {
  return Button() ? Button()->DropDownSubMenuControl() : nullptr;
}

// The flag alone is not enough, since the menu may have disappeared without this control being
// told. The control counts as dropped down only while a window with the menu's links is really on
// screen.
bool TdxBarButtonControl::IsDroppedDown() const {
  auto* menu = Button() ? dynamic_cast<TdxBarCustomPopupMenu*>(Button()->DropDownMenu()) : nullptr;
  if (!TdxBarButtonLikeControl::IsDroppedDown() || !menu) return false;
  // The menu's own window, or a window its owner opened for the menu's links as this bar's child.
  TCustomdxBarControl* child = Parent() ? Parent()->ChildBar() : nullptr;
  return menu->IsShown() || (child && child->Visible() && child->ItemLinks() == menu->ItemLinks());
}

// ---------------------------------------------------------------------------------------------
// Statics and separators

std::unique_ptr<TdxBarItemControlDrawParams> TdxBarCustomStaticControl::CreateDrawParams() const {
  return std::make_unique<TdxBarStaticLikeControlDrawParams>();
}

// Statics take part in selection only while the bars are customized or designed; at run time the
// selection passes over them.
bool TdxBarCustomStaticControl::CanSelect() const {
  TdxBarManager* m = BarManager();
  return m && m->IsCustomizingOrDesigning() && TdxBarItemControl::CanSelect();
}

Byte TdxBarCustomStaticControl::CustomLevelViewStructure() {
  if (!Item() || !Item()->ShowCaption()) return HasImageFor(ViewSize()) ? 1 : 0;
  return HasImageFor(ViewSize()) ? 3 : 2;
}

void TdxBarCustomStaticControl::DrawContent(const TRect& R) { DrawStaticContent(R); }

void TdxBarCustomStaticControl::DrawStaticContent(const TRect& R) {
  Painter()->PaintStaticItem(static_cast<TdxBarStaticLikeControlDrawParams&>(*DrawParams()), R);
}

void TdxBarSeparatorControl::SelectItemFont(TCanvas* Canvas, HFONT, const TdxBarItemStyleValues&,
                                            TItemFontData& Data) {
  // A separator's caption is always the bold form of the canvas font, whatever style the item has.
  // Made is therefore always true, and RestoreItemFont always has a font to put back.
  Data.Made = true;
  GetObject(Canvas->Font()->Handle(), sizeof(Data.Kept), &Data.Kept);
  LOGFONT lf = Data.Kept;
  lf.lfWeight = FW_BOLD;
  Canvas->Font()->SetHandle(CreateFontIndirect(&lf));
}

std::unique_ptr<TdxBarItemControlDrawParams> TdxBarSeparatorControl::CreateDrawParams() const {
  return std::make_unique<TdxBarSeparatorControlDrawParams>();
}

void TdxBarSeparatorControl::CalcDrawParams(bool Full) {
  TdxBarCustomStaticControl::CalcDrawParams(Full);
  auto& p = static_cast<TdxBarSeparatorControlDrawParams&>(*DrawParams());
  // MenuItemHeight makes the same test for the first shown item. Drawing and height must agree on
  // it, or the line above the caption and its room would not match.
  p.FirstShown = ItemLink() && ItemLink()->GetShownIndex() == 0;
}

// A separator never shows an icon, and its caption appears only in a menu.
Byte TdxBarSeparatorControl::CustomLevelViewStructure() {
  return PaintType() == 1 && Item() && Item()->ShowCaption() ? 2 : 0;
}

void TdxBarSeparatorControl::DrawContent(const TRect& R) {
  Painter()->PaintSeparatorItem(static_cast<TdxBarSeparatorControlDrawParams&>(*DrawParams()), R);
}

// A separator with caption is a menu row plus one thickness if it is the first item shown, and two
// otherwise. With a thickness of 2 and a row of 20 that makes 22 or 24. Without a caption it is as
// high as the gap between groups.
Integer TdxBarSeparatorControl::MenuItemHeight() {
  Integer t = Painter()->MenuSeparatorThickness();
  if (CustomLevelViewStructure() & 2)
    return t * (ItemLink() && ItemLink()->GetShownIndex() == 0 ? 1 : 2) + TdxBarCustomStaticControl::MenuItemHeight();
  return GroupSeparatorSize();
}

// The window's own gap comes first, so a separator item matches the groups on the same bar.
// Without a window the look gives the value for a menu or a toolbar.
Integer TdxBarSeparatorControl::GroupSeparatorSize() {
  if (Parent()) return Parent()->BeginGroupSize();
  return PaintType() == 1 ? Painter()->MenuGroupSeparatorHeight() : Painter()->ToolbarGroupSeparatorSize();
}

TRect TdxBarSeparatorControl::CaptionMargins(Integer) { return Painter()->SeparatorTextMargins(); }

Integer TdxBarSeparatorControl::HeightAcross() { return RowTextHeight(); }
// Along the bar a separator takes only the group gap, however long its caption is, as the caption
// is not shown on toolbars.
Integer TdxBarSeparatorControl::WidthAlong() { return GroupSeparatorSize(); }

Integer TdxBarSeparatorControl::MinimumWidth() {
  // The icon column is a menu's: on a toolbar the separator is only its gap.
  if (PaintType() != 1) return 1;
  // The painter reads the icon column from the draw parameters, so they are refreshed before it is
  // asked.
  CalcDrawParams(false);
  return Painter()->ItemIconColumnWidth(*DrawParams()) + WindowMetrics().IconAreaSize;
}

Integer TdxBarSeparatorControl::AdjustedMenuItemWidth() {
  // The minimum is applied after the look's adjustment, so callers that ask for the menu width
  // directly do not get less than it either.
  return std::max(TdxBarCustomStaticControl::AdjustedMenuItemWidth(), MinimumWidth());
}

// Makes the view info if there is none yet; the widths are measured again when the layout next
// asks for them.
void TdxBarItemControl::DropCachedWidths() { ViewInfo()->ClearWidthCache(); }
