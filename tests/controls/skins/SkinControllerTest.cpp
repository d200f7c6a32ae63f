// The skin controller: which windows get controllers, how forms choose their skin, and how the
// controllers follow their windows.
#include "SkinFormFixture.h"

#include "Streaming.h"

#include <algorithm>

namespace {

class TMyButton : public TButton {
public:
  using TButton::TButton;
};
class TMyPanel : public TPanel {
public:
  using TPanel::TPanel;
};

String PainterName(TdxSkinWinController* AController) {
  String Name;
  GetSkinPainterName(AController, Name);
  return Name;
}

}  // namespace

TEST_F(TSkinFormTest, FormsAndPlainControlsGetControllersOnceTheirCreationIsHandled) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  auto* Button = Add<TButton>(F, 10, 10, 80, 24, "Plain");
  auto* MyButton = Add<TMyButton>(F, 10, 40, 80, 24, "Derived");
  auto* Panel = Add<TPanel>(F, 100, 10, 80, 40);
  auto* MyPanel = Add<TMyPanel>(F, 100, 60, 80, 40);
  F->HandleNeeded();
  Button->HandleNeeded();
  EXPECT_EQ(FindWinController(F->Handle()), nullptr);  // not before the posted creation is handled
  ShowAndPaint(F);
  ASSERT_NE(FormController(F), nullptr);
  EXPECT_TRUE(FormController(F)->IsSkinActive());
  EXPECT_EQ(PainterName(FormController(F)), "Office2007Blue");
  EXPECT_NE(dynamic_cast<TdxSkinButtonController*>(FindWinController(Button->Handle())), nullptr);
  EXPECT_NE(dynamic_cast<TdxSkinPanelController*>(FindWinController(Panel->Handle())), nullptr);
  EXPECT_EQ(FindWinController(MyButton->Handle()), nullptr);
  EXPECT_EQ(FindWinController(MyPanel->Handle()), nullptr);
  EXPECT_EQ(FindWinController(Button->Handle())->ParentController(), FormController(F));
}

// Another module that registers the same names talks to the skinned windows with the same ids.
TEST_F(TSkinFormTest, TheFormMessagesAreRegisteredUnderTheirNames) {
  struct {
    UINT Id;
    const char* Name;
  } cases[] = {{WM_POSTREDRAW(), "WM_POSTREDRAW"},
               {WM_CHILDCHANGED(), "WM_CHILDCHANGED"},
               {WM_POSTCREATE(), "WM_POSTCREATE"},
               {WM_POSTCHECKRGN(), "WM_POSTCHECKRGN"}};
  for (const auto& c : cases) {
    EXPECT_NE(0u, c.Id) << c.Name;
    EXPECT_EQ(c.Id, RegisterWindowMessage(c.Name)) << c.Name;
  }
}

TEST_F(TSkinFormTest, UseSkinsSwitchesEveryFormAtOnce) {
  TdxSkinController* Controller = MakeController();
  TForm* A = NewForm(20, 20, 300, 200);
  TForm* B = NewForm(340, 20, 300, 200);
  ShowAndPaint(A);
  ShowAndPaint(B);
  RECT SkinnedClient;
  GetClientRect(A->Handle(), &SkinnedClient);
  Controller->SetUseSkins(false);
  for (TForm* F : {A, B}) {
    EXPECT_FALSE(FormController(F)->IsSkinActive());
    EXPECT_FALSE(FormController(F)->HasRegion());
  }
  RECT SystemClient;
  GetClientRect(A->Handle(), &SystemClient);
  EXPECT_NE(SystemClient.bottom, SkinnedClient.bottom);  // the system frame and caption are back
  Controller->SetUseSkins(true);
  Pump();
  for (TForm* F : {A, B}) EXPECT_TRUE(FormController(F)->IsSkinActive());
  RECT Again;
  GetClientRect(A->Handle(), &Again);
  EXPECT_EQ(Again.bottom, SkinnedClient.bottom);
}

TEST_F(TSkinFormTest, OnSkinFormRefusesOrRenamesPerForm) {
  TdxSkinController* Controller = MakeController();
  TForm* Refused = NewForm(20, 20, 200, 150, "Refused");
  TForm* Renamed = NewForm(240, 20, 200, 150, "Renamed");
  TForm* Plain = NewForm(460, 20, 200, 150, "Plain");
  // by value: a controller is asked once more as it is destroyed, after this body ended
  Controller->SetOnSkinForm([=](TObject*, TCustomForm* AForm, String& AName, bool& AUse) {
    if (AForm == Refused) AUse = false;
    if (AForm == Renamed) AName = "Black";
  });
  for (TForm* F : {Refused, Renamed, Plain}) ShowAndPaint(F);
  EXPECT_FALSE(FormController(Refused)->IsSkinActive());
  EXPECT_EQ(PainterName(FormController(Renamed)), "Black");
  EXPECT_EQ(PainterName(FormController(Plain)), "Office2007Blue");
}

TEST_F(TSkinFormTest, UnknownSkinNameLeavesFormsUnskinned) {
  MakeController("NoSuchSkin");
  TForm* F = NewForm(20, 20, 200, 150);
  ShowAndPaint(F);
  ASSERT_NE(FormController(F), nullptr);
  EXPECT_FALSE(FormController(F)->IsSkinActive());
}

TEST_F(TSkinFormTest, FormAnsweringTheOptOutQueryStaysUnskinned) {
  MakeController();
  TForm* F = NewForm(20, 20, 200, 150);
  TWndMethod Original = F->WindowProc();
  F->SetWindowProc([&](TMessage& M) {
    if (M.Msg == SkinRefusalQueryMessage() && SkinRefusalQueryMessage() != 0)
      M.Result = 1;
    else
      Original(M);
  });
  ShowAndPaint(F);
  ASSERT_NE(FormController(F), nullptr);
  EXPECT_FALSE(FormController(F)->IsSkinActive());
  FormController(F)->UnhookWindow();
  F->SetWindowProc(Original);
}

TEST_F(TSkinFormTest, WithTwoControllersTheOldestHasTheLastWord) {
  TdxSkinController* Oldest = MakeController();
  auto Newest = std::make_unique<TdxSkinController>(nullptr);
  Oldest->SetOnSkinForm([](TObject*, TCustomForm*, String& AName, bool&) { AName = "Silver"; });
  Newest->SetOnSkinForm([](TObject*, TCustomForm*, String& AName, bool&) { AName = "Caramel"; });
  TForm* F = NewForm(20, 20, 200, 150);
  ShowAndPaint(F);
  RefreshWinControllers();
  EXPECT_EQ(PainterName(FormController(F)), "Silver");
  Newest.reset();
  EXPECT_EQ(PainterName(FormController(F)), "Silver");
}

// The last word of a controller being destroyed is still heard: with it the only one, the forms
// keep the skin it gives them.
TEST_F(TSkinFormTest, ADyingControllerIsAskedOnceMoreWhileStillListed) {
  TdxSkinController* Dying = MakeController();
  TForm* F = NewForm(20, 20, 200, 150);
  ShowAndPaint(F);
  ASSERT_TRUE(FormController(F)->IsSkinActive());
  int Asked = 0, Listed = 0;
  Dying->SetOnSkinForm([&](TObject*, TCustomForm* AForm, String& AName, bool&) {
    ++Asked;
    Listed += static_cast<int>(std::count(SkinControllers().begin(), SkinControllers().end(), Dying));
    if (AForm == F) AName = "Caramel";
  });
  delete Dying;
  FController = nullptr;
  EXPECT_GE(Asked, 1);
  EXPECT_EQ(Listed, Asked);
  EXPECT_TRUE(SkinControllers().empty());
  EXPECT_EQ(PainterName(FormController(F)), "Caramel");
}

TEST_F(TSkinFormTest, ARecreatedWindowGetsAControllerThatGoesWithIt) {
  MakeController();
  TForm* F = NewForm(20, 20, 200, 150);
  TWndMethod Original = F->WindowProc();
  ShowAndPaint(F);
  ASSERT_NE(FormController(F), nullptr);
  HWND OldHandle = F->Handle();
  int Count = WinControllerCount();
  // The old window's destruction frees its controller; the new window gets its own.
  F->RecreateWnd();
  Pump();
  F->HandleNeeded();
  Pump();
  ASSERT_NE(F->Handle(), OldHandle);
  EXPECT_EQ(FindWinController(OldHandle), nullptr);
  TdxSkinWinController* Controller = FindWinControllerByControl(F);
  ASSERT_NE(Controller, nullptr);
  EXPECT_EQ(Controller->Handle(), F->Handle());
  EXPECT_EQ(WinControllerCount(), Count);
  F->DestroyHandle();
  EXPECT_EQ(FindWinControllerByControl(F), nullptr);
  EXPECT_EQ(WinControllerCount(), Count - 1);
  EXPECT_TRUE(F->WindowProc() == Original);  // the window procedure is the form's own again
}

TEST_F(TSkinFormTest, AWindowGoneBeforeItsPostedCreationGetsNoController) {
  MakeController();
  TForm* F = NewForm(20, 20, 200, 150);
  F->HandleNeeded();
  F->DestroyHandle();  // the creation message is still queued
  int Count = WinControllerCount();
  Pump();
  EXPECT_EQ(WinControllerCount(), Count);
  EXPECT_EQ(FindWinControllerByControl(F), nullptr);
}

// A window made before the unit started is taken when its creation is posted to the unit, once;
// a posted handle of a window already gone is ignored.
TEST_F(TSkinFormTest, APostedWindowTheHookDidNotSeeMadeGetsItsController) {
  FinalizedxSkinsForm();
  TForm* Older = NewForm(20, 20, 200, 150);
  Older->HandleNeeded();
  TForm* Gone = NewForm(240, 20, 200, 150);
  Gone->HandleNeeded();
  HWND GoneHandle = Gone->Handle();
  Gone->DestroyHandle();
  InitializedxSkinsForm();
  MakeController();
  Pump();
  ASSERT_EQ(FindWinController(Older->Handle()), nullptr);
  int Count = WinControllerCount();
  for (HWND Window : {Older->Handle(), GoneHandle, Older->Handle(), HWND(nullptr)})
    PostMessage(SkinControllerMessageWindow(), WM_POSTCREATE(), 0, reinterpret_cast<LPARAM>(Window));
  Pump();
  TdxSkinFormController* Controller = FormController(Older);
  ASSERT_NE(Controller, nullptr);
  EXPECT_TRUE(Controller->IsSkinActive());
  EXPECT_EQ(WinControllerCount(), Count + 1);
  EXPECT_EQ(FindWinController(GoneHandle), nullptr);
  EXPECT_EQ(FindWinControllerByControl(Gone), nullptr);
}

namespace {

// A controller as a designer holds it on the form being designed.
class TDesignedSkinController : public TdxSkinController {
public:
  TDesignedSkinController() : TdxSkinController(nullptr) { SetDesigning(true); }
};

}  // namespace

// OnSkinControl leaves a control with the system look; a controller in design mode is not asked,
// neither for controls nor for forms.
TEST_F(TSkinFormTest, OnSkinControlRefusesControlsAndDesignedControllersAreNotAsked) {
  TdxSkinController* Running = MakeController();
  std::vector<TWinControl*> Asked;
  auto Designed = std::make_unique<TDesignedSkinController>();
  bool DesignedAsked = false;
  Designed->SetOnSkinControl([&](TObject*, TWinControl*, bool& Use) {
    DesignedAsked = true;
    Use = true;
  });
  Designed->SetOnSkinForm([&](TObject*, TCustomForm*, String& AName, bool&) {
    DesignedAsked = true;
    AName = "Caramel";
  });
  TForm* F = NewForm(20, 20, 300, 200);
  auto* Kept = Add<TButton>(F, 10, 10, 80, 24, "Kept");
  auto* Refused = Add<TButton>(F, 10, 40, 80, 24, "Refused");
  Running->SetOnSkinControl([&](TObject* Sender, TWinControl* C, bool& Use) {
    EXPECT_EQ(Sender, Running);
    Asked.push_back(C);
    Use = C != Refused;
  });
  ShowAndPaint(F);
  RefreshWinControllers();
  ASSERT_NE(FormController(F), nullptr);
  EXPECT_EQ(PainterName(FormController(F)), "Office2007Blue");
  TdxSkinWinController* KeptController = FindWinController(Kept->Handle());
  TdxSkinWinController* RefusedController = FindWinController(Refused->Handle());
  ASSERT_NE(KeptController, nullptr);
  ASSERT_NE(RefusedController, nullptr);
  EXPECT_TRUE(KeptController->IsSkinActive());
  EXPECT_FALSE(RefusedController->IsSkinActive());
  EXPECT_TRUE(KeptController->IsSkinnedControl());
  EXPECT_FALSE(RefusedController->IsSkinnedControl());
  EXPECT_NE(std::find(Asked.begin(), Asked.end(), Refused), Asked.end());
  EXPECT_FALSE(DesignedAsked);
  // without the handler the control is skinned as UseSkins says
  Running->SetOnSkinControl(nullptr);
  EXPECT_TRUE(RefusedController->IsSkinnedControl());
}

namespace {

// A program's own button controller, with a view info of its own.
class TOwnButtonViewInfo : public TdxSkinButtonViewInfo {
public:
  using TdxSkinButtonViewInfo::TdxSkinButtonViewInfo;
};
class TOwnButtonController : public TdxSkinButtonController {
public:
  using TdxSkinButtonController::TdxSkinButtonController;
  TdxSkinCustomControlViewInfo* CreateViewInfo() override { return new TOwnButtonViewInfo(this); }
};
TdxSkinWinController* MakeOwnButtonController(HWND AHandle) { return new TOwnButtonController(AHandle); }
TdxSkinWinControllerClass ChooseOwnButtonController(HWND AHandle) {
  TdxSkinWinControllerClass Class = SkinControllerClassForWindow(AHandle);
  return Class && dynamic_cast<TButton*>(FindControl(AHandle)) ? &MakeOwnButtonController : Class;
}

}  // namespace

TEST_F(TSkinFormTest, AControllerKindsOwnViewInfoIsTheOneItHolds) {
  auto* Saved = dxSkinControllerClassChooser;
  dxSkinControllerClassChooser = &ChooseOwnButtonController;
  struct TRestore {
    decltype(Saved) S;
    ~TRestore() { dxSkinControllerClassChooser = S; }
  } Restore{Saved};
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  auto* Button = Add<TButton>(F, 10, 10, 80, 24, "Own");
  ShowAndPaint(F);
  auto* C = dynamic_cast<TOwnButtonController*>(FindWinController(Button->Handle()));
  ASSERT_NE(C, nullptr);
  EXPECT_NE(dynamic_cast<TOwnButtonViewInfo*>(C->ViewInfo()), nullptr);
}

namespace {

// A main window whose layout carries the skin controller and binds its two events to its methods.
class TSkinnedLayoutForm : public TForm {
  VC_DECLARE_CLASS(TSkinnedLayoutForm, TForm)
public:
  explicit TSkinnedLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  void SkinForm(TObject*, TCustomForm* AForm, String& ASkinName, bool& AUseSkin) {
    if (AForm->Caption() == "Refused") AUseSkin = false;
    if (AForm->Caption() == "Renamed") ASkinName = "Black";
  }
  void SkinControl(TObject*, TWinControl* AControl, bool& AUseSkin) { AUseSkin = AControl->Name() != "Refused"; }
};
VC_IMPLEMENT_CLASS(TSkinnedLayoutForm) {
  c.Method("SkinForm", &TSkinnedLayoutForm::SkinForm);
  c.Method("SkinControl", &TSkinnedLayoutForm::SkinControl);
}

const char* const kSkinnedLayout = R"(object SkinnedLayout: TSkinnedLayoutForm
  Caption = 'Main'
  object Kept: TButton
    Left = 10
    Top = 10
    Width = 80
    Height = 24
  end
  object Refused: TButton
    Left = 10
    Top = 40
    Width = 80
    Height = 24
  end
  object dxSkinController: TdxSkinController
    SkinName = 'Office2007Blue'
    OnSkinForm = SkinForm
    OnSkinControl = SkinControl
  end
end
)";

}  // namespace

// The controller's two events are stored with the window that carries it: a layout binds them to
// the window's methods, and they decide per form and per control as when set from code.
TEST_F(TSkinFormTest, TheEventsALayoutBindsDecidePerFormAndControl) {
  RegisterClasses({TSkinnedLayoutForm::StaticClass(), TdxSkinController::StaticClass(), TButton::StaticClass()});
  auto* Main = new TSkinnedLayoutForm(nullptr);
  Main->AfterConstruction();
  ReadComponentFromText(kSkinnedLayout, Main);
  FForms.push_back(Main);
  auto* Controller = dynamic_cast<TdxSkinController*>(Main->FindComponent("dxSkinController"));
  ASSERT_NE(Controller, nullptr);
  EXPECT_TRUE(Controller->OnSkinForm().Assigned());
  EXPECT_TRUE(Controller->OnSkinControl().Assigned());
  Main->SetPosition(poDesigned);
  Main->SetBounds(20, 20, 300, 200);
  ShowAndPaint(Main);
  struct {
    const char* Caption;
    const char* Painter;  // empty: the system look
  } Cases[] = {{"Refused", ""}, {"Renamed", "Black"}, {"Plain", "Office2007Blue"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Caption);
    TForm* F = NewForm(340, 20, 200, 150, Case.Caption);
    ShowAndPaint(F);
    ASSERT_NE(FormController(F), nullptr);
    EXPECT_EQ(PainterName(FormController(F)), Case.Painter);
  }
  EXPECT_EQ(PainterName(FormController(Main)), "Office2007Blue");
  auto* Kept = dynamic_cast<TWinControl*>(Main->FindComponent("Kept"));
  auto* Refused = dynamic_cast<TWinControl*>(Main->FindComponent("Refused"));
  ASSERT_NE(Kept, nullptr);
  ASSERT_NE(Refused, nullptr);
  ASSERT_NE(FindWinController(Kept->Handle()), nullptr);
  ASSERT_NE(FindWinController(Refused->Handle()), nullptr);
  EXPECT_TRUE(FindWinController(Kept->Handle())->IsSkinnedControl());
  EXPECT_FALSE(FindWinController(Refused->Handle())->IsSkinnedControl());
  // the stored layout of the window names the handlers again
  const String Text = WriteComponentToText(Main);
  EXPECT_NE(Text.find("OnSkinForm = SkinForm"), String::npos) << Text;
  EXPECT_NE(Text.find("OnSkinControl = SkinControl"), String::npos) << Text;
}
