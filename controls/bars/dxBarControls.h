// The windows of the bar library: the view object of one link inside a bar window, the bar
// window base, the toolbar window, the dock sites with their rows and columns, and popup menus
// with their menu window.
#pragma once

#include "dxBar.h"
#include "dxBarItemControl.h"
#include "cxControls.h"
#include "dxBarFinally.h"

#include <memory>
#include <vector>

class TCustomdxBarControl;
class TdxBarControl;
class TdxDockControl;
class TdxBarDockControl;
class TdxDockRow;
class TdxBarSubMenuControl;
class TCustomdxBarSubItem;
class TdxBarAccessibilityHelper;

// Private message a bar window posts itself to rebuild later.
constexpr UINT WM_DXBARREBUILD = 0x8065;
// Private message telling a bar window under the resting pointer to find its hot control again.
constexpr UINT WM_DXBARREFRESHHOT = WM_USER + 0x0B02;

// Paint types an item control is drawn for.
constexpr Integer ptHorz = 0, ptMenu = 1, ptVert = 2;

// ---------------------------------------------------------------------------------------------
// Caption buttons

class TdxBarScreenTip;

enum TdxBarCaptionButtonState { cbsNormal = 0, cbsDisabled = 1, cbsHot = 2, cbsPressed = 4 };

// A button in a bar's caption: its window writes its rectangle and keeps its state.
class TdxBarCaptionButton : public TCollectionItem, public IdxBarHintableObject {
  VC_DECLARE_CLASS(TdxBarCaptionButton, TCollectionItem)
public:
  explicit TdxBarCaptionButton(TCollection* Collection);
  ~TdxBarCaptionButton() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TdxBarScreenTip* ScreenTip() const { return FScreenTip; }
  // Watched: a screen tip that goes leaves the button.
  void SetScreenTip(TdxBarScreenTip* Value);
  const TNotifyEvent& GetOnClick() const { return OnClick; }
  void SetOnClick(const TNotifyEvent& Value) { OnClick = Value; }
  const TRect& Rect() const { return FRect; }
  void SetRect(const TRect& Value) { FRect = Value; }
  Integer State() const { return FState; }
  // A new state; hot shows the button's hint, any other hides it.
  void ChangeState(Integer AState);
  void Click();
  // The button is the keyboard's selection.
  bool IsKeyboardSelected() const;
  TdxBarControl* GetBarControl() const;
  void Assign(TPersistent* Source) override;
  // Its hint: the Hint while hot, in its window's look with its screen tip, placed by that look.
  bool GetHintInfo(String& AHint, String& AShortCut) const override;
  TdxBarCustomHintViewInfo* CreateHintViewInfo(TdxBarManager* AManager, const String& AHint,
                                               const String& AShortCut) const override;
  bool IsHintEnabled() const override { return FState != cbsDisabled; }
  TPoint GetHintPosition(TPoint ACursor, Integer AHeight) const override;
  // Made on first use; told when the button goes.
  TdxBarAccessibilityHelper* AccessibilityHelper();
  // The helper a new button makes for itself; a kind of button may make its own.
  virtual TdxBarAccessibilityHelper* CreateAccessibilityHelper();
  TNotifyEvent OnClick;

private:
  TdxBarAccessibilityHelper* FAccessibilityHelper = nullptr;
  bool FEnabled = true;
  String FHint, FKeyTip;
  std::unique_ptr<TBitmap> FGlyph;
  TdxBarScreenTip* FScreenTip = nullptr;
  std::unique_ptr<TcxFreeNotificator> FNotificator;
  TRect FRect{};
  Integer FState = cbsNormal;
};

class TdxBarCaptionButtons : public TCollection {
  VC_DECLARE_CLASS(TdxBarCaptionButtons, TCollection)
public:
  explicit TdxBarCaptionButtons(TdxBar* ABar = nullptr);
  ~TdxBarCaptionButtons() override;
  TdxBar* Bar() const { return FBar; }
  TdxBarAccessibilityHelper* AccessibilityHelper();
  // The helper the buttons make on first use; a kind of collection may make its own.
  virtual TdxBarAccessibilityHelper* CreateAccessibilityHelper();
  TdxBarCaptionButton* GetButton(Integer Index) const { return static_cast<TdxBarCaptionButton*>(Items(Index)); }
  TdxBarCaptionButton* AddButton() { return static_cast<TdxBarCaptionButton*>(Add()); }
  // The union of the shown buttons' rectangles.
  TRect GetButtonsBounds() const;
  // The first enabled button whose rectangle holds the point; -1 for none.
  Integer ButtonIndexAt(TPoint P) const;
  // Enabled buttons under the point become pressed (or hot), the others normal.
  void UpdateStates(TPoint P, bool Pressed);

protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override;

private:
  TdxBar* FBar;
  TdxBarAccessibilityHelper* FAccessibilityHelper = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Drop shadow

class TdxBarShadow;

// One strip of a shadow: a small top-level window the pointer passes through.
class TdxBarShadowPart : public TCustomControl {
public:
  // Kind 0 a strip below, 1 a strip to the right; corners 1 fade the left end, 2 the right end,
  // 4 the top end.
  TdxBarShadowPart(TdxBarShadow* AShadow, Integer AKind, Integer ACorners);
  Integer Kind() const { return FKind; }
  Integer Corners() const { return FCorners; }
  bool IsDrawable() const;
  // The strip's alpha per pixel, row by row (black with that alpha).
  const std::vector<uint32_t>& Pixels() const { return FPixels; }
  void BuildImage();
  void ShowPart();
  void HidePart();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;

private:
  TdxBarShadow* FShadow;
  Integer FKind, FCorners;
  std::vector<uint32_t> FPixels;
  std::unique_ptr<TBitmap> FImage;
};

// The shadow a popup window casts to the right and below, also under the part of its owner
// button that touches it.
class TdxBarShadow {
public:
  explicit TdxBarShadow(TWinControl* AOwner) : FOwner(AOwner) {}
  ~TdxBarShadow();
  TWinControl* Owner() const { return FOwner; }
  void SetRects(const TRect& AOwnerRect, const TRect& AWindowRect);
  void UpdateVisible(bool Value);
  bool Visible() const { return FVisible; }
  bool Horizontal() const { return FHorizontal; }
  static bool UsesLayeredWindows();
  static Integer Thickness() { return UsesLayeredWindows() ? 4 : 2; }
  Integer PartCount() const { return static_cast<Integer>(FParts.size()); }
  TdxBarShadowPart* Parts(Integer Index) const { return FParts[Index]; }
  void Rebuild();

private:
  void AddPart(Integer Kind, Integer Corners, const TRect& R);
  void FreeParts();
  TWinControl* FOwner;
  bool FVisible = false;
  bool FHorizontal = true;
  TRect FOwnerRect{}, FWindowRect{};
  std::vector<TdxBarShadowPart*> FParts;
};

// ---------------------------------------------------------------------------------------------
// Bar view infos

class TCustomdxBarControl;

// A separator between groups: the control it precedes, its rectangle and kind (0 a horizontal
// line, 1 a vertical line).
struct TdxBarSeparatorRecord {
  TdxBarItemControl* ItemControl = nullptr;
  TRect Rect{};
  Byte Kind = 0;
};

// Which item controls a bar window shows after its layout, in layout order, and where its
// separators lie; a control it does not hold is neither painted nor hit.
class TCustomdxBarControlViewInfo : public TObject {
public:
  explicit TCustomdxBarControlViewInfo(TCustomdxBarControl* ABarControl) : FBarControl(ABarControl) {}
  TCustomdxBarControl* BarControl() const { return FBarControl; }
  virtual void ResetContents();
  virtual void Recalculate() { ResetContents(); }
  Integer GetItemViewInfoCount() const { return static_cast<Integer>(FItems.size()); }
  TdxBarItemControlViewInfo* GetItemViewInfo(Integer Index) const { return FItems[Index]; }
  Integer IndexOfItemViewInfo(const TdxBarItemControl* AControl) const;
  bool HoldsItemControl(const TdxBarItemControl* AControl) const { return IndexOfItemViewInfo(AControl) >= 0; }
  void AppendItemViewInfo(TdxBarItemControlViewInfo* AViewInfo);
  void DropItemViewInfo(TdxBarItemControlViewInfo* AViewInfo);
  // Forgets a control that goes, with its separators.
  void ItemControlDestroying(TdxBarItemControl* AControl);
  void AppendSeparator(const TRect& R, Byte Kind, TdxBarItemControl* AControl);
  void ClearSeparators() { FSeparators.clear(); }
  Integer SeparatorCount() const { return static_cast<Integer>(FSeparators.size()); }
  // The kind of record Index and its rectangle.
  Byte GetSeparatorInfo(Integer Index, TRect& R) const;
  void UpdateSeparatorRecord(Integer Index, const TRect& R, Byte Kind);
  bool FindSeparatorOfControl(const TdxBarItemControl* AControl, Integer& Index) const;

private:
  TCustomdxBarControl* FBarControl;
  std::vector<TdxBarItemControlViewInfo*> FItems;
  std::vector<TdxBarSeparatorRecord> FSeparators;
};

// A toolbar's (and menu's) view info: the controls of the shown links with their bounds, and in
// toolbars a separator before each link that begins a group.
class TdxBarControlViewInfo : public TCustomdxBarControlViewInfo {
public:
  using TCustomdxBarControlViewInfo::TCustomdxBarControlViewInfo;
  void Recalculate() override;
  virtual void AddSeparatorForLink(TdxBarItemLink* ALink);
  virtual bool UsesSeparators() const;
  virtual void AddSeparator(TdxBarItemLink* ALink, const TRect& B);
  virtual bool StopsAfter(TdxBarItemControl*) const { return false; }
};

// ---------------------------------------------------------------------------------------------
// Bar window base

class TCustomdxBarControl : public TCustomControl, public IcxMouseTrackingCaller {
  VC_DECLARE_CLASS(TCustomdxBarControl, TCustomControl)
  friend class TdxBarManager;  // tells the window the pointer left it for another one
public:
  explicit TCustomdxBarControl(TComponent* AOwner);
  ~TCustomdxBarControl() override;
  void BeforeDestruction() override;

  TdxBarManager* BarManager() const;
  TdxBarItemLinks* ItemLinks() const { return FItemLinks; }
  void AssignItemLinks(TdxBarItemLinks* Value);

  // Window kind: 0 toolbar, 2 menu.
  virtual Integer BarControlKind() const { return 0; }
  // Behaviour bits of the window's kind; a window opened from a bar behaves as that bar. Bit 1:
  // Escape on a selected item selects instead of closing; bit 4: aligned and client items take
  // the rest of their row.
  virtual Word BehaviorOptions() const { return FParentBar ? FParentBar->BehaviorOptions() : Word(19); }
  // Whether the control may take the rest of its row (its item's alignment counts).
  virtual bool ItemUsesRestSpace(TdxBarItemControl* AControl) const {
    (void)AControl;
    return false;
  }
  // The view level a new control of the window starts at; 4 gives none, so the control's kind
  // decides how it looks.
  virtual Integer ItemViewLevel(TdxBarItemControl* AControl) const {
    (void)AControl;
    return 4;
  }

  // The mark at the end of a docked toolbar: 0 none, 1 selected (hot), 2 pressed.
  virtual bool ShowsMark() const { return false; }
  virtual Integer MarkAreaSize() const;
  Integer MarkState() const { return FMarkState; }
  // The state the mark is drawn in; a window whose mark is also reached by the keyboard answers
  // its own.
  virtual Integer CurrentMarkState() const { return FMarkState; }
  virtual void ChangeMarkState(Integer State);
  virtual TRect MarkRect() const { return TRect{}; }
  // The mark on the screen (empty without one): the hint of the window's own parts is placed by it.
  virtual TRect MarkScreenRect() const;
  // The brush the window's links, separators and mark stand on: the look's toolbar brush.
  virtual HBRUSH BackgroundBrush() const;
  // The window draws its frame again (the links' area stays).
  void RepaintNonClient();
  // The window goes out of sight; it stays for its bar to show it again.
  virtual void HideBarWindow() { SetVisible(false); }
  // The window on the screen; its own rectangle (0, 0, width, height); where the client area lies
  // in it; empty without a window.
  TRect GetWindowScreenRect() const;
  TRect GetLocalWindowRect() const { return TRect{0, 0, Width(), Height()}; }
  TPoint GetClientOffsetInWindow() const;
  TRect GetClientRectInWindow() const;
  // Frame and links drawn again.
  void RedrawWithFrame();
  // Whether a client point, or the cursor, lies on the mark the window shows.
  bool IsPointOnMark(TPoint ClientPoint) const;
  bool IsCursorOnMark() const;
  // Shows (or hides) the hint of one of the window's own parts through the manager.
  void ShowHintFor(bool AShow, const String& AHint, TObject* AHintObject);
  // Shows a changed mark state at once, through the painter.
  virtual void RepaintMark();
  // The hint of the hot mark.
  virtual String MarkHintText() const;
  virtual Integer ItemDrawDirection() const { return ptHorz; }
  virtual bool IsVertical() const { return false; }
  // Its links draw turned a quarter (a toolbar docked at the left or right whose bar asks for it).
  virtual bool IsRotated() const { return false; }
  // Whether its controls show their hints now: a window while it is not active.
  virtual bool IsInactive() const { return !Active(); }
  // How far a menu opened beside one of its entries is raised (the look's indent here).
  virtual Integer MenuArrowIndent() const;

  // Layout
  TCustomdxBarControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  // The view info kind of the window; made once, in the constructor.
  virtual TCustomdxBarControlViewInfo* CreateViewInfo() { return new TdxBarControlViewInfo(this); }
  // Lays the links out (items rect, arrangement); the view info's recalculation runs it first.
  virtual void CalculateLayout();
  virtual void Rebuild(bool Full = true);
  void RebuildBar() { Rebuild(true); }
  // Posts the bar window under the pointer a move, so its hot control is found on its current
  // controls.
  void RefreshHotTracking();
  // Sends the window the resting pointer's position as a move it takes as new.
  void MoveToRestingPointer(bool Post);
  virtual void ScheduleRebuild() {}
  void CalculateViewInfo();
  virtual void CalculateItemsRect() { FItemsRect = ClientRect(); }
  void SetItemsRect(const TRect& Value) { FItemsRect = Value; }
  // Kind 0 or 2 toolbar, 1 list.
  virtual Integer ArrangeKind() const { return 0; }
  // The gap a link that begins a group leaves before it: a list's or a toolbar's, as the look says.
  virtual Integer BeginGroupSize() const;
  // The first shown link a list lays out (a scrolled menu starts further down).
  virtual Integer ListFirstIndex() const { return 0; }
  void ArrangeItems();
  void ArrangeItemsAsList(Integer FirstIndex, Integer& Bottom);
  virtual void ArrangeItemsAsToolbar() {}
  virtual bool IsOutOfView(const TRect&) const { return false; }
  Integer GroupGapBefore(TdxBarItemLink* ALink) const;
  // Whether a list row that begins a group goes without its gap: the first row laid out and, when
  // scrolled, the one after it.
  bool DropsGroupGap(TdxBarItemLink* ALink) const;
  // The height of a control's row in a list of rows.
  virtual Integer ItemRowHeight(TdxBarItemControl* AControl) const;
  const TRect& ItemsRect() const { return FItemsRect; }

  // The fader of the window's items: none here, so items switch their look at once; windows
  // whose look fades their items answer theirs.
  virtual TdxFader* ItemFader() const { return nullptr; }
  // The picture an item without an image of its own shows in this window; none here.
  virtual TBitmap* CachedImage() const { return nullptr; }
  // Groups are parted by the look's flat lines (its flat separator style).
  virtual bool UsesFlatSeparators() const;

  // The list's links changed: the window lays them out again.
  virtual void LinksChanged() { RebuildBar(); }
  // A link of the list goes: the window forgets it.
  void LinkRemoved(TdxBarItemLink* ALink);
  // An item control of the window goes: its view info and separators are forgotten.
  void ItemControlDestroying(TdxBarItemControl* AControl);
  // The control of the selected link is gone (the link stays): the window selects nothing, as
  // the pointer leaving it would, unless the window itself makes its controls anew (a rebuild
  // keeps the link chosen) or the manager is customizing.
  void SelectedControlDestroyed(TdxBarItemLink* ALink);

  // Item controls
  void CreateItemControls();
  void DestroyItemControls();
  // Container items list their contents in place of their links (a menu, while it is open), and
  // take them out again.
  void ExpandContainerItems();
  void CollapseContainerItems();
  bool ContainerItemsExpanded() const { return !FExpandedLinks.empty(); }
  TdxBarItemControl* ItemControlAt(TPoint P) const;
  TRect GetItemRect(TdxBarItemControl* AControl) const;
  // The area a control answers for when a dragged item is dropped: its bounds here (a toolbar
  // widens it across its row), and as a region (the caller deletes it) with what more belongs
  // to it (a toolbar adds the separator before it).
  virtual TRect ItemControlRect(TdxBarItemControl* AControl) const { return GetItemRect(AControl); }
  virtual HRGN ItemControlRegion(TdxBarItemControl* AControl) const;
  TRect GetItemScreenRect(TdxBarItemControl* AControl) const;
  virtual bool ContainsItemControl(TdxBarItemControl* AControl) const;
  void RepaintItemControl(TdxBarItemControl* AControl);
  virtual bool IsUpdateLocked() const;

  // Selection and activation
  TdxBarItemControl* SelectedControl() const;
  TdxBarItemLink* SelectedLink() const { return FSelectedLink; }
  // The mouse message the window is handling now (null between messages): a control may pass
  // it on to a window of its own, a double click staying a double click.
  const TMessage* MouseMessage() const { return FMouseMessage; }
  void SelectItemControl(TdxBarItemControl* AControl);
  // The keyboard or the program selected the control; a window that scrolls brings it into view.
  virtual void ItemControlSelected(TdxBarItemControl* AControl) { (void)AControl; }
  // While customizing, a right click (Operation 1) on a control chooses its link and selects it in
  // the designer: it joins a plain selection it is already part of, else it is the only one.
  void SelectInDesigner(TdxBarItemControl* AControl, Integer Operation, TShiftState Shift);
  void HotTrackItemControl(TdxBarItemControl* AControl);
  virtual void ChangeSelectedControl(TdxBarItemControl* AControl);
  virtual void ActivateItemControl(TdxBarItemControl* AControl);
  bool Active() const { return FActive; }
  void SetActiveState(bool Value);
  // The window takes the keyboard with the control selected (Alt with an accelerator, Ctrl+Tab),
  // and gives it up with nothing selected.
  virtual void ActivateWithControl(TdxBarItemControl* AControl);
  virtual void DeactivateBar();
  // The window is the one the keyboard activated in its manager; such a window gives the
  // keyboard up when it stops being active.
  bool IsFocusedBarControl() const;
  void DeactivateIfFocused();
  // The pointer is taken to have left the window: its hot control cools.
  void HandleMouseLeave() { MouseLeave(); }
  // Ctrl+Tab: the keyboard moves on to the next (or previous) bar with a window and a selectable
  // first link, through the bars of every manager in turn, on that link.
  void CycleToNextBar(bool Forward);
  // A window may take the keyboard while its application is active, while it and the windows it
  // lies in are enabled, or while its manager is customizing.
  virtual bool CanBeActive() const;
  virtual bool IsWindowChainEnabled() const;
  // This window is one of the bars ABarControl was opened from, directly or further up.
  virtual bool IsAncestorBarOf(const TCustomdxBarControl* ABarControl) const;
  virtual bool IsInActiveChain() const;
  TCustomdxBarControl* ParentBar() const { return FParentBar; }
  TCustomdxBarControl* ChildBar() const { return FChildBar; }
  // Set once a press or a drop-down activated the bar: further drop-downs open on the way.
  bool Downed() const { return FDowned; }
  void SetDowned(bool Value) { FDowned = Value; }
  void SetParentBar(TCustomdxBarControl* Value);
  void SetChildBar(TCustomdxBarControl* Value);
  // Closes this bar; a close not made by Escape travels up to the parent bar.
  void CloseBar();
  void CloseByEscape();
  bool ClosedByEscape() const { return FClosedByEscape; }
  virtual bool IsPopupLike() const { return false; }
  // Whether the window belongs to the control this popup was opened for: a press there leaves
  // the popup open.
  virtual bool IsOwnerWindow(HWND Wnd) const {
    (void)Wnd;
    return false;
  }
  // The selected control takes the key when it opens its drop-down with it. True when taken.
  bool SendDropDownKey(Word Key);
  // Whether the selected control is a button whose drop-down menu is open: a press on a disabled
  // control then only missed the menu and leaves the bar as it is.
  bool SelectedButtonDroppedDown() const;
  // The links whose accelerators the keys look for (those shown), and what a key whose
  // accelerator found a control does: selects it and, unless other links share it, runs it.
  virtual std::vector<TdxBarItemLink*> AcceleratorLinks() const;
  virtual void SelectAndExecute(TdxBarItemControl* AControl, bool SelectOnly);
  // The first of those links after StartLink (StartLink itself last) whose enabled item has the
  // key as its accelerator; Alt does not count.
  virtual TdxBarItemLink* FindAccelLink(Word Key, TShiftState Shift, TdxBarItemLink* StartLink) const;
  // That link, none when its item is disabled; Ambiguous when another link has the same
  // accelerator.
  virtual TdxBarItemLink* LinkByAccelerator(Word Key, TShiftState Shift, bool& Ambiguous,
                                            TdxBarItemLink* StartLink) const;
  // Escape on a control: the control stays selected when the window's behaviour asks for it
  // (bit 1), else this level closes.
  virtual void SelectOrCloseByEscape(TdxBarItemControl* AControl);
  // A bar window that lives only while it is open: a menu, or a popup copy of a bar (quick
  // customizing) that frees its bar with itself.
  virtual bool IsTemporaryBar() const { return false; }
  // The popup of a toolbar's mark and the menus opened from it.
  virtual bool IsQuickCustomizationBar() const { return false; }
  // Whether the window belongs to such a popup: a menu asks the bar it was opened from.
  virtual bool IsInTemporaryBar() const { return false; }
  // The window acts as its manager's main menu.
  virtual bool IsMainMenuBar() const { return false; }
  // A button press inside the open chain (Wnd, possibly a window hosted in the bar), as the
  // mouse hook sees it before the window does; the chain stays open.
  virtual void HookedMessage(UINT Msg, HWND Wnd, TPoint ScreenPoint) { (void)Msg, (void)Wnd, (void)ScreenPoint; }
  // Whether the window closes as AManager's form loses the activation to Wnd: always while that
  // manager customizes from the customizing form itself and Wnd is another window; otherwise
  // unless the selected control refuses (an edit of another manager being typed into).
  virtual bool AllowsManagerFocus(TdxBarManager* AManager, HWND Wnd) const;
  // Where a window Height high opened for OwnerRect (screen coordinates) goes: moved up to end
  // at the client top when the work area below Pos is too low for it.
  virtual void AdjustPopupPosition(TPoint& Pos, const TRect& OwnerRect, Integer Height);

  // The screen bounds of the element that opened the window (empty: none), and the control it
  // was opened for.
  const TRect& OwnerBounds() const { return FOwnerBounds; }
  void SetOwnerBounds(const TRect& Value) { FOwnerBounds = Value; }
  TWinControl* OwnerControl() const { return FOwnerControl; }
  void SetOwnerControl(TWinControl* Value);
  // That control while the window knows where its opener lies, else none.
  virtual TWinControl* BoundOwnerControl() const { return IsRectEmpty(&FOwnerBounds) ? nullptr : FOwnerControl; }
  // The customize menu of a link of this window has been filled: a window kind adds its own
  // entries here.
  virtual void AfterDesignLinkMenu(TdxBarItemLinks* Links) { (void)Links; }
  // The release of the press under way clicks nothing (the press closed a popup of this window).
  void IgnoreNextClick() { FIgnoreNextClick = true; }
  // Whether the window touches its owner bounds along an edge.
  virtual bool TouchesOwnerBounds() const;
  // The 1-pixel row of the window's frame that meets its opener (window coordinates with InWindow,
  // else its parent's), one pixel further out with Outwards; false and empty when they do not meet.
  bool GetOwnerConnectorRect(bool InWindow, TRect& R, bool Outwards = false) const;
  // What fills that row: the painter's connector brush for the window's manager.
  HBRUSH GetOwnerConnectorBrush() const;
  // The brushes of a selected item and of a selected item that is down.
  virtual HBRUSH SelectedItemBrush() const;
  virtual HBRUSH DownedSelectedItemBrush() const;

  // The drop shadow: cast where the look has one and the window stands alone on the screen.
  TdxBarShadow* Shadow() const { return FShadow.get(); }
  virtual bool HasShadow() const;
  virtual bool ShadowVisible() const;
  // Gives the shadow the window's bounds (and the opener's part it touches), shown or hidden.
  void UpdateShadow();
  // After a change of the screen's colours or depth: a shown shadow is built anew.
  void RefreshShadow();
  // After the window moved, sized, showed or hid.
  virtual void WindowPosChanged(const WINDOWPOS& Pos);
  // The screen rectangle a menu opened from this window takes exactly (an application menu's
  // pane); false: menus place themselves.
  virtual bool ExtraPaneScreenRect(TRect& R) const {
    R = TRect{};
    return false;
  }
  // Where the mouse counts as over the window, in screen coordinates: its bounds, frame included.
  virtual TRect MouseAreaRect() const;
  // Whether the cursor lies within the shown window, whichever window takes the mouse there.
  bool IsWindowUnderCursor() const;
  // The DC the window's frame is drawn on, and its return (the window's own DC here).
  virtual HDC AcquireWindowDC();
  virtual void ReleaseWindowDC(HDC DC);

  // Mouse
  bool IsMouseTracked() const { return FLastMousePos.x != -1 || FLastMousePos.y != -1; }
  TdxBarItemLink* TrackedLink() const { return FTrackedLink; }
  // Whether the mouse over the bar is hot (1) or not (0).
  Integer ViewState() const { return FViewState; }
  // Hears each change of the view state outside customizing; a window whose look shows the hot
  // state repaints itself here.
  virtual void ViewStateChanged(Integer OldState) { (void)OldState; }

  // Customizing: whether items may be dropped here and picked (design mode, or a window that
  // allows customizing), where a dragged item would land (the link, the links' direction, before
  // the link's middle, on the separator before it), and a last say.
  virtual bool IsDesigning() const;
  // Whether a click in the window customizes (chooses and drags links) rather than runs them: the
  // manager customizes, unless the window is one of the manager's own tools.
  virtual bool IsCustomizing() const;
  virtual bool ArrangesVertically() const { return ArrangeKind() == 1 || ItemDrawDirection() == ptVert; }
  virtual void DropTargetAt(TPoint P, TdxBarItemLink*& Link, bool& Vertical, bool& BeforeLink, bool& AtSeparator);
  virtual void HoverAt(Integer X, Integer Y, bool& Allow) {
    (void)X;
    (void)Y;
    (void)Allow;
  }
  bool DragPending() const { return FDragPending; }

  // The font the window shows its links in (the manager's unless the window names another) and
  // the picture tiled behind them (none: the painter's background).
  virtual TFont* BarFont() const;
  virtual TBitmap* BackgroundBitmap() const { return nullptr; }
  // The window's background over a part of its client area, also under items that are not opaque.
  void DrawBackground(HDC DC, const TRect& R);
  // The steps a toolbar's background takes through its painter: the dock's background over the
  // whole client area (status-bar-like bars), and the picture or the look's layer otherwise.
  void DrawStatusBarBackground(HDC DC, const TRect& R);
  void DrawBackgroundLayer(HDC DC, const TRect& R);
  // What the dock shows where the window stands, so a docked bar continues its dock's background.
  void DrawDockBackground(HDC DC, const TRect& R);
  // The whole window in client coordinates: a skin draws the bar's part over it, frame included,
  // so the client shows the middle of the same picture.
  TRect WindowRectInClient() const;
  // The window takes its font again and lays its links out in it.
  void RefreshFont();
  // The window's own font, which its controls space their parts by and its hosted windows and
  // copies read: its bar font, taken as each window is made.
  virtual void InitializeFont();

  // Metrics of the window's rows, taken from its look and font when first asked after the
  // window was made, its font or look changed, or it went to another site or parent bar: the
  // row text height, an edit's height and a combo's arrow width for the editors' font, a menu
  // arrow's height (a fifth of the row, at least 4), the icon column's width and the row's size
  // against the look's base height (at least 1).
  Integer TextSize() const { return Metrics().TextSize; }
  Integer EditTextSize() const { return Metrics().EditTextSize; }
  Integer MenuArrowHeight() const { return Metrics().MenuArrowHeight; }
  Integer ComboArrowWidth() const { return Metrics().ComboArrowWidth; }
  Integer IconAreaSize() const { return Metrics().IconAreaSize; }
  double SizeRatio() const { return Metrics().SizeRatio; }
  void CalculateMetrics();
  // The metrics are taken again when next asked.
  void MetricsChanged() { FMetrics.Valid = false; }
  // The row text height in the window's font: a menu's rows, else a toolbar's.
  virtual Integer RowTextHeight() const;
  virtual Integer IconColumnWidth() const;
  // The font an edit of the window shows its text in: the manager's edit font.
  virtual TFont* EditorFont() const;

  // The active painter: the parent bar window's, else the dock control's, else the manager's.
  virtual TdxBarPainter* ActivePainter() const;
  TdxBarPainter* Painter() const { return ActivePainter(); }
  // The canvas its controls draw on: the window's own once it has a handle, else one off the
  // window in the window's font.
  TCanvas* GetDrawCanvas();

  // The window's part in keyboard navigation, made on first use.
  TdxBarAccessibilityHelper* AccessibilityHelper();
  virtual TdxBarAccessibilityHelper* CreateAccessibilityHelper();

  // Docking
  TdxDockControl* DockControl() const { return FDockControl; }
  void SetDockControl(TdxDockControl* Value);
  TdxBarDockingStyle DockingStyle() const { return FDockingStyle; }
  void ChangeDockingStyle(TdxBarDockingStyle Value);
  // The window started or stopped turning its links.
  void RotationChanged();
  // The dock site draws a picture or gradient that shows through the window.
  bool DockHasBackgroundBitmap() const;
  virtual bool NeedsDockBackground() const;
  // The dock background over the whole client area, drawn once per size (a status-bar-like bar
  // continuing a gradient site); emptied when the window moves, sizes or changes its style.
  TBitmap* BackgroundCache() const { return FBackgroundCache.get(); }
  virtual void ResetBackgroundCache();
  virtual void UpdateDoubleBuffering();
  // How far the window shows through; applied to each window the control makes. Opaque here.
  virtual void UpdateAlphaBlend() {}

  TNotifyEvent OnDestroying;

protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  // Windows of the application placed on the controls leave the bar window before it goes.
  void DetachHostedControls();
  // Controls whose links are not shown now, or whose rows are scrolled out of a list, take away
  // the windows they placed on the bar.
  void HideHostedControlsOfHiddenLinks();
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseLeave() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AdjustSize() override {}
  // A temporary bar takes the shape of its look.
  void Resize() override;

  virtual TColor BackgroundColor() const { return clBtnFace; }
  virtual void FillBackground(TCanvas* ACanvas, const TRect& R);
  virtual void DrawItemControls(TCanvas* ACanvas);
  // One control in R (client coordinates), clipped to R, with its design selection frame.
  virtual void DrawItemControl(TdxBarItemControl* AControl, TCanvas* ACanvas, const TRect& R);
  // While customizing, the link chosen in the design selection is framed (the ribbon draws it too).
  void DrawItemSelectionFrame(HDC DC, TdxBarItemControl* AControl, const TRect& R);
  // The begin-group separator in the gap between two shown links.
  void DrawGroupSeparator(TCanvas* ACanvas, TdxBarItemLink* APrev, TdxBarItemLink* ALink);
  virtual void DoCloseBar();
  // The active state changes (SetActiveState decided it may).
  virtual void ChangeActiveState(bool Value);
  virtual void ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl, TPoint P);
  // A double click takes the selected control that opens a menu, or one that asks for double clicks.
  bool TakesDoubleClick(TdxBarItemControl* AControl) const;
  // A double click on an opener shows its short menu whole; other controls have their own.
  virtual void DoubleClickItemControl(TdxBarItemControl* AControl);
  // A customizing left press: the control becomes the bar's selection and the design selection;
  // a press beside the controls chooses what the window stands for.
  void SelectInDesigner(TdxBarItemControl* AControl, TShiftState Shift);
  // What a customizing press beside the controls chooses; none for plain windows.
  virtual IdxBarSelectableItem* SelectableOwner() const { return nullptr; }
  virtual void ItemMouseMove(TShiftState Shift, TdxBarItemControl* AControl, TPoint P);
  // A right press opens the design menu: always while customizing, else on windows that are not
  // temporary and whose behaviour does not ask for it on release (bit 8); a right release opens
  // it only on windows that ask for it there and where the press did not.
  bool IsDesignMenuClick(bool AOnMouseDown = true) const;
  // The customizing menu of the control's link (a toolbar outside customizing: the toolbars list).
  virtual void ShowDesignLinkMenu(TdxBarItemControl* AControl);
  virtual void BarMouseLeave();
  virtual void WMLButtonUp(TMessage& Message);
  virtual void HandleKeyDown(Word& Key, TShiftState Shift);
  virtual bool IgnoresMouse(bool CheckUnmoved) const;
  // A customizing press on the design-selected control (WasSelected: it was chosen before the
  // press) may become a drag of its link...
  virtual void BeginItemDrag(TPoint P, bool WasSelected);
  // The control of the manager's design-selected link when it shows in this window.
  TdxBarItemControl* DesignSelectedControl() const;
  // ...which starts once the pointer leaves the drag rectangle around the press.
  bool IsBeyondDragThreshold(TPoint P);
  // A press that never became a drag lets go of the link it offered the manager.
  void DropPendingDrag();
  void TrackLinkUnderMouse(TdxBarItemLink* ALink, TPoint P, TShiftState Shift);
  void HandleMouseEnter(TdxBarItemControl* AControl, TPoint P, TShiftState Shift);
  // Stores the view state and tells ViewStateChanged of a change.
  void SetViewState(Integer Value);
  void SelectNext(bool Forward, bool FromEnd);

  TdxBarItemLinks* FItemLinks = nullptr;
  // The container links expanded, in link order, with their place in the list and in the recent
  // order.
  struct TExpandedLink {
    TdxBarItemLink* Link;
    Integer Index, RecentIndex;
    bool Replaced;
  };
  std::vector<TExpandedLink> FExpandedLinks;
  std::unique_ptr<TCustomdxBarControlViewInfo> FViewInfo;
  TdxBarItemLink* FSelectedLink = nullptr;
  TdxBarItemLink* FTrackedLink = nullptr;
  TdxBarItemControl* FClickedControl = nullptr;
  const TMessage* FMouseMessage = nullptr;
  TCustomdxBarControl* FParentBar = nullptr;
  TCustomdxBarControl* FChildBar = nullptr;
  TCustomdxBarControl* FPrevActiveBar = nullptr;
  TdxDockControl* FDockControl = nullptr;
  TdxBarDockingStyle FDockingStyle = dsNone;
  std::unique_ptr<TBitmap> FBackgroundCache = std::make_unique<TBitmap>();
  std::unique_ptr<TBitmap> FOffWindowCanvas;  // GetDrawCanvas's before the handle exists
  TRect FItemsRect{};
  TPoint FLastMousePos{-1, -1};
  Integer FMarkState = 0;
  bool FActive = false;
  bool FDowned = false;
  bool FIgnoreNextClick = false;
  bool FClosedByEscape = false;
  bool FDragPending = false;
  TPoint FDragPoint{};
  Integer FViewState = 0;
  struct TMetrics {
    bool Valid = false;
    const TdxBarPainter* Painter = nullptr;
    Integer TextSize = 0, EditTextSize = 0, MenuArrowHeight = 4, ComboArrowWidth = 0, IconAreaSize = 0;
    double SizeRatio = 1;
  };
  const TMetrics& Metrics() const;
  mutable TMetrics FMetrics;
  std::unique_ptr<TdxBarShadow> FShadow;
  TRect FOwnerBounds{};
  TWinControl* FOwnerControl = nullptr;
  TdxBarAccessibilityHelper* FAccessibilityHelper = nullptr;
  // Re-entry guards.
  bool FCreatingControls = false, FDestroyingControls = false, FRebuilding = false, FClosing = false,
       FPaintingItem = false;
};

// Tiles a picture over R of a DC, its first copy at Origin.
void TileBitmap(HDC DC, const TRect& R, TBitmap* ABitmap, TPoint Origin = TPoint{0, 0});
// The font an item control measures and draws in: its window's, else its manager's.
TFont* ItemControlFont(const TdxBarItemControl* AControl);

// The live bar windows; a step that may free a bar re-tests it here before touching it again.
bool IsBarControlAlive(const TObject* ABarControl);
TCustomdxBarControl* GetActiveBarControl();
// Who takes a wheel turned now: 3 no bar window is active; 2 the active window's selected item is
// editing; 1 the active window wants the wheel (an open menu); 0 otherwise.
Integer BarWheelTarget();
// Closes every open bar menu.
void CloseActiveBarMenus();

// The root of a bar's chain of parent bars (a temporary bar's chain ends at a parent that is
// not temporary); the toolbar root is null when the root is a menu.
// Whether the bar's chain stops at it rather than going on to its parent bar.
bool EndsBarChain(const TCustomdxBarControl* ABarControl);
TCustomdxBarControl* GetChainRootBar(TCustomdxBarControl* ABarControl);
TCustomdxBarControl* GetChainRootToolbar(TCustomdxBarControl* ABarControl);
TCustomdxBarControl* ChainRootOfControl(TdxBarItemControl* AControl);
TCustomdxBarControl* ChainRootToolbarOfControl(TdxBarItemControl* AControl);

// Lookups between links, their controls and items; each answers null for null.
TdxBarItemControl* LinkControl(const TdxBarItemLink* ALink);
TdxBarItemLink* LinkOfControl(const TdxBarItemControl* AControl);
TdxBarItem* ItemOfControl(const TdxBarItemControl* AControl);
TdxBarItem* GetLinkItem(const TdxBarItemLink* ALink);
void RepaintControlIfAny(TdxBarItemControl* AControl);
// The control's place in its window in screen coordinates; empty without window.
TRect ItemControlScreenRect(TdxBarItemControl* AControl);
// A popup menu of a live manager is open.
bool IsAnyPopupMenuShowing();
// Deletes the object when there is one and forgets it; selects the saved object back into the DC
// and deletes the one taken out.
void DeleteAndClearGDIObject(HGDIOBJ& Object);
void RestoreAndDeleteGDIObject(HDC DC, HGDIOBJ Saved);
// A polygon filled and outlined in one colour.
void FillPolygonSolid(HDC DC, const std::vector<POINT>& Points, TColor Color);
// Limits the DC's clip to the band of Frame outside Content.
void ClipCanvasToFrameBand(HDC DC, const TRect& Frame, const TRect& Content);
// Width raised to the minimum.
inline void EnsureMinimumEditWidth(Integer& Width, Integer Minimum) { Width = std::max(Width, Minimum); }

// Tiles the picture over Dest, Pattern being Dest's place on the whole patterned surface so
// that the tiles of neighbouring areas meet; nothing for an empty picture or pattern.
void TileBitmapInRect(HDC DC, const TRect& Dest, const TRect& Pattern, TBitmap* ABitmap);
// The picture tiled when it has one, else the brush, else a solid fill in Color.
void FillRectColorOrBitmap(HDC DC, const TRect& Dest, const TRect& Pattern, TBitmap* ABitmap, TColor Color,
                           HBRUSH Brush = nullptr);
// A frame in the highlight colour; two frames in a system colour (COLOR_...); a two-pixel dotted
// frame in the button-text colour on every pixel whose x + y is even.
void FrameHighlightRect(HDC DC, const TRect& R);
void DrawDoubleFrame(HDC DC, const TRect& R, Integer SysColor);
void DrawDoubleFocusRect(HDC DC, const TRect& R);
// The clip region of a DC (null when it has none) and its return, deleting the copy.
HRGN SaveDCClipRegion(HDC DC);
void RestoreDCClipRegion(HDC DC, HRGN& Saved);
void IncludeRectInClip(HDC DC, const TRect& R);
// A triangle centred in R pointing down (Direction 1) or right, its size from R but at least 3.
void DrawBarArrow(HDC DC, const TRect& R, Integer Direction, TColor Color);
// A large button's arrow of Size; clDefault takes the state's colour; a disabled arrow is
// embossed unless NoEmboss.
void DrawLargeItemArrow(HDC DC, const TRect& R, bool Down, TColor Color, bool NoEmboss, bool Enabled,
                        bool Highlighted, Integer Size);
// A key that types a visible character other than a space.
bool IsPrintableKey(Word Key);
// No window, or a window of another process.
bool IsForeignWindow(HWND Wnd);
// Below 255 the window becomes layered with that alpha; 255 makes a layered window plain again.
// Nothing while the layered-window function is not bound.
void SetWindowAlpha(HWND Wnd, Byte Alpha);
// Dispatches the queued mouse messages / paints (a quit request is posted again and ends it).
void ProcessMouseMessages();
void DispatchPendingPaints();
// Drops the window's queued WM_CHAR messages; whether there was one.
bool DiscardPendingCharMessages(HWND Wnd);
// A new font from a font handle's description.
HFONT CopyFontHandle(HFONT Font);

// ---------------------------------------------------------------------------------------------
// Toolbar window

// A class reference of a kind of mark popup: how to make one for a toolbar window and its bar.
struct TdxBarQuickControlClassRec {
  const char* ClassName;
  TdxBarControl* (*Create)(TdxBarControl* AParentBarControl, TdxBar* ASourceBar);
};

// The size a toolbar window measures for a docking style.
enum TdxBarSizeKind : Integer { skMinWidth, skMinHeight, skMaxWidth, skMaxHeight };

class TdxBarControl : public TCustomdxBarControl {
  VC_DECLARE_CLASS(TdxBarControl, TCustomdxBarControl)
public:
  // A toolbar stands for its bar.
  IdxBarSelectableItem* SelectableOwner() const override { return FBar; }
  // Under the manager's update lock the bar is told to rebuild its window when the lock ends.
  bool IsUpdateLocked() const override;
  TdxBarControl(TdxBarManager* ABarManager, TdxBar* ABar);
  ~TdxBarControl() override;

  TdxBar* Bar() const { return FBar; }
  // A skinned look draws the bar hot while the mouse is over it: the whole window repaints.
  void ViewStateChanged(Integer OldState) override;
  // Before the window exists: the bounds less the frame the window will take, so items laid out
  // early keep their places once it is created.
  TRect GetClientRect() const override;
  TSize ClientFrame() const override { return TControl::ClientFrame(); }
  bool IsVertical() const override { return FDockingStyle == dsLeft || FDockingStyle == dsRight; }
  // A floating bar that is not temporary shows through by its bar's AlphaBlendValue.
  void UpdateAlphaBlend() override;
  // A vertical bar turns its links only when its bar asks for it; it stacks them in any case.
  bool IsRotated() const override;
  Integer ItemDrawDirection() const override { return IsRotated() ? ptVert : ptHorz; }
  bool ArrangesVertically() const override { return ArrangeKind() == 1 || IsVertical(); }
  // The last showable link takes the rest of the row when the bar uses it.
  bool ItemUsesRestSpace(TdxBarItemControl* AControl) const override;
  TRect ItemControlRect(TdxBarItemControl* AControl) const override;
  HRGN ItemControlRegion(TdxBarItemControl* AControl) const override;
  bool IsMainMenuBar() const override;
  // The user may move the bar: its docking is not refused on every side.
  virtual bool CanDragBar() const;
  // The window exists and is visible: only such bars take shortcuts typed on their form.
  virtual bool IsWindowShowing() const;
  // The manager's style changed: the window takes its metrics, frame and links anew.
  virtual void ApplyManagerStyle();
  // The keyboard activates the bar: the bar under the pointer lets go of its hot control, the
  // focused window is remembered, the bar's form comes to the top and becomes active, and the bar
  // becomes its manager's focused bar. Without a control the first shown link that can be
  // selected takes the selection.
  void ActivateWithControl(TdxBarItemControl* AControl) override;
  // The manager's focus goes back to the bar focused before; the remembered window gets the
  // focus back while the bar's form is active.
  void DeactivateBar() override;
  // The first shown control that can be selected; none when none can.
  TdxBarItemControl* FirstSelectableControl() const;
  // A double click on the drag area: a docked bar floats, a floating one docks at its last
  // docked edge (the top when it has none, in a new last row), unless the manager's docking
  // query refuses.
  void ToggleDocking();
  void PressOnDragArea(TShiftState Shift, TPoint P);
  // The hit code the last WM_NCHITTEST found (HTCAPTION: the drag area).
  Integer HitCode() const { return FHitCode; }
  // The grip before the client origin of a docked bar with a border, in client coordinates;
  // empty when floating or borderless.
  TRect DragAreaRect() const;
  // A floating bar that may be closed (not the main menu) shows a close button in its caption.
  virtual bool HasCloseButton() const;
  // The floating caption's close button in window coordinates; empty without one.
  TRect CloseButtonRect() const;
  // A docked bar counts only where its site shows it.
  TRect MouseAreaRect() const override;
  // Also a docked bar of a form that is not active, unless a window of the manager's owner is.
  bool IgnoresMouse(bool CheckUnmoved) const override;
  // The form of the bar's site, else the manager's nearest form.
  virtual TCustomForm* GetHostForm() const;
  // A main menu bar shows the maximized active MDI child's minimize, restore and close buttons.
  virtual bool ShowsMDIButtons() const;
  // The buttons at the end of a main menu bar: the child's three while ShowsMDIButtons, else the
  // manager's close button while it shows one.
  bool ShowsCaptionButtons() const;
  // Whether a button may be pressed (Flags MF_GRAYED | MF_DISABLED) or lit (MF_GRAYED): the child's
  // system menu decides for minimize and close.
  bool IsCaptionButtonEnabled(Integer Index, UINT Flags) const;
  Integer CaptionButtonWidth() const;
  Integer CaptionButtonHeight() const;
  Integer CaptionButtonsWidth() const;
  Integer CaptionButtonsHeight() const;
  // Their length along the bar's rows.
  Integer CaptionButtonsLength() const;
  // A button's rectangle in client coordinates (0 minimize, 1 restore, 2 close); empty when not shown.
  TRect CaptionButtonRect(Integer Index) const;
  // The shown button under a client point; -1 for none.
  Integer CaptionButtonAt(TPoint P) const;
  // 4 held with the mouse on it, 3 held with the mouse off it, 2 hot, 1 disabled, 0 normal.
  Integer CaptionButtonState(Integer Index) const;
  void DrawCaptionButtons(HDC DC);
  // 0 normal, 1 held with the mouse off it, 2 pressed.
  Integer CloseButtonState() const { return FCloseButtonState; }
  void SetCloseButtonState(Integer Value);
  // Holds the pressed close button until the release; true when released on it.
  bool PressCloseButton(TPoint ScreenPoint);
  // Holds the pressed bar caption button Index until the release, then clicks it when released on it.
  void PressFloatingCaptionButton(Integer Index);
  void PaintFloatingCaptionButtons(HDC DC);
  // Unless the manager hides floating bars while its form is inactive, that form (the top one)
  // becomes the active window: a press on a floating bar belongs to it.
  void ActivateManagerForm();
  // No popup window hosts the bar, also through the window it was opened for or owned by.
  virtual bool IsNotInPopupWindow();
  // One begin-group line of the view info: across the bar (Horizontal) or beside a link.
  virtual void PaintSeparator(TCanvas* ACanvas, const TRect& R, bool Horizontal);
  // A colour or picture of the bar or the manager, or a skin, also draws over the dock's background.
  bool NeedsDockBackground() const override;
  // Docked bars show the mark when links are cut off or the painter offers quick customizing.
  bool ShowsMark() const override;
  TRect MarkRect() const override;
  // The brush its links and its mark stand on: the look's answer for a main menu or a status bar.
  HBRUSH BackgroundBrush() const override;
  // Hot while keyboard navigation has the mark selected.
  Integer CurrentMarkState() const override;
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override;
  TdxBarAccessibilityHelper* MarkAccessibilityHelper();
  virtual TdxBarAccessibilityHelper* CreateMarkAccessibilityHelper();
  // A floating bar shows its mark in its caption, where the painter offers quick customizing.
  bool ShowsCaptionMark() const;
  void RepaintMark() override;
  // The caption mark in window coordinates (empty without one) and its picture in its state.
  TRect CaptionMarkRect() const;
  void PaintCaptionMark(HDC DC);
  // The shown mark on the screen; empty without one.
  TRect MarkScreenRect() const override;
  // A lit caption mark is watched every 50 ms: the pointer may leave it through the frame, where
  // the bar hears no mouse move.
  void StartMarkTimer();
  void StopMarkTimer();
  // The look treats the bar as one without its outline (no border, or the main menu).
  bool PlainBorderForMark() const;
  // Floating bars and multi-line docked bars put their links in several rows.
  virtual bool WrapsItems() const;
  // A single-line bar leaves out even its first link when that does not fit; toolbars show it clipped.
  virtual bool HidesFirstItemOverflow() const { return false; }
  bool Truncated() const { return FTruncated; }
  void SetTruncated(bool Value) { FTruncated = Value; }

  // Borders of the window around its client area for a docking style: left, top, right, bottom.
  virtual TRect BorderSizes(TdxBarDockingStyle Style) const;
  // A floating window with the caption and the look's extra room round its links.
  virtual bool HasFloatingExtraBorders() const { return true; }
  // Floating with a caption strip in the frame; popup copies show none.
  virtual bool ShowsFloatingCaption() const { return DockingStyle() == dsNone && HasFloatingExtraBorders(); }
  Integer BorderWidth(TdxBarDockingStyle Style) const;
  Integer BorderHeight(TdxBarDockingStyle Style) const;
  // The status-bar form's size grip in window coordinates; empty while it is not shown.
  bool SizeGripShown() const { return FSizeGripShown; }
  TRect SizeGripRect() const;
  // The floating caption strip in window coordinates (the look's).
  TRect FloatingCaptionRect() const;

  // The links' part of a size of a kind (TdxBarSizeKind): the length of the row of its links
  // along the size's axis, and the thickness of one row of them across it. Minimum and maximum
  // sizes take one or the other as the style lays the rows.
  virtual Integer ItemsExtentForKind(Integer AKind);
  virtual Integer RowHeightForKind(Integer AKind);
  // Sizes for a docking style (client sizes).
  Integer MinimumWidth(TdxBarDockingStyle Style);
  Integer MinimumHeight(TdxBarDockingStyle Style);
  Integer MaximumWidth(TdxBarDockingStyle Style);
  Integer MaximumHeight(TdxBarDockingStyle Style);
  void CalcWrappedSize(TdxBarDockingStyle Style, Integer Limit, TSize& Size);
  TSize CalcSizeForWidth(TdxBarDockingStyle Style, Integer Width);
  TSize CalcSizeForHeight(TdxBarDockingStyle Style, Integer Height);
  // The window size for a style, borders included.
  TSize CalcSizeForStyle(TdxBarDockingStyle Style);
  void ArrangeItemsAsToolbar() override;
  // The bar's own font with UseOwnFont; its own background picture, else the manager's for bars.
  TFont* BarFont() const override;
  // The bar's edit font with UseOwnFont, else the manager's.
  TFont* EditorFont() const override;
  TBitmap* BackgroundBitmap() const override;
  // The bar's Glyph changed; toolbar windows show none.
  virtual void BarGlyphChanged() {}
  // Toolbars take drops also when their bar allows customizing, and past a row's last control.
  bool IsDesigning() const override;
  void DropTargetAt(TPoint P, TdxBarItemLink*& Link, bool& Vertical, bool& BeforeLink, bool& AtSeparator) override;
  // Lays the links out again and gives the window the size they need.
  void LinksChanged() override;

  // Placement
  void ApplyDockingStyle(TdxBarDockingStyle Style, TdxDockControl* ADockControl);
  void ApplyDockPlacement(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  // Docked windows record their row and offset in the bar, floating ones their place and size.
  void StoreBarPosition();
  void BeginUpdate() { ++FUpdateCount; }
  // An unmatched end leaves the count at 0, so the next begin still counts.
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  bool IsUpdating() const { return FUpdateCount > 0; }
  bool Moving() const { return FMoving; }
  // The move loop's start and end. While moving the bar keeps one window per state, so that
  // docking and floating swap windows instead of making new ones; the end destroys the window of
  // the state the bar did not end in.
  void SetMoving(bool Value);
  // The pointer loop that drags the bar from its drag area or caption, pressed at ScreenPoint.
  void MoveLoop(TPoint ScreenPoint);
  // The windows kept for the two states while moving (null otherwise).
  HWND DockedWindow() const { return FDockedWindow; }
  HWND FloatingWindow() const { return FFloatingWindow; }
  // Where the pointer sits in the bar during a move: in the style the move started in, the grab
  // point with the move offset; in another, the press offset scaled to the bar's size there.
  TPoint GetDragOffsetForStyle(TdxBarDockingStyle Style) const;
  void SetDragOffset(TPoint Value) { FDragOffset = Value; }
  // The bar's caption changed: the window takes GetCaption as its text and redraws its frame.
  virtual void UpdateCaption();
  // The text the window shows as its caption: the bar's Caption.
  virtual String GetCaption() const;
  // After a resize (Button null) or a change of a caption button: the window places its caption
  // buttons. A floating toolbar shows them on its caption; the windows derived for ribbon groups
  // place them in their own captions.
  virtual void AfterResize(TdxBarCaptionButton* Button);
  // A click released on the bar's caption button Index.
  virtual void CaptionButtonClicked(Integer Index);
  // The bar's caption buttons along a floating caption, right to left before the close button and
  // a mark at that end; those that do not fit, and all of them elsewhere, get empty rectangles.
  void PlaceFloatingCaptionButtons();
  // The enabled bar caption button under a window point of a floating caption; -1 for none.
  Integer FloatingCaptionButtonAt(TPoint WindowPoint);
  // Recomputes the frame and rebuilds.
  void RecalcNonClient();

  // Minimum and full length along the dock row, set by the row layout.
  Integer FMinLength = 0, FFullLength = 0;

  // Popup copies: a window showing links of ASourceBar's window in a hidden bar of its own, made
  // for AParentBarControl and freed with its bar when it closes.
  TdxBarControl(TdxBarControl* AParentBarControl, TdxBar* ASourceBar);
  TdxBar* SourceBar() const { return FSourceBar; }
  // The caption buttons the window shows: its bar's, for a popup copy the bar it was made from.
  TdxBarCaptionButtons* GetCaptionButtons() const;
  // A point of the client area on the screen.
  TPoint ClientPointToScreen(TPoint P) { return ClientToScreen(P); }
  // The mark: pressed opens the quick customization popup, which the bar owns until the mark
  // leaves that state.
  void ChangeMarkState(Integer State) override;
  TdxBarControl* QuickPopup() const { return FQuickPopup; }
  // The kind of popup the mark opens; none for windows that open their own.
  virtual const TdxBarQuickControlClassRec* QuickControlClass() const;
  virtual bool AllowsQuickCustomizing() const;
  // The mark's popup: copies of the links not shown, then "&Add or Remove Buttons".
  virtual void FillMarkPopupLinks(TdxBarItemLinks* Links);
  virtual void AddQuickCustomizeLink(TdxBarItemLinks* Links);
  // The menu of "&Add or Remove Buttons": a check entry per link, "&Reset Toolbar", "&Customize...".
  virtual void FillQuickCustomizeLinks(TdxBarItemLinks* Links);
  // The quick customization's "Reset Toolbar": asks first, resets the bar on OK.
  bool ResetBarAfterConfirm();
  void RunQuickCustomize(TdxBarItemLinks* Links);
  // The size a popup copy takes, frame included; (0, 0) for a bar that is no popup.
  virtual TSize PopupSize();
  // Whether an open quick popup of this kind keeps other bars from the mouse.
  virtual bool BlocksOtherBarsMouse() const { return true; }
  // The parent bar's mark on the screen.
  TRect ParentMarkScreenRect() const;
  // A popup copy closes: the parent's mark goes back to none, which frees the popup.
  virtual void ClosePopup();
  virtual void ShowAsPopup(const TRect& R) { ShowAsPopupAt(R, true); }
  // Shown beside R (screen) for a vertical parent, else below it, ending at R's right (AlignLeft
  // false) or starting at its left; kept on the work area, opening above or on the other side.
  void ShowAsPopupAt(const TRect& R, bool AlignLeft);

protected:
  void CreateParams(TCreateParams& Params) override;
  // While moving the window kept for the new state is taken instead of a new one.
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void ScheduleRebuild() override;
  void ChangeActiveState(bool Value) override;
  void DoCloseBar() override;
  void ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl, TPoint P) override;
  void ItemMouseMove(TShiftState Shift, TdxBarItemControl* AControl, TPoint P) override;
  // A press on an edge of the edit already chosen sizes it until the release instead.
  void BeginItemDrag(TPoint P, bool WasSelected) override;
  // The design-selected control of this bar when it is being sized; null otherwise.
  TdxBarItemControl* EditBeingResized() const;
  // The chosen edit's control when P lies on one of its sizing edges while customizing.
  TdxBarItemControl* ResizeHandleControlAt(TPoint P) const;
  void ShowDesignLinkMenu(TdxBarItemControl* AControl) override;
  void BarMouseLeave() override;
  void RecheckMouseAfterPlacing();
  void WMLButtonUp(TMessage& Message) override;
  void HandleKeyDown(Word& Key, TShiftState Shift) override;
  void Paint() override;
  // The bar, its separators and its mark.
  virtual void PaintBar();
  virtual void PaintNonClient(HDC DC);
  // While another manager customizes, the frame is drawn off the screen, dimmed and then shown.
  HDC AcquireWindowDC() override;
  void ReleaseWindowDC(HDC DC) override;
  // The sizing rectangle of a floating bar follows the sizes its links take for the edge moved.
  void SizeFloatingBar(Integer Edge, RECT& R);
  // A floating bar asked to lie outside every work area comes back onto the nearest one.
  void KeepReachable(WINDOWPOS& Pos) const;
  // Stores the hit code of a point and answers what the platform is told: every spot of a docked
  // bar, and the caption of a floating one, reaches the bar's own mouse handling as client area,
  // and the hit code says what a press there does.
  Integer HitTest(Integer PlatformResult, TPoint ScreenPoint);
  void SetHitCode(Integer Value) { FHitCode = Value; }

private:
  // A popup copy lets go of its parent and frees the hidden bar it showed.
  void FreePopupCopy();
  TdxBar* FBar;
  bool FTruncated = false;
  bool FMoving = false;
  bool FChangingMoving = false;
  HWND FDockedWindow = nullptr;
  HWND FFloatingWindow = nullptr;
  Integer FUpdateCount = 0;
  TPoint FDragOffset{};
  TdxBarDockingStyle FMoveStartStyle = dsNone;
  // Where the pointer took the bar when its move started, and the window's size then.
  TPoint FPressOffset{};
  Integer FPressWidth = 0, FPressHeight = 0;
  Integer FHitCode = 0;
  Integer FCloseButtonState = 0;
  bool FEditResizing = false;
  std::unique_ptr<TBitmap> FNonClientBitmap;
  bool FSizeGripShown = false;
  TdxBarAccessibilityHelper* FMarkAccessibilityHelper = nullptr;
  TdxBar* FSourceBar = nullptr;
  TdxBarControl* FQuickPopup = nullptr;
  // The focused window when the keyboard activated the bar, and the manager's focused bar then.
  HWND FRememberedFocus = nullptr;
  TcxObjectLink* FPrevFocusedBar = nullptr;
  // The selected button's open menu closes (the bar stops being active).
  void CloseSelectedDropDown();
  static constexpr UINT_PTR kMarkTimerId = 1;
  bool FMarkTimer = false;
  void MarkTimerTick();
};

// A class reference of a toolbar window kind: its name and how to make one for a bar.
struct TdxBarControlClassRec {
  const char* ClassName;
  TdxBarControl* (*Create)(TdxBarManager* ABarManager, TdxBar* ABar);
};
using TdxBarControlClass = const TdxBarControlClassRec*;
extern const TdxBarControlClassRec TdxBarControlClassOf;

// ---------------------------------------------------------------------------------------------
// Dock sites, rows and columns

class TdxDockCol {
public:
  TdxDockCol(TdxDockRow* ARow, TdxBarControl* ABarControl);
  TdxDockRow* Row() const { return FRow; }
  TdxBarControl* BarControl() const { return FBarControl; }
  void UpdatePos();
  TPoint Pos{};

private:
  TdxDockRow* FRow;
  TdxBarControl* FBarControl;
};

class TdxDockRow {
public:
  explicit TdxDockRow(TdxDockControl* ADockControl) : FDockControl(ADockControl) {}
  ~TdxDockRow();
  TdxDockControl* DockControl() const { return FDockControl; }
  Integer GetColCount() const { return static_cast<Integer>(FCols.size()); }
  TdxDockCol* GetCol(Integer Index) const { return FCols[Index].get(); }
  TdxDockCol* AddCol(TdxBarControl* ABarControl);
  TdxDockCol* InsertCol(Integer Index, TdxBarControl* ABarControl);
  void DeleteCol(Integer Index);
  void RemoveColOfWindow(TdxBarControl* ABarControl);
  Integer IndexOfWindow(TdxBarControl* ABarControl) const;
  void AddBar(TdxBar* ABar);
  void RemoveBar(TdxBar* ABar);
  const std::vector<TdxBar*>& Bars() const { return FBars; }
  bool HasDockedBarWindows() const;
  void UpdateOneOnRow();

private:
  TdxDockControl* FDockControl;
  std::vector<std::unique_ptr<TdxDockCol>> FCols;
  std::vector<TdxBar*> FBars;
};

class TdxDockControl : public TCustomControl {
  VC_DECLARE_CLASS(TdxDockControl, TCustomControl)
public:
  explicit TdxDockControl(TComponent* AOwner);
  // An edge site of the manager's form with its fixed style.
  TdxDockControl(TdxBarManager* ABarManager, TdxBarDockingStyle AStyle);
  ~TdxDockControl() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TdxBarManager* Value);
  TdxBarAccessibilityHelper* AccessibilityHelper();
  virtual TdxBarAccessibilityHelper* CreateAccessibilityHelper();
  virtual TdxBarDockingStyle GetDockingStyle() const;
  bool IsInternal() const { return FInternalStyle != dsNone; }
  bool IsHorizontal() const { TdxBarDockingStyle s = GetDockingStyle(); return s == dsTop || s == dsBottom; }
  bool IsVertical() const { TdxBarDockingStyle s = GetDockingStyle(); return s == dsLeft || s == dsRight; }
  bool IsNearSide() const { TdxBarDockingStyle s = GetDockingStyle(); return s == dsLeft || s == dsTop; }
  bool AllowDocking() const { return FAllowDocking; }
  void SetAllowDocking(bool Value) { FAllowDocking = Value; }
  // Tiled behind the rows; without it the manager's bar background, else the painter's.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }
  // The site's background over R (client coordinates): its picture, the manager's picture for
  // bars, else the painter's fill in the site's colour.
  virtual void FillBackground(HDC DC, const TRect& R);
  // The site has a picture of its own.
  virtual bool HasBackgroundBitmap() const { return !FBackgroundBitmap->Empty(); }
  TBitmap* EffectiveBackgroundBitmap() const;
  virtual bool CanDockBar(TdxBar* ABar) const;
  // The manager's SunkenBorder unless a site sets its own: a sunken edge, one pixel each side.
  virtual bool EffectiveSunkenBorder() const;
  // The frame follows the border and the site takes the thickness its rows need with it.
  void UpdateFrame();
  virtual bool UsesBarRows() const { return true; }
  // The painter of the bars docked here: the manager's unless a site draws in a look of its own.
  virtual TdxBarPainter* Painter() const;
  // The window kind of the bars docked here; sites of other controls name their own.
  virtual TdxBarControlClass BarControlClass() const { return &TdxBarControlClassOf; }
  // A right press on the site outside customizing: the design controller's list of toolbars.
  virtual void ShowToolbarsPopup();
  // At idle the items of the manager's visible bars take the states of their actions, also
  // actions that no visible form's list updates.
  void InitiateAction() override;
  // Joining or leaving a manager: the background is drawn again.
  virtual void ManagerChanged();
  // The manager's dock colour, or the parent's colour while the manager follows its owner.
  virtual void UpdateColor();
  // The background is a picture or a gradient (not a plain fill): it is cached, double
  // buffered, and docked bars repaint their frames when the rows move.
  virtual bool HasImageBackground() const;
  // Whether the site paints through an off-screen picture: with an image background.
  virtual bool NeedsDoubleBuffering() const { return HasImageBackground(); }
  // The rows' background drawn once at the client size; empty until the next paint.
  TBitmap* BackgroundCache() const { return FBackgroundCache.get(); }
  void ResetBackgroundCache();
  void UpdateDoubleBuffered();
  void RepaintBarsNonClient();
  // Every docked bar window builds its links again.
  void RefreshBarControls();

  // Rows
  Integer GetRowCount() const { return static_cast<Integer>(FRows.size()); }
  TdxDockRow* GetRow(Integer Index) const { return Index >= 0 && Index < GetRowCount() ? FRows[Index].get() : nullptr; }
  Integer IndexOfRow(const TdxDockRow* ARow) const;
  TdxDockRow* AddRow();
  TdxDockRow* InsertRow(Integer Index);
  void DeleteRow(Integer Index);
  // Rows no bar occupies go; the bars' row indexes close up.
  void DeleteEmptyRows();
  Integer RowThickness(Integer Index) const;
  TRect RowRect(Integer Index) const;
  virtual Integer RowsExtent() const;
  Integer RequiredSize() const;
  // Start and end across the rows of the part (0, 1 or 2) of row band R (-1 before the first row).
  void RowBand(Integer R, Integer Part, Integer& Start, Integer& End) const;
  // Moves the point across the rows to where a bar of that row (alone on it or not) stays in it:
  // the start of a move maps the pointer there, so a small move keeps the bar in its row.
  void RowSplitPoint(Integer Row, bool OneOnRow, TPoint& ScreenPoint) const;
  Integer RowAtPoint(TPoint ScreenPoint, bool& NewRow) const;
  Integer ColIndexAtPoint(Integer RowIndex, TPoint ScreenPoint) const;
  TdxDockCol* FindCol(TdxBarControl* ABarControl) const;

  // Placing bars
  void DockBarAt(TdxBarControl* ABarControl, TPoint ScreenPoint, bool Apply);
  void UndockBar(TdxBarControl* ABarControl, TdxDockCol* ACol, bool ARearrange);
  void MoveBarInDock(TdxBarControl* ABarControl, TPoint ScreenPoint);
  virtual void ArrangeRows();
  virtual void ArrangeRow(Integer RowIndex, Integer Length);
  void ArrangeAll();
  void Rearrange();
  virtual void FitToRows();
  void UpdateColPositions();
  // The strip along the site in which a moved bar docks, in screen coordinates.
  TRect DockingZoneRect() const;
  bool DestroyingBarWindows() const { return FDestroyingBarWindows; }
  void SetDestroyingBarWindows(bool Value) { FDestroyingBarWindows = Value; }
  // Design mode: never at run time.
  bool IsDesignTime() const { return ComponentState().Contains(csDesigning); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  bool IsLoadingBars() const;

  TdxBarManager* FBarManager = nullptr;
  TdxBarDockingStyle FInternalStyle = dsNone;
  std::vector<std::unique_ptr<TdxDockRow>> FRows;
  bool FAllowDocking = true;
  bool FDestroyingBarWindows = false;
  bool FAligning = false;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  std::unique_ptr<TBitmap> FBackgroundCache;
  TdxBarAccessibilityHelper* FAccessibilityHelper = nullptr;
};

enum TdxBarDockAlign { dalNone, dalTop, dalBottom, dalLeft, dalRight };
VC_ENUM_NAMES(TdxBarDockAlign, "dalNone", "dalTop", "dalBottom", "dalLeft", "dalRight")

// A dock site a form places itself; its style follows its alignment.
class TdxBarDockControl : public TdxDockControl {
  VC_DECLARE_CLASS(TdxBarDockControl, TdxDockControl)
public:
  explicit TdxBarDockControl(TComponent* AOwner);
  TdxBarDockAlign DockAlign() const { return static_cast<TdxBarDockAlign>(Align()); }
  void SetDockAlign(TdxBarDockAlign Value);
  bool CanDockBar(TdxBar* ABar) const override;
  Integer RowsExtent() const override;
  virtual bool CanUndockOnRestore() const { return true; }
  bool EffectiveSunkenBorder() const override;
  bool SunkenBorder() const { return EffectiveSunkenBorder(); }
  // Setting it makes the site's own value the one used.
  void SetSunkenBorder(bool Value);
  bool UseOwnSunkenBorder() const { return FUseOwnSunkenBorder; }
  void SetUseOwnSunkenBorder(bool Value);
  // A colour set on the site (or ParentColor) makes it keep its own; switching UseOwnColor off
  // gives it the manager's dock colour again.
  void SetColor(TColor Value);
  void SetParentColor(bool Value);
  bool UseOwnColor() const { return FUseOwnColor; }
  void SetUseOwnColor(bool Value);
  void UpdateColor() override;
  void ManagerChanged() override;
  // A site without rows is 0 pixels thick, in design mode 3 unless this is set.
  bool AllowZeroSizeInDesignTime() const { return FAllowZeroSizeInDesignTime; }
  void SetAllowZeroSizeInDesignTime(bool Value) {
    if (FAllowZeroSizeInDesignTime == Value) return;
    FAllowZeroSizeInDesignTime = Value;
    FitEmptySize();
  }
  Integer EmptySize() const { return IsDesignTime() && !FAllowZeroSizeInDesignTime ? 3 : 0; }

private:
  // A site without rows takes the thickness of an empty site.
  void FitEmptySize();
  bool FSunkenBorder = false, FUseOwnSunkenBorder = false;
  bool FUseOwnColor = false;
  bool FAllowZeroSizeInDesignTime = false;

protected:
  void Dispatch(TMessage& Message) override;
};

// ---------------------------------------------------------------------------------------------
// Menus

// The window of a popup menu or sub-menu: its links one under another.
// A menu's view info: the controls of its shown links, cut to the visible item area, and a line
// across the menu above each link that begins a group where the menu shows the gap.
class TdxBarSubMenuControlViewInfo : public TdxBarControlViewInfo {
public:
  using TdxBarControlViewInfo::TdxBarControlViewInfo;
  void Recalculate() override;
};

class TdxBarSubMenuControl : public TCustomdxBarControl {
  VC_DECLARE_CLASS(TdxBarSubMenuControl, TCustomdxBarControl)
public:
  TCustomdxBarControlViewInfo* CreateViewInfo() override { return new TdxBarSubMenuControlViewInfo(this); }
  // Under the manager's update lock the manager remembers the outermost locked menu of the chain.
  bool IsUpdateLocked() const override;
  explicit TdxBarSubMenuControl(TdxBarManager* ABarManager);
  ~TdxBarSubMenuControl() override;
  Integer BarControlKind() const override { return 2; }
  bool UsesFlatSeparators() const override { return false; }
  // A menu behaves as the bar it opened from, but always as a menu: Escape selects and client
  // items fill their row, while the mouse keeps tracking under keyboard navigation.
  Word BehaviorOptions() const override {
    return Word((TCustomdxBarControl::BehaviorOptions() | 0x12) & ~0x240);
  }
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override;
  Integer ItemDrawDirection() const override { return ptMenu; }
  Integer ArrangeKind() const override { return 1; }
  // A menu opened from an entry is raised by this menu's frame, so their entries line up.
  Integer MenuArrowIndent() const override;
  // A menu shows its entries' hints only when its behaviour asks for it (bit 2).
  bool IsInactive() const override { return (BehaviorOptions() & (1 << 2)) != 0; }
  bool IsPopupLike() const override { return true; }
  bool IsTemporaryBar() const override { return true; }
  // An open menu takes the keys also while its application is in the background.
  bool CanBeActive() const override { return true; }
  bool IsInTemporaryBar() const override { return ParentBar() && ParentBar()->IsInTemporaryBar(); }
  // 20 pixels below OwnerRect, or 20 above it when the work area is too low.
  void AdjustPopupPosition(TPoint& Pos, const TRect& OwnerRect, Integer Height) override;
  // The popup menu's picture, else the manager's sub-menu picture, when there is one.
  TBitmap* BackgroundBitmap() const override;
  // The font of the bar the menu was opened from, else the popup menu's own with UseOwnFont.
  TFont* BarFont() const override;
  // The edit font likewise: the opening bar's, else the popup menu's own with UseOwnFont.
  TFont* EditorFont() const override;
  // The popup menu shown in the window; null for other menus.
  TdxBarCustomPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TdxBarCustomPopupMenu* Value) { FPopupMenu = Value; }
  // The item control of the parent bar whose drop-down opened the popup menu; null once the
  // parent bar no longer holds it.
  TdxBarItemControl* OpeningDropDownControl() const;
  void SetOpeningDropDownControl(TdxBarItemControl* Value) { FOpeningDropDownControl = Value; }
  // The popup menu's strip left of the links (0 without one).
  Integer OwnerBarSize() const;
  void CalculateItemsRect() override;
  // Large rows are twice as high, and leave room under the caption for two lines of description.
  Integer ItemRowHeight(TdxBarItemControl* AControl) const override;
  // The look's border round the menu, outside the client area.
  Integer FrameWidth() const;
  // The look's margins round the links inside the client area, the popup menu's strip included
  // on the left; and the client area less the look's margins, where the menu's bands lie.
  virtual TRect ItemsMargins() const;
  TRect ContentRect() const;
  // The size the links take (an empty menu 100 pixels wide and one row high), and the window
  // size that shows every link.
  virtual TSize ContentExtent();
  TSize CalcSize();
  // Shows the menu with its top-left at the point, placed on the work area; with AnimateOnShow
  // it opens with the manager's menu animation.
  virtual void ShowWithAnimation(TPoint ScreenPoint);
  // Fired first when the menu is about to show (the window not yet visible), so the opener can
  // change the links that show; a handler that closes the menu ends the showing.
  TNotifyEvent OnPopupNotification;
  // Fired when the menu closes (hides, or goes with its window).
  TNotifyEvent OnCloseUpNotification;
  // The width and height of what the menu opens beside (0: a free point): placement flips to
  // the owner's other side when that side has more room.
  Integer OwnerSpanX() const { return FOwnerSpanX; }
  void SetOwnerSpanX(Integer Value) { FOwnerSpanX = Value; }
  Integer OwnerSpanY() const { return FOwnerSpanY; }
  void SetOwnerSpanY(Integer Value) { FOwnerSpanY = Value; }
  bool IsOwnerWindow(HWND Wnd) const override;
  // A right click on an entry clicks it, except in a menu opened beside its owner (a button's
  // drop-down) from anything but such a menu.
  virtual bool RightButtonActsAsLeft() const;
  // The window the menu's window belongs to; none: the manager's form.
  HWND ExplicitParentWnd() const { return FExplicitParentWnd; }
  void SetExplicitParentWnd(HWND Value) { FExplicitParentWnd = Value; }
  // A menu opened from the keyboard starts on its first selectable link.
  void SelectFirstItem() { SelectNext(true, true); }
  // Places a menu of Size at the requested point on the work area; says which ways it flipped.
  void PlaceOnScreen(TSize Size, bool& FlippedX, bool& FlippedY);
  // The ways the menu prefers to open from its point: 0 toward the left (the point is then the
  // menu's left edge beside the owner's left side) or up, 1 toward the right or down (the default).
  // Placement turns a menu that would leave the work area to the owner's other side when that
  // side has more room.
  static constexpr Byte dirLeft = 0, dirRight = 1, dirUp = 0, dirDown = 1;
  Byte HorzDirection() const { return FHorzDirection; }
  void SetHorzDirection(Byte Value) { FHorzDirection = Value; }
  Byte VertDirection() const { return FVertDirection; }
  void SetVertDirection(Byte Value) { FVertDirection = Value; }
  // A kind of menu that must not pass the work area's right edge is made narrower there.
  virtual bool ClipsWidthToWorkArea() const { return false; }
  // A kind of menu that wants another size once placed answers it here; placement then runs once
  // more with that size, from where the first run put the menu.
  virtual bool QueryPreferredSize(TSize& Size) {
    Size = TSize{0, 0};
    return false;
  }

  // Opening animation: unfold and slide grow the window step by step from a 10 ms window timer,
  // one step per tick; fade is the system's blend. Input and closing stop it at the final bounds.
  bool AnimateOnShow() const { return FAnimateOnShow; }
  void SetAnimateOnShow(bool Value) { FAnimateOnShow = Value; }
  TdxBarMenuAnimations EffectiveAnimation() const { return FEffectiveAnimation; }
  bool IsAnimating() const { return FAnimTimer != 0; }
  void StopOpeningAnimation();
  // The number of steps the running animation paints and the ones painted so far.
  Integer AnimationStepCount() const { return FAnim.Steps; }
  Integer AnimationStep() const { return FAnim.Step; }
  // maRandom as a draw of 0..99 picks it: below 33 unfold, below 66 slide, else fade.
  static TdxBarMenuAnimations RandomAnimation(Integer Draw);
  // The menu's drop shadow shows while the menu stands at its final bounds.
  bool ShadowVisible() const override;

  // Scrolling: a menu cut to the work area lays its links out from ScrollIndex on; a strip at
  // the top (while scrolled) and at the bottom (while links remain below) hides the row under
  // it and scrolls one link per tick while the pointer rests on it.
  Integer ScrollIndex() const { return FScrollIndex; }
  void SetScrollIndex(Integer Value);
  Integer ListFirstIndex() const override { return FScrollIndex; }
  bool CanScrollUp() const { return FCanScrollUp; }
  bool CanScrollDown() const { return FCanScrollDown; }
  bool IsScrolling() const { return FScrollTimer != 0; }
  // The strips, as the menu's look places them (TdxBarPainter::ScrollButtonRect).
  TRect ScrollButtonRect(bool Top) const;
  bool UsesSkinScrollButtons() const;
  // The look's strip height for a text row of the menu.
  Integer ScrollStripHeight() const;
  // 80 ms between steps of a scroll, 200 ms with a painter's skin scroll buttons.
  static constexpr Integer ScrollInterval = 80;
  static constexpr Integer SkinScrollInterval = 200;
  Integer ScrollTimerInterval() const;
  void CalculateLayout() override;
  // A menu that shows rebuilds at its new size, placed again from the point it was asked for.
  void Rebuild(bool Full = true) override;
  // Scrolls until the control's row is fully visible.
  void MakeItemVisible(TdxBarItemControl* AControl);

  // Dragging items: a popup menu's window takes them; the pointer of a drag moves over the menu
  // as the mouse would, and nothing is dropped on the strips, the expand button, or while the
  // menu scrolls.
  // Paints the frame round the client area into a DC of the whole window.
  virtual void DrawNonClientArea(HDC DC);
  // A menu of a sub-item that allows customizing, or of a popup menu, takes items dropped on it.
  bool IsDesigning() const override;
  // Menus opened from a temporary bar, and those of sub-items with internal links, are tools: they
  // run their links while the manager customizes.
  bool IsCustomizing() const override;
  std::vector<TdxBarItemLink*> AcceleratorLinks() const override;
  void SelectAndExecute(TdxBarItemControl* AControl, bool SelectOnly) override;
  void HoverAt(Integer X, Integer Y, bool& Allow) override;
  void DropTargetAt(TPoint P, TdxBarItemLink*& Link, bool& Vertical, bool& BeforeLink, bool& AtSeparator) override;

  // Recent items first: with a look other than the standard one and the manager's
  // MenusShowRecentItemsFirst, a menu whose links use recent items first shows only the links
  // used most, and an expand button at its bottom. The button, Ctrl+Down, Down or Tab on the last
  // link, or resting in the menu for 4 s (ShowFullMenusAfterDelay) open the full menu, where the
  // other links stand pale; the menus of the chain then stay full until it closes.
  static bool MenusShownExpanded();
  static void SetMenusShownExpanded(bool Value);
  bool RecentFirstStyle() const;
  bool ShowsMark() const override;
  TRect MarkRect() const override;
  // While the detach caption is lit it is the part the pointer rests on, and its hint goes by it.
  TRect MarkScreenRect() const override;
  Integer MarkAreaSize() const override;
  String MarkHintText() const override;
  void ChangeMarkState(Integer State) override;
  void ChangeSelectedControl(TdxBarItemControl* AControl) override;
  void ExpandToFullMenu();
  // Set while the window goes to be made again with every link: the menu has not closed.
  bool ReopeningExpanded() const { return FReopeningExpanded; }
  // The running expand timer: 2 highlights the expand button when it fires, 3 expands; 0 none.
  UINT_PTR ExpandTimer() const { return FExpandTimer; }
  static constexpr UINT ExpandDelay = 4000;
  // The brush pale entries stand on: the button face lightened by 20 per channel; with the
  // recent-first style on a screen of 8 bits or fewer, index 0 of PalePalette, which holds it.
  HBRUSH PaleBrush() const { return FPaleBrush; }
  // Set while a pale entry draws: the entry stands on the pale brush.
  bool DrawingPale() const { return FDrawingPale; }
  void SetDrawingPale(bool Value) { FDrawingPale = Value; }
  HPALETTE PalePalette() const { return FPalePalette; }

  // Tearing off: the menu of a Detachable sub-item (with behaviour bit 0) shows a caption above
  // its links, lit under the pointer. Dragged out of the menu by it, the caption closes the menu
  // and floats the sub-item's DetachingBar under the pointer; coming back or Escape opens the
  // menu again, a release leaves the bar floating there.
  TCustomdxBarSubItem* SubItem() const;
  bool IsDetachable() const;
  // Half the height of "Qq" in the menu's font, made odd.
  Integer GetDetachCaptionHeight() const;
  // In window coordinates: the look's drag bar insets, the caption's height.
  TRect DetachCaptionRect() const;
  bool DetachCaptionHot() const { return FDetachCaptionHot; }
  void SetDetachCaptionHot(bool Value);
  // The look's border on every side, and with WithDetachArea the caption's band on top.
  TRect FrameMargins(bool WithDetachArea) const;
  void TrackDetachDrag();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void DoCloseBar() override;
  void HandleKeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void BarMouseLeave() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TAnimation {
    bool Leftward = false, Upward = false;
    Integer FinalLeft = 0, FinalTop = 0, ClientWidth = 0, ClientHeight = 0, FrameWidth = 0, FrameHeight = 0;
    Integer SizeOffset = 0, TotalGrowth = 0, StepSize = 0, Steps = 0, Step = 0;
    TRect Shown{};
  };
  void StartAnimation();
  void PaintAnimationStep();
  void FinishAnimation();
  TdxBarCustomPopupMenu* FPopupMenu = nullptr;
  TdxBarItemControl* FOpeningDropDownControl = nullptr;
  TPoint FRequested{};
  Integer FOwnerSpanX = 0, FOwnerSpanY = 0;
  Byte FHorzDirection = dirRight, FVertDirection = dirDown;
  bool FRepositioning = false;
  // The work area of the monitor of what the menu opens from (beside or below it, or its point).
  TRect OwnerWorkArea(TPoint At, TSize Size) const;
  void PlaceFrom(TPoint At, TSize Size, const TRect& OwnerWork, bool& FlippedX, bool& FlippedY);
  HWND FExplicitParentWnd = nullptr;
  bool FAnimateOnShow = false;
  TdxBarMenuAnimations FEffectiveAnimation = maNone;
  TAnimation FAnim;
  UINT_PTR FAnimTimer = 0;
  UINT_PTR FFadeTimer = 0;  // while the menu fades in: its shadow waits
  static constexpr UINT FadeTime = 150;
  void StopFadeTimer();
  std::unique_ptr<TBitmap> FAnimImage;
  void ScrollStep();
  void StopScrolling();
  void ApplyRecentLimit();
  void MarkNonRecentLinks();
  void StartExpandTimer(UINT Interval, bool ExpandNow);
  void KillExpandTimer();
  void ExpandTimerFired(UINT_PTR Id);
  bool IsOverMark(TPoint ClientPoint) const;
  UINT_PTR FExpandTimer = 0;
  bool FReopeningExpanded = false;
  void CreatePaleBrush();
  void FreePaleBrush();
  void GiveChoiceBackToOpener();
  HBRUSH FPaleBrush = nullptr;
  bool FDrawingPale = false;
  HPALETTE FPalePalette = nullptr;
  bool FReplacing = false;
  // Set while the links' controls are made anew; a control chosen then is brought into sight
  // once the menu stands at its new size.
  bool FRebuildingLinks = false, FRevealSelection = false;
  void RevealSelection();
  Integer FScrollIndex = 0;
  bool FCanScrollUp = false, FCanScrollDown = false;
  UINT_PTR FScrollTimer = 0;
  TPoint FScrollMousePos{-1, -1};
  bool FReserveBottomStrip = false;
  // The rows hidden under the top and bottom strips next to the shown ones.
  TRect FScrollNeighbours[2]{};
  bool FDetachCaptionHot = false;
  bool IsOverDetachCaption(TPoint ClientPoint) const;
  void RepaintDetachCaption();
};

// The layered-window and animation functions of the platform, set at start-up; a caller checks
// for a missing one and takes its fallback.
extern BOOL (*BarAnimateWindow)(HWND, DWORD, DWORD);
extern BOOL (*BarSetLayeredWindowAttributes)(HWND, COLORREF, BYTE, DWORD);
extern BOOL (*BarUpdateLayeredWindow)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

// A menu of links that opens at a screen point and runs its own message loop until it closes.
// Any control may take it as its context menu, which then also answers the control's shortcuts.
class TdxBarCustomPopupMenu : public TdxBarComponent, public IdxBarLinksOwner, public IcxPopupMenuProvider {
  VC_DECLARE_CLASS(TdxBarCustomPopupMenu, TdxBarComponent)
public:
  explicit TdxBarCustomPopupMenu(TComponent* AOwner);
  ~TdxBarCustomPopupMenu() override;
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  TComponent* LinksOwnerComponent() override { return this; }
  TdxBarItemLinks* OwnedItemLinks() override { return FItemLinks.get(); }
  // An item that refuses menus, or one whose own menu leads back to this one, is refused.
  bool CanContainItem(TdxBarItem* AItem, String& ErrorText) override;
  void SetBarManager(TdxBarManager* Value);
  // Opens the menu with its top-left at the screen point. Whoever holds the mouse gets
  // CM_CANCELMODE and loses it first. With its own loop (the default) it returns when the menu
  // closed, leaving the message that closed it to the caller's loop.
  void PopupAt(Integer X, Integer Y);
  void PopupAtCursor();
  void Popup(Integer X, Integer Y) override { PopupAt(X, Y); }
  // PopupAt beside an owner of the given size, with these options for this showing only: the
  // owner's screen bounds (null: none) and the control the menu is opened for.
  void PopupForOwner(Integer X, Integer Y, Integer OwnerWidth, Integer OwnerHeight, bool Animate,
                     const TRect* OwnerBounds, bool OwnMessageLoop, TWinControl* OwnerControl);
  // While set, the menu opens as the child of this item control's bar (a button's drop-down).
  TdxBarItemControl* OwnerItemControl() const { return FOwnerItemControl; }
  void SetOwnerItemControl(TdxBarItemControl* Value) { FOwnerItemControl = Value; }
  // Opens the menu and returns at once; the caller's loop serves it. A menu opened from a bar
  // window's control is that window's child and draws in its look.
  void PopupNoWait(Integer X, Integer Y, TCustomdxBarControl* AParentBar = nullptr);
  // Whether the key is a shortcut of the menu's links, which then run it.
  bool IsShortCut(Word Key, LPARAM KeyData);
  bool IsShortCut(TMessage& KeyMessage) override {
    return IsShortCut(static_cast<Word>(KeyMessage.WParam), KeyMessage.LParam);
  }
  bool HandleShortCut(TShortCut ShortCut);
  // Whether a shortcut typed anywhere on the form runs one of the menu's links: only menus that
  // stand for a part of the form (the application menu) answer for it.
  virtual bool TakesShortCut(TShortCut ShortCut) {
    (void)ShortCut;
    return false;
  }
  // The window the menu shows in, made anew for each showing.
  virtual TdxBarSubMenuControl* CreateMenuControl();
  // The menu's window while it shows; null otherwise.
  TdxBarSubMenuControl* GetBarControl() const { return FSubMenuControl; }
  TdxBarSubMenuControl* SubMenuControl() const { return GetBarControl(); }
  bool IsShown() const { return FSubMenuControl && FSubMenuControl->Visible(); }
  void ClosePopup();
  // The menu's own loop waits for messages: a close made inside a hook, which swallows the message
  // that caused it, posts a null message to wake the loop.
  bool InOwnLoop() const { return FInOwnLoop; }
  bool GetEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  void SetVisible(TdxBarItemVisible) override {}
  TNotifyEvent OnPopup;
  TNotifyEvent OnCloseUp;
  // A strip of that width at the menu's left edge, painted by OnPaintBar.
  Integer BarSize() const { return FBarSize; }
  void SetBarSize(Integer Value) { FBarSize = std::max<Integer>(Value, 0); }
  Event<void(TObject* Sender, TCanvas* Canvas, const TRect& R)> OnPaintBar;
  void DoPaintBar(TCanvas* Canvas, const TRect& R) {
    if (OnPaintBar.Assigned()) OnPaintBar(this, Canvas, R);
  }
  void SetItemLinks(TdxBarItemLinks* Value);
  TdxBarItemOptions* ItemOptions() const { return FItemLinks->ItemOptions(); }
  void SetItemOptions(TdxBarItemOptions* Value) { FItemLinks->ItemOptions()->Assign(Value); }
  bool UseRecentItems() const { return FItemLinks->UseRecentItems(); }
  void SetUseRecentItems(bool Value) { FItemLinks->SetUseRecentItems(Value); }
  // The menu's own font: the manager's until assigned (which sets UseOwnFont); switching
  // UseOwnFont off copies the manager's back.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(bool Value);
  // The font of the menu's edits, made from Font while the menu has a font of its own.
  TFont* EditFont() const { return FEditFont.get(); }
  // Without a font of its own the menu follows the manager's.
  void ManagerFontChanged();
  // Shown instead of the manager's sub-menu picture when not empty.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }

  // Links read by item name find their items once the form is read.
  void Loaded() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A kind of menu with its own link list puts it in place of the plain one, in its constructor.
  void ReplaceItemLinks(std::unique_ptr<TdxBarItemLinks> Value);

private:
  void MenuDestroying(TObject* Sender);
  // OnCloseUp, once per showing.
  void FireCloseUp();
  bool FCloseUpPending = false;
  // The active form's focused control and the window holding the mouse leave their modes.
  void CancelOtherModes();
  // The menu's own loop: it runs until the menu closes.
  void RunMessageLoop();
  std::unique_ptr<TFont> FFont, FEditFont;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  bool FUseOwnFont = false, FInternalFontChange = false;
  void OwnFontChanged();
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  TdxBarSubMenuControl* FSubMenuControl = nullptr;
  Integer FOwnerWidth = 0, FOwnerHeight = 0;
  Integer FBarSize = 0;
  bool FAnimate = true, FOwnMessageLoop = true, FInOwnLoop = false, FFiringPopup = false;
  bool FHasOwnerBounds = false;
  TRect FOwnerBounds{};
  TWinControl* FOwnerControl = nullptr;
  TdxBarItemControl* FOwnerItemControl = nullptr;
};

// The popup menu a form places: the menu with its properties published.
class TdxBarPopupMenu : public TdxBarCustomPopupMenu {
  VC_DECLARE_CLASS(TdxBarPopupMenu, TdxBarCustomPopupMenu)
public:
  explicit TdxBarPopupMenu(TComponent* AOwner) : TdxBarCustomPopupMenu(AOwner) {}
};

// Keys from the keyboard hook: to the active bar window first, then the focused form's manager
// (shortcuts of its items, Alt with an accelerator). True when taken.
bool HandleActiveBarKey(WPARAM Key, LPARAM KeyData);
bool HandleManagerKey(WPARAM Key, LPARAM KeyData);
// Alt (or F10) is down with no other key since: its release would enter keyboard navigation.
bool IsBarMenuKeyAlone();
void ResetBarMenuKeyAlone();
// An edit window on a bar hands a menu key (F10 pressed, Alt released) to the keyboard hook's
// handling itself, since the hook left it to the edit; true when the hook took it. Set meanwhile:
bool HandBarKeyFromEdit(WPARAM Key, LPARAM KeyData);
bool IsBarKeyFromEditWindow();
// Forgets the handled key and the menu key (the hooks go).
void ResetBarKeyState();
// Mouse messages from the mouse hook while a bar window is active: a press outside the open
// chain closes it; a right or middle release off its items is swallowed. True when swallowed.
bool HandleActiveBarMouse(UINT Msg, HWND Wnd, TPoint ScreenPoint);
// The hint forgets a manager that goes; the library's shut-down clears the hint.
void ForgetBarHintManager(TdxBarManager* AManager);
// The object whose hint is asked for or shown now.
bool IsBarHintObject(const TObject* AObject);
void ResetBarHints();

// Window registration and start-up of the bar windows.
void InitializeDxBarControls();
void FinalizeDxBarControls();
