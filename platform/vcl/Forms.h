// Forms, frames, the application object and the screen object.
#pragma once

#include "Controls.h"

#include <functional>
#include <map>

class TMainMenu;
class TMenuItem;
class TCustomForm;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
VC_ENUM_NAMES(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
VC_ENUM_NAMES(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
using TBorderIcons = Set<TBorderIcon>;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
VC_ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
VC_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
VC_ENUM_NAMES(TDefaultMonitor, "dmDesktop", "dmPrimary", "dmMainForm", "dmActiveForm")
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = Set<TFormStateItem>;
enum TTileMode { tbHorizontal, tbVertical };
VC_ENUM_NAMES(TTileMode, "tbHorizontal", "tbVertical")

using TCloseEvent = Event<void(TObject*, TCloseAction&)>;
using TCloseQueryEvent = Event<void(TObject*, bool&)>;
using TShortCutEvent = Event<void(TMessage&, bool&)>;
using TExceptionEvent = Event<void(TObject*, Exception&)>;
using TIdleEvent = Event<void(TObject*, bool&)>;
// A help request (HELP_CONTEXT, HELP_CONTEXTPOPUP, ...) and its data; the answer says whether it was served.
using THelpEvent = Event<bool(Word Command, intptr_t Data, bool& CallHelp)>;
using TMessageEvent = Event<void(MSG&, bool&)>;
using TShowHintEvent = Event<void(String&, bool&, struct THintInfo&)>;

// ---------------------------------------------------------------------------------------------
// Forms

class TCustomForm : public TWinControl {
  VC_DECLARE_CLASS(TCustomForm, TWinControl)
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  void BeforeDestruction() override;
  // Reads the layout named after the class (when there is one) and runs OnCreate. Called once the
  // whole object exists: by Application->CreateForm, CreateForm<T>() or the creator.
  void AfterConstruction() override;

  void Show();
  void Hide();
  void Close();
  virtual TModalResult ShowModal();
  virtual bool CloseQuery();
  void Release();
  void Activate() {}
  void FocusControl(TWinControl* Control);
  bool SetFocusedControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control, bool Removing);
  void ControlRemoved(TWinControl* Control);
  virtual bool IsShortCut(TMessage& Message);
  void SetFocus() override;
  bool CanFocus() override { return Visible() && Enabled(); }

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  bool Active() const { return FActive; }
  // The focused control of the active form leaves whatever mode it is in (a press, a drop-down)
  // because Sender takes over: it receives CM_CANCELMODE with Sender in LParam.
  void SendCancelMode(TControl* Sender);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);
  // Pixels of this colour show what lies behind the form.
  bool TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(bool Value);
  TColor TransparentColorValue() const { return FTransparentColorValue; }
  void SetTransparentColorValue(TColor Value);
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(TIcon* Value) { FIcon->Assign(Value); }
  TCanvas* Canvas() const { return FCanvas.get(); }
  TFormState FormState() const { return FFormState; }
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
  TMainMenu* Menu() const { return FMenu; }
  // The form's menu bar: shown on the form's window (not on an MDI child's).
  void SetMenu(TMainMenu* Value);
  bool Modal() const { return FFormState.Contains(fsModal); }
  TCustomForm* OwnerForm() const;

  // Multiple-document forms: an fsMDIForm holds the client window (ClientHandle) in the room its
  // aligned controls leave; fsMDIChild forms live in the main form's client window.
  HWND ClientHandle() const { return FClientHandle; }
  TCustomForm* ActiveMDIChild() const;
  Integer MDIChildCount() const;
  // In z-order: the active child first.
  TCustomForm* MDIChildren(Integer Index) const;
  TMenuItem* WindowMenu() const { return FWindowMenu; }
  void SetWindowMenu(TMenuItem* Value) { FWindowMenu = Value; }
  TTileMode TileMode() const { return FTileMode; }
  void SetTileMode(TTileMode Value) { FTileMode = Value; }
  void Cascade();
  void Tile();
  void ArrangeIcons();
  void Next();
  void Previous();

  const TNotifyEvent& OnCreate() const { return FOnCreate; }
  void SetOnCreate(const TNotifyEvent& Value) { FOnCreate = Value; }
  const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(const TNotifyEvent& Value) { FOnDestroy = Value; }
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(const TNotifyEvent& Value) { FOnShow = Value; }
  const TNotifyEvent& OnHide() const { return FOnHide; }
  void SetOnHide(const TNotifyEvent& Value) { FOnHide = Value; }
  const TNotifyEvent& OnActivate() const { return FOnActivate; }
  void SetOnActivate(const TNotifyEvent& Value) { FOnActivate = Value; }
  const TNotifyEvent& OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(const TNotifyEvent& Value) { FOnDeactivate = Value; }
  const TCloseEvent& OnClose() const { return FOnClose; }
  void SetOnClose(const TCloseEvent& Value) { FOnClose = Value; }
  const TCloseQueryEvent& OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(const TCloseQueryEvent& Value) { FOnCloseQuery = Value; }
  const TShortCutEvent& OnShortCut() const { return FOnShortCut; }
  void SetOnShortCut(const TShortCutEvent& Value) { FOnShortCut = Value; }
  const TNotifyEvent& OnPaint() const { return FOnPaint; }
  void SetOnPaint(const TNotifyEvent& Value) { FOnPaint = Value; }

  void Loaded() override;
  TComponent* GetChildOwner() override { return this; }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Before the window exists: the size less the frame and caption its style will give it, so a
  // client size set from a layout gives the window the frame around it.
  TRect GetClientRect() const override;
  // The frame its border style gives, window or not.
  TSize ClientFrame() const override { return TControl::ClientFrame(); }

protected:
  friend class TApplication;
  void CreateParams(TCreateParams& Params) override;
  // The frame bits of the window style; reads no window handle, so measuring creates none.
  void FrameStyle(DWORD& Style, DWORD& ExStyle) const;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Dispatch(TMessage& Message) override;
  void PaintWindow(HDC DC) override;
  virtual void Paint();
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  void UpdateShowing() override;
  virtual void CloseModal();
  void SetWindowFocus();
  void MergeFormPosition();
  TRect MonitorWorkArea();

  void CMShowingChangedForm(TMessage& Message);
  void PlaceOnShow();
  void CMDialogKey(TMessage& Message);
  void CMActivate(TMessage& Message);
  void CMDeactivate(TMessage& Message);
  void CMRelease(TMessage& Message);
  void WMActivate(TMessage& Message);
  void WMClose(TMessage& Message);
  void WMSetFocusForm(TMessage& Message);
  void WMSysCommand(TMessage& Message);
  void WMMDIActivate(TMessage& Message);
  void WMNCLButtonDown(TMessage& Message);
  void CreateMDIClient();
  // The client window of the main form, for a child about to be made.
  static HWND MDIParentClient();

  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDefaultPosOnly;
  TWindowState FWindowState = wsNormal;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  bool FPlaceOnShow = false;
  bool FKeyPreview = false;
  bool FActive = false;
  bool FAlphaBlend = false;
  Byte FAlphaBlendValue = 255;
  bool FTransparentColor = false;
  TColor FTransparentColorValue = 0;
  Integer FPixelsPerInch = 96;
  bool FCreated = false;
  TMainMenu* FMenu = nullptr;
  HWND FClientHandle = nullptr;
  TMenuItem* FWindowMenu = nullptr;
  TTileMode FTileMode = tbHorizontal;
  std::unique_ptr<TIcon> FIcon;
  std::unique_ptr<TCanvas> FCanvas;

private:
  void UpdateLayeredAttributes();
  TNotifyEvent FOnCreate, FOnDestroy, FOnShow, FOnHide, FOnActivate, FOnDeactivate, FOnPaint;
  TCloseEvent FOnClose;
  TCloseQueryEvent FOnCloseQuery;
  TShortCutEvent FOnShortCut;
};

class TForm : public TCustomForm {
  VC_DECLARE_CLASS(TForm, TCustomForm)
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// The small window a floating docked control lives in: a tool window that is a dock site for it;
// dragging its caption drags the control, and it goes when the control leaves.
class TCustomDockForm : public TCustomForm {
  VC_DECLARE_CLASS(TCustomDockForm, TCustomForm)
public:
  explicit TCustomDockForm(TComponent* AOwner);
  bool DoUnDock(TWinControl* NewTarget, TControl* Client) override;

protected:
  void Dispatch(TMessage& Message) override;
};

// A form part that lives inside another form, read from its own layout.
class TCustomFrame : public TWinControl {
  VC_DECLARE_CLASS(TCustomFrame, TWinControl)
public:
  explicit TCustomFrame(TComponent* AOwner);
  // Reads the frame's own layout (named after its class) when there is one.
  void AfterConstruction() override;
  TComponent* GetChildOwner() override { return this; }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // A frame inside a form's layout reads its own layout first, then what the form's says of it.
  void ReadState(TReader& Reader) override;

protected:
  void SetParentComponent(TComponent* Value) override;

private:
  bool FLayoutRead = false;
};

class TFrame : public TCustomFrame {
  VC_DECLARE_CLASS(TFrame, TCustomFrame)
public:
  explicit TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}
};

// Makes a form or frame and runs its AfterConstruction (layout, OnCreate).
template <class T>
T* CreateForm(TComponent* AOwner) {
  T* f = new T(AOwner);
  try {
    f->AfterConstruction();
  } catch (...) {
    delete f;
    throw;
  }
  return f;
}

TCustomForm* GetParentForm(TControl* Control);
TCustomForm* ValidParentForm(TControl* Control);

// ---------------------------------------------------------------------------------------------
// Screen

class TMonitor : public TObject {
public:
  TMonitor(HMONITOR Handle, Integer Num) : FHandle(Handle), FMonitorNum(Num) {}
  HMONITOR Handle() const { return FHandle; }
  Integer MonitorNum() const { return FMonitorNum; }
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  bool Primary() const;
  Integer Left() const { return BoundsRect().left; }
  Integer Top() const { return BoundsRect().top; }
  Integer Width() const { return BoundsRect().right - BoundsRect().left; }
  Integer Height() const { return BoundsRect().bottom - BoundsRect().top; }

private:
  HMONITOR FHandle;
  Integer FMonitorNum;
};

// What a popup placed at Popup may cover: its owner's work area (OwnerWork), reaching over a seam
// onto the work area of the monitor beside it wherever that shows the popup's whole extent across
// the seam, so that a popup is never pushed off its owner by a seam it can lie over.
TRect WorkAreaAcrossSeams(const TRect& OwnerWork, const TRect& Popup);

class TScreen : public TComponent {
  VC_DECLARE_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
  TCustomForm* Forms(Integer Index) const { return FForms.at(static_cast<size_t>(Index)); }
  Integer CustomFormCount() const { return FormCount(); }
  TCustomForm* CustomForms(Integer Index) const { return Forms(Index); }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  TCustomForm* FocusedForm() const { return FFocusedForm; }

  // Cursors by id: the standard ones (negative) and custom ones the program adds.
  HCURSOR Cursors(Integer Index);
  void SetCursors(Integer Index, HCURSOR Handle);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TStrings* Fonts();
  TFont* HintFont() const { return FHintFont.get(); }
  TFont* IconFont() const { return FIconFont.get(); }
  TFont* MenuFont() const { return FMenuFont.get(); }
  Integer Width() const;
  Integer Height() const;
  Integer DesktopWidth() const { return Width(); }
  Integer DesktopHeight() const { return Height(); }
  TRect WorkAreaRect() const;
  Integer WorkAreaWidth() const { return WorkAreaRect().right - WorkAreaRect().left; }
  Integer WorkAreaHeight() const { return WorkAreaRect().bottom - WorkAreaRect().top; }
  // The screen's density: 96 unless set otherwise (tests of scaled layouts).
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value > 0 ? Value : 96; }
  Integer MonitorCount();
  TMonitor* Monitors(Integer Index);
  TMonitor* MonitorFromRect(const TRect& Rect, DWORD Default = MONITOR_DEFAULTTONEAREST);
  TMonitor* MonitorFromPoint(const TPoint& Point, DWORD Default = MONITOR_DEFAULTTONEAREST);
  TMonitor* MonitorFromWindow(HWND Handle, DWORD Default = MONITOR_DEFAULTTONEAREST);
  const TNotifyEvent& OnActiveFormChange() const { return FOnActiveFormChange; }
  void SetOnActiveFormChange(const TNotifyEvent& Value) { FOnActiveFormChange = Value; }
  const TNotifyEvent& OnActiveControlChange() const { return FOnActiveControlChange; }
  void SetOnActiveControlChange(const TNotifyEvent& Value) { FOnActiveControlChange = Value; }

private:
  friend class TCustomForm;
  friend class TApplication;
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void GetMonitors();
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  TCustomForm* FLastActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FLastActiveControl = nullptr;
  std::map<Integer, HCURSOR> FCursors;
  TCursor FCursor = crDefault;
  Integer FPixelsPerInch = 96;
  std::unique_ptr<TStringList> FFonts;
  std::unique_ptr<TFont> FHintFont, FIconFont, FMenuFont;
  std::vector<std::unique_ptr<TMonitor>> FMonitors;
  TNotifyEvent FOnActiveFormChange, FOnActiveControlChange;
};

// ---------------------------------------------------------------------------------------------
// Application

struct THintInfo {
  TControl* HintControl = nullptr;
  HWND HintWindowClass = nullptr;
  TPoint HintPos{0, 0};
  Integer HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect{0, 0, 0, 0};
  TPoint CursorPos{0, 0};
  Integer ReshowTimeout = 0;
  Integer HideTimeout = 0;
  String HintStr;
  void* HintData = nullptr;
};

class TApplication : public TComponent {
  VC_DECLARE_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize();
  // Makes a form of class T, stores it in Reference and makes the first one the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    T* f = new T(this);
    Reference = f;
    try {
      f->AfterConstruction();
    } catch (...) {
      Reference = nullptr;
      delete f;
      throw;
    }
    if (!FMainForm) {
      FMainForm = f;
      if (FShowMainForm) f->SetVisible(true);
    }
  }
  void CreateFormOfClass(TClass FormClass, TCustomForm** Reference);
  void Run();
  void ProcessMessages();
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminate; }
  void HandleException(TObject* Sender);
  void ShowException(Exception& E);
  Integer MessageBox(const String& Text, const String& Caption, UINT Flags = 0);
  void Minimize();
  void Restore();
  void BringToFront();
  void CancelHint();
  void ActivateHint(const TPoint& CursorPos);
  void HideHint();
  void HintMouseMessage(TControl* Control, TMessage& Message);
  bool ExecuteAction(TBasicAction* Action);
  bool UpdateAction(TBasicAction* Action);
  bool IsShortCut(TMessage& Message);
  // Help requests go to OnHelp; no help viewer ships, so without a handler they do nothing.
  bool HelpContext(Integer Context);
  bool HelpCommand(Word Command, intptr_t Data);
  void ModalStarted();
  void ModalFinished();
  bool Modal() const { return FModalLevel > 0; }
  void ControlDestroyed(TControl* Control);
  // While true, a change of the locale's settings re-reads the format settings.
  bool UpdateFormatSettings() const { return FUpdateFormatSettings; }
  void SetUpdateFormatSettings(bool Value) { FUpdateFormatSettings = Value; }

  HWND Handle();
  TCustomForm* MainForm() const { return FMainForm; }
  bool Active() const { return FActive; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  const String& ExeName() const { return FExeName; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value) { FHintPause = Value; }
  Integer HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(Integer Value) { FHintShortPause = Value; }
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  bool HintShortCuts() const { return FHintShortCuts; }
  void SetHintShortCuts(bool Value) { FHintShortCuts = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  TIcon* Icon() const { return FIcon.get(); }
  THintWindow* HintWindow() const { return FHintWindow; }
  TControl* MouseControl() const { return FMouseControl; }

  const TExceptionEvent& OnException() const { return FOnException; }
  void SetOnException(const TExceptionEvent& Value) { FOnException = Value; }
  const THelpEvent& OnHelp() const { return FOnHelp; }
  void SetOnHelp(const THelpEvent& Value) { FOnHelp = Value; }
  const TIdleEvent& OnIdle() const { return FOnIdle; }
  void SetOnIdle(const TIdleEvent& Value) { FOnIdle = Value; }
  const TMessageEvent& OnMessage() const { return FOnMessage; }
  void SetOnMessage(const TMessageEvent& Value) { FOnMessage = Value; }
  const TNotifyEvent& OnHint() const { return FOnHint; }
  void SetOnHint(const TNotifyEvent& Value) { FOnHint = Value; }
  const TShowHintEvent& OnShowHint() const { return FOnShowHint; }
  void SetOnShowHint(const TShowHintEvent& Value) { FOnShowHint = Value; }
  const TNotifyEvent& OnActivate() const { return FOnActivate; }
  void SetOnActivate(const TNotifyEvent& Value) { FOnActivate = Value; }
  const TNotifyEvent& OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(const TNotifyEvent& Value) { FOnDeactivate = Value; }
  const TNotifyEvent& OnModalBegin() const { return FOnModalBegin; }
  void SetOnModalBegin(const TNotifyEvent& Value) { FOnModalBegin = Value; }
  const TNotifyEvent& OnModalEnd() const { return FOnModalEnd; }
  void SetOnModalEnd(const TNotifyEvent& Value) { FOnModalEnd = Value; }
  const TShortCutEvent& OnShortCut() const { return FOnShortCut; }
  void SetOnShortCut(const TShortCutEvent& Value) { FOnShortCut = Value; }

  // Between two messages: mouse enter and leave, hints, action updates, OnIdle.
  void Idle(const MSG& Msg);
  void DoMouseIdle();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TCustomForm;
  bool ProcessMessage(MSG& Msg);
  bool IsKeyMsg(MSG& Msg);
  // Ctrl+F4 and Ctrl+F6 of a multiple-document main form.
  bool IsMDIMsg(MSG& Msg);
  bool IsHintMsg(MSG& Msg);
  void WndProc(TMessage& Message);
  void HintTimerExpired();
  void StartHintTimer(UINT Ms, Integer Kind);
  void StopHintTimer();
  void DoActionIdle();
  void SetActive(bool Value);
  void IconChanged(TObject* Sender);

  HWND FHandle = nullptr;
  WNDPROC FProc = nullptr;
  TCustomForm* FMainForm = nullptr;
  bool FTerminate = false;
  bool FActive = false;
  bool FShowMainForm = true;
  bool FUpdateFormatSettings = true;
  String FTitle;
  String FExeName;
  String FHint;
  TColor FHintColor = clInfoBk;
  Integer FHintPause = 500, FHintShortPause = 50, FHintHidePause = 2500;
  bool FHintShortCuts = true;
  bool FShowHint = true;
  bool FHintActive = false;
  Integer FHintTimerKind = 0;  // 0 none, 1 show, 2 hide
  TControl* FHintControl = nullptr;
  TRect FHintCursorRect{0, 0, 0, 0};
  THintWindow* FHintWindow = nullptr;
  TControl* FMouseControl = nullptr;
  Integer FModalLevel = 0;
  bool FHandleCreated = false;
  std::unique_ptr<TIcon> FIcon;
  HICON FSmallIcon = nullptr;  // the icon's small size, for captions and task bars
  TExceptionEvent FOnException;
  THelpEvent FOnHelp;
  TIdleEvent FOnIdle;
  TMessageEvent FOnMessage;
  TNotifyEvent FOnHint, FOnActivate, FOnDeactivate, FOnModalBegin, FOnModalEnd;
  TShowHintEvent FOnShowHint;
  TShortCutEvent FOnShortCut;
};

extern TApplication* Application;
extern TScreen* Screen;

// A hidden window whose messages go to Method (timers and the like); exceptions go to the
// application.
HWND AllocateHWnd(const TWndMethod& Method);
void DeallocateHWnd(HWND Wnd);

// Unit start-up and shutdown: controls, then forms (the screen and the application).
void InitializeForms();
void FinalizeForms();
