/*
 * Runs the window side of the library: forms and frames, the screen with its monitors and cursors,
 * and the application with its message loop, hints and exception reports. ProcessMessage takes a
 * message from the queue, offers it to the hint, MDI and key handling and then dispatches it; a
 * form's Dispatch routes it to the handlers. Forms enter and leave Screen's list by themselves,
 * and Screen's fields record which form and control are active. InitializeForms must run before
 * forms are used and FinalizeForms at the end. ShowModal runs a nested loop and needs both
 * Application and Screen.
 */
#include "Forms.h"

#include "ActnList.h"
#include "ImageCodecs.h"
#include "Menus.h"
#include "StdCtl.h"
#include "Streaming.h"
#include "Threads.h"

#include <algorithm>
#include <cstdio>
#include <exception>

// This and Screen are null before InitializeForms and after FinalizeForms, so code that can run
// outside that span tests them first.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace vcl_forms_detail {

// The window property under which a utility window keeps its TWndMethod, a heap copy that lives as
// long as the property does.
const char* const kUtilProp = "VclUtilMethod";

// Passes a utility window's messages to the method stored on it. Messages sent while
// CreateWindowEx still runs come before the property is set, and those go to DefWindowProc.
LRESULT UtilWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // After DeallocateHWnd the property is already gone; RemoveProp then gives null and the delete
  // does nothing.
  if (msg == WM_NCDESTROY) {
    // Destroyed without DeallocateHWnd (for instance with the other top-level windows at the end).
    delete static_cast<TWndMethod*>(RemoveProp(hwnd, kUtilProp));
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  auto* method = static_cast<TWndMethod*>(GetProp(hwnd, kUtilProp));
  if (!method) return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m = MakeMessage(msg, wParam, lParam);
  try {
    (*method)(m);
  } catch (...) {
    // An exception must not unwind through the system's message dispatch, so it is reported here
    // and the result as it stands is returned.
    HandleControlException(nullptr);
  }
  return m.Result;
}

// Registers the window class on first use; later calls find it and return.
void EnsureUtilClass() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoEx(nullptr, "TPUtilWindow", &wc)) return;
  wc.lpfnWndProc = &UtilWndProc;
  wc.lpszClassName = "TPUtilWindow";
  RegisterClassEx(&wc);
}

// Meant to be called while an exception is being handled: the bare throw needs a current exception
// and would end the program without one.
void ApplicationExceptionHook(TObject* Sender) {
  if (Application)
    Application->HandleException(Sender);
  else
    throw;
}

// Windows disabled while a modal form runs, enabled again afterwards.
std::vector<HWND> DisableTaskWindows(HWND active) {
  std::vector<HWND> list;
  // Walks the top-level windows first and changes them afterwards, so the walk is not disturbed by
  // its own effects.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    // Windows that are already disabled stay off the list. With nested modal forms, the inner one
    // thus does not enable on its way out what the outer one had disabled.
    if (h == active || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
    list.push_back(h);
  }
  for (HWND h : list) EnableWindow(h, FALSE);
  return list;
}

void EnableTaskWindows(const std::vector<HWND>& list) {
  // A window may have been destroyed while the modal form ran.
  for (HWND h : list)
    if (IsWindow(h)) EnableWindow(h, TRUE);
}

// The timer on the application's window. One id serves both showing and hiding a hint;
// FHintTimerKind tells which is pending.
constexpr UINT_PTR kHintTimerId = 1;

}  // namespace vcl_forms_detail

using namespace vcl_forms_detail;

// Creates a hidden window that passes its messages to a copy of Method. The result is null if
// creation fails, and no copy is made then. Release it with DeallocateHWnd while the object behind
// Method still exists.
HWND AllocateHWnd(const TWndMethod& Method) {
  EnsureUtilClass();
  // A hidden top-level tool window rather than a message-only one, so that broadcasts of setting,
  // colour and theme changes reach it.
  HWND h = CreateWindowEx(WS_EX_TOOLWINDOW, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          nullptr);
  if (h) SetProp(h, kUtilProp, new TWndMethod(Method));
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  // The method goes before the window, so the messages DestroyWindow sends no longer reach an
  // object that may be in its destructor.
  delete static_cast<TWndMethod*>(RemoveProp(Wnd, kUtilProp));
  DestroyWindow(Wnd);
}

// Null for a null control, and also when the topmost parent is not a TCustomForm.
TCustomForm* GetParentForm(TControl* Control) {
  return Control ? dynamic_cast<TCustomForm*>(Control->GetParentForm()) : nullptr;
}

// For callers that cannot go on without a form. Control must not be null, as the error text reads
// its name.
TCustomForm* ValidParentForm(TControl* Control) {
  TCustomForm* f = GetParentForm(Control);
  if (!f) throw EInvalidOperation(Format("Control '%s' has no parent window", Control->Name().c_str()));
  return f;
}

// ---------------------------------------------------------------------------------------------
// TCustomForm

VC_IMPLEMENT_CLASS(TCustomForm) {
  c.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  c.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  c.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  c.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  c.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDefaultPosOnly);
  c.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  c.Property("DefaultMonitor", &TCustomForm::DefaultMonitor, &TCustomForm::SetDefaultMonitor)
      .Default(dmActiveForm);
  c.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  c.Property("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(false);
  c.Property("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(255);
  c.Property("TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor).Default(false);
  c.Property("TransparentColorValue", &TCustomForm::TransparentColorValue, &TCustomForm::SetTransparentColorValue)
      .Default(0);
  c.Property("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon);
  c.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  c.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth).Stored(false);
  c.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight).Stored(false);
  c.Property("OnCreate", &TCustomForm::OnCreate, &TCustomForm::SetOnCreate);
  c.Property("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::SetOnDestroy);
  c.Property("OnShow", &TCustomForm::OnShow, &TCustomForm::SetOnShow);
  c.Property("OnHide", &TCustomForm::OnHide, &TCustomForm::SetOnHide);
  c.Property("OnActivate", &TCustomForm::OnActivate, &TCustomForm::SetOnActivate);
  c.Property("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::SetOnDeactivate);
  c.Property("OnClose", &TCustomForm::OnClose, &TCustomForm::SetOnClose);
  c.Property("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::SetOnCloseQuery);
  c.Property("OnShortCut", &TCustomForm::OnShortCut, &TCustomForm::SetOnShortCut);
  c.Property("OnPaint", &TCustomForm::OnPaint, &TCustomForm::SetOnPaint);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FIcon(std::make_unique<TIcon>()) {
  // Set before anything else: while it stands, Dispatch only notes a wish to be visible instead of
  // showing a form whose layout is still being read.
  FFormState << fsCreating;
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  SetColor(clBtnFace);
  FParentColor = false;
  FParentFont = false;
  auto* canvas = new TControlCanvas();
  canvas->SetControl(this);
  FCanvas.reset(canvas);
  // Screen keeps a plain pointer, which the destructor takes back.
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  if (Screen) Screen->RemoveForm(this);
  // the window goes after this part of the form: the bar stays the menu's
  if (FMenu && FHandle && FMenu->WindowHandle() == FHandle) FMenu->SetWindowHandle(nullptr);
}

// OnDestroy runs only for a form that got as far as FCreated, and an exception from it is reported
// rather than passed on, so that the destruction goes on. The main form reference is cleared as
// well, so nothing closes or shows this form through the application any more.
void TCustomForm::BeforeDestruction() {
  if (FCreated) {
    try {
      DoDestroy();
    } catch (...) {
      HandleControlException(this);
    }
  }
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
  TWinControl::BeforeDestruction();
  FCanvas.reset();
}

// Finishes the form in a fixed order: read the layout, leave fsCreating, run OnCreate, then show.
// FCreated makes a second call do nothing, and it is set before OnCreate, so a form whose OnCreate
// throws still gets its OnDestroy.
void TCustomForm::AfterConstruction() {
  if (FCreated) return;
  InitInheritedComponent(this);
  FFormState.Exclude(fsCreating);
  FCreated = true;
  DoCreate();
  // Dispatch left this mark when the layout asked for a visible form; now that OnCreate is done
  // the wish is carried out.
  if (FFormState.Contains(fsVisible)) {
    FFormState.Exclude(fsVisible);
    SetVisible(true);
  }
}

void TCustomForm::Loaded() { TWinControl::Loaded(); }

namespace {
// True for a component that no parent will write: one that has none by nature, or a non-control
// whose parent is not set. Without the second case such a component would be missing from the
// layout.
bool WrittenByOwner(TComponent* c) {
  return !c->HasParent() || (!dynamic_cast<TControl*>(c) && !c->GetParentComponent());
}
}  // namespace

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  // Components that are not controls belong to the form's layout too, unless a parent of theirs
  // writes them (menu items, actions, nested components).
  for (Integer i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (WrittenByOwner(c)) Proc(c);
  }
}

void TCustomForm::DoCreate() {
  if (FOnCreate.Assigned()) FOnCreate(this);
}
void TCustomForm::DoDestroy() {
  if (FOnDestroy.Assigned()) FOnDestroy(this);
}
void TCustomForm::DoShow() {
  if (FOnShow.Assigned()) FOnShow(this);
}
void TCustomForm::DoHide() {
  if (FOnHide.Assigned()) FOnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (FOnClose.Assigned()) FOnClose(this, Action);
}

// Null if the owner is not a form, as with forms owned by the application.
TCustomForm* TCustomForm::OwnerForm() const { return dynamic_cast<TCustomForm*>(Owner()); }

TRect TCustomForm::GetClientRect() const {
  if (HandleAllocated()) return TWinControl::GetClientRect();
  // Asking for the handles here would create windows while laying out, and their first
  // WM_SIZE would lay the parent out again.
  DWORD style = 0, exStyle = 0;
  FrameStyle(style, exStyle);
  // An empty rectangle grown by the frame gives the frame's thickness. If it becomes {-8, -31, 8,
  // 8}, a 320 x 240 form has a client area of 304 x 201. A form smaller than its frame gives zero,
  // not a negative size.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return TRect{0, 0, std::max(0, Width() - (frame.right - frame.left)), std::max(0, Height() - (frame.bottom - frame.top))};
}

// Works out the window styles from the properties alone. CreateParams uses it for the real window
// and GetClientRect to estimate one that does not exist yet, so it must not create or need a
// window.
void TCustomForm::FrameStyle(DWORD& Style, DWORD& ExStyle) const {
  Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  ExStyle = 0;
  switch (FBorderStyle) {
    case bsNone: Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Style |= WS_POPUP | WS_CAPTION;
      ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) ExStyle |= WS_EX_TOOLWINDOW;
  if (FBorderStyle != bsNone) {
    if (FBorderIcons.Contains(biSystemMenu)) Style |= WS_SYSMENU;
    // Only these two styles show the minimise and maximise boxes; a dialog or tool window ignores
    // those icons.
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Style |= WS_MAXIMIZEBOX;
    }
    if (FBorderIcons.Contains(biHelp) && FBorderStyle == bsDialog) ExStyle |= WS_EX_CONTEXTHELP;
  }
  if (FFormStyle == fsStayOnTop) ExStyle |= WS_EX_TOPMOST;
  if (FAlphaBlend || FTransparentColor) ExStyle |= WS_EX_LAYERED;
  if (!Enabled()) Style |= WS_DISABLED;
  // Only for an MDI child without a parent of its own. One placed inside another control is
  // handled by the block below as a plain child window.
  if (FFormStyle == fsMDIChild && !Parent() && !ParentWindow()) {
    Style = (Style & ~WS_POPUP) | WS_CHILD;
    ExStyle = (ExStyle & ~(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME)) | WS_EX_MDICHILD;
  }
  // A form placed inside another window is its child, like any control.
  if (Parent() || ParentWindow()) {
    Style = (Style & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD;
    ExStyle &= ~(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME);
  }
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  FrameStyle(Params.Style, Params.ExStyle);
  // The parent is picked in rising priority, each later choice replacing the one before: the
  // application's window, the active form for a modal one, the real parent, and the MDI client for
  // an MDI child.
  Params.WndParent = Application ? Application->Handle() : nullptr;
  if (FFormState.Contains(fsModal) && Screen && Screen->ActiveForm() && Screen->ActiveForm() != this &&
      Screen->ActiveForm()->HandleAllocated())
    Params.WndParent = Screen->ActiveForm()->Handle();
  if (Parent() || ParentWindow()) Params.WndParent = Parent() ? Parent()->Handle() : ParentWindow();
  Params.WindowClass.style = CS_DBLCLKS;
  if (Params.ExStyle & WS_EX_MDICHILD) {
    Params.WndParent = MDIParentClient();
    if (!Params.WndParent) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    Params.WindowClass.lpfnWndProc = &DefMDIChildProc;
    // Position and size are left to the system separately: poDefault gives up both,
    // poDefaultPosOnly just the place and poDefaultSizeOnly just the size.
    if (FPosition == poDefault || FPosition == poDefaultPosOnly) Params.X = Params.Y = CW_USEDEFAULT;
    if (FPosition == poDefault || FPosition == poDefaultSizeOnly) Params.Width = Params.Height = CW_USEDEFAULT;
  } else if (FFormStyle == fsMDIForm && !Parent() && !ParentWindow()) {
    Params.WindowClass.lpfnWndProc = &FormMDIFrameProc;
  }
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // Opacity and color key belong to the window, not the form, so each newly created window needs
  // them again.
  UpdateLayeredAttributes();
  // Tests the window procedure too: a form with this style that sits inside another window was not
  // created as an MDI frame and gets no client window.
  if (FFormStyle == fsMDIForm && FDefWndProc == &FormMDIFrameProc) CreateMDIClient();
  if (FMenu && FFormStyle != fsMDIChild) FMenu->SetWindowHandle(FHandle);
  // The window frame takes its part: the client rectangle is what the children align in.
  Realign();
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu) {
    // Detaches the old menu only if it is attached to this very window; it may have been given to
    // another since.
    if (FHandle && FMenu->WindowHandle() == FHandle) FMenu->SetWindowHandle(nullptr);
    FMenu->RemoveFreeNotification(this);
  }
  FMenu = Value;
  if (!Value) return;
  // Asks to be told when the menu is freed, so that Notification can clear FMenu before it
  // dangles.
  Value->FreeNotification(this);
  if (FHandle && FFormStyle != fsMDIChild) {
    Value->SetWindowHandle(FHandle);
    // A menu bar takes height from the client area, so the children are laid out again.
    Realign();
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMenu) FMenu = nullptr;
}

void TCustomForm::SetBorderStyle(TBorderStyle Value) {
  // The frame is fixed when the window is created, so a change makes a new window. During loading
  // only the field is set. SetBorderIcons works the same way.
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}

// A change into or out of an MDI style needs a different window procedure and so a new window.
// Between the other styles only the topmost state differs, which the existing window can take.
void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  bool mdi = FFormStyle == fsMDIForm || FFormStyle == fsMDIChild || Value == fsMDIForm || Value == fsMDIChild;
  FFormStyle = Value;
  if (FHandle && mdi) {
    RecreateWnd();
    return;
  }
  if (FHandle)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Moves nothing by itself: CreateParams reads the value for MDI children and MergeFormPosition as
// the form shows.
void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

// A hidden form only records the state; CMShowingChangedForm applies it when the form shows.
void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  if (FHandle && Showing()) {
    // Indexed by TWindowState, so the entries must follow its order: normal, minimised, maximised.
    static const int kShow[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, kShow[Value]);
  }
}

// Switches the layered style on or off as needed, then hands over opacity and color key. The flags
// say which of the two count: with AlphaBlend alone and a value of 128, the window is about half
// transparent and the color key is ignored.
void TCustomForm::UpdateLayeredAttributes() {
  if (!FHandle) return;
  const bool layered = FAlphaBlend || FTransparentColor;
  const LONG ex = GetWindowLong(FHandle, GWL_EXSTYLE);
  if (layered != ((ex & WS_EX_LAYERED) != 0))
    SetWindowLong(FHandle, GWL_EXSTYLE, layered ? ex | WS_EX_LAYERED : ex & ~WS_EX_LAYERED);
  // Without the layered style there are no attributes to set.
  if (!layered) return;
  DWORD flags = 0;
  if (FAlphaBlend) flags |= LWA_ALPHA;
  if (FTransparentColor) flags |= LWA_COLORKEY;
  SetLayeredWindowAttributes(FHandle, ColorToRGB(FTransparentColorValue), FAlphaBlendValue, flags);
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  if (FAlphaBlend) UpdateLayeredAttributes();
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (FTransparentColorValue == Value) return;
  FTransparentColorValue = Value;
  if (FTransparentColor) UpdateLayeredAttributes();
}

// Picks the monitor a form is placed on. If the form DefaultMonitor refers to is missing or has no
// window, or for its other values, the first monitor is used; without a Screen the whole primary
// display counts as the work area.
TRect TCustomForm::MonitorWorkArea() {
  TMonitor* m = nullptr;
  if (Screen) {
    switch (FDefaultMonitor) {
      case dmMainForm:
        if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
          m = Screen->MonitorFromWindow(Application->MainForm()->Handle());
        break;
      case dmActiveForm:
        if (Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated())
          m = Screen->MonitorFromWindow(Screen->ActiveForm()->Handle());
        break;
      default: break;
    }
    if (!m) m = Screen->Monitors(0);
  }
  return m ? m->WorkareaRect() : TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void TCustomForm::MergeFormPosition() {
  TRect area = MonitorWorkArea();
  auto centreOn = [&](const TRect& r) {
    // A form 320 wide on an area from 0 to 1920 lands at x = 800.
    Integer x = r.left + (r.right - r.left - FWidth) / 2;
    Integer y = r.top + (r.bottom - r.top - FHeight) / 2;
    // Kept on the work area.
    x = std::max<Integer>(area.left, std::min<Integer>(x, area.right - FWidth));
    // The left and top limits are applied last, so a form larger than the area keeps its top left
    // corner in view. At 2000 wide on 1920, x goes from -40 to -80 and then to 0.
    y = std::max<Integer>(area.top, std::min<Integer>(y, area.bottom - FHeight));
    SetBounds(x, y, FWidth, FHeight);
  };
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: centreOn(area); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* over = FPosition == poMainFormCenter && Application ? Application->MainForm() : OwnerForm();
      // Centres over another form only while that one is visible; otherwise the work area takes
      // its place.
      if (over && over != this && over->Visible()) {
        // kept on the monitor the form stands on, wherever the other monitors lie
        TMonitor* m = !Screen                  ? nullptr
                      : over->HandleAllocated() ? Screen->MonitorFromWindow(over->Handle())
                                                : Screen->MonitorFromRect(over->BoundsRect());
        if (m) area = m->WorkareaRect();
        centreOn(over->BoundsRect());
      } else
        centreOn(area);
      break;
    }
    // The remaining positions leave the bounds as they are.
    default: break;
  }
}

// Places the form once for each time it shows. Both WM_SHOWWINDOW and CMShowingChangedForm call it
// and the first to come does the work. The flag is cleared before the move, so messages raised by
// the move do not start another.
void TCustomForm::PlaceOnShow() {
  if (!FPlaceOnShow) return;
  FPlaceOnShow = false;
  MergeFormPosition();
}

void TCustomForm::UpdateShowing() {
  // Placed by Position as it shows: after its OnShow, which may still size it, and after
  // whatever takes its frame over as it shows.
  if (FVisible && !FFormState.Contains(fsShowing)) {
    // Marks the form as shown until CMShowingChangedForm hides it, so later calls in between do
    // not ask for placement again and a form the user has moved stays put.
    FFormState.Include(fsShowing);
    FPlaceOnShow = true;
  }
  TWinControl::UpdateShowing();
}

// Carries a change of FShowing over to the window. OnShow runs before ShowWindow, so what it
// changes is in place when the window appears.
void TCustomForm::CMShowingChangedForm(TMessage&) {
  if (FShowing) {
    DoShow();
    static const int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, kShow[FWindowState]);
    PlaceOnShow();
    if (FFormStyle == fsMDIChild && GetParent(FHandle))
      SendMessage(GetParent(FHandle), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(FHandle), 0);
    else if (FFormStyle == fsStayOnTop)
      SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    else
      BringWindowToTop(FHandle);
    // An MDI child was activated through its client window above and is not a window to activate
    // on its own.
    if (FFormStyle != fsMDIChild) SetActiveWindow(FHandle);
  } else {
    DoHide();
    if (FFormStyle == fsMDIChild && GetParent(FHandle))
      SendMessage(GetParent(FHandle), WM_MDINEXT, reinterpret_cast<WPARAM>(FHandle), 0);
    // Asked before hiding, because ShowWindow with SW_HIDE moves the activation elsewhere.
    bool wasActive = GetActiveWindow() == FHandle;
    ShowWindow(FHandle, SW_HIDE);
    if (wasActive && Screen) {
      // Another visible form takes over.
      for (Integer i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        // Disabled windows are passed over: under a modal form they could be activated but not
        // answer.
        if (f != this && f->Visible() && f->HandleAllocated() && IsWindowEnabled(f->Handle())) {
          SetActiveWindow(f->Handle());
          break;
        }
      }
    }
    // Ends the round begun in UpdateShowing, so the next show places the form anew.
    FFormState.Exclude(fsShowing);
  }
}

// Also brings a form that is already visible to the front, which SetVisible alone would not do.
void TCustomForm::Show() {
  SetVisible(true);
  if (FHandle) {
    BringWindowToTop(FHandle);
    SetActiveWindow(FHandle);
  }
}

void TCustomForm::Hide() { SetVisible(false); }

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  // Without a handler a form may always close.
  if (FOnCloseQuery.Assigned()) FOnCloseQuery(this, canClose);
  return canClose;
}

// Asks CloseQuery, lets OnClose change the action and carries it out. Closing the main form ends
// the application for every action but caNone.
void TCustomForm::Close() {
  // A modal form only gets a result here. ShowModal's loop then calls CloseModal, which asks
  // CloseQuery, so the question is not put twice.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // a multiple-document child goes down to an icon unless its OnClose says otherwise
  TCloseAction action = FFormStyle != fsMDIChild ? caHide : FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

// Frees the form once the handlers now running on it have returned: with a window the deletion
// waits in the message queue. Without one it happens at once, so callers must not touch the form
// afterwards.
void TCustomForm::Release() {
  if (FHandle)
    PostMessage(FHandle, CM_RELEASE, 0, 0);
  else
    delete this;
}

// Deletes the form in the middle of its own Dispatch, which therefore returns straight after this
// call and touches no field.
void TCustomForm::CMRelease(TMessage&) { delete this; }

// Decides whether a modal result stands. A refusal by CloseQuery or caNone puts mrNone back, which
// keeps ShowModal's loop running. For caFree a form with a window is only marked for release, so
// ShowModal can still finish with it.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
  }
}

// Shows the form and handles messages in a nested loop until a result stands. Everything changed
// on the way in (disabled windows, focused form, cursor, fsModal, modal count) is put back on both
// the normal and the exception path, so a new step here needs its undo in both places.
TModalResult TCustomForm::ShowModal() {
  CancelDrag();
  if (Visible() || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // Ends a mouse drag or tracking in progress elsewhere, which could not see its button release
  // once its window is disabled.
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  Application->ModalStarted();
  TModalResult result = mrNone;
  HWND activeWindow = GetActiveWindow();
  TCustomForm* savedFocused = Screen->FFocusedForm;
  FFormState.Include(fsModal);
  Screen->FFocusedForm = this;
  TCursor savedCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  // Owned by the form that was active, so that it stays above it. The window is kept: whatever
  // already holds it or its children (a player drawing into a panel) must go on reaching them.
  if (FHandle && activeWindow && activeWindow != FHandle)
    SetWindowLongPtr(FHandle, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(activeWindow));
  // A form the user left as an icon opens as a window: shown as an icon it would leave its owner
  // disabled with nothing to answer, and a window manager takes the owner down along with it.
  if (FWindowState == wsMinimized) SetWindowState(wsNormal);
  // Taken before Show: this form's own window is not visible yet and so stays off the list.
  std::vector<HWND> disabled = DisableTaskWindows(nullptr);
  try {
    Show();
    try {
      SendMessage(Handle(), CM_ACTIVATE, 0, 0);
      // Cleared after the form is shown and activated, so a result set in OnShow or OnActivate
      // does not end the loop.
      FModalResult = mrNone;
      do {
        Application->HandleMessage();
        // When the application ends, the loop stops with mrCancel without asking CloseQuery.
        if (Application->Terminated())
          FModalResult = mrCancel;
        else if (FModalResult != mrNone)
          CloseModal();
      } while (FModalResult == mrNone);
      result = FModalResult;
      if (FHandle) SendMessage(FHandle, CM_DEACTIVATE, 0, 0);
      // If the user or a handler has activated another window, the earlier one is not brought
      // back.
      if (GetActiveWindow() != FHandle) activeWindow = nullptr;
    } catch (...) {
      Hide();
      throw;
    }
    Hide();
  } catch (...) {
    EnableTaskWindows(disabled);
    Screen->FFocusedForm = savedFocused;
    Screen->SetCursor(savedCursor);
    FFormState.Exclude(fsModal);
    Application->ModalFinished();
    throw;
  }
  // The other windows are enabled before the earlier one is activated, so that it can take input
  // right away.
  EnableTaskWindows(disabled);
  Screen->FFocusedForm = savedFocused;
  Screen->SetCursor(savedCursor);
  if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
  FFormState.Exclude(fsModal);
  Application->ModalFinished();
  return result;
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

namespace {
// A hidden form still keeps the control to focus when it shows: only the control and its parents
// must be visible and enabled.
bool FocusableInHiddenForm(TWinControl* Control, TCustomForm* Form) {
  // For a visible form CanFocus alone decides, so this says no.
  if (Form->Visible()) return false;
  for (TControl* c = Control; c && c != Form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}
}  // namespace

// Chooses the control that has the focus when the form is active. The control must lie on this
// form, not be the form itself, and be able to take the focus. During loading an unfit one is
// stored all the same, since its parents may not be set up yet. An inactive form only remembers
// the choice and WMActivate applies it later.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control && (Control == this || ::GetParentForm(Control) != this ||
                  !(Control->CanFocus() || FocusableInHiddenForm(Control, this)))) {
    if (ComponentState().Contains(csLoading)) {
      FActiveControl = Control;
      return;
    }
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  FActiveControl = Control;
  if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  // Without an active control the form's own window takes the focus.
  HWND focus = FActiveControl ? FActiveControl->Handle() : Handle();
  if (focus) ::SetFocus(focus);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // Remembered before the call: an active form has its focus moved by SetActiveControl, while an
  // inactive one must first be activated by SetFocus.
  bool wasActive = FActive;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // Activation sends WM_ACTIVATE, and WMActivate sets FActive, so the test below tells whether the
  // activation took effect.
  SetActiveWindow(Handle());
  if (FActive) SetWindowFocus();
}

// Records the new active control on the form and on Screen, then sends CM_EXIT and CM_ENTER along
// the path between the old and the new control. False means a handler moved the focus elsewhere in
// between and this change was given up. A form or control in its destruction is skipped and
// reported as success.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (ComponentState().Contains(csDestroying) || Control->ComponentState().Contains(csDestroying)) return true;
  if (Control != this)
    FActiveControl = Control;
  else
    FActiveControl = nullptr;
  if (Screen) {
    Screen->FActiveControl = Control;
    if (Screen->FActiveForm != this) {
      Screen->FActiveForm = this;
      if (Screen->FOnActiveFormChange.Assigned()) Screen->FOnActiveFormChange(Screen);
    }
    if (Screen->FOnActiveControlChange.Assigned()) Screen->FOnActiveControlChange(Screen);
  }
  // A nested call for the same control, made from one of its handlers, stops here instead of
  // walking the path again. Every way out below has to clear the flag.
  if (Control->ControlState().Contains(csFocusing)) return true;
  Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
  try {
    // With nothing entered yet, the walk starts at the form.
    if (!FFocusedControl) FFocusedControl = this;
    // Going from an edit in panel A to one in panel B exits the first edit and panel A, then
    // enters panel B and the second edit. The form contains both and gets neither message.
    if (FFocusedControl != Control) {
      // Exit controls up to the one that contains the new focus, then enter down to it.
      while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
        HWND focusHandle = FFocusedControl->HandleAllocated() ? FFocusedControl->Handle() : nullptr;
        FFocusedControl->Perform(CM_EXIT);
        // The window focus is now neither where it was before CM_EXIT nor on the new control, so
        // the exit handler sent it somewhere else.
        if (focusHandle && focusHandle != GetFocus() && GetFocus() != Control->Handle()) {
          Control->SetControlState(Control->ControlState() - TControlState{csFocusing});
          return false;
        }
        FFocusedControl = FFocusedControl->Parent();
      }
      while (FFocusedControl != Control) {
        // Climbs from the target to the child directly below the current control, so that parents
        // are entered before the controls inside them.
        TWinControl* next = Control;
        while (next->Parent() != FFocusedControl) next = next->Parent();
        FFocusedControl = next;
        next->Perform(CM_ENTER);
        // an enter handler that moved the focus on has entered the control it went to
        if (FFocusedControl != next) {
          Control->SetControlState(Control->ControlState() - TControlState{csFocusing});
          return false;
        }
      }
      TMessage m = MakeMessage(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
      Broadcast(m);
    }
  } catch (...) {
    Control->SetControlState(Control->ControlState() - TControlState{csFocusing});
    throw;
  }
  Control->SetControlState(Control->ControlState() - TControlState{csFocusing});
  return true;
}

// Forgets a control that can no longer keep the focus, along with anything inside it. When it is
// being removed the focus path also steps back to its parent, so the next walk sends no CM_EXIT to
// it.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (Screen && Screen->FActiveControl && Control->ContainsControl(Screen->FActiveControl))
    Screen->FActiveControl = nullptr;
}

// Does what DefocusControl does for a removal, without conditions: no pointer on the form or
// Screen may lead into the removed part.
void TCustomForm::ControlRemoved(TWinControl* Control) {
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Screen && Screen->FActiveControl && Control->ContainsControl(Screen->FActiveControl))
    Screen->FActiveControl = nullptr;
}

// Offers a key first to OnShortCut, then to the menu and last to the form's action lists; the
// first taker ends the search.
bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (FOnShortCut.Assigned()) FOnShortCut(Message, handled);
  if (handled) return true;
  // Actions of the form's action lists.
  if (FMenu && FMenu->IsShortCut(Message)) return true;
  TShortCut sc = ShortCutFromMessage(Message);
  // The message holds no shortcut, so there is nothing to look up in the lists.
  if (sc == 0) return false;
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)))
      if (list->IsShortCut(sc)) return true;
  return false;
}

void TCustomForm::Paint() {
  if (FOnPaint.Assigned()) FOnPaint(this);
}

// Lends the form's canvas the DC for the length of Paint. The DC belongs to the caller, so it is
// taken off the canvas again on both the normal and the exception path.
void TCustomForm::PaintWindow(HDC DC) {
  FCanvas->Lock();
  // Drops a handle the canvas may still hold from drawing outside of painting.
  static_cast<TControlCanvas*>(FCanvas.get())->FreeHandle();
  FCanvas->SetHandle(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  // With Alt or Ctrl the key is not one of the form's navigation keys and goes to the inherited
  // handling.
  if (shift.Contains(ssAlt) || shift.Contains(ssCtrl)) {
    TWinControl::Dispatch(Message);
    return;
  }
  switch (Message.WParam) {
    case VK_TAB:
      // Tab goes forward and Shift+Tab back, starting from the active control.
      SelectNext(FActiveControl, !shift.Contains(ssShift), true);
      Message.Result = 1;
      return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (FActiveControl) {
        // Arrows move within the group: the next control of the same parent.
        TWinControl* parent = FActiveControl->Parent();
        bool forward = Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN;
        if (parent) parent->SelectNext(FActiveControl, forward, false);
        Message.Result = 1;
        return;
      }
      // Without an active control the arrow key is broadcast to the controls below.
      break;
    case VK_RETURN:
    case VK_ESCAPE: {
      // Default and Cancel buttons answer these.
      Broadcast(Message);
      return;
    }
    default: break;
  }
  Broadcast(Message);
}

void TCustomForm::CMActivate(TMessage&) {
  if (FOnActivate.Assigned()) FOnActivate(this);
}

void TCustomForm::CMDeactivate(TMessage&) {
  if (FOnDeactivate.Assigned()) FOnDeactivate(this);
}

void TCustomForm::WMActivate(TMessage& Message) {
  // The low word holds the kind of activation, the high word is non-zero while the window is
  // minimised; a minimised window goes to the default handling.
  bool active = LOWORD(Message.WParam) != WA_INACTIVE;
  // The focus goes straight back to the active control: passed through the form's own window it
  // would make that control run its exit, and a control that refuses to be left (an unfinished
  // masked text) would refuse again after every box it shows.
  if (active && !HIWORD(Message.WParam) && FHandle && GetActiveWindow() == FHandle && FActiveControl &&
      FActiveControl != this && FActiveControl->CanFocus()) {
    HWND focus = GetFocus();
    if (!focus || (focus != FHandle && !IsChild(FHandle, focus))) ::SetFocus(FActiveControl->Handle());
  } else {
    DefaultHandler(Message);
  }
  // The form follows its window's real activation; an activation notice another window relays
  // while it is not active leaves it as it is.
  if (active && FHandle && GetActiveWindow() != FHandle) return;
  // A repeated notice stops here, so OnActivate and OnDeactivate come once per real change.
  if (FActive == active) return;
  FActive = active;
  if (active) {
    if (Screen) {
      // While a modal form is the focused one, another form becoming active does not take that
      // place from it.
      Screen->FFocusedForm = Screen->FFocusedForm && Screen->FFocusedForm->Modal() ? Screen->FFocusedForm : this;
      if (Screen->FActiveForm != this) {
        Screen->FActiveForm = this;
        if (Screen->FOnActiveFormChange.Assigned()) Screen->FOnActiveFormChange(Screen);
      }
    }
    // A form with no active control picks one when it is activated, so the keyboard has somewhere
    // to go.
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
    // Through the window, so that the thread's hooks see the notice.
    SendMessage(FHandle, CM_ACTIVATE, 0, 0);
  } else {
    SendMessage(FHandle, CM_DEACTIVATE, 0, 0);
  }
}

// The form's own window passes the focus on to the active control when that can take it, and keeps
// it otherwise.
void TCustomForm::WMSetFocusForm(TMessage& Message) {
  if (FActiveControl && FActiveControl != this && FActiveControl->CanFocus()) {
    ::SetFocus(FActiveControl->Handle());
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMNCLButtonDown(TMessage& Message) {
  // a form docked by dragging: its caption starts the dock drag
  if (DragKind() == dkDock && Message.WParam == HTCAPTION) {
    // The default handling is skipped from here on, as it would start the system's own window
    // move.
    if (!FActive && FHandle) SetActiveWindow(FHandle);
    BeginDrag(false);
    return;
  }
  DefaultHandler(Message);
}

void TCustomForm::WMSysCommand(TMessage& Message) {
  // The system uses the low four bits itself: a double click on the caption maximises with 0xF032,
  // which becomes SC_MAXIMIZE, 0xF030, only after masking. The field is set directly because the
  // default handling below changes the window.
  switch (Message.WParam & 0xFFF0) {
    case SC_MINIMIZE: FWindowState = wsMinimized; break;
    case SC_MAXIMIZE: FWindowState = wsMaximized; break;
    case SC_RESTORE: FWindowState = wsNormal; break;
    default: break;
  }
  DefaultHandler(Message);
}

// Routes the form's messages. Cases that return keep the message from the base class, those that
// break do their part and pass it on.
void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_VISIBLECHANGED:
      if (FFormState.Contains(fsCreating)) {
        // Shown after OnCreate, not while the layout is read.
        if (FVisible) FFormState.Include(fsVisible);
        // Taken back until AfterConstruction, which shows the form if fsVisible was noted.
        FVisible = false;
        return;
      }
      break;
    case CM_SHOWINGCHANGED: CMShowingChangedForm(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_ACTIVATE: CMActivate(Message); return;
    case CM_DEACTIVATE: CMDeactivate(Message); return;
    case CM_RELEASE: CMRelease(Message); return;
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_CLOSE: WMClose(Message); return;
    case WM_SETFOCUS: WMSetFocusForm(Message); return;
    case WM_SYSCOMMAND: WMSysCommand(Message); return;
    case WM_MDIACTIVATE: WMMDIActivate(Message); return;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); return;
    case WM_SHOWWINDOW:
      if (Message.WParam) PlaceOnShow();
      break;
    // A menu pick has a zero LParam and a zero high word. Control notifications carry their window
    // in LParam, and accelerators a 1 in the high word.
    case WM_COMMAND:
      // a menu bar's item
      if (Message.LParam == 0 && HIWORD(Message.WParam) == 0 && FMenu &&
          FMenu->DispatchCommand(static_cast<Word>(LOWORD(Message.WParam))))
        return;
      break;
    case WM_INITMENUPOPUP:
      if (FMenu && FMenu->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam))) return;
      break;
    case WM_DESTROY:
      // the bar stays the menu's: the window does not take it along
      if (FMenu && FMenu->WindowHandle() == FHandle) FMenu->SetWindowHandle(nullptr);
      break;
    case WM_NCDESTROY:
      // The base class goes first. After it the fields tied to the old window are reset; a stale
      // FActive would make a new window's activation look like a repeat.
      TWinControl::Dispatch(Message);
      FActive = false;
      FClientHandle = nullptr;
      return;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Frames

VC_IMPLEMENT_CLASS(TForm) {}

VC_IMPLEMENT_CLASS(TCustomFrame) {}
VC_IMPLEMENT_CLASS(TFrame) {}

TCustomFrame::TCustomFrame(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FControlStyle.Include(csParentBackground);
  FWidth = 320;
  FHeight = 240;
  FParentColor = true;
}

// Reads the layout of a frame created by code; one that comes from a reader has been through
// ReadState and returns here.
void TCustomFrame::AfterConstruction() {
  if (FLayoutRead) return;
  FLayoutRead = true;
  InitInheritedComponent(this);
}

// Called when the frame is read as part of another layout. Its own layout has to be in place
// first, so that the values the reader brings are applied on top of it.
void TCustomFrame::ReadState(TReader& Reader) {
  if (!FLayoutRead) {
    FLayoutRead = true;
    InitInheritedComponent(this);
  }
  TWinControl::ReadState(Reader);
}

void TCustomFrame::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  // The frame's non-visual components are added only when the frame itself is written. Inside a
  // form the root is the form, and they are left out.
  if (Root == this)
    for (Integer i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (WrittenByOwner(c)) Proc(c);
    }
}

void TCustomFrame::SetParentComponent(TComponent* Value) {
  TWinControl::SetParentComponent(Value);
}

// ---------------------------------------------------------------------------------------------
// Screen

TRect TMonitor::BoundsRect() const {
  // Asked anew on each call. If the monitor is gone the call fails and the zeroed structure gives
  // an empty rectangle; WorkareaRect and Primary do the same.
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(FHandle, &mi);
  return mi.rcMonitor;
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(FHandle, &mi);
  return mi.rcWork;
}

bool TMonitor::Primary() const {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(FHandle, &mi);
  return (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

// Grows the owner's work area over neighbouring monitors when a popup reaches across the edge
// between them. With an owner area of 0 to 1920 and a second monitor from 1920 to 3840, a popup
// from 1800 to 2100 moves the right limit to 3840. Work areas that do not touch, as with a taskbar
// between them, are not joined.
TRect WorkAreaAcrossSeams(const TRect& OwnerWork, const TRect& Popup) {
  std::vector<RECT> works;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, RECT*, LPARAM p) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfo(m, &info)) reinterpret_cast<std::vector<RECT>*>(p)->push_back(info.rcWork);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&works));
  TRect a = OwnerWork;
  // each step takes one more monitor's work area; there are no more steps than monitors
  for (size_t step = 0; step < works.size(); ++step) {
    bool grew = false;
    for (const RECT& w : works) {
      // A monitor counts sideways only if it covers the popup's full height, and up or down only
      // if it covers the full width; otherwise part of the popup would fall where no work area is.
      const bool rows = w.top <= Popup.top && w.bottom >= Popup.bottom;
      const bool columns = w.left <= Popup.left && w.right >= Popup.right;
      if (rows && Popup.right > a.right && w.left <= a.right && w.right > a.right) a.right = w.right, grew = true;
      if (rows && Popup.left < a.left && w.right >= a.left && w.left < a.left) a.left = w.left, grew = true;
      if (columns && Popup.bottom > a.bottom && w.top <= a.bottom && w.bottom > a.bottom) a.bottom = w.bottom, grew = true;
      if (columns && Popup.top < a.top && w.bottom >= a.top && w.top < a.top) a.top = w.top, grew = true;
    }
    // A pass that adds nothing cannot be followed by one that does, since the limits have not
    // changed.
    if (!grew) break;
  }
  return a;
}

VC_IMPLEMENT_CLASS(TScreen) {}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner), FHintFont(std::make_unique<TFont>()), FIconFont(std::make_unique<TFont>()),
      FMenuFont(std::make_unique<TFont>()) {
  FHintFont->SetColor(clInfoText);
}

TScreen::~TScreen() {
  for (auto& [id, cursor] : FCursors)
    if (id > 0) DestroyCursor(cursor);
}

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

// Takes the form out of the list and clears each pointer Screen holds to it or to a control on it.
void TScreen::RemoveForm(TCustomForm* Form) {
  std::erase(FForms, Form);
  if (FActiveForm == Form) FActiveForm = nullptr;
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  if (FLastActiveForm == Form) FLastActiveForm = nullptr;
  if (FActiveControl && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
}

// Looks in the table first, so an entry made with SetCursors wins over the built-in one of the
// same index. An unknown index gives the arrow.
HCURSOR TScreen::Cursors(Integer Index) {
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) return it->second;
  LPCSTR id = nullptr;
  switch (Index) {
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS:
    case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: id = IDC_SIZEWE; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass:
    case crSQLWait: id = IDC_WAIT; break;
    case crNo:
    case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    default: id = IDC_ARROW; break;
  }
  HCURSOR h = LoadCursor(nullptr, id);
  // Only negative indexes are kept. Under a positive one, the destructor would destroy a shared
  // system cursor.
  if (Index < 0) FCursors[Index] = h;
  return h;
}

// Takes over the handle for a positive index and destroys the one it replaces, unless it is the
// same. A null handle removes the entry, and crDefault cannot be changed.
void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
  if (Index == crDefault) return;
  auto it = FCursors.find(Index);
  if (it != FCursors.end() && Index > 0 && it->second != Handle) DestroyCursor(it->second);
  if (Handle)
    FCursors[Index] = Handle;
  else
    FCursors.erase(Index);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  POINT p;
  GetCursorPos(&p);
  // A set cursor overrides all controls. Going back to crDefault asks the window under the mouse
  // to choose its own again, which otherwise would wait for the next mouse move.
  if (Value != crDefault)
    ::SetCursor(Cursors(Value));
  else if (HWND h = WindowFromPoint(p))
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

TStrings* TScreen::Fonts() {
  // Read once and kept, so fonts installed later do not appear.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    FFonts->SetSorted(true);
    // The system reports a font once for each character set it has; sorting and ignoring
    // duplicates leaves one entry per name. Both are set before the list is filled.
    FFonts->SetDuplicates(dupIgnore);
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(
        dc, &lf,
        [](const LOGFONT* f, const TEXTMETRIC*, DWORD, LPARAM p) -> int {
          reinterpret_cast<TStringList*>(p)->Add(f->lfFaceName);
          return 1;
        },
        reinterpret_cast<LPARAM>(FFonts.get()), 0);
    DeleteDC(dc);
  }
  return FFonts.get();
}

Integer TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::WorkAreaRect() const {
  // Starts as the whole screen, which remains the answer if the call fails.
  RECT r{0, 0, Width(), Height()};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

// The desktop's monitors, read afresh each time: a monitor plugged in or taken away since shows
// at once. The objects of monitors still there stay the same.
void TScreen::GetMonitors() {
  std::vector<HMONITOR> now;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, RECT*, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(m);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&now));
  // The list never stays empty, so Monitors(0) always has something to give.
  if (now.empty()) now.push_back(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  if (FMonitors.size() > now.size()) FMonitors.resize(now.size());
  // Objects are matched by position. With A and B listed and A taken away, B moves to index 0 and
  // gets a new object there, so a TMonitor pointer should not be kept across calls that read the
  // monitors.
  for (size_t i = 0; i < now.size(); ++i)
    if (i >= FMonitors.size())
      FMonitors.push_back(std::make_unique<TMonitor>(now[i], static_cast<Integer>(i)));
    else if (FMonitors[i]->Handle() != now[i])
      FMonitors[i] = std::make_unique<TMonitor>(now[i], static_cast<Integer>(i));
}

Integer TScreen::MonitorCount() {
  GetMonitors();
  return static_cast<Integer>(FMonitors.size());
}

TMonitor* TScreen::Monitors(Integer Index) {
  GetMonitors();
  if (Index < 0 || size_t(Index) >= FMonitors.size()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FMonitors[Index].get();
}

static TMonitor* FindMonitorOf(std::vector<std::unique_ptr<TMonitor>>& list, HMONITOR h) {
  if (!h) return nullptr;  // none asked for where nothing matched
  for (auto& m : list)
    if (m->Handle() == h) return m.get();
  // A monitor that is not in the list falls back to the first one.
  return list.empty() ? nullptr : list[0].get();
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect, DWORD Default) {
  GetMonitors();
  return FindMonitorOf(FMonitors, ::MonitorFromRect(&Rect, Default));
}
TMonitor* TScreen::MonitorFromPoint(const TPoint& Point, DWORD Default) {
  GetMonitors();
  return FindMonitorOf(FMonitors, ::MonitorFromPoint(Point, Default));
}
TMonitor* TScreen::MonitorFromWindow(HWND Handle, DWORD Default) {
  GetMonitors();
  return FindMonitorOf(FMonitors, ::MonitorFromWindow(Handle, Default));
}

// ---------------------------------------------------------------------------------------------
// Application

VC_IMPLEMENT_CLASS(TApplication) {}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FIcon(std::make_unique<TIcon>()) {
  FTitle = "";
  SetExceptionHook(&ApplicationExceptionHook);
  // Methods handed to the main thread wake the loop, which runs them.
  HWND wnd = Handle();
  // Holds the window handle rather than this, since it may run on another thread, and PostMessage
  // can be called from there. WndProc answers the WM_NULL with CheckSynchronize.
  SetWakeMainThread([wnd] { PostMessage(wnd, WM_NULL, 0, 0); });
  FIcon->SetOnChange([this](TObject* Sender) { IconChanged(Sender); });
}

// The application's window carries the icon, in both sizes, for every window it owns.
void TApplication::IconChanged(TObject*) {
  HICON small = nullptr;
  if (!FIcon->Empty()) {
    TMemoryStream data;
    FIcon->SaveToStream(&data);
    // The small icon is made from the icon's file data at the system's small size, instead of
    // shrinking the large one. It is owned here.
    small = CreateIconFromFile(static_cast<const uint8_t*>(data.Memory()), size_t(data.Size()),
                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  }
  HWND h = Handle();
  SendMessage(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessage(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon->Empty() ? nullptr : FIcon->Handle()));
  // The old icon is destroyed only after the window has been given its replacement.
  if (FSmallIcon) DestroyIcon(FSmallIcon);
  FSmallIcon = small;
}

// Takes things down in order of dependence: wake-up call, hints, forms, window, window procedure.
// Each step may still need what follows it.
TApplication::~TApplication() {
  SetWakeMainThread(nullptr);
  StopHintTimer();
  // The hint window goes before the forms: a form's window going away changes activation, which
  // hides the hint.
  CancelHint();
  THintWindow* hint = FHintWindow;
  // Cleared before the delete, so whatever runs during it finds no hint window.
  FHintWindow = nullptr;
  delete hint;
  // Forms first, while the application window still exists.
  DestroyComponents();
  if (FHandle) {
    DestroyWindow(FHandle);
    FHandle = nullptr;
  }
  // Only after the window is gone, as DestroyWindow still sends messages through this procedure.
  if (FProc) FreeWndProc(FProc);
  if (FSmallIcon) DestroyIcon(FSmallIcon);
  SetExceptionHook(nullptr);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FMainForm) FMainForm = nullptr;
    if (AComponent == FHintWindow) FHintWindow = nullptr;
  }
}

// Drops the plain pointers to a control on its way out, so that the next mouse move or hint does
// not reach it.
void TApplication::ControlDestroyed(TControl* Control) {
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) {
    FHintControl = nullptr;
    HideHint();
  }
  if (Screen && Screen->FActiveControl == Control) Screen->FActiveControl = nullptr;
  if (Screen && Screen->FLastActiveControl == Control) Screen->FLastActiveControl = nullptr;
}

HWND TApplication::Handle() {
  if (!FHandle && !FHandleCreated) {
    // Set before the window is made, so creation is tried once: a nested call, or one after a
    // failure or after the window is gone, does not start another.
    FHandleCreated = true;
    FProc = MakeWndProc([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (!FHandle) FHandle = hwnd;
      TMessage m = MakeMessage(msg, wParam, lParam);
      try {
        WndProc(m);
      } catch (...) {
        HandleException(this);
      }
      return m.Result;
    });
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoEx(nullptr, "TApplication", &wc)) {
      wc.lpfnWndProc = &DefWindowProc;
      wc.lpszClassName = "TApplication";
      RegisterClassEx(&wc);
    }
    FHandle = CreateWindowEx(WS_EX_TOOLWINDOW, "TApplication", FTitle.c_str(),
                             WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                             nullptr, nullptr, nullptr, nullptr);
    // The class is registered with DefWindowProc; this object's own procedure is put on the window
    // here.
    if (FHandle) SetWindowLongPtr(FHandle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FProc));
  }
  return FHandle;
}

void TApplication::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == kHintTimerId) {
        HintTimerExpired();
        return;
      }
      break;
    case WM_ACTIVATEAPP:
      SetActive(Message.WParam != 0);
      break;
    case WM_NULL:
      // Sent by the wake-up call set in the constructor: another thread has work waiting for this
      // one.
      CheckSynchronize();
      return;
    case WM_CLOSE:
      // Closing the application's window means closing the main form, which may refuse. The window
      // itself stays.
      if (FMainForm) FMainForm->Close();
      return;
    default: break;
  }
  Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TApplication::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (Value) {
    if (FOnActivate.Assigned()) FOnActivate(this);
  } else {
    CancelHint();
    if (FOnDeactivate.Assigned()) FOnDeactivate(this);
  }
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle) SetWindowText(FHandle, Value.c_str());
}

void TApplication::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (FOnHint.Assigned()) {
    try {
      FOnHint(this);
    } catch (...) {
      HandleException(this);
    }
  }
}

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::Initialize() { Handle(); }

void TApplication::CreateFormOfClass(TClass FormClass, TCustomForm** Reference) {
  if (!FormClass || !FormClass->NewComponent) throw EInvalidOperation("Cannot create form");
  TComponent* c = FormClass->NewComponent(this);
  auto* f = dynamic_cast<TCustomForm*>(c);
  if (!f) {
    delete c;
    throw EInvalidCast("Invalid class typecast");
  }
  // Set before OnCreate runs, so the handler can already use the variable that is to hold the
  // form. It is cleared again if creation fails.
  if (Reference) *Reference = f;
  try {
    f->AfterConstruction();
  } catch (...) {
    if (Reference) *Reference = nullptr;
    delete f;
    throw;
  }
  // The first form created successfully becomes the main form.
  if (!FMainForm) {
    FMainForm = f;
    if (FShowMainForm) f->SetVisible(true);
  }
}

// Reports the exception now being handled: to OnException if assigned, otherwise in a message box.
// It must be called from a catch block. Mouse capture is given up first, so that the box can be
// used.
void TApplication::HandleException(TObject* Sender) {
  if (!std::current_exception()) return;  // called outside a handler: nothing to report
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  auto report = [&](Exception& e) {
    try {
      if (FOnException.Assigned())
        FOnException(Sender, e);
      else
        ShowException(e);
    } catch (...) {
      // A failing handler must not stop the loop.
      std::fprintf(stderr, "Exception in the exception handler\n");
    }
  };
  try {
    // Thrown again only to sort it by type. EAbort ends silently and must stay the first handler;
    // exceptions of foreign types are wrapped so that handlers get an Exception in every case.
    throw;
  } catch (EAbort&) {
  } catch (Exception& e) {
    report(e);
  } catch (std::exception& e) {
    Exception wrapped(e.what());
    report(wrapped);
  } catch (...) {
    EExternalException wrapped("External exception");  // a thrown object of no known kind
    report(wrapped);
  }
}

void TApplication::ShowException(Exception& E) {
  String msg = E.Message();
  // "Disk full" is shown as "Disk full."; a text that ends with a full stop stays as it is.
  if (!msg.empty() && msg.back() != '.') msg += '.';
  MessageBox(msg, FTitle, MB_ICONSTOP);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  // The platform's modal box, owned by the active form: it stays in front of that form, which
  // waits for the answer.
  TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
  HWND owner = active && active->HandleAllocated() ? active->Handle() : GetActiveWindow();
  return ::MessageBox(owner, Text.c_str(), Caption.c_str(), Flags);
}

void TApplication::Minimize() {
  if (FMainForm) FMainForm->SetWindowState(wsMinimized);
}

void TApplication::Restore() {
  if (FMainForm) FMainForm->SetWindowState(wsNormal);
}

void TApplication::BringToFront() {
  if (FMainForm && FMainForm->HandleAllocated()) SetForegroundWindow(FMainForm->Handle());
}

// Offers a key message to a control before normal dispatch. A non-zero answer means it was used
// up, and TranslateMessage then makes no character from it.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND wnd = GetCapture();
  // A control holding the mouse gets the keys first. Otherwise the search climbs from the
  // message's window to the nearest one that belongs to a control; without any the message is
  // dispatched normally.
  if (!wnd || !FindControl(wnd)) {
    wnd = Msg.hwnd;
    while (wnd && !FindControl(wnd)) wnd = GetParent(wnd);
    if (!wnd) return false;
  }
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// Only watches for keys, clicks and activation that should end a hint. It always says false, so
// the message itself goes on. Plain mouse moves lie outside the tested range.
bool TApplication::IsHintMsg(MSG& Msg) {
  if (FHintActive && ((Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) ||
                      (Msg.message >= WM_LBUTTONDOWN && Msg.message <= WM_MOUSELAST) ||
                      Msg.message == WM_ACTIVATE || Msg.message == WM_NCLBUTTONDOWN))
    CancelHint();
  return false;
}

bool TApplication::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (FOnShortCut.Assigned()) FOnShortCut(Message, handled);
  return handled;
}

bool TApplication::HelpCommand(Word Command, intptr_t Data) {
  if (!FOnHelp.Assigned()) return false;
  bool callHelp = true;
  return FOnHelp(Command, Data, callHelp);
}

bool TApplication::HelpContext(Integer Context) { return HelpCommand(HELP_CONTEXT, Context); }

// Handles one message and returns false only if the queue was empty. WM_QUIT sets FTerminate,
// which ends the running loops.
bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminate = true;
    return true;
  }
  try {
    bool handled = false;
    if (FOnMessage.Assigned()) FOnMessage(Msg, handled);
    // The hint test stands first, so a hint also goes away for messages OnMessage has handled.
    // After it, the first taker keeps the message from being dispatched.
    if (!IsHintMsg(Msg) && !handled && !IsMDIMsg(Msg) && !IsKeyMsg(Msg)) {
      TranslateMessage(&Msg);
      DispatchMessage(&Msg);
    }
    if (IsMouseMsg(Msg.message) || Msg.message == WM_MOUSELEAVE) DoMouseIdle();
  } catch (...) {
    HandleException(this);
  }
  return true;
}

// Empties the queue without waiting, for code that keeps the main thread busy.
void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
  try {
    DoMouseIdle();
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  // One step of the loop: a message if there is one, idle work otherwise.
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Idle(const MSG&) {
  // Tells whether the loop may sleep. OnIdle can set it to false to be called again soon, and the
  // action updates are then put off.
  bool done = true;
  try {
    DoMouseIdle();
    if (FShowHint && !FMouseControl) CancelHint();
    if (FOnIdle.Assigned()) FOnIdle(this, done);
    if (done) DoActionIdle();
  } catch (...) {
    HandleException(this);
  }
  try {
    // Work run for another thread may have changed things, so the loop goes round once more before
    // it sleeps.
    if (CheckSynchronize()) done = false;
  } catch (...) {
    HandleException(this);
  }
  // Sleeps until the next message; without this the loop would use the processor all the time.
  if (done && !FTerminate) WaitMessage();
}

// Sends leave and enter messages when the control under the mouse changes. If A holds the mouse
// and it moves over B, A hears that it was left, but B is not told it was entered.
void TApplication::DoMouseIdle() {
  POINT p;
  GetCursorPos(&p);
  TControl* control = FindDragTarget(p, true);
  TControl* capture = GetCaptureControl();
  if (FMouseControl == control) return;
  // While a control holds the mouse, only it hears about leaving and entering.
  if ((FMouseControl && !capture) || (capture && FMouseControl == capture)) FMouseControl->Perform(CM_MOUSELEAVE);
  FMouseControl = control;
  if ((FMouseControl && !capture) || (capture && FMouseControl == capture)) FMouseControl->Perform(CM_MOUSEENTER);
}

void TApplication::DoActionIdle() {
  if (!Screen) return;
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->HandleAllocated() && IsWindowVisible(f->Handle())) {
      // Asks only the form's direct children; its action lists are updated separately.
      for (Integer j = 0; j < f->ControlCount(); ++j) f->Controls(j)->InitiateAction();
      for (Integer j = 0; j < f->ComponentCount(); ++j)
        if (auto* list = dynamic_cast<TCustomActionList*>(f->Components(j))) list->UpdateActions();
    }
  }
}

namespace {

// Offers an action to the active form: its focused control first, then the form, then the visible
// controls inside it, depth first. True once one of them took it.
template <class Offer>
bool OfferToActiveForm(Offer offer) {
  TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
  if (!form) return false;
  if (TWinControl* active = form->ActiveControl(); active && offer(active)) return true;
  if (offer(form)) return true;
  // Takes itself as a parameter, as a lambda cannot otherwise call itself.
  auto visit = [&](auto& self, TWinControl* parent) -> bool {
    for (Integer i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (!c->Visible()) continue;
      // The active control has had its turn above, but the controls inside it are still visited.
      if (c != form->ActiveControl() && offer(c)) return true;
      if (auto* w = dynamic_cast<TWinControl*>(c); w && self(self, w)) return true;
    }
    return false;
  };
  return visit(visit, form);
}

}  // namespace

bool TApplication::ExecuteAction(TBasicAction* Action) {
  return OfferToActiveForm([Action](TControl* c) { return c->ExecuteAction(Action); });
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  return OfferToActiveForm([Action](TControl* c) { return c->UpdateAction(Action); });
}

void TApplication::Run() {
  // Without a main form there is nothing to wait for, so the program goes straight on to its end.
  if (!FMainForm) return;
  if (FShowMainForm) FMainForm->SetVisible(true);
  do {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  } while (!FTerminate);
}

// Only posts the request. FTerminate changes when ProcessMessage takes WM_QUIT out of the queue,
// so messages already waiting are handled first.
void TApplication::Terminate() { PostQuitMessage(0); }

// Counts nested modal forms, so OnModalBegin and OnModalEnd come only with the outermost one. Each
// call needs its ModalFinished, also after an exception.
void TApplication::ModalStarted() {
  if (++FModalLevel == 1 && FOnModalBegin.Assigned()) FOnModalBegin(this);
}

void TApplication::ModalFinished() {
  if (--FModalLevel == 0 && FOnModalEnd.Assigned()) FOnModalEnd(this);
}

// Hints

namespace vcl_forms_detail {

// Climbs to the nearest control that shows a hint of its own; null if none does.
TControl* HintControlOf(TControl* c) {
  while (c && !c->ShowsOwnHint()) c = c->Parent();
  return c;
}

}  // namespace vcl_forms_detail

// Kind 1 waits to show a hint, kind 2 to hide it. They share one timer, so starting either cancels
// the other.
void TApplication::StartHintTimer(UINT Ms, Integer Kind) {
  StopHintTimer();
  FHintTimerKind = Kind;
  SetTimer(Handle(), kHintTimerId, Ms, nullptr);
}

void TApplication::StopHintTimer() {
  if (FHintTimerKind && FHandle) KillTimer(FHandle, kHintTimerId);
  FHintTimerKind = 0;
}

// Follows the mouse and starts the wait for a hint. The target is looked up from the cursor
// position rather than taken from Control.
void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!FShowHint || Message.Msg != WM_MOUSEMOVE) return;
  POINT p;
  GetCursorPos(&p);
  TControl* target = HintControlOf(FindDragTarget(p, true));
  (void)Control;
  if (!target) {
    CancelHint();
    return;
  }
  TPoint local = target->ScreenToClient(p);
  // Starts over only for a new target or once the mouse leaves the rectangle its hint is valid
  // for; moves inside it change nothing.
  if (target != FHintControl || !PtInRect(&FHintCursorRect, local)) {
    // With a hint already up, the next control's follows after the short pause.
    UINT pause = FHintActive ? FHintShortPause : FHintPause;
    FHintControl = target;
    FHintCursorRect = target->ClientRect();
    if (FHintActive) HideHint(), FHintActive = true;
    StartHintTimer(pause, 1);
  }
}

void TApplication::HintTimerExpired() {
  // Saved first, since stopping the timer resets it.
  Integer kind = FHintTimerKind;
  StopHintTimer();
  if (kind == 1) {
    POINT p;
    GetCursorPos(&p);
    ActivateHint(p);
  } else {
    HideHint();
    // FHintControl stays set, so a mouse resting on the same control does not bring the hint back.
    FHintActive = false;
  }
}

// Collects the hint's data, lets the control and then OnShowHint change or refuse it, and shows
// the window. A refusal or an empty text hides any hint instead.
void TApplication::ActivateHint(const TPoint& CursorPos) {
  if (!FHintControl) return;
  THintInfo info;
  info.HintControl = FHintControl;
  // 20 pixels below the cursor position, so that the pointer does not cover the text.
  info.HintPos = TPoint{CursorPos.x, CursorPos.y + 20};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintColor = FHintColor;
  info.CursorRect = FHintControl->ClientRect();
  info.CursorPos = FHintControl->ScreenToClient(CursorPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = FHintControl->Hint();
  // "short|long": the hint window shows the short part.
  auto bar = info.HintStr.find('|');
  // "Open|Opens a file" shows "Open".
  if (bar != String::npos) info.HintStr = info.HintStr.substr(0, bar);
  // The control may alter info in place; a non-zero answer refuses the hint.
  bool canShow = FHintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && FOnShowHint.Assigned()) FOnShowHint(info.HintStr, canShow, info);
  // A control that narrows this rectangle can give a different hint for each of its parts, because
  // HintMouseMessage starts over outside it.
  FHintCursorRect = info.CursorRect;
  if (!canShow || info.HintStr.empty()) {
    HideHint();
    return;
  }
  if (!FHintWindow) {
    FHintWindow = new THintWindow(this);
    // Needed so that Notification clears FHintWindow if the window is freed from elsewhere.
    FHintWindow->FreeNotification(this);
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  OffsetRect(&r, info.HintPos.x, info.HintPos.y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintActive = true;
  // A timeout of zero or less keeps the hint up until something cancels it.
  if (info.HideTimeout > 0) StartHintTimer(static_cast<UINT>(info.HideTimeout), 2);
}

void TApplication::HideHint() {
  // Gives up only the system window; the THintWindow object is kept for the next hint.
  if (FHintWindow && FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
}

// A full reset, after which the next hint waits for the long pause again.
void TApplication::CancelHint() {
  StopHintTimer();
  HideHint();
  FHintActive = false;
  FHintControl = nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {
// The number the finder was registered under; zero means not registered.
int GFormFinder = 0;

// A name that leads a reference to a component of another form (a layout's "Other.Button", a
// stored path) names one of the screen's forms.
TComponent* FindFormByName(const String& Name) {
  // Letter case does not matter in the comparison, and the first form that matches wins.
  if (!Screen || Name.empty()) return nullptr;
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (TCustomForm* f = Screen->Forms(i); SameText(f->Name(), Name)) return f;
  return nullptr;
}
}  // namespace

// Controls come first, then Screen, then Application. The tests for null let a second call keep
// the existing objects.
void InitializeForms() {
  InitializeControls();
  if (!Screen) Screen = new TScreen(nullptr);
  if (!Application) Application = new TApplication(nullptr);
  RegisterClasses({TForm::StaticClass(), TFrame::StaticClass()});
  if (!GFormFinder) GFormFinder = RegisterFindGlobalComponentProc(&FindFormByName);
}

void FinalizeForms() {
  if (GFormFinder) UnregisterFindGlobalComponentProc(GFormFinder);
  GFormFinder = 0;
  // Application goes before Screen: it destroys the forms it owns, and their destructors still
  // take them off Screen's list.
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  FinalizeControls();
}
