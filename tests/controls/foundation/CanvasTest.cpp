/*
 * Draws through the canvas onto small in-memory sheets and reads the pixels back to check fills,
 * clipping, borders, text, regions and saved state. Many tests move the window origin, because
 * callers pass logical coordinates while sheets are read in device pixels: device = logical -
 * origin. Region arguments also carry ownership: a region passed with Keep stays with the caller,
 * otherwise the canvas or the combining region takes it over. Tests that depend on system colours
 * set them before painting, and those that compare shapes use text maps with # for painted pixels.
 */
#include "DrawingTestUtil.h"
#include "ImgList.h"
#include "cxGeometry.h"

namespace {

// A 16 x 16 tile whose every pixel is distinct.
std::unique_ptr<TBitmap> NumberedTile() {
  auto tile = std::make_unique<TBitmap>();
  tile->SetPixelFormat(pf32bit);
  tile->SetSize(16, 16);
  // Column and row go into separate bytes, at most 15 * 16 + 1 = 241, so they cannot overlap.
  // Pixel (2, 3) becomes 0x213100. The lowest byte stays 0, so no tile pixel equals the white
  // background.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) GetBitmapSurface(tile->Handle())->Pixel(x, y) = (x * 16 + 1) << 16 | (y * 16 + 1) << 8;
  return tile;
}

// The % operator keeps the sign of the dividend, so negative coordinates need the second step: for
// -13 and 16, -13 + 16 = 3, the tile column wanted left of zero.
int FloorMod(int a, int b) { return ((a % b) + b) % b; }

}  // namespace

class CanvasTest : public TDrawingTest {};

TEST_F(CanvasTest, TiledFillAnchorsTheTilesAtLogicalZero) {
  struct Case {
    TRect rect;
    TPoint windowOrg;
  } cases[] = {
      {{10, 10, 40, 20}, {0, 0}},     // columns 0..2, rows 0..1
      {{10, 10, 32, 20}, {0, 0}},     // Right on a tile edge: columns 0..1 only
      {{-13, -5, 9, 12}, {-20, -8}},  // negative logical coordinates are filled whole
  };
  auto tile = NumberedTile();
  for (const Case& c : cases) {
    TPixelSheet sheet(48, 32);
    // In the third case the origin (-20, -8) puts logical (-13, -5) at device (7, 3), so the
    // negative area is visible on the sheet.
    sheet.Canvas()->SetWindowOrg(c.windowOrg);
    sheet.Canvas()->FillRectOrTile(c.rect, tile.get());
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        int lx = x + c.windowOrg.x, ly = y + c.windowOrg.y;
        bool inside = IsXYInRect(c.rect, lx, ly);
        // The expected tile pixel depends on the logical position alone, not on the rectangle's
        // corner. A fill that began its first tile at rect.left would fail here.
        uint32_t want = inside ? GetBitmapSurface(tile->Handle())->Pixel(FloorMod(lx, 16), FloorMod(ly, 16)) : 0xFFFFFF;
        // The top byte is masked off because only the three colour bytes matter.
        ASSERT_EQ(sheet.Raw(x, y) & 0xFFFFFF, want & 0xFFFFFF)
            << "rect " << c.rect.left << "," << c.rect.top << " pixel " << lx << "," << ly;
      }
  }
}

TEST_F(CanvasTest, TiledFillWithExclusionTakesTheRectOutOfTheClip) {
  TPixelSheet sheet(20, 10);
  sheet.Canvas()->SetBrushColor(clRed);
  // Without a tile the brush colour fills the rectangle. Exclude then removes those 10 x 10 pixels
  // from the clip, so the blue fill of the whole 20 x 10 sheet only reaches the other 100.
  sheet.Canvas()->FillRectOrTile(TRect{0, 0, 10, 10}, nullptr, TcxFillExclusion::Exclude);
  sheet.Canvas()->FillRectWithColor(TRect{0, 0, 20, 10}, clBlue);
  EXPECT_EQ(sheet.Count(RGB(255, 0, 0)), 100);
  EXPECT_EQ(sheet.Count(RGB(0, 0, 255)), 100);
}

TEST_F(CanvasTest, CopyClipRegionWithoutClipIsTheLargeRectInLogicalCoordinates) {
  TPixelSheet sheet(10, 10);
  sheet.Canvas()->SetWindowOrg(TPoint{5, 7});
  // The returned region belongs to the caller, hence the unique_ptr. Its box is the 30000-pixel
  // square moved by the window origin: 0 + 5 and 0 + 7.
  std::unique_ptr<TcxRegion> r(sheet.Canvas()->CopyClipRegion());
  RECT box;
  GetRgnBox(r->Handle(), &box);
  EXPECT_EQ(box, (RECT{5, 7, 30005, 30007}));
  std::unique_ptr<TcxRegion> device(sheet.Canvas()->CopyClipRegion(TcxClipOrigin::Device));
  GetRgnBox(device->Handle(), &box);
  EXPECT_EQ(box, (RECT{0, 0, 30000, 30000}));
}

TEST_F(CanvasTest, ApplyClipRegionKeepsTheCallersRegionAndHonoursTheOrigin) {
  TPixelSheet sheet(20, 20);
  TcxCanvas* c = sheet.Canvas();
  c->SetWindowOrg(TPoint{3, 4});
  TcxRegion mine(CreateRectRgn(5, 6, 9, 10));
  // Keep is required, since mine lives on the stack and must not be deleted by the canvas. The
  // conversion to device coordinates must work on a copy too, as the unchanged box below shows.
  c->ApplyClipRegion(&mine, roSet, TcxRegionRelease::Keep);
  RECT box;
  GetRgnBox(mine.Handle(), &box);
  EXPECT_EQ(box, (RECT{5, 6, 9, 10}));
  c->FillRectWithColor(TRect{0, 0, 30, 30}, clBlack);
  // Logical (5, 6) is device (2, 2).
  EXPECT_EQ(sheet.Map(), Rows({"....................", "....................", "..####..............",
                               "..####..............", "..####..............", "..####..............",
                               "....................", "....................", "....................",
                               "....................", "....................", "....................",
                               "....................", "....................", "....................",
                               "....................", "....................", "....................",
                               "....................", "...................."}));
}

TEST_F(CanvasTest, ApplyClipRegionCombinesByOperation) {
  struct Case {
    TcxRegionOperation op;
    int count;
  } cases[] = {{roSet, 4}, {roAdd, 12}, {roSubtract, 6}, {roIntersect, 2}};
  for (const Case& k : cases) {
    TPixelSheet sheet(10, 1);
    TcxCanvas* c = sheet.Canvas();
    // The clip covers columns 0 to 7 and the new region 6 to 9. Set leaves 4 columns, subtract 0
    // to 5, and intersect 6 and 7.
    c->ClipToRect(TRect{0, 0, 8, 1});
    c->ApplyClipRegion(TcxRegion::CreateFromCoords(6, 0, 10, 1), k.op);
    c->FillRectWithColor(TRect{0, 0, 10, 1}, clBlack);
    // The 12 for roAdd is 8 + 4 with the shared columns 6 and 7 counted twice; the union paints
    // all 10 columns of the sheet.
    EXPECT_EQ(sheet.Count(RGB(0, 0, 0)), k.count == 12 ? 10 : k.count) << int(k.op);
  }
}

TEST_F(CanvasTest, PushAndPopClipRegionRestoreTheClip) {
  TPixelSheet sheet(10, 1);
  TcxCanvas* c = sheet.Canvas();
  c->ClipToRect(TRect{2, 0, 8, 1});
  c->PushClipRegion();
  c->ClipToRect(TRect{4, 0, 5, 1});
  c->PopClipRegion();
  c->PopClipRegion();  // empty: nothing
  c->FillRectWithColor(TRect{0, 0, 10, 1}, clBlack);
  // Columns 2 to 7 are the pushed clip. Had the narrower clip survived, only column 4 would be
  // painted.
  EXPECT_EQ(sheet.Map(), "..######..\n");
}

TEST_F(CanvasTest, DisabledTextIsEmbossedAndRightAlignmentKeepsTheShadowPixel) {
  SetSysColor(COLOR_BTNHIGHLIGHT, RGB(255, 255, 0));
  SetSysColor(COLOR_BTNSHADOW, RGB(0, 0, 255));
  // The background differs from the text, shadow and highlight colours, so any other colour found
  // on a sheet is ink.
  const COLORREF bg = RGB(0, 128, 0);
  for (TcxCanvasText align : {ctfLeft, ctfRight}) {
    TPixelSheet enabled(60, 20, bg), disabled(60, 20, bg);
    for (TPixelSheet* s : {&enabled, &disabled}) {
      LOGFONT lf{};
      lf.lfHeight = -13;
      lf.lfQuality = NONANTIALIASED_QUALITY;  // whole pixels, so the two copies can be told apart
      s->Canvas()->Font()->SetHandle(CreateFontIndirect(&lf));
      s->Canvas()->Font()->SetColor(clBlack);
      // A clear brush keeps the text background from being painted, which would otherwise count as
      // ink in the extents below.
      s->Canvas()->Brush()->SetStyle(bsClear);
      s->Canvas()->ClipToRect(TRect{4, 2, 56, 18});
      s->Canvas()->PaintText("HIM", TRect{4, 2, 56, 18}, align | ctfSingleLine | ctfVCenter, s == &enabled);
    }
    int shadowInk = 0, highlight = 0;
    const COLORREF shadow = RGB(0, 0, 255), light = RGB(255, 255, 0);
    // Stops one short of the 60 x 20 sheet on both axes because the loop also reads the pixel at x
    // + 1, y + 1.
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 59; ++x) {
        if (disabled.At(x, y) != shadow) continue;
        ++shadowInk;
        // The highlight copy lies one pixel right and down wherever the shadow does not cover it.
        COLORREF below = disabled.At(x + 1, y + 1);
        EXPECT_TRUE(below == shadow || below == light) << x << "," << y << " align " << align;
        highlight += below == light;
      }
    EXPECT_GT(shadowInk, 10);
    EXPECT_GT(highlight, 5);
    // The enabled text sits one pixel further right when right-aligned: room for the shadow.
    int enabledRight = 0, disabledRight = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) {
        if (enabled.At(x, y) != bg) enabledRight = std::max(enabledRight, x);
        if (disabled.At(x, y) == RGB(0, 0, 255)) disabledRight = std::max(disabledRight, x);
      }
    if (align == ctfRight) {
      // The highlight lies one pixel right of the shadow copy. Moving the shadow copy left by one
      // lets the highlight end in the column where enabled text ends.
      EXPECT_EQ(disabledRight, enabledRight - 1);
    } else {
      EXPECT_EQ(disabledRight, enabledRight);
    }
  }
}

TEST_F(CanvasTest, PaintTextRestoresBrushStyleAndFontColour) {
  TPixelSheet sheet(40, 20);
  TcxCanvas* c = sheet.Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Font()->SetColor(clRed);
  // The disabled path paints in other colours, so it is the one that has to put back the caller's
  // brush style and font colour.
  c->PaintText("ab", TRect{0, 0, 40, 20}, ctfSingleLine, false);
  EXPECT_EQ(c->Brush()->Style(), bsSolid);
  EXPECT_EQ(c->Font()->Color(), clRed);
  // Empty text has no expectation of its own; the call only has to return normally.
  c->PaintText("", TRect{0, 0, 40, 20}, ctfSingleLine, true);
}

TEST_F(CanvasTest, FillRectWithColorSkipsNoneAndKeepsTheBrushForDefault) {
  struct Case {
    // clNone leaves the white sheet untouched, clDefault paints with the brush already set, here
    // lime, and a real colour takes precedence over that brush.
    TColor color;
    COLORREF expect;
  } cases[] = {{clNone, RGB(255, 255, 255)}, {clDefault, RGB(0, 255, 0)}, {clRed, RGB(255, 0, 0)}};
  for (const Case& k : cases) {
    TPixelSheet sheet(4, 4);
    sheet.Canvas()->Brush()->SetColor(clLime);
    sheet.Canvas()->FillRectWithColor(TRect{0, 0, 4, 4}, k.color);
    EXPECT_EQ(sheet.At(2, 2), k.expect) << std::hex << k.color;
  }
}

TEST_F(CanvasTest, RoundRegionStartsOnePixelIn) {
  std::unique_ptr<TcxRegion> r(TcxRegion::CreateRound(0, 0, 10, 10, 4, 4));
  RECT box;
  GetRgnBox(r->Handle(), &box);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 1);
}

TEST_F(CanvasTest, RegionsCombineCompareAndOffset) {
  TcxRegion a(CreateRectRgn(0, 0, 10, 10));
  // Subtracting columns 5 to 9 from 0 to 9 leaves 0 to 4, the same shape as half. The offset then
  // moves it to 5 to 9, so equality must fail.
  a.CombineWith(TcxRegion::CreateFromCoords(5, 0, 10, 10), roSubtract);
  std::unique_ptr<TcxRegion> half(TcxRegion::CreateFromCoords(0, 0, 5, 10));
  EXPECT_TRUE(a.EqualsRegion(half.get()));
  a.Offset(5, 0);
  EXPECT_FALSE(a.EqualsRegion(half.get()));
  EXPECT_FALSE(a.EqualsRegion(nullptr));
  // half is owned by its unique_ptr. Without Keep it would be freed here and again at the end of
  // the test.
  a.CombineWith(half.get(), roSet, TcxRegionRelease::Keep);
  EXPECT_TRUE(a.EqualsRegion(half.get()));
  // A rectangle of zero width is empty whatever its coordinates, and two empty regions count as
  // equal.
  std::unique_ptr<TcxRegion> e1(TcxRegion::CreateEmpty()), e2(TcxRegion::CreateFromCoords(3, 3, 3, 9));
  EXPECT_TRUE(e1->IsEmpty());
  EXPECT_TRUE(e1->EqualsRegion(e2.get()));
  a.FreeRegionHandle();
  EXPECT_EQ(a.Handle(), nullptr);
}

TEST_F(CanvasTest, SolidBordersAreClampedToTheRect) {
  TPixelSheet sheet(8, 6);
  // Each strip covers the whole 4 x 3 rect; nothing outside it.
  sheet.Canvas()->PaintBordersSolid(TRect{2, 1, 6, 4}, clBlack, 10, cxBordersAll);
  EXPECT_EQ(sheet.Map(), Rows({"........", "..####..", "..####..", "..####..", "........", "........"}));
  TPixelSheet thin(6, 5);
  thin.Canvas()->PaintBordersSolid(TRect{0, 0, 6, 5}, clBlack, 1, TcxBorders{bLeft, bBottom});
  EXPECT_EQ(thin.Map(), Rows({"#.....", "#.....", "#.....", "#.....", "######"}));
}

TEST_F(CanvasTest, TwoColourStripsGiveTheCornersToTheRightAndBottomColour) {
  TPixelSheet sheet(4, 4);
  // The left and top strips take the first colour, the right and bottom strips the second. Where
  // they meet, the second wins, so red keeps only the top-left corner.
  sheet.Canvas()->PaintBorderStrips(TRect{0, 0, 4, 4}, clRed, clBlue, cxBordersAll, 1);
  const COLORREF R = RGB(255, 0, 0), B = RGB(0, 0, 255);
  EXPECT_EQ(sheet.At(0, 0), R);
  EXPECT_EQ(sheet.At(3, 0), B);  // top-right
  EXPECT_EQ(sheet.At(0, 3), B);  // bottom-left
  EXPECT_EQ(sheet.At(3, 3), B);
  EXPECT_EQ(sheet.At(1, 0), R);
  EXPECT_EQ(sheet.At(0, 1), R);
  EXPECT_EQ(sheet.At(1, 1), RGB(255, 255, 255));
}

TEST_F(CanvasTest, Edges3DTakeTheirColourPairs) {
  struct Case {
    TcxEdgeStyle style;
    TcxEdgeLayer layer;
    TColor topLeft, bottomRight;
  } cases[] = {
      {TcxEdgeStyle::Raised, TcxEdgeLayer::Outer, cl3DLight, cl3DDkShadow},
      {TcxEdgeStyle::Raised, TcxEdgeLayer::Inner, clBtnHighlight, clBtnShadow},
      {TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer, clBtnShadow, clBtnHighlight},
      {TcxEdgeStyle::Sunken, TcxEdgeLayer::Inner, cl3DDkShadow, cl3DLight},
  };
  // Four distinct values let a pixel reveal which system colour was used; with shared values a
  // swapped pair could go unnoticed.
  SetSysColor(COLOR_3DLIGHT, RGB(1, 1, 1));
  SetSysColor(COLOR_3DDKSHADOW, RGB(2, 2, 2));
  SetSysColor(COLOR_BTNHIGHLIGHT, RGB(3, 3, 3));
  SetSysColor(COLOR_BTNSHADOW, RGB(4, 4, 4));
  for (const Case& k : cases) {
    TPixelSheet sheet(5, 5);
    sheet.Canvas()->Paint3DEdge(TRect{0, 0, 5, 5}, k.style, k.layer);
    // Both samples avoid the corners: (1, 0) lies on the top edge and (4, 2) on the right edge.
    EXPECT_EQ(sheet.At(1, 0), ColorToRGB(k.topLeft));
    EXPECT_EQ(sheet.At(4, 2), ColorToRGB(k.bottomRight));
  }
}

TEST_F(CanvasTest, FocusFrameTwiceRemovesItAndInvertRectInverts) {
  TPixelSheet sheet(8, 8, RGB(10, 20, 30));
  sheet.Canvas()->PaintFocusFrame(TRect{1, 1, 7, 7});
  EXPECT_GT(64 - sheet.Count(RGB(10, 20, 30)), 0);
  // The frame is drawn by inversion, so painting the same rectangle again brings all 64 pixels
  // back. Erasing therefore needs exactly the rectangle that was drawn.
  sheet.Canvas()->PaintFocusFrame(TRect{1, 1, 7, 7});
  EXPECT_EQ(sheet.Count(RGB(10, 20, 30)), 64);
  sheet.Canvas()->InvertRect(TRect{0, 0, 2, 1});
  // Each channel becomes 255 minus itself: 10, 20, 30 turn into 245, 235, 225. Right is exclusive,
  // so column 2 keeps its colour.
  EXPECT_EQ(sheet.At(0, 0), RGB(245, 235, 225));
  EXPECT_EQ(sheet.At(2, 0), RGB(10, 20, 30));
  EXPECT_EQ(sheet.Canvas()->CopyMode(), cmSrcCopy);
}

TEST_F(CanvasTest, StateStacksRestoreWhatTheySaved) {
  TPixelSheet sheet(4, 4);
  TcxCanvas* c = sheet.Canvas();
  c->Font()->SetColor(clRed);
  c->Brush()->SetColor(clGreen);
  c->Pen()->SetWidth(3);
  c->SetWindowOrg(TPoint{1, 1});
  // One push saves the drawing objects and the device context together, so both counts become 1
  // and a single pop has to undo both.
  c->PushCanvasState();
  c->Font()->SetColor(clBlue);
  c->Brush()->SetColor(clYellow);
  c->Pen()->SetWidth(1);
  c->SetWindowOrg(TPoint{7, 7});
  EXPECT_EQ(c->SavedStateCount(), 1);
  EXPECT_EQ(c->SavedDCCount(), 1);
  c->PopCanvasState();
  EXPECT_EQ(c->Font()->Color(), clRed);
  EXPECT_EQ(c->Brush()->Color(), clGreen);
  EXPECT_EQ(c->Pen()->Width(), 3);
  EXPECT_EQ(c->WindowOrg(), (TPoint{1, 1}));
  EXPECT_EQ(c->SavedDCCount(), 0);
  // Empty stacks: nothing happens.
  c->PopCanvasState();
  c->PopSavedDC();
  c->PopClipRegion();
  EXPECT_EQ(c->WindowOrg(), (TPoint{1, 1}));
}

// Run under the address sanitizer's leak checker: what is left on the stacks is freed.
TEST_F(CanvasTest, DestroyingACanvasFreesWhatIsStillSaved) {
  TPixelSheet sheet(4, 4);
  // A second canvas on the sheet's bitmap, created on the heap so that it can be destroyed while
  // the bitmap is still alive.
  auto* c = new TcxCanvas(sheet.Bitmap()->Canvas());
  c->PushClipRegion();
  c->PushClipRegion();
  c->PushCanvasState();
  c->PushSavedDC();
  // Only the two clip regions are counted: canvas states and saved device contexts have counts of
  // their own.
  EXPECT_EQ(c->SavedRegionCount(), 2);
  delete c;
}

TEST_F(CanvasTest, MeasureTextRectAlignsTheMeasuredRect) {
  TPixelSheet sheet(4, 4);
  TcxCanvas* c = sheet.Canvas();
  TSize s = c->MeasureTextSize("Hello");
  ASSERT_GT(s.cx, 0);
  struct Case {
    TcxCanvasText flags;
    TPoint topLeft;
  } cases[] = {{ctfLeft | ctfSingleLine, {0, 0}},
               {ctfRight | ctfSingleLine, {100 - s.cx, 0}},
               {ctfCenter | ctfSingleLine, {(100 - s.cx) / 2, 0}},
               {ctfBottom | ctfSingleLine, {0, 50 - s.cy}},
               {ctfVCenter | ctfSingleLine, {0, (50 - s.cy) / 2}}};
  for (const Case& k : cases) {
    TRect r{0, 0, 100, 50};
    // The rectangle goes in as the space available and comes back as the box of the text within
    // it. For text 30 wide, ctfRight gives left = 100 - 30 = 70 and ctfCenter gives 35.
    c->MeasureTextRect("Hello", r, k.flags);
    EXPECT_EQ((TPoint{r.left, r.top}), k.topLeft) << k.flags;
    EXPECT_EQ(r.right - r.left, s.cx);
  }
  // Empty text must leave the rectangle alone, including its position away from zero.
  TRect none{3, 4, 3, 4};
  c->MeasureTextRect("", none, ctfLeft);
  EXPECT_EQ(none, (TRect{3, 4, 3, 4}));
}

TEST_F(CanvasTest, CanvasFlagsConvertToDrawTextFlags) {
  // Prefix handling is inverted: DT_NOPREFIX is set unless ctfShowPrefix is given. Word break
  // brings DT_EDITCONTROL along unless ctfPlainWordBreak removes it, and that flag alone adds
  // nothing. Left and top add no bits because DT_LEFT and DT_TOP are zero.
  struct Case {
    TcxCanvasText in;
    UINT out;
  } cases[] = {
      {ctfLeft | ctfTop, DT_NOPREFIX},
      {ctfRight | ctfBottom | ctfSingleLine, DT_NOPREFIX | DT_RIGHT | DT_BOTTOM | DT_SINGLELINE},
      {ctfCenter | ctfVCenter | ctfNoClip | ctfExpandTabs, DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_NOCLIP | DT_EXPANDTABS},
      {ctfShowPrefix, 0},
      {ctfWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {ctfWordBreak | ctfPlainWordBreak, DT_NOPREFIX | DT_WORDBREAK},
      {ctfPlainWordBreak, DT_NOPREFIX},
      {ctfEndEllipsis | ctfCalcRect | ctfPathEllipsis, DT_NOPREFIX | DT_END_ELLIPSIS | DT_CALCRECT | DT_PATH_ELLIPSIS},
  };
  for (const Case& k : cases) EXPECT_EQ(CanvasFlagsToDrawTextFlags(k.in), k.out) << std::hex << k.in;
}

TEST_F(CanvasTest, TakeObjectsFromDCCopiesFontBrushAndPen) {
  TPixelSheet source(4, 4), target(4, 4);
  HDC dc = source.DC();
  LOGFONT lf{};
  lf.lfHeight = -17;
  std::strcpy(lf.lfFaceName, "Tahoma");
  HFONT font = CreateFontIndirect(&lf);
  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_DOT, 1, RGB(4, 5, 6));
  // The previous objects are kept because a GDI object should not be deleted while it is selected
  // into a device context; they go back in before the deletions below.
  HGDIOBJ of = SelectObject(dc, font), ob = SelectObject(dc, brush), op = SelectObject(dc, pen);
  // A LOGFONT holds no colour, so the font colour has to come from the device context's text
  // colour, just as the pen mode comes from its raster operation.
  SetTextColor(dc, RGB(7, 8, 9));
  SetROP2(dc, R2_XORPEN);
  target.Canvas()->TakeObjectsFromDC(dc);
  SelectObject(dc, of);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  // The source objects are gone before the checks, so the canvas must hold copies and not these
  // handles.
  DeleteObject(font);
  DeleteObject(brush);
  DeleteObject(pen);
  TcxCanvas* c = target.Canvas();
  EXPECT_EQ(c->Font()->Height(), -17);
  EXPECT_EQ(c->Font()->Color(), TColor(RGB(7, 8, 9)));
  EXPECT_EQ(c->Brush()->Style(), bsCross);
  EXPECT_EQ(c->Brush()->Color(), TColor(RGB(1, 2, 3)));
  EXPECT_EQ(c->Pen()->Style(), psDot);
  EXPECT_EQ(c->Pen()->Color(), TColor(RGB(4, 5, 6)));
  EXPECT_EQ(c->Pen()->Mode(), pmXor);
}

TEST_F(CanvasTest, SharedScreenCanvasMeasuresAndEndsWithTheUnit) {
  TcxCanvas* c = SharedScreenCanvas();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(SharedScreenCanvas(), c);
  EXPECT_NE(c->Handle(), nullptr);
  EXPECT_GT(c->WidthOfText("Wide text"), c->WidthOfText("W"));
  // After this call c must not be used any more. The unit is initialised again below so that tests
  // running later in the same process still find a shared canvas.
  FinalizecxGraphics();
  EXPECT_EQ(SharedScreenCanvas(), nullptr);
  InitializecxGraphics();
  EXPECT_NE(SharedScreenCanvas(), nullptr);
}

TEST_F(CanvasTest, FontAngleRecreatesTheFont) {
  // Escapement is in tenths of a degree, so 90 becomes 900. A rotated font also asks for TrueType
  // only, and an angle of 0 returns to the default precision.
  struct Case {
    Integer degrees;
    LONG escapement;
    BYTE precision;
  } cases[] = {{90, 900, OUT_TT_ONLY_PRECIS}, {0, 0, OUT_DEFAULT_PRECIS}};
  for (const Case& k : cases) {
    TPixelSheet sheet(4, 4);
    TcxCanvas* c = sheet.Canvas();
    c->Font()->SetHeight(-15);
    c->SetFontAngle(k.degrees);
    LOGFONT lf{};
    ASSERT_TRUE(ReadLogFont(c->Font()->Handle(), lf));
    EXPECT_EQ(lf.lfEscapement, k.escapement);
    EXPECT_EQ(lf.lfOutPrecision, k.precision);
    // The font is created anew for the angle, so the height set before has to be carried over.
    EXPECT_EQ(lf.lfHeight, -15);
  }
}

TEST_F(CanvasTest, ImagesFromAListAreDrawnWithTheDCKept) {
  TCustomImageList images(4, 4);
  TBitmap red(4, 4);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect{0, 0, 4, 4});
  images.Add(&red, nullptr);
  TPixelSheet sheet(10, 10);
  sheet.Canvas()->SetWindowOrg(TPoint{1, 1});
  // Logical (3, 3) with origin (1, 1) is device (2, 2). The 4 x 4 image gives the 16 red pixels
  // counted below, so the two calls after this one must add none.
  sheet.Canvas()->DrawImageFromList(&images, 3, 3, 0, true);
  sheet.Canvas()->DrawImageFromList(&images, 0, 0, 1, true);  // no such image
  sheet.Canvas()->DrawImageFromList(nullptr, 0, 0, 0, true);
  EXPECT_EQ(sheet.Count(RGB(255, 0, 0)), 16);
  EXPECT_EQ(sheet.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(sheet.Canvas()->WindowOrg(), (TPoint{1, 1}));
  // Drawing an image may save the device context, but each save has to be matched, including when
  // there is nothing to draw.
  EXPECT_EQ(sheet.Canvas()->SavedDCCount(), 0);
}

TEST_F(CanvasTest, MultiLineTextIsPlacedVerticallyByItsWrappedHeight) {
  const String text = "one two three four five";
  const TRect r{0, 0, 60, 100};
  TPixelSheet probe(4, 4);
  // Only the width of 60 limits the text; the height starts at 0 and is filled in by the
  // measurement.
  TRect m{0, 0, 60, 0};
  probe.Canvas()->MeasureTextRect(text, m, ctfLeft | ctfTop | ctfWordBreak);
  const int h = m.bottom - m.top;
  ASSERT_GT(h, probe.Canvas()->HeightOfText("Wg"));  // more than one line
  struct Case {
    TcxCanvasText place;
    bool enabled;
    // Expected top of the text block in a rectangle 100 high. Disabled text at the bottom sits one
    // pixel higher, leaving room for the highlight copy below it.
    int top;
  } cases[] = {{ctfVCenter, true, (100 - h) / 2}, {ctfBottom, true, 100 - h}, {ctfBottom, false, 100 - h - 1}};
  for (const Case& k : cases) {
    TPixelSheet placed(60, 100), shifted(60, 100);
    placed.Canvas()->PaintText(text, r, ctfLeft | ctfWordBreak | k.place, k.enabled);
    // DrawText honours vertical centring and bottom alignment for single lines only, so the canvas
    // has to place wrapped text itself. Drawing top-aligned from the computed position must give
    // the same picture.
    shifted.Canvas()->PaintText(text, TRect{0, k.top, 60, 100}, ctfLeft | ctfWordBreak | ctfTop, k.enabled);
    EXPECT_EQ(placed.Map(), shifted.Map()) << k.place << " " << k.enabled;
    // The sheet has 60 x 100 = 6000 pixels. This rules out two blank sheets passing as equal.
    EXPECT_NE(placed.Count(RGB(255, 255, 255)), 6000);
  }
}
