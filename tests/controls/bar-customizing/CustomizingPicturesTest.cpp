// The customizing dialog's pages as the user sees them, in the looks whose command lists draw
// differently; the commands list takes the look's entry colours. Pictures go to $VC_PICTURES.
#include "controls/bar-customizing/CustomizingTestUtil.h"

#include "ComCtrlsPages.h"
#include "StdCtrls.h"
#include "dxBarCustFormPainters.h"
#include "dxBarEditItems.h"
#include "dxBarSubItems.h"

#include <algorithm>
#include <cstdlib>
#include <set>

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


// With a pure white button face (a high-contrast scheme) the flat and Office 11 looks write a
// selected entry in the button face colour, and every look draws a selected entry's sub-menu arrow
// white; a face one step off white keeps the usual colours.
TEST_F(CustomizingPicturesTest, ASelectedEntryOnAWhiteButtonFaceShowsWhiteTextAndArrows) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->SetCaption("WWWWWW");
  TdxBarCustomizingFormStandardPainter standard;
  TdxBarCustomizingFormFlatPainter flat;
  TdxBarCustomizingFormOffice11Painter office11;
  INT indexes[] = {COLOR_BTNFACE, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT};
  struct TRestore {
    INT* Indexes;
    COLORREF Saved[3];
    ~TRestore() { SetSysColors(3, Indexes, Saved); }
  } restore{indexes, {GetSysColor(indexes[0]), GetSysColor(indexes[1]), GetSysColor(indexes[2])}};
  const COLORREF white = RGB(255, 255, 255), yellow = RGB(255, 255, 0);
  struct TCase {
    const char* Name;
    TdxBarCustomizingFormPainter* Look;
    COLORREF Face;
    bool TextIsFace;  // else the look's own selected text colour
  } cases[] = {
      {"flat", &flat, white, true},          {"office11", &office11, white, true},
      {"standard", &standard, white, false}, {"flat", &flat, RGB(255, 255, 254), false},
      {"office11", &office11, RGB(255, 255, 254), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + (c.Face == white ? " white" : " near white"));
    COLORREF colours[] = {c.Face, yellow, RGB(0, 0, 128)};
    SetSysColors(3, indexes, colours);
    Pump();
    COLORREF text = c.TextIsFace ? c.Face
                    : c.Look == &standard ? yellow
                                          : ColorToRGB(c.Look->EntryTextColor(false));
    // The look's own selected colour must differ from the face, or the white case shows nothing.
    if (!c.TextIsFace && c.Look != &standard) {
      ASSERT_NE(text, white);
    }
    COLORREF arrow = c.Face == white ? white : text;
    TBitmap bmp;
    bmp.SetSize(200, 22);
    TRect r{0, 0, 200, 22};
    c.Look->DrawCommandEntry(bmp.Canvas(), r, true, sub->Caption(), sub);
    HDC dc = bmp.Canvas()->Handle();
    COLORREF back = ColorToRGB(c.Look->EntryBackgroundColor(true, sub));
    ASSERT_NE(back, text);
    // The caption's ink: its edges are blended with the background, so the pixel farthest from the
    // background is the text colour itself.
    auto distance = [back](COLORREF p) {
      return std::abs(GetRValue(p) - GetRValue(back)) + std::abs(GetGValue(p) - GetGValue(back)) +
             std::abs(GetBValue(p) - GetBValue(back));
    };
    COLORREF far = back;
    for (Integer x = 30; x < 150; ++x)
      for (Integer y = 3; y < 19; ++y)
        if (COLORREF p = GetPixel(dc, x, y); distance(p) > distance(far)) far = p;
    EXPECT_EQ(far, text);
    // The arrow's body, a triangle pointing right near the entry's right edge.
    Integer ax = r.right - 9, ay = r.top + 7;
    for (POINT p : {POINT{ax, ay + 3}, POINT{ax + 1, ay + 3}, POINT{ax, ay + 1}, POINT{ax, ay + 5}})
      EXPECT_EQ(GetPixel(dc, p.x, p.y), arrow) << p.x << "," << p.y;
    // An edit's drop-down button, selected: its arrow takes the same colour in the flat looks.
    if (c.Look == &standard) continue;
    TBitmap button;
    button.SetSize(24, 24);
    c.Look->DrawDropDownButton(button.Canvas(), sub, true, TRect{4, 4, 20, 20});
    HDC bdc = button.Canvas()->Handle();
    COLORREF fill = GetPixel(bdc, 7, 7);
    std::set<COLORREF> ink;
    for (Integer x = 6; x < 18; ++x)
      for (Integer y = 6; y < 18; ++y)
        if (COLORREF p = GetPixel(bdc, x, y); p != fill) ink.insert(p);
    EXPECT_EQ(ink, std::set<COLORREF>{c.Face == white ? white : ColorToRGB(clBtnText)});
  }
}

}  // namespace
