// Item controls in bar windows: sizes per paint style and view level, large views and statics,
// view levels and their width cache, hot parts and selection, clicks on the parts of a
// drop-down button, labels, hints, and the hover timer of menu entries.
#include "controls/bars/BarsTestUtil.h"
#include "Golden.h"
#include "ImgList.h"
#include "cxFoundationUnits.h"
#include "dxBarControls.h"
#include "dxBarEditItems.h"
#include "dxBarSubItems.h"
#include "dxBarExtItems.h"
#include "ActnList.h"
#include "dxBarFinally.h"
#include "cxStyles.h"

#include <functional>

#include <gtest/gtest.h>

// A control kind that offers no view level at all; at global scope so its name is plain.
class TNoLevelsButtonControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  TdxBarItemViewLevels GetPossibleViewLevels() const override { return TdxBarItemViewLevels(); }
  static TdxBarItemControl* Make(TdxBarItemLink* ALink) { return new TNoLevelsButtonControl(ALink); }
};
const TdxBarItemControlClassRec NoLevelsButtonControlRec{"TNoLevelsButtonControl", &TNoLevelsButtonControl::Make};

// A button kind whose controls offer no view level.
class TNoLevelsButton : public TdxBarButton {
  VC_DECLARE_CLASS(TNoLevelsButton, TdxBarButton)
public:
  explicit TNoLevelsButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TNoLevelsButton) {}

// A button kind that drops its menu a little to the right of where its control asks.
class TShiftedDropDownButton : public TdxBarButton {
  VC_DECLARE_CLASS(TShiftedDropDownButton, TdxBarButton)
public:
  explicit TShiftedDropDownButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
  struct TCall {
    TdxBarItemControl* Control;
    Integer X, Y;
    bool ByMouse;
  };
  std::vector<TCall> Calls;
  void DropDown(TdxBarItemControl* ItemControl, Integer X, bool ByMouse, Integer Y) override {
    Calls.push_back({ItemControl, X, Y, ByMouse});
    TdxBarButton::DropDown(ItemControl, X + 10, ByMouse, Y);
  }
};
VC_IMPLEMENT_CLASS(TShiftedDropDownButton) {}

namespace {

class BarItemControlsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeDxBarControls();
    Form = MakeForm();
    Form->SetBounds(0, 0, 600, 300);
    Manager = new TdxBarManager(Form);
    Images = new TImageList(Form);
    Images->SetWidth(16);
    Images->SetHeight(16);
    TBitmap pic;
    pic.SetSize(16, 16);
    Images->Add(&pic, nullptr);
    Manager->SetImages(Images);
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Form->Show();
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBarControls();
    TBarsTest::TearDown();
  }
  // A form made by the class library's creation shows on screen and takes real input.
  virtual TForm* MakeForm() { return new TForm(nullptr); }
  template <class T = TdxBarButton>
  T* Add(const String& Caption, Integer Image = -1) {
    auto* i = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    i->SetCaption(Caption);
    if (Image >= 0) i->SetImageIndex(Image);
    return i;
  }
  template <class C = TdxBarItemControl>
  C* Show(TdxBarItem* AItem, TdxBarItemLinks* Links = nullptr) {
    TdxBarItemLink* l = (Links ? Links : Bar->ItemLinks())->AddItemLink(AItem);
    Manager->Bars()->RebuildAllBars();
    return dynamic_cast<C*>(l->Control());
  }
  // The control of the bar's link at that place now: every rebuild makes the controls anew.
  template <class C = TdxBarItemControl>
  C* ControlAt(Integer Index) {
    return dynamic_cast<C*>(Bar->ItemLinks()->GetLink(Index)->Control());
  }
  Integer TextWidth(const String& Text) {
    TBitmap b;
    b.Canvas()->Font()->Assign(Manager->Font());
    return b.Canvas()->TextWidth(Text);
  }
  Integer TextHeight(const String& Text) {
    TBitmap b;
    b.Canvas()->Font()->Assign(Manager->Font());
    return b.Canvas()->TextHeight(Text);
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TImageList* Images = nullptr;
  TdxBar* Bar = nullptr;
};

TEST_F(BarItemControlsTest, ToolbarButtonsMeasureByPaintStyle) {
  Integer cw = TextWidth("Convert");
  struct Case {
    TdxBarPaintStyle Style;
    bool Image, DropDown;
    Integer Width;
  } cases[] = {
      {psStandard, true, false, 23},           {psStandard, false, false, cw + 8},
      {psCaption, true, false, cw + 8},        {psCaptionGlyph, true, false, 23 + cw + 4},
      {psStandard, true, true, 23 + 11},       {psCaptionGlyph, true, true, 23 + cw + 4 + 11},
      {psCaptionInMenu, true, false, 23},
  };
  for (const Case& c : cases) {
    TdxBarButton* b = Add("Con&vert", c.Image ? 0 : -1);
    b->SetPaintStyle(c.Style);
    if (c.DropDown) b->SetButtonStyle(bsDropDown);
    auto* ctl = Show<TdxBarButtonControl>(b);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->MeasureWidth(), c.Width) << int(c.Style) << c.Image << c.DropDown;
    EXPECT_EQ(ctl->MeasureHeight(), 22) << int(c.Style) << c.Image << c.DropDown;
    // A standard button without image shows its caption.
    if (c.Style == psStandard) {
      EXPECT_EQ(ctl->CalcViewStructure(), c.Image ? 1 : 2);
    }
  }
}

// A caption without icon keeps half the bar's font size free on each side.
TEST_F(BarItemControlsTest, ACaptionWithoutIconIsSpacedByHalfTheBarsFontSize) {
  TdxBarButton* b = Add("Convert");
  b->SetPaintStyle(psCaption);
  for (Integer size : {8, 9, 12, 20}) {
    SCOPED_TRACE(size);
    Bar->Font()->SetSize(size);
    Bar->SetUseOwnFont(true);
    Pump();
    ASSERT_EQ(Bar->GetBarControl()->Font()->Size(), size);
    auto* ctl = Show<TdxBarButtonControl>(b);
    ASSERT_NE(ctl, nullptr);
    TBitmap measure;
    measure.Canvas()->Font()->Assign(Bar->Font());
    EXPECT_EQ(ctl->MeasureWidth(), measure.Canvas()->TextWidth("Convert") + 2 * (size / 2));
    Bar->ItemLinks()->Clear();
  }
}

// Large icons make toolbar buttons (and their images) as large as the manager's glyph extent.
TEST_F(BarItemControlsTest, LargeIconsEnlargeToolbarButtons) {
  InitializeFoundationUnits();
  struct TStop {
    ~TStop() { FinalizeFoundationUnits(); }
  } stop;
  // A disc on a white square, so the picture shows how each size is drawn.
  auto picture = [](TBitmap& B, Integer Size, TColor Disc) {
    B.SetPixelFormat(pf24bit);
    B.SetSize(Size, Size);
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect(TRect{0, 0, Size, Size});
    B.Canvas()->Brush()->SetColor(Disc);
    B.Canvas()->Ellipse(2, 2, Size - 2, Size - 2);
  };
  TBitmap small, big;
  picture(small, 16, TColor(0x00C06020));
  picture(big, 24, TColor(0x002080C0));
  auto* large = new TImageList(Form);
  large->SetWidth(24);
  large->SetHeight(24);
  large->Add(&big, nullptr);
  struct Case {
    bool LargeIcons, LargeImages;
    Integer Width, Height, Image;
  } cases[] = {
      {false, false, 23, 22, 16},
      {true, false, 39, 38, 32},  // the 16-pixel glyph drawn twice its size
      {true, true, 31, 30, 24},   // the large list's image at its own size
  };
  TRasterImage review;
  review.Width = 3 * 48;
  review.Height = 48;
  review.Pixels.assign(size_t(review.Width) * review.Height, 0xFFFFFFFFu);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(testing::Message() << c.LargeIcons << c.LargeImages);
    // The extent follows LargeIcons when it changes, so it is switched on last.
    Manager->SetLargeIcons(false);
    Manager->SetLargeImages(c.LargeImages ? large : nullptr);
    Manager->SetUseLargeImagesForLargeIcons(c.LargeImages);
    Manager->SetLargeIcons(c.LargeIcons);
    TdxBarButton* b = Add("Convert");
    b->SetGlyph(&small);
    b->SetLargeImageIndex(0);
    Show<TdxBarButtonControl>(b);
    TdxBarButton* drop = Add("Open");
    drop->SetGlyph(&small);
    drop->SetButtonStyle(bsDropDown);
    Show<TdxBarButtonControl>(drop);
    auto* ctl = ControlAt<TdxBarButtonControl>(0);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->MeasureWidth(), c.Width);
    EXPECT_EQ(ctl->MeasureHeight(), c.Height);
    TBitmap canvas;
    canvas.SetPixelFormat(pf32bit);
    canvas.SetSize(c.Width, c.Height);
    canvas.Canvas()->Brush()->SetColor(clBtnFace);
    canvas.Canvas()->FillRect(TRect{0, 0, c.Width, c.Height});
    ctl->Draw(canvas.Canvas(), TRect{0, 0, c.Width, c.Height}, 0);
    TRect img = ctl->ViewInfo()->ImageBounds();
    EXPECT_EQ(img.right - img.left, c.Image);
    EXPECT_EQ(img.bottom - img.top, c.Image);
    // The picture drawn fills the enlarged image: its disc reaches the middle of the image rect.
    TColor disc = c.LargeImages ? TColor(0x002080C0) : TColor(0x00C06020);
    EXPECT_EQ(canvas.Canvas()->Pixels((img.left + img.right) / 2, (img.top + img.bottom) / 2), disc);
    EXPECT_EQ(canvas.Canvas()->Pixels(img.left + c.Image / 4, (img.top + img.bottom) / 2), disc);
    for (Integer y = 0; y < c.Height; ++y)
      for (Integer x = 0; x < c.Width; ++x) {
        COLORREF p = ColorToRGB(canvas.Canvas()->Pixels(x, y));
        review.At(int(k) * 48 + 4 + x, 4 + y) = 0xFF000000u | GetRValue(p) << 16 | GetGValue(p) << 8 | GetBValue(p);
      }
    Bar->ItemLinks()->Clear();
  }
  WriteReviewPicture(review, "large-icons");
}

TEST_F(BarItemControlsTest, ViewLevelsFollowTheImage) {
  Show<TdxBarButtonControl>(Add("Plain"));
  auto* pictured = Show<TdxBarButtonControl>(Add("Pictured", 0));
  auto* plain = ControlAt<TdxBarButtonControl>(0);
  EXPECT_EQ(plain->GetPossibleViewLevels(), TdxBarItemViewLevels() << ivlSmallIconWithText);
  EXPECT_EQ(pictured->GetPossibleViewLevels(), TdxBarItemViewLevels() << ivlSmallIconWithText << ivlSmallIcon);
  struct Case {
    TdxBarItemViewLevel Level;
    Byte Plain, Pictured;
  } cases[] = {{ivlSmallIconWithText, 2, 3}, {ivlSmallIcon, 1, 1}, {ivlControlOnly, 0, 0}};
  for (const Case& c : cases) {
    pictured->ViewInfo()->SetViewLevel(c.Level);
    EXPECT_EQ(pictured->CalcViewStructure(), c.Pictured) << int(c.Level);
    TdxBarItemControl* base = plain;
    base->ViewInfo()->SetViewLevel(c.Level);
    // The base rule (the button only narrows ivlSmallIcon to the icon).
    if (c.Level != ivlSmallIcon) {
      EXPECT_EQ(base->CalcViewStructure(), c.Plain) << int(c.Level);
    }
  }
  // Widths are measured once per level and cached; a level the control does not allow is refused.
  TdxBarItemControlViewInfo* v = pictured->ViewInfo();
  v->ClearViewLevel();
  Integer both = v->GetWidth(ivlSmallIconWithText), icon = v->GetWidth(ivlSmallIcon);
  EXPECT_EQ(icon, 23);
  EXPECT_EQ(both, 23 + TextWidth("Pictured") + 4);
  for (TdxBarItemViewLevel refused : {ivlLargeIconWithText, ivlControlOnly}) {
    try {
      v->GetWidth(refused);
      ADD_FAILURE() << "no exception at " << int(refused);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Testing! The level is not allowed");
    }
  }
  EXPECT_FALSE(v->HasViewLevel());
}

// The levels a link leaves its control are all a layout is offered, and all it may measure.
TEST_F(BarItemControlsTest, ALinksViewLevelsLimitWhatTheLayoutIsOffered) {
  TdxBarItemLink* link = Bar->ItemLinks()->AddItemLink(Add("Pictured", 0));
  Bar->GetBarControl()->HandleNeeded();  // a window without handle makes no controls anew
  link->SetViewLevels(TdxBarItemViewLevels{ivlSmallIcon});
  auto* ctl = ControlAt<TdxBarButtonControl>(0);
  ASSERT_NE(ctl, nullptr);
  IdxBarItemControlViewInfo* v = ctl->ViewInfo();
  EXPECT_EQ(v->GetPossibleViewLevels(), TdxBarItemViewLevels{ivlSmallIcon});
  EXPECT_EQ(v->GetWidth(ivlSmallIcon), 23);
  EXPECT_THROW(v->GetWidth(ivlSmallIconWithText), Exception);
}

TEST_F(BarItemControlsTest, LargeViewsPlaceTheCaptionByGlyphLayout) {
  TBitmap glyph;
  glyph.SetSize(32, 32);
  Integer cw = TextWidth("Add files"), th = TextHeight("Qq");
  struct Case {
    TdxBarGlyphLayout Layout;
    Integer Width, Height;
  } cases[] = {{glTop, std::max(32, cw + 6) + 10, 32 + th + 7},
               {glBottom, std::max(32, cw + 6) + 10, 32 + th + 7},
               {glLeft, 32 + cw + 16, std::max(32, th) + 6},
               {glRight, 32 + cw + 16, std::max(32, th) + 6}};
  for (const Case& c : cases) {
    auto* b = Add<TdxBarLargeButton>("Add files");
    b->SetLargeGlyph(&glyph);
    b->SetGlyphLayout(c.Layout);
    auto* ctl = Show<TdxBarLargeButtonControl>(b);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->MeasureWidth(), c.Width) << int(c.Layout);
    EXPECT_EQ(ctl->MeasureHeight(), c.Height) << int(c.Layout);
  }
  // Without any image the glyph area is 20 x 20; a fixed size of the item wins.
  auto* bare = Add<TdxBarLargeButton>("Trim");
  auto* ctl = Show<TdxBarLargeButtonControl>(bare);
  EXPECT_EQ(ctl->MeasureWidth(), std::max(20, TextWidth("Trim") + 6) + 10);
  EXPECT_EQ(ctl->MeasureHeight(), 20 + th + 7);
  // Item changes rebuild the bar, which makes its controls anew.
  auto control = [&] { return dynamic_cast<TdxBarLargeButtonControl*>(bare->Links(0)->Control()); };
  bare->SetWidth(70);
  EXPECT_EQ(control()->MeasureWidth(), 70);
  EXPECT_TRUE(control()->GetPossibleViewLevels().Contains(ivlLargeIconWithText));
  bare->SetShowCaption(false);
  EXPECT_EQ(control()->CalcViewStructure(), 1);
}

// A control kind without any view level is refused, naming the kind at fault.
TEST_F(BarItemControlsTest, AKindWithoutViewLevelsIsRefusedByItsOwnName) {
  TNoLevelsButtonControl ctl(nullptr);
  try {
    ctl.AllowedViewLevels();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TNoLevelsButtonControl.GetPossibleViewLevels = []");
  }
}

// Such a kind shown in a docked or a floating bar: the error reaches the program and the bar, its
// window gone, leaves the dock whole.
TEST_F(BarItemControlsTest, AKindWithoutViewLevelsInADockedBarRaisesToTheProgram) {
  RegisterBarItemClass(TNoLevelsButton::StaticClass(), &NoLevelsButtonControlRec, true);
  TdxBarFinally unregister{[] { UnregisterBarItemClass(TNoLevelsButton::StaticClass()); }};
  TdxBar* other = Manager->Bars()->Add();
  other->SetDockingStyle(dsTop);
  other->ItemLinks()->AddItemLink(Add("Open"));
  other->SetVisible(true);
  Bar->SetVisible(false);
  Bar->ItemLinks()->AddItemLink(Add<TNoLevelsButton>("None"));
  for (TdxBarDockingStyle style : {dsTop, dsNone}) {
    SCOPED_TRACE(style);
    Bar->SetVisible(false);
    Bar->SetDockingStyle(style);
    String message;
    try {
      Bar->SetVisible(true);
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, "TNoLevelsButtonControl.GetPossibleViewLevels = []");
    EXPECT_EQ(Bar->GetBarControl(), nullptr);
    ASSERT_NE(other->GetBarControl(), nullptr);
    other->GetBarControl()->Repaint();
    Application->ProcessMessages();
    EXPECT_GT(other->GetBarControl()->Width(), 0);
  }
}

TEST_F(BarItemControlsTest, LargeButtonsTakeTheHotImageWhenNoLargeOne) {
  auto* hot = new TImageList(Form);
  hot->SetWidth(32);
  hot->SetHeight(32);
  TBitmap pic;
  pic.SetSize(32, 32);
  hot->Add(&pic, nullptr);
  Manager->SetHotImages(hot);
  auto* b = Add<TdxBarLargeButton>("Play");
  b->SetHotImageIndex(0);
  auto* ctl = Show<TdxBarLargeButtonControl>(b);
  Integer index;
  TCustomImageList* list;
  TBitmap* glyph;
  EXPECT_TRUE(ctl->ImageSource(2, false, index, list, glyph));
  EXPECT_EQ(list, hot);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(ctl->GlyphSize(2).cx, 32);
}

TEST_F(BarItemControlsTest, StaticsSizeThemselves) {
  auto* s = Add<TdxBarStatic>("Ready");
  s->SetBorderStyle(sbsEtched);
  s->SetLeftIndent(3);
  s->SetRightIndent(5);
  auto* ctl = Show<TdxBarStaticControl>(s);
  ASSERT_NE(ctl, nullptr);
  Integer row = ctl->RowTextHeight();
  EXPECT_EQ(ctl->MeasureWidth(), TextWidth("Ready") + row / 2 + 3 + 5 + 4);
  EXPECT_EQ(ctl->MeasureHeight(), row - 3 + 4);
  s->SetStaticWidth(90);
  s->SetHeight(30);
  ctl = ControlAt<TdxBarStaticControl>(0);
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->MeasureWidth(), 90);
  EXPECT_EQ(ctl->MeasureHeight(), 30);
  EXPECT_FALSE(ctl->ClickFiresItem());
}

TEST_F(BarItemControlsTest, DisabledAndLabelControlsAreNotSelected) {
  TdxBarButton* b = Add("Cut");
  Show(b);
  auto* label = Show(Add<TdxBarLabel>("Label"));
  EXPECT_FALSE(label->CanSelect());
  EXPECT_FALSE(label->ClickFiresItem());
  b->SetEnabled(false);
  TdxBarItemControl* ctl = ControlAt(0);
  ASSERT_NE(ctl, nullptr);
  TdxBarControl* w = Bar->GetBarControl();
  w->HandleNeeded();  // a window without handle tracks nothing
  w->HotTrackItemControl(ctl);
  ASSERT_EQ(w->SelectedControl(), ctl);
  EXPECT_TRUE(ctl->HotByMouse());
  EXPECT_FALSE(ctl->IsSelected());
  TRect r = ctl->Bounds();
  ctl->MouseMove(TShiftState(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(ctl->HotPartIndex(), -1);
}

TEST_F(BarItemControlsTest, TheArrowPartOfACheckedDropDownDoesNotToggle) {
  TdxBarButton* b = Add("Filters", 0);
  b->SetButtonStyle(bsCheckedDropDown);
  auto* ctl = Show<TdxBarButtonControl>(b);
  ASSERT_EQ(ctl->PartCount(), 2);
  TRect r = ctl->Bounds();
  ctl->CalcPartRects(r);
  TRect arrow = ctl->DrawParams()->PartRects[1], face = ctl->DrawParams()->PartRects[0];
  EXPECT_EQ(arrow.right - arrow.left, Manager->Painter()->DropDownArrowWidth(Manager));
  EXPECT_EQ(face.right, arrow.left);
  std::vector<String> log;
  b->SetOnClick([&](TObject*) { log.push_back("click"); });
  ctl->MouseMove(TShiftState(), arrow.left + 2, (arrow.top + arrow.bottom) / 2);
  EXPECT_EQ(ctl->HotPartIndex(), 1);
  ctl->ControlClick(true);
  EXPECT_FALSE(b->Down());
  EXPECT_TRUE(log.empty());
  ctl = dynamic_cast<TdxBarButtonControl*>(b->Links(0)->Control());
  ctl->MouseMove(TShiftState(), face.left + 2, (face.top + face.bottom) / 2);
  EXPECT_EQ(ctl->HotPartIndex(), 0);
  ctl->ControlClick(true);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(log, std::vector<String>{"click"});
}

TEST_F(BarItemControlsTest, MenusShowNoItemHints) {
  TdxBarButton* b = Add("Open");
  b->SetHint("Opens a file|Opens a video file");
  auto* onBar = Show(b);
  // The whole hint: the hint window shows its short part, a status line its long part.
  EXPECT_EQ(onBar->HintText(), "Opens a file|Opens a video file");
  EXPECT_TRUE(onBar->HasHint());
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(b);
  menu->PopupNoWait(100, 100);
  TdxBarItemControl* inMenu = menu->ItemLinks()->GetLink(0)->Control();
  ASSERT_NE(inMenu, nullptr);
  EXPECT_FALSE(inMenu->HasHint());
  menu->ClosePopup();
}

// A separator without caption in a menu is the look's begin-group gap high, and the menu is
// never narrower than its icon column and icon area.
TEST_F(BarItemControlsTest, AMenuSeparatorTakesTheLooksGroupGapAndItsMinimumWidth) {
  struct TCase {
    TdxBarManagerStyle Style;
    Integer Height;
  } cases[] = {{bmsStandard, 10}, {bmsFlat, 5}, {bmsOffice11, 5}};
  TdxBarSeparator* sep = Add<TdxBarSeparator>("");
  sep->SetShowCaption(false);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Open"));
  menu->ItemLinks()->AddItemLink(sep);
  menu->ItemLinks()->AddItemLink(Add("Close"));
  for (const TCase& c : cases) {
    Manager->SetStyle(c.Style);
    menu->PopupNoWait(100, 100);
    auto* ctl = dynamic_cast<TdxBarSeparatorControl*>(menu->ItemLinks()->GetLink(1)->Control());
    ASSERT_NE(ctl, nullptr) << c.Style;
    EXPECT_EQ(ctl->MenuItemHeight(), c.Height) << c.Style;
    const Integer icon = ctl->WindowMetrics().IconAreaSize;
    EXPECT_EQ(ctl->MinimumWidth(), 2 * icon) << c.Style;
    EXPECT_GE(ctl->AdjustedMenuItemWidth(), ctl->MinimumWidth()) << c.Style;
    menu->ClosePopup();
  }
}

TEST_F(BarItemControlsTest, MenuEntriesOpenTheirDropDownAfterResting) {
  auto* inner = new TdxBarPopupMenu(Form);
  inner->ItemLinks()->AddItemLink(Add("Inner"));
  TdxBarButton* b = Add("More");
  b->SetButtonStyle(bsDropDown);
  b->SetDropDownMenu(inner);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(b);
  menu->PopupNoWait(100, 100);
  auto* ctl = dynamic_cast<TdxBarButtonControl*>(menu->ItemLinks()->GetLink(0)->Control());
  ASSERT_NE(ctl, nullptr);
  auto pump = [] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  // Resting on the entry: opens after 400 ms, not before.
  ctl->ControlActivate(false);
  AdvanceClock(399);
  pump();
  EXPECT_FALSE(inner->IsShown());
  AdvanceClock(1);
  pump();
  EXPECT_TRUE(inner->IsShown());
  inner->ClosePopup();
  ctl->DropDownClosed(false);
  // Leaving earlier cancels the opening.
  ctl->ControlActivate(false);
  AdvanceClock(200);
  pump();
  ctl->ControlInactivate(false);
  EXPECT_FALSE(ctl->IsOpenPending());
  AdvanceClock(400);
  pump();
  EXPECT_FALSE(inner->IsShown());
  menu->ClosePopup();
}

TEST_F(BarItemControlsTest, HiddenItemsLoseTheirControlsInEveryBarAndGetThemBack) {
  TdxBar* second = Manager->Bars()->Add();
  second->SetDockingStyle(dsTop);
  second->SetVisible(true);
  TdxBarButton* b = Add("Both", 0);
  TdxBarItemLink* l1 = Bar->ItemLinks()->AddItemLink(b);
  TdxBarItemLink* l2 = second->ItemLinks()->AddItemLink(b);
  Manager->Bars()->RebuildAllBars();
  ASSERT_NE(l1->Control(), nullptr);
  ASSERT_NE(l2->Control(), nullptr);
  b->SetVisible(ivNever);
  EXPECT_EQ(l1->Control(), nullptr);
  EXPECT_EQ(l2->Control(), nullptr);
  b->SetVisible(ivAlways);
  EXPECT_NE(l1->Control(), nullptr);
  EXPECT_NE(l2->Control(), nullptr);
}

TEST_F(BarItemControlsTest, AStyleChangeReachesTheNextMeasureAndPaint) {
  auto* ctl = Show<TdxBarButtonControl>(Add("Open", 0));
  EXPECT_EQ(dynamic_cast<TdxBarFlatPainter*>(ctl->Painter()), nullptr);
  Manager->SetStyle(bmsFlat);
  TdxBarButtonControl* now = dynamic_cast<TdxBarButtonControl*>(Bar->ItemLinks()->GetLink(0)->Control());
  ASSERT_NE(now, nullptr);
  EXPECT_NE(dynamic_cast<TdxBarFlatPainter*>(now->Painter()), nullptr);
  // The flat look's arrow is one pixel narrower than the odd width.
  EXPECT_EQ(now->DropDownArrowWidth(), 10);
}

// A hot or pressed caption keeps the button text colour: the classic looks draw no dark fill
// under it, and the flat looks' pressed fills are light here.
TEST_F(BarItemControlsTest, HotAndPressedCaptionsStayInTheButtonTextColour) {
  TdxBarButton* b = Add("Convert");
  b->SetButtonStyle(bsChecked);
  const TdxBarManagerStyle styles[] = {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11};
  for (TdxBarManagerStyle style : styles)
    for (int state = 0; state < 3; ++state) {
      SCOPED_TRACE(testing::Message() << "style " << style << " state " << state);
      Manager->SetStyle(style);
      b->SetDown(state == 2);
      if (Bar->ItemLinks()->Count() == 0) Show(b);
      auto* ctl = ControlAt<TdxBarButtonControl>(0);
      ASSERT_NE(ctl, nullptr);
      Bar->GetBarControl()->HotTrackItemControl(ctl);
      ctl->SetPressed(state == 1);
      TBitmap pic;
      pic.SetPixelFormat(pf32bit);
      pic.SetSize(80, 24);
      pic.Canvas()->Brush()->SetColor(clBtnFace);
      pic.Canvas()->FillRect(TRect{0, 0, 80, 24});
      ctl->Draw(pic.Canvas(), TRect{0, 0, 80, 24}, 0);
      ctl->SetPressed(false);
      EXPECT_FALSE(ctl->DrawParams()->Pressed && style <= bmsEnhanced &&
                   static_cast<TdxBarButtonLikeControlDrawParams*>(ctl->DrawParams())->SelectedTextColors);
      Integer dark = 0, light = 0;
      // Inside the edges: only the caption's own pixels.
      for (Integer y = 3; y < 21; ++y)
        for (Integer x = 3; x < 77; ++x) {
          TColor c = pic.Canvas()->Pixels(x, y);
          Integer sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
          dark += sum < 150;
          light += c == clWhite;
        }
      EXPECT_GT(dark, 20);
      EXPECT_EQ(light, 0);
    }
}

// A sub-item's caption takes the selected text colours only where the look fills its row dark;
// a press on it does not, unlike on a button (where a flat look with shadows fills it dark).
TEST_F(BarItemControlsTest, APressedSubItemKeepsItsCaptionColourUnlikeAPressedButton) {
  auto* sub = Add<TdxBarSubItem>("Recent");
  TdxBarButton* b = Add("Convert");
  Show(sub);
  Show(b);
  struct Case {
    Integer Index;
    TdxBarManagerStyle Style;
    bool Selected;
  } cases[] = {{0, bmsFlat, false}, {0, bmsOffice11, false}, {0, bmsStandard, false},
               {1, bmsFlat, true},  {1, bmsOffice11, true},  {1, bmsStandard, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << c.Index << " style " << c.Style);
    Manager->SetStyle(c.Style);
    auto* ctl = ControlAt<TdxBarButtonLikeControl>(c.Index);
    ASSERT_NE(ctl, nullptr);
    Bar->GetBarControl()->HotTrackItemControl(ctl);
    ctl->SetPressed(true);
    ctl->CalcDrawParams(true);
    const auto& p = static_cast<const TdxBarButtonLikeControlDrawParams&>(*ctl->DrawParams());
    ctl->SetPressed(false);
    EXPECT_EQ(p.SelectedTextColors, c.Selected);
    // The flat looks' caption colours on a grey face.
    EXPECT_EQ(p.FlatTextColors, c.Index == 0 ? Manager->Painter()->IsFlatStyle() : !c.Selected);
  }
}

// A dock that draws its bars in a look of its own, as the ribbon's docks do.
class TOwnLookDockControl : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  TdxBarPainter* Painter() const override { return FPainter.get(); }

private:
  std::unique_ptr<TdxBarPainter> FPainter{new TdxBarFlatPainter};
};

// The menu a toolbar button opens is the toolbar's child: it draws in the toolbar's look, and the
// button shows itself dropped down while it is open.
TEST_F(BarItemControlsTest, ADropDownMenuTakesTheLookOfItsToolbar) {
  auto* dock = new TOwnLookDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalTop);
  Bar->SetDockControl(dock);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Inner"));
  TdxBarButton* b = Add("More", 0);
  b->SetButtonStyle(bsDropDown);
  b->SetDropDownMenu(menu);
  auto* ctl = Show<TdxBarButtonControl>(b);
  ASSERT_NE(ctl, nullptr);
  TdxBarControl* toolbar = Bar->GetBarControl();
  ASSERT_EQ(toolbar->Painter(), dock->Painter());
  ASSERT_NE(Manager->Painter(), dock->Painter());
  EXPECT_FALSE(ctl->IsDroppedDown());
  ctl->DoDropDown(true);
  ASSERT_TRUE(menu->IsShown());
  EXPECT_EQ(menu->SubMenuControl()->ParentBar(), toolbar);
  EXPECT_EQ(menu->SubMenuControl()->Painter(), dock->Painter());
  EXPECT_TRUE(ctl->IsDroppedDown());
  menu->ClosePopup();
  EXPECT_FALSE(ctl->IsDroppedDown());
  EXPECT_EQ(toolbar->ChildBar(), nullptr);
}

// The control asks its button to drop the menu, below the button on a toolbar, so a button kind
// of its own decides where and how it opens; opened by the keyboard the menu selects its first entry.
TEST_F(BarItemControlsTest, AButtonKindDropsItsMenuWhereItChooses) {
  RegisterBarItemClass(TShiftedDropDownButton::StaticClass(), &TdxBarButtonControlClass, false);
  TdxBarFinally unregister{[] { UnregisterBarItemClass(TShiftedDropDownButton::StaticClass()); }};
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Inner"));
  auto* b = Add<TShiftedDropDownButton>("More", 0);
  b->SetButtonStyle(bsDropDown);
  b->SetDropDownMenu(menu);
  auto* ctl = Show<TdxBarButtonControl>(b);
  ASSERT_NE(ctl, nullptr);
  TdxBarControl* bar = Bar->GetBarControl();
  bar->HandleNeeded();
  Pump();
  for (bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "by mouse" : "by key");
    b->Calls.clear();
    ctl->DoDropDown(byMouse);
    ASSERT_EQ(b->Calls.size(), 1u);
    ASSERT_TRUE(menu->IsShown());
    TRect r = ctl->Bounds();
    POINT below{r.left, r.bottom};
    ClientToScreen(bar->Handle(), &below);
    EXPECT_EQ(b->Calls[0].Control, ctl);
    EXPECT_EQ(b->Calls[0].X, below.x);
    EXPECT_EQ(b->Calls[0].Y, below.y);
    EXPECT_EQ(b->Calls[0].ByMouse, byMouse);
    RECT m{};
    GetWindowRect(menu->SubMenuControl()->Handle(), &m);
    EXPECT_EQ(m.left, below.x + 10);
    EXPECT_EQ(m.top, below.y);
    EXPECT_TRUE(ctl->IsDroppedDown());
    EXPECT_EQ(menu->SubMenuControl()->SelectedControl() != nullptr, !byMouse);
    menu->ClosePopup();
    EXPECT_FALSE(ctl->IsDroppedDown());
  }
}

// A drop-down menu opens below its button (beside it on a vertical bar) and flips to the other
// side of the button, not over it, where the screen ends.
TEST_F(BarItemControlsTest, ADropDownMenuFlipsAroundItsButton) {
  RECT wa{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0);
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* name : {"One", "Two", "Three", "Four"}) menu->ItemLinks()->AddItemLink(Add(name));
  struct Case {
    TdxBarDockingStyle Docking;
    bool AtScreenEnd;
  } cases[] = {{dsTop, false}, {dsTop, true}, {dsLeft, false}, {dsRight, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Docking) << c.AtScreenEnd);
    Bar->ItemLinks()->Clear();
    Bar->SetDockingStyle(c.Docking);
    if (c.AtScreenEnd)
      Form->SetBounds(c.Docking == dsTop ? 0 : wa.right - 300, c.Docking == dsTop ? wa.bottom - 60 : 0, 300, 60);
    else
      Form->SetBounds(0, 0, 300, 300);
    TdxBarButton* b = Add("More", 0);
    b->SetButtonStyle(bsDropDown);
    b->SetDropDownMenu(menu);
    Show<TdxBarButtonControl>(b);
    auto* ctl = ControlAt<TdxBarButtonControl>(0);
    ASSERT_NE(ctl, nullptr);
    TdxBarControl* bar = Bar->GetBarControl();
    bar->HandleNeeded();
    Pump();
    ctl->DoDropDown(true);
    ASSERT_TRUE(menu->IsShown());
    TRect r = ctl->Bounds();
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ClientToScreen(bar->Handle(), &tl);
    ClientToScreen(bar->Handle(), &br);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    RECT m{};
    GetWindowRect(w->Handle(), &m);
    bool vertical = c.Docking != dsTop;
    if (!vertical) {
      EXPECT_EQ(c.AtScreenEnd ? m.bottom : m.top, c.AtScreenEnd ? tl.y : br.y);
      EXPECT_EQ(m.left, tl.x);
    } else {
      EXPECT_EQ(c.AtScreenEnd ? m.right : m.left, c.AtScreenEnd ? tl.x : br.x);
      EXPECT_EQ(m.top, tl.y);
    }
    menu->ClosePopup();
  }
}

// The control keeps its composed glyph: a repaint in the same state copies it, pixel for pixel
// what composing gives, with the manager's transparency setting; a state or glyph change composes anew.
TEST_F(BarItemControlsTest, RepaintsCopyTheCachedGlyphImage) {
  // Glyphs are composed through the foundation's shared bitmaps.
  InitializeFoundationUnits();
  struct TStop {
    ~TStop() { FinalizeFoundationUnits(); }
  } stop;
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(TColor(0x00A05020));
  glyph.Canvas()->FillRect(TRect{2, 3, 14, 13});
  glyph.SetTransparent(true);
  glyph.SetTransparentColor(clFuchsia);
  TdxBarButton* b = Add("Play");
  b->SetGlyph(&glyph);
  auto* ctl = Show<TdxBarButtonControl>(b);
  ASSERT_NE(ctl, nullptr);
  auto paint = [&](TBitmap& pic) {
    pic.SetPixelFormat(pf32bit);
    pic.SetSize(30, 26);
    pic.Canvas()->Brush()->SetColor(TColor(0x0080C0E0));
    pic.Canvas()->FillRect(TRect{0, 0, 30, 26});
    ctl = ControlAt<TdxBarButtonControl>(0);
    ctl->Draw(pic.Canvas(), TRect{2, 2, 25, 24}, 0);
  };
  auto same = [](TBitmap& a, TBitmap& b) {
    for (Integer y = 0; y < a.Height(); ++y)
      for (Integer x = 0; x < a.Width(); ++x)
        if (a.Canvas()->Pixels(x, y) != b.Canvas()->Pixels(x, y)) return false;
    return true;
  };
  // The glyph's own transparent colour counts or not, cached as drawn directly.
  for (bool keyed : {true, false})
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    SCOPED_TRACE(keyed ? "keyed" : "not keyed");
    Manager->ImageOptions()->SetUseLeftBottomPixelAsTransparent(keyed);
    b->SetEnabled(enabled);
    Manager->ImageOptions()->SetCacheGlyphs(false);
    TBitmap direct, first, again;
    Integer before = ctl->ImageCache()->ComposeCount();
    paint(direct);
    EXPECT_EQ(ctl->ImageCache()->ComposeCount(), before);
    Manager->ImageOptions()->SetCacheGlyphs(true);
    paint(first);
    Integer composed = ctl->ImageCache()->ComposeCount();
    EXPECT_EQ(composed, before + 1);
    paint(again);
    EXPECT_EQ(ctl->ImageCache()->ComposeCount(), composed);
    Integer drawn = 0;
    for (Integer y = 0; y < direct.Height(); ++y)
      for (Integer x = 0; x < direct.Width(); ++x) drawn += direct.Canvas()->Pixels(x, y) != TColor(0x0080C0E0);
    EXPECT_GT(drawn, 100);
    EXPECT_TRUE(same(direct, first));
    EXPECT_TRUE(same(direct, again));
  }
  // A new glyph drops the cached image.
  Manager->ImageOptions()->SetUseLeftBottomPixelAsTransparent(true);
  b->SetEnabled(true);
  TBitmap first, changed;
  paint(first);
  TBitmap other;
  other.SetPixelFormat(pf24bit);
  other.SetSize(16, 16);
  other.Canvas()->Brush()->SetColor(TColor(0x002080C0));
  other.Canvas()->FillRect(TRect{0, 0, 16, 16});
  b->SetGlyph(&other);
  paint(changed);
  EXPECT_FALSE(same(first, changed));
}

// A borderless bar over the whole bottom row draws the dock's background, not a toolbar's.
TEST_F(BarItemControlsTest, AStatusBarLikeBarShowsTheDockBackground) {
  Manager->SetStyle(bmsOffice11);
  Show(Add("Ready"));
  TdxBarPainter* p = Manager->Painter();
  const TRect area{0, 0, 120, 22};
  auto picture = [&](auto paint) {
    auto pic = std::make_unique<TBitmap>();
    pic->SetPixelFormat(pf32bit);
    pic->SetSize(120, 22);
    paint(pic->Canvas()->Handle());
    return pic;
  };
  auto dock = picture([&](HDC DC) { p->PaintDockBackground(DC, area, dsBottom); });
  auto toolbar = picture([&](HDC DC) { p->PaintBarBackground(DC, area, dsBottom, false); });
  ASSERT_NE(dock->Canvas()->Pixels(2, 2), toolbar->Canvas()->Pixels(2, 2));
  struct Case {
    TdxBarBorderStyle Border;
    TdxBarDockingStyle Docking;
    bool WholeRow, StatusBarLike;
  } cases[] = {{bbsNone, dsBottom, true, true},
               {bbsSingle, dsBottom, true, false},
               {bbsNone, dsTop, true, false},
               {bbsNone, dsBottom, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Border << " " << c.Docking << " " << c.WholeRow);
    Bar->SetBorderStyle(c.Border);
    Bar->SetDockingStyle(c.Docking);
    Bar->SetWholeRow(c.WholeRow);
    EXPECT_EQ(Bar->IsStatusBarLike(), c.StatusBarLike);
    TdxBarControl* w = Bar->GetBarControl();
    ASSERT_NE(w, nullptr);
    w->SetBounds(w->Left(), w->Top(), 120, 22);
    TRect client = w->ClientRect();
    auto drawn = picture([&](HDC DC) { w->DrawBackground(DC, client); });
    auto want = c.StatusBarLike ? picture([&](HDC DC) { p->PaintDockBackground(DC, client, dsBottom); })
                                : picture([&](HDC DC) {
                                    p->PaintBarBackground(DC, client, w->DockingStyle(), false);
                                  });
    for (TPoint at : {TPoint{1, 1}, TPoint{client.right / 2, client.bottom / 2}, TPoint{client.right - 2, 1}})
      EXPECT_EQ(drawn->Canvas()->Pixels(at.x, at.y), want->Canvas()->Pixels(at.x, at.y));
  }
}

// Real presses and releases over large buttons in a docked bar of a streamed form: a click fires
// the manager's OnClickItem and then the item's OnClick, once each; a release over another button,
// or a click on a disabled one, fires nothing.
TEST_F(BarItemControlsTest, InjectedClicksOnLargeButtonsFireInOrder) {
  auto large = [](const String& Name, bool Enabled) {
    return "    object " + Name + ": TdxBarLargeButton\n      Caption = '" + Name + "'\n      Category = 0\n" +
           (Enabled ? String() : String("      Enabled = False\n")) + "    end\n";
  };
  String text = "object ClickForm: TForm\n  Left = 20\n  Top = 20\n  Width = 400\n  Height = 200\n"
                "  object ClickManager: TdxBarManager\n    Categories.Strings = ('Default')\n"
                "    DockControlHeights = (0 0 0 0)\n" +
                large("Add", true) + large("Remove", true) + large("Convert", false) +
                "    object Main: TdxBar\n      Caption = 'Main'\n      DockingStyle = dsTop\n"
                "      DockedDockingStyle = dsTop\n      Row = 0\n      DockedLeft = 0\n      DockedTop = 0\n"
                "      Visible = True\n      ItemLinks = <\n        item\n          ItemName = 'Add'\n        end\n"
                "        item\n          ItemName = 'Remove'\n        end\n        item\n"
                "          ItemName = 'Convert'\n        end>\n    end\n  end\nend\n";
  std::unique_ptr<TForm> form(static_cast<TForm*>(ReadComponentFromText(text, nullptr)));
  TdxBarManager* m = FindOwnedBarManager(form.get());
  ASSERT_NE(m, nullptr);
  std::vector<String> log;
  m->SetOnClickItem([&](TdxBarManager*, TdxBarItem* Item) { log.push_back("item " + Item->Name()); });
  TdxBar* bar = m->GetBarByName("Main");
  for (Integer i = 0; i < bar->ItemLinks()->Count(); ++i) {
    TdxBarItem* item = bar->ItemLinks()->GetLink(i)->Item();
    item->SetOnClick([&log, item](TObject*) { log.push_back("click " + item->Name()); });
  }
  form->Show();
  Pump();
  TdxBarControl* w = bar->GetBarControl();
  ASSERT_NE(w, nullptr);
  auto centre = [&](Integer i) {
    TRect r = w->GetItemScreenRect(bar->ItemLinks()->GetLink(i)->Control());
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  TPoint a = centre(0), b = centre(1), c = centre(2);
  FDisplay.Click(a.x, a.y);
  Pump();
  EXPECT_EQ(log, (std::vector<String>{"item Add", "click Add"}));
  log.clear();
  FDisplay.MoveMouse(a.x, a.y);
  FDisplay.Press();
  Pump();
  FDisplay.MoveMouse(b.x, b.y);
  Pump();
  FDisplay.Release();
  Pump();
  EXPECT_TRUE(log.empty());
  FDisplay.Click(c.x, c.y);
  Pump();
  EXPECT_TRUE(log.empty());
  FDisplay.Click(b.x, b.y);
  Pump();
  EXPECT_EQ(log, (std::vector<String>{"item Remove", "click Remove"}));
}

}  // namespace

namespace {

// A user's press on a toolbar's drop-down button through the real windows: the arrow opens the
// menu (the button showing pressed while it is open) and a second press closes it; the button
// part clicks instead.
class BarDropDownPressTest : public BarItemControlsTest {
public:
  TForm* MakeForm() override { return CreateForm<TForm>(nullptr); }

  // A drop-down button on the bar that opens Menu from its arrow.
  TdxBarButton* AddMenuButton(TdxBarPopupMenu* Menu) {
    TdxBarButton* b = Add("More", 0);
    b->SetButtonStyle(bsDropDown);
    b->SetDropDownMenu(Menu);
    return b;
  }

  // A press and release on the arrow of the bar's first control, a drop-down button.
  void ClickFirstArrow() {
    TdxBarControl* bar = Bar->GetBarControl();
    auto* ctl = ControlAt<TdxBarButtonControl>(0);
    ASSERT_NE(ctl, nullptr);
    const TRect r = bar->GetItemRect(ctl);
    MoveTo(bar, r.right - ctl->DropDownArrowWidth() / 2 - 1, (r.top + r.bottom) / 2);
    FDisplay.Press();
    Pump();
    FDisplay.Release();
    Pump();
  }

  // Opens the drop-down of the bar's first control, a sub-item or a drop-down button: answers its
  // window and puts the control's place on the screen in Item.
  TCustomdxBarControl* OpenFirstDropDown(bool SubItem, TRect& Item) {
    TdxBarControl* bar = Bar->GetBarControl();
    auto* ctl = ControlAt<TdxBarButtonLikeControl>(0);
    if (!ctl) return nullptr;
    const TRect r = bar->GetItemRect(ctl);
    if (SubItem)
      ClickAt(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    else
      ClickFirstArrow();
    const TPoint at = bar->ClientToScreen(TPoint{r.left, r.top});
    Item = TRect{at.x, at.y, at.x + r.right - r.left, at.y + r.bottom - r.top};
    return ctl->DropDownBarControl();
  }

  // Closes what OpenFirstDropDown opened.
  void CloseFirstDropDown(bool SubItem, TdxBarPopupMenu* Menu) {
    if (!SubItem) return EndMenuHold(Menu);
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    AdvanceClock(GetDoubleClickTime() + 1);
  }

  // The bar keeps its hold as after a menu closed by Escape: Escape ends it.
  void EndMenuHold(TdxBarPopupMenu* Menu) {
    if (Menu->IsShown()) Menu->ClosePopup();
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    AdvanceClock(GetDoubleClickTime() + 1);
  }
};

TEST_F(BarDropDownPressTest, APressOnTheArrowOpensTheMenuAndASecondPressClosesIt) {
  struct Case {
    TdxBarButtonStyle Style;
    bool OnArrow;
    bool Opens;
    Integer Clicks;
    bool DownAfter;
  } cases[] = {
      {bsDropDown, true, true, 0, false},
      {bsCheckedDropDown, true, true, 0, false},
      {bsDropDown, false, false, 1, false},
      {bsCheckedDropDown, false, false, 1, true},
  };
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Inner"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.Style) << " arrow " << c.OnArrow);
    Bar->ItemLinks()->Clear();
    TdxBarButton* b = Add("More", 0);
    b->SetButtonStyle(c.Style);
    b->SetDropDownMenu(menu);
    Integer clicks = 0;
    b->SetOnClick([&clicks](TObject*) { ++clicks; });
    Show(b);
    TdxBarControl* bar = Bar->GetBarControl();
    Pump();
    auto* ctl = ControlAt<TdxBarButtonControl>(0);
    ASSERT_NE(ctl, nullptr);
    const TRect r = bar->GetItemRect(ctl);
    const Integer arrow = ctl->DropDownArrowWidth();
    TPoint at{c.OnArrow ? r.right - arrow / 2 - 1 : r.left + 4, (r.top + r.bottom) / 2};
    MoveTo(bar, at.x, at.y);
    FDisplay.Press();
    Pump();
    ctl = ControlAt<TdxBarButtonControl>(0);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(menu->IsShown(), c.Opens);
    EXPECT_EQ(ctl->IsDroppedDown(), c.Opens);
    // The bar holds the mouse for a press that clicks; an opened menu takes the next press.
    EXPECT_EQ(GetCapture() == bar->Handle(), !c.Opens);
    FDisplay.Release();
    Pump();
    EXPECT_EQ(menu->IsShown(), c.Opens);
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_EQ(b->Down(), c.DownAfter);
    if (!c.Opens) continue;
    // Open: the button draws dropped down (pressed) until the menu closes.
    ctl = ControlAt<TdxBarButtonControl>(0);
    ASSERT_NE(ctl, nullptr);
    ctl->CalcDrawParams(true);
    EXPECT_TRUE(ctl->ButtonParams().DroppedDown);
    if (c.Style == bsDropDown) SaveScreen(TRect{0, 0, 200, 120}, "dropdown-open-from-arrow");
    FDisplay.Press();
    Pump();
    FDisplay.Release();
    Pump();
    EXPECT_FALSE(menu->IsShown());
    ctl = ControlAt<TdxBarButtonControl>(0);
    ASSERT_NE(ctl, nullptr);
    EXPECT_FALSE(ctl->IsDroppedDown());
    ctl->CalcDrawParams(true);
    EXPECT_FALSE(ctl->ButtonParams().DroppedDown);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->Down());
  }
}

// A separator's caption in a menu stands out in bold: it measures wider and draws darker than the
// same caption on a plain entry, and the menu is wide enough for all of it.
TEST_F(BarItemControlsTest, ASeparatorsCaptionInAMenuIsBold) {
  const String caption = "Recently converted clips";
  auto* sep = Add<TdxBarSeparator>(caption);
  sep->SetShowCaption(true);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add(caption));
  menu->ItemLinks()->AddItemLink(sep);
  menu->ItemLinks()->AddItemLink(Add("holiday.mkv"));
  menu->PopupNoWait(100, 100);
  Pump();
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  TdxBarItemControl* plain = menu->ItemLinks()->GetLink(0)->Control();
  auto* bold = dynamic_cast<TdxBarSeparatorControl*>(menu->ItemLinks()->GetLink(1)->Control());
  ASSERT_NE(bold, nullptr);
  EXPECT_GT(bold->TextWidth(), plain->TextWidth());
  // Text-coloured pixels of a row and the column of the rightmost one, read from the screen.
  auto ink = [&](TdxBarItemControl* C, Integer& Right) {
    TRect r = w->GetItemScreenRect(C);
    Integer n = 0;
    Right = -1;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x)
        if (ScreenAt(x, y) == ColorToRGB(clBtnText)) {
          ++n;
          Right = std::max(Right, x);
        }
    return n;
  };
  Integer plainRight = 0, boldRight = 0;
  const Integer plainInk = ink(plain, plainRight), boldInk = ink(bold, boldRight);
  EXPECT_GT(boldInk, plainInk * 6 / 5);
  EXPECT_GT(boldRight, plainRight);
  // Not cut at the menu's edge.
  EXPECT_LT(boldRight, w->GetItemScreenRect(bold).right - 2);
  SaveScreen(TRect{100, 100, 100 + w->Width(), 100 + w->Height()}, "menu-separator-caption");
  menu->ClosePopup();
}

// A captioned separator's row is its caption, the look's margin before it and the icon column's
// room after it: it has no icon part, so a menu it is widest in is no wider than that.
TEST_F(BarItemControlsTest, ACaptionedSeparatorIsAsWideAsItsCaption) {
  auto* sep = Add<TdxBarSeparator>("Recently converted clips");
  sep->SetShowCaption(true);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Open"));
  menu->ItemLinks()->AddItemLink(sep);
  menu->ItemLinks()->AddItemLink(Add("Close"));
  menu->PopupNoWait(100, 100);
  auto* ctl = dynamic_cast<TdxBarSeparatorControl*>(menu->ItemLinks()->GetLink(1)->Control());
  ASSERT_NE(ctl, nullptr);
  const Integer column = ctl->WindowMetrics().IconAreaSize;
  EXPECT_EQ(ctl->MeasureWidth(), ctl->TextWidth() + 6 + column);
  EXPECT_EQ(menu->SubMenuControl()->GetItemRect(ctl).right - menu->SubMenuControl()->GetItemRect(ctl).left,
            ctl->MeasureWidth());
  menu->ClosePopup();
}

// An item's style reaches its controls: its font measures and draws the caption, and its colour
// fills the background of an item that paints one (a static), in every look.
class BarItemStyleTest : public BarItemControlsTest, public testing::WithParamInterface<TdxBarManagerStyle> {
public:
  TForm* MakeForm() override { return CreateForm<TForm>(nullptr); }
  void SetUp() override {
    BarItemControlsTest::SetUp();
    Manager->SetStyle(GetParam());
    Style = new TcxStyle(Form);
  }
  // Puts the items on the bar and shows it painted.
  void ShowAll(std::initializer_list<TdxBarItem*> Items) {
    for (TdxBarItem* i : Items) Bar->ItemLinks()->AddItemLink(i);
    Manager->Bars()->RebuildAllBars();
    Pump();
  }
  TRect ScreenRect(TdxBarItemControl* C) { return C->Parent()->GetItemScreenRect(C); }
  // How many pixels of the control show the colour, and the rows from the first to the last one.
  Integer Count(TdxBarItemControl* C, TColor Color, Integer* Rows = nullptr) {
    TRect r = ScreenRect(C);
    Integer n = 0, top = r.bottom, bottom = r.top;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x)
        if (ScreenAt(x, y) == (ColorToRGB(Color) & 0xFFFFFF)) {
          ++n;
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
    if (Rows) *Rows = std::max<Integer>(0, bottom - top);
    return n;
  }
  TcxStyle* Style = nullptr;
};

TEST_P(BarItemStyleTest, TheStyleFontMeasuresAndDrawsTheCaption) {
  const String caption = "Convert";
  Style->Font()->Assign(Manager->Font());
  Style->Font()->SetSize(Manager->Font()->Size() * 2);
  Style->Font()->SetStyle(TFontStyles() << fsBold);
  TdxBarButton* styledItem = Add(caption);
  styledItem->SetStyle(Style);
  ShowAll({Add(caption), styledItem});
  TdxBarItemControl *plain = ControlAt(0), *styled = ControlAt(1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(styled, nullptr);
  TBitmap b;
  b.Canvas()->Font()->Assign(Style->Font());
  EXPECT_EQ(styled->TextWidth() - plain->TextWidth(), b.Canvas()->TextWidth(caption) - TextWidth(caption));
  EXPECT_GT(styled->MeasureWidth(), plain->MeasureWidth());
  // The row grows for the larger text.
  EXPECT_GT(styled->MeasureHeight(), plain->MeasureHeight());
  Integer plainRows = 0, styledRows = 0;
  const Integer plainInk = Count(plain, clBtnText, &plainRows), styledInk = Count(styled, clBtnText, &styledRows);
  EXPECT_GT(plainInk, 0);
  EXPECT_GT(styledInk, plainInk * 2);
  EXPECT_GT(styledRows, plainRows * 3 / 2);
  TRect r = ScreenRect(plain), other = ScreenRect(styled);
  UnionRect(&r, &r, &other);
  SaveScreen(r, "item-style-font-" + GetEnumName(TypeInfo<TdxBarManagerStyle>(), GetParam()));
}

TEST_P(BarItemStyleTest, TheStyleColourFillsAStaticsBackgroundAndFollowsTheStyle) {
  auto* label = Add<TdxBarStatic>("Ready");
  label->SetStaticWidth(80);
  label->SetStyle(Style);
  TdxBarButton* button = Add("Open");
  button->SetStyle(Style);
  Style->SetColor(TColor(0x3080E0));
  ShowAll({label, button});
  TdxBarItemControl *s = ControlAt(0), *c = ControlAt(1);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(c, nullptr);
  TRect r = ScreenRect(s);
  const Integer area = (r.right - r.left) * (r.bottom - r.top);
  EXPECT_GT(Count(s, TColor(0x3080E0)), area / 2);
  // A button paints no style background.
  EXPECT_EQ(Count(c, TColor(0x3080E0)), 0);
  SaveScreen(r, "item-style-colour-" + GetEnumName(TypeInfo<TdxBarManagerStyle>(), GetParam()));
  Style->SetColor(TColor(0x40C040));
  Pump();
  s = ControlAt(0);
  EXPECT_GT(Count(s, TColor(0x40C040)), area / 2);
  EXPECT_EQ(Count(s, TColor(0x3080E0)), 0);
  Style->SetAssignedValues(TcxStyleValues());
  Pump();
  EXPECT_EQ(Count(ControlAt(0), TColor(0x40C040)), 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, BarItemStyleTest, testing::Values(bmsStandard, bmsFlat, bmsOffice11),
                         [](const testing::TestParamInfo<TdxBarManagerStyle>& I) {
                           return GetEnumName(TypeInfo<TdxBarManagerStyle>(), I.param).substr(3);
                         });

// A control's link glyph is the link's own glyph when the link holds one, else the item's; a
// control without a link has none. The image it shows comes from there.
TEST_F(BarItemControlsTest, TheLinkGlyphIsTheLinksOwnElseTheItemsAndNoneWithoutALink) {
  auto glyph = [](TColor C) {
    auto* b = new TBitmap;
    b->SetSize(12, 10);
    b->Canvas()->Brush()->SetColor(C);
    b->Canvas()->FillRect(TRect{0, 0, 12, 10});
    return b;
  };
  std::unique_ptr<TBitmap> itemGlyph(glyph(clRed)), linkGlyph(glyph(clBlue));
  TdxBarButton* b = Add("Open");
  b->Glyph()->Assign(itemGlyph.get());
  TdxBarItemControl* c = Show(b);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->LinkGlyph(), nullptr);
  EXPECT_EQ(c->LinkGlyph(), b->Glyph());
  EXPECT_EQ(c->GlyphSize(0).cx, 12);
  TdxBarItemLink* l = b->Links(0);
  l->SetUserGlyph(linkGlyph.get());
  l->SetUserDefine(l->UserDefine() << udGlyph);
  c = l->Control();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->LinkGlyph(), l->UserGlyph());
  // Without a link there is no glyph, and nothing to show.
  TdxBarButtonControl lone(nullptr);
  EXPECT_EQ(lone.LinkGlyph(), nullptr);
  EXPECT_FALSE(lone.HasImageFor(0));
}

// A menu row's text part is its caption with the look's caption margins, the room of its shortcut
// (the shortcut's width and the menu's text size less 6) and, after it, the menu's icon column again:
// 40 pixels in a menu of large rows. A row whose style sets a larger font still takes the menu's
// text size for its shortcut's room.
TEST_F(BarItemControlsTest, AMenuRowsTextPartHoldsCaptionShortcutRoomAndTheIconColumn) {
  auto* style = new TcxStyle(Form);
  style->Font()->Assign(Manager->Font());
  style->Font()->SetSize(Manager->Font()->Size() * 2);
  const struct {
    TdxBarMenuItemSize Size;
    bool ShortCut, Styled;
  } cases[] = {{misNormal, false, false}, {misNormal, true, false}, {misNormal, true, true},
               {misLarge, false, false}, {misLarge, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size) + " shortcut " + std::to_string(c.ShortCut) + " styled " +
                 std::to_string(c.Styled));
    auto* menu = new TdxBarPopupMenu(Form);
    menu->ItemLinks()->ItemOptions()->SetSize(c.Size);
    TdxBarButton* b = Add("Convert");
    if (c.ShortCut) b->SetShortCut(0x4000 | 'K');
    if (c.Styled) b->SetStyle(style);
    menu->ItemLinks()->AddItemLink(b);
    menu->PopupNoWait(100, 100);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    TdxBarItemControl* row = b->Links(0)->Control();
    ASSERT_NE(row, nullptr);
    TBitmap font;
    font.Canvas()->Font()->Assign(c.Styled ? style->Font() : Manager->Font());
    Integer want = font.Canvas()->TextWidth("Convert");
    if (c.ShortCut) want += font.Canvas()->TextWidth(ShortCutToText(0x4000 | 'K')) + w->TextSize() - 6;
    TRect margins = row->Painter()->ItemCaptionMargins();
    want += margins.left + margins.right;
    want += c.Size == misLarge ? 40 : row->WindowMetrics().IconAreaSize;
    EXPECT_EQ(row->TextPartWidth(), want);
    if (c.Size == misLarge && !c.Styled)
      SaveScreen(TRect{100, 100, 100 + w->Width(), 100 + w->Height()}, "menu-large-row-width");
    menu->ClosePopup();
    delete menu;
  }
}

// A menu entry shows its down state by a check mark when it shows no picture, and an image index
// past the end of the manager's list shows none: such an entry is drawn as one without image.
TEST_F(BarItemControlsTest, AMenuEntryWhoseImageIndexIsPastTheListShowsACheckMark) {
  const struct {
    Integer Index;
    bool CheckMark;
  } cases[] = {{-1, true}, {1, true}, {9, true}, {0, false}};
  auto* menu = new TdxBarPopupMenu(Form);
  for (const auto& c : cases) {
    TdxBarButton* b = Add("Loop", c.Index);
    b->SetButtonStyle(bsChecked);
    b->SetDown(true);
    menu->ItemLinks()->AddItemLink(b);
  }
  menu->PopupNoWait(100, 100);
  Pump();
  ASSERT_NE(menu->SubMenuControl(), nullptr);
  for (Integer i = 0; i < Integer(std::size(cases)); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].Index));
    auto* row = dynamic_cast<TdxBarButtonControl*>(menu->ItemLinks()->GetLink(i)->Control());
    ASSERT_NE(row, nullptr);
    row->CalcDrawParams();
    EXPECT_EQ(row->ButtonParams().CheckMarkMode, cases[i].CheckMark);
  }
  menu->ClosePopup();
  delete menu;
}

// Large menu rows show a description in two lines under the caption: the menu widens so that two
// lines hold it.
TEST_F(BarItemControlsTest, AMenuOfLargeRowsWidensForItsDescriptionsInTwoLines) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->ItemOptions()->SetSize(misLarge);
  menu->ItemLinks()->ItemOptions()->SetShowDescriptions(true);
  TdxBarButton* b = Add("Convert");
  menu->ItemLinks()->AddItemLink(b);
  menu->ItemLinks()->AddItemLink(Add("Quit"));
  menu->PopupNoWait(100, 100);
  Pump();
  const Integer plain = menu->SubMenuControl()->Width();
  menu->ClosePopup();
  const String text = "Converts every clip of the list into the chosen format and writes each result beside its source";
  b->SetDescription(text);
  menu->PopupNoWait(100, 100);
  Pump();
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  EXPECT_GE(w->Width() - plain, TextWidth(text) / 2 - TextWidth("Convert"));
  SaveScreen(TRect{100, 100, 100 + w->Width(), 100 + w->Height()}, "menu-large-descriptions");
  menu->ClosePopup();
}

// A description is measured in the font it is drawn in: its item style's font when the style sets
// one, else the menu's.
TEST_F(BarItemControlsTest, ADescriptionIsMeasuredInTheItemsStyleFont) {
  auto* style = new TcxStyle(Form);
  style->Font()->Assign(Manager->Font());
  style->Font()->SetSize(Manager->Font()->Size() * 2);
  const String text = "Converts every clip of the list into the chosen format and writes each result beside its source";
  for (bool styled : {false, true}) {
    SCOPED_TRACE(styled ? "styled" : "plain");
    auto* menu = new TdxBarPopupMenu(Form);
    menu->ItemLinks()->ItemOptions()->SetSize(misLarge);
    menu->ItemLinks()->ItemOptions()->SetShowDescriptions(true);
    TdxBarButton* b = Add("Convert");
    b->SetDescription(text);
    if (styled) b->SetStyle(style);
    menu->ItemLinks()->AddItemLink(b);
    menu->PopupNoWait(100, 100);
    Pump();
    TdxBarItemControl* row = b->Links(0)->Control();
    ASSERT_NE(row, nullptr);
    TBitmap font;
    font.Canvas()->Font()->Assign(styled ? style->Font() : Manager->Font());
    TRect margins = row->Painter()->ItemCaptionMargins();
    // Each of the two lines holds at most the longer half of the text; the icon column follows.
    EXPECT_GE(row->TextPartWidth(), font.Canvas()->TextWidth(text) / 2 + margins.left + margins.right + 40);
    menu->ClosePopup();
    delete menu;
  }
}

// A separator's caption is in the bar's bold font whatever the item's style: the style's font
// sizes its row neither when the row is made nor after the style changes.
TEST_F(BarItemControlsTest, AStyledSeparatorsRowKeepsTheBarsFont) {
  auto* style = new TcxStyle(Form);
  style->Font()->Assign(Manager->Font());
  style->Font()->SetSize(Manager->Font()->Size() * 3);
  auto* plain = Add<TdxBarSeparator>("Recent");
  auto* styled = Add<TdxBarSeparator>("Recent");
  styled->SetStyle(style);
  auto* menu = new TdxBarPopupMenu(Form);
  for (TdxBarSeparator* s : {plain, styled}) {
    s->SetShowCaption(true);
    menu->ItemLinks()->AddItemLink(Add("holiday.mkv"));
    menu->ItemLinks()->AddItemLink(s);
  }
  menu->ItemLinks()->AddItemLink(Add("holiday.mkv"));
  menu->PopupNoWait(100, 100);
  Pump();
  TdxBarItemControl *a = plain->Links(0)->Control(), *b = styled->Links(0)->Control();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const Integer made = b->MeasureHeight();
  EXPECT_EQ(made, a->MeasureHeight());
  style->SetColor(clYellow);
  ASSERT_EQ(styled->Links(0)->Control(), b);
  EXPECT_EQ(b->MeasureHeight(), made);
  menu->ClosePopup();
}

// A control never measures below its least width, and an edit that fills the rest of a toolbar's
// row asks only for its least width: the bar gives it the rest.
TEST_F(BarItemControlsTest, ControlsMeasureAtLeastTheirLeastWidthAndAFillingEditOnlyThat) {
  auto* edit = Add<TdxBarEdit>("Find");
  Bar->SetUseRestSpace(true);
  Show(edit);
  struct TCase {
    const char* Name;
    Integer Width;
    TdxBarItemAlign Align;
    bool Least;
  } cases[] = {{"wide", 200, iaLeft, false}, {"narrow", 4, iaLeft, true}, {"filling", 200, iaClient, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->SetWidth(c.Width);
    edit->SetAlign(c.Align);
    Manager->Bars()->RebuildAllBars();
    Pump();
    auto* ctl = ControlAt<TdxBarCustomEditControl>(0);
    ASSERT_NE(ctl, nullptr);
    const Integer least = ctl->MinimumWidth();
    if (c.Least)
      EXPECT_EQ(ctl->MeasureWidth(), least);
    else
      EXPECT_GT(ctl->MeasureWidth(), least);
  }
}

// A menu entry's drop-down arrow grows with the menu's text (here the menu's own font); a toolbar
// button's keeps the manager's width.
TEST_F(BarItemControlsTest, AMenuEntrysArrowFollowsTheMenusText) {
  auto* inner = new TdxBarPopupMenu(Form);
  inner->ItemLinks()->AddItemLink(Add("Inner"));
  auto* menu = new TdxBarPopupMenu(Form);
  TdxBarButton* b = Add("More");
  b->SetButtonStyle(bsDropDown);
  b->SetDropDownMenu(inner);
  menu->ItemLinks()->AddItemLink(b);
  Show(b);
  Integer inMenu[2] = {}, onBar[2] = {}, arrowHeight[2] = {};
  for (Integer size : {8, 24}) {
    SCOPED_TRACE(size);
    menu->Font()->SetSize(size);
    menu->PopupNoWait(100, 100);
    Pump();
    auto* entry = dynamic_cast<TdxBarButtonLikeControl*>(menu->ItemLinks()->GetLink(0)->Control());
    auto* button = ControlAt<TdxBarButtonLikeControl>(0);
    ASSERT_TRUE(entry && button);
    inMenu[size == 24] = entry->DropDownArrowWidth();
    onBar[size == 24] = button->DropDownArrowWidth();
    // The arrow is drawn as high as the menu's own arrows.
    entry->CalcDrawParams(true);
    arrowHeight[size == 24] = entry->ButtonParams().DropDownArrowSize.cy;
    EXPECT_EQ(arrowHeight[size == 24], menu->SubMenuControl()->MenuArrowHeight());
    menu->ClosePopup();
  }
  EXPECT_GT(inMenu[1], inMenu[0]);
  EXPECT_GT(arrowHeight[1], arrowHeight[0]);
  EXPECT_EQ(onBar[0], Manager->ButtonArrowWidth());
  EXPECT_EQ(onBar[1], onBar[0]);
}

// A popup menu with a font of its own gives its edits an edit font made from it; without one they
// take the manager's.
TEST_F(BarItemControlsTest, APopupMenusOwnFontMakesItsEditFont) {
  auto* menu = new TdxBarPopupMenu(Form);
  auto* edit = Add<TdxBarEdit>("Find");
  menu->ItemLinks()->AddItemLink(edit);
  for (bool own : {false, true}) {
    SCOPED_TRACE(own);
    if (own) menu->Font()->SetStyle(TFontStyles() << fsBold);
    menu->PopupNoWait(100, 100);
    Pump();
    ASSERT_NE(menu->SubMenuControl(), nullptr);
    // The font the menu's edit controls put into their edit windows.
    TFont* font = menu->SubMenuControl()->EditorFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Style().Contains(fsBold), own);
    EXPECT_EQ(font == Manager->EditFont(), !own);
    menu->ClosePopup();
  }
}

// A menu opened by the mouse animates, one opened by the keyboard shows at once: a drop-down
// button's and a sub-item's alike.
TEST_F(BarDropDownPressTest, MenusOpenedByTheMouseAnimateAndByTheKeyboardShowAtOnce) {
  Manager->SetMenuAnimations(maSlide);
  auto* menu = new TdxBarPopupMenu(Form);
  auto* sub = Add<TdxBarSubItem>("Recent");
  for (const char* name : {"One", "Two", "Three", "Four"}) {
    menu->ItemLinks()->AddItemLink(Add(name));
    sub->ItemLinks()->AddItemLink(Add(name));
  }
  TdxBarButton* b = Add("More", 0);
  b->SetButtonStyle(bsDropDown);
  b->SetDropDownMenu(menu);
  Show(b);
  Show(sub);
  TdxBarControl* bar = Bar->GetBarControl();
  Pump();
  for (Integer index : {0, 1})
    for (bool mouse : {true, false}) {
      SCOPED_TRACE(testing::Message() << (index ? "sub-item" : "button") << (mouse ? " mouse" : " keyboard"));
      auto* ctl = ControlAt<TdxBarButtonLikeControl>(index);
      ASSERT_NE(ctl, nullptr);
      if (mouse) {
        const TRect r = bar->GetItemRect(ctl);
        MoveTo(bar, index ? (r.left + r.right) / 2 : r.right - ctl->DropDownArrowWidth() / 2 - 1, (r.top + r.bottom) / 2);
        FDisplay.Press();
      } else {
        bar->ActivateWithControl(ctl);
        FDisplay.Key(VK_DOWN);
      }
      Pump();
      TdxBarSubMenuControl* w = index ? dynamic_cast<TdxBarSubItemControl*>(ControlAt(1))->SubMenuControl()
                                      : menu->SubMenuControl();
      ASSERT_TRUE(w && w->Visible());
      EXPECT_EQ(w->IsAnimating(), mouse);
      if (mouse) FDisplay.Release();
      FDisplay.Key(VK_ESCAPE);
      FDisplay.Key(VK_ESCAPE);
      Pump();
      AdvanceClock(GetDoubleClickTime() + 1);
    }
}

// A drop-down entry's menu opens beside it, raised by the menu's frame so the first entries meet.
TEST_F(BarDropDownPressTest, AnEntrysDropDownMenuOpensBesideItRaisedByTheMenusFrame) {
  Manager->SetStyle(bmsStandard);
  auto* inner = new TdxBarPopupMenu(Form);
  inner->ItemLinks()->AddItemLink(Add("Inner"));
  auto* outer = new TdxBarPopupMenu(Form);
  outer->ItemLinks()->AddItemLink(Add("First"));
  TdxBarButton* b = Add("More");
  b->SetButtonStyle(bsDropDown);
  b->SetDropDownMenu(inner);
  outer->ItemLinks()->AddItemLink(b);
  outer->PopupNoWait(100, 100);
  Pump();
  TdxBarSubMenuControl* w = outer->SubMenuControl();
  ASSERT_NE(w, nullptr);
  ASSERT_GT(w->MenuArrowIndent(), 0);
  TdxBarItemControl* entry = outer->ItemLinks()->GetLink(1)->Control();
  w->SelectItemControl(entry);
  FDisplay.Key(VK_RIGHT);
  Pump();
  ASSERT_TRUE(inner->IsShown());
  const TRect r = w->GetItemScreenRect(entry);
  EXPECT_EQ(inner->SubMenuControl()->Left(), r.right);
  EXPECT_EQ(inner->SubMenuControl()->Top(), r.top - w->MenuArrowIndent());
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_ESCAPE);
  Pump();
}

// A button held down with the mouse draws pressed while the pointer stays on its button part,
// checkable or not, and stops as the pointer leaves it or the button is let go.
TEST_F(BarDropDownPressTest, AButtonHeldDownDrawsPressedOverItsButtonPart) {
  const TdxBarButtonStyle styles[] = {bsDefault, bsChecked, bsDropDown, bsCheckedDropDown};
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Inner"));
  for (TdxBarButtonStyle style : styles) {
    SCOPED_TRACE(testing::Message() << "style " << int(style));
    Bar->ItemLinks()->Clear();
    TdxBarButton* b = Add("Held", 0);
    b->SetButtonStyle(style);
    b->SetDropDownMenu(menu);
    Show(b);
    Show(Add("Other", 0));
    TdxBarControl* bar = Bar->GetBarControl();
    Pump();
    auto pressed = [this] {
      auto* ctl = ControlAt<TdxBarButtonControl>(0);
      if (!ctl) return false;
      ctl->CalcDrawParams(true);
      return ctl->ButtonParams().Pressed;
    };
    const TRect r = bar->GetItemRect(ControlAt(0));
    const TRect other = bar->GetItemRect(ControlAt(1));
    MoveTo(bar, r.left + 4, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_FALSE(pressed());
    FDisplay.Press();
    Pump();
    EXPECT_TRUE(pressed());
    MoveTo(bar, (other.left + other.right) / 2, (other.top + other.bottom) / 2);
    Pump();
    EXPECT_FALSE(pressed());
    MoveTo(bar, r.left + 4, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_TRUE(pressed());
    FDisplay.Release();
    Pump();
    EXPECT_FALSE(pressed());
    AdvanceClock(GetDoubleClickTime() + 1);
  }
}

// A button whose control goes while its menu is open takes the menu with it: hidden or taken off
// the bar, nothing is left open for it.
TEST_F(BarDropDownPressTest, AButtonsOpenMenuClosesWhenItsControlGoes) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Inner"));
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "unlinked");
    Bar->ItemLinks()->Clear();
    TdxBarButton* b = AddMenuButton(menu);
    Show(b);
    Pump();
    ClickFirstArrow();
    ASSERT_TRUE(menu->IsShown());
    if (hide)
      b->SetVisible(ivNever);
    else
      Bar->ItemLinks()->Clear();
    Pump();
    if (hide) {
      EXPECT_EQ(ControlAt(0), nullptr);
    }
    EXPECT_FALSE(menu->IsShown());
    EndMenuHold(menu);
  }
}

// At idle the items of a visible bar take the state of their actions, also of an action that no
// form's action list updates.
TEST_F(BarDropDownPressTest, IdleUpdatesTheActionsOfTheItemsOnBars) {
  auto* action = new TAction(Form);
  bool allowed = true;
  Integer updates = 0;
  action->SetOnUpdate([&](TObject*) {
    ++updates;
    action->SetEnabled(allowed);
  });
  TdxBarButton* b = Add("Convert");
  b->SetAction(action);
  Show(b);
  // A message in the queue lets the idle step return instead of waiting.
  Application->SetOnIdle([](TObject*, bool&) { PostMessage(nullptr, WM_NULL, 0, 0); });
  TdxBarFinally restore{[] { Application->SetOnIdle(nullptr); }};
  auto idle = [&] {
    const Integer before = updates;
    for (Integer i = 0; i < 50 && updates == before; ++i) Application->HandleMessage();
  };
  allowed = false;
  idle();
  EXPECT_FALSE(b->Enabled());
  allowed = true;
  idle();
  EXPECT_TRUE(b->Enabled());
}

// An item of another manager linked into the bar cannot be chosen while the bar customizes; at run
// time it is chosen as any other, and the bar's own items always are.
TEST_F(BarItemControlsTest, AnotherManagersItemIsNotChosenWhileTheBarCustomizes) {
  std::unique_ptr<TForm> otherForm(new TForm(nullptr));
  auto* other = new TdxBarManager(otherForm.get());
  auto* foreign = static_cast<TdxBarButton*>(other->AddItem(TdxBarButton::StaticClass()));
  foreign->SetCaption("Foreign");
  // A label is chosen only while customizing, and then only its own manager's.
  auto* foreignLabel = static_cast<TdxBarLabel*>(other->AddItem(TdxBarLabel::StaticClass()));
  foreignLabel->SetCaption("Foreign label");
  Show(Add("Own"));
  Show(foreign);
  Show(Add<TdxBarLabel>("Own label"));
  Show(foreignLabel);
  Pump();
  struct TCase {
    bool Customizing;
    Integer Index;
    bool Foreign, Selectable;
  } cases[] = {{false, 0, false, true}, {false, 1, false, true}, {true, 0, false, true}, {true, 1, true, false},
               {false, 2, false, false}, {false, 3, false, false}, {true, 2, false, true}, {true, 3, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Customizing) + " " + std::to_string(c.Index));
    if (Manager->IsCustomizing() != c.Customizing) Manager->SwitchCustomizing(c.Customizing);
    Pump();
    TdxBarItemControl* control = ControlAt(c.Index);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->IsCustomizingForeignItem(), c.Foreign);
    EXPECT_EQ(control->CanSelect(), c.Selectable);
    EXPECT_EQ(control->CanHotTrack(), c.Selectable);
    control->CalcDrawParams(true);
    EXPECT_EQ(control->DrawParams()->CanSelect, c.Selectable);
  }
  Manager->SwitchCustomizing(false);
}

// In the flat looks a dropped-down button or sub-item on a toolbar is framed and open on the side
// its menu lies against: below it when there is room, above it at the foot of the screen.
TEST_F(BarDropDownPressTest, AnOpenDropDownIsJoinedOnTheSideItsMenuLiesAgainst) {
  auto* menu = new TdxBarPopupMenu(Form);
  auto* sub = Add<TdxBarSubItem>("Files");
  for (int i = 0; i < 6; ++i) {
    menu->ItemLinks()->AddItemLink(Add("Inner " + IntToStr(i)));
    sub->ItemLinks()->AddItemLink(Add("Recent " + IntToStr(i)));
  }
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    TdxBarManagerStyle Style;
    bool SubItem;
    bool AtFoot;
  } cases[] = {{bmsFlat, false, false},    {bmsFlat, false, true},    {bmsFlat, true, false},
               {bmsFlat, true, true},      {bmsOffice11, true, false}, {bmsOffice11, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.Style) << " sub-item " << c.SubItem << " at foot " << c.AtFoot);
    Manager->SetStyle(c.Style);
    Bar->ItemLinks()->Clear();
    if (c.SubItem)
      Show(sub);
    else
      Show(AddMenuButton(menu));
    Form->SetBounds(100, c.AtFoot ? work.bottom - 80 : 100, 400, 80);
    Pump();
    TRect button;
    TCustomdxBarControl* open = OpenFirstDropDown(c.SubItem, button);
    ASSERT_NE(open, nullptr);
    if (c.AtFoot)
      ASSERT_EQ(open->Top() + open->Height(), button.top) << "the menu opens above";
    else
      ASSERT_EQ(open->Top(), button.bottom) << "the menu opens below";
    // The left side is framed; across the middle the side toward the menu is open, the other framed.
    const Integer mid = (button.left + button.right) / 2;
    const uint32_t border = FDisplay.ScreenPixel(button.left, (button.top + button.bottom) / 2);
    const uint32_t top = FDisplay.ScreenPixel(mid, button.top), bottom = FDisplay.ScreenPixel(mid, button.bottom - 1);
    EXPECT_EQ(c.AtFoot ? bottom : top, border);
    EXPECT_NE(c.AtFoot ? top : bottom, border);
    SaveScreen(TRect{button.left - 4, std::min<Integer>(button.top, open->Top()) - 4, button.right + 40,
                     std::max<Integer>(button.bottom, open->Top() + open->Height()) + 4},
               std::string("joined-") + (c.Style == bmsFlat ? "flat" : "office11") + (c.SubItem ? "-sub" : "-button") +
                   (c.AtFoot ? "-above" : "-below"));
    CloseFirstDropDown(c.SubItem, menu);
  }
}

// A menu narrower than its open sub-item or drop-down button meets only part of the item's side:
// the frame is open there and closed along the rest of that side.
TEST_F(BarDropDownPressTest, AnOpenDropDownIsOpenOnlyWhereItsMenuTouches) {
  auto* sub = Add<TdxBarSubItem>("A rather long caption for this sub-item entry");
  sub->ItemLinks()->AddItemLink(Add("X"));
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Y"));
  TdxBarButton* button = AddMenuButton(menu);
  button->SetCaption("A rather long caption for this drop-down button");
  button->SetPaintStyle(psCaption);
  struct Case {
    TdxBarManagerStyle Style;
    bool SubItem;
  } cases[] = {{bmsFlat, true}, {bmsFlat, false}, {bmsOffice11, true}, {bmsOffice11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.Style) << " sub-item " << c.SubItem);
    Manager->SetStyle(c.Style);
    Bar->ItemLinks()->Clear();
    if (c.SubItem)
      Show(sub);
    else
      Show(button);
    Form->SetBounds(100, 100, 500, 80);
    Pump();
    TRect item;
    TCustomdxBarControl* open = OpenFirstDropDown(c.SubItem, item);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->Top(), item.bottom) << "the menu opens below";
    const Integer menuRight = open->Left() + open->Width();
    ASSERT_LT(menuRight + 4, item.right) << "the menu is narrower than the item";
    SaveScreen(TRect{item.left - 4, item.top - 4, item.right + 4, open->Top() + open->Height() + 4},
               std::string("joined-narrow-") + (c.Style == bmsFlat ? "flat" : "office11") +
                   (c.SubItem ? "-sub" : "-button"));
    const uint32_t border = FDisplay.ScreenPixel(item.left, (item.top + item.bottom) / 2);
    const Integer y = item.bottom - 1;
    int open_ = 0, framed = 0, overlap = 0, rest = 0;
    for (Integer x = std::max<Integer>(item.left, open->Left()) + 1; x < menuRight - 1; ++x, ++overlap)
      open_ += FDisplay.ScreenPixel(x, y) != border;
    for (Integer x = menuRight + 1; x < item.right - 1; ++x, ++rest) framed += FDisplay.ScreenPixel(x, y) == border;
    EXPECT_EQ(open_, overlap) << "open where the menu touches";
    EXPECT_EQ(framed, rest) << "framed beyond the menu";
    CloseFirstDropDown(c.SubItem, menu);
  }
}

// A rebuild makes every control of the bar anew, closing a menu open from it: a change that leaves
// the sizes alone only repaints its control, one that changes them still rebuilds.
TEST_F(BarDropDownPressTest, AChangeThatKeepsTheSizesKeepsTheMenuOpenFromTheBar) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Inner"));
  auto picture = [](TColor C) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    b->Canvas()->Brush()->SetColor(C);
    b->Canvas()->FillRect(TRect{0, 0, 16, 16});
    return b;
  };
  std::unique_ptr<TBitmap> red = picture(clRed), blue = picture(clBlue);
  struct Case {
    const char* Name;
    std::function<void(TdxBarButton*)> Prepare, Change;
    bool Rebuilds;
  } cases[] = {
      {"the caption of a control filling the rest",
       [&](TdxBarButton* B) {
         Bar->SetUseRestSpace(true);
         B->SetAlign(iaClient);
       },
       [](TdxBarButton* B) { B->SetCaption("Converting 45%"); }, false},
      {"a shown picture swapped", [&](TdxBarButton* B) { B->Glyph()->Assign(red.get()); },
       [&](TdxBarButton* B) { B->Glyph()->Assign(blue.get()); }, false},
      {"a large picture of a control shown small", [](TdxBarButton*) {},
       [&](TdxBarButton* B) { B->SetLargeGlyph(red.get()); }, false},
      {"a picture that now shows the icon", [](TdxBarButton* B) { B->SetPaintStyle(psStandard); },
       [&](TdxBarButton* B) { B->Glyph()->Assign(red.get()); }, true},
      {"a caption of a control sized by it", [](TdxBarButton*) {},
       [](TdxBarButton* B) { B->SetCaption("Converting 45%"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bar->ItemLinks()->Clear();
    Bar->SetUseRestSpace(false);
    TdxBarButton* more = AddMenuButton(menu);
    TdxBarButton* other = Add("Ready");
    other->SetPaintStyle(psCaptionGlyph);
    c.Prepare(other);
    Show(more);
    Show(other);
    TdxBarControl* bar = Bar->GetBarControl();
    Pump();
    TdxBarItemControl* otherControl = ControlAt(1);
    ClickFirstArrow();
    ASSERT_TRUE(menu->IsShown());
    const Integer width = bar->GetItemRect(otherControl).right - bar->GetItemRect(otherControl).left;
    c.Change(other);
    Pump();
    EXPECT_EQ(menu->IsShown(), !c.Rebuilds);
    if (c.Rebuilds) {
      TdxBarItemControl* now = ControlAt(1);
      ASSERT_NE(now, nullptr);
      EXPECT_NE(bar->GetItemRect(now).right - bar->GetItemRect(now).left, width);
    }
    EndMenuHold(menu);
  }
}

// A new picture of another size rebuilds the bar only where the control is measured by the picture:
// a label is, a large button showing no large image is not (its small picture is not shown large).
TEST_F(BarDropDownPressTest, APictureOfAnotherSizeRebuildsOnlyWhereItSizesTheControl) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Inner"));
  auto picture = [](Integer Side) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(Side, Side);
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(TRect{0, 0, Side, Side});
    return b;
  };
  std::unique_ptr<TBitmap> small = picture(16), big = picture(32);
  struct Case {
    const char* Name;
    std::function<TdxBarItem*()> Make;
    bool Rebuilds;
  } cases[] = {
      {"a label", [&] { return static_cast<TdxBarItem*>(Add<TdxBarStatic>("Ready")); }, true},
      {"a large button", [&] { return static_cast<TdxBarItem*>(Add<TdxBarLargeButton>("Convert")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bar->ItemLinks()->Clear();
    TdxBarButton* more = AddMenuButton(menu);
    TdxBarItem* other = c.Make();
    other->Glyph()->Assign(small.get());
    Show(more);
    Show(other);
    TdxBarControl* bar = Bar->GetBarControl();
    Pump();
    ClickFirstArrow();
    ASSERT_TRUE(menu->IsShown());
    const TRect before = bar->GetItemRect(ControlAt(1));
    other->Glyph()->Assign(big.get());
    Pump();
    EXPECT_EQ(menu->IsShown(), !c.Rebuilds);
    const TRect after = bar->GetItemRect(ControlAt(1));
    EXPECT_EQ(after.right - after.left != before.right - before.left, c.Rebuilds);
    EndMenuHold(menu);
  }
}

// Hiding a combo's editor changes its parts, not its size: a menu open from its bar stays open.
TEST_F(BarDropDownPressTest, HidingAComboEditorKeepsTheMenuOpenFromTheBar) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Add("Inner"));
  TdxBarButton* more = AddMenuButton(menu);
  auto* combo = Add<TdxBarCombo>("Format");
  Show(more);
  Show(combo);
  TdxBarControl* bar = Bar->GetBarControl();
  Pump();
  const TRect before = bar->GetItemRect(ControlAt(1));
  ClickFirstArrow();
  ASSERT_TRUE(menu->IsShown());
  combo->SetShowEditor(false);
  Pump();
  EXPECT_TRUE(menu->IsShown());
  EXPECT_EQ(bar->GetItemRect(ControlAt(1)), before);
  menu->ClosePopup();
  Pump();
}

}  // namespace
