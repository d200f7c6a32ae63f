// Buttons in a bar's caption.
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarHints.h"
#include "dxBarPainters.h"

// Keeps the buttons of a bar's caption: their look, hover state, hints and clicks. A pointer
// position goes into UpdateStates, which picks a state for each enabled button, and ChangeState
// then switches the hint and reports the change. Changes travel from the button through the
// collection's Update to the bar, which passes them to its window if it has one. Button rectangles
// are in window coordinates, and hit testing, painting bounds and hint placement all rely on them.
VC_IMPLEMENT_CLASS(TdxBarCaptionButton) {
  c.Property("Enabled", &TdxBarCaptionButton::Enabled, &TdxBarCaptionButton::SetEnabled).Default(true);
  c.Property("Hint", &TdxBarCaptionButton::Hint, &TdxBarCaptionButton::SetHint);
  c.Property("KeyTip", &TdxBarCaptionButton::KeyTip, &TdxBarCaptionButton::SetKeyTip);
  c.Property("ScreenTip", &TdxBarCaptionButton::ScreenTip, &TdxBarCaptionButton::SetScreenTip);
  c.Property("OnClick", &TdxBarCaptionButton::GetOnClick, &TdxBarCaptionButton::SetOnClick);
}

TdxBarCaptionButton::TdxBarCaptionButton(TCollection* Collection)
    : TCollectionItem(Collection), FGlyph(std::make_unique<TBitmap>()),
      FNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // An edit made directly to the bitmap is reported like any other change of the button.
  FGlyph->SetOnChange([this](TObject*) { Changed(false); });
  FNotificator->SetOnFreeNotification([this](TComponent* C) {
    if (C == static_cast<TComponent*>(FScreenTip)) FScreenTip = nullptr;
  });
}

// Both callbacks capture this, so they are cleared before the members that hold them are
// destroyed.
TdxBarCaptionButton::~TdxBarCaptionButton() {
  DetachBarAccessibilityHelper(FAccessibilityHelper);
  InvalidateObjectLinks(this);
  FGlyph->SetOnChange(nullptr);
  FNotificator->SetOnFreeNotification(nullptr);
}

// The old tip is unwatched before the new one is watched, so the notificator follows just the
// current tip and clears the pointer when that tip is freed.
void TdxBarCaptionButton::SetScreenTip(TdxBarScreenTip* Value) {
  if (FScreenTip == Value) return;
  if (FScreenTip) FNotificator->UnwatchComponent(static_cast<TComponent*>(FScreenTip));
  FScreenTip = Value;
  if (Value) FNotificator->WatchComponent(static_cast<TComponent*>(Value));
}

// Enabling also resets the state: a hot button set to enabled again drops to cbsNormal until the
// next UpdateStates.
void TdxBarCaptionButton::SetEnabled(bool Value) {
  FEnabled = Value;
  ChangeState(Value ? cbsNormal : cbsDisabled);
}

void TdxBarCaptionButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

TdxBarControl* TdxBarCaptionButton::GetBarControl() const {
  auto* buttons = static_cast<TdxBarCaptionButtons*>(Collection());
  return buttons && buttons->Bar() ? buttons->Bar()->GetBarControl() : nullptr;
}

// The early return keeps repeated pointer moves over one button from restarting the hint or
// reporting a change.
void TdxBarCaptionButton::ChangeState(Integer AState) {
  if (FState == AState) return;
  FState = AState;
  // The manager asks the button for its hint text when the pause is over.
  if (TdxBarControl* w = GetBarControl()) w->ShowHintFor(AState == cbsHot, String(), this);
  Changed(false);
}

bool TdxBarCaptionButton::GetHintInfo(String& AHint, String& AShortCut) const {
  AShortCut.clear();
  AHint = FHint;
  // A screen tip shows without a hint text of its own.
  return FState == cbsHot && (!FHint.empty() || FScreenTip);
}

TdxBarCustomHintViewInfo* TdxBarCaptionButton::CreateHintViewInfo(TdxBarManager* AManager, const String& AHint,
                                                                  const String& AShortCut) const {
  TdxBarControl* w = GetBarControl();
  TdxBarPainter* painter = w ? w->Painter() : AManager->Painter();
  if (painter) return painter->CreateHintViewInfo(AManager, AHint, AShortCut, FScreenTip);
  return CreateBarHintViewInfo(AManager, AHint, AShortCut, FScreenTip, nullptr);
}

// Without a painter or a window handle the hint goes 20 pixels below the cursor. Otherwise the
// rectangle is moved to screen coordinates: a left edge of 5 in a window at 300 becomes 305.
TPoint TdxBarCaptionButton::GetHintPosition(TPoint ACursor, Integer AHeight) const {
  TdxBarControl* w = GetBarControl();
  TdxBarPainter* painter = w ? w->Painter() : nullptr;
  if (!painter || !w->HandleAllocated()) return TPoint{ACursor.x, ACursor.y + 20};
  // The rectangle is in window coordinates.
  RECT win{};
  GetWindowRect(w->Handle(), &win);
  TRect r = FRect;
  OffsetRect(&r, win.left, win.top);
  return painter->HintWindowPosition(w, r, AHeight, ACursor);
}

bool TdxBarCaptionButton::IsKeyboardSelected() const {
  return FAccessibilityHelper && FAccessibilityHelper->IsNavigationSelected();
}

void TdxBarCaptionButton::Click() {
  if (OnClick.Assigned()) OnClick(this);
}

void TdxBarCaptionButton::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarCaptionButton*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetEnabled(src->FEnabled);
  SetGlyph(src->FGlyph.get());
  FHint = src->FHint;
  FKeyTip = src->FKeyTip;
  FRect = src->FRect;
  OnClick = src->OnClick;
  if (Collection()) {
    Collection()->BeginUpdate();
    Collection()->EndUpdate();  // the whole collection changed
  }
}

VC_IMPLEMENT_CLASS(TdxBarCaptionButtons) {}

TdxBarCaptionButtons::TdxBarCaptionButtons(TdxBar* ABar)
    : TCollection(TdxBarCaptionButton::StaticClass()), FBar(ABar) {}

TdxBarCaptionButtons::~TdxBarCaptionButtons() {
  DetachBarAccessibilityHelper(FAccessibilityHelper);
}

TPersistent* TdxBarCaptionButtons::GetOwner() const { return FBar; }

// Empty rectangles are left out; {10,2,20,12} and {24,2,34,12} give {10,2,34,12}. The result is
// empty when no button has a rectangle.
TRect TdxBarCaptionButtons::GetButtonsBounds() const {
  TRect r{};
  for (Integer i = 0; i < Count(); ++i) {
    RECT b = GetButton(i)->Rect();
    if (IsRectEmpty(&b)) continue;
    if (IsRectEmpty(&r))
      r = b;
    else
      UnionRect(&r, &r, &b);
  }
  return r;
}

// Where rectangles overlap, the lower index wins. PtInRect leaves out the right and bottom edges,
// so adjoining buttons don't both match.
Integer TdxBarCaptionButtons::ButtonIndexAt(TPoint P) const {
  for (Integer i = 0; i < Count(); ++i) {
    RECT b = GetButton(i)->Rect();
    if (GetButton(i)->Enabled() && PtInRect(&b, P)) return i;
  }
  return -1;
}

void TdxBarCaptionButtons::UpdateStates(TPoint P, bool Pressed) {
  for (Integer i = 0; i < Count(); ++i) {
    TdxBarCaptionButton* b = GetButton(i);
    // A disabled button keeps cbsDisabled, which only SetEnabled should lift.
    if (!b->Enabled()) continue;
    RECT r = b->Rect();
    // The keyboard's selection stays lit wherever the pointer is.
    const bool lit = PtInRect(&r, P) || b->IsKeyboardSelected();
    b->ChangeState(!lit ? cbsNormal : Pressed ? cbsPressed : cbsHot);
  }
}

void TdxBarCaptionButtons::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (FBar) FBar->CaptionButtonsChanged(Item);
}

// The contents are copied into the bar's own collection, so the caller keeps Value.
void TdxBar::SetCaptionButtons(TdxBarCaptionButtons* Value) {
  if (Value && FCaptionButtons) FCaptionButtons->Assign(Value);
}

// AButton is null when the whole collection changed, and the cast keeps it null.
void TdxBar::CaptionButtonsChanged(TCollectionItem* AButton) {
  if (TdxBarControl* w = GetBarControl()) w->AfterResize(static_cast<TdxBarCaptionButton*>(AButton));
}
