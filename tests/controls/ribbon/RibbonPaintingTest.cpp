// The ribbon's painters and window: the group metrics of the bar painter, the skin bridge drawing
// groups from the colour scheme, the ribbon painted on screen in each scheme, and the wheel hook.
#include "RibbonTestUtil.h"
#include "ImageCodecs.h"
#include "dxRibbonPainter.h"
#include "dxRibbonGroups.h"
#include "dxBarItem.h"
#include "dxBarExtItems.h"
#include "dxBarAccessibility.h"
#include "dxBarDesignController.h"
#include "dxRibbonQuickAccessBar.h"
#include "dxRibbonQuickAccessItems.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace {

class RibbonPaintingTest : public TRibbonTest {
public:
  TdxRibbon* ShownRibbon(Integer Tabs) {
    TdxRibbon* r = NewRibbon();
    for (Integer i = 0; i < Tabs; ++i) r->Tabs()->Add()->SetCaption(i == 0 ? "Home" : i == 1 ? "Edit" : "View");
    Form->Show();
    Pump();
    return r;
  }
  // The screen pixel as 0x00BBGGRR.
  COLORREF At(TControl* C, Integer X, Integer Y) { return ScreenAt(C, X, Y); }
  void Review(const char* Name) {
    const char* dir = std::getenv("VC_REVIEW_DIR");
    if (!dir) return;
    TRasterImage image;
    image.Width = Form->Width();
    image.Height = 140;
    for (Integer y = 0; y < image.Height; ++y)
      for (Integer x = 0; x < image.Width; ++x) image.Pixels.push_back(0xFF000000u | FDisplay.ScreenPixel(Form->Left() + x, Form->Top() + y));
    std::vector<uint8_t> data;
    if (EncodePNG(image, data))
      std::ofstream(String(dir) + "/" + Name + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }
};

TEST_F(RibbonPaintingTest, ItemRowsAndCaptionsFollowTheTextHeight) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonBarPainter* p = r->BarPainter();
  ASSERT_NE(nullptr, p);
  // Rows are 22 high up to a 13-pixel text, 24 at 14 (17 + 6 + 1).
  const std::map<Integer, Integer> rowForText{{12, 22}, {13, 22}, {14, 24}};
  Integer found = 0;
  auto font = std::make_unique<TFont>();
  font->SetName("Tahoma");
  for (Integer size = 6; size <= 12; ++size) {
    font->SetSize(size);
    TcxScreenCanvas canvas;
    canvas.Font()->Assign(font.get());
    const Integer h = canvas.HeightOfText("Wg");
    auto it = rowForText.find(h);
    if (it == rowForText.end()) continue;
    ++found;
    EXPECT_EQ(it->second, p->ItemRowHeight(16, font.get())) << "text height " << h;
  }
  EXPECT_GE(found, 2);
  // A caption font below 8 points is measured at 8.
  font->SetSize(6);
  const Integer small = p->GroupCaptionHeight(font.get());
  font->SetSize(8);
  EXPECT_EQ(p->GroupCaptionHeight(font.get()), small);
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(font.get());
  EXPECT_EQ(canvas.HeightOfText("Qq") + 1, small);
  // The ribbon's own metrics come from its bar painter.
  EXPECT_EQ(p->ItemRowHeight(16, r->Fonts()->GetGroupFont()), r->RowHeight());
  EXPECT_EQ(2, r->BarPainter()->MenuSeparatorThickness());
}

TEST_F(RibbonPaintingTest, CollapsedGroupsScaleTheirButtonBoxAndGlyph) {
  TdxRibbonBarPainter* p = NewRibbon()->BarPainter();
  EXPECT_EQ(82, p->ReferenceGroupHeight());
  EXPECT_EQ(38, p->CollapsedGlyphBand());
  EXPECT_EQ(31, p->CollapsedGlyphBoxSide(86));
  EXPECT_EQ(15, p->CollapsedGlyphBoxSide(44));  // 31 x 40 / 82
  EXPECT_EQ((TRect{3, 40, 97, 84}), p->CollapsedGroupCaptionRect(TRect{0, 0, 100, 86}));
  struct TCase {
    TSize Glyph, Drawn;
  } cases[] = {{{32, 16}, {16, 8}}, {{12, 40}, {4, 16}}, {{16, 10}, {16, 10}}, {{0, 0}, {16, 16}}};
  for (const TCase& c : cases) {
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(c.Glyph.cx, c.Glyph.cy);
    EXPECT_EQ(c.Drawn, TdxRibbonBarPainter::GlyphSizeInBox(glyph.get())) << c.Glyph.cx << "x" << c.Glyph.cy;
  }
  EXPECT_EQ((TSize{16, 16}), TdxRibbonBarPainter::GlyphSizeInBox(nullptr));
}

TEST_F(RibbonPaintingTest, TheSkinBridgeDrawsAGroupAsBodyOverCaptionBand) {
  TdxRibbon* r = NewRibbon();
  TdxCustomRibbonSkin* scheme = r->ColorScheme();
  ASSERT_NE(nullptr, scheme);
  auto canvasOf = [](TBitmap& b) {
    b.SetPixelFormat(pf32bit);
    b.SetSize(120, 100);
    return b.Canvas()->Handle();
  };
  TBitmap viaBridge, direct;
  HDC a = canvasOf(viaBridge), b = canvasOf(direct);
  const TRect group{5, 5, 105, 95};
  r->DrawPart(a, group, 1, 2);
  const Integer band = r->GroupCaptionHeight() + 3;
  scheme->DrawGroupBackground(b, TRect{5, 5, 105, 95 - band}, 2);
  scheme->DrawGroupCaptionBackground(b, TRect{5, 95 - band, 105, 95}, 2);
  Integer differing = 0;
  for (Integer y = 0; y < 100; ++y)
    for (Integer x = 0; x < 120; ++x) differing += GetPixel(a, x, y) != GetPixel(b, x, y);
  EXPECT_EQ(0, differing);
  // Parts and colours come from the scheme; the skin has no name.
  r->DrawPart(a, TRect{0, 0, 60, 60}, 6, 4);
  scheme->DrawLargeButton(b, TRect{0, 0, 60, 60}, 4);
  EXPECT_EQ(GetPixel(b, 30, 30), GetPixel(a, 30, 30));
  EXPECT_EQ(0xFFDBBF, r->PartColor(10065, 0));
  EXPECT_EQ(dxRibbonNoColor, r->PartColor(67, 0));
  EXPECT_THROW(r->PartColor(66, 1), Exception);
  String name = "x";
  r->SkinName(name);
  EXPECT_EQ("", name);
}

TEST_F(RibbonPaintingTest, TheSkinBridgeAnswersMarginsMetricsAndTheCaptionBand) {
  TdxRibbon* r = NewRibbon();
  const Integer caption = r->GroupCaptionHeight();
  struct TCase {
    Integer Part;
    TRect Margins;
  } cases[] = {{1, {2, 2, 3, caption + 4}}, {3, {3, 3, 3, 3}}, {520, {3, 3, 3, 3}}, {1000, {2, 2, 2, 2}},
               {1001, {7, 4, 7, 11}},       {65, {0, 0, 0, 0}},  {6, {0, 0, 0, 0}},     {999, {0, 0, 0, 0}}};
  for (const TCase& c : cases) {
    TRect m{9, 9, 9, 9};
    r->PartMargins(c.Part, m);
    EXPECT_EQ(c.Margins, m) << c.Part;
  }
  EXPECT_EQ(2, r->PartMetric(1));
  EXPECT_EQ(3, r->PartMetric(460));
  EXPECT_EQ(0, r->PartMetric(3));
  // The caption band: inside the side margins, 3 above the bottom, as high as the caption text.
  TRect band;
  r->PartTextRect(TRect{0, 0, 100, 90}, 1, band);
  EXPECT_EQ((TRect{2, 87 - caption, 97, 87}), band);
  r->PartTextRect(TRect{0, 0, 100, 90}, 3, band);
  EXPECT_TRUE(IsRectEmpty(&band));

  // The caption's text sits centred, one pixel below where plain centring puts it.
  auto inkTop = [](TBitmap& b, const std::function<void(HDC)>& draw) {
    b.SetPixelFormat(pf32bit);
    b.SetSize(100, 40);
    HDC dc = b.Canvas()->Handle();
    const TRect all{0, 0, 100, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    for (Integer y = 0; y < 40; ++y)
      for (Integer x = 0; x < 100; ++x)
        if (GetPixel(dc, x, y) != 0xFFFFFF) return y;
    return -1;
  };
  TBitmap viaBridge, plain;
  TRect text{0, 10, 100, 30};
  const Integer bridgeTop = inkTop(viaBridge, [&](HDC dc) { r->DrawPartText(dc, "IIII", text, 1, 0); });
  const Integer plainTop = inkTop(plain, [&](HDC dc) {
    HGDIOBJ old = SelectObject(dc, r->Fonts()->GetGroupHeaderFont()->Handle());
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "IIII", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SelectObject(dc, old);
  });
  ASSERT_GE(plainTop, 0);
  EXPECT_EQ(plainTop + 1, bridgeTop);
  HDC dc = viaBridge.Canvas()->Handle();
  r->DrawPartText(dc, "IIII", TRect{0, 0, 100, 8}, 3, 0);  // other parts: nothing
  for (Integer x = 0; x < 100; ++x) EXPECT_EQ(0xFFFFFFu, GetPixel(dc, x, 4));
}

// A scheme of the Blue sheets that gives its parts a name and part 65 its own margins.
class TNamedRibbonScheme : public TdxCustomRibbonSkin {
public:
  TNamedRibbonScheme() : TdxCustomRibbonSkin("Named") {}
  void PartSchemeName(String& Name) const override { Name = "Named"; }
  void PartContentOffsets(Integer Part, TRect& R) const override {
    R = Part == 65 ? TRect{1, 2, 3, 4} : TRect{};
  }

protected:
  GpBitmap* LoadRibbonSheet() override { return LoadSheet("RIBBONBLUE"); }
  GpBitmap* LoadFormSheet() override { return LoadSheet("FORMBLUE"); }
};

// The bar painters learn the scheme's name and part 65's margins from the scheme itself: the
// program's schemes name none, so edits keep drawing from parts.
TEST_F(RibbonPaintingTest, TheSchemeAnswersItsNameAndItsOwnMargins) {
  TdxRibbon* r = NewRibbon();
  auto* painter = dynamic_cast<TdxBarSkinnedPainter*>(r->BarPainter());
  ASSERT_NE(nullptr, painter);
  for (const char* scheme : {"Blue", "Black", "Silver"}) {
    r->SetColorSchemeName(scheme);
    String name = "x";
    r->SkinName(name);
    EXPECT_EQ("", name) << scheme;
    EXPECT_FALSE(painter->HasNamedSkin()) << scheme;
  }
  auto named = std::make_unique<TNamedRibbonScheme>();
  named->Build();
  ASSERT_GE(BarSkinManager()->AddSkin(named.get()), 0);
  TNamedRibbonScheme* scheme = named.release();
  r->SetColorSchemeName("Named");
  ASSERT_EQ(scheme, r->ColorScheme());
  String name;
  r->SkinName(name);
  EXPECT_EQ("Named", name);
  EXPECT_TRUE(painter->HasNamedSkin());
  TRect m{9, 9, 9, 9};
  r->PartMargins(65, m);
  EXPECT_EQ((TRect{1, 2, 3, 4}), m);
  r->PartMargins(66, m);
  EXPECT_EQ((TRect{0, 0, 0, 0}), m);
  r->SetColorSchemeName("Blue");
  BarSkinManager()->RemoveSkin(scheme);
}

TEST_F(RibbonPaintingTest, TheRibbonPaintsItsSchemeOnScreen) {
  TdxRibbon* r = ShownRibbon(3);
  ASSERT_GT(r->Height(), 20);
  struct TCase {
    const char* Scheme;
    COLORREF Background, EdgeTop, EdgeBottom;
  } cases[] = {{"Blue", 0xFFDBBF, 0xEBC3A4, 0xF3E2D5},
               {"Black", 0x535353, 0x4F4F4F, 0x626262},
               {"Silver", 0xDDD4D0, 0x808080, 0xDCE1EB}};
  for (const TCase& c : cases) {
    r->SetShowTabGroups(true);
    r->SetColorSchemeName(c.Scheme);
    Pump();
    // Right of the tab headers the ribbon shows its background.
    EXPECT_EQ(c.Background, At(r, r->Width() - 40, 4)) << c.Scheme;
    Review((String("ribbon-") + c.Scheme).c_str());
    // Without groups the tab row ends in the scheme's two-line edge.
    r->SetShowTabGroups(false);
    Pump();
    EXPECT_EQ(c.EdgeTop, At(r, r->Width() / 2, r->Height() - 2)) << c.Scheme;
    EXPECT_EQ(c.EdgeBottom, At(r, r->Width() / 2, r->Height() - 1)) << c.Scheme;
  }
}

TEST_F(RibbonPaintingTest, TheActiveTabsHeaderReachesIntoTheGroupsArea) {
  TdxRibbon* r = ShownRibbon(3);
  TcxControl* site = r->GroupsDockControlSite();
  ASSERT_NE(nullptr, site);
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  const TRect active = tabs->FindItem(r->ActiveTab())->Bounds();
  const TRect other = tabs->FindItem(r->Tabs()->Items(2))->Bounds();
  ASSERT_GT(active.bottom, site->Top()) << "the header overlaps the site";
  // On the site's top row the active header shows; beside it the plain groups area.
  const Integer y = site->Top();
  EXPECT_NE(At(r, (active.left + active.right) / 2, y), At(r, (other.left + other.right) / 2, y));
  EXPECT_EQ(At(r, (other.left + other.right) / 2, y), At(r, r->Width() - 20, y));
}

TEST_F(RibbonPaintingTest, AThirtyTwoBitApplicationButtonGlyphIsBlendedByItsAlpha) {
  TdxRibbon* r = ShownRibbon(1);
  TdxBar* quick = Manager->AddToolbar();
  quick->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(quick);
  Pump();
  ASSERT_TRUE(r->ViewInfo()->HasApplicationButton());
  const TRect button = r->ViewInfo()->ApplicationButtonBounds();
  const TPoint centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  const COLORREF plain = At(r, centre.x - 7, centre.y - 7);
  // 20 x 20: see-through (alpha 0) but for an opaque red middle of 6 x 6.
  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(20, 20);
  for (Integer y = 0; y < 20; ++y) {
    auto* row = static_cast<uint32_t*>(glyph.ScanLine(y));
    for (Integer x = 0; x < 20; ++x) row[x] = x >= 7 && x < 13 && y >= 7 && y < 13 ? 0xFFFF0000u : 0x00000000u;
  }
  r->ApplicationButton()->SetStretchGlyph(false);
  r->ApplicationButton()->SetGlyph(&glyph);
  r->Invalidate();
  Pump();
  // The glyph is centred and moved up and left by one pixel.
  EXPECT_EQ(RGB(255, 0, 0), At(r, centre.x - 1, centre.y - 1));
  EXPECT_EQ(plain, At(r, centre.x - 7, centre.y - 7)) << "the see-through part shows the button";
}

// The main window's strip: no tab headers, one tab of three groups of large buttons.
TEST_F(RibbonPaintingTest, TheStripShowsGroupsWithCaptionsTwoPixelsApart) {
  TdxRibbon* r = NewRibbon();
  r->SetShowTabHeaders(false);
  r->QuickAccessToolbar()->SetVisible(false);
  TdxRibbonTab* tab = r->Tabs()->Add();
  std::vector<TdxBar*> bars;
  for (const char* name : {"File", "Edit", "Help"}) {
    TdxBar* bar = Toolbar(name);
    bar->SetVisible(true);
    for (Integer i = 0; i < 3; ++i) {
      auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
      b->SetCaption(String(name) + IntToStr(i));
      bar->ItemLinks()->AddItemLink(b);
    }
    tab->Groups()->Add()->SetToolBar(bar);
    bars.push_back(bar);
  }
  Form->Show();
  Pump();
  Review("strip-Blue");
  std::vector<TRect> groups;
  for (TdxBar* bar : bars) {
    TWinControl* w = bar->ItemLinks()->BarControl();
    ASSERT_NE(nullptr, w);
    RECT rc;
    GetWindowRect(w->Handle(), &rc);
    groups.push_back(rc);
  }
  // Side by side, two pixels apart, the gap showing the groups area.
  for (size_t i = 1; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i - 1].right + 2, groups[i].left) << i;
    const COLORREF gap = ScreenAt(groups[i].left - 1, (groups[i].top + groups[i].bottom) / 2);
    EXPECT_NE(ScreenAt(groups[i].left + 1, groups[i].top + 10), gap) << i;
  }
  // The caption band carries the group header colour of the scheme.
  const TRect first = groups[0];
  Integer captionInk = 0;
  for (Integer y = first.bottom - r->GroupCaptionHeight() - 3; y < first.bottom; ++y)
    for (Integer x = first.left; x < first.right; ++x) captionInk += ScreenAt(x, y) == 0xAA6A3E;
  EXPECT_GT(captionInk, 5);
}

// Too narrow for its groups, a tab collapses them from the right: each shows a button box over
// its caption, with the drop-down arrow.
// A form too narrow for eight groups of three large buttons: the first group shows collapsed. It
// gets the glyph when one is given.
TdxRibbonGroupBarControl* CollapsedGroupOnStrip(TRibbonTest& T, TdxRibbon*& R, TBitmap* AGlyph = nullptr) {
  T.Form->SetWidth(330);
  R = T.NewRibbon();
  R->SetShowTabHeaders(false);
  R->QuickAccessToolbar()->SetVisible(false);
  TdxRibbonTab* tab = R->Tabs()->Add();
  std::vector<TdxBar*> bars;
  for (Integer g = 0; g < 8; ++g) {
    TdxBar* bar = T.Toolbar("Group" + IntToStr(g));
    bar->SetVisible(true);
    for (Integer i = 0; i < 3; ++i) {
      auto* b = static_cast<TdxBarLargeButton*>(T.Manager->AddItem(TdxBarLargeButton::StaticClass()));
      b->SetCaption("Button" + IntToStr(i));
      bar->ItemLinks()->AddItemLink(b);
    }
    tab->Groups()->Add()->SetToolBar(bar);
    bars.push_back(bar);
  }
  if (AGlyph) bars.front()->SetGlyph(AGlyph);
  T.Form->Show();
  TRibbonTest::Pump();
  return dynamic_cast<TdxRibbonGroupBarControl*>(bars.front()->ItemLinks()->BarControl());
}

TEST_F(RibbonPaintingTest, CollapsedGroupsShowAButtonBoxOverTheirCaption) {
  TdxRibbon* r = nullptr;
  auto* last = CollapsedGroupOnStrip(*this, r);
  Review("collapsed-Blue");
  ASSERT_NE(nullptr, last);
  ASSERT_TRUE(last->Collapsed());
  TdxRibbonBarPainter* p = r->BarPainter();
  EXPECT_EQ(p->CollapsedGroupWidth(last), last->Width());
  // The button box (part 1001, hot-less) sits centred across, above the caption.
  const Integer side = p->CollapsedGlyphBoxSize(last);
  const TRect caption = p->CollapsedGroupCaptionRect(last->ClientRect());
  TBitmap box;
  box.SetPixelFormat(pf32bit);
  box.SetSize(side, side);
  r->ColorScheme()->DrawPart1001(box.Canvas()->Handle(), TRect{0, 0, side, side}, 0);
  const Integer x = 2 + (last->Width() - 4 - side) / 2;
  const Integer y = 2 + 3 + (caption.top - 2 - 3 - 4 - side) / 2;
  EXPECT_EQ(GetPixel(box.Canvas()->Handle(), side / 2, side / 2), ScreenAt(last, x + side / 2, y + side / 2));
  // The caption's text is drawn in the dark item text colour below the box, none above it.
  auto dark = [&](Integer xx, Integer yy) {
    const COLORREF c = ScreenAt(last, xx, yy);
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 450;
  };
  Integer below = 0, above = 0;
  for (Integer yy = 2; yy < caption.bottom; ++yy)
    for (Integer xx = caption.left; xx < caption.right; ++xx) (yy >= caption.top ? below : above) += dark(xx, yy);
  EXPECT_GT(below, 20);
  EXPECT_EQ(0, above);
}

// The group's glyph goes into the button box as the bar's items draw glyphs: brought down to 16
// pixels across in proportion, without its transparent colour.
TEST_F(RibbonPaintingTest, ACollapsedGroupsGlyphShowsScaledWithoutItsTransparentColour) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(32, 16);
  HDC g = glyph.Canvas()->Handle();
  const TRect whole{0, 0, 32, 16}, ink{8, 4, 24, 12};
  HBRUSH key = CreateSolidBrush(0xFF00FF), black = CreateSolidBrush(0);
  FillRect(g, &whole, key);  // the bottom-left pixel: the transparent colour
  FillRect(g, &ink, black);
  DeleteObject(key);
  DeleteObject(black);
  TdxRibbon* r = nullptr;
  auto* group = CollapsedGroupOnStrip(*this, r, &glyph);
  ASSERT_NE(nullptr, group);
  ASSERT_TRUE(group->Collapsed());
  TdxRibbonBarPainter* p = r->BarPainter();
  const Integer side = p->CollapsedGlyphBoxSize(group);
  const TRect caption = p->CollapsedGroupCaptionRect(group->ClientRect());
  const Integer x = 2 + (group->Width() - 4 - side) / 2;
  const Integer y = 2 + 3 + (caption.top - 2 - 3 - 4 - side) / 2;
  // 16 x 8 centred in the box less the button's top (4) and bottom (11) margins.
  const Integer gx = x + (side - 16) / 2, gy = y + 4 + (side - 4 - 11 - 8) / 2;
  const TRect drawnInk{gx + 4, gy + 2, gx + 12, gy + 6};
  Integer keyed = 0, inked = 0, inkInPlace = 0;
  for (Integer yy = 0; yy < group->Height(); ++yy)
    for (Integer xx = 0; xx < group->Width(); ++xx) {
      const COLORREF c = ScreenAt(group, xx, yy);
      keyed += c == 0xFF00FF;
      inked += c == 0;
      inkInPlace += c == 0 && PtInRect(&drawnInk, POINT{xx, yy});
    }
  EXPECT_EQ(0, keyed);
  EXPECT_EQ(32, inked);
  EXPECT_EQ(32, inkInPlace);
}

TEST_F(RibbonPaintingTest, TheWheelOverTheRibbonSwitchesTabsUnlessAMenuIsOpen) {
  TdxRibbon* r = ShownRibbon(3);
  ASSERT_NE(nullptr, RibbonMouseHook());
  const TPoint over = r->ClientToScreen(TPoint{r->Width() / 2, r->Height() - 10});
  FDisplay.MoveMouse(over.x, over.y);
  Pump();
  ASSERT_EQ(r->Tabs()->Items(0), r->ActiveTab());
  FDisplay.Wheel(-120);
  Pump();
  EXPECT_EQ(r->Tabs()->Items(1), r->ActiveTab());
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(r->Tabs()->Items(0), r->ActiveTab());
  // At the first tab turning further up changes nothing.
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(r->Tabs()->Items(0), r->ActiveTab());
  // An open menu takes the wheel.
  auto* menu = new TdxBarPopupMenu(Form);
  auto* button = new TdxBarButton(Form);
  button->SetCaption("Open");
  menu->ItemLinks()->AddItemLink(button);
  menu->PopupNoWait(400, 300);
  FDisplay.Wheel(-120);
  Pump();
  EXPECT_EQ(r->Tabs()->Items(0), r->ActiveTab());
  menu->ClosePopup();
  // With tab headers and groups hidden the ribbon does not take it.
  r->SetShowTabHeaders(false);
  r->SetShowTabGroups(false);
  Pump();
  EXPECT_EQ(nullptr, FindRibbonForWindow(r->Handle(), false));
}

TEST_F(RibbonPaintingTest, TheHookOutlivesItsRibbonAndGoesWithTheUnit) {
  delete ShownRibbon(1);
  HHOOK hook = RibbonMouseHook();
  EXPECT_NE(nullptr, hook);
  ShownRibbon(1);
  EXPECT_EQ(hook, RibbonMouseHook());  // installed once
  InitializedxRibbon();
  FinalizedxRibbon();
  EXPECT_EQ(hook, RibbonMouseHook());
  FinalizedxRibbon();
  EXPECT_EQ(nullptr, RibbonMouseHook());
  InitializedxRibbon();
}

// The unit sets buffered painting up once with its first start and lets it go with its last stop,
// on systems that have it.
TEST_F(RibbonPaintingTest, TheUnitHoldsBufferedPaintingWhileItRuns) {
  const int running = BufferedPaintInitCount();
  ASSERT_GE(running, 1);
  InitializedxRibbon();
  EXPECT_EQ(running, BufferedPaintInitCount());
  FinalizedxRibbon();
  EXPECT_EQ(running, BufferedPaintInitCount());
  FinalizedxRibbon();
  EXPECT_EQ(running - 1, BufferedPaintInitCount());
  SetReportedVersion(5, 1);
  InitializedxRibbon();
  EXPECT_EQ(running - 1, BufferedPaintInitCount()) << "none before Vista";
  FinalizedxRibbon();
  SetReportedVersion(6, 1);
  InitializedxRibbon();
  EXPECT_EQ(running, BufferedPaintInitCount());
}

// Leaving the unit takes the keyboard's way into the ribbon away first, while the ribbon's design
// helper, its internal item kinds and the wheel's hook are all still in place.
TEST_F(RibbonPaintingTest, LeavingTheUnitRemovesTheKeyboardLookupBeforeTheRest) {
  ShownRibbon(1);
  ASSERT_NE(nullptr, RibbonMouseHook());
  struct TSeen {
    bool Gone = false, MouseHook = false, DesignHelper = false, GroupButtonKind = false;
  };
  auto seen = std::make_shared<TSeen>();
  // Stands in for the ribbon's lookup: what is left of the unit shows when it is let go.
  struct TWitness {
    std::shared_ptr<TSeen> Seen;
    ~TWitness() {
      Seen->Gone = true;
      Seen->MouseHook = RibbonMouseHook() != nullptr;
      TdxBarDesignController* d = GetBarDesignController();
      TClass bar = TdxRibbonQuickAccessBarControl::StaticClass();
      Seen->DesignHelper = d && d->DesignHelperFor(bar) != d->DesignHelperFor(bar->Parent);
      TdxBarItemList* kinds = GetBarItemList();
      for (Integer i = 0; kinds && i < kinds->Count(); ++i)
        Seen->GroupButtonKind |= kinds->ItemClasses(i) == TdxRibbonQuickAccessGroupButton::StaticClass();
    }
  };
  {
    auto witness = std::make_shared<TWitness>();
    witness->Seen = seen;
    SetBarRootAccessibilityProvider([witness](HWND) -> TdxBarAccessibilityHelper* { return nullptr; });
  }
  ASSERT_FALSE(seen->Gone);
  FinalizedxRibbon();
  EXPECT_TRUE(seen->Gone);
  EXPECT_TRUE(seen->MouseHook);
  EXPECT_TRUE(seen->DesignHelper);
  EXPECT_TRUE(seen->GroupButtonKind);
  EXPECT_EQ(nullptr, RibbonMouseHook());
  InitializedxRibbon();
}

}  // namespace
