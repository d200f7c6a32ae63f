#include "cxEdit.h"

#include "Forms.h"
#include "cxControls.h"

#include <memory>

namespace {

std::unique_ptr<TcxRegisteredClasses>& Registry() {
  static std::unique_ptr<TcxRegisteredClasses> registry;
  return registry;
}

}  // namespace

TcxRegisteredClasses* EditPropertiesRegistry() {
  auto& registry = Registry();
  if (!registry) {
    registry = std::make_unique<TcxRegisteredClasses>(false);
    registry->SetSorted(true);
  }
  return registry.get();
}

bool SameVariantTypeAndValue(const Variant& V1, const Variant& V2) {
  return V1.VarType() == V2.VarType() && SameVariantValue(V1, V2);
}

TComponent* OwningComponentOf(TPersistent* AObject) {
  while (AObject) {
    if (auto* component = dynamic_cast<TComponent*>(AObject)) return component;
    AObject = OwnerOfPersistent(AObject);
  }
  return nullptr;
}

TShiftState MouseButtonToShift(TMouseButton Button) {
  switch (Button) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    default: return TShiftState{ssMiddle};
  }
}

TShiftState EditButtonToShift(Integer ACode) {
  switch (ACode) {
    case 1: return TShiftState{ssLeft};
    case 2: return TShiftState{ssRight};
    case 3: return TShiftState{ssMiddle};
    default: return TShiftState();
  }
}

void EnlargeSize(TSize& ASize, const TSize& AOther) {
  if (AOther.cx > ASize.cx) ASize.cx = AOther.cx;
  if (AOther.cy > ASize.cy) ASize.cy = AOther.cy;
}

bool IsBlankChar(char Ch) {
  switch (Ch) {
    case 0: case 9: case 10: case 12: case 13: case 32:
      return true;
    default:
      return false;
  }
}

bool RegionIsEmpty(HRGN ARegion) {
  RECT box;
  return GetRgnBox(ARegion, &box) == NULLREGION;
}

void UniteRegion(HRGN ARegion, HRGN AOther) { CombineRgn(ARegion, ARegion, AOther, RGN_OR); }

void SendKeyDownMessage(TWinControl* AControl, Word Key) { SendMessage(AControl->Handle(), WM_KEYDOWN, Key, 0); }

void SendCharMessage(TWinControl* AControl, char Ch) {
  SendMessage(AControl->Handle(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(Ch)), 0);
}

bool EditLayoutSwitch() { return false; }

// ---------------------------------------------------------------------------------------------
// Edit buttons

VC_IMPLEMENT_CLASS(TcxEditButton) {
  using T = TcxEditButton;
  c.Property("Caption", &T::Caption, &T::SetCaption);
  c.Property("ContentAlignment", &T::ContentAlignment, &T::SetContentAlignment).Default(taCenter);
  c.Property("Default", &T::Default, &T::SetDefault).Default(false);
  c.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  c.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored([](const T& b) { return b.HasGlyph() && !b.Glyph()->Empty(); });
  c.Property("Hint", &T::Hint, &T::SetHint);
  c.Property("Kind", &T::Kind, &T::SetKind).Default(bkDown);
  c.Property("LeftAlignment", &T::LeftAlignment, &T::SetLeftAlignment).Default(false);
  c.Property("Stretchable", &T::Stretchable, &T::SetStretchable).Default(true);
  c.Property("Tag", &T::Tag, &T::SetTag).Default(0);
  c.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  c.Property("Width", &T::Width, &T::SetWidth).Default(0);
}

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(Collection) {}

TcxEditButton::~TcxEditButton() = default;

void TcxEditButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditButton*>(Source);
  if (!source) return TCollectionItem::Assign(Source);
  if (Collection()) Collection()->BeginUpdate();
  FCaption = source->FCaption;
  FVisibleCaption = source->FVisibleCaption;
  FContentAlignment = source->FContentAlignment;
  SetDefault(source->FDefault);
  FEnabled = source->FEnabled;
  SetGlyph(source->HasGlyph() ? source->Glyph() : nullptr);
  FKind = source->FKind;
  FLeftAlignment = source->FLeftAlignment;
  FStretchable = source->FStretchable;
  FTag = source->FTag;
  FTextColor = source->FTextColor;
  FVisible = source->FVisible;
  FWidth = source->FWidth;
  FHint = source->FHint;
  Changed(false);
  if (Collection()) Collection()->EndUpdate();
}

void TcxEditButton::SetCaption(const TCaption& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  FVisibleCaption = RemoveAccelPrefixes(Value);
  Changed(false);
}

void TcxEditButton::SetContentAlignment(TAlignment Value) { Store(FContentAlignment, Value); }

void TcxEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && Collection()) {
    Collection()->BeginUpdate();
    for (Integer i = 0; i < Collection()->Count(); ++i)
      if (auto* other = dynamic_cast<TcxEditButton*>(Collection()->Items(i)); other && other != this)
        other->FDefault = false;
    FDefault = true;
    Changed(true);
    Collection()->EndUpdate();
    return;
  }
  FDefault = Value;
  Changed(false);
}

void TcxEditButton::SetEnabled(bool Value) { Store(FEnabled, Value); }

TBitmap* TcxEditButton::Glyph() const {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(const_cast<TcxEditButton*>(this), &TcxEditButton::GlyphChanged));
  }
  return FGlyph.get();
}

void TcxEditButton::SetGlyph(TBitmap* Value) {
  if (!Value) {
    if (!FGlyph) return;
    FGlyph.reset();
    Changed(false);
  } else if (Value != FGlyph.get()) {
    Glyph()->Assign(Value);  // the glyph's own change signals
  }
}

void TcxEditButton::GlyphChanged(TObject*) { Changed(false); }

void TcxEditButton::SetHint(const String& Value) { Store(FHint, Value); }
void TcxEditButton::SetKind(TcxEditButtonKind Value) { Store(FKind, Value); }
void TcxEditButton::SetLeftAlignment(bool Value) { Store(FLeftAlignment, Value); }
void TcxEditButton::SetStretchable(bool Value) { Store(FStretchable, Value); }
void TcxEditButton::SetTag(Integer Value) { Store(FTag, Value); }
void TcxEditButton::SetTextColor(TColor Value) { Store(FTextColor, Value); }
void TcxEditButton::SetVisible(bool Value) { Store(FVisible, Value); }

void TcxEditButton::SetWidth(Integer Value) {
  if (Value >= 0) Store(FWidth, Value);
}

VC_IMPLEMENT_CLASS(TcxEditButtons) {}

TcxEditButtons::TcxEditButtons(TPersistent* AOwner, TClass AButtonClass) : TOwnedCollection(AOwner, AButtonClass) {}

Integer TcxEditButtons::VisibleCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i) n += Items(i)->Visible();
  return n;
}

void TcxEditButtons::Update(TCollectionItem*) {
  if (OnChange.Assigned()) OnChange(this);
}

void TcxEditButtonViewInfo::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditButtonViewInfo*>(Source);
  if (!source) return TPersistent::Assign(Source);
  Data.NativeState = source->Data.NativeState;
  Data.BackgroundColor = source->Data.BackgroundColor;
  Bounds = source->Bounds;
  Data.Style = source->Data.Style;
  Data.State = source->Data.State;
}

bool TcxEditButtonViewInfo::DrawsTheSameAs(const TcxEditButtonViewInfo* Old) const {
  return Old && Data.Style == Old->Data.Style && Data.State == Old->Data.State &&
         Data.BackgroundColor == Old->Data.BackgroundColor && Data.NativeState == Old->Data.NativeState;
}

HRGN TcxEditButtonViewInfo::UpdateRegionAgainst(const TcxEditButtonViewInfo* Old) const {
  if (DrawsTheSameAs(Old)) return CreateRectRgn(0, 0, 0, 0);
  return CreateRectRgnIndirect(&Bounds);
}

bool TcxEditButtonViewInfo::RepaintIfChanged(TWinControl* AControl, const TcxEditButtonViewInfo* Old,
                                             const TPoint& Origin) const {
  if (DrawsTheSameAs(Old)) return false;
  TRect r = Bounds;
  OffsetRect(&r, Origin.x, Origin.y);
  if (AControl->HandleAllocated()) InvalidateRect(AControl->Handle(), &r, HasBackground);
  return true;
}

void InitializecxEdit() {
  if (Screen) Screen->SetCursors(crcxEditMouseWheel, LoadCursor(nullptr, "CXEDIT_MOUSEWHEEL"));
}

void FinalizecxEdit() { Registry().reset(); }
