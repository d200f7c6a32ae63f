// Nine-slice parts cut from a sheet: piece sizes, the sized picture and its cache, the pixels drawn
// at corners and stretched edges, duplicate parts, PNG sheets read from streams, and the registry
// of named skins.
#include "controls/bars/BarsTestUtil.h"
#include "cxFoundationUnits.h"
#include "dxBarSkin.h"
#include "dxGDIPlusAPI.h"
#include "dxGDIPlusClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Opaque source pixel (x, y): red and green give the coordinates back.
COLORREF SourceColor(Integer x, Integer y) { return RGB(x * 20, y * 20, 100); }

class BarSkinTest : public TBarsTest {
public:
  static constexpr Integer SheetW = 12, SheetH = 10;
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeFoundationUnits();
    ASSERT_TRUE(GdiPlusLoaded());
    Pixels.resize(SheetW * SheetH);
    for (Integer y = 0; y < SheetH; ++y)
      for (Integer x = 0; x < SheetW; ++x) {
        const COLORREF c = SourceColor(x, y);
        Pixels[y * SheetW + x] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(SheetW, SheetH, SheetW * 4, PixelFormat32bppPARGB,
                                            reinterpret_cast<BYTE*>(Pixels.data()), &Sheet));
    Target = std::make_unique<TBitmap>();
    Target->SetPixelFormat(pf32bit);
    Target->SetSize(40, 30);
    Clear();
  }
  void TearDown() override {
    Target.reset();
    if (Sheet) GdipDisposeImage(Sheet);
    FreeBarSkinManager();
    FinalizeFoundationUnits();
    TBarsTest::TearDown();
  }
  void Clear() {
    TRect all{0, 0, 40, 30};
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(DC(), &all, b);
    DeleteObject(b);
  }
  HDC DC() { return Target->Canvas()->Handle(); }
  std::unique_ptr<TdxSkinnedRect> Part(const TRect& Margins, Integer Interpolation = InterpolationModeNearestNeighbor) {
    auto p = std::make_unique<TdxSkinnedRect>();
    p->LoadFromImage(Sheet, TRect{0, 0, SheetW, SheetH}, Margins);
    p->SetInterpolationMode(Interpolation);
    return p;
  }
  std::vector<uint32_t> Pixels;
  GpBitmap* Sheet = nullptr;
  std::unique_ptr<TBitmap> Target;
};

TEST_F(BarSkinTest, PieceSizesSplitEachAxisByTheMargins) {
  struct TCase {
    TRect Margins;
    Integer W, H;
    Integer Cols[3], Rows[3];
  } cases[] = {
      {{3, 3, 5, 5}, 8, 8, {4, 0, 4}, {4, 0, 4}},       // equality halves
      {{3, 3, 5, 5}, 9, 20, {3, 1, 5}, {3, 12, 5}},
      {{4, 2, 6, 8}, 7, 9, {3, 0, 4}, {4, 0, 5}},       // narrower than the margins: halves, far side larger
      {{0, 0, 0, 0}, 12, 10, {0, 12, 0}, {0, 10, 0}},   // no margins: all centre
  };
  for (const TCase& c : cases) {
    auto p = Part(c.Margins);
    p->SetSize(c.W, c.H);
    for (Integer row = 0; row < 3; ++row)
      for (Integer col = 0; col < 3; ++col) {
        const TSize s = p->PieceSize(row * 3 + col);
        EXPECT_EQ(c.Cols[col], s.cx) << "width " << c.W << " piece " << row * 3 + col;
        EXPECT_EQ(c.Rows[row], s.cy) << "height " << c.H << " piece " << row * 3 + col;
      }
  }
}

TEST_F(BarSkinTest, LoadingSplitsTheSourceAndTakesTheMarginsAsContent) {
  auto p = std::make_unique<TdxSkinnedRect>();
  EXPECT_EQ((TRect{20, 18, 92, 72}), p->ContentRect(TRect{12, 10, 100, 80}));  // (8, 8, 8, 8) before loading
  p->LoadFromImage(Sheet, TRect{2, 1, 12, 10}, TRect{2, 3, 4, 1});
  UINT w = 0, h = 0;
  GdipGetImageWidth(p->Image(), &w);
  GdipGetImageHeight(p->Image(), &h);
  EXPECT_EQ(10u, w);
  EXPECT_EQ(9u, h);
  EXPECT_EQ((TRect{0, 0, 2, 3}), p->PieceRect(0));
  EXPECT_EQ((TRect{2, 3, 6, 8}), p->PieceRect(4));
  EXPECT_EQ((TRect{6, 8, 10, 9}), p->PieceRect(8));
  EXPECT_EQ(6, p->MinSize().cx);
  EXPECT_EQ(4, p->MinSize().cy);
  EXPECT_EQ((TRect{12, 13, 96, 79}), p->ContentRect(TRect{10, 10, 100, 80}));
  EXPECT_EQ(0, p->Size().cx);
}

TEST_F(BarSkinTest, CornersStayAndStretchedEdgesNeverSampleBeyondTheirLastPixel) {
  auto p = Part(TRect{2, 2, 3, 3});
  p->Draw(DC(), TRect{5, 5, 25, 21});
  // Corners are copied one to one.
  EXPECT_EQ(SourceColor(0, 0), GetPixel(DC(), 5, 5));
  EXPECT_EQ(SourceColor(1, 1), GetPixel(DC(), 6, 6));
  EXPECT_EQ(SourceColor(9, 0), GetPixel(DC(), 22, 5));
  EXPECT_EQ(SourceColor(11, 9), GetPixel(DC(), 24, 20));
  EXPECT_EQ(SourceColor(0, 9), GetPixel(DC(), 5, 20));
  // The top edge stretches source columns 2..8 over 15 pixels from columns 2..7 only.
  std::vector<bool> seen(SheetW);
  for (Integer x = 7; x < 22; ++x) {
    const COLORREF c = GetPixel(DC(), x, 5);
    EXPECT_EQ(0, GetGValue(c)) << x;
    seen[GetRValue(c) / 20] = true;
  }
  for (Integer col = 2; col <= 7; ++col) EXPECT_TRUE(seen[col]) << col;
  EXPECT_FALSE(seen[8]);
  // Outside the rectangle nothing changes.
  EXPECT_EQ(RGB(1, 2, 3), GetPixel(DC(), 4, 5));
  EXPECT_EQ(RGB(1, 2, 3), GetPixel(DC(), 25, 21));
}

TEST_F(BarSkinTest, ConstantAlphaBlendsOverTheBackground) {
  auto p = Part(TRect{0, 0, 0, 0});
  p->Draw(DC(), TRect{0, 0, SheetW, SheetH}, 128);
  EXPECT_EQ(128, p->Alpha());
  const COLORREF c = GetPixel(DC(), 5, 0);  // source (100, 0, 100) half over (1, 2, 3)
  EXPECT_NEAR(51, GetRValue(c), 2);
  EXPECT_NEAR(1, GetGValue(c), 2);
  EXPECT_NEAR(51, GetBValue(c), 2);
}

TEST_F(BarSkinTest, TheSizedPictureIsRenderedOnlyWhenTheSizeChangesAndShows) {
  auto p = Part(TRect{2, 2, 3, 3});
  struct TStep {
    TRect R;
    Integer Width, Renders;
  } steps[] = {
      {{5, 5, 5, 20}, 0, 0},      // no width: nothing, size kept
      {{5, 5, 1, 20}, 0, 0},      // negative width
      {{5, 5, 20, 20}, 15, 1},
      {{8, 2, 23, 17}, 15, 1},    // same size elsewhere: cache reused
      {{5, 5, 25, 20}, 20, 2},
      {{15, 15, 15, 15}, 20, 2},  // empty again: size kept
      {{5, 5, 20, 20}, 15, 2},    // back at an earlier size: its picture is kept
      {{5, 5, 25, 20}, 20, 2},
  };
  for (const TStep& s : steps) {
    p->Draw(DC(), s.R);
    EXPECT_EQ(s.Width, p->Size().cx) << s.R.left << "," << s.R.right;
    EXPECT_EQ(s.Renders, p->CacheRenders()) << s.R.left << "," << s.R.right;
  }
  // Clipped away: the size follows, nothing is rendered or drawn.
  Clear();
  HRGN clip = CreateRectRgn(0, 0, 2, 2);
  SelectClipRgn(DC(), clip);
  DeleteObject(clip);
  p->Draw(DC(), TRect{10, 10, 30, 28});
  SelectClipRgn(DC(), nullptr);
  EXPECT_EQ(20, p->Size().cx);
  EXPECT_EQ(18, p->Size().cy);
  EXPECT_EQ(2, p->CacheRenders());
  EXPECT_EQ(RGB(1, 2, 3), GetPixel(DC(), 10, 10));
}

// A part loaded again, or told to stretch another way, never shows a picture kept from before at
// any size it was drawn at.
TEST_F(BarSkinTest, AReloadedOrRestretchedPartDrawsItsNewPictureAtEverySizeDrawnBefore) {
  // True when every pixel of row y is a colour of the sheet (nothing mixed by smooth stretching).
  auto onlySheetColours = [&](Integer y, Integer w) {
    for (Integer x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(DC(), x, y);
      if (GetRValue(c) % 20 != 0 || GetGValue(c) % 20 != 0 || GetBValue(c) != 100) return false;
    }
    return true;
  };
  struct TCase {
    const char* Change;
    TRect Before, After;  // source rects
    Integer ModeBefore, ModeAfter;
    COLORREF TopLeft;     // drawn at 24 x 16 after the change
    bool Sharp;
  } cases[] = {
      {"reloaded", {0, 0, 6, 4}, {6, 5, 12, 9}, InterpolationModeNearestNeighbor, InterpolationModeNearestNeighbor,
       SourceColor(6, 5), true},
      {"made sharp", {0, 0, 6, 4}, {0, 0, 6, 4}, InterpolationModeHighQualityBicubic, InterpolationModeNearestNeighbor,
       SourceColor(0, 0), true},
      {"made smooth", {0, 0, 6, 4}, {0, 0, 6, 4}, InterpolationModeNearestNeighbor, InterpolationModeHighQualityBicubic,
       SourceColor(0, 0), false},
  };
  for (const TCase& c : cases) {
    TdxSkinnedRect p;
    p.LoadFromImage(Sheet, c.Before, TRect{0, 0, 0, 0});
    p.SetInterpolationMode(c.ModeBefore);
    p.Draw(DC(), TRect{0, 0, 24, 16});
    p.Draw(DC(), TRect{0, 0, 30, 20});
    ASSERT_EQ(c.ModeBefore == InterpolationModeNearestNeighbor, onlySheetColours(4, 24)) << c.Change;
    if (c.After != c.Before) p.LoadFromImage(Sheet, c.After, TRect{0, 0, 0, 0});
    p.SetInterpolationMode(c.ModeAfter);
    Clear();
    p.Draw(DC(), TRect{0, 0, 24, 16});
    EXPECT_EQ(c.TopLeft, GetPixel(DC(), 0, 0)) << c.Change;
    EXPECT_EQ(c.Sharp, onlySheetColours(4, 24)) << c.Change;
  }
}

TEST_F(BarSkinTest, DuplicatePartsAreRefusedByIdAndName) {
  TdxCustomBarSkin skin("Test");
  const TRect r{0, 0, 4, 4};
  EXPECT_EQ(-1, skin.AddPart(nullptr));
  EXPECT_EQ(0, skin.AddImagePart(Sheet, r, 0, "Face", 10005));
  EXPECT_EQ(1, skin.AddImagePart(Sheet, r, 0, "", -1));
  EXPECT_EQ(2, skin.AddImagePart(Sheet, r, 0, "", -1));  // -1 and unnamed parts never clash
  EXPECT_EQ(3, skin.AddImagePartVertical(Sheet, r, 1, 2, 0, "Edge", 7));
  EXPECT_EQ((TRect{0, 1, 0, 2}), skin.Parts(3)->Margins());
  struct TCase {
    String Name;
    Integer ID;
    String Message;
  } cases[] = {
      {"Other", 10005, "ERROR: Duplicate part's ID = 10005"},
      {"FACE", 3, "ERROR: Duplicate part's name = \"FACE\""},
  };
  for (const TCase& c : cases) {
    try {
      skin.AddImagePartMargins(Sheet, r, TRect{1, 1, 1, 1}, 0, c.Name, c.ID);
      ADD_FAILURE() << c.Message;
    } catch (const Exception& e) {
      EXPECT_EQ(c.Message, e.Message());
    }
  }
  EXPECT_EQ(4, skin.Count());
  EXPECT_EQ(10005, skin.Parts(0)->ID());
  EXPECT_EQ("Edge", skin.Parts(3)->Name());
}

TEST_F(BarSkinTest, PngSheetsAreReadWholeAndOutliveTheirStream) {
  std::unique_ptr<TBitmap> source(new TBitmap);
  source->SetPixelFormat(pf32bit);
  source->SetSize(6, 4);
  for (Integer y = 0; y < 4; ++y)  // opaque pixels of the sheet's top-left corner
    std::copy_n(&Pixels[y * SheetW], 6, static_cast<uint32_t*>(source->ScanLine(y)));
  TdxPNGImage png;
  png.SetFromBitmap(source.get());
  auto stream = std::make_unique<TMemoryStream>();
  png.SaveToStream(stream.get());
  ASSERT_GT(stream->Size(), 8);
  // Read whole from wherever the stream stands: its start, its middle, its end (just written).
  GpBitmap* sheet = nullptr;
  for (Int64 at : {Int64(0), stream->Size() / 2, stream->Size()}) {
    stream->SetPosition(at);
    if (sheet) GdipDisposeImage(sheet);
    sheet = nullptr;
    EXPECT_NO_THROW(sheet = LoadGdipImageFromStream(stream.get())) << at;
  }
  ASSERT_NE(nullptr, sheet);
  stream.reset();
  TdxSkinnedRect part;
  part.LoadFromImage(sheet, TRect{0, 0, 6, 4}, TRect{0, 0, 0, 0});
  GdipDisposeImage(sheet);
  part.Draw(DC(), TRect{0, 0, 6, 4});
  EXPECT_EQ(SourceColor(5, 3), GetPixel(DC(), 5, 3));
  EXPECT_EQ(SourceColor(2, 1), GetPixel(DC(), 2, 1));
}

class TPermanentSkin : public TdxCustomBarSkin {
public:
  using TdxCustomBarSkin::TdxCustomBarSkin;
  bool IsPermanent() const override { return true; }
};

TEST_F(BarSkinTest, TheManagerHoldsOneSkinPerNameWhateverTheCase) {
  TdxBarSkinManager* m = BarSkinManager();
  EXPECT_EQ(m, BarSkinManager());
  auto* blue = new TdxCustomBarSkin("Blue");
  auto* silver = new TPermanentSkin("Silver");
  EXPECT_EQ(0, m->AddSkin(blue));
  EXPECT_EQ(1, m->AddSkin(silver));
  std::unique_ptr<TdxCustomBarSkin> refused[] = {std::make_unique<TdxCustomBarSkin>("blue"),
                                                 std::make_unique<TdxCustomBarSkin>("")};
  for (auto& s : refused) EXPECT_EQ(-1, m->AddSkin(s.get()));  // refused skins stay ours
  EXPECT_EQ(-1, m->AddSkin(nullptr));
  EXPECT_EQ(silver, m->FindSkin("SILVER"));
  EXPECT_EQ(blue, m->FindSkin("bLUE"));
  EXPECT_EQ(nullptr, m->FindSkin("Black"));
  EXPECT_THROW(m->Skins(2), EListError);

  EXPECT_FALSE(m->RemoveSkin(silver));
  EXPECT_FALSE(m->RemoveSkin(nullptr));
  TdxCustomBarSkin stranger("Black");
  EXPECT_TRUE(m->RemoveSkin(&stranger));  // not registered: nothing freed
  EXPECT_TRUE(m->RemoveSkin(blue));
  EXPECT_EQ(1, m->Count());
  EXPECT_EQ(silver, m->Skins(0));
}

}  // namespace
