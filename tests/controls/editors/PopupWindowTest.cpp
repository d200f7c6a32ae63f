// The editors' popup window on the headless display: opening and closing, the clicks, keys and
// activation changes that close it, and the owner form's caption while it is open.
#include "EditorsTestUtil.h"
#include "UserDisplay.h"

namespace {

// A focusable box that counts the clicks that reach it.
class TClickBox : public TCustomControl {
public:
  explicit TClickBox(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  int Downs = 0;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    ++Downs;
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(clWindow);
    Canvas()->FillRect(ClientRect());
  }
};

class TTestPopup : public TcxCustomPopupWindow {
public:
  explicit TTestPopup(TControl* AOwner) : TcxCustomPopupWindow(AOwner) {
    AfterConstruction();
    SetRunsOwnLoop(false);
    SetFrameStyle(pfsFlat);
  }
  bool Clips = false;
  bool Swallows = false;
  int Keys = 0;
  std::vector<Word> KeysSeen;
  std::function<void()> OnTestMessage;
  std::vector<std::pair<std::string, TControl*>> MouseLog;
  bool ClipsToWorkArea() override { return Clips; }
  void DoMouseEnter(TControl* C) override { MouseLog.emplace_back("enter", C); }
  void DoMouseLeave(TControl* C) override { MouseLog.emplace_back("leave", C); }
  bool SwallowsClosingClick(HWND, UINT, const TPoint&, TShiftState) override { return Swallows; }

protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_USER + 7 && OnTestMessage) return OnTestMessage();
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) KeysSeen.push_back(static_cast<Word>(Message.WParam));
    TcxCustomPopupWindow::Dispatch(Message);
  }
};

class PopupWindowTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    Form = NewForm(400, 300);
    Form->SetCaption("");
    Owner = Add<TClickBox>(Form, 20, 20, 120, 22);
    Other = Add<TClickBox>(Form, 20, 200, 120, 22);
    Pump();
  }
  void TearDown() override {
    for (TTestPopup* P : Popups) delete P;
    TEditorsTest::TearDown();
  }
  // A popup below the control, 150 x 90, with a box inside.
  TTestPopup* NewPopup(TControl* AOwner, bool ATakesFocus = true) {
    auto* P = new TTestPopup(AOwner);
    P->SetTakesFocus(ATakesFocus);
    P->SetAnchorBounds(AOwner->BoundsRect());
    P->SetAnchorParent(AOwner->Parent());
    P->SetAutoSizeToChildren(false);
    P->SetBounds(0, 0, 150, 90);
    auto* Inner = Add<TClickBox>(P, 10, 10, 60, 20);
    (void)Inner;
    Popups.push_back(P);
    return P;
  }
  TClickBox* InnerBox(TTestPopup* P) { return static_cast<TClickBox*>(P->Controls(0)); }
  void Open(TTestPopup* P, TWinControl* AFocused = nullptr) {
    P->ShowPopup(AFocused);
    Pump();
  }
  // The colour in the middle of the form's caption bar.
  COLORREF CaptionColor(TForm* F) const {
    return ScreenAt(F->Left() + F->Width() / 2, F->Top() + GetSystemMetrics(SM_CYFRAME) + 4);
  }
  TForm* Form = nullptr;
  TClickBox* Owner = nullptr;
  TClickBox* Other = nullptr;
  std::vector<TTestPopup*> Popups;
};

// The four events in the order they come, each with what the window shows at that moment.
TEST_F(PopupWindowTest, TheEventsComeInTheirOrderEachAtItsMomentOfTheWindow) {
  TTestPopup* P = NewPopup(Owner);
  std::vector<std::string> log;
  auto note = [&](const char* event) {
    std::string s = event;
    s += IsPopupWindowOpen(P) ? " listed" : " unlisted";
    s += P->HandleAllocated() && IsWindowVisible(P->Handle()) ? " shown" : " hidden";
    s += P->Focused() ? " focused" : "";
    log.push_back(s);
  };
  P->SetOnBeforeShow([&](TObject*) { note("before-show"); });
  P->SetOnShowing([&](TObject*) { note("showing"); });
  P->SetOnClosing([&](TObject*) { note("closing"); });
  P->SetOnClosed([&](TObject*) { note("closed"); });
  Open(P);
  P->ClosePopup();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"before-show listed hidden", "showing listed shown focused",
                                           "closing unlisted shown", "closed unlisted hidden"}));
}

TEST_F(PopupWindowTest, OpensBelowTheOwnerListedAndFocusedAndClosesUnlisted) {
  TTestPopup* P = NewPopup(Owner);
  int BeforeShow = 0, Showing = 0, Closing = 0, Closed = 0;
  bool ListedBeforeShow = false, VisibleWhenClosing = false;
  P->SetOnBeforeShow([&](TObject*) { ++BeforeShow, ListedBeforeShow = P->IsOpen() && !P->Visible(); });
  P->SetOnShowing([&](TObject*) { ++Showing; });
  P->SetOnClosing([&](TObject*) { ++Closing, VisibleWhenClosing = P->Visible(); });
  P->SetOnClosed([&](TObject*) { ++Closed; });
  Open(P);
  const TPoint Below = Owner->ClientToScreen(TPoint{0, Owner->Height()});
  EXPECT_EQ(P->Left(), Below.x);
  EXPECT_EQ(P->Top(), Below.y);
  EXPECT_TRUE(IsPopupWindowOpen(P));
  EXPECT_TRUE(ListedBeforeShow);
  EXPECT_EQ(P->FocusedControl(), P);
  EXPECT_TRUE(P->Focused());
  EXPECT_EQ(Screen->ActiveForm(), P);
  P->ClosePopup();
  Pump();
  EXPECT_FALSE(IsPopupWindowOpen(P));
  EXPECT_FALSE(P->Visible());
  EXPECT_TRUE(VisibleWhenClosing);
  EXPECT_EQ((std::vector<int>{BeforeShow, Showing, Closing, Closed}), (std::vector<int>{1, 1, 1, 1}));
  // A second close does nothing; the popup opens again.
  P->ClosePopup();
  EXPECT_EQ(Closed, 1);
  Open(P);
  EXPECT_TRUE(P->IsOpen());
}

TEST_F(PopupWindowTest, FocusGoesToTheNamedControlOrTheFirstThatCanTakeIt) {
  TTestPopup* P = NewPopup(Owner);
  TClickBox* Inner = InnerBox(P);
  Open(P, Inner);
  EXPECT_EQ(P->FocusedControl(), Inner);
  EXPECT_EQ(GetFocus(), Inner->Handle());
  P->ClosePopup();
  Pump();
  // A control that is not a tab stop gives way to the first child that can be focused.
  auto* Second = Add<TClickBox>(P, 80, 10, 40, 20);
  Second->SetTabStop(false);
  Open(P, Second);
  EXPECT_EQ(P->FocusedControl(), Inner);
}

TEST_F(PopupWindowTest, OwnerClickClosesThePopupAndStillReachesTheOwner) {
  struct TCase {
    const char* Name;
    bool ClickOwner;
    bool Swallows;
    int OwnerDowns, OtherDowns;
    bool ClosedByOwnerClick;
  };
  const TCase Cases[] = {
      {"owner", true, false, 1, 0, false},
      {"owner, popup swallowing", true, true, 1, 0, true},
      {"other control", false, false, 0, 1, false},
      {"other control, popup swallowing", false, true, 0, 0, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Owner->Downs = Other->Downs = 0;
    TTestPopup* P = NewPopup(Owner);
    P->Swallows = C.Swallows;
    Open(P);
    ClickAt(C.ClickOwner ? Owner : Other, 5, 5);
    EXPECT_FALSE(P->IsOpen());
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(Owner->Downs, C.OwnerDowns);
    EXPECT_EQ(Other->Downs, C.OtherDowns);
    EXPECT_EQ(P->TakeClosedByOwnerClick(), C.ClosedByOwnerClick);
    EXPECT_FALSE(P->TakeClosedByOwnerClick());
  }
}

TEST_F(PopupWindowTest, ClicksInsideThePopupKeepItOpen) {
  TTestPopup* P = NewPopup(Owner);
  Open(P);
  ClickAt(InnerBox(P), 3, 3);
  ClickAt(P, 140, 80);
  EXPECT_TRUE(P->IsOpen());
  EXPECT_EQ(InnerBox(P)->Downs, 1);
}

TEST_F(PopupWindowTest, NestedPopupClosesAloneWhenTheFirstIsClicked) {
  TTestPopup* First = NewPopup(Owner);
  Open(First);
  TTestPopup* Second = NewPopup(InnerBox(First));
  Open(Second);
  ASSERT_TRUE(First->IsOpen() && Second->IsOpen());
  // Working in the second keeps both open.
  ClickAt(InnerBox(Second), 3, 3);
  EXPECT_TRUE(First->IsOpen());
  EXPECT_TRUE(Second->IsOpen());
  EXPECT_TRUE(ControlOwnsWindow(First, Second->Handle(), true));
  EXPECT_FALSE(ControlOwnsWindow(First, Second->Handle(), false));
  // A click into the first (left of the second, which covers its lower right) closes only the second.
  ClickAt(First, 4, 80);
  EXPECT_TRUE(First->IsOpen());
  EXPECT_FALSE(Second->IsOpen());
  // A click on the form closes the first too.
  Open(Second);
  ClickAt(Other, 3, 3);
  EXPECT_FALSE(First->IsOpen());
  EXPECT_FALSE(Second->IsOpen());
  EXPECT_EQ(Other->Downs, 1);
}

TEST_F(PopupWindowTest, OwnerCaptionStaysActiveWhileOpenAndIsRedrawnInactiveAfterwards) {
  const COLORREF Active = GetSysColor(COLOR_ACTIVECAPTION), Inactive = GetSysColor(COLOR_INACTIVECAPTION);
  ASSERT_NE(Active, Inactive);
  ASSERT_EQ(CaptionColor(Form), Active);
  TTestPopup* P = NewPopup(Owner);
  Open(P);
  ASSERT_EQ(Screen->ActiveForm(), P);
  EXPECT_EQ(CaptionColor(Form), Active);
  // Another application is activated: the popup closes and the form shows its true state.
  NotifyNativeActivate(nullptr, false);
  Pump();
  EXPECT_FALSE(P->IsOpen());
  EXPECT_EQ(CaptionColor(Form), Inactive);
}

// Activations the form hears, as the thread's hook sees them delivered.
std::vector<WPARAM>& FormActivations() {
  static std::vector<WPARAM> Seen;
  return Seen;
}
HWND GWatchedForm = nullptr;
HHOOK GActivationHook = nullptr;
LRESULT WatchActivation(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION)
    if (auto* M = reinterpret_cast<CWPSTRUCT*>(L); M->hwnd == GWatchedForm && M->message == WM_ACTIVATE)
      FormActivations().push_back(LOWORD(M->wParam));
  return CallNextHookEx(GActivationHook, Code, W, L);
}

// Another application is activated while a focus-taking popup is open: the popup closes without
// handing the activation back to its form on the way, which would take the desktop's focus back.
TEST_F(PopupWindowTest, SwitchingApplicationsLeavesTheOwnerFormInactive) {
  TTestPopup* P = NewPopup(Owner);
  Open(P, InnerBox(P));
  ASSERT_EQ(GetActiveWindow(), P->Handle());
  GWatchedForm = Form->Handle();
  FormActivations().clear();
  GActivationHook = SetWindowsHookEx(WH_CALLWNDPROC, &WatchActivation, nullptr, GetCurrentThreadId());
  NotifyNativeActivate(nullptr, false);
  Pump();
  UnhookWindowsHookEx(GActivationHook);
  EXPECT_FALSE(P->IsOpen());
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(Form->Active());
  EXPECT_EQ(std::count(FormActivations().begin(), FormActivations().end(), WPARAM(WA_INACTIVE)),
            std::ptrdiff_t(FormActivations().size()));
  // Coming back, the form is active again with the focus on the owner.
  NotifyNativeActivate(nullptr, true);
  Pump();
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_EQ(GetFocus(), Owner->Handle());
}

TEST_F(PopupWindowTest, SwitchingApplicationsClosesANonFocusPopup) {
  TTestPopup* P = NewPopup(Owner, false);
  Owner->SetFocus();
  Open(P);
  ASSERT_TRUE(P->IsOpen());
  // It took neither the focus nor the activation.
  EXPECT_EQ(GetFocus(), Owner->Handle());
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  ClickAt(InnerBox(P), 3, 3);
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_TRUE(P->IsOpen());
  NotifyNativeActivate(nullptr, false);
  Pump();
  EXPECT_FALSE(P->IsOpen());
}

TEST_F(PopupWindowTest, ClosingFiresNoActivateOfTheOwnerForm) {
  int Activates = 0;
  Form->SetOnActivate([&](TObject*) { ++Activates; });
  TTestPopup* P = NewPopup(Owner);
  Open(P);
  P->ClosePopup();
  Pump();
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_EQ(Activates, 0);
  // An activation the user makes still arrives.
  auto* Second = NewForm(100, 100);
  Form->SetFocus();
  Pump();
  EXPECT_EQ(Activates, 1);
  (void)Second;
}

TEST_F(PopupWindowTest, AltLetterIsSwallowedWhilePopupKeysPass) {
  // The keys go to the owner, which keeps the focus.
  TTestPopup* P = NewPopup(Owner, false);
  Owner->SetFocus();
  Open(P);
  ASSERT_TRUE(P->IsOpen());
  std::vector<Word> Seen;
  // Consumed, so that Alt+F4 does not close the form.
  Owner->SetOnKeyDown([&](TObject*, Word& Key, TShiftState) {
    Seen.push_back(Key);
    Key = 0;
  });
  ASSERT_EQ(GetFocus(), Owner->Handle());
  FDisplay.KeyDown(VK_MENU);
  for (UINT K : {UINT('A'), UINT(VK_PRIOR), UINT(VK_NEXT), UINT(VK_END), UINT(VK_HOME), UINT(VK_LEFT), UINT(VK_UP),
                 UINT(VK_RIGHT), UINT(VK_DOWN), UINT(VK_F4)})
    FDisplay.Key(K);
  FDisplay.KeyUp(VK_MENU);
  Pump();
  const std::vector<Word> Want{VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_F4};
  std::vector<Word> Keys;
  for (Word K : Seen)
    if (K != VK_MENU) Keys.push_back(K);
  EXPECT_EQ(Keys, Want);
  // With the popup closed the same letter arrives.
  P->ClosePopup();
  Seen.clear();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('A');
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_NE(std::find(Seen.begin(), Seen.end(), Word('A')), Seen.end());
}

// The form's own close of an open popup, asked directly or by destroying its window, closes it
// as a popup: it leaves the open list, Alt+letter reaches the owner form again and it opens again.
TEST_F(PopupWindowTest, TheFormsCloseAndADestroyedWindowCloseAnOpenPopup) {
  struct TCase {
    const char* Name;
    bool TakesFocus;
    bool Destroy;
  };
  for (const TCase& C : {TCase{"close, no focus", false, false}, TCase{"destroy, no focus", false, true},
                         TCase{"close, focus", true, false}, TCase{"destroy, focus", true, true}}) {
    SCOPED_TRACE(C.Name);
    TTestPopup* P = NewPopup(Owner, C.TakesFocus);
    Owner->SetFocus();
    Open(P);
    ASSERT_TRUE(P->IsOpen());
    int Closing = 0, Closed = 0;
    P->SetOnClosing([&](TObject*) { ++Closing; });
    P->SetOnClosed([&](TObject*) { ++Closed; });
    if (C.Destroy)
      DestroyWindow(P->Handle());
    else
      P->Close();
    Pump();
    EXPECT_FALSE(P->IsOpen());
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(Closing, 1);
    EXPECT_EQ(Closed, 1);
    Owner->SetFocus();
    Pump();
    std::vector<Word> Seen;
    Owner->SetOnKeyDown([&](TObject*, Word& Key, TShiftState) {
      Seen.push_back(Key);
      Key = 0;
    });
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key('A');
    FDisplay.KeyUp(VK_MENU);
    Pump();
    Owner->SetOnKeyDown(TKeyEvent());
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), Word('A')), Seen.end());
    Open(P);
    EXPECT_TRUE(P->IsOpen());
    EXPECT_TRUE(P->HandleAllocated() && IsWindowVisible(P->Handle()));
    P->ClosePopup();
    Pump();
  }
}

TEST_F(PopupWindowTest, HidingOrMovingTheOwnerClosesTheChain) {
  for (bool Hide : {true, false}) {
    SCOPED_TRACE(Hide ? "hidden" : "moved out of view");
    auto* Host = Add<TPanel>(Form, 200, 20, 150, 60);
    auto* Box = Add<TClickBox>(Host, 10, 10, 80, 20);
    Pump();
    TTestPopup* First = NewPopup(Box);
    Open(First);
    TTestPopup* Second = NewPopup(InnerBox(First));
    Open(Second);
    if (Hide)
      Box->SetVisible(false);
    else
      SetWindowPos(Box->Handle(), nullptr, 10, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    Pump();
    EXPECT_FALSE(First->IsOpen());
    EXPECT_FALSE(Second->IsOpen());
    delete Host;
  }
}

TEST_F(PopupWindowTest, AdjustToWorkAreaShortensAPopupBelowAControlNearTheBottom) {
  // The work area ends at 728.
  struct TCase {
    bool Clips;
    TPoint At;
    TPoint WantAt;
    int WantHeight, WantWidth;
  };
  const TCase Cases[] = {
      {true, {100, 660}, {100, 660}, 68, 150},
      {true, {-30, 100}, {0, 100}, 90, 120},
      {true, {950, 100}, {950, 100}, 90, 74},
      {false, {100, 660}, {100, 660}, 90, 150},
  };
  for (const TCase& C : Cases) {
    TTestPopup* P = NewPopup(Owner);
    P->Clips = C.Clips;
    TPoint At = C.At;
    P->AdjustToWorkArea(At);
    EXPECT_EQ(At.x, C.WantAt.x);
    EXPECT_EQ(At.y, C.WantAt.y);
    EXPECT_EQ(P->Height(), C.WantHeight);
    EXPECT_EQ(P->Width(), C.WantWidth);
  }
}

// With a shorter second screen right of the first, the room is the one of the screen the popup
// starts on, whatever screen its owner is on, and a popup lying over the seam keeps its width.
TEST_F(PopupWindowTest, AdjustToWorkAreaTakesTheScreenWhereThePopupStarts) {
  FDisplay.AddScreen(RECT{1024, 0, 2048, 500}, RECT{1024, 0, 2048, 480});
  struct TCase {
    const char* Name;
    TPoint At;
    int Height;
    TPoint WantAt;
    int WantWidth, WantHeight;
  };
  const TCase Cases[] = {
      {"on the second screen", {1100, 400}, 200, {1100, 400}, 150, 80},
      {"over the seam", {950, 100}, 90, {950, 100}, 150, 90},
      {"at the second screen's right edge", {1950, 100}, 90, {1950, 100}, 98, 90},
      {"on the first screen, below the second's bottom", {100, 600}, 90, {100, 600}, 150, 90},
  };
  ASSERT_LT(Owner->ClientToScreen(TPoint{0, 0}).x, 1024);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestPopup* P = NewPopup(Owner);
    P->Clips = true;
    P->SetBounds(0, 0, 150, C.Height);
    TPoint At = C.At;
    P->AdjustToWorkArea(At);
    EXPECT_EQ(At.x, C.WantAt.x);
    EXPECT_EQ(At.y, C.WantAt.y);
    EXPECT_EQ(P->Width(), C.WantWidth);
    EXPECT_EQ(P->Height(), C.WantHeight);
  }
}

TEST_F(PopupWindowTest, ModalResultClosesOnlyWithTheCloseQueryConsent) {
  TTestPopup* P = NewPopup(Owner);
  P->SetRunsOwnLoop(true);
  int Queries = 0;
  bool Consent = false;
  P->SetOnCloseQuery([&](TObject*, bool& CanClose) {
    ++Queries;
    CanClose = Consent;
  });
  // In the loop: a refused result is cleared; the next one, with consent, closes the popup.
  P->SetOnShowing([&](TObject*) {
    P->SetModalResult(mrOk);
    PostMessage(P->Handle(), WM_USER + 7, 0, 0);
  });
  std::vector<TModalResult> SeenResults;
  P->OnTestMessage = [&] {
    SeenResults.push_back(P->ModalResult());
    Consent = true;
    P->SetModalResult(mrCancel);
  };
  P->ShowPopup(nullptr);
  EXPECT_FALSE(P->IsOpen());
  EXPECT_EQ(Queries, 2);
  EXPECT_EQ(SeenResults, std::vector<TModalResult>{mrNone});
}

TEST_F(PopupWindowTest, ListAndHookRulesGuardAgainstMisuse) {
  TTestPopup* P = NewPopup(Owner);
  EXPECT_THROW(UnregisterOpenPopup(P), EAssertionFailed);
  EXPECT_THROW(RegisterOpenPopup(nullptr), EAssertionFailed);
  EXPECT_THROW(InstallPopupHooks(), EAssertionFailed);
  Open(P);
  EXPECT_THROW(RegisterOpenPopup(P), EAssertionFailed);
  // A popup freed while open leaves the list.
  Popups.clear();
  delete P;
  EXPECT_TRUE(OpenPopups().empty());
}

// A program's popup kind whose style falls back on a controller of the program's.
class TFallbackPopup : public TTestPopup {
public:
  TFallbackPopup(TControl* AOwner, TcxStyleController* AFallback) : TTestPopup(AOwner), Fallback(AFallback) {}
  TcxContainerStyleFactory StyleClass() override;
  TcxStyleController* Fallback;
};

class TFallbackPopupStyle : public TcxContainerStyle {
public:
  using TcxContainerStyle::TcxContainerStyle;
  TcxStyleController* FallbackStyleController() override {
    auto* P = dynamic_cast<TFallbackPopup*>(Owner());
    return P ? P->Fallback : TcxContainerStyle::FallbackStyleController();
  }
};

TcxContainerStyleFactory TFallbackPopup::StyleClass() {
  return [](TPersistent* O, bool D, TcxContainerStyle* P, Byte S) { return new TFallbackPopupStyle(O, D, P, S); };
}

TEST_F(PopupWindowTest, APopupStyleKindsOwnFallbackControllerIsTaken) {
  TcxStyleController Programs(nullptr);
  Programs.NormalStyle()->SetColor(clLime);
  auto* P = new TFallbackPopup(Owner, &Programs);
  Popups.push_back(P);
  ASSERT_NE(dynamic_cast<TFallbackPopupStyle*>(P->Style()), nullptr);
  EXPECT_EQ(P->Style()->EffectiveStyleController(), &Programs);
  EXPECT_EQ(P->Style()->Color(), Programs.NormalStyle()->Color());
}

TEST_F(PopupWindowTest, UnitRoutines) {
  // Queued messages of one window in a range; a WM_QUIT met is kept.
  HWND W = Owner->Handle();
  for (UINT M : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) PostMessage(W, M, 0, 0);
  PostMessage(Other->Handle(), WM_USER + 1, 0, 0);
  EXPECT_TRUE(DiscardPendingMessages(W, WM_USER + 1, WM_USER + 2, false));
  MSG M;
  EXPECT_TRUE(PeekMessage(&M, W, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_TRUE(DiscardPendingMessages(W, WM_USER, WM_USER + 10, true));
  EXPECT_FALSE(PeekMessage(&M, W, WM_USER, WM_USER + 10, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&M, Other->Handle(), WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_FALSE(DiscardPendingMessages(W, WM_USER, WM_USER + 10, true));
  PostQuitMessage(3);
  EXPECT_FALSE(DiscardPendingMessages(nullptr, 0, 0, true));
  EXPECT_TRUE(PeekMessage(&M, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(M.wParam, 3u);
  while (PeekMessage(&M, nullptr, 0, 0, PM_REMOVE)) {
  }

  EXPECT_EQ(TopLevelAncestorWindow(Owner->Handle()), Form->Handle());
  EXPECT_EQ(TopLevelAncestorWindow(nullptr), nullptr);

  std::vector<HWND> List;
  Other->SetEnabled(false);
  DisableWindowToList(List, Owner->Handle());
  DisableWindowToList(List, Other->Handle());
  EXPECT_EQ(List, std::vector<HWND>{Owner->Handle()});
  EXPECT_FALSE(IsWindowEnabled(Owner->Handle()));
  EnableWindowsFromList(List);
  EXPECT_TRUE(IsWindowEnabled(Owner->Handle()));
  EXPECT_FALSE(IsWindowEnabled(Other->Handle()));

  EXPECT_TRUE(BelongsToOwnerForm(Owner, Other->Handle()));
  EXPECT_TRUE(BelongsToOwnerForm(Owner, Form->Handle()));
  TTestPopup* P = NewPopup(Owner);
  Open(P);
  // A popup opened from a control of the form belongs to the form's chain.
  EXPECT_TRUE(BelongsToOwnerForm(Owner, P->Handle()));
  EXPECT_FALSE(BelongsToOwnerForm(P, Form->Handle()));
  EXPECT_TRUE(ControlOwnsWindow(Owner, P->Handle(), true));
  EXPECT_TRUE(ControlOwnsWindow(Form, Owner->Handle(), true));
  EXPECT_FALSE(ControlOwnsWindow(Form, Owner->Handle(), false));
  EXPECT_TRUE((TcxCustomPopupWindow::StaticClass() != nullptr));
}

TEST_F(PopupWindowTest, CloseAndRefocusMessageReturnsTheFocusToTheOwner) {
  TTestPopup* P = NewPopup(Owner);
  Open(P, InnerBox(P));
  ASSERT_EQ(GetFocus(), InnerBox(P)->Handle());
  P->PostCloseAndRefocus();
  Pump();
  EXPECT_FALSE(P->IsOpen());
  EXPECT_EQ(GetFocus(), Owner->Handle());
}

// A popup that held the focus and is hidden gives the focus its window leaves to the form on to
// its owner; a focus taken by another control, or a popup that never held the focus, is left alone.
TEST_F(PopupWindowTest, AHiddenFocusTakingPopupHandsTheFormsFocusToItsOwner) {
  struct TCase {
    const char* name;
    bool takesFocus;
    bool toOther;  // another control takes the focus, which closes the popup
    bool ownerFocused;
  };
  const TCase cases[] = {
      {"taking the focus, closed", true, false, true},
      {"taking the focus, another control focused", true, true, false},
      {"not taking the focus, closed", false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetFocus(Form->Handle());
    Pump();
    TTestPopup* P = NewPopup(Owner, c.takesFocus);
    Open(P, c.takesFocus ? InnerBox(P) : nullptr);
    ASSERT_TRUE(P->IsOpen());
    ASSERT_EQ(GetFocus(), c.takesFocus ? InnerBox(P)->Handle() : Form->Handle());
    if (c.toOther) Other->SetFocus();
    else P->ClosePopup();
    Pump();
    ASSERT_FALSE(P->IsOpen());
    EXPECT_EQ(GetFocus(), c.ownerFocused ? Owner->Handle() : c.toOther ? Other->Handle() : Form->Handle());
  }
}

TEST_F(PopupWindowTest, EscapeWithTheMouseCapturedOnlyReleasesTheCapture) {
  TTestPopup* P = NewPopup(Owner);
  Open(P);
  SetCapture(P->Handle());
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(P->IsOpen());
}

TEST_F(PopupWindowTest, ShortcutsReachTheOwnerFormAfterThePopup) {
  TTestPopup* P = NewPopup(Owner);
  std::vector<TObject*> Order;
  P->SetOnShortCut([&](TMessage&, bool& Handled) { Order.push_back(P), Handled = false; });
  Form->SetOnShortCut([&](TMessage&, bool& Handled) { Order.push_back(Form), Handled = true; });
  Open(P, InnerBox(P));
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key('S');
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  ASSERT_GE(Order.size(), 2u);
  EXPECT_EQ(Order[0], P);
  EXPECT_EQ(Order[1], Form);
}

TEST_F(PopupWindowTest, ChangingTakesFocusWhileOpenShowsThePopupAgainTheOtherWay) {
  TTestPopup* P = NewPopup(Owner);
  Owner->SetFocus();
  Open(P);
  ASSERT_EQ(GetActiveWindow(), P->Handle());
  int Closed = 0, Shown = 0;
  P->SetOnClosed([&](TObject*) { ++Closed; });
  P->SetOnShowing([&](TObject*) { ++Shown; });
  P->SetTakesFocus(false);
  Pump();
  EXPECT_EQ(Closed, 1);
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(P->IsOpen());
  EXPECT_TRUE(IsWindowVisible(P->Handle()));
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_TRUE(GetWindowLong(P->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  // Freeing the owner leaves an open popup that closes without it.
  delete Owner;
  Owner = nullptr;
  EXPECT_EQ(P->OwnerControl(), nullptr);
  P->ClosePopup();
  EXPECT_FALSE(P->IsOpen());
}

TEST_F(PopupWindowTest, TheMouseHooksNameTheControlEnteredOrLeft) {
  TTestPopup* P = NewPopup(Owner, false);
  Open(P);
  TClickBox* Box = InnerBox(P);
  MoveTo(Box, 5, 5);
  MoveTo(P, 120, 70);
  MoveTo(Other, 5, 5);
  using Entry = std::pair<std::string, TControl*>;
  EXPECT_EQ(P->MouseLog, (std::vector<Entry>{{"enter", Box}, {"leave", Box}, {"enter", P}, {"leave", P}}));
}

TEST_F(PopupWindowTest, RendersItsFrameOverTheForm) {
  TTestPopup* P = NewPopup(Owner);
  P->Style()->SetColor(clInfoBk);
  Open(P);
  Review(Form, "popup-owner-form");
  Review(P, "popup-window");
  const COLORREF Frame = ColorToRGB(clWindowText) & 0xFFFFFF;
  EXPECT_EQ(ScreenAt(P, 0, 0), Frame);
  EXPECT_EQ(ScreenAt(P, 149, 89), Frame);
  EXPECT_EQ(ScreenAt(P, 100, 60), static_cast<COLORREF>(ColorToRGB(clInfoBk) & 0xFFFFFF));
}

}  // namespace
