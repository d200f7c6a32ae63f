/*
 * Implements a radio button that paints itself and an edit control that shows its value as a group
 * of such buttons. The properties map an edit value to an item index and back, and that index
 * tells which button is checked. A user's choice travels from the button's SetChecked to the
 * group's ButtonChecked, while a value set by code goes through StoreValueAndSync, which checks
 * the button under a flag that keeps it from reporting back. During loading the index is just
 * stored, and SyncAfterLoad applies it afterwards. View data and view info paint the group where
 * no live buttons do.
 */
#include "cxRadioGroup.h"
#include "Streaming.h"
#include "cxExtEditUtils.h"

#include "Forms.h"
#include "StdCtl.h"
#include "Menus.h"
#include "cxEditUtils.h"
#include "cxVariants.h"
#include "dxThemeManager.h"
#include "dxUxTheme.h"

#include <algorithm>
#include <exception>

const TResStringRec cxSRadioGroupDefaultCaption{"cxSRadioGroupDefaultCaption", ""};

namespace {

// The counter is a static inside a function, so it is ready at the first call, whatever the order
// in which global objects are initialised.
Integer& UnitStarts() {
  static Integer count = 0;
  return count;
}

// No theme class opens here, so a native look falls back to the painters.
bool ThemedButtons(bool ANative) { return ANative && IsThemeAvailableFor(totButton); }

// The view info and the radio button number their states differently, so each has its own
// translation into painter states. A state not listed here is painted as normal.
TcxButtonState ButtonStateOfViewInfo(Byte AState) {
  switch (AState) {
    case ebsDisabled: return cxbsDisabled;
    case ebsPressed: return cxbsPressed;
    case ebsSelected: return cxbsHot;
    default: return cxbsNormal;
  }
}

// The index is the state that UpdateButtonState computes: 0 disabled, 1 hot, 2 normal, 3 pressed.
// The table must stay in that order. A value above 3 gives normal instead of a read past the end.
TcxButtonState ButtonStateOfControl(Byte AState) {
  static const TcxButtonState states[] = {cxbsDisabled, cxbsHot, cxbsNormal, cxbsPressed};
  return AState < 4 ? states[AState] : cxbsNormal;
}

// Styles without a case of their own are treated as the standard look.
TcxLookAndFeelKind KindOfButtonStyle(TcxEditButtonStyle S) {
  switch (S) {
    case btsFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

TcxCustomLookAndFeelPainterClass StandardPainterOfKind(TcxLookAndFeelKind K) {
  switch (K) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
    case lfUltraFlat: return TcxUltraFlatLookAndFeelPainter::Instance();
    case lfOffice11: return TcxOffice11LookAndFeelPainter::Instance();
    default: return TcxStandardLookAndFeelPainter::Instance();
  }
}

// A text that is no number against a numeric item value is no match, not an error: the value
// is mapped while painting, where an exception would leave the group half drawn.
bool ValuesMatch(const Variant& A, const Variant& B) {
  try {
    return SameVariantValue(A, B);
  } catch (const Exception&) {
    return false;
  }
}

// An inherited form being updated counts as loading as well. Updated therefore runs the same
// SyncAfterLoad as Loaded does.
bool IsLoading(const TComponent* C) {
  const TComponentState s = C->ComponentState();
  return s.Contains(csLoading) || s.Contains(csReading) || s.Contains(csUpdating);
}

}  // namespace

// =============================================================================================
// Radio button

VC_IMPLEMENT_CLASS(TcxRadioButton) {
  using T = TcxRadioButton;
  c.Implements<IcxSkinSupport>();
  c.Property("LookAndFeel", &T::LookAndFeel, &T::SetLookAndFeel);
  c.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  c.Property("ParentBackground", &T::ParentBackground, &T::SetParentBackground).Default(true);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
}

TcxRadioButton::TcxRadioButton(TComponent* AOwner) : TRadioButton(AOwner) {
  FControlStyle.Include(csDoubleClicks);
  SetParentBackground(true);
  // This canvas has no device context of its own between paintings; the CN_DRAWITEM handler lends
  // it one for each. FCanvas wraps it through a plain pointer, so it has to be made after it and
  // released before it.
  FControlCanvas = std::make_unique<TCanvas>();
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The callback holds a plain pointer to the button, which is one reason why the destructor
  // releases the look and feel itself, while the rest of the button still exists.
  FLookAndFeel->SetOnChanged([this](TcxLookAndFeel* S, TcxLookAndFeelValues V) { LookAndFeelChanged(S, V); });
  SharedRadioButtonImageList();
}

TcxRadioButton::~TcxRadioButton() {
  // Mouse tracking was started with this button as its receiver, so it is ended before anything
  // else is taken apart.
  UntrackMouseLeave(this);
  // Goes through the setter to take back the free notification registered with the menu.
  SetPopupMenu(nullptr);
  FLookAndFeel.reset();
  FCanvas.reset();
  FControlCanvas.reset();
}

// Accepts a TPopupMenu or a component that provides menus. Any other component is treated as null,
// so assigning one also removes the current menu. The free notification makes the menu report its
// destruction to Notification, which clears the pointer.
void TcxRadioButton::SetPopupMenu(TComponent* Value) {
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IcxPopupMenuProvider*>(Value)) Value = nullptr;
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRadioButton::Notification(AComponent, Operation);
  // The field is cleared directly. The setter would call RemoveFreeNotification on a component
  // that is already being destroyed.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxRadioButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

// A transparent button is left out because PaintButton gives it a copy of the parent's image
// instead.
bool TcxRadioButton::DrawsNativeParentBackground() {
  return IsNativeStyle() && ParentBackground() && !HostedInPlace() && !FTransparent;
}

bool TcxRadioButton::IsNativeStyle() { return ThemedButtons(FLookAndFeel->NativeStyle()); }

void TcxRadioButton::Invalidate() {
  // The handle is tested first because asking for Handle would create the window. FALSE asks for
  // no erasing, which fits the WM_ERASEBKGND answer in Dispatch.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

bool TcxRadioButton::Focused() { return TRadioButton::Focused(); }

void TcxRadioButton::CreateParams(TCreateParams& Params) {
  TRadioButton::CreateParams(Params);
  // The button type is a number in the low bits, not a set of flags, so the old type has to be
  // cleared first. BS_RADIOBUTTON (4) combined with BS_OWNERDRAW (11) would otherwise give 15, a
  // different value from either. Owner drawing is what brings in the CN_DRAWITEM messages that do
  // the painting.
  Params.Style = (Params.Style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TcxRadioButton::CreateHandle() {
  TRadioButton::CreateHandle();
  // The cursor may already rest over the new window, so the state is worked out now rather than at
  // the next mouse message.
  UpdateButtonStateAtCursor();
}

// Entering the button checks it and raises one click. Clicks are disabled while the check is set,
// so that setting it raises none of its own, and are enabled again before Click is called. A
// button that is already checked, or whose clicks are disabled by a change in progress, is left
// alone.
void TcxRadioButton::DoEnter() {
  TRadioButton::DoEnter();
  if (Checked() || ClicksDisabled()) return;
  SetClicksDisabled(true);
  // The entry clicks even when checking fails; the failure is raised after the click.
  std::exception_ptr failure;
  try {
    SetChecked(true);
  } catch (...) {
    failure = std::current_exception();
  }
  SetClicksDisabled(false);
  if (!IsLoading(this)) Click();
  if (failure) std::rethrow_exception(failure);
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  UpdateButtonState(TranslateMouseButton(Button), Shift, TPoint{X, Y});
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  UpdateButtonState(TranslateMouseButton(Button), Shift, TPoint{X, Y});
}

void TcxRadioButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateButtonState(0, Shift, TPoint{X, Y});
  TrackMouseLeave(this, TRect{0, 0, Width(), Height()}, this);
}

void TcxRadioButton::MouseEnterHook(TControl*) {
  UpdateButtonStateAtCursor();
  TrackMouseLeave(this, TRect{0, 0, Width(), Height()}, this);
}

void TcxRadioButton::MouseLeaveHook(TControl*) {
  // The point (-1, -1) lies outside the button, so an enabled button without the mouse capture
  // goes back to normal.
  UpdateButtonState(0, TShiftState{}, TPoint{-1, -1});
  UntrackMouseLeave(this);
}

bool TcxRadioButton::ShowPopupMenu(TComponent* AMenu, Integer X, Integer Y) {
  return ShowControlPopupMenu(this, AMenu, X, Y);
}

// The base class goes first so that its handling can answer the request and keep the menu closed.
// The position (-1, -1) stands for a request from the keyboard; the menu then opens at the
// button's top left corner.
void TcxRadioButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TRadioButton::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  TPoint p = (MousePos.x == -1 && MousePos.y == -1) ? TPoint{0, 0} : MousePos;
  p = ClientToScreen(p);
  Handled = ShowPopupMenu(FPopupMenu, p.x, p.y);
}

// taRightJustify puts the caption on the right, so the glyph goes to the left edge. The glyph is
// centred vertically: height 17 with a 13 by 13 glyph gives a top of 2. On the left side a button
// that is neither native nor hosted moves it in by one pixel, here to columns 1 to 14.
TRect TcxRadioButton::ButtonRectFor(TSize ASize, bool ANative) {
  const Integer top = (Height() - ASize.cy) / 2;
  if (Alignment() == taRightJustify) {
    const Integer left = (!ANative && !HostedInPlace()) ? 1 : 0;
    return TRect{left, top, left + ASize.cx, top + ASize.cy};
  }
  return TRect{Width() - ASize.cx, top, Width(), top + ASize.cy};
}

// Fine adjustment of the caption area. The right and bottom offsets are subtracted, so positive
// ones shrink the area, while a top of -1 raises the text by a pixel. For a single line,
// right-justified and not native, an area starting at (14, 0) then starts at (19, -1). A hosted
// button uses one set for both alignments.
void TcxRadioButton::AdjustCaptionRect(TRect& R, bool ANative) {
  struct Offsets {
    Integer l, t, r, b;
  };
  Offsets o;
  const bool right = Alignment() == taRightJustify;
  if (HostedInPlace())
    o = ANative ? Offsets{3, 0, 0, 0} : Offsets{5, 0, 1, 0};
  else if (!WordWrap())
    o = right ? (ANative ? Offsets{3, -1, 0, 0} : Offsets{5, -1, 0, 0})
              : (ANative ? Offsets{0, -1, 1, 0} : Offsets{2, -1, 1, 0});
  else
    o = right ? (ANative ? Offsets{3, -1, 0, 0} : Offsets{5, -1, 2, 0})
              : (ANative ? Offsets{0, -1, 3, 0} : Offsets{2, -1, 6, 0});
  R.left += o.l;
  R.top += o.t;
  R.right -= o.r;
  R.bottom -= o.b;
}

// PaintCaption uses these flags both to draw the text and to measure it for the focus frame. Were
// the two to differ, the frame would not fit the text.
Integer TcxRadioButton::CaptionFlags() const {
  return WordWrap() ? ctfLeft | ctfVCenter | ctfShowPrefix | ctfWordBreak | ctfNoClip
                    : ctfLeft | ctfVCenter | ctfShowPrefix | ctfSingleLine;
}

// The painter is asked just while the font has the standard window text colour, so a colour chosen
// for the font wins over the look. clDefault means the painter has no colour to offer. An inner
// control of a container keeps its font colour even when disabled; the radio group puts its
// disabled colour into that font in UpdateButtonStyles.
TColor TcxRadioButton::CaptionTextColor() {
  if (Font()->Color() == clWindowText) {
    const TColor c = FLookAndFeel->ActivePainter()->EditorTextColor(!Enabled());
    if (c != clDefault) return c;
  }
  if (Enabled() || dynamic_cast<IcxContainerInnerControl*>(this)) return Font()->Color();
  return clGrayText;
}

// Asks for the colour of disabled text. When the painter has one, PaintCaption has already
// received it from CaptionTextColor and draws the text as enabled, so that it is not greyed a
// second time.
bool TcxRadioButton::HasSkinTextColor() { return FLookAndFeel->ActivePainter()->EditorTextColor(true) != clDefault; }

void TcxRadioButton::FillBackground() {
  if (!HasSeeThroughBackground()) FCanvas->FillRectWithColor(TRect{0, 0, Width(), Height()}, Color());
}

// The order differs with the look. A native glyph is painted over a background that is filled
// first. Otherwise the glyph comes first, its rectangle is cut out of the clip region, and the
// background is filled around it, which saves painting those pixels twice. With AFocusOnly the
// background is left as it is and just the glyph and the caption are drawn.
void TcxRadioButton::PaintButton(bool AFocusOnly) {
  const TRect client{0, 0, Width(), Height()};
  if (!AFocusOnly) {
    if (IsTransparentBackground())
      CopyParentImage(this, FCanvas.get(), client);
    else if (DrawsNativeParentBackground())
      PaintParentBackground(this, FCanvas.get(), client);
    if (IsNativeStyle()) FillBackground();
  }
  TcxCustomLookAndFeelPainterClass P = FLookAndFeel->SelectPainterClass(totButton);
  TSize size{0, 0};
  P->RadioButtonGlyphSize(size);
  // Remembered for three users: PaintCaption places the text beside it, and SetButtonState and
  // BM_SETCHECK repaint no more than this area.
  FButtonRect = ButtonRectFor(size, IsNativeStyle());
  TColor background = Color();
  // There is no single colour behind the glyph here, so the painter gets a marker instead: clNone
  // with a skin, clDefault without.
  if (HasSeeThroughBackground()) background = FLookAndFeel->SkinPainter() ? clNone : clDefault;
  P->PaintRadioButtonGlyph(FCanvas.get(), FButtonRect.left, FButtonRect.top, ButtonStateOfControl(FButtonState),
                           Checked(), Focused(), background, false);
  // Must come after the glyph and before FillBackground, which would otherwise paint over it.
  FCanvas->ClipOutRect(FButtonRect);
  if (!AFocusOnly && !IsNativeStyle()) FillBackground();
  PaintCaption(FCanvas.get(), IsNativeStyle());
}

// Relies on FButtonRect, so the glyph has to be placed first, either by PaintButton or through
// SetButtonRectForCaption.
void TcxRadioButton::PaintCaption(TcxCanvas* ACanvas, bool ANative) {
  ACanvas->SetFont(Font());
  ACanvas->Font()->SetColor(CaptionTextColor());
  TRect R{0, 0, Width(), Height()};
  if (Alignment() == taRightJustify)
    R.left = FButtonRect.right;
  else
    R.right = FButtonRect.left;
  ACanvas->Brush()->SetStyle(bsClear);
  AdjustCaptionRect(R, ANative);
  // The text is drawn greyed just when nothing else expresses the disabled state: no disabled
  // colour from the painter, no container that sets the font, and no native look.
  const bool enabled = HasSkinTextColor() || dynamic_cast<IcxContainerInnerControl*>(this) || ANative || Enabled();
  ACanvas->PaintText(Caption(), R, CaptionFlags(), enabled);
  ACanvas->Brush()->SetStyle(bsSolid);
  if (Focused() && !Caption().empty()) {
    // From here R is the area of the text itself rather than the space given to it, so the focus
    // frame hugs the caption.
    ACanvas->MeasureTextRect(Caption(), R, CaptionFlags());
    R = TRect{R.left - 1, R.top - 1, R.right + 1, R.bottom + 2};
    if (HostedInPlace()) {
      // In a host's cell the frame is held inside the button. With a height of 17 its top is at
      // least 1 and its bottom at most 16.
      R.top = std::max<Integer>(R.top, 1);
      R.bottom = std::min<Integer>(R.bottom, Height() - 1);
      R.right = std::min<Integer>(R.right, Width());
    }
    ACanvas->SetBrushColor(Color());
    ACanvas->Font()->SetColor(Font()->Color());
    // DrawFocusRect works with the colours set in the device context, so both are set on the
    // handle right before it.
    SetTextColor(ACanvas->Handle(), ColorToRGB(Font()->Color()));
    SetBkColor(ACanvas->Handle(), ColorToRGB(Color()));
    RECT f = R;
    DrawFocusRect(ACanvas->Handle(), &f);
  }
}

// Works from the enabled state, the capture, the position and the shift state; the mouse button is
// ignored. With the capture, a point inside gives pressed (3) and one outside gives hot (1).
// Without it, a point inside is hot only while the shift state is empty, so moving over the button
// with a key or mouse button held leaves it normal (2).
void TcxRadioButton::UpdateButtonState(TcxMouseButtonCode, TShiftState AShift, const TPoint& P) {
  Byte state;
  const bool inside = P.x >= 0 && P.y >= 0 && P.x < Width() && P.y < Height();
  if (!Enabled())
    state = 0;
  else if (GetCaptureControl() == this)
    state = inside ? 3 : 1;
  else if (inside)
    state = AShift.Empty() ? 1 : 2;
  else
    state = 2;
  SetButtonState(state);
}

void TcxRadioButton::SetButtonState(Byte Value) {
  if (FButtonState == Value) return;
  FButtonState = Value;
  if (HandleAllocated()) {
    // One pixel more on each side than the glyph: a glyph at (1, 2, 14, 15) repaints (0, 1, 15,
    // 16). The caption does not depend on this state and is left alone.
    RECT r{FButtonRect.left - 1, FButtonRect.top - 1, FButtonRect.right + 1, FButtonRect.bottom + 1};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

// Used where no mouse message supplies a position, such as after the window is created or the
// button is enabled. The shift state is taken from the keyboard for the same reason.
void TcxRadioButton::UpdateButtonStateAtCursor() {
  if (!HandleAllocated()) return;
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  UpdateButtonState(0, KeyboardStateToShiftState(), TPoint{p.x, p.y});
}

void TcxRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Reports the background as erased without touching it. PaintButton covers the surface itself,
    // and erasing first would make it flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_CONTEXTMENU: {
      // A result that is already set means that the request has been answered.
      if (Message.Result != 0) return;
      TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      if (!(p.x == -1 && p.y == -1)) {
        p = ScreenToClient(p);
        // A mouse request from outside the button is not for its menu and goes to the base class.
        // The keyboard position (-1, -1) skips this test, which it would fail.
        if (p.x < 0 || p.y < 0 || p.x >= Width() || p.y >= Height()) {
          TRadioButton::Dispatch(Message);
          return;
        }
      }
      bool handled = false;
      DoContextPopup(p, handled);
      Message.Result = handled ? 1 : 0;
      // An unanswered request goes on to the default handling, which can offer it to the parent
      // window.
      if (!handled) TRadioButton::Dispatch(Message);
      return;
    }
    case WM_WINDOWPOSCHANGED:
      TRadioButton::Dispatch(Message);
      // After a move another part of the parent lies behind the button, so the copied background
      // no longer fits.
      if (!ComponentState().Contains(csDestroying) && HasSeeThroughBackground()) Invalidate();
      return;
    case BM_SETCHECK:
      TRadioButton::Dispatch(Message);
      if (HandleAllocated()) {
        // The checked state shows in the glyph alone, so the caption need not be repainted.
        RECT r = FButtonRect;
        InvalidateRect(Handle(), &r, FALSE);
      }
      return;
    case CM_ENABLEDCHANGED:
      TRadioButton::Dispatch(Message);
      // The state is worked out first, so that the repaint shows the new one. The whole button is
      // repainted because the caption's colour can change too.
      UpdateButtonStateAtCursor();
      Invalidate();
      return;
    case CM_MOUSEENTER:
      TRadioButton::Dispatch(Message);
      // A zero LParam stands for the button itself; any other value is the control that the mouse
      // entered.
      MouseEnterHook(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    case CM_MOUSELEAVE:
      TRadioButton::Dispatch(Message);
      MouseLeaveHook(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    case CM_SYSCOLORCHANGE:
      TRadioButton::Dispatch(Message);
      Invalidate();
      return;
    case CN_DRAWITEM: {
      if (ComponentState().Contains(csDestroying)) return;
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      // The device context belongs to Windows and is valid just for this message. It is therefore
      // taken away from the canvas again on both ways out, with or without an exception.
      FControlCanvas->SetHandle(dis->hDC);
      try {
        FCanvas->PushSavedDC();
        PaintButton(dis->itemAction == ODA_FOCUS);
        FCanvas->PopSavedDC();
      } catch (...) {
        FControlCanvas->SetHandle(nullptr);
        throw;
      }
      FControlCanvas->SetHandle(nullptr);
      Message.Result = 1;
      return;
    }
    case CN_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      mis->itemWidth = static_cast<UINT>(Width());
      mis->itemHeight = static_cast<UINT>(Height());
      return;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // Shortcuts of the popup menu come before the button's own handling of the key.
      if (PopupMenuHandlesShortCut(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      TRadioButton::Dispatch(Message);
      return;
    default: TRadioButton::Dispatch(Message);
  }
}

// =============================================================================================
// Items and properties

VC_IMPLEMENT_CLASS(TcxRadioGroupItem) {
  using T = TcxRadioGroupItem;
  // The value follows the caption; the item's other names come after it.
  c.Unpublish("Enabled");
  c.Unpublish("Tag");
  // A null value is not written to the form. It means that the item has no value of its own and
  // its caption serves instead, as in ValueOfItemIndex.
  c.Property("Value", &T::Value, &T::SetValue).Stored([](const T& i) { return !VarIsNull(i.Value()); });
  c.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  c.Property("Tag", &T::Tag, &T::SetTag).Default(0);
}

void TcxRadioGroupItem::SetValue(const Variant& AValue) {
  // The type is compared too, so replacing the number 1 by the text "1" counts as a change.
  if (SameVariantTypeAndValue(FValue, AValue)) return;
  FValue = AValue;
  NotifyChanged();
}

void TcxRadioGroupItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxRadioGroupItem*>(Source)) SetValue(s->Value());
  TcxButtonGroupItem::Assign(Source);
}

VC_IMPLEMENT_CLASS(TcxRadioGroupItems) {}

VC_IMPLEMENT_CLASS(TcxCustomRadioGroupProperties) {}

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner) {
  FDefaultCaption = ResolveResString(cxSRadioGroupDefaultCaption);
}

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  if (!s) return TcxCustomButtonGroupProperties::Assign(Source);
  // Puts the setters below into one update, so that the edit need not react to each of them.
  // EndUpdate has to run after a failure as well, or the properties would stay locked. It stands
  // outside the try block so that an exception from it does not lead to a second call.
  BeginUpdate();
  try {
    TcxCustomButtonGroupProperties::Assign(Source);
    SetDefaultCaption(s->DefaultCaption());
    SetDefaultValue(s->DefaultValue());
    SetWordWrap(s->WordWrap());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}


void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (SameVariantTypeAndValue(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  Changed();
}

TcxCustomEditViewData* TcxCustomRadioGroupProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                     bool AFlag) {
  // The caller owns the result; SynchronizeDisplayValue puts it into a unique_ptr. CreationFlag
  // makes DisplayValueIntoViewInfo show the first item as checked, whatever the value is.
  auto* data = new TcxCustomRadioGroupViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomRadioGroupProperties::CreateViewInfo() { return new TcxCustomRadioGroupViewInfo; }

// There are no more columns than items, so three columns with two items give 2. Without items the
// result is 1 rather than 0, which keeps it usable as a divisor.
Integer TcxCustomRadioGroupProperties::ColumnCount() {
  const Integer c = std::min(Columns(), Items()->Count());
  return c == 0 ? 1 : c;
}

// Searches from the front and returns the first match, or -1. An item with a value is compared by
// that value, one without by its caption, where a null edit value counts as an empty text. With
// item "A" without a value and item "B" with value 1, "A" gives 0 and 1 gives 1, while "B" gives
// -1 because the caption of an item with a value is not looked at.
Integer TcxCustomRadioGroupProperties::ItemIndexOfValue(const Variant& Value) {
  for (Integer i = 0; i < Items()->Count(); ++i) {
    TcxRadioGroupItem* item = Items()->Items(i);
    if (VarIsNull(item->Value())) {
      if (StringsMatch(item->Caption(), VarIsNull(Value) ? String() : VarToStr(Value), true)) return i;
    } else if (ValuesMatch(Value, item->Value())) {
      return i;
    }
  }
  return -1;
}

// The reverse of ItemIndexOfValue. An index out of range, -1 included, gives the default value.
// Going there and back can change the index when two items stand for the same value, since the
// search returns the first of them.
Variant TcxCustomRadioGroupProperties::ValueOfItemIndex(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Items()->Count()) return FDefaultValue;
  TcxRadioGroupItem* item = Items()->Items(AIndex);
  return VarIsNull(item->Value()) ? Variant(item->Caption()) : item->Value();
}

void TcxCustomRadioGroupProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  // The display value of a radio group is the item index, not a text. It is -1 when no item
  // matches.
  DisplayValue = Variant(ItemIndexOfValue(AEditValue));
}

bool TcxCustomRadioGroupProperties::DisplayValuesEqual(const Variant& V1, const Variant& V2) {
  // Values are equal when they show the same item. Two different values that match no item both
  // give -1 and so count as equal too.
  return ItemIndexOfValue(V1) == ItemIndexOfValue(V2);
}

String TcxCustomRadioGroupProperties::DisplayTextOfValue(const Variant& AEditValue, bool) {
  const Integer i = ItemIndexOfValue(AEditValue);
  return i < 0 ? FDefaultCaption : Items()->Items(i)->Caption();
}

VC_IMPLEMENT_CLASS(TcxRadioGroupProperties) {
  using T = TcxRadioGroupProperties;
  c.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("Columns", &T::Columns, &T::SetColumns).Default(1);
  // Written just when it differs from the resource string, so an untouched caption follows the
  // resource instead of being fixed in the form.
  c.Property("DefaultCaption", &T::DefaultCaption, &T::SetDefaultCaption)
      .Stored([](const T& p) { return p.DefaultCaption() != ResolveResString(cxSRadioGroupDefaultCaption); });
  c.Property("DefaultValue", &T::DefaultValue, &T::SetDefaultValue)
      .Stored([](const T& p) { return !VarIsNull(p.DefaultValue()); });
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("Items", &T::Items, &T::SetItems);
  c.Property("ReadOnly", [](const T& p) { return const_cast<T&>(p).ReadOnly(); }, &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
}

// =============================================================================================
// View data and view info

void TcxRadioGroupButtonViewInfo::GlyphRectFor(TcxCanvas* ACanvas, TSize AGlyphSize, TRect& R, bool ACopying,
                                               bool ALeft) {
  TcxGroupBoxButtonViewInfo::GlyphRectFor(ACanvas, AGlyphSize, R, ACopying, ALeft);
  // The same one-pixel shift that ButtonRectFor gives a live button outside a host, so the copied
  // glyph lines up with it.
  if (ACopying && !Data.NativeStyle) R = Moved(R, 1, 0);
}

TcxCustomRadioGroupViewInfo::TcxCustomRadioGroupViewInfo() { SharedRadioButtonImageList(); }

void TcxCustomRadioGroupViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  TcxButtonGroupViewInfo::AssignFrom(AOther);
  // The checked index is taken over from another radio group; a view info of another kind leaves
  // it as it was.
  if (auto* o = dynamic_cast<TcxCustomRadioGroupViewInfo*>(AOther)) CheckedIndex = o->CheckedIndex;
}

bool TcxCustomRadioGroupViewInfo::IsButtonGlyphSeeThrough(TcxGroupBoxButtonViewInfo* B) {
  // The second case depends on the theme flag that ButtonNativeInfo stores, so that method has to
  // have run for the button.
  return HasExternalBackground() || (B->Data.NativeStyle && B->Data.BackgroundPartiallyTransparent);
}

// The checked state is not stored per button but found by comparing its index with CheckedIndex,
// so at most one index can show as checked. A skin painter has priority; without one the painter
// follows the button style. The clip region is popped on both ways out, because an unmatched push
// would limit later painting.
void TcxCustomRadioGroupViewInfo::PaintButtonGlyph(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* B, const TRect& G) {
  ACanvas->PushClipRegion();
  try {
    ACanvas->ClipToRect(B->Bounds);
    const TColor background = HasExternalBackground() ? clDefault : BackgroundColor();
    TcxCustomLookAndFeelPainterClass painter = SkinPainter;
    if (!painter) painter = StandardPainterOfKind(KindOfButtonStyle(B->Data.Style));
    // The focus argument is false even for a focused group. PaintButtonCaption shows the focus
    // with a frame around the text.
    painter->PaintRadioButtonGlyph(ACanvas, G.left, G.top, ButtonStateOfViewInfo(B->Data.State),
                                   CheckedIndex == B->Index, false, background, Designing);
  } catch (...) {
    ACanvas->PopClipRegion();
    throw;
  }
  ACanvas->PopClipRegion();
}

// The caption takes what the glyph rectangle G leaves of the button's bounds, on the side given by
// ButtonAlignment. The small offsets are like those a live button gets from AdjustCaptionRect.
void TcxCustomRadioGroupViewInfo::PaintButtonCaption(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* B,
                                                     const TRect& G) {
  if (Font) ACanvas->SetFont(Font);
  ACanvas->Font()->SetColor(TextColor == clDefault ? clBtnText : TextColor);
  AdjustTextFont(ACanvas);
  TRect R = B->Bounds;
  if (ButtonAlignment == taRightJustify)
    R.left = G.right;
  else
    R.right = G.left;
  if (B->Data.NativeStyle) {
    R.left += 3;
    R.top -= 1;
    R.bottom += 1;
  } else {
    R.left += 5;
    R.right -= 1;
  }
  // A paint copy raises the text by one pixel, as AdjustCaptionRect does for a button outside a
  // host.
  if (auto* edit = dynamic_cast<TcxCustomEdit*>(Edit); edit && edit->IsPaintCopy()) R = Moved(R, 0, -1);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->PaintText(B->Caption, R, TextFlags, true);
  ACanvas->Brush()->SetStyle(bsSolid);
  // In a host's cell no frame is drawn here. As in TcxRadioButton::PaintCaption, the text is
  // measured after drawing so that the frame fits it.
  if (!IsInplace && Focused) {
    ACanvas->MeasureTextRect(B->Caption, R, TextFlags);
    R = TRect{R.left - 1, R.top - 1, R.right + 1, R.bottom + 2};
    ACanvas->SetBrushColor(BackgroundColor());
    RECT f = R;
    DrawFocusRect(ACanvas->Handle(), &f);
  }
}

TSize TcxCustomRadioGroupViewData::GlyphSizeOfPainter() {
  TSize size{0, 0};
  Style->LookAndFeel()->SelectPainterClass(totButton)->RadioButtonGlyphSize(size);
  return size;
}

void TcxCustomRadioGroupViewData::ButtonMetrics(bool, TcxCanvas* ACanvas, TcxButtonGroupMetrics& M) {
  M.FirstColumnOffset = IsInplace ? 1 : 6;
  M.ColumnWidthAdjust = IsInplace ? -2 : -6;
  M.ColumnGap = 0;
  // Without a canvas just the three column values are set. The glyph and caption fields keep what
  // the caller had in them, so they must not be relied on in that case.
  if (!ACanvas) return;
  const TSize glyph = GlyphSizeOfPainter();
  M.GlyphWidth = glyph.cx;
  M.GlyphHeight = glyph.cy;
  const bool native = IsButtonNativeStyle(Style->LookAndFeel());
  M.CaptionSpace = native ? 5 : 7;
  M.GlyphCaptionGap = native ? 1 : 3;
  M.SizeMargin = IsInplace ? 1 : 6;
  M.WidthAdjust = IsInplace ? -5 : -6;
}

void TcxCustomRadioGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                            TcxMouseButtonCode AButton, TShiftState AShift,
                                            TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* V = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // Set before the base class lays out the buttons, so that the layout can use it. The glyph size
  // and the background colour follow the base call, so that the radio group's values are the ones
  // that remain.
  V->ButtonAlignment = taRightJustify;
  TcxButtonGroupViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  V->GlyphSize = GlyphSizeOfPainter();
  V->AssignBackgroundColor(Style->Color());
}

void TcxCustomRadioGroupViewData::DisplayValueIntoViewInfo(TcxCanvas*, const Variant& AValue,
                                                           TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // The view info keeps the item index instead of the value. ButtonNativeInfo and PaintButtonGlyph
  // both read it, so it has to be set before them.
  V->CheckedIndex = CreationFlag ? 0 : RadioProperties()->ItemIndexOfValue(AValue);
  if (PaintOptions & 2) V->PaintOptions |= 2;
}

void TcxCustomRadioGroupViewData::ButtonNativeInfo(TcxButtonGroupViewInfo* AViewInfo, TcxGroupBoxButtonViewInfo* B) {
  if (!B->Data.NativeStyle) return;
  const bool checked = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo)->CheckedIndex == B->Index;
  // Both tables are indexed by the button state and hold the theme's state numbers; the checked
  // ones are the unchecked ones plus 4. State 2 gives 3, or 7 when checked, the theme's two
  // pressed states. A state above 3 is treated as 1, the normal one.
  static const Integer unchecked[] = {4, 1, 3, 2}, checkedStates[] = {8, 5, 7, 6};
  const Integer s = B->Data.State < 4 ? B->Data.State : 1;
  B->Data.NativePart = 2;  // BP_RADIOBUTTON
  B->Data.NativeState = checked ? checkedStates[s] : unchecked[s];
  HTHEME theme = GetThemeHandleFor(totButton);
  // Without a theme handle the flag becomes false and the theme function is not called.
  B->Data.BackgroundPartiallyTransparent =
      theme && IsThemeBackgroundPartiallyTransparent(theme, B->Data.NativePart, B->Data.NativeState);
}

// =============================================================================================
// Group button

VC_IMPLEMENT_CLASS(TcxCustomRadioGroupButton) {}

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TComponent* AOwner) : TcxRadioButton(AOwner) {
  // Tied to the group's look and feel, so a change of the group's look reaches its buttons.
  if (TcxCustomRadioGroup* g = Group()) LookAndFeel()->AttachToMaster(g->Style()->LookAndFeel());
}

TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() {
  // The base group, not the radio group: a group being destroyed has left its radio part already.
  if (auto* g = dynamic_cast<TcxCustomButtonGroup*>(Owner())) g->ButtonDestroyed(this);
}

// Null when the owner is not a radio group, and also while the group is being destroyed and has
// left its radio part. Callers have to test for null; most then behave like a plain
// TcxRadioButton.
TcxCustomRadioGroup* TcxCustomRadioGroupButton::Group() const { return dynamic_cast<TcxCustomRadioGroup*>(Owner()); }

TcxContainer* TcxCustomRadioGroupButton::OwningContainer() { return Group(); }

bool TcxCustomRadioGroupButton::HostedInPlace() { return Group() && Group()->IsInplaceEditor(); }

bool TcxCustomRadioGroupButton::DrawsNativeParentBackground() {
  return Group() ? Group()->DrawsNativeParentBackground() : TcxRadioButton::DrawsNativeParentBackground();
}

bool TcxCustomRadioGroupButton::IsNativeStyle() {
  TcxCustomRadioGroup* g = Group();
  return g ? ThemedButtons(g->Style()->LookAndFeel()->NativeStyle()) : TcxRadioButton::IsNativeStyle();
}

bool TcxCustomRadioGroupButton::IsTransparentBackground() {
  return Group() ? Group()->IsTransparentBackground() : TcxRadioButton::IsTransparentBackground();
}

bool TcxCustomRadioGroupButton::HasSeeThroughBackground() {
  TcxCustomRadioGroup* g = Group();
  // With a null canvas CustomDrawBackground merely answers whether the background is custom drawn.
  // FillBackground asks in the same way and then calls it again with a canvas to draw.
  return TcxRadioButton::HasSeeThroughBackground() || (g && g->ViewInfo() && g->ViewInfo()->CustomDrawBackground(nullptr));
}

void TcxCustomRadioGroupButton::FillBackground() {
  TcxCustomRadioGroup* g = Group();
  if (g && g->ViewInfo() && g->ViewInfo()->CustomDrawBackground(nullptr)) {
    const TPoint org = Canvas()->WindowOrg();
    // Moves the origin so that the group can draw in its own coordinates and the part behind this
    // button lands on it. For a button at (10, 20) the group's point (10, 20) falls on the
    // button's (0, 0). The old origin is put back after a failure as well.
    Canvas()->SetWindowOrg(TPoint{org.x + Left(), org.y + Top()});
    try {
      g->ViewInfo()->CustomDrawBackground(Canvas());
    } catch (...) {
      Canvas()->SetWindowOrg(org);
      throw;
    }
    Canvas()->SetWindowOrg(org);
    return;
  }
  TcxRadioButton::FillBackground();
}

void TcxCustomRadioGroupButton::PaintButton(bool AFocusOnly) {
  TcxCustomLookAndFeelPainterClass S = LookAndFeel()->SkinPainter();
  TcxCustomRadioGroup* g = Group();
  // A skinned button inside a group is composed in a bitmap below; the other cases use the
  // painting of TcxRadioButton. The skinned way draws everything each time, even when just the
  // focus has changed.
  if (!S || !g) return TcxRadioButton::PaintButton(AFocusOnly);
  // skinned: the whole button at once, over the parent's image
  TcxBitmap bitmap(Width(), Height(), pf32bit);
  TcxCanvas* bc = bitmap.cxCanvas();
  // Tells the group that its image is being copied for one of its buttons. The mark has to come
  // off on both ways out, or later paintings of the group would still count as such a copy.
  g->SetButtonCopyingBackground(true);
  try {
    CopyParentImage(this, bc, TRect{0, 0, Width(), Height()});
  } catch (...) {
    g->SetButtonCopyingBackground(false);
    throw;
  }
  g->SetButtonCopyingBackground(false);
  TSize size{0, 0};
  S->RadioButtonGlyphSize(size);
  const TRect r = ButtonRectFor(size, IsNativeStyle());
  S->PaintRadioButtonGlyph(bc, r.left, r.top, ButtonStateOfControl(ButtonState()), Checked(), Focused(), clNone, false);
  // PaintCaption places the text by this rectangle, and later state changes repaint this area, so
  // it is recorded before the caption is drawn.
  SetButtonRectForCaption(r);
  PaintCaption(bc, IsNativeStyle());
  Canvas()->DrawGraphicAt(0, 0, &bitmap);
}

bool TcxCustomRadioGroupButton::CanFocus() {
  TcxCustomRadioGroup* g = Group();
  return g ? g->CanFocusNow() : TcxRadioButton::CanFocus();
}

bool TcxCustomRadioGroupButton::ExecuteAction(TBasicAction* Action) {
  // The button gets the action first. If it declines, the action is offered to the group's data
  // binding, which lets it work while a button has the focus. UpdateAction follows the same order.
  if (TcxRadioButton::ExecuteAction(Action)) return true;
  TcxCustomRadioGroup* g = Group();
  return g && g->DataBinding()->ExecutesAction(Action);
}

bool TcxCustomRadioGroupButton::UpdateAction(TBasicAction* Action) {
  if (TcxRadioButton::UpdateAction(Action)) return true;
  TcxCustomRadioGroup* g = Group();
  return g && g->DataBinding()->UpdatesAction(Action);
}

void TcxCustomRadioGroupButton::DefaultHandler(TMessage& Message) {
  TcxCustomRadioGroup* g = Group();
  if (g && g->InnerControlDefaultMessage(Message)) return;
  TcxRadioButton::DefaultHandler(Message);
}

void TcxCustomRadioGroupButton::Click() {
  TcxRadioButton::Click();
  TcxCustomRadioGroup* g = Group();
  // Clicks that arise while the group is loading are not passed on to it.
  if (g && !IsLoading(g)) g->ClickGroup();
}

// The radio button's own entering step is left out: the group decides whether focus checks.
void TcxCustomRadioGroupButton::DoEnter() {
  TRadioButton::DoEnter();
  TcxCustomRadioGroup* g = Group();
  if (!g) return;
  g->RefreshAtCursor(false);
  // Focus that arrives by keyboard checks the button. Focus from a mouse press does not, as the
  // click that follows does it, and neither does focus that the group itself is moving in
  // CheckButton. StartEditing comes last because it has an effect of its own and must not run when
  // another condition already rules the check out.
  if (!Checked() && !g->IsInplaceEditor() && !FMouseDownInProgress && !g->MovingFocus() && g->StartEditing())
    SetChecked(true);
}

void TcxCustomRadioGroupButton::DoExit() {
  TcxRadioButton::DoExit();
  if (TcxCustomRadioGroup* g = Group()) g->RefreshAtCursor(false);
}

void TcxCustomRadioGroupButton::KeyPress(char& Key) {
  TcxRadioButton::KeyPress(Key);
  TcxCustomRadioGroup* g = Group();
  // Backspace and space are dropped while the value may not be modified.
  if ((Key == 8 || Key == ' ') && g && !g->CanModifyValue()) Key = 0;
}

void TcxCustomRadioGroupButton::SetChecked(bool Value) {
  if (Value == Checked()) return;
  // The earlier setting is remembered and restored, not simply set to false, because the caller
  // may have disabled clicks itself.
  const bool disabled = ClicksDisabled();
  SetClicksDisabled(true);
  try {
    TcxRadioButton::SetChecked(Value);
  } catch (...) {
    SetClicksDisabled(disabled);
    throw;
  }
  SetClicksDisabled(disabled);
  // The group hears of a button being checked, not of one being unchecked, since that is just the
  // other side of a new choice. A check made by the group is not reported either, because the
  // group already knows the value.
  if (Value && !FCheckedByGroup)
    if (TcxCustomRadioGroup* g = Group()) g->ButtonChecked(this);
}

void TcxCustomRadioGroupButton::SetCheckedByGroup(bool Value) {
  // The flag breaks a circle: ButtonChecked stores the value, storing checks the button, and the
  // checked button would report to the group again. A nested call returns at once, so that it
  // cannot clear the flag too early.
  if (FCheckedByGroup) return;
  FCheckedByGroup = true;
  try {
    SetChecked(Value);
  } catch (...) {
    FCheckedByGroup = false;
    throw;
  }
  FCheckedByGroup = false;
}

void TcxCustomRadioGroupButton::WndProc(TMessage& Message) {
  TcxCustomRadioGroup* g = Group();
  // The group sees the message first and can consume it, which keeps keys meant for the edit away
  // from the button.
  if (g && g->InnerControlKeyMessage(Message)) return;
  if (g && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && g->DragMode() == dmAutomatic) {
    // With automatic dragging a press on a button drags the whole group, so the button does not
    // get the press at all.
    g->BeginDrag(false);
    return;
  }
  if (Message.Msg != WM_LBUTTONDOWN) return TcxRadioButton::WndProc(Message);
  // Covers all handling of the press, including a focus change that it causes. DoEnter reads the
  // flag and leaves the checking to the click.
  FMouseDownInProgress = true;
  try {
    TcxRadioButton::WndProc(Message);
  } catch (...) {
    FMouseDownInProgress = false;
    throw;
  }
  FMouseDownInProgress = false;
}

void TcxCustomRadioGroupButton::Dispatch(TMessage& Message) {
  TcxCustomRadioGroup* g = Group();
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TcxRadioButton::Dispatch(Message);
      // GetKeyState is negative while the key is down. Tab is therefore claimed unless Ctrl is
      // held, and Ctrl+Tab stays free for other uses.
      if (g && g->WantsTabKey() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (g && g->IsInplaceEditor()) Message.Result |= DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TcxRadioButton::Dispatch(Message);
      // WParam holds the other window of the focus change. If that is the group's own window, the
      // focus stays within the control and nothing is reported. HandleAllocated comes first so
      // that the comparison does not create a window.
      if (g && !ComponentState().Contains(csDestroying) && g->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) != g->Handle())
        g->FocusChangedByButton();
      return;
    case CN_COMMAND: {
      // Starting to edit or a click handler can lead back here; the flag ignores a command that
      // arrives while one is being handled.
      if (FInCommand) return;
      FInCommand = true;
      try {
        const Word code = HIWORD(Message.WParam);
        // A click on a button that is already checked goes through. Any other needs a value that
        // may be modified and an edit that agrees to start editing, otherwise the click is
        // dropped.
        if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) &&
            (Checked() || (g && g->CanModifyValue() && g->StartEditing())))
          TcxRadioButton::Dispatch(Message);
      } catch (Exception& E) {
        // The flag is cleared before the exception is shown, since a message box handles further
        // messages and new commands would be ignored meanwhile.
        FInCommand = false;
        Application->HandleException(&E);
        return;
      }
      FInCommand = false;
      return;
    }
    default: TcxRadioButton::Dispatch(Message);
  }
}

// =============================================================================================
// Radio group

VC_IMPLEMENT_CLASS(TcxCustomRadioGroup) {}

void TcxCustomRadioGroup::AfterConstruction() {
  TcxCustomButtonGroup::AfterConstruction();
  // The control style is replaced as a whole below, so the parent background setting is read first
  // and put back after.
  const bool parentBackground = FControlStyle.Contains(csParentBackground);
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
  if (parentBackground) FControlStyle.Include(csParentBackground);
  FStoredItemIndex = -1;
  SetBounds(Left(), Top(), 185, 105);
}

bool TcxCustomRadioGroup::IsLoadingState() const { return IsLoading(this); }

Integer TcxCustomRadioGroup::CheckedButtonIndex() {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (RadioButton(i)->Checked()) return i;
  return -1;
}

// During loading the buttons do not yet reflect the index, so the stored one is returned.
Integer TcxCustomRadioGroup::ItemIndex() { return IsLoadingState() ? FStoredItemIndex : CheckedButtonIndex(); }

void TcxCustomRadioGroup::SetItemIndex(Integer Value) {
  if (!IsLoadingState()) {
    // Limits the index to the items: with three items 7 becomes 2 and -5 becomes -1. Without items
    // the upper limit is -1 as well. The index is then turned into a value and stored like a
    // user's choice, where -1 stands for the default value.
    Value = std::clamp<Integer>(Value, -1, RadioProperties()->Items()->Count() - 1);
    Variant value;
    DisplayToEditValue(Variant(Value), value, UsesFocusedDisplayText());
    StoreValueAndSync(value, true, false);
  } else {
    // Kept unchecked, because the items it refers to may not have been read yet. SetItemIndex
    // limits it when SyncAfterLoad applies it.
    FStoredItemIndex = Value;
  }
}

void TcxCustomRadioGroup::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  // A null display value is treated as -1, which gives the default value.
  AEditValue = RadioProperties()->ValueOfItemIndex(VarIsNull(ADisplayValue) ? -1 : ADisplayValue.AsInteger());
}

void TcxCustomRadioGroup::StoreEditValue(const Variant& Value, bool AIsUserAction) {
  StoreValueAndSync(Value, AIsUserAction, false);
}

void TcxCustomRadioGroup::SynchronizeDisplayValue() {
  // The group's own view info shows its value; a copy or a host's cell puts its value in itself.
  if (!ViewInfo()) return;
  std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
  data->DisplayValueIntoViewInfo(Canvas(), EditValue(), ViewInfo());
}

// The common path for a new value, from code or from a button. The value is stored first, then the
// button is brought into line with it. With button 0 checked and the value of item 2 coming in, 2
// differs from 0, so button 2 is checked and the change is reported. Change events stay locked
// until both agree.
void TcxCustomRadioGroup::StoreValueAndSync(const Variant& Value, bool AIsUserAction, bool AForced) {
  LockChangeEvents(true);
  try {
    TcxCustomButtonGroup::StoreEditValue(Value, AIsUserAction);
    const Integer i = RadioProperties()->ItemIndexOfValue(Value);
    // AForced comes from ButtonChecked. There the button is already checked, so the comparison
    // would find no difference and the change would go unreported.
    if (AForced || i != CheckedButtonIndex()) {
      CheckButton(i, AForced);
      MarkChangedAndClick();
      NotifyChanged();
    } else if (!KeyboardAction()) {
      // The same item stays checked, so nothing has changed for the user and the modified mark is
      // removed, unless the value came from a keyboard action.
      MarkModified(false);
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  RefreshAtCursor(false);
}

void TcxCustomRadioGroup::CheckButton(Integer AIndex, bool AForced) {
  // With AForced the button already has its check, so this part is skipped and just the focus is
  // dealt with. An index of -1 unchecks the button that is checked, and an index past the last
  // button checks none.
  if (!AForced) {
    if (AIndex < 0) {
      const Integer checked = CheckedButtonIndex();
      if (checked >= 0) RadioButton(checked)->SetCheckedByGroup(false);
    } else if (AIndex < ButtonCount()) {
      RadioButton(AIndex)->SetCheckedByGroup(true);
    }
    if (IsLoadingState()) FStoredItemIndex = AIndex;
    if (AIndex < 0) return;
  }
  // the focus follows the checked item while the group has it
  if (AIndex >= 0 && AIndex < ButtonCount() && Focused() && HandleAllocated() && GetFocus() != Handle()) {
    // Tells the button's DoEnter that this focus change is the group's own, so that it does not
    // check the button once more.
    FMovingFocus = true;
    try {
      RadioButton(AIndex)->SetFocus();
    } catch (...) {
      FMovingFocus = false;
      throw;
    }
    FMovingFocus = false;
  }
}

void TcxCustomRadioGroup::ButtonChecked(TcxCustomRadioGroupButton* AButton) {
  LockChangeEvents(true);
  try {
    SetKeyboardAction(Focused());
    try {
      if (!IsLoadingState()) {
        // The position in the button list is the item index. A button that is not in the list
        // gives -1 and with it the default value.
        const auto it = std::find(Buttons().begin(), Buttons().end(), AButton);
        const Integer index = it == Buttons().end() ? -1 : static_cast<Integer>(it - Buttons().begin());
        Variant value;
        DisplayToEditValue(Variant(index), value, UsesFocusedDisplayText());
        // Forced, because the check is already set when the button reports it.
        StoreValueAndSync(value, true, true);
      }
    } catch (...) {
      SetKeyboardAction(false);
      throw;
    }
    SetKeyboardAction(false);
    // Posts at once if the properties ask for it, the focus is here and the value has changed
    // since entering. ValidateEdit is called last, so it runs just when there is something to
    // post.
    if (Focused() && ActiveProperties()->ImmediatePost() && IsChangedSinceEnter() && ValidateEdit(true))
      PostEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

// Brings value and buttons into line once the form has been read. Clicks are locked, as restoring
// a saved state is not a choice by the user. Both locks are released in the reverse order, after a
// failure too.
void TcxCustomRadioGroup::SyncAfterLoad() {
  LockChangeEvents(true, false);
  LockClick(true);
  try {
    // Without a data storage the default value goes in first; the stored index then decides the
    // item, and -1 ends at the default value again.
    if (!HasDataStorage()) AssignEditValueField(RadioProperties()->DefaultValue());
    const Integer stored = FStoredItemIndex;
    SetItemIndex(stored);
  } catch (...) {
    LockClick(false);
    LockChangeEvents(false, false);
    throw;
  }
  LockClick(false);
  LockChangeEvents(false, false);
  UpdateButtons();
}

void TcxCustomRadioGroup::Loaded() {
  TcxCustomButtonGroup::Loaded();
  SyncAfterLoad();
}

void TcxCustomRadioGroup::Updated() {
  TcxCustomButtonGroup::Updated();
  SyncAfterLoad();
}

void TcxCustomRadioGroup::UpdateButtons() {
  // Read before the base class updates the buttons, since that may add or remove some and lose the
  // check. It is compared and set again below.
  const Integer remembered = ItemIndex();
  TcxCustomButtonGroup::UpdateButtons();
  if (IsLoadingState()) return;
  if (remembered != CheckedButtonIndex()) SetItemIndex(remembered);
  // Both limits are needed, as the number of buttons and the number of items need not agree at
  // this moment.
  for (Integer i = 0; i < ButtonCount() && i < RadioProperties()->Items()->Count(); ++i) {
    RadioButton(i)->SetCaption(RadioProperties()->Items()->Items(i)->Caption());
    RadioButton(i)->SetWordWrap(RadioProperties()->WordWrap());
  }
}

void TcxCustomRadioGroup::UpdateButtonStyles() {
  TcxCustomButtonGroup::UpdateButtonStyles();
  TcxButtonGroupViewInfo* v = GroupViewInfo();
  if (!v || v->ButtonCount() == 0) return;
  // The style of the first button in the view info stands for the whole group. Without a view info
  // or buttons there is no style to read, so the method returns before this.
  const TcxLookAndFeelKind kind = KindOfButtonStyle(v->Button(0)->Data.Style);
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* b = RadioButton(i);
    b->LookAndFeel()->SetKind(kind);
    // CaptionTextColor leaves the font colour of a container's button as it is, so the colour for
    // disabled text has to be put into the font here.
    if (!b->Enabled()) b->Font()->SetColor(StyleDisabled()->ActualFont()->Color());
    b->SetTransparent(Transparent());
  }
}

HDC TcxCustomRadioGroup::ButtonCanvasHandle(Integer AIndex) {
  // Asks whether a handle exists before reading it, so that the question does not create one.
  // Without a handle the result is null.
  return AIndex < ButtonCount() ? (RadioButton(AIndex)->Canvas()->Canvas()->HandleAllocated() ? RadioButton(AIndex)->Canvas()->Canvas()->Handle() : nullptr) : nullptr;
}

// True when the group itself has the focus and no button does. Focused alone does not tell the two
// cases apart.
bool TcxCustomRadioGroup::IsContainerFocused() {
  const Integer n = std::min(ButtonCount(), RadioProperties()->Items()->Count());
  for (Integer i = 0; i < n; ++i)
    if (RadioButton(i)->Focused()) return false;
  return TcxCustomButtonGroup::Focused();
}

bool TcxCustomRadioGroup::IsOwnScrollBarControl(TControl* AControl) {
  if (!AControl) return false;
  // The buttons are counted as part of the control, although they are windows of their own.
  return TcxCustomButtonGroup::IsOwnScrollBarControl(AControl) ||
         std::find(Buttons().begin(), Buttons().end(), AControl) != Buttons().end();
}

void TcxCustomRadioGroup::Invalidate() {
  TcxCustomButtonGroup::Invalidate();
  // During destruction the buttons may already be gone, so they are not touched.
  if (IsBeingDestroyed()) return;
  // The buttons are separate windows, and repainting the group does not repaint them.
  for (TWinControl* b : Buttons()) b->Invalidate();
}

void TcxCustomRadioGroup::SetFocus() {
  const Integer checked = CheckedButtonIndex();
  if (checked >= 0 && RadioButton(checked)->CanFocus())
    RadioButton(checked)->SetFocus();
  else
    TcxCustomButtonGroup::SetFocus();
}

bool TcxCustomRadioGroup::Activate(TcxCustomEditData*& AEditData) {
  const bool result = TcxCustomButtonGroup::Activate(AEditData);
  if (ButtonCount() == 0) return result;
  // With nothing checked the index is -1 and the first button gets the focus. That button is
  // focused from outside CheckButton, so the rules of its DoEnter apply.
  const Integer i = std::max<Integer>(0, ItemIndex());
  if (i < ButtonCount() && RadioButton(i)->CanFocus()) RadioButton(i)->SetFocus();
  return result;
}

void TcxCustomRadioGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  TcxCustomButtonGroup::GetTabOrderList(List);
  // The group's own window leaves the tab order, and its enabled buttons stand in for it while an
  // item is checked and the group is a tab stop or has the focus.
  List.erase(std::remove(List.begin(), List.end(), static_cast<TWinControl*>(this)), List.end());
  if ((TabStop() || Focused()) && ItemIndex() != -1)
    for (TWinControl* b : Buttons())
      if (b->Enabled()) List.push_back(b);
}

void TcxCustomRadioGroup::SetDragMode(TDragMode Value) {
  TcxCustomButtonGroup::SetDragMode(Value);
  // The buttons cover the group and receive the mouse themselves, so they need the same drag
  // settings.
  for (TWinControl* b : Buttons()) b->SetDragMode(Value);
}

void TcxCustomRadioGroup::SetDragKind(TDragKind Value) {
  TcxCustomButtonGroup::SetDragKind(Value);
  for (TWinControl* b : Buttons()) b->SetDragKind(Value);
}

void TcxCustomRadioGroup::AfterParentBackgroundChange() {
  for (Integer i = 0; i < ButtonCount(); ++i) RadioButton(i)->SetParentBackground(ParentBackground());
}

void TcxCustomRadioGroup::Resize() {
  TcxCustomButtonGroup::Resize();
  if (ComponentState().Contains(csDesigning) && DrawsNativeParentBackground()) InvalidateRectIfHandle(TRect{0, 0, Width(), Height()}, true);
}

void TcxCustomRadioGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        // The group's accelerator key moves the focus into the group. The result of 1 marks the
        // key as used, which ends the search among the other controls.
        SelectFirst();
        Message.Result = 1;
        return;
      }
      TcxCustomButtonGroup::Dispatch(Message);
      return;
    case CM_CTL3DCHANGED:
      TcxCustomButtonGroup::Dispatch(Message);
      RefreshAtCursor(false);
      return;
    case CM_CURSORCHANGED:
      TcxCustomButtonGroup::Dispatch(Message);
      for (TWinControl* b : Buttons()) b->SetCursor(Cursor());
      return;
    default: TcxCustomButtonGroup::Dispatch(Message);
  }
}

VC_IMPLEMENT_CLASS(TcxRadioGroup) {
  using T = TcxRadioGroup;
  c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(alTopLeft);
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Property("Properties", &T::Properties, &T::SetProperties);
  // The const is cast away because ItemIndex is not a const method. The default of -1 keeps an
  // unselected group's index out of the form.
  c.Property("ItemIndex", [](const T& g) { return const_cast<T&>(g).ItemIndex(); }, &T::SetItemIndex).Default(-1);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
}

// =============================================================================================
// Filter helper

VC_IMPLEMENT_CLASS(TcxFilterRadioGroupHelper) {}

// The filter editor is a combo box that lists the captions in item order. Its index therefore
// equals the radio item index, and both ReadFilterValue and WriteFilterValue depend on that. The
// fixed list allows no text that is not an item. The provider and the events are removed so that
// the filter does not act on the source's data or handlers.
void TcxFilterRadioGroupHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                           TcxCustomEditProperties* ASourceProperties, bool) {
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(ASourceProperties);
  if (combo) {
    combo->Items()->Clear();
    if (radio)
      for (Integer i = 0; i < radio->Items()->Count(); ++i) combo->Items()->Add(radio->Items()->Items(i)->Caption());
    combo->SetDropDownListStyle(lsFixedList);
  }
  AProperties->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(AProperties);
}

void TcxFilterRadioGroupHelper::ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                String& DisplayText, Variant& Value) {
  auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties);
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(AEdit);
  if (!radio || !edit) return;
  const Integer i = edit->ItemIndex();
  // No choice in the combo box gives the default value and caption of the group. If the edit or
  // the properties are of another kind, the method has returned before this and left both results
  // untouched.
  if (i < 0 || i >= radio->Items()->Count()) {
    Value = radio->DefaultValue();
    DisplayText = radio->DefaultCaption();
    return;
  }
  Value = radio->Items()->Items(i)->Value();
  DisplayText = radio->Items()->Items(i)->Caption();
}

void TcxFilterRadioGroupHelper::WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                 const Variant& Value) {
  auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties);
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(AEdit);
  if (!radio || !edit) return;
  Variant index;
  // The display value of a radio group is the item index, which the combo box can use directly; -1
  // leaves it without a choice.
  radio->PrepareDisplayValue(Value, index, edit->Focused());
  edit->SetItemIndex(index.AsInteger());
}

void TcxFilterRadioGroupHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                                TcxFilterOperators& Operators, bool AExtended) {
  // The set is built anew, so whatever the caller had in it is dropped. AExtended adds two
  // operators to the basic four.
  Operators.reset();
  for (Integer op : {1, 2, 9, 10}) Operators.set(static_cast<size_t>(op));
  if (AExtended) Operators.set(13).set(14);
}

// =============================================================================================
// Unit

void InitializecxRadioGroup() {
  // Calls are counted, and just the first one registers. A second call finds 1, raises it to 2 and
  // returns.
  if (UnitStarts()++ > 0) return;
  EditPropertiesRegistry()->AddClass(TcxRadioGroupProperties::StaticClass(),
                                     "RadioGroup|Represents a group of radio buttons");
  FilterEditsController()->AddAssociation(TcxRadioGroupProperties::StaticClass(),
                                          TcxFilterRadioGroupHelper::StaticClass());
  RegisterClasses({TcxRadioGroup::StaticClass(), TcxRadioGroupProperties::StaticClass(),
                   TcxRadioButton::StaticClass()});
}

void FinalizecxRadioGroup() {
  // Undoes the registration at the last matching call. After two starts the first call lowers the
  // count to 1 and returns, the second reaches 0 and goes on. The test for 0 comes first, so a
  // call without a start does not push the count below zero.
  if (UnitStarts() == 0 || --UnitStarts() > 0) return;
  FilterEditsController()->RemoveAssociation(TcxRadioGroupProperties::StaticClass(),
                                             TcxFilterRadioGroupHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxRadioGroupProperties::StaticClass());
}

TClass TcxCustomRadioGroupProperties::EditClass() { return TcxRadioGroup::StaticClass(); }
