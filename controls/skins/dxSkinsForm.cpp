/*
 * Draws the windows of one thread with skins by taking over their window procedures. A message
 * hook notes a window at its creation and posts its handle to a hidden message window; when the
 * post arrives, or earlier if a form is shown first, the window gets a controller of the class its
 * kind calls for. The skin controller components, asked from newest to oldest, decide which
 * painter a form uses, and RefreshWinControllers repeats that decision whenever one of them
 * changes. Both lists, the pending windows and the hooks live in the single state that FormUnit
 * returns. InitializedxSkinsForm must run before windows can be caught, and FinalizedxSkinsForm
 * gives the windows their own procedures back.
 */
#include "dxSkinsForm.h"

#include "ExtCtrls.h"
#include "Gdi.h"
#include "StdCtrls.h"
#include "StdCtl.h"
#include "cxClasses.h"
#include "cxGeometry.h"
#include "cxGraphics.h"
#include "dxUxTheme.h"

#include <algorithm>
#include <map>
#include <strings.h>

namespace {

// A controller placed on a form being designed speaks only for that designer.
bool InDesignMode(TdxSkinController* AController) {
  return AController->ComponentState().Contains(csDesigning);
}

// The control that stood behind a window when it was created. AttachPending compares it with the
// control found later, because the window may have changed hands in between.
struct TPendingWindow {
  TWinControl* Control = nullptr;
};

struct TUnitState {
  bool Started = false;
  bool UseSkins = true;
  // Not owned: a component enters in its constructor and leaves in its destructor, so the order is
  // that of creation.
  std::vector<TdxSkinController*> SkinControllers;
  // Owned here; the raw pointers handed out elsewhere are valid until RemoveWinController.
  std::vector<std::unique_ptr<TdxSkinWinController>> WinControllers;
  // Windows seen at creation but not yet given a controller, by handle.
  std::map<HWND, TPendingWindow> Pending;
  HWND MessageWindow = nullptr;
  HHOOK Hook = nullptr;
  // Registered message numbers, zero until InitializedxSkinsForm has run.
  UINT PostRedraw = 0, ChildChanged = 0, PostCreate = 0, PostCheckRgn = 0;
  TFlatSBSetScrollPos SavedSetScrollPos = nullptr;
  TFlatSBSetScrollInfo SavedSetScrollInfo = nullptr;
};

// Built at the first call, so a skin controller constructed before the unit starts still finds a
// list to join.
TUnitState& FormUnit() {
  static TUnitState State;
  return State;
}

// The buffer starts zeroed, so a failed call gives an empty string; a longer name is cut at 255
// characters.
String WindowClassName(HWND AHandle) {
  char Buffer[256] = {};
  GetClassName(AHandle, Buffer, sizeof(Buffer));
  return Buffer;
}

bool SameText(const String& A, const char* B) { return strcasecmp(A.c_str(), B) == 0; }


// Stores the position as asked but suppresses the redraw for a skinned window, whose bar would
// otherwise be painted unskinned. For example, redraw TRUE reaches the saved function as FALSE
// when the window has an active controller, and unchanged when it has none.
int WrappedSetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  return FormUnit().SavedSetScrollPos(hwnd, bar, pos, HasActiveWinController(hwnd) ? FALSE : redraw);
}

int WrappedSetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw) {
  return FormUnit().SavedSetScrollInfo(hwnd, bar, si, HasActiveWinController(hwnd) ? FALSE : redraw);
}

// Gives a controller class the form of a plain function pointer, which the class chooser can
// return. The caller takes ownership of the new object.
template <class T>
TdxSkinWinController* CreateController(HWND AHandle) {
  return new T(AHandle);
}

// Null covers several cases alike: no registry, an empty name, an unknown name, or a registered
// painter that is not a skin painter.
TdxSkinLookAndFeelPainter* SkinPainterByName(const String& AName) {
  TcxCustomLookAndFeelPainterClass Painter = nullptr;
  TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
  if (!Registry || AName.empty() || !Registry->PainterByName(AName, Painter)) return nullptr;
  return dynamic_cast<TdxSkinLookAndFeelPainter*>(Painter);
}

void HandleMessageWindow(TMessage& Message);

}  // namespace

UINT WM_POSTREDRAW() { return FormUnit().PostRedraw; }
UINT WM_CHILDCHANGED() { return FormUnit().ChildChanged; }
UINT WM_POSTCREATE() { return FormUnit().PostCreate; }
UINT WM_POSTCHECKRGN() { return FormUnit().PostCheckRgn; }
HWND SkinControllerMessageWindow() { return FormUnit().MessageWindow; }
int WinControllerCount() { return static_cast<int>(FormUnit().WinControllers.size()); }
const std::vector<TdxSkinController*>& SkinControllers() { return FormUnit().SkinControllers; }

// Can be pointed at another function to choose controllers differently; AttachPending calls it,
// and a null answer leaves the window alone.
TdxSkinWinControllerClass (*dxSkinControllerClassChooser)(HWND AHandle) = &SkinControllerClassForWindow;

// ---------------------------------------------------------------------------------------------
// TdxSkinController

VC_IMPLEMENT_CLASS(TdxSkinController) {
  // The default agrees with the value InitializedxSkinsForm gives the shared flag.
  c.Property("UseSkins", &TdxSkinController::UseSkins, &TdxSkinController::SetUseSkins).Default(true);
  c.Property("OnSkinForm", &TdxSkinController::OnSkinForm, &TdxSkinController::SetOnSkinForm);
  c.Property("OnSkinControl", &TdxSkinController::OnSkinControl, &TdxSkinController::SetOnSkinControl);
}

TdxSkinController::TdxSkinController(TComponent* AOwner) : TcxLookAndFeelController(AOwner) {
  // Joins the list before refreshing, so this controller already has a say in the forms' painters.
  FormUnit().SkinControllers.push_back(this);
  RefreshWinControllers();
}

TdxSkinController::~TdxSkinController() {
  // The forms are decided once more with this controller still heard, then it leaves.
  RefreshWinControllers();
  auto& List = FormUnit().SkinControllers;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

bool TdxSkinController::UseSkins() const { return FormUnit().UseSkins; }

// The flag belongs to the unit, not to this component, so setting it on one controller changes it
// for all of them. Look-and-feel listeners are told first, then the window controllers choose
// their painters again.
void TdxSkinController::SetUseSkins(bool Value) {
  if (FormUnit().UseSkins == Value) return;
  FormUnit().UseSkins = Value;
  if (TcxLookAndFeel* Root = CurrentRootLookAndFeel()) Root->NotifyAllValuesChanged();
  RefreshWinControllers();
}

bool TdxSkinController::DoSkinControl(TWinControl* AControl) {
  if (!AControl) return false;
  // Without a handler the answer stays true; a handler can turn it to false for a single control.
  bool Result = true;
  if (FOnSkinControl.Assigned()) FOnSkinControl(this, AControl, Result);
  return Result;
}

TdxSkinLookAndFeelPainter* TdxSkinController::GetFormSkinPainter(TCustomForm* AForm) {
  String Name;
  bool Use = false;
  // A form answering 1 refuses skins, so the handler starts from an empty name and false, yet it
  // is still asked and may supply a skin. A form without a window handle cannot be asked and is
  // treated as willing.
  if (!AForm || !AForm->HandleAllocated() || SendMessage(AForm->Handle(), SkinRefusalQueryMessage(), 0, 0) != 1) {
    Name = SkinName();
    Use = UseSkins();
  }
  return DoSkinForm(AForm, Name, Use);
}

TdxSkinLookAndFeelPainter* TdxSkinController::DoSkinForm(TCustomForm* AForm, String& ASkinName, bool& AUseSkin) {
  if (!AForm) return nullptr;
  // The handler may change both the name and the flag, so the painter is looked up after it has
  // run.
  if (FOnSkinForm.Assigned()) FOnSkinForm(this, AForm, ASkinName, AUseSkin);
  return AUseSkin ? SkinPainterByName(ASkinName) : nullptr;
}

void TdxSkinController::RefreshControllers() { RefreshWinControllers(); }

// The refresh in the constructor ran before the stored properties and handlers were read in, so
// the forms are decided again with them.
void TdxSkinController::Loaded() {
  TcxLookAndFeelController::Loaded();
  RefreshControllers();
}

void TdxSkinController::MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxLookAndFeelController::MasterChanged(Sender, AChangedValues);
  RefreshControllers();
}

void TdxSkinController::MasterDestroying(TcxLookAndFeel* Sender) {
  TcxLookAndFeelController::MasterDestroying(Sender);
  RefreshControllers();
}

// ---------------------------------------------------------------------------------------------
// TdxSkinWinController

TdxSkinWinController::TdxSkinWinController(HWND AHandle) {
  // The thunk must exist before SetHandle, which hooks the window and may install it at once.
  FThunk = MakeWndProc([this](HWND H, UINT Msg, WPARAM W, LPARAM L) {
    TMessage Message{Msg, W, L, 0};
    WndProc(Message);
    (void)H;
    return Message.Result;
  });
  SetHandle(AHandle);
}

TdxSkinWinController::~TdxSkinWinController() {
  // The window is unhooked before the thunk is freed; in the other order its next message would
  // call freed code.
  UntrackMouseLeave(this);
  InvalidateObjectLinks(this);
  UnhookWindow();
  FreeWndProc(FThunk);
}

bool TdxSkinWinController::IsSkinActive() {
  // A controller with a parent ignores its own painter, here and in SkinPainter, so an MDI client
  // follows the form around it.
  if (FParentController) return FParentController->IsSkinActive();
  return FSkinPainter != nullptr;
}

TdxSkinWinController* TdxSkinWinController::GetParentController(HWND AHandle) {
  // Null also when the form around the MDI client has no controller yet; AddWinController then
  // leaves the client without a parent.
  return IsMDIClient(AHandle) ? FindWinController(GetParent(AHandle)) : nullptr;
}

bool TdxSkinWinController::IsSkinnedControl() {
  // This starting value stands when no controller outside design mode is found. Otherwise the
  // newest controller that agrees settles it, and the result is false when all of them decline.
  bool Result = FormUnit().UseSkins && FControl;
  if (!FControl) return Result;
  auto& List = FormUnit().SkinControllers;
  for (auto It = List.rbegin(); It != List.rend(); ++It) {
    if (InDesignMode(*It)) continue;
    Result = (*It)->DoSkinControl(FControl);
    if (Result) break;
  }
  return Result;
}

void TdxSkinWinController::HookWindow() {
  if (!FHandle) return;
  // Refresh hooks again and again. Without unhooking first, the second call would save this
  // controller's own procedure as the previous one, and passing a message on would never end.
  UnhookWindow();
  // A window with a control is hooked through the control's WindowProc, any other through its
  // Windows procedure; a hook therefore fills one of the two saved fields.
  if (FControl) {
    FSavedWndMethod = FControl->WindowProc();
    FControl->SetWindowProc(TWndMethod(this, &TdxSkinWinController::MainWndProc));
    FMethodHooked = true;
  } else {
    FSavedWndProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FThunk)));
  }
}

void TdxSkinWinController::UnhookWindow() {
  if (FMethodHooked) {
    if (FControl) FControl->SetWindowProc(FSavedWndMethod);
    FMethodHooked = false;
    FSavedWndMethod = TWndMethod();
  }
  if (FSavedWndProc) {
    // The window may already be gone, in which case there is nothing to restore, but the saved
    // pointer is still cleared.
    if (IsWindow(FHandle)) SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FSavedWndProc));
    FSavedWndProc = nullptr;
  }
}

void TdxSkinWinController::WndProc(TMessage& Message) { CallDefaultWndProc(Message); }

// Passes the message to whichever procedure HookWindow saved, or to the system default when
// nothing is hooked.
void TdxSkinWinController::CallDefaultWndProc(TMessage& Message) {
  if (FSavedWndProc)
    Message.Result = CallWindowProc(FSavedWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
  else if (FSavedWndMethod.Assigned())
    FSavedWndMethod(Message);
  else
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

bool TdxSkinWinController::IsMDIChild(HWND AHandle) {
  auto* Form = dynamic_cast<TCustomForm*>(FindControl(AHandle));
  return Form && Form->FormStyle() == fsMDIChild;
}

bool TdxSkinWinController::IsMDIClient(HWND AHandle) { return SameText(WindowClassName(AHandle), "MDICLIENT"); }
bool TdxSkinWinController::IsMessageForm(HWND AHandle) { return SameText(WindowClassName(AHandle), "TMessageForm"); }

void TdxSkinWinController::SetHandle(HWND AHandle) {
  // Unhooking comes first because it works on the old handle and control, which the next lines
  // replace.
  UnhookWindow();
  FHandle = AHandle;
  FControl = FindControl(AHandle);
  Refresh();
}

// With AUpdateNow the window and its children paint before the call returns; otherwise they wait
// for their paint messages.
void TdxSkinWinController::Redraw(bool AUpdateNow) {
  if (!IsWindow(FHandle)) return;
  RedrawWindow(FHandle, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | (AUpdateNow ? RDW_UPDATENOW : 0));
}

// Neither moves nor resizes: SWP_FRAMECHANGED makes Windows ask again for the frame's
// measurements, so a skin's different border takes effect.
void TdxSkinWinController::FrameChanged() {
  if (IsWindow(FHandle))
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TdxSkinWinController::Refresh() {
  HookWindow();
  FrameChanged();
  // One child without a window of its own, such as a label, is enough to make the repaint
  // immediate.
  bool HasGraphicChild = false;
  if (FControl)
    for (int I = 0; I < FControl->ControlCount(); ++I)
      if (!dynamic_cast<TWinControl*>(FControl->Controls(I))) HasGraphicChild = true;
  Redraw(HasGraphicChild);
}

TdxSkinLookAndFeelPainter* TdxSkinWinController::SkinPainter() const {
  return FParentController ? FParentController->SkinPainter() : FSkinPainter;
}

// Callers must accept null even for a skinned window, since a painter answers null once its skin
// is no longer registered.
TdxSkinLookAndFeelPainterInfo* TdxSkinWinController::SkinInfo() const {
  TdxSkinLookAndFeelPainter* Painter = SkinPainter();
  return Painter ? Painter->PainterSkinInfo() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Unit routines

TdxSkinWinControllerClass SkinControllerClassForWindow(HWND AHandle) {
  // Tested by window class before the control lookup, so an MDI client gets its controller even if
  // no control stands behind it.
  if (TdxSkinWinController::IsMDIClient(AHandle)) return &CreateController<TdxSkinFormController>;
  TWinControl* Control = FindControl(AHandle);
  if (!Control) return nullptr;
  String Name = Control->ClassName();
  // Panels and buttons must match by exact class name, so a descendant with another name gets no
  // controller; frames and forms are matched together with their descendants.
  if (SameText(Name, "TPanel")) return &CreateController<TdxSkinPanelController>;
  if (SameText(Name, "TButton")) return &CreateController<TdxSkinButtonController>;
  if (dynamic_cast<TCustomFrame*>(Control)) return &CreateController<TdxSkinFrameController>;
  if (dynamic_cast<TCustomForm*>(Control)) return &CreateController<TdxSkinFormController>;
  return nullptr;
}

TdxSkinWinController* FindWinController(HWND AHandle) {
  if (!AHandle) return nullptr;
  for (auto& Controller : FormUnit().WinControllers)
    if (Controller->Handle() == AHandle) return Controller.get();
  return nullptr;
}

TdxSkinWinController* FindWinControllerByControl(TWinControl* AControl) {
  if (!AControl) return nullptr;
  for (auto& Controller : FormUnit().WinControllers)
    if (Controller->Control() == AControl) return Controller.get();
  return nullptr;
}

bool HasActiveWinController(HWND AHandle) {
  TdxSkinWinController* Controller = FindWinController(AHandle);
  return Controller && Controller->IsSkinActive();
}

TdxSkinWinController* AddWinController(TdxSkinWinControllerClass AClass, HWND AHandle) {
  // Null means that no class was given or that the window already has a controller, so a second
  // call for the same window changes nothing.
  if (!AClass || FindWinController(AHandle)) return nullptr;
  TdxSkinWinController* Controller = FindWinControllerByControl(FindControl(AHandle));
  if (Controller) {
    // The control made its window anew: its controller follows it.
    Controller->SetHandle(AHandle);
  } else {
    Controller = AClass(AHandle);
    // The parent can be set only after construction, and the constructor has already refreshed
    // once without it; hence the further refresh below.
    Controller->SetParentController(Controller->GetParentController(AHandle));
    FormUnit().WinControllers.emplace_back(Controller);
  }
  Controller->Initialize();
  Controller->Refresh();
  return Controller;
}

void RemoveWinController(HWND AHandle) {
  auto& List = FormUnit().WinControllers;
  for (auto It = List.begin(); It != List.end(); ++It)
    if ((*It)->Handle() == AHandle) {
      // Taken out of the list before it is destroyed at the return, so lookups made while its
      // destructor runs no longer find it.
      std::unique_ptr<TdxSkinWinController> Controller = std::move(*It);
      List.erase(It);
      // Children that follow it keep no pointer to it.
      for (auto& Other : List)
        if (Other->ParentController() == Controller.get()) Other->SetParentController(nullptr);
      return;
    }
}

// Turns the current painter back into its registered name, which the next skin controller's
// handler receives as its starting value.
bool GetSkinPainterName(TdxSkinWinController* AController, String& AName) {
  TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
  TdxSkinLookAndFeelPainter* Painter = AController ? AController->SkinPainter() : nullptr;
  return Registry && Painter && Registry->NameOfPainter(Painter, AName);
}

void RefreshFormSkinPainter(TdxSkinFormController* AController) {
  TCustomForm* Form = AController->Form();
  // Expects a controller without a parent, because SkinPainter would otherwise read the parent's
  // painter instead of the one set here.
  AController->SetSkinPainter(nullptr);
  auto& List = FormUnit().SkinControllers;
  // From the newest to the oldest: the oldest has the last word.
  for (auto It = List.rbegin(); It != List.rend(); ++It) {
    TdxSkinController* Skin = *It;
    if (InDesignMode(Skin)) continue;
    // The first controller to yield a painter sets the starting point, and older ones can change
    // or drop it. If the newest gives "Blue", an older one without a handler keeps "Blue", while
    // one whose handler clears the flag leaves the form unskinned. If the newest gives nothing,
    // the next is asked for its own skin.
    if (!AController->SkinPainter()) {
      AController->SetSkinPainter(Skin->GetFormSkinPainter(Form));
      continue;
    }
    if (Form && Form->HandleAllocated() && SendMessage(Form->Handle(), SkinRefusalQueryMessage(), 0, 0) == 1) {
      AController->SetSkinPainter(nullptr);
      continue;
    }
    String Name;
    bool Use = GetSkinPainterName(AController, Name);
    AController->SetSkinPainter(Skin->DoSkinForm(Form, Name, Use));
  }
}

void RefreshWinControllers() {
  auto& List = FormUnit().WinControllers;
  // Works in three passes: painters are cleared, forms decided, then windows refreshed.
  // Controllers with a parent read its painter, so no window may repaint before the forms are
  // settled.
  for (auto& Controller : List) Controller->SetSkinPainter(nullptr);
  for (auto& Controller : List)
    if (auto* Form = dynamic_cast<TdxSkinFormController*>(Controller.get()))
      if (!Form->ParentController()) RefreshFormSkinPainter(Form);
  // Goes by index and reads the size anew, because a refresh sends messages and the hook may add
  // or remove controllers meanwhile, which would invalidate an iterator.
  for (size_t I = 0; I < List.size(); ++I) List[I]->Refresh();
}

namespace {

// A form taken over keeps the client its layout gave it: the frame grows or shrinks around it.
void KeepClientSize(HWND Window, const RECT& Before) {
  // Minimized and maximized windows take their size from that state, and a window inside another
  // has its place in the parent's layout, so these are left alone.
  if (!IsWindow(Window) || IsIconic(Window) || IsZoomed(Window) || GetParent(Window)) return;
  if (!dynamic_cast<TCustomForm*>(FindControl(Window))) return;
  RECT After{}, Bounds{};
  GetClientRect(Window, &After);
  // With a client of 400 by 300 before and 392 by 290 under the skinned frame, DX is 8 and DY is
  // 10, and the window grows by that much; negative values shrink it.
  const int DX = (Before.right - Before.left) - (After.right - After.left);
  const int DY = (Before.bottom - Before.top) - (After.bottom - After.top);
  if (!DX && !DY) return;
  GetWindowRect(Window, &Bounds);
  SetWindowPos(Window, nullptr, 0, 0, Bounds.right - Bounds.left + DX, Bounds.bottom - Bounds.top + DY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void AttachPending(HWND Window) {
  TUnitState& State = FormUnit();
  if (!Window || !IsWindow(Window)) {
    // Destroyed before its post arrived: the entry goes too, or it could be mistaken for a later
    // window with the same handle.
    if (Window) State.Pending.erase(Window);
    return;
  }
  auto Pending = State.Pending.find(Window);
  if (Pending != State.Pending.end()) {
    TWinControl* Control = Pending->second.Control;
    // Removed before attaching, since attaching sends messages that pass through the hook and
    // could otherwise find the window still pending. When a show was quicker than the post, the
    // late post finds no entry and stops at the existing controller.
    State.Pending.erase(Pending);
    // A window now behind another control than the one it was made for gets no controller.
    if (FindControl(Window) != Control) return;
  } else {
    // A window this hook did not see made (one older than the unit) is taken when posted, but
    // only once, and only a window of this process.
    if (FindWinController(Window)) return;
    DWORD Process = 0;
    GetWindowThreadProcessId(Window, &Process);
    if (Process != GetCurrentProcessId()) return;
  }
  TdxSkinWinControllerClass Class = dxSkinControllerClassChooser(Window);
  if (!Class) return;
  // TRUE discards the window's altered copy of the system menu and returns it to the default one.
  GetSystemMenu(Window, TRUE);
  RECT Client{};
  // Measured before the controller is added, because adding it recalculates the frame and changes
  // the client area.
  GetClientRect(Window, &Client);
  AddWinController(Class, Window);
  KeepClientSize(Window, Client);
  PostMessage(Window, State.PostCheckRgn, 0, 0);
}

void HandleMessageWindow(TMessage& Message) {
  TUnitState& State = FormUnit();
  // The test for zero matters because the message window exists before the number is registered,
  // and an empty message with number 0 would otherwise match.
  if (Message.Msg != State.PostCreate || !State.PostCreate) {
    Message.Result = DefWindowProc(State.MessageWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  AttachPending(reinterpret_cast<HWND>(Message.LParam));
}

LRESULT HookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // Runs before the window itself handles the message, and sees sent messages but not posted ones.
  // The other hooks are served first, so the early returns below never cut them off.
  LRESULT Result = CallNextHookEx(nullptr, Code, WParam, LParam);
  if (Code < 0) return Result;
  TUnitState& State = FormUnit();
  auto* Cwp = reinterpret_cast<CWPSTRUCT*>(LParam);
  if (!Cwp || Cwp->hwnd == State.MessageWindow) return Result;
  // Tells the form around an MDI client that one of its children changed, passing the child's
  // handle; for other windows it does nothing.
  auto ChildChanged = [&]() {
    HWND Parent = GetParent(Cwp->hwnd);
    if (Parent && TdxSkinWinController::IsMDIClient(Parent))
      SendMessage(GetParent(Parent), State.ChildChanged, 0, reinterpret_cast<LPARAM>(Cwp->hwnd));
  };
  switch (Cwp->message) {
    case WM_CREATE:
    case WM_MDICREATE:
      // The window is still being created here, so it is merely noted and the work is posted for
      // later. An old entry under a reused handle is overwritten.
      State.Pending[Cwp->hwnd] = TPendingWindow{FindControl(Cwp->hwnd)};
      PostMessage(State.MessageWindow, State.PostCreate, 0, reinterpret_cast<LPARAM>(Cwp->hwnd));
      break;
    case WM_DESTROY:
    case WM_MDIDESTROY:
      // WM_MDIDESTROY goes to the MDI client and names the child in wParam; going on would strip
      // the client of its own controller. The child is dealt with at its own WM_DESTROY.
      if (Cwp->message == WM_MDIDESTROY && Cwp->wParam != 0) break;
      State.Pending.erase(Cwp->hwnd);
      RemoveWinController(Cwp->hwnd);
      ChildChanged();
      break;
    case WM_SHOWWINDOW:
      // A form shown, after its creation, before its post arrived: it shows with its skinned
      // frame, never without. Windows inside others keep the order of their posts.
      if (Cwp->wParam && State.Pending.count(Cwp->hwnd) && !GetParent(Cwp->hwnd))
        if (auto* Form = dynamic_cast<TCustomForm*>(FindControl(Cwp->hwnd)))
          if (Form->HandleAllocated() && Form->Handle() == Cwp->hwnd) AttachPending(Cwp->hwnd);
      break;
    case WM_CHILDACTIVATE:
    case WM_MDIACTIVATE: ChildChanged(); break;
    default: break;
  }
  return Result;
}

}  // namespace

void InitializedxSkinsForm() {
  TUnitState& State = FormUnit();
  if (State.Started) return;
  State.Started = true;
  State.UseSkins = true;
  // Saved before being replaced, as the wrappers forward to these pointers.
  State.SavedSetScrollPos = FlatSB_SetScrollPos;
  State.SavedSetScrollInfo = FlatSB_SetScrollInfo;
  FlatSB_SetScrollPos = &WrappedSetScrollPos;
  FlatSB_SetScrollInfo = &WrappedSetScrollInfo;
  // The message window comes before the hook, which posts to it and must recognize it to ignore
  // its messages.
  State.MessageWindow = AllocateHWnd(TWndMethod(&HandleMessageWindow));
  State.Hook = SetWindowsHookEx(WH_CALLWNDPROC, &HookProc, nullptr, GetCurrentThreadId());
  State.PostRedraw = RegisterWindowMessage("WM_POSTREDRAW");
  State.ChildChanged = RegisterWindowMessage("WM_CHILDCHANGED");
  State.PostCreate = RegisterWindowMessage("WM_POSTCREATE");
  State.PostCheckRgn = RegisterWindowMessage("WM_POSTCHECKRGN");
}

void FinalizedxSkinsForm() {
  TUnitState& State = FormUnit();
  if (!State.Started) return;
  State.Started = false;
  FlatSB_SetScrollPos = State.SavedSetScrollPos;
  FlatSB_SetScrollInfo = State.SavedSetScrollInfo;
  // Unhooked before the controllers go, so no window can be noted or attached while the lists are
  // emptied.
  if (State.Hook) UnhookWindowsHookEx(State.Hook);
  State.Hook = nullptr;
  while (!State.WinControllers.empty()) RemoveWinController(State.WinControllers.back()->Handle());
  // Windows still waiting for their post are forgotten, and the message window goes last.
  State.Pending.clear();
  if (State.MessageWindow) DeallocateHWnd(State.MessageWindow);
  State.MessageWindow = nullptr;
}
