// The calculator and the calc edit: the engine's button sequences, the precision limit, memory,
// pasting, results past the extended range, the popup's keys (Escape gives the text back), and the
// calc edit's precision, formats and typed characters; the unit's registration.
#include "cxCalc.h"

#include "controls/editors/EditorsTestUtil.h"
#include "controls/foundation/TestLocale.h"
#include "cxEdit.h"
#include "cxFilterControlUtils.h"
#include "cxTextEdit.h"

#include <vector>

namespace {

// A calculator whose display is a string of its own, painted in its look and feel's painter.
class TTextCalculator : public TcxCustomCalculator {
public:
  using TcxCustomCalculator::TcxCustomCalculator;
  String Shown = "0";
  void ReadDisplay(String& AText) override { AText = Shown; }
  void WriteDisplay(const String& AText) override { Shown = AText; }
  TcxCustomLookAndFeelPainterClass PainterClass() override { return LookAndFeel()->ActivePainter(); }
};

// The standard painter, noting where it was asked to fill the background.
class TBackgroundRecorder : public TcxStandardLookAndFeelPainter {
public:
  TRect Filled{};
  void PaintFormContent(TcxCanvas* ACanvas, const TRect& R) override {
    Filled = R;
    TcxStandardLookAndFeelPainter::PaintFormContent(ACanvas, R);
  }
};

// A calculator painting through the recorder, on a form or as a popup.
class TRecordedCalculator : public TcxCustomCalculator {
public:
  using TcxCustomCalculator::TcxCustomCalculator;
  TBackgroundRecorder Recorder;
  TcxCustomLookAndFeelPainterClass PainterClass() override { return &Recorder; }
  using TcxCustomCalculator::CreateParams;
  using TcxCustomCalculator::SetPopup;
};

// The keys of a sequence: digits, operators, "." the decimal point, "@" square root, "r" 1/x,
// "C" clear, "M" MS, "R" MR, "L" MC, "P" M+, "~" +/-, "<" back.
TcxCalcButtonKind KeyButton(char C) {
  if (C >= '0' && C <= '9') return static_cast<TcxCalcButtonKind>(cbNum0 + (C - '0'));
  switch (C) {
    case '+': return cbAdd;
    case '-': return cbSub;
    case '*': return cbMul;
    case '/': return cbDiv;
    case '%': return cbPercent;
    case '=': return cbEqual;
    case '.': return cbDecimal;
    case '@': return cbSqrt;
    case 'r': return cbRev;
    case 'C': return cbClear;
    case 'M': return cbMS;
    case 'R': return cbMR;
    case 'L': return cbMC;
    case 'P': return cbMP;
    case '~': return cbSign;
    case '<': return cbBack;
    default: return cbNone;
  }
}

class CxCalcEditTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    InitializecxCalc();
    Form = NewForm(500, 400);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxCalc();
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  TTextCalculator* Calculator() {
    auto* c = new TTextCalculator(Form);
    c->SetParent(Form);
    c->SetBounds(10, 10, 198, 131);
    Pump();
    return c;
  }
  void Press(TTextCalculator* C, const char* ASequence) {
    for (const char* p = ASequence; *p; ++p) C->ButtonClick(KeyButton(*p));
  }
  TcxCalcEdit* Edit(int y = 10) {
    auto* e = new TcxCalcEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, y, 150, 21);
    Pump();
    return e;
  }
  void Open(TcxCalcEdit* e) {
    e->SetFocus();
    Pump();
    e->DropDown();
    Pump();
  }
  // Types characters to the focused control (the calculator while the popup is open).
  void Chars(const char* AText) {
    for (const char* p = AText; *p; ++p) {
      SendMessage(GetFocus(), WM_CHAR, static_cast<unsigned char>(*p), 0);
      SendMessage(GetFocus(), WM_KEYUP, 0, 0);
    }
  }
  void KeyTo(UINT AKey) {
    SendMessage(GetFocus(), WM_KEYDOWN, AKey, 0);
    SendMessage(GetFocus(), WM_KEYUP, AKey, 0);
  }
  TTestLocaleProvider* Locale = nullptr;
  TLocaleScope Scope{Locale};
  TForm* Form = nullptr;
};

// A calculator editor noting the popup windows its slot made.
class TNotedCalcEdit : public TcxCalcEdit {
public:
  using TcxCalcEdit::TcxCalcEdit;
  void CreatePopupWindow() override {
    TcxCalcEdit::CreatePopupWindow();
    Made.push_back(PopupWindow());
  }
  std::vector<TcxCustomEditPopupWindow*> Made;
};

// The editor makes its popup window through its slot once, when it is whole; the calculator sits
// in that window, which leaves the keys to the editor's loop, and dropping down shows it.
TEST_F(CxCalcEditTest, TheEditorMakesItsPopupWindowThroughItsSlot) {
  auto* e = new TNotedCalcEdit(Form);
  e->AfterConstruction();
  e->SetParent(Form);
  e->SetBounds(10, 10, 150, 21);
  Pump();
  ASSERT_EQ(e->Made.size(), 1u);
  ASSERT_NE(e->Made[0], nullptr);
  EXPECT_EQ(e->Made[0], e->PopupWindow());
  EXPECT_EQ(e->Calculator()->Parent(), e->PopupWindow());
  EXPECT_FALSE(e->PopupWindow()->RunsOwnLoop());
  Open(e);
  EXPECT_TRUE(e->PopupOpened());
  EXPECT_TRUE(e->Made[0]->IsOpen());
  EXPECT_EQ(e->Made.size(), 1u);
}

TEST_F(CxCalcEditTest, ButtonSequences) {
  struct Case {
    const char* keys;
    const char* shown;
    int beeps;
  } cases[] = {
      {"2+3=", "5", 0},     {"2+*3=", "6", 0},      {"5==", "5", 0},       {"50+10%", "55", 0},
      {"50*10%", "5", 0},   {"1/0=", "Error", 1},   {"1/0=7+", "Error", 3}, {"1/0=C", "0", 1},
      {"9@", "3", 0},       {"5+4@=", "7", 0},      {"2~", "-2", 0},        {"0r", "Error", 1},
      {"12<", "1", 0},      {"1<", "0", 0},         {"1~<", "0", 0},        {"1.5.2", "1.52", 0},
      {"7+2=C", "0", 0},    {"1/3=", "0.333333333333333", 0},               {"2~@", "Error", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TTextCalculator* calc = Calculator();
    const int beeps = FDisplay.Beeps();
    Press(calc, c.keys);
    EXPECT_EQ(calc->Shown, c.shown);
    EXPECT_EQ(FDisplay.Beeps() - beeps, c.beeps);
  }
}

// Fifteen characters are taken (digits and the separator count, a leading "-" does not).
TEST_F(CxCalcEditTest, PrecisionLimitsTheDigitsTyped) {
  struct Case {
    const char* keys;
    const char* shown;
    int beeps;
  } cases[] = {
      {"1234567890123456", "123456789012345", 1},
      {"12345678901234.56", "12345678901234.", 2},
      {"123456789012345~6", "-123456789012345", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TTextCalculator* calc = Calculator();
    const int beeps = FDisplay.Beeps();
    Press(calc, c.keys);
    EXPECT_EQ(calc->Shown, c.shown);
    EXPECT_EQ(FDisplay.Beeps() - beeps, c.beeps);
  }
}

TEST_F(CxCalcEditTest, MemoryButtons) {
  TTextCalculator* calc = Calculator();
  EXPECT_TRUE(calc->Button(cbMC).Disabled);
  Press(calc, "0M");
  EXPECT_TRUE(calc->Button(cbMC).Disabled);
  EXPECT_TRUE(calc->Button(cbMR).Disabled);
  Press(calc, "7M");
  EXPECT_FALSE(calc->Button(cbMC).Disabled);
  EXPECT_FALSE(calc->Button(cbMR).Disabled);
  Press(calc, "C");
  Press(calc, "R1");
  EXPECT_EQ(calc->Shown, "71");
  Press(calc, "P");
  EXPECT_EQ(static_cast<double>(calc->Memory()), 78);
  Press(calc, "L");
  EXPECT_TRUE(calc->Button(cbMR).Disabled);
}

TEST_F(CxCalcEditTest, PasteDropsTheCurrencyString) {
  CurrencyString = "$";
  struct Case {
    const char* clip;
    const char* shown;
  } cases[] = {{"$12.50", "12.5"}, {" 7 ", "7"}, {"1,234.5", "0"}, {"abc", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    TTextCalculator* calc = Calculator();
    calc->Shown = "3";
    SetClipboardText(c.clip);
    calc->PasteFromClipboard();
    EXPECT_EQ(calc->Shown, c.shown);
  }
  // A pasted number is an operand: an operator after it computes.
  TTextCalculator* calc = Calculator();
  Press(calc, "2+");
  SetClipboardText("$12.50");
  calc->PasteFromClipboard();
  Press(calc, "=");
  EXPECT_EQ(calc->Shown, "14.5");
}

// A number pasted over the error is an operand being entered: the next operator computes with it,
// on the calculator itself and in the calc edit's popup with Ctrl+V.
TEST_F(CxCalcEditTest, APasteAfterAnErrorStartsAnOperand) {
  TTextCalculator* calc = Calculator();
  Press(calc, "1/0=");
  ASSERT_EQ(calc->State(), csError);
  SetClipboardText("5");
  calc->PasteFromClipboard();
  EXPECT_EQ(calc->Shown, "5");
  EXPECT_EQ(calc->State(), csValid);
  Press(calc, "+2=");
  EXPECT_EQ(calc->Shown, "7");

  TcxCalcEdit* e = Edit(150);
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  Chars("1/0=");
  ASSERT_EQ(e->Text(), "Error");
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key('V');
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(e->Text(), "5");
  Chars("+2=");
  EXPECT_EQ(e->Text(), "7");
}

// The display change is reported only when the shown text changed.
TEST_F(CxCalcEditTest, TheDisplayChangeIsReportedOnlyForANewText) {
  struct Case {
    const char* before;
    const char* keys;
    int changes;
  } cases[] = {{"C", "0", 0}, {"7+", "0", 1}, {"C", "5", 1}, {"C", "<", 0}, {"12", "<", 1}, {"C", "C", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " then " << c.keys);
    TTextCalculator* calc = Calculator();
    Press(calc, c.before);
    int changes = 0;
    calc->OnDisplayChange = TNotifyEvent([&](TObject*) { ++changes; });
    Press(calc, c.keys);
    EXPECT_EQ(changes, c.changes);
  }
}

// Results past the extended range show the error instead of a text that cannot be read back.
TEST_F(CxCalcEditTest, ResultsOutOfRangeAreErrors) {
  struct Case {
    const char* first;
    const char* keys;
  } cases[] = {{"1E4000", "M*R="}, {"1E-4940", "r"}, {"1E300", "M*R=M*R=M*R=M*R=M*R=M*R="}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TTextCalculator* calc = Calculator();
    SetClipboardText(c.first);
    calc->PasteFromClipboard();
    Press(calc, c.keys);
    EXPECT_EQ(calc->Shown, "Error");
    EXPECT_EQ(calc->State(), csError);
    Press(calc, "C5+1=");
    EXPECT_EQ(calc->Shown, "6");
  }
}

// An operation that fails still leaves its operator pending over the error's 0, and "%" and "=" still
// report a result.
TEST_F(CxCalcEditTest, AFailedOperationStillTakesItsOperator) {
  struct Case {
    const char* first;
    const char* keys;
    TcxCalcButtonKind pending;
    int results;
  } cases[] = {{"", "1/0=", cbEqual, 1}, {"", "1/0%", cbPercent, 1}, {"", "8/0+", cbAdd, 0}, {"1E4000", "M*R=", cbEqual, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TTextCalculator* calc = Calculator();
    if (*c.first) {
      SetClipboardText(c.first);
      calc->PasteFromClipboard();
    }
    int results = 0;
    calc->OnResult = TNotifyEvent([&](TObject*) { ++results; });
    Press(calc, c.keys);
    EXPECT_EQ(calc->Shown, "Error");
    EXPECT_EQ(calc->State(), csError);
    EXPECT_EQ(calc->PendingOperator(), c.pending);
    EXPECT_EQ(static_cast<double>(calc->Accumulator()), 0);
    EXPECT_EQ(results, c.results);
  }
}

// The button height is the one whose rows best fill the client; the client then takes the size of
// the buttons.
TEST_F(CxCalcEditTest, LayoutFollowsTheButtonHeight) {
  TTextCalculator* calc = Calculator();
  struct Case {
    int width, height, buttonHeight;
  } cases[] = {{198, 131, 23}, {396, 262, 45}, {100, 60, 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    calc->SetBounds(10, 10, c.width, c.height);
    Pump();
    const int h = calc->ButtonHeight(), g = MulDiv(h, 3, 22), w = MulDiv(h, 28, 22);
    EXPECT_EQ(h, c.buttonHeight);
    EXPECT_EQ(calc->ClientHeight(), 5 * h + 6 * g);
    EXPECT_EQ(calc->ClientWidth(), 6 * w + 8 * g + 4);
    EXPECT_EQ(calc->CalcFontSize(), MulDiv(h, 8, 22));
    const TRect eq = calc->Button(cbEqual).Bounds, clear = calc->Button(cbClear).Bounds;
    EXPECT_EQ(clear.right, eq.right);
    EXPECT_EQ(clear.right - clear.left, MulDiv(w, 17, 10));
    EXPECT_EQ(calc->Button(cbCancel).Bounds.right, clear.left - g);
    EXPECT_EQ(calc->Button(cbMC).Bounds.left, g);
    EXPECT_EQ(calc->Button(cbMC).Bounds.top, g + h + g);
  }
  Review(calc, "calculator-large");
}

TEST_F(CxCalcEditTest, KeysPressTheirButtons) {
  TTextCalculator* calc = Calculator();
  calc->SetFocus();
  Pump();
  SendMessage(calc->Handle(), WM_KEYDOWN, '2', 0);
  SendMessage(calc->Handle(), WM_CHAR, '2', 0);
  EXPECT_TRUE(calc->Button(cbNum2).Pressed);
  Review(calc, "calculator-pressed");
  SendMessage(calc->Handle(), WM_KEYUP, '2', 0);
  EXPECT_FALSE(calc->Button(cbNum2).Pressed);
  struct Case {
    UINT key;
    char ch;
    TShiftState shift;
    const char* shown;
  } cases[] = {{0, '+', {}, "2"}, {0, '3', {}, "3"}, {VK_RETURN, 0, {}, "5"}, {'R', 0, {}, "0.2"},
               {0x78, 0, {}, "-0.2"}, {VK_DELETE, 0, {}, "0"}, {0, '@', {}, "0"}};
  for (const auto& c : cases) {
    if (c.key) {
      SendMessage(calc->Handle(), WM_KEYDOWN, c.key, 0);
      SendMessage(calc->Handle(), WM_KEYUP, c.key, 0);
    } else {
      SendMessage(calc->Handle(), WM_CHAR, static_cast<WPARAM>(c.ch), 0);
      SendMessage(calc->Handle(), WM_KEYUP, 0, 0);
    }
    EXPECT_EQ(calc->Shown, c.shown);
  }
  // A held key acts once; a held Backspace repeats.
  calc->Shown = "0";
  SendMessage(calc->Handle(), WM_CHAR, '4', 0);
  SendMessage(calc->Handle(), WM_CHAR, '4', 0);
  EXPECT_EQ(calc->Shown, "4");
  SendMessage(calc->Handle(), WM_KEYUP, '4', 0);
  calc->Shown = "123";
  SendMessage(calc->Handle(), WM_CHAR, 8, 0);
  SendMessage(calc->Handle(), WM_CHAR, 8, 0);
  EXPECT_EQ(calc->Shown, "1");
  SendMessage(calc->Handle(), WM_KEYUP, VK_BACK, 0);
}

TEST_F(CxCalcEditTest, MouseTracksAndHotButtons) {
  TTextCalculator* calc = Calculator();
  calc->LookAndFeel()->SetKind(lfUltraFlat);
  Pump();
  const TRect seven = calc->Button(cbNum7).Bounds;
  const TPoint p = calc->ClientToScreen(TPoint{(seven.left + seven.right) / 2, (seven.top + seven.bottom) / 2});
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  EXPECT_EQ(calc->HotButton(), cbNum7);
  Review(calc, "calculator-hot");
  FDisplay.Press();
  Pump();
  EXPECT_TRUE(calc->Button(cbNum7).Pressed);
  // Away from the button it shows released; releasing there does nothing.
  FDisplay.MoveMouse(p.x, p.y + 60);
  Pump();
  EXPECT_FALSE(calc->Button(cbNum7).Pressed);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(calc->Shown, "0");
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(calc->Shown, "7");
  // A disabled memory button takes no press.
  const TRect mr = calc->Button(cbMR).Bounds;
  const TPoint q = calc->ClientToScreen(TPoint{mr.left + 3, mr.top + 3});
  FDisplay.Click(q.x, q.y);
  Pump();
  EXPECT_EQ(calc->Shown, "7");
}

// The calculator captures the mouse and paints all of itself; clicks on it, quick or not, press
// its buttons and are no click events of the control.
TEST_F(CxCalcEditTest, TheCalculatorsClicksPressButtonsOnly) {
  TTextCalculator* calc = Calculator();
  EXPECT_EQ(calc->ControlStyle(), (TControlStyle{csCaptureMouse, csOpaque}));
  int clicks = 0;
  calc->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  calc->SetOnDblClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  const TRect seven = calc->Button(cbNum7).Bounds;
  const TPoint p = calc->ClientToScreen(TPoint{(seven.left + seven.right) / 2, (seven.top + seven.bottom) / 2});
  FDisplay.Click(p.x, p.y);
  FDisplay.Click(p.x, p.y);  // a quick second click is a second press
  Pump();
  EXPECT_EQ(calc->Shown, "77");
  EXPECT_EQ(clicks, 0);
}

// A calculator of its own draws in the standard look whatever its look and feel says, so its
// buttons never turn hot.
TEST_F(CxCalcEditTest, TheCalculatorPaintsInTheStandardLook) {
  auto* calc = new TcxCustomCalculator(Form);
  calc->SetParent(Form);
  calc->SetBounds(10, 10, 198, 131);
  calc->LookAndFeel()->SetKind(lfUltraFlat);
  Pump();
  EXPECT_EQ(calc->PainterClass(), TcxStandardLookAndFeelPainter::Instance());
  const TRect seven = calc->Button(cbNum7).Bounds;
  MoveTo(calc, (seven.left + seven.right) / 2, (seven.top + seven.bottom) / 2);
  Pump();
  EXPECT_EQ(calc->HotButton(), cbNone);
  Review(calc, "calculator-standard");
}

// The popup calculator draws its buttons like the editor's buttons, not in the popup window's look.
TEST_F(CxCalcEditTest, PopupCalculatorPaintsInTheLookOfTheEditorsButtons) {
  struct Case {
    TcxEditButtonStyle Buttons;
    TcxLookAndFeelKind Popup;  // the popup window's own look
    TcxCustomLookAndFeelPainterClass Painter;
  } cases[] = {{btsUltraFlat, lfStandard, TcxUltraFlatLookAndFeelPainter::Instance()},
               {bts3D, lfUltraFlat, TcxStandardLookAndFeelPainter::Instance()}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Buttons);
    TcxCalcEdit* e = Edit();
    e->Style()->LookAndFeel()->SetKind(lfFlat);
    e->Style()->SetButtonStyle(k.Buttons);
    e->PopupWindow()->Style()->LookAndFeel()->SetKind(k.Popup);
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    TcxPopupCalculator* calc = e->Calculator();
    calc->Repaint();
    Pump();
    // The same face drawn by the expected painter: its frame must be what the popup shows.
    const TRect b = calc->Button(cbNum7).Bounds;
    const Integer w = b.right - b.left, h = b.bottom - b.top;
    TBitmap face;
    face.SetSize(w, h);
    TcxCanvas canvas(face.Canvas());
    k.Painter->PaintButtonFace(&canvas, TRect{0, 0, w, h}, String(), cxbsNormal, true, clDefault, clDefault, false);
    for (const TPoint p : {TPoint{0, h / 2}, TPoint{w - 1, h / 2}, TPoint{w / 2, 0}, TPoint{w / 2, h - 1},
                           TPoint{1, h / 2}, TPoint{w - 2, h / 2}})
      EXPECT_EQ(ScreenAt(calc, b.left + p.x, b.top + p.y) & 0xFFFFFF,
                face.Canvas()->Pixels(p.x, p.y) & 0xFFFFFF)
          << p.x << "," << p.y;
    if (k.Buttons == btsUltraFlat) Review(calc, "calculator-popup-ultraflat");
    e->CloseUp(3);
    Pump();
    delete e;
  }
}

// A single border is a sunken client edge with 3-D controls, else a plain border; a popup has none.
// The background fills the whole control on a form and the client of a popup.
TEST_F(CxCalcEditTest, BorderAndBackground) {
  struct Case {
    bool Popup, Ctl3D;
    DWORD Style, ExStyle;
  } cases[] = {{false, true, 0, WS_EX_CLIENTEDGE}, {false, false, WS_BORDER, 0}, {true, true, 0, 0},
               {true, false, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Popup << k.Ctl3D);
    auto* calc = new TRecordedCalculator(Form);
    calc->SetPopup(k.Popup);
    calc->SetCtl3D(k.Ctl3D);
    calc->SetCalcBorderStyle(1);
    calc->SetParent(Form);
    calc->SetBounds(10, 10, 198, 131);
    Pump();
    EXPECT_EQ(GetWindowLong(calc->Handle(), GWL_STYLE) & WS_BORDER, static_cast<LONG>(k.Style));
    EXPECT_EQ(GetWindowLong(calc->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, static_cast<LONG>(k.ExStyle));
    calc->Repaint();
    const TRect want = k.Popup ? calc->ClientRect() : TRect{0, 0, calc->Width(), calc->Height()};
    EXPECT_EQ(calc->Recorder.Filled, want);
    if (!k.Popup) {
      EXPECT_NE(calc->ClientRect(), want);
    }
    delete calc;
  }
}

// A border given to or taken from a shown calculator changes its client only: the buttons are laid
// out again for that client, which then takes their size.
TEST_F(CxCalcEditTest, ABorderChangedLaterLaysTheButtonsOutAgain) {
  for (bool ctl3D : {true, false}) {
    SCOPED_TRACE(ctl3D);
    TTextCalculator* calc = Calculator();
    calc->SetCtl3D(ctl3D);
    Pump();
    for (Byte border : {1, 0, 1}) {
      SCOPED_TRACE(static_cast<int>(border));
      calc->SetCalcBorderStyle(border);
      Pump();
      const Integer h = calc->ButtonHeight(), w = calc->ButtonWidth(), g = MulDiv(h, 3, 22);
      EXPECT_EQ(calc->ClientWidth(), 6 * w + 8 * g + 4);
      EXPECT_EQ(calc->ClientHeight(), 5 * h + 6 * g);
      const TRect equal = calc->Button(cbEqual).Bounds;
      EXPECT_LE(equal.right, calc->ClientWidth() - g);
      EXPECT_LE(equal.bottom, calc->ClientHeight() - g);
    }
  }
}

TEST_F(CxCalcEditTest, PopupKeysCloseWithTheirReasons) {
  TcxCalcEdit* e = Edit();
  e->SetValue(42);
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  Review(e->PopupWindow(), "calcedit-dropped");
  Chars("*2");
  EXPECT_EQ(e->Text(), "2");
  KeyTo(VK_RETURN);
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->LastCloseReason(), ccrAccept);
  EXPECT_EQ(e->Text(), "84");
  // "=" closes only with QuickClose.
  e->Properties()->SetQuickClose(true);
  Open(e);
  Chars("+1=");
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->Text(), "85");
  // F4 and Alt+Down toggle.
  Open(e);
  KeyTo(VK_F4);
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->LastCloseReason(), ccrToggle);
}

// Escape first clears the calculator; the cancelled popup then gives back the text it opened over.
TEST_F(CxCalcEditTest, EscapeGivesTheTextBack) {
  TcxCalcEdit* e = Edit();
  TcxCalcEdit* other = Edit(60);
  e->SetValue(42);
  Open(e);
  Chars("+8");
  EXPECT_EQ(e->Text(), "8");
  KeyTo(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->LastCloseReason(), ccrCancel);
  EXPECT_EQ(e->Text(), "42");
  other->SetFocus();
  Pump();
  EXPECT_EQ(static_cast<double>(e->Value()), 42);
  // An error closed by Enter becomes 0.
  Open(e);
  Chars("/0=");
  EXPECT_EQ(e->Text(), "Error");
  KeyTo(VK_RETURN);
  Pump();
  EXPECT_EQ(static_cast<double>(e->Value()), 0);
}

// An error that the closing popup turned into 0 ends in the calculator too: opened again, it
// computes with new numbers instead of repeating the error it no longer shows.
TEST_F(CxCalcEditTest, AnErrorClosedWithThePopupEndsInTheCalculator) {
  TcxCalcEdit* e = Edit();
  for (UINT close : {VK_RETURN, VK_F4}) {
    SCOPED_TRACE(close);
    Open(e);
    Chars("1/0=");
    ASSERT_EQ(e->Text(), "Error");
    KeyTo(close);
    Pump();
    ASSERT_FALSE(e->IsPopupOpen());
    EXPECT_EQ(e->Text(), "0");
    Open(e);
    const int beeps = FDisplay.Beeps();
    Chars("5+2=");
    EXPECT_EQ(e->Text(), "7");
    EXPECT_EQ(FDisplay.Beeps(), beeps);
    KeyTo(VK_RETURN);
    Pump();
  }
}

TEST_F(CxCalcEditTest, PrecisionAndFormats) {
  TcxCalcEditProperties p(nullptr);
  EXPECT_EQ(p.Precision(), 15);
  p.SetPrecision(20);
  EXPECT_EQ(p.Precision(), 15);
  p.SetPrecision(4);
  EXPECT_EQ(p.Precision(), 4);
  struct Case {
    double value;
    bool scientific, thousands;
    bool focused;
    const char* shown;
  } cases[] = {
      {1234.5, true, false, true, "1.2345E+003"},      {1234.5, true, true, false, "1.2345E+003"},
      {1234567.5, false, true, true, "1,234,567.5"},   {1234567.5, false, true, false, "1,234,567.5"},
      {-1234567.5, false, true, true, "-1,234,567.5"}, {0.5, false, false, true, "0.5"},
      {1e20, false, true, true, "1E+20"},              {100, true, false, true, "1E+002"},
  };
  TcxCalcEditProperties q(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    q.SetScientificFormat(c.scientific);
    q.SetUseThousandSeparator(c.thousands);
    Variant shown;
    q.PrepareDisplayValue(Variant(c.value), shown, c.focused);
    EXPECT_EQ(VarToStr(shown), c.shown);
  }
  Variant blank;
  q.PrepareDisplayValue(Null(), blank, true);
  EXPECT_EQ(VarToStr(blank), "");
  q.SetUseThousandSeparator(false);
  q.SetScientificFormat(false);
  q.SetDisplayFormat("0.00 'kg'");
  Variant formatted;
  q.PrepareDisplayValue(Variant(2.5), formatted, false);
  EXPECT_EQ(VarToStr(formatted), "2.50 kg");
  q.PrepareDisplayValue(Variant(2.5), formatted, true);
  EXPECT_EQ(VarToStr(formatted), "2.5");
}

// The calculator's editor reports a value that is no number in the text editors' own translatable text.
TEST_F(CxCalcEditTest, AValueThatIsNoNumberRaisesTheEditorsConvertError) {
  TcxCalcEditProperties p(nullptr);
  Variant shown;
  ReplaceResString(scxSEditNumericValueConvertError, "Keine Zahl");
  String message;
  try {
    p.PrepareDisplayValue(VarArrayOf({Variant(1)}), shown, false);
  } catch (const EConvertError& e) {
    message = e.Message();
  }
  ReplaceResString(scxSEditNumericValueConvertError, String());
  EXPECT_EQ(message, "Keine Zahl");
}

TEST_F(CxCalcEditTest, TypedCharacters) {
  TcxCalcEdit* e = Edit();
  TcxCalcEdit* other = Edit(60);
  e->SetFocus();
  Pump();
  e->SelectAll();
  struct Case {
    const char* typed;
    const char* text;
    int beeps;
  } cases[] = {{"-", "-", 0}, {"-1,5", "-1.5", 0}, {"1.5.", "1.5", 1}, {"2a", "2", 1}, {"1e3", "13", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    e->SetFocus();
    Pump();
    e->SelectAll();
    const int beeps = FDisplay.Beeps();
    FDisplay.Type(c.typed);
    Pump();
    EXPECT_EQ(e->Text(), c.text);
    EXPECT_EQ(FDisplay.Beeps() - beeps, c.beeps);
  }
  other->SetFocus();
  Pump();
  EXPECT_EQ(static_cast<double>(e->Value()), 13);
}

// The calculator is the popup control from the start, before any drop-down, whether or not the
// editor has a window yet.
TEST_F(CxCalcEditTest, TheCalculatorIsThePopupControlFromTheStart) {
  auto* loose = new TcxCalcEdit(Form);
  loose->AfterConstruction();
  auto* shown = Edit();
  for (TcxCalcEdit* e : {loose, shown}) {
    ASSERT_NE(e->Calculator(), nullptr);
    EXPECT_EQ(e->Properties()->PopupControl(), e->Calculator());
    EXPECT_EQ(e->Value(), 0);
  }
  delete loose;
  delete shown;
}

TEST_F(CxCalcEditTest, RegistrationAndFilterHelper) {
  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxCalcEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index),
            "CalcEdit|Represents an edit control with a dropdown calculator window");
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxCalcEditProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxCalcEdit::StaticClass());
  EXPECT_TRUE(helper->KeepsEditButtons());
  EXPECT_NE(dynamic_cast<TcxFilterDropDownEditHelper*>(helper), nullptr) << "a drop-down edit's helper";
  TcxFilterOperators ops;
  helper->FilterOperators(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops.to_ulong(), 0x67Eu);
  helper->FilterOperators(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops.to_ulong(), 0x7E7Eu);
  TcxCalcEditProperties source(nullptr), target(nullptr);
  helper->InitializeFilterProperties(&target, &source, true);
  EXPECT_TRUE(target.QuickClose());
  FinalizecxCalc();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxCalcEditProperties::StaticClass()), 0);
  EXPECT_EQ(dynamic_cast<TcxFilterCalcEditHelper*>(
                FilterEditsController()->FindHelper(TcxCalcEditProperties::StaticClass())),
            nullptr);
}

}  // namespace

namespace {

// Settings changed on a living editor reach its calculator.
TEST_F(CxCalcEditTest, TheCalculatorFollowsLaterSettings) {
  TcxCalcEdit* e = Edit();
  struct Case {
    bool beep;
    Byte precision;
  } cases[] = {{false, 15}, {false, 6}, {true, 6}, {true, 9}, {false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.beep << " " << int(c.precision));
    e->Properties()->SetBeepOnError(c.beep);
    e->Properties()->SetPrecision(c.precision);
    EXPECT_EQ(e->Calculator()->BeepOnError(), c.beep);
    EXPECT_EQ(e->Calculator()->Precision(), c.precision);
  }
  // Assigned from other properties, the calculator takes the source's setting too.
  TcxCalcEditProperties source(nullptr);
  source.SetBeepOnError(true);
  e->Properties()->Assign(&source);
  EXPECT_TRUE(e->Calculator()->BeepOnError());
}

}  // namespace
