#include "cxButtons.h"
#include <functional>

#include "EditorsTestUtil.h"

namespace {

// Records where it was asked to pop up; like a menu's own loop it takes the mouse capture and the
// button's release, and closes at once.
class TRecordingMenu : public TPopupMenu {
public:
  explicit TRecordingMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}
  void Popup(Integer X, Integer Y) override {
    Points.push_back(TPoint{X, Y});
    AlignmentSeen = Alignment();
    ReleaseCapture();
    MSG M;
    while (PeekMessage(&M, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
    }
  }
  std::vector<TPoint> Points;
  TPopupAlignment AlignmentSeen = paLeft;
};

class ButtonTest : public TEditorsTest {
public:
  TcxButton* NewButton(TForm* F, int X, int Y, const String& Caption = "OK", int W = 75, int H = 25) {
    auto* B = Add<TcxButton>(F, X, Y, W, H, Caption);
    B->SetOnClick([this](TObject*) { ++Clicks; });
    return B;
  }
  TModalResult RunModal(TForm* F, std::function<void()> Step) {
    bool Done = false;
    Application->SetOnIdle([&](TObject*, bool& IdleDone) {
      IdleDone = false;
      if (Done) return;
      Done = true;
      Step();
    });
    const TModalResult R = F->ShowModal();
    Application->SetOnIdle(nullptr);
    return R;
  }
  int Clicks = 0;
};

TEST_F(ButtonTest, TheButtonIsOwnerDrawnAndKeepsItWhenTheDefaultFrameMoves) {
  TForm* F = NewForm();
  TcxButton* Ok = NewButton(F, 10, 10, "OK");
  TcxButton* Other = NewButton(F, 100, 10, "Browse");
  Ok->SetDefault(true);
  Pump();
  auto Type = [](TWinControl* C) { return GetWindowLongPtr(C->Handle(), GWL_STYLE) & BS_TYPEMASK; };
  EXPECT_EQ(Type(Ok), BS_OWNERDRAW);
  EXPECT_TRUE(Ok->IsDefaultFrame());
  EXPECT_EQ(Ok->ButtonState(), cxbsDefault);
  // Focus on another button takes the default frame along.
  Other->SetFocus();
  Pump();
  EXPECT_FALSE(Ok->IsDefaultFrame());
  EXPECT_TRUE(Other->IsDefaultFrame());
  EXPECT_EQ(Type(Ok), BS_OWNERDRAW);
  EXPECT_EQ(Type(Other), BS_OWNERDRAW);
}

TEST_F(ButtonTest, DefaultCancelAndModalResultStillCloseAModalForm) {
  struct Case {
    UINT Key;
    TModalResult Want;
  } Cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
  for (const Case& C : Cases) {
    TForm* F = NewForm(400, 300, false);
    auto* Edit = Add<TEdit>(F, 10, 10, 100, 21);
    TcxButton* Ok = NewButton(F, 10, 50, "OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    TcxButton* Cancel = NewButton(F, 100, 50, "Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    const TModalResult R = RunModal(F, [&] {
      Edit->SetFocus();
      Pump();
      FDisplay.Key(C.Key);
    });
    EXPECT_EQ(R, C.Want);
  }
  // A mouse click on a button with a modal result closes the form too.
  TForm* F = NewForm(400, 300, false);
  TcxButton* Save = NewButton(F, 10, 50, "Save");
  Save->SetModalResult(mrYes);
  EXPECT_EQ(RunModal(F, [&] { ClickAt(Save, 20, 10); }), mrYes);
}

TEST_F(ButtonTest, StatesFollowEnabledPressedHotAndFocus) {
  TForm* F = NewForm();
  TcxButton* B = NewButton(F, 10, 10, "Convert");
  B->LookAndFeel()->SetKind(lfUltraFlat);  // hot-tracked buttons
  TcxButton* Other = NewButton(F, 120, 10, "Pause");
  Other->SetFocus();
  Pump();
  EXPECT_EQ(B->ButtonState(), cxbsNormal);
  MoveTo(B, 20, 10);
  EXPECT_EQ(B->ButtonState(), cxbsHot);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(B->ButtonState(), cxbsPressed);
  FDisplay.Release();
  Pump();
  // Released over the button with the focus on it: hot still beats the default look.
  EXPECT_EQ(B->ButtonState(), cxbsHot);
  EXPECT_EQ(Clicks, 1);
  MoveTo(F, 300, 200);
  AdvanceClock(50);
  Pump();
  EXPECT_FALSE(B->IsHot());
  EXPECT_EQ(B->ButtonState(), cxbsDefault);  // focused
  B->SetEnabled(false);
  EXPECT_EQ(B->ButtonState(), cxbsDisabled);
  EXPECT_FALSE(B->IsHot());
}

// Other units reach the button through its interfaces: the host of its look and feel, and the
// caller its mouse tracking reports to, so that a leave ends its hot look.
TEST_F(ButtonTest, TheButtonAnswersItsLookAndFeelAndHearsItsOwnMouseTracking) {
  TForm* F = NewForm();
  TcxButton* B = NewButton(F, 10, 10, "Convert");
  B->LookAndFeel()->SetKind(lfUltraFlat);  // hot-tracked buttons
  int Left = 0;
  B->SetOnMouseLeave([&](TObject*) { ++Left; });
  auto* Host = dynamic_cast<IcxLookAndFeelHost*>(static_cast<TObject*>(B));
  ASSERT_NE(Host, nullptr);
  EXPECT_EQ(Host->LookAndFeel(), B->LookAndFeel());
  auto* Caller = dynamic_cast<IcxMouseTrackingCaller*>(static_cast<TObject*>(B));
  ASSERT_NE(Caller, nullptr);
  Pump();
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    MoveTo(B, 20, 10);
    ASSERT_TRUE(B->IsHot());
    EXPECT_TRUE(IsMouseLeaveTracked(Caller));
    MoveTo(F, 300, 200);
    AdvanceClock(50);
    Pump();
    EXPECT_FALSE(B->IsHot());
    EXPECT_FALSE(IsMouseLeaveTracked(Caller));
    EXPECT_EQ(Left, Round + 1);
  }
}

TEST_F(ButtonTest, AGroupOfToggleButtonsKeepsOneDown) {
  struct Case {
    bool AllowAllUp;
    bool DownAfterSecondClick;
  } Cases[] = {{false, true}, {true, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.AllowAllUp);
    TForm* F = NewForm();
    std::vector<TcxButton*> Group;
    for (int I = 0; I < 3; ++I) {
      TcxButton* B = NewButton(F, 10 + I * 80, 10, "B" + std::to_string(I));
      B->SetGroupIndex(1);
      Group.push_back(B);
    }
    Group[0]->SetAllowAllUp(C.AllowAllUp);  // reaches the whole group
    EXPECT_EQ(Group[2]->AllowAllUp(), C.AllowAllUp);
    Clicks = 0;
    ClickAt(Group[0], 20, 10);
    EXPECT_TRUE(Group[0]->Down());
    ClickAt(Group[1], 20, 10);
    EXPECT_FALSE(Group[0]->Down());
    EXPECT_TRUE(Group[1]->Down());
    ClickAt(Group[1], 20, 10);
    EXPECT_EQ(Group[1]->Down(), C.DownAfterSecondClick);
    EXPECT_EQ(Clicks, 3);
    // The mouse still over it: a released button no longer looks pressed.
    EXPECT_FALSE(Group[1]->IsPressed());
    EXPECT_FALSE(Group[1]->IsMouseDown());
    EXPECT_EQ(Group[1]->ButtonState() == cxbsPressed, C.DownAfterSecondClick);
    EXPECT_EQ(Group[0]->ButtonState(), cxbsNormal);
  }
}

TEST_F(ButtonTest, AButtonThatCannotBeFocusedStillClicks) {
  TForm* F = NewForm();
  auto* Edit = Add<TEdit>(F, 10, 50, 100, 21);
  TcxButton* B = NewButton(F, 10, 10, "Pause");
  B->SetCanBeFocused(false);
  Edit->SetFocus();
  Pump();
  ClickAt(B, 20, 10);
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_FALSE(B->CanFocus());
}

// Its accelerator toggles a button that never takes the focus, as it does one that does; a
// disabled button ignores it.
TEST_F(ButtonTest, TheAcceleratorTogglesAButtonWhateverItsFocus) {
  struct Case {
    bool CanBeFocused, Enabled, Toggles;
  } Cases[] = {{true, true, true}, {false, true, true}, {false, false, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.CanBeFocused) + " " + std::to_string(C.Enabled));
    TForm* F = NewForm();
    TcxButton* B = NewButton(F, 10, 10, "&Pause");
    B->SetGroupIndex(1);
    B->SetAllowAllUp(true);
    B->SetCanBeFocused(C.CanBeFocused);
    B->SetEnabled(C.Enabled);
    Pump();
    Clicks = 0;
    EXPECT_EQ(F->Perform(CM_DIALOGCHAR, 'p', 0) != 0, C.Toggles);
    EXPECT_EQ(B->Down(), C.Toggles);
    EXPECT_EQ(Clicks, C.Toggles ? 1 : 0);
  }
}

// Shift with an arrow on a split button opens its menu; the focus stays on the button.
TEST_F(ButtonTest, ShiftAndAnArrowOpenTheMenuOfASplitButton) {
  TForm* F = NewForm();
  auto* Menu = new TRecordingMenu(F);
  NewButton(F, 10, 10, "Before");
  TcxButton* Split = NewButton(F, 100, 10, "Save", 90, 25);
  Split->SetKind(cxbkDropDownButton);
  Split->SetDropDownMenu(Menu);
  NewButton(F, 200, 10, "After");
  Split->SetFocus();
  Pump();
  for (UINT Arrow : {VK_DOWN, VK_UP}) {
    FDisplay.KeyDown(VK_SHIFT);
    FDisplay.Key(Arrow);
    FDisplay.KeyUp(VK_SHIFT);
    Pump();
  }
  EXPECT_EQ(Menu->Points.size(), 2u);
  EXPECT_TRUE(Split->Focused());
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_FALSE(Split->Focused()) << "a plain arrow still moves the focus";
  EXPECT_EQ(Menu->Points.size(), 2u);
}

TEST_F(ButtonTest, ColoursAndDrawParamsPaintTheFace) {
  TForm* F = NewForm();
  TcxButton* B = NewButton(F, 10, 10, "", 60, 24);
  B->LookAndFeel()->SetKind(lfUltraFlat);
  B->Colors()->SetColor(cxbcHot, clRed);
  TcxButton* Plain = NewButton(F, 100, 10, "", 60, 24);
  Plain->LookAndFeel()->SetKind(lfUltraFlat);
  Plain->SetOnGetDrawParams([](TcxCustomButton*, TcxButtonState S, TColor& C, TFont*) {
    if (S == cxbsHot) C = clLime;
  });
  Pump();
  EXPECT_EQ(CountIn(B, clRed), 0);
  EXPECT_EQ(CountIn(Plain, clLime), 0);
  MoveTo(B, 30, 12);
  EXPECT_GT(CountIn(B, clRed), 60 * 24 / 2);
  MoveTo(Plain, 30, 12);
  AdvanceClock(50);
  Pump();
  EXPECT_GT(CountIn(Plain, clLime), 60 * 24 / 2);
  EXPECT_FALSE(B->IsHot());
  EXPECT_EQ(CountIn(B, clRed), 0);
}

TEST_F(ButtonTest, DropDownKinds) {
  TForm* F = NewForm();
  auto* Menu = new TRecordingMenu(F);
  TcxButton* Whole = NewButton(F, 10, 10, "Convert", 90, 25);
  Whole->SetKind(cxbkDropDown);
  Whole->SetDropDownMenu(Menu);
  TcxButton* Split = NewButton(F, 120, 10, "Save", 90, 25);
  Split->SetKind(cxbkDropDownButton);
  Split->SetDropDownMenu(Menu);
  Pump();
  // The whole button opens the menu and never clicks.
  ClickAt(Whole, 20, 10);
  EXPECT_EQ(Menu->Points.size(), 1u);
  EXPECT_EQ(Clicks, 0);
  EXPECT_FALSE(Whole->IsMenuDropped());
  // The face of the split button clicks; its right 15 pixels open the menu; so does Alt+Down.
  ClickAt(Split, 20, 10);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Menu->Points.size(), 1u);
  ClickAt(Split, 85, 10);
  EXPECT_EQ(Menu->Points.size(), 2u);
  EXPECT_EQ(Clicks, 1);
  Split->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Menu->Points.size(), 3u);
  // The menu opens below the button's left edge.
  const TPoint Below = Whole->ClientToScreen(TPoint{0, 25});
  EXPECT_EQ(Menu->Points[0].x, Below.x);
  EXPECT_EQ(Menu->Points[0].y, Below.y);
}

// A split button held down on its face shows the face pressed; held down on its arrow part it
// leaves the face up.
TEST_F(ButtonTest, HoldingTheArrowOfASplitButtonLeavesItsFaceUp) {
  struct Case {
    int X;
    bool FacePressed;
  } Cases[] = {{20, true}, {85, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.X);
    TForm* F = NewForm();
    TcxButton* Split = NewButton(F, 10, 10, "Save", 90, 25);
    Split->SetKind(cxbkDropDownButton);
    Split->LookAndFeel()->SetKind(lfUltraFlat);
    Split->Colors()->SetColor(cxbcPressed, clRed);
    Pump();
    AdvanceClock(1000);
    MoveTo(Split, C.X, 10);
    FDisplay.Press();
    Pump();
    EXPECT_EQ(Split->ButtonState() == cxbsPressed, C.FacePressed);
    EXPECT_EQ(CountIn(Split, clRed) > 90 * 25 / 4, C.FacePressed);
    if (!C.FacePressed) EXPECT_EQ(CountIn(Split, clRed), 0);
    FDisplay.Release();
    Pump();
  }
}

// A menu of the platform's own, with its loop. The first time it opens the user lets the mouse
// button go and clicks the button that opened it, which closes it; a later opening closes at once.
class TClickedAgainMenu : public TPopupMenu {
public:
  TClickedAgainMenu(TComponent* AOwner, THeadlessDisplay& ADisplay, TControl* AButton)
      : TPopupMenu(AOwner), FDisplay(ADisplay), FButton(AButton) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption("Convert all");
    Items()->Add(Item);
  }
  void Popup(Integer X, Integer Y) override {
    if (++Opened > 1) return;
    FDisplay.Release();
    const TPoint At = FButton->ClientToScreen(TPoint{20, 10});
    FDisplay.Click(At.x, At.y);
    TPopupMenu::Popup(X, Y);
  }
  int Opened = 0;

private:
  THeadlessDisplay& FDisplay;
  TControl* FButton;
};

// Clicking a drop-down button while its menu is open closes the menu, clicks nothing and does not
// open it again, whether or not the button takes the focus.
TEST_F(ButtonTest, ASecondClickClosesTheMenuOfADropDownButtonForGood) {
  for (bool CanBeFocused : {true, false}) {
    SCOPED_TRACE(CanBeFocused);
    TForm* F = NewForm();
    TcxButton* B = NewButton(F, 10, 10, "Convert", 90, 25);
    B->SetKind(cxbkDropDown);
    B->SetCanBeFocused(CanBeFocused);
    auto* Menu = new TClickedAgainMenu(F, FDisplay, B);
    B->SetDropDownMenu(Menu);
    Pump();
    AdvanceClock(1000);
    Clicks = 0;
    MoveTo(B, 20, 10);
    FDisplay.Press();
    Pump();
    Pump();
    EXPECT_EQ(Menu->Opened, 1);
    EXPECT_EQ(Clicks, 0);
    EXPECT_FALSE(B->IsMenuDropped());
    EXPECT_NE(B->ButtonState(), cxbsPressed);
  }
}

// Every press on the arrow part of a split button asks for its menu, the second press of a double
// click too.
TEST_F(ButtonTest, EachPressOfADoubleClickOnTheArrowAsksForTheMenu) {
  struct Case {
    int Presses;
  } Cases[] = {{1}, {2}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Presses);
    TForm* F = NewForm();
    TcxButton* Split = NewButton(F, 10, 10, "Save", 90, 25);
    Split->SetKind(cxbkDropDownButton);
    int Asked = 0;
    // The handler shows a menu of its own.
    Split->SetOnDropDownMenuPopup([&](TObject*, TPopupMenu*&, bool& Handled) {
      ++Asked;
      Handled = true;
    });
    Pump();
    AdvanceClock(1000);
    const TPoint At = Split->ClientToScreen(TPoint{85, 10});
    for (int I = 0; I < C.Presses; ++I) FDisplay.Click(At.x, At.y);
    Pump();
    EXPECT_EQ(Asked, C.Presses);
  }
}

TEST_F(ButtonTest, ATallMenuOpensAboveAButtonNearTheBottom) {
  TRect Work;
  GetWorkAreaAtPoint(TPoint{0, 0}, Work);
  TForm* F = NewForm();
  F->SetBounds(50, Work.bottom - 120, 300, 110);
  auto* Menu = new TRecordingMenu(F);
  for (int I = 0; I < 12; ++I) {
    auto* Item = new TMenuItem(Menu);
    Item->SetCaption("Item " + std::to_string(I));
    Menu->Items()->Add(Item);
  }
  TcxButton* B = NewButton(F, 10, 10, "Browse", 90, 25);
  B->SetKind(cxbkDropDown);
  B->SetDropDownMenu(Menu);
  Pump();
  ClickAt(B, 20, 10);
  ASSERT_EQ(Menu->Points.size(), 1u);
  const TPoint Top = B->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(Menu->Points[0].y, Top.y + 25 - (EstimatePopupMenuHeight(Menu) + 25 + 2));
  EXPECT_LT(Menu->Points[0].y, Top.y);
}

// Beside a taller second screen, the room under a drop-down button is that of the screen its menu
// opens on: the screen of the button's lower left corner, even when most of the button lies on the
// other one.
TEST_F(ButtonTest, TheRoomForTheMenuIsThatOfTheScreenItOpensOn) {
  // The first screen's work area ends at 728, the second's at 1160.
  FDisplay.AddScreen(RECT{1024, 0, 2048, 1200}, RECT{1024, 0, 2048, 1160});
  struct Case {
    const char* Name;
    Integer Left;  // the button's left edge on the screen
    bool Above;
  } Cases[] = {{"corner on the first screen", 1010, true}, {"corner on the second screen", 1030, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = NewForm();
    auto* Menu = new TRecordingMenu(F);
    for (int I = 0; I < 12; ++I) {
      auto* Item = new TMenuItem(Menu);
      Item->SetCaption("Profile " + std::to_string(I));
      Menu->Items()->Add(Item);
    }
    TcxButton* B = NewButton(F, 10, 10, "Convert", 90, 25);
    B->SetKind(cxbkDropDown);
    B->SetDropDownMenu(Menu);
    const TPoint Was = B->ClientToScreen(TPoint{0, 0});
    F->SetBounds(F->Left() + C.Left - Was.x, F->Top() + 600 - Was.y, 300, 110);
    Pump();
    const TPoint Top = B->ClientToScreen(TPoint{0, 0});
    ASSERT_EQ(Top, (TPoint{C.Left, 600}));
    B->Perform(CM_DROPDOWNPOPUPMENU, 0, 0);
    ASSERT_EQ(Menu->Points.size(), 1u);
    const Integer Height = EstimatePopupMenuHeight(Menu);
    ASSERT_GT(625 + Height, 728);
    ASSERT_LT(625 + Height, 1160);
    EXPECT_EQ(Menu->Points[0].x, C.Left);
    EXPECT_EQ(Menu->Points[0].y, C.Above ? 625 - (Height + 25 + 2) : 625);
  }
}

// Across two screens the side the menu opens to is decided by the screen of the menu's point, not
// by the one holding most of the button: at the far edge of the desktop it turns back.
TEST_F(ButtonTest, TheSideOfTheMenuIsDecidedOnTheScreenOfItsPoint) {
  FDisplay.AddScreen(RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 728});
  struct Case {
    const char* Name;
    Integer Left;  // the button's left edge on the screen; it is 90 wide
    TPopupAlignment Alignment;
    Integer X;
    TPopupAlignment Seen;
  } Cases[] = {
      {"point on the second screen, button mostly on the first", 960, paRight, 1050, paRight},
      {"point on the first screen, button mostly on the second", 1000, paLeft, 1000, paLeft},
      {"point at the right edge of the desktop", 1958, paRight, 2048, paLeft},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = NewForm(300, 110);
    auto* Menu = new TRecordingMenu(F);
    auto* Item = new TMenuItem(Menu);
    Item->SetCaption("Profile");
    Menu->Items()->Add(Item);
    TcxButton* B = NewButton(F, 10, 10, "Convert", 90, 25);
    B->SetKind(cxbkDropDown);
    B->SetPopupAlignment(C.Alignment);
    B->SetDropDownMenu(Menu);
    const TPoint Was = B->ClientToScreen(TPoint{0, 0});
    F->SetBounds(F->Left() + C.Left - Was.x, F->Top() + 300 - Was.y, 300, 110);
    Pump();
    ASSERT_EQ(B->ClientToScreen(TPoint{0, 0}), (TPoint{C.Left, 300}));
    B->Perform(CM_DROPDOWNPOPUPMENU, 0, 0);
    ASSERT_EQ(Menu->Points.size(), 1u);
    EXPECT_EQ(Menu->Points[0], (TPoint{C.X, 325}));
    EXPECT_EQ(Menu->AlignmentSeen, C.Seen);
    EXPECT_EQ(Menu->Alignment(), paLeft) << "the menu's own alignment comes back";
  }
}

TEST_F(ButtonTest, PreferredSizeFollowsTheCaption) {
  TForm* F = NewForm();
  TcxButton* B = NewButton(F, 10, 10, "&Convert");
  TSize S{};
  B->PreferredSize(S);
  TBitmap Probe;
  Probe.Canvas()->SetFont(B->Font());
  EXPECT_EQ(S.cx, Probe.Canvas()->TextWidth("Convert") + 3 * Probe.Canvas()->TextWidth("R"));
  EXPECT_EQ(S.cy, MulDiv(Probe.Canvas()->TextHeight("Wg"), 14, 8));
}

}  // namespace

namespace {

// A skin painter of the test: every button face is a magenta block.
class TMagentaFacePainter : public TcxStandardLookAndFeelPainter {
public:
  void PaintButtonFace(TcxCanvas* ACanvas, const TRect& R, const String&, TcxButtonState, bool, TColor, TColor,
                       bool) override {
    ACanvas->FillRectWithColor(R, static_cast<TColor>(RGB(255, 0, 255)));
  }
};

TEST_F(ButtonTest, ASelectedSkinPainterDrawsTheFace) {
  static TMagentaFacePainter Painter;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("TestMagenta", &Painter, nullptr));
  TForm* F = NewForm();
  TcxButton* B = NewButton(F, 10, 10, "", 60, 24);
  TcxButton* Plain = NewButton(F, 100, 10, "", 60, 24);
  B->LookAndFeel()->SetSkinName("TestMagenta");
  Pump();
  EXPECT_EQ(B->ButtonPainter(), &Painter);
  const TColor Magenta = static_cast<TColor>(RGB(255, 0, 255));
  EXPECT_GT(CountIn(B, Magenta), 60 * 24 / 2);
  EXPECT_EQ(CountIn(Plain, Magenta), 0);
  // An Office 11 look without a skin draws with the standard painter.
  Plain->LookAndFeel()->SetKind(lfOffice11);
  EXPECT_EQ(Plain->ButtonPainter(), TcxStandardLookAndFeelPainter::Instance());
  B->LookAndFeel()->SetSkinName("");
  ExtendedStylePainterRegistry()->UnregisterPainter("TestMagenta");
}

}  // namespace

namespace {

TEST_F(ButtonTest, AnActionLendsItsImageToTheGlyphAndTheLinkTakesItBack) {
  TForm* F = NewForm();
  TImageList ListImages(nullptr), OwnImages(nullptr);
  TActionList List(nullptr);
  List.SetImages(&ListImages);
  auto* A = new TAction(&List);
  A->SetActionList(&List);
  A->SetImageIndex(2);
  TcxButton* B = NewButton(F, 10, 10);
  TcxButtonGlyph* G = B->ButtonGlyph();
  G->SetImages(&OwnImages);
  G->SetImageIndex(0);
  // Painting without an action keeps the glyph's own images.
  B->Repaint();
  EXPECT_EQ(G->Images(), &OwnImages);
  EXPECT_EQ(G->ImageIndex(), 0);
  B->SetAction(A);
  EXPECT_EQ(G->Images(), &ListImages);
  EXPECT_EQ(G->ImageIndex(), 2);
  A->SetImageIndex(3);
  EXPECT_EQ(G->ImageIndex(), 3);
  // An action outside a list lends its index and no images.
  TAction Loose(nullptr);
  Loose.SetImageIndex(1);
  B->SetAction(&Loose);
  EXPECT_EQ(G->Images(), nullptr);
  EXPECT_EQ(G->ImageIndex(), 1);
  B->SetAction(A);
  B->SetAction(nullptr);
  EXPECT_EQ(G->Images(), nullptr);
  EXPECT_EQ(G->ImageIndex(), -1);
  // A button freed while linked leaves nothing behind in its action.
  TcxButton* C = NewButton(F, 10, 50);
  C->SetAction(A);
  delete C;
  A->SetImageIndex(4);
  EXPECT_EQ(G->ImageIndex(), -1);
}

}  // namespace

namespace {

// Another kind of popup menu: records where it opens.
class TProviderMenu : public TComponent, public IcxPopupMenuProvider {
public:
  explicit TProviderMenu(TComponent* AOwner) : TComponent(AOwner) {}
  bool IsShortCut(TMessage&) override { return false; }
  void Popup(Integer X, Integer Y) override { Popups.push_back(TPoint{X, Y}); }
  std::vector<TPoint> Popups;
};

// The button's own menu opens on a right click and from the keyboard, also on a form that has a
// menu of its own; over a button without one the form's menu does not open either.
TEST_F(ButtonTest, TheContextMenuOfTheButtonOpensBeforeTheFormsMenu) {
  TForm* F = NewForm();
  auto* FormMenu = new TRecordingMenu(F);
  F->SetPopupMenu(FormMenu);
  auto* Own = new TProviderMenu(F);
  TcxButton* B = NewButton(F, 10, 10, "Browse");
  TcxButton* Plain = NewButton(F, 100, 10, "Save");
  // A layout names the menu through the published property, whatever its kind.
  SetObjectProp(B, "PopupMenu", Own);
  EXPECT_EQ(B->PopupMenu(), Own);
  Pump();
  TPoint At = B->ClientToScreen(TPoint{20, 10});
  FDisplay.Click(At.x, At.y, VK_RBUTTON);
  Pump();
  ASSERT_EQ(Own->Popups.size(), 1u);
  EXPECT_EQ(Own->Popups[0], At);
  EXPECT_TRUE(FormMenu->Points.empty());
  B->SetFocus();
  Pump();
  FDisplay.Key(VK_APPS);
  Pump();
  ASSERT_EQ(Own->Popups.size(), 2u);
  EXPECT_EQ(Own->Popups[1], B->ClientToScreen(TPoint{0, 0})) << "the keyboard menu at the client origin";
  EXPECT_TRUE(FormMenu->Points.empty());
  // The context-popup event may take the click.
  B->SetOnContextPopup(TContextPopupEvent([](TObject*, TPoint, bool& Handled) { Handled = true; }));
  FDisplay.Click(At.x, At.y, VK_RBUTTON);
  Pump();
  EXPECT_EQ(Own->Popups.size(), 2u);
  EXPECT_TRUE(FormMenu->Points.empty());
  // Without a menu of its own the button still answers, by mouse and by keyboard: its context-popup
  // event runs and the form's menu stays shut.
  std::vector<TPoint> Asked;
  Plain->SetOnContextPopup(TContextPopupEvent([&](TObject*, TPoint P, bool&) { Asked.push_back(P); }));
  const TPoint PlainAt = Plain->ClientToScreen(TPoint{20, 10});
  FDisplay.Click(PlainAt.x, PlainAt.y, VK_RBUTTON);
  Pump();
  Plain->SetFocus();
  Pump();
  FDisplay.Key(VK_APPS);
  Pump();
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_EQ(Asked[0], (TPoint{20, 10}));
  EXPECT_EQ(Asked[1], (TPoint{-1, -1}));
  EXPECT_TRUE(FormMenu->Points.empty());
  // Beside the buttons the form's menu opens as before.
  const TPoint FormAt = F->ClientToScreen(TPoint{250, 200});
  FDisplay.Click(FormAt.x, FormAt.y, VK_RBUTTON);
  Pump();
  ASSERT_EQ(FormMenu->Points.size(), 1u);
  EXPECT_EQ(FormMenu->Points[0], FormAt);
}

}  // namespace

namespace {

// A menu whose chosen command frees something as its menu closes: the menu itself, or the button
// that opened it.
class TFreeingMenu : public TPopupMenu {
public:
  explicit TFreeingMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}
  std::function<void(TFreeingMenu*)> Command;
  int* Shown = nullptr;
  void Popup(Integer, Integer) override {
    ++*Shown;
    ReleaseCapture();
    if (Command) Command(this);  // last, as a chosen item's click runs
  }
};

// A drop-down or right-click menu may go while the button keeps working: freed before, it is
// forgotten; freed by a command chosen in it, or freeing the button, nothing is touched after.
TEST_F(ButtonTest, AMenuFreedBeforeOrByItsOwnCommandIsForgotten) {
  enum TWhat { MenuBefore, MenuByCommand, ButtonByCommand };
  const struct {
    const char* Name;
    bool DropDown;
    TWhat What;
  } cases[] = {
      {"drop-down menu freed before", true, MenuBefore},
      {"drop-down menu freed by its command", true, MenuByCommand},
      {"button freed by its drop-down menu", true, ButtonByCommand},
      {"right-click menu freed before", false, MenuBefore},
      {"right-click menu freed by its command", false, MenuByCommand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* F = NewForm();
    TcxButton* B = NewButton(F, 10, 10, "Convert", 90, 25);
    TcxButton* Other = NewButton(F, 120, 10, "Other", 90, 25);
    int Shown = 0;
    auto* Menu = new TFreeingMenu(F);
    Menu->Shown = &Shown;
    bool ButtonGone = false;
    if (c.What == MenuByCommand) Menu->Command = [](TFreeingMenu* M) { delete M; };
    if (c.What == ButtonByCommand) Menu->Command = [&](TFreeingMenu*) { delete B; ButtonGone = true; };
    if (c.DropDown) {
      B->SetKind(cxbkDropDown);
      B->SetDropDownMenu(Menu);
    } else {
      B->SetPopupMenu(Menu);
    }
    if (c.What == MenuBefore) delete Menu;
    Pump();
    const TPoint At = B->ClientToScreen(TPoint{20, 10});
    FDisplay.Click(At.x, At.y, c.DropDown ? VK_LBUTTON : VK_RBUTTON);
    Pump();
    EXPECT_EQ(Shown, c.What == MenuBefore ? 0 : 1);
    if (ButtonGone) {
      EXPECT_EQ(F->ControlCount(), 1);
    } else {
      EXPECT_EQ(B->DropDownMenu(), nullptr);
      EXPECT_EQ(B->PopupMenu(), nullptr);
      EXPECT_FALSE(B->IsMenuDropped()) << "the menu's close-up is not missed";
      // The survivor still works: clicked again it shows nothing and paints.
      FDisplay.Click(At.x, At.y, c.DropDown ? VK_LBUTTON : VK_RBUTTON);
      Pump();
      EXPECT_EQ(Shown, c.What == MenuBefore ? 0 : 1);
      B->Repaint();
    }
    Other->SetFocus();
    Pump();
  }
}

// Without visual styles an Office 11 push button is drawn by the standard painter: pixel for pixel
// the standard button, up and held down; the flat look stays its own.
TEST_F(ButtonTest, AnOffice11ButtonLooksLikeTheStandardOne) {
  TForm* F = NewForm();
  TcxButton* Office = NewButton(F, 10, 10, "Convert", 90, 25);
  TcxButton* Standard = NewButton(F, 110, 10, "Convert", 90, 25);
  TcxButton* Flat = NewButton(F, 210, 10, "Convert", 90, 25);
  Office->LookAndFeel()->SetKind(lfOffice11);
  Standard->LookAndFeel()->SetKind(lfStandard);
  Flat->LookAndFeel()->SetKind(lfFlat);
  Integer group = 0;
  for (TcxButton* B : {Office, Standard, Flat}) {
    B->SetGroupIndex(++group);  // a group of its own, so it can be held down and let up
    B->SetAllowAllUp(true);
  }
  for (const bool down : {false, true}) {
    SCOPED_TRACE(down ? "down" : "up");
    for (TcxButton* B : {Office, Standard, Flat}) {
      B->SetDown(down);
      B->Repaint();
    }
    Pump();
    const TRasterImage standard = Picture(Standard);
    EXPECT_EQ(Picture(Office).Pixels, standard.Pixels);
    EXPECT_NE(Picture(Flat).Pixels, standard.Pixels);
    if (!down) Review(F, "button-office11-standard-flat");
  }
}

// The drop-down handler is asked before any menu shows: it may put another menu in place of the
// button's own, or take the press itself so that no menu shows.
TEST_F(ButtonTest, TheDropDownHandlerRunsFirstAndMayReplaceOrTakeTheMenu) {
  enum TAnswer { Nothing, Replace, Take };
  const struct {
    const char* Name;
    TAnswer Answer;
    std::vector<std::string> Expected;
  } cases[] = {
      {"handler leaves the menu", Nothing, {"handler", "own menu"}},
      {"handler replaces the menu", Replace, {"handler", "other menu"}},
      // No menu went up, so the click after the press asks again.
      {"handler takes the press", Take, {"handler", "handler"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* F = NewForm();
    TcxButton* B = NewButton(F, 10, 10, "Convert", 90, 25);
    std::vector<std::string> log;
    int ownShown = 0, otherShown = 0;
    auto* Own = new TFreeingMenu(F);
    Own->Shown = &ownShown;
    Own->Command = [&](TFreeingMenu*) { log.push_back("own menu"); };
    auto* Other = new TFreeingMenu(F);
    Other->Shown = &otherShown;
    Other->Command = [&](TFreeingMenu*) { log.push_back("other menu"); };
    B->SetKind(cxbkDropDown);
    B->SetDropDownMenu(Own);
    B->SetOnDropDownMenuPopup([&](TObject*, TPopupMenu*& Menu, bool& Handled) {
      log.push_back("handler");
      EXPECT_EQ(Menu, Own) << "the handler is offered the button's own menu";
      if (c.Answer == Replace) Menu = Other;
      Handled = c.Answer == Take;
    });
    Pump();
    const TPoint At = B->ClientToScreen(TPoint{20, 10});
    FDisplay.Click(At.x, At.y, VK_LBUTTON);
    Pump();
    EXPECT_EQ(log, c.Expected);
    EXPECT_FALSE(B->IsMenuDropped());
    EXPECT_EQ(B->DropDownMenu(), Own) << "a replacement is for this press only";
  }
}

}  // namespace
