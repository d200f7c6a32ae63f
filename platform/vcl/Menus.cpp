/*
 * Converts shortcuts and "&" captions, keeps the tree of menu items, and shows that tree either as
 * a platform menu or in popup windows of its own. Each TMenu owns a hidden root item, and a change
 * to an item climbs to that root to reach the menu, where a main menu rebuilds its handle.
 * Main-menu commands, shortcuts and popup choices all end in TMenuItem::Click, which picks between
 * the item's handler and its action. A popup runs its own message loop, nested once for each open
 * submenu, and the chosen item is clicked only after the windows are gone.
 */
#include "Menus.h"

#include "ComponentWatch.h"
#include "ActnList.h"
#include "Forms.h"
#include "ImgList.h"

#include <algorithm>
#include <cctype>

// ---------------------------------------------------------------------------------------------
// Shortcuts

namespace vcl_menus_detail {

struct KeyName {
  Word Key;
  const char* Name;
};

// Searched from the top by KeyToText and, through it, by TextToShortCut, so a name has to be
// unique for a shortcut to survive the trip to text and back.
const KeyName kKeyNames[] = {{VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"},   {VK_RETURN, "Enter"},
                             {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},    {VK_END, "End"},
                             {VK_HOME, "Home"},   {VK_LEFT, "Left"},   {VK_UP, "Up"},        {VK_RIGHT, "Right"},
                             {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},   {VK_MULTIPLY, "Num *"},
                             {VK_ADD, "Num +"},   {VK_SUBTRACT, "Num -"}, {VK_DECIMAL, "Num Del"},
                             {VK_DIVIDE, "Num /"}, {VK_OEM_PLUS, "="}, {VK_OEM_MINUS, "-"},  {VK_OEM_COMMA, ","},
                             {VK_OEM_PERIOD, "."}, {VK_OEM_2, "/"},    {VK_OEM_1, ";"},      {VK_OEM_3, "`"},
                             {VK_OEM_4, "["},     {VK_OEM_5, "\\"},    {VK_OEM_6, "]"},      {VK_OEM_7, "'"}};

String KeyToText(Word key) {
  for (const auto& k : kKeyNames)
    if (k.Key == key) return k.Name;
  // The virtual-key codes of digits and capital letters equal their ASCII codes, so the code
  // itself is the name.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return "Num " + std::to_string(key - VK_NUMPAD0);
  return String();
}

}  // namespace vcl_menus_detail

using namespace vcl_menus_detail;

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // The key has to fit the low byte, since ShortCutToKey reads it back with the mask 0xFF;
  // anything larger gives 0, which means no shortcut.
  if (Key & 0xFF00) return 0;
  TShortCut r = Key;
  if (Shift.Contains(ssShift)) r |= scShift;
  if (Shift.Contains(ssCtrl)) r |= scCtrl;
  if (Shift.Contains(ssAlt)) r |= scAlt;
  return r;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  Key = ShortCut & 0xFF;
  Shift = TShiftState();
  if (ShortCut & scShift) Shift << ssShift;
  if (ShortCut & scCtrl) Shift << ssCtrl;
  if (ShortCut & scAlt) Shift << ssAlt;
}

String ShortCutToText(TShortCut ShortCut) {
  String name = KeyToText(ShortCut & 0xFF);
  // A key without a name gives an empty text, not a lone "Ctrl+".
  if (name.empty()) return String();
  String r;
  if (ShortCut & scShift) r += "Shift+";
  if (ShortCut & scCtrl) r += "Ctrl+";
  if (ShortCut & scAlt) r += "Alt+";
  return r + name;
}

// Strips modifier prefixes in whatever order they come, ignoring case, then looks the rest up by
// trying each key's name. "ctrl+shift+s" leaves "s" and gives 'S' with scCtrl and scShift; a text
// that matches no key gives 0.
TShortCut TextToShortCut(const String& Text) {
  TShortCut shift = 0;
  String rest = Text;
  for (;;) {
    auto take = [&](const char* prefix, TShortCut bit) {
      size_t n = std::strlen(prefix);
      // Longer than the prefix, not equal to it, so something is left over to name a key.
      if (rest.size() > n && SameText(rest.substr(0, n), prefix)) {
        shift |= bit;
        rest.erase(0, n);
        return true;
      }
      return false;
    };
    if (take("Shift+", scShift) || take("Ctrl+", scCtrl) || take("Alt+", scAlt)) continue;
    break;
  }
  if (rest.empty()) return 0;
  for (Word key = 8; key <= 255; ++key)
    if (SameText(KeyToText(key), rest)) return key | shift;
  return 0;
}

TShortCut ShortCutFromMessage(const TMessage& Message) {
  Word key = static_cast<Word>(Message.WParam);
  // A modifier pressed alone is not yet a shortcut.
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return 0;
  return ShortCut(key, KeyDataToShiftState(Message.LParam));
}

namespace {

// The upper case of a letter that has a simple one: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic; anything else is its own.
uint32_t UpperChar(uint32_t c) {
  if (c < 0x80) return static_cast<uint32_t>(std::toupper(static_cast<int>(c)));
  // The letters here lie 0x20 above their capitals. The two left out are the division sign at
  // U+00F7 and the final sigma at U+03C2, which have no capital at that distance.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F))
    return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  // Latin Extended-A pairs: upper case on the even code, but odd in the two runs around U+0138.
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  // In the even-upper runs U+0101 becomes U+0100; in the odd-upper ones U+013A becomes U+0139. The
  // listed exceptions do not belong to such a neighbouring pair.
  if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178 &&
      (c % 2 == 1) != oddUpper)
    return c - 1;
  return c;
}

// The code point of the UTF-8 sequence at `p` (0 when it is not one).
uint32_t DecodeAt(const String& s, size_t p) {
  const auto lead = static_cast<unsigned char>(s[p]);
  if (lead < 0x80) return lead;
  // The lead byte tells the length; a continuation byte cannot start a sequence and gives 0, as
  // does a sequence cut off by the end of the string.
  const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (n == 0 || p + n > s.size()) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four. The bytes D0 96 give 0x10, then 0x10 shifted by six plus 0x16, which is U+0416.
  uint32_t cp = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[p + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

}  // namespace

// Finds the first "&" that is not doubled and answers the upper case of the character after it.
// "Save && &Close" gives 'C'; an "&" at the very end marks nothing and gives 0.
Word GetHotkey(const String& Text) {
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') continue;
    if (Text[i + 1] == '&') {
      ++i;
      continue;
    }
    // A letter past the BMP is no key any message can carry.
    const uint32_t cp = UpperChar(DecodeAt(Text, i + 1));
    return cp <= 0xFFFF ? static_cast<Word>(cp) : 0;
  }
  return 0;
}

bool IsAccel(Word VK, const String& Str) {
  Word h = GetHotkey(Str);
  // Both sides are in upper case, so "&Open" matches 'o' and 'O'. The test of h keeps a caption
  // without a hotkey from matching a zero VK.
  return h && h == UpperChar(VK);
}

// Collects the bytes of one UTF-8 character over several calls and answers 0 until it is complete.
// Pending belongs to the caller and must be kept between calls: D0 gives 0, and 96 after it gives
// 0x416.
WPARAM TypedChar(String& Pending, WPARAM Byte) {
  if (Byte >= 0x100) {  // already a whole character
    Pending.clear();
    return Byte;
  }
  const auto b = static_cast<unsigned char>(Byte);
  // An ASCII byte or a new lead byte drops whatever incomplete sequence was waiting.
  if (b < 0x80 || b >= 0xC0) {
    Pending.clear();
    if (b < 0x80) return b;
    Pending += static_cast<char>(b);
    return 0;
  }
  if (Pending.empty()) return 0;  // a stray continuation byte
  Pending += static_cast<char>(b);
  const auto lead = static_cast<unsigned char>(Pending[0]);
  if (Pending.size() < (lead >= 0xF0 ? 4u : lead >= 0xE0 ? 3u : 2u)) return 0;  // more to come
  const uint32_t cp = DecodeAt(Pending, 0);
  Pending.clear();
  return cp <= 0xFFFF ? cp : 0;
}

String StripHotkey(const String& Text) {
  String r;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&') {
      // A doubled "&" stands for one shown "&": "Save && &Close" becomes "Save & Close".
      if (i + 1 < Text.size() && Text[i + 1] == '&') r += '&', ++i;
      continue;
    }
    r += Text[i];
  }
  return r;
}

String GetShortHint(const String& Hint) {
  auto p = Hint.find('|');
  return p == String::npos ? Hint : Hint.substr(0, p);
}

// "Open|Opens a file" splits into a short and a long hint at the first bar; with no bar both
// functions answer the whole text.
String GetLongHint(const String& Hint) {
  auto p = Hint.find('|');
  return p == String::npos ? Hint : Hint.substr(p + 1);
}

// ---------------------------------------------------------------------------------------------
// Menu items

class TMenuActionLink : public TActionLink {
public:
  explicit TMenuActionLink(TMenuItem* AClient) : TActionLink(AClient), FClient(AClient) {}
  bool IsCaptionLinked() const override {
    return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
  }
  bool IsCheckedLinked() const override {
    return TActionLink::IsCheckedLinked() && FClient->Checked() == CustomAction()->Checked();
  }
  bool IsEnabledLinked() const override {
    return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
  }
  bool IsImageIndexLinked() const override {
    return TActionLink::IsImageIndexLinked() && FClient->ImageIndex() == CustomAction()->ImageIndex();
  }
  bool IsShortCutLinked() const override {
    return TActionLink::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
  }
  bool IsVisibleLinked() const override {
    return TActionLink::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
  }
  bool IsOnExecuteLinked() const override {
    return TActionLink::IsOnExecuteLinked() && FClient->OnClick() == FAction->OnExecute();
  }
  void SetCaption(const String& v) override {
    if (IsCaptionLinked()) FClient->SetCaption(v);
  }
  void SetChecked(bool v) override {
    if (IsCheckedLinked()) FClient->SetChecked(v);
  }
  void SetEnabled(bool v) override {
    if (IsEnabledLinked()) FClient->SetEnabled(v);
  }
  void SetImageIndex(Integer v) override {
    if (IsImageIndexLinked()) FClient->SetImageIndex(v);
  }
  void SetShortCut(TShortCut v) override {
    if (IsShortCutLinked()) FClient->SetShortCut(v);
  }
  void SetVisible(bool v) override {
    if (IsVisibleLinked()) FClient->SetVisible(v);
  }
  void SetOnExecute(const TNotifyEvent& v) override {
    if (IsOnExecuteLinked()) FClient->SetOnClick(v);
  }

private:
  TMenuItem* FClient;
};

VC_IMPLEMENT_CLASS(TMenuItem) {
  c.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  c.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  c.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  c.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  c.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  c.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  c.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
  c.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  c.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0).TypeName("TShortCut");
  c.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
  c.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  c.Property("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext).Default(0);
  c.Property("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick);
  c.Property("OnMeasureItem", &TMenuItem::OnMeasureItem, &TMenuItem::SetOnMeasureItem);
  c.Property("OnDrawItem", &TMenuItem::OnDrawItem, &TMenuItem::SetOnDrawItem);
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
  static Word next = 0;
  // ids from 1 up, never 0 (no command), as many as a menu can hold
  next = static_cast<Word>(next % 0xF000 + 1);
  FCommand = next;
}

TMenuItem::~TMenuItem() {
  // Leaves the parent first, so that neither its list nor a rebuilt menu refers to this item any
  // more.
  if (FParent) FParent->Remove(this);
  for (TMenuItem* i : std::vector<TMenuItem*>(FItems)) {
    // Cleared before the delete, so the child's destructor does not call Remove on this item.
    // Children with an owner are only detached, since the owner frees them.
    i->FParent = nullptr;
    if (!i->Owner()) delete i;
  }
  FItems.clear();
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The action is going away, so the link to it has to go first.
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
}

void TMenuItem::MenuChanged() {
  // An item that is not part of a menu yet has nobody to tell.
  if (TMenu* m = GetParentMenu()) m->MenuChanged();
}

void TMenuItem::SetCaption(const String& Value) {
  FCaption = Value;
  MenuChanged();
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Unchecks the other radio items of the same group by writing their fields directly, so the menu
  // is told once below and not for each sibling.
  if (Value && FRadioItem && FParent)
    for (TMenuItem* i : FParent->FItems)
      if (i != this && i->FRadioItem && i->FGroupIndex == FGroupIndex) i->FChecked = false;
  MenuChanged();
}

void TMenuItem::SetEnabled(bool Value) {
  FEnabled = Value;
  MenuChanged();
}
void TMenuItem::SetVisible(bool Value) {
  FVisible = Value;
  MenuChanged();
}
void TMenuItem::SetShortCut(TShortCut Value) {
  FShortCut = Value;
  MenuChanged();
}
void TMenuItem::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  MenuChanged();
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    // Drops the link only; the caption, state and handler copied from the action stay with the
    // item.
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(TNotifyEvent(this, &TMenuItem::ActionChange));
  // Asks to be told of the action's end, which Notification answers by clearing the link.
  Value->FreeNotification(this);
  ActionChange(Value);
}

void TMenuItem::ActionChange(TObject* Sender) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  SetCaption(a->Caption());
  SetChecked(a->Checked());
  SetEnabled(a->Enabled());
  SetHint(a->Hint());
  SetImageIndex(a->ImageIndex());
  SetShortCut(a->ShortCut());
  SetVisible(a->Visible());
  // A handler the item already has is kept; Click then prefers it to the action's own.
  if (!FOnClick.Assigned()) FOnClick = a->OnExecute();
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || size_t(Index) >= FItems.size()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FItems[Index];
}

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  // An item has one parent at a time; it must be removed from the old one before it goes into
  // another.
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  // Out-of-range indexes are moved to the nearest end: with three items, 10 inserts at 3 and -1 at
  // 0.
  Index = std::clamp<Integer>(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged();
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Detaches the item without freeing it, so the caller decides its fate; Clear is the method that
// also deletes.
void TMenuItem::Delete(Integer Index) {
  TMenuItem* i = Items(Index);
  FItems.erase(FItems.begin() + Index);
  i->FParent = nullptr;
  MenuChanged();
}

void TMenuItem::Remove(TMenuItem* Item) {
  Integer i = IndexOf(Item);
  if (i < 0) throw EInvalidOperation("Sub-menu is not in menu");
  Delete(i);
}

void TMenuItem::Clear() {
  for (Integer i = Count() - 1; i >= 0; --i) {
    TMenuItem* item = FItems[i];
    // Detached before it is deleted, so the item's destructor finds no parent to remove itself
    // from. Going from the end keeps the remaining indexes valid.
    Delete(i);
    delete item;
  }
}

Integer TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(const String& ACaption) const {
  // Hotkey marks and letter case do not count, so "open" finds "&Open"; only direct children are
  // searched.
  String wanted = StripHotkey(ACaption);
  for (TMenuItem* i : FItems)
    if (SameText(StripHotkey(i->FCaption), wanted)) return i;
  return nullptr;
}

void TMenuItem::SetMenuIndex(Integer Value) {
  if (!FParent) return;
  TMenuItem* p = FParent;
  Integer cur = MenuIndex();
  if (cur == Value) return;
  p->FItems.erase(p->FItems.begin() + cur);
  // Clamped after the item is taken out: in a list of four, 9 becomes 3, the last place.
  Value = std::clamp<Integer>(Value, 0, p->Count());
  p->FItems.insert(p->FItems.begin() + Value, this);
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  // Only a menu's root item has FMenu set, so the climb has to reach the top; a detached branch
  // answers null.
  return i->FMenu;
}

TComponent* TMenuItem::GetParentComponent() const {
  // The root item is hidden from the outside: a top-level item reports the menu itself as its
  // parent.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value))
    m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value))
    i->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TMenuItem* i : FItems)
    if (i->Owner() == Root) Proc(i);
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // When the linked action does its own auto-checking, the item leaves the toggle to it; otherwise
  // the check would flip twice.
  if (FAutoCheck && !(FActionLink && dynamic_cast<TCustomAction*>(FActionLink->Action()) &&
                      static_cast<TCustomAction*>(FActionLink->Action())->AutoCheck()))
    SetChecked(!FChecked);
  // A handler other than the action's OnExecute runs in place of the action. If it is the action's
  // own, Execute is called, so that the action is run as an action.
  if (FOnClick.Assigned() && (!FActionLink || !(FOnClick == FActionLink->Action()->OnExecute())))
    FOnClick(this);
  else if (FActionLink)
    FActionLink->Execute(this);
  else if (FOnClick.Assigned())
    FOnClick(this);
}

TBitmap* TMenuItem::Bitmap() {
  // Created on first use; HasBitmap looks at the field so that a mere question does not create
  // one.
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->SetOnChange([this](TObject*) { MenuChanged(); });
  }
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) { Bitmap()->Assign(Value); }

bool TMenuItem::HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  if (FOnMeasureItem.Assigned()) {
    FOnMeasureItem(this, ACanvas, Width, Height);
    return;
  }
  if (IsLine()) {
    Width = 10;
    Height = 8;
    return;
  }
  String text = StripHotkey(FCaption);
  String sc = ShortCutToText(FShortCut);
  // Adds 24 for the gap before a shortcut and 44 for the margins: a 60-wide caption with a 40-wide
  // shortcut gives 60 + 64 + 44 = 168.
  Width = ACanvas->TextWidth(text) + (sc.empty() ? 0 : ACanvas->TextWidth(sc) + 24) + 44;
  Height = std::max<Integer>(ACanvas->TextHeight("Wg") + 6, 19);
  TMenu* m = GetParentMenu();
  // Leaves two pixels above and below a picture: 16-pixel images need a height of at least 20.
  if (m && m->Images()) Height = std::max<Integer>(Height, m->Images()->Height() + 4);
  if (HasBitmap()) Height = std::max<Integer>(Height, FBitmap->Height() + 4);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
  if (FOnDrawItem.Assigned()) {
    FOnDrawItem(this, ACanvas, ARect, Selected);
    return;
  }
  TCanvas& c = *ACanvas;
  c.Brush()->SetColor(Selected && FEnabled ? clHighlight : clMenu);
  c.FillRect(ARect);
  if (IsLine()) {
    Integer y = (ARect.top + ARect.bottom) / 2 - 1;
    c.Pen()->SetColor(clBtnShadow);
    c.MoveTo(ARect.left + 1, y);
    c.LineTo(ARect.right - 1, y);
    c.Pen()->SetColor(clBtnHighlight);
    c.MoveTo(ARect.left + 1, y + 1);
    c.LineTo(ARect.right - 1, y + 1);
    return;
  }
  TColor textColor = !FEnabled ? clGrayText : Selected ? clHighlightText : clMenuText;
  TMenu* m = GetParentMenu();
  // One thing fills the left column: an image from the list comes first, then the item's own
  // bitmap, and the tick is drawn only when there is neither.
  if (m && m->Images() && FImageIndex >= 0) {
    Integer y = ARect.top + (ARect.bottom - ARect.top - m->Images()->Height()) / 2;
    m->Images()->Draw(&c, ARect.left + 2, y, FImageIndex, FEnabled);
  } else if (HasBitmap()) {
    c.Draw(ARect.left + 2, ARect.top + (ARect.bottom - ARect.top - FBitmap->Height()) / 2, FBitmap.get());
  } else if (FChecked) {
    // A tick in the check column.
    c.Pen()->SetColor(textColor);
    Integer x = ARect.left + 6, y = (ARect.top + ARect.bottom) / 2 - 1;
    // Three copies of the stroke, each one pixel lower, make the tick thick.
    for (int i = 0; i < 3; ++i) {
      c.MoveTo(x, y - 1 + i);
      c.LineTo(x + 2, y + 1 + i);
      c.LineTo(x + 7, y - 4 + i);
    }
  }
  c.Font()->SetColor(textColor);
  if (FDefault) c.Font()->SetStyle({fsBold});
  c.Brush()->SetStyle(bsClear);
  TRect r = ARect;
  r.left += 22;
  r.right -= 16;
  // Keeps the "&", which DrawText turns into an underline; the shortcut below is drawn with
  // DT_NOPREFIX because it is plain text.
  String text = FCaption;
  ::DrawText(c.Handle(), text.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  String sc = ShortCutToText(FShortCut);
  if (!sc.empty()) ::DrawText(c.Handle(), sc.c_str(), -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (!FItems.empty()) {
    // The submenu arrow.
    Integer x = ARect.right - 10, y = (ARect.top + ARect.bottom) / 2;
    // Four vertical strokes, each two pixels shorter than the one before, form a triangle pointing
    // right.
    for (int i = 0; i < 4; ++i) {
      c.MoveTo(x + i, y - 3 + i);
      c.LineTo(x + i, y + 4 - i);
    }
  }
  // The canvas is shared with the next item, so the clear brush and bold font must not carry over.
  c.Brush()->SetStyle(bsSolid);
  c.Font()->SetStyle({});
}

// ---------------------------------------------------------------------------------------------
// Menus

VC_IMPLEMENT_CLASS(TMenu) {
  c.Property("Images", &TMenu::Images, &TMenu::SetImages);
  c.Property("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
  c.Property("BiDiMode", &TMenu::BiDiMode, &TMenu::SetBiDiMode).Default(bdLeftToRight);
}

// The root has no owner, so the menu deletes it itself; the FMenu set here is what GetParentMenu
// finds.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() { delete FItems; }

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TMenu::SetImages(TCustomImageList* Value) {
  FImages = Value;
  // Without this request the menu would not hear of the list's end and FImages would dangle.
  if (Value) Value->FreeNotification(this);
}

TMenuItem* TMenu::FindItemByShortCut(TShortCut ShortCut) const {
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
    for (Integer i = 0; i < parent->Count(); ++i) {
      TMenuItem* it = parent->Items(i);
      // Depth first, in menu order. A hidden item does not match itself, but its children are
      // still searched.
      if (it->ShortCut() == ShortCut && it->Visible()) return it;
      if (TMenuItem* deeper = find(it)) return deeper;
    }
    return nullptr;
  };
  // Items without a shortcut hold 0, so looking for 0 would match one of them.
  return ShortCut ? find(FItems) : nullptr;
}

bool TMenu::IsShortCut(TMessage& Message) {
  TMenuItem* item = FindItemByShortCut(ShortCutFromMessage(Message));
  if (!item) return false;
  // Updated first because the action may enable or disable the item at this moment, and Enabled is
  // asked next.
  if (item->Action()) item->Action()->Update();
  if (!item->Enabled()) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

TMenuItem* TMenu::FindItem(Word ACommand) const {
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
    for (TMenuItem* it : parent->FItems) {
      // Only an item without children is a command; the ids of items that open a submenu are
      // passed over.
      if (it->FCommand == ACommand && it->FItems.empty()) return it;
      if (TMenuItem* deeper = find(it)) return deeper;
    }
    return nullptr;
  };
  return ACommand ? find(FItems) : nullptr;
}

bool TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* item = FindItem(ACommand);
  if (!item) return false;
  item->Click();
  return true;
}

// Finds the item whose submenu has this handle and clicks it, so its handler runs for that
// submenu. The handles are the ones FillMenu stored.
bool TMenu::DispatchPopup(HMENU AMenuHandle) {
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
    for (TMenuItem* it : parent->FItems) {
      if (it->FHandle && it->FHandle == AMenuHandle) return it;
      if (TMenuItem* deeper = find(it)) return deeper;
    }
    return nullptr;
  };
  TMenuItem* item = AMenuHandle ? find(FItems) : nullptr;
  if (!item) return false;
  item->Click();
  return true;
}

VC_IMPLEMENT_CLASS(TMainMenu) {}

// The items under `parent` as a menu: texts with their shortcuts after a tab, lines, sub-menus.
void TMainMenu::FillMenu(HMENU menu, TMenuItem* parent) {
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* it = parent->Items(i);
    // Cleared first, so an item that is now hidden or has lost its children no longer answers to
    // an old submenu handle.
    it->FHandle = nullptr;
    if (!it->Visible()) continue;
    if (it->IsLine()) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = (it->Enabled() ? MF_ENABLED : MF_GRAYED) | (it->Checked() ? MF_CHECKED : 0u) |
                 (it->Default() ? MF_DEFAULT : 0u);
    String text = it->Caption();
    // The tab moves what follows into the shortcut column: "&Open" with Ctrl+O becomes "&Open", a
    // tab and "Ctrl+O".
    if (it->ShortCut()) text += "\t" + ShortCutToText(it->ShortCut());
    if (it->Count() > 0) {
      HMENU sub = CreatePopupMenu();
      FillMenu(sub, it);
      it->FHandle = sub;
      // Once appended, the submenu belongs to the menu above it and is destroyed along with it.
      AppendMenu(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else {
      AppendMenu(menu, flags, it->Command(), text.c_str());
    }
  }
}

TMainMenu::~TMainMenu() {
  // Taken off the window before it is destroyed, so the window is not left with a dead menu.
  SetWindowHandle(nullptr);
  DestroyMenu(FHandle);
  FHandle = nullptr;
}

HMENU TMainMenu::Handle() {
  // Built on first request and kept until the next change.
  if (!FHandle) {
    FHandle = CreateMenu();
    FillMenu(FHandle, Items());
  }
  return FHandle;
}

void TMainMenu::SetWindowHandle(HWND Value) {
  // The old window's menu is removed only if it is still this one; a menu set by someone else
  // stays.
  if (FWindowHandle && IsWindow(FWindowHandle) && GetMenu(FWindowHandle) == FHandle) ::SetMenu(FWindowHandle, nullptr);
  FWindowHandle = Value;
  if (Value) ::SetMenu(Value, Handle());
}

void TMainMenu::Rebuild() {
  HMENU old = FHandle;
  // Null makes Handle build a new menu. The old one is destroyed last, after the window has been
  // given its replacement.
  FHandle = nullptr;
  if (FWindowHandle && IsWindow(FWindowHandle)) {
    ::SetMenu(FWindowHandle, Handle());
    DrawMenuBar(FWindowHandle);
  }
  DestroyMenu(old);
}

void TMainMenu::MenuChanged() {
  // While no handle exists there is nothing to refresh; the first Handle call will read the
  // current items.
  if (FHandle) Rebuild();
}

// ---------------------------------------------------------------------------------------------
// The popup-menu window

class TPopupMenuWindow {
public:
  TPopupMenuWindow(TPopupMenu* Menu, TMenuItem* Parent, TPopupMenuWindow* Owner)
      : FMenu(Menu), FParentItem(Parent), FOwner(Owner) {}
  ~TPopupMenuWindow() {
    if (FHandle) {
      // Removed first, so that messages sent during the destruction go to DefWindowProc and not to
      // this object.
      RemoveProp(FHandle, "VclPopupMenu");
      DestroyWindow(FHandle);
    }
  }

  // Shows at the screen point and runs until an item is chosen or the menu is cancelled.
  // Answers the chosen item; `closeAll` tells whether the whole menu goes.
  TMenuItem* Run(Integer X, Integer Y, TPopupAlignment Align, bool& closeAll);

  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
  void Layout();
  void Paint(HDC dc);
  void Select(int index);
  void MoveSelection(int step);
  int ItemAt(POINT clientPt) const;
  void Choose(int index);
  bool HandleKey(const MSG& m);

  TPopupMenu* FMenu;
  TMenuItem* FParentItem;
  TPopupMenuWindow* FOwner;
  HWND FHandle = nullptr;
  std::vector<TMenuItem*> FItems;
  // Runs parallel to FItems: the rectangle at an index belongs to the item at the same index.
  std::vector<TRect> FRects;
  int FSelected = -1;
  bool FDone = false;
  bool FCloseAll = false;
  TMenuItem* FChosen = nullptr;
  String FTyped;  // the bytes so far of a character typed past ASCII
  Integer FWidth = 0, FHeight = 0;
  TFont FFont;
};

namespace vcl_menus_detail {

LRESULT PopupWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* w = static_cast<TPopupMenuWindow*>(GetProp(hwnd, "VclPopupMenu"));
  // The property is set after the window is created, so the creation messages arrive here without
  // an object.
  if (!w) return DefWindowProc(hwnd, msg, wParam, lParam);
  return w->WndProc(msg, wParam, lParam);
}

void EnsurePopupClass() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  // Registering once is enough; later menus find the class already there.
  if (GetClassInfoEx(nullptr, "TPopupMenuWindow", &wc)) return;
  wc.style = CS_SAVEBITS | CS_DROPSHADOW;
  wc.lpfnWndProc = &PopupWndProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "TPopupMenuWindow";
  RegisterClassEx(&wc);
}

}  // namespace vcl_menus_detail

void TPopupMenuWindow::Layout() {
  if (Screen) FFont.Assign(Screen->MenuFont());
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(&FFont);
  FItems.clear();
  for (Integer i = 0; i < FParentItem->Count(); ++i)
    if (FParentItem->Items(i)->Visible()) FItems.push_back(FParentItem->Items(i));
  FRects.clear();
  // Starts below the three-pixel frame, with 80 as the smallest item width. Items of heights 19
  // and 8 get y ranges 3 to 22 and 22 to 30, and FHeight becomes 33.
  Integer y = 3, width = 80;
  std::vector<Integer> heights;
  for (TMenuItem* it : FItems) {
    Integer w = 0, h = 0;
    it->MeasureItem(measure.Canvas(), w, h);
    width = std::max(width, w);
    heights.push_back(h);
  }
  for (size_t i = 0; i < FItems.size(); ++i) {
    FRects.push_back(TRect{3, y, 3 + width, y + heights[i]});
    y += heights[i];
  }
  FWidth = width + 6;
  FHeight = y + 3;
}

void TPopupMenuWindow::Paint(HDC dc) {
  TCanvas c;
  c.SetHandle(dc);
  c.Font()->Assign(&FFont);
  TRect all{0, 0, FWidth, FHeight};
  c.Brush()->SetColor(clMenu);
  c.FillRect(all);
  // A raised frame.
  auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
    c.Pen()->SetColor(col);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  };
  line(cl3DLight, 0, FHeight - 1, 0, 0);
  line(cl3DLight, 0, 0, FWidth - 1, 0);
  line(clBtnHighlight, 1, FHeight - 2, 1, 1);
  line(clBtnHighlight, 1, 1, FWidth - 2, 1);
  line(cl3DDkShadow, FWidth - 1, 0, FWidth - 1, FHeight - 1);
  line(cl3DDkShadow, 0, FHeight - 1, FWidth, FHeight - 1);
  line(clBtnShadow, FWidth - 2, 1, FWidth - 2, FHeight - 2);
  line(clBtnShadow, 1, FHeight - 2, FWidth - 1, FHeight - 2);
  for (size_t i = 0; i < FItems.size(); ++i) {
    // Assigned anew for each item, because drawing the one before may have changed the font.
    c.Font()->Assign(&FFont);
    FItems[i]->DrawItem(&c, FRects[i], int(i) == FSelected);
  }
  // Lets go of the handle before the canvas is destroyed; the DC belongs to the caller's
  // BeginPaint and EndPaint.
  c.SetHandle(nullptr);
}

int TPopupMenuWindow::ItemAt(POINT pt) const {
  for (size_t i = 0; i < FRects.size(); ++i)
    if (PtInRect(&FRects[i], pt)) return int(i);
  return -1;
}

void TPopupMenuWindow::Select(int index) {
  if (index == FSelected) return;
  FSelected = index;
  if (FHandle) InvalidateRect(FHandle, nullptr, FALSE);
}

// Moves to the next item that is not a line, wrapping at both ends and giving up after one round.
// With nothing selected it starts at the first or last item: of five items, step 1 from index 4
// gives (4 + 1 + 5) % 5 = 0.
void TPopupMenuWindow::MoveSelection(int step) {
  int n = static_cast<int>(FItems.size());
  if (n == 0) return;
  int i = FSelected;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (!FItems[i]->IsLine()) {
      Select(i);
      return;
    }
  }
}

void TPopupMenuWindow::Choose(int index) {
  if (index < 0 || size_t(index) >= FItems.size()) return;
  TMenuItem* it = FItems[index];
  if (it->IsLine()) return;
  if (it->Count() > 0) {
    // A submenu beside the item; what it chose closes everything.
    Select(index);
    TPopupMenuWindow sub(FMenu, it, this);
    POINT p{FRects[index].right, FRects[index].top - 3};
    ClientToScreen(FHandle, &p);
    bool closeAll = false;
    TMenuItem* chosen = sub.Run(p.x, p.y, paLeft, closeAll);
    // The submenu took the mouse capture and has released it, so this level has to take it back to
    // see presses outside itself.
    SetCapture(FHandle);
    // If the submenu was merely left, with Escape or Left, this level stays open with the item
    // selected.
    if (chosen || closeAll) {
      FChosen = chosen;
      FCloseAll = true;
      FDone = true;
    }
    return;
  }
  if (!it->Enabled()) return;
  FChosen = it;
  FCloseAll = true;
  FDone = true;
}

bool TPopupMenuWindow::HandleKey(const MSG& m) {
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    switch (m.wParam) {
      case VK_UP: MoveSelection(-1); return true;
      case VK_DOWN: MoveSelection(1); return true;
      // Cleared first, so that MoveSelection starts from the top again.
      case VK_HOME: FSelected = -1, MoveSelection(1); return true;
      case VK_END: FSelected = -1, MoveSelection(-1); return true;
      case VK_RETURN:
      case VK_SPACE: Choose(FSelected); return true;
      case VK_RIGHT:
        if (FSelected >= 0 && FItems[FSelected]->Count() > 0) Choose(FSelected);
        return true;
      case VK_LEFT:
        // In the top menu there is no parent to go back to, so the key does nothing.
        if (FOwner) FDone = true;  // back to the parent menu
        return true;
      case VK_ESCAPE:
        // Ends this level only: FCloseAll stays false and a parent menu keeps running.
        FDone = true;
        return true;
      case VK_MENU:
      case VK_F10:
        FDone = true;
        FCloseAll = true;
        return true;
      default: return true;
    }
  }
  if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
    // The item whose "&" letter this is: chosen when it is the only one, else selected in turn.
    const WPARAM ch = TypedChar(FTyped, m.wParam);
    std::vector<int> hits;
    // A zero from TypedChar means the character is not complete yet, and it matches nothing.
    for (size_t i = 0; ch && i < FItems.size(); ++i)
      if (IsAccel(static_cast<Word>(ch), FItems[i]->Caption())) hits.push_back(int(i));
    if (hits.size() == 1)
      Choose(hits[0]);
    else if (!hits.empty()) {
      // The indexes are in rising order, so this finds the next hit after the selection and wraps
      // at the end: with hits 1, 4 and 6, a selection at 4 moves to 6 and one at 6 moves to 1.
      auto next = std::upper_bound(hits.begin(), hits.end(), FSelected);
      Select(next == hits.end() ? hits[0] : *next);
    }
    return true;
  }
  return m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
}

LRESULT TPopupMenuWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(FHandle, &ps);
      try {
        Paint(dc);
      } catch (...) {
        // EndPaint is needed on this path too; otherwise the area would stay invalid and be
        // painted again and again.
        EndPaint(FHandle, &ps);
        HandleControlException(FMenu);
        return 0;
      }
      EndPaint(FHandle, &ps);
      return 0;
    }
    // Paint fills the whole window, so erasing it first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT r{0, 0, FWidth, FHeight};
      // Outside the window the last selection is kept; over the frame ItemAt gives -1 and clears
      // it.
      if (PtInRect(&r, p)) Select(ItemAt(p));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT r{0, 0, FWidth, FHeight};
      // The capture sends presses from elsewhere here as well, with coordinates relative to this
      // window.
      if (!PtInRect(&r, p)) {
        // A press outside the menu closes it.
        FDone = true;
        FCloseAll = true;
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int i = ItemAt(p);
      // Items are chosen on release; a release away from the items leaves the menu open.
      if (i >= 0) Choose(i);
      return 0;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      if (msg == WM_CANCELMODE || reinterpret_cast<HWND>(lParam) != FHandle) {
        if (msg == WM_CAPTURECHANGED && !FDone && reinterpret_cast<HWND>(lParam) == nullptr) return 0;
      }
      if (msg == WM_CANCELMODE) {
        FDone = true;
        FCloseAll = true;
      }
      return 0;
    default: return DefWindowProc(FHandle, msg, wParam, lParam);
  }
}

TMenuItem* TPopupMenuWindow::Run(Integer X, Integer Y, TPopupAlignment Align, bool& closeAll) {
  EnsurePopupClass();
  Layout();
  // Kept on the monitor it opens on: a submenu on its parent menu's, the menu on that of its point.
  HMONITOR monitor = FOwner && FOwner->FHandle ? MonitorFromWindow(FOwner->FHandle, MONITOR_DEFAULTTONEAREST)
                                               : MonitorFromPoint(POINT{X, Y}, MONITOR_DEFAULTTONEAREST);
  // X is the point to align to: with a width of 120, paRight starts the menu 120 to its left and
  // paCenter 60.
  if (Align == paRight) X -= FWidth;
  if (Align == paCenter) X -= FWidth / 2;
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!GetMonitorInfo(monitor, &mi)) mi.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const RECT& s = mi.rcMonitor;
  // Pulled back from the right edge, but opened upward at the bottom: with a bottom of 768, a menu
  // 100 high at Y 700 starts at 600.
  if (X + FWidth > s.right) X = std::max<Integer>(s.left, s.right - FWidth);
  if (Y + FHeight > s.bottom) Y = std::max<Integer>(s.top, Y - FHeight);
  X = std::max<Integer>(s.left, X);
  Y = std::max<Integer>(s.top, Y);
  FHandle = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "TPopupMenuWindow", "", WS_POPUP, X, Y, FWidth, FHeight,
                           Application ? Application->Handle() : nullptr, nullptr, nullptr, nullptr);
  if (!FHandle) return nullptr;
  SetWindowDesktopType(FHandle, WDT_POPUPMENU);
  SetProp(FHandle, "VclPopupMenu", this);
  // Only the top level is recorded, since Popup uses it to tell whether the menu is already
  // showing.
  if (!FOwner) FMenu->FPopupWindow = FHandle;
  ShowWindow(FHandle, SW_SHOWNOACTIVATE);
  UpdateWindow(FHandle);
  SetCapture(FHandle);
  // Nested levels share FCloseRequested, so one CloseMenu call ends all their loops.
  while (!FDone && !FMenu->FCloseRequested) {
    MSG m;
    // No more messages are to come, so all levels are closed and nothing more is chosen.
    if (!GetModalMessage(&m)) {
      FDone = FCloseAll = true;
      break;
    }
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
      // Translating the key press produces the WM_CHAR that HandleKey needs for hotkeys. Key
      // messages are not dispatched, so the focused window does not get them while the menu is
      // open.
      if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) TranslateMessage(&m);
      HandleKey(m);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  if (FMenu->FCloseRequested) FCloseAll = true;
  if (GetCapture() == FHandle) ReleaseCapture();
  // Hidden only; the destructor destroys the window.
  ShowWindow(FHandle, SW_HIDE);
  if (!FOwner) FMenu->FPopupWindow = nullptr;
  closeAll = FCloseAll;
  return FChosen;
}

VC_IMPLEMENT_CLASS(TPopupMenu) {
  c.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  c.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  c.Property("TrackButton", &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton).Default(tbRightButton);
  c.Property("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::SetOnPopup);
  c.Property("OnClose", &TPopupMenu::OnClose, &TPopupMenu::SetOnClose);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
  if (Application) FWindowHandle = Application->Handle();
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  FPopupComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (FOnPopup.Assigned()) FOnPopup(Sender);
}

void TPopupMenu::CloseMenu() { FCloseRequested = true; }

void TPopupMenu::Popup(Integer X, Integer Y) {
  if (FPopupWindow) return;  // already showing
  FPopupPoint = TPoint{X, Y};
  FCloseRequested = false;
  // Called before the layout, so the handler can still add, hide or change items.
  DoPopup(this);
  // Makes a window that holds the mouse capture give up what it is doing before the menu takes the
  // capture.
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  TMenuItem* chosen = nullptr;
  {
    // The inner block destroys the window before the handlers below run.
    TPopupMenuWindow w(this, Items(), nullptr);
    bool closeAll = false;
    chosen = w.Run(X, Y, FAlignment, closeAll);
  }
  FCloseRequested = false;
  // The closing handler and the command may free the menu or the chosen item.
  TComponentWatch self(this), item(chosen);
  if (FOnClose.Assigned()) FOnClose(this);
  // The item is touched again only if it outlived the closing handler.
  if (!chosen || !item.Alive()) return;
  try {
    chosen->Click();
  } catch (...) {
    // The command may have freed this menu before it failed, so the menu is passed on only while
    // it is alive.
    HandleControlException(self.Alive() ? this : nullptr);
  }
}

void InitializeMenus() {
  RegisterClasses({TMenuItem::StaticClass(), TPopupMenu::StaticClass(), TMainMenu::StaticClass()});
}
