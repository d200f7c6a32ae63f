// Multiple-document forms: the main form's client window and its children as forms.
#include "Forms.h"

#include <vector>

namespace {

// Walks the client window's children from the top of the z-order down, so the list changes order
// when another child comes to the front. Windows with no form behind them and forms of other
// styles are left out; a null client gives an empty list.
std::vector<TCustomForm*> ChildForms(HWND client) {
  std::vector<TCustomForm*> out;
  if (!client) return out;
  for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (auto* f = dynamic_cast<TCustomForm*>(FindControl(h)); f && f->FormStyle() == fsMDIChild) out.push_back(f);
  return out;
}

}  // namespace

LRESULT FormMDIFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* form = dynamic_cast<TCustomForm*>(FindControl(hwnd));
  HWND client = form ? form->ClientHandle() : nullptr;
  // the form places its client window itself, in the room its aligned controls leave
  if (msg == WM_SIZE || !client) return DefWindowProc(hwnd, msg, wParam, lParam);
  return DefFrameProc(hwnd, client, msg, wParam, lParam);
}

HWND TCustomForm::MDIParentClient() {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || main->FormStyle() != fsMDIForm) return nullptr;
  // The client window is a child of the main window, so the main window has to exist before the
  // client's handle is asked for.
  main->HandleNeeded();
  return main->ClientHandle();
}

void TCustomForm::CreateMDIClient() {
  // No window menu is handed over. Child windows get identifiers counting up from 0xFF00, so the
  // frame's menu commands must stay clear of that range.
  CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
  TRect r = GetClientRect();
  FClientHandle = CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                 r.left, r.top, r.right - r.left, r.bottom - r.top, FHandle, nullptr, nullptr, &ccs);
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  // Rect comes back as the room still free, and the client window takes all of it, at the bottom
  // of the z-order.
  TWinControl::AlignControls(AControl, Rect);
  if (FClientHandle)
    SetWindowPos(FClientHandle, HWND_BOTTOM, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top,
                 SWP_NOACTIVATE);
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
  if (FFormStyle != fsMDIForm || !FClientHandle) return nullptr;
  HWND h = reinterpret_cast<HWND>(SendMessage(FClientHandle, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<TCustomForm*>(FindControl(h));
}

Integer TCustomForm::MDIChildCount() const {
  return FFormStyle == fsMDIForm ? static_cast<Integer>(ChildForms(FClientHandle).size()) : 0;
}

TCustomForm* TCustomForm::MDIChildren(Integer Index) const {
  std::vector<TCustomForm*> all = FFormStyle == fsMDIForm ? ChildForms(FClientHandle) : std::vector<TCustomForm*>{};
  // The list is built anew on each call, so an index holds only until the z-order or the set of
  // children changes. TList::Error must not return here, because the next line indexes unchecked.
  if (Index < 0 || static_cast<size_t>(Index) >= all.size()) TList::Error("List index out of bounds (%d)", Index);
  return all[static_cast<size_t>(Index)];
}

void TCustomForm::Cascade() {
  if (FFormStyle == fsMDIForm && FClientHandle) SendMessage(FClientHandle, WM_MDICASCADE, 0, 0);
}

void TCustomForm::Tile() {
  if (FFormStyle == fsMDIForm && FClientHandle)
    SendMessage(FClientHandle, WM_MDITILE, FTileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::ArrangeIcons() {
  if (FFormStyle == fsMDIForm && FClientHandle) SendMessage(FClientHandle, WM_MDIICONARRANGE, 0, 0);
}

void TCustomForm::Next() {
  if (FFormStyle == fsMDIForm && FClientHandle) SendMessage(FClientHandle, WM_MDINEXT, 0, 0);
}

void TCustomForm::Previous() {
  // Next sends the same message with a last argument of 0; a nonzero one walks the other way.
  if (FFormStyle == fsMDIForm && FClientHandle) SendMessage(FClientHandle, WM_MDINEXT, 0, 1);
}

void TCustomForm::WMMDIActivate(TMessage& Message) {
  DefaultHandler(Message);
  // The child losing activation and the one gaining it both get this message, and LParam names the
  // gaining one. Comparing with FActive then filters out repeats.
  bool active = reinterpret_cast<HWND>(Message.LParam) == FHandle;
  if (FActive == active) return;
  FActive = active;
  if (active) {
    if (Screen && Screen->FActiveForm != this) {
      Screen->FActiveForm = this;
      if (Screen->FOnActiveFormChange.Assigned()) Screen->FOnActiveFormChange(Screen);
    }
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    SendMessage(FHandle, CM_ACTIVATE, 0, 0);
  } else {
    SendMessage(FHandle, CM_DEACTIVATE, 0, 0);
  }
}

bool TApplication::IsMDIMsg(MSG& Msg) {
  TCustomForm* main = FMainForm;
  if (!main || main->FormStyle() != fsMDIForm || !main->ClientHandle() || !main->HandleAllocated()) return false;
  if (Msg.hwnd != main->Handle() && !IsChild(main->Handle(), Msg.hwnd)) return false;
  // True means the key was used as an accelerator, so the caller must not dispatch the message as
  // well.
  return TranslateMDISysAccel(main->ClientHandle(), &Msg);
}
