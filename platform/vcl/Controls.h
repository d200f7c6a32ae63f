// Controls of the class library: the windowless TControl, the windowed TWinControl with its
// handle, children and align engine, the class library's own notifications (CM_*) and the
// notifications reflected to the child (CN_*), the mouse object and the in-process drag manager.
#pragma once

#include "Graphics.h"
#include "WinUser.h"

#include <memory>
#include <vector>

class TWinControl;
class TControl;
class TPopupMenu;
class TBasicAction;
class TActionLink;
class TControlActionLink;

// ---------------------------------------------------------------------------------------------
// Messages

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};
using TWMMouse = TMessage;
using TWMKey = TMessage;
using TWMPaint = TMessage;
using TCMDialogKey = TMessage;
using TWndMethod = Event<void(TMessage&)>;

inline TMessage MakeMessage(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) { return TMessage{Msg, WParam, LParam, 0}; }

constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
               CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
               CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7, CM_PARENTFONTCHANGED = CM_BASE + 8,
               CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
               CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
               CM_CURSORCHANGED = CM_BASE + 15, CM_CTL3DCHANGED = CM_BASE + 16, CM_PARENTCTL3DCHANGED = CM_BASE + 17,
               CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
               CM_MENUCHANGED = CM_BASE + 21, CM_APPKEYDOWN = CM_BASE + 22, CM_APPSYSCOMMAND = CM_BASE + 23,
               CM_BUTTONPRESSED = CM_BASE + 24, CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26,
               CM_EXIT = CM_BASE + 27, CM_DESIGNHITTEST = CM_BASE + 28, CM_ICONCHANGED = CM_BASE + 29,
               CM_WANTSPECIALKEY = CM_BASE + 30, CM_INVOKEHELP = CM_BASE + 31, CM_WINDOWHOOK = CM_BASE + 32,
               CM_RELEASE = CM_BASE + 33, CM_SHOWHINTCHANGED = CM_BASE + 34,
               CM_PARENTSHOWHINTCHANGED = CM_BASE + 35, CM_SYSCOLORCHANGE = CM_BASE + 36,
               CM_WININICHANGE = CM_BASE + 37, CM_FONTCHANGE = CM_BASE + 38, CM_TIMECHANGE = CM_BASE + 39,
               CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41, CM_UIDEACTIVATE = CM_BASE + 42,
               CM_DOCWINDOWACTIVATE = CM_BASE + 43, CM_CONTROLLISTCHANGE = CM_BASE + 44,
               CM_GETDATALINK = CM_BASE + 45, CM_CHILDKEY = CM_BASE + 46, CM_DRAG = CM_BASE + 47,
               CM_HINTSHOW = CM_BASE + 48, CM_DIALOGHANDLE = CM_BASE + 49, CM_ISTOOLCONTROL = CM_BASE + 50,
               CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52, CM_SYSFONTCHANGED = CM_BASE + 53,
               CM_CONTROLCHANGE = CM_BASE + 54, CM_CHANGED = CM_BASE + 55, CM_DOCKCLIENT = CM_BASE + 56,
               CM_UNDOCKCLIENT = CM_BASE + 57, CM_FLOAT = CM_BASE + 58, CM_BORDERCHANGED = CM_BASE + 59,
               CM_BIDIMODECHANGED = CM_BASE + 60, CM_PARENTBIDIMODECHANGED = CM_BASE + 61,
               CM_ALLCHILDRENFLIPPED = CM_BASE + 62, CM_ACTIONUPDATE = CM_BASE + 63, CM_ACTIONEXECUTE = CM_BASE + 64,
               CM_HINTSHOWPAUSE = CM_BASE + 65, CM_DOCKNOTIFICATION = CM_BASE + 66, CM_MOUSEWHEEL = CM_BASE + 67,
               CM_ISSHORTCUT = CM_BASE + 68, CM_INVALIDATEDOCKHOST = CM_BASE + 70, CM_SETACTIVECONTROL = CM_BASE + 71,
               CM_POPUPHWNDDESTROY = CM_BASE + 72, CM_CREATEPOPUP = CM_BASE + 73, CM_DESTROYHANDLE = CM_BASE + 74,
               CM_MOUSEACTIVATE = CM_BASE + 75, CM_CONTROLLISTCHANGING = CM_BASE + 76,
               CM_BUFFEREDPRINTCLIENT = CM_BASE + 77, CM_UNTHEMECONTROL = CM_BASE + 78,
               CM_DOUBLEBUFFEREDCHANGED = CM_BASE + 79, CM_PARENTDOUBLEBUFFEREDCHANGED = CM_BASE + 80;

constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_CHARTOITEM = CN_BASE + 0x002F, CN_COMMAND = CN_BASE + WM_COMMAND, CN_CTLCOLOREDIT = CN_BASE + 0x0133,
               CN_CTLCOLORLISTBOX = CN_BASE + 0x0134,
               CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR, CN_CTLCOLORSTATIC = CN_BASE + 0x0138, CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
               CN_HSCROLL = CN_BASE + WM_HSCROLL, CN_KEYDOWN = CN_BASE + WM_KEYDOWN, CN_KEYUP = CN_BASE + WM_KEYUP,
               CN_CHAR = CN_BASE + WM_CHAR, CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
               CN_SYSCHAR = CN_BASE + WM_SYSCHAR, CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM,
               CN_NOTIFY = CN_BASE + WM_NOTIFY, CN_VSCROLL = CN_BASE + WM_VSCROLL;

// ---------------------------------------------------------------------------------------------
// Enumerations and sets

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
VC_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
using TAlignSet = Set<TAlign>;
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
VC_ENUM_NAMES(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
using TAnchors = Set<TAnchorKind>;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
VC_ENUM_NAMES(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly")
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;
enum TDragMode { dmManual, dmAutomatic };
VC_ENUM_NAMES(TDragMode, "dmManual", "dmAutomatic")
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragKind { dkDrag, dkDock };
VC_ENUM_NAMES(TDragKind, "dkDrag", "dkDock")
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
VC_ENUM_NAMES(TBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
using TFormBorderStyle = TBorderStyle;

enum TControlStyleItem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
  csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
  csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground,
  csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass, csOverrideStylePaint
};
using TControlStyle = Set<TControlStyleItem>;
enum TControlStateItem {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating, csPaintCopy,
  csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning, csRecreating, csAligning,
  csGlassPaint, csPrintClient
};
using TControlState = Set<TControlStateItem>;

using TCursor = SmallInt;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -22,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22;

using TCaption = String;
using TModalResult = Integer;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12,
                       mrNoToAll = 13, mrYesToAll = 14;

using TMouseEvent = Event<void(TObject*, TMouseButton, TShiftState, Integer, Integer)>;
using TMouseMoveEvent = Event<void(TObject*, TShiftState, Integer, Integer)>;
using TKeyEvent = Event<void(TObject*, Word&, TShiftState)>;
using TKeyPressEvent = Event<void(TObject*, char&)>;
using TMouseWheelEvent = Event<void(TObject*, TShiftState, Integer, TPoint, bool&)>;
using TMouseWheelUpDownEvent = Event<void(TObject*, TShiftState, TPoint, bool&)>;
using TContextPopupEvent = Event<void(TObject*, TPoint, bool&)>;
using TCanResizeEvent = Event<void(TObject*, Integer&, Integer&, bool&)>;
using TConstrainedResizeEvent = Event<void(TObject*, Integer&, Integer&, Integer&, Integer&)>;
using TDragOverEvent = Event<void(TObject*, TObject*, Integer, Integer, TDragState, bool&)>;
using TDragDropEvent = Event<void(TObject*, TObject*, Integer, Integer)>;
class TDragObject;
using TStartDragEvent = Event<void(TObject*, TDragObject*&)>;
using TEndDragEvent = Event<void(TObject*, TObject*, Integer, Integer)>;
using TAlignPositionEvent = Event<void(TWinControl*, TControl*, Integer&, Integer&, Integer&, Integer&, TRect&)>;

TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);
TShiftState KeyboardStateToShiftState();

// ---------------------------------------------------------------------------------------------
// Size constraints

class TSizeConstraints : public TPersistent {
  VC_DECLARE_CLASS(TSizeConstraints, TPersistent)
public:
  explicit TSizeConstraints(TControl* Control) : FControl(Control) {}
  void Assign(TPersistent* Source) override;
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer Value);
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer Value);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

protected:
  TPersistent* GetOwner() const override;

private:
  void Change();
  TControl* FControl;
  Integer FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
  TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------------------------
// Drag objects

class TDragImageList;

class TDragObject : public TObject {
public:
  ~TDragObject() override = default;
  // The images shown under the cursor while this object is dragged (none by default).
  virtual TDragImageList* GetDragImages() { return nullptr; }
  // Show or hide the drag image, when there is one (for instance while a target repaints).
  virtual void ShowDragImage();
  virtual void HideDragImage();
  virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) {
    (void)X, (void)Y;
    return Accepted ? crDrag : crNoDrop;
  }
  virtual void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
    (void)Target, (void)X, (void)Y, (void)Accepted;
  }
  TPoint DragPos() const { return FDragPos; }
  TObject* DragTarget() const { return FDragTarget; }
  bool Cancelling() const { return FCancelling; }
  bool Dropped() const { return FDropped; }
  bool AutoFree() const { return FAutoFree; }

private:
  friend class TControl;
  TPoint FDragPos{0, 0};
  TObject* FDragTarget = nullptr;
  bool FCancelling = false;
  bool FDropped = false;
  bool FAutoFree = false;
};

class TBaseDragControlObject : public TDragObject {
public:
  explicit TBaseDragControlObject(TControl* AControl) : FControl(AControl) {}
  TControl* Control() const { return FControl; }
  TDragImageList* GetDragImages() override;
  void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;

private:
  TControl* FControl;
};

class TDragControlObject : public TBaseDragControlObject {
public:
  using TBaseDragControlObject::TBaseDragControlObject;
};

// A control dragged to be docked: where it would go (a site's zone, or floating) as the drag goes.
class TDragDockObject : public TBaseDragControlObject {
public:
  explicit TDragDockObject(TControl* AControl) : TBaseDragControlObject(AControl) {}
  // Screen rectangle the frame shows: the zone in the target, or the floating window.
  const TRect& DockRect() const { return FDockRect; }
  void SetDockRect(const TRect& Value) { FDockRect = Value; }
  TAlign DropAlign() const { return FDropAlign; }
  void SetDropAlign(TAlign Value) { FDropAlign = Value; }
  TControl* DropOnControl() const { return FDropOnControl; }
  void SetDropOnControl(TControl* Value) { FDropOnControl = Value; }
  bool Floating() const { return FFloating; }
  void SetFloating(bool Value) { FFloating = Value; }
  // The cursor's offset from the control's top left corner when the drag began.
  TPoint GrabOffset() const { return FGrabOffset; }
  void SetGrabOffset(const TPoint& Value) { FGrabOffset = Value; }

private:
  TRect FDockRect{0, 0, 0, 0};
  TAlign FDropAlign = alNone;
  TControl* FDropOnControl = nullptr;
  bool FFloating = true;
  TPoint FGrabOffset{0, 0};
};

// What a dock site's manager does: lays its docked controls out in zones, paints their grabbers and
// answers the mouse over them.
class IDockManager {
public:
  virtual ~IDockManager() = default;
  virtual void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) = 0;
  virtual void RemoveControl(TControl* Control) = 0;
  virtual void ResetBounds(bool Force) = 0;
  virtual void PaintSite(HDC DC) = 0;
  // The screen rectangle Client would take, dropped at DropCtl's side DropAlign.
  virtual void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) = 0;
  virtual void GetControlBounds(TControl* Control, TRect& CtlBounds) = 0;
  // The site's mouse messages; answers whether the manager used the message.
  virtual bool HandleMouse(TMessage& Message) = 0;
};

// What CM_DOCKNOTIFICATION carries (LParam; WParam is the docked control): a change of the client
// a site may show, WM_SETTEXT with the new text or CM_VISIBLECHANGED with the new visibility.
struct TDockNotifyRec {
  UINT ClientMsg = 0;
  WPARAM MsgWParam = 0;
  LPARAM MsgLParam = 0;
  LRESULT Result = 0;
};

using TGetSiteInfoEvent = Event<void(TObject*, TControl*, TRect&, TPoint, bool&)>;
using TStartDockEvent = Event<void(TObject*, TDragDockObject*&)>;
using TDockOverEvent = Event<void(TObject*, TDragDockObject*, Integer, Integer, TDragState, bool&)>;
using TDockDropEvent = Event<void(TObject*, TDragDockObject*, Integer, Integer)>;
using TUnDockEvent = Event<void(TObject*, TControl*, TWinControl*, bool&)>;

// ---------------------------------------------------------------------------------------------
// TControl

struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASS WindowClass{};
  String WinClassName;
  UINT DesktopType = WDT_AUTO;  // what a top-level window is to the desktop
};

class TControl : public TComponent {
  VC_DECLARE_CLASS(TControl, TComponent)
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Message handling: WindowProc (replaceable) → WndProc → Dispatch → handlers / DefaultHandler.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  const TWndMethod& WindowProc() const { return FWindowProc; }
  void SetWindowProc(const TWndMethod& Value) { FWindowProc = Value; }
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Geometry
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const TRect& R) { SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect ClientRect() const;
  Integer ClientWidth() const { return ClientRect().right; }
  void SetClientWidth(Integer Value);
  Integer ClientHeight() const { return ClientRect().bottom; }
  void SetClientHeight(Integer Value);
  TPoint ClientOrigin();
  TPoint ClientToScreen(const TPoint& Point);
  TPoint ScreenToClient(const TPoint& Point);
  TPoint ClientToParent(const TPoint& Point, TWinControl* AParent = nullptr);
  TPoint ParentToClient(const TPoint& Point, TWinControl* AParent = nullptr);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  virtual bool Showing() const;
  void Show();
  void Hide();
  virtual bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);

  // Text and appearance
  String Caption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  String Text() const { return GetText(); }
  void SetText(const String& Value);
  Integer GetTextLen() const { return static_cast<Integer>(GetText().size()); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // Hints of its own where its Hint is empty (one for each item, say), which it gives when the
  // application asks with CM_HINTSHOW: with ShowHint it is the control whose hint shows.
  virtual bool HasOwnHints() { return false; }
  // The application shows this control's hints over it, not its parent's.
  bool ShowsOwnHint() { return FShowHint && (!FHint.empty() || HasOwnHints()); }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool UseRightToLeftAlignment() const;
  bool UseRightToLeftReading() const;
  Integer DrawTextBiDiModeFlags(Integer Flags) const;
  Integer DrawTextBiDiModeFlagsReadingOnly() const;
  TDragMode DragMode() const { return FDragMode; }
  // Virtual: a control wrapping another passes them on.
  virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TDragKind DragKind() const { return FDragKind; }
  virtual void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  // Actions
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  virtual void InitiateAction();

  // Painting
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  virtual void Click();
  virtual void DblClick();
  // The images a drag of this control shows under the cursor (none by default).
  virtual TDragImageList* GetDragImages() { return nullptr; }
  void BeginDrag(bool Immediate, Integer Threshold = -1);
  // The drag a press starts on a control with dmAutomatic: at once unless the mouse settings say
  // to wait for the threshold.
  void BeginAutoDrag();
  void EndDrag(bool Drop);
  bool Dragging() const;
  virtual bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  // Scales position and size by M / D.
  virtual void ChangeScale(Integer M, Integer D);
  TWinControl* GetParentForm() const;

  // Events
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(const TNotifyEvent& Value) { FOnDblClick = Value; }
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(const TMouseEvent& Value) { FOnMouseDown = Value; }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(const TMouseEvent& Value) { FOnMouseUp = Value; }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(const TMouseMoveEvent& Value) { FOnMouseMove = Value; }
  const TNotifyEvent& OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(const TNotifyEvent& Value) { FOnMouseEnter = Value; }
  const TNotifyEvent& OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(const TNotifyEvent& Value) { FOnMouseLeave = Value; }
  const TMouseWheelEvent& OnMouseWheel() const { return FOnMouseWheel; }
  void SetOnMouseWheel(const TMouseWheelEvent& Value) { FOnMouseWheel = Value; }
  const TNotifyEvent& OnResize() const { return FOnResize; }
  void SetOnResize(const TNotifyEvent& Value) { FOnResize = Value; }
  const TCanResizeEvent& OnCanResize() const { return FOnCanResize; }
  void SetOnCanResize(const TCanResizeEvent& Value) { FOnCanResize = Value; }
  const TContextPopupEvent& OnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(const TContextPopupEvent& Value) { FOnContextPopup = Value; }
  const TDragOverEvent& OnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(const TDragOverEvent& Value) { FOnDragOver = Value; }
  const TDragDropEvent& OnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(const TDragDropEvent& Value) { FOnDragDrop = Value; }
  const TStartDragEvent& OnStartDrag() const { return FOnStartDrag; }
  void SetOnStartDrag(const TStartDragEvent& Value) { FOnStartDrag = Value; }
  const TEndDragEvent& OnEndDrag() const { return FOnEndDrag; }
  void SetOnEndDrag(const TEndDragEvent& Value) { FOnEndDrag = Value; }

  // Docking: a control with DragKind dkDock is dragged into dock sites, or floats in a host form.
  bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr, TAlign ControlSide = alNone);
  bool ManualFloat(const TRect& ScreenPos);
  // Docks into NewDockSite at once, without asking the old site or the new one (their handlers
  // call it when they take a client themselves).
  void Dock(TWinControl* NewDockSite, const TRect& ARect);
  TWinControl* HostDockSite() const { return FHostDockSite; }
  bool Floating() const;
  Integer UndockWidth() const { return FUndockWidth > 0 ? FUndockWidth : Width(); }
  void SetUndockWidth(Integer Value) { FUndockWidth = Value; }
  Integer UndockHeight() const { return FUndockHeight > 0 ? FUndockHeight : Height(); }
  void SetUndockHeight(Integer Value) { FUndockHeight = Value; }
  const TStartDockEvent& OnStartDock() const { return FOnStartDock; }
  void SetOnStartDock(const TStartDockEvent& Value) { FOnStartDock = Value; }
  const TEndDragEvent& OnEndDock() const { return FOnEndDock; }
  void SetOnEndDock(const TEndDragEvent& Value) { FOnEndDock = Value; }
  virtual void DoStartDock(TDragDockObject*& DragObject);
  virtual void DoEndDock(TObject* Target, Integer X, Integer Y);

  // The drag manager's calls into a target.
  virtual void DragDrop(TObject* Source, Integer X, Integer Y);
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
  virtual void DoStartDrag(TDragObject*& DragObject);
  // Told when a drag this control started is cancelled (Escape or CancelDrag), before its end.
  virtual void DragCanceled() {}

  // An action offered by the active form: true when this control ran (or updated) it.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

  void ReadState(TReader& Reader) override;
  void Loaded() override;

protected:
  friend class TWinControl;
  friend class TDragManager;
  friend class TControlActionLink;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual String GetText() const { return FText; }
  virtual void SetTextInternal(const String& Value);
  virtual void Changed();
  virtual void Resize();
  virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
  virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
  virtual void ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight);
  void DoConstrainedResize(Integer& NewWidth, Integer& NewHeight);
  virtual void AdjustSize();
  virtual void RequestAlign();
  // The client point of a mouse message; a control too wide or high for the message's 16-bit
  // coordinates answers its own.
  virtual TPoint MouseMessagePoint(const TMessage& Message);
  virtual void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void MouseEnter() {
    if (FOnMouseEnter.Assigned()) FOnMouseEnter(this);
  }
  virtual void MouseLeave() {
    if (FOnMouseLeave.Assigned()) FOnMouseLeave(this);
  }
  virtual void VisibleChanging() {}
  virtual void UpdateBoundsRect(const TRect& R);
  virtual void SetZOrder(bool TopMost);
  virtual TPoint GetClientOrigin();
  virtual TRect GetClientRect() const;
  // How much the control's size is more than its client area: the frame a client size set gets
  // around it.
  virtual TSize ClientFrame() const;
  virtual HPALETTE GetPalette() { return nullptr; }
  virtual TControlActionLink* CreateActionLink();
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  void FontChanged(TObject* Sender);
  void ConstraintsChanged(TObject* Sender);
  virtual void DoActionChange(TObject* Sender);
  TActionLink* ActionLink() const;

  // Message handlers
  void WMLButtonDown(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMButtonUp(TMessage& Message, TMouseButton Button);
  void WMMouseMove(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void WMMouseWheel(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message);
  void CMParentCtl3DChanged(TMessage& Message);
  void CMParentBiDiModeChanged(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMHitTest(TMessage& Message);

  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TWinControl* FParent = nullptr;
  TControlStyle FControlStyle;
  TControlState FControlState;
  TColor FColor = clWindow;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FVisible = true;
  bool FEnabled = true;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TPoint FAnchorOrigin{0, 0};
  TPoint FOriginalParentSize{0, 0};
  bool FAnchorMove = false;
  bool FAutoSize = false;
  String FText;
  bool FIsControl = false;
  bool FDesktopFont = false;

private:
  void UpdateAnchorRules();
  void DoDragMsg(TMessage& Message);

  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FCtl3D = true, FParentCtl3D = true;
  String FHint;
  bool FShowHint = false, FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  TCursor FCursor = crDefault;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TDragMode FDragMode = dmManual;
  TDragKind FDragKind = dkDrag;
  TCursor FDragCursor = crDrag;
  Integer FHelpContext = 0;
  TWndMethod FWindowProc;
  std::unique_ptr<TControlActionLink> FActionLink;
  TNotifyEvent FOnClick, FOnDblClick, FOnResize, FOnMouseEnter, FOnMouseLeave;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TMouseWheelEvent FOnMouseWheel;
  TCanResizeEvent FOnCanResize;
  TContextPopupEvent FOnContextPopup;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
  TStartDragEvent FOnStartDrag;
  TEndDragEvent FOnEndDrag;
  TWinControl* FHostDockSite = nullptr;
  Integer FUndockWidth = 0, FUndockHeight = 0;
  TStartDockEvent FOnStartDock;
  TEndDragEvent FOnEndDock;

private:
  // Runs the drag of a dkDock control (BeginDrag starts it) until it is dropped or given up.
  void DockDragLoop(bool Immediate, Integer Threshold);
  // Leaves the current dock site (its OnUnDock may refuse); answers whether the control is free.
  bool UndockFrom(TWinControl* NewTarget);
  // Tells the control's site of a change it may show (its text, its visibility).
  void SendDockNotification(UINT Msg, WPARAM WParam, LPARAM LParam);
  void DockInto(TWinControl* Site, TControl* DropControl, TAlign ControlSide, const TRect& ARect);
};

using TControlClass = TClass;

// ---------------------------------------------------------------------------------------------
// TWinControl

// The default procedure of a multiple-document main form's window (the frame's, with its client).
LRESULT FormMDIFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class TWinControl : public TControl {
  VC_DECLARE_CLASS(TWinControl, TControl)
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  void BeforeDestruction() override;

  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void DestroyHandle();
  void RecreateWnd();
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  // Messages of the window arrive here; exceptions go to the application's handler.
  void MainWndProc(TMessage& Message);
  void DefaultHandler(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

  // Children
  Integer ControlCount() const { return static_cast<Integer>(FControls.size() + FWinControls.size()); }
  TControl* Controls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // Asked by a child that is being shown (its Show): the control shows itself, so that the child
  // can be seen; containers that show one child at a time bring that child forward here.
  virtual void ShowControl(TControl* AControl);
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false,
                         bool AllLevels = false);
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildParent() override { return this; }

  // Alignment
  void DisableAlign();
  void EnableAlign();
  void Realign();
  bool AlignDisabled() const { return FAlignLevel != 0; }
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  const TAlignPositionEvent& OnAlignPosition() const { return FOnAlignPosition; }
  void SetOnAlignPosition(const TAlignPositionEvent& Value) { FOnAlignPosition = Value; }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void ScaleBy(Integer M, Integer D);

  // Focus
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  Integer TabOrder() const;
  void SetTabOrder(Integer Value);
  virtual bool CanFocus();
  virtual bool Focused();
  virtual void SetFocus();
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectFirst();
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  virtual void GetTabOrderList(std::vector<TWinControl*>& List);

  // Painting
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void PaintTo(HDC DC, Integer X, Integer Y);
  void PaintTo(TCanvas* Canvas, Integer X, Integer Y) { PaintTo(Canvas->Handle(), X, Y); }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value);
  bool ParentBackground() const { return FControlStyle.Contains(csParentBackground); }
  virtual void SetParentBackground(bool Value);
  TBrush* Brush() const { return FBrush.get(); }
  bool Showing() const override { return FShowing; }
  void SetParent(TControl* AParent) { TControl::SetParent(dynamic_cast<TWinControl*>(AParent)); }
  using TControl::SetParent;

  // Events
  const TNotifyEvent& OnEnter() const { return FOnEnter; }
  void SetOnEnter(const TNotifyEvent& Value) { FOnEnter = Value; }
  const TNotifyEvent& OnExit() const { return FOnExit; }
  void SetOnExit(const TNotifyEvent& Value) { FOnExit = Value; }
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(const TKeyEvent& Value) { FOnKeyDown = Value; }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(const TKeyEvent& Value) { FOnKeyUp = Value; }
  const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(const TKeyPressEvent& Value) { FOnKeyPress = Value; }

  // Docking: a dock site takes dkDock controls dropped on it; with UseDockManager its manager (a
  // TDockTree unless CreateDockManager says otherwise) lays them out with grabbers.
  bool DockSite() const { return FDockSite; }
  void SetDockSite(bool Value);
  bool UseDockManager() const { return FUseDockManager; }
  void SetUseDockManager(bool Value);
  IDockManager* DockManager() const { return FDockManager.get(); }
  Integer DockClientCount() const { return static_cast<Integer>(FDockClients.size()); }
  TControl* DockClients(Integer Index) const { return FDockClients.at(static_cast<size_t>(Index)); }
  const TDockOverEvent& OnDockOver() const { return FOnDockOver; }
  void SetOnDockOver(const TDockOverEvent& Value) { FOnDockOver = Value; }
  const TDockDropEvent& OnDockDrop() const { return FOnDockDrop; }
  void SetOnDockDrop(const TDockDropEvent& Value) { FOnDockDrop = Value; }
  const TUnDockEvent& OnUnDock() const { return FOnUnDock; }
  void SetOnUnDock(const TUnDockEvent& Value) { FOnUnDock = Value; }
  // The drag's calls into a site.
  virtual void DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void DockDrop(TDragDockObject* Source, Integer X, Integer Y);
  virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
  // Whether Client may dock here (CanDock), and where the mouse makes it try (InfluenceRect).
  virtual void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
  const TGetSiteInfoEvent& OnGetSiteInfo() const { return FOnGetSiteInfo; }
  void SetOnGetSiteInfo(const TGetSiteInfoEvent& Value) { FOnGetSiteInfo = Value; }

  void ReadState(TReader& Reader) override;
  void Loaded() override;

protected:
  friend class TControl;
  friend class TCustomForm;
  friend class TApplication;
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  virtual void CreateHandle();
  // Lets go of the window without destroying it: the window stays as it is, answering its class's
  // default procedure, until a control takes it back or it is destroyed. Answers the window.
  HWND ForgetHandle();
  // Makes an existing window this control's own: its messages reach the control again.
  void TakeHandle(HWND Wnd);
  void CreateSubClass(TCreateParams& Params, const char* ControlClassName);
  void DefaultHandlerForWindow(TMessage& Message);
  virtual void PaintWindow(HDC DC);
  void PaintHandler(TMessage& Message);
  void PaintControls(HDC DC, TControl* First);
  friend void PaintChildControls(TWinControl* AControl, HDC DC);
  virtual void UpdateShowing();
  void UpdateControlState();
  virtual bool IsControlMouseMsg(TMessage& Message);
  virtual void DoEnter();
  virtual void DoExit();
  virtual bool DoKeyDown(TMessage& Message);
  virtual bool DoKeyPress(TMessage& Message);
  virtual bool DoKeyUp(TMessage& Message);
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual bool DialogChar(TMessage& Message);
  virtual void SetZOrder(bool TopMost) override;
  void UpdateBoundsRect(const TRect& R) override;
  TPoint GetClientOrigin() override;
  TRect GetClientRect() const override;
  // Before the window exists: the frame its style will give it, so that a client size set then is
  // the client size the window gets.
  TSize ClientFrame() const override;
  virtual void SelectFirstControl() {}
  void ChangeScale(Integer M, Integer D) override;
  void SetTextInternal(const String& Value) override;
  String GetText() const override;
  void FixupTabList();
  void UpdateBounds();
  void AlignControl(TControl* AControl);
  virtual bool CustomAlignInsertBefore(TControl* C1, TControl* C2);
  virtual void CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                   Integer& NewHeight, TRect& AlignRect);
  virtual void DoEraseBackground(HDC DC);
  // Whether the control paints its client area itself rather than leaving it to its window class.
  bool PaintsItself() const;
  // The dock manager a site asks for when it first needs one (none answers: no manager).
  virtual IDockManager* CreateDockManager();
  void DockManagerNeeded();
  // A client docking here takes its place as a child (ARect: where it was dropped, on the screen).
  virtual void DoAddDockClient(TControl* Client, const TRect& ARect);
  // A client has left for another site or to float.
  virtual void DoRemoveDockClient(TControl* Client);
  // Fires OnDockOver.
  void DoDockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);

  // Message handlers
  void WMPaint(TMessage& Message);
  void WMPrintClient(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMMove(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMCommand(TMessage& Message);
  void WMNotify(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void WMKeyDown(TMessage& Message);
  void WMKeyUp(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMNCDestroy(TMessage& Message);
  void CNKeyDown(TMessage& Message);
  void CNChar(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMVisibleChangedWin(TMessage& Message);
  void CMEnabledChangedWin(TMessage& Message);
  void CMColorChangedWin(TMessage& Message);
  void CMFontChangedWin(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMDialogChar(TMessage& Message);
  void CMRecreateWnd(TMessage& Message);
  void CMInvalidate(TMessage& Message);
  void CMChildKey(TMessage& Message);

  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;     // graphic children, bottom first
  std::vector<TWinControl*> FWinControls;  // windowed children, bottom first
  std::vector<TWinControl*> FTabList;
  bool FDockSite = false, FUseDockManager = false;
  std::unique_ptr<IDockManager> FDockManager;
  std::vector<TControl*> FDockClients;
  TDockOverEvent FOnDockOver;
  TDockDropEvent FOnDockDrop;
  TUnDockEvent FOnUnDock;
  TGetSiteInfoEvent FOnGetSiteInfo;
  Integer FAlignLevel = 0;
  Integer FTabOrder = -1;  // as read from a layout, placed once the parent's children are all read
  Integer FBorderWidth = 0;
  bool FTabStop = false;
  bool FShowing = false;
  bool FDoubleBuffered = false;
  std::unique_ptr<TBrush> FBrush;

private:
  void BrushFromColor();
  friend LRESULT VclInitWndProc(HWND, UINT, WPARAM, LPARAM);
  TNotifyEvent FOnEnter, FOnExit;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
  TAlignPositionEvent FOnAlignPosition;
};

// The default dock manager: the docked controls share the site in zones of equal size, one after
// the other (side by side in a site aligned to the top or bottom, else one above the other), each
// with a grabber bar holding a close button. Dragging a grabber undocks its control.
class TDockTree : public TObject, public IDockManager {
public:
  explicit TDockTree(TWinControl* DockSite);
  ~TDockTree() override = default;
  void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) override;
  void RemoveControl(TControl* Control) override;
  void ResetBounds(bool Force) override;
  void PaintSite(HDC DC) override;
  void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) override;
  void GetControlBounds(TControl* Control, TRect& CtlBounds) override;
  bool HandleMouse(TMessage& Message) override;
  TWinControl* DockSite() const { return FDockSite; }
  Integer GrabberSize() const { return FGrabberSize; }
  void SetGrabberSize(Integer Value) { FGrabberSize = Value; }
  // The docked control whose zone holds a point of the site and the part under it (HTCAPTION on
  // the grabber, HTCLOSE on its close button, HTCLIENT elsewhere, HTNOWHERE outside every zone).
  TControl* ZoneAt(const TPoint& Pos, LRESULT& Part);
  // The zones as laid out now (site client coordinates), for the visible docked controls in order.
  std::vector<std::pair<TControl*, TRect>> Zones(TControl* Extra = nullptr, Integer ExtraAt = -1);

protected:
  // Whether the grabbers run along the top of each zone (else down its left side).
  virtual bool GrabbersOnTop();
  // Takes the grabber out of a zone: what is left is the control's.
  virtual void AdjustDockRect(TControl* Control, TRect& ARect);
  // Draws a zone's grabber with its close button.
  virtual void PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect);
  TRect CloseButtonRect(const TRect& Zone);
  TWinControl* FDockSite;
  Integer FGrabberSize = 12;
  std::vector<TControl*> FOrder;
  TControl* FCloseDown = nullptr;
};

// A control without a window of its own, painted by its parent.
class TGraphicControl : public TControl {
  VC_DECLARE_CLASS(TGraphicControl, TControl)
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }

protected:
  friend class TWinControl;
  virtual void Paint() {}
  void Dispatch(TMessage& Message) override;

private:
  std::unique_ptr<TCanvas> FCanvas;
};

// A windowed control that paints itself on its canvas.
class TCustomControl : public TWinControl {
  VC_DECLARE_CLASS(TCustomControl, TWinControl)
public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }

protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;

private:
  std::unique_ptr<TCanvas> FCanvas;
};

// A canvas on a control: the window DC of a windowed control, the parent's DC clipped to a
// graphic control.
class TControlCanvas : public TCanvas {
public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* AControl);
  void FreeHandle();
  void UpdateTextFlags();

protected:
  void CreateHandle() override;

private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

// The hint window: a top-level tooltip.
class THintWindow : public TCustomControl {
  VC_DECLARE_CLASS(THintWindow, TCustomControl)
public:
  explicit THintWindow(TComponent* AOwner);
  virtual void ActivateHint(TRect Rect, const String& AHint);
  virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData);
  void ReleaseHandle();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

// ---------------------------------------------------------------------------------------------
// Mouse

class TMouse : public TObject {
public:
  TControl* Capture() const;
  void SetCapture(TControl* Value);
  TPoint CursorPos() const;
  void SetCursorPos(const TPoint& Value);
  Integer DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(Integer Value) { FDragThreshold = Value; }
  bool DragImmediate() const { return FDragImmediate; }
  void SetDragImmediate(bool Value) { FDragImmediate = Value; }
  bool MousePresent() const { return true; }
  bool WheelPresent() const { return true; }
  Integer WheelScrollLines() const;

private:
  Integer FDragThreshold = 5;
  bool FDragImmediate = true;
};

extern TMouse* Mouse;

// The control behind a window of the class library (null for foreign windows).
TWinControl* FindControl(HWND Handle);
// Paints a windowed control's non-windowed children onto the DC, as its own painting does; for
// code that takes over a control's painting.
void PaintChildControls(TWinControl* AControl, HDC DC);

// The flat scroll-bar entry points: replaceable, SetScrollPos and SetScrollInfo by default.
using TFlatSBSetScrollPos = int (*)(HWND hwnd, int bar, int pos, BOOL redraw);
using TFlatSBSetScrollInfo = int (*)(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw);
extern TFlatSBSetScrollPos FlatSB_SetScrollPos;
extern TFlatSBSetScrollInfo FlatSB_SetScrollInfo;
// The deepest enabled control under a screen point.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
TControl* FindVCLWindow(const TPoint& Pos);
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
void CancelDrag();

// The hook through which windows report exceptions of their handlers (the application's).
using TExceptionHook = void (*)(TObject* Sender);
void SetExceptionHook(TExceptionHook Hook);
void HandleControlException(TObject* Sender);

void InitializeControls();
void FinalizeControls();

// Cursors of the class library to platform cursors.
HCURSOR CursorToHandle(TCursor Cursor);

// Misc helpers for windowed controls.
inline bool IsMouseMsg(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST; }
