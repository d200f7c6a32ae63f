// What the painters decide for the bar windows: a changed mark state shows at once (a floating
// bar's caption mark drawn through its window DC, an Office 11 docked bar's frame repainted), a
// look with skin scroll buttons steps its menus every 200 ms, a skin's floating caption keeps
// its text left of the caption buttons, and menu windows take their frame, gaps, rows and icon
// column from their look.
#include "controls/bars/BarsTestUtil.h"
#include "cxFoundationUnits.h"
#include "dxBarControls.h"
#include "dxBarPainters.h"
#include "dxBarSubItems.h"
#include "ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace painter_windows {

// A flat look that reports skin scroll buttons, or not.
class TScrollLookPainter : public TdxBarFlatPainter {
public:
  explicit TScrollLookPainter(bool Skin) : FSkin(Skin) {}
  bool UsesSkinScrollButtons() const override { return FSkin; }

private:
  bool FSkin;
};

// A look that joins menus to their openers on a plain face, and a flat look that does not.
class TJoinedMenusPainter : public TdxBarStandardPainter {
public:
  bool FlatSeparatorStyle() const override { return true; }
};
class TSeparateMenusPainter : public TdxBarFlatPainter {
public:
  bool FlatSeparatorStyle() const override { return false; }
};

class TLookDockControl : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  TdxBarPainter* Painter() const override { return Look.get(); }
  std::unique_ptr<TdxBarPainter> Look;
};

class BarPainterWindowsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeDxBarControls();
    String text = "object LookForm: TForm\n  Left = 20\n  Top = 20\n  Width = 400\n  Height = 260\n"
                  "  object LookManager: TdxBarManager\n    Categories.Strings = ('Default')\n"
                  "    DockControlHeights = (0 0 0 0)\n"
                  "    object Open: TdxBarButton\n      Caption = 'Open'\n      Category = 0\n    end\n"
                  "    object Tools: TdxBar\n      Caption = 'Tools'\n      DockingStyle = dsTop\n"
                  "      DockedDockingStyle = dsTop\n      Row = 0\n      DockedLeft = 0\n      DockedTop = 0\n"
                  "      Visible = True\n      ItemLinks = <\n        item\n          ItemName = 'Open'\n        end>\n"
                  "    end\n  end\nend\n";
    Form = static_cast<TForm*>(ReadComponentFromText(text, nullptr));
    Manager = FindOwnedBarManager(Form);
    Bar = Manager->GetBarByName("Tools");
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBarControls();
    TBarsTest::TearDown();
  }
  TRect WindowRect(TWinControl* C) const {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  Integer ScreenCount(const TRect& R, COLORREF C) const {
    Integer n = 0;
    for (Integer y = R.top; y < R.bottom; ++y)
      for (Integer x = R.left; x < R.right; ++x) n += (FDisplay.ScreenPixel(x, y) & 0xFFFFFF) == C;
    return n;
  }
  void Rest(TPoint P, Integer Ms) {
    FDisplay.MoveMouse(P.x, P.y);
    Pump();
    for (Integer t = 0; t < Ms; t += 10) {
      AdvanceClock(10);
      Pump();
    }
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
};

TEST_F(BarPainterWindowsTest, AFloatingBarsCaptionMarkShowsItsNewStateAtOnce) {
  Manager->SetStyle(bmsOffice11);
  Bar->SetDockingStyle(dsNone);
  Pump();
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_EQ(w->DockingStyle(), dsNone);
  ASSERT_TRUE(w->ShowsCaptionMark());
  TRect mark = w->CaptionMarkRect();
  TRect wr = WindowRect(w);
  OffsetRect(&mark, wr.left, wr.top);
  TdxBarPainter* p = w->Painter();
  const COLORREF normal = ColorToRGB(p->CaptionButtonColor(0)) & 0xFFFFFF;
  const COLORREF hot = ColorToRGB(p->CaptionButtonColor(1)) & 0xFFFFFF;
  ASSERT_NE(normal, hot);
  EXPECT_EQ(ScreenCount(mark, normal), 16);
  // No message is handled in between: the caption is drawn through the window's DC.
  w->ChangeMarkState(1);
  EXPECT_EQ(ScreenCount(mark, hot), 16);
  w->ChangeMarkState(0);
  EXPECT_EQ(ScreenCount(mark, normal), 16);
  EXPECT_EQ(ScreenCount(mark, hot), 0);
}

TEST_F(BarPainterWindowsTest, ADockedMarkIsInvalidatedWithoutErasingAndOffice11RepaintsTheFrame) {
  static Integer ncPaints = 0;
  static HWND watched = nullptr;
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(l);
        if (m->message == WM_NCPAINT && m->hwnd == watched) ++ncPaints;
        return CallNextHookEx(nullptr, code, w, l);
      },
      GetCurrentThreadId());
  struct Case {
    TdxBarManagerStyle Style;
    Integer NcPaints;
  } cases[] = {{bmsEnhanced, 0}, {bmsFlat, 0}, {bmsOffice11, 1}};
  for (const Case& c : cases) {
    Manager->SetStyle(c.Style);
    Pump();
    TdxBarControl* w = Bar->GetBarControl();
    ASSERT_TRUE(w->ShowsMark()) << int(c.Style);
    watched = w->Handle();
    ValidateRect(w->Handle(), nullptr);
    ncPaints = 0;
    w->ChangeMarkState(1);

    EXPECT_EQ(ncPaints, c.NcPaints) << int(c.Style);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(w->Handle(), &update, FALSE)) << int(c.Style);
    // The client part of the mark; the part a look reaches into the frame comes with WM_NCPAINT.
    TRect m = w->MarkRect(), client = w->ClientRect();
    IntersectRect(&m, &m, &client);
    EXPECT_EQ(TRect(update), m) << int(c.Style);
    w->ChangeMarkState(0);
    Pump();
  }
  UnhookWindowsHookEx(hook);
}

TEST_F(BarPainterWindowsTest, MenusStepEvery200MsWithSkinScrollButtonsElse80) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (Integer i = 0; i < 60; ++i) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption("Entry " + std::to_string(i));
    menu->ItemLinks()->AddItemLink(b);
  }
  auto* dock = new TLookDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalTop);
  for (bool skin : {false, true}) {
    dock->Look.reset(new TScrollLookPainter(skin));
    Bar->SetDockControl(dock);
    Pump();
    TdxBarControl* toolbar = Bar->GetBarControl();
    ASSERT_EQ(toolbar->Painter(), dock->Look.get());
    menu->PopupNoWait(100, 100, toolbar);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->CanScrollDown());
    const Integer step = skin ? 200 : 80;
    EXPECT_EQ(w->ScrollTimerInterval(), step);
    TRect bottom = w->ScrollButtonRect(false);
    TPoint over = w->ClientToScreen(TPoint{(bottom.left + bottom.right) / 2, (bottom.top + bottom.bottom) / 2});
    // Resting on the strip: no step before the interval, one at it, two at twice.
    Rest(over, step - 10);
    EXPECT_EQ(w->ScrollIndex(), 0) << skin;
    Rest(over, 10);
    EXPECT_EQ(w->ScrollIndex(), 1) << skin;
    Rest(over, step);
    EXPECT_EQ(w->ScrollIndex(), 2) << skin;
    menu->ClosePopup();
    Pump();
  }
}

TEST_F(BarPainterWindowsTest, SkinScrollButtonsLieOutsideTheItemsInsteadOfOverTheRows) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (Integer i = 0; i < 60; ++i) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption("Entry " + std::to_string(i));
    menu->ItemLinks()->AddItemLink(b);
  }
  auto* dock = new TLookDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalTop);
  for (bool skin : {false, true}) {
    SCOPED_TRACE(skin ? "skin scroll buttons" : "strips over the rows");
    dock->Look.reset(new TScrollLookPainter(skin));
    Bar->SetDockControl(dock);
    Pump();
    menu->PopupNoWait(100, 100, Bar->GetBarControl());
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    w->SetScrollIndex(3);
    Pump();
    ASSERT_TRUE(w->CanScrollUp());
    ASSERT_TRUE(w->CanScrollDown());
    TRect top = w->ScrollButtonRect(true), bottom = w->ScrollButtonRect(false), items = w->ItemsRect();
    Integer first = -1, last = -1;
    for (Integer i = 0; i < 60; ++i) {
      TRect r = menu->ItemLinks()->GetLink(i)->ItemRect();
      if (IsRectEmpty(&r)) continue;
      if (first < 0) first = i;
      last = i;
      // No shown row lies under a strip.
      TRect both{};
      EXPECT_FALSE(IntersectRect(&both, &r, &top) && skin) << i;
      EXPECT_LE(r.top, bottom.top) << i;
    }
    if (skin) {
      // The strips border the item area: the row at the scroll index shows right under the top one.
      EXPECT_EQ(top.bottom, items.top);
      EXPECT_EQ(bottom.top, items.bottom);
      EXPECT_EQ(first, 3);
      EXPECT_EQ(menu->ItemLinks()->GetLink(3)->ItemRect().top, top.bottom);
    } else {
      // Over the rows: the row at the scroll index is hidden under the top strip.
      EXPECT_EQ(top.top, items.top);
      EXPECT_EQ(first, 4);
    }
    EXPECT_GT(last, first + 3);
    menu->ClosePopup();
    Pump();
  }
}

TEST_F(BarPainterWindowsTest, AClassicMenuEdgesItsPaleRuns) {
  // The enhanced look (the default) keeps the classic menus and shows recent links first.
  Manager->SetStyle(bmsEnhanced);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetUseRecentItems(true);
  for (const char* name : {"Open", "Save", "Close", "Print", "Export", "Quit"}) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption(name);
    menu->ItemLinks()->AddItemLink(b);
  }
  auto link = [&](Integer I) { return menu->ItemLinks()->GetLink(I); };
  link(0)->SetUseCount(40);
  link(3)->SetUseCount(25);
  link(3)->MoveToRecentFront(false);
  link(0)->MoveToRecentFront(false);
  ::SetFocus(Form->Handle());
  menu->PopupNoWait(100, 100);
  Pump();
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  // Expanded, the links only the full menu shows are pale: Save and Close, Export and Quit.
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  ASSERT_EQ(menu->ItemLinks()->GetShownLinkCount(), 6);
  ASSERT_TRUE(link(1)->Control()->Pale());
  ASSERT_TRUE(link(3)->Control()->PaleRunStart());
  w->Update();
  TPoint o = w->ClientToScreen(TPoint{0, 0});
  auto at = [&](Integer X, Integer Y) { return FDisplay.ScreenPixel(o.x + X, o.y + Y) & 0xFFFFFF; };
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF, shadow = GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
  // A pale run starts with a shadow line above it, a recent run with a light one.
  for (Integer i : {1, 3, 4}) {
    TRect r = link(i)->ItemRect();
    COLORREF want = link(i)->Control()->Pale() ? shadow : light;
    Integer y = r.top - 1;
    if (link(i)->BeginGroup()) continue;
    EXPECT_EQ(at(r.left, y), want) << i;
    EXPECT_EQ(at((r.left + r.right) / 2, y), want) << i;
    EXPECT_EQ(at(r.right - 1, y), want) << i;
  }
  // Inside a run there is no line.
  TRect second = link(2)->ItemRect();
  EXPECT_NE(at((second.left + second.right) / 2, second.top - 1), shadow);
  SaveScreen(TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()}, "menu-pale-edges");
}

// A skin that records where it writes its floating caption.
class TCaptionSkin : public TObject, public IdxSkin {
public:
  TRect TextRect{}, Margins{2, 2, 6, 2};
  Integer Parts = 0, PartState = -1, TextState = -1;
  void DrawPart(HDC, const TRect&, Integer PartID, Integer State) override {
    Parts += PartID == 1;
    if (PartID == 1) PartState = State;
  }
  void DrawPartText(HDC, const String&, const TRect& R, Integer, Integer State) override {
    TextRect = R;
    TextState = State;
  }
  // The text area keeps 4 pixels from each side and 3 from the top.
  void PartTextRect(const TRect& R, Integer, TRect& T) override { T = TRect{R.left + 4, R.top + 3, R.right - 4, R.top + 18}; }
  void PartMargins(Integer, TRect& M) override { M = Margins; }
  void SkinName(String& Name) override { Name = ""; }
  TColor PartColor(Integer, Integer) override { return clBlack; }
  Integer PartMetric(Integer) override { return 0; }
};

TEST_F(BarPainterWindowsTest, ASkinsFloatingCaptionStopsBeforeTheUnionOfItsButtons) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(200, 60);
  TCaptionSkin skin;
  TdxBarSkinnedPainter p(&skin);
  const TRect window{0, 0, 200, 60}, client{4, 22, 196, 56};
  struct Case {
    TRect Buttons;
    Integer Right;
  } cases[] = {
      {{}, 196},
      // Only a close button: 15 wide, and the skin's right margin 6.
      {{178, 3, 193, 18}, 196 - 15 - 6},
      // The mark left of it: the union is 31 wide.
      {{162, 3, 193, 18}, 196 - 31 - 6},
  };
  for (const Case& c : cases) {
    skin.TextRect = TRect{};
    ASSERT_TRUE(p.DrawFloatingBarSkinCaption(b.Canvas()->Handle(), window, client, c.Buttons, "Tools", nullptr, 0));
    EXPECT_EQ(skin.TextRect, (TRect{4, 3, c.Right, 18})) << c.Right;
  }
  EXPECT_EQ(skin.Parts, 3);
  // A hot bar's frame and caption take the skin's hot state.
  for (Integer view : {0, 1}) {
    ASSERT_TRUE(p.DrawFloatingBarSkinCaption(b.Canvas()->Handle(), window, client, TRect{}, "Tools", nullptr, view));
    EXPECT_EQ(skin.PartState, view ? 2 : 0);
    EXPECT_EQ(skin.TextState, view ? 2 : 0);
  }
  // The other looks leave the caption to the plain drawing.
  TdxBarOffice11Painter office;
  TdxBarSkinnedPainter skinless(nullptr);
  EXPECT_FALSE(office.DrawFloatingBarSkinCaption(b.Canvas()->Handle(), window, client, TRect{}, "Tools", nullptr, 0));
  EXPECT_FALSE(skinless.DrawFloatingBarSkinCaption(b.Canvas()->Handle(), window, client, TRect{}, "Tools", nullptr, 0));
}

// A skin that fills each part in a colour of its own and remembers where it drew it.
class TPartSkin : public TObject, public IdxSkin {
public:
  std::vector<std::pair<Integer, TRect>> Calls;
  static COLORREF PartRGB(Integer Part) { return RGB(Part % 251, 40, 200); }
  // The same colour as the screen holds it (red in the high byte).
  static uint32_t PartScreenColor(Integer Part) { return (uint32_t(Part % 251) << 16) | (40u << 8) | 200u; }
  void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer) override {
    Calls.push_back({PartID, R});
    HBRUSH b = CreateSolidBrush(PartRGB(PartID));
    FillRect(DC, &R, b);
    DeleteObject(b);
  }
  void DrawPartText(HDC, const String&, const TRect&, Integer, Integer) override {}
  void PartTextRect(const TRect& R, Integer, TRect& T) override { T = R; }
  void PartMargins(Integer, TRect& M) override { M = TRect{}; }
  void SkinName(String& Name) override { Name = ""; }
  TColor PartColor(Integer PartID, Integer) override { return TColor(PartID * 16); }
  Integer PartMetric(Integer) override { return 2; }
  const TRect* Find(Integer Part) const {
    for (const auto& c : Calls)
      if (c.first == Part) return &c.second;
    return nullptr;
  }
};

// A skin that records the state each part is drawn in.
class TStateSkin : public TPartSkin {
public:
  std::vector<std::pair<Integer, Integer>> States;
  // The hot bar part's colour as the screen holds it.
  static uint32_t HotScreenColor() { return 0x0A0B0Cu; }
  void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer State) override {
    States.push_back({PartID, State});
    TPartSkin::DrawPart(DC, R, PartID, State);
    if (PartID == 1 && State == 2) {
      HBRUSH b = CreateSolidBrush(RGB(0x0A, 0x0B, 0x0C));
      FillRect(DC, &R, b);
      DeleteObject(b);
    }
  }
  // The states part 1 was drawn in since the last clear.
  std::set<Integer> BarStates() const {
    std::set<Integer> s;
    for (const auto& c : States)
      if (c.first == 1) s.insert(c.second);
    return s;
  }
};

// A skinned toolbar draws its background (skin part 1) hot, in state 2, while the mouse is over
// it, and normal again once the mouse has left; it repaints itself at each change.
TEST_F(BarPainterWindowsTest, ASkinnedBarsBackgroundIsHotWhileTheMouseIsOverIt) {
  TStateSkin skin;
  auto* dock = new TLookDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalTop);
  dock->Look.reset(new TdxBarSkinnedPainter(&skin));
  // A second button after a group gap: the gap's edge shows the bar's own background.
  auto* save = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  save->SetCaption("Save");
  Bar->ItemLinks()->AddItemLink(save)->SetBeginGroup(true);
  Bar->SetDockControl(dock);
  Pump();
  TdxBarControl* toolbar = Bar->GetBarControl();
  ASSERT_NE(toolbar, nullptr);
  auto repaint = [&] {
    skin.States.clear();
    InvalidateRect(toolbar->Handle(), nullptr, TRUE);
    SendMessage(toolbar->Handle(), WM_NCPAINT, 1, 0);
    toolbar->Update();
    Pump();
    return skin.BarStates();
  };
  EXPECT_EQ(repaint(), std::set<Integer>{0});
  TRect item = Bar->ItemLinks()->GetLink(0)->ItemRect();
  // A spot of the bar away from its item (and from its mark at the far end) shows the bar's state.
  const Integer mid = (item.top + item.bottom) / 2;
  const TPoint spot{item.right, mid};
  ASSERT_GT(Bar->ItemLinks()->GetLink(1)->ItemRect().left, item.right + 2);
  TPoint o = toolbar->ClientToScreen(TPoint{0, 0});
  auto shown = [&] { return FDisplay.ScreenPixel(o.x + spot.x, o.y + spot.y) & 0xFFFFFF; };
  const uint32_t normal = shown();
  Rest(toolbar->ClientToScreen(TPoint{item.left + 2, item.top + 2}), 0);
  EXPECT_EQ(toolbar->ViewState(), 1);
  // The bar repaints itself hot as the mouse enters, not only where an item repaints.
  EXPECT_EQ(shown(), TStateSkin::HotScreenColor());
  EXPECT_EQ(repaint(), std::set<Integer>{2});
  Rest(TPoint{Form->Left() + 200, Form->Top() + 200}, 0);
  EXPECT_EQ(toolbar->ViewState(), 0);
  EXPECT_EQ(shown(), normal);
  EXPECT_EQ(repaint(), std::set<Integer>{0});
}

// A skin whose bar part has a frame of its own (3 pixels round the bar, a frame line at its
// edge): the client area shows the middle of the picture drawn over the whole window, not a
// second frame round the links.
class TFramedBarSkin : public TStateSkin {
public:
  std::vector<TRect> BarRects;
  void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer State) override {
    TStateSkin::DrawPart(DC, R, PartID, State);
    if (PartID != 1) return;
    BarRects.push_back(R);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    FrameRect(DC, &R, b);
    DeleteObject(b);
  }
  void PartMargins(Integer PartID, TRect& M) override { M = PartID == 1 ? TRect{3, 3, 3, 3} : TRect{}; }
};

TEST_F(BarPainterWindowsTest, ASkinnedBarsClientShowsTheMiddleOfItsWholeWindowPicture) {
  TFramedBarSkin skin;
  auto* dock = new TLookDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalTop);
  dock->Look.reset(new TdxBarSkinnedPainter(&skin));
  Bar->SetDockControl(dock);
  Pump();
  TdxBarControl* toolbar = Bar->GetBarControl();
  ASSERT_NE(toolbar, nullptr);
  skin.BarRects.clear();
  InvalidateRect(toolbar->Handle(), nullptr, TRUE);
  toolbar->Update();
  Pump();
  ASSERT_FALSE(skin.BarRects.empty());
  const TRect whole{-3, -3, toolbar->ClientWidth() + 3, toolbar->ClientHeight() + 3};
  for (const TRect& r : skin.BarRects) EXPECT_EQ(r, whole);
  TPoint o = toolbar->ClientToScreen(TPoint{0, 0});
  const uint32_t red = 0xFF0000u;
  auto at = [&](Integer X, Integer Y) { return FDisplay.ScreenPixel(o.x + X, o.y + Y) & 0xFFFFFF; };
  // The frame line lies at the window's edge, outside the client area; none at the client's edge.
  EXPECT_EQ(at(-3, toolbar->ClientHeight() / 2), red);
  EXPECT_NE(at(0, toolbar->ClientHeight() / 2), red);
  EXPECT_NE(at(toolbar->ClientWidth() - 1, toolbar->ClientHeight() / 2), red);
}

// A menu window measures itself through its look: the frame round its items (border and inner
// margin), the begin-group gap, what the look adds to a row and the icon column beside it; the
// look then draws the group line inside the gap and its frame outside the client area.
TEST_F(BarPainterWindowsTest, MenuWindowsMeasureTheirFrameGapsRowsAndIconColumnThroughTheLook) {
  TPartSkin skin;
  TObject noSkin;
  struct TLook {
    const char* Name;
    std::function<TdxBarPainter*()> Make;
    // The border outside the client area and the margins inside it round the links.
    Integer Border, Margin, Gap, RowExtra, ColumnExtra;
    bool LowScrollButtons;
  };
  const TLook looks[] = {
      {"standard", [] { return new TdxBarStandardPainter; }, 1, 2, 10, 0, 0, false},
      {"enhanced", [] { return new TdxBarEnhancedPainter; }, 1, 2, 10, 0, 0, false},
      {"flat", [] { return new TdxBarFlatPainter; }, 1, 1, 5, 2, 0, false},
      {"Office 11", [] { return new TdxBarOffice11Painter; }, 1, 1, 5, 2, 0, false},
      {"skinned", [&] { return new TdxBarSkinnedPainter(&skin); }, 2, 0, 3, 0, 2, true},
      {"skinned, owner without skin", [&] { return new TdxBarSkinnedPainter(&noSkin); }, 1, 1, 5, 2, 0, false},
  };
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* name : {"Open", "Save"}) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption(name);
    menu->ItemLinks()->AddItemLink(b);
  }
  menu->ItemLinks()->GetLink(1)->SetBeginGroup(true);
  auto* dock = new TLookDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalTop);
  for (const TLook& look : looks) {
    SCOPED_TRACE(look.Name);
    dock->Look.reset(look.Make());
    Bar->SetDockControl(dock);
    Pump();
    skin.Calls.clear();
    menu->PopupNoWait(100, 100, Bar->GetBarControl());
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    w->Update();
    TdxBarItemControl* open = menu->ItemLinks()->GetLink(0)->Control();
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->Painter(), dock->Look.get());
    TRect first = menu->ItemLinks()->GetLink(0)->ItemRect(), second = menu->ItemLinks()->GetLink(1)->ItemRect();
    Integer row = first.bottom - first.top;
    Integer plainRow = std::max<Integer>(open->RowTextHeight(), dock->Look->ButtonSizeForGlyph(16, 16).cy);
    EXPECT_EQ(row, plainRow + look.RowExtra);
    EXPECT_EQ(second.bottom - second.top, row);
    EXPECT_EQ(second.top - first.bottom, look.Gap);
    EXPECT_EQ(open->WindowMetrics().IconAreaSize, row + look.ColumnExtra);
    TRect scroll = w->ScrollButtonRect(true);
    Integer text = open->RowTextHeight();
    EXPECT_EQ(scroll.bottom - scroll.top, look.LowScrollButtons ? (text - 6) * 3 / 4 : text);
    TPoint o = w->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(o.x - w->Left(), look.Border);
    EXPECT_EQ(o.y - w->Top(), look.Border);
    EXPECT_EQ(first.left, look.Margin);
    EXPECT_EQ(first.top, look.Margin);
    EXPECT_EQ(w->ClientWidth() - first.right, look.Margin);
    EXPECT_EQ(w->Height(), 2 * (look.Border + look.Margin) + 2 * row + look.Gap);
    EXPECT_EQ(w->Width() - w->ClientWidth(), 2 * look.Border);
    // The group line lies in the gap: its rows are not all of the colour at the gap's top.
    auto at = [&](Integer X, Integer Y) { return FDisplay.ScreenPixel(o.x + X, o.y + Y) & 0xFFFFFF; };
    Integer x = (first.left + first.right) / 2, lines = 0;
    for (Integer y = first.bottom; y < second.top; ++y) lines += at(x, y) != at(x, first.bottom);
    EXPECT_GT(lines, 0);
    if (dock->Look->IsSkinPainter()) {
      // The skin's frame covers the border only; its separator sits on the gap's bottom.
      const TRect* frame = skin.Find(450);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(*frame, (TRect{0, 0, w->Width(), w->Height()}));
      EXPECT_EQ(FDisplay.ScreenPixel(w->Left() + 1, w->Top() + 1) & 0xFFFFFF, TPartSkin::PartScreenColor(450));
      EXPECT_NE(at(0, 0), TPartSkin::PartScreenColor(450));
      const TRect* line = skin.Find(400);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->bottom, second.top);
      EXPECT_GE(line->top, first.bottom);
    }
    SaveScreen(TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()}, std::string("menu-") + look.Name);
    menu->ClosePopup();
    Pump();
  }
}

// The menu metrics each look answers for a row 22 pixels high.
TEST_F(BarPainterWindowsTest, MenuMetricsPerLook) {
  TPartSkin skin;
  TObject noSkin;
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office11;
  TdxBarSkinnedPainter skinned(&skin), skinless(&noSkin);
  struct TCase {
    const char* Name;
    const TdxBarPainter* Look;
    Integer Arrow, DragBarArea, ScrollButton, ColumnPadding, RowPadding, SubMenuColumn, MenuColumn, LargeColumn,
        ScaledLargeColumn;
    bool SkinScrollButtons;
  };
  const TCase cases[] = {
      {"standard", &standard, 16, 13, 22, 0, 0, 22, 22, 40, 60, false},
      {"enhanced", &enhanced, 16, 13, 22, 0, 0, 22, 22, 40, 60, false},
      {"flat", &flat, 16, 11, 22, 0, 0, 24, 24, 42, 62, false},
      {"Office 11", &office11, 16, 15, 22, 0, 0, 24, 24, 42, 62, false},
      {"skinned", &skinned, 22, 13, 12, 2, 1, 24, 22, 40, 60, true},
      {"skinned, owner without skin", &skinless, 16, 15, 22, 0, 0, 24, 24, 42, 62, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Look->MenuArrowWidthFromText(22), c.Arrow);
    EXPECT_EQ(c.Look->SubMenuDragBarAreaHeight(10), c.DragBarArea);
    EXPECT_EQ(c.Look->ScrollButtonHeight(22), c.ScrollButton);
    EXPECT_EQ(c.Look->SubMenuColumnPadding(), c.ColumnPadding);
    EXPECT_EQ(c.Look->SubMenuRowPadding(), c.RowPadding);
    EXPECT_EQ(c.Look->SubMenuIconColumnWidth(22, false, true), c.SubMenuColumn);
    EXPECT_EQ(c.Look->SubMenuIconColumnWidth(22, false, false), c.MenuColumn);
    EXPECT_EQ(c.Look->SubMenuIconColumnWidth(22, true, true), c.LargeColumn);
    EXPECT_EQ(c.Look->SubMenuIconColumnWidth(22, true, true, 1.5), c.ScaledLargeColumn);
    EXPECT_EQ(c.Look->UsesSkinScrollButtons(), c.SkinScrollButtons);
  }
}

// A menu of large entries takes its icon column at the screen's scale; other menus the row height
// or the room their stretched images need.
TEST_F(BarPainterWindowsTest, ALargeMenusIconColumnFollowsTheScreensScale) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  struct TCase {
    TdxBarMenuItemSize Size;
    Integer PixelsPerInch;
    Integer Column;  // 0: the row height
  } cases[] = {{misLarge, 96, 40}, {misLarge, 144, 60}, {misLarge, 120, 50}, {misNormal, 144, 0}};
  Manager->SetStyle(bmsEnhanced);
  struct TDensityBack {
    ~TDensityBack() { Screen->SetPixelsPerInch(96); }
  } back;
  for (const TCase& c : cases) {
    Screen->SetPixelsPerInch(c.PixelsPerInch);
    menu->ItemLinks()->ItemOptions()->SetSize(c.Size);
    menu->PopupNoWait(100, 100, Bar->GetBarControl());
    Pump();
    TdxBarItemControl* entry = menu->ItemLinks()->GetLink(0)->Control();
    ASSERT_NE(entry, nullptr) << c.PixelsPerInch;
    TdxBarWindowMetrics m = entry->WindowMetrics();
    // Other menus: the row height, or the room of an image stretched to 24 and the look's padding.
    EXPECT_EQ(m.IconAreaSize, c.Column ? c.Column : std::max(m.TextSize, 24 + 6)) << c.PixelsPerInch;
    menu->ClosePopup();
    Pump();
  }
}

// With StretchGlyphs a menu draws its entries' images at the screen's scale; without it, or on a
// toolbar, at their own size.
TEST_F(BarPainterWindowsTest, AMenuStretchesItsImagesWithTheScreensScale) {
  InitializeFoundationUnits();
  struct TStop {
    ~TStop() { FinalizeFoundationUnits(); }
  } stop;
  auto* images = new TImageList(Form);
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap pic;
  pic.SetSize(16, 16);
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) pic.Canvas()->SetPixels(x, y, (x / 4 + y / 4) % 2 ? clNavy : clYellow);
  images->Add(&pic, nullptr);
  Manager->SetImages(images);
  auto* open = static_cast<TdxBarButton*>(Manager->GetItemByName("Open"));
  open->SetImageIndex(0);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(open);
  struct TDensityBack {
    ~TDensityBack() { Screen->SetPixelsPerInch(96); }
  } back;
  struct TCase {
    Integer PixelsPerInch;
    bool Stretch;
    Integer Side;
  } cases[] = {{96, true, 16}, {144, true, 24}, {144, false, 16}, {120, true, 20}};
  for (const TCase& c : cases) {
    Screen->SetPixelsPerInch(c.PixelsPerInch);
    Manager->SetStretchGlyphs(c.Stretch);
    menu->PopupNoWait(100, 100, Bar->GetBarControl());
    Pump();
    TdxBarItemControl* entry = menu->ItemLinks()->GetLink(0)->Control();
    ASSERT_NE(entry, nullptr);
    TRect image = entry->ViewInfo()->ImageBounds();
    // The whole stretched picture shows: half its squares navy.
    if (c.Stretch) {
      EXPECT_EQ(ScreenCount(WindowRect(menu->SubMenuControl()), 0x000080), c.Side * c.Side / 2);
    }
    if (c.PixelsPerInch == 144 && c.Stretch) SaveScreen(WindowRect(menu->SubMenuControl()), "menu-stretched-images");
    EXPECT_EQ(image.right - image.left, c.Side) << c.PixelsPerInch << " " << c.Stretch;
    EXPECT_EQ(image.bottom - image.top, c.Side) << c.PixelsPerInch << " " << c.Stretch;
    menu->ClosePopup();
    Pump();
    // The toolbar's link keeps the image's own size.
    TRect onBar = Bar->ItemLinks()->GetLink(0)->Control()->ViewInfo()->ImageBounds();
    EXPECT_EQ(onBar.right - onBar.left, 16) << c.PixelsPerInch;
  }
}

TEST_F(BarPainterWindowsTest, ASkinGivesItsBarsTheBarPartsMarginsAndCaptionStrip) {
  TCaptionSkin skin;
  TdxBarSkinnedPainter skinned(&skin);
  TObject plain;
  TdxBarSkinnedPainter office11(&plain);
  const TRect window{0, 0, 120, 50};
  for (TdxBarDockingStyle style : {dsNone, dsTop, dsLeft}) {
    TdxBarNonClientQuery q;
    q.Docking = style;
    EXPECT_EQ(skinned.BarNonClientBorders(q), skin.Margins) << style;
  }
  EXPECT_EQ(skinned.FloatingCaptionRect(window), (TRect{4, 3, 116, 18}));
  // Without a skin the Office 11 frame: 3 pixels, the caption strip inside it.
  TdxBarNonClientQuery floating;
  EXPECT_EQ(office11.BarNonClientBorders(floating), (TRect{3, 3 + office11.FloatingCaptionFullHeight(), 3, 3}));
  EXPECT_EQ(office11.FloatingCaptionRect(window), (TRect{3, 3, 117, 3 + office11.FloatingCaptionHeight()}));
  // A bar without a grip keeps the look's indent; the main menu runs from edge to edge.
  TdxBarNonClientQuery gripless;
  gripless.Docking = dsTop;
  gripless.ShowsGrip = false;
  EXPECT_EQ(office11.BarNonClientBorders(gripless), (TRect{4, 2, 2, 2}));
  gripless.IsMainMenu = true;
  EXPECT_EQ(office11.BarNonClientBorders(gripless), (TRect{2, 2, 0, 2}));
  gripless.Docking = dsLeft;
  EXPECT_EQ(office11.BarNonClientBorders(gripless), (TRect{2, 2, 2, 0}));
}

TEST_F(BarPainterWindowsTest, ASkinnedHintGoesAboveItsBarOrItemWhereTheWorkAreaEnds) {
  TCaptionSkin skin;
  TdxBarSkinnedPainter skinned(&skin);
  TdxBarStandardPainter standard;
  RECT wa{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0);
  TdxBarControl* bar = Bar->GetBarControl();
  std::unique_ptr<TdxBarSubMenuControl> menu(new TdxBarSubMenuControl(Manager));
  const Integer height = 40, barTop = bar->ClientToScreen(TPoint{0, 0}).y;
  const TRect item{100, 100, 180, 120}, low{100, wa.bottom - 30, 180, wa.bottom - 10};
  struct TCase {
    const char* Name;
    TdxBarPainter* Painter;
    TCustomdxBarControl* Window;
    TRect Item;
    Integer CursorY, Y;
  } cases[] = {
      // The plain looks keep the hint 20 pixels under the cursor.
      {"standard", &standard, bar, low, wa.bottom - 20, wa.bottom},
      {"toolbar with room", &skinned, bar, item, 110, 130},
      {"toolbar at the end", &skinned, bar, low, wa.bottom - 20, barTop - height},
      {"menu with room", &skinned, menu.get(), item, 110, item.bottom + 20},
      {"menu at the end", &skinned, menu.get(), low, wa.bottom - 20, low.top - height - 20},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Painter->HintWindowPosition(c.Window, c.Item, height, TPoint{110, c.CursorY}), (TPoint{110, c.Y}))
        << c.Name;
}

TEST_F(BarPainterWindowsTest, ASkinnedLookShapesATemporaryBarAndOtherLooksLeaveItsWindowAlone) {
  HWND h = Bar->GetBarControl()->Handle();
  const TRect r{0, 0, 60, 20};
  TdxBarStandardPainter standard;
  standard.ShapeTemporaryBarWindow(h, r, false);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(h, rgn), ERROR);
  TCaptionSkin skin;
  TdxBarSkinnedPainter skinned(&skin);
  skinned.ShapeTemporaryBarWindow(h, r, false);
  // A round rectangle one pixel larger than the bar, which regions take one pixel in.
  ASSERT_NE(GetWindowRgn(h, rgn), ERROR);
  for (TPoint p : {TPoint{30, 0}, TPoint{59, 10}, TPoint{30, 19}}) EXPECT_TRUE(PtInRegion(rgn, p.x, p.y)) << p.x;
  for (TPoint p : {TPoint{60, 10}, TPoint{30, 20}}) EXPECT_FALSE(PtInRegion(rgn, p.x, p.y)) << p.x;
  DeleteObject(rgn);
  SetWindowRgn(h, nullptr, false);
}

}  // namespace painter_windows

namespace painter_windows {

// Whether a menu opened from a toolbar link is joined to the link (takes its screen bounds as
// its owner's) is the look's separator style, not its flatness.
TEST_F(BarPainterWindowsTest, AMenuJoinsItsToolbarLinkWhereTheLookUsesFlatSeparators) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->SetCaption("More");
  sub->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  TdxBarItemLink* link = Bar->ItemLinks()->AddItemLink(sub);
  auto* dock = new TLookDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalTop);
  struct TCase {
    std::function<TdxBarPainter*()> Make;
    bool Joined;
  } cases[] = {{[] { return new TJoinedMenusPainter; }, true}, {[] { return new TSeparateMenusPainter; }, false}};
  for (const TCase& c : cases) {
    dock->Look.reset(c.Make());
    Bar->SetDockControl(dock);
    Pump();
    TdxBarControl* toolbar = Bar->GetBarControl();
    ASSERT_EQ(toolbar->Painter(), dock->Look.get());
    auto* control = dynamic_cast<TdxBarSubItemControl*>(link->Control());
    ASSERT_NE(control, nullptr);
    TRect r = link->ItemRect();
    ClickAt(toolbar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    TdxBarSubMenuControl* w = control->SubMenuControl();
    ASSERT_NE(w, nullptr) << c.Joined;
    ASSERT_TRUE(w->Visible()) << c.Joined;
    TRect expected = c.Joined ? toolbar->GetItemScreenRect(control) : TRect{};
    EXPECT_EQ(w->OwnerBounds().left, expected.left) << c.Joined;
    EXPECT_EQ(w->OwnerBounds().top, expected.top) << c.Joined;
    EXPECT_EQ(w->OwnerBounds().right, expected.right) << c.Joined;
    EXPECT_EQ(w->OwnerBounds().bottom, expected.bottom) << c.Joined;
    EXPECT_FALSE(IsRectEmpty(&expected) && c.Joined);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    ASSERT_FALSE(control->IsDroppedDown()) << c.Joined;
  }
}

}  // namespace painter_windows
