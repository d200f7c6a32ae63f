/*
 * Checks the answers of TcxAccessibilityHelper's interface methods: result codes, output values
 * and reference counts. TRowHelper takes the place of a control's helper: a test sets its public
 * fields, calls a get_acc or acc method, and the base class gets names, features, bounds and
 * neighbours from the overridden hooks. The interface counts children from 1 and uses 0 for the
 * object itself, while the hooks count children from 0. Parent and Objects are plain pointers, so
 * a test keeps every helper it links in a TIntfPtr of its own. The fixture initializes the
 * accessibility unit before each test and finalizes it afterwards.
 */
#include "cxAccessibility.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A child id travels as a VT_I4 variant. Id 0 is the object itself, and the child at index k has
// id k + 1.
VARIANT Id(LONG id) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// A helper with simple children laid out in a row (child k at x = 10 k .. 10 k + 10); a child may
// instead have an object of its own.
class TRowHelper : public TcxAccessibilityHelper {
public:
  // Count is reported as given and is not tied to the size of Objects, which may stay empty or be
  // shorter.
  TRowHelper(Integer Count, TcxAccessibleObjectFeatures Features)
      : TcxAccessibilityHelper(nullptr), FCount(Count), FFeatures(Features) {}
  std::vector<String> Names;
  std::vector<TcxAccessibilityHelper*> Objects;  // per child, null for a simple child
  TcxAccessibilityHelper* Parent = nullptr;
  HWND Window = nullptr;
  TShortCut Key = 0;
  String Caption;
  bool Throw = false;

  // An index past the end of Objects counts as simple, just like a null entry. This has to agree
  // with ChildAccessibility, which returns null for the same indexes.
  bool IsSimpleChild(Integer I) override { return I >= Integer(Objects.size()) || !Objects[I]; }
  TcxAccessibilityHelper* ChildAccessibility(Integer I) override {
    return I < Integer(Objects.size()) ? Objects[I] : nullptr;
  }
  Integer ChildObjectCount() override {
    // Lets a test raise an exception inside a hook and see it come back from the interface method
    // as E_FAIL.
    if (Throw) throw Exception("broken");
    return FCount;
  }
  Integer IndexOfChild(TcxAccessibilityHelper* C) override {
    for (size_t i = 0; i < Objects.size(); ++i)
      if (Objects[i] == C) return Integer(i);
    return -1;
  }
  // An index without a name gives an empty text, which get_accName is expected to report as
  // S_FALSE.
  void NameText(Integer I, String& T) override { T = I < Integer(Names.size()) ? Names[I] : String(); }
  TcxAccessibleObjectFeatures SupportedFeatures(Integer) override { return FFeatures; }
  void KeyboardShortcutInfo(Integer, TShortCut& K, String& T) override {
    K = Key;
    T = Caption;
  }
  HWND OwnerWindowHandle() override { return Window; }
  TcxAccessibilityHelper* ParentAccessibility() override { return Parent; }
  void ScreenBounds(Integer I, TRect& R) override {
    (void)I;
    // The bounds are those of the whole row, whatever the index: two children give a width of 20.
    R = TRect{0, 0, 10 * FCount, 10};
  }
  TcxAccessibleObjectHitTest HitTestChild(Integer X, Integer, Integer& I) override {
    // There is no check against FCount here. In a row of two, X = 15 gives index 1, but X = 25
    // would give 2, so the test expects the bounds to turn such a point away.
    I = X / 10;
    return aohtChild;
  }
  Integer NavigateFrom(Integer I, TcxAccessibilityNavigationDirection D) override {
    if (D == andRight || D == andNext) return std::min(I + 1, FCount - 1);
    if (D == andLeft || D == andPrev) return std::max(I - 1, 0);
    return I;
  }

private:
  Integer FCount;
  TcxAccessibleObjectFeatures FFeatures;
};

class AccessibilityTest : public ::testing::Test {
protected:
  void SetUp() override { InitializecxAccessibility(); }
  void TearDown() override { FinalizecxAccessibility(); }
};

TEST_F(AccessibilityTest, ChildIdsAreCheckedAgainstTheCount) {
  TIntfPtr<TcxAccessibilityHelper> h(new TRowHelper(3, 0));
  LONG count = 0;
  EXPECT_EQ(h->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  static_cast<TRowHelper*>(h.Get())->Names = {"a", "", "c"};
  // With three children the ids 0 to 3 are valid, and 4 and -1 are refused. Ids 0 and 1 both
  // expect the first entry of Names. The second name is empty, hence S_FALSE for id 2.
  struct {
    LONG Id;
    HRESULT Result;
    String Name;
  } cases[] = {{0, S_OK, "a"}, {1, S_OK, "a"}, {2, S_FALSE, ""}, {3, S_OK, "c"}, {4, E_INVALIDARG, ""},
               {-1, E_INVALIDARG, ""}};
  for (auto& c : cases) {
    // Preset so that the check below also shows the output being cleared when the call fails.
    String name = "x";
    EXPECT_EQ(h->get_accName(Id(c.Id), &name), c.Result) << c.Id;
    EXPECT_EQ(name, c.Name) << c.Id;
  }
  VARIANT empty;
  String name;
  EXPECT_EQ(h->get_accName(empty, &name), E_INVALIDARG);
}

TEST_F(AccessibilityTest, ChildrenWithObjectsAreReachedThroughThem) {
  TIntfPtr<TRowHelper> child(new TRowHelper(0, 0));
  TIntfPtr<TRowHelper> h(new TRowHelper(2, aofLocation));
  h->Objects = {nullptr, child.Get()};
  IDispatch* d = nullptr;
  EXPECT_EQ(h->get_accChild(Id(1), &d), S_FALSE);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(h->get_accChild(Id(2), &d), S_OK);
  EXPECT_EQ(d, static_cast<IDispatch*>(child.Get()));
  // One reference is held by the test's own pointer and one was handed out by get_accChild, which
  // the caller gives back with _Release.
  EXPECT_EQ(child->RefCount(), 2);
  d->_Release();
  String name;
  EXPECT_EQ(h->get_accName(Id(2), &name), E_INVALIDARG) << "not a simple child";
  // a hit on the second child hands out its object
  VARIANT hit;
  EXPECT_EQ(h->accHitTest(15, 5, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_DISPATCH);
  EXPECT_EQ(hit.pdispVal, static_cast<IDispatch*>(child.Get()));
  // Releases the reference that came with the VT_DISPATCH answer. The count of 1 at the end of the
  // test depends on it.
  VariantClear(&hit);
  EXPECT_EQ(h->accHitTest(5, 5, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  EXPECT_EQ(hit.lVal, 1);
  EXPECT_EQ(h->accHitTest(25, 5, &hit), S_FALSE) << "outside the bounds";
  EXPECT_EQ(hit.vt, VT_EMPTY);
  EXPECT_EQ(child->RefCount(), 1);
}

TEST_F(AccessibilityTest, ADeadOwnerAnswersOkWithNothing) {
  TIntfPtr<TRowHelper> h(new TRowHelper(3, aofValue | aofLocation));
  h->Names = {"name"};
  static_cast<IcxAccessibilityHelper*>(h.Get())->OwnerObjectDestroyed();
  String name = "x";
  EXPECT_EQ(h->get_accName(Id(0), &name), S_OK);
  EXPECT_EQ(name, "");
  LONG count = 7;
  EXPECT_EQ(h->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  VARIANT v;
  // A live helper refuses NAVDIR_FIRSTCHILD from id 1 with E_INVALIDARG. After
  // OwnerObjectDestroyed the call answers S_OK with an empty variant instead.
  EXPECT_EQ(h->accNavigate(NAVDIR_FIRSTCHILD, Id(1), &v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST_F(AccessibilityTest, Navigation) {
  TIntfPtr<TRowHelper> h(new TRowHelper(3, aofLocation));
  // Start and End are ids, so a step right from 1 moves from index 0 to 1 and ends at id 2. First
  // and last child may be asked for from id 0 alone. Where there is no target, End is 0, as the
  // output has to be cleared then too.
  struct {
    LONG Dir, Start;
    HRESULT Result;
    LONG End;
  } cases[] = {
      {NAVDIR_FIRSTCHILD, 0, S_OK, 1},        {NAVDIR_LASTCHILD, 0, S_OK, 3},
      {NAVDIR_FIRSTCHILD, 1, E_INVALIDARG, 0}, {NAVDIR_RIGHT, 1, S_OK, 2},
      {NAVDIR_NEXT, 3, S_FALSE, 0},            {NAVDIR_LEFT, 2, S_OK, 1},
      {NAVDIR_UP, 2, S_FALSE, 0},              {NAVDIR_RIGHT, 4, E_INVALIDARG, 0},
      {NAVDIR_RIGHT, 0, S_FALSE, 0},  // no parent to move in
  };
  for (auto& c : cases) {
    VARIANT end;
    EXPECT_EQ(h->accNavigate(c.Dir, Id(c.Start), &end), c.Result) << c.Dir << " from " << c.Start;
    EXPECT_EQ(end.lVal, c.End) << c.Dir << " from " << c.Start;
  }
  // Without aofLocation, navigation and hit testing are refused as unsupported, even for ids and
  // points that would be valid.
  TIntfPtr<TRowHelper> noLocation(new TRowHelper(3, 0));
  VARIANT end;
  EXPECT_EQ(noLocation->accNavigate(NAVDIR_FIRSTCHILD, Id(0), &end), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(noLocation->accNavigate(NAVDIR_RIGHT, Id(1), &end), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(noLocation->accHitTest(1, 1, &end), DISP_E_MEMBERNOTFOUND);
  TIntfPtr<TRowHelper> empty(new TRowHelper(0, aofLocation));
  EXPECT_EQ(empty->accNavigate(NAVDIR_LASTCHILD, Id(0), &end), S_FALSE);
}

TEST_F(AccessibilityTest, NavigationFromAnObjectGoesThroughItsParent) {
  TIntfPtr<TRowHelper> a(new TRowHelper(0, aofLocation)), b(new TRowHelper(0, aofLocation));
  TIntfPtr<TRowHelper> parent(new TRowHelper(2, aofLocation));
  parent->Objects = {a.Get(), b.Get()};
  a->Parent = parent.Get();
  b->Parent = parent.Get();
  VARIANT end;
  // Id 0 means a itself, so the neighbour comes from its parent: a is index 0 there, one step
  // right is index 1, and b is handed out as an object.
  EXPECT_EQ(a->accNavigate(NAVDIR_RIGHT, Id(0), &end), S_OK);
  ASSERT_EQ(end.vt, VT_DISPATCH);
  EXPECT_EQ(end.pdispVal, static_cast<IDispatch*>(b.Get()));
  VariantClear(&end);
  EXPECT_EQ(b->accNavigate(NAVDIR_RIGHT, Id(0), &end), S_FALSE) << "already the last";
  static_cast<IcxAccessibilityHelper*>(parent.Get())->OwnerObjectDestroyed();
  EXPECT_EQ(a->accNavigate(NAVDIR_RIGHT, Id(0), &end), S_FALSE) << "a dead parent does not navigate";
  // The link upwards outlives the parent's owner: the dead parent is still found as the root.
  EXPECT_EQ(a->RootAccessibility(), parent.Get());
}

// The parent's answer names one of the parent's children; it must not be read as one of this
// object's own children.
TEST_F(AccessibilityTest, NavigationThroughTheParentKeepsTheParentsAnswer) {
  TIntfPtr<TRowHelper> x(new TRowHelper(0, aofLocation)), y(new TRowHelper(0, aofLocation));
  TIntfPtr<TRowHelper> a(new TRowHelper(2, aofLocation));
  a->Objects = {x.Get(), y.Get()};
  TIntfPtr<TRowHelper> parent(new TRowHelper(2, aofLocation));
  parent->Objects = {a.Get(), nullptr};  // the second child is a simple one
  a->Parent = parent.Get();
  VARIANT end;
  VariantInit(&end);
  // In the parent, a is index 0 and the next child is index 1, a simple one, so the answer is id
  // 2. Read as an id of a, the same 2 would wrongly turn into y.
  EXPECT_EQ(a->accNavigate(NAVDIR_NEXT, Id(0), &end), S_OK);
  ASSERT_EQ(end.vt, VT_I4);
  EXPECT_EQ(end.lVal, 2);
  VariantClear(&end);
  // Within the object the answer still becomes the child's object.
  EXPECT_EQ(a->accNavigate(NAVDIR_NEXT, Id(1), &end), S_OK);
  ASSERT_EQ(end.vt, VT_DISPATCH);
  EXPECT_EQ(end.pdispVal, static_cast<IDispatch*>(y.Get()));
  VariantClear(&end);
}

TEST_F(AccessibilityTest, ParentWindowLookup) {
  std::vector<std::pair<HWND, LONG>> asked;
  // Records which window is asked and fails, so that get_accParent has no object to hand out and
  // returns S_FALSE for both windows.
  cxAccessibleObjectFromWindow = [&](HWND w, LONG obj, IAccessible** acc) {
    asked.push_back({w, obj});
    *acc = nullptr;
    return E_FAIL;
  };
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "AccTestWindow";
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, "AccTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowEx(0, "AccTestWindow", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  TIntfPtr<TRowHelper> h(new TRowHelper(0, 0));
  // Starts as a junk pointer, so the null check further down shows that get_accParent clears its
  // output.
  IDispatch* p = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(h->get_accParent(&p), S_FALSE) << "no window, no parent";
  EXPECT_TRUE(asked.empty());
  h->Window = top;
  EXPECT_EQ(h->get_accParent(&p), S_FALSE);
  h->Window = child;
  EXPECT_EQ(h->get_accParent(&p), S_FALSE);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].first, GetDesktopWindow()) << "a window without WS_CHILD asks the desktop";
  EXPECT_EQ(asked[1].first, top);
  EXPECT_EQ(asked[0].second, OBJID_WINDOW);
  EXPECT_EQ(p, nullptr);
  HWND w = nullptr;
  EXPECT_EQ(h->GetWindow(&w), S_OK);
  EXPECT_EQ(w, child);
  // Destroying the top window takes its child window along.
  DestroyWindow(top);
}

TEST_F(AccessibilityTest, KeyboardShortcut) {
  // A letter after a single & is the shortcut, and a doubled && is a literal ampersand that marks
  // none. The key is written out as text only where the caption marks no letter, as for Save with
  // Ctrl+S.
  struct {
    String Caption;
    TShortCut Key;
    HRESULT Result;
    String Shortcut;
  } cases[] = {
      {"&xtra", 0, S_OK, "X"},
      {"E&xit", ShortCut('Q', TShiftState{ssCtrl}), S_OK, "X"},  // the caption's letter wins
      {"Save", ShortCut('S', TShiftState{ssCtrl}), S_OK, "Ctrl+S"},
      {"A&&B", 0, S_FALSE, ""},
      {"plain", 0, S_FALSE, ""},
      {"&\u00fcber", 0, S_OK, "\u00dc"},  // a letter of two bytes, upper-cased whole
      {"Gr&\u00f6\u00dfe", ShortCut('G', TShiftState{ssCtrl}), S_OK, "\u00d6"},
  };
  TIntfPtr<TRowHelper> h(new TRowHelper(0, aofShortcut));
  for (auto& c : cases) {
    h->Caption = c.Caption;
    h->Key = c.Key;
    String s;
    EXPECT_EQ(h->get_accKeyboardShortcut(Id(0), &s), c.Result) << c.Caption;
    EXPECT_EQ(s, c.Shortcut) << c.Caption;
  }
  TIntfPtr<TRowHelper> none(new TRowHelper(0, 0));
  String s;
  EXPECT_EQ(none->get_accKeyboardShortcut(Id(0), &s), DISP_E_MEMBERNOTFOUND);
}

TEST_F(AccessibilityTest, NoExceptionLeavesAMethod) {
  // The base's unanswered operations raise; so does a broken descendant.
  TIntfPtr<TcxAccessibilityHelper> base(new TcxAccessibilityHelper(nullptr));
  String v;
  EXPECT_EQ(base->get_accValue(Id(0), &v), DISP_E_MEMBERNOTFOUND);
  class TValued : public TcxAccessibilityHelper {
  public:
    TValued() : TcxAccessibilityHelper(nullptr) {}
    Integer ChildObjectCount() override { return 2; }
    TcxAccessibleObjectFeatures SupportedFeatures(Integer) override { return aofValue | aofLocation; }
  };
  TIntfPtr<TValued> valued(new TValued);
  // With the value feature claimed, the call gets as far as the raising hook and the exception
  // becomes E_FAIL. The plain base above claims no such feature and is turned away earlier.
  EXPECT_EQ(valued->get_accValue(Id(0), &v), E_FAIL);
  EXPECT_EQ(valued->get_accName(Id(1), &v), E_FAIL) << "IsSimpleChild is unanswered";
  VARIANT end;
  EXPECT_EQ(valued->accNavigate(NAVDIR_DOWN, Id(0), &end), S_FALSE);
  TIntfPtr<TRowHelper> broken(new TRowHelper(3, 0));
  broken->Throw = true;
  LONG count;
  EXPECT_EQ(broken->get_accChildCount(&count), E_FAIL);
  EXPECT_EQ(broken->get_accName(Id(1), &v), E_FAIL);
  // This is a plain method and not one of the interface's, so here the exception does reach the
  // caller.
  EXPECT_THROW(valued->NextSelectableChildIndex(2, true), Exception);
}

TEST_F(AccessibilityTest, NextSelectableChild) {
  class TSelectable : public TcxAccessibilityHelper {
  public:
    explicit TSelectable(bool S) : TcxAccessibilityHelper(nullptr), FS(S) {}
    bool IsSelectableChild() override { return FS; }
    bool FS;
  };
  TIntfPtr<TSelectable> yes1(new TSelectable(true)), no(new TSelectable(false)), yes2(new TSelectable(true));
  TIntfPtr<TRowHelper> h(new TRowHelper(3, 0));
  h->Objects = {yes1.Get(), no.Get(), yes2.Get()};
  // The start index is not itself a candidate, and -1 stands outside the row on either side:
  // forward it leads to 0, backward to 2. From 0 forward the search skips the unselectable child 1
  // and finds 2. From 2 forward nothing is left, which gives -1.
  struct {
    Integer From;
    bool Forward;
    Integer Result;
  } cases[] = {{-1, true, 0}, {-1, false, 2}, {0, true, 2}, {2, false, 0}, {2, true, -1}, {0, false, -1}};
  for (auto& c : cases) EXPECT_EQ(h->NextSelectableChildIndex(c.From, c.Forward), c.Result) << c.From;
}

}  // namespace
