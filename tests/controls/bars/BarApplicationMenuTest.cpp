// The application menu on the headless display: the pane's width, the button row's layout, the
// keyboard walk over menu, recent documents and buttons, and the entries' clicks and texts.
#include "controls/bars/BarsTestUtil.h"
#include "dxBarAccessibility.h"
#include "dxBarApplicationMenu.h"
#include "dxBarHints.h"
#include "dxBarPainters.h"
#include "dxBarSubItems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A look with room for the button row, drawing each button as a framed caption.
class TButtonRowPainter : public TdxBarOffice11Painter {
public:
  TRect ApplicationMenuMargins() const override { return TRect{4, 16, 4, 27}; }
  void PaintApplicationMenuButton(const TdxBarButtonLikeControlDrawParams& P, const TRect& R) const override {
    HBRUSH face = CreateSolidBrush(P.DrawSelected ? RGB(255, 220, 140) : RGB(235, 235, 235));
    FillRect(P.DC, &R, face);
    DeleteObject(face);
    HBRUSH frame = CreateSolidBrush(RGB(110, 110, 110));
    FrameRect(P.DC, &R, frame);
    DeleteObject(frame);
    RECT t = R;
    SetBkMode(P.DC, TRANSPARENT);
    DrawText(P.DC, P.Caption.c_str(), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
};

TButtonRowPainter* RowPainter() {
  static TButtonRowPainter painter;
  return &painter;
}

class TRowMenuControl : public TdxBarApplicationMenuControl {
public:
  using TdxBarApplicationMenuControl::TdxBarApplicationMenuControl;
  TdxBarPainter* ActivePainter() const override { return RowPainter(); }
};

class TRowMenu : public TdxBarCustomApplicationMenu {
public:
  using TdxBarCustomApplicationMenu::TdxBarCustomApplicationMenu;
  TdxBarSubMenuControl* CreateMenuControl() override { return new TRowMenuControl(BarManager()); }
};

class BarApplicationMenuTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 700, 500);
    Manager = new TdxBarManager(Form);
    Manager->SetStyle(bmsOffice11);
    Menu = new TRowMenu(Form);
    for (const char* name : {"New", "Open", "Save", "Print", "Close"}) Menu->ItemLinks()->AddItemLink(Add(name));
    for (const char* text : {"/home/user/clips/holiday.mkv", "/home/user/clips/wedding.mp4"}) {
      TdxBarExtraPaneItem* e = Menu->ExtraPaneItems()->AddItem();
      e->SetText(text);
    }
    Options = Add("Options");
    Exit = Add("Exit");
    for (TdxBarButton* b : {Options, Exit}) Menu->Buttons()->AddButton()->SetItem(b);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBarButton* Add(const char* Name) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCaption(Name);
    b->SetOnClick([this](TObject* S) { Clicks.push_back(static_cast<TdxBarItem*>(S)->Name()); });
    return b;
  }
  TdxBarApplicationMenuControl* Open() {
    Menu->PopupForOwner(60, 60, 0, 0, false, nullptr, false, nullptr);
    Pump();
    return Menu->MenuControl();
  }
  // The caption of the control the keyboard selection stands on.
  String Selected() const {
    TdxBarApplicationMenuControl* w = Menu->MenuControl();
    TdxBarItemControl* c = w ? w->KeyboardSelectedControl() : nullptr;
    return c && c->Item() ? c->Item()->Caption() : String("-");
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TRowMenu* Menu = nullptr;
  TdxBarButton *Options = nullptr, *Exit = nullptr;
  std::vector<String> Clicks;
};

// Buttons that do not all fit are dropped from the right end; those shown end at the right edge,
// 6 pixels apart.
TEST(ApplicationMenuButtonRow, DropsFromTheRightAndAlignsRight) {
  struct TCase {
    std::vector<Integer> Widths;
    std::vector<TRect> Want;
  } cases[] = {
      {{50, 60}, {{94, 0, 144, 20}, {150, 0, 210, 20}}},
      {{80, 80, 80}, {{44, 0, 124, 20}, {130, 0, 210, 20}, {}}},
      {{80, 40, 200}, {{84, 0, 164, 20}, {170, 0, 210, 20}, {}}},
      {{250, 10}, {{}, {}}},
      {{}, {}},
  };
  for (const TCase& c : cases) {
    std::vector<TRect> r = ArrangeApplicationMenuButtons(TRect{10, 0, 210, 20}, c.Widths);
    ASSERT_EQ(r.size(), c.Want.size());
    for (size_t i = 0; i < r.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(r[i].left, c.Want[i].left);
      EXPECT_EQ(r[i].right, c.Want[i].right);
      EXPECT_EQ(IsRectEmpty(&r[i]), IsRectEmpty(&c.Want[i]));
    }
  }
}

// Marking the options as assigned without giving values keeps the list's own defaults: large rows
// with descriptions and no shortcuts in the application menu, the plain menu's otherwise; a copy
// keeps them.
TEST_F(BarApplicationMenuTest, AssignedOptionsStartFromTheListsOwnDefaults) {
  struct TCase {
    const char* Name;
    TdxBarItemLinks* Links;
    bool Descriptions, ShortCuts;
    TdxBarMenuItemSize Size;
  };
  TdxBarItemLinks plain(Manager);
  const TCase cases[] = {{"application menu", Menu->ItemLinks(), true, false, misLarge},
                         {"plain list", &plain, false, true, misNormal}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxBarItemOptions* o = c.Links->ItemOptions();
    o->SetAssignedValues(TdxBarItemOptionValues{ioShowDescriptions, ioShowShortCuts, ioSize});
    EXPECT_EQ(o->ShowDescriptions(), c.Descriptions);
    EXPECT_EQ(o->ShowShortCuts(), c.ShortCuts);
    EXPECT_EQ(o->Size(), c.Size);
    EXPECT_EQ(c.Links->GetEffectiveItemSize(), c.Size);
    TdxBarItemOptions copy;
    copy.Assign(o);
    EXPECT_EQ(copy.ShowDescriptions(), c.Descriptions);
    EXPECT_EQ(copy.ShowShortCuts(), c.ShortCuts);
    EXPECT_EQ(copy.Size(), c.Size);
  }
}

// Without a size the pane is WidthRatio times the menu column; a size is pixels at the look's base
// text height and grows with the menu's font.
TEST_F(BarApplicationMenuTest, PaneWidthFollowsRatioOrScaledSize) {
  TdxBarApplicationMenuControl* w = Open();
  ASSERT_TRUE(w);
  Integer column = w->ItemsRect().right - w->ItemsRect().left;
  EXPECT_EQ(w->ExtraPaneWidth(), std::lround(2.5 * column));
  EXPECT_EQ(w->ExtraPaneRect().left, w->ItemsRect().right);
  EXPECT_EQ(w->ExtraPaneRect().right - w->ExtraPaneRect().left, w->ExtraPaneWidth());
  TRect pane{};
  ASSERT_TRUE(w->ExtraPaneScreenRect(pane));
  EXPECT_EQ(pane.right - pane.left, w->ExtraPaneWidth());
  Menu->ClosePopup();
  Menu->SetExtraPaneWidthRatio(1.0);
  w = Open();
  EXPECT_EQ(w->ExtraPaneWidth(), w->ItemsRect().right - w->ItemsRect().left);
  Menu->ClosePopup();

  Menu->SetExtraPaneSize(150);
  w = Open();
  Integer base = RowPainter()->BaseTextHeight();
  EXPECT_EQ(w->ExtraPaneWidth(), MulDiv(150, w->TextSize(), base));
  Integer small = w->ExtraPaneWidth();
  Menu->ClosePopup();
  Menu->Font()->SetSize(20);
  w = Open();
  EXPECT_GT(w->TextSize(), base);
  EXPECT_EQ(w->ExtraPaneWidth(), MulDiv(150, w->TextSize(), base));
  EXPECT_GT(w->ExtraPaneWidth(), small);
}

// A sized pane scales by the base text height of the manager's look: 19 in the standard and
// enhanced looks, 20 in the flat and Office 11 ones.
TEST_F(BarApplicationMenuTest, ASizedPaneScalesByTheBaseTextHeightOfEachLook) {
  auto* menu = new TdxBarCustomApplicationMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Recent"));
  menu->SetExtraPaneSize(150);
  struct TCase {
    TdxBarManagerStyle Style;
    Integer Base;
  } cases[] = {{bmsStandard, 19}, {bmsEnhanced, 19}, {bmsFlat, 20}, {bmsOffice11, 20}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    menu->PopupForOwner(60, 60, 0, 0, false, nullptr, false, nullptr);
    Pump();
    TdxBarApplicationMenuControl* w = menu->MenuControl();
    ASSERT_TRUE(w);
    ASSERT_GT(w->TextSize(), 0);
    EXPECT_EQ(w->ExtraPaneWidth(), MulDiv(150, w->TextSize(), c.Base));
    menu->ClosePopup();
    Pump();
  }
}

// The pane lists its entries under the heading: the display text, else the file's name without
// folder and extension; the hook has the last word; a click names the entry and closes the menu.
TEST_F(BarApplicationMenuTest, PaneListsEntriesAndReportsClicks) {
  Menu->ExtraPaneItems()->GetItem(1)->SetDisplayText("Wedding (edited)");
  Menu->ExtraPane()->OnGetItemDisplayText = [this](TObject* S, Integer I, String& T) {
    EXPECT_EQ(S, Menu);
    if (I == 1) T += "!";
  };
  std::vector<std::pair<TObject*, Integer>> clicked;
  Menu->SetOnExtraPaneItemClick([&](TObject* S, Integer I) { clicked.emplace_back(S, I); });
  TdxBarApplicationMenuControl* w = Open();
  ASSERT_TRUE(w && w->ExtraPaneControl());
  TdxBarItemLinks* links = w->ExtraPaneBar()->ItemLinks();
  std::vector<String> captions;
  for (Integer i = 0; i < links->GetShownLinkCount(); ++i) captions.push_back(links->GetShownLink(i)->Item()->Caption());
  std::vector<String> want{"Recent Documents", "&1 holiday", "&2 Wedding (edited)!"};
  EXPECT_EQ(captions, want);
  TdxBarExtraPaneControl* pane = w->ExtraPaneControl();
  ASSERT_TRUE(pane->HandleAllocated() && IsWindowVisible(pane->Handle()));
  TRect r = links->GetShownLink(2)->ItemRect();
  ASSERT_FALSE(IsRectEmpty(&r));
  ClickAt(pane, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0].first, Menu);
  EXPECT_EQ(clicked[0].second, 1);
  EXPECT_FALSE(Menu->IsShown());
}

// Down walks the menu's links, then the documents, then the buttons, and wraps; Up goes back;
// Enter on a button runs the button it shows.
TEST_F(BarApplicationMenuTest, DownWalksMenuDocumentsButtonsAndWraps) {
  TdxBarApplicationMenuControl* w = Open();
  ASSERT_TRUE(w);
  std::vector<String> seen;
  for (int i = 0; i < 10; ++i) {
    FDisplay.Key(VK_DOWN);
    Pump();
    seen.push_back(Selected());
  }
  std::vector<String> want{"New", "Open", "Save", "Print", "Close", "&1 holiday", "&2 wedding", "Options", "Exit", "New"};
  EXPECT_EQ(seen, want);
  FDisplay.Key(VK_UP);
  Pump();
  EXPECT_EQ(Selected(), "Exit");
  FDisplay.Key(VK_UP);
  Pump();
  EXPECT_EQ(Selected(), "Options");
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Clicks, std::vector<String>{"Options"});
}

// Left and Right look for the nearest part that way and wrap round the menu: right of a recent
// document is nothing but the menu column again, and a button, which has nothing beside it in
// the menu column's rows, finds the menu's entries along the whole column.
TEST_F(BarApplicationMenuTest, LeftAndRightWrapAndLookAlongTheMenuColumn) {
  TdxBarApplicationMenuControl* w = Open();
  ASSERT_TRUE(w);
  auto* menu = static_cast<TdxBarApplicationMenuControlAccessibilityHelper*>(w->AccessibilityHelper());
  auto captionOf = [](TdxBarAccessibilityHelper* H) {
    auto* item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(H);
    return item && item->ItemControl() && item->ItemControl()->Item() ? item->ItemControl()->Item()->Caption()
                                                                        : String("-");
  };
  auto menuEntry = [this](const String& Caption) {
    for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i)
      if (Menu->ItemLinks()->GetLink(i)->Item()->Caption() == Caption) return true;
    return false;
  };
  ASSERT_NE(w->ExtraPaneBar(), nullptr);
  TdxBarItemLinks* pane = w->ExtraPaneBar()->ItemLinks();
  ASSERT_GE(pane->GetShownLinkCount(), 2);
  TdxBarItemControl* document = pane->GetShownLink(pane->GetShownLinkCount() - 1)->Control();
  ASSERT_NE(document, nullptr);
  // Right of the pane lies nothing: round to the menu column.
  EXPECT_TRUE(menuEntry(captionOf(menu->ItemNeighbour(document, navRight)))) << captionOf(menu->ItemNeighbour(document, navRight));
  EXPECT_TRUE(menuEntry(captionOf(menu->ItemNeighbour(document, navLeft)))) << captionOf(menu->ItemNeighbour(document, navLeft));
  // Left of a button: the menu's entries, found along the column.
  TdxBarItemControl* options = nullptr;
  for (Integer i = 0; w->ButtonLinks() && i < w->ButtonLinks()->Count(); ++i)
    if (TdxBarItemLink* l = w->ButtonLinks()->GetLink(i); l->Item() && l->Item()->Caption() == "Options")
      options = l->Control();
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(menuEntry(captionOf(menu->ItemNeighbour(options, navLeft)))) << captionOf(menu->ItemNeighbour(options, navLeft));
}

// The application menu's behaviour asks for hints: an entry under the resting pointer shows its
// hint, as its action's hint handler has it, and not at all when the handler refuses it. An
// ordinary popup menu shows none.
TEST_F(BarApplicationMenuTest, EntriesShowTheirHintsAsTheirActionsAllow) {
  struct TCase {
    const char* Name;
    bool Application;
    std::function<void(String&, bool&)> Handler;
    String Shown;  // empty: no hint
  } cases[] = {
      {"plain", true, nullptr, "Save the clip"},
      {"changed", true, [](String& H, bool&) { H += " now"; }, "Save the clip now"},
      {"refused", true, [](String&, bool& CanShow) { CanShow = false; }, ""},
      {"popup menu", false, nullptr, ""},
  };
  TdxBarButton* save = static_cast<TdxBarButton*>(Manager->GetItemByName("Save"));
  save->SetHint("Save the clip");
  auto* popup = new TdxBarPopupMenu(Form);
  popup->ItemLinks()->AddItemLink(save);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* action = new TAction(Form);
    action->SetHint("Save the clip");
    if (c.Handler) action->SetOnHint(c.Handler);
    save->SetAction(action);
    TCustomdxBarControl* w = nullptr;
    if (c.Application) {
      w = Open();
    } else {
      popup->PopupNoWait(60, 60);
      Pump();
      w = popup->SubMenuControl();
    }
    ASSERT_NE(w, nullptr);
    TdxBarItemControl* control = nullptr;
    for (Integer i = 0; i < save->LinkCount(); ++i)
      if (save->Links(i)->Control() && save->Links(i)->Control()->Parent() == w) control = save->Links(i)->Control();
    ASSERT_NE(control, nullptr);
    TRect r = w->GetItemScreenRect(control);
    FDisplay.MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
    AdvanceClock(1100);
    Pump();
    TdxBarHintWindow* hint = BarHintWindow();
    const bool showing = hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle());
    EXPECT_EQ(showing, !c.Shown.empty());
    if (showing) {
      auto* info = dynamic_cast<TdxBarHintViewInfo*>(hint->ViewInfo());
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->Text(), c.Shown);
    }
    FDisplay.Key(VK_ESCAPE);
    Pump();
    if (w && IsBarControlAlive(w) && w->Visible()) w->CloseBar();
    Pump();
    save->SetAction(nullptr);
    delete action;
  }
}

// The buttons take the row below the links, right-aligned; an entry without a button, or whose
// button goes, shows nothing, and a click on a shown one runs its button.
TEST_F(BarApplicationMenuTest, ButtonRowFollowsItsEntries) {
  TdxBarApplicationMenuControl* w = Open();
  ASSERT_TRUE(w);
  TdxBarItemLinks* row = w->ButtonLinks();
  ASSERT_EQ(row->GetShownLinkCount(), 2);
  TRect last = row->GetShownLink(1)->ItemRect(), first = row->GetShownLink(0)->ItemRect();
  EXPECT_EQ(last.right, w->ButtonsRect().right);
  EXPECT_EQ(last.left - first.right, 6);
  EXPECT_GE(first.top, w->ItemsRect().bottom + 4);
  ClickAt(w, (first.left + first.right) / 2, (first.top + first.bottom) / 2);
  EXPECT_EQ(Clicks, std::vector<String>{"Options"});
  Menu->ClosePopup();

  Menu->Buttons()->GetButton(0)->SetItem(nullptr);
  w = Open();
  EXPECT_EQ(w->ButtonLinks()->GetShownLinkCount(), 1);
  Menu->ClosePopup();
  delete Exit;
  Exit = nullptr;
  EXPECT_EQ(Menu->Buttons()->GetButton(1)->Item(), nullptr);
  w = Open();
  EXPECT_EQ(w->ButtonLinks()->GetShownLinkCount(), 0);
}

// The menu's own entries are large and show no shortcuts; a shortcut of one of them runs from the
// form while the menu is closed.
TEST_F(BarApplicationMenuTest, OwnLinksAreLargeAndTakeShortCuts) {
  EXPECT_EQ(Menu->ItemLinks()->GetEffectiveItemSize(), misLarge);
  EXPECT_FALSE(Menu->ItemLinks()->GetEffectiveShowShortCuts());
  auto* save = static_cast<TdxBarButton*>(Menu->ItemLinks()->GetLink(2)->Item());
  save->SetShortCut(scCtrl | 'S');
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key('S');
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Clicks, std::vector<String>{"Save"});
}

// A menu opened from the application menu takes its entries large and without shortcuts as the
// menu's own are, and below them their descriptions, which the menu's own entries do not show.
TEST_F(BarApplicationMenuTest, MenusBelowShowLargeEntriesWithDescriptions) {
  auto* exportItem = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  exportItem->SetCaption("Export");
  TdxBarButton* text = Add("Text");
  text->SetDescription("Plain text of the clip list");
  text->SetShortCut(scCtrl | 'T');
  exportItem->ItemLinks()->AddItemLink(text);
  Menu->ItemLinks()->AddItemLink(exportItem);
  TdxBarApplicationMenuControl* w = Open();
  ASSERT_TRUE(w);
  TdxBarItemLink* exportLink = Menu->ItemLinks()->GetLink(5);
  ASSERT_NE(exportLink->Control(), nullptr);
  TRect r = w->GetItemScreenRect(exportLink->Control());
  FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  TdxBarItemLinks* below = exportItem->ItemLinks();
  ASSERT_NE(below->BarControl(), nullptr);
  EXPECT_EQ(below->GetParentLinks(), Menu->ItemLinks());
  EXPECT_TRUE(below->GetEffectiveShowDescriptions());
  EXPECT_FALSE(below->GetEffectiveShowShortCuts());
  EXPECT_EQ(below->GetEffectiveItemSize(), misLarge);
  EXPECT_FALSE(Menu->ItemLinks()->GetEffectiveShowDescriptions());
  // Two lines of description make its rows taller than the menu's own large ones.
  const TRect own = Menu->ItemLinks()->GetLink(0)->ItemRect();
  const TRect entry = below->GetLink(0)->ItemRect();
  EXPECT_GT(entry.bottom - entry.top, own.bottom - own.top);
  // A value of the menu's own still reaches the menus below it.
  Menu->ClosePopup();
  Menu->ItemLinks()->ItemOptions()->SetShowDescriptions(false);
  w = Open();
  r = w->GetItemScreenRect(exportLink->Control());
  FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  ASSERT_NE(below->BarControl(), nullptr);
  EXPECT_FALSE(below->GetEffectiveShowDescriptions());
  Menu->ClosePopup();
}

// The pane lies inside the menu: moving over one of its entries, or pressing there, ends the
// menu's opening animation at once, and the menu stands at its final size.
TEST_F(BarApplicationMenuTest, InputOverThePaneEndsTheOpeningAnimation) {
  struct TCase {
    const char* Name;
    bool RestFirst;  // the pointer rests on the entry before the menu opens, and presses there
  } cases[] = {{"move", false}, {"press", true}};
  Manager->SetMenuAnimations(maSlide);
  // Where the second document shows in the pane once the menu stands.
  TdxBarApplicationMenuControl* w = Open();
  ASSERT_TRUE(w && w->ExtraPaneControl());
  const TRect doc = w->ExtraPaneBar()->ItemLinks()->GetShownLink(2)->ItemRect();
  const TPoint entry = w->ExtraPaneControl()->ClientToScreen(TPoint{(doc.left + doc.right) / 2, (doc.top + doc.bottom) / 2});
  Menu->ClosePopup();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FDisplay.MoveMouse(c.RestFirst ? entry.x : 0, c.RestFirst ? entry.y : 0);
    Pump();
    Menu->PopupForOwner(60, 60, 0, 0, true, nullptr, false, nullptr);
    w = Menu->MenuControl();
    ASSERT_TRUE(w && w->IsAnimating());
    const Integer height = w->Height();
    // Steps on until the pane's entry shows under the point.
    for (int i = 0; i < 100 && w->IsAnimating(); ++i) {
      AdvanceClock(10);
      Pump();
      if (w->Top() + w->Height() > entry.y + 4) break;
    }
    ASSERT_TRUE(w->IsAnimating());
    ASSERT_EQ(WindowFromPoint(POINT{entry.x, entry.y}), w->ExtraPaneControl()->Handle());
    if (c.RestFirst) {
      FDisplay.Press();
      Pump();
    } else {
      FDisplay.MoveMouse(entry.x, entry.y);
      Pump();
    }
    EXPECT_FALSE(w->IsAnimating());
    EXPECT_EQ(w->Height(), height);
    if (c.RestFirst) FDisplay.Release();
    Pump();
    if (Menu->IsShown()) Menu->ClosePopup();
    Pump();
    Clicks.clear();
  }
}

// For looking at: the menu with its pane and button row.
TEST_F(BarApplicationMenuTest, Picture) {
  Menu->ItemLinks()->GetLink(1)->SetBeginGroup(true);
  TdxBarApplicationMenuControl* w = Open();
  ASSERT_TRUE(w);
  TdxBarItemLink* doc = w->ExtraPaneBar()->ItemLinks()->GetShownLink(1);
  TRect d = doc->ItemRect();
  MoveTo(w->ExtraPaneControl(), (d.left + d.right) / 2, (d.top + d.bottom) / 2);
  EXPECT_EQ(Selected(), "&1 holiday");
  RECT r{};
  GetWindowRect(w->Handle(), &r);
  SaveScreen(TRect{r.left - 4, r.top - 4, r.right + 8, r.bottom + 8}, "application-menu");
  EXPECT_GT(r.right - r.left, 100);
}

}  // namespace
