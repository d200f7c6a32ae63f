// The ribbon's groups on the headless display: the main window's strip streamed from a layout,
// clicks on its large buttons, and how a tab's groups narrow, collapse and scroll as the form
// gets narrower.
#include "controls/ribbon/RibbonTestUtil.h"
#include "ImageCodecs.h"
#include "Streaming.h"
#include "dxBarAccessibility.h"
#include "dxBarEditItems.h"
#include "dxBarExtItems.h"
#include "dxBarHints.h"
#include "dxBarSubItems.h"
#include "dxRibbonGroups.h"
#include "dxRibbonPainter.h"
#include "dxRibbonSkins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <cstdlib>
#include <fstream>

namespace {

// A large button whose width at every level is its Tag, so that groups get exact widths.
class TFixedLargeButton : public TdxBarLargeButton {
  VC_DECLARE_CLASS(TFixedLargeButton, TdxBarLargeButton)
public:
  explicit TFixedLargeButton(TComponent* AOwner) : TdxBarLargeButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TFixedLargeButton) {}

class TFixedLargeButtonControl : public TdxBarLargeButtonControl {
public:
  using TdxBarLargeButtonControl::TdxBarLargeButtonControl;
  Integer MeasureWidth() override { return Item()->Tag(); }
  TdxBarItemViewLevels GetPossibleViewLevels() const override { return TdxBarItemViewLevels{ivlLargeIconWithText}; }
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TFixedLargeButtonControl(L); }
};
const TdxBarItemControlClassRec FixedLargeButtonControlRec{"TFixedLargeButtonControl", &TFixedLargeButtonControl::Make};

class TGroupsForm : public TForm {
  VC_DECLARE_CLASS(TGroupsForm, TForm)
public:
  explicit TGroupsForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Log;
  void ButtonClick(TObject* Sender) { Log.push_back("OnClick " + static_cast<TComponent*>(Sender)->Name()); }
  void GroupCollapsed(TdxCustomRibbon*, TdxRibbonTab*, TdxRibbonTabGroup* G) {
    Log.push_back("Collapsed " + G->ToolBar()->Caption());
  }
  void GroupExpanded(TdxCustomRibbon*, TdxRibbonTab*, TdxRibbonTabGroup* G) {
    Log.push_back("Expanded " + G->ToolBar()->Caption());
  }
};
VC_IMPLEMENT_CLASS(TGroupsForm) {
  c.Method("ButtonClick", &TGroupsForm::ButtonClick);
}

String Button(const String& Kind, const String& Name, const String& Caption, Integer Tag) {
  return "    object " + Name + ": " + Kind + "\n      Caption = '" + Caption + "'\n      Category = 0\n" +
         "      Tag = " + std::to_string(Tag) + "\n      OnClick = ButtonClick\n    end\n";
}

String Bar(const String& Name, const String& Caption, std::initializer_list<const char*> Items) {
  String s = "    object " + Name + ": TdxBar\n      Caption = '" + Caption + "'\n" +
             "      Visible = True\n      ItemLinks = <";
  for (const char* i : Items) s += "\n        item\n          ItemName = '" + String(i) + "'\n        end";
  return s + ">\n    end\n";
}

// The main window's shape: no tab headers, a hidden quick access toolbar, one tab and three groups
// bound by toolbar name.
String FormText(const String& Kind, Integer Width, bool CanCollapse, Integer Tags[9],
                const String& RibbonKind = "TdxRibbon") {
  const char* names[] = {"Open", "Save", "Close", "Cut", "Copy", "Paste", "Help", "Web", "About"};
  String buttons;
  for (Integer i = 0; i < 9; ++i) buttons += Button(Kind, names[i], names[i], Tags[i]);
  String groups;
  for (const char* bar : {"FileBar", "EditBar", "HelpBar"})
    groups += String("        item\n") + (CanCollapse ? "" : "          CanCollapse = False\n") +
              "          ToolbarName = '" + bar + "'\n        end\n";
  groups.resize(groups.size() - 1);
  return "object FormMain: TGroupsForm\n  Left = 0\n  Top = 0\n  Width = " + std::to_string(Width) +
         "\n  Height = 300\n"
         "  object Ribbon: " + RibbonKind + "\n    BarManager = Bars\n    QuickAccessToolbar.Visible = False\n"
         "    ShowTabHeaders = False\n"
         "    object RibbonTab1: TdxRibbonTab\n      Active = True\n      Caption = 'Main'\n      Groups = <\n" +
         groups + ">\n    end\n  end\n"
         "  object Bars: TdxBarManager\n    Categories.Strings = ('Default')\n" +
         buttons + Bar("FileBar", "File", {"Open", "Save", "Close"}) + Bar("EditBar", "Edit", {"Cut", "Copy", "Paste"}) +
         Bar("HelpBar", "Help", {"Help", "Web", "About"}) + "  end\nend\n";
}

// A ribbon whose skin keeps its groups 7 pixels apart.
class TSpacedRibbon : public TdxRibbon {
  VC_DECLARE_CLASS(TSpacedRibbon, TdxRibbon)
public:
  explicit TSpacedRibbon(TComponent* AOwner) : TdxRibbon(AOwner) {}
  Integer PartMetric(Integer PartID) override { return PartID == 1 ? 7 : TdxRibbon::PartMetric(PartID); }
};
VC_IMPLEMENT_CLASS(TSpacedRibbon) {}

class RibbonGroupsTest : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    delete Form;
    Form = nullptr;
    RegisterBarItemClass(TFixedLargeButton::StaticClass(), &FixedLargeButtonControlRec, true);
    RegisterClass(TGroupsForm::StaticClass());
    RegisterClass(TFixedLargeButton::StaticClass());
    RegisterClass(TSpacedRibbon::StaticClass());
  }
  void Open(Integer Width, bool CanCollapse = true, std::initializer_list<Integer> Tags = {},
            const String& Kind = "TdxBarLargeButton", const String& RibbonKind = "TdxRibbon") {
    Integer tags[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    Integer k = 0;
    for (Integer t : Tags) tags[k++] = t;
    Form = static_cast<TForm*>(
        ReadComponentFromText(FormText(Kind, Width, CanCollapse, tags, RibbonKind), nullptr));
    Ribbon = static_cast<TdxRibbon*>(Form->FindComponent("Ribbon"));
    Ribbon->SetOnTabGroupCollapsed(TdxRibbonTabGroupNotifyEvent(GroupsForm(), &TGroupsForm::GroupCollapsed));
    Ribbon->SetOnTabGroupExpanded(TdxRibbonTabGroupNotifyEvent(GroupsForm(), &TGroupsForm::GroupExpanded));
    Form->Show();
    Pump();
  }
  TGroupsForm* GroupsForm() const { return static_cast<TGroupsForm*>(Form); }
  TdxRibbonGroupsDockControl* Dock() const {
    return static_cast<TdxRibbonGroupsDockControl*>(Ribbon->Tabs()->Items(0)->DockControl());
  }
  TdxRibbonGroupBarControl* Group(Integer I) const { return Dock()->GroupsViewInfo()->GroupBarControl(I); }
  TRect ScreenRect(TWinControl* C) const {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return r;
  }
  // The width of the groups area's content for the form's current width.
  Integer AreaWidth() const {
    TRect r{};
    Ribbon->Tabs()->Items(0)->GroupsAreaBounds(r);
    return r.right - r.left;
  }
  void SetAreaWidth(Integer W) {
    Form->SetClientWidth(Form->ClientWidth() + W - AreaWidth());
    Pump();
    ASSERT_EQ(W, AreaWidth());
  }

  TdxRibbon* Ribbon = nullptr;
};

TEST_F(RibbonGroupsTest, MainWindowStripShowsThreeCaptionedGroupsTwoPixelsApart) {
  Open(640);
  ASSERT_EQ(3, Dock()->GroupsViewInfo()->GroupCount());
  SaveScreen(ScreenRect(Ribbon), "ribbon_main_strip");
  const TRect site = ScreenRect(Ribbon->GroupsDockControlSite());
  const Integer height = 3 * Ribbon->RowHeight() + 2 + Ribbon->GroupCaptionHeight() + 4;
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TRect g = ScreenRect(Group(i));
    EXPECT_EQ(height, g.bottom - g.top);
    EXPECT_EQ(site.top + 3, g.top);
    if (i == 0) EXPECT_EQ(site.left + 4, g.left);
    else EXPECT_EQ(ScreenRect(Group(i - 1)).right + 2, g.left);
    // Client area inside the frame, the caption band below it.
    EXPECT_EQ((TRect{0, 0, g.right - g.left - 5, height - 2 - (Ribbon->GroupCaptionHeight() + 4)}),
              Group(i)->ClientRect());
    EXPECT_FALSE(Group(i)->Collapsed());
  }
  EXPECT_EQ("File", Group(0)->Bar()->Caption());
  EXPECT_EQ("Help", Group(2)->Bar()->Caption());
  // Large buttons stand side by side from x = 2 across the three rows.
  TdxBarItemControl* open = Group(0)->Bar()->ItemLinks()->GetLink(0)->Control();
  ASSERT_NE(nullptr, open);
  EXPECT_EQ(2, open->ViewInfo()->GetBounds().left);
  EXPECT_EQ(3 * Ribbon->RowHeight(), open->ViewInfo()->GetBounds().bottom);
}

TEST_F(RibbonGroupsTest, AtATwelvePixelTextHeightAGroupIsEightyFiveHigh) {
  Open(640);
  // The bar manager's font in a face whose text is 12 pixels high at 8 points or more.
  TFont font;
  bool found = false;
  TcxScreenCanvas canvas;
  for (const char* face : {"Times New Roman", "Tahoma", "Verdana"})
    for (Integer h = 6; h < 40 && !found; ++h) {
      canvas.Font()->SetName(face);
      canvas.Font()->SetHeight(-h);
      if (canvas.Font()->Size() >= 8 && canvas.HeightOfText("Wg") == 12) {
        font.Assign(canvas.Font());
        found = true;
      }
    }
  ASSERT_TRUE(found);
  FindOwnedBarManager(Form)->SetScaled(false);
  FindOwnedBarManager(Form)->Font()->Assign(&font);
  Pump();
  ASSERT_EQ(13, Ribbon->GroupCaptionHeight());
  ASSERT_EQ(22, Ribbon->RowHeight());
  for (Integer i = 0; i < 3; ++i) {
    const TRect g = ScreenRect(Group(i));
    EXPECT_EQ(85, g.bottom - g.top) << i;
  }
}

TEST_F(RibbonGroupsTest, ClickOnALargeButtonFiresItsOnClickAndADoubleClickIsTwoClicks) {
  Open(640);
  TdxRibbonGroupBarControl* edit = Group(1);
  TdxBarItemControl* copy = edit->Bar()->ItemLinks()->GetLink(1)->Control();
  const TRect r = edit->GetItemScreenRect(copy);
  FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  EXPECT_EQ(std::vector<String>{"OnClick Copy"}, GroupsForm()->Log);
  AdvanceClock(50);
  FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  EXPECT_EQ(2u, GroupsForm()->Log.size());
  // The caption band takes the mouse as the window's own but clicks nothing.
  const TRect g = ScreenRect(edit);
  FDisplay.Click((g.left + g.right) / 2, g.bottom - 4);
  Pump();
  EXPECT_EQ(2u, GroupsForm()->Log.size());
}

// The group's items take the ribbon's Group font, which also sets the row height: a large font
// makes the rows and the buttons' captions larger alike.
TEST_F(RibbonGroupsTest, ItemsAndEditsShowInTheRibbonsGroupFont) {
  Open(900);
  TdxRibbonGroupBarControl* edit = Group(1);
  TdxBarItemControl* copy = edit->Bar()->ItemLinks()->GetLink(1)->Control();
  const Integer narrow = GetRectWidth(edit->GetItemScreenRect(copy));
  std::unique_ptr<TFont> big(new TFont);
  big->Assign(Ribbon->Fonts()->Group());
  big->SetSize(20);
  Ribbon->Fonts()->SetGroup(big.get());
  Pump();
  copy = edit->Bar()->ItemLinks()->GetLink(1)->Control();
  ASSERT_NE(nullptr, copy);
  for (TFont* f : {edit->BarFont(), edit->EditorFont(), ItemControlFont(copy)}) {
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(20, f->Size());
  }
  EXPECT_GT(GetRectWidth(edit->GetItemScreenRect(copy)), narrow + 10) << "the caption is measured in the large font";
}

// A toolbar renamed while shown lays its group out again for the new caption.
TEST_F(RibbonGroupsTest, ARenamedGroupTakesTheWidthOfItsNewCaption) {
  Open(900);
  TdxRibbonGroupBarControl* help = Group(2);
  const Integer before = help->Width();
  help->Bar()->SetCaption("Help, the web site and everything about the program");
  Pump();
  EXPECT_GE(help->Width(), help->CaptionWidth());
  EXPECT_GT(help->Width(), before + 60);
  EXPECT_EQ(ScreenRect(Group(1)).right + 2, ScreenRect(help).left) << "the tab was laid out again";
}

TEST_F(RibbonGroupsTest, GroupWidthsAddUpWithTwoPixelsBetween) {
  // Each group: its button, 2 + 2 content offsets, 2 + 3 frame.
  Open(640, true, {71, 0, 0, 81, 0, 0, 91, 0, 0}, "TFixedLargeButton");
  // Only the first link of each bar has a width; hide the others.
  TdxRibbonGroupsDockControlViewInfo* vi = Dock()->GroupsViewInfo();
  EXPECT_EQ(3, vi->GroupCount());
  Integer widths[3];
  for (Integer i = 0; i < 3; ++i) widths[i] = vi->GroupViewInfo(i)->GetSize().cx;
  EXPECT_EQ(80, widths[0]);
  EXPECT_EQ(90, widths[1]);
  EXPECT_EQ(100, widths[2]);
  EXPECT_EQ(274, vi->GetTotalGroupsWidth());
}

// The room between groups is the skin's metric for groups, which the ribbon's bar painter answers:
// it spaces the groups on the screen and counts in their total width.
TEST_F(RibbonGroupsTest, GroupsStandTheSkinsGroupMetricApart) {
  Open(640, true, {71, 0, 0, 81, 0, 0, 91, 0, 0}, "TFixedLargeButton", "TSpacedRibbon");
  TdxRibbonGroupsDockControlViewInfo* vi = Dock()->GroupsViewInfo();
  ASSERT_EQ(3, vi->GroupCount());
  ASSERT_EQ(7, Ribbon->BarPainter()->SkinMetric9());
  EXPECT_EQ(270 + 2 * 7, vi->GetTotalGroupsWidth());
  for (Integer i = 1; i < 3; ++i) EXPECT_EQ(ScreenRect(Group(i - 1)).right + 7, ScreenRect(Group(i)).left) << i;
  SaveScreen(ScreenRect(Ribbon), "ribbon_spaced_groups");
}

// Groups of one large button each that keeps its size.
class RibbonGroupsFitTest : public RibbonGroupsTest {
public:
  // Groups 180, 190 and 200 wide: 574 in all (a form narrower than 300 hides the ribbon).
  void OpenFixed(bool CanCollapse) { Open(640, CanCollapse, {171, 0, 0, 181, 0, 0, 191, 0, 0}, "TFixedLargeButton"); }
  std::vector<bool> CollapsedFlags() const {
    std::vector<bool> r;
    for (Integer i = 0; i < 3; ++i) r.push_back(Group(i)->Collapsed());
    return r;
  }
};

TEST_F(RibbonGroupsFitTest, ExactFitNeitherReducesNorScrolls) {
  OpenFixed(true);
  SetAreaWidth(574);
  EXPECT_EQ((std::vector<bool>{false, false, false}), CollapsedFlags());
  EXPECT_TRUE(Dock()->GroupsViewInfo()->ScrollButtons().Empty());
  EXPECT_EQ(0, Dock()->GroupsViewInfo()->ScrollPosition());
  EXPECT_TRUE(GroupsForm()->Log.empty());
}

TEST_F(RibbonGroupsFitTest, NarrowingCollapsesFromTheRightOneEventPerGroupAndWideningExpands) {
  OpenFixed(true);
  SetAreaWidth(573);
  EXPECT_EQ((std::vector<bool>{false, false, true}), CollapsedFlags());
  EXPECT_EQ(std::vector<String>{"Collapsed Help"}, GroupsForm()->Log);
  SetAreaWidth(350);
  EXPECT_EQ((std::vector<bool>{false, true, true}), CollapsedFlags());
  EXPECT_EQ((std::vector<String>{"Collapsed Help", "Collapsed Edit"}), GroupsForm()->Log);
  SaveScreen(ScreenRect(Ribbon), "ribbon_collapsed");
  // A collapsed group has no frame: its width is its collapsed width.
  EXPECT_EQ(Group(2)->CollapsedWidth(), Group(2)->Width());
  GroupsForm()->Log.clear();
  SetAreaWidth(600);
  EXPECT_EQ((std::vector<bool>{false, false, false}), CollapsedFlags());
  EXPECT_EQ((std::vector<String>{"Expanded Edit", "Expanded Help"}), GroupsForm()->Log);
}

// The bar manager's sunken border is for the form's own docks: the ribbon's docks take no frame,
// so the groups stay at the groups area's margins over an unbroken background, and the quick
// access toolbar fills its band.
TEST_F(RibbonGroupsFitTest, TheManagersSunkenBorderFramesNoneOfTheRibbonsDocks) {
  OpenFixed(false);
  TdxBarManager* manager = FindOwnedBarManager(Form);
  TdxBar* quick = manager->AddToolbar();
  quick->SetName("Quick");
  quick->SetVisible(true);
  Ribbon->QuickAccessToolbar()->SetToolbar(quick);
  Ribbon->QuickAccessToolbar()->SetVisible(true);
  Pump();
  manager->SetSunkenBorder(true);
  Pump();
  SaveScreen(ScreenRect(Ribbon), "ribbon_docks_unframed");
  const struct {
    const char* Name;
    TWinControl* Dock;
  } cases[] = {{"groups", Dock()}, {"quick access toolbar", Ribbon->QuickAccessToolbar()->DockControl()}};
  for (const auto& c : cases) {
    ASSERT_TRUE(c.Dock && c.Dock->HandleAllocated() && c.Dock->Visible()) << c.Name;
    EXPECT_EQ((TRect{0, 0, c.Dock->Width(), c.Dock->Height()}), c.Dock->ClientRect()) << c.Name;
  }
  const TRect site = ScreenRect(Ribbon->GroupsDockControlSite());
  EXPECT_EQ(site.left + 4, ScreenRect(Group(0)).left);
  EXPECT_EQ(site.top + 3, ScreenRect(Group(0)).top);
  // Right of the last group the dock's background meets the groups area's margin without a seam.
  const TRect dock = ScreenRect(Dock());
  ASSERT_LT(ScreenRect(Group(2)).right, dock.right - 1);
  for (Integer y = dock.top; y < dock.bottom; y += 4)
    EXPECT_EQ(FDisplay.ScreenPixel(dock.right, y), FDisplay.ScreenPixel(dock.right - 1, y)) << y;
}

TEST_F(RibbonGroupsFitTest, GroupsThatCannotCollapseScrollRightButtonFirstLeftOnlyAtTheEnd) {
  OpenFixed(false);
  SetAreaWidth(400);
  TdxRibbonGroupsDockControlViewInfo* vi = Dock()->GroupsViewInfo();
  using B = TdxRibbonGroupsDockControlViewInfo;
  EXPECT_EQ(B::TScrollButtons{B::sbRight}, vi->ScrollButtons());
  EXPECT_EQ((std::vector<bool>{false, false, false}), CollapsedFlags());
  SaveScreen(ScreenRect(Ribbon), "ribbon_scroll_right");
  auto* site = static_cast<TdxRibbonGroupsDockControlSite*>(Ribbon->GroupsDockControlSite());
  EXPECT_EQ(2, site->ViewInfo()->ShownButtons());
  // The dock control never lies under the right button.
  EXPECT_LE(Dock()->Left() + Dock()->Width(), site->ViewInfo()->RightScrollButtonBounds().left);

  Ribbon->Tabs()->Items(0)->ScrollGroups(true);
  Pump();
  EXPECT_EQ(B::TScrollButtons{B::sbLeft}, vi->ScrollButtons());
  EXPECT_EQ(400 - 574, vi->ScrollPosition());
  EXPECT_EQ(1, site->ViewInfo()->ShownButtons());
  SaveScreen(ScreenRect(Ribbon), "ribbon_scroll_left");
  // The last group ends at the groups area's right end.
  EXPECT_EQ(ScreenRect(site).left + 4 + 400, ScreenRect(Group(2)).right);

  // Narrower while scrolled to the end: still aligned to the right end.
  SetAreaWidth(350);
  EXPECT_EQ(B::TScrollButtons{B::sbLeft}, vi->ScrollButtons());
  EXPECT_EQ(350 - 574, vi->ScrollPosition());
  EXPECT_EQ(ScreenRect(site).left + 4 + 350, ScreenRect(Group(2)).right);

  Ribbon->Tabs()->Items(0)->ScrollGroups(false);
  Pump();
  EXPECT_EQ(0, vi->ScrollPosition());
  EXPECT_EQ(B::TScrollButtons{B::sbRight}, vi->ScrollButtons());
}

TEST_F(RibbonGroupsFitTest, AClickOnTheSiteReachesTheControllerInRibbonCoordinates) {
  OpenFixed(false);
  SetAreaWidth(400);
  auto* site = static_cast<TdxRibbonGroupsDockControlSite*>(Ribbon->GroupsDockControlSite());
  const TRect button = site->ViewInfo()->RightScrollButtonBounds();
  const TPoint p = site->ClientToScreen(TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  // The controller found the site's right scroll button at the ribbon point and scrolls a page.
  EXPECT_EQ(dxRibbonHit::GroupsScrollRight, Ribbon->Controller()->ScrollKind());
  EXPECT_EQ(400 - 574, Dock()->GroupsViewInfo()->ScrollPosition());
  FDisplay.Release();
  Pump();
  EXPECT_EQ(0, Ribbon->Controller()->ScrollKind());
}

// Hidden groups keep no scroll buttons: no point of the ribbon answers as one, and the pointer
// where the right button was neither lights nor scrolls the hidden groups.
TEST_F(RibbonGroupsFitTest, HiddenGroupsLeaveNoScrollButtonsBehind) {
  for (bool headers : {false, true}) {
    SCOPED_TRACE(headers ? "tab headers shown" : "no tab headers");
    OpenFixed(false);
    Ribbon->SetShowTabHeaders(headers);
    Pump();
    SetAreaWidth(400);
    auto* site = static_cast<TdxRibbonGroupsDockControlSite*>(Ribbon->GroupsDockControlSite());
    ASSERT_EQ(2, site->ViewInfo()->ShownButtons());
    const TRect button = site->ViewInfo()->RightScrollButtonBounds();
    const Integer buttonX = site->Left() + (button.left + button.right) / 2;
    Ribbon->SetShowTabGroups(false);
    Pump();
    EXPECT_EQ(0, site->ViewInfo()->ShownButtons());
    EXPECT_TRUE(IsRectEmpty(&site->ViewInfo()->RightScrollButtonBounds()));
    Integer hits = 0;
    for (Integer y = 0; y < Ribbon->ClientHeight(); ++y)
      for (Integer x = 0; x < Ribbon->ClientWidth(); ++x) {
        TdxRibbonHitInfo hit{};
        Ribbon->ViewInfo()->HitTest(x, y, hit);
        hits += hit.Kind == dxRibbonHit::GroupsScrollLeft || hit.Kind == dxRibbonHit::GroupsScrollRight;
      }
    EXPECT_EQ(0, hits);
    const Integer scrolled = Dock()->GroupsViewInfo()->ScrollPosition();
    const TPoint p = Ribbon->ClientToScreen(TPoint{buttonX, Ribbon->ClientHeight() / 2});
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    EXPECT_EQ(0, Ribbon->Controller()->HotKind());
    FDisplay.Press();
    Pump();
    EXPECT_EQ(0, Ribbon->Controller()->ScrollKind());
    EXPECT_EQ(scrolled, Dock()->GroupsViewInfo()->ScrollPosition());
    FDisplay.Release();
    Pump();
    delete Form;
    Form = nullptr;
  }
}

TEST_F(RibbonGroupsFitTest, KeyTipBaseLinesNameWhatIsMissing) {
  OpenFixed(true);
  TdxRibbonGroupBarControlViewInfo* vi = Group(0)->GroupViewInfo();
  const TRect g = ScreenRect(Group(0));
  EXPECT_EQ(g.top + 2, vi->GetRowKeyTipBaseLine(0));
  EXPECT_EQ(g.top + Group(0)->CaptionTextRect().top, vi->GetRowKeyTipBaseLine(2));
  EXPECT_EQ(g.bottom - 2, vi->GetBottomKeyTipBaseLine());
  try {
    vi->GetRowKeyTipBaseLine(3);
    ADD_FAILURE() << "row 3 was answered";
  } catch (const EdxRibbonException& e) {
    EXPECT_NE(String::npos, e.Message().find("row 3")) << e.Message();
  }
  Form->Hide();
  Pump();
  TdxRibbonGroupBarControlViewInfo* hidden = Group(1)->GroupViewInfo();
  try {
    hidden->GetRowKeyTipBaseLine(0);
    ADD_FAILURE() << "a hidden group was answered";
  } catch (const EdxRibbonException& e) {
    EXPECT_NE(String::npos, e.Message().find("no visible window")) << e.Message();
  }
}

} // namespace

namespace {

TEST_F(RibbonGroupsFitTest, MakingARectVisibleScrollsItIntoTheDockControl) {
  OpenFixed(false);
  SetAreaWidth(400);
  TdxRibbonGroupsDockControlViewInfo* vi = Dock()->GroupsViewInfo();
  // The last group's button, beyond the dock control's right end, comes in aligned to that end.
  TdxRibbonGroupBarControl* help = Group(2);
  TRect r = help->GetItemRect(help->Bar()->ItemLinks()->GetLink(0)->Control());
  OffsetRect(&r, help->Left() + 2, help->Top() + 2);
  ASSERT_GT(r.right, Dock()->ClientWidth());
  Dock()->MakeRectVisible(r);
  Pump();
  // As far as the groups go: no further than their end.
  EXPECT_EQ(std::max(Dock()->ClientWidth() - (r.right - r.left) - r.left, 400 - 574), vi->ScrollPosition());
  EXPECT_LT(vi->ScrollPosition(), 0);
  // Visible already: nothing moves.
  const Integer position = vi->ScrollPosition();
  Dock()->MakeRectVisible((TRect{10, 0, 20, 10}));
  EXPECT_EQ(position, vi->ScrollPosition());
  // Left of the dock control: scrolled back so that it starts at 0.
  Dock()->MakeRectVisible((TRect{-30, 0, -10, 10}));
  EXPECT_EQ(std::min(0, position + 30), vi->ScrollPosition());
}

TEST_F(RibbonGroupsFitTest, AnItemSelectedByTheKeyboardIsScrolledIntoView) {
  OpenFixed(false);
  SetAreaWidth(400);
  TdxRibbonGroupsDockControlViewInfo* vi = Dock()->GroupsViewInfo();
  ASSERT_EQ(0, vi->ScrollPosition());
  TdxRibbonGroupBarControl* help = Group(2);
  TdxBarItemControl* c = help->Bar()->ItemLinks()->GetLink(0)->Control();
  auto inDock = [&] {
    TRect r = help->GetItemRect(c);
    MapWindowPoints(help->Handle(), Dock()->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  ASSERT_GT(inDock().right, Dock()->ClientWidth());
  help->SelectItemControl(c);
  Pump();
  EXPECT_LT(vi->ScrollPosition(), 0);
  EXPECT_LE(inDock().right, Dock()->ClientWidth());
  EXPECT_GE(inDock().left, 0);
  // The first group's button, now scrolled off to the left, comes back.
  TdxRibbonGroupBarControl* file = Group(0);
  help->SelectItemControl(nullptr);
  file->SelectItemControl(file->Bar()->ItemLinks()->GetLink(0)->Control());
  Pump();
  EXPECT_EQ(0, vi->ScrollPosition());
}

TEST_F(RibbonGroupsFitTest, CaptionButtonsStandAtTheRightEndOfTheCaption) {
  OpenFixed(true);
  TdxRibbonGroupBarControl* file = Group(0);
  TdxBarCaptionButtons* buttons = file->Bar()->CaptionButtons();
  buttons->AddButton();
  buttons->AddButton();
  file->AfterResize(nullptr);
  const TRect text = file->CaptionTextRect();
  const Integer h = text.bottom - text.top;
  EXPECT_EQ(Ribbon->GroupCaptionHeight(), h);
  EXPECT_EQ((TRect{text.right - (h + 1), text.top, text.right, text.bottom}), buttons->GetButton(0)->Rect());
  EXPECT_EQ((TRect{text.right - 2 * (h + 1), text.top, text.right - (h + 1), text.bottom}), buttons->GetButton(1)->Rect());
  // The caption band lies below the client area; the text rectangle 3 pixels above its bottom.
  EXPECT_EQ(file->Height() - 3, text.bottom);
  EXPECT_EQ(2, text.left);
  EXPECT_EQ(file->Width() - 3, text.right);
}

// Logs the caption buttons' clicks.
struct TCaptionClicks : public TObject {
  std::vector<Integer> Clicked;
  void Click(TObject* Sender) { Clicked.push_back(static_cast<TdxBarCaptionButton*>(Sender)->Index()); }
};

TEST_F(RibbonGroupsFitTest, CaptionButtonsLightUnderThePointerAndClickOnARelease) {
  OpenFixed(true);
  TdxRibbonGroupBarControl* file = Group(0);
  TdxBarCaptionButtons* buttons = file->Bar()->CaptionButtons();
  TCaptionClicks log;
  for (Integer i = 0; i < 3; ++i) buttons->AddButton()->SetOnClick(TNotifyEvent(&log, &TCaptionClicks::Click));
  buttons->GetButton(2)->SetEnabled(false);
  file->AfterResize(nullptr);
  Pump();
  RECT w{};
  GetWindowRect(file->Handle(), &w);
  auto at = [&](Integer I) {
    const TRect r = buttons->GetButton(I)->Rect();
    return TPoint{w.left + (r.left + r.right) / 2, w.top + (r.top + r.bottom) / 2};
  };
  auto states = [&] {
    std::vector<Integer> r;
    for (Integer i = 0; i < buttons->Count(); ++i) r.push_back(buttons->GetButton(i)->State());
    return r;
  };
  auto picture = [&](Integer I) {
    const TRect r = buttons->GetButton(I)->Rect();
    std::vector<uint32_t> px;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x) px.push_back(FDisplay.ScreenPixel(w.left + x, w.top + y));
    return px;
  };
  const std::vector<uint32_t> normal = picture(0);
  FDisplay.MoveMouse(at(0).x, at(0).y);
  Pump();
  EXPECT_EQ((std::vector<Integer>{cbsHot, cbsNormal, cbsDisabled}), states());
  const std::vector<uint32_t> hot = picture(0);
  EXPECT_NE(normal, hot) << "the hot button is drawn hot";
  FDisplay.MoveMouse(at(2).x, at(2).y);
  Pump();
  EXPECT_EQ((std::vector<Integer>{cbsNormal, cbsNormal, cbsDisabled}), states()) << "a disabled button never lights";
  // A press holds the button; off it, it lets go of its look; back on it, a release clicks it.
  FDisplay.MoveMouse(at(1).x, at(1).y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ((std::vector<Integer>{cbsNormal, cbsPressed, cbsDisabled}), states());
  EXPECT_NE(hot, picture(1));
  FDisplay.MoveMouse(at(0).x, at(0).y);
  Pump();
  EXPECT_EQ((std::vector<Integer>{cbsNormal, cbsNormal, cbsDisabled}), states()) << "nothing else lights while held";
  FDisplay.MoveMouse(at(1).x, at(1).y);
  Pump();
  FDisplay.Release();
  Pump();
  EXPECT_EQ(std::vector<Integer>{1}, log.Clicked);
  EXPECT_EQ((std::vector<Integer>{cbsNormal, cbsHot, cbsDisabled}), states());
  // Released elsewhere: no click.
  FDisplay.Press();
  FDisplay.MoveMouse(at(0).x, at(0).y);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(std::vector<Integer>{1}, log.Clicked);
  FDisplay.Click(at(2).x, at(2).y);
  Pump();
  EXPECT_EQ(std::vector<Integer>{1}, log.Clicked) << "a disabled button clicks nothing";
  // Leaving the group puts every button back.
  FDisplay.MoveMouse(at(0).x, at(0).y);
  Pump();
  FDisplay.MoveMouse(w.left - 40, w.bottom + 40);
  Pump();
  EXPECT_EQ((std::vector<Integer>{cbsNormal, cbsNormal, cbsDisabled}), states());
}

TEST_F(RibbonGroupsFitTest, TheKeyboardsCaptionButtonStaysLitAndADisabledGlyphIsDrawnDisabled) {
  OpenFixed(true);
  TdxRibbonGroupBarControl* file = Group(0);
  TdxBarCaptionButtons* buttons = file->Bar()->CaptionButtons();
  TdxBarCaptionButton* button = buttons->AddButton();
  TBitmap glyph;
  glyph.SetSize(12, 12);
  // A red square on white, whose corner colour drops out as transparent.
  glyph.Canvas()->Brush()->SetColor(clWhite);
  glyph.Canvas()->FillRect(TRect{0, 0, 12, 12});
  glyph.Canvas()->Brush()->SetColor(TColor(0x0000FF));
  glyph.Canvas()->FillRect(TRect{2, 2, 10, 10});
  button->SetGlyph(&glyph);
  file->AfterResize(nullptr);
  Pump();
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  nav->ChangeSelectedObject(true, button->AccessibilityHelper());
  buttons->UpdateStates(TPoint{-1, -1}, false);
  EXPECT_EQ(cbsHot, button->State()) << "the selection lights it with the pointer elsewhere";
  nav->LeaveKeyboardNavigation();
  buttons->UpdateStates(TPoint{-1, -1}, false);
  EXPECT_EQ(cbsNormal, button->State());
  RECT w{};
  GetWindowRect(file->Handle(), &w);
  const TRect r = button->Rect();
  auto redCount = [&] {
    Integer n = 0;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x) n += ScreenAt(w.left + x, w.top + y) == RGB(255, 0, 0);
    return n;
  };
  EXPECT_GT(redCount(), 30) << "the enabled glyph in its own colour";
  button->SetEnabled(false);
  Pump();
  EXPECT_EQ(0, redCount()) << "the disabled glyph keeps none of its colour";
}

// A caption button under the pointer shows its screen tip even without a hint text; with neither
// it shows nothing.
TEST_F(RibbonGroupsFitTest, ACaptionButtonsScreenTipShowsWithoutAHint) {
  OpenFixed(true);
  TdxRibbonGroupBarControl* file = Group(0);
  TdxBarCaptionButton* button = file->Bar()->CaptionButtons()->AddButton();
  auto repository = std::make_unique<TdxBarScreenTipRepository>(nullptr);
  TdxBarScreenTip* tip = repository->Items()->Add();
  tip->Header()->SetText("Pin the group");
  file->AfterResize(nullptr);
  Pump();
  RECT w{};
  GetWindowRect(file->Handle(), &w);
  const TRect r = button->Rect();
  const TPoint on{w.left + (r.left + r.right) / 2, w.top + (r.top + r.bottom) / 2};
  struct Case {
    TdxBarScreenTip* Tip;
    bool Shown;
  };
  for (const Case& c : {Case{nullptr, false}, Case{tip, true}}) {
    SCOPED_TRACE(c.Shown);
    button->SetScreenTip(c.Tip);
    FDisplay.MoveMouse(on.x, on.y);
    Pump();
    ASSERT_EQ(cbsHot, button->State());
    AdvanceClock(2000);
    Pump();
    TdxBarHintWindow* hint = BarHintWindow();
    EXPECT_EQ(c.Shown, hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
    if (c.Shown) {
      EXPECT_TRUE(hint->ScreenTipMode());
      EXPECT_NE(nullptr, dynamic_cast<TdxBarScreenTipViewInfo*>(hint->ViewInfo()));
    }
    FDisplay.MoveMouse(w.left - 40, w.bottom + 40);
    Pump();
    AdvanceClock(400);  // past the quick reshow
    Pump();
  }
}

} // namespace

namespace {

// While the keyboard moves through a group, the mouse passing over the group takes nothing from
// it; once the keyboard is done the mouse hot-tracks the group again.
TEST_F(RibbonGroupsTest, TheMouseLeavesTheKeyboardsChoiceInAGroupAlone) {
  Open(640);
  TdxRibbonGroupBarControl* file = Group(0);
  ASSERT_GE(file->ItemLinks()->GetShownLinkCount(), 3);
  TdxBarItemControl* one = file->ItemLinks()->GetShownLink(0)->Control();
  TdxBarItemControl* three = file->ItemLinks()->GetShownLink(2)->Control();
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  nav->ChangeSelectedObject(true, one->AccessibilityHelper());
  ASSERT_EQ(one, file->SelectedControl());
  ASSERT_TRUE(nav->IsKeyboardNavigationBar(file));
  const TRect r = file->GetItemScreenRect(three);
  const TPoint at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  FDisplay.MoveMouse(at.x, at.y);
  FDisplay.MoveMouse(at.x + 1, at.y);
  Pump();
  EXPECT_EQ(one, file->SelectedControl());
  // A keyboard step to another control ends the group's downed state.
  file->SetDowned(true);
  nav->ChangeSelectedObject(true, three->AccessibilityHelper());
  ASSERT_EQ(three, file->SelectedControl());
  EXPECT_FALSE(file->Downed());
  nav->LeaveKeyboardNavigation();
  Pump();
  FDisplay.MoveMouse(at.x, at.y + 1);
  Pump();
  EXPECT_EQ(three, file->SelectedControl());
}

// A menu opened from a group's sub-item behaves as a menu: the mouse still picks its entries
// while the keyboard drives it.
TEST_F(RibbonGroupsTest, AMenuOpenedFromAGroupFollowsTheMouseUnderTheKeyboard) {
  Open(640);
  TdxBarManager* m = FindOwnedBarManager(Form);
  auto* more = static_cast<TdxBarSubItem*>(m->AddItem(TdxBarSubItem::StaticClass()));
  more->SetCaption("More");
  more->ItemLinks()->AddItemLink(m->GetItemByName("Cut"));
  more->ItemLinks()->AddItemLink(m->GetItemByName("Copy"));
  m->GetBarByName("FileBar")->ItemLinks()->AddItemLink(more);
  Pump();
  TdxRibbonGroupBarControl* file = Group(0);
  auto* opener = dynamic_cast<TdxBarSubItemControl*>(more->Links(0)->Control());
  ASSERT_NE(nullptr, opener);
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  nav->ChangeSelectedObject(true, opener->AccessibilityHelper());
  ASSERT_EQ(opener, file->SelectedControl());
  FDisplay.Key(VK_RETURN);
  Pump();
  TdxBarSubMenuControl* menu = opener->SubMenuControl();
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(nav->IsKeyboardNavigationBar(menu));
  TdxBarItemControl* second = menu->ItemLinks()->GetLink(1)->Control();
  const TRect r = menu->GetItemScreenRect(second);
  const TPoint at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  FDisplay.MoveMouse(at.x, at.y);
  FDisplay.MoveMouse(at.x + 1, at.y);
  Pump();
  EXPECT_EQ(second, menu->SelectedControl());
  nav->LeaveKeyboardNavigation();
  Pump();
}

// While a group's menu is open, the mouse passing over the other buttons, in that group or
// another, lights none of them and leaves the menu open; once it is closed they light again.
TEST_F(RibbonGroupsTest, AnOpenMenuKeepsTheMouseFromTheOtherButtons) {
  Open(640);
  TdxBarManager* m = FindOwnedBarManager(Form);
  auto* more = static_cast<TdxBarSubItem*>(m->AddItem(TdxBarSubItem::StaticClass()));
  more->SetCaption("More");
  more->ItemLinks()->AddItemLink(m->GetItemByName("Web"));
  more->ItemLinks()->AddItemLink(m->GetItemByName("About"));
  m->GetBarByName("FileBar")->ItemLinks()->AddItemLink(more);
  Pump();
  auto* opener = dynamic_cast<TdxBarSubItemControl*>(more->Links(0)->Control());
  ASSERT_NE(nullptr, opener);
  auto centre = [](const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; };
  const TPoint open = centre(Group(0)->GetItemScreenRect(opener));
  FDisplay.Click(open.x, open.y);
  Pump();
  ASSERT_TRUE(opener->IsDroppedDown());
  ASSERT_NE(nullptr, opener->SubMenuControl());
  struct Case {
    Integer Group;
    const char* Item;
  } cases[] = {{0, "Save"}, {1, "Paste"}, {0, "Open"}};
  for (const Case& c : cases) {
    TdxRibbonGroupBarControl* g = Group(c.Group);
    TdxBarItemControl* target = m->GetItemByName(c.Item)->LinkByIndex(0)->Control();
    const TPoint at = centre(g->GetItemScreenRect(target));
    FDisplay.MoveMouse(at.x, at.y);
    FDisplay.MoveMouse(at.x + 2, at.y);
    Pump();
    EXPECT_NE(target, g->SelectedControl()) << c.Item;
    EXPECT_TRUE(opener->IsDroppedDown()) << c.Item << ": the menu stays open";
  }
  FDisplay.Key(VK_ESCAPE);
  Pump();
  FDisplay.Key(VK_ESCAPE);
  Pump();
  ASSERT_FALSE(opener->IsDroppedDown());
  TdxBarItemControl* save = m->GetItemByName("Save")->LinkByIndex(0)->Control();
  const TPoint at = centre(Group(0)->GetItemScreenRect(save));
  FDisplay.MoveMouse(at.x, at.y - 2);
  FDisplay.MoveMouse(at.x, at.y);
  Pump();
  EXPECT_EQ(save, Group(0)->SelectedControl()) << "the group lights under the mouse again";
}

// A large button with a drop-down part: the mouse over it finds the part it is over, the button
// above, the arrow below.
TEST_F(RibbonGroupsTest, TheMouseFindsTheDropDownPartOfALargeButton) {
  Open(640);
  TdxBarManager* m = FindOwnedBarManager(Form);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetBarManager(m);
  menu->ItemLinks()->AddItemLink(m->GetItemByName("Web"));
  auto* drop = static_cast<TdxBarLargeButton*>(m->AddItem(TdxBarLargeButton::StaticClass()));
  drop->SetCaption("Send");
  drop->SetButtonStyle(bsDropDown);
  drop->SetDropDownMenu(menu);
  m->GetBarByName("FileBar")->ItemLinks()->AddItemLink(drop);
  Pump();
  TdxBarItemControl* c = drop->LinkByIndex(0)->Control();
  ASSERT_NE(nullptr, c);
  const TRect r = Group(0)->GetItemScreenRect(c);
  struct Case {
    Integer Y;
    Integer Part;
  } cases[] = {{r.top + 6, 0}, {r.bottom - 4, 1}};
  for (const Case& k : cases) {
    FDisplay.MoveMouse((r.left + r.right) / 2, k.Y);
    FDisplay.MoveMouse((r.left + r.right) / 2 + 1, k.Y);
    Pump();
    EXPECT_EQ(c, Group(0)->SelectedControl());
    EXPECT_EQ(k.Part, c->HotPartIndex()) << k.Y - r.top;
  }
}

TEST_F(RibbonGroupsTest, AGroupAddedToTheShownTabJoinsOnceItIsWhole) {
  Open(640);
  TdxRibbonTab* tab = Ribbon->Tabs()->Items(0);
  // Joining the collection relays the tab out, which reads every group's toolbar.
  TdxRibbonTabGroup* added = tab->Groups()->Add();
  EXPECT_EQ(nullptr, added->ToolBar());
  EXPECT_EQ(4, tab->Groups()->Count());
  EXPECT_EQ(3, Dock()->GroupsViewInfo()->GroupCount());
  TdxBar* extra = FindOwnedBarManager(Form)->AddToolbar();
  extra->SetCaption("More");
  added->SetToolBar(extra);
  Pump();
  ASSERT_EQ(4, Dock()->GroupsViewInfo()->GroupCount());
  EXPECT_EQ(ScreenRect(Group(2)).right + 2, ScreenRect(Group(3)).left);
}

} // namespace

namespace {

TEST_F(RibbonGroupsFitTest, ACollapsedGroupShowsItsBarsGlyphAndItsKeyboardSelection) {
  OpenFixed(true);
  SetAreaWidth(350);
  TdxRibbonGroupBarControl* help = Group(2);
  ASSERT_TRUE(help->Collapsed());
  TdxRibbonBarPainter* p = Ribbon->BarPainter();
  auto picture = [&] {
    std::vector<COLORREF> v;
    for (Integer y = 0; y < help->Height(); ++y)
      for (Integer x = 0; x < help->Width(); ++x) v.push_back(ScreenAt(help, x, y));
    return v;
  };
  auto count = [&](COLORREF C) {
    const std::vector<COLORREF> v = picture();
    return Integer(std::count(v.begin(), v.end(), C));
  };
  // A 32 x 16 glyph of the bar shows at 16 x 8 in the button box.
  TBitmap glyph;
  glyph.SetSize(32, 16);
  glyph.Canvas()->Brush()->SetColor(clWhite);
  glyph.Canvas()->FillRect(TRect{0, 0, 32, 16});
  glyph.Canvas()->Brush()->SetColor(TColor(0x0000FF));
  glyph.Canvas()->FillRect(TRect{4, 2, 28, 14});
  help->Bar()->SetGlyph(&glyph);
  EXPECT_EQ(help->Bar()->Glyph(), p->CollapsedGroupGlyph(help));
  EXPECT_EQ((TSize{16, 8}), p->CollapsedGlyphSize(help));
  help->Invalidate();
  Pump();
  EXPECT_GT(count(RGB(255, 0, 0)), 40) << "the glyph's red in the box";
  // Selected by the keyboard the group draws in state 3, not in its normal look.
  const std::vector<COLORREF> normal = picture();
  EXPECT_EQ(0, p->CollapsedGroupState(help));
  const TRect g = ScreenRect(help);
  FDisplay.MoveMouse(g.left + 5, g.top + 10);
  Pump();
  ASSERT_EQ(2, p->CollapsedGroupState(help));
  const std::vector<COLORREF> hot = picture();
  FDisplay.MoveMouse(g.left - 40, g.bottom + 40);
  Pump();
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  nav->ChangeSelectedObject(true, help->AccessibilityHelper());
  EXPECT_EQ(3, p->CollapsedGroupState(help));
  help->Invalidate();
  Pump();
  // The schemes draw the selected look like the hot one.
  EXPECT_EQ(hot, picture());
  EXPECT_NE(normal, hot);
  nav->LeaveKeyboardNavigation();
}

TEST_F(RibbonGroupsFitTest, ACollapsedGroupIsHotAllOverAndHintsItsCaption) {
  OpenFixed(true);
  SetAreaWidth(350);
  TdxRibbonGroupBarControl* help = Group(2);
  ASSERT_TRUE(help->Collapsed());
  const TRect g = ScreenRect(help);
  // Collapsed, every point of the window is client area, even the old caption band.
  EXPECT_EQ(HTCLIENT, SendMessage(help->Handle(), WM_NCHITTEST, 0, MAKELPARAM(g.left + 3, g.bottom - 3)));
  FDisplay.MoveMouse(g.left + 5, g.top + 10);
  Pump();
  EXPECT_EQ(1, help->MarkState());
  EXPECT_TRUE(help->IsMouseInCaptionBand());
  AdvanceClock(1000);
  Pump();
  TdxBarHintWindow* w = BarHintWindow();
  ASSERT_NE(nullptr, w);
  EXPECT_EQ("Help", w->Caption());
  FDisplay.MoveMouse(g.left - 40, g.bottom + 40);
  Pump();
  EXPECT_EQ(0, help->MarkState());
}

// A collapsed group chosen by the keyboard reports its drop-down part hot; once the keyboard
// moves on, or drops the group down, its own state shows again.
TEST_F(RibbonGroupsFitTest, AGroupChosenByTheKeyboardReportsItsDropDownPartHot) {
  OpenFixed(true);
  SetAreaWidth(350);
  TdxRibbonGroupBarControl* help = Group(2);
  ASSERT_TRUE(help->Collapsed());
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  nav->ChangeSelectedObject(true, help->AccessibilityHelper());
  EXPECT_EQ(0, help->MarkState());
  EXPECT_EQ(1, help->CurrentMarkState()) << "chosen";
  TdxBarItemControl* open = Group(0)->Bar()->ItemLinks()->GetLink(0)->Control();
  ASSERT_NE(nullptr, open);
  nav->ChangeSelectedObject(true, open->AccessibilityHelper());
  EXPECT_EQ(0, help->CurrentMarkState()) << "the keyboard moved on";
  nav->ChangeSelectedObject(true, help->AccessibilityHelper());
  FDisplay.Key(VK_RETURN, "\r");
  Pump();
  ASSERT_TRUE(help->CollapsedPopup() && help->CollapsedPopup()->Visible());
  EXPECT_EQ(2, help->CurrentMarkState()) << "dropped down";
  FDisplay.Key(VK_ESCAPE, "\x1b");
  Pump();
  nav->LeaveKeyboardNavigation();
  EXPECT_EQ(0, help->CurrentMarkState());
}

} // namespace

namespace {

// A bar painter that notes each window whose layer it draws, and draws a plain fill instead when
// asked.
class TLayerNotingBarPainter : public TdxRibbonBarPainter {
public:
  using TdxRibbonBarPainter::TdxRibbonBarPainter;
  using TdxRibbonBarPainter::DrawBarBackgroundLayer;
  static inline std::vector<TdxBarControl*> Layers;
  static inline bool Fill = false;
  void DrawBarBackgroundLayer(TdxBarControl* BarControl, HDC DC, const TRect& R) const override {
    Layers.push_back(BarControl);
    if (!Fill) return TdxRibbonBarPainter::DrawBarBackgroundLayer(BarControl, DC, R);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(DC, &R, b);
    DeleteObject(b);
  }
};
class TLayerNotingRibbon : public TdxRibbon {
  VC_DECLARE_CLASS(TLayerNotingRibbon, TdxRibbon)
public:
  explicit TLayerNotingRibbon(TComponent* AOwner) : TdxRibbon(AOwner) {}
  TdxRibbonBarPainter* CreateBarPainter() override { return new TLayerNotingBarPainter(this); }
};
VC_IMPLEMENT_CLASS(TLayerNotingRibbon) {}

// Groups, expanded and collapsed, draw their body through the bar painter's layer, so a painter
// of a descendant ribbon draws it.
TEST_F(RibbonGroupsFitTest, GroupsDrawTheirBodyThroughTheBarPaintersLayer) {
  RegisterClass(TLayerNotingRibbon::StaticClass());
  TLayerNotingBarPainter::Fill = false;
  Open(640, true, {171, 0, 0, 181, 0, 0, 191, 0, 0}, "TFixedLargeButton", "TLayerNotingRibbon");
  SetAreaWidth(350);
  TdxRibbonGroupBarControl* file = Group(0);
  TdxRibbonGroupBarControl* help = Group(2);
  ASSERT_FALSE(file->Collapsed());
  ASSERT_TRUE(help->Collapsed());
  auto drawn = [](TdxBarControl* W) {
    return std::count(TLayerNotingBarPainter::Layers.begin(), TLayerNotingBarPainter::Layers.end(), W);
  };
  TLayerNotingBarPainter::Layers.clear();
  file->Invalidate();
  help->Invalidate();
  Pump();
  EXPECT_GT(drawn(file), 0);
  EXPECT_GT(drawn(help), 0);
  // The collapsed group's button and caption are that layer: the plain fill replaces them.
  TLayerNotingBarPainter::Fill = true;
  help->Invalidate();
  Pump();
  TLayerNotingBarPainter::Fill = false;
  Integer filled = 0;
  for (Integer y = 0; y < help->ClientHeight(); ++y)
    for (Integer x = 0; x < help->ClientWidth(); ++x) filled += ScreenAt(help, x, y) == RGB(255, 0, 255);
  EXPECT_EQ(help->ClientWidth() * help->ClientHeight(), filled);
}

// A collapsed group shows the bar painter's collapsed group and nothing of the body it would have
// expanded: in every scheme, and in low colour, where that body's caption line would cross it.
TEST_F(RibbonGroupsFitTest, ACollapsedGroupShowsOnlyItsCollapsedLook) {
  OpenFixed(true);
  // The schemes are shared: none is left in low colour for the tests after this one.
  struct TLowColour {
    TdxCustomRibbonSkin* Scheme = nullptr;
    ~TLowColour() {
      if (Scheme) Scheme->SetLowColor(false);
    }
  } low;
  for (const char* scheme : {"Blue", "Black", "Silver"})
    for (const bool lowColour : {false, true}) {
      SCOPED_TRACE(String(scheme) + (lowColour ? " in low colour" : ""));
      Ribbon->SetColorSchemeName(scheme);
      ASSERT_EQ(String(scheme), Ribbon->ColorSchemeName());
      if (low.Scheme) low.Scheme->SetLowColor(false);
      low.Scheme = Ribbon->ColorScheme();
      low.Scheme->SetLowColor(lowColour);
      SetAreaWidth(350);
      TdxRibbonGroupBarControl* help = Group(2);
      ASSERT_TRUE(help->Collapsed());
      help->Invalidate();
      Pump();
      TBitmap alone;
      alone.SetSize(help->ClientWidth(), help->ClientHeight());
      Ribbon->BarPainter()->DrawCollapsedGroup(help, alone.Canvas()->Handle(), help->ClientRect());
      Integer differ = 0;
      for (Integer y = 0; y < help->ClientHeight(); ++y)
        for (Integer x = 0; x < help->ClientWidth(); ++x)
          differ += GetPixel(alone.Canvas()->Handle(), x, y) != ScreenAt(help, x, y);
      EXPECT_EQ(0, differ);
    }
}

} // namespace

namespace {

class RibbonGroupsTabsTest : public TRibbonTest {};

TEST_F(RibbonGroupsTabsTest, SwitchingTabsShowsTheOtherTabsGroupsLaidOut) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* home = r->Tabs()->Add();
  TdxRibbonTab* view = r->Tabs()->Add();
  auto addGroup = [&](TdxRibbonTab* Tab, const String& Name, Integer Buttons) {
    TdxBar* bar = Toolbar(Name);
    for (Integer i = 0; i < Buttons; ++i) {
      auto* b = new TdxBarLargeButton(Form);
      b->SetCaption(Name + std::to_string(i));
      bar->ItemLinks()->AddItemLink(b);
    }
    bar->SetVisible(true);
    Tab->Groups()->Add()->SetToolBar(bar);
  };
  addGroup(home, "One", 2);
  addGroup(home, "Two", 1);
  addGroup(view, "Three", 3);
  Form->Show();
  Pump();
  auto* homeDock = static_cast<TdxRibbonGroupsDockControl*>(home->DockControl());
  auto* viewDock = static_cast<TdxRibbonGroupsDockControl*>(view->DockControl());
  EXPECT_TRUE(homeDock->Visible());
  EXPECT_FALSE(viewDock->Visible());
  EXPECT_EQ(2, homeDock->GroupsViewInfo()->GroupCount());

  view->SetActive(true);
  Pump();
  EXPECT_FALSE(homeDock->Visible());
  ASSERT_TRUE(viewDock->Visible());
  ASSERT_EQ(1, viewDock->GroupsViewInfo()->GroupCount());
  TdxRibbonGroupBarControl* three = viewDock->GroupsViewInfo()->GroupBarControl(0);
  EXPECT_TRUE(IsWindowVisible(three->Handle()));
  EXPECT_EQ(r->GroupHeight(), three->Height());
  // Its three large buttons stand side by side in the client area.
  TdxBarItemLinks* links = three->Bar()->ItemLinks();
  for (Integer i = 0; i < 3; ++i) {
    const TRect b = links->GetLink(i)->ItemRect();
    EXPECT_EQ(3 * r->RowHeight(), b.bottom) << i;
    if (i > 0) {
      EXPECT_EQ(links->GetLink(i - 1)->ItemRect().right, b.left) << i;
    }
  }
  EXPECT_EQ(2, links->GetLink(0)->ItemRect().left);
}


// One tab with a group of three large buttons, for what the group's window answers the bar library.
class RibbonGroupBarTest : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    InitializeDxBarExtItems();
    Ribbon = NewRibbon();
    TdxRibbonTab* tab = Ribbon->Tabs()->Add();
    tab->SetCaption("Home");
    Group = Toolbar("Clipboard");
    for (const char* name : {"Paste", "Cut", "Copy"}) {
      auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
      b->SetName(name);
      b->SetCaption(name);
      Group->ItemLinks()->AddItemLink(b);
    }
    Group->SetVisible(true);
    tab->Groups()->Add()->SetToolBar(Group);
  }
  void Show() {
    Form->Show();
    Pump();
  }
  TdxBarControl* Window() const { return Group->GetBarControl(); }
  std::vector<String> Names() const {
    std::vector<String> r;
    for (Integer i = 0; i < Group->ItemLinks()->Count(); ++i) r.push_back(Group->ItemLinks()->GetLink(i)->Item()->Name());
    return r;
  }

  TdxRibbon* Ribbon = nullptr;
  TdxBar* Group = nullptr;
};

// A link limited to the small view shows small among large buttons: the group's layout neither
// gives it nor measures it at a level the link leaves out.
TEST_F(RibbonGroupBarTest, ALinkLimitedToTheSmallViewShowsSmallInItsGroup) {
  Group->ItemLinks()->GetLink(1)->SetViewLevels(TdxBarItemViewLevels{ivlSmallIconWithText});
  Show();
  TdxBarItemControl* paste = Group->ItemLinks()->GetLink(0)->Control();
  TdxBarItemControl* cut = Group->ItemLinks()->GetLink(1)->Control();
  ASSERT_NE(nullptr, paste);
  ASSERT_NE(nullptr, cut);
  EXPECT_EQ(ivlLargeIconWithText, paste->ViewInfo()->GetViewLevel());
  EXPECT_EQ(ivlSmallIconWithText, cut->ViewInfo()->GetViewLevel());
  const TRect big = paste->Bounds(), small = cut->Bounds();
  EXPECT_LT(small.bottom - small.top, big.bottom - big.top);
}

// Edits in a group keep the alignment their items ask for; a toolbar that does not use the rest of
// its row gives them the left one.
TEST_F(RibbonGroupBarTest, ItemsInAGroupKeepTheirAlignment) {
  TdxBar* plain = Toolbar("Plain");
  plain->SetDockingStyle(dsTop);
  for (TdxBarItemAlign align : {iaClient, iaRight, iaCenter}) {
    auto* edit = static_cast<TdxBarEdit*>(Manager->AddItem(TdxBarEdit::StaticClass()));
    edit->SetAlign(align);
    Group->ItemLinks()->AddItemLink(edit);
    plain->ItemLinks()->AddItemLink(edit);
  }
  plain->SetVisible(true);
  Show();
  for (Integer i = 3; i < 6; ++i) {
    TdxBarItemControl* c = Group->ItemLinks()->GetLink(i)->Control();
    ASSERT_NE(nullptr, c) << i;
    EXPECT_EQ(c->Item()->Align(), c->EffectiveAlign()) << i;
  }
  for (Integer i = 0; i < 3; ++i) {
    TdxBarItemControl* c = plain->ItemLinks()->GetLink(i)->Control();
    ASSERT_NE(nullptr, c) << i;
    EXPECT_EQ(iaLeft, c->EffectiveAlign()) << i;
  }
}

// While customizing, a large button takes a dropped link over its whole height, not only over the
// band of one row in its middle.
TEST_F(RibbonGroupBarTest, ALargeButtonTakesDropsOverItsWholeHeight) {
  Show();
  TdxBarControl* w = Window();
  ASSERT_NE(nullptr, w);
  TdxBarItemControl* cut = Group->ItemLinks()->GetLink(1)->Control();
  const TRect r = w->GetItemRect(cut);
  ASSERT_GT(r.bottom - r.top, 2 * Group->ItemLinks()->GetLink(1)->RowHeight()) << "three rows high";
  EXPECT_EQ(r, w->ItemControlRect(cut));
  Manager->SwitchCustomizing(true);
  // Copy, carried to Cut's lower left corner, lands before Cut.
  const TRect copy = w->GetItemScreenRect(Group->ItemLinks()->GetLink(2)->Control());
  const TPoint from{(copy.left + copy.right) / 2, (copy.top + copy.bottom) / 2};
  const TPoint to = w->ClientToScreen(TPoint{r.left + 3, r.bottom - 4});
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  FDisplay.MoveMouse(from.x, from.y + 12);
  FDisplay.MoveMouse(to.x, to.y);
  FDisplay.MoveMouse(to.x + 1, to.y);
  FDisplay.Release();
  Pump();
  Manager->SwitchCustomizing(false);
  EXPECT_EQ(Names(), (std::vector<String>{"Paste", "Copy", "Cut"}));
}

// A large caption of several words takes two lines in the ribbon, and its button is laid out as
// narrow as those two lines (with a drop-down's arrow after the second), not as the caption on
// one line.
TEST_F(RibbonGroupBarTest, LargeButtonsAreLaidOutAsWideAsTheirTwoLineCaptions) {
  auto* paste = static_cast<TdxBarLargeButton*>(Group->ItemLinks()->GetLink(0)->Item());
  auto* cut = static_cast<TdxBarLargeButton*>(Group->ItemLinks()->GetLink(1)->Item());
  paste->SetCaption("Convert all the files");
  cut->SetCaption("Save them as");
  cut->SetButtonStyle(bsDropDown);
  Show();
  for (Integer i = 0; i < 2; ++i) {
    TdxBarItemControl* c = Group->ItemLinks()->GetLink(i)->Control();
    ASSERT_NE(nullptr, c) << i;
    ASSERT_EQ(ivlLargeIconWithText, c->ViewInfo()->GetViewLevel()) << i;
    const TRect r = Window()->GetItemRect(c);
    EXPECT_EQ(r.right - r.left, c->MeasureWithViewLevel(ivlLargeIconWithText)) << i;
    EXPECT_EQ(r.right - r.left, std::max<Integer>(c->GlyphSize(2).cx, c->TextWidth() + 6) + 10) << i;
  }
}

// A group's bar marked as the main menu is no main menu inside the ribbon.
TEST_F(RibbonGroupBarTest, AGroupsBarIsNeverTheMainMenu) {
  Group->SetIsMainMenu(true);
  Show();
  ASSERT_NE(nullptr, Window());
  EXPECT_FALSE(Window()->IsMainMenuBar());
  EXPECT_EQ(nullptr, Manager->GetMainMenuBar());
}

struct TShortCutClicks : public TObject {
  std::vector<String> Names;
  void Click(TObject* Sender) { Names.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

// The items of a group take their shortcuts while the group is out of sight: on a tab that is not
// shown, or in a minimized ribbon.
TEST_F(RibbonGroupBarTest, AGroupOutOfSightStillTakesItsShortCuts) {
  auto* box = new TEdit(Form);
  box->SetParent(Form);
  box->SetBounds(10, 300, 100, 20);
  TShortCutClicks clicks;
  auto* print = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
  print->SetName("Print");
  print->SetShortCut(static_cast<TShortCut>(scCtrl | 'K'));
  print->SetOnClick(TNotifyEvent(&clicks, &TShortCutClicks::Click));
  TdxBar* output = Toolbar("Output");
  output->ItemLinks()->AddItemLink(print);
  output->SetVisible(true);
  TdxRibbonTab* second = Ribbon->Tabs()->Add();
  second->SetCaption("Second");
  second->Groups()->Add()->SetToolBar(output);
  Show();
  struct Case {
    const char* What;
    TdxRibbonTab* Active;
    bool ShowTabGroups;
  } cases[] = {
      {"its tab is shown", second, true},
      {"another tab is shown", Ribbon->Tabs()->Items(0), true},
      {"the ribbon is minimized", second, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Ribbon->SetShowTabGroups(true);
    Ribbon->SetActiveTab(c.Active);
    Ribbon->SetShowTabGroups(c.ShowTabGroups);
    Pump();
    ASSERT_NE(nullptr, output->GetBarControl());
    clicks.Names.clear();
    box->SetFocus();
    Pump();
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.Key('K');
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(std::vector<String>{"Print"}, clicks.Names);
  }
}

} // namespace
