// Popup-menu links: a control's context menu replaced by a bar popup menu.
#include "ComponentWatch.h"
#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// Controls whose OnContextPopup a link's handler holds now: an outer link leaves them alone.
std::vector<TControl*>& ControlsInLinkHandler() {
  static std::vector<TControl*> list;
  return list;
}

bool InLinkHandler(TControl* C) {
  auto& l = ControlsInLinkHandler();
  return std::find(l.begin(), l.end(), C) != l.end();
}

// The child of W whose bounds hold P, shown or not, enabled or not (windowed ones lie on top).
TControl* ChildAtPos(TWinControl* W, TPoint P) {
  for (Integer i = W->ControlCount() - 1; i >= 0; --i) {
    TControl* c = W->Controls(i);
    TRect r = c->BoundsRect();
    if (PtInRect(&r, P)) return c;
  }
  return nullptr;
}
}  // namespace

VC_IMPLEMENT_CLASS(TdxBarPopupMenuLink) {
  using T = TdxBarPopupMenuLink;
  c.Property("Control", &T::Control, &T::SetControl);
  c.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  c.Property("ProcessChildren", &T::ProcessChildren, &T::SetProcessChildren).Default(true);
  c.Property("OnAction", &T::OnAction, &T::OnAction);
}

VC_IMPLEMENT_CLASS(TdxBarPopupMenuLinks) {}

TdxBarPopupMenuLinks::TdxBarPopupMenuLinks(TdxBarManager* ABarManager)
    : TCollection(TdxBarPopupMenuLink::StaticClass()), FBarManager(ABarManager) {}

TPersistent* TdxBarPopupMenuLinks::GetOwner() const { return FBarManager; }

TdxBarPopupMenuLink::TdxBarPopupMenuLink(TCollection* Collection) : TCollectionItem(Collection) {}

TdxBarPopupMenuLink::~TdxBarPopupMenuLink() { SetControl(nullptr); }

TdxBarManager* TdxBarPopupMenuLink::BarManager() const {
  auto* links = dynamic_cast<TdxBarPopupMenuLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

void TdxBarPopupMenuLink::SetControl(TControl* Value) {
  TdxBarManager* m = BarManager();
  if (Value && m) {
    // Only a control on the manager's form: its parent chain meets the manager's owner.
    bool inside = false;
    for (TControl* c = Value; c && !inside; c = c->Parent()) inside = c == m->Owner();
    if (!inside && !m->IsLoading()) Value = nullptr;
  }
  if (FControl == Value) return;
  if (FControl) UnhookControl();
  FSavedWndProc = TWndMethod();
  FControl = Value;
  if (FControl) {
    if (m) FControl->FreeNotification(m);
    FSavedWndProc = FControl->WindowProc();
    FControl->SetWindowProc(TWndMethod(this, &TdxBarPopupMenuLink::LinkWndProc));
  }
}

// Another link that took the control's window procedure after this one keeps its place: it is
// handed the procedure this link saved, instead of this link's own going away under it.
void TdxBarPopupMenuLink::UnhookControl() {
  const TWndMethod own(this, &TdxBarPopupMenuLink::LinkWndProc);
  if (FControl->WindowProc() == own) {
    FControl->SetWindowProc(FSavedWndProc);
    return;
  }
  TdxBarManagerList* managers = BarManagerList();
  for (Integer i = 0; i < managers->Count(); ++i) {
    TdxBarPopupMenuLinks* links = managers->GetBarManager(i)->PopupMenuLinks();
    for (Integer j = 0; links && j < links->Count(); ++j) {
      TdxBarPopupMenuLink* l = links->Items(j);
      if (l != this && l->FControl == FControl && l->FSavedWndProc == own) {
        l->FSavedWndProc = FSavedWndProc;
        return;
      }
    }
  }
  FControl->SetWindowProc(FSavedWndProc);
}

void TdxBarPopupMenuLink::SetPopupMenu(TdxBarCustomPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value)
    if (TdxBarManager* m = BarManager()) Value->FreeNotification(m);
}

void TdxBarPopupMenuLink::ComponentRemoved(TComponent* AComponent) {
  if (AComponent == FControl) {
    // Its window procedure goes with it: nothing to give back.
    FSavedWndProc = TWndMethod();
    FControl = nullptr;
  }
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TdxBarPopupMenuLink::LinkWndProc(TMessage& Message) {
  TControl* c = FControl;
  TWndMethod saved = FSavedWndProc;
  if (Message.Msg != WM_CONTEXTMENU || !c || InLinkHandler(c)) {
    if (saved.Assigned()) saved(Message);
    return;
  }
  // The platform's context-menu step fires OnContextPopup: the link's handler stands in for it.
  const TContextPopupEvent previous = c->OnContextPopup();
  const TContextPopupEvent handler(this, &TdxBarPopupMenuLink::ContextPopup);
  FSavedContextPopup = previous;
  c->SetOnContextPopup(handler);
  ControlsInLinkHandler().push_back(c);
  // The menu runs the program's handlers: they may free the control, or let go of it and free
  // this link; the control still there gets its own handler back all the same.
  auto watch = std::make_unique<TComponentWatch>(c);
  TdxBarFinally restore{[c, previous, handler, &watch] {
    auto& l = ControlsInLinkHandler();
    if (auto it = std::find(l.begin(), l.end(), c); it != l.end()) l.erase(it);
    if (watch->Alive() && c->OnContextPopup() == handler) c->SetOnContextPopup(previous);
  }};
  if (saved.Assigned()) saved(Message);
}

void TdxBarPopupMenuLink::ContextPopup(TObject* Sender, TPoint MousePos, bool& Handled) {
  if (FSavedContextPopup.Assigned()) FSavedContextPopup(Sender, MousePos, Handled);
  TControl* child = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(FControl); w && !(MousePos.x == -1 && MousePos.y == -1))
    child = ChildAtPos(w, MousePos);
  if (!Handled && (FProcessChildren || !child)) Handled = ShowPopup(MousePos);
}

bool TdxBarPopupMenuLink::ShowPopup(TPoint P) {
  bool byMouse = !(P.x == -1 && P.y == -1);
  bool allow = FPopupMenu != nullptr;
  Integer x = P.x, y = P.y;
  if (OnAction.Assigned()) OnAction(this, x, y, byMouse, allow);
  if (allow && FPopupMenu && FControl) {
    TPoint s = FControl->ClientToScreen(TPoint{x, y});
    FPopupMenu->PopupAt(s.x, s.y);
  }
  return allow;
}

bool TdxBarPopupMenuLink::ProcessShortCut(TShortCut ShortCut) {
  bool allow = FPopupMenu != nullptr;
  Integer x = -1, y = -1;
  if (OnAction.Assigned()) OnAction(this, x, y, false, allow);
  return allow && FPopupMenu && FPopupMenu->HandleShortCut(ShortCut);
}

bool TdxBarPopupMenuLinks::ProcessShortCut(TControl* Control, TShortCut ShortCut) {
  if (!Control || !ShortCut) return false;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Control() == Control && Items(i)->ProcessShortCut(ShortCut)) return true;
  for (Integer i = 0; i < Count(); ++i) {
    TdxBarPopupMenuLink* l = Items(i);
    auto* w = dynamic_cast<TWinControl*>(l->Control());
    if (!l->ProcessChildren() || !w || w == Control) continue;
    bool inside = false;
    for (TControl* c = Control->Parent(); c && !inside; c = c->Parent()) inside = c == w;
    if (inside && l->ProcessShortCut(ShortCut)) return true;
  }
  TdxBarManager* parent = FBarManager ? FBarManager->GetParentBarManager() : nullptr;
  return parent && parent != FBarManager && parent->PopupMenuLinks()->ProcessShortCut(Control, ShortCut);
}

void TdxBarPopupMenuLink::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarPopupMenuLink*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  TdxBarManager* m = BarManager();
  TComponent* owner = m ? m->Owner() : nullptr;
  auto find = [owner](TComponent* C) -> TComponent* {
    return owner && C && !C->Name().empty() ? owner->FindComponent(C->Name()) : nullptr;
  };
  // A copy binds a windowed control and a popup menu component; a component of the name that is
  // neither is refused.
  TComponent* control = find(src->FControl);
  if (control && !dynamic_cast<TWinControl*>(control)) throw EInvalidCast("Invalid class typecast");
  TComponent* menu = find(src->FPopupMenu);
  if (menu && !dynamic_cast<TdxBarPopupMenu*>(menu)) throw EInvalidCast("Invalid class typecast");
  SetControl(static_cast<TControl*>(control));
  SetPopupMenu(static_cast<TdxBarCustomPopupMenu*>(menu));
  FProcessChildren = src->FProcessChildren;
}
