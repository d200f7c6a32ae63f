/*
 * Answers the calls of the accessibility protocol by turning each into questions to the virtual
 * hooks that descendants override. A typical query clears its result, answers S_OK with that empty
 * result if the owner object is gone, turns the client's 1-based child id into a 0-based index,
 * checks the feature flag where one applies, and only then calls the hook. The hooks run inside
 * Guarded, so they may throw. Children come in two kinds: simple ones are addressed by id through
 * this object, while the others are handed out as objects of their own and must be asked directly.
 * The two function variables supply system lookups and hold targets only between
 * InitializecxAccessibility and FinalizecxAccessibility.
 */
#include "cxAccessibility.h"

#include "SysUtils.h"

TAccessibleObjectFromWindowFunc cxAccessibleObjectFromWindow;
TLresultFromObjectFunc cxLresultFromObject;

void InitializecxAccessibility() {
  cxAccessibleObjectFromWindow = &AccessibleObjectFromWindow;
  cxLresultFromObject = &LresultFromObject;
}

void FinalizecxAccessibility() {
  // An empty function variable is a state callers must allow for: get_accParent tests it before
  // the call and answers S_FALSE when it is unset.
  cxAccessibleObjectFromWindow = nullptr;
  cxLresultFromObject = nullptr;
}

namespace {

// Runs a protocol method: whatever an operation of a descendant raises becomes E_FAIL, so no
// exception reaches the client.
template <class F>
HRESULT Guarded(F&& f) noexcept {
  try {
    // A return inside the lambda leaves only the lambda, and its value becomes the result of the
    // protocol method, so early exits such as a refused child id pass through here unchanged.
    return f();
  } catch (...) {
    return E_FAIL;
  }
}

void SetI4(VARIANT* V, LONG Value) {
  // Clearing first releases an object the variant may still hold; overwriting the fields directly
  // would leak that reference.
  VariantClear(V);
  V->vt = VT_I4;
  V->lVal = Value;
}

void SetDispatch(VARIANT* V, IDispatch* D) {
  VariantClear(V);
  V->vt = VT_DISPATCH;
  V->pdispVal = D;
  // The variant owns one reference, which the client gives back when it clears the variant.
  D->_AddRef();
}

// An empty text is reported as S_FALSE, "nothing to tell", rather than as an error. Values and
// default actions do not go through here and answer S_OK even when empty.
HRESULT ByText(const String& Text) { return Text.empty() ? S_FALSE : S_OK; }

// The character after a single "&" ("&&" is a literal ampersand), upper-cased; empty when none.
// Captions are UTF-8, so the character may take several bytes.
String HotKeyText(const String& Text) {
  // Stopping one short of the end keeps Text[i + 1] valid and means that a lone "&" at the very
  // end marks no key.
  for (size_t i = 0; i + 1 < Text.size(); ++i)
    if (Text[i] == '&') {
      if (Text[i + 1] != '&') {
        // Starts after the first byte of the character and skips UTF-8 continuation bytes (binary
        // 10xxxxxx). For "&é", bytes 26 C3 A9, end moves from 2 to 3 and both bytes of the letter
        // are taken.
        size_t end = i + 2;
        while (end < Text.size() && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80) ++end;
        return AnsiUpperCase(Text.substr(i + 1, end - i - 1));
      }
      // Steps over the second ampersand of a pair, so that it is not read as the start of a mark:
      // "A&&B&C" yields "C", not "B".
      ++i;
    }
  return String();
}

}  // namespace

// These four have no usable default. A descendant that reports children must override
// IsSimpleChild, one that declares aofValue must override ValueText, and one that declares
// aofLocation and has children must override NavigateFrom, and IndexOfChild if children navigate
// through it. Otherwise the exception reaches the client as E_FAIL.
bool TcxAccessibilityHelper::IsSimpleChild(Integer) { throw Exception(""); }
Integer TcxAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper*) { throw Exception(""); }
void TcxAccessibilityHelper::ValueText(Integer, String&) { throw Exception(""); }
Integer TcxAccessibilityHelper::NavigateFrom(Integer, TcxAccessibilityNavigationDirection) { throw Exception(""); }

// Late binding by name is not offered; clients have to call the IAccessible methods directly.
HRESULT TcxAccessibilityHelper::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT TcxAccessibilityHelper::GetTypeInfo(UINT, LCID, void**) { return E_NOTIMPL; }
HRESULT TcxAccessibilityHelper::GetIDsOfNames(const String*, UINT, LCID, LONG*) { return E_NOTIMPL; }
HRESULT TcxAccessibilityHelper::Invoke(LONG, LCID, WORD, void*, VARIANT*) { return E_NOTIMPL; }

// Accepts the object itself or a simple child. Id 3 of an object with five children becomes index
// 2, provided that child is simple; id 6 is refused. A child with an object of its own is refused
// too, since its answers come from that object.
HRESULT TcxAccessibilityHelper::CheckChildID(const VARIANT& ChildID, Integer& AIndex) {
  if (ChildID.vt != VT_I4) return E_INVALIDARG;
  if (ChildID.lVal == CHILDID_SELF) {
    AIndex = 0;
    return S_OK;
  }
  // The range test comes before IsSimpleChild, so the hook never sees an index outside the
  // children.
  if (ChildID.lVal < 0 || ChildID.lVal > ChildObjectCount()) return E_INVALIDARG;
  AIndex = ChildID.lVal - 1;
  return IsSimpleChild(AIndex) ? S_OK : E_INVALIDARG;
}

// A child that has an accessibility object of its own is handed out as that object.
void TcxAccessibilityHelper::ChildToDispatch(VARIANT* V) {
  if (V->vt != VT_I4 || V->lVal == CHILDID_SELF) return;
  // The id is read as the argument before SetDispatch clears the variant. Without an object for
  // the child, the variant keeps the plain id.
  if (TcxAccessibilityHelper* child = ChildAccessibility(V->lVal - 1)) SetDispatch(V, child);
}

HRESULT TcxAccessibilityHelper::get_accParent(IDispatch** Parent) {
  return Guarded([&]() -> HRESULT {
    *Parent = nullptr;
    if (!FOwnerObjectAlive) return S_OK;
    if (TcxAccessibilityHelper* p = ParentAccessibility()) {
      *Parent = p;
      p->_AddRef();
      return S_OK;
    }
    // No parent helper means this is the topmost one, so the parent is looked up through windows:
    // the containing window for a WS_CHILD window, the desktop for a top-level one.
    HWND own = OwnerWindowHandle();
    if (!own || !cxAccessibleObjectFromWindow) return S_FALSE;
    HWND parent = (GetWindowLong(own, GWL_STYLE) & WS_CHILD) ? GetParent(own) : GetDesktopWindow();
    IAccessible* acc = nullptr;
    if (SUCCEEDED(cxAccessibleObjectFromWindow(parent, OBJID_WINDOW, &acc)) && acc) {
      *Parent = acc;
      // Unlike the helper above, this object gets no _AddRef, because the lookup already returned
      // a reference that now passes to the caller.
      return S_OK;
    }
    return S_FALSE;
  });
}

HRESULT TcxAccessibilityHelper::get_accChildCount(LONG* Count) {
  return Guarded([&]() -> HRESULT {
    *Count = 0;
    if (FOwnerObjectAlive) *Count = ChildObjectCount();
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::get_accChild(const VARIANT& ChildID, IDispatch** Child) {
  return Guarded([&]() -> HRESULT {
    *Child = nullptr;
    if (!FOwnerObjectAlive) return S_OK;
    // Id 0, the object itself, is not a child and is refused here, unlike in CheckChildID.
    if (ChildID.vt != VT_I4 || ChildID.lVal < 1 || ChildID.lVal > ChildObjectCount()) return E_INVALIDARG;
    Integer index = ChildID.lVal - 1;
    // S_FALSE tells the client that the child exists but has no object, so it must go on asking
    // this one with the child id.
    if (IsSimpleChild(index)) return S_FALSE;
    TcxAccessibilityHelper* c = ChildAccessibility(index);
    if (!c) return S_FALSE;
    *Child = c;
    c->_AddRef();
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::get_accName(const VARIANT& ChildID, String* Name) {
  return Guarded([&]() -> HRESULT {
    Name->clear();
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    NameText(index, *Name);
    return ByText(*Name);
  });
}

HRESULT TcxAccessibilityHelper::get_accValue(const VARIANT& ChildID, String* Value) {
  return Guarded([&]() -> HRESULT {
    Value->clear();
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    if (!HasFeature(index, aofValue)) return DISP_E_MEMBERNOTFOUND;
    ValueText(index, *Value);
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::get_accDescription(const VARIANT& ChildID, String* Description) {
  return Guarded([&]() -> HRESULT {
    Description->clear();
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    if (!HasFeature(index, aofDescription)) return DISP_E_MEMBERNOTFOUND;
    DescriptionText(index, *Description);
    return ByText(*Description);
  });
}

HRESULT TcxAccessibilityHelper::get_accRole(const VARIANT& ChildID, VARIANT* Role) {
  return Guarded([&]() -> HRESULT {
    VariantClear(Role);
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    SetI4(Role, RoleCode(index));
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::get_accState(const VARIANT& ChildID, VARIANT* State) {
  return Guarded([&]() -> HRESULT {
    VariantClear(State);
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    SetI4(State, StateFlags(index));
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::get_accHelp(const VARIANT&, String* Help) {
  Help->clear();
  return FOwnerObjectAlive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TcxAccessibilityHelper::get_accHelpTopic(String* HelpFile, const VARIANT&, LONG* TopicID) {
  HelpFile->clear();
  *TopicID = 0;
  return FOwnerObjectAlive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TcxAccessibilityHelper::get_accKeyboardShortcut(const VARIANT& ChildID, String* Shortcut) {
  return Guarded([&]() -> HRESULT {
    Shortcut->clear();
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    if (!HasFeature(index, aofShortcut)) return DISP_E_MEMBERNOTFOUND;
    TShortCut key = 0;
    String text;
    KeyboardShortcutInfo(index, key, text);
    *Shortcut = HotKeyText(text);
    // The marked letter of the caption wins; the shortcut key is turned into text only when the
    // caption marks none.
    if (Shortcut->empty() && key != 0)
      *Shortcut = ShortCutToText(key);
    return ByText(*Shortcut);
  });
}

HRESULT TcxAccessibilityHelper::get_accFocus(VARIANT* Child) {
  return Guarded([&]() -> HRESULT {
    VariantClear(Child);
    if (!FOwnerObjectAlive) return S_OK;
    if (!HasFeature(0, aofFocusing)) return DISP_E_MEMBERNOTFOUND;
    bool isChild = false;
    Integer index = 0;
    if (!FindFocusedChild(isChild, index)) return S_FALSE;
    // Indexes are 0-based and ids 1-based, because id 0 is taken by the object itself: a focused
    // child at index 0 is reported as 1.
    SetI4(Child, isChild ? index + 1 : CHILDID_SELF);
    ChildToDispatch(Child);
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::get_accSelection(VARIANT* Children) {
  VariantClear(Children);
  return FOwnerObjectAlive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TcxAccessibilityHelper::get_accDefaultAction(const VARIANT& ChildID, String* Action) {
  return Guarded([&]() -> HRESULT {
    Action->clear();
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    if (!HasFeature(index, aofDefaultAction)) return DISP_E_MEMBERNOTFOUND;
    DefaultActionText(index, *Action);
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::accSelect(LONG, const VARIANT&) {
  return FOwnerObjectAlive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TcxAccessibilityHelper::accLocation(LONG* Left, LONG* Top, LONG* Width, LONG* Height,
                                            const VARIANT& ChildID) {
  return Guarded([&]() -> HRESULT {
    *Left = *Top = *Width = *Height = 0;
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    // Location is a feature of the object as a whole, so index 0 is asked even when the bounds of
    // a child are wanted.
    if (!HasFeature(0, aofLocation)) return DISP_E_MEMBERNOTFOUND;
    TRect b{0, 0, 0, 0};
    ScreenBounds(index, b);
    *Left = b.left;
    *Top = b.top;
    *Width = b.right - b.left;
    *Height = b.bottom - b.top;
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::accNavigate(LONG NavDir, const VARIANT& Start, VARIANT* End) {
  return Guarded([&]() -> HRESULT {
    VariantClear(End);
    if (!FOwnerObjectAlive) return S_OK;
    return NavigateNow(NavDir, Start, End);
  });
}

// Runs within the guard of accNavigate, which has already cleared End and checked that the owner
// is alive. S_FALSE means that there is nothing in that direction.
HRESULT TcxAccessibilityHelper::NavigateNow(LONG NavDir, const VARIANT& Start, VARIANT* End) {
  if (Start.vt != VT_I4) return E_INVALIDARG;
  if (NavDir == NAVDIR_FIRSTCHILD || NavDir == NAVDIR_LASTCHILD) {
    // First and last child make sense only from the object itself; a simple child has no children.
    if (Start.lVal != CHILDID_SELF) return E_INVALIDARG;
    if (!HasFeature(0, aofLocation)) return DISP_E_MEMBERNOTFOUND;
    Integer count = ChildObjectCount();
    if (count == 0) return S_FALSE;
    SetI4(End, NavDir == NAVDIR_FIRSTCHILD ? 1 : count);
    ChildToDispatch(End);
    return S_OK;
  }
  TcxAccessibilityNavigationDirection dir;
  switch (NavDir) {
    case NAVDIR_UP: dir = andUp; break;
    case NAVDIR_DOWN: dir = andDown; break;
    case NAVDIR_LEFT: dir = andLeft; break;
    case NAVDIR_RIGHT: dir = andRight; break;
    case NAVDIR_NEXT: dir = andNext; break;
    case NAVDIR_PREVIOUS: dir = andPrev; break;
    default: return E_INVALIDARG;
  }
  if (Start.lVal == CHILDID_SELF) {
    // a move from the object itself is a move among its parent's children; the parent's answer
    // names one of its own children and is handed on as it is
    TcxAccessibilityHelper* parent = ParentAccessibility();
    if (!parent || !parent->OwnerObjectAlive() || !parent->HasFeature(0, aofLocation)) return S_FALSE;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = parent->IndexOfChild(this) + 1;
    // The child at index 2 asks its parent to move from id 3. Any result but S_OK, errors
    // included, becomes S_FALSE, so a failing parent looks like the end of the row.
    return parent->accNavigate(NavDir, self, End) == S_OK ? S_OK : S_FALSE;
  }
  // CheckChildID is not used here because it refuses children with objects of their own, and those
  // are the ones that delegate their moves to this object.
  if (Start.lVal < 0 || Start.lVal > ChildObjectCount()) return E_INVALIDARG;
  if (!HasFeature(0, aofLocation)) return DISP_E_MEMBERNOTFOUND;
  Integer from = Start.lVal - 1;
  Integer to = NavigateFrom(from, dir);
  // NavigateFrom signals "no neighbour" by returning the index it was given.
  if (to == from) return S_FALSE;
  SetI4(End, to + 1);
  ChildToDispatch(End);
  return S_OK;
}

HRESULT TcxAccessibilityHelper::accHitTest(LONG X, LONG Y, VARIANT* Child) {
  return Guarded([&]() -> HRESULT {
    VariantClear(Child);
    if (!FOwnerObjectAlive) return S_OK;
    if (!HasFeature(0, aofLocation)) return DISP_E_MEMBERNOTFOUND;
    TRect b{0, 0, 0, 0};
    ScreenBounds(0, b);
    // The right and bottom edges are outside: bounds from 10 to 110 contain X = 109 but not 110.
    // HitTestChild is not asked about points beyond the bounds.
    if (X >= b.left && X < b.right && Y >= b.top && Y < b.bottom) {
      Integer index = 0;
      switch (HitTestChild(X, Y, index)) {
        case aohtSelf: SetI4(Child, CHILDID_SELF); break;
        case aohtChild:
          SetI4(Child, index + 1);
          ChildToDispatch(Child);
          break;
        case aohtNone: break;
      }
    }
    // The variant is still empty when the point was outside or the hook found nothing, and that
    // alone decides the answer.
    return Child->vt == VT_EMPTY ? S_FALSE : S_OK;
  });
}

HRESULT TcxAccessibilityHelper::accDoDefaultAction(const VARIANT& ChildID) {
  return Guarded([&]() -> HRESULT {
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    if (!HasFeature(index, aofDefaultAction)) return DISP_E_MEMBERNOTFOUND;
    RunDefaultAction(index);
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::put_accName(const VARIANT&, const String&) {
  return FOwnerObjectAlive ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TcxAccessibilityHelper::put_accValue(const VARIANT& ChildID, const String& Value) {
  return Guarded([&]() -> HRESULT {
    if (!FOwnerObjectAlive) return S_OK;
    Integer index;
    if (HRESULT r = CheckChildID(ChildID, index); r != S_OK) return r;
    if (!HasFeature(index, aofValue)) return DISP_E_MEMBERNOTFOUND;
    AssignValueText(index, Value);
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::GetWindow(HWND* Wnd) {
  return Guarded([&]() -> HRESULT {
    *Wnd = OwnerWindowHandle();
    return S_OK;
  });
}

HRESULT TcxAccessibilityHelper::ContextSensitiveHelp(BOOL) { return S_OK; }

Integer TcxAccessibilityHelper::NextSelectableChildIndex(Integer AIndex, bool AGoForward) {
  Integer count = ChildObjectCount();
  // Being outside Guarded, this exception reaches the caller directly. An object without children
  // thus accepts only a negative index, for which it returns -1.
  if (AIndex >= count) throw Exception("");
  // Places the start just outside the row so that the first step lands on an end: with four
  // children, forward begins at 0 and backward at 3.
  if (AIndex < 0) AIndex = AGoForward ? -1 : count;
  for (AIndex += AGoForward ? 1 : -1; AIndex >= 0 && AIndex < count; AIndex += AGoForward ? 1 : -1) {
    TcxAccessibilityHelper* c = ChildAccessibility(AIndex);
    if (c && c->IsSelectableChild()) return AIndex;
  }
  return -1;
}

// Climbs until a helper has no parent, so a topmost helper returns itself. The parent chain must
// not contain a cycle, or the loop would not end. The result carries no added reference.
TcxAccessibilityHelper* TcxAccessibilityHelper::RootAccessibility() {
  TcxAccessibilityHelper* r = this;
  while (TcxAccessibilityHelper* p = r->ParentAccessibility()) r = p;
  return r;
}
