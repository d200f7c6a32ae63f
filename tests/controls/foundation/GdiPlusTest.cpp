/*
 * Exercises the GDI+ binding from its status checks up to the PNG picture. The load and picture
 * tests work on process-wide state: the startup entry pointer, the loaded flag and the registered
 * picture classes. Their fixtures therefore bring that state to a known point before each test and
 * put the real entry back afterwards. Picture tests mostly build a bitmap from a formula, send it
 * through a memory stream and compare the decoded pixels with the same formula. The loader tests
 * need none of this and read a trace string instead.
 */
#include "dxGDIPlusClasses.h"

#include "Classes.h"
#include "TempDir.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Status checks

TEST(GdiPlusApiTest, BadStatusRaisesTheAssertion) {
  EXPECT_NO_THROW(CheckGdipStatus(Ok));
  EXPECT_NO_THROW(AssertGdipOk(true));
  // A try block rather than EXPECT_THROW, because the message text is checked as well as the
  // exception type.
  for (GpStatus status : {GenericError, InvalidParameter, OutOfMemory, UnknownImageFormat, GdiplusNotInitialized}) {
    try {
      CheckGdipStatus(status);
      // Reached only when the check returned without throwing.
      ADD_FAILURE() << "no failure for status " << status;
    } catch (const EAssertionFailed& e) {
      EXPECT_NE(String(e.what()).find("Invalid operation in GDI+"), String::npos) << e.what();
    }
  }
  EXPECT_THROW(AssertGdipOk(false), EAssertionFailed);
}

// ---------------------------------------------------------------------------------------------
// Units loader

std::string GTrace;
// Each hook appends a sign and its letter to GTrace, so one string shows both which hooks ran and
// in what order.
void InitA() { GTrace += "+A"; }
void InitB() { GTrace += "+B"; }
void InitC() { GTrace += "+C"; }
void FinA() { GTrace += "-A"; }
void FinB() { GTrace += "-B"; }
void FinC() { GTrace += "-C"; }

// Initializers run inside RegisterUnit, while finalizers wait for FinalizeUnits and run last in,
// first out.
TEST(UnitsLoaderTest, StartsAtOnceAndFinalizesInReverseOnce) {
  GTrace.clear();
  TdxUnitsLoader loader;
  loader.RegisterUnit(&InitA, &FinA);
  loader.RegisterUnit(&InitB, &FinB);
  // A null initializer adds nothing to the trace, but the unit's finalizer is still queued, which
  // is why -C comes first below.
  loader.RegisterUnit(nullptr, &FinC);
  EXPECT_EQ("+A+B", GTrace);
  GTrace.clear();
  loader.FinalizeUnits();
  EXPECT_EQ("-C-B-A", GTrace);
  GTrace.clear();
  // The first call used up the queue. The trace was cleared just before, so a finalizer run twice
  // would show here.
  loader.FinalizeUnits();
  EXPECT_EQ("", GTrace);
}

TEST(UnitsLoaderTest, UnregisterRunsOnlyWhatWasQueued) {
  GTrace.clear();
  {
    TdxUnitsLoader loader;
    loader.RegisterUnit(&InitA, &FinA);
    loader.RegisterUnit(&InitB, &FinB);
    GTrace.clear();
    // An unknown finalizer must not be run just because it was passed in.
    loader.UnregisterUnit(&FinC);  // never registered
    EXPECT_EQ("", GTrace);
    loader.UnregisterUnit(&FinB);
    EXPECT_EQ("-B", GTrace);
    loader.UnregisterUnit(&FinB);  // already gone
    EXPECT_EQ("-B", GTrace);
    // The queue is now A, C: B has left it, so the destructor gives -C-A.
    loader.RegisterUnit(&InitC, &FinC);
    GTrace.clear();
  }  // the destructor finalizes what is left
  EXPECT_EQ("-C-A", GTrace);
}

// ---------------------------------------------------------------------------------------------
// Loading

int GStartCalls = 0, GHookCalls = 0, GUnhookCalls = 0;
ULONG_PTR GUnhookToken = 0;
// Stands in for the hook that GDI+ supplies. The token written here must come back in
// CountingUnhook, which proves that the binding keeps it between load and unload.
GpStatus CountingHook(ULONG_PTR* token) {
  ++GHookCalls;
  *token = 4711;
  return Ok;
}
void CountingUnhook(ULONG_PTR token) {
  ++GUnhookCalls;
  GUnhookToken = token;
}
// Wraps the real startup, so that GDI+ does run, but counts the call and rejects input the binding
// should not send. A rejection makes GdiPlusLoaded return false, which the calling test notices.
GpStatus CountingStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  ++GStartCalls;
  // The binding starts version 1 without the background thread, so it must take the hook.
  if (input->GdiplusVersion != 1 || !input->SuppressBackgroundThread || input->DebugEventCallback)
    return InvalidParameter;
  GpStatus status = GdiplusStartup(token, input, output);
  // Set after the real call, which fills in the output itself and would overwrite these pointers.
  output->NotificationHook = &CountingHook;
  output->NotificationUnhook = &CountingUnhook;
  return status;
}
// Fails without writing the token or the output, so there is nothing to shut down afterwards.
GpStatus FailingStartup(ULONG_PTR*, const GdiplusStartupInput*, GdiplusStartupOutput*) {
  ++GStartCalls;
  return GenericError;
}

// Unloads on both sides of a test. Without the first unload, GDI+ left running by an earlier test
// would keep the replaced startup entry from being called, and the counts would stay at 0.
class GdiPlusLoadTest : public testing::Test {
protected:
  void SetUp() override {
    UnloadGdiPlus();
    GStartCalls = GHookCalls = GUnhookCalls = 0;
    GUnhookToken = 0;
  }
  void TearDown() override {
    UnloadGdiPlus();
    GdiplusStartupEntry = &GdiplusStartup;
  }
};

TEST_F(GdiPlusLoadTest, StartsOnceHooksAndUnhooks) {
  GdiplusStartupEntry = &CountingStartup;
  EXPECT_TRUE(GdiPlusLoaded());
  // The second call finds GDI+ running, so both counters stay at 1.
  EXPECT_TRUE(GdiPlusLoaded());
  EXPECT_EQ(1, GStartCalls);
  EXPECT_EQ(1, GHookCalls);
  UnloadGdiPlus();
  EXPECT_EQ(1, GUnhookCalls);
  EXPECT_EQ(4711u, GUnhookToken);
  // Unloading twice must not unhook twice with a token that is already spent.
  UnloadGdiPlus();
  EXPECT_EQ(1, GUnhookCalls);
  // An unload is not final: the next query starts GDI+ afresh, for a total of 2 starts.
  EXPECT_TRUE(GdiPlusLoaded());
  EXPECT_EQ(2, GStartCalls);
}

// A failure is not remembered. Two queries make two attempts, and once the real entry is back a
// third one succeeds.
TEST_F(GdiPlusLoadTest, FailedStartIsTriedAgainOnEveryCall) {
  GdiplusStartupEntry = &FailingStartup;
  EXPECT_FALSE(GdiPlusLoaded());
  EXPECT_FALSE(GdiPlusLoaded());
  EXPECT_EQ(2, GStartCalls);
  UnloadGdiPlus();  // not loaded: nothing to unhook
  EXPECT_EQ(0, GUnhookCalls);
  GdiplusStartupEntry = &GdiplusStartup;
  EXPECT_TRUE(GdiPlusLoaded());
}

// ---------------------------------------------------------------------------------------------
// Images and the PNG picture

// A 32-bit bitmap whose pixel (x, y) is f(x, y).
template <class F>
std::unique_ptr<TBitmap> MakeBitmap(Integer w, Integer h, F f, TPixelFormat format = pf32bit) {
  // Fills pf32bit with whole DWORDs and anything else with three bytes per pixel, so pf24bit is
  // the only other format that fits.
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(w, h);
  for (Integer y = 0; y < h; ++y) {
    if (format == pf32bit) {
      auto* row = static_cast<DWORD*>(b->ScanLine(y));
      for (Integer x = 0; x < w; ++x) row[x] = f(x, y);
    } else {
      auto* row = static_cast<Byte*>(b->ScanLine(y));
      for (Integer x = 0; x < w; ++x) {
        DWORD p = f(x, y);
        // Copies the low three bytes, which on a little-endian machine are blue, green and red;
        // the alpha byte is dropped. Pixel x = 2 starts at byte 6.
        std::memcpy(row + 3 * x, &p, 3);
      }
    }
  }
  return b;
}

// Pixel (3, 2) has alpha 128 + 5 * 4 = 148, red 24, green 16 and blue 6, giving 0x94181006. Keep x
// + y at 31 or less: 32 makes the alpha 256, which no longer fits its byte.
DWORD Pattern(Integer x, Integer y) {
  // Premultiplied: the colour channels never exceed the alpha.
  DWORD a = 128 + DWORD(x + y) * 4;
  return a << 24 | (DWORD(x * 8) % a) << 16 | (DWORD(y * 8) % a) << 8 | DWORD(x * y) % a;
}

// Copies the whole stream from its start, whatever its current position.
std::vector<Byte> BytesOf(TMemoryStream& m) {
  auto* p = static_cast<const Byte*>(m.Memory());
  return std::vector<Byte>(p, p + m.Size());
}

// The API is initialized before the classes built on it and finalized after them. The startup
// entry is restored here too, because one test replaces it and may stop early on a failure.
class PngImageTest : public testing::Test {
protected:
  void SetUp() override {
    InitializedxGDIPlusAPI();
    InitializedxGDIPlusClasses();
  }
  void TearDown() override {
    FinalizedxGDIPlusClasses();
    FinalizedxGDIPlusAPI();
    GdiplusStartupEntry = &GdiplusStartup;
  }
  // A PNG picture of the pattern, made through PNG data.
  std::unique_ptr<TdxPNGImage> PatternPicture(Integer w, Integer h) {
    auto png = std::make_unique<TdxPNGImage>();
    // The temporary bitmap is gone after this statement, so the picture has to hold its own pixels
    // by then.
    png->SetFromBitmap(MakeBitmap(w, h, Pattern).get());
    TMemoryStream m;
    png->SaveToStream(&m);
    // Loading reads from the current position, which saving left at the end.
    m.SetPosition(0);
    auto loaded = std::make_unique<TdxPNGImage>();
    loaded->LoadFromStream(&m);
    return loaded;
  }
};

TEST_F(PngImageTest, BitmapStreamLoadsAndSavesAsPng) {
  // Red is at most 4 * 40 = 160 and blue at most 2 * 60 = 120, so neither spills into the next
  // channel.
  auto bitmap = MakeBitmap(5, 3, [](Integer x, Integer y) { return DWORD(0xFF000000u | (x * 40) << 16 | y * 60); },
                           pf24bit);
  TMemoryStream bmp;
  bitmap->SaveToStream(&bmp);
  // Makes sure that the input really is BMP data, so the PNG signature checked below can only come
  // from the picture's own encoder.
  ASSERT_EQ('B', static_cast<const char*>(bmp.Memory())[0]);
  bmp.SetPosition(0);
  TdxPNGImage png;
  png.LoadFromStream(&bmp);
  EXPECT_EQ(5, png.Width());
  EXPECT_EQ(3, png.Height());
  EXPECT_FALSE(png.Empty());
  EXPECT_FALSE(png.IsAlphaUsed());  // a 24-bit bitmap becomes opaque

  TMemoryStream saved;
  png.SaveToStream(&saved);
  std::vector<Byte> bytes = BytesOf(saved);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(0, std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8));

  saved.SetPosition(0);
  TdxPNGImage again;
  again.LoadFromStream(&saved);
  TdxRGBColors pixels;
  again.GetPixels(pixels);
  ASSERT_EQ(15u, pixels.size());
  // The last pixel, index 14: red 160 and blue 120, or 0xFFA00078. A flipped row order would give
  // blue 0 here.
  EXPECT_EQ(0xFF000000u | 4 * 40 << 16 | 2 * 60, pixels[2 * 5 + 4]);
  EXPECT_TRUE(again.IsEqualTo(&png));
}

TEST_F(PngImageTest, PaletteBitmapStreamLoadsOpaque) {
  // A 2 x 1 file of 8 bits per pixel: palette red, green; pixels green, red.
  const Byte file[] = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,                     // file header
                       40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,      // info header
                       4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 255, 0, 0, 255, 0, 0,                                       // red, green
                       1, 0, 0, 0};                                                      // the row
  // 14 + 40 bytes of headers, 8 of palette and 4 for the row, whose two index bytes are padded to
  // a multiple of four. The pixel offset in the file header is 62, just before the row.
  ASSERT_EQ(66u, sizeof(file));
  TMemoryStream m;
  m.WriteBuffer(file, sizeof(file));
  m.SetPosition(0);
  TdxPNGImage png;
  png.LoadFromStream(&m);
  ASSERT_EQ(2, png.Width());
  TdxRGBColors pixels;
  png.GetPixels(pixels);
  // Palette entries are stored as blue, green, red and a reserved byte. That byte is 0 here and
  // must not be taken for alpha.
  EXPECT_EQ((TdxRGBColors{0xFF00FF00u, 0xFFFF0000u}), pixels);
  EXPECT_FALSE(png.IsAlphaUsed());
}

// Loading from an empty stream is no error: it drops the former image. Saving an empty picture
// likewise writes no bytes, so the empty state survives a trip through a stream.
TEST_F(PngImageTest, EmptyStreamGivesEmptyPicture) {
  auto png = PatternPicture(4, 4);
  ASSERT_FALSE(png->Empty());
  TMemoryStream empty;
  png->LoadFromStream(&empty);
  EXPECT_TRUE(png->Empty());
  EXPECT_EQ(0, png->Width());
  EXPECT_EQ(0, png->Height());
  TMemoryStream saved;
  png->SaveToStream(&saved);
  EXPECT_EQ(0, saved.Size());
}

TEST_F(PngImageTest, UndecodableDataRaisesTheAssertion) {
  TMemoryStream m;
  const char junk[] = "definitely not a picture";
  // The stream is not empty, so the data reaches the decoder instead of just clearing the picture.
  m.WriteBuffer(junk, sizeof(junk));
  m.SetPosition(0);
  TdxPNGImage png;
  EXPECT_THROW(png.LoadFromStream(&m), EAssertionFailed);
}

// PNG stores colour that is not premultiplied, so saving divides by the alpha and loading
// multiplies again. The exact comparison demands that this loses nothing for the alphas used here,
// 128 to 164.
TEST_F(PngImageTest, AlphaSurvivesPngData) {
  auto png = PatternPicture(6, 5);
  TdxRGBColors pixels;
  png->GetPixels(pixels);
  ASSERT_EQ(30u, pixels.size());
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 6; ++x) EXPECT_EQ(Pattern(x, y), pixels[y * 6 + x]) << x << "," << y;
  EXPECT_TRUE(png->IsAlphaUsed());
}

TEST_F(PngImageTest, EnlargingDrawsOneSourcePixelLess) {
  // A checker picture shows any difference in the source rectangle.
  auto png = std::make_unique<TdxPNGImage>();
  png->SetFromBitmap(
      MakeBitmap(16, 16, [](Integer x, Integer y) { return (x + y) % 2 ? 0xFFFF0000u : 0xFF00FF00u; }).get());
  // Only a target larger than the 16-pixel picture takes 15 source pixels; an equal or smaller one
  // takes all 16.
  struct {
    Integer dest;
    REAL expectedSource;
  } cases[] = {{32, 15}, {8, 16}, {16, 16}};
  for (const auto& c : cases) {
    auto drawn = MakeBitmap(c.dest, c.dest, [](Integer, Integer) { return 0xFF000000u; });
    auto direct = MakeBitmap(c.dest, c.dest, [](Integer, Integer) { return 0xFF000000u; });
    png->DrawOnDC(drawn->Canvas()->Handle(), TRect{0, 0, c.dest, c.dest});
    GpGraphics* g = nullptr;
    ASSERT_EQ(Ok, GdipCreateFromHDC(direct->Canvas()->Handle(), &g));
    EXPECT_EQ(Ok, GdipDrawImageRectRect(g, png->Image()->Handle(), 0, 0, REAL(c.dest), REAL(c.dest), 0, 0,
                                        c.expectedSource, c.expectedSource, UnitPixel, nullptr, nullptr, nullptr));
    // Released before the bits are read, so that no drawing is still pending.
    GdipDeleteGraphics(g);
    TdxRGBColors a, b;
    ReadBitmapBitsTopDown(drawn.get(), a);
    ReadBitmapBitsTopDown(direct.get(), b);
    EXPECT_EQ(a, b) << "into " << c.dest;
  }
}

TEST_F(PngImageTest, IsEqualTo) {
  TdxPNGImage empty1, empty2;
  EXPECT_TRUE(empty1.IsEqualTo(&empty2));
  // Separate objects with the same content must compare equal, so the test cannot pass by
  // comparing handles.
  auto a = PatternPicture(8, 8), b = PatternPicture(8, 8), wide = PatternPicture(9, 8);
  EXPECT_TRUE(a->IsEqualTo(b.get()));
  EXPECT_FALSE(a->IsEqualTo(wide.get()));
  EXPECT_FALSE(a->IsEqualTo(&empty1));

  auto changed = MakeBitmap(8, 8, Pattern);
  // Flips the lowest blue bit of the very last pixel, 49 to 48. A comparison that stops early or
  // allows a tolerance would miss it.
  static_cast<DWORD*>(changed->ScanLine(7))[7] ^= 1;
  TdxPNGImage c;
  c.SetFromBitmap(changed.get());
  EXPECT_FALSE(a->IsEqualTo(&c));
}

TEST_F(PngImageTest, AssignCopiesAndEmpties) {
  auto a = PatternPicture(7, 3);
  TdxPNGImage b;
  b.Assign(a.get());
  EXPECT_TRUE(b.IsEqualTo(a.get()));
  a.reset();  // the copy owns its own image
  EXPECT_EQ(7, b.Width());

  TdxPNGImage empty;
  b.Assign(&empty);
  EXPECT_TRUE(b.Empty());

  // To and from a bitmap, with alpha.
  auto source = PatternPicture(4, 4);
  // The caller owns the bitmap that GetAsBitmap returns.
  std::unique_ptr<TBitmap> converted(source->GetAsBitmap());
  EXPECT_EQ(pf32bit, converted->PixelFormat());
  EXPECT_EQ(Pattern(3, 2), static_cast<DWORD*>(converted->ScanLine(2))[3]);
  TdxPNGImage back;
  back.Assign(converted.get());
  EXPECT_TRUE(back.IsEqualTo(source.get()));
  // A bitmap assigned from the picture keeps its alpha.
  TBitmap assigned;
  assigned.Assign(source.get());
  EXPECT_EQ(4, assigned.Width());
  EXPECT_EQ(Pattern(1, 3), static_cast<DWORD*>(assigned.ScanLine(3))[1]);
}

TEST_F(PngImageTest, PictureLoadsPngFiles) {
  ASSERT_TRUE(TPicture::SupportsExtension("png"));
  // The lookup accepts a leading dot and ignores case.
  EXPECT_EQ(TdxPNGImage::StaticClass(), TPicture::ClassOfExtension(".PNG"));
  EXPECT_EQ(TdxPNGImage::StaticClass(), FindClass("TdxPNGImage"));
  EXPECT_NE(TPicture::GraphicFilter(TGraphic::StaticClass()).find("PNG graphics from Halvick"), String::npos);

  TempDir dir;
  auto png = PatternPicture(10, 6);
  png->SaveToFile(dir / "picture.png");
  TPicture picture;
  picture.LoadFromFile(dir / "picture.png");
  // LoadFromFile chose the graphic class by the file's extension; the cast proves which one it
  // created.
  auto* loaded = dynamic_cast<TdxPNGImage*>(picture.Graphic());
  ASSERT_NE(nullptr, loaded);
  EXPECT_TRUE(loaded->IsEqualTo(png.get()));

  FinalizedxGDIPlusClasses();
  EXPECT_FALSE(TPicture::SupportsExtension("png"));
  // Registers again, because TearDown expects an initialized state.
  InitializedxGDIPlusClasses();
}

TEST_F(PngImageTest, FailedStartUsesTheNullImage) {
  FinalizedxGDIPlusClasses();
  // GDI+ must be down before the entry is swapped, as a running one is not started again and the
  // failure would never occur.
  UnloadGdiPlus();
  GdiplusStartupEntry = &FailingStartup;
  InitializedxGDIPlusClasses();
  EXPECT_EQ(TdxGPNullImage::Class(), GdiPlusImageClass());
  EXPECT_FALSE(TPicture::SupportsExtension("png"));

  // A picture made directly stays empty and draws nothing.
  auto bitmap = MakeBitmap(4, 4, Pattern);
  TMemoryStream bmp;
  bitmap->SaveToStream(&bmp);
  bmp.SetPosition(0);
  TdxPNGImage png;
  // Ordinary bitmap data, but with the null image class it leaves the picture empty and raises
  // nothing.
  png.LoadFromStream(&bmp);
  EXPECT_TRUE(png.Empty());
  png.SetFromBitmap(bitmap.get());
  EXPECT_TRUE(png.Empty());
  auto target = MakeBitmap(4, 4, [](Integer, Integer) { return 0xFF123456u; });
  png.DrawOnDC(target->Canvas()->Handle(), TRect{0, 0, 4, 4});
  // The target keeps its fill colour, so drawing an empty picture touched nothing.
  EXPECT_EQ(0xFF123456u, static_cast<DWORD*>(target->ScanLine(1))[1]);
  TMemoryStream saved;
  png.SaveToStream(&saved);
  EXPECT_EQ(0, saved.Size());

  // The real entry goes back before the classes are initialized again, since that is when the
  // image class is chosen.
  GdiplusStartupEntry = &GdiplusStartup;
  FinalizedxGDIPlusClasses();
  InitializedxGDIPlusClasses();
  EXPECT_EQ(TdxGPImage::Class(), GdiPlusImageClass());
}

}  // namespace

#include "ExtCtrls.h"
#include "Streaming.h"

namespace {

TEST_F(PngImageTest, PicturesInLayoutsKeepTheirPngData) {
  RegisterClass(TImage::StaticClass());
  auto png = PatternPicture(5, 4);
  TImage image(nullptr);
  image.SetName("Pic");
  // The test still owns png and compares against it at the end.
  image.Picture()->SetGraphic(png.get());
  String text = WriteComponentToText(&image);
  EXPECT_NE(String::npos, text.find("Picture.Data"));
  TImage back(nullptr);
  ReadComponentFromText(text, &back);
  // The reading image started without a graphic, so the class found here was restored from the
  // text.
  auto* loaded = dynamic_cast<TdxPNGImage*>(back.Picture()->Graphic());
  ASSERT_NE(nullptr, loaded);
  EXPECT_TRUE(loaded->IsEqualTo(png.get()));
}

}  // namespace
