// Colour and font name combos, the shared colour and font dialogs, and the date text reader.
#include "dxBarExtItems.h"
#include "DateUtils.h"
#include "Dialogs.h"
#include "Variants.h"
#include "cxGraphics.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"

#include <algorithm>

namespace {

// Name points at a resource record, so the text is resolved when FillColorNames runs and not when
// the table is built.
struct TStandardColor {
  const TResStringRec* Name;
  TColor Color;
};

const TResStringRec sBlack{"dxSBAR_COLOR_BLACK", "Black"}, sMaroon{"dxSBAR_COLOR_MAROON", "Maroon"},
    sGreen{"dxSBAR_COLOR_GREEN", "Green"}, sOlive{"dxSBAR_COLOR_OLIVE", "Olive"}, sNavy{"dxSBAR_COLOR_NAVY", "Navy"},
    sPurple{"dxSBAR_COLOR_PURPLE", "Purple"}, sTeal{"dxSBAR_COLOR_TEAL", "Teal"}, sGray{"dxSBAR_COLOR_GRAY", "Gray"},
    sSilver{"dxSBAR_COLOR_SILVER", "Silver"}, sRed{"dxSBAR_COLOR_RED", "Red"}, sLime{"dxSBAR_COLOR_LIME", "Lime"},
    sYellow{"dxSBAR_COLOR_YELLOW", "Yellow"}, sBlue{"dxSBAR_COLOR_BLUE", "Blue"},
    sFuchsia{"dxSBAR_COLOR_FUCHSIA", "Fuchsia"}, sAqua{"dxSBAR_COLOR_AQUA", "Aqua"},
    sWhite{"dxSBAR_COLOR_WHITE", "White"};

// The order is part of the contract: FillColorNames adds the names in this order, and ColorOfIndex
// and IndexOfColor turn positions into colours and back. A TColor holds red in its low byte, so
// 0x0000FF is red and 0xFF0000 is blue.
const TStandardColor kStandardColors[TdxBarColorCombo::StandardColorCount] = {
    {&sBlack, TColor(0x000000)},  {&sMaroon, TColor(0x000080)}, {&sGreen, TColor(0x008000)},
    {&sOlive, TColor(0x008080)},  {&sNavy, TColor(0x800000)},   {&sPurple, TColor(0x800080)},
    {&sTeal, TColor(0x808000)},   {&sGray, TColor(0x808080)},   {&sSilver, TColor(0xC0C0C0)},
    {&sRed, TColor(0x0000FF)},    {&sLime, TColor(0x00FF00)},   {&sYellow, TColor(0x00FFFF)},
    {&sBlue, TColor(0xFF0000)},   {&sFuchsia, TColor(0xFF00FF)}, {&sAqua, TColor(0xFFFF00)},
    {&sWhite, TColor(0xFFFFFF)}};

// In pixels. DrawItem takes this width off the text area and MeasureItemWidth adds it to the row,
// so both must use the same value.
constexpr Integer kSampleWidth = 30;

std::unique_ptr<TColorDialog> GColorDialog;
std::unique_ptr<TFontDialog> GFontDialog;
std::unique_ptr<TBitmap> GTrueTypeGlyph, GNonTrueTypeGlyph;

// The result is not null even when the resource is missing; callers test Empty() instead.
std::unique_ptr<TBitmap> LoadGlyph(const char* Name) {
  auto b = std::make_unique<TBitmap>();
  try {
    b->LoadFromResourceName(Name);
  } catch (const Exception&) {
    // A program without the picture draws without it.
  }
  return b;
}

void LoadItemGlyph(TdxBarItem* Item, const char* Name) {
  std::unique_ptr<TBitmap> b = LoadGlyph(Name);
  if (!b->Empty()) Item->SetGlyph(b.get());
}

// With a row from 10 to 30 and text 14 high, the text starts at 10 + (20 - 14) / 2 = 13. Text
// taller than the row gets a negative offset and is cut off by R.
void WriteVCentered(TCanvas* C, const TRect& R, Integer Left, const String& Text) {
  Integer h = C->TextHeight(Text);
  C->TextRect(R, Left, R.top + (R.bottom - R.top - h) / 2, Text);
}

}  // namespace

const TResStringRec dxSBAR_COLORAUTOTEXT{"dxSBAR_COLORAUTOTEXT", "(automatic)"};
const TResStringRec dxSBAR_COLORCUSTOMTEXT{"dxSBAR_COLORCUSTOMTEXT", "(custom)"};

// Created at the first request and shared by all callers, so it still holds the settings of its
// last use; set what matters before Execute. After FreeExtItemShared the next request creates a
// new one.
TColorDialog* SharedColorDialog() {
  if (!GColorDialog) GColorDialog = std::make_unique<TColorDialog>(nullptr);
  return GColorDialog.get();
}

TFontDialog* SharedFontDialog() {
  if (!GFontDialog) GFontDialog = std::make_unique<TFontDialog>(nullptr);
  return GFontDialog.get();
}

// Null until LoadExtItemGlyphs has run and again after FreeExtItemShared; an empty bitmap when the
// resource is missing. The caller does not own it.
TBitmap* TrueTypeFontGlyph() { return GTrueTypeGlyph.get(); }
TBitmap* NonTrueTypeFontGlyph() { return GNonTrueTypeGlyph.get(); }

void LoadExtItemGlyphs() {
  if (!GTrueTypeGlyph) GTrueTypeGlyph = LoadGlyph("DXBARTRUETYPEFONT");
  if (!GNonTrueTypeGlyph) GNonTrueTypeGlyph = LoadGlyph("DXBARNONTRUETYPEFONT");
}

void FreeExtItemShared() {
  GFontDialog.reset();
  GColorDialog.reset();
  GTrueTypeGlyph.reset();
  GNonTrueTypeGlyph.reset();
}

void LoadItemGlyphResource(TdxBarItem* Item, const char* Name) { LoadItemGlyph(Item, Name); }

// Tries the text twice: "12.3.2020" is first read as "12 3 2020", then, with '/' as the locale's
// separator, as "12/3/2020". When neither can be read the result is -700000, which callers must
// test for before using it as a date.
TDateTime ParseDateText(const String& Text) {
  // Turns the conversion's exception into false; D is assigned only on success.
  auto convert = [](const String& T, TDateTime& D) {
    try {
      D = VarToDateTime(VarAsType(Variant(T), varDate));
      return true;
    } catch (const Exception&) {
      return false;
    }
  };
  String t = Text;
  std::replace(t.begin(), t.end(), '.', ' ');
  TDateTime d;
  if (convert(t, d)) return d;
  // The variant conversion reads dates only with the locale's own separator: a date written with
  // full stops (the short date of many locales) is read with that separator in their place.
  if (DateSeparator == '\0') return -700000;
  // Starts again from Text, because the full stops in t are already blanks.
  t = Text;
  std::replace(t.begin(), t.end(), '.', DateSeparator);
  return convert(t, d) ? d : -700000;
}

// ---------------------------------------------------------------------------------------------
// Colour combo

VC_IMPLEMENT_CLASS(TdxBarColorCombo) {
  c.Property("AutoColor", &TdxBarColorCombo::AutoColor, &TdxBarColorCombo::SetAutoColor).Default(clWindowText).TypeName("TColor");
  // The text is saved only when it differs from the resource, so a form that keeps the standard
  // text takes the wording of whatever resource is in force when it loads.
  c.Property("AutoColorText", &TdxBarColorCombo::AutoColorText, &TdxBarColorCombo::SetAutoColorText)
      .Stored([](const TdxBarColorCombo& C) { return C.AutoColorText() != ResolveResString(dxSBAR_COLORAUTOTEXT); });
  c.Property("Color", &TdxBarColorCombo::Color, &TdxBarColorCombo::SetColor).TypeName("TColor");
  c.Property("CustomColorText", &TdxBarColorCombo::CustomColorText, &TdxBarColorCombo::SetCustomColorText)
      .Stored([](const TdxBarColorCombo& C) { return C.CustomColorText() != ResolveResString(dxSBAR_COLORCUSTOMTEXT); });
  // The default comes from a method, so it is compared at saving time instead of being given as a
  // constant.
  c.Property("DropDownCount", &TdxBarCustomCombo::DropDownCount, &TdxBarCustomCombo::SetDropDownCount)
      .Stored([](const TdxBarColorCombo& C) { return C.DropDownCount() != C.DefaultDropDownCount(); });
  c.Property("ShowAutoColor", &TdxBarColorCombo::ShowAutoColor, &TdxBarColorCombo::SetShowAutoColor).Default(false);
  c.Property("ShowCustomColorButton", &TdxBarColorCombo::ShowCustomColorButton,
             &TdxBarColorCombo::SetShowCustomColorButton)
      .Default(false);
  // Default only decides what is left out of the stream; the constructor must set the same value,
  // as it does with SetShowEditor(false), or an omitted property would load wrongly.
  c.Property("ShowEditor", &TCustomdxBarCombo::ShowEditor, &TCustomdxBarCombo::SetShowEditor).Default(false);
}

TdxBarColorCombo::TdxBarColorCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {
  FAutoColorText = ResolveResString(dxSBAR_COLORAUTOTEXT);
  FCustomColorText = ResolveResString(dxSBAR_COLORCUSTOMTEXT);
  SetDropDownCount(StandardColorCount);
  LoadItemGlyph(this, "DXBARCOLORCOMBO");
  FillColorNames();
  SetItemIndex(0);
  SetShowEditor(false);
}

// The automatic entry, when shown, takes index 0 and moves each standard colour up by one. The
// index functions rely on exactly this layout.
void TdxBarColorCombo::FillColorNames() {
  Items()->BeginUpdate();
  Items()->Clear();
  if (FShowAutoColor) Items()->Add(FAutoColorText);
  for (const auto& c : kStandardColors) Items()->Add(ResolveResString(*c.Name));
  Items()->EndUpdate();
}

// Without the automatic entry red is index 9, with it index 10, and 10 - 1 leads back to table
// entry 9. An index outside the list, such as -1 for a custom colour, gives the item's own colour.
TColor TdxBarColorCombo::ColorOfIndex(Integer Index) const {
  Integer shift = FShowAutoColor ? 1 : 0;
  if (Index < 0 || Index >= StandardColorCount + shift) return FColor;
  if (FShowAutoColor && Index == 0) return FAutoColor;
  return kStandardColors[Index - shift].Color;
}

Integer TdxBarColorCombo::IndexOfColor(TColor Value) const {
  // The automatic colour is compared as a plain TColor, before system colours are resolved. With
  // clWindowText as the automatic colour, clWindowText gives 0, while plain black gives 1 even if
  // both look the same on screen.
  if (FShowAutoColor && Value == FAutoColor) return 0;
  // Resolving both sides lets a system colour match the standard colour it currently shows; -1
  // means a custom colour.
  COLORREF rgb = ColorToRGB(Value);
  for (Integer i = 0; i < StandardColorCount; ++i)
    if (ColorToRGB(kStandardColors[i].Color) == rgb) return i + (FShowAutoColor ? 1 : 0);
  return -1;
}

void TdxBarColorCombo::SetAutoColor(TColor Value) {
  if (FAutoColor == Value) return;
  FAutoColor = Value;
  if (!FShowAutoColor) return;
  // While the flag is set, Change leaves FColor alone. Here only the index may move: if FColor is
  // red and the automatic colour becomes red, the index goes from 10 to 0.
  FSettingColor = true;
  TdxBarFinally done{[this] {
    FSettingColor = false;
    RepaintLinkControls();
  }};
  SetItemIndex(IndexOfColor(FColor));
}

void TdxBarColorCombo::SetAutoColorText(const String& Value) {
  if (FAutoColorText == Value) return;
  FAutoColorText = Value;
  // Entry 0 is the automatic one only while it is shown; otherwise it is the first standard colour
  // and must stay.
  if (FShowAutoColor) Items()->SetStrings(0, Value);
  RepaintLinkControls();
}

void TdxBarColorCombo::SetColor(TColor Value) {
  // Stored before the index is set, because ColorOfIndex(-1) answers with FColor and drawing a
  // custom colour depends on it.
  FColor = Value;
  FSettingColor = true;
  TdxBarFinally done{[this] { FSettingColor = false; }};
  Integer i = IndexOfColor(Value);
  // Two custom colours both have index -1, so going from one to the other does not move the index;
  // the repaint and the change notice are therefore made here.
  if (i == ItemIndex()) {
    RepaintLinkControls();
    Change();
  } else {
    SetItemIndex(i);
  }
}

void TdxBarColorCombo::SetCustomColorText(const String& Value) {
  if (FCustomColorText == Value) return;
  FCustomColorText = Value;
  RepaintLinkControls();
}

void TdxBarColorCombo::SetShowAutoColor(bool Value) {
  if (FShowAutoColor == Value) return;
  // Asked before the flag changes, so that a count still at its default follows the new default
  // while a count the application chose is kept.
  bool defaultCount = DropDownCount() == DefaultDropDownCount();
  FShowAutoColor = Value;
  FSettingColor = true;
  TdxBarFinally done{[this] { FSettingColor = false; }};
  if (Value)
    Items()->Insert(0, FAutoColorText);
  else
    Items()->Delete(0);
  if (defaultCount) SetDropDownCount(DefaultDropDownCount());
  // Inserting or deleting entry 0 shifts the positions, so the index is worked out again from the
  // unchanged colour: red goes from 9 to 10 or back.
  SetItemIndex(IndexOfColor(FColor));
  RepaintLinkControls();
}

void TdxBarColorCombo::SetShowCustomColorButton(bool Value) {
  if (FShowCustomColorButton == Value) return;
  FShowCustomColorButton = Value;
  RefreshLinkControls();
}

void TdxBarColorCombo::Change() {
  // A choice from the list sets the colour. When a setter started the change, FColor already holds
  // the exact value, perhaps a system colour, which reading it back from the index would replace
  // with a table entry or the automatic colour.
  if (!FSettingColor) FColor = ColorOfIndex(ItemIndex());
  TdxBarCustomCombo::Change();
}

// An assigned OnClick takes the place of the dialog. The dialog starts from the exchange colour
// when one was handed over, else from FColor; the mark is cleared on every way out, so it serves
// one click.
void TdxBarColorCombo::DoClick() {
  TdxBarFinally clear{[this] { FExchangeColorSet = false; }};
  TdxBarCustomCombo::DoClick();
  if (OnClick().Assigned() || ReadOnly()) return;
  TColorDialog* d = SharedColorDialog();
  d->SetColor(FExchangeColorSet ? FExchangeColor : FColor);
  if (d->Execute()) SetColor(d->Color());
}

void TdxBarColorCombo::DrawItem(TdxBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& R) {
  if (OnDrawItem().Assigned()) {
    TdxBarCustomCombo::DrawItem(APainter, AIndex, AState, R);
    return;
  }
  TCanvas* c = Canvas();
  if (!c) return;
  // The sample changes the brush colour, so it is kept here and put back before the focus
  // rectangle is drawn.
  TColor brush = c->Brush()->Color();
  // Index -1 stands for a colour that is not in the list; an index past the end draws an empty
  // text.
  String text = AIndex == -1 ? FCustomColorText : AIndex < Items()->Count() ? Items()->Strings(AIndex) : String();
  // A colour above the system colours that is none of them shows no sample.
  bool sample = !(AIndex == -1 && uint32_t(FColor) >= 0xFF000019u);
  TRect textArea = R;
  if (sample) textArea.left += kSampleWidth;
  c->FillRect(textArea);
  WriteVCentered(c, textArea, textArea.left + 1, text);
  if (sample) {
    TRect s{R.left, R.top, std::min<Integer>(R.left + kSampleWidth, R.right), R.bottom};
    // FrameRect paints with the brush: first a one-pixel margin in the row's background, then a
    // shadow frame, then the colour. A sample 30 wide leaves 26 for the colour itself.
    c->FrameRect(s);
    InflateRect(&s, -1, -1);
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(s);
    InflateRect(&s, -1, -1);
    c->Brush()->SetColor(ColorOfIndex(AIndex));
    c->FillRect(s);
  }
  c->Brush()->SetColor(brush);
  if (AState.Contains(odFocused)) c->DrawFocusRect(R);
}

void TdxBarColorCombo::MeasureItemHeight(Integer AIndex, Integer& AHeight) {
  if (OnMeasureItem().Assigned()) {
    OnMeasureItem()(this, AIndex, AHeight);
    return;
  }
  TCanvas* c = Canvas();
  // A canvas without a handle is measured through its font alone. The height comes from "0", so it
  // does not depend on the entry; 4 pixels are added to it.
  AHeight = (c->HandleAllocated() ? c->TextHeight("0") : MeasureTextInFont(c->Font(), "0").cy) + 4;
}

void TdxBarColorCombo::MeasureItemWidth(Integer AIndex, Integer& AWidth) {
  TdxBarCustomCombo::MeasureItemWidth(AIndex, AWidth);
  AWidth += kSampleWidth;
}

// ---------------------------------------------------------------------------------------------
// Colour combo control

TdxBarColorCombo* TdxBarColorComboControl::ColorCombo() const { return dynamic_cast<TdxBarColorCombo*>(Item()); }

// The casts to TdxBarColorComboControlDrawParams in CalcDrawParams, CalcPartRects and
// DrawEditValue are valid because the parameters are created here with that type.
std::unique_ptr<TdxBarItemControlDrawParams> TdxBarColorComboControl::CreateDrawParams() const {
  return std::make_unique<TdxBarColorComboControlDrawParams>();
}

// Counts as selected while its button is held pressed, as it is on a toolbar during the click.
bool TdxBarColorComboControl::IsSelected() const { return TdxBarComboControl::IsSelected() || Pressed(); }

// The base decides first whether the point is on the control at all; the custom colour button,
// part 4, then overrides the part it found. The mouse handlers test for this 4.
Integer TdxBarColorComboControl::HotPartAt(TPoint P) {
  Integer part = TdxBarComboControl::HotPartAt(P);
  if (part == -1) return part;
  TRect b = EditParams().Parts[4];
  return PtInRect(&b, P) ? 4 : part;
}

void TdxBarColorComboControl::CalcDrawParams(bool Full) {
  TdxBarComboControl::CalcDrawParams(Full);
  auto& p = static_cast<TdxBarColorComboControlDrawParams&>(EditParams());
  if (Full) p.Pressed = Pressed();
  TdxBarColorCombo* c = ColorCombo();
  p.ShowCustomColorButton = c && c->ShowCustomColorButton();
  // The editing control's index is used while a link edits, so the sample follows a choice that
  // the item has not taken yet.
  if (c) p.Color = c->ColorOfIndex(c->CurrentItemIndex());
}

void TdxBarColorComboControl::CalcPartRects(const TRect& R) {
  TdxBarComboControl::CalcPartRects(R);
  auto& p = static_cast<TdxBarColorComboControlDrawParams&>(EditParams());
  // The base must have placed Parts[2] by now: the painter divides what lies to its right.
  TRect area{p.Parts[2].right, R.top, R.right, R.bottom};
  Painter()->CalculateColorComboParts(p, area);
  p.PartRects[1] = p.Parts[3];
}

void TdxBarColorComboControl::AdjustFrameRect(TRect& R) {
  TdxBarComboControl::AdjustFrameRect(R);
  Painter()->ExtendOverCustomColorButton(EditParams(), R);
}

void TdxBarColorComboControl::DrawEditValue() {
  TdxBarComboControl::DrawEditValue();
  auto& p = static_cast<TdxBarColorComboControlDrawParams&>(EditParams());
  if (!Painter()->HasCustomColorButton(p)) return;
  TRect o = Painter()->DropDownPartOffsets(PaintType());
  TRect clip{p.Parts[4].left - o.left, p.Parts[4].top - o.top, p.Parts[4].right + o.right, p.Parts[4].bottom + o.bottom};
  // Only the sample is drawn under the clip, part 4 widened by the painter's offsets; restoring
  // the DC lets the drop-down part paint outside it.
  Integer saved = SaveDC(p.DC);
  IntersectClipRect(p.DC, clip.left, clip.top, clip.right, clip.bottom);
  Painter()->PaintColorComboSample(p, p.Parts[4]);
  RestoreDC(p.DC, saved);
  Painter()->PaintColorComboDropDown(p, p.Parts[4]);
}

// Hands the shown colour to the item before the click, so that DoClick can open the dialog with
// the colour being edited and not the item's older one.
void TdxBarColorComboControl::PressCustomColorButton() {
  TdxBarColorCombo* c = ColorCombo();
  if (!c) return;
  c->SetExchangeColor(c->ColorOfIndex(c->CurrentItemIndex()));
  // Usage is counted on the source link when there is one, else on the control's own link.
  if (TdxBarItemLink* l = ItemLink()) (l->GetSourceLink() ? l->GetSourceLink() : l)->UpdateRecentUsage(true);
  TCustomdxBarControl* bar = Parent();
  // A menu or any other popup closes under the dialog; a toolbar keeps the button pressed.
  TObjectLinkGuard self(this);
  if (IsNotPopupBar())
    SetPressed(true);
  else if (bar)
    bar->CloseBar();
  // Runs after DirectClick returns. The control may have been destroyed by then, so the guard is
  // asked before any member is touched.
  TdxBarFinally release{[&] {
    if (self.Alive() && Pressed()) SetPressed(false);
  }};
  c->DirectClick();
}

void TdxBarColorComboControl::PressedStateChanged() {
  RepaintControl();
  // The pressed button and an open list exclude each other: pressing closes the list.
  if (Pressed()) SetDroppedDown(false);
}

// Catches a press on part 4 and Ctrl+Enter before the edit window sees them; returning without the
// base call keeps them from also moving the caret or being handled as a plain Enter.
void TdxBarColorComboControl::EditWindowProc(TMessage& Message) {
  bool press = Message.Msg == WM_LBUTTONDOWN && HotPartIndex() == 4;
  bool key = Message.Msg == WM_KEYDOWN && Message.WParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0;
  if (press || key) {
    PressCustomColorButton();
    return;
  }
  TdxBarComboControl::EditWindowProc(Message);
}

void TdxBarColorComboControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Brings the hot part up to date with this point first, since the test below would otherwise use
  // the part from an earlier mouse position.
  UpdateHotPart(TPoint{X, Y});
  if (Button == mbLeft && HotPartIndex() == 4) {
    PressCustomColorButton();
    return;
  }
  TdxBarComboControl::MouseDown(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
// Font name combo

VC_IMPLEMENT_CLASS(TdxBarFontNameCombo) {
  c.Property("ShowEditor", &TCustomdxBarCombo::ShowEditor, &TCustomdxBarCombo::SetShowEditor).Default(false);
  // the face list opens longer and wider than a plain combo's
  c.Property("DropDownCount", &TdxBarCustomCombo::DropDownCount, &TdxBarCustomCombo::SetDropDownCount).Default(12);
  c.Property("Width", &TdxBarItem::Width, &TdxBarItem::SetWidth).Default(160);
}

namespace {

// Called by Windows once per face found. The object slot holds a mark, 1 for TrueType and null for
// the rest, and must not be dereferenced or freed.
int AddFontFace(const LOGFONT* Font, const TEXTMETRIC*, DWORD FontType, LPARAM Param) {
  // The length is capped at the 32 characters of lfFaceName, in case no terminating zero is found.
  String name(Font->lfFaceName, strnlen(Font->lfFaceName, 32));
  auto* items = reinterpret_cast<TStrings*>(Param);
  items->AddObject(name, (FontType & TRUETYPE_FONTTYPE) ? reinterpret_cast<TObject*>(1) : nullptr);
  // Any value but zero lets the enumeration go on.
  return 1;
}

}  // namespace

TdxBarFontNameCombo::TdxBarFontNameCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {
  SetDropDownCount(12);
  LoadItemGlyph(this, "DXBARFONTNAMECOMBO");
  SetShowEditor(false);
  SetSorted(true);
  FillFontNames();
  SetWidth(160);
}

void TdxBarFontNameCombo::FillFontNames() {
  // There is no printer here: the names come from the screen.
  auto* items = static_cast<TStringList*>(Items());
  // Sorted before the first name is added: a face can be reported once per character set, and a
  // sorted string list drops the repeats by default.
  items->SetSorted(true);
  items->BeginUpdate();
  items->Clear();
  HDC dc = GetDC(nullptr);
  LOGFONT lf{};
  // Asks for faces of every character set, not just the system's own.
  lf.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesEx(dc, &lf, &AddFontFace, reinterpret_cast<LPARAM>(items), 0);
  ReleaseDC(nullptr, dc);
  items->EndUpdate();
}

// While a link edits, the value is completed from the list: with Arial and Courier New in it,
// "cou" becomes "Courier New" and "Arx" becomes "Arial", which shares "Ar". A value whose first
// character matches no face is dropped and the old text stays. Outside editing any text is taken
// as given.
void TdxBarFontNameCombo::SetText(const String& Value) {
  bool editing = false;
  for (Integer i = 0; i < LinkCount() && !editing; ++i)
    if (TdxBarItemControl* c = Links(i)->Control()) editing = c->IsEditingNow();
  String t = Value;
  if (editing) {
    Integer i = FindPrefix(Value);
    if (i < 0 && !Value.empty()) return;
    if (i >= 0) t = Items()->Strings(i);
  }
  TdxBarCustomCombo::SetText(t);
}

void TdxBarFontNameCombo::DoClick() {
  TdxBarCustomCombo::DoClick();
  if (OnClick().Assigned() || ReadOnly()) return;
  TFontDialog* d = SharedFontDialog();
  d->Font()->SetName(Text());
  // Goes through SetText, so the completion rule applies to the dialog's name too if a link is
  // still editing.
  if (d->Execute()) SetText(d->Font()->Name());
}

void TdxBarFontNameCombo::DrawItem(TdxBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& R) {
  TCanvas* c = Canvas();
  // Index -1, the closed edit's own value, and entries without a face behind them are left to the
  // base, as is everything when the application draws the items.
  if (OnDrawItem().Assigned() || AIndex == -1 || !c || AIndex >= Items()->Count()) {
    TdxBarCustomCombo::DrawItem(APainter, AIndex, AState, R);
    return;
  }
  // The object slot is just the mark left by AddFontFace. Either picture can be null or empty, and
  // the name then starts at the row's left edge.
  TBitmap* glyph = Items()->Objects(AIndex) ? GTrueTypeGlyph.get() : GNonTrueTypeGlyph.get();
  c->FillRect(R);
  Integer left = R.left;
  if (glyph && !glyph->Empty()) {
    Integer gw = glyph->Width(), gh = glyph->Height();
    // Centred in the row: a picture 12 high in a row of 16 starts 2 pixels down.
    TRect g{R.left, R.top + (R.bottom - R.top - gh) / 2, R.left + gw, R.top + (R.bottom - R.top - gh) / 2 + gh};
    TdxBarGlyphSource src;
    src.Glyph = glyph;
    // A glyph taller than the row stays inside it, off its neighbours.
    HDC dc = c->Handle();
    Integer saved = SaveDC(dc);
    IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
    DrawBarGlyph(dc, g, c->Brush()->Handle(), src, TdxBarGlyphDrawFlags{});
    RestoreDC(dc, saved);
    left = g.right;
  }
  // The name's opaque background starts after the glyph, which it would otherwise cover.
  WriteVCentered(c, TRect{left, R.top, R.right, R.bottom}, left + 2, Items()->Strings(AIndex));
  if (AState.Contains(odFocused)) c->DrawFocusRect(R);
}

void TdxBarFontNameCombo::MeasureItemWidth(Integer AIndex, Integer& AWidth) {
  TdxBarCustomCombo::MeasureItemWidth(AIndex, AWidth);
  // The TrueType picture's width is added for both kinds of face; before the pictures are loaded
  // only the 1 pixel is added.
  AWidth += (GTrueTypeGlyph ? GTrueTypeGlyph->Width() : 0) + 1;
}
