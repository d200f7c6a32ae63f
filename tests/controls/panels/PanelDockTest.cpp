// A panel that is a dock site makes its own dock manager: grabbers with the docked control's caption
// and a close cross, in the caption colours of the focus, along the top or (top and bottom aligned
// panels) down the left side.
#include "PanelsFixture.h"
#include "RzPanel.h"
#include "StdCtrls.h"

#include <tuple>

namespace {

class PanelDock : public TPanelsTest {
public:
  TForm* Tool(const char* Caption) {
    auto* t = CreateForm<TForm>(Application);
    t->SetBorderStyle(bsToolWindow);
    t->SetDragKind(dkDock);
    t->SetCaption(Caption);
    t->SetBounds(400, 300, 140, 90);
    auto* e = new TEdit(t);
    e->SetParent(t);
    e->SetBounds(4, 4, 80, 21);
    return t;
  }
  // A form whose left panel is a dock site holding Alpha above Beta, shown and painted.
  std::tuple<TForm*, TRzPanel*, TForm*, TForm*> TwoDocked() {
    TForm* f = NewForm(520, 360);
    auto* site = Add<TRzPanel>(f, 0, 0, 240, 200);
    site->SetAlign(alLeft);
    site->SetBorderOuter(fsNone);
    site->SetDockSite(true);
    TForm* a = Tool("Alpha");
    TForm* b = Tool("Beta");
    EXPECT_TRUE(a->ManualDock(site));
    EXPECT_TRUE(b->ManualDock(site, a, alBottom));
    ShowAndPaint(f);
    return {f, site, a, b};
  }
};

TEST_F(PanelDock, GrabbersShowCaptionsInTheColoursOfTheFocus) {
  struct Case {
    const char* name;
    TAlign align;
    bool onTop;
  };
  const Case cases[] = {{"left aligned panel: grabbers on top", alLeft, true},
                        {"top aligned panel: grabbers at the left", alTop, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* f = NewForm(520, 360);
    auto* site = Add<TRzPanel>(f, 0, 0, 240, 200);
    site->SetAlign(c.align);
    site->SetBorderOuter(fsNone);
    EXPECT_EQ(site->DockManager(), nullptr);  // none before it is a dock site
    site->SetDockSite(true);
    ASSERT_NE(dynamic_cast<TRzPanelDockManager*>(site->DockManager()), nullptr);
    EXPECT_TRUE(site->DoubleBuffered());
    TForm* a = Tool("Alpha");
    TForm* b = Tool("Beta");
    ASSERT_TRUE(a->ManualDock(site));
    ASSERT_TRUE(b->ManualDock(site, a, c.onTop ? alBottom : alRight));
    ShowAndPaint(f);
    // the zones less the 14-pixel grabbers
    EXPECT_EQ(c.onTop ? a->Top() : a->Left(), 14);
    EXPECT_EQ(c.onTop ? b->Top() - b->Parent()->ClientRect().bottom / 2 : b->Left() - site->ClientRect().right / 2, 14);
    // Beta's edit takes the focus: its grabber turns active, Alpha's inactive
    dynamic_cast<TWinControl*>(b->Controls(0))->SetFocus();
    site->Invalidate();
    f->Update();
    Pump();
    // a pixel of the bar away from the text: the bar's colour
    TPoint aEdge = c.onTop ? TPoint{a->Left() + a->Width() - 30, a->Top() - 13} : TPoint{a->Left() - 13, a->Top() + 2};
    TPoint bEdge = c.onTop ? TPoint{b->Left() + b->Width() - 30, b->Top() - 13} : TPoint{b->Left() - 13, b->Top() + 2};
    EXPECT_EQ(ScreenAt(site, bEdge.x, bEdge.y), ColorToRGB(clActiveCaption));
    EXPECT_EQ(ScreenAt(site, aEdge.x, aEdge.y), ColorToRGB(clInactiveCaption));
    // the caption's text is there, at the grabber's start: pixels off the bar's colour across it
    int ink = 0;
    for (int d = 0; d < 40; ++d)
      for (int across = 2; across < 12; ++across) {
        TPoint p = c.onTop ? TPoint{b->Left() + 2 + d, b->Top() - 14 + across}
                           : TPoint{b->Left() - 14 + across, b->Top() + b->Height() - 3 - d};
        ink += ScreenAt(site, p.x, p.y) != ColorToRGB(clActiveCaption);
      }
    EXPECT_GT(ink, 20);
    // the close cross at the grabber's far end
    TRect cross = c.onTop ? TRect{b->Left() + b->Width() - 15, b->Top() - 13, b->Left() + b->Width() - 2, b->Top() - 2}
                          : TRect{b->Left() - 13, b->Top() + 1, b->Left() - 2, b->Top() + 12};
    int crossInk = 0;
    for (int y = cross.top; y < cross.bottom; ++y)
      for (int x = cross.left; x < cross.right; ++x) crossInk += ScreenAt(site, x, y) != ColorToRGB(clActiveCaption);
    EXPECT_GT(crossInk, 6);
    TPoint o = site->ClientToScreen(TPoint{0, 0});
    SaveScreen(TRect{o.x, o.y, o.x + site->Width(), o.y + site->Height()},
               std::string("panel-docked-") + (c.onTop ? "top" : "left"));
    delete f;
    Pump();
  }
}

// The dock site repaints its grabbers, whose colours follow the focus, when a press activates
// something in it or a docked control reports to it; without ShowDockClientCaptions the grabbers
// are the platform's own, in no caption colour.
TEST_F(PanelDock, TheSiteRepaintsForTheFocusAndCaptionsCanBeLeftOut) {
  TForm *f, *a, *b;
  TRzPanel* site;
  std::tie(f, site, a, b) = TwoDocked();
  dynamic_cast<TWinControl*>(a->Controls(0))->SetFocus();
  site->Invalidate();
  f->Update();
  Pump();
  auto bar = [&](TForm* t) { return ScreenAt(site, t->Left() + t->Width() - 30, t->Top() - 13); };
  ASSERT_EQ(bar(a), ColorToRGB(clActiveCaption));
  struct Step {
    UINT Msg;
    TForm* Focused;
    TForm* Other;
  } steps[] = {{WM_MOUSEACTIVATE, b, a}, {WM_COMMAND, a, b}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Msg);
    // the other one focused and painted so, then the focus moves without a repaint
    dynamic_cast<TWinControl*>(s.Other->Controls(0))->SetFocus();
    site->Invalidate();
    f->Update();
    Pump();
    dynamic_cast<TWinControl*>(s.Focused->Controls(0))->SetFocus();
    Pump();
    SendMessage(site->Handle(), s.Msg, 0, 0);
    Pump();
    EXPECT_EQ(bar(s.Focused), ColorToRGB(clActiveCaption));
    EXPECT_EQ(bar(s.Other), ColorToRGB(clInactiveCaption));
  }
  // The grabbers keep their place but show neither caption colour.
  site->SetShowDockClientCaptions(false);
  site->Invalidate();
  f->Update();
  Pump();
  EXPECT_EQ(a->Top(), 14);
  int captionColoured = 0;
  for (TForm* t : {a, b})
    for (int y = t->Top() - 14; y < t->Top(); ++y)
      for (int x = t->Left(); x < t->Left() + t->Width(); ++x) {
        const COLORREF p = ScreenAt(site, x, y);
        captionColoured += p == ColorToRGB(clActiveCaption) || p == ColorToRGB(clInactiveCaption);
      }
  EXPECT_EQ(captionColoured, 0);
  TPoint o = site->ClientToScreen(TPoint{0, 0});
  SaveScreen(TRect{o.x, o.y, o.x + site->Width(), o.y + site->Height()}, "panel-docked-plain");
  delete f;
  Pump();
}

// A press on a control of a docked window in the already active form brings its grabber to the
// active caption colour and the one that had the focus to the inactive one.
TEST_F(PanelDock, APressOnADockedControlRecoloursTheGrabbers) {
  TForm *f, *a, *b;
  TRzPanel* site;
  std::tie(f, site, a, b) = TwoDocked();
  ASSERT_EQ(GetActiveWindow(), f->Handle());
  auto bar = [&](TForm* t) { return ScreenAt(site, t->Left() + t->Width() - 30, t->Top() - 13); };
  TForm* order[] = {b, a, b};
  for (TForm* pressed : order) {
    SCOPED_TRACE(pressed->Caption());
    TForm* other = pressed == a ? b : a;
    AdvanceClock(1000);  // a press of its own, not the second of a double click
    auto* edit = dynamic_cast<TWinControl*>(pressed->Controls(0));
    ClickAt(edit, 10, 10, VK_LBUTTON);
    f->Update();
    Pump();
    EXPECT_EQ(GetFocus(), edit->Handle());
    EXPECT_EQ(bar(pressed), ColorToRGB(clActiveCaption));
    EXPECT_EQ(bar(other), ColorToRGB(clInactiveCaption));
  }
  TPoint o = site->ClientToScreen(TPoint{0, 0});
  SaveScreen(TRect{o.x, o.y, o.x + site->Width(), o.y + site->Height()}, "panel-docked-pressed");
  delete f;
  Pump();
}

}  // namespace
