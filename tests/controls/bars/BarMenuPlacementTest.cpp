// Where real menus open on a display of two screens: toward the way their opener asks, turned
// round at the work area's edges, narrowed or resized by kinds of menus that ask for it; and the
// window the menus are made of.
#include "controls/bars/BarWindowsTest.h"

namespace barwin {
namespace {

// A menu kind that answers another size once placed, or is narrowed at the work area's edge.
class TSizedMenuControl : public TdxBarSubMenuControl {
public:
  using TdxBarSubMenuControl::TdxBarSubMenuControl;
  TSize Preferred{};
  bool Clips = false;
  bool ClipsWidthToWorkArea() const override { return Clips; }
  bool QueryPreferredSize(TSize& Size) override {
    Size = Preferred;
    return Preferred.cx > 0;
  }
};

// A popup menu whose opener asks for the ways it opens and the kind of window it opens in.
class TDirectedPopupMenu : public TdxBarPopupMenu {
public:
  using TdxBarPopupMenu::TdxBarPopupMenu;
  Byte Horz = TdxBarSubMenuControl::dirRight, Vert = TdxBarSubMenuControl::dirDown;
  TSize Preferred{};
  bool Clips = false;
  TdxBarSubMenuControl* CreateMenuControl() override {
    auto* w = new TSizedMenuControl(BarManager());
    w->SetHorzDirection(Horz);
    w->SetVertDirection(Vert);
    w->Preferred = Preferred;
    w->Clips = Clips;
    return w;
  }
};

class BarMenuPlacementTest : public BarWindowsTest {
public:
  void SetUp() override {
    BarWindowsTest::SetUp();
    // A second, taller screen right of the first (whose work area is 1024 x 728).
    FDisplay.AddScreen(RECT{1024, 0, 2048, 1200}, RECT{1024, 0, 2048, 1160});
    Menu = new TDirectedPopupMenu(Form);
    for (const char* n : {"Open", "Save", "Cut"}) Menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
    // Every showing of these links has one size.
    Menu->PopupNoWait(100, 120);
    Size = TSize{Menu->SubMenuControl()->Width(), Menu->SubMenuControl()->Height()};
    Menu->ClosePopup();
  }
  // Opens the menu beside an owner of the given extent, as a button's drop-down does.
  TdxBarSubMenuControl* OpenBeside(TPoint At, Integer SpanX, Integer SpanY, bool Animate = false) {
    Menu->PopupForOwner(At.x, At.y, SpanX, SpanY, Animate, nullptr, false, nullptr);
    return Menu->SubMenuControl();
  }
  TDirectedPopupMenu* Menu = nullptr;
  TSize Size{};
};

TEST_F(BarMenuPlacementTest, MenusOpenTheirOwnWayAndTurnRoundAtTheWorkAreasEdge) {
  using M = TdxBarSubMenuControl;
  const Integer W = Size.cx, H = Size.cy;
  ASSERT_LT(W, 300);
  ASSERT_LT(H, 300);
  struct TCase {
    const char* What;
    Byte Horz, Vert;
    TRect Owner;  // screen bounds of what the menu opens beside
    bool Beside;  // beside the owner (else below it, or above it opening upward)
    TRect Want;
    bool Leftward, Upward;  // the way the menu ends up opening, away from its owner
  } cases[] = {
      {"leftward with room", M::dirLeft, M::dirDown, {500, 100, 550, 120}, true, {500 - W, 100, 500, 100 + H}, true, false},
      {"leftward at the first screen's left edge", M::dirLeft, M::dirDown, {10, 100, 60, 120}, true,
       {60, 100, 60 + W, 100 + H}, false, false},
      {"leftward on the second screen", M::dirLeft, M::dirDown, {1500, 300, 1550, 320}, true,
       {1500 - W, 300, 1500, 300 + H}, true, false},
      {"upward with room", M::dirRight, M::dirUp, {300, 600, 360, 620}, false, {300, 600 - H, 300 + W, 600}, false, true},
      {"upward at the top", M::dirRight, M::dirUp, {300, 30, 360, 50}, false, {300, 50, 300 + W, 50 + H}, false, false},
      {"upward at the second screen's top", M::dirRight, M::dirUp, {1500, 20, 1560, 40}, false,
       {1500, 40, 1500 + W, 40 + H}, false, false},
      {"rightward at the second screen's right edge", M::dirRight, M::dirDown, {1960, 400, 2010, 420}, true,
       {1960 - W, 400, 1960, 400 + H}, true, false},
      {"downward at the second screen's bottom", M::dirRight, M::dirDown, {1500, 1130, 1560, 1150}, false,
       {1500, 1130 - H, 1500 + W, 1130}, false, true},
      // at the seam between the screens the owner's screen decides, and the seam pushes nothing
      {"leftward from the second screen's left edge", M::dirLeft, M::dirDown, {1030, 300, 1080, 320}, true,
       {1080, 300, 1080 + W, 300 + H}, false, false},
      {"rightward at the seam turns back on the owner's screen", M::dirRight, M::dirDown, {900, 300, 1000, 320},
       true, {900 - W, 300, 900, 300 + H}, true, false},
      {"downward from a button at the seam", M::dirRight, M::dirDown, {1000, 100, 1060, 120}, false,
       {1000, 120, 1000 + W, 120 + H}, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Menu->Horz = c.Horz;
    Menu->Vert = c.Vert;
    const Integer spanX = c.Beside ? c.Owner.right - c.Owner.left : 0;
    const Integer spanY = c.Beside ? 0 : c.Owner.bottom - c.Owner.top;
    // The opener's point: the menu's top-left when it opens the asked way.
    TPoint at{c.Beside ? (c.Horz == M::dirLeft ? c.Owner.left - W : c.Owner.right) : c.Owner.left,
              c.Beside ? c.Owner.top : (c.Vert == M::dirUp ? c.Owner.top - H : c.Owner.bottom)};
    // The owner stands as a dark window of its bounds, for the pictures.
    auto* owner = new TForm(Form);
    owner->SetBorderStyle(bsNone);
    owner->SetColor(clNavy);
    owner->SetBounds(c.Owner.left, c.Owner.top, c.Owner.right - c.Owner.left, c.Owner.bottom - c.Owner.top);
    ShowWindow(owner->Handle(), SW_SHOWNA);
    Pump();
    Manager->SetMenuAnimations(maUnfold);
    TdxBarSubMenuControl* w = OpenBeside(at, spanX, spanY, true);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsAnimating());
    const TRect final{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
    EXPECT_EQ(final, c.Want);
    // It grows from the side next to its owner.
    AdvanceClock(10);
    Pump();
    ASSERT_TRUE(w->IsAnimating());
    ASSERT_LT(w->Width(), W);
    EXPECT_EQ(c.Leftward ? w->Left() + w->Width() : w->Left(), c.Leftward ? final.right : final.left);
    EXPECT_EQ(c.Upward ? w->Top() + w->Height() : w->Top(), c.Upward ? final.bottom : final.top);
    for (int i = 0; i < 100 && w->IsAnimating(); ++i) {
      AdvanceClock(10);
      Pump();
    }
    EXPECT_EQ(w->BoundsRect(), c.Want);
    TRect shot{std::min(final.left, c.Owner.left) - 16, std::min(final.top, c.Owner.top) - 16,
               std::max(final.right, c.Owner.right) + 16, std::max(final.bottom, c.Owner.bottom) + 16};
    SaveScreen(shot, "menu-placement-" + std::to_string(&c - cases));
    Menu->ClosePopup();
    delete owner;
  }
}

TEST_F(BarMenuPlacementTest, KindsOfMenusMayBeNarrowedOrResizedWhereTheyStand) {
  // An entry wider than either screen.
  auto* wide = static_cast<TWinTestButton*>(Manager->AddItem(TWinTestButton::StaticClass()));
  wide->SetCaption("Wide");
  Menu->ItemLinks()->AddItemLink(wide);
  struct TCase {
    const char* What;
    bool Clips, Wide;
    TSize Preferred;
    TPoint At;
    TRect Want;  // a width or height of 0: the menu's own
  } cases[] = {
      {"a wide menu passes the edge", false, true, {}, {1500, 100}, {1024, 100, 0, 0}},
      {"a clipping menu ends at the edge", true, true, {}, {1500, 100}, {1024, 100, 2048, 0}},
      {"a clipping menu that fits keeps its width", true, false, {}, {1100, 100}, {1100, 100, 0, 0}},
      {"a preferred size that fits", false, false, {300, 150}, {1100, 100}, {1100, 100, 1400, 250}},
      // It fits with its own size; the preferred width passes the edge, so it turns left.
      {"a preferred size that does not fit", false, false, {300, 150}, {1800, 100}, {1500, 100, 1800, 250}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    wide->SetTag(c.Wide ? 1500 : 0);
    Menu->Clips = c.Clips;
    Menu->Preferred = c.Preferred;
    TdxBarSubMenuControl* w = OpenBeside(c.At, 0, 0);
    ASSERT_NE(w, nullptr);
    TRect want = c.Want;
    if (!want.right) want.right = want.left + w->Width();
    if (!want.bottom) want.bottom = want.top + w->Height();
    EXPECT_EQ(w->BoundsRect(), want);
    if (c.Wide && !c.Clips) {
      EXPECT_GT(w->Width(), 1024);
    }
    Menu->ClosePopup();
  }
}

// A window shown in a menu (an entry's edit window) is left out of the menu's painting, so the
// menu redrawing its entries does not make it paint again.
class TPaintCounter : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  Integer Paints = 0;
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
};

TEST_F(BarMenuPlacementTest, TheMenuWindowSavesWhatItCoversAndLeavesItsChildWindowsAlone) {
  Menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  // Its class: redrawn whole when sized, double clicks, a DC of its own, the screen under it saved.
  EXPECT_EQ(GetClassLongPtr(w->Handle(), GCL_STYLE),
            static_cast<LONG_PTR>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS));
  EXPECT_EQ(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS, 0x82Bu);
  TdxBarItemLink* open = Menu->ItemLinks()->GetLink(0);
  TRect r = open->ItemRect();
  auto* child = new TPaintCounter(w);
  child->SetParent(w);
  child->SetBounds(r.right - 30, r.top + 2, 20, r.bottom - r.top - 4);
  child->SetVisible(true);
  child->HandleNeeded();
  ShowWindow(child->Handle(), SW_SHOWNA);
  Pump();
  ASSERT_TRUE(child->HandleAllocated());
  ASSERT_TRUE(IsWindowVisible(child->Handle())) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  ASSERT_GT(child->Paints, 0);
  const Integer before = child->Paints;
  // The pointer over the entry and away again redraws it twice.
  MoveOver(Centre(w, open->Control()));
  MoveOver(Centre(w, Menu->ItemLinks()->GetLink(2)->Control()));
  w->Invalidate();
  Pump();
  EXPECT_EQ(child->Paints, before);
  EXPECT_EQ(ScreenAt(child, 5, 5), ColorToRGB(clRed));
  delete child;
  Menu->ClosePopup();
}

}  // namespace
}  // namespace barwin
