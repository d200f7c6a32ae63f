/*
 * Cuts the three picture sheets of a ribbon colour scheme into numbered parts, and paints ribbon
 * elements from those parts and from colour tables. Build loads each sheet and CutSheet fills two
 * lookups from the element table: one by element and state, one by part ID. DrawSkinPart turns a
 * part number into a call of one drawing method, which then draws through DrawElementState or
 * DrawPartID, or fills with plain colours. The lookups call Finish before they read. On a screen
 * of few colours many methods take a simpler path with system colours, and GetPartColor answers
 * from a table of its own.
 */
#include "dxRibbonSkins.h"

#include "WinUser.h"
#include "cxDWMApi.h"
#include "dxOffice11.h"
#include "dxGDIPlusAPI.h"
#include "dxRibbonSkinElements.h"

#include <algorithm>
#include <memory>
#include <cstring>

namespace {

// Part index 0 counts as a real part, so a table left at zero would point every missing state at
// the first part. The table starts with the no-part mark instead.
TdxCustomRibbonSkin::TStateTable EmptyTable() {
  TdxCustomRibbonSkin::TStateTable t;
  t.fill(dxRibbonNoPart);
  return t;
}

}  // namespace

// Adds one part for each wanted state of an element and records it under the state and under the
// ID. An empty States means all of 0 to 8; an empty Positions means the pictures follow each
// other. For 10290, at y 155 with height 22, state 4 has position 1: it is cut at y 177 and gets
// ID 10294.
void TdxCustomRibbonSkin::AddElementStates(GpImage* Sheet, TStateTable& Table, Integer Interpolation,
                                           bool Downward, const std::vector<Integer>& States,
                                           const std::vector<Integer>& Positions, const TRect& Margins,
                                           Integer Base, const TRect& FirstRect) {
  // Only one of the two steps is other than 0, so the same shift below serves both directions.
  const Integer dx = Downward ? 0 : GetRectWidth(FirstRect), dy = Downward ? GetRectHeight(FirstRect) : 0;
  const bool noMargins = Margins.left == 0 && Margins.top == 0 && Margins.right == 0 && Margins.bottom == 0;
  size_t loaded = 0;
  // The walk is by ascending state while Positions is read by the count of states loaded so far.
  // The two lists match only when States ascends as well.
  for (Integer s = 0; s <= 8; ++s) {
    if (!States.empty() && std::find(States.begin(), States.end(), s) == States.end()) continue;
    // A list of positions that is too short gives the remaining states the first picture.
    const Integer p = Positions.empty() ? Integer(loaded) : (loaded < Positions.size() ? Positions[loaded] : 0);
    const TRect r = ShiftRect(FirstRect, dx * p, dy * p);
    Table[s] = noMargins ? AddImagePart(Sheet, r, Interpolation, "", Base + s)
                         : AddImagePartMargins(Sheet, r, Margins, Interpolation, "", Base + s);
    // A negative index gets no entry under the ID, so it cannot pass for a part there.
    if (Table[s] >= 0) FPartByID[Base + s] = Table[s];
    // The count moves on even when the part was not added, which keeps the later states in step
    // with their positions.
    ++loaded;
  }
}

// Goes through the whole element table and takes the rows of one sheet, so the order of rows
// within a sheet is the order in which its parts are added.
void TdxCustomRibbonSkin::CutSheet(GpBitmap* Sheet, char Kind) {
  for (const auto& e : dxRibbonSheets::Elements) {
    if (e.Sheet != Kind) continue;
    // Pinned positions are passed as such; running ones follow from the loaded states.
    std::vector<Integer> states, positions;
    // One colon anywhere in the text makes the whole list pinned. Bare states in it then pass the
    // running position that StatePositions worked out for them.
    const bool pinned = std::strchr(e.States, ':') != nullptr;
    for (const auto& sp : dxRibbonSheets::StatePositions(e.States)) {
      states.push_back(sp.State);
      if (pinned) positions.push_back(sp.Position);
    }
    // An existing table is kept and added to. Base 10254 needs this: the common sheet fills states
    // 2 and 4, and the ribbon sheet, cut later, adds state 0 to the same table.
    auto it = FStateParts.try_emplace(e.Base, EmptyTable()).first;
    AddElementStates(Sheet, it->second, e.Interpolation, e.Down, states, positions,
                     TRect{e.L, e.T, e.R, e.B}, e.Base, RectFromBounds(e.X, e.Y, e.W, e.H));
  }
}

// Does its work once. The flag is set before the sheets are cut, so a nested call made meanwhile
// returns at once instead of adding the parts again.
void TdxCustomRibbonSkin::Build() {
  if (FBuilt) return;
  FBuilt = true;
  // Pairs each loader with the letter its rows carry in the element table. A loader under the
  // wrong letter would have its sheet cut with another sheet's rectangles.
  struct TSheetStep {
    GpBitmap* (TdxCustomRibbonSkin::*Load)();
    char Kind;
  } steps[] = {{&TdxCustomRibbonSkin::LoadFormSheet, dxRibbonSheets::Form},
               {&TdxCustomRibbonSkin::LoadCommonSheet, dxRibbonSheets::Common},
               {&TdxCustomRibbonSkin::LoadRibbonSheet, dxRibbonSheets::Ribbon}};
  for (const TSheetStep& step : steps) {
    // The loader passes ownership of the bitmap to this pointer, which disposes of it at the end
    // of the step, after its parts have been cut.
    std::unique_ptr<GpBitmap, GpStatus (*)(GpImage*)> sheet((this->*step.Load)(), &GdipDisposeImage);
    CutSheet(sheet.get(), step.Kind);
  }
  HDC screen = GetDC(nullptr);
  // Eight bits per pixel or fewer, that is at most 256 colours, counts as low colour. The screen
  // is asked here, at build time, and not again at each drawing.
  FLowColor = GetDeviceCaps(screen, BITSPIXEL) < 9;
  ReleaseDC(nullptr, screen);
}

// The state is checked before it is used as an index, since the table has entries for 0 to 8 only.
// An unknown element and a state without a picture both answer dxRibbonNoPart.
Integer TdxCustomRibbonSkin::StatePart(Integer Element, Integer State) const {
  Finish();
  if (State < 0 || State > 8) return dxRibbonNoPart;
  auto it = FStateParts.find(Element);
  return it == FStateParts.end() ? dxRibbonNoPart : it->second[State];
}

// Returns a copy, so changing the result leaves the scheme as it was. An unknown element gives a
// table full of dxRibbonNoPart.
TdxCustomRibbonSkin::TStateTable TdxCustomRibbonSkin::StateTable(Integer Element) const {
  Finish();
  auto it = FStateParts.find(Element);
  return it == FStateParts.end() ? EmptyTable() : it->second;
}

// The caller owns the bitmap returned; Build disposes of it after cutting. The stream lives only
// for the length of this call.
GpBitmap* TdxCustomRibbonSkin::LoadSheet(const String& ResourceName) {
  TResourceStream stream(nullptr, ResourceName, "RCDATA");
  return LoadGdipImageFromStream(&stream);
}

GpBitmap* TdxCustomRibbonSkin::LoadCommonSheet() { return LoadSheet("RIBBONCOMMON"); }

namespace {
// The manager takes over the scheme only when AddSkin answers an index. On a negative answer the
// pointer keeps it and frees it on return.
template <class TScheme>
void AddScheme() {
  auto scheme = std::make_unique<TScheme>();
  if (BarSkinManager()->AddSkin(scheme.get()) >= 0) scheme.release();
}
}  // namespace

// The sheets are loaded and cut through GDI+, so without it no scheme is registered.
void RegisterRibbonSchemes() {
  if (!GdiPlusLoaded()) return;
  AddScheme<TdxBlueRibbonSkin>();
  AddScheme<TdxBlackRibbonSkin>();
  AddScheme<TdxSilverRibbonSkin>();
}

void UnregisterRibbonSchemes() {
  TdxBarSkinManager* manager = BarSkinManager();
  // Runs backwards because removing a skin moves the later ones down. The cast leaves skins of
  // other kinds in the manager.
  for (Integer i = manager->Count() - 1; i >= 0; --i)
    if (dynamic_cast<TdxCustomRibbonSkin*>(manager->Skins(i))) manager->RemoveSkin(manager->Skins(i));
}

// Hands over the two routines as a pair, so that whatever is registered through the loader can
// also be unregistered through it.
void InitializeRibbonSchemes() { SharedUnitsLoader()->RegisterUnit(&RegisterRibbonSchemes, &UnregisterRibbonSchemes); }

// ---------------------------------------------------------------------------------------------
// Unit routines

namespace {

// A negative colour is a system colour whose low byte is the index for GetSysColor: clBtnFace ends
// in 0x0F, which is COLOR_BTNFACE. Other values already have the layout of a COLORREF.
COLORREF RGBOfColor(TColor Color) { return Color < 0 ? GetSysColor(Color & 0xFF) : COLORREF(Color); }

void FillSolid(HDC DC, const TRect& R, TColor Color) {
  if (IsRectEmpty(&R)) return;
  HBRUSH b = CreateSolidBrush(RGBOfColor(Color));
  FillRect(DC, &R, b);
  DeleteObject(b);
}

// A solid triangle pointing in Direction (0 left, 1 down, 2 up, 3 right) centred in R.
void DrawTriangle(HDC DC, const TRect& R, Integer Direction, TColor Color) {
  // In a 9 x 9 rectangle pointing down, the depth is min(5, 9) = 5 and the base 9. The triangle
  // starts 2 pixels below the top, and its lines are 9, 7, 5, 3 and 1 pixels wide.
  const Integer w = GetRectWidth(R), h = GetRectHeight(R);
  if (w <= 0 || h <= 0) return;
  const bool vertical = Direction == 1 || Direction == 2;
  // Depth along the pointing direction; the base is 2 * depth - 1 wide.
  Integer depth = vertical ? std::min((w + 1) / 2, h) : std::min((h + 1) / 2, w);
  depth = std::max<Integer>(depth, 1);
  HBRUSH b = CreateSolidBrush(RGBOfColor(Color));
  // The size across the pointing direction is 2 * depth - 1 and along it depth, so the two offsets
  // swap their terms between vertical and horizontal arrows.
  const Integer cx = R.left + (w - (vertical ? 2 * depth - 1 : depth)) / 2;
  const Integer cy = R.top + (h - (vertical ? depth : 2 * depth - 1)) / 2;
  // Each step draws a strip one pixel thick, starting at the base and losing a pixel at both ends.
  // Up and left arrows have their base at the far side, so their strips are counted back from
  // there.
  for (Integer i = 0; i < depth; ++i) {
    TRect line;
    switch (Direction) {
      case 1: line = TRect{cx + i, cy + i, cx + 2 * depth - 1 - i, cy + i + 1}; break;
      case 2: line = TRect{cx + i, cy + depth - 1 - i, cx + 2 * depth - 1 - i, cy + depth - i}; break;
      case 3: line = TRect{cx + i, cy + i, cx + i + 1, cy + 2 * depth - 1 - i}; break;
      default: line = TRect{cx + depth - 1 - i, cy + i, cx + depth - i, cy + 2 * depth - 1 - i}; break;
    }
    FillRect(DC, &line, b);
  }
  DeleteObject(b);
}

TRect Inset(const TRect& R, Integer L, Integer T, Integer Rt, Integer B) {
  return TRect{R.left + L, R.top + T, R.right - Rt, R.bottom - B};
}

// A square of side min(w, h)... here of a given side at the right end of R, full height.
TRect RightSquare(const TRect& R) {
  // The side is the height of R. When R is narrower than it is high, the square reaches past its
  // left edge.
  const Integer side = GetRectHeight(R);
  return TRect{R.right - side, R.top, R.right, R.bottom};
}

}  // namespace

void DrawRibbonArrow(HDC DC, const TRect& R, Integer Direction, TColor Color) { DrawTriangle(DC, R, Direction, Color); }

// Cuts the wanted border strips off R one after the other and fills what is left. With width 1 and
// all sides, a 10 x 10 rectangle gives a left strip of 1 x 10, a top of 9 x 1, a right of 1 x 9, a
// bottom of 8 x 1 and an 8 x 8 inside. No pixel is painted twice. R is passed by value, so the
// caller's rectangle stays whole.
void FillFramedRect(HDC DC, TRect R, TColor FillColor, Integer BorderWidth, Integer Sides, TColor BorderColor) {
  if (IsRectEmpty(&R)) return;
  // Strip returns the border piece and shrinks the rectangle it was given by that piece. Each
  // piece is limited to what remains, so a border wider than the rectangle does not spill over.
  struct TSide {
    Integer Bit;
    TRect (*Strip)(TRect&, Integer);
  } sides[] = {
      {dxSideLeft, [](TRect& r, Integer w) { TRect s{r.left, r.top, std::min(r.left + w, r.right), r.bottom}; r.left = s.right; return s; }},
      {dxSideTop, [](TRect& r, Integer w) { TRect s{r.left, r.top, r.right, std::min(r.top + w, r.bottom)}; r.top = s.bottom; return s; }},
      {dxSideRight, [](TRect& r, Integer w) { TRect s{std::max(r.right - w, r.left), r.top, r.right, r.bottom}; r.right = s.left; return s; }},
      {dxSideBottom, [](TRect& r, Integer w) { TRect s{r.left, std::max(r.bottom - w, r.top), r.right, r.bottom}; r.bottom = s.top; return s; }},
  };
  // A side that is not asked for is not cut off either, so the inside colour then runs to that
  // edge.
  for (const TSide& side : sides)
    if (Sides & side.Bit) FillSolid(DC, side.Strip(R, BorderWidth), BorderColor);
  // With clNone only the border is drawn and the inside keeps what was there.
  if (FillColor != clNone) ::FillSolid(DC, R, FillColor);
}

// Takes the rectangle out of the clipping region, so that later fills can cover a larger area
// without touching what was just drawn. The exclusion stays on the DC after the call.
void ExcludeRect(HDC DC, const TRect& R) { ExcludeClipRect(DC, R.left, R.top, R.right, R.bottom); }

// DrawFormBorders uses this to choose the picture of the bottom border and to decide how far down
// the side borders run.
bool IsFormSizeFixed(const TdxRibbonFormData& Data) {
  return Data.Border == bsSingle || Data.Border == bsDialog || Data.Border == bsToolWindow || Data.StyleByte == 1;
}

// The first table that lists the key decides, even if it has nothing for the state. Within it an
// exact state wins over the entry for -1, wherever that stands. In Blue, key 51 gives 0xFBF3EC for
// state 2 and 0xF8E6D4 for state 0, while key 12 has no entry for state 6 and none for -1, so it
// gives dxRibbonNoColor.
TColor LookUpSchemeColor(std::initializer_list<const std::vector<TdxRibbonSchemeColor>*> Tables, Integer Key,
                         Integer State) {
  for (const auto* table : Tables) {
    bool listed = false;
    TColor fallback = dxRibbonNoColor;
    for (const TdxRibbonSchemeColor& c : *table) {
      if (c.Key != Key) continue;
      listed = true;
      if (c.State == State) return c.Color;
      if (c.State == -1) fallback = c.Color;
    }
    // Stopping here keeps a scheme's own incomplete key from being filled up with colours of the
    // next table.
    if (listed) return fallback;
  }
  return dxRibbonNoColor;
}

// ---------------------------------------------------------------------------------------------
// Colour tables

namespace dxRibbonColors {

namespace {
// Values for states 2 to 5 and 8.
std::vector<TdxRibbonSchemeColor> Upper(Integer Key, TColor Color) {
  // States 6 and 7 are left out. Keys 9 and 10, which are built with this, therefore answer
  // dxRibbonNoColor for them.
  return {{Key, 2, Color}, {Key, 3, Color}, {Key, 4, Color}, {Key, 5, Color}, {Key, 8, Color}};
}
// Keeps the order of the parts, which matters only for a key and state listed twice: the first
// exact entry is the one found.
std::vector<TdxRibbonSchemeColor> Join(std::initializer_list<std::vector<TdxRibbonSchemeColor>> Parts) {
  std::vector<TdxRibbonSchemeColor> out;
  for (const auto& p : Parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Text colours: grey for disabled (1) and disabled-active (8), the scheme's colour otherwise.
std::vector<TdxRibbonSchemeColor> Text(Integer Key, TColor Grey, TColor Color) {
  return {{Key, 1, Grey}, {Key, 8, Grey}, {Key, -1, Color}};
}
// Must stay above the tables that copy it, because the objects of a source file are initialised in
// the order they are written.
const std::vector<TdxRibbonSchemeColor> Menu425{{425, 3, 0x85B6CA}, {425, 8, 0xCDCDCD}};
}  // namespace

// Asked after a scheme's own tables. Colours here have blue in the high byte and red in the low
// one: 0x3694F2 is red 0xF2, green 0x94, blue 0x36.
const std::vector<TdxRibbonSchemeColor> Shared{
    {56, -1, 0xFAFAFA},  {67, 2, 0x3694F2},   {67, 6, 0x1048EF},   {67, 7, 0x3695F2},
    {68, 2, 0x94E2FF},   {68, 6, 0x94E2FF},   {68, 7, 0x95E3FF},   {375, -1, 0xF7F7F7},
    {395, -1, 0xEEEAE9}, {420, -1, 0xBDB6A5}, {451, -1, 0xF5F5F5},
};

// Key 66 has entries for states 0 and 2 only, in step with CheckSelectionColorState, which refuses
// other states before the lookup.
const std::vector<TdxRibbonSchemeColor> Blue = Join({
    {{9, 0, 0xFBF2EA}, {9, 1, 0xEFEFEF}}, Upper(9, 0xFFFFFF),
    {{10, 0, 0xDEC1AB}, {10, 1, 0xC6BBB1}}, Upper(10, 0xE1C7B3),
    {{12, 0, 0xDEC1AB}, {12, 1, 0xC6BBB1}, {12, 8, 0xC6BBB1}, {12, 2, 0x99CEDB}, {12, 3, 0xDEC7AD},
     {12, 4, 0x45667B}, {12, 5, 0x6B99A5}},
    {{19, -1, 0xDAD5D2}, {20, -1, 0xEFE7DE}, {41, -1, 0xDDBB9E}},
    {{51, 2, 0xFBF3EC}, {51, 3, 0xFBF3EC}, {51, -1, 0xF8E6D4}, {52, -1, 0xEDD0B9}},
    {{64, -1, 0x6E1500}, {66, 0, 0x6E1500}, {66, 2, 0xFF6600}},
    Text(335, 0x8D8D8D, 0x8B4215), Text(362, 0xA7A7A7, 0x6E1500), Menu425,
    {{455, -1, 0xEDD3BE}, {456, -1, 0xFFFFFF}, {457, -1, 0xCAAF9B}, {10018, -1, 0xEBC3A4},
     {10065, -1, 0xFFDBBF}, {10066, -1, 0xF3E2D5}, {10098, -1, 0x805D45}, {10099, -1, 0xE8C9B1},
     {10130, 0, 0xAA6A3E}, {10130, -1, 0xA0A0A0}, {10131, 0, 0x797069}, {10131, -1, 0xA0A0A0},
     {10132, -1, 0x8B4215}, {10133, -1, 0x8B4215}, {10134, -1, 0xAA6A3E},
     {10138, 0, 0x8B4215}, {10138, 2, 0x8B4215}, {10138, -1, 0x8D8D8D}},
});

// Silver reads this table too for keys it does not list, so a change to keys such as 9, 10 or 12
// changes both schemes.
const std::vector<TdxRibbonSchemeColor> Black = Join({
    {{9, 0, 0xE8E8E8}, {9, 1, 0xEFEFEF}}, Upper(9, 0xFFFFFF),
    {{10, 0, 0x898989}, {10, 1, 0xCCCCCC}}, Upper(10, 0x898989),
    {{12, 0, 0x898989}, {12, 1, 0xCCCCCC}, {12, 8, 0xCCCCCC}, {12, 2, 0x99CEDB}, {12, 3, 0xB7B7B7},
     {12, 4, 0x45667B}, {12, 5, 0x6B99A5}},
    {{19, -1, 0xDAD5D2}, {20, -1, 0xEFEBEF}, {41, -1, 0xA49991}},
    {{51, 2, 0xF7F7F7}, {51, 3, 0xF7F7F7}, {51, -1, 0xE2E2DA}, {52, -1, 0xACACAC}},
    {{64, -1, 0x464646}, {66, 0, 0xFFFFFF}, {66, 2, 0x32D2FF}},
    Text(335, 0x8D8D8D, 0x464646), Text(362, 0xA7A7A7, 0x464646), Menu425,
    {{455, -1, 0x504F4F}, {456, -1, 0x716C6B}, {457, -1, 0x414243}, {10018, -1, 0x696969},
     {10065, -1, 0x535353}, {10066, -1, 0x626262}, {10098, -1, 0x252525}, {10099, -1, 0xCCCCCC},
     {10130, 0, 0xFFD1AE}, {10130, -1, 0xE1E1E1}, {10131, 0, 0xFFFFFF}, {10131, -1, 0xE1E1E1},
     {10132, 3, 0x000000}, {10132, -1, 0xFFFFFF}, {10133, -1, 0x464646}, {10134, -1, 0xFFFFFF},
     {10138, 0, 0xFFFFFF}, {10138, 2, 0x000000}, {10138, -1, 0xC2C2C2}},
});

// Silver answers from its own list first and falls back to Black's (edit colours and the like).
const std::vector<TdxRibbonSchemeColor> Silver = Join({
    {{51, 2, 0xF2F1F0}, {51, 3, 0xF2F1F0}, {51, -1, 0xECEAE8}},
    {{52, 2, 0xA4A4A4}, {52, 3, 0xA4A4A4}, {52, -1, 0xB8B1A9}},
    {{64, -1, 0x5C534C}, {66, 0, 0xFFFFFF}, {66, 2, 0x32D2FF}},
    Text(335, 0x8D8D8D, 0x5C534C), Text(362, 0xA7A7A7, 0x5C534C), Menu425,
    {{455, -1, 0xD8D2CD}, {456, -1, 0xFAFAFA}, {457, -1, 0xB4AEA9}, {10018, -1, 0xB5AEAA},
     {10065, -1, 0xDDD4D0}, {10066, -1, 0x808080},
     // a dark grey of the Silver sheet for the size grip
     {10098, -1, 0x7E7767}, {10099, -1, 0xD9D0CD},
     {10130, 0, 0xAA6E35}, {10130, -1, 0x8A8A8A}, {10131, 0, 0x6A625C}, {10131, -1, 0x8A8A8A},
     {10132, -1, 0x595453}, {10133, -1, 0x5C534C}, {10134, -1, 0x5C534C},
     {10138, 0, 0x595453}, {10138, 2, 0x595453}, {10138, -1, 0x8D8D8D}},
});

namespace {
// Other serves every state except 0 and 1, not just state 2, since it is stored under -1.
std::vector<TdxRibbonSchemeColor> States012(Integer Key, TColor S0, TColor S1, TColor Other) {
  return {{Key, 0, S0}, {Key, 1, S1}, {Key, -1, Other}};
}
}  // namespace

// Used alone: GetPartColor does not go on from here to the scheme's table or to the shared one.
// Entries may be system colours, which GetPartColor resolves before returning them.
const std::vector<TdxRibbonSchemeColor> LowColor = Join({
    States012(10, clBtnShadow, clBtnShadow, 0xFFFFFF), States012(12, clBtnShadow, clBtnShadow, 0xFFFFFF),
    {{10018, -1, clBtnShadow}, {19, -1, 0xDAD5D2}, {20, -1, 0xEFE7DE}, {41, -1, 0xDDBB9E}},
    States012(64, clMenuText, clGrayText, clHighlightText), States012(362, clMenuText, clGrayText, clHighlightText),
    {{67, -1, clHighlight}, {68, -1, clHighlight}},
    States012(335, clWindowText, clGrayText, clHighlightText),
    States012(10133, clWindowText, clGrayText, clHighlightText),
    States012(10138, clWindowText, clGrayText, clHighlightText),
    {{10134, -1, clWindowText}}, Menu425,
    {{455, -1, 0xEDD3BE}, {456, -1, 0xFFFFFF}, {457, -1, 0xCAAF9B}, {10066, -1, 0xF3E2D5}},
    {{10130, 0, clCaptionText}, {10130, -1, clInactiveCaptionText}, {10131, 0, clCaptionText},
     {10131, -1, clInactiveCaptionText}, {10132, 0, clWindowText}, {10132, -1, clHighlightText}},
});

}  // namespace dxRibbonColors

TColor TdxCustomRibbonSkin::SchemeColor(Integer Key, Integer State) const {
  // What a scheme without a table of its own answers for the text colours.
  switch (Key) {
    // Going back through GetPartColor keeps the low colour table in force. In full colour, a
    // scheme that keeps this version gets dxRibbonNoColor for key 64, because key 362 answers that
    // for state 0.
    case 64: return GetPartColor(362, 0);
    case 335: return State == 1 || State == 8 ? 0x8D8D8D : GetPartColor(10133, 0);
    case 362: return State == 1 || State == 8 ? 0xA7A7A7 : dxRibbonNoColor;
    default: return LookUpSchemeColor({&dxRibbonColors::Shared}, Key, State);
  }
}

namespace {
// Key 66 has colours for the normal and the pressed state only; asking for another is the
// caller's fault.
void CheckSelectionColorState(Integer Key, Integer State) {
  // Reached only in full colour. In low colour GetPartColor answers before it asks the scheme, and
  // key 66, missing from that table, gives the button face for any state.
  if (Key == 66 && State != 0 && State != 2) throw Exception(String());
}
}  // namespace

TColor TdxBlueRibbonSkin::SchemeColor(Integer Key, Integer State) const {
  CheckSelectionColorState(Key, State);
  return LookUpSchemeColor({&dxRibbonColors::Blue, &dxRibbonColors::Shared}, Key, State);
}

TColor TdxBlackRibbonSkin::SchemeColor(Integer Key, Integer State) const {
  CheckSelectionColorState(Key, State);
  return LookUpSchemeColor({&dxRibbonColors::Black, &dxRibbonColors::Shared}, Key, State);
}

// Key 9 is not in Silver's list, so state 0 gives Black's 0xE8E8E8. Key 52 is in it, so Black's
// entry for 52 is not consulted. Key 67 is in neither and comes from the shared table.
TColor TdxSilverRibbonSkin::SchemeColor(Integer Key, Integer State) const {
  CheckSelectionColorState(Key, State);
  return LookUpSchemeColor({&dxRibbonColors::Silver, &dxRibbonColors::Black, &dxRibbonColors::Shared}, Key, State);
}

// Full colour passes straight on to the scheme. Low colour tells two gaps apart: a key missing
// from its table gives the button face, while a listed key without the state gives
// dxRibbonNoColor, as key 425 does for state 0.
TColor TdxCustomRibbonSkin::GetPartColor(Integer Key, Integer State) const {
  if (!LowColor()) return SchemeColor(Key, State);
  bool listed = false;
  for (const auto& c : dxRibbonColors::LowColor) listed = listed || c.Key == Key;
  if (!listed) return TColor(ColorToRGB(clBtnFace));
  const TColor c = LookUpSchemeColor({&dxRibbonColors::LowColor}, Key, State);
  // The no-colour mark is returned unchanged, because converting it would turn it into an ordinary
  // colour that callers could not recognise.
  return c == dxRibbonNoColor ? c : TColor(ColorToRGB(c));
}

// ---------------------------------------------------------------------------------------------
// Drawing

Integer TdxCustomRibbonSkin::PartIndexByID(Integer ID) const {
  // An ID that no element row produced answers dxRibbonNoPart, so callers can ask for any number.
  Finish();
  auto it = FPartByID.find(ID);
  return it == FPartByID.end() ? dxRibbonNoPart : it->second;
}

// Draws the picture in low colour as well. A method that wants plain colours there has to test
// LowColor before calling this. An unknown ID draws nothing.
void TdxCustomRibbonSkin::DrawPartID(Integer ID, HDC DC, const TRect& R, Byte Alpha) {
  const Integer index = PartIndexByID(ID);
  if (index != dxRibbonNoPart) Parts(index)->Draw(DC, R, Alpha);
}

// States 2, 6 and 7 are filled with the highlight colour inside a white frame. State 4 has the
// same fill inside a shadow frame, and the remaining states show the button face inside a shadow
// frame.
void TdxCustomRibbonSkin::LowColorStateFrame(HDC DC, const TRect& R, Integer State) {
  if (State == 2 || State == 6 || State == 7)
    FillFramedRect(DC, R, clHighlight, 1, dxSidesAll, clWhite);
  else
    FillFramedRect(DC, R, State == 4 ? clHighlight : clBtnFace, 1, dxSidesAll, clBtnShadow);
}

// The part is looked up even in low colour, where its picture is not used: a state without a
// picture draws nothing in either mode. That is why a small button (10290), whose states start at
// 2, gets no frame in state 0.
void TdxCustomRibbonSkin::DrawElementState(Integer Element, HDC DC, Integer State, const TRect& R) {
  const Integer index = StatePart(Element, State);
  if (index == dxRibbonNoPart) return;
  if (LowColor())
    LowColorStateFrame(DC, R, State);
  else
    Parts(index)->Draw(DC, R, 255);
}

void TdxCustomRibbonSkin::LowColorDrawApplicationButton(HDC DC, const TRect& R, Integer State) {
  // The first pen is 3 pixels wide and reaches a pixel to either side of the ellipse's outline.
  // The inset keeps that ring inside R.
  const TRect e{R.left + 1, R.top + 1, R.right - 2, R.bottom - 2};
  HPEN pen = CreatePen(PS_SOLID, 3, RGBOfColor(State == 2 ? clBtnShadow : clWhite));
  HBRUSH brush = CreateSolidBrush(RGBOfColor(State > 0 ? clHighlight : clBtnFace));
  HGDIOBJ oldPen = SelectObject(DC, pen), oldBrush = SelectObject(DC, brush);
  Ellipse(DC, e.left, e.top, e.right, e.bottom);
  HPEN outline = CreatePen(PS_SOLID, 1, 0);
  SelectObject(DC, outline);
  // The second ellipse adds only a thin black outline. With the null brush it leaves the fill and
  // the ring of the first in place.
  SelectObject(DC, GetStockObject(NULL_BRUSH));
  Ellipse(DC, e.left, e.top, e.right, e.bottom);
  // The DC's own pen and brush go back before anything is deleted, because GDI does not delete an
  // object that is still selected into a DC.
  SelectObject(DC, oldPen);
  SelectObject(DC, oldBrush);
  DeleteObject(pen);
  DeleteObject(outline);
  DeleteObject(brush);
}

void TdxCustomRibbonSkin::LowColorDrawMenuFrame(HDC DC, const TRect& R) {
  FillFramedRect(DC, R, clMenu, 1, dxSidesAll, clBlack);
}

// Paints the frame from the outside edges of the form's bounds: a light line on the left, dark
// ones on the right and at the bottom, and the button face between. The fills overlap, so later
// lines must stay after the bands they cover.
void TdxCustomRibbonSkin::LowColorDrawFormFrame(HDC DC, const TRect& Borders, const TdxRibbonFormData& Data) {
  const TRect& b = Data.Bounds;
  TRect left{b.left, b.top, b.left + Borders.left, b.bottom};
  FillFramedRect(DC, left, clBtnFace, std::min<Integer>(2, Borders.left), dxSideLeft, clBtnHighlight);
  TRect right{b.right - Borders.right, b.top, b.right, b.bottom};
  FillSolid(DC, right, clBtnFace);
  FillSolid(DC, TRect{b.right - 1, b.top, b.right, b.bottom}, cl3DDkShadow);
  // With a border only one pixel wide this column would lie inside the form's content, so it is
  // left out.
  if (Borders.right > 1) FillSolid(DC, TRect{b.right - 2, b.top, b.right - 1, b.bottom}, clBtnShadow);
  // The side bands run down to the dark last line unbroken; only the bottom border between them
  // takes the face colour.
  FillSolid(DC, TRect{left.right, b.bottom - Borders.bottom, right.left, b.bottom - 1}, clBtnFace);
  // Drawn last and over the full width, so it also covers the lowest pixels of both side bands.
  FillSolid(DC, TRect{b.left, b.bottom - 1, b.right, b.bottom}, cl3DDkShadow);
}

void TdxCustomRibbonSkin::LowColorDrawCaptionButton(HDC DC, const TRect& R, Integer State, Integer Kind) {
  // Kind indexes this list in the order minimise, maximise, restore, close, help, the same order
  // as CaptionGlyphElements.
  static constexpr UINT kinds[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE,
                                   DFCS_CAPTIONHELP};
  TRect r = Inset(R, 1, 2, 1, 0);
  // The clamp keeps the index inside the list: a kind above 4 draws the help button and one below
  // 0 the minimise button.
  DrawFrameControl(DC, &r, DFC_CAPTION, kinds[std::clamp<Integer>(Kind, 0, 4)] | (State == 2 ? DFCS_PUSHED : 0));
}

void TdxCustomRibbonSkin::LowColorDrawFormCaption(HDC DC, const TRect& R, const TdxRibbonFormData& Data) {
  if (Data.State != wsMaximized) {
    // The two top lines are drawn first and taken out of the clipping region, so the caption fill
    // below can cover all of R without hiding them. A maximised form has no such lines.
    const TRect top{R.left, R.top, R.right, R.top + 1}, next{R.left, R.top + 1, R.right, R.top + 2};
    FillSolid(DC, top, clBtnHighlight);
    ExcludeRect(DC, top);
    FillSolid(DC, next, clBtnFace);
    ExcludeRect(DC, next);
  }
  FillSolid(DC, R, Data.Active ? clActiveCaption : clInactiveCaption);
}

// The range check matters because the IDs go on with other elements: 10067 + 3 would be 10070, the
// frame of the application menu.
void TdxCustomRibbonSkin::DrawApplicationButton(HDC DC, const TRect& R, Integer State) {
  if (LowColor())
    LowColorDrawApplicationButton(DC, R, State);
  else if (State >= 0 && State <= 2)
    DrawPartID(10067 + State, DC, R);
}

// State 2 borrows the small button's picture; every other state shows the same single picture.
void TdxCustomRibbonSkin::DrawApplicationMenuButton(HDC DC, const TRect& R, Integer State) {
  if (State == 2)
    DrawElementState(10290, DC, 2, R);
  else
    DrawPartID(10089, DC, R);
}

void TdxCustomRibbonSkin::DrawApplicationMenuFrame(HDC DC, const TRect& R) {
  if (LowColor()) LowColorDrawMenuFrame(DC, R);
  else DrawPartID(10070, DC, R);
}

void TdxCustomRibbonSkin::DrawApplicationMenuContent(HDC DC, const TRect& R) {
  if (LowColor()) FillSolid(DC, R, clMenu);
  else DrawPartID(10071, DC, R);
}

void TdxCustomRibbonSkin::DrawApplicationMenuButtonsArea(HDC DC, const TRect& R) {
  if (LowColor()) FillSolid(DC, R, clMenu);
  else DrawPartID(10072, DC, R);
}

// In low colour the triangle is black in every state. In full colour all nine states have a
// picture, some of them shared.
void TdxCustomRibbonSkin::DrawDropDownGlyph(HDC DC, const TRect& R, Integer State) {
  if (LowColor()) DrawTriangle(DC, R, 1, clBlack);
  else DrawElementState(10218, DC, State, R);
}

void TdxCustomRibbonSkin::DrawArrowDown(HDC DC, const TRect& R) {
  if (LowColor()) DrawTriangle(DC, R, 1, clBlack);
  else DrawPartID(10079, DC, R);
}

void TdxCustomRibbonSkin::DrawArrowRight(HDC DC, const TRect& R) {
  if (LowColor()) DrawTriangle(DC, R, 3, clBlack);
  else DrawPartID(10080, DC, R);
}

void TdxCustomRibbonSkin::DrawMenuSeparatorStrip(HDC DC, const TRect& R, Integer State) {
  DrawElementState(10344, DC, State, R);
}

// Parts 470, 480, 490 and 500 draw nothing in low colour. For 480 and 500 the test is also needed
// to keep DrawElementState from painting its framed box.
void TdxCustomRibbonSkin::DrawPart470(HDC DC, const TRect& R) {
  if (!LowColor()) DrawPartID(10084, DC, R);
}
void TdxCustomRibbonSkin::DrawPart480(HDC DC, const TRect& R, Integer State) {
  if (!LowColor()) DrawElementState(10353, DC, State, R);
}
void TdxCustomRibbonSkin::DrawPart490(HDC DC, const TRect& R) {
  if (!LowColor()) DrawPartID(10085, DC, R);
}
void TdxCustomRibbonSkin::DrawPart500(HDC DC, const TRect& R, Integer State) {
  if (!LowColor()) DrawElementState(10362, DC, State, R);
}

void TdxCustomRibbonSkin::DrawPart1000(HDC DC, const TRect& R, Integer State) {
  // These are the states for which element 10263 has a picture. Any other, such as 1, is drawn as
  // state 0.
  const bool own = State == 0 || State == 2 || State == 3 || State == 4;
  const Integer drawn = own ? State : 0;
  // In low colour the frame shows the state asked for, though the picture falls back to normal.
  if (LowColor()) {
    if (StatePart(10263, drawn) != dxRibbonNoPart) LowColorStateFrame(DC, R, State);
    return;
  }
  DrawElementState(10263, DC, drawn, R);
}

void TdxCustomRibbonSkin::DrawPart1001(HDC DC, const TRect& R, Integer State) { DrawElementState(10272, DC, State, R); }
void TdxCustomRibbonSkin::DrawComboListBorder(HDC DC, const TRect& R) { DrawPartID(10073, DC, R); }
// Every scheme here takes this colour from the shared table, 0xFAFAFA. In low colour the key is
// not listed, so the fill is the button face.
void TdxCustomRibbonSkin::FillPart56(HDC DC, const TRect& R) { FillSolid(DC, R, GetPartColor(56, 0)); }

// In a rectangle 12 pixels high the inset leaves 12 - 3 - 2 = 7, so the 7 x 7 glyph is drawn at
// its own size, one pixel from the right edge.
void TdxCustomRibbonSkin::DrawPart60(HDC DC, const TRect& R) { DrawPartID(10123, DC, RightSquare(Inset(R, 0, 3, 1, 2))); }
void TdxCustomRibbonSkin::DrawPart58(HDC DC, const TRect& R) { DrawPartID(10121, DC, R); }
void TdxCustomRibbonSkin::DrawPart59(HDC DC, const TRect& R) { DrawPartID(10122, DC, RightSquare(Inset(R, 0, 1, 3, 2))); }
void TdxCustomRibbonSkin::DrawPart57(HDC DC, const TRect& R) { DrawPartID(10120, DC, R); }

namespace {
// Glyph 10124 is 18 x 7: kept in proportion to the height and centred across.
TRect WideGlyphRect(const TRect& R) {
  // Multiplying before dividing keeps the proportion: a height of 10 gives 180 / 7 = 25, where
  // dividing first would give 20. A height of 14 gives 36, and in a width of 50 the glyph starts 7
  // pixels in.
  const Integer w = GetRectHeight(R) * 18 / 7;
  const Integer left = R.left + (GetRectWidth(R) - w) / 2;
  return TRect{left, R.top, left + w, R.bottom};
}
}  // namespace

// Parts 62 and 61 show the same picture. This one leaves out the top row and the other the bottom
// row, so the two sit a pixel apart.
void TdxCustomRibbonSkin::DrawPart62(HDC DC, const TRect& R) { DrawPartID(10124, DC, WideGlyphRect(Inset(R, 0, 1, 0, 0))); }
void TdxCustomRibbonSkin::DrawPart61(HDC DC, const TRect& R) { DrawPartID(10124, DC, WideGlyphRect(Inset(R, 0, 0, 0, 1))); }
void TdxCustomRibbonSkin::DrawPart11(HDC DC, const TRect& R, Integer State) { DrawElementState(10281, DC, State, R); }

// Draws the edges beside the caption, then the bottom border, then the sides between them. With
// bounds of 300 x 200, a caption of 30 and no top border, the sides run from 30 to 199 on a
// sizeable form and to 200 on a fixed one. Without a caption height the upper edges are skipped.
void TdxCustomRibbonSkin::DrawFormBorders(HDC DC, const TRect& Borders, const TdxRibbonFormData& Data,
                                          Integer CaptionHeight) {
  if (LowColor()) return LowColorDrawFormFrame(DC, Borders, Data);
  const TRect& b = Data.Bounds;
  const Integer active = Data.Active ? 0 : 1;
  if (CaptionHeight > 0) {
    DrawElementState(10004, DC, active, TRect{b.left, b.top, b.left + Borders.left, b.top + CaptionHeight});
    DrawElementState(10006, DC, active, TRect{b.right - Borders.right, b.top, b.right, b.top + CaptionHeight});
  }
  const TRect bottom{b.left, b.bottom - Borders.bottom, b.right, b.bottom};
  const bool fixed = IsFormSizeFixed(Data);
  // A bottom border of one pixel has no room for the corner picture and takes the plain line.
  if (Borders.bottom < 2) {
    DrawElementState(10012, DC, active, bottom);
  } else {
    DrawElementState(fixed ? 10016 : 10014, DC, active, bottom);
    // The corners belong to the bottom picture. Excluding it lets the sides run down past it
    // without painting over them.
    ExcludeRect(DC, bottom);
  }
  const Integer top = b.top + CaptionHeight + Borders.top, end = fixed ? b.bottom : b.bottom - 1;
  DrawElementState(10008, DC, active, TRect{b.left, top, b.left + Borders.left, end});
  DrawElementState(10010, DC, active, TRect{b.right - Borders.right, top, b.right, end});
}

namespace {
// Indexed by the button's kind. The close glyph is at 3, which DrawMdiButton relies on when it
// picks glyphs by number.
constexpr Integer CaptionGlyphElements[] = {10023, 10027, 10031, 10035, 10039};
TRect CaptionGlyphRect(const TRect& R) {
  // Glyphs are 9 x 9 and are drawn unscaled, one pixel below the centre. In a 25 x 25 button the
  // glyph starts 8 pixels from the left and 9 from the top.
  const Integer x = R.left + (GetRectWidth(R) - 9) / 2, y = R.top + (GetRectHeight(R) - 9) / 2 + 1;
  return TRect{x, y, x + 9, y + 9};
}
// The glyph elements have pictures for states 0 to 3 only, so 4 shares the picture of 3 and
// anything else falls back to the normal one.
Integer CaptionGlyphSubState(Integer State) {
  switch (State) {
    case 1: return 1;
    case 2: return 2;
    case 3: case 4: return 3;
    default: return 0;
  }
}
}  // namespace

void TdxCustomRibbonSkin::DrawFormCaptionButton(HDC DC, const TRect& R, Integer State, Integer Kind) {
  if (LowColor()) return LowColorDrawCaptionButton(DC, R, State, Kind);
  // The background has three pictures, numbered 0 to 2, for the button states 1, 2 and 4. The
  // other states show the glyph alone, straight on the caption.
  const Integer background = State == 1 ? 0 : State == 2 ? 1 : State == 4 ? 2 : -1;
  if (background >= 0) DrawElementState(10020, DC, background, R);
  if (Kind >= 0 && Kind <= 4) DrawElementState(CaptionGlyphElements[Kind], DC, CaptionGlyphSubState(State), CaptionGlyphRect(R));
}

void TdxCustomRibbonSkin::DrawFormCaption(HDC DC, const TRect& R, const TdxRibbonFormData& Data) {
  if (LowColor()) return LowColorDrawFormCaption(DC, R, Data);
  const Integer active = Data.Active ? 0 : 1;
  switch (Data.State) {
    // Element 10002 is cut from the middle of the picture of 10000, between its side margins, so a
    // maximised caption has no left and right edges.
    case wsMaximized: DrawElementState(10002, DC, active, R); break;
    case wsMinimized:
      // The last row is left for the border line drawn next, so a minimised form's caption
      // includes its own bottom border.
      DrawElementState(10000, DC, active, Inset(R, 0, 0, 0, 1));
      DrawElementState(10012, DC, active, TRect{R.left, R.bottom - 1, R.right, R.bottom});
      break;
    default: DrawElementState(10000, DC, active, R); break;
  }
}

void TdxCustomRibbonSkin::DrawFormBorderPart(HDC DC, const TRect& R, Integer Side, Integer SubPart, bool Active,
                                             bool Caption) {
  if (LowColor()) return FillSolid(DC, R, clBtnFace);
  // Each element holds four pictures: two subparts for an active form, then the same two for an
  // inactive one. SubPart must therefore be 0 or 1. Side 0 of the caption with SubPart 1 on an
  // inactive form is state 3 of 10100.
  const Integer element = Caption ? (Side == 0 ? 10100 : 10108) : (Side == 0 ? 10104 : 10112);
  DrawElementState(element, DC, SubPart + (Active ? 0 : 2), R);
}

// Translates caption button states into those of the small button: 1 becomes 2 and 2 becomes 4.
// Any other state gets a flat fill.
void TdxCustomRibbonSkin::DrawMdiButtonBackground(HDC DC, const TRect& R, Integer State) {
  if (State == 1) DrawSmallButton(DC, R, 2);
  else if (State == 2) DrawSmallButton(DC, R, 4);
  else FillPart10065(DC, R);
}

void TdxCustomRibbonSkin::DrawHelpButtonGlyph(HDC DC, const TRect& R) {
  // The glyph keeps its 16 x 16 size and is centred, so a smaller rectangle would have it stick
  // out evenly.
  const Integer x = R.left + (GetRectWidth(R) - 16) / 2, y = R.top + (GetRectHeight(R) - 16) / 2;
  DrawPartID(10088, DC, TRect{x, y, x + 16, y + 16});
}

void TdxCustomRibbonSkin::DrawPart65(HDC DC, const TRect& R) { DrawPartID(10125, DC, R); }
void TdxCustomRibbonSkin::DrawPart63(HDC DC, const TRect& R) { DrawPartID(10126, DC, R); }

namespace {
// Turns the button states 2 and 4 into the offsets 1 and 2 of elements whose three pictures follow
// each other. Every other state uses the first.
Integer CollapsedIndex(Integer State) { return State == 2 ? 1 : State == 4 ? 2 : 0; }
}  // namespace

// The offset is added to the ID directly: side 0 in state 4 draws part 10452 + 2 = 10454.
void TdxCustomRibbonSkin::DrawCollapsedGroupEdge(HDC DC, const TRect& R, Integer State, Integer Side) {
  DrawPartID((Side == 0 ? 10452 : 10443) + CollapsedIndex(State), DC, R);
}

// Key 51 fills and key 52 frames. In Blue, state 2 has the fill 0xFBF3EC inside a line of
// 0xEDD0B9.
void TdxCustomRibbonSkin::DrawFramedPart50(HDC DC, const TRect& R, Integer State) {
  FillFramedRect(DC, R, GetPartColor(51, State), 1, dxSidesAll, GetPartColor(52, State));
}

void TdxCustomRibbonSkin::DrawPart53(HDC DC, const TRect& R, Integer State, Integer Variant) {
  static constexpr Integer elements[] = {10461, 10470, 10479};
  // DrawSkinPart passes the part number less 53, so parts 53, 54 and 55 become variants 0, 1 and
  // 2. Other variants draw nothing.
  if (Variant >= 0 && Variant <= 2) DrawElementState(elements[Variant], DC, State, R);
}

// The three large button elements have pictures from state 2 on. In states 0 and 1 nothing is
// painted and the background stays visible.
void TdxCustomRibbonSkin::DrawLargeButton(HDC DC, const TRect& R, Integer State) { DrawElementState(10317, DC, State, R); }
void TdxCustomRibbonSkin::DrawLargeButtonTop(HDC DC, const TRect& R, Integer State) { DrawElementState(10326, DC, State, R); }
void TdxCustomRibbonSkin::DrawLargeButtonBottom(HDC DC, const TRect& R, Integer State) { DrawElementState(10335, DC, State, R); }
void TdxCustomRibbonSkin::DrawGroupCaptionButton(HDC DC, const TRect& R, Integer State) { DrawElementState(10407, DC, State, R); }
void TdxCustomRibbonSkin::DrawGroupCaptionButtonGlyph(HDC DC, const TRect& R, Integer State) { DrawElementState(10416, DC, State, R); }

void TdxCustomRibbonSkin::DrawMdiButton(HDC DC, const TRect& R, Integer State, Integer Kind) {
  DrawMdiButtonBackground(DC, R, State);
  // Kind 0 takes the minimise glyph and 1 the restore glyph, skipping maximise; every other kind
  // takes the close glyph.
  const Integer glyph = Kind == 0 ? 0 : Kind == 1 ? 2 : 3;
  const Integer sub = State >= 1 && State <= 3 ? State : 0;
  DrawElementState(CaptionGlyphElements[glyph], DC, sub, CaptionGlyphRect(R));
}

void TdxCustomRibbonSkin::DrawPart430(HDC DC, const TRect& R, Integer State) { DrawElementState(10236, DC, State, R); }
void TdxCustomRibbonSkin::DrawMenuCheckMark(HDC DC, const TRect& R, Integer State) { DrawElementState(10245, DC, State, R); }
void TdxCustomRibbonSkin::DrawPart390(HDC DC, const TRect& R) { DrawPartID(10074, DC, R); }
void TdxCustomRibbonSkin::DrawDragBarPattern(HDC DC, const TRect& R, Integer State) { DrawElementState(10227, DC, State, R); }
void TdxCustomRibbonSkin::DrawInPlaceSubItemPart(HDC DC, const TRect& R) { DrawPartID(10075, DC, R); }
void TdxCustomRibbonSkin::DrawExpandMenuArrows(HDC DC, const TRect& R) { DrawPartID(10076, DC, R); }
void TdxCustomRibbonSkin::DrawMenuSeparatorPart(HDC DC, const TRect& R) { DrawPartID(10077, DC, R); }
void TdxCustomRibbonSkin::DrawPart410(HDC DC, const TRect& R) { DrawPartID(10078, DC, R); }
// This element has pictures for states 0, 2 and 4 only; the first comes from the ribbon sheet and
// the other two from the common sheet.
void TdxCustomRibbonSkin::DrawScrollButtonBackground(HDC DC, const TRect& R, Integer State) { DrawElementState(10254, DC, State, R); }
void TdxCustomRibbonSkin::DrawProgressChunk(HDC DC, const TRect& R) { DrawPartID(10081, DC, R); }
void TdxCustomRibbonSkin::DrawProgressBackground(HDC DC, const TRect& R) { DrawPartID(10083, DC, R); }
void TdxCustomRibbonSkin::DrawProgressFill(HDC DC, const TRect& R) { DrawPartID(10082, DC, R); }
// Low colour has no entry for this key, so there the fill is the button face.
void TdxCustomRibbonSkin::FillPart10065(HDC DC, const TRect& R) { FillSolid(DC, R, GetPartColor(10065, 0)); }
void TdxCustomRibbonSkin::DrawFormCaptionSeparator(HDC DC, const TRect& R) { DrawPartID(10054, DC, R); }
void TdxCustomRibbonSkin::DrawSmallButton(HDC DC, const TRect& R, Integer State) { DrawElementState(10290, DC, State, R); }
void TdxCustomRibbonSkin::DrawSmallDropDownButton(HDC DC, const TRect& R, Integer State) { DrawElementState(10299, DC, State, R); }
void TdxCustomRibbonSkin::DrawSmallButtonDropDownPart(HDC DC, const TRect& R, Integer State) { DrawElementState(10308, DC, State, R); }
void TdxCustomRibbonSkin::DrawPart360(HDC DC, const TRect& R) { DrawPartID(10086, DC, R); }
void TdxCustomRibbonSkin::DrawScreenTipBackground(HDC DC, const TRect& R) { DrawPartID(10087, DC, R); }

void TdxCustomRibbonSkin::DrawTabHeader(HDC DC, const TRect& R, Integer State) {
  if (!LowColor()) return DrawElementState(10043, DC, State, R);
  // In low colour a tab in state 0 is flat, and state 2 has a white line on three sides with its
  // bottom left open. Every other state is a highlight fill under a single line in the face
  // colour.
  if (State == 0) FillSolid(DC, R, clBtnFace);
  else if (State == 2) FillFramedRect(DC, R, clHighlight, 1, dxSideLeft | dxSideTop | dxSideRight, clWhite);
  else FillFramedRect(DC, R, clHighlight, 1, dxSideTop, clBtnFace);
}

// The bottom edge is left out because the caption band drawn below by DrawGroupCaptionBackground
// closes the frame.
void TdxCustomRibbonSkin::DrawGroupBackground(HDC DC, const TRect& R, Integer State) {
  if (LowColor()) FillFramedRect(DC, R, clBtnFace, 1, dxSideLeft | dxSideTop | dxSideRight, clBtnShadow);
  else DrawElementState(10371, DC, State, R);
}

void TdxCustomRibbonSkin::DrawGroupCaptionBackground(HDC DC, const TRect& R, Integer State) {
  if (!LowColor()) return DrawElementState(10380, DC, State, R);
  // The dividing line stops 4 pixels short of both sides. It is excluded from clipping at once, or
  // the fill that follows would cover it.
  const TRect line{R.left + 4, R.top, R.right - 4, R.top + 1};
  FillSolid(DC, line, clBtnShadow);
  ExcludeRect(DC, line);
  FillFramedRect(DC, R, clBtnFace, 1, dxSideLeft | dxSideRight | dxSideBottom, clBtnShadow);
}

void TdxCustomRibbonSkin::DrawPart336(HDC DC, const TRect& R, Integer State) {
  // The height is divided into sevenths by whole numbers. At height 23 the unit is 3, so the glyph
  // starts 9 pixels down, ends 6 above the bottom and is 8 high. Below 7 the unit is 0.
  const Integer a = GetRectHeight(R) / 7;
  DrawElementState(10389, DC, State, TRect{R.left + 3, R.top + 3 * a, R.right - 3, R.bottom - 2 * a});
}

void TdxCustomRibbonSkin::DrawPart337(HDC DC, const TRect& R, Integer State) {
  const Integer a = GetRectHeight(R) / 7;
  // The extra 1 on both sides moves the glyph a pixel to the right without changing its width,
  // which is that of R less two units.
  DrawElementState(10398, DC, State, TRect{R.left + a + 1, R.top + 3 * a, R.right - a + 1, R.bottom - 2 * a});
}

void TdxCustomRibbonSkin::DrawGroupsPopupFrame(HDC DC, const TRect& R) {
  if (LowColor()) FillFramedRect(DC, R, clBtnFace, 1, dxSidesAll, clBtnShadow);
  else DrawPartID(10048, DC, R);
}

void TdxCustomRibbonSkin::DrawCollapsedGroupPart(HDC DC, const TRect& R, Integer State, Integer Row) {
  DrawPartID((Row == 0 ? 10434 : 10425) + CollapsedIndex(State), DC, R);
}

// Passes a transparency on to the picture; the other methods here draw without giving one.
void TdxCustomRibbonSkin::DrawSeparatorLine(HDC DC, const TRect& R, Byte Alpha) { DrawPartID(10049, DC, R, Alpha); }

// Below the ribbon one picture serves as the whole band. Otherwise the band is a left cap and a
// middle stretched up to half the height before the right edge. With a height of 30, a width of
// 200 and Wide set, the cap covers 0 to 15 and the middle 15 to 185.
void TdxCustomRibbonSkin::DrawQuickAccessToolbarBackground(HDC DC, const TRect& R, bool F1, bool F2, bool Wide,
                                                           bool F4, bool Below) {
  if (Below) return DrawPartID(10053, DC, R);
  const Integer h = GetRectHeight(R);
  // The middle ends half the height before the right edge, so a band narrower than twice that half
  // is not drawn at all.
  if (GetRectWidth(R) - h / 2 < h / 2) return;
  const bool second = F4 && !F2;
  // The glass pictures are used only while desktop composition is on; otherwise the ordinary pair
  // is drawn, with its second picture when F4 is set and F2 is not.
  const bool glass = F4 && DwmCompositionActive() && !F1;
  const Integer shift = F4 ? 1 : 0;
  TRect left = Inset(R, 0, 3, 4, 0);
  // The widths 15 and 7 are those of the ordinary caps 10059 and 10061. The glass caps are fitted
  // into the same space, so the middle starts at the same place in both cases.
  left.right = left.left + (Wide ? 15 : 7);
  left = ShiftRect(left, 0, shift);
  const Integer leftPart = glass ? (Wide ? 10055 : 10056) : (Wide ? 10059 : 10061) + (second ? 1 : 0);
  DrawPartID(leftPart, DC, left);
  TRect middle{left.right, left.top, R.right - h / 2, left.bottom};
  // The middle must be of the same kind as the cap beside it: with second set, caps 10060 or 10062
  // go with 10064.
  DrawPartID(glass ? 10057 : 10063 + (second ? 1 : 0), DC, middle);
}

void TdxCustomRibbonSkin::DrawQuickAccessGroupButtonGlyph(HDC DC, const TRect& R) {
  if (LowColor()) FillSolid(DC, R, clBtnFace);
  else DrawPartID(10052, DC, R);
}

void TdxCustomRibbonSkin::DrawQuickAccessToolbarButton(HDC DC, const TRect& R, Integer State, bool F1, bool F2,
                                                       bool F3) {
  // TdxCustomRibbon's DrawPart passes whether the form is active, whether non-client drawing is
  // supported and whether the toolbar is below the ribbon. Element 10209 thus serves a toolbar
  // below the ribbon, and one on an inactive form with non-client drawing.
  DrawElementState(F3 || (F2 && !F1) ? 10209 : 10200, DC, State, R);
}

void TdxCustomRibbonSkin::DrawQuickAccessPopupBackground(HDC DC, const TRect& R) {
  if (LowColor()) FillSolid(DC, R, clBtnFace);
  else DrawPartID(10058, DC, R);
}

void TdxCustomRibbonSkin::DrawPart10090(HDC DC, const TRect& R) { DrawPart10090Or10093(DC, R, true); }

void TdxCustomRibbonSkin::DrawPart10095(HDC DC, const TRect& R) {
  if (LowColor()) FillSolid(DC, R, clBtnFace);
  else DrawPartID(10095, DC, R);
}

// Flag chooses between two pictures of the same size and margins; in low colour it makes no
// difference.
void TdxCustomRibbonSkin::DrawPart10090Or10093(HDC DC, const TRect& R, bool Flag) {
  if (LowColor()) FillSolid(DC, R, clBtnFace);
  else DrawPartID(Flag ? 10090 : 10093, DC, R);
}

void TdxCustomRibbonSkin::DrawPart10094(HDC DC, const TRect& R) {
  if (!LowColor()) return DrawPartID(10094, DC, R);
  FillSolid(DC, R, clBtnFace);
  // The shadow line stands in for the picture's left edge and leaves out the first and last row.
  // In DrawPart10096 it starts at the very top.
  FillSolid(DC, TRect{R.left, R.top + 1, R.left + 1, R.bottom - 1}, clBtnShadow);
}

void TdxCustomRibbonSkin::PaintSizeGripPart(HDC DC, const TRect& R) {
  // The grip is drawn from two colours of the scheme and needs no picture from the sheets.
  Office11PaintSizeGrip(DC, R, GetPartColor(10098, 0), GetPartColor(10099, 0));
}

void TdxCustomRibbonSkin::DrawPart10096(HDC DC, const TRect& R) {
  if (!LowColor()) return DrawPartID(10096, DC, R);
  FillSolid(DC, R, clBtnFace);
  FillSolid(DC, TRect{R.left, R.top, R.left + 1, R.bottom - 1}, clBtnShadow);
}

namespace {
// The rectangle less its last row in A, then the same one pixel lower in B.
void SchemeStrip(HDC DC, const TRect& R, TColor A, TColor B) {
  // The second fill covers all but the first row of the first, so the result is one row of A over
  // a body of B. A strip only one pixel high stays unpainted.
  FillSolid(DC, TRect{R.left, R.top, R.right, R.bottom - 1}, A);
  FillSolid(DC, TRect{R.left, R.top + 1, R.right, R.bottom}, B);
}
}  // namespace

// The colours are written out here and not asked from GetPartColor, so they stay the same in low
// colour. Blue's pair equals its keys 10018 and 10066, but the first colour of the other two
// schemes differs from their key 10018, so the table cannot simply replace them.
void TdxBlueRibbonSkin::DrawSchemeStrip(HDC DC, const TRect& R) { SchemeStrip(DC, R, 0xEBC3A4, 0xF3E2D5); }
void TdxBlackRibbonSkin::DrawSchemeStrip(HDC DC, const TRect& R) { SchemeStrip(DC, R, 0x4F4F4F, 0x626262); }
void TdxSilverRibbonSkin::DrawSchemeStrip(HDC DC, const TRect& R) { SchemeStrip(DC, R, 0x808080, 0xDCE1EB); }

// Answers whether the part number is known, not whether anything was painted: a known part in a
// state without a picture still gives true. Methods that take no state draw the same for every
// State.
bool TdxCustomRibbonSkin::DrawSkinPart(HDC DC, const TRect& R, Integer Part, Integer State) {
  switch (Part) {
    case 3: DrawSmallButton(DC, R, State); break;
    case 4: DrawSmallButtonDropDownPart(DC, R, State); break;
    case 5: DrawSmallDropDownButton(DC, R, State); break;
    case 6: DrawLargeButton(DC, R, State); break;
    case 7: DrawLargeButtonBottom(DC, R, State); break;
    case 8: DrawLargeButtonTop(DC, R, State); break;
    case 11: DrawPart11(DC, R, State); break;
    case 13: DrawPart13(DC, R); break;
    case 14: DrawPart14(DC, R); break;
    case 15: DrawPart15(DC, R); break;
    case 16: DrawPart16(DC, R); break;
    case 30: DrawProgressChunk(DC, R); break;
    case 31: DrawProgressFill(DC, R); break;
    case 32: DrawProgressBackground(DC, R); break;
    case 40: DrawScreenTipBackground(DC, R); break;
    case 50: DrawFramedPart50(DC, R, State); break;
    case 53: case 54: case 55: DrawPart53(DC, R, State, Part - 53); break;
    case 56: FillPart56(DC, R); break;
    case 57: DrawPart57(DC, R); break;
    case 58: DrawPart58(DC, R); break;
    case 59: DrawPart59(DC, R); break;
    case 60: DrawPart60(DC, R); break;
    case 61: DrawPart61(DC, R); break;
    case 62: DrawPart62(DC, R); break;
    case 63: DrawPart63(DC, R); break;
    case 65: DrawPart65(DC, R); break;
    case 336: DrawPart336(DC, R, State); break;
    case 337: DrawPart337(DC, R, State); break;
    case 340: DrawDropDownGlyph(DC, R, State); break;
    case 360: DrawPart360(DC, R); break;
    case 365: DrawArrowDown(DC, R); break;
    case 366: DrawArrowRight(DC, R); break;
    case 370: DrawDragBarPattern(DC, R, State); break;
    case 380: DrawInPlaceSubItemPart(DC, R); break;
    case 390: DrawPart390(DC, R); break;
    case 400: DrawMenuSeparatorPart(DC, R); break;
    case 410: DrawPart410(DC, R); break;
    case 430: DrawPart430(DC, R, State); break;
    case 440: DrawMenuCheckMark(DC, R, State); break;
    case 442: DrawExpandMenuArrows(DC, R); break;
    case 446: DrawScrollButtonBackground(DC, R, State); break;
    case 450: DrawComboListBorder(DC, R); break;
    case 452: DrawApplicationMenuFrame(DC, R); break;
    case 453: DrawApplicationMenuContent(DC, R); break;
    case 454: DrawApplicationMenuButtonsArea(DC, R); break;
    case 458: DrawApplicationMenuButton(DC, R, State); break;
    case 460: DrawMenuSeparatorStrip(DC, R, State); break;
    case 470: DrawPart470(DC, R); break;
    case 480: DrawPart480(DC, R, State); break;
    case 490: DrawPart490(DC, R); break;
    case 500: DrawPart500(DC, R, State); break;
    case 510: DrawGroupCaptionButtonGlyph(DC, R, State); break;
    case 515: DrawGroupCaptionButton(DC, R, State); break;
    // The three flags are false here, so this way always draws element 10200. The ribbon's own
    // DrawPart handles part 520 before it gets here and passes the real flags.
    case 520: DrawQuickAccessToolbarButton(DC, R, State, false, false, false); break;
    case 1000: DrawPart1000(DC, R, State); break;
    case 1001: DrawPart1001(DC, R, State); break;
    default: return false;
  }
  return true;
}
