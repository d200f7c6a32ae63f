// The check box and the repeating arrow button on the headless display.
#include "PanelsFixture.h"
#include "RzRadChk.h"
#include "RzSpnEdt.h"

namespace {

class CheckBoxTest : public TPanelsTest {
public:
  void SetUp() override {
    TPanelsTest::SetUp();
    FForm = NewForm();
    FBox = Add<TRzCheckBox>(FForm, 10, 10, 120, 17, "&Check");
    FOther = Add<TRzMaskEdit>(FForm, 10, 50, 80, 21);
    FBox->SetOnClick([this](TObject*) { ++FClicks; });
    ShowAndPaint(FForm);
  }
  TForm* FForm = nullptr;
  TRzCheckBox* FBox = nullptr;
  TRzMaskEdit* FOther = nullptr;
  int FClicks = 0;
};

TEST_F(CheckBoxTest, ClicksCycleThroughTheStates) {
  struct Case {
    bool Grayed;
    std::vector<TCheckBoxState> States;
  } cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}}, {true, {cbGrayed, cbChecked, cbUnchecked}}};
  for (auto& c : cases) {
    FBox->SetState(cbUnchecked);
    FBox->SetAllowGrayed(c.Grayed);
    for (TCheckBoxState want : c.States) {
      ClickAt(FBox, 5, 8);
      EXPECT_EQ(FBox->State(), want);
    }
  }
}

TEST_F(CheckBoxTest, CheckedInCodeFiresOnce) {
  FBox->SetChecked(true);
  EXPECT_EQ(FClicks, 1);
  FBox->SetChecked(true);
  EXPECT_EQ(FClicks, 1);
  FBox->SetChecked(false);
  EXPECT_EQ(FClicks, 2);
}

TEST_F(CheckBoxTest, TheEdgePixelIsOutside) {
  MoveTo(FBox, 5, 8);
  FDisplay.Press();
  Pump();
  EXPECT_TRUE(FBox->ShowDown());
  MoveTo(FBox, FBox->Width(), 8);
  EXPECT_FALSE(FBox->ShowDown());
  FDisplay.Release();
  Pump();
  EXPECT_EQ(FBox->State(), cbUnchecked);
  MoveTo(FBox, 5, 8);
  FDisplay.Press();
  Pump();
  MoveTo(FBox, 5, FBox->Height());
  FDisplay.Release();
  Pump();
  EXPECT_EQ(FBox->State(), cbUnchecked);
}

TEST_F(CheckBoxTest, SpaceTogglesOnReleaseAndEscapeCancels) {
  FBox->SetFocus();
  Pump();
  FDisplay.Key(VK_SPACE, " ");
  Pump();
  EXPECT_EQ(FBox->State(), cbChecked);
  FDisplay.KeyDown(VK_SPACE, " ");
  Pump();
  EXPECT_TRUE(FBox->ShowDown());
  FDisplay.Key(VK_ESCAPE);
  FDisplay.KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(FBox->State(), cbChecked);
}

TEST_F(CheckBoxTest, ReadOnlyRefusesEveryInput) {
  FBox->SetReadOnly(true);
  ClickAt(FBox, 5, 8);
  FBox->SetFocus();
  Pump();
  FDisplay.Key(VK_SPACE, " ");
  Pump();
  FDisplay.Key('C', "c");  // its accelerator, reaching it as a dialog character
  Pump();
  EXPECT_EQ(FBox->State(), cbUnchecked);
  EXPECT_EQ(FClicks, 0);
  FBox->SetReadOnly(false);
  FDisplay.Key('C', "c");
  Pump();
  EXPECT_EQ(FBox->State(), cbChecked);  // the accelerator toggles a box that may change
}

TEST_F(CheckBoxTest, GlyphsInTheirStates) {
  TForm* f = NewForm(260, 120);
  f->SetColor(clWhite);
  struct Case {
    TCheckBoxState State;
    bool Hot, Enabled;
  } cases[] = {{cbUnchecked, false, true}, {cbChecked, false, true}, {cbGrayed, false, true},
               {cbUnchecked, true, true},  {cbChecked, true, true},  {cbChecked, true, false}};
  std::vector<TRzCheckBox*> boxes;
  for (int i = 0; i < 6; ++i) {
    auto* b = Add<TRzCheckBox>(f, 10 + (i % 3) * 80, 10 + (i / 3) * 30, 75, 17, "Box");
    b->SetAllowGrayed(true);
    b->SetState(cases[i].State);
    b->SetHotTrack(cases[i].Hot);
    b->SetEnabled(cases[i].Enabled);
    if (cases[i].Hot) b->SetFrameColor(RGB(140, 169, 212));
    boxes.push_back(b);
  }
  ShowAndPaint(f);
  SaveSnap(f, "checkboxes");
  // the classic glyph: white inside and a dark tick; the flat one: its frame colour
  EXPECT_EQ(ScreenAt(boxes[0], 6, 8), RGB(255, 255, 255));
  EXPECT_NE(ScreenAt(boxes[1], 6, 9), RGB(255, 255, 255));
  EXPECT_EQ(ScreenAt(boxes[3], 0, 2), RGB(140, 169, 212));
  EXPECT_EQ(ScreenAt(boxes[4], 5, 2 + 8), Rgb(clHighlight));  // a pixel of the tick
  EXPECT_EQ(ScreenAt(boxes[5], 5, 2 + 8), Rgb(clBtnShadow));  // disabled tick
  EXPECT_EQ(ScreenAt(boxes[5], 1, 3), Rgb(clBtnFace));        // disabled fill
  EXPECT_EQ(ScreenAt(boxes[0], 70, 8), RGB(255, 255, 255));   // the parent's colour around the caption
}

TEST_F(CheckBoxTest, ABoxThatCannotTakeTheFocusDoesNotTrackAPress) {
  // a form disabled behind a modal window cannot give the focus to its controls
  TForm* behind = NewForm();
  auto* box = Add<TRzCheckBox>(behind, 10, 10, 120, 17, "Behind");
  ShowAndPaint(behind);
  EnableWindow(behind->Handle(), FALSE);
  box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 8));
  EXPECT_FALSE(box->ShowDown());
  box->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 8));
  EXPECT_EQ(box->State(), cbUnchecked);
  EnableWindow(behind->Handle(), TRUE);
  box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 8));
  EXPECT_TRUE(box->ShowDown());
  box->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 8));
  EXPECT_EQ(box->State(), cbChecked);
}

class RepeatButtonTest : public TPanelsTest {};

TEST_F(RepeatButtonTest, ClicksAtFourHundredThenEveryHundredAndOnceOnRelease) {
  struct Case {
    bool ReleaseInside;
    int Clicks;
  } cases[] = {{true, 8}, {false, 7}};
  for (auto& c : cases) {
    TForm* f = NewForm();
    auto* b = new TRzControlButton(f);
    b->SetParent(f);
    b->SetBounds(10, 10, 17, 21);
    b->SetStyle(cbsUp);
    b->SetRepeatClicks(true);
    std::vector<int> at;
    int now = 0;
    b->SetOnClick([&](TObject*) { at.push_back(now); });
    ShowAndPaint(f);
    MoveTo(b, 5, 5);
    FDisplay.Press();
    Pump();
    for (now = 10; now <= 1000; now += 10) {
      AdvanceClock(10);
      Pump();
    }
    if (!c.ReleaseInside) MoveTo(b, 100, 100);
    FDisplay.Release();
    Pump();
    ASSERT_EQ(int(at.size()), c.Clicks);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(at[i], 400 + 100 * i);
    delete f;
  }
}

}  // namespace
