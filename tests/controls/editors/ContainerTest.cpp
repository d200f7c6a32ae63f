#include "cxButtons.h"
#include "cxContainer.h"
#include "cxTextEdit.h"
#include "dxOffice11.h"
#include "cxLookAndFeelPainters.h"

#include "EditorsTestUtil.h"
#include "controls/foundation/DrawingTestUtil.h"
#include "StdCtrls.h"
#include "ExtCtrls.h"

#include <functional>

namespace {

class ContainerTest : public TEditorsTest {
public:
  TcxContainer* NewContainer(TWinControl* Parent, int X = 10, int Y = 10, int W = 120, int H = 60) {
    auto* C = Add<TcxContainer>(Parent, X, Y, W, H);
    C->Style()->LookAndFeel()->SetKind(lfFlat);
    return C;
  }
  // A container around a platform edit, as the text editors are.
  std::pair<TcxContainer*, TEdit*> WithEdit(TWinControl* Parent, int X = 10, int Y = 10) {
    TcxContainer* C = NewContainer(Parent, X, Y);
    auto* E = new TEdit(C);
    E->SetParent(C);
    C->AttachInnerControl(E);
    C->RefreshAtCursor(false);
    Pump();
    return {C, E};
  }
  // The invalid part of a window, as rectangles of its region.
  static RECT UpdateBox(HWND W) {
    RECT R{};
    GetUpdateRect(W, &R, FALSE);
    return R;
  }
};

// Records the caption its window was made with and the texts that reached it through the class library.
class TCaptionProbe : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  std::string CreatedWith = "(no window)";
  int TextMessages = 0;

protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_CREATE) {
      auto* CS = reinterpret_cast<const CREATESTRUCT*>(Message.LParam);
      CreatedWith = CS->lpszName ? CS->lpszName : "";
    }
    if (Message.Msg == WM_SETTEXT) ++TextMessages;
    TcxContainer::WndProc(Message);
  }
};

TEST_F(ContainerTest, ContainersEditorsAndButtonsCanBeSkinned) {
  const struct {
    TClass Class;
    bool Supports;
  } cases[] = {
      {TcxContainer::StaticClass(), true},
      {TcxCustomEdit::StaticClass(), true},
      {TcxTextEdit::StaticClass(), true},
      {TcxButton::StaticClass(), true},
      {TcxContainerStyle::StaticClass(), true},
      {TButton::StaticClass(), false},
      {TcxControl::StaticClass(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassSupportsSkins(c.Class), c.Supports) << c.Class->ClassName;
}

TEST_F(ContainerTest, ANewWindowGetsItsCaptionThroughTheDefaultProcedureOnly) {
  TForm* F = NewForm();
  auto* C = new TCaptionProbe(F);
  C->SetCaption("Box");
  C->SetParent(F);
  C->SetBounds(10, 10, 120, 40);
  Pump();
  ASSERT_TRUE(C->HandleAllocated());
  char Text[16] = {};
  GetWindowText(C->Handle(), Text, sizeof Text);
  EXPECT_STREQ(Text, "Box");
  EXPECT_EQ(C->CreatedWith, "");
  EXPECT_EQ(C->TextMessages, 0) << "no text-change handling for the first text";
  // Later captions take the ordinary way.
  C->SetCaption("Other");
  GetWindowText(C->Handle(), Text, sizeof Text);
  EXPECT_STREQ(Text, "Other");
  EXPECT_EQ(C->TextMessages, 1);
}

// An inner edit that counts the cancelled drags it is told of.
class TCancelCountingEdit : public TEdit {
public:
  using TEdit::TEdit;
  void DragCanceled() override { ++Canceled; }
  int Canceled = 0;
};

// Records the key messages that reach it and answers with the key.
class TKeyRecordingEdit : public TEdit {
public:
  using TEdit::TEdit;
  std::vector<std::pair<UINT, WPARAM>> Keys;

protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP || Message.Msg == WM_CHAR || Message.Msg == CN_KEYDOWN ||
        Message.Msg == CN_KEYUP || Message.Msg == CN_CHAR) {
      Keys.emplace_back(Message.Msg, Message.WParam);
      Message.Result = 100 + static_cast<LRESULT>(Message.WParam);
      return;
    }
    TEdit::WndProc(Message);
  }
};

// Key messages sent to the container, the notification forms included, are the inner control's.
TEST_F(ContainerTest, KeyMessagesGoToTheInnerControl) {
  TForm* F = NewForm();
  TcxContainer* C = NewContainer(F);
  auto* E = new TKeyRecordingEdit(C);
  E->SetParent(C);
  C->AttachInnerControl(E);
  C->RefreshAtCursor(false);
  Pump();
  for (UINT Msg : {WM_KEYDOWN, WM_KEYUP, WM_CHAR, CN_KEYDOWN, CN_KEYUP, CN_CHAR}) {
    E->Keys.clear();
    EXPECT_EQ(SendMessage(C->Handle(), Msg, 'Q', 0), 100 + 'Q') << std::hex << Msg;
    EXPECT_EQ(E->Keys, (std::vector<std::pair<UINT, WPARAM>>{{Msg, 'Q'}})) << std::hex << Msg;
  }
}

// A skin whose container frame says whether it is highlighted.
class TFrameSkin : public TcxStandardLookAndFeelPainter {
public:
  TColor ContainerFrameColor(bool AHighlighted) override { return AHighlighted ? clLime : clPurple; }
};

// The border's colour by look: a skin's frame colour, the style's own colour for the classic
// single border, and for ultra-flat and Office 11 borders the shadow, lit in the look's highlight
// while focused.
TEST_F(ContainerTest, TheBorderTakesItsColourFromTheSkinOrTheLook) {
  static TFrameSkin Skin;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("TestFrame", &Skin, nullptr));
  const struct {
    TcxContainerBorderStyle Border;
    bool Skinned, Focused;
    TColor Want;
  } cases[] = {{cbsSingle, false, false, clRed},           {cbsSingle, false, true, clRed},
               {cbsUltraFlat, false, false, clBtnShadow},  {cbsUltraFlat, false, true, clHighlight},
               {cbsOffice11, false, false, clBtnShadow},   {cbsOffice11, false, true, Office11Color(21)},
               {cbsSingle, true, false, clPurple},         {cbsUltraFlat, true, true, clLime}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Border) + (c.Skinned ? " skinned" : "") + (c.Focused ? " focused" : ""));
    TForm* F = NewForm();
    auto [C, E] = WithEdit(F);
    auto* Other = new TEdit(F);
    Other->SetParent(F);
    Other->SetBounds(10, 200, 80, 20);
    C->Style()->SetBorderStyle(c.Border);
    C->Style()->SetBorderColor(clRed);
    if (c.Skinned) C->Style()->LookAndFeel()->SetSkinName("TestFrame");
    (c.Focused ? static_cast<TWinControl*>(C) : Other)->SetFocus();
    Pump();
    C->Repaint();
    Pump();
    const COLORREF Want = ColorToRGB(c.Want) & 0xFFFFFF;
    EXPECT_EQ(C->ViewInfo()->BorderColor, c.Want);
    // The ring just outside the border rectangle (a thicker state's room may lie beyond it).
    const TRect B = C->ViewInfo()->BorderRect;
    for (const TPoint P : {TPoint{B.left - 1, 30}, TPoint{60, B.top - 1}, TPoint{B.right, 30}, TPoint{60, B.bottom}})
      EXPECT_EQ(ScreenAt(C, P.x, P.y), Want) << P.x << "," << P.y;
    if (c.Skinned && !c.Focused) Review(C, "container-skinned-frame");
    delete F;
    FForms.pop_back();
  }
  ExtendedStylePainterRegistry()->UnregisterPainter("TestFrame");
}

// An inner control freed by the program is forgotten: the container still takes the focus, keys,
// the mouse, a new style and a new size on its own, and paints its whole client.
TEST_F(ContainerTest, AFreedInnerControlIsForgottenAndTheContainerWorksOnAlone) {
  TForm* F = NewForm();
  auto [C, E] = WithEdit(F);
  auto* Other = new TEdit(F);
  Other->SetParent(F);
  Other->SetBounds(10, 200, 80, 20);
  C->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), E->Handle());
  delete E;
  Pump();
  EXPECT_EQ(C->InnerControl(), nullptr);
  C->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), C->Handle()) << "the container keeps the focus itself";
  EXPECT_TRUE(C->Focused());
  for (UINT Msg : {WM_KEYDOWN, WM_CHAR, WM_KEYUP}) SendMessage(C->Handle(), Msg, 'Q', 0);
  const TPoint At = C->ClientToScreen(TPoint{30, 20});
  FDisplay.Click(At.x, At.y);
  C->Style()->SetColor(clYellow);
  C->SetBounds(20, 20, 150, 70);
  C->Repaint();
  Pump();
  EXPECT_EQ(ScreenAt(C, 75, 35), ColorToRGB(clYellow) & 0xFFFFFF) << "the client where the edit stood";
  Other->SetFocus();
  Pump();
  EXPECT_FALSE(C->Focused());
}

TEST_F(ContainerTest, ACancelledDragOfTheContainerReachesTheInnerControl) {
  TForm* F = NewForm();
  TcxContainer* C = NewContainer(F);
  auto* E = new TCancelCountingEdit(C);
  E->SetParent(C);
  C->AttachInnerControl(E);
  F->Show();
  Pump();
  C->BeginDrag(true);
  ASSERT_TRUE(C->Dragging());
  CancelDrag();
  EXPECT_FALSE(C->Dragging());
  EXPECT_EQ(E->Canceled, 1);
  // Without an inner control the container alone is told.
  C->AttachInnerControl(nullptr);
  C->BeginDrag(true);
  CancelDrag();
  EXPECT_EQ(E->Canceled, 1);
}

TEST_F(ContainerTest, StatePriorityIsDisabledFocusedHotNormal) {
  TForm* F = NewForm();
  TcxContainer* C = NewContainer(F);
  TcxContainer* Other = NewContainer(F, 10, 100);
  Pump();
  MoveTo(C, 60, 30);
  EXPECT_EQ(C->ViewInfo()->ContainerState, csNormal | csHotTrack);
  EXPECT_EQ(C->CurrentStyle(), C->StyleHot());
  // A held mouse button keeps the hot state off.
  MoveTo(Other, 60, 30);
  FDisplay.Press();
  Pump();
  MoveTo(C, 60, 31);
  EXPECT_EQ(C->ViewInfo()->ContainerState & csHotTrack, 0);
  FDisplay.Release();
  Pump();
  C->SetFocus();
  Pump();
  EXPECT_TRUE(C->ViewInfo()->ContainerState & csActive);
  EXPECT_EQ(C->CurrentStyle(), C->StyleFocused());
  // Focused without hot tracking: never the hot style.
  C->Style()->SetHotTrack(false);
  MoveTo(C, 61, 30);
  EXPECT_EQ(C->CurrentStyle(), C->StyleFocused());
  EXPECT_EQ(C->ViewInfo()->HotState, 0);
  // Disabled beats focused.
  C->SetEnabled(false);
  Pump();
  EXPECT_EQ(C->ViewInfo()->ContainerState, csDisabled);
  EXPECT_EQ(C->CurrentStyle(), C->StyleDisabled());
}

TEST_F(ContainerTest, BorderExtentAndShape) {
  TForm* F = NewForm();
  TcxContainer* C = NewContainer(F, 10, 10, 100, 50);
  struct Case {
    TcxContainerBorderStyle Border;
    TcxBorders Edges;
    bool Transparent, Shadow;
    TRect Extent;
  } Cases[] = {
      {cbsSingle, cxBordersAll, true, false, {2, 2, 2, 2}},
      {cbsSingle, TcxBorders{bLeft}, true, false, {2, 2, 2, 2}},
      {cbsSingle, TcxBorders{bLeft, bTop}, false, false, {1, 1, 0, 0}},
      {cbsThick, cxBordersAll, false, true, {2, 2, 5, 5}},
      {cbsNone, cxBordersAll, false, false, {0, 0, 0, 0}},
  };
  for (const Case& K : Cases) {
    C->Style()->SetBorderStyle(K.Border);
    C->Style()->SetEdges(K.Edges);
    C->Style()->SetTransparentBorder(K.Transparent);
    C->Style()->SetShadow(K.Shadow);
    Pump();
    TRect E;
    C->CalculateBorderExtent(E);
    EXPECT_EQ(E, K.Extent) << int(K.Border) << " " << K.Transparent;
    EXPECT_EQ(C->ViewInfo()->BorderRect, (TRect{E.left, E.top, 100 - E.right, 50 - E.bottom}));
  }
}

// A kind that paints its style's text colour over its content: a value outside the container's
// own view info.
class TTextColourBox : public TcxContainer {
public:
  using TcxContainer::TcxContainer;

protected:
  void Paint() override {
    TcxContainer::Paint();
    Canvas()->FillRectWithColor(ViewInfo()->BorderRect, Style()->TextColor());
  }
};

TEST_F(ContainerTest, EveryRecalculationRepaintsAContainerWithoutInnerControlWhole) {
  TForm* F = NewForm();
  auto* C = Add<TTextColourBox>(F, 10, 10, 60, 30);
  C->Style()->SetTextColor(clRed);
  Pump();
  F->Update();
  EXPECT_EQ(ScreenAt(C, 30, 15), ColorToRGB(clRed));
  C->Style()->SetTextColor(clBlue);
  EXPECT_EQ(UpdateBox(C->Handle()), (RECT{0, 0, 60, 30}));
  Pump();
  F->Update();
  EXPECT_EQ(ScreenAt(C, 30, 15), ColorToRGB(clBlue));
  // A refresh that changes nothing repaints as well.
  C->RefreshAtCursor(false);
  EXPECT_EQ(UpdateBox(C->Handle()), (RECT{0, 0, 60, 30}));
}

TEST_F(ContainerTest, TheWindowShapeHoldsTheShadowAndIsSetOnlyWhenItChanges) {
  TForm* F = NewForm();
  TcxContainer* C = NewContainer(F, 10, 10, 100, 50);
  C->Style()->SetBorderStyle(cbsSingle);
  C->Style()->SetTransparentBorder(false);
  C->Style()->SetShadow(true);
  Pump();
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(C->Handle(), R), ERROR);
  // The frame (0, 0, 97, 47) and its copy three pixels down and right.
  struct Probe {
    int X, Y;
    bool Inside;
  } Probes[] = {{0, 0, true}, {96, 46, true}, {99, 49, true}, {98, 1, false}, {1, 48, false}, {50, 25, true}};
  for (const Probe& P : Probes) EXPECT_EQ(PtInRegion(R, P.X, P.Y) != 0, P.Inside) << P.X << "," << P.Y;
  DeleteObject(R);
  EXPECT_FALSE(SetWindowShapeIfChanged(C->Handle(), TRect{0, 0, 97, 47}, false, TRect{0, 0, 0, 0}, true));
  EXPECT_TRUE(SetWindowShapeIfChanged(C->Handle(), TRect{0, 0, 97, 47}, false, TRect{0, 0, 0, 0}, false));
  EXPECT_TRUE(SetWindowShapeIfChanged(C->Handle(), TRect{0, 0, 0, 0}, true, TRect{0, 0, 0, 0}, false));
  EXPECT_FALSE(SetWindowShapeIfChanged(C->Handle(), TRect{0, 0, 0, 0}, true, TRect{0, 0, 0, 0}, false));
}

// A kind whose view info covers the whole control, margin and shadow corners included.
class TFilledViewInfo : public TcxContainerViewInfo {
public:
  void DrawContent(TcxCanvas* ACanvas) override { ACanvas->FillRectWithColor(Bounds, clBlue); }
};
class TFilledContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  TcxContainerViewInfo* CreateViewInfo() override { return new TFilledViewInfo(); }
};

TEST_F(ContainerTest, APaintedCopyShowsOnlyTheWindowShape) {
  TForm* F = NewForm();
  F->SetColor(clWhite);
  const struct {
    bool Shadow, Transparent;
  } Cases[] = {{true, false}, {false, true}, {true, true}};
  const COLORREF Blank = RGB(1, 2, 3);
  for (const auto& K : Cases) {
    SCOPED_TRACE(testing::Message() << "shadow " << K.Shadow << " transparent " << K.Transparent);
    auto* C = Add<TFilledContainer>(F, 10, 10, 60, 40);
    C->Style()->LookAndFeel()->SetKind(lfFlat);
    C->Style()->SetBorderStyle(cbsSingle);
    C->Style()->SetTransparentBorder(K.Transparent);
    C->Style()->SetShadow(K.Shadow);
    Pump();
    HRGN Shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(C->Handle(), Shape), ERROR);
    TPixelSheet Copy(70, 50, Blank);
    C->PaintTo(Copy.DC(), 5, 5);
    // Inside the shape the copy matches the screen; outside it nothing of the control is drawn.
    int Outside = 0;
    for (int Y = 0; Y < C->Height(); ++Y)
      for (int X = 0; X < C->Width(); ++X) {
        const bool In = PtInRegion(Shape, X, Y) != 0;
        Outside += !In;
        ASSERT_EQ(Copy.At(X + 5, Y + 5), In ? ScreenAt(C, X, Y) : Blank) << X << "," << Y;
      }
    EXPECT_GT(Outside, 0);
    DeleteObject(Shape);
    delete C;
  }
}

TEST_F(ContainerTest, TextsMatchIgnoringTheCaseOfEveryLetter) {
  const struct {
    const char *A, *B;
    bool CaseSensitive, Match;
  } Cases[] = {
      {"intro.mkv", "INTRO.mkv", false, true},
      {"été à Noël", "ÉTÉ À NOËL", false, true},
      {"Übersicht", "üBERSICHT", false, true},
      {"été", "ÉTÉ", true, false},
      {"été", "été", true, true},
      {"clip", "clips", false, false},
      {"é", "e", false, false},
  };
  for (const auto& K : Cases) EXPECT_EQ(StringsMatch(K.A, K.B, K.CaseSensitive), K.Match) << K.A << " / " << K.B;
}

TEST_F(ContainerTest, EdgesShadowAndBackgroundPaint) {
  TForm* F = NewForm();
  F->SetColor(clWhite);
  TcxContainer* C = NewContainer(F, 10, 10, 60, 40);
  C->Style()->SetBorderStyle(cbsSingle);
  C->Style()->SetBorderColor(clRed);
  C->Style()->SetColor(clYellow);
  C->Style()->SetTransparentBorder(false);
  C->Style()->SetEdges(TcxBorders{bLeft, bTop});
  Pump();
  // Two lines: left and top; no frame on the right and bottom.
  EXPECT_EQ(ScreenAt(C, 0, 20), ColorToRGB(clRed));
  EXPECT_EQ(ScreenAt(C, 30, 0), ColorToRGB(clRed));
  EXPECT_EQ(ScreenAt(C, 59, 20), ColorToRGB(clYellow));
  EXPECT_EQ(ScreenAt(C, 30, 39), ColorToRGB(clYellow));
  EXPECT_EQ(CountIn(C, clRed), 60 + 40 - 1);
  // A shadow: three pixels right and below the frame, drawn in the button shadow colour.
  C->Style()->SetEdges(cxBordersAll);
  C->Style()->SetShadow(true);
  Pump();
  EXPECT_EQ(ScreenAt(C, 58, 20), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenAt(C, 30, 38), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenAt(C, 56, 20), ColorToRGB(clRed));
}

TEST_F(ContainerTest, TheShadowSurvivesLaterPainting) {
  TPixelSheet Sheet(80, 60);
  TcxContainerViewInfo V;
  V.BorderStyle = cbsSingle;
  V.BorderWidth = 1;
  V.BorderColor = clRed;
  V.Edges = cxBordersAll;
  V.Shadow = true;
  V.Bounds = TRect{0, 0, 60, 40};
  V.BorderRect = TRect{1, 1, 56, 36};
  V.AssignBackgroundColor(clYellow);
  V.PaintOn(Sheet.Canvas());
  // Content painted afterwards over everything stays off the shadow strips.
  Sheet.Canvas()->FillRectWithColor(TRect{0, 0, 80, 60}, clBlue);
  EXPECT_EQ(Sheet.At(58, 20), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Sheet.At(30, 38), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Sheet.At(30, 20), ColorToRGB(clBlue));
}

TEST_F(ContainerTest, ColourAndFontFollowTheStyleBothWays) {
  TForm* F = NewForm();
  F->SetColor(clAqua);
  TcxContainer* C = NewContainer(F);
  EXPECT_FALSE(C->ParentColor());
  EXPECT_EQ(C->Color(), clWindow);
  C->SetColor(clLime);
  EXPECT_TRUE(C->Style()->AssignedValues() & StyleValueBit(csvColor));
  EXPECT_EQ(C->Style()->Color(), clLime);
  C->Style()->SetColor(clFuchsia);
  EXPECT_EQ(C->Color(), clFuchsia);
  // ParentColor: the parent's colour shows, and the style's assignment goes.
  C->SetParentColor(true);
  EXPECT_EQ(C->Color(), clAqua);
  EXPECT_EQ(C->Style()->Color(), clAqua);
  EXPECT_FALSE(C->Style()->AssignedValues() & StyleValueBit(csvColor));
  // A parent font reaches the style without counting as assigned.
  F->Font()->SetSize(15);
  EXPECT_TRUE(C->ParentFont());
  EXPECT_EQ(C->Style()->Font()->Size(), 15);
  EXPECT_FALSE(C->Style()->AssignedValues() & StyleValueBit(csvFont));
  TFont Own;
  Own.SetSize(11);
  C->Style()->SetFont(&Own);
  EXPECT_EQ(C->Font()->Size(), 11);
  EXPECT_FALSE(C->ParentFont());
}

// A font set on the control itself reaches the style, which counts it as its own only when its
// font already was.
TEST_F(ContainerTest, AFontSetOnTheControlKeepsTheStylesFontMark) {
  TForm* F = NewForm();
  const struct {
    TClass Class;
    bool StyleFontGiven;
  } cases[] = {
      {TcxContainer::StaticClass(), false},
      {TcxContainer::StaticClass(), true},
      {TcxTextEdit::StaticClass(), false},
      {TcxTextEdit::StaticClass(), true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.Class->ClassName) + (k.StyleFontGiven ? " with a style font" : ""));
    auto* C = dynamic_cast<TcxContainer*>(k.Class->NewComponent(F));
    ASSERT_NE(C, nullptr);
    C->SetParent(F);
    C->SetBounds(10, 10, 100, 24);
    if (k.StyleFontGiven) {
      TFont Own;
      Own.SetSize(11);
      C->Style()->SetFont(&Own);
    }
    Pump();
    C->Font()->SetSize(19);
    Pump();
    EXPECT_EQ(C->Style()->Font()->Size(), 19);
    EXPECT_EQ((C->Style()->AssignedValues() & StyleValueBit(csvFont)) != 0, k.StyleFontGiven);
    // The font given stays when the form's font changes and the style changes afterwards.
    F->Font()->SetSize(F->Font()->Size() + 1);
    C->Style()->SetColor(clYellow);
    Pump();
    EXPECT_EQ(C->Font()->Size(), 19);
    EXPECT_EQ(C->Style()->Font()->Size(), 19);
    delete C;
  }
}

TEST_F(ContainerTest, TabMovesTheFocusCtrlTabDoesNot) {
  TForm* F = NewForm();
  auto* Before = Add<TEdit>(F, 10, 100, 80, 21);
  auto [C, E] = WithEdit(F);
  auto* After = Add<TEdit>(F, 10, 140, 80, 21);
  Before->SetTabOrder(0);
  C->SetTabOrder(1);
  After->SetTabOrder(2);
  C->SetFocus();
  Pump();
  EXPECT_TRUE(E->Focused());
  EXPECT_TRUE(C->Focused());
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_TAB);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_TRUE(C->Focused());
  FDisplay.Key(VK_TAB);
  Pump();
  EXPECT_TRUE(After->Focused());
  C->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_TAB);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_TRUE(Before->Focused());
}

TEST_F(ContainerTest, TheArrowShowsOverTheBorderTheInnerCursorInside) {
  TForm* F = NewForm();
  auto [C, E] = WithEdit(F);
  // The container's cursor goes to the inner control; its border keeps the arrow.
  C->SetCursor(crHandPoint);
  EXPECT_EQ(E->Cursor(), crHandPoint);
  C->Style()->SetBorderStyle(cbsThick);
  C->Style()->SetTransparentBorder(false);
  Pump();
  // The edit keeps its own height at the top of the client area.
  MoveTo(C, 1, 10);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  MoveTo(C, 60, 10);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
}

TEST_F(ContainerTest, ARefreshInvalidatesOnlyTheRingAndAQuietMoveNothing) {
  TForm* F = NewForm();
  auto [C, E] = WithEdit(F);
  Pump();
  MoveTo(C, 60, 30);
  Pump();
  // A move that changes no state leaves nothing to paint.
  MoveTo(C, 61, 31);
  EXPECT_FALSE(GetUpdateRect(C->Handle(), nullptr, FALSE));
  // A state change repaints the border ring, not the inner control's area.
  C->SetEnabled(false);
  HRGN Dirty = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(C->Handle(), Dirty, FALSE);
  const TRect& In = C->ViewInfo()->BorderRect;
  EXPECT_TRUE(PtInRegion(Dirty, 0, 0));
  EXPECT_TRUE(PtInRegion(Dirty, C->Width() - 1, C->Height() - 1));
  EXPECT_FALSE(PtInRegion(Dirty, (In.left + In.right) / 2, (In.top + In.bottom) / 2));
  DeleteObject(Dirty);
}

TEST_F(ContainerTest, TheInnerControlSitsInTheClientAreaAndAnOversizedChildIsClipped) {
  TForm* F = NewForm();
  auto [C, E] = WithEdit(F);
  const TRect& Client = C->ViewInfo()->ClientRect;
  EXPECT_EQ(E->Left(), Client.left);
  EXPECT_EQ(E->Width(), Client.right - Client.left);
  EXPECT_TRUE(C->InnerNoRegion());
  // Moved half out of the client area: it gets a region of its visible part, then loses it.
  E->SetBounds(Client.left + 60, Client.top, 100, 20);
  EXPECT_FALSE(C->InnerNoRegion());
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(E->Handle(), R), ERROR);
  EXPECT_TRUE(PtInRegion(R, 5, 5));
  EXPECT_FALSE(PtInRegion(R, (Client.right - Client.left - 60) + 2, 5));
  DeleteObject(R);
  E->SetBounds(Client.left, Client.top, 40, 20);
  EXPECT_TRUE(C->InnerNoRegion());
  R = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(E->Handle(), R), ERROR);
  DeleteObject(R);
}


// A kind that lays out children of its own, as a group box does.
class TOwnChildrenContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  bool HasOwnChildControls() override { return true; }
};

TEST_F(ContainerTest, AlignedChildrenFillTheClientAreaAfterEveryChange) {
  TForm* F = NewForm();
  const struct {
    const char* Name;
    std::function<void(TcxContainer*)> Change;
  } Changes[] = {
      {"grown", [](TcxContainer* C) { C->SetBounds(10, 10, 150, 80); }},
      {"shadowed", [](TcxContainer* C) { C->Style()->SetShadow(true); }},
      {"thinner border", [](TcxContainer* C) { C->Style()->SetBorderStyle(cbsSingle); }},
      {"shrunk", [](TcxContainer* C) { C->SetBounds(10, 10, 90, 50); }},
  };
  for (bool OwnChildren : {true, false}) {
    SCOPED_TRACE(OwnChildren ? "own children" : "plain");
    TcxContainer* C = OwnChildren ? Add<TOwnChildrenContainer>(F, 10, 10, 100, 60) : NewContainer(F, 10, 10, 100, 60);
    C->Style()->LookAndFeel()->SetKind(lfFlat);
    C->Style()->SetBorderStyle(cbsThick);
    C->Style()->SetTransparentBorder(false);
    auto* Child = new TPanel(C);
    Child->SetParent(C);
    Child->SetAlign(alClient);
    Pump();
    for (const auto& K : Changes) {
      K.Change(C);
      Pump();
      EXPECT_EQ(Child->BoundsRect(), C->ViewInfo()->ClientRect) << K.Name;
    }
    delete C;
  }
}
}  // namespace

namespace {

// A memo's container: it shows look-and-feel bars in place of the memo's native ones.
class TMemoContainer : public TcxContainer {
public:
  explicit TMemoContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
  bool HasOwnScrollBars() override { return true; }
};

// A memo that answers its container, as the editors' inner memo does.
class TInnerMemo : public TMemo, public IcxContainerInnerControl {
public:
  explicit TInnerMemo(TcxContainer* AContainer) : TMemo(AContainer), FContainer(AContainer) {}
  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override { return FContainer; }
  // The screen boxes of the frame repaints asked for with a region.
  std::vector<RECT> FramePaints;

protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCPAINT && Message.WParam > 1) {
      RECT Box{};
      GetRgnBox(reinterpret_cast<HRGN>(Message.WParam), &Box);
      FramePaints.push_back(Box);
    }
    TMemo::WndProc(Message);
  }

private:
  TcxContainer* FContainer;
};

// A memo with lines long and many enough for both bars, attached to its container.
TInnerMemo* LongLinedMemoIn(TcxContainer* C) {
  auto* M = new TInnerMemo(C);
  M->SetParent(C);
  M->SetScrollBars(ssBoth);
  M->SetWordWrap(false);
  for (int I = 0; I < 40; ++I) M->Lines()->Add("a long line of the conversion log, number " + std::to_string(I));
  C->AttachInnerControl(M);
  return M;
}

TEST_F(ContainerTest, MirroredBarsFollowTheInnerMemoAndTheGripRepaintsOnlyWhenItMoves) {
  TForm* F = NewForm();
  auto* C = Add<TMemoContainer>(F, 10, 10, 160, 100);
  TInnerMemo* M = LongLinedMemoIn(C);
  C->RefreshAtCursor(false);
  C->UpdateScrollBarsAndSizeGrip(false);
  Pump();
  auto Check = [&](TScrollBarKind Kind) {
    TcxScrollBar* Bar = Kind == sbHorizontal ? static_cast<TcxScrollBar*>(C->HScrollBar())
                                             : static_cast<TcxScrollBar*>(C->VScrollBar());
    SCROLLBARINFO Info{};
    Info.cbSize = 60;
    ASSERT_TRUE(GetScrollBarInfo(M->Handle(), Kind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, &Info));
    ASSERT_TRUE(Bar->Visible());
    EXPECT_EQ(Bar->ClientToScreen(TPoint{0, 0}).x, Info.rcScrollBar.left);
    EXPECT_EQ(Bar->ClientToScreen(TPoint{0, 0}).y, Info.rcScrollBar.top);
    SCROLLINFO SI{};
    SI.cbSize = sizeof(SI);
    SI.fMask = SIF_ALL;
    GetScrollInfo(M->Handle(), Kind == sbHorizontal ? SB_HORZ : SB_VERT, &SI);
    EXPECT_EQ(Bar->Position(), SI.nPos);
    EXPECT_EQ(Bar->Max(), SI.nMax);
  };
  Check(sbHorizontal);
  Check(sbVertical);
  EXPECT_TRUE(C->SizeGripShown());
  const Integer Repaints = C->SizeGripRepaints();
  EXPECT_EQ(Repaints, 1);
  // The square between the bars, and the memo asked to paint its frame there.
  const TRect Corner = ScrollBarsCornerRect(M);
  RECT W{};
  GetWindowRect(M->Handle(), &W);
  const TPoint VTop = C->VScrollBar()->ClientToScreen(TPoint{0, 0});
  const TPoint HTop = C->HScrollBar()->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(W.left + Corner.left, VTop.x);
  EXPECT_EQ(W.top + Corner.top, HTop.y);
  EXPECT_EQ(Corner.right - Corner.left, C->VScrollBar()->Width());
  EXPECT_EQ(Corner.bottom - Corner.top, C->HScrollBar()->Height());
  auto CornerPaints = [&] {
    return std::count_if(M->FramePaints.begin(), M->FramePaints.end(), [&](const RECT& B) {
      RECT W2{};
      GetWindowRect(M->Handle(), &W2);
      const TRect Now = ScrollBarsCornerRect(M);
      return B.left == W2.left + Now.left && B.top == W2.top + Now.top && B.right == W2.left + Now.right &&
             B.bottom == W2.top + Now.bottom;
    });
  };
  EXPECT_EQ(CornerPaints(), 1);
  EXPECT_EQ(ContainerOfControl(M), C);
  EXPECT_EQ(ContainerOfControl(C), C);
  EXPECT_EQ(ContainerOfControl(F), nullptr);
  SCROLLBARINFO Info;
  ASSERT_TRUE(QueryScrollBarInfo(M->Handle(), OBJID_VSCROLL, Info));
  EXPECT_EQ(Info.cbSize, 60u);
  // Scrolling the memo: the bars follow; the grip stays where it was and is not painted again.
  SendMessage(M->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessage(M->Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
  PostMessage(C->Handle(), CM_UPDATESCROLLBARS, 0, 0);
  Pump();
  Check(sbHorizontal);
  Check(sbVertical);
  EXPECT_GT(C->VScrollBar()->Position(), 0);
  EXPECT_EQ(C->SizeGripRepaints(), Repaints);
  // A resized container moves the grip: painted once more.
  C->SetBounds(10, 10, 200, 120);
  C->UpdateScrollBarsAndSizeGrip(false);
  Pump();
  EXPECT_EQ(C->SizeGripRepaints(), Repaints + 1);
  EXPECT_EQ(CornerPaints(), 1);  // one more, at the new place
  Review(C, "memo-container");
}

// A kind of its own: its view info and styles classes, and its say over the mirrored bars.
class TOwnViewInfo : public TcxContainerViewInfo {};
class TOwnStyles : public TcxContainerStyles {
public:
  using TcxContainerStyles::TcxContainerStyles;
};
class TOwnMemoContainer : public TMemoContainer {
public:
  using TMemoContainer::TMemoContainer;
  TcxContainerViewInfo* CreateViewInfo() override { return new TOwnViewInfo(); }
  TcxContainerStyles* CreateStyles() override { return new TOwnStyles(this, StyleClass()); }
  bool ScrollBarEnabled(TcxScrollBar* ABar, const SCROLLBARINFO& AInfo) override {
    return ABar->Kind() == sbVertical && TMemoContainer::ScrollBarEnabled(ABar, AInfo);
  }
  void ScrollBarRectFromScreen(const TRect& AScreenRect, TRect& R) override {
    TMemoContainer::ScrollBarRectFromScreen(AScreenRect, R);
    ++RectsAsked;
  }
  void ShowScrollBar(TcxScrollBar* ABar, bool AVisible) override {
    TMemoContainer::ShowScrollBar(ABar, AVisible);
    Shown.push_back({ABar->Kind(), AVisible});
  }
  int RectsAsked = 0;
  std::vector<std::pair<TScrollBarKind, bool>> Shown;
};

TEST_F(ContainerTest, AKindsOwnViewInfoStylesAndBarStepsTakePart) {
  TForm* F = NewForm();
  // Styled before it has a parent: the kind's own styles keep what was given.
  auto* C = new TOwnMemoContainer(F);
  C->Style()->SetColor(clYellow);
  C->SetParent(F);
  C->SetBounds(10, 10, 160, 100);
  TInnerMemo* M = LongLinedMemoIn(C);
  C->HandleNeeded();
  C->RefreshAtCursor(false);
  C->UpdateScrollBarsAndSizeGrip(false);
  Pump();
  EXPECT_NE(dynamic_cast<TOwnViewInfo*>(C->ViewInfo()), nullptr);
  EXPECT_NE(dynamic_cast<TOwnStyles*>(C->Styles()), nullptr);
  EXPECT_EQ(C->Style()->Color(), clYellow);
  EXPECT_EQ(C->ViewInfo()->BackgroundColor(), clYellow);
  // Changing a style of the new set still reaches the container.
  C->Style()->SetColor(clAqua);
  Pump();
  EXPECT_EQ(C->ViewInfo()->BackgroundColor(), clAqua);
  EXPECT_EQ(C->RectsAsked, 2);
  ASSERT_TRUE(C->HScrollBar()->Visible());
  EXPECT_FALSE(C->HScrollBar()->Enabled());
  EXPECT_TRUE(C->VScrollBar()->Enabled());
  const std::vector<std::pair<TScrollBarKind, bool>> both{{sbHorizontal, true}, {sbVertical, true}};
  EXPECT_EQ(C->Shown, both);
  // The inner control's own procedure takes a message handed to it.
  TMessage Text{};
  Text.Msg = WM_SETTEXT;
  const char* Line = "handed on";
  Text.LParam = reinterpret_cast<LPARAM>(Line);
  C->CallInnerControlWndProc(Text);
  EXPECT_EQ(M->Text(), "handed on");
}

// A kind that gives only a style class of its own.
class TOwnContainerStyle : public TcxContainerStyle {
public:
  using TcxContainerStyle::TcxContainerStyle;
};
class TOwnStyleClassContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  TcxContainerStyleFactory StyleClass() override {
    return [](TPersistent* O, bool D, TcxContainerStyle* P, Byte S) { return new TOwnContainerStyle(O, D, P, S); };
  }
};

TEST_F(ContainerTest, AKindsOwnStyleClassAloneTakesPart) {
  TForm* F = NewForm();
  auto* C = new TOwnStyleClassContainer(F);
  C->Style()->SetColor(clYellow);
  C->SetParent(F);
  C->SetBounds(10, 10, 120, 40);
  C->HandleNeeded();
  for (Byte state = 0; state < 4; ++state)
    EXPECT_NE(dynamic_cast<TOwnContainerStyle*>(C->Styles()->StyleOf(state)), nullptr) << int(state);
  EXPECT_EQ(C->Style()->Color(), clYellow) << "the value given before stays";
  C->Style()->SetColor(clAqua);
  Pump();
  EXPECT_EQ(C->ViewInfo()->BackgroundColor(), clAqua) << "the new styles reach the container";
}

// A kind with its own style class and view info class.
class TOwnClassesContainer : public TOwnStyleClassContainer {
public:
  using TOwnStyleClassContainer::TOwnStyleClassContainer;
  TcxContainerViewInfo* CreateViewInfo() override { return new TOwnViewInfo(); }
};

TEST_F(ContainerTest, TheKindsClassesAreMadeOnceWhicheverWayTheContainerIsMade) {
  TForm* F = NewForm();
  const struct {
    const char* Name;
    bool ThroughClass;
  } cases[] = {{"made through its class", true}, {"made with new", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    auto* C = new TOwnClassesContainer(F);
    if (k.ThroughClass) C->AfterConstruction();
    // Taken before the container has a parent or a window, and held on to.
    TcxContainerStyles* Styles = C->Styles();
    TcxContainerStyle* Normal = C->Style();
    TcxContainerViewInfo* Info = C->ViewInfo();
    EXPECT_NE(dynamic_cast<TOwnContainerStyle*>(Normal), nullptr);
    EXPECT_NE(dynamic_cast<TOwnViewInfo*>(Info), nullptr);
    Normal->SetColor(clYellow);
    C->SetParent(F);
    C->SetBounds(10, 10, 120, 40);
    C->HandleNeeded();
    Pump();
    EXPECT_EQ(C->Styles(), Styles);
    EXPECT_EQ(C->Style(), Normal);
    EXPECT_EQ(C->ViewInfo(), Info);
    // The style held is the one the container still listens to.
    Normal->SetColor(clAqua);
    Pump();
    EXPECT_EQ(C->Color(), clAqua);
    EXPECT_EQ(C->ViewInfo()->BackgroundColor(), clAqua);
  }
}

// A kind that shows its parent's colour.
class TParentColouredContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  bool DefaultParentColor() override { return true; }
};

TEST_F(ContainerTest, AKindTakingTheParentsColourTakesItWhicheverWayItIsMade) {
  TForm* F = NewForm();
  F->SetColor(clOlive);
  const struct {
    const char* Name;
    bool ThroughClass;
    TColor Given;  // clNone: none
  } cases[] = {
      {"made through its class", true, clNone},
      {"made with new", false, clNone},
      {"made with new and given a colour", false, clRed},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    auto* C = new TParentColouredContainer(F);
    if (k.ThroughClass) C->AfterConstruction();
    if (k.Given != clNone) C->SetColor(k.Given);
    C->SetParent(F);
    C->SetBounds(10, 10, 80, 30);
    Pump();
    EXPECT_EQ(C->ParentColor(), k.Given == clNone);
    EXPECT_EQ(C->Color(), k.Given == clNone ? clOlive : k.Given);
  }
}

// A style controller of its own kind makes its styles of its own class.
class TOwnStylesController : public TcxStyleController {
public:
  using TcxStyleController::TcxStyleController;
  TcxContainerStyles* CreateStyles() override { return new TOwnStyles(this, StyleClass()); }
};

TEST_F(ContainerTest, AControllerKindsOwnStylesTakePart) {
  TOwnStylesController Controller(nullptr);
  EXPECT_NE(dynamic_cast<TOwnStyles*>(Controller.Styles()), nullptr);
  TForm* F = NewForm();
  TcxContainer* C = NewContainer(F);
  C->Style()->SetStyleController(&Controller);
  Controller.NormalStyle()->SetColor(clLime);
  Pump();
  EXPECT_EQ(C->Style()->Color(), clLime);
}

// A program's container kind that puts its inner edit back in its own place whenever the inner
// bounds are reset.
class TPlacingContainer : public TcxContainer {
public:
  explicit TPlacingContainer(TComponent* AOwner) : TcxContainer(AOwner), Inner(new TEdit(this)) {
    Inner->SetParent(this);
    AttachInnerControl(Inner);
  }
  void ResetInnerControlBounds() override {
    TcxContainer::ResetInnerControlBounds();
    ++Resets;
    Inner->SetBounds(Place.left, Place.top, Place.right - Place.left, Place.bottom - Place.top);
  }
  TEdit* Inner;
  const TRect Place{3, 4, 63, 24};
  int Resets = 0;
};

TEST_F(ContainerTest, AKindsOwnInnerResetPlacesTheInnerEditOnceTheContainerIsWhole) {
  TForm* F = NewForm();
  const struct {
    const char* Name;
    void (*Finish)(TcxContainer* C, TForm* F);
  } cases[] = {
      {"made through its class", [](TcxContainer* C, TForm*) { C->AfterConstruction(); }},
      {"made with new, then parented", [](TcxContainer* C, TForm* F) { C->SetParent(F); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    auto* C = new TPlacingContainer(F);
    k.Finish(C, F);
    EXPECT_EQ(C->Resets, 1);
    EXPECT_EQ(C->Inner->BoundsRect(), C->Place);
    EXPECT_TRUE(C->InnerNoRegion()) << "the saved inner region is cleared as well";
    delete C;
  }
}

}  // namespace

namespace {

// A container whose menu shows only right of x 50, and that repaints with its parent's background.
class TPickyContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  bool CanShowPopupMenuAt(const TPoint& P) override { return P.x >= 50; }
  bool DependsOnParentBackground() override { return Transparent; }
  bool Transparent = false;
};

class TCountingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  void Popup(Integer, Integer) override { ++Shown; }
  int Shown = 0;
};

TEST_F(ContainerTest, TheContextMenuShowsOnlyWhereTheContainerAllowsIt) {
  TForm* F = NewForm();
  auto* C = Add<TPickyContainer>(F, 10, 10, 120, 60);
  auto* Menu = new TCountingMenu(F);
  C->AssignPopupMenu(Menu);
  Pump();
  auto Ask = [&](int X, int Y) {
    const TPoint S = X < 0 ? TPoint{-1, -1} : C->ClientToScreen(TPoint{X, Y});
    SendMessage(C->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(C->Handle()),
                MAKELPARAM(static_cast<WORD>(S.x), static_cast<WORD>(S.y)));
  };
  Ask(10, 10);
  EXPECT_EQ(Menu->Shown, 0);
  Ask(60, 10);
  EXPECT_EQ(Menu->Shown, 1);
  Ask(-1, -1);  // the keyboard's menu key
  EXPECT_EQ(Menu->Shown, 2);
}

TEST_F(ContainerTest, ScalingScalesAnAssignedStyleFontAndAMoveRefreshesOnlyATransparentContainer) {
  TForm* F = NewForm();
  TcxContainer* Own = NewContainer(F);
  Own->Style()->Font()->SetSize(10);
  TcxContainer* Inherited = NewContainer(F, 10, 100);
  const Integer InheritedSize = Inherited->Style()->Font()->Size();
  Own->ChangeScale(3, 2);
  Inherited->ChangeScale(3, 2);
  EXPECT_EQ(Own->Style()->Font()->Size(), 15);
  EXPECT_TRUE(Own->Style()->AssignedValues() & StyleValueBit(csvFont));
  EXPECT_FALSE(Inherited->Style()->AssignedValues() & StyleValueBit(csvFont));
  EXPECT_EQ(Inherited->Style()->Font()->Size(), InheritedSize);

  for (bool Transparent : {false, true}) {
    auto* C = Add<TPickyContainer>(F, 200, 10, 80, 40);
    C->Transparent = Transparent;
    Pump();
    const Integer Before = C->RecalculationCount();
    C->SetBounds(210, 20, 80, 40);
    Pump();
    EXPECT_EQ(C->RecalculationCount() > Before, Transparent);
    delete C;
  }
}

// A colour given to the container, from outside or through its style, reaches its brush and the
// children that take their parent's colour.
TEST_F(ContainerTest, AColourSetEitherWayReachesTheBrushAndTheChildren) {
  const struct {
    const char* Name;
    void (*Set)(TcxContainer*, TColor);
  } Ways[] = {
      {"control", [](TcxContainer* C, TColor V) { C->SetColor(V); }},
      {"style", [](TcxContainer* C, TColor V) { C->Style()->SetColor(V); }},
  };
  TForm* F = NewForm();
  F->SetColor(clAqua);
  for (const auto& W : Ways) {
    SCOPED_TRACE(W.Name);
    TcxContainer* C = NewContainer(F);
    auto* Child = Add<TEdit>(C, 4, 4, 40, 20);
    Child->SetParentColor(true);
    Pump();
    W.Set(C, clRed);
    Pump();
    EXPECT_EQ(C->Color(), clRed);
    EXPECT_EQ(C->Style()->Color(), clRed);
    EXPECT_EQ(C->Brush()->Color(), clRed);
    EXPECT_EQ(Child->Color(), clRed);
  }
}

}  // namespace
