#include "DrawingTestUtil.h"

#include "Classes.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<Byte> Packed(const std::vector<Byte>& plain) {
  TMemoryStream in, out;
  in.WriteBuffer(plain.data(), Integer(plain.size()));
  in.SetPosition(0);
  XdbmCompress(&in, &out, in.Size());
  const Byte* p = static_cast<const Byte*>(out.Memory());
  return std::vector<Byte>(p, p + out.Size());
}

std::vector<Byte> Unpacked(const std::vector<Byte>& packed) {
  TMemoryStream in, out;
  in.WriteBuffer(packed.data(), Integer(packed.size()));
  in.SetPosition(0);
  XdbmDecompress(&in, &out, in.Size());
  const Byte* p = static_cast<const Byte*>(out.Memory());
  return std::vector<Byte>(p, p + out.Size());
}

TRGBColors PixelsOf(TcxBitmap& b) {
  TRGBColors p;
  b.ReadPixels(p);
  return p;
}

}  // namespace

class BitmapTest : public TDrawingTest {};

TEST_F(BitmapTest, CompactFormPacksRunsAndLiterals) {
  struct Case {
    const char* name;
    std::vector<Byte> plain, packed;
  } cases[] = {
      {"300 equal bytes", std::vector<Byte>(300, 7), {125, 7, 125, 7, 50, 7}},
      {"literal then repeat", {1, 2, 3, 3, 3}, {0x82, 1, 2, 0x03, 3}},
      {"a last single byte", {5, 5, 9}, {0x02, 5, 0x81, 9}},
      {"one byte", {4}, {0x81, 4}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Packed(c.plain), c.packed) << c.name;
    EXPECT_EQ(Unpacked(c.packed), c.plain) << c.name;
  }
  // Literal runs stop at 125 bytes too.
  std::vector<Byte> ramp(300);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = Byte(i);
  std::vector<Byte> p = Packed(ramp);
  EXPECT_EQ(p[0], 0x80 | 125);
  EXPECT_EQ(p[126], 0x80 | 125);
  EXPECT_EQ(p[252], 0x80 | 50);
  EXPECT_EQ(Unpacked(p), ramp);
}

TEST_F(BitmapTest, UnpackingStopsAtTheGivenCountAndReportsAShortSource) {
  // A literal packet that claims more bytes than the block holds reads no further than the block.
  EXPECT_EQ(Unpacked({0x85, 1, 2}), (std::vector<Byte>{1, 2}));
  TMemoryStream in, out;
  Byte data[] = {0x03, 9};
  in.WriteBuffer(data, 2);
  in.SetPosition(0);
  EXPECT_THROW(XdbmDecompress(&in, &out, 10), EReadError);
}

TEST_F(BitmapTest, CompressedStreamRoundTripsThePixels) {
  TcxBitmap source(7, 5);
  TRGBColors pixels(35);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i < 20 ? 0xFFFFFFFFu : uint32_t(0x80000000u | (i * 0x010203u));
  source.WritePixels(pixels);
  source.SetCompressData(true);
  TMemoryStream stream;
  source.WriteData(&stream);
  const Byte* bytes = static_cast<const Byte*>(stream.Memory());
  int32_t size;
  std::memcpy(&size, bytes, 4);
  EXPECT_EQ(size, stream.Size() - 10);
  EXPECT_EQ(std::memcmp(bytes + 4, "XDBM", 4), 0);
  EXPECT_EQ(bytes[8] | bytes[9] << 8, 1);

  TMemoryStream plainForm;
  TcxBitmap plainSource(7, 5);
  plainSource.WritePixels(pixels);
  plainSource.WriteData(&plainForm);
  EXPECT_LT(stream.Size(), plainForm.Size());

  for (TMemoryStream* s : {&stream, &plainForm}) {
    s->SetPosition(0);
    TcxBitmap back;
    back.ReadData(s);
    EXPECT_EQ(back.Width(), 7);
    EXPECT_EQ(back.Height(), 5);
    EXPECT_EQ(PixelsOf(back), pixels);
    EXPECT_EQ(s->Position(), s->Size());
  }

  // The block cut short: the reader reports it.
  TMemoryStream cut;
  cut.WriteBuffer(stream.Memory(), Integer(stream.Size() - 8));
  cut.SetPosition(0);
  TcxBitmap broken;
  EXPECT_THROW(broken.ReadData(&cut), EReadError);
  // A block that claims nearly 2 GB in a stream of a few bytes is refused before a buffer for it
  // is made (the fuzzer's memory limit caught the allocation).
  TMemoryStream claiming;
  int32_t huge = 0x7FFFFFF0;
  claiming.WriteBuffer(&huge, 4);
  claiming.WriteBuffer(bytes + 4, 6);
  claiming.WriteBuffer(bytes + 10, 8);
  claiming.SetPosition(0);
  EXPECT_THROW(broken.ReadData(&claiming), EReadError);
}

TEST_F(BitmapTest, RotationsAndFlipsOfAThreeByTwoBitmap) {
  // a b c / d e f as 1..6, read top-down after the turn.
  struct Case {
    TcxRotationAngle angle;
    bool flip;
    int width;
    TRGBColors pixels;
  } cases[] = {
      {raNone, false, 3, {1, 2, 3, 4, 5, 6}},    {raNone, true, 3, {4, 5, 6, 1, 2, 3}},
      {raPlus90, false, 2, {3, 6, 2, 5, 1, 4}},  {raPlus90, true, 2, {1, 4, 2, 5, 3, 6}},
      {raMinus90, false, 2, {4, 1, 5, 2, 6, 3}}, {raMinus90, true, 2, {6, 3, 5, 2, 4, 1}},
      {ra180, false, 3, {6, 5, 4, 3, 2, 1}},     {ra180, true, 3, {3, 2, 1, 6, 5, 4}},
  };
  for (const Case& c : cases) {
    TcxBitmap b(3, 2);
    TRGBColors start = {1, 2, 3, 4, 5, 6};
    WriteBitmapPixels(&b, start, true);
    b.Rotate(c.angle, c.flip);
    EXPECT_EQ(b.Width(), c.width) << c.angle << c.flip;
    EXPECT_EQ(b.Height(), 6 / c.width);
    TRGBColors got;
    ReadBitmapPixels(&b, true, got);
    EXPECT_EQ(got, c.pixels) << c.angle << " flip " << c.flip;
  }
}

TEST_F(BitmapTest, LibraryBitmapsAreAlwaysThirtyTwoBitsAndStartByTheirKey) {
  for (TPixelFormat f : {pf1bit, pf8bit, pf24bit, pf32bit}) EXPECT_EQ(TcxBitmap(4, 4, f).PixelFormat(), pf32bit);
  std::unique_ptr<TcxBitmap> white(TcxBitmap::CreateWithKey(3, 2, 0xFFFFFFFFu));
  std::unique_ptr<TcxBitmap> black(TcxBitmap::CreateWithKey(3, 2, 0));
  EXPECT_EQ(PixelsOf(*white), TRGBColors(6, 0xFFFFFFFFu));
  EXPECT_EQ(PixelsOf(*black), TRGBColors(6, 0u));
  EXPECT_FALSE(black->HasAlphaValues());
  EXPECT_TRUE(white->HasAlphaValues());
  EXPECT_EQ(white->BoundsRect(), (TRect{0, 0, 3, 2}));
  // A size change of a keyed bitmap fills it with the key again.
  white->ChangeSize(2, 2);
  EXPECT_EQ(PixelsOf(*white), TRGBColors(4, 0xFFFFFFFFu));
  TcxCustomBitmap custom;
  EXPECT_TRUE(custom.Empty());
  EXPECT_NE(custom.cxCanvas(), nullptr);
}

TEST_F(BitmapTest, PixelOperationsLeaveKeyPixelsToTheKeyedOnes) {
  SetSysColor(COLOR_BTNSHADOW, RGB(128, 128, 128));
  const uint32_t keyByValue = 0x00FF00FF, keyByColour = 0x8000FF00;
  const TRGBColors start = {keyByValue, keyByColour, 0xFF204080, 0x80204060, 0x00000000};
  struct Case {
    TcxPixelOperation op;
    TRGBColors expect;
  } cases[] = {
      {popLighten, {keyByValue, keyByColour, 0xFF6379A6, 0x6419324B, 0x00000000}},
      {popDisabledTint, {keyByValue, keyByColour, 0xFF8A8A8A, 0xD9898989, 0xB3777777}},
      {popAverageGray, {keyByValue, keyByColour, 0xFF4A4A4A, 0x80404040, 0x00000000}},
      {popOpaque, {0xFFFF00FF, 0xFF00FF00, 0xFF204080, 0xFF204060, 0xFF000000}},
      {popMask, {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0}},
      {popGray, {keyByValue, keyByColour, 0xFF3E3E3E, 0x803A3A3A, 0x00000000}},
      {popGreenGray, {keyByValue, keyByColour, 0xFF4B4B4B, 0x80444444, 0x00000000}},
      {popOpaqueUnkeyed, {keyByValue, keyByColour, 0xFF204080, 0x80204060, 0xFF000000}},
      {popFillKey, TRGBColors(5, keyByValue)},
  };
  for (const Case& c : cases) {
    TcxBitmap b(5, 1);
    b.SetKeyValue(keyByValue);
    AddKeyColor(b.KeyColors(), clLime);
    b.WritePixels(start);
    b.ApplyPixelOperation(c.op);
    EXPECT_EQ(PixelsOf(b), c.expect) << "operation " << c.op;
  }
  TcxBitmap b(5, 1);
  b.WritePixels(start);
  b.ApplyPixelOperation(static_cast<TcxPixelOperation>(10));
  EXPECT_EQ(PixelsOf(b), start);
}

// The weights are single-precision but the weighted sum is not rounded to single precision on the
// way: sums a hair above or below a half round to their side, not to even.
TEST_F(BitmapTest, GrayingRoundsTheExactSumOfTheWeightedChannels) {
  struct Case {
    TcxPixelOperation op;
    Byte r, g, b;
    Byte gray;  // the weighted sum, worked out by hand
  } cases[] = {
      {popGray, 0, 0, 250, 29},      // 250 x 0.114 = 28.5000000149
      {popGray, 0, 8, 86, 15},       // 14.5000001043
      {popGray, 2, 0, 43, 5},        // 5.49999999255
      {popGray, 7, 1, 130, 17},      // 17.4999999851
      {popGreenGray, 0, 0, 40, 9},   // 40 x 0.2125 = 8.50000023842
      {popGreenGray, 252, 2, 8, 21}, // 21.499999404
  };
  for (const Case& c : cases) {
    TcxBitmap b(1, 1);
    const uint32_t pixel = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    b.WritePixels({pixel});
    b.ApplyPixelOperation(c.op);
    const uint32_t gray = 0xFF000000u | uint32_t(c.gray) * 0x010101u;
    EXPECT_EQ(PixelsOf(b), TRGBColors{gray}) << "operation " << c.op << " of " << std::hex << pixel;
  }
}

// A size change not yet told (changes held, or a listener of the change itself) leaves the info
// header at the old size: pixel transfers wait for it instead of running through the old size.
TEST_F(BitmapTest, PixelTransfersWaitForTheSizeChangeToBeTold) {
  const uint32_t key = 0xFF112233u;
  struct Case {
    TSize from, to;
  } cases[] = {{{16, 16}, {2, 2}}, {{2, 2}, {16, 16}}, {{3, 5}, {5, 3}}};
  for (const Case& c : cases) {
    std::unique_ptr<TcxBitmap> b(TcxBitmap::CreateWithKey(c.from.cx, c.from.cy, key));
    const size_t count = size_t(c.to.cx * c.to.cy);
    b->BeginUpdate();
    b->SetSize(c.to.cx, c.to.cy);
    EXPECT_EQ(PixelsOf(*b), TRGBColors(count, 0u)) << c.from.cx << "x" << c.from.cy << " held";
    b->WritePixels(TRGBColors(count, 0xFF445566u));
    b->EndUpdate(false);
    TRGBColors after = PixelsOf(*b);
    ASSERT_EQ(after.size(), count);
    EXPECT_EQ(std::count(after.begin(), after.end(), 0xFF445566u), 0) << "nothing written while held";
    b->WritePixels(TRGBColors(count, 0xFF445566u));
    EXPECT_EQ(PixelsOf(*b), TRGBColors(count, 0xFF445566u)) << "written once told";

    std::unique_ptr<TcxBitmap> heard(TcxBitmap::CreateWithKey(c.from.cx, c.from.cy, key));
    TRGBColors seen;
    heard->SetOnChange(TNotifyEvent([&](TObject*) { heard->ReadPixels(seen); }));
    heard->SetSize(c.to.cx, c.to.cy);
    EXPECT_EQ(seen, TRGBColors(count, 0u)) << c.from.cx << "x" << c.from.cy << " to a listener";
    heard->ApplyPixelOperation(popOpaque);
    EXPECT_EQ(seen.size(), count);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0u), 0) << "read once told";
  }
}

TEST_F(BitmapTest, CheckerboardCellsCountRowsFromTheBottom) {
  TcxBitmap b(4, 2);
  b.BlendCheckerboard(clWhite, clBlack, 1, 255, 255);
  // Bottom row first: the cell at the bottom-left takes the first colour.
  EXPECT_EQ(PixelsOf(b), (TRGBColors{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
                                     0xFF000000, 0xFFFFFFFF}));
  TcxBitmap wide(4, 2);
  wide.BlendCheckerboard(clWhite, clBlack, 2, 255, 128);
  TRGBColors p = PixelsOf(wide);
  EXPECT_EQ(p[0], 0xFFFFFFFFu);
  EXPECT_EQ(p[5], 0xFFFFFFFFu);
  EXPECT_EQ(p[2], 0x80000000u);  // half of opaque black over nothing
}

TEST_F(BitmapTest, KeyColourAndMaskOut) {
  TcxBitmap b(3, 1);
  b.WritePixels({0x00FF0000, 0x00112233, 0x40112233});
  b.SetKeyColor(clRed);
  EXPECT_EQ(b.KeyValue(), 0x00FF0000u);
  EXPECT_EQ(PixelsOf(b), (TRGBColors{0x00FF0000, 0xFF112233, 0x40112233}));
  // A mask made from the key pixels clears them.
  TcxBitmap mask(3, 1);
  mask.WritePixels(PixelsOf(b));
  mask.SetKeyValue(b.KeyValue());
  mask.ApplyPixelOperation(popMask);
  b.MaskOut(&mask);
  EXPECT_EQ(PixelsOf(b), (TRGBColors{0, 0xFF112233, 0x40112233}));
}

TEST_F(BitmapTest, ChangesAreHeldWhileUpdating) {
  TcxBitmap b(2, 2);
  int changes = 0;
  b.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  b.BeginUpdate();
  b.SetWidth(5);
  b.SetHeight(6);
  b.BeginUpdate();
  b.EndUpdate(false);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(b.IsUpdating());
  b.EndUpdate(false);
  EXPECT_EQ(changes, 1);
  b.EndUpdate(false);  // nothing held: nothing fired
  EXPECT_EQ(changes, 1);
  // The info header follows the size, so pixel reads see the whole bitmap.
  EXPECT_EQ(PixelsOf(b).size(), 30u);
  changes = 0;
  b.ChangeSize(3, 3);
  EXPECT_EQ(changes, 1);
}

namespace {

// Drawing through the library canvas changes the bitmap like any drawing; while updating, the
// change is told once at the end.
TEST_F(BitmapTest, DrawingOnTheLibraryCanvasMarksTheBitmapChanged) {
  TcxBitmap b(4, 4);
  b.SetModified(false);
  int changes = 0;
  b.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  b.cxCanvas()->FillRectWithColor(TRect{0, 0, 2, 2}, clRed);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(b.Modified());
  changes = 0;
  b.BeginUpdate();
  b.cxCanvas()->FillRectWithColor(TRect{0, 0, 2, 2}, clBlue);
  b.Canvas()->SetPixels(3, 3, clGreen);
  EXPECT_EQ(changes, 0);
  b.EndUpdate(false);
  EXPECT_EQ(changes, 1);
}

}  // namespace
