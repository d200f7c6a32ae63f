#include "ComCtrls.h"
#include "VclTestUtil.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class ControlsTest : public TVclTest {
protected:
  TForm* NewForm(int x, int y, int w, int h) {
    auto* f = CreateForm<TForm>(Application);
    f->SetPosition(poDesigned);
    f->SetBounds(x, y, w, h);
    return f;
  }
  // A context menu of one command, which its own loop chooses by keys as soon as it shows.
  TPopupMenu* NewChosenMenu(TForm* f, std::function<void()> Command, std::function<void()> Shown = {}) {
    auto* menu = new TPopupMenu(f);
    auto* item = new TMenuItem(menu);
    item->SetCaption("&Remove");
    menu->Items()->Add(item);
    item->SetOnClick([Command](TObject*) { Command(); });
    menu->SetOnPopup([this, Shown](TObject*) {
      if (Shown) Shown();
      FDisplay.Key(VK_DOWN);
      FDisplay.Key(VK_RETURN);
    });
    return menu;
  }
};

// Windows of the system's classes can be made as soon as the class library has started, before any
// of its controls made one.
TEST_F(ControlsTest, TheSystemsClassesExistOnceTheClassLibraryStarts) {
  for (const char* name : {"STATIC", "Edit", "Button", "ListBox", "ScrollBar"}) {
    ASSERT_TRUE(UnregisterClass(name, nullptr)) << name;
    InitializeControls();
    HWND w = CreateWindowEx(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr) << name;
    if (w) DestroyWindow(w);
  }
}

TEST_F(ControlsTest, HintShowsAfterThePauseAndGoesOnAClick) {
  TForm* f = NewForm(50, 50, 300, 200);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 10, 100, 50);
  panel->SetHint("Converts|Converts the files of the list");
  panel->SetShowHint(true);
  f->Show();
  Pump();
  MoveTo(panel, 20, 20);
  MoveTo(panel, 21, 21);
  THintWindow* hint = Application->HintWindow();
  EXPECT_TRUE(!hint || !hint->HandleAllocated() || !IsWindowVisible(hint->Handle()));
  AdvanceClock(Application->HintPause());
  Pump();
  hint = Application->HintWindow();
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(hint->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  EXPECT_EQ(hint->Caption(), "Converts");  // the short part
  EXPECT_EQ(GetWindowDesktopType(hint->Handle()), WDT_TOOLTIP);
  RECT r;
  GetWindowRect(hint->Handle(), &r);
  TPoint cursor = panel->ClientToScreen(TPoint{21, 21});
  EXPECT_GT(r.top, cursor.y);  // below the cursor
  ClickAt(panel, 21, 21);
  EXPECT_FALSE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
  // Controls without ShowHint show nothing.
  panel->SetShowHint(false);
  MoveTo(panel, 30, 30);
  AdvanceClock(2000);
  Pump();
  EXPECT_FALSE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
}

// A panel whose hints are its own, one for each half, given when the application asks.
class THalvesPanel : public TPanel {
public:
  using TPanel::TPanel;
  bool OwnHints = true;
  int Asked = 0;
  bool HasOwnHints() override { return OwnHints; }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg != CM_HINTSHOW) return TPanel::Dispatch(Message);
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    ++Asked;
    const bool left = info->CursorPos.x < Width() / 2;
    info->HintStr = left ? "left half" : "right half";
    info->CursorRect = left ? TRect{0, 0, Width() / 2, Height()} : TRect{Width() / 2, 0, Width(), Height()};
    Message.Result = 0;
  }
};

// Over a control with ShowHint but no Hint text, the hint is its parent's, unless the control has
// hints of its own: then the application asks it, and only it, for them.
TEST_F(ControlsTest, AControlWithHintsOfItsOwnShowsThemWithoutAHintText) {
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "hints of its own" : "none of its own");
    TForm* f = NewForm(50, 50, 300, 200);
    auto* holder = new TPanel(f);
    holder->SetParent(f);
    holder->SetBounds(10, 10, 260, 150);
    holder->SetHint("Holder");
    holder->SetShowHint(true);
    auto* halves = new THalvesPanel(f);
    halves->OwnHints = own;
    halves->SetParent(holder);
    halves->SetBounds(20, 20, 200, 80);
    f->Show();
    Pump();
    ASSERT_TRUE(halves->ShowHint());  // from its parent
    auto shownAt = [&](int x) {
      MoveTo(halves, x, 30);
      MoveTo(halves, x + 1, 30);
      AdvanceClock(Application->HintPause());
      Pump();
      THintWindow* hint = Application->HintWindow();
      return hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle()) ? hint->Caption() : String("(none)");
    };
    EXPECT_EQ(shownAt(20), own ? "left half" : "Holder");
    EXPECT_EQ(shownAt(150), own ? "right half" : "Holder");
    EXPECT_EQ(halves->Asked, own ? 2 : 0);
    Application->CancelHint();
    delete f;
    Pump();
  }
}

TEST_F(ControlsTest, ControlsWithoutDoubleClicksGetTwoPresses) {
  TForm* f = NewForm(50, 50, 300, 200);
  struct Seen {
    int downs = 0, doubles = 0, dblClicks = 0;
  };
  Seen seen[2];
  TPanel* panels[2];
  for (int i = 0; i < 2; ++i) {
    auto* p = new TPanel(f);
    p->SetParent(f);
    p->SetBounds(10 + i * 120, 10, 100, 50);
    if (i == 1) {
      TControlStyle style = p->ControlStyle();
      style.Exclude(csDoubleClicks);
      p->SetControlStyle(style);
    }
    p->SetOnMouseDown([&seen, i](TObject*, TMouseButton, TShiftState shift, int, int) {
      ++seen[i].downs;
      if (shift.Contains(ssDouble)) ++seen[i].doubles;
    });
    p->SetOnDblClick([&seen, i](TObject*) { ++seen[i].dblClicks; });
    panels[i] = p;
  }
  f->Show();
  Pump();
  for (TPanel* p : panels) {
    ClickAt(p, 20, 20);
    ClickAt(p, 20, 20);
  }
  EXPECT_EQ(seen[0].downs, 2);
  EXPECT_EQ(seen[0].doubles, 1);
  EXPECT_EQ(seen[0].dblClicks, 1);
  EXPECT_EQ(seen[1].downs, 2);
  EXPECT_EQ(seen[1].doubles, 0) << "the second click is a plain press";
  EXPECT_EQ(seen[1].dblClicks, 0);
}

// A double-click handler that runs a loop of its own (a box, a wait that keeps the window going)
// takes the button's release there: afterwards the list does not hold the mouse, and the next
// click elsewhere reaches its own control.
TEST_F(ControlsTest, AReleaseTakenByTheDoubleClickHandlersLoopLeavesTheMouseFree) {
  TForm* f = NewForm(50, 50, 400, 200);
  auto* list = new TListView(f);
  list->SetParent(f);
  list->SetBounds(10, 10, 200, 150);
  list->SetViewStyle(vsReport);
  list->Columns()->Add()->SetWidth(150);
  list->Items()->Add()->SetCaption("one");
  auto* other = new TPanel(f);
  other->SetParent(f);
  other->SetBounds(250, 10, 100, 50);
  int doubles = 0, otherDowns = 0;
  list->SetOnDblClick([&](TObject*) {
    ++doubles;
    Application->ProcessMessages();
  });
  other->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { ++otherDowns; });
  f->Show();
  Pump();
  ClickAt(list, 20, 30);
  ClickAt(list, 20, 30);  // the double click, and its release behind it in the queue
  ASSERT_EQ(doubles, 1);
  EXPECT_EQ(GetCapture(), nullptr);
  ClickAt(other, 20, 20);
  EXPECT_EQ(otherDowns, 1);
}

TEST_F(ControlsTest, SplitterResizesItsNeighbourWithinTheMinimum) {
  TForm* f = NewForm(0, 0, 400, 300);
  auto* left = new TPanel(f);
  left->SetParent(f);
  left->SetAlign(alLeft);
  left->SetWidth(100);
  auto* split = new TSplitter(f);
  split->SetParent(f);
  split->SetLeft(150);  // aligned after the panel
  split->SetMinSize(40);
  auto* rest = new TPanel(f);
  rest->SetParent(f);
  rest->SetAlign(alClient);
  int moved = 0;
  split->SetOnMoved([&](TObject*) { ++moved; });
  f->Show();
  Pump();
  ASSERT_EQ(split->Left(), 100);
  EXPECT_EQ(split->FindControl(), left);
  TPoint from = split->ClientToScreen(TPoint{1, 50});
  FDisplay.Drag(from, TPoint{from.x + 30, from.y});
  Pump();
  EXPECT_EQ(left->Width(), 130);
  EXPECT_EQ(split->Left(), 130);
  EXPECT_EQ(rest->Left(), 133);
  EXPECT_EQ(moved, 1);
  from = split->ClientToScreen(TPoint{1, 50});
  FDisplay.Drag(from, TPoint{from.x - 200, from.y});
  Pump();
  EXPECT_EQ(left->Width(), 40);
}

TEST_F(ControlsTest, DragAndDropBetweenControls) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* source = new TLabel(f);
  source->SetParent(f);
  source->SetBounds(10, 10, 50, 20);
  source->SetAutoSize(false);
  source->SetDragMode(dmAutomatic);
  auto* target = new TPanel(f);
  target->SetParent(f);
  target->SetBounds(150, 10, 100, 100);
  auto* refuses = new TPanel(f);
  refuses->SetParent(f);
  refuses->SetBounds(150, 120, 100, 50);
  std::vector<std::string> log;
  target->SetOnDragOver([&](TObject*, TObject* src, Integer, Integer, TDragState, bool& accept) {
    auto* obj = dynamic_cast<TDragControlObject*>(src);
    accept = obj && obj->Control() == source;
  });
  target->SetOnDragDrop([&](TObject*, TObject*, Integer x, Integer y) {
    log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
  });
  source->SetOnEndDrag([&](TObject*, TObject* t, Integer, Integer) {
    log.push_back(t == target ? "end on target" : t ? "end elsewhere" : "end nowhere");
  });
  f->Show();
  Pump();
  TPoint a = source->ClientToScreen(TPoint{5, 5});
  TPoint b = target->ClientToScreen(TPoint{20, 30});
  FDisplay.Drag(a, b);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"drop 20,30", "end on target"}));
  log.clear();
  FDisplay.Drag(a, refuses->ClientToScreen(TPoint{5, 5}));
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"end nowhere"}));
  EXPECT_FALSE(source->Dragging());
}

class TCancelWatchLabel : public TLabel {
public:
  using TLabel::TLabel;
  void DragCanceled() override { Log->push_back("canceled"); }
  std::vector<std::string>* Log = nullptr;
};

TEST_F(ControlsTest, ACancelledDragTellsItsSourceBeforeTheEndButADropDoesNot) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* source = new TCancelWatchLabel(f);
  source->SetParent(f);
  source->SetBounds(10, 10, 50, 20);
  source->SetAutoSize(false);
  source->SetDragMode(dmAutomatic);
  auto* target = new TPanel(f);
  target->SetParent(f);
  target->SetBounds(150, 10, 100, 100);
  target->SetOnDragOver([](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = true; });
  std::vector<std::string> log;
  source->Log = &log;
  source->SetOnEndDrag([&](TObject*, TObject* t, Integer, Integer) { log.push_back(t ? "end on target" : "end"); });
  f->Show();
  Pump();
  TPoint a = source->ClientToScreen(TPoint{5, 5});
  TPoint b = target->ClientToScreen(TPoint{20, 30});
  // Escape in the middle of a drag.
  FDisplay.MoveMouse(a.x, a.y);
  FDisplay.Press();
  Pump();
  FDisplay.MoveMouse(b.x, b.y);
  Pump();
  ASSERT_TRUE(source->Dragging());
  FDisplay.Key(VK_ESCAPE);
  Pump();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"canceled", "end"}));
  EXPECT_FALSE(source->Dragging());
  // A drop on an accepting target is no cancel.
  log.clear();
  FDisplay.Drag(a, b);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"end on target"}));
}

// Shows the hand while Ctrl is held over a target that accepts, as a copying drag does.
class TCopyingDragObject : public TDragControlObject {
public:
  using TDragControlObject::TDragControlObject;
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override {
    if (Accepted && GetKeyState(VK_CONTROL) < 0) return crHandPoint;
    return TDragControlObject::GetDragCursor(Accepted, X, Y);
  }
};

// Pressing or releasing Ctrl while the mouse rests asks the target again and shows its answer.
TEST_F(ControlsTest, CtrlDuringADragChangesTheCursorWithoutAMove) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* source = new TLabel(f);
  source->SetParent(f);
  source->SetBounds(10, 10, 50, 20);
  source->SetAutoSize(false);
  source->SetDragMode(dmAutomatic);
  TCopyingDragObject drag(source);
  source->SetOnStartDrag([&](TObject*, TDragObject*& D) { D = &drag; });
  auto* target = new TPanel(f);
  target->SetParent(f);
  target->SetBounds(150, 10, 100, 100);
  int asked = 0;
  target->SetOnDragOver([&](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) {
    ++asked;
    accept = true;
  });
  f->Show();
  Pump();
  TPoint a = source->ClientToScreen(TPoint{5, 5});
  TPoint b = target->ClientToScreen(TPoint{20, 30});
  FDisplay.MoveMouse(a.x, a.y);
  FDisplay.Press();
  Pump();
  FDisplay.MoveMouse(b.x, b.y);
  Pump();
  ASSERT_TRUE(source->Dragging());
  ASSERT_EQ(GetCursor(), Screen->Cursors(crDrag));
  struct {
    const char* Name;
    std::function<void()> Act;
    TCursor Shown;
    bool Asked;
  } steps[] = {
      {"Ctrl pressed", [&] { FDisplay.KeyDown(VK_CONTROL); }, crHandPoint, true},
      {"another key", [&] { FDisplay.Key('A', "a"); }, crHandPoint, false},
      {"Ctrl released", [&] { FDisplay.KeyUp(VK_CONTROL); }, crDrag, true},
  };
  for (auto& s : steps) {
    asked = 0;
    s.Act();
    Pump();
    EXPECT_EQ(GetCursor(), Screen->Cursors(s.Shown)) << s.Name;
    EXPECT_EQ(asked > 0, s.Asked) << s.Name;
  }
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(source->Dragging());
}

// A control asked for its drag object may give the drag up at once: nothing is dragged and the
// mouse is left alone.
TEST_F(ControlsTest, ADragCancelledWhileItStartsNeverBegins) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* source = new TPanel(f);
  source->SetParent(f);
  source->SetBounds(10, 10, 50, 20);
  f->Show();
  Pump();
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "kept");
    source->SetOnStartDrag([&](TObject*, TDragObject*&) {
      if (cancel) CancelDrag();
    });
    source->BeginDrag(true);
    EXPECT_EQ(source->Dragging(), !cancel);
    EXPECT_EQ(GetCaptureControl() == source, !cancel);
    source->EndDrag(false);
  }
}

// An action's hint handler sees the hint a control is about to show: it may change it or refuse
// it; without a handler every hint shows as it is.
// An edit that hears of every change of its read-only state.
class TReadOnlyWatchEdit : public TEdit {
public:
  using TEdit::TEdit;
  void SetReadOnly(bool Value) override {
    TEdit::SetReadOnly(Value);
    Heard.push_back(Value);
  }
  std::vector<bool> Heard;
};

TEST_F(ControlsTest, AnEditHearsOfItsReadOnlyStateWhicheverWayItIsSet) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* e = new TReadOnlyWatchEdit(f);
  e->SetParent(f);
  e->SetBounds(10, 10, 100, 21);
  const struct {
    const char* Way;
    std::function<void(bool)> Set;
  } ways[] = {
      {"through the edit", [e](bool v) { e->SetReadOnly(v); }},
      {"through the base class", [e](bool v) { static_cast<TCustomEdit*>(e)->SetReadOnly(v); }},
      {"by the property's name", [e](bool v) { SetOrdProp(e, "ReadOnly", v); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.Way);
    e->Heard.clear();
    w.Set(true);
    EXPECT_TRUE(e->ReadOnly());
    EXPECT_TRUE(GetWindowLongPtr(e->Handle(), GWL_STYLE) & ES_READONLY);
    w.Set(false);
    EXPECT_FALSE(e->ReadOnly());
    EXPECT_EQ(e->Heard, (std::vector<bool>{true, false}));
  }
}

TEST(ActionHints, TheHandlerMayChangeOrRefuseTheHint) {
  struct TCase {
    const char* Name;
    std::function<void(String&, bool&)> Handler;
    bool Shows;
    String Text;
  } cases[] = {
      {"none", nullptr, true, "Open a file"},
      {"changed", [](String& H, bool&) { H = "Open a clip"; }, true, "Open a clip"},
      {"refused", [](String&, bool& CanShow) { CanShow = false; }, false, "Open a file"},
  };
  for (const TCase& c : cases) {
    TAction action(nullptr);
    if (c.Handler) action.SetOnHint(c.Handler);
    String hint = "Open a file";
    EXPECT_EQ(action.DoHint(hint), c.Shows) << c.Name;
    EXPECT_EQ(hint, c.Text) << c.Name;
  }
}

// Takes only the targets it is given and records what it ran on which.
class TTargetAction : public TAction {
public:
  using TAction::TAction;
  bool HandlesTarget(TObject* Target) override {
    return std::find(Takes.begin(), Takes.end(), Target) != Takes.end();
  }
  void ExecuteTarget(TObject* Target) override { Executed.push_back(Target); }
  void UpdateTarget(TObject* Target) override { Updated.push_back(Target); }
  std::vector<TObject*> Takes, Executed, Updated;
};

TEST_F(ControlsTest, ActionsAreOfferedToTheFocusedControlThenTheFormThenItsVisibleControls) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* focused = new TEdit(f);
  focused->SetParent(f);
  focused->SetBounds(10, 10, 100, 21);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 50, 200, 100);
  auto* nested = new TEdit(f);
  nested->SetParent(panel);
  nested->SetBounds(10, 10, 100, 21);
  auto* hidden = new TEdit(f);
  hidden->SetParent(f);
  hidden->SetBounds(120, 10, 100, 21);
  hidden->SetVisible(false);
  f->Show();
  Pump();
  focused->SetFocus();
  Pump();
  ASSERT_EQ(f->ActiveControl(), focused);
  struct Case {
    const char* name;
    std::vector<TObject*> takes;
    TObject* runsOn;  // null: nobody takes it
  };
  const Case cases[] = {
      {"focused first", {nested, f, focused}, focused},
      {"the form before its controls", {nested, f}, f},
      {"a nested visible control", {hidden, nested}, nested},
      {"a hidden control never", {hidden}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTargetAction action(nullptr);
    action.Takes = c.takes;
    const bool ran = action.Execute();
    EXPECT_EQ(ran, c.runsOn != nullptr);
    const std::vector<TObject*> expected = c.runsOn ? std::vector<TObject*>{c.runsOn} : std::vector<TObject*>{};
    EXPECT_EQ(action.Executed, expected);
    EXPECT_EQ(action.Updated, expected);  // an action brings itself up to date before it runs
    action.Updated.clear();
    EXPECT_EQ(action.Update(), c.runsOn != nullptr);
    EXPECT_EQ(action.Updated, expected);
  }
}

// A client size given before the control's window exists is the client size of the window once it
// is made: the frame its style gives comes around it. Scroll bars, which come with the content, do
// not count.
TEST_F(ControlsTest, AClientSizeSetBeforeTheWindowExistsIsTheWindowsClientSize) {
  TForm* f = NewForm(50, 50, 300, 200);
  struct TCase {
    const char* Kind;
    TWinControl* Control;
    Integer Frame;
  } cases[] = {
      {"list box", new TListBox(f), 4},
      {"tree view", new TTreeView(f), 4},
      {"panel", new TPanel(f), 0},
  };
  Integer top = 4;
  for (const TCase& c : cases) {
    c.Control->SetParent(f);
    c.Control->SetBounds(4, top, 50, 50);
    top += 60;
    ASSERT_FALSE(c.Control->HandleAllocated()) << c.Kind;
    c.Control->SetClientWidth(10);
    c.Control->SetClientHeight(49);
    EXPECT_EQ(c.Control->Width(), 10 + c.Frame) << c.Kind;
    EXPECT_EQ(c.Control->Height(), 49 + c.Frame) << c.Kind;
    // asked again, the size stays
    c.Control->SetClientWidth(10);
    EXPECT_EQ(c.Control->Width(), 10 + c.Frame) << c.Kind;
  }
  f->Show();
  Pump();
  for (const TCase& c : cases) {
    ASSERT_TRUE(c.Control->HandleAllocated()) << c.Kind;
    EXPECT_EQ(c.Control->ClientWidth(), 10) << c.Kind;
    EXPECT_EQ(c.Control->ClientHeight(), 49) << c.Kind;
    EXPECT_EQ(c.Control->Width(), 10 + c.Frame) << c.Kind;
    // with the window made, a new client size is measured on it
    c.Control->SetClientWidth(30);
    EXPECT_EQ(c.Control->ClientWidth(), 30) << c.Kind;
    EXPECT_EQ(c.Control->Width(), 30 + c.Frame) << c.Kind;
  }
}

TEST_F(ControlsTest, PaintToDrawsTheControlAndItsChildrenOnAnyDC) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(0, 0, 120, 60);
  panel->SetParentBackground(false);
  panel->SetColor(clAqua);
  auto* inner = new TPanel(f);
  inner->SetParent(panel);
  inner->SetBounds(20, 20, 40, 20);
  inner->SetParentBackground(false);
  inner->SetColor(clNavy);
  f->Show();
  Pump();
  TBitmap b(140, 80);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 140, 80});
  panel->PaintTo(b.Canvas()->Handle(), 10, 10);
  auto at = [&](int x, int y) { return static_cast<COLORREF>(b.Canvas()->Pixels(x, y)) & 0xFFFFFF; };
  EXPECT_EQ(at(10, 10), ColorToRGB(clBtnHighlight));       // the raised bevel
  EXPECT_EQ(at(10 + 119, 10 + 59), ColorToRGB(clBtnShadow));
  EXPECT_EQ(at(10 + 5, 10 + 40), ColorToRGB(clAqua));
  EXPECT_EQ(at(10 + 40, 10 + 30), ColorToRGB(clNavy));     // the child, at its place
  EXPECT_EQ(at(5, 5), RGB(255, 255, 255));                  // nothing outside
}

TEST_F(ControlsTest, DoubleBufferedControlsPaintTheSame) {
  TForm* f = NewForm(0, 0, 300, 200);
  TPanel* panels[2];
  for (int i = 0; i < 2; ++i) {
    panels[i] = new TPanel(f);
    panels[i]->SetParent(f);
    panels[i]->SetBounds(10 + i * 140, 10, 120, 60);
    panels[i]->SetParentBackground(false);
    panels[i]->SetColor(clAqua);
    panels[i]->SetCaption("Same");
    auto* label = new TLabel(f);
    label->SetParent(panels[i]);
    label->SetLeft(5);
    label->SetTop(40);
    label->SetCaption("Child");
  }
  panels[1]->SetDoubleBuffered(true);
  f->Show();
  Pump();
  int differ = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) differ += ScreenAt(panels[0], x, y) != ScreenAt(panels[1], x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(CountIn(panels[1], clAqua), 120 * 60 / 2);
}

// A form its show handler sizes is centred with the size it shows with.
TEST_F(ControlsTest, AFormIsCentredAfterItsShowHandlerSizedIt) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(0, 0, 200, 100);
  f->SetPosition(poScreenCenter);
  f->SetOnShow([&](TObject*) {
    f->SetBounds(f->Left(), f->Top(), 300, 160);
  });
  f->Show();
  Pump();
  TRect work = Screen->WorkAreaRect();
  EXPECT_EQ(f->Left(), work.left + (work.right - work.left - 300) / 2);
  EXPECT_EQ(f->Top(), work.top + (work.bottom - work.top - 160) / 2);
  delete f;
}

TEST_F(ControlsTest, KeyPreviewAndScreenCentredForms) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(0, 0, 200, 100);
  f->SetPosition(poScreenCenter);
  auto* box = new TFocusBox(f);
  box->SetParent(f);
  std::vector<std::string> log;
  f->SetKeyPreview(true);
  f->SetOnKeyDown([&](TObject*, Word& key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    if (key == 'Q') key = 0;  // eaten by the form
  });
  box->SetOnKeyDown([&](TObject*, Word& key, TShiftState) { log.push_back("box " + std::to_string(key)); });
  f->Show();
  Pump();
  TRect work = Screen->WorkAreaRect();
  EXPECT_EQ(f->Left(), work.left + (work.right - work.left - 200) / 2);
  EXPECT_EQ(f->Top(), work.top + (work.bottom - work.top - 100) / 2);
  ASSERT_EQ(GetFocus(), box->Handle());
  FDisplay.Key('A');
  FDisplay.Key('Q');
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"form 65", "box 65", "form 81"}));
}

TEST_F(ControlsTest, ConstraintsAndCanResizeLimitTheBounds) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* p = new TPanel(f);
  p->SetParent(f);
  p->Constraints()->SetMinWidth(50);
  p->Constraints()->SetMaxHeight(80);
  p->SetBounds(0, 0, 10, 500);
  EXPECT_EQ(p->Width(), 50);
  EXPECT_EQ(p->Height(), 80);
  p->SetOnCanResize([](TObject*, Integer& w, Integer&, bool& ok) { ok = w <= 100; });
  p->SetWidth(150);
  EXPECT_EQ(p->Width(), 50);
  p->SetWidth(90);
  EXPECT_EQ(p->Width(), 90);
  // Aligned to the client, the constraint still holds.
  p->SetAlign(alClient);
  EXPECT_EQ(p->Height(), 80);
}

}  // namespace

namespace {

// Paints a red block at (2, 2)..(6, 6); a full painter also covers the rest with its colour.
class TPrintedBox : public TCustomControl {
  VC_DECLARE_CLASS(TPrintedBox, TCustomControl)
public:
  explicit TPrintedBox(TComponent* AOwner) : TCustomControl(AOwner) {}
  bool FillAll = false;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    if (FillAll) {
      Canvas()->Brush()->SetColor(Color());
      Canvas()->FillRect(ClientRect());
    }
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect{2, 2, 6, 6});
  }
};
VC_IMPLEMENT_CLASS(TPrintedBox) {}

struct TMemDC {
  HDC DC = CreateCompatibleDC(nullptr);
  HBITMAP Bmp;
  HGDIOBJ Old;
  TMemDC(int w, int h) : Bmp(CreateCompatibleBitmap(nullptr, w, h)) {
    Old = SelectObject(DC, Bmp);
    RECT r{0, 0, w, h};
    FillRect(DC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~TMemDC() {
    SelectObject(DC, Old);
    DeleteObject(Bmp);
    DeleteDC(DC);
  }
  COLORREF At(int x, int y) const { return GetPixel(DC, x, y); }
};

TEST_F(ControlsTest, WindowedControlsPrintTheirClientAreaIntoAGivenDC) {
  struct TCase {
    bool DoubleBuffered, Visible;
    LPARAM Flags;
    COLORREF Block, Rest;
  } cases[] = {
      {false, true, PRF_CLIENT, RGB(255, 0, 0), RGB(255, 255, 255)},
      {true, true, PRF_CLIENT, RGB(255, 0, 0), RGB(255, 255, 0)},  // erased inside the DC as in its own buffer
      {false, true, PRF_NONCLIENT, RGB(255, 255, 255), RGB(255, 255, 255)},
      {false, false, PRF_CLIENT | PRF_CHECKVISIBLE, RGB(255, 255, 255), RGB(255, 255, 255)},
      {false, false, PRF_CLIENT, RGB(255, 0, 0), RGB(255, 255, 255)},
  };
  TForm* f = NewForm(50, 50, 200, 150);
  f->Show();
  Pump();
  for (auto& k : cases) {
    auto* box = new TPrintedBox(f);
    box->SetParent(f);
    box->SetBounds(10, 10, 40, 30);
    box->SetColor(clYellow);
    box->SetDoubleBuffered(k.DoubleBuffered);
    box->SetVisible(k.Visible);
    box->HandleNeeded();
    Pump();
    TMemDC dc(40, 30);
    SendMessage(box->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.DC), k.Flags);
    EXPECT_EQ(dc.At(3, 3), k.Block) << k.DoubleBuffered << k.Visible << k.Flags;
    EXPECT_EQ(dc.At(20, 20), k.Rest) << k.DoubleBuffered << k.Visible << k.Flags;
    delete box;
  }
}

TEST_F(ControlsTest, ParentBackgroundShowsTheParentsPaintingUnderTheChild) {
  TForm* f = NewForm(50, 50, 200, 150);
  auto* parent = new TPrintedBox(f);
  parent->SetParent(f);
  parent->SetBounds(0, 0, 100, 80);
  parent->SetColor(clBlue);
  parent->FillAll = true;
  auto* child = new TPrintedBox(parent);
  child->SetParent(parent);
  child->SetBounds(1, 1, 30, 20);
  f->Show();
  Pump();
  TMemDC dc(30, 20);
  EXPECT_EQ(DrawThemeParentBackground(child->Handle(), dc.DC, nullptr), S_OK);
  // The parent's red block (2, 2)..(6, 6) lands at (1, 1)..(5, 5) of the child; blue elsewhere.
  EXPECT_EQ(dc.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dc.At(4, 4), RGB(255, 0, 0));
  EXPECT_EQ(dc.At(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(dc.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.At(29, 19), RGB(0, 0, 255));
}

}  // namespace

namespace {

// Counts the library's colour-change notices it hears.
class TColourListener : public TCustomControl {
  VC_DECLARE_CLASS(TColourListener, TCustomControl)
public:
  explicit TColourListener(TComponent* AOwner) : TCustomControl(AOwner) {}
  int Heard = 0;

protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_SYSCOLORCHANGE) ++Heard;
    TCustomControl::Dispatch(Message);
  }
};
VC_IMPLEMENT_CLASS(TColourListener) {}

class TGraphicListener : public TGraphicControl {
public:
  explicit TGraphicListener(TComponent* AOwner) : TGraphicControl(AOwner) {}
  int Heard = 0;

protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_SYSCOLORCHANGE) ++Heard;
    TGraphicControl::Dispatch(Message);
  }
};

TEST_F(ControlsTest, SystemColourChangesReachEveryControlOfAWindow) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* outer = new TColourListener(f);
  outer->SetParent(f);
  outer->SetBounds(0, 0, 200, 150);
  auto* inner = new TColourListener(f);
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 50, 50);
  auto* graphic = new TGraphicListener(f);
  graphic->SetParent(inner);
  graphic->SetBounds(1, 1, 5, 5);
  auto* sibling = new TColourListener(f);
  sibling->SetParent(f);
  sibling->SetBounds(210, 0, 50, 50);
  f->Show();
  Pump();
  INT index = COLOR_BTNFACE;
  COLORREF old = GetSysColor(COLOR_BTNFACE), colour = RGB(1, 2, 3);
  SetSysColors(1, &index, &colour);
  SetSysColors(1, &index, &old);
  for (int heard : {outer->Heard, inner->Heard, graphic->Heard, sibling->Heard}) EXPECT_EQ(heard, 2);
  // A windowed control told directly passes it to itself and what it holds, not to its siblings.
  SendMessage(outer->Handle(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(outer->Heard, 3);
  EXPECT_EQ(inner->Heard, 3);
  EXPECT_EQ(graphic->Heard, 3);
  EXPECT_EQ(sibling->Heard, 2);
}

// A scroll bar's colour query reaches the library control that owns the bar's window.
TEST_F(ControlsTest, ScrollBarColourQueriesAreReflected) {
  TForm* f = NewForm(0, 0, 300, 200);
  UINT reflected = 0;
  auto* child = new TColourListener(f);
  child->SetParent(f);
  child->SetBounds(0, 0, 50, 50);
  child->SetWindowProc([&reflected, child](TMessage& m) {
    if (m.Msg == CN_CTLCOLORSCROLLBAR) {
      reflected = m.Msg;
      m.Result = 77;
      return;
    }
    child->WndProc(m);
  });
  f->Show();
  Pump();
  EXPECT_EQ(SendMessage(f->Handle(), WM_CTLCOLORSCROLLBAR, 0, reinterpret_cast<LPARAM>(child->Handle())), 77);
  EXPECT_EQ(reflected, CN_BASE + WM_CTLCOLORSCROLLBAR);
}

// A control that offers drag images: a 10 x 10 red image, hot spot (2, 2).
class TImageDragSource : public TCustomControl {
  VC_DECLARE_CLASS(TImageDragSource, TCustomControl)
public:
  explicit TImageDragSource(TComponent* AOwner) : TCustomControl(AOwner), FImages(new TDragImageList(this)) {
    FImages->SetWidth(10);
    FImages->SetHeight(10);
    TBitmap image(10, 10);
    image.Canvas()->Brush()->SetColor(clRed);
    image.Canvas()->FillRect(TRect{0, 0, 10, 10});
    FImages->Add(&image, nullptr);
    FImages->SetDragImage(0, 2, 2);
    SetDragMode(dmAutomatic);
  }
  TDragImageList* GetDragImages() override { return FImages; }
  TDragImageList* FImages;
};
VC_IMPLEMENT_CLASS(TImageDragSource) {}

TEST_F(ControlsTest, DragImagesFollowTheCursorAndShowOverControlsThatWantThem) {
  TForm* f = NewForm(0, 0, 400, 200);
  auto* source = new TImageDragSource(f);
  source->SetParent(f);
  source->SetBounds(10, 10, 50, 50);
  auto* shows = new TPanel(f);
  shows->SetParent(f);
  shows->SetBounds(100, 10, 100, 100);
  shows->SetControlStyle(shows->ControlStyle() + TControlStyle{csDisplayDragImage});
  auto* hides = new TPanel(f);
  hides->SetParent(f);
  hides->SetBounds(250, 10, 100, 100);
  hides->SetControlStyle(hides->ControlStyle() - TControlStyle{csDisplayDragImage});
  f->Show();
  Pump();
  TDragImageList* images = source->FImages;
  bool immediate = Mouse->DragImmediate();
  Mouse->SetDragImmediate(false);
  TPoint start = source->ClientToScreen(TPoint{5, 5});
  FDisplay.MoveMouse(start.x, start.y);
  FDisplay.Press();
  Pump();
  Mouse->SetDragImmediate(immediate);
  EXPECT_FALSE(images->Dragging());  // not before the mouse moved beyond the threshold
  TPoint over = shows->ClientToScreen(TPoint{20, 20});
  FDisplay.MoveMouse(over.x, over.y);
  Pump();
  ASSERT_TRUE(images->Dragging());
  HWND w = images->DragWindow();
  ASSERT_TRUE(w);
  EXPECT_TRUE(IsWindowVisible(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, over.x - 2);
  EXPECT_EQ(r.top, over.y - 2);
  COLORREF seen = ScreenAt(over.x + 3, over.y + 3);  // the image, blended over the panel
  EXPECT_GT(GetRValue(seen), 200);
  EXPECT_LT(GetGValue(seen), 128);
  // The image lets the mouse through: the target under the cursor is still the panel.
  EXPECT_EQ(FindDragTarget(over, false), shows);
  TPoint away = hides->ClientToScreen(TPoint{20, 20});
  FDisplay.MoveMouse(away.x, away.y);
  Pump();
  EXPECT_FALSE(IsWindowVisible(w));
  FDisplay.MoveMouse(over.x + 5, over.y);
  Pump();
  EXPECT_TRUE(IsWindowVisible(w));
  // The drag object hides and shows the image on request (a target repainting under it).
  source->FImages->HideDragImage();
  EXPECT_FALSE(IsWindowVisible(w));
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(images->Dragging());
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(source->Dragging());
}

TEST_F(ControlsTest, DragObjectsShowAndHideTheirControlsImages) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* source = new TImageDragSource(f);
  source->SetParent(f);
  source->SetBounds(10, 10, 50, 50);
  f->Show();
  Pump();
  TDragControlObject object(source);
  EXPECT_EQ(object.GetDragImages(), source->FImages);
  TDragObject plain;
  EXPECT_EQ(plain.GetDragImages(), nullptr);
  plain.ShowDragImage();  // nothing to show: nothing happens
  ASSERT_TRUE(source->FImages->BeginDrag(GetDesktopWindow(), 100, 100));
  HWND w = source->FImages->DragWindow();
  object.HideDragImage();
  EXPECT_FALSE(IsWindowVisible(w));
  object.ShowDragImage();
  EXPECT_TRUE(IsWindowVisible(w));
  source->FImages->EndDrag();
}

// Code that takes over a control's painting still paints its non-windowed children, at their places
// and only those.
TEST_F(ControlsTest, PaintChildControlsDrawsOnlyTheNonWindowedChildren) {
  TForm* f = NewForm(0, 0, 300, 200);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(0, 0, 120, 60);
  auto* box = new TPaintBox(f);
  box->SetParent(panel);
  box->SetBounds(10, 10, 20, 20);
  box->SetOnPaint([box](TObject*) {
    box->Canvas()->Brush()->SetColor(clRed);
    box->Canvas()->FillRect(TRect{0, 0, 20, 20});
  });
  auto* inner = new TPanel(f);
  inner->SetParent(panel);
  inner->SetBounds(60, 10, 20, 20);
  inner->SetParentBackground(false);
  inner->SetColor(clNavy);
  f->Show();
  Pump();
  TBitmap b(120, 60);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 120, 60});
  PaintChildControls(panel, b.Canvas()->Handle());
  auto at = [&](int x, int y) { return static_cast<COLORREF>(b.Canvas()->Pixels(x, y)) & 0xFFFFFF; };
  EXPECT_EQ(at(20, 20), ColorToRGB(clRed));
  EXPECT_EQ(at(70, 20), RGB(255, 255, 255));  // a windowed child paints itself
  EXPECT_EQ(at(5, 5), RGB(255, 255, 255));
}

}  // namespace

namespace {

TEST(FitFrameRectTest, KeepsTheFramesProportionsCentred) {
  struct Case {
    int fw, fh;
    TRect want;
  } cases[] = {
      {640, 480, {0, 0, 360, 270}},     // same proportions: the whole area
      {1280, 720, {0, 34, 360, 236}},   // wide: 202.5 rounds to 202, bands above and below
      {480, 640, {79, 0, 281, 270}},    // tall: bands left and right
      {0, 480, {0, 0, 0, 0}},           // no picture
      {640, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TRect r = FitFrameRect(TRect{0, 0, 360, 270}, c.fw, c.fh);
    EXPECT_EQ(r.left, c.want.left) << c.fw << "x" << c.fh;
    EXPECT_EQ(r.top, c.want.top) << c.fw << "x" << c.fh;
    EXPECT_EQ(r.right, c.want.right) << c.fw << "x" << c.fh;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.fw << "x" << c.fh;
  }
}

TEST_F(ControlsTest, PanelShowsItsVideoFrameCentredOnBlack) {
  TForm* f = NewForm(50, 50, 400, 320);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 10, 360, 270);
  panel->SetBevelOuter(bvNone);
  panel->SetParentBackground(false);
  panel->SetColor(clWhite);
  f->Show();
  Pump();
  std::vector<uint32_t> red(1280 * 720, 0xFFFF0000u);  // BGRA little-endian: red
  ASSERT_TRUE(SetWindowFrame(panel->Handle(), red.data(), 1280, 720, 1280 * 4));
  Pump();
  panel->Update();
  Pump();
  EXPECT_EQ(ScreenAt(panel, 180, 10), RGB(0, 0, 0));    // band above
  EXPECT_EQ(ScreenAt(panel, 180, 33), RGB(0, 0, 0));
  EXPECT_EQ(ScreenAt(panel, 180, 34), RGB(255, 0, 0));  // the picture
  EXPECT_EQ(ScreenAt(panel, 0, 135), RGB(255, 0, 0));
  EXPECT_EQ(ScreenAt(panel, 359, 235), RGB(255, 0, 0));
  EXPECT_EQ(ScreenAt(panel, 180, 236), RGB(0, 0, 0));   // band below
  // Without a frame the panel is its own colour again.
  ASSERT_TRUE(SetWindowFrame(panel->Handle(), nullptr, 0, 0, 0));
  Pump();
  panel->Update();
  Pump();
  EXPECT_EQ(ScreenAt(panel, 180, 10), RGB(255, 255, 255));
}

// Counts the messages of its own that reach it, and lets a test part it from its window.
class TSwapBox : public TCustomControl {
  VC_DECLARE_CLASS(TSwapBox, TCustomControl)
public:
  static constexpr UINT WM_PING = WM_USER + 7;
  explicit TSwapBox(TComponent* AOwner) : TCustomControl(AOwner) {}
  int Pings = 0, Destroys = 0;
  HWND Forget() { return ForgetHandle(); }
  void Take(HWND Wnd) { TakeHandle(Wnd); }

protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_PING) ++Pings;
    if (Message.Msg == WM_DESTROY) ++Destroys;
    TCustomControl::Dispatch(Message);
  }
};
VC_IMPLEMENT_CLASS(TSwapBox) {}

// A child hidden or shown while its form is hidden is so when the form shows again; one hidden
// then would otherwise come back over its neighbours.
TEST_F(ControlsTest, AChildHiddenWhileItsFormIsHiddenStaysHiddenWhenTheFormShows) {
  TForm* f = NewForm(50, 50, 300, 200);
  auto* under = new TPanel(f);
  under->SetParent(f);
  under->SetBounds(10, 10, 100, 80);
  auto* over = new TPanel(f);
  over->SetParent(f);
  over->SetBounds(10, 10, 100, 80);
  f->Show();
  Pump();
  POINT centre{60, 50};
  ClientToScreen(f->Handle(), &centre);
  ASSERT_EQ(WindowFromPoint(centre), over->Handle());
  f->Hide();
  over->SetVisible(false);
  f->Show();
  Pump();
  EXPECT_FALSE(IsWindowVisible(over->Handle()));
  EXPECT_FALSE(over->Showing());
  EXPECT_EQ(WindowFromPoint(centre), under->Handle());
  f->Hide();
  over->SetVisible(true);
  under->SetVisible(false);
  f->Show();
  Pump();
  EXPECT_TRUE(IsWindowVisible(over->Handle()));
  EXPECT_TRUE(over->Showing());
  EXPECT_FALSE(IsWindowVisible(under->Handle()));
  EXPECT_EQ(WindowFromPoint(centre), over->Handle());
}

TEST_F(ControlsTest, AControlForgetsItsWindowWithoutDestroyingItAndTakesItBack) {
  TForm* f = NewForm(50, 50, 300, 200);
  f->Show();
  auto* box = new TSwapBox(f);
  box->SetParent(f);
  box->SetBounds(10, 10, 60, 40);
  box->SetCaption("first");
  Pump();
  const HWND first = box->Handle();
  ASSERT_TRUE(IsWindowVisible(first));
  EXPECT_EQ(box->Forget(), first);
  // The window lives on by itself: nothing of it reaches the control, which has no window now and
  // keeps its text for the next one.
  EXPECT_TRUE(IsWindow(first));
  EXPECT_FALSE(box->HandleAllocated());
  EXPECT_FALSE(box->Showing());
  EXPECT_EQ(FindControl(first), nullptr);
  SendMessage(first, TSwapBox::WM_PING, 0, 0);
  EXPECT_EQ(box->Pings, 0);
  EXPECT_EQ(box->Caption(), "first");
  // A second window of the control, made while the first is forgotten, is a new one; forgotten
  // too, and destroyed by itself, it takes nothing of the control with it.
  const HWND second = box->Handle();
  EXPECT_NE(second, first);
  EXPECT_EQ(box->Forget(), second);
  DestroyWindow(second);
  EXPECT_EQ(box->Destroys, 0);
  EXPECT_FALSE(box->HandleAllocated());
  // Taken back, the first window is the control's again as it was: its messages, its lookup, its
  // visibility.
  box->Take(first);
  EXPECT_EQ(box->Handle(), first);
  EXPECT_EQ(FindControl(first), box);
  EXPECT_TRUE(box->Showing());
  SendMessage(first, TSwapBox::WM_PING, 0, 0);
  EXPECT_EQ(box->Pings, 1);
  // A window another control holds changes hands: that control lets go of it, nothing is destroyed.
  auto* other = new TSwapBox(f);
  other->SetParent(f);
  other->SetBounds(80, 10, 60, 40);
  Pump();
  const HWND taken = other->Handle();
  box->Take(taken);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(box->Destroys, 1);
  EXPECT_FALSE(other->HandleAllocated());
  EXPECT_EQ(box->Handle(), taken);
  SendMessage(taken, TSwapBox::WM_PING, 0, 0);
  EXPECT_EQ(box->Pings, 2);
  EXPECT_EQ(other->Pings, 0);
  // The control's own end destroys the window it holds.
  delete box;
  EXPECT_FALSE(IsWindow(taken));
}

// A command of a control's own context menu may free the control, its parent or the menu; the
// click or key that opened the menu then ends without touching what is gone.
TEST_F(ControlsTest, AControlFreedByItsOwnContextMenusCommandIsLeftAlone) {
  enum class Freed { Control, Parent, Menu, Form };
  enum class Open { RightClick, MenuKey, ShiftF10 };
  struct Case {
    const char* Name;
    Freed What;
    Open How;
  };
  const Case cases[] = {
      {"control, right click", Freed::Control, Open::RightClick},
      {"parent, right click", Freed::Parent, Open::RightClick},
      {"menu, right click", Freed::Menu, Open::RightClick},
      {"control, menu key", Freed::Control, Open::MenuKey},
      {"parent, menu key", Freed::Parent, Open::MenuKey},
      {"menu, menu key", Freed::Menu, Open::MenuKey},
      {"control, Shift+F10", Freed::Control, Open::ShiftF10},
      {"parent, Shift+F10", Freed::Parent, Open::ShiftF10},
      {"form, right click", Freed::Form, Open::RightClick},
      {"form, menu key", Freed::Form, Open::MenuKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Integer formsBefore = Screen->FormCount();
    TForm* f = NewForm(60, 60, 300, 200);
    auto* holder = new TPanel(f);
    holder->SetParent(f);
    holder->SetBounds(10, 10, 200, 120);
    auto* target = new TFocusBox(f);
    target->SetParent(holder);
    target->SetBounds(20, 20, 80, 40);
    int mouseUps = 0, commands = 0;
    target->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++mouseUps; });
    TPopupMenu* menu = nullptr;
    menu = NewChosenMenu(f, [&] {
      ++commands;
      switch (c.What) {
        case Freed::Control: delete target; break;
        case Freed::Parent: delete holder; break;
        case Freed::Menu: delete menu; break;
        case Freed::Form: delete f; break;
      }
    });
    target->SetPopupMenu(menu);
    f->Show();
    Pump();
    if (c.How == Open::RightClick) {
      TPoint p = target->ClientToScreen(TPoint{10, 10});
      FDisplay.Click(p.x, p.y, VK_RBUTTON);
    } else {
      target->SetFocus();
      Pump();
      ASSERT_EQ(GetFocus(), target->Handle());
      if (c.How == Open::MenuKey) {
        FDisplay.Key(VK_APPS);
      } else {
        FDisplay.KeyDown(VK_SHIFT);
        FDisplay.Key(VK_F10);
        FDisplay.KeyUp(VK_SHIFT);
      }
    }
    Pump();
    EXPECT_EQ(commands, 1);
    if (c.What == Freed::Menu) {
      EXPECT_EQ(target->PopupMenu(), nullptr);
      if (c.How == Open::RightClick) {
        EXPECT_EQ(mouseUps, 1);  // the control lives on and hears its release
      }
    } else if (c.What == Freed::Form) {
      EXPECT_EQ(mouseUps, 0);
      EXPECT_EQ(Screen->FormCount(), formsBefore);
      continue;
    } else {
      EXPECT_EQ(mouseUps, 0);
      EXPECT_EQ(c.What == Freed::Parent ? f->ControlCount() : holder->ControlCount(), 0);
    }
    delete f;
    Pump();
  }
}

// A control without a window of its own opens its context menu on a right click as a windowed
// one does; its command may free it or its form, and the click ends without touching them.
TEST_F(ControlsTest, AGraphicControlsContextMenuOpensOnARightClick) {
  enum class Freed { Nothing, Control, Form };
  for (Freed what : {Freed::Nothing, Freed::Control, Freed::Form}) {
    SCOPED_TRACE(static_cast<int>(what));
    TForm* f = NewForm(60, 60, 300, 200);
    auto* box = new TPaintBox(f);
    box->SetParent(f);
    box->SetBounds(20, 20, 80, 40);
    int mouseUps = 0, popups = 0, commands = 0;
    box->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++mouseUps; });
    TPopupMenu* menu = nullptr;
    menu = NewChosenMenu(
        f,
        [&] {
          ++commands;
          if (what == Freed::Control) delete box;
          if (what == Freed::Form) delete f;
        },
        [&] {
          ++popups;
          EXPECT_EQ(menu->PopupComponent(), box);
        });
    box->SetPopupMenu(menu);
    f->Show();
    Pump();
    const TPoint p = f->ClientToScreen(TPoint{30, 30});
    FDisplay.Click(p.x, p.y, VK_RBUTTON);
    Pump();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(mouseUps, 1);  // the release reaches the control before its menu opens
    if (what == Freed::Form) continue;
    EXPECT_EQ(f->ControlCount(), what == Freed::Control ? 0 : 1);
    delete f;
    Pump();
  }
}

// A right click on a control without a menu of its own opens its parent's menu through the
// parent: the parent's OnContextPopup runs first, once, and may keep the menu closed.
TEST_F(ControlsTest, AParentsContextMenuOpensThroughTheParent) {
  for (bool windowed : {true, false}) {
    for (bool handled : {false, true}) {
      SCOPED_TRACE(std::string(windowed ? "windowed child" : "graphic child") + (handled ? ", handled" : ""));
      TForm* f = NewForm(60, 60, 300, 200);
      auto* holder = new TPanel(f);
      holder->SetParent(f);
      holder->SetBounds(10, 10, 200, 120);
      TControl* child = windowed ? static_cast<TControl*>(new TPanel(f)) : new TPaintBox(f);
      child->SetParent(holder);
      child->SetBounds(20, 20, 80, 40);
      int popups = 0, commands = 0, asked = 0, childAsked = 0;
      TPopupMenu* menu = nullptr;
      menu = NewChosenMenu(f, [&] { ++commands; }, [&] {
        ++popups;
        EXPECT_EQ(menu->PopupComponent(), holder);
      });
      holder->SetPopupMenu(menu);
      holder->SetOnContextPopup([&](TObject* Sender, TPoint At, bool& Handled) {
        asked += Sender == holder;
        EXPECT_EQ(At, (TPoint{30, 30}));  // in the parent's client coordinates
        Handled = handled;
      });
      child->SetOnContextPopup([&](TObject*, TPoint, bool&) { ++childAsked; });
      f->Show();
      Pump();
      const TPoint p = holder->ClientToScreen(TPoint{30, 30});
      FDisplay.Click(p.x, p.y, VK_RBUTTON);
      Pump();
      EXPECT_EQ(childAsked, 1);
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(popups, handled ? 0 : 1);
      EXPECT_EQ(commands, handled ? 0 : 1);
      delete f;
      Pump();
    }
  }
}

// The menu's closing handler and its command may free the menu or the chosen item: a command
// whose item is gone does not run, and a failure reaches the program's handler naming the menu
// only while it lives.
TEST_F(ControlsTest, AMenuFreedAroundItsCommandIsNeverNamedOrUsedAgain) {
  enum class Step { None, CloseFreesMenu, CloseFreesItem, CommandFreesMenu };
  struct Case {
    const char* Name;
    Step Frees;
    bool Raises;
    int Commands;
    int Failures;
    bool NamesMenu;
  };
  const Case cases[] = {
      {"nothing freed, command raises", Step::None, true, 1, 1, true},
      {"command frees the menu and raises", Step::CommandFreesMenu, true, 1, 1, false},
      {"closing frees the menu", Step::CloseFreesMenu, false, 0, 0, false},
      {"closing frees the chosen item", Step::CloseFreesItem, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = NewForm(60, 60, 300, 200);
    f->Show();
    Pump();
    int commands = 0, failures = 0;
    TObject* named = nullptr;
    TPopupMenu* menu = nullptr;
    // The handlers live in what they free: they read nothing of their own after the delete.
    menu = NewChosenMenu(f, [&] {
      ++commands;
      const bool raises = c.Raises;
      if (c.Frees == Step::CommandFreesMenu) delete std::exchange(menu, nullptr);
      if (raises) throw Exception("the command failed");
    });
    TPopupMenu* const shown = menu;
    menu->SetOnClose([&](TObject*) {
      if (c.Frees == Step::CloseFreesMenu)
        delete std::exchange(menu, nullptr);
      else if (c.Frees == Step::CloseFreesItem)
        delete menu->Items()->Items(0);
    });
    Application->SetOnException([&](TObject* sender, Exception&) {
      ++failures;
      named = sender;
    });
    shown->Popup(100, 100);
    Pump();
    Application->SetOnException({});
    EXPECT_EQ(commands, c.Commands);
    EXPECT_EQ(failures, c.Failures);
    EXPECT_EQ(named, c.NamesMenu ? shown : nullptr);
    delete f;
    Pump();
  }
}

}  // namespace
