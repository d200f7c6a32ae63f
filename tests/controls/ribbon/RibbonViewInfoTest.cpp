// The ribbon's layout: heights from the font's text height, the hide rule of small forms, hit
// priorities and how tab headers squeeze, fade their separators and scroll.
#include "controls/ribbon/RibbonTestUtil.h"
#include "Streaming.h"
#include "dxRibbonPainter.h"

#include <gtest/gtest.h>

namespace {

// Checks the ribbon's layout by building a ribbon on the fixture's form, showing the form, pumping
// messages and comparing the view info's rectangles and flags with fixed numbers. The helpers
// supply a font of a known text height, a bare strip without tab headers, or a ribbon with named
// tabs. Tests of the tab row call Calculate themselves with a chosen width, mostly between
// BeginUpdate and CancelUpdate. Other tests plug in descendants of the view infos and painters, or
// compare pixels on the screen.
class RibbonViewInfoTest : public TRibbonTest {
public:
  // A font of the face whose text is Target pixels high on the screen.
  static bool FontOfTextHeight(TFont* Font, Integer Target) {
    // Tries each face at heights 6 to 39 and stops at the first match, so the face that comes back
    // depends on the fonts installed. When nothing fits, Font is left untouched and the result is
    // false, which callers have to assert on.
    TcxScreenCanvas canvas;
    for (const char* face : {"Times New Roman", "Tahoma", "Verdana"})
      for (Integer h = 6; h < 40; ++h) {
        canvas.Font()->SetName(face);
        // A negative height asks for the character height without the internal leading, so the
        // text usually measures higher than h. That is why the result is measured and not taken
        // from h.
        canvas.Font()->SetHeight(-h);
        // At 8 points or more, so that the group caption is measured in this very font.
        if (canvas.Font()->Size() >= 8 && canvas.HeightOfText("Wg") == Target) {
          Font->Assign(canvas.Font());
          return true;
        }
      }
    return false;
  }
  // The main window's configuration: no tab headers, no quick access toolbar, one tab.
  TdxRibbon* StripRibbon() {
    TdxRibbon* r = NewRibbon();
    // Every setting is made before the form is shown and the messages are pumped, since callers
    // read heights and bounds as soon as this returns.
    r->SetShowTabHeaders(false);
    r->QuickAccessToolbar()->SetVisible(false);
    r->Tabs()->Add();
    Form->Show();
    Pump();
    return r;
  }
  // Adds one tab per caption in the order given, so header i in the tests is the i-th caption.
  // Nothing else is set, which leaves the row without a help button.
  TdxRibbon* TabbedRibbon(std::initializer_list<const char*> Captions) {
    TdxRibbon* r = NewRibbon();
    for (const char* c : Captions) r->Tabs()->Add()->SetCaption(c);
    Form->Show();
    Pump();
    return r;
  }
};

TEST_F(RibbonViewInfoTest, RowAndRibbonHeightsFollowTheTextHeight) {
  // From text height 12 to 13 the row stays at 22 and only the group caption grows, from 13 to 14,
  // so the ribbon goes from 92 to 93. At 14 the row itself grows to 24.
  struct TCase {
    Integer TextHeight, RowHeight, RibbonHeight;
  } cases[] = {{12, 22, 92}, {13, 22, 93}, {14, 24, 0}};
  TdxRibbon* r = StripRibbon();
  Manager->SetScaled(false);
  for (const TCase& c : cases) {
    TFont font;
    ASSERT_TRUE(FontOfTextHeight(&font, c.TextHeight)) << c.TextHeight;
    Manager->Font()->Assign(&font);
    Pump();
    EXPECT_EQ(c.RowHeight, r->RowHeight()) << c.TextHeight;
    // A ribbon height of 0 in the table means that only the row height is checked for that font.
    if (c.RibbonHeight == 0) continue;
    EXPECT_EQ(c.TextHeight + 1, r->GroupCaptionHeight());
    EXPECT_EQ(c.RibbonHeight, r->Height()) << c.TextHeight;
    // No tab row, no toolbar, no application button: the groups area is the whole ribbon.
    EXPECT_EQ((TRect{0, 0, r->Width(), c.RibbonHeight}), r->ViewInfo()->GroupsAreaBounds());
    // The content is inset by 4 at the left, right and bottom but by 3 at the top: a ribbon of 92
    // leaves rows 3 to 87, which is 85 pixels.
    EXPECT_EQ((TRect{4, 3, r->Width() - 4, c.RibbonHeight - 4}), r->ViewInfo()->GroupsAreaContentBounds());
    EXPECT_TRUE(IsEmptyRect(r->ViewInfo()->ApplicationButtonBounds()));
    EXPECT_EQ(0, r->ViewInfo()->GetTabRowHeight());
  }
}

TEST_F(RibbonViewInfoTest, AGroupHeaderFontBelowEightPointsIsMeasuredAtEight) {
  TdxRibbon* r = StripRibbon();
  TdxRibbonFonts* fonts = r->Fonts();
  fonts->GroupHeader()->SetName("Tahoma");
  fonts->GroupHeader()->SetSize(8);
  // The height at exactly eight points is the reference. Sizes 4, 6 and 7 must give the same
  // value, while 14 must give more; without that last check a caption that ignored its font size
  // would pass too.
  const Integer atEight = r->GroupCaptionHeight();
  for (Integer size : {4, 6, 7}) {
    fonts->GroupHeader()->SetSize(size);
    EXPECT_EQ(atEight, r->GroupCaptionHeight()) << size;
  }
  fonts->GroupHeader()->SetSize(14);
  EXPECT_GT(r->GroupCaptionHeight(), atEight);
}

TEST_F(RibbonViewInfoTest, ASmallOrMinimizedFormHidesTheRibbonAndGrowingBackShowsIt) {
  TdxRibbon* r = StripRibbon();
  const Integer shown = r->Height();
  ASSERT_GT(shown, 0);
  // Either side below its limit hides the ribbon, and the limits themselves, 300 wide and 250
  // high, still show it. The form keeps its state from case to case, so 300x250 comes after two
  // hidden sizes and also proves that the ribbon returns at its former height.
  struct TCase {
    Integer Width, Height;
    bool Hidden;
  } cases[] = {{299, 250, true}, {300, 249, true}, {300, 250, false}, {299, 249, true}, {640, 400, false}};
  for (const TCase& c : cases) {
    Form->SetBounds(0, 0, c.Width, c.Height);
    Pump();
    EXPECT_EQ(c.Hidden, r->Hidden()) << c.Width << "x" << c.Height;
    EXPECT_EQ(c.Hidden ? 0 : shown, r->Height()) << c.Width << "x" << c.Height;
    EXPECT_EQ(!c.Hidden, r->ViewInfo()->HasTabGroups());
  }
  // Minimizing hides the ribbon whatever the form's normal size is; here that size is 640x400 from
  // the last case, so restoring must bring back the full height.
  Form->SetWindowState(wsMinimized);
  Pump();
  EXPECT_TRUE(r->Hidden());
  EXPECT_EQ(0, r->Height());
  Form->SetWindowState(wsNormal);
  Pump();
  EXPECT_FALSE(r->Hidden());
  EXPECT_EQ(shown, r->Height());
}

TEST_F(RibbonViewInfoTest, HitTestsFindHelpTabsAndTheApplicationButton) {
  TdxRibbon* r = NewRibbon();
  TdxBar* quick = Toolbar("Quick");
  quick->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(quick);
  r->Tabs()->Add()->SetCaption("Home");
  // The handler does nothing. It is assigned because the ribbon has a help button only when
  // someone listens to its click.
  struct THelp : TObject {
    void Click(TdxCustomRibbon*) {}
  } help;
  r->SetOnHelpButtonClick(TdxRibbonEvent(&help, &THelp::Click));
  Form->Show();
  Pump();
  TdxRibbonViewInfo* vi = r->ViewInfo();
  ASSERT_TRUE(vi->HasApplicationButton());
  ASSERT_TRUE(vi->HasHelpButton());
  EXPECT_EQ((TRect{0, 0, 50, 52}), vi->ApplicationButtonBounds());
  // The face lies 4 pixels inside the bounds at the sides and 5 at top and bottom: 50x52 leaves a
  // face of 42x42.
  EXPECT_EQ((TRect{4, 5, 46, 47}), vi->ApplicationButtonFace());
  const TRect helpR = vi->HelpButtonBounds();
  const TRect tab = vi->TabsViewInfo()->Items(0)->Bounds();
  // The tab row ends one pixel before the help button, and the button is square.
  EXPECT_EQ(vi->GetTabsBounds().right, helpR.left - 1);
  EXPECT_EQ(helpR.right - helpR.left, helpR.bottom - helpR.top);
  // Right and bottom edges are exclusive, so right - 1 hits and right misses. The application
  // button is hit by its face and not by its bounds: the point 2,20 is inside the bounds, which
  // start at 0, but left of the face, which starts at 4.
  struct TCase {
    TPoint P;
    Byte Kind;
  } cases[] = {
      {{helpR.left, helpR.top}, dxRibbonHit::HelpButton},
      {{helpR.right - 1, helpR.bottom - 1}, dxRibbonHit::HelpButton},
      {{helpR.right, helpR.top}, dxRibbonHit::None},
      {{tab.left + 2, tab.top + 2}, dxRibbonHit::Tab},
      {{tab.right, tab.top + 2}, dxRibbonHit::None},
      {{20, 20}, dxRibbonHit::ApplicationButton},
      {{46, 20}, dxRibbonHit::None},  // the face's right edge is outside
      {{2, 20}, dxRibbonHit::None},
  };
  for (const TCase& c : cases) {
    TdxRibbonHitInfo info;
    vi->HitTest(c.P.x, c.P.y, info);
    EXPECT_EQ(c.Kind, info.Kind) << c.P.x << "," << c.P.y;
    // The tab is filled in for a hit on a header and stays null for every other kind.
    EXPECT_EQ(c.Kind == dxRibbonHit::Tab ? r->Tabs()->Items(0) : nullptr, info.Tab);
  }
  // Without a toolbar above the ribbon there is no application button.
  r->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  // There is no Pump after the change of position: the view info has to answer from the new
  // setting at once, in the query and in the hit test alike.
  EXPECT_FALSE(vi->HasApplicationButton());
  TdxRibbonHitInfo info;
  vi->HitTest(20, 20, info);
  EXPECT_NE(dxRibbonHit::ApplicationButton, info.Kind);
}

// Below the ribbon the toolbar sits under the groups, whichever tab was shown or hidden last.
TEST_F(RibbonViewInfoTest, AToolbarBelowFollowsTheGroupsAreaAsTabsAreShownAndHidden) {
  TdxRibbon* r = NewRibbon();
  TdxBar* quick = Toolbar("Quick");
  quick->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(quick);
  r->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  TdxRibbonTab* home = r->Tabs()->Add();
  home->SetCaption("Home");
  TdxRibbonTab* view = r->Tabs()->Add();
  view->SetCaption("View");
  Form->Show();
  Pump();
  TdxRibbonViewInfo* vi = r->ViewInfo();
  // The order of the cases matters, since each starts from the visibility the one before left
  // behind. The state with no tab is entered once from View alone and once from Home alone, and is
  // left each time through the other tab. Groups is true when at least one tab is visible.
  struct TCase {
    bool HomeVisible, ViewVisible, Groups;
  } cases[] = {{false, true, true}, {false, false, false}, {true, false, true},
               {false, false, false}, {false, true, true}, {true, true, true}};
  for (const TCase& c : cases) {
    home->SetVisible(c.HomeVisible);
    view->SetVisible(c.ViewVisible);
    Pump();
    const TRect cell = vi->QuickAccessToolbarBounds();
    EXPECT_EQ(c.Groups, !IsEmptyRect(vi->GroupsAreaBounds())) << c.HomeVisible << c.ViewVisible;
    // Under the groups area, or under the tab row (less its shared pixel) without one.
    EXPECT_EQ(c.Groups ? vi->GroupsAreaBounds().bottom : vi->GetTabRowHeight() - 1, cell.top)
        << c.HomeVisible << c.ViewVisible;
    // The toolbar is the lowest part of the ribbon, so its cell ends exactly at the ribbon's
    // height, with or without a groups area.
    EXPECT_EQ(cell.bottom, r->Height()) << c.HomeVisible << c.ViewVisible;
  }
}

// The toolbar's cell height: the bar and its margins while shown, nothing once hidden.
TEST_F(RibbonViewInfoTest, TheToolbarHeightIsZeroWhileTheToolbarIsHidden) {
  TdxRibbon* r = NewRibbon();
  TdxBar* quick = Toolbar("Quick");
  r->QuickAccessToolbar()->SetToolbar(quick);
  r->Tabs()->Add()->SetCaption("Home");
  Form->Show();
  Pump();
  TdxRibbonViewInfo* vi = r->ViewInfo();
  // The toolbar is shown only when both the ribbon's setting and the bar itself are visible; the
  // position makes no difference to that. Each of the two flags is switched off by itself, so
  // neither can stand in for the other.
  struct TCase {
    bool Visible, BarVisible;
    TdxQuickAccessToolbarPosition Position;
    bool Shown;
  } cases[] = {{true, true, qtpAboveRibbon, true},   {true, true, qtpBelowRibbon, true},
               {false, true, qtpBelowRibbon, false}, {true, false, qtpAboveRibbon, false},
               {false, true, qtpAboveRibbon, false}};
  for (const TCase& c : cases) {
    r->QuickAccessToolbar()->SetVisible(c.Visible);
    r->QuickAccessToolbar()->SetPosition(c.Position);
    quick->SetVisible(c.BarVisible);
    Pump();
    ASSERT_EQ(c.Shown, vi->HasQuickAccessToolbar());
    const TRect cell = vi->QuickAccessToolbarBounds();
    EXPECT_EQ(c.Shown ? cell.bottom - cell.top : 0, vi->GetQuickAccessToolbarHeight())
        << c.Visible << c.BarVisible << c.Position;
    if (c.Shown) {
      EXPECT_GT(cell.bottom - cell.top, 0);
    }
  }
}

// A ribbon whose view info changes each part a descendant may change.
class TOwnTabPainter : public TdxRibbonTabPainter {
public:
  using TdxRibbonTabPainter::TdxRibbonTabPainter;
  // Notes the rectangle and then paints as usual, so the order of the list is the order of
  // painting.
  void PaintTab(TcxCanvas* ACanvas, const TRect& R, Integer AState) override {
    Tabs.push_back(R);
    TdxRibbonTabPainter::PaintTab(ACanvas, R, AState);
  }
  void PaintTabSeparator(TcxCanvas* ACanvas, const TRect& R, Byte Alpha) override {
    Separators.push_back(R);
    TdxRibbonTabPainter::PaintTabSeparator(ACanvas, R, Alpha);
  }
  // Static because the painter is made through PainterClass and the tests hold no pointer to it.
  // All instances write to the same lists, and painting on the screen fills them as well, so a
  // test must clear them just before the paint it wants to examine.
  static inline std::vector<TRect> Tabs, Separators;
};

// Changes the three things a header leaves open: where its text goes, where its separator goes and
// which painter draws it. The numbers differ from the stock layout on purpose: a header 60 wide
// keeps 44 for its text, and the separator reaches the bottom, where the stock one stops a pixel
// above the row's end.
class TOwnTabViewInfo : public TdxRibbonTabViewInfo {
public:
  using TdxRibbonTabViewInfo::TdxRibbonTabViewInfo;
  // Wider text margins and a separator down to the bottom.
  TRect GetTextBounds() const override {
    return TRect{Bounds().left + 8, Bounds().top + 4, Bounds().right - 8, Bounds().bottom - 4};
  }
  TRect GetSeparatorBounds() const override {
    return TRect{Bounds().right - 1, Bounds().top, Bounds().right, Bounds().bottom};
  }
  TdxRibbonTabPainterClass PainterClass() const override {
    return [](TdxCustomRibbonSkin* AScheme) { return new TOwnTabPainter(AScheme); };
  }
};

// Keeps its list per instance, unlike the tab painter above, because a test can reach this painter
// through the ribbon's Painter().
class TBackgroundCountingPainter : public TdxRibbonPainter {
public:
  using TdxRibbonPainter::TdxRibbonPainter;
  void PaintBackground(TcxCanvas* ACanvas, const TRect& R) override {
    Backgrounds.push_back(R);
    TdxRibbonPainter::PaintBackground(ACanvas, R);
  }
  std::vector<TRect> Backgrounds;
};

// Returns values that can be recognised in the finished layout. The base size of 30 with margins
// of 2 on each side gives a button of 34x34, with its face from 2 to 32.
class TOwnViewInfo : public TdxRibbonViewInfo {
public:
  TdxRibbonPainterClass PainterClass() const override {
    return [](TdxCustomRibbon* ARibbon) { return new TBackgroundCountingPainter(ARibbon); };
  }
  using TdxRibbonViewInfo::TdxRibbonViewInfo;
  TSize GetApplicationButtonBaseSize() const override { return TSize{30, 30}; }
  TRect GetApplicationButtonMargins() const override { return TRect{2, 2, 2, 2}; }
  String GetDocumentName() const override { return "Draft"; }
  String GetFormCaption() const override { return " (read only)"; }
  // Builds on the inherited value, so the button's width and the overlap still count and the shift
  // of 10 shows on top of them.
  Integer GetQuickAccessToolbarLeft() const override { return TdxRibbonViewInfo::GetQuickAccessToolbarLeft() + 10; }
  Integer GetQuickAccessToolbarTop() const override { return 3; }
  TdxRibbonTabViewInfoClass TabViewInfoClass() const override {
    return [](TdxRibbonTab* ATab) { return new TOwnTabViewInfo(ATab); };
  }
};

class TOwnViewInfoRibbon : public TdxRibbon {
  VC_DECLARE_CLASS(TOwnViewInfoRibbon, TdxRibbon)
public:
  explicit TOwnViewInfoRibbon(TComponent* AOwner) : TdxRibbon(AOwner) {}
  // The single hook that brings in all the descendants above: the view info names the ribbon's
  // painter and the class of the tab view infos, and those name the tab painter.
  TdxRibbonViewInfo* CreateViewInfo() override { return new TOwnViewInfo(this); }
};
VC_IMPLEMENT_CLASS(TOwnViewInfoRibbon) {}

TEST_F(RibbonViewInfoTest, ADescendantsViewInfoChangesTheButtonTheCaptionTheToolbarTheTabsAndThePainter) {
  // Created through its class object, as a component read from a stream would be, and not with
  // new. The remaining set-up repeats NewRibbon, which makes only the stock class.
  auto* r = static_cast<TOwnViewInfoRibbon*>(TOwnViewInfoRibbon::StaticClass()->NewComponent(Form));
  r->SetName("Ribbon");
  r->SetParent(Form);
  r->SetBarManager(Manager);
  TdxBar* quick = Toolbar("Quick");
  quick->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(quick);
  r->Tabs()->Add()->SetCaption("Home");
  Form->Show();
  Pump();
  TdxRibbonViewInfo* vi = r->ViewInfo();
  ASSERT_NE(nullptr, dynamic_cast<TOwnViewInfo*>(vi));
  ASSERT_TRUE(vi->HasApplicationButton());
  EXPECT_EQ((TRect{0, 0, 34, 34}), vi->ApplicationButtonBounds());
  EXPECT_EQ((TRect{2, 2, 32, 32}), vi->ApplicationButtonFace());
  EXPECT_EQ("Draft (read only)", vi->GetCaptionText());
  // The toolbar starts past the button less its overlap, and ten more.
  EXPECT_EQ(34 - vi->GetQuickAccessToolbarOverlap() + 10, vi->QuickAccessToolbarBounds().left);
  EXPECT_EQ(3, vi->QuickAccessToolbarBounds().top);
  ASSERT_EQ(1, vi->TabsViewInfo()->Count());
  EXPECT_NE(nullptr, dynamic_cast<TOwnTabViewInfo*>(vi->TabsViewInfo()->Items(0)));
  // The ribbon paints its areas with the painter the view info names.
  auto* painter = dynamic_cast<TBackgroundCountingPainter*>(r->Painter());
  ASSERT_NE(nullptr, painter);
  // Showing the form may have painted already, so the list is emptied to make front() the first
  // background of the paint below.
  painter->Backgrounds.clear();
  auto picture = std::make_unique<TBitmap>();
  picture->SetSize(r->Width(), r->Height());
  {
    TcxCanvas canvas(picture->Canvas());
    vi->Paint(&canvas);
  }
  ASSERT_FALSE(painter->Backgrounds.empty());
  EXPECT_EQ(vi->Bounds(), painter->Backgrounds.front());
}

// A descendant's header view info places the text and the separator and paints with its own painter.
TEST_F(RibbonViewInfoTest, ADescendantsTabViewInfoPlacesTextAndSeparatorAndPaintsWithItsPainter) {
  auto* r = static_cast<TOwnViewInfoRibbon*>(TOwnViewInfoRibbon::StaticClass()->NewComponent(Form));
  r->SetName("Ribbon");
  r->SetParent(Form);
  r->SetBarManager(Manager);
  r->Tabs()->Add()->SetCaption("Home");
  r->Tabs()->Add()->SetCaption("View");
  Form->Show();
  Pump();
  r->BeginUpdate();  // the row is laid out here, one pixel short, so that separators show
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  ASSERT_EQ(2, tabs->Count());
  const TRect row = r->ViewInfo()->GetTabsBounds();
  tabs->Calculate(TRect{row.left, row.top, row.left + tabs->TotalOptimalWidth() - 1, row.bottom});
  const TRect first = tabs->Items(0)->Bounds();
  EXPECT_EQ((TRect{first.left + 8, first.top + 4, first.right - 8, first.bottom - 4}), tabs->Items(0)->TextBounds());
  EXPECT_EQ((TRect{first.right - 1, first.top, first.right, first.bottom}), tabs->Items(0)->SeparatorBounds());
  // The lists are shared by all painters and may hold rectangles from when the form was shown.
  // Clearing them lets the comparisons below demand exact lists: each header once, from left to
  // right.
  TOwnTabPainter::Tabs.clear();
  TOwnTabPainter::Separators.clear();
  auto picture = std::make_unique<TBitmap>();
  picture->SetSize(r->Width(), r->Height());
  {
    TcxCanvas canvas(picture->Canvas());
    r->ViewInfo()->Paint(&canvas);
  }
  EXPECT_EQ((std::vector<TRect>{first, tabs->Items(1)->Bounds()}), TOwnTabPainter::Tabs);
  // One separator for two headers: the last header has none while no button follows the row.
  EXPECT_EQ((std::vector<TRect>{tabs->Items(0)->SeparatorBounds()}), TOwnTabPainter::Separators);
  r->CancelUpdate();
}

TEST_F(RibbonViewInfoTest, TabHeadersSqueezeFadeTheirSeparatorsAndScroll) {
  TdxRibbon* r = TabbedRibbon({"Home", "Insert", "Page Layout"});
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  ASSERT_EQ(3, tabs->Count());
  r->BeginUpdate();  // the row is laid out here at chosen widths, not by the ribbon
  const TRect row = r->ViewInfo()->GetTabsBounds();
  const Integer optimal = tabs->TotalOptimalWidth();
  // Changes only the width and keeps the row's real left, top and bottom, so the bounds checked
  // below can be compared with row.
  auto layout = [&](Integer Width) { tabs->Calculate(TRect{row.left, row.top, row.left + Width, row.bottom}); };
  auto widths = [&] {
    std::vector<Integer> w;
    for (Integer i = 0; i < tabs->Count(); ++i) w.push_back(tabs->Items(i)->Width());
    return w;
  };
  // Each header wants its text plus 27 and can give up 17 of that before it reaches text plus 10.
  // Three headers therefore have 3 * 17 = 51 pixels to give, the range over which the separators
  // fade in.
  std::vector<Integer> opt, text10;
  for (Integer i = 0; i < 3; ++i) {
    opt.push_back(tabs->Items(i)->OptimalWidth());
    text10.push_back(tabs->Items(i)->TextWidth() + 10);
    EXPECT_EQ(tabs->Items(i)->TextWidth() + 27, opt.back());
  }

  layout(optimal);
  EXPECT_EQ(opt, widths());
  EXPECT_EQ(0, tabs->SeparatorAlpha());
  EXPECT_FALSE(tabs->Items(0)->HasSeparator());

  // One pixel short: the last header pays for it, and the separators appear at the first step of
  // the fade.
  layout(optimal - 1);
  EXPECT_EQ((std::vector<Integer>{opt[0], opt[1], opt[2] - 1}), widths());
  EXPECT_EQ(5, tabs->SeparatorAlpha());  // 255 / 51
  EXPECT_TRUE(tabs->Items(0)->HasSeparator());
  EXPECT_FALSE(tabs->Items(2)->HasSeparator()) << "no trailing button, no separator after the last header";
  EXPECT_EQ((TRect{tabs->Items(0)->Bounds().right - 1, row.top, tabs->Items(0)->Bounds().right, row.bottom - 1}),
            tabs->Items(0)->SeparatorBounds());

  // All 51 pixels are used up, so every header is at text plus 10 and the separators are opaque.
  // This width still does not count as squeezed; that starts with the next pixel.
  layout(optimal - 3 * 17);
  EXPECT_EQ(text10, widths());
  EXPECT_EQ(255, tabs->SeparatorAlpha());
  EXPECT_FALSE(tabs->Squeezed());

  // Deeper: the widest header loses first, one pixel at a time.
  layout(optimal - 3 * 17 - 2);
  EXPECT_EQ((std::vector<Integer>{text10[0], text10[1], text10[2] - 2}), widths());
  EXPECT_TRUE(tabs->Squeezed());

  // Below the minimum widths: scroll buttons, the right one first, the left one at the end.
  layout(tabs->TotalMinimumWidth() - 10);
  EXPECT_TRUE(tabs->HasRightScrollButton());
  EXPECT_FALSE(tabs->HasLeftScrollButton());
  EXPECT_EQ(r->ViewInfo()->GetScrollButtonWidth(),
            tabs->RightScrollButtonBounds().right - tabs->RightScrollButtonBounds().left);
  EXPECT_EQ(12, tabs->MaxScrollOffset());  // minimum widths + 1 for all but the last, less the row
  // An offset far too large is accepted here and limited to the maximum by the next layout, so the
  // row has to be calculated again before the offset is read. At the end of the scroll range the
  // buttons swap sides and the first header starts 12 pixels left of the row.
  tabs->SetScrollOffset(100);
  layout(tabs->TotalMinimumWidth() - 10);
  EXPECT_EQ(12, tabs->ScrollOffset());
  EXPECT_TRUE(tabs->HasLeftScrollButton());
  EXPECT_FALSE(tabs->HasRightScrollButton());
  EXPECT_EQ(row.left - 12, tabs->Items(0)->Bounds().left);
  r->CancelUpdate();
}

TEST_F(RibbonViewInfoTest, SeparatorAlphaRoundsHalvesToEvenAndAShortCaptionKeepsTheMinimumWidth) {
  TdxRibbon* r = TabbedRibbon({"A", "Bc"});
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  EXPECT_EQ(27, tabs->Items(0)->MinimumWidth());
  EXPECT_EQ(27, tabs->Items(1)->MinimumWidth());
  const TRect row = r->ViewInfo()->GetTabsBounds();
  // Two headers have 2 * 17 = 34 pixels to give, so each missing pixel adds 255 / 34 = 7.5. Halves
  // go to the even neighbour: 7.5 becomes 8 and 22.5 becomes 22, where plain rounding up would
  // give 23.
  struct TCase {
    Integer Deficit;
    Byte Alpha;
  } cases[] = {{1, 8} /* 7.5 */, {2, 15}, {3, 22} /* 22.5 */, {5, 38} /* 37.5 */, {34, 255}};
  for (const TCase& c : cases) {
    tabs->Calculate(TRect{row.left, row.top, row.left + tabs->TotalOptimalWidth() - c.Deficit, row.bottom});
    EXPECT_EQ(c.Alpha, tabs->SeparatorAlpha()) << c.Deficit;
  }
}

TEST_F(RibbonViewInfoTest, AHelpButtonGivesTheLastHeaderASeparator) {
  TdxRibbon* r = TabbedRibbon({"Home", "View"});
  struct THelp : TObject {
    void Click(TdxCustomRibbon*) {}
  } help;
  r->SetOnHelpButtonClick(TdxRibbonEvent(&help, &THelp::Click));
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  const TRect row = r->ViewInfo()->GetTabsBounds();
  // One pixel short of the optimal width, because separators do not show while all headers have
  // their full width. The header checked is the last one, which gets a separator here only because
  // the help button follows it.
  tabs->Calculate(TRect{row.left, row.top, row.left + tabs->TotalOptimalWidth() - 1, row.bottom});
  EXPECT_TRUE(tabs->Items(1)->HasSeparator());
}

// The ribbon refers to Bars and to the three toolbars before the text defines them, so they can be
// resolved only once reading has gone further. The order of the group items, File, Edit, Help, is
// the order in which the test indexes them.
const char* MainStrip =
    "object FormMain: TForm\n"
    "  Left = 0\n  Top = 0\n  Width = 640\n  Height = 300\n"
    "  object Ribbon: TdxRibbon\n"
    "    BarManager = Bars\n"
    "    ColorSchemeName = 'Blue'\n"
    "    QuickAccessToolbar.Visible = False\n"
    "    PopupMenuItems = []\n"
    "    ShowTabHeaders = False\n"
    "    object RibbonTab1: TdxRibbonTab\n"
    "      Active = True\n"
    "      Groups = <\n"
    "        item\n          ToolbarName = 'FileBar'\n        end\n"
    "        item\n          ToolbarName = 'EditBar'\n        end\n"
    "        item\n          ToolbarName = 'HelpBar'\n        end>\n"
    "    end\n"
    "  end\n"
    "  object Bars: TdxBarManager\n"
    "    object FileBar: TdxBar\n      Caption = 'File'\n      Visible = True\n    end\n"
    "    object EditBar: TdxBar\n      Caption = 'Edit'\n      Visible = True\n    end\n"
    "    object HelpBar: TdxBar\n      Caption = 'Help'\n      Visible = True\n    end\n"
    "  end\n"
    "end\n";

// The main window's strip in Blue: groups on the groups area, 2 pixels of that area between them,
// group captions in the scheme's caption blue.
TEST_F(RibbonViewInfoTest, TheMainWindowStripShowsGroupBodiesGapsAndBlueCaptions) {
  // The text brings a form with its own ribbon and bar manager, so the fixture's form is deleted
  // first. The new one takes its place in Form, and TearDown deletes it.
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(MainStrip, nullptr));
  auto* r = static_cast<TdxRibbon*>(Form->FindComponent("Ribbon"));
  Form->Show();
  Pump();
  TdxRibbonTab* tab = r->Tabs()->Items(0);
  ASSERT_EQ(3, tab->Groups()->Count());
  TControl* groups[3];
  for (Integer i = 0; i < 3; ++i) {
    groups[i] = tab->Groups()->Items(i)->ToolBar()->GetBarControl();
    ASSERT_NE(nullptr, groups[i]);
    ASSERT_TRUE(groups[i]->Visible());
  }
  // Window rectangles: a group's frame and caption band are outside its client area.
  const TPoint g0 = groups[0]->Parent()->ClientToScreen(TPoint{groups[0]->Left(), groups[0]->Top()});
  const TPoint g1 = groups[1]->Parent()->ClientToScreen(TPoint{groups[1]->Left(), groups[1]->Top()});
  const TPoint origin = r->ClientToScreen(TPoint{0, 0});
  // Two pixels of the groups area between the first two groups, the same as left of the first.
  const TRect r0{g0.x, g0.y, g0.x + groups[0]->Width(), g0.y + groups[0]->Height()};
  const Integer midY = r0.top + groups[0]->Height() / 2;
  // The reference colour is taken one pixel inside the ribbon's left edge, at the same height as
  // the pixels compared with it, so a shade that changes from top to bottom cannot upset the
  // comparison.
  const COLORREF area = ScreenAt(origin.x + 1, midY);
  EXPECT_EQ(area, ScreenAt(r0.right, midY));
  EXPECT_EQ(area, ScreenAt(r0.right + 1, midY));
  // The right edge is exclusive: r0.right and r0.right + 1 are the two pixels of the gap, and the
  // second group starts right after them.
  EXPECT_EQ(r0.right + 2, g1.x);
  // The group's body is drawn over the area: its middle is not the area's colour.
  EXPECT_NE(area, ScreenAt(r0.left + groups[0]->Width() / 2, r0.top + 20));
  // The caption text in the caption band at the bottom of the group.
  Integer caption = 0;
  for (Integer y = r0.bottom - r->GroupCaptionHeight() - 4; y < r0.bottom; ++y)
    for (Integer x = r0.left; x < r0.right; ++x) caption += ScreenAt(x, y) == 0xAA6A3E;
  // A COLORREF holds blue in the high byte, so 0xAA6A3E is red 3E, green 6A, blue AA. Only exact
  // matches count, and smoothed edges of letters may differ, hence a low threshold instead of an
  // exact number.
  EXPECT_GT(caption, 5);
  Integer elsewhere = 0;
  for (Integer y = r0.top; y < r0.top + 20; ++y)
    for (Integer x = r0.left; x < r0.right; ++x) elsewhere += ScreenAt(x, y) == 0xAA6A3E;
  // The same colour must be absent from the top 20 rows of the group; otherwise the matches below
  // could come from the body and not from the caption.
  EXPECT_EQ(0, elsewhere);
}

TEST_F(RibbonViewInfoTest, TheCaptionFontFollowsTheFormsActivityInEachScheme) {
  TdxRibbon* r = TabbedRibbon({"Home"});
  // State 0 of the part is the colour for an active form and state 1 the one for an inactive form.
  // Going through both schemes also shows that the colour follows a change of scheme.
  struct TCase {
    const char* Scheme;
    bool Active;
    Integer SchemeState;
  } cases[] = {{"Blue", true, 0}, {"Blue", false, 1}, {"Black", true, 0}, {"Black", false, 1}};
  for (const TCase& c : cases) {
    r->SetColorSchemeName(c.Scheme);
    ASSERT_EQ(String(c.Scheme), r->ColorSchemeName());
    // The two states must differ in colour, or the check below would pass even if the form's
    // activity were ignored.
    ASSERT_NE(r->ColorScheme()->GetPartColor(10130, 0), r->ColorScheme()->GetPartColor(10130, 1)) << c.Scheme;
    // Face and size do not depend on the form's activity.
    const String face = r->Fonts()->GetCaptionFont(0)->Name();
    const Integer height = r->Fonts()->GetCaptionFont(0)->Height();
    TFont* font = r->ViewInfo()->GetCaptionFont(c.Active);
    EXPECT_EQ(r->ColorScheme()->GetPartColor(10130, c.SchemeState), font->Color()) << c.Scheme << c.Active;
    EXPECT_EQ(face, font->Name()) << c.Scheme << c.Active;
    EXPECT_EQ(height, font->Height()) << c.Scheme << c.Active;
  }
}


TEST_F(RibbonViewInfoTest, SqueezedHeadersFillTheRowWhenTheWidestCannotShrink) {
  // A caption of three characters is at its minimum width already at text + 10.
  TdxRibbon* r = TabbedRibbon({"WWW", "abcd", "efgh"});
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  ASSERT_EQ(3, tabs->Count());
  r->BeginUpdate();  // the row is laid out here at chosen widths, not by the ribbon
  const TRect row = r->ViewInfo()->GetTabsBounds();
  std::vector<Integer> floors;
  Integer floorSum = 0, text10Sum = 0;
  // A header's floor is its minimum width, plus one pixel for all but the last, but never more
  // than text plus 10. For WWW the minimum is already at least text plus 10, so its floor is text
  // plus 10 and it has nothing to give.
  for (Integer i = 0; i < 3; ++i) {
    // No header goes below its floor, and none grows from text + 10 either.
    floors.push_back(std::min(tabs->Items(i)->MinimumWidth() + (i < 2 ? 1 : 0), tabs->Items(i)->TextWidth() + 10));
    floorSum += floors.back();
    text10Sum += tabs->Items(i)->TextWidth() + 10;
  }
  // These conditions depend on the font. WWW must be the widest header and unable to shrink, and
  // the other two must have more than 2 pixels to give between them; otherwise the case this test
  // is about would not arise.
  ASSERT_GE(tabs->Items(0)->MinimumWidth(), tabs->Items(0)->TextWidth() + 10);
  ASSERT_GT(tabs->Items(0)->TextWidth(), tabs->Items(1)->TextWidth());
  ASSERT_GT(tabs->Items(0)->TextWidth(), tabs->Items(2)->TextWidth());
  ASSERT_LT(floorSum + 2, text10Sum);
  // The widths run from the tightest row that fits without scrolling to one pixel short of text
  // plus 10 for all. In each, the missing pixels must come from the two narrower headers, since
  // the widest cannot shrink.
  for (Integer width : {floorSum, floorSum + 1, (floorSum + text10Sum) / 2, text10Sum - 1}) {
    tabs->Calculate(TRect{row.left, row.top, row.left + width, row.bottom});
    ASSERT_FALSE(tabs->HasRightScrollButton()) << width;
    Integer sum = 0;
    for (Integer i = 0; i < 3; ++i) {
      EXPECT_GE(tabs->Items(i)->Width(), floors[i]) << width << " header " << i;
      sum += tabs->Items(i)->Width();
    }
    EXPECT_EQ(width, sum) << "the headers fill the row exactly";
    // The sum alone would miss a gap or a shift between headers, so the right edge of the last one
    // is checked against the row as well.
    EXPECT_EQ(row.left + width, tabs->Items(2)->Bounds().right) << width;
  }
  r->CancelUpdate();
}

}  // namespace
