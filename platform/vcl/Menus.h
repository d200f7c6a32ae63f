// Menus: items, popup menus with the layer's popup-menu window, and keyboard shortcuts.
#pragma once

#include "Controls.h"

class TCustomImageList;
class TMenu;
class TMenuItem;
class TMenuActionLink;

// A key with modifiers: the virtual key in the low byte, scShift/scCtrl/scAlt above.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
String ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(const String& Text);
// The shortcut a key message stands for (0 when none).
TShortCut ShortCutFromMessage(const TMessage& Message);
// The character after "&" in a caption, upper-cased, as a code point; 0 when none.
Word GetHotkey(const String& Text);
// Whether the typed character VK (a code point) is the caption's hot key, in either case.
bool IsAccel(Word VK, const String& Str);
// Characters come as UTF-8 bytes, one message each: the code point once `Byte` ends one, else 0.
// `Pending` keeps the bytes so far.
WPARAM TypedChar(String& Pending, WPARAM Byte);
String StripHotkey(const String& Text);
// "short|long": the part before / after the bar (the whole text when there is none).
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);

enum TPopupAlignment { paLeft, paRight, paCenter };
VC_ENUM_NAMES(TPopupAlignment, "paLeft", "paRight", "paCenter")
enum TTrackButton { tbRightButton, tbLeftButton };
VC_ENUM_NAMES(TTrackButton, "tbRightButton", "tbLeftButton")

using TMenuMeasureItemEvent = Event<void(TObject*, TCanvas*, Integer&, Integer&)>;
using TMenuDrawItemEvent = Event<void(TObject*, TCanvas*, TRect, bool)>;

class TMenuItem : public TComponent {
  VC_DECLARE_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value) { FRadioItem = Value; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // The item's own picture, shown where no image of the list is; made empty on first ask.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value);
  // A picture to show: the bitmap exists and is not empty.
  bool HasBitmap() const;
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  bool IsLine() const { return FCaption == "-"; }
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItem* Items(Integer Index) const;
  void Add(TMenuItem* Item);
  void Insert(Integer Index, TMenuItem* Item);
  void Delete(Integer Index);
  void Remove(TMenuItem* Item);
  void Clear();
  Integer IndexOf(TMenuItem* Item) const;
  TMenuItem* Find(const String& ACaption) const;
  TMenuItem* Parent() const { return FParent; }
  Integer MenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }
  void SetMenuIndex(Integer Value);
  TMenu* GetParentMenu() const;
  // The id the item's WM_COMMAND carries when it is chosen in a menu bar.
  Word Command() const { return FCommand; }
  // The sub-menu built for the item's children in a menu bar (null when it has none).
  HMENU Handle() const { return FHandle; }

  virtual void Click();
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TMenuMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TMenuMeasureItemEvent& Value) { FOnMeasureItem = Value; }
  const TMenuDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TMenuDrawItemEvent& Value) { FOnDrawItem = Value; }

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Drawing and measuring in the popup window (the owner-draw events when they are assigned).
  virtual void MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height);
  virtual void DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected);

protected:
  friend class TMenu;
  friend class TMainMenu;
  friend class TMenuActionLink;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MenuChanged();
  void ActionChange(TObject* Sender);

private:
  String FCaption;
  bool FChecked = false, FEnabled = true, FVisible = true, FDefault = false, FRadioItem = false, FAutoCheck = false;
  Byte FGroupIndex = 0;
  TShortCut FShortCut = 0;
  Integer FImageIndex = -1;
  String FHint;
  Integer FHelpContext = 0;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // the menu whose root item this is
  Word FCommand = 0;
  HMENU FHandle = nullptr;
  std::unique_ptr<TMenuActionLink> FActionLink;
  std::unique_ptr<TBitmap> FBitmap;
  TNotifyEvent FOnClick;
  TMenuMeasureItemEvent FOnMeasureItem;
  TMenuDrawItemEvent FOnDrawItem;
};

class TMenu : public TComponent {
  VC_DECLARE_CLASS(TMenu, TComponent)
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }
  // Runs the enabled item of this shortcut (a key message); true when one ran.
  bool IsShortCut(TMessage& Message);
  TMenuItem* FindItemByShortCut(TShortCut ShortCut) const;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  HWND WindowHandle() const { return FWindowHandle; }
  // The item of a WM_COMMAND id, clicked; true when there was one.
  bool DispatchCommand(Word ACommand);
  // The item whose sub-menu is about to open is clicked (its OnClick fills or updates it).
  bool DispatchPopup(HMENU AMenuHandle);
  TMenuItem* FindItem(Word ACommand) const;

protected:
  friend class TMenuItem;
  // An item below changed: a shown menu bar is built again.
  virtual void MenuChanged() {}
  void Notification(TComponent* AComponent, TOperation Operation) override;
  HWND FWindowHandle = nullptr;

private:
  TMenuItem* FItems;
  TCustomImageList* FImages = nullptr;
  bool FOwnerDraw = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
};

class TMainMenu : public TMenu {
  VC_DECLARE_CLASS(TMainMenu, TMenu)
public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  ~TMainMenu() override;
  // The menu bar built from the items (made on first ask).
  HMENU Handle();
  // The window showing the bar (a form sets it); null takes the bar off the window.
  void SetWindowHandle(HWND Value);

protected:
  void MenuChanged() override;

private:
  HMENU FHandle = nullptr;
  void Rebuild();
  static void FillMenu(HMENU menu, TMenuItem* parent);
};

class TPopupMenu : public TMenu {
  VC_DECLARE_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  // Shows the menu at the screen point and returns once it is closed; a chosen item's Click runs
  // after the menu has gone.
  virtual void Popup(Integer X, Integer Y);
  void CloseMenu();
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TPoint PopupPoint() const { return FPopupPoint; }
  TTrackButton TrackButton() const { return FTrackButton; }
  void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& Value) { FOnPopup = Value; }
  const TNotifyEvent& OnClose() const { return FOnClose; }
  void SetOnClose(const TNotifyEvent& Value) { FOnClose = Value; }
  // The popup window while the menu shows (null otherwise).
  HWND PopupWindow() const { return FPopupWindow; }
  // The window the menu's commands go to: the application's window, taken when the menu is made.
  void SetWindowHandle(HWND Value) { FWindowHandle = Value; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DoPopup(TObject* Sender);

private:
  friend class TPopupMenuWindow;
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint{0, 0};
  TTrackButton FTrackButton = tbRightButton;
  bool FCloseRequested = false;
  HWND FPopupWindow = nullptr;
  TNotifyEvent FOnPopup, FOnClose;
};

void InitializeMenus();
