// The ribbon control: construction rules, scheme, tabs, bar manager binding, layout storage.
#include "dxRibbon.h"
#include "dxRibbonQuickAccessItems.h"
#include "dxRibbonFormCaptionHelper.h"
#include "dxRibbonMenus.h"
#include "dxRibbonPainter.h"
#include "dxRibbonGroups.h"
#include "dxRibbonPopups.h"
#include "dxRibbonQuickAccessBar.h"

#include "dxBarAccessibility.h"
#include "dxBarCustomizingMenus.h"
#include "dxBarDesignController.h"
#include "dxBarHints.h"
#include "dxBarRoutines.h"
#include "dxBarSkin.h"
#include "dxGDIPlusAPI.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace {

bool IsComponentDestroying(const TComponent* C) { return C && C->ComponentState().Contains(csDestroying); }

}  // namespace

VC_IMPLEMENT_CLASS(TdxCustomRibbon) {
  // a ribbon starts at the top of its form, painted through a buffer
  c.Property("Align", &TdxCustomRibbon::Align, &TdxCustomRibbon::SetAlign).Default(alTop);
  // These defaults repeat what the constructor sets. A default changed in one place must change in
  // the other, or a stored form would be read back with a value it was not saved with.
  c.Property("DoubleBuffered", &TdxCustomRibbon::DoubleBuffered, &TdxCustomRibbon::SetDoubleBuffered).Default(true);
  c.Property("TabStop", &TdxCustomRibbon::TabStop, &TdxCustomRibbon::SetTabStop).Default(false);
}

VC_IMPLEMENT_CLASS(TdxRibbon) {
  c.Property("ApplicationButton", &TdxRibbon::ApplicationButton, &TdxRibbon::SetApplicationButton);
  c.Property("BarManager", &TdxRibbon::BarManager, &TdxRibbon::SetBarManager);
  c.Property("ColorSchemeName", &TdxRibbon::ColorSchemeName, &TdxRibbon::SetColorSchemeName);
  c.Property("DocumentName", &TdxRibbon::DocumentName, &TdxRibbon::SetDocumentName);
  c.Property("Fonts", &TdxRibbon::Fonts, &TdxRibbon::SetFonts);
  c.Property("HelpButtonScreenTip", &TdxRibbon::HelpButtonScreenTip, &TdxRibbon::SetHelpButtonScreenTip);
  // The same five entries are put into FPopupMenuItems by the constructor; the two lists have to
  // stay equal.
  c.Property("PopupMenuItems", &TdxRibbon::PopupMenuItems, &TdxRibbon::SetPopupMenuItems)
      .Default(TdxRibbonPopupMenuItems() << rpmiItems << rpmiMoreCommands << rpmiQATPosition << rpmiQATAddRemoveItem
                                         << rpmiMinimizeRibbon);
  c.Property("QuickAccessToolbar", &TdxRibbon::QuickAccessToolbar, &TdxRibbon::SetQuickAccessToolbar);
  c.Property("ShowTabGroups", &TdxRibbon::ShowTabGroups, &TdxRibbon::SetShowTabGroups).Default(true);
  c.Property("ShowTabHeaders", &TdxRibbon::ShowTabHeaders, &TdxRibbon::SetShowTabHeaders).Default(true);
  c.Property("SupportNonClientDrawing", &TdxRibbon::SupportNonClientDrawing, &TdxRibbon::SetSupportNonClientDrawing)
      .Default(false);
  c.Property("Tabs", &TdxRibbon::Tabs, &TdxRibbon::SetTabs);
  c.Property("OnApplicationMenuClick", &TdxRibbon::OnApplicationMenuClick, &TdxRibbon::SetOnApplicationMenuClick);
  c.Property("OnHelpButtonClick", &TdxRibbon::OnHelpButtonClick, &TdxRibbon::SetOnHelpButtonClick);
  c.Property("OnHideMinimizedByClick", &TdxRibbon::OnHideMinimizedByClick, &TdxRibbon::SetOnHideMinimizedByClick);
  c.Property("OnMoreCommandsExecute", &TdxRibbon::OnMoreCommandsExecute, &TdxRibbon::SetOnMoreCommandsExecute);
  c.Property("OnTabChanged", &TdxRibbon::OnTabChanged, &TdxRibbon::SetOnTabChanged);
  c.Property("OnTabChanging", &TdxRibbon::OnTabChanging, &TdxRibbon::SetOnTabChanging);
  c.Property("OnTabGroupCollapsed", &TdxRibbon::OnTabGroupCollapsed, &TdxRibbon::SetOnTabGroupCollapsed);
  c.Property("OnTabGroupExpanded", &TdxRibbon::OnTabGroupExpanded, &TdxRibbon::SetOnTabGroupExpanded);
}

// ---------------------------------------------------------------------------------------------
// Routines

void CheckRibbonCreation(TComponent*& AOwner, TClass AClass, bool ACountInstances) {
  // Reached from the constructor's initializer list, before the base class is built, so a throw
  // here leaves no half-made control on the form.
  const String name = AClass->ClassName;
  if (!GdiPlusLoaded()) throw Exception(Format("%s requires the Microsoft GDI+ library to be installed", {name}));
  // AOwner is a reference: the main form chosen here is handed back through CheckedRibbonOwner and
  // becomes the owner the base class is constructed with.
  if (!AOwner && Application) AOwner = Application->MainForm();
  if (!dynamic_cast<TCustomForm*>(AOwner)) throw Exception(Format("%s should have TCustomForm as its Owner", {name}));
  // The ribbon being made is not yet among the owner's components at this point, so a single match
  // already means a second instance.
  if (ACountInstances && OwnsComponentOfClass(AOwner, AClass))
    throw Exception(Format("There should be only one %s instance on the form", {name}));
}

namespace {
// Whether the component is of the ribbon's own class: that very class or, when the class library
// knows the class, one of its descendants.
bool IsOfClassOf(const TComponent* AComponent, const TComponent* ARibbon) {
  // Comparing the C++ types first also covers a class the class library has no entry for, as long
  // as both components are of exactly that class.
  if (typeid(*AComponent) == typeid(*ARibbon)) return true;
  TClass own = ClassTypeOf(ARibbon);
  // An entry that stands for another C++ type, such as an ancestor's, says nothing about the
  // ribbon's own class. Testing descent from it could take unrelated ribbons for the same kind, so
  // only the exact comparison above counts then.
  if (!own || !own->Type || *own->Type != typeid(*ARibbon)) return false;
  TClass other = ClassTypeOf(AComponent);
  return other && other->InheritsFrom(own);
}
}  // namespace

void CheckOnlyRibbonOnForm(const TComponent* ARibbon) {
  TComponent* owner = ARibbon->Owner();
  // Unlike the check in the constructor, this one runs when the ribbon is already in its owner's
  // list, which is why the loop has to pass over the ribbon itself. Without an owner there is
  // nothing to compare with.
  if (!owner) return;
  for (Integer i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* other = owner->Components(i);
    if (other == ARibbon || !IsOfClassOf(other, ARibbon)) continue;
    // A class reported as "app::TMainRibbon" is named "TMainRibbon" in the message; a name without
    // "::" stays as it is.
    String name = ARibbon->ClassName();
    // The class as the program names it, without the namespaces it may stand in.
    if (const auto at = name.rfind("::"); at != String::npos) name.erase(0, at + 2);
    throw Exception(Format("There should be only one %s instance on the form", {name}));
  }
}

// Looks only at components owned directly, not at what those own in turn. A descendant of AClass
// counts as a match, and a component whose class has no entry is passed over.
bool OwnsComponentOfClass(TComponent* AComponent, TClass AClass) {
  if (!AComponent || !AClass) return false;
  for (Integer i = 0; i < AComponent->ComponentCount(); ++i) {
    TClass c = ClassTypeOf(AComponent->Components(i));
    if (c && c->InheritsFrom(AClass)) return true;
  }
  return false;
}

void FillRectAndExclude(HDC DC, const TRect& R, TColor AColor, bool AExclude) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  FillRect(DC, &R, brush);
  DeleteObject(brush);
  // Taking the rect out of the clip region keeps later painting on this DC from covering it. The
  // exclusion lasts until the caller restores or resets the clipping.
  if (AExclude) ExcludeClipRect(DC, R.left, R.top, R.right, R.bottom);
}

void MonitorWorkAreaAt(HWND AWnd, TRect& R) {
  HMONITOR monitor = nullptr;
  // With a window the monitor nearest to it is used; without one, the monitor under the mouse
  // cursor.
  if (AWnd) {
    monitor = MonitorFromWindow(AWnd, MONITOR_DEFAULTTONEAREST);
  } else {
    POINT cursor{};
    GetCursorPos(&cursor);
    monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
  }
  MONITORINFO info{};
  // GetMonitorInfo fails unless the size field is filled in beforehand.
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfo(monitor, &info)) {
    R = info.rcWork;
    return;
  }
  // The fallback is the virtual screen, which spans all monitors. Its origin can be negative when
  // a monitor stands left of or above the primary one, so the extents are added to left and top:
  // -1920 with a width of 3840 ends at 1920.
  const Integer left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  R = TRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

void SelectFirstInHelper(TdxBarAccessibilityHelper* AHelper) {
  TdxBarNavigationController* nav = GetBarNavigationController();
  // A null helper, no navigation controller or nothing selectable all end here, and the current
  // selection stays untouched.
  TdxBarAccessibilityHelper* first = AHelper && nav ? AHelper->FindFirstSelectable() : nullptr;
  if (first) nav->ChangeSelectedObject(true, first);
}

void MoveBarToDockControl(TdxBar* ABar, TdxDockControl* ADockControl) {
  if (!ABar || ABar->DockControl() == ADockControl) return;
  // A bar that is still loading keeps its visibility as it is; otherwise the bar is hidden during
  // the move and gets its former state back, also when docking throws.
  const bool loading = ABar->ComponentState().Contains(csLoading);
  const bool visible = ABar->Visible();
  if (!loading) ABar->SetVisible(false);
  try {
    ABar->SetDockControl(ADockControl);
  } catch (...) {
    if (!loading) ABar->SetVisible(visible);
    throw;
  }
  if (!loading) ABar->SetVisible(visible);
}

void UndockBar(TdxBar* ABar) {
  if (!ABar || IsComponentDestroying(ABar)) return;
  // The former visibility is noted first and put back last, once the dock control and both docking
  // styles agree, so a half-undocked bar is not shown. A bar being destroyed is left alone.
  const bool visible = ABar->Visible();
  ABar->SetVisible(false);
  ABar->SetDockControl(nullptr);
  // Docking it again from a floating window must not lead back into the ribbon.
  ABar->SetDockedDockControl(nullptr);
  ABar->SetDockedDockingStyle(dsNone);
  ABar->SetDockingStyle(dsNone);
  ABar->SetVisible(visible);
}

void RedrawControl(TWinControl* AControl, bool AAllChildren, bool ANow) {
  if (!AControl || !AControl->HandleAllocated() || !AControl->Visible()) return;
  AControl->Invalidate();
  // RDW_FRAME brings the non-client area in too. With ANow, RedrawWindow erases and paints before
  // it returns; without it, the areas are only marked here and Update is called on this control
  // alone.
  UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME;
  if (AAllChildren) flags |= RDW_ALLCHILDREN;
  if (ANow) flags |= RDW_UPDATENOW | RDW_ERASENOW;
  RedrawWindow(AControl->Handle(), nullptr, nullptr, flags);
  if (!ANow) AControl->Update();
}

TdxCustomRibbon* FindRibbonForWindow(HWND AWnd, bool AFormSearch) {
  TWinControl* control = FindControl(AWnd);
  TdxCustomRibbon* ribbon = nullptr;
  // Two searches: a form, when AFormSearch allows it, is asked for the first ribbon among its
  // owned components, while any other window is followed up its chain of parents until a ribbon
  // turns up.
  if (AFormSearch && dynamic_cast<TCustomForm*>(control)) {
    for (Integer i = 0; i < control->ComponentCount() && !ribbon; ++i)
      ribbon = dynamic_cast<TdxCustomRibbon*>(control->Components(i));
  } else {
    HWND wnd = AWnd;
    while (wnd && !(ribbon = dynamic_cast<TdxCustomRibbon*>(control))) {
      // The climb ends at a window without WS_CHILD. For a popup, GetParent returns the owner
      // window, which would lead out of the window tree into another one.
      if (!(GetWindowLong(wnd, GWL_STYLE) & WS_CHILD)) break;
      wnd = GetParent(wnd);
      // A window that belongs to no control gives null here; the cast in the loop condition then
      // fails and the climb goes on from that window.
      control = wnd ? FindControl(wnd) : nullptr;
    }
  }
  // A ribbon that is hidden, or shows neither its headers nor its groups, counts as none, for
  // there is nothing in it to walk through.
  if (ribbon && !ribbon->Hidden() && (ribbon->ShowTabHeaders() || ribbon->ShowTabGroups())) return ribbon;
  return nullptr;
}

TdxBarAccessibilityHelper* RibbonAccessibilityHelperForWindow(HWND AWnd) {
  // InitializedxRibbon registers this as the keyboard's way into a form, so the form search is on:
  // the window passed in may be the form itself and not a child of the ribbon.
  TdxCustomRibbon* ribbon = FindRibbonForWindow(AWnd, true);
  return ribbon && ribbon->Visible() ? ribbon->AccessibilityHelper() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Construction

namespace {
// AClass is what the constructor knows of the class being made (null: nothing); the class
// library's table, when it makes the ribbon, knows the class itself.
TComponent* CheckedRibbonOwner(TComponent* AOwner, TClass AClass) {
  // If the class library is making an object of a fitting class, that class is checked and named.
  // If not, and AClass is null, TdxRibbon serves only as the name in the message and no instances
  // are counted, since the real class is still unknown; FinishCreation counts them later.
  TClass made = ClassBeingMade();
  const TClass base = AClass ? AClass : TdxCustomRibbon::StaticClass();
  if (made && made->InheritsFrom(base))
    CheckRibbonCreation(AOwner, made);
  else
    CheckRibbonCreation(AOwner, AClass ? AClass : TdxRibbon::StaticClass(), AClass != nullptr);
  return AOwner;
}
}  // namespace

TdxCustomRibbon::TdxCustomRibbon(TComponent* AOwner) : TdxCustomRibbon(AOwner, nullptr) {}

// The owner is checked before the base class sees it, so TcxControl gets the form that
// CheckRibbonCreation settled on. Calls to the Create methods in this body cannot reach a
// descendant's overrides yet; FinishCreation makes up for that.
TdxCustomRibbon::TdxCustomRibbon(TComponent* AOwner, TClass AClass) : TcxControl(CheckedRibbonOwner(AOwner, AClass)) {
  SetDoubleBuffered(true);
  // The ribbon never takes the focus; a layout that names no tab stop gets none.
  SetTabStop(false);
  FViewInfo.reset(CreateViewInfo());
  FPainter = CreatePainter();
  FGroupsDockControlSite = CreateGroupsDockControlSite();
  FBarPainter = CreateBarPainter();
  FFonts = std::make_unique<TdxRibbonFonts>(this);
  FTabs = std::make_unique<TdxRibbonTabCollection>(this);
  SetAlign(alTop);
  // Written straight to the fields: the setters would also close the groups popup and start a new
  // layout, for which the parts are not all there yet.
  FShowTabGroups = true;
  FShowTabHeaders = true;
  FApplicationButton.reset(CreateApplicationButton());
  FQuickAccessToolbar.reset(CreateQuickAccessToolbar());
  FController.reset(CreateController());
  FPopupMenuItems = TdxRibbonPopupMenuItems() << rpmiItems << rpmiMoreCommands << rpmiQATPosition
                                              << rpmiQATAddRemoveItem << rpmiMinimizeRibbon;
  FSuppressDesignerNotification = true;
  // The first registered skin that is a ribbon scheme becomes the starting one; other bar skins
  // are passed over. The field is set directly, so SchemeChanged does not run on a ribbon that is
  // still being built.
  for (Integer i = 0; i < BarSkinManager()->Count(); ++i)
    if (auto* scheme = dynamic_cast<TdxCustomRibbonSkin*>(BarSkinManager()->Skins(i))) {
      FColorScheme = scheme;
      break;
    }
  FSuppressDesignerNotification = false;
  FInternalItems = std::make_unique<TComponentList>();
  FFader = std::make_unique<TdxFader>();
}

TdxCustomRibbon::~TdxCustomRibbon() {
  // The running fades end while every object that fades is still whole.
  FFader.reset();
  DetachBarAccessibilityHelper(FAccessibilityHelper);
  FreeTabGroupsPopupWindow(FTabGroupsPopupWindow);
  if (TdxRibbonFormCaptionHelper* helper = FFormCaptionHelper) {
    // The field is cleared and the form told before the helper is deleted, so neither keeps a
    // pointer to a freed object.
    FFormCaptionHelper = nullptr;
    if (auto* form = dynamic_cast<IdxRibbonForm*>(ParentForm())) form->RibbonCaptionHelperChanged(nullptr);
    delete helper;
  }
  // An open context menu of the ribbon draws with the painter and runs entries that go with it.
  if (TdxBarDesignController* d = GetBarDesignController())
    if (auto* popup = dynamic_cast<TdxBarCustomizingPopup*>(d->OpenPopup()); popup && FBarPainter && popup->Painter() == FBarPainter)
      d->ClosePopups();
  FInternalItems.reset();
  FController.reset();
  // SetBarManager(nullptr) unbinds the tabs and the quick access toolbar, so it has to run while
  // both still exist. The layout handlers come off first; their flag makes the second removal
  // inside SetBarManager do nothing.
  RemoveLayoutHandlers();
  SetBarManager(nullptr);
  FQuickAccessToolbar.reset();
  FApplicationButton.reset();
  // Cleared before the tabs are freed, so code that runs while they go cannot reach a dead tab
  // through it.
  FActiveTab = nullptr;
  FTabs.reset();
  FViewInfo.reset();
  FFonts.reset();
  FreePainters();
}

// ---------------------------------------------------------------------------------------------
// Update and layout

void TdxCustomRibbon::BeginUpdate() { ++FLockCount; }

// Only the outermost call lays the ribbon out: after two BeginUpdate calls the first EndUpdate
// takes the count from 2 to 1 and stops, the second reaches 0. A ribbon being destroyed is not
// laid out at all.
void TdxCustomRibbon::EndUpdate() {
  if (--FLockCount == 0 && !IsDestroying()) {
    Changed();
    RedrawFormFrame();
  }
}

// Drops the lock without a layout, so changes made under it show up only with the next call of
// Changed.
void TdxCustomRibbon::CancelUpdate() { --FLockCount; }

bool TdxCustomRibbon::IsLayoutLocked() const {
  if (FLockCount > 0 || IsLoading() || ComponentState().Contains(csDestroying)) return true;
  if (!HandleAllocated()) return true;
  // A missing window anywhere up the chain locks the layout too, not only one missing in the
  // ribbon itself.
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (!p->HandleAllocated()) return true;
  return false;
}

void TdxCustomRibbon::Changed() {
  // A request under a lock is dropped, not noted; the outermost EndUpdate and Loaded make up for
  // it by asking again.
  if (IsLayoutLocked()) return;
  if (FController) FController->ResetHint();
  // The order matters: the caption height is settled first, the caption helper recalculates with
  // it, and only then is the content rect fetched and handed to the view info.
  UpdateCaptionAreaHeight();
  if (FFormCaptionHelper) FFormCaptionHelper->Recalculate();
  TRect r;
  ContentAreaRect(r);
  FViewInfo->Calculate(r);
  Invalidate();
}

void TdxCustomRibbon::FullInvalidate() {
  if (IsDestroying() || !HandleAllocated() || !Visible()) return;
  // The toolbar and the active tab's groups are laid out again before anything is invalidated, so
  // the repaint shows their new places. SetRedraw relies on this after switching painting back on,
  // as that alone repaints nothing.
  if (FQuickAccessToolbar) FQuickAccessToolbar->UpdateLayout();
  if (FActiveTab) FActiveTab->RecalculateGroups();
  RedrawFormFrame();
  InvalidateGroupsSite();
  Invalidate();
}

void TdxCustomRibbon::RecalculateBars() {
  if (!HasBarManager()) return;
  // The quick access toolbar's mark glyph was drawn in the scheme of its window's making.
  if (TdxBar* quick = FQuickAccessToolbar->Toolbar())
    if (auto* w = dynamic_cast<TdxRibbonQuickAccessBarControl*>(quick->GetBarControl())) {
      w->DrawMarkGlyph(w->MarkGlyph());
      w->RebuildBar();
    }
  FBarManager->BeginUpdate();
  try {
    // A bar without a control has no window to rebuild and is skipped. The manager's update lock
    // joins the rebuilds into one and is released on both ways out.
    for (Integer i = 0; i < FBarManager->Bars()->Count(); ++i)
      if (TdxBarControl* control = FBarManager->Bars()->GetBar(i)->GetBarControl()) control->RebuildBar();
  } catch (...) {
    FBarManager->EndUpdate();
    throw;
  }
  FBarManager->EndUpdate();
}

void TdxCustomRibbon::SchemeChanged() {
  TCustomForm* form = ParentForm();
  // Painting is switched off only on a visible form, because WM_SETREDRAW with a true value makes
  // a hidden window visible. The decision is stored, so finish undoes exactly what was done here,
  // even if the form's state changes in between.
  const bool redrawOff = form && form->HandleAllocated() && form->Visible();
  if (redrawOff) SendMessage(form->Handle(), WM_SETREDRAW, 0, 0);
  // Runs after success and after an exception alike: the handlers hear of the scheme, and the form
  // does not stay frozen with its painting off.
  auto finish = [&] {
    FSchemeChangeHandlers.InvokeHandlers(this, nullptr);
    if (redrawOff) {
      SendMessage(form->Handle(), WM_SETREDRAW, 1, 0);
      RedrawControl(form, true, false);
    }
  };
  try {
    // The fonts go first, as the rebuilt bars and the layout that follows are measured with them.
    FFonts->UpdateFonts();
    RecalculateBars();
    Changed();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TdxCustomRibbon::SetRedraw(bool AOn) {
  // The test for visibility also keeps WM_SETREDRAW from showing a hidden ribbon.
  if (!HandleAllocated() || !Visible()) return;
  SendMessage(Handle(), WM_SETREDRAW, AOn ? 1 : 0, 0);
  if (AOn) FullInvalidate();
}

void TdxCustomRibbon::RedrawFormFrame() {
  if (!FSupportNonClientDrawing) return;
  RedrawControl(ParentForm(), false, false);
  // The form's caption is painted in the ribbon's own top rows, which a frame redraw leaves alone.
  if (HandleAllocated()) {
    const RECT caption{0, 0, Width(), CaptionAreaHeight()};
    InvalidateRect(Handle(), &caption, FALSE);
  }
}

void TdxCustomRibbon::UpdateQuickAccessToolbarVisibility() {
  if (FActiveTab) FActiveTab->UpdateDockControl();
  Changed();
  RedrawFormFrame();
}

void TdxCustomRibbon::UpdateNonClientDrawing() {
  // The helper passed on may be null, which tells the form that the ribbon no longer draws its
  // caption.
  if (auto* form = dynamic_cast<IdxRibbonForm*>(ParentForm())) form->RibbonCaptionHelperChanged(FFormCaptionHelper);
  UpdateQuickAccessToolbarVisibility();
}

void TdxCustomRibbon::UpdateCaptionAreaHeight() {
  // Only a ribbon form draws a caption; this program has none.
  if (!FSupportNonClientDrawing || !ParentForm()) return;
  // The largest of several needs wins. With a caption metric of 23 and a button metric of 22 the
  // start is max(22, 22) + 6 = 28; a caption font of height -16 asks for 2 * 16 = 32 and raises
  // it. Font heights may be negative, hence the abs.
  Integer h = std::max(GetSystemMetrics(SM_CYCAPTION) - 1, GetSystemMetrics(SM_CYSIZE)) + 6;
  h = std::max(h, 2 * std::abs(FFonts->GetCaptionFont(1)->Height()));
  h = std::max(h, 2 * std::abs(FFonts->GetCaptionFont(0)->Height()));
  // A quick access toolbar in the caption needs a row of the groups and its margin.
  if (HasBarManager() && FViewInfo->IsQuickAccessToolbarInCaption()) h = std::max(h, RowHeight() + 9);
  FCaptionAreaHeight = h;
}

void TdxCustomRibbon::UpdateDocumentNameFromMDIChild() {
  TCustomForm* form = ParentForm();
  if (!form || form->FormStyle() != fsMDIForm) return;
  BeginUpdate();
  TCustomForm* child = form->ActiveMDIChild();
  // Only a maximized child lends its caption; in any other case the name is emptied. EndUpdate
  // lays the ribbon out even when the name stays the same and SetDocumentName returns early.
  SetDocumentName(child && child->WindowState() == wsMaximized ? child->Caption() : String());
  EndUpdate();
}

void TdxCustomRibbon::CheckHiddenState() {
  // IsFormTooSmall is the wanted state and FHidden the present one; there is work to do only when
  // they differ.
  if (FViewInfo->IsFormTooSmall() == FHidden) return;
  TCustomForm* form = ParentForm();
  // FHidden still holds the old state here, so this branch is the ribbon about to disappear. After
  // the new layout the form's background is erased at once through its window DC, without waiting
  // for the next paint.
  if (!FHidden && form && form->HandleAllocated()) {
    Changed();
    form->Invalidate();
    HDC dc = GetWindowDC(form->Handle());
    SendMessage(form->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(form->Handle(), dc);
  } else {
    Changed();
  }
}

void TdxCustomRibbon::RedrawNow() {
  if (!HandleAllocated() || !Visible()) return;
  const UINT flags = RDW_ERASENOW | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE;
  RedrawWindow(Handle(), nullptr, nullptr, flags);
  // The toolbar in the caption is a window of its own, drawn over the caption.
  if (FViewInfo->IsQuickAccessToolbarInCaption())
    if (TdxBarDockControl* dock = FQuickAccessToolbar->DockControl(); dock && dock->HandleAllocated())
      RedrawWindow(dock->Handle(), nullptr, nullptr, flags);
}

// ---------------------------------------------------------------------------------------------
// Metrics

Integer TdxCustomRibbon::GroupHeight() const {
  // PartMargins is not const, hence the cast. A content height of 66 with margins of 2 above and 3
  // below makes a group 71 high.
  TRect m{};
  const_cast<TdxCustomRibbon*>(this)->PartMargins(1, m);
  return ContentHeight() + m.top + m.bottom;
}

// ---------------------------------------------------------------------------------------------
// Tabs

void TdxCustomRibbon::SetActiveTab(TdxRibbonTab* ATab) { ChangeActiveTab(ATab, true); }

// ATab may be null, which leaves the ribbon without an active tab. With ACanRefuse false the
// OnTabChanging handler is still called, but its answer is ignored; at design time it is not
// called at all.
void TdxCustomRibbon::ChangeActiveTab(TdxRibbonTab* ATab, bool ACanRefuse) {
  if (ATab == FActiveTab || IsDestroying()) return;
  if (!InDesignMode()) {
    if (HasBarManager()) CloseActiveBarMenus();
    if (!DoTabChanging(ATab) && ACanRefuse) return;
  }
  // The popup is closed and the old tab deactivated while FActiveTab still names that tab.
  CloseTabGroupsPopup();
  if (FActiveTab) FActiveTab->Deactivate();
  FActiveTab = ATab;
  TWinControl* site = FGroupsDockControlSite;
  // Noted once, so that painting of the groups site is switched on again exactly when it was
  // switched off, whatever happens to its window meanwhile.
  const bool siteWindow = site && site->HandleAllocated();
  if (siteWindow) SendMessage(site->Handle(), WM_SETREDRAW, 0, 0);
  // Shared by the normal and the failing way out. Without it an exception from a handler would
  // leave the groups site with its painting off.
  auto finish = [&] {
    Changed();
    if (siteWindow) {
      SendMessage(site->Handle(), WM_SETREDRAW, 1, 0);
      RedrawControl(site, true, false);
    }
  };
  try {
    if (FActiveTab) FActiveTab->Activate();
    // Laid out before the event, so an OnTabChanged handler finds the new tab's layout in place;
    // finish lays out once more for whatever the handler changed.
    Changed();
    DoTabChanged();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  NotifyDesignerModified();
}

void TdxCustomRibbon::TabAdded(TdxRibbonTab* ATab) {
  // The tab must know its ribbon before it is activated. The first tab added becomes the active
  // one, unless OnTabChanging refuses; then the next tab added is tried.
  ATab->SetRibbon(this);
  if (!FActiveTab) SetActiveTab(ATab);
  Changed();
}

void TdxCustomRibbon::TabRemoving(TdxRibbonTab* ATab) {
  // Cleared before the search for a successor: ActivateNearestTab compares the tab's ribbon with
  // this one and so learns that the tab is leaving, which takes away the handler's right to
  // refuse.
  ATab->SetRibbon(nullptr);
  if (ATab == FActiveTab) ActivateNearestTab(ATab);
  Changed();
}

void TdxCustomRibbon::ActivateNearestTab(TdxRibbonTab* ATab) {
  // The former value is put back on both ways out, since the flag may already have been set by a
  // caller. A tab being destroyed changes the active tab without a note to the designer.
  const bool saved = FSuppressDesignerNotification;
  if (ATab->IsDestroying()) FSuppressDesignerNotification = true;
  // A tab that leaves the ribbon cannot stay its active tab: the handler is asked, but its
  // refusal does not hold it.
  try {
    ChangeActiveTab(FindNearestVisibleTab(ATab), ATab->Ribbon() == this);
  } catch (...) {
    FSuppressDesignerNotification = saved;
    throw;
  }
  FSuppressDesignerNotification = saved;
}

TdxRibbonTab* TdxCustomRibbon::FindNearestVisibleTab(TdxRibbonTab* ATab) const {
  const Integer count = FTabs->Count();
  // A tab that is no longer in the collection, or is on its way out, is looked up by the index it
  // had. Its old place may now hold the tab that followed it.
  Integer start = ATab->IsDestroying() || ATab->Collection() != FTabs.get() ? ATab->SavedIndex()
                                                                           : FTabs->IndexOf(ATab);
  if (start < 0) start = 0;
  // Tabs to the right come first, then those to the left. For A B C D with C leaving, D is chosen,
  // or B if D is hidden. If D has left and its saved index is 3 of now 3 tabs, this loop finds
  // nothing and the next one starts at 2, which is C.
  for (Integer i = start; i < count; ++i) {
    TdxRibbonTab* t = FTabs->Items(i);
    if (t != ATab && t->Visible() && !t->IsDestroying()) return t;
  }
  for (Integer i = std::min(start, count) - 1; i >= 0; --i) {
    TdxRibbonTab* t = FTabs->Items(i);
    if (t != ATab && t->Visible() && !t->IsDestroying()) return t;
  }
  return nullptr;
}

Integer TdxCustomRibbon::VisibleTabCount() const {
  Integer n = 0;
  for (Integer i = 0; i < FTabs->Count(); ++i) n += FTabs->Items(i)->Visible() ? 1 : 0;
  return n;
}

// Index counts visible tabs only: with A, a hidden B and C, index 1 gives C. The decrement stands
// after the visibility test, so hidden tabs do not use up a count. An index past the last visible
// tab gives null.
TdxRibbonTab* TdxCustomRibbon::VisibleTab(Integer Index) const {
  for (Integer i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Visible() && Index-- == 0) return FTabs->Items(i);
  return nullptr;
}

TClass TdxCustomRibbon::TabClass() const { return TdxRibbonTab::StaticClass(); }

// ---------------------------------------------------------------------------------------------
// Queries and states

bool TdxCustomRibbon::HasBarManager() const { return FBarManager && !FBarManager->IsDestroying(); }

bool TdxCustomRibbon::IsQuickAccessToolbarShown() const {
  return FQuickAccessToolbar && FQuickAccessToolbar->Visible() && FQuickAccessToolbar->Toolbar();
}

// Goes by the owner, not by the parent window. A form that is being destroyed counts as none, so
// callers leave it alone during its teardown.
TCustomForm* TdxCustomRibbon::ParentForm() const {
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  return form && !IsComponentDestroying(form) ? form : nullptr;
}

void TdxCustomRibbon::SetHotObject(TObject* Value) {
  if (FHotObject == Value) return;
  TObject* old = FHotObject;
  // The field changes before the fades start, so a repaint they cause already sees the new hot
  // object. The fader is tested because the destructor frees it before everything else.
  FHotObject = Value;
  if (FFader) {
    if (old) FFader->FadeOut(old);
    if (Value) FFader->FadeIn(Value);
  }
  InvalidateRectIfHandle(FViewInfo->GetTabsBounds(), false);
}

void TdxCustomRibbon::SetApplicationButtonState(Byte Value) {
  if (FApplicationButtonState == Value) return;
  FApplicationButtonState = Value;
  InvalidateRectIfHandle(FViewInfo->ApplicationButtonBounds(), false);
}

// A minimized ribbon still shows its groups while their popup is open; a hidden ribbon shows none
// in either case.
bool TdxCustomRibbon::AreGroupsShown() const { return !FHidden && (FShowTabGroups || IsTabGroupsPopupOpen()); }

bool TdxCustomRibbon::CanScrollTabsByWheel() const {
  if (!AreGroupsShown() || IsTabGroupsPopupOpen()) return false;
  TCustomdxBarControl* active = GetActiveBarControl();
  // A collapsed group's popup, a menu or an item's drop-down takes the wheel; a group that is
  // only the keyboard's bar leaves it to the tabs.
  if (dynamic_cast<TdxRibbonCollapsedGroupPopupBarControl*>(active) || dynamic_cast<TdxBarSubMenuControl*>(active))
    return false;
  return !IsBarDropDownOpen(active, false);
}

// ---------------------------------------------------------------------------------------------
// Properties

void TdxCustomRibbon::SetBarManager(TdxBarManager* Value) {
  if (Value == FBarManager) return;
  // The context menu entries were made on the manager that goes.
  if (FInternalItems) FInternalItems->Clear();
  TdxBarManager* locked = nullptr;
  // False for a manager that is being destroyed, so its handler lists and notifications are not
  // touched any more.
  if (HasBarManager()) {
    FBarManager->MDIStateHandlers().RemoveHandler(TcxEventHandler(this, &TdxCustomRibbon::MDIStateChanged));
    FBarManager->SystemFontHandlers().RemoveHandler(TcxEventHandler(this, &TdxCustomRibbon::SystemFontChanged));
    FBarManager->RemoveFreeNotification(this);
    // Has to come before FBarManager changes, because it removes the handlers from whatever
    // manager the field names.
    RemoveLayoutHandlers();
    if (!Value) {
      // When no new manager follows, the old one stays locked until the tabs and the toolbar's
      // dock control have let go of it below; finish unlocks it on both ways out.
      locked = FBarManager;
      locked->BeginUpdate();
    }
  } else if (FBarManager) {
    // A manager being freed takes its handler lists along: the next one gets the layout handlers.
    FLayoutHandlersAdded = false;
  }
  FBarManager = Value;
  if (FBarManager) {
    FBarManager->MDIStateHandlers().AddHandler(TcxEventHandler(this, &TdxCustomRibbon::MDIStateChanged));
    FBarManager->SystemFontHandlers().AddHandler(TcxEventHandler(this, &TdxCustomRibbon::SystemFontChanged));
    FBarManager->FreeNotification(this);
    FFonts->UpdateFonts();
    AddLayoutHandlers();
  }
  auto finish = [&] {
    if (locked) locked->EndUpdate();
  };
  try {
    if (FTabs) FTabs->BindBarManager(FBarManager);
    if (FQuickAccessToolbar && FQuickAccessToolbar->DockControl())
      FQuickAccessToolbar->DockControl()->SetBarManager(FBarManager);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  Changed();
}

void TdxCustomRibbon::MDIStateChanged(TObject*, void* EventArgs) {
  auto* data = static_cast<TdxBarMDIStateChangeEventData*>(EventArgs);
  TCustomForm* form = ParentForm();
  if (InDesignMode() || !data || !form || form->FormStyle() != fsMDIForm) return;
  if (data->Change != 0 && data->Change != 2) return;
  String name;
  // A child that is not maximized, or no window at all, leaves the name empty and so clears the
  // document name.
  if (data->Wnd && IsZoomed(data->Wnd)) {
    char text[1024] = {};
    // The count includes the terminating zero, so a longer caption is cut to 1022 characters. The
    // buffer starts zeroed and therefore holds an empty text if the call copies nothing.
    GetWindowText(data->Wnd, text, 1023);
    name = text;
  }
  SetDocumentName(name);
  // the tab row gains or loses the child's buttons
  Changed();
}

void TdxCustomRibbon::SystemFontChanged(TObject* Sender, void* EventArgs) {
  (void)Sender, (void)EventArgs;
  DoFontChanged();
}

String TdxCustomRibbon::ColorSchemeName() const { return FColorScheme ? FColorScheme->Name() : String(); }

void TdxCustomRibbon::SetColorSchemeName(const String& Value) {
  // The lookup ignores case. An unknown name, or one that belongs to a bar skin which is no ribbon
  // scheme, leaves the present scheme in place without an error.
  auto* scheme = dynamic_cast<TdxCustomRibbonSkin*>(BarSkinManager()->FindSkin(Value));
  if (scheme && scheme != FColorScheme) {
    SetColorScheme(scheme);
    NotifyDesignerModified();
  }
}

void TdxCustomRibbon::SetColorScheme(TdxCustomRibbonSkin* Value) {
  // Makes no comparison with the present scheme: calling it with the same one repeats the whole
  // refresh.
  FColorScheme = Value;
  SchemeChanged();
}

void TdxCustomRibbon::SetDocumentName(const String& Value) {
  if (FDocumentName == Value) return;
  FDocumentName = Value;
  Changed();
}

void TdxCustomRibbon::SetHelpButtonScreenTip(TdxBarScreenTip* Value) {
  if (FHelpButtonScreenTip == Value) return;
  // The ribbon does not own the screen tip. The free notification lets Notification clear the
  // field when the tip is deleted elsewhere, so it must follow the tip from the old one to the
  // new.
  if (FHelpButtonScreenTip) FHelpButtonScreenTip->RemoveFreeNotification(this);
  FHelpButtonScreenTip = Value;
  if (FHelpButtonScreenTip) FHelpButtonScreenTip->FreeNotification(this);
}

void TdxCustomRibbon::SetPopupMenuItems(TdxRibbonPopupMenuItems Value) {
  if (FPopupMenuItems == Value) return;
  FPopupMenuItems = Value;
  Changed();
}

void TdxCustomRibbon::SetShowTabGroups(bool Value) {
  if (FShowTabGroups == Value) return;
  FShowTabGroups = Value;
  CloseTabGroupsPopup();
  // Hiding and showing run in opposite orders: to hide, the active tab's dock control is updated
  // before the layout; to show, the layout is made first and the tab is activated in it.
  if (!Value && FActiveTab) FActiveTab->UpdateDockControl();
  Changed();
  if (Value && FActiveTab) FActiveTab->Activate();
}

void TdxCustomRibbon::SetShowTabHeaders(bool Value) {
  if (FShowTabHeaders == Value) return;
  FShowTabHeaders = Value;
  CloseTabGroupsPopup();
  Changed();
  RedrawWithChildren();
}

void TdxCustomRibbon::SetSupportNonClientDrawing(bool Value) {
  if (FSupportNonClientDrawing == Value) return;
  FSupportNonClientDrawing = Value;
  CloseTabGroupsPopup();
  if (Value) {
    FFormCaptionHelper = CreateCaptionHelper();
  } else {
    TdxRibbonFormCaptionHelper* helper = FFormCaptionHelper;
    // The same order as in the destructor: clear the field, tell the form, then delete, so that
    // the form is not left with a dead helper.
    FFormCaptionHelper = nullptr;
    if (auto* form = dynamic_cast<IdxRibbonForm*>(ParentForm())) form->RibbonCaptionHelperChanged(nullptr);
    delete helper;
  }
  UpdateNonClientDrawing();
}

TdxRibbonFormCaptionHelper* TdxCustomRibbon::CreateCaptionHelper() { return new TdxRibbonFormCaptionHelper(this); }

// ---------------------------------------------------------------------------------------------
// Layout storage

String TdxCustomRibbon::LayoutSectionName(const String& ABaseName) const {
  String name = Name();
  // Walks outward and stops at the first owner without a name. For Ribbon1 on MainForm, whose own
  // owner has no name, the result is the base name followed by "MainForm_Ribbon1". Renaming any of
  // them makes a stored layout unreachable.
  for (TComponent* owner = Owner(); owner && !owner->Name().empty(); owner = owner->Owner())
    name = owner->Name() + "_" + name;
  return ABaseName + name;
}

void TdxCustomRibbon::AddLayoutHandlers() {
  // The flag keeps the pair of handlers from being added twice; RemoveLayoutHandlers reads it the
  // same way.
  if (!HasBarManager() || FLayoutHandlersAdded) return;
  FBarManager->LayoutReadHandlers().AddHandler(TcxEventHandler(this, &TdxCustomRibbon::ReadLayout));
  FBarManager->LayoutWrittenHandlers().AddHandler(TcxEventHandler(this, &TdxCustomRibbon::WriteLayout));
  FLayoutHandlersAdded = true;
}

void TdxCustomRibbon::RemoveLayoutHandlers() {
  if (!FBarManager || !FLayoutHandlersAdded) return;
  FBarManager->LayoutReadHandlers().RemoveHandler(TcxEventHandler(this, &TdxCustomRibbon::ReadLayout));
  FBarManager->LayoutWrittenHandlers().RemoveHandler(TcxEventHandler(this, &TdxCustomRibbon::WriteLayout));
  FLayoutHandlersAdded = false;
}

void TdxCustomRibbon::ReadLayout(TObject* Sender, void* EventArgs) {
  (void)Sender;
  auto* data = static_cast<TdxBarIniFileEventData*>(EventArgs);
  const String section = LayoutSectionName(data->BaseName);
  // With no section stored, the ribbon keeps the settings it has. The defaults in the reads below
  // matter only when the section exists and lacks a key.
  if (!data->IniFile->SectionExists(section)) return;
  // The store is outside input: a position other than the two known ones is ignored.
  const Integer position = data->IniFile->ReadInteger(section, "QuickAccessToolbarPosition", 0);
  if (position == qtpAboveRibbon || position == qtpBelowRibbon)
    FQuickAccessToolbar->SetPosition(static_cast<TdxQuickAccessToolbarPosition>(position));
  SetShowTabGroups(data->IniFile->ReadBool(section, "ShowTabGroups", true));
}

void TdxCustomRibbon::WriteLayout(TObject* Sender, void* EventArgs) {
  (void)Sender;
  auto* data = static_cast<TdxBarIniFileEventData*>(EventArgs);
  // The section and both key names must match those in ReadLayout, or the values written here are
  // not found again.
  const String section = LayoutSectionName(data->BaseName);
  data->IniFile->WriteInteger(section, "QuickAccessToolbarPosition", Integer(FQuickAccessToolbar->Position()));
  data->IniFile->WriteBool(section, "ShowTabGroups", FShowTabGroups);
}

void TdxCustomRibbon::ExecutePopupMenuItem(TObject* Sender) {
  auto* item = dynamic_cast<TdxBarItem*>(Sender);
  if (!item) return;
  // The tags are the ones AddRibbonPopupMenuItems gives its entries; a new entry needs the same
  // number in both places.
  switch (item->Tag()) {
    case 1: DoMoreCommandsExecute(); break;
    case 2:
      FQuickAccessToolbar->SetPosition(FQuickAccessToolbar->Position() == qtpAboveRibbon ? qtpBelowRibbon
                                                                                         : qtpAboveRibbon);
      break;
    // The item's data is the object passed when the menu was built. If that is not a bar control
    // the cast gives null, and only the customized link can then be acted on.
    case 3: AddOrRemoveQuickAccessLink(dynamic_cast<TdxBarControl*>(item->Data())); break;
    case 4: SetShowTabGroups(!FShowTabGroups); break;
    default: break;
  }
}

void TdxCustomRibbon::AddOrRemoveQuickAccessLink(TdxBarControl* ACustomizedBar) {
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarItemLink* link = d ? d->CustomizingLink() : nullptr;
  TdxBar* quick = FQuickAccessToolbar->Toolbar();
  if (!d || !quick) return;
  // Three cases follow: a link already on the toolbar is removed, a link from elsewhere has its
  // item added, and with no link the customized bar goes on as a group button.
  if (link && FQuickAccessToolbar->ContainsLink(link)) {
    // A group button is removed together with its item, as it was made just to stand for a toolbar
    // here. An ordinary item survives and loses only its link.
    if (dynamic_cast<TdxRibbonQuickAccessGroupButton*>(link->Item())) {
      d->FreeCustomizingItem();
    } else if (TdxBarItemLink* source = link->GetSourceLink(); source && source != link) {
      // A copy in the overflow popup: the toolbar's own link goes.
      delete source;
    } else {
      d->FreeCustomizingLink();
    }
    return;
  }
  if (link) {
    // Adds a second link to the same item and not a copy of it, so both places share its state.
    if (TdxBarItem* item = link->Item()) quick->ItemLinks()->AddItemLink(item);
    return;
  }
  // A whole group: a group button standing for its toolbar.
  TdxBar* toolbar = ACustomizedBar ? ACustomizedBar->Bar() : nullptr;
  if (!toolbar || FQuickAccessToolbar->HasGroupButtonFor(toolbar) || !BarManager()) return;
  auto* button = new TdxRibbonQuickAccessGroupButton(BarManager()->Owner());
  button->SetParentComponent(BarManager());
  TdxBarItemLink* added = quick->ItemLinks()->AddItemLink(button);
  button->SetToolbar(toolbar);
  // The button may not have taken the toolbar. It is then deleted, so that no button standing for
  // nothing stays on the quick access toolbar.
  if (button->Toolbar() != toolbar) delete added->Item();
}

void TdxCustomRibbon::BuildPopupMenuItems(TdxBarItemLinks* ALinks) {
  // Leaving out rpmiItems makes AddRibbonPopupMenuItems clear the list first, so this menu holds
  // the ribbon's own entries only. Adding or removing an item is left out because no link is
  // handed over here.
  AddRibbonPopupMenuItems(this, PopupMenuItems() - TdxRibbonPopupMenuItems{rpmiItems, rpmiQATAddRemoveItem}, ALinks,
                          TNotifyEvent(this, &TdxCustomRibbon::ExecutePopupMenuItem));
}

void TdxCustomRibbon::ShowCustomizePopup() {
  TdxBarDesignController* d = GetBarDesignController();
  if (!d || !HasBarManager()) return;
  d->ShowCustomizationPopup(BarManager(), BarPainter(), nullptr, nullptr,
                            [this](TdxBarItemLinks* Links) { BuildPopupMenuItems(Links); });
}

const char* const sdxRibbonRemoveFromQuickAccessToolbar = "&Remove from Quick Access Toolbar";
const char* const sdxRibbonAddNamedToQuickAccessToolbar = "&Add %s to Quick Access Toolbar";
const char* const sdxRibbonAddToQuickAccessToolbar = "&Add to Quick Access Toolbar";
const char* const sdxRibbonMoreCommands = "&More Commands...";
const char* const sdxRibbonShowQuickAccessToolbarAbove = "&Show Quick Access Toolbar Above the Ribbon";
const char* const sdxRibbonShowQuickAccessToolbarBelow = "&Show Quick Access Toolbar Below the Ribbon";
const char* const sdxRibbonMinimizeRibbon = "Mi&nimize the Ribbon";

void AddRibbonPopupMenuItems(TdxCustomRibbon* ARibbon, TdxRibbonPopupMenuItems AItems, TdxBarItemLinks* ALinks,
                             const TNotifyEvent& AExecutor, TdxBarItemLink* ACustomizedLink, TObject* AData) {
  TdxBarManager* manager = ARibbon ? ARibbon->BarManager() : nullptr;
  if (!manager || !ALinks) return;
  // Entries of the previous menu are dropped only now and not when that menu closes, so they still
  // exist while their click is being handled.
  ARibbon->InternalItems()->Clear();
  if (!AItems.Contains(rpmiItems)) ALinks->Clear();
  auto add = [&](const String& ACaption, Integer ATag) {
    auto* button = new TdxBarButton(manager->Owner());
    button->SetParentComponent(manager);
    // The ribbon's own entry: kept in its list, out of the manager's items.
    ARibbon->InternalItems()->Add(button);
    manager->ItemList().Extract(button);
    button->SetCaption(ACaption);
    button->SetTag(ATag);
    // ExecutePopupMenuItem reads this back for the add or remove entry; the other entries carry it
    // as well but do not use it.
    button->SetData(AData);
    button->SetOnClick(AExecutor);
    return ALinks->AddItemLink(button);
  };
  TdxRibbonQuickAccessToolbar* quick = ARibbon->QuickAccessToolbar();
  if (AItems.Contains(rpmiQATAddRemoveItem)) {
    TdxBarItem* item = ACustomizedLink ? ACustomizedLink->Item() : nullptr;
    if (ACustomizedLink && quick->ContainsLink(ACustomizedLink)) {
      add(sdxRibbonRemoveFromQuickAccessToolbar, 3);
    } else {
      const String name = item ? item->QuickAccessDisplayName() : String();
      TdxBarItemLink* l = add(name.empty() ? String(sdxRibbonAddToQuickAccessToolbar)
                                           : Format(sdxRibbonAddNamedToQuickAccessToolbar, name),
                              3);
      bool allowed = false;
      if (item) {
        // An item may go on the toolbar only once, so a single link to it there turns this off.
        allowed = true;
        if (quick->Toolbar())
          for (Integer i = 0; i < quick->Toolbar()->ItemLinks()->Count(); ++i)
            allowed = allowed && quick->Toolbar()->ItemLinks()->GetLink(i)->Item() != item;
      } else if (auto* bar = dynamic_cast<TdxBarControl*>(AData); bar && bar->Bar()) {
        // A whole group goes on the toolbar as one group button.
        allowed = !quick->HasGroupButtonFor(bar->Bar());
      }
      // The entry is still listed when it cannot be used, only disabled. It also needs a toolbar
      // that is visible and has a bar assigned.
      l->Item()->SetEnabled(allowed && ARibbon->IsQuickAccessToolbarShown());
    }
  }
  // Counted after the add or remove entry, so that entry counts as something to separate from.
  // With an empty list the first entry gets no separator above it.
  const bool hadLinks = ALinks->Count() > 0;
  if (AItems.Contains(rpmiMoreCommands)) add(sdxRibbonMoreCommands, 1)->SetBeginGroup(hadLinks);
  // This entry starts a group only when More Commands is absent; otherwise that one already
  // carries the separator for both.
  if (AItems.Contains(rpmiQATPosition))
    add(quick->Position() == qtpBelowRibbon ? sdxRibbonShowQuickAccessToolbarAbove
                                            : sdxRibbonShowQuickAccessToolbarBelow,
        2)
        ->SetBeginGroup(!AItems.Contains(rpmiMoreCommands) && hadLinks);
  if (AItems.Contains(rpmiMinimizeRibbon)) {
    TdxBarItemLink* l = add(sdxRibbonMinimizeRibbon, 4);
    l->SetBeginGroup(true);
    auto* button = static_cast<TdxBarButton*>(l->Item());
    button->SetButtonStyle(bsChecked);
    // Checked means minimized, the opposite of ShowTabGroups. With no visible tab there is nothing
    // to minimize and the entry is disabled.
    button->SetDown(!ARibbon->ShowTabGroups());
    button->SetEnabled(ARibbon->VisibleTabCount() > 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Event slots

void TdxCustomRibbon::DoHelpButtonClick() {
  if (FOnHelpButtonClick.Assigned()) FOnHelpButtonClick(this);
}

bool TdxCustomRibbon::DoHideMinimizedByClick(HWND AWnd, TShiftState AShift, const TPoint& APos) {
  // Without a handler the answer is yes; a handler can only change it through the reference it is
  // given. DoTabChanging works the same way.
  bool allow = true;
  if (FOnHideMinimizedByClick.Assigned()) FOnHideMinimizedByClick(this, AWnd, AShift, APos, allow);
  return allow;
}

bool TdxCustomRibbon::DoTabChanging(TdxRibbonTab* ANewTab) {
  bool allow = true;
  if (FOnTabChanging.Assigned()) FOnTabChanging(this, ANewTab, allow);
  return allow;
}

void TdxCustomRibbon::DoTabChanged() {
  if (FOnTabChanged.Assigned()) FOnTabChanged(this);
}

void TdxCustomRibbon::DoTabGroupCollapsed(TdxRibbonTab* ATab, TdxRibbonTabGroup* AGroup) {
  if (FOnTabGroupCollapsed.Assigned()) FOnTabGroupCollapsed(this, ATab, AGroup);
}

void TdxCustomRibbon::DoTabGroupExpanded(TdxRibbonTab* ATab, TdxRibbonTabGroup* AGroup) {
  if (FOnTabGroupExpanded.Assigned()) FOnTabGroupExpanded(this, ATab, AGroup);
}

void TdxCustomRibbon::DoMoreCommandsExecute() {
  // An assigned handler replaces the built-in customizing mode and does not merely precede it.
  if (FOnMoreCommandsExecute.Assigned())
    FOnMoreCommandsExecute(this);
  else if (HasBarManager())
    FBarManager->SwitchCustomizing(true);
}

// ---------------------------------------------------------------------------------------------
// Slots that create the parts

TdxRibbonApplicationButton* TdxCustomRibbon::CreateApplicationButton() { return new TdxRibbonApplicationButton(this); }
TdxRibbonController* TdxCustomRibbon::CreateController() { return new TdxRibbonController(this); }
TdxRibbonQuickAccessToolbar* TdxCustomRibbon::CreateQuickAccessToolbar() { return new TdxRibbonQuickAccessToolbar(this); }
TdxRibbonViewInfo* TdxCustomRibbon::CreateViewInfo() { return new TdxRibbonViewInfo(this); }

namespace {

// A part made again by its slot once the whole ribbon exists takes the place of the one the
// constructor made, whatever its class.
template <class T>
void RenewPart(T*& APart, T* AMade) {
  // A slot that returns null keeps the part the constructor made, so a part is not lost to an
  // override that makes none.
  if (!AMade) return;
  delete APart;
  APart = AMade;
}

template <class T>
void RenewPart(std::unique_ptr<T>& APart, T* AMade) {
  if (AMade) APart.reset(AMade);
}

}  // namespace

void TdxCustomRibbon::AfterConstruction() {
  TcxControl::AfterConstruction();
  // SetParent leads to the same method, for ribbons that are parented without passing through
  // here; whichever comes first does the work.
  FinishCreation();
}

void TdxCustomRibbon::FinishCreation() {
  if (FCreationFinished || IsDestroying()) return;
  // Only now is the class the program made known: the check names it and counts its instances.
  CheckOnlyRibbonOnForm(this);
  // Set after the check, so a ribbon refused by it is checked again at the next attempt, and
  // before the parts are renewed, so a call coming back in here does not renew them twice.
  FCreationFinished = true;
  // The constructor reached this class's own slots; a descendant's slots are asked here, in the
  // constructor's order, and their parts take the place of the ones made then. The painter comes
  // from the view info, so it follows it.
  if (typeid(*this) == typeid(TdxRibbon) || typeid(*this) == typeid(TdxCustomRibbon)) return;
  RenewPart(FViewInfo, CreateViewInfo());
  RenewPart(FPainter, CreatePainter());
  RenewGroupsDockControlSite();
  RenewPart(FBarPainter, CreateBarPainter());
  // The options a program set before parenting the ribbon carry over.
  std::unique_ptr<TdxRibbonApplicationButton> button(CreateApplicationButton());
  if (button) {
    // The options are copied while the old button still exists; the move in the next line frees
    // it.
    button->Assign(FApplicationButton.get());
    FApplicationButton = std::move(button);
  }
  std::unique_ptr<TdxRibbonQuickAccessToolbar> quick(CreateQuickAccessToolbar());
  if (quick) {
    // A toolbar serves one place at a time: the old options give it up before the new take it.
    TdxBar* toolbar = FQuickAccessToolbar->Toolbar();
    FQuickAccessToolbar->SetToolbar(nullptr);
    quick->Assign(FQuickAccessToolbar.get());
    FQuickAccessToolbar = std::move(quick);
    FQuickAccessToolbar->SetToolbar(toolbar);
  }
  RenewPart(FController, CreateController());
}

void TdxCustomRibbon::RenewGroupsDockControlSite() {
  TcxControl* made = CreateGroupsDockControlSite();
  TcxControl* old = FGroupsDockControlSite;
  if (!made || made == old) return;
  FGroupsDockControlSite = made;
  if (!old) return;
  // The dock controls of tabs a program added before parenting the ribbon move over; the old
  // site would free them with itself.
  made->SetBoundsRect(old->BoundsRect());
  std::vector<TControl*> children;
  // The list is copied first, because each SetParent takes a child out of the old site and would
  // shift the indexes of a direct loop.
  for (Integer i = 0; i < old->ControlCount(); ++i) children.push_back(old->Controls(i));
  for (TControl* child : children) child->SetParent(made);
  delete old;
}

// ---------------------------------------------------------------------------------------------
// Platform overrides

void TdxCustomRibbon::Loaded() {
  // Keeps the layout locked while the manager is bound and the tabs finish loading, so all of it
  // ends in a single layout at EndUpdate.
  BeginUpdate();
  try {
    FTabs->BindBarManager(FBarManager);
    TcxControl::Loaded();
    for (Integer i = 0; i < FTabs->Count(); ++i) FTabs->Items(i)->Loaded();
    // Waits until each tab has finished its own loading, since activation works with the tab's
    // loaded groups.
    if (FActiveTab) FActiveTab->Activate();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxCustomRibbon::ReadState(TReader& Reader) {
  // Tabs that existed before the first read give way to the stored ones. The flag limits this to
  // one time: a form that inherits from another is read once per level, and later reads must keep
  // the tabs of the earlier ones.
  if (!FTabsCleared) {
    FTabsCleared = true;
    FTabs->FreeAllItems();
  }
  TcxControl::ReadState(Reader);
}

void TdxCustomRibbon::SetName(const String& NewName) { TcxControl::SetName(NewName); }

void TdxCustomRibbon::SetParent(TWinControl* AParent) {
  // A ribbon a program made with new is whole once it is given a parent.
  if (AParent) FinishCreation();
  // The ribbon sits directly on the form that holds the parent; on no form it sits nowhere.
  TcxControl::SetParent(AParent ? ::GetParentForm(AParent) : nullptr);
  SetTop(0);
  // Non-client drawing may have been switched on before there was a parent; the form is told of
  // the caption helper here, once the ribbon stands on it.
  if (FSupportNonClientDrawing && !IsLoading() && Parent()) UpdateNonClientDrawing();
}

bool TdxCustomRibbon::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool result = TcxControl::CanResize(NewWidth, NewHeight);
  // The height follows from the layout, so whatever height a caller asks for is overruled; the
  // width stays as the base class left it.
  if (FViewInfo) NewHeight = FViewInfo->RequiredHeight();
  return result;
}

void TdxCustomRibbon::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TcxControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FViewInfo && !IsLayoutLocked() && FViewInfo->IsFormTooSmall() != FHidden) CheckHiddenState();
}

void TdxCustomRibbon::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Only tabs owned by Root are handed over, in the order of the collection, which is the order
  // they are stored and read back in.
  for (Integer i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Owner() == Root) Proc(FTabs->Items(i));
}

void TdxCustomRibbon::NotifyDesignerModified() {
  if (!FSuppressDesignerNotification) TcxControl::NotifyDesignerModified();
}

void TdxCustomRibbon::HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxControl::HandleLookAndFeelChange(Sender, AChangedValues);
  SchemeChanged();
}

void TdxCustomRibbon::AfterBoundsChange() {
  TcxControl::AfterBoundsChange();
  Changed();
}

void TdxCustomRibbon::ResetMouseState() {
  TcxControl::ResetMouseState();
  if (FController) FController->CancelMode();
}

void TdxCustomRibbon::DoFontChanged() {
  TcxControl::DoFontChanged();
  if (!FFonts) return;
  // The ribbon's fonts come first, then the bars of each tab take them over, and the layout
  // measures last.
  FFonts->UpdateFonts();
  for (Integer i = 0; i < FTabs->Count(); ++i) FTabs->Items(i)->RefreshBarFonts();
  Changed();
}

bool TdxCustomRibbon::DesignHitAccepted(Integer X, Integer Y, TShiftState Shift) {
  // At design time a click on a tab is let through to the ribbon, so tabs can be switched in the
  // designer; other places leave the click to the designer unless the base class accepts it.
  if (TcxControl::DesignHitAccepted(X, Y, Shift)) return true;
  TdxRibbonHitInfo info;
  FViewInfo->HitTest(X, Y, info);
  return info.Kind == dxRibbonHit::Tab;
}

void TdxCustomRibbon::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  // A child window (the groups site) left is not the ribbon left.
  if (FController && (!AControl || AControl == this)) FController->MouseLeave();
}

void TdxCustomRibbon::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Stands before the test for destruction, so a manager that goes away is dropped even while the
  // ribbon itself is being destroyed.
  if (AComponent == FBarManager) SetBarManager(nullptr);
  if (IsDestroying()) return;
  // Assigned directly, as the setter would call RemoveFreeNotification on a screen tip that is
  // already being freed.
  if (AComponent == FHelpButtonScreenTip) FHelpButtonScreenTip = nullptr;
  if (FApplicationButton && AComponent == FApplicationButton->ScreenTip()) FApplicationButton->SetScreenTip(nullptr);
  if (FApplicationButton && FApplicationButton->Menu() && AComponent == static_cast<TComponent*>(FApplicationButton->Menu()))
    FApplicationButton->SetMenu(nullptr);
  if (FQuickAccessToolbar && AComponent == FQuickAccessToolbar->Toolbar()) FQuickAccessToolbar->SetToolbar(nullptr);
}

void TdxCustomRibbon::Paint() {
  TcxControl::Paint();
  // The caption band is painted before the view info, so whatever the view info draws in that band
  // lies on top of it.
  if (FSupportNonClientDrawing && FFormCaptionHelper && FViewInfo->HasCaption()) {
    // On glass the caption band is black, which composition shows as glass.
    if (FViewInfo->UsesGlass()) Canvas()->FillRectWithColor(TRect{0, 0, Width(), CaptionAreaHeight()}, clBlack);
    FFormCaptionHelper->PaintCaption();
  }
  FViewInfo->Paint(Canvas());
}

void TdxCustomRibbon::KeyDown(Word& Key, TShiftState Shift) {
  // The controller goes before the base class, and Key is a reference, so the base class gets the
  // key as the controller left it. The mouse methods below run the other way round, base class
  // first.
  FController->KeyDown(Key, Shift);
  TcxControl::KeyDown(Key, Shift);
}

void TdxCustomRibbon::KeyPress(char& Key) {
  FController->KeyPress(Key);
  TcxControl::KeyPress(Key);
}

void TdxCustomRibbon::KeyUp(Word& Key, TShiftState Shift) {
  FController->KeyUp(Key, Shift);
  TcxControl::KeyUp(Key, Shift);
}

void TdxCustomRibbon::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  FController->MouseDown(Button, Shift, X, Y);
}

void TdxCustomRibbon::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  FController->MouseMove(Shift, X, Y);
}

void TdxCustomRibbon::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  FController->MouseUp(Button, Shift, X, Y);
}

bool TdxCustomRibbon::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A negative delta means the wheel was turned towards the user. The controller is asked only if
  // the base class has not handled the turn.
  return WheelDelta < 0 ? FController->MouseWheelDown(Shift, MousePos) : FController->MouseWheelUp(Shift, MousePos);
}

// ---------------------------------------------------------------------------------------------
// Unit start-up and shutdown

namespace {
// Number of InitializedxRibbon calls not yet matched by FinalizedxRibbon: the first call registers
// everything, and the last matching one undoes it.
Integer GRibbonUnitCount = 0;

TCustomdxBarControlDesignHelper* QuickAccessBarDesignHelper() { return new TdxRibbonQuickAccessBarControlDesignHelper; }
TCustomdxBarControlDesignHelper* GroupBarDesignHelper() { return new TdxRibbonGroupBarControlDesignHelper; }
}  // namespace

void InitializedxRibbon() {
  if (GRibbonUnitCount++ > 0) return;
  InitializedxRibbonFormCaptionHelper();
  RegisterClasses({TdxRibbon::StaticClass(), TdxRibbonTab::StaticClass(),
                   TdxRibbonQuickAccessGroupButton::StaticClass()});
  InitializedxRibbonMenus();
  // The customize menu's items come first in the item list, the group button after them.
  InitializedxRibbonQuickAccessBar();
  // Added to the quick access toolbar by its own entry, not from the item list.
  RegisterBarItemClass(TdxRibbonQuickAccessGroupButton::StaticClass(), &TdxRibbonQuickAccessGroupButtonControlClass,
                       false);
  // The design controller may be absent, in which case these three registrations are skipped.
  // FinalizedxRibbon takes them back by the same functions and the same name.
  if (TdxBarDesignController* d = GetBarDesignController()) {
    d->RegisterControlDesignHelper(TdxRibbonGroupBarControl::StaticClass(), GroupBarDesignHelper);
    d->RegisterControlDesignHelper(TdxRibbonQuickAccessBarControl::StaticClass(), QuickAccessBarDesignHelper);
    d->RegisterLinkEditorEntry("TdxAddGroupButtonEditor", &TdxAddGroupButtonEditor::AddToMenu);
  }
  // A form with a ribbon walks the ribbon's parts with the keyboard.
  SetBarRootAccessibilityProvider(RibbonAccessibilityHelperForWindow);
}

void FinalizedxRibbon() {
  // A call without a matching start-up finds the count at 0 and does nothing. After two start-ups
  // the first call goes from 2 to 1 and returns, and the second reaches 0 and unregisters.
  if (GRibbonUnitCount == 0 || --GRibbonUnitCount > 0) return;
  // Undone in the reverse of start-up: the keyboard's way in first, the wheel's hook last.
  SetBarRootAccessibilityProvider(nullptr);
  if (TdxBarDesignController* d = GetBarDesignController()) {
    d->UnregisterControlDesignHelper(TdxRibbonQuickAccessBarControl::StaticClass(), QuickAccessBarDesignHelper);
    d->UnregisterControlDesignHelper(TdxRibbonGroupBarControl::StaticClass(), GroupBarDesignHelper);
    d->UnregisterLinkEditorEntry("TdxAddGroupButtonEditor");
  }
  // The item list may already be gone at shutdown; there is nothing to unregister from then.
  if (GetBarItemList()) UnregisterBarItemClass(TdxRibbonQuickAccessGroupButton::StaticClass());
  FinalizedxRibbonQuickAccessBar();
  FinalizedxRibbonMenus();
  RemoveRibbonMouseHook();
  UnRegisterClasses({TdxRibbonQuickAccessGroupButton::StaticClass(), TdxRibbonTab::StaticClass(),
                     TdxRibbon::StaticClass()});
  FinalizedxRibbonFormCaptionHelper();
}
