// The converter's pictures load by name with the sizes its windows lay out, colour-keyed faces
// keep the key outside the face, and the layout filler streams a picture in the form the
// property's reader takes.
#include "ExtCtrls.h"
#include "Graphics.h"
#include "Resources.h"
#include "Streaming.h"
#include "WinUser.h"
#include "TempDir.h"

#include "../../tools/apppictures/Pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

COLORREF At(TBitmap& b, int x, int y) { return static_cast<COLORREF>(b.Canvas()->Pixels(x, y)) & 0xFFFFFF; }

TEST(AppResources, PicturesLoadByNameWithTheirSizes) {
  struct TCase {
    const char* Name;
    int Width, Height;
  } cases[] = {
      {"RIBBON_0", 32, 32},        {"RIBBON_1", 32, 32},        {"RIBBON_2", 32, 32},       {"RIBBON_3", 32, 32},
      {"RIBBON_4", 32, 32},        {"RIBBON_5", 32, 32},        {"RIBBON_7", 32, 32},       {"RIBBON_8", 32, 32},
      {"CONVERT_GLYPH", 48, 48},   {"PLAYER_IDLE", 240, 180},   {"POSITION_BAR", 214, 8},   {"POSITION_MARKER", 6, 14},
      {"PLAY_18", 18, 18},         {"PAUSE_18", 18, 18},        {"PLAY_22", 22, 22},        {"PAUSE_22", 22, 22},
      {"SEEK_TRACK", 266, 16},     {"SEEK_START", 7, 19},       {"SEEK_END", 7, 19},        {"SEEK_SELECTION", 236, 16},
      {"SEEK_MARKER", 10, 22},     {"BMPBTN_UP", 56, 24},       {"BMPBTN_FOCUSED", 56, 24}, {"BMPBTN_DOWN", 56, 24},
      {"BMPBTN_HOT", 56, 24},      {"BMPBTN_DISABLED", 56, 24}, {"APP_ICON", 32, 32},
  };
  for (auto& k : cases) {
    TBitmap b;
    b.LoadFromResourceName(k.Name);
    EXPECT_EQ(b.Width(), k.Width) << k.Name;
    EXPECT_EQ(b.Height(), k.Height) << k.Name;
  }
  HICON icon = static_cast<HICON>(LoadImage(nullptr, "APP_ICON", IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(icon, nullptr);
  if (icon) DestroyIcon(icon);
}

TEST(AppResources, BitmapButtonFacesAreOliveOutsideTheFaceOnly) {
  for (const char* name : {"BMPBTN_UP", "BMPBTN_FOCUSED", "BMPBTN_DOWN", "BMPBTN_HOT", "BMPBTN_DISABLED"}) {
    TBitmap b;
    b.LoadFromResourceName(name);
    // The rounded corners show the key; the middle and the edges between the corners do not.
    EXPECT_EQ(At(b, 0, 0), RGB(128, 128, 0)) << name;
    EXPECT_EQ(At(b, 55, 23), RGB(128, 128, 0)) << name;
    EXPECT_NE(At(b, 28, 12), RGB(128, 128, 0)) << name;
    EXPECT_NE(At(b, 28, 0), RGB(128, 128, 0)) << name;
    EXPECT_NE(At(b, 0, 12), RGB(128, 128, 0)) << name;
  }
  // Each state looks different in the middle.
  std::set<COLORREF> middles;
  for (const char* name : {"BMPBTN_UP", "BMPBTN_DOWN", "BMPBTN_HOT", "BMPBTN_DISABLED"}) {
    TBitmap b;
    b.LoadFromResourceName(name);
    middles.insert(At(b, 28, 12));
  }
  EXPECT_EQ(middles.size(), 4u);
}

TEST(AppResources, TheLayoutFillerStreamsPicturesForTheirReaders) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  apppictures::WriteAll(dir.Path());
  const std::string text =
      "object Holder: TComponent\n"
      "  Picture.Data = picture 'POSITION_MARKER'\n"
      "  Glyph.Data = picture 'PLAY_18'\n"
      "end\n";
  TLayoutObject layout = ParseLayoutText(apppictures::FillLayout(text, dir.Path(), "Holder.txt"));
  ASSERT_EQ(layout.Props.size(), 2u);
  {
    const std::vector<Byte>& data = layout.Props[0].Value.Binary;
    // A picture property: the graphic's class name, then the bitmap.
    EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 8), "TBitmap");
    const std::string image = "object Marker: TImage\n  Picture.Data = picture 'POSITION_MARKER'\nend\n";
    TImage img(nullptr);
    ReadComponentFromText(apppictures::FillLayout(image, dir.Path(), "Marker.txt"), &img);
    ASSERT_NE(img.Picture()->Graphic(), nullptr);
    EXPECT_EQ(img.Picture()->Width(), 6);
    EXPECT_EQ(img.Picture()->Height(), 14);
  }
  {
    const std::vector<Byte>& data = layout.Props[1].Value.Binary;
    TMemoryStream s;
    s.WriteBuffer(data.data(), Integer(data.size()));
    s.SetPosition(0);
    TBitmap b;
    b.ReadData(&s);
    EXPECT_EQ(b.Width(), 18);
    EXPECT_EQ(b.Height(), 18);
  }
  // A picture that is not there names the layout and the line.
  try {
    apppictures::FillLayout("object A: TComponent\n  Picture.Data = picture 'NOPE'\nend\n", dir.Path(), "A.txt");
    ADD_FAILURE() << "a missing picture was accepted";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "A.txt:2: no picture 'NOPE'");
  }
}

}  // namespace
