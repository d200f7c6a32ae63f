// The manager's image options: the lists with their change links and free notification, the
// options' events, the glyph extent, copying and streaming, and how bars follow a new list.
#include "dxBarControls.h"
#include "cxGraphics.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Each test runs on top of TVclTest with the graphics images set up first and the bars second;
// teardown undoes them in reverse, so the bars are gone before the image unit they draw with.
class BarImageOptionsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializecxGraphicsImages();
    InitializeDxBar();
  }
  void TearDown() override {
    FinalizeDxBar();
    // Glyph drawing keeps its work bitmaps until its unit shuts down.
    FinalizecxGraphicsImages();
    TVclTest::TearDown();
  }
};

TEST_F(BarImageOptionsTest, GlyphExtentFollowsLargeIconsAndTheLargeImagesServingThem) {
  // The list is 48 by 48 because the extents without it are 16 and 32, so a result of 48 can only
  // have come from the list.
  TCustomImageList large(48, 48);
  struct TCase {
    bool LargeIcons, UseLargeImages, WithLargeImages;
    Integer Extent;
  } cases[] = {
      {false, true, true, 16}, {true, false, true, 32}, {true, true, false, 32}, {true, true, true, 48},
  };
  for (const TCase& c : cases) {
    TdxBarImageOptions o;
    o.SetUseLargeImagesForLargeIcons(c.UseLargeImages);
    if (c.WithLargeImages) o.SetLargeImages(&large);
    o.SetLargeIcons(c.LargeIcons);
    EXPECT_EQ(o.GlyphExtent(), c.Extent) << c.LargeIcons << c.UseLargeImages << c.WithLargeImages;
    // This answer leaves LargeIcons out: the first row has small icons and extent 16, yet the
    // large images still count as the ones serving large icons.
    EXPECT_EQ(o.IsLargeImagesForLargeIcons(), c.UseLargeImages && c.WithLargeImages);
  }
}

TEST_F(BarImageOptionsTest, ListsFireTheirChangeLinksAndOptionsTheirEvents) {
  TdxBarImageOptions o;
  std::vector<String> log;
  // The loop below uses one index for both names and slots, so this array needs an entry for each
  // of the ilCount slots, in slot order.
  const char* names[] = {"Images", "LargeImages", "HotImages", "DisabledImages", "DisabledLargeImages"};
  for (Integer i = 0; i < TdxBarImageOptions::ilCount; ++i)
    o.ChangeLink(i)->SetOnChange([&log, n = names[i]](TObject*) { log.push_back(n); });
  o.OnChange = [&log](TObject*) { log.push_back("change"); };
  o.OnLargeIconsChange = [&log](TObject*) { log.push_back("large icons"); };
  // Declared after the log, the lists are destroyed before it. Freeing a list still held in a slot
  // fires that slot's link, and the handler then still has a living log to write to.
  TCustomImageList small(16, 16), large(32, 32);
  o.SetImages(&small);
  // Setting the list already held must stay quiet, which is why the log expected below has a
  // single "Images".
  o.SetImages(&small);
  o.SetLargeImages(&large);
  EXPECT_EQ(log, (std::vector<String>{"Images", "LargeImages"}));
  // With large images serving as large icons, a new LargeImages also changes the icons.
  log.clear();
  o.SetLargeIcons(true);
  o.SetUseLargeImagesForLargeIcons(true);
  // Removing the list accounts for the last two entries. The list was 32 by 32 and the extent
  // without it is 32 too, so "large icons" is reported although the size stays the same.
  o.SetLargeImages(nullptr);
  EXPECT_EQ(log, (std::vector<String>{"large icons", "change", "LargeImages", "large icons"}));
  log.clear();
  o.SetImageListBkColor(clRed);
  o.SetMakeDisabledImagesFaded(true);
  o.SetUseLeftBottomPixelAsTransparent(false);
  o.SetImageListBkColor(clRed);
  o.SetSmoothGlyphs(true);
  o.SetCacheGlyphs(false);
  // Six calls leave three entries: the repeated red, the smoothing and the glyph cache are
  // expected to report nothing.
  EXPECT_EQ(log, (std::vector<String>{"change", "change", "change"}));
  // A list changed after it was set reaches the options through its link.
  log.clear();
  small.Change();
  EXPECT_EQ(log, (std::vector<String>{"Images"}));
}

TEST_F(BarImageOptionsTest, AFreedListLeavesEverySlotItHeld) {
  TdxBarImageOptions o;
  // The list is on the heap so that it can be freed while the options still hold it in three
  // slots.
  auto* list = new TCustomImageList(16, 16);
  o.SetImages(list);
  o.SetHotImages(list);
  o.SetDisabledLargeImages(list);
  Integer changes = 0;
  // The handlers are attached after the lists were set, so the counter sees only what freeing the
  // list causes: one change for each of the three slots it held, none for the two empty ones.
  for (Integer i = 0; i < TdxBarImageOptions::ilCount; ++i) o.ChangeLink(i)->SetOnChange([&changes](TObject*) { ++changes; });
  delete list;
  EXPECT_EQ(o.Images(), nullptr);
  EXPECT_EQ(o.HotImages(), nullptr);
  EXPECT_EQ(o.DisabledLargeImages(), nullptr);
  EXPECT_EQ(changes, 3);
  // A list that outlives the options no longer calls them.
  TCustomImageList kept(16, 16);
  {
    TdxBarImageOptions gone;
    gone.SetImages(&kept);
  }
  // There is nothing to assert here: a link left behind in the list would make this call reach
  // options that were already destroyed.
  kept.Change();
}

TEST_F(BarImageOptionsTest, AssignCopiesListsAndOptionsButNotTheGlyphCache) {
  TCustomImageList small(16, 16), hot(16, 16);
  TdxBarImageOptions a, b;
  a.SetImages(&small);
  a.SetHotImages(&hot);
  a.SetLargeIcons(true);
  a.SetImageListBkColor(clLime);
  a.SetMakeDisabledImagesFaded(true);
  a.SetSmoothGlyphs(true);
  a.SetStretchGlyphs(false);
  a.SetUseLeftBottomPixelAsTransparent(false);
  a.SetCacheGlyphs(false);
  b.Assign(&a);
  EXPECT_EQ(b.Images(), &small);
  EXPECT_EQ(b.HotImages(), &hot);
  EXPECT_TRUE(b.LargeIcons());
  EXPECT_EQ(b.GlyphExtent(), 32);
  EXPECT_EQ(b.ImageListBkColor(), clLime);
  EXPECT_TRUE(b.MakeDisabledImagesFaded());
  EXPECT_TRUE(b.SmoothGlyphs());
  EXPECT_FALSE(b.StretchGlyphs());
  EXPECT_FALSE(b.UseLeftBottomPixelAsTransparent());
  // The source has caching off, so true here means that Assign left the target's own setting
  // alone.
  EXPECT_TRUE(b.CacheGlyphs());
}

// The form text names this class, so a test has to register it before reading the text.
class TImagesForm : public TForm {
  VC_DECLARE_CLASS(TImagesForm, TForm)
public:
  explicit TImagesForm(TComponent* AOwner) : TForm(AOwner) {}
};
VC_IMPLEMENT_CLASS(TImagesForm) {}

// ImagesLine goes in among the manager's properties, so it must be whole lines, indented by four
// spaces and ended with a newline; an empty string gives a manager without a list. Small is
// streamed without pictures, so a test that wants Open's ImageIndex 0 to show something must add
// one first.
String ManagerForm(const String& ImagesLine) {
  return "object ImagesForm: TImagesForm\n  Left = 20\n  Top = 20\n  Width = 400\n  Height = 200\n"
         "  object Small: TImageList\n    Width = 16\n    Height = 16\n  end\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n" +
         ImagesLine +
         "    object Open: TdxBarButton\n      Caption = 'Open'\n      Category = 0\n      ImageIndex = 0\n"
         "    end\n"
         "    object FileBar: TdxBar\n      Caption = 'File'\n      DockingStyle = dsTop\n"
         "      DockedDockingStyle = dsTop\n      Visible = True\n"
         "      ItemLinks = <\n        item\n          ItemName = 'Open'\n        end>\n    end\n  end\nend\n";
}

TEST_F(BarImageOptionsTest, TheFormStreamsImageOptionsAndReadsOlderManagerProperties) {
  RegisterClass(TImagesForm::StaticClass());
  for (const char* line : {"    ImageOptions.Images = Small\n", "    Images = Small\n"}) {
    std::unique_ptr<TImagesForm> f(static_cast<TImagesForm*>(ReadComponentFromText(ManagerForm(line), nullptr)));
    TdxBarManager* m = FindOwnedBarManager(f.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Images(), f->FindComponent("Small")) << line;
    String text = WriteComponentToText(f.get());
    EXPECT_NE(text.find("ImageOptions.Images = Small"), String::npos) << text;
    // The leading spaces matter: "ImageOptions.Images = Small" also contains "Images = Small", but
    // with a dot before it, so only the older property on a line of its own would match.
    EXPECT_EQ(text.find("    Images = Small"), String::npos) << text;
  }
}

TEST_F(BarImageOptionsTest, BarsShowTheGlyphWhenTheListComesAndTheCaptionAgainWhenItGoes) {
  RegisterClass(TImagesForm::StaticClass());
  std::unique_ptr<TImagesForm> f(static_cast<TImagesForm*>(ReadComponentFromText(ManagerForm(""), nullptr)));
  TdxBarManager* m = FindOwnedBarManager(f.get());
  f->Show();
  Pump();
  auto* small = static_cast<TImageList*>(f->FindComponent("Small"));
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetWidth(16);
  bmp->SetHeight(16);
  // This picture gets index 0, the one Open's ImageIndex already names, so setting the list is all
  // that is left to do for the button to change.
  small->Add(bmp.get(), nullptr);
  TdxBarItemLink* link = m->GetBarByName("FileBar")->ItemLinks()->GetLink(0);
  ASSERT_NE(link->Control(), nullptr);
  // The width with the caption alone is the reference that the button must return to each time the
  // list goes.
  Integer plain = link->ItemRect().right - link->ItemRect().left;
  m->SetImages(small);
  Pump();
  Integer withGlyph = link->ItemRect().right - link->ItemRect().left;
  // The standard paint style shows the picture instead of the caption once there is one.
  EXPECT_NE(withGlyph, plain);
  EXPECT_EQ(m->GetBarByName("FileBar")->GetBarControl()->ViewInfo()->GetItemViewInfoCount(), 1);
  m->SetImages(nullptr);
  Pump();
  EXPECT_EQ(link->ItemRect().right - link->ItemRect().left, plain);
  m->SetImages(small);
  Pump();
  // Large icons change the glyph extent and mark the layout changed.
  m->SetLargeIcons(true);
  EXPECT_EQ(m->GetGlyphExtent(), 32);
  EXPECT_TRUE(m->Modified());
  m->SetLargeIcons(false);
  EXPECT_EQ(m->GetGlyphExtent(), 16);
  // The list is freed while the manager still uses it, with no SetImages(nullptr) before; the
  // manager has to let go of it by itself and the bar has to return to the caption's width.
  f->RemoveComponent(small);
  delete small;
  Pump();
  EXPECT_EQ(m->Images(), nullptr);
  EXPECT_EQ(link->ItemRect().right - link->ItemRect().left, plain);
}

// With large icons served by the large images, the icon size follows that list: its new size, the
// option turned off and on, the list itself going and coming; the bars lay out anew each time.
TEST_F(BarImageOptionsTest, LargeIconsFollowTheLargeImagesServingThemAndTheBarsLayOutAnew) {
  RegisterClass(TImagesForm::StaticClass());
  std::unique_ptr<TImagesForm> f(static_cast<TImagesForm*>(ReadComponentFromText(ManagerForm(""), nullptr)));
  TdxBarManager* m = FindOwnedBarManager(f.get());
  f->Show();
  Pump();
  // The bitmap takes the list's size at the time of the call, so after a resize another call adds
  // a picture of the new size.
  auto addImage = [](TImageList* AList) {
    auto b = std::make_unique<TBitmap>(AList->Width(), AList->Height());
    AList->Add(b.get(), nullptr);
  };
  auto* small = static_cast<TImageList*>(f->FindComponent("Small"));
  addImage(small);
  m->SetImages(small);
  auto* large = new TImageList(f.get());
  large->SetWidth(24);
  large->SetHeight(24);
  addImage(large);
  m->SetLargeIcons(true);
  TdxBarItemLink* link = m->GetBarByName("FileBar")->ItemLinks()->GetLink(0);
  // The steps build on each other: each starts from the state the one before it left, so their
  // order cannot be changed without working out the extents again.
  struct Step {
    const char* What;
    std::function<void()> Do;
    Integer Extent;
  } steps[] = {
      {"large icons without large images", [] {}, 32},
      {"the large images serve", [&] { m->SetUseLargeImagesForLargeIcons(true); }, 32},
      {"a large list comes", [&] { m->SetLargeImages(large); }, 24},
      {"the list grows", [&] {
         // No setter of the manager is called in this step; the new size of 40 can reach it only
         // through the list's own change notice.
         large->SetWidth(40);
         large->SetHeight(40);
         addImage(large);
       }, 40},
      {"the large images serve no more", [&] { m->SetUseLargeImagesForLargeIcons(false); }, 32},
      {"they serve again", [&] { m->SetUseLargeImagesForLargeIcons(true); }, 40},
      {"the list goes", [&] { m->SetLargeImages(nullptr); }, 32},
      {"small icons", [&] {
         // The 40 pixel list is put back before large icons are turned off, so 16 shows that small
         // icons ignore a large list that is present.
         m->SetLargeImages(large);
         m->SetLargeIcons(false);
       }, 16},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    s.Do();
    Pump();
    EXPECT_EQ(m->GetGlyphExtent(), s.Extent);
    // An image-only button is the icon with its frame round it.
    TRect r = link->ItemRect();
    // The frame adds 7 to the width and 6 to the height whatever the icon size: the 24 pixel list
    // gives a button of 31 by 30, the 40 pixel list one of 47 by 46.
    EXPECT_EQ(r.right - r.left, s.Extent + 7);
    EXPECT_EQ(r.bottom - r.top, s.Extent + 6);
  }
}

// A disabled button shows its picture from the manager's disabled lists where they are set, the
// large one for large icons too; enabled again it shows the ordinary list's.
TEST_F(BarImageOptionsTest, ADisabledButtonShowsThePictureOfTheDisabledList) {
  RegisterClass(TImagesForm::StaticClass());
  std::unique_ptr<TImagesForm> f(static_cast<TImagesForm*>(ReadComponentFromText(ManagerForm(""), nullptr)));
  TdxBarManager* m = FindOwnedBarManager(f.get());
  // Makes a list with one picture filled with a single colour. The form owns the list, so the test
  // does not free it. Each of the four lists gets its own colour, which lets one pixel tell which
  // list was drawn.
  auto solidList = [&](Integer Size, TColor Color) {
    auto* list = new TImageList(f.get());
    list->SetWidth(Size);
    list->SetHeight(Size);
    auto b = std::make_unique<TBitmap>(Size, Size);
    b->Canvas()->Brush()->SetColor(Color);
    RECT r{0, 0, Size, Size};
    b->Canvas()->FillRect(r);
    list->Add(b.get(), nullptr);
    return list;
  };
  m->SetImages(solidList(16, clRed));
  m->SetDisabledImages(solidList(16, clBlue));
  m->SetLargeImages(solidList(24, clLime));
  m->SetDisabledLargeImages(solidList(24, clNavy));
  auto* open = static_cast<TdxBarItem*>(f->FindComponent("Open"));
  // The form text sets only ImageIndex; the picture in the large lists is chosen by this separate
  // index.
  open->SetLargeImageIndex(0);
  f->Show();
  Pump();
  TdxBarItemLink* link = m->GetBarByName("FileBar")->ItemLinks()->GetLink(0);
  TdxBarControl* bar = m->GetBarByName("FileBar")->GetBarControl();
  struct Case {
    bool LargeIcons, Enabled;
    TColor Shown;
  } cases[] = {{false, true, clRed}, {false, false, clBlue}, {true, true, clLime}, {true, false, clNavy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "large " << c.LargeIcons << " enabled " << c.Enabled);
    m->SetLargeIcons(c.LargeIcons);
    // Both options follow the same flag, so the large rows draw from the 24 pixel lists and the
    // small rows from the 16 pixel ones.
    m->SetUseLargeImagesForLargeIcons(c.LargeIcons);
    open->SetEnabled(c.Enabled);
    Pump();
    TRect r = link->ItemRect();
    // The middle of the button lies inside the picture, clear of the frame. The mask drops the top
    // byte, so only the red, green and blue parts are compared.
    EXPECT_EQ(ScreenAt(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2), ColorToRGB(c.Shown) & 0xFFFFFF);
  }
  // The loop ends on its last row, so the saved screen shows the disabled button with large icons.
  SaveScreen(TRect{0, 0, 200, 120}, "disabled-large-picture");
}

}  // namespace
