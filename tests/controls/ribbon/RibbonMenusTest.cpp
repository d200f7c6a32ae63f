// The ribbon's menus on the headless display: the application menu opened by the application button
// (the button shows through it), its customize entries, and the popup menu drawn in a ribbon's scheme.
#include "controls/ribbon/RibbonTestUtil.h"
#include "dxBarDesignController.h"
#include "dxBarExtItems.h"
#include "dxRibbonMenus.h"
#include "dxRibbonPainter.h"
#include "Streaming.h"

#include <gtest/gtest.h>

namespace ribbon_menus_test {

// Opens the ribbon's menus and checks which painter draws them, which window owns the points they
// cover, and what mouse and keyboard do while they are open. The fixture puts a ribbon, its
// toolbars and an application menu of three entries on the form, and the tests reach them through
// Ribbon and Menu. A menu is opened without a loop when a test has to look at it, and through the
// button when the menu's own loop matters, with the input issued beforehand. Appearance is judged
// from pixels read off the screen after pending painting has run. The last test builds its own
// form from layout text and needs none of this.
class RibbonMenus : public TRibbonTest {
public:
  // The base SetUp runs first because Form and Manager are used here without being created here.
  // The entries are added in the order New, Open, Save, and tests rely on that: link 0 is New,
  // link 1 is Open and link 2 is Save.
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    InitializeDxBarExtItems();
    Ribbon = NewRibbon();
    TdxRibbonTab* tab = Ribbon->Tabs()->Add();
    tab->SetCaption("Home");
    TdxBar* group = Toolbar("Clipboard");
    group->SetVisible(true);
    tab->Groups()->Add()->SetToolBar(group);
    // The application button shows beside a quick access toolbar above the ribbon.
    TdxBar* quick = Toolbar("Quick");
    quick->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(quick);
    Menu = new TdxBarApplicationMenu(Form);
    for (const char* caption : {"New", "Open", "Save"}) {
      auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption(caption);
      Menu->ItemLinks()->AddItemLink(b);
    }
    Ribbon->ApplicationButton()->SetMenu(Menu);
    Form->Show();
    Pump();
  }
  // Shifts a rectangle from the ribbon's client coordinates by the screen position of its client
  // origin. With that origin at (30, 50), {2, 3, 40, 25} becomes {32, 53, 70, 75}. Pixel reads,
  // window rectangles and clicks all work in screen coordinates, so layout bounds go through here
  // first.
  TRect ScreenRect(const TRect& R) const {
    const TPoint o = Ribbon->ClientToScreen(TPoint{0, 0});
    return TRect{R.left + o.x, R.top + o.y, R.right + o.x, R.bottom + o.y};
  }
  TRect ButtonOnScreen() const { return ScreenRect(Ribbon->ViewInfo()->ApplicationButtonBounds()); }
  // Opens the menu as the ribbon does, without a loop of its own, so the test can look at it.
  TdxRibbonApplicationMenuControl* OpenForRibbon() {
    // The menu is placed at the button's left edge but at the top of the tab row, so it overlaps
    // the part of the button that reaches down into that row. The button's screen rectangle goes
    // along with the call.
    const TRect button = ButtonOnScreen();
    const TPoint at = Ribbon->ClientToScreen(TPoint{Ribbon->ViewInfo()->ApplicationButtonBounds().left,
                                                    Ribbon->ViewInfo()->GetTabsBounds().top});
    Menu->PopupForOwner(at.x, at.y, 0, 0, false, &button, false, Ribbon);
    // The cast gives null when the menu's control is of another type, so callers assert the result
    // before they use it.
    return dynamic_cast<TdxRibbonApplicationMenuControl*>(Menu->SubMenuControl());
  }
  // Copies the captions in link order, so comparing the result with a list checks order and count
  // as well as text. The copies also stay usable after the menu they came from has closed.
  static std::vector<String> Captions(TdxBarItemLinks* ALinks) {
    std::vector<String> r;
    for (Integer i = 0; i < ALinks->Count(); ++i) r.push_back(ALinks->GetLink(i)->Item()->Caption());
    return r;
  }

  // The test that deletes the ribbon itself sets this back to null, so the fixture does not keep a
  // pointer to a freed object.
  TdxRibbon* Ribbon = nullptr;
  TdxBarApplicationMenu* Menu = nullptr;
};

TEST_F(RibbonMenus, TheMenuLetsTheButtonShowThroughAndDrawsWithTheRibbonsPainter) {
  TdxRibbonApplicationMenuControl* w = OpenForRibbon();
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(Ribbon, w->RibbonOwner());
  // The ribbon's painter is cast to the base type so that both sides compare as the same pointer
  // type.
  EXPECT_EQ(static_cast<TdxBarPainter*>(Ribbon->BarPainter()), w->Painter());
  RECT menu{};
  GetWindowRect(w->Handle(), &menu);
  TRect both{};
  const TRect button = ButtonOnScreen();
  // IntersectRect returns false for an empty overlap. Stopping here keeps the points below from
  // being taken from a rectangle that lies on neither window.
  ASSERT_TRUE(IntersectRect(&both, &button, &menu)) << "the menu covers part of the button";
  const POINT over{both.left + 2, both.top + 2};
  // HTTRANSPARENT tells the system to look for another window of the same thread under the point.
  // That is how a press over the button can reach the ribbon although the menu lies on top. The
  // message carries screen coordinates, hence the overlap of two screen rectangles.
  EXPECT_EQ(LRESULT(HTTRANSPARENT), SendMessage(w->Handle(), WM_NCHITTEST, 0, MAKELPARAM(over.x, over.y)));
  EXPECT_EQ(Ribbon->Handle(), WindowFromPoint(over)) << "the point over the button is the ribbon's";
  const POINT below{menu.left + 20, menu.bottom - 10};
  EXPECT_EQ(w->Handle(), WindowFromPoint(below)) << "elsewhere the menu is its own";
  // The first popup is closed before the same menu is opened again, so the control fetched next
  // belongs to the second opening.
  Menu->ClosePopup();
  // Opened for something other than the ribbon it keeps the manager's look.
  Menu->PopupNoWait(100, 100);
  auto* plain = dynamic_cast<TdxRibbonApplicationMenuControl*>(Menu->SubMenuControl());
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(nullptr, plain->RibbonOwner());
  EXPECT_EQ(Manager->Painter(), plain->Painter());
}

// Over the open menu the pressed button stands exactly where the ribbon draws it: the menu's
// pixels over the button are the ribbon's own pixels of its pressed button.
TEST_F(RibbonMenus, TheOpenMenuShowsThePressedButtonOverItsFrame) {
  // State 2 is the pressed look here, and the same 2 is passed to the painter in render below. The
  // two must stay equal, or the opaque pixels would be worked out for a different picture than the
  // one on the screen.
  Ribbon->SetApplicationButtonState(2);
  Ribbon->Update();
  Pump();
  const TRect face = ScreenRect(Ribbon->ViewInfo()->ApplicationButtonFace());
  const Integer fw = face.right - face.left, fh = face.bottom - face.top;
  // The ribbon's own pixels are recorded before the menu opens, since the menu covers part of them
  // afterwards. They are stored row by row: with a face 40 wide, the pixel 3 to the right and 2
  // down is at 2 * 40 + 3 = 83.
  std::vector<COLORREF> own;
  for (Integer y = face.top; y < face.bottom; ++y)
    for (Integer x = face.left; x < face.right; ++x) own.push_back(ScreenAt(x, y));
  TdxRibbonApplicationMenuControl* w = OpenForRibbon();
  ASSERT_NE(nullptr, w);
  // Forces the menu's frame and client area to be painted at once, so the pixels read below are
  // those of the finished menu.
  RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
  Pump();
  RECT menu{};
  GetWindowRect(w->Handle(), &menu);
  TRect both{};
  ASSERT_TRUE(IntersectRect(&both, &face, &menu)) << "the menu covers part of the button";
  // Where the pressed button is opaque (the same on black and on white) the ribbon's own pixel
  // shows over the menu.
  auto render = [&](TColor Background) {
    // Each picture is the whole button face on one solid background, with its origin at the face's
    // top left corner. Screen positions are therefore reduced by face.left and face.top before a
    // pixel is looked up.
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(fw, fh);
    b->Canvas()->Brush()->SetColor(Background);
    b->Canvas()->FillRect(TRect{0, 0, fw, fh});
    TcxCanvas canvas(b->Canvas());
    Ribbon->Painter()->PaintApplicationButton(&canvas, TRect{0, 0, fw, fh}, 2);
    return b;
  };
  std::unique_ptr<TBitmap> onBlack = render(clBlack), onWhite = render(clWhite);
  Integer opaque = 0, shown = 0;
  for (Integer y = both.top; y < both.bottom; ++y)
    for (Integer x = both.left; x < both.right; ++x) {
      const TColor c = onBlack->Canvas()->Pixels(x - face.left, y - face.top);
      // A pixel that lets the background through comes out differently on black and on white. It
      // is skipped, because over the menu it may rightly differ from what it was over the ribbon.
      if (c != onWhite->Canvas()->Pixels(x - face.left, y - face.top)) continue;
      ++opaque;
      shown += ScreenAt(x, y) == own[(y - face.top) * fw + (x - face.left)];
    }
  // Without enough opaque pixels the share tested next would rest on a handful of points.
  ASSERT_GT(opaque, 20);
  // The division is in integers and the comparison is strict: of 50 opaque pixels the limit is 45,
  // so at least 46 must match. A few differing pixels are tolerated.
  EXPECT_GT(shown, opaque * 9 / 10) << shown << " of " << opaque;
  SaveScreen(TRect{menu.left, face.top - 5, menu.left + 200, menu.top + 80}, "ribbon-appmenu-pressed-button");
  Menu->ClosePopup();
}

TEST_F(RibbonMenus, AClickOnTheButtonWhileItsMenuIsOpenReachesTheRibbonAndClosesTheMenu) {
  Integer opened = 0, closed = 0;
  // The counters live outside the handler and are reached through pointers, so the test reads them
  // directly. The handler derives from TObject because the events bind an object together with one
  // of its methods.
  struct THandler : TObject {
    Integer *Opened, *Closed;
    void Popup(TObject*) { ++*Opened; }
    void CloseUp(TObject*) { ++*Closed; }
  } h;
  h.Opened = &opened;
  h.Closed = &closed;
  Menu->OnPopup = TNotifyEvent(&h, &THandler::Popup);
  Menu->OnCloseUp = TNotifyEvent(&h, &THandler::CloseUp);
  // The second press lands where the open menu covers the button's lower half.
  const TRect button = ButtonOnScreen();
  const TRect faceRect = ScreenRect(Ribbon->ViewInfo()->ApplicationButtonFace());
  const TPoint face{(faceRect.left + faceRect.right) / 2, (faceRect.top + faceRect.bottom) / 2};
  const Integer tabsTop = ScreenRect(Ribbon->ViewInfo()->GetTabsBounds()).top;
  // Takes the face's middle, but never higher than 2 pixels below the top of the tab row, where
  // the menu begins. With the row at 60, a middle of 55 gives 62, while a middle of 70 stays 70.
  // The assertion after it makes sure the point is still on the button.
  const TPoint covered{face.x, std::max<Integer>(tabsTop + 2, face.y)};
  ASSERT_LT(covered.y, button.bottom);
  // Both clicks are issued before the single Pump. The first opens the menu and the second is
  // meant for the time the menu is running.
  FDisplay.Click(face.x, face.y);
  AdvanceClock(1000);  // not a double click
  FDisplay.Click(covered.x, covered.y);
  Pump();
  EXPECT_EQ(1, opened) << "the press on the button while the menu runs does not open it again";
  EXPECT_EQ(1, closed);
  EXPECT_FALSE(Menu->IsShown());
  EXPECT_FALSE(Ribbon->IsApplicationMenuShown());
  EXPECT_FALSE(Ribbon->ApplicationButtonHeld());
  // The second press reaches the ribbon as well as ending the menu, so this checks that the
  // controller is not left holding a pressed element.
  EXPECT_EQ(0, Ribbon->Controller()->PressedKind());
}

TEST_F(RibbonMenus, TheMinimizeEntryOfALinksCustomizeMenuTogglesTheGroupsAndClosesTheMenu) {
  TdxRibbonApplicationMenuControl* w = OpenForRibbon();
  ASSERT_NE(nullptr, w);
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarItemLink* own = Menu->ItemLinks()->GetLink(1);
  // The link is one of the application menu's own entries, which is why the toolbar entry is
  // expected to be absent. A link from another list is tried in the next test.
  d->ShowLinkMenu(w, own);
  TdxBarCustomPopupMenu* popup = d->OpenPopup();
  ASSERT_NE(nullptr, popup);
  // The captions are copied while the popup is open. The search compares whole strings,
  // accelerator marks included.
  const std::vector<String> captions = Captions(popup->ItemLinks());
  auto has = [&](const String& C) { return std::find(captions.begin(), captions.end(), C) != captions.end(); };
  EXPECT_FALSE(has("&Add to Quick Access Toolbar")) << "the menu's own entries do not go to the toolbar";
  EXPECT_TRUE(has("&Show Quick Access Toolbar Below the Ribbon"));
  ASSERT_TRUE(has("Mi&nimize the Ribbon"));
  TdxBarItem* minimize = nullptr;
  // The entry is found by caption, so its place in the menu may change. The assertion above
  // guarantees a match, and minimize is therefore not null when it is clicked.
  for (Integer i = 0; i < popup->ItemLinks()->Count(); ++i)
    if (popup->ItemLinks()->GetLink(i)->Item()->Caption() == "Mi&nimize the Ribbon")
      minimize = popup->ItemLinks()->GetLink(i)->Item();
  // The click toggles the setting, so it must start out true for the false afterwards to show that
  // the entry worked.
  ASSERT_TRUE(Ribbon->ShowTabGroups());
  minimize->Click();
  EXPECT_FALSE(Ribbon->ShowTabGroups());
  EXPECT_FALSE(Menu->IsShown()) << "the application menu closes after the entry ran";
  d->ClosePopups();
}

TEST_F(RibbonMenus, ALinkFromElsewhereMayBeAddedToTheQuickAccessToolbar) {
  TdxRibbonApplicationMenuControl* w = OpenForRibbon();
  ASSERT_NE(nullptr, w);
  auto* other = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  other->SetCaption("Print");
  // This list belongs to the test and not to the menu, which makes its link a foreign one to the
  // menu control.
  TdxBarItemLinks links(Manager, nullptr);
  TdxBarItemLink* foreign = links.AddItemLink(other);
  TdxBarDesignController* d = GetBarDesignController();
  // The context is given the addresses of a local list and its link. It is cleared again before
  // the test returns, so the controller is not left with pointers to destroyed objects.
  d->SetCustomizingContext(Manager, w, foreign, &links);
  TdxBarItemLinks entries(Manager, nullptr);
  // The control fills a plain list directly, with no popup opened. The comparison that follows
  // fixes the exact entries and their order.
  w->AfterDesignLinkMenu(&entries);
  EXPECT_EQ((std::vector<String>{"&Add to Quick Access Toolbar", "&More Commands...",
                                 "&Show Quick Access Toolbar Below the Ribbon", "Mi&nimize the Ribbon"}),
            Captions(&entries));
  d->ClearCustomizingContext();
  Menu->ClosePopup();
}

// The using declarations take over the form's constructors and make SetDesigning callable from the
// test.
class TDesignedForm : public TForm {
public:
  using TForm::TForm;
  using TComponent::SetDesigning;
};

TEST_F(RibbonMenus, APopupMenuDroppedOnAFormBeingDesignedTakesItsRibbon) {
  auto* designed = CreateForm<TDesignedForm>(Application);
  auto* ribbon = new TdxRibbon(designed);
  designed->SetDesigning(true, false);
  // The ribbon is created before the popup menu because the menu is checked straight after its
  // construction, with nothing assigned to it. The second menu is built with designing switched
  // off while the same ribbon is still there, so only the mode differs.
  auto* popup = new TdxRibbonPopupMenu(designed);
  EXPECT_EQ(ribbon, popup->Ribbon());
  designed->SetDesigning(false, false);
  EXPECT_EQ(nullptr, (new TdxRibbonPopupMenu(designed))->Ribbon()) << "at run time it waits to be given one";
  delete designed;
}

TEST_F(RibbonMenus, APopupMenuDrawsInItsRibbonsSchemeAndForgetsAFreedRibbon) {
  // The menu is owned by the form and not by the ribbon, so it outlives the ribbon deleted further
  // down.
  auto* popup = new TdxRibbonPopupMenu(Form);
  popup->SetRibbon(Ribbon);
  popup->ItemLinks()->AddItemLink(Menu->ItemLinks()->GetLink(0)->Item());
  popup->PopupNoWait(200, 200);
  ASSERT_TRUE(popup->IsShown());
  EXPECT_EQ(static_cast<TdxBarPainter*>(Ribbon->BarPainter()), popup->SubMenuControl()->Painter());
  EXPECT_EQ(0x19E, popup->SubMenuControl()->BehaviorOptions());
  // The ribbon is freed while its menu is open. The menu must drop both the reference and the
  // window, since that window draws with a painter belonging to the ribbon.
  delete Ribbon;
  Ribbon = nullptr;
  EXPECT_EQ(nullptr, popup->Ribbon());
  EXPECT_FALSE(popup->IsShown()) << "the menu drawn by the freed ribbon's painter closed";
  // Opened again without a ribbon, the menu falls back to the manager's painter, which shows that
  // it stays usable.
  popup->PopupNoWait(200, 200);
  ASSERT_TRUE(popup->IsShown());
  EXPECT_EQ(Manager->Painter(), popup->SubMenuControl()->Painter());
  popup->ClosePopup();
}

// The ribbon's popup menu is a bar popup menu: code and stored forms that take one take it too.
TEST_F(RibbonMenus, ARibbonPopupMenuIsABarPopupMenu) {
  // Held as a plain TComponent, so the cast below is a real check at run time. The line after it
  // checks the registered classes separately, because stored forms find classes by name and not
  // through C++ types.
  TComponent* popup = new TdxRibbonPopupMenu(Form);
  EXPECT_NE(nullptr, dynamic_cast<TdxBarPopupMenu*>(popup));
  EXPECT_TRUE(FindClass("TdxRibbonPopupMenu")->InheritsFrom(FindClass("TdxBarPopupMenu")));
}

TEST_F(RibbonMenus, APopupMenuOpenedFromAPlainToolbarStillDrawsInItsRibbonsScheme) {
  TdxBar* plain = Toolbar("Plain");
  plain->SetDockingStyle(dsTop);
  plain->SetVisible(true);
  Pump();
  TdxBarControl* toolbar = plain->GetBarControl();
  ASSERT_NE(nullptr, toolbar);
  // If the toolbar already drew with the ribbon's painter, the final comparison could not tell
  // whose painter the menu had taken.
  ASSERT_NE(static_cast<TdxBarPainter*>(Ribbon->BarPainter()), toolbar->Painter());
  auto* popup = new TdxRibbonPopupMenu(Form);
  popup->SetRibbon(Ribbon);
  popup->ItemLinks()->AddItemLink(Menu->ItemLinks()->GetLink(0)->Item());
  // The toolbar is passed as the bar the menu opens from, and the ParentBar check confirms it
  // arrived. The menu's own ribbon must win over that bar's painter.
  popup->PopupNoWait(200, 200, toolbar);
  ASSERT_TRUE(popup->IsShown());
  ASSERT_EQ(toolbar, popup->SubMenuControl()->ParentBar());
  EXPECT_EQ(static_cast<TdxBarPainter*>(Ribbon->BarPainter()), popup->SubMenuControl()->Painter());
  popup->ClosePopup();
}

// While customizing, the menu of a link in a ribbon's popup menu is drawn in the ribbon's scheme too.
TEST_F(RibbonMenus, ALinkMenuDrawsLikeTheMenuItOpensFrom) {
  auto* popup = new TdxRibbonPopupMenu(Form);
  popup->SetRibbon(Ribbon);
  popup->ItemLinks()->AddItemLink(Menu->ItemLinks()->GetLink(0)->Item());
  popup->PopupNoWait(200, 200);
  ASSERT_TRUE(popup->IsShown());
  TdxBarDesignController* d = GetBarDesignController();
  // The manager's painter has to differ from the ribbon's, or a link menu drawn in the manager's
  // look would pass too.
  ASSERT_NE(static_cast<TdxBarPainter*>(Ribbon->BarPainter()), Manager->Painter());
  d->ShowLinkMenu(popup->SubMenuControl(), popup->ItemLinks()->GetLink(0));
  TdxBarCustomPopupMenu* linkMenu = d->OpenPopup();
  ASSERT_NE(nullptr, linkMenu);
  ASSERT_TRUE(linkMenu->IsShown());
  EXPECT_EQ(static_cast<TdxBarPainter*>(Ribbon->BarPainter()), linkMenu->SubMenuControl()->Painter());
  // The link menu is closed first, as it was opened from a link of the popup closed after it.
  d->ClosePopups();
  popup->ClosePopup();
}

TEST_F(RibbonMenus, MenuGroupsStandTheSchemesSeparatorApart) {
  EXPECT_EQ(2, Ribbon->BarPainter()->MenuGroupSeparatorHeight());
  auto* popup = new TdxRibbonPopupMenu(Form);
  popup->SetRibbon(Ribbon);
  for (Integer i = 0; i < 3; ++i) popup->ItemLinks()->AddItemLink(Menu->ItemLinks()->GetLink(i)->Item());
  // Only the third entry begins a group, so the step from the first row to the second gives the
  // ordinary spacing to measure against.
  popup->ItemLinks()->GetLink(2)->SetBeginGroup(true);
  popup->PopupNoWait(200, 200);
  ASSERT_TRUE(popup->IsShown());
  const TRect first = popup->ItemLinks()->GetLink(0)->ItemRect(), second = popup->ItemLinks()->GetLink(1)->ItemRect(),
              third = popup->ItemLinks()->GetLink(2)->ItemRect();
  // The ordinary gap between rows is added to the separator. If the second row ends at 60 and rows
  // normally stand 1 pixel apart, the third must start at 60 + 2 + 1 = 63.
  EXPECT_EQ(second.bottom + 2 + (second.top - first.bottom), third.top) << "the group's gap is 2 pixels";
  popup->ClosePopup();
}

TEST_F(RibbonMenus, RowsStandOnTheMenusLightBodyAndACheckedEntryShowsItsMark) {
  auto* popup = new TdxRibbonPopupMenu(Form);
  popup->SetRibbon(Ribbon);
  auto* checked = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  checked->SetCaption("Checked");
  checked->SetButtonStyle(bsChecked);
  checked->SetDown(true);
  auto* plain = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  plain->SetCaption("Plain");
  popup->ItemLinks()->AddItemLink(checked);
  popup->ItemLinks()->AddItemLink(plain);
  popup->PopupNoWait(200, 200);
  Pump();
  TdxBarSubMenuControl* w = popup->SubMenuControl();
  ASSERT_NE(nullptr, w);
  // Weighs red, green and blue 3 : 6 : 1 and divides by 10, giving 0 for black and 255 for white.
  // The colour (200, 220, 240) gives (600 + 1320 + 240) / 10 = 216.
  auto luma = [](COLORREF c) { return (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10; };
  // Right of the captions, neither row is hot: both show the light body.
  for (Integer i = 0; i < 2; ++i) {
    const TRect row = popup->ItemLinks()->GetLink(i)->ItemRect();
    EXPECT_GT(luma(ScreenAt(w, row.right - 6, (row.top + row.bottom) / 2)), 0xE8) << i;
  }
  // The checked entry's icon cell holds a dark mark, not only a frame.
  const TRect row = popup->ItemLinks()->GetLink(0)->ItemRect();
  // Searches a square as wide as the row is high, at the row's left end. The 3 pixel inset keeps
  // the cell's frame out of the count: a row 22 high leaves 16 by 16 pixels.
  Integer dark = 0;
  for (Integer y = row.top + 3; y < row.bottom - 3; ++y)
    for (Integer x = row.left + 3; x < row.left + (row.bottom - row.top) - 3; ++x) dark += luma(ScreenAt(w, x, y)) < 0x80;
  EXPECT_GE(dark, 6);
  SaveScreen(TRect{190, 190, 420, 280}, "ribbon-popup-menu");
  popup->ClosePopup();
}

TEST_F(RibbonMenus, TheButtonRowShowsDarkCaptionsOnALightFaceInEveryScheme) {
  auto* exit = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  exit->SetCaption("Exit");
  // The entry goes into the menu's separate row of buttons and not into ItemLinks, so it is found
  // through ButtonLinks below.
  Menu->Buttons()->AddButton()->SetItem(exit);
  auto luma = [](COLORREF c) { return (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10; };
  for (const char* scheme : {"Blue", "Black", "Silver"}) {
    // The scheme is changed while the menu is closed, and each pass closes the menu at its end, so
    // every scheme is judged on a fresh opening.
    Ribbon->SetColorSchemeName(scheme);
    TdxRibbonApplicationMenuControl* w = OpenForRibbon();
    ASSERT_NE(nullptr, w);
    Pump();
    const TRect b = w->ButtonLinks()->GetLink(0)->ItemRect();
    // An empty rectangle would mean the button was not laid out, and the pixels read next would
    // say nothing about it.
    ASSERT_FALSE(IsRectEmpty(&b)) << scheme;
    // Sampled 3 pixels in from the left edge at half height, to read the face beside the caption
    // and not the caption itself.
    EXPECT_GT(luma(ScreenAt(w, b.left + 3, (b.top + b.bottom) / 2)), 0xC0) << scheme;
    Integer dark = 0;
    for (Integer y = b.top + 2; y < b.bottom - 2; ++y)
      for (Integer x = b.left + 2; x < b.right - 2; ++x) dark += luma(ScreenAt(w, x, y)) < 0x80;
    EXPECT_GE(dark, 10) << scheme << ": the caption shows";
    Menu->ClosePopup();
  }
}

TEST_F(RibbonMenus, FromTheKeyboardTheMenuStartsOnItsFirstEntryAndTheButtonKeepsTheKeyboard) {
  struct TClicks : TObject {
    std::vector<String> Log;
    void Click(TObject* Sender) { Log.push_back(static_cast<TdxBarItem*>(Sender)->Caption()); }
  } clicks;
  for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i)
    Menu->ItemLinks()->GetLink(i)->Item()->SetOnClick(TNotifyEvent(&clicks, &TClicks::Click));
  TdxBarNavigationController* nav = GetBarNavigationController();
  TdxBarAccessibilityHelper* button = Ribbon->ApplicationButton()->AccessibilityHelper();
  // Return alone runs New, which shows that the first entry is selected on opening. One Down
  // before it moves to Open, and Escape runs nothing.
  struct Case {
    std::vector<Word> Keys;
    std::vector<String> Clicked;
  } cases[] = {{{VK_RETURN}, {"New"}}, {{VK_DOWN, VK_RETURN}, {"Open"}}, {{VK_ESCAPE}, {}}};
  for (const Case& c : cases) {
    clicks.Log.clear();
    nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
    nav->ChangeSelectedObject(true, button);
    // The keys are issued before HandleKey opens the menu, because that call comes back only once
    // the menu has closed. Keys sent afterwards would come too late for the menu.
    for (Word k : c.Keys) FDisplay.Key(k);
    nav->HandleKey(VK_DOWN);
    Pump();
    EXPECT_FALSE(Menu->IsShown());
    EXPECT_EQ(c.Clicked, clicks.Log);
    EXPECT_EQ(button, nav->CurrentObject()) << "the keyboard goes on from the button";
    EXPECT_FALSE(Ribbon->IsApplicationMenuShown());
    // Leaving navigation lets the next case enter it afresh, just as the log is cleared at the top
    // of the loop.
    nav->LeaveKeyboardNavigation();
  }
}

TEST_F(RibbonMenus, TheButtonsKeyTipOpensTheMenuShowingItsEntriesKeyTips) {
  struct TClicks : TObject {
    std::vector<String> Log;
    void Click(TObject* Sender) { Log.push_back(static_cast<TdxBarItem*>(Sender)->Caption()); }
  } clicks;
  for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i)
    Menu->ItemLinks()->GetLink(i)->Item()->SetOnClick(TNotifyEvent(&clicks, &TClicks::Click));
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  // The third entry's key tip ("Y3": the entries share their default), typed while the menu
  // runs, clicks it.
  FDisplay.Key('Y');
  FDisplay.Key('3');
  // Should the entry not run, Escape ends the menu's loop.
  for (Integer i = 0; i < 3; ++i) FDisplay.Key(VK_ESCAPE);
  // Opens the menu with the typed keys already waiting. The log must hold Save exactly once, so a
  // tip that ran another entry, or none, fails.
  Ribbon->ApplicationButton()->AccessibilityHelper()->KeyTipAction();
  Pump();
  EXPECT_EQ(std::vector<String>{"Save"}, clicks.Log);
  EXPECT_FALSE(Menu->IsShown());
  nav->LeaveKeyboardNavigation();
}

// A form whose methods a layout binds the application menu's events to.
class TMenuLayoutForm : public TForm {
  VC_DECLARE_CLASS(TMenuLayoutForm, TForm)
public:
  // The handlers below are empty because the test only asks whether the events are bound. Their
  // parameters still have to match the events the layout assigns: Noted takes just the sender,
  // BarPainted a canvas and a rectangle, PaneClicked an index.
  explicit TMenuLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  void Noted(TObject*) {}
  void BarPainted(TObject*, TCanvas*, const TRect&) {}
  void PaneClicked(TObject*, Integer) {}
};
// Publishes the methods under the names the layout text uses. The strings here and in the layout
// must agree for the events to be bound.
VC_IMPLEMENT_CLASS(TMenuLayoutForm) {
  c.Method("Noted", &TMenuLayoutForm::Noted);
  c.Method("BarPainted", &TMenuLayoutForm::BarPainted);
  c.Method("PaneClicked", &TMenuLayoutForm::PaneClicked);
}

// A separate fixture without the ribbon and menu built above, since the layout brings its own
// manager and menu.
class RibbonMenuLayout : public TRibbonTest {};

// Every property the application menu publishes can be named in a layout, events included.
TEST_F(RibbonMenuLayout, TheApplicationMenusPublishedPropertiesLoadFromALayout) {
  for (const char* name : {"BackgroundBitmap", "BarManager", "BarSize", "Buttons", "ExtraPane", "ExtraPaneEvents",
                           "Font", "ItemLinks", "ItemOptions", "UseOwnFont", "OnCloseUp", "OnPaintBar", "OnPopup",
                           "ExtraPaneWidthRatio", "ExtraPaneSize", "ExtraPaneItems", "ExtraPaneHeader",
                           "OnExtraPaneItemClick"})
    EXPECT_TRUE(IsPublishedProp(TdxBarApplicationMenu::StaticClass(), name)) << name;
  // The reader looks the form's class up by the name in the text, so it has to be registered
  // before the text is read.
  RegisterClass(TMenuLayoutForm::StaticClass());
  auto* form = static_cast<TMenuLayoutForm*>(ReadComponentFromText(
      "object MenuForm: TMenuLayoutForm\n"
      "  object MenuBars: TdxBarManager\n    Categories.Strings = ('Default')\n  end\n"
      "  object AppMenu: TdxBarApplicationMenu\n"
      "    BarManager = MenuBars\n"
      "    BarSize = 12\n"
      "    ItemOptions.ShowDescriptions = False\n"
      "    ExtraPaneEvents = Noted\n"
      "    ExtraPaneItems = <\n      item\n        Text = 'report.txt'\n      end>\n"
      "    ExtraPaneHeader = 'Recent'\n"
      "    OnCloseUp = Noted\n"
      "    OnPaintBar = BarPainted\n"
      "    OnPopup = Noted\n"
      "    OnExtraPaneItemClick = PaneClicked\n"
      "  end\n"
      "end\n",
      nullptr));
  ASSERT_NE(nullptr, form);
  auto* menu = static_cast<TdxBarApplicationMenu*>(form->FindComponent("AppMenu"));
  ASSERT_NE(nullptr, menu);
  // The layout names the manager as a sibling component, so this checks that the name was resolved
  // to that very object.
  EXPECT_EQ(form->FindComponent("MenuBars"), menu->BarManager());
  EXPECT_EQ(12, menu->BarSize());
  EXPECT_FALSE(menu->ItemOptions()->ShowDescriptions());
  // The count is asserted before the first item is read, so a layout that loaded no items stops
  // the test here.
  ASSERT_EQ(1, menu->ExtraPaneItems()->Count());
  EXPECT_EQ("report.txt", menu->ExtraPaneItems()->GetItem(0)->Text());
  EXPECT_EQ("Recent", menu->ExtraPaneHeader());
  EXPECT_TRUE(menu->ExtraPaneEvents.Assigned());
  EXPECT_TRUE(menu->OnCloseUp.Assigned());
  EXPECT_TRUE(menu->OnPaintBar.Assigned());
  EXPECT_TRUE(menu->OnPopup.Assigned());
  EXPECT_TRUE(menu->OnExtraPaneItemClick().Assigned());
  // The manager and the menu were read in as the form's components and go with it.
  delete form;
}

}  // namespace ribbon_menus_test
