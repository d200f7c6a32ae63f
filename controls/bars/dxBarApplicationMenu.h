// The application menu: a popup menu whose window shows its links in a column, a pane of recent
// documents beside them and a row of buttons along its bottom.
#pragma once

#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarItemControl.h"
#include "dxBarSubItems.h"

#include <memory>
#include <vector>

class TdxBarCustomApplicationMenu;
class TdxBarApplicationMenuControl;
class TdxBarExtraPaneControl;

// ---------------------------------------------------------------------------------------------
// The extra pane's entries and its list

using TdxBarExtraPaneNotifyEvent = Event<void(TObject* Sender, Integer AIndex)>;
using TdxBarExtraPaneGetDisplayTextEvent = Event<void(TObject* Sender, Integer AIndex, String& ADisplayText)>;

class TdxBarExtraPaneItem : public TCollectionItem {
  VC_DECLARE_CLASS(TdxBarExtraPaneItem, TCollectionItem)
public:
  explicit TdxBarExtraPaneItem(TCollection* Collection) : TCollectionItem(Collection) {}
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  const String& DisplayText() const { return FDisplayText; }
  void SetDisplayText(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  // A value of the program's own, kept with the entry and never stored.
  int32_t Data() const { return FData; }
  void SetData(int32_t Value) { FData = Value; }
  void Assign(TPersistent* Source) override;

private:
  String FText, FDisplayText;
  Integer FImageIndex = -1;
  int32_t FData = 0;
};

class TdxBarExtraPaneItems : public TCollection {
  VC_DECLARE_CLASS(TdxBarExtraPaneItems, TCollection)
public:
  explicit TdxBarExtraPaneItems(TPersistent* AOwner = nullptr)
      : TCollection(TdxBarExtraPaneItem::StaticClass()), FOwner(AOwner) {}
  TdxBarExtraPaneItem* GetItem(Integer Index) const { return static_cast<TdxBarExtraPaneItem*>(Items(Index)); }
  TdxBarExtraPaneItem* AddItem() { return static_cast<TdxBarExtraPaneItem*>(Add()); }

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

// The recent documents as the pane lists them: one button per entry under a heading label.
class TdxBarExtraPaneListItem : public TdxBarListItem {
  VC_DECLARE_CLASS(TdxBarExtraPaneListItem, TdxBarListItem)
public:
  explicit TdxBarExtraPaneListItem(TComponent* AOwner) : TdxBarListItem(AOwner) {}
  ~TdxBarExtraPaneListItem() override;
  bool HasContent() const override { return TdxBarListItem::HasContent() || !Caption().empty(); }
  String GetItemHint(const String& Text) const override { return Text; }
  // The entry's display text, changed by the display-text hook; when it ends empty, the file
  // name of its text without folder and extension.
  String DisplayTextOf(Integer Index) const override;
  void AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill) override;
  void RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) override;
  TdxBarExtraPaneGetDisplayTextEvent OnGetDisplayText;
  // The heading label made by the last listing (null before).
  TdxBarItem* Heading() const { return FHeading; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TdxBarItem* FHeading = nullptr;
};

// The pane's settings and entries, owned by the application menu.
class TdxBarApplicationMenuExtraPane : public TPersistent {
  VC_DECLARE_CLASS(TdxBarApplicationMenuExtraPane, TPersistent)
public:
  explicit TdxBarApplicationMenuExtraPane(TdxBarCustomApplicationMenu* AMenu = nullptr);
  ~TdxBarApplicationMenuExtraPane() override;
  TdxBarCustomApplicationMenu* Menu() const { return FMenu; }
  // The pane's width as a multiple of the menu column's width, unless Size gives it in pixels at
  // the look's base text height.
  double WidthRatio() const { return FWidthRatio; }
  void SetWidthRatio(double Value) { FWidthRatio = Value; }
  Integer Size() const { return FSize; }
  void SetSize(Integer Value) { FSize = std::max<Integer>(Value, 0); }
  TdxBarExtraPaneItems* Items() const { return FItems.get(); }
  void SetItems(TdxBarExtraPaneItems* Value) { FItems->Assign(Value); }
  const String& Header() const;
  void SetHeader(const String& Value);
  TdxBarExtraPaneNotifyEvent OnItemClick;
  TdxBarExtraPaneGetDisplayTextEvent OnGetItemDisplayText;
  // The list the pane shows (made on the menu's manager; null without one).
  TdxBarExtraPaneListItem* InternalItem() const { return FItem; }
  void Assign(TPersistent* Source) override;
  // Forgets the list its manager freed.
  void ItemFreed(TComponent* AComponent);

protected:
  TPersistent* GetOwner() const override;

private:
  void ListClick(TObject* Sender);
  TdxBarCustomApplicationMenu* FMenu;
  double FWidthRatio = 2.5;
  Integer FSize = 0;
  std::unique_ptr<TdxBarExtraPaneItems> FItems;
  TdxBarExtraPaneListItem* FItem = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The button row

// The internal item a button entry shows through.
class TdxBarApplicationMenuButtonItem : public TdxBarItem {
  VC_DECLARE_CLASS(TdxBarApplicationMenuButtonItem, TdxBarItem)
public:
  explicit TdxBarApplicationMenuButtonItem(TComponent* AOwner) : TdxBarItem(AOwner) {}
  bool HasImage() const override { return !Glyph()->Empty() || TdxBarItem::HasImage(); }
};

class TdxBarApplicationMenuButtonControl : public TdxBarButtonLikeControl {
public:
  using TdxBarButtonLikeControl::TdxBarButtonLikeControl;
  Integer PaintType() const override { return 0; }
  Integer WidthAlong() override;
  void DrawContent(const TRect& R) override;
  Byte CustomLevelViewStructure() override;
};

class TdxBarApplicationMenuButton : public TCollectionItem {
  VC_DECLARE_CLASS(TdxBarApplicationMenuButton, TCollectionItem)
public:
  explicit TdxBarApplicationMenuButton(TCollection* Collection);
  ~TdxBarApplicationMenuButton() override;
  // The button whose look and click the entry shows; watched: when it goes the entry is empty.
  TdxBarButton* Item() const { return FItem; }
  void SetItem(TdxBarButton* Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  TdxBarApplicationMenuButtonItem* InternalItem() const { return FInternalItem; }
  // The internal item takes the button's caption, state, pictures, hint and screen tip.
  void Refresh();
  void Assign(TPersistent* Source) override;
  void InternalItemFreed() { FInternalItem = nullptr; }

private:
  void InternalClick(TObject* Sender);
  void WatchedChanged(TObject* Sender, TComponent* AComponent, TdxComponentListAction Action);
  TdxBarButton* FItem = nullptr;
  Integer FWidth = 0;
  TdxBarApplicationMenuButtonItem* FInternalItem = nullptr;
  std::unique_ptr<TdxBarComponentList> FWatch;
};

class TdxBarApplicationMenuButtons : public TCollection {
  VC_DECLARE_CLASS(TdxBarApplicationMenuButtons, TCollection)
public:
  explicit TdxBarApplicationMenuButtons(TdxBarCustomApplicationMenu* AMenu = nullptr)
      : TCollection(TdxBarApplicationMenuButton::StaticClass()), FMenu(AMenu) {}
  TdxBarCustomApplicationMenu* Menu() const { return FMenu; }
  TdxBarApplicationMenuButton* GetButton(Integer Index) const {
    return static_cast<TdxBarApplicationMenuButton*>(Items(Index));
  }
  TdxBarApplicationMenuButton* AddButton() { return static_cast<TdxBarApplicationMenuButton*>(Add()); }

protected:
  TPersistent* GetOwner() const override;

private:
  TdxBarCustomApplicationMenu* FMenu;
};

// ---------------------------------------------------------------------------------------------
// Link lists

// The menu's own links: large entries without shortcuts; descriptions only in menus below it.
class TdxBarApplicationMenuItemLinks : public TdxBarItemLinks {
public:
  using TdxBarItemLinks::TdxBarItemLinks;
  Integer DefaultItemOptionValue(TdxBarItemOptionValue Option) const override;
  Integer ItemOptionValue(TdxBarItemOptionValue Option, const TdxBarItemLinks* ALinks) const override;
};

// The button row lays its links out as a toolbar does.
class TdxBarApplicationMenuButtonItemLinks : public TdxBarItemLinks {
public:
  using TdxBarItemLinks::TdxBarItemLinks;
  bool IsNotToolbarLinks() const override { return false; }
};

// ---------------------------------------------------------------------------------------------
// The component

class TdxBarCustomApplicationMenu : public TdxBarCustomPopupMenu {
  VC_DECLARE_CLASS(TdxBarCustomApplicationMenu, TdxBarCustomPopupMenu)
public:
  explicit TdxBarCustomApplicationMenu(TComponent* AOwner);
  ~TdxBarCustomApplicationMenu() override;
  TdxBarSubMenuControl* CreateMenuControl() override;
  bool TakesShortCut(TShortCut ShortCut) override { return HandleShortCut(ShortCut); }
  TdxBarApplicationMenuButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TdxBarApplicationMenuButtons* Value) { FButtons->Assign(Value); }
  TdxBarApplicationMenuExtraPane* ExtraPane() const { return FExtraPane.get(); }
  void SetExtraPane(TdxBarApplicationMenuExtraPane* Value) { FExtraPane->Assign(Value); }
  double ExtraPaneWidthRatio() const { return FExtraPane->WidthRatio(); }
  void SetExtraPaneWidthRatio(double Value) { FExtraPane->SetWidthRatio(Value); }
  Integer ExtraPaneSize() const { return FExtraPane->Size(); }
  void SetExtraPaneSize(Integer Value) { FExtraPane->SetSize(Value); }
  TdxBarExtraPaneItems* ExtraPaneItems() const { return FExtraPane->Items(); }
  void SetExtraPaneItems(TdxBarExtraPaneItems* Value) { FExtraPane->SetItems(Value); }
  const String& ExtraPaneHeader() const { return FExtraPane->Header(); }
  void SetExtraPaneHeader(const String& Value) { FExtraPane->SetHeader(Value); }
  const TdxBarExtraPaneNotifyEvent& OnExtraPaneItemClick() const { return FExtraPane->OnItemClick; }
  void SetOnExtraPaneItemClick(const TdxBarExtraPaneNotifyEvent& Value) { FExtraPane->OnItemClick = Value; }
  // Only kept: nothing fires it.
  TNotifyEvent ExtraPaneEvents;
  // The menu's window while it shows.
  TdxBarApplicationMenuControl* MenuControl() const;
  // The pane's list and the buttons' items, kept out of the manager's items.
  TdxComponentList& InternalItems() { return FInternalItems; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TdxComponentList FInternalItems;
  std::unique_ptr<TdxBarApplicationMenuExtraPane> FExtraPane;
  std::unique_ptr<TdxBarApplicationMenuButtons> FButtons;
};

// ---------------------------------------------------------------------------------------------
// Windows

// Places the buttons' widths from the left of R, Gap apart, as long as they fit, then moves them
// right so the last ends at R's right edge; a button that does not fit and those after it get an
// empty rectangle.
std::vector<TRect> ArrangeApplicationMenuButtons(const TRect& R, const std::vector<Integer>& Widths, Integer Gap = 6);

class TdxBarExtraPaneDockControl : public TdxBarDockControl {
  VC_DECLARE_CLASS(TdxBarExtraPaneDockControl, TdxBarDockControl)
public:
  explicit TdxBarExtraPaneDockControl(TComponent* AOwner);
  TdxBarControlClass BarControlClass() const override;
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override;
  TdxBarApplicationMenuControl* MenuControl() const { return FMenuControl; }
  void SetMenuControl(TdxBarApplicationMenuControl* Value) { FMenuControl = Value; }
  // The one bar window covers the client area.
  void ArrangeRows() override;
  void FitToRows() override {}
  TdxBarExtraPaneControl* PaneControl() const;

private:
  TdxBarApplicationMenuControl* FMenuControl = nullptr;
};

class TdxBarExtraPaneControl : public TdxBarControl {
  VC_DECLARE_CLASS(TdxBarExtraPaneControl, TdxBarControl)
public:
  TdxBarExtraPaneControl(TdxBarManager* ABarManager, TdxBar* ABar);
  TdxBarApplicationMenuControl* MenuControl() const;
  Integer ArrangeKind() const override { return 1; }
  Integer ItemDrawDirection() const override { return ptMenu; }
  bool CanDragBar() const override { return false; }
  bool ShowsMark() const override { return false; }
  void CalculateItemsRect() override;
  TCustomdxBarControlViewInfo* CreateViewInfo() override;
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override;
  Word BehaviorOptions() const override;
  bool IsWindowChainEnabled() const override { return true; }
  TRect BorderSizes(TdxBarDockingStyle Style) const override;
  TdxBarPainter* ActivePainter() const override;
  bool IsInActiveChain() const override;
  void SelectAndExecute(TdxBarItemControl* AControl, bool SelectOnly) override;
  TdxBarItemLink* LinkByAccelerator(Word Key, TShiftState Shift, bool& Ambiguous,
                                    TdxBarItemLink* StartLink) const override;

protected:
  void Dispatch(TMessage& Message) override;
  void FillBackground(TCanvas* ACanvas, const TRect& R) override;
  void DoCloseBar() override;
  void HandleKeyDown(Word& Key, TShiftState Shift) override;
  // The pane lies inside its menu: a press, or a move the menu would not ignore, ends the menu's
  // opening animation as it does over the menu itself.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  // The menu keeps the keyboard: the pane's entries are hot-tracked and pressed through it.
  void ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl, TPoint P) override;
  void ItemMouseMove(TShiftState Shift, TdxBarItemControl* AControl, TPoint P) override;
  void WMLButtonUp(TMessage& Message) override;

private:
  TdxBarItemControl* FPressed = nullptr;
};

class TdxBarApplicationMenuControl : public TdxBarSubMenuControl {
  VC_DECLARE_CLASS(TdxBarApplicationMenuControl, TdxBarSubMenuControl)
public:
  explicit TdxBarApplicationMenuControl(TdxBarManager* ABarManager);
  ~TdxBarApplicationMenuControl() override;
  TdxBarCustomApplicationMenu* ApplicationMenu() const;
  Word BehaviorOptions() const override { return 158; }
  TSize ContentExtent() override;
  TRect ItemsMargins() const override;
  void CalculateItemsRect() override;
  void CalculateLayout() override;
  TCustomdxBarControlViewInfo* CreateViewInfo() override;
  TdxBarAccessibilityHelper* CreateAccessibilityHelper() override;
  bool ExtraPaneScreenRect(TRect& R) const override;
  void ShowWithAnimation(TPoint ScreenPoint) override;
  bool ContainsItemControl(TdxBarItemControl* AControl) const override;
  void SelectAndExecute(TdxBarItemControl* AControl, bool SelectOnly) override;
  TdxBarItemLink* FindAccelLink(Word Key, TShiftState Shift, TdxBarItemLink* StartLink) const override;
  TdxBarItemLink* LinkByAccelerator(Word Key, TShiftState Shift, bool& Ambiguous,
                                    TdxBarItemLink* StartLink) const override;
  virtual TdxBarExtraPaneDockControl* CreateExtraPaneDockControl();
  void DrawNonClientArea(HDC DC) override;

  TdxBarItemLinks* ButtonLinks() const { return FButtonLinks.get(); }
  TdxBarExtraPaneDockControl* ExtraPaneDockControl() const { return FDockControl; }
  TdxBar* ExtraPaneBar() const { return FPaneBar; }
  TdxBarExtraPaneControl* ExtraPaneControl() const;
  const TRect& ButtonsRect() const { return FButtonsRect; }
  const TRect& ExtraPaneRect() const { return FExtraPaneRect; }
  Integer ExtraPaneWidth() const { return FExtraPaneWidth; }
  // The control selected by the keyboard in the menu, its pane or its buttons (null: none).
  TdxBarItemControl* KeyboardSelectedControl() const;
  // Selects the control wherever it lies (the menu's links, the pane, the buttons), dropping the
  // selection elsewhere.
  void SelectAnyControl(TdxBarItemControl* AControl);

protected:
  void Paint() override;
  void HandleKeyDown(Word& Key, TShiftState Shift) override;
  // The pane's site and bar may go before the window (with their owners).
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void PaintMenuBackground(HDC DC);
  void FillPane();
  std::unique_ptr<TdxBarItemLinks> FButtonLinks;
  TdxBarExtraPaneDockControl* FDockControl = nullptr;
  TdxBar* FPaneBar = nullptr;
  mutable std::unique_ptr<TdxBarItemLinks> FCombinedLinks;
  TRect FButtonsRect{}, FExtraPaneRect{};
  Integer FExtraPaneWidth = 0;
};

// ---------------------------------------------------------------------------------------------
// Navigation

class TdxBarApplicationMenuControlAccessibilityHelper : public TdxBarSubMenuControlAccessibilityHelper {
public:
  explicit TdxBarApplicationMenuControlAccessibilityHelper(TdxBarApplicationMenuControl* AOwner);
  TdxBarApplicationMenuControl* MenuControl();
  TcxAccessibilityHelper* ChildAccessibility(Integer AIndex) override;
  Integer ChildObjectCount() override;
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override;
  void ItemKeyTipPosition(TdxBarItemControl* AControl, TPoint& ABasePoint, Byte& AVertAlign,
                          Byte& AHorzAlign) override;
  TdxBarAccessibilityHelper* KeyTipParentHelper() override;
  // Menu links, then pane links (when more than one shows), then buttons, wrapping.
  TdxBarItemLink* AdjacentLink(TdxBarItemLink* ALink, bool AForward) override;
  void MoveVertically(bool AUp, bool AFocus) override;
  // Left and Right: the nearest part that way, wrapping; a pane entry or a button looks along the
  // whole height of the menu column, so it finds the menu's entries beside it.
  TdxBarAccessibilityHelper* ItemNeighbour(TdxBarItemControl* AControl, Integer ADirection) override;
};

class TdxBarExtraPaneDockControlAccessibilityHelper : public TdxDockControlAccessibilityHelper {
public:
  using TdxDockControlAccessibilityHelper::TdxDockControlAccessibilityHelper;
  TcxAccessibilityHelper* ParentAccessibility() override;
};

class TdxBarExtraPaneControlAccessibilityHelper : public TdxBarControlAccessibilityHelper {
public:
  using TdxBarControlAccessibilityHelper::TdxBarControlAccessibilityHelper;
  // Tab moves as Up (with a modifier) or Down does, and is left for the menu.
  bool ProcessNavigationKey(Word& Key) override;
  void CollectChildKeyTips(TdxBarKeyTipDataList& AList) override { (void)AList; }
  TdxBarAccessibilityHelper* ItemNeighbour(TdxBarItemControl* AControl, Integer ADirection) override;
};

// The application owner interface the ribbon's application button offers: a menu opened from it
// takes its key tips under the button's.
class IdxBarApplicationMenuOwner {
public:
  virtual ~IdxBarApplicationMenuOwner() = default;
  virtual TdxBarAccessibilityHelper* ApplicationMenuKeyTipParent() = 0;
};

void InitializeDxBarApplicationMenu();
