// The application button's and the quick access toolbar's options.
#include "dxRibbon.h"
#include "dxRibbonMenus.h"
#include "dxRibbonFormCaptionHelper.h"

#include "dxBarHints.h"
#include "dxRibbonQuickAccessItems.h"
#include "dxBarAccessibility.h"

// Default(true) only tells streaming which value to leave out of a form file; it sets nothing. The
// fields behind StretchGlyph and Visible must start as true as well, or a stored button would load
// with another value than it was saved with.
VC_IMPLEMENT_CLASS(TdxRibbonApplicationButton) {
  c.Property("Glyph", &TdxRibbonApplicationButton::Glyph, &TdxRibbonApplicationButton::SetGlyph);
  c.Property("KeyTip", &TdxRibbonApplicationButton::KeyTip, &TdxRibbonApplicationButton::SetKeyTip);
  c.Property("Menu", &TdxRibbonApplicationButton::Menu, &TdxRibbonApplicationButton::SetMenu);
  c.Property("ScreenTip", &TdxRibbonApplicationButton::ScreenTip, &TdxRibbonApplicationButton::SetScreenTip);
  c.Property("StretchGlyph", &TdxRibbonApplicationButton::StretchGlyph, &TdxRibbonApplicationButton::SetStretchGlyph)
      .Default(true);
  c.Property("Visible", &TdxRibbonApplicationButton::Visible, &TdxRibbonApplicationButton::SetVisible).Default(true);
}

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessToolbar) {
  c.Property("Position", &TdxRibbonQuickAccessToolbar::Position, &TdxRibbonQuickAccessToolbar::SetPosition)
      .Default(qtpAboveRibbon);
  c.Property("Toolbar", &TdxRibbonQuickAccessToolbar::Toolbar, &TdxRibbonQuickAccessToolbar::SetToolbar);
  c.Property("Visible", &TdxRibbonQuickAccessToolbar::Visible, &TdxRibbonQuickAccessToolbar::SetVisible).Default(true);
}

// ---------------------------------------------------------------------------------------------
// Application button

TdxRibbonApplicationButton::TdxRibbonApplicationButton(TdxCustomRibbon* ARibbon)
    : FGlyph(std::make_unique<TBitmap>()), FRibbon(ARibbon) {
  // The bitmap can also be edited in place, without SetGlyph. Listening to its change event brings
  // both ways to Changed.
  FGlyph->SetOnChange(TNotifyEvent(this, &TdxRibbonApplicationButton::GlyphChanged));
}

// SetMenu(nullptr) withdraws the ribbon's free notification from the menu. The bitmap's event is
// cleared last, so that freeing the bitmap cannot call back into a button that is being destroyed.
TdxRibbonApplicationButton::~TdxRibbonApplicationButton() {
  DetachBarAccessibilityHelper(FAccessibilityHelper);
  SetMenu(nullptr);
  FGlyph->SetOnChange(TNotifyEvent());
}

TPersistent* TdxRibbonApplicationButton::GetOwner() const { return FRibbon; }

// The setters run inside one ribbon update, which must be ended on the error path too or the
// ribbon would stay locked. A source of another class goes to TPersistent::Assign, which raises a
// conversion error unless the source knows how to assign itself.
void TdxRibbonApplicationButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxRibbonApplicationButton*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FRibbon->BeginUpdate();
  try {
    SetGlyph(source->Glyph());
    SetKeyTip(source->KeyTip());
    SetMenu(source->Menu());
    SetVisible(source->Visible());
    SetScreenTip(source->ScreenTip());
    SetStretchGlyph(source->StretchGlyph());
  } catch (...) {
    FRibbon->EndUpdate();
    throw;
  }
  FRibbon->EndUpdate();
}

void TdxRibbonApplicationButton::SetGlyph(TBitmap* Value) {
  // A null or empty picture, or one already 32 bits deep, is assigned as it is; only the others go
  // through the pixel conversion.
  if (Value && GlyphHasImage(Value) && Value->PixelFormat() != pf32bit) {
    // A picture of fewer bits becomes 32 bits deep with its transparent colour see-through.
    TBitmap converted;
    converted.SetPixelFormat(pf32bit);
    converted.SetSize(Value->Width(), Value->Height());
    // The mask drops the top byte, which in a TColor can hold flags, so that only red, green and
    // blue decide whether a pixel is transparent.
    const TColor transparent = ColorToRGB(Value->TransparentColor()) & 0xFFFFFF;
    for (Integer y = 0; y < Value->Height(); ++y)
      for (Integer x = 0; x < Value->Width(); ++x) {
        const TColor c = ColorToRGB(Value->Canvas()->Pixels(x, y)) & 0xFFFFFF;
        uint32_t* row = static_cast<uint32_t*>(converted.ScanLine(y));
        // A TColor holds blue above green above red, while the bitmap row wants alpha, red, green,
        // blue from the top byte down. Orange, 0x0080FF as a TColor, becomes 0xFFFF8000. Pixels
        // are either fully opaque or all zero, so they are also valid as premultiplied colours for
        // alpha blending.
        if (c == transparent)
          row[x] = 0;
        else
          row[x] = 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
      }
    // Assigning fires the bitmap's change event, so GlyphChanged does the layout and no call to
    // Changed is needed here.
    FGlyph->Assign(&converted);
  } else {
    FGlyph->Assign(Value);
  }
}

void TdxRibbonApplicationButton::GlyphChanged(TObject* Sender) {
  (void)Sender;
  Changed();
}

// The button is a TPersistent and cannot receive notifications itself, so the ribbon is registered
// in its place. A new menu alters nothing in the layout, hence no call to Changed.
void TdxRibbonApplicationButton::SetMenu(TdxBarApplicationMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu) FMenu->RemoveFreeNotification(FRibbon);
  FMenu = Value;
  if (FMenu) FMenu->FreeNotification(FRibbon);
}

void TdxRibbonApplicationButton::SetScreenTip(TdxBarScreenTip* Value) {
  if (FScreenTip == Value) return;
  if (FScreenTip) FScreenTip->RemoveFreeNotification(FRibbon);
  FScreenTip = Value;
  if (FScreenTip) FScreenTip->FreeNotification(FRibbon);
}

void TdxRibbonApplicationButton::SetStretchGlyph(bool Value) {
  if (FStretchGlyph == Value) return;
  FStretchGlyph = Value;
  Changed();
}

void TdxRibbonApplicationButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

// The ribbon's layout comes first, then the caption helper recalculates, and the repaint is asked
// for last, when both are up to date. The helper may be null.
void TdxRibbonApplicationButton::Changed() {
  FRibbon->Changed();
  if (TdxRibbonFormCaptionHelper* helper = FRibbon->FormCaptionHelper()) helper->Recalculate();
  FRibbon->FullInvalidate();
}

// ---------------------------------------------------------------------------------------------
// Quick access toolbar

TdxRibbonQuickAccessToolbar::TdxRibbonQuickAccessToolbar(TdxCustomRibbon* ARibbon) : FRibbon(ARibbon) {}

// Creation waits for the first use and happens at most once. The flag is set before
// CreateDockControl runs, so a nested call does not make a second control, and a null result is
// not tried again. While the ribbon is being destroyed nothing new is made and the caller gets
// what exists, possibly null.
TdxBarDockControl* TdxRibbonQuickAccessToolbar::DockControl() const {
  // A constructor reaches only this class's slot; a descendant's is asked on first use.
  if (!FDockControlMade && !FRibbon->IsDestroying()) {
    FDockControlMade = true;
    FDockControl = const_cast<TdxRibbonQuickAccessToolbar*>(this)->CreateDockControl();
    if (FDockControl) {
      // Starts hidden; UpdateDockControlVisibility shows it once there is a toolbar and the
      // Visible option is on.
      FDockControl->SetVisible(false);
      FDockControl->SetAllowDocking(false);
      // Made after the ribbon took its bar manager (options a descendant makes once whole), it
      // takes the manager too: a bar docks only where its own manager is.
      if (FRibbon->HasBarManager()) FDockControl->SetBarManager(FRibbon->BarManager());
    }
  }
  return FDockControl;
}

// The bar has to leave the dock control before that control is deleted. SetToolbar(nullptr)
// undocks it and removes its group buttons.
TdxRibbonQuickAccessToolbar::~TdxRibbonQuickAccessToolbar() {
  SetToolbar(nullptr);
  delete FDockControl;
}

TPersistent* TdxRibbonQuickAccessToolbar::GetOwner() const { return FRibbon; }

void TdxRibbonQuickAccessToolbar::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxRibbonQuickAccessToolbar*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FRibbon->BeginUpdate();
  try {
    SetPosition(source->Position());
    SetToolbar(source->Toolbar());
    SetVisible(source->Visible());
  } catch (...) {
    FRibbon->EndUpdate();
    throw;
  }
  FRibbon->EndUpdate();
}

void TdxRibbonQuickAccessToolbar::SetPosition(TdxQuickAccessToolbarPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Relayout();
}

void TdxRibbonQuickAccessToolbar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // The dock control's state is settled before the layout, since UpdateLayout rearranges only a
  // visible dock control.
  UpdateDockControlVisibility();
  Relayout();
}

void TdxRibbonQuickAccessToolbar::UpdateDockControlVisibility() {
  if (TdxBarDockControl* dock = DockControl()) dock->SetVisible(FVisible && FToolbar);
}

void TdxRibbonQuickAccessToolbar::SetToolbar(TdxBar* Value) {
  if (FToolbar == Value) return;
  FRibbon->BeginUpdate();
  try {
    // A bar that is already being destroyed is left alone: neither its links nor its docking are
    // touched, only the pointer is replaced.
    if (FToolbar && !FToolbar->ComponentState().Contains(csDestroying)) {
      FToolbar->RemoveFreeNotification(FRibbon);
      // Group buttons stand for groups only on the quick access toolbar.
      TdxBarItemLinks* links = FToolbar->ItemLinks();
      // The loop runs backwards because deleting a button removes its links from this list, and
      // possibly more than one. With 4 links and two of them lost at i = 3, index 2 is past the
      // end, so the count is tested again before each access.
      for (Integer i = links->Count() - 1; i >= 0; --i)
        if (i < links->Count())
          if (auto* button = dynamic_cast<TdxRibbonQuickAccessGroupButton*>(links->GetLink(i)->Item())) delete button;
      UndockBar(FToolbar);
    }
    FToolbar = Value;
    if (FToolbar) {
      // A toolbar serves one place: every tab group holding it lets it go.
      if (TdxRibbonTabCollection* tabs = FRibbon->Tabs())
        for (Integer i = 0; i < tabs->Count(); ++i) {
          TdxRibbonTabGroups* groups = tabs->Items(i)->Groups();
          for (Integer j = groups->Count() - 1; j >= 0; --j)
            if (groups->Items(j)->ToolBar() == FToolbar) {
              // While a group lets the bar go the field is null, so code reached from SetToolBar
              // does not see the bar as already placed here. It is restored before the next group
              // is looked at.
              FToolbar = nullptr;
              groups->Items(j)->SetToolBar(nullptr);
              FToolbar = Value;
            }
        }
      FToolbar->FreeNotification(FRibbon);
      // Comes after the groups have released the bar, so that it is not moved to its new place
      // while a group still holds it.
      MoveBarToDockControl(FToolbar, DockControl());
    }
    UpdateDockControlVisibility();
  } catch (...) {
    FRibbon->CancelUpdate();
    throw;
  }
  // The update is closed with CancelUpdate, and Relayout then does the layout and the painting in
  // one go. On an exception the update is closed as well, but without Relayout.
  FRibbon->CancelUpdate();
  Relayout();
}

// The bar's own items are already on the quick access toolbar, so the add/remove entry is left out
// of the ribbon's set here.
TdxRibbonPopupMenuItems TdxRibbonQuickAccessToolbar::PopupMenuItems() const {
  return FRibbon->PopupMenuItems() - (TdxRibbonPopupMenuItems() << rpmiQATAddRemoveItem);
}

void TdxRibbonQuickAccessToolbar::UpdateLayout() {
  TdxBarDockControl* dock = FVisible ? DockControl() : nullptr;
  if (dock && dock->Visible()) dock->Rearrange();
}

namespace {

// Gives the first button standing for the toolbar, or null; either argument may be null.
TdxRibbonQuickAccessGroupButton* FindGroupButton(TdxBar* AQuickAccess, TdxBar* AToolbar) {
  if (!AQuickAccess || !AToolbar) return nullptr;
  TdxBarItemLinks* links = AQuickAccess->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i)
    if (auto* button = dynamic_cast<TdxRibbonQuickAccessGroupButton*>(links->GetLink(i)->Item()))
      if (button->Toolbar() == AToolbar) return button;
  return nullptr;
}

}  // namespace

bool TdxRibbonQuickAccessToolbar::HasGroupButtonFor(TdxBar* AToolbar) const {
  return FindGroupButton(FToolbar, AToolbar) != nullptr;
}

bool TdxRibbonQuickAccessToolbar::ContainsLink(TdxBarItemLink* ALink) const {
  if (!ALink || !FToolbar) return false;
  // A copy made for a menu counts by the link it stands for.
  TdxBarItemLink* source = ALink->GetSourceLink();
  TdxBarItemLinks* links = FToolbar->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i)
    if (links->GetLink(i) == ALink || (source && links->GetLink(i) == source)) return true;
  return false;
}

// With AClear the button loses its toolbar; otherwise it keeps it and is only repainted. Without a
// matching button nothing happens.
void TdxRibbonQuickAccessToolbar::ReleaseGroupButton(TdxBar* AToolbar, bool AClear) {
  TdxRibbonQuickAccessGroupButton* button = FindGroupButton(FToolbar, AToolbar);
  if (!button) return;
  if (AClear)
    button->SetToolbar(nullptr);
  else
    button->RepaintLinkControls();
}

// Painting is held back while the layout changes, so half-moved parts do not show. Redrawing must
// be switched on again on every way out. The parent is redrawn too, as a ribbon of another size
// can uncover part of it.
void TdxRibbonQuickAccessToolbar::Relayout() {
  if (FRibbon->IsDestroying()) return;
  FRibbon->SetRedraw(false);
  try {
    FRibbon->Changed();
  } catch (...) {
    // A failing layout still leaves the ribbon drawing and painted.
    FRibbon->SetRedraw(true);
    FRibbon->Update();
    throw;
  }
  FRibbon->SetRedraw(true);
  RedrawControl(FRibbon->Parent(), true, false);
  FRibbon->Update();
}
