// Multiple-document forms: a main form with an aligned panel and three child forms; the client
// window in the room the panel leaves, the children's order and activation events, arranging,
// Ctrl+F6 and Ctrl+F4 through the application's loop, closing.
#include "VclTestUtil.h"

#include <string>
#include <vector>

namespace {

class TFrameForm : public TForm {
public:
  explicit TFrameForm(TComponent* AOwner) : TForm(AOwner) {
    SetFormStyle(fsMDIForm);
    SetBounds(20, 20, 600, 440);
    SetCaption("Frame");
  }
};

// Each handler copies Name but keeps only the pointer to Events, so the vector must outlive the
// form. A gain of activation is logged as "A+", a loss as "A-".
class TChildForm : public TForm {
public:
  TChildForm(TComponent* AOwner, const String& Name, std::vector<String>* Events) : TForm(AOwner) {
    SetFormStyle(fsMDIChild);
    SetCaption(Name);
    SetBounds(0, 0, 240, 160);
    SetOnActivate([Name, Events](TObject*) { Events->push_back(Name + "+"); });
    SetOnDeactivate([Name, Events](TObject*) { Events->push_back(Name + "-"); });
  }
};

// The children are shown one after another, so C ends up active and in front. FKids keeps the
// order of creation (A, B, C), while Order() gives the order from front to back (C, B, A); the
// tests rely on both.
class MdiForms : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    Application->CreateForm(FFrame);
    FBar = new TPanel(FFrame);
    FBar->SetParent(FFrame);
    // This height is the 30 that the client window's top is checked against below; alTop stretches
    // only the width.
    FBar->SetHeight(30);
    FBar->SetAlign(alTop);
    Pump();
    for (const char* n : {"A", "B", "C"}) {
      auto* c = new TChildForm(Application, n, &FEvents);
      c->AfterConstruction();
      c->Show();
      FKids.push_back(c);
    }
    Pump();
  }
  // The modifiers are held around the key and let go in reverse order, and the pump comes last
  // because the application's loop is what turns the stroke into a command.
  void CtrlKey(UINT vk, bool shift = false) {
    FDisplay.KeyDown(VK_CONTROL);
    if (shift) FDisplay.KeyDown(VK_SHIFT);
    FDisplay.Key(vk);
    if (shift) FDisplay.KeyUp(VK_SHIFT);
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
  }
  std::vector<String> Order() const {
    std::vector<String> out;
    for (Integer i = 0; i < FFrame->MDIChildCount(); ++i) out.push_back(FFrame->MDIChildren(i)->Caption());
    return out;
  }

  TFrameForm* FFrame = nullptr;
  TPanel* FBar = nullptr;
  std::vector<TCustomForm*> FKids;
  std::vector<String> FEvents;
};

TEST_F(MdiForms, TheClientWindowTakesTheRoomTheAlignedControlsLeave) {
  HWND client = FFrame->ClientHandle();
  ASSERT_NE(client, nullptr);
  char cls[32] = "";
  GetClassName(client, cls, sizeof cls);
  EXPECT_STREQ(cls, "MDICLIENT");
  RECT r{};
  GetWindowRect(client, &r);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners from the screen to the
  // frame's client area.
  MapWindowPoints(nullptr, FFrame->Handle(), reinterpret_cast<POINT*>(&r), 2);
  TRect fc = FFrame->ClientRect();
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, fc.bottom);
  EXPECT_EQ(r.right - r.left, fc.right);
  FFrame->SetBounds(20, 20, 500, 400);
  Pump();
  // The rectangle is in screen coordinates this time; only its height is used, so it needs no
  // mapping.
  GetWindowRect(client, &r);
  EXPECT_EQ(r.bottom - r.top, FFrame->ClientRect().bottom - 30);
  for (auto* k : FKids) EXPECT_EQ(GetParent(k->Handle()), client);
}

TEST_F(MdiForms, ChildrenComeInZOrderAndHearTheirActivation) {
  EXPECT_EQ(FFrame->MDIChildCount(), 3);
  EXPECT_EQ(FFrame->ActiveMDIChild(), FKids[2]);
  EXPECT_EQ(Order(), (std::vector<String>{"C", "B", "A"}));
  // Showing a child first deactivates the one before it, so each minus comes ahead of the next
  // plus; A had nothing to deactivate.
  EXPECT_EQ(FEvents, (std::vector<String>{"A+", "A-", "B+", "B-", "C+"}));
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* active;
    std::vector<String> events;
  };
  // The rows share one frame, and each starts from the order the row before left: Next turns C, B,
  // A into B, A, C, and Previous brings C back to the front. Reordering the rows changes what they
  // must expect.
  const Case cases[] = {
      {"Next", [&] { FFrame->Next(); }, "B", {"C-", "B+"}},
      {"Previous", [&] { FFrame->Previous(); }, "C", {"B-", "C+"}},
      // C, B, A now: forwards to B (C going to the bottom), backwards to the bottom one, C
      {"Ctrl+F6", [&] { CtrlKey(VK_F1 + 5); }, "B", {"C-", "B+"}},
      {"Ctrl+Shift+F6", [&] { CtrlKey(VK_F1 + 5, true); }, "C", {"B-", "C+"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FEvents.clear();
    c.act();
    Pump();
    ASSERT_NE(FFrame->ActiveMDIChild(), nullptr);
    EXPECT_EQ(FFrame->ActiveMDIChild()->Caption(), c.active);
    EXPECT_EQ(FFrame->MDIChildren(0)->Caption(), c.active);
    EXPECT_EQ(FEvents, c.events);
  }
  // With three children the valid indexes are 0 to 2.
  EXPECT_THROW(FFrame->MDIChildren(3), EListError);
}

TEST_F(MdiForms, ArrangingTilesCascadesAndLinesUpIcons) {
  RECT area{};
  GetClientRect(FFrame->ClientHandle(), &area);
  FFrame->SetTileMode(tbVertical);
  FFrame->Tile();
  // side by side, each a third of the width
  std::vector<Integer> lefts;
  for (auto* k : FKids) {
    EXPECT_EQ(k->Top(), 0);
    EXPECT_EQ(k->Height(), area.bottom);
    // The width need not divide by three, so a column may be a pixel off; the left edges below are
    // checked exactly. A client 592 wide would give edges at 0, 197 and 394.
    EXPECT_NEAR(k->Width(), area.right / 3, 1);
    lefts.push_back(k->Left());
  }
  // Sorted because the test does not fix which child gets which column.
  std::sort(lefts.begin(), lefts.end());
  EXPECT_EQ(lefts, (std::vector<Integer>{0, area.right / 3, 2 * area.right / 3}));
  FFrame->SetTileMode(tbHorizontal);
  FFrame->Tile();
  for (auto* k : FKids) EXPECT_EQ(k->Width(), area.right);
  FFrame->Cascade();
  // the active one in front, furthest from the corner
  EXPECT_GT(FKids[2]->Left(), FKids[1]->Left());
  EXPECT_GT(FKids[1]->Left(), FKids[0]->Left());
  EXPECT_EQ(FKids[0]->Left(), 0);
  // closing a child without an OnClose makes it an icon at the bottom
  FKids[2]->Close();
  Pump();
  EXPECT_TRUE(IsIconic(FKids[2]->Handle()));
  EXPECT_EQ(FKids[2]->WindowState(), wsMinimized);
  // The area measured at the start still holds, as the frame is not resized in this test.
  EXPECT_EQ(FKids[2]->Top() + FKids[2]->Height(), area.bottom);
  FFrame->ArrangeIcons();
  EXPECT_EQ(FKids[2]->Left(), 0);
}

TEST_F(MdiForms, ControlF4ClosesTheActiveChild) {
  bool freed = false;
  // Without this handler the close would only minimize the child, as the arranging test shows.
  FKids[2]->SetOnClose([](TObject*, TCloseAction& a) { a = caFree; });
  // A component without an owner that asks to be told of the child's end: the opRemove notice sets
  // the flag, so the test learns of the destruction without touching the freed form.
  struct TWatch : TComponent {
    bool* Flag;
    TWatch(bool* f) : TComponent(nullptr), Flag(f) {}
    void Notification(TComponent* c, TOperation op) override {
      if (op == opRemove) *Flag = true;
      TComponent::Notification(c, op);
    }
  } watch(&freed);
  FKids[2]->FreeNotification(&watch);
  CtrlKey(VK_F4);
  Pump();
  EXPECT_TRUE(freed);
  EXPECT_EQ(FFrame->MDIChildCount(), 2);
  ASSERT_NE(FFrame->ActiveMDIChild(), nullptr);
  // FKids[2] dangles from here on; B, next behind C, has become the active child.
  EXPECT_EQ(FFrame->ActiveMDIChild(), FKids[1]);
}

TEST_F(MdiForms, AChildNeedsAMultipleDocumentMainForm) {
  FFrame->SetFormStyle(fsNormal);
  EXPECT_EQ(FFrame->ClientHandle(), nullptr);
  auto* c = new TChildForm(Application, "D", &FEvents);
  c->AfterConstruction();
  // Building the child raises nothing even though its style is already set; the error comes only
  // when its window is asked for.
  EXPECT_THROW(c->HandleNeeded(), EInvalidOperation);
  delete c;
}

}  // namespace
