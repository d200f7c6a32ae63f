// The quick customization popup of a toolbar's mark on the headless display: what it lists, where
// it opens, how it closes, and that nothing of it stays behind.
#include "controls/bars/BarsTestUtil.h"
#include "cxFoundationUnits.h"
#include "dxBarAccessibility.h"
#include "dxBarCustomizingMenus.h"
#include "dxBarDesignController.h"
#include "dxBarExtItems.h"
#include "dxBarFinally.h"
#include "dxBarHints.h"
#include "dxBarPainters.h"
#include "dxBarQuickControl.h"
#include "dxBarRoutines.h"
#include "dxBarSubItems.h"
#include "Menus.h"
#include "StdCtl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

// A mark popup of a kind that keeps the pointer from the other bars while it is open.
class TPointerKeepingQuickControl : public TdxBarQuickControl {
public:
  using TdxBarQuickControl::TdxBarQuickControl;
  bool BlocksOtherBarsMouse() const override { return true; }
};
const TdxBarQuickControlClassRec PointerKeepingQuickControlClass{
    "TPointerKeepingQuickControl",
    [](TdxBarControl* P, TdxBar* B) -> TdxBarControl* { return new TPointerKeepingQuickControl(P, B); }};
class TPointerKeepingToolbar : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  const TdxBarQuickControlClassRec* QuickControlClass() const override { return &PointerKeepingQuickControlClass; }
};
// A bar window opened from another one (its parent bar), going with its hidden bar.
class TOpenedBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  bool IsTemporaryBar() const override { return true; }
  bool IsPopupLike() const override { return true; }
  TSize PopupSize() override { return TSize{60, 24}; }
};

// A toolbar of a descendant's own: each slot notes that the library asked it.
class TSlotToolbar : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  static inline std::map<std::string, int> Asked;
  bool WrapsItems() const override {
    ++Asked["WrapsItems"];
    return TdxBarControl::WrapsItems();
  }
  void UpdateCaption() override {
    ++Asked["UpdateCaption"];
    TdxBarControl::UpdateCaption();
  }
  void BarGlyphChanged() override { ++Asked["BarGlyphChanged"]; }
  void FillMarkPopupLinks(TdxBarItemLinks* Links) override {
    ++Asked["FillMarkPopupLinks"];
    TdxBarControl::FillMarkPopupLinks(Links);
  }
  void AddQuickCustomizeLink(TdxBarItemLinks* Links) override {
    ++Asked["AddQuickCustomizeLink"];
    TdxBarControl::AddQuickCustomizeLink(Links);
  }
  void FillQuickCustomizeLinks(TdxBarItemLinks* Links) override {
    ++Asked["FillQuickCustomizeLinks"];
    TdxBarControl::FillQuickCustomizeLinks(Links);
  }
  void ApplyManagerStyle() override {
    ++Asked["ApplyManagerStyle"];
    TdxBarControl::ApplyManagerStyle();
  }
  HBRUSH BackgroundBrush() const override {
    ++Asked["BackgroundBrush"];
    return TdxBarControl::BackgroundBrush();
  }
  void HideBarWindow() override {
    ++Asked["HideBarWindow"];
    TdxBarControl::HideBarWindow();
  }
  // Shows its caption in capitals.
  String GetCaption() const override {
    ++Asked["GetCaption"];
    return UpperCase(TdxBarControl::GetCaption());
  }
  bool HidesFirstItemOverflow() const override {
    ++Asked["HidesFirstItemOverflow"];
    return TdxBarControl::HidesFirstItemOverflow();
  }
  Integer ItemsExtentForKind(Integer AKind) override {
    ++Asked["ItemsExtentForKind"];
    return TdxBarControl::ItemsExtentForKind(AKind);
  }
  Integer RowHeightForKind(Integer AKind) override {
    ++Asked["RowHeightForKind"];
    return TdxBarControl::RowHeightForKind(AKind);
  }

protected:
  void DrawItemControl(TdxBarItemControl* AControl, TCanvas* ACanvas, const TRect& R) override {
    ++Asked["DrawItemControl"];
    TdxBarControl::DrawItemControl(AControl, ACanvas, R);
  }
  void PaintBar() override {
    ++Asked["PaintBar"];
    TdxBarControl::PaintBar();
  }
  void PaintNonClient(HDC DC) override {
    ++Asked["PaintNonClient"];
    TdxBarControl::PaintNonClient(DC);
  }
};

class BarQuickControlTest : public TBarsTest {
public:
  // The foundation's units start afresh for each test and are left running afterwards: the
  // timer window the close timer runs on is made on this test's display.
  void SetUp() override {
    TBarsTest::SetUp();
    FinalizeFoundationUnits();
    InitializeFoundationUnits();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 600, 300);
    Manager = new TdxBarManager(Form);
    Bar = AddBar("Standard", dsTop);
    for (const char* name : {"New", "Open", "Save", "Print", "Cut", "Copy", "Paste", "Undo", "Redo", "Find"})
      Bar->ItemLinks()->AddItemLink(Add(name));
    Tools = AddBar("Tools", dsBottom);
    Tools->ItemLinks()->AddItemLink(Add("Options"));
    Form->Show();
    Form->SetWidth(240);
    Pump();
    Controller = GetBarDesignController();
    BarCount = Manager->Bars()->Count();
  }
  void TearDown() override {
    delete Form;
    FinalizeFoundationUnits();
    InitializeFoundationUnits();
    TBarsTest::TearDown();
  }
  TdxBar* AddBar(const char* Caption, TdxBarDockingStyle Style) {
    TdxBar* b = Manager->Bars()->Add();
    b->SetCaption(Caption);
    b->SetDockingStyle(Style);
    b->SetVisible(true);
    return b;
  }
  TdxBarButton* Add(const char* Name) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCaption(Name);
    b->SetOnClick([this, b](TObject*) { Clicked.push_back(b->Caption()); });
    return b;
  }
  TdxBarControl* Toolbar() const { return Bar->GetBarControl(); }
  TPoint MarkCentre() const {
    TRect m = Toolbar()->MarkRect();
    return Toolbar()->ClientToScreen(TPoint{(m.left + m.right) / 2, (m.top + m.bottom) / 2});
  }
  TRect MarkOnScreen() const {
    TRect m = Toolbar()->MarkRect();
    TPoint o = Toolbar()->ClientToScreen(TPoint{0, 0});
    OffsetRect(&m, o.x, o.y);
    return m;
  }
  void PressMark() {
    TPoint p = MarkCentre();
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    FDisplay.Click(p.x, p.y);
    Pump();
  }
  TdxBarQuickControl* Quick() const { return Controller->QuickControl(); }
  // Presses the mark and opens "&Add or Remove Buttons": its entries, or null when the popup or
  // the menu did not open.
  TdxBarItemLinks* OpenAddOrRemoveButtons() {
    PressMark();
    if (!Quick()) return nullptr;
    TdxBarItemLinks* links = Quick()->ItemLinks();
    auto* access = dynamic_cast<TdxBarQuickAccessItem*>(links->GetLink(links->Count() - 1)->Item());
    if (!access) return nullptr;
    ClickLink(Quick(), links->GetLink(links->Count() - 1));
    return Quick() ? access->ItemLinks() : nullptr;
  }
  TPoint LinkCentre(TCustomdxBarControl* W, TdxBarItemLink* L) const {
    TRect r = L->ItemRect();
    return W->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void ClickLink(TCustomdxBarControl* W, TdxBarItemLink* L, UINT Button = VK_LBUTTON) {
    TPoint p = LinkCentre(W, L);
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    FDisplay.Click(p.x, p.y, Button);
    Pump();
  }
  static std::vector<String> Captions(TdxBarItemLinks* L) {
    std::vector<String> r;
    for (Integer i = 0; L && i < L->Count(); ++i) r.push_back(L->GetLink(i)->Item()->Caption());
    return r;
  }
  static TRect ScreenBounds(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  // Nothing of a closed popup is left: no window, no hidden bar, no pressed mark.
  void ExpectClosed(const char* How) {
    SCOPED_TRACE(How);
    EXPECT_EQ(Quick(), nullptr);
    EXPECT_EQ(Toolbar()->QuickPopup(), nullptr);
    EXPECT_NE(Toolbar()->MarkState(), 2);
    EXPECT_EQ(Manager->Bars()->Count(), BarCount);
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      EXPECT_FALSE(IsWindowVisible(h) && dynamic_cast<TdxBarQuickControl*>(FindControl(h)));
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  TdxBar* Tools = nullptr;
  TdxBarDesignController* Controller = nullptr;
  Integer BarCount = 0;
  std::vector<String> Clicked;
};

// The mark opens a popup copy of the toolbar under the mark, ending at its right edge: copies of
// exactly the links the toolbar could not show, in their order, and "&Add or Remove Buttons"
// beginning a group, only while the bar allows quick customizing; the copies are shown in a
// hidden bar no toolbar list offers.
TEST_F(BarQuickControlTest, MarkOpensTheLinksNotShownAndAddOrRemoveButtons) {
  for (bool allow : {true, false}) {
    SCOPED_TRACE(allow);
    Bar->SetAllowQuickCustomizing(allow);
    Pump();
    ASSERT_TRUE(Toolbar()->ShowsMark());
    Manager->SetModified(false);
    PressMark();
    TdxBarQuickControl* q = Quick();
    ASSERT_TRUE(q);
    EXPECT_EQ(Toolbar()->QuickPopup(), q);
    EXPECT_EQ(Toolbar()->MarkState(), 2);
    EXPECT_EQ(q->BarControlKind(), 1);
    EXPECT_EQ(q->ParentBar(), Toolbar());
    EXPECT_EQ(q->BoundOwnerControl(), Toolbar());
    EXPECT_TRUE(q->IsTemporaryBar() && q->IsQuickCustomizationBar());
    EXPECT_FALSE(q->Active());
    ASSERT_TRUE(q->HandleAllocated() && IsWindowVisible(q->Handle()));

    std::vector<String> want;
    std::vector<TdxBarItemLink*> sources;
    TdxBarItemLinks* own = Bar->ItemLinks();
    for (Integer i = 0; i < own->Count(); ++i) {
      TdxBarItemLink* l = own->GetLink(i);
      TRect r = l->ItemRect();
      if (own->GetShownIndex(l) < 0 || IsRectEmpty(&r)) {
        want.push_back(l->Item()->Caption());
        sources.push_back(l);
      }
    }
    ASSERT_GE(want.size(), 3u);
    if (allow) want.push_back("&Add or Remove Buttons");
    TdxBarItemLinks* links = q->ItemLinks();
    EXPECT_EQ(Captions(links), want);
    for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(links->GetLink(static_cast<Integer>(i))->GetSourceLink(), sources[i]);
    if (allow) {
      EXPECT_TRUE(links->GetLink(links->Count() - 1)->BeginGroup());
      EXPECT_TRUE(dynamic_cast<TdxBarQuickAccessItem*>(links->GetLink(links->Count() - 1)->Item()));
    }

    // Under the mark, its right edge on the mark's, joined to it.
    TRect mark = MarkOnScreen(), w = ScreenBounds(q);
    EXPECT_EQ(w.top, mark.bottom);
    EXPECT_EQ(w.right, mark.right);
    EXPECT_EQ(q->OwnerBounds(), mark);
    EXPECT_TRUE(q->TouchesOwnerBounds());
    TSize size = q->PopupSize();
    EXPECT_EQ(w.right - w.left, size.cx);
    EXPECT_EQ(w.bottom - w.top, size.cy);
    // Every link has a place inside the window.
    for (Integer i = 0; i < links->Count(); ++i) {
      TRect r = links->GetLink(i)->ItemRect();
      EXPECT_FALSE(IsRectEmpty(&r)) << i;
      EXPECT_LE(r.right, q->ClientWidth()) << i;
      EXPECT_LE(r.bottom, q->ClientHeight()) << i;
    }

    TdxBar* hidden = q->Bar();
    ASSERT_TRUE(hidden);
    EXPECT_EQ(Manager->Bars()->Count(), BarCount + 1);
    EXPECT_TRUE(hidden->Hidden());
    EXPECT_FALSE(hidden->IsClosable());
    TdxBarItemLinks toolbars(Manager, nullptr);
    toolbars.SetInternal(true);
    Controller->FillToolbarsList(&toolbars);
    ASSERT_GT(toolbars.Count(), 0);
    for (Integer i = 0; i + 1 < toolbars.Count(); ++i) EXPECT_NE(toolbars.GetLink(i)->Item()->Tag(), hidden->IndexInCollection());
    Controller->FreeLinkItems(&toolbars);
    SaveScreen(TRect{0, 0, 400, 360}, allow ? "quick-control" : "quick-control-no-customizing");

    PressMark();
    ExpectClosed("second press on the mark");
    // The hidden bar came and went without a change to the layout.
    EXPECT_FALSE(Manager->Modified());
  }
}

// Every look a bar manager offers.
const struct {
  TdxBarManagerStyle Style;
  const char* Name;
} kLooks[]{{bmsStandard, "standard"}, {bmsEnhanced, "enhanced"}, {bmsFlat, "flat"}, {bmsXP, "xp"}, {bmsOffice11, "office11"}};

// In every look the popup stands on the look's quick customization brush, without a caption:
// the room beside the last link of a short row shows that brush.
TEST_F(BarQuickControlTest, EachLookPaintsThePopupWithItsQuickCustomizationBrush) {
  // Three links cut off: a short first row.
  Bar->ItemLinks()->GetLink(3)->SetVisible(false);
  for (const auto& look : kLooks) {
    SCOPED_TRACE(look.Name);
    Manager->SetStyle(look.Style);
    Pump();
    PressMark();
    TdxBarQuickControl* q = Quick();
    ASSERT_TRUE(q);
    Pump();
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObject(q->Painter()->QuickCustomizationBrush(), sizeof lb, &lb));
    // The first row's links end before the window's right edge.
    TdxBarItemLinks* links = q->ItemLinks();
    TRect first = links->GetLink(0)->ItemRect();
    Integer rowEnd = 0;
    for (Integer i = 0; i < links->Count(); ++i)
      if (links->GetLink(i)->ItemRect().top == first.top) rowEnd = std::max<Integer>(rowEnd, links->GetLink(i)->ItemRect().right);
    ASSERT_LT(rowEnd + 2, q->ClientWidth());
    EXPECT_EQ(ScreenAt(q, (rowEnd + q->ClientWidth()) / 2, (first.top + first.bottom) / 2), lb.lbColor & 0xFFFFFF);
    // The client area starts right under the frame: no caption above the links.
    TPoint client = q->ClientToScreen(TPoint{0, 0});
    EXPECT_LE(client.y - ScreenBounds(q).top, 4);
    // "&Add or Remove Buttons" leaves room for its caption, after the caption's offset, and for
    // the drop arrow at its end.
    TdxBarItemControl* access = links->GetLink(links->Count() - 1)->Control();
    TRect ar = links->GetLink(links->Count() - 1)->ItemRect();
    EXPECT_GE(ar.right - ar.left, 4 + access->TextWidth() + q->Painter()->DropDownArrowWidth(Manager));
    SaveScreen(TRect{0, 0, 400, 200}, std::string("quick-control-") + look.Name);
    PressMark();
    ExpectClosed(look.Name);
  }
}

// A docked-left toolbar's popup opens beside its mark; one that would pass the screen's bottom
// stays on it.
TEST_F(BarQuickControlTest, BesideTheMarkOfAVerticalBarAndKeptOnTheScreen) {
  Bar->SetDockingStyle(dsLeft);
  Form->SetBounds(20, 20, 600, 200);
  Pump();
  ASSERT_TRUE(Toolbar()->ShowsMark());
  PressMark();
  ASSERT_TRUE(Quick());
  TRect mark = MarkOnScreen(), w = ScreenBounds(Quick());
  EXPECT_EQ(w.left, mark.right);
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(w.top, std::min<Integer>(mark.top, work.bottom - (w.bottom - w.top)));
  PressMark();
  ExpectClosed("vertical");

  Bar->SetDockingStyle(dsTop);
  Tools->SetVisible(false);
  Form->SetBounds(20, work.bottom - 90, 240, 90);
  Pump();
  ASSERT_TRUE(Toolbar()->ShowsMark());
  PressMark();
  ASSERT_TRUE(Quick());
  w = ScreenBounds(Quick());
  mark = MarkOnScreen();
  EXPECT_EQ(w.bottom, mark.top) << "opens above the mark";
  EXPECT_LE(w.bottom, work.bottom);
}

// In the flat looks an open mark is joined to its popup: the mark's frame is open on the side the
// popup lies against (below or beside the mark where there is room, above it at the foot of the
// screen, left of it at the screen's right edge) and framed on the opposite side, on a docked
// toolbar and on a floating one's caption.
TEST_F(BarQuickControlTest, AnOpenMarkIsJoinedOnTheSideItsPopupLiesAgainst) {
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  Tools->SetVisible(false);
  struct Case {
    TdxBarManagerStyle Style;
    TdxBarDockingStyle Dock;
    bool AtEdge;
    TdxBarDockingStyle PopupSide;
  } cases[] = {{bmsFlat, dsTop, false, dsBottom},      {bmsFlat, dsTop, true, dsTop},
               {bmsFlat, dsRight, false, dsRight},     {bmsFlat, dsRight, true, dsLeft},
               {bmsFlat, dsNone, false, dsBottom},     {bmsFlat, dsNone, true, dsTop},
               {bmsOffice11, dsNone, false, dsBottom}, {bmsOffice11, dsNone, true, dsTop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.Style) << " dock " << int(c.Dock) << " at edge " << c.AtEdge);
    Manager->SetStyle(c.Style);
    if (c.Dock == dsNone) {
      Bar->SetFloatLeft(40);
      Bar->SetFloatTop(60);
      Bar->SetDockingStyle(dsNone);
      Pump();
      // At the foot only the caption stays above the work area's bottom.
      if (c.AtEdge) Bar->SetFloatTop(work.bottom - 24);
    } else {
      Bar->SetDockingStyle(c.Dock);
      if (c.Dock == dsTop)
        Form->SetBounds(20, c.AtEdge ? work.bottom - 90 : 60, 240, 90);
      else
        Form->SetBounds(c.AtEdge ? work.right - 160 : 60, 20, 160, 200);
    }
    Pump();
    const TRect mark = Toolbar()->MarkScreenRect();
    ASSERT_FALSE(IsRectEmpty(&mark));
    const TPoint centre{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    FDisplay.MoveMouse(centre.x, centre.y);
    Pump();
    FDisplay.Click(centre.x, centre.y);
    Pump();
    ASSERT_TRUE(Quick());
    ASSERT_EQ(Toolbar()->MarkState(), 2);
    const TRect w = ScreenBounds(Quick());
    const bool placed = c.PopupSide == dsBottom ? w.top == mark.bottom
                        : c.PopupSide == dsTop  ? w.bottom == mark.top
                        : c.PopupSide == dsLeft ? w.right == mark.left
                                                : w.left == mark.right;
    ASSERT_TRUE(placed) << "popup " << w.left << "," << w.top << "," << w.right << "," << w.bottom;
    // The corner is framed; along the middle of each side the one toward the popup is open, the
    // opposite one framed.
    const uint32_t corner = FDisplay.ScreenPixel(mark.left, mark.top);
    const Integer mx = (mark.left + mark.right) / 2, my = (mark.top + mark.bottom) / 2;
    auto side = [&](TdxBarDockingStyle S) {
      switch (S) {
        case dsTop: return FDisplay.ScreenPixel(mx, mark.top);
        case dsBottom: return FDisplay.ScreenPixel(mx, mark.bottom - 1);
        case dsLeft: return FDisplay.ScreenPixel(mark.left, my);
        default: return FDisplay.ScreenPixel(mark.right - 1, my);
      }
    };
    const TdxBarDockingStyle opposite = c.PopupSide == dsTop    ? dsBottom
                                        : c.PopupSide == dsBottom ? dsTop
                                        : c.PopupSide == dsLeft   ? dsRight
                                                                  : dsLeft;
    EXPECT_NE(side(c.PopupSide), corner);
    EXPECT_EQ(side(opposite), corner);
    SaveScreen(TRect{std::min<Integer>(mark.left, w.left) - 4, std::min<Integer>(mark.top, w.top) - 4,
                     std::max<Integer>(mark.right, w.right) + 4, std::max<Integer>(mark.bottom, w.bottom) + 4},
               std::string("open-mark-") + (c.Style == bmsFlat ? "flat" : "office11") + "-dock" +
                   std::to_string(int(c.Dock)) + "-side" + std::to_string(int(c.PopupSide)));
    Controller->ClosePopups();
    ExpectClosed("closed");
    FDisplay.MoveMouse(5, 5);
    Pump();
  }
}

// Every way the popup closes leaves nothing behind: a press outside (left or right), the mark
// again, Escape, the selection moving to another toolbar (on the close timer), the controller
// closing its popups and the form losing the activation. Moving over the popup's own links keeps it open.
TEST_F(BarQuickControlTest, ClosingLeavesNothingBehind) {
  struct TCase {
    const char* Name;
    std::function<void()> Close;
  };
  const std::vector<TCase> cases{
      {"press outside", [&] { ClickAt(Form, 10, 200); }},
      {"right press outside",
       [&] {
         TPoint p = Form->ClientToScreen(TPoint{100, 200});
         FDisplay.Click(p.x, p.y, VK_RBUTTON);
         Pump();
       }},
      {"mark", [&] { PressMark(); }},
      {"mark with the menu open",
       [&] {
         TdxBarItemLinks* links = Quick()->ItemLinks();
         ClickLink(Quick(), links->GetLink(links->Count() - 1));
         ASSERT_TRUE(Quick() && Quick()->Active());
         PressMark();
       }},
      {"escape",
       [&] {
         FDisplay.Key(VK_ESCAPE);
         Pump();
       }},
      {"selection in another toolbar",
       [&] {
         // The popup's own links keep it.
         TPoint own = LinkCentre(Quick(), Quick()->ItemLinks()->GetLink(0));
         FDisplay.MoveMouse(own.x, own.y);
         Pump();
         AdvanceClock(400);
         Pump();
         ASSERT_TRUE(Quick());
         TPoint p = LinkCentre(Tools->GetBarControl(), Tools->ItemLinks()->GetLink(0));
         FDisplay.MoveMouse(p.x, p.y);
         Pump();
         ASSERT_TRUE(Quick()) << "waits for the timer";
         EXPECT_TRUE(Quick()->CloseTimer()->Enabled());
         AdvanceClock(250);
         Pump();
       }},
      {"controller", [&] { Controller->ClosePopups(); }},
      {"another form activated",
       [&] {
         TForm* other = CreateForm<TForm>(Application);
         other->SetBounds(400, 400, 100, 100);
         other->Show();
         SetActiveWindow(other->Handle());
         Pump();
         delete other;
         SetActiveWindow(Form->Handle());
         Pump();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PressMark();
    ASSERT_TRUE(Quick());
    c.Close();
    ExpectClosed(c.Name);
    EXPECT_TRUE(Clicked.empty());
    // The mark opens it again afterwards.
    FDisplay.MoveMouse(5, 5);
    Pump();
    PressMark();
    EXPECT_TRUE(Quick());
    Controller->ClosePopups();
    ExpectClosed("again");
  }
}

// The mark reached by the keyboard opens the popup with Enter; Escape closes it.
TEST_F(BarQuickControlTest, EnterOnTheMarkOpensThePopupAndEscapeClosesIt) {
  TdxBarAccessibilityHelper* mark = Toolbar()->MarkAccessibilityHelper();
  ASSERT_TRUE(mark);
  Word key = VK_RETURN;
  ASSERT_TRUE(mark->ProcessNavigationKey(key));
  Pump();
  ASSERT_TRUE(Quick());
  EXPECT_EQ(Toolbar()->MarkState(), 2);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  ExpectClosed("escape");
}

// A site that changes size while the popup is the open bar (a new bar makes the left site
// wider) leaves the popup open, as it leaves a menu.
TEST_F(BarQuickControlTest, ASiteChangingSizeLeavesThePopupOpen) {
  TdxBarAccessibilityHelper* mark = Toolbar()->MarkAccessibilityHelper();
  ASSERT_TRUE(mark);
  Word key = VK_RETURN;
  ASSERT_TRUE(mark->ProcessNavigationKey(key));
  Pump();
  ASSERT_TRUE(Quick());
  // The keyboard walks into the popup: it is the open bar now.
  FDisplay.Key(VK_DOWN);
  Pump();
  ASSERT_TRUE(Quick());
  ASSERT_EQ(GetActiveBarControl(), Quick());
  TdxDockControl* left = Manager->Bars()->GetDockControl(dsLeft);
  const Integer before = left->Width();
  TdxBar* more = AddBar("More", dsLeft);
  more->ItemLinks()->AddItemLink(Add("Help"));
  Pump();
  ASSERT_GT(left->Width(), before);
  ASSERT_TRUE(Quick());
  EXPECT_TRUE(IsWindowVisible(Quick()->Handle()));
  EXPECT_EQ(Toolbar()->MarkState(), 2);
  Controller->ClosePopups();
  EXPECT_EQ(Quick(), nullptr);
}

// While the popup is open (and not active) it is the bar that counts: another bar's control
// finds a drop-down open, the popup itself does not, and Alt is no menu key; afterwards neither.
TEST_F(BarQuickControlTest, TheOpenPopupCountsAsTheOpenBar) {
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_TRUE(nav);
  PressMark();
  ASSERT_TRUE(Quick());
  ASSERT_FALSE(Quick()->Active());
  EXPECT_TRUE(IsBarDropDownOpen(Tools->GetBarControl(), false));
  EXPECT_FALSE(IsBarDropDownOpen(Quick(), false));
  EXPECT_FALSE(nav->IsMenuKey(VK_MENU));
  EXPECT_EQ(nav->NavigationBar(), Quick());
  Controller->ClosePopups();
  ExpectClosed("controller");
  EXPECT_FALSE(IsBarDropDownOpen(Tools->GetBarControl(), false));
  EXPECT_EQ(nav->NavigationBar(), nullptr);
}

// A click on a copy runs its item once and closes the popup; a right press in the popup opens no
// customizing menu and keeps it open.
TEST_F(BarQuickControlTest, ChoosingALinkRunsItAndTheRightButtonDoesNothing) {
  PressMark();
  ASSERT_TRUE(Quick());
  TdxBarItemLink* copy = Quick()->ItemLinks()->GetLink(1);
  String caption = copy->Item()->Caption();
  ClickLink(Quick(), copy, VK_RBUTTON);
  ASSERT_TRUE(Quick());
  EXPECT_EQ(Controller->OpenPopup(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Quick()->Handle()));
  EXPECT_TRUE(Clicked.empty());
  ClickLink(Quick(), Quick()->ItemLinks()->GetLink(1));
  EXPECT_EQ(Clicked, std::vector<String>{caption});
  ExpectClosed("after the click");
}

// The custom colour button of a colour combo runs the item's click: on a toolbar (no popup bar)
// the button stays pressed meanwhile; a popup bar window, closed like a menu, leaves it unpressed.
TEST_F(BarQuickControlTest, TheCustomColourButtonClosesAPopupButPressesOnAToolbar) {
  auto* combo = static_cast<TdxBarColorCombo*>(Manager->AddItem(TdxBarColorCombo::StaticClass()));
  combo->SetShowCustomColorButton(true);
  Tools->ItemLinks()->AddItemLink(combo);
  Pump();
  for (bool inPopup : {false, true}) {
    SCOPED_TRACE(inPopup ? "popup" : "toolbar");
    TOpenedBarControl* popup = nullptr;
    TdxBarItemLink* link = combo->Links(0);
    if (inPopup) {
      popup = new TOpenedBarControl(Toolbar(), Tools);
      link = popup->ItemLinks()->AddItemLink(combo);
      TRect b = ScreenBounds(Toolbar());
      popup->ShowAsPopupAt(TRect{b.left, b.bottom, b.left + 1, b.bottom + 1}, true);
      Pump();
      ASSERT_TRUE(popup->HandleAllocated() && IsWindowVisible(popup->Handle()));
    }
    auto* control = dynamic_cast<TdxBarColorComboControl*>(link->Control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->IsNotPopupBar(), !inPopup);
    TObjectLinkGuard alive(control), popupAlive(popup);
    Integer clicks = 0;
    bool pressed = false;
    // An assigned click handler keeps the colour dialog closed.
    combo->SetOnClick([&](TObject*) {
      ++clicks;
      pressed = alive.Alive() && control->Pressed();
    });
    control->PressCustomColorButton();
    Pump();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pressed, !inPopup);
    if (alive.Alive()) {
      EXPECT_FALSE(control->Pressed());
    }
    if (popupAlive.Alive()) delete popup;
    Pump();
  }
}

// "&Add or Remove Buttons" opens the quick customization menu: an entry per link and
// "&Customize..."; unchecking an entry hides the link and keeps the menu open; a
// press outside closes menu and popup together.
TEST_F(BarQuickControlTest, AddOrRemoveButtonsOpensTheCheckEntries) {
  TdxBarItemLinks* entries = OpenAddOrRemoveButtons();
  ASSERT_TRUE(entries);
  TdxBarItemLinks* own = Bar->ItemLinks();
  // A bar made in code cannot be reset: "&Customize..." begins the group.
  ASSERT_EQ(entries->Count(), own->Count() + 1);
  for (Integer i = 0; i < own->Count(); ++i) EXPECT_EQ(entries->GetLink(i)->Control()->CaptionText(), own->GetLink(i)->Item()->Caption());
  EXPECT_EQ(entries->GetLink(own->Count())->Item()->Caption(), "&Customize...");
  EXPECT_TRUE(entries->GetLink(own->Count())->BeginGroup());
  auto* menu = dynamic_cast<TdxBarQuickAccessSubControl*>(entries->BarControl());
  ASSERT_TRUE(menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
  EXPECT_TRUE(menu->IsQuickCustomizationBar());
  EXPECT_EQ(menu->ParentBar(), Quick());
  EXPECT_EQ(GetActiveBarControl(), menu);
  SaveScreen(TRect{0, 0, 400, 460}, "quick-control-menu");

  ClickLink(menu, entries->GetLink(2));
  EXPECT_FALSE(own->GetLink(2)->Visible());
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  ASSERT_TRUE(Quick());
  // The toolbar shrank: the popup's opener is the mark where it lies now.
  EXPECT_EQ(Quick()->OwnerBounds(), MarkOnScreen());
  EXPECT_TRUE(Clicked.empty());

  ClickAt(Form, 10, 200);
  ExpectClosed("press outside the menu");
  EXPECT_FALSE(own->GetLink(2)->Visible());

  // "&Customize..." closes menu and popup and starts customizing.
  PressMark();
  ASSERT_TRUE(Quick());
  ClickLink(Quick(), Quick()->ItemLinks()->GetLink(Quick()->ItemLinks()->Count() - 1));
  TdxBarItemLinks* again = dynamic_cast<TdxBarQuickAccessItem*>(
                               Quick()->ItemLinks()->GetLink(Quick()->ItemLinks()->Count() - 1)->Item())->ItemLinks();
  ClickLink(again->BarControl(), again->GetLink(again->Count() - 1));
  EXPECT_TRUE(Manager->IsCustomizing());
  ExpectClosed("customize");
  EXPECT_EQ(Toolbar()->MarkState(), 0);
  Manager->SwitchCustomizing(false);
  Pump();
}

// The popup belongs to the form its toolbar lies on, also when the toolbar's site is on a form
// other than the manager's.
TEST_F(BarQuickControlTest, ThePopupsFormIsItsToolbarsForm) {
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(320, 40, 200, 160);
  auto* site = new TdxBarDockControl(other);
  site->SetParent(other);
  site->SetBarManager(Manager);
  site->SetDockAlign(dalTop);
  other->Show();
  for (auto [bar, form] : {std::pair<TdxBar*, TCustomForm*>{Bar, Form}, {Tools, other}}) {
    SCOPED_TRACE(bar->Caption());
    if (form == other) bar->SetDockControl(site);
    Pump();
    TdxBarControl* toolbar = bar->GetBarControl();
    ASSERT_TRUE(toolbar);
    ASSERT_EQ(toolbar->GetHostForm(), form);
    toolbar->ChangeMarkState(2);
    Pump();
    ASSERT_TRUE(Quick());
    EXPECT_EQ(Quick()->ParentBarControl(), toolbar);
    EXPECT_EQ(Quick()->GetHostForm(), form);
    toolbar->ChangeMarkState(0);
    Pump();
    EXPECT_EQ(Quick(), nullptr);
  }
  Tools->SetDockControl(nullptr);
  Pump();
  delete other;
}

// Checking an entry off and on again lays the toolbar out anew, docked or floating, in every look:
// the links after it move up and the toolbar shrinks; then the link is back at its place and the
// toolbar at its size, with the menu open all along.
TEST_F(BarQuickControlTest, CheckingAnEntryLaysTheToolbarOutAgain) {
  Form->SetWidth(700);
  Bar->SetFloatLeft(300);
  Bar->SetFloatTop(300);
  Bar->SetFloatClientWidth(1000);  // floating, the links stand in one row as docked
  const struct {
    TdxBarManagerStyle Style;
    TdxBarDockingStyle Docking;
  } cases[]{{bmsStandard, dsTop}, {bmsEnhanced, dsTop}, {bmsFlat, dsTop}, {bmsOffice11, dsTop},
            {bmsStandard, dsNone}, {bmsEnhanced, dsNone}, {bmsOffice11, dsNone}};
  TdxBarItemLinks* own = Bar->ItemLinks();
  TdxBarItemLink* print = own->GetLink(3);
  TdxBarItemLink* next = own->GetLink(4);
  auto width = [](const TRect& R) { return R.right - R.left; };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "look " << c.Style << ", docking " << c.Docking);
    Manager->SetStyle(c.Style);
    Bar->SetDockingStyle(c.Docking);
    Pump();
    const TRect bar = ScreenBounds(Toolbar()), place = print->ItemRect(), after = next->ItemRect();
    ASSERT_FALSE(IsRectEmpty(&after));
    Toolbar()->ChangeMarkState(2);
    Pump();
    ASSERT_TRUE(Quick());
    TdxBarItemLinks* links = Quick()->ItemLinks();
    auto* access = dynamic_cast<TdxBarQuickAccessItem*>(links->GetLink(links->Count() - 1)->Item());
    ASSERT_TRUE(access);
    ClickLink(Quick(), links->GetLink(links->Count() - 1));
    TdxBarItemLinks* entries = access->ItemLinks();
    TCustomdxBarControl* menu = entries->BarControl();
    ASSERT_TRUE(menu && menu->HandleAllocated());
    TdxBarItemLink* entry = entries->GetLink(3);
    ASSERT_EQ(dynamic_cast<TdxBarQuickCustItemControl*>(entry->Control())->Represented(), print);

    ClickLink(menu, entry);
    ASSERT_FALSE(print->Visible());
    EXPECT_TRUE(IsWindowVisible(menu->Handle()));
    EXPECT_EQ(next->ItemRect().left, place.left);
    EXPECT_EQ(width(ScreenBounds(Toolbar())), width(bar) - (after.left - place.left));

    ClickLink(menu, entry);
    ASSERT_TRUE(print->Visible());
    EXPECT_TRUE(IsWindowVisible(menu->Handle()));
    EXPECT_EQ(print->ItemRect(), place);
    EXPECT_EQ(next->ItemRect(), after);
    EXPECT_EQ(width(ScreenBounds(Toolbar())), width(bar));
    Controller->ClosePopups();
    Pump();
  }
}

// The check entries stand only for the links whose items show now, and each still shows or
// hides its own link when links before it have none.
TEST_F(BarQuickControlTest, AddOrRemoveButtonsListsOnlyTheLinksWhoseItemsShow) {
  struct {
    const char* Name;
    TdxBarItemVisible Visible;
    bool Listed;
  } cases[] = {{"Open", ivNever, false}, {"Print", ivInCustomizing, false}, {"Cut", ivAlways, true}};
  TdxBarItemLinks* own = Bar->ItemLinks();
  for (const auto& c : cases) own->GetLink(own->IndexOfItemName(c.Name))->Item()->SetVisible(c.Visible);
  Pump();
  TdxBarItemLinks* entries = OpenAddOrRemoveButtons();
  ASSERT_TRUE(entries);
  std::vector<String> listed;
  TdxBarItemLink* saveEntry = nullptr;
  for (Integer i = 0; i < entries->Count(); ++i)
    if (auto* c = dynamic_cast<TdxBarQuickCustItemControl*>(entries->GetLink(i)->Control())) {
      listed.push_back(c->CaptionText());
      if (c->Represented() == own->GetLink(own->IndexOfItemName("Save"))) saveEntry = entries->GetLink(i);
    }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(std::find(listed.begin(), listed.end(), String(c.Name)) != listed.end(), c.Listed);
  }
  EXPECT_EQ(static_cast<Integer>(listed.size()), own->GetAvailableLinkCount());

  ASSERT_TRUE(saveEntry);
  ClickLink(entries->BarControl(), saveEntry);
  EXPECT_FALSE(own->GetLink(own->IndexOfItemName("Save"))->Visible());
  EXPECT_TRUE(own->GetLink(own->IndexOfItemName("Open"))->Visible());
  ClickAt(Form, 10, 200);
  ExpectClosed("press outside the menu");
}

// Each check entry carries the picture, hint and shortcut of the toolbar link it stands for and
// draws, in every look, a check square as wide as the row is high at its left: the tick for a
// shown link, none for a hidden one, and the link's picture past the square.
TEST_F(BarQuickControlTest, CheckEntriesDrawTheirSquareAndTheLinksPicture) {
  TBitmap pic;
  pic.SetSize(16, 16);
  pic.Canvas()->Brush()->SetColor(clRed);
  pic.Canvas()->FillRect(TRect{0, 0, 16, 16});
  pic.Canvas()->SetPixels(0, 15, clWhite);  // the transparent colour
  auto* cut = static_cast<TdxBarButton*>(Bar->ItemLinks()->GetLink(4)->Item());
  cut->SetGlyph(&pic);
  cut->SetHint("Cut the selection");
  cut->SetShortCut(TextToShortCut("Ctrl+X"));
  TdxBarItemLinks* own = Bar->ItemLinks();
  own->GetLink(3)->SetVisible(false);
  for (const auto& look : kLooks) {
    SCOPED_TRACE(look.Name);
    Manager->SetStyle(look.Style);
    Pump();
    TdxBarItemLinks* entries = OpenAddOrRemoveButtons();
    ASSERT_TRUE(entries);
    TCustomdxBarControl* menu = entries->BarControl();
    ASSERT_TRUE(menu && menu->HandleAllocated());
    Pump();
    TdxBarItemControl* c = entries->GetLink(4)->Control();
    ASSERT_TRUE(c);
    c->CalcDrawParams();
    EXPECT_EQ(c->DrawParams()->Glyph, cut->Glyph());
    EXPECT_EQ(c->DrawParams()->ShortCutText, "Ctrl+X");
    EXPECT_EQ(c->HintText(), "Cut the selection");
    // A row is wider than a plain menu button of the same caption by its height.
    TRect row = entries->GetLink(4)->ItemRect();
    Integer h = row.bottom - row.top;
    EXPECT_GE(c->ControlWidth(), h + c->TextWidth());
    // The link's picture lies past the check square, none of it inside.
    auto reds = [&](Integer From, Integer To) {
      Integer n = 0;
      for (Integer y = row.top; y < row.bottom; ++y)
        for (Integer x = From; x < To; ++x) {
          // faded in the flat looks, red all the same
          COLORREF px = ScreenAt(menu, x, y);
          n += GetRValue(px) > 200 && GetGValue(px) < 140 && GetBValue(px) < 140;
        }
      return n;
    };
    EXPECT_EQ(reds(row.left, row.left + h), 0);
    EXPECT_GE(reds(row.left + h, row.right), 16 * 16 - 16);
    // The tick: text-coloured pixels in the middle of the square of a shown link only.
    auto ink = [&](Integer Index) {
      TRect r = entries->GetLink(Index)->ItemRect();
      Integer n = 0;
      for (Integer y = r.top + h / 4; y < r.bottom - h / 4; ++y)
        for (Integer x = r.left + h / 4; x < r.left + h - h / 4; ++x) {
          COLORREF px = ScreenAt(menu, x, y);
          n += GetRValue(px) < 80 && GetGValue(px) < 80 && GetBValue(px) < 80;
        }
      return n;
    };
    EXPECT_GE(ink(2), 7);
    EXPECT_EQ(ink(3), 0);
    if (look.Style == bmsFlat) {
      // The gap above "&Customize..." shows the menu's own background past the row's check
      // square, with no band of the toolbar colour.
      TdxBarItemLink* last = entries->GetLink(entries->Count() - 1);
      ASSERT_TRUE(last->BeginGroup());
      TRect r = last->ItemRect();
      LOGBRUSH lb{};
      GetObject(menu->Painter()->ToolbarBrush(), sizeof lb, &lb);
      const COLORREF background = ScreenAt(menu, r.left + 1, r.top - 2);
      EXPECT_NE(background, lb.lbColor & 0xFFFFFF);
      Integer run = 0;
      while (run < 200 && ScreenAt(menu, r.left + run, r.top - 2) == background) ++run;
      EXPECT_GT(run, last->Control()->MenuExtraIndent());
    }
    SaveScreen(TRect{0, 0, 400, 460}, std::string("quick-control-entries-") + look.Name);
    ClickAt(Form, 10, 200);
    ExpectClosed(look.Name);
  }
}

// The popup goes with its toolbar, its bar or its manager, open or with its menu open.
TEST_F(BarQuickControlTest, NothingLeftWhenTheToolbarOrManagerGoes) {
  struct TCase {
    const char* Name;
    bool Menu;
    std::function<void()> Free;
  };
  const std::vector<TCase> cases{
      {"bar", false, [&] { delete Bar; }},
      {"bar with menu", true, [&] { delete Bar; }},
      {"hidden", false, [&] { Bar->SetVisible(false); }},
      {"manager", false, [&] { delete Manager; }},
      {"manager with menu", true, [&] { delete Manager; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!Manager) {
      Manager = new TdxBarManager(Form);
      Tools = AddBar("Tools", dsBottom);
    }
    if (!Bar) {
      Bar = AddBar("Standard", dsTop);
      for (Integer i = 0; i < 10; ++i) {
        static Integer serial = 0;
        String name = "Extra" + std::to_string(++serial);
        Bar->ItemLinks()->AddItemLink(Add(name.c_str()));
      }
    }
    Bar->SetVisible(true);
    Pump();
    PressMark();
    ASSERT_TRUE(Quick());
    HWND popup = Quick()->Handle();
    TdxBarItemLinks* links = Quick()->ItemLinks();
    if (c.Menu) ClickLink(Quick(), links->GetLink(links->Count() - 1));
    c.Free();
    Pump();
    EXPECT_EQ(Quick(), nullptr);
    EXPECT_FALSE(IsWindow(popup));
    if (std::string(c.Name).starts_with("manager")) {
      Manager = nullptr;
      Bar = nullptr;
    } else if (std::string(c.Name).starts_with("bar")) {
      Bar = nullptr;
    }
    if (Manager) {
      Integer hidden = 0;
      for (Integer i = 0; i < Manager->Bars()->Count(); ++i) hidden += Manager->Bars()->GetBar(i)->Hidden();
      EXPECT_EQ(hidden, 0);
    }
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      EXPECT_FALSE(IsWindowVisible(h) && dynamic_cast<TCustomdxBarControl*>(FindControl(h)) &&
                   static_cast<TCustomdxBarControl*>(FindControl(h))->IsTemporaryBar());
  }
}

// A form resized from outside lays its toolbar out again under a still pointer: when the mark
// moves away from the pointer, its "More Buttons" hint and its light go; the new mark lights
// again when the pointer reaches it. A resize that leaves the mark under the pointer keeps both.
TEST_F(BarQuickControlTest, MarkMovedAwayByAResizeDropsItsHint) {
  struct Case {
    const char* How;
    std::function<void(TForm*)> Resize;
    bool MarkStays;
  };
  const Case cases[] = {
      {"wider by SetWidth", [](TForm* F) { F->SetWidth(560); }, false},
      {"wider by SetWindowPos",
       [](TForm* F) { SetWindowPos(F->Handle(), nullptr, 0, 0, 520, F->Height(), SWP_NOMOVE | SWP_NOZORDER); }, false},
      {"taller by SetHeight", [](TForm* F) { F->SetHeight(340); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.How);
    Form->SetBounds(20, 20, 240, 300);
    Pump();
    ASSERT_TRUE(Toolbar()->ShowsMark());
    TPoint away = Toolbar()->ClientToScreen(TPoint{Toolbar()->ClientWidth() / 2, Toolbar()->ClientHeight() + 60});
    FDisplay.MoveMouse(away.x, away.y);
    AdvanceClock(1000);
    Pump();
    TPoint p = MarkCentre();
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    ASSERT_EQ(Toolbar()->MarkState(), 1);
    AdvanceClock(1000);
    Pump();
    ASSERT_NE(BarHintWindow(), nullptr);
    ASSERT_TRUE(IsWindowVisible(BarHintWindow()->Handle()));
    TRect before = MarkOnScreen();
    c.Resize(Form);
    Pump();
    TRect after = MarkOnScreen();
    EXPECT_EQ(EqualRect(&before, &after) != 0, c.MarkStays);
    EXPECT_EQ(Toolbar()->MarkState(), c.MarkStays ? 1 : 0);
    EXPECT_EQ(IsWindowVisible(BarHintWindow()->Handle()) != 0, c.MarkStays);
    if (!c.MarkStays) SaveScreen(TRect{0, 0, 620, 380}, "toolbar-mark-after-resize");
    // The bar still hears the pointer: the mark where it now lies lights and hints.
    p = MarkCentre();
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    EXPECT_EQ(Toolbar()->MarkState(), 1);
    AdvanceClock(1000);
    Pump();
    EXPECT_TRUE(IsWindowVisible(BarHintWindow()->Handle()));
    FDisplay.MoveMouse(away.x, away.y);
    Pump();
    EXPECT_EQ(Toolbar()->MarkState(), 0);
  }
}

// A floating bar's mark lies in its caption. The pointer lights it and its "More Buttons" hint
// shows; leaving it through the frame above, where the bar hears no mouse move, puts it out
// within the mark's 50 ms watch; a press opens the popup under it, a second press closes it.
TEST_F(BarQuickControlTest, AFloatingBarsCaptionMarkLightsHintsAndOpensThePopup) {
  Manager->SetStyle(bmsOffice11);
  Bar->SetDockingStyle(dsNone);
  Pump();
  TdxBarControl* w = Toolbar();
  ASSERT_EQ(w->DockingStyle(), dsNone);
  ASSERT_TRUE(w->ShowsCaptionMark());
  TRect mark = w->CaptionMarkRect();
  const TRect window = ScreenBounds(w);
  OffsetRect(&mark, window.left, window.top);
  const TPoint centre{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
  FDisplay.MoveMouse(centre.x, centre.y);
  Pump();
  EXPECT_EQ(w->MarkState(), 1);
  AdvanceClock(1000);
  Pump();
  ASSERT_NE(BarHintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(BarHintWindow()->Handle()));
  auto* hint = dynamic_cast<TdxBarHintViewInfo*>(BarHintWindow()->ViewInfo());
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->Text(), "More Buttons");
  FDisplay.MoveMouse(centre.x, window.top);
  Pump();
  AdvanceClock(60);
  Pump();
  EXPECT_EQ(w->MarkState(), 0);

  FDisplay.MoveMouse(centre.x, centre.y);
  Pump();
  FDisplay.Click(centre.x, centre.y);
  Pump();
  TdxBarQuickControl* q = Quick();
  ASSERT_TRUE(q);
  EXPECT_EQ(w->QuickPopup(), q);
  EXPECT_EQ(w->MarkState(), 2);
  EXPECT_EQ(q->OwnerBounds(), mark);
  EXPECT_EQ(ScreenBounds(q).top, mark.bottom);
  SaveScreen(TRect{0, 0, 500, 400}, "floating-caption-mark-popup");
  FDisplay.Click(centre.x, centre.y);
  Pump();
  ExpectClosed("second press on the caption mark");
}

// A look that tells for which bar window it made a hint and by what rectangle it placed it: just
// under that rectangle, 7 pixels down.
class THintPlacingLook : public TdxBarStandardPainter {
public:
  TdxBarCustomHintViewInfo* CreateHintViewInfo(TdxBarManager* AManager, const String& HintText, const String& ShortCutText,
                                               TdxBarScreenTip* AScreenTip) const override {
    ++Made;
    return TdxBarStandardPainter::CreateHintViewInfo(AManager, HintText, ShortCutText, AScreenTip);
  }
  TPoint HintWindowPosition(TCustomdxBarControl* BarControl, const TRect& ItemScreenRect, Integer Height,
                            TPoint Cursor) const override {
    (void)Height, (void)Cursor;
    PlacedFor = BarControl;
    PlacedBy = ItemScreenRect;
    return TPoint{ItemScreenRect.left, ItemScreenRect.bottom + 7};
  }
  mutable Integer Made = 0;
  mutable TCustomdxBarControl* PlacedFor = nullptr;
  mutable TRect PlacedBy{};
};
// A site whose bars draw in a look of their own.
class THintLookSite : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  TdxBarPainter* Painter() const override { return Look; }
  TdxBarPainter* Look = nullptr;
};

// The hint of a bar window's own part, a toolbar's mark or the detach caption of a menu opened
// from it, is made by that window's look and placed by the part's rectangle on the screen, as the
// hints of its buttons are.
TEST_F(BarQuickControlTest, TheHintOfAMarkOrDetachCaptionIsTheBarWindowsOwnAndPlacedByIt) {
  THintPlacingLook look;
  auto* site = new THintLookSite(Form);
  site->Look = &look;
  site->SetBarManager(Manager);
  site->SetParent(Form);
  site->SetDockAlign(dalTop);
  auto* recent = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  recent->SetCaption("Recent");
  recent->SetDetachable(true);
  for (const char* name : {"Open", "Save"}) recent->ItemLinks()->AddItemLink(Manager->GetItemByName(name));
  TdxBar* own = AddBar("Own", dsTop);
  for (const char* name : {"Play", "Pause", "Stop", "Rewind", "Forward", "Record", "Mute", "Loop"})
    own->ItemLinks()->AddItemLink(Add(name));
  own->ItemLinks()->AddItemLink(recent);
  own->SetDockControl(site);
  Pump();
  TdxBarControl* toolbar = own->GetBarControl();
  ASSERT_TRUE(toolbar && toolbar->ShowsMark());
  ASSERT_EQ(toolbar->Painter(), &look);

  struct TCase {
    const char* Part;
    const char* Text;
    // Brings the pointer to the part; answers its window and its rectangle on the screen.
    std::function<std::pair<TCustomdxBarControl*, TRect>()> PointAt;
  };
  const TCase cases[] = {
      {"toolbar mark", "More Buttons",
       [&]() -> std::pair<TCustomdxBarControl*, TRect> {
         TRect m = toolbar->MarkRect();
         TPoint o = toolbar->ClientToScreen(TPoint{0, 0});
         OffsetRect(&m, o.x, o.y);
         FDisplay.MoveMouse((m.left + m.right) / 2, (m.top + m.bottom) / 2);
         Pump();
         return {toolbar, m};
       }},
      {"detach caption", "Drag to make this menu float",
       [&]() -> std::pair<TCustomdxBarControl*, TRect> {
         ClickLink(toolbar, own->ItemLinks()->GetLink(8));
         auto* opener = dynamic_cast<TdxBarSubItemControl*>(own->ItemLinks()->GetLink(8)->Control());
         TdxBarSubMenuControl* menu = opener ? opener->SubMenuControl() : nullptr;
         if (!menu || !menu->Visible()) return {nullptr, TRect{}};
         TRect c = menu->DetachCaptionRect();
         RECT w{};
         GetWindowRect(menu->Handle(), &w);
         OffsetRect(&c, w.left, w.top);
         FDisplay.MoveMouse((c.left + c.right) / 2, (c.top + c.bottom) / 2);
         Pump();
         return {menu, c};
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Part);
    look.Made = 0;
    look.PlacedFor = nullptr;
    auto [window, part] = c.PointAt();
    ASSERT_NE(window, nullptr);
    AdvanceClock(1000);
    Pump();
    ASSERT_NE(BarHintWindow(), nullptr);
    ASSERT_TRUE(IsWindowVisible(BarHintWindow()->Handle()));
    auto* hint = dynamic_cast<TdxBarHintViewInfo*>(BarHintWindow()->ViewInfo());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Text(), c.Text);
    EXPECT_EQ(look.Made, 1);
    EXPECT_EQ(look.PlacedFor, window);
    EXPECT_EQ(look.PlacedBy, part);
    const TRect shown = ScreenBounds(BarHintWindow());
    EXPECT_EQ(shown.left, part.left);
    EXPECT_EQ(shown.top, part.bottom + 7);
  }
}

// While the form of a docked toolbar is not the active window, the pointer lights nothing on the
// toolbar; it does again once the form is active.
TEST_F(BarQuickControlTest, AnInactiveFormKeepsThePointerFromItsToolbars) {
  TdxBarControl* tools = Tools->GetBarControl();
  TdxBarItemLink* options = Tools->ItemLinks()->GetLink(0);
  auto lights = [&] {
    FDisplay.MoveMouse(2, 2);
    Pump();
    TPoint p = LinkCentre(tools, options);
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    return options->Control() && tools->SelectedControl() == options->Control();
  };
  EXPECT_TRUE(lights());
  TForm* other = CreateForm<TForm>(Application);
  other->SetBounds(420, 400, 120, 80);
  other->Show();
  Pump();
  ASSERT_EQ(GetActiveWindow(), other->Handle());
  EXPECT_FALSE(lights());
  SetActiveWindow(Form->Handle());
  Pump();
  EXPECT_TRUE(lights());
  delete other;
}

// An open popup of a kind that keeps the pointer to itself leaves it only to the bar windows
// opened from it: the pointer lights nothing on the other toolbars, its own toolbar included;
// a popup of the plain kind leaves the other toolbars alone.
TEST_F(BarQuickControlTest, APopupThatKeepsThePointerLeavesItOnlyToItselfAndWhatItOpened) {
  auto* site = new TDockControlOf<TPointerKeepingToolbar>(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  site->SetDockAlign(dalTop);
  TdxBar* keeping = AddBar("Keeping", dsTop);
  for (const char* name : {"Play", "Pause", "Stop", "Rewind", "Forward", "Record", "Mute", "Loop"})
    keeping->ItemLinks()->AddItemLink(Add(name));
  keeping->SetDockControl(site);
  Pump();
  ASSERT_TRUE(dynamic_cast<TPointerKeepingToolbar*>(keeping->GetBarControl()));
  ASSERT_TRUE(keeping->GetBarControl()->ShowsMark());
  TdxBarControl* tools = Tools->GetBarControl();
  TdxBarItemLink* options = Tools->ItemLinks()->GetLink(0);
  auto pointAt = [&](TWinControl* W) {
    TRect r = ScreenBounds(W);
    FDisplay.MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  };
  auto lights = [&] {
    FDisplay.MoveMouse(2, 2);
    Pump();
    TPoint p = LinkCentre(tools, options);
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    return options->Control() && tools->SelectedControl() == options->Control();
  };
  TdxBarButton* zoom = Add("Zoom");
  struct Case {
    TdxBar* Owner;
    bool Keeps;
  } cases[] = {{keeping, true}, {Bar, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Owner->Caption());
    TdxBarControl* owner = c.Owner->GetBarControl();
    TRect m = owner->MarkRect();
    TPoint mark = owner->ClientToScreen(TPoint{(m.left + m.right) / 2, (m.top + m.bottom) / 2});
    FDisplay.MoveMouse(mark.x, mark.y);
    Pump();
    FDisplay.Click(mark.x, mark.y);
    Pump();
    TdxBarQuickControl* q = Quick();
    ASSERT_TRUE(q);
    ASSERT_EQ(q->BlocksOtherBarsMouse(), c.Keeps);
    // A bar window opened from the popup, beside it.
    auto* opened = new TOpenedBarControl(q, Tools);
    opened->ItemLinks()->AddItemLink(zoom);
    TRect qr = ScreenBounds(q);
    opened->ShowAsPopupAt(TRect{qr.right, qr.top, qr.right + 1, qr.top + 1}, true);
    Pump();
    ASSERT_TRUE(opened->HandleAllocated() && IsWindowVisible(opened->Handle()));
    ASSERT_TRUE(q->IsAncestorBarOf(opened));
    const struct {
      TdxBarControl* Window;
      bool Ignores;
      const char* What;
    } windows[] = {{q, false, "the popup"},
                   {opened, false, "a window opened from the popup"},
                   {owner, c.Keeps, "the popup's own toolbar"},
                   {tools, c.Keeps, "another toolbar"}};
    for (const auto& w : windows) {
      SCOPED_TRACE(w.What);
      pointAt(w.Window);
      EXPECT_EQ(w.Window->IgnoresMouse(false), w.Ignores);
      if (w.Window == opened) {
        delete opened;
        Pump();
      }
    }
    ASSERT_EQ(Quick(), q);
    EXPECT_EQ(lights(), !c.Keeps);
    Controller->ClosePopups();
    Pump();
    EXPECT_EQ(Quick(), nullptr);
  }
  // Once it is closed the pointer lights the other toolbars again; no hidden bar is left.
  EXPECT_TRUE(lights());
  EXPECT_EQ(Manager->Bars()->Count(), BarCount + 1);
}

// Answers the next message box from inside its own loop: notes its text, buttons and the colours
// of its picture, then presses Key.
struct TResetBoxAnswer {
  static inline THeadlessDisplay* Display = nullptr;
  static inline UINT Key = 0;
  static inline String Text;
  static inline std::vector<String> Buttons;
  static inline int Yellow = 0, Blue = 0;
  static void Arm(THeadlessDisplay& ADisplay, UINT AKey) {
    Display = &ADisplay;
    Key = AKey;
    Text = "(no box)";
    Buttons.clear();
    Yellow = Blue = 0;
    SetTimer(nullptr, 0, 10, &Fire);
    AdvanceClock(20);
  }
  static void Fire(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    HWND box = FindWindow("StdCtl.MessageBox", nullptr);
    Text = MessageBoxText(box);
    for (HWND b = GetWindow(box, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
      char t[64] = {};
      GetWindowText(b, t, sizeof t);
      Buttons.push_back(t);
    }
    UpdateWindow(box);
    POINT o{0, 0};
    ClientToScreen(box, &o);
    for (int y = 0; y < 56; ++y)
      for (int x = 0; x < 56; ++x) {
        uint32_t c = Display->ScreenPixel(o.x + x, o.y + y) & 0xFFFFFF;
        Yellow += c == 0xFAC800;
        Blue += c == 0x005AC8;
      }
    Display->Key(Key);
  }
};

class BarQuickResetTest : public TStreamedBarsTest<> {};

// The quick customization's "Reset Toolbar" asks with OK and Cancel under the question picture
// (the customizing dialog's reset warns instead), and resets the toolbar on OK only.
TEST_F(BarQuickResetTest, ResetToolbarAsksAQuestionFirst) {
  OpenForm(
      "object FormMain: TForm\n"
      "  Left = 20\n  Top = 20\n  Width = 500\n  Height = 300\n"
      "  object Main: TdxBarManager\n"
      "    object Standard: TdxBar\n"
      "      Caption = 'Standard'\n      DockingStyle = dsTop\n"
      "      ItemLinks = <\n"
      "        item\n          Visible = True\n          ItemName = 'New'\n        end\n"
      "        item\n          Visible = True\n          ItemName = 'Open'\n        end>\n"
      "      Visible = True\n"
      "    end\n"
      "    object New: TdxBarButton\n      Caption = 'New'\n      Category = 0\n    end\n"
      "    object Open: TdxBarButton\n      Caption = 'Open'\n      Category = 0\n    end\n"
      "  end\n"
      "end\n");
  TdxBar* bar = BarOf("Standard");
  ASSERT_TRUE(Manager->CanReset() && bar->CanReset());
  struct Case {
    UINT Key;
    Integer LinksAfter;
  } cases[] = {{VK_ESCAPE, 1}, {VK_RETURN, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    delete bar->ItemLinks()->GetLink(1);
    Pump();
    TdxBarItemLinks entries(Manager);
    bar->GetBarControl()->FillQuickCustomizeLinks(&entries);
    TdxBarItem* reset = nullptr;
    for (Integer i = 0; i < entries.Count(); ++i)
      if (entries.GetLink(i)->Item()->Caption() == "&Reset Toolbar") reset = entries.GetLink(i)->Item();
    ASSERT_NE(reset, nullptr);
    TResetBoxAnswer::Arm(FDisplay, c.Key);
    reset->DirectClick();
    Pump();
    EXPECT_EQ(TResetBoxAnswer::Text, "Are you sure you want to reset the changes made to the 'Standard' toolbar?");
    EXPECT_EQ(TResetBoxAnswer::Buttons, (std::vector<String>{"OK", "Cancel"}));
    EXPECT_EQ(TResetBoxAnswer::Yellow, 0);
    EXPECT_GT(TResetBoxAnswer::Blue, 200);
    EXPECT_EQ(bar->ItemLinks()->Count(), c.LinksAfter);
    GetBarDesignController()->FreeLinkItems(&entries);
  }
}

// A docked toolbar of an enhanced look posts itself a rebuild when its links' recent use changes;
// a floating one, or one in the standard look, does not.
TEST_F(BarQuickControlTest, OnlyDockedToolbarsOfEnhancedLooksPostARebuild) {
  struct Case {
    TdxBarManagerStyle Style;
    TdxBar* Which;
    bool Posts;
  } cases[] = {{bmsEnhanced, Bar, true}, {bmsStandard, Bar, false}, {bmsFlat, Bar, true}, {bmsEnhanced, nullptr, false}};
  TdxBar* floating = AddBar("Floating", dsNone);
  floating->ItemLinks()->AddItemLink(Add("Zoom"));
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Style) + (c.Which ? " docked" : " floating"));
    Manager->SetStyle(c.Style);
    Pump();
    TdxBarControl* w = (c.Which ? c.Which : floating)->GetBarControl();
    ASSERT_NE(w, nullptr);
    static_cast<TCustomdxBarControl*>(w)->ScheduleRebuild();
    MSG msg{};
    EXPECT_EQ(PeekMessage(&msg, w->Handle(), WM_DXBARREBUILD, WM_DXBARREBUILD, PM_REMOVE) != 0, c.Posts);
  }
}

TEST_F(BarQuickControlTest, AToolbarsOwnSlotsAreAskedWhereTheBarLaysOutChangesAndOpensItsMark) {
  auto* site = new TDockControlOf<TSlotToolbar>(Form);
  site->SetBarManager(Manager);
  site->SetParent(Form);
  site->SetDockAlign(dalTop);
  TdxBar* slots = AddBar("Slots", dsTop);
  for (const char* name : {"Play", "Pause", "Stop", "Rewind", "Forward", "Record", "Mute", "Loop"})
    slots->ItemLinks()->AddItemLink(Add(name));
  slots->SetDockControl(site);
  Pump();
  auto* w = dynamic_cast<TSlotToolbar*>(slots->GetBarControl());
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->ShowsMark());
  // The mark's popup, then its "Add or Remove Buttons" entry dropped down.
  auto openMark = [&] {
    TRect m = w->MarkRect();
    TPoint p = w->ClientToScreen(TPoint{(m.left + m.right) / 2, (m.top + m.bottom) / 2});
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    FDisplay.Click(p.x, p.y);
    Pump();
    ASSERT_TRUE(Quick());
    TdxBarItemLinks* links = Quick()->ItemLinks();
    ClickLink(Quick(), links->GetLink(links->Count() - 1));
  };
  struct TCase {
    const char* Slot;
    std::function<void()> Act;
  };
  const TCase cases[] = {
      {"WrapsItems", [&] { w->RebuildBar(); }},
      {"UpdateCaption", [&] { slots->SetCaption("Transport"); }},
      {"GetCaption", [&] { slots->SetCaption("Deck"); }},
      {"PaintBar",
       [&] {
         w->Invalidate();
         Pump();
       }},
      {"PaintNonClient", [&] { w->RedrawWithFrame(); }},
      {"DrawItemControl",
       [&] {
         w->Invalidate();
         Pump();
       }},
      {"HidesFirstItemOverflow", [&] { w->RebuildBar(); }},
      {"ItemsExtentForKind", [&] { w->LinksChanged(); }},
      {"RowHeightForKind", [&] { w->LinksChanged(); }},
      {"BarGlyphChanged",
       [&] {
         TBitmap glyph;
         glyph.SetSize(16, 16);
         slots->SetGlyph(&glyph);
       }},
      {"FillMarkPopupLinks", openMark},
      {"AddQuickCustomizeLink", openMark},
      {"FillQuickCustomizeLinks", openMark},
      {"BackgroundBrush",
       [&] {
         w->Invalidate();
         Pump();
       }},
      {"ApplyManagerStyle",
       [&] {
         TdxBarManagerStyle style = Manager->Style();
         Manager->SetStyle(style == bmsFlat ? bmsStandard : bmsFlat);
         Manager->SetStyle(style);
       }},
      // Last: the bar leaves its site for the floating state.
      {"HideBarWindow", [&] { Manager->Bars()->MoveBarTo(w, TPoint{900, 700}); }},
  };
  for (const TCase& c : cases) {
    TSlotToolbar::Asked.clear();
    c.Act();
    EXPECT_GT(TSlotToolbar::Asked[c.Slot], 0) << c.Slot;
    if (String(c.Slot) == "GetCaption") {
      EXPECT_EQ(w->Caption(), "DECK");
    }
    Controller->ClosePopups();
    Pump();
  }
}

// A toolbar of a descendant's own that widens the links' part of its sizes, may leave out a
// first link that does not fit, and may float without a caption.
class TSizedToolbar : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  Integer ItemsExtentForKind(Integer AKind) override {
    return NoLength ? 0 : TdxBarControl::ItemsExtentForKind(AKind) + ExtraLength;
  }
  Integer RowHeightForKind(Integer AKind) override { return TdxBarControl::RowHeightForKind(AKind) + ExtraThickness; }
  bool HidesFirstItemOverflow() const override { return HidesFirst; }
  bool ShowsFloatingCaption() const override { return Caption && TdxBarControl::ShowsFloatingCaption(); }
  Integer ExtraLength = 0, ExtraThickness = 0;
  bool HidesFirst = false, Caption = true, NoLength = false;
};
// Its popup copy, freed with the hidden bar it shows.
class TSizedPopup : public TSizedToolbar {
public:
  using TSizedToolbar::TSizedToolbar;
  bool IsTemporaryBar() const override { return true; }
  bool IsPopupLike() const override { return true; }
  TSize PopupSize() override { return TSize{80, 40}; }
};
// A look that counts the floating captions it draws.
class TCaptionCountingLook : public TdxBarEnhancedPainter {
public:
  void PaintFloatingBarCaption(HDC DC, HBRUSH Brush, const TRect& Caption, const String& Text, HFONT Font, bool Active,
                               bool ShowClose, Integer CloseState, const TRect& Mark) const override {
    ++Captions;
    TdxBarEnhancedPainter::PaintFloatingBarCaption(DC, Brush, Caption, Text, Font, Active, ShowClose, CloseState, Mark);
  }
  mutable Integer Captions = 0;
};
class TSizedToolbarSite : public TDockControlOf<TSizedToolbar> {
public:
  using TDockControlOf<TSizedToolbar>::TDockControlOf;
  TdxBarPainter* Painter() const override { return Look; }
  TdxBarPainter* Look = nullptr;
};

class BarQuickControlSizedTest : public BarQuickControlTest {
public:
  void SetUp() override {
    BarQuickControlTest::SetUp();
    Site = new TSizedToolbarSite(Form);
    Site->Look = &Look;
    Site->SetBarManager(Manager);
    Site->SetParent(Form);
    Site->SetDockAlign(dalTop);
    Sized = AddBar("Sized", dsTop);
    for (const char* name : {"Play", "Pause", "Stop"}) Sized->ItemLinks()->AddItemLink(Add(name));
    Sized->SetDockControl(Site);
    Pump();
  }
  TSizedToolbar* Window() const { return dynamic_cast<TSizedToolbar*>(Sized->GetBarControl()); }
  TCaptionCountingLook Look;
  TSizedToolbarSite* Site = nullptr;
  TdxBar* Sized = nullptr;
};

// Minimum and maximum sizes take the links' row length along their rows and one row's thickness
// across them from the window's own operations.
TEST_F(BarQuickControlSizedTest, AToolbarsSizesTakeItsOwnRowLengthAndThickness) {
  TSizedToolbar* w = Window();
  ASSERT_TRUE(w);
  struct TCase {
    const char* Size;
    std::function<Integer()> Of;
    Integer Grows;
  };
  const TCase cases[] = {
      {"minimum width, top", [&] { return w->MinimumWidth(dsTop); }, 40},
      {"maximum width, top", [&] { return w->MaximumWidth(dsTop); }, 40},
      {"minimum height, top", [&] { return w->MinimumHeight(dsTop); }, 10},
      {"maximum height, top", [&] { return w->MaximumHeight(dsTop); }, 10},
      {"minimum width, left", [&] { return w->MinimumWidth(dsLeft); }, 10},
      {"minimum height, left", [&] { return w->MinimumHeight(dsLeft); }, 40},
      {"maximum height, left", [&] { return w->MaximumHeight(dsLeft); }, 40},
  };
  for (const TCase& c : cases) {
    w->ExtraLength = w->ExtraThickness = 0;
    const Integer plain = c.Of();
    w->ExtraLength = 40;
    w->ExtraThickness = 10;
    EXPECT_EQ(c.Of() - plain, c.Grows) << c.Size;
  }
  w->ExtraLength = w->ExtraThickness = 0;
}

// A window whose links take no length in its sizes is placed too short for its first link: it
// shows the link clipped, unless its kind leaves such a link out.
TEST_F(BarQuickControlSizedTest, AToolbarKindMayLeaveOutAFirstLinkThatDoesNotFit) {
  TSizedToolbar* w = Window();
  ASSERT_TRUE(w);
  w->NoLength = true;
  // Every link counts, not only those used last that fit.
  Sized->ItemLinks()->SetUseRecentItems(false);
  for (bool hides : {false, true}) {
    SCOPED_TRACE(hides ? "leaves it out" : "shows it clipped");
    w->HidesFirst = hides;
    w->LinksChanged();
    Pump();
    TRect first = Sized->ItemLinks()->GetLink(0)->ItemRect();
    ASSERT_LT(w->ClientWidth() - w->MarkAreaSize(), Sized->ItemLinks()->GetLink(0)->Control()->MeasureWidth());
    EXPECT_EQ(IsRectEmpty(&first), hides);
    EXPECT_TRUE(w->Truncated());
  }
}

// A popup copy shows the caption buttons of the bar it was made from; every window tells where
// a client point lies on the screen, frame counted.
TEST_F(BarQuickControlSizedTest, APopupCopyShowsItsSourceBarsCaptionButtons) {
  Sized->CaptionButtons()->Add();
  TSizedToolbar* w = Window();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetCaptionButtons(), Sized->CaptionButtons());
  auto* copy = new TSizedPopup(w, Sized);
  EXPECT_NE(copy->Bar(), Sized);
  EXPECT_EQ(copy->GetCaptionButtons(), Sized->CaptionButtons());
  delete copy;
  Pump();
  POINT p{3, 4};
  ::ClientToScreen(w->Handle(), &p);
  EXPECT_EQ(w->ClientPointToScreen(TPoint{3, 4}), (TPoint{p.x, p.y}));
  RECT r{};
  GetWindowRect(w->Handle(), &r);
  EXPECT_GT(p.x, r.left);
}

// A popup copy of the window floats with the caption its kind answers for.
TEST_F(BarQuickControlSizedTest, AFloatingToolbarKindShowsTheCaptionItAnswersFor) {
  for (bool caption : {true, false}) {
    SCOPED_TRACE(caption ? "with caption" : "without");
    auto* copy = new TSizedPopup(Window(), Sized);
    copy->Caption = caption;
    EXPECT_EQ(copy->ShowsFloatingCaption(), caption);
    Look.Captions = 0;
    TRect b = ScreenBounds(Window());
    copy->ShowAsPopupAt(TRect{b.left, b.bottom, b.left + 1, b.bottom + 1}, true);
    Pump();
    copy->RedrawWithFrame();
    Pump();
    EXPECT_EQ(Look.Captions > 0, caption);
    delete copy;
    Pump();
  }
}

// The mark answers for the points and the cursor on it only.
TEST_F(BarQuickControlTest, TheMarkKnowsWhetherThePointerIsOnIt) {
  TdxBarControl* w = Toolbar();
  ASSERT_TRUE(w && w->ShowsMark());
  TRect m = w->MarkRect();
  TPoint on{(m.left + m.right) / 2, (m.top + m.bottom) / 2};
  TPoint off{2, 2};
  ASSERT_FALSE(PtInRect(&m, off));
  EXPECT_TRUE(w->IsPointOnMark(on));
  EXPECT_FALSE(w->IsPointOnMark(off));
  for (TPoint p : {on, off}) {
    TPoint s = w->ClientToScreen(p);
    FDisplay.MoveMouse(s.x, s.y);
    Pump();
    EXPECT_EQ(w->IsCursorOnMark(), p.x == on.x && p.y == on.y);
  }
}

// A window shows the hint of a part of its own through its manager; hiding takes only that
// part's own hint away.
TEST_F(BarQuickControlTest, AWindowShowsAndHidesTheHintOfItsOwnParts) {
  TdxBarControl* w = Toolbar();
  ASSERT_TRUE(w);
  TObject part, neighbour;
  w->ShowHintFor(true, String(), &part);
  EXPECT_TRUE(IsBarHintObject(&part));
  w->ShowHintFor(false, String(), &neighbour);
  EXPECT_TRUE(IsBarHintObject(&part));
  w->ShowHintFor(false, String(), &part);
  EXPECT_FALSE(IsBarHintObject(&part));
}

}  // namespace
