// The item controls of edits and combos: a real edit window, subclassed, hidden until editing;
// keys and mouse routed between it, the item's events and the bar window; the combo's drop-down.
#include "dxBarAccessibility.h"
#include "dxBarEditItems.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarRoutines.h"
#include "StdCtl.h"
#include "cxGraphics.h"

#include <vector>

namespace {
// Releases an object link when the scope ends.
struct TControlGuard {
  // Alive() reads the object through this link, and a null Ref counts as an object that is gone.
  // The guard sits on the caller's stack, so it can still be asked after the control itself was
  // deleted.
  TcxObjectLink* Link;
  explicit TControlGuard(TObject* AObject) : Link(CreateObjectLink(AObject)) {}
  ~TControlGuard() { ReleaseObjectLink(Link); }
  TControlGuard(const TControlGuard&) = delete;
  TControlGuard& operator=(const TControlGuard&) = delete;
  // Asked after calls that can run item handlers, move the focus or close the bar. When it turns
  // false the caller must leave without touching another member.
  bool Alive() const { return Link && Link->Ref; }
};

bool KeyHeld(int Key) { return GetKeyState(Key) < 0; }

// The GET_ macros keep the sign of each coordinate, so a point left of or above the window, as
// during a captured drag, stays negative instead of becoming a large positive number.
TPoint MapPoint(HWND From, HWND To, LPARAM LParam) {
  POINT p{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
  MapWindowPoints(From, To, &p, 1);
  return TPoint{p.x, p.y};
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TdxBarWinControl

TdxBarItemControlAccessibilityHelper* TdxBarWinControl::CreateAccessibilityHelper() {
  return new TdxBarWinControlAccessibilityHelper(this);
}

// Derived destructors run first: TdxBarEditControl takes its edit window down there, before the
// procedure that window was subclassed with is freed here.
TdxBarWinControl::~TdxBarWinControl() {
  if (FWndProcInstance) FreeWndProc(FWndProcInstance);
}

TdxBarWindowItem* TdxBarWinControl::WindowItem() const { return dynamic_cast<TdxBarWindowItem*>(Item()); }

bool TdxBarWinControl::CanSelect() const { return TdxBarItemControl::CanSelect() && Item() && Item()->CanSelect(); }

bool TdxBarWinControl::ItemNoEditor() const { return false; }
bool TdxBarWinControl::ItemReadOnly() const { return false; }

// The base activates the control, then editing begins, and a mouse press that fell beside the edit
// window is handed on to it last, when the window has been shown and placed.
void TdxBarWinControl::ControlEnter(bool ByMouse, Word Key) {
  TdxBarItemControl::ControlEnter(ByMouse, Key);
  TControlGuard self(this);
  SetEditing(true);
  if (self.Alive()) ForwardMouseDown(ByMouse);
}

// Editing ends before the base deactivates the control. Ending it may store the text and so run
// item code, hence the check before the base is called.
void TdxBarWinControl::ControlInactivate(bool AtOnce) {
  TControlGuard self(this);
  SetEditing(false);
  if (self.Alive()) TdxBarItemControl::ControlInactivate(AtOnce);
}

void TdxBarWinControl::EnabledChanged() {
  TControlGuard self(this);
  SetEditing(false);
  if (self.Alive()) TdxBarItemControl::EnabledChanged();
}

// Besides its own manager, the control accepts the manager of an MDI frame when its own manager
// belongs to an MDI child, as with bars merged into the frame. That second case is refused while
// text is being loaded into the edit.
bool TdxBarWinControl::AcceptsManagerFocus(TdxBarManager* AManager) const {
  if (!TdxBarItemControl::AcceptsManagerFocus(AManager)) return false;
  TdxBarManager* own = Item() ? Item()->BarManager() : nullptr;
  if (AManager == own) return true;
  TCustomForm* form = AManager ? AManager->GetFormUpToMDIChild() : nullptr;
  return own && IsMDIFrameForm(form) && IsMDIChildForm(own->GetFormUpToMDIChild()) && !FLoadingText;
}

// While the control is editing, a renewed selection is reported as handled, and the mouse message
// the bar is working on is repeated to the edit window. Deselection, and selection without
// editing, take the base's path.
void TdxBarWinControl::SelectInOwner(bool Selected, bool& Handled) {
  if (!FEditing || !Selected) return TdxBarItemControl::SelectInOwner(Selected, Handled);
  Handled = true;
  HWND e = EditWindowHandle();
  TCustomdxBarControl* bar = Parent();
  if (!e || !bar || !bar->HandleAllocated()) return;
  // The message itself goes on, so a double click beside the edit window selects a word there.
  const TMessage* m = bar->MouseMessage();
  if (!m) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(bar->Handle(), &cursor);
  TRect edit = EditRect();
  // Over the edit area the edit window gets the mouse itself, so sending the message again would
  // double it. For a disabled item or one without editor EditRect() is empty and this test does
  // not hold.
  if (PtInRect(&edit, TPoint{cursor.x, cursor.y})) return;
  POINT p{GET_X_LPARAM(m->LParam), GET_Y_LPARAM(m->LParam)};
  // A wheel message's point is on the screen already.
  if (m->Msg == WM_MOUSEWHEEL)
    ScreenToClient(e, &p);
  else
    MapWindowPoints(bar->Handle(), e, &p, 1);
  SendMouseToEdit(m->Msg, m->WParam, p);
}

bool TdxBarWinControl::OwnsWindow(HWND Wnd) const {
  HWND e = EditWindowHandle();
  return e && Wnd && (Wnd == e || IsChild(e, Wnd));
}

bool TdxBarWinControl::AnswerEditColor(HWND, HDC, LRESULT&) { return false; }

// Gives an empty rectangle for a disabled item or one without editor, although FEditRect keeps the
// real area. Placed by it, the edit window has no size but can still hold the focus and receive
// keys.
TRect TdxBarWinControl::EditRect() const {
  if (!IsItemEnabled() || ItemNoEditor()) return TRect{};
  return FEditRect;
}

void TdxBarWinControl::SetEditRect(const TRect& Value) {
  // Kept even when the window is hidden or not made yet. Only a visible window is moved below;
  // ShowEditWindow places a hidden one.
  FEditRect = Value;
  HWND e = EditWindowHandle();
  if (!e || !IsWindowVisible(e)) return;
  // An item without editor keeps its edit window out of sight: the control draws the value.
  TRect r = EditRect();
  RECT wr{};
  GetWindowRect(e, &wr);
  POINT tl{wr.left, wr.top};
  ScreenToClient(GetParent(e), &tl);
  // This runs from painting, so a window already in place is left alone. With r = 60,2,160,20 a
  // window at 60,2 that is 100 wide and 18 high returns here, and no move sets off further
  // painting.
  if (tl.x == r.left && tl.y == r.top && wr.right - wr.left == r.right - r.left && wr.bottom - wr.top == r.bottom - r.top)
    return;
  SetWindowPos(e, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
  EditWindowShown();
}

void TdxBarWinControl::HookEditWindow() {
  HWND e = EditWindowHandle();
  // A set FPrevWndProc means the window is hooked. Hooking twice would save the control's own
  // procedure as the previous one, and CallPrevProc would then call itself without end.
  if (!e || FPrevWndProc) return;
  // Made once and kept through unhooking, so a window created again later is subclassed with the
  // same instance. The destructor frees it.
  if (!FWndProcInstance)
    FWndProcInstance = MakeWndProc([this](HWND, UINT Msg, WPARAM WParam, LPARAM LParam) {
      TMessage m{Msg, WParam, LParam, 0};
      EditWindowProc(m);
      return m.Result;
    });
  FPrevWndProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FWndProcInstance)));
}

// Editing is ended while the hook is still in place, so the messages that hiding and the focus
// change cause still reach EditWindowProc. Clearing FPrevWndProc at the end is what lets
// HookEditWindow work again.
void TdxBarWinControl::UnhookEditWindow(bool) {
  HWND e = EditWindowHandle();
  if (!e || !FPrevWndProc) return;
  TControlGuard self(this);
  SetEditing(false);
  if (!self.Alive()) return;
  if (IsWindow(e)) SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevWndProc));
  FPrevWndProc = nullptr;
}

// Hands the message to the window's own procedure, with the values the handlers may have changed,
// and leaves its answer in Message.Result. Without a saved procedure the default one answers.
void TdxBarWinControl::CallPrevProc(TMessage& Message) {
  HWND e = EditWindowHandle();
  Message.Result = FPrevWndProc ? CallWindowProc(FPrevWndProc, e, Message.Msg, Message.WParam, Message.LParam)
                                : DefWindowProc(e, Message.Msg, Message.WParam, Message.LParam);
}

// Handles a press inside the item but outside the edit area; a press on the edit area needs no
// help. With the edit window's client area starting at 60, a press at 20 is sent on with x = 20 -
// 60 = -40, which the edit takes as a press before its text.
void TdxBarWinControl::ForwardMouseDown(bool ByMouse) {
  HWND e = EditWindowHandle();
  if (!ByMouse || !e || !Parent() || !Parent()->HandleAllocated()) return;
  POINT p{};
  GetCursorPos(&p);
  POINT local = p;
  ScreenToClient(Parent()->Handle(), &local);
  TRect item = Bounds(), edit = EditRect();
  if (!PtInRect(&item, TPoint{local.x, local.y}) || PtInRect(&edit, TPoint{local.x, local.y})) return;
  // A press on the caption places the caret as a press on the edit itself would.
  ScreenToClient(e, &p);
  WPARAM keys = MK_LBUTTON | (KeyHeld(VK_SHIFT) ? MK_SHIFT : 0) | (KeyHeld(VK_CONTROL) ? MK_CONTROL : 0);
  SendMouseToEdit(WM_LBUTTONDOWN, keys, p);
}

void TdxBarWinControl::SendMouseToEdit(UINT Msg, WPARAM WParam, POINT P) {
  HWND e = EditWindowHandle();
  if (!e) return;
  TControlGuard self(this);
  // The outer value is put back rather than false, so a nested call does not end the state of the
  // call around it. EditWindowProc reads the flag to let through a press that lies outside the
  // edit area.
  const bool outer = FSendingMouse;
  FSendingMouse = true;
  // Cleared also when a handler raises, or later presses on the caption part would reach the edit.
  TdxBarFinally restore{[this, &self, outer] {
    if (self.Alive()) FSendingMouse = outer;
  }};
  SendMessage(e, Msg, WParam, MAKELPARAM(P.x, P.y));
}

String TdxBarWinControl::GetEditText() const {
  HWND e = EditWindowHandle();
  if (!e) return String();
  // The whole text: its length first, however long it is.
  Integer length = static_cast<Integer>(SendMessage(e, WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return String();
  // One more byte than the length, for the closing zero that WM_GETTEXT writes.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  Integer got = static_cast<Integer>(SendMessage(e, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())));
  // The count is held between 0 and the length asked for first, so an odd answer can't make the
  // string read past the buffer. For "abc" the length is 3, the buffer 4 bytes and the result 3
  // characters.
  return String(buffer.data(), static_cast<size_t>(std::max<Integer>(0, std::min(got, length))));
}

void TdxBarWinControl::LoadEditText() {
  if (TdxBarWindowItem* item = WindowItem()) SetEditText(item->Text());
}

// An item without editor has an edit window of no size, so the new text is seen only once the
// control paints it.
void TdxBarWinControl::SetEditText(const String& Text) {
  if (HWND e = EditWindowHandle()) SetWindowText(e, Text.c_str());
  if (ItemNoEditor()) RepaintControl();
}

void TdxBarWinControl::ShowEditWindow() {}

// Setting the item's text may run code that deletes this control, so callers that go on afterwards
// check their guard first.
void TdxBarWinControl::StoreEditText() {
  if (TdxBarWindowItem* item = WindowItem()) item->SetText(GetEditText());
}

void TdxBarWinControl::ReturnFocus() {
  TdxBarManager* m = BarManager();
  HWND target = FFocusedWnd;
  // Taken out of the field before the focus moves, because SetFocus sends messages that can come
  // back into this control.
  FFocusedWnd = nullptr;
  if (!target || !IsWindow(target) || !IsWindowVisible(target)) {
    // The remembered window is gone or hidden, so the manager's owner takes the focus. If the
    // owner has a window that is not visible, the window after it in Z order is used; with no
    // owner window the focus stays where it is.
    auto* owner = m ? dynamic_cast<TWinControl*>(m->Owner()) : nullptr;
    if (owner && owner->HandleAllocated() && IsWindowVisible(owner->Handle()))
      target = owner->Handle();
    else if (owner && owner->HandleAllocated())
      target = GetWindow(owner->Handle(), GW_HWNDNEXT);
    else
      target = nullptr;
  }
  if (target) ::SetFocus(target);
}

void TdxBarWinControl::SetEditing(bool Value) {
  if (FEditing == Value) return;
  // Set before any work, so a call that comes back here through a selection or focus change with
  // the same value returns at once.
  FEditing = Value;
  TControlGuard self(this);
  if (Value) {
    FFocusedWnd = GetFocus();
    // The edit window must not be remembered as the place to return to: it is hidden when editing
    // ends.
    if (FFocusedWnd == EditWindowHandle()) FFocusedWnd = nullptr;
    if (!Active()) ControlActivate(true);
    // Selecting the control in its bar can lead back into SetEditing(true), which returns early
    // because the flag is set. The bar's handlers may also delete the control, so the window is
    // shown only after the check below.
    if (TCustomdxBarControl* bar = Parent(); bar && bar->SelectedControl() != this) bar->ChangeSelectedControl(this);
    if (!self.Alive()) return;
    ShowEditWindow();
    return;
  }
  // Escape held alone drops the text; Enter and Tab stored it already.
  bool escape = KeyHeld(VK_ESCAPE) && !KeyHeld(VK_CONTROL) && !KeyHeld(VK_MENU);
  TdxBarManager* m = BarManager();
  // Decides whether HideEditWindow stores the text: the manager must have AlwaysSaveText and
  // Escape must not be what ended the editing. Escape together with Ctrl or Alt does not count as
  // giving up the text.
  bool accept = m && m->AlwaysSaveText() && !escape;
  HWND e = EditWindowHandle();
  // Read before the window is hidden, since hiding a focused window can take the focus from it and
  // the test further down would then be wrong.
  bool hadFocus = e && GetFocus() == e;
  HideEditWindow(accept);
  if (!self.Alive()) return;
  // While floating bars are being changed the focus is left alone and the remembered window is
  // forgotten.
  if (m && m->IsChangingFloatingBars()) {
    FFocusedWnd = nullptr;
    return;
  }
  // The focus goes back only when the edit still held it: a click elsewhere keeps its window.
  if (hadFocus || !GetFocus())
    ReturnFocus();
  else
    FFocusedWnd = nullptr;
}

// The counter tells BarKeyUp that a press came through here first. Key set to 0 means handled,
// which EditKeyDown reports as true so the edit does not see the key.
void TdxBarWinControl::BarKeyDown(Word& Key, TShiftState Shift) {
  ++FAltKeyCounter;
  if (Key == VK_MENU) {
    Key = 0;
    return;
  }
  if (Key != VK_F10) return;
  FAltKeyCounter = 0;
  TControlGuard self(this);
  if (TCustomdxBarControl* bar = Parent()) bar->CloseBar();
  if (Shift.Contains(ssShift)) return;
  // The menu key goes to the bar keyboard hook, which the edit kept it from.
  if (HandBarKeyFromEdit(VK_F10, 0)) Key = 0;
}

// Alt pressed and released alone closes the bar and hands the key on. With Alt+F the presses raise
// the counter to 2 and the release of F sets it to 0, so the release of Alt that follows finds 0
// and returns at the first line.
void TdxBarWinControl::BarKeyUp(Word& Key, TShiftState) {
  if (FAltKeyCounter <= 0) return;
  FAltKeyCounter = 0;
  if (Key != VK_MENU) return;
  TControlGuard self(this);
  if (TCustomdxBarControl* bar = Parent()) bar->CloseBar();
  // Bits 30 and 31 are set as in the LParam of a key release: the key was down before and is now
  // going up.
  if (HandBarKeyFromEdit(VK_MENU, static_cast<LPARAM>(0xC0000000u))) Key = 0;
}

// Returns true when the key must not reach the edit: it was handled, or the control is gone. Alt
// and F10 go the way of the bar keys. For the rest the item's KeyDown comes first, and the switch
// looks at the key as that handler left it.
bool TdxBarWinControl::EditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_F10 || Key == VK_MENU || Shift.Contains(ssAlt)) {
    BarKeyDown(Key, Shift);
    return Key == 0;
  }
  TControlGuard self(this);
  TdxBarWindowItem* item = WindowItem();
  if (item) item->KeyDown(Key, Shift);
  if (!self.Alive()) return true;
  HWND e = EditWindowHandle();
  TCustomdxBarControl* bar = Parent();
  switch (Key) {
    case VK_RETURN: {
      // Confirming with Enter counts as a use of the item and is recorded on the source link,
      // before the text is stored and the item's handlers can run.
      if (TdxBarItemLink* l = ItemLink()) l->GetSourceLink()->UpdateRecentUsage(true);
      StoreEditText();
      if (!self.Alive()) return true;
      // A handler run by StoreEditText may have ended the editing already, and then there is
      // nothing to close. Otherwise the control is deselected first, and the character that
      // follows the Enter press is dropped before the bar closes.
      if (e && IsWindowVisible(e) && bar) {
        bar->SelectItemControl(nullptr);
        DiscardPendingCharMessages(e);
        if (IsBarControlAlive(bar)) bar->CloseBar();
      }
      Key = 0;
      break;
    }
    // Nothing is stored here, and while Escape is held SetEditing does not ask for the text to be
    // stored either. The bar and the control are each checked before the bar decides between
    // selecting the item and closing.
    case VK_ESCAPE:
      if (bar) {
        bar->SelectItemControl(nullptr);
        if (e && IsWindow(e)) DiscardPendingCharMessages(e);
        if (IsBarControlAlive(bar) && self.Alive()) bar->SelectOrCloseByEscape(this);
      }
      Key = 0;
      break;
    case VK_TAB:
      StoreEditText();
      if (!self.Alive()) return true;
      if (e && IsWindowVisible(e) && bar) {
        // Removes the tab character still waiting for the edit, so it is not typed into a field
        // that is being left.
        DiscardPendingCharMessages(e);
        // The bar's keyboard moves on as for Tab.
        SendMessage(bar->Handle(), WM_KEYDOWN, VK_TAB, 0);
      }
      Key = 0;
      break;
    default: break;
  }
  return Key == 0;
}

void TdxBarWinControl::KeyPress(char& Key) {
  if (TdxBarWindowItem* item = WindowItem()) item->KeyPress(Key);
}

// With Alt involved the release belongs to the bar's key counting, not to the item's handler.
void TdxBarWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_MENU || Shift.Contains(ssAlt))
    BarKeyUp(Key, Shift);
  else if (TdxBarWindowItem* item = WindowItem())
    item->KeyUp(Key, Shift);
}

// Each case ends in one of two ways: return keeps the message from the edit, break lets it go on
// to the edit's own procedure at the end. Item code can run in nearly every case, so the guard
// made first is asked again before members are used.
void TdxBarWinControl::EditWindowProc(TMessage& Message) {
  TControlGuard self(this);
  HWND e = EditWindowHandle();
  TCustomdxBarControl* bar = Parent();
  HWND barWnd = bar && bar->HandleAllocated() ? bar->Handle() : nullptr;
  switch (Message.Msg) {
    // The edit's own procedure must see the message while it can still be reached through
    // FPrevWndProc, so the window is unhooked after that call and not before.
    case WM_DESTROY: {
      SetEditing(false);
      if (!self.Alive()) return;
      CallPrevProc(Message);
      UnhookEditWindow(false);
      return;
    }
    case WM_SETFOCUS:
      if (TdxBarWindowItem* item = WindowItem()) item->DoEnter();
      break;
    case WM_KILLFOCUS: {
      // For this message WParam is the window that receives the focus.
      EditFocusLost(reinterpret_cast<HWND>(Message.WParam));
      if (!self.Alive()) return;
      if (FEditing) {
        CallPrevProc(Message);
        // Still editing after the focus has gone means that nothing else ended it, so the whole
        // bar is closed.
        if (self.Alive() && bar && IsBarControlAlive(bar)) bar->CloseBar();
      } else if (auto* toolbar = dynamic_cast<TdxBarControl*>(bar)) {
        HWND focus = GetFocus();
        // Finds the bar the new focus lies in: the bar window itself, or else the parent of the
        // focused window, and one level higher if that parent is no toolbar. Focus on a control
        // inside a child of this toolbar therefore leads back to the toolbar, and it stays open.
        HWND w = focus && barWnd && focus == barWnd ? barWnd : focus ? GetParent(focus) : nullptr;
        if (w && !dynamic_cast<TdxBarControl*>(FindControl(w))) w = GetParent(w);
        if (w != toolbar->Handle()) {
          CallPrevProc(Message);
          if (self.Alive() && e) DiscardPendingCharMessages(e);
          if (self.Alive() && IsBarControlAlive(bar)) bar->CloseBar();
        }
      }
      if (!self.Alive()) return;
      if (TdxBarWindowItem* item = WindowItem()) item->DoExit();
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      bool handled = EditKeyDown(key, KeyDataToShiftState(Message.LParam));
      if (!self.Alive() || handled) return;
      // The item's handler may have put another key in place of the one pressed; the edit then
      // receives that one.
      Message.WParam = key;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      Word key = static_cast<Word>(Message.WParam);
      KeyUp(key, KeyDataToShiftState(Message.LParam));
      bool handled = key == 0;
      if (!self.Alive() || handled) return;
      Message.WParam = key;
      break;
    }
    case WM_CHAR: {
      char key = static_cast<char>(Message.WParam);
      KeyPress(key);
      if (!self.Alive() || key == 0) return;
      // Goes through unsigned char so a character above 127 is not sign-extended. Where char is
      // signed, 0xE9 is -23, and without the cast it would reach the edit as a huge value instead
      // of 233.
      Message.WParam = static_cast<unsigned char>(key);
      break;
    }
    case WM_COMMAND:
      // Text that the control loads itself changes the edit as typing does. FLoadingText keeps
      // such a change from being reported to the item as the user's.
      if (HIWORD(Message.WParam) == EN_CHANGE) {
        if (!FLoadingText)
          if (TdxBarWindowItem* item = WindowItem()) item->CurChange();
        return;
      }
      break;
    case WM_MOUSEMOVE:
      if (barWnd) {
        // The bar gets the move in its own coordinates, since the edit window covers it here and
        // it would not learn where the mouse is. The edit receives the move afterwards as well.
        TPoint p = MapPoint(e, barWnd, Message.LParam);
        SendMessage(barWnd, WM_MOUSEMOVE, Message.WParam, MAKELPARAM(p.x, p.y));
        if (!self.Alive()) return;
      }
      break;
    case WM_RBUTTONDOWN:
      if (barWnd) {
        TPoint p = MapPoint(e, barWnd, Message.LParam);
        // The control and the bar take the right press, and the edit never sees it because the
        // case returns.
        MouseDown(mbRight, KeysToShiftState(Message.WParam), p.x, p.y);
        if (!self.Alive()) return;
        SendMessage(barWnd, WM_RBUTTONDOWN, Message.WParam, MAKELPARAM(p.x, p.y));
      }
      return;
    default:
      // Skipped while the edit has the capture, so a selection dragged outside its area goes on
      // working, and while SendMouseToEdit is sending, whose presses lie outside the area on
      // purpose.
      if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MOUSEWHEEL && barWnd && GetCapture() != e &&
          !FSendingMouse) {
        TPoint p = Message.Msg == WM_MOUSEWHEEL ? TPoint{-1, -1} : MapPoint(e, barWnd, Message.LParam);
        TRect edit = EditRect(), item = Bounds();
        // A press on the caption or icon part of the control goes nowhere.
        if (Message.Msg != WM_MOUSEWHEEL && !PtInRect(&edit, p) && PtInRect(&item, p)) return;
      }
      break;
  }
  if (self.Alive()) CallPrevProc(Message);
}

// ---------------------------------------------------------------------------------------------
// TdxBarCustomEditControl

TdxBarCustomEditControl::~TdxBarCustomEditControl() = default;

std::unique_ptr<TdxBarItemControlDrawParams> TdxBarCustomEditControl::CreateDrawParams() const {
  return std::make_unique<TdxBarEditLikeControlDrawParams>();
}

TdxBarEditLikeControlDrawParams& TdxBarCustomEditControl::EditParams() {
  // The cast relies on CreateDrawParams: a descendant that overrides it must still return this
  // type or one derived from it.
  return static_cast<TdxBarEditLikeControlDrawParams&>(*DrawParams());
}

// The item's style comes first, then the bar's editor font, then the manager's. The result can be
// null when there is neither a bar nor a manager, so callers test it.
TFont* TdxBarWinControl::EditFont() const {
  TdxBarItem* item = Item();
  TdxBarItemStyleValues style = item ? item->GetStyleValues(1) : TdxBarItemStyleValues();
  if (style.Font) return style.Font;
  if (Parent()) return Parent()->EditorFont();
  return BarManager() ? BarManager()->EditFont() : nullptr;
}

// The bar's ready text size is used unless the item's style brings its own font. Then the height
// of a "0" in that font is measured, or 13 is taken when there is no font at all.
Integer TdxBarCustomEditControl::EditTextHeight() {
  TdxBarItem* item = Item();
  TdxBarItemStyleValues style = item ? item->GetStyleValues(1) : TdxBarItemStyleValues();
  if (!style.Font && Parent()) return Parent()->EditTextSize();
  TFont* font = EditFont();
  TSize digit = font ? MeasureTextInFont(font, "0") : TSize{8, 13};
  return Painter()->EditItemHeight(digit.cy);
}

void TdxBarCustomEditControl::CalcDrawParams(bool Full) {
  // The base fills ViewStructure and the glyph size that the widths below are worked out from, so
  // it has to run first. In ViewStructure bit 1 stands for the icon and bit 2 for the caption.
  TdxBarWinControl::CalcDrawParams(Full);
  TdxBarEditLikeControlDrawParams& p = EditParams();
  p.EditActive = DrawsEditAsActive();
  TdxBarItemStyleValues style = Item() ? Item()->GetStyleValues(1) : TdxBarItemStyleValues();
  p.StyleColor = style.Color;
  if (style.TextColor != clDefault) p.StyleTextColor = style.TextColor;
  p.TextSpacing = TextSpacing();
  p.ComboArrowWidth = Parent() ? Parent()->ComboArrowWidth() : 11;
  // The part widths follow the structure just taken.
  p.IconPartWidth = (p.ViewStructure & 1) ? p.GlyphSize.cx : 0;
  if (p.IconPartWidth) {
    // Set before CaptionMargins is called, because the painter works from these same parameters. A
    // glyph 16 wide with margins of 2 and 3 gives an icon part of 16 + 2 + 3 = 21.
    p.Parts[1] = TRect{0, 0, p.IconPartWidth, 0};
    TRect in = CaptionMargins(0);
    p.IconPartWidth += in.left + in.right;
  }
  if (p.ViewStructure & 2) {
    TRect in = CaptionMargins(1);
    p.TextPartWidth = TextWidth() + in.left + in.right;
  } else {
    p.TextPartWidth = 0;
  }
  // In a menu the icon column is kept even for an item without icon, so its caption lines up with
  // those of its neighbours.
  if (PaintType() == 1 && !(p.ViewStructure & 1)) p.IconPartWidth = p.Window.IconAreaSize;
}

bool TdxBarCustomEditControl::ShowsCaption() const {
  return (Parent() && Parent()->BarControlKind() == 2) || (Item() && Item()->ShowCaption());
}

Byte TdxBarCustomEditControl::CustomLevelViewStructure() {
  Byte s = 0;
  if (ShowsCaption()) s |= 2;
  TdxBarItemControlDrawParams probe;
  if (HasImageFor(0) && Painter()->EditShowsIcon(probe)) s |= 1;
  return s;
}

TdxBarItemViewLevels TdxBarCustomEditControl::GetPossibleViewLevels() const {
  return TdxBarWinControl::GetPossibleViewLevels() << ivlControlOnly;
}

// Calculates the parameters again on each call, so the width follows the current caption and font.
// It also overwrites the shared draw parameters, so values read from them earlier may have
// changed.
Integer TdxBarCustomEditControl::TextPartWidth() {
  CalcDrawParams(false);
  return EditParams().TextPartWidth;
}

Integer TdxBarCustomEditControl::IconPartWidth() {
  CalcDrawParams(false);
  return EditParams().IconPartWidth;
}

// The width of the value area, kept by the item link. EndResize writes it back through
// SetUserWidth.
Integer TdxBarCustomEditControl::ExtraPartWidth() const { return ItemLink() ? ItemLink()->GetEffectiveWidth() : 0; }

Integer TdxBarCustomEditControl::ControlWidth() { return MenuItemWidth(); }

// The taller of the edit field and the row wins: a field of 19 in a row of 22 gives 22. Without a
// caption the field's height alone counts.
Integer TdxBarCustomEditControl::ControlHeight() {
  Integer h = EditTextHeight();
  // A caption stands in a row of the window, on a toolbar as in a menu.
  if (ShowsCaption()) {
    TCustomdxBarControl* bar = Parent();
    Integer row = PaintType() == 1 ? MenuItemHeightOfRow() : bar ? bar->ItemRowHeight(this) : MenuRowBaseHeight();
    h = std::max(h, row);
  }
  return h;
}

Integer TdxBarCustomEditControl::MenuItemHeightOfRow() { return TdxBarWinControl::MenuItemHeight(); }

Integer TdxBarCustomEditControl::MinimumWidth() { return TextPartWidth() + MinEditWidth(); }

// A client-aligned item on a bar without behavior bit 4 keeps its value area at the right with the
// link's width; otherwise the area takes all that follows the icon and caption. For bounds 0 to
// 200, an icon part of 20 and a caption of 50 it is 70 to 200; aligned, with a link width of 100,
// it is 100 to 200.
TRect TdxBarCustomEditControl::CalcEditAreaRect() {
  TRect r = Bounds();
  CalcDrawParams(false);
  TdxBarEditLikeControlDrawParams& p = EditParams();
  TCustomdxBarControl* bar = Parent();
  if (EffectiveAlign() == iaClient && bar && !(bar->BehaviorOptions() & (1 << 4)))
    r.left = r.right - ExtraPartWidth();
  else
    r.left += p.TextPartWidth + p.IconPartWidth;
  return r;
}

void TdxBarCustomEditControl::CalcPartRects(const TRect& R) {
  TdxBarEditLikeControlDrawParams& p = EditParams();
  // The painter lays out the icon in Parts[1] and the caption in Parts[2] first, since the right
  // edge of the caption is where the value area begins.
  Painter()->CalculateEditControlParts(p, R);
  // The value area: the rest of the item after the caption, inside the frame margins.
  TRect area = R;
  TCustomdxBarControl* bar = Parent();
  if (EffectiveAlign() == iaClient && bar && !(bar->BehaviorOptions() & (1 << 4)))
    area.left = area.right - ExtraPartWidth();
  else
    area.left = p.Parts[2].right;
  TRect m = Painter()->EditFrameMargins(p.PaintType);
  // Parts[0] is the value area without its frame. Code that needs the frame as well, such as
  // HotPartAt and DrawEditFrame, adds the same margins back.
  p.Parts[0] = TRect{area.left + m.left, area.top + m.top, area.right - m.right, area.bottom - m.bottom};
  p.PartRects[0] = p.Parts[0];
}

// Gives -1 outside the item, 0 for the value, 1 for the icon, 2 for the caption, 3 for a combo's
// button and 100 for a spot inside the item that is in no part. The layout is worked out anew, so
// the answer does not depend on a paint having come first.
Integer TdxBarCustomEditControl::HotPartAt(TPoint P) {
  TRect r = Bounds();
  if (!PtInRect(&r, P)) return -1;
  CalcDrawParams(false);
  CalcPartRects(r);
  TdxBarEditLikeControlDrawParams& p = EditParams();
  // The value area counts with its frame; the button before it.
  for (Integer i : {3, 1, 2})
    if (i < PartCount() && PtInRect(&p.Parts[i], P)) return i;
  TRect value = p.Parts[0];
  TRect m = Painter()->EditFrameMargins(p.PaintType);
  value = TRect{value.left - m.left, value.top - m.top, value.right + m.right, value.bottom + m.bottom};
  return PtInRect(&value, P) ? 0 : 100;
}

bool TdxBarCustomEditControl::IsSelected() const {
  TdxBarManager* m = BarManager();
  return TdxBarWinControl::IsSelected() && !(m && m->IsCustomizing());
}

bool TdxBarCustomEditControl::DrawsEditAsActive() const { return Editing() || IsDroppedDown(); }

TRect TdxBarCustomEditControl::CaptionMargins(Integer Kind) { return Painter()->EditPartIndents(EditParams(), Kind == 1); }

bool TdxBarCustomEditControl::CanActivate() const {
  TdxBarManager* m = BarManager();
  if ((m && m->IsCustomizing()) || PaintType() == 1) return true;
  // Outside menus only the value area starts editing.
  Integer hot = HotPartIndex();
  // Parts 1 and 2 are the icon and the caption.
  return hot != 1 && hot != 2;
}

void TdxBarCustomEditControl::ControlEnter(bool ByMouse, Word Key) {
  // Only the mouse is held to this: entering by keyboard starts editing wherever the pointer
  // happens to be.
  if (ByMouse && !CanActivate()) return;
  TdxBarWinControl::ControlEnter(ByMouse, Key);
}

void TdxBarCustomEditControl::ShowEditWindow() {
  TdxBarWinControl::ShowEditWindow();
  RefreshEdit();
}

HBRUSH TdxBarCustomEditControl::GetEditBrush() {
  // The brush stays with the control and just takes a new color, because the window that asked
  // goes on using the handle after the call. Callers must not delete it.
  if (!FEditBrush) FEditBrush = std::make_unique<TBrush>();
  CalcDrawParams(true);
  FEditBrush->SetColor(Painter()->EditFieldColor(*DrawParams()));
  return FEditBrush->Handle();
}

bool TdxBarCustomEditControl::AnswerEditColor(HWND Wnd, HDC DC, LRESULT& Result) {
  if (!Wnd || Wnd != EditWindowHandle()) return false;
  // Must come before EditColors: GetEditBrush brings the draw parameters up to date, and the
  // painter picks the text and back colors from them.
  HBRUSH brush = GetEditBrush();
  TColor text = clWindowText, back = clWindow;
  Painter()->EditColors(*DrawParams(), text, back);
  SetTextColor(DC, ColorToRGB(text));
  SetBkColor(DC, ColorToRGB(back));
  Result = reinterpret_cast<LRESULT>(brush);
  return true;
}

void TdxBarCustomEditControl::DrawEditFrame() {
  TdxBarEditLikeControlDrawParams& p = EditParams();
  TRect r = p.EditActive && p.PaintType != 1 ? Bounds() : Painter()->EditAreaRect(p);
  if (!(p.EditActive && p.PaintType != 1)) {
    TRect m = Painter()->EditFrameMargins(p.PaintType);
    // Widens the value area by the frame margins to get the frame's outer edge. With margins of 2,
    // a value area of 62 to 198 gives a frame of 60 to 200.
    r = TRect{p.Parts[0].left - m.left, p.Parts[0].top - m.top, p.Parts[0].right + m.right, p.Parts[0].bottom + m.bottom};
  }
  AdjustFrameRect(r);
  TRect outer = r;
  Painter()->PaintEditFrame(p, r);
  // After PaintEditFrame the rectangle r is taken as the inside of the frame. The band between
  // outer and r leaves the clip region, so the value drawn next can't paint over the frame.
  ClipCanvasOutsideBand(p.DC, outer, r);
}

// Cuts the band out as four strips that do not overlap. For outer 0,0,100,20 and inner 2,2,98,18
// these are rows 0 to 2 and 18 to 20 in full width, and columns 0 to 2 and 98 to 100 for rows 2 to
// 18.
void TdxBarCustomEditControl::ClipCanvasOutsideBand(HDC DC, const TRect& Outer, const TRect& Inner) {
  ExcludeClipRect(DC, Outer.left, Outer.top, Outer.right, Inner.top);
  ExcludeClipRect(DC, Outer.left, Inner.bottom, Outer.right, Outer.bottom);
  ExcludeClipRect(DC, Outer.left, Inner.top, Inner.left, Inner.bottom);
  ExcludeClipRect(DC, Inner.right, Inner.top, Outer.right, Inner.bottom);
}

void TdxBarCustomEditControl::DrawContent(const TRect& R) {
  TdxBarEditLikeControlDrawParams& p = EditParams();
  p.ControlWidth = R.right - R.left;
  // DrawEditFrame narrows the clip region for the value. Restoring the DC at the end lifts that,
  // or the rest of the bar would be painted with this item's frame cut out.
  Integer saved = SaveDC(p.DC);
  Painter()->PaintEditItem(p, R);
  DrawEditFrame();
  DrawEditValue();
  RestoreDC(p.DC, saved);
}

// Sizing while customizing.

bool TdxBarCustomEditControl::IsResizeHandleAt(TPoint P) {
  TRect r = Bounds();
  if (!PtInRect(&r, P)) return false;
  // The handles are 7 pixels at either end. For bounds 100 to 200 they are x = 100 to 106 and 193
  // to 199.
  return P.x >= r.right - 7 || P.x < r.left + 7;
}

void TdxBarCustomEditControl::BeginResize(TPoint P) {
  TRect r = Bounds();
  // In an item narrower than 14 pixels both handles can cover the point, and the right border then
  // wins.
  FRightBorderSizing = P.x >= r.right - 7;
  FSizingWidth = r.right - r.left;
  FResizing = true;
  // Painted now, before the frame: a paint coming later would cover the first frame and the
  // next inversion would then draw it instead of erasing it.
  RepaintControl();
  if (TCustomdxBarControl* bar = Parent(); bar && bar->HandleAllocated()) UpdateWindow(bar->Handle());
  DrawSizingFrame();
}

void TdxBarCustomEditControl::ResizeTo(TPoint P) {
  if (!FResizing) return;
  TRect r = Bounds();
  // The opposite border stays put. For an item from 100 to 200, dragging the right border to 260
  // gives 160, and dragging the left border to 80 gives 120.
  Integer w = FRightBorderSizing ? P.x - r.left : r.right - P.x;
  w = std::max<Integer>(w, MinimumWidth());
  if (w == FSizingWidth) return;
  // The old frame must be erased while FSizingWidth still holds its width; after the change the
  // same call would invert a different rectangle and leave the old one standing.
  DrawSizingFrame();
  FSizingWidth = w;
  DrawSizingFrame();
}

void TdxBarCustomEditControl::EndResize(bool Accept) {
  if (!FResizing) return;
  DrawSizingFrame();
  FResizing = false;
  // FSizingWidth is the width of the whole item, while the link keeps that of the value area. A
  // frame of 190 with a caption of 50 and an icon part of 20 stores 120.
  Integer editWidth = FSizingWidth - (TextPartWidth() + IconPartWidth());
  if (Accept && editWidth != ExtraPartWidth() && ItemLink())
    ItemLink()->SetUserWidth(editWidth);
  else
    RepaintControl();
}

void TdxBarCustomEditControl::DrawSizingFrame() {
  TCustomdxBarControl* bar = Parent();
  if (!bar || !bar->HandleAllocated()) return;
  TRect r = Bounds();
  if (FRightBorderSizing)
    r.right = r.left + FSizingWidth;
  else
    r.left = r.right - FSizingWidth;
  // Inverted twice it is gone again: each top-level window is composed apart, so the frame is
  // drawn on the bar window's own DC.
  HDC dc = GetDC(bar->Handle());
  PatBlt(dc, r.left, r.top, r.right - r.left, 2, DSTINVERT);
  PatBlt(dc, r.left, r.bottom - 2, r.right - r.left, 2, DSTINVERT);
  // The side strips leave out 2 pixels at the top and bottom. Inverted by both strips, the corners
  // would show as they were before.
  PatBlt(dc, r.left, r.top + 2, 2, r.bottom - r.top - 4, DSTINVERT);
  PatBlt(dc, r.right - 2, r.top + 2, 2, r.bottom - r.top - 4, DSTINVERT);
  ReleaseDC(bar->Handle(), dc);
}

// ---------------------------------------------------------------------------------------------
// TdxBarEditControl

TdxBarEditControl::TdxBarEditControl(TdxBarItemLink* ALink) : TdxBarCustomEditControl(ALink) {}

// The edit window is hooked once the control is whole (its style first taken), so a descendant's
// own hook is the one that runs; a toolbar being moved hooks it when it settles.
void TdxBarEditControl::ApplyItemStyle() {
  TdxBarCustomEditControl::ApplyItemStyle();
  // Styles are applied again and again, but the hook belongs to the first time. The mark is set
  // even when a moving toolbar puts the hook off; BarMovingChanged or the start of editing then
  // makes the window.
  if (FEditHookTaken) return;
  FEditHookTaken = true;
  auto* toolbar = dynamic_cast<TdxBarControl*>(Parent());
  if (!(toolbar && toolbar->Moving())) HookEditWindow();
}

TdxBarEditControl::~TdxBarEditControl() {
  if (FEditWnd) UnhookEditWindow(true);
}

TdxBarEdit* TdxBarEditControl::Edit() const { return dynamic_cast<TdxBarEdit*>(Item()); }

bool TdxBarEditControl::ItemNoEditor() const { return Edit() && Edit()->NoEditor(); }
bool TdxBarEditControl::ItemReadOnly() const { return Edit() && Edit()->ReadOnly(); }

void TdxBarEditControl::CreateEditWindow() {
  TCustomdxBarControl* bar = Parent();
  // Without a bar window there is no parent to create the edit in. The method can be called again,
  // and SetEditing and ShowEditWindow do so when editing begins.
  if (FEditWnd || !bar || !bar->HandleAllocated()) return;
  DWORD style = WS_CHILD | static_cast<DWORD>(Painter()->InnerEditStyle());
  // The platform's edit class exists once any of its standard controls was made: a program whose
  // first edit is a bar's makes sure of it here.
  RegisterStdControls();
  // Created without WS_VISIBLE and without size, so nothing shows until ShowEditWindow places it.
  FEditWnd = CreateWindowEx(0, "EDIT", "", style, 0, 0, 0, 0, bar->Handle(), nullptr, nullptr, nullptr);
  if (!FEditWnd) return;
  FLoadingText = true;
  LoadEditText();
  FLoadingText = false;
  // A limit of 0 leaves the edit at its own largest text length.
  SendMessage(FEditWnd, EM_LIMITTEXT, static_cast<WPARAM>(Edit() ? Edit()->MaxLength() : 0), 0);
}

void TdxBarEditControl::DestroyEditWindow() {
  HWND e = FEditWnd;
  // Cleared before the window is destroyed, so code that runs during the destruction does not find
  // a dying window in the field.
  FEditWnd = nullptr;
  if (e && IsWindow(e)) DestroyWindow(e);
}

void TdxBarEditControl::HookEditWindow() {
  CreateEditWindow();
  TdxBarCustomEditControl::HookEditWindow();
}

void TdxBarEditControl::UnhookEditWindow(bool Destroy) {
  TControlGuard self(this);
  // The base puts the edit's own procedure back first, so the destruction that follows is no
  // longer routed through EditWindowProc.
  TdxBarCustomEditControl::UnhookEditWindow(Destroy);
  if (self.Alive() && Destroy) DestroyEditWindow();
}

void TdxBarEditControl::BarMovingChanged(bool Moving) {
  // A toolbar being moved recreates its window: the edit window goes and comes back with it.
  if (Moving)
    UnhookEditWindow(true);
  else
    HookEditWindow();
}

// While an enabled item is being edited its edit window shows the value. In other states the
// window is out of sight and the control draws the text.
bool TdxBarEditControl::DrawsValue() const { return !(Editing() && IsItemEnabled()); }

TRect TdxBarEditControl::EditAreaRect() const {
  if (DrawsValue()) return TRect{};
  return const_cast<TdxBarEditControl*>(this)->EditParams().Parts[0];
}

void TdxBarEditControl::DrawEditValue() {
  TdxBarEditLikeControlDrawParams& p = EditParams();
  // A paint follows a change of layout, so this is where a visible edit window catches up with the
  // value area.
  if (IsItemEnabled()) SetEditRect(p.Parts[0]);
  if (!DrawsValue() || !Edit()) return;
  TFont* font = EditFont();
  HGDIOBJ old = font ? SelectObject(p.DC, font->Handle()) : nullptr;
  TCanvas canvas;
  canvas.SetHandle(p.DC);
  TdxBarEdit* edit = Edit();
  TRect area = p.Parts[0];
  Painter()->PaintEditValueArea(p, area, [&](HDC, const TRect& R) { edit->DrawInterior(this, &canvas, ItemLink(), R); });
  // The DC belongs to the painting that is under way. The canvas lets go of it before the old font
  // is selected back and the canvas itself ends.
  canvas.SetHandle(nullptr);
  if (old) SelectObject(p.DC, old);
}

void TdxBarEditControl::ControlEnter(bool ByMouse, Word Key) {
  TControlGuard self(this);
  TdxBarCustomEditControl::ControlEnter(ByMouse, Key);
  // From 0 to -1 selects the whole text. Editing may not have started, as after a press on the
  // caption, so that is checked first.
  if (self.Alive() && Editing() && FEditWnd) SendMessage(FEditWnd, EM_SETSEL, 0, -1);
}

void TdxBarEditControl::HideEditWindow(bool Accept) {
  if (FEditWnd) ShowWindow(FEditWnd, SW_HIDE);
  // The window is hidden but still exists, so its text can be read. Storing comes last because
  // item code may then run.
  if (Accept) StoreEditText();
}

void TdxBarEditControl::EditWindowShown() { Painter()->ApplyInnerEditRect(FEditWnd, EditRect()); }

void TdxBarEditControl::SetEditing(bool Value) {
  if (Value == Editing()) return;
  if (Value && !FEditWnd) HookEditWindow();
  // Set at each start of editing, so a change of the item's ReadOnly since the last time is
  // followed. An item without editor gets a read-only window as well: it takes keys but no typing.
  if (Value && FEditWnd) SendMessage(FEditWnd, EM_SETREADONLY, ItemReadOnly() || ItemNoEditor(), 0);
  TControlGuard self(this);
  TdxBarCustomEditControl::SetEditing(Value);
  if (self.Alive()) RepaintControl();
}

void TdxBarEditControl::SetEditText(const String& Text) {
  // Compared before the text is replaced, because afterwards the two would be equal.
  bool changed = GetEditText() != Text;
  TdxBarCustomEditControl::SetEditText(Text);
  Painter()->SelectAllInnerEditText(FEditWnd, changed);
}

void TdxBarEditControl::ShowEditWindow() {
  // A control made before its bar window had a handle makes its edit window now.
  if (!FEditWnd) HookEditWindow();
  TdxBarCustomEditControl::ShowEditWindow();
  if (!FEditWnd) return;
  if (TFont* f = EditFont()) SendMessage(FEditWnd, WM_SETFONT, reinterpret_cast<WPARAM>(f->Handle()), 0);
  CalcDrawParams(true);
  CalcPartRects(Bounds());
  // Written directly, since SetEditRect does not move a hidden window. The parts are calculated
  // just before because no paint may have laid the item out yet.
  FEditRect = EditParams().Parts[0];
  TRect r = EditRect();
  SetWindowPos(FEditWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  EditWindowShown();
  FLoadingText = true;
  LoadEditText();
  FLoadingText = false;
  ::SetFocus(FEditWnd);
}

// ---------------------------------------------------------------------------------------------
// TCustomdxBarComboControl

TCustomdxBarComboControl::~TCustomdxBarComboControl() { SetDroppedDown(false); }

TCustomdxBarCombo* TCustomdxBarComboControl::Combo() const { return dynamic_cast<TCustomdxBarCombo*>(Item()); }

void TCustomdxBarComboControl::ControlInactivate(bool AtOnce) {
  TControlGuard self(this);
  // The list is closed while the control is still active and editing, then the edit control ends
  // the editing.
  SetDroppedDown(false);
  if (self.Alive()) TdxBarEditControl::ControlInactivate(AtOnce);
}

void TCustomdxBarComboControl::EnabledChanged() {
  TControlGuard self(this);
  SetDroppedDown(false);
  if (self.Alive()) TdxBarEditControl::EnabledChanged();
}

void TCustomdxBarComboControl::CalcDrawParams(bool Full) {
  TdxBarEditControl::CalcDrawParams(Full);
  // Filled in for a full calculation alone, so code that needs the open state drawn must ask with
  // true.
  if (Full) EditParams().DroppedDown = FDroppedDown;
}

void TCustomdxBarComboControl::CalcPartRects(const TRect& R) {
  TdxBarEditControl::CalcPartRects(R);
  TdxBarEditLikeControlDrawParams& p = EditParams();
  // The base has placed the caption by now, and the painter divides the rest between the value and
  // the button, which becomes Parts[3].
  TRect area{p.Parts[2].right, R.top, R.right, R.bottom};
  TCustomdxBarControl* bar = Parent();
  if (EffectiveAlign() == iaClient && bar && !(bar->BehaviorOptions() & (1 << 4))) area.left = R.right - ExtraPartWidth();
  Painter()->CalculateComboParts(p, area);
  p.PartRects[1] = p.Parts[3];
}

bool TCustomdxBarComboControl::DrawsValue() const {
  TCustomdxBarCombo* c = Combo();
  // A combo without editor goes on drawing its value during editing, since its edit window has no
  // size.
  return !(IsItemEnabled() && Editing() && c && c->ShowEditor());
}

void TCustomdxBarComboControl::AdjustFrameRect(TRect& R) {
  // Takes the button into the frame, which would otherwise end at the value area.
  R.right = EditParams().Parts[3].right + Painter()->EditAreaMargins(PaintType()).right;
}

void TCustomdxBarComboControl::DrawEditValue() {
  TdxBarEditLikeControlDrawParams& p = EditParams();
  Painter()->PaintComboDropDownButton(p, p.Parts[3], 3);
  TdxBarEditControl::DrawEditValue();
}

// The open list counts as part of the control although it is not a child of the edit window.
bool TCustomdxBarComboControl::OwnsWindow(HWND Wnd) const {
  if (TdxBarEditControl::OwnsWindow(Wnd)) return true;
  TCustomdxBarCombo* c = Combo();
  HWND w = FDroppedDown && c ? c->DropDownWindow() : nullptr;
  return w && IsWindowVisible(w) && Wnd && (Wnd == w || IsChild(w, Wnd));
}

void TCustomdxBarComboControl::SetDroppedDown(bool Value) {
  TCustomdxBarCombo* c = Combo();
  // A read-only combo can't be opened, but a list that is already open can still be closed.
  if (Value == FDroppedDown || (Value && c && c->ReadOnly())) return;
  // Set before the list is opened or closed, so a call that comes back from CloseUp or DropDown
  // with the same value ends at the test above.
  FDroppedDown = Value;
  TControlGuard self(this);
  RepaintControl();
  if (!c) return;
  if (!Value) {
    c->CloseUp();
    return;
  }
  TCustomdxBarControl* bar = Parent();
  if (!bar || !bar->HandleAllocated()) return;
  TRect r = Bounds();
  CalcDrawParams(true);
  CalcPartRects(r);
  // From a menu or a vertical bar the list opens at the item's right edge, level with its top;
  // elsewhere it opens below, where the caption ends. For an item of 0,0,200,22 with a caption up
  // to 60 that is 200,0 or 60,22.
  POINT p = bar->BarControlKind() == 2 || bar->IsVertical()
                ? POINT{r.right, r.top}
                : POINT{r.left + (EditParams().Parts[2].right - r.left), r.bottom};
  ClientToScreen(bar->Handle(), &p);
  c->DropDown(p.x, p.y);
}

void TCustomdxBarComboControl::BarKeyDown(Word& Key, TShiftState Shift) {
  if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt)) {
    SetDroppedDown(!FDroppedDown);
    Key = 0;
    return;
  }
  TdxBarEditControl::BarKeyDown(Key, Shift);
}

void TCustomdxBarComboControl::BarKeyUp(Word& Key, TShiftState Shift) {
  // The arrow of Alt+Up or Alt+Down belongs to the list; its release still ends the Alt press
  // as any other key's does, or letting go of Alt would close the list just opened.
  if (Key == VK_UP || Key == VK_DOWN) Key = 0;
  // The base sets the Alt counter back to 0 even for a key of 0. Alt down makes it 1, the release
  // of the arrow makes it 0, and the release of Alt then does nothing.
  TdxBarEditControl::BarKeyUp(Key, Shift);
}

void TCustomdxBarComboControl::EditWindowProc(TMessage& Message) {
  TControlGuard self(this);
  TCustomdxBarCombo* c = Combo();
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_F4) {
    SetDroppedDown(!FDroppedDown);
    return;
  }
  // While the list is open the keys it takes go to it, typed characters included (a date
  // combo's calendar takes "+" and "-"). A character is asked for with the shift state it was
  // typed with, as a key is: a string combo's list takes the unshifted Down, not "(".
  if (FDroppedDown && c && (Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP || Message.Msg == WM_CHAR)) {
    Word key = static_cast<Word>(Message.WParam);
    TShiftState shift = KeyDataToShiftState(Message.LParam);
    // The combo says which keys its list wants. Those go to the list's window and never reach the
    // edit or the item's key handlers; the others take the normal way below.
    if (c->CheckKeyForDropDownWindow(key, shift)) {
      if (HWND w = c->DropDownWindow()) Message.Result = SendMessage(w, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  }
  bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
  // Read before the message is handled, because handling it can close the list, and ToggleByMouse
  // needs the state from before the press.
  bool wasDropped = FDroppedDown;
  TdxBarEditControl::EditWindowProc(Message);
  if (!self.Alive()) return;
  HWND e = EditWindowHandle();
  if (!e || !IsWindowVisible(e)) return;
  if (press) FDroppedAtPress = wasDropped;
  if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK) ToggleByMouse(Message.Msg);
}

void TCustomdxBarComboControl::ToggleByMouse(UINT Msg) {
  TCustomdxBarCombo* c = Combo();
  Integer hot = HotPartIndex();
  bool onPart = hot == 3 || (c && !c->ShowEditor() && hot == 0);
  if (!onPart) return;
  bool press = Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK;
  // A closed list opens on the press, and an open one closes on the release. After an opening
  // press FDroppedAtPress is false, so the release that follows leaves the new list open.
  if ((!FDroppedAtPress && press) || (FDroppedAtPress && Msg == WM_LBUTTONUP)) SetDroppedDown(!FDroppedDown);
}

void TCustomdxBarComboControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TdxBarEditControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  UpdateHotPart(TPoint{X, Y});
  FDroppedAtPress = FDroppedDown;
  if (Editing()) ToggleByMouse(WM_LBUTTONDOWN);
}

void TCustomdxBarComboControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TdxBarEditControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && Editing()) ToggleByMouse(WM_LBUTTONUP);
}

void TCustomdxBarComboControl::ControlEnter(bool ByMouse, Word Key) {
  TControlGuard self(this);
  bool was = Editing();
  TdxBarEditControl::ControlEnter(ByMouse, Key);
  // A press on the button (or anywhere on a combo without editor) opens the list at once.
  TCustomdxBarCombo* c = Combo();
  bool onPart = HotPartIndex() == 3 || (c && !c->ShowEditor() && HotPartIndex() == 0);
  if (self.Alive() && ByMouse && !was && Editing() && onPart && !FDroppedDown) {
    // The list was closed when this press began. With false here the release of the same press
    // does not close it again.
    FDroppedAtPress = false;
    SetDroppedDown(true);
  }
}

// ---------------------------------------------------------------------------------------------
// TdxBarComboControl

TdxBarCustomCombo* TdxBarComboControl::StringCombo() const { return dynamic_cast<TdxBarCustomCombo*>(Item()); }

// Moves through the strings in the edit alone. The item's own ItemIndex is not touched until Enter
// or Tab takes the choice over.
void TdxBarComboControl::SetLocalItemIndex(Integer Value) {
  FLocalItemIndex = Value;
  LoadEditText();
  TCustomdxBarCombo* c = Combo();
  if (c && !c->ShowEditor()) RepaintControl();
}

void TdxBarComboControl::LoadEditText() {
  TdxBarCustomCombo* c = StringCombo();
  // An index outside the list, such as -1 for text that is none of the strings, falls back to the
  // item's text.
  if (c && FLocalItemIndex >= 0 && FLocalItemIndex < c->Items()->Count())
    SetEditText(c->Items()->Strings(FLocalItemIndex));
  else
    TCustomdxBarComboControl::LoadEditText();
}

void TdxBarComboControl::SetEditing(bool Value) {
  if (Value && !Editing())
    if (TdxBarCustomCombo* c = StringCombo()) FLocalItemIndex = c->ItemIndex();
  TCustomdxBarComboControl::SetEditing(Value);
}

void TdxBarComboControl::EditWindowProc(TMessage& Message) {
  TdxBarCustomCombo* c = StringCombo();
  if (c && !c->ReadOnly()) {
    Integer count = c->Items()->Count();
    if (Message.Msg == WM_KEYDOWN) {
      Word key = static_cast<Word>(Message.WParam);
      TShiftState shift = KeyDataToShiftState(Message.LParam);
      bool anyShift = shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt);
      if ((key == VK_UP || key == VK_DOWN) && !IsDroppedDown() && !anyShift) {
        // Browsing the strings in a closed combo; the ends swallow the key all the same.
        if (key == VK_UP && FLocalItemIndex > 0) SetLocalItemIndex(FLocalItemIndex - 1);
        if (key == VK_DOWN && FLocalItemIndex < count - 1) SetLocalItemIndex(FLocalItemIndex + 1);
        return;
      }
      if ((key == VK_RETURN || key == VK_TAB) && FLocalItemIndex != -1 && FLocalItemIndex < count) {
        TControlGuard self(this);
        // The index counts only while the edit still holds that string. If the user typed
        // something else after browsing, the base stores the typed text instead.
        if (c->Items()->Strings(FLocalItemIndex) == GetEditText()) c->SetItemIndex(FLocalItemIndex);
        if (!self.Alive()) return;
        HWND e = EditWindowHandle();
        // The item's handler may have ended the editing; the key has then done its work.
        if (!e || !IsWindowVisible(e)) return;
      }
    } else if (Message.Msg == WM_MOUSEWHEEL) {
      // The wheel delta is signed. One notch down arrives as 0xFF88, which is 65416 unsigned and
      // -120 once cast.
      short delta = static_cast<short>(HIWORD(Message.WParam));
      bool down = delta < 1;
      if (IsDroppedDown()) {
        if (HWND w = c->DropDownWindow()) SendMessage(w, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
      } else {
        Integer i = FLocalItemIndex + (down ? 1 : -1);
        // Stops at both ends: from 0 a notch up gives -1 and is ignored, while from -1 a notch
        // down picks the first string.
        if (i >= 0 && i <= count - 1) SetLocalItemIndex(i);
      }
      return;
    }
  }
  TCustomdxBarComboControl::EditWindowProc(Message);
}

// Each record pairs a class name with the function that creates the control, so the control can be
// made from the record without the caller knowing its type.
const TdxBarItemControlClassRec TdxBarEditControlClass{"TdxBarEditControl", &CreateBarItemControl<TdxBarEditControl>};
const TdxBarItemControlClassRec TCustomdxBarComboControlClass{"TCustomdxBarComboControl",
                                                              &CreateBarItemControl<TCustomdxBarComboControl>};
const TdxBarItemControlClassRec TdxBarComboControlClass{"TdxBarComboControl", &CreateBarItemControl<TdxBarComboControl>};
