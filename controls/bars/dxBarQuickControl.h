// The quick customization popup: a popup copy of a toolbar window, opened by a press on the
// toolbar's mark, that shows the links the toolbar could not show and "&Add or Remove Buttons".
#pragma once

#include "dxBarControls.h"

#include <functional>
#include <memory>

class TcxTimer;

class TdxBarQuickControl : public TdxBarControl {
  VC_DECLARE_CLASS(TdxBarQuickControl, TdxBarControl)
public:
  TdxBarQuickControl(TdxBarControl* AParentBarControl, TdxBar* ASourceBar);
  ~TdxBarQuickControl() override;

  TdxBarControl* ParentBarControl() const { return dynamic_cast<TdxBarControl*>(ParentBar()); }
  TWinControl* BoundOwnerControl() const override;
  // The form its toolbar lies on: the popup has no site of its own.
  TCustomForm* GetHostForm() const override;
  Integer BarControlKind() const override { return 1; }
  bool IsTemporaryBar() const override { return true; }
  bool IsPopupLike() const override { return true; }
  bool IsInTemporaryBar() const override { return true; }
  bool IsQuickCustomizationBar() const override { return true; }
  // The links wrapped as narrow as they go, with the look's frame.
  TSize PopupSize() override;
  // No caption and no extra room: the popup can never be closed like a floating bar.
  bool HasFloatingExtraBorders() const override { return false; }
  bool BlocksOtherBarsMouse() const override { return false; }
  // The look's own brush for the popup's background, links and separators.
  HBRUSH BackgroundBrush() const override;
  // Left-aligned under the mark only for a floating parent whose look asks for it.
  void ShowAsPopup(const TRect& R) override;
  void ClosePopup() override;
  // The selection went to some bar window: in 200 ms the popup closes unless it came back here.
  void StartCloseTimer();
  TcxTimer* CloseTimer() const { return FCloseTimer.get(); }
  // Heard when the popup goes (the design controller forgets it).
  std::function<void()> OnClosed;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void DoCloseBar() override;

private:
  void CloseTimerTick(TObject* Sender);
  std::unique_ptr<TcxTimer> FCloseTimer;
};

extern const TdxBarQuickControlClassRec TdxBarQuickControlClassOf;

// A press the bars did not take (Msg a button-down, on Wnd): the quick popup that is not active
// closes when the press lies outside it, except a left or middle press on its parent's mark,
// which the mark handles.
void CloseQuickPopupOnPress(UINT Msg, HWND Wnd);
// Escape while the quick popup is open and not active closes it; true when taken.
bool HandleQuickPopupKey(WPARAM Key, bool Up);
