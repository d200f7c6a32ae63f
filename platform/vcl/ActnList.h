// Actions: commands with a caption, state and handlers that menu items and controls link to.
#pragma once

#include "Menus.h"

class TCustomImageList;
class TCustomActionList;
class TBasicAction;

// A link from a client (control, menu item) to an action.
class TBasicActionLink : public TObject {
public:
  // The client is held as a plain pointer and is not owned by the link.
  explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return FAction; }
  virtual void SetAction(TBasicAction* Value);
  virtual bool Execute(TComponent* AComponent = nullptr);
  // False when there is no action, otherwise whatever the action's Update answers.
  virtual bool Update();
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  TObject* Client() const { return FClient; }

protected:
  // Needed because ~TBasicAction clears FAction in each link and TBasicAction::Change calls the
  // protected Change.
  friend class TBasicAction;
  virtual void Change();
  TObject* FClient;
  TBasicAction* FAction = nullptr;
  TNotifyEvent FOnChange;
};

// The part of an action that needs no list: its handlers, and the links to be told of changes. It
// does not own the links; they enter and leave through RegisterChanges and UnRegisterChanges.
class TBasicAction : public TComponent {
  VC_DECLARE_CLASS(TBasicAction, TComponent)
public:
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
  ~TBasicAction() override;
  virtual bool Execute();
  virtual bool Update();
  // The base answers false for any target, null or not; a derived class that acts on targets
  // overrides this together with the two methods below.
  virtual bool HandlesTarget(TObject* Target) { return Target != nullptr && false; }
  virtual void ExecuteTarget(TObject* Target) { (void)Target; }
  virtual void UpdateTarget(TObject* Target) { (void)Target; }
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value) { FActionComponent = Value; }
  const TNotifyEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(const TNotifyEvent& Value);
  const TNotifyEvent& OnUpdate() const { return FOnUpdate; }
  // Unlike SetOnExecute, this stores the handler without telling links or calling Change, as
  // clients hold no copy of OnUpdate.
  void SetOnUpdate(const TNotifyEvent& Value) { FOnUpdate = Value; }
  Integer ClientCount() const { return static_cast<Integer>(FClients.size()); }
  // An index out of range throws std::out_of_range. A negative one does too, since the cast turns
  // it into a very large number.
  TBasicActionLink* Clients(Integer Index) const { return FClients.at(static_cast<size_t>(Index)); }

protected:
  friend class TBasicActionLink;
  virtual void Change();
  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Plain pointers in order of registration. Loops that call out to links walk a copy, because a
  // callback may change this vector.
  std::vector<TBasicActionLink*> FClients;

private:
  // Set by TBasicActionLink::Execute for the length of one call and null again afterwards.
  TComponent* FActionComponent = nullptr;
  TNotifyEvent FOnExecute, FOnUpdate, FOnChange;
};

// An action that can belong to an action list, which also serves as its parent component when a
// layout is read or written. Running and updating are offered to that list before the action's own
// handlers.
class TContainedAction : public TBasicAction {
  VC_DECLARE_CLASS(TContainedAction, TBasicAction)
public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  const String& Category() const { return FCategory; }
  void SetCategory(const String& Value) { FCategory = Value; }
  Integer Index() const;
  bool Execute() override;
  bool Update() override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FActionList != nullptr; }
  void SetParentComponent(TComponent* Value) override;

protected:
  // An action read from a layout under an action list joins that list.
  void ReadState(TReader& Reader) override;

private:
  friend class TCustomActionList;
  // Written only by TCustomActionList, hence the friend declaration. It is non-null exactly while
  // the action stands in that list's FActions.
  TCustomActionList* FActionList = nullptr;
  String FCategory;
};

// Adds the properties that clients mirror. A new value must reach the links before it is stored,
// because control links decide by comparing with the old one; keep that order in any setter added
// here.
class TCustomAction : public TContainedAction {
  VC_DECLARE_CLASS(TCustomAction, TContainedAction)
public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}
  void Assign(TPersistent* Source) override;
  // Answers false without calling a handler when the action is disabled after its update.
  bool Execute() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  // Checking an action with a GroupIndex above 0 unchecks the others of that group in the same
  // list. Without a list there is no group to search.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool AutoCheck() const { return FAutoCheck; }
  // Stored silently: links have no matching setter, and the value is only read when the action
  // runs.
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  Integer GroupIndex() const { return FGroupIndex; }
  // Zero or less means no group. A checked action that enters a group unchecks the others there.
  void SetGroupIndex(Integer Value);
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }
  // Asked before a control linked to the action shows its hint: the handler may change the text,
  // or refuse the hint (CanShow False), and DoHint then answers False.
  using THintEvent = Event<void(String& HintStr, bool& CanShow)>;
  const THintEvent& OnHint() const { return FOnHint; }
  void SetOnHint(const THintEvent& Value) { FOnHint = Value; }
  virtual bool DoHint(String& HintStr);

private:
  // Defined in the source file, so it can only be used by code there.
  template <class F>
  void ForLinks(F f);
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  Integer FHelpContext = 0;
  String FHint;
  Integer FImageIndex = -1;
  TShortCut FShortCut = 0;
  bool FVisible = true;
  bool FAutoCheck = false;
  Integer FGroupIndex = 0;
  bool FDisableIfNoHandler = true;
  // True while SetChecked is telling links and the group; nested calls on the same action return
  // at once.
  bool FChecking = false;
  THintEvent FOnHint;
};

class TAction : public TCustomAction {
  VC_DECLARE_CLASS(TAction, TCustomAction)
public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// The properties a client takes from its action, as far as they are still the action's.
class TActionLink : public TBasicActionLink {
public:
  using TBasicActionLink::TBasicActionLink;
  // These base answers only ask whether the action is a TCustomAction, that is, whether it has
  // such properties at all. TControlActionLink narrows five of them by also comparing values.
  virtual bool IsCaptionLinked() const;
  virtual bool IsCheckedLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsHelpContextLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsImageIndexLinked() const;
  virtual bool IsShortCutLinked() const;
  virtual bool IsVisibleLinked() const;
  // Needs any action, not a TCustomAction, because OnExecute already exists in TBasicAction.
  virtual bool IsOnExecuteLinked() const;
  // The setters do nothing by default, so a link class overrides just those its client has a
  // property for. An override should ask the matching predicate first, as TControlActionLink does,
  // or it would overwrite values set on the client itself.
  virtual void SetCaption(const String& Value) { (void)Value; }
  virtual void SetChecked(bool Value) { (void)Value; }
  virtual void SetEnabled(bool Value) { (void)Value; }
  virtual void SetHelpContext(Integer Value) { (void)Value; }
  virtual void SetHint(const String& Value) { (void)Value; }
  virtual void SetImageIndex(Integer Value) { (void)Value; }
  virtual void SetShortCut(TShortCut Value) { (void)Value; }
  virtual void SetVisible(bool Value) { (void)Value; }
  virtual void SetOnExecute(const TNotifyEvent& Value) { (void)Value; }

protected:
  // Null both when no action is attached and when the attached one is not a TCustomAction.
  TCustomAction* CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }
};

class TControlActionLink : public TActionLink {
public:
  // The control is stored twice, once as a TObject in the base and once with its own type in this
  // class.
  explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), FClient(AClient) {}
  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

protected:
  // Hides the base member of the same name, so the methods here reach the control without a cast.
  TControl* FClient;
};

// Only asNormal calls the list's handlers, answers shortcuts and updates actions.
// asSuspendedEnabled also sets Enabled on the list's actions at the moment it is entered; actions
// added later are not changed.
enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };
VC_ENUM_NAMES(TActionListState, "asNormal", "asSuspended", "asSuspendedEnabled")
using TActionEvent = Event<void(TBasicAction*, bool&)>;

// Keeps actions in order without owning them, and gets the first chance to run or update each one.
class TCustomActionList : public TComponent {
  VC_DECLARE_CLASS(TCustomActionList, TComponent)
public:
  explicit TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomActionList() override;
  Integer ActionCount() const { return static_cast<Integer>(FActions.size()); }
  // Throws std::out_of_range for an index outside 0 to ActionCount() - 1.
  TContainedAction* Actions(Integer Index) const { return FActions.at(static_cast<size_t>(Index)); }
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  virtual bool ExecuteAction(TBasicAction* Action);
  // True stops the action from asking its own OnUpdate, which is also how a suspended list holds
  // updates back.
  virtual bool UpdateAction(TBasicAction* Action);
  // Runs the enabled action whose shortcut this is; true when one did.
  bool IsShortCut(TShortCut ShortCut);
  void UpdateActions();
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TActionListState State() const { return FState; }
  void SetState(TActionListState Value);
  const TActionEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(const TActionEvent& Value) { FOnExecute = Value; }
  const TActionEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(const TActionEvent& Value) { FOnUpdate = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Moves a child that is already in the list; others are ignored. Order is clamped to the valid
  // range.
  void SetChildOrder(TComponent* Child, Integer Order) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Change();

private:
  // Lets TContainedAction::Index search FActions directly.
  friend class TContainedAction;
  std::vector<TContainedAction*> FActions;
  // Not owned; Notification sets it to null when the image list is removed.
  TCustomImageList* FImages = nullptr;
  TActionListState FState = asNormal;
  TActionEvent FOnExecute, FOnUpdate;
  TNotifyEvent FOnChange;
};

class TActionList : public TCustomActionList {
  VC_DECLARE_CLASS(TActionList, TCustomActionList)
public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

void InitializeActnList();
