// The status bar's panel styles.
#include "dxStatusBar.h"

#include "WinUser.h"
#include "cxGeometry.h"

#include <algorithm>

// Implements the panels of a status bar and the interchangeable styles that draw them: text with
// an image, a row of lamp bitmaps, captions for the lock keys, or a hosted child control. A panel
// holds one style at a time; the style takes its font and colours from the bar it reaches through
// its panel, and reports its own changes back to that panel. Panel changes then reach the bar
// through the collection's Update. Styles chosen by class are made in CreateStatusBarPanelStyle,
// which passes the panel through a file-level variable. InitializedxStatusBar must run first to
// fill the registry of styles, and FinalizedxStatusBar empties it when the last user leaves.
VC_IMPLEMENT_CLASS(TdxStatusBarPanels) {}
VC_IMPLEMENT_CLASS(TdxStatusBarPanel) {
  c.Property("Text", &TdxStatusBarPanel::Text, &TdxStatusBarPanel::SetText);
  c.Property("Visible", &TdxStatusBarPanel::Visible, &TdxStatusBarPanel::SetVisible).Default(true);
  c.Property("Width", &TdxStatusBarPanel::Width, &TdxStatusBarPanel::SetWidth).Default(50);
}
VC_IMPLEMENT_CLASS(TdxCustomStatusBar) {}
VC_IMPLEMENT_CLASS(TdxStatusBarPanelStyle) {}
VC_IMPLEMENT_CLASS(TdxStatusBarTextPanelStyle) {
  c.Property("Alignment", &TdxStatusBarTextPanelStyle::Alignment, &TdxStatusBarTextPanelStyle::SetAlignment)
      .Default(taLeftJustify);
  c.Property("AutoHint", &TdxStatusBarTextPanelStyle::AutoHint, &TdxStatusBarTextPanelStyle::SetAutoHint)
      .Default(false);
  c.Property("EllipsisType", &TdxStatusBarTextPanelStyle::EllipsisType, &TdxStatusBarTextPanelStyle::SetEllipsisType)
      .Default(dxetNone);
  // There is no fixed default to compare with, because a style without its own colour shows the
  // bar's. The style is asked instead whether a colour was assigned to it.
  c.Property("Color", &TdxStatusBarTextPanelStyle::Color, &TdxStatusBarTextPanelStyle::SetColor)
      .TypeName("TColor")
      .Stored([](const TdxStatusBarTextPanelStyle& s) { return s.IsColorStored(); });
  c.Property("Font", &TdxStatusBarTextPanelStyle::Font, &TdxStatusBarTextPanelStyle::SetFont)
      .Stored([](const TdxStatusBarTextPanelStyle& s) { return s.IsFontStored(); });
  c.Property("ImageIndex", &TdxStatusBarTextPanelStyle::ImageIndex, &TdxStatusBarTextPanelStyle::SetImageIndex)
      .Default(-1);
  c.Property("ParentFont", &TdxStatusBarTextPanelStyle::ParentFont, &TdxStatusBarTextPanelStyle::SetParentFont)
      .Default(true);
  c.Property("OnGetText", &TdxStatusBarTextPanelStyle::OnGetText, &TdxStatusBarTextPanelStyle::SetOnGetText);
}
VC_IMPLEMENT_CLASS(TdxStatusBarStateIndicatorItem) {
  c.Property("IndicatorType", &TdxStatusBarStateIndicatorItem::IndicatorType,
             &TdxStatusBarStateIndicatorItem::SetIndicatorType)
      .Default(sitOff);
  c.Property("Visible", &TdxStatusBarStateIndicatorItem::Visible, &TdxStatusBarStateIndicatorItem::SetVisible)
      .Default(true);
}
VC_IMPLEMENT_CLASS(TdxStatusBarStateIndicators) {}
VC_IMPLEMENT_CLASS(TdxStatusBarStateIndicatorPanelStyle) {
  c.Property("Color", &TdxStatusBarStateIndicatorPanelStyle::Color, &TdxStatusBarStateIndicatorPanelStyle::SetColor)
      .TypeName("TColor")
      .Stored([](const TdxStatusBarStateIndicatorPanelStyle& s) { return s.IsColorStored(); });
  c.Property("Indicators", &TdxStatusBarStateIndicatorPanelStyle::Indicators,
             &TdxStatusBarStateIndicatorPanelStyle::SetIndicators);
  c.Property("Spacing", &TdxStatusBarStateIndicatorPanelStyle::Spacing,
             &TdxStatusBarStateIndicatorPanelStyle::SetSpacing)
      .Default(4);
}
VC_IMPLEMENT_CLASS(TdxStatusBarKeyStateAppearance) {
  c.Property("ActiveFontColor", &TdxStatusBarKeyStateAppearance::ActiveFontColor,
             &TdxStatusBarKeyStateAppearance::SetActiveFontColor)
      .TypeName("TColor")
      .Default(clWindowText);
  c.Property("InactiveFontColor", &TdxStatusBarKeyStateAppearance::InactiveFontColor,
             &TdxStatusBarKeyStateAppearance::SetInactiveFontColor)
      .TypeName("TColor")
      .Default(clBtnShadow);
  c.Property("ActiveCaption", &TdxStatusBarKeyStateAppearance::ActiveCaption,
             &TdxStatusBarKeyStateAppearance::SetActiveCaption);
  c.Property("InactiveCaption", &TdxStatusBarKeyStateAppearance::InactiveCaption,
             &TdxStatusBarKeyStateAppearance::SetInactiveCaption);
}
VC_IMPLEMENT_CLASS(TdxStatusBarKeyboardStatePanelStyle) {
  using T = TdxStatusBarKeyboardStatePanelStyle;
  // The four appearances have no setter: the style makes and owns these objects, and they are
  // edited through their own properties.
  c.Property("CapsLockKeyAppearance", &T::CapsLockKeyAppearance);
  c.Property("FullRect", &T::FullRect, &T::SetFullRect).Default(false);
  c.Property("InsertKeyAppearance", &T::InsertKeyAppearance);
  // Stored just when the set differs from all four keys, so {dxksCapsLock, dxksNumLock} is written
  // and the full set is not. RestoreDefaults sets the same four, and the two lists have to stay
  // alike.
  c.Property("KeyboardStates", &T::KeyboardStates, &T::SetKeyboardStates)
      .Stored([](const T& s) {
        return s.KeyboardStates() != TdxStatusBarKeyboardStates{dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert};
      });
  c.Property("NumLockKeyAppearance", &T::NumLockKeyAppearance);
  c.Property("ScrollLockKeyAppearance", &T::ScrollLockKeyAppearance);
}
VC_IMPLEMENT_CLASS(TdxStatusBarContainerPanelStyle) {
  c.Property("AlignControl", &TdxStatusBarContainerPanelStyle::AlignControl,
             &TdxStatusBarContainerPanelStyle::SetAlignControl)
      .Default(true);
  c.Property("Container", &TdxStatusBarContainerPanelStyle::Container, &TdxStatusBarContainerPanelStyle::SetContainer);
}
VC_IMPLEMENT_CLASS(TdxStatusBarContainerControl) {}

namespace {

// Null before the first InitializedxStatusBar and again after the last FinalizedxStatusBar, so
// GetRegisteredStatusBarPanelStyles can return null outside that span.
TcxRegisteredClasses* RegisteredStyles = nullptr;
Integer StartCount = 0;
// The panel a style made through its class is for: the class table makes it without arguments.
TdxStatusBarPanel* PanelBeingStyled = nullptr;

// A null component counts as not being designed, so a style without a bar can ask too.
bool IsDesigning(TComponent* AComponent) {
  return AComponent && AComponent->ComponentState().Contains(csDesigning);
}

// The low byte of the platform's key state: 1 while the key is toggled on.
Integer LowKeyState(Integer AKeyCode) { return GetKeyState(AKeyCode) & 0xFF; }

}  // namespace

// The type's value is the index, so the table needs one name for each type, in the order the
// enumeration declares them.
const char* dxStatusBarIndicatorResourceName(TdxStatusBarStateIndicatorType AType) {
  static const char* const Names[] = {"DXSTATUSBAR_GRAY", "DXSTATUSBAR_YELLOW", "DXSTATUSBAR_BLUE",
                                      "DXSTATUSBAR_GREEN", "DXSTATUSBAR_RED", "DXSTATUSBAR_TEAL",
                                      "DXSTATUSBAR_PURPLE"};
  return Names[AType];
}

TcxRegisteredClasses* GetRegisteredStatusBarPanelStyles() { return RegisteredStyles; }

// Returns null for a null class, for one that does not descend from the base style and for one
// that cannot be made through the class table. Otherwise the caller owns the result. The panel
// reaches the new style through PanelBeingStyled, which the base constructor reads when it is
// given no owner.
TdxStatusBarPanelStyle* CreateStatusBarPanelStyle(TClass AClass, TdxStatusBarPanel* APanel) {
  if (!AClass || !AClass->InheritsFrom(TdxStatusBarPanelStyle::StaticClass()) || !AClass->NewPersistent)
    return nullptr;
  // The former value is kept and put back, not replaced by null, so that making a style while
  // another is being made leaves the outer one its own panel.
  TdxStatusBarPanel* outer = PanelBeingStyled;
  PanelBeingStyled = APanel;
  TPersistent* made = nullptr;
  try {
    made = AClass->NewPersistent();
  } catch (...) {
    // Needed on failure as well: a stale pointer here would be picked up by the next style
    // constructed without an owner.
    PanelBeingStyled = outer;
    throw;
  }
  PanelBeingStyled = outer;
  std::unique_ptr<TdxStatusBarPanelStyle> style(static_cast<TdxStatusBarPanelStyle*>(made));
  // The base constructor could run just its own version of this, as the descendant did not exist
  // yet. The unique_ptr frees the style if the call throws.
  style->RefreshParentFont();
  return style.release();
}

// ---------------------------------------------------------------------------------------------
// Panels and the host

TdxStatusBarPanels::TdxStatusBarPanels(TdxCustomStatusBar* AStatusBar)
    : TOwnedCollection(AStatusBar, TdxStatusBarPanel::StaticClass()), FStatusBar(AStatusBar) {}

TdxStatusBarPanel* TdxStatusBarPanels::Add() { return static_cast<TdxStatusBarPanel*>(TCollection::Add()); }

TdxStatusBarPanel* TdxStatusBarPanels::Items(Integer Index) const {
  return static_cast<TdxStatusBarPanel*>(TCollection::Items(Index));
}

// A null Item stands for a change to the whole collection and is passed on as null. Once the bar
// is being destroyed, changes are no longer reported, so clearing the panels then does not call
// back into it.
void TdxStatusBarPanels::Update(TCollectionItem* Item) {
  if (FStatusBar && !FStatusBar->ComponentState().Contains(csDestroying))
    FStatusBar->PanelChanged(static_cast<TdxStatusBarPanel*>(Item));
}

// A new panel starts with a text style. It is given its panel directly, so PanelBeingStyled plays
// no part here.
TdxStatusBarPanel::TdxStatusBarPanel(TCollection* Collection) : TCollectionItem(Collection) {
  FPanelStyle = new TdxStatusBarTextPanelStyle(this);
}

// The pointer is cleared before the delete, so a report from the dying style finds that it is no
// longer the panel's current one and goes no further.
TdxStatusBarPanel::~TdxStatusBarPanel() {
  TdxStatusBarPanelStyle* style = FPanelStyle;
  FPanelStyle = nullptr;
  delete style;
}

// Null when the panel is in no collection or in one of another kind; callers have to allow for
// that.
TdxCustomStatusBar* TdxStatusBarPanel::StatusBar() const {
  auto* panels = dynamic_cast<TdxStatusBarPanels*>(Collection());
  return panels ? panels->StatusBar() : nullptr;
}

// Choosing the class already in use keeps the present style and its settings. Otherwise the old
// style is destroyed before the new one is made, so nothing carries over between them. A null or
// unsuitable class leaves the panel without a style, and DisplayWidth then falls back to FWidth.
void TdxStatusBarPanel::SetPanelStyleClass(TClass AClass) {
  if (FPanelStyle && AClass == FPanelStyle->ClassType()) return;
  TdxStatusBarPanelStyle* old = FPanelStyle;
  FPanelStyle = nullptr;
  delete old;
  if (AClass) FPanelStyle = CreateStatusBarPanelStyle(AClass, this);
  Changed(false);
}

void TdxStatusBarPanel::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

// Hiding or showing a panel moves its neighbours, so the change is reported for all items, where
// SetText reports just this one. The style hears of it first, which lets a hosted container follow
// before the bar reacts.
void TdxStatusBarPanel::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FPanelStyle) FPanelStyle->PanelVisibleChanged();
  Changed(true);
}

void TdxStatusBarPanel::SetWidth(Integer Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(true);
}

// A style that does not take a user's width is measured through MinWidth each time. FWidth is left
// untouched meanwhile and counts again once a style that does take it is chosen.
Integer TdxStatusBarPanel::DisplayWidth() const {
  if (FPanelStyle && !FPanelStyle->HasUserWidth()) return FPanelStyle->MinWidth();
  return FWidth;
}

bool TdxStatusBarPanel::IsLast() const { return Collection() && Index() == Collection()->Count() - 1; }

TdxCustomStatusBar::TdxCustomStatusBar(TComponent* AOwner)
    : TcxControl(AOwner), FPanels(std::make_unique<TdxStatusBarPanels>(this)) {}

TdxCustomStatusBar::~TdxCustomStatusBar() {
  // The panels' styles (containers among them) go before the controls they point to.
  FPanels->Clear();
}

// clDefault marks a colour nobody has chosen; any other colour passes through unchanged.
void TdxCustomStatusBar::AdjustTextColor(TColor& AColor) const {
  if (AColor == clDefault) AColor = DefaultTextColor();
}

// Searches the bar's direct children, ignoring letter case, and returns null when no container has
// the name.
TdxStatusBarContainerControl* TdxCustomStatusBar::FindContainer(const String& AName) const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* c = dynamic_cast<TdxStatusBarContainerControl*>(Controls(i)); c && SameText(c->Name(), AName))
      return c;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Base style

TdxStatusBarPanelStyle::TdxStatusBarPanelStyle(TdxStatusBarPanel* AOwner)
    : FFont(std::make_unique<TFont>()), FOwner(AOwner ? AOwner : PanelBeingStyled) {
  FFont->SetOnChange(TNotifyEvent(this, &TdxStatusBarPanelStyle::FontChanged));
  // The keyboard keys take their lit colour from it while made; a descendant's own rule runs
  // once the style is whole.
  TdxStatusBarPanelStyle::RefreshParentFont();
}

// The handler is taken off before the font goes, so no late change notice reaches a style that is
// half destroyed. Descendants' destructors have already run by now, and they could still use
// FOwner.
TdxStatusBarPanelStyle::~TdxStatusBarPanelStyle() {
  FFont->SetOnChange(TNotifyEvent());
  FOwner = nullptr;
}

// Holds the collection in an update while AssignFrom runs its many setters, so the bar gets one
// notice at the end and not one for each property. The catch block has to end the update too, or
// the collection would stay locked and later changes would go unreported.
void TdxStatusBarPanelStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarPanelStyle*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  TCollection* panels = FOwner ? FOwner->Collection() : nullptr;
  if (panels) panels->BeginUpdate();
  try {
    AssignFrom(source);
  } catch (...) {
    if (panels) panels->EndUpdate();
    throw;
  }
  if (panels) panels->EndUpdate();
}

// Last step in choosing a text colour: if it is still clDefault, the bar supplies its default text
// colour. Without a bar, clDefault stays as it is.
void TdxStatusBarPanelStyle::AdjustTextColor(TColor& AColor, bool Active) {
  (void)Active;
  if (AColor == clDefault)
    if (TdxCustomStatusBar* bar = StatusBar()) bar->AdjustTextColor(AColor);
}

void TdxStatusBarPanelStyle::NotifyPanel() { PanelChanged(); }

// Leaves the size grip free, which lies over the last panel alone. With a right edge of 400 and a
// grip 16 wide, the content ends at 384.
void TdxStatusBarPanelStyle::ContentRight(TRect& R) {
  TdxCustomStatusBar* bar = StatusBar();
  if (bar && FOwner->IsLast() && bar->SizeGripShown()) R.right -= bar->Painter()->SizeGripWidth();
}

TColor TdxStatusBarPanelStyle::DefaultColor() const {
  TdxCustomStatusBar* bar = StatusBar();
  return bar ? bar->Color() : clBtnFace;
}

// Starts from the defaults and then copies just what the source has set for itself. A colour or
// font the source takes from its bar is not copied, so this style follows its own bar for it.
void TdxStatusBarPanelStyle::AssignFrom(TdxStatusBarPanelStyle* Source) {
  RestoreDefaults();
  SetAlignment(Source->Alignment());
  if (Source->IsColorStored()) SetColor(Source->Color());
  if (!Source->ParentFont())
    SetFont(Source->Font());
  else
    RefreshParentFont();
}

void TdxStatusBarPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) {
  APainter->DrawPanelBackground(StatusBar(), FOwner, R, ACanvas);
}

Integer TdxStatusBarPanelStyle::MinWidth() { return 20; }

// Copies the bar's font while the style still follows it. FChangingFont tells FontChanged that
// this is no edit by the user; without it the first copy would clear FParentFont and the style
// would stop following the bar.
void TdxStatusBarPanelStyle::RefreshParentFont() {
  if (!FParentFont) return;
  TdxCustomStatusBar* bar = StatusBar();
  if (!bar) return;
  FChangingFont = true;
  FFont->Assign(bar->Font());
  FChangingFont = false;
}

void TdxStatusBarPanelStyle::RestoreDefaults() {
  FAlignment = taLeftJustify;
  FColorAssigned = false;
  FParentFont = true;
  RefreshParentFont();
  PanelChanged();
}

void TdxStatusBarPanelStyle::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  PanelChanged();
}

void TdxStatusBarPanelStyle::SetColor(TColor Value) {
  // The colour already shown, the status bar's one included, leaves the style following the bar.
  if (Color() == Value) return;
  // From here on the colour belongs to the style and no longer follows the bar. RestoreDefaults
  // ends this by clearing FColorAssigned, leaving FColor as it is.
  FColor = Value;
  FColorAssigned = true;
  PanelChanged();
}

// Turning it on replaces the font with the bar's. Turning it off makes RefreshParentFont return at
// once, so the font last shown stays as the starting point.
void TdxStatusBarPanelStyle::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  RefreshParentFont();
  PanelChanged();
}

// Reports just while this is the panel's current style. A style still under construction, or one
// already replaced, stays silent, so setters may be called on it without disturbing the bar.
void TdxStatusBarPanelStyle::PanelChanged(bool AllItems) {
  if (FOwner && FOwner->PanelStyle() == this) FOwner->PanelChanged(AllItems);
}

// An edit to the font itself, as opposed to a copy made by RefreshParentFont, ends following the
// bar's font.
void TdxStatusBarPanelStyle::FontChanged(TObject* Sender) {
  (void)Sender;
  if (FChangingFont) return;
  FParentFont = false;
  PanelChanged();
}

// ---------------------------------------------------------------------------------------------
// Text

void TdxStatusBarTextPanelStyle::AssignFrom(TdxStatusBarPanelStyle* Source) {
  // The base part goes first, since it resets everything to defaults. When the source is of
  // another kind, just the common settings are taken over.
  TdxStatusBarPanelStyle::AssignFrom(Source);
  if (auto* source = dynamic_cast<TdxStatusBarTextPanelStyle*>(Source)) {
    // If both styles are on the same bar, this moves the auto hint from the source to the copy,
    // because one text panel at most may have it.
    SetAutoHint(source->AutoHint());
    SetEllipsisType(source->EllipsisType());
    SetImageIndex(source->ImageIndex());
    FOnGetText = source->OnGetText();
  }
}

// The fields are set directly and the base method runs last, so its PanelChanged reports the
// finished state once.
void TdxStatusBarTextPanelStyle::RestoreDefaults() {
  FAutoHint = false;
  FEllipsisType = dxetNone;
  FImageIndex = -1;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

void TdxStatusBarTextPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  TdxCustomStatusBar* bar = StatusBar();
  TCustomImageList* images = bar->Images();
  // An index outside the list draws no image and leaves the text its full room. With R from 10 and
  // 0 to 20 high, a 16 by 16 image goes to x 11, y 2, and R.left becomes 28; the padding below
  // then starts the text at 30.
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    ACanvas->DrawImageFromList(images, R.left + 1, (R.top + R.bottom) / 2 - images->Height() / 2, FImageIndex,
                               bar->Enabled());
    R.left += images->Width() + 2;
  }
  ACanvas->Brush()->SetStyle(bsClear);
  TColor color = Font()->Color();
  // The painter gets the first say on the colour, and the style then resolves a clDefault that is
  // left. The colour goes to the canvas's font after SetFont, which would otherwise overwrite it.
  APainter->AdjustTextColor(bar, Owner(), true, color);
  AdjustTextColor(color, true);
  ACanvas->SetFont(Font());
  ACanvas->Font()->SetColor(color);
  R.left += 2;
  R.right -= 2;
  String text = Owner()->Text();
  APainter->AdjustTextRect(bar, Owner(), R);
  // The handler runs last, when the rectangle is final. It works on local values, so what it does
  // to them does not alter the panel's own text.
  if (FOnGetText.Assigned()) FOnGetText(this, R, text);
  // Indexed by TAlignment, whose order is left, right, centre; that is why right comes before
  // centre.
  static const TcxCanvasText AlignFlags[] = {ctfLeft, ctfRight, ctfCenter};
  static const TcxCanvasText EllipsisFlags[] = {0, ctfEndEllipsis, ctfPathEllipsis};
  ACanvas->PaintText(text, R, AlignFlags[Alignment()] | ctfVCenter | ctfSingleLine | EllipsisFlags[FEllipsisType],
                     bar->Enabled());
  ACanvas->Brush()->SetStyle(bsSolid);
}

// Keeps at most one auto hint among the bar's text panels: turning it on first clears the flag in
// all of them. The flags of the others are cleared directly, without a notice for each.
void TdxStatusBarTextPanelStyle::SetAutoHint(bool Value) {
  if (FAutoHint == Value) return;
  if (Value)
    if (TdxCustomStatusBar* bar = StatusBar())
      for (Integer i = 0; i < bar->Panels()->Count(); ++i)
        if (auto* text = dynamic_cast<TdxStatusBarTextPanelStyle*>(bar->Panels()->Items(i)->PanelStyle()))
          text->FAutoHint = false;
  FAutoHint = Value;
  PanelChanged();
}

void TdxStatusBarTextPanelStyle::SetEllipsisType(TdxStatusBarEllipsisType Value) {
  if (FEllipsisType == Value) return;
  FEllipsisType = Value;
  PanelChanged();
}

// Any number is accepted here; DrawContent checks it against the bar's image list each time it
// paints.
void TdxStatusBarTextPanelStyle::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  PanelChanged();
}

// ---------------------------------------------------------------------------------------------
// State indicators

TdxStatusBarStateIndicatorItem::TdxStatusBarStateIndicatorItem(TCollection* Collection)
    : TCollectionItem(Collection), FIndicatorBitmap(std::make_unique<TBitmap>()) {
  // Loaded here for the starting type, since SetIndicatorType loads a bitmap just when the type
  // changes.
  LoadBitmap();
}

TdxStatusBarStateIndicatorItem::~TdxStatusBarStateIndicatorItem() = default;

void TdxStatusBarStateIndicatorItem::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TdxStatusBarStateIndicatorItem*>(Source)) {
    SetIndicatorType(source->IndicatorType());
    SetVisible(source->Visible());
  } else {
    TCollectionItem::Assign(Source);
  }
}

void TdxStatusBarStateIndicatorItem::LoadBitmap() {
  FIndicatorBitmap->LoadFromResourceName(dxStatusBarIndicatorResourceName(FIndicatorType));
  // The lamps' corners are drawn in the colour of their bottom-left pixel, which shows through.
  FIndicatorBitmap->SetTransparent(true);
}

void TdxStatusBarStateIndicatorItem::SetIndicatorType(TdxStatusBarStateIndicatorType Value) {
  if (FIndicatorType == Value) return;
  FIndicatorType = Value;
  // The new bitmap has to be in place before the notice, because the style measures and draws with
  // its size.
  LoadBitmap();
  Changed(false);
}

void TdxStatusBarStateIndicatorItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

TdxStatusBarStateIndicators::TdxStatusBarStateIndicators(TdxStatusBarStateIndicatorPanelStyle* AOwner)
    : TCollection(TdxStatusBarStateIndicatorItem::StaticClass()), FOwner(AOwner) {}

TdxStatusBarStateIndicatorItem* TdxStatusBarStateIndicators::Add() {
  return static_cast<TdxStatusBarStateIndicatorItem*>(TCollection::Add());
}

TdxStatusBarStateIndicatorItem* TdxStatusBarStateIndicators::Items(Integer Index) const {
  return static_cast<TdxStatusBarStateIndicatorItem*>(TCollection::Items(Index));
}

TPersistent* TdxStatusBarStateIndicators::GetOwner() const { return FOwner; }

// Which lamp changed does not matter: hiding or resizing one moves those after it and alters the
// width of the row.
void TdxStatusBarStateIndicators::Update(TCollectionItem* Item) {
  (void)Item;
  if (FOwner) FOwner->IndicatorsChanged();
}

TdxStatusBarStateIndicatorPanelStyle::TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner), FIndicators(std::make_unique<TdxStatusBarStateIndicators>(this)) {}

TdxStatusBarStateIndicatorPanelStyle::~TdxStatusBarStateIndicatorPanelStyle() {
  // The collection reports its items' removal to a style going away.
  DetachPanel();
  // Released here and not with the other members, while the style is still whole enough to receive
  // the collection's Update calls.
  FIndicators.reset();
}

void TdxStatusBarStateIndicatorPanelStyle::AssignFrom(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::AssignFrom(Source);
  if (auto* source = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(Source)) {
    SetSpacing(source->Spacing());
    FIndicators->Assign(source->Indicators());
  }
}

void TdxStatusBarStateIndicatorPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  // Each lamp is preceded by the spacing, and a hidden or empty one takes no room. With R.left
  // 100, spacing 4 and two lamps 12 wide, they are drawn at 104 and 120.
  Integer x = R.left + FSpacing;
  for (Integer i = 0; i < FIndicators->Count(); ++i) {
    TdxStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    TBitmap* bitmap = item->IndicatorBitmap();
    if (!item->Visible() || bitmap->Empty()) continue;
    ACanvas->DrawGraphicAt(x, (R.top + R.bottom) / 2 - bitmap->Height() / 2, bitmap);
    x += bitmap->Width() + FSpacing;
  }
}

// Has to add up the same steps as DrawContent. Two lamps 12 wide with spacing 4 give 4 + 16 + 16 =
// 36, which leaves one spacing after the last. An empty collection gives 20, while one whose lamps
// are all hidden gives just the spacing.
Integer TdxStatusBarStateIndicatorPanelStyle::MinWidth() {
  if (FIndicators->Count() == 0) return 20;
  Integer width = FSpacing;
  for (Integer i = 0; i < FIndicators->Count(); ++i) {
    TdxStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    if (item->Visible() && !item->IndicatorBitmap()->Empty()) width += item->IndicatorBitmap()->Width() + FSpacing;
  }
  return width;
}

void TdxStatusBarStateIndicatorPanelStyle::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  PanelChanged();
}

// ---------------------------------------------------------------------------------------------
// Keyboard states

TdxStatusBarKeyStateAppearance::TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState AId, Integer ACode,
                                                               TColor AActiveFontColor,
                                                               const String& AActiveCaption,
                                                               const String& AInactiveCaption,
                                                               const TNotifyEvent& AOnChange)
    : FId(AId), FCode(ACode), FActiveFontColor(AActiveFontColor), FActiveCaption(AActiveCaption),
      FInactiveCaption(AInactiveCaption), FOnChange(AOnChange) {}

void TdxStatusBarKeyStateAppearance::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarKeyStateAppearance*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are copied directly, so the owner hears of one change. FOnChange is left out: this
  // object goes on reporting to its own style and not to the source's.
  FId = source->FId;
  FCode = source->FCode;
  FActiveFontColor = source->FActiveFontColor;
  FInactiveFontColor = source->FInactiveFontColor;
  FActiveCaption = source->FActiveCaption;
  FInactiveCaption = source->FInactiveCaption;
  Changed();
}

void TdxStatusBarKeyStateAppearance::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}

// The setters notify even for the same value: a panel repaints on every assignment.
void TdxStatusBarKeyStateAppearance::SetActiveFontColor(TColor Value) {
  FActiveFontColor = Value;
  Changed();
}

void TdxStatusBarKeyStateAppearance::SetInactiveFontColor(TColor Value) {
  FInactiveFontColor = Value;
  Changed();
}

void TdxStatusBarKeyStateAppearance::SetActiveCaption(const String& Value) {
  FActiveCaption = Value;
  Changed();
}

void TdxStatusBarKeyStateAppearance::SetInactiveCaption(const String& Value) {
  FInactiveCaption = Value;
  Changed();
}

TdxStatusBarKeyboardStateNotifier::TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* AStatusBar)
    : FStatusBar(AStatusBar), FTimer(std::make_unique<TTimer>(nullptr)) {
  // In milliseconds, so the timer ticks ten times a second.
  FTimer->SetInterval(100);
  FTimer->SetOnTimer(TNotifyEvent(this, &TdxStatusBarKeyboardStateNotifier::TimerTick));
}

TdxStatusBarKeyboardStateNotifier::~TdxStatusBarKeyboardStateNotifier() {
  FTimer->SetEnabled(false);
}

// Removing an earlier entry first keeps one entry for each key code, which lets UnSubscribeKey
// stop at the first match. The present state is recorded, so just later toggles count as changes.
void TdxStatusBarKeyboardStateNotifier::SubscribeKey(Integer AKeyCode) {
  UnSubscribeKey(AKeyCode);
  FKeys.push_back(std::make_unique<TdxStatusBarKeyboardStateWatchedKey>(
      TdxStatusBarKeyboardStateWatchedKey{AKeyCode, LowKeyState(AKeyCode)}));
}

void TdxStatusBarKeyboardStateNotifier::UnSubscribeKey(Integer AKeyCode) {
  auto it = std::find_if(FKeys.begin(), FKeys.end(), [&](const auto& k) { return k->KeyCode == AKeyCode; });
  if (it != FKeys.end()) FKeys.erase(it);
}

bool TdxStatusBarKeyboardStateNotifier::Watches(Integer AKeyCode) const {
  return std::any_of(FKeys.begin(), FKeys.end(), [&](const auto& k) { return k->KeyCode == AKeyCode; });
}

// Compares each watched key with its last known state and refreshes the bar once, however many
// keys changed. When Caps Lock goes on, its state moves from 0 to 1 and the bar is refreshed; at
// the next check 1 equals 1 and nothing happens.
void TdxStatusBarKeyboardStateNotifier::CheckKeys() {
  bool changed = false;
  for (auto& key : FKeys) {
    Integer state = LowKeyState(key->KeyCode);
    if (state != key->KeyState) {
      key->KeyState = state;
      changed = true;
    }
  }
  if (changed && FStatusBar) FStatusBar->RefreshBar();
}

TdxStatusBarKeyboardStatePanelStyle::TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  TNotifyEvent changed(this, &TdxStatusBarKeyboardStatePanelStyle::AppearanceChanged);
  // The base constructor has already copied the bar's font, if there is a bar, so the lit colour
  // starts as the bar's font colour. It is a value taken once: later font changes do not alter it.
  TColor active = Font()->Color();
  FAppearances[0] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksCapsLock, VK_CAPITAL, active, "CAPS",
                                                                     "CAPS", changed);
  FAppearances[1] =
      std::make_unique<TdxStatusBarKeyStateAppearance>(dxksNumLock, VK_NUMLOCK, active, "NUM", "NUM", changed);
  FAppearances[2] =
      std::make_unique<TdxStatusBarKeyStateAppearance>(dxksScrollLock, VK_SCROLL, active, "SCRL", "SCRL", changed);
  // The one key whose two captions differ at the start: OVR while toggled on, INS while off. The
  // other three keep their caption and show their state by colour.
  FAppearances[3] =
      std::make_unique<TdxStatusBarKeyStateAppearance>(dxksInsert, VK_INSERT, active, "OVR", "INS", changed);
  FNotifier = std::make_unique<TdxStatusBarKeyboardStateNotifier>(StatusBar());
  for (auto& a : FAppearances) FNotifier->SubscribeKey(a->Code());
}

TdxStatusBarKeyboardStatePanelStyle::~TdxStatusBarKeyboardStatePanelStyle() {
  for (Integer i = 3; i >= 0; --i) FNotifier->UnSubscribeKey(FAppearances[i]->Code());
  FNotifier.reset();
}

void TdxStatusBarKeyboardStatePanelStyle::AssignFrom(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::AssignFrom(Source);
  if (auto* source = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(Source)) {
    SetFullRect(source->FullRect());
    SetKeyboardStates(source->KeyboardStates());
    // Copied into the existing objects, so pointers to this style's appearances remain valid.
    for (Integer i = 0; i < 4; ++i) FAppearances[i]->Assign(source->FAppearances[i].get());
  }
}

void TdxStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
  FKeyboardStates = TdxStatusBarKeyboardStates{dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert};
  TdxStatusBarPanelStyle::RestoreDefaults();
}

void TdxStatusBarKeyboardStatePanelStyle::SetFullRect(bool Value) {
  if (FFullRect == Value) return;
  FFullRect = Value;
  // KeyWidth depends on this setting, so the panel's width changes and its neighbours have to
  // move; hence the notice for all items.
  PanelChanged(true);
}

void TdxStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TdxStatusBarKeyboardStates Value) {
  if (FKeyboardStates == Value) return;
  FKeyboardStates = Value;
  PanelChanged();
}

// Takes the wider of the two captions, so the panel keeps its width when the key toggles. Captions
// 24 and 20 wide give 24 + 4 = 28, or 30 when keys are framed. The canvas must already have the
// style's font selected, as the text is measured with it.
Integer TdxStatusBarKeyboardStatePanelStyle::KeyWidth(TcxCanvas* ACanvas, Integer Index) {
  TdxStatusBarKeyStateAppearance* a = FAppearances[Index].get();
  Integer width = std::max(ACanvas->WidthOfText(a->ActiveCaption()), ACanvas->WidthOfText(a->InactiveCaption())) + 4;
  if (!FFullRect) width += 2;
  return width;
}

// Returns one rectangle for each key shown, in the order of FAppearances and without gaps for keys
// left out. Widths of 30 and 28 with a separator of 2 give 0 to 30 and 32 to 60. DrawContent takes
// the same steps on its own, so a change to the layout belongs in both. The canvas is shared,
// which is why its state is saved and put back.
std::vector<TRect> TdxStatusBarKeyboardStatePanelStyle::KeyRects(const TRect& R, TdxStatusBarPainter* APainter) {
  std::vector<TRect> rects;
  TcxCanvas* canvas = SharedScreenCanvas();
  canvas->PushCanvasState();
  canvas->SetFont(Font());
  Integer x = R.left;
  for (Integer i = 0; i < 4; ++i) {
    if (!FKeyboardStates.Contains(FAppearances[i]->Id())) continue;
    if (!rects.empty()) x = rects.back().right + APainter->SeparatorWidth();
    rects.push_back(RectFromCoords(x, R.top, x + KeyWidth(canvas, i), R.bottom));
  }
  canvas->PopCanvasState();
  return rects;
}

void TdxStatusBarKeyboardStatePanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  TdxCustomStatusBar* bar = StatusBar();
  ACanvas->SetFont(Font());
  Integer x = R.left;
  bool first = true;
  for (Integer i = 0; i < 4; ++i) {
    TdxStatusBarKeyStateAppearance* a = FAppearances[i].get();
    if (!FKeyboardStates.Contains(a->Id())) continue;
    if (!first) x += APainter->SeparatorWidth();
    first = false;
    // Reads the key directly and not the notifier's record, so a repaint shows the state of the
    // moment. While designing, the keys appear unlit whatever the keyboard says.
    bool active = !IsDesigning(bar) && (GetKeyState(a->Code()) & 0xFF) == 1;
    const String& caption = active ? a->ActiveCaption() : a->InactiveCaption();
    TColor color = active ? a->ActiveFontColor() : a->InactiveFontColor();
    APainter->AdjustTextColor(bar, Owner(), active, color);
    AdjustTextColor(color, active);
    TRect key = RectFromCoords(x, R.top, x + KeyWidth(ACanvas, i), R.bottom);
    if (!FFullRect) APainter->DrawKeyFrame(bar, Owner(), ACanvas, key);
    ACanvas->Font()->SetColor(color);
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->PaintText(caption, key, ctfCenter | ctfVCenter | ctfSingleLine, bar->Enabled());
    ACanvas->Brush()->SetStyle(bsSolid);
    x = key.right;
  }
}

Integer TdxStatusBarKeyboardStatePanelStyle::MinWidth() {
  TdxCustomStatusBar* bar = StatusBar();
  Integer shown = 0, width = 0;
  TcxCanvas* canvas = bar ? bar->Canvas() : SharedScreenCanvas();
  // The bar's own canvas is used just when its window exists; before that the shared screen canvas
  // does the measuring.
  if (!canvas || !bar || !bar->HandleAllocated()) canvas = SharedScreenCanvas();
  canvas->PushCanvasState();
  canvas->SetFont(Font());
  for (Integer i = 0; i < 4; ++i) {
    if (!FKeyboardStates.Contains(FAppearances[i]->Id())) continue;
    width += KeyWidth(canvas, i);
    ++shown;
  }
  canvas->PopCanvasState();
  // With no key shown the panel takes 50, the same as a panel's default Width.
  if (shown == 0) return 50;
  // Separators stand between keys, so there is one fewer than keys: three keys 30 wide with a
  // separator of 2 give 94.
  if (bar) width += (shown - 1) * bar->Painter()->SeparatorWidth();
  return width;
}

// ---------------------------------------------------------------------------------------------
// Container

TdxStatusBarContainerPanelStyle::TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  TdxCustomStatusBar* bar = StatusBar();
  if (!bar) return;
  // While the bar is being loaded or updated no container is made, because the Container property
  // can supply one; making another here would leave a spare control on the bar.
  TComponentState state = bar->ComponentState();
  if (state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csUpdating) || bar->IsUpdating())
    return;
  auto* container = new TdxStatusBarContainerControl(bar->Owner());
  if (IsDesigning(bar)) {
    // Named after the status bar, counting up from the panel's identifier past names taken.
    for (Integer n = Owner()->ID();; ++n) {
      // SetName raises an exception when the owner already has a component of that name, and that
      // is the signal to try the next number. For a bar named Bar and a panel with identifier 2,
      // BarContainer2 is tried first and then BarContainer3.
      try {
        container->SetName(bar->Name() + "Container" + IntToStr(n));
        break;
      } catch (const Exception&) {
      }
    }
  }
  // Linked before it gets its parent, so the container already knows its style when the bar takes
  // it in.
  SetContainer(container);
  container->SetParent(bar);
}

// Runs before the base destructor clears FOwner, so SetContainer can still ask the bar's state to
// decide whether the container is to be deleted.
TdxStatusBarContainerPanelStyle::~TdxStatusBarContainerPanelStyle() { SetContainer(nullptr); }

void TdxStatusBarContainerPanelStyle::AssignFrom(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::AssignFrom(Source);
  auto* source = dynamic_cast<TdxStatusBarContainerPanelStyle*>(Source);
  if (!source) return;
  SetAlignControl(source->AlignControl());
  TdxCustomStatusBar* bar = StatusBar();
  // Matched by name, since the source may belong to another bar. On the same bar this finds the
  // source's own container, and SetContainer takes it away from the source. When nothing matches,
  // the present container is given up.
  SetContainer(source->Container() && bar ? bar->FindContainer(source->Container()->Name()) : nullptr);
}

// A container that comes from an ancestor form cannot be removed in the descendant, so the style
// holding it has to stay.
bool TdxStatusBarContainerPanelStyle::CanBeDeleted() const {
  return !(FContainer && FContainer->ComponentState().Contains(csAncestor));
}

void TdxStatusBarContainerPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) {
  TdxStatusBarPanelStyle::DrawContent(ACanvas, R, APainter);
  if (!FContainer) return;
  ContentRight(R);
  // The container is placed while the panel is painted, so it follows the panel's rectangle with
  // each drawing. With AlignControl on, each child is stretched over the whole container, except
  // while designing, when children keep the bounds they were given.
  FContainer->SetBounds(R.left, R.top, GetRectWidth(R), GetRectHeight(R));
  if (FAlignControl && !IsDesigning(FContainer))
    for (Integer i = 0; i < FContainer->ControlCount(); ++i)
      FContainer->Controls(i)->SetBounds(0, 0, FContainer->Width(), FContainer->Height());
}

void TdxStatusBarContainerPanelStyle::PanelVisibleChanged() {
  if (FContainer && Owner()) FContainer->SetVisible(Owner()->Visible());
}

void TdxStatusBarContainerPanelStyle::SetAlignControl(bool Value) {
  if (FAlignControl == Value) return;
  FAlignControl = Value;
  PanelChanged();
}

// Keeps the links on both sides in step. A container taken from another style makes that style let
// go first, so no two styles hold the same one. Replacing a container with another just unlinks
// the old one; setting null also deletes it, unless the bar is loading, updating or being
// destroyed.
void TdxStatusBarContainerPanelStyle::SetContainer(TdxStatusBarContainerControl* Value) {
  if (FContainer == Value) return;
  if (Value) {
    if (Value->PanelStyle() && Value->PanelStyle() != this) Value->PanelStyle()->ContainerGone();
    // The container given up no longer answers to this style, which may go before it.
    if (FContainer) FContainer->SetPanelStyle(nullptr);
    FContainer = Value;
    Value->SetPanelStyle(this);
  } else {
    TdxStatusBarContainerControl* old = FContainer;
    // Both links are cut before the delete, so the container's destructor finds no style and does
    // not ask the panel to drop the one running this code.
    FContainer = nullptr;
    old->SetPanelStyle(nullptr);
    TdxCustomStatusBar* bar = StatusBar();
    bool keep = false;
    if (bar) {
      TComponentState state = bar->ComponentState();
      keep = state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csDestroying) ||
             state.Contains(csUpdating);
    }
    if (!keep) delete old;
  }
  PanelVisibleChanged();
}

TdxStatusBarContainerControl::TdxStatusBarContainerControl(TComponent* AOwner) : TcxControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
}

// Does its work when the container is deleted from outside while still linked. The style forgets
// the container first, and then the panel drops the style, which has nothing left to host. If the
// bar itself is being destroyed the style is left alone, as the bar clears its panels.
TdxStatusBarContainerControl::~TdxStatusBarContainerControl() {
  if (TdxStatusBarContainerPanelStyle* style = FPanelStyle) {
    FPanelStyle = nullptr;
    style->ContainerGone();
    if (TdxStatusBarPanel* panel = style->Owner()) {
      TdxCustomStatusBar* bar = panel->StatusBar();
      if (!bar || !bar->ComponentState().Contains(csDestroying)) panel->DropPanelStyle();
    }
  }
}

void TdxStatusBarContainerControl::Paint() {
  TcxControl::Paint();
  TdxCustomStatusBar* bar = FPanelStyle ? FPanelStyle->StatusBar() : nullptr;
  if (bar) {
    TRect r = bar->PanelContentRect(FPanelStyle->Owner());
    // The panel's rectangle is in the bar's coordinates and is moved into the container's. A panel
    // content starting at 100, 2 with the container placed there becomes 0, 0, so the background
    // runs on from the bar without a break.
    r = ShiftRect(r, -Left(), -Top());
    bar->Painter()->DrawBackground(bar, Canvas(), r);
    bar->Painter()->DrawPanelBackground(bar, FPanelStyle->Owner(), r, Canvas());
  } else {
    Canvas()->FillRectWithColor(ClientRect(), clBtnFace);
  }
  if (IsDesigning(this)) {
    Canvas()->Pen()->SetColor(clBtnShadow);
    Canvas()->Brush()->SetColor(clBtnShadow);
    Canvas()->Brush()->SetStyle(bsBDiagonal);
    Canvas()->Canvas()->FrameRect(ClientRect());
    Canvas()->Brush()->SetStyle(bsSolid);
  }
}

// ---------------------------------------------------------------------------------------------
// Unit start-up

void InitializedxStatusBar() {
  // Just the first call registers the classes; later ones raise the count, and each needs its own
  // FinalizedxStatusBar.
  if (StartCount++ > 0) return;
  if (!RegisteredStyles) RegisteredStyles = new TcxRegisteredClasses();
  RegisteredStyles->AddClass(TdxStatusBarTextPanelStyle::StaticClass(), "Text Panel");
  RegisteredStyles->AddClass(TdxStatusBarContainerPanelStyle::StaticClass(), "Container Panel");
  RegisteredStyles->AddClass(TdxStatusBarKeyboardStatePanelStyle::StaticClass(), "Keyboard State Panel");
  RegisteredStyles->AddClass(TdxStatusBarStateIndicatorPanelStyle::StaticClass(), "State Indicator Panel");
  RegisterClass(TdxStatusBarContainerControl::StaticClass());
}

// A call without a matching start does nothing, and earlier calls of several just lower the count.
// The last one undoes the registration, so the classes listed here have to match those added in
// InitializedxStatusBar.
void FinalizedxStatusBar() {
  if (StartCount == 0 || --StartCount > 0) return;
  for (TClass c : {TdxStatusBarTextPanelStyle::StaticClass(), TdxStatusBarContainerPanelStyle::StaticClass(),
                   TdxStatusBarKeyboardStatePanelStyle::StaticClass(),
                   TdxStatusBarStateIndicatorPanelStyle::StaticClass()})
    RegisteredStyles->RemoveClass(c);
  delete RegisteredStyles;
  RegisteredStyles = nullptr;
  UnRegisterClass(TdxStatusBarContainerControl::StaticClass());
}
