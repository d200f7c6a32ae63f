// The hyperlink edit: a text editor whose text is an address, shown underlined in the link colour
// and opened through the desktop's opener by a double click, a single click or a key.
#pragma once

#include "cxFilterControlUtils.h"
#include "cxTextEdit.h"

enum TcxHyperLinkEditUsePrefix : Byte { upAlways, upOnlyOnExecute, upNever };
VC_ENUM_NAMES(TcxHyperLinkEditUsePrefix, "upAlways", "upOnlyOnExecute", "upNever")

// The prefix a link without one gets; a translation may replace it.
extern const TResStringRec scxSHyperLinkPrefix;
String DefaultHyperLinkPrefix();

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
  VC_DECLARE_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomHyperLinkEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value) { SetAndChange(FSingleClick, Value); }
  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor Value) { SetAndChange(FLinkColor, Value); }
  const String& Prefix() const { return FPrefix; }
  void SetPrefix(const String& Value) { FPrefix = Value; }
  TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(TShortCut Value) { FStartKey = Value; }
  TcxHyperLinkEditUsePrefix UsePrefix() const { return FUsePrefix; }
  void SetUsePrefix(TcxHyperLinkEditUsePrefix Value) { FUsePrefix = Value; }
  // Not stored: True unless UsePrefix is upNever; writing chooses upAlways or upNever.
  bool AutoComplete() const { return FUsePrefix != upNever; }
  void SetAutoComplete(bool Value) { FUsePrefix = Value ? upAlways : upNever; }
  TNotifyEvent OnStartClick;

  // The trimmed text with the prefix in front when it does not start with it (case-sensitive).
  virtual void ApplyPrefix(const String& AText, String& AResult);

  TcxCustomEditViewInfo* CreateViewInfo() override;
  Integer SupportedOperations() override {
    return TcxCustomTextEditProperties::SupportedOperations() | (FSingleClick ? 1 : 0);
  }
  TcxContainerStyleFactory EditStyleClass() override;
  // With upAlways a typed text is validated, and stored, with the prefix in front.
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& DisplayValue, String& ErrorText, bool& Error) override;

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  bool FSingleClick = false;
  TColor FLinkColor = clBlue;
  String FPrefix;
  TShortCut FStartKey = 16397;  // Ctrl+Enter
  TcxHyperLinkEditUsePrefix FUsePrefix = upAlways;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  VC_DECLARE_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
public:
  using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
};

// The style of a link: the link colour and underlined text, whatever text colour is set.
class TcxHyperLinkStyle : public TcxEditStyle {
public:
  TcxHyperLinkStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle, Byte AState)
      : TcxEditStyle(AOwner, ADirectAccessMode, AParentStyle, AState), FDirect(ADirectAccessMode) {}
  TColor TextColor() override;
  TFontStyles TextStyle() override;

private:
  bool FDirect;
};

class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
public:
  bool HasPressedButton() const override;
  bool IsPointOnButton(const TPoint& P) const override;
  void AdjustTextFont(TcxCanvas* ACanvas) override;
};

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
  VC_DECLARE_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomHyperLinkEditProperties(this); }
  TcxCustomHyperLinkEditProperties* ActiveProperties() {
    return static_cast<TcxCustomHyperLinkEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  virtual void OpenLink();
  void PropertiesChanged(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void SelectAllContent() override;
  using TcxCustomTextEdit::ActivateByMouse;
  bool ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData) override;
  TcxContainerStyleFactory StyleClass() override;
  // Sets the cursor of the inner edit, the editor and the screen at once.
  void SetEditCursor(TCursor ACursor);

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;

private:
  bool FireStartClick();
  TCursor FSavedCursor = crDefault;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  VC_DECLARE_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
public:
  using TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxHyperLinkEditProperties(this); }
  TcxHyperLinkEditProperties* Properties() const {
    return static_cast<TcxHyperLinkEditProperties*>(const_cast<TcxHyperLinkEdit*>(this)->TcxCustomEdit::Properties());
  }
  void SetProperties(TcxHyperLinkEditProperties* Value) { Properties()->Assign(Value); }
};

class TcxFilterHyperLinkEditHelper : public TcxFilterTextEditHelper {
  VC_DECLARE_CLASS(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
public:
  TClass FilterEditClass() override;
};

void InitializecxHyperLinkEdit();
void FinalizecxHyperLinkEdit();
