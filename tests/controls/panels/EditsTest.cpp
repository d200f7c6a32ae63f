// The framed edit and the spin edit on the headless display.
#include "PanelsFixture.h"
#include "Clipbrd.h"
#include "DateUtils.h"
#include "RzSpnEdt.h"
#include "Streaming.h"

#include <functional>
#include <set>

#include <functional>

namespace {

class EditsTest : public TPanelsTest {
public:
  void SetUp() override {
    TPanelsTest::SetUp();
    FForm = NewForm();
    FEdit = Add<TRzMaskEdit>(FForm, 10, 10, 120, 21);
    FOther = Add<TRzMaskEdit>(FForm, 10, 50, 120, 21);
    ShowAndPaint(FForm);
  }
  TForm* FForm = nullptr;
  TRzMaskEdit* FEdit = nullptr;
  TRzMaskEdit* FOther = nullptr;
};

TEST_F(EditsTest, StateColoursComeAndGo) {
  FEdit->SetColor(clYellow);  // focus colour equalled the normal colour: both move
  EXPECT_EQ(FEdit->FocusColor(), clYellow);
  FEdit->SetDisabledColor(clGray);
  FEdit->SetEnabled(false);
  EXPECT_EQ(FEdit->Color(), clGray);
  FEdit->SetEnabled(true);
  EXPECT_EQ(FEdit->Color(), clYellow);  // the normal colour, not the disabled one
  FEdit->SetFocusColor(clAqua);
  FEdit->SetFocus();
  Pump();
  EXPECT_EQ(FEdit->Color(), clAqua);
  struct Case {
    bool OnFocus;
    TColor Focused, Unfocused;
  } cases[] = {{false, clAqua, clInfoBk}, {true, clInfoBk, clInfoBk}};
  for (auto& c : cases) {
    FEdit->SetReadOnly(true);
    FEdit->SetReadOnlyColorOnFocus(c.OnFocus);
    FEdit->SetFocus();
    Pump();
    EXPECT_EQ(FEdit->Color(), c.Focused);
    FOther->SetFocus();
    Pump();
    EXPECT_EQ(FEdit->Color(), c.Unfocused);
    FEdit->SetReadOnly(false);
  }
  EXPECT_EQ(FEdit->Color(), clYellow);
}

// The read-only colour follows the state whichever way a program sets it.
TEST_F(EditsTest, TheReadOnlyColourComesThroughTheBaseClassAndByName) {
  FEdit->SetColor(clYellow);
  FOther->SetFocus();
  Pump();
  ASSERT_FALSE(FEdit->Focused());
  const struct {
    const char* Way;
    std::function<void(bool)> Set;
  } ways[] = {
      {"through the base class", [this](bool v) { static_cast<TCustomEdit*>(FEdit)->SetReadOnly(v); }},
      {"by the property's name", [this](bool v) { SetOrdProp(FEdit, "ReadOnly", v); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.Way);
    w.Set(true);
    EXPECT_TRUE(FEdit->ReadOnly());
    EXPECT_EQ(FEdit->Color(), clInfoBk);
    w.Set(false);
    EXPECT_EQ(FEdit->Color(), clYellow);
  }
}

TEST_F(EditsTest, TheOwnFrameIsDrawnOnlyWhenVisible) {
  FEdit->SetFrameColor(clRed);
  FEdit->Update();
  EXPECT_NE(ScreenAt(FForm, 10 + 5, 10 + 0), RGB(255, 0, 0));  // the platform's border stays
  FEdit->SetFrameVisible(true);
  Pump();
  FForm->Update();
  FEdit->Update();
  RedrawWindow(FEdit->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  TPoint p = FForm->ClientToScreen(TPoint{15, 10});
  EXPECT_EQ(ScreenAt(p.x, p.y), RGB(255, 0, 0));
  EXPECT_EQ(ScreenAt(p.x, p.y + 1), Rgb(clWindow));  // the 3-D ring erased in the edit's colour
}

// The own frame follows the hot state (focus or mouse) and the edit's colour as they change, with
// no other repaint asked for.
TEST_F(EditsTest, TheOwnFrameFollowsTheHotStateAndTheColour) {
  FEdit->SetFrameHotTrack(true);
  FEdit->SetFrameColor(clBlue);
  FEdit->SetFrameHotColor(clRed);
  FOther->SetFocus();
  Pump();
  const TPoint frame = FForm->ClientToScreen(TPoint{15, 10});
  const TPoint inside = FEdit->ClientToScreen(TPoint{5, 5});
  ASSERT_EQ(ScreenAt(frame.x, frame.y), RGB(0, 0, 255));
  struct Case {
    const char* Step;
    std::function<void()> Act;
    COLORREF Frame, Ring;
  } cases[] = {
      {"focused", [&] { FEdit->SetFocus(); }, RGB(255, 0, 0), RGB(255, 0, 0)},  // bold: two rings
      {"focus gone", [&] { FOther->SetFocus(); }, RGB(0, 0, 255), Rgb(clWindow)},
      {"mouse over", [&] { FDisplay.MoveMouse(inside.x, inside.y); }, RGB(255, 0, 0), RGB(255, 0, 0)},
      {"mouse gone", [&] { FDisplay.MoveMouse(inside.x, inside.y + 150); }, RGB(0, 0, 255), Rgb(clWindow)},
      {"new colour", [&] { FEdit->SetColor(clYellow); }, RGB(0, 0, 255), RGB(255, 255, 0)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Step);
    c.Act();
    Pump();
    EXPECT_EQ(ScreenAt(frame.x, frame.y), c.Frame);
    EXPECT_EQ(ScreenAt(frame.x, frame.y + 1), c.Ring);  // the inner ring: the hot style's or the edit's colour
  }
}

TEST_F(EditsTest, TheTimeFieldReportsAnIncompleteTime) {
  struct Case {
    bool Handler;
    const char* Message;
  } cases[] = {{true, "Invalid input time, xx:xx:xx.xxx"},
               {false, "Invalid input value.  Use escape key to abandon changes"}};
  for (auto& c : cases) {
    FEdit->SetEditMask("!00:00:00.000;1;_");
    FEdit->SetMaxLength(12);
    if (c.Handler) FEdit->SetOnValidateError([&](TObject*, String& msg) { msg = c.Message; });
    else FEdit->SetOnValidateError(nullptr);
    FEdit->SetText("");
    FEdit->SetFocus();
    Pump();
    FEdit->SetSelStart(0);
    Type("123");
    int beeps = FDisplay.Beeps();
    String error;
    Application->SetOnException([&](TObject*, Exception& e) { error = e.Message(); });
    FDisplay.Key(VK_TAB);
    Pump();
    Application->SetOnException(nullptr);
    EXPECT_EQ(error, c.Message);
    EXPECT_GT(FDisplay.Beeps(), beeps);
    EXPECT_TRUE(FEdit->Focused());
    FDisplay.Key(VK_ESCAPE);
    Pump();
  }
}

TEST_F(EditsTest, EnterMovesOnLikeTab) {
  FEdit->SetTabOnEnter(true);
  int enters = 0;
  FEdit->SetOnKeyPress([&](TObject*, char& k) { enters += k == '\r'; });
  FEdit->SetFocus();
  Pump();
  FDisplay.Key(VK_RETURN, "\r");
  Pump();
  EXPECT_TRUE(FOther->Focused());
  EXPECT_EQ(enters, 0);
}

// A setting written in a layout: "  Name = " at the start of a line.
bool Writes(const String& Text, const char* Name) {
  return Text.find(String("\n  ") + Name + " = ") != String::npos;
}

// What a linked frame controller supplies is left out of the edit's layout; a setting the edit keeps
// for itself (its notification bit cleared) is written again.
TEST_F(EditsTest, SettingsAControllerSuppliesAreNotWritten) {
  FOther->SetFocus();  // the linked edit shows its plain colour
  Pump();
  auto* fc = new TRzFrameController(FForm);
  fc->SetColor(clYellow);
  fc->SetFocusColor(clLime);
  fc->SetDisabledColor(clGray);
  fc->SetReadOnlyColor(clAqua);
  fc->SetReadOnlyColorOnFocus(true);
  fc->SetFlatButtonColor(clRed);
  fc->SetFlatButtons(true);
  fc->SetFrameColor(clRed);
  fc->SetFrameHotColor(clBlue);
  fc->SetFrameHotTrack(true);
  fc->SetFrameHotStyle(fsGroove);
  fc->SetFrameSides(TSides{sdLeft});
  fc->SetFrameStyle(fsLowered);
  fc->SetFrameVisible(true);
  fc->SetFramingPreference(fpCustomFraming);
  FEdit->SetName("edtLinked");
  FEdit->SetFrameController(fc);
  ASSERT_EQ(FEdit->FrameColor(), clRed);
  struct Case {
    const char* Name;
    TRzFrameControllerProperty Bit;
  } cases[] = {{"Color", fcpColor},
               {"ParentColor", fcpParentColor},
               {"FocusColor", fcpFocusColor},
               {"DisabledColor", fcpDisabledColor},
               {"ReadOnlyColor", fcpReadOnlyColor},
               {"ReadOnlyColorOnFocus", fcpReadOnlyColorOnFocus},
               {"FlatButtonColor", fcpFlatButtonColor},
               {"FlatButtons", fcpFlatButtons},
               {"FrameColor", fcpFrameColor},
               {"FrameHotColor", fcpFrameHotColor},
               {"FrameHotTrack", fcpFrameHotTrack},
               {"FrameHotStyle", fcpFrameHotStyle},
               {"FrameSides", fcpFrameSides},
               {"FrameStyle", fcpFrameStyle},
               {"FrameVisible", fcpFrameVisible},
               {"FramingPreference", fcpFramingPreference}};
  String linked = WriteComponentToText(FEdit);
  for (auto& c : cases) {
    EXPECT_FALSE(Writes(linked, c.Name)) << c.Name << " in\n" << linked;
    TRzFrameControllerNotifications own = AllFrameControllerNotifications();
    own.Exclude(c.Bit);
    FEdit->SetFrameControllerNotifications(own);
    EXPECT_TRUE(Writes(WriteComponentToText(FEdit), c.Name)) << c.Name;
    FEdit->SetFrameControllerNotifications(AllFrameControllerNotifications());
  }
}

// A layout keeps the edit's own colour and focus colour, never the colour its state shows: once the
// state ends the edit read back shows its own colours again. The focus colour here is the disabled
// colour, and the focused edit shows it, so a rule comparing it with the colour shown would drop it.
TEST_F(EditsTest, AnEditsLayoutKeepsItsOwnColoursWhateverItsState) {
  // neither edit has the focus, so each shows the colour of the state alone
  auto* third = Add<TRzMaskEdit>(FForm, 10, 90, 120, 21);
  third->SetFocus();
  Pump();
  auto unfocus = [&](TRzMaskEdit*) {
    third->SetFocus();
    Pump();
  };
  struct {
    const char* State;
    std::function<void(TRzMaskEdit*)> Enter, Leave;
  } cases[] = {
      {"disabled", [](TRzMaskEdit* e) { e->SetEnabled(false); }, [](TRzMaskEdit* e) { e->SetEnabled(true); }},
      {"read-only", [](TRzMaskEdit* e) { e->SetReadOnly(true); }, [](TRzMaskEdit* e) { e->SetReadOnly(false); }},
      {"focused",
       [](TRzMaskEdit* e) {
         e->SetFocus();
         Pump();
       },
       unfocus},
  };
  FEdit->SetFocusColor(clBtnFace);
  for (const auto& c : cases) {
    FEdit->SetColor(clYellow);
    FEdit->SetName("edtState");
    c.Enter(FEdit);
    ASSERT_NE(FEdit->Color(), clYellow) << c.State;
    String text = WriteComponentToText(FEdit);
    FEdit->SetName("");
    ReadComponentFromText(text, FOther);
    c.Leave(FOther);
    EXPECT_EQ(FOther->Color(), clYellow) << c.State << "\n" << text;
    EXPECT_EQ(FOther->FocusColor(), clBtnFace) << c.State << "\n" << text;
    c.Leave(FEdit);
    FOther->SetName("");
    FOther->SetColor(clWindow);
    FOther->SetFocusColor(clWindow);
  }
}

// The masked edit starts with tab stop and auto size on, and a layout keeps either turned off.
TEST_F(EditsTest, TheMaskedEditsSwitchesThatStartOnStayOffInALayout) {
  RegisterClass(TRzMaskEdit::StaticClass());
  for (const char* name : {"TabStop", "AutoSize"}) {
    SCOPED_TRACE(name);
    TForm* f = NewForm();
    auto* edit = Add<TRzMaskEdit>(f, 10, 10, 120, 21);
    edit->SetName("edtSwitch");
    EXPECT_EQ(GetOrdProp(edit, name), 1);
    EXPECT_EQ(GetOrdProp(Reloaded(edit), name), 1);
    SetOrdProp(edit, name, 0);
    TRzMaskEdit* back = Reloaded(edit);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetOrdProp(back, name), 0);
  }
}

// A descendant that learns of read-only changes and counts as read-only while Locked.
class TLockedEdit : public TRzMaskEdit {
public:
  using TRzMaskEdit::TRzMaskEdit;
  std::vector<std::string> Hooks;
  bool Locked = false;

protected:
  void ReadOnlyOnHook() override { Hooks.push_back("on"); }
  void ReadOnlyOffHook() override { Hooks.push_back("off"); }
  bool IsReadOnlyNow() const override { return Locked || TRzMaskEdit::IsReadOnlyNow(); }
};

TEST_F(EditsTest, ADescendantHooksIntoReadOnly) {
  auto* e = Add<TLockedEdit>(FForm, 10, 90, 120, 21);
  e->SetReadOnly(true);
  e->SetReadOnly(true);  // no change, no hook
  e->SetReadOnly(false);
  EXPECT_EQ(e->Hooks, (std::vector<std::string>{"on", "off"}));
  EXPECT_EQ(e->Color(), clWindow);
  e->Locked = true;
  e->SetReadOnlyColor(clAqua);  // shown at once: the edit counts as read-only
  EXPECT_EQ(e->Color(), clAqua);
}

// A descendant that shows the drop button.
class TDropEdit : public TRzMaskEdit {
public:
  using TRzMaskEdit::TRzMaskEdit;
  using TRzCustomEdit::SetDropButtonVisible;
};

class DropButtonTest : public TPanelsTest {
public:
  void SetUp() override {
    TPanelsTest::SetUp();
    FForm = NewForm();
    FEdit = Add<TDropEdit>(FForm, 10, 10, 120, 21);
    FOther = Add<TRzMaskEdit>(FForm, 10, 50, 120, 21);
    FEdit->SetText("abc");
    ShowAndPaint(FForm);
    FEdit->SetOnButtonDropDown([this](TObject* S) {
      EXPECT_EQ(S, FEdit);
      FEvents.push_back(std::string("drop ") + (FEdit->DroppedDown() ? "dropped" : "-") +
                        (FEdit->DropButtonState() == dbsDown ? " down" : " up"));
    });
    FEdit->SetOnButtonCloseUp([this](TObject*) { FEvents.push_back("close"); });
  }
  // The centre of the button's strip and a point inside its face, on the screen.
  TPoint ButtonCentre() const {
    RECT w;
    GetWindowRect(FEdit->Handle(), &w);
    return TPoint{w.right - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2, (w.top + w.bottom) / 2};
  }
  TPoint ButtonFace() const {
    RECT w;
    GetWindowRect(FEdit->Handle(), &w);
    return TPoint{w.right - 2 - GetSystemMetrics(SM_CXVSCROLL) + 3, w.top + 4};
  }
  void Paint() {
    Pump();
    FForm->Update();
    FEdit->Update();
    Pump();
  }
  TForm* FForm = nullptr;
  TDropEdit* FEdit = nullptr;
  TRzMaskEdit* FOther = nullptr;
  std::vector<std::string> FEvents;
};

// The button takes its strip from the client area, is drawn there as the system's combo button
// and gives it back when hidden.
TEST_F(DropButtonTest, TheButtonTakesAStripOfTheClientAreaAndIsDrawnThere) {
  int before = FEdit->ClientWidth();
  TPoint face = ButtonFace(), centre = ButtonCentre();
  EXPECT_EQ(ScreenAt(face.x, face.y), RGB(255, 255, 255));
  FEdit->SetDropButtonVisible(true);
  Paint();
  EXPECT_EQ(FEdit->ClientWidth(), before - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(ScreenAt(face.x, face.y), ColorToRGB(clBtnFace) & 0xFFFFFF);
  bool arrow = false;  // the black arrow in the middle of the face
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -2; dy <= 2; ++dy) arrow |= ScreenAt(centre.x + dx, centre.y + dy) == RGB(0, 0, 0);
  EXPECT_TRUE(arrow);
  RECT w;
  GetWindowRect(FEdit->Handle(), &w);
  SaveScreen(TRect{w.left - 4, w.top - 4, w.right + 4, w.bottom + 4}, "edit-drop-button");
  FEdit->SetDropButtonVisible(false);
  Paint();
  EXPECT_EQ(FEdit->ClientWidth(), before);
  EXPECT_EQ(ScreenAt(face.x, face.y), RGB(255, 255, 255));
}

// A press on the button focuses the edit and runs the drop-down, then the close-up, with the
// button down meanwhile; the edit's own text handling never sees it. The arrow cursor shows there,
// a right press is ignored, and Alt+Down does what the press does.
TEST_F(DropButtonTest, PressesAndAltDownRunTheDropDownAndCloseUp) {
  FEdit->SetDropButtonVisible(true);
  FOther->SetFocus();
  Paint();
  int mouseDowns = 0;
  FEdit->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; });
  TPoint c = ButtonCentre();
  FDisplay.MoveMouse(c.x, c.y);
  Pump();
  EXPECT_TRUE(FEdit->MouseOverDropButton());
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  FDisplay.Press(VK_RBUTTON);
  FDisplay.Release(VK_RBUTTON);
  Pump();
  EXPECT_TRUE(FEvents.empty());
  EXPECT_EQ(mouseDowns, 0);
  FDisplay.Press();
  Pump();
  EXPECT_TRUE(FEdit->Focused());
  EXPECT_EQ(FEvents, (std::vector<std::string>{"drop dropped down", "close"}));
  EXPECT_EQ(FEdit->DropButtonState(), dbsUp);
  EXPECT_FALSE(FEdit->DroppedDown());
  EXPECT_EQ(GetCapture(), FEdit->Handle());  // held until the release
  FDisplay.Release();
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(mouseDowns, 0);
  EXPECT_EQ(FEdit->Text(), "abc");
  // over the text the edit is itself again
  RECT w;
  GetWindowRect(FEdit->Handle(), &w);
  FDisplay.MoveMouse(w.left + 10, c.y);
  Pump();
  EXPECT_FALSE(FEdit->MouseOverDropButton());
  EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  FEvents.clear();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(FEvents, (std::vector<std::string>{"drop dropped down", "close"}));
  EXPECT_EQ(GetCapture(), nullptr);
  FEdit->SetDropButtonVisible(false);
  FEvents.clear();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_TRUE(FEvents.empty());
}

// Flat buttons show the edit's colour until the mouse comes over the edit or it takes the focus,
// then the flat button colour inside a ring.
TEST_F(DropButtonTest, AFlatButtonLightsUpWhileTheMouseIsOverTheEdit) {
  FOther->SetFocus();
  FEdit->SetDropButtonVisible(true);
  FEdit->SetFlatButtons(true);
  FEdit->SetFlatButtonColor(clRed);
  FEdit->SetColor(clYellow);
  Paint();
  TPoint face = ButtonFace();
  EXPECT_EQ(ScreenAt(face.x, face.y), RGB(255, 255, 0));
  RECT w;
  GetWindowRect(FEdit->Handle(), &w);
  FDisplay.MoveMouse(w.left + 10, (w.top + w.bottom) / 2);
  Paint();
  EXPECT_EQ(ScreenAt(face.x, face.y), RGB(255, 0, 0));
  SaveScreen(TRect{w.left - 4, w.top - 4, w.right + 4, w.bottom + 4}, "edit-flat-drop-button-hot");
  FDisplay.MoveMouse(w.left + 10, w.bottom + 60);
  Paint();
  EXPECT_EQ(ScreenAt(face.x, face.y), RGB(255, 255, 0));
  FEdit->SetFocus();
  Paint();
  EXPECT_EQ(ScreenAt(face.x, face.y), RGB(255, 0, 0));
}

class SpinTest : public TPanelsTest {
public:
  void SetUp() override {
    TPanelsTest::SetUp();
    FForm = NewForm();
    FSpin = Add<TRzSpinEdit>(FForm, 10, 10, 80, 21);
    FOther = Add<TRzMaskEdit>(FForm, 10, 50, 80, 21);
    FSpin->SetOnChange([this](TObject*) { ++FChanges; });
    ShowAndPaint(FForm);
  }
  TForm* FForm = nullptr;
  TRzSpinEdit* FSpin = nullptr;
  TRzMaskEdit* FOther = nullptr;
  int FChanges = 0;
};

TEST_F(SpinTest, ValuesAreClampedAndShownAsGiven) {
  struct Case {
    double Set;
    const char* Shown;
  } cases[] = {{150, "100"}, {-3, "0"}, {42, "42"}, {100, "100"}};
  for (auto& c : cases) {
    FSpin->SetValue(c.Set);
    EXPECT_EQ(FSpin->Text(), c.Shown) << c.Set;
  }
  // at the top a step asks with the unclamped value and changes no text
  std::vector<double> asked;
  FSpin->SetOnChanging([&](TObject*, double v, bool&) { asked.push_back(v); });
  FChanges = 0;
  FSpin->IncreaseBy(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], 101);
  EXPECT_EQ(FSpin->Text(), "100");
  EXPECT_EQ(FChanges, 0);
}

TEST_F(SpinTest, RangesAndDecimals) {
  FSpin->SetMax(0);  // Min 0 and Max 0 without CheckRange: no clamping at all
  FSpin->SetValue(-7);
  EXPECT_EQ(FSpin->Text(), "-7");
  FSpin->SetCheckRange(true);
  EXPECT_EQ(FSpin->Text(), "0");
  FSpin->SetCheckRange(false);
  FSpin->SetMax(40);
  FSpin->SetMin(50);
  EXPECT_EQ(FSpin->Max(), 50);
  EXPECT_EQ(FSpin->Text(), "0");  // equal ends without CheckRange mean no range
  FSpin->SetCheckRange(true);
  EXPECT_EQ(FSpin->Text(), "50");
  FSpin->SetCheckRange(false);
  FSpin->SetIntegersOnly(false);
  FSpin->SetDecimals(2);
  FSpin->SetMin(0);
  FSpin->SetMax(100);
  FSpin->SetValue(1.25);
  EXPECT_EQ(FSpin->Text(), "1.25");
  FSpin->SetValue(3);
  EXPECT_EQ(FSpin->Text(), "3.00");
}

TEST_F(SpinTest, AHeldButtonStepsAtFourHundredThenEveryHundredAndOnRelease) {
  std::vector<int> steps;
  FSpin->SetOnButtonClick([&](TObject*, TSpinButtonType t) { steps.push_back(t == sbUp ? 1 : -1); });
  TRzControlButton* up = FSpin->SpinButtonForType(sbUp);
  TPoint p = up->ClientToScreen(TPoint{up->Width() / 2, up->Height() / 2});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  for (int ms = 0; ms < 950; ms += 10) {
    AdvanceClock(10);
    Pump();
  }
  EXPECT_EQ(steps.size(), 6u);  // 400, 500, ..., 900
  FDisplay.Release();
  Pump();
  EXPECT_EQ(steps.size(), 7u);
  EXPECT_EQ(FSpin->Text(), "7");
  AdvanceClock(500);
  Pump();
  EXPECT_EQ(steps.size(), 7u);  // the timer stopped
}

TEST_F(SpinTest, KeysWheelAndTyping) {
  FSpin->SetValue(50);
  FSpin->SetFocus();
  Pump();
  FDisplay.Key(VK_UP);
  Pump();
  EXPECT_EQ(FSpin->Text(), "51");
  FDisplay.Key(VK_NEXT);
  Pump();
  EXPECT_EQ(FSpin->Text(), "41");
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Wheel(-120);
  Pump();
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(FSpin->Text(), "31");
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(FSpin->Text(), "32");
  // typing is refused with a beep unless AllowKeyEdit; Enter always beeps
  struct Case {
    bool AllowKeyEdit;
    const char* Type;
    bool Beeps;
    const char* Text;
  } cases[] = {{false, "5", true, "32"}, {true, "5", false, "5"}, {true, "a", true, "5"}, {true, "\r", true, "5"}};
  for (auto& c : cases) {
    FSpin->SetAllowKeyEdit(c.AllowKeyEdit);
    FSpin->SelectAll();
    int beeps = FDisplay.Beeps();
    Type(c.Type);
    EXPECT_EQ(FDisplay.Beeps() > beeps, c.Beeps) << c.Type;
    EXPECT_EQ(FSpin->Text(), c.Text) << c.Type;
  }
}

// Pasting and cutting change the text only where typing may: AllowKeyEdit and not read-only.
TEST_F(SpinTest, PasteAndCutNeedKeyEditAndAWritableField) {
  struct Case {
    bool AllowKeyEdit, ReadOnly;
    Word Key;
    const char* Text;
    const char* Clip;
  } cases[] = {{false, false, 'V', "32", "7"}, {false, false, 'X', "32", "7"}, {true, true, 'V', "32", "7"},
               {true, true, 'X', "32", "7"},   {true, false, 'V', "7", "7"},    {true, false, 'X', "", "32"}};
  FSpin->SetFocus();
  Pump();
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.AllowKeyEdit ? "key edit" : "no key edit") + (c.ReadOnly ? ", read-only " : " ") +
                 char(c.Key));
    FSpin->SetReadOnly(false);
    FSpin->SetValue(32);
    FSpin->SetAllowKeyEdit(c.AllowKeyEdit);
    FSpin->SetReadOnly(c.ReadOnly);
    Clipboard()->SetAsText("7");
    FSpin->SelectAll();
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.Key(c.Key);
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(FSpin->Text(), c.Text);
    EXPECT_EQ(Clipboard()->AsText(), c.Clip);
  }
  FSpin->SetReadOnly(false);
}

// A field emptied by keys takes what is typed next, even when its value is read on every change
// (as the clip editor's crop fields are); a paste that is no number keeps the value.
TEST_F(SpinTest, AnEmptiedFieldTakesWhatIsTypedAndABadPasteKeepsTheValue) {
  FSpin->SetAllowKeyEdit(true);
  FSpin->SetMax(1000);
  std::vector<double> read;
  FSpin->SetOnChange([&](TObject*) { read.push_back(FSpin->Value()); });
  FSpin->SetValue(25);
  FSpin->SetFocus();
  Pump();
  FDisplay.Key(VK_END);
  FDisplay.Key(VK_BACK);
  FDisplay.Key(VK_BACK);
  Pump();
  EXPECT_EQ(FSpin->Text(), "");
  Type("30");
  EXPECT_EQ(FSpin->Text(), "30");
  EXPECT_EQ(FSpin->Value(), 30);
  EXPECT_EQ(read.back(), 30);
  struct Case {
    const char* clip;
    bool beeps;
    const char* text;
  } cases[] = {{"abc", true, "30"}, {"1.5", true, "30"}, {"4-", true, "30"}, {"45", false, "45"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    FSpin->SetValue(30);
    FSpin->SelectAll();
    Clipboard()->SetAsText(c.clip);
    const int beeps = FDisplay.Beeps();
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.Key('V');
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(FSpin->Text(), c.text);
    EXPECT_EQ(FDisplay.Beeps() > beeps, c.beeps);
  }
  // Left empty, the field shows Min again.
  FDisplay.Key(VK_END);
  FDisplay.Key(VK_BACK);
  FDisplay.Key(VK_BACK);
  Pump();
  ASSERT_EQ(FSpin->Text(), "");
  FOther->SetFocus();
  Pump();
  EXPECT_EQ(FSpin->Text(), "0");
}

TEST_F(SpinTest, ABlankTextStaysBlankWhenAllowed) {
  FSpin->SetAllowBlank(true);
  FSpin->SetBlankValue(12);
  FSpin->SetText("");
  EXPECT_EQ(FSpin->Value(), 12);
  FSpin->SetFocus();
  Pump();
  FOther->SetFocus();
  Pump();
  EXPECT_EQ(FSpin->Text(), "");
  FSpin->SetAllowBlank(false);
  EXPECT_EQ(FSpin->Value(), 0);  // the text becomes Min first
  EXPECT_EQ(FSpin->Text(), "0");
}

// The value is written and read with the locale's decimal separator, and only that one is typed.
TEST_F(SpinTest, TheLocalesDecimalSeparatorIsTheOneShownAndTyped) {
  struct TSeparator {
    char Saved = DecimalSeparator;
    ~TSeparator() { DecimalSeparator = Saved; }
  } keep;
  DecimalSeparator = ',';
  FSpin->SetIntegersOnly(false);
  FSpin->SetDecimals(2);
  FSpin->SetValue(1.25);
  EXPECT_EQ(FSpin->Text(), "1,25");
  EXPECT_EQ(FSpin->Value(), 1.25);
  FSpin->SetAllowKeyEdit(true);
  FSpin->SetFocus();
  Pump();
  struct Case {
    const char* Start;
    const char* Type;
    const char* Text;
  } cases[] = {
      {"12", ",", "12,"},    // the locale's separator
      {"12", ".", "12"},     // not another one
      {"1,5", ",", "1,5"},  // and only once
  };
  for (auto& c : cases) {
    FSpin->SetText(c.Start);
    FSpin->SetSelStart(static_cast<Integer>(std::string(c.Start).size()));
    Type(c.Type);
    EXPECT_EQ(FSpin->Text(), c.Text) << c.Start << " + " << c.Type;
  }
  FSpin->SetText("7,5");
  EXPECT_EQ(FSpin->Value(), 7.5);
}

// A stored field comes back as it was: a 0 where the default is another value is a value too, and
// the field's own right-justified text is its default.
TEST_F(SpinTest, AStoredFieldComesBackAsItWas) {
  RegisterClass(TRzSpinEdit::StaticClass());
  struct Case {
    const char* Name;
    std::function<void(TRzSpinEdit*)> Set;
    std::function<bool(TRzSpinEdit*)> Holds;
  } cases[] = {
      {"Max 0",
       [](TRzSpinEdit* s) {
         s->SetMin(-20);
         s->SetMax(0);
         s->SetValue(-5);
       },
       [](TRzSpinEdit* s) { return s->Min() == -20 && s->Max() == 0 && s->Text() == "-5"; }},
      {"PageSize 0", [](TRzSpinEdit* s) { s->SetPageSize(0); }, [](TRzSpinEdit* s) { return s->PageSize() == 0; }},
      {"Increment 0", [](TRzSpinEdit* s) { s->SetIncrement(0); }, [](TRzSpinEdit* s) { return s->Increment() == 0; }},
      {"left-justified", [](TRzSpinEdit* s) { s->SetAlignment(taLeftJustify); },
       [](TRzSpinEdit* s) { return s->Alignment() == taLeftJustify; }},
      {"defaults", [](TRzSpinEdit*) {},
       [](TRzSpinEdit* s) {
         return s->Alignment() == taRightJustify && s->Max() == 100 && s->Increment() == 1 && s->PageSize() == 10;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = NewForm();
    auto* spin = Add<TRzSpinEdit>(f, 10, 10, 80, 21);
    spin->SetName("speStored");
    c.Set(spin);
    TRzSpinEdit* back = Reloaded(spin);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(c.Holds(back));
  }
}

// A glyph a button gets in place (drawn into its bitmap, or filled by a form being read) replaces its
// arrow and is stored with the field.
TEST_F(SpinTest, AGlyphFilledInPlaceReplacesTheArrow) {
  RegisterClass(TRzSpinEdit::StaticClass());
  struct Case {
    const char* Name;
    bool ReadFromForm;
  } cases[] = {{"drawn into", false}, {"read from a form", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = NewForm();
    auto* spin = Add<TRzSpinEdit>(f, 10, 10, 80, 21);
    spin->SetName("speGlyph");
    if (c.ReadFromForm) {
      TBitmap glyph;
      glyph.SetSize(8, 8);
      spin->SetButtonUpGlyph(&glyph);
      spin = Reloaded(spin);
      ASSERT_NE(spin, nullptr);
    } else {
      spin->ButtonUpGlyph()->SetSize(8, 8);
    }
    TRzSpinButtons* b = spin->SpinButtons();
    EXPECT_EQ(b->UpRightButton()->Style(), cbsNone);
    EXPECT_EQ(b->DownLeftButton()->Style(), cbsDown);
    EXPECT_TRUE(IsStoredProp(spin, GetPropInfo(spin, "ButtonUpGlyph")));
    spin->SetDirection(sdLeftRight);  // a new direction takes the arrows back
    EXPECT_EQ(b->UpRightButton()->Style(), cbsRight);
    EXPECT_FALSE(IsStoredProp(spin, GetPropInfo(spin, "ButtonUpGlyph")));
  }
}

// The arrow pair is a control of its own in a form, its buttons laid out for the size the form gives
// it; inside a spin edit it is the field's part and is not written as a control.
TEST_F(SpinTest, TheArrowPairInForms) {
  InitializeRzSpnEdt();
  struct Case {
    const char* Orientation;
    int Width, Height;
    TRect Up, Down;
  } cases[] = {{"orVertical", 20, 40, {0, 0, 20, 20}, {0, 20, 20, 39}},
               {"orHorizontal", 40, 20, {20, 0, 40, 19}, {0, 0, 20, 19}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Orientation);
    TForm* f = NewForm();
    ReadComponentFromText("object frmPair: TForm\n  object sbPair: TRzSpinButtons\n    Orientation = " +
                              String(c.Orientation) + "\n    Width = " + std::to_string(c.Width) +
                              "\n    Height = " + std::to_string(c.Height) + "\n  end\nend\n",
                          f);
    auto* pair = dynamic_cast<TRzSpinButtons*>(f->FindComponent("sbPair"));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->UpRightButton()->BoundsRect(), c.Up);
    EXPECT_EQ(pair->DownLeftButton()->BoundsRect(), c.Down);
  }
  FSpin->SetName("speAlone");
  FSpin->SetValue(12);
  const String text = WriteComponentToText(FSpin);
  EXPECT_EQ(text.find("TRzSpinButtons"), String::npos) << text;
  auto* copy = Add<TRzSpinEdit>(FForm, 10, 80, 80, 21);
  EXPECT_NO_THROW(ReadComponentFromText(text, copy));
  EXPECT_EQ(copy->Text(), "12");
}

// A field of the program's own that caps its values and steps twice as far.
class TCappedSpin : public TRzSpinEdit {
public:
  using TRzSpinEdit::TRzSpinEdit;
  double ClampValue(double V) const override { return std::min(TRzSpinEdit::ClampValue(V), 50.0); }
  void IncreaseBy(double Step) override { TRzSpinEdit::IncreaseBy(2 * Step); }
};

// An arrow pair of the program's own that keeps the colour a form gives it for a painter of its own.
class TKeptColourPair : public TRzSpinButtons {
public:
  using TRzSpinButtons::TRzSpinButtons;
  void SetButtonColor(TColor Value) override { Kept = Value; }
  TColor ButtonColor() const override { return Kept; }
  TColor Kept = clNone;
};

// What a descendant puts in place of the field's and the pair's own operations is what every path reaches.
TEST_F(SpinTest, ADescendantsOperationsAreTheOnesUsed) {
  auto* capped = Add<TCappedSpin>(FForm, 10, 80, 80, 21);
  struct Case {
    const char* Name;
    std::function<void()> Do;
    const char* Text;
  } cases[] = {
      {"a value set past the cap", [&] { capped->SetValue(70); }, "50"},
      {"the up button", [&] { capped->SpinButtonForType(sbUp)->Click(); }, "12"},
      {"an integer set", [&] { capped->SetAsInteger(99); }, "50"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    capped->SetValue(10);
    c.Do();
    EXPECT_EQ(capped->Text(), c.Text);
  }
  auto* pair = new TKeptColourPair(FForm);
  pair->SetParent(FForm);
  SetOrdProp(pair, "Color", clRed);
  EXPECT_EQ(pair->Kept, clRed);
  EXPECT_EQ(GetOrdProp(pair, "Color"), clRed);
  EXPECT_EQ(pair->UpRightButton()->Color(), clBtnFace);
}

// An arrow pair whose buttons are of the program's own making and laid out its own way.
class TOwnButtonsPair : public TRzSpinButtons {
  VC_DECLARE_CLASS(TOwnButtonsPair, TRzSpinButtons)
public:
  explicit TOwnButtonsPair(TComponent* AOwner) : TRzSpinButtons(AOwner) {}
  std::set<TRzControlButton*> Made;
  int LaidOut = 0;

protected:
  TRzControlButton* CreateSpinButton() override {
    TRzControlButton* b = TRzSpinButtons::CreateSpinButton();
    Made.insert(b);
    return b;
  }
  void LayoutButtons(Integer& AWidth, Integer& AHeight) override {
    ++LaidOut;
    TRzSpinButtons::LayoutButtons(AWidth, AHeight);
  }
};
VC_IMPLEMENT_CLASS(TOwnButtonsPair) {}

// Made through its class or with new and a parent, a descendant's pair holds the buttons it made,
// laid out its way, with what was set on the pair before it had a parent.
TEST_F(SpinTest, ADescendantsPairHoldsTheButtonsItMakes) {
  struct Case {
    const char* Name;
    std::function<TOwnButtonsPair*()> Make;
  } cases[] = {
      {"through its class",
       [&] { return static_cast<TOwnButtonsPair*>(TOwnButtonsPair::StaticClass()->NewComponent(FForm)); }},
      {"with new", [&] { return new TOwnButtonsPair(FForm); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwnButtonsPair* pair = c.Make();
    pair->SetFlat(true);
    pair->SetParent(FForm);
    pair->SetBounds(100, 100, 20, 30);
    EXPECT_TRUE(pair->Made.count(pair->UpRightButton()) && pair->Made.count(pair->DownLeftButton()));
    EXPECT_EQ(pair->ControlCount(), 2) << "the buttons made first are gone";
    EXPECT_GT(pair->LaidOut, 0);
    EXPECT_TRUE(pair->UpRightButton()->Flat() && pair->DownLeftButton()->Flat());
    EXPECT_EQ(pair->UpRightButton()->Height() + pair->DownLeftButton()->Height(), 29);
    int ups = 0;
    pair->SetOnUpRightClick([&](TObject*) { ++ups; });
    pair->UpRightButton()->Click();
    EXPECT_EQ(ups, 1);
  }
}

// A form whose methods a layout binds the arrow pair's clicks to.
class TSpinLayoutForm : public TForm {
  VC_DECLARE_CLASS(TSpinLayoutForm, TForm)
public:
  explicit TSpinLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  void Up(TObject*) { ++FUp; }
  void Down(TObject*) { ++FDown; }
  int FUp = 0, FDown = 0;
};
VC_IMPLEMENT_CLASS(TSpinLayoutForm) {
  c.Method("Up", &TSpinLayoutForm::Up);
  c.Method("Down", &TSpinLayoutForm::Down);
}

// A stand-alone arrow pair read from a form runs the form's handlers its layout names for each button.
TEST_F(SpinTest, TheArrowPairsClicksAreNamedInForms) {
  InitializeRzSpnEdt();
  struct Case {
    const char* Name;
    std::function<TRzControlButton*(TRzSpinButtons*)> Button;
    int Up, Down;
  } cases[] = {{"up-right", [](TRzSpinButtons* b) { return b->UpRightButton(); }, 1, 0},
               {"down-left", [](TRzSpinButtons* b) { return b->DownLeftButton(); }, 0, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* f = CreateForm<TSpinLayoutForm>(Application);
    ASSERT_NO_THROW(ReadComponentFromText("object frmClicks: TSpinLayoutForm\n  object sbClicks: TRzSpinButtons\n"
                                          "    OnUpRightClick = Up\n    OnDownLeftClick = Down\n  end\nend\n",
                                          f));
    auto* pair = dynamic_cast<TRzSpinButtons*>(f->FindComponent("sbClicks"));
    ASSERT_NE(pair, nullptr);
    c.Button(pair)->Click();
    EXPECT_EQ(f->FUp, c.Up);
    EXPECT_EQ(f->FDown, c.Down);
  }
}

// A form sets the buttons' glyphs and settings by name; a glyph is stored only when it is the
// program's own.
// A pair's own Enabled and Color, set through the control it is, are its buttons' as well.
TEST_F(SpinTest, APairsOwnEnabledAndColourReachItsButtons) {
  auto* pair = new TRzSpinButtons(FForm);
  pair->SetParent(FForm);
  pair->SetBounds(200, 100, 16, 25);
  struct Case {
    const char* Step;
    std::function<void()> Act;
    bool Enabled;
    TColor Colour;
  } cases[] = {
      {"disabled", [&] { pair->SetEnabled(false); }, false, clBtnFace},
      {"enabled again", [&] { pair->SetEnabled(true); }, true, clBtnFace},
      {"new colour", [&] { pair->SetColor(clRed); }, true, clRed},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Step);
    c.Act();
    for (TRzControlButton* b : {pair->UpRightButton(), pair->DownLeftButton()}) {
      EXPECT_EQ(b->Enabled(), c.Enabled);
      EXPECT_EQ(b->Color(), c.Colour);
    }
  }
}

TEST_F(SpinTest, TheButtonsSettingsAreNamedInForms) {
  TRzSpinButtons* b = FSpin->SpinButtons();
  SetOrdProp(b, "Color", clRed);
  EXPECT_EQ(b->UpRightButton()->Color(), clRed);
  EXPECT_EQ(b->DownLeftButton()->Color(), clRed);
  SetOrdProp(b, "Enabled", 0);
  EXPECT_FALSE(b->UpRightButton()->Enabled());
  EXPECT_FALSE(b->DownLeftButton()->Enabled());
  SetOrdProp(b, "NumGlyphsDownLeft", 1);
  EXPECT_EQ(b->DownLeftButton()->NumGlyphs(), 1);
  SetOrdProp(FSpin, "ButtonUpNumGlyphs", 1);
  EXPECT_EQ(b->UpRightButton()->NumGlyphs(), 1);
  EXPECT_FALSE(IsStoredProp(FSpin, GetPropInfo(FSpin, "ButtonUpGlyph")));
  EXPECT_FALSE(IsStoredProp(b, GetPropInfo(b, "GlyphDownLeft")));
  TBitmap glyph;
  glyph.SetSize(8, 8);
  SetObjectProp(FSpin, "ButtonDownGlyph", &glyph);
  EXPECT_FALSE(b->DownLeftButton()->Glyph()->Empty());
  EXPECT_TRUE(IsStoredProp(FSpin, GetPropInfo(FSpin, "ButtonDownGlyph")));
  EXPECT_TRUE(IsStoredProp(b, GetPropInfo(b, "GlyphDownLeft")));
  EXPECT_FALSE(IsStoredProp(FSpin, GetPropInfo(FSpin, "ButtonUpGlyph")));
  for (const char* name : {"GlyphUpRight", "NumGlyphsUpRight", "TabStop"})
    EXPECT_TRUE(IsPublishedProp(b, name)) << name;
  EXPECT_TRUE(IsPublishedProp(FSpin, "ButtonDownNumGlyphs"));
}

}  // namespace
