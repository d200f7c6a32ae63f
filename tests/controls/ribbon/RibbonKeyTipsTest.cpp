// The ribbon's key-tip windows on the headless display: size, placement, the disabled look, the
// mouse passing through them, and the manager's list.
#include "controls/ribbon/RibbonTestUtil.h"
#include "cxGeometry.h"
#include "dxRibbonKeyTips.h"

#include <tuple>

#include <gtest/gtest.h>

namespace ribbon_keytips_test {

// Each test starts from a visible form whose ribbon has one tab, "Home", and from a manager with
// no key tips yet.
class RibbonKeyTips : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarControls();
    Ribbon = NewRibbon();
    Ribbon->Tabs()->Add()->SetCaption("Home");
    Form->Show();
    Pump();
    Tips = std::make_unique<TdxRibbonKeyTipWindows>(Ribbon);
  }
  void TearDown() override {
    // The manager was built last, on top of the ribbon and the bar controls, so it goes first,
    // while both are still there.
    Tips.reset();
    FinalizeDxBarControls();
    TRibbonTest::TearDown();
  }
  // The helper takes the horizontal code before the vertical one, but AddKeyTipWindow wants the
  // vertical one first, so the two are swapped in the call. The default codes 1 and 1 put the
  // window's top left corner exactly on P. The window stays the manager's, so callers must not
  // delete it.
  TdxRibbonKeyTipWindow* Add(const String& Text, TPoint P, bool Enabled = true, Byte H = 1, Byte V = 1) {
    TObject* w = nullptr;
    Tips->AddKeyTipWindow(Text, P, w, Enabled, V, H);
    return static_cast<TdxRibbonKeyTipWindow*>(w);
  }
  // Walks the z-order of the whole desktop, so two counts can be compared only if no other program
  // opens or closes windows in between.
  static Integer TopLevelCount() {
    Integer n = 0;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) n += IsWindowVisible(h) ? 1 : 0;
    return n;
  }
  TdxRibbon* Ribbon = nullptr;
  std::unique_ptr<TdxRibbonKeyTipWindows> Tips;
};

TEST_F(RibbonKeyTips, WindowsFitTheirTextButAreSixteenWideAtLeast) {
  TcxScreenCanvas canvas;
  // The expected sizes hold only if the text is measured in the same font that the tips use.
  canvas.SetFont(Screen->HintFont());
  for (const char* text : {"F", "Y", "ZE", "09", "WWW"}) {
    TdxRibbonKeyTipWindow* w = Add(text, TPoint{100, 100});
    const TSize size = canvas.MeasureTextSize(text);
    // Three pixels' worth of margin on either side, then the minimum: a text 8 wide gives 14 and
    // is raised to 16, one 20 wide gives 26.
    EXPECT_EQ(std::max<Integer>(size.cx + 6, 16), w->Width()) << text;
    EXPECT_EQ(size.cy + 2, w->Height()) << text;
  }
  // The loop above would pass even if no text were narrow enough for the minimum, so a narrow and
  // a wide text pin down both branches.
  EXPECT_EQ(16, Add("I", TPoint{0, 0})->Width());
  EXPECT_GT(Add("WWW", TPoint{0, 0})->Width(), 16);
}

TEST_F(RibbonKeyTips, TheAlignmentCodesPlaceTheWindowAgainstItsBasePoint) {
  const TPoint base{300, 200};
  // Code 0 puts the window wholly before the base point, 1 starts it there and 2 centres it. For
  // example, H 2 with V 1 centres the tip across the point and hangs it below.
  struct Case {
    Byte H, V;
    Integer DX, DY;  // in window widths and heights, halves as 1
  } cases[] = {{0, 0, -2, -2}, {1, 1, 0, 0}, {2, 1, -1, 0}, {2, 2, -1, -1}, {1, 0, 0, -2}, {0, 2, -2, -1}};
  for (const Case& c : cases) {
    TdxRibbonKeyTipWindow* w = Add("ZE", base, true, c.H, c.V);
    const Integer dx = c.DX == -1 ? -(w->Width() / 2) : c.DX == -2 ? -w->Width() : 0;
    const Integer dy = c.DY == -1 ? -(w->Height() / 2) : c.DY == -2 ? -w->Height() : 0;
    EXPECT_EQ(base.x + dx, w->Left()) << int(c.H) << int(c.V);
    EXPECT_EQ(base.y + dy, w->Top()) << int(c.H) << int(c.V);
  }
}

TEST_F(RibbonKeyTips, ShownTipsAreTopMostInactiveAndDisabledOnesSeeThrough) {
  const Integer before = TopLevelCount();
  Tips->ShowKeyTipWindows();
  EXPECT_EQ(before, TopLevelCount()) << "nothing to show, nothing shown";

  HWND active = GetActiveWindow();
  TdxRibbonKeyTipWindow* on = Add("H", TPoint{100, 60});
  TdxRibbonKeyTipWindow* off = Add("H", TPoint{200, 60}, false);
  Tips->ShowKeyTipWindows();
  Pump();
  for (TdxRibbonKeyTipWindow* w : {on, off}) {
    ASSERT_TRUE(w->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    EXPECT_TRUE(GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  }
  EXPECT_EQ(active, GetActiveWindow()) << "showing key tips activates nothing";
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_FALSE(GetWindowLong(on->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  // This call fails for a window without layered attributes, so it also proves that the disabled
  // tip is layered.
  ASSERT_TRUE(GetLayeredWindowAttributes(off->Handle(), nullptr, &alpha, &flags));
  // 153 is 60 % of 255.
  EXPECT_EQ(153, alpha);
  // On screen the disabled tip is 60 % of itself over 40 % of what lies below.
  const TPoint pOn = TPoint{on->Left() + on->Width() / 2, on->Top() + 2};
  // Both tips carry the same text and so have the same size, which makes this the same spot of the
  // tip as pOn. The opaque tip there gives the unblended colour.
  const TPoint pOff = TPoint{off->Left() + off->Width() / 2, off->Top() + 2};
  const COLORREF tip = ScreenAt(pOn.x, pOn.y);
  on->SetVisible(false);
  ShowWindow(on->Handle(), SW_HIDE);
  // The disabled tip has to be off the screen while the background is read, or the sample would
  // already be a blend.
  ShowWindow(off->Handle(), SW_HIDE);
  Pump();
  const COLORREF below = ScreenAt(pOff.x, pOff.y);
  ShowWindow(off->Handle(), SW_SHOWNOACTIVATE);
  Pump();
  const COLORREF mixed = ScreenAt(pOff.x, pOff.y);
  // Checks each colour channel by itself, with 102 as the rest of 255 after 153. A tip value of
  // 200 over 100 gives (30600 + 10200) / 255 = 160; the tolerance of 2 allows for rounding.
  for (int shift : {0, 8, 16}) {
    const int t = (tip >> shift) & 0xFF, b = (below >> shift) & 0xFF, m = (mixed >> shift) & 0xFF;
    EXPECT_NEAR((t * 153 + b * 102) / 255, m, 2) << shift;
  }
}

// A shown tip whose enabled state changes comes back in its new look, in the same place.
TEST_F(RibbonKeyTips, AShownTipThatChangesItsEnabledStateStaysShown) {
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "enabling" : "disabling");
    // Starts in the opposite state, so that SetEnabled below is a real change in both passes.
    TdxRibbonKeyTipWindow* w = Add("H", TPoint{120, 80}, !enabled);
    Tips->ShowKeyTipWindows();
    Pump();
    HWND active = GetActiveWindow();
    RECT before{};
    ASSERT_TRUE(GetWindowRect(w->Handle(), &before));
    w->SetEnabled(enabled);
    Pump();
    // The handle is asked for anew after the change, so the checks hold whether the window kept
    // its handle or got another one.
    ASSERT_TRUE(w->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    RECT after{};
    GetWindowRect(w->Handle(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(Application->Handle(), GetWindow(w->Handle(), GW_OWNER));
    EXPECT_EQ(!enabled, (GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0);
    // GetWindowRgn copies into a region that must already exist, and returns ERROR if the window
    // has none. The copy belongs to the test, which deletes it.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(ERROR, GetWindowRgn(w->Handle(), rgn)) << "the rounded outline is kept";
    DeleteObject(rgn);
    EXPECT_EQ(active, GetActiveWindow());
    Tips->RemoveKeyTipWindow(w);
  }
}

// Showing the tips again, as each level of keyboard navigation does, lifts the earlier ones over a
// top-most window that came up meanwhile.
TEST_F(RibbonKeyTips, ShowingAgainLiftsEveryTipToTheTop) {
  TdxRibbonKeyTipWindow* first = Add("H", TPoint{300, 200});
  Tips->ShowKeyTipWindows();
  Pump();
  // Covers 290 to 350 by 190 to 230, and so the first tip's base point at 300, 200.
  HWND other = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 290, 190, 60, 40, nullptr,
                              nullptr, nullptr, nullptr);
  ShowWindow(other, SW_SHOWNOACTIVATE);
  Pump();
  // Goes down the z-order from the top: whichever of the two windows turns up first is the upper
  // one.
  const auto above = [](HWND a, HWND b) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (h == a) return true;
      if (h == b) return false;
    }
    return false;
  };
  // Without this the test could pass although nothing was lifted, because the first tip might
  // never have been covered.
  ASSERT_TRUE(above(other, first->Handle()));
  TdxRibbonKeyTipWindow* second = Add("N", TPoint{400, 200});
  Tips->ShowKeyTipWindows();
  Pump();
  for (TdxRibbonKeyTipWindow* w : {first, second}) EXPECT_TRUE(above(w->Handle(), other)) << w->Text();
  DestroyWindow(other);
}

TEST_F(RibbonKeyTips, ClicksOnAKeyTipReachTheWindowBelow) {
  Integer downs = 0;
  Form->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; }));
  const TPoint onForm = Form->ClientToScreen(TPoint{200, Form->ClientHeight() - 40});
  TdxRibbonKeyTipWindow* w = Add("F", onForm, true, 2, 2);
  Tips->ShowKeyTipWindows();
  Pump();
  ASSERT_TRUE(IsWindowVisible(w->Handle()));
  // Makes sure that the click really lands on the tip; beside it, the form would get the mouse
  // anyway.
  ASSERT_TRUE(IsXYInRect(TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()}, onForm.x, onForm.y));
  FDisplay.Click(onForm.x, onForm.y);
  Pump();
  EXPECT_EQ(1, downs);
}

TEST_F(RibbonKeyTips, RemovingFreesOnlyWindowsTheManagerHolds) {
  TdxRibbonKeyTipWindow* a = Add("A", TPoint{10, 10});
  Add("B", TPoint{40, 10});
  EXPECT_EQ(2, Tips->Count());
  Tips->RemoveKeyTipWindow(a);
  EXPECT_EQ(1, Tips->Count());
  // Lives on the stack and is destroyed at the end of the test, so the manager must refuse it
  // before freeing anything.
  TdxRibbonKeyTipWindow stranger(nullptr);
  try {
    Tips->RemoveKeyTipWindow(&stranger);
    // FAIL returns from the test rather than throwing, so the handler below cannot swallow it.
    FAIL() << "a window it does not hold raises";
  } catch (const Exception& e) {
    EXPECT_EQ(String(), String(e.what())) << "the exception has an empty message";
  }
  EXPECT_EQ(1, Tips->Count());
}

TEST_F(RibbonKeyTips, QuickAccessItemsCountUpThenDownThenThroughTheLetters) {
  const std::pair<Integer, const char*> cases[] = {{1, "1"},   {9, "9"},   {10, "09"}, {12, "07"}, {18, "01"},
                                                   {19, "0A"}, {20, "0B"}, {44, "0Z"}, {45, "0["}, {46, ""},
                                                   {0, ""}};
  // Up to 9 the position is its own tip. From 10 to 18 it is "0" and 19 minus the position, so 12
  // gives "07"; from 19 the letters follow, 20 giving "0B".
  for (const auto& [position, tip] : cases) EXPECT_EQ(String(tip), dxRibbonQuickAccessKeyTip(position)) << position;
  std::vector<String> twelve;
  for (Integer i = 1; i <= 12; ++i) twelve.push_back(dxRibbonQuickAccessKeyTip(i));
  EXPECT_EQ((std::vector<String>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "09", "08", "07"}), twelve);
}

TEST_F(RibbonKeyTips, TabsGroupsAndTheApplicationButtonHaveTheirOwnOrDefaultTexts) {
  // The literals are split after some escapes because a hex escape takes in every hex digit that
  // follows, and "b" and "e" are such digits.
  TdxRibbonTab* tab = Ribbon->Tabs()->Items(0);
  // Texts are cut by characters, never inside one.
  for (const auto& [own, shown] : {std::pair<const char*, const char*>{"1A", "Y"}, {"HOME", "HOM"}, {"", "Y"}, {"H", "H"},
                                   {"\xC3\x9C\xC3\x9C" "ber", "\xC3\x9C\xC3\x9C" "b"}, {"\xE2\x82\xACUR", "\xE2\x82\xACUR"}}) {
    // The limit is three characters, not bytes: two two-byte letters and "b" are kept whole at
    // five bytes. "1A" gives way to the default "Y".
    tab->SetKeyTip(own);
    EXPECT_EQ(String(shown), dxRibbonTabKeyTip(tab)) << own;
  }
  TdxBar* bar = Toolbar("Edit");
  for (const auto& [caption, own, shown] : {std::tuple<const char*, const char*, const char*>{"Edit", "", "ZE"},
                                            {"", "", "Z"}, {"Edit", "XYZW", "XYZ"},
                                            {"\xC3\x84ndern", "", "Z\xC3\x84"}, {"\xE2\x82\xAC", "", "Z\xE2\x82\xAC"},
                                            {"Edit", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\xBC"}}) {
    bar->SetCaption(caption);
    // With no text of its own a group gets "Z" and the first character of its caption, or "Z"
    // alone if the caption is empty too.
    bar->SetKeyTip(own);
    EXPECT_EQ(String(shown), dxRibbonGroupKeyTip(bar)) << caption << "/" << own;
  }
  TdxRibbonApplicationButton* button = Ribbon->ApplicationButton();
  EXPECT_EQ("F", dxRibbonApplicationButtonKeyTip(button));
  button->SetKeyTip("ABCD");
  EXPECT_EQ("ABC", dxRibbonApplicationButtonKeyTip(button));
  button->SetKeyTip("\xC3\x84\xC3\x84\xC3\x84\xC3\x84");
  EXPECT_EQ("\xC3\x84\xC3\x84\xC3\x84", dxRibbonApplicationButtonKeyTip(button));
}

// Three tabs of five groups: a key tip under each tab's text and on each group's bottom line.
TEST_F(RibbonKeyTips, EveryTabAndGroupOfTheRibbonShowsItsKeyTip) {
  for (const char* caption : {"Insert", "View"}) Ribbon->Tabs()->Add()->SetCaption(caption);
  for (Integer t = 0; t < 3; ++t)
    for (Integer g = 0; g < 5; ++g) {
      // The toolbar names differ across all tabs, while the captions repeat on each, from "Aroup"
      // to "Eroup".
      TdxBar* bar = Toolbar("G" + IntToStr(t) + IntToStr(g));
      bar->SetCaption(String(1, char('A' + g)) + "roup");
      bar->SetVisible(true);
      Ribbon->Tabs()->Items(t)->Groups()->Add()->SetToolBar(bar);
    }
  Form->SetBounds(0, 0, 800, 400);
  Pump();
  std::vector<TdxBarKeyTipInfo> tips = dxRibbonKeyTips(Ribbon);
  // Fifteen groups exist, but only the five of one tab are expected.
  ASSERT_EQ(3u + 5u, tips.size());
  TdxRibbonTabsViewInfo* tabs = Ribbon->ViewInfo()->TabsViewInfo();
  for (Integer i = 0; i < 3; ++i) {
    const TRect text = tabs->Items(i)->TextBounds();
    // Base points are in screen coordinates, the text bounds in those of the ribbon.
    const TPoint p = Ribbon->ScreenToClient(tips[i].BasePoint);
    EXPECT_EQ((text.left + text.right) / 2, p.x) << i;
    EXPECT_LT(p.y, text.bottom) << i;
    EXPECT_GT(p.y, text.top) << i;
    EXPECT_EQ("Y", tips[i].KeyTip);
  }
  for (Integer g = 0; g < 5; ++g) {
    // The groups follow the three tabs in the list, so group 4 is entry 7.
    const TdxBarKeyTipInfo& tip = tips[3 + g];
    EXPECT_EQ("Z" + String(1, char('A' + g)), tip.KeyTip);
    EXPECT_EQ(2, tip.HorzAlign);
    EXPECT_EQ(1, tip.VertAlign);
  }
  for (const TdxBarKeyTipInfo& tip : tips) {
    TObject* w = nullptr;
    Tips->AddKeyTipWindow(tip.KeyTip, tip.BasePoint, w, tip.Enabled, tip.VertAlign, tip.HorzAlign);
  }
  Tips->ShowKeyTipWindows();
  Pump();
  SaveScreen(TRect{0, 0, 800, 200}, "ribbon-key-tips");
  for (Integer i = 0; i < Tips->Count(); ++i) EXPECT_TRUE(IsWindowVisible(Tips->Windows(i)->Handle()));
}

}  // namespace ribbon_keytips_test
