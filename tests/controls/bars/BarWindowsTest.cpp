// Bar windows on the headless display: a form streams its manager with bars, the bars dock in rows
// along the form's edges or float, their buttons hot-track and click, they move under the pointer,
// and popup menus run their own loop.
#include "controls/bars/BarsTestUtil.h"
#include "dxBarControls.h"
#include "dxBarCanvas.h"
#include "dxBarHints.h"
#include "dxBarSubItems.h"
#include "ImageCodecs.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <fstream>

namespace {

// A button kind whose width a test sets through its Tag (0: from its caption).
class TWinTestButton : public TdxBarButton {
  VC_DECLARE_CLASS(TWinTestButton, TdxBarButton)
public:
  explicit TWinTestButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TWinTestButton) {}

class TWinTestButtonControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  Integer MeasureWidth() override { return Item()->Tag() > 0 ? Item()->Tag() : TdxBarButtonControl::MeasureWidth(); }
  // Controls made so far: a window that rebuilds makes its controls again.
  static inline Integer Made = 0;
  static TdxBarItemControl* Make(TdxBarItemLink* L) {
    ++Made;
    return new TWinTestButtonControl(L);
  }
};
const TdxBarItemControlClassRec WinButtonControlRec{"TWinTestButtonControl", &TWinTestButtonControl::Make};

// A button whose control notes the canvas the shared bar canvas draws on while it paints, and
// fails its painting when asked.
class TCanvasProbeButton : public TdxBarButton {
  VC_DECLARE_CLASS(TCanvasProbeButton, TdxBarButton)
public:
  explicit TCanvasProbeButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TCanvasProbeButton) {}

class TCanvasProbeControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  static inline std::vector<TCanvas*> Seen;
  static inline bool Fail = false;
  void Draw(TCanvas* ACanvas, const TRect& ARect, Integer APaintType) override {
    Seen.push_back(GetBarCanvas()->Canvas());
    TdxBarButtonControl::Draw(ACanvas, ARect, APaintType);
    if (Fail) throw Exception("paint failed");
  }
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TCanvasProbeControl(L); }
};
const TdxBarItemControlClassRec CanvasProbeControlRec{"TCanvasProbeControl", &TCanvasProbeControl::Make};

class TWinBarForm : public TForm {
  VC_DECLARE_CLASS(TWinBarForm, TForm)
public:
  explicit TWinBarForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Log;
  std::function<void(TObject*)> OnButton;
  void ButtonClick(TObject* Sender) {
    Log.push_back("OnClick " + static_cast<TComponent*>(Sender)->Name());
    if (OnButton) OnButton(Sender);
  }
  void ManagerClickItem(TdxBarManager*, TdxBarItem* Item) { Log.push_back("OnClickItem " + Item->Name()); }
  void BarEvent(TdxBarManager*, TdxBar* Bar) { Log.push_back("bar " + Bar->Caption()); }
};
VC_IMPLEMENT_CLASS(TWinBarForm) {
  c.Method("ButtonClick", &TWinBarForm::ButtonClick);
  c.Method("ManagerClickItem", &TWinBarForm::ManagerClickItem);
  c.Method("BarEvent", &TWinBarForm::BarEvent);
}

String Button(const String& Name, const String& Caption, bool Enabled = true) {
  return "    object " + Name + ": TdxBarButton\n      Caption = '" + Caption + "'\n      Category = 0\n" +
         (Enabled ? String() : String("      Enabled = False\n")) + "      OnClick = ButtonClick\n    end\n";
}

String Bar(const String& Name, const String& Caption, const String& Style, int Row, int Left,
           std::initializer_list<const char*> Items) {
  String s = "    object " + Name + ": TdxBar\n      Caption = '" + Caption + "'\n      DockingStyle = " + Style +
             "\n      DockedDockingStyle = dsTop\n      Row = " + std::to_string(Row) +
             "\n      DockedLeft = " + std::to_string(Left) + "\n      DockedTop = 0\n      FloatLeft = 420\n" +
             "      FloatTop = 300\n      Visible = True\n      ItemLinks = <";
  for (const char* i : Items) s += "\n        item\n          ItemName = '" + String(i) + "'\n        end";
  return s + ">\n    end\n";
}

// The form of the program's shape: category "Default", bars "File", "Edit" and "Help" linking
// buttons by name, and a floating "Tools" bar.
String FormText() {
  return "object WinBarForm: TWinBarForm\n  Left = 20\n  Top = 20\n  Width = 400\n  Height = 240\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
         "    DockControlHeights = (0 0 0 0)\n    OnClickItem = ManagerClickItem\n"
         "    OnBarDockingStyleChange = BarEvent\n" +
         Button("Open", "&Open") + Button("Save", "&Save") + Button("Cut", "Cu&t") + Button("Paste", "&Paste") +
         Button("Gone", "Gone", false) + Button("About", "&About") + Button("Zoom", "&Zoom") +
         Bar("FileBar", "File", "dsTop", 0, 0, {"Open", "Save"}) +
         Bar("EditBar", "Edit", "dsTop", 0, 150, {"Cut", "Paste", "Gone"}) +
         Bar("HelpBar", "Help", "dsTop", 1, 0, {"About"}) + Bar("ToolsBar", "Tools", "dsNone", 0, 0, {"Zoom", "About"}) +
         "  end\nend\n";
}

class BarWindowsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    RegisterBarItemClass(TWinTestButton::StaticClass(), &WinButtonControlRec, true);
    RegisterClass(TWinBarForm::StaticClass());
    RegisterClass(TWinTestButton::StaticClass());
    Form = static_cast<TWinBarForm*>(ReadComponentFromText(FormText(), nullptr));
    Manager = FindOwnedBarManager(Form);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Application->SetOnException(nullptr);
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  TdxBar* BarOf(const String& Name) const { return Manager->GetBarByName(Name); }
  TdxBarControl* Window(const String& Name) const { return BarOf(Name)->GetBarControl(); }
  TdxBarItemControl* ControlOf(const String& Bar, Integer Link) const {
    return BarOf(Bar)->ItemLinks()->GetLink(Link)->Control();
  }
  // The centre of a link's control in screen coordinates.
  TPoint Centre(TCustomdxBarControl* W, TdxBarItemControl* C) const {
    TRect r = W->GetItemScreenRect(C);
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void MoveOver(TPoint P) {
    FDisplay.MoveMouse(P.x, P.y);
    Pump();
  }
  void ClickOn(TPoint P) {
    FDisplay.Click(P.x, P.y);
    Pump();
  }
  // An edit inside a panel on the form: a control deep in the form.
  TEdit* AddEditInPanel(TPanel*& Panel) {
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(200, 120, 160, 80);
    auto* edit = new TEdit(Panel);
    edit->SetParent(Panel);
    edit->SetBounds(10, 10, 100, 24);
    Pump();
    return edit;
  }
  static TRect WindowRect(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  TRect ScreenBounds(TControl* C) const {
    TPoint o = C->ClientToScreen(TPoint{0, 0});
    return TRect{o.x, o.y, o.x + C->ClientWidth(), o.y + C->ClientHeight()};
  }

  TWinBarForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};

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
  ASSERT_EQ(top->GetRowCount(), 1);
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
  FDisplay.MoveMouse(empty.x + 20, empty.y + 200);
  FDisplay.MoveMouse(empty.x + 30, empty.y + 220);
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
  EXPECT_EQ(Manager->Bars()->GetDockControl(dsTop)->GetRowCount(), 1);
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

TEST_F(BarWindowsTest, PopupMenuRunsItsLoopAndClicksTheChosenLink) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save", "Cut"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  // The choice is queued before the menu opens: its own loop serves it and returns.
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Left(), 100);
  EXPECT_EQ(w->Top(), 120);
  TRect r1 = menu->ItemLinks()->GetLink(1)->ItemRect();
  TRect r2 = menu->ItemLinks()->GetLink(2)->ItemRect();
  EXPECT_EQ(r1.left, r2.left);
  EXPECT_EQ(r1.bottom, r2.top);
  TPoint save = Centre(w, menu->ItemLinks()->GetLink(1)->Control());
  menu->ClosePopup();
  FDisplay.MoveMouse(save.x, save.y);
  FDisplay.Press();
  FDisplay.Release();
  menu->Popup(100, 120);
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Save", "OnClick Save"}));
  EXPECT_FALSE(menu->IsShown());
  // Escape closes it without a click; a press outside closes it too.
  Form->Log.clear();
  FDisplay.Key(VK_ESCAPE);
  menu->Popup(100, 120);
  EXPECT_FALSE(menu->IsShown());
  FDisplay.MoveMouse(380, 230);  // on the form, away from the menu
  FDisplay.Press();
  FDisplay.Release();
  menu->Popup(100, 120);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_TRUE(Form->Log.empty());
}

TEST_F(BarWindowsTest, AWheelTurnedWhileAMenuIsOpenIsTheMenus) {
  EXPECT_EQ(3, BarWheelTarget());
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  menu->PopupNoWait(100, 120);
  ASSERT_NE(nullptr, menu->SubMenuControl());
  EXPECT_EQ(menu->SubMenuControl(), GetActiveBarControl());
  EXPECT_EQ(1, BarWheelTarget());
  menu->ClosePopup();
  EXPECT_EQ(3, BarWheelTarget());
}

TEST_F(BarWindowsTest, MenuAcceleratorsSelectThenRun) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Paste", "Save", "Cut", "About"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  Manager->GetItemByName("About")->SetCaption("&Options");
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  auto selected = [&] { return w->SelectedControl() ? w->SelectedControl()->Item()->Name() : String("-"); };
  // "O" is shared by Open and Options: each press selects the next, nothing runs.
  w->Perform(WM_KEYDOWN, 'O', 0);
  EXPECT_EQ(selected(), "Open");
  w->Perform(WM_KEYDOWN, 'O', 0);
  EXPECT_EQ(selected(), "About");
  w->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(selected(), "Open");  // wraps
  EXPECT_TRUE(Form->Log.empty());
  // A unique accelerator runs its link at once and closes the menu.
  w->Perform(WM_KEYDOWN, 'T', 0);
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Cut", "OnClick Cut"}));
  EXPECT_FALSE(menu->IsShown());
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

}  // namespace

namespace {

class BarHintsTest : public BarWindowsTest {
public:
  bool HintShowing() {
    Pump();
    TdxBarHintWindow* w = BarHintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  void Wait(int Ms) {
    AdvanceClock(Ms);
    Pump();
  }
};

TEST_F(BarHintsTest, HintShowsAfterItsPauseAndHidesAfterItsTime) {
  TdxBarControl* file = Window("FileBar");
  MoveOver(Centre(file, ControlOf("FileBar", 0)));
  Wait(999);
  EXPECT_FALSE(HintShowing());
  Wait(1);
  ASSERT_TRUE(HintShowing());
  TRect r = BarHintWindow()->BoundsRect();
  EXPECT_GT(r.top, file->GetItemScreenRect(ControlOf("FileBar", 0)).top);  // below the cursor
  // A neighbour shows its hint at once while one shows.
  MoveOver(Centre(file, ControlOf("FileBar", 1)));
  EXPECT_TRUE(HintShowing());
  Wait(9999);
  EXPECT_TRUE(HintShowing());
  Wait(1);
  EXPECT_FALSE(HintShowing());
}

TEST_F(BarHintsTest, ReenteringSoonAfterAHintShowsAtOnceLaterAfterThePause) {
  TdxBarControl* file = Window("FileBar");
  TPoint open = Centre(file, ControlOf("FileBar", 0));
  TRect form = ScreenBounds(Form);
  TPoint empty{form.right - 20, form.bottom - 20};
  MoveOver(open);
  Wait(1000);
  ASSERT_TRUE(HintShowing());
  MoveOver(empty);
  Wait(20);  // the bar hears the mouse leave
  EXPECT_FALSE(HintShowing());
  Wait(300);
  MoveOver(open);
  EXPECT_TRUE(HintShowing());
  // Out for longer than the reshow window: the full pause again.
  MoveOver(empty);
  Wait(500);
  MoveOver(open);
  Wait(999);
  EXPECT_FALSE(HintShowing());
  Wait(1);
  EXPECT_TRUE(HintShowing());
}

TEST_F(BarHintsTest, NoHintWithShowHintOff) {
  Manager->SetShowHint(false);
  MoveOver(Centre(Window("FileBar"), ControlOf("FileBar", 0)));
  Wait(1500);
  EXPECT_FALSE(HintShowing());
}

TEST_F(BarWindowsTest, ShortCutsAndAcceleratorsReachTheirItemsThroughTheKeyboardHook) {
  Form->SetFocus();
  Pump();
  Manager->GetItemByName("Open")->SetShortCut(scCtrl | 'O');
  Manager->GetItemByName("Zoom")->SetShortCut(VK_PROCESSKEY);
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key('O');
  FDisplay.KeyUp(VK_CONTROL);
  FDisplay.Key(VK_PROCESSKEY);
  Pump();
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Open", "OnClick Open"}));
  // Two links of one bar share "O": Alt+O selects the first without running it, again the next.
  Form->Log.clear();
  Manager->GetItemByName("Save")->SetCaption("&Options");
  TdxBarControl* file = Window("FileBar");
  auto selected = [&] { return file->SelectedControl() ? file->SelectedControl()->Item()->Name() : String("-"); };
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('O');
  Pump();
  EXPECT_EQ(selected(), "Open");
  EXPECT_TRUE(file->Active());
  FDisplay.Key('O');
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(selected(), "Save");
  EXPECT_TRUE(Form->Log.empty());
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(file->Active());
  // A unique accelerator runs its item at once.
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('T');
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Cut", "OnClick Cut"}));
}


// Shortcuts typed while a control deep in the form has the focus: the keyboard hook finds the item
// and runs it once (the form's own key handling must not run it again); an Alt shortcut is told by
// the Alt bit of the key data, so Alt+Q never runs a plain Q shortcut nor the other way round.
TEST_F(BarWindowsTest, ShortCutsTypedInAChildControlRunTheirItemOnceWithAltFromTheKeyData) {
  TPanel* panel = nullptr;
  TEdit* edit = AddEditInPanel(panel);
  edit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  Manager->GetItemByName("Open")->SetShortCut(scCtrl | 'O');
  Manager->GetItemByName("Save")->SetShortCut(scAlt | 'Q');
  Manager->GetItemByName("Paste")->SetShortCut(scAlt | scShift | VK_F2);
  Manager->GetItemByName("About")->SetShortCut(VK_F12);
  struct TCase {
    std::vector<UINT> Held;
    UINT Key;
    std::vector<String> Want;
  } cases[] = {
      {{VK_CONTROL}, 'O', {"OnClickItem Open", "OnClick Open"}},
      {{VK_MENU}, 'Q', {"OnClickItem Save", "OnClick Save"}},
      {{VK_MENU, VK_SHIFT}, VK_F2, {"OnClickItem Paste", "OnClick Paste"}},
      {{}, VK_F12, {"OnClickItem About", "OnClick About"}},
      // Without Alt, or with Alt where the shortcut has none, nothing runs.
      {{}, 'Q', {}},
      {{VK_SHIFT}, VK_F2, {}},
      {{VK_MENU}, VK_F12, {}},
      {{VK_CONTROL, VK_MENU}, 'Q', {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Key << " with " << c.Held.size() << " held");
    Form->Log.clear();
    for (UINT k : c.Held) FDisplay.KeyDown(k);
    FDisplay.Key(c.Key);
    for (auto k = c.Held.rbegin(); k != c.Held.rend(); ++k) FDisplay.KeyUp(*k);
    Pump();
    EXPECT_EQ(Form->Log, c.Want);
    // No bar took the keyboard on the way: the next key still goes to the control.
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    EXPECT_EQ(GetFocus(), edit->Handle());
  }
}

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

// A window that opens its menus in a pane of its own.
class TPaneBarControl : public TdxBarSubMenuControl {
public:
  using TdxBarSubMenuControl::TdxBarSubMenuControl;
  TRect Pane{};
  bool ExtraPaneScreenRect(TRect& R) const override {
    R = Pane;
    return !IsRectEmpty(&Pane);
  }
};

TEST_F(BarWindowsTest, AMenuOpenedFromAWindowWithAPaneTakesExactlyThePanesRectangle) {
  auto* owner = new TPaneBarControl(Manager);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  const struct {
    TRect Pane;
    bool Taken;
  } cases[] = {{TRect{150, 60, 390, 230}, true}, {TRect{}, false}};
  for (const auto& c : cases) {
    owner->Pane = c.Pane;
    EXPECT_FALSE(IsAnyPopupMenuShowing());
    menu->PopupNoWait(100, 120, owner);
    Pump();
    EXPECT_TRUE(IsAnyPopupMenuShowing());
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    // The control of the menu's entry lies where the lookups say.
    TdxBarItemLink* entry = w->ItemLinks()->GetLink(0);
    TdxBarItemControl* control = LinkControl(entry);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(LinkOfControl(control), entry);
    EXPECT_EQ(ItemOfControl(control), Manager->GetItemByName("Open"));
    EXPECT_EQ(GetLinkItem(entry), ItemOfControl(control));
    TRect onScreen = ItemControlScreenRect(control), inMenu = control->Bounds();
    OffsetRect(&inMenu, w->ClientOrigin().x, w->ClientOrigin().y);
    EXPECT_EQ(onScreen, inMenu);
    TRect bounds{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
    if (c.Taken) {
      EXPECT_EQ(bounds, c.Pane);
    } else {
      EXPECT_EQ(bounds.left, 100);
      EXPECT_EQ(bounds.top, 120);
      EXPECT_EQ(w->Width(), w->CalcSize().cx);
    }
    w->CloseBar();
    Pump();
  }
  delete owner;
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

std::vector<String> GSounds;
BOOL RecordSound(const char* Sound, HINSTANCE, DWORD Flags) {
  GSounds.push_back((Sound ? String(Sound) : String("stop")) + " " + std::to_string(Flags));
  return TRUE;
}

TEST_F(BarWindowsTest, MenusSoundAsTheyOpenAndAsTheirCommandsRunNeverWithTheDefaultSound) {
  auto* saved = BarPlaySound;
  BarPlaySound = &RecordSound;
  GSounds.clear();
  const String flags = " " + std::to_string(SND_ASYNC | SND_NODEFAULT | SND_ALIAS | SND_NOWAIT);
  // The hooks going in stop any sound once, which loads the sound system.
  RemoveBarHooks();
  InstallBarHooks();
  EXPECT_EQ(GSounds, std::vector<String>{"stop" + flags});
  GSounds.clear();
  // A toolbar button runs silently.
  ClickOn(Centre(Window("EditBar"), ControlOf("EditBar", 0)));
  EXPECT_TRUE(GSounds.empty());
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  menu->PopupNoWait(100, 120);
  Pump();
  EXPECT_EQ(GSounds, std::vector<String>{"MenuPopup" + flags});
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ClickOn(Centre(w, w->ItemLinks()->GetLink(0)->Control()));
  EXPECT_EQ(GSounds, (std::vector<String>{"MenuPopup" + flags, "MenuCommand" + flags}));
  EXPECT_EQ(Form->Log.back(), "OnClick Open");
  // With the library's sounds off nothing plays.
  GSounds.clear();
  SetBarSoundsOn(false);
  menu->PopupNoWait(100, 120);
  Pump();
  ClickOn(Centre(menu->SubMenuControl(), menu->SubMenuControl()->ItemLinks()->GetLink(0)->Control()));
  SetBarSoundsOn(true);
  BarPlaySound = saved;
  EXPECT_TRUE(GSounds.empty());
}

TEST_F(BarWindowsTest, CtrlTabCarriesTheKeyboardThroughTheBarsOfEveryManagerInTurn) {
  // A second form with a manager of its own and one bar.
  auto* other = new TForm(nullptr);
  other->AfterConstruction();
  other->SetBounds(500, 20, 200, 120);
  auto* second = new TdxBarManager(other);
  TdxBarItem* far = second->AddItem(TdxBarButton::StaticClass());
  far->SetCaption("Far");
  TdxBar* farBar = second->Bars()->Add();
  farBar->ItemLinks()->AddItemLink(far);
  farBar->SetDockingStyle(dsTop);
  farBar->SetVisible(true);
  other->Show();
  // A bar without a window is passed over.
  BarOf("HelpBar")->SetVisible(false);
  Form->SetFocus();
  Pump();
  auto where = [] {
    TCustomdxBarControl* a = GetActiveBarControl();
    return a && a->SelectedControl() ? a->SelectedControl()->Item()->Caption() : String("-");
  };
  auto ctrlTab = [&](bool Back) {
    FDisplay.KeyDown(VK_CONTROL);
    if (Back) FDisplay.KeyDown(VK_SHIFT);
    FDisplay.Key(VK_TAB);
    if (Back) FDisplay.KeyUp(VK_SHIFT);
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    return where();
  };
  ASSERT_EQ(BarManagerList()->Count(), 2);
  Window("FileBar")->ActivateWithControl(nullptr);
  EXPECT_EQ(where(), "&Open");
  // Forward: Edit, then the floating Tools bar, the other manager's bar, and back to File.
  EXPECT_EQ(ctrlTab(false), "Cu&t");
  EXPECT_EQ(ctrlTab(false), "&Zoom");
  EXPECT_EQ(ctrlTab(false), "Far");
  EXPECT_EQ(ctrlTab(false), "&Open");
  EXPECT_FALSE(Window("EditBar")->Active());
  // Backward from File: the last bar of the manager before.
  EXPECT_EQ(ctrlTab(true), "Far");
  EXPECT_EQ(ctrlTab(true), "&Zoom");
  // Only one bar of the active one is active at a time.
  Integer active = 0;
  for (const char* n : {"FileBar", "EditBar", "ToolsBar"}) active += Window(n)->Active();
  EXPECT_EQ(active, 1);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  delete other;
  Pump();
}

}  // namespace

namespace {

class MenuAnimationTest : public BarWindowsTest {
public:
  TdxBarPopupMenu* Menu = nullptr;
  void SetUp() override {
    BarWindowsTest::SetUp();
    Menu = new TdxBarPopupMenu(Form);
    for (const char* n : {"Open", "Save", "Cut", "Paste", "About"}) Menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  }
  TdxBarSubMenuControl* Open(TdxBarMenuAnimations Kind) {
    Manager->SetMenuAnimations(Kind);
    Menu->PopupNoWait(100, 120);
    return Menu->SubMenuControl();
  }
  void Tick() {
    AdvanceClock(10);
    Pump();
  }
};

TEST_F(MenuAnimationTest, RandomDrawPicksTheKind) {
  struct Case {
    Integer Draw;
    TdxBarMenuAnimations Kind;
  };
  for (const Case& c : {Case{0, maUnfold}, Case{32, maUnfold}, Case{33, maSlide}, Case{65, maSlide}, Case{66, maFade},
                        Case{99, maFade}})
    EXPECT_EQ(TdxBarSubMenuControl::RandomAnimation(c.Draw), c.Kind) << c.Draw;
}

TEST_F(MenuAnimationTest, SlideGrowsTheMenuOneStepPerTickToItsFinalBounds) {
  TdxBarSubMenuControl* w = Open(maSlide);
  ASSERT_TRUE(w->IsAnimating());
  const Integer clientH = w->ClientHeight(), clientW = w->ClientWidth(), frameH = w->Height() - clientH;
  EXPECT_EQ(w->AnimationStepCount(), clientH / 17);
  EXPECT_FALSE(IsWindowVisible(w->Handle()));  // the first step shows it
  Tick();
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Height(), frameH + 17);
  EXPECT_EQ(w->ClientWidth(), clientW);  // full width from the first step
  Tick();
  EXPECT_EQ(w->Height(), frameH + 34);
  for (int i = 0; i < 40 && w->IsAnimating(); ++i) Tick();
  EXPECT_FALSE(w->IsAnimating());
  EXPECT_EQ(w->ClientHeight(), clientH);
  EXPECT_EQ(w->Top(), 120);
}

TEST_F(MenuAnimationTest, UnfoldGrowsBothWaysAndInputStopsItAtTheFinalSize) {
  TdxBarSubMenuControl* w = Open(maUnfold);
  ASSERT_TRUE(w->IsAnimating());
  const Integer clientH = w->ClientHeight(), clientW = w->ClientWidth();
  const Integer offset = clientH - clientW;
  EXPECT_EQ(w->AnimationStepCount(), offset > 0 ? clientW / 8 : clientH / 8);
  Tick();
  EXPECT_EQ(w->ClientWidth(), offset > 0 ? 8 : 8 - offset);
  EXPECT_EQ(w->ClientHeight(), offset > 0 ? 8 + offset : 8);
  // A mouse move over the menu stops it where it will end.
  MoveOver(TPoint{w->Left() + 3, w->Top() + 3});
  EXPECT_FALSE(w->IsAnimating());
  EXPECT_EQ(w->ClientWidth(), clientW);
  EXPECT_EQ(w->ClientHeight(), clientH);
  // Closing a running animation stops it first.
  Menu->ClosePopup();
  w = Open(maUnfold);
  ASSERT_TRUE(w->IsAnimating());
  Menu->ClosePopup();
  Tick();
  EXPECT_FALSE(Menu->IsShown());
}

TEST_F(MenuAnimationTest, AMenuThatFlippedGrowsAwayFromItsPoint) {
  RECT wa{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0);
  struct Case {
    TPoint At;
    bool Leftward, Upward;
  } cases[] = {{{100, 120}, false, false}, {{wa.right - 5, 120}, true, false}, {{100, wa.bottom - 5}, false, true},
               {{wa.right - 5, wa.bottom - 5}, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.At.x << "," << c.At.y);
    Manager->SetMenuAnimations(maUnfold);
    Menu->PopupNoWait(c.At.x, c.At.y);
    TdxBarSubMenuControl* w = Menu->SubMenuControl();
    ASSERT_TRUE(w->IsAnimating());
    const TRect final{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
    for (int step = 0; step < 3; ++step) {
      Tick();
      ASSERT_TRUE(w->IsAnimating());
      ASSERT_LT(w->Width(), final.right - final.left);
      // The fixed edges are the ones at the point the menu opened from.
      EXPECT_EQ(c.Leftward ? w->Left() + w->Width() : w->Left(), c.Leftward ? final.right : final.left);
      EXPECT_EQ(c.Upward ? w->Top() + w->Height() : w->Top(), c.Upward ? final.bottom : final.top);
    }
    Menu->ClosePopup();
  }
}

TEST_F(MenuAnimationTest, FadeNoneAndEmptyMenusShowAtOnce) {
  BarAnimateWindow = nullptr;  // no system blend: the fallback shows the menu
  for (TdxBarMenuAnimations kind : {maFade, maNone}) {
    TdxBarSubMenuControl* w = Open(kind);
    EXPECT_FALSE(w->IsAnimating());
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    Menu->ClosePopup();
  }
  Menu->ItemLinks()->Clear();
  TdxBarSubMenuControl* w = Open(maSlide);
  EXPECT_FALSE(w->IsAnimating());
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  BarAnimateWindow = &AnimateWindow;
}

}  // namespace

namespace {

// A site whose bars show in a window kind of its own, as the ribbon's group sites do.
class TGroupBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
};
using TGroupDockControl = TDockControlOf<TGroupBarControl>;

TEST_F(BarWindowsTest, BarsDockedInASiteShowInTheWindowKindItNames) {
  auto* site = new TGroupDockControl(Form);
  site->SetParent(Form);
  BarOf("HelpBar")->SetDockControl(site);
  EXPECT_NE(dynamic_cast<TGroupBarControl*>(Window("HelpBar")), nullptr);
  EXPECT_EQ(Window("HelpBar")->Parent(), site);
  // Taken out of the site, the bar stays at the same edge in an ordinary toolbar window.
  BarOf("HelpBar")->SetDockControl(nullptr);
  EXPECT_EQ(dynamic_cast<TGroupBarControl*>(Window("HelpBar")), nullptr);
  EXPECT_EQ(Window("HelpBar")->DockControl(), Manager->Bars()->GetDockControl(dsTop));
  EXPECT_EQ(site->GetRowCount(), 0);
}

}  // namespace

namespace {

String PartsPicture(const TdxBarShadow& S) {
  String s;
  for (Integer i = 0; i < S.PartCount(); ++i) {
    TdxBarShadowPart* p = S.Parts(i);
    s += (i ? " " : "") + std::to_string(p->Kind()) + "/" + std::to_string(p->Corners()) + "(" +
         std::to_string(p->Left()) + "," + std::to_string(p->Top()) + "," + std::to_string(p->Left() + p->Width()) + "," +
         std::to_string(p->Top() + p->Height()) + ")";
  }
  return s;
}

TEST_F(BarWindowsTest, ShadowStripsFollowTheWindowAndTheOwnerButton) {
  ASSERT_EQ(TdxBarShadow::Thickness(), 4);
  TdxBarShadow shadow(Form);
  struct Case {
    TRect Owner, Window;
    const char* Parts;
  };
  const Case cases[] = {
      // A window alone: below and to the right, both fading at their ends.
      {TRect{}, TRect{100, 120, 250, 300}, "0/3(104,300,254,304) 1/4(250,124,254,300)"},
      // Opened below a button wider than the window: the button's part sticking out gets a strip.
      {TRect{100, 100, 300, 120}, TRect{100, 120, 250, 300},
       "1/4(300,104,304,120) 0/3(104,300,254,304) 0/2(250,120,304,124) 1/0(250,120,254,300)"},
      // Opened beside a button: a vertical shadow.
      {TRect{50, 120, 100, 140}, TRect{100, 120, 250, 300},
       "1/4(250,124,254,300) 0/1(54,140,100,144) 0/3(104,300,254,304)"},
  };
  for (const Case& c : cases) {
    shadow.SetRects(c.Owner, c.Window);
    EXPECT_EQ(PartsPicture(shadow), c.Parts);
  }
  // The strip below fades from 60 next to the window to 15 outside; its ends fade further.
  shadow.SetRects(TRect{}, TRect{100, 120, 250, 300});
  TdxBarShadowPart* below = shadow.Parts(0);
  auto alpha = [&](Integer x, Integer y) { return below->Pixels()[static_cast<size_t>(y) * below->Width() + x] >> 24; };
  EXPECT_EQ(std::vector<uint32_t>({alpha(50, 0), alpha(50, 1), alpha(50, 2), alpha(50, 3)}),
            std::vector<uint32_t>({60, 45, 30, 15}));
  EXPECT_EQ(alpha(0, 0), static_cast<uint32_t>(MulDiv(60, 1, 5)));
  EXPECT_EQ(alpha(below->Width() - 1, 0), static_cast<uint32_t>(MulDiv(60, 1, 5)));
  // A part narrower than the thickness with fading ends is never drawn.
  shadow.SetRects(TRect{}, TRect{100, 120, 102, 300});
  EXPECT_FALSE(shadow.Parts(0)->IsDrawable());
}

TEST_F(BarWindowsTest, AnOpenMenuCastsItsShadowUntilItClosesOnlyInTheFlatLooks) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  const struct {
    TdxBarManagerStyle Style;
    bool Shadow;
  } cases[] = {{bmsStandard, false}, {bmsEnhanced, false}, {bmsFlat, true}, {bmsOffice11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    menu->PopupNoWait(100, 120);
    Pump();
    TdxBarShadow* shadow = menu->SubMenuControl()->Shadow();
    ASSERT_EQ(shadow->Visible(), c.Shadow);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    SaveScreen(TRect{w->Left() - 10, w->Top() - 10, w->Left() + w->Width() + 12, w->Top() + w->Height() + 12},
               "menu-shadow-" + std::to_string(static_cast<int>(c.Style)));
    bool anyShown = false;
    for (Integer i = 0; i < shadow->PartCount(); ++i)
      anyShown |= shadow->Parts(i)->HandleAllocated() && IsWindowVisible(shadow->Parts(i)->Handle());
    EXPECT_EQ(anyShown, c.Shadow);
    if (c.Shadow) {
      ASSERT_GT(shadow->PartCount(), 0);
      TdxBarShadowPart* below = shadow->Parts(0);
      EXPECT_TRUE(IsWindowVisible(below->Handle()));
      EXPECT_EQ(below->Top(), menu->SubMenuControl()->Top() + menu->SubMenuControl()->Height());
      // The strip darkens what lies under it and lets the pointer through.
      POINT p{below->Left() + below->Width() / 2, below->Top()};
      EXPECT_EQ(SendMessage(below->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTTRANSPARENT);
      menu->SubMenuControl()->CloseBar();
      EXPECT_FALSE(shadow->Visible());
      EXPECT_FALSE(below->HandleAllocated());
    } else {
      menu->SubMenuControl()->CloseBar();
    }
    Pump();
  }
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

TEST_F(BarWindowsTest, AMenuBelowItsButtonFindsTheRowOfItsFrameThatMeetsTheButton) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  const struct {
    TRect Owner;  // relative to the menu's top-left
    bool Meets;
    TRect InWindow;  // the row in the menu's window
  } cases[] = {
      {TRect{10, -20, 50, 0}, true, TRect{11, 0, 49, 1}},       // above, narrower than the menu
      {TRect{-30, -20, 500, 0}, true, TRect{1, 0, -1, 1}},      // above, wider: the menu's width less its corners
      {TRect{-40, 5, 0, 25}, true, TRect{0, 6, 1, 24}},         // at its left
      {TRect{10, -25, 50, -5}, false, TRect{}},                 // a gap between them
  };
  for (const auto& c : cases) {
    TRect owner = c.Owner;
    OffsetRect(&owner, 100, 120);
    menu->PopupForOwner(100, 120, 0, 0, false, &owner, false, nullptr);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Left(), 100);
    ASSERT_EQ(w->Top(), 120);
    TRect want = c.InWindow;
    if (want.right < 0) want.right += w->Width();
    TRect r{};
    EXPECT_EQ(w->GetOwnerConnectorRect(true, r), c.Meets);
    EXPECT_EQ(r, want);
    EXPECT_EQ(w->BoundOwnerControl(), nullptr);
    if (c.Meets) {
      // Outside the window: moved to the screen, one pixel further towards the opener.
      TRect out{};
      w->GetOwnerConnectorRect(false, out, true);
      TRect moved = want;
      OffsetRect(&moved, 100, 120);
      if (c.Owner.bottom == 0) OffsetRect(&moved, 0, -1);
      else OffsetRect(&moved, -1, 0);
      EXPECT_EQ(out, moved);
    }
    w->CloseBar();
    Pump();
  }
}

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

TEST_F(BarWindowsTest, AlignedItemsMoveToTheRowsMiddleOrEndOrFillIt) {
  TdxBarControl* file = Window("FileBar");
  TdxBar* bar = BarOf("FileBar");
  bar->SetWholeRow(true);  // the whole width of the site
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
  // An aligned link that is not the last ends the row: the links after it are cut off.
  links->GetLink(0)->Item()->SetAlign(iaRight);
  save->SetAlign(iaLeft);
  file->RebuildBar();
  EXPECT_TRUE(file->Truncated());
  TRect cut = links->GetLink(1)->ItemRect();
  EXPECT_TRUE(IsRectEmpty(&cut));
}

// A control that records what reaches it.
class TWinRecorder : public TCustomControl {
public:
  explicit TWinRecorder(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::vector<String> Log;

protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_CANCELMODE) Log.push_back("CM_CANCELMODE");
    if (Message.Msg == WM_LBUTTONDOWN) Log.push_back("WM_LBUTTONDOWN");
    if (Message.Msg == WM_RBUTTONUP) Log.push_back("WM_RBUTTONUP");
    TCustomControl::Dispatch(Message);
  }
};

TEST_F(BarWindowsTest, PopupAtCancelsTheCaptureAndLeavesTheClosingClickToTheCallersLoop) {
  auto* pad = new TWinRecorder(Form);
  pad->SetParent(Form);
  pad->SetBounds(250, 150, 100, 50);
  Pump();
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  SetCapture(pad->Handle());
  // The press that closes the menu lands on the pad: the menu's loop hands it back.
  TPoint p = pad->ClientToScreen(TPoint{10, 10});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  FDisplay.Release();
  menu->PopupAt(60, 110);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(pad->Log, (std::vector<String>{"CM_CANCELMODE"}));
  EXPECT_NE(GetCapture(), pad->Handle());
  Pump();
  EXPECT_EQ(pad->Log, (std::vector<String>{"CM_CANCELMODE", "WM_LBUTTONDOWN"}));
  EXPECT_TRUE(Form->Log.empty());
}

TEST_F(BarWindowsTest, MenuKeysDownEnterAndEscape) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save", "Cut"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  // Down twice and Enter: the second link runs and the menu closes.
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_RETURN);
  menu->PopupAt(100, 120);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Save", "OnClick Save"}));
  // Down and Escape: nothing runs.
  Form->Log.clear();
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_ESCAPE);
  menu->PopupAt(100, 120);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_TRUE(Form->Log.empty());
}

TEST_F(BarWindowsTest, MenusStayOnTheWorkAreaAndFlipAroundTheirOwnerOnlyForMoreRoom) {
  // The headless work area is 1024 x 728.
  auto* menu = new TdxBarPopupMenu(Form);
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  // An empty menu is at least 100 pixels wide.
  EXPECT_GE(w->ClientWidth(), 100);
  EXPECT_GT(w->Height(), 2 * w->FrameWidth());
  struct TCase {
    TPoint At;
    Integer SpanX, SpanY;
    TRect Want;
    bool FlippedX, FlippedY;
  } cases[] = {
      // Below an owner 20 high near the bottom: above it has more room, so it flips.
      {{300, 700}, 0, 20, {300, 480, 420, 680}, false, true},
      // Below an owner high on the screen: it stays below, cut to the work area.
      {{300, 600}, 0, 500, {300, 600, 420, 728}, false, false},
      // Beside an owner 50 wide at the right edge: the left has more room.
      {{990, 100}, 50, 0, {820, 100, 940, 300}, true, false},
      // Beside an owner near the left edge pushed off the right: too little room left, kept on screen.
      {{960, 100}, 900, 0, {904, 100, 1024, 300}, false, false},
      // A free point at the bottom-right corner: the menu goes above and left of it.
      {{1000, 700}, 0, 0, {880, 500, 1000, 700}, true, true},
  };
  for (const TCase& c : cases) {
    w->SetOwnerSpanX(c.SpanX);
    w->SetOwnerSpanY(c.SpanY);
    w->ShowAt(c.At);
    bool fx = false, fy = false;
    w->PlaceOnScreen(TSize{120, 200}, fx, fy);
    EXPECT_EQ(w->BoundsRect(), c.Want) << c.At.x << "," << c.At.y;
    EXPECT_EQ(fx, c.FlippedX) << c.At.x << "," << c.At.y;
    EXPECT_EQ(fy, c.FlippedY) << c.At.x << "," << c.At.y;
  }
  menu->ClosePopup();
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

// A shortcut typed in a control runs the item of the control's popup menu (or of a menu linked to
// a parent with ProcessChildren); OnAction may refuse it, and then the key goes on as usual.
TEST_F(BarWindowsTest, ShortCutsOfAControlsPopupMenuRunItsItems) {
  TPanel* panel = nullptr;
  TEdit* edit = AddEditInPanel(panel);
  auto* menu = new TdxBarPopupMenu(Form);
  auto* rename = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  rename->SetCaption("Rename");
  rename->SetShortCut(static_cast<TShortCut>(0x4000 | 'R'));
  Integer runs = 0;
  rename->SetOnClick([&](TObject*) { ++runs; });
  menu->ItemLinks()->AddItemLink(rename);
  TdxBarPopupMenuLink* link = Manager->PopupMenuLinks()->Add();
  link->SetPopupMenu(menu);
  bool allow = true;
  link->OnAction = [&](TdxBarPopupMenuLink*, Integer& X, Integer& Y, bool ByMouse, bool& Allow) {
    EXPECT_EQ(X, -1);
    EXPECT_EQ(Y, -1);
    EXPECT_FALSE(ByMouse);
    Allow = allow;
  };
  struct Case {
    TControl* LinkedTo;
    bool ProcessChildren, Allow;
    Integer Runs;
  } cases[] = {
      {edit, false, true, 1}, {panel, true, true, 1}, {panel, false, true, 0}, {edit, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.LinkedTo == edit ? "edit" : "panel") << c.ProcessChildren << c.Allow);
    link->SetControl(c.LinkedTo);
    link->SetProcessChildren(c.ProcessChildren);
    allow = c.Allow;
    runs = 0;
    edit->SetFocus();
    Pump();
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.KeyDown('R');
    Pump();
    FDisplay.KeyUp('R');
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(runs, c.Runs);
  }
  // The menu answers for its own shortcuts.
  runs = 0;
  EXPECT_FALSE(menu->HandleShortCut(static_cast<TShortCut>(0x4000 | 'Q')));
  EXPECT_TRUE(menu->HandleShortCut(static_cast<TShortCut>(0x4000 | 'R')));
  EXPECT_EQ(runs, 1);
}

// BarSize leaves a strip at the popup menu's left edge, left of its links, that OnPaintBar paints.
TEST_F(BarWindowsTest, APopupMenusBarStripIsPaintedByItsHandler) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  std::vector<TRect> painted;
  menu->OnPaintBar = [&](TObject* Sender, TCanvas* Canvas, const TRect& R) {
    EXPECT_EQ(Sender, menu);
    painted.push_back(R);
    Canvas->Brush()->SetColor(clRed);
    Canvas->FillRect(R);
  };
  menu->SetBarSize(-5);
  EXPECT_EQ(menu->BarSize(), 0);
  Integer widths[2] = {};
  for (Integer size : {0, 24}) {
    SCOPED_TRACE(size);
    painted.clear();
    menu->SetBarSize(size);
    menu->PopupNoWait(100, 100);
    ASSERT_TRUE(menu->IsShown());
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    w->Update();
    Pump();
    widths[size ? 1 : 0] = w->Width();
    TRect first = menu->ItemLinks()->GetLink(0)->ItemRect();
    // The strip lies inside the look's margins, between them and the links.
    const TRect m = w->Painter()->SubMenuItemsMargins();
    EXPECT_EQ(first.left, m.left + size);
    if (size) {
      ASSERT_FALSE(painted.empty());
      EXPECT_EQ(painted.back(), (TRect{m.left, m.top, m.left + size, w->ClientHeight() - m.bottom}));
      EXPECT_EQ(ScreenAt(w, m.left + size / 2, w->ClientHeight() / 2), ColorToRGB(clRed) & 0xFFFFFF);
      EXPECT_NE(ScreenAt(w, m.left + size + 2, w->ClientHeight() / 2), ColorToRGB(clRed) & 0xFFFFFF);
    } else {
      EXPECT_TRUE(painted.empty());
    }
    menu->ClosePopup();
  }
  EXPECT_EQ(widths[1], widths[0] + 24);
}

TEST_F(BarWindowsTest, ARightClickOnALinkedControlOpensItsBarMenuAlsoForChildrenWhenAsked) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(200, 120, 160, 80);
  auto* inner = new TPanel(panel);
  inner->SetParent(panel);
  inner->SetBounds(10, 10, 40, 40);
  Pump();
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  TdxBarPopupMenuLink* link = Manager->PopupMenuLinks()->Add();
  link->SetControl(panel);
  link->SetPopupMenu(menu);
  std::vector<TPoint> shown;
  menu->OnPopup = [&](TObject*) { shown.push_back(TPoint{menu->SubMenuControl()->Left(), menu->SubMenuControl()->Top()}); };
  struct TCase {
    TControl* Where;
    bool ProcessChildren;
    bool Opens;
  } cases[] = {{panel, false, true}, {inner, true, true}, {inner, false, false}};
  for (const TCase& c : cases) {
    shown.clear();
    link->SetProcessChildren(c.ProcessChildren);
    // On the panel right of its child, or on the child.
    TPoint p = c.Where == panel ? panel->ClientToScreen(TPoint{100, 30}) : inner->ClientToScreen(TPoint{20, 20});
    FDisplay.Click(p.x, p.y, VK_RBUTTON);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(shown.size(), c.Opens ? 1u : 0u) << c.ProcessChildren;
    if (c.Opens) {
      EXPECT_EQ(shown[0], p);
    }
    EXPECT_FALSE(menu->IsShown());
  }
  // OnAction may move the menu or refuse it; a keyboard request reports no mouse.
  link->SetProcessChildren(true);
  bool byMouse = true;
  link->OnAction = [&](TdxBarPopupMenuLink*, Integer& X, Integer& Y, bool ClickedByMouse, bool& Allow) {
    byMouse = ClickedByMouse;
    X = 5;
    Y = 6;
    Allow = ClickedByMouse;
  };
  shown.clear();
  FDisplay.Key(VK_ESCAPE);
  EXPECT_FALSE(link->ShowPopup(TPoint{-1, -1}));
  EXPECT_FALSE(byMouse);
  EXPECT_TRUE(link->ShowPopup(TPoint{40, 40}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], panel->ClientToScreen(TPoint{5, 6}));
  // Freeing the control forgets it; freeing the menu too.
  delete inner;
  delete panel;
  EXPECT_EQ(link->Control(), nullptr);
  delete menu;
  EXPECT_EQ(link->PopupMenu(), nullptr);
}

TEST_F(BarWindowsTest, ACopiedPopupMenuLinkFindsAnyControlByNameAndRefusesOtherClasses) {
  auto* label = new TBevel(Form);
  label->SetName("Picture");
  label->SetParent(Form);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetName("ContextMenu");
  TdxBarPopupMenuLink* src = Manager->PopupMenuLinks()->Add();
  src->SetControl(label);
  src->SetPopupMenu(menu);
  src->SetProcessChildren(false);
  // A link of another form's manager takes this form's components of the same names.
  std::unique_ptr<TForm> other(new TForm(nullptr));
  auto* otherManager = new TdxBarManager(other.get());
  auto* otherLabel = new TBevel(other.get());
  otherLabel->SetName("Picture");
  otherLabel->SetParent(other.get());
  auto* otherMenu = new TdxBarPopupMenu(other.get());
  otherMenu->SetName("ContextMenu");
  TdxBarPopupMenuLink* dst = otherManager->PopupMenuLinks()->Add();
  dst->Assign(src);
  EXPECT_EQ(dst->Control(), otherLabel);
  EXPECT_EQ(dst->PopupMenu(), otherMenu);
  EXPECT_FALSE(dst->ProcessChildren());
  // A name that stands for another kind of component there is refused.
  otherMenu->SetName("SomethingElse");
  auto* clash = new TPanel(other.get());
  clash->SetName("ContextMenu");
  TdxBarPopupMenuLink* bad = otherManager->PopupMenuLinks()->Add();
  EXPECT_THROW(bad->Assign(src), EInvalidCast);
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
  SaveScreen(TRect{wr.left, wr.top, wr.left + 300, wr.bottom + 4}, "bar-sunken-site");
  Manager->SetSunkenBorder(false);
  Pump();
  EXPECT_EQ(top->Height(), rows);
  // A site placed on the form may keep a border of its own against the manager's.
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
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

TEST_F(BarWindowsTest, WithoutLayeredWindowsTheShadowIsATwoPixelSolidBand) {
  // The fallback of a screen of 8 bits per pixel, where no layered window is available.
  auto* saved = BarUpdateLayeredWindow;
  BarUpdateLayeredWindow = nullptr;
  struct TRestore {
    decltype(saved) Proc;
    ~TRestore() { BarUpdateLayeredWindow = Proc; }
  } restore{saved};
  EXPECT_FALSE(TdxBarShadow::UsesLayeredWindows());
  EXPECT_EQ(TdxBarShadow::Thickness(), 2);
  // The floating bar's frame would lie over the strips' pixels.
  BarOf("ToolsBar")->SetVisible(false);
  Pump();
  TdxBarShadow shadow(Form);
  // Beside the form, which the strips stay under as under their menu.
  shadow.SetRects(TRect{}, TRect{500, 120, 650, 300});
  EXPECT_EQ(PartsPicture(shadow), "0/3(502,300,652,302) 1/4(650,122,652,300)");
  shadow.UpdateVisible(true);
  Pump();
  for (Integer i = 0; i < shadow.PartCount(); ++i) {
    TdxBarShadowPart* p = shadow.Parts(i);
    p->Update();
    EXPECT_FALSE(GetWindowLong(p->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    for (TPoint at : {TPoint{p->Left(), p->Top()}, TPoint{p->Left() + p->Width() - 1, p->Top() + p->Height() - 1}})
      EXPECT_EQ(ScreenAt(at.x, at.y), ColorToRGB(clBtnShadow) & 0xFFFFFF) << i << " " << at.x << "," << at.y;
  }
  shadow.UpdateVisible(false);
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
  // ...a group wider than a row breaks inside it.
  fill(BarOf("ToolsBar"), {30, 0, 40, 70});
  wrapAt(100);
  EXPECT_EQ(rect("ToolsBar", 1).top, rect("ToolsBar", 0).top);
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

TEST_F(BarWindowsTest, APressOutsideAnOpenMenuClosesItAndStillArrives) {
  auto* pad = new TWinRecorder(Form);
  pad->SetParent(Form);
  pad->SetBounds(250, 150, 100, 50);
  Pump();
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  TPoint p = pad->ClientToScreen(TPoint{10, 10});
  // A right release away from the menu's items goes nowhere while it is open.
  menu->PopupNoWait(60, 110);
  ASSERT_TRUE(menu->IsShown());
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Release(VK_RBUTTON);
  Pump();
  EXPECT_TRUE(menu->IsShown());
  EXPECT_TRUE(pad->Log.empty());
  // A press there closes the menu (the caller runs no loop of the menu's) and reaches the pad.
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(pad->Log, (std::vector<String>{"WM_LBUTTONDOWN"}));
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  EXPECT_TRUE(Form->Log.empty());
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

}  // namespace

namespace {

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

TEST_F(BarWindowsTest, ALayoutKeepsTheDockSitesOfItsBarsByName) {
  auto* site = new TdxBarDockControl(Form);
  site->SetName("SideDock");
  site->SetParent(Form);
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

TEST_F(BarWindowsTest, ABarsHintIsTheLongHintOfItsSelectedControl) {
  TdxBarControl* edit = Window("EditBar");
  Manager->GetItemByName("Cut")->SetHint("Cut|Moves the selection to the clipboard");
  Manager->GetItemByName("Paste")->SetHint("Paste");
  Manager->GetItemByName("Gone")->SetHint("Gone|Not here now");
  struct Case {
    Integer Link;
    bool ForDisabled;
    const char* Want;
  };
  for (const Case& c : {Case{0, false, "Moves the selection to the clipboard"}, Case{1, false, "Paste"},
                        Case{2, false, ""}, Case{2, true, "Not here now"}}) {
    SCOPED_TRACE(c.Want);
    Manager->SetShowHintForDisabledItems(c.ForDisabled);
    MoveOver(TPoint{0, 0});
    MoveOver(Centre(edit, ControlOf("EditBar", c.Link)));
    ASSERT_EQ(edit->SelectedControl(), ControlOf("EditBar", c.Link));
    EXPECT_EQ(edit->Hint(), c.Want);
  }
  // Nothing selected: no hint.
  MoveOver(TPoint{0, 0});
  EXPECT_EQ(edit->SelectedControl(), nullptr);
  EXPECT_EQ(edit->Hint(), "");
}

}  // namespace

namespace {

TEST_F(BarWindowsTest, AcceleratorsAreSearchedAfterTheStartLinkAndTellWhenShared) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Paste", "Save", "Cut", "Gone", "About"})
    menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  Manager->GetItemByName("About")->SetCaption("&Options");
  Manager->GetItemByName("Gone")->SetCaption("Cu&t later");  // disabled: never found, never shares
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  auto link = [&](const char* Name) -> TdxBarItemLink* {
    if (!*Name) return nullptr;
    for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i)
      if (menu->ItemLinks()->GetLink(i)->Item()->Name() == Name) return menu->ItemLinks()->GetLink(i);
    return nullptr;
  };
  struct TCase {
    Word Key;
    TShiftState Shift;
    const char* Start;
    const char* Want;
    bool Ambiguous;
  } cases[] = {
      {'O', {}, "", "Open", true},
      {'O', {}, "Open", "About", true},
      {'O', {}, "About", "Open", true},  // round past the end
      {'T', {}, "", "Cut", false},
      {'T', {}, "Cut", "Cut", false},  // the start link itself comes last
      {'S', {ssAlt}, "", "Save", false},  // Alt does not count
      {'S', {ssShift}, "", "Save", false},  // an upper-case accelerator takes Shift too
      {'S', {ssCtrl}, "", "", false},
      {'X', {}, "Open", "", false},
  };
  for (const TCase& c : cases) {
    bool ambiguous = !c.Ambiguous;
    EXPECT_EQ(w->LinkByAccelerator(c.Key, c.Shift, ambiguous, link(c.Start)), link(c.Want))
        << char(c.Key) << " after " << c.Start;
    EXPECT_EQ(ambiguous, c.Ambiguous) << char(c.Key) << " after " << c.Start;
    EXPECT_EQ(w->FindAccelLink(c.Key, c.Shift, link(c.Start)), link(c.Want)) << char(c.Key);
  }
  menu->ClosePopup();
}

// A bar window with the behaviour a test gives it, counting its closes.
class TLevelBar : public TCustomdxBarControl {
public:
  using TCustomdxBarControl::TCustomdxBarControl;
  Word Options = 19;
  Integer Closes = 0;
  Word BehaviorOptions() const override { return Options; }

protected:
  void DoCloseBar() override {
    ++Closes;
    TCustomdxBarControl::DoCloseBar();
  }
};

TEST_F(BarWindowsTest, EscapeClosesOneLevelUnlessTheBarKeepsTheSelectionAndAncestorsFollowParents) {
  auto* top = new TLevelBar(Manager);
  auto* middle = new TLevelBar(Manager);
  auto* bottom = new TLevelBar(Manager);
  middle->SetParentBar(top);
  bottom->SetParentBar(middle);
  EXPECT_EQ(top->ChildBar(), middle);
  struct TCase {
    TCustomdxBarControl *Ancestor, *Of;
    bool Want;
  } cases[] = {{top, bottom, true}, {middle, bottom, true}, {top, middle, true}, {bottom, top, false},
               {middle, top, false}, {top, top, false}, {top, nullptr, false}};
  for (const TCase& c : cases) EXPECT_EQ(c.Ancestor->IsAncestorBarOf(c.Of), c.Want);

  // Bit 1 keeps the selection: nothing closes.
  bottom->SelectOrCloseByEscape(nullptr);
  EXPECT_EQ(bottom->Closes, 0);
  // Without it Escape closes this level only; a close by a command goes up the chain.
  bottom->Options = 19 & ~(1 << 1);
  bottom->SelectOrCloseByEscape(nullptr);
  EXPECT_EQ(bottom->Closes, 1);
  EXPECT_EQ(middle->Closes, 0);
  EXPECT_FALSE(bottom->ClosedByEscape());
  bottom->CloseBar();
  EXPECT_EQ(middle->Closes, 1);
  EXPECT_EQ(top->Closes, 1);
  delete top;  // takes its children with it
  EXPECT_FALSE(IsBarControlAlive(bottom));

  // In a menu, Escape on an entry selects it and the menu stays open.
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  TdxBarItemControl* save = menu->ItemLinks()->GetLink(1)->Control();
  w->SelectOrCloseByEscape(save);
  EXPECT_EQ(w->SelectedControl(), save);
  EXPECT_TRUE(menu->IsShown());
  menu->ClosePopup();
}

TEST_F(BarWindowsTest, ABarTakesTheKeyboardOnlyWhileItsAppIsActiveItsWindowsEnabledOrTheManagerCustomizes) {
  TdxBarControl* file = Window("FileBar");
  auto activeAfterTry = [&] {
    file->SetActiveState(true);
    bool r = file->Active();
    file->SetActiveState(false);
    return r;
  };
  const bool wasActive = Application->Active();
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, 0, 0);
  ASSERT_FALSE(Application->Active());
  EXPECT_TRUE(file->IsWindowChainEnabled());
  EXPECT_TRUE(activeAfterTry());
  // The form the bar lies in is disabled (a modal dialog elsewhere).
  EnableWindow(Form->Handle(), FALSE);
  EXPECT_FALSE(file->IsWindowChainEnabled());
  EXPECT_FALSE(activeAfterTry());
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(activeAfterTry());
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, 0, 0);
  Manager->SwitchCustomizing(true);
  file = Window("FileBar");
  EXPECT_TRUE(activeAfterTry());
  Manager->SwitchCustomizing(false);
  EnableWindow(Form->Handle(), TRUE);
  EXPECT_TRUE(Window("FileBar")->IsWindowChainEnabled());
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, wasActive, 0);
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

TEST_F(BarWindowsTest, TheOutermostMenuThatAskedUnderTheLockRebuildsWhenItEnds) {
  auto* outer = new TdxBarPopupMenu(Form);
  auto* inner = new TdxBarPopupMenu(Form);
  for (TdxBarPopupMenu* m : {outer, inner}) m->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  outer->PopupNoWait(100, 120);
  inner->PopupNoWait(200, 120, outer->SubMenuControl());
  TdxBarSubMenuControl* o = outer->SubMenuControl();
  TdxBarSubMenuControl* i = inner->SubMenuControl();
  ASSERT_TRUE(o && i);
  ASSERT_EQ(i->ParentBar(), o);
  const Integer height = o->Height();
  Manager->BeginUpdate();
  EXPECT_EQ(Manager->LockedSubMenu(), nullptr);
  TdxBarItemLink* innerAdded = inner->ItemLinks()->AddItemLink(Manager->GetItemByName("Save"));
  EXPECT_EQ(Manager->LockedSubMenu(), i);
  TdxBarItemLink* outerAdded = outer->ItemLinks()->AddItemLink(Manager->GetItemByName("Cut"));
  EXPECT_EQ(Manager->LockedSubMenu(), o) << "the menu that opened the remembered one takes its place";
  inner->ItemLinks()->GetLink(0)->SetVisible(false);
  EXPECT_EQ(Manager->LockedSubMenu(), o) << "a menu it opened does not";
  EXPECT_EQ(outerAdded->Control(), nullptr);
  Manager->EndUpdate();
  EXPECT_EQ(Manager->LockedSubMenu(), nullptr);
  ASSERT_NE(outerAdded->Control(), nullptr);
  EXPECT_GT(o->Height(), height);
  (void)innerAdded;

  // A remembered menu that closes under the lock is forgotten.
  outer->ClosePopup();
  outer->PopupNoWait(100, 120);
  Manager->BeginUpdate();
  outer->ItemLinks()->AddItemLink(Manager->GetItemByName("Paste"));
  EXPECT_EQ(Manager->LockedSubMenu(), outer->SubMenuControl());
  outer->ClosePopup();
  EXPECT_EQ(Manager->LockedSubMenu(), nullptr);
  Manager->EndUpdate();
  EXPECT_FALSE(outer->IsShown());
}

TEST_F(BarWindowsTest, OnPopupComesBeforeTheMenuShowsAndMayChangeItsLinks) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  std::vector<String> seen;
  menu->OnPopup = [&](TObject* Sender) {
    EXPECT_EQ(Sender, menu);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    seen.push_back(w->HandleAllocated() && IsWindowVisible(w->Handle()) ? "shown" : "not shown");
    // The handler fits the menu to the moment: one link goes, one comes.
    delete menu->ItemLinks()->GetLink(0);
    menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Paste"));
    menu->PopupNoWait(10, 10);  // opening again from here is ignored
  };
  menu->PopupNoWait(100, 120);
  EXPECT_EQ(seen, (std::vector<String>{"not shown"}));
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Left(), 100);
  ASSERT_EQ(menu->ItemLinks()->Count(), 2);
  for (Integer i = 0; i < 2; ++i) {
    TdxBarItemLink* l = menu->ItemLinks()->GetLink(i);
    ASSERT_NE(l->Control(), nullptr) << l->Item()->Name();
    EXPECT_FALSE(IsRectEmpty(&l->ItemRect()));
  }
  EXPECT_EQ(menu->ItemLinks()->GetLink(1)->Item()->Name(), "Paste");
  EXPECT_EQ(w->ClientHeight(), menu->ItemLinks()->GetLink(1)->ItemRect().bottom + w->ItemsMargins().bottom);
  menu->ClosePopup();

  // A handler that closes the menu ends the showing; with its own loop PopupAt returns at once.
  Integer closeUps = 0;
  menu->OnCloseUp = [&](TObject*) { ++closeUps; };
  menu->OnPopup = [&](TObject*) { menu->ClosePopup(); };
  menu->PopupAt(100, 120);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(menu->SubMenuControl(), nullptr);
  EXPECT_EQ(closeUps, 1);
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

TEST_F(BarWindowsTest, OnCloseUpFiresOnceHoweverTheMenuCloses) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  std::vector<String> log;
  menu->OnPopup = [&](TObject*) { log.push_back("popup"); };
  menu->OnCloseUp = [&](TObject*) { log.push_back(menu->IsShown() ? "close-up while shown" : "close-up"); };
  // The loop of its own ends with the same single close-up.
  log.clear();
  FDisplay.Key(VK_ESCAPE);
  menu->PopupAt(100, 120);
  EXPECT_EQ(log, (std::vector<String>{"popup", "close-up"}));
  struct TCase {
    const char* How;
    std::function<void()> Close;
  } cases[] = {
      {"Escape", [&] { FDisplay.Key(VK_ESCAPE); }},
      {"a click on an entry",
       [&] { ClickOn(Centre(menu->SubMenuControl(), menu->ItemLinks()->GetLink(1)->Control())); }},
      {"a press outside", [&] { ClickOn(TPoint{Form->Left() + 380, Form->Top() + 220}); }},
      {"code", [&] { menu->ClosePopup(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.How);
    log.clear();
    menu->PopupNoWait(100, 120);
    ASSERT_TRUE(menu->IsShown());
    c.Close();
    Pump();
    EXPECT_FALSE(menu->IsShown());
    EXPECT_EQ(log, (std::vector<String>{"popup", "close-up"}));
  }
}

// A solid brush's colour, painted once.
TColor ColorOf(HBRUSH Brush) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(1, 1);
  RECT r{0, 0, 1, 1};
  FillRect(b.Canvas()->Handle(), &r, Brush);
  return TColor(GetPixel(b.Canvas()->Handle(), 0, 0) & 0xFFFFFF);
}

// In the flat looks the row of a menu's frame that meets its opener takes the connector brush, so
// the menu joins the opener's frame; the classic looks keep their frame there.
TEST_F(BarWindowsTest, AFlatMenuLeavesTheRowMeetingItsOpenerOpen) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  struct TCase {
    TdxBarManagerStyle Style;
    bool Joined;
  } cases[] = {{bmsEnhanced, false}, {bmsFlat, true}, {bmsOffice11, true}};
  for (const TCase& c : cases) {
    Manager->SetStyle(c.Style);
    TRect owner{110, 100, 150, 120};
    menu->PopupForOwner(100, 120, 0, 0, false, &owner, false, nullptr);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    TRect strip{};
    ASSERT_TRUE(w->GetOwnerConnectorRect(true, strip));
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    const COLORREF connector = ColorToRGB(ColorOf(w->Painter()->OwnerConnectorBrush(Manager))) & 0xFFFFFF;
    const COLORREF menuColour = ColorToRGB(ColorOf(w->Painter()->SubMenuBackgroundBrush())) & 0xFFFFFF;
    const COLORREF expected = c.Style == bmsOffice11 ? menuColour : connector;
    Integer joined = 0;
    for (Integer x = strip.left; x < strip.right; ++x)
      joined += FDisplay.ScreenPixel(w->Left() + x, w->Top() + strip.top) == expected;
    if (c.Joined)
      EXPECT_EQ(joined, strip.right - strip.left) << c.Style;
    else
      EXPECT_LT(joined, strip.right - strip.left) << c.Style;
    // Outside the strip the frame keeps its own colour.
    EXPECT_NE(FDisplay.ScreenPixel(w->Left() + strip.right + 3, w->Top()), expected) << c.Style;
    if (c.Style == bmsFlat)
      SaveScreen(TRect{w->Left() - 4, w->Top() - 24, w->Left() + w->Width() + 4, w->Top() + w->Height() + 4},
                 "flat-menu-joined-row");
    w->CloseBar();
    Pump();
  }
}

}  // namespace

namespace {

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
