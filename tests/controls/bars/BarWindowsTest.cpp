// Toolbar windows on the headless display: the bars dock in rows along the form's edges or float,
// their buttons hot-track and click, and they move, dock and float under the pointer.
#include "controls/bars/BarWindowsTest.h"

namespace barwin {

VC_IMPLEMENT_CLASS(TWinTestButton) {}

VC_IMPLEMENT_CLASS(TCanvasProbeButton) {}

VC_IMPLEMENT_CLASS(TWinBarForm) {
  c.Method("ButtonClick", &TWinBarForm::ButtonClick);
  c.Method("ManagerClickItem", &TWinBarForm::ManagerClickItem);
  c.Method("BarEvent", &TWinBarForm::BarEvent);
  c.Method("EditKeyDown", &TWinBarForm::EditKeyDown);
  c.Method("EditKeyPress", &TWinBarForm::EditKeyPress);
}

namespace {

TEST_F(BarWindowsTest, StreamedBarsDockInRowsAlongTheTopEdgeOrFloat) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Parent(), Form);
  ASSERT_EQ(top->GetRowCount(), 2);
  EXPECT_EQ(top->GetRow(0)->GetColCount(), 2);
  EXPECT_EQ(top->GetRow(1)->GetColCount(), 1);
  TdxBarControl* file = Window("FileBar");
  TdxBarControl* edit = Window("EditBar");
  TdxBarControl* help = Window("HelpBar");
  for (TdxBarControl* w : {file, edit, help}) {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Parent(), top);
    EXPECT_TRUE(w->Showing());
    EXPECT_EQ(w->DockingStyle(), dsTop);
  }
  // Side by side in row 0 at their asked-for places, the second row below; the site is as thick as
  // its rows.
  EXPECT_EQ(file->Left(), 0);
  EXPECT_EQ(edit->Left(), 150);
  EXPECT_EQ(file->Top(), 0);
  EXPECT_EQ(help->Top(), file->Height());
  EXPECT_EQ(top->Height(), file->Height() + help->Height());
  EXPECT_EQ(BarOf("HelpBar")->Row(), 1);
  // Every shown link has a control laid out inside its window; the window fits its links.
  for (Integer i = 0; i < 3; ++i) {
    TRect r = BarOf("EditBar")->ItemLinks()->GetLink(i)->ItemRect();
    EXPECT_FALSE(IsRectEmpty(&r));
    EXPECT_LE(r.right, edit->ClientWidth());
  }
  // The floating bar is a window of its own at its float place, with its links in one row.
  TdxBarControl* tools = Window("ToolsBar");
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->DockingStyle(), dsNone);
  EXPECT_EQ(tools->Parent(), nullptr);
  EXPECT_TRUE(IsWindowVisible(tools->Handle()));
  EXPECT_EQ(tools->Left(), 420);
  EXPECT_EQ(tools->Top(), 300);
  EXPECT_EQ(BarOf("ToolsBar")->ItemLinks()->GetLink(0)->ItemRect().top,
            BarOf("ToolsBar")->ItemLinks()->GetLink(1)->ItemRect().top);
  // A narrower form lays the rows out again inside the site.
  Form->SetClientWidth(200);
  Pump();
  for (TdxBarControl* w : {file, edit, help}) EXPECT_LE(w->Left() + w->Width(), top->ClientWidth());
  Form->SetClientWidth(380);
  Pump();
  EXPECT_EQ(edit->Left(), 150);
  EXPECT_FALSE(edit->Truncated());
  // Hiding a bar frees its window and records its place; showing it docks it there again.
  BarOf("EditBar")->SetVisible(false);
  EXPECT_EQ(Window("EditBar"), nullptr);
  EXPECT_EQ(BarOf("EditBar")->DockedLeft(), 150);
  EXPECT_EQ(top->GetRow(0)->GetColCount(), 1);
  BarOf("EditBar")->SetVisible(true);
  ASSERT_NE(Window("EditBar"), nullptr);
  EXPECT_EQ(Window("EditBar")->Left(), 150);
  EXPECT_EQ(top->GetRow(0)->GetColCount(), 2);
}

TEST_F(BarWindowsTest, RowLayoutTruncatesTheBarBeforeTheOneThatAsksForItsPlace) {
  // Two bars of full lengths 200 and 150 and minimum lengths 50 (borders included) in a 300-pixel
  // top site; the second asks for position 100, then for 200.
  Form->SetClientWidth(300);
  Manager->BeginUpdate();
  for (const char* n : {"EditBar", "HelpBar", "ToolsBar"}) BarOf(n)->SetVisible(false);
  Manager->EndUpdate();
  TdxBarControl* file = Window("FileBar");
  const Integer border = file->BorderWidth(dsTop) + file->MarkAreaSize();
  auto sized = [&](TdxBar* B, std::initializer_list<Integer> Widths) {
    B->ItemLinks()->Clear();
    for (Integer w : Widths) {
      auto* item = static_cast<TdxBarItem*>(Manager->AddItem(TWinTestButton::StaticClass()));
      item->SetTag(w);
      B->ItemLinks()->AddItemLink(item);
    }
  };
  // Bars that keep no recent use: they cut off their last links (one keeping recent use keeps
  // its most recently used ones instead, tested below).
  for (const char* n : {"FileBar", "EditBar"}) BarOf(n)->SetUseRecentItems(false);
  sized(BarOf("FileBar"), {50 - border, 50, 50, 50});
  BarOf("EditBar")->SetRow(0);
  BarOf("EditBar")->SetVisible(true);
  sized(BarOf("EditBar"), {50 - border, 50, 50});
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  ASSERT_EQ(top->FindCol(Window("EditBar"))->Row(), top->FindCol(file)->Row());
  ASSERT_EQ(top->Height(), file->Height());
  struct Case {
    Integer Asked, FileLeft, FileWidth, EditLeft, EditWidth;
    bool FileTruncated, EditTruncated;
  };
  for (const Case& c : {Case{100, 0, 150, 150, 150, true, false}, Case{200, 0, 200, 200, 100, false, true}}) {
    SCOPED_TRACE(c.Asked);
    TdxBarControl* edit = Window("EditBar");
    top->FindCol(edit)->Pos.x = c.Asked;
    top->Rearrange();
    EXPECT_EQ(file->FFullLength, 200);
    EXPECT_EQ(edit->FFullLength, 150);
    EXPECT_EQ(file->FMinLength, 50);
    EXPECT_EQ(file->Left(), c.FileLeft);
    EXPECT_EQ(file->Width(), c.FileWidth);
    EXPECT_EQ(edit->Left(), c.EditLeft);
    EXPECT_EQ(edit->Width(), c.EditWidth);
    EXPECT_EQ(file->Truncated(), c.FileTruncated);
    EXPECT_EQ(edit->Truncated(), c.EditTruncated);
  }
  // The truncated bar places only the links that fit.
  TRect last = BarOf("EditBar")->ItemLinks()->GetLink(2)->ItemRect();
  EXPECT_TRUE(IsRectEmpty(&last));
  // A group starting at a link left out draws no line.
  TdxBarItemLink* left = BarOf("EditBar")->ItemLinks()->GetLink(2);
  left->SetBeginGroup(true);
  top->Rearrange();
  Pump();
  ASSERT_TRUE(IsRectEmpty(&left->ItemRect()));
  Integer index = -1;
  EXPECT_FALSE(Window("EditBar")->ViewInfo()->FindSeparatorOfControl(left->Control(), index));
}

TEST_F(BarWindowsTest, WholeRowBarKeepsItsRowAndADroppedBarOpensANewOne) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  BarOf("HelpBar")->SetWholeRow(true);
  TdxBarControl* file = Window("FileBar");
  TdxBarControl* help = Window("HelpBar");
  top->UndockBar(file, nullptr, true);
  // Dropped in the middle of the whole-row bar's row: a row of its own.
  RECT hr{};
  GetWindowRect(help->Handle(), &hr);
  file->SetMoving(false);
  top->DockBarAt(file, TPoint{hr.left + 40, (hr.top + hr.bottom) / 2}, true);
  EXPECT_NE(BarOf("FileBar")->DockRow(), BarOf("HelpBar")->DockRow());
  EXPECT_EQ(top->FindCol(help)->Row()->GetColCount(), 1);
  // The whole-row bar spans the site.
  EXPECT_EQ(help->Width(), top->ClientWidth());
}

TEST_F(BarWindowsTest, BarDockControlWithoutRowsIsFlat) {
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  site->SetHeight(30);
  Pump();
  EXPECT_EQ(site->Height(), 0);
  EXPECT_EQ(site->GetDockingStyle(), dsTop);
  site->SetDockAlign(dalLeft);
  EXPECT_EQ(site->GetDockingStyle(), dsLeft);
  // A bar moved into it takes its style and makes it as thick as the bar.
  BarOf("HelpBar")->SetDockControl(site);
  ASSERT_NE(Window("HelpBar"), nullptr);
  EXPECT_EQ(Window("HelpBar")->DockControl(), site);
  EXPECT_EQ(BarOf("HelpBar")->DockingStyle(), dsLeft);
  EXPECT_EQ(site->Width(), Window("HelpBar")->Width());
  EXPECT_EQ(Window("HelpBar")->DockingStyle(), dsLeft);
  delete site;
  EXPECT_EQ(BarOf("HelpBar")->DockControl(), nullptr);
}

// A site moved to another edge has its whole form drawn again, not only the strips it left.
TEST_F(BarWindowsTest, ASiteTakingAnotherEdgeRedrawsItsWholeForm) {
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  BarOf("HelpBar")->SetDockControl(site);
  Pump();
  ASSERT_GT(site->Height(), 0);
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(Form->Handle(), &dirty, FALSE));
  site->SetDockAlign(dalBottom);
  EXPECT_EQ(Window("HelpBar")->DockingStyle(), dsBottom);
  ASSERT_TRUE(GetUpdateRect(Form->Handle(), &dirty, FALSE));
  RECT client{};
  GetClientRect(Form->Handle(), &client);
  EXPECT_EQ(dirty.top, client.top);
  EXPECT_EQ(dirty.bottom, client.bottom);
  EXPECT_EQ(site->Top() + site->Height(), Form->ClientHeight());
  delete site;
}

TEST_F(BarWindowsTest, PressAndReleaseOnAButtonClicksItOnce) {
  TdxBarControl* file = Window("FileBar");
  HWND focused = GetFocus();
  ClickOn(Centre(file, ControlOf("FileBar", 0)));
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Open", "OnClick Open"}));
  EXPECT_EQ(GetFocus(), focused);
  EXPECT_FALSE(file->Active());
  EXPECT_EQ(GetActiveBarControl(), nullptr);

  // Pressed on one button and released over another, or on a disabled one: nothing.
  Form->Log.clear();
  TPoint open = Centre(file, ControlOf("FileBar", 0));
  TPoint save = Centre(file, ControlOf("FileBar", 1));
  FDisplay.MoveMouse(open.x, open.y);
  FDisplay.Press();
  FDisplay.MoveMouse(save.x, save.y);
  FDisplay.Release();
  Pump();
  ClickOn(Centre(Window("EditBar"), ControlOf("EditBar", 2)));
  EXPECT_TRUE(Form->Log.empty());
  // The bar window answers a press without taking the activation.
  EXPECT_EQ(SendMessage(file->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Form->Handle()), 0),
            MA_NOACTIVATE);
}

TEST_F(BarWindowsTest, ClickHandlerErrorsGoToTheApplicationAndTheNextClickWorks) {
  std::vector<String> errors;
  Application->SetOnException([&](TObject*, Exception& E) { errors.push_back(E.Message()); });
  Form->OnButton = [](TObject*) { throw Exception("broken"); };
  TPoint open = Centre(Window("FileBar"), ControlOf("FileBar", 0));
  ClickOn(open);
  EXPECT_EQ(errors, std::vector<String>{"broken"});
  Form->OnButton = nullptr;
  Form->Log.clear();
  ClickOn(open);
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Open", "OnClick Open"}));
}

TEST_F(BarWindowsTest, ClickThatFreesTheBarEndsQuietly) {
  TPoint open = Centre(Window("FileBar"), ControlOf("FileBar", 0));
  Form->OnButton = [this](TObject*) { delete BarOf("FileBar"); };
  ClickOn(open);
  EXPECT_EQ(Manager->GetBarByName("FileBar"), nullptr);
  EXPECT_EQ(Form->Log.size(), 2u);
  // The row closes up behind the freed bar.
  EXPECT_EQ(Manager->Bars()->GetDockControl(dsTop)->GetRow(0)->GetColCount(), 1);
}

TEST_F(BarWindowsTest, ButtonsHotTrackUnderTheMouse) {
  TdxBarControl* file = Window("FileBar");
  TdxBarItemControl* open = ControlOf("FileBar", 0);
  TdxBarItemControl* save = ControlOf("FileBar", 1);
  TRect r = file->GetItemScreenRect(open);
  auto edge = [&] { return FDisplay.ScreenPixel(r.left, r.top + 3); };
  uint32_t plain = edge();
  MoveOver(Centre(file, open));
  EXPECT_EQ(file->SelectedControl(), open);
  EXPECT_TRUE(open->HotByMouse());
  EXPECT_EQ(open->HotPartIndex(), 0);  // the button part
  Form->Update();
  file->Update();
  EXPECT_NE(edge(), plain);  // the hot frame shows
  MoveOver(Centre(file, save));
  EXPECT_EQ(file->SelectedControl(), save);
  EXPECT_EQ(open->HotPartIndex(), -1);
  // Off the bar: mouse-leave tracking clears the selection.
  MoveOver(TPoint{r.left + 5, r.bottom + 120});
  AdvanceClock(50);
  Pump();
  EXPECT_EQ(file->SelectedControl(), nullptr);
  file->Update();
  EXPECT_EQ(edge(), plain);
  // A disabled button is not hot.
  TdxBarControl* edit = Window("EditBar");
  MoveOver(Centre(edit, ControlOf("EditBar", 2)));
  EXPECT_EQ(ControlOf("EditBar", 2)->HotPartIndex(), -1);
}

TEST_F(BarWindowsTest, AfterItsControlsAreMadeAnewTheControlUnderTheRestingPointerIsHot) {
  TdxBarControl* file = Window("FileBar");
  TdxBarItemControl* open = ControlOf("FileBar", 0);
  TPoint p = Centre(file, open);
  MoveOver(p);
  ASSERT_EQ(file->SelectedControl(), open);
  // A link put in front takes Open's place under the pointer, which does not move.
  TdxBarItemLink* paste = BarOf("FileBar")->ItemLinks()->AddItemLink(Manager->GetItemByName("Paste"));
  BarOf("FileBar")->ItemLinks()->MoveLink(paste->Index(), 0);
  Pump();
  file = Window("FileBar");
  ASSERT_NE(paste->Control(), nullptr);
  TRect r = file->GetItemScreenRect(paste->Control());
  ASSERT_TRUE(PtInRect(&r, p));
  EXPECT_EQ(file->SelectedControl(), paste->Control());
  EXPECT_TRUE(paste->Control()->HotByMouse());
  EXPECT_FALSE(ControlOf("FileBar", 1)->HotByMouse());
}

// A window made anew makes its controls anew and starts untracked: the old controls go with the old
// window, and the manager tracks the window again as soon as the pointer moves over it.
TEST_F(BarWindowsTest, AWindowMadeAnewHasNewControlsAndIsTrackedAgainOnTheNextMove) {
  auto* probe = static_cast<TdxBarItem*>(Manager->AddItem(TWinTestButton::StaticClass()));
  probe->SetCaption("Probe");
  TdxBarItemLink* link = BarOf("FileBar")->ItemLinks()->AddItemLink(probe);
  Pump();
  TdxBarControl* file = Window("FileBar");
  ASSERT_NE(link->Control(), nullptr);
  const TPoint p = Centre(file, link->Control());
  MoveOver(p);
  ASSERT_EQ(file->SelectedControl(), link->Control());
  ASSERT_TRUE(Manager->IsMouseTrackingBar(file));
  const Integer made = TWinTestButtonControl::Made;
  file->RecreateWnd();
  Pump();
  ASSERT_TRUE(file->HandleAllocated());
  EXPECT_EQ(TWinTestButtonControl::Made, made + 1);
  ASSERT_NE(link->Control(), nullptr);
  EXPECT_FALSE(Manager->IsMouseTrackingBar(file));
  MoveOver(TPoint{p.x + 1, p.y});
  EXPECT_TRUE(Manager->IsMouseTrackingBar(file));
  EXPECT_EQ(file->SelectedControl(), link->Control());
}

TEST_F(BarWindowsTest, EmptySpotsOfABarDragItAndADoubleClickFloatsOrDocksIt) {
  // A bar as wide as its row has room past its link: a press there drags the bar away.
  BarOf("HelpBar")->SetWholeRow(true);
  Pump();
  TdxBarControl* help = Window("HelpBar");
  TRect link = BarOf("HelpBar")->ItemLinks()->GetLink(0)->ItemRect();
  ASSERT_GT(help->ClientWidth(), link.right + 40);
  TPoint empty = help->ClientToScreen(TPoint{link.right + 30, link.top + 3});
  FDisplay.MoveMouse(empty.x, empty.y);
  FDisplay.Press();
  FDisplay.MoveMouse(empty.x + 20, empty.y + 80);
  FDisplay.MoveMouse(empty.x + 30, empty.y + 90);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Window("HelpBar")->DockingStyle(), dsNone);
  for (const String& e : Form->Log) EXPECT_EQ(e.find("OnClick"), String::npos) << e;
  // A double click on a docked bar's grip floats it; on the floating caption it docks again at
  // the edge it came from.
  TdxBarControl* file = Window("FileBar");
  RECT wr{};
  GetWindowRect(file->Handle(), &wr);
  TPoint grip{wr.left + 3, (wr.top + wr.bottom) / 2};
  ASSERT_EQ(SendMessage(file->Handle(), WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTCLIENT);
  ASSERT_EQ(file->HitCode(), HTCAPTION);
  ClickOn(grip);
  ClickOn(grip);
  ASSERT_NE(Window("FileBar"), nullptr);
  EXPECT_EQ(Window("FileBar")->DockingStyle(), dsNone);
  GetWindowRect(Window("FileBar")->Handle(), &wr);
  TPoint caption{wr.left + 20, wr.top + 8};
  ASSERT_EQ(SendMessage(Window("FileBar")->Handle(), WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCLIENT);
  ASSERT_EQ(Window("FileBar")->HitCode(), HTCAPTION);
  ClickOn(caption);
  ClickOn(caption);
  EXPECT_EQ(Window("FileBar")->DockingStyle(), dsTop);
  // A bar floated out of a site of the form's own docks back into that site.
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  site->SetDockAlign(dalBottom);
  BarOf("FileBar")->SetDockControl(site);
  Pump();
  GetWindowRect(Window("FileBar")->Handle(), &wr);
  grip = TPoint{wr.left + 3, (wr.top + wr.bottom) / 2};
  ClickOn(grip);
  ClickOn(grip);
  ASSERT_EQ(Window("FileBar")->DockingStyle(), dsNone);
  GetWindowRect(Window("FileBar")->Handle(), &wr);
  caption = TPoint{wr.left + 20, wr.top + 8};
  ClickOn(caption);
  ClickOn(caption);
  EXPECT_EQ(Window("FileBar")->DockControl(), site);
  EXPECT_EQ(Window("FileBar")->DockingStyle(), dsBottom);
  // A refused docking query leaves the bar where it is.
  Manager->OnDocking = [](TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool& Can) { Can = false; };
  GetWindowRect(Window("FileBar")->Handle(), &wr);
  grip = TPoint{wr.left + 3, (wr.top + wr.bottom) / 2};
  ClickOn(grip);
  ClickOn(grip);
  EXPECT_EQ(Window("FileBar")->DockControl(), site);
}

TEST_F(BarWindowsTest, DraggingTheGripFloatsTheBarAndItDocksOnlyAfterThePause) {
  TdxBarControl* help = Window("HelpBar");
  RECT wr{};
  GetWindowRect(help->Handle(), &wr);
  TPoint grip{wr.left + 4, (wr.top + wr.bottom) / 2};
  const Integer dockedWidth = wr.right - wr.left;
  // Dragged well below the top site: the bar floats where the pointer took it, the pointer at the
  // same relative place in the floating window as in the docked one.
  FDisplay.MoveMouse(grip.x, grip.y);
  FDisplay.Press();
  FDisplay.MoveMouse(grip.x + 60, grip.y + 250);
  FDisplay.MoveMouse(grip.x + 80, grip.y + 260);
  FDisplay.Release();
  Pump();
  TdxBarControl* w = Window("HelpBar");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DockingStyle(), dsNone);
  EXPECT_EQ(w->Parent(), nullptr);
  // Its row stays, without thickness, for the bar to come back to.
  EXPECT_EQ(Manager->Bars()->GetDockControl(dsTop)->Height(), Window("FileBar")->Height());
  EXPECT_EQ(w->Left(), grip.x + 80 - MulDiv(w->Width(), 4, dockedWidth));
  EXPECT_EQ(BarOf("HelpBar")->FloatLeft(), w->Left());
  // Dragged by its caption back over the top site and released at once: it waits to dock and so
  // stays floating.
  GetWindowRect(w->Handle(), &wr);
  TPoint caption{wr.left + 20, wr.top + 8};
  TRect zone = Manager->Bars()->GetDockControl(dsTop)->DockingZoneRect();
  FDisplay.MoveMouse(caption.x, caption.y);
  FDisplay.Press();
  FDisplay.MoveMouse(zone.left + 100, zone.top + 30);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Window("HelpBar")->DockingStyle(), dsNone);
  // Dragged within a docked row, the bar moves along it.
  TdxBarControl* edit = Window("EditBar");
  GetWindowRect(edit->Handle(), &wr);
  grip = TPoint{wr.left + 4, (wr.top + wr.bottom) / 2};
  FDisplay.MoveMouse(grip.x, grip.y);
  FDisplay.Press();
  FDisplay.MoveMouse(grip.x + 30, grip.y);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Window("EditBar")->DockingStyle(), dsTop);
  EXPECT_EQ(Window("EditBar")->Left(), 180);
  EXPECT_EQ(BarOf("EditBar")->DockedLeft(), 180);
}

TEST_F(BarWindowsTest, FormWithToolbarsFloatingBarAndOpenMenu) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save", "Cut", "Paste"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  menu->ItemLinks()->GetLink(2)->SetBeginGroup(true);
  MoveOver(Centre(Window("EditBar"), ControlOf("EditBar", 1)));
  menu->PopupNoWait(60, 110);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  MoveOver(Centre(w, menu->ItemLinks()->GetLink(1)->Control()));
  Pump();
  for (TControl* c : std::initializer_list<TControl*>{Form, w, Window("ToolsBar")}) static_cast<TWinControl*>(c)->Update();
  // The menu shows its hot link; the docked bar its hot button (edge pixels differ from the face).
  EXPECT_EQ(w->SelectedControl(), menu->ItemLinks()->GetLink(1)->Control());
  TRect hot = w->GetItemScreenRect(w->SelectedControl());
  COLORREF h = ColorToRGB(clHighlight);
  uint32_t want = static_cast<uint32_t>(GetRValue(h)) << 16 | GetGValue(h) << 8 | GetBValue(h);
  EXPECT_EQ(FDisplay.ScreenPixel(hot.left + 2, hot.top + 2), want);
  SaveScreen(TRect{0, 0, 560, 400}, "bars-form");
}

TEST_F(BarWindowsTest, ABarStaysHotWhileTheMouseIsOnItsFrameAndCoolsWhenItLeavesTheWindow) {
  TdxBarControl* file = Window("FileBar");
  RECT wr{};
  GetWindowRect(file->Handle(), &wr);
  TPoint origin = file->ClientToScreen(TPoint{0, 0});
  ASSERT_GT(origin.x, wr.left);  // the grip lies before the client area
  // A docked bar counts where its site shows it; a floating one everywhere in its window.
  EXPECT_EQ(file->MouseAreaRect(), (TRect{wr.left, wr.top, wr.right, wr.bottom}));
  TdxBarControl* tools = Window("ToolsBar");
  EXPECT_EQ(tools->MouseAreaRect(), WindowRect(tools));
  auto settle = [&] {
    AdvanceClock(50);
    Pump();
  };
  MoveOver(Centre(file, ControlOf("FileBar", 0)));
  settle();
  EXPECT_EQ(file->ViewState(), 1);
  // On the grip: still over the bar.
  MoveOver(TPoint{wr.left + 1, (wr.top + wr.bottom) / 2});
  settle();
  EXPECT_EQ(file->ViewState(), 1);
  // Off the window: no longer.
  MoveOver(TPoint{wr.left + 5, wr.bottom + 60});
  settle();
  EXPECT_EQ(file->ViewState(), 0);
}



// A site whose bars show in a window kind of its own, as the ribbon's group sites do.
class TGroupBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
};
using TGroupDockControl = TDockControlOf<TGroupBarControl>;

TEST_F(BarWindowsTest, BarsDockedInASiteShowInTheWindowKindItNames) {
  auto* site = new TGroupDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  BarOf("HelpBar")->SetDockControl(site);
  EXPECT_NE(dynamic_cast<TGroupBarControl*>(Window("HelpBar")), nullptr);
  EXPECT_EQ(Window("HelpBar")->Parent(), site);
  // Taken out of the site, the bar stays at the same edge in an ordinary toolbar window.
  BarOf("HelpBar")->SetDockControl(nullptr);
  EXPECT_EQ(dynamic_cast<TGroupBarControl*>(Window("HelpBar")), nullptr);
  EXPECT_EQ(Window("HelpBar")->DockControl(), Manager->Bars()->GetDockControl(dsTop));
  EXPECT_EQ(site->GetRowCount(), 0);
}


// A window kind that notes each resize it hears of.
class TResizeNotedBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  void AfterResize(TdxBarCaptionButton* Button) override {
    if (!Button) ++Resizes;
  }
  int Resizes = 0;
};

TEST_F(BarWindowsTest, AWindowKindOfASiteHearsOfEachResize) {
  auto* site = new TDockControlOf<TResizeNotedBarControl>(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  BarOf("HelpBar")->SetDockControl(site);
  auto* w = dynamic_cast<TResizeNotedBarControl*>(Window("HelpBar"));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->HandleAllocated());
  const int before = w->Resizes;
  w->SetBounds(w->Left(), w->Top(), w->Width() + 30, w->Height() + 4);
  EXPECT_GT(w->Resizes, before);
}

// A window kind with a group gap and selection brushes of its own.
class TOwnBrushBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  Integer BeginGroupSize() const override { return 17; }
  HBRUSH SelectedItemBrush() const override { return Selected; }
  HBRUSH DownedSelectedItemBrush() const override { return Downed; }
  static inline HBRUSH Selected = nullptr, Downed = nullptr;
};

TEST_F(BarWindowsTest, AWindowKindsGroupGapAndSelectionBrushesReachItsItems) {
  Manager->SetStyle(bmsFlat);
  BarOf("EditBar")->ItemLinks()->GetLink(1)->SetBeginGroup(true);
  Pump();
  auto gap = [&] {
    TdxBarControl* w = Window("EditBar");
    return w->GetItemRect(ControlOf("EditBar", 1)).left - w->GetItemRect(ControlOf("EditBar", 0)).right;
  };
  const Integer plainGap = gap();
  const Integer plainSize = Window("EditBar")->BeginGroupSize();
  EXPECT_EQ(plainSize, Window("EditBar")->Painter()->ToolbarGroupSeparatorSize());
  TOwnBrushBarControl::Selected = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  TOwnBrushBarControl::Downed = CreateSolidBrush(RGB(0x65, 0x43, 0x21));
  auto* site = new TDockControlOf<TOwnBrushBarControl>(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  BarOf("EditBar")->SetDockControl(site);
  Pump();
  auto* w = dynamic_cast<TOwnBrushBarControl*>(Window("EditBar"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(gap() - plainGap, 17 - plainSize);
  // A selected button of the window takes the window's selected brush, a pressed one its
  // down-selected brush.
  TdxBarItemControl* cut = ControlOf("EditBar", 0);
  TdxBarButtonLikeControlDrawParams p;
  p.Window = cut->WindowMetrics();
  p.DrawSelected = true;
  TdxBarPainter* painter = w->Painter();
  EXPECT_EQ(painter->ItemBackgroundBrush(p), TOwnBrushBarControl::Selected);
  p.Pressed = true;
  EXPECT_EQ(painter->ItemBackgroundBrush(p), TOwnBrushBarControl::Downed);
  BarOf("EditBar")->SetDockControl(nullptr);
  Pump();
  DeleteObject(TOwnBrushBarControl::Selected);
  DeleteObject(TOwnBrushBarControl::Downed);
}

TEST_F(BarWindowsTest, AFloatingBarsShadowFollowsItAsItMovesSizesAndHides) {
  TdxBarControl* tools = Window("ToolsBar");
  ASSERT_EQ(tools->DockingStyle(), dsNone);
  // The screen rectangle the strip below the window should take, and where it lies.
  auto below = [](TdxBarControl* W) {
    Integer t = TdxBarShadow::Thickness();
    return TRect{W->Left() + t, W->Top() + W->Height(), W->Left() + W->Width() + t, W->Top() + W->Height() + t};
  };
  auto partBelow = [](TdxBarShadow* S) {
    for (Integer i = 0; i < S->PartCount(); ++i)
      if (S->Parts(i)->Kind() == 0) {
        TdxBarShadowPart* p = S->Parts(i);
        return TRect{p->Left(), p->Top(), p->Left() + p->Width(), p->Top() + p->Height()};
      }
    return TRect{};
  };
  const struct {
    TdxBarManagerStyle Style;
    bool Shadow;
  } cases[] = {{bmsStandard, false}, {bmsEnhanced, false}, {bmsFlat, true}, {bmsOffice11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    Pump();
    tools = Window("ToolsBar");
    EXPECT_EQ(tools->Shadow()->Visible(), c.Shadow);
    // A docked bar lies in its site and casts none in any look.
    EXPECT_FALSE(Window("FileBar")->Shadow()->Visible());
    if (!c.Shadow) continue;
    EXPECT_EQ(partBelow(tools->Shadow()), below(tools));
    SaveScreen(TRect{tools->Left() - 8, tools->Top() - 8, tools->Left() + tools->Width() + 12,
                     tools->Top() + tools->Height() + 12},
               "floating-bar-shadow");
    tools->SetBounds(tools->Left() + 37, tools->Top() - 21, tools->Width(), tools->Height());
    EXPECT_EQ(partBelow(tools->Shadow()), below(tools));
    // Sized from its edge as the user would: the strips follow the new size.
    RECT r{tools->Left(), tools->Top(), tools->Left() + tools->Width() + 60, tools->Top() + tools->Height()};
    SendMessage(tools->Handle(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r));
    tools->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    EXPECT_EQ(partBelow(tools->Shadow()), below(tools));
    // The window hidden (its form minimized) and shown again.
    ShowWindow(tools->Handle(), SW_HIDE);
    EXPECT_FALSE(tools->Shadow()->Visible());
    for (Integer i = 0; i < tools->Shadow()->PartCount(); ++i)
      EXPECT_FALSE(tools->Shadow()->Parts(i)->HandleAllocated());
    ShowWindow(tools->Handle(), SW_SHOWNA);
    EXPECT_TRUE(tools->Shadow()->Visible());
    EXPECT_EQ(partBelow(tools->Shadow()), below(tools));
    // The bar hidden: its window goes, and the strips with it.
    std::vector<HWND> strips;
    for (Integer i = 0; i < tools->Shadow()->PartCount(); ++i) strips.push_back(tools->Shadow()->Parts(i)->Handle());
    BarOf("ToolsBar")->SetVisible(false);
    Pump();
    for (HWND h : strips) EXPECT_FALSE(IsWindow(h));
    BarOf("ToolsBar")->SetVisible(true);
    Pump();
    tools = Window("ToolsBar");
    EXPECT_TRUE(tools->Shadow()->Visible());
    EXPECT_EQ(partBelow(tools->Shadow()), below(tools));
  }
}

// A floating bar shows through by its AlphaBlendValue in every window it gets, and as soon as its
// window hears it floats; a docked one is opaque.
TEST_F(BarWindowsTest, AFloatingBarShowsThroughInEveryWindowItGets) {
  auto alpha = [this]() -> int {
    HWND w = Window("ToolsBar")->Handle();
    BYTE a = 0;
    DWORD flags = 0;
    if (!(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_LAYERED)) return 255;
    return GetLayeredWindowAttributes(w, nullptr, &a, &flags) ? a : -1;
  };
  auto doubleClickCaption = [this](bool Docked) {
    RECT r{};
    GetWindowRect(Window("ToolsBar")->Handle(), &r);
    TPoint p = Docked ? TPoint{r.left + 3, (r.top + r.bottom) / 2} : TPoint{r.left + 20, r.top + 8};
    ClickOn(p);
    ClickOn(p);
  };
  BarOf("ToolsBar")->SetAlphaBlendValue(200);
  Pump();
  const struct {
    const char* What;
    std::function<void()> Act;
    int Alpha;
  } cases[] = {
      {"floating", [] {}, 200},
      {"its window told it docks", [this] { Window("ToolsBar")->ChangeDockingStyle(dsTop); }, 255},
      {"its window told it floats", [this] { Window("ToolsBar")->ChangeDockingStyle(dsNone); }, 200},
      {"its window made anew", [this] { Window("ToolsBar")->RecreateWnd(); }, 200},
      {"the form's window made anew", [this] { Form->RecreateWnd(); }, 200},
      {"another look", [this] { Manager->SetStyle(bmsFlat); }, 200},
      {"docked by a double click", [&] { doubleClickCaption(false); }, 255},
      {"its docked window made anew", [this] { Window("ToolsBar")->RecreateWnd(); }, 255},
      {"floated by a double click", [&] { doubleClickCaption(true); }, 200},
      {"docked by the program", [this] { BarOf("ToolsBar")->SetDockingStyle(dsLeft); }, 255},
      {"floated by the program", [this] { BarOf("ToolsBar")->SetDockingStyle(dsNone); }, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    c.Act();
    Pump();
    ASSERT_NE(Window("ToolsBar"), nullptr);
    EXPECT_EQ(alpha(), c.Alpha);
  }
}

TEST_F(BarWindowsTest, FloatingBarOffTheWorkAreaComesBackOnBothAxes) {
  TdxBarControl* tools = Window("ToolsBar");
  const Integer w = tools->Width(), h = tools->Height();
  struct Case {
    TPoint Asked, Got;
  };
  // The work area is (0, 0, 1024, 728).
  for (const Case& c : {Case{{-500, -500}, {0, 0}}, Case{{-500, 100}, {0, 100}}, Case{{2000, 900}, {1024 - w, 728 - h}},
                        Case{{1000, 700}, {1000, 700}}}) {
    SetWindowPos(tools->Handle(), nullptr, c.Asked.x, c.Asked.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    GetWindowRect(tools->Handle(), &r);
    EXPECT_EQ(r.left, c.Got.x) << c.Asked.x << "," << c.Asked.y;
    EXPECT_EQ(r.top, c.Got.y) << c.Asked.x << "," << c.Asked.y;
  }
}



TEST_F(BarWindowsTest, DraggingAFloatingBarsEdgeWrapsItsLinks) {
  TdxBarControl* tools = Window("ToolsBar");
  TdxBarItemLinks* links = BarOf("ToolsBar")->ItemLinks();
  ASSERT_EQ(links->GetLink(0)->ItemRect().top, links->GetLink(1)->ItemRect().top);
  const Integer height = tools->Height();
  RECT wr{};
  GetWindowRect(tools->Handle(), &wr);
  Integer y = (wr.top + wr.bottom) / 2 + 5;
  EXPECT_EQ(SendMessage(tools->Handle(), WM_NCHITTEST, 0, MAKELPARAM(wr.right - 1, y)), HTRIGHT);
  // The right edge dragged well to the left: one link per row, as narrow as the widest link.
  FDisplay.MoveMouse(wr.right - 1, y);
  FDisplay.Press();
  FDisplay.MoveMouse(wr.right - 40, y);
  FDisplay.MoveMouse(wr.left + 20, y);
  FDisplay.Release();
  Pump();
  EXPECT_GT(tools->Height(), height);
  EXPECT_LT(links->GetLink(0)->ItemRect().top, links->GetLink(1)->ItemRect().top);
  EXPECT_EQ(tools->Width(), tools->MinimumWidth(dsNone) + tools->BorderWidth(dsNone));
  EXPECT_EQ(tools->Left(), wr.left);
  EXPECT_EQ(BarOf("ToolsBar")->FloatClientWidth(), tools->ClientWidth());
}

TEST_F(BarWindowsTest, ADockedBarDraggedToAnotherEdgeDocksUnlessRefusedOrCtrlHeld) {
  struct TCase {
    bool NotDockingBottom, Ctrl;
    TdxBarDockingStyle Want;
  } cases[] = {{false, false, dsBottom}, {true, false, dsNone}, {false, true, dsNone}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.NotDockingBottom) + std::to_string(c.Ctrl));
    TdxBar* help = BarOf("HelpBar");
    help->SetNotDocking(c.NotDockingBottom ? TdxBarDockingStyles() << dsBottom : TdxBarDockingStyles());
    help->SetDockingStyle(dsTop);
    Pump();
    TdxBarControl* w = Window("HelpBar");
    RECT wr{};
    GetWindowRect(w->Handle(), &wr);
    TPoint grip{wr.left + 4, (wr.top + wr.bottom) / 2};
    TRect zone = Manager->Bars()->GetDockControl(dsBottom)->DockingZoneRect();
    TPoint bottom{zone.left + 60, zone.bottom - 4};
    FDisplay.MoveMouse(grip.x, grip.y);
    FDisplay.Press();
    if (c.Ctrl) FDisplay.KeyDown(VK_CONTROL);
    FDisplay.MoveMouse(bottom.x, bottom.y);
    FDisplay.MoveMouse(bottom.x + 1, bottom.y);
    FDisplay.Release();
    // Ctrl counts as it is held while the loop runs (the asynchronous state).
    Pump();
    if (c.Ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(Window("HelpBar")->DockingStyle(), c.Want);
    EXPECT_EQ(help->DockingStyle(), c.Want);
  }
}

TEST_F(BarWindowsTest, ASiteInAPanelTakesABarOnlyWhereThePanelIsNotCovered) {
  auto* host = new TPanel(Form);
  host->SetParent(Form);
  host->SetBounds(120, 110, 200, 60);
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(host);
  site->SetBarManager(Manager);
  site->SetDockAlign(dalTop);
  // The cover lies over the host's left half.
  auto* cover = new TPanel(Form);
  cover->SetParent(Form);
  cover->SetBounds(110, 100, 110, 80);
  Pump();
  struct TCase {
    Integer X;  // in the host
    TdxBarDockingStyle Want;
  } cases[] = {{40, dsNone}, {160, dsTop}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.X);
    TdxBar* help = BarOf("HelpBar");
    help->SetDockingStyle(dsTop);
    Pump();
    TdxBarControl* w = Window("HelpBar");
    RECT wr{};
    GetWindowRect(w->Handle(), &wr);
    TPoint grip{wr.left + 4, (wr.top + wr.bottom) / 2};
    TPoint target = host->ClientToScreen(TPoint{c.X, 10});
    TRect zone = site->DockingZoneRect();
    ASSERT_TRUE(PtInRect(&zone, target));
    // Each drag is a press of its own, never the second half of a double click on the grip
    // (which would float the bar).
    AdvanceClock(GetDoubleClickTime() + 1);
    FDisplay.MoveMouse(grip.x, grip.y);
    FDisplay.Press();
    FDisplay.MoveMouse(target.x, target.y);
    FDisplay.MoveMouse(target.x + 1, target.y);
    FDisplay.Release();
    Pump();
    EXPECT_EQ(help->DockingStyle(), c.Want);
    EXPECT_EQ(Window("HelpBar")->DockControl() == site, c.Want != dsNone);
  }
}

TEST_F(BarWindowsTest, ADockedBarGrabbedAnywhereOnItsGripStaysInItsRowWhileMovedAlongIt) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  TdxBarControl* edit = Window("EditBar");
  ASSERT_EQ(top->FindCol(edit)->Row(), top->FindCol(Window("FileBar"))->Row());
  const Integer rows = top->GetRowCount();
  RECT wr{};
  GetWindowRect(edit->Handle(), &wr);
  // Grabbed high, in the middle and low on its grip and moved a little along the row.
  for (Integer y : {wr.top + 2, (wr.top + wr.bottom) / 2, wr.bottom - 3}) {
    SCOPED_TRACE(y - wr.top);
    GetWindowRect(edit->Handle(), &wr);
    TPoint grip{wr.left + 4, y};
    FDisplay.MoveMouse(grip.x, grip.y);
    FDisplay.Press();
    FDisplay.MoveMouse(grip.x + 3, grip.y);
    FDisplay.MoveMouse(grip.x + 6, grip.y + 1);
    FDisplay.Release();
    Pump();
    edit = Window("EditBar");
    EXPECT_EQ(edit->DockingStyle(), dsTop);
    EXPECT_EQ(top->FindCol(edit)->Row(), top->FindCol(Window("FileBar"))->Row());
    EXPECT_EQ(top->GetRowCount(), rows);
  }
}

TEST_F(BarWindowsTest, EscapeEndsAMoveWhereTheBarIs) {
  TdxBarControl* tools = Window("ToolsBar");
  RECT wr{};
  GetWindowRect(tools->Handle(), &wr);
  TPoint caption{wr.left + 20, wr.top + 8};
  FDisplay.MoveMouse(caption.x, caption.y);
  FDisplay.Press();
  FDisplay.MoveMouse(caption.x - 30, caption.y + 20);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  FDisplay.MoveMouse(caption.x - 200, caption.y - 100);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Window("ToolsBar")->DockingStyle(), dsNone);
  EXPECT_EQ(Window("ToolsBar")->Left(), wr.left - 30);
  EXPECT_EQ(Window("ToolsBar")->Top(), wr.top + 20);
  EXPECT_EQ(BarOf("ToolsBar")->FloatLeft(), wr.left - 30);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(BarWindowsTest, MinimizingTheFormHidesFloatingBarsAndRestoringShowsThemWithoutActivation) {
  TdxBarControl* tools = Window("ToolsBar");
  ASSERT_TRUE(IsWindowVisible(tools->Handle()));
  HWND active = GetActiveWindow();
  SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  EXPECT_FALSE(IsWindowVisible(tools->Handle()));
  EXPECT_TRUE(IsWindowVisible(Window("FileBar")->Handle()) || IsIconic(Form->Handle()));
  SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_TRUE(IsWindowVisible(tools->Handle()));
  EXPECT_NE(GetActiveWindow(), tools->Handle());
  EXPECT_EQ(GetActiveWindow(), active);
  // A bar hidden on purpose stays hidden.
  BarOf("ToolsBar")->SetVisible(false);
  SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_EQ(BarOf("ToolsBar")->GetBarControl(), nullptr);
}

// Floating bars hide while their form is inactive and come back, without taking the activation,
// when it is active again; with HideFloatingBarsWhenInactive off they stay.
TEST_F(BarWindowsTest, FloatingBarsFollowTheActivationOfTheirForm) {
  TdxBarControl* tools = Window("ToolsBar");
  HWND bar = tools->Handle();
  SetActiveWindow(Form->Handle());
  Pump();
  ASSERT_TRUE(IsWindowVisible(bar));
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(400, 300, 200, 100);
  other->Show();
  struct Step {
    const char* What;
    HWND Activate;
    bool Hide, Visible;
  } steps[] = {
      {"another form of the program", other->Handle(), true, false},
      {"the form again", Form->Handle(), true, true},
      {"the floating bar itself", bar, true, true},
      {"no window: the program loses the activation", nullptr, true, false},
      {"the form once more", Form->Handle(), true, true},
      {"another form, bars kept shown", other->Handle(), false, true},
      {"the form, bars kept shown", Form->Handle(), false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    Manager->SetHideFloatingBarsWhenInactive(s.Hide);
    if (s.Activate == bar)
      SendMessage(Form->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(bar));
    else
      SetActiveWindow(s.Activate);
    Pump();
    EXPECT_EQ(IsWindowVisible(bar) != 0, s.Visible);
    if (s.Visible && s.Activate == Form->Handle()) {
      EXPECT_EQ(GetActiveWindow(), Form->Handle());
    }
  }
  // Switching the option on while the form is inactive hides them at once.
  SetActiveWindow(other->Handle());
  Pump();
  EXPECT_TRUE(IsWindowVisible(bar));
  Manager->SetHideFloatingBarsWhenInactive(true);
  EXPECT_FALSE(IsWindowVisible(bar));
  delete other;
}

TEST_F(BarWindowsTest, ASunkenBorderMakesASiteTwoPixelsThickerThanItsRows) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  Integer rows = top->RowsExtent();
  ASSERT_GT(rows, 0);
  EXPECT_EQ(top->Height(), rows);
  Manager->SetSunkenBorder(true);
  Pump();
  EXPECT_EQ(top->Height(), rows + 2);
  EXPECT_EQ(top->ClientHeight(), rows);
  EXPECT_EQ(Window("FileBar")->Top(), 0);
  RECT wr{};
  GetWindowRect(top->Handle(), &wr);
  EXPECT_EQ(ScreenAt(wr.left + 5, wr.top), ColorToRGB(clBtnShadow) & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(wr.left + 5, wr.bottom - 1), ColorToRGB(clBtnHighlight) & 0xFFFFFF);
  // The edge has its inner half too, seen where no bar lies over it.
  SendMessage(top->Handle(), WM_NCPAINT, 1, 0);
  EXPECT_EQ(ScreenAt(wr.right - 3, wr.top + 1), ColorToRGB(cl3DDkShadow) & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(wr.right - 2, wr.top + 5), ColorToRGB(cl3DLight) & 0xFFFFFF);
  SaveScreen(TRect{wr.left, wr.top, wr.left + 300, wr.bottom + 4}, "bar-sunken-site");
  Manager->SetSunkenBorder(false);
  Pump();
  EXPECT_EQ(top->Height(), rows);
  // A site placed on the form may keep a border of its own against the manager's.
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  Manager->SetSunkenBorder(true);
  EXPECT_TRUE(site->SunkenBorder());
  site->SetSunkenBorder(false);
  EXPECT_TRUE(site->UseOwnSunkenBorder());
  EXPECT_FALSE(site->SunkenBorder());
  Manager->SetSunkenBorder(false);
  Manager->SetSunkenBorder(true);
  EXPECT_FALSE(site->SunkenBorder());
  site->SetUseOwnSunkenBorder(false);
  EXPECT_TRUE(site->SunkenBorder());
}

// A look that leaves room between the rows of the sites drawing in it, and such a site.
class TSpacedRowsLook : public TdxBarFlatPainter {
public:
  Integer DockRowSpacing() const override { return 4; }
};

class TSpacedRowsSite : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  TdxBarPainter* Painter() const override { return Look; }
  TdxBarPainter* Look = nullptr;
};

TEST_F(BarWindowsTest, ALooksRowSpacingPartsASitesRowsButEndsNoneAfterTheLast) {
  TSpacedRowsLook look;
  auto* site = new TSpacedRowsSite(Form);
  site->Look = &look;
  site->SetParent(Form);
  site->SetBarManager(Manager);
  BarOf("FileBar")->SetDockControl(site);
  BarOf("HelpBar")->SetDockControl(site);
  Pump();
  ASSERT_EQ(site->GetRowCount(), 2);
  TdxBarControl* file = Window("FileBar");
  TdxBarControl* help = Window("HelpBar");
  ASSERT_EQ(site->FindCol(help)->Row(), site->GetRow(1));
  EXPECT_EQ(site->RowThickness(0), file->Height() + 4);
  EXPECT_EQ(site->RowThickness(1), help->Height());
  EXPECT_EQ(help->Top(), file->Height() + 4);
  EXPECT_EQ(site->Height(), file->Height() + 4 + help->Height());
  delete site;
}

// A site without bars given a size fits itself back to its rows when it aligns.
TEST_F(BarWindowsTest, AnEmptySiteSizedByHandFitsBackToNoRows) {
  TdxDockControl* left = Manager->Bars()->GetDockControl(dsLeft);
  ASSERT_EQ(left->GetRowCount(), 0);
  ASSERT_EQ(left->Width(), 0);
  left->SetWidth(20);
  Pump();
  EXPECT_EQ(left->Width(), 0);
}

TEST_F(BarWindowsTest, ASiteGrowingUnderAnActiveBarClosesItAndAFarSiteKeepsItsFarEdge) {
  TdxBarControl* file = Window("FileBar");
  file->SelectItemControl(ControlOf("FileBar", 0));
  file->SetActiveState(true);
  ASSERT_TRUE(file->Active());
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  const Integer height = top->Height();
  // A third row makes the top site taller: the bar working from it leaves its keyboard mode.
  BarOf("ToolsBar")->SetRow(2);
  BarOf("ToolsBar")->SetOneOnRow(true);
  BarOf("ToolsBar")->SetDockingStyle(dsTop);
  Pump();
  ASSERT_GT(top->Height(), height);
  EXPECT_FALSE(file->Active());
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  // A right site widened by a second column keeps its right edge.
  BarOf("HelpBar")->SetDockingStyle(dsRight);
  Pump();
  TdxDockControl* right = Manager->Bars()->GetDockControl(dsRight);
  const Integer edge = right->Left() + right->Width(), width = right->Width();
  ASSERT_GT(width, 0);
  BarOf("ToolsBar")->SetRow(1);
  BarOf("ToolsBar")->SetOneOnRow(true);
  BarOf("ToolsBar")->SetDockingStyle(dsRight);
  Pump();
  EXPECT_GT(right->Width(), width);
  EXPECT_EQ(right->Left() + right->Width(), edge);
}

TEST_F(BarWindowsTest, AHiddenDockedBarComesBackAtItsPlace) {
  // Edit sits right of File on the first row: moved along it, hidden and shown again.
  TdxBarControl* edit = Window("EditBar");
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  top->FindCol(edit)->Pos.x = 220;
  top->Rearrange();
  edit->StoreBarPosition();
  Integer left = edit->Left(), row = BarOf("EditBar")->Row();
  ASSERT_EQ(left, 220);
  BarOf("EditBar")->SetVisible(false);
  Pump();
  EXPECT_EQ(BarOf("EditBar")->GetBarControl(), nullptr);
  BarOf("EditBar")->SetVisible(true);
  Pump();
  ASSERT_NE(Window("EditBar"), nullptr);
  EXPECT_EQ(Window("EditBar")->DockingStyle(), dsTop);
  EXPECT_EQ(BarOf("EditBar")->Row(), row);
  EXPECT_EQ(Window("EditBar")->Left(), left);
  EXPECT_EQ(Window("EditBar")->Top(), Window("FileBar")->Top());
}

// A bar being updated keeps its window where it is until the update ends; then the window
// takes the last place given, docked or floating.
TEST_F(BarWindowsTest, ABarBeingUpdatedMovesItsWindowOnlyWhenTheUpdateEnds) {
  struct TCase {
    const char* Bar;
    void (TdxBar::*Set)(Integer);
    Integer Value;
    Integer (TControl::*Read)() const;
  } cases[] = {
      {"ToolsBar", &TdxBar::SetFloatLeft, 120, &TControl::Left},
      {"ToolsBar", &TdxBar::SetFloatTop, 90, &TControl::Top},
      {"EditBar", &TdxBar::SetDockedLeft, 260, &TControl::Left},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.Bar) + " at " + std::to_string(c.Value));
    TdxBar* bar = BarOf(c.Bar);
    TdxBarControl* w = Window(c.Bar);
    ASSERT_NE(w, nullptr);
    const Integer before = (w->*c.Read)();
    ASSERT_NE(before, c.Value);
    bar->Updating();
    (bar->*c.Set)(c.Value);
    Pump();
    EXPECT_EQ((w->*c.Read)(), before);
    bar->Updated();
    Pump();
    ASSERT_EQ(Window(c.Bar), w);
    EXPECT_EQ((w->*c.Read)(), c.Value);
  }
}

// While the manager is locked its sites draw nothing; unlocking lays floating bars out afresh,
// the sites again and repaints every bar, also when nothing asked for it.
TEST_F(BarWindowsTest, EndingAnUpdateLockLaysOutAndRepaintsDockedAndFloatingBars) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  TdxBarControl* tools = Window("ToolsBar");
  TdxBarControl* file = Window("FileBar");
  RECT toolsBefore{};
  GetWindowRect(tools->Handle(), &toolsBefore);
  ASSERT_EQ(BarOf("ToolsBar")->ItemLinks()->GetLink(0)->ItemRect().top,
            BarOf("ToolsBar")->ItemLinks()->GetLink(1)->ItemRect().top);
  SaveScreen(TRect{0, 0, 560, 400}, "bars-before-lock");
  Manager->BeginUpdate();
  EXPECT_FALSE(IsWindowVisible(top->Handle()));
  EXPECT_TRUE(IsWindowVisible(tools->Handle()));
  // Stale pictures and places left behind by the work done meanwhile.
  SetWindowPos(tools->Handle(), nullptr, 0, 0, 30, 12, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND h : {tools->Handle(), file->Handle(), top->Handle()}) {
    HDC dc = GetWindowDC(h);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 400, 100};
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(h, dc);
  }
  Manager->EndUpdate();
  Pump();
  EXPECT_TRUE(IsWindowVisible(top->Handle()));
  // The floating bar took the narrow width as its own and wrapped its links to fit it.
  RECT toolsAfter{};
  GetWindowRect(tools->Handle(), &toolsAfter);
  EXPECT_GT(toolsAfter.right - toolsAfter.left, 30);
  EXPECT_GT(toolsAfter.bottom - toolsAfter.top, toolsBefore.bottom - toolsBefore.top);
  TRect zoom = BarOf("ToolsBar")->ItemLinks()->GetLink(0)->ItemRect();
  TRect about = BarOf("ToolsBar")->ItemLinks()->GetLink(1)->ItemRect();
  EXPECT_GE(about.top, zoom.bottom);
  EXPECT_LE(about.bottom, tools->ClientHeight());
  EXPECT_LE(std::max(zoom.right, about.right), tools->ClientWidth());
  SaveScreen(TRect{0, 0, 560, 400}, "bars-after-lock");
  TRect siteRect = ScreenBounds(top);
  Integer red = 0;
  for (const TRect& r : {siteRect, TRect{toolsAfter.left, toolsAfter.top, toolsAfter.right, toolsAfter.bottom}})
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) red += (FDisplay.ScreenPixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_EQ(red, 0);
}

TEST_F(BarWindowsTest, FloatingBarsLeftOutsideAChangedWorkAreaComeBack) {
  TdxBarControl* tools = Window("ToolsBar");
  ASSERT_GE(tools->Left(), 420);
  // The work area shrinks away from the bar: told of it, the form brings it back.
  FDisplay.SetWorkArea(RECT{0, 0, 400, 280});
  SendMessage(Form->Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  Pump();
  EXPECT_EQ(tools->Left() + tools->Width(), 400);
  EXPECT_LE(tools->Top() + tools->Height(), 280);
  EXPECT_EQ(BarOf("ToolsBar")->FloatLeft(), tools->Left());
  // Another setting moves nothing.
  FDisplay.SetWorkArea(RECT{0, 0, 200, 200});
  SendMessage(Form->Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  Pump();
  EXPECT_EQ(tools->Left() + tools->Width(), 400);
  FDisplay.SetWorkArea(RECT{0, 0, 1024, 728});
}



TEST_F(BarWindowsTest, AClosedFloatingBarAndAChangedDockingStyleReachTheManager) {
  EXPECT_TRUE(Form->Log.empty()) << "streaming a form changes no bar's docking style";
  std::vector<String> closed;
  Manager->OnBarClose = [&](TdxBarManager*, TdxBar* B) { closed.push_back(B->Caption()); };
  // The close button answers the hit test at the caption's right end: press it.
  TdxBarControl* tools = Window("ToolsBar");
  RECT wr{};
  GetWindowRect(tools->Handle(), &wr);
  TPoint close{-1, -1};
  for (int x = wr.right - 1; x > wr.left && close.x < 0; --x)
    for (int y = wr.top; y < wr.top + 20 && close.x < 0; ++y)
      if (LRESULT r = SendMessage(tools->Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y));
          r == HTCLOSE || (r == HTCLIENT && tools->HitCode() == HTCLOSE))
        close = TPoint{x - 2, y + 2};
  ASSERT_GE(close.x, 0);
  Manager->SetModified(false);
  ClickOn(close);
  EXPECT_FALSE(BarOf("ToolsBar")->Visible());
  EXPECT_EQ(closed, std::vector<String>{"Tools"});
  EXPECT_TRUE(Manager->Modified());

  // Docking style changes, by code or by moving the bar, are told once each, to the handler and as
  // a change of the whole bar collection.
  std::vector<std::pair<TcxComponentCollectionItem*, TcxComponentCollectionNotification>> notices;
  Manager->Bars()->SetOnChange([&](TObject*, TcxComponentCollectionItem* I, TcxComponentCollectionNotification A) {
    if (I == nullptr) notices.emplace_back(I, A);
  });
  BarOf("HelpBar")->SetDockingStyle(dsBottom);
  BarOf("HelpBar")->SetDockingStyle(dsBottom);
  BarOf("HelpBar")->SetDockControl(nullptr);  // stays at the bottom edge: no change
  EXPECT_EQ(Form->Log, std::vector<String>{"bar Help"});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].second, caItemChanged);
  Form->Log.clear();
  notices.clear();
  TdxBarControl* w = Window("HelpBar");
  GetWindowRect(w->Handle(), &wr);
  FDisplay.MoveMouse(wr.left + 4, (wr.top + wr.bottom) / 2);
  FDisplay.Press();
  TRect zone = Manager->Bars()->GetDockControl(dsTop)->DockingZoneRect();
  FDisplay.MoveMouse(zone.left + 60, zone.top + 4);
  FDisplay.MoveMouse(zone.left + 61, zone.top + 4);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(BarOf("HelpBar")->DockingStyle(), dsTop);
  EXPECT_EQ(Form->Log, std::vector<String>{"bar Help"});
  EXPECT_EQ(notices.size(), 1u);
  Manager->Bars()->SetOnChange(nullptr);
}

TEST_F(BarWindowsTest, AFloatingBarsOwnCaptionButtonsSitOnItsCaptionLightAndClickOnARelease) {
  std::vector<String> clicks;
  TdxBarCaptionButtons* buttons = BarOf("ToolsBar")->CaptionButtons();
  for (const char* name : {"first", "second"}) {
    TdxBarCaptionButton* b = buttons->AddButton();
    String n = name;
    b->OnClick = [&clicks, n](TObject*) { clicks.push_back(n); };
  }
  // Right to left before the close button and a mark at that end, inside the caption.
  TdxBarControl* tools = nullptr;
  for (TdxBarManagerStyle style : {bmsOffice11, bmsStandard}) {
    SCOPED_TRACE(style);
    Manager->SetStyle(style);
    Pump();
    tools = Window("ToolsBar");
    const TRect caption = tools->FloatingCaptionRect(), close = tools->CloseButtonRect();
    const TRect mark = tools->CaptionMarkRect();
    // The flat looks put the mark before the close button.
    const bool markAtEnd = !IsRectEmpty(&mark) && mark.left > caption.left;
    EXPECT_EQ(markAtEnd, style == bmsOffice11);
    TRect r0 = buttons->GetButton(0)->Rect(), r1 = buttons->GetButton(1)->Rect();
    ASSERT_FALSE(IsRectEmpty(&r0));
    ASSERT_FALSE(IsRectEmpty(&r1));
    EXPECT_EQ(r0.right, markAtEnd ? mark.left : close.left);
    EXPECT_EQ(r1.right, r0.left);
    EXPECT_GE(r1.left, markAtEnd || IsRectEmpty(&mark) ? caption.left : mark.right);
    EXPECT_EQ(r0.top, caption.top);
    EXPECT_EQ(r0.bottom, caption.bottom);
  }
  const TRect win = WindowRect(tools);
  TRect r0 = buttons->GetButton(0)->Rect(), r1 = buttons->GetButton(1)->Rect();
  auto centre = [&win](const TRect& R) { return TPoint{win.left + (R.left + R.right) / 2, win.top + (R.top + R.bottom) / 2}; };
  // A button is no drag area: the hit test hands it to the bar's own mouse handling.
  const TPoint p0 = centre(r0), p1 = centre(r1);
  EXPECT_EQ(SendMessage(tools->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p0.x, p0.y)), HTCLIENT);
  EXPECT_EQ(tools->HitCode(), HTCLIENT);
  MoveOver(p1);
  SaveScreen(TRect{win.left - 4, win.top - 4, win.right + 4, win.bottom + 4}, "floating-bar-caption-buttons");
  EXPECT_EQ(buttons->GetButton(1)->State(), cbsHot);
  EXPECT_EQ(buttons->GetButton(0)->State(), cbsNormal);
  // Released on the pressed button: one click, and the bar stays where it is.
  ClickOn(p0);
  EXPECT_EQ(clicks, std::vector<String>{"first"});
  EXPECT_EQ(WindowRect(tools).left, win.left);
  EXPECT_EQ(WindowRect(tools).top, win.top);
  EXPECT_TRUE(BarOf("ToolsBar")->Visible());
  // Released off it, or over the other button, clicks nothing.
  for (TPoint off : {TPoint{p0.x, win.bottom + 40}, p1}) {
    FDisplay.MoveMouse(p0.x, p0.y);
    FDisplay.Press();
    FDisplay.MoveMouse(off.x, off.y);
    FDisplay.Release();
    Pump();
  }
  EXPECT_EQ(clicks, std::vector<String>{"first"});
  EXPECT_NE(buttons->GetButton(0)->State(), cbsPressed);
  // Docked, the caption and its buttons are gone.
  BarOf("ToolsBar")->SetDockingStyle(dsBottom);
  Pump();
  r0 = buttons->GetButton(0)->Rect();
  EXPECT_TRUE(IsRectEmpty(&r0));
}

TEST_F(BarWindowsTest, TheManagerFollowsTheSelectedControlAndTheTrackedWindow) {
  TdxBarControl* file = Window("FileBar");
  TdxBarControl* edit = Window("EditBar");
  MoveOver(Centre(file, ControlOf("FileBar", 1)));
  EXPECT_EQ(Manager->SelectedItem(), ControlOf("FileBar", 1));
  EXPECT_TRUE(Manager->IsMouseTrackingBar(file));
  // Straight into the neighbouring bar: the one left behind lets go at once.
  MoveOver(Centre(edit, ControlOf("EditBar", 0)));
  EXPECT_EQ(Manager->SelectedItem(), ControlOf("EditBar", 0));
  EXPECT_EQ(file->SelectedControl(), nullptr);
  EXPECT_TRUE(Manager->IsMouseTrackingBar(edit));
  EXPECT_FALSE(Manager->IsMouseTrackingBar(file));
  // A rebuilt bar makes new controls: the old selection reads as none, not as a freed one.
  edit->DestroyItemControls();
  EXPECT_EQ(Manager->SelectedItem(), nullptr);
  edit->RebuildBar();
  MoveOver(Centre(edit, ControlOf("EditBar", 1)));
  EXPECT_EQ(Manager->SelectedItem(), ControlOf("EditBar", 1));
  MoveOver(TPoint{Form->Left() + 200, Form->Top() + 200});
  AdvanceClock(50);
  Pump();
  EXPECT_EQ(Manager->SelectedItem(), nullptr);
  EXPECT_FALSE(Manager->IsMouseTrackingBar(edit));
  // A window that goes is no longer the tracked one.
  MoveOver(Centre(file, ControlOf("FileBar", 0)));
  BarOf("FileBar")->SetVisible(false);
  EXPECT_EQ(Manager->SelectedItem(), nullptr);
  EXPECT_FALSE(Manager->IsMouseTrackingBar(nullptr));
}

TEST_F(BarWindowsTest, AutoAlignBarsClosesTheGapsOfARow) {
  TdxBarControl* file = Window("FileBar");
  TdxBarControl* edit = Window("EditBar");
  ASSERT_EQ(edit->Top(), file->Top());
  Integer gapLeft = edit->Left(), width = edit->Width();
  ASSERT_GT(gapLeft, file->Left() + file->Width());  // streamed with a gap between them
  Manager->SetAutoAlignBars(true);
  Pump();
  EXPECT_EQ(edit->Left(), file->Left() + file->Width());
  EXPECT_EQ(edit->Width(), width);  // placed, not stretched
  Manager->SetAutoAlignBars(false);
  Pump();
  EXPECT_EQ(edit->Left(), gapLeft);
}

TEST_F(BarWindowsTest, FloatingBarsTakeNoInputWhileACustomizingDialogRuns) {
  HWND tools = Window("ToolsBar")->Handle();
  HWND file = Window("FileBar")->Handle();
  BarOf("HelpBar")->SetDockingStyle(dsNone);
  Pump();
  HWND help = Window("HelpBar")->Handle();
  EnableWindow(help, FALSE);  // disabled by someone else: left to them
  Manager->DisableFloatingBars();
  EXPECT_FALSE(IsWindowEnabled(tools));
  EXPECT_TRUE(IsWindowEnabled(file));
  Manager->EnableFloatingBars();
  EXPECT_TRUE(IsWindowEnabled(tools));
  EXPECT_FALSE(IsWindowEnabled(help));

  EXPECT_EQ(Manager->GetMainMenuControl(), nullptr);
  BarOf("FileBar")->SetIsMainMenu(true);
  Pump();
  EXPECT_EQ(Manager->GetMainMenuControl(), Window("FileBar"));
  EXPECT_EQ(Manager->FindBarByName("EditBar"), BarOf("EditBar"));
  EXPECT_EQ(Manager->FindBarByName("editbar"), nullptr);  // names compare exactly

  auto* other = CreateForm<TForm>(Application);
  auto* second = new TdxBarManager(other);
  second->SwitchCustomizing(true);
  EXPECT_TRUE(Manager->IsCustomizingByOther());
  EXPECT_FALSE(second->IsCustomizingByOther());
  delete other;
  EXPECT_FALSE(Manager->IsCustomizingByOther());
}

TEST_F(BarWindowsTest, ALayoutKeepsTheDockSitesOfItsBarsByName) {
  auto* site = new TdxBarDockControl(Form);
  site->SetName("SideDock");
  site->SetParent(Form);
  site->SetBarManager(Manager);
  site->SetDockAlign(dalLeft);
  BarOf("HelpBar")->SetDockControl(site);
  Pump();
  BarOf("HelpBar")->SetVisible(false);  // hiding records the site it lay in
  EXPECT_EQ(BarOf("HelpBar")->DockedDockControl(), site);
  EXPECT_EQ(BarOf("HelpBar")->DockedDockingStyle(), dsLeft);
  BarOf("HelpBar")->SetVisible(true);
  TMemIniFile ini;
  String base = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, base, 0);
  String help = TdxBar::LayoutSectionName(base, BarOf("HelpBar")->IndexInCollection());
  EXPECT_EQ(ini.ReadString(help, "DockControl", ""), "SideDock");
  EXPECT_EQ(ini.ReadString(help, "DockedDockControl", ""), "SideDock");
  EXPECT_FALSE(ini.ValueExists(TdxBar::LayoutSectionName(base, BarOf("FileBar")->IndexInCollection()), "DockControl"));

  // Moved out, the layout puts it back into the site; a layout without a site takes it out.
  BarOf("HelpBar")->SetDockControl(nullptr);
  BarOf("HelpBar")->SetDockingStyle(dsBottom);
  Manager->LoadFromIniFileObject(&ini, base, 0);
  Pump();
  EXPECT_EQ(BarOf("HelpBar")->DockControl(), site);
  EXPECT_EQ(Window("HelpBar")->DockControl(), site);
  ini.DeleteKey(help, "DockControl");
  Manager->LoadFromIniFileObject(&ini, base, 0);
  EXPECT_EQ(BarOf("HelpBar")->DockControl(), nullptr);
  // A name that is no dock site leaves the bar visible where it is.
  ini.WriteString(help, "DockedDockControl", "FileBar");
  EXPECT_NO_THROW(Manager->LoadFromIniFileObject(&ini, base, 0));
  EXPECT_TRUE(BarOf("HelpBar")->Visible());
  delete site;
  EXPECT_EQ(BarOf("HelpBar")->DockedDockControl(), nullptr);
}

TEST_F(BarWindowsTest, TheUpdateLocksEndFreesEmptyRowsAndRebuildsOnlyTheBarsThatAsked) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  ASSERT_EQ(top->GetRowCount(), 2);
  // Row 5 asked of a site with two rows: one row appended outside a lock, rows up to 5 inside;
  // the lock's end frees the empty ones and the bar's row index closes up.
  struct Case {
    bool Locked;
    Integer RowsWhile, RowWhile, RowsAfter, RowAfter;
  };
  for (const Case& c : {Case{false, 3, 2, 3, 2}, Case{true, 6, 5, 3, 2}}) {
    SCOPED_TRACE(c.Locked);
    BarOf("EditBar")->SetRow(0);
    ASSERT_EQ(top->GetRowCount(), 2);
    if (c.Locked) Manager->BeginUpdate();
    BarOf("EditBar")->SetRow(5);
    EXPECT_EQ(top->GetRowCount(), c.RowsWhile);
    EXPECT_EQ(BarOf("EditBar")->Row(), c.RowWhile);
    if (c.Locked) Manager->EndUpdate();
    EXPECT_EQ(top->GetRowCount(), c.RowsAfter);
    EXPECT_EQ(BarOf("EditBar")->Row(), c.RowAfter);
    EXPECT_EQ(Window("EditBar")->Top(), Window("HelpBar")->Top() + Window("HelpBar")->Height());
  }

  // A bar whose links change under the lock rebuilds when it ends; a docked bar that asked
  // nothing keeps its controls; a floating bar always takes its links afresh.
  auto* mine = static_cast<TdxBarItem*>(Manager->AddItem(TWinTestButton::StaticClass()));
  for (const char* n : {"HelpBar", "ToolsBar"}) BarOf(n)->ItemLinks()->AddItemLink(mine);
  TdxBarItemControl* helpControl = BarOf("HelpBar")->ItemLinks()->GetLink(1)->Control();
  ASSERT_NE(helpControl, nullptr);
  TWinTestButtonControl::Made = 0;
  Manager->BeginUpdate();
  TdxBarItemLink* added = BarOf("EditBar")->ItemLinks()->AddItemLink(mine);
  EXPECT_EQ(added->Control(), nullptr);
  EXPECT_TRUE(BarOf("EditBar")->RepaintPending());
  EXPECT_FALSE(BarOf("HelpBar")->RepaintPending());
  Manager->EndUpdate();
  ASSERT_NE(added->Control(), nullptr);
  EXPECT_FALSE(IsRectEmpty(&added->ItemRect()));
  EXPECT_FALSE(BarOf("EditBar")->RepaintPending());
  EXPECT_EQ(TWinTestButtonControl::Made, 2) << "the new link's control and the floating bar's one";
  EXPECT_EQ(BarOf("HelpBar")->ItemLinks()->GetLink(1)->Control(), helpControl);
}

}  // namespace
}  // namespace barwin
