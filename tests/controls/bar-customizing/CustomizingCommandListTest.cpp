// The commands list of the customizing dialog at run time: items that host other controls stay
// out of it, each entry shows its caption without the accelerator marks, and edits show as edit boxes.
#include "CustomizingTestUtil.h"
#include "dxBarEditItems.h"
#include "dxBarExtItems.h"
#include "dxBarCustFormPainters.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

class CustomizingCommandListTest : public TCustomizingTest {
public:
  // The dialog opened on its commands page in the look, the list drawn with no entry chosen.
  TdxBarCustomizingForm* OpenCommandsIn(TdxBarManagerStyle Style) {
    Manager->SetStyle(Style);
    TdxBarCustomizingForm* f = Open();
    if (!f) return nullptr;
    f->ShowCommandsPage();
    f->lbItems->SetItemIndex(-1);
    f->lbItems->Invalidate();
    Pump();
    return f;
  }
};

TEST_F(CustomizingCommandListTest, AControlContainerStaysOutOfTheCommandsList) {
  AddButton("Cut", 0);
  auto* host = static_cast<TdxBarControlContainerItem*>(Manager->AddItem(TdxBarControlContainerItem::StaticClass()));
  host->SetName("Host");
  host->SetCaption("Host");
  host->SetCategory(0);
  AddButton("Paste", 0);
  std::vector<TdxBarItem*> items;
  EXPECT_EQ(Manager->GetCategoryItemsForCustomizing(0, items), 2);
  EXPECT_EQ(items, (std::vector<TdxBarItem*>{Manager->GetItemByName("Cut"), Manager->GetItemByName("Paste")}));
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->lbItems->Count(), 2);
  EXPECT_EQ(f->lbItems->Items()->Objects(1), Manager->GetItemByName("Paste"));
}

// A press that activates the dialog makes the command under the mouse the current one.
TEST_F(CustomizingCommandListTest, AMouseActivationMakesTheCommandUnderTheMouseCurrent) {
  for (const char* name : {"Cut", "Copy", "Paste"}) AddButton(name, 0);
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->lbItems->Count(), 3);
  f->lbItems->SetItemIndex(0);
  struct TCase {
    Integer Under, Current;
  } cases[] = {{2, 2}, {1, 1}, {-1, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Under);
    TRect r = c.Under >= 0 ? f->lbItems->ItemRect(c.Under) : f->lbItems->ItemRect(2);
    TPoint at{(r.left + r.right) / 2, c.Under >= 0 ? (r.top + r.bottom) / 2 : r.bottom + 5};
    at = f->lbItems->ClientToScreen(at);
    FDisplay.MoveMouse(at.x, at.y);
    Pump();
    SendMessage(f->lbItems->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f->Handle()),
                MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(f->lbItems->ItemIndex(), c.Current);
  }
}

// Two commands whose captions differ only by an accelerator mark draw the same entry, in each look
// of the dialog.
TEST_F(CustomizingCommandListTest, EntriesShowCaptionsWithoutAcceleratorMarks) {
  AddButton("Plain", 0)->SetCaption("Open");
  AddButton("Marked", 0)->SetCaption("&Open");
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(style);
    TdxBarCustomizingForm* f = OpenCommandsIn(style);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lbItems->Count(), 2);
    TRect a = f->lbItems->ItemRect(0), b = f->lbItems->ItemRect(1);
    Integer differ = 0, ink = 0;
    COLORREF ground = ScreenAt(f->lbItems, a.right - 2, a.top + 1);
    for (Integer y = 0; y < a.bottom - a.top; ++y)
      for (Integer x = a.left; x < a.right; ++x) {
        COLORREF p = ScreenAt(f->lbItems, x, a.top + y);
        differ += p != ScreenAt(f->lbItems, x, b.top + y);
        ink += p != ground;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(ink, 20);
    Close();
  }
}

// An edit kind of a library user's own, built on the edit base rather than on the plain edit, shows in
// the commands list as an edit box like the plain edit, not as a command, in each look of the dialog.
class TOwnKindOfEdit : public TdxCustomBarEdit {
public:
  using TdxCustomBarEdit::TdxCustomBarEdit;
};

TEST_F(CustomizingCommandListTest, EveryKindOfEditShowsAsAnEditBox) {
  auto add = [](TdxBarItem* AItem, const char* Name) {
    AItem->SetName(Name);
    AItem->SetCaption("Find");
    AItem->SetCategory(0);
  };
  add(Manager->AddItem(TdxBarEdit::StaticClass()), "PlainEdit");
  add(new TOwnKindOfEdit(Form), "OwnEdit");
  add(Manager->AddItem(TdxBarButton::StaticClass()), "Command");
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(style);
    TdxBarCustomizingForm* f = OpenCommandsIn(style);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lbItems->Count(), 3);
    auto differing = [this, f](Integer A, Integer B) {
      TRect a = f->lbItems->ItemRect(A), b = f->lbItems->ItemRect(B);
      Integer n = 0;
      for (Integer y = 0; y < a.bottom - a.top; ++y)
        for (Integer x = a.left; x < a.right; ++x)
          n += ScreenAt(f->lbItems, x, a.top + y) != ScreenAt(f->lbItems, x, b.top + y);
      return n;
    };
    EXPECT_EQ(differing(0, 1), 0);
    EXPECT_GT(differing(0, 2), 20);
    Close();
  }
}

// A command moved to another category leaves the list of the one shown.
TEST_F(CustomizingCommandListTest, ACommandGivenAnotherCategoryLeavesTheShownList) {
  Manager->Categories()->Add("Other");
  AddButton("Cut", 0);
  AddButton("Paste", 0);
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->lbItems->Count(), 2);
  Manager->GetItemByName("Cut")->SetCategory(1);
  Pump();
  ASSERT_EQ(f->lbItems->Count(), 1);
  EXPECT_EQ(f->lbItems->Items()->Objects(0), Manager->GetItemByName("Paste"));
}

// Item kinds of a library user's own draw their entries themselves: a whole entry, or only the edit
// area of an edit entry, in each look of the dialog.
class TOwnDrawnCommand : public TdxBarButton {
public:
  using TdxBarButton::TdxBarButton;
  void DrawCustomizingItem(TCanvas* ACanvas, const TRect& ARect, bool) override {
    ACanvas->Brush()->SetColor(clRed);
    ACanvas->FillRect(ARect);
  }
};

class TOwnEditArea : public TdxBarEdit {
public:
  using TdxBarEdit::TdxBarEdit;
  void DrawCustomizingImage(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState) override {
    ACanvas->Brush()->SetColor(clLime);
    ACanvas->FillRect(ARect);
  }
};

TEST_F(CustomizingCommandListTest, ItemKindsDrawTheirOwnEntries) {
  // How much of the entry shows the colour: none, some (an edit area), or nearly all of it.
  enum TShare { None, Some, Most };
  struct Case {
    const char* Name;
    TdxBarItem* Item;
    TColor Colour;
    TShare Share;
  } cases[] = {{"Drawn", new TOwnDrawnCommand(Form), clRed, Most},
               {"Area", new TOwnEditArea(Form), clLime, Some},
               {"Plain", new TdxBarButton(Form), clRed, None}};
  for (Case& c : cases) {
    c.Item->SetName(c.Name);
    c.Item->SetCaption(c.Name);
    c.Item->SetCategory(0);
  }
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(style);
    TdxBarCustomizingForm* f = OpenCommandsIn(style);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lbItems->Count(), 3);
    for (Integer i = 0; i < 3; ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.Name);
      ASSERT_EQ(f->lbItems->Items()->Objects(i), c.Item);
      TRect r = f->lbItems->ItemRect(i);
      Integer coloured = 0, all = 0;
      for (Integer y = r.top; y < r.bottom; ++y)
        for (Integer x = r.left; x < r.right; ++x, ++all)
          coloured += ScreenAt(f->lbItems, x, y) == ColorToRGB(c.Colour);
      switch (c.Share) {
        case None: EXPECT_EQ(coloured, 0); break;
        case Some: EXPECT_GT(coloured, 20); EXPECT_LT(coloured, all * 9 / 10); break;
        case Most: EXPECT_GT(coloured, all * 9 / 10); break;
      }
    }
    Close();
  }
}

// The dialog marks the entries of the objects it is given: every one in a multi-select list, the
// last one in a single-select list; and draws its commands with the painter of the manager's look.
TEST_F(CustomizingCommandListTest, TheDialogMarksTheGivenObjectsAndPicksItsPainterByLook) {
  for (const char* name : {"Cut", "Copy", "Paste"}) AddButton(name, 0);
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->lbItems->Count(), 3);
  TdxBarItem *cut = Manager->GetItemByName("Cut"), *paste = Manager->GetItemByName("Paste");
  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi);
    f->lbItems->SetMultiSelect(multi);
    f->SelectListObjects(f->lbItems, {cut, paste});
    if (multi) {
      EXPECT_TRUE(f->lbItems->Selected(0));
      EXPECT_FALSE(f->lbItems->Selected(1));
      EXPECT_TRUE(f->lbItems->Selected(2));
    } else {
      EXPECT_EQ(f->lbItems->ItemIndex(), 2);
    }
    f->SelectListObjects(f->lbItems, {});
    if (multi)
      EXPECT_EQ(f->lbItems->SelCount(), 0);
    else
      EXPECT_EQ(f->lbItems->ItemIndex(), -1);
  }
  const struct {
    TdxBarManagerStyle Style;
    const std::type_info& Painter;
  } looks[] = {{bmsStandard, typeid(TdxBarCustomizingFormStandardPainter)},
               {bmsFlat, typeid(TdxBarCustomizingFormFlatPainter)},
               {bmsOffice11, typeid(TdxBarCustomizingFormOffice11Painter)}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.Style);
    Manager->SetStyle(l.Style);
    const TdxBarCustomizingFormPainter* painter = f->PainterClass();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(typeid(*painter), l.Painter);
  }
}

}  // namespace
