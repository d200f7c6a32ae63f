// A user's kind of item control takes part through the slots it overrides: its bar window
// measures, pictures, clicks, tells and paints it through them, and paints it elsewhere on asking.
#include "controls/bars/BarsTestUtil.h"
#include "ImgList.h"
#include "dxBarControls.h"
#include "dxBarItemControl.h"
#include "dxBarSubItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TSlotButton : public TdxBarButton {
  VC_DECLARE_CLASS(TSlotButton, TdxBarButton)
public:
  explicit TSlotButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TSlotButton) {}

// What the slots answer and what they saw; the controls are made anew by every rebuild.
struct TSlots {
  Integer Extra = 0;
  Integer ImageIndex = -2;  // -2: the item's
  TCustomImageList* List = nullptr;
  bool LargeIcons = false;
  bool Unclick = true;
  Integer ViewInfosMade = 0;
  std::vector<bool> OwnerHidden;
  std::vector<TRect> PartRects;
  std::vector<TCanvas*> PaintCanvases;
  std::vector<bool> PaleWhileDrawing;
};
TSlots GSlots;

class TSlotControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TSlotControl(L); }
  std::unique_ptr<TdxBarItemControlViewInfo> CreateViewInfo() override {
    ++GSlots.ViewInfosMade;
    return TdxBarButtonControl::CreateViewInfo();
  }
  Integer ExtraPartWidth() const override { return GSlots.Extra; }
  Integer SmallImageIndex() const override {
    return GSlots.ImageIndex == -2 ? TdxBarButtonControl::SmallImageIndex() : GSlots.ImageIndex;
  }
  TCustomImageList* SmallImageList() const override {
    return GSlots.List ? GSlots.List : TdxBarButtonControl::SmallImageList();
  }
  bool UsesLargeIcons() const override { return GSlots.LargeIcons; }
  bool UnclickAfterClick() const override { return GSlots.Unclick; }
  void OwnerBarHidden(bool Flag) override { GSlots.OwnerHidden.push_back(Flag); }
  void CalcPartRects(const TRect& R) override {
    GSlots.PartRects.push_back(R);
    TdxBarButtonControl::CalcPartRects(R);
  }
  void DrawContent(const TRect& R) override {
    GSlots.PaintCanvases.push_back(PaintCanvas());
    GSlots.PaleWhileDrawing.push_back(SubMenuBar() && SubMenuBar()->DrawingPale());
    TdxBarButtonControl::DrawContent(R);
  }
};
const TdxBarItemControlClassRec SlotControlRec{"TSlotControl", &TSlotControl::Make};

// An item that no menu takes.
class TBarOnlyButton : public TdxBarButton {
  VC_DECLARE_CLASS(TBarOnlyButton, TdxBarButton)
public:
  explicit TBarOnlyButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
  bool CanPlaceOn(bool InSubMenu, TComponent*, String& ErrorText) const override {
    ErrorText = InSubMenu ? "Bars only" : "";
    return !InSubMenu;
  }
};
VC_IMPLEMENT_CLASS(TBarOnlyButton) {}

// A toolbar window with a wide gap before its groups.
class TWideGapBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  Integer BeginGroupSize() const override { return 25; }
};

class BarItemControlSlotsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    GSlots = TSlots();
    InitializeDxBarControls();
    RegisterBarItemClass(TSlotButton::StaticClass(), &SlotControlRec, true);
    Form = CreateForm<TForm>(nullptr);
    Form->SetBounds(0, 0, 600, 300);
    Manager = new TdxBarManager(Form);
    Images = MakeList(16);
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
  TImageList* MakeList(Integer Size) {
    auto* l = new TImageList(Form);
    l->SetWidth(Size);
    l->SetHeight(Size);
    TBitmap pic;
    pic.SetSize(Size, Size);
    l->Add(&pic, nullptr);
    return l;
  }
  // A button of the kind on the bar, with its caption only; the control of its link.
  template <class TItem = TSlotButton>
  TdxBarItemControl* Show(const String& Caption, TdxBarItem** AItem = nullptr) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TItem::StaticClass()));
    b->SetCaption(Caption);
    if (AItem) *AItem = b;
    TdxBarItemLink* l = Bar->ItemLinks()->AddItemLink(b);
    Manager->Bars()->RebuildAllBars();
    Pump();
    return l->Control();
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TImageList* Images = nullptr;
  TdxBar* Bar = nullptr;
};

// The bar window measures the kind and picks its picture through its slots: its extra part widens
// it, its own image index and list give it an icon, and its large icons enlarge it.
TEST_F(BarItemControlSlotsTest, AKindIsMeasuredAndPicturedThroughItsSlots) {
  TdxBarItemControl* plain = Show<TdxBarButton>("Convert");
  ASSERT_NE(plain, nullptr);
  const Integer plainWidth = plain->MeasureWidth();
  TImageList* big = MakeList(24);
  struct Case {
    const char* Name;
    Integer Extra, ImageIndex;
    TCustomImageList* List;
    bool LargeIcons;
    Integer Width;
    TSize Glyph;
    Byte ViewSize;
  } cases[] = {
      {"the item's", 0, -2, nullptr, false, plainWidth, TSize{16, 16}, 0},
      {"extra part", 30, -2, nullptr, false, plainWidth + 30, TSize{16, 16}, 0},
      {"own index", 0, 0, nullptr, false, 23, TSize{16, 16}, 0},
      {"own list", 0, 0, big, false, -1, TSize{24, 24}, 0},
      {"large icons", 0, -2, nullptr, true, -1, TSize{16, 16}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GSlots.Extra = c.Extra;
    GSlots.ImageIndex = c.ImageIndex;
    GSlots.List = c.List;
    GSlots.LargeIcons = c.LargeIcons;
    GSlots.ViewInfosMade = 0;
    TdxBarItemControl* ctl = Show("Convert");
    ASSERT_NE(dynamic_cast<TSlotControl*>(ctl), nullptr);
    EXPECT_GT(GSlots.ViewInfosMade, 0);
    EXPECT_EQ(ctl->ViewSize(), c.ViewSize);
    if (c.Width >= 0) {
      EXPECT_EQ(ctl->MeasureWidth(), c.Width);
    }
    EXPECT_EQ(ctl->HasImageFor(0), c.ImageIndex >= 0);
    EXPECT_EQ(ctl->GlyphSize(0).cx, c.Glyph.cx);
    EXPECT_EQ(ctl->GlyphSize(0).cy, c.Glyph.cy);
    ctl->CalcDrawParams(true);
    EXPECT_EQ(ctl->DrawParams()->Images, c.List ? c.List : Images);
    EXPECT_EQ(ctl->DrawParams()->ImageIndex, std::max<Integer>(c.ImageIndex, -1));
    Bar->ItemLinks()->Delete(Bar->ItemLinks()->Count() - 1);
  }
}

// A click shows the kind pressed while its item runs only when the kind unclicks after it; the
// window's hiding and showing and an item's change that keeps the size reach the control.
TEST_F(BarItemControlSlotsTest, AKindIsToldOfClicksHidingAndChangesThroughItsSlots) {
  for (bool unclick : {true, false}) {
    SCOPED_TRACE(unclick);
    GSlots.Unclick = unclick;
    TdxBarItem* item = nullptr;
    TdxBarItemControl* ctl = Show("Convert", &item);
    ASSERT_NE(ctl, nullptr);
    std::vector<bool> pressed;
    item->SetOnClick([&](TObject*) { pressed.push_back(ctl->Pressed()); });
    ctl->PerformClick(false, 0);
    EXPECT_EQ(pressed, std::vector<bool>{unclick});
  }
  TdxBarItemControl* ctl = Bar->ItemLinks()->GetLink(0)->Control();
  GSlots.PartRects.clear();
  ctl->ItemChanged();
  ASSERT_FALSE(GSlots.PartRects.empty());
  EXPECT_EQ(GSlots.PartRects.back(), ctl->Bounds());
  TdxBarControl* window = Bar->GetBarControl();
  window->SetVisible(false);
  window->SetVisible(true);
  // Both controls on the bar are told.
  EXPECT_EQ(GSlots.OwnerHidden, (std::vector<bool>{true, true, false, false}));
}

// Painted elsewhere, the control draws on the canvas it is given and keeps its place in its
// window; an empty rectangle paints nothing.
TEST_F(BarItemControlSlotsTest, PaintToDrawsOnTheGivenCanvasAndLeavesTheControlInItsWindow) {
  TdxBarItemControl* ctl = Show("Convert");
  ASSERT_NE(ctl, nullptr);
  const TRect bounds = ctl->Bounds();
  TBitmap picture;
  picture.SetSize(120, 40);
  picture.Canvas()->Brush()->SetColor(clWhite);
  picture.Canvas()->FillRect(TRect{0, 0, 120, 40});
  GSlots.PaintCanvases.clear();
  GSlots.PartRects.clear();
  ctl->PaintTo(picture.Canvas(), TRect{0, 0, 0, 0}, 1);
  EXPECT_TRUE(GSlots.PaintCanvases.empty());
  ctl->PaintTo(picture.Canvas(), TRect{4, 4, 104, 30}, 1);
  ASSERT_EQ(GSlots.PaintCanvases.size(), 1u);
  EXPECT_EQ(GSlots.PaintCanvases[0], picture.Canvas());
  ASSERT_GE(GSlots.PartRects.size(), 2u);
  EXPECT_EQ(GSlots.PartRects.front(), (TRect{4, 4, 104, 30}));
  EXPECT_EQ(GSlots.PartRects.back(), bounds);
  EXPECT_EQ(ctl->DrawParams()->PartRects[0], bounds);
  EXPECT_EQ(ctl->PaintCanvas(), Bar->GetBarControl()->GetDrawCanvas());
  Integer drawn = 0, outside = 0;
  for (Integer y = 0; y < 40; ++y)
    for (Integer x = 0; x < 120; ++x) {
      bool white = (picture.Canvas()->Pixels(x, y) & 0xFFFFFF) == 0xFFFFFF;
      bool inside = x >= 4 && x < 104 && y >= 4 && y < 30;
      if (!white && inside) ++drawn;
      if (!white && !inside) ++outside;
    }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(outside, 0);
}

// A pale menu entry puts its menu in the pale state only while it draws.
TEST_F(BarItemControlSlotsTest, APaleEntryDrawsInItsMenusPaleStateOnly) {
  auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TSlotButton::StaticClass()));
  b->SetCaption("Convert");
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(b);
  menu->PopupNoWait(100, 100);
  Pump();
  TdxBarItemControl* ctl = menu->ItemLinks()->GetLink(0)->Control();
  ASSERT_NE(ctl, nullptr);
  ASSERT_EQ(ctl->SubMenuBar(), menu->SubMenuControl());
  TBitmap picture;
  picture.SetSize(200, 40);
  for (bool pale : {true, false}) {
    SCOPED_TRACE(pale);
    ctl->SetPaleState(pale, false);
    GSlots.PaleWhileDrawing.clear();
    ctl->PaintTo(picture.Canvas(), TRect{0, 0, 200, 30}, 1);
    EXPECT_EQ(GSlots.PaleWhileDrawing, std::vector<bool>{pale});
    EXPECT_FALSE(menu->SubMenuControl()->DrawingPale());
  }
  menu->ClosePopup();
  EXPECT_EQ(Show("Convert")->SubMenuBar(), nullptr);
}

// A sub-item's links make their menu window, which shows them.
TEST_F(BarItemControlSlotsTest, ASubItemsLinksMakeTheirMenuWindow) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->ItemLinks()->AddItemLink(Manager->AddItem(TdxBarButton::StaticClass()));
  TCustomdxBarControl* w = sub->ItemLinks()->CreateBarControl();
  ASSERT_NE(dynamic_cast<TdxBarSubMenuControl*>(w), nullptr);
  EXPECT_EQ(w->ItemLinks(), sub->ItemLinks());
  EXPECT_EQ(sub->ItemLinks()->BarControl(), w);
  delete w;
  EXPECT_EQ(sub->ItemLinks()->BarControl(), nullptr);
}

// The toolbar window's begin-group size is the gap it leaves before a group.
TEST_F(BarItemControlSlotsTest, AToolbarsBeginGroupSizeSetsItsGroupsApart) {
  auto* site = new TDockControlOf<TWideGapBarControl>(Form);
  site->SetParent(Form);
  site->SetAlign(alBottom);
  site->SetBarManager(Manager);
  auto* first = Manager->AddItem(TdxBarButton::StaticClass());
  auto* second = Manager->AddItem(TdxBarButton::StaticClass());
  first->SetCaption("One");
  second->SetCaption("Two");
  Bar->ItemLinks()->AddItemLink(first);
  Bar->ItemLinks()->AddItemLink(second)->SetBeginGroup(true);
  Bar->SetDockControl(site);
  Pump();
  ASSERT_NE(dynamic_cast<TWideGapBarControl*>(Bar->GetBarControl()), nullptr);
  const TRect a = Bar->ItemLinks()->GetLink(0)->ItemRect(), b = Bar->ItemLinks()->GetLink(1)->ItemRect();
  EXPECT_EQ(b.left - a.right, 25);
}

// A button's drop-down menu: its window once shown, and whether it takes an item.
TEST_F(BarItemControlSlotsTest, AButtonAnswersForItsDropDownMenusWindowAndItems) {
  auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  auto* other = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  auto* barOnly = static_cast<TdxBarButton*>(Manager->AddItem(TBarOnlyButton::StaticClass()));
  String error = "old";
  EXPECT_EQ(b->DropDownSubMenuControl(), nullptr);
  EXPECT_FALSE(b->DropDownMenuAccepts(other, error));
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(other);
  b->SetDropDownMenu(menu);
  EXPECT_TRUE(b->DropDownMenuAccepts(other, error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(b->DropDownMenuAccepts(barOnly, error));
  EXPECT_EQ(error, "Bars only");
  menu->PopupNoWait(100, 100);
  Pump();
  ASSERT_NE(menu->SubMenuControl(), nullptr);
  EXPECT_EQ(b->DropDownSubMenuControl(), menu->SubMenuControl());
  menu->ClosePopup();
}

}  // namespace
