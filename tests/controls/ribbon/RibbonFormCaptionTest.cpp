// The ribbon form's caption on the headless display, on the smallest ribbon form: a form whose
// frame gives up its caption while a helper is attached and hands its caption's hit tests and
// clicks to the helper.
#include "controls/ribbon/RibbonTestUtil.h"
#include "cxGeometry.h"
#include "dxRibbonFormCaptionHelper.h"

#include <gtest/gtest.h>

namespace ribbon_form_caption_test {

// A form that gives its caption to the ribbon while Helper is set. The ribbon announces the helper
// through the interface, and from then on Dispatch routes sizing, painting, hit tests and clicks
// of the caption to it. With no helper each message goes to TForm and the form looks like an
// ordinary one. System commands that arrive while a helper is attached are recorded instead of
// carried out, so a test can press close and go on using the form.
class TRibbonForm : public TForm, public IdxRibbonForm {
public:
  explicit TRibbonForm(TComponent* AOwner) : TForm(AOwner) {}
  // Called with the new helper on attaching and with null on detaching. Helper is stored first, so
  // a message sent during the attach call is already dispatched by the new value.
  void RibbonCaptionHelperChanged(TdxRibbonFormCaptionHelper* AHelper) override {
    Helper = AHelper;
    dxRibbonFormAttachCaptionHelper(this, AHelper);
  }
  // Null means that the form draws its own caption. The form only refers to the helper and never
  // deletes it.
  TdxRibbonFormCaptionHelper* Helper = nullptr;
  // The WParam of each WM_SYSCOMMAND swallowed by Dispatch, in order of arrival. Tests clear it
  // before the step they check.
  std::vector<WPARAM> Commands;

protected:
  // In the switch, a return means the message is finished, and a break passes it on to TForm
  // below.
  void Dispatch(TMessage& M) override {
    if (Helper) {
      switch (M.Msg) {
        case WM_NCCALCSIZE: {
          // A minimized form keeps the platform's own frame calculation.
          if (IsIconic(Handle())) break;
          // The caption is the ribbon's: only the side and bottom frames stay.
          RECT* r = reinterpret_cast<RECT*>(M.LParam);
          // In both forms of this message LParam leads to the window rectangle first, so the cast
          // holds for either. The top is left alone, which makes the client area begin at the
          // window's upper edge: a 640 by 400 window gets a client area of 632 by 396.
          r->left += 4;
          r->right -= 4;
          r->bottom -= 4;
          // Returning here keeps TForm from taking off a caption and frame of its own.
          M.Result = 0;
          return;
        }
        case WM_NCPAINT:
          // Minimized, the form is its caption alone, which the helper paints.
          if (IsIconic(Handle())) {
            // The window's own device context covers the non-client area too and has its origin at
            // the window's corner, so the helper paints at 0, 0.
            HDC dc = GetWindowDC(Handle());
            TCanvas plain;
            plain.SetHandle(dc);
            {
              // The inner block ends the wrapping canvas while the device context is still held.
              // The plain canvas then lets go of the handle before it is released, so neither is
              // left with a dead one.
              TcxCanvas canvas(&plain);
              Helper->PaintCaption(&canvas);
            }
            plain.SetHandle(nullptr);
            ReleaseDC(Handle(), dc);
            M.Result = 0;
            return;
          }
          break;
        case WM_NCHITTEST: {
          // Screen coordinates are signed: on a monitor left of the primary one x can be -10,
          // which would read as 65526 without the cast to short.
          const TPoint p{static_cast<short>(LOWORD(M.LParam)), static_cast<short>(HIWORD(M.LParam))};
          // Only points in the caption are the helper's, which puts its answer into M.Result.
          // Elsewhere TForm answers, so the side and bottom frames keep their usual hit codes.
          if (Helper->IsInCaption(p)) {
            Helper->HitTest(M);
            return;
          }
          break;
        }
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONUP: {
          const TPoint p{static_cast<short>(LOWORD(M.LParam)), static_cast<short>(HIWORD(M.LParam))};
          // The second argument names the mouse button, 0 for left and 1 for right. A helper that
          // answers false leaves the message to TForm.
          if (M.Msg == WM_NCLBUTTONDOWN ? Helper->MouseDown(p, 0) : Helper->MouseUp(p, 1)) return;
          break;
        }
        case WM_LBUTTONUP:
          // While the form holds the capture, the release after a press on a caption button comes
          // as a client message. Its point is then in client coordinates, unlike those of the
          // non-client messages, and has to be converted for the helper.
          if (GetCapture() == Handle()) {
            const TPoint p = ClientToScreen(TPoint{static_cast<short>(LOWORD(M.LParam)), static_cast<short>(HIWORD(M.LParam))});
            if (Helper->MouseUp(p, 0)) return;
          }
          break;
        case WM_SYSCOMMAND:
          // Recording without dispatching keeps SC_CLOSE or SC_MINIMIZE from acting on the form in
          // the middle of a test.
          Commands.push_back(M.WParam);
          return;
        case WM_NCACTIVATE:
        case WM_SIZE:
          // TForm goes first, so the data read afterwards describes the new activation or size and
          // not the one before.
          TForm::Dispatch(M);
          // The form tells its helper whenever what it describes changes.
          if (Helper) Helper->SetFormData(dxRibbonFormCaptionData(this));
          return;
      }
    }
    TForm::Dispatch(M);
  }
};

// A helper whose system menu answers what the test says.
class TMenuHelper : public TdxRibbonFormCaptionHelper {
public:
  using TdxRibbonFormCaptionHelper::TdxRibbonFormCaptionHelper;
  // Opens no menu and so does not block: it notes where the menu was wanted and returns the
  // prepared choice at once.
  UINT TrackSystemMenu(const TPoint& P) override {
    MenuAt.push_back(P);
    return Choice;
  }
  // 0 stands for a menu dismissed without a choice.
  UINT Choice = 0;
  std::vector<TPoint> MenuAt;
};

// Overriding the factory is how the test's helper gets into the ribbon, which otherwise behaves as
// usual.
class TMenuRibbon : public TdxRibbon {
public:
  using TdxRibbon::TdxRibbon;
  TdxRibbonFormCaptionHelper* CreateCaptionHelper() override { return new TMenuHelper(this); }
};

// Fixture that replaces the base's plain form with a ribbon form and builds a ribbon drawing in
// its caption. Tests drive it through the display, through messages to the form or by calls on the
// helper, and compare states, recorded commands and pixels.
class RibbonFormCaption : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    // The base has already made a plain form, so it is deleted and the bar manager is made again
    // on the new one. Saved pictures rely on these bounds: the form covers x from 40 to 680 and
    // starts at y 40.
    delete Form;
    Form = CreateForm<TRibbonForm>(Application);
    Form->SetName("RibbonForm");
    Form->SetCaption("Sample");
    Form->SetBounds(40, 40, 640, 400);
    Manager = new TdxBarManager(Form);
    Manager->SetName("Bars");
  }
  // Holds because SetUp creates Form as a TRibbonForm.
  TRibbonForm* RForm() const { return static_cast<TRibbonForm*>(Form); }
  // Gives the ribbon a quick access toolbar of buttons with these captions, shown.
  TdxBar* QuickToolbar(TMenuRibbon* r, const std::vector<String>& Captions) {
    TdxBar* quick = Manager->AddToolbar();
    for (const String& c : Captions) {
      auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption(c);
      quick->ItemLinks()->AddItemLink(b);
    }
    quick->SetVisible(true);
    r->QuickAccessToolbar()->SetToolbar(quick);
    // Callers read the toolbar's bounds and the caption's height straight away, so the layout must
    // have settled.
    Pump();
    return quick;
  }
  // The border icons are set before the form is shown, and drawing in the caption is switched on
  // only once the form has its window. That switch is what creates the helper and attaches it, so
  // a test gets a ribbon that already has one.
  TMenuRibbon* CaptionRibbon(TBorderIcons Icons = {biSystemMenu, biMinimize, biMaximize}) {
    Form->SetBorderIcons(Icons);
    auto* r = new TMenuRibbon(Form);
    r->SetName("Ribbon");
    r->SetParent(Form);
    r->SetBarManager(Manager);
    r->Tabs()->Add()->SetCaption("Home");
    Form->Show();
    Pump();
    r->SetSupportNonClientDrawing(true);
    Pump();
    return r;
  }
  // The cast fits only a TMenuRibbon, whose factory makes this type.
  TMenuHelper* Helper(TdxRibbon* R) { return static_cast<TMenuHelper*>(R->FormCaptionHelper()); }
  static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
};

TEST_F(RibbonFormCaption, AttachingGivesTheFormItsButtonsAndTheRibbonTheCaption) {
  TMenuRibbon* r = CaptionRibbon();
  ASSERT_NE(nullptr, r->FormCaptionHelper());
  // Ribbon and form must hold the same helper, since the form passes its messages to one and the
  // ribbon lays out by the other.
  EXPECT_EQ(r->FormCaptionHelper(), RForm()->Helper);
  EXPECT_TRUE(r->ViewInfo()->HasCaption());
  RECT w{};
  GetWindowRect(Form->Handle(), &w);
  // Without a caption the client area starts at the window's very top, as the form's WM_NCCALCSIZE
  // leaves it.
  EXPECT_EQ(w.top, Form->ClientToScreen(TPoint{0, 0}).y) << "the form's own caption is gone";
  EXPECT_EQ(r->CaptionAreaHeight(), r->ViewInfo()->GetTabsBounds().top) << "the tabs sit under the caption";
  EXPECT_EQ("Sample", r->ViewInfo()->GetCaptionText());

  // Detaching reaches the form as a null helper, after which TForm calculates the frame again and
  // the client area moves down.
  r->SetSupportNonClientDrawing(false);
  Pump();
  EXPECT_EQ(nullptr, RForm()->Helper);
  EXPECT_FALSE(r->ViewInfo()->HasCaption());
  EXPECT_GT(Form->ClientToScreen(TPoint{0, 0}).y, w.top) << "the form's caption is back";
}

// The caption text: the document name, then " - " and the form's caption whenever a name is set.
TEST_F(RibbonFormCaption, TheCaptionTextJoinsTheDocumentNameAndTheFormCaption) {
  TMenuRibbon* r = CaptionRibbon();
  ASSERT_TRUE(r->ViewInfo()->HasCaption());
  struct TCase {
    const char *Document, *Caption, *Text;
  } cases[] = {{"", "Sample", "Sample"}, {"Draft", "Sample", "Draft - Sample"}, {"Draft", "", "Draft - "}, {"", "", ""}};
  for (const TCase& c : cases) {
    r->SetDocumentName(c.Document);
    Form->SetCaption(c.Caption);
    // The text is read right after the two setters with no pump between, so it must follow them at
    // once.
    EXPECT_EQ(c.Text, r->ViewInfo()->GetCaptionText()) << c.Document << "|" << c.Caption;
  }
}

TEST_F(RibbonFormCaption, TheBorderIconsChooseTheButtonsPlacedFromTheRight) {
  // Bits of Buttons by button index: 0 close, 1 minimize, 2 maximize, 3 help. Close comes with the
  // system menu, so no icons give 0x0. Help gives way as soon as minimize or maximize is there:
  // system menu and help make 1 + 8 = 0x9, but all four icons make 0x7.
  struct Case {
    TBorderIcons Icons;
    Byte Buttons;
  } cases[] = {
      {{biSystemMenu, biMinimize, biMaximize}, 0x7},
      {{biSystemMenu, biHelp}, 0x9},
      {{biSystemMenu, biMinimize, biMaximize, biHelp}, 0x7},
      {{biSystemMenu}, 0x1},
      {{}, 0x0},
  };
  TMenuRibbon* r = CaptionRibbon();
  const Integer w = GetSystemMetrics(SM_CXSIZE);
  for (const Case& c : cases) {
    Form->SetBorderIcons(c.Icons);
    // Goes through the attach step again after the icons change, before the buttons are read.
    RForm()->RibbonCaptionHelperChanged(r->FormCaptionHelper());
    TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
    ASSERT_EQ(c.Buttons, h->SystemButtons()) << c.Icons.ToBits();
    // From the right: close, help, maximize, minimize, each one button wide.
    Integer right = Form->ClientWidth();
    // Indexes in the order of their places from the right. For 0x9 close takes the last w pixels
    // of the client width and help the w pixels before them.
    for (Integer index : {0, 3, 2, 1}) {
      const TRect b = h->ButtonRect(index);
      // A missing button has an empty rectangle and does not move the running edge, so the next
      // one closes up without a gap.
      if (!(c.Buttons & (1 << index))) {
        EXPECT_TRUE(IsEmptyRect(b)) << index;
        continue;
      }
      EXPECT_EQ(right, b.right) << index;
      EXPECT_EQ(w, GetRectWidth(b)) << index;
      right -= w;
    }
    // After the loop the running edge is the left side of the leftmost button. With no buttons the
    // area is empty and its left is 0.
    EXPECT_EQ(c.Buttons ? right : 0, h->ButtonsArea().left);
  }
}

// A dialog or tool window frame has no minimize or maximize button whatever its border icons say,
// and a tool window no help button; the caption shows only what the border shows.
TEST_F(RibbonFormCaption, TheButtonsAreOnlyThoseTheFormsBorderShows) {
  // Same bits as in the test before. On a dialog minimize and maximize fall away first and so do
  // not push out help: all four icons give 0x9 there but 0x7 on a sizeable form. Without the
  // system menu icon a dialog is left with no button at all.
  struct Case {
    TFormBorderStyle Border;
    TBorderIcons Icons;
    Byte Buttons;
  } cases[] = {
      {bsDialog, {biSystemMenu, biMinimize, biMaximize}, 0x1},
      {bsDialog, {biSystemMenu, biMinimize, biMaximize, biHelp}, 0x9},
      {bsDialog, {biSystemMenu, biHelp}, 0x9},
      {bsDialog, {biMinimize, biMaximize}, 0x0},
      {bsToolWindow, {biSystemMenu, biMinimize, biMaximize}, 0x1},
      {bsSizeToolWin, {biSystemMenu, biMinimize, biMaximize, biHelp}, 0x1},
      {bsSingle, {biSystemMenu, biMinimize, biMaximize}, 0x7},
      {bsSingle, {biSystemMenu, biMinimize}, 0x3},
      {bsSizeable, {biSystemMenu, biMaximize, biHelp}, 0x5},
  };
  TMenuRibbon* r = CaptionRibbon();
  for (const Case& c : cases) {
    Form->SetBorderStyle(c.Border);
    Form->SetBorderIcons(c.Icons);
    Pump();
    RForm()->RibbonCaptionHelperChanged(r->FormCaptionHelper());
    // The helper is fetched again in each round, after the border change, rather than kept from
    // the first.
    TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
    EXPECT_EQ(c.Buttons, h->SystemButtons()) << int(c.Border) << " " << c.Icons.ToBits();
    // A button left out has no place: a click where it would be is no click on it.
    for (Integer index : {1, 2}) {
      if (!(c.Buttons & (1 << index))) {
        EXPECT_TRUE(IsEmptyRect(h->ButtonRect(index))) << int(c.Border) << " " << index;
      }
    }
  }
}

TEST_F(RibbonFormCaption, PressingAndReleasingAButtonPostsItsCommand) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  // Buttons are given by index. The last case presses maximize and lets go on minimize, and
  // neither command may result.
  struct Case {
    Integer Press, Release;
    std::vector<WPARAM> Posted;
  } cases[] = {
      {0, 0, {SC_CLOSE}}, {1, 1, {SC_MINIMIZE}}, {2, 2, {SC_MAXIMIZE}}, {2, 1, {}},
  };
  for (const Case& c : cases) {
    RForm()->Commands.clear();
    const TPoint press = r->ClientToScreen(Centre(h->ButtonRect(c.Press)));
    const TPoint release = r->ClientToScreen(Centre(h->ButtonRect(c.Release)));
    FDisplay.MoveMouse(press.x, press.y);
    Pump();
    // HotButton and PressedButton hold the index plus one, so that 0 can mean none: close is 1,
    // maximize 3.
    EXPECT_EQ(c.Press + 1, h->HotButton());
    FDisplay.Press();
    Pump();
    EXPECT_EQ(c.Press + 1, h->PressedButton());
    EXPECT_EQ(2, h->ButtonState(c.Press)) << "pressed under the mouse";
    FDisplay.MoveMouse(release.x, release.y);
    Pump();
    FDisplay.Release();
    // The command is posted, not sent, so it reaches the form's Dispatch only in this pump.
    Pump();
    EXPECT_EQ(c.Posted, RForm()->Commands) << c.Press << " " << c.Release;
    EXPECT_EQ(0, h->PressedButton());
    // The capture taken for the press must not outlive it, or the form would go on getting all
    // mouse input.
    EXPECT_NE(Form->Handle(), GetCapture());
    // A press soon after the last one could arrive as a double click message, which the form does
    // not hand to its helper.
    AdvanceClock(1000);
    Pump();
  }
}

TEST_F(RibbonFormCaption, TheHotButtonClearsOnceTheMouseLeavesTheButtons) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  const TPoint close = r->ClientToScreen(Centre(h->ButtonRect(0)));
  FDisplay.MoveMouse(close.x, close.y);
  Pump();
  ASSERT_EQ(dxrfbClose, h->HotButton());
  // The timer runs while a button is hot.
  ASSERT_TRUE(h->MouseTimer() && h->MouseTimer()->Enabled());
  EXPECT_EQ(1, h->ButtonState(0));
  const TPoint away = r->ClientToScreen(TPoint{300, r->Height() - 5});
  // The point lies in the ribbon below the caption, away from the buttons.
  SetCursorPos(away.x, away.y);
  // 20 milliseconds are enough for the timer to find the cursor gone, clear the hot button and
  // stop itself.
  AdvanceClock(20);
  Pump();
  EXPECT_EQ(0, h->HotButton());
  EXPECT_FALSE(h->MouseTimer()->Enabled());
}

TEST_F(RibbonFormCaption, ButtonStatesFollowTheFormsActivation) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  TdxRibbonFormCaptionData data = h->FormData();
  // Here Hot says where the mouse is: 0 nowhere, 1 over close, 2 over maximize. The close button's
  // states are 0 normal, 1 hot, 2 pressed, 3 inactive and 4 inactive but hot. With close pressed
  // and the mouse over maximize, close falls back to 0.
  struct Case {
    bool Active;
    Integer Hot, Pressed;
    Integer CloseState;
  } cases[] = {{true, 0, 0, 0}, {true, 1, 0, 1}, {true, 1, 1, 2}, {true, 2, 1, 0},
               {false, 0, 0, 3}, {false, 1, 0, 4}};
  for (const Case& c : cases) {
    data.Active = c.Active;
    // The changed copy is given to the helper directly, so the window's real activation plays no
    // part.
    h->SetFormData(data);
    const TPoint p = r->ClientToScreen(Centre(h->ButtonRect(c.Hot == 2 ? 2 : 0)));
    if (c.Pressed) h->MouseDown(r->ClientToScreen(Centre(h->ButtonRect(0))), 0);
    if (c.Hot) {
      // A hit test is what makes a button hot, so a hand-made message with screen coordinates
      // stands in for a mouse move.
      TMessage m{WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y), 0};
      h->HitTest(m);
    }
    EXPECT_EQ(c.CloseState, h->ButtonState(0)) << c.Active << c.Hot << c.Pressed;
    // The release at the screen's corner lies outside the form, which starts at 40, 40, so it ends
    // the press without hitting a button. Setting the same buttons again then clears what is hot
    // before the next case.
    h->MouseUp(TPoint{0, 0}, 0);
    h->SetSystemButtons(h->SystemButtons());
  }
}

// A right click on the caption opens the system menu; a menu dismissed without a choice posts
// nothing, a chosen command is posted.
TEST_F(RibbonFormCaption, TheSystemMenuPostsOnlyAChosenCommand) {
  TMenuRibbon* r = CaptionRibbon();
  TMenuHelper* h = Helper(r);
  // 40 pixels into the caption text and half way down: on the caption, but on no button or icon.
  const TPoint caption = r->ClientToScreen(TPoint{h->TextRect().left + 40, r->CaptionAreaHeight() / 2});
  for (UINT choice : {0u, UINT(SC_MOVE)}) {
    RForm()->Commands.clear();
    h->Choice = choice;
    // The ribbon lets the click through, the form gets WM_NCRBUTTONUP and passes it to MouseUp
    // with button 1, and the helper asks TrackSystemMenu, which notes the point.
    FDisplay.Click(caption.x, caption.y, VK_RBUTTON);
    Pump();
    ASSERT_FALSE(h->MenuAt.empty()) << "the click reached the helper";
    EXPECT_EQ(caption.x, h->MenuAt.back().x);
    // Choice 0 expects an empty list, SC_MOVE a list with that one command.
    EXPECT_EQ(choice ? std::vector<WPARAM>{choice} : std::vector<WPARAM>{}, RForm()->Commands);
    AdvanceClock(1000);
  }
}

// The form's own window menu, dismissed with Escape, chooses nothing and nothing is posted.
TEST_F(RibbonFormCaption, ADismissedWindowMenuPostsNothing) {
  TMenuRibbon* r = CaptionRibbon();
  TMenuHelper* h = Helper(r);
  const TPoint caption = r->ClientToScreen(TPoint{h->TextRect().left + 40, r->CaptionAreaHeight() / 2});
  // Starts at 1 so that the 0 expected below has to come from the call.
  UINT chosen = 1;
  RForm()->Commands.clear();
  // The key is queued before the menu opens, because the next call does not return until the menu
  // is closed and nothing could press Escape meanwhile.
  FDisplay.Key(VK_ESCAPE);
  // The qualified name goes past the test's override to the base class, which opens the real menu.
  chosen = h->TdxRibbonFormCaptionHelper::TrackSystemMenu(caption);
  Pump();
  EXPECT_EQ(0u, chosen);
  EXPECT_TRUE(RForm()->Commands.empty());
}

TEST_F(RibbonFormCaption, TheCaptionLetsClicksThroughToTheFormExceptOnTheApplicationButton) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  const TPoint inCaption = r->ClientToScreen(TPoint{h->TextRect().left + 40, r->CaptionAreaHeight() / 2});
  // HTTRANSPARENT makes the system look for the window underneath, here the form. That is how
  // clicks on the ribbon's caption become non-client messages of the form.
  EXPECT_EQ(HTTRANSPARENT, r->Perform(WM_NCHITTEST, 0, MAKELPARAM(inCaption.x, inCaption.y)));
  EXPECT_EQ(Form->Handle(), WindowFromPoint(POINT{inCaption.x, inCaption.y}));
  const TPoint below = r->ClientToScreen(TPoint{200, r->Height() - 4});
  // Below the caption the ribbon keeps its clicks as ordinary client input.
  EXPECT_EQ(HTCLIENT, r->Perform(WM_NCHITTEST, 0, MAKELPARAM(below.x, below.y)));
  EXPECT_TRUE(h->IsInCaption(inCaption));
  EXPECT_FALSE(h->IsInCaption(below));
}

// The application button keeps its whole cell from the form: the corners around its round face too.
TEST_F(RibbonFormCaption, TheApplicationButtonsWholeCellKeepsClicksFromTheForm) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonViewInfo* vi = r->ViewInfo();
  ASSERT_TRUE(vi->HasApplicationButton());
  const TRect cell = vi->ApplicationButtonBounds();
  const Integer caption = r->CaptionAreaHeight();
  // Keeps the upper and lower test points, at 1 and caption - 2, apart and inside the caption.
  ASSERT_GT(caption, 4);
  // Three corners of the cell, where the round face does not reach, and the middle.
  for (const TPoint& p : {TPoint{cell.left + 1, 1}, TPoint{cell.right - 2, 1}, TPoint{cell.left + 1, caption - 2},
                          TPoint{(cell.left + cell.right) / 2, caption / 2}}) {
    const TPoint s = r->ClientToScreen(p);
    EXPECT_NE(HTTRANSPARENT, r->Perform(WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y))) << p.x << "," << p.y;
  }
  HRGN region = vi->CreateApplicationButtonRegion();
  ASSERT_NE(nullptr, region);
  RECT box{};
  // SIMPLEREGION means a single rectangle, so a bounding box equal to the cell proves that the
  // region is the whole cell. The caller owns the region and deletes it.
  EXPECT_EQ(SIMPLEREGION, GetRgnBox(region, &box));
  EXPECT_EQ(cell, TRect(box));
  DeleteObject(region);
}

// A form's frame as the platform draws it for its border, its caption left out; none minimized.
TEST_F(RibbonFormCaption, FormFrameSizesAreThePlatformsFrameWithoutTheCaption) {
  const Integer caption = GetSystemMetrics(SM_CYCAPTION);
  // Sizes are thicknesses of the left, top, right and bottom frame, not a position. A tool window
  // has the small caption, yet the normal caption height is what gets subtracted: with a frame of
  // 3, a small caption of 20 and a caption of 22 its top would be 3 + 20 - 22 = 1.
  struct TCase {
    TFormBorderStyle Border;
    Integer Side, Top;
  } cases[] = {{bsSizeable, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)},
               {bsSingle, GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)},
               {bsDialog, GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)},
               {bsToolWindow, GetSystemMetrics(SM_CXDLGFRAME),
                GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYSMCAPTION) - caption}};
  // No ribbon is made here, so the form has no helper and shows the platform's own frame.
  Form->Show();
  Pump();
  for (const TCase& c : cases) {
    Form->SetBorderStyle(c.Border);
    Pump();
    // What the form's window shows of its frame: client origin and size against the window.
    RECT w{};
    GetWindowRect(Form->Handle(), &w);
    const TPoint origin = Form->ClientToScreen(TPoint{0, 0});
    // Checked twice: against what the window really shows, then against the system metrics. The
    // right side, for example, is the window's right edge less the client origin and the client
    // width.
    EXPECT_EQ((TRect{origin.x - w.left, origin.y - w.top - caption, w.right - origin.x - Form->ClientWidth(),
                     w.bottom - origin.y - Form->ClientHeight()}),
              FormFrameSizes(Form->Handle()))
        << int(c.Border);
    EXPECT_EQ((TRect{c.Side, c.Top, c.Side, c.Side}), FormFrameSizes(Form->Handle())) << int(c.Border);
  }
  ShowWindow(Form->Handle(), SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(IsIconic(Form->Handle()));
  EXPECT_EQ(TRect{}, FormFrameSizes(Form->Handle()));
  // A null window gives zeros as well, as a minimized one does.
  EXPECT_EQ(TRect{}, FormFrameSizes(nullptr));
}

// The system menu's corner starts below the form's own top frame, whatever the form made of its
// caption.
TEST_F(RibbonFormCaption, TheSystemMenuStandsBelowTheFormsTopFrame) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  const Integer top = FormFrameSizes(Form->Handle()).top;
  // With no frame at the top the checks above and below its edge would say nothing.
  ASSERT_GT(top, 0);
  EXPECT_EQ(top, h->SysMenuRect().top);
  // The icon is centred in the height that remains below the frame. With a top of 4, a bottom of
  // 30 and an icon of 16 it starts at 4 + (30 - 4 - 16) / 2 = 9.
  EXPECT_EQ(top + (h->SysMenuRect().bottom - top - GetSystemMetrics(SM_CYSMICON)) / 2, h->IconRect().top);
  // Asks the form, not the ribbon, about a point 3 pixels from the left at height Y of the ribbon.
  auto hit = [&](Integer Y) {
    const TPoint p = r->ClientToScreen(TPoint{3, Y});
    return Form->Perform(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  };
  EXPECT_EQ(HTCAPTION, hit(top - 1)) << "the frame above it";
  EXPECT_EQ(HTSYSMENU, hit(top + 1));
}

TEST_F(RibbonFormCaption, FormsGetRoundedCornersAtTheTopOrAllRound) {
  // The upper corners are cut for each of these borders. Only the sizeable form loses the lower
  // ones too.
  struct Case {
    TFormBorderStyle Border;
    bool BottomRounded;
  } cases[] = {{bsSizeable, true}, {bsSingle, false}, {bsDialog, false}};
  TMenuRibbon* r = CaptionRibbon();
  for (const Case& c : cases) {
    Form->SetBorderStyle(c.Border);
    Pump();
    // The region is in window coordinates, with 0, 0 as the window's upper left corner, and is the
    // caller's to delete.
    HRGN region = r->FormCaptionHelper()->WindowRegion();
    ASSERT_NE(nullptr, region);
    const Integer w = Form->Width(), ht = Form->Height();
    EXPECT_FALSE(PtInRegion(region, 0, 0)) << int(c.Border);
    EXPECT_FALSE(PtInRegion(region, w - 1, 0)) << int(c.Border);
    EXPECT_TRUE(PtInRegion(region, w / 2, 0)) << int(c.Border);
    // A rounded corner leaves its outermost pixel outside the region, so the point is inside
    // exactly when the bottom is square.
    EXPECT_EQ(!c.BottomRounded, bool(PtInRegion(region, 0, ht - 1))) << int(c.Border);
    EXPECT_TRUE(PtInRegion(region, w / 2, ht - 1)) << int(c.Border);
    DeleteObject(region);
  }
}

TEST_F(RibbonFormCaption, TheCaptionIsPaintedInTheSchemeWithItsButtons) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  Pump();
  SaveScreen(TRect{40, 40, 680, 200}, "ribbon-form-caption");
  // The caption band is not the form's own face, and the close button differs from the band.
  const TPoint band = r->ClientToScreen(TPoint{h->TextRect().left + 2, 3});
  const TPoint close = r->ClientToScreen(Centre(h->ButtonRect(0)));
  EXPECT_NE(ColorToRGB(clBtnFace), ScreenAt(band.x, band.y));
  EXPECT_NE(ScreenAt(band.x, band.y), ScreenAt(close.x, close.y));
  // An inactive form's buttons have looks of their own, so the comparison below needs an active
  // one.
  ASSERT_TRUE(h->FormData().Active);
  // Hot, the close button paints differently.
  const TRect button = h->ButtonRect(0);
  auto pixels = [&] {
    std::vector<COLORREF> v;
    for (Integer y = button.top; y < button.bottom; ++y)
      for (Integer x = button.left; x < button.right; ++x) {
        const TPoint p = r->ClientToScreen(TPoint{x, y});
        v.push_back(ScreenAt(p.x, p.y));
      }
    return v;
  };
  // Taken before the mouse moves onto the button, since the lambda reads whatever the screen shows
  // at that moment.
  const std::vector<COLORREF> normal = pixels();
  FDisplay.MoveMouse(close.x, close.y);
  Pump();
  SaveScreen(TRect{520, 40, 680, 80}, "ribbon-form-caption-hot");
  EXPECT_EQ(dxrfbClose, h->HotButton());
  EXPECT_NE(normal, pixels());
}

// The caption band on screen after the ribbon's own paint is exactly the helper's caption picture:
// nothing the ribbon paints after the caption reaches into it.
TEST_F(RibbonFormCaption, TheRibbonsPaintLeavesTheCaptionAsTheHelperPaintedIt) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  r->Invalidate();
  Pump();
  const Integer c = r->CaptionAreaHeight();
  TBitmap picture;
  // The helper paints the same caption into a bitmap as wide as the ribbon and as high as the
  // caption, so each pixel compares with the ribbon's pixel at the same coordinates.
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(r->Width(), c);
  {
    TcxCanvas canvas(picture.Canvas());
    h->PaintCaption(&canvas);
  }
  Integer differ = 0;
  // The mask drops the byte above the three colour channels. A single differing pixel fails the
  // test; there is no tolerance.
  for (Integer y = 0; y < c; ++y)
    for (Integer x = 0; x < r->Width(); ++x)
      differ += ScreenAt(r, x, y) != (ColorToRGB(picture.Canvas()->Pixels(x, y)) & 0xFFFFFF);
  SaveScreen(TRect{40, 40, 680, 140}, "ribbon-form-caption-painted");
  EXPECT_EQ(0, differ);
}

// The application button reaches into the caption: the caption draws its part in the button's
// face, where the ribbon draws the rest, so the button is one picture across the caption's edge.
TEST_F(RibbonFormCaption, TheCaptionDrawsTheApplicationButtonInItsFace) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  ASSERT_TRUE(r->ViewInfo()->HasApplicationButton());
  const Integer c = r->CaptionAreaHeight();
  // Paints the caption in its present state into a fresh bitmap, so calls before and after a mouse
  // move can be compared without the screen.
  auto caption = [&] {
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(r->Width(), c);
    TcxCanvas canvas(picture.Canvas());
    h->PaintCaption(&canvas);
    std::vector<TColor> px;
    for (Integer y = 0; y < c; ++y)
      for (Integer x = 0; x < r->Width(); ++x) px.push_back(picture.Canvas()->Pixels(x, y));
    return px;
  };
  const std::vector<TColor> normal = caption();
  const TRect face = r->ViewInfo()->ApplicationButtonFace();
  MoveTo(r, (face.left + face.right) / 2, (face.top + face.bottom) / 2);
  MoveTo(r, (face.left + face.right) / 2 + 1, (face.top + face.bottom) / 2);
  ASSERT_EQ(1, r->ViewInfo()->GetApplicationButtonState()) << "hot under the mouse";
  const std::vector<TColor> hot = caption();
  // Where the hot button differs from the normal one lies within the face.
  TRect changed{r->Width(), c, -1, -1};
  // The rectangle starts inside out, so the first differing pixel sets all four sides: one at 5, 3
  // gives 5, 3, 6, 4, with right and bottom exclusive. If nothing differs, left stays greater than
  // right and the assertion below stops the test.
  for (Integer y = 0; y < c; ++y)
    for (Integer x = 0; x < r->Width(); ++x)
      if (normal[y * r->Width() + x] != hot[y * r->Width() + x])
        changed = TRect{std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                        std::max(changed.bottom, y + 1)};
  ASSERT_LT(changed.left, changed.right);
  EXPECT_GE(changed.left, face.left);
  EXPECT_LE(changed.right, face.right);
  // The bottom is not compared, because the picture ends at the caption's edge while the button
  // goes on below it.
  EXPECT_GE(changed.top, face.top);
  SaveScreen(TRect{40, 40, 140, 110}, "ribbon-form-caption-application-button");
}

// A button's new state shows at once, without waiting for a paint: on the ribbon, and on the
// caption of the minimized form, where the ribbon is out of sight.
TEST_F(RibbonFormCaption, AButtonsNewStateShowsAtOnceAlsoOnTheMinimizedCaption) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  // The order matters: the form is not restored after being minimized, so the normal round has to
  // come first.
  for (bool minimized : {false, true}) {
    SCOPED_TRACE(minimized ? "minimized" : "normal");
    if (minimized) {
      ShowWindow(Form->Handle(), SW_MINIMIZE);
      Pump();
      // State 1 is the minimized form.
      ASSERT_EQ(1, h->FormData().State);
    }
    // The caption as the helper paints it, at the window's origin when minimized.
    const TPoint origin = minimized ? [&] {
      RECT w{};
      GetWindowRect(Form->Handle(), &w);
      return TPoint{w.left, w.top};
    }() : r->ClientToScreen(TPoint{0, 0});
    const TRect area = h->ButtonsArea();
    ASSERT_FALSE(IsEmptyRect(area));
    // What the helper paints now, cut down to the buttons; the next lambda reads the same pixels
    // from the screen.
    auto picture = [&] {
      TBitmap b;
      b.SetPixelFormat(pf32bit);
      b.SetSize(area.right, area.bottom);
      TcxCanvas canvas(b.Canvas());
      h->PaintCaption(&canvas);
      std::vector<COLORREF> px;
      for (Integer y = area.top; y < area.bottom; ++y)
        for (Integer x = area.left; x < area.right; ++x) px.push_back(ColorToRGB(b.Canvas()->Pixels(x, y)) & 0xFFFFFF);
      return px;
    };
    auto shown = [&] {
      std::vector<COLORREF> px;
      for (Integer y = area.top; y < area.bottom; ++y)
        for (Integer x = area.left; x < area.right; ++x) px.push_back(ScreenAt(origin.x + x, origin.y + y));
      return px;
    };
    ASSERT_EQ(0, h->HotButton());
    const std::vector<COLORREF> normal = picture();
    EXPECT_EQ(normal, shown());
    // The form asks the helper about the point over its close button; no paint message runs.
    const TRect close = h->ButtonRect(0);
    const TPoint at{origin.x + (close.left + close.right) / 2, origin.y + (close.top + close.bottom) / 2};
    // Sent straight to the form, with no pump before the screen is read, so a change that merely
    // waited for WM_PAINT would not show yet.
    SendMessage(Form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(dxrfbClose, h->HotButton());
    const std::vector<COLORREF> hot = picture();
    // If both pictures were equal, the comparison with the screen would prove nothing about the
    // new state.
    ASSERT_NE(normal, hot);
    EXPECT_EQ(hot, shown());
    SaveScreen(TRect{origin.x, origin.y, origin.x + h->CaptionBounds().right, origin.y + h->CaptionHeight()},
               minimized ? "ribbon-form-caption-minimized-hot" : "ribbon-form-caption-buttons-hot");
    // Takes the hot state away again, as the next round expects no hot button at its start.
    h->SetSystemButtons(h->SystemButtons());
    r->Invalidate();
    Pump();
  }
}

TEST_F(RibbonFormCaption, TheDocumentNameTakesTheSchemesColourUnlessTheFontsNameOne) {
  TMenuRibbon* r = CaptionRibbon();
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  ASSERT_TRUE(h->FormData().Active);
  const COLORREF scheme = ColorToRGB(r->ColorScheme()->GetPartColor(10131, 0));
  // Were the font's own colour the same as the scheme's, counting pixels could not tell which one
  // was used.
  ASSERT_NE(COLORREF(ColorToRGB(r->Fonts()->GetCaptionFont(1)->Color())), scheme);
  EXPECT_EQ(TColor(scheme), r->ViewInfo()->GetDocumentNameColor(true));
  // The last argument of GetPartColor picks the look: 0 goes with the active form, 1 with the
  // inactive one.
  EXPECT_EQ(r->ColorScheme()->GetPartColor(10131, 1), r->ViewInfo()->GetDocumentNameColor(false));
  // Counts pixels of exactly this colour inside the caption text's rectangle.
  auto count = [&](COLORREF C) {
    const TRect t = h->TextRect();
    Integer n = 0;
    for (Integer y = t.top; y < t.bottom; ++y)
      for (Integer x = t.left; x < t.right; ++x) {
        const TPoint p = r->ClientToScreen(TPoint{x, y});
        n += ScreenAt(p.x, p.y) == C;
      }
    return n;
  };
  // The caption may contain this colour without a document name, so only the increase counts.
  const Integer before = count(scheme);
  r->SetDocumentName("Report");
  Pump();
  SaveScreen(TRect{40, 40, 680, 80}, "ribbon-form-caption-document");
  EXPECT_GT(count(scheme), before + 10) << "the document name in the scheme's colour";
  // The colour alone repaints the caption.
  r->Fonts()->SetDocumentNameColor(TColor(0x0000FF));
  Pump();
  EXPECT_EQ(TColor(0x0000FF), r->ViewInfo()->GetDocumentNameColor(true));
  // TColor keeps red in the low byte, so 0x0000FF is the same red as RGB(255, 0, 0).
  EXPECT_GT(count(RGB(255, 0, 0)), 10) << "the fonts' own colour wins";
}

TEST_F(RibbonFormCaption, AQuickAccessToolbarInTheCaptionKeepsClearOfTheCaptionsEnd) {
  TMenuRibbon* r = CaptionRibbon();
  std::vector<String> captions;
  // Sixty buttons are far more than the caption can hold, so the toolbar's width is decided by the
  // limit and not by its contents.
  for (Integer i = 0; i < 60; ++i) captions.push_back("Command " + IntToStr(i + 1));
  QuickToolbar(r, captions);
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  ASSERT_TRUE(r->ViewInfo()->IsQuickAccessToolbarInCaption());
  const TRect text = h->TextRect();
  // The sum comes to text.right - 50. With a text end of 500 the toolbar must end at 450 or
  // before, and by the next check beyond 350.
  EXPECT_LE(r->ViewInfo()->QuickAccessToolbarBounds().right, text.right + 20 - 70)
      << "the toolbar ends 50 pixels before the caption text's right end";
  EXPECT_GT(r->ViewInfo()->QuickAccessToolbarBounds().right, text.right - 150) << "but takes the room up to there";
  // Without the application button the toolbar starts just right of the caption's icon.
  r->ApplicationButton()->SetVisible(false);
  Pump();
  // The text rectangle is read again, since hiding the application button changes the caption's
  // layout.
  EXPECT_EQ(h->TextRect().left + 4, r->ViewInfo()->QuickAccessToolbarBounds().left);
}

// The quick access toolbar's window in the caption shows the caption's own picture around its
// links and mark, whether the form is active or not.
TEST_F(RibbonFormCaption, AQuickAccessToolbarInTheCaptionShowsTheCaptionBehindItsLinks) {
  TMenuRibbon* r = CaptionRibbon();
  // A single button leaves room in the toolbar where only the background shows.
  TdxBar* quick = QuickToolbar(r, {"Command"});
  TdxRibbonFormCaptionHelper* h = r->FormCaptionHelper();
  auto* bar = dynamic_cast<TCustomdxBarControl*>(quick->GetBarControl());
  ASSERT_TRUE(r->ViewInfo()->IsQuickAccessToolbarInCaption());
  ASSERT_NE(nullptr, bar);
  ASSERT_TRUE(bar->ShowsMark());
  for (const bool active : {true, false}) {
    TdxRibbonFormCaptionData data = h->FormData();
    data.Active = active;
    h->SetFormData(data);
    // The toolbar is a window of its own, so it is invalidated along with the ribbon to take up
    // the new activation.
    r->Invalidate();
    bar->Invalidate();
    Pump();
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(r->Width(), r->CaptionAreaHeight());
    {
      TcxCanvas canvas(picture.Canvas());
      h->PaintCaption(&canvas);
    }
    // The toolbar's corner in the ribbon's coordinates. If it lies at 60, 4, the toolbar's pixel
    // 2, 3 is compared with the picture's pixel 62, 7.
    const TPoint at = r->ScreenToClient(bar->ClientToScreen(TPoint{0, 0}));
    const TRect mark = bar->MarkRect();
    const TRect link = quick->ItemLinks()->GetLink(0)->ItemRect();
    Integer compared = 0, differ = 0;
    for (Integer y = 0; y < bar->ClientHeight(); ++y)
      for (Integer x = 0; x < bar->ClientWidth(); ++x) {
        const TPoint p{x, y};
        if (PtInRect(&mark, p) || PtInRect(&link, p)) continue;
        ++compared;
        differ += ScreenAt(bar, x, y) != (ColorToRGB(picture.Canvas()->Pixels(at.x + x, at.y + y)) & 0xFFFFFF);
      }
    SaveScreen(TRect{40, 40, 680, 140}, active ? "ribbon-form-caption-quick" : "ribbon-form-caption-quick-inactive");
    // Without this the test would pass if the link and the mark covered the whole toolbar.
    EXPECT_GT(compared, 0) << active;
    EXPECT_EQ(0, differ) << (active ? "active" : "inactive");
  }
}

// The caption grows to hold a quick access toolbar standing in it: a row of the groups and a
// margin; below the ribbon the toolbar leaves the caption as it was.
TEST_F(RibbonFormCaption, TheCaptionIsHighEnoughForAQuickAccessToolbarInIt) {
  TMenuRibbon* r = CaptionRibbon();
  // Measured before there is a toolbar, as the height to which the caption must return.
  const Integer plain = r->CaptionAreaHeight();
  QuickToolbar(r, {"Save"});
  // Otherwise the caption would not have to grow, and the two positions would look the same.
  ASSERT_GT(r->RowHeight() + 9, plain) << "a row of the groups is higher than the bare caption";
  const struct {
    TdxQuickAccessToolbarPosition Position;
    bool InCaption;
  } cases[] = {{qtpAboveRibbon, true}, {qtpBelowRibbon, false}};
  for (const auto& c : cases) {
    r->QuickAccessToolbar()->SetPosition(c.Position);
    Pump();
    ASSERT_EQ(c.InCaption, r->ViewInfo()->IsQuickAccessToolbarInCaption()) << c.Position;
    // With a row of 22 the caption becomes 31 high. The second case follows the first, so it also
    // shows the caption shrinking back.
    EXPECT_EQ(c.InCaption ? r->RowHeight() + 9 : plain, r->CaptionAreaHeight()) << c.Position;
    EXPECT_EQ(r->CaptionAreaHeight(), r->ViewInfo()->GetTabsBounds().top) << c.Position;
    if (c.InCaption) {
      EXPECT_LE(r->ViewInfo()->QuickAccessToolbarBounds().bottom, r->CaptionAreaHeight()) << "the toolbar fits";
    }
  }
}

// Painting the ribbon at once paints the quick access toolbar in the caption with it.
TEST_F(RibbonFormCaption, RedrawingTheRibbonNowRedrawsTheQuickAccessToolbarInTheCaption) {
  TMenuRibbon* r = CaptionRibbon();
  QuickToolbar(r, {"Save"});
  ASSERT_TRUE(r->ViewInfo()->IsQuickAccessToolbarInCaption());
  TdxBarDockControl* dock = r->QuickAccessToolbar()->DockControl();
  // A dock without a window, or a hidden one, gets no WM_PAINT, and the count would stay at 0 for
  // the wrong reason.
  ASSERT_TRUE(dock && dock->HandleAllocated() && dock->Visible());
  Integer paints = 0;
  const TWndMethod old = dock->WindowProc();
  // Counts the paint messages and passes every message on to the old procedure, so the dock still
  // paints itself.
  dock->SetWindowProc([&paints, old](TMessage& m) {
    if (m.Msg == WM_PAINT) ++paints;
    old(m);
  });
  // Nothing is pumped around this call, so a paint that is counted must have happened inside it.
  r->RedrawNow();
  // The wrapper refers to the local counter, so the old procedure has to be back before the test
  // ends and the dock gets further messages.
  dock->SetWindowProc(old);
  EXPECT_GT(paints, 0);
}

}  // namespace ribbon_form_caption_test
