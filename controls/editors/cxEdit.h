// The editor unit: the registry of editor kinds, the shared routines every editor uses, and the
// unit's start-up (the wheel cursor).
#pragma once

#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"
#include "cxEditUtils.h"
#include "Variants.h"
#include "cxClasses.h"
#include "cxVariants.h"

// The screen cursor index of the editors' wheel mark.
constexpr TCursor crcxEditMouseWheel = 4101;

// The editor kinds: (description "Name|Sentence", properties class), sorted by display name.
TcxRegisteredClasses* EditPropertiesRegistry();

// Same variant type and SameVariantValue: the integer 1 and the double 1.0 differ.
bool SameVariantTypeAndValue(const Variant& V1, const Variant& V2);
// The object itself when it is a component, else the first component up its owner chain.
TComponent* OwningComponentOf(TPersistent* AObject);
TShiftState MouseButtonToShift(TMouseButton Button);
// The container's button codes: 0 none, 1 left, 2 right, 3 middle.
TShiftState EditButtonToShift(Integer ACode);
void EnlargeSize(TSize& ASize, const TSize& AOther);
// Blank: 0, tab, line feed, form feed, carriage return and space (not the vertical tab).
bool IsBlankChar(char Ch);
bool RegionIsEmpty(HRGN ARegion);
void UniteRegion(HRGN ARegion, HRGN AOther);
void SendKeyDownMessage(TWinControl* AControl, Word Key);
void SendCharMessage(TWinControl* AControl, char Ch);
// Read by the check box and radio button layouts; nothing sets it.
bool EditLayoutSwitch();

// ---------------------------------------------------------------------------------------------
// Edit buttons

enum TcxEditButtonKind { bkEllipsis, bkDown, bkGlyph, bkText };
VC_ENUM_NAMES(TcxEditButtonKind, "bkEllipsis", "bkDown", "bkGlyph", "bkText")

class TcxEditButton : public TCollectionItem {
  VC_DECLARE_CLASS(TcxEditButton, TCollectionItem)
public:
  explicit TcxEditButton(TCollection* Collection);
  ~TcxEditButton() override;
  void Assign(TPersistent* Source) override;

  const TCaption& Caption() const { return FCaption; }
  void SetCaption(const TCaption& Value);
  // The caption without its accelerator marks.
  const String& VisibleCaption() const { return FVisibleCaption; }
  TAlignment ContentAlignment() const { return FContentAlignment; }
  void SetContentAlignment(TAlignment Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Created empty on first read.
  TBitmap* Glyph() const;
  bool HasGlyph() const { return FGlyph != nullptr; }
  void SetGlyph(TBitmap* Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  TcxEditButtonKind Kind() const { return FKind; }
  void SetKind(TcxEditButtonKind Value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Stretchable() const { return FStretchable; }
  void SetStretchable(bool Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

private:
  void GlyphChanged(TObject* Sender);
  template <class T>
  void Store(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed(false);
  }

  TCaption FCaption;
  String FVisibleCaption;
  TAlignment FContentAlignment = taCenter;
  bool FDefault = false;
  bool FEnabled = true;
  mutable std::unique_ptr<TBitmap> FGlyph;
  String FHint;
  TcxEditButtonKind FKind = bkDown;
  bool FLeftAlignment = false;
  bool FStretchable = true;
  Integer FTag = 0;
  TColor FTextColor = clBtnText;
  bool FVisible = true;
  Integer FWidth = 0;
};

class TcxEditButtons : public TOwnedCollection {
  VC_DECLARE_CLASS(TcxEditButtons, TOwnedCollection)
public:
  TcxEditButtons(TPersistent* AOwner, TClass AButtonClass);
  TcxEditButton* Add() { return static_cast<TcxEditButton*>(TCollection::Add()); }
  TcxEditButton* Items(Integer Index) const { return static_cast<TcxEditButton*>(TCollection::Items(Index)); }
  Integer VisibleCount() const;
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem* Item) override;
};

// What a visible button shows, copied from its settings and the editor's state at calculation.
struct TcxEditButtonViewInfoData {
  TColor BackgroundColor = clWindow;
  String Caption;
  TAlignment ContentAlignment = taCenter;
  bool Default = false;
  bool Gradient = false;
  bool IsInplace = false;
  TcxEditButtonKind Kind = bkDown;
  bool LeftAlignment = false;
  bool Leftmost = false;
  bool NativeStyle = false;
  bool Rightmost = false;
  Byte State = 1;  // 0 disabled, 1 normal, 2 pressed, 3 hot
  TcxEditButtonStyle Style = btsDefault;
  TColor TextColor = clBtnText;
  bool Transparent = false;
  String VisibleCaption;
  bool BackgroundPartiallyTransparent = false;
  bool ComboBoxStyle = false;
  Integer NativePart = 0;
  Integer NativeState = 0;
};

enum TcxEditButtonState : Byte { ebsDisabled = 0, ebsNormal = 1, ebsPressed = 2, ebsSelected = 3 };

class TcxEditButtonViewInfo : public TPersistent {
public:
  void Assign(TPersistent* Source) override;
  // Empty when nothing drawn changed against Old, else the button's bounds.
  HRGN UpdateRegionAgainst(const TcxEditButtonViewInfo* Old) const;
  // Invalidates the bounds moved by Origin on the control's window when something drawn changed.
  bool RepaintIfChanged(TWinControl* AControl, const TcxEditButtonViewInfo* Old, const TPoint& Origin) const;
  bool DrawsTheSameAs(const TcxEditButtonViewInfo* Old) const;

  TRect Bounds;
  TcxEditButtonViewInfoData Data;
  TBitmap* Glyph = nullptr;  // the button's, not owned
  bool HasBackground = false;
  Integer Index = -1;
  bool Stretchable = true;
  TRect VisibleBounds;
  Integer Width = 0;
};

void InitializecxEdit();
void FinalizecxEdit();
