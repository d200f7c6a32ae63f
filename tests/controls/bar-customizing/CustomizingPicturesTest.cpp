// The customizing dialog's pages as the user sees them, in the looks whose command lists draw
// differently; the commands list takes the look's entry colours. Pictures go to $VC_PICTURES.
#include "controls/bar-customizing/CustomizingTestUtil.h"

#include "ComCtrlsPages.h"
#include "StdCtrls.h"
#include "dxBarCustFormPainters.h"
#include "dxBarEditItems.h"
#include "dxBarSubItems.h"

namespace {

class CustomizingPicturesTest : public TCustomizingTest {
public:
  void Fill() {
    TdxBar* bar = AddBar("Standard");
    AddBar("Formatting");
    Manager->Categories()->Add("Edit");
    TdxBarButton* open = AddButton("Open", 0);
    open->Glyph()->SetSize(16, 16);
    open->Glyph()->Canvas()->Brush()->SetColor(clFuchsia);
    open->Glyph()->Canvas()->FillRect(TRect{0, 0, 16, 16});
    open->Glyph()->Canvas()->Brush()->SetColor(clNavy);
    open->Glyph()->Canvas()->FillRect(TRect{3, 2, 13, 14});
    TdxBarButton* drop = AddButton("Paste", 0);
    drop->SetButtonStyle(bsDropDown);
    AddButton("Save", 0);
    auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    sub->SetCaption("Recent files");
    auto* combo = static_cast<TdxBarCombo*>(Manager->AddItem(TdxBarCombo::StaticClass()));
    combo->SetCaption("Zoom");
    auto* edit = static_cast<TdxBarEdit*>(Manager->AddItem(TdxBarEdit::StaticClass()));
    edit->SetCaption("Find");
    bar->ItemLinks()->AddItemLink(open);
  }
  void SaveForm(TForm* F, const std::string& Name) {
    Pump();
    RECT r{};
    GetWindowRect(F->Handle(), &r);
    SaveScreen(TRect{r.left, r.top, r.right, r.bottom}, Name);
  }
};

TEST_F(CustomizingPicturesTest, PagesInEachLook) {
  Fill();
  // Each look's own painter, made here apart from the one the form chooses.
  TdxBarCustomizingFormStandardPainter standard;
  TdxBarCustomizingFormFlatPainter flat;
  TdxBarCustomizingFormOffice11Painter office11;
  struct TCase {
    TdxBarManagerStyle Style;
    const char* Name;
    TdxBarCustomizingFormPainter* Look;
  } cases[] = {{bmsStandard, "standard", &standard}, {bmsFlat, "flat", &flat}, {bmsOffice11, "office11", &office11}};
  // The looks differ where the test looks.
  ASSERT_NE(ColorToRGB(flat.EntryBackgroundColor(true, nullptr)), ColorToRGB(standard.EntryBackgroundColor(true, nullptr)));
  ASSERT_NE(ColorToRGB(office11.EntryBackgroundColor(true, nullptr)), ColorToRGB(flat.EntryBackgroundColor(true, nullptr)));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetStyle(c.Style);
    TdxBarCustomizingForm* f = Open();
    SaveForm(f, std::string("customize-toolbars-") + c.Name);
    f->PageControl->SetActivePage(f->tsItems);
    f->lbItems->SetItemIndex(0);
    f->PushListSelection(f->lbItems);
    SaveForm(f, std::string("customize-commands-") + c.Name);
    // The selected command and the one below it show the look's entry colours.
    TdxBarCustomizingFormPainter* p = c.Look;
    TRect sel = f->lbItems->ItemRect(0), other = f->lbItems->ItemRect(2);
    EXPECT_EQ(ScreenAt(f->lbItems, sel.left + 60, sel.top + 2), ColorToRGB(p->EntryBackgroundColor(true, nullptr)));
    EXPECT_EQ(ScreenAt(f->lbItems, other.right - 20, other.top + 2),
              ColorToRGB(p->EntryBackgroundColor(false, nullptr)));
    // Below the last command the list shows the look's entry background too.
    TRect last = f->lbItems->ItemRect(f->lbItems->Count() - 1);
    for (Integer x : {2, 40, Integer(last.right) - 3})
      EXPECT_EQ(ScreenAt(f->lbItems, x, last.bottom + 12), ColorToRGB(p->EntryBackgroundColor(false, nullptr))) << x;
    f->PageControl->SetActivePage(f->tsOptions);
    SaveForm(f, std::string("customize-options-") + c.Name);
    Close();
  }
}

// The toolbars list: the focus frame of the current toolbar starts right of the check boxes, and
// the names start two pixels in from the side they are read from.
TEST_F(CustomizingPicturesTest, ToolbarNamesAndTheirFocusFrameKeepRightOfTheCheckBoxes) {
  Fill();
  TdxBarCustomizingForm* f = Open();
  TListBox* l = f->lbBarsList;
  l->SetItemIndex(1);
  l->SetFocus();
  Pump();
  SaveForm(f, "customize-toolbars-focused");
  Integer h = l->ItemHeight();
  TRect r = l->ItemRect(1);
  COLORREF face = ColorToRGB(l->Color());
  // The top and bottom rows of the strip lie outside the check box: nothing else draws there.
  for (Integer x = 1; x < h - 1; ++x) {
    EXPECT_EQ(ScreenAt(l, x, r.top), face) << x;
    EXPECT_EQ(ScreenAt(l, x, r.bottom - 1), face) << x;
  }
  // The name's first ink lies two pixels in from the side it starts on, or a little further.
  auto firstInk = [&](bool FromRight) {
    TRect e = l->ItemRect(0);
    for (Integer k = 0; k < 40; ++k) {
      Integer x = FromRight ? e.right - 1 - k : e.left + h + k;
      for (Integer y = e.top; y < e.bottom; ++y)
        if (ScreenAt(l, x, y) != face) return k;
    }
    return -1;
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode);
    l->SetBiDiMode(mode);
    l->Invalidate();
    Pump();
    Integer ink = firstInk(mode == bdRightToLeft);
    EXPECT_GE(ink, 2);
    EXPECT_LE(ink, 4);
  }
  Close();
}

}  // namespace
