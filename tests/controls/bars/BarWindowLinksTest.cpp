// The item controls inside bar windows: rows and columns of links, group lines, the mark, the
// main menu's close button, caption buttons, and links that move, merge or go.
#include "controls/bars/BarWindowsTest.h"
#include "dxBarAccessibility.h"
#include "dxBarEditItems.h"

namespace barwin {
namespace {

TEST_F(BarWindowsTest, BarWindowsMeasureTheirRowsOnceForTheirLookAndFontAndAgainWhenEitherChanges) {
  // What the look says for a font, measured afresh.
  struct TExpected {
    Integer Text, Edit, Combo;
  };
  auto expected = [](TdxBarPainter* P, TFont* Font, TFont* EditFont, bool Menu) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, Font->Handle());
    Integer text = Menu ? P->SubMenuRowTextHeight(dc) : P->BarRowTextHeight(dc);
    SelectObject(dc, EditFont->Handle());
    SIZE digit{};
    GetTextExtentPoint32(dc, "0", 1, &digit);
    SelectObject(dc, old);
    DeleteDC(dc);
    return TExpected{text, P->EditItemHeight(digit.cy), P->ComboDropDownButtonWidth(digit.cx)};
  };
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  // The manager's font as set, not scaled to the system's.
  Manager->SetScaled(false);
  const struct {
    TdxBarManagerStyle Style;
    Integer FontSize;
  } cases[] = {{bmsStandard, 8}, {bmsFlat, 8}, {bmsOffice11, 8}, {bmsOffice11, 24}, {bmsEnhanced, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Style) + " " + std::to_string(c.FontSize));
    Manager->SetStyle(c.Style);
    Manager->Font()->SetSize(c.FontSize);
    Pump();
    menu->PopupNoWait(100, 120);
    Pump();
    TdxBarSubMenuControl* m = menu->SubMenuControl();
    for (TCustomdxBarControl* w : {static_cast<TCustomdxBarControl*>(Window("FileBar")), static_cast<TCustomdxBarControl*>(m)}) {
      bool isMenu = w == m;
      SCOPED_TRACE(isMenu ? "menu" : "toolbar");
      TdxBarPainter* painter = w->Painter();
      TExpected e = expected(painter, Manager->Font(), Manager->EditFont(), isMenu);
      EXPECT_EQ(w->TextSize(), e.Text);
      EXPECT_EQ(w->EditTextSize(), e.Edit);
      EXPECT_EQ(w->ComboArrowWidth(), e.Combo);
      EXPECT_EQ(w->MenuArrowHeight(), std::max<Integer>(e.Text / 5, 4));
      EXPECT_DOUBLE_EQ(w->SizeRatio(), std::max(static_cast<double>(e.Text) / painter->BaseTextHeight(), 1.0));
      EXPECT_EQ(w->IconAreaSize(), painter->SubMenuIconColumnWidth(e.Text, false, isMenu, 1.0));
      // The links are measured with the window's rows.
      TdxBarItemControl* open = w->ItemLinks()->GetShownLink(0)->Control();
      ASSERT_NE(open, nullptr);
      EXPECT_EQ(open->RowTextHeight(), e.Text);
    }
    // A large font makes rows taller than the look's base.
    if (c.FontSize == 24) {
      EXPECT_GT(Window("FileBar")->SizeRatio(), 1.0);
    }
    m->CloseBar();
    Pump();
  }
  // A bar with a font of its own measures in it.
  TdxBar* file = BarOf("FileBar");
  Manager->Font()->SetSize(8);
  file->Font()->Assign(Manager->Font());
  file->Font()->SetSize(20);
  file->SetUseOwnFont(true);
  Pump();
  TExpected own = expected(Window("FileBar")->Painter(), file->Font(), Manager->EditFont(), false);
  EXPECT_EQ(Window("FileBar")->TextSize(), own.Text);
  EXPECT_GT(Window("FileBar")->TextSize(), Window("EditBar")->TextSize());
}



class TCaptionBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  std::vector<TdxBarCaptionButton*> Heard;
  void AfterResize(TdxBarCaptionButton* Button) override { Heard.push_back(Button); }
};
using TCaptionDockControl = TDockControlOf<TCaptionBarControl>;

// A window that sizes itself as a floating bar wherever it lies.
class TFloatSizedBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  Word BehaviorOptions() const override { return Word(19 | (1 << 7)); }
};
using TFloatSizedDockControl = TDockControlOf<TFloatSizedBarControl>;

// The size a docked bar's window takes for its style is the one its site gives it: a bar that takes
// a whole row is as long as the site, others as long as their links.
TEST_F(BarWindowsTest, ADockedBarsSizeForItsStyleIsTheSizeItsSiteGivesIt) {
  TdxBar* help = BarOf("HelpBar");
  const struct {
    TdxBarDockingStyle Style;
    bool WholeRow;
  } cases[] = {{dsTop, false}, {dsTop, true}, {dsLeft, false}, {dsLeft, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Style) + (c.WholeRow ? " whole row" : ""));
    help->SetDockingStyle(c.Style);
    help->SetWholeRow(c.WholeRow);
    Pump();
    TdxBarControl* w = Window("HelpBar");
    ASSERT_EQ(w->DockingStyle(), c.Style);
    TdxDockControl* site = w->DockControl();
    ASSERT_NE(site, nullptr);
    const bool vertical = c.Style == dsLeft;
    const Integer siteLength = vertical ? site->ClientHeight() : site->ClientWidth();
    const Integer length = vertical ? w->Height() : w->Width();
    ASSERT_EQ(length == siteLength, c.WholeRow);
    TSize sz = w->CalcSizeForStyle(c.Style);
    EXPECT_EQ(sz.cx, w->Width());
    EXPECT_EQ(sz.cy, w->Height());
  }
}

TEST_F(BarWindowsTest, AnEmptyBarTakesTheSizeOfAButtonOfItsLookAndAFloatingOneNoRows) {
  TdxBar* help = BarOf("HelpBar");
  help->ItemLinks()->Clear();
  const struct {
    TdxBarManagerStyle Style;
    bool Large;
  } cases[] = {{bmsStandard, false}, {bmsStandard, true}, {bmsFlat, false}, {bmsOffice11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Style) + (c.Large ? " large" : ""));
    Manager->SetStyle(c.Style);
    Manager->SetLargeIcons(c.Large);
    Pump();
    TdxBarControl* w = Window("HelpBar");
    TdxBarPainter* p = w->Painter();
    Integer glyph = Manager->GetGlyphExtent();
    Integer width = p->ButtonWidthForGlyph(glyph, w->TextSize()), height = p->ButtonHeightForGlyph(glyph, w->TextSize());
    EXPECT_EQ(w->MinimumWidth(dsTop), width + w->MarkAreaSize());
    EXPECT_EQ(w->MinimumHeight(dsTop), height);
    EXPECT_EQ(w->MinimumWidth(dsLeft), width);
    EXPECT_EQ(w->MinimumHeight(dsLeft), height + w->MarkAreaSize());
    // Floating: 51 pixels wide, with no row of links.
    EXPECT_EQ(w->MinimumWidth(dsNone), 51);
    EXPECT_EQ(w->MinimumHeight(dsNone), 0);
    if (c.Large) {
      EXPECT_GT(height, 22);
    }
  }
}

TEST_F(BarWindowsTest, AWindowWhoseBehaviourAsksForItSizesItselfAsAFloatingBarWhereverItLies) {
  auto* site = new TFloatSizedDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  site->SetDockAlign(dalTop);
  TdxBar* help = BarOf("HelpBar");
  help->ItemLinks()->AddItemLink(Manager->GetItemByName("Cut"));
  help->ItemLinks()->AddItemLink(Manager->GetItemByName("Paste"));
  help->SetFloatClientWidth(40);  // one link a row when floating
  help->SetDockControl(site);
  Pump();
  TdxBarControl* w = Window("HelpBar");
  ASSERT_NE(dynamic_cast<TFloatSizedBarControl*>(w), nullptr);
  TSize floating = w->CalcSizeForStyle(dsNone);
  for (TdxBarDockingStyle s : {dsTop, dsLeft}) EXPECT_EQ(w->CalcSizeForStyle(s), floating);
  // An ordinary window of the same links lies in one row when docked at the top.
  TdxBarControl* file = Window("FileBar");
  EXPECT_NE(file->CalcSizeForStyle(dsTop), file->CalcSizeForStyle(dsNone));
  EXPECT_GT(floating.cy - w->BorderHeight(dsNone), w->CalcSizeForWidth(dsTop, 1000).cy);
}

TEST_F(BarWindowsTest, AMainMenuBarShowsTheManagersCloseButtonAtItsEndAndClicksItOnARelease) {
  TdxBar* file = BarOf("FileBar");
  file->SetIsMainMenu(true);  // a main menu takes its whole row and wraps
  Pump();
  TdxBarControl* w = Window("FileBar");
  EXPECT_FALSE(w->ShowsCaptionButtons());
  TRect none = w->CaptionButtonRect(2);
  EXPECT_TRUE(IsRectEmpty(&none));
  Integer clicks = 0;
  Manager->OnCloseButtonClick = [&](TObject*) { ++clicks; };
  Manager->SetShowCloseButton(true);
  w->RebuildBar();
  Pump();
  w = Window("FileBar");
  ASSERT_TRUE(w->ShowsCaptionButtons());
  // The menu bar's button size less the frame the bar keeps round it, at the row's end.
  const Integer bw = GetSystemMetrics(SM_CXMENUSIZE) - 2, bh = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  TRect close = w->CaptionButtonRect(2);
  Integer end = w->ClientWidth() - w->MarkAreaSize();
  EXPECT_EQ(close, (TRect{end - bw, (w->ClientHeight() - bh) / 2, end, (w->ClientHeight() - bh) / 2 + bh}));
  // All links in one row take the button's width more.
  Integer with = w->MaximumWidth(dsTop);
  Manager->SetShowCloseButton(false);
  EXPECT_EQ(with - Window("FileBar")->MaximumWidth(dsTop), bw);
  Manager->SetShowCloseButton(true);
  w->RebuildBar();
  Pump();
  w = Window("FileBar");
  // The links keep clear of it.
  for (Integer i = 0; i < file->ItemLinks()->Count(); ++i) EXPECT_LE(file->ItemLinks()->GetLink(i)->ItemRect().right, close.left);
  // Drawn at its place: the cross of the look shows in the button text colour.
  Pump();
  Integer crossed = 0;
  for (Integer y = close.top; y < close.bottom; ++y)
    for (Integer x = close.left; x < close.right; ++x) crossed += ScreenAt(w, x, y) == (ColorToRGB(clBtnText) & 0xFFFFFF);
  EXPECT_GT(crossed, 6);
  SaveScreen(ScreenBounds(w), "main-menu-close-button");
  TPoint centre = w->ClientToScreen(TPoint{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
  TPoint off = w->ClientToScreen(TPoint{close.left - 30, close.top + 2});
  TRect bounds = WindowRect(w);
  // Hot under the mouse; held while pressed, and only lit while the mouse stays on it.
  MoveOver(centre);
  EXPECT_EQ(w->CaptionButtonState(2), 2);
  FDisplay.MoveMouse(centre.x, centre.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(w->CaptionButtonState(2), 4);
  MoveOver(off);
  EXPECT_EQ(w->CaptionButtonState(2), 3);
  // Released off it: nothing; the bar did not move either.
  FDisplay.Release();
  Pump();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(w->CaptionButtonState(2), 0);
  EXPECT_EQ(WindowRect(w), bounds);
  // Pressed and released on it: one click.
  ClickOn(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(WindowRect(w), bounds);
  EXPECT_NE(GetCapture(), w->Handle());
  // Leaving the bar puts it out.
  MoveOver(TPoint{300, 200});
  EXPECT_EQ(w->CaptionButtonState(2), 0);
}

// The manager's flat close button is the one the main menu bar draws: switching it repaints the
// button in the other look, and back.
TEST_F(BarWindowsTest, TheMainMenusCloseButtonTakesTheFlatLookWhenTheManagerSaysSo) {
  BarOf("FileBar")->SetIsMainMenu(true);
  Manager->SetShowCloseButton(true);
  Pump();
  auto picture = [&] {
    Pump();
    TdxBarControl* w = Window("FileBar");
    TRect close = w->CaptionButtonRect(2);
    std::vector<COLORREF> pixels;
    for (Integer y = close.top; y < close.bottom; ++y)
      for (Integer x = close.left; x < close.right; ++x) pixels.push_back(ScreenAt(w, x, y));
    return pixels;
  };
  const auto raised = picture();
  ASSERT_FALSE(raised.empty());
  Manager->SetFlatCloseButton(true);
  const auto flat = picture();
  EXPECT_NE(flat, raised);
  SaveScreen(ScreenBounds(Window("FileBar")), "main-menu-flat-close-button");
  Manager->SetFlatCloseButton(false);
  EXPECT_EQ(picture(), raised);
}

TEST_F(BarWindowsTest, AWrappingMainMenuBarPutsItsCloseButtonAfterItsLastRowOrInARowOfItsOwn) {
  TdxBar* file = BarOf("FileBar");
  file->SetIsMainMenu(true);
  Manager->SetShowCloseButton(true);
  file->SetFloatClientWidth(400);  // its links float in one row
  file->SetDockingStyle(dsNone);
  Pump();
  TdxBarControl* w = Window("FileBar");
  ASSERT_TRUE(w->WrapsItems());
  const Integer bw = GetSystemMetrics(SM_CXMENUSIZE) - 2, bh = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  TRect open = file->ItemLinks()->GetLink(0)->ItemRect(), save = file->ItemLinks()->GetLink(1)->ItemRect();
  struct Case {
    const char* Name;
    Integer Width;
    bool OwnRow;
  } cases[] = {{"one row with room", save.right + bw + 10, false}, {"a row of its own", save.right + 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSize sz = w->CalcSizeForWidth(dsNone, c.Width);
    TSize bare{std::max<Integer>(save.right, 51), std::max(open.bottom, save.bottom)};
    if (c.OwnRow) {
      EXPECT_EQ(sz.cy, bare.cy + bh);
    } else {
      EXPECT_EQ(sz.cy, bare.cy);
      EXPECT_GE(sz.cx, save.right + bw);
    }
    w->SetClientWidth(sz.cx);
    w->SetClientHeight(sz.cy);
    w->RebuildBar();
    TRect close = w->CaptionButtonRect(2);
    EXPECT_EQ(close.right, w->ClientWidth());
    EXPECT_EQ(close.right - close.left, bw);
    // Below the links in a row of its own, else beside them.
    if (c.OwnRow)
      EXPECT_GE(close.top, file->ItemLinks()->GetLink(1)->ItemRect().bottom);
    else
      EXPECT_GE(close.left, file->ItemLinks()->GetLink(1)->ItemRect().right);
  }
}

TEST_F(BarWindowsTest, CaptionButtonsKeepTheirStatesAndTellTheWindow) {
  auto* site = new TCaptionDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  TdxBar* bar = BarOf("HelpBar");
  bar->SetDockControl(site);
  auto* w = static_cast<TCaptionBarControl*>(Window("HelpBar"));
  TdxBarCaptionButtons* buttons = bar->CaptionButtons();
  TdxBarCaptionButton* a = buttons->AddButton();
  TdxBarCaptionButton* b = buttons->AddButton();
  TdxBarCaptionButton* hidden = buttons->AddButton();
  a->SetRect(TRect{10, 0, 20, 10});
  b->SetRect(TRect{20, 0, 30, 10});
  a->SetHint("Options");
  EXPECT_EQ(buttons->GetButtonsBounds(), (TRect{10, 0, 30, 10}));  // the empty one adds nothing
  ASSERT_FALSE(w->Heard.empty());
  w->Heard.clear();
  b->SetEnabled(false);
  EXPECT_EQ(b->State(), cbsDisabled);
  EXPECT_EQ(w->Heard, std::vector<TdxBarCaptionButton*>{b});
  struct Case {
    TPoint P;
    bool Pressed;
    Integer A, B, Found;
  };
  for (const Case& c : {Case{{15, 5}, false, cbsHot, cbsDisabled, 0}, Case{{15, 5}, true, cbsPressed, cbsDisabled, 0},
                        Case{{25, 5}, true, cbsNormal, cbsDisabled, -1}, Case{{50, 5}, false, cbsNormal, cbsDisabled, -1}}) {
    buttons->UpdateStates(c.P, c.Pressed);
    EXPECT_EQ(a->State(), c.A);
    EXPECT_EQ(b->State(), c.B);
    EXPECT_EQ(buttons->ButtonIndexAt(c.P), c.Found);
  }
  (void)hidden;
  std::vector<TObject*> clicked;
  a->OnClick = [&](TObject* S) { clicked.push_back(S); };
  a->Click();
  EXPECT_EQ(clicked, std::vector<TObject*>{a});
  // A hot button shows its hint after the pause.
  buttons->UpdateStates(TPoint{15, 5}, false);
  AdvanceClock(1000);
  Pump();
  ASSERT_NE(BarHintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(BarHintWindow()->Handle()));
  buttons->UpdateStates(TPoint{50, 5}, false);
  EXPECT_FALSE(IsWindowVisible(BarHintWindow()->Handle()));
}

// A hot caption button gives its own hint when the pause is over: its text in its window's look,
// placed below the cursor; a button freed meanwhile shows nothing.
TEST_F(BarWindowsTest, ACaptionButtonGivesItsOwnHint) {
  auto* site = new TCaptionDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  TdxBar* bar = BarOf("HelpBar");
  bar->SetDockControl(site);
  TdxBarCaptionButton* pin = bar->CaptionButtons()->AddButton();
  pin->SetRect(TRect{10, 0, 20, 10});
  pin->SetHint("Pin");
  MoveOver(TPoint{300, 200});
  auto hover = [&](TdxBarCaptionButton* B) {
    bar->CaptionButtons()->UpdateStates(TPoint{15, 5}, false);
    ASSERT_EQ(B->State(), cbsHot);
    AdvanceClock(BarHintWindow()->ShowDelay());
    Pump();
  };
  hover(pin);
  TdxBarHintWindow* w = BarHintWindow();
  ASSERT_TRUE(IsWindowVisible(w->Handle()));
  auto* plain = dynamic_cast<TdxBarHintViewInfo*>(w->ViewInfo());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Text(), "Pin");
  EXPECT_FALSE(w->ScreenTipMode());
  RECT r{};
  GetWindowRect(w->Handle(), &r);
  EXPECT_EQ(r.top, 220);
  SaveScreen(TRect{0, 0, 500, 300}, "bars-caption-button-hint");
  bar->CaptionButtons()->UpdateStates(TPoint{50, 5}, false);
  EXPECT_FALSE(IsWindowVisible(w->Handle()));
  AdvanceClock(400);  // past the quick reshow
  Pump();
  // Freed while its pause runs: the pause ends in nothing.
  bar->CaptionButtons()->UpdateStates(TPoint{15, 5}, false);
  delete pin;
  AdvanceClock(2000);
  Pump();
  EXPECT_FALSE(IsWindowVisible(w->Handle()));
}

// A hot caption button with a screen tip shows what its window's painter makes of it: the
// standard look's painter makes a plain hint of the button's hint text, below the cursor, and
// nothing of a tip without a hint text.
TEST_F(BarWindowsTest, ACaptionButtonsScreenTipShowsAsItsWindowsPainterMakesIt) {
  auto* site = new TCaptionDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  TdxBar* bar = BarOf("HelpBar");
  bar->SetDockControl(site);
  auto* repository = new TdxBarScreenTipRepository(Form);
  TdxBarScreenTip* tip = repository->Items()->Add();
  tip->Header()->SetText("Pin the bar");
  tip->Description()->SetText("Keeps the bar where it is.");
  TdxBarCaptionButton* pin = bar->CaptionButtons()->AddButton();
  pin->SetRect(TRect{10, 0, 20, 10});
  pin->SetScreenTip(tip);
  for (const char* hint : {"Pin", ""}) {
    SCOPED_TRACE(*hint ? "with a hint text" : "without");
    pin->SetHint(hint);
    MoveOver(TPoint{300, 200});
    AdvanceClock(400);  // past the quick reshow
    Pump();
    bar->CaptionButtons()->UpdateStates(TPoint{15, 5}, false);
    ASSERT_EQ(pin->State(), cbsHot);
    AdvanceClock(BarHintWindow()->ShowDelay());
    Pump();
    TdxBarHintWindow* w = BarHintWindow();
    if (!*hint) {
      EXPECT_FALSE(w->HandleAllocated() && IsWindowVisible(w->Handle()));
      bar->CaptionButtons()->UpdateStates(TPoint{50, 5}, false);
      continue;
    }
    ASSERT_TRUE(IsWindowVisible(w->Handle()));
    EXPECT_FALSE(w->ScreenTipMode());
    auto* plain = dynamic_cast<TdxBarHintViewInfo*>(w->ViewInfo());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Text(), "Pin");
    RECT r{};
    GetWindowRect(w->Handle(), &r);
    EXPECT_EQ(r.top, 220);
    // Hot again with the pointer still on it: nothing changes, the hint stays.
    bar->CaptionButtons()->UpdateStates(TPoint{16, 5}, false);
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    bar->CaptionButtons()->UpdateStates(TPoint{50, 5}, false);
    EXPECT_FALSE(IsWindowVisible(w->Handle()));
  }
}

// The pointer going straight from one caption button to its neighbour, either way, ends with the
// neighbour's hint up: the button that cools hides only a hint of its own.
TEST_F(BarWindowsTest, AHintMovesWithThePointerBetweenNeighbouringCaptionButtons) {
  auto* site = new TCaptionDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  TdxBar* bar = BarOf("HelpBar");
  bar->SetDockControl(site);
  TdxBarCaptionButtons* buttons = bar->CaptionButtons();
  TdxBarCaptionButton* pin = buttons->AddButton();
  TdxBarCaptionButton* close = buttons->AddButton();
  pin->SetRect(TRect{10, 0, 20, 10});
  pin->SetHint("Pin");
  close->SetRect(TRect{20, 0, 30, 10});
  close->SetHint("Close");
  MoveOver(TPoint{300, 200});
  struct Case {
    TPoint From, To;
    const char* Shown;
  };
  for (const Case& c : {Case{{15, 5}, {25, 5}, "Close"}, Case{{25, 5}, {15, 5}, "Pin"}}) {
    SCOPED_TRACE(c.Shown);
    buttons->UpdateStates(c.From, false);
    AdvanceClock(BarHintWindow()->ShowDelay());
    Pump();
    TdxBarHintWindow* w = BarHintWindow();
    ASSERT_TRUE(IsWindowVisible(w->Handle()));
    buttons->UpdateStates(c.To, false);
    AdvanceClock(BarHintWindow()->ShowDelay());
    Pump();
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    auto* plain = dynamic_cast<TdxBarHintViewInfo*>(w->ViewInfo());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Text(), c.Shown);
    // Off both buttons the hint goes; the quick reshow ends before the next case.
    buttons->UpdateStates(TPoint{50, 5}, false);
    EXPECT_FALSE(IsWindowVisible(w->Handle()));
    AdvanceClock(400);
    Pump();
  }
}

// A kind of caption button, or of button collection, makes an accessibility helper of its own:
// here a button whose key tip defaults to "P".
class TPinButtonHelper : public TdxBarCaptionButtonAccessibilityHelper {
public:
  TPinButtonHelper(TdxBarCaptionButton* AOwner, Integer& AFreed)
      : TdxBarCaptionButtonAccessibilityHelper(AOwner), FFreed(AFreed) {}
  ~TPinButtonHelper() override { ++FFreed; }
  String DefaultKeyTip() override { return "P"; }

private:
  Integer& FFreed;
};

class TPinButton : public TdxBarCaptionButton {
public:
  TPinButton(TCollection* ACollection, Integer& AFreed) : TdxBarCaptionButton(ACollection), FFreed(AFreed) {}
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override { return new TPinButtonHelper(this, FFreed); }

private:
  Integer& FFreed;
};

class TOwnButtonsHelper : public TdxBarCaptionButtonsAccessibilityHelper {
public:
  using TdxBarCaptionButtonsAccessibilityHelper::TdxBarCaptionButtonsAccessibilityHelper;
};

class TOwnButtons : public TdxBarCaptionButtons {
public:
  using TdxBarCaptionButtons::TdxBarCaptionButtons;
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override { return new TOwnButtonsHelper(this); }
};

TEST_F(BarWindowsTest, AKindOfCaptionButtonMakesItsOwnAccessibilityHelper) {
  TdxBar* bar = BarOf("HelpBar");
  Integer freed = 0;
  TdxBarCaptionButton* pin = new TPinButton(bar->CaptionButtons(), freed);
  TdxBarCaptionButton* plain = bar->CaptionButtons()->AddButton();
  struct Case {
    TdxBarCaptionButton* Button;
    const char* KeyTip;
  };
  for (const Case& c : {Case{pin, "P"}, Case{plain, "Y"}}) {
    SCOPED_TRACE(c.KeyTip);
    TdxBarAccessibilityHelper* h = c.Button->AccessibilityHelper();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->DefaultKeyTip(), c.KeyTip);
    EXPECT_EQ(c.Button->AccessibilityHelper(), h);  // made once and kept
  }
  delete pin;
  EXPECT_EQ(freed, 1);  // the button's reference goes with it
  TOwnButtons own(bar);
  EXPECT_NE(dynamic_cast<TOwnButtonsHelper*>(own.AccessibilityHelper()), nullptr);
  EXPECT_EQ(dynamic_cast<TOwnButtonsHelper*>(bar->CaptionButtons()->AccessibilityHelper()), nullptr);
}



TEST_F(BarWindowsTest, DockedBarsShowTheirMarkWhichHintsMoreButtons) {
  TdxBarControl* file = Window("FileBar");
  ASSERT_TRUE(file->ShowsMark());
  TRect mark = file->MarkRect();
  EXPECT_EQ(mark.right, file->ClientWidth());
  EXPECT_EQ(mark.right - mark.left, file->MarkAreaSize());
  // The links end before the mark.
  TdxBarItemLinks* links = BarOf("FileBar")->ItemLinks();
  EXPECT_LE(links->GetLink(links->Count() - 1)->ItemRect().right, mark.left);
  // Hovering the mark selects it and hints after the pause; leaving it clears it.
  TPoint o = file->ClientToScreen(TPoint{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2});
  MoveOver(o);
  EXPECT_EQ(file->MarkState(), 1);
  AdvanceClock(1000);
  Pump();
  ASSERT_NE(BarHintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(BarHintWindow()->Handle()));
  MoveOver(Centre(file, ControlOf("FileBar", 0)));
  EXPECT_EQ(file->MarkState(), 0);
  // Without quick customizing only cut-off links bring the mark; ShowMark off never shows it.
  BarOf("FileBar")->SetAllowQuickCustomizing(false);
  file->RebuildBar();
  EXPECT_FALSE(file->ShowsMark());
  EXPECT_EQ(file->MarkAreaSize(), 0);
  file->SetTruncated(true);
  EXPECT_TRUE(file->ShowsMark());
  BarOf("FileBar")->SetShowMark(false);
  EXPECT_FALSE(file->ShowsMark());
  // Floating bars carry no mark in their client area.
  EXPECT_FALSE(Window("ToolsBar")->ShowsMark());
}



TEST_F(BarWindowsTest, ViewInfoHoldsTheShownControlsAndTheGroupSeparators) {
  TdxBarControl* edit = Window("EditBar");
  TdxBarItemLinks* links = BarOf("EditBar")->ItemLinks();
  links->GetLink(0)->SetBeginGroup(true);  // the first link never gets a separator
  links->GetLink(1)->SetBeginGroup(true);
  edit = Window("EditBar");
  TCustomdxBarControlViewInfo* v = edit->ViewInfo();
  ASSERT_EQ(v->GetItemViewInfoCount(), 3);
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(v->GetItemViewInfo(i)->Control(), links->GetLink(i)->Control());
  ASSERT_EQ(v->SeparatorCount(), 1);
  Integer index = -1;
  ASSERT_TRUE(v->FindSeparatorOfControl(links->GetLink(1)->Control(), index));
  TRect sep;
  EXPECT_EQ(v->GetSeparatorInfo(index, sep), 1);  // a vertical line in a horizontal bar
  TRect b = links->GetLink(1)->ItemRect();
  Integer gap = edit->GroupGapBefore(links->GetLink(1));
  EXPECT_EQ(sep.right, b.left);
  EXPECT_EQ(sep.right - sep.left, gap);
  EXPECT_EQ(sep.bottom - sep.top, links->GetLink(1)->RowHeight());
  // A control the view info does not hold is not hit.
  TPoint inside{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  EXPECT_EQ(edit->ItemControlAt(inside), links->GetLink(1)->Control());
  v->DropItemViewInfo(links->GetLink(1)->Control()->ViewInfo());
  EXPECT_EQ(edit->ItemControlAt(inside), nullptr);
  // A freed link's control leaves the view info with its separator.
  edit->RebuildBar();
  delete links->GetLink(1);
  EXPECT_EQ(edit->ViewInfo()->GetItemViewInfoCount(), 2);
  EXPECT_FALSE(edit->ViewInfo()->FindSeparatorOfControl(nullptr, index));
}



TEST_F(BarWindowsTest, AGroupLineInAVerticalBarRunsAcrossItsColumn) {
  // Docked at the left, a group's line runs across the column above its first link.
  TdxBar* help = BarOf("HelpBar");
  help->ItemLinks()->AddItemLink(Manager->GetItemByName("Zoom"))->SetBeginGroup(true);
  help->SetDockingStyle(dsLeft);
  Pump();
  TdxBarControl* w = Window("HelpBar");
  ASSERT_TRUE(w->IsVertical());
  TdxBarItemLink* second = help->ItemLinks()->GetLink(1);
  TRect b = second->ItemRect();
  ASSERT_GT(b.top, 0);
  ASSERT_EQ(w->ViewInfo()->SeparatorCount(), 1);
  TRect sep;
  EXPECT_EQ(w->ViewInfo()->GetSeparatorInfo(0, sep), 0);
  EXPECT_EQ(sep.bottom, b.top);
  EXPECT_EQ(sep.bottom - sep.top, w->GroupGapBefore(second));
  EXPECT_EQ(sep.right - sep.left, second->RowHeight());
}



TEST_F(BarWindowsTest, AlignedItemsMoveToTheRowsMiddleOrEndOrFillIt) {
  TdxBarControl* file = Window("FileBar");
  TdxBar* bar = BarOf("FileBar");
  bar->SetWholeRow(true);  // the whole width of the site
  bar->SetUseRestSpace(true);  // Save, the last link, may take the rest of the row
  file = Window("FileBar");
  TdxBarItemLinks* links = bar->ItemLinks();
  TdxBarItem* save = links->GetLink(1)->Item();
  const Integer L = file->ClientWidth() - file->MarkAreaSize();
  struct Case {
    TdxBarItemAlign Align;
    const char* Where;
  };
  for (const Case& c : {Case{iaRight, "end"}, Case{iaCenter, "middle"}, Case{iaClient, "fill"}, Case{iaLeft, "after"}}) {
    SCOPED_TRACE(c.Where);
    save->SetAlign(c.Align);
    file->RebuildBar();
    TRect open = links->GetLink(0)->ItemRect(), r = links->GetLink(1)->ItemRect();
    Integer width = links->GetLink(1)->Control()->MeasureWidth();
    switch (c.Align) {
      case iaRight: EXPECT_EQ(r.right, L); break;
      case iaCenter: EXPECT_EQ(r.left, open.right + (L - open.right - width) / 2); break;
      case iaClient:
        EXPECT_EQ(r.left, open.right);
        EXPECT_EQ(r.right, L);
        break;
      default: EXPECT_EQ(r.left, open.right); break;
    }
  }
  // A link that is not the last keeps its place whatever its item's alignment: the links after it
  // follow and nothing is cut off.
  links->GetLink(0)->Item()->SetAlign(iaRight);
  save->SetAlign(iaLeft);
  file->RebuildBar();
  EXPECT_FALSE(file->Truncated());
  TRect open = links->GetLink(0)->ItemRect(), after = links->GetLink(1)->ItemRect();
  EXPECT_EQ(open.left, 0);
  EXPECT_EQ(after.left, open.right);
}

// Only the last link of a bar that uses the rest of its row is aligned: an item given an alignment
// elsewhere on an ordinary toolbar stays where its turn puts it, and the links after it keep theirs.
TEST_F(BarWindowsTest, AnAlignedItemMovesOnlyAsTheLastLinkOfABarUsingTheRestOfItsRow) {
  TdxBar* bar = BarOf("FileBar");
  bar->SetWholeRow(true);
  TdxBarItemLinks* links = bar->ItemLinks();
  links->AddItemLink(Manager->GetItemByName("About"));
  links->AddItemLink(Manager->GetItemByName("Zoom"));
  Pump();
  struct TCase {
    const char* Name;
    bool UseRestSpace;
    Integer Aligned;  // index of the right-aligned link
    bool Moves;
  } cases[] = {{"middle, ordinary bar", false, 1, false},
               {"middle, rest of the row", true, 1, false},
               {"last, ordinary bar", false, 3, false},
               {"last, rest of the row", true, 3, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bar->SetUseRestSpace(c.UseRestSpace);
    for (Integer i = 0; i < links->Count(); ++i) links->GetLink(i)->Item()->SetAlign(i == c.Aligned ? iaRight : iaLeft);
    TdxBarControl* w = Window("FileBar");
    w->RebuildBar();
    const Integer L = w->ClientWidth() - w->MarkAreaSize();
    EXPECT_FALSE(w->Truncated());
    w->Update();
    SaveScreen(ScreenBounds(w), std::string("bar-aligned-") + c.Name);
    Integer pos = 0;
    for (Integer i = 0; i < links->Count(); ++i) {
      SCOPED_TRACE(i);
      TRect r = links->GetLink(i)->ItemRect();
      ASSERT_FALSE(IsRectEmpty(&r));
      if (i == c.Aligned && c.Moves) {
        EXPECT_EQ(r.right, L);
      } else {
        EXPECT_EQ(r.left, pos);
      }
      pos = r.right;
    }
  }
  for (Integer i = 0; i < links->Count(); ++i) links->GetLink(i)->Item()->SetAlign(iaLeft);
}

// Items paint through the shared bar canvas, which draws on the bar window's canvas while an
// item paints and lets go afterwards, also when the item's painting fails.
TEST_F(BarWindowsTest, ItemsPaintThroughTheSharedBarCanvas) {
  RegisterBarItemClass(TCanvasProbeButton::StaticClass(), &CanvasProbeControlRec, true);
  auto* probe = static_cast<TCanvasProbeButton*>(Manager->AddItem(TCanvasProbeButton::StaticClass()));
  probe->SetCaption("Probe");
  BarOf("HelpBar")->ItemLinks()->AddItemLink(probe);
  Pump();
  TdxBarControl* help = Window("HelpBar");
  std::vector<String> errors;
  Application->SetOnException([&](TObject*, Exception& E) { errors.push_back(E.Message()); });
  for (bool fail : {false, true, false}) {
    SCOPED_TRACE(fail);
    TCanvasProbeControl::Seen.clear();
    TCanvasProbeControl::Fail = fail;
    help->Invalidate();
    Pump();
    ASSERT_EQ(TCanvasProbeControl::Seen.size(), 1u);
    EXPECT_EQ(TCanvasProbeControl::Seen[0], help->Canvas());
    EXPECT_EQ(GetBarCanvas()->StateCount(), 0);
  }
  TCanvasProbeControl::Fail = false;
  EXPECT_EQ(errors, std::vector<String>{"paint failed"});
}

// A control that lets go of its press is painted again at once; a press leaves the painting to
// the click that follows.
TEST_F(BarWindowsTest, AControlIsRepaintedWhenItsPressEndsOnly) {
  RegisterBarItemClass(TCanvasProbeButton::StaticClass(), &CanvasProbeControlRec, true);
  auto* probe = static_cast<TCanvasProbeButton*>(Manager->AddItem(TCanvasProbeButton::StaticClass()));
  probe->SetCaption("Probe");
  BarOf("HelpBar")->ItemLinks()->AddItemLink(probe);
  Pump();
  TdxBarItemControl* c = probe->Links(0)->Control();
  ASSERT_NE(c, nullptr);
  for (bool pressed : {true, false}) {
    SCOPED_TRACE(pressed);
    TCanvasProbeControl::Seen.clear();
    c->SetPressed(pressed);
    Pump();
    EXPECT_EQ(TCanvasProbeControl::Seen.size(), pressed ? 0u : 1u);
  }
}

TEST_F(BarWindowsTest, ToolbarLinksTakeTheirPlacesInRowsAndColumns) {
  // Links of test buttons whose widths are given; a null width starts a group of the next one.
  auto fill = [&](TdxBar* B, std::initializer_list<Integer> Widths) {
    B->ItemLinks()->Clear();
    bool group = false;
    for (Integer w : Widths) {
      if (w == 0) {
        group = true;
        continue;
      }
      auto* item = static_cast<TdxBarItem*>(Manager->AddItem(TWinTestButton::StaticClass()));
      item->SetTag(w);
      B->ItemLinks()->AddItemLink(item)->SetBeginGroup(group);
      group = false;
    }
  };
  auto rect = [&](const char* Bar, Integer I) { return BarOf(Bar)->ItemLinks()->GetLink(I)->ItemRect(); };
  TdxBarControl* tools = Window("ToolsBar");
  // Wrapping a floating bar 100 wide: a group that fits a row goes to the next row whole...
  fill(BarOf("ToolsBar"), {30, 30, 0, 20, 30});
  auto wrapAt = [&](Integer Width) {
    tools->SetBounds(tools->Left(), tools->Top(), Width + tools->BorderWidth(dsNone), tools->Height());
    tools->RebuildBar();
  };
  wrapAt(100);
  EXPECT_EQ(rect("ToolsBar", 2).top, rect("ToolsBar", 3).top);
  EXPECT_GT(rect("ToolsBar", 2).top, rect("ToolsBar", 1).top);
  EXPECT_EQ(rect("ToolsBar", 2).left, 0);
  // The group's line runs across the whole bar above the row it opens.
  Pump();
  TCustomdxBarControlViewInfo* v = tools->ViewInfo();
  ASSERT_EQ(v->SeparatorCount(), 1);
  TRect sep;
  EXPECT_EQ(v->GetSeparatorInfo(0, sep), 0);
  EXPECT_EQ(sep.left, 0);
  EXPECT_EQ(sep.right, tools->ClientWidth());
  EXPECT_GE(sep.top, rect("ToolsBar", 1).bottom);
  EXPECT_LE(sep.bottom, rect("ToolsBar", 2).top);
  Integer line = (sep.top + sep.bottom) / 2 - 1, shadowed = 0;
  for (Integer x = 0; x < tools->ClientWidth(); ++x) shadowed += ScreenAt(tools, x, line) == (ColorToRGB(clBtnShadow) & 0xFFFFFF);
  EXPECT_GE(shadowed, tools->ClientWidth() - 2);
  SaveScreen(ScreenBounds(tools), "bar-wrapped-group-line");
  // ...a group wider than a row opens a row too, and breaks inside it on the second try.
  fill(BarOf("ToolsBar"), {30, 0, 40, 70});
  wrapAt(100);
  EXPECT_GT(rect("ToolsBar", 1).top, rect("ToolsBar", 0).top);
  EXPECT_EQ(rect("ToolsBar", 1).left, 0);
  EXPECT_GT(rect("ToolsBar", 2).top, rect("ToolsBar", 1).top);
  // A floating bar with one small button is still 51 pixels wide.
  fill(BarOf("ToolsBar"), {10});
  tools->LinksChanged();
  EXPECT_GE(tools->ClientWidth(), 51);
  // A docked single-line bar (keeping no recent use) narrower than its first control shows it
  // clipped and no other.
  Manager->BeginUpdate();
  for (const char* n : {"EditBar", "HelpBar", "ToolsBar"}) BarOf(n)->SetVisible(false);
  BarOf("FileBar")->SetUseRecentItems(false);
  Manager->EndUpdate();
  fill(BarOf("FileBar"), {500, 20});
  Form->SetClientWidth(300);
  Pump();
  TdxBarControl* file = Window("FileBar");
  // The site cuts the bar off: it is never narrower than its first control.
  ASSERT_LT(Manager->Bars()->GetDockControl(dsTop)->ClientWidth(), 500);
  EXPECT_EQ(rect("FileBar", 0).left, 0);
  EXPECT_EQ(rect("FileBar", 0).right, 500);
  EXPECT_TRUE(IsRectEmpty(&BarOf("FileBar")->ItemLinks()->GetLink(1)->ItemRect()));
  EXPECT_TRUE(file->Truncated());
  EXPECT_TRUE(file->ShowsMark());
  // A vertical multi-line bar fills its columns from its right edge.
  Form->SetClientWidth(400);
  Form->SetClientHeight(150);
  TdxBar* help = BarOf("HelpBar");
  help->SetMultiLine(true);
  help->ItemLinks()->Clear();
  for (int i = 0; i < 40; ++i) help->ItemLinks()->AddItemLink(Manager->GetItemByName("About"));
  help->SetDockingStyle(dsLeft);
  help->SetVisible(true);
  Pump();
  TdxBarControl* w = Window("HelpBar");
  ASSERT_EQ(w->DockingStyle(), dsLeft);
  SaveScreen(ScreenBounds(Form), "bar-vertical-multiline");
  TRect first = rect("HelpBar", 0), last = rect("HelpBar", 39);
  EXPECT_EQ(first.right, w->ClientRect().right);
  EXPECT_LE(last.right, first.left);
  EXPECT_LT(last.top, first.bottom * 39);
}

TEST_F(BarWindowsTest, ALinksOwnPictureShowsInPlaceOfTheItemsAndGoesWithItsFlag) {
  TdxBarControl* file = Window("FileBar");
  TdxBarItemLink* open = BarOf("FileBar")->ItemLinks()->GetLink(0);
  auto redIn = [&] {
    file->Repaint();
    return CountIn(file, clRed);
  };
  ASSERT_EQ(redIn(), 0);
  TBitmap picture(16, 16);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect{0, 0, 16, 16});
  picture.Canvas()->SetPixels(0, 15, clFuchsia);  // the corner names the transparent colour
  open->SetUserGlyph(&picture);
  Pump();
  EXPECT_TRUE(open->UserDefine().Contains(udGlyph));
  EXPECT_EQ(open->GetEffectiveGlyph(), open->UserGlyph());
  EXPECT_GE(redIn(), 16 * 16 - 4);
  // A new picture assigned into the link's own one reaches the window too.
  picture.Canvas()->Brush()->SetColor(clLime);
  picture.Canvas()->FillRect(TRect{8, 0, 16, 16});
  open->UserGlyph()->Assign(&picture);
  Pump();
  file->Repaint();
  EXPECT_GE(CountIn(file, clLime), 8 * 16 - 4);
  SaveScreen(ScreenBounds(Form), "link-own-picture");
  // Dropping the flag drops the picture: the item's own look is back.
  open->SetUserDefine(TdxBarUserDefines());
  Pump();
  EXPECT_TRUE(open->UserGlyph()->Empty());
  EXPECT_EQ(open->GetEffectiveGlyph(), open->Item()->Glyph());
  EXPECT_EQ(redIn(), 0);
}

TEST_F(BarWindowsTest, LinkListsWalkTheirWindowAndFindAccelerators) {
  TdxBarItemLinks* edit = BarOf("EditBar")->ItemLinks();
  TdxBarItemLink *cut = edit->GetLink(0), *paste = edit->GetLink(1), *gone = edit->GetLink(2);
  EXPECT_FALSE(edit->IsNotToolbarLinks());
  EXPECT_EQ(edit->GetFittingLinkCount(), 3);
  EXPECT_EQ(edit->GetFirstSelectableLink(), cut);
  EXPECT_EQ(edit->GetNextLink(nullptr, true), cut);
  EXPECT_EQ(edit->GetNextLink(gone, true), cut);  // round the end
  EXPECT_EQ(edit->GetPrevLink(cut, true), gone);
  EXPECT_EQ(edit->GetNextLink(cut, true), paste);
  // A link asks its list for the one after it.
  EXPECT_EQ(cut->GetNextLink(), paste);
  EXPECT_EQ(gone->GetNextLink(), cut);
  EXPECT_TRUE(edit->OwnsItemControl(paste->Control()));
  EXPECT_FALSE(edit->OwnsItemControl(ControlOf("FileBar", 0)));
  struct TCase {
    Word Key;
    TdxBarItemLink* Start;
    TdxBarItemLink* Want;
  } cases[] = {{'T', nullptr, cut}, {'P', cut, paste}, {'P', paste, paste}, {'G', nullptr, nullptr}, {'X', nullptr, nullptr}};
  for (const TCase& c : cases)
    EXPECT_EQ(edit->FindLinkByAccel(c.Key, TShiftState(), c.Start), c.Want) << char(c.Key);
  EXPECT_EQ(edit->FindLinkByAccelIgnoringAlt('T', TShiftState{ssAlt}, nullptr), cut);
  // A toolbar counts its leading links that lie wholly in its window.
  paste->SetItemRect(TRect{});
  EXPECT_EQ(edit->GetFittingLinkCount(), 1);
  EXPECT_EQ(edit->GetNextLink(cut, true), cut);
  EXPECT_EQ(cut->GetNextLink(), nullptr);  // alone in the window it has no next one
  edit->ClearItemRects();
  EXPECT_EQ(edit->GetFittingLinkCount(), 0);
  EXPECT_EQ(edit->GetFirstSelectableLink(), nullptr);
  // A hidden toolbar answers no accelerator.
  BarOf("EditBar")->SetVisible(false);
  EXPECT_EQ(edit->FindLinkByAccel('T', TShiftState(), nullptr), nullptr);

  // A menu's links search the showable ones, the start link last.
  auto* menu = new TdxBarPopupMenu(Form);
  TdxBarItemLinks* links = menu->ItemLinks();
  TdxBarItemLink* open = links->AddItemLink(Manager->GetItemByName("Open"));
  TdxBarItemLink* save = links->AddItemLink(Manager->GetItemByName("Save"));
  links->AddItemLink(Manager->GetItemByName("Gone"));
  EXPECT_TRUE(links->IsNotToolbarLinks());
  EXPECT_EQ(links->FindLinkByAccel('S', TShiftState(), nullptr), save);
  EXPECT_EQ(links->FindLinkByAccel('S', TShiftState(), save), save);
  EXPECT_EQ(links->FindLinkByAccel('O', TShiftState(), save), open);
  EXPECT_TRUE(links->LeadsToOwner(menu));
  EXPECT_FALSE(edit->LeadsToOwner(menu));
  EXPECT_FALSE(open->LeadsToOwner(menu));
  // Through a sub-item's links: a link to an outer sub-item leads to the inner one it holds.
  auto* outer = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  auto* inner = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  auto* other = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  outer->ItemLinks()->AddItemLink(inner);
  TdxBarItemLink* toOuter = links->AddItemLink(outer);
  EXPECT_TRUE(toOuter->LeadsToOwner(outer));
  EXPECT_TRUE(toOuter->LeadsToOwner(inner));
  EXPECT_FALSE(toOuter->LeadsToOwner(other));
  EXPECT_TRUE(links->LeadsToOwner(inner));

  // Copies take the use data of their source.
  save->SetUseCount(33);
  TdxBarItemLink* copy = edit->AddItemLink(Manager->GetItemByName("Save"));
  copy->AssignUsageData(save);
  EXPECT_EQ(copy->UseCount(), 33);
  EXPECT_EQ(copy->GetRecentIndex(), std::min(save->GetRecentIndex(), edit->RecentCount() - 1));
}

TEST_F(BarWindowsTest, ALinkToACreatedItemGoesWithItWhenTheListRefusesIt) {
  TdxBarItemLinks* file = BarOf("FileBar")->ItemLinks();
  Integer links = file->Count(), items = Manager->GetItemCount();
  EXPECT_THROW(
      {
        try {
          file->AddLinkToCreatedItem(TdxBarSeparator::StaticClass());
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "A separator item cannot be placed on the specified toolbar");
          throw;
        }
      },
      Exception);
  EXPECT_EQ(file->Count(), links);
  EXPECT_EQ(Manager->GetItemCount(), items);
  TdxBarItemLink* made = file->AddLinkToCreatedItem(TdxBarButton::StaticClass());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Item()->Owner(), Form);
  EXPECT_EQ(Manager->GetItemCount(), items + 1);
  Manager->Categories()->Insert(0, "Files");  // "Default" now second
  TdxBarItemLink* fresh = file->AddLinkToNewItem(TdxBarButton::StaticClass());
  EXPECT_EQ(fresh->Item()->Category(), 1);
}

TEST_F(BarWindowsTest, AMergedBarShowsItsLinksInTheOtherAndComesBack) {
  TdxBar *file = BarOf("FileBar"), *help = BarOf("HelpBar"), *edit = BarOf("EditBar");
  auto names = [](TdxBar* B) {
    String s;
    for (Integer i = 0; i < B->ItemLinks()->Count(); ++i) s += (i ? " " : "") + B->ItemLinks()->GetLink(i)->Item()->Name();
    return s;
  };
  // Merge order places the copies: About's 0 goes before Open's 1 and Save's 2.
  Manager->GetItemByName("Open")->SetMergeOrder(1);
  Manager->GetItemByName("Save")->SetMergeOrder(2);
  TRect formBounds = Form->BoundsRect();
  file->Merge(help);
  Pump();
  EXPECT_EQ(names(file), "About Open Save");
  EXPECT_EQ(file->ItemLinks()->GetLink(0)->MergedWithBar(), help);
  EXPECT_FALSE(help->Visible());
  EXPECT_EQ(help->MergedWith(), file);
  EXPECT_EQ(Form->BoundsRect(), formBounds);
  ASSERT_NE(Window("FileBar"), nullptr);
  EXPECT_NE(ControlOf("FileBar", 0), nullptr);  // the copy shows as a control of the window
  SaveScreen(ScreenBounds(Form), "merged-bars");

  // The layout stores each bar as its own: no copies, the merged bar as it was.
  TMemIniFile ini;
  String base = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, base, 0);
  EXPECT_EQ(ini.ReadInteger(TdxBar::LayoutSectionName(base, file->IndexInCollection()), "ItemLinkCount", -1), 2);
  EXPECT_TRUE(ini.ReadBool(TdxBar::LayoutSectionName(base, help->IndexInCollection()), "Visible", false));

  struct TCase {
    std::function<void()> Call;
    const char* Text;
  } cases[] = {
      {[&] { help->Merge(edit); }, "You cannot merge a toolbar with a toolbar that is already merged"},
      {[&] { file->Merge(nullptr); }, "You cannot merge with the specified toolbar"},
      {[&] { file->Merge(file); }, "You cannot merge with the specified toolbar"},
      {[&] { file->Merge(help); }, "The 'Help' toolbar is already merged with the 'File' toolbar"},
      {[&] { edit->Merge(file); }, "The 'File' toolbar has merged toolbars"},
      {[&] { file->CancelMerge(file); }, "You cannot unmerge the specified toolbar"},
      {[&] { edit->CancelMerge(help); }, "The 'Help' toolbar is not merged with the 'Edit' toolbar"},
  };
  for (const TCase& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Text);
    }
  }
  EXPECT_EQ(names(file), "About Open Save");

  file->CancelMerge(help);
  Pump();
  EXPECT_EQ(names(file), "Open Save");
  EXPECT_TRUE(help->Visible());
  EXPECT_EQ(help->MergedWith(), nullptr);

  // A handler may refuse a copy; a bar freed while merged takes its copies along.
  Manager->OnMergeItemLink = [](TObject*, TdxBarItemLinks*, TdxBarItemLinks*, TdxBarItemLink* L,
                                TdxBarItemMergeKind& Kind, Integer&) {
    if (L->Item()->Name() == "Cut") Kind = mkNone;
  };
  file->Merge(edit);
  EXPECT_EQ(names(file), "Paste Gone Open Save");  // order 0 before 1 and 2, in source order
  delete edit;
  EXPECT_EQ(names(file), "Open Save");
  // A bar freed while others are merged into it gives them back their visibility.
  help->Merge(BarOf("ToolsBar"));
  EXPECT_FALSE(BarOf("ToolsBar")->Visible());
  delete help;
  EXPECT_TRUE(BarOf("ToolsBar")->Visible());
  EXPECT_EQ(BarOf("ToolsBar")->MergedWith(), nullptr);
}

TEST_F(BarWindowsTest, ACaptionButtonsScreenTipThatGoesLeavesTheButton) {
  auto* repository = new TdxBarScreenTipRepository(Form);
  TdxBarScreenTip* tip = repository->Items()->Add();
  TdxBarScreenTip* other = repository->Items()->Add();
  TdxBarCaptionButton* button = BarOf("HelpBar")->CaptionButtons()->AddButton();
  button->SetScreenTip(tip);
  button->SetScreenTip(other);
  delete tip;  // no longer watched: nothing happens
  EXPECT_EQ(button->ScreenTip(), other);
  delete repository;
  EXPECT_EQ(button->ScreenTip(), nullptr);
}

TEST_F(BarWindowsTest, BarOptionsChangedAtRunTimeReachTheirWindows) {
  auto frame = [&](const char* Bar) {
    RECT r{};
    GetWindowRect(Window(Bar)->Handle(), &r);
    return (r.right - r.left) - Window(Bar)->ClientWidth();
  };
  auto width = [&](const char* Bar) { return Window(Bar)->Width(); };
  // A floating bar's caption is its window's text.
  BarOf("ToolsBar")->SetCaption("Zoom and help");
  char text[64] = {};
  GetWindowText(Window("ToolsBar")->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "Zoom and help");

  Integer fileWidth = width("FileBar");
  BarOf("FileBar")->SetShowMark(false);  // the mark's strip goes
  Pump();
  EXPECT_LT(width("FileBar"), fileWidth);

  Integer editFrame = frame("EditBar");
  BarOf("EditBar")->SetBorderStyle(bbsNone);  // the frame is computed again
  Pump();
  EXPECT_LT(frame("EditBar"), editFrame);

  Integer helpWidth = width("HelpBar");
  BarOf("HelpBar")->SetUseRestSpace(true);  // alone on its row: it takes the row
  Pump();
  EXPECT_GT(width("HelpBar"), helpWidth);
  EXPECT_EQ(Window("HelpBar")->Left() + width("HelpBar"), Window("HelpBar")->Parent()->ClientWidth());
}

TEST_F(BarWindowsTest, CustomizingShowsTheItemsKeptForItInBarsAndMenus) {
  TdxBarItem* save = Manager->GetItemByName("Save");
  save->SetVisible(ivInCustomizing);
  Pump();
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  menu->ItemLinks()->AddItemLink(save);
  TdxBarItemLink* inBar = BarOf("FileBar")->ItemLinks()->GetLink(1);
  EXPECT_EQ(inBar->Control(), nullptr);
  EXPECT_EQ(menu->ItemLinks()->GetShowableLinkCount(), 1);
  Manager->SwitchCustomizing(true);
  Pump();
  EXPECT_NE(inBar->Control(), nullptr);
  EXPECT_GT(inBar->ItemRect().right, inBar->ItemRect().left);  // laid out in the window
  SaveScreen(ScreenBounds(Form), "customizing-shows-kept-items");
  EXPECT_EQ(menu->ItemLinks()->GetShowableLinkCount(), 2);
  Manager->SwitchCustomizing(false);
  Pump();
  EXPECT_EQ(inBar->Control(), nullptr);
  EXPECT_EQ(menu->ItemLinks()->GetShowableLinkCount(), 1);
}

TEST_F(BarWindowsTest, EachLookGivesItsToolbarsTheirBordersAndFloatingFrame) {
  // Client offsets inside the window (left, top, right, bottom) of a docked bar with a grip and of
  // a floating bar, and the width of a floating bar's sizing bands.
  struct TCase {
    TdxBarManagerStyle Style;
    const char* Name;
    TRect Docked, Floating;
    Integer Band;
  };
  const TCase cases[] = {
      {bmsStandard, "standard", {11, 2, 2, 2}, {8, 21, 8, 5}, 4},
      {bmsEnhanced, "enhanced", {8, 2, 2, 2}, {8, 21, 8, 5}, 4},
      {bmsFlat, "flat", {8, 2, 2, 2}, {4, 19, 4, 4}, 4},
      {bmsOffice11, "office11", {10, 2, 2, 2}, {3, 18, 3, 3}, 3},
  };
  auto offsets = [](TWinControl* W) {
    RECT wr{};
    GetWindowRect(W->Handle(), &wr);
    TPoint o = W->ClientToScreen(TPoint{0, 0});
    return TRect{o.x - wr.left, o.y - wr.top, wr.right - o.x - W->ClientWidth(), wr.bottom - o.y - W->ClientHeight()};
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetStyle(c.Style);
    Pump();
    TdxBarControl* docked = Window("FileBar");
    TdxBarControl* floating = Window("ToolsBar");
    EXPECT_EQ(offsets(docked), c.Docked);
    EXPECT_EQ(offsets(floating), c.Floating);
    // The bands size the bar; the caption lies inside them, its close button at its right end.
    RECT wr{};
    GetWindowRect(floating->Handle(), &wr);
    TRect cap = floating->FloatingCaptionRect();
    EXPECT_EQ(cap.top, c.Band);
    // What the platform is told (the caption and its close button reach the bar's own handling as
    // client area) and the bar's own hit code.
    using H = std::pair<LRESULT, Integer>;
    auto hit = [&](Integer X, Integer Y) {
      LRESULT r = SendMessage(floating->Handle(), WM_NCHITTEST, 0, MAKELPARAM(X, Y));
      return H(r, floating->HitCode());
    };
    EXPECT_EQ(hit(wr.left + 30, wr.top + c.Band - 1), H(HTTOP, HTTOP));
    EXPECT_EQ(hit(wr.left + 30, wr.top + c.Band), H(HTCLIENT, HTCAPTION));
    EXPECT_EQ(hit(wr.left + c.Band - 1, wr.top + c.Floating.top + 2), H(HTLEFT, HTLEFT));
    EXPECT_EQ(hit(wr.right - c.Band, wr.top + c.Floating.top + 2), H(HTRIGHT, HTRIGHT));
    // The standard looks hand their close button to the platform.
    const bool systemClose = c.Style == bmsStandard || c.Style == bmsEnhanced;
    EXPECT_EQ(hit(wr.left + cap.right - 1, wr.top + cap.top + 2), systemClose ? H(HTCLOSE, HTCLIENT) : H(HTCLIENT, HTCLOSE));
    EXPECT_EQ(hit(wr.left + c.Floating.left, wr.top + c.Floating.top).first, HTCLIENT);
    for (TControl* w : std::initializer_list<TControl*>{Form, docked, floating}) static_cast<TWinControl*>(w)->Update();
    SaveScreen(TRect{0, 0, 620, 420}, std::string("bar-borders-") + c.Name);
  }
}

TEST_F(BarWindowsTest, ALinkMovedToAnotherBarShowsAndClicksThere) {
  TdxBarControl* file = Window("FileBar");
  TdxBarControl* edit = Window("EditBar");
  TdxBarItemLink* save = BarOf("FileBar")->ItemLinks()->GetLink(1);
  TdxBarItemControl* before = save->Control();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->Parent(), file);
  MoveOver(Centre(file, before));  // the pointer tracks it in the old window
  save->ChangeCollection(BarOf("EditBar")->ItemLinks());
  Pump();
  file = Window("FileBar");
  edit = Window("EditBar");
  EXPECT_EQ(file->TrackedLink(), nullptr);
  EXPECT_EQ(file->SelectedLink(), nullptr);
  EXPECT_EQ(BarOf("FileBar")->ItemLinks()->Count(), 1);
  ASSERT_EQ(BarOf("EditBar")->ItemLinks()->Count(), 4);
  EXPECT_EQ(BarOf("EditBar")->ItemLinks()->GetLink(3), save);
  // Its new window gave it a control and a place of its own.
  ASSERT_NE(save->Control(), nullptr);
  EXPECT_EQ(save->Control()->Parent(), edit);
  EXPECT_TRUE(edit->ViewInfo()->HoldsItemControl(save->Control()));
  TRect r = save->ItemRect();
  EXPECT_FALSE(IsRectEmpty(&r));
  EXPECT_LE(r.right, edit->ClientWidth());
  Form->Log.clear();
  MoveOver(TPoint{0, 0});
  ClickOn(Centre(edit, save->Control()));
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Save", "OnClick Save"}));
}

TEST_F(BarWindowsTest, AControlPushedToTheEndOfItsRowTakesNoGroupStartFromHiddenLinks) {
  // File: Open, Save (begins a group, hidden), Zoom (right-aligned, the last).
  TdxBar* bar = BarOf("FileBar");
  TdxBarItemLinks* links = bar->ItemLinks();
  TdxBarItem* zoom = Manager->GetItemByName("Zoom");
  zoom->SetAlign(iaRight);
  TdxBarItemLink* last = links->AddItemLink(zoom);
  links->GetLink(1)->SetBeginGroup(true);
  links->GetLink(1)->SetVisible(false);
  Pump();
  struct Case {
    bool UseRestSpace;
    TdxBarItemAlign Align;
    bool Group;
  };
  for (const Case& c : {Case{false, iaRight, true}, Case{true, iaRight, false}, Case{true, iaCenter, false},
                        Case{true, iaLeft, true}, Case{true, iaClient, true}}) {
    SCOPED_TRACE(std::to_string(c.UseRestSpace) + " " + std::to_string(c.Align));
    bar->SetUseRestSpace(c.UseRestSpace);
    zoom->SetAlign(c.Align);
    Window("FileBar")->RebuildBar();
    ASSERT_NE(last->Control(), nullptr);
    EXPECT_EQ(last->Control()->EffectiveAlign(), c.UseRestSpace ? c.Align : iaLeft);
    EXPECT_EQ(last->BeginGroup(), c.Group);
    // Its own group start still counts.
    last->SetBeginGroup(true);
    EXPECT_TRUE(last->BeginGroup());
    last->SetBeginGroup(false);
    Integer index = -1;
    Window("FileBar")->RebuildBar();
    EXPECT_EQ(Window("FileBar")->ViewInfo()->FindSeparatorOfControl(last->Control(), index), c.Group);
  }
  // A bar window opened from no other has the options 0, 1 and 4.
  EXPECT_EQ(Window("FileBar")->BehaviorOptions(), 19);
}

TEST_F(BarWindowsTest, ANarrowDockedBarKeepsItsMostRecentlyUsedLinksInTheirOrder) {
  Manager->BeginUpdate();
  for (const char* n : {"EditBar", "HelpBar", "ToolsBar"}) BarOf(n)->SetVisible(false);
  Manager->EndUpdate();
  TdxBar* bar = BarOf("FileBar");
  TdxBarItemLinks* links = bar->ItemLinks();
  links->Clear();
  // Links A, B, C, D of 60 pixels: each link set at run time counts as the most recent one, so
  // the recent order is D, C, B, A.
  for (const char* n : {"A", "B", "C", "D"}) {
    auto* item = static_cast<TdxBarItem*>(Manager->AddItem(TWinTestButton::StaticClass()));
    item->SetName(n);
    item->SetCaption(n);
    item->SetTag(60);
    links->AddItemLink(item);
  }
  TdxBarControl* file = Window("FileBar");
  const Integer border = file->BorderWidth(dsTop) + file->MarkAreaSize();
  auto shownNow = [&] {
    String s;
    for (Integer i = 0; i < links->Count(); ++i)
      if (!IsRectEmpty(&links->GetLink(i)->ItemRect())) s += links->GetLink(i)->Item()->Name();
    return s;
  };
  // Room for two links: the two most recent ones show, in link order, and the mark shows.
  Form->SetClientWidth(150 + border);
  Pump();
  file = Window("FileBar");
  EXPECT_EQ(shownNow(), "CD");
  EXPECT_LT(links->GetLink(2)->ItemRect().left, links->GetLink(3)->ItemRect().left);
  EXPECT_EQ(links->GetLink(2)->ItemRect().left, 0);
  EXPECT_TRUE(file->Truncated());
  EXPECT_TRUE(file->ShowsMark());
  EXPECT_EQ(file->FMinLength, 60 + border);  // the most recent link alone
  file->Update();
  SaveScreen(ScreenBounds(Form), "bar-narrow-recent-links");
  // A link shown again comes first in the recent order and into the bar at once.
  links->GetLink(0)->SetVisible(false);
  links->GetLink(0)->SetVisible(true);
  Pump();
  EXPECT_EQ(shownNow(), "AD");
  // One hidden goes to the end of the order; the next most recent one takes its place.
  links->GetLink(3)->SetVisible(false);
  Pump();
  EXPECT_EQ(shownNow(), "AC");
  // A used link comes first: a click on C, then B shown again, leaves B and C.
  ClickOn(Centre(file, links->GetLink(2)->Control()));
  EXPECT_EQ(links->GetLink(2)->UseCount(), 21);
  links->GetLink(1)->SetVisible(false);
  links->GetLink(1)->SetVisible(true);
  Pump();
  EXPECT_EQ(shownNow(), "BC");
  // With room for all, all show and nothing waits behind the mark.
  links->GetLink(3)->SetVisible(true);
  Form->SetClientWidth(400);
  Pump();
  EXPECT_EQ(shownNow(), "ABCD");
  EXPECT_EQ(links->ShownLimit(), -1);
  EXPECT_FALSE(file->Truncated());
  // A bar keeping no recent use cuts off its last links instead.
  bar->SetUseRecentItems(false);
  Form->SetClientWidth(150 + border);
  Pump();
  EXPECT_EQ(shownNow(), "AB");
  EXPECT_TRUE(Window("FileBar")->Truncated());
}

// A button standing for an item hosting a windowed control: notes each notice that its link is
// not shown.
class THostProbeButton : public TWinTestButton {
public:
  using TWinTestButton::TWinTestButton;
  bool HostsWindowedControl() const override { return Host; }
  void HideHostedControl(TdxBarItemControl*) override { ++Hidden; }
  bool Host = true;
  Integer Hidden = 0;
};

// A toolbar painting tells the items hosting windowed controls whose links it keeps behind its
// mark that their controls are hidden; shown links and other items hear nothing.
TEST_F(BarWindowsTest, APaintedToolbarTellsHostsOfLinksItDoesNotShow) {
  Manager->BeginUpdate();
  for (const char* n : {"EditBar", "HelpBar", "ToolsBar"}) BarOf(n)->SetVisible(false);
  Manager->EndUpdate();
  TdxBarItemLinks* links = BarOf("FileBar")->ItemLinks();
  links->Clear();
  std::vector<THostProbeButton*> probes;
  for (const char* n : {"A", "B", "C", "D"}) {
    auto* item = new THostProbeButton(Form);
    item->SetName(n);
    item->SetCaption(n);
    item->SetTag(60);
    links->AddItemLink(item);
    probes.push_back(item);
  }
  probes[0]->Host = false;
  TdxBarControl* file = Window("FileBar");
  Form->SetClientWidth(150 + file->BorderWidth(dsTop) + file->MarkAreaSize());
  Pump();
  file = Window("FileBar");
  ASSERT_EQ(links->GetShownLinkCount(), 2);  // the two most recent, D and C
  for (THostProbeButton* p : probes) p->Hidden = 0;
  file->Invalidate();
  file->Update();
  EXPECT_EQ(probes[0]->Hidden, 0) << "no windowed control";
  EXPECT_GE(probes[1]->Hidden, 1);
  EXPECT_EQ(probes[2]->Hidden, 0);
  EXPECT_EQ(probes[3]->Hidden, 0);
}

// In the standard look the mark shows only on a truncated bar: squeezed, the bar keeps room for
// it beside its first link, and the links it shows end before it.
TEST_F(BarWindowsTest, ASqueezedToolbarOfTheStandardLookKeepsRoomForItsMark) {
  Manager->BeginUpdate();
  for (const char* n : {"EditBar", "HelpBar", "ToolsBar"}) BarOf(n)->SetVisible(false);
  Manager->EndUpdate();
  Manager->SetStyle(bmsStandard);
  TdxBar* bar = BarOf("FileBar");
  TdxBarItemLinks* links = bar->ItemLinks();
  links->Clear();
  for (const char* n : {"A", "B", "C", "D"}) {
    auto* item = static_cast<TdxBarItem*>(Manager->AddItem(TWinTestButton::StaticClass()));
    item->SetName(n);
    item->SetCaption(n);
    item->SetTag(60);
    links->AddItemLink(item);
  }
  Pump();
  TdxBarControl* file = Window("FileBar");
  ASSERT_FALSE(file->ShowsMark());
  const Integer border = file->BorderWidth(dsTop), mark = file->Painter()->ToolbarMarkSize();
  auto shown = [&] {
    Integer n = 0;
    for (Integer i = 0; i < links->Count(); ++i) n += !IsRectEmpty(&links->GetLink(i)->ItemRect());
    return n;
  };
  struct Case {
    const char* What;
    Integer ClientWidth;
    Integer Shown;
  } cases[] = {
      {"squeezed below one link", 30, 1},
      {"two links but not the mark", 2 * 60 + border + 5, 1},
      {"two links and the mark", 2 * 60 + border + mark, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Form->SetClientWidth(c.ClientWidth);
    Pump();
    file = Window("FileBar");
    EXPECT_TRUE(file->Truncated());
    ASSERT_TRUE(file->ShowsMark());
    EXPECT_EQ(file->FMinLength, 60 + border + mark);
    EXPECT_EQ(shown(), c.Shown);
    // The links shown end before the mark.
    TRect m = file->MarkRect();
    for (Integer i = 0; i < links->Count(); ++i)
      if (!IsRectEmpty(&links->GetLink(i)->ItemRect())) {
        EXPECT_LE(links->GetLink(i)->ItemRect().right, m.left) << i;
      }
  }
  file->Update();
  SaveScreen(ScreenBounds(Form), "bar-squeezed-standard-mark");
  // Widened to just its links' length, the bar shows them all and no mark: the mark it showed
  // while squeezed is not counted in again.
  Form->SetClientWidth(4 * 60 + border);
  Pump();
  file = Window("FileBar");
  EXPECT_FALSE(file->Truncated());
  EXPECT_FALSE(file->ShowsMark());
  EXPECT_EQ(shown(), 4);
}

// A toolbar window whose controls start at a level a test gives, and whose mark a test may show
// in a state of its own.
class TSlotBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  static inline Integer Level = 4;
  Integer ForcedMark = -1;
  Integer ItemViewLevel(TdxBarItemControl*) const override { return Level; }
  Integer CurrentMarkState() const override { return ForcedMark >= 0 ? ForcedMark : TdxBarControl::CurrentMarkState(); }
};
using TSlotDockControl = TDockControlOf<TSlotBarControl>;

TEST_F(BarWindowsTest, NewControlsStartAtTheLevelTheirWindowGives) {
  auto* site = new TSlotDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  site->SetAlign(alBottom);
  struct TCase {
    Integer Given;
    bool HasLevel;
  } cases[] = {{ivlLargeIconWithText, true}, {ivlSmallIcon, true}, {ivlControlOnly, true}, {4, false}, {-1, false}};
  for (const TCase& c : cases) {
    TSlotBarControl::Level = c.Given;
    BarOf("HelpBar")->SetDockControl(site);
    ASSERT_NE(dynamic_cast<TSlotBarControl*>(Window("HelpBar")), nullptr);
    Pump();
    Window("HelpBar")->RebuildBar();
    ASSERT_NE(ControlOf("HelpBar", 0), nullptr);
    TdxBarItemControlViewInfo* v = ControlOf("HelpBar", 0)->ViewInfo();
    EXPECT_EQ(v->HasViewLevel(), c.HasLevel) << c.Given;
    if (c.HasLevel) {
      EXPECT_EQ(v->GetViewLevel(), c.Given);
    }
    BarOf("HelpBar")->SetDockControl(nullptr);
  }
  TSlotBarControl::Level = 4;
  // An ordinary toolbar gives none: the kind's own look decides.
  EXPECT_FALSE(ControlOf("FileBar", 0)->ViewInfo()->HasViewLevel());
}

TEST_F(BarWindowsTest, TheMarkIsDrawnInTheStateItsWindowAnswers) {
  auto* site = new TSlotDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  site->SetAlign(alBottom);
  BarOf("FileBar")->SetDockControl(site);
  Pump();
  auto* file = dynamic_cast<TSlotBarControl*>(Window("FileBar"));
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->ShowsMark());
  TRect mark = file->MarkRect();
  auto picture = [&] {
    file->Repaint();
    std::vector<COLORREF> r;
    for (Integer y = mark.top; y < mark.bottom; ++y)
      for (Integer x = mark.left; x < mark.right; ++x) r.push_back(ScreenAt(file, x, y));
    return r;
  };
  std::vector<COLORREF> plain = picture();
  TPoint o = file->ClientToScreen(TPoint{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2});
  MoveOver(o);
  ASSERT_EQ(file->MarkState(), 1);
  std::vector<COLORREF> hot = picture();
  SaveScreen(ScreenBounds(file), "mark-hot");
  EXPECT_NE(hot, plain);
  MoveOver(TPoint{Form->Left() + 200, Form->Top() + 120});
  ASSERT_EQ(file->MarkState(), 0);
  file->ForcedMark = 1;
  EXPECT_EQ(picture(), hot);
  SaveScreen(ScreenBounds(file), "mark-forced");
  file->ForcedMark = -1;
  EXPECT_EQ(picture(), plain);
}

TEST_F(BarWindowsTest, AFloatingBarsCaptionAndItsItemsDrawEachWithTheirOwnFont) {
  // Large item text, the small caption font: a caption font left on the shared canvas would
  // show in the items drawn after it.
  BarOf("ToolsBar")->Font()->SetHeight(-26);
  Pump();
  TdxBarControl* tools = Window("ToolsBar");
  ASSERT_EQ(tools->DockingStyle(), dsNone);
  TdxBarCanvas* shared = GetBarCanvas();
  shared->Font()->SetName("Courier New");
  shared->Font()->SetHeight(-30);
  const String fontBefore = shared->Font()->Name();
  const Integer heightBefore = shared->Font()->Height();
  RedrawWindow(tools->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  Pump();
  SaveScreen(TRect{tools->Left() - 4, tools->Top() - 4, tools->Left() + tools->Width() + 4,
                   tools->Top() + tools->Height() + 4},
             "floating-caption-fonts");
  EXPECT_EQ(shared->Font()->Name(), fontBefore);
  EXPECT_EQ(shared->Font()->Height(), heightBefore);
  EXPECT_EQ(shared->StateCount(), 0);
  // The rows of screen pixels in R (screen coordinates) that hold the colour.
  auto inkRows = [&](const TRect& R, TColor Color) {
    COLORREF want = ColorToRGB(Color) & 0xFFFFFF;
    Integer rows = 0;
    for (Integer y = R.top; y < R.bottom; ++y) {
      bool ink = false;
      for (Integer x = R.left; x < R.right && !ink; ++x) ink = ScreenAt(x, y) == want;
      rows += ink;
    }
    return rows;
  };
  TRect caption = tools->FloatingCaptionRect();
  OffsetRect(&caption, tools->Left(), tools->Top());
  Integer captionRows = inkRows(caption, clCaptionText);
  TRect item = BarOf("ToolsBar")->ItemLinks()->GetLink(0)->ItemRect();
  TPoint o = tools->ClientToScreen(TPoint{0, 0});
  OffsetRect(&item, o.x, o.y);
  Integer itemRows = inkRows(item, clBtnText);
  EXPECT_GT(captionRows, 3);
  EXPECT_LE(captionRows, 12) << "the caption's small font";
  EXPECT_GE(itemRows, 15) << "the bar's own large font";
}



// A sub-item on the main menu is sized without room for a drop arrow and draws none: nothing
// dark follows its caption. The same item on a toolbar ends in its arrow past the caption.
TEST_F(BarWindowsTest, AMainMenuSubItemDrawsNoDropArrow) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->SetName("FileMenu");
  sub->SetCaption("&File");
  BarOf("FileBar")->ItemLinks()->InsertLink(0)->SetItem(sub);
  BarOf("HelpBar")->ItemLinks()->InsertLink(0)->SetItem(sub);
  BarOf("FileBar")->SetIsMainMenu(true);
  MoveOver(TPoint{700, 500});
  // The first and last columns of an item's rectangle (client coordinates) holding a dark pixel:
  // caption and arrow are dark in every look, the backgrounds light.
  auto ink = [&](TdxBarControl* W, const TRect& R) {
    std::pair<Integer, Integer> span{-1, -1};
    for (Integer x = R.left; x < R.right; ++x)
      for (Integer y = R.top; y < R.bottom; ++y)
        if (COLORREF c = ScreenAt(W, x, y); GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100) {
          if (span.first < 0) span.first = x;
          span.second = x;
          break;
        }
    return span;
  };
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(static_cast<int>(style));
    Manager->SetStyle(style);
    Pump();
    for (const char* name : {"FileBar", "HelpBar"}) {
      SCOPED_TRACE(name);
      TdxBarControl* w = Window(name);
      w->Repaint();
      Pump();
      TdxBarItemLink* link = BarOf(name)->ItemLinks()->GetLink(0);
      auto [first, last] = ink(w, link->ItemRect());
      ASSERT_GE(first, link->ItemRect().left);
      Integer caption = link->Control()->TextWidth();
      if (w->IsMainMenuBar())
        EXPECT_LE(last, first + caption);
      else
        EXPECT_GT(last, first + caption + 2);
    }
    if (style == bmsOffice11) SaveScreen(TRect{0, 0, 300, 120}, "main-menu-sub-item-office11");
  }
}

}  // namespace
}  // namespace barwin

namespace barwin {

// A change of the whole list makes the bar's controls anew only while its window is enabled.
TEST_F(BarWindowsTest, ADisabledBarWindowKeepsItsControlsThroughAChangeOfItsLinks) {
  TdxBarControl* file = Window("FileBar");
  TdxBarItemLinks* links = BarOf("FileBar")->ItemLinks();
  ASSERT_NE(links->GetLink(0)->Control(), nullptr);
  file->SetEnabled(false);
  {
    TObjectLinkGuard kept(links->GetLink(0)->Control());
    links->GetLink(1)->SetPosition(ipContinuesRow == links->GetLink(1)->Position() ? ipBeginsNewRow : ipContinuesRow);
    EXPECT_TRUE(kept.Alive());
  }
  file->SetEnabled(true);
  TObjectLinkGuard replaced(links->GetLink(0)->Control());
  links->GetLink(1)->SetPosition(ipContinuesRow == links->GetLink(1)->Position() ? ipBeginsNewRow : ipContinuesRow);
  EXPECT_FALSE(replaced.Alive());
}

}  // namespace barwin

namespace barwin {

// A link given another item shows it through that item's own kind of control at once; a paint
// style equal to the one in effect is no override of the link's own.
TEST_F(BarWindowsTest, ALinkGivenAnotherItemShowsThatItemsControl) {
  TdxBarItemLink* open = BarOf("FileBar")->ItemLinks()->GetLink(0);
  ASSERT_NE(open->Control(), nullptr);
  ASSERT_EQ(dynamic_cast<TWinTestButtonControl*>(open->Control()), nullptr);
  auto* other = static_cast<TWinTestButton*>(Manager->AddItem(TWinTestButton::StaticClass()));
  other->SetCaption("Other");
  open->SetItem(other);
  Pump();
  EXPECT_NE(dynamic_cast<TWinTestButtonControl*>(open->Control()), nullptr);
  EXPECT_EQ(open->Control() ? open->Control()->Item() : nullptr, other);

  other->SetPaintStyle(psCaptionGlyph);
  open->SetUserPaintStyle(psCaptionGlyph);
  EXPECT_FALSE(open->UserDefine().Contains(udPaintStyle));
  other->SetPaintStyle(psCaption);
  EXPECT_EQ(open->GetEffectivePaintStyle(), psCaption);
  open->SetUserPaintStyle(psCaptionInMenu);
  EXPECT_TRUE(open->UserDefine().Contains(udPaintStyle));
  EXPECT_EQ(open->GetEffectivePaintStyle(), psCaptionInMenu);
}

// The manager hears of a link going while the link is still as its window shows it, with its
// control and its place, however the link goes.
TEST_F(BarWindowsTest, AGoingLinkIsStillShownWhenTheManagerHearsOfIt) {
  struct TCase {
    const char* Way;
    std::function<void(TdxBarItemLink*)> Remove;
  } cases[] = {
      {"freed", [](TdxBarItemLink* L) { delete L; }},
      {"deleted from its list", [](TdxBarItemLink* L) { L->GetItemLinks()->Delete(L->Index()); }},
      {"with its item", [](TdxBarItemLink* L) { delete L->Item(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    TdxBarItemLink* link = BarOf("EditBar")->ItemLinks()->GetLink(0);
    ASSERT_NE(link->Control(), nullptr);
    const TRect place = link->ItemRect();
    ASSERT_FALSE(IsRectEmpty(&place));
    Integer heard = 0;
    bool shown = false;
    TRect heardPlace{};
    Manager->SetOnItemLinkDelete([&](TdxBarManager*, TdxBarItemLink* L) {
      ++heard;
      shown = L->Control() && L->Control()->Parent() == Window("EditBar");
      heardPlace = L->ItemRect();
    });
    c.Remove(link);
    Manager->SetOnItemLinkDelete(nullptr);
    Pump();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(heardPlace, place);
  }
}

// A window that keeps its controls while disabled still loses the control of a link's old item:
// the link is never drawn by the old item's kind, and the window makes the new kind's later.
TEST_F(BarWindowsTest, ALinkGivenAnotherItemInADisabledWindowDropsTheOldItemsControl) {
  TdxBarControl* file = Window("FileBar");
  TdxBarItemLink* open = BarOf("FileBar")->ItemLinks()->GetLink(0);
  ASSERT_NE(open->Control(), nullptr);
  auto* other = static_cast<TWinTestButton*>(Manager->AddItem(TWinTestButton::StaticClass()));
  other->SetCaption("Other");
  file->SetEnabled(false);
  open->SetItem(other);
  Pump();
  EXPECT_EQ(open->Control(), nullptr);
  file->SetEnabled(true);
  file->RebuildBar();
  Pump();
  EXPECT_NE(dynamic_cast<TWinTestButtonControl*>(open->Control()), nullptr);
}

// A button's drop-down menu and an edit's key events are named in the stored form and come back.
TEST_F(BarWindowsTest, AButtonsDropDownMenuAndAnEditsKeyEventsTravelWithTheForm) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetName("OpenMenu");
  menu->SetBarManager(Manager);
  auto* open = static_cast<TdxBarButton*>(Manager->GetItemByName("Open"));
  open->SetButtonStyle(bsDropDown);
  open->SetDropDownMenu(menu);
  // Made as the form designer makes it: the form's, in a category.
  auto* edit = new TdxBarEdit(Form);
  edit->SetCategory(0);
  edit->SetName("Find");
  edit->SetOnKeyDown(TKeyEvent(Form, &TWinBarForm::EditKeyDown));
  edit->SetOnKeyPress(TKeyPressEvent(Form, &TWinBarForm::EditKeyPress));
  edit->SetOnKeyUp(TKeyEvent(Form, &TWinBarForm::EditKeyDown));
  String text = WriteComponentToText(Form);
  EXPECT_NE(text.find("DropDownMenu = OpenMenu"), String::npos) << text;
  EXPECT_NE(text.find("OnKeyPress = EditKeyPress"), String::npos) << text;
  delete Form;
  Form = static_cast<TWinBarForm*>(ReadComponentFromText(text, nullptr));
  Manager = FindOwnedBarManager(Form);
  open = static_cast<TdxBarButton*>(Manager->GetItemByName("Open"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(open->DropDownMenu(), nullptr);
  EXPECT_EQ(open->DropDownMenu()->Name(), "OpenMenu");
  edit = static_cast<TdxBarEdit*>(Manager->GetItemByName("Find"));
  ASSERT_NE(edit, nullptr);
  Word key = 'A';
  char ch = 'a';
  edit->OnKeyDown()(edit, key, TShiftState());
  edit->OnKeyPress()(edit, ch);
  edit->OnKeyUp()(edit, key, TShiftState());
  EXPECT_EQ(Form->Log, (std::vector<String>{"key Find", "press Find", "key Find"}));
}

// A bar answers the painter of the site it stands on, the frame its window takes in a docking
// style, and a bar name that is still free.
TEST_F(BarWindowsTest, ABarAnswersItsSitesPainterItsFrameAndAFreeName) {
  TdxBar* file = BarOf("FileBar");
  TdxBar* tools = BarOf("ToolsBar");
  TdxBarControl* docked = file->GetBarControl();
  TdxBarControl* floating = tools->GetBarControl();
  ASSERT_TRUE(docked && floating && docked->DockControl());
  EXPECT_EQ(file->EffectivePainter(), docked->DockControl()->Painter());
  EXPECT_EQ(tools->EffectivePainter(), Manager->Painter());
  struct TCase {
    TdxBar* Bar;
    TdxBarDockingStyle Style;
  } cases[] = {{file, dsTop}, {tools, dsNone}};
  for (const TCase& c : cases) {
    TdxBarControl* w = c.Bar->GetBarControl();
    SCOPED_TRACE(c.Bar->Caption());
    EXPECT_EQ(c.Bar->GetBorderWidth(c.Style), w->Width() - w->ClientWidth());
    EXPECT_EQ(c.Bar->GetBorderHeight(c.Style), w->Height() - w->ClientHeight());
  }
  // A floating frame is thicker than the docked one; a bar without a window keeps its frame.
  EXPECT_GT(tools->GetBorderHeight(dsNone), tools->GetBorderHeight(dsTop));
  const Integer frame = tools->GetBorderWidth(dsNone);
  tools->SetVisible(false);
  ASSERT_EQ(tools->GetBarControl(), nullptr);
  EXPECT_EQ(tools->GetBorderWidth(dsNone), frame);
  EXPECT_EQ(Manager->Bars()->MakeUniqueName("Spare"), "Spare1");
  Manager->Bars()->Add()->SetName("Spare1");
  EXPECT_EQ(Manager->Bars()->MakeUniqueName("Spare"), "Spare2");
  EXPECT_EQ(Manager->Bars()->MakeUniqueName("FileBar"), "FileBar1");
}

// A list's window comes from its owner and shows that list; freeing it leaves the list without
// one. A bar's links get their toolbar window this way when the bar shows.
class TMenuMakingOwner : public IdxBarLinksOwner {
public:
  TdxBarManager* Manager = nullptr;
  int Made = 0;
  TComponent* LinksOwnerComponent() override { return nullptr; }
  TCustomdxBarControl* CreateBarControl() override {
    ++Made;
    return new TdxBarSubMenuControl(Manager);
  }
};

TEST_F(BarWindowsTest, AListsWindowComesFromItsOwner) {
  TMenuMakingOwner owner;
  owner.Manager = Manager;
  TdxBarItemLinks links(Manager, &owner);
  links.AddItemLink(Manager->GetItemByName("Open"));
  TCustomdxBarControl* w = links.CreateBarControl();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(owner.Made, 1);
  EXPECT_EQ(links.BarControl(), w);
  EXPECT_EQ(w->ItemLinks(), &links);
  links.FreeBarControl();
  EXPECT_EQ(links.BarControl(), nullptr);
  links.FreeBarControl();  // nothing left to free
  // An owner that makes no window of its own leaves the list without one.
  TdxBarItemLinks plain(Manager);
  EXPECT_EQ(plain.CreateBarControl(), nullptr);
  EXPECT_EQ(plain.BarControl(), nullptr);

  TdxBar* help = BarOf("HelpBar");
  help->SetVisible(false);
  EXPECT_EQ(help->ItemLinks()->BarControl(), nullptr);
  help->SetVisible(true);
  ASSERT_NE(help->GetBarControl(), nullptr);
  EXPECT_EQ(help->ItemLinks()->BarControl(), help->GetBarControl());
  EXPECT_EQ(help->GetBarControl()->ItemLinks(), help->ItemLinks());
}

// A list takes its window along when it goes; a window already going when its list goes (the list
// freed from the window's own destroying event) is not freed twice.
TEST_F(BarWindowsTest, AListTakesItsWindowAlongWhenFreed) {
  TMenuMakingOwner owner;
  owner.Manager = Manager;
  auto links = std::make_unique<TdxBarItemLinks>(Manager, &owner);
  links->AddItemLink(Manager->GetItemByName("Open"));
  TCustomdxBarControl* w = links->CreateBarControl();
  ASSERT_TRUE(IsBarControlAlive(w));
  links.reset();
  EXPECT_FALSE(IsBarControlAlive(w));

  links = std::make_unique<TdxBarItemLinks>(Manager, &owner);
  w = links->CreateBarControl();
  ASSERT_TRUE(IsBarControlAlive(w));
  w->OnDestroying = [&links](TObject*) { links.reset(); };
  delete w;
  EXPECT_FALSE(IsBarControlAlive(w));
  EXPECT_EQ(links, nullptr);
}

// Where a window lies on the screen and where its client area lies inside it.
TEST_F(BarWindowsTest, AWindowAnswersItsRectanglesOnTheScreenAndInItself) {
  TdxBarControl* w = Window("ToolsBar");
  ASSERT_TRUE(w && w->HandleAllocated() && w->DockingStyle() == dsNone);
  RECT screen{};
  GetWindowRect(w->Handle(), &screen);
  TRect r = w->GetWindowScreenRect();
  EXPECT_TRUE(EqualRect(&r, &screen));
  TRect local = w->GetLocalWindowRect();
  const TRect wanted{0, 0, r.right - r.left, r.bottom - r.top};
  EXPECT_TRUE(EqualRect(&local, &wanted));
  TPoint origin = w->ClientToScreen(TPoint{0, 0});
  TRect inWindow = w->GetClientRectInWindow();
  EXPECT_EQ(inWindow.left, origin.x - r.left);
  EXPECT_EQ(inWindow.top, origin.y - r.top);
  EXPECT_EQ(inWindow.right - inWindow.left, w->ClientWidth());
  EXPECT_EQ(inWindow.bottom - inWindow.top, w->ClientHeight());
  // A floating bar's caption lies above its client area.
  EXPECT_GT(inWindow.top, 0);
  BarOf("ToolsBar")->SetVisible(false);
}

}  // namespace barwin
