// The item control base and the control kinds of the bar unit's items.
#include "dxBarAccessibility.h"
#include "dxBarEditItems.h"
#include "dxBarSubItems.h"
#include "dxBarItemControl.h"
#include "dxBarExtItems.h"
#include "dxBarHints.h"
#include "dxBarFinally.h"

// Ties an item control to its link and bar window, paints it on a borrowed canvas, supplies hint
// and alignment data, and registers the item kinds with their control factories. The constructor
// writes the control into its link and takes the link's current bar window as parent; the
// destructor undoes that tie. Painting helpers go through PaintCanvas, so a PaintTo in progress
// redirects them away from the window's canvas. Window, link and item may each be absent, and the
// accessors then give null or a default.
TdxBarItemControl::TdxBarItemControl(TdxBarItemLink* ALink)
    : FItemLink(ALink), FParent(ALink ? ALink->BarControl() : nullptr) {
  if (FItemLink) FItemLink->FControl = this;
}

TdxBarItemControl::~TdxBarItemControl() {
  TdxBarAccessibilityHelper* helper = FAccessibilityHelper;
  // Cleared before the detach, so code running during it finds no helper in this field.
  FAccessibilityHelper = nullptr;
  DetachBarAccessibilityHelper(helper);
  // A running fade would draw into a freed control.
  if (TdxFader* f = Fader()) f->EndFadeOf(this, true);
  // If the link already points at another control, that one stays in place and the bar is not
  // told. The link is cleared first, so the bar handles the loss with a link that has no control.
  // The parent pointer dates from construction, hence the check that the window still lives.
  if (FItemLink && FItemLink->FControl == this) {
    FItemLink->FControl = nullptr;
    if (TCustomdxBarControl* bar = Parent(); bar && IsBarControlAlive(bar)) bar->SelectedControlDestroyed(FItemLink);
  }
  if (FBackgroundBrush) DeleteObject(FBackgroundBrush);
  InvalidateObjectLinks(this);
}

TdxBarItem* TdxBarItemControl::LinkedItem() const { return FItemLink ? FItemLink->Item() : nullptr; }

TdxBarManager* TdxBarItemControl::LinkBarManager() const { return FItemLink ? FItemLink->GetBarManager() : nullptr; }

bool TdxBarItemControl::UnclickAfterClick() const {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  // Items that are not buttons always give true.
  return !button || button->UnclickAfterDoing();
}

TdxBarSubMenuControl* TdxBarItemControl::SubMenuBar() const { return dynamic_cast<TdxBarSubMenuControl*>(FParent); }

TCanvas* TdxBarItemControl::PaintCanvas() const {
  if (FPaintCanvas) return FPaintCanvas;
  return FParent ? FParent->GetDrawCanvas() : nullptr;
}

void TdxBarItemControl::PaintTo(TCanvas* ACanvas, const TRect& ARect, Integer Kind) {
  if (!ACanvas || IsRectEmpty(&ARect)) return;
  const Integer saved = SaveDC(ACanvas->Handle());
  // The font must be copied before FPaintCanvas is set: from then on PaintCanvas returns ACanvas
  // itself.
  if (TCanvas* own = PaintCanvas(); own && own != ACanvas) ACanvas->Font()->Assign(own->Font());
  FPaintCanvas = ACanvas;
  FPaintKind = Kind;
  // The control's parts and parameters are its window's again afterwards.
  TdxBarFinally restore{[&] {
    // Cleared ahead of RecalculateParts, so the parts are placed again with no borrowed canvas or
    // kind in effect.
    FPaintCanvas = nullptr;
    FPaintKind = 0;
    RecalculateParts();
    RestoreDC(ACanvas->Handle(), saved);
  }};
  DrawOn(ACanvas, ARect);
}

void TdxBarItemControl::DrawGraphicAt(TGraphic* AGraphic) {
  TCanvas* c = PaintCanvas();
  if (!c || !AGraphic) return;
  TRect r = LinkItemRect();
  c->Draw(r.left, r.top, AGraphic);
}

void TdxBarItemControl::ApplyPaleState() {
  // Passes false for an entry that is not pale, which also clears a paleness left on the menu.
  if (TdxBarSubMenuControl* menu = SubMenuBar()) menu->SetDrawingPale(FPale);
}

void TdxBarItemControl::RestorePaleState() {
  if (TdxBarSubMenuControl* menu = SubMenuBar()) menu->SetDrawingPale(false);
}

// A bar window's hint comes from its own painter, with the item's screen tip.
TdxBarCustomHintViewInfo* TdxBarItemControl::CreateHintViewInfo(const String& AHintText, const String& AShortCutText) {
  TdxBarScreenTip* tip = Item() ? Item()->ScreenTip() : nullptr;
  if (TdxBarPainter* painter = Painter())
    return painter->CreateHintViewInfo(BarManager(), AHintText, AShortCutText, tip);
  return CreateBarHintViewInfo(BarManager(), AHintText, AShortCutText, tip, nullptr);
}

// The window's painter places the hint around the control's rectangle on the screen.
TPoint TdxBarItemControl::HintPosition(TPoint ACursor, Integer AHeight) {
  TRect item{};
  if (FParent && FParent->HandleAllocated()) {
    item = LinkItemRect();
    // The rectangle is converted in place as two points, from window to screen coordinates.
    // Without a window handle it stays all zeros.
    MapWindowPoints(FParent->Handle(), nullptr, reinterpret_cast<POINT*>(&item), 2);
  }
  TdxBarPainter* painter = Painter();
  // Without a painter the hint goes 20 below the pointer: a cursor at (100, 200) gives (100, 220).
  return painter ? painter->HintWindowPosition(FParent, item, AHeight, ACursor) : TPoint{ACursor.x, ACursor.y + 20};
}

TdxBarItemAlign TdxBarItemControl::EffectiveAlign() const {
  TdxBarItem* item = Item();
  TdxBarItemAlign align = item ? item->Align() : iaLeft;
  // The window is asked only for alignments other than iaLeft.
  return align != iaLeft && FParent && FParent->ItemUsesRestSpace(const_cast<TdxBarItemControl*>(this)) ? align : iaLeft;
}

const TdxBarItemControlClassRec TdxBarButtonControlClass{"TdxBarButtonControl", &CreateBarItemControl<TdxBarButtonControl>};
const TdxBarItemControlClassRec TdxBarCustomStaticControlClass{"TdxBarCustomStaticControl",
                                                               &CreateBarItemControl<TdxBarCustomStaticControl>};
const TdxBarItemControlClassRec TdxBarSeparatorControlClass{"TdxBarSeparatorControl",
                                                            &CreateBarItemControl<TdxBarSeparatorControl>};

void InitializeDxBarExtraPaneItems();

// The add-item lists offer the kinds in the order they are registered here.
void InitializeDxBarItems() {
  RegisterBarItemClass(TdxBarButton::StaticClass(), &TdxBarButtonControlClass, true);
  InitializeDxBarEditItems();
  InitializeDxBarSubItems();
  InitializeDxBarExtraPaneItems();
  RegisterBarItemClass(TdxBarLabel::StaticClass(), &TdxBarCustomStaticControlClass, false);
  RegisterBarItemClass(TdxBarSeparator::StaticClass(), &TdxBarSeparatorControlClass, true);
  // Registers the item classes by name, as form streaming needs to create them.
  RegisterClasses({TdxBarButton::StaticClass(), TdxBarLabel::StaticClass(), TdxBarSeparator::StaticClass()});
  InitializeDxBarHints();
}

Integer TdxBarItemControl::TextSpacing() const {
  TFont* font = FParent ? FParent->Font() : nullptr;
  // Integer division: a font size of 9 gives 4, and 12 gives 6.
  return font ? font->Size() / 2 : 4;
}
