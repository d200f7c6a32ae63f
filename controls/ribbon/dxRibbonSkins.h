// Ribbon colour schemes: bar skins cut from a form sheet, a sheet shared by every scheme and a
// sheet of the scheme's own, with a table of parts per element and state.
#pragma once

#include "Forms.h"
#include "dxBarSkin.h"

#include <array>
#include <initializer_list>
#include <map>
#include <vector>

constexpr Integer dxRibbonNoPart = -1;
// A colour request the scheme has no answer for: the caller uses its own default.
constexpr TColor dxRibbonNoColor = 0x20000000;

// What the form frame drawing needs to know of a ribbon form.
struct TdxRibbonFormData {
  bool Active = true;
  TWindowState State = wsNormal;
  TFormBorderStyle Border = bsSizeable;
  Byte StyleByte = 0;  // 1: the frame keeps its size whatever the border style says
  TRect Bounds{};      // the whole window in the DC's coordinates
};

// Sides of FillFramedRect.
enum : Integer { dxSideLeft = 1, dxSideTop = 2, dxSideRight = 4, dxSideBottom = 8, dxSidesAll = 15 };

// Strips of BorderWidth in BorderColor off the given sides (left, top, right, bottom in that order),
// the rest in FillColor unless that is clNone.
void FillFramedRect(HDC DC, TRect R, TColor FillColor, Integer BorderWidth, Integer Sides, TColor BorderColor);
void ExcludeRect(HDC DC, const TRect& R);
// A solid triangle centred in R pointing left (0), down (1), up (2) or right (3).
void DrawRibbonArrow(HDC DC, const TRect& R, Integer Direction, TColor Color);
bool IsFormSizeFixed(const TdxRibbonFormData& Data);

// One answer of a colour table: State -1 covers the states the key lists no value for.
struct TdxRibbonSchemeColor {
  Integer Key, State;
  TColor Color;
};
// Looks a key up in the tables in order: the first table that lists the key answers alone
// (dxRibbonNoColor for a state it gives nothing for); no table listing it gives dxRibbonNoColor.
TColor LookUpSchemeColor(std::initializer_list<const std::vector<TdxRibbonSchemeColor>*> Tables, Integer Key,
                         Integer State);

class TdxCustomRibbonSkin : public TdxCustomBarSkin {
public:
  using TStateTable = std::array<Integer, 9>;

  explicit TdxCustomRibbonSkin(const String& Name) : TdxCustomBarSkin(Name) {}
  // Cuts the form sheet, then the common sheet, then the scheme's sheet, through the sheet
  // loaders of the most derived class; each sheet is freed once cut. Runs once, when the object
  // is whole: AfterConstruction (the skin manager's adding), or the first use of the parts.
  void Build();
  void AfterConstruction() override { Build(); }

  // The part index drawn for an element in a state; dxRibbonNoPart when the state has none.
  Integer StatePart(Integer Element, Integer State) const;
  // The nine entries of an element (all dxRibbonNoPart for an unknown element).
  TStateTable StateTable(Integer Element) const;
  bool LowColor() const {
    Finish();
    return FLowColor;
  }
  // Screens of 8 bits or fewer draw plain fallbacks; tests force it.
  void SetLowColor(bool Value) {
    Build();
    FLowColor = Value;
  }
  // Index of the part with that ID, dxRibbonNoPart for none.
  Integer PartIndexByID(Integer ID) const;

  // --- drawing ---------------------------------------------------------------------------
  // The part of an element for a state; an empty entry draws nothing; low colour draws frames.
  void DrawElementState(Integer Element, HDC DC, Integer State, const TRect& R);
  // A one-state part by its ID.
  void DrawPartID(Integer ID, HDC DC, const TRect& R, Byte Alpha = 255);

  virtual void LowColorDrawApplicationButton(HDC DC, const TRect& R, Integer State);
  virtual void LowColorDrawMenuFrame(HDC DC, const TRect& R);
  virtual void LowColorDrawFormFrame(HDC DC, const TRect& Borders, const TdxRibbonFormData& Data);
  virtual void LowColorDrawCaptionButton(HDC DC, const TRect& R, Integer State, Integer Kind);
  virtual void LowColorDrawFormCaption(HDC DC, const TRect& R, const TdxRibbonFormData& Data);

  virtual void DrawApplicationButton(HDC DC, const TRect& R, Integer State);
  virtual void DrawApplicationMenuButton(HDC DC, const TRect& R, Integer State);
  virtual void DrawApplicationMenuFrame(HDC DC, const TRect& R);
  virtual void DrawApplicationMenuContent(HDC DC, const TRect& R);
  virtual void DrawApplicationMenuButtonsArea(HDC DC, const TRect& R);
  virtual void DrawDropDownGlyph(HDC DC, const TRect& R, Integer State);
  virtual void DrawArrowDown(HDC DC, const TRect& R);
  virtual void DrawArrowRight(HDC DC, const TRect& R);
  virtual void DrawMenuSeparatorStrip(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart470(HDC DC, const TRect& R);
  virtual void DrawPart480(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart490(HDC DC, const TRect& R);
  virtual void DrawPart500(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart1000(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart1001(HDC DC, const TRect& R, Integer State);
  virtual void DrawComboListBorder(HDC DC, const TRect& R);
  virtual void FillPart56(HDC DC, const TRect& R);
  virtual void DrawPart60(HDC DC, const TRect& R);
  virtual void DrawPart58(HDC DC, const TRect& R);
  virtual void DrawPart62(HDC DC, const TRect& R);
  virtual void DrawPart59(HDC DC, const TRect& R);
  virtual void DrawPart57(HDC DC, const TRect& R);
  virtual void DrawPart61(HDC DC, const TRect& R);
  virtual void DrawPart13(HDC DC, const TRect& R) { (void)DC, (void)R; }
  virtual void DrawPart11(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart14(HDC DC, const TRect& R) { (void)DC, (void)R; }
  virtual void DrawPart15(HDC DC, const TRect& R) { (void)DC, (void)R; }
  virtual void DrawPart16(HDC DC, const TRect& R) { (void)DC, (void)R; }
  // Borders: left, top, right and bottom widths of the frame around Data.Bounds.
  virtual void DrawFormBorders(HDC DC, const TRect& Borders, const TdxRibbonFormData& Data, Integer CaptionHeight);
  // Kind 0-4: minimize, maximize, restore, close, help.
  virtual void DrawFormCaptionButton(HDC DC, const TRect& R, Integer State, Integer Kind);
  virtual void DrawFormCaption(HDC DC, const TRect& R, const TdxRibbonFormData& Data);
  virtual void DrawFormBorderPart(HDC DC, const TRect& R, Integer Side, Integer SubPart, bool Active, bool Caption);
  virtual void DrawMdiButtonBackground(HDC DC, const TRect& R, Integer State);
  virtual void DrawHelpButtonGlyph(HDC DC, const TRect& R);
  virtual void DrawPart65(HDC DC, const TRect& R);
  virtual void DrawPart63(HDC DC, const TRect& R);
  // Side 0 left edge, 1 right edge.
  virtual void DrawCollapsedGroupEdge(HDC DC, const TRect& R, Integer State, Integer Side);
  virtual void DrawFramedPart50(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart53(HDC DC, const TRect& R, Integer State, Integer Variant);
  virtual void DrawLargeButton(HDC DC, const TRect& R, Integer State);
  virtual void DrawLargeButtonTop(HDC DC, const TRect& R, Integer State);
  virtual void DrawLargeButtonBottom(HDC DC, const TRect& R, Integer State);
  virtual void DrawGroupCaptionButton(HDC DC, const TRect& R, Integer State);
  virtual void DrawGroupCaptionButtonGlyph(HDC DC, const TRect& R, Integer State);
  // Kind 0 minimize, 1 restore, other close.
  virtual void DrawMdiButton(HDC DC, const TRect& R, Integer State, Integer Kind);
  virtual void DrawPart430(HDC DC, const TRect& R, Integer State);
  virtual void DrawMenuCheckMark(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart390(HDC DC, const TRect& R);
  virtual void DrawDragBarPattern(HDC DC, const TRect& R, Integer State);
  virtual void DrawInPlaceSubItemPart(HDC DC, const TRect& R);
  virtual void DrawExpandMenuArrows(HDC DC, const TRect& R);
  virtual void DrawMenuSeparatorPart(HDC DC, const TRect& R);
  virtual void DrawPart410(HDC DC, const TRect& R);
  virtual void DrawScrollButtonBackground(HDC DC, const TRect& R, Integer State);
  virtual void DrawProgressChunk(HDC DC, const TRect& R);
  virtual void DrawProgressBackground(HDC DC, const TRect& R);
  virtual void DrawProgressFill(HDC DC, const TRect& R);
  virtual void FillPart10065(HDC DC, const TRect& R);
  // The ribbon's bottom edge: two lines of the scheme's own colours.
  virtual void DrawSchemeStrip(HDC DC, const TRect& R) { (void)DC, (void)R; }
  virtual void DrawFormCaptionSeparator(HDC DC, const TRect& R);
  virtual void DrawSmallButton(HDC DC, const TRect& R, Integer State);
  virtual void DrawSmallDropDownButton(HDC DC, const TRect& R, Integer State);
  virtual void DrawSmallButtonDropDownPart(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart360(HDC DC, const TRect& R);
  virtual void DrawScreenTipBackground(HDC DC, const TRect& R);
  // State 0 normal, 1 hot, 2 active, 3 active and hot, 4 focused.
  virtual void DrawTabHeader(HDC DC, const TRect& R, Integer State);
  virtual void DrawGroupBackground(HDC DC, const TRect& R, Integer State);
  virtual void DrawGroupCaptionBackground(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart336(HDC DC, const TRect& R, Integer State);
  virtual void DrawPart337(HDC DC, const TRect& R, Integer State);
  virtual void DrawGroupsPopupFrame(HDC DC, const TRect& R);
  // Row 0 the upper band, 1 the lower one.
  virtual void DrawCollapsedGroupPart(HDC DC, const TRect& R, Integer State, Integer Row);
  virtual void DrawSeparatorLine(HDC DC, const TRect& R, Byte Alpha);
  virtual void DrawQuickAccessToolbarBackground(HDC DC, const TRect& R, bool F1, bool F2, bool Wide, bool F4,
                                                bool Below);
  virtual void DrawQuickAccessGroupButtonGlyph(HDC DC, const TRect& R);
  virtual void DrawQuickAccessToolbarButton(HDC DC, const TRect& R, Integer State, bool F1, bool F2, bool F3);
  virtual void DrawQuickAccessPopupBackground(HDC DC, const TRect& R);
  virtual void DrawPart10090(HDC DC, const TRect& R);
  virtual void DrawPart10095(HDC DC, const TRect& R);
  virtual void DrawPart10090Or10093(HDC DC, const TRect& R, bool Flag);
  virtual void DrawPart10094(HDC DC, const TRect& R);
  virtual void PaintSizeGripPart(HDC DC, const TRect& R);
  virtual void DrawPart10096(HDC DC, const TRect& R);

  // --- metrics and colours ------------------------------------------------------------------
  virtual TSize ApplicationButtonSize() const { return TSize{42, 42}; }
  virtual TColor AdjustFontColor(TColor Color) const { return Color; }
  virtual Integer MenuSeparatorSize() const { return 2; }
  virtual TColor GetPartColor(Integer Key, Integer State) const;
  virtual void PartContentOffsets(Integer Part, TRect& R) const { (void)Part, R = TRect{}; }
  virtual void PartSchemeName(String& Name) const { Name.clear(); }
  virtual Integer QuickAccessToolbarLeftIndent(bool HasApplicationButton, bool Glass) const {
    (void)HasApplicationButton, (void)Glass;
    return 0;
  }
  virtual Integer QuickAccessToolbarMarkOffset(bool HasApplicationButton, bool Below) const {
    (void)HasApplicationButton;
    return Below ? 5 : 12;
  }
  virtual Integer QuickAccessToolbarOverlap(bool HasApplicationButton, bool Glass) const {
    (void)Glass;
    return HasApplicationButton ? 14 : 0;
  }
  virtual Integer CaptionIndent() const { return 0; }
  virtual TRect GroupContentOffsets(bool Flag) const { return TRect{4, 0, 4, Flag ? 1 : 4}; }
  virtual Integer GroupsAreaIndent() const { return 0; }
  virtual bool SupportsGlass() const { return true; }
  // Left, top, right and bottom widths of a ribbon form's frame.
  virtual TRect FormBorderWidths(bool HasPartProvider) const { return TRect{4, 0, 4, HasPartProvider ? 1 : 4}; }

  // Routes a bar painter's numbered part to the operation that serves it (the parts the ribbon
  // draws itself, 1, 452, 453 and 520, are the ribbon's); false for a number no operation serves.
  bool DrawSkinPart(HDC DC, const TRect& R, Integer Part, Integer State);

  // Cuts the images of one element: state s takes the first rect moved by its position's steps
  // (down or right) and gets ID Base + s. No States loads all nine; with no Positions each loaded
  // state takes the next position.
  void AddElementStates(GpImage* Sheet, TStateTable& Table, Integer Interpolation, bool Downward,
                        const std::vector<Integer>& States, const std::vector<Integer>& Positions,
                        const TRect& Margins, Integer Base, const TRect& FirstRect);

protected:
  virtual GpBitmap* LoadCommonSheet();
  virtual GpBitmap* LoadRibbonSheet() = 0;
  virtual GpBitmap* LoadFormSheet() = 0;
  // Reads a sheet embedded under that name.
  GpBitmap* LoadSheet(const String& ResourceName);

  // The scheme's own colours, looked up before the ones every scheme shares.
  virtual TColor SchemeColor(Integer Key, Integer State) const;
  // A state frame of the low-colour drawing.
  void LowColorStateFrame(HDC DC, const TRect& R, Integer State);

private:
  void Finish() const { const_cast<TdxCustomRibbonSkin*>(this)->Build(); }
  void CutSheet(GpBitmap* Sheet, char Kind);
  bool FBuilt = false;
  std::map<Integer, TStateTable> FStateParts;
  std::map<Integer, Integer> FPartByID;
  bool FLowColor = false;
};

class TdxBlueRibbonSkin : public TdxCustomRibbonSkin {
public:
  TdxBlueRibbonSkin() : TdxCustomRibbonSkin("Blue") {}
  void DrawSchemeStrip(HDC DC, const TRect& R) override;

protected:
  GpBitmap* LoadRibbonSheet() override { return LoadSheet("RIBBONBLUE"); }
  GpBitmap* LoadFormSheet() override { return LoadSheet("FORMBLUE"); }
  TColor SchemeColor(Integer Key, Integer State) const override;
};

class TdxBlackRibbonSkin : public TdxCustomRibbonSkin {
public:
  TdxBlackRibbonSkin() : TdxCustomRibbonSkin("Black") {}
  void DrawSchemeStrip(HDC DC, const TRect& R) override;

protected:
  explicit TdxBlackRibbonSkin(const String& Name) : TdxCustomRibbonSkin(Name) {}
  GpBitmap* LoadRibbonSheet() override { return LoadSheet("RIBBONBLACK"); }
  GpBitmap* LoadFormSheet() override { return LoadSheet("FORMBLACK"); }
  TColor SchemeColor(Integer Key, Integer State) const override;
};

class TdxSilverRibbonSkin : public TdxBlackRibbonSkin {
public:
  TdxSilverRibbonSkin() : TdxBlackRibbonSkin("Silver") {}
  void DrawSchemeStrip(HDC DC, const TRect& R) override;

protected:
  GpBitmap* LoadRibbonSheet() override { return LoadSheet("RIBBONSILVER"); }
  GpBitmap* LoadFormSheet() override { return LoadSheet("FORMSILVER"); }
  TColor SchemeColor(Integer Key, Integer State) const override;
};

// The colour tables as data, for the tests and the sheet drawing alike.
namespace dxRibbonColors {
extern const std::vector<TdxRibbonSchemeColor> Shared, Blue, Black, Silver, LowColor;
}

// Builds Blue, Black and Silver and adds them to the bar skin manager (nothing without the image
// module); a scheme the manager refuses is freed.
void RegisterRibbonSchemes();
// Removes every ribbon scheme from the manager, last first; other skins stay.
void UnregisterRibbonSchemes();
// Hands the two routines to the units loader, which runs the first at once.
void InitializeRibbonSchemes();
