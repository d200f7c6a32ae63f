#include "VclTestUtil.h"

#include "ImageCodecs.h"
#include "StdCtl.h"
#include "Streaming.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

VC_IMPLEMENT_CLASS(TFocusBox) {}

namespace {

// The sample form: its layout names the fields and the handlers below.
class TSampleForm : public TForm {
  VC_DECLARE_CLASS(TSampleForm, TForm)
public:
  explicit TSampleForm(TComponent* AOwner) : TForm(AOwner) {}

  TPanel* TopPanel = nullptr;
  TPanel* Side = nullptr;
  TLabel* Info = nullptr;
  TImage* Pic = nullptr;
  TTimer* Tick = nullptr;
  TBevel* Line = nullptr;

  std::vector<std::string> Events;
  int Ticks = 0;
  bool ThrowInClick = false;
  bool ThrowInTimer = false;

  void InfoClick(TObject*) {
    Events.push_back("click");
    if (ThrowInClick) throw EInvalidOperation("click failed");
  }
  void InfoEnter(TObject*) { Events.push_back("enter"); }
  void InfoLeave(TObject*) { Events.push_back("leave"); }
  void TickTimer(TObject*) {
    ++Ticks;
    if (ThrowInTimer) throw EConvertError("timer failed");
  }
};

VC_IMPLEMENT_CLASS(TSampleForm) {
  c.Field("TopPanel", &TSampleForm::TopPanel);
  c.Field("Side", &TSampleForm::Side);
  c.Field("Info", &TSampleForm::Info);
  c.Field("Pic", &TSampleForm::Pic);
  c.Field("Tick", &TSampleForm::Tick);
  c.Field("Line", &TSampleForm::Line);
  c.Method("InfoClick", &TSampleForm::InfoClick);
  c.Method("InfoEnter", &TSampleForm::InfoEnter);
  c.Method("InfoLeave", &TSampleForm::InfoLeave);
  c.Method("TickTimer", &TSampleForm::TickTimer);
}

const char* const kSampleLayout = R"(object SampleForm: TSampleForm
  Left = 100
  Top = 80
  Width = 320
  Height = 240
  Caption = 'Sample'
  Position = poDesigned
  object TopPanel: TPanel
    Align = alTop
    Height = 40
    Caption = 'Top'
    ParentBackground = False
    Color = clBtnFace
  end
  object Side: TPanel
    Align = alLeft
    Width = 60
    BevelOuter = bvLowered
    ParentBackground = False
    Color = clWhite
  end
  object Info: TLabel
    Left = 80
    Top = 60
    Caption = 'Hello'
    Color = clYellow
    Transparent = False
    OnClick = InfoClick
    OnMouseEnter = InfoEnter
    OnMouseLeave = InfoLeave
  end
  object Pic: TImage
    Left = 200
    Top = 120
    Width = 40
    Height = 30
    Anchors = [akRight, akBottom]
  end
  object Line: TBevel
    Left = 80
    Top = 100
    Width = 100
    Height = 10
    Shape = bsTopLine
  end
  object Tick: TTimer
    Interval = 100
    OnTimer = TickTimer
  end
end
)";

class FormsTest : public TVclTest {
protected:
  TSampleForm* LoadSample() {
    RegisterClasses({TSampleForm::StaticClass()});
    auto* f = new TSampleForm(Application);
    ReadComponentFromText(kSampleLayout, f);
    f->AfterConstruction();
    return f;
  }
};

TEST_F(FormsTest, LayoutFormIsAlignedAnchoredAndPainted) {
  TSampleForm* f = LoadSample();
  ASSERT_NE(f->TopPanel, nullptr);
  ASSERT_NE(f->Pic, nullptr);
  ASSERT_NE(f->Tick, nullptr);
  TBitmap pic(40, 30);
  pic.Canvas()->Brush()->SetColor(clRed);
  pic.Canvas()->FillRect(TRect{0, 0, 40, 30});
  f->Pic->Picture()->SetBitmap(&pic);
  f->Show();
  Pump();
  ASSERT_TRUE(f->HandleAllocated());
  TRect cr = f->ClientRect();
  EXPECT_LT(cr.right, 320);  // the frame takes its part
  // Aligned: the top panel spans the client width, the side panel fills the rest of the left edge.
  EXPECT_EQ(f->TopPanel->BoundsRect(), (TRect{0, 0, cr.right, 40}));
  EXPECT_EQ(f->Side->BoundsRect(), (TRect{0, 40, 60, cr.bottom}));

  // Bevels: raised on top (highlight top-left, shadow bottom-right), lowered on the side.
  EXPECT_EQ(ScreenAt(f->TopPanel, 0, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(ScreenAt(f->TopPanel, f->TopPanel->Width() - 1, 39), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenAt(f->Side, 0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenAt(f->Side, 59, f->Side->Height() - 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(ScreenAt(f->Side, 30, 30), ColorToRGB(clWhite));
  // Captions: text pixels in the middle of the top panel and on the label.
  int panelArea = f->TopPanel->Width() * 40;
  EXPECT_GT(panelArea - CountIn(f->TopPanel, clBtnFace), f->TopPanel->Width() * 2 + 80 + 10);  // bevel + text
  int labelArea = f->Info->Width() * f->Info->Height();
  EXPECT_GT(CountIn(f->Info, clYellow), labelArea / 3);
  EXPECT_GT(labelArea - CountIn(f->Info, clYellow), 10);
  // The bevel line, the picture.
  EXPECT_EQ(ScreenAt(f->Line, 10, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenAt(f->Line, 10, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(ScreenAt(f->Pic, 5, 5), RGB(255, 0, 0));

  // Anchored to the right and bottom: follows the growing form.
  TRect before = f->Pic->BoundsRect();
  f->SetBounds(f->Left(), f->Top(), 370, 260);
  Pump();
  EXPECT_EQ(f->Pic->Left(), before.left + 50);
  EXPECT_EQ(f->Pic->Top(), before.top + 20);
  EXPECT_EQ(f->Pic->Width(), 40);
  EXPECT_EQ(f->TopPanel->Width(), f->ClientWidth());
  EXPECT_EQ(ScreenAt(f->Pic, 5, 5), RGB(255, 0, 0));
}

// A layout that names the anchors after the bounds: the bounds stay as read, and the anchors act
// from there.
TEST_F(FormsTest, AnchorsReadAfterTheBoundsKeepTheBounds) {
  auto* f = new TForm(Application);
  ReadComponentFromText("object F: TForm\n  ClientWidth = 300\n  ClientHeight = 200\n"
                        "  object P: TPanel\n    Left = 10\n    Top = 20\n    Width = 200\n    Height = 150\n"
                        "    Anchors = [akLeft, akTop, akRight, akBottom]\n  end\n"
                        "  object B: TPanel\n    Left = 220\n    Top = 170\n    Width = 60\n    Height = 20\n"
                        "    Anchors = [akRight, akBottom]\n  end\nend\n",
                        f);
  f->AfterConstruction();
  auto* p = static_cast<TControl*>(f->FindComponent("P"));
  auto* b = static_cast<TControl*>(f->FindComponent("B"));
  ASSERT_TRUE(p && b);
  EXPECT_EQ(p->BoundsRect(), (TRect{10, 20, 210, 170}));
  EXPECT_EQ(b->BoundsRect(), (TRect{220, 170, 280, 190}));
  f->SetClientWidth(f->ClientWidth() + 40);
  f->SetClientHeight(f->ClientHeight() + 30);
  EXPECT_EQ(p->BoundsRect(), (TRect{10, 20, 250, 200}));
  EXPECT_EQ(b->BoundsRect(), (TRect{260, 200, 320, 220}));
  delete f;
}

// A layout's client size is the client area the window gets, inside whatever frame its border
// style gives it; the frame is known before the window exists.
TEST_F(FormsTest, ALayoutsClientSizeIsInsideTheFrame) {
  for (const char* border : {"bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsNone"}) {
    auto* f = new TForm(Application);
    ReadComponentFromText(std::string("object F: TForm\n  BorderStyle = ") + border +
                              "\n  ClientWidth = 280\n  ClientHeight = 124\n"
                              "  object P: TPanel\n    Align = alClient\n  end\nend\n",
                          f);
    f->AfterConstruction();
    EXPECT_EQ(f->ClientWidth(), 280) << border;
    EXPECT_EQ(f->ClientHeight(), 124) << border;
    f->Show();
    Pump();
    RECT r{};
    ::GetClientRect(f->Handle(), &r);
    EXPECT_EQ(r.right, 280) << border;
    EXPECT_EQ(r.bottom, 124) << border;
    EXPECT_EQ(static_cast<TControl*>(f->FindComponent("P"))->BoundsRect(), (TRect{0, 0, 280, 124})) << border;
    if (std::string(border) != "bsNone") {
      EXPECT_GT(f->Height(), 124 + 10) << border;
    }
    delete f;
  }
}

// Measuring a placed form before its window exists creates no windows: a window created while
// a parent lays out would size that parent again from its first WM_SIZE. The measure still
// matches the client area the window gets.
TEST_F(FormsTest, MeasuringAPlacedFormCreatesNoWindows) {
  for (TBorderStyle border : {bsNone, bsSingle, bsSizeable, bsDialog, bsSizeToolWin}) {
    auto* host = new TForm(nullptr);
    host->SetBounds(100, 100, 300, 200);
    auto* inner = new TForm(host);
    inner->SetBorderStyle(border);
    inner->SetParent(host);
    inner->SetBounds(10, 20, 120, 80);
    const TRect measured = inner->ClientRect();
    EXPECT_FALSE(host->HandleAllocated()) << border;
    EXPECT_FALSE(inner->HandleAllocated()) << border;
    host->Show();
    inner->Show();
    Pump();
    RECT r{};
    ::GetClientRect(inner->Handle(), &r);
    EXPECT_EQ(measured, (TRect{0, 0, r.right, r.bottom})) << border;
    if (border == bsSizeable) {
      EXPECT_LT(measured.right, 120);
    }
    delete host;
  }
}

// The application's message box and its exception box are the platform's modal box, owned by the
// active form (disabled while the box waits) and answered there.
// A focusable control that notes who told it to cancel its mode.
class TCancelBox : public TFocusBox {
public:
  using TFocusBox::TFocusBox;
  std::vector<LPARAM> Told;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_CANCELMODE) Told.push_back(Message.LParam);
    TFocusBox::Dispatch(Message);
  }
};

// A control with an accelerator in its caption that answers while it is enabled, as the bitmap
// buttons of the control families do.
class TAccelBox : public TFocusBox {
public:
  using TFocusBox::TFocusBox;
  int Answers = 0;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(Message.WParam), Caption()) && Enabled()) {
      ++Answers;
      Message.Result = 1;
      return;
    }
    TFocusBox::Dispatch(Message);
  }
};

// Alt and a letter reach the accelerators of what the form shows, from whichever control has the
// keyboard, also one that takes characters; a control on a hidden page answers none.
TEST_F(FormsTest, AltAndALetterReachTheShownAcceleratorsFromAnyControl) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(40, 40, 300, 200);
  TPanel* pages[2];
  TAccelBox* resets[2];
  for (int i = 0; i < 2; ++i) {
    pages[i] = new TPanel(f);
    pages[i]->SetParent(f);
    pages[i]->SetBounds(0, 0, 300, 120);
    resets[i] = new TAccelBox(f);
    resets[i]->SetParent(pages[i]);
    resets[i]->SetCaption("&Reset");
    resets[i]->SetName(i == 0 ? "Hidden" : "Shown");
  }
  pages[0]->SetVisible(false);
  auto* edit = new TEdit(f);
  edit->SetParent(pages[1]);
  edit->SetBounds(60, 10, 100, 21);
  auto* outside = new TFocusBox(f);
  outside->SetParent(f);
  outside->SetTop(140);
  f->Show();
  Pump();
  for (TWinControl* keyboard : {static_cast<TWinControl*>(outside), static_cast<TWinControl*>(edit),
                                static_cast<TWinControl*>(resets[1])}) {
    SCOPED_TRACE(keyboard->ClassName());
    keyboard->SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), keyboard->Handle());
    resets[0]->Answers = resets[1]->Answers = 0;
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key('R', "r");
    FDisplay.KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(resets[0]->Answers, 0);
    EXPECT_EQ(resets[1]->Answers, 1);
  }
  EXPECT_EQ(edit->Text(), "");
}

// A hot key past ASCII reaches the form whole, though its UTF-8 bytes come one message each: it
// answers its letter in either case, and not another letter that shares its first byte.
TEST_F(FormsTest, AltAndALetterPastAsciiReachTheAcceleratorWhole) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(40, 40, 300, 200);
  auto* box = new TAccelBox(f);
  box->SetParent(f);
  auto* edit = new TEdit(f);
  edit->SetParent(f);
  edit->SetBounds(60, 60, 100, 21);
  f->Show();
  Pump();
  edit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  struct Case {
    const char* Caption;
    const char* Typed;
    int Answers;
  };
  const Case cases[] = {
      {"&\u00dcber", "\u00fc", 1},                    // Über, ü
      {"&\u00dcber", "\u00f6", 0},                    // Über, ö
      {"&\u0420\u0430\u0431\u043e\u0442\u0430", "\u0440", 1},  // Работа, р (another first byte than Р)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + " typed " + c.Typed);
    box->SetCaption(c.Caption);
    box->Answers = 0;
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key(VK_OEM_1, c.Typed);
    FDisplay.KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(box->Answers, c.Answers);
  }
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(FormsTest, OnlyTheActiveFormsFocusedControlIsToldToCancelItsMode) {
  auto* f = CreateForm<TForm>(Application);
  auto* a = new TCancelBox(f);
  a->SetParent(f);
  auto* b = new TCancelBox(f);
  b->SetParent(f);
  auto* other = CreateForm<TForm>(Application);
  f->Show();
  Pump();
  ASSERT_TRUE(f->Active());
  ASSERT_EQ(f->ActiveControl(), a);
  f->SendCancelMode(b);
  EXPECT_EQ(a->Told, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(b)}));
  EXPECT_TRUE(b->Told.empty());
  // An inactive form tells nobody, nor does an active form without a focused control.
  other->Show();
  SetActiveWindow(other->Handle());
  Pump();
  ASSERT_FALSE(f->Active());
  a->Told.clear();
  f->SendCancelMode(nullptr);
  other->SendCancelMode(nullptr);
  EXPECT_TRUE(a->Told.empty());
  EXPECT_TRUE(b->Told.empty());
}

TEST_F(FormsTest, ApplicationBoxesAreModalBoxesOwnedByTheActiveForm) {
  Application->SetTitle("Converter");
  auto* main = CreateForm<TForm>(Application);
  main->SetBounds(10, 10, 300, 200);
  main->Show();
  auto* active = CreateForm<TForm>(Application);
  active->SetBounds(40, 40, 300, 200);
  active->Show();
  Pump();
  ASSERT_EQ(Screen->ActiveForm(), active);
  struct TSeen {
    String Caption;
    HWND Owner = nullptr;
    bool OwnerEnabled = true;
  };
  std::vector<TSeen> seen;
  // While a box waits, a timer of the main form looks at it and answers it with Escape.
  TTimer* looker = new TTimer(main);
  looker->SetInterval(10);
  looker->SetOnTimer([&](TObject*) {
    HWND box = FindWindow("StdCtl.MessageBox", nullptr);
    if (!box) return;
    char caption[64] = {};
    GetWindowText(box, caption, sizeof caption);
    seen.push_back({caption, GetWindow(box, GW_OWNER), IsWindowEnabled(active->Handle()) != FALSE});
    FDisplay.Key(VK_ESCAPE);
  });
  AdvanceClock(20);
  EXPECT_EQ(Application->MessageBox("Delete the list?", "Question", MB_OKCANCEL), IDCANCEL);
  Exception failure("Cannot write the file");
  AdvanceClock(20);
  Application->ShowException(failure);
  looker->SetEnabled(false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Caption, "Question");
  EXPECT_EQ(seen[1].Caption, "Converter");
  for (const TSeen& s : seen) {
    EXPECT_EQ(s.Owner, active->Handle());
    EXPECT_FALSE(s.OwnerEnabled);
  }
  EXPECT_TRUE(IsWindowEnabled(active->Handle()));
  EXPECT_EQ(FindWindow("StdCtl.MessageBox", nullptr), nullptr);
}

// A component class that a control unit groups with the controls, as the style units do.
class TGroupedHelper : public TComponent {
  VC_DECLARE_CLASS(TGroupedHelper, TComponent)
public:
  explicit TGroupedHelper(TComponent* AOwner) : TComponent(AOwner) {}
};
VC_IMPLEMENT_CLASS(TGroupedHelper) {}

// The start-up activates the controls' class group: a layout naming a class grouped with the
// controls reads without the caller activating anything, and the common classes stay visible.
TEST_F(FormsTest, LayoutsReadClassesGroupedWithTheControlsFromTheStart) {
  EXPECT_EQ(ClassGroupOf(TPanel::StaticClass()), TControl::StaticClass());
  RegisterClass(TGroupedHelper::StaticClass());
  GroupDescendentsWith(TGroupedHelper::StaticClass(), TControl::StaticClass());
  auto* f = new TForm(nullptr);
  f->SetName("Host");
  ReadComponentFromText("object Host: TForm\n  object Helper: TGroupedHelper\n  end\n"
                        "  object P: TPanel\n  end\nend\n",
                        f);
  EXPECT_NE(dynamic_cast<TGroupedHelper*>(f->FindComponent("Helper")), nullptr);
  EXPECT_NE(dynamic_cast<TPanel*>(f->FindComponent("P")), nullptr);
  EXPECT_EQ(GetClass("TBitmap"), TBitmap::StaticClass());
  delete f;
  UnRegisterClass(TGroupedHelper::StaticClass());
}

// A name at the head of a reference finds one of the screen's forms, whatever its case, so a
// layout can point at a control of another form; a form that went is found no more.
TEST_F(FormsTest, AReferenceToAnotherFormsControlFindsThatForm) {
  auto* other = new TForm(nullptr);
  other->SetName("Other");
  auto* menu = new TPopupMenu(other);
  menu->SetName("Actions");
  auto* panel = new TPanel(other);
  panel->SetName("Panel");
  struct TCase {
    const char* Name;
    TComponent* Found;
  } cases[] = {{"Other", other}, {"OTHER", other}, {"Actions", nullptr}, {"Panel", nullptr}, {"", nullptr},
               {"Missing", nullptr}};
  for (const TCase& k : cases) EXPECT_EQ(FindGlobalComponent(k.Name), k.Found) << k.Name;
  auto* f = new TForm(nullptr);
  f->SetName("Host");
  ReadComponentFromText("object Host: TForm\n  object P: TPanel\n    PopupMenu = Other.Actions\n  end\nend\n", f);
  auto* p = dynamic_cast<TPanel*>(f->FindComponent("P"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PopupMenu(), menu);
  delete other;
  EXPECT_EQ(FindGlobalComponent("Other"), nullptr);
  EXPECT_EQ(p->PopupMenu(), nullptr);
  delete f;
}

// A panel that fails to read frees the controls it already holds; the reader must not touch them
// afterwards (the sanitizer run sees the stale access), and the form is left without them.
TEST_F(FormsTest, AFailedReadOfAParentForgetsTheControlsItFreed) {
  auto* f = new TForm(nullptr);
  const char* layouts[] = {
      "object F: TForm\n  object P: TPanel\n    object Inner: TPanel\n    end\n    object X: TNoSuchClass\n"
      "    end\n  end\nend\n",
      "object F: TForm\n  object P: TPanel\n    object Inner: TPanel\n      object Deeper: TPanel\n      end\n"
      "      object Bad: TPanel\n        Left = x\n      end\n    end\n  end\nend\n",
  };
  for (const char* layout : layouts) {
    EXPECT_THROW(ReadComponentFromText(layout, f), Exception) << layout;
    EXPECT_EQ(f->ComponentCount(), 0) << layout;
    EXPECT_EQ(f->ControlCount(), 0) << layout;
  }
  delete f;
}

// A control set into one of its own children would make a chain of parents without end; it is
// refused and the tree stays as it was. A layout that asks for it fails to read (it hung before).
TEST_F(FormsTest, AControlCannotBeParentedIntoItsOwnChildren) {
  auto* f = new TForm(nullptr);
  auto* outer = new TPanel(f);
  outer->SetParent(f);
  auto* inner = new TPanel(f);
  inner->SetParent(outer);
  EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
  EXPECT_EQ(outer->Parent(), f);
  EXPECT_EQ(inner->Parent(), outer);
  delete f;

  auto* g = new TForm(nullptr);
  EXPECT_THROW(ReadComponentFromText("object G: TForm\n  object A: TPanel\n    object B: TPanel\n"
                                     "      inherited A: TPanel\n      end\n    end\n  end\nend\n",
                                     g),
               Exception);
  delete g;
}

// A form given a parent control or a parent window lives inside it as a child window, at its
// bounds in the parent's client area; without one it is a top-level window.
TEST_F(FormsTest, AFormWithAParentIsAChildWindow) {
  auto* host = new TForm(nullptr);
  host->SetBounds(100, 100, 300, 200);
  host->Show();
  struct Case {
    bool ByControl, ByWindow;
  } cases[] = {{true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    auto* inner = new TForm(host);
    inner->SetBorderStyle(bsNone);
    if (c.ByControl) inner->SetParent(host);
    if (c.ByWindow) inner->SetParentWindow(host->Handle());
    inner->SetBounds(10, 20, 50, 40);
    inner->Show();
    bool child = c.ByControl || c.ByWindow;
    EXPECT_EQ(GetParent(inner->Handle()) == host->Handle(), child) << c.ByControl << c.ByWindow;
    EXPECT_EQ((GetWindowLong(inner->Handle(), GWL_STYLE) & WS_CHILD) != 0, child);
    if (child) {
      POINT p{0, 0};
      ClientToScreen(inner->Handle(), &p);
      ScreenToClient(host->Handle(), &p);
      EXPECT_EQ(p.x, 10);
      EXPECT_EQ(p.y, 20);
    }
    delete inner;
  }
  delete host;
}

TEST_F(FormsTest, MouseEnterLeaveAndClickFromInjectedInput) {
  TSampleForm* f = LoadSample();
  FDisplay.MoveMouse(0, 0);  // away from the form, wherever the last test left the pointer
  f->Show();
  Pump();
  MoveTo(f->Side, 10, 10);
  EXPECT_TRUE(f->Events.empty());
  MoveTo(f->Info, 3, 3);
  MoveTo(f->Info, 4, 4);
  MoveTo(f->Side, 10, 10);
  EXPECT_EQ(f->Events, (std::vector<std::string>{"enter", "leave"}));
  f->Events.clear();
  ClickAt(f->Info, 3, 3);
  EXPECT_EQ(f->Events, (std::vector<std::string>{"enter", "click"}));
  // Pressed on the label and released elsewhere: no click.
  f->Events.clear();
  TPoint p = f->Info->ClientToScreen(TPoint{2, 2});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  TPoint q = f->Side->ClientToScreen(TPoint{5, 5});
  FDisplay.MoveMouse(q.x, q.y);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(std::count(f->Events.begin(), f->Events.end(), "click"), 0);
}

TEST_F(FormsTest, ExceptionsOfClickAndTimerHandlersReachOnExceptionAndTheLoopGoesOn) {
  TSampleForm* f = LoadSample();
  std::vector<std::string> caught;
  Application->SetOnException([&](TObject* sender, Exception& e) {
    caught.push_back(e.Message() + (sender == f->Tick ? " (timer)" : ""));
  });
  f->Show();
  Pump();
  f->ThrowInClick = true;
  ClickAt(f->Info, 3, 3);
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_EQ(caught[0], "click failed");

  f->ThrowInTimer = true;
  AdvanceClock(100);
  Pump();
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(f->Ticks, 2);
  ASSERT_EQ(caught.size(), 3u);
  EXPECT_EQ(caught[1], "timer failed (timer)");
  // Still working: another click arrives.
  f->ThrowInClick = false;
  f->ThrowInTimer = false;
  AdvanceClock(1000);  // not a double click
  ClickAt(f->Info, 3, 3);
  EXPECT_EQ(std::count(f->Events.begin(), f->Events.end(), "click"), 2);
  // The silent exception reaches nobody.
  f->Tick->SetOnTimer([](TObject*) { throw EAbort("quiet"); });
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(caught.size(), 3u);
}

TEST_F(FormsTest, ExceptionsOfNoKnownKindReachOnExceptionAsExternalOnes) {
  TSampleForm* f = LoadSample();
  struct Seen {
    String Message;
    bool External = false;
  } seen;
  Application->SetOnException([&](TObject*, Exception& e) {
    seen = {e.Message(), dynamic_cast<EExternalException*>(&e) != nullptr};
  });
  f->Show();
  Pump();
  struct Case {
    std::function<void()> Raise;
    const char* Message;
    bool External;
  } cases[] = {{[] { throw EConvertError("bad number"); }, "bad number", false},
               {[] { throw std::runtime_error("no memory"); }, "no memory", false},
               {[] { throw 42; }, "External exception", true}};
  for (const Case& c : cases) {
    seen = {};
    f->Tick->SetOnTimer([&c](TObject*) { c.Raise(); });
    AdvanceClock(100);
    Pump();
    EXPECT_EQ(seen.Message, c.Message);
    EXPECT_EQ(seen.External, c.External) << c.Message;
  }
}

// A layout gives each child its tab order; the order holds whatever order the children are listed
// in, and a child without one comes after those that have one.
TEST_F(FormsTest, TabOrderReadFromALayoutHoldsWhateverOrderTheChildrenComeIn) {
  auto* f = new TForm(Application);
  ReadComponentFromText("object F: TForm\n"
                        "  object Plain: TPanel\n  end\n"
                        "  object Third: TPanel\n    TabOrder = 2\n  end\n"
                        "  object First: TPanel\n    TabOrder = 0\n  end\n"
                        "  object Fourth: TPanel\n    TabOrder = 3\n  end\n"
                        "  object Second: TPanel\n    TabOrder = 1\n  end\nend\n",
                        f);
  f->AfterConstruction();
  std::vector<String> order;
  std::vector<TWinControl*> list;
  f->GetTabOrderList(list);
  for (TWinControl* w : list) order.push_back(w->Name());
  EXPECT_EQ(order, (std::vector<String>{"First", "Second", "Third", "Fourth", "Plain"}));
  EXPECT_EQ(static_cast<TWinControl*>(f->FindComponent("Third"))->TabOrder(), 2);
  // set in code afterwards, the order moves at once
  static_cast<TWinControl*>(f->FindComponent("Plain"))->SetTabOrder(0);
  EXPECT_EQ(static_cast<TWinControl*>(f->FindComponent("First"))->TabOrder(), 1);
  delete f;
}

TEST_F(FormsTest, TabMovesTheFocusInTabOrder) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(50, 50, 300, 200);
  auto* a = new TFocusBox(f);
  a->SetParent(f);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 30, 200, 100);
  auto* b = new TFocusBox(f);
  b->SetParent(panel);  // inside a container: still in the form's tab cycle
  auto* c = new TFocusBox(f);
  c->SetParent(f);
  auto* off = new TFocusBox(f);
  off->SetParent(f);
  off->SetTabStop(false);
  std::vector<std::string> log;
  for (auto* box : {a, b, c}) {
    std::string n = box == a ? "a" : box == b ? "b" : "c";
    box->SetOnEnter([&log, n](TObject*) { log.push_back("enter " + n); });
    box->SetOnExit([&log, n](TObject*) { log.push_back("exit " + n); });
  }
  f->Show();
  Pump();
  EXPECT_EQ(f->ActiveControl(), a);
  EXPECT_EQ(GetFocus(), a->Handle());
  FDisplay.Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), b->Handle());
  EXPECT_EQ(f->ActiveControl(), b);
  FDisplay.Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), c->Handle());
  FDisplay.Key(VK_TAB);  // wraps round, skipping the one without a tab stop
  Pump();
  EXPECT_EQ(GetFocus(), a->Handle());
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_TAB);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(GetFocus(), c->Handle());
  EXPECT_EQ(Screen->ActiveControl(), c);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter c", "exit c", "enter a",
                                           "exit a", "enter c"}));
  // A disabled control is passed over.
  a->SetEnabled(false);
  FDisplay.Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), b->Handle());
}

// A container that hands the focus on to another of its controls while it is entered leaves the
// focus, the form's active control and the enter and exit events with that control.
TEST_F(FormsTest, FocusMovedOnWhileEnteringStaysWhereItWent) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(50, 50, 300, 200);
  auto* outside = new TFocusBox(f);
  outside->SetParent(f);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 30, 200, 100);
  auto* asked = new TFocusBox(f);
  asked->SetParent(panel);
  auto* chosen = new TFocusBox(f);
  chosen->SetParent(panel);
  chosen->SetLeft(60);
  std::vector<std::string> log;
  for (TWinControl* c : std::initializer_list<TWinControl*>{outside, panel, asked, chosen}) {
    std::string n = c == outside ? "outside" : c == panel ? "panel" : c == asked ? "asked" : "chosen";
    c->SetOnEnter([&log, n](TObject*) { log.push_back("enter " + n); });
    c->SetOnExit([&log, n](TObject*) { log.push_back("exit " + n); });
  }
  panel->SetOnEnter([&](TObject*) {
    log.push_back("enter panel");
    chosen->SetFocus();
  });
  f->Show();
  Pump();
  ASSERT_EQ(GetFocus(), outside->Handle());
  log.clear();
  asked->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), chosen->Handle());
  EXPECT_EQ(f->ActiveControl(), chosen);
  EXPECT_EQ(log, (std::vector<std::string>{"exit outside", "enter panel", "enter chosen"}));
}

// A control that answers Ctrl+Tab as a dialog key, as page controls do.
class TCtrlTabBox : public TFocusBox {
public:
  using TFocusBox::TFocusBox;
  int Seen = 0;

protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_TAB) {
      ++Seen;
      Message.Result = 1;
      return;
    }
    TFocusBox::Dispatch(Message);
  }
};

TEST_F(FormsTest, DialogKeysReachControlsInsideContainers) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(50, 50, 300, 200);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 10, 200, 100);
  auto* box = new TCtrlTabBox(f);
  box->SetParent(panel);
  auto* other = new TFocusBox(f);
  other->SetParent(f);
  other->SetTop(150);
  f->Show();
  box->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_TAB);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(box->Seen, 1);
  EXPECT_TRUE(box->Focused());  // Ctrl+Tab was the box's, not the form's focus move
}

TEST_F(FormsTest, ModalFormInsideAModalForm) {
  auto* outer = CreateForm<TForm>(Application);
  outer->SetBounds(10, 10, 200, 150);
  auto* inner = CreateForm<TForm>(Application);
  inner->SetBounds(40, 40, 120, 80);
  inner->SetPosition(poMainFormCenter);
  auto* main = CreateForm<TForm>(Application);
  main->SetBounds(300, 300, 200, 100);
  main->Show();
  Pump();
  int step = 0;
  TModalResult innerResult = mrNone;
  bool mainEnabledDuringOuter = true, outerEnabledDuringInner = true;
  TCustomForm* activeDuringInner = nullptr;
  Application->SetOnIdle([&](TObject*, bool& done) {
    done = false;
    switch (step) {
      case 0:
        step = 1;
        mainEnabledDuringOuter = IsWindowEnabled(main->Handle());
        innerResult = inner->ShowModal();
        break;
      case 1:
        step = 2;
        outerEnabledDuringInner = IsWindowEnabled(outer->Handle());
        activeDuringInner = Screen->ActiveForm();
        inner->SetModalResult(mrOk);
        break;
      case 2:
        step = 3;
        outer->SetModalResult(mrCancel);
        break;
      default: break;
    }
  });
  TModalResult outerResult = outer->ShowModal();
  Application->SetOnIdle(nullptr);
  EXPECT_EQ(step, 3);
  EXPECT_EQ(innerResult, mrOk);
  EXPECT_EQ(outerResult, mrCancel);
  EXPECT_FALSE(mainEnabledDuringOuter);
  EXPECT_FALSE(outerEnabledDuringInner);
  EXPECT_EQ(activeDuringInner, inner);
  EXPECT_FALSE(outer->Visible());
  EXPECT_FALSE(inner->Visible());
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(Application->Modal());
  // Showing a visible form modally is refused.
  EXPECT_THROW(main->ShowModal(), EInvalidOperation);
}

// A form shown modally over an active form keeps its windows: a player that was given a panel's
// window before the dialog opened still reaches it; the dialog is owned by the active form.
TEST_F(FormsTest, ShowingModallyKeepsTheWindowsAndTakesTheActiveFormAsOwner) {
  auto* main = CreateForm<TForm>(Application);
  main->SetBounds(10, 10, 300, 200);
  main->Show();
  Pump();
  SetActiveWindow(main->Handle());
  ASSERT_EQ(GetActiveWindow(), main->Handle());
  auto* dialog = CreateForm<TForm>(Application);
  dialog->SetBounds(40, 40, 200, 120);
  auto* panel = new TPanel(dialog);
  panel->SetParent(dialog);
  panel->SetBounds(5, 5, 50, 50);
  const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
  ASSERT_TRUE(SetWindowFrame(panel->Handle(), pixels, 2, 2, 8));
  SIZE frameDuring{};
  bool frameKept = false;
  HWND ownerDuring = nullptr;
  Application->SetOnIdle([&](TObject*, bool& done) {
    done = false;
    frameKept = GetWindowFrameSize(panel->Handle(), &frameDuring) != FALSE;
    ownerDuring = GetWindow(dialog->Handle(), GW_OWNER);
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  Application->SetOnIdle(nullptr);
  EXPECT_TRUE(frameKept);
  EXPECT_EQ(frameDuring.cx, 2);
  EXPECT_EQ(ownerDuring, main->Handle());
}

// A dialog the user left as an icon opens again as a window: shown as an icon, it would leave its
// owner disabled with nothing on the screen to answer (a window manager takes the owner down too).
TEST_F(FormsTest, AModalFormLeftMinimizedOpensAgainRestored) {
  auto* main = CreateForm<TForm>(Application);
  main->SetBounds(10, 10, 300, 200);
  main->Show();
  Pump();
  auto* dialog = CreateForm<TForm>(Application);
  dialog->SetBounds(40, 40, 200, 120);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    bool iconic = true, stateNormal = false;
    Application->SetOnIdle([&](TObject*, bool& done) {
      done = false;
      iconic = IsIconic(dialog->Handle()) != FALSE;
      stateNormal = dialog->WindowState() == wsNormal;
      // the user minimizes it and closes it as an icon
      SendMessage(dialog->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
      dialog->SetModalResult(mrCancel);
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    Application->SetOnIdle(nullptr);
    EXPECT_FALSE(iconic);
    EXPECT_TRUE(stateNormal);
  }
}

TEST_F(FormsTest, CloseQueryAndCloseActions) {
  auto* f = CreateForm<TForm>(Application);
  bool allow = false;
  TCloseAction action = caHide;
  f->SetOnCloseQuery([&](TObject*, bool& can) { can = allow; });
  f->SetOnClose([&](TObject*, TCloseAction& a) { a = action; });
  f->Show();
  Pump();
  f->Close();
  EXPECT_TRUE(f->Visible());
  allow = true;
  f->Close();
  EXPECT_FALSE(f->Visible());
  // caFree releases the form after the message that closed it.
  bool destroyed = false;
  f->SetOnDestroy([&](TObject*) { destroyed = true; });
  action = caFree;
  f->Show();
  f->Close();
  EXPECT_FALSE(destroyed);
  Pump();
  EXPECT_TRUE(destroyed);
}

TEST_F(FormsTest, FontsAndColoursFollowTheParentUntilSet) {
  auto* f = CreateForm<TForm>(Application);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  auto* label = new TLabel(f);
  label->SetParent(panel);
  f->Font()->SetSize(12);
  EXPECT_EQ(panel->Font()->Size(), 12);
  EXPECT_EQ(label->Font()->Size(), 12);
  EXPECT_TRUE(label->ParentFont());
  label->Font()->SetStyle({fsBold});
  EXPECT_FALSE(label->ParentFont());
  f->Font()->SetSize(14);
  EXPECT_EQ(panel->Font()->Size(), 14);
  EXPECT_EQ(label->Font()->Size(), 12);  // its own font now
  label->SetParentFont(true);
  EXPECT_EQ(label->Font()->Size(), 14);

  f->SetColor(clTeal);
  EXPECT_EQ(panel->Color(), clTeal);
  EXPECT_EQ(label->Color(), clTeal);
  label->SetColor(clRed);
  EXPECT_FALSE(label->ParentColor());
  panel->SetColor(clNavy);
  EXPECT_EQ(label->Color(), clRed);
  EXPECT_FALSE(panel->ParentColor());
  f->SetColor(clGreen);
  EXPECT_EQ(panel->Color(), clNavy);
}

TEST_F(FormsTest, RecreatingAWindowKeepsItsTextAndState) {
  auto* f = CreateForm<TForm>(Application);
  auto* box = new TFocusBox(f);
  box->SetParent(f);
  box->SetCaption("first");
  f->Show();
  Pump();
  HWND old = box->Handle();
  box->SetCaption("second");
  char buf[32] = {};
  GetWindowText(old, buf, sizeof(buf));
  EXPECT_STREQ(buf, "second");
  box->SetFocus();
  box->RecreateWnd();
  EXPECT_FALSE(IsWindow(old));
  ASSERT_TRUE(box->HandleAllocated());
  EXPECT_NE(box->Handle(), old);
  EXPECT_EQ(box->Caption(), "second");
  GetWindowText(box->Handle(), buf, sizeof(buf));
  EXPECT_STREQ(buf, "second");
  EXPECT_TRUE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(GetFocus(), box->Handle());
  EXPECT_EQ(FindControl(box->Handle()), box);
}

// An item's letter past ASCII chooses it when typed in either case, though "&Öffnen" and "&Über"
// share the first byte of their letters.
TEST_F(FormsTest, PopupMenuItemChosenByALetterPastAscii) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(100, 100, 200, 150);
  f->Show();
  Pump();
  auto* menu = new TPopupMenu(f);
  std::vector<std::string> clicked;
  for (const char* cap : {"&\u00d6ffnen", "&\u00dcber", "&Ende"}) {
    auto* it = new TMenuItem(f);
    it->SetCaption(cap);
    it->SetOnClick([&clicked, it](TObject*) { clicked.push_back(StripHotkey(it->Caption())); });
    menu->Items()->Add(it);
  }
  struct Case {
    const char* Typed;
    const char* Chosen;
  };
  const Case cases[] = {{"\u00fc", "\u00dcber"}, {"\u00dc", "\u00dcber"}, {"\u00f6", "\u00d6ffnen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    clicked.clear();
    menu->SetOnPopup([&](TObject*) {
      FDisplay.Type(c.Typed);
      FDisplay.Key(VK_ESCAPE);  // closes the menu when the letter chose nothing
    });
    menu->Popup(120, 120);
    Pump();
    EXPECT_EQ(clicked, (std::vector<std::string>{c.Chosen}));
  }
}

TEST_F(FormsTest, PopupMenuChosenWithTheKeyboard) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(100, 100, 200, 150);
  f->Show();
  Pump();
  auto* menu = new TPopupMenu(f);
  std::vector<std::string> clicked;
  for (const char* cap : {"&Open", "-", "&Save", "E&xit"}) {
    auto* it = new TMenuItem(f);
    it->SetCaption(cap);
    it->SetOnClick([&clicked, it](TObject*) { clicked.push_back(StripHotkey(it->Caption())); });
    menu->Items()->Add(it);
  }
  menu->Items()->Items(3)->SetEnabled(false);
  std::vector<UINT> keys;
  bool windowShown = false;
  menu->SetOnPopup([&](TObject*) {
    for (UINT k : keys) FDisplay.Key(k);
  });
  // Down, Down skips the separator; Enter chooses.
  keys = {VK_DOWN, VK_DOWN, VK_RETURN};
  menu->Popup(120, 120);
  EXPECT_EQ(clicked, (std::vector<std::string>{"Save"}));
  // Escape closes without a choice; the accelerator letter chooses at once; a disabled item cannot be chosen.
  clicked.clear();
  keys = {VK_ESCAPE};
  menu->Popup(120, 120);
  EXPECT_TRUE(clicked.empty());
  keys = {'O'};
  menu->SetOnPopup([&](TObject*) { FDisplay.Type("o"); });
  menu->Popup(120, 120);
  EXPECT_EQ(clicked, (std::vector<std::string>{"Open"}));
  clicked.clear();
  menu->SetOnPopup([&](TObject*) {
    FDisplay.Type("x");
    FDisplay.Key(VK_ESCAPE);
  });
  menu->Popup(120, 120);
  EXPECT_TRUE(clicked.empty());
  // The menu's window was drawn while it showed.
  menu->SetOnPopup([&](TObject* s) {
    (void)s;
    windowShown = true;
    FDisplay.Key(VK_ESCAPE);
  });
  menu->Popup(120, 120);
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(menu->PopupWindow(), nullptr);
  // With the mouse: the item under the pointer is chosen on release; a press outside cancels.
  clicked.clear();
  menu->SetOnPopup([&](TObject*) {
    FDisplay.MoveMouse(130, 120 + 3 + 19 + 8 + 5);  // inside "Save": below "Open" and the separator
    FDisplay.Press();
    FDisplay.Release();
  });
  menu->Popup(120, 120);
  EXPECT_EQ(clicked, (std::vector<std::string>{"Save"}));
  clicked.clear();
  menu->SetOnPopup([&](TObject*) {
    FDisplay.MoveMouse(10, 10);
    FDisplay.Press();
    FDisplay.Release();
  });
  menu->Popup(120, 120);
  EXPECT_TRUE(clicked.empty());
  // The shortcut of an item runs it through the form's key handling.
  menu->Items()->Items(0)->SetShortCut(ShortCut('O', {ssCtrl}));
  f->SetPopupMenu(menu);
  auto* box = new TFocusBox(f);
  box->SetParent(f);
  box->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key('O');
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(clicked, (std::vector<std::string>{"Open"}));
}

// Hidden utility windows are top-level, so the broadcasts of setting, colour and theme changes reach
// them, and they never show or take part in activation.
// An item's own picture makes the item as tall as the picture needs and shows in the image column
// of the popup menu.
TEST_F(FormsTest, AMenuItemsOwnBitmapIsMeasuredAndShown) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(100, 100, 200, 150);
  f->Show();
  Pump();
  auto* menu = new TPopupMenu(f);
  auto* plain = new TMenuItem(f);
  plain->SetCaption("Plain");
  auto* pictured = new TMenuItem(f);
  pictured->SetCaption("Pictured");
  menu->Items()->Add(plain);
  menu->Items()->Add(pictured);
  TBitmap picture;
  picture.SetSize(16, 32);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect{0, 0, 16, 32});
  pictured->SetBitmap(&picture);
  TBitmap scratch;
  scratch.SetSize(10, 10);
  Integer w = 0, plainHeight = 0, picturedHeight = 0;
  plain->MeasureItem(scratch.Canvas(), w, plainHeight);
  pictured->MeasureItem(scratch.Canvas(), w, picturedHeight);
  EXPECT_EQ(picturedHeight, 32 + 4);
  EXPECT_LT(plainHeight, 32 + 4);
  // Looked at while the menu shows: the picture's pixels, all of them, in the second item's row.
  int reds = 0;
  TRect where{};
  HHOOK hook = SetWindowsHookEx(
      WH_GETMESSAGE,
      [&](int, WPARAM, LPARAM l) -> LRESULT {
        auto* m = reinterpret_cast<MSG*>(l);
        if (m->message == WM_KEYDOWN && menu->PopupWindow() && !reds) {
          RECT r;
          GetWindowRect(menu->PopupWindow(), &r);
          where = TRect{r.left, r.top, r.right, r.bottom};
          for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.left + 24; ++x) reds += ScreenAt(x, y) == RGB(255, 0, 0);
          SaveScreen(where, "menu-item-bitmap");
        }
        return 0;
      },
      GetCurrentThreadId());
  menu->SetOnPopup([&](TObject*) { FDisplay.Key(VK_ESCAPE); });
  menu->Popup(120, 120);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(reds, 16 * 32);
  EXPECT_GE(where.bottom - where.top, 3 + 19 + picturedHeight + 3) << "the window fits both rows";
}

TEST_F(FormsTest, UtilityWindowsAreHiddenTopLevelWindowsThatHearBroadcasts) {
  std::vector<UINT> heard;
  HWND h = AllocateHWnd([&heard](TMessage& m) {
    if (m.Msg == WM_SETTINGCHANGE || m.Msg == WM_SYSCOLORCHANGE || m.Msg == WM_THEMECHANGED) heard.push_back(m.Msg);
  });
  ASSERT_TRUE(h);
  EXPECT_EQ(GetAncestor(h, GA_PARENT), GetDesktopWindow());
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0);
  PostMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  SendMessage(HWND_BROADCAST, WM_THEMECHANGED, 0, 0);
  Pump();
  EXPECT_EQ(heard, (std::vector<UINT>{WM_SETTINGCHANGE, WM_THEMECHANGED, WM_SYSCOLORCHANGE}));
  EXPECT_NE(GetActiveWindow(), h);
  DeallocateHWnd(h);
  EXPECT_FALSE(IsWindow(h));

  // One destroyed by someone else still lets go of its method.
  auto held = std::make_shared<int>(0);
  HWND other = AllocateHWnd([held](TMessage&) {});
  EXPECT_EQ(held.use_count(), 2);
  DestroyWindow(other);
  EXPECT_EQ(held.use_count(), 1);
  DeallocateHWnd(other);  // too late: nothing happens
}

TEST_F(TVclTest, LayoutWritesAComponentWithAParentOnlyUnderThatParent) {
  auto* f = new TForm(Application);
  auto* list = new TActionList(f);
  list->SetName("Actions");
  auto* a = new TAction(f);
  a->SetName("OpenAction");
  a->SetActionList(list);
  auto* loose = new TAction(f);
  loose->SetName("LooseAction");
  String text = WriteComponentToText(f);
  size_t first = text.find("object OpenAction");
  ASSERT_NE(first, String::npos) << text;
  EXPECT_EQ(text.find("object OpenAction", first + 1), String::npos) << text;
  EXPECT_NE(text.find("object LooseAction"), String::npos) << text;  // no parent: the form writes it
  delete f;
}

TEST_F(TVclTest, AnActionReadUnderAnActionListJoinsIt) {
  struct {
    const char* Layout;
    bool Joins;
  } cases[] = {{"object F: TForm\n  object Actions: TActionList\n    object OpenAction: TAction\n"
                "      Caption = 'Open'\n    end\n  end\nend\n",
                true},
               {"object F: TForm\n  object Actions: TActionList\n  end\n  object OpenAction: TAction\n"
                "    Caption = 'Open'\n  end\nend\n",
                false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Layout);
    auto* f = new TForm(Application);
    ReadComponentFromText(c.Layout, f);
    auto* list = dynamic_cast<TActionList*>(f->FindComponent("Actions"));
    auto* a = dynamic_cast<TAction*>(f->FindComponent("OpenAction"));
    ASSERT_TRUE(list && a);
    EXPECT_EQ(a->Owner(), f);
    EXPECT_EQ(a->Caption(), "Open");
    EXPECT_EQ(a->ActionList(), c.Joins ? list : nullptr);
    EXPECT_EQ(list->ActionCount(), c.Joins ? 1 : 0);
    EXPECT_EQ(a->Index(), c.Joins ? 0 : -1);
    delete f;
  }
}

TEST_F(TVclTest, LayoutNamesCursorsLikeColours) {
  auto* f = new TForm(Application);
  ReadComponentFromText(R"(object Holder: TForm
  object Grip: TPanel
    Cursor = crHSplit
    DragCursor = crHandPoint
  end
end
)", f);
  auto* grip = dynamic_cast<TPanel*>(f->FindComponent("Grip"));
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip->Cursor(), crHSplit);
  EXPECT_EQ(grip->DragCursor(), crHandPoint);
  String text = WriteComponentToText(f);
  EXPECT_NE(text.find("Cursor = crHSplit"), String::npos) << text;
  EXPECT_NE(text.find("DragCursor = crHandPoint"), String::npos) << text;
  delete f;
}

TEST_F(TVclTest, LayoutFillsAComboBoxsLines) {
  if (!GetClass("TComboBox")) RegisterClass(TComboBox::StaticClass());
  auto* f = new TForm(Application);
  ReadComponentFromText(R"(object Holder: TForm
  object Zoom: TComboBox
    Left = 8
    Top = 8
    Items.Strings = (
      'Full screen'
      'Keep original'
      '16:9')
  end
end
)", f);
  auto* zoom = dynamic_cast<TComboBox*>(f->FindComponent("Zoom"));
  ASSERT_NE(zoom, nullptr);
  ASSERT_EQ(zoom->Items()->Count(), 3);
  EXPECT_EQ(zoom->Items()->Strings(1), "Keep original");
  f->Show();
  Pump();
  zoom->SetItemIndex(2);
  EXPECT_EQ(zoom->Text(), "16:9");
  EXPECT_NE(WriteComponentToText(f).find("'Keep original'"), String::npos);
  delete f;
}

}  // namespace

namespace {

// No help viewer ships: help calls reach OnHelp when it is set and do nothing otherwise.
TEST_F(FormsTest, HelpCallsGoToOnHelpOrNowhere) {
  EXPECT_TRUE(Application->HintShortCuts());
  EXPECT_FALSE(Application->HelpContext(12));
  std::vector<std::pair<Word, intptr_t>> calls;
  Application->SetOnHelp([&](Word Command, intptr_t Data, bool& CallHelp) {
    EXPECT_TRUE(CallHelp);
    calls.emplace_back(Command, Data);
    return Data != 0;
  });
  EXPECT_TRUE(Application->HelpContext(12));
  EXPECT_FALSE(Application->HelpCommand(HELP_CONTEXTPOPUP, 0));
  EXPECT_TRUE(Application->HelpCommand(HELP_SETPOPUP_POS, 0x00140028));
  Application->SetOnHelp(nullptr);
  EXPECT_EQ(calls, (std::vector<std::pair<Word, intptr_t>>{{HELP_CONTEXT, 12}, {HELP_CONTEXTPOPUP, 0}, {HELP_SETPOPUP_POS, 0x00140028}}));
}

// An icon file of one colour per size, each entry a PNG.
std::vector<uint8_t> IconFile(const std::vector<std::pair<int, uint32_t>>& sizes) {
  std::vector<std::vector<uint8_t>> pngs;
  for (auto [size, argb] : sizes) {
    TRasterImage img;
    img.Width = img.Height = size;
    img.Pixels.assign(size_t(size) * size, argb);
    pngs.emplace_back();
    EncodePNG(img, pngs.back());
  }
  std::vector<uint8_t> out{0, 0, 1, 0, uint8_t(sizes.size()), 0};
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  uint32_t offset = uint32_t(6 + 16 * sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    out.insert(out.end(), {uint8_t(sizes[i].first), uint8_t(sizes[i].first), 0, 0, 1, 0, 32, 0});
    put32(uint32_t(pngs[i].size()));
    put32(offset);
    offset += uint32_t(pngs[i].size());
  }
  for (auto& p : pngs) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The size and the colour at (1, 1) of an icon.
std::pair<int, uint32_t> IconLook(HICON icon) {
  ICONINFO ii{};
  if (!icon || !GetIconInfo(icon, &ii)) return {0, 0};
  TRasterImage img;
  ImageFromBitmap(ii.hbmColor, img);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  return {img.Width, img.Width > 1 ? img.At(1, 1) : 0};
}

// The application's window carries its icon in the large and the small size, for the windows it
// owns; an emptied icon takes both away.
TEST_F(FormsTest, TheApplicationsWindowCarriesItsIconInBothSizes) {
  const std::vector<uint8_t> file = IconFile({{32, 0xFF2060A0}, {16, 0xFFE08020}, {48, 0xFF10A010}});
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), Integer(file.size()));
  stream.SetPosition(0);
  Application->Icon()->LoadFromStream(&stream);
  HWND app = Application->Handle();
  auto icon = [app](WPARAM kind) { return reinterpret_cast<HICON>(SendMessage(app, WM_GETICON, kind, 0)); };
  EXPECT_EQ(IconLook(icon(ICON_BIG)), std::make_pair(32, 0xFF2060A0u));
  EXPECT_EQ(IconLook(icon(ICON_SMALL)), std::make_pair(16, 0xFFE08020u));
  Application->Icon()->SetHandle(nullptr);
  EXPECT_EQ(icon(ICON_BIG), nullptr);
  EXPECT_EQ(icon(ICON_SMALL), nullptr);
}

// An activation notice sent to a form that is not the active window (as a dialog passes its own on
// to its owner) neither takes the activation nor the focus, nor makes that form the active one.
TEST_F(FormsTest, AnActivationNoticeToAnInactiveFormTakesNothing) {
  auto* a = CreateForm<TForm>(Application);
  auto* box = new TFocusBox(a);
  box->SetParent(a);
  auto* b = CreateForm<TForm>(Application);
  auto* other = new TFocusBox(b);
  other->SetParent(b);
  b->Show();
  a->Show();
  SetActiveWindow(a->Handle());
  Pump();
  ASSERT_EQ(GetFocus(), box->Handle());
  for (WPARAM how : {WPARAM(WA_ACTIVE), WPARAM(WA_CLICKACTIVE)}) {
    SendMessage(b->Handle(), WM_ACTIVATE, how, 0);
    Pump();
    EXPECT_EQ(GetActiveWindow(), a->Handle());
    EXPECT_EQ(GetFocus(), box->Handle());
    EXPECT_FALSE(b->Active());
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(Screen->ActiveForm(), a);
  }
  // The real activation still focuses the form's control.
  SetActiveWindow(b->Handle());
  Pump();
  EXPECT_TRUE(b->Active());
  EXPECT_EQ(GetFocus(), other->Handle());
}

// A hidden form takes a new control to focus among its visible and enabled controls (a page
// control switching pages while its dialog is closed does so) and focuses it when it shows.
TEST_F(FormsTest, AHiddenFormKeepsTheControlToFocusWhenItShows) {
  auto* a = CreateForm<TForm>(Application);
  a->SetBounds(50, 50, 300, 200);
  auto* first = new TFocusBox(a);
  first->SetParent(a);
  auto* panel = new TPanel(a);
  panel->SetParent(a);
  panel->SetBounds(10, 40, 200, 100);
  auto* inner = new TFocusBox(a);
  inner->SetParent(panel);
  a->Show();
  Pump();
  ASSERT_EQ(GetFocus(), first->Handle());
  a->Hide();
  Pump();
  EXPECT_NO_THROW(a->SetActiveControl(inner));
  EXPECT_EQ(a->ActiveControl(), inner);
  // A control that cannot show is still refused.
  panel->SetVisible(false);
  EXPECT_EQ(a->ActiveControl(), nullptr);
  EXPECT_THROW(a->SetActiveControl(inner), EInvalidOperation);
  panel->SetVisible(true);
  a->SetActiveControl(inner);
  a->Show();
  Pump();
  EXPECT_EQ(GetFocus(), inner->Handle());
}

// A form activated again (after a message box or another window) gives the focus straight back to
// its control: the control is neither left nor entered, so one that refuses to be left (throwing
// from its exit) is not asked again after every box its refusal showed.
TEST_F(FormsTest, ReactivatingAFormNeitherLeavesNorEntersItsFocusedControl) {
  auto* a = CreateForm<TForm>(Application);
  a->SetBounds(50, 50, 300, 200);
  auto* box = new TFocusBox(a);
  box->SetParent(a);
  auto* second = new TFocusBox(a);
  second->SetParent(a);
  second->SetTop(40);
  auto* b = CreateForm<TForm>(Application);
  b->SetBounds(400, 50, 200, 100);
  auto* other = new TFocusBox(b);
  other->SetParent(b);
  std::vector<std::string> log;
  box->SetOnEnter([&](TObject*) { log.push_back("enter"); });
  box->SetOnExit([&](TObject*) { log.push_back("exit"); });
  b->Show();
  a->Show();
  SetActiveWindow(a->Handle());
  Pump();
  ASSERT_EQ(GetFocus(), box->Handle());
  log.clear();
  for (int round = 0; round < 2; ++round) {
    SetActiveWindow(b->Handle());
    Pump();
    ASSERT_EQ(GetFocus(), other->Handle());
    SetActiveWindow(a->Handle());
    Pump();
    EXPECT_EQ(GetFocus(), box->Handle());
    EXPECT_EQ(a->ActiveControl(), box);
  }
  EXPECT_TRUE(log.empty()) << log.front();
  // A form without a control to focus still takes the focus on its own window.
  second->SetFocus();
  Pump();
  second->SetVisible(false);
  box->SetVisible(false);
  SetActiveWindow(b->Handle());
  SetActiveWindow(a->Handle());
  Pump();
  EXPECT_EQ(GetFocus(), a->Handle());
}

// A popup menu opened near the second monitor's right edge turns in at that edge, not the first
// monitor's; one near the first monitor's right edge stays on the first.
TEST_F(FormsTest, APopupMenuStaysOnTheMonitorOfItsPoint) {
  FDisplay.AddScreen(RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 740});
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(1100, 100, 200, 150);
  f->Show();
  Pump();
  auto* menu = new TPopupMenu(f);
  for (const char* cap : {"&Open", "&Save"}) {
    auto* it = new TMenuItem(f);
    it->SetCaption(cap);
    menu->Items()->Add(it);
  }
  menu->SetOnPopup([&](TObject*) { FDisplay.Key(VK_ESCAPE); });
  RECT shown{};
  HHOOK hook = SetWindowsHookEx(
      WH_GETMESSAGE,
      [&](int, WPARAM, LPARAM) -> LRESULT {
        if (HWND w = FindWindow("TPopupMenuWindow", nullptr)) GetWindowRect(w, &shown);
        return 0;
      },
      GetCurrentThreadId());
  struct {
    POINT At;
    LONG Right;
  } cases[] = {{{2040, 100}, 2048}, {{1020, 100}, 1024}};
  for (auto& c : cases) {
    shown = RECT{};
    menu->Popup(c.At.x, c.At.y);
    EXPECT_EQ(shown.right, c.Right) << c.At.x;
    EXPECT_GT(shown.right - shown.left, 20);
  }
  UnhookWindowsHookEx(hook);
}

// The screen object lists every monitor wherever it lies, the primary one first, and follows the
// desktop when a monitor comes or goes; each point finds its own monitor's object, and nothing
// where none was asked for.
TEST_F(FormsTest, TheScreenListsEveryMonitorAndFollowsTheDesktop) {
  EXPECT_EQ(Screen->MonitorCount(), 1);
  FDisplay.AddScreen(RECT{0, 768, 1024, 1536}, RECT{0, 768, 1024, 1500});     // below
  FDisplay.AddScreen(RECT{-800, 100, 0, 700}, RECT{-800, 100, 0, 700});       // left, lower
  ASSERT_EQ(Screen->MonitorCount(), 3);
  EXPECT_TRUE(Screen->Monitors(0)->Primary());
  struct {
    TPoint At;
    Integer Num;
  } cases[] = {{{10, 10}, 0}, {{500, 1000}, 1}, {{-400, 300}, 2}};
  for (auto& c : cases) {
    TMonitor* m = Screen->MonitorFromPoint(c.At);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MonitorNum(), c.Num) << c.At.x << "," << c.At.y;
    EXPECT_EQ(m, Screen->Monitors(c.Num));
  }
  EXPECT_EQ(Screen->Monitors(1)->WorkareaRect(), (TRect{0, 768, 1024, 1500}));
  EXPECT_EQ(Screen->MonitorFromPoint(TPoint{-400, 50}, MONITOR_DEFAULTTONULL), nullptr);
  FDisplay.RemoveMoreScreens();
  EXPECT_EQ(Screen->MonitorCount(), 1);
  EXPECT_EQ(Screen->MonitorFromPoint(TPoint{500, 1000})->MonitorNum(), 0);
}

// A dialog centred on the main form (or its owner) opens on that form's monitor and stays on its
// work area there, whichever form is active and wherever the primary monitor lies.
TEST_F(FormsTest, ADialogCentredOnAFormOpensOnThatFormsMonitor) {
  // the second monitor, right of the first, with a panel along its foot
  FDisplay.AddScreen(RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 740});
  struct TCase {
    const char* Name;
    TPosition Position;
    TRect Over;      // the form the dialog is centred on
    bool OverActive;  // whether it is active when the dialog opens, or a form on the first monitor
    TPoint Want;      // the dialog's (300 by 200) top-left corner
  } cases[] = {
      {"in the middle", poMainFormCenter, TRect{1300, 200, 1700, 500}, true, TPoint{1350, 250}},
      {"with another form active", poMainFormCenter, TRect{1300, 200, 1700, 500}, false, TPoint{1350, 250}},
      {"by the corner", poMainFormCenter, TRect{1700, 500, 2100, 800}, false, TPoint{1748, 540}},
      {"mostly right of the seam", poMainFormCenter, TRect{900, 100, 1300, 400}, true, TPoint{1024, 150}},
      {"on the owner", poOwnerFormCenter, TRect{1300, 200, 1700, 500}, false, TPoint{1350, 250}},
  };
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(40, 40, 300, 200);
  main->Show();
  auto* elsewhere = CreateForm<TForm>(Application);
  elsewhere->SetBounds(100, 300, 200, 100);
  elsewhere->Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* over = main;
    TForm* other = nullptr;
    if (c.Position == poOwnerFormCenter) {
      other = CreateForm<TForm>(Application);
      over = other;
    }
    over->SetBounds(c.Over.left, c.Over.top, c.Over.right - c.Over.left, c.Over.bottom - c.Over.top);
    over->Show();
    Pump();
    SetActiveWindow(c.OverActive ? over->Handle() : elsewhere->Handle());
    Pump();
    auto* dialog = CreateForm<TForm>(over);
    dialog->SetBounds(0, 0, 300, 200);
    dialog->SetPosition(c.Position);
    dialog->Show();
    Pump();
    RECT r;
    GetWindowRect(dialog->Handle(), &r);
    EXPECT_EQ(r.left, c.Want.x);
    EXPECT_EQ(r.top, c.Want.y);
    EXPECT_EQ(MonitorFromWindow(dialog->Handle(), MONITOR_DEFAULTTONULL),
              MonitorFromPoint(POINT{1500, 300}, MONITOR_DEFAULTTONULL));
    delete dialog;
    delete other;
    main->SetBounds(40, 40, 300, 200);
  }
}

}  // namespace
