/*
 * Carries an action's caption, state and handlers to the clients linked to it, and decides who
 * answers when an action is run or updated. The TCustomAction setters that reach links tell them
 * first, store the value next and call Change last, because a control link compares its control
 * with the action's old value to see whether it may overwrite it. Running goes from the action
 * list to the action's own handler and then to Application, stopping at the first that handles it.
 * Links, actions and lists hold plain pointers to one another, so destructors and Notification
 * keep both sides in step.
 */
#include "ActnList.h"

#include "Forms.h"
#include "ImgList.h"
#include "Streaming.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Links

TBasicActionLink::~TBasicActionLink() {
  // The action keeps a raw pointer to this link in FClients; left there, the next Change would
  // call a destroyed object.
  if (FAction) FAction->UnRegisterChanges(this);
}

// Moves the registration from the old action to the new one, so the link stands in one FClients
// list at most. Null just detaches, and the early return for the same action avoids registering
// twice. The client's own properties are not touched here.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (Value) Value->RegisterChanges(this);
}

void TBasicActionLink::Change() {
  if (FOnChange.Assigned()) FOnChange(FAction);
}

// Lends AComponent to the action for the length of the call, so a handler can read it through
// ActionComponent. It is taken back on the normal path and when the handler throws; the exception
// then travels on.
bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  FAction->SetActionComponent(AComponent);
  bool r = false;
  try {
    r = FAction->Execute();
  } catch (...) {
    // FAction is tested again because the handler may have destroyed the action or detached the
    // link; ~TBasicAction sets FAction to null.
    if (FAction) FAction->SetActionComponent(nullptr);
    throw;
  }
  if (FAction) FAction->SetActionComponent(nullptr);
  return r;
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

bool TActionLink::IsCaptionLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsOnExecuteLinked() const { return FAction != nullptr; }

bool TControlActionLink::IsCaptionLinked() const {
  // A property counts as linked while the control still shows the action's value. Say both read
  // "Open" and the action is set to "Save": the action still holds "Open" when it calls the link,
  // so the control follows. Had the control been given "Load", the comparison fails and "Load"
  // stays. The predicates below work the same way.
  return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}
bool TControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}
bool TControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}
bool TControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}
bool TControlActionLink::IsOnExecuteLinked() const {
  // The click handler is linked while it equals the action's OnExecute, so a control with a
  // handler of its own keeps it.
  return TActionLink::IsOnExecuteLinked() && FClient->OnClick() == FAction->OnExecute();
}
void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->SetOnClick(Value);
}

// ---------------------------------------------------------------------------------------------
// Actions

VC_IMPLEMENT_CLASS(TBasicAction) {
  c.Property("OnExecute", &TBasicAction::OnExecute, &TBasicAction::SetOnExecute);
  c.Property("OnUpdate", &TBasicAction::OnUpdate, &TBasicAction::SetOnUpdate);
}

TBasicAction::~TBasicAction() {
  // Links can outlive the action. Clearing their FAction here keeps ~TBasicActionLink from
  // unregistering with an action that is gone.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->FAction = nullptr;
  FClients.clear();
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) { FClients.push_back(Value); }
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) { std::erase(FClients, Value); }

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Forgets the component if it is removed while still recorded, so ActionComponent does not
  // return a dangling pointer.
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// Tells the action's own FOnChange first, then each link. The loop walks a copy of FClients, since
// a handler may attach or detach links and so alter the vector.
void TBasicAction::Change() {
  if (FOnChange.Assigned()) FOnChange(this);
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->Change();
}

void TBasicAction::SetOnExecute(const TNotifyEvent& Value) {
  if (FOnExecute == Value) return;
  // Links must hear of the new handler while FOnExecute still holds the old one:
  // TControlActionLink::IsOnExecuteLinked compares against it. Links that are not TActionLink are
  // skipped here and only get Change.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetOnExecute(Value);
  FOnExecute = Value;
  Change();
}

// The result says whether a handler was assigned and called, not what the handler achieved.
bool TBasicAction::Execute() {
  if (!FOnExecute.Assigned()) return false;
  FOnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!FOnUpdate.Assigned()) return false;
  FOnUpdate(this);
  return true;
}

VC_IMPLEMENT_CLASS(TContainedAction) { c.Property("Category", &TContainedAction::Category, &TContainedAction::SetCategory); }

TContainedAction::~TContainedAction() {
  // Takes the action out of the list's FActions, which would otherwise keep a pointer to a
  // destroyed object.
  if (FActionList) FActionList->RemoveAction(this);
}

// FActionList is not written here: RemoveAction clears it and AddAction sets it, so pointer and
// list membership change together.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

// Searches the list each time, so the answer follows SetChildOrder. It is -1 when the action has
// no list.
Integer TContainedAction::Index() const {
  if (!FActionList) return -1;
  auto& a = FActionList->FActions;
  auto it = std::find(a.begin(), a.end(), this);
  return it == a.end() ? -1 : Integer(it - a.begin());
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* Value) {
  // A parent that is not an action list, or is null, leaves the current membership as it is.
  if (auto* list = dynamic_cast<TCustomActionList*>(Value)) SetActionList(list);
}

void TContainedAction::ReadState(TReader& Reader) {
  // The reader names the parent only to components that already have one; a new action has none yet.
  if (!FActionList && Reader.Parent()) SetParentComponent(Reader.Parent());
  // The list is joined before the base reads the state, so a setter that looks at ActionList(),
  // such as SetChecked, already finds it.
  TBasicAction::ReadState(Reader);
}

// Offers the action to its list, then to its own OnExecute, then to Application. The first to
// answer true ends the search, so a list handler that reports the action handled keeps OnExecute
// from running.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (TBasicAction::Execute()) return true;
  return Application && Application->ExecuteAction(this);
}

bool TContainedAction::Update() {
  // A suspended list answers true here, which keeps the action's own OnUpdate and Application from
  // being asked.
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  return Application && Application->UpdateAction(this);
}

VC_IMPLEMENT_CLASS(TCustomAction) {
  // The defaults given below match the member initialisers of TCustomAction; a change to one has
  // to be made in the other.
  c.Property("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
  c.Property("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
  c.Property("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
  c.Property("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext).Default(0);
  c.Property("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
  c.Property("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
  c.Property("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(0).TypeName("TShortCut");
  c.Property("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
  c.Property("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(false);
  c.Property("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex).Default(0);
  c.Property("OnHint", &TCustomAction::OnHint, &TCustomAction::SetOnHint);
}

template <class F>
void TCustomAction::ForLinks(F f) {
  // Works on a copy of FClients so that f may cause links to come or go, and passes over links
  // that are not TActionLink.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) f(al);
}

// Copies through the setters so that this action's links and group follow. Checked is set before
// GroupIndex, which works because SetGroupIndex applies the one-per-group rule again for a checked
// action. Sources of another type go to the base class.
void TCustomAction::Assign(TPersistent* Source) {
  if (auto* a = dynamic_cast<TCustomAction*>(Source)) {
    SetCaption(a->FCaption);
    SetChecked(a->FChecked);
    SetEnabled(a->FEnabled);
    SetHelpContext(a->FHelpContext);
    SetHint(a->FHint);
    SetImageIndex(a->FImageIndex);
    SetShortCut(a->FShortCut);
    SetVisible(a->FVisible);
    SetAutoCheck(a->FAutoCheck);
    SetGroupIndex(a->FGroupIndex);
    SetOnExecute(a->OnExecute());
    SetOnUpdate(a->OnUpdate());
    SetOnHint(a->FOnHint);
    return;
  }
  TContainedAction::Assign(Source);
}

// Without a handler the hint is shown with its text unchanged.
bool TCustomAction::DoHint(String& HintStr) {
  bool canShow = true;
  if (FOnHint.Assigned()) FOnHint(HintStr, canShow);
  return canShow;
}

// Update runs first so that an OnUpdate handler can still enable or disable the action; a disabled
// one stops here and no handler is called.
bool TCustomAction::Execute() {
  Update();
  if (!FEnabled) return false;
  // A checked action in a group stays checked when run again, like a radio button. With GroupIndex
  // 1 and Checked true nothing toggles; with GroupIndex 0 the same action would become unchecked.
  if (FAutoCheck && !(FChecked && FGroupIndex > 0)) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

void TCustomAction::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  ForLinks([&](TActionLink* l) { l->SetCaption(Value); });
  FCaption = Value;
  Change();
}

// FChecking blocks nested calls on this action while links are told, since a client changing its
// own check mark may call back. It is released before Change, so handlers there can set Checked
// again. Suppose A and B share GroupIndex 1 and A is checked: B.SetChecked(true) stores B's flag,
// then calls A.SetChecked(false), which skips the group loop because its Value is false.
void TCustomAction::SetChecked(bool Value) {
  if (FChecking || FChecked == Value) return;
  FChecking = true;
  ForLinks([&](TActionLink* l) { l->SetChecked(Value); });
  FChecked = Value;
  // One checked action per group.
  if (Value && FGroupIndex > 0 && ActionList())
    for (Integer i = 0; i < ActionList()->ActionCount(); ++i)
      if (auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i)))
        if (a != this && a->FGroupIndex == FGroupIndex) a->SetChecked(false);
  FChecking = false;
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  ForLinks([&](TActionLink* l) { l->SetEnabled(Value); });
  FEnabled = Value;
  Change();
}

void TCustomAction::SetHelpContext(Integer Value) {
  if (FHelpContext == Value) return;
  ForLinks([&](TActionLink* l) { l->SetHelpContext(Value); });
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (FHint == Value) return;
  ForLinks([&](TActionLink* l) { l->SetHint(Value); });
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  ForLinks([&](TActionLink* l) { l->SetImageIndex(Value); });
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  ForLinks([&](TActionLink* l) { l->SetShortCut(Value); });
  FShortCut = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  ForLinks([&](TActionLink* l) { l->SetVisible(Value); });
  FVisible = Value;
  Change();
}

void TCustomAction::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // The flag is dropped directly so that SetChecked(true) gets past its equality test and unchecks
  // the others in the new group. Moving a checked action from group 1 to group 2 thus unchecks
  // whichever action of group 2 was checked.
  if (FChecked && Value > 0) {
    FChecked = false;
    SetChecked(true);
  }
}

VC_IMPLEMENT_CLASS(TAction) {}

// ---------------------------------------------------------------------------------------------
// Action lists

VC_IMPLEMENT_CLASS(TCustomActionList) {
  c.Property("Images", &TCustomActionList::Images, &TCustomActionList::SetImages);
  c.Property("State", &TCustomActionList::State, &TCustomActionList::SetState).Default(asNormal);
  c.Property("OnExecute", &TCustomActionList::OnExecute, &TCustomActionList::SetOnExecute);
  c.Property("OnUpdate", &TCustomActionList::OnUpdate, &TCustomActionList::SetOnUpdate);
  c.Property("OnChange", &TCustomActionList::OnChange, &TCustomActionList::SetOnChange);
}

TCustomActionList::~TCustomActionList() {
  // The list does not delete its actions; they only lose their pointer to it, so ~TContainedAction
  // will not call back.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) a->FActionList = nullptr;
  FActions.clear();
}

// An action belongs to one list at a time, so it leaves its old list before joining this one.
// Null, or an action already here, changes nothing. FreeNotification asks for the opRemove notice
// that Notification handles.
void TCustomActionList::AddAction(TContainedAction* Action) {
  if (!Action || Action->FActionList == this) return;
  if (Action->FActionList) Action->FActionList->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
  Action->FreeNotification(this);
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  // An action that is not in the list is ignored, so a second removal does no harm and fires no
  // OnChange.
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
  Change();
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (auto* a = dynamic_cast<TContainedAction*>(AComponent)) RemoveAction(a);
}

void TCustomActionList::Change() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  FImages = Value;
  // The image list is not owned; this request lets Notification clear FImages when it is
  // destroyed.
  if (Value) Value->FreeNotification(this);
  Change();
}

void TCustomActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  FState = Value;
  // Enabling goes through SetEnabled so linked controls follow. The earlier Enabled values are not
  // kept, so returning to asNormal does not bring them back.
  if (Value == asSuspendedEnabled)
    for (TContainedAction* a : FActions)
      if (auto* ca = dynamic_cast<TCustomAction*>(a)) ca->SetEnabled(true);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  // The handler reports through the second argument; if it leaves that false, the action goes on
  // to its own OnExecute.
  if (FState == asNormal && FOnExecute.Assigned()) FOnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (FState != asNormal) return true;  // suspended lists update nothing
  if (FOnUpdate.Assigned()) FOnUpdate(Action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TShortCut ShortCut) {
  if (FState != asNormal) return false;
  // The first action with this shortcut decides: if it is disabled after its update, the search
  // ends with false even when a later action has the same shortcut. The result is true once
  // Execute has been called, whatever Execute returned.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (!ca || ca->ShortCut() != ShortCut) continue;
    ca->Update();
    if (!ca->Enabled()) return false;
    ca->Execute();
    return true;
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  if (FState != asNormal) return;
  // A copy again, because an OnUpdate handler may add or remove actions.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) a->Update();
}

void TCustomActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TContainedAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* Child, Integer Order) {
  auto it = std::find(FActions.begin(), FActions.end(), Child);
  if (it == FActions.end()) return;
  TContainedAction* a = *it;
  FActions.erase(it);
  // Clamped after the erase, when the vector is one shorter. Moving A in A, B, C to position 5
  // leaves two entries, clamps 5 to 2 and gives B, C, A.
  Order = std::clamp<Integer>(Order, 0, static_cast<Integer>(FActions.size()));
  FActions.insert(FActions.begin() + Order, a);
}

VC_IMPLEMENT_CLASS(TActionList) {}

// Registers the two concrete classes only; the classes they derive from are not registered here.
void InitializeActnList() { RegisterClasses({TActionList::StaticClass(), TAction::StaticClass()}); }
