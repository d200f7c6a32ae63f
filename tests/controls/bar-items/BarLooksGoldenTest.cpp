// A reviewed picture of buttons, menu entries, statics, separators and progress bars in their
// states, one row per look (standard, enhanced, flat, Office 11, skinned by a small sample skin).
#include "controls/bars/BarsTestUtil.h"
#include "Golden.h"
#include "cxFoundationUnits.h"
#include "dxBarPainters.h"

#include <gtest/gtest.h>

namespace {

// A small skin of our own: plain fills and frames per part and state.
class TSampleSkin : public TObject, public IdxSkin {
public:
  // The part number picks a fill and a frame colour, and the common tail paints the fill first and
  // the frame over it. The arrow and the check draw themselves and return before the tail; a part
  // with no branch of its own draws nothing.
  void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer State) override {
    // A frame of 0 means that no frame is drawn, so a part here cannot ask for a black one.
    COLORREF fill = 0, frame = 0;
    bool face = PartID == 3 || PartID == 4 || PartID == 5 || PartID == 6 || PartID == 7 || PartID == 8;
    if (PartID == 1) {
      fill = RGB(222, 232, 245);
      frame = RGB(160, 180, 210);
    } else if (face) {
      // Indexed by state. Only entries 2 to 7 are ever read, since the check below returns for
      // every other state; the zeros at 0, 1 and 8 just keep the positions right. State 4, for
      // example, gives RGB(251, 186, 100).
      static const COLORREF fills[] = {0, 0, RGB(255, 231, 162), RGB(255, 242, 200), RGB(251, 186, 100),
                                       RGB(251, 200, 130), RGB(255, 214, 140), RGB(252, 190, 110), 0};
      // This must come before the lookup, because it also keeps negative states and states past
      // the end of the table out. In states 1 and 8 the face paints nothing, so whatever lies
      // under the button stays visible.
      if (State <= 1 || State == 8 || State >= 9) return;
      fill = fills[State];
      frame = RGB(194, 150, 80);
    } else if (PartID == 340) {
      // The drop-down arrow: a triangle pointing down.
      HBRUSH b = CreateSolidBrush(RGB(60, 60, 60));
      // Row k is one pixel high and loses k pixels at each side, until either the height or the
      // width runs out. A rectangle 11 wide and 5 high gives rows of 11, 9, 7, 5 and 3 pixels.
      for (Integer k = 0; k < R.bottom - R.top && 2 * k < R.right - R.left; ++k) {
        TRect line{R.left + k, R.top + k, R.right - k, R.top + k + 1};
        FillRect(DC, &line, b);
      }
      DeleteObject(b);
      return;
    } else if (PartID == 430 || PartID == 440) {
      // Both parts share these colours. Part 430 goes on to the common tail, while 440 paints its
      // own fill, strokes and frame.
      fill = RGB(255, 214, 140);
      frame = RGB(194, 150, 80);
      if (PartID == 440) {
        // A check of two strokes.
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
        // The old pen is kept so that it can be selected back before the new one is deleted; GDI
        // does not delete a pen that is still selected into a device context.
        HGDIOBJ old = SelectObject(DC, pen);
        HBRUSH b = CreateSolidBrush(fill);
        // The fill goes down before the strokes, which it would otherwise cover. That is why this
        // part cannot leave its fill to the common tail.
        FillRect(DC, &R, b);
        DeleteObject(b);
        // The check is placed from the centre of the part. In a 20 by 20 part at the origin x is 6
        // and y is 10, so the first stroke runs from (6, 9) through (9, 12) towards (15, 6).
        Integer x = (R.left + R.right) / 2 - 4, y = (R.top + R.bottom) / 2;
        // The second pass repeats the stroke one pixel lower, which makes the check two pixels
        // thick with a pen one pixel wide.
        for (Integer k = 0; k < 2; ++k) {
          MoveToEx(DC, x, y - 1 + k, nullptr);
          LineTo(DC, x + 3, y + 2 + k);
          LineTo(DC, x + 9, y - 4 + k);
        }
        SelectObject(DC, old);
        DeleteObject(pen);
        HBRUSH f = CreateSolidBrush(frame);
        FrameRect(DC, &R, f);
        DeleteObject(f);
        return;
      }
    } else if (PartID == 452 || PartID == 453 || PartID == 454) {
      fill = PartID == 454 ? RGB(214, 226, 242) : RGB(190, 208, 232);
      // Only part 452 is framed; for 453 and 454 the zero makes the tail skip the frame.
      frame = PartID == 452 ? RGB(120, 140, 170) : 0;
    } else if (PartID == 458) {
      fill = State == 2 ? RGB(255, 231, 162) : RGB(246, 248, 252);
      frame = State == 2 ? RGB(194, 150, 80) : RGB(160, 180, 210);
    } else if (PartID == 30 || PartID == 32) {
      fill = RGB(235, 240, 250);
      frame = RGB(150, 160, 190);
    } else if (PartID == 31) {
      fill = RGB(90, 170, 90);
    } else {
      return;
    }
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(DC, &R, b);
    DeleteObject(b);
    if (frame) {
      HBRUSH f = CreateSolidBrush(frame);
      FrameRect(DC, &R, f);
      DeleteObject(f);
    }
  }
  // The skin draws no text of its own, so captions show only where the painter draws them itself.
  void DrawPartText(HDC, const String&, const TRect&, Integer, Integer) override {}
  void PartTextRect(const TRect& R, Integer, TRect& TextRect) override { TextRect = R; }
  void PartMargins(Integer PartID, TRect& Margins) override {
    // Part 3 alone has margins, 3 pixels on each side; every other part gets an empty set.
    Margins = PartID == 3 ? TRect{3, 3, 3, 3} : TRect{};
  }
  void SkinName(String& Name) override { Name.clear(); }
  TColor PartColor(Integer PartID, Integer State) override {
    if (PartID == 9) return State == 1 || State == 8 ? TColor(0xF0F0F0) : clWhite;
    // A TColor holds blue, green and red from the high byte down, so 0x50A0C0 is red C0, green A0
    // and blue 50. States 2 to 7, the same ones that get a face fill above, take this warm tone
    // and the rest a pale blue.
    if (PartID == 10) return State >= 2 && State <= 7 ? TColor(0x50A0C0) : TColor(0xD2B4A0);
    if (PartID >= 455 && PartID <= 457) return PartID == 455 ? TColor(0xF2E6D6) : PartID == 456 ? TColor(0xB49A7A) : clWhite;
    // The fallback for parts not named above: grey in states 1 and 8, dark blue in the others.
    return State == 1 || State == 8 ? TColor(0x8D8D8D) : TColor(0x5B3A15);
  }
  Integer PartMetric(Integer) override { return 2; }
};

// A 16 x 16 picture of our own: a blue film frame with a white play mark.
std::unique_ptr<TBitmap> SampleGlyph() {
  auto g = std::make_unique<TBitmap>();
  g->SetPixelFormat(pf32bit);
  g->SetSize(16, 16);
  TCanvas* c = g->Canvas();
  c->Brush()->SetColor(clFuchsia);
  // Fuchsia covers the whole picture first because it is the transparent colour set at the end.
  // What the later shapes leave uncovered, such as the outer columns and the top three rows, lets
  // the background through.
  c->FillRect(TRect{0, 0, 16, 16});
  c->Brush()->SetColor(TColor(0x00A05020));
  c->FillRect(TRect{1, 3, 15, 13});
  c->Brush()->SetColor(clWhite);
  // The pen matches the brush, so the outline of the play mark is white like its inside and does
  // not add a rim of another colour.
  c->Pen()->SetColor(clWhite);
  c->Polygon({TPoint{6, 5}, TPoint{11, 8}, TPoint{6, 11}});
  g->SetTransparent(true);
  g->SetTransparentColor(clFuchsia);
  return g;
}

// Glyphs are drawn through the foundation's shared bitmaps: it is started and stopped as the program
// does, so they are freed while the window manager still exists.
class BarLooksGoldenTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeFoundationUnits();
  }
  void TearDown() override {
    FinalizeFoundationUnits();
    TBarsTest::TearDown();
  }
};

TEST_F(BarLooksGoldenTest, ItemsInTheirStatesPerLook) {
  // The skinned painter is given this object's address. Locals are destroyed in reverse order, so
  // declaring the skin before the painters keeps it alive longer than they are.
  TSampleSkin skin;
  std::vector<std::unique_ptr<TdxBarPainter>> looks;
  looks.emplace_back(new TdxBarStandardPainter);
  looks.emplace_back(new TdxBarEnhancedPainter);
  looks.emplace_back(new TdxBarFlatPainter);
  looks.emplace_back(new TdxBarOffice11Painter);
  looks.emplace_back(new TdxBarSkinnedPainter(&skin));
  auto glyph = SampleGlyph();
  const int cell = 34, rowH = 30, cols = 12;
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  const int menuW = 124;
  // Twelve cells of 34 pixels and three menu entries of 126, gap included, make 786 pixels; five
  // looks of 30 make the height 150. A new look needs only another entry in the list, but it also
  // changes the size of the picture.
  b->SetSize(cols * cell + 3 * (menuW + 2), rowH * static_cast<int>(looks.size()));
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect{0, 0, b->Width(), b->Height()});
  b->Canvas()->Font()->SetName("Tahoma");
  b->Canvas()->Font()->SetSize(8);
  HDC dc = b->Canvas()->Handle();
  for (size_t row = 0; row < looks.size(); ++row) {
    TdxBarPainter* p = looks[row].get();
    int y = static_cast<int>(row) * rowH;
    TRect rowRect{0, y, b->Width(), y + rowH};
    p->PaintBarBackground(dc, rowRect, dsTop, false);
    // Items that are not opaque show the bar's own background under them.
    auto under = [&](HDC DC, const TRect& R) {
      // The background is painted for the whole row and clipped to R, so a gradient keeps its
      // place and the piece matches what is around it. Restoring the context removes the clip,
      // which would otherwise cut off later drawing.
      Integer saved = SaveDC(DC);
      IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
      p->PaintBarBackground(DC, rowRect, dsTop, false);
      RestoreDC(DC, saved);
    };
    // Small buttons: normal, hot, pressed, down, down and hot, disabled, split drop-down hot,
    // split dropped down.
    for (int state = 0; state < 8; ++state) {
      TdxBarButtonLikeControlDrawParams q;
      q.DC = dc;
      q.Glyph = glyph.get();
      q.Window.DrawBackground = under;
      q.ViewStructure = 1;
      q.IsButton = true;
      q.Caption = "Play";
      q.DrawSelected = state == 1 || state == 2 || state == 4 || state == 6;
      // The hot part is the first one when the item is lit and -1 when none is. The arrow half is
      // therefore never the hot part in this picture.
      q.HotPartIndex = q.DrawSelected ? 0 : -1;
      q.Pressed = state == 2;
      q.Down = state == 3 || state == 4;
      q.Enabled = state != 5;
      q.HasReadyImage = q.Enabled;  // no disabled image list: the glyph is drawn disabled
      q.IsDropDown = state >= 6;
      q.DroppedDown = state == 7;
      q.DropDownArrowSize = TSize{11, 5};
      int w = q.IsDropDown ? 34 : 23;
      TRect r{state * cell + 2, y + 4, state * cell + 2 + w, y + 26};
      // The part rectangles are worked out from the final r and stored in q before painting, since
      // the paint call receives them only through q. Changing r after this call would leave the
      // parts behind.
      p->CalculateDropDownButtonParts(q, q.PartRects, r);
      p->PaintButtonItem(q, r);
    }
    // A static with a bump border and a progress bar.
    TdxBarStaticLikeControlDrawParams s;
    s.DC = dc;
    s.Window.DrawBackground = under;
    s.Caption = "Info";
    s.ViewStructure = 2;
    s.IsStatic = true;
    s.BorderStyle = 4;
    // The rest of the row is laid out by hand in cell units: the static spans x 272 to 326, the
    // separator 328 to 334 and the progress bar 340 to 404, just short of the menu entries at 408.
    p->PaintStaticControl(s, TRect{8 * cell, y + 4, 9 * cell + 20, y + 26}, TRect{2, 2, 2, 2});
    TdxBarSeparatorControlDrawParams sep;
    sep.DC = dc;
    sep.Window.DrawBackground = under;
    sep.ViewStructure = 0;
    p->PaintSeparatorItem(sep, TRect{9 * cell + 22, y + 4, 9 * cell + 28, y + 26});
    TdxBarProgressControlDrawParams pr;
    pr.DC = dc;
    pr.Window.DrawBackground = under;
    // Only the position is set; the range is left at the defaults of the parameter record.
    pr.Position = 40;
    p->PaintProgressBar(pr, TRect{10 * cell, y + 4, 12 * cell - 4, y + 26});
    // Menu entries: selected with a shortcut, down with a check mark, disabled.
    for (int m = 0; m < 3; ++m) {
      TdxBarButtonLikeControlDrawParams q;
      q.DC = dc;
      q.PaintType = 1;
      q.Caption = m == 0 ? "Open" : m == 1 ? "Loop" : "Cut";
      q.ShortCutText = m == 0 ? "Ctrl+O" : "";
      q.ViewStructure = 3;
      q.IsButton = true;
      q.DrawSelected = m == 0;
      q.Down = m == 1;
      q.CheckMarkMode = m == 1;
      q.Enabled = m != 2;
      q.Glyph = m == 0 ? glyph.get() : nullptr;
      // This width must agree with the 22 passed to the submenu background below, or the entry and
      // the background behind it would place the icon column differently.
      q.Window.IconAreaSize = 22;
      q.Window.TextSize = 22;
      q.Window.BackgroundBrush = p->ToolbarBrush();
      TRect r{cols * cell + m * (menuW + 2), y + 4, cols * cell + m * (menuW + 2) + menuW, y + 26};
      // The Office 11 entries stand on their menu's background: the icon column shows through.
      if (p->Office11StyleFlag() && !p->IsSkinPainter())
        q.Window.DrawBackground = [p, r](HDC DC, const TRect& R) {
          // The menu background is laid out for the whole entry and clipped to R, so the icon
          // column stays at the entry's left whichever piece is asked for.
          Integer saved = SaveDC(DC);
          IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
          p->PaintSubMenuBackground(DC, r, 22, false);
          RestoreDC(DC, saved);
        };
      p->PaintButtonItem(q, r);
    }
  }
  // This is the only picture in the suite passed to ExpectGolden; the other tests hand theirs to
  // WriteReviewPicture. A change of cell sizes, order or captions above therefore needs a new
  // reference picture.
  ExpectGolden(b.get(), "looks");
}

// Captioned small buttons and large buttons in every state, per look, for a person to look at.
TEST_F(BarLooksGoldenTest, CaptionedAndLargeButtonsPerLook) {
  TSampleSkin skin;
  std::vector<std::unique_ptr<TdxBarPainter>> looks;
  looks.emplace_back(new TdxBarStandardPainter);
  looks.emplace_back(new TdxBarEnhancedPainter);
  looks.emplace_back(new TdxBarFlatPainter);
  looks.emplace_back(new TdxBarOffice11Painter);
  looks.emplace_back(new TdxBarSkinnedPainter(&skin));
  auto glyph = SampleGlyph();
  // One row holds both sizes: the small buttons from 4 to 26 and the large ones from 30 to 92.
  const int rowH = 96;
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(9 * 64 + 8, rowH * static_cast<int>(looks.size()));
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect{0, 0, b->Width(), b->Height()});
  b->Canvas()->Font()->SetName("Tahoma");
  b->Canvas()->Font()->SetSize(8);
  HDC dc = b->Canvas()->Handle();
  for (size_t row = 0; row < looks.size(); ++row) {
    TdxBarPainter* p = looks[row].get();
    int y = static_cast<int>(row) * rowH;
    TRect rowRect{0, y, b->Width(), y + rowH};
    p->PaintBarBackground(dc, rowRect, dsTop, false);
    auto under = [&](HDC DC, const TRect& R) {
      Integer saved = SaveDC(DC);
      IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
      p->PaintBarBackground(DC, rowRect, dsTop, false);
      RestoreDC(DC, saved);
    };
    // 0 normal, 1 hot, 2 pressed, 3 down, 4 down and hot, 5 disabled, 6 split hot on the arrow,
    // 7 split dropped down, 8 whole-button drop-down dropped down.
    for (int large = 0; large < 2; ++large)
      for (int state = 0; state < 9; ++state) {
        TdxBarButtonLikeControlDrawParams q;
        q.DC = dc;
        q.Glyph = glyph.get();
        q.Window.DrawBackground = under;
        q.ViewStructure = 3;
        q.ViewSize = large ? 2 : 0;
        q.GlyphLayout = glTop;
        // State 8 is the exception that makes the whole item open a menu: it is a drop-down but
        // not a button, while states 6 and 7 are both.
        q.IsButton = state != 8;
        q.Caption = "Play";
        q.DrawSelected = state == 1 || state == 2 || state == 4 || state == 6 || state == 7 || state == 8;
        // Part 1 is the arrow half, lit only in state 6. Other lit states use part 0, and -1
        // stands for no hot part.
        q.HotPartIndex = state == 6 ? 1 : q.DrawSelected ? 0 : -1;
        q.Pressed = state == 2;
        q.Down = state == 3 || state == 4;
        q.Enabled = state != 5;
        q.IsDropDown = state >= 6;
        q.DroppedDown = state >= 7;
        q.FlatDropped = p->IsFlatStyle() && q.DroppedDown;
        // True only in the flat style, for states 2 and 4. A button that is down but not hot,
        // state 3, keeps the ordinary text colours.
        q.SelectedTextColors = p->IsFlatStyle() && (q.Pressed || (q.Down && q.DrawSelected));
        // The two flags exclude each other unless the painter uses item style colours, in which
        // case this one stays true as well.
        q.FlatTextColors = !q.SelectedTextColors || p->UsesItemStyleColors();
        q.DropDownArrowSize = TSize{large ? p->LargeDropDownArrowWidth(nullptr) : p->DropDownArrowWidth(nullptr), 5};
        int x = state * 64 + 4;
        // State 3, for example, starts at x 196, so its small button ends at 256 and its large one
        // at 254, both short of the next column at 260.
        TRect r = large ? TRect{x, y + 30, x + 58, y + 92} : TRect{x, y + 4, x + 60, y + 26};
        p->CalculateDropDownButtonParts(q, q.PartRects, r);
        p->PaintButtonItem(q, r);
      }
  }
  WriteReviewPicture(b.get(), "looks-buttons");
}

// The application menu of the skinned look: frame, bands around the items and two buttons, for a
// person to look at.
TEST_F(BarLooksGoldenTest, SkinnedApplicationMenu) {
  TSampleSkin skin;
  TdxBarSkinnedPainter p(&skin);
  auto glyph = SampleGlyph();
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(240, 160);
  b->Canvas()->Font()->SetName("Tahoma");
  b->Canvas()->Font()->SetSize(8);
  HDC dc = b->Canvas()->Handle();
  TRect bounds{0, 0, 240, 160};
  TRect m = p.ApplicationMenuMargins();
  // The item area is what remains inside the look's own margins, less 2 pixels on every side. The
  // bands and the buttons below are placed from it, so they follow a change of margins.
  TRect items{bounds.left + m.left + 2, bounds.top + m.top + 2, bounds.right - m.right - 2, bounds.bottom - m.bottom - 2};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &items, white);
  DeleteObject(white);
  // The bands come before the frame, and the buttons come last, so that nothing painted later
  // covers them.
  p.PaintApplicationMenuBackground(dc, items, bounds, nullptr);
  p.PaintApplicationMenuFrame(dc, bounds);
  for (int i = 0; i < 2; ++i) {
    TdxBarButtonLikeControlDrawParams q;
    q.DC = dc;
    q.Glyph = glyph.get();
    q.ViewStructure = 3;
    q.Caption = i ? "Exit" : "Options";
    q.DrawSelected = i == 1;
    q.Window.DrawBackground = [&](HDC DC, const TRect& R) { p.PaintApplicationMenuBackground(DC, items, R, nullptr); };
    // The buttons hang 4 pixels below the item area and are 20 high. They end at 182 less the
    // bottom margin, so they fit the 160-pixel picture only if that margin is at least 22.
    TRect r{i ? 160 : 70, items.bottom + 4, i ? 230 : 156, items.bottom + 24};
    p.PaintApplicationMenuButton(q, r);
  }
  WriteReviewPicture(b.get(), "application-menu");
}

// Edit boxes (normal, selected, disabled) with their value area, and a combo list's border, per
// look, for a person to look at.
TEST_F(BarLooksGoldenTest, EditBoxesPerLook) {
  TSampleSkin skin;
  std::vector<std::unique_ptr<TdxBarPainter>> looks;
  looks.emplace_back(new TdxBarStandardPainter);
  looks.emplace_back(new TdxBarFlatPainter);
  looks.emplace_back(new TdxBarOffice11Painter);
  looks.emplace_back(new TdxBarSkinnedPainter(&skin));
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(4 * 70 + 2 * 84 + 4, 28 * static_cast<int>(looks.size()));
  b->Canvas()->Font()->SetName("Tahoma");
  b->Canvas()->Font()->SetSize(8);
  HDC dc = b->Canvas()->Handle();
  for (size_t row = 0; row < looks.size(); ++row) {
    TdxBarPainter* p = looks[row].get();
    int y = static_cast<int>(row) * 28;
    TRect rowRect{0, y, b->Width(), y + 28};
    p->PaintBarBackground(dc, rowRect, dsTop, false);
    for (int state = 0; state < 3; ++state) {
      TdxBarItemControlDrawParams q;
      q.DC = dc;
      q.DrawSelected = state == 1;
      q.Enabled = state != 2;
      q.Window.DrawBackground = [&](HDC DC, const TRect& R) {
        Integer saved = SaveDC(DC);
        IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
        p->PaintBarBackground(DC, rowRect, dsTop, false);
        RestoreDC(DC, saved);
      };
      TRect r{state * 70 + 4, y + 4, state * 70 + 66, y + 24};
      // The frame comes first and the field colour is then filled into r as this call leaves it.
      // Filling first would let the frame's drawing cover the value area.
      p->PaintEditFrame(q, r);
      // The field colour may be a system colour constant, which CreateSolidBrush does not
      // understand, so it is turned into a plain RGB value first.
      HBRUSH field = CreateSolidBrush(ColorToRGB(p->EditFieldColor(q)));
      FillRect(dc, &r, field);
      DeleteObject(field);
    }
    p->PaintComboListBorder(dc, clWindow, TRect{3 * 70 + 4, y + 2, 3 * 70 + 66, y + 26});
    // In-place sub-item headings: collapsed, and expanded while selected.
    for (int k = 0; k < 2; ++k) {
      TdxBarButtonLikeControlDrawParams q;
      q.DC = dc;
      q.Caption = "Recent";
      q.DrawSelected = k == 1;
      q.DropDownArrowSize = TSize{13, 4};
      // Unlike the edit boxes' callback, this one fits the background to R itself instead of
      // clipping a piece of the row.
      q.Window.DrawBackground = [&](HDC DC, const TRect& R) { p->PaintBarBackground(DC, R, dsTop, false); };
      p->PaintInPlaceSubItem(q, TRect{4 * 70 + 4 + k * 84, y + 4, 4 * 70 + 84 + k * 84, y + 24}, k == 1);
    }
  }
  WriteReviewPicture(b.get(), "edit-boxes");
  // Menu scroll buttons, expand buttons (plain and hot) and a status bar's size grip.
  auto m = std::make_unique<TBitmap>();
  m->SetPixelFormat(pf32bit);
  // Four buttons in cells of 60 pixels and a size grip of 24 make the width 264.
  m->SetSize(4 * 60 + 24, 24 * static_cast<int>(looks.size()));
  HDC mdc = m->Canvas()->Handle();
  for (size_t row = 0; row < looks.size(); ++row) {
    TdxBarPainter* p = looks[row].get();
    int y = static_cast<int>(row) * 24;
    TdxBarWindowMetrics w;
    w.DrawBackground = [&](HDC DC, const TRect& R) { p->PaintSubMenuBackground(DC, R, 0, false); };
    // The row is filled through the same callback that the expand buttons and the grip receive, so
    // what they repaint behind themselves comes from the same source. It captures the painter by
    // reference and is valid only within this pass of the loop.
    w.DrawBackground(mdc, TRect{0, y, m->Width(), y + 24});
    p->DrawScrollButton(mdc, TRect{2, y + 2, 58, y + 22}, true, 20, true);
    p->DrawScrollButton(mdc, TRect{62, y + 2, 118, y + 22}, false, 20, false);
    p->DrawSubMenuExpandButton(mdc, TRect{122, y + 2, 178, y + 22}, false, w);
    p->DrawSubMenuExpandButton(mdc, TRect{182, y + 2, 238, y + 22}, true, w);
    p->PaintStatusBarSizeGrip(mdc, TRect{240, y, 264, y + 24}, w);
  }
  WriteReviewPicture(m.get(), "menu-buttons");
}

}  // namespace
