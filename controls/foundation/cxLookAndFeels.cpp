/*
 * Resolves the kind, native flag and skin name that controls draw with, and passes changes on.
 * Each TcxLookAndFeel takes a value from its own FData when FAssignedValues contains it, otherwise
 * from its master, and the master of last resort is the shared root. Setters, master changes and
 * system colour changes meet in NotifyChanged, which refreshes the cached state, picks a painter
 * and then tells the listeners, so a change travels down the tree. Controllers keep no values of
 * their own and edit the root. InitializecxLookAndFeels makes the root and FinalizecxLookAndFeels
 * frees it; without a root, fixed defaults apply.
 */
#include "cxLookAndFeels.h"

#include "Forms.h"
#include "Streaming.h"
#include "dxOffice11.h"

#include <algorithm>

namespace {

// Null before InitializecxLookAndFeels and again once the root's destructor has run, so users
// check it first.
TcxLookAndFeel* RootLookAndFeel = nullptr;
// Controllers now registered with the root. When an unregistration brings it to 0, the root's
// assigned values are cleared.
Integer ControllerCount = 0;

// The hidden window that hears system colour changes, shared by every notifier.
class TcxSystemPaletteChangedListener {
public:
  TcxSystemPaletteChangedListener() {
    // The palette is taken before the window exists and released after it is gone, so WndProc
    // cannot reload a palette that is not held.
    AcquireOffice11Palette();
    FWindow = AllocateHWnd(TWndMethod(this, &TcxSystemPaletteChangedListener::WndProc));
  }
  ~TcxSystemPaletteChangedListener() {
    DeallocateHWnd(FWindow);
    ReleaseOffice11Palette();
  }
  void Add(TcxSystemPaletteChangedNotifier* ANotifier) {
    (ANotifier->IsPrimary() ? FPrimary : FOrdinary).push_back(ANotifier);
  }
  void Remove(TcxSystemPaletteChangedNotifier* ANotifier) {
    // Both lists are searched without asking IsPrimary, and a notifier found in neither changes
    // nothing.
    for (auto* list : {&FPrimary, &FOrdinary}) {
      auto it = std::find(list->begin(), list->end(), ANotifier);
      if (it != list->end()) list->erase(it);
    }
  }
  bool Empty() const { return FPrimary.empty() && FOrdinary.empty(); }

private:
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_SYSCOLORCHANGE) {
      // Reloaded before anyone is told, so that a handler reading the palette finds the new
      // colours. Primary notifiers then go ahead of ordinary ones.
      ReloadOffice11Palette();
      NotifyFromLast(FPrimary);
      NotifyFromLast(FOrdinary);
    }
    Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
  }
  // A notifier may go while the others are told: the index is clamped to the shrinking list.
  static void NotifyFromLast(std::vector<TcxSystemPaletteChangedNotifier*>& AList) {
    // With five entries, if the call at i = 5 leaves only two, i = 4 and i = 3 are skipped and the
    // walk goes on at i = 2.
    for (size_t i = AList.size(); i > 0; --i) {
      if (i > AList.size()) continue;
      AList[i - 1]->NotifyPaletteChanged();
    }
  }

  HWND FWindow = nullptr;
  std::vector<TcxSystemPaletteChangedNotifier*> FPrimary;
  std::vector<TcxSystemPaletteChangedNotifier*> FOrdinary;
};

// Made by the first notifier and freed with the last; never by the program's exit, when the window
// layer it uses may be gone.
TcxSystemPaletteChangedListener* PaletteListener = nullptr;

}  // namespace

TcxClassSupportsSkinsProc ClassSupportsSkinsProc = nullptr;

// ---- system colour notifier ----

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary) {
  if (!PaletteListener) PaletteListener = new TcxSystemPaletteChangedListener;
  PaletteListener->Add(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  if (!PaletteListener) return;
  PaletteListener->Remove(this);
  // The last notifier takes the hidden window and the palette with it; a later notifier makes new
  // ones.
  if (PaletteListener->Empty()) {
    delete PaletteListener;
    PaletteListener = nullptr;
  }
}

void TcxSystemPaletteChangedNotifier::NotifyPaletteChanged() {
  if (FOnPaletteChanged.Assigned()) FOnPaletteChanged(this);
}

// ---- look and feel ----

VC_IMPLEMENT_CLASS(TcxLookAndFeel) {
  // Published for programs that set it by name; the setters of the values below build it when read.
  c.Property("AssignedValues", &TcxLookAndFeel::AssignedValues, &TcxLookAndFeel::SetAssignedValues).Stored(false);
  c.Property("Kind", &TcxLookAndFeel::Kind, &TcxLookAndFeel::SetKind).Stored(&TcxLookAndFeel::IsKindStored);
  c.Property("NativeStyle", &TcxLookAndFeel::NativeStyle, &TcxLookAndFeel::SetNativeStyle)
      .Stored(&TcxLookAndFeel::IsNativeStyleStored);
  // Streamed once, through the defined property below.
  c.Property("SkinName", &TcxLookAndFeel::SkinName, &TcxLookAndFeel::SetSkinName).TypeName("TdxSkinName").Stored(false);
}

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) { Init(); }

TcxLookAndFeel::TcxLookAndFeel(TRootTag) : TcxInterfacedPersistent(nullptr) {
  // Must be set before Init, which registers every object without this flag as a listener of an
  // existing root.
  FIsRootLookAndFeel = true;
  Init();
}

void TcxLookAndFeel::Init() {
  FCurrentState = FData;
  FSystemPaletteChangedNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(false);
  FSystemPaletteChangedNotifier->SetOnPaletteChanged(TNotifyEvent(this, &TcxLookAndFeel::HandleSystemPaletteChange));
  if (RootLookAndFeel && !FIsRootLookAndFeel) RootLookAndFeel->RegisterChangeListener(this);
}

// Fills the cached painters without telling listeners, unlike NotifyChanged. For the root only
// FPainter is chosen here: its FCurrentState starts as a copy of FData in Init and is refreshed by
// NotifyChanged.
void TcxLookAndFeel::TakeState() {
  FStatePending = false;
  if (!FIsRootLookAndFeel) {
    UpdateCurrentState();
    FSkinPainter = FCurrentState.NativeStyle ? nullptr : EffectiveSkinPainter();
  }
  FPainter = SelectPainterClassForKinds(TdxThemedObjectTypes());
}

TcxLookAndFeel::~TcxLookAndFeel() {
  if (TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry()) registry->DetachListener(this);
  FSystemPaletteChangedNotifier.reset();
  // From here on NotifyChanged and SetSkinPainter return at once, and UnregisterChangeListener
  // leaves FChangeListeners as it is.
  FIsDestroying = true;
  // Listeners detaching themselves meanwhile do not shrink the list.
  std::vector<IcxLookAndFeelChangeListener*> listeners = FChangeListeners;
  for (IcxLookAndFeelChangeListener* listener : listeners) listener->MasterDestroying(this);
  FChangeListeners.clear();
  if (TcxLookAndFeel* master = EffectiveMaster()) master->UnregisterChangeListener(this);
  // Cleared only after the listeners were told. A follower of a dying root calls
  // AttachToMaster(nullptr), still finds this object as its master and registers again, which does
  // nothing because its entry was never erased.
  if (FIsRootLookAndFeel && RootLookAndFeel == this) RootLookAndFeel = nullptr;
}

// Copies the source's own values, the set of assigned ones and its master. The root copies the
// values but takes no master, and a source that follows this object does not make it its own
// master, since AttachToMaster refuses both.
void TcxLookAndFeel::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxLookAndFeel*>(Source)) {
    SaveCurrentState();
    FData = source->FData;
    FAssignedValues = source->FAssignedValues;
    AttachToMaster(source->FMasterLookAndFeel);
    CompareWithSavedState();
    return;
  }
  TcxInterfacedPersistent::Assign(Source);
}

// Marks the kind as this object's own even when it equals the inherited one. If the master gives
// lfFlat, SetKind(lfFlat) notifies nobody, yet later kind changes of the master are filtered out
// in FollowMasterChange. The next two setters work alike.
void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  TcxLookAndFeelKind old = Kind();
  FAssignedValues.Include(lfvKind);
  FData.Kind = Value;
  if (old != Value) NotifyChanged({lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  bool old = NativeStyle();
  FAssignedValues.Include(lfvNativeStyle);
  FData.NativeStyle = Value;
  if (old != Value) NotifyChanged({lfvNativeStyle});
}

void TcxLookAndFeel::SetSkinName(const TdxSkinName& Value) {
  String old = SkinName();
  FAssignedValues.Include(lfvSkinName);
  FData.SkinName = Value;
  if (old != Value) NotifyChanged({lfvSkinName});
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  if (Value == FAssignedValues) return;
  SaveCurrentState();
  // Dropping a value from the set makes it inherited but leaves it in FData. With FData.Kind
  // lfFlat under a master of lfStandard, removing lfvKind reports a kind change to lfStandard, and
  // including it again brings lfFlat back.
  FAssignedValues = Value;
  CompareWithSavedState();
}

void TcxLookAndFeel::AttachToMaster(TcxLookAndFeel* AMaster) {
  if (FIsRootLookAndFeel || AMaster == this) return;
  // nil is not the root here: a look and feel following the root registers with it again
  if (AMaster == EffectiveMaster()) return;
  // Must come before the master is switched, since unassigned values depend on it.
  // CompareWithSavedState then reports just the values that really differ under the new master.
  SaveCurrentState();
  if (TcxLookAndFeel* old = EffectiveMaster()) old->UnregisterChangeListener(this);
  FMasterLookAndFeel = AMaster;
  if (TcxLookAndFeel* master = EffectiveMaster()) master->RegisterChangeListener(this);
  CompareWithSavedState();
}

TcxLookAndFeel* TcxLookAndFeel::EffectiveMaster() const {
  if (FIsRootLookAndFeel) return nullptr;
  return FMasterLookAndFeel ? FMasterLookAndFeel : RootLookAndFeel;
}

// Native style leaves the kind untouched. Any other style turns native off first, and one beyond
// lfsOffice11 has no entry in the table, so the kind stays as it was.
void TcxLookAndFeel::ApplyPainterStyle(TcxLookAndFeelStyle AStyle) {
  SetNativeStyle(AStyle == lfsNative);
  if (NativeStyle()) return;
  static constexpr TcxLookAndFeelKind kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfStandard, lfOffice11};
  if (AStyle <= lfsOffice11) SetKind(kinds[AStyle]);
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::ActivePainter() const {
  TakeStateOnce();
  // A skin painter wins over FPainter; under native style NotifyChanged and TakeState set it to
  // null, so FPainter is used.
  return FSkinPainter ? FSkinPainter : FPainter;
}

namespace {

TcxCustomLookAndFeelPainterClass PainterOfKind(TcxLookAndFeelKind AKind) {
  switch (AKind) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
    case lfStandard: return TcxStandardLookAndFeelPainter::Instance();
    case lfOffice11: return TcxOffice11LookAndFeelPainter::Instance();
    case lfUltraFlat: break;
  }
  // Reached for lfUltraFlat and for any value outside the four kinds.
  return TcxUltraFlatLookAndFeelPainter::Instance();
}

}  // namespace

// Order of preference is theme, skin, kind. With native style on but no theme for AKind, and no
// skin painter, a kind of lfOffice11 still gives the Office 11 painter.
TcxCustomLookAndFeelPainterClass TcxLookAndFeel::SelectPainterClass(TdxThemedObjectType AKind) {
  if (NativeStyle() && IsThemeAvailableFor(AKind)) return TcxWinXPLookAndFeelPainter::Instance();
  if (FSkinPainter) return FSkinPainter;
  return PainterOfKind(Kind());
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::SelectPainterClassForKinds(TdxThemedObjectTypes AKinds) {
  if (NativeStyle() && AreThemesAvailableFor(AKinds)) return TcxWinXPLookAndFeelPainter::Instance();
  if (FSkinPainter) return FSkinPainter;
  return PainterOfKind(Kind());
}

void TcxLookAndFeel::RegisterChangeListener(IcxLookAndFeelChangeListener* AListener) {
  if (!AListener) return;
  bool isController = dynamic_cast<TcxLookAndFeelController*>(AListener->GetObject()) != nullptr;
  // Controllers speak for the root alone; refusing them elsewhere keeps ControllerCount a count of
  // the root's controllers.
  if (isController && !FIsRootLookAndFeel) return;
  if (std::find(FChangeListeners.begin(), FChangeListeners.end(), AListener) != FChangeListeners.end()) return;
  FChangeListeners.push_back(AListener);
  if (isController) ++ControllerCount;
}

void TcxLookAndFeel::UnregisterChangeListener(IcxLookAndFeelChangeListener* AListener) {
  if (!AListener) return;
  auto it = std::find(FChangeListeners.begin(), FChangeListeners.end(), AListener);
  // A listener that was never registered, such as a controller made before the root, must not
  // lower ControllerCount.
  if (it == FChangeListeners.end()) return;
  if (!FIsDestroying) FChangeListeners.erase(it);
  if (FIsRootLookAndFeel && dynamic_cast<TcxLookAndFeelController*>(AListener->GetObject())) {
    // With two controllers, the first to go brings the count from 2 to 1 and the root keeps its
    // values; the second brings it to 0 and clears them.
    if (--ControllerCount == 0) ClearAssignedValues();
  }
}

// Passes all values without removing the assigned ones, because a replaced painter also matters to
// an object that names its skin itself.
void TcxLookAndFeel::PainterChanged(TcxCustomLookAndFeelPainterClass) { NotifyChanged(cxLookAndFeelAllValues); }

void TcxLookAndFeel::MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues) {
  FollowMasterChange(AChangedValues);
}

// Falls back to the root, reporting any value that differs from what the dying master gave.
void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel*) { AttachToMaster(nullptr); }

TcxLookAndFeelKind TcxLookAndFeel::EffectiveKind() const {
  if (FAssignedValues.Contains(lfvKind)) return FData.Kind;
  TcxLookAndFeel* master = EffectiveMaster();
  return master ? master->Kind() : lfUltraFlat;
}

bool TcxLookAndFeel::EffectiveNativeStyle() const {
  if (FAssignedValues.Contains(lfvNativeStyle)) return FData.NativeStyle;
  TcxLookAndFeel* master = EffectiveMaster();
  return master ? master->NativeStyle() : false;
}

void TcxLookAndFeel::EffectiveSkinName(TdxSkinName& AName) const {
  if (FAssignedValues.Contains(lfvSkinName)) {
    AName = FData.SkinName;
    return;
  }
  TcxLookAndFeel* master = EffectiveMaster();
  AName = master ? master->SkinName() : String();
}

// The name is looked up where it is assigned, here or through the master. An empty name or a
// missing registry gives null, and the painter is then chosen by kind.
TcxCustomLookAndFeelPainterClass TcxLookAndFeel::EffectiveSkinPainter() const {
  TcxCustomLookAndFeelPainterClass painter = nullptr;
  if (FAssignedValues.Contains(lfvSkinName)) {
    FindSkinPainter(FData.SkinName, painter);
  } else if (TcxLookAndFeel* master = EffectiveMaster()) {
    master->FindSkinPainter(master->SkinName(), painter);
  }
  return painter;
}

bool TcxLookAndFeel::FindSkinPainter(const TdxSkinName& AName, TcxCustomLookAndFeelPainterClass& APainter) const {
  APainter = nullptr;
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  if (AName.empty() || !registry) return false;
  return registry->PainterByName(AName, APainter);
}

// No value has changed, but a non-empty set is needed to get past the first check in NotifyChanged
// and have the painters chosen again.
void TcxLookAndFeel::HandleSystemPaletteChange(TObject*) { NotifyChanged({lfvNativeStyle}); }

void TcxLookAndFeel::UpdateCurrentState() {
  FCurrentState.Kind = EffectiveKind();
  FCurrentState.NativeStyle = EffectiveNativeStyle();
  EffectiveSkinName(FCurrentState.SkinName);
}

void TcxLookAndFeel::SetSkinPainter(TcxCustomLookAndFeelPainterClass Value) {
  // Any waiting state is taken first, since a TakeState run afterwards would replace this painter
  // with the one found by name. The next NotifyChanged does replace it.
  TakeStateOnce();
  if (FSkinPainter == Value || FIsDestroying) return;
  FSkinPainter = Value;
  PaintersChanged({lfvSkinName});
}

void TcxLookAndFeel::NotifyChanged(TcxLookAndFeelValues AChangedValues) {
  if (AChangedValues.Empty() || FIsDestroying) return;
  FStatePending = false;
  UpdateCurrentState();
  FSkinPainter = FCurrentState.NativeStyle ? nullptr : EffectiveSkinPainter();
  PaintersChanged(AChangedValues);
}

void TcxLookAndFeel::PaintersChanged(TcxLookAndFeelValues AChangedValues) {
  // Chosen before the listeners are called, so that one asking for ActivePainter gets the new
  // painter.
  FPainter = SelectPainterClassForKinds(TdxThemedObjectTypes());
  if (TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry()) {
    // Listens to the registry only while a skin painter is in use.
    if (FSkinPainter)
      registry->AttachListener(this);
    else
      registry->DetachListener(this);
  }
  // A listener that detaches itself during the call must not make the next one miss its turn.
  for (size_t i = 0; i < FChangeListeners.size();) {
    // With A, B and C listed, A leaving during its own call cuts the size from 3 to 2, so i stays
    // 0 and B is next.
    size_t count = FChangeListeners.size();
    FChangeListeners[i]->MasterChanged(this, AChangedValues);
    if (FChangeListeners.size() == count) ++i;
  }
  if (FOnChanged.Assigned()) FOnChanged(this, AChangedValues);
}

void TcxLookAndFeel::FollowMasterChange(TcxLookAndFeelValues AChangedValues) {
  // If the master reports kind and skin name and the kind is assigned here, only the skin name is
  // passed on; an empty rest stops the change at this object.
  NotifyChanged(AChangedValues - FAssignedValues);
}

// Needs a SaveCurrentState made before the change. It reads the Effective methods because
// FCurrentState is still the old one until NotifyChanged refreshes it.
void TcxLookAndFeel::CompareWithSavedState() {
  TcxLookAndFeelValues changed;
  TcxLookAndFeelData now;
  now.Kind = EffectiveKind();
  now.NativeStyle = EffectiveNativeStyle();
  EffectiveSkinName(now.SkinName);
  if (now.Kind != FSavedState.Kind) changed.Include(lfvKind);
  if (now.NativeStyle != FSavedState.NativeStyle) changed.Include(lfvNativeStyle);
  if (now.SkinName != FSavedState.SkinName) changed.Include(lfvSkinName);
  NotifyChanged(changed);
}

void TcxLookAndFeel::DefineProperties(TFiler& Filer) {
  TcxInterfacedPersistent::DefineProperties(Filer);
  Filer.DefineProperty(
      "SkinName", [this](TReader& r) { SetSkinName(r.ReadString()); }, [this](TWriter& w) { w.WriteString(SkinName()); },
      IsSkinNameStored());
}

// ---- controller ----

VC_IMPLEMENT_CLASS(TcxLookAndFeelController) {
  // The default equals the fallback in EffectiveKind, so a form that leaves lfUltraFlat unwritten
  // loses nothing when no kind is assigned.
  c.Property("Kind", &TcxLookAndFeelController::Kind, &TcxLookAndFeelController::SetKind).Default(lfUltraFlat);
  c.Property("NativeStyle", &TcxLookAndFeelController::NativeStyle, &TcxLookAndFeelController::SetNativeStyle)
      .Default(false);
  c.Property("SkinName", &TcxLookAndFeelController::SkinName, &TcxLookAndFeelController::SetSkinName)
      .TypeName("TdxSkinName")
      .Stored([](const TcxLookAndFeelController& c) { return !c.SkinName().empty(); });
}

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  if (RootLookAndFeel) RootLookAndFeel->RegisterChangeListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  // Has to stay in this destructor: in a base class destructor the dynamic_cast in
  // UnregisterChangeListener would no longer find a controller, and ControllerCount would not
  // fall.
  if (RootLookAndFeel) RootLookAndFeel->UnregisterChangeListener(this);
}

TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
  return RootLookAndFeel ? RootLookAndFeel->Kind() : lfUltraFlat;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) {
  // Without a root the value is dropped, not kept for a root made later.
  if (RootLookAndFeel) RootLookAndFeel->SetKind(Value);
}

bool TcxLookAndFeelController::NativeStyle() const { return RootLookAndFeel && RootLookAndFeel->NativeStyle(); }

void TcxLookAndFeelController::SetNativeStyle(bool Value) {
  if (RootLookAndFeel) RootLookAndFeel->SetNativeStyle(Value);
}

TdxSkinName TcxLookAndFeelController::SkinName() const {
  return RootLookAndFeel ? RootLookAndFeel->SkinName() : TdxSkinName();
}

void TcxLookAndFeelController::SetSkinName(const TdxSkinName& Value) {
  if (RootLookAndFeel) RootLookAndFeel->SetSkinName(Value);
}

void TcxLookAndFeelController::MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  RootChanged(Sender, AChangedValues);
}

void TcxLookAndFeelController::MasterDestroying(TcxLookAndFeel* Sender) { RootDestroying(Sender); }

void TcxLookAndFeelController::RootChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}

// Tells the form designer the form changed; no designer runs here.
void TcxLookAndFeelController::RootDestroying(TcxLookAndFeel*) {}

// ---- unit ----

TcxLookAndFeel* CurrentRootLookAndFeel() { return RootLookAndFeel; }

bool ClassSupportsSkins(TClass AClass) { return AClass && AClass->Implements(typeid(IcxSkinSupport)); }

void InitializecxLookAndFeels() {
  ClassSupportsSkinsProc = &ClassSupportsSkins;
  // A second call keeps the existing root along with its values and listeners.
  if (!RootLookAndFeel) RootLookAndFeel = new TcxLookAndFeel(TcxLookAndFeel::TRootTag{});
}

void FinalizecxLookAndFeels() {
  delete RootLookAndFeel;
  RootLookAndFeel = nullptr;
  // Controllers that outlive the root find RootLookAndFeel null and skip unregistering, so the
  // count is reset by hand for the next root.
  ControllerCount = 0;
  ClassSupportsSkinsProc = nullptr;
}
