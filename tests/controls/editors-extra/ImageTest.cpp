// The image editor: values with and without the BLOB header, pictures of every format read back
// whatever the configured class, stretching and scrolling, the context menu's items, the clipboard
// through keys, and its registration.
#include "cxImage.h"

#include "ImageTestUtil.h"
#include "controls/editors/EditorsTestUtil.h"
#include "controls/foundation/DrawingTestUtil.h"
#include "dxGDIPlusClasses.h"
#include "Streaming.h"

#include <fstream>

namespace {

// Replaces the real popup in the context menu test: the call is counted and the inherited method
// is not run, so no menu loop starts and the test can go on as soon as its message returns.
class TCountingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  void Popup(Integer, Integer) override { ++Shown; }
  int Shown = 0;
};

// A repository item whose properties are an image editor's.
class TImageItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  // The handler test casts the item's Properties() to TcxCustomImageProperties without a check,
  // and this override is what makes that cast valid.
  TcxCustomEditProperties* CreateProperties() override { return new TcxImageProperties(this); }
};

// The fixture starts the units the image editor depends on for each test and stops them again
// afterwards, so tests share no registration or editors. Tests that stop the image unit themselves
// must start it again before they end, because TearDown stops it once more.
class CxImageTest : public TEditorsTest {
public:
  // The base set-up comes first. The default style controller is deleted and its pointer cleared
  // before the editor units start, so they never meet the old object. The graphic classes and the
  // editor base are started before the image editor, and the form comes last, when everything its
  // controls need is up.
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializedxGDIPlusClasses();
    InitializecxEdit();
    InitializecxImage();
    Form = NewForm(420, 300);
  }
  // The forms go first, while the units their editors use are still running, and the list is
  // cleared so that no dangling pointer is left in it. The three units then stop in the reverse of
  // their starting order, and the base tear-down runs last.
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxImage();
    FinalizecxEdit();
    FinalizedxGDIPlusClasses();
    FinalizeClipbrd();
    TEditorsTest::TearDown();
  }
  // Builds an editor in the order the tests rely on: AfterConstruction is called by hand after
  // new, then come the parent and the bounds, and Pump handles the pending messages before the
  // caller sees it. The form is the owner, so tests do not delete the editor.
  TcxImage* Image(int X = 10, int Y = 10, int W = 140, int H = 100) {
    auto* e = new TcxImage(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(X, Y, W, H);
    Pump();
    return e;
  }
  TForm* Form = nullptr;
};

// What a value of these bytes leaves in the editor.
TEST_F(CxImageTest, TheBlobHeaderIsSkippedOnlyWhenItsCountMatches) {
  const String bmp = BmpData(7, 5);
  // BlobHeader writes the bytes 1, 0, 0, 1 and then the count, lowest byte first. When the count
  // is one too high the header is taken as part of the data, which then begins with byte 1 instead
  // of "BM", so no picture can be read.
  struct Case {
    const char* Name;
    String Value;
    int Width;  // 0: no picture
  } Cases[] = {
      {"plain data", bmp, 7},
      {"header with the data's count", BlobHeader(uint32_t(bmp.size())) + bmp, 7},
      {"header with another count: read from the first byte", BlobHeader(uint32_t(bmp.size() + 1)) + bmp, 0},
      {"header alone, count 0", BlobHeader(0), 0},
      {"1 byte", String("B"), 0},
      {"7 bytes", bmp.substr(0, 7), 0},
      {"garbage", String(64, 'x'), 0},
  };
  TcxImage* e = Image();
  for (const Case& C : Cases) {
    // Each case starts from a picture known to be good. A width of 0 afterwards then proves that
    // the new value removed the picture, not that the editor had been empty all along.
    e->SetEditValue(Variant(bmp));
    ASSERT_EQ(e->Picture()->Width(), 7);
    e->SetEditValue(Variant(C.Value));
    EXPECT_EQ(e->Picture()->Width(), C.Width) << C.Name;
    if (C.Width) {
      // Writing never adds the header.
      EXPECT_EQ(e->EditValue().AsString().substr(0, 2), "BM") << C.Name;
    } else {
      // Bytes that give no picture are not kept as the value either: the editor reads back Null,
      // not the bytes it was handed.
      EXPECT_TRUE(VarIsNull(e->EditValue())) << C.Name;
    }
  }
  // A wide string is no picture.
  e->SetEditValue(Variant(bmp));
  // These are the same bytes that were accepted just before; only the variant's type differs, so
  // it is the type that makes the editor refuse them.
  e->SetEditValue(VarAsType(Variant(bmp), varOleStr));
  EXPECT_TRUE(PictureHasNoGraphic(e->Picture()));
}

// A loaded picture keeps its file's format; reading it back with the configured bitmap class
// used to give no picture for PNG, JPEG and ICO data.
TEST_F(CxImageTest, EveryFormatReadsBackWhateverTheConfiguredClass) {
  struct Case {
    const char* Name;
    String Data;
    TGraphicClass Class;
  } Cases[] = {
      {"BMP", BmpData(12, 8), TBitmap::StaticClass()},
      {"PNG", PngData(12, 8), TdxPNGImage::StaticClass()},
      {"JPEG", JpegData(12, 8), TJPEGImage::StaticClass()},
      {"ICO", IcoData(12, 8), TIcon::StaticClass()},
  };
  TcxImage* e = Image();
  ASSERT_EQ(e->Properties()->GraphicClass(), TBitmap::StaticClass());
  // The second pass runs with no class configured. The cast is needed because the elements of a
  // braced list must share one type, and a bare nullptr would have a type of its own.
  for (TGraphicClass Configured : {TBitmap::StaticClass(), static_cast<TGraphicClass>(nullptr)}) {
    e->Properties()->SetGraphicClass(Configured);
    for (const Case& C : Cases) {
      e->SetEditValue(Variant(C.Data));
      ASSERT_TRUE(e->Picture()->Graphic()) << C.Name;
      EXPECT_EQ(e->Picture()->Graphic()->ClassType(), C.Class) << C.Name;
      EXPECT_EQ(e->Picture()->Width(), 12) << C.Name;
      EXPECT_EQ(e->Picture()->Height(), 8) << C.Name;
      // The value read back is the same format again.
      EXPECT_EQ(GraphicClassOfData(e->EditValue().AsString()), C.Class) << C.Name;
    }
  }
  // The class list: bitmap first, no metafile, PNG and JPEG by name.
  EXPECT_EQ(GraphicClasses().front(), TBitmap::StaticClass());
  // The lower-case spelling shows that the lookup by name ignores case.
  EXPECT_EQ(FindGraphicClass("tjpegimage"), TJPEGImage::StaticClass());
  EXPECT_EQ(FindGraphicClass("TdxPNGImage"), TdxPNGImage::StaticClass());
  EXPECT_EQ(FindGraphicClass("TMetafile"), nullptr);
}

// The class the program answers reads the value when it can; only data it cannot read falls back
// to the class its signature names, so no picture is lost.
TEST_F(CxImageTest, TheClassTheProgramChoosesReadsTheValueWhenItCan) {
  // Chosen is what the event answers and Read is the class the picture must end up with. The PNG
  // class can also read BMP and JPEG data, so those cases stay with it. A bitmap cannot read PNG
  // data, so that case moves on to the class the data's signature names.
  struct Case {
    const char* Name;
    TGraphicClass Chosen;
    String Data;
    TGraphicClass Read;
  } Cases[] = {
      {"BMP as PNG image", TdxPNGImage::StaticClass(), BmpData(12, 8), TdxPNGImage::StaticClass()},
      {"JPEG as PNG image", TdxPNGImage::StaticClass(), JpegData(12, 8), TdxPNGImage::StaticClass()},
      {"PNG as PNG image", TdxPNGImage::StaticClass(), PngData(12, 8), TdxPNGImage::StaticClass()},
      {"PNG as bitmap", TBitmap::StaticClass(), PngData(12, 8), TdxPNGImage::StaticClass()},
      {"PNG as JPEG", TJPEGImage::StaticClass(), PngData(12, 8), TdxPNGImage::StaticClass()},
      {"JPEG as bitmap", TBitmap::StaticClass(), JpegData(12, 8), TJPEGImage::StaticClass()},
      {"BMP as JPEG", TJPEGImage::StaticClass(), BmpData(12, 8), TBitmap::StaticClass()},
      {"BMP as icon", TIcon::StaticClass(), BmpData(12, 8), TBitmap::StaticClass()},
      {"BMP without a class", nullptr, BmpData(12, 8), TBitmap::StaticClass()},
      {"PNG without a class", nullptr, PngData(12, 8), TdxPNGImage::StaticClass()},
  };
  TcxImage* e = Image();
  TGraphicClass chosen = nullptr;
  // The handler holds a reference to chosen, so one handler serves the whole table: the loop
  // changes the variable before it sets each value.
  e->OnGetGraphicClass = TcxImageEditGraphicClassEvent([&](TObject*, bool, TGraphicClass& C) { C = chosen; });
  for (const Case& C : Cases) {
    chosen = C.Chosen;
    // Without emptying the editor first, a case that failed to load could pass the size check on
    // the picture left by the case before, as they are all 12 pixels wide.
    e->SetEditValue(Variant());
    e->SetEditValue(Variant(C.Data));
    ASSERT_TRUE(e->Picture()->Graphic()) << C.Name;
    EXPECT_EQ(e->Picture()->Graphic()->ClassType(), C.Read) << C.Name;
    EXPECT_EQ(e->Picture()->Width(), 12) << C.Name;
  }
  // Data no class reads leaves no picture.
  chosen = TdxPNGImage::StaticClass();
  e->SetEditValue(Variant(String(64, 'x')));
  EXPECT_TRUE(PictureHasNoGraphic(e->Picture()));
}

// With a repository item, the editor's own handlers fire first, then the item's.
TEST_F(CxImageTest, HandlersFireOnTheEditorsPropertiesThenOnTheRepositoryItems) {
  TcxImage* e = Image();
  auto* item = new TImageItem(Form);
  auto* itemProperties = static_cast<TcxCustomImageProperties*>(item->Properties());
  std::vector<std::string> fired;
  // The label is captured by value because the handler outlives the call that made it, while the
  // list is captured by reference so that all handlers append to the same one and their order can
  // be compared.
  auto note = [&](const char* who) { return TNotifyEvent([&fired, who](TObject*) { fired.push_back(who); }); };
  auto assigned = [&](const char* who) {
    return TcxImageAssignPictureEvent([&fired, who](TObject*, TPicture*) { fired.push_back(who); });
  };
  e->Properties()->OnCustomClick = note("own click");
  e->Properties()->OnAssignPicture = assigned("own picture");
  itemProperties->OnCustomClick = note("item click");
  itemProperties->OnAssignPicture = assigned("item picture");
  e->SetRepositoryItem(item);
  // Setting a value from code does not report an assigned picture: the check after the next
  // command finds the two clicks and nothing else in the list.
  e->SetEditValue(Variant(BmpData(12, 8)));
  e->SetFocus();
  Pump();
  // Command numbers are not menu positions. The custom item is command 6 here but stands at index
  // 8 of the menu, where two separators come before it.
  e->ExecuteMenuCommand(6);
  EXPECT_EQ(fired, (std::vector<std::string>{"own click", "item click"}));
  fired.clear();
  e->ExecuteMenuCommand(3);  // the user deletes the picture; leaving validates it
  ASSERT_TRUE(PictureHasNoGraphic(e->Picture()));
  EXPECT_TRUE(e->ValidateEdit(true));
  EXPECT_EQ(fired, (std::vector<std::string>{"own picture", "item picture"}));
}

// A 200 x 100 picture is fitted into a 100 x 100 client area. The width limits the scale to one
// half, giving 100 x 50. Uncentred it starts at the top; centred it starts at (100 - 50) / 2 = 25
// and ends at 75.
TEST_F(CxImageTest, StretchKeepsProportionsAtTheTopOrCentred) {
  struct Case {
    bool Center;
    TRect Expected;  // relative to the client rectangle's top-left
  } Cases[] = {{false, TRect{0, 0, 100, 50}}, {true, TRect{0, 25, 100, 75}}};
  TcxImage* e = Image();
  e->Style()->SetBorderStyle(ebsNone);
  e->Properties()->SetStretch(true);
  e->Properties()->SetShowFocusRect(false);
  e->SetEditValue(Variant(BmpData(200, 100)));
  Pump();
  const TRect c = e->ViewInfo()->ClientRect;
  // Editor size minus client size is what the frame takes up, so adding 100 to that gives a client
  // area of exactly 100 x 100 whatever the frame's thickness. The expected rectangles depend on
  // this, and the loop asserts it again.
  e->SetBounds(10, 10, e->Width() - (c.right - c.left) + 100, e->Height() - (c.bottom - c.top) + 100);
  Pump();
  for (const Case& C : Cases) {
    e->Properties()->SetCenter(C.Center);
    e->Repaint();
    Pump();
    const TRect client = e->ViewInfo()->ClientRect;
    ASSERT_EQ(client.right - client.left, 100);
    ASSERT_EQ(client.bottom - client.top, 100);
    TRect got = e->ViewInfo()->PictureRect;
    OffsetRect(&got, -client.left, -client.top);
    EXPECT_EQ(got, C.Expected) << C.Center;
    // the picture's left column is dark red, the area outside it the editor's background
    const int inside = client.top + C.Expected.top + 2, outside = C.Center ? client.top + 2 : client.bottom - 2;
    // One pixel in from the left falls on about column 2 of the 200 source columns, where the
    // pattern's red is 2 * 255 / 199 = 2, well below 16. The second sample lies in the empty band:
    // below the picture when it is at the top, above it when it is centred.
    EXPECT_LT(GetRValue(ScreenAt(e, client.left + 1, inside)), 16);
    EXPECT_EQ(ScreenAt(e, client.left + 50, outside), ColorToRGB(e->ViewInfo()->BackgroundColor()) & 0xFFFFFF);
  }
  TRect r;
  // Here the height is the limit: 100 x 200 is halved to 50 x 100, and the result stays at the
  // left edge, since this function does not centre.
  ProportionalRect(TRect{0, 0, 100, 100}, 100, 200, r);
  EXPECT_EQ(r, (TRect{0, 0, 50, 100}));
  Review(e, "image-stretched");
}

// The picture is wider than the editor but only 40 pixels high, so just the horizontal bar
// appears. Scrolling is checked through the view's ScrollOffset, not through the position argument
// handed to the scroll method.
TEST_F(CxImageTest, APictureLargerThanTheAreaScrollsInStepsOfEight) {
  TcxImage* e = Image();
  e->Properties()->SetCenter(false);
  e->SetEditValue(Variant(BmpData(300, 40)));
  Pump();
  ASSERT_TRUE(e->IsHScrollBarShown());
  EXPECT_FALSE(e->IsVScrollBarShown());
  TRect area;
  e->ContentAreaRect(area);
  const int farEdge = 300 - (area.right - area.left);
  int last = 0;
  // The loop ends only after one step beyond the far edge, which proves that the offset is
  // clamped. With an area 136 wide the far edge is 164: the offsets run 8, 16 up to 160, then 164,
  // and step 22 stays at 164 and breaks. The limit of 100 merely stops an endless run.
  for (int step = 1; step < 100; ++step) {
    Integer pos = 0;
    e->HandleScrollBarScroll(sbHorizontal, scLineDown, pos);
    const int expected = std::min(step * 8, farEdge);
    ASSERT_EQ(e->ViewInfo()->ScrollOffset.x, expected) << step;
    if (expected == last) break;
    last = expected;
  }
  EXPECT_EQ(last, farEdge);
  Integer pos = 0;
  e->HandleScrollBarScroll(sbHorizontal, scLineUp, pos);
  // Going back takes a full step from the clamped edge and does not return to a multiple of 8:
  // from 164 the offset becomes 156, not 160.
  EXPECT_EQ(e->ViewInfo()->ScrollOffset.x, farEdge - 8);
  // Centred pictures do not scroll.
  e->Properties()->SetCenter(true);
  Pump();
  EXPECT_FALSE(e->IsHScrollBarShown());
  EXPECT_EQ(e->ViewInfo()->ScrollOffset.x, 0);
}

// The menu always has nine items at fixed positions: cut, copy, paste, delete, a separator, load,
// save, a separator and the custom item. Unwanted ones are hidden, not removed, so the indices
// used below hold for every layout.
TEST_F(CxImageTest, TheContextMenuEnablesByPictureClassAndReadOnly) {
  struct Case {
    const char* Name;
    TGraphicClass Class;
    String Value;
    bool ReadOnly;
    bool Cut, Copy, Delete, Load, Save;
  } Cases[] = {
      {"bitmap", TBitmap::StaticClass(), BmpData(8, 8), false, true, true, true, true, true},
      {"icon class", TIcon::StaticClass(), IcoData(8, 8), false, false, false, true, true, true},
      {"empty", TBitmap::StaticClass(), String(), false, false, false, false, true, false},
      {"read-only", TBitmap::StaticClass(), BmpData(8, 8), true, false, true, false, false, true},
  };
  TcxImage* e = Image();
  for (const Case& C : Cases) {
    e->Properties()->SetGraphicClass(C.Class);
    e->Properties()->SetReadOnly(C.ReadOnly);
    // An empty string in the table stands for no value at all and is passed as Null, not as an
    // empty string value.
    e->SetEditValue(C.Value.empty() ? Null() : Variant(C.Value));
    e->UpdatePopupMenu();
    TMenuItem* items = e->ImagePopupMenu()->Items();
    ASSERT_EQ(items->Count(), 9);
    EXPECT_EQ(items->Items(0)->Enabled(), C.Cut) << C.Name;
    EXPECT_EQ(items->Items(1)->Enabled(), C.Copy) << C.Name;
    EXPECT_EQ(items->Items(3)->Enabled(), C.Delete) << C.Name;
    EXPECT_EQ(items->Items(5)->Enabled(), C.Load) << C.Name;
    EXPECT_EQ(items->Items(6)->Enabled(), C.Save) << C.Name;
    // an icon is never pasted
    if (C.Class == TIcon::StaticClass()) {
      EXPECT_FALSE(items->Items(2)->Enabled());
    }
  }
  // This pointer is used through several later calls of UpdatePopupMenu, so the test depends on
  // the update changing the existing items instead of building a new menu.
  TMenuItem* items = e->ImagePopupMenu()->Items();
  EXPECT_EQ(items->Items(0)->Caption(), "Cu&t");
  EXPECT_EQ(items->Items(6)->Caption(), "Save &As...");
  EXPECT_TRUE(items->Items(4)->IsLine());
  EXPECT_FALSE(items->Items(8)->Visible());
  // Without Load and Save their separator goes; the custom item brings its own.
  e->Properties()->PopupMenuLayout()->SetMenuItems(TcxPopupMenuItems{pmiCopy, pmiCustom});
  e->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption("Send");
  e->UpdatePopupMenu();
  EXPECT_FALSE(items->Items(0)->Visible());
  EXPECT_FALSE(items->Items(4)->Visible());
  EXPECT_TRUE(items->Items(7)->Visible());
  EXPECT_EQ(items->Items(8)->Caption(), "Send");
  // The custom item shows the layout's glyph, and follows it when it changes.
  EXPECT_FALSE(items->Items(8)->HasBitmap());
  for (TColor colour : {clRed, clLime}) {
    TBitmap glyph;
    glyph.SetSize(8, 8);
    glyph.Canvas()->Brush()->SetColor(colour);
    glyph.Canvas()->FillRect(TRect{0, 0, 8, 8});
    e->Properties()->PopupMenuLayout()->SetCustomMenuItemGlyph(&glyph);
    e->UpdatePopupMenu();
    ASSERT_TRUE(items->Items(8)->HasBitmap());
    EXPECT_EQ(items->Items(8)->Bitmap()->Width(), 8);
    EXPECT_EQ(items->Items(8)->Bitmap()->Canvas()->Pixels(3, 3) & 0xFFFFFF, ColorToRGB(colour));
  }
  e->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption("Share");
  e->UpdatePopupMenu();
  EXPECT_EQ(items->Items(8)->Caption(), "Share");
  int custom = 0;
  e->Properties()->OnCustomClick = TNotifyEvent([&](TObject*) { ++custom; });
  items->Items(8)->Click();
  EXPECT_EQ(custom, 1);
}

// The image editor's own menu is made on demand only. It stays null when the layout has no items,
// and also when a menu has been assigned to the control, even though the layout then offers Copy
// again: the assigned menu wins.
TEST_F(CxImageTest, NoMenuItemsLeavesTheContextMenuToTheControl) {
  TcxImage* e = Image();
  // Sends the message a right click would cause, with the screen position packed as x in the low
  // word and y in the high word. SendMessage returns after the message has been handled, so the
  // results can be checked straight away.
  auto Ask = [&] {
    const TPoint S = e->ClientToScreen(TPoint{20, 20});
    SendMessage(e->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e->Handle()),
                MAKELPARAM(static_cast<WORD>(S.x), static_cast<WORD>(S.y)));
  };
  e->Properties()->PopupMenuLayout()->SetMenuItems(TcxPopupMenuItems{});
  Ask();
  EXPECT_EQ(e->ImagePopupMenu(), nullptr);
  auto* own = new TCountingMenu(Form);
  e->AssignPopupMenu(own);
  e->Properties()->PopupMenuLayout()->SetMenuItems(TcxPopupMenuItems{pmiCopy});
  Ask();
  EXPECT_EQ(own->Shown, 1);
  EXPECT_EQ(e->ImagePopupMenu(), nullptr);
}

// The menu runs a loop of its own: a message posted when it pops up looks at it and then picks Delete
// by its accelerator.
TEST_F(CxImageTest, TheContextMenuPopsUpWithItsPicturesAndDeletesThePicture) {
  TcxImage* e = Image();
  e->SetEditValue(Variant(PngData(60, 40)));
  e->SetFocus();
  Pump();
  // The menu is created on demand, so it is brought into being here; otherwise there would be no
  // object to attach the OnPopup handler to before the message that shows it.
  e->UpdatePopupMenu();
  TPopupMenu* menu = e->ImagePopupMenu();
  ASSERT_EQ(menu->Images(), ImageMenuImages());
  bool seen = false;
  RECT shown{};
  // This window's handler runs inside the menu's loop, while the test itself is still waiting in
  // SendMessage. It records what it sees in the test's locals and leaves the checks until the menu
  // has closed.
  HWND helper = AllocateHWnd([&](TMessage& M) {
    if (M.Msg != WM_USER + 1) return;
    seen = menu->PopupWindow() && IsWindowVisible(menu->PopupWindow());
    if (seen) GetWindowRect(menu->PopupWindow(), &shown);
    // Saves a picture of the open menu when the environment variable names a directory. No check
    // depends on it.
    if (seen && std::getenv("VC_REVIEW_DIR")) {
      TRasterImage I;
      I.Width = shown.right - shown.left;
      I.Height = shown.bottom - shown.top;
      for (int Y = 0; Y < I.Height; ++Y)
        for (int X = 0; X < I.Width; ++X) I.Pixels.push_back(0xFF000000u | FDisplay.ScreenPixel(shown.left + X, shown.top + Y));
      std::vector<uint8_t> D;
      if (EncodePNG(I, D))
        std::ofstream(String(std::getenv("VC_REVIEW_DIR")) + "/image-menu.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(D.data()), static_cast<std::streamsize>(D.size()));
    }
    FDisplay.Key('D');
  });
  // The message has to be posted. Sent directly, it would be handled within OnPopup itself, before
  // the menu's loop runs, and not once the loop fetches messages.
  menu->SetOnPopup(TNotifyEvent([&](TObject*) { PostMessage(helper, WM_USER + 1, 0, 0); }));
  const TPoint S = e->ClientToScreen(TPoint{20, 20});
  SendMessage(e->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e->Handle()),
              MAKELPARAM(static_cast<WORD>(S.x), static_cast<WORD>(S.y)));
  Pump();
  DeallocateHWnd(helper);
  EXPECT_TRUE(seen);
  EXPECT_GT(shown.bottom - shown.top, 6 * 16);
  EXPECT_TRUE(PictureHasNoGraphic(e->Picture()));
  EXPECT_TRUE(VarIsNull(e->EditValue()));
  EXPECT_TRUE(e->IsChangedSinceEnter());
}

// Follows one picture through the clipboard: copied from the first editor by keys, pasted into the
// second, cut from there, and then pasted again under other picture classes. The later steps
// depend on what the cut left on the clipboard.
TEST_F(CxImageTest, TheClipboardCarriesThePictureBetweenEditors) {
  TcxImage* from = Image(10, 10);
  TcxImage* to = Image(200, 10);
  from->SetEditValue(Variant(PngData(9, 6)));
  // Text is put there first, so the refusal to paste is tested against a clipboard that has
  // content but no picture, and the bitmap found later must come from the copy.
  Clipboard()->SetAsText("text");
  EXPECT_FALSE(to->CanPasteFromClipboard());
  // Ctrl+Insert copies, Shift+Insert pastes, Shift+Delete cuts.
  from->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_INSERT);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  ASSERT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(to->CanPasteFromClipboard());
  to->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_INSERT);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  ASSERT_EQ(to->Picture()->Width(), 9);
  // The source held PNG data, but the copy travels as a bitmap and the receiving editor still has
  // the bitmap class configured, so the original format is not carried over.
  EXPECT_EQ(to->Picture()->Graphic()->ClassType(), TBitmap::StaticClass());
  EXPECT_TRUE(to->IsChangedSinceEnter());
  TCanvas* pasted = to->Picture()->Bitmap()->Canvas();
  // The pattern stores red in bits 16 to 23 and blue in the lowest byte, while a Windows colour
  // has them the other way round, so the channels are taken apart and put together by RGB. The
  // last pixel, 0xFFFFFF40, must come back as 0x40FFFF. PNG loses nothing, so exact equality can
  // be asked for.
  const TRasterImage want = PatternImage(9, 6);
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 9; ++X)
      EXPECT_EQ(ColorToRGB(pasted->Pixels(X, Y)) & 0xFFFFFF,
                RGB((want.At(X, Y) >> 16) & 0xFF, (want.At(X, Y) >> 8) & 0xFF, want.At(X, Y) & 0xFF));
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_DELETE);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_TRUE(PictureHasNoGraphic(to->Picture()));
  EXPECT_TRUE(VarIsNull(to->EditValue()));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  // A JPEG editor pastes the bitmap as JPEG data; an icon editor never pastes.
  to->Properties()->SetGraphicClass(TJPEGImage::StaticClass());
  to->PasteFromClipboard();
  ASSERT_TRUE(to->Picture()->Graphic());
  EXPECT_EQ(GraphicClassOfData(to->EditValue().AsString()), TJPEGImage::StaticClass());
  to->Properties()->SetGraphicClass(TIcon::StaticClass());
  // The JPEG picture has to go first; otherwise a refused paste would leave it in place and the
  // editor would not be empty.
  to->DeletePicture();
  to->PasteFromClipboard();
  EXPECT_TRUE(PictureHasNoGraphic(to->Picture()));
  // Read-only editors neither cut nor paste.
  from->Properties()->SetReadOnly(true);
  from->CutToClipboard();
  EXPECT_FALSE(PictureHasNoGraphic(from->Picture()));
}

// A value source that keeps the value apart from the editor, as a data set's field does.
class TStoredPictureProvider : public TcxCustomEditDefaultValuesProvider {
public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  // This answer makes HasDataStorage true for the editor, which the painting test asserts before
  // it relies on the stored value.
  bool HoldsDataStorage() override { return true; }
  bool ReadOnlyDefault() override { return ReadOnlyData; }
  bool ReadOnlyData = false;
};

class TStoredPictureBinding : public TcxEditDataBinding {
public:
  // The provider is handed over as a unique_ptr, so the base binding owns it. Tests reach it
  // through DefaultValuesProvider() and a cast.
  explicit TStoredPictureBinding(TcxCustomEdit* AEdit)
      : TcxEditDataBinding(AEdit, std::make_unique<TStoredPictureProvider>(nullptr)) {}
  // Answers from a field that only the test writes, so the stored value and the editor's own value
  // can be made to differ.
  Variant StoredValue() override { return Stored; }
  Variant Stored;
};

class TStoredImage : public TcxImage {
public:
  using TcxImage::TcxImage;
  TcxEditDataBinding* CreateDataBinding() override { return new TStoredPictureBinding(this); }
};

// A copy painted into another DC shows the stored value, not the picture the editor holds.
TEST_F(CxImageTest, CopiesPaintTheStoredPicture) {
  auto* e = new TStoredImage(Form);
  e->AfterConstruction();
  e->SetParent(Form);
  e->SetBounds(10, 10, 60, 40);
  Pump();
  ASSERT_TRUE(e->HasDataStorage());
  auto* binding = static_cast<TStoredPictureBinding*>(e->DataBinding());
  // The two cases are opposites: in each, only one of the stored value and the editor's value
  // holds a picture, so painting from the wrong one fails both.
  struct Case {
    const char* Name;
    Variant Stored;
    Variant Shown;
    bool CopyShowsAPicture;
  } Cases[] = {
      {"nothing stored, a picture in the editor", Null(), Variant(BmpData(20, 10)), false},
      {"a picture stored, none in the editor", Variant(BmpData(20, 10)), Null(), true},
  };
  for (const Case& C : Cases) {
    binding->Stored = C.Stored;
    e->SetEditValue(C.Shown);
    Pump();
    // The sheet starts black, which differs from the window colour. If nothing were painted, the
    // first case would take the black for a picture and fail.
    TPixelSheet copy(60, 40, RGB(0, 0, 0));
    e->PaintTo(copy.DC(), 0, 0);
    // The centre of the editor is the centre of a centred picture.
    EXPECT_EQ(copy.At(30, 20) != ColorToRGB(clWindow), C.CopyShowsAPicture) << C.Name;
  }
}

// Read-only data keeps its editor read-only through a layout; a read-only setting made on the
// editor itself goes through it.
TEST_F(CxImageTest, ReadOnlyThroughALayoutIsOnlyWhatWasSetHere) {
  RegisterClass(TcxImage::StaticClass());
  auto* e = new TStoredImage(Form);
  e->AfterConstruction();
  e->SetParent(Form);
  // From here the editor is read-only through its data alone; nothing has been set on its own
  // properties.
  static_cast<TStoredPictureProvider*>(e->DataBinding()->DefaultValuesProvider())->ReadOnlyData = true;
  ASSERT_TRUE(e->Properties()->ReadOnly());
  TcxImage* plain = Image(200, 10);
  // The text comes from an editor that is not read-only. Reading it must not overrule the answer
  // of the data behind the receiving editor.
  ReadComponentFromText(WriteComponentToText(plain), e);
  EXPECT_TRUE(e->Properties()->ReadOnly()) << "the data's answer stays";
  plain->Properties()->SetReadOnly(true);
  TcxImage* read = Image(200, 150);
  ReadComponentFromText(WriteComponentToText(plain), read);
  EXPECT_TRUE(read->Properties()->ReadOnly()) << "a setting of the editor's own is kept";
}

// The caption is the display text of a value that is not Null, whatever it contains, while Null
// gives an empty text. The second half tests how start-ups and shutdowns of the unit are counted,
// with the fixture's own start-up as the first.
TEST_F(CxImageTest, CaptionWithoutPictureAndTheRegistration) {
  TcxImage* e = Image();
  e->Properties()->SetCaption("No picture");
  Pump();
  EXPECT_TRUE(e->ViewInfo()->StateAffectsContent());
  EXPECT_EQ(e->ActiveProperties()->DisplayTextOfValue(Null(), false), "");
  EXPECT_EQ(e->ActiveProperties()->DisplayTextOfValue(Variant(String("x")), false), "No picture");
  Review(e, "image-caption");
  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxImageProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index), "Image|Represents an image editor");
  ASSERT_NE(ImageMenuImages(), nullptr);
  EXPECT_EQ(ImageMenuImages()->Count(), 6);
  // A nested start-up keeps the unit until the last shutdown.
  InitializecxImage();
  FinalizecxImage();
  EXPECT_GE(EditPropertiesRegistry()->IndexOfClass(TcxImageProperties::StaticClass()), 0);
  // The fixture and the nested call made two start-ups, so this second shutdown is the one that
  // removes the registration and the menu's images.
  FinalizecxImage();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxImageProperties::StaticClass()), 0);
  EXPECT_EQ(ImageMenuImages(), nullptr);
  // Starts the unit again so that the shutdown in TearDown has a start-up to match.
  InitializecxImage();
}

}  // namespace
