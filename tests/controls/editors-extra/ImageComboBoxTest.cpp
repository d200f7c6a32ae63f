// The image combo box: the item of the edit value with its image and description, the defaults for
// values no item holds, the image-width rule, rows of several lines in the drop-down, equal display
// values, and its registration with its filter helper.
#include "cxImageComboBox.h"

#include "ImgList.h"
#include "Streaming.h"
#include "controls/editors/EditorsTestUtil.h"

namespace {

// Solid squares of these colours, one image each.
const TColor kColours[] = {clRed, clLime, clBlue, clYellow};

class CxImageComboBoxTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    InitializecxImageComboBox();
    Form = NewForm(500, 400);
    Images = new TCustomImageList(16, 16);
    for (TColor C : kColours) {
      TBitmap B(16, 16);
      B.Canvas()->Brush()->SetColor(C);
      B.Canvas()->FillRect(TRect{0, 0, 16, 16});
      Images->AddMasked(&B, clNone);
    }
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    delete Images;
    FinalizecxImageComboBox();
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  // Items "Red" 1, "Green" 2, "Blue" 3 with images 0..2.
  TcxImageComboBox* Combo(int Y = 10, int W = 160) {
    auto* e = new TcxImageComboBox(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, Y, W, 21);
    e->Properties()->SetImages(Images);
    const char* names[] = {"Red", "Green", "Blue"};
    for (int I = 0; I < 3; ++I) {
      TcxImageComboBoxItem* item = e->Properties()->ComboItems()->Add();
      item->SetDescription(names[I]);
      item->SetValue(Variant(I + 1));
    }
    Pump();
    return e;
  }
  // The colour in the middle of the editor's image.
  COLORREF ImageColour(TcxImageComboBox* e) {
    const TRect r = e->ViewInfo()->ImageRect;
    return ScreenAt(e, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  TForm* Form = nullptr;
  TCustomImageList* Images = nullptr;
};

// Sized automatically, it is as tall as a plain combo box when its images are no taller than a row.
TEST_F(CxImageComboBoxTest, AutoSizedItIsAsTallAsAComboBox) {
  auto* plain = new TcxComboBox(Form);
  plain->AfterConstruction();
  plain->SetParent(Form);
  plain->SetBounds(200, 10, 160, 30);
  TcxImageComboBox* e = Combo(50);
  for (TCustomImageList* images : {static_cast<TCustomImageList*>(nullptr), Images}) {
    SCOPED_TRACE(images ? "with images" : "without images");
    e->Properties()->SetImages(images);
    Pump();
    EXPECT_EQ(e->Height(), plain->Height());
  }
}

TEST_F(CxImageComboBoxTest, TheValueShowsItsItemAndAnUnknownValueTheDefaults) {
  TcxImageComboBox* e = Combo();
  // New items took their own index as image while the list had that many.
  EXPECT_EQ(e->Properties()->ComboItems()->Items(2)->ImageIndex(), 2);
  e->SetEditValue(Variant(2));
  Pump();
  EXPECT_EQ(e->ItemIndex(), 1);
  EXPECT_EQ(e->ViewInfo()->DisplayedText, "Green");
  EXPECT_EQ(e->ViewInfo()->ImageIndex, 1);
  EXPECT_EQ(ImageColour(e), ColorToRGB(clLime) & 0xFFFFFF);
  Review(e, "imagecombo-green");
  e->Properties()->SetDefaultDescription("(none)");
  e->Properties()->SetDefaultImageIndex(3);
  e->SetEditValue(Variant(String("unknown")));
  Pump();
  EXPECT_EQ(e->ItemIndex(), -1);
  EXPECT_EQ(e->ViewInfo()->DisplayedText, "(none)");
  EXPECT_EQ(e->ViewInfo()->ImageIndex, 3);
  EXPECT_EQ(ImageColour(e), ColorToRGB(clYellow) & 0xFFFFFF);
  EXPECT_EQ(e->ActiveProperties()->DisplayTextOfValue(Variant(7), false), "(none)");
  // Picking an item by index sets its value.
  e->SetItemIndex(2);
  Pump();
  EXPECT_EQ(e->EditValue().AsInteger(), 3);
  EXPECT_EQ(e->ViewInfo()->DisplayedText, "Blue");
}

TEST_F(CxImageComboBoxTest, WithoutDescriptionsOnlyTheCentredImageShows) {
  TcxImageComboBox* e = Combo();
  e->SetEditValue(Variant(1));
  e->Properties()->SetShowDescriptions(false);
  Pump();
  e->Repaint();
  Pump();
  EXPECT_EQ(e->ViewInfo()->DisplayedText, "");
  const TRect r = e->ViewInfo()->ImageRect;
  const TRect b = e->ViewInfo()->BorderRect;
  EXPECT_NEAR((r.left + r.right) / 2, (b.left + b.right - (e->ViewInfo()->ButtonCount() ? 17 : 0)) / 2, 10);
  EXPECT_EQ(ImageColour(e), ColorToRGB(clRed) & 0xFFFFFF);
  // The description is no lookup text then.
  EXPECT_EQ(e->ActiveProperties()->ItemByDescription("red"), nullptr);
  e->Properties()->SetShowDescriptions(true);
  EXPECT_EQ(e->ActiveProperties()->ItemByDescription("red"), e->Properties()->ComboItems()->Items(0));
  Review(e, "imagecombo-no-descriptions");
}

// An image list freed while the editor shows it is forgotten: the editor and its open list paint
// on without images, and a new list is taken.
TEST_F(CxImageComboBoxTest, AFreedImageListIsForgottenAndTheEditorPaintsWithoutIt) {
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large images" : "images");
    TcxImageComboBox* e = Combo(10 + (large ? 40 : 0), 200);
    auto* list = new TCustomImageList(16, 16);
    TBitmap B(16, 16);
    B.Canvas()->Brush()->SetColor(clFuchsia);
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    for (int I = 0; I < 3; ++I) list->AddMasked(&B, clNone);
    auto set = [&](TCustomImageList* L) { large ? e->Properties()->SetLargeImages(L) : e->Properties()->SetImages(L); };
    auto held = [&] { return large ? e->Properties()->LargeImages() : e->Properties()->Images(); };
    set(list);
    e->SetEditValue(Variant(1));
    e->SetFocus();
    e->DropDown();
    Pump();
    ASSERT_TRUE(e->IsPopupOpen());
    delete list;
    EXPECT_EQ(held(), nullptr);
    e->PopupWindow()->Repaint();
    e->CloseUp(ccrCancel);
    e->SetEditValue(Variant(2));
    e->Repaint();
    Pump();
    EXPECT_EQ(e->ViewInfo()->DisplayedText, "Green");
    if (!large) {
      EXPECT_TRUE(IsRectEmpty(&e->ViewInfo()->ImageRect)) << "no room is kept for an image";
    } else {
      EXPECT_EQ(ImageColour(e), ColorToRGB(clLime) & 0xFFFFFF) << "the small images still show";
    }
    e->DropDown();
    Pump();
    EXPECT_TRUE(e->IsPopupOpen());
    e->CloseUp(ccrCancel);
    set(Images);
    Pump();
    EXPECT_EQ(held(), Images);
    e->Properties()->SetImages(Images);
    e->Repaint();
    Pump();
    EXPECT_EQ(ImageColour(e), ColorToRGB(clLime) & 0xFFFFFF);
  }
}

// Text shows beside the image only when the image is narrower than the area inside the editor.
TEST_F(CxImageComboBoxTest, TheImageWidthRule) {
  TcxImageComboBox* e = Combo(10, 120);
  e->SetEditValue(Variant(1));
  Pump();
  EXPECT_GT(e->ViewInfo()->TextBounds.right - e->ViewInfo()->TextBounds.left, 0);
  bool reached = false;
  // Narrow the editor until the area inside is no wider than the image.
  for (int W = 120; W > 20; --W) {
    e->SetWidth(W);
    Pump();
    TcxCustomEditViewData* data = e->CreateViewData();
    data->Calculate(e->Canvas(), TRect{0, 0, W, e->Height()}, TPoint{-1, -1}, 0, TShiftState{}, e->ViewInfo(),
                    false);
    delete data;
    const TRect t = e->ViewInfo()->TextBounds;
    const TRect i = e->ViewInfo()->ImageRect;
    if (IsRectEmpty(&i)) {
      EXPECT_LE(t.right - t.left, 0) << W;
      reached = true;
      break;
    }
    EXPECT_EQ(t.left, i.right + 2 + 2) << W;
  }
  EXPECT_TRUE(reached);
  // Right-aligned images put the text before them.
  e->SetWidth(160);
  e->Properties()->SetImageAlign(TcxImageAlign::iaRight);
  Pump();
  EXPECT_LE(e->ViewInfo()->TextBounds.right, e->ViewInfo()->ImageRect.left - 2);
}

TEST_F(CxImageComboBoxTest, MultiLineRowsWrapAndTheDropDownIsAsWideAsTheEditor) {
  TcxImageComboBox* e = Combo(10, 140);
  e->Properties()->ComboItems()->Items(1)->SetDescription("A long description that wraps over several lines");
  e->SetEditValue(Variant(1));
  e->SetFocus();
  Pump();
  e->DropDown();
  Pump();
  ASSERT_TRUE(e->IsPopupOpen());
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(e->ComboLookup()->ComboList());
  ASSERT_NE(list, nullptr);
  const Integer single = list->ItemHeightAt(1);
  EXPECT_EQ(single, std::max(16 + 2, TextHeightInFont(list->Font(), "Wg") + 2));
  e->CloseUp(ccrCancel);
  Pump();
  e->Properties()->SetMultiLineText(true);
  e->DropDown();
  Pump();
  ASSERT_TRUE(e->IsPopupOpen());
  TRect content;
  e->ContentBounds(content);
  EXPECT_EQ(e->PopupWindow()->Width(), content.right - content.left) << "as wide as the editor inside its frame";
  EXPECT_GT(list->ItemHeightAt(1), 2 * TextHeightInFont(list->Font(), "Wg"));
  EXPECT_EQ(list->ItemHeightAt(0), single);
  EXPECT_EQ(list->ItemWidthOf(1), 0);
  Review(e->PopupWindow(), "imagecombo-multiline");
  e->CloseUp(ccrCancel);
  Pump();
  // Without several lines the drop-down is at least as wide as the widest row wants.
  e->Properties()->SetMultiLineText(false);
  e->DropDown();
  Pump();
  ASSERT_TRUE(e->IsPopupOpen());
  EXPECT_GE(e->PopupWindow()->Width(), list->PreferredWidth());
  EXPECT_EQ(list->PreferredWidth(), 16 + 8 + TextWidthInFont(list->Font(), e->Properties()->ComboItems()->Items(1)->Description()));
  Review(e->PopupWindow(), "imagecombo-dropped");
  e->CloseUp(ccrCancel);
}

// A row's description starts right after the image part (image width + 4) with the image at the
// left, and 2 pixels in from the row's edge with the image at the right.
TEST_F(CxImageComboBoxTest, RowsPlaceTheDescriptionBesideTheImagePart) {
  TcxImageComboBox* e = Combo(10, 200);
  auto firstInk = [&](TcxImageAlign Align) {
    e->Properties()->SetImageAlign(Align);
    e->SetFocus();
    e->DropDown();
    Pump();
    EXPECT_TRUE(e->IsPopupOpen());
    auto* list = dynamic_cast<TcxImageComboBoxListBox*>(e->ComboLookup()->ComboList());
    Integer ink = -1;
    if (list) {
      const TRect R = list->ItemRect(1);
      const bool left = Align == TcxImageAlign::iaLeft;
      const Integer from = left ? R.left + 16 + 4 : R.left;
      const Integer to = left ? R.right : R.right - 16 - 4;
      const COLORREF back = ScreenAt(list, left ? R.right - 2 : R.left, R.top);
      for (Integer X = from; X < to && ink < 0; ++X)
        for (Integer Y = R.top; Y < R.bottom; ++Y)
          if (ScreenAt(list, X, Y) != back) {
            ink = X - R.left;
            break;
          }
      if (left) Review(e->PopupWindow(), "imagecombo-image-left");
    }
    e->CloseUp(ccrCancel);
    Pump();
    return ink;
  };
  const Integer right = firstInk(TcxImageAlign::iaRight);
  const Integer left = firstInk(TcxImageAlign::iaLeft);
  ASSERT_GE(right, 2);
  EXPECT_EQ(left - right, 16 + 4 - 2);
}

// Read from the right, a row's description ends at the right end of its text part: 2 pixels in from
// the row's edge with the image at the left, at the image part with the image at the right.
TEST_F(CxImageComboBoxTest, RowsReadFromTheRightEndTheirDescriptionAtTheTextPartsRight) {
  TcxImageComboBox* e = Combo(10, 200);
  e->SetBiDiMode(bdRightToLeft);
  for (TcxImageAlign Align : {TcxImageAlign::iaLeft, TcxImageAlign::iaRight}) {
    SCOPED_TRACE(Align == TcxImageAlign::iaLeft ? "iaLeft" : "iaRight");
    e->Properties()->SetImageAlign(Align);
    e->SetFocus();
    e->DropDown();
    Pump();
    ASSERT_TRUE(e->IsPopupOpen());
    auto* list = dynamic_cast<TcxImageComboBoxListBox*>(e->ComboLookup()->ComboList());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->UseRightToLeftAlignment());
    const TRect R = list->ItemRect(1);
    const bool left = Align == TcxImageAlign::iaLeft;
    const Integer from = left ? R.left + 16 + 4 : R.left;
    const Integer to = left ? R.right - 2 : R.right - 16 - 4;
    const COLORREF back = ScreenAt(list, left ? R.right - 1 : R.left, R.top);
    Integer lastInk = -1;
    for (Integer X = from; X < to; ++X)
      for (Integer Y = R.top; Y < R.bottom; ++Y)
        if (ScreenAt(list, X, Y) != back) {
          lastInk = X;
          break;
        }
    ASSERT_GE(lastInk, from);
    // "Green" is far narrower than the row: left-aligned text would end half a row away
    EXPECT_GE(lastInk, to - 4);
    Review(e->PopupWindow(), left ? "imagecombo-rtl-image-left" : "imagecombo-rtl-image-right");
    e->CloseUp(ccrCancel);
    Pump();
  }
}

TEST_F(CxImageComboBoxTest, ValuesOfItemsWithTheSameFaceAreEqualDisplayValues) {
  TcxImageComboBox* e = Combo();
  TcxImageComboBoxItem* twin = e->Properties()->ComboItems()->Add();
  twin->SetDescription("Red");
  twin->SetImageIndex(0);
  twin->SetValue(Variant(10));
  TcxCustomImageComboBoxProperties* p = e->ActiveProperties();
  EXPECT_TRUE(p->DisplayValuesEqual(Variant(1), Variant(10)));
  EXPECT_FALSE(p->DisplayValuesEqual(Variant(1), Variant(2)));
  twin->SetImageIndex(3);
  EXPECT_FALSE(p->DisplayValuesEqual(Variant(1), Variant(10)));
  // Without images only the descriptions count.
  p->SetImages(nullptr);
  EXPECT_TRUE(p->DisplayValuesEqual(Variant(1), Variant(10)));
  // The twin keeps its own value although its description is the first item's.
  e->SetEditValue(Variant(10));
  Pump();
  EXPECT_EQ(e->ItemIndex(), 3);
}

TEST_F(CxImageComboBoxTest, ItemsStreamTheirValuesAndTheUnitRegistersItsHelper) {
  TcxImageComboBox* e = Combo();
  e->SetName("Colours");
  e->Properties()->ComboItems()->Items(0)->SetValue(Null());
  const String text = WriteComponentToText(e);
  EXPECT_NE(text.find("Description = 'Green'"), String::npos) << text;
  EXPECT_NE(text.find("Value = 3"), String::npos) << text;
  // A Null value is not written.
  EXPECT_EQ(text.find("Value = 1"), String::npos) << text;
  auto* copy = new TcxImageComboBox(Form);
  copy->AfterConstruction();
  ReadComponentFromText("object Copy: TcxImageComboBox\n"
                        "  Properties.Items = <\n"
                        "    item\n      Description = 'One'\n      Value = 1\n    end\n"
                        "    item\n      Description = 'Two'\n      ImageIndex = 3\n      Value = 'two'\n    end>\n"
                        "end\n",
                        copy);
  ASSERT_EQ(copy->Properties()->ComboItems()->Count(), 2);
  EXPECT_EQ(copy->Properties()->ComboItems()->Items(0)->Value().AsInteger(), 1);
  EXPECT_EQ(copy->Properties()->ComboItems()->Items(1)->Value().AsString(), "two");
  EXPECT_EQ(copy->Properties()->ComboItems()->Items(1)->ImageIndex(), 3);

  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxImageComboBoxProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index),
            "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown "
            "window");
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxImageComboBoxProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxImageComboBox::StaticClass());
  EXPECT_TRUE(helper->KeepsEditButtons());
  TcxFilterOperators ops;
  helper->FilterOperators(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops.to_ulong(), 0x606u);
  helper->FilterOperators(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops.to_ulong(), 0x6606u);
  TcxImageComboBoxProperties target(nullptr);
  target.SetShowDescriptions(false);
  helper->InitializeFilterProperties(&target, e->Properties(), true);
  EXPECT_TRUE(target.ShowDescriptions());
  EXPECT_EQ(target.DropDownListStyle(), lsFixedList);
  FinalizecxImageComboBox();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxImageComboBoxProperties::StaticClass()), 0);
  // What remains is the plain combo box's helper, found through the class's ancestry.
  EXPECT_EQ(dynamic_cast<TcxFilterImageComboBoxHelper*>(
                FilterEditsController()->FindHelper(TcxImageComboBoxProperties::StaticClass())),
            nullptr);
  InitializecxImageComboBox();
}

}  // namespace
