#include "Graphics.h"

#include "Classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

COLORREF PixelOf(TBitmap& b, int x, int y) { return static_cast<COLORREF>(b.Canvas()->Pixels(x, y)) & 0xFFFFFF; }

}  // namespace

TEST(GraphicsColors, SystemColorsResolveThroughTheTable) {
  EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clWindowText), GetSysColor(COLOR_WINDOWTEXT));
  // Names both ways, and numbers for colours without a name.
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(StringToColor("clFuchsia"), clFuchsia);
  EXPECT_EQ(StringToColor("$00123456"), 0x123456);
  EXPECT_EQ(StringToColor(ColorToString(0x123456)), 0x123456);
  EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
}

TEST(GraphicsObjects, FontSizeHeightAndChangeEvents) {
  TFont f;
  int changes = 0;
  f.SetOnChange([&](TObject*) { ++changes; });
  f.SetSize(10);
  EXPECT_EQ(f.Height(), -13);
  EXPECT_EQ(f.Size(), 10);
  f.SetSize(10);  // no change, no event
  EXPECT_EQ(changes, 1);
  f.SetStyle({fsBold});
  HFONT h = f.Handle();
  LOGFONT lf{};
  ASSERT_EQ(GetObject(h, sizeof(lf), &lf), int(sizeof(lf)));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfHeight, -13);

  TFont g;
  g.Assign(&f);
  EXPECT_EQ(g.Height(), -13);
  EXPECT_TRUE(g.Style().Contains(fsBold));
  TPen p;
  EXPECT_THROW(g.Assign(&p), EConvertError);
}

TEST(GraphicsCanvas, DrawsWithPenAndBrushAndFollowsTheirChanges) {
  TBitmap b(20, 10);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBlue);
  c->FillRect(TRect{0, 0, 20, 10});
  EXPECT_EQ(PixelOf(b, 5, 5), RGB(0, 0, 255));
  // Changing the brush after it was selected takes effect on the next call.
  c->Brush()->SetColor(clLime);
  c->Pen()->SetColor(clRed);
  c->Rectangle(2, 2, 8, 8);
  EXPECT_EQ(PixelOf(b, 2, 2), RGB(255, 0, 0));    // frame in the pen colour
  EXPECT_EQ(PixelOf(b, 4, 4), RGB(0, 255, 0));    // inside in the brush colour
  EXPECT_EQ(PixelOf(b, 8, 8), RGB(0, 0, 255));    // right and bottom edges exclusive
  c->Pen()->SetMode(pmNot);
  c->MoveTo(10, 1);
  c->LineTo(15, 1);
  EXPECT_EQ(PixelOf(b, 10, 1), RGB(255, 255, 0));  // inverted blue
  EXPECT_EQ(c->PenPos(), (TPoint{15, 1}));
  c->SetPixels(19, 9, clFuchsia);
  EXPECT_EQ(c->Pixels(19, 9), clFuchsia);
}

TEST(GraphicsCanvas, BrushCopyReplacesTheKeyColourByTheBrush) {
  TBitmap src(4, 1);
  for (int x = 0; x < 4; ++x) src.Canvas()->SetPixels(x, 0, x % 2 ? clFuchsia : clNavy);
  TBitmap dst(4, 1);
  dst.Canvas()->Brush()->SetColor(clYellow);
  dst.Canvas()->BrushCopy(TRect{0, 0, 4, 1}, &src, TRect{0, 0, 4, 1}, clFuchsia);
  EXPECT_EQ(PixelOf(dst, 0, 0), ColorToRGB(clNavy));
  EXPECT_EQ(PixelOf(dst, 1, 0), ColorToRGB(clYellow));
  // Under a clear brush the key colour lets the destination show.
  TBitmap under(4, 1);
  for (int x = 0; x < 4; ++x) under.Canvas()->SetPixels(x, 0, clGreen);
  under.Canvas()->Brush()->SetStyle(bsClear);
  under.Canvas()->BrushCopy(TRect{0, 0, 4, 1}, &src, TRect{0, 0, 4, 1}, clFuchsia);
  EXPECT_EQ(PixelOf(under, 0, 0), ColorToRGB(clNavy));
  EXPECT_EQ(PixelOf(under, 1, 0), ColorToRGB(clGreen));
  EXPECT_EQ(PixelOf(under, 3, 0), ColorToRGB(clGreen));
}

TEST(GraphicsBitmap, StreamsAsBmpAndAsLayoutData) {
  TBitmap b(3, 2);
  b.Canvas()->SetPixels(0, 0, clRed);
  b.Canvas()->SetPixels(2, 1, clBlue);
  TMemoryStream m;
  b.SaveToStream(&m);
  ASSERT_GT(m.Size(), 54);
  EXPECT_EQ(static_cast<const char*>(m.Memory())[0], 'B');
  EXPECT_EQ(static_cast<const char*>(m.Memory())[1], 'M');

  // Layout data is a 32-bit length followed by the BMP file.
  TMemoryStream d;
  b.WriteData(&d);
  Integer len;
  std::memcpy(&len, d.Memory(), 4);
  EXPECT_EQ(len, m.Size());
  d.SetPosition(0);
  TBitmap c;
  c.ReadData(&d);
  EXPECT_EQ(c.Width(), 3);
  EXPECT_EQ(c.Height(), 2);
  EXPECT_EQ(PixelOf(c, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(c, 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(c, 1, 0), RGB(255, 255, 255));  // new bitmaps are white

  // Broken data is refused without changing the bitmap.
  TMemoryStream bad;
  bad.WriteBuffer("BMxxxxxxxxxxxxxxxx", 18);
  bad.SetPosition(0);
  EXPECT_THROW(c.LoadFromStream(&bad), Exception);
  EXPECT_EQ(c.Width(), 3);
  // Layout data whose length claims far more than follows is refused as a short read, before a
  // buffer of that length is made (the fuzzer's memory limit caught the allocation).
  TMemoryStream claiming;
  Integer huge = 0x10101010;
  claiming.WriteBuffer(&huge, 4);
  claiming.WriteBuffer(m.Memory(), Integer(m.Size()));
  claiming.SetPosition(0);
  EXPECT_THROW(c.ReadData(&claiming), EReadError);
  EXPECT_EQ(c.Width(), 3);
}

TEST(GraphicsBitmap, ScanLinesAreTopDownRowsAndDormantKeepsPixels) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(4, 3);
  auto* row = static_cast<uint32_t*>(b.ScanLine(2));
  row[1] = 0x00112233;
  EXPECT_EQ(PixelOf(b, 1, 2), RGB(0x11, 0x22, 0x33));
  EXPECT_THROW(b.ScanLine(3), EInvalidGraphicOperation);
  b.Dormant();
  EXPECT_FALSE(b.HandleAllocated());
  EXPECT_EQ(PixelOf(b, 1, 2), RGB(0x11, 0x22, 0x33));
  // Resizing keeps the old pixels where they still fit.
  b.SetSize(6, 6);
  EXPECT_EQ(PixelOf(b, 1, 2), RGB(0x11, 0x22, 0x33));
}

TEST(GraphicsBitmap, TransparentDrawingLeavesTheKeyColourOut) {
  TBitmap glyph(2, 1);
  glyph.Canvas()->SetPixels(0, 0, clRed);
  glyph.Canvas()->SetPixels(1, 0, clFuchsia);
  glyph.SetTransparent(true);
  // tmAuto: the bottom-left pixel; tmFixed: the colour given.
  EXPECT_EQ(glyph.TransparentColor(), clRed);
  glyph.SetTransparentColor(clFuchsia);
  EXPECT_EQ(glyph.TransparentMode(), tmFixed);
  TBitmap back(2, 1);
  back.Canvas()->Brush()->SetColor(clGreen);
  back.Canvas()->FillRect(TRect{0, 0, 2, 1});
  back.Canvas()->Draw(0, 0, &glyph);
  EXPECT_EQ(PixelOf(back, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(back, 1, 0), ColorToRGB(clGreen));
}

TEST(GraphicsPicture, FormatRegistryAndLayoutData) {
  EXPECT_TRUE(TPicture::SupportsExtension(".BMP"));
  EXPECT_EQ(TPicture::ClassOfExtension("ico"), TIcon::StaticClass());
  EXPECT_FALSE(TPicture::SupportsExtension("xyz"));
  EXPECT_EQ(TPicture::GraphicFilter(TBitmap::StaticClass()), "Bitmaps (*.bmp)|*.bmp");

  TPicture p;
  int changes = 0;
  p.SetOnChange([&](TObject*) { ++changes; });
  p.Bitmap()->SetSize(2, 2);
  EXPECT_GE(changes, 2);
  EXPECT_EQ(p.Width(), 2);
  TPicture q;
  q.Assign(&p);
  ASSERT_NE(q.Graphic(), nullptr);
  EXPECT_NE(q.Graphic(), p.Graphic());
  EXPECT_EQ(q.Height(), 2);
  EXPECT_THROW(q.LoadFromFile("/nonexistent/x.xyz"), EInvalidGraphic);
}

TEST(GraphicsIcon, ReadsAndWritesIcoFiles) {
  // An icon made from a handle, written as ICO and read back.
  TBitmap color(4, 4), mask(4, 4);
  color.Canvas()->Brush()->SetColor(clRed);
  color.Canvas()->FillRect(TRect{0, 0, 4, 4});
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(TRect{0, 0, 4, 4});
  mask.Canvas()->SetPixels(0, 0, clWhite);
  ICONINFO ii{TRUE, 0, 0, mask.Handle(), color.Handle()};
  TIcon icon;
  icon.SetHandle(CreateIconIndirect(&ii));
  ASSERT_FALSE(icon.Empty());
  EXPECT_EQ(icon.Width(), 4);
  TMemoryStream m;
  icon.SaveToStream(&m);
  m.SetPosition(0);
  TIcon back;
  back.LoadFromStream(&m);
  EXPECT_EQ(back.Width(), 4);
  EXPECT_EQ(back.Height(), 4);
  TBitmap target(4, 4);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(TRect{0, 0, 4, 4});
  target.Canvas()->Draw(0, 0, &back);
  EXPECT_EQ(PixelOf(target, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(target, 0, 0), RGB(0, 0, 255));  // the masked pixel shows the background
}

TEST(GraphicsPicture, JpegPicturesThroughTheRegistry) {
  EXPECT_EQ(TPicture::ClassOfExtension(".jpg"), TJPEGImage::StaticClass());
  TBitmap src(8, 8);
  src.Canvas()->Brush()->SetColor(clBlue);
  src.Canvas()->FillRect(TRect{0, 0, 8, 8});
  TJPEGImage jpeg;
  jpeg.Assign(&src);
  TMemoryStream m;
  jpeg.SaveToStream(&m);
  ASSERT_GT(m.Size(), 2);
  EXPECT_EQ(static_cast<const Byte*>(m.Memory())[0], 0xFF);  // a JPEG file
  m.SetPosition(0);
  TJPEGImage back;
  back.LoadFromStream(&m);
  EXPECT_EQ(back.Width(), 8);
  TBitmap target(8, 8);
  target.Canvas()->Draw(0, 0, &back);
  COLORREF c = static_cast<COLORREF>(target.Canvas()->Pixels(4, 4));
  EXPECT_LT(GetRValue(c), 30);
  EXPECT_GT(GetBValue(c), 220);
  // A bitmap assigned from another kind of graphic receives it drawn.
  TBitmap assigned;
  assigned.Assign(&back);
  EXPECT_EQ(assigned.Width(), 8);
  EXPECT_GT(GetBValue(static_cast<COLORREF>(assigned.Canvas()->Pixels(4, 4))), 220);
  TMemoryStream junk;
  junk.WriteBuffer("not a jpeg", 10);
  junk.SetPosition(0);
  EXPECT_THROW(back.LoadFromStream(&junk), EInvalidGraphic);
  EXPECT_EQ(back.Width(), 8);
}

TEST(GraphicsBitmap, TwentyFourBitBitmapsKeepTheirFormat) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(5, 2);
  b.Canvas()->SetPixels(4, 1, clTeal);
  auto* row = static_cast<Byte*>(b.ScanLine(0));
  row[0] = 0x10, row[1] = 0x20, row[2] = 0x30;  // B, G, R of the first pixel
  EXPECT_EQ(PixelOf(b, 0, 0), RGB(0x30, 0x20, 0x10));
  TMemoryStream m;
  b.SaveToStream(&m);
  WORD bpp = 0;
  std::memcpy(&bpp, static_cast<const Byte*>(m.Memory()) + 28, 2);
  EXPECT_EQ(bpp, 24);
  m.SetPosition(0);
  TBitmap c;
  c.LoadFromStream(&m);
  EXPECT_EQ(c.PixelFormat(), pf24bit);
  EXPECT_EQ(PixelOf(c, 4, 1), ColorToRGB(clTeal));
  EXPECT_EQ(PixelOf(c, 0, 0), RGB(0x30, 0x20, 0x10));
}

// A black and white bitmap (a mask) stays one bit a pixel when copied, saved and read back.
TEST(GraphicsBitmap, MonochromeBitmapsKeepOneBitAPixel) {
  TBitmap b;
  b.SetMonochrome(true);
  b.SetSize(9, 3);
  b.Canvas()->Brush()->SetColor(clBlack);
  b.Canvas()->FillRect(TRect{0, 0, 9, 3});
  b.Canvas()->SetPixels(8, 2, clWhite);
  TBitmap copy;
  copy.Assign(&b);
  TMemoryStream m;
  b.SaveToStream(&m);
  WORD bpp = 0;
  std::memcpy(&bpp, static_cast<const Byte*>(m.Memory()) + 28, 2);
  EXPECT_EQ(bpp, 1);
  m.SetPosition(0);
  TBitmap loaded;
  loaded.LoadFromStream(&m);
  for (TBitmap* c : {&copy, &loaded}) {
    EXPECT_EQ(c->PixelFormat(), pf1bit);
    EXPECT_TRUE(c->Monochrome());
    EXPECT_EQ(PixelOf(*c, 8, 2), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(*c, 7, 2), RGB(0, 0, 0));
  }
}

namespace {

// A 2 x 2 BMP file, bottom-up, of the given depth: `table` (palette entries or bit-field masks)
// follows the 40-byte header, each row is padded to four bytes.
std::vector<Byte> SmallBmpFile(WORD bpp, DWORD compression, const std::vector<Byte>& table,
                               const std::vector<std::vector<Byte>>& rowsBottomUp) {
  std::vector<Byte> bits;
  for (const auto& row : rowsBottomUp) {
    bits.insert(bits.end(), row.begin(), row.end());
    bits.resize((bits.size() + 3) / 4 * 4, 0);
  }
  DWORD offset = 14 + 40 + DWORD(table.size());
  BITMAPFILEHEADER fh{0x4D42, DWORD(offset + bits.size()), 0, 0, offset};
  DWORD colours = bpp <= 8 ? DWORD(table.size() / 4) : 0;
  BITMAPINFOHEADER ih{40, 2, 2, 1, bpp, compression, DWORD(bits.size()), 0, 0, colours, 0};
  std::vector<Byte> file(14 + 40);
  std::memcpy(file.data(), &fh, 14);
  std::memcpy(file.data() + 14, &ih, 40);
  file.insert(file.end(), table.begin(), table.end());
  file.insert(file.end(), bits.begin(), bits.end());
  return file;
}

}  // namespace

TEST(GraphicsBitmap, FilesWithoutAlphaLoadAsOpaqueBitmaps) {
  // Palette entries blue, green, red, reserved: red, green, blue, white.
  const std::vector<Byte> palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  // Every file shows red, green in the top row and blue, white in the bottom row.
  struct {
    const char* name;
    std::vector<Byte> file;
  } cases[] = {
      {"1 bit", SmallBmpFile(1, BI_RGB, {0, 0, 255, 0, 0, 255, 0, 0}, {{0x40}, {0x40}})},  // red and green only
      {"4 bits", SmallBmpFile(4, BI_RGB, palette, {{0x23}, {0x01}})},
      {"8 bits", SmallBmpFile(8, BI_RGB, palette, {{2, 3}, {0, 1}})},
      {"16 bits 5-5-5", SmallBmpFile(16, BI_RGB, {}, {{0x1F, 0x00, 0xFF, 0x7F}, {0x00, 0x7C, 0xE0, 0x03}})},
      {"16 bits 5-6-5", SmallBmpFile(16, BI_BITFIELDS, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
                                     {{0x1F, 0x00, 0xFF, 0xFF}, {0x00, 0xF8, 0xE0, 0x07}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream m;
    m.WriteBuffer(c.file.data(), Integer(c.file.size()));
    m.SetPosition(0);
    TBitmap b;
    b.LoadFromStream(&m);
    ASSERT_EQ(b.Width(), 2);
    // A 32-bit bitmap would claim alpha the file never held (every alpha byte 0).
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    bool mono = std::string(c.name) == "1 bit";
    EXPECT_EQ(PixelOf(b, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(b, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(b, 0, 1), mono ? RGB(255, 0, 0) : RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(b, 1, 1), mono ? RGB(0, 255, 0) : RGB(255, 255, 255));
    auto* row = static_cast<Byte*>(b.ScanLine(0));
    EXPECT_EQ(row[3 * 1 + 1], 255);  // green of the second pixel, in a 24-bit row
  }
  // 32-bit files keep their alpha bytes.
  TBitmap b;
  std::vector<Byte> file = SmallBmpFile(32, BI_RGB, {}, {{1, 2, 3, 0x80, 4, 5, 6, 0x80}, {7, 8, 9, 0xFF, 1, 1, 1, 0}});
  TMemoryStream m;
  m.WriteBuffer(file.data(), Integer(file.size()));
  m.SetPosition(0);
  b.LoadFromStream(&m);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_EQ(static_cast<DWORD*>(b.ScanLine(0))[0], 0xFF090807u);
}

#include "Themes.h"

TEST(ThemeServices, StylesCountAsActiveButNoControlDrawsThemed) {
  EXPECT_TRUE(IsThemeActive());
  EXPECT_TRUE(ThemeServices()->ThemesAvailable());
  // no theme class opens, so the answer that decides drawing is no
  EXPECT_EQ(OpenThemeData(nullptr, "BUTTON"), nullptr);
  EXPECT_FALSE(ThemeServices()->ThemesEnabled());
}

#include "Buttons.h"

TEST(ButtonFace, BevelsByStyleAndState) {
  struct Case {
    TButtonStyle Style;
    bool Down, Focused;
    COLORREF Corner, Inner;  // (0,0) and (1,1)
    int FaceLeft;
  } cases[] = {
      {bsNew, false, false, ColorToRGB(clBtnHighlight), ColorToRGB(clBtnFace), 1},
      {bsNew, true, false, ColorToRGB(clBtnShadow), ColorToRGB(clBtnFace), 1},
      {bsNew, false, true, ColorToRGB(clWindowFrame), ColorToRGB(clBtnHighlight), 2},
      {bsWin31, false, false, ColorToRGB(clWindowFrame), ColorToRGB(clBtnHighlight), 3},
  };
  for (auto& c : cases) {
    TBitmap b;
    b.SetSize(20, 10);
    TRect face = DrawButtonFace(b.Canvas(), TRect{0, 0, 20, 10}, c.Style == bsWin31 ? 2 : 1, c.Style, false, c.Down,
                                c.Focused);
    EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(0, 0)) & 0xFFFFFF, c.Corner & 0xFFFFFF) << c.Style << c.Down << c.Focused;
    EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(1, 1)) & 0xFFFFFF, c.Inner & 0xFFFFFF) << c.Style << c.Down << c.Focused;
    EXPECT_EQ(face.left, c.FaceLeft);
    EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(10, 5)) & 0xFFFFFF, ColorToRGB(clBtnFace) & 0xFFFFFF);
  }
}

// Drawing on a bitmap's canvas changes the bitmap: it is marked modified and tells its owner, as a
// picture holding it tells its own.
TEST(GraphicsBitmap, DrawingOnItsCanvasMarksTheBitmapChanged) {
  struct Case {
    const char* What;
    void (*Draw)(TCanvas*);
  } cases[] = {
      {"a filled rectangle", [](TCanvas* C) { C->FillRect(TRect{0, 0, 2, 2}); }},
      {"a pixel", [](TCanvas* C) { C->SetPixels(1, 1, clRed); }},
      {"a line", [](TCanvas* C) {
         C->MoveTo(0, 0);
         C->LineTo(3, 3);
       }},
      {"text", [](TCanvas* C) { C->TextOut(0, 0, "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TPicture picture;
    int pictureChanges = 0;
    picture.SetOnChange(TNotifyEvent([&](TObject*) { ++pictureChanges; }));
    picture.Bitmap()->SetSize(4, 4);
    TBitmap* b = picture.Bitmap();
    b->SetModified(false);
    int changes = 0;
    TNotifyEvent chained = b->OnChange();
    b->SetOnChange(TNotifyEvent([&](TObject* Sender) {
      ++changes;
      if (chained.Assigned()) chained(Sender);
    }));
    pictureChanges = 0;
    c.Draw(b->Canvas());
    EXPECT_TRUE(b->Modified());
    EXPECT_GE(changes, 1);
    EXPECT_EQ(pictureChanges, changes);
  }
  // Reading pixels is no change.
  TBitmap b(2, 2);
  b.SetModified(false);
  int changes = 0;
  b.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  (void)b.Canvas()->Pixels(0, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(b.Modified());
}
