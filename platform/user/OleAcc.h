// The accessibility interfaces of the layer: objects that present parts of the user interface to
// accessibility clients in this process. There is no client outside the process, so the lookups that
// would reach one answer "no object".
#pragma once

#include "Persistence.h"
#include "WinUser.h"

using VARTYPE = uint16_t;
constexpr VARTYPE VT_EMPTY = 0, VT_I4 = 3, VT_DISPATCH = 9;

constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);

constexpr LONG NAVDIR_UP = 1, NAVDIR_DOWN = 2, NAVDIR_LEFT = 3, NAVDIR_RIGHT = 4, NAVDIR_NEXT = 5,
               NAVDIR_PREVIOUS = 6, NAVDIR_FIRSTCHILD = 7, NAVDIR_LASTCHILD = 8;
constexpr LONG OBJID_WINDOW = 0;
constexpr LONG CHILDID_SELF = 0;

class IDispatch;

// The subset of the variant that accessibility uses: nothing, a 32-bit number or an object. The
// variant holds a counted reference to its object.
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  LONG lVal = 0;
  IDispatch* pdispVal = nullptr;
};

class IDispatch : public virtual IInterface {
public:
  virtual HRESULT GetTypeInfoCount(UINT* Count) = 0;
  virtual HRESULT GetTypeInfo(UINT Index, LCID Locale, void** TypeInfo) = 0;
  virtual HRESULT GetIDsOfNames(const String* Names, UINT NameCount, LCID Locale, LONG* DispIDs) = 0;
  virtual HRESULT Invoke(LONG DispID, LCID Locale, WORD Flags, void* Params, VARIANT* Result) = 0;
};

class IAccessible : public IDispatch {
public:
  virtual HRESULT get_accParent(IDispatch** Parent) = 0;
  virtual HRESULT get_accChildCount(LONG* Count) = 0;
  virtual HRESULT get_accChild(const VARIANT& ChildID, IDispatch** Child) = 0;
  virtual HRESULT get_accName(const VARIANT& ChildID, String* Name) = 0;
  virtual HRESULT get_accValue(const VARIANT& ChildID, String* Value) = 0;
  virtual HRESULT get_accDescription(const VARIANT& ChildID, String* Description) = 0;
  virtual HRESULT get_accRole(const VARIANT& ChildID, VARIANT* Role) = 0;
  virtual HRESULT get_accState(const VARIANT& ChildID, VARIANT* State) = 0;
  virtual HRESULT get_accHelp(const VARIANT& ChildID, String* Help) = 0;
  virtual HRESULT get_accHelpTopic(String* HelpFile, const VARIANT& ChildID, LONG* TopicID) = 0;
  virtual HRESULT get_accKeyboardShortcut(const VARIANT& ChildID, String* Shortcut) = 0;
  virtual HRESULT get_accFocus(VARIANT* Child) = 0;
  virtual HRESULT get_accSelection(VARIANT* Children) = 0;
  virtual HRESULT get_accDefaultAction(const VARIANT& ChildID, String* Action) = 0;
  virtual HRESULT accSelect(LONG Flags, const VARIANT& ChildID) = 0;
  virtual HRESULT accLocation(LONG* Left, LONG* Top, LONG* Width, LONG* Height, const VARIANT& ChildID) = 0;
  virtual HRESULT accNavigate(LONG NavDir, const VARIANT& Start, VARIANT* End) = 0;
  virtual HRESULT accHitTest(LONG X, LONG Y, VARIANT* Child) = 0;
  virtual HRESULT accDoDefaultAction(const VARIANT& ChildID) = 0;
  virtual HRESULT put_accName(const VARIANT& ChildID, const String& Name) = 0;
  virtual HRESULT put_accValue(const VARIANT& ChildID, const String& Value) = 0;
};

class IOleWindow : public virtual IInterface {
public:
  virtual HRESULT GetWindow(HWND* Wnd) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL EnterMode) = 0;
};

inline void VariantInit(VARIANT* V) { *V = VARIANT{}; }
// Drops the variant's object reference and empties it.
inline void VariantClear(VARIANT* V) {
  IDispatch* d = V->vt == VT_DISPATCH ? V->pdispVal : nullptr;
  *V = VARIANT{};
  if (d) d->_Release();
}

// The accessible object of a window (OBJID_WINDOW: the window itself). No object lives outside the
// program's own helpers, so the layer answers "no object".
inline HRESULT AccessibleObjectFromWindow(HWND Wnd, LONG ObjectID, IAccessible** Object) {
  (void)Wnd, (void)ObjectID;
  if (Object) *Object = nullptr;
  return E_FAIL;
}
// The answer a window gives to WM_GETOBJECT for an object; nothing reaches across processes here.
inline LRESULT LresultFromObject(IInterface* Object, WPARAM WParam) {
  (void)Object, (void)WParam;
  return 0;
}
