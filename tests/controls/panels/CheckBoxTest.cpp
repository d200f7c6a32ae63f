// The check box and the repeating arrow button on the headless display.
#include "PanelsFixture.h"
#include "ActnList.h"
#include "RzRadChk.h"
#include "RzPanel.h"
#include "RzSpnEdt.h"
#include "Streaming.h"

#include <functional>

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

// An old layout's "Flat" is the hot tracking of today's.
TEST_F(CheckBoxTest, AnOldLayoutsFlatSetsHotTrack) {
  RegisterClass(TRzCheckBox::StaticClass());
  for (bool flat : {true, false}) {
    auto* box = new TRzCheckBox(FForm);
    box->AfterConstruction();
    box->SetParent(FForm);
    box->SetHotTrack(!flat);
    ReadComponentFromText(std::string("object chkOld: TRzCheckBox\n  Caption = 'Old'\n  Flat = ") +
                              (flat ? "True" : "False") + "\nend\n",
                          box);
    EXPECT_EQ(box->HotTrack(), flat);
    EXPECT_EQ(box->Caption(), "Old");
    delete box;
  }
}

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

TEST_F(CheckBoxTest, CustomGlyphCellsByState) {
  // nine 13 x 13 cells, each filled with a colour of its own
  TBitmap strip;
  strip.SetSize(117, 13);
  for (int i = 0; i < 9; ++i) {
    strip.Canvas()->Brush()->SetColor(TColor(RGB(20 + i * 25, 40, 200 - i * 20)));
    strip.Canvas()->FillRect(TRect{i * 13, 0, i * 13 + 13, 13});
  }
  FBox->SetCustomGlyphs(&strip);
  EXPECT_TRUE(FBox->UseCustomGlyphs());
  auto cellColour = [](int i) { return RGB(20 + i * 25, 40, 200 - i * 20); };
  struct Case {
    TCheckBoxState State;
    bool SpaceHeld, Enabled;
    int Cell;
  } cases[] = {{cbUnchecked, false, true, 0}, {cbChecked, false, true, 1}, {cbGrayed, false, true, 2},
               {cbChecked, true, true, 4},    {cbUnchecked, false, false, 6}, {cbGrayed, false, false, 8}};
  for (auto& c : cases) {
    FBox->SetEnabled(c.Enabled);
    FBox->SetState(c.State);
    if (c.SpaceHeld) {
      FBox->SetFocus();
      Pump();
      FDisplay.KeyDown(VK_SPACE, " ");
      Pump();
    }
    FBox->Repaint();
    TRect g = FBox->GlyphRect();
    EXPECT_EQ(ScreenAt(FBox, g.left + 6, g.top + 6), cellColour(c.Cell)) << c.Cell;
    if (c.SpaceHeld) {
      FDisplay.Key(VK_ESCAPE);
      FDisplay.KeyUp(VK_SPACE);
      Pump();
    }
  }
  TBitmap none;
  FBox->SetCustomGlyphs(&none);
  EXPECT_FALSE(FBox->UseCustomGlyphs());
}

TEST_F(CheckBoxTest, ATransparentBoxShowsItsParentThroughTheKeyColour) {
  TForm* f = NewForm();
  auto* panel = Add<TRzPanel>(f, 0, 0, 200, 100);
  panel->SetBorderOuter(fsNone);
  panel->SetVisualStyle(vsGradient);
  panel->SetGradientColorStyle(gcsCustom);
  panel->SetGradientColorStart(clWhite);
  panel->SetGradientColorStop(clBlue);
  auto* box = Add<TRzCheckBox>(panel, 20, 40, 100, 17, "Over");
  box->SetTransparent(true);
  TBitmap strip;
  strip.SetSize(117, 13);
  strip.Canvas()->Brush()->SetColor(clOlive);  // every cell shows the parent
  strip.Canvas()->FillRect(TRect{0, 0, 117, 13});
  box->SetCustomGlyphs(&strip);
  ShowAndPaint(f);
  TRect g = box->GlyphRect();
  // the gradient runs down: the same row outside the box has the same colour
  for (int y : {g.top + 1, g.top + 11}) EXPECT_EQ(ScreenAt(box, g.left + 5, y), ScreenAt(panel, 5, 40 + y)) << y;
  EXPECT_NE(ScreenAt(box, g.left + 5, g.top + 1), ScreenAt(box, g.left + 5, g.top + 11));
}

TEST_F(CheckBoxTest, AnActionKeepsCheckedInStep) {
  auto* action = new TAction(FForm);
  action->SetCaption("Follow");
  action->SetOnExecute([](TObject*) {});
  action->SetChecked(true);
  FBox->SetAction(action);
  EXPECT_TRUE(FBox->Checked());
  int clicks = FClicks;
  action->SetChecked(false);
  EXPECT_FALSE(FBox->Checked());
  EXPECT_EQ(FClicks, clicks);  // the action's change is no click
}

// A box that takes on its action as a layout being read does.
class TLoadingBox : public TRzCheckBox {
public:
  using TRzCheckBox::TRzCheckBox;
  void TakeWhileLoading(TBasicAction* AAction) { ActionChange(AAction, true); }
};

// Taking on a checked action changes the state like any other change: an OnClick of the box's own
// runs once; the action itself is never executed by it.
TEST_F(CheckBoxTest, TakingOnACheckedActionFiresTheBoxsOwnClickButNeverExecutesTheAction) {
  struct Case {
    const char* Name;
    bool Loading;        // taken on as a layout does, where the box keeps an OnClick of its own
    bool OwnHandler;
    bool ActionChecked;
    int Clicks;
  } cases[] = {
      {"loading, own handler, checked action", true, true, true, 1},
      {"loading, own handler, unchecked action", true, true, false, 0},
      {"loading, no handler, checked action", true, false, true, 0},
      // set at run time, the action's OnExecute takes the place of the box's OnClick
      {"at run time, own handler, checked action", false, true, true, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* box = new TLoadingBox(FForm);
    box->SetParent(FForm);
    box->SetBounds(10, 80, 120, 17);
    auto* action = new TAction(FForm);
    int clicks = 0, executed = 0;
    action->SetOnExecute([&](TObject*) { ++executed; });
    action->SetChecked(c.ActionChecked);
    if (c.OwnHandler) box->SetOnClick([&](TObject*) { ++clicks; });
    if (c.Loading)
      box->TakeWhileLoading(action);
    else
      box->SetAction(action);
    EXPECT_EQ(box->Checked(), c.ActionChecked);
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_EQ(executed, 0);
    delete box;
    delete action;
  }
}

// A stored box comes back as it was, the action it follows included.
TEST_F(CheckBoxTest, AStoredBoxComesBackAsItWas) {
  RegisterClass(TRzCheckBox::StaticClass());
  RegisterClass(TAction::StaticClass());
  struct Case {
    const char* Name;
    std::function<void(TRzCheckBox*)> Set;
    std::function<bool(TRzCheckBox*)> Holds;
  } cases[] = {
      {"no tab stop", [](TRzCheckBox* b) { b->SetTabStop(false); }, [](TRzCheckBox* b) { return !b->TabStop(); }},
      {"centred", [](TRzCheckBox* b) { b->SetAlignmentVertical(avCenter); },
       [](TRzCheckBox* b) { return b->AlignmentVertical() == avCenter; }},
      {"defaults", [](TRzCheckBox*) {},
       [](TRzCheckBox* b) { return b->TabStop() && b->AlignmentVertical() == avTop && !b->Checked(); }},
      {"following an action",
       [](TRzCheckBox* b) {
         auto* action = new TAction(b->Owner());
         action->SetName("actFollow");
         action->SetChecked(true);
         b->SetAction(action);
       },
       [](TRzCheckBox* b) {
         return b->Action() == b->Owner()->FindComponent("actFollow") && b->Checked();
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = NewForm();
    auto* box = Add<TRzCheckBox>(f, 10, 10, 120, 17, "Stored");
    box->SetName("chkStored");
    c.Set(box);
    TRzCheckBox* back = Reloaded(box);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(c.Holds(back));
  }
  // Checked is the action's to store while the action supplies it, the box's again once it does not
  auto* action = new TAction(FForm);
  action->SetChecked(true);
  FBox->SetAction(action);
  PPropInfo checked = GetPropInfo(FBox, "Checked");
  EXPECT_FALSE(IsStoredProp(FBox, checked));
  FBox->SetAction(nullptr);
  EXPECT_TRUE(IsStoredProp(FBox, checked));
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


// Everything the small button offers a form can be named in its layout.
TEST_F(RepeatButtonTest, ItsSettingsAndEventsAreNamedInLayouts) {
  for (const char* name :
       {"Action", "Caption", "Color", "Enabled", "Hint", "ShowHint", "ParentShowHint", "PopupMenu", "Visible",
        "DragCursor", "DragKind", "DragMode", "Flat", "Glyph", "NumGlyphs", "RepeatClicks", "InitialDelay", "Delay",
        "Style", "OnClick", "OnContextPopup", "OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag", "OnStartDock",
        "OnStartDrag", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseEnter", "OnMouseLeave"})
    EXPECT_TRUE(IsPublishedProp(TRzControlButton::StaticClass(), name)) << name;
  // a stored form linking the button to its action loads and the button takes the action's caption
  RegisterClass(TRzControlButton::StaticClass());
  RegisterClass(TAction::StaticClass());
  TForm* f = NewForm();
  ReadComponentFromText("object frmSteps: TForm\n"
                        "  object btnStep: TRzControlButton\n    Action = actStep\n    Delay = 50\n  end\n"
                        "  object actStep: TAction\n    Caption = 'Step'\n  end\nend\n",
                        f);
  auto* b = dynamic_cast<TRzControlButton*>(f->FindComponent("btnStep"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Action(), f->FindComponent("actStep"));
  EXPECT_EQ(b->Caption(), "Step");
  EXPECT_EQ(b->Delay(), 50);
  delete f;
}

}  // namespace
