// Look and feel: which painter draws a control. Each look and feel holds a kind, a native-style
// flag and a skin name, each set locally or followed from a master; masters end at one root
// look and feel that the controllers edit. Also the listener that turns system colour changes
// into notifications.
#pragma once

#include "Classes.h"
#include "cxClasses.h"
#include "cxLookAndFeelPainters.h"
#include "dxThemeManager.h"

#include <memory>
#include <vector>

enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };
VC_ENUM_NAMES(TcxLookAndFeelKind, "lfFlat", "lfStandard", "lfUltraFlat", "lfOffice11")
enum TcxLookAndFeelValue { lfvKind, lfvNativeStyle, lfvSkinName };
VC_ENUM_NAMES(TcxLookAndFeelValue, "lfvKind", "lfvNativeStyle", "lfvSkinName")
using TcxLookAndFeelValues = Set<TcxLookAndFeelValue, 3>;
using TdxSkinName = String;

constexpr TcxLookAndFeelValues cxLookAndFeelAllValues{lfvKind, lfvNativeStyle, lfvSkinName};

struct TcxLookAndFeelData {
  TcxLookAndFeelKind Kind = lfUltraFlat;
  bool NativeStyle = false;
  String SkinName;
};

class TcxLookAndFeel;

class IcxLookAndFeelChangeListener {
public:
  virtual ~IcxLookAndFeelChangeListener() = default;
  virtual TObject* GetObject() = 0;
  virtual void MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) = 0;
  virtual void MasterDestroying(TcxLookAndFeel* Sender) = 0;
};

// Marks a control class that can be drawn by a skin painter; the class's description declares it
// (`c.Implements<IcxSkinSupport>()`), so that it can be asked of the class.
class IcxSkinSupport {
public:
  virtual ~IcxSkinSupport() = default;
};

using TcxLookAndFeelChangedEvent = Event<void(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues)>;

class TcxSystemPaletteChangedNotifier : public TObject {
public:
  // A primary notifier hears a system colour change before the ordinary ones.
  explicit TcxSystemPaletteChangedNotifier(bool AIsPrimary = false);
  ~TcxSystemPaletteChangedNotifier() override;
  virtual void NotifyPaletteChanged();
  bool IsPrimary() const { return FIsPrimary; }
  const TNotifyEvent& OnPaletteChanged() const { return FOnPaletteChanged; }
  void SetOnPaletteChanged(const TNotifyEvent& Value) { FOnPaletteChanged = Value; }

private:
  bool FIsPrimary;
  TNotifyEvent FOnPaletteChanged;
};

class TcxLookAndFeel : public TcxInterfacedPersistent,
                       public IcxPainterChangeListener,
                       public IcxLookAndFeelChangeListener {
  VC_DECLARE_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
public:
  explicit TcxLookAndFeel(TPersistent* AOwner);
  ~TcxLookAndFeel() override;

  void Assign(TPersistent* Source) override;
  void AssignFrom(TPersistent* Source) { Assign(Source); }

  TcxLookAndFeelKind Kind() const { return State().Kind; }
  void SetKind(TcxLookAndFeelKind Value);
  bool NativeStyle() const { return State().NativeStyle; }
  void SetNativeStyle(bool Value);
  const TdxSkinName& SkinName() const { return State().SkinName; }
  void SetSkinName(const TdxSkinName& Value);
  TcxLookAndFeelValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TcxLookAndFeelValues Value);
  void ClearAssignedValues() { SetAssignedValues(TcxLookAndFeelValues()); }

  TcxLookAndFeel* MasterLookAndFeel() const { return FMasterLookAndFeel; }
  void AttachToMaster(TcxLookAndFeel* AMaster);
  // Null for the root; else the master, or the root when none is set.
  TcxLookAndFeel* EffectiveMaster() const;
  // 0 flat, 1 standard, 2 ultra-flat, 3 native, 4 Office 11.
  void ApplyPainterStyle(TcxLookAndFeelStyle AStyle);
  void NotifyAllValuesChanged() { NotifyChanged(cxLookAndFeelAllValues); }

  // The skin painter when set, else the painter selected for the current values.
  TcxCustomLookAndFeelPainterClass ActivePainter() const;
  TcxCustomLookAndFeelPainterClass Painter() const {
    TakeStateOnce();
    return FPainter;
  }
  TcxCustomLookAndFeelPainterClass SkinPainter() const {
    TakeStateOnce();
    return FSkinPainter;
  }
  // Puts another skin painter (or none) in place of the one the skin name selects, until the
  // values change again.
  void SetSkinPainter(TcxCustomLookAndFeelPainterClass Value);
  TcxCustomLookAndFeelPainterClass SelectPainterClass(TdxThemedObjectType AKind);
  TcxCustomLookAndFeelPainterClass SelectPainterClassForKinds(TdxThemedObjectTypes AKinds);

  void RegisterChangeListener(IcxLookAndFeelChangeListener* AListener);
  void UnregisterChangeListener(IcxLookAndFeelChangeListener* AListener);
  Integer ChangeListenerCount() const { return static_cast<Integer>(FChangeListeners.size()); }

  const TcxLookAndFeelChangedEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TcxLookAndFeelChangedEvent& Value) { FOnChanged = Value; }
  bool IsRoot() const { return FIsRootLookAndFeel; }

  // IcxPainterChangeListener
  void PainterChanged(TcxCustomLookAndFeelPainterClass APainter) override;
  // IcxLookAndFeelChangeListener
  TObject* GetObject() override { return this; }
  void MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void MasterDestroying(TcxLookAndFeel* Sender) override;

protected:
  virtual TcxLookAndFeelKind EffectiveKind() const;
  virtual bool EffectiveNativeStyle() const;
  virtual void EffectiveSkinName(TdxSkinName& AName) const;
  virtual TcxCustomLookAndFeelPainterClass EffectiveSkinPainter() const;
  virtual bool FindSkinPainter(const TdxSkinName& AName, TcxCustomLookAndFeelPainterClass& APainter) const;
  virtual void HandleSystemPaletteChange(TObject* Sender);

  void DefineProperties(TFiler& Filer) override;
  void NotifyChanged(TcxLookAndFeelValues AChangedValues);
  // Selects the painter for the skin painter in place and tells the listeners.
  void PaintersChanged(TcxLookAndFeelValues AChangedValues);

private:
  friend void InitializecxLookAndFeels();
  friend void FinalizecxLookAndFeels();
  struct TRootTag {};
  TcxLookAndFeel(TRootTag);

  void Init();
  // A new look and feel works its state and painters out on first use, once it is whole, so that
  // a descendant's own Effective... and FindSkinPainter answers take part.
  void TakeStateOnce() const {
    if (FStatePending) const_cast<TcxLookAndFeel*>(this)->TakeState();
  }
  void TakeState();
  const TcxLookAndFeelData& State() const {
    TakeStateOnce();
    return FCurrentState;
  }
  void FollowMasterChange(TcxLookAndFeelValues AChangedValues);
  void SaveCurrentState() { FSavedState = State(); }
  void CompareWithSavedState();
  void UpdateCurrentState();
  bool IsKindStored() const { return FAssignedValues.Contains(lfvKind); }
  bool IsNativeStyleStored() const { return FAssignedValues.Contains(lfvNativeStyle); }
  bool IsSkinNameStored() const { return FAssignedValues.Contains(lfvSkinName); }

  TcxLookAndFeelData FData;
  TcxLookAndFeelData FCurrentState;
  TcxLookAndFeelData FSavedState;
  TcxLookAndFeelValues FAssignedValues;
  TcxLookAndFeel* FMasterLookAndFeel = nullptr;
  TcxCustomLookAndFeelPainterClass FPainter = nullptr;
  TcxCustomLookAndFeelPainterClass FSkinPainter = nullptr;
  std::vector<IcxLookAndFeelChangeListener*> FChangeListeners;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> FSystemPaletteChangedNotifier;
  TcxLookAndFeelChangedEvent FOnChanged;
  bool FIsRootLookAndFeel = false;
  bool FIsDestroying = false;
  bool FStatePending = true;
};

// Edits the root look and feel.
class TcxLookAndFeelController : public TComponent, public IcxLookAndFeelChangeListener {
  VC_DECLARE_CLASS(TcxLookAndFeelController, TComponent)
public:
  explicit TcxLookAndFeelController(TComponent* AOwner);
  ~TcxLookAndFeelController() override;

  TcxLookAndFeelKind Kind() const;
  void SetKind(TcxLookAndFeelKind Value);
  bool NativeStyle() const;
  void SetNativeStyle(bool Value);
  TdxSkinName SkinName() const;
  void SetSkinName(const TdxSkinName& Value);

  TObject* GetObject() override { return this; }
  void MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void MasterDestroying(TcxLookAndFeel* Sender) override;

protected:
  // Designer notices; there is no designer, so they do nothing.
  virtual void RootChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  virtual void RootDestroying(TcxLookAndFeel* Sender);
};

TcxLookAndFeel* CurrentRootLookAndFeel();

// Whether a control class implements the skin-support marker (declared with its class description).
bool ClassSupportsSkins(TClass AClass);
using TcxClassSupportsSkinsProc = bool (*)(TClass AClass);
// The process-wide test, set at start-up.
extern TcxClassSupportsSkinsProc ClassSupportsSkinsProc;

// Start-up creates the root look and feel; shutdown frees it.
void InitializecxLookAndFeels();
void FinalizecxLookAndFeels();
