// The edits the inspector places over a row's value column: a single-line edit with margins,
// vertical alignment, a glyph and a preview box; an edit with a button; a drop-down edit and the
// combo box built on it; and their small buttons.
#pragma once

#include "NxPopupControl.h"
#include "NxSharedCommon.h"
#include "StdCtrls.h"

#include <functional>

// Declares a chain of edits, each adding one layer: text placement and painting hooks, preview
// events, a button with a popup, drop-down state, and finally items with a chosen index. Derived
// classes change behaviour through the virtual hooks, mainly EditRect for the text area,
// PaintExtras and CustomPaint for the face, and PopupSelected for a choice. Button events enter at
// TNxCustomButtonEdit, which passes them to ButtonDown and DoButtonClick. An override of
// PopupSelected has to call the inherited one, since that is what closes the popup.
class TNxCustomEdit;
class TNxCustomButtonEdit;

// The space kept free around the text, in pixels. It points back to its edit so that a changed
// margin can take effect at once.
class TNxMargins : public TPersistent {
  VC_DECLARE_CLASS(TNxMargins, TPersistent)
public:
  explicit TNxMargins(TNxCustomEdit* AOwner) : FOwner(AOwner) {}
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { Set(FTop, Value); }
  Integer Bottom() const { return FBottom; }
  void SetBottom(Integer Value) { Set(FBottom, Value); }
  Integer Right() const { return FRight; }
  void SetRight(Integer Value) { Set(FRight, Value); }
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { Set(FLeft, Value); }

private:
  // Shared by the four setters; Field is the member to write.
  void Set(Integer& Field, Integer Value);
  Integer FTop = 0, FBottom = 0;
  // Not owned: the edit owns this object and outlives it. Set accepts a null owner and then only
  // stores the value.
  TNxCustomEdit* FOwner;
  Integer FRight = 0, FLeft = 0;
};

// The cursor over an edit's left edge, where a press selects all.
constexpr TCursor crReversedArrow = 100;

// The base of the family. It owns its canvas, glyph and margins, and derived classes supply the
// painting and the text area through virtual methods.
class TNxCustomEdit : public TCustomEdit {
  VC_DECLARE_CLASS(TNxCustomEdit, TCustomEdit)
public:
  explicit TNxCustomEdit(TComponent* AOwner);
  ~TNxCustomEdit() override;

  TCanvas* Canvas() const { return FCanvas.get(); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  // Copies the picture into the edit's own bitmap, so the caller keeps Value. The bitmap's change
  // event then does the rest.
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  bool InPlace() const { return FInPlace; }
  // Only stores the flag, with no repaint. The list-style face reads it to pick its pen colour.
  void SetInPlace(bool Value) { FInPlace = Value; }
  TNxMargins* InnerMargins() const { return FInnerMargins.get(); }
  bool PreviewBorder() const { return FPreviewBorder; }
  void SetPreviewBorder(bool Value);
  bool ShowPreview() const { return FShowPreview; }
  void SetShowPreview(bool Value);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  const TNotifyEvent& OnGlyphClick() const { return FOnGlyphClick; }
  void SetOnGlyphClick(const TNotifyEvent& Value) { FOnGlyphClick = Value; }

  // The typed getters and setters convert to and from the text and keep no value of their own, so
  // what was set can come back rounded or reformatted. A derived edit can override a pair to use
  // another text form.
  virtual bool GetAsBoolean();
  virtual TDateTime GetAsDateTime();
  virtual double GetAsFloat();
  virtual Integer GetAsInteger();
  virtual String GetAsString();
  virtual void SetAsBoolean(bool Value);
  virtual void SetAsDateTime(TDateTime Value);
  virtual void SetAsFloat(double Value);
  virtual void SetAsInteger(Integer Value);
  virtual void SetAsString(const String& Value);

  // True leaves the face to the window. False stops the background erase and makes WM_PAINT call
  // CustomPaint, so an override that returns false must also paint the whole face.
  virtual bool DefaultPainting() { return true; }
  virtual TRect EditRect();
  virtual TRect PreviewRect();
  // The text rectangle handed to the window.
  void SetEditRect();
  Integer TextHeight();

protected:
  // Called only when DefaultPainting returns false.
  virtual void CustomPaint() {}
  virtual void DoGlyphClick();
  // Called at the end of every WM_PAINT, whichever way the face was painted.
  virtual void PaintExtras() {}
  // Frames the band the border width takes inside the sunken edge in the edit's colour.
  void FrameBorderWidthRings();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void Resize() override;
  // The cursor over the text, away from the select-all edge.
  virtual TCursor TextCursor() const { return crDefault; }

private:
  void GlyphChanged(TObject* Sender);
  // Declared among the first members and built before the constructor body, which already uses the
  // canvas and the glyph.
  std::unique_ptr<TControlCanvas> FCanvas;
  std::unique_ptr<TBitmap> FGlyph;
  bool FInPlace = false;
  std::unique_ptr<TNxMargins> FInnerMargins;
  bool FPreviewBorder = false;
  bool FShowPreview = false;
  TVerticalAlignment FVerticalAlignment = vaMiddle;
  bool FWantTabs = false;
  TNotifyEvent FOnGlyphClick;
};

using TCustomPreviewDrawEvent = Event<void(TObject* Sender, TRect PreviewRect)>;

// Adds what the plain edit needs on screen: the glyph, the preview box and an event to fill that
// box.
class TNxEdit : public TNxCustomEdit {
  VC_DECLARE_CLASS(TNxEdit, TNxCustomEdit)
public:
  explicit TNxEdit(TComponent* AOwner) : TNxCustomEdit(AOwner) {}
  const TCustomPreviewDrawEvent& OnCustomPreviewDraw() const { return FOnCustomPreviewDraw; }
  void SetOnCustomPreviewDraw(const TCustomPreviewDrawEvent& Value) { FOnCustomPreviewDraw = Value; }

protected:
  // R is the inside of the box, already reduced when there is a frame. An override that does not
  // call this one silences OnCustomPreviewDraw.
  virtual void PaintPreviewContent(const TRect& R) { DoCustomPreviewDraw(R); }
  virtual void DoCustomPreviewDraw(const TRect& R);
  // A hook for derived classes to follow the text; it runs ahead of the inherited change handling.
  virtual void TextChanged() {}
  void Change() override;
  void KeyPress(char& Key) override;
  void PaintExtras() override;

private:
  TCustomPreviewDrawEvent FOnCustomPreviewDraw;
};

// The base of the small buttons. It tracks the pressed and hot states and reports press and
// release through two events; derived classes only paint.
class TNxSmallButton : public TCustomControl {
  VC_DECLARE_CLASS(TNxSmallButton, TCustomControl)
public:
  explicit TNxSmallButton(TComponent* AOwner);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Hot() const { return FHot; }
  void SetHot(bool Value);
  TNxCustomButtonEdit* OwnerEdit() const { return FOwnerEdit; }
  // Down fires on a left press. Up fires on release only if the button is still down, so the two
  // do not always come in pairs.
  TNotifyEvent OnButtonDown, OnButtonUp;

protected:
  // Counts as enabled when there is no owner edit, so the button can also stand alone.
  bool EditEnabled() const;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  bool FDown = false, FHot = false;
  // Null when the owner given to the constructor is not a button edit; check it before use.
  TNxCustomButtonEdit* FOwnerEdit;
};

class TNxExecuteButton : public TNxSmallButton {
  VC_DECLARE_CLASS(TNxExecuteButton, TNxSmallButton)
public:
  explicit TNxExecuteButton(TComponent* AOwner);

protected:
  void Paint() override;
};

class TDropDownButton : public TNxSmallButton {
  VC_DECLARE_CLASS(TDropDownButton, TNxSmallButton)
public:
  explicit TDropDownButton(TComponent* AOwner);

protected:
  void Paint() override;
};

// Joins an edit with a button at its right edge and a popup. Here the button only raises
// OnButtonClick; opening the popup is left to derived classes.
class TNxCustomButtonEdit : public TNxEdit {
  VC_DECLARE_CLASS(TNxCustomButtonEdit, TNxEdit)
public:
  explicit TNxCustomButtonEdit(TComponent* AOwner);
  TNxSmallButton* Button() const { return FButton; }
  TNxPopupControl* Popup() const { return FPopup; }
  const TNotifyEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TNotifyEvent& Value) { FOnButtonClick = Value; }
  TRect EditRect() override;

protected:
  using TButtonFactory = std::function<TNxSmallButton*(TComponent*)>;
  using TPopupFactory = std::function<TNxPopupControl*(TComponent*)>;
  // For derived classes that need another button or popup. Both factories must return an object,
  // since the constructor uses the results without a check.
  TNxCustomButtonEdit(TComponent* AOwner, const TButtonFactory& MakeButton, const TPopupFactory& MakePopup);
  // The last step of a choice. A class that sets its text another way overrides it.
  virtual void SetTextFromPopup(const String& Text) { SetText(Text); }
  // The point is the popup's screen position, passed by value, so an override cannot move the
  // popup through it.
  virtual void PreparePopup(TPoint) {}
  virtual void PopupSelected(Integer Index, const String& Text);
  virtual void PlaceButton();
  virtual void DoButtonClick();
  virtual void ButtonDown() {}
  void Dispatch(TMessage& Message) override;
  void Resize() override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  void ButtonDownHandler(TObject*) { ButtonDown(); }
  void ButtonUpHandler(TObject*) { DoButtonClick(); }
  void PopupClosed(TObject*);
  void PopupChose(TObject* Sender, const String& Text);
  TNxSmallButton* FButton = nullptr;
  TNxPopupControl* FPopup = nullptr;
  TNotifyEvent FOnButtonClick;
};

enum TDropDownStyle { dsDropDown, dsDropDownList };
VC_ENUM_NAMES(TDropDownStyle, "dsDropDown", "dsDropDownList")

class TNxPopupEdit : public TNxCustomButtonEdit, public INxPopupOwner {
  VC_DECLARE_CLASS(TNxPopupEdit, TNxCustomButtonEdit)
public:
  explicit TNxPopupEdit(TComponent* AOwner);
  TDropDownStyle Style() const { return FStyle; }
  virtual void SetStyle(TDropDownStyle Value);
  bool HideFocus() const { return FHideFocus; }
  void SetHideFocus(bool Value);
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  // The popup's way to close the edit through the owner interface; it does nothing if already
  // closed.
  void CloseDropDown() override { SetDroppedDown(false); }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }
  const TNotifyEvent& OnSelect() const { return FOnSelect; }
  void SetOnSelect(const TNotifyEvent& Value) { FOnSelect = Value; }
  // The list style is painted by CustomPaint, the editable one by the window.
  bool DefaultPainting() override { return FStyle != dsDropDownList; }
  TRect EditRect() override;

protected:
  TNxPopupEdit(TComponent* AOwner, const TPopupFactory& MakePopup);
  virtual void DoCloseUp();
  virtual void DoSelect();
  TCursor TextCursor() const override { return FStyle == dsDropDownList ? crArrow : crDefault; }
  void ButtonDown() override;
  void PopupSelected(Integer Index, const String& Text) override;
  void CustomPaint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;

private:
  TDropDownStyle FStyle = dsDropDown;
  bool FHideFocus = false;
  // Changed only in SetDroppedDown, which keeps flag, popup and button in step.
  bool FDroppedDown = false;
  TNotifyEvent FOnCloseUp, FOnSelect;
};

// Chooses one of its items by list, key, wheel or typing. FItemIndex is the choice, and apart from
// typed text, the text shown is derived from it.
class TNxComboBox : public TNxPopupEdit {
  VC_DECLARE_CLASS(TNxComboBox, TNxPopupEdit)
public:
  explicit TNxComboBox(TComponent* AOwner);
  ~TNxComboBox() override;
  TItemsDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(TItemsDisplayMode Value) { FDisplayMode = Value; }
  TColor DropDownColor() const { return FDropDownColor; }
  void SetDropDownColor(TColor Value) { FDropDownColor = Value; }
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value; }
  TColor HighlightTextColor() const { return FHighlightTextColor; }
  void SetHighlightTextColor(TColor Value) { FHighlightTextColor = Value; }
  TCustomImageList* Images() const { return FImages; }
  // Keeps the pointer without taking ownership, so the image list must outlive its use here or be
  // set back to null.
  void SetImages(TCustomImageList* Value) { FImages = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = Value; }
  TStrings* Items() const { return FItems.get(); }
  // Copies the lines. The index and the text stay as they were, so a caller that replaces the
  // items sets the index again if it should change.
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value) { FSelectionColor = Value; }
  // The cast is unchecked. It holds because the constructor always makes a TNxPopupList as the
  // popup.
  TNxPopupList* List() const { return static_cast<TNxPopupList*>(Popup()); }
  void Loaded() override;

protected:
  // Empty because SetItemIndex has already written the text in the form the display mode asks for.
  void SetTextFromPopup(const String&) override {}
  void PreparePopup(TPoint P) override;
  void PopupSelected(Integer Index, const String& Text) override;
  void PaintPreviewContent(const TRect& R) override;
  void TextChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

private:
  TItemsDisplayMode FDisplayMode = dmDefault;
  TColor FDropDownColor = clWindow;
  Integer FDropDownCount = 8;
  TColor FHighlightTextColor = clHighlightText;
  TCustomImageList* FImages = nullptr;
  // -1 means no item. A value past the last item is kept too, so test it against the count before
  // indexing.
  Integer FItemIndex = -1;
  bool FSettingIndex = false;  // the text changes because the index did
  Integer FItemHeight = 16;
  std::unique_ptr<TStringList> FItems;
  TColor FSelectionColor = clHighlight;
};

void InitializeNxEdit();
