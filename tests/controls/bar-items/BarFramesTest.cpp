// The frames of toolbars in each look: a docked bar's border ring is its look's frame, the rest of
// the frame continues the bar's background; a floating bar's look draws its frame first and only
// the look's extra room round the links takes the bar's background. The toolbar mark lies on the
// window's own background where the look draws no face of its own, and a static follows the mouse.
// The flat grip's lines between its shadows show the bar's own ground.
#include "controls/bars/BarsTestUtil.h"
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "dxBarPainters.h"

#include <gtest/gtest.h>

namespace bar_frames {

const COLORREF Marker = RGB(255, 0, 255);
const COLORREF BarPicture = RGB(10, 200, 30);

class BarFramesTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeDxBarControls();
    String text = "object FrameForm: TForm\n  Left = 20\n  Top = 20\n  Width = 420\n  Height = 260\n"
                  "  object FrameManager: TdxBarManager\n    Categories.Strings = ('Default')\n"
                  "    DockControlHeights = (0 0 0 0)\n"
                  "    object Open: TdxBarButton\n      Caption = 'Open'\n      Category = 0\n    end\n"
                  "    object Save: TdxBarButton\n      Caption = 'Save'\n      Category = 0\n    end\n"
                  "    object Tools: TdxBar\n      Caption = 'Tools'\n      DockingStyle = dsTop\n"
                  "      DockedDockingStyle = dsTop\n      Row = 0\n      DockedLeft = 0\n      DockedTop = 0\n"
                  "      FloatLeft = 120\n      FloatTop = 140\n"
                  "      Visible = True\n      ItemLinks = <\n        item\n          ItemName = 'Open'\n        end\n"
                  "        item\n          BeginGroup = True\n          ItemName = 'Save'\n        end>\n"
                  "    end\n  end\nend\n";
    Form = static_cast<TForm*>(ReadComponentFromText(text, nullptr));
    Manager = FindOwnedBarManager(Form);
    Bar = Manager->GetBarByName("Tools");
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBarControls();
    TBarsTest::TearDown();
  }
  TRect WindowRect(TWinControl* C) const {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  COLORREF At(Integer X, Integer Y) const {
    uint32_t p = FDisplay.ScreenPixel(X, Y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Puts the form's bar into a top site of its own and answers its window.
  TdxBarControl* DockBarIn(TdxBarDockControl* Dock) {
    Dock->SetParent(Form);
    Dock->SetBarManager(Manager);
    Dock->SetDockAlign(dalTop);
    Bar->SetDockControl(Dock);
    Pump();
    return Bar->GetBarControl();
  }
  // Paints the whole window in the marker, then has it paint its frame alone.
  void RepaintFrameOverMarker(TdxBarControl* W) {
    HDC dc = GetWindowDC(W->Handle());
    HBRUSH b = CreateSolidBrush(Marker);
    RECT all{0, 0, W->Width(), W->Height()};
    FillRect(dc, &all, b);
    DeleteObject(b);
    ReleaseDC(W->Handle(), dc);
    SendMessage(W->Handle(), WM_NCPAINT, 1, 0);
  }
  // The window painted afresh, with a margin of what lies round it.
  void SaveWhole(TdxBarControl* W, const std::string& Name) {
    RedrawWindow(W->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    TRect r = WindowRect(W);
    SaveScreen(TRect{r.left - 3, r.top - 3, r.right + 3, r.bottom + 3}, Name);
  }
  void GiveBarAPicture() {
    TBitmap p;
    p.SetPixelFormat(pf32bit);
    p.SetSize(8, 8);
    HBRUSH b = CreateSolidBrush(BarPicture);
    RECT r{0, 0, 8, 8};
    FillRect(p.Canvas()->Handle(), &r, b);
    DeleteObject(b);
    Bar->SetBackgroundBitmap(&p);
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
};

struct TLook {
  TdxBarManagerStyle Style;
  const char* Name;
};
const TLook Looks[] = {{bmsStandard, "standard"}, {bmsEnhanced, "enhanced"}, {bmsFlat, "flat"}, {bmsOffice11, "office11"}};

// Docked: the look's border ring (DockedBarBorderRect) is painted by its frame and nothing of it
// keeps the bar's picture; between that ring and the links the bar's picture shows; no pixel of
// the frame is left unpainted.
TEST_F(BarFramesTest, ADockedBarsBorderRingIsTheLooksFrameAndTheRestItsBackground) {
  GiveBarAPicture();
  for (const TLook& look : Looks) {
    Manager->SetStyle(look.Style);
    Bar->SetDockingStyle(dsTop);
    Pump();
    TdxBarControl* w = Bar->GetBarControl();
    ASSERT_NE(w, nullptr) << look.Name;
    ASSERT_EQ(w->DockingStyle(), dsTop) << look.Name;
    RepaintFrameOverMarker(w);
    TRect wr = WindowRect(w);
    TRect b = w->BorderSizes(dsTop);
    TRect ring = w->Painter()->DockedBarBorderRect(false, dsTop);
    Integer marker = 0, outerPicture = 0, innerPicture = 0, inner = 0;
    for (Integer y = 0; y < wr.bottom - wr.top; ++y)
      for (Integer x = 0; x < wr.right - wr.left; ++x) {
        bool client = x >= b.left && y >= b.top && x < wr.right - wr.left - b.right && y < wr.bottom - wr.top - b.bottom;
        if (client) continue;
        COLORREF c = At(wr.left + x, wr.top + y);
        marker += c == Marker;
        bool inRing = x < ring.left || y < ring.top || x >= wr.right - wr.left - ring.right ||
                      y >= wr.bottom - wr.top - ring.bottom;
        if (inRing) {
          outerPicture += c == BarPicture;
        } else {
          ++inner;
          innerPicture += c == BarPicture;
        }
      }
    EXPECT_EQ(marker, 0) << look.Name;
    EXPECT_EQ(outerPicture, 0) << look.Name;
    EXPECT_GT(inner, 0) << look.Name;
    // The grip lies on the bar's background: most of the inner part shows the picture.
    EXPECT_GT(innerPicture, inner / 2) << look.Name;
    SaveWhole(w, std::string("bar-frame-docked-") + look.Name);
  }
}

// A look with a three-pixel border ring whose frame draws only the ring's outer line.
class TThinFrameLook : public TdxBarFlatPainter {
public:
  TRect DockedBarPadding(bool, TdxBarDockingStyle) const override { return TRect{4, 4, 4, 4}; }
  TRect DockedBarBorderRect(bool, TdxBarDockingStyle) const override { return TRect{3, 3, 3, 3}; }
  void PaintDockedBarFrame(HDC DC, HBRUSH, const TRect& R, const TRect&, TdxBarDockingStyle, bool, bool, const TRect&,
                           Integer) const override {
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(DC, &R, b);
    DeleteObject(b);
  }
};

class TThinFrameDock : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  TdxBarPainter* Painter() const override { return const_cast<TThinFrameLook*>(&FLook); }

private:
  TThinFrameLook FLook;
};

// A flat look of a program's own whose bar windows have a ground of their own.
const COLORREF OwnGround = RGB(40, 150, 220);
class TOwnGroundLook : public TdxBarFlatPainter {
public:
  TOwnGroundLook() : FBrush(CreateSolidBrush(OwnGround)) {}
  ~TOwnGroundLook() override { DeleteObject(FBrush); }
  HBRUSH BarControlBrush(bool, bool) const override { return FBrush; }

private:
  HBRUSH FBrush;
};

class TOwnGroundDock : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  TdxBarPainter* Painter() const override { return const_cast<TOwnGroundLook*>(&FLook); }

private:
  TOwnGroundLook FLook;
};

// The flat grip's lines between its shadow lines show the bar window's own ground (its background
// brush), not the flat toolbar colour.
TEST_F(BarFramesTest, AFlatGripsLinesShowTheBarsOwnGround) {
  auto* dock = new TOwnGroundDock(Form);
  TdxBarControl* w = DockBarIn(dock);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(ColorToRGB(TdxBarManager::GetFlatBarColor()) & 0xFFFFFF, OwnGround);
  RepaintFrameOverMarker(w);
  const TRect wr = WindowRect(w);
  const Integer height = wr.bottom - wr.top;
  const COLORREF shadow = ColorToRGB(clBtnShadow) & 0xFFFFFF;
  // Three pixels wide, one in from the frame's two outer rings; its lines from 5 to 5 before the end.
  for (Integer y = 5; y < height - 5; ++y)
    for (Integer x = 3; x < 6; ++x) EXPECT_EQ(At(wr.left + x, wr.top + y), y % 2 ? shadow : OwnGround) << x << "," << y;
}

// The window leaves the look's ring to the look's frame: what the frame does not draw there keeps
// what lay under it, and the bar's background starts inside the ring.
TEST_F(BarFramesTest, ADockedBarLeavesItsLooksBorderRingToTheFrame) {
  GiveBarAPicture();
  auto* dock = new TThinFrameDock(Form);
  TdxBarControl* w = DockBarIn(dock);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Painter()->DockedBarBorderRect(false, dsTop), (TRect{3, 3, 3, 3}));
  RepaintFrameOverMarker(w);
  TRect wr = WindowRect(w);
  const Integer y = (wr.top + wr.bottom) / 2, x = (wr.left + wr.right) / 2;
  EXPECT_EQ(At(wr.left, y), RGB(0, 0, 0));
  EXPECT_EQ(At(wr.left + 1, y), Marker);
  EXPECT_EQ(At(wr.left + 2, y), Marker);
  EXPECT_EQ(At(wr.left + 3, y), BarPicture);
  EXPECT_EQ(At(x, wr.top + 2), Marker);
  EXPECT_EQ(At(x, wr.top + 3), BarPicture);
  EXPECT_EQ(At(wr.right - 3, y), Marker);
  EXPECT_EQ(At(wr.right - 4, y), BarPicture);
  EXPECT_EQ(At(x, wr.bottom - 3), Marker);
  EXPECT_EQ(At(x, wr.bottom - 4), BarPicture);
}

// Floating: the look's frame is drawn first; between it and the links exactly the look's extra
// room (FloatingBarExtraSideWidth, -TopHeight, -BottomHeight) shows the bar's picture.
TEST_F(BarFramesTest, AFloatingBarsLookFramesItAndItsExtraRoomTakesTheBarsBackground) {
  GiveBarAPicture();
  for (const TLook& look : Looks) {
    Manager->SetStyle(look.Style);
    Bar->SetDockingStyle(dsNone);
    Pump();
    TdxBarControl* w = Bar->GetBarControl();
    ASSERT_NE(w, nullptr) << look.Name;
    ASSERT_EQ(w->DockingStyle(), dsNone) << look.Name;
    TdxBarPainter* p = w->Painter();
    RepaintFrameOverMarker(w);
    TRect wr = WindowRect(w);
    const Integer width = wr.right - wr.left, height = wr.bottom - wr.top;
    TRect b = w->BorderSizes(dsNone);
    EXPECT_EQ(b.left, p->FloatingFrameWidth() + p->FloatingBarExtraSideWidth()) << look.Name;
    EXPECT_EQ(b.top, p->FloatingFrameHeight() + p->FloatingCaptionFullHeight() + p->FloatingBarExtraTopHeight())
        << look.Name;
    TRect client{b.left, b.top, width - b.right, height - b.bottom};
    TRect room{client.left - p->FloatingBarExtraSideWidth(), client.top - p->FloatingBarExtraTopHeight(),
               client.right + p->FloatingBarExtraSideWidth(), client.bottom + p->FloatingBarExtraBottomHeight()};
    Integer marker = 0, roomPicture = 0, roomArea = 0, elsewhere = 0;
    for (Integer y = 0; y < height; ++y)
      for (Integer x = 0; x < width; ++x) {
        if (x >= client.left && y >= client.top && x < client.right && y < client.bottom) continue;
        COLORREF c = At(wr.left + x, wr.top + y);
        marker += c == Marker;
        if (x >= room.left && y >= room.top && x < room.right && y < room.bottom) {
          ++roomArea;
          roomPicture += c == BarPicture;
        } else {
          elsewhere += c == BarPicture;
        }
      }
    EXPECT_EQ(marker, 0) << look.Name;
    EXPECT_EQ(roomPicture, roomArea) << look.Name;
    EXPECT_EQ(elsewhere, 0) << look.Name;
    SaveWhole(w, std::string("bar-frame-floating-") + look.Name);
    Bar->SetDockingStyle(dsTop);
    Pump();
  }
}

// The mark's background per look and state: the standard look draws no face at all, the enhanced
// and flat looks frame a normal mark in the window's brush, and inside the frame the window's own
// background shows.
TEST_F(BarFramesTest, AToolbarMarkLiesOnTheWindowsOwnBackground) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(11, 22);
  HDC dc = bmp.Canvas()->Handle();
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  TdxBarWindowMetrics window;
  window.BackgroundBrush = brush;
  window.DrawBackground = [](HDC DC, const TRect& R) {
    HBRUSH b = CreateSolidBrush(BarPicture);
    FillRect(DC, &R, b);
    DeleteObject(b);
  };
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  TdxBarFlatPainter flat;
  struct Case {
    const char* Name;
    TdxBarPainter* Painter;
    Integer State;
    COLORREF Ring;  // CLR_INVALID: the ring is not the brush's
    bool InsideIsBackground;
  } cases[] = {
      {"standard 0", &standard, 0, BarPicture, true},
      {"standard 1", &standard, 1, BarPicture, true},
      {"enhanced 0", &enhanced, 0, RGB(0, 0, 200), true},
      {"enhanced 1", &enhanced, 1, CLR_INVALID, true},
      {"enhanced 2", &enhanced, 2, CLR_INVALID, true},
      {"flat 0", &flat, 0, RGB(0, 0, 200), true},
      {"flat 1", &flat, 1, CLR_INVALID, false},
  };
  const TRect mark{0, 0, 11, 22};
  for (const Case& c : cases) {
    RECT all{0, 0, 11, 22};
    HBRUSH m = CreateSolidBrush(Marker);
    FillRect(dc, &all, m);
    DeleteObject(m);
    c.Painter->DrawMarkBackground(dc, window, mark, c.State, true);
    Integer ringBrush = 0, ringPicture = 0, ring = 0, inside = 0, insidePicture = 0;
    for (Integer y = 0; y < 22; ++y)
      for (Integer x = 0; x < 11; ++x) {
        COLORREF px = ColorToRGB(bmp.Canvas()->Pixels(x, y)) & 0xFFFFFF;
        bool onRing = x == 0 || y == 0 || x == 10 || y == 21;
        if (onRing) {
          ++ring;
          ringBrush += px == RGB(0, 0, 200);
          ringPicture += px == BarPicture;
        } else {
          ++inside;
          insidePicture += px == BarPicture;
        }
      }
    if (c.Ring == BarPicture)
      EXPECT_EQ(ringPicture, ring) << c.Name;
    else if (c.Ring != CLR_INVALID)
      EXPECT_EQ(ringBrush, ring) << c.Name;
    else
      EXPECT_EQ(ringPicture + ringBrush, 0) << c.Name;
    EXPECT_EQ(insidePicture == inside, c.InsideIsBackground) << c.Name;
  }
  DeleteObject(brush);
}

// Through the window: a docked enhanced bar's mark shows the bar's picture inside its frame.
TEST_F(BarFramesTest, ADockedMarkShowsTheBarsPictureInsideItsFrame) {
  GiveBarAPicture();
  Manager->SetStyle(bmsEnhanced);
  Pump();
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_TRUE(w->ShowsMark());
  InvalidateRect(w->Handle(), nullptr, FALSE);
  Pump();
  TRect m = w->MarkRect();
  TPoint o = w->ClientToScreen(TPoint{0, 0});
  // Between the frame and the arrow at the mark's bottom.
  Integer picture = 0, area = 0;
  for (Integer y = m.top + 1; y < m.top + 6; ++y)
    for (Integer x = m.left + 1; x < m.right - 1; ++x) {
      ++area;
      picture += At(o.x + x, o.y + y) == BarPicture;
    }
  EXPECT_EQ(picture, area);
}

// A static follows the mouse (it is hot-tracked for its hint) though it cannot be selected; while
// its bar is customized a static that another manager owns stays still.
TEST_F(BarFramesTest, AStaticIsHotTrackedExceptAnotherManagersWhileCustomizing) {
  auto* own = static_cast<TdxBarStatic*>(Manager->AddItem(TdxBarStatic::StaticClass()));
  own->SetCaption("Ready");
  auto* otherForm = new TForm(nullptr);
  auto* otherManager = new TdxBarManager(otherForm);
  auto* foreign = static_cast<TdxBarStatic*>(otherManager->AddItem(TdxBarStatic::StaticClass()));
  foreign->SetCaption("Other");
  Bar->ItemLinks()->AddItemLink(own);
  Bar->ItemLinks()->AddItemLink(foreign);
  Pump();
  TdxBarItemControl* ownControl = Bar->ItemLinks()->GetLink(2)->Control();
  TdxBarItemControl* foreignControl = Bar->ItemLinks()->GetLink(3)->Control();
  ASSERT_NE(ownControl, nullptr);
  ASSERT_NE(foreignControl, nullptr);
  EXPECT_FALSE(ownControl->CanSelect());
  EXPECT_TRUE(ownControl->CanHotTrack());
  EXPECT_TRUE(foreignControl->CanHotTrack());
  // Through the mouse: the static under it becomes the bar's hot control.
  TdxBarControl* w = Bar->GetBarControl();
  TRect r = Bar->ItemLinks()->GetLink(2)->ItemRect();
  TPoint p = w->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  EXPECT_EQ(w->SelectedControl(), ownControl);

  Manager->SwitchCustomizing(true);
  Pump();
  ownControl = Bar->ItemLinks()->GetLink(2)->Control();
  foreignControl = Bar->ItemLinks()->GetLink(3)->Control();
  ASSERT_NE(ownControl, nullptr);
  ASSERT_NE(foreignControl, nullptr);
  EXPECT_TRUE(ownControl->CanHotTrack());
  EXPECT_FALSE(foreignControl->CanHotTrack());
  Manager->SwitchCustomizing(false);
  delete otherForm;
}

}  // namespace bar_frames

namespace bar_frames {

// A begin-group link leaves the look's gap before it on a toolbar: 6 pixels in the classic looks,
// 5 in the flat ones; the flat line lies 2 pixels into the gap.
TEST_F(BarFramesTest, AToolbarsGroupGapIsTheLooksSeparatorSize) {
  struct TCase {
    TdxBarManagerStyle Style;
    Integer Gap;
  } cases[] = {{bmsStandard, 6}, {bmsEnhanced, 6}, {bmsFlat, 5}, {bmsOffice11, 5}};
  for (const TCase& c : cases) {
    Manager->SetStyle(c.Style);
    Pump();
    TdxBarControl* w = Bar->GetBarControl();
    TRect open = Bar->ItemLinks()->GetLink(0)->ItemRect(), save = Bar->ItemLinks()->GetLink(1)->ItemRect();
    EXPECT_EQ(save.left - open.right, c.Gap) << c.Style;
    if (c.Style != bmsFlat) continue;
    InvalidateRect(w->Handle(), nullptr, FALSE);
    Pump();
    TPoint o = w->ClientToScreen(TPoint{open.right, (open.top + open.bottom) / 2});
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_NE(At(o.x + 1, o.y), shadow);
    EXPECT_EQ(At(o.x + 2, o.y), shadow);
    EXPECT_NE(At(o.x + 3, o.y), shadow);
  }
}

}  // namespace bar_frames

namespace bar_frames {

// A lowered button keeps room for its sunken edge in the classic and the flat looks alike.
TEST_F(BarFramesTest, ALoweredButtonIsTwoPixelsLargerInEachLook) {
  auto* open = static_cast<TdxBarButton*>(Manager->GetItemByName("Open"));
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11}) {
    Manager->SetStyle(style);
    open->SetLowered(false);
    Pump();
    TdxBarItemControl* c = Bar->ItemLinks()->GetLink(0)->Control();
    Integer w = c->ControlWidth(), h = c->ControlHeight();
    open->SetLowered(true);
    Pump();
    c = Bar->ItemLinks()->GetLink(0)->Control();
    EXPECT_EQ(c->ControlWidth() - w, 2) << style;
    EXPECT_EQ(c->ControlHeight() - h, 2) << style;
  }
}

}  // namespace bar_frames

namespace bar_frames {

// A skin whose bar part is a framed fill, margins 3 round the links.
class TFrameSkin : public TObject, public IdxSkin {
public:
  void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer) override {
    if (PartID != 1) return;
    HBRUSH fill = CreateSolidBrush(RGB(222, 232, 245)), frame = CreateSolidBrush(RGB(90, 110, 150));
    FillRect(DC, &R, fill);
    FrameRect(DC, &R, frame);
    DeleteObject(fill);
    DeleteObject(frame);
  }
  void DrawPartText(HDC, const String&, const TRect&, Integer, Integer) override {}
  void PartTextRect(const TRect& R, Integer, TRect& T) override { T = R; }
  void PartMargins(Integer, TRect& M) override { M = TRect{3, 3, 3, 3}; }
  void SkinName(String& Name) override { Name = "Frames"; }
  TColor PartColor(Integer, Integer) override { return clBlack; }
  Integer PartMetric(Integer) override { return 0; }
};

class TFrameSkinDock : public TdxBarDockControl {
public:
  TFrameSkinDock(TComponent* AOwner, TObject* ASkin) : TdxBarDockControl(AOwner), FLook(ASkin) {}
  TdxBarPainter* Painter() const override { return const_cast<TdxBarSkinnedPainter*>(&FLook); }

private:
  TdxBarSkinnedPainter FLook;
};

// The skin's bar part covers a docked bar's whole frame: no ring is left to a frame of the look.
TEST_F(BarFramesTest, ASkinsBarPartCoversTheWholeFrameOfADockedBar) {
  TFrameSkin skin;
  auto* dock = new TFrameSkinDock(Form, &skin);
  TdxBarControl* w = DockBarIn(dock);
  ASSERT_TRUE(w->Painter()->IsSkinPainter());
  RepaintFrameOverMarker(w);
  TRect wr = WindowRect(w);
  TRect b = w->BorderSizes(dsTop);
  EXPECT_EQ(b, (TRect{3, 3, 3, 3}));
  Integer marker = 0;
  for (Integer y = wr.top; y < wr.bottom; ++y)
    for (Integer x = wr.left; x < wr.right; ++x) {
      bool client = x >= wr.left + b.left && y >= wr.top + b.top && x < wr.right - b.right && y < wr.bottom - b.bottom;
      if (!client) marker += At(x, y) == Marker;
    }
  EXPECT_EQ(marker, 0);
  EXPECT_EQ(At(wr.left, wr.top + 5), RGB(90, 110, 150));
  EXPECT_EQ(At(wr.left + 1, wr.top + 5), RGB(222, 232, 245));
  SaveWhole(w, "bar-frame-docked-skinned");
}

}  // namespace bar_frames
