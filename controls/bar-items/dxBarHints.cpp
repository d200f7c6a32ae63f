// Hints and screen tips.
#include "dxBarHints.h"
#include "dxBarFinally.h"

#include <cfenv>
#include <cmath>

namespace {

// Null until BarHintWindow first makes the window, and null again after FreeBarHintWindow. The
// window has no owner, so nothing else here deletes it.
TdxBarHintWindow* GHintWindow = nullptr;

// Value × PixelsPerInch / 96, halves rounded to the even neighbour.
Integer ScaleToPpi(Integer Value, Integer PixelsPerInch) {
  // The product is taken in double, so a large value cannot overflow Integer. At 120 PPI, 210
  // gives 262.5 and becomes 262, while 318 gives 397.5 and becomes 398.
  return static_cast<Integer>(std::nearbyint(static_cast<double>(Value) * PixelsPerInch / 96.0));
}

// Measures without drawing: DT_CALCRECT makes DrawText fit the rectangle to the text. With
// DT_WORDBREAK the text wraps at Width and the height grows. The result depends on the font
// selected in DC, so the caller has to select it first.
TSize TextSize(HDC DC, const String& Text, Integer Width, UINT Flags) {
  TRect r{0, 0, Width, 0};
  DrawText(DC, Text.c_str(), -1, &r, Flags | DT_CALCRECT);
  return TSize{r.right - r.left, r.bottom - r.top};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bands

VC_IMPLEMENT_CLASS(TdxBarCustomScreenTipBand) {
  c.Property("Glyph", &TdxBarCustomScreenTipBand::Glyph, &TdxBarCustomScreenTipBand::SetGlyph);
  c.Property("Text", &TdxBarCustomScreenTipBand::Text, &TdxBarCustomScreenTipBand::SetText);
  // The default equals the initial value of FTextAlign; change the two together.
  c.Property("TextAlign", &TdxBarCustomScreenTipBand::TextAlign, &TdxBarCustomScreenTipBand::SetTextAlign)
      .Default(stbtaRight);
}
VC_IMPLEMENT_CLASS(TdxBarScreenTipBand) {}
VC_IMPLEMENT_CLASS(TdxBarScreenTipFooterBand) {}

TdxBarCustomScreenTipBand::TdxBarCustomScreenTipBand(TdxBarScreenTipBandType AType) : FBandType(AType) {
  FGlyph = std::make_unique<TBitmap>();
  FGlyph->SetTransparent(true);
}

TdxBarCustomScreenTipBand::~TdxBarCustomScreenTipBand() = default;

// Every setter ends here once it has stored its value, so a handler already sees the new state.
void TdxBarCustomScreenTipBand::Changed() {
  if (OnChange.Assigned()) OnChange(this);
}

// Copies into the band's own bitmap, so the caller keeps Value and a pointer taken earlier from
// Glyph() stays good.
void TdxBarCustomScreenTipBand::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Changed();
}

// An equal text returns before the event, so setting the same value again does not tell the
// handler.
void TdxBarCustomScreenTipBand::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TdxBarCustomScreenTipBand::SetTextAlign(TdxBarScreenTipBandTextAlign Value) {
  if (FTextAlign == Value) return;
  FTextAlign = Value;
  Changed();
}

// Goes through the setters, so OnChange can fire up to three times, and fires at least once
// because SetGlyph does not compare. The band type and the handler itself are not copied. A source
// that is not a band is left to the base class.
void TdxBarCustomScreenTipBand::Assign(TPersistent* Source) {
  auto* b = dynamic_cast<TdxBarCustomScreenTipBand*>(Source);
  if (!b) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(b->Text());
  SetTextAlign(b->TextAlign());
  SetGlyph(b->Glyph());
}

// Looks the font up through the tip's repository at each call, so a tip moved to another
// repository picks up the fonts there. Without a repository the screen's hint font serves, and
// without a Screen the result is null.
TFont* TdxBarScreenTipBand::Font() const {
  TdxBarScreenTipRepository* r = FScreenTip ? FScreenTip->Repository() : nullptr;
  return r ? r->BandFont(BandType()) : (Screen ? Screen->HintFont() : nullptr);
}

// The standard footer belongs to a repository and not to a tip, so it asks that repository
// directly, with the same fallback as a tip's own band.
TFont* TdxBarScreenTipFooterBand::Font() const {
  return FRepository ? FRepository->BandFont(stbFooter) : (Screen ? Screen->HintFont() : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Screen tips

VC_IMPLEMENT_CLASS(TdxBarScreenTip) {
  // The bands have a getter and no setter: the tip owns them for life, and they are edited in
  // place.
  c.Property("Header", &TdxBarScreenTip::Header);
  c.Property("Description", &TdxBarScreenTip::Description);
  c.Property("Footer", &TdxBarScreenTip::Footer);
  c.Property("UseHintAsHeader", &TdxBarScreenTip::UseHintAsHeader, &TdxBarScreenTip::SetUseHintAsHeader)
      .Default(false);
  c.Property("UseStandardFooter", &TdxBarScreenTip::UseStandardFooter, &TdxBarScreenTip::SetUseStandardFooter)
      .Default(false);
  c.Property("Width", &TdxBarScreenTip::Width, &TdxBarScreenTip::SetWidth).Default(0);
}

// Each band gets a pointer back to this tip, which is how its Font() finds the repository.
TdxBarScreenTip::TdxBarScreenTip(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {
  FHeader = std::make_unique<TdxBarScreenTipBand>(this, stbHeader);
  FDescription = std::make_unique<TdxBarScreenTipBand>(this, stbDescription);
  FFooter = std::make_unique<TdxBarScreenTipBand>(this, stbFooter);
}

TdxBarScreenTip::~TdxBarScreenTip() = default;

// Any type other than header and description yields the footer, so the result is not null.
TdxBarScreenTipBand* TdxBarScreenTip::Band(TdxBarScreenTipBandType AType) const {
  return AType == stbHeader ? FHeader.get() : AType == stbDescription ? FDescription.get() : FFooter.get();
}

// Copies the contents of the bands and the three options but not the name, so both tips keep their
// own. For a tip as source the base class is not called.
void TdxBarScreenTip::Assign(TPersistent* Source) {
  auto* t = dynamic_cast<TdxBarScreenTip*>(Source);
  if (!t) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  for (auto type : {stbHeader, stbDescription, stbFooter}) Band(type)->Assign(t->Band(type));
  FUseHintAsHeader = t->FUseHintAsHeader;
  FUseStandardFooter = t->FUseStandardFooter;
  FWidth = t->FWidth;
}

// Lets the header text follow the name for as long as the two are equal. With name and header both
// "Tip1", renaming to "Tip2" changes both; a header of "Save" stays. A new tip with no name and no
// header text gets its first name as header.
void TdxBarScreenTip::SetName(const String& NewName) {
  // Taken before the base call, which replaces the name that the header is compared with.
  String old = Name();
  TcxComponentCollectionItem::SetName(NewName);
  // While loading, the header is left alone so that a rename cannot overwrite a text that was read
  // in. The owner's loading state counts too, but just when the owner is a control.
  bool loading = ComponentState().Contains(csLoading) ||
                 (Owner() && dynamic_cast<TControl*>(Owner()) && Owner()->ComponentState().Contains(csLoading));
  if (!loading && FHeader->Text() == old) FHeader->SetText(NewName);
}

String TdxBarScreenTip::ItemDisplayName() const { return Name() + " - '" + FHeader->Text() + "'"; }

// Null for a tip in no collection, or in one whose parent is not a repository; callers test for
// it.
TdxBarScreenTipRepository* TdxBarScreenTip::Repository() const {
  return Collection() ? dynamic_cast<TdxBarScreenTipRepository*>(Collection()->ParentComponent()) : nullptr;
}

// Null tells that the given parent cannot hold screen tips.
TcxComponentCollection* TdxBarScreenTip::CollectionOfParent(TComponent* AParent) {
  auto* r = dynamic_cast<TdxBarScreenTipRepository*>(AParent);
  return r ? r->Items() : nullptr;
}

VC_IMPLEMENT_CLASS(TdxBarScreenTipCollection) {}

// The item class given here is what the static casts in Add and Items rely on.
TdxBarScreenTipCollection::TdxBarScreenTipCollection(TdxBarScreenTipRepository* ARepository)
    : TcxComponentCollection(ARepository, TdxBarScreenTip::StaticClass()) {}

// Without a parent or an owner the item stays unnamed, as the unique name is sought with both.
// Naming goes through SetName, so outside loading an item with an empty header also gets the name
// as header text.
void TdxBarScreenTipCollection::NameNewItem(TcxComponentCollectionItem* AItem) {
  TComponent* parent = ParentComponent();
  if (!parent || !AItem->Owner()) return;
  String name;
  MakeUniqueComponentName(AItem->Owner(), parent, AItem, name, String(), "TdxBar");
  AItem->SetName(name);
}

// ---------------------------------------------------------------------------------------------
// Repository

VC_IMPLEMENT_CLASS(TdxBarScreenTipRepository) {
  c.Property("Items", &TdxBarScreenTipRepository::Items);
  c.Property("StandardFooter", &TdxBarScreenTipRepository::StandardFooter);
  // Each of the three fonts is stored just when its type is in AssignedFonts; an unassigned one
  // keeps following the screen's hint font through BandFont.
  c.Property("HeaderFont", &TdxBarScreenTipRepository::HeaderFont, &TdxBarScreenTipRepository::SetHeaderFont)
      .Stored([](const TdxBarScreenTipRepository& r) { return r.AssignedFonts().Contains(stbHeader); });
  c.Property("DescriptionFont", &TdxBarScreenTipRepository::DescriptionFont,
             &TdxBarScreenTipRepository::SetDescriptionFont)
      .Stored([](const TdxBarScreenTipRepository& r) { return r.AssignedFonts().Contains(stbDescription); });
  c.Property("FooterFont", &TdxBarScreenTipRepository::FooterFont, &TdxBarScreenTipRepository::SetFooterFont)
      .Stored([](const TdxBarScreenTipRepository& r) { return r.AssignedFonts().Contains(stbFooter); });
  c.Property("AssignedFonts", &TdxBarScreenTipRepository::AssignedFonts, &TdxBarScreenTipRepository::SetAssignedFonts)
      .Default(TdxScreenTipRepositoryFonts());
  c.Property("ShowDescription", &TdxBarScreenTipRepository::ShowDescription,
             &TdxBarScreenTipRepository::SetShowDescription)
      .Default(true);
}

// Gives each band type a font of its own that starts with the system look, plus one more font that
// BandFont refills on demand.
TdxBarScreenTipRepository::TdxBarScreenTipRepository(TComponent* AOwner) : TComponent(AOwner) {
  FItems = std::make_unique<TdxBarScreenTipCollection>(this);
  FStandardFooter = std::make_unique<TdxBarScreenTipFooterBand>(this);
  FSystemFont = std::make_unique<TFont>();
  for (auto type : {stbHeader, stbDescription, stbFooter}) {
    FFonts[type] = std::make_unique<TFont>();
    // Filled before the handler below is attached, so the starting values do not count as a user's
    // choice.
    ApplySystemFont(FFonts[type].get(), type);
    // Any later change to the font marks its type as assigned. During loading the mark is left
    // out, because AssignedFonts is a property of its own and says which fonts were chosen.
    FFonts[type]->SetOnChange([this, type](TObject*) {
      if (!ComponentState().Contains(csLoading)) FAssignedFonts.Include(type);
    });
  }
}

// Frees the tips in the destructor body, while the collection, the fonts and the standard footer
// still exist; the members are destroyed after it.
TdxBarScreenTipRepository::~TdxBarScreenTipRepository() { FItems->FreeAllItems(); }

// Copies the screen's hint font, then sets the tip's own grey and makes header and footer bold,
// the description regular. Without a Screen the font keeps its face and size, and just colour and
// style are set.
void TdxBarScreenTipRepository::ApplySystemFont(TFont* AFont, TdxBarScreenTipBandType AType) {
  TNotifyEvent keep = AFont->OnChange();
  // The handler is taken off for the changes below, since it would mark the type as assigned, and
  // is put back at the end.
  AFont->SetOnChange(nullptr);
  if (Screen && Screen->HintFont()) AFont->Assign(Screen->HintFont());
  AFont->SetColor(TColor(0x4C4C4C));
  AFont->SetStyle(AType == stbDescription ? TFontStyles() : TFontStyles() << fsBold);
  AFont->SetOnChange(keep);
}

// Fonts that are not assigned share one object that is refilled at each call. A pointer got for
// the header therefore shows the description's style once that is asked for, so select the font
// before asking for another. Refilling each time also picks up a changed hint font.
TFont* TdxBarScreenTipRepository::BandFont(TdxBarScreenTipBandType AType) const {
  if (FAssignedFonts.Contains(AType)) return FFonts[AType].get();
  ApplySystemFont(FSystemFont.get(), AType);
  return FSystemFont.get();
}

void TdxBarScreenTipRepository::Assign(TPersistent* Source) {
  auto* r = dynamic_cast<TdxBarScreenTipRepository*>(Source);
  if (!r) {
    TComponent::Assign(Source);
    return;
  }
  FItems->Assign(r->Items());
  FStandardFooter->Assign(r->StandardFooter());
  // Copies all three fonts, assigned or not; their change handlers may mark types as assigned on
  // the way.
  for (Integer i = 0; i < 3; ++i) FFonts[i]->Assign(r->FFonts[i].get());
  // Has to come after the fonts, so that the source's set replaces any marks their handlers have
  // just made.
  FAssignedFonts = r->FAssignedFonts;
  FShowDescription = r->FShowDescription;
}

// Reports just the tips owned by Root; those that belong to another owner are passed over.
void TdxBarScreenTipRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Owner() == Root) Proc(FItems->Items(i));
}

// ---------------------------------------------------------------------------------------------
// Plain hints

void TdxBarCustomHintViewInfo::PrepareWindow(TdxBarHintWindow* AWindow) {
  // The mode goes first: switching it destroys an existing handle, so a handle made earlier would
  // be lost again. After this call the window has a handle of the right mode.
  AWindow->SetScreenTipMode(IsScreenTip());
  AWindow->HandleNeeded();
}

// A shortcut without a hint text gives an empty text, so no box appears for the shortcut alone.
// The two are joined as they come, with no separator: "Save" and " (Ctrl+S)" give "Save (Ctrl+S)".
TdxBarHintViewInfo::TdxBarHintViewInfo(TdxBarManager* AManager, const String& AHintText, const String& AShortCutText)
    : TdxBarCustomHintViewInfo(AManager), FText(AHintText.empty() ? String() : AHintText + AShortCutText) {}

// Takes the system's status font when there is no manager or the manager asks for it, else the
// manager's own font.
void TdxBarHintViewInfo::AssignFont(TFont* AFont) const {
  if (!FBarManager || FBarManager->UseSystemFont()) {
    NONCLIENTMETRICS m{};
    // The call below fails unless the structure's size is filled in first.
    m.cbSize = sizeof m;
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) {
      AFont->SetHandle(CreateFontIndirect(&m.lfStatusFont));
    } else {
      AFont->SetSize(8);
    }
  } else {
    AFont->Assign(FBarManager->Font());
  }
  // Comes after the font is chosen, so the hint colour holds whichever branch ran.
  if (Screen && Screen->HintFont()) AFont->SetColor(Screen->HintFont()->Color());
}

// The base call may remake the window handle, so it runs before the canvas is touched. The font
// has to be set here because ShowHintFor measures and paints with this same canvas. The caption is
// what ShowHintFor later passes to ActivateHint.
void TdxBarHintViewInfo::PrepareWindow(TdxBarHintWindow* AWindow) {
  TdxBarCustomHintViewInfo::PrepareWindow(AWindow);
  AWindow->SetCaption(FText);
  AssignFont(AWindow->Canvas()->Font());
  if (Application) AWindow->SetColor(Application->HintColor());
}

// Turns the text's size into the box's size and works as a pair with TextRect. A text of 100 by 13
// gives a box of 106 by 19, and TextRect then spans 3 to 105 and 3 to 18, two pixels more than
// measured each way.
void TdxBarHintViewInfo::AdjustSize(Integer& Width, Integer& Height) const {
  Width += 6;
  Height += 6;
}

TRect TdxBarHintViewInfo::TextRect() const {
  return TRect{FBoundsRect.left + 3, FBoundsRect.top + 3, FBoundsRect.right - 1, FBoundsRect.bottom - 1};
}

// An empty text leaves empty bounds, which ShowHintFor takes as nothing to show. Otherwise the
// text wraps at the width of the work area on the monitor under the cursor, or at 1000 without a
// Screen, and AdjustSize adds the margins.
void TdxBarHintViewInfo::Calculate(HDC DC) {
  FBoundsRect = TRect{};
  if (FText.empty()) return;
  POINT p{};
  GetCursorPos(&p);
  Integer maxWidth = 1000;
  if (Screen) {
    TRect work = Screen->MonitorFromPoint(p)->WorkareaRect();
    maxWidth = work.right - work.left;
  }
  TSize s = TextSize(DC, FText, maxWidth, DT_WORDBREAK | DT_NOPREFIX);
  Integer w = s.cx, h = s.cy;
  AdjustSize(w, h);
  FBoundsRect = TRect{0, 0, w, h};
}

// Wraps with the same flags as Calculate, so the lines break as measured; DT_NOPREFIX in both
// keeps an ampersand as a plain character. The rectangle comes from the virtual TextRect, so
// derived hints share this method.
void TdxBarHintViewInfo::PaintText(HDC DC) const {
  TRect r = TextRect();
  SetBkMode(DC, TRANSPARENT);
  DrawText(DC, FText.c_str(), -1, &r, DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
}

void TdxBarHintViewInfo::Paint(HDC DC) {
  TRect r = FBoundsRect;
  DrawEdge(DC, &r, BDR_RAISEDOUTER, BF_RECT);
  PaintText(DC);
}

// The 11 pixels each way are just what TextRect takes off again: 5 and 6 across, 6 and 5 down. The
// text gets exactly its measured size, so change both methods together.
void TdxBarLikeHintScreenTipViewInfo::AdjustSize(Integer& Width, Integer& Height) const {
  Width += 11;
  Height += 11;
}

TRect TdxBarLikeHintScreenTipViewInfo::TextRect() const {
  return TRect{FBoundsRect.left + 5, FBoundsRect.top + 6, FBoundsRect.right - 6, FBoundsRect.bottom - 5};
}

// Without a painter just the text is drawn, on whatever the window has erased to.
void TdxBarLikeHintScreenTipViewInfo::Paint(HDC DC) {
  if (FPainter) FPainter->PaintScreenTipBackground(DC, FBoundsRect);
  PaintText(DC);
}

// ---------------------------------------------------------------------------------------------
// Screen tips

TdxBarScreenTipBandViewInfo::TdxBarScreenTipBandViewInfo(TdxBarCustomScreenTipBand* ABand, const String& AText)
    : FBand(ABand), FText(AText) {}

// The margin at the left and right of a band, used again as the gap between glyph and text.
Integer TdxBarScreenTipBandViewInfo::Indent(Integer Ppi) const {
  return ScaleToPpi(FBand->BandType() == stbDescription ? 14 : 6, Ppi);
}

// The width kept for a glyph, whatever its own width. For the description, indent and column
// together make 108 before scaling.
Integer TdxBarScreenTipBandViewInfo::GlyphColumn(Integer Ppi) const {
  return ScaleToPpi(FBand->BandType() == stbDescription ? 108 - 14 : 16, Ppi);
}

Integer TdxBarScreenTipBandViewInfo::Spacing(Integer Ppi) const {
  // The footer's spacing holds its line; the whole is scaled, not its parts apart.
  const Integer footerLine = 3;
  // At 120 PPI the footer's 9 gives 11.25 and becomes 11; scaling 6 and 3 apart would give 8 and
  // 4, one pixel more.
  return ScaleToPpi(FBand->BandType() == stbFooter ? 6 + footerLine : 6, Ppi);
}

// Has to run before Place, which reads the sizes and the height set here. The fields are cleared
// first, so an empty band leaves no sizes from an earlier run.
Integer TdxBarScreenTipBandViewInfo::Calculate(HDC DC, Integer TipWidth, Integer Ppi) {
  FHeight = 0;
  FGlyphSize = TSize{0, 0};
  FTextSize = TSize{0, 0};
  if (!HasGlyph() && FText.empty()) return 0;
  Integer column = GlyphColumn(Ppi), indent = Indent(Ppi);
  if (HasGlyph()) {
    TBitmap* g = FBand->Glyph();
    // A glyph narrower than the column keeps its size and is not enlarged. A wider one shrinks to
    // the column with its proportions kept: 188 by 100 in a column of 94 becomes 94 by 50.
    if (g->Width() < column)
      FGlyphSize = TSize{g->Width(), g->Height()};
    else
      FGlyphSize = TSize{column, static_cast<Integer>(std::lround(static_cast<double>(g->Height()) * column / g->Width()))};
  }
  if (!FText.empty()) {
    // The band's font is selected just for measuring; restoring the DC gives the next band the
    // caller's state back.
    Integer saved = SaveDC(DC);
    if (TFont* f = FBand->Font()) SelectObject(DC, f->Handle());
    // A glyph costs its full column and one more indent, even when it is smaller. A description
    // 318 wide at 96 PPI leaves 318 - 28 - 108 = 182 for the text.
    Integer width = TipWidth - 2 * indent - (HasGlyph() ? column + indent : 0);
    UINT flags = DT_NOPREFIX | (FBand->BandType() == stbDescription ? DT_WORDBREAK : 0);
    FTextSize = TextSize(DC, FText, width, flags);
    RestoreDC(DC, saved);
  }
  Integer spacing = Spacing(Ppi);
  // The taller of glyph and text decides: a 16 pixel glyph beside a 13 pixel text in a header at
  // 96 PPI makes 16 + 12 = 28.
  FHeight = std::max(FGlyphSize.cy, FTextSize.cy) + 2 * spacing;
  return FHeight;
}

// Turns the measured sizes into rectangles in the tip's coordinates. W and Ppi must be the values
// given to Calculate, or text and glyph no longer fit the measured band.
void TdxBarScreenTipBandViewInfo::Place(Integer Top, Integer W, Integer Ppi) {
  FTop = Top;
  Integer indent = Indent(Ppi), column = GlyphColumn(Ppi);
  Integer spacing = Spacing(Ppi);
  // The alignment tells the side of the text: on the right the glyph stands at the left edge, on
  // the left it stands at the right edge. Without a glyph both start at the indent.
  bool right = FBand->TextAlign() == stbtaRight;
  FTextRect.top = Top + spacing;
  FTextRect.bottom = FTextRect.top + FTextSize.cy;
  FTextRect.left = indent;
  if (right && HasGlyph()) FTextRect.left = indent + column + indent;
  // Right-hand text gets all the width up to the indent. In a description 318 wide at 96 PPI it
  // runs from 14 + 94 + 14 = 122 to 304.
  FTextRect.right = right ? W - indent : FTextRect.left + FTextSize.cx;
  if (HasGlyph()) {
    // The description's glyph starts level with the first line of text; in header and footer it is
    // centred in the band's height, so 16 in 28 starts 6 below the top.
    Integer gy = FBand->BandType() == stbDescription ? Top + spacing : Top + (FHeight - FGlyphSize.cy) / 2;
    // Centred within its column, so narrow glyphs of different tips line up: a glyph 10 wide in a
    // column of 16 is moved in by 3.
    Integer gx = right ? indent + (column - FGlyphSize.cx) / 2
                       : W - indent - (column - FGlyphSize.cx) / 2 - FGlyphSize.cx;
    FGlyphRect = TRect{gx, gy, gx + FGlyphSize.cx, gy + FGlyphSize.cy};
  }
}

// Draws from the rectangles left by Place. The footer's line lies at the top of its band, in the
// room that Spacing adds for it.
void TdxBarScreenTipBandViewInfo::Paint(HDC DC, TdxBarPainter* APainter, Integer W) const {
  if (FBand->BandType() == stbFooter && APainter)
    APainter->PaintScreenTipFooterLine(DC, TRect{5, FTop, W - 5, FTop + APainter->ScreenTipFooterLineHeight()});
  if (HasGlyph()) {
    TCanvas c;
    c.SetHandle(DC);
    c.StretchDraw(FGlyphRect, FBand->Glyph());
    // The DC is borrowed, so it is taken off the canvas before the canvas is destroyed.
    c.SetHandle(nullptr);
  }
  if (FText.empty()) return;
  Integer saved = SaveDC(DC);
  TFont* f = FBand->Font();
  if (f) SelectObject(DC, f->Handle());
  TColor color = clDefault;
  if (APainter)
    color = FBand->BandType() == stbDescription ? APainter->ScreenTipDescriptionColor() : APainter->ScreenTipTitleColor();
  // The painter's colour wins unless it is clDefault, then the font's, then black. ColorToRGB is
  // needed because GDI does not know system colour values.
  SetTextColor(DC, ColorToRGB(color != clDefault ? color : f ? f->Color() : clBlack));
  SetBkMode(DC, TRANSPARENT);
  TRect r = FTextRect;
  DrawText(DC, FText.c_str(), -1, &r, DT_NOPREFIX | DT_WORDBREAK);
  RestoreDC(DC, saved);
}

// The hint text is kept just when the tip wants it as header. Otherwise it stays empty, which
// CalculateAt reads as "use the header band's own text".
TdxBarScreenTipViewInfo::TdxBarScreenTipViewInfo(TdxBarScreenTip* ATip, const String& AHintText,
                                                 const String& AShortCutText, TdxBarPainter* APainter,
                                                 TdxBarManager* AManager)
    : TdxBarCustomHintViewInfo(AManager), FTip(ATip),
      FHintText(ATip && ATip->UseHintAsHeader() ? AHintText : String()), FShortCutText(AShortCutText),
      FPainter(APainter) {}

Integer TdxBarScreenTipViewInfo::TipWidth(TdxBarScreenTip* ATip, Integer PixelsPerInch) {
  Integer w = ATip->Width();
  // Both defaults leave a description the same text width: 210 - 28 and 318 - 28 - 108 are each
  // 182 at 96 PPI. A width set by the user is scaled as well.
  if (w == 0) w = ATip->Description()->Glyph()->Empty() ? 210 : 318;
  return ScaleToPpi(w, PixelsPerInch);
}

// Builds the band list anew and stacks the bands from the top, each starting where the one before
// ended. Bands without text and glyph take no room. If none is left the height is 0, and
// ShowHintFor shows nothing.
void TdxBarScreenTipViewInfo::CalculateAt(HDC DC, Integer PixelsPerInch) {
  FBands.clear();
  Integer w = TipWidth(FTip, PixelsPerInch), top = 0;
  TdxBarScreenTipRepository* repo = FTip->Repository();
  for (auto type : {stbHeader, stbDescription, stbFooter}) {
    TdxBarCustomScreenTipBand* band = FTip->Band(type);
    // Without a repository there is no standard footer to take, so the tip's own footer is used
    // even when the option is on.
    if (type == stbFooter && FTip->UseStandardFooter() && repo) band = repo->StandardFooter();
    String text = band->Text();
    if (type == stbHeader && !FHintText.empty()) text = FHintText;
    bool has = !text.empty() || !band->Glyph()->Empty();
    if (!has) continue;
    // Added after the test for content, so a shortcut alone does not create a header, while a
    // header with just a glyph still shows it.
    if (type == stbHeader) text += FShortCutText;
    auto info = std::make_unique<TdxBarScreenTipBandViewInfo>(band, text);
    Integer h = info->Calculate(DC, w, PixelsPerInch);
    info->Place(top, w, PixelsPerInch);
    top += h;
    FBands.push_back(std::move(info));
  }
  FBoundsRect = TRect{0, 0, w, top};
}

void TdxBarScreenTipViewInfo::Paint(HDC DC) {
  if (FPainter) FPainter->PaintScreenTipBackground(DC, FBoundsRect);
  for (const auto& b : FBands) b->Paint(DC, FPainter, FBoundsRect.right);
}

TdxBarCustomHintViewInfo* CreateBarHintViewInfo(TdxBarManager* AManager, const String& AHintText,
                                                const String& AShortCutText, TdxBarScreenTip* AScreenTip,
                                                TdxBarPainter* APainter) {
  // The caller owns the result, and ShowHintFor takes it over. A tip without a repository counts
  // as showing descriptions.
  TdxBarScreenTipRepository* repo = AScreenTip ? AScreenTip->Repository() : nullptr;
  if (AScreenTip && (!repo || repo->ShowDescription()))
    return new TdxBarScreenTipViewInfo(AScreenTip, AHintText, AShortCutText, APainter, AManager);
  String text = AHintText;
  // In the short form the tip's header replaces the hint text, unless the tip uses the hint as
  // header or has no header text.
  if (AScreenTip && !AScreenTip->UseHintAsHeader() && !AScreenTip->Header()->Text().empty())
    text = AScreenTip->Header()->Text();
  return new TdxBarLikeHintScreenTipViewInfo(AManager, text, AShortCutText, APainter);
}

// ---------------------------------------------------------------------------------------------
// Hint window

VC_IMPLEMENT_CLASS(TdxBarHintWindow) {}

TdxBarHintWindow::TdxBarHintWindow(TComponent* AOwner) : TcxBaseHintWindow(AOwner) {
  // The high bit marks the value as an index of a system colour instead of an RGB value.
  SetColor(TColor(COLOR_INFOBK | 0x80000000));
  SetNeedEraseBackground(true);
  SetAnimationStyle(cxhaNone);
}

TdxBarHintWindow::~TdxBarHintWindow() { FViewInfo.reset(); }

// Hides the window before anything changes. Hiding a visible window sends WM_SHOWWINDOW, at which
// Dispatch frees FViewInfo, so a view info about to be shown must not be stored there yet.
void TdxBarHintWindow::SetScreenTipMode(bool Value) {
  if (FScreenTipMode == Value) return;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  FScreenTipMode = Value;
  SetDoubleBuffered(Value);
  RecreateForMode();
}

void TdxBarHintWindow::RecreateForMode() {
  // With no handle there is nothing to renew: the next one is made in the new mode anyway, and the
  // count stays.
  if (!HandleAllocated()) return;
  ++FRecreateCount;
  // The window goes before its class, as Windows refuses to unregister a class that still has a
  // window.
  DestroyHandle();
  // The class is registered again, with the new mode's look, when the handle is made.
  UnregisterClass(String(ClassType()->ClassName).c_str(), nullptr);
}

// For callers whose position does not depend on the height; the other overload does the work.
bool TdxBarHintWindow::ShowHintFor(TdxBarCustomHintViewInfo* AViewInfo, TPoint Position) {
  return ShowHintFor(AViewInfo, [Position](Integer) { return Position; });
}

bool TdxBarHintWindow::ShowHintFor(TdxBarCustomHintViewInfo* AViewInfo,
                                   const std::function<TPoint(Integer Height)>& PositionFor) {
  // Held apart while the window changes mode: hiding it frees the shown view info.
  std::unique_ptr<TdxBarCustomHintViewInfo> info(AViewInfo);
  // Drops the hint shown before, even when the new one is null.
  FViewInfo.reset();
  if (!info) return false;
  // Order matters: PrepareWindow settles the mode, the handle and, for plain hints, the font;
  // Calculate then measures on that canvas. Storing the view info comes after both, when the mode
  // can no longer change.
  info->PrepareWindow(this);
  info->Calculate(Canvas()->Handle());
  FViewInfo = std::move(info);
  const TRect& b = FViewInfo->BoundsRect();
  // Returns before PositionFor is asked, so the callback does not see an empty hint.
  if (b.right <= b.left || b.bottom <= b.top) return false;
  TPoint Position = PositionFor(b.bottom);
  // Raises the window above others without moving, sizing or activating it, so the focus stays
  // where it is.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ActivateHint(TRect{Position.x, Position.y, Position.x + b.right, Position.y + b.bottom}, Caption());
  return true;
}

// After hiding there is no view info, and a late paint message then draws nothing.
void TdxBarHintWindow::Paint() {
  if (FViewInfo) FViewInfo->Paint(Canvas()->Handle());
}

void TdxBarHintWindow::Dispatch(TMessage& Message) {
  // A WParam of 0 means that the window is being hidden; the view info's work ends there.
  if (Message.Msg == WM_SHOWWINDOW && Message.WParam == 0) FViewInfo.reset();
  TcxBaseHintWindow::Dispatch(Message);
  if (Message.Msg == WM_SIZE && FScreenTipMode && HandleAllocated()) {
    TRect r{};
    GetWindowRect(Handle(), &r);
    // The region leaves out its right and bottom edge, hence the added 1: a window 210 wide needs
    // 211. Windows owns the region after this call, so it must not be deleted here.
    SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, r.right - r.left + 1, r.bottom - r.top + 1, 2, 2), TRUE);
  }
}

TdxBarHintWindow* BarHintWindow() {
  if (!GHintWindow) GHintWindow = new TdxBarHintWindow(nullptr);
  return GHintWindow;
}

// Clearing the pointer lets a later BarHintWindow make a new window, and makes a second call
// harmless.
void FreeBarHintWindow() {
  delete GHintWindow;
  GHintWindow = nullptr;
}

void InitializeDxBarHints() {
  RegisterClasses({TdxBarScreenTip::StaticClass(), TdxBarScreenTipRepository::StaticClass(),
                   TdxBarScreenTipBand::StaticClass(), TdxBarScreenTipCollection::StaticClass()});
}

// ---------------------------------------------------------------------------------------------
// Painters' hints

TdxBarCustomHintViewInfo* TdxBarPainter::CreateHintViewInfo(TdxBarManager* AManager, const String& HintText,
                                                            const String& ShortCutText, TdxBarScreenTip*) const {
  // The base painter leaves the screen tip aside: its hints are plain even when a tip is given.
  return new TdxBarHintViewInfo(AManager, HintText, ShortCutText);
}

// Hands itself on as the painter, so the view info draws its background, colours and footer line
// with this object, which must outlive it.
TdxBarCustomHintViewInfo* TdxBarSkinnedPainter::CreateHintViewInfo(TdxBarManager* AManager, const String& HintText,
                                                                   const String& ShortCutText,
                                                                   TdxBarScreenTip* AScreenTip) const {
  return CreateBarHintViewInfo(AManager, HintText, ShortCutText, AScreenTip, const_cast<TdxBarSkinnedPainter*>(this));
}
