// The base of the objects through which bars and the ribbon present their parts to accessibility
// clients: descendants answer a few questions (children, names, roles, states, bounds, navigation)
// and the base turns them into the accessibility protocol.
#pragma once

#include "Menus.h"
#include "Nls.h"
#include "OleAcc.h"
#include "System.h"

#include <functional>

class TcxAccessibilityHelper;

class IcxAccessibilityHelper : public virtual IInterface {
public:
  virtual TcxAccessibilityHelper* GetHelper() = 0;
  virtual void OwnerObjectDestroyed() = 0;
};

// Feature flags of `SupportedFeatures`.
using TcxAccessibleObjectFeatures = Integer;
constexpr TcxAccessibleObjectFeatures aofDefaultAction = 1, aofDescription = 2, aofFocusing = 4,
                                      aofLocation = 8, aofShortcut = 0x10, aofValue = 0x20;

// Directions of `NavigateFrom`.
enum TcxAccessibilityNavigationDirection { andLeft, andUp, andRight, andDown, andPrev, andNext };

// What `HitTestChild` found.
enum TcxAccessibleObjectHitTest { aohtNone, aohtSelf, aohtChild };

// Reference counted: clients may keep it after its owner is gone; it then answers emptily.
// Index arguments are 0 for the object itself and the 0-based child index for a child.
class TcxAccessibilityHelper : public TInterfacedObject,
                               public IcxAccessibilityHelper,
                               public IAccessible,
                               public IOleWindow {
public:
  explicit TcxAccessibilityHelper(TObject* AOwnerObject) : FOwnerObject(AOwnerObject) {}

  // IcxAccessibilityHelper
  TcxAccessibilityHelper* GetHelper() override { return this; }
  void OwnerObjectDestroyed() override { OwnerObjectGone(); }

  // IDispatch
  HRESULT GetTypeInfoCount(UINT* Count) override;
  HRESULT GetTypeInfo(UINT Index, LCID Locale, void** TypeInfo) override;
  HRESULT GetIDsOfNames(const String* Names, UINT NameCount, LCID Locale, LONG* DispIDs) override;
  HRESULT Invoke(LONG DispID, LCID Locale, WORD Flags, void* Params, VARIANT* Result) override;

  // IAccessible
  HRESULT get_accParent(IDispatch** Parent) override;
  HRESULT get_accChildCount(LONG* Count) override;
  HRESULT get_accChild(const VARIANT& ChildID, IDispatch** Child) override;
  HRESULT get_accName(const VARIANT& ChildID, String* Name) override;
  HRESULT get_accValue(const VARIANT& ChildID, String* Value) override;
  HRESULT get_accDescription(const VARIANT& ChildID, String* Description) override;
  HRESULT get_accRole(const VARIANT& ChildID, VARIANT* Role) override;
  HRESULT get_accState(const VARIANT& ChildID, VARIANT* State) override;
  HRESULT get_accHelp(const VARIANT& ChildID, String* Help) override;
  HRESULT get_accHelpTopic(String* HelpFile, const VARIANT& ChildID, LONG* TopicID) override;
  HRESULT get_accKeyboardShortcut(const VARIANT& ChildID, String* Shortcut) override;
  HRESULT get_accFocus(VARIANT* Child) override;
  HRESULT get_accSelection(VARIANT* Children) override;
  HRESULT get_accDefaultAction(const VARIANT& ChildID, String* Action) override;
  HRESULT accSelect(LONG Flags, const VARIANT& ChildID) override;
  HRESULT accLocation(LONG* Left, LONG* Top, LONG* Width, LONG* Height, const VARIANT& ChildID) override;
  HRESULT accNavigate(LONG NavDir, const VARIANT& Start, VARIANT* End) override;
  HRESULT accHitTest(LONG X, LONG Y, VARIANT* Child) override;
  HRESULT accDoDefaultAction(const VARIANT& ChildID) override;
  HRESULT put_accName(const VARIANT& ChildID, const String& Name) override;
  HRESULT put_accValue(const VARIANT& ChildID, const String& Value) override;

  // IOleWindow
  HRESULT GetWindow(HWND* Wnd) override;
  HRESULT ContextSensitiveHelp(BOOL EnterMode) override;

  // The next child in the direction whose accessibility object can be selected; -1 when none. A
  // negative index starts before the first (forward) or after the last child (backward).
  Integer NextSelectableChildIndex(Integer AIndex, bool AGoForward);
  TcxAccessibilityHelper* RootAccessibility();
  bool IsVisibleByState() { return (StateFlags(0) & STATE_SYSTEM_INVISIBLE) == 0; }
  TObject* OwnerObject() const { return FOwnerObject; }
  bool OwnerObjectAlive() const { return FOwnerObjectAlive; }

  virtual void OwnerObjectGone() { FOwnerObjectAlive = false; }
  virtual bool IsSimpleChild(Integer AIndex);
  virtual void RunDefaultAction(Integer AIndex) { (void)AIndex; }
  virtual bool FindFocusedChild(bool& AIsChild, Integer& AIndex) {
    (void)AIsChild, (void)AIndex;
    return false;
  }
  virtual TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) {
    (void)AIndex;
    return nullptr;
  }
  virtual Integer ChildObjectCount() { return 0; }
  virtual Integer IndexOfChild(TcxAccessibilityHelper* AChild);
  virtual void DefaultActionText(Integer AIndex, String& AText) { (void)AIndex, AText.clear(); }
  virtual void DescriptionText(Integer AIndex, String& AText) { (void)AIndex, AText.clear(); }
  virtual TcxAccessibleObjectHitTest HitTestChild(Integer X, Integer Y, Integer& AIndex) {
    (void)X, (void)Y, (void)AIndex;
    return aohtNone;
  }
  virtual void KeyboardShortcutInfo(Integer AIndex, TShortCut& AShortCut, String& AText) {
    (void)AIndex;
    AShortCut = 0;
    AText.clear();
  }
  virtual void NameText(Integer AIndex, String& AText) { (void)AIndex, AText.clear(); }
  virtual HWND OwnerWindowHandle() { return nullptr; }
  virtual TcxAccessibilityHelper* ParentAccessibility() { return nullptr; }
  virtual Integer RoleCode(Integer AIndex) {
    (void)AIndex;
    return 0;
  }
  virtual void ScreenBounds(Integer AIndex, TRect& R) { (void)AIndex, R = TRect{0, 0, 0, 0}; }
  virtual bool IsSelectableChild() { return false; }
  virtual Integer StateFlags(Integer AIndex) {
    (void)AIndex;
    return 0;
  }
  virtual TcxAccessibleObjectFeatures SupportedFeatures(Integer AIndex) {
    (void)AIndex;
    return 0;
  }
  virtual void ValueText(Integer AIndex, String& AText);
  virtual Integer NavigateFrom(Integer AIndex, TcxAccessibilityNavigationDirection ADirection);
  virtual void AssignValueText(Integer AIndex, const String& AText) { (void)AIndex, (void)AText; }

private:
  // E_INVALIDARG for an unknown or non-simple child; S_OK with the index otherwise.
  HRESULT CheckChildID(const VARIANT& ChildID, Integer& AIndex);
  HRESULT NavigateNow(LONG NavDir, const VARIANT& Start, VARIANT* End);
  void ChildToDispatch(VARIANT* V);
  bool HasFeature(Integer AIndex, TcxAccessibleObjectFeatures AFeature) {
    return (SupportedFeatures(AIndex) & AFeature) != 0;
  }

  TObject* FOwnerObject;
  bool FOwnerObjectAlive = true;
};

// The accessibility lookups, bound at unit start-up (tests put recording fakes in their place).
using TAccessibleObjectFromWindowFunc = std::function<HRESULT(HWND, LONG, IAccessible**)>;
using TLresultFromObjectFunc = std::function<LRESULT(IInterface*, WPARAM)>;
extern TAccessibleObjectFromWindowFunc cxAccessibleObjectFromWindow;
extern TLresultFromObjectFunc cxLresultFromObject;

void InitializecxAccessibility();
void FinalizecxAccessibility();
