// The status bar's panel styles against the smallest status bar that shows them: panels side by
// side, a painter that fills and frames in plain colours and counts what it is asked.
#include "RibbonTestUtil.h"
#include "cxGeometry.h"
#include "dxStatusBar.h"
#include "Streaming.h"

#include <gtest/gtest.h>

namespace statusbar_styles_test {

// Tests the status bar's panel styles by drawing a small host bar to a bitmap and reading back
// pixels, rectangles and call counts. The painter stands in for a look and feel: it fills in flat
// colours and records the key frames and active flags it is handed. The host bar lays its panels
// out from the left and has their styles draw through that painter. The fixture builds the bar on
// a shown form, adds panels by style class and renders. Later tests add classes of their own, to
// load styles from a text layout and to have a program's own style made for a panel.
class THostPainter : public TdxStatusBarPainter {
public:
  // A panel without a style is filled with clBtnFace, so the painter never reads a colour through
  // a null style.
  void DrawPanelBackground(TdxCustomStatusBar*, TdxStatusBarPanel* APanel, const TRect& R,
                           TcxCanvas* ACanvas) override {
    ++Backgrounds;
    ACanvas->FillRectWithColor(R, APanel->PanelStyle() ? APanel->PanelStyle()->Color() : clBtnFace);
  }
  // Notes the active flag and leaves the colour as it came. Flags pile up in call order until a
  // test clears them, which lets the key test compare them with the lock states one by one.
  void AdjustTextColor(TdxCustomStatusBar*, TdxStatusBarPanel*, bool AActive, TColor&) override {
    Actives.push_back(AActive);
  }
  void AdjustTextRect(TdxCustomStatusBar*, TdxStatusBarPanel*, TRect&) override {}
  void DrawKeyFrame(TdxCustomStatusBar*, TdxStatusBarPanel*, TcxCanvas*, const TRect& R) override {
    Frames.push_back(R);
  }
  // This width enters the expected keyboard panel widths: three keys have two separators between
  // them, so 2 * 3 pixels.
  Integer SeparatorWidth() override { return 3; }
  // The container test subtracts these 12 pixels from the last panel while Grip is true.
  Integer SizeGripWidth() override { return 12; }
  void DrawBackground(TdxCustomStatusBar*, TcxCanvas* ACanvas, const TRect& R) override {
    ACanvas->FillRectWithColor(R, clBtnFace);
  }
  Integer Backgrounds = 0;
  std::vector<bool> Actives;
  std::vector<TRect> Frames;
};

class THostStatusBar : public TdxCustomStatusBar {
public:
  using TdxCustomStatusBar::TdxCustomStatusBar;
  TdxStatusBarPainter* Painter() const override { return &FPainter; }
  bool SizeGripShown() const override { return Grip; }
  // Adds up the visible panels before APanel, with one pixel between neighbours. In a bar 24 high,
  // two panels 80 wide get x from 0 to 80 and from 81 to 161, both with y from 2 to 22. A panel
  // that is not in the bar gets an empty rectangle.
  TRect PanelContentRect(TdxStatusBarPanel* APanel) const override {
    Integer x = 0;
    for (Integer i = 0; i < Panels()->Count(); ++i) {
      TdxStatusBarPanel* p = Panels()->Items(i);
      // Tested before the match below, so a hidden panel takes no room and asking for its own
      // rectangle gives the empty one.
      if (!p->Visible()) continue;
      if (p == APanel) return RectFromCoords(x, 2, x + p->DisplayWidth(), Height() - 2);
      x += p->DisplayWidth() + 1;
    }
    return TRect{};
  }
  // Counts the call and then passes it on, so the bar still refreshes as usual while the watcher
  // test reads the count.
  void RefreshBar() override {
    ++Refreshes;
    TdxCustomStatusBar::RefreshBar();
  }
  THostPainter& HostPainter() const { return FPainter; }
  bool Grip = false;
  Integer Refreshes = 0;

protected:
  // Fills the whole client area first, then lets the styles draw over it. Hidden panels and panels
  // without a style are skipped and leave the plain background showing.
  void Paint() override {
    Canvas()->FillRectWithColor(ClientRect(), clBtnFace);
    for (Integer i = 0; i < Panels()->Count(); ++i) {
      TdxStatusBarPanel* p = Panels()->Items(i);
      if (p->Visible() && p->PanelStyle()) p->PanelStyle()->DrawContent(Canvas(), PanelContentRect(p), &FPainter);
    }
  }

private:
  // Mutable because Painter() and HostPainter() are const yet hand out a pointer or reference
  // through which the counters change.
  mutable THostPainter FPainter;
};

// Gives each test a fresh bar, 400 by 24, on the form. Setup and teardown mirror each other: the
// status bar unit is initialised before the bar is made and finalised after the form has gone.
class StatusBarStyles : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializedxStatusBar();
    Bar = new THostStatusBar(Form);
    Bar->SetName("StatusBar");
    Bar->SetBounds(0, 0, 400, 24);
    Bar->SetParent(Form);
    Bar->Font()->SetName("Tahoma");
    Bar->Font()->SetSize(8);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // The form owns the bar, so this frees the bar, its panels and their styles too. It has to
    // come before FinalizedxStatusBar(), while the unit they belong to is still set up.
    delete Form;
    Form = nullptr;
    FinalizedxStatusBar();
    TRibbonTest::TearDown();
  }
  // Adds a panel, has it make a style of class T and returns that style. The cast is unchecked, so
  // T must be the very class passed to SetPanelStyleClass. Width goes to the panel; a keyboard
  // style shows its own width instead.
  template <class T>
  T* AddPanel(Integer Width = 80) {
    TdxStatusBarPanel* p = Bar->Panels()->Add();
    p->SetPanelStyleClass(T::StaticClass());
    p->SetWidth(Width);
    return static_cast<T*>(p->PanelStyle());
  }
  // The status bar drawn off the screen.
  std::unique_ptr<TBitmap> Render() {
    // Lets pending messages run first, so the picture shows the state after the latest changes.
    Pump();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(Bar->Width(), Bar->Height());
    Bar->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
    return bitmap;
  }
  // Counts the pixels of R that match Color exactly; right and bottom are exclusive. ColorToRGB
  // turns system colours such as clBtnFace into the RGB value that a pixel holds.
  static Integer Count(TBitmap* B, const TRect& R, TColor Color) {
    Integer n = 0;
    for (Integer y = R.top; y < R.bottom; ++y)
      for (Integer x = R.left; x < R.right; ++x) n += COLORREF(B->Canvas()->Pixels(x, y)) == ColorToRGB(Color);
    return n;
  }
  // Whether two pictures agree inside R.
  static bool Same(TBitmap* A, TBitmap* B, const TRect& R) {
    // Stops at the first pixel that differs. An empty R compares equal, so callers need a
    // rectangle with some area for the answer to mean anything.
    for (Integer y = R.top; y < R.bottom; ++y)
      for (Integer x = R.left; x < R.right; ++x)
        if (A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y)) return false;
    return true;
  }
  THostStatusBar* Bar = nullptr;
};

TEST_F(StatusBarStyles, TheFourStylesAreRegisteredByDisplayName) {
  TcxRegisteredClasses* styles = GetRegisteredStatusBarPanelStyles();
  ASSERT_NE(nullptr, styles);
  const std::pair<TClass, const char*> expected[] = {
      {TdxStatusBarTextPanelStyle::StaticClass(), "Text Panel"},
      {TdxStatusBarContainerPanelStyle::StaticClass(), "Container Panel"},
      {TdxStatusBarKeyboardStatePanelStyle::StaticClass(), "Keyboard State Panel"},
      {TdxStatusBarStateIndicatorPanelStyle::StaticClass(), "State Indicator Panel"}};
  // An exact count, so a class registered elsewhere and left in the list would fail here. The test
  // that registers its own style removes it again for that reason.
  ASSERT_EQ(4, styles->Count());
  for (const auto& [cls, name] : expected) {
    Integer i = styles->IndexOfClass(cls);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(String(name), styles->DescriptionOf(i));
  }
  // A layout names the container control by its class name, so the name has to be known for such a
  // layout to load.
  EXPECT_NE(nullptr, GetClass("TdxStatusBarContainerControl"));
}

TEST_F(StatusBarStyles, KeyboardPanelWidthsFollowTheKeysShown) {
  auto* keys = AddPanel<TdxStatusBarKeyboardStatePanelStyle>();
  keys->Font()->SetName("Tahoma");
  TcxScreenCanvas canvas;
  // Measures with the style's own font; with another font the expected widths would not match
  // those the style works out.
  canvas.SetFont(keys->Font());
  // A key is as wide as the wider of its two captions plus 4, so Insert keeps its width when it
  // swaps between "OVR" and "INS".
  auto width = [&](const char* a, const char* b) { return std::max(canvas.WidthOfText(a), canvas.WidthOfText(b)) + 4; };
  const Integer caps = width("CAPS", "CAPS"), num = width("NUM", "NUM"), ins = width("OVR", "INS");
  // Without keys the width is 50 either way. Otherwise it is the sum of the keys, 3 for each
  // separator between them and, when FullRect is off, 2 more per key: three keys add 2 * 3 = 6
  // with it on and 3 * 2 + 2 * 3 = 12 with it off.
  struct Case {
    TdxStatusBarKeyboardStates States;
    bool FullRect;
    Integer Expected;
  } cases[] = {
      {{}, false, 50},
      {{}, true, 50},
      {{dxksCapsLock}, true, caps},
      {{dxksCapsLock}, false, caps + 2},
      {{dxksCapsLock, dxksNumLock, dxksInsert}, true, caps + num + ins + 2 * 3},
      {{dxksCapsLock, dxksNumLock, dxksInsert}, false, caps + num + ins + 3 * 2 + 2 * 3},
  };
  for (const Case& c : cases) {
    keys->SetKeyboardStates(c.States);
    keys->SetFullRect(c.FullRect);
    EXPECT_EQ(c.Expected, keys->MinWidth()) << c.States.ToBits() << " full " << c.FullRect;
    EXPECT_EQ(c.Expected, keys->Owner()->DisplayWidth()) << "the width is the style's, not the panel's";
  }
}

TEST_F(StatusBarStyles, AKeyboardPanelWithoutKeysDrawsOnlyItsBackground) {
  auto* keys = AddPanel<TdxStatusBarKeyboardStatePanelStyle>();
  keys->SetColor(clYellow);
  keys->SetKeyboardStates({});
  auto picture = Render();
  TRect r = Bar->PanelContentRect(keys->Owner());
  // Every pixel of the panel must be yellow: a width of 50 and a height of 20 make 1000. The empty
  // lists below show that no key frame or caption was asked for either.
  EXPECT_EQ(GetRectWidth(r) * GetRectHeight(r), Count(picture.get(), r, clYellow));
  EXPECT_TRUE(Bar->HostPainter().Frames.empty());
  EXPECT_TRUE(Bar->HostPainter().Actives.empty());
}

// Each key is lit exactly while its lock is on; Insert reads "OVR" when on and "INS" when off.
TEST_F(StatusBarStyles, KeysFollowTheLockStatesAndInsertSwapsItsCaption) {
  auto* keys = AddPanel<TdxStatusBarKeyboardStatePanelStyle>();
  keys->SetFullRect(true);
  keys->SetColor(clWhite);
  keys->Owner()->SetWidth(keys->MinWidth());
  Form->Show();
  Pump();
  // The order matters: the painter's flags are compared with the wanted states by position, so
  // this must be the order in which the style draws its keys.
  const UINT vks[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT};
  // Sets the four locks, paints once and checks the flags the painter received. The vectors must
  // agree in length too, so a key left out or painted twice fails as well.
  auto paintWith = [&](const std::vector<bool>& on) {
    for (size_t i = 0; i < 4; ++i) FDisplay.SetKeyToggled(vks[i], on[i]);
    Pump();
    // Cleared after the pump, so flags from repaints that the key changes set off are not counted
    // with those of the render below.
    Bar->HostPainter().Actives.clear();
    auto picture = Render();
    EXPECT_EQ(on, Bar->HostPainter().Actives);
    return picture;
  };
  // The two patterns are opposites, so between them each key is seen both on and off.
  for (const auto& on : {std::vector<bool>{true, false, true, false}, std::vector<bool>{false, true, false, true}})
    paintWith(on);

  // The insert key's picture against its caption drawn alone in the same place.
  TRect insert = keys->KeyRects(Bar->PanelContentRect(keys->Owner()), &Bar->HostPainter()).back();
  // Builds the expected picture on a fresh render: wipes the Insert key's rectangle to the panel's
  // white and writes the caption centred in the key font. What the render shows outside that
  // rectangle does not matter, as the comparison stays inside it.
  auto captionPicture = [&](const char* Caption, TColor Color) {
    auto b = Render();
    TcxCanvas canvas(b->Canvas());
    canvas.FillRectWithColor(insert, clWhite);
    canvas.SetFont(keys->Font());
    canvas.Font()->SetColor(Color);
    // A clear brush keeps the text from painting a background box of its own behind the letters.
    canvas.Brush()->SetStyle(bsClear);
    canvas.PaintText(Caption, insert, ctfCenter | ctfVCenter | ctfSingleLine);
    return b;
  };
  auto overwrite = paintWith({false, false, false, true});
  auto inserting = paintWith({false, false, false, false});
  EXPECT_TRUE(Same(overwrite.get(), captionPicture("OVR", keys->InsertKeyAppearance()->ActiveFontColor()).get(), insert));
  EXPECT_TRUE(Same(inserting.get(), captionPicture("INS", clBtnShadow).get(), insert));
  // The two states must also differ from each other, or two blank rectangles could pass for a
  // match.
  EXPECT_FALSE(Same(overwrite.get(), inserting.get(), insert));
}

TEST_F(StatusBarStyles, TheKeyWatcherRefreshesOnChangesOnlyAndKeepsOtherKeys) {
  auto* keys = AddPanel<TdxStatusBarKeyboardStatePanelStyle>();
  TdxStatusBarKeyboardStateNotifier* watcher = keys->Notifier();
  Form->Show();
  Pump();
  ASSERT_EQ(4, watcher->KeyCount());
  // Showing the form may already have refreshed the bar, so the count starts from zero here.
  Bar->Refreshes = 0;
  // Long enough for two polls of 100 ms, neither of which finds a changed key.
  AdvanceClock(250);
  Pump();
  EXPECT_EQ(0, Bar->Refreshes) << "no change, no refresh";
  FDisplay.SetKeyToggled(VK_NUMLOCK, true);
  Pump();
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(1, Bar->Refreshes) << "the 100 ms poll saw Num Lock";

  watcher->UnSubscribeKey(VK_NUMLOCK);
  EXPECT_EQ(3, watcher->KeyCount());
  // Checks the remaining keys by name; the count of 3 alone would not notice the wrong key being
  // dropped.
  for (Integer vk : {VK_CAPITAL, VK_SCROLL, VK_INSERT}) EXPECT_TRUE(watcher->Watches(vk)) << vk;
  EXPECT_FALSE(watcher->Watches(VK_NUMLOCK));
  FDisplay.SetKeyToggled(VK_NUMLOCK, false);
  Pump();
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(1, Bar->Refreshes) << "a key no longer watched changes nothing";
  FDisplay.SetKeyToggled(VK_SCROLL, true);
  Pump();
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(2, Bar->Refreshes) << "the others are still watched";
  watcher->SubscribeKey(VK_SCROLL);
  EXPECT_EQ(3, watcher->KeyCount()) << "watching a key twice keeps one entry";
  FDisplay.SetKeyToggled(VK_SCROLL, false);
}

TEST_F(StatusBarStyles, TextPanelsDrawAnImageOnlyForAnIndexInsideTheList) {
  TImageList images(Form);
  images.SetWidth(8);
  images.SetHeight(8);
  // Index 0 becomes the blue image and index 1 the red one, each 8 by 8 and so 64 pixels of one
  // colour.
  for (TColor c : {clBlue, clRed}) {
    TBitmap b;
    b.SetSize(8, 8);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(RectFromCoords(0, 0, 8, 8));
    images.Add(&b, nullptr);
  }
  Bar->SetImages(&images);
  auto* text = AddPanel<TdxStatusBarTextPanelStyle>(120);
  text->SetColor(clWhite);
  TRect r = Bar->PanelContentRect(text->Owner());
  // With two images, 2 is the first index past the end and -1 lies before the start; both must
  // draw nothing. The panel is white, so any red or blue pixel comes from an image.
  struct Case {
    Integer Index;
    Integer Red, Blue;
  } cases[] = {{1, 64, 0}, {0, 0, 64}, {2, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    text->SetImageIndex(c.Index);
    auto picture = Render();
    EXPECT_EQ(c.Red, Count(picture.get(), r, clRed)) << c.Index;
    EXPECT_EQ(c.Blue, Count(picture.get(), r, clBlue)) << c.Index;
    if (c.Red) {
      // The image is centred in height: with y from 2 to 22 the middle is 12, and 4 less gives 8,
      // the top row of an image 8 high.
      EXPECT_EQ(ColorToRGB(clRed), COLORREF(picture->Canvas()->Pixels(r.left + 1, (r.top + r.bottom) / 2 - 4)));
    }
  }
  // The image list is a local and dies before the bar, which lives until TearDown, so the bar lets
  // go of it first.
  Bar->SetImages(nullptr);
}

TEST_F(StatusBarStyles, TextPanelsDrawTheirTextWhichTheEventMayChange) {
  auto* text = AddPanel<TdxStatusBarTextPanelStyle>(200);
  text->SetColor(clWhite);
  text->Font()->SetColor(clBlack);
  text->Owner()->SetText("Ready");
  TRect r = Bar->PanelContentRect(text->Owner());
  // Asks for a handful of black pixels and not an exact number, since smoothed letter edges need
  // not be pure black.
  EXPECT_GT(Count(Render().get(), r, clBlack), 10);
  String seen;
  // Keeps the text it was handed before emptying it, which shows that the event starts from the
  // panel's own text and that its change is what gets drawn.
  text->SetOnGetText(TdxStatusBarTextEvent([&](TObject*, const TRect&, String& AText) {
    seen = AText;
    AText = "";
  }));
  EXPECT_EQ(0, Count(Render().get(), r, clBlack)) << "the event emptied the text";
  EXPECT_EQ("Ready", seen);
}

// Setting the hint on b takes it from a, and clearing it on b does not give it back. The keyboard
// panel puts a style of another kind among those the hint is moved between.
TEST_F(StatusBarStyles, AutoHintIsHeldByOneTextPanelAtATime) {
  auto* a = AddPanel<TdxStatusBarTextPanelStyle>();
  auto* b = AddPanel<TdxStatusBarTextPanelStyle>();
  AddPanel<TdxStatusBarKeyboardStatePanelStyle>();
  a->SetAutoHint(true);
  b->SetAutoHint(true);
  EXPECT_FALSE(a->AutoHint());
  EXPECT_TRUE(b->AutoHint());
  b->SetAutoHint(false);
  EXPECT_FALSE(a->AutoHint());
}

TEST_F(StatusBarStyles, IndicatorsDrawTheirLampsSideBySide) {
  auto* lamps = AddPanel<TdxStatusBarStateIndicatorPanelStyle>();
  EXPECT_EQ(20, lamps->MinWidth()) << "no lamps";
  lamps->SetColor(clWhite);
  const TdxStatusBarStateIndicatorType types[] = {sitRed, sitOff, sitGreen};
  for (auto t : types) lamps->Indicators()->Add()->SetIndicatorType(t);
  lamps->Indicators()->Items(1)->SetVisible(false);
  for (Integer i = 0; i < 3; ++i) {
    TBitmap* b = lamps->Indicators()->Items(i)->IndicatorBitmap();
    EXPECT_EQ(17, b->Width());
    EXPECT_EQ(8, b->Height());
  }
  // A margin of 4 and then 17 + 4 for each visible lamp: two lamps make 46 and all three make 67.
  // The hidden one takes no room.
  EXPECT_EQ(4 + 2 * (17 + 4), lamps->MinWidth());
  lamps->Indicators()->Items(1)->SetVisible(true);
  EXPECT_EQ(4 + 3 * (17 + 4), lamps->MinWidth());
  // Hidden again for the drawing, so the green lamp must move up into the second place, 21 pixels
  // after the red one.
  lamps->Indicators()->Items(1)->SetVisible(false);

  auto picture = Render();
  TRect r = Bar->PanelContentRect(lamps->Owner());
  const Integer y = (r.top + r.bottom) / 2 - 4;
  // The middle of each lamp is its own colour; the corners show the panel through.
  TColor red = picture->Canvas()->Pixels(r.left + 4 + 8, y + 3);
  // Skips the margin of 4 and one lamp with its gap, 21, then goes 8 in, the middle of a lamp 17
  // wide.
  TColor green = picture->Canvas()->Pixels(r.left + 4 + 21 + 8, y + 3);
  // Compares the channels by ratio, so the lamps may be shaded as long as red or green clearly
  // leads.
  EXPECT_GT(GetRValue(red), 2 * GetGValue(red));
  EXPECT_GT(GetGValue(green), 2 * GetRValue(green));
  EXPECT_EQ(ColorToRGB(clWhite), picture->Canvas()->Pixels(r.left + 4, y));
  // 4 + 21 + 17 is the first column to the right of the second lamp; a lamp drawn for the hidden
  // item would begin further on, after the gap.
  EXPECT_EQ(ColorToRGB(clWhite), picture->Canvas()->Pixels(r.left + 4 + 21 + 17, y + 3)) << "nothing after the last";
}

TEST_F(StatusBarStyles, ContainersTakeThePanelAndStretchTheirControls) {
  // Set before the panel is added, so the container is laid out with the grip in place.
  Bar->Grip = true;
  auto* box = AddPanel<TdxStatusBarContainerPanelStyle>(100);
  TdxStatusBarContainerControl* container = box->Container();
  ASSERT_NE(nullptr, container);
  EXPECT_EQ(Bar, container->Parent());
  EXPECT_EQ(box, container->PanelStyle());
  auto* child = new TPanel(Form);
  child->SetParent(container);
  // Called for the pumping and painting, so the container has its place before its bounds are
  // read; the picture itself is dropped.
  Render();
  TRect r = Bar->PanelContentRect(box->Owner());
  EXPECT_EQ(r.left, container->Left());
  // A content rectangle 100 wide leaves the container 88 once the grip's 12 are taken off.
  EXPECT_EQ(GetRectWidth(r) - 12, container->Width()) << "the last panel leaves the size grip free";
  EXPECT_EQ(container->Width(), child->Width());
  EXPECT_EQ(container->Height(), child->Height());

  box->Owner()->SetVisible(false);
  EXPECT_FALSE(container->Visible());
  box->Owner()->SetVisible(true);
  // Fetched while the style is still there. Deleting the container takes the style off the panel,
  // so box must not be used after that.
  TdxStatusBarPanel* panel = box->Owner();
  delete container;
  EXPECT_EQ(nullptr, panel->PanelStyle()) << "the panel dropped the style of its container";
}

// A container given up for another no longer points at the style, which may go first.
TEST_F(StatusBarStyles, AContainerReplacedByAnotherOutlivesItsFormerStyle) {
  auto* box = AddPanel<TdxStatusBarContainerPanelStyle>(100);
  TdxStatusBarContainerControl* first = box->Container();
  ASSERT_NE(nullptr, first);
  auto* second = new TdxStatusBarContainerControl(Form);
  second->SetParent(Bar);
  box->SetContainer(second);
  EXPECT_EQ(second, box->Container());
  EXPECT_EQ(box, second->PanelStyle());
  EXPECT_EQ(nullptr, first->PanelStyle());
  // The panel is fetched through the style before the next line takes that style away.
  TdxStatusBarPanel* panel = box->Owner();
  panel->SetPanelStyleClass(nullptr);
  // The style has already left the panel, so this deletion would go wrong if the first container
  // still held a pointer to it.
  delete first;
  EXPECT_EQ(nullptr, panel->PanelStyle());
}

TEST_F(StatusBarStyles, AssigningAStyleCopiesItsSettings) {
  auto* a = AddPanel<TdxStatusBarTextPanelStyle>();
  auto* b = AddPanel<TdxStatusBarTextPanelStyle>();
  a->SetAlignment(taCenter);
  a->SetColor(clRed);
  a->SetEllipsisType(dxetSmartPath);
  a->Font()->SetSize(14);
  // Giving the style a font size of its own is enough to stop it following the bar's font.
  EXPECT_FALSE(a->ParentFont());
  b->Assign(a);
  EXPECT_EQ(taCenter, b->Alignment());
  EXPECT_EQ(clRed, b->Color());
  EXPECT_EQ(dxetSmartPath, b->EllipsisType());
  EXPECT_EQ(14, b->Font()->Size());
  // Following the bar again brings the size back from 14 to the bar's 8, and the second Assign
  // must carry over the following as well as the size.
  a->SetParentFont(true);
  EXPECT_EQ(Bar->Font()->Size(), a->Font()->Size());
  b->Assign(a);
  EXPECT_TRUE(b->ParentFont());
  EXPECT_EQ(Bar->Font()->Size(), b->Font()->Size());
}

// A colour is taken only when it differs from the one shown: the status bar's own colour set on a
// style that follows it keeps the style following, and leaves nothing for a layout to store.
TEST_F(StatusBarStyles, AStyleGivenTheColourItShowsKeepsFollowingTheBar) {
  auto* text = AddPanel<TdxStatusBarTextPanelStyle>();
  // Sets the bar's colour outright, so the same colour given to the style next is certain to equal
  // the one it shows.
  Bar->SetColor(clBtnFace);
  text->SetColor(clBtnFace);
  EXPECT_FALSE(text->IsColorStored());
  Bar->SetColor(clYellow);
  EXPECT_EQ(clYellow, text->Color());
  // Differs from the yellow on show, so the style takes it as its own and the bar's next change no
  // longer reaches it.
  text->SetColor(clRed);
  EXPECT_TRUE(text->IsColorStored());
  Bar->SetColor(clBtnFace);
  EXPECT_EQ(clRed, text->Color());
}

// A status bar with one panel of each style, which a layout reaches by the style's name.
class TLayoutStatusBar : public THostStatusBar {
  // Names TdxCustomStatusBar as the parent because THostStatusBar declares no class of its own.
  VC_DECLARE_CLASS(TLayoutStatusBar, TdxCustomStatusBar)
public:
  explicit TLayoutStatusBar(TComponent* AOwner) : THostStatusBar(AOwner) {
    // The order fixes the indices used by the accessors below. The panels are made in the
    // constructor so that the styles exist when a layout sets their properties.
    for (TClass style : {TdxStatusBarTextPanelStyle::StaticClass(), TdxStatusBarStateIndicatorPanelStyle::StaticClass(),
                         TdxStatusBarKeyboardStatePanelStyle::StaticClass(), TdxStatusBarContainerPanelStyle::StaticClass()})
      Panels()->Add()->SetPanelStyleClass(style);
  }
  TdxStatusBarPanelStyle* Style(Integer Index) const { return Panels()->Items(Index)->PanelStyle(); }
  TdxStatusBarPanelStyle* TextStyle() const { return Style(0); }
  TdxStatusBarPanelStyle* IndicatorStyle() const { return Style(1); }
  TdxStatusBarPanelStyle* KeyboardStyle() const { return Style(2); }
  TdxStatusBarPanelStyle* ContainerStyle() const { return Style(3); }
};
VC_IMPLEMENT_CLASS(TLayoutStatusBar) {
  // Publishing the styles by name is what lets a layout write paths such as TextStyle.Font.Name.
  c.Property("TextStyle", &TLayoutStatusBar::TextStyle);
  c.Property("IndicatorStyle", &TLayoutStatusBar::IndicatorStyle);
  c.Property("KeyboardStyle", &TLayoutStatusBar::KeyboardStyle);
  c.Property("ContainerStyle", &TLayoutStatusBar::ContainerStyle);
}

class TStatusLayoutForm : public TForm {
  VC_DECLARE_CLASS(TStatusLayoutForm, TForm)
public:
  explicit TStatusLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  // Has the parameters of the OnGetText event, so a layout can attach it by the name published
  // below.
  void GotText(TObject*, const TRect&, String& AText) { AText = "from the form"; }
};
VC_IMPLEMENT_CLASS(TStatusLayoutForm) { c.Method("GotText", &TStatusLayoutForm::GotText); }

// Each style publishes the names its panels are described by, and a layout naming them loads.
TEST_F(StatusBarStyles, EachStylesPublishedNamesLoadFromALayout) {
  struct TCase {
    TClass Class;
    std::vector<const char*> Names;
  } cases[] = {
      {TdxStatusBarTextPanelStyle::StaticClass(),
       {"Alignment", "AutoHint", "Color", "EllipsisType", "Font", "ImageIndex", "ParentFont", "OnGetText"}},
      {TdxStatusBarStateIndicatorPanelStyle::StaticClass(), {"Color", "Indicators", "Spacing"}},
      {TdxStatusBarStateIndicatorItem::StaticClass(), {"IndicatorType", "Visible"}},
      {TdxStatusBarKeyboardStatePanelStyle::StaticClass(),
       {"FullRect", "KeyboardStates", "CapsLockKeyAppearance", "NumLockKeyAppearance", "ScrollLockKeyAppearance",
        "InsertKeyAppearance"}},
      {TdxStatusBarKeyStateAppearance::StaticClass(),
       {"ActiveFontColor", "InactiveFontColor", "ActiveCaption", "InactiveCaption"}},
      {TdxStatusBarContainerPanelStyle::StaticClass(), {"AlignControl", "Container"}},
  };
  for (const TCase& c : cases)
    for (const char* name : c.Names) EXPECT_TRUE(IsPublishedProp(c.Class, name)) << c.Class->ClassName << "." << name;

  // The reader looks classes up by name, so both must be registered before the text is read.
  RegisterClasses({TStatusLayoutForm::StaticClass(), TLayoutStatusBar::StaticClass()});
  // ContainerStyle.Container names Box before the object itself appears in the text, so this also
  // checks that a reference to a later component is resolved.
  auto* form = static_cast<TStatusLayoutForm*>(ReadComponentFromText(
      "object StatusForm: TStatusLayoutForm\n"
      "  object Status: TLayoutStatusBar\n"
      "    TextStyle.Color = clRed\n"
      "    TextStyle.Font.Name = 'Verdana'\n"
      "    TextStyle.OnGetText = GotText\n"
      "    IndicatorStyle.Color = clYellow\n"
      "    IndicatorStyle.Indicators = <\n      item\n        IndicatorType = sitGreen\n      end>\n"
      "    KeyboardStyle.KeyboardStates = [dxksCapsLock, dxksInsert]\n"
      "    KeyboardStyle.CapsLockKeyAppearance.ActiveFontColor = clBlue\n"
      "    KeyboardStyle.InsertKeyAppearance.InactiveFontColor = clGreen\n"
      "    ContainerStyle.Container = Box\n"
      "    object Box: TdxStatusBarContainerControl\n    end\n"
      "  end\n"
      "end\n",
      nullptr));
  ASSERT_NE(nullptr, form);
  auto* bar = static_cast<TLayoutStatusBar*>(form->FindComponent("Status"));
  ASSERT_NE(nullptr, bar);
  auto* text = static_cast<TdxStatusBarTextPanelStyle*>(bar->TextStyle());
  EXPECT_EQ(clRed, text->Color());
  EXPECT_EQ("Verdana", text->Font()->Name());
  EXPECT_FALSE(text->ParentFont());
  String got;
  ASSERT_TRUE(text->OnGetText().Assigned());
  // Calls the event directly; the text it returns proves that the name in the layout was bound to
  // this form's method.
  text->OnGetText()(text, TRect{}, got);
  EXPECT_EQ("from the form", got);
  auto* lamps = static_cast<TdxStatusBarStateIndicatorPanelStyle*>(bar->IndicatorStyle());
  EXPECT_EQ(clYellow, lamps->Color());
  ASSERT_EQ(1, lamps->Indicators()->Count());
  EXPECT_EQ(sitGreen, lamps->Indicators()->Items(0)->IndicatorType());
  auto* keys = static_cast<TdxStatusBarKeyboardStatePanelStyle*>(bar->KeyboardStyle());
  EXPECT_EQ((TdxStatusBarKeyboardStates{dxksCapsLock, dxksInsert}), keys->KeyboardStates());
  EXPECT_EQ(clBlue, keys->CapsLockKeyAppearance()->ActiveFontColor());
  EXPECT_EQ(clGreen, keys->InsertKeyAppearance()->InactiveFontColor());
  auto* box = static_cast<TdxStatusBarContainerPanelStyle*>(bar->ContainerStyle());
  EXPECT_EQ(form->FindComponent("Box"), box->Container());
  // This form is apart from the fixture's, so the test frees it itself, before TearDown finalises
  // the unit.
  delete form;
}

// Styles of a program's own: each notes the status bar it found when its font rule ran.
class TOwnTextStyle : public TdxStatusBarTextPanelStyle {
  VC_DECLARE_CLASS(TOwnTextStyle, TdxStatusBarTextPanelStyle)
public:
  using TdxStatusBarTextPanelStyle::TdxStatusBarTextPanelStyle;
  // A virtual call made from a base constructor does not reach this override. A count of one
  // therefore means that the rule ran on the finished object, and Found shows whether its panel
  // already led to the bar.
  void RefreshParentFont() override {
    ++Refreshed;
    Found = StatusBar();
    TdxStatusBarTextPanelStyle::RefreshParentFont();
  }
  int Refreshed = 0;
  TdxCustomStatusBar* Found = nullptr;
};
VC_IMPLEMENT_CLASS(TOwnTextStyle) {}

// The same probe on the container style, where making the style also brings a container control
// with it.
class TOwnContainerStyle : public TdxStatusBarContainerPanelStyle {
  VC_DECLARE_CLASS(TOwnContainerStyle, TdxStatusBarContainerPanelStyle)
public:
  using TdxStatusBarContainerPanelStyle::TdxStatusBarContainerPanelStyle;
  void RefreshParentFont() override {
    ++Refreshed;
    Found = StatusBar();
    TdxStatusBarContainerPanelStyle::RefreshParentFont();
  }
  int Refreshed = 0;
  TdxCustomStatusBar* Found = nullptr;
};
VC_IMPLEMENT_CLASS(TOwnContainerStyle) {}

// A program's own style class is made for its panel, registered or given straight, and its own
// font rule runs once it is whole; a class that is no panel style makes none.
TEST_F(StatusBarStyles, AProgramsOwnStyleClassIsMadeForItsPanel) {
  TcxRegisteredClasses* styles = GetRegisteredStatusBarPanelStyles();
  styles->AddClass(TOwnContainerStyle::StaticClass(), "Own Container Panel");
  // Shared by both ways of making a style. A fatal assertion in here leaves only the lambda, so
  // the caller tests the pointer again before going on.
  auto check = [&](TdxStatusBarPanel* p, auto* style) {
    ASSERT_NE(nullptr, style);
    EXPECT_EQ(p->PanelStyle(), style);
    EXPECT_EQ(style->Owner(), p);
    EXPECT_EQ(1, style->Refreshed);
    EXPECT_EQ(Bar, style->Found);
    EXPECT_TRUE(style->ParentFont());
    EXPECT_EQ(Bar->Font()->Name(), style->Font()->Name());
  };
  {
    SCOPED_TRACE("given straight");
    TdxStatusBarPanel* p = Bar->Panels()->Add();
    p->SetPanelStyleClass(TOwnTextStyle::StaticClass());
    // The dynamic cast gives null if the panel made a plain text style instead of the derived one,
    // and check() then fails.
    check(p, dynamic_cast<TOwnTextStyle*>(p->PanelStyle()));
  }
  {
    SCOPED_TRACE("chosen from the registered");
    TdxStatusBarPanel* p = Bar->Panels()->Add();
    p->SetPanelStyleClass(styles->ClassAt(styles->IndexOfClass(TOwnContainerStyle::StaticClass())));
    auto* style = dynamic_cast<TOwnContainerStyle*>(p->PanelStyle());
    check(p, style);
    ASSERT_NE(nullptr, style);
    ASSERT_NE(nullptr, style->Container());  // made while its panel was there
    EXPECT_EQ(Bar, style->Container()->Parent());
  }
  // Takes the class out again, so the shared list is back to the four styles that the registration
  // test counts.
  styles->RemoveClass(TOwnContainerStyle::StaticClass());
  TdxStatusBarPanel* p = Bar->Panels()->Add();
  // TFont is a valid class but no panel style, so the panel must be left without a style.
  p->SetPanelStyleClass(TFont::StaticClass());
  EXPECT_EQ(nullptr, p->PanelStyle());
}

}  // namespace statusbar_styles_test
