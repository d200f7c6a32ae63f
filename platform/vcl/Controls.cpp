/*
 * Implements the base of a Win32 control library: windowless controls that draw and take the mouse
 * through their parent's window, and windowed controls that own one. A window message enters
 * through VclInitWndProc, which finds the control by a window property, and goes on through
 * MainWndProc, the replaceable window procedure, WndProc and Dispatch to DefaultHandler, where a
 * windowed control hands it to the native procedure. Perform sends messages the same way without a
 * window, and the CM_ notices carry changes of colour, font, visibility or focus between parents
 * and children. Windows are made only when needed: UpdateControlState and UpdateShowing create and
 * show them once the ancestors show, and HandleNeeded makes the parent's window first. Bounds
 * changes run through SetBounds into the parent's AlignControl, which lays out its children. Drag
 * and mouse capture are process-wide state, so one drag at most runs at a time.
 */
#include "Controls.h"

#include "CommCtrl.h"

#include "ActnList.h"
#include "ComponentWatch.h"
#include "Forms.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtl.h"
#include "Streaming.h"

#include <algorithm>
#include <exception>
#include <mutex>

// Null before InitializeControls and after FinalizeControls. The drag code allows for that:
// without it an automatic drag begins at once and a negative threshold becomes 5.
TMouse* Mouse = nullptr;

namespace vcl_controls_detail {

// Window property under which each window keeps a pointer to its control. FindControl reads it
// back, so it has to be removed before the window and the control part; ForgetHandle and
// WMNCDestroy do that.
const char* const kControlProp = "VclControl";
// The control whose window is being created. The system sends messages before CreateWindowEx has
// returned a handle, so VclInitWndProc binds the first unknown window it sees to this control and
// clears it. One per thread, because a window's creation messages arrive on the thread that
// creates it.
thread_local TWinControl* CreationControl = nullptr;
// The control whose SetText is handing its text to its window: SetText tells it of the change.
thread_local TWinControl* TextSetter = nullptr;
// The windowless control that holds the mouse. The system can only give the capture to a window,
// so its parent's window has it and IsControlMouseMsg passes the messages on. It stays null when a
// windowed control captures for itself.
TControl* CaptureControl = nullptr;
TExceptionHook ExceptionHook = nullptr;

// State of the one drag in the process. DragControl is set from BeginDrag to EndDrag and while it
// is set TControl::WndProc sends mouse messages to DoDragMsg instead of to the events. Active
// turns true only once the drag really moves.
class TDragManager {
public:
  static TDragObject* DragObject;
  static TControl* DragControl;
  // The control last told that the drag is over it, null over none. DoDragMsg compares it with the
  // control now under the mouse to choose between enter, leave and move.
  static TControl* DragTarget;
  // True when BeginDrag made the drag object itself. EndDrag deletes the object only then; one
  // supplied by DoStartDrag remains its supplier's.
  static bool DragFreeObject;
  // In screen coordinates, as GetCursorPos gives them, so it compares directly with later cursor
  // positions whatever control gets the message.
  static TPoint DragStartPos;
  static Integer DragThreshold;
  // False while a started drag still waits for the mouse to pass the threshold. In that state no
  // target is asked and a button release ends it as cancelled.
  static bool Active;
  // The control asked for its drag object; CancelDrag meanwhile clears it and no drag begins.
  static TControl* StartingControl;
  // The drag object's images while the drag is active, and whether they show.
  static TDragImageList* DragImages;
  static bool DragImageShown;

  // Fetches the images and starts them on the desktop window, so the positions are screen
  // coordinates and the picture can cross window borders. If there are none or BeginDrag fails,
  // DragImages goes back to null, which turns MoveImages into a no-op for the whole drag.
  static void StartImages(POINT p) {
    DragImages = DragObject ? DragObject->GetDragImages() : nullptr;
    DragImageShown = false;
    if (DragImages && DragImages->BeginDrag(GetDesktopWindow(), p.x, p.y))
      DragImageShown = true;
    else
      DragImages = nullptr;
  }
  // The image follows the cursor and shows over no control or over one that displays drag images.
  static void MoveImages(POINT p, TControl* target) {
    if (!DragImages) return;
    DragImages->DragMove(p.x, p.y);
    bool show = !target || target->ControlStyle().Contains(csDisplayDragImage);
    // Show and hide are sent only when the answer changes. Moving across three controls that all
    // lack csDisplayDragImage hides the image once, at the first of them.
    if (show == DragImageShown) return;
    DragImageShown = show;
    if (show)
      DragObject->ShowDragImage();
    else
      DragObject->HideDragImage();
  }
  static void EndImages() {
    if (DragImages) DragImages->EndDrag();
    DragImages = nullptr;
    DragImageShown = false;
  }
};

TDragObject* TDragManager::DragObject = nullptr;
TControl* TDragManager::DragControl = nullptr;
TControl* TDragManager::DragTarget = nullptr;
bool TDragManager::DragFreeObject = false;
TPoint TDragManager::DragStartPos{0, 0};
Integer TDragManager::DragThreshold = 0;
bool TDragManager::Active = false;
TControl* TDragManager::StartingControl = nullptr;
TDragImageList* TDragManager::DragImages = nullptr;
bool TDragManager::DragImageShown = false;

// Packs a point into two 16-bit halves as mouse messages do. Negative values survive the round
// trip because LParamToPoint extends the sign: x = -3 is stored as 0xFFFD and read back as -3.
// Coordinates beyond the 16-bit range are cut.
LPARAM PointToLParam(TPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
TPoint LParamToPoint(LPARAM lp) { return TPoint{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

}  // namespace vcl_controls_detail

using namespace vcl_controls_detail;

void SetExceptionHook(TExceptionHook Hook) { ExceptionHook = Hook; }

// Has to be called from inside a catch block: the bare throw passes the current exception on when
// no hook is set. Without a current exception that throw would end the program, hence the early
// return.
void HandleControlException(TObject* Sender) {
  if (!std::current_exception()) return;
  if (ExceptionHook)
    ExceptionHook(Sender);
  else
    throw;
}

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s << ssShift;
  if (Keys & MK_CONTROL) s << ssCtrl;
  if (Keys & MK_LBUTTON) s << ssLeft;
  if (Keys & MK_RBUTTON) s << ssRight;
  if (Keys & MK_MBUTTON) s << ssMiddle;
  // Mouse messages carry flags for Shift, Ctrl and the buttons but none for Alt, so Alt comes from
  // the keyboard state of the message being handled.
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  // In a key message Alt is bit 29 of the data itself. Shift and Ctrl are not in there and come
  // from GetKeyState.
  if (KeyData & 0x20000000) s << ssAlt;
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s << ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s << ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s << ssMiddle;
  return s;
}

// Before Screen exists, or after it is gone, any cursor number gives the plain arrow, so callers
// need no check of their own.
HCURSOR CursorToHandle(TCursor Cursor) {
  if (Screen) return Screen->Cursors(Cursor);
  return LoadCursor(nullptr, IDC_ARROW);
}

// ---------------------------------------------------------------------------------------------
// TSizeConstraints

VC_IMPLEMENT_CLASS(TSizeConstraints) {
  // Zero stands for no limit in all four values, which is why it is the default and why the
  // setters and DoConstrainedResize test for values above zero.
  c.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
  c.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  c.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
  c.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

// Copies the fields directly instead of through the setters. Those adjust the opposite limit as
// they go, so setting four values one by one could alter a pair halfway, and each would resize the
// control. This way Change runs once, after all four are in place.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinHeight = s->FMinHeight;
    FMaxHeight = s->FMaxHeight;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TSizeConstraints::GetOwner() const { return FControl; }

void TSizeConstraints::Change() {
  if (FOnChange.Assigned()) FOnChange(this);
}

// Keeps the minimum from exceeding a real maximum by lowering it: with a minimum of 150, setting
// the maximum to 100 makes both 100. Setting 0 lifts the limit and leaves the minimum alone. The
// width setter works alike.
void TSizeConstraints::SetMaxHeight(Integer Value) {
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}
void TSizeConstraints::SetMaxWidth(Integer Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}
// The mirror of SetMaxHeight: the value set last wins, so with a maximum of 100 a new minimum of
// 120 raises the maximum to 120. A maximum of 0 means unlimited and is not touched.
void TSizeConstraints::SetMinHeight(Integer Value) {
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Change();
}
void TSizeConstraints::SetMinWidth(Integer Value) {
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Change();
}

// ---------------------------------------------------------------------------------------------
// TControl

VC_IMPLEMENT_CLASS(TControl) {
  c.Property("Left", &TControl::Left, &TControl::SetLeft);
  c.Property("Top", &TControl::Top, &TControl::SetTop);
  c.Property("Width", &TControl::Width, &TControl::SetWidth);
  c.Property("Height", &TControl::Height, &TControl::SetHeight);
  c.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  c.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  c.Property("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false);
  c.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Default(bdLeftToRight);
  c.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption);
  // The colour is written to a layout only when it is the control's own. One taken from the parent
  // is left out and comes again from the parent on loading; Font below follows the same rule.
  c.Property("Color", &TControl::Color, &TControl::SetColor).TypeName("TColor").Stored([](const TControl& o) { return !o.ParentColor(); });
  c.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  c.Property("Ctl3D", &TControl::Ctl3D, &TControl::SetCtl3D).Default(true);
  c.Property("ParentCtl3D", &TControl::ParentCtl3D, &TControl::SetParentCtl3D).Default(true);
  c.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).TypeName("TCursor").Default(crDefault);
  c.Property("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).TypeName("TCursor").Default(crDrag);
  c.Property("DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
  c.Property("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
  c.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  c.Property("Font", &TControl::Font, &TControl::SetFont).Stored([](const TControl& o) { return !o.ParentFont(); });
  c.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  c.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  c.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
  c.Property("Hint", &TControl::Hint, &TControl::SetHint);
  c.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  c.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  c.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  c.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  c.Property("OnClick", &TControl::OnClick, &TControl::SetOnClick);
  c.Property("OnDblClick", &TControl::OnDblClick, &TControl::SetOnDblClick);
  c.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown);
  c.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp);
  c.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::SetOnMouseMove);
  c.Property("OnMouseEnter", &TControl::OnMouseEnter, &TControl::SetOnMouseEnter);
  c.Property("OnMouseLeave", &TControl::OnMouseLeave, &TControl::SetOnMouseLeave);
  c.Property("OnMouseWheel", &TControl::OnMouseWheel, &TControl::SetOnMouseWheel);
  c.Property("OnResize", &TControl::OnResize, &TControl::SetOnResize);
  c.Property("OnCanResize", &TControl::OnCanResize, &TControl::SetOnCanResize);
  c.Property("OnContextPopup", &TControl::OnContextPopup, &TControl::SetOnContextPopup);
  c.Property("OnDragDrop", &TControl::OnDragDrop, &TControl::SetOnDragDrop);
  c.Property("OnDragOver", &TControl::OnDragOver, &TControl::SetOnDragOver);
  c.Property("OnStartDrag", &TControl::OnStartDrag, &TControl::SetOnStartDrag);
  c.Property("OnEndDrag", &TControl::OnEndDrag, &TControl::SetOnEndDrag);
}

// Messages run through FWindowProc, which starts out as WndProc and can be replaced to intercept
// them. The font and the constraints report changes back here, so editing either object in place
// has the same effect as assigning a new one.
TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this)) {
  FWindowProc = TWndMethod(this, &TControl::WndProc);
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FFont->SetOnChange(TNotifyEvent(this, &TControl::FontChanged));
  FConstraints->SetOnChange(TNotifyEvent(this, &TControl::ConstraintsChanged));
}

// Takes the control out of each place that still points at it: dock site, capture, drag,
// application and parent. A windowed control has already left its parent in ~TWinControl; by now
// only the TControl part remains and RemoveControl could no longer recognise it as windowed.
TControl::~TControl() {
  if (FHostDockSite) {
    // a docked control leaves its site's lists
    auto& clients = FHostDockSite->FDockClients;
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
    if (FHostDockSite->FDockManager) FHostDockSite->FDockManager->RemoveControl(this);
    FHostDockSite = nullptr;
  }
  if (CaptureControl == this) CaptureControl = nullptr;
  if (TDragManager::DragControl == this) CancelDrag();
  if (Application) Application->ControlDestroyed(this);
  SetParent(nullptr);
  FActionLink.reset();
}

// Clears pointers to a menu or action that is being freed. It hears of them because SetPopupMenu
// and SetAction ask for FreeNotification, which matters when the menu or action belongs to another
// owner.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
  }
}

// Runs a message through the control at once and returns its result, with no queue and no window
// involved. This is how windowless controls get messages and how windowed ones are told things
// before their window exists.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m = MakeMessage(Msg, WParam, LParam);
  if (FWindowProc.Assigned())
    FWindowProc(m);
  else
    WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  if (IsMouseMsg(Message.Msg)) {
    // A control without double clicks takes a quick second click as another press.
    if (!FControlStyle.Contains(csDoubleClicks)) {
      if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
      if (Message.Msg == WM_RBUTTONDBLCLK) Message.Msg = WM_RBUTTONDOWN;
      if (Message.Msg == WM_MBUTTONDBLCLK) Message.Msg = WM_MBUTTONDOWN;
    }
    // While a drag is on, mouse messages belong to it: no click, move or hint processing happens,
    // whichever control the message reached.
    if (TDragManager::DragControl) {
      DoDragMsg(Message);
      return;
    }
    // With automatic dragging the press starts a drag instead of being dispatched, so neither
    // OnMouseDown nor the capture and click handling of WMLButtonDown runs for it.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic) {
      BeginAutoDrag();
      return;
    }
    if (Message.Msg == WM_MOUSEMOVE && Application) Application->HintMouseMessage(this, Message);
  } else if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
    if (TDragManager::Active && Message.Msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE) {
      CancelDrag();
      return;
    }
    // Ctrl turns a move into a copy: the target and the cursor answer again where the mouse rests
    if (TDragManager::Active && TDragManager::DragControl &&
        (Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && Message.WParam == VK_CONTROL) {
      // The zero position in this made-up move does no harm, as DoDragMsg reads the cursor itself.
      // The move only makes the target run DragOver again with the new state of Ctrl.
      TMessage move = MakeMessage(WM_MOUSEMOVE, 0, 0);
      TDragManager::DragControl->DoDragMsg(move);
    }
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case WM_RBUTTONDOWN:
      // The native handling comes first for the right and middle buttons as for the left, so
      // OnMouseDown sees the state the window has after the press.
      DefaultHandler(Message);
      DoMouseDown(Message, mbRight, {});
      return;
    case WM_RBUTTONDBLCLK:
      DefaultHandler(Message);
      DoMouseDown(Message, mbRight, {ssDouble});
      return;
    case WM_MBUTTONDOWN:
      DefaultHandler(Message);
      DoMouseDown(Message, mbMiddle, {});
      return;
    case WM_MBUTTONDBLCLK:
      DefaultHandler(Message);
      DoMouseDown(Message, mbMiddle, {ssDouble});
      return;
    case WM_LBUTTONUP: WMButtonUp(Message, mbLeft); return;
    case WM_RBUTTONUP: WMButtonUp(Message, mbRight); return;
    case WM_MBUTTONUP: WMButtonUp(Message, mbMiddle); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case WM_CANCELMODE:
      // The system cancels modes, for instance when a dialog opens. Dropping csClicked as well as
      // the capture keeps a later release from counting as a click.
      if (GetCaptureControl() == this) SetCaptureControl(nullptr);
      FControlState.Exclude(csClicked);
      DefaultHandler(Message);
      return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(Message); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); return;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_HITTEST: CMHitTest(Message); return;
    case CM_TEXTCHANGED: Changed(); return;
    // Result 1 tells the sender that the action link took the request; it stays 0 without a link
    // or when the link declines, so another handler can be tried.
    case CM_ACTIONUPDATE:
      if (FActionLink && FActionLink->Update()) Message.Result = 1;
      return;
    case CM_ACTIONEXECUTE:
      if (FActionLink && FActionLink->Execute(this)) Message.Result = 1;
      return;
    default: DefaultHandler(Message);
  }
}

// Stands in for the window a plain control lacks: text messages are answered from GetText and
// FText, and other messages are left without an answer. TWinControl comes here only while it has
// no window.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      String t = GetText();
      auto* buf = reinterpret_cast<char*>(Message.LParam);
      // WParam is the buffer size with its closing zero. For the text "Hello" and a size of 4, n
      // is 3 and the buffer gets "Hel" and the zero. A size of 0 writes nothing and returns 0.
      size_t n = std::min<size_t>(t.size(), Message.WParam ? Message.WParam - 1 : 0);
      if (buf && Message.WParam) {
        std::memcpy(buf, t.data(), n);
        buf[n] = 0;
      }
      Message.Result = static_cast<LRESULT>(n);
      break;
    }
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(GetText().size()); break;
    case WM_SETTEXT:
      FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      Perform(CM_TEXTCHANGED);
      Message.Result = 1;
      break;
    default: break;
  }
}

// Compares with GetText rather than FText, since a windowed control's text may have been edited in
// its window. CM_TEXTCHANGED is sent here once; SetTextInternal therefore must not announce the
// change too.
void TControl::SetText(const String& Value) {
  if (GetText() == Value) return;
  SetTextInternal(Value);
  Perform(CM_TEXTCHANGED);
  SendDockNotification(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TControl::SetTextInternal(const String& Value) { FText = Value; }

void TControl::Changed() {}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // CanResize may adjust the proposed size through its references or refuse it. A refusal keeps
  // the old size only; the new position is still applied.
  if (!CanResize(AWidth, AHeight) &&
      (AWidth != FWidth || AHeight != FHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  DoConstrainedResize(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Repaints both places: this call uses the old bounds still in the fields, the second one below
  // the new bounds. Without the first, the control's old image would remain on the parent.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // The anchor rule is recorded before the parent is asked to align, because alignment computes
  // from it. During an alignment FAnchorMove stops this, so the layout's own moves do not replace
  // the rule.
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

// Takes over bounds that the window already has. Nothing is repainted, constrained or announced
// here; UpdateBounds does the rest.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.left;
  FTop = R.top;
  FWidth = R.right - R.left;
  FHeight = R.bottom - R.top;
  UpdateAnchorRules();
}

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool result = true;
  if (FOnCanResize.Assigned()) FOnCanResize(this, NewWidth, NewHeight, result);
  return result;
}

// Agrees to the current size unchanged, so AutoSize has no effect until a derived control computes
// a size here.
bool TControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  (void)NewWidth, (void)NewHeight;
  return true;
}

void TControl::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight) {
  (void)MinWidth, (void)MinHeight, (void)MaxWidth, (void)MaxHeight;
}

// Applies the limits with the minimum last, so it wins when an override of ConstrainedResize makes
// them conflict: width 60 with a maximum of 50 and a minimum of 80 becomes 50, then 80. A limit of
// 0 is skipped and a negative size becomes 0.
void TControl::DoConstrainedResize(Integer& NewWidth, Integer& NewHeight) {
  Integer minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  Integer maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
  if (minW > 0 && NewWidth < minW) NewWidth = minW;
  if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
  if (minH > 0 && NewHeight < minH) NewHeight = minH;
  if (NewWidth < 0) NewWidth = 0;
  if (NewHeight < 0) NewHeight = 0;
}

// Setting the present bounds again is enough: SetBounds applies the new limits and does nothing
// further if they still fit.
void TControl::ConstraintsChanged(TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); }

void TControl::Resize() {
  if (FOnResize.Assigned()) FOnResize(this);
}

void TControl::AdjustSize() {
  if (!FAutoSize) return;
  Integer w = FWidth, h = FHeight;
  if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

// Remembers the parent's client size and the control's place in it, from which AlignControls later
// derives new bounds. Anchored right only, left 300 in a parent 400 wide is stored as 300 and 400;
// at 600 wide, 600 - (400 - 300) gives left 500, so the gap to the right edge is kept.
void TControl::UpdateAnchorRules() {
  if (FAnchorMove || !FParent) return;
  TRect r = FParent->GetClientRect();
  FOriginalParentSize = TPoint{r.right - r.left, r.bottom - r.top};
  // Horizontal rule: the width when both sides hold, the left when only the right side does,
  // the centre when neither does; likewise vertically.
  if (FAnchors.Contains(akRight))
    FAnchorOrigin.x = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else
    FAnchorOrigin.x = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorOrigin.y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else
    FAnchorOrigin.y = FTop + FHeight / 2;
}

TRect TControl::GetClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
TRect TControl::ClientRect() const { return GetClientRect(); }
TComponent* TControl::GetParentComponent() const { return FParent; }

// The part of the size taken by the frame. With a width of 200 and a client width of 196 it is 4,
// so SetClientWidth(100) sets a width of 104.
TSize TControl::ClientFrame() const {
  TRect r = GetClientRect();
  return TSize{FWidth - r.right, FHeight - r.bottom};
}
void TControl::SetClientWidth(Integer Value) { SetWidth(Value + ClientFrame().cx); }
void TControl::SetClientHeight(Integer Value) { SetHeight(Value + ClientFrame().cy); }

// Without a window of its own the control's origin is its parent's origin plus its offset, found
// recursively up to the first control that has a window. TWinControl asks the system instead.
TPoint TControl::GetClientOrigin() {
  if (!FParent) return TPoint{FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return TPoint{p.x + FLeft, p.y + FTop};
}
TPoint TControl::ClientOrigin() { return GetClientOrigin(); }

TPoint TControl::ClientToScreen(const TPoint& Point) {
  TPoint o = ClientOrigin();
  return TPoint{Point.x + o.x, Point.y + o.y};
}

TPoint TControl::ScreenToClient(const TPoint& Point) {
  TPoint o = ClientOrigin();
  return TPoint{Point.x - o.x, Point.y - o.y};
}

// Adds up the offsets on the way to AParent, or to the direct parent when null is passed. At (10,
// 5) inside a panel at (20, 30), the point (1, 1) is (11, 6) in the panel and (31, 36) in the
// panel's parent. An AParent outside the chain throws instead of giving a false position.
TPoint TControl::ClientToParent(const TPoint& Point, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  TPoint p = Point;
  TControl* c = this;
  while (c && c != AParent) {
    p.x += c->FLeft;
    p.y += c->FTop;
    c = c->FParent;
  }
  if (!c) throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  return p;
}

TPoint TControl::ParentToClient(const TPoint& Point, TWinControl* AParent) {
  TPoint o = ClientToParent(TPoint{0, 0}, AParent);
  return TPoint{Point.x - o.x, Point.y - o.y};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  // Each change of alignment puts the anchors back to left and top, so anchors that differ have to
  // be set after the alignment, not before.
  FAnchors = TAnchors{akLeft, akTop};
  (void)old;
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  // also while loading: the bounds read so far recorded their rule under the old anchors, and an
  // alignment before Loaded would apply that rule to the new ones
  UpdateAnchorRules();
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Nor one of the controls it holds: the chain of parents would never end.
  for (TWinControl* p = AParent; p; p = p->Parent())
    if (p == this) throw EInvalidOperation("A control cannot have one of its own children as its parent");
  // The checks above throw before anything is changed. The control leaves its old parent first,
  // which for a windowed one destroys its window; InsertControl then makes it anew under the new
  // parent when that is showing.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

// A component that is not a windowed control cannot hold this one and is ignored, leaving the
// parent as it was.
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

// The parent is set before the properties are read, and csReadingState keeps UpdateShowing from
// showing a half-read control. The flag comes off on an exception too, or the control would stay
// hidden.
void TControl::ReadState(TReader& Reader) {
  FControlState.Include(csReadingState);
  if (auto* p = dynamic_cast<TWinControl*>(Reader.Parent())) SetParent(p);
  try {
    TComponent::ReadState(Reader);
  } catch (...) {
    FControlState.Exclude(csReadingState);
    throw;
  }
  FControlState.Exclude(csReadingState);
  // InsertControl and the ParentColor, ParentFont and ParentShowHint setters hold back the
  // parent's values while csReading is set. They are fetched here once the control's own
  // properties are known.
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Siblings and parent have their final sizes only now, so the anchor rule is recorded afresh
  // before the first alignment.
  UpdateAnchorRules();
  RequestAlign();
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value);
  RequestAlign();
  SendDockNotification(CM_VISIBLECHANGED, Value, 0);
}

void TControl::Show() {
  // The parent is told first, and TWinControl's ShowControl calls its own Show. Showing a control
  // thus also makes its ancestors visible, unless one of them overrides ShowControl.
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

void TWinControl::ShowControl(TControl*) { Show(); }

void TControl::Hide() { SetVisible(false); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // A colour set explicitly ends the tie to the parent. CMParentColorChanged goes through this
  // method too and therefore sets the flag again afterwards. SetShowHint, SetCtl3D and SetBiDiMode
  // work in the same way with their own flags.
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // Turning the flag on fetches the parent's colour at once; turning it off leaves the present
  // colour, as the handler returns when the flag is false. While reading, ReadState does this
  // later.
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

// Called by the font object on any change, including a change made by assigning the parent's font.
// It makes the font the control's own; CMParentFontChanged restores its flag after the assignment.
void TControl::FontChanged(TObject*) {
  FParentFont = false;
  FDesktopFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED);
}

void TControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED);
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED);
}

// Only one mode mirrors the alignment, while any mode other than bdLeftToRight reads from right to
// left. A control can thus read right to left and still be aligned to the left.
bool TControl::UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
bool TControl::UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }

// Mirrors the horizontal alignment: DT_RIGHT is removed, plain left gets DT_RIGHT, and centred
// text stays as it is. DT_LEFT is zero and cannot be tested, so left is what remains when neither
// of the others is set.
Integer TControl::DrawTextBiDiModeFlags(Integer Flags) const {
  Integer result = Flags;
  if (UseRightToLeftAlignment()) {
    if ((Flags & DT_RIGHT) == DT_RIGHT)
      result &= ~DT_RIGHT;
    else if (!(Flags & DT_CENTER))
      result |= DT_RIGHT;
  }
  result |= DrawTextBiDiModeFlagsReadingOnly();
  return result;
}

Integer TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// A windowless control is a rectangle of its parent's window, so that part of the parent is
// repainted. An opaque one asks for no erasing beneath it, since it covers its area itself.
void TControl::Invalidate() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  TRect r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  Invalidate();
  Update();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// The list order is the stacking order: PaintControls draws from front to back of the list, so the
// last is on top, and ControlAtPos searches from the end. A control outside the list is left
// alone.
void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost)
    list.push_back(this);
  else
    list.insert(list.begin(), this);
  Invalidate();
}

void TControl::Click() {
  // An action's execution takes the place of the event only when the event is the action's own.
  if (FOnClick.Assigned() && (!FActionLink || !(FOnClick == FActionLink->Action()->OnExecute())))
    FOnClick(this);
  else if (FActionLink)
    FActionLink->Execute(this);
  else if (FOnClick.Assigned())
    FOnClick(this);
}

void TControl::DblClick() {
  if (FOnDblClick.Assigned()) FOnDblClick(this);
}

TPoint TControl::MouseMessagePoint(const TMessage& Message) { return LParamToPoint(Message.LParam); }

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  TPoint p = MouseMessagePoint(Message);
  MouseDown(Button, KeysToShiftState(Message.WParam) + Shift, p.x, p.y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FOnMouseDown.Assigned()) FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FOnMouseMove.Assigned()) FOnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FOnMouseUp.Assigned()) FOnMouseUp(this, Button, Shift, X, Y);
}

// A window's own handling of a press may run a loop of its own (a box shown from a double-click
// handler) that takes the release: the mouse is no longer captured for a button that is up again,
// or it would stay captured until the next click.
static bool ReleasedMeanwhile(bool heldBefore) { return heldBefore && GetKeyState(VK_LBUTTON) >= 0; }

void TControl::WMLButtonDown(TMessage& Message) {
  if (Application) Application->CancelHint();
  const bool held = GetKeyState(VK_LBUTTON) < 0;
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse) && !ReleasedMeanwhile(held)) SetMouseCapture(true);
  // Half of a click: the flag is set on the press, and WMButtonUp calls Click only if it is still
  // set and the release lies inside the control.
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonDblClk(TMessage& Message) {
  const bool held = GetKeyState(VK_LBUTTON) < 0;
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse) && !ReleasedMeanwhile(held)) SetMouseCapture(true);
  // The second press of a double-click does not set csClicked, so its release makes no further
  // Click. A quick pair gives one Click, then DblClick.
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMButtonUp(TMessage& Message, TMouseButton Button) {
  {
    // A right release opens the context menu here, and its command may free this control.
    TComponentWatch self(this);
    DefaultHandler(Message);
    if (!self.Alive()) return;
  }
  if (Button == mbLeft) {
    // The capture ends and csClicked is cleared before Click runs, so a handler that opens a
    // dialog does not find the mouse still held here. MouseUp follows after Click.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
      FControlState.Exclude(csClicked);
      TPoint p = MouseMessagePoint(Message);
      // With the capture held, the release also arrives when the mouse has left the control. A
      // press that is dragged off and let go outside therefore does not click.
      TRect r = ClientRect();
      if (PtInRect(&r, p)) Click();
    }
  }
  TPoint p = MouseMessagePoint(Message);
  MouseUp(Button, KeysToShiftState(Message.WParam), p.x, p.y);
}

void TControl::WMMouseMove(TMessage& Message) {
  DefaultHandler(Message);
  TPoint p = MouseMessagePoint(Message);
  MouseMove(KeysToShiftState(Message.WParam), p.x, p.y);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (FOnMouseWheel.Assigned()) FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

void TControl::WMMouseWheel(TMessage& Message) {
  // The wheel message carries screen coordinates, unlike the other mouse messages, and the event
  // gets them unconverted. That is also why TWinControl::WndProc does not offer the wheel to
  // graphic children by position.
  TPoint p = LParamToPoint(Message.LParam);
  TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
  if (DoMouseWheel(shift, GET_WHEEL_DELTA_WPARAM(Message.WParam), p)) {
    Message.Result = 1;
    return;
  }
  // A window's own procedure uses the notch (a native list scrolls) or hands it to the parent
  // window; only a control without a window passes it on itself.
  auto* win = dynamic_cast<TWinControl*>(this);
  if (FParent && !(win && win->HandleAllocated())) {
    Message.Result = FParent->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam);
    return;
  }
  DefaultHandler(Message);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (FOnContextPopup.Assigned()) FOnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  TPoint pt = LParamToPoint(Message.LParam);
  // A position of (-1, -1) means the menu was asked for by keyboard. It is passed to the event
  // unconverted so that a handler can tell the two cases apart.
  TPoint local = pt.x == -1 && pt.y == -1 ? TPoint{-1, -1} : ScreenToClient(pt);
  TRect client = ClientRect();
  if (!(pt.x == -1 && pt.y == -1) && !PtInRect(&client, local)) {
    DefaultHandler(Message);  // the frame's: the caption opens the window menu
    return;
  }
  bool handled = false;
  DoContextPopup(local, handled);
  Message.Result = handled ? 1 : 0;
  if (handled) return;
  if (FPopupMenu) {
    if (FPopupMenu->AutoPopup()) {
      // For a keyboard request there is no mouse point, so the menu opens at the control's top
      // left corner.
      if (pt.x == -1 && pt.y == -1) pt = ClientToScreen(TPoint{0, 0});
      FPopupMenu->SetPopupComponent(this);
      FPopupMenu->Popup(pt.x, pt.y);
      Message.Result = 1;
    }
    // With AutoPopup off nothing opens, and a window's request ends here with result 0 without
    // reaching the default procedure. From a windowless control that 0 lets TWinControl::Dispatch
    // go on to the parent's own menu.
    return;
  }
  // A parent's menu is the parent's to show, after its own OnContextPopup: a window's default
  // procedure hands the request to the parent window, and a control without a window answers 0
  // so that its parent goes on with it.
  DefaultHandler(Message);
}

void TControl::CMVisibleChanged(TMessage&) { Invalidate(); }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor) return;
  // The sender may pass a colour in LParam, marked by a WParam other than 0; otherwise the
  // parent's colour is read.
  TColor c = Message.WParam ? static_cast<TColor>(Message.LParam) : (FParent ? FParent->Color() : FColor);
  SetColor(c);
  // SetColor has just cleared the flag as it does for a colour set by hand. Without this line the
  // control would follow only the first change of its parent.
  FParentColor = true;
}

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || !FParent) return;
  // Assigning the font calls FontChanged, which clears FParentFont and sends CM_FONTCHANGED; a
  // windowed control passes that on to its children. The flag is then set again.
  FFont->Assign(FParent->Font());
  FParentFont = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

void TControl::CMParentCtl3DChanged(TMessage&) {
  if (!FParentCtl3D || !FParent) return;
  SetCtl3D(FParent->Ctl3D());
  FParentCtl3D = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->BiDiMode());
  FParentBiDiMode = true;
}

void TControl::CMMouseEnter(TMessage& Message) {
  // Parents learn which child the mouse entered; the control itself runs its event.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0) MouseEnter();
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0) MouseLeave();
}

// The whole rectangle counts as the control. An override that answers 0 for a point makes
// ControlAtPos look on to whatever lies behind.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

void TControl::ChangeScale(Integer M, Integer D) {
  if (M == D) return;
  // Scales both edges and takes their difference, so controls that touch still touch. By 3/2, left
  // 5 and width 5 become left 8 and right edge 15, so width 7, and a neighbour at 10 moves to 15.
  // Scaling the width by itself would give 8 and an overlap.
  SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FLeft + FWidth, M, D) - MulDiv(FLeft, M, D),
            MulDiv(FTop + FHeight, M, D) - MulDiv(FTop, M, D));
  // A font taken from the parent is not scaled here; it follows when the parent's own font
  // changes, and would otherwise be scaled twice.
  if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), M, D));
}

TWinControl* TControl::GetParentForm() const {
  // Goes to the outermost ancestor and returns it only if it is a form. A form placed inside
  // another control therefore yields the outer form, and a control not yet on a form yields null.
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  auto* f = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
  return f;
}

// Actions

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

TActionLink* TControl::ActionLink() const { return FActionLink.get(); }

TControlActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }

void TControl::SetAction(TBasicAction* Value) {
  // Without an action the link goes, but caption, hint and the other values copied from the action
  // stay as they are.
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink.reset(CreateActionLink());
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(TNotifyEvent(this, &TControl::DoActionChange));
  // While loading, the action only fills in what the layout left at its default; afterwards it
  // overrides. FreeNotification lets Notification drop the link when the action is freed.
  ActionChange(Value, ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

void TControl::DoActionChange(TObject* Sender) {
  if (FActionLink && Sender == FActionLink->Action()) ActionChange(Sender, false);
}

// With CheckDefaults a value the control already has is kept: a caption "Save" read from the
// layout stays though the action says "Store", while an empty one is filled. Enabled and Visible
// are taken only while still true. Without CheckDefaults all five are copied. Other kinds of
// sender are ignored.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || Caption().empty()) SetCaption(a->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || !FOnClick.Assigned()) FOnClick = a->OnExecute();
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// Drag and drop inside the process

void TDragObject::ShowDragImage() {
  if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}

void TDragObject::HideDragImage() {
  if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}

TDragImageList* TBaseDragControlObject::GetDragImages() { return FControl ? FControl->GetDragImages() : nullptr; }

void TBaseDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
  (void)Accepted;
  if (FControl) FControl->DoEndDrag(Target, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (FOnStartDrag.Assigned()) FOnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (FOnEndDrag.Assigned()) FOnEndDrag(this, Target, X, Y);
}

// False means the action does not apply to this control, so the caller can offer it to another
// target.
bool TControl::ExecuteAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // Without an OnDragOver handler the control refuses the drop. With one, Accept starts out true,
  // so the handler has to clear it to refuse.
  Accept = false;
  if (FOnDragOver.Assigned()) {
    Accept = true;
    FOnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (FOnDragDrop.Assigned()) FOnDragDrop(this, Source, X, Y);
}

bool TControl::Dragging() const { return TDragManager::DragControl == this; }

void TControl::BeginAutoDrag() { BeginDrag(Mouse ? Mouse->DragImmediate() : true); }

// Starts a drag from this control and does nothing if one is already on. A negative Threshold
// means the default one. Docking drags go to DockDragLoop; the others only set up state here and
// then run from the mouse messages that reach DoDragMsg.
void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (TDragManager::DragControl) return;
  if (Threshold < 0) Threshold = Mouse ? Mouse->DragThreshold() : 5;
  if (FDragKind == dkDock) {
    DockDragLoop(Immediate, Threshold);
    return;
  }
  TDragObject* obj = nullptr;
  TDragManager::StartingControl = this;
  try {
    DoStartDrag(obj);
  } catch (...) {
    TDragManager::StartingControl = nullptr;
    throw;
  }
  const bool cancelled = TDragManager::StartingControl != this;
  TDragManager::StartingControl = nullptr;
  if (cancelled) return;
  // Must be settled before the default object is made below, since a null pointer here is the only
  // sign that no object was supplied.
  TDragManager::DragFreeObject = obj == nullptr;
  if (!obj) obj = new TDragControlObject(this);
  TDragManager::DragObject = obj;
  TDragManager::DragControl = this;
  TDragManager::DragTarget = nullptr;
  TDragManager::DragThreshold = Threshold;
  POINT p;
  GetCursorPos(&p);
  TDragManager::DragStartPos = p;
  // An immediate drag is active from the start. Otherwise it waits in DoDragMsg until the mouse
  // has moved far enough, so a simple press and release stays free of drop handling.
  TDragManager::Active = Immediate;
  if (Immediate) TDragManager::StartImages(p);
  // The drag follows the mouse through this control's messages while it holds the capture.
  SetCaptureControl(this);
}

// Runs the drag from whichever mouse message arrives, using the cursor's screen position instead
// of the message's. First it decides whether a waiting drag starts, then tells the targets, moves
// the image and sets the cursor.
void TControl::DoDragMsg(TMessage& Message) {
  POINT p;
  GetCursorPos(&p);
  TControl* source = TDragManager::DragControl;
  TDragObject* obj = TDragManager::DragObject;
  if (!TDragManager::Active) {
    // A drag that waits for the mouse to move far enough; released before that, it is no drag.
    if (Message.Msg == WM_MOUSEMOVE) {
      TPoint s = TDragManager::DragStartPos;
      // Enough movement along either axis starts the drag. With a threshold of 5 and a start at
      // (100, 100), (104, 103) is still waiting and (105, 100) starts it. The same move then goes
      // on below, so its target hears of the drag at once.
      if (std::abs(p.x - s.x) < TDragManager::DragThreshold && std::abs(p.y - s.y) < TDragManager::DragThreshold)
        return;
      TDragManager::Active = true;
      TDragManager::StartImages(p);
    } else if (Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP) {
      source->EndDrag(false);
      return;
    } else {
      return;
    }
  }
  auto notifyTarget = [&](TControl* target, TDragState state, bool& accept) {
    accept = false;
    if (!target) return;
    TPoint local = target->ScreenToClient(p);
    target->DragOver(obj, local.x, local.y, state, accept);
  };
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      TControl* target = FindDragTarget(p, false);
      bool accept = false;
      if (target != TDragManager::DragTarget) {
        // The old target is told to leave before the new one is told to enter. The answer to the
        // leave does not count: notifyTarget resets accept first, so over no control it ends up
        // false and the cursor shows a refusal.
        notifyTarget(TDragManager::DragTarget, dsDragLeave, accept);
        TDragManager::DragTarget = target;
        notifyTarget(target, dsDragEnter, accept);
      } else {
        notifyTarget(target, dsDragMove, accept);
      }
      obj->FDragPos = p;
      obj->FDragTarget = target;
      TDragManager::MoveImages(p, target);
      if (Screen) ::SetCursor(CursorToHandle(obj->GetDragCursor(accept, p.x, p.y)));
      break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: source->EndDrag(true); break;
    default: break;
  }
}

// Ends the drag this control started, by drop or cancellation; for any other control it does
// nothing. The target is asked once more at the point of release, so a drop follows the state then
// and not the answer to the last move.
void TControl::EndDrag(bool Drop) {
  if (TDragManager::DragControl != this) return;
  TDragObject* obj = TDragManager::DragObject;
  TControl* target = TDragManager::DragTarget;
  POINT p;
  GetCursorPos(&p);
  bool accepted = false;
  TPoint local{0, 0};
  if (target) {
    local = target->ScreenToClient(p);
    if (Drop) target->DragOver(obj, local.x, local.y, dsDragMove, accepted);
  }
  // The shared state is cleared before any handler below runs, so Dragging is already false in
  // them and a CancelDrag made there cannot end the same drag again. The object and target live on
  // in locals.
  TDragManager::EndImages();
  TDragManager::DragControl = nullptr;
  TDragManager::DragTarget = nullptr;
  TDragManager::DragObject = nullptr;
  TDragManager::Active = false;
  SetCaptureControl(nullptr);
  obj->FDropped = Drop && accepted;
  obj->FCancelling = !Drop;
  if (!Drop) DragCanceled();
  if (Drop && accepted && target) target->DragDrop(obj, local.x, local.y);
  // Comes after the drop, and in cancelled or refused drags too. The target passed is null unless
  // it accepted, which is how OnEndDrag can tell whether something was dropped.
  obj->Finished(accepted ? target : nullptr, local.x, local.y, accepted);
  if (TDragManager::DragFreeObject) delete obj;
}

void CancelDrag() {
  if (TDragManager::DragControl)
    TDragManager::DragControl->EndDrag(false);
  else
    TDragManager::StartingControl = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Capture and lookup

void PaintChildControls(TWinControl* AControl, HDC DC) {
  if (AControl) AControl->PaintControls(DC, nullptr);
}

TFlatSBSetScrollPos FlatSB_SetScrollPos = &SetScrollPos;
TFlatSBSetScrollInfo FlatSB_SetScrollInfo = &SetScrollInfo;

// Null for a window that carries no control, including the inner windows of native controls. The
// property has to hold a TWinControl pointer, because it comes back without a check.
TWinControl* FindControl(HWND Handle) {
  if (!Handle) return nullptr;
  return static_cast<TWinControl*>(GetProp(Handle, kControlProp));
}

// The system names the window with the capture. The windowless holder replaces it only if it is a
// child of that very control, so a stale CaptureControl does not count once another window has the
// mouse.
TControl* GetCaptureControl() {
  TControl* result = FindControl(GetCapture());
  if (result && CaptureControl && CaptureControl->Parent() == result) result = CaptureControl;
  return result;
}

// The former holder is dropped first, whoever it was. A control whose window, or whose parent's
// window, does not exist yet cannot capture; no window is created for it and nobody holds the
// mouse afterwards.
void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  CaptureControl = nullptr;
  if (!Control) return;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    if (w->HandleAllocated()) SetCapture(w->Handle());
    return;
  }
  if (!Control->Parent() || !Control->Parent()->HandleAllocated()) return;
  CaptureControl = Control;
  SetCapture(Control->Parent()->Handle());
}

TControl* FindVCLWindow(const TPoint& Pos) {
  HWND h = WindowFromPoint(Pos);
  while (h && !FindControl(h)) h = GetParent(h);
  return FindControl(h);
}

// Climbs from the window under the point to the nearest one that has a control, since native
// controls may contain windows of their own. A child found there takes precedence over the control
// itself. AllowDisabled decides whether disabled children count.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  HWND h = WindowFromPoint(Pos);
  TWinControl* w = nullptr;
  while (h && !(w = FindControl(h))) h = GetParent(h);
  if (!w) return nullptr;
  TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  return c ? c : w;
}

// ---------------------------------------------------------------------------------------------
// TWinControl

VC_IMPLEMENT_CLASS(TWinControl) {
  c.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
  c.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  c.Property("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
  c.Property("DockSite", &TWinControl::DockSite, &TWinControl::SetDockSite).Default(false);
  c.Property("UseDockManager", &TWinControl::UseDockManager, &TWinControl::SetUseDockManager).Default(false);
  c.Property("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false);
  c.Property("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground);
  c.Property("OnEnter", &TWinControl::OnEnter, &TWinControl::SetOnEnter);
  c.Property("OnExit", &TWinControl::OnExit, &TWinControl::SetOnExit);
  c.Property("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::SetOnKeyDown);
  c.Property("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::SetOnKeyUp);
  c.Property("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::SetOnKeyPress);
  c.Property("OnAlignPosition", &TWinControl::OnAlignPosition, &TWinControl::SetOnAlignPosition);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  FBrush->SetColor(FColor);
  // A windowed control starts with its own colour, so it does not take its parent's until
  // ParentColor is set.
  FParentColor = false;
}

TWinControl::~TWinControl() {
  // Docked controls may outlive the site. Without this their destructors would reach into its
  // lists after it is gone.
  for (TControl* c : FDockClients) c->FHostDockSite = nullptr;
  FDockClients.clear();
  FDockManager.reset();
  // Leaves the parent while it is still a windowed control, then its window goes; child controls
  // go with their parent.
  if (FParent) FParent->RemoveControl(this);
  if (FHandle) DestroyHandle();
  // Children still here are deleted whoever owns them. Each leaves the list before it is deleted,
  // so its destructor finds no parent to call back, and the count read by the loop goes down.
  while (ControlCount() > 0) {
    TControl* c = Controls(ControlCount() - 1);
    RemoveControl(c);
    delete c;
  }
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // A docked control leaves its site for good while it is whole: the site cannot refuse, and what
  // it made for the control (a page) goes too. A site that goes itself lets go of its clients.
  if (TWinControl* site = FHostDockSite; site && !site->ComponentState().Contains(csDestroying)) {
    site->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(this));
    if (site->FDockManager) site->FDockManager->RemoveControl(this);
    std::erase(site->FDockClients, this);
    FHostDockSite = nullptr;
    SetParent(static_cast<TWinControl*>(nullptr));  // out of what the site put it in, before the site frees that
    site->DoRemoveDockClient(this);
    site->Realign();
    site->Invalidate();
  }
  // The focus leaves quietly: no exit events for a control that goes.
  if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm()); form && form != this) form->DefocusControl(this, true);
  if (Application) Application->ControlDestroyed(this);
}

void TWinControl::BrushFromColor() { FBrush->SetColor(FColor); }

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// Creates the windows from the outermost ancestor inwards, because CreateParams takes the parent's
// handle as it is and a child window cannot be made without one.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  SetProp(FHandle, kControlProp, this);
  if (FParent) SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Children that waited for this window can now have theirs. UpdateControlState does nothing for
  // them as long as an ancestor is not showing.
  for (TWinControl* w : FWinControls) w->UpdateControlState();
}

// Fills in the description of the window from the control's fields; derived classes call this
// first and then change it. The procedure named here is not the one the window runs: CreateWnd
// keeps it as FDefWndProc, the default handling behind the control.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  if (FParent)
    Params.WndParent = FParent->FHandle;
  else
    Params.WndParent = FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = &DefWindowProc;
  Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // The class name is that of the control's own class, so each control class registers its own
  // window class, whose settings come from the first window made.
  Params.WinClassName = ClassType()->ClassName;
}

// Bases the window on a native class. The class registered keeps its own name and VclInitWndProc,
// while the native procedure becomes the default handler. The extra bytes have to be copied with
// it, because a native procedure keeps its data there. For an unknown name Params stays as it was.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoEx(nullptr, ControlClassName, &wc)) return;
  Params.WindowClass.style = wc.style;
  Params.WindowClass.lpfnWndProc = wc.lpfnWndProc;
  Params.WindowClass.cbClsExtra = wc.cbClsExtra;
  Params.WindowClass.cbWndExtra = wc.cbWndExtra;
  Params.WindowClass.hCursor = wc.hCursor;
  Params.WindowClass.hbrBackground = wc.hbrBackground;
}

LRESULT VclInitWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* c = FindControl(hwnd);
  if (!c && CreationControl) {
    c = CreationControl;
    // Cleared at once, so a window created while this one handles its first messages is not bound
    // to the same control.
    CreationControl = nullptr;
    c->FHandle = hwnd;
    SetProp(hwnd, kControlProp, c);
  }
  // Windows with no control, such as those let go by WMNCDestroy, get the system's default
  // handling.
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m = MakeMessage(msg, wParam, lParam);
  c->MainWndProc(m);
  return m.Result;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && (params.Style & WS_CHILD))
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  // Set before the window is made: the creation messages already reach DefaultHandler, which calls
  // this procedure.
  FDefWndProc = params.WindowClass.lpfnWndProc ? params.WindowClass.lpfnWndProc : &DefWindowProc;
  WNDCLASSEX existing{};
  existing.cbSize = sizeof(existing);
  // Registered only once per name. Later controls of the class use the registration as it is, so
  // style, cursor or background they put in Params do not change it.
  if (!GetClassInfoEx(nullptr, params.WinClassName.c_str(), &existing)) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.style = params.WindowClass.style;
    wc.lpfnWndProc = &VclInitWndProc;
    wc.cbClsExtra = params.WindowClass.cbClsExtra;
    wc.cbWndExtra = params.WindowClass.cbWndExtra;
    wc.hCursor = params.WindowClass.hCursor;
    wc.hbrBackground = params.WindowClass.hbrBackground;
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassEx(&wc)) throw EOutOfResources("Error creating window class");
  }
  CreateWindowHandle(params);
  if (!FHandle) throw EOutOfResources(Format("Error creating window (%s)", params.WinClassName.c_str()));
  if (params.DesktopType != WDT_AUTO) SetWindowDesktopType(FHandle, params.DesktopType);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  CreationControl = this;
  // a multiple-document child is made by its client window
  HWND h = (Params.ExStyle & WS_EX_MDICHILD)
               ? CreateMDIWindow(Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                                 Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, 0)
               : CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                                Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, nullptr,
                                Params.Param);
  CreationControl = nullptr;
  if (!h) {
    FHandle = nullptr;
    return;
  }
  FHandle = h;
  SetProp(h, kControlProp, this);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go first and through their own DestroyHandle, so that each saves its text. Left to
  // the system, which destroys child windows with their parent, they would not pass through
  // DestroyWnd.
  for (TWinControl* w : FWinControls) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // The text lives in the window while it exists; keep it for the next one.
  FText = GetText();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  FControlState.Include(csDestroyingHandle);
  HWND h = FHandle;
  if (h) {
    if (GetCapture() == h) ReleaseCapture();
    DestroyWindow(h);
  }
  FHandle = nullptr;
  FShowing = false;
  FControlState.Exclude(csDestroyingHandle);
}

// Separates the control from its window without destroying it and hands the window to the caller.
// The text is kept as in DestroyWnd, and the window gets its native procedure back. TakeHandle is
// the counterpart.
HWND TWinControl::ForgetHandle() {
  HWND h = FHandle;
  if (!h) return nullptr;
  FText = GetText();
  RemoveProp(h, kControlProp);
  // Nothing of the control is reached through the window any more, not even while another control
  // is being created (which binds the first unknown window its procedure sees).
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWL_WNDPROC)) == &VclInitWndProc && FDefWndProc)
    SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc));
  FHandle = nullptr;
  FShowing = false;
  return h;
}

// Adopts an existing window, giving up the control's present one. Another control that holds it
// lets go first, so that two never share it. FShowing is read from the window, as the control did
// not show it itself.
void TWinControl::TakeHandle(HWND Wnd) {
  if (!Wnd || !IsWindow(Wnd) || FHandle == Wnd) return;
  if (FHandle) DestroyHandle();
  if (TWinControl* other = FindControl(Wnd); other && other != this) other->ForgetHandle();
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWL_WNDPROC)) == FDefWndProc)
    SetWindowLongPtr(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&VclInitWndProc));
  FHandle = Wnd;
  SetProp(Wnd, kControlProp, this);
  FShowing = (GetWindowLong(Wnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The window's last message, which also comes when something else destroys it. The default handler
// still needs the handle, so it runs before the handle and the property are cleared.
void TWinControl::WMNCDestroy(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) RemoveProp(FHandle, kControlProp);
  FHandle = nullptr;
  FShowing = false;
}

void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND);
}

// Makes the window anew, for changes that only count at creation. The text survives through
// DestroyWnd, and the focus is put back if this window had it. If the control is not showing now,
// no window is made until it does.
void TWinControl::CMRecreateWnd(TMessage&) {
  bool wasFocused = Focused();
  FControlState.Include(csRecreating);
  DestroyHandle();
  UpdateControlState();
  FControlState.Exclude(csRecreating);
  if (wasFocused && FHandle) ::SetFocus(FHandle);
}

void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || FParentWindow == Value) return;
  // A change from one foreign parent to another keeps the window and moves it. When either is
  // missing the window is destroyed, and a new one is made only if UpdateControlState finds that
  // the control should show.
  if (FHandle && FParentWindow && Value) {
    ::SetParent(FHandle, Value);
    FParentWindow = Value;
    return;
  }
  DestroyHandle();
  FParentWindow = Value;
  UpdateControlState();
}

// The outer end of a window message. Exceptions from handlers are caught here, so that with a hook
// set they do not run on through the system's code that called the window procedure.
void TWinControl::MainWndProc(TMessage& Message) {
  try {
    if (WindowProc().Assigned())
      WindowProc()(Message);
    else
      WndProc(Message);
  } catch (...) {
    HandleControlException(this);
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (!FHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: {
      // Reflected to the child, which answers its brush.
      HWND child = reinterpret_cast<HWND>(Message.LParam);
      if (FindControl(child)) {
        Message.Result = SendMessage(child, CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    }
    default: break;
  }
  // The library's own messages must not reach the native procedure, to which the same numbers
  // could mean something else. The reflected CN_ messages lie in this range as well.
  if (Message.Msg >= CM_BASE && Message.Msg < CN_BASE + 0x400) return;  // the class library's own
  Message.Result = CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::WndProc(TMessage& Message) {
  // the grabbers of a dock site's docked controls take the mouse first
  if (FDockSite && FUseDockManager && FDockManager && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_LBUTTONUP) &&
      FDockManager->HandleMouse(Message))
    return;
  switch (Message.Msg) {
    // The form decides on the focus first. If it refuses, the message goes no further; the same
    // holds for a loss of focus that arrives while csFocusing is set.
    case WM_SETFOCUS: {
      auto* form = dynamic_cast<TCustomForm*>(GetParentForm());
      if (form && !form->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    // A window that is transparent to the mouse still takes it where one of its child controls
    // lies, as a graphic child has no window to be hit itself.
    case WM_NCHITTEST:
      TControl::WndProc(Message);
      if (Message.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(LParamToPoint(Message.LParam)), false))
        Message.Result = HTCLIENT;
      return;
    case WM_CANCELMODE:
      // The cancellation reaches the window, but the windowless control that captured through it
      // has to clear its click state too.
      if (GetCapture() == FHandle && CaptureControl && CaptureControl->Parent() == this)
        CaptureControl->Perform(WM_CANCELMODE);
      break;
    default:
      // Mouse messages are first offered to the graphic children. Not during a drag, which takes
      // them in TControl::WndProc, and not for the wheel, whose position is on the screen. The
      // watch is there because a child's handler may free this control.
      if (IsMouseMsg(Message.Msg) && Message.Msg != WM_MOUSEWHEEL && !TDragManager::DragControl) {
        TComponentWatch self(this);
        if (IsControlMouseMsg(Message)) {
          // The window's own default follows its graphic child's handling: a right release over
          // the child asks for the child's context menu, as it does over the window itself.
          if (self.Alive() && Message.Result == 0 && HandleAllocated()) DefaultHandler(Message);
          return;
        }
      }
      break;
  }
  TControl::WndProc(Message);
}

// Finds the graphic child a mouse message is for and sends it there in the child's coordinates:
// (15, 30) becomes (5, 10) for a child at (10, 20). While this window has the capture, only the
// child that captured gets messages, even outside its bounds; if the window captured for itself,
// the answer is false.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  if (GetCapture() == FHandle) {
    if (CaptureControl && CaptureControl->Parent() == this) control = CaptureControl;
  } else {
    control = ControlAtPos(MouseMessagePoint(Message), false);
  }
  if (!control) return false;
  TPoint p = MouseMessagePoint(Message);
  p.x -= control->Left();
  p.y -= control->Top();
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SYSCOLORCHANGE:
      // The window's notice becomes the library's, for this control and every control inside it.
      Perform(CM_SYSCOLORCHANGE);
      DefaultHandler(Message);
      return;
    case CM_SYSCOLORCHANGE: NotifyControls(CM_SYSCOLORCHANGE); return;
    case WM_PAINT: WMPaint(Message); return;
    case WM_PRINTCLIENT: WMPrintClient(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_COMMAND: WMCommand(Message); return;
    case WM_NOTIFY: WMNotify(Message); return;
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      // Owner drawing is answered by the control that asks: by its window, or by its id when measuring.
      HWND child = nullptr;
      if (Message.Msg == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
        if (dis && dis->CtlType != ODT_MENU) child = dis->hwndItem;
      } else if (auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
                 mis && mis->CtlType != ODT_MENU && mis->CtlID != 0) {
        for (TWinControl* w : FWinControls)
          if (w->HandleAllocated() && static_cast<UINT>(GetDlgCtrlID(w->FHandle)) == mis->CtlID) child = w->FHandle;
      }
      if (child && FindControl(child)) {
        Message.Result = SendMessage(child, CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      DefaultHandler(Message);
      return;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Scroll bars that are controls name their window in LParam and get the message back. The
      // window's own bars send 0 and are left to the default handler.
      if (FindControl(reinterpret_cast<HWND>(Message.LParam)) && Message.LParam) {
        Message.Result = SendMessage(reinterpret_cast<HWND>(Message.LParam), CN_BASE + Message.Msg, Message.WParam,
                                     Message.LParam);
        return;
      }
      DefaultHandler(Message);
      return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(Message); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_SETTEXT:
      DefaultHandler(Message);
      if (!FHandle || vcl_controls_detail::TextSetter == this) return;
      Perform(CM_TEXTCHANGED);
      return;
    case WM_CONTEXTMENU: {
      // A graphic child under the point gets it first.
      TPoint pt = LParamToPoint(Message.LParam);
      if (!(pt.x == -1 && pt.y == -1)) {
        if (TControl* c = ControlAtPos(ScreenToClient(pt), false)) {
          if (c->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam) != 0) {
            Message.Result = 1;
            return;
          }
        }
      }
      WMContextMenu(Message);
      return;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(Message); return;
    case CN_CHAR:
    case CN_SYSCHAR: CNChar(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_VISIBLECHANGED: CMVisibleChangedWin(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChangedWin(Message); return;
    case CM_COLORCHANGED: CMColorChangedWin(Message); return;
    case CM_FONTCHANGED: CMFontChangedWin(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_DIALOGKEY: Broadcast(Message); return;  // down to controls inside containers
    case CM_RECREATEWND: CMRecreateWnd(Message); return;
    case CM_INVALIDATE: CMInvalidate(Message); return;
    case CM_CHILDKEY: CMChildKey(Message); return;
    case CM_FOCUSCHANGED:
    case CM_CANCELMODE:
      Broadcast(Message);
      return;
    case CM_CTL3DCHANGED:
    case CM_SHOWHINTCHANGED:
    case CM_BIDIMODECHANGED:
      // The change of this control's own setting becomes the parent version for its children,
      // which take it over only while their Parent flag is set, and then tell their own children.
      NotifyControls(Message.Msg == CM_CTL3DCHANGED     ? CM_PARENTCTL3DCHANGED
                     : Message.Msg == CM_SHOWHINTCHANGED ? CM_PARENTSHOWHINTCHANGED
                                                         : CM_PARENTBIDIMODECHANGED);
      if (Message.Msg == CM_BIDIMODECHANGED) Invalidate();
      return;
    case CM_CURSORCHANGED: {
      POINT p;
      GetCursorPos(&p);
      // The system asks for a cursor only when the mouse moves, so it is asked for here if the
      // mouse already rests on this window.
      if (FHandle && WindowFromPoint(p) == FHandle) SendMessage(FHandle, WM_SETCURSOR, (WPARAM)FHandle, HTCLIENT);
      return;
    }
    default: TControl::Dispatch(Message);
  }
}

void TWinControl::WMCommand(TMessage& Message) {
  HWND child = reinterpret_cast<HWND>(Message.LParam);
  if (child) {
    // A child's command goes back to the child as CN_COMMAND, so each control handles its own.
    // Menu and accelerator commands have no window in LParam and go to the default handler.
    if (TWinControl* c = FindControl(child)) {
      Message.Result = c->Perform(CN_COMMAND, Message.WParam, Message.LParam);
      return;
    }
  }
  DefaultHandler(Message);
}

// A child's notification goes back to the child as CN_NOTIFY; the header starts with its window.
void TWinControl::WMNotify(TMessage& Message) {
  HWND from = Message.LParam ? *reinterpret_cast<const HWND*>(Message.LParam) : nullptr;
  // A notice this window sent itself is not returned to it.
  if (from && from != FHandle) {
    if (TWinControl* c = FindControl(from)) {
      Message.Result = c->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
      return;
    }
  }
  DefaultHandler(Message);
}

// Chooses the cursor in the client area: the screen-wide one first, such as an hourglass, then
// that of the child under the mouse, then the control's own. If all are crDefault the native
// procedure decides. Result 1 ends the matter, so that no other window sets its own cursor.
void TWinControl::WMSetCursor(TMessage& Message) {
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cursor = c ? c->Cursor() : Cursor();
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault) {
      ::SetCursor(CursorToHandle(cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  // The same DC in both parameters marks an erase that the library asked for, sent by WMPaint,
  // WMPrintClient and PaintTo. A double-buffered control ignores the system's ordinary request, as
  // erasing straight on the screen would flicker.
  if (!FDoubleBuffered || Message.WParam == static_cast<WPARAM>(Message.LParam)) DoEraseBackground(dc);
  Message.Result = 1;
}

void TWinControl::DoEraseBackground(HDC DC) {
  TRect r = ClientRect();
  if (ParentBackground() && FParent) {
    // The parent's background shows through.
    int saved = SaveDC(DC);
    POINT org;
    GetWindowOrgEx(DC, &org);
    // Shifts the origin so that the parent can draw in its own coordinates. For a control at (10,
    // 20) the parent's point (10, 20) falls on the control's (0, 0). The clip keeps the drawing
    // inside the control, and a parent that is itself see-through repeats the step with its own
    // parent.
    SetWindowOrgEx(DC, org.x + FLeft, org.y + FTop, nullptr);
    IntersectClipRect(DC, FLeft, FTop, FLeft + r.right, FTop + r.bottom);
    FParent->DoEraseBackground(DC);
    RestoreDC(DC, saved);
    return;
  }
  ::FillRect(DC, &r, FBrush->Handle());
}

// Tells whether the library paints or the native procedure does it alone. A native control with
// graphic children counts as painting itself, since those have to be drawn after it.
bool TWinControl::PaintsItself() const {
  return FDefWndProc == &DefWindowProc || FDefWndProc == &FormMDIFrameProc || FDefWndProc == &DefMDIChildProc ||
         FControlState.Contains(csCustomPaint) || !FControls.empty();
}

void TWinControl::WMPaint(TMessage& Message) {
  if (!PaintsItself()) {
    DefaultHandler(Message);
    return;
  }
  // A DC in WParam means someone else supplies the target, so it is painted directly, without a
  // second buffer.
  if (!FDoubleBuffered || Message.WParam) {
    PaintHandler(Message);
    return;
  }
  TRect cr = ClientRect();
  HDC memDC = CreateCompatibleDC(nullptr);
  // At least one pixel each way, so that a control shrunk to nothing still gets a bitmap.
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, std::max<LONG>(1, cr.right), std::max<LONG>(1, cr.bottom));
  HGDIOBJ old = SelectObject(memDC, bmp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC), reinterpret_cast<LPARAM>(memDC));
  // With the buffer's DC in WParam PaintHandler paints there and does not call BeginPaint a second
  // time.
  TMessage inner = MakeMessage(WM_PAINT, reinterpret_cast<WPARAM>(memDC), 0);
  PaintHandler(inner);
  BitBlt(dc, 0, 0, cr.right, cr.bottom, memDC, 0, 0, SRCCOPY);
  EndPaint(FHandle, &ps);
  // The old bitmap goes back in first, because a bitmap still selected into a DC cannot be
  // deleted.
  SelectObject(memDC, old);
  DeleteObject(bmp);
  DeleteDC(memDC);
}

// Paints the client area into the given DC, as it would paint on screen.
void TWinControl::WMPrintClient(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!PaintsItself() || !dc) {
    DefaultHandler(Message);
    return;
  }
  if (!(Message.LParam & PRF_CLIENT) || ((Message.LParam & PRF_CHECKVISIBLE) && !Visible())) return;
  FControlState.Include(csPrintClient);
  try {
    // A double-buffered control erases only inside its own buffer; here the DC is the buffer.
    if (FDoubleBuffered) Perform(WM_ERASEBKGND, Message.WParam, Message.WParam);
    TMessage paint = MakeMessage(WM_PAINT, Message.WParam, 0);
    PaintHandler(paint);
  } catch (...) {
    FControlState.Exclude(csPrintClient);
    throw;
  }
  FControlState.Exclude(csPrintClient);
}

// Paints the window's own content and then its graphic children over it. Only when no DC was
// passed does it open and close the paint itself, also on an exception, since an area never
// validated would ask for painting again and again.
void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps{};
  bool own = dc == nullptr;
  if (own) dc = BeginPaint(FHandle, &ps);
  try {
    if (FControls.empty()) {
      PaintWindow(dc);
    } else {
      // The clip without the opaque children holds for PaintWindow only. It has to be undone
      // before PaintControls, which draws those very children.
      int saved = SaveDC(dc);
      // Opaque graphic children cover their part of the window.
      for (TControl* c : FControls)
        if (c->Visible() && c->ControlStyle().Contains(csOpaque))
          ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
      RECT box;
      if (GetClipBox(dc, &box) != NULLREGION) PaintWindow(dc);
      RestoreDC(dc, saved);
    }
    PaintControls(dc, nullptr);
    if (FDockSite && FUseDockManager && FDockManager) FDockManager->PaintSite(dc);
  } catch (...) {
    if (own) EndPaint(FHandle, &ps);
    throw;
  }
  if (own) EndPaint(FHandle, &ps);
}

void TWinControl::PaintWindow(HDC DC) {
  // A native procedure draws into the DC it finds in WParam. DefWindowProc has nothing to draw, so
  // such a control shows only its background until a derived class overrides this.
  if (FDefWndProc != &DefWindowProc) {
    TMessage m = MakeMessage(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    DefaultHandler(m);
  }
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  size_t i = 0;
  // Painting may start at a given child and goes on to the top of the stack; a First that is not
  // in the list starts from the beginning.
  if (First) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    i = it == FControls.end() ? 0 : size_t(it - FControls.begin());
  }
  for (; i < FControls.size(); ++i) {
    TControl* c = FControls[i];
    if (!c->Visible()) continue;
    TRect r = c->BoundsRect();
    if (!RectVisible(DC, &r)) continue;
    int saved = SaveDC(DC);
    POINT org;
    GetWindowOrgEx(DC, &org);
    // Each child sees its own corner as (0, 0): for one at left 10 the origin goes to -10, so its
    // 0 lands at the parent's 10. The saved state is restored after each, so one child's clip or
    // pens do not reach the next.
    SetWindowOrgEx(DC, org.x - c->Left(), org.y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

// Draws the control with its frame and its child windows at a point of any DC, for pictures of it.
// It recurses through the windowed children; graphic children come with WM_PAINT.
void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  FControlState.Include(csPaintCopy);
  int saved = SaveDC(DC);
  POINT org;
  GetWindowOrgEx(DC, &org);
  SetWindowOrgEx(DC, org.x - X, org.y - Y, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  // The non-client part of a windowed control is its frame, drawn by the window layer.
  if (FHandle) {
    RECT wr, cr;
    GetWindowRect(FHandle, &wr);
    ::GetClientRect(FHandle, &cr);
    POINT o{0, 0};
    ::ClientToScreen(FHandle, &o);
    // The offset of the client area inside the window: a frame 2 wide gives dx = 2. The origin
    // moves by it after the frame is drawn, so content and child windows line up with the client
    // area.
    int dx = o.x - wr.left, dy = o.y - wr.top;
    if (dx || dy || cr.right != wr.right - wr.left) SendMessage(FHandle, WM_PRINT, (WPARAM)DC, PRF_NONCLIENT);
    GetWindowOrgEx(DC, &org);
    SetWindowOrgEx(DC, org.x - dx, org.y - dy, nullptr);
    IntersectClipRect(DC, 0, 0, cr.right, cr.bottom);
  }
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  for (TWinControl* w : FWinControls)
    if (w->Visible()) w->PaintTo(DC, w->Left(), w->Top());
  RestoreDC(DC, saved);
  FControlState.Exclude(csPaintCopy);
}

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::SetDoubleBuffered(bool Value) {
  if (FDoubleBuffered == Value) return;
  FDoubleBuffered = Value;
  Invalidate();
}

void TWinControl::SetParentBackground(bool Value) {
  if (ParentBackground() == Value) return;
  if (Value)
    FControlStyle.Include(csParentBackground);
  else
    FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

// Children

TControl* TWinControl::Controls(Integer Index) const {
  // Graphic children come first, windowed ones after them. With two graphic and three windowed
  // children, index 3 is the second windowed one. The index is checked against both lists
  // together.
  size_t n = FControls.size();
  if (Index < 0 || size_t(Index) >= n + FWinControls.size())
    throw EListError(Format("List index out of bounds (%d)", Index));
  return size_t(Index) < n ? FControls[Index] : FWinControls[Index - n];
}

void TWinControl::InsertControl(TControl* AControl) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  // The parent is set before the notices below, because their handlers read the parent's colour,
  // font and other settings.
  AControl->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  // A control being read from a layout is left alone here; its ReadState fetches the parent's
  // settings and makes the window once its properties are known.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
      w->UpdateControlState();
    } else if (FHandle) {
      AControl->Invalidate();
    }
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The form gives up the control as its focused one while the parent chain still leads to it.
    if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm())) form->ControlRemoved(w);
    w->FShowing = false;
    if (w->FHandle) w->DestroyHandle();
    std::erase(FWinControls, w);
    std::erase(FTabList, w);
  } else {
    // Has to happen while the parent is still set, as the control's area is invalidated in the
    // parent's window.
    if (FHandle) AControl->Invalidate();
    if (CaptureControl == AControl) CaptureControl = nullptr;
    std::erase(FControls, AControl);
  }
  AControl->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) Realign();
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
}

bool TWinControl::ContainsControl(TControl* Control) const {
  while (Control && Control != this) Control = Control->Parent();
  return Control != nullptr;
}

// Finds the topmost child at a point given in this control's client coordinates. Windowed children
// are searched before graphic ones, as their windows lie over what the parent paints, and each
// list from its end. Hidden children and those that answer 0 to CM_HITTEST are passed over;
// AllLevels goes on into the containers.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) {
  auto check = [&](TControl* c) -> TControl* {
    TRect r = c->BoundsRect();
    if (!c->Visible() || !(c->Enabled() || AllowDisabled) || !PtInRect(&r, Pos)) return nullptr;
    TPoint local{Pos.x - c->Left(), Pos.y - c->Top()};
    if (c->Perform(CM_HITTEST, 0, PointToLParam(local)) == 0) return nullptr;
    if (AllLevels)
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (TControl* deeper = w->ControlAtPos(local, AllowDisabled, true, true)) return deeper;
    return c;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (TControl* c = check(*it)) return c;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (TControl* c = check(*it)) return c;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->FWindowProc.Assigned())
      c->FWindowProc(Message);
    else
      c->WndProc(Message);
    // The first child that answers with a result other than 0 ends the round. Notices meant for
    // all children therefore rely on their handlers leaving the result at 0.
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m = MakeMessage(Msg);
  Broadcast(m);
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Children owned by something other than Root are left out, so a layout holds only its own
    // components.
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::ReadState(TReader& Reader) {
  // Children arrive one at a time. Aligning is held back until all are there, and EnableAlign then
  // does it once if it was asked for.
  DisableAlign();
  try {
    TControl::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
  FixupTabList();
  if (FParent) Perform(CM_PARENTCTL3DCHANGED);
  UpdateControlState();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::FixupTabList() {
  // Every windowed child once; those whose tab order was read go to that place, lowest first, so
  // the order does not depend on the order the layout lists them in.
  std::vector<TWinControl*> list;
  for (TWinControl* w : FTabList)
    if (std::find(list.begin(), list.end(), w) == list.end()) list.push_back(w);
  // One child per place: when two were read with the same tab order, the first keeps it and the
  // other stays where the rest leave it. Places outside the list are ignored.
  std::vector<TWinControl*> placed(list.size(), nullptr);
  for (TWinControl* w : list)
    if (w->FTabOrder >= 0 && size_t(w->FTabOrder) < placed.size() && !placed[w->FTabOrder]) placed[w->FTabOrder] = w;
  FTabList = std::move(list);
  for (size_t i = 0; i < placed.size(); ++i)
    if (placed[i]) placed[i]->SetTabOrder(static_cast<Integer>(i));
}

// Alignment

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // Each call must match a DisableAlign. Only the outermost one aligns, and only if a request came
  // in between.
  if (--FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

// Lays out the children, with AControl as the one that changed or null for all. A request that
// comes while aligning is off or the control loads is only noted in csAlignmentNeeded.
void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  // Placing a child makes it ask for alignment again; the raised level turns that into a mere
  // note. At the end the note is dropped and the level lowered by hand, as EnableAlign would start
  // another round for the layout's own moves.
  DisableAlign();
  try {
    TRect r = GetClientRect();
    AlignControls(AControl, r);
  } catch (...) {
    FControlState.Exclude(csAlignmentNeeded);
    --FAlignLevel;
    throw;
  }
  FControlState.Exclude(csAlignmentNeeded);
  --FAlignLevel;
}

void TWinControl::AdjustClientRect(TRect& Rect) { InflateRect(&Rect, -FBorderWidth, -FBorderWidth); }

bool TWinControl::CustomAlignInsertBefore(TControl* C1, TControl* C2) {
  (void)C1, (void)C2;
  return false;
}

void TWinControl::CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                      Integer& NewHeight, TRect& AlignRect) {
  if (FOnAlignPosition.Assigned()) FOnAlignPosition(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
}

// Gives out the rectangle side by side: each aligned child takes its strip and leaves the rest for
// those after it. In a client area 200 high, a top child of 30 gets 0 to 30 and the next one
// starts at 30. A client-aligned child takes what is left but does not shrink it, so two of them
// overlap.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  TRect parentRect = GetClientRect();
  TPoint parentSize{parentRect.right - parentRect.left, parentRect.bottom - parentRect.top};
  // The present positions decide the order, so dragging one top child above another swaps them.
  // For bottom and right it is the far edge that counts, the outermost coming first.
  auto insertBefore = [&](TControl* c1, TControl* c2, TAlign a) {
    switch (a) {
      case alTop: return c1->Top() < c2->Top();
      case alBottom: return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
      case alLeft: return c1->Left() < c2->Left();
      case alRight: return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
      case alCustom: return CustomAlignInsertBefore(c1, c2);
      default: return false;
    }
  };
  auto doPosition = [&](TControl* c, TAlign a) {
    Integer newLeft = Rect.left, newTop = Rect.top;
    Integer newWidth = Rect.right - Rect.left, newHeight = Rect.bottom - Rect.top;
    if (a == alTop || a == alBottom) newHeight = c->Height();
    if (a == alLeft || a == alRight) newWidth = c->Width();
    switch (a) {
      case alTop: Rect.top += newHeight; break;
      case alBottom:
        Rect.bottom -= newHeight;
        newTop = Rect.bottom;
        break;
      case alLeft: Rect.left += newWidth; break;
      case alRight:
        Rect.right -= newWidth;
        newLeft = Rect.right;
        break;
      case alCustom:
        newLeft = c->Left(), newTop = c->Top(), newWidth = c->Width(), newHeight = c->Height();
        CustomAlignPosition(c, newLeft, newTop, newWidth, newHeight, Rect);
        break;
      case alNone: {
        newLeft = c->Left(), newTop = c->Top(), newWidth = c->Width(), newHeight = c->Height();
        TAnchors an = c->Anchors();
        TPoint orig = c->FOriginalParentSize;
        // No anchor rule has been recorded yet, so there is nothing to compute from and the
        // control stays where it is.
        if (orig.x == 0 && orig.y == 0) return;
        if (an.Contains(akRight)) {
          // Anchored on both sides, the origin holds the width: 200 in a parent once 400 wide
          // becomes 500 - (400 - 200) = 300 when the parent is 500 wide, keeping both margins.
          if (an.Contains(akLeft))
            newWidth = parentSize.x - (orig.x - c->FAnchorOrigin.x);
          else
            newLeft = parentSize.x - (orig.x - c->FAnchorOrigin.x);
        } else if (!an.Contains(akLeft)) {
          // Anchored to neither side, the centre keeps its proportion: a centre at 100 of 400 goes
          // to 200 of 800, and the unchanged width is laid around it.
          newLeft = MulDiv(c->FAnchorOrigin.x, parentSize.x, orig.x) - newWidth / 2;
        }
        if (an.Contains(akBottom)) {
          if (an.Contains(akTop))
            newHeight = parentSize.y - (orig.y - c->FAnchorOrigin.y);
          else
            newTop = parentSize.y - (orig.y - c->FAnchorOrigin.y);
        } else if (!an.Contains(akTop)) {
          newTop = MulDiv(c->FAnchorOrigin.y, parentSize.y, orig.y) - newHeight / 2;
        }
        break;
      }
      default: break;
    }
    // Keeps UpdateAnchorRules from recording the computed bounds. Otherwise the rule would be
    // renewed at each step of a resize and rounding errors or limits hit on the way would add up.
    c->FAnchorMove = true;
    try {
      c->SetBounds(newLeft, newTop, newWidth, newHeight);
    } catch (...) {
      c->FAnchorMove = false;
      throw;
    }
    c->FAnchorMove = false;
    // The size the control took may differ (constraints): the rectangle follows it.
    if (c->Width() != newWidth || c->Height() != newHeight) {
      switch (a) {
        case alTop: Rect.top -= newHeight - c->Height(); break;
        case alBottom: Rect.bottom += newHeight - c->Height(); break;
        case alLeft: Rect.left -= newWidth - c->Width(); break;
        case alRight: Rect.right += newWidth - c->Width(); break;
        default: break;
      }
    }
  };
  auto doAlign = [&](TAlign a) {
    std::vector<TControl*> list;
    // The changed control goes in first, so for top and left it stays ahead of others at the same
    // position. Hidden controls take no space.
    if (AControl && AControl->Align() == a && AControl->Visible()) list.push_back(AControl);
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c == AControl || c->Align() != a || !c->Visible()) continue;
      // Controls held at left and top only do not move with the parent, so they need no placing.
      if (a == alNone && c->Anchors() == TAnchors{akLeft, akTop}) continue;
      size_t j = 0;
      while (j < list.size() && !insertBefore(c, list[j], a)) ++j;
      list.insert(list.begin() + j, c);
    }
    for (TControl* c : list) doPosition(c, a);
  };
  // Top and bottom take the full width before left and right share the height between them; the
  // client area is what remains. Anchored controls come last and are placed by the parent's full
  // size, not by the remainder.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) doAlign(a);
  if (FDockSite && FUseDockManager && FDockManager) FDockManager->ResetBounds(false);
}

void TWinControl::SetBorderWidth(Integer Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!CanResize(AWidth, AHeight) && (AWidth != FWidth || AHeight != FHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  DoConstrainedResize(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // The fields are set before the window is moved. The system reports the move during this call,
  // and UpdateBounds then finds the bounds equal and does not start a second round.
  if (FHandle) SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateAnchorRules();
  RequestAlign();
  if (sized && !ComponentState().Contains(csLoading)) {
    Realign();
    Resize();
  }
}

// The way back from window to control: takes over bounds the system or the user gave the window.
// The window rectangle is in screen coordinates and is converted to the parent's client area for a
// child window. Equal bounds end it.
void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  if (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) {
    HWND parent = GetParent(FHandle);
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  if (r.left == FLeft && r.top == FTop && r.right - r.left == FWidth && r.bottom - r.top == FHeight) return;
  bool sized = r.right - r.left != FWidth || r.bottom - r.top != FHeight;
  UpdateBoundsRect(r);
  RequestAlign();
  if (sized) Resize();
}

void TWinControl::UpdateBoundsRect(const TRect& R) { TControl::UpdateBoundsRect(R); }

void TWinControl::WMSize(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
  // Done even if the outer bounds are unchanged, as the client area can shrink by itself, for
  // instance when a scroll bar appears.
  if (!ComponentState().Contains(csLoading)) Realign();
}

void TWinControl::WMMove(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  DefaultHandler(Message);
  UpdateBounds();
}

TRect TWinControl::GetClientRect() const {
  if (FHandle) {
    RECT r;
    ::GetClientRect(FHandle, &r);
    return r;
  }
  return TControl::GetClientRect();
}

// Without a window the frame has to be worked out from the styles the window would get. An empty
// rectangle grows by the frame: one pixel on each side turns it into -1 to 1, so 2 in each
// direction.
TSize TWinControl::ClientFrame() const {
  if (FHandle) return TControl::ClientFrame();
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  // Scroll bars come and go with the content: the client size asked for is the one without them.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, params.Style & ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL), FALSE, params.ExStyle);
  return TSize{frame.right - frame.left, frame.bottom - frame.top};
}

TPoint TWinControl::GetClientOrigin() {
  if (FHandle) {
    POINT p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  return TControl::GetClientOrigin();
}

// Keeps the parent's list and the system's stacking in step, since ControlAtPos and painting go by
// the list and the screen by the windows. Without a parent only the window order changes.
void TWinControl::SetZOrder(bool TopMost) {
  if (!FParent) {
    if (FHandle)
      SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  auto& list = FParent->FWinControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost)
    list.push_back(this);
  else
    list.insert(list.begin(), this);
  if (FHandle)
    SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  // Children are scaled before the container. Aligning waits until both have their new sizes, or
  // children would be fitted into a container of the old size.
  DisableAlign();
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}

void TWinControl::ScaleBy(Integer M, Integer D) { ChangeScale(M, D); }

// Showing

void TWinControl::UpdateControlState() {
  // Goes up the ancestors and gives up at the first that is not showing, so no windows are made
  // inside a hidden container. The top has to be a form or a control set into a foreign window.
  TWinControl* c = this;
  while (c->FParent) {
    c = c->FParent;
    if (!c->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(c) || c->FParentWindow) UpdateShowing();
}

void TWinControl::UpdateShowing() {
  // A child shows only inside a parent that has its window.
  bool show = FVisible && !FControlState.Contains(csReadingState) && !ComponentState().Contains(csDestroying) &&
              (!FParent || FParent->FHandle);
  if (show) {
    if (!FHandle) CreateHandle();
    // Works on a copy of the list, because showing a child runs handlers that may add or remove
    // children.
    for (TWinControl* w : std::vector<TWinControl*>(FWinControls)) w->UpdateShowing();
  }
  // A child hidden while its parent was hidden still has its window marked visible: it would show
  // again with the parent.
  const bool stillShown = !show && FHandle && FParent && (GetWindowLong(FHandle, GWL_STYLE) & WS_VISIBLE);
  if (FHandle && (FShowing != show || stillShown)) {
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      // If showing fails the flag goes back, so that a later attempt is not taken as already done.
      FShowing = !show;
      throw;
    }
  }
  if (!show) {
    // Hidden with this window; they show again with it.
    std::vector<TWinControl*> stack(FWinControls.begin(), FWinControls.end());
    while (!stack.empty()) {
      TWinControl* w = stack.back();
      stack.pop_back();
      w->FShowing = false;
      stack.insert(stack.end(), w->FWinControls.begin(), w->FWinControls.end());
    }
  }
}

void TWinControl::CMShowingChanged(TMessage&) {
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::CMVisibleChangedWin(TMessage& Message) {
  if (!FVisible && FParent)
    if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm())) form->ControlRemoved(this);
  TControl::CMVisibleChanged(Message);
  UpdateControlState();
}

void TWinControl::CMEnabledChangedWin(TMessage&) {
  if (!Enabled() && FParent)
    if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm())) form->ControlRemoved(this);
  if (FHandle) EnableWindow(FHandle, Enabled());
}

void TWinControl::CMColorChangedWin(TMessage& Message) {
  // The brush must have the new colour before the repaint that follows. The children are told last
  // and take the colour over only if their ParentColor is set.
  BrushFromColor();
  TControl::CMColorChanged(Message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChangedWin(TMessage& Message) {
  TControl::CMFontChanged(Message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMTextChanged(TMessage&) { Changed(); }

void TWinControl::SetTextInternal(const String& Value) {
  FText = Value;
  if (!FHandle) return;
  // the caller tells the control once; the window's own notice would make it twice
  struct TSetter {
    TWinControl* Saved = vcl_controls_detail::TextSetter;
    explicit TSetter(TWinControl* C) { vcl_controls_detail::TextSetter = C; }
    ~TSetter() { vcl_controls_detail::TextSetter = Saved; }
  } setter(this);
  SetWindowText(FHandle, Value.c_str());
}

// While the window exists its text is the valid one, as the user may have typed into it; FText
// serves before and after. The buffer has one byte more for the closing zero, which the resize
// then cuts off.
String TWinControl::GetText() const {
  if (FHandle) {
    int n = GetWindowTextLength(FHandle);
    String s(size_t(n) + 1, '\0');
    GetWindowText(FHandle, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
  }
  return FText;
}

void TWinControl::CMInvalidate(TMessage&) { Invalidate(); }

// Focus

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    LONG style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
  Perform(CM_TABSTOPCHANGED);
}

// The position among the siblings as it is now, not the FTabOrder value read from a layout; -1
// without a parent.
Integer TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : Integer(it - list.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
  // while a layout is read, the place waits until every sibling is there
  if (ComponentState().Contains(csReading)) {
    FTabOrder = Value;
    return;
  }
  if (!FParent) return;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  // The control is taken out before Value is applied, so the value is its final place: with A, B
  // and C, moving A to 2 gives B, C, A. A negative or too large value puts it at the end.
  list.erase(it);
  if (Value < 0 || size_t(Value) > list.size()) Value = static_cast<Integer>(list.size());
  list.insert(list.begin() + Value, this);
}

// Lists each child followed by all that lie inside it, in tab order. Tabbing thus goes through a
// container completely before its next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

// The control and its ancestors up to the form must all be visible and enabled; being on no form
// at all rules the focus out.
bool TWinControl::CanFocus() {
  auto* form = GetParentForm();
  if (!form) return false;
  TControl* c = this;
  while (c && c != form) {
    if (!c->Visible() || !c->Enabled()) return false;
    c = c->Parent();
  }
  return form->Visible() && form->Enabled();
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  // On a form the form moves the focus, so that it can keep its record of the active control. Only
  // a control in a foreign window, or one at the top, sets it directly.
  if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm())) {
    form->FocusControl(this);
  } else if (FParentWindow || FHandle) {
    ::SetFocus(Handle());
  } else {
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  }
}

// Goes round the tab order once from CurControl, in either direction and over the end, and returns
// the first control that fits, or null. CheckTabStop asks for a tab stop, CheckParent for a direct
// child.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  // For an unknown or null CurControl the start lies one step before the first candidate: with
  // four controls, forward starts at 3 and tries 0 first, backward starts at 0 and tries 3 first.
  int start = it == list.end() ? (GoForward ? n - 1 : 0) : int(it - list.begin());
  int i = start;
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[i];
    if (c == CurControl) break;
    if ((!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Moving by tab stops reaches into containers. Moving without regard to them, as with arrow
  // keys, stays among the direct children.
  TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (c) c->SetFocus();
}

void TWinControl::SelectFirst() {
  TWinControl* form = GetParentForm();
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  // A second try without the tab stop condition, so a form whose controls have none still gets a
  // focused control.
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c && form) c->SetFocus();
}

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::DoEnter() {
  if (FOnEnter.Assigned()) FOnEnter(this);
}
void TWinControl::DoExit() {
  if (FOnExit.Assigned()) FOnExit(this);
}
void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

// Keyboard

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (FOnKeyDown.Assigned()) FOnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (FOnKeyUp.Assigned()) FOnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
  if (FOnKeyPress.Assigned()) FOnKeyPress(this, Key);
}

// True means the key is used up and the native procedure does not see it. A form with KeyPreview
// hears it first; the test against this keeps a form from asking itself. A handler uses up the key
// by setting it to 0, and a changed key is written back, so that the default handler acts on the
// new one.
bool TWinControl::DoKeyDown(TMessage& Message) {
  auto* form = GetParentForm();
  if (form && form != this && static_cast<TCustomForm*>(form)->KeyPreview() && form->DoKeyDown(Message)) return true;
  Word key = static_cast<Word>(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  auto* form = GetParentForm();
  if (form && form != this && static_cast<TCustomForm*>(form)->KeyPreview() && form->DoKeyUp(Message)) return true;
  Word key = static_cast<Word>(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  auto* form = GetParentForm();
  if (form && form != this && static_cast<TCustomForm*>(form)->KeyPreview() && form->DoKeyPress(Message))
    return true;
  char ch = static_cast<char>(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyPress(ch);
    // The cast to Byte keeps a character above 127 in one byte. A signed char with the value 0xE9
    // would otherwise be widened to a negative number.
    Message.WParam = static_cast<Byte>(ch);
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}
void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}
void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::CMChildKey(TMessage& Message) {
  // Passes the key from parent to parent until one overrides this and answers; the top one leaves
  // the result at 0.
  if (FParent) Message.Result = FParent->Perform(CM_CHILDKEY, Message.WParam, Message.LParam);
}

// Looks at a key before the control gets it as ordinary input. Result 1 says it was used: by a
// shortcut of a popup menu on the way up, by the form, by a parent through CM_CHILDKEY, or as a
// dialog key. Only when all decline does it become 0.
void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  // Shortcuts of popup menus up the chain, then of the form.
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu() && c->PopupMenu()->IsShortCut(Message)) return;
  auto* form = dynamic_cast<TCustomForm*>(GetParentForm());
  if (form && form->IsShortCut(Message)) return;
  if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
  LRESULT mask = 0;
  switch (Message.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // Tab, arrows, Enter and Escape act as dialog keys only if the control does not claim them, by
  // CM_WANTSPECIALKEY or its dialog code. A control that answers DLGC_WANTTAB, say, keeps Tab for
  // itself and the form is not asked.
  if (mask && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 &&
      (Perform(WM_GETDLGCODE) & mask) == 0 && form &&
      form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
    return;
  Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  auto* form = GetParentForm();
  // A letter with Alt is never text, so a control that takes characters leaves it to the
  // accelerators of its form all the same.
  const bool alt = Message.Msg == CN_SYSCHAR;
  if ((alt || (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) && form) {
    // The form hears a character past ASCII whole, with its last byte.
    thread_local String pending;
    const WPARAM ch = TypedChar(pending, Message.WParam);
    if (ch && form->Perform(CM_DIALOGCHAR, ch, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

bool TWinControl::DialogChar(TMessage& Message) {
  Broadcast(Message);
  return Message.Result != 0;
}

void TWinControl::CMDialogChar(TMessage& Message) {
  // Only what is shown answers: the controls of a hidden page draw no accelerator.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (TControl* c = Controls(i); c->Visible())
      if ((Message.Result = c->Perform(Message.Msg, Message.WParam, Message.LParam)) != 0) return;
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl, TCustomControl, TControlCanvas

VC_IMPLEMENT_CLASS(TGraphicControl) {}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  auto* canvas = new TControlCanvas();
  canvas->SetControl(this);
  FCanvas.reset(canvas);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    if (!Message.WParam) return;
    FCanvas->Lock();
    auto* cc = static_cast<TControlCanvas*>(FCanvas.get());
    // A DC obtained earlier through the canvas outside painting is released first; the canvas then
    // borrows the DC of this paint and must drop it again, on an exception too, since it belongs
    // to the caller.
    cc->FreeHandle();
    FCanvas->SetHandle(reinterpret_cast<HDC>(Message.WParam));
    try {
      Paint();
    } catch (...) {
      FCanvas->SetHandle(nullptr);
      FCanvas->Unlock();
      throw;
    }
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    return;
  }
  TControl::Dispatch(Message);
}

VC_IMPLEMENT_CLASS(TCustomControl) {}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  auto* canvas = new TControlCanvas();
  canvas->SetControl(this);
  FCanvas.reset(canvas);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->Lock();
  static_cast<TControlCanvas*>(FCanvas.get())->FreeHandle();
  FCanvas->SetHandle(DC);
  // Marks that Paint is running, which PaintsItself also reads. The canvas is lent the DC as in
  // TGraphicControl, and flag, handle and lock are undone on both ways out.
  FControlState.Include(csCustomPaint);
  try {
    Paint();
  } catch (...) {
    FControlState.Exclude(csCustomPaint);
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FControlState.Exclude(csCustomPaint);
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl) {
  if (FControl == AControl) return;
  FreeHandle();
  FControl = AControl;
}

// Releases only a DC the canvas fetched itself. One lent through SetHandle during painting never
// gets into FDeviceContext and is not touched.
void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
}

// Supplies a DC when the canvas is used outside painting, creating the window if need be. A
// windowless control gets its parent's DC, moved to its corner and clipped to its size, so that
// drawing at (0, 0) works as in Paint.
void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  if (!FDeviceContext) {
    if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
      FWindowHandle = w->Handle();
      FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    } else if (FControl->Parent()) {
      FWindowHandle = FControl->Parent()->Handle();
      FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
      SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
      IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
    }
  }
  SetHandle(FDeviceContext);
}

void TControlCanvas::UpdateTextFlags() {
  if (!FControl) return;
  SetTextFlags(FControl->UseRightToLeftReading() ? ETO_RTLREADING : 0);
}

// ---------------------------------------------------------------------------------------------
// THintWindow

VC_IMPLEMENT_CLASS(THintWindow) {}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  Canvas()->Font()->Assign(Screen ? Screen->HintFont() : Font());
  // Set directly, not through SetVisible, so no messages are sent. The window shows only through
  // ActivateHint.
  FVisible = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A popup window instead of a child, so it may reach over the edges of any form and CreateWnd
  // accepts it without a parent.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WndParent = Application ? Application->Handle() : nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.DesktopType = WDT_TOOLTIP;
}

// Measures the text, wrapped at MaxWidth, and adds room for the margins that Paint leaves: text of
// 100 by 13 gives a rectangle of 106 by 15. The height follows from the wrapping.
TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*) {
  TRect r{0, 0, MaxWidth, 0};
  HDC dc = Canvas()->Handle();
  ::DrawText(dc, AHint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  r.right += 6;
  r.bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  SetBounds(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
  // The window is made and shown directly, as the control has no parent that would show it.
  // SWP_NOACTIVATE leaves the focus where the user is working.
  HandleNeeded();
  SetWindowPos(Handle(), HWND_TOPMOST, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FVisible = true;
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  FVisible = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  r.left += 2;
  r.top += 1;
  Canvas()->Font()->SetColor(Screen ? Screen->HintFont()->Color() : clInfoText);
  Canvas()->Brush()->SetStyle(bsClear);
  String text = Caption();
  ::DrawText(Canvas()->Handle(), text.c_str(), -1, &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

void THintWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // The hint lets the mouse through to the window beneath it, so it neither takes clicks nor
    // counts as the control under the mouse.
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TMouse

TControl* TMouse::Capture() const { return GetCaptureControl(); }
void TMouse::SetCapture(TControl* Value) { SetCaptureControl(Value); }
TPoint TMouse::CursorPos() const {
  POINT p{0, 0};
  GetCursorPos(&p);
  return p;
}
void TMouse::SetCursorPos(const TPoint& Value) { ::SetCursorPos(Value.x, Value.y); }
Integer TMouse::WheelScrollLines() const {
  // Stays 3 if the system does not answer. The setting to scroll by whole pages is the largest
  // unsigned value and comes out as -1, so callers have to expect it.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return static_cast<Integer>(lines);
}

namespace {

// Cursors are written in layouts by name (crHSplit), like colours.
const std::pair<TCursor, const char*> kCursorNames[] = {
    {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
    {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}, {crSize, "crSize"}};

// Registers the conversion between cursor names and numbers in both directions, once however often
// it is called. Names are compared without regard to case. False for an unknown name or number
// leaves it to the caller, which can then treat the cursor as a plain number.
void RegisterCursorConsts() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterIntegerConsts(
        "TCursor",
        [](const String& ident, Int64& value) {
          for (const auto& [cursor, name] : kCursorNames)
            if (SameText(ident, name)) {
              value = cursor;
              return true;
            }
          return false;
        },
        [](Int64 value, String& ident) {
          for (const auto& [cursor, name] : kCursorNames)
            if (cursor == value) {
              ident = name;
              return true;
            }
          return false;
        });
  });
}

}  // namespace

void InitializeControls() {
  InitializeGraphics();
  // the system's own window classes exist before any control asks for one, as they do on start
  RegisterStdControls();
  RegisterCursorConsts();
  // Kept if it already exists, so a second call does not lose the first object. FinalizeControls
  // deletes it and sets it back to null, which the checks on Mouse depend on.
  if (!Mouse) Mouse = new TMouse();
  RegisterClasses({TControl::StaticClass(), TWinControl::StaticClass(), TGraphicControl::StaticClass(),
                   TCustomControl::StaticClass()});
  // Window layouts name controls and the classes grouped with them: their group is the active
  // one from the start, so the control units only add to it.
  StartClassGroup(TControl::StaticClass());
  ActivateClassGroup(TControl::StaticClass());
}

void FinalizeControls() {
  delete Mouse;
  Mouse = nullptr;
}
