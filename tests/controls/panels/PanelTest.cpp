// Panels and group boxes on the headless display.
#include "PanelsFixture.h"
#include "RzGrafx.h"
#include "RzPanel.h"
#include "StdCtrls.h"

namespace {

class PanelTest : public TPanelsTest {};

TEST_F(PanelTest, BordersTakeTheirWidthFromTheChildrensArea) {
  // The border widths add up on each side that is in Sides: flat 1 and lowered 2 leave the child 3
  // pixels in, flat 1 with a BorderWidth of 3 leaves it 4 in. With only sdTop the raised border
  // takes 2 from the top and nothing elsewhere.
  struct Case {
    TFrameStyleEx Outer, Inner;
    TSides Sides;
    Integer BorderWidth;
    TRect Want;  // the area a client-aligned child fills in a 100 x 60 panel
  } cases[] = {
      {fsRaised, fsNone, sdAllSides, 0, {2, 2, 98, 58}},
      {fsRaised, fsNone, TSides{sdTop}, 0, {0, 2, 100, 60}},
      {fsFlat, fsLowered, sdAllSides, 0, {3, 3, 97, 57}},
      {fsFlat, fsNone, sdAllSides, 3, {4, 4, 96, 56}},
      {fsNone, fsNone, TSides{}, 0, {0, 0, 100, 60}},
  };
  TForm* f = NewForm();
  for (auto& c : cases) {
    auto* p = Add<TRzPanel>(f, 0, 0, 100, 60);
    p->SetBorderOuter(c.Outer);
    p->SetBorderInner(c.Inner);
    p->SetBorderSides(c.Sides);
    p->SetBorderWidth(c.BorderWidth);
    auto* child = Add<TRzPanel>(p, 0, 0, 10, 10);
    // The alignment replaces the 10 x 10 given above, so the child's bounds show the area the
    // panel leaves free. No painting is needed for that.
    child->SetAlign(alClient);
    TRect r = child->BoundsRect();
    EXPECT_TRUE(r.left == c.Want.left && r.top == c.Want.top && r.right == c.Want.right && r.bottom == c.Want.bottom)
        << int(c.Outer) << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    // The form is shared by the cases, so each panel goes before the next one is made.
    delete p;
  }
}

TEST_F(PanelTest, ATransparentBorderlessPanelPaintsOnlyItsCaption) {
  TForm* f = NewForm();
  f->SetColor(clRed);
  auto* p = Add<TRzPanel>(f, 10, 10, 120, 40, "Text");
  p->SetBorderOuter(fsNone);
  p->SetBorderSides(TSides{});
  p->SetTransparent(true);
  p->Font()->SetColor(clBlue);
  ShowAndPaint(f);
  // Of the 4800 pixels, between 20 and 400 may differ from the form's red. The range leaves room
  // for different fonts, yet fails both when the caption is missing and when the panel fills its
  // own background.
  int red = CountIn(p, clRed);
  EXPECT_LT(red, 120 * 40 - 20);   // the caption's glyphs
  EXPECT_GT(red, 120 * 40 - 400);  // and the form everywhere else
  // The top row lies clear of the text, so a border still drawn there would show.
  for (int x = 0; x < 120; ++x) EXPECT_EQ(ScreenAt(p, x, 0), RGB(255, 0, 0));
}

TEST_F(PanelTest, ATransparentPanelShowsTheImageAndLabelBehindIt) {
  TForm* f = NewForm();
  f->SetColor(clWhite);
  // An image and a label have no window of their own; they are painted as part of the form. The
  // panel can therefore show them only by having its parent's picture drawn, not just by filling
  // itself with the form's colour.
  auto* img = new TImage(f);
  img->SetParent(f);
  img->SetBounds(10, 10, 40, 40);
  img->Picture()->Bitmap()->SetSize(40, 40);
  img->Picture()->Bitmap()->Canvas()->Brush()->SetColor(clLime);
  img->Picture()->Bitmap()->Canvas()->FillRect(TRect{0, 0, 40, 40});
  auto* lbl = new TLabel(f);
  lbl->SetParent(f);
  lbl->SetBounds(60, 20, 80, 20);
  lbl->SetCaption("WWWW");
  lbl->Font()->SetColor(clBlue);
  auto* p = Add<TRzPanel>(f, 0, 0, 200, 100);
  p->SetTransparent(true);
  ShowAndPaint(f);
  // The panel sits at (0, 0), so its coordinates are the form's as well: (25, 25) is inside the
  // image, which covers 10 to 49 both ways.
  EXPECT_EQ(ScreenAt(p, 25, 25), RGB(0, 255, 0));
  int ink = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 60; x < 140; ++x) ink += ScreenAt(p, x, y) != RGB(255, 255, 255);
  // A low bound instead of an exact count, so the check doesn't depend on the font's glyphs.
  EXPECT_GT(ink, 20);
  EXPECT_EQ(ScreenAt(p, 0, 0), Rgb(cl3DLight));  // its own raised border on top
}

TEST_F(PanelTest, WithoutFullRepaintATransparentPanelDoesNotDrawItsParentOnErasing) {
  TForm* f = NewForm();
  f->SetColor(clLime);
  auto* p = Add<TRzPanel>(f, 0, 0, 100, 50);
  p->SetTransparent(true);
  p->SetFullRepaint(false);
  p->SetBorderOuter(fsNone);
  ShowAndPaint(f);
  // Lime can only come from the form here, so a count of zero means that the parent was not drawn
  // into the panel.
  EXPECT_EQ(CountIn(p, clLime), 0);
  p->SetFullRepaint(true);
  // Update paints at once what Invalidate marked, so the count below sees the new picture: all
  // 5000 pixels, as there is neither border nor caption.
  p->Invalidate();
  p->Update();
  EXPECT_EQ(CountIn(p, clLime), 100 * 50);
}

// A form that marks a square in its OnPaint and can be made to fail there once.
struct TMarkingPainter {
  TForm* Form = nullptr;
  bool Fail = false;
  void Paint(TObject*) {
    Form->Canvas()->Brush()->SetColor(clBlue);
    Form->Canvas()->FillRect(TRect{40, 30, 44, 34});
    // Thrown after the square is drawn, so the failure strikes in the middle of a painting and not
    // before it began.
    if (Fail) throw Exception("painting failed");
  }
};

TEST_F(PanelTest, AParentThatFailsToPaintLeavesTheBackdropBufferAsItWas) {
  TForm* f = NewForm();
  f->SetColor(clLime);
  // Sets Form only; Fail stays false, so the first painting in ShowAndPaint succeeds.
  TMarkingPainter painter{f};
  f->SetOnPaint(TNotifyEvent(&painter, &TMarkingPainter::Paint));
  auto* p = Add<TRzPanel>(f, 30, 20, 40, 30);
  ShowAndPaint(f);
  // a buffer kept between paintings, as a transparent control keeps its background
  auto buf = NewBitmap(40, 30, clRed);
  painter.Fail = true;
  EXPECT_THROW(DrawParentBackdropOnCanvas(p, buf->Canvas(), false), Exception);
  painter.Fail = false;
  buf->Canvas()->Brush()->SetColor(clRed);
  // Tests the canvas the failed call left behind. Were its origin still shifted by the panel's
  // place, (-30, -20), this fill would end at (10, 10) and miss the corner at (39, 29).
  buf->Canvas()->FillRect(TRect{0, 0, 40, 30});
  EXPECT_EQ(PixelAt(buf.get(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(buf.get(), 39, 29), RGB(255, 0, 0));
  DrawParentBackdropOnCanvas(p, buf->Canvas(), false);
  EXPECT_EQ(PixelAt(buf.get(), 10, 10), RGB(0, 0, 255));  // the form's square at (40, 30)
  // The form's square ends before (44, 34), so less the panel's (30, 20) its last pixel is (13,
  // 13). Together with the lime at (9, 9) this pins the offset to the pixel.
  EXPECT_EQ(PixelAt(buf.get(), 13, 13), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(buf.get(), 9, 9), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(buf.get(), 39, 29), RGB(0, 255, 0));
}

TEST_F(PanelTest, ReEnablingRestoresTheChildrensOwnStates) {
  TForm* f = NewForm();
  auto* p = Add<TRzPanel>(f, 0, 0, 200, 100);
  auto* a = Add<TEdit>(p, 5, 5, 50, 20);
  auto* b = Add<TEdit>(p, 5, 30, 50, 20);
  auto* c = Add<TEdit>(p, 5, 55, 50, 20);
  // Has to come before the panel is disabled: this is the child's own state, which the panel must
  // remember and not overwrite when it is enabled again.
  a->SetEnabled(false);
  p->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  EXPECT_FALSE(c->Enabled());
  p->SetEnabled(true);
  EXPECT_FALSE(a->Enabled());
  EXPECT_TRUE(b->Enabled());
  EXPECT_TRUE(c->Enabled());
}

TEST_F(PanelTest, GridDotsAndLines) {
  // A 40 x 24 panel with a step of 8 has 5 columns and 3 rows. Dots give 5 * 3 = 15 pixels. Lines
  // give 120 down and 120 across, less the 15 crossings counted twice, 225 in all. A step of 0
  // across leaves no dots, and of the lines only the 3 horizontal ones.
  struct Case {
    TRzGridStyle Style;
    Word X;
    int Grid;  // pixels in the grid colour
  } cases[] = {{gsDots, 8, (40 / 8) * (24 / 8)}, {gsDots, 0, 0}, {gsSolidLines, 8, 5 * 24 + 3 * 40 - 15},
               {gsSolidLines, 0, 3 * 40}};
  TForm* f = NewForm();
  for (auto& c : cases) {
    auto* p = Add<TRzPanel>(f, 0, 0, 40, 24);
    // A border would take pixels from the grid and upset the exact counts.
    p->SetBorderOuter(fsNone);
    p->SetShowGrid(true);
    p->SetGridStyle(c.Style);
    // Only the horizontal step is set; the counts rely on the vertical one being 8 by default.
    p->SetGridXSize(c.X);
    p->SetGridColor(clRed);
    ShowAndPaint(f);
    EXPECT_EQ(CountIn(p, clRed), c.Grid) << int(c.Style) << " " << c.X;
    delete p;
  }
}

TEST_F(PanelTest, ABottomAlignedPanelKeepsItsBottomEdge) {
  TForm* f = NewForm(300, 200);
  auto* p = Add<TRzPanel>(f, 0, 0, 100, 40);
  p->SetAlign(alBottom);
  // Read after aligning, which has moved the panel to the form's lower edge. Growing from 40 to 70
  // must then move Top up by 30 and not push the panel out of the form.
  Integer bottom = p->Top() + p->Height();
  p->SetHeight(70);
  EXPECT_EQ(p->Top() + p->Height(), bottom);
  auto* r = Add<TRzPanel>(f, 0, 0, 40, 40);
  r->SetAlign(alRight);
  // The same rule sideways: 20 more pixels of width have to move Left by 20 to the left.
  Integer right = r->Left() + r->Width();
  r->SetWidth(60);
  EXPECT_EQ(r->Left() + r->Width(), right);
}

TEST_F(PanelTest, GroupBoxCaptionMovesTheChildrenDown) {
  TForm* f = NewForm();
  auto* g = Add<TRzGroupBox>(f, 0, 0, 150, 100);
  g->SetGroupStyle(gsCustom);
  auto* child = Add<TRzPanel>(g, 0, 0, 10, 10);
  child->SetAlign(alClient);
  // Without a caption the child is held off by the frame alone, 2 pixels on each side checked.
  EXPECT_EQ(child->Top(), 2);
  EXPECT_EQ(child->Left(), 2);
  g->SetCaption("Group");
  g->Realign();
  // Measures with the box's own font on a separate canvas, so the expected offset follows the font
  // in use instead of a fixed number.
  TBitmap probe;
  probe.Canvas()->Font()->Assign(g->Font());
  EXPECT_EQ(child->Top(), 2 + probe.Canvas()->TextHeight("Yy"));
  g->SetGroupStyle(gsFlat);
  // The flat frame is one pixel wide, against two before.
  EXPECT_EQ(child->Left(), 1);
}

TEST_F(PanelTest, GroupBoxStylesDrawTheirFramesAndCaptions) {
  TForm* f = NewForm(480, 260);
  f->SetColor(clWhite);
  TRzGroupBoxStyle styles[] = {gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline};
  std::vector<TRzGroupBox*> boxes;
  // Three boxes to a row, 150 apart and 120 down: the last, index 5, stands at (310, 130).
  for (int i = 0; i < 6; ++i) {
    auto* g = Add<TRzGroupBox>(f, 10 + (i % 3) * 150, 10 + (i / 3) * 120, 140, 100, "&Caption");
    g->SetGroupStyle(styles[i]);
    // Set on each box, also on those whose style must not use it, which is what the search for
    // navy in the gsTopLine box relies on.
    g->SetFlatColor(clNavy);
    // With no adjustment the frame has exactly the navy that the pixel checks compare with.
    g->SetFlatColorAdjustment(0);
    boxes.push_back(g);
  }
  boxes[5]->SetEnabled(false);
  ShowAndPaint(f);
  SaveSnap(f, "groupboxes");
  // gsFlat: cut corners in the flat colour, below the caption's middle
  TRzGroupBox* flat = boxes[3];
  // The frame's top row runs near the middle of the caption. With a text height of 13, m is 5: (0,
  // 5) still shows the face colour outside the cut corner, (1, 6) is the corner's slanting pixel
  // and (0, 7) starts the left side.
  Integer m = flat->Canvas()->TextHeight("Pp") / 2 - 1;
  EXPECT_EQ(ScreenAt(flat, 0, m + 2), RGB(0, 0, 128));
  EXPECT_EQ(ScreenAt(flat, 0, m), Rgb(clBtnFace));
  EXPECT_EQ(ScreenAt(flat, 1, m + 1), RGB(0, 0, 128));
  // gsStandard with no outer border: an etched groove
  EXPECT_EQ(ScreenAt(boxes[0], 0, m + 5), Rgb(clBtnShadow));
  // Shadow in column 0 and highlight in column 1 make the groove look sunken.
  EXPECT_EQ(ScreenAt(boxes[0], 1, m + 5), Rgb(clBtnHighlight));
  // the caption hides the frame behind it
  TRect c = flat->CaptionRect();
  EXPECT_EQ(c.left, 8);
  EXPECT_EQ(CountIn(boxes[2], clNavy) > 0, false);  // top line with fsNone is etched, not flat
}

// Serves as the root of the layout below. Its handlers note their calls in Heard, and two of them
// also give an answer through a reference parameter, so a test can tell that the event's result
// was used and not just that it fired.
class TDockPanelsForm : public TForm {
  VC_DECLARE_CLASS(TDockPanelsForm, TForm)
public:
  explicit TDockPanelsForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<std::string> Heard;
  void SiteDockDrop(TObject*, TDragDockObject*, Integer, Integer) { Heard.push_back("drop"); }
  void SiteDockOver(TObject*, TDragDockObject*, Integer, Integer, TDragState, bool&) { Heard.push_back("over"); }
  void SiteEndDock(TObject*, TObject*, Integer, Integer) { Heard.push_back("end"); }
  void SiteGetSiteInfo(TObject*, TControl*, TRect&, TPoint, bool& CanDock) {
    Heard.push_back("site");
    CanDock = false;
  }
  void SiteStartDock(TObject*, TDragDockObject*&) { Heard.push_back("start"); }
  void SiteUnDock(TObject*, TControl*, TWinControl*, bool&) { Heard.push_back("undock"); }
  // no wider than 120
  void SiteConstrainedResize(TObject*, Integer&, Integer&, Integer& MaxWidth, Integer&) {
    Heard.push_back("size");
    // Passed by reference, so the limit goes back to the control being sized.
    MaxWidth = 120;
  }
};

// The layout names its handlers as text; these entries tie the names to the methods.
VC_IMPLEMENT_CLASS(TDockPanelsForm) {
  c.Method("SiteDockDrop", &TDockPanelsForm::SiteDockDrop);
  c.Method("SiteDockOver", &TDockPanelsForm::SiteDockOver);
  c.Method("SiteEndDock", &TDockPanelsForm::SiteEndDock);
  c.Method("SiteGetSiteInfo", &TDockPanelsForm::SiteGetSiteInfo);
  c.Method("SiteStartDock", &TDockPanelsForm::SiteStartDock);
  c.Method("SiteUnDock", &TDockPanelsForm::SiteUnDock);
  c.Method("SiteConstrainedResize", &TDockPanelsForm::SiteConstrainedResize);
}

// A panel or group box that hosts docked windows names its docking and sizing events in its layout.
TEST_F(PanelTest, ALayoutBindsTheDockingAndSizingEvents) {
  InitializeRzPanel();
  for (const char* kind : {"TRzPanel", "TRzGroupBox"}) {
    SCOPED_TRACE(kind);
    TLayoutObject layout = ParseLayoutText(std::string("object DockPanelsForm: TDockPanelsForm\n"
                                                       "  Width = 300\n"
                                                       "  Height = 200\n"
                                                       "  object Site: ") +
                                           kind +
                                           "\n"
                                           "    Width = 100\n"
                                           "    Height = 80\n"
                                           "    DockSite = True\n"
                                           "    OnConstrainedResize = SiteConstrainedResize\n"
                                           "    OnDockDrop = SiteDockDrop\n"
                                           "    OnDockOver = SiteDockOver\n"
                                           "    OnEndDock = SiteEndDock\n"
                                           "    OnGetSiteInfo = SiteGetSiteInfo\n"
                                           "    OnStartDock = SiteStartDock\n"
                                           "    OnUnDock = SiteUnDock\n"
                                           "  end\n"
                                           "end\n");
    auto* f = new TDockPanelsForm(Application);
    TReader reader;
    reader.ReadRootComponent(layout, f);
    // Both kinds are reached through this common base, so one set of checks serves the panel and
    // the group box.
    auto* site = dynamic_cast<TRzCustomPanel*>(f->FindComponent("Site"));
    // An assert and not an expect, because the lines below use the pointer.
    ASSERT_NE(site, nullptr);
    // Each result carries the event's name, so a failure says which event was left unbound.
    const std::pair<const char*, bool> bound[] = {
        {"OnConstrainedResize", site->OnConstrainedResize().Assigned()},
        {"OnDockDrop", site->OnDockDrop().Assigned()},
        {"OnDockOver", site->OnDockOver().Assigned()},
        {"OnEndDock", site->OnEndDock().Assigned()},
        {"OnGetSiteInfo", site->OnGetSiteInfo().Assigned()},
        {"OnStartDock", site->OnStartDock().Assigned()},
        {"OnUnDock", site->OnUnDock().Assigned()},
    };
    for (auto& [name, assigned] : bound) EXPECT_TRUE(assigned) << name;
    // the form's handlers answer: the size is held to their limit, and a window is turned away
    site->SetBounds(0, 0, 300, 80);
    EXPECT_EQ(site->Width(), 120);
    // The resize above has added "size" to the list; cleared, it must hold just the one "site" at
    // the end.
    f->Heard.clear();
    auto* tool = new TPanel(f);
    TRect influence{};
    // Starts as true, so the false below can only come from the call.
    bool canDock = true;
    site->GetSiteInfo(tool, influence, TPoint{0, 0}, canDock);
    EXPECT_FALSE(canDock);
    EXPECT_EQ(f->Heard, (std::vector<std::string>{"site"}));
    delete f;
  }
}

}  // namespace
