// The skin controller: the component that skins a whole application. Every form, frame, plain push
// button and plain panel the main thread creates gets a window controller that subclasses it; forms
// draw their frame, caption, caption buttons and window scroll bars from the skin, and the controls
// paint themselves with the skin painter of the form they sit on.
#pragma once

#include "Controls.h"
#include "Forms.h"
#include "cxControls.h"
#include "cxLookAndFeels.h"
#include "dxSkinsLookAndFeelPainter.h"

#include <array>
#include <memory>

class TdxSkinController;
class TdxSkinWinController;
class TdxSkinFormController;

using TdxSkinFormEvent = Event<void(TObject* Sender, TCustomForm* AForm, String& ASkinName, bool& UseSkin)>;
using TdxSkinControlEvent = Event<void(TObject* Sender, TWinControl* AControl, bool& UseSkin)>;

class TdxSkinController : public TcxLookAndFeelController {
  VC_DECLARE_CLASS(TdxSkinController, TcxLookAndFeelController)
public:
  explicit TdxSkinController(TComponent* AOwner);
  ~TdxSkinController() override;

  // The application-wide skin-use flag, shared by every controller.
  bool UseSkins() const;
  void SetUseSkins(bool Value);
  const TdxSkinFormEvent& OnSkinForm() const { return FOnSkinForm; }
  void SetOnSkinForm(const TdxSkinFormEvent& Value) { FOnSkinForm = Value; }
  const TdxSkinControlEvent& OnSkinControl() const { return FOnSkinControl; }
  void SetOnSkinControl(const TdxSkinControlEvent& Value) { FOnSkinControl = Value; }

  virtual bool DoSkinControl(TWinControl* AControl);
  virtual TdxSkinLookAndFeelPainter* GetFormSkinPainter(TCustomForm* AForm);
  virtual TdxSkinLookAndFeelPainter* DoSkinForm(TCustomForm* AForm, String& ASkinName, bool& AUseSkin);
  void RefreshControllers();

  void Loaded() override;
  void MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void MasterDestroying(TcxLookAndFeel* Sender) override;

private:
  TdxSkinFormEvent FOnSkinForm;
  TdxSkinControlEvent FOnSkinControl;
};

// ---------------------------------------------------------------------------------------------
// Window controllers

using TdxSkinWinControllerClass = TdxSkinWinController* (*)(HWND AHandle);

// Subclasses one window and hands its messages to the skin while the skin is active.
class TdxSkinWinController : public TcxIUnknownObject, public IcxMouseTrackingCaller {
public:
  explicit TdxSkinWinController(HWND AHandle);
  ~TdxSkinWinController() override;

  virtual bool IsSkinActive();
  virtual TdxSkinWinController* GetParentController(HWND AHandle);
  virtual bool IsSkinnedControl();
  virtual void HookWindow();
  virtual void Initialize() {}
  virtual void UnhookWindow();
  virtual void WndProc(TMessage& Message);
  void MouseLeave() override {}
  virtual void Refresh();

  static bool IsMDIChild(HWND AHandle);
  static bool IsMDIClient(HWND AHandle);
  static bool IsMessageForm(HWND AHandle);

  void SetHandle(HWND AHandle);
  void CallDefaultWndProc(TMessage& Message);
  void Redraw(bool AUpdateNow = false);
  void FrameChanged();
  // The painter of the top-level controller this one follows, or its own.
  TdxSkinLookAndFeelPainter* SkinPainter() const;
  void SetSkinPainter(TdxSkinLookAndFeelPainter* APainter) { FSkinPainter = APainter; }
  TdxSkinLookAndFeelPainterInfo* SkinInfo() const;

  HWND Handle() const { return FHandle; }
  TWinControl* Control() const { return FControl; }
  TdxSkinWinController* ParentController() const { return FParentController; }
  void SetParentController(TdxSkinWinController* AValue) { FParentController = AValue; }

private:
  void MainWndProc(TMessage& Message) { WndProc(Message); }

  HWND FHandle = nullptr;
  TWinControl* FControl = nullptr;
  TdxSkinLookAndFeelPainter* FSkinPainter = nullptr;
  TdxSkinWinController* FParentController = nullptr;
  TWndMethod FSavedWndMethod;
  bool FMethodHooked = false;
  WNDPROC FSavedWndProc = nullptr;
  WNDPROC FThunk = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Skinned forms

enum TdxSkinFormButton { sfbIcon, sfbHelp, sfbMinimize, sfbMaximize, sfbRestore, sfbClose };
inline constexpr int dxSkinFormButtonCount = 6;

// Geometry, hit testing and button states of a skinned form's non-client area (window coordinates).
class TdxSkinFormNonClientAreaInfo {
public:
  explicit TdxSkinFormNonClientAreaInfo(TdxSkinFormController* AOwner);
  virtual ~TdxSkinFormNonClientAreaInfo();

  virtual void Calculate();
  // The hit code of a screen point; ACurrent is the default answer, kept where the skin has none.
  LRESULT HitTest(const TPoint& AScreenPoint, LRESULT ACurrent);
  // Recomputes the button states; whether one changed.
  bool CalculateButtonStates();
  // The button under a window point, -1 for none.
  int ButtonAt(const TPoint& P) const;
  // The window's top-left corner on the screen as it is now: the window rectangle kept by
  // Calculate is the one before a move (the move is calculated before it happens), and a move
  // needs no new frame.
  TPoint WindowOrigin() const;
  // A screen point in window coordinates.
  TPoint ToWindow(const TPoint& AScreenPoint) const;
  // Calculates again when the window's size is no longer the calculated one (a resize without a
  // new frame); whether it did.
  bool RecalculateIfResized();
  // What the skin paints of the frame, in window coordinates: the borders, the line under a menu
  // bar, the scroll bars and the size grip. The caller frees it.
  virtual HRGN PaintedRegion() const;

  TdxSkinFormController* Owner() const { return FOwner; }
  bool Active = true;
  String Caption;
  String MDIChildCaption;
  HFONT CaptionFont = nullptr;
  TColor TextColorActive = clCaptionText, TextColorInactive = clInactiveCaptionText, TextShadowColor = clBtnShadow;
  WINDOWINFO WindowInfo{};
  bool HasMenu = false, IsMDIClientWindow = false, UsesSystemFrame = false, IsToolWindow = false;
  TdxSkinLookAndFeelPainter* Painter = nullptr;
  TdxSkinLookAndFeelPainterInfo* PainterInfo = nullptr;
  TSize FrameSize{4, 4};
  TRect BorderWidths{};
  std::array<TRect, 4> BorderRects{};  // left, top (caption), right, bottom
  TRect Bounds{};                      // the window at (0, 0)
  TRect ClientRect{};                  // in window coordinates
  TRect MenuBand{};
  TRect CaptionTextRect{};
  std::array<TRect, dxSkinFormButtonCount> ButtonRects{};
  std::array<TdxSkinElementState, dxSkinFormButtonCount> ButtonStates{};
  int PressedButton = -1, HotButton = -1;
  Set<TdxSkinFormButton, dxSkinFormButtonCount> Buttons;
  HICON Icon = nullptr;
  // Scroll bars: 0 horizontal, 1 vertical.
  bool HasScrollBar[2] = {false, false};
  TRect ScrollBarRects[2]{};
  TRect SizeGripRect{};
  SCROLLBARINFO ScrollBarInfo[2]{};
  TRect ScrollBarParts[2][6]{};                 // by TcxScrollBarPart, 0 unused
  TcxButtonState ScrollBarPartStates[2][6]{};   // cxbsDefault for a hidden part
  int TrackedScrollBar = 2;

  bool IsSizeable() const { return (WindowInfo.dwStyle & WS_THICKFRAME) != 0; }
  bool IsZoomed() const { return (WindowInfo.dwStyle & WS_MAXIMIZE) != 0; }
  bool IsIconic() const { return (WindowInfo.dwStyle & WS_MINIMIZE) != 0; }
  int Kind() const { return IsToolWindow ? 0 : 1; }
  // The shown part of a window scroll bar under the cursor, when there is one.
  bool VisibleScrollBarPartAtCursor(int& ABar, int& APart);

protected:
  virtual void CalculateBorderRects();
  virtual void CalculateBorderWidths();
  virtual void CalculateCaptionButtons();
  virtual void CalculateScrollBars();
  virtual void CalculateScrollBarParts(int ABar);
  virtual void CalculateBorderIcons();
  virtual HICON GetIcon();

private:
  void CalculateCaptionFont();
  TdxSkinFormController* FOwner;
};

// The title a skinned form shows: its caption, joined by a maximized MDI child's when there is one.
void GetCaptionText(const TdxSkinFormNonClientAreaInfo* AInfo, String& AText);

// Draws a skinned form's frame, caption and buttons through element caches, and its background.
class TdxSkinFormPainter {
public:
  explicit TdxSkinFormPainter(TdxSkinFormNonClientAreaInfo* AInfo) : FInfo(AInfo) {}
  virtual ~TdxSkinFormPainter() = default;
  virtual void PaintBackground(HDC DC, const TRect& R);
  virtual void PaintScrollBars(HDC DC);
  virtual void PaintScrollBar(HDC DC, int ABar, const TRect& R);
  virtual void PaintCaption(HDC DC, const TRect& R, TdxSkinElement* ACaption);
  virtual void PaintCaptionButton(HDC DC, const TRect& R, TdxSkinElement* AElement, int AButton);
  virtual void PaintContent(HDC DC);
  virtual void PaintNonClient(HDC DC);

private:
  void PaintBorder(HDC DC, int ASide, const TRect& R, bool ABackground);
  TdxSkinFormNonClientAreaInfo* FInfo;
  TdxSkinElementCache FBorderCaches[4];
  TdxSkinElementCache FButtonCaches[dxSkinFormButtonCount];
};

class TdxSkinFormController : public TdxSkinWinController {
public:
  explicit TdxSkinFormController(HWND AHandle);
  ~TdxSkinFormController() override;

  bool IsSkinActive() override;
  TdxSkinWinController* GetParentController(HWND AHandle) override;
  void Initialize() override;
  void WndProc(TMessage& Message) override;
  void MouseLeave() override;
  void Refresh() override;

  virtual void CalculateNonClientArea();
  virtual void PaintFormContent(HDC DC);
  virtual void PaintNonClientArea();
  virtual void MakeLabelsTransparent();
  virtual bool HandleMessage(TMessage& Message);

  bool NeedsRegion(WPARAM ASizeType);
  void UpdateRegion(bool ANeedRegion);
  bool HasRegion() const { return FHasRegion; }
  TdxSkinFormNonClientAreaInfo* NonClientInfo() const { return FNonClientInfo.get(); }
  TCustomForm* Form() const;
  // Whether the skin owns the client area's size (its own borders replace the system's).
  bool OwnsClientArea();

protected:
  virtual void HandleDestroy(TMessage& Message);
  virtual void HandleEraseBackground(TMessage& Message);
  virtual void HandleNCActivate(TMessage& Message);
  virtual void HandleNCButtonDown(TMessage& Message);
  virtual void HandleNCCalcSize(TMessage& Message);
  virtual void HandleNCHitTest(TMessage& Message);
  virtual void HandleNCButtonUp(TMessage& Message);
  virtual void HandleNCMouseMove(TMessage& Message);
  virtual void HandleNCPaint(TMessage& Message);
  virtual void HandleScroll(TMessage& Message);
  virtual void HandleSetText(TMessage& Message);
  virtual void HandleSize(TMessage& Message);
  virtual void HandleSizing(TMessage& Message);
  // The window may close during the command, taking this controller with it.
  virtual void HandleSysCommand(TMessage& Message);

private:
  bool UpdateHotTracking(bool AForce);
  void RemoveClientEdge();
  void LockRedraw();
  void UnlockRedraw();
  void RemoveRegion();

  std::unique_ptr<TdxSkinFormNonClientAreaInfo> FNonClientInfo;
  std::unique_ptr<TdxSkinFormPainter> FPainter;
  bool FHasRegion = false;
  bool FRepaintPending = false;
  bool FTracking = false;
  int FRedrawLockCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Skinned controls

class TdxSkinCustomController;

class TdxSkinCustomControlViewInfo {
public:
  explicit TdxSkinCustomControlViewInfo(TdxSkinCustomController* AController) : FController(AController) {}
  virtual ~TdxSkinCustomControlViewInfo() = default;
  TdxSkinCustomController* Controller() const { return FController; }
  TRect Bounds() const;
  bool Enabled() const;
  bool Focused() const;
  bool MouseOver() const;

private:
  TdxSkinCustomController* FController;
};

class TdxSkinButtonViewInfo : public TdxSkinCustomControlViewInfo {
public:
  explicit TdxSkinButtonViewInfo(TdxSkinCustomController* AController);
  virtual void SetPushed(bool APushed);
  virtual void SetHot(bool AHot);
  String Caption;
  TcxButtonState State = cxbsNormal;
  bool Pressed = false;
};

void SetSkinButtonState(TdxSkinButtonViewInfo* AViewInfo, TcxButtonState AState);
void ResetSkinButtonState(TdxSkinButtonViewInfo* AViewInfo);

// Paints a control on its window DC (or a given one) through a library canvas.
class TdxSkinCustomControlPainter {
public:
  explicit TdxSkinCustomControlPainter(TdxSkinCustomControlViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  ~TdxSkinCustomControlPainter();
  void BeginPaint(HDC DC);
  void EndPaint();
  void PaintParentBackground();
  void PaintButton(const String& ACaption, const TRect& R, TcxButtonState AState);
  void PaintFocusRect(const TRect& R);
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  HDC DC() const { return FDC; }

private:
  TdxSkinCustomControlViewInfo* FViewInfo;
  std::unique_ptr<TCanvas> FPlatformCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  HDC FDC = nullptr;
  bool FOwnDC = false;
};

class TdxSkinCustomController : public TdxSkinWinController {
public:
  explicit TdxSkinCustomController(HWND AHandle);
  ~TdxSkinCustomController() override;

  TdxSkinWinController* GetParentController(HWND AHandle) override;
  void WndProc(TMessage& Message) override;
  virtual bool HandleEraseBackground(TMessage& Message);
  virtual bool HandlePaint(TMessage& Message);
  virtual void PaintControl(HDC DC) = 0;
  // The view info of the controller's kind; made once the controller is whole, so a descendant's
  // takes part.
  virtual TdxSkinCustomControlViewInfo* CreateViewInfo() { return new TdxSkinCustomControlViewInfo(this); }
  TdxSkinCustomControlViewInfo* ViewInfo();
  TdxSkinCustomControlPainter* ControlPainter();
  // The view info is made here, while the window is whole.
  void Initialize() override;

protected:
  bool HandlePrintClient(TMessage& Message);
  // False until the view info is made (its making asks the window for its text).
  bool ViewInfoReady() const { return FViewInfo != nullptr; }

private:
  bool FMakingViewInfo = false;
  std::unique_ptr<TdxSkinCustomControlViewInfo> FViewInfo;
  std::unique_ptr<TdxSkinCustomControlPainter> FControlPainter;
};

class TdxSkinButtonController : public TdxSkinCustomController {
public:
  explicit TdxSkinButtonController(HWND AHandle);
  void WndProc(TMessage& Message) override;
  void PaintControl(HDC DC) override;
  void MouseLeave() override;
  void Refresh() override;
  // A descendant's view info is a button view info too.
  TdxSkinCustomControlViewInfo* CreateViewInfo() override { return new TdxSkinButtonViewInfo(this); }
  TdxSkinButtonViewInfo* ButtonViewInfo() { return static_cast<TdxSkinButtonViewInfo*>(ViewInfo()); }
};

class TdxSkinPanelController : public TdxSkinCustomController {
public:
  using TdxSkinCustomController::TdxSkinCustomController;
  void WndProc(TMessage& Message) override;
  bool HandleEraseBackground(TMessage& Message) override;
  bool HandlePaint(TMessage& Message) override;
  void PaintControl(HDC DC) override;

private:
  bool FPainting = false;
};

class TdxSkinFrameController : public TdxSkinCustomController {
public:
  using TdxSkinCustomController::TdxSkinCustomController;
  void WndProc(TMessage& Message) override;
  void PaintControl(HDC DC) override;
};

// ---------------------------------------------------------------------------------------------
// Unit routines

TdxSkinWinControllerClass SkinControllerClassForWindow(HWND AHandle);
// The chooser of controller classes; SkinControllerClassForWindow unless replaced.
extern TdxSkinWinControllerClass (*dxSkinControllerClassChooser)(HWND AHandle);
TdxSkinWinController* AddWinController(TdxSkinWinControllerClass AClass, HWND AHandle);
void RemoveWinController(HWND AHandle);
TdxSkinWinController* FindWinController(HWND AHandle);
TdxSkinWinController* FindWinControllerByControl(TWinControl* AControl);
bool HasActiveWinController(HWND AHandle);
void RefreshWinControllers();
void RefreshFormSkinPainter(TdxSkinFormController* AController);
bool GetSkinPainterName(TdxSkinWinController* AController, String& AName);
int WinControllerCount();
// The live skin controllers in creation order.
const std::vector<TdxSkinController*>& SkinControllers();
// The registered messages of the unit.
UINT WM_POSTREDRAW();
UINT WM_CHILDCHANGED();
UINT WM_POSTCREATE();
UINT WM_POSTCHECKRGN();
// The window that handles the posted creation messages.
HWND SkinControllerMessageWindow();

void InitializedxSkinsForm();
void FinalizedxSkinsForm();
