// Buttons with a small state glyph beside their caption, and the three-state check box.
#pragma once

#include "ActnList.h"
#include "RzButton.h"

// Base for buttons that show a state through a small picture. It owns the background cache, the
// glyph strip and the colours, while a descendant supplies the picture through SelectGlyphImage,
// which is pure virtual.
class TRzCustomGlyphButton : public TRzCustomButton, public IFrameControllerClient {
  VC_DECLARE_CLASS(TRzCustomGlyphButton, TRzCustomButton)
public:
  explicit TRzCustomGlyphButton(TComponent* AOwner);
  ~TRzCustomGlyphButton() override;

  TLeftRight Alignment() const { return FAlignment; }
  virtual void SetAlignment(TLeftRight Value);
  // The base has no state, so this pair does nothing. It is here so that TRzCheckedActionLink can
  // work with the base type; a descendant with a state has to override both.
  virtual bool Checked() const { return false; }
  virtual void SetChecked(bool) {}
  TBitmap* CustomGlyphs() const { return FCustomGlyphs.get(); }
  // Copies the bitmap into the button's own one, so the caller keeps Value. The size and the
  // repaint follow from the change event of that bitmap.
  virtual void SetCustomGlyphs(TBitmap* Value) { FCustomGlyphs->Assign(Value); }
  bool UseCustomGlyphs() const { return FUseCustomGlyphs; }
  virtual void SetUseCustomGlyphs(bool Value);
  TColor FillColor() const { return FFillColor; }
  virtual void SetFillColor(TColor Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  bool ReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool Value);
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  virtual void SetReadOnlyColor(TColor Value);
  bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
  void SetReadOnlyColorOnFocus(bool Value) {
    FReadOnlyColorOnFocus = Value;
    Invalidate();
  }
  TColor TransparentColor() const { return FTransparentColor; }
  virtual void SetTransparentColor(TColor Value);
  TColor WinMaskColor() const { return FWinMaskColor; }
  virtual void SetWinMaskColor(TColor Value);
  bool TabOnEnter() const { return FTabOnEnter; }
  // Affects the handling of Enter alone, so no repaint is needed.
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  TRzButtonHotTrackStyle HotTrackStyle() const { return FHotTrackStyle; }
  void SetHotTrackStyle(TRzButtonHotTrackStyle Value) {
    FHotTrackStyle = Value;
    Invalidate();
  }
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* Value);
  TRzFrameControllerNotifications FrameControllerNotifications() const { return FFrameControllerNotifications; }
  // Takes effect at the next RefreshFromController; values already copied from the controller stay
  // as they are.
  void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) {
    FFrameControllerNotifications = Value;
  }
  void SetTransparent(bool Value) override;
  void RefreshFromController() override;
  // Where the glyph sits in the control.
  TRect GlyphRect() const;

protected:
  // Bitmap arrives already sized to FGlyphWidth by FGlyphHeight and has to be filled completely;
  // ComposeGlyph then replaces the key-coloured pixels.
  virtual void SelectGlyphImage(TBitmap* Bitmap) = 0;
  // Called for custom glyphs on a transparent button, after the masks have been applied and before
  // the glyph is copied to the canvas.
  virtual void AfterTransparentGlyph(TBitmap*) {}
  virtual void ComposeGlyph(TCanvas* Canvas);
  // Height comes before Width here, the reverse of the usual order, and a swapped pair would still
  // compile.
  virtual void CopyGlyphCell(Integer Index, TBitmap* Target, Integer Height, Integer Width, TBitmap* Strip);
  void Paint() override;
  // Glyph and caption are composed together in one buffer, so a change of state repaints the whole
  // control.
  void RefreshState() override { Repaint(); }
  void RepaintFace() override { Repaint(); }
  TRect HotTrackBounds() override { return GlyphRect(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  void DefineProperties(TFiler& Filer) override;
  // Does not recompute the glyph size, so call it before a strip is assigned, as the check box's
  // constructor does.
  void SetCellCount(Integer Value) { FCellCount = Value; }
  friend class TRzCheckedActionLink;
  // While true, SetState of the check box changes and repaints without raising Click. Whoever sets
  // it must reset it on exceptions too.
  bool FClicksDisabled = false;
  bool FUsedByMouse = false;
  // Starts true so that the first Paint builds the background.
  bool FBackgroundStale = true;
  Integer FGlyphWidth = 13, FGlyphHeight = 13;

private:
  void CustomGlyphsChanged(TObject*);
  TLeftRight FAlignment = taRightJustify;
  TColor FFrameColor = clBtnShadow;
  // Number of cells in a custom strip, used as the divisor for the cell width; the check box
  // raises it to 9.
  Integer FCellCount = 2;
  std::unique_ptr<TBitmap> FCustomGlyphs;
  bool FUseCustomGlyphs = false;
  TColor FTransparentColor = clOlive, FWinMaskColor = clLime;
  TColor FFillColor = clWindow, FFocusColor = clWindow, FDisabledColor = clBtnFace;
  bool FReadOnly = false, FReadOnlyColorOnFocus = false;
  TColor FReadOnlyColor = clInfoBk;
  bool FTabOnEnter = false;
  TRzButtonHotTrackStyle FHotTrackStyle = htsInterior;
  // Not owned. Notification sets it back to null when the controller is freed.
  TRzFrameController* FFrameController = nullptr;
  TRzFrameControllerNotifications FFrameControllerNotifications = AllFrameControllerNotifications();
  std::unique_ptr<TBitmap> FBackground;
};

// Keeps a glyph button's Checked in step with its action's, without the clicks a change makes.
class TRzCheckedActionLink : public TControlActionLink {
public:
  explicit TRzCheckedActionLink(TRzCustomGlyphButton* AClient);
  bool IsCheckedLinked() const override;
  void SetChecked(bool Value) override;

private:
  // Kept with its own type because the link needs Checked and, as a friend, the protected
  // FClicksDisabled.
  TRzCustomGlyphButton* FButton;
};

// Adds the three states and the mouse, keyboard and accelerator handling. A change of state passes
// through SetState, which is where Click is raised.
class TRzCustomCheckBox : public TRzCustomGlyphButton {
  VC_DECLARE_CLASS(TRzCustomCheckBox, TRzCustomGlyphButton)
public:
  explicit TRzCustomCheckBox(TComponent* AOwner);
  bool AllowGrayed() const { return FAllowGrayed; }
  // Limits what Toggle offers next; a box that is gray at the moment stays gray.
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TCheckBoxState State() const { return FState; }
  virtual void SetState(TCheckBoxState Value);
  bool Checked() const override { return FState == cbChecked; }
  // A grayed box already reads as not checked, yet setting false still moves it to unchecked and
  // counts as a change that raises Click.
  void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
  // Checked is the action's to store while an action supplies it.
  bool IsCheckedStored() const;

protected:
  friend class TRzCheckedActionLink;
  TControlActionLink* CreateActionLink() override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void ActOnRelease() override;
  void SelectGlyphImage(TBitmap* Bitmap) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Dispatch(TMessage& Message) override;

private:
  void Toggle();
  bool FAllowGrayed = false;
  TCheckBoxState FState = cbUnchecked;
  // True between the press and the release of Space, unless Escape cancels it.
  bool FKeyToggle = false;
};

class TRzCheckBox : public TRzCustomCheckBox {
  VC_DECLARE_CLASS(TRzCheckBox, TRzCustomCheckBox)
public:
  explicit TRzCheckBox(TComponent* AOwner) : TRzCustomCheckBox(AOwner) {}
};

void InitializeRzRadChk();
