// The drop-down window of the popup edits: a borderless top-most window below its edit that keeps
// the mouse so that a click anywhere else closes it, and the list the combo box shows in it.
#pragma once

#include "ImgList.h"
#include "NxScrollControl.h"
#include "NxStdCtrls.h"

using TNxChooseEvent = Event<void(TObject* Sender, const String& Text)>;

// The edit a popup drops from: closing the popup closes its drop-down.
class INxPopupOwner {
public:
  virtual void CloseDropDown() = 0;

protected:
  ~INxPopupOwner() = default;
};

class TNxPopupControl : public TNxControl {
  VC_DECLARE_CLASS(TNxPopupControl, TNxControl)
public:
  explicit TNxPopupControl(TComponent* AOwner);
  TComponent* OwnerEdit() const { return FOwnerEdit; }
  bool Closed() const { return FClosed; }
  bool Armed() const { return FArmed; }
  const TNotifyEvent& OnClose() const { return FOnClose; }
  void SetOnClose(const TNotifyEvent& Value) { FOnClose = Value; }
  const TNxChooseEvent& OnChoose() const { return FOnChoose; }
  void SetOnChoose(const TNxChooseEvent& Value) { FOnChoose = Value; }

  virtual void ShowAt(Integer X, Integer Y);
  virtual void Close();
  // Hides the window and lets the mouse go (the edit's part of closing).
  void HidePopup();

protected:
  virtual void ItemClicked(Integer, Integer) {}
  virtual void DoClose();
  virtual void DoChoose(const String& Text);
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  TComponent* FOwnerEdit;
  bool FClosed = true;
  bool FArmed = false;
  TNotifyEvent FOnClose;
  TNxChooseEvent FOnChoose;
};

class TNxPopupList : public TNxPopupControl {
  VC_DECLARE_CLASS(TNxPopupList, TNxPopupControl)
public:
  explicit TNxPopupList(TComponent* AOwner);
  TItemsDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(TItemsDisplayMode Value) { FDisplayMode = Value; }
  TColor ListColor() const { return FListColor; }
  void SetListColor(TColor Value) { FListColor = Value; }
  TColor HighlightTextColor() const { return FHighlightTextColor; }
  void SetHighlightTextColor(TColor Value) { FHighlightTextColor = Value; }
  Integer HotIndex() const { return FHotIndex; }
  void SetHotIndex(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value) { FImages = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value) { FItemIndex = Value; }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = Value < 1 ? 1 : Value; }
  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* Value) { FItems = Value; }
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value) { FSelectionColor = Value; }
  bool ShowImages() const { return FShowImages; }
  void SetShowImages(bool Value) { FShowImages = Value; }

  void ShowAt(Integer X, Integer Y) override;
  // Sets the bar's range to the lines that do not fit, keeping the position inside it.
  void FitScrollRange();
  void SelectRow(Integer Index);
  // Scrolls by whole lines; the line under the mouse is lit, as a move would light it.
  void ScrollLines(Integer Lines);
  virtual Integer ItemCount() const { return FItems ? FItems->Count() : 0; }
  Integer RowsInView() const { return InnerHeight() / FItemHeight; }
  virtual Integer ScrollRange() const { return ItemCount() - RowsInView(); }
  Integer VertScrollDelta(Integer OldPos, Integer NewPos) override { return (OldPos - NewPos) * FItemHeight; }
  // Where the text of a line starts, from the row's left edge.
  Integer TextOffset(Integer Index) const;

protected:
  void ItemClicked(Integer X, Integer Y) override;
  virtual void PaintItem(Integer Index, const TRect& R);
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

private:
  void InvalidateRow(Integer Row);
  TItemsDisplayMode FDisplayMode = dmDefault;
  TColor FListColor = clWindow;
  Integer FUnused = 8;
  TColor FHighlightTextColor = clHighlightText;
  Integer FHotIndex = -1;
  TCustomImageList* FImages = nullptr;
  Integer FItemIndex = -1;
  Integer FItemHeight = 16;
  TStrings* FItems = nullptr;
  Integer FPreviousHotIndex = 0;
  TColor FSelectionColor = clHighlight;
  bool FShowImages = false;
};
