/*
 * Covers the collection of edit buttons and the view info that draws one. Buttons report changes
 * through their collection's OnChange, which the fixture counts, so the tests can tell a real
 * change from a repeated or clamped setting. The view info test needs no collection: it compares
 * two pictures of a button and checks the region to repaint.
 */
#include "cxEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct EditButtonsTest : ::testing::Test {
  TcxEditButtons buttons{nullptr, TcxEditButton::StaticClass()};
  int changes = 0;
  void SetUp() override {
    buttons.OnChange = [this](TObject*) { ++changes; };
  }
};

TEST_F(EditButtonsTest, OneDefaultPerCollection) {
  TcxEditButton* a = buttons.Add();
  TcxEditButton* b = buttons.Add();
  TcxEditButton* c = buttons.Add();
  a->SetDefault(true);
  c->SetDefault(true);
  b->SetDefault(true);
  EXPECT_EQ(std::vector<bool>({a->Default(), b->Default(), c->Default()}), std::vector<bool>({false, true, false}));
  // The default is exclusive within one collection only, so a second collection is needed to show
  // where the clearing stops.
  TcxEditButtons other{nullptr, TcxEditButton::StaticClass()};
  other.Add()->SetDefault(true);
  EXPECT_TRUE(b->Default()) << "another collection's default does not clear this one's";
}

TEST_F(EditButtonsTest, NewButtonsAndSettersSignal) {
  TcxEditButton* b = buttons.Add();
  EXPECT_EQ(b->Kind(), bkDown);
  EXPECT_TRUE(b->Enabled());
  EXPECT_TRUE(b->Visible());
  EXPECT_TRUE(b->Stretchable());
  EXPECT_EQ(b->ContentAlignment(), taCenter);
  EXPECT_EQ(b->TextColor(), clBtnText);
  // Adding the button was announced as well, so the count restarts before the setters.
  changes = 0;
  b->SetKind(bkEllipsis);
  b->SetKind(bkEllipsis);
  EXPECT_EQ(changes, 1);
  // A negative width is clamped to 0, which the button already has, so nothing is signalled.
  b->SetWidth(-3);
  EXPECT_EQ(b->Width(), 0);
  EXPECT_EQ(changes, 1);
  b->SetWidth(20);
  EXPECT_EQ(changes, 2);
}

// However a button joins its collection, the change handler hears of it once, with its settings in place.
TEST_F(EditButtonsTest, NewButtonsAreAnnouncedOnceWhole) {
  struct Seen {
    bool whole = false;
    // Differs from the bkDown a new button has, so an entry that was never filled in cannot pass.
    TcxEditButtonKind kind = bkEllipsis;
    bool visible = false;
  };
  std::vector<Seen> seen;
  buttons.OnChange = [&](TObject*) {
    TCollectionItem* last = static_cast<TCollection&>(buttons).Items(buttons.Count() - 1);
    Seen s;
    // The cast succeeds only once the item is fully a button. An announcement sent from the base
    // item's constructor would fail it and be recorded as not whole.
    if (auto* b = dynamic_cast<TcxEditButton*>(last)) s = Seen{true, b->Kind(), b->Visible()};
    seen.push_back(s);
  };
  struct Case {
    const char* how;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"Add", [&] { buttons.Add(); }},
      {"the collection's Add", [&] { buttons.TCollection::Add(); }},
      {"made on the collection", [&] { new TcxEditButton(&buttons); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    seen.clear();
    c.make();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].whole);
    EXPECT_EQ(seen[0].kind, bkDown);
    EXPECT_TRUE(seen[0].visible);
  }
  EXPECT_EQ(buttons.Count(), 3);
}

// Asking for the glyph creates an empty bitmap, after which HasGlyph is true although there is no
// picture; setting null removes it again.
TEST_F(EditButtonsTest, LazyGlyph) {
  TcxEditButton* b = buttons.Add();
  EXPECT_FALSE(b->HasGlyph());
  TBitmap* glyph = b->Glyph();
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->Empty());
  EXPECT_TRUE(b->HasGlyph());
  changes = 0;
  TBitmap picture(12, 12);
  b->SetGlyph(&picture);
  EXPECT_EQ(b->Glyph()->Width(), 12);
  EXPECT_GE(changes, 1);
  b->SetGlyph(nullptr);
  EXPECT_FALSE(b->HasGlyph());
}

// A single ampersand marks the accelerator and is dropped; a doubled one shows as one.
TEST_F(EditButtonsTest, AcceleratorCaptions) {
  struct Case {
    const char* caption;
    const char* visible;
  };
  const Case cases[] = {{"&Open", "Open"}, {"Save &as", "Save as"}, {"A && B", "A & B"}, {"Plain", "Plain"}};
  TcxEditButton* b = buttons.Add();
  for (const Case& c : cases) {
    b->SetCaption(c.caption);
    EXPECT_EQ(b->VisibleCaption(), c.visible) << c.caption;
  }
}

TEST_F(EditButtonsTest, VisibleCountAndAssign) {
  TcxEditButton* a = buttons.Add();
  TcxEditButton* b = buttons.Add();
  b->SetVisible(false);
  EXPECT_EQ(buttons.VisibleCount(), 1);
  a->SetCaption("&Go");
  a->SetKind(bkText);
  a->SetTag(7);
  a->SetHint("go there");
  // Assign copies visibility too, so the hidden button reappears and the visible count goes from 1
  // to 2.
  b->Assign(a);
  EXPECT_EQ(b->VisibleCaption(), "Go");
  EXPECT_EQ(b->Kind(), bkText);
  EXPECT_EQ(b->Tag(), 7);
  EXPECT_EQ(b->Hint(), "go there");
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(buttons.VisibleCount(), 2);
}

TEST(EditButtonViewInfoTest, RepaintsOnlyWhatChanged) {
  TcxEditButtonViewInfo old, now;
  old.Bounds = now.Bounds = TRect{10, 2, 27, 19};
  // The caller owns each returned region and must delete it. Equal pictures give an empty region;
  // a changed state gives the whole bounds.
  HRGN same = now.UpdateRegionAgainst(&old);
  EXPECT_TRUE(RegionIsEmpty(same));
  DeleteObject(same);
  now.Data.State = ebsSelected;
  HRGN changed = now.UpdateRegionAgainst(&old);
  RECT box;
  GetRgnBox(changed, &box);
  EXPECT_EQ(TRect{box}, now.Bounds);
  DeleteObject(changed);
  // the caption is not compared: it is redrawn with the bounds anyway
  TcxEditButtonViewInfo copy;
  copy.Assign(&now);
  EXPECT_TRUE(copy.DrawsTheSameAs(&now));
  EXPECT_EQ(copy.Bounds, now.Bounds);
}

}  // namespace
