// The manager's style, painter style, flat colours and fonts.
#include "dxBar.h"
#include "dxBarCustForm.h"
#include "dxBarControls.h"
#include "dxBarPainters.h"
#include "dxBarFinally.h"

#include "cxGraphics.h"
#include "cxLookAndFeels.h"
#include "dxOffice11.h"
#include "dxThemeManager.h"

#include <cstdlib>

namespace {
// Resolves a system colour first, then multiplies each component by Num / Den with rounding: 160
// at 8/10 gives 128.
TColor ScaledComponents(TColor Base, Integer Num, Integer Den) {
  COLORREF c = ColorToRGB(Base);
  return static_cast<TColor>(RGB(MulDiv(GetRValue(c), Num, Den), MulDiv(GetGValue(c), Num, Den), MulDiv(GetBValue(c), Num, Den)));
}

// Moves each component Percent of its remaining way to 255, so 0 to 100 cannot overflow a byte:
// 192 at 16 percent gains 10 and gives 202.
TColor Lightened(TColor Base, Integer Percent) {
  COLORREF c = ColorToRGB(Base);
  auto up = [&](Integer v) { return static_cast<BYTE>(v + MulDiv(255 - v, Percent, 100)); };
  return static_cast<TColor>(RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c))));
}

}  // namespace

// The number selects the painter class: 0 standard, 1 enhanced, 2 flat, 3 themed, 4 Office 11, 5
// skinned. Under bmsUseLookAndFeel native themes win over a skin, and a skin wins over the kind.
// Without themes bmsXP falls back to 1.
Integer TdxBarManager::GetPainterStyle() const {
  switch (FStyle) {
    case bmsStandard: return 0;
    case bmsEnhanced: return 1;
    case bmsFlat: return 2;
    case bmsXP: return FThemesAvailable ? 3 : 1;
    case bmsOffice11: return 4;
    case bmsUseLookAndFeel:
      if (FLookAndFeel->NativeStyle() && FThemesAvailable) return 3;
      if (FLookAndFeel->SkinPainter()) return 5;
      switch (FLookAndFeel->Kind()) {
        case lfFlat: return 1;
        case lfStandard: return 0;
        case lfUltraFlat: return 2;
        case lfOffice11: return 4;
      }
  }
  return 0;
}

namespace {
// The class of the skinned painter style; the ribbon chooses its skinned painter itself.
const TdxBarPainterClass SkinnedPainterClass = &TdxBarStandardPainterClassOf;
}  // namespace

TdxBarPainterClass TdxBarManager::PainterClass() const {
  Integer style = GetPainterStyle();
  return style == 5 ? SkinnedPainterClass : BarPainterClassOf(style);
}

// Painter() is called for its side effect: FPainterClass is null after UpdatePainter until a
// painter has been made.
TdxBarPainterClass TdxBarManager::GetDefaultPainterClass() const {
  Painter();
  return FPainterClass;
}

// Made on first use and kept until UpdatePainter drops it, so a pointer held across a style change
// dangles.
TdxBarPainter* TdxBarManager::Painter() const {
  if (!FPainter) {
    FPainterClass = PainterClass();
    FPainter.reset(FPainterClass->Create(nullptr));
  }
  return FPainter.get();
}

// Follows the same choices as GetPainterStyle but has no value for a skin, which reports the style
// of its kind. An explicit bmsXP is returned even without themes.
TdxBarManagerStyle TdxBarManager::GetEffectiveStyle() const {
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel->NativeStyle() && FThemesAvailable) return bmsXP;
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return bmsEnhanced;
    case lfStandard: return bmsStandard;
    case lfUltraFlat: return bmsFlat;
    case lfOffice11: return bmsOffice11;
  }
  return bmsStandard;
}

// There is no test for an equal value, so setting the same style again rebuilds the painter and
// updates the bars.
void TdxBarManager::SetStyle(TdxBarManagerStyle Value) {
  FStyle = Value;
  ApplyStyle();
}

void TdxBarManager::SetNotDocking(TdxBarDockingStyles Value) {
  FNotDocking = Value;
  ApplyStyle();
}

// Theme availability is read again here, and both painter fields are cleared together so that the
// next Painter() call chooses by the new state.
void TdxBarManager::UpdatePainter() {
  FThemesAvailable = AreThemesAvailableFor(TdxThemedObjectTypes{totComboBox, totEdit, totProgress, totRebar,
                                                                totScrollBar, totSpin, totStatus, totToolBar, totWindow});
  FPainter.reset();
  FPainterClass = nullptr;
}

void TdxBarManager::ApplyStyle() {
  FChangingStyle = true;
  // The flag stays set until the method returns, so it also covers RefreshCustomizingForm.
  TdxBarFinally end{[this] { FChangingStyle = false; }};
  UpdatePainter();
  // The constructor's first style stops here: there are no bars yet.
  if (FBars && !IsDestroying()) UpdateDockAndBarControls();
  RefreshCustomizingForm();
}

void TdxBarManager::ApplyStyleToLookAndFeel(TcxLookAndFeel* ALookAndFeel) {
  if (!ALookAndFeel) return;
  ALookAndFeel->ClearAssignedValues();
  ALookAndFeel->SetSkinName("");
  Integer s = GetPainterStyle();
  if (s == 5)
    ALookAndFeel->Assign(FLookAndFeel.get());
  else
    ALookAndFeel->ApplyPainterStyle(static_cast<TcxLookAndFeelStyle>(s <= 1 ? 0 : s));
}

void TdxBarManager::SetLookAndFeel(TcxLookAndFeel* Value) {
  if (Value) FLookAndFeel->Assign(Value);
}

TColor TdxBarManager::GetFlatBorderColor() { return NearestScreenColor(ScaledComponents(clBtnShadow, 8, 10)); }
TColor TdxBarManager::GetFlatBarColor() { return NearestScreenColor(Lightened(clBtnFace, 16)); }
TColor TdxBarManager::GetFlatDownedColor() { return NearestScreenColor(MixSysColorsPercent(11, 9, 73)); }
TColor TdxBarManager::GetFlatDownedSelColor() { return NearestScreenColor(MixSysColorsPercent(14, 44, 40)); }
TColor TdxBarManager::GetFlatSelectionColor() { return NearestScreenColor(MixSysColorsPercent(-2, 30, 72)); }

void TdxBarManager::MakeFlatBrushes() {
  DeleteFlatBrushes();
  // The array order fixes which FFlatBrushes index holds which colour, so users of the brushes
  // depend on it.
  const TColor colors[] = {GetFlatBorderColor(), GetFlatBarColor(), GetFlatDownedColor(), GetFlatDownedSelColor(),
                           GetFlatSelectionColor()};
  for (int i = 0; i < 5; ++i) FFlatBrushes[i] = CreateSolidBrush(ColorToRGB(colors[i]));
}

// Clearing each handle makes a repeated call harmless, as when MakeFlatBrushes runs after
// ReleaseColors.
void TdxBarManager::DeleteFlatBrushes() {
  for (HBRUSH& b : FFlatBrushes) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
}

void TdxBarManager::CreateColors() {
  MakeFlatBrushes();
  // FPaletteTaken lets a manager acquire the shared palette once however often this runs, matching
  // the single release in ReleaseColors.
  if (!FPaletteTaken) {
    AcquireOffice11Palette();
    FPaletteTaken = true;
  }
  if (FBars) UpdateDockAndBarControls();
}

void TdxBarManager::RefreshColors() {
  MakeFlatBrushes();
  ReloadOffice11Palette();
  // Sites and bars were drawn with the brushes just replaced.
  if (FBars) UpdateDockAndBarControls();
}

void TdxBarManager::ReleaseColors() {
  DeleteFlatBrushes();
  if (FPaletteTaken) {
    ReleaseOffice11Palette();
    FPaletteTaken = false;
  }
}

void TdxBarManager::SetFont(TFont* Value) {
  if (Value) FFont->Assign(Value);
}

// Switching it off leaves the font as it is. The field is set before the update because
// UpdateSystemFont decides by it.
void TdxBarManager::SetUseSystemFont(bool Value) {
  if (FUseSystemFont == Value) return;
  FUseSystemFont = Value;
  if (Value) UpdateSystemFont();
}

void TdxBarManager::SetScaled(bool Value) {
  if (FScaled == Value) return;
  FScaled = Value;
  if (Value && !FUseSystemFont) UpdateSystemFont();
}

// With the system font the whole menu font is taken over; when only scaled, just its height,
// keeping the user's face and style. With neither flag, or if the system call fails, the font is
// untouched.
void TdxBarManager::UpdateSystemFont() {
  NONCLIENTMETRICS m{};
  m.cbSize = sizeof(m);
  if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) return;
  if (FUseSystemFont) {
    // Tells FontChanged that this change is not the user's; otherwise it would switch
    // FUseSystemFont off again.
    FInternalFontChange = true;
    TdxBarFinally end{[this] { FInternalFontChange = false; }};
    FFont->SetHandle(CreateFontIndirect(&m.lfMenuFont));
  } else if (FScaled) {
    FFont->SetHeight(m.lfMenuFont.lfHeight);
  }
}

void TdxBarManager::FontChanged(TObject*) {
  // A change from outside UpdateSystemFont means a font was chosen by hand, which ends the use of
  // the system font.
  if (!FInternalFontChange) FUseSystemFont = false;
  if (FScaled) {
    // UpdateSystemFont changes the same font, so the handler is detached to keep this method from
    // calling itself.
    FFont->SetOnChange(nullptr);
    TdxBarFinally reattach{[this] { FFont->SetOnChange([this](TObject* s) { FontChanged(s); }); }};
    UpdateSystemFont();
  }
  // The edit and caption fonts are derived before handlers, bars and popup menus are told, so
  // those already find the new ones.
  AssignSystemFontHeight(FFont.get(), FEditFont.get(), FScaled);
  CreateSmallCaptionFont(FFont.get(), FUseSystemFont, FBarCaptionFont.get());
  FSystemFontHandlers.InvokeHandlers(this, nullptr);
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->GetBar(i)->ManagerFontChanged();
  for (Integer i = 0; i < FPopupMenus.Count(); ++i)
    if (auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(FPopupMenus.Component(i))) menu->ManagerFontChanged();
}

// ---------------------------------------------------------------------------------------------
// Backgrounds

VC_IMPLEMENT_CLASS(TdxBarPersistent) {}

TPersistent* TdxBarPersistent::GetOwner() const { return FBarManager; }

VC_IMPLEMENT_CLASS(TdxBarBackgrounds) {
  c.Property("Bar", &TdxBarBackgrounds::Bar, &TdxBarBackgrounds::SetBar);
  c.Property("SubMenu", &TdxBarBackgrounds::SubMenu, &TdxBarBackgrounds::SetSubMenu);
}

TdxBarBackgrounds::TdxBarBackgrounds(TdxBarManager* ABarManager)
    : TdxBarPersistent(ABarManager), FBar(std::make_unique<TBitmap>()), FSubMenu(std::make_unique<TBitmap>()) {
  // Only the bar bitmap is watched; a change to the sub-menu bitmap does not reapply the style.
  FBar->SetOnChange([this](TObject*) {
    if (BarManager()) BarManager()->ApplyStyle();
  });
}

// The handler captures this, so it is removed before the members are destroyed.
TdxBarBackgrounds::~TdxBarBackgrounds() { FBar->SetOnChange(nullptr); }

void TdxBarBackgrounds::SetBar(TBitmap* Value) {
  if (!Value && FBar->Empty()) return;
  // Detached while the bitmap changes, so the style is applied once at the end and not for each
  // change on the way.
  FBar->SetOnChange(nullptr);
  if (Value)
    FBar->Assign(Value);
  else
    FBar->SetSize(0, 0);
  FBar->SetOnChange([this](TObject*) {
    if (BarManager()) BarManager()->ApplyStyle();
  });
  if (BarManager()) BarManager()->ApplyStyle();
}

void TdxBarBackgrounds::SetSubMenu(TBitmap* Value) { FSubMenu->Assign(Value); }

void TdxBarBackgrounds::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TdxBarBackgrounds*>(Source)) {
    SetBar(src->Bar());
    SetSubMenu(src->SubMenu());
  } else {
    TdxBarPersistent::Assign(Source);
  }
}

void TdxBarManager::SetBackgrounds(TdxBarBackgrounds* Value) {
  if (Value) FBackgrounds->Assign(Value);
}
