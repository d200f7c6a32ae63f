#include "Golden.h"
#include "TextEditTestUtil.h"
#include "cxDropDownEdit.h"

namespace {

// A drop-down editor whose popup holds nothing: its content size is chosen by the test.
class TBoxDropDown : public TcxCustomDropDownEdit {
public:
  using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomDropDownEditProperties(this); }
  bool CanDropDown() override { return true; }
  TSize PopupContentSize() override { return content; }
  TSize content{120, 80};
};

class EditPopupWindowTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    edit = Add<TBoxDropDown>(10, 10, 150);
    Pump();
  }
  void TearDown() override {
    delete edit;
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
  TcxCustomEditPopupWindow* Popup() { return edit->PopupWindow(); }
  // The editor's content on the screen: the popup lines up with it, not with the border around it.
  TRect ContentOnScreen() {
    TRect R;
    edit->ContentBounds(R);
    const TPoint tl = edit->ClientToScreen(TPoint{R.left, R.top});
    const TPoint br = edit->ClientToScreen(TPoint{R.right, R.bottom});
    return TRect{tl.x, tl.y, br.x, br.y};
  }
  void Open() {
    edit->SetPopupOpened(true);
    Pump();
    ASSERT_TRUE(edit->IsPopupOpen());
  }
  TBoxDropDown* edit = nullptr;
};

TEST_F(EditPopupWindowTest, OpensBelowAndFlipsAboveAtTheBottomOfTheWorkArea) {
  auto* p = edit->DropDownProperties();
  p->SetPopupSizeable(true);
  p->SetPopupSysPanelStyle(true);
  Open();
  EXPECT_EQ(Popup()->Top(), ContentOnScreen().bottom);
  EXPECT_EQ(Popup()->PopupViewInfo()->GripCorner, 3);
  EXPECT_GT(Popup()->PopupViewInfo()->GripRect.top, Popup()->PopupViewInfo()->ClientRect.top)
      << "the sys panel lies below the content";
  edit->CloseUp(ccrNone);
  TRect work;
  GetWorkAreaAtPoint(TPoint{0, 0}, work);
  form->SetBounds(20, work.bottom - 80, 320, 70);
  Pump();
  Open();
  EXPECT_EQ(Popup()->Top() + Popup()->Height(), ContentOnScreen().top) << "placed above the editor";
  EXPECT_LT(Popup()->PopupViewInfo()->GripCorner, 2);
  EXPECT_LT(Popup()->PopupViewInfo()->GripRect.top, Popup()->PopupViewInfo()->ClientRect.top)
      << "the sys panel moves to the top";
}

// The popup drops from the editor's content: inside a see-through border, above the shadow, and as
// wide as the editor again when the shadow takes its right edge.
TEST_F(EditPopupWindowTest, ThePopupDropsFromTheEditorsContent) {
  edit->DropDownProperties()->SetPopupAutoSize(false);
  struct Case {
    const char* name;
    bool transparentBorder, shadow;
    Integer left, up, right;  // the popup's left and right edges against the editor's own, and
                              // how far its top lies above the editor's bottom
  };
  const Case cases[] = {
      {"plain border", false, false, 0, 0, 0},
      {"see-through border", true, false, 1, 1, -1},
      {"shadow", false, true, 0, 3, 0},
      {"see-through border and shadow", true, true, 1, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->Style()->SetTransparentBorder(c.transparentBorder);
    edit->Style()->SetShadow(c.shadow);
    Pump();
    Open();
    const TPoint at = edit->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(Popup()->Left() - at.x, c.left);
    EXPECT_EQ(at.y + edit->Height() - Popup()->Top(), c.up);
    EXPECT_EQ(Popup()->Left() + Popup()->Width() - (at.x + edit->Width()), c.right);
    edit->CloseUp(ccrNone);
  }
}

// With a second screen right of the first, a popup wider than the room left before the seam opens
// under its editor all the same, lying over the seam, and keeps its grip at the far corner; at the
// second screen's right edge it is still moved in.
TEST_F(EditPopupWindowTest, APopupAtTheSeamOpensUnderItsEditor) {
  FDisplay.AddScreen(RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 728});
  edit->DropDownProperties()->SetPopupSizeable(true);
  edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  edit->content = TSize{300, 80};
  struct TCase {
    const char* Name;
    Integer ContentLeft;  // where the editor's content starts on the screen
    bool Moved;
  } cases[] = {{"mostly left of the seam", 924, false},
               {"mostly right of the seam", 990, false},
               {"at the second screen's right edge", 1900, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    form->SetBounds(form->Left() + c.ContentLeft - ContentOnScreen().left, 200, 320, 70);
    Pump();
    ASSERT_EQ(ContentOnScreen().left, c.ContentLeft);
    Open();
    if (c.Moved) {
      EXPECT_EQ(Popup()->Left() + Popup()->Width(), 2048);
      EXPECT_LT(Popup()->Left(), ContentOnScreen().left);
    } else {
      EXPECT_EQ(Popup()->Left(), ContentOnScreen().left);
      EXPECT_EQ(Popup()->PopupViewInfo()->GripCorner, 3);
    }
    EXPECT_EQ(Popup()->Top(), ContentOnScreen().bottom);
    edit->CloseUp(ccrNone);
    Pump();
  }
}

TEST_F(EditPopupWindowTest, RightAlignedPopupGrowsLeft) {
  edit->DropDownProperties()->SetPopupAlignment(taRightJustify);
  edit->DropDownProperties()->SetPopupSizeable(true);
  edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  edit->content = TSize{260, 60};
  form->SetBounds(400, 20, 320, 220);
  Pump();
  Open();
  EXPECT_EQ(Popup()->Left() + Popup()->Width(), ContentOnScreen().right);
  EXPECT_EQ(Popup()->PopupViewInfo()->GripCorner, 2);
  EXPECT_TRUE(Popup()->PopupViewInfo()->GripOnLeft());
}

TEST_F(EditPopupWindowTest, OnlyTheEdgesAwayFromTheEditorResize) {
  edit->DropDownProperties()->SetPopupSizeable(true);
  Open();
  TcxCustomEditPopupWindowViewInfo* vi = Popup()->PopupViewInfo();
  ASSERT_TRUE(vi->Sizeable);
  struct Case {
    int x, y;
    bool area;
    int horz, vert;
  };
  const int w = Popup()->Width(), h = Popup()->Height();
  const Case cases[] = {
      {w - 1, h / 2, true, 1, 0},   // right edge
      {w / 2, h - 1, true, 0, 1},   // bottom edge
      {0, h / 2, true, 0, 0},       // left edge, along the editor's side
      {w / 2, 0, true, 0, 0},       // top edge, touching the editor
      {w / 2, h / 2, false, 0, 0},  // inside
  };
  for (const Case& c : cases) {
    Integer horz = 9, vert = 9;
    EXPECT_EQ(vi->SizingHitTest(c.x, c.y, horz, vert), c.area) << c.x << "," << c.y;
    EXPECT_EQ(horz, c.horz) << c.x << "," << c.y;
    EXPECT_EQ(vert, c.vert) << c.x << "," << c.y;
  }
}

// Without a sys panel the client edge is part of the frame that resizes the popup; with one it
// stays inside, beside the content.
TEST_F(EditPopupWindowTest, TheClientEdgeResizesOnlyWithoutASysPanel) {
  struct Case {
    bool panel;
    int x, y;
    bool area;
    int horz;
  };
  const Case cases[] = {
      {false, 57, 25, true, 1},  // the client edge beside the right border
      {false, 56, 25, false, 0},  // the content
      {true, 57, 10, false, 0},
      {true, 59, 10, true, 1},  // the border itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "panel " << c.panel << " at " << c.x << "," << c.y);
    TcxCustomEditPopupWindowViewInfo info;
    info.PopupBorderStyle = epbsSingle;
    info.HasClientEdge = info.Sizeable = true;
    info.SysPanelVisible = c.panel;
    info.Bounds = TRect{0, 0, 60, 50};
    info.Calculate();
    Integer horz = 9, vert = 9;
    EXPECT_EQ(info.SizingHitTest(c.x, c.y, horz, vert), c.area);
    EXPECT_EQ(horz, c.horz);
    EXPECT_EQ(vert, 0);
  }
}

// A sizeable popup with a sys panel is at least as wide as its grip, its close button when it
// shows one, and 10 pixels between them.
TEST_F(EditPopupWindowTest, TheMinimalWidthMakesRoomForTheSysPanelsButtons) {
  edit->DropDownProperties()->SetPopupSizeable(true);
  edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  for (bool closeButton : {true, false}) {
    SCOPED_TRACE(closeButton);
    edit->Style()->SetPopupCloseButton(closeButton);
    Open();
    TcxCustomEditPopupWindowViewInfo* vi = Popup()->PopupViewInfo();
    const TRect e = vi->BorderExtents();
    const Integer grip = vi->GripRect.right - vi->GripRect.left, close = vi->CloseButtonRect.right - vi->CloseButtonRect.left;
    ASSERT_GT(grip, 0);
    EXPECT_EQ(close > 0, closeButton);
    EXPECT_EQ(Popup()->MinimalSize().cx, e.left + e.right + grip + close + 10);
    edit->CloseUp(ccrNone);
  }
}

TEST_F(EditPopupWindowTest, WidthAndHeightRulesWithoutAutoSize) {
  auto* p = edit->DropDownProperties();
  p->SetPopupAutoSize(false);
  struct Case {
    Integer width, height, minHeight;
    bool sizeable;
    Integer wantWidth, wantHeight;
  };
  const Integer minimal = -1;  // the popup's own minimal height
  const Integer content = ContentOnScreen().right - ContentOnScreen().left;  // "the editor's width"
  const Case cases[] = {
      {0, 0, 0, false, content, minimal},
      {0, 0, 40, false, content, 40},  // MinHeight is the default height even when not sizeable
      {200, 90, 0, false, 200, 90},
      {0, 0, 60, true, content, 60},
  };
  for (const Case& c : cases) {
    p->SetPopupMinHeight(0);
    p->SetPopupWidth(c.width);
    p->SetPopupHeight(c.height);
    p->SetPopupMinHeight(c.minHeight);
    p->SetPopupSizeable(c.sizeable);
    Open();
    EXPECT_EQ(Popup()->Width(), c.wantWidth) << c.width << " " << c.height;
    EXPECT_EQ(Popup()->Height(), c.wantHeight < 0 ? Popup()->MinimalSize().cy : c.wantHeight)
        << c.width << " " << c.height;
    edit->CloseUp(ccrNone);
  }
}

TEST_F(EditPopupWindowTest, PressAndReleaseOnTheGripChangesNothing) {
  edit->DropDownProperties()->SetPopupSizeable(true);
  edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  Open();
  const TRect before = Popup()->BoundsRect();
  const TRect g = Popup()->PopupViewInfo()->GripRect;
  const LPARAM at = MAKELPARAM(g.left + 2, g.top + 2);
  SendMessage(Popup()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_TRUE(TcxCustomEditPopupWindow::SizingActive);
  SendMessage(Popup()->Handle(), WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_FALSE(TcxCustomEditPopupWindow::SizingActive);
  EXPECT_EQ(Popup()->BoundsRect(), before);
  EXPECT_FALSE(edit->PopupSizeChanged);
  // Dragging the grip down and right by 30 pixels takes the size at the release.
  SendMessage(Popup()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(Popup()->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(g.left + 32, g.top + 32));
  SendMessage(Popup()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(g.left + 32, g.top + 32));
  Pump();
  EXPECT_EQ(Popup()->Width(), before.right - before.left + 30);
  EXPECT_EQ(Popup()->Height(), before.bottom - before.top + 30);
  EXPECT_TRUE(edit->PopupSizeChangedByMouse);
}

// Closed in the middle of a drag: the closing handler still sees the drag's frame, the closed handler
// already sees the drag over.
TEST_F(EditPopupWindowTest, ClosingMidDragTellsTheClosingHandlerBeforeTheFrameGoesAndTheClosedOneAfterTheDragEnds) {
  edit->DropDownProperties()->SetPopupSizeable(true);
  edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  Open();
  const TRect g = Popup()->PopupViewInfo()->GripRect;
  SendMessage(Popup()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(g.left + 2, g.top + 2));
  SendMessage(Popup()->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(g.left + 22, g.top + 22));
  ASSERT_TRUE(TcxCustomEditPopupWindow::SizingActive);
  ASSERT_NE(Popup()->SizeFrame(), nullptr);
  std::vector<std::string> log;
  auto* w = Popup();
  w->SetOnClosing([&log, w](TObject*) {
    log.push_back(std::string("closing frame=") + (w->SizeFrame() ? "on" : "off") +
                  " sizing=" + (TcxCustomEditPopupWindow::SizingActive ? "on" : "off"));
  });
  const TNotifyEvent editorsHandler = w->OnClosed();
  w->SetOnClosed([&log, w, editorsHandler](TObject* Sender) {
    log.push_back(std::string("closed frame=") + (w->SizeFrame() ? "on" : "off") +
                  " sizing=" + (TcxCustomEditPopupWindow::SizingActive ? "on" : "off") +
                  " over=" + (TcxCustomEditPopupWindow::CursorOverSizingArea ? "on" : "off"));
    if (editorsHandler.Assigned()) editorsHandler(Sender);
  });
  w->ClosePopup();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"closing frame=on sizing=on", "closed frame=off sizing=off over=off"}));
  EXPECT_FALSE(edit->IsPopupOpen());
  w->SetOnClosing(TNotifyEvent());
}

TEST_F(EditPopupWindowTest, CloseButtonClosesOnlyWhenReleasedOnIt) {
  edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  edit->Style()->SetPopupCloseButton(true);
  std::vector<int> reasons;
  edit->DropDownProperties()->OnCloseUp = [&](TObject*) { reasons.push_back(edit->LastCloseReason()); };
  Open();
  const TRect c = Popup()->PopupViewInfo()->CloseButtonRect;
  ASSERT_GT(c.right, c.left);
  const LPARAM on = MAKELPARAM(c.left + 2, c.top + 2);
  SendMessage(Popup()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, on);
  EXPECT_EQ(Popup()->PopupViewInfo()->CloseButtonState, 3);
  SendMessage(Popup()->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.right + 20, c.top + 2));
  EXPECT_EQ(Popup()->PopupViewInfo()->CloseButtonState, 1) << "moved off, the button turns normal";
  SendMessage(Popup()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(c.right + 20, c.top + 2));
  EXPECT_TRUE(edit->IsPopupOpen());
  // A refused close leaves the button hot.
  bool allow = false;
  edit->DropDownProperties()->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  SendMessage(Popup()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, on);
  SendMessage(Popup()->Handle(), WM_LBUTTONUP, 0, on);
  EXPECT_TRUE(edit->IsPopupOpen());
  EXPECT_EQ(Popup()->PopupViewInfo()->CloseButtonState, 2);
  allow = true;
  SendMessage(Popup()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, on);
  SendMessage(Popup()->Handle(), WM_LBUTTONUP, 0, on);
  EXPECT_FALSE(edit->IsPopupOpen());
  EXPECT_EQ(reasons, std::vector<int>{ccrNone});
}

// The pointer over the close button makes it hot only while no mouse button is held.
TEST_F(EditPopupWindowTest, TheCloseButtonTurnsHotOnlyWithNoButtonHeld) {
  edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  edit->Style()->SetPopupCloseButton(true);
  Open();
  const TRect c = Popup()->PopupViewInfo()->CloseButtonRect;
  ASSERT_GT(c.right, c.left);
  struct Case {
    WPARAM held;
    Byte state;
  } cases[] = {{MK_RBUTTON, 1}, {MK_MBUTTON, 1}, {MK_LBUTTON, 1}, {0, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.held);
    SendMessage(Popup()->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(c.right + 20, c.top + 2));
    ASSERT_EQ(Popup()->PopupViewInfo()->CloseButtonState, 1);
    SendMessage(Popup()->Handle(), WM_MOUSEMOVE, k.held, MAKELPARAM(c.left + 2, c.top + 2));
    EXPECT_EQ(Popup()->PopupViewInfo()->CloseButtonState, k.state);
  }
}

TEST_F(EditPopupWindowTest, AnOwnerDrawnBorderTakesTheWidthItReports) {
  int asked = 0, drawn = 0;
  Popup()->PopupViewInfo()->OnCustomDrawBorder = [&](TcxCustomEditPopupWindowViewInfo*, TcxCanvas* c,
                                                     Integer& width, bool& handled, const TRect& r) {
    width = 4;
    handled = true;
    if (!c) {
      ++asked;
      return;
    }
    ++drawn;
    c->PaintBordersSolid(r, clRed, 4);
  };
  Open();
  Popup()->Repaint();
  Pump();
  EXPECT_GT(asked, 0);
  EXPECT_GT(drawn, 0);
  const TRect client = Popup()->PopupViewInfo()->ClientRect;
  EXPECT_EQ(client.left, 4);
  EXPECT_EQ(client.top, 4);
  const TPoint origin = Popup()->ClientToScreen(TPoint{0, 0});
  for (int d : {0, 3}) EXPECT_EQ(FDisplay.ScreenPixel(origin.x + d, origin.y + 20) & 0xFFFFFF, 0xFF0000u) << d;
  EXPECT_NE(FDisplay.ScreenPixel(origin.x + 4, origin.y + 20) & 0xFFFFFF, 0xFF0000u);
  WriteReviewPicture(ScreenImageOf(FDisplay, Popup(), 2), "popup_owner_drawn_border");
  edit->CloseUp(ccrNone);
}

// With a repository item the item's properties drive the popup, yet the handlers of the editor's
// own properties still run, each before the item's.
TEST_F(EditPopupWindowTest, ThePopupEventsOfTheEditorsOwnPropertiesFireBesideTheItems) {
  struct TItem : TcxEditRepositoryItem {
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    TcxCustomEditProperties* CreateProperties() override { return new TcxCustomDropDownEditProperties(this); }
  };
  TcxEditRepository repository(nullptr);
  TItem item(nullptr);
  item.SetRepository(&repository);
  auto* own = static_cast<TcxCustomDropDownEditProperties*>(edit->Properties());
  auto* shared = static_cast<TcxCustomDropDownEditProperties*>(item.Properties());
  std::vector<std::string> log;
  for (const auto& [props, name] : {std::pair{own, std::string("own")}, std::pair{shared, std::string("item")}}) {
    TcxCustomDropDownEditProperties* p = props;
    const std::string who = name;  // clang does not capture structured bindings
    p->OnInitPopup = [&log, who](TObject*) { log.push_back(who + " init"); };
    p->OnPopup = [&log, who](TObject*) { log.push_back(who + " popup"); };
    p->OnCloseQuery = [&log, who](TObject*, bool&) { log.push_back(who + " query"); };
    p->OnPopupFinalized = [&log, who](TObject*) { log.push_back(who + " finalized"); };
    p->OnCloseUp = [&log, who](TObject*) { log.push_back(who + " closeup"); };
  }
  shared->SetPopupSysPanelStyle(true);
  edit->Style()->SetPopupCloseButton(true);
  edit->SetRepositoryItem(&item);
  Focus(edit);
  Key(VK_F4);
  ASSERT_TRUE(edit->IsPopupOpen());
  const TRect c = Popup()->PopupViewInfo()->CloseButtonRect;
  ASSERT_GT(c.right, c.left);
  SendMessage(Popup()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.left + 2, c.top + 2));
  SendMessage(Popup()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(c.left + 2, c.top + 2));
  Pump();
  EXPECT_FALSE(edit->IsPopupOpen());
  EXPECT_EQ(log, (std::vector<std::string>{"own init", "item init", "own popup", "item popup", "own query",
                                           "item query", "own finalized", "item finalized", "own closeup",
                                           "item closeup"}));
  edit->SetRepositoryItem(nullptr);
}

namespace {

// A skin for the sys panel: its grip is a dark square with one red pixel in the bottom right
// corner; it records the buttons it is asked for.
class TPanelSkin : public TcxStandardLookAndFeelPainter {
public:
  void PaintSizeGripArea(TcxCanvas* ACanvas, const TRect& R, TColor) override {
    ACanvas->FillRectWithColor(R, clNavy);
    ACanvas->FillRectWithColor(TRect{R.right - 1, R.bottom - 1, R.right, R.bottom}, clRed);
  }
  void PaintFormContent(TcxCanvas* ACanvas, const TRect& R) override {
    ACanvas->FillRectWithColor(R, clLime);
    calls.push_back("content");
  }
  void PaintEditButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxEditBtnKind AKind, TcxButtonState AState) override {
    ACanvas->FillRectWithColor(TRect{R.left + 2, R.top + 2, R.right - 2, R.bottom - 2}, clYellow);
    calls.push_back("face " + std::to_string(int(AKind)) + " " + std::to_string(int(AState)));
  }
  void PaintCloseButton(TcxCanvas*, const TRect&, TcxButtonState) override { calls.push_back("close"); }
  TColor ContainerFrameColor(bool) override { return clPurple; }
  TColor FormContentColor() override { return clSilver; }
  std::vector<std::string> calls;
};

TColor PixelAt(TBitmap& b, int x, int y) { return ColorToRGB(b.Canvas()->Pixels(x, y)); }

}  // namespace

// With a skin the grip is turned into its corner and the close button is the skin's form content
// with an edit button face of the close kind on it.
TEST_F(EditPopupWindowTest, ASkinnedSysPanelTurnsTheGripAndPaintsTheCloseButtonAsAButtonFace) {
  TPanelSkin skin;
  TcxCustomEditPopupWindowViewInfo info;
  info.SysPanelVisible = info.Sizeable = info.CloseButtonVisible = true;
  info.Bounds = TRect{0, 0, 80, 60};
  for (Byte corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(int(corner));
    info.GripCorner = corner;
    info.SkinPainter = &skin;
    info.CloseButtonState = 2;
    info.Calculate();
    skin.calls.clear();
    TBitmap bitmap;
    bitmap.SetSize(80, 60);
    TcxCanvas canvas(bitmap.Canvas());
    info.PaintOn(&canvas);
    const TRect& g = info.GripPaintRect;
    ASSERT_GT(g.right - g.left, 2);
    const int x = info.GripOnLeft() ? g.left : g.right - 1, y = info.GripOnTop() ? g.top : g.bottom - 1;
    EXPECT_EQ(PixelAt(bitmap, x, y), ColorToRGB(clRed)) << "the red corner points into the grip's corner";
    int red = 0;
    for (int yy = g.top; yy < g.bottom; ++yy)
      for (int xx = g.left; xx < g.right; ++xx) red += PixelAt(bitmap, xx, yy) == static_cast<TColor>(ColorToRGB(clRed));
    EXPECT_EQ(red, 1);
    // The button, then the content and the sys panel are the skin's form content.
    EXPECT_EQ(skin.calls, (std::vector<std::string>{"content", "face 0 2", "content", "content"}));
    const TRect& c = info.CloseButtonRect;
    EXPECT_EQ(PixelAt(bitmap, c.left, c.top), ColorToRGB(clLime));
    EXPECT_EQ(PixelAt(bitmap, (c.left + c.right) / 2, (c.top + c.bottom) / 2), ColorToRGB(clYellow));
    const TRect& client = info.ClientRect;
    EXPECT_EQ(PixelAt(bitmap, (client.left + client.right) / 2, (client.top + client.bottom) / 2), ColorToRGB(clLime));
  }
}

// With a sys panel and a client edge the line between panel and content runs just outside the
// client edge, which keeps its own rows beside the content, and no pixel is left unpainted.
TEST_F(EditPopupWindowTest, TheSysPanelLineRunsOutsideTheClientEdge) {
  TPanelSkin skin;
  struct Case {
    TcxEditPopupBorderStyle style;
    bool skinned;
    Byte corner;
  };
  const Case cases[] = {
      {epbsSingle, false, 3},
      {epbsSingle, false, 1},
      {epbsFrame3D, true, 3},
      {epbsFrame3D, true, 0},
      {epbsSingle, true, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.style) << " skinned " << k.skinned << " corner " << int(k.corner));
    TcxCustomEditPopupWindowViewInfo info;
    info.PopupBorderStyle = k.style;
    info.SkinPainter = k.skinned ? &skin : nullptr;
    info.SysPanelVisible = info.HasClientEdge = true;
    info.Bounds = TRect{0, 0, 60, 50};
    info.GripCorner = k.corner;
    info.Calculate();
    TBitmap bitmap;
    bitmap.SetSize(60, 50);
    bitmap.Canvas()->Brush()->SetColor(clFuchsia);
    bitmap.Canvas()->FillRect(TRect{0, 0, 60, 50});
    TcxCanvas canvas(bitmap.Canvas());
    info.PaintOn(&canvas);
    const TColor lineColor = ColorToRGB(k.skinned ? clPurple : clBtnText);
    const TRect& c = info.ClientRect;
    const bool top = k.corner < 2;
    const int line = top ? c.top - 3 : c.bottom + 2;
    for (int x = c.left - 2; x < c.right + 2; ++x)
      ASSERT_EQ(PixelAt(bitmap, x, line), lineColor) << x;
    // The client edge sits right beside the content: its rows are neither line nor face colour.
    for (int row : {top ? c.top - 2 : c.bottom + 1, top ? c.top - 1 : c.bottom}) {
      EXPECT_NE(PixelAt(bitmap, c.left + 5, row), lineColor) << row;
      EXPECT_NE(PixelAt(bitmap, c.left + 5, row), ColorToRGB(k.skinned ? clLime : clBtnFace)) << row;
    }
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) ASSERT_NE(PixelAt(bitmap, x, y), ColorToRGB(clFuchsia)) << x << "," << y;
  }
}

// The close button paints with the popup's look and feel, which follows the buttons' style.
TEST_F(EditPopupWindowTest, TheCloseButtonTakesThePopupsLookAndFeel) {
  edit->Style()->LookAndFeel()->SetKind(lfStandard);
  edit->Style()->SetButtonStyle(btsUltraFlat);
  edit->DropDownProperties()->SetPopupSysPanelStyle(true);
  Open();
  EXPECT_EQ(Popup()->PopupViewInfo()->LookAndFeelKind, lfUltraFlat);
  EXPECT_EQ(Popup()->PopupViewInfo()->Painter, TcxUltraFlatLookAndFeelPainter::Instance());
  edit->CloseUp(ccrNone);
}

}  // namespace

namespace {

// A shadowed popup is shaped from its first opening on: the rectangle less the shadow at the right
// and bottom, united with itself moved by the shadow; opened above the editor, the band over the
// editor is cut out.
TEST_F(EditPopupWindowTest, AShadowedPopupIsShapedAtItsFirstOpening) {
  for (const bool above : {false, true}) {
    SCOPED_TRACE(above ? "above the editor" : "below the editor");
    TRect work;
    GetWorkAreaAtPoint(TPoint{0, 0}, work);
    form->SetBounds(20, above ? work.bottom - 80 : 20, 320, above ? 70 : 220);
    auto* fresh = Add<TBoxDropDown>(10, 10, 150);
    fresh->Style()->SetShadow(true);
    Pump();
    fresh->SetPopupOpened(true);
    Pump();
    ASSERT_TRUE(fresh->IsPopupOpen());
    TcxCustomEditPopupWindow* p = fresh->PopupWindow();
    const Integer w = p->Width(), h = p->Height();
    HRGN expected = CreateRectRgn(0, 0, w - 3, h - 3);
    HRGN moved = CreateRectRgn(3, 3, w, h);
    CombineRgn(expected, expected, moved, RGN_OR);
    if (above) {
      const TPoint l = p->ScreenToClient(fresh->ClientToScreen(TPoint{0, 0}));
      HRGN band = CreateRectRgn(l.x, h - 3, l.x + fresh->Width() - 3, h);
      CombineRgn(expected, expected, band, RGN_DIFF);
      DeleteObject(band);
    }
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(p->Handle(), shape), ERROR);
    EXPECT_TRUE(EqualRgn(shape, expected));
    EXPECT_FALSE(PtInRegion(shape, w - 1, 0)) << "the top-right corner stays the window's own";
    DeleteObject(shape);
    DeleteObject(moved);
    DeleteObject(expected);
    fresh->CloseUp(ccrNone);
    delete fresh;
    Pump();
  }
}

// A press on the frame where neither edge may move still starts a drag that shows the frame; its
// release leaves the bounds alone.
TEST_F(EditPopupWindowTest, APressOnTheFrameAlongTheEditorStartsADragThatChangesNothing) {
  edit->DropDownProperties()->SetPopupSizeable(true);
  Open();
  const int w = Popup()->Width(), h = Popup()->Height();
  const TPoint presses[] = {{0, h / 2}, {w / 2, 0}};
  for (const TPoint& at : presses) {
    SCOPED_TRACE(::testing::Message() << at.x << "," << at.y);
    const TRect before = Popup()->BoundsRect();
    SendMessage(Popup()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(TcxCustomEditPopupWindow::SizingActive);
    EXPECT_NE(Popup()->SizeFrame(), nullptr);
    SendMessage(Popup()->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 20, at.y + 20));
    SendMessage(Popup()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x + 20, at.y + 20));
    Pump();
    EXPECT_FALSE(TcxCustomEditPopupWindow::SizingActive);
    EXPECT_EQ(Popup()->SizeFrame(), nullptr);
    EXPECT_EQ(Popup()->BoundsRect(), before);
    EXPECT_FALSE(edit->PopupSizeChanged);
  }
}

}  // namespace
