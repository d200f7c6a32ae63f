// The bar library's commands: the item base with caption, hint, images, shortcut and state that
// tells its link controls of every change, buttons with check groups and drop-down menus, labels,
// separators and the window-item base, the action link and the item styles data.
// Included by dxBar.h after the bar component declarations.
#pragma once

#include "ActnList.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "cxStyles.h"

#include <functional>

class TdxBarItem;
class TdxBarItemActionLink;
class TdxBarItemStylesData;

// An action link class: its name and how it is made for an item.
struct TdxBarItemActionLinkClassRec {
  const char* ClassName;
  TdxBarItemActionLink* (*Create)(TdxBarItem* AClient);
};
class TdxBarScreenTip;
class TCustomImageList;

enum TdxBarItemAlign { iaLeft, iaCenter, iaRight, iaClient };
VC_ENUM_NAMES(TdxBarItemAlign, "iaLeft", "iaCenter", "iaRight", "iaClient")
enum TdxBarItemMergeKind { mkAdd, mkMergeByCaption, mkNone };
VC_ENUM_NAMES(TdxBarItemMergeKind, "mkAdd", "mkMergeByCaption", "mkNone")
enum TdxBarGlyphLayout { glLeft, glRight, glTop, glBottom };
VC_ENUM_NAMES(TdxBarGlyphLayout, "glLeft", "glRight", "glTop", "glBottom")

// Bar window kinds an item asks to rebuild: 0 toolbar, 1 quick customization bar, 2 sub-menu.
using TdxBarControlKinds = Set<Integer, 3>;
inline const TdxBarControlKinds AllBarKinds = TdxBarControlKinds() << 0 << 1 << 2;

// What a style slot gives the item's controls; nulls and clDefault where the style assigns nothing.
struct TdxBarItemStyleValues {
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

// The base of every bar item.
// The customization actions a selected link offers, as bits of a 16-bit set.
namespace dxBarAction {
enum : Integer {
  baReset = 0, baDelete = 1, baDeleteItem = 2, baDeleteLink = 3, baCaption = 4, baPaintStyle = 5, baPosition = 6,
  baViewLevels = 7, baButtonGroup = 8, baBeginGroup = 9, baVisible = 10, baMostRecentlyUsed = 11
};
constexpr Word Bit(Integer Action) { return static_cast<Word>(1u << Action); }
}  // namespace dxBarAction

class TdxBarItem : public TdxBarComponent {
  VC_DECLARE_CLASS(TdxBarItem, TdxBarComponent)
public:
  explicit TdxBarItem(TComponent* AOwner);
  ~TdxBarItem() override;
  // The links go first, with their controls and the menus those opened: a sub-item's open menu
  // shows links the sub-item's own destructor frees.
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;
  // What customizing may do to the item's links: at run time reset, delete the link, caption and
  // begin a group.
  Word SupportedActions() const final { return DesignerFlags(); }
  virtual Word DesignerFlags() const;
  // While customizing: deleting only links keeps an item that has some; otherwise (Force) the
  // manager decides.
  bool MayDelete(Integer Destruction) final { return CanDeleteInDesigner(Destruction != 0); }
  virtual bool CanDeleteInDesigner(bool Force);
  void DeleteSelectableObject(Integer Destruction) override;
  // An item with a single link lets that link follow the customizing link, unless it is the
  // object chosen last.
  void ExecuteCustomizationAction(Integer Action) override;
  void GetMasterObjects(std::vector<TPersistent*>& List) override;
  // From the current link on, the item of the first following link that shows another item.
  IdxBarSelectableItem* NextSelectable() override;
  TPersistent* SelectableParent() override;
  void InvalidateObject() override { RepaintLinkControls(); }
  bool IsComplex() override { return LinkCount() > 1; }
  void SelectionChanged() override;

  // Published properties
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TdxBarItemAlign Align() const { return FAlign; }
  void SetAlign(TdxBarItemAlign Value);
  virtual const String& Caption() const { return FCaption; }
  virtual void SetCaption(const String& Value);
  Integer Category() const { return FCategory; }
  void SetCategory(Integer Value);
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);
  // While customizing, an item in a category answers enabled.
  bool Enabled() const { return GetEnabled(); }
  bool GetEnabled() const override;
  void SetEnabled(bool Value) override;
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  TdxBarItemMergeKind MergeKind() const { return FMergeKind; }
  void SetMergeKind(TdxBarItemMergeKind Value) { FMergeKind = Value; }
  Integer MergeOrder() const { return FMergeOrder; }
  void SetMergeOrder(Integer Value) { FMergeOrder = std::max(Value, 0); }
  TcxStyle* Style() const;
  void SetStyle(TcxStyle* Value);
  TdxBarItemVisible Visible() const { return FVisible; }
  void SetVisible(TdxBarItemVisible Value) override;
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(const TNotifyEvent& Value) { FOnDestroy = Value; }
  const TNotifyEvent& OnAfterLoad() const { return FOnAfterLoad; }
  void SetOnAfterLoad(const TNotifyEvent& Value) { FOnAfterLoad = Value; }

  // Published by the kinds that show them
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  TBitmap* LargeGlyph() const { return FLargeGlyph.get(); }
  void SetLargeGlyph(TBitmap* Value) { FLargeGlyph->Assign(Value); }
  Integer ImageIndex() const { return FImageIndex; }
  virtual void SetImageIndex(Integer Value);
  Integer LargeImageIndex() const { return FLargeImageIndex; }
  virtual void SetLargeImageIndex(Integer Value);
  TdxBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TdxBarPaintStyle Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool UnclickAfterDoing() const { return FUnclickAfterDoing; }
  void SetUnclickAfterDoing(bool Value) { FUnclickAfterDoing = Value; }
  TdxBarGlyphLayout GlyphLayout() const { return FGlyphLayout; }
  void SetGlyphLayout(TdxBarGlyphLayout Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  Integer Width() const { return FWidth; }
  virtual void SetWidth(Integer Value);
  bool CanSelect() const { return FCanSelect; }
  void SetCanSelect(bool Value) { FCanSelect = Value; }
  TObject* Data() const { return FData; }
  void SetData(TObject* Value) { FData = Value; }
  TdxBarScreenTip* ScreenTip() const { return FScreenTip; }
  // Free notification moves from the old tip to the new one.
  void SetScreenTip(TdxBarScreenTip* Value);
  TdxBarItemVisible LoadedVisible() const { return FLoadedVisible; }

  // Links and controls
  Integer LinkCount() const { return static_cast<Integer>(FLinks.size()); }
  TdxBarItemLink* Links(Integer Index) const { return FLinks[Index]; }
  TdxBarItemLink* LinkByIndex(Integer Index) const;
  // The link being clicked, else the link of the selected control, else the first link.
  TdxBarItemLink* CurrentLink() const;
  // Choosing the item's owner while customizing goes through the link it was chosen by.
  bool SelectParentComponent() override;
  // The link whose control is selected in its bar window; null when none.
  TdxBarItemLink* ActiveLink() const;
  TdxBarItemLink* ClickItemLink() const { return FClickItemLink; }
  void SetClickItemLink(TdxBarItemLink* Value) { FClickItemLink = Value; }
  Integer ManagerIndex() const;
  // Frees every link, last first; toolbars re-lay out once.
  void ClearLinks();
  bool ActuallyVisible() const;

  // The control kind registered for exactly this item class; null when none.
  virtual TdxBarItemControlClass ItemControlClass() const;
  // The control for a link on a window that turns its links (Rotated) or not: an item that
  // cannot turn shows as a plain button there.
  TdxBarItemControlClass ItemControlClass(bool Rotated) const;
  virtual bool ShowsAsButtonWhenRotated() const { return false; }
  virtual bool CanPlaceOn(bool InSubMenu, TComponent* Target, String& ErrorText) const;
  virtual bool HasPaintStyles() const { return false; }
  // How the ribbon's menus name the item when offering it for the quick access toolbar; empty
  // leaves the item unnamed there.
  virtual String QuickAccessDisplayName() const { return String(); }
  virtual bool IsClickable() const { return true; }
  virtual Integer DisplayImageIndex() const { return FImageIndex; }
  virtual void AssignDisplayImageIndex(Integer Value) { SetImageIndex(Value); }
  virtual bool IsExcludedFromCategoryList() const { return false; }
  virtual TdxBarItemLinks* ItemLinks() const { return nullptr; }
  // How many styles the item keeps: slot 0 is Style; a kind with more (an edit's own slot 1)
  // answers more, and its styles data grows to them on first use.
  virtual Integer StyleSlotCount() const { return 1; }
  // Whether the link may be chosen by its accelerator key.
  virtual bool IsEnabledFor(TdxBarItemLink* ALink) const;
  virtual bool HasContent() const { return true; }
  // A bar the item asked to hear of (TdxBar::WatchSubItem) is going (opRemove).
  virtual void BarNotification(TOperation Operation, TdxBar* ABar) { (void)Operation, (void)ABar; }
  virtual bool CanMergeWith(TdxBarItem*) const { return false; }
  bool AreMutuallyMergeable(TdxBarItem* AItem) const;
  virtual bool HandleShortCut(TShortCut AShortCut);
  virtual bool UsesStyleBackground() const { return false; }
  virtual bool HostsWindowedControl() const { return false; }
  // The link of AControl is not shown now: an item whose window sits on the bar takes it away.
  virtual void HideHostedControl(TdxBarItemControl* AControl) { (void)AControl; }
  virtual bool HasHotImage() const { return false; }
  virtual bool HasImage() const { return FImageIndex >= 0 || FLargeImageIndex >= 0; }
  virtual String DefaultCaption() const;
  bool HasListImage() const;
  // The image list ImageIndex points into: the manager's Images.
  virtual TCustomImageList* ManagerImages() const;
  // The item's entry in the customizing dialog's commands list, drawn by the customizing painter of
  // the manager's look: a command showing its caption without accelerator marks.
  virtual void DrawCustomizingItem(TCanvas* ACanvas, const TRect& ARect, bool Selected);
  // The edit area of the item's entry when the entry shows as an edit box.
  virtual void DrawCustomizingImage(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState AState);

  // Telling the link controls
  void RefreshLinkControls();
  void RepaintLinkControls();
  // Rebuilds the bar windows of these kinds that show the item.
  void RefreshBarsOfKinds(TdxBarControlKinds Kinds);
  void StyleChanged(Integer Kind);

  // Clicks: Click toggles what the kind toggles and then runs DirectClick when clickable;
  // DirectClick fires the manager's OnClickItem, then OnClick or the action, never for a disabled
  // item, and hands what they raise to the application.
  virtual void Click();
  virtual void DirectClick();
  virtual void DoClick();

  // The caption without its first "&" and its first "...".
  String PlainCaption() const;
  bool IsHintFromCaption() const;
  TdxBarItemStyleValues GetStyleValues(Integer StyleSlot) const;
  TdxBarItemStylesData* StylesData() const;
  TdxBarItemActionLink* ActionLink() const { return FActionLink.get(); }
  bool CheckDefaultsInProgress() const { return FCheckDefaultsInProgress; }
  // Takes the action's values; with CheckDefaults only into values the item still has at their
  // defaults. A kind may take more or less.
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  // The link made for the item when it first gets an action; a kind may give its own.
  virtual const TdxBarItemActionLinkClassRec* ActionLinkClass() const;

  // The manager writes the items of its categories; the form writes an item without one (or
  // without a manager), so that no item is left out of a written form.
  bool HasParent() const override { return FCategory >= 0 && FBarManager; }
  TComponent* GetParentComponent() const override;
  // Raises EInvalidCast for a component that is not a bar manager; does nothing while loading.
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader& Reader) override;
  void SetName(const String& NewName) override;
  // The item was given to a manager: by the stream that read it or by SetParentComponent.
  virtual void BarManagerAssigned() {}

  // The item's own part of a stored layout; sub-items store their links here. ReadLayout reads
  // the whole part back from a store of the dotted kind, the items below included.
  virtual void WriteLayout(TCustomIniFile*, const String&, Integer) {}
  virtual void ReadLayout(TCustomIniFile*, const String&) {}
  virtual void ReadLayoutLinks(TCustomIniFile*, const String&, Integer) {}
  virtual void ReadLayoutLinkValues(TCustomIniFile*, const String&, Integer) {}

protected:
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  // An action takes the item's caption, state, hint, image, shortcut, visibility and click.
  void AssignTo(TPersistent* Dest) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged();
  virtual void HotGlyphChanged();
  virtual void LargeGlyphChanged();
  virtual void PaintStyleChanged() {}
  virtual void ShortCutChanged();
  virtual void VisibilityChanged();
  virtual void WidthChanged();
  void GlyphBitmapChanged(TObject*) { GlyphChanged(); }
  void LargeGlyphBitmapChanged(TObject*) { LargeGlyphChanged(); }
  void ActionLinkChanged(TObject* Sender);
  // Runs F for each link with a control, in link order, skipping links that define Skip.
  void ForEachControl(const std::function<void(TdxBarItemControl*)>& f,
                      const TdxBarUserDefines& Skip = TdxBarUserDefines()) const;
  // Stored-property tests: a value the action supplies is not streamed with the item.
  bool IsCaptionStored() const;
  bool IsEnabledStored() const;
  bool IsHelpContextStored() const;
  bool IsHintStored() const;
  bool IsVisibleStored() const;
  bool IsImageIndexStored() const;
  bool IsShortCutStored() const;
  bool IsOnClickStored() const;

  String FCaption;
  Integer FImageIndex = -1;
  Integer FLargeImageIndex = -1;
  TdxBarPaintStyle FPaintStyle = psStandard;
  bool FShowCaption = false;
  TShortCut FShortCut = 0;

private:
  // OnDestroy (once) and the links, as the item starts to go.
  void Dismantle();
  friend class TdxBarManagerCategories;
  friend class TdxBarManager;
  friend class TdxBarItemLink;
  friend class TdxBarItemActionLink;
  void RefreshLinkLists();
  // The visibility read while loading, taken before the manager shows its bars and applies its
  // categories' values, while the item itself is still loading.
  void ApplyLoadedVisible();
  void DropCachedImages(bool AndWidths);
  void MoveToManager(TdxBarManager* AManager);

  std::vector<TdxBarItemLink*> FLinks;
  std::unique_ptr<TdxBarItemActionLink> FActionLink;
  TdxBarItemAlign FAlign = iaLeft;
  bool FCanSelect = true;
  Integer FCategory = -1;
  bool FCheckDefaultsInProgress = false;
  TdxBarItemLink* FClickItemLink = nullptr;
  TObject* FData = nullptr;
  String FDescription;
  bool FEnabled = true;
  std::unique_ptr<TBitmap> FGlyph;
  Integer FHelpContext = 0;
  String FHint;
  String FKeyTip;
  std::unique_ptr<TBitmap> FLargeGlyph;
  TdxBarItemVisible FLoadedVisible = ivAlways;
  TdxBarItemMergeKind FMergeKind = mkAdd;
  Integer FMergeOrder = 0;
  std::unique_ptr<TdxBarItemStylesData> FStylesData;
  TdxBarScreenTip* FScreenTip = nullptr;
  bool FUnclickAfterDoing = false;
  Integer FWidth = 0;
  TdxBarGlyphLayout FGlyphLayout = glTop;
  TdxBarItemVisible FVisible = ivAlways;
  TNotifyEvent FOnClick, FOnAfterLoad, FOnDestroy;
};

// ---------------------------------------------------------------------------------------------
// Buttons, labels, separators

enum TdxBarButtonStyle { bsDefault, bsChecked, bsDropDown, bsCheckedDropDown };
VC_ENUM_NAMES(TdxBarButtonStyle, "bsDefault", "bsChecked", "bsDropDown", "bsCheckedDropDown")

class TdxBarButton : public TdxBarItem {
  VC_DECLARE_CLASS(TdxBarButton, TdxBarItem)
public:
  explicit TdxBarButton(TComponent* AOwner);
  // A button also offers its paint style.
  Word DesignerFlags() const override;

  bool AllowAllUp() const { return FAllowAllUp; }
  // Copied into every button of the same group.
  void SetAllowAllUp(bool Value);
  TdxBarButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TdxBarButtonStyle Value);
  bool CloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
  void SetCloseSubMenuOnClick(bool Value) { FCloseSubMenuOnClick = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool Value);
  // A links owner (a popup menu) whose links lead back to the button raises "You cannot create
  // recursive menus" and keeps the old menu.
  TComponent* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TComponent* Value);
  // The drop-down menu's window (null without menu or window), and whether the menu takes AItem
  // (ErrorText says why not).
  TdxBarSubMenuControl* DropDownSubMenuControl() const;
  bool DropDownMenuAccepts(TdxBarItem* AItem, String& ErrorText) const;
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool Lowered() const { return FLowered; }
  void SetLowered(bool Value);
  bool IsCheckable() const { return FButtonStyle == bsChecked || FButtonStyle == bsCheckedDropDown; }
  bool IsDropDown() const { return FButtonStyle == bsDropDown || FButtonStyle == bsCheckedDropDown; }
  // Pops the drop-down menu up for ItemControl at the screen point (X, Y); the button's control
  // runs it when its drop-down part is activated.
  virtual void DropDown(TdxBarItemControl* ItemControl, Integer X, bool ByMouse, Integer Y);

  bool HasPaintStyles() const override { return true; }
  bool IsEnabledFor(TdxBarItemLink* ALink) const override;
  TdxBarItemLinks* ItemLinks() const override;
  String DefaultCaption() const override;
  void Click() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintStyleChanged() override;

private:
  TdxBarButton* FindDownButton() const;
  bool HasOtherDownButton() const;
  template <class F>
  void ForGroup(F f) const;

  bool FAllowAllUp = false;
  bool FCloseSubMenuOnClick = true;
  bool FDown = false;
  bool FDropDownEnabled = true;
  TComponent* FDropDownMenu = nullptr;
  Integer FGroupIndex = 0;
  TdxBarButtonStyle FButtonStyle = bsDefault;
  bool FLowered = false;
};

class TdxBarLabel : public TdxBarItem {
  VC_DECLARE_CLASS(TdxBarLabel, TdxBarItem)
public:
  explicit TdxBarLabel(TComponent* AOwner);
};

// A separator between groups of links; in menus a line with its caption as heading.
class TdxBarSeparator : public TdxBarLabel {
  VC_DECLARE_CLASS(TdxBarSeparator, TdxBarLabel)
public:
  explicit TdxBarSeparator(TComponent* AOwner) : TdxBarLabel(AOwner) {}
  // A separator never counts as recently used.
  Word DesignerFlags() const override;
  // Only menus take a separator.
  bool CanPlaceOn(bool InSubMenu, TComponent* Target, String& ErrorText) const override;
  String DefaultCaption() const override;
};

using TKeyEvent = Event<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = Event<void(TObject* Sender, char& Key)>;

// The base of items that show an edit window inside a bar.
class TdxBarWindowItem : public TdxBarItem {
  VC_DECLARE_CLASS(TdxBarWindowItem, TdxBarItem)
public:
  explicit TdxBarWindowItem(TComponent* AOwner) : TdxBarItem(AOwner) {}
  bool IsClickable() const override { return false; }
  // An edit window does not turn: on a rotated bar the item is a button.
  bool ShowsAsButtonWhenRotated() const override { return true; }
  virtual const String& Text() const { return FText; }
  // An equal text changes nothing; a new one repaints and fires OnChange once.
  virtual void SetText(const String& Value);
  virtual void Change();
  virtual void CurChange();
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  // The active link while its control edits in its edit window; none otherwise.
  TdxBarItemLink* EditingLink() const;
  // The text being edited: the edit window's while a link edits, else Text.
  String CurrentText() const;
  // Into the edit window while a link edits; Text without an active link or while the active
  // edit is not editing; nothing while the active link shows as a button (a turned bar).
  void SetCurrentText(const String& Value);
  // The first link with an edit (with OnlyShownBar: in a shown bar window) is selected in its
  // active bar window and starts editing, as a click on it would.
  virtual void FocusEditor(bool OnlyShownBar = false);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TNotifyEvent& OnCurChange() const { return FOnCurChange; }
  void SetOnCurChange(const TNotifyEvent& Value) { FOnCurChange = Value; }
  const TNotifyEvent& OnEnter() const { return FOnEnter; }
  void SetOnEnter(const TNotifyEvent& Value) { FOnEnter = Value; }
  const TNotifyEvent& OnExit() const { return FOnExit; }
  void SetOnExit(const TNotifyEvent& Value) { FOnExit = Value; }
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(const TKeyEvent& Value) { FOnKeyDown = Value; }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(const TKeyEvent& Value) { FOnKeyUp = Value; }
  const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(const TKeyPressEvent& Value) { FOnKeyPress = Value; }

protected:
  bool FNoEditor = false;

private:
  String FText;
  TNotifyEvent FOnChange, FOnCurChange, FOnEnter, FOnExit;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
};

// ---------------------------------------------------------------------------------------------
// Action link and styles data

class TdxBarItemActionLink : public TActionLink {
public:
  // Raises EInvalidCast for a client that is not an item.
  explicit TdxBarItemActionLink(TObject* AClient);
  TdxBarItem* Item() const { return FItem; }
  bool IsCaptionLinked() const override;
  bool IsCheckedLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHelpContextLinked() const override;
  bool IsHintLinked() const override;
  bool IsImageIndexLinked() const override;
  bool IsShortCutLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;
  void SetCaption(const String& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHelpContext(Integer Value) override;
  void SetHint(const String& Value) override;
  void SetImageIndex(Integer Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

private:
  TdxBarItem* FItem;
};

extern const TdxBarItemActionLinkClassRec TdxBarItemActionLinkClass;

// The style slots of an item; tells the item whether a style change needs a repaint (kind 0)
// or a new layout (kind 1, a font change).
class TdxBarItemStylesData : public TcxInterfacedPersistent, public IcxStyleObserver {
  VC_DECLARE_CLASS(TdxBarItemStylesData, TcxInterfacedPersistent)
public:
  explicit TdxBarItemStylesData(Integer AStyleCount = 1);
  ~TdxBarItemStylesData() override;
  Integer StyleCount() const { return static_cast<Integer>(FSlots.size()); }
  // More slots, empty; the ones there keep their styles.
  void AddSlots(Integer Count) { FSlots.resize(FSlots.size() + static_cast<size_t>(std::max(Count, 0))); }
  TcxStyle* GetStyle(Integer Slot) const;
  void SetStyle(Integer Slot, TcxStyle* Value);
  Integer StyleUseCount(TcxStyle* AStyle) const;
  void BeginUpdate(bool Lock);
  void NotifyChange(Integer Kind);
  Event<void(Integer)> OnChange;

  // A style it holds changed, or goes: every slot holding it is refreshed, or emptied, inside one
  // update, so the item hears one notification of the stronger kind.
  virtual void StyleChanged(TcxCustomStyle* AStyle);
  virtual void StyleRemoved(TcxCustomStyle* AStyle);
  void StyleValueChanged(TcxCustomStyle* AStyle) override;
  void StyleGone(TcxCustomStyle* AStyle) override;

private:
  struct TFontSnapshot {
    Integer Height = 0;
    Byte Pitch = 0, Charset = 0;
    TFontStyles Style;
    String Name;
  };
  struct TSlot {
    Byte AssignedValues = 0;  // 2 colour, 4 font, 8 text colour
    TColor Color = clDefault;
    TFontSnapshot Font;
    TColor TextColor = clDefault;
    TcxStyle* Style = nullptr;
  };
  void RefreshSlot(Integer Slot);
  static Byte StyleFlags(TcxStyle* AStyle);
  std::vector<TSlot> FSlots;
  Integer FLockCount = 0;
  Integer FPendingKind = 2;
  bool FDestroying = false;
};

String DefaultItemCaption(const TdxBarItem* AItem);
