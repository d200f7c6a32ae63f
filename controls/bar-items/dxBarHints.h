// Hints and screen tips of the bar library: the screen-tip model (bands, tips, their repository
// with its fonts), the view infos that measure and paint a plain hint or a screen tip, and the
// one hint window that shows them.
#pragma once

#include <functional>
#include "cxControls.h"
#include "dxBarPainters.h"

// Models a screen tip as header, description and footer bands and turns it into a measured,
// painted popup. A painter's CreateHintViewInfo picks a view info from hint text, shortcut and
// tip; ShowHintFor then takes it over, prepares the window, has it measured and shows it.
// Measuring comes before painting, since Paint draws from what Calculate leaves behind. Tips find
// their fonts and the standard footer through the repository that holds their collection. View
// infos keep plain pointers to tips, bands and painters, so these have to outlive the hint on
// show.
class TdxBarScreenTip;
class TdxBarScreenTipRepository;

// The side of the band on which the text stands; a glyph takes the other side.
enum TdxBarScreenTipBandTextAlign { stbtaLeft, stbtaRight };
VC_ENUM_NAMES(TdxBarScreenTipBandTextAlign, "stbtaLeft", "stbtaRight")
enum TdxBarScreenTipBandType { stbHeader, stbDescription, stbFooter };
// The values 0 to 2 also index the repository's FFonts, so a new or moved type touches that array
// and its loops too.
VC_ENUM_NAMES(TdxBarScreenTipBandType, "stbHeader", "stbDescription", "stbFooter")
using TdxScreenTipRepositoryFonts = Set<TdxBarScreenTipBandType>;

// Holds what one band shows: a glyph, a text and the side of the text. Where the font comes from
// is left to the derived classes, since a tip's band and the standard footer reach the repository
// by different ways.
class TdxBarCustomScreenTipBand : public TPersistent {
  VC_DECLARE_CLASS(TdxBarCustomScreenTipBand, TPersistent)
public:
  explicit TdxBarCustomScreenTipBand(TdxBarScreenTipBandType AType = stbHeader);
  ~TdxBarCustomScreenTipBand() override;
  void Assign(TPersistent* Source) override;
  // The band does not hook the bitmap, so drawing into it directly does not call OnChange;
  // SetGlyph does.
  TBitmap* Glyph() const { return FGlyph.get(); }
  // Always tells the change handler.
  void SetGlyph(TBitmap* Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TdxBarScreenTipBandTextAlign TextAlign() const { return FTextAlign; }
  void SetTextAlign(TdxBarScreenTipBandTextAlign Value);
  TdxBarScreenTipBandType BandType() const { return FBandType; }
  // May return null, and may return a font that the repository shares among band types, so select
  // it before asking another band.
  virtual TFont* Font() const = 0;
  // Called with the band as sender. Assign does not copy it.
  TNotifyEvent OnChange;

private:
  void Changed();
  std::unique_ptr<TBitmap> FGlyph;
  String FText;
  TdxBarScreenTipBandTextAlign FTextAlign = stbtaRight;
  // Fixed at construction; it decides margins, font and colour, and Assign leaves it alone.
  TdxBarScreenTipBandType FBandType;
};

// A band that belongs to a tip and gets its font through that tip's repository.
class TdxBarScreenTipBand : public TdxBarCustomScreenTipBand {
  VC_DECLARE_CLASS(TdxBarScreenTipBand, TdxBarCustomScreenTipBand)
public:
  TdxBarScreenTipBand(TdxBarScreenTip* ATip = nullptr, TdxBarScreenTipBandType AType = stbHeader)
      : TdxBarCustomScreenTipBand(AType), FScreenTip(ATip) {}
  TFont* Font() const override;

private:
  // Not owned; null in a band made without a tip, which then uses the screen's hint font.
  TdxBarScreenTip* FScreenTip;
};

// The footer that a repository offers to all its tips with UseStandardFooter set; its type is
// fixed to stbFooter.
class TdxBarScreenTipFooterBand : public TdxBarCustomScreenTipBand {
  VC_DECLARE_CLASS(TdxBarScreenTipFooterBand, TdxBarCustomScreenTipBand)
public:
  explicit TdxBarScreenTipFooterBand(TdxBarScreenTipRepository* ARepository = nullptr)
      : TdxBarCustomScreenTipBand(stbFooter), FRepository(ARepository) {}
  TFont* Font() const override;

private:
  // Not owned; the repository that made the band, or null.
  TdxBarScreenTipRepository* FRepository;
};

// One screen tip, kept as an item of a repository's collection. It holds data and draws nothing: a
// view info reads it at the time a hint is measured.
class TdxBarScreenTip : public TcxComponentCollectionItem {
  VC_DECLARE_CLASS(TdxBarScreenTip, TcxComponentCollectionItem)
public:
  explicit TdxBarScreenTip(TComponent* AOwner);
  ~TdxBarScreenTip() override;
  void Assign(TPersistent* Source) override;
  void SetName(const String& NewName) override;
  String ItemDisplayName() const override;

  TdxBarScreenTipBand* Header() const { return FHeader.get(); }
  TdxBarScreenTipBand* Description() const { return FDescription.get(); }
  TdxBarScreenTipBand* Footer() const { return FFooter.get(); }
  TdxBarScreenTipBand* Band(TdxBarScreenTipBandType AType) const;
  bool UseHintAsHeader() const { return FUseHintAsHeader; }
  // Just stores the value and tells nobody; a hint already made keeps the choice it was made with.
  void SetUseHintAsHeader(bool Value) { FUseHintAsHeader = Value; }
  bool UseStandardFooter() const { return FUseStandardFooter; }
  // Takes effect when the bands are next calculated, and just for a tip that has a repository.
  void SetUseStandardFooter(bool Value) { FUseStandardFooter = Value; }
  Integer Width() const { return FWidth; }
  // A negative width becomes 0, and 0 stands for the default width that TipWidth picks.
  void SetWidth(Integer Value) { FWidth = std::max(Value, 0); }
  TdxBarScreenTipRepository* Repository() const;

protected:
  TcxComponentCollection* CollectionOfParent(TComponent* AParent) override;

private:
  // Made in the constructor and kept for the tip's life, so the getters do not return null.
  std::unique_ptr<TdxBarScreenTipBand> FHeader, FDescription, FFooter;
  bool FUseHintAsHeader = false;
  bool FUseStandardFooter = false;
  // In pixels at 96 PPI; TipWidth scales it.
  Integer FWidth = 0;
};

// A typed view of the component collection; its constructor fixes the item class to
// TdxBarScreenTip.
class TdxBarScreenTipCollection : public TcxComponentCollection {
  VC_DECLARE_CLASS(TdxBarScreenTipCollection, TcxComponentCollection)
public:
  explicit TdxBarScreenTipCollection(TdxBarScreenTipRepository* ARepository = nullptr);
  TdxBarScreenTip* Add() { return static_cast<TdxBarScreenTip*>(AddNewItem()); }
  // The cast is unchecked and holds because the collection is built for screen tips.
  TdxBarScreenTip* Items(Integer Index) const { return static_cast<TdxBarScreenTip*>(ItemAt(Index)); }
  Integer Count() const { return ItemCount(); }

protected:
  void NameNewItem(TcxComponentCollectionItem* AItem) override;
};

// Owns a set of tips with the fonts and the standard footer they share. A font the user has not
// touched follows the screen's hint font; one that has been changed is marked in FAssignedFonts
// and used as it is.
class TdxBarScreenTipRepository : public TComponent {
  VC_DECLARE_CLASS(TdxBarScreenTipRepository, TComponent)
public:
  explicit TdxBarScreenTipRepository(TComponent* AOwner);
  ~TdxBarScreenTipRepository() override;
  void Assign(TPersistent* Source) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TdxBarScreenTipCollection* Items() const { return FItems.get(); }
  TdxBarScreenTipFooterBand* StandardFooter() const { return FStandardFooter.get(); }
  // This getter and the next two return the user's font object even when it is not assigned, and
  // changing it there marks it. To draw a band, use BandFont.
  TFont* HeaderFont() const { return FFonts[stbHeader].get(); }
  TFont* DescriptionFont() const { return FFonts[stbDescription].get(); }
  TFont* FooterFont() const { return FFonts[stbFooter].get(); }
  // Marks no type itself: the font's change handler does that, and not while loading.
  void SetHeaderFont(TFont* Value) { FFonts[stbHeader]->Assign(Value); }
  void SetDescriptionFont(TFont* Value) { FFonts[stbDescription]->Assign(Value); }
  void SetFooterFont(TFont* Value) { FFonts[stbFooter]->Assign(Value); }
  TdxScreenTipRepositoryFonts AssignedFonts() const { return FAssignedFonts; }
  // Changes just the marks. Taking a type out brings the system look back, while the user's font
  // keeps its values for later.
  void SetAssignedFonts(TdxScreenTipRepositoryFonts Value) { FAssignedFonts = Value; }
  bool ShowDescription() const { return FShowDescription; }
  // When false, tips of this repository appear as a single text in a screen-tip window;
  // CreateBarHintViewInfo reads it for each new hint.
  void SetShowDescription(bool Value) { FShowDescription = Value; }
  // The user's font of the band type when assigned, else the system's hint font for it.
  TFont* BandFont(TdxBarScreenTipBandType AType) const;

private:
  static void ApplySystemFont(TFont* AFont, TdxBarScreenTipBandType AType);
  std::unique_ptr<TdxBarScreenTipCollection> FItems;
  std::unique_ptr<TdxBarScreenTipFooterBand> FStandardFooter;
  // Indexed by TdxBarScreenTipBandType, one font per band type.
  std::unique_ptr<TFont> FFonts[3];
  // Scratch font that BandFont refills at each call for a type that is not assigned.
  std::unique_ptr<TFont> FSystemFont;
  TdxScreenTipRepositoryFonts FAssignedFonts;
  bool FShowDescription = true;
};

// ---------------------------------------------------------------------------------------------
// View infos

class TdxBarHintWindow;

// The contract between a hint's content and the window: PrepareWindow first, then Calculate, then
// Paint as often as needed. The window owns the view info from ShowHintFor on.
class TdxBarCustomHintViewInfo : public TObject {
public:
  explicit TdxBarCustomHintViewInfo(TdxBarManager* AManager) : FBarManager(AManager) {}
  // Has to set FBoundsRect with its corner at 0, 0, as the window takes right and bottom for width
  // and height; empty bounds mean no hint.
  virtual void Calculate(HDC DC) = 0;
  // Picks the window's mode, and with it the delays, the double buffering and the rounded region.
  virtual bool IsScreenTip() const { return false; }
  virtual void Paint(HDC DC) = 0;
  virtual void PrepareWindow(TdxBarHintWindow* AWindow);
  const TRect& BoundsRect() const { return FBoundsRect; }
  TdxBarManager* BarManager() const { return FBarManager; }

protected:
  TRect FBoundsRect{};
  // Not owned, and may be null; AssignFont then falls back to the system's font.
  TdxBarManager* FBarManager;
};

// A plain hint: the hint text followed by the shortcut text in a raised box.
class TdxBarHintViewInfo : public TdxBarCustomHintViewInfo {
public:
  TdxBarHintViewInfo(TdxBarManager* AManager, const String& AHintText, const String& AShortCutText);
  const String& Text() const { return FText; }
  void Calculate(HDC DC) override;
  void Paint(HDC DC) override;
  void PrepareWindow(TdxBarHintWindow* AWindow) override;
  // Adds the margins to the measured text, and TextRect takes them off again; a class that
  // overrides one has to override the other.
  virtual void AdjustSize(Integer& Width, Integer& Height) const;
  virtual TRect TextRect() const;
  void PaintText(HDC DC) const;
  virtual void AssignFont(TFont* AFont) const;

protected:
  String FText;
};

// The hint text in a screen-tip window drawn by a painter.
class TdxBarLikeHintScreenTipViewInfo : public TdxBarHintViewInfo {
public:
  TdxBarLikeHintScreenTipViewInfo(TdxBarManager* AManager, const String& AHintText, const String& AShortCutText,
                                  TdxBarPainter* APainter)
      : TdxBarHintViewInfo(AManager, AHintText, AShortCutText), FPainter(APainter) {}
  bool IsScreenTip() const override { return true; }
  void AdjustSize(Integer& Width, Integer& Height) const override;
  TRect TextRect() const override;
  void Paint(HDC DC) override;

private:
  // Not owned; may be null, and then no background is painted.
  TdxBarPainter* FPainter;
};

// Measures and draws one band. Calculate, Place and Paint have to run in that order, each using
// what the one before stored, and with the same width and PPI throughout.
class TdxBarScreenTipBandViewInfo : public TObject {
public:
  TdxBarScreenTipBandViewInfo(TdxBarCustomScreenTipBand* ABand, const String& AText);
  // The band's height for the tip's width; 0 without glyph and text.
  Integer Calculate(HDC DC, Integer TipWidth, Integer PixelsPerInch);
  void Place(Integer Top, Integer TipWidth, Integer PixelsPerInch);
  void Paint(HDC DC, TdxBarPainter* APainter, Integer TipWidth) const;
  TdxBarCustomScreenTipBand* Band() const { return FBand; }
  const TRect& TextRect() const { return FTextRect; }
  const TRect& GlyphRect() const { return FGlyphRect; }
  Integer Top() const { return FTop; }
  // Includes the spacing above and below, so adding it to Top gives the top of the next band.
  Integer Height() const { return FHeight; }

private:
  bool HasGlyph() const { return FBand->Glyph() && !FBand->Glyph()->Empty(); }
  Integer Indent(Integer Ppi) const;
  Integer GlyphColumn(Integer Ppi) const;
  Integer Spacing(Integer Ppi) const;
  // Not owned, and read again while painting for font and glyph, so the band must live as long as
  // this object.
  TdxBarCustomScreenTipBand* FBand;
  // Kept apart from the band's text, since a header may show the hint and the shortcut instead.
  String FText;
  TSize FGlyphSize{}, FTextSize{};
  // In the tip's coordinates. Place sets the glyph's rectangle just when there is a glyph.
  TRect FTextRect{}, FGlyphRect{};
  Integer FTop = 0, FHeight = 0;
};

// Lays out a whole tip as a stack of band view infos and paints them over the painter's
// background.
class TdxBarScreenTipViewInfo : public TdxBarCustomHintViewInfo {
public:
  TdxBarScreenTipViewInfo(TdxBarScreenTip* ATip, const String& AHintText, const String& AShortCutText,
                          TdxBarPainter* APainter, TdxBarManager* AManager = nullptr);
  bool IsScreenTip() const override { return true; }
  // Without a Screen it measures at 96 PPI, where the design sizes hold unscaled.
  void Calculate(HDC DC) override { CalculateAt(DC, Screen ? Screen->PixelsPerInch() : 96); }
  // Can be called again for another PPI, as it starts by dropping the earlier bands.
  void CalculateAt(HDC DC, Integer PixelsPerInch);
  void Paint(HDC DC) override;
  // Width when 0 is set: 318 with a description glyph, else 210, scaled to the screen with
  // halves rounded to even.
  static Integer TipWidth(TdxBarScreenTip* ATip, Integer PixelsPerInch);
  Integer BandCount() const { return static_cast<Integer>(FBands.size()); }
  // The index counts the bands shown, not the band types: in a tip without a header, 0 is the
  // description. It is not checked against BandCount.
  TdxBarScreenTipBandViewInfo* Bands(Integer Index) const { return FBands[Index].get(); }

private:
  // Not owned, and used without a null test when calculating.
  TdxBarScreenTip* FTip;
  String FHintText, FShortCutText;
  TdxBarPainter* FPainter;
  // From top to bottom, holding just the bands with content.
  std::vector<std::unique_ptr<TdxBarScreenTipBandViewInfo>> FBands;
};

// The view info a hint gets from a screen tip: the tip itself when its repository shows
// descriptions, else its hint (or header) text in a screen-tip window.
TdxBarCustomHintViewInfo* CreateBarHintViewInfo(TdxBarManager* AManager, const String& AHintText,
                                                const String& AShortCutText, TdxBarScreenTip* AScreenTip,
                                                TdxBarPainter* APainter);

// ---------------------------------------------------------------------------------------------
// Hint window

class TdxBarHintWindow : public TcxBaseHintWindow {
  VC_DECLARE_CLASS(TdxBarHintWindow, TcxBaseHintWindow)
public:
  explicit TdxBarHintWindow(TComponent* AOwner);
  ~TdxBarHintWindow() override;
  // Follows the present mode, so ask after the view info has been prepared; a screen tip stays far
  // longer than a plain hint.
  virtual Integer HideDelay() const { return FScreenTipMode ? 200000 : 10000; }
  virtual Integer ShowDelay() const { return FScreenTipMode ? 900 : 1000; }
  bool ScreenTipMode() const { return FScreenTipMode; }
  // Switching modes hides the window and makes its handle anew with its class registered again.
  void SetScreenTipMode(bool Value);
  virtual void RecreateForMode();
  // Counts the handles actually dropped for a mode change; a switch made before the first handle
  // exists is not counted.
  Integer RecreateCount() const { return FRecreateCount; }
  // Shows the view info (taken over) at the point; false, and nothing shown, when it is empty.
  virtual bool ShowHintFor(TdxBarCustomHintViewInfo* AViewInfo, TPoint Position);
  // The position asked once the hint's height is known.
  bool ShowHintFor(TdxBarCustomHintViewInfo* AViewInfo, const std::function<TPoint(Integer Height)>& PositionFor);
  // Still owned by the window, and freed when it hides or takes the next hint, so do not keep the
  // pointer.
  TdxBarCustomHintViewInfo* ViewInfo() const { return FViewInfo.get(); }

protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;

private:
  // Owned. Dispatch frees it on hiding, and ShowHintFor replaces it.
  std::unique_ptr<TdxBarCustomHintViewInfo> FViewInfo;
  bool FScreenTipMode = false;
  Integer FRecreateCount = 0;
};

// The bar library's one hint window, made on first use; freed with the library.
TdxBarHintWindow* BarHintWindow();
// Pointers got from BarHintWindow are dead after this call; ask for the window again instead of
// keeping them.
void FreeBarHintWindow();
void InitializeDxBarHints();
