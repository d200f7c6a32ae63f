/*
 * Checks drawing helpers by calling them on in-memory sheets, bitmaps and real forms, then reading
 * back pixels, sizes and strings. Text expectations are mostly measured on the same DC as the call
 * under test, so they hold for whatever font is selected there. System colours are set before the
 * calls that read them. The tests that create a font or cursor put the previous one back before
 * deleting theirs. ParentImageTest starts the theme and graphics units itself and paints from a
 * live form, while the other fixture takes its whole setup from TDrawingTest.
 */
#include "DrawingTestUtil.h"
#include "platform/vcl/VclTestUtil.h"

#include "dxOffice11.h"
#include "dxUxTheme.h"

#include <cstring>

class DrawingFunctionsTest : public TDrawingTest {};

TEST_F(DrawingFunctionsTest, MixSystemColorsMixesByPercentOrAnswersTheHighlight) {
  SetSysColor(COLOR_HIGHLIGHT, RGB(10, 36, 106));
  SetSysColor(COLOR_WINDOW, RGB(255, 255, 255));
  // The percentages apply to face, highlight and window in that order, and each product is rounded
  // before adding. Green of the signed case shows it: -4 + 10.8 + 183.6 would round to 190 as a
  // sum, but -4 + 11 + 184 gives the expected 191.
  struct Case {
    COLORREF face;
    int8_t f, h, w;
    COLORREF expect;
  } cases[] = {
      {RGB(255, 255, 255), 14, 44, 40, RGB(10, 36, 106)},  // white face: the highlight unchanged
      {RGB(0, 0, 0), 14, 44, 40, RGB(10, 36, 106)},
      // 200*14% + 10*44% + 255*40% = 28 + 4 + 102
      {RGB(200, 200, 200), 14, 44, 40, RGB(134, 146, 177)},
      // signed percentages: -2% of 200 = -4; 30% of 10 = 3; 72% of 255 = 184
      {RGB(200, 200, 200), -2, 30, 72, RGB(183, 191, 212)},
      {RGB(200, 200, 200), 100, 100, 100, RGB(255, 255, 255)},  // clamped
  };
  for (const Case& k : cases) {
    // The function takes only percentages and reads the colours at the call, so the face must be
    // set before each one.
    SetSysColor(COLOR_BTNFACE, k.face);
    EXPECT_EQ(static_cast<COLORREF>(MixSystemColors(k.f, k.h, k.w)), k.expect) << std::hex << k.face;
  }
}

TEST_F(DrawingFunctionsTest, ChannelsAndPixels) {
  EXPECT_EQ(ClampChannel(-5), 0);
  EXPECT_EQ(ClampChannel(300), 255);
  EXPECT_EQ(ClampChannel(17), 17);
  EXPECT_EQ(RoundClampChannel(254.6), 255);
  EXPECT_EQ(RoundClampChannel(-0.7), 0);
  EXPECT_EQ(RoundClampChannel(10.4), 10);
  SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  // A COLORREF keeps red in its low byte, a pixel keeps it in bits 16 to 23, so red and blue swap
  // places. The second argument becomes the top byte.
  EXPECT_EQ(ColorToPixel(TColor(RGB(0x11, 0x22, 0x33)), 0x80), 0x80112233u);
  // A system colour is looked up first, here RGB(1, 2, 3), and the top byte is 0 when left out.
  EXPECT_EQ(ColorToPixel(clBtnFace), 0x00010203u);
}

TEST_F(DrawingFunctionsTest, TextRectForTwoRowsIsNarrowButHoldsTheWidestWord) {
  TPixelSheet sheet(4, 4);
  HDC dc = sheet.DC();
  // Measuring goes through the bare DC, so the canvas font has to be selected into it by hand.
  SelectObject(dc, sheet.Canvas()->Font()->Handle());
  const String text = "one two three extraordinarily four five";
  TSize line = MeasureTextOnDC(dc, "Wg");
  TSize widest = MeasureTextOnDC(dc, "extraordinarily");
  TSize single = MeasureTextOnDC(dc, text);
  TRect r = ComputeTextRectForRows(dc, text, 2, false);
  // The widest word cannot be broken, which sets the lower limit; a width as large as the single
  // line would mean no wrapping was done.
  EXPECT_GE(r.right, widest.cx);
  EXPECT_LT(r.right, single.cx);
  EXPECT_LE(r.bottom, 2 * line.cy);
  // One pixel narrower needs a third line.
  TRect narrower{0, 0, r.right - 1, 1};
  // DT_CALCRECT draws nothing and sets the bottom to the height the text needs, so the starting
  // height of 1 has no effect. This proves r.right is the smallest width that holds two rows.
  DrawTextOnDC(dc, text, narrower, DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK);
  EXPECT_GT(narrower.bottom, 2 * line.cy);
  // With true the height is exactly that of the rows asked for; with false the check above only
  // caps it.
  TRect full = ComputeTextRectForRows(dc, text, 2, true);
  EXPECT_EQ(full.bottom, 2 * line.cy);
  EXPECT_EQ(ComputeTextRectForRows(dc, text, 0, true), (TRect{0, 0, 0, 0}));
  TRect one = ComputeTextRectForRows(dc, text, 1, false);
  EXPECT_EQ(one.right, single.cx);
}

TEST_F(DrawingFunctionsTest, WrapTextToLinesBreaksBetweenWords) {
  TPixelSheet sheet(4, 4);
  TcxCanvas* c = sheet.Canvas();
  SelectObject(c->Handle(), c->Font()->Handle());
  Integer twoWords = MeasureTextOnDC(c->Handle(), "ab cd").cx;
  Integer firstWide = MeasureTextOnDC(c->Handle(), "abcdefgh").cx;
  Integer twoSpaces = MeasureTextOnDC(c->Handle(), "aa  ").cx;
  // At twoWords, "ab cd" fills the width exactly and still fits. At firstWide - 1 the first word
  // is one pixel too wide: it is not split but moves down, leaving an empty line before it.
  struct Case {
    String text;
    Integer width;
    std::vector<String> lines;
  } cases[] = {
      {"ab cd ef", twoWords, {"ab cd", "ef"}},
      {"abcdefgh ij", firstWide - 1, {"", "abcdefgh", "ij"}},  // a first word wider than the rect
      {"ab", 1000, {"ab"}},
      {"ab  cd", twoWords, {"ab  ", "cd"}},  // a second space is a word of its own
      {"aa   bb", twoSpaces, {"aa  ", " bb"}},  // so is a third: the next line starts with it
      {" abcdefgh ij", firstWide - 1, {"", "abcdefgh", "ij"}},  // a leading single space is skipped
  };
  for (const Case& k : cases) {
    // A fresh list for each case, so lines from the previous one cannot mix in.
    TStringList lines;
    WrapTextToLines(k.text, c, TRect{0, 0, k.width, 20}, &lines);
    std::vector<String> got;
    for (Integer i = 0; i < lines.Count(); ++i) got.push_back(lines.Strings(i));
    EXPECT_EQ(got, k.lines) << k.text;
  }
}

TEST_F(DrawingFunctionsTest, ShortenTextToWidthFitsTheTextAndRestoresTheFont) {
  TPixelSheet sheet(4, 4);
  HDC dc = sheet.DC();
  HFONT original = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  LOGFONT lf{};
  // A negative height asks for the character height, without the internal leading that a positive
  // cell height includes.
  lf.lfHeight = -20;
  HFONT big = CreateFontIndirect(&lf);
  EXPECT_EQ(ShortenTextToWidth(dc, big, "Some text", 0), "");
  EXPECT_EQ(ShortenTextToWidth(dc, big, "", 100), "");
  EXPECT_EQ(ShortenTextToWidth(dc, big, "Fits", 1000), "Fits");
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), original);
  // A long text (beyond any fixed buffer) comes back short enough, ending in the ellipsis.
  String longText(5000, 'x');
  String shortened = ShortenTextToWidth(dc, big, longText, 80);
  // Loose limits, since the exact number of characters that fit in 80 pixels depends on the font.
  EXPECT_LT(shortened.size(), 40u);
  EXPECT_GT(shortened.size(), 3u);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), original);
  // The function has put the original font back, so the big one must be selected again to measure
  // the result in the font it was shortened for.
  SelectObject(dc, big);
  TSize s;
  TextExtentOnDC(dc, shortened, s);
  EXPECT_LE(s.cx, 80);
  // A font must not be deleted while it is selected into a DC, so this comes before DeleteObject.
  SelectObject(dc, original);
  // Without a DC the screen's is used.
  EXPECT_EQ(ShortenTextToWidth(nullptr, nullptr, "Fits", 1000), "Fits");
  DeleteObject(big);
}

TEST_F(DrawingFunctionsTest, AbbreviateByLastCharForEastAsianAndArabicTexts) {
  // For Arabic the text decides: "Abc" gives false, a two-byte start true. The empty Big5 text
  // shows that there the charset alone is enough, while the same Chinese character under ANSI or
  // the default charset gives false.
  struct Case {
    Byte charset;
    String text;
    bool expect;
  } cases[] = {
      {ARABIC_CHARSET, "Abc", false},
      {ARABIC_CHARSET, "\xD8\xB9\xD8\xB1", true},  // starts with a two-byte character
      {GB2312_CHARSET, "\xE4\xB8\xAD", true},
      {CHINESEBIG5_CHARSET, "", true},
      {ANSI_CHARSET, "\xE4\xB8\xAD", false},
      {DEFAULT_CHARSET, "\xE4\xB8\xAD", false},
      {ANSI_CHARSET, "", false},
  };
  for (const Case& k : cases) EXPECT_EQ(AbbreviateByLastChar(k.charset, k.text), k.expect) << int(k.charset);
}

TEST_F(DrawingFunctionsTest, TextRoutinesTakeCounts) {
  TPixelSheet sheet(4, 4);
  HDC dc = sheet.DC();
  TSize all, two;
  ASSERT_TRUE(TextExtentOnDC(dc, "abcd", all));
  // The count limits measuring to the first two characters, so the result must match "ab" measured
  // whole.
  ASSERT_TRUE(TextExtentOnDC(dc, "abcd", two, 2));
  TSize ab;
  TextExtentOnDC(dc, "ab", ab);
  EXPECT_EQ(two.cx, ab.cx);
  EXPECT_GT(all.cx, two.cx);
  TRect r{0, 0, 0, 0};
  // DrawText returns the text height, and DT_CALCRECT also writes the width into the rect.
  EXPECT_EQ(DrawTextOnDC(dc, "ab", r, DT_CALCRECT | DT_SINGLELINE), ab.cy);
  EXPECT_EQ(r.right, ab.cx);
}

TEST_F(DrawingFunctionsTest, PixelsRoundTripThroughBitmaps) {
  std::unique_ptr<TBitmap> b(NewSizedBitmap(3, 2, pf32bit));
  EXPECT_EQ(b->PixelFormat(), pf32bit);
  TRGBColors pixels = {1, 2, 3, 4, 5, 6};
  // With true the first values are the top row, and the call empties the vector. Pixel (2, 0) is
  // then index 2, value 3, and pixel (0, 1) is index 3, value 4.
  WriteBitmapPixels(b.get(), pixels, true);
  EXPECT_TRUE(pixels.empty());
  EXPECT_EQ(GetBitmapSurface(b->Handle())->Pixel(2, 0), 3u);
  EXPECT_EQ(GetBitmapSurface(b->Handle())->Pixel(0, 1), 4u);
  TRGBColors back;
  ReadBitmapPixels(b.get(), false, back);  // bottom-up
  EXPECT_EQ(back, (TRGBColors{4, 5, 6, 1, 2, 3}));
  BITMAPINFOHEADER h;
  InitBitmapInfoFor(h, b.get(), true);
  // A negative height in the header marks rows stored from the top down.
  EXPECT_EQ(h.biHeight, -2);
  EXPECT_EQ(h.biBitCount, 32);
}

TEST_F(DrawingFunctionsTest, CopyDCToBitmapTakesTheArea) {
  TPixelSheet sheet(10, 10, RGB(0, 0, 255));
  sheet.SetRaw(3, 4, 0x00FF0000);
  // Right and bottom are exclusive: 6 - 3 = 3 wide, 6 - 4 = 2 high. Sheet pixel (3, 4) lands at
  // (0, 0), and (1, 1) comes from the blue (4, 5).
  std::unique_ptr<TBitmap> b(CopyDCToBitmap(sheet.DC(), TRect{3, 4, 6, 6}));
  EXPECT_EQ(b->Width(), 3);
  EXPECT_EQ(b->Height(), 2);
  EXPECT_EQ(GetBitmapSurface(b->Handle())->Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(GetBitmapSurface(b->Handle())->Pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(DrawingFunctionsTest, RectHelpers) {
  TRect r{1, 2, 30, 40};
  // The rect serves as four margins: 1 + 1 and 2 + 2 move the left and top in, 30 - 3 and 40 - 4
  // the right and bottom.
  DeflateRectInPlaceByMargins(r, TRect{1, 2, 3, 4});
  EXPECT_EQ(r, (TRect{2, 4, 27, 36}));
  EXPECT_TRUE(RectSizesEqual(TRect{0, 0, 5, 6}, TRect{10, 10, 15, 16}));
  EXPECT_FALSE(RectSizesEqual(TRect{0, 0, 5, 6}, TRect{0, 0, 5, 7}));
  TBitmap empty;
  EXPECT_FALSE(GlyphHasImage(&empty));
  EXPECT_FALSE(GlyphHasImage(nullptr));
  EXPECT_EQ(ScreenDPI(0), 96);
}

TEST_F(DrawingFunctionsTest, HatchedMarkerIsFramedShadowedAndLeftOutOfTheClip) {
  SetSysColor(COLOR_BTNSHADOW, RGB(1, 2, 3));
  TPixelSheet sheet(20, 20);
  TcxCanvas* c = sheet.Canvas();
  PaintHatchedMarker(c, TRect{2, 2, 12, 12}, 1);
  const COLORREF fill = 0x9090FF, frame = DarkenColorPercent(TColor(fill), 50),
                 hatch = DarkenColorPercent(TColor(fill), 75);
  EXPECT_EQ(sheet.At(2, 2), frame);
  EXPECT_EQ(sheet.At(11, 7), frame);
  EXPECT_EQ(sheet.At(12, 12), RGB(1, 2, 3));  // the shadow, one pixel right and down
  EXPECT_EQ(sheet.At(12, 3), RGB(1, 2, 3));
  // The shadow column starts one row below the marker's top, at y = 3, so this pixel keeps the
  // sheet's white.
  EXPECT_EQ(sheet.At(12, 2), RGB(255, 255, 255));
  int fills = 0, hatches = 0;
  // Inside the one-pixel frame lie 8 x 8 = 64 pixels, and each must be either fill or hatch.
  for (int y = 3; y < 11; ++y)
    for (int x = 3; x < 11; ++x) {
      fills += sheet.At(x, y) == fill;
      hatches += sheet.At(x, y) == hatch;
    }
  EXPECT_EQ(fills + hatches, 64);
  EXPECT_GT(hatches, 10);
  EXPECT_GT(fills, 10);
  // Marker and shadow are out of the clip now.
  c->FillRectWithColor(TRect{0, 0, 20, 20}, clBlack);
  // The marker keeps 10 x 10 pixels. The shadow keeps a column and a row of 10 that share the
  // corner (12, 12), so 19. The other 281 turn black.
  EXPECT_EQ(sheet.Count(RGB(0, 0, 0)), 400 - 100 - 19);
  EXPECT_EQ(c->SavedStateCount(), 0);
}

// Windows painted under a control: the parent and, on request, the earlier siblings.
class ParentImageTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializedxUxTheme();
    InitializecxGraphics();
  }
  // Stops the units in the reverse of the order SetUp started them, with the base fixture last.
  void TearDown() override {
    FinalizecxGraphics();
    FinalizedxUxTheme();
    TVclTest::TearDown();
  }
  // A red form with a green panel at (0, 0, 40, 30), the control at (20, 20, 40 x 20) and a blue
  // panel above the control at (50, 30, 40 x 30).
  TPanel* Scene() {
    FForm = CreateForm<TForm>(Application);
    FForm->SetPosition(poDesigned);
    FForm->SetBounds(0, 0, 200, 150);
    FForm->SetColor(clRed);
    auto* sibling = new TPanel(FForm);
    sibling->SetParent(FForm);
    sibling->SetBounds(0, 0, 40, 30);
    // Makes the panel paint its own colour instead of the parent's background; without it the
    // siblings could not be told from the form.
    sibling->SetParentBackground(false);
    sibling->SetBevelOuter(bvNone);
    sibling->SetColor(clLime);
    auto* control = new TPanel(FForm);
    control->SetParent(FForm);
    control->SetBounds(20, 20, 40, 20);
    // Created last, so it lies above the control in the z-order and must not show up in the image
    // of what is beneath.
    auto* later = new TPanel(FForm);
    later->SetParent(FForm);
    later->SetBounds(50, 30, 40, 30);
    later->SetParentBackground(false);
    later->SetColor(clBlue);
    FForm->Show();
    Pump();
    return control;
  }
  TForm* FForm = nullptr;
};

TEST_F(ParentImageTest, CopyParentImagePaintsTheParentAndEarlierSiblings) {
  TPanel* control = Scene();
  for (bool withSiblings : {true, false}) {
    TPixelSheet sheet(40, 20, RGB(255, 255, 255));
    CopyParentImage(control, sheet.Canvas(), TRect{0, 0, 40, 20}, withSiblings);
    // The control starts at (20, 20), so its (5, 5) lies inside the green panel, which ends at
    // (40, 30). Without siblings the red form shows there.
    EXPECT_EQ(sheet.At(5, 5), withSiblings ? RGB(0, 255, 0) : RGB(255, 0, 0));  // parent (25, 25)
    EXPECT_EQ(sheet.At(35, 15), RGB(255, 0, 0));                                // parent (55, 35): under the later panel
    EXPECT_EQ(sheet.At(25, 2), RGB(255, 0, 0));
    EXPECT_EQ(sheet.Canvas()->SavedDCCount(), 0);
  }
  // A part of the control: its top-left lands at the canvas's origin.
  TPixelSheet part(10, 10, RGB(255, 255, 255));
  CopyParentImage(control, part.Canvas(), TRect{15, 5, 25, 15}, true);
  EXPECT_EQ(part.At(2, 2), RGB(0, 255, 0));   // control (17, 7) = parent (37, 27)
  EXPECT_EQ(part.At(7, 2), RGB(255, 0, 0));   // control (22, 7) = parent (42, 27)
  EXPECT_EQ(part.At(2, 7), RGB(255, 0, 0));   // control (17, 12) = parent (37, 32)
  CopyParentImage(FForm, part.Canvas(), TRect{0, 0, 10, 10}, true);  // no parent: nothing
  // Still green from the previous call, which shows that the call for the parentless form left the
  // canvas alone.
  EXPECT_EQ(part.At(2, 2), RGB(0, 255, 0));
}

TEST_F(ParentImageTest, ParentBackgroundPaintsTheParentWithoutSiblings) {
  TPanel* control = Scene();
  for (bool doubleBuffered : {false, true}) {
    FForm->SetDoubleBuffered(doubleBuffered);
    TPixelSheet sheet(40, 20, RGB(255, 255, 255));
    HGDIOBJ font = GetCurrentObject(sheet.DC(), OBJ_FONT);
    PaintParentBackground(control, sheet.Canvas(), TRect{0, 0, 40, 20});
    // All 800 pixels must be red, also the corner where the green sibling reaches under the
    // control.
    EXPECT_EQ(sheet.Count(RGB(255, 0, 0)), 40 * 20) << doubleBuffered;
    EXPECT_EQ(GetCurrentObject(sheet.DC(), OBJ_FONT), font);
  }
}

// An owner that hears of freed components.
class TListWatcher : public TComponent {
public:
  TListWatcher() : TComponent(nullptr) {}
  std::vector<TComponent*> Removed;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The component is being destroyed at this point, so the pointer is kept only for comparing
    // and must not be followed.
    if (Operation == opRemove) Removed.push_back(AComponent);
  }
};

TEST_F(ParentImageTest, LinkedImageListsMoveTheirLinkAndFreeNotification) {
  TListWatcher owner;
  auto* first = new TCustomImageList(16, 16);
  auto* second = new TCustomImageList(16, 16);
  TCustomImageList* field = nullptr;
  TChangeLink link;
  int changes = 0;
  link.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  // Sets the field through its reference and fires the link once, so the owner hears of a new list
  // without waiting for a change in it.
  AssignImageListLinked(first, field, &link, &owner);
  EXPECT_EQ(field, first);
  EXPECT_EQ(changes, 1);
  first->Change();
  EXPECT_EQ(changes, 2);
  AssignImageListLinked(first, field, &link, &owner);  // unchanged: nothing
  EXPECT_EQ(changes, 2);
  AssignImageListLinked(second, field, &link, &owner);
  EXPECT_EQ(changes, 3);
  // The link has moved to the second list, so a change in the first no longer reaches it.
  first->Change();
  EXPECT_EQ(changes, 3);
  // Moving on also dropped the first list's free notification, so the owner is not told of this
  // deletion.
  delete first;
  EXPECT_TRUE(owner.Removed.empty());
  EXPECT_FALSE(ImageIndexValid(second, 0));
  EXPECT_FALSE(ImageIndexValid(nullptr, 0));
  TBitmap image(16, 16);
  // One image makes 0 the only valid index; before this even 0 was refused.
  second->Add(&image, nullptr);
  EXPECT_TRUE(ImageIndexValid(second, 0));
  EXPECT_FALSE(ImageIndexValid(second, 1));
  EXPECT_FALSE(ImageIndexValid(second, -1));
  delete second;
  EXPECT_EQ(owner.Removed, (std::vector<TComponent*>{second}));
}

TEST_F(DrawingFunctionsTest, CursorSizeBelowHotSpotReadsTheMask) {
  // A monochrome 32 x 32 cursor: opaque rows 0..9 in the AND mask, hot spot at y = 2.
  std::vector<Byte> mask(4 * 64, 0xFF);
  // A row is 32 / 8 = 4 bytes. A 0 bit in the AND mask makes the pixel opaque, a 1 bit lets the
  // screen through.
  for (int row = 0; row < 10; ++row)
    for (int b = 0; b < 4; ++b) mask[size_t(row) * 4 + b] = 0x00;
  for (int row = 32; row < 64; ++row)
    for (int b = 0; b < 4; ++b) mask[size_t(row) * 4 + b] = 0x00;  // XOR half: nothing
  HBITMAP bits = CreateBitmap(32, 64, 1, 1, mask.data());
  // Without a colour bitmap the mask holds both halves, AND above XOR, which is why it is 64 rows
  // high for a 32-row cursor.
  ICONINFO info{FALSE, 3, 2, bits, nullptr};
  HCURSOR cursor = CreateIconIndirect(&info);
  ASSERT_NE(cursor, nullptr);
  // CursorSizeBelowHotSpot takes no cursor and looks at the current one, so the test's cursor has
  // to be set first.
  HCURSOR old = SetCursor(cursor);
  TSize size;
  CursorSizeBelowHotSpot(size);
  EXPECT_EQ(size.cx, 32);
  // The scan finds the lowest opaque row (9), counted as rows above it: 9, less the hot spot.
  EXPECT_EQ(size.cy, 9 - 2);
  // The cursor must no longer be the current one when it is destroyed. CreateIconIndirect copied
  // the bitmap, so the test still has to delete its own.
  SetCursor(old);
  DestroyIcon(cursor);
  DeleteObject(bits);
}
