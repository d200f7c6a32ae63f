/*
 * Tests that TcxImageList keeps its platform images and its stored entries in step through adding,
 * inserting, moving, replacing, deleting, assigning and streaming. The helpers paint 16 x 16 cells
 * whose blue channel holds an index, so a test can name the images it expects by number. StoredIds
 * reads each position back from both sides, reports any disagreement and returns the indexes in
 * list order. The remaining tests cover drawing, change notices, comparison of lists and indexes
 * out of range.
 */
#include "ImageTestUtil.h"

#include "Classes.h"
#include "Streaming.h"

namespace {

class ImageListTest : public TDrawingTest {};

// A cell's colour: opaque, distinct per index, with the index in the blue channel.
uint32_t CellPixel(int index) { return 0xFF000000u | uint32_t(40 * index + 30) << 16 | uint32_t(index); }

// A 32-bit image of cols x rows cells of 16 x 16, each filled with CellPixel(row-major index);
// the top-left pixel of each cell is half transparent.
std::unique_ptr<TBitmap> CellImage(int cols, int rows, int first = 0) {
  TRGBColors p(size_t(cols * 16 * rows * 16));
  for (int y = 0; y < rows * 16; ++y)
    for (int x = 0; x < cols * 16; ++x) {
      // With cols = 3, rows = 2 and first = 0, the pixel x = 20, y = 17 gives 0 + 1 * 3 + 1 = 4,
      // the second cell of the second row.
      int index = first + (y / 16) * cols + x / 16;
      // The corner pixel has alpha 0x80 and no red or green, so a lost alpha channel shows up
      // there. The index sits in its blue channel too, which gives 0x80000002 for cell 2.
      p[size_t(y * cols * 16 + x)] = (x % 16 == 0 && y % 16 == 0) ? 0x80000000u | uint32_t(index) : CellPixel(index);
    }
  return BitmapOf(cols * 16, rows * 16, p);
}

// The index a list image was made for, read from its platform image and its stored entry.
struct TCellIds {
  int Platform, Stored;
};
// Reads the same position by two separate routes, so that a change which reached one side alone
// shows as two different numbers.
TCellIds IdsAt(TcxImageList& list, int i) {
  TBitmap image;
  // The format is set before the read because the index is taken from the blue byte of a 32-bit
  // pixel.
  image.SetPixelFormat(pf32bit);
  TcxImageList::ReadPlatformImage(list.Handle(), i, &image, nullptr);
  TcxImageInfo info;
  list.GetStoredImageInfo(i, &info);
  // In a cell 16 pixels wide, pixel 17 is column 1 of row 1. That avoids the half transparent
  // corner at pixel 0 and reads a plain CellPixel value. Lists with another cell size need a
  // different check.
  return {int(PixelsOf(&image)[17] & 0xFF), int(PixelsOf(info.Image())[17] & 0xFF)};
}

// Returns the stored indexes in list order and checks each against the platform image. The checks
// are EXPECTs, so a mismatch is reported and the vector is still filled for the caller's
// comparison.
std::vector<int> StoredIds(TcxImageList& list) {
  std::vector<int> ids;
  for (int i = 0; i < list.Count(); ++i) {
    TCellIds c = IdsAt(list, i);
    EXPECT_EQ(c.Platform, c.Stored) << "image " << i << " out of step";
    ids.push_back(c.Stored);
  }
  // The loop stops at Count(), so surplus stored entries would go unseen without this comparison.
  EXPECT_EQ(list.Count(), list.StoredImages()->Count());
  return ids;
}

TEST_F(ImageListTest, ImagesAreCutIntoCellsRowMajor) {
  struct {
    int cols, rows;
    std::vector<int> ids;
  } cases[] = {{3, 1, {0, 1, 2}}, {2, 2, {0, 1, 2, 3}}, {1, 1, {0}}};
  for (const auto& c : cases) {
    TcxImageList list(nullptr);
    auto image = CellImage(c.cols, c.rows);
    // The result is the index of the first image added, 0 in an empty list, however many cells the
    // bitmap is cut into.
    EXPECT_EQ(0, list.AddBitmap(image.get(), nullptr));
    EXPECT_EQ(c.ids, StoredIds(list)) << c.cols << "x" << c.rows;
    // The stored entries keep the image's alpha.
    TcxImageInfo info;
    // Looks at the last cell, whose corner must have survived the cutting. For the 2 x 2 case that
    // is entry 3 with 0x80000003.
    list.GetStoredImageInfo(c.ids.size() - 1, &info);
    EXPECT_EQ(0x80000000u | uint32_t(c.ids.back()), PixelsOf(info.Image())[0]);
  }
  EXPECT_EQ(1, ImageCountInBitmap(CellImage(1, 1).get(), 16, 16));
  EXPECT_EQ(6, ImageCountInBitmap(CellImage(3, 2).get(), 16, 16));
  // A 48 x 32 bitmap is no whole number of cells 20 wide, so it counts as one image and not as the
  // two full columns that would fit.
  EXPECT_EQ(1, ImageCountInBitmap(CellImage(3, 2).get(), 20, 16));
}

// The stored entries keep the pixel formats they were given: a one-bit mask stays one bit, whole
// or cut into cells, with the bits it had.
TEST_F(ImageListTest, StoredMasksKeepTheirPixelFormat) {
  // One column is a mask that fits the cell whole, two columns is a mask that has to be cut.
  for (int cols : {1, 2}) {
    TcxImageList list(nullptr);
    auto image = CellImage(cols, 1);
    TBitmap mask;
    mask.SetMonochrome(true);
    mask.SetSize(16 * cols, 16);
    // Black marks the opaque part of a mask and white the see-through part, so all is made opaque
    // first and the corner is opened afterwards.
    mask.Canvas()->Brush()->SetColor(clBlack);
    mask.Canvas()->FillRect(TRect{0, 0, 16 * cols, 16});
    mask.Canvas()->Brush()->SetColor(clWhite);
    mask.Canvas()->FillRect(TRect{0, 0, 4, 4});  // a see-through corner
    ASSERT_EQ(0, list.AddBitmap(image.get(), &mask));
    ASSERT_EQ(list.StoredImages()->Count(), cols);
    for (int i = 0; i < cols; ++i) {
      TcxImageInfo info;
      list.GetStoredImageInfo(i, &info);
      EXPECT_EQ(info.Mask()->PixelFormat(), pf1bit) << cols << " " << i;
      EXPECT_EQ(info.Image()->PixelFormat(), pf32bit) << cols << " " << i;
      // Point (1, 1) lies in the white corner of the first cell only. In the second cell it is
      // (17, 1) of the strip, which is black, so a cut taken from the wrong offset would fail
      // here.
      EXPECT_EQ(ColorToRGB(info.Mask()->Canvas()->Pixels(1, 1)), i == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
      EXPECT_EQ(ColorToRGB(info.Mask()->Canvas()->Pixels(8, 8)), RGB(0, 0, 0));
    }
  }
}

// A new cell size empties the list: the stored entries go with the platform images.
TEST_F(ImageListTest, ANewCellSizeEmptiesTheStoredEntriesToo) {
  // Width and height have separate setters, and each must empty both sides on its own.
  for (bool Width : {true, false}) {
    TcxImageList list(nullptr);
    list.AddBitmap(CellImage(2, 1).get(), nullptr);
    ASSERT_EQ(list.StoredImages()->Count(), 2);
    if (Width)
      list.SetWidth(24);
    else
      list.SetHeight(24);
    EXPECT_EQ(list.Count(), 0) << Width;
    EXPECT_EQ(list.StoredImages()->Count(), 0) << Width;
    TcxImageInfo info;
    // Index 0 is past the end by now, so the entry comes back with an empty image.
    list.GetStoredImageInfo(0, &info);
    EXPECT_TRUE(info.Image()->Empty()) << Width;
  }
}

TEST_F(ImageListTest, InsertAndMoveKeepBothListsInStep) {
  TcxImageList list(nullptr);
  list.AddBitmap(CellImage(2, 1, 10).get(), nullptr);
  // The two cells go in as a group before the old first image and keep their own order.
  list.InsertBitmap(0, CellImage(2, 1, 20).get(), nullptr);
  EXPECT_EQ((std::vector<int>{20, 21, 10, 11}), StoredIds(list));
  // The second argument is the final position: 20 leaves index 0, the others close up, and it ends
  // at index 3.
  list.MoveImage(0, 3);
  EXPECT_EQ((std::vector<int>{21, 10, 11, 20}), StoredIds(list));
  list.MoveImage(2, 0);
  EXPECT_EQ((std::vector<int>{11, 21, 10, 20}), StoredIds(list));
  list.ReplaceBitmap(1, CellImage(1, 1, 30).get(), nullptr);
  EXPECT_EQ((std::vector<int>{11, 30, 10, 20}), StoredIds(list));
  list.InsertBitmap(9, CellImage(1, 1, 40).get(), nullptr);  // out of range: ignored
  list.InsertBitmap(-1, CellImage(1, 1, 40).get(), nullptr);
  // An index equal to the count, here 4, is the highest one accepted, and it appends.
  list.InsertBitmap(4, CellImage(1, 1, 50).get(), nullptr);  // at the end
  EXPECT_EQ((std::vector<int>{11, 30, 10, 20, 50}), StoredIds(list));
  list.DeleteImage(2);
  EXPECT_EQ((std::vector<int>{11, 30, 20, 50}), StoredIds(list));
  list.ClearImages();
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ(0, list.StoredImages()->Count());
}

// The cases run in order on one list and depend on each other. The first three leave 3 + 4 + 4 =
// 11 images, which makes the indexes used by the move, replace and delete cases valid.
TEST_F(ImageListTest, OneChangePerBulkOperation) {
  TcxImageList list(nullptr);
  int changes = 0;
  list.SetOnChange([&](TObject*) { ++changes; });
  auto strip = CellImage(3, 1), square = CellImage(2, 2);
  TcxImageList other(nullptr);
  other.AddBitmap(CellImage(2, 1).get(), nullptr);
  struct {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"AddBitmap", [&] { list.AddBitmap(strip.get(), nullptr); }},
      {"AddMaskedBitmap", [&] { list.AddMaskedBitmap(square.get(), clRed); }},
      {"InsertBitmap", [&] { list.InsertBitmap(1, square.get(), nullptr); }},
      {"MoveImage", [&] { list.MoveImage(0, 5); }},
      {"ReplaceBitmap", [&] { list.ReplaceBitmap(2, strip.get(), nullptr); }},
      {"DeleteImage", [&] { list.DeleteImage(0); }},
      {"ClearImages", [&] { list.ClearImages(); }},
      {"Assign", [&] { list.Assign(&other); }},
  };
  for (const auto& c : cases) {
    // Reset for each case, so that an extra notice is charged to the operation that sent it.
    changes = 0;
    c.run();
    EXPECT_EQ(1, changes) << c.name;
  }
  // Assign ran last, after the clear, so only the two images of the other list remain.
  EXPECT_EQ((std::vector<int>{0, 1}), StoredIds(list));
  changes = 0;
  // Within the update bracket the add and the delete stay silent, and EndUpdate sends a single
  // notice for both.
  list.BeginUpdate();
  list.AddBitmap(strip.get(), nullptr);
  list.DeleteImage(0);
  EXPECT_EQ(0, changes);
  list.EndUpdate();
  EXPECT_EQ(1, changes);
}

TEST_F(ImageListTest, MaskedImagesKeepTheirKeyInDrawing) {
  // A 24-bit image keyed by fuchsia, and a 32-bit one without alpha keyed the same way.
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    TcxImageList list(nullptr);
    TBitmap image;
    image.SetPixelFormat(format);
    image.SetSize(16, 16);
    image.Canvas()->Brush()->SetColor(clFuchsia);
    image.Canvas()->FillRect(TRect{0, 0, 16, 16});
    image.Canvas()->Brush()->SetColor(clRed);
    // The red square covers 4 to 11 in both directions, leaving a border in the key colour. The
    // sheet below is blue, so (1, 1) shows whether the border was left out and (6, 6) whether the
    // square was drawn.
    image.Canvas()->FillRect(TRect{4, 4, 12, 12});
    list.AddMaskedBitmap(&image, clFuchsia);
    TPixelSheet sheet(16, 16, RGB(0, 0, 255));
    list.Draw(sheet.Canvas()->Canvas(), 0, 0, 0);
    EXPECT_EQ(RGB(0, 0, 255), sheet.At(1, 1)) << format;
    EXPECT_EQ(RGB(255, 0, 0), sheet.At(6, 6)) << format;
  }
}

TEST_F(ImageListTest, DisabledDrawingTakesTheGlyphRoute) {
  TcxImageList list(nullptr);
  TRGBColors p(256, 0);
  // An opaque green square of 8 x 8 in the middle of a fully transparent image.
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) p[size_t(y * 16 + x)] = 0xFF00C000u;
  list.AddBitmap(BitmapOf(16, 16, p).get(), nullptr);
  TPixelSheet drawn(20, 20), expected(20, 20), platform(20, 20);
  // Centring 16 x 16 in 20 x 20 leaves (20 - 16) / 2 = 2 pixels on each side, hence the rectangle
  // 2, 2, 18, 18 given to DrawStatefulGlyph and the offset 2, 2 for the platform list.
  list.DrawImage(0, drawn.Canvas()->Canvas(), TRect{0, 0, 20, 20}, ILD_NORMAL, TcxImageFit::Centre,
                 TcxStretch::Plain, false);
  DrawStatefulGlyph(expected.DC(), TRect{2, 2, 18, 18}, TRect{0, 0, 20, 20}, nullptr, &list, 0, gdsDisabled);
  TImageList plain(nullptr);
  plain.Add(BitmapOf(16, 16, p).get(), nullptr);
  plain.Draw(platform.Canvas()->Canvas(), 2, 2, 0, false);
  EXPECT_EQ(expected.Map(), drawn.Map());
  // One differing pixel is enough. Without it the test would also pass if both routes drew the
  // same disabled look.
  bool differs = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      EXPECT_EQ(expected.Raw(x, y), drawn.Raw(x, y)) << x << "," << y;
      differs |= platform.Raw(x, y) != drawn.Raw(x, y);
    }
  EXPECT_TRUE(differs) << "not the platform's disabled look";
  // Green grey at 151 over white, centred.
  EXPECT_NE(RGB(255, 255, 255), drawn.At(8, 8));
  EXPECT_EQ(RGB(255, 255, 255), drawn.At(1, 1));
}

// The images of the source come over with their alpha and order, and a list given itself keeps its own.
TEST_F(ImageListTest, AssignTakesTheSourceImages) {
  TcxImageList cxSource(nullptr);
  cxSource.AddBitmap(CellImage(3, 1, 4).get(), nullptr);
  TImageList plainSource(nullptr);
  plainSource.Add(CellImage(2, 1, 8).get(), nullptr);
  TcxImageList self(nullptr);
  self.AddBitmap(CellImage(2, 1, 12).get(), nullptr);
  struct {
    const char* name;
    // A null target means a fresh list. Only the self-assignment case names its own.
    TcxImageList* target;
    TCustomImageList* source;
    std::vector<int> ids;
  } cases[] = {{"library list", nullptr, &cxSource, {4, 5, 6}},
               {"platform list", nullptr, &plainSource, {8, 9}},
               {"itself", &self, &self, {12, 13}}};
  for (const auto& c : cases) {
    TcxImageList fresh(nullptr);
    // The fresh list starts with an image numbered 20, so an Assign that appended instead of
    // replacing would show it in the ids.
    fresh.AddBitmap(CellImage(1, 1, 20).get(), nullptr);
    TcxImageList& list = c.target ? *c.target : fresh;
    list.Assign(c.source);
    EXPECT_EQ(c.ids, StoredIds(list)) << c.name;
    TcxImageInfo info;
    list.GetStoredImageInfo(0, &info);
    ASSERT_FALSE(info.Image()->Empty()) << c.name;
    EXPECT_EQ(0x80000000u | uint32_t(c.ids[0]), PixelsOf(info.Image())[0]) << c.name << ": the alpha is kept";
  }
}

// Writes the list as a layout and reads it into a new one.
std::unique_ptr<TcxImageList> RoundTrip(TcxImageList& list, String* text = nullptr) {
  String layout = WriteComponentToText(&list);
  if (text) *text = layout;
  auto back = std::make_unique<TcxImageList>(nullptr);
  ReadComponentFromText(layout, back.get());
  return back;
}

TEST_F(ImageListTest, CompressedStreamRestoresPixelsAndAlpha) {
  for (bool compress : {true, false}) {
    TcxImageList list(nullptr);
    list.SetName("Images");
    list.SetCompressData(compress);
    list.AddBitmap(CellImage(3, 1).get(), nullptr);
    // The key equals the colour channels of the corner pixel, 0x80000007. The rest of the cell has
    // red in it and does not match, so pixel 17 still reads 7.
    list.AddMaskedBitmap(CellImage(1, 1, 7).get(), static_cast<TColor>(RGB(0, 0, 7)));
    String text;
    auto back = RoundTrip(list, &text);
    EXPECT_EQ(compress, text.find("5844424D") != String::npos) << "the XDBM signature";
    EXPECT_NE(String::npos, text.find("FormatVersion = 1"));
    EXPECT_EQ(1, back->FormatVersion());
    EXPECT_EQ(compress, back->CompressData());
    // Stops here on a wrong count, since the loop below reads four entries from both lists.
    ASSERT_EQ(4, back->Count());
    for (int i = 0; i < 4; ++i) {
      TcxImageInfo a, b;
      list.GetStoredImageInfo(i, &a);
      back->GetStoredImageInfo(i, &b);
      EXPECT_EQ(PixelsOf(a.Image()), PixelsOf(b.Image())) << i;
      EXPECT_EQ(a.MaskColor(), b.MaskColor()) << i;
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 7}), StoredIds(*back));
    EXPECT_TRUE(ImageListsEqual(&list, back.get()));
  }
  // Another cell size is read before the images.
  TcxImageList wide(nullptr);
  wide.SetName("Wide");
  wide.SetWidth(24);
  wide.SetHeight(8);
  // 48 x 8 pixels make two cells of 24 x 8. Since a new cell size empties the list, a width
  // applied after the images would leave none of them.
  wide.AddBitmap(Filled(48, 8, 0xFF102030u).get(), nullptr);
  auto wideBack = RoundTrip(wide);
  EXPECT_EQ(24, wideBack->Width());
  EXPECT_EQ(2, wideBack->Count());
  EXPECT_EQ(2, wideBack->StoredImages()->Count());
  TcxImageList empty(nullptr);
  empty.SetName("Empty");
  String text;
  RoundTrip(empty, &text);
  EXPECT_EQ(String::npos, text.find("ImageInfo"));
}

TEST_F(ImageListTest, PlatformListStreamRebuildsTheStoredImages) {
  TImageList plain(nullptr);
  plain.SetName("Images");
  plain.Add(CellImage(3, 1).get(), nullptr);
  String text = WriteComponentToText(&plain);
  // An assertion, because replacing at String::npos below would be out of range.
  ASSERT_NE(String::npos, text.find("TImageList"));
  // Turns the platform list's layout into one for the library's class. The 10 is the length of the
  // old name.
  text.replace(text.find("TImageList"), 10, "TcxImageList");
  TcxImageList list(nullptr);
  ReadComponentFromText(text, &list);
  EXPECT_EQ((std::vector<int>{0, 1, 2}), StoredIds(list));
  String written = WriteComponentToText(&list);
  EXPECT_EQ(String::npos, written.find("Bitmap = ")) << "the platform form is never written";
  EXPECT_NE(String::npos, written.find("ImageInfo"));
}

TEST_F(ImageListTest, ImageListsEqual) {
  TcxImageList a(nullptr), b(nullptr), c(nullptr), empty1(nullptr), empty2(nullptr);
  a.AddBitmap(CellImage(2, 1).get(), nullptr);
  b.AddBitmap(CellImage(2, 1).get(), nullptr);
  auto changed = CellImage(2, 1);
  // Flips the lowest green bit of one pixel in row 5. Column 20 is column 4 of the second cell, so
  // the comparison has to reach past the first image.
  static_cast<uint32_t*>(changed->ScanLine(5))[20] ^= 0x100;
  c.AddBitmap(changed.get(), nullptr);
  TcxImageList shorter(nullptr);
  shorter.AddBitmap(CellImage(1, 1).get(), nullptr);
  struct {
    TCustomImageList *x, *y;
    bool equal;
  } cases[] = {{&empty1, &empty2, true}, {&a, &b, true}, {&a, &c, false}, {&a, &shorter, false},
               {&a, &empty1, false}};
  for (const auto& t : cases) EXPECT_EQ(t.equal, ImageListsEqual(t.x, t.y));
}

// Written against an ancestor (an inherited layout), the images and the design info go only
// where they differ from the ancestor's.
TEST_F(ImageListTest, AnInheritedLayoutWritesOnlyWhatDiffersFromTheAncestor) {
  // Lists which of the two properties the writer emits, in the order written. The filter keeps
  // other published properties out of the comparison.
  auto written = [](TcxImageList& list, TPersistent* ancestor) {
    TWriter w;
    w.SetAncestor(ancestor);
    std::vector<TLayoutProperty> out;
    w.WriteProperties(&list, out);
    std::vector<String> names;
    for (const TLayoutProperty& p : out)
      if (p.Name == "DesignInfo" || p.Name == "ImageInfo") names.push_back(p.Name);
    return names;
  };
  TcxImageList list(nullptr), same(nullptr), other(nullptr), empty(nullptr);
  // Both lists get equal content from separate bitmaps, so a match has to come from comparing the
  // contents.
  for (TcxImageList* l : {&list, &same}) {
    l->AddBitmap(CellImage(2, 1).get(), nullptr);
    l->SetDesignInfo(7);
  }
  other.AddBitmap(CellImage(1, 1).get(), nullptr);
  other.SetDesignInfo(8);
  using Names = std::vector<String>;
  EXPECT_EQ(Names{}, written(list, &same));
  EXPECT_EQ((Names{"DesignInfo", "ImageInfo"}), written(list, &other));
  EXPECT_EQ((Names{"DesignInfo", "ImageInfo"}), written(list, nullptr));
  // Without an ancestor an empty list leaves out its images, yet the design info is written.
  EXPECT_EQ((Names{"DesignInfo"}), written(empty, nullptr));
  // An ancestor holding images the descendant dropped: the empty list is written.
  EXPECT_EQ((Names{"DesignInfo", "ImageInfo"}), written(empty, &other));
}

// A bitmap that receives a list image is told so once the pixels are in, even when its size stays.
TEST_F(ImageListTest, ABitmapReceivingAListImageIsToldAfterThePixelsArrive) {
  TcxImageList list(nullptr);
  list.AddBitmap(CellImage(2, 1).get(), nullptr);
  TBitmap image;
  image.SetPixelFormat(pf32bit);
  image.SetSize(16, 16);
  std::vector<uint32_t> seen;
  // The handler reads the pixels during the notice itself, so it records what a listener would see
  // at that moment.
  image.SetOnChange(TNotifyEvent([&](TObject*) { seen.push_back(PixelsOf(&image)[17] & 0xFF); }));
  // Index 1 comes first because the new bitmap does not hold it yet. Then 0 must replace the 1
  // left behind, so a notice sent too early shows a stale number in either round.
  for (int index : {1, 0}) {
    seen.clear();
    TcxImageList::ReadPlatformImage(list.Handle(), index, &image, nullptr);
    ASSERT_FALSE(seen.empty()) << index;
    EXPECT_EQ(uint32_t(index), seen.back());
  }
}

TEST_F(ImageListTest, OutOfRangeIndexes) {
  TcxImageList list(nullptr);
  list.AddBitmap(CellImage(1, 1, 5).get(), nullptr);
  TcxImageInfo info;
  list.GetStoredImageInfo(0, &info);
  EXPECT_FALSE(info.Image()->Empty());
  // Spoils the mask colour, so that the next read has to reset it to clNone and cannot merely
  // leave it alone.
  info.SetMaskColor(clRed);
  list.GetStoredImageInfo(3, &info);
  EXPECT_TRUE(info.Image()->Empty());
  EXPECT_TRUE(info.Mask()->Empty());
  EXPECT_EQ(clNone, info.MaskColor());
  TBitmap untouched;
  // GetImage with a bad index leaves the target as it was, unlike GetStoredImageInfo, which
  // empties it.
  list.GetImage(7, &untouched, nullptr);
  EXPECT_TRUE(untouched.Empty());
  EXPECT_EQ(32, TcxImageList::PlatformPixelFormat(list.Handle()));
  TcxImageList none(nullptr);
  // A list without images reports a depth of 0.
  EXPECT_EQ(0, TcxImageList::PlatformPixelFormat(none.Handle()));
}

}  // namespace
