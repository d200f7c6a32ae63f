/*
 * Implements a check box editor whose state is not a field of its own but is worked out from the
 * edit value by comparing it with configurable checked and unchecked values. The properties object
 * does that mapping, the view data turns it into rectangles and a mouse state in the view info,
 * and the view info paints from there. Input goes the other way: a finished click or space key
 * advances the state, which becomes an edit value again and is stored. Storing compares the state
 * before and after, and a difference raises the click and change events. The check mark mask is
 * shared by the flat painters, so the unit's initialise routine has to run before they can draw a
 * mark.
 */
#include "cxCheckBox.h"

#include "Forms.h"
#include "Streaming.h"
#include "cxGeometry.h"
#include "Menus.h"
#include "cxEditPaintUtils.h"

#include <algorithm>

const TResStringRec cxSEditCheckBoxChecked{"cxSEditCheckBoxChecked", "True"};
const TResStringRec cxSEditCheckBoxGrayed{"cxSEditCheckBoxGrayed", ""};
const TResStringRec cxSEditCheckBoxUnchecked{"cxSEditCheckBoxUnchecked", "False"};

namespace {


// Holds the mask inside a function so that it exists from the first call, whatever the order of
// static initialisation. It is null until BuildCheckMarkMask runs and again after the last
// FinalizecxCheckBox.
std::unique_ptr<TBitmap>& MaskHolder() {
  static std::unique_ptr<TBitmap> mask;
  return mask;
}

// Number of InitializecxCheckBox calls not yet matched by a FinalizecxCheckBox. Registration
// happens on the step from 0 to 1 and is undone on the step from 1 to 0.
Integer& UnitStarts() {
  static Integer count = 0;
  return count;
}

// The painter receives the size by reference, so 13 by 13 stands unless it writes another one.
// Mask and plain box both take their size from here, which keeps the mask aligned with the box it
// is drawn on.
TSize SystemCheckBoxSize() {
  TSize size{13, 13};
  TcxStandardLookAndFeelPainter::Instance()->CheckboxGlyphSize(size);
  return size;
}

// The caption without its accelerator marks ("&&" stays one "&").
String WithoutAccelerators(const String& S) {
  String result;
  for (size_t i = 0; i < S.size(); ++i) {
    // On a mark the index moves on to the following character. "&File" gives "File", "A&&B" gives
    // "A&B" because the doubled mark is added once and its second half skipped, and a lone mark at
    // the end is dropped by the break.
    if (S[i] == '&') {
      if (i + 1 < S.size() && S[i + 1] == '&') result += '&';
      ++i;
      if (i >= S.size()) break;
      if (S[i] == '&') continue;
    }
    result += S[i];
  }
  return result;
}

TcxButtonState ButtonStateOf(TcxCheckBoxMouseState AState) {
  switch (AState) {
    case cmsHot: return cxbsHot;
    case cmsPressed: return cxbsPressed;
    case cmsDisabled: return cxbsDisabled;
    default: return cxbsNormal;
  }
}

}  // namespace

// =============================================================================================
// Properties

VC_IMPLEMENT_CLASS(TcxCustomCheckBoxProperties) {}

VC_IMPLEMENT_CLASS(TcxCheckBoxProperties) {
  using T = TcxCheckBoxProperties;
  c.Property("Alignment", [](const T& p) { return const_cast<T&>(p).CheckAlignment(); }, &T::SetCheckAlignment)
      .Stored([](const T& p) { return const_cast<T&>(p).Alignment()->IsHorzAssigned(); });
  c.Property("AllowGrayed", &T::AllowGrayed, &T::SetAllowGrayed).Default(false);
  c.Property("AssignedValues", [](const T& p) { return p.AssignedValues(); }, &T::SetAssignedValues);
  c.Property("Caption", &T::Caption, &T::SetCaption).Stored(false);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  // The display texts have no constant default. They are compared with the resource string as it
  // resolves at that moment, so a text equal to it is left out of the stream.
  c.Property("DisplayChecked", &T::DisplayChecked, &T::SetDisplayChecked)
      .Stored([](const T& p) { return p.DisplayChecked() != ResolveResString(cxSEditCheckBoxChecked); });
  c.Property("DisplayUnchecked", &T::DisplayUnchecked, &T::SetDisplayUnchecked)
      .Stored([](const T& p) { return p.DisplayUnchecked() != ResolveResString(cxSEditCheckBoxUnchecked); });
  c.Property("DisplayGrayed", &T::DisplayGrayed, &T::SetDisplayGrayed)
      .Stored([](const T& p) { return p.DisplayGrayed() != ResolveResString(cxSEditCheckBoxGrayed); });
  c.Property("FullFocusRect", &T::FullFocusRect, &T::SetFullFocusRect).Default(false);
  // HasGlyph is asked before Glyph, so an editor without an image answers without touching the
  // bitmap. An image that exists but is empty is not stored either.
  c.Property("Glyph", [](const T& p) { return const_cast<T&>(p).Glyph(); }, &T::SetGlyph)
      .Stored([](const T& p) { return p.HasGlyph() && !const_cast<T&>(p).Glyph()->Empty(); });
  c.Property("GlyphCount", &T::GlyphCount, &T::SetGlyphCount).Default(6);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("MultiLine", &T::MultiLine, &T::SetMultiLine).Default(false);
  c.Property("NullStyle", &T::NullStyle, &T::SetNullStyle).Default(nssGrayedChecked);
  c.Property("ReadOnly", [](const T& p) { return const_cast<T&>(p).ReadOnly(); }, &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("UseAlignmentWhenInplace", &T::UseAlignmentWhenInplace, &T::SetUseAlignmentWhenInplace).Default(false);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

// The display texts are resolved once, here; a later change of the resource strings does not reach
// an existing object. The three values start out distinct, as the setters require from then on.
TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(ResolveResString(cxSEditCheckBoxChecked)),
      FDisplayGrayed(ResolveResString(cxSEditCheckBoxGrayed)),
      FDisplayUnchecked(ResolveResString(cxSEditCheckBoxUnchecked)),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false) {}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

TcxContainerStyleFactory TcxCustomCheckBoxProperties::EditStyleClass() { return CheckBoxStyleClass(); }

TcxCustomEditViewData* TcxCustomCheckBoxProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                   bool AFlag) {
  // CreationFlag makes DisplayValueIntoViewInfo show the box as checked whatever the value is. The
  // new object is handed to the caller, and nothing here keeps a pointer to it.
  auto* data = new TcxCustomCheckBoxViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomCheckBoxProperties::CreateViewInfo() { return new TcxCustomCheckBoxViewInfo; }

// Besides passing the base check, the value has to be one of the three configured ones. A value
// that is merely displayable, because it falls back to grayed, is not valid for that reason.
bool TcxCustomCheckBoxProperties::IsValidEditValue(const Variant& Value, bool AFocused) {
  return TcxCustomEditProperties::IsValidEditValue(Value, AFocused) && !IsUnusedValue(Value);
}

// The display value of a check box is its state as an integer. Checked is tested before unchecked,
// and whatever matches neither becomes grayed; FValueGrayed itself is not consulted. With 'Y' and
// 'N' configured, 'X' comes out grayed just as Null does.
void TcxCustomCheckBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  Integer state = cbsGrayed;
  if (SameVariantValue(AEditValue, FValueChecked))
    state = cbsChecked;
  else if (SameVariantValue(AEditValue, FValueUnchecked))
    state = cbsUnchecked;
  DisplayValue = Variant(state);
}

// Compares states, not values: two different values that both match nothing are equal here, since
// both show as grayed.
bool TcxCustomCheckBoxProperties::DisplayValuesEqual(const Variant& V1, const Variant& V2) {
  return StateOfValue(V1) == StateOfValue(V2);
}

String TcxCustomCheckBoxProperties::DisplayTextOfValue(const Variant& AEditValue, bool) {
  switch (StateOfValue(AEditValue)) {
    case cbsUnchecked: return FDisplayUnchecked;
    case cbsChecked: return FDisplayChecked;
    default: return FDisplayGrayed;
  }
}

// Creates the bitmap on first request and hooks its change event, so drawing on it later notifies
// the editors. A bitmap parked by SetGlyph is taken back before a new one is made, hence FGlyph
// and FSpareGlyph do not both hold one.
TBitmap* TcxCustomCheckBoxProperties::GlyphBitmap() {
  if (!FGlyph) {
    FGlyph = FSpareGlyph ? std::move(FSpareGlyph) : std::make_unique<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(this, &TcxCustomCheckBoxProperties::GlyphChanged));
  }
  return FGlyph.get();
}

TcxCheckBoxState TcxCustomCheckBoxProperties::StateOfValue(const Variant& AEditValue) {
  Variant display;
  // The qualified call bypasses virtual dispatch. The result is cast to the state enum, so it must
  // come from this class's own mapping and not from an override that might return text.
  TcxCustomCheckBoxProperties::PrepareDisplayValue(AEditValue, display, false);
  return static_cast<TcxCheckBoxState>(display.AsInteger());
}

// True when the value differs from all three configured ones. SetCheckValue uses it to keep them
// distinct, and IsValidEditValue uses it, negated, to accept just those three.
bool TcxCustomCheckBoxProperties::IsUnusedValue(const Variant& Value) {
  return !SameVariantTypeAndValue(Value, FValueChecked) && !SameVariantTypeAndValue(Value, FValueGrayed) &&
         !SameVariantTypeAndValue(Value, FValueUnchecked);
}

// An owner that is null or no component counts as not loading, so the strict checks in
// SetCheckValue apply to it.
bool TcxCustomCheckBoxProperties::IsOwnerLoading() {
  auto* owner = dynamic_cast<TComponent*>(Owner());
  return owner && owner->ComponentState().Contains(csLoading);
}

void TcxCustomCheckBoxProperties::SetCaption(const String& Value) {
  // Set before the equality test on purpose of order: the properties may hold this caption while
  // the editor shows another. With an equal caption no change is announced, and the flag waits for
  // the next PropertiesChanged of the editor, which copies the caption and clears it.
  FCaptionPending = true;
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (Value) {
    GlyphBitmap()->Assign(Value);
  } else if (FGlyph) {
    // Clearing unhooks the event first, so that resizing to nothing does not raise GlyphChanged on
    // top of the Changed below. The object is parked, not freed, which keeps pointers to it in
    // view infos (BoxGlyph) from dangling.
    FGlyph->SetOnChange(TNotifyEvent());
    FGlyph->SetSize(0, 0);
    FSpareGlyph = std::move(FGlyph);
  }
  Changed();
}

void TcxCustomCheckBoxProperties::SetGlyphCount(Integer Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  // Without a bitmap the count has no visible effect, so no change is announced.
  if (FGlyph) Changed();
}

// Common path of the three value setters. Outside loading a value already held by one of the three
// is refused silently, including the field's own current value, and so is Null unless the caller
// accepts it. While the owner loads, the checks are off because values arrive one at a time: a
// stream with checked = False and unchecked = True passes through a moment where both are False.
void TcxCustomCheckBoxProperties::SetCheckValue(Variant& AField, const Variant& Value, bool AAcceptsNull) {
  if (!IsOwnerLoading() && (!IsUnusedValue(Value) || (!AAcceptsNull && VarIsNull(Value)))) return;
  AField = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) { SetCheckValue(FValueChecked, Value, false); }
void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) { SetCheckValue(FValueGrayed, Value, true); }
void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  SetCheckValue(FValueUnchecked, Value, false);
}

// Replaces the three values in one step, or none of them. They have to differ pairwise, and only
// the grayed one may be Null. Swapping True and False works here, whereas the single setters would
// refuse the first of the two because the other field still holds it.
void TcxCustomCheckBoxProperties::AssignCheckValues(const Variant& AChecked, const Variant& AGrayed,
                                                    const Variant& AUnchecked) {
  if (SameVariantTypeAndValue(AChecked, AGrayed) || SameVariantTypeAndValue(AChecked, AUnchecked) ||
      SameVariantTypeAndValue(AGrayed, AUnchecked) || VarIsNull(AChecked) || VarIsNull(AUnchecked))
    return;
  FValueChecked = AChecked;
  FValueGrayed = AGrayed;
  FValueUnchecked = AUnchecked;
  Changed();
}

void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  // A source of another class is left to the base class, without the update bracket.
  if (!source) return TcxCustomEditProperties::Assign(Source);
  // The bracket gathers the notifications of the setters below into the EndUpdate call. It is
  // closed on the exception path too, since an open update would hold back later changes. FCaption
  // is not among the fields copied here.
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    // These four are written directly and raise no notification of their own; they rely on
    // EndUpdate(true) at the end.
    FAllowGrayed = source->FAllowGrayed;
    FDisplayChecked = source->FDisplayChecked;
    FDisplayGrayed = source->FDisplayGrayed;
    FDisplayUnchecked = source->FDisplayUnchecked;
    SetFullFocusRect(source->FFullFocusRect);
    SetGlyph(source->Glyph());
    SetGlyphCount(source->FGlyphCount);
    SetMultiLine(source->FMultiLine);
    SetNullStyle(source->FNullStyle);
    SetUseAlignmentWhenInplace(source->FUseAlignmentWhenInplace);
    // The values go over together, as copying them one by one could hit a value that another field
    // of the target still holds.
    AssignCheckValues(source->FValueChecked, source->FValueGrayed, source->FValueUnchecked);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

// On reading, each value passes through its setter, where the loading state of the owner decides
// whether duplicates are let through. Grayed is compared with Null and the other two with True and
// False, the values the constructor sets.
void TcxCustomCheckBoxProperties::DefineProperties(TFiler& Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // The three values are variants: written as defined properties, each only when not its default.
  Filer.DefineProperty(
      "ValueChecked", [this](TReader& R) { SetValueChecked(ReadStreamedVariant(R)); },
      [this](TWriter& W) { WriteStreamedVariant(W, FValueChecked); },
      !SameVariantTypeAndValue(FValueChecked, Variant(true)));
  Filer.DefineProperty(
      "ValueGrayed", [this](TReader& R) { SetValueGrayed(ReadStreamedVariant(R)); },
      [this](TWriter& W) { WriteStreamedVariant(W, FValueGrayed); }, !VarIsNull(FValueGrayed));
  Filer.DefineProperty(
      "ValueUnchecked", [this](TReader& R) { SetValueUnchecked(ReadStreamedVariant(R)); },
      [this](TWriter& W) { WriteStreamedVariant(W, FValueUnchecked); },
      !SameVariantTypeAndValue(FValueUnchecked, Variant(false)));
  // Older streams carry the caption on property classes that do not publish it.
  if (!ClassType()->FindProp("Caption"))
    Filer.DefineProperty("Caption", [this](TReader& R) { SetCaption(R.ReadString()); }, nullptr, false);
}

// =============================================================================================
// Style

VC_IMPLEMENT_CLASS(TcxCheckBoxStyle) {}

TcxContainerStyleFactory CheckBoxStyleClass() {
  return [](TPersistent* O, bool D, TcxContainerStyle* P, Byte S) { return new TcxCheckBoxStyle(O, D, P, S); };
}

// =============================================================================================
// Box painting

Integer GlyphImageIndex(TcxCheckBoxState AState, TcxCheckBoxMouseState AMouseState, Integer AGlyphCount) {
  Integer index = static_cast<Integer>(AState);
  if (AMouseState == cmsPressed) index += 3;
  if (index >= AGlyphCount && index > 2) index %= 3;
  // A strip with fewer images than states shows its last one rather than read past its end.
  return std::clamp(index, 0, std::max(AGlyphCount - 1, 0));
}

// May return null, so a painter has to test the result before using it.
TBitmap* CheckMarkMask() { return MaskHolder().get(); }

// Derives the mark from the system bitmap by comparing its first two cells pixel by pixel. Where
// they agree the mask becomes white, where they differ black, which leaves the shape of the mark.
// If the system bitmap cannot be loaded the mask is white throughout and the flat styles draw no
// mark.
void BuildCheckMarkMask() {
  const TSize size = SystemCheckBoxSize();
  auto mask = std::make_unique<TBitmap>(size.cx, size.cy);
  HBITMAP system = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = system ? SelectObject(dc, system) : nullptr;
  HDC target = mask->Canvas()->Handle();
  for (Integer y = 0; y < size.cy; ++y)
    for (Integer x = 0; x < size.cx; ++x) {
      const bool same = !system || GetPixel(dc, x + size.cx, y) == GetPixel(dc, x, y);
      SetPixelV(target, x, y, same ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
  // GDI does not delete a bitmap that is still selected into a device context, so the old object
  // goes back first.
  if (system) {
    SelectObject(dc, old);
    DeleteObject(system);
  }
  DeleteDC(dc);
  // Stored only once complete; a mask from an earlier call is freed by the assignment.
  MaskHolder() = std::move(mask);
}

namespace {

// The tests are ordered. An idle Office 11 box with neither focus nor design mode is settled
// first; hot, pressed, design mode and focus then lead to the highlight colour. What remains is a
// disabled box, or an idle ultra-flat one without focus, and both get the shadow colour.
TColor FlatFrameColor(TcxEditBorderStyle AStyle, TcxCheckBoxMouseState AMouse, bool AFocused, bool ADesigning) {
  const bool office11 = AStyle == ebsOffice11;
  if (office11 && AMouse == cmsNormal && !ADesigning && !AFocused) return clBtnText;
  if (AMouse == cmsHot || AMouse == cmsPressed) return HighlightBorderColor(office11);
  if (ADesigning && AMouse != cmsDisabled) return HighlightBorderColor(office11);
  if (AMouse == cmsNormal && AFocused) return HighlightBorderColor(office11);
  return clBtnShadow;
}

// Paints the outer ring in the background colour, then the border inside it. R is changed: it
// comes back reduced by AOffset on each side. With clNone as background the ring is left as it is,
// so what lies behind stays visible.
void PaintBoxFrame(TcxCanvas* ACanvas, TRect& R, TColor ABackground, TColor ABorderColor, TcxEditBorderStyle AStyle,
                   Integer AOffset, TcxCheckBoxMouseState AMouse, bool AFocused, bool ADesigning) {
  if (ABackground != clNone && AOffset > 0) ACanvas->PaintBordersSolid(R, ABackground, AOffset);
  R = DeflateRectByMargins(R, TRect{AOffset, AOffset, AOffset, AOffset});
  switch (AStyle) {
    case ebsSingle: ACanvas->PaintBordersSolid(R, ABorderColor, 1); break;
    case ebsThick: ACanvas->PaintBordersSolid(R, ABorderColor, 2); break;
    case ebsFlat: {
      ACanvas->Paint3DEdge(R, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer);
      // Two nested one-pixel edges make up this frame: the sunken edge outside and a face-coloured
      // line one pixel further in. The 3D case below is built the same way.
      ACanvas->PaintBordersSolid(DeflateRectByMargins(R, TRect{1, 1, 1, 1}), clBtnFace, 1);
      break;
    }
    case ebs3D: {
      ACanvas->Paint3DEdge(R, TcxEdgeStyle::Sunken, TcxEdgeLayer::Outer);
      ACanvas->PaintBorderStrips(DeflateRectByMargins(R, TRect{1, 1, 1, 1}), cl3DDkShadow, cl3DLight, cxBordersAll, 1);
      break;
    }
    case ebsUltraFlat:
    case ebsOffice11:
      ACanvas->PaintBordersSolid(R, FlatFrameColor(AStyle, AMouse, AFocused, ADesigning), 1);
      break;
    default: break;
  }
}

// Fills the inside of the box and draws the mark through the mask. Grayed with nssInactive gets a
// button-face fill and no mark, grayed with nssGrayedChecked a mark in the shadow colour. The
// third null style does not arrive as grayed, since PaintCheckBoxImage has already turned it into
// unchecked.
void PaintFlatMark(TcxCanvas* ACanvas, const TRect& ABox, TcxCheckBoxState AState, TcxCheckBoxNullValueShowingStyle N,
                   TcxEditBorderStyle AStyle, TcxCheckBoxMouseState AMouse) {
  const TRect area = DeflateRectByMargins(ABox, TRect{2, 2, 2, 2});
  TColor face;
  if (AMouse == cmsDisabled)
    face = clBtnFace;
  else if (AMouse == cmsHot || AMouse == cmsPressed)
    face = UltraFlatButtonFaceColor(AMouse == cmsPressed, AStyle == ebsOffice11);
  else
    face = AState == cbsGrayed && N == nssInactive ? clBtnFace : clWindow;
  FillRectByBrush(ACanvas->Handle(), area, SolidBrushForColor(face));
  if (!(AState == cbsChecked || (AState == cbsGrayed && N == nssGrayedChecked)) || !CheckMarkMask()) return;
  // The mask covers the whole box including its border, so the blit is clipped to the area within
  // the two-pixel frame.
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(area);
  TBrush* brush = ACanvas->Brush();
  // The raster operation below paints with the brush of the canvas. Its colour and style are
  // therefore set before the blit and put back afterwards for whoever paints next.
  const TColor oldColor = brush->Color();
  const TBrushStyle oldStyle = brush->Style();
  brush->SetStyle(bsSolid);
  brush->SetColor(AMouse == cmsDisabled || AState == cbsGrayed ? clBtnShadow : clBtnText);
  TBitmap* mask = CheckMarkMask();
  // Brush where the mask is black, the destination where it is white.
  BitBlt(ACanvas->Handle(), ABox.left, ABox.top, mask->Width(), mask->Height(), mask->Canvas()->Handle(), 0, 0,
         0x00B8074A);
  brush->SetColor(oldColor);
  brush->SetStyle(oldStyle);
  ACanvas->PopClipRegion();
}

// Lets the system draw a complete button and keeps just its inside: the clip region cuts off the
// two outer pixels, where PaintBoxFrame has put the border.
void PaintClassicMark(TcxCanvas* ACanvas, const TRect& ABox, TcxCheckBoxState AState,
                      TcxCheckBoxNullValueShowingStyle N, TcxEditBorderStyle AStyle, TcxCheckBoxMouseState AMouse) {
  UINT flags = DFCS_BUTTONCHECK;
  // Disabled is shown through the three-state pushed look. Unchecked and the inactive grayed state
  // come out empty, the rest with a mark.
  if (AMouse == cmsDisabled) {
    flags |= DFCS_BUTTON3STATE | DFCS_PUSHED;
    flags |= AState == cbsUnchecked || (AState == cbsGrayed && N == nssInactive) ? DFCS_INACTIVE : DFCS_CHECKED;
  } else {
    if (AState == cbsChecked) flags |= DFCS_CHECKED;
    if (AState == cbsGrayed) flags |= DFCS_BUTTON3STATE | (N == nssInactive ? DFCS_INACTIVE : DFCS_CHECKED);
    if (AMouse == cmsPressed) flags |= DFCS_PUSHED;
  }
  if (AStyle != ebs3D) flags |= DFCS_FLAT;
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(DeflateRectByMargins(ABox, TRect{2, 2, 2, 2}));
  RECT r = ABox;
  DrawFrameControl(ACanvas->Handle(), &r, DFC_BUTTON, flags);
  ACanvas->PopClipRegion();
}

}  // namespace

// Paints the box by the first means that applies: the glyph strip, then the skin painter, then
// frame and mark drawn here. An empty rectangle paints nothing, which is how a box without room is
// left out.
void PaintCheckBoxImage(TcxCanvas* ACanvas, const TRect& ABoxRect, TcxCheckBoxState AState,
                        TcxCheckBoxNullValueShowingStyle ANullStyle, TcxCustomLookAndFeelPainter* ASkinPainter,
                        bool AFocused, bool ADesigning, TColor ABackgroundColor, TColor ABorderColor, bool ANative,
                        TcxEditBorderStyle ABoxBorderStyle, TBitmap* AGlyph, Integer AGlyphCount,
                        TcxCheckBoxMouseState AMouseState, Integer ABoxBorderOffset) {
  if (IsRectEmpty(&ABoxRect)) return;
  TcxCheckBoxState state = AState;
  // Folded in once at the top, so the painters below need no case for a grayed value shown as
  // unchecked.
  if (state == cbsGrayed && ANullStyle == nssUnchecked) state = cbsUnchecked;
  if (AGlyphCount > 0 && GlyphIsUsable(AGlyph)) {
    const Integer index = GlyphImageIndex(state, AMouseState, AGlyphCount);
    const Integer w = ABoxRect.right - ABoxRect.left, h = ABoxRect.bottom - ABoxRect.top;
    // A strip 96 wide with six images has slices of 16, and image 4 starts at 64. The count is
    // above zero here, so the division holds. If the box is lower than the strip, the middle rows
    // are taken: height 16 and box 12 start at row 2.
    const Integer slice = AGlyph->Width() / AGlyphCount;
    TBitmap image(w, h);
    image.SetTransparentColor(AGlyph->TransparentColor());
    BitBlt(image.Canvas()->Handle(), 0, 0, w, h, AGlyph->Canvas()->Handle(), index * slice,
           (AGlyph->Height() - h) / 2, SRCCOPY);
    image.SetTransparentColor(AGlyph->TransparentColor());
    DrawGlyphOnCanvas(ACanvas->Canvas(), ABoxRect.left, ABoxRect.top, &image, AMouseState != cmsDisabled,
                      ABackgroundColor);
    return;
  }
  if (ASkinPainter) {
    // The background goes down first, for the parts of the rectangle that the skin element leaves
    // open.
    ACanvas->FillRectWithColor(ABoxRect, ABackgroundColor);
    ASkinPainter->PaintCheckbox(ACanvas, ABoxRect, ButtonStateOf(AMouseState), state);
    return;
  }
  (void)ANative;  // no theme class opens here: the themed part is never drawn
  TRect frame = ABoxRect;
  PaintBoxFrame(ACanvas, frame, ABackgroundColor, ABorderColor, ABoxBorderStyle, ABoxBorderOffset, AMouseState,
                AFocused, ADesigning);
  // Ring and frame take two pixels: the mark fills the rest of the box.
  if (ABoxBorderStyle == ebsUltraFlat || ABoxBorderStyle == ebsOffice11)
    PaintFlatMark(ACanvas, ABoxRect, state, ANullStyle, ABoxBorderStyle, AMouseState);
  else
    PaintClassicMark(ACanvas, ABoxRect, state, ANullStyle, ABoxBorderStyle, AMouseState);
}

// =============================================================================================
// View info

bool TcxCustomCheckBoxViewInfo::BoxSeeThrough() {
  return HasExternalBackground() && (SkinPainter || UsesGlyph);
}

// Background first, then box, caption and focus frame, each over the one before. The background
// step stops at the first of its cases that applies.
void TcxCustomCheckBoxViewInfo::DrawContent(TcxCanvas* ACanvas) {
  const bool seeThrough = BoxSeeThrough();
  // The cut-out leaves aside the ring of BoxBorderOffset pixels, so the ring belongs to the
  // background pass as well as to the box. Excluding the inner part spares it from being painted
  // twice.
  const TRect box = DeflateRectByMargins(BoxRect, TRect{BoxBorderOffset, BoxBorderOffset, BoxBorderOffset, BoxBorderOffset});
  ACanvas->PushClipRegion();
  if (!seeThrough && !IsRectEmpty(&box)) ACanvas->ClipOutRect(box);
  auto* edit = dynamic_cast<TcxCustomEdit*>(Edit);
  // The empty branch is intended: when the custom handler has drawn the background, neither the
  // parent image nor the fill may cover it.
  if (IsInplace && CustomDrawBackground(ACanvas)) {
  } else if (edit && edit->IsTransparentBackground()) {
    CopyParentImage(edit, ACanvas, Bounds);
  } else if (!Transparent || IsInplace) {
    FillRectByBrush(ACanvas->Handle(), Bounds, SolidBrushForColor(BackgroundColor()));
  }
  ACanvas->PopClipRegion();
  PaintCheckBoxImage(ACanvas, BoxRect, DisplayState, NullShowStyle, SkinPainter, Focused, IsDesigning,
                     seeThrough ? clNone : BackgroundColor(), BorderColor, NativeStyle, BoxBorderStyle, BoxGlyph,
                     BoxGlyphCount, BoxMouseState, BoxBorderOffset);
  DrawTextContent(ACanvas);
  if (!IsRectEmpty(&FocusFrameRect)) ACanvas->PaintFocusFrame(FocusFrameRect);
}

void TcxCustomCheckBoxViewInfo::DrawTextContent(TcxCanvas* ACanvas) {
  // A centred box stands alone, so a caption is not drawn even if there is one.
  if (EffectiveAlignment == taCenter || DisplayedText.empty()) return;
  TFont* font = ACanvas->Font();
  if (Font) font->Assign(Font);
  font->SetColor(TextColor);
  // With a clear brush the text is laid over the background already painted instead of filling its
  // own rectangle. The brush is then set to solid, not to the style it had before.
  ACanvas->Brush()->SetStyle(bsClear);
  // Disabled text comes out embossed unless its colour is fixed.
  const bool enabled = dynamic_cast<IcxContainerInnerControl*>(Edit) || Enabled || TextColorFixed || NativeStyle;
  ACanvas->PaintText(DisplayedText, TextBounds, TextFlags, enabled);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomCheckBoxViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  if (auto* other = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOther)) {
    BoxMouseState = other->BoxMouseState;
    DisplayState = other->DisplayState;
    BoxRect = other->BoxRect;
  }
  TcxCustomTextEditViewInfo::AssignFrom(AOther);
}

// Adds the box to the region found by the base class when its state or mouse state changed. An
// earlier view info of another type adds nothing.
TcxRegion* TcxCustomCheckBoxViewInfo::UpdateRegionFor(TcxContainerViewInfo* AOther) {
  TcxRegion* region = TcxCustomTextEditViewInfo::UpdateRegionFor(AOther);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOther);
  if (old && (old->BoxMouseState != BoxMouseState || old->DisplayState != DisplayState) && !IsRectEmpty(&BoxRect))
    region->CombineWith(TcxRegion::CreateFromRect(BoxRect), roAdd);
  return region;
}

void TcxCustomCheckBoxViewInfo::Translate(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Translate(DX, DY);
  const TPoint d{DX, DY};
  BoxRect = ShiftRectByPoint(BoxRect, d);
  // An empty frame stays at zeros. Shifted, it would still be empty but no longer equal to another
  // empty frame, and RepaintControlPart would take the difference for a change.
  if (!IsRectEmpty(&FocusFrameRect)) FocusFrameRect = ShiftRectByPoint(FocusFrameRect, d);
}

bool TcxCustomCheckBoxViewInfo::RepaintControlPart(TWinControl* AControl, const TRect& AInnerRect,
                                                   TcxCustomEditViewInfo* AOld) {
  // Without a window there is nothing to invalidate, and asking for the handle would create one.
  if (!AControl || !AControl->HandleAllocated()) return false;
  const bool result = TcxCustomTextEditViewInfo::RepaintControlPart(AControl, AInnerRect, AOld);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOld);
  // Without an earlier look the box counts as changed.
  const bool box = !old || old->BoxMouseState != BoxMouseState || old->DisplayState != DisplayState;
  // Caption and focus frame follow the focus and the text.
  const bool rest = old && (old->FocusFrameRect != FocusFrameRect || old->DisplayedText != DisplayedText ||
                            old->TextBounds != TextBounds || old->BoxRect != BoxRect || old->Enabled != Enabled);
  if (rest) {
    // The view info's rectangles are relative to Origin, whereas InvalidateRect expects client
    // coordinates. FALSE leaves out the background erase, as DrawContent paints the background
    // itself.
    const TRect r = ShiftRectByPoint(Bounds, Origin);
    InvalidateRect(AControl->Handle(), &r, FALSE);
  }
  if (box) {
    const TRect r = ShiftRectByPoint(BoxRect, Origin);
    InvalidateRect(AControl->Handle(), &r, FALSE);
  }
  return result || box || rest;
}

// =============================================================================================
// View data

Integer TcxCustomCheckBoxViewData::CaptionTextFlags(TAlignment AAlignment) {
  Integer flags = AAlignment == taCenter ? ctfCenter : ctfLeft;
  flags |= ctfShowPrefix;
  const bool multi = CheckProperties()->MultiLine();
  flags |= multi ? (ctfWordBreak | ctfNoClip) : ctfSingleLine;
  flags |= IsInplace || !multi ? ctfVCenter : ctfTop;
  return flags;
}

// Reads the glyph, glyph count and skin from the view info, so Calculate must have set them.
// UsesGlyph implies a count above zero, which the division needs.
TSize TcxCustomCheckBoxViewData::BoxSize(TcxCustomCheckBoxViewInfo* AViewInfo) {
  TSize size{0, 0};
  if (AViewInfo->UsesGlyph)
    size = TSize{AViewInfo->BoxGlyph->Width() / AViewInfo->BoxGlyphCount, AViewInfo->BoxGlyph->Height()};
  else if (AViewInfo->SkinPainter)
    AViewInfo->SkinPainter->CheckboxGlyphSize(size);
  else
    size = SystemCheckBoxSize();
  return size;
}

// Lays out the editor in dependent steps: alignment and text flags, border style, box size, the
// two rectangles, mouse state and last the focus frame. A later step reads what the earlier ones
// have put into the view info, so their order matters.
void TcxCustomCheckBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TcxMouseButtonCode AButton, TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* info = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  // Kept from the last calculation, as this one replaces it. It tells a press that is still held
  // from a button that was already down when the pointer arrived.
  const TcxCheckBoxMouseState previous = info->BoxMouseState;
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  TcxCustomCheckBoxProperties* p = CheckProperties();
  auto* edit = dynamic_cast<TcxCustomCheckBox*>(Edit);
  if (Edit) info->DisplayedText = Edit->Caption();

  // An in-place box without caption is centred unless the properties ask for their own alignment.
  // With a caption the configured alignment is used.
  info->EffectiveAlignment =
      IsInplace && !p->UseAlignmentWhenInplace() && info->DisplayedText.empty() ? taCenter : p->Alignment()->Horz();
  info->TextFlags = CaptionTextFlags(info->EffectiveAlignment);

  // A state style already answers a border mapped by its state: the box starts from the one it
  // was given, so the hot state maps it only once.
  TcxEditBorderStyle box =
      static_cast<TcxEditBorderStyle>((Style->ValueAssigned(csvBorderStyle) ? Style : Style->MainStyle())->BorderStyle());
  if (info->HotState == 2) {
    // Indexed by the border style's number, so the seven entries have to follow the order of that
    // enum; a style added there needs an entry here.
    static const TcxEditBorderStyle hot[] = {ebsFlat, ebsThick, ebsThick, ebs3D, ebs3D, ebsUltraFlat, ebsOffice11};
    box = hot[box];
  }
  info->BoxBorderStyle = box;
  info->BoxGlyph = p->Glyph();
  info->BoxGlyphCount = p->GlyphCount();
  info->NullShowStyle = p->NullStyle();
  info->UsesGlyph = info->BoxGlyphCount > 0 && GlyphIsUsable(info->BoxGlyph);
  // Ring and border together are to take the two pixels that the marks leave free. A border one
  // pixel wide gives 2 - 1 = 1 pixel of ring, one of two pixels gives none. Glyphs, skins and
  // native boxes bring their own edge and need no ring.
  info->BoxBorderOffset = NativeStyle || info->UsesGlyph || info->SkinPainter
                              ? 0
                              : 2 - ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(box));
  const TSize size = BoxSize(info);

  // T becomes the text rectangle and B the box. Both start as the full client area and are trimmed
  // independently until the horizontal split further down.
  TRect T = info->ClientRect, B = info->ClientRect;
  if (IsInplace) {
    if (info->EffectiveAlignment == taLeftJustify) {
      T.right -= 2;
      B.left += 2;
    } else if (info->EffectiveAlignment == taRightJustify) {
      T.left += 2;
      B.right -= 2;
    }
    T.top += ContentMetrics.Top;
    T.bottom -= ContentMetrics.Bottom;
  } else {
    T = DeflateRectByMargins(T, TRect{2, 1, 2, 2});
    B = DeflateRectByMargins(B, TRect{2, 2, 2, 2});
  }
  // Centres the box vertically. In a client area 21 high, B runs from 2 to 19; a box of 13 leaves
  // 4, so it goes from 4 to 17. A box that is too tall keeps the whole available height instead.
  if (size.cy < B.bottom - B.top) {
    B.top += (B.bottom - B.top - size.cy) / 2;
    B.bottom = B.top + size.cy;
  }
  // Too narrow for the box and anything beside it: the text rectangle collapses and the box takes
  // what there is.
  if (size.cx >= B.right - B.left) {
    T.right = T.left;
  } else if (info->EffectiveAlignment == taCenter) {
    B.left += (B.right - B.left - size.cx) / 2;
    B.right = B.left + size.cx;
  } else if (info->EffectiveAlignment == taLeftJustify) {
    B.right = B.left + size.cx;
    T.left = B.right + 3;
  } else {
    B.left = B.right - size.cx;
    T.right = B.left - 3;
  }
  // Brings an empty box to plain zeros, so that two view infos without a box compare as equal.
  if (IsRectEmpty(&B)) B = TRect{0, 0, 0, 0};
  // One more pixel each way for the offset copy of embossed text. InternalEditSize takes the extra
  // width off again before it measures.
  if (!Enabled && !NativeStyle && !info->SkinPainter) {
    T.right += 1;
    T.bottom += 1;
  }
  info->BoxRect = B;
  info->TextBounds = T;

  // The box's own interaction state.
  TcxCheckBoxMouseState mouse;
  // Holds for the left button alone; a further button or a modifier key makes the set differ, and
  // the box then goes to normal.
  const bool onlyLeft = AShift == TShiftState{ssLeft};
  // Disabled outranks everything, and a held space key keeps the box pressed wherever the pointer
  // is. The test uses BorderRect, so the caption reacts like the box. Moving with the left button
  // down stays pressed because of the previous state; once the pointer has left, that state is
  // normal, and coming back with the button still down does not press the box again.
  if (!Enabled)
    mouse = cmsDisabled;
  else if (edit && edit->SpaceHeld())
    mouse = cmsPressed;
  else if (IsDesigning || !IsPointInRect(info->BorderRect, P))
    mouse = cmsNormal;
  else if (AShift == TShiftState{})
    mouse = cmsHot;
  else if (onlyLeft && (AButton == 1 || previous == cmsPressed))
    mouse = cmsPressed;
  else
    mouse = cmsNormal;
  info->BoxMouseState = mouse;

  info->AssignBackgroundColor(Style->Color());
  // Needs the final TextBounds, flags and alignment, hence its place after the layout.
  CalculateFocusFrame(ACanvas, info);
  // An in-place box with a single border gets its colour here: highlighted when hot or in design
  // mode, otherwise the shadow colour.
  if (IsInplace && box == ebsSingle)
    info->BorderColor = mouse == cmsHot || (IsDesigning && mouse != cmsDisabled) ? clHighlight : clBtnShadow;
  info->TextColorFixed = Style->ValueAssigned(csvTextColor) ||
                         (info->SkinPainter && info->SkinPainter->EditorTextColor(true) != clDefault);
}

// A standalone editor is framed around its caption, an in-place one around its whole client area,
// the latter just for a centred box whose paint options ask for it. Without focus, or without a
// caption in the standalone case, the frame stays empty and DrawContent skips it.
void TcxCustomCheckBoxViewData::CalculateFocusFrame(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  TRect frame{0, 0, 0, 0};
  if (Focused) {
    if (!IsInplace) {
      if (AViewInfo->EffectiveAlignment != taCenter && !AViewInfo->DisplayedText.empty()) {
        frame = AViewInfo->TextBounds;
        // MeasureTextRect narrows the rectangle to the text itself. With FullFocusRect, or without
        // a canvas to measure on, the frame spans the full text rectangle.
        if (!CheckProperties()->FullFocusRect() && ACanvas) {
          if (AViewInfo->Font) ACanvas->Font()->Assign(AViewInfo->Font);
          TRect measured = AViewInfo->TextBounds;
          ACanvas->MeasureTextRect(AViewInfo->DisplayedText, measured, AViewInfo->TextFlags);
          frame = measured;
        }
        frame = GrowRect(frame, 1, 1);
      }
    } else if (AViewInfo->EffectiveAlignment == taCenter && (AViewInfo->PaintOptions & 2)) {
      frame = DeflateRectByMargins(AViewInfo->ClientRect, TRect{1, 1, 1, 1});
    }
  }
  if (!IsRectEmpty(&frame)) {
    TRect limit;
    if (AViewInfo->EffectiveAlignment == taCenter) {
      limit = TRect{frame.left, AViewInfo->ClientRect.top, frame.right, AViewInfo->ClientRect.bottom};
    } else {
      limit = AViewInfo->TextBounds;
      const Integer v = IsInplace ? -1 : 1;
      limit = TRect{limit.left - 1, limit.top - v, limit.right + 1, limit.bottom + v};
      limit.right = std::min(limit.right, AViewInfo->BorderRect.right - 1);
    }
    // Keeps the frame within the editor when the measured text is larger than its place. If the
    // two do not overlap, IntersectRect leaves an empty frame.
    IntersectRect(&frame, &frame, &limit);
  }
  AViewInfo->FocusFrameRect = frame;
}

// Called with a value to show. The in-place caption is cleared before the focus frame is worked
// out, as the frame depends on the text.
void TcxCustomCheckBoxViewData::DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue,
                                                         TcxCustomEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  info->DisplayState = CreationFlag ? cbsChecked : CheckProperties()->StateOfValue(AValue);
  if (IsInplace) info->DisplayedText.clear();
  info->AssignBackgroundColor(Style->Color());
  CalculateFocusFrame(ACanvas, info);
}

// Works from the rectangles of a finished Calculate: the box size and the space around the text
// are read back from the view info. The result can raise the minimum content size given by the
// base class but not lower it.
void TcxCustomCheckBoxViewData::InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize,
                                                 TcxCustomEditViewInfo* AViewInfo, TSize& AMinContentSize,
                                                 const TcxEditSizeParams& AParams) {
  TcxCustomEditViewData::InternalEditSize(ACanvas, ABorderSize, AViewInfo, AMinContentSize, AParams);
  auto* info = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  TSize part{info->BoxRect.right - info->BoxRect.left, info->BoxRect.bottom - info->BoxRect.top};
  TFont* font = Style->ActualFont();
  ACanvas->Font()->Assign(font);
  // Measured without its marks, since "&File" takes no more room than "File".
  const String caption = WithoutAccelerators(info->DisplayedText);
  if (IsInplace) {
    if (info->EffectiveAlignment != taCenter && !info->DisplayedText.empty())
      part.cx = ACanvas->WidthOfText(caption) + (info->TextBounds.left - info->Bounds.left) +
                (info->Bounds.right - info->TextBounds.right);
    else
      part.cx += 4;
    part.cy += 2 * (1 - info->BoxBorderOffset);
  } else {
    // The two pixels above and below that Calculate takes from the box rectangle of a standalone
    // editor.
    part.cy += 4;
  }
  Integer captionHeight;
  if (info->EffectiveAlignment == taCenter || IsInplace || caption.empty()) {
    captionHeight = ACanvas->HeightOfText("Gg");
  } else {
    // The text rectangle of an editor as wide as the size parameters say.
    Int64 width = static_cast<Int64>(info->TextBounds.right) - info->TextBounds.left;
    if (AParams.Width >= 0)
      width = AParams.Width - ((static_cast<Int64>(info->Bounds.right) - info->Bounds.left) - width);
    if (!Enabled && !NativeStyle && !info->SkinPainter) width -= 1;
    TRect r{0, 0, static_cast<Integer>(std::clamp<Int64>(width, 1, INT32_MAX)), 0};
    Integer flags = (info->TextFlags & ~ctfSingleLine) | ctfWordBreak;
    if (!CheckProperties()->MultiLine()) flags = info->TextFlags | ctfSingleLine;
    // The prefix flag is removed because the caption has already lost its marks; an "&" left over
    // from "&&" would otherwise be read as a mark once more.
    ACanvas->MeasureTextRect(caption, r, flags & ~ctfShowPrefix);
    captionHeight = r.bottom - r.top;
  }
  if (captionHeight > part.cy) part.cy = captionHeight;
  AMinContentSize = TSize{std::max(AMinContentSize.cx, part.cx), std::max(AMinContentSize.cy, part.cy)};
}

// =============================================================================================
// Editor

VC_IMPLEMENT_CLASS(TcxCustomCheckBox) {}

VC_IMPLEMENT_CLASS(TcxCheckBox) {
  using T = TcxCheckBox;
  c.Property("Action", &TControl::Action, &TControl::SetAction);
  c.Property("Properties", &T::Properties, &T::SetProperties);
  // Checked follows from State, so storing it too would put the same fact into the stream twice.
  c.Property("Checked", [](const T& e) { return const_cast<T&>(e).Checked(); }, &T::SetChecked).Stored(false);
  // Unchecked is the default only without an action: an action's check would give it back otherwise.
  c.Property("State", [](const T& e) { return const_cast<T&>(e).State(); }, &T::SetState)
      .Stored([](const T& e) { return const_cast<T&>(e).IsStateStored(); });
}

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {}

// Set up after construction, because virtual calls made in a C++ constructor do not reach the
// overrides of derived classes.
void TcxCustomCheckBox::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  InitializeCheckBox();
}

void TcxCustomCheckBox::InitializeCheckBox() {
  TControlStyle style = ControlStyle();
  style.Exclude(csDoubleClicks);  // two quick clicks are two clicks
  SetControlStyle(style);
  SetWidth(121);
  // A colour the program gave one made with new, before its first parent, stays.
  if (!(Style()->AssignedValues() & StyleValueBit(csvColor)) && (ParentColor() || Color() == clWindow))
    SetParentColor(DefaultParentColor());
  // The initial value is the one configured for unchecked, not necessarily False. Assigning it
  // inside the lock and dropping what was recorded keeps a new editor from raising change events.
  Variant value;
  DisplayToEditValue(Variant(Integer(cbsUnchecked)), value, false);
  LockChangeEvents(true);
  InternalAssignEditValue(value);
  LockChangeEvents(false, false);
}

TControlActionLink* TcxCustomCheckBox::CreateActionLink() { return new TcxCheckBoxActionLink(this); }

// Worked out from the edit value on each call, so it follows a change of the configured values at
// once. The copy in the view info, DisplayState, serves to detect such changes.
TcxCheckBoxState TcxCustomCheckBox::State() { return ActiveCheckProperties()->StateOfValue(EditValue()); }

void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  // While loading, the values that define the states may not have been read yet. The request is
  // kept until Loaded; if several arrive, the last one wins.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
    FPendingState = Value;
    FStatePending = true;
    return;
  }
  // AllowGrayed is not consulted: code can set the grayed state even where AdvanceCheckState would
  // pass over it.
  if (Value == State()) return;
  Variant value;
  DisplayToEditValue(Variant(Integer(Value)), value, UsesFocusedDisplayText());
  InternalAssignEditValue(value);
}

// Counterpart of Loaded, which gives an editor without a streamed state UnstoredState. With a
// checked action, a checked box is not written and an unchecked one is.
bool TcxCustomCheckBox::IsStateStored() { return State() != UnstoredState(); }

TcxCheckBoxState TcxCustomCheckBox::UnstoredState() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return action && action->Checked() ? cbsChecked : cbsUnchecked;
}

// Reverse of PrepareDisplayValue. A display value that is not numeric, or is no known state,
// leaves the edit value empty.
void TcxCustomCheckBox::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  AEditValue = Variant();
  if (!VarIsNumeric(ADisplayValue)) return;
  TcxCustomCheckBoxProperties* p = ActiveCheckProperties();
  switch (ADisplayValue.AsInteger()) {
    case cbsUnchecked: AEditValue = p->ValueUnchecked(); break;
    case cbsChecked: AEditValue = p->ValueChecked(); break;
    case cbsGrayed: AEditValue = p->ValueGrayed(); break;
    default: break;
  }
}

// The point where a new value turns into events. Two values that map to the same state, such as
// two that both show as grayed, raise neither click nor change here. DisplayState is updated
// before the events, so handlers find the view info in step.
void TcxCustomCheckBox::StoreEditValue(const Variant& Value, bool AIsUserAction) {
  const TcxCheckBoxState before = State();
  TcxCustomEdit::StoreEditValue(Value, AIsUserAction);
  const TcxCheckBoxState after = State();
  if (after != before) {
    CheckViewInfo()->DisplayState = after;
    Click();
    NotifyChanged();
  }
  RefreshAtCursor(false);
}

// Moves on as a user action: unchecked, then grayed if allowed, then checked, then unchecked
// again. The change lock spans both the new state and an immediate post, so recorded events come
// out after the post. Both exception paths undo what was switched on, innermost first.
void TcxCustomCheckBox::AdvanceCheckState() {
  LockChangeEvents(true);
  try {
    SetKeyboardAction(true);
    try {
      switch (State()) {
        case cbsUnchecked: SetState(ActiveCheckProperties()->AllowGrayed() ? cbsGrayed : cbsChecked); break;
        case cbsChecked: SetState(cbsUnchecked); break;
        case cbsGrayed: SetState(cbsChecked); break;
      }
    } catch (...) {
      SetKeyboardAction(false);
      throw;
    }
    SetKeyboardAction(false);
    if (ActiveProperties()->ImmediatePost() && IsChangedSinceEnter() && ValidateEdit(true)) PostEditValue(false);
  } catch (...) {
    LockChangeEvents(false, true);
    throw;
  }
  LockChangeEvents(false, true);
}

void TcxCustomCheckBox::InvalidateBox() {
  if (!HandleAllocated()) return;
  const TRect r = CheckViewInfo()->BoxRect;
  InvalidateRect(Handle(), &r, FALSE);
}

// The edit value can stay the same and still mean another state: 'Y' turns from grayed to checked
// once ValueChecked becomes 'Y'. The displayed state is therefore compared again, and a difference
// counts as a click and a change unless events are locked.
void TcxCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TcxCustomCheckBoxProperties* p = ActiveCheckProperties();
  if (p->CaptionPending()) {
    SetCaption(p->Caption());
    p->SetCaptionPending(false);
  }
  const TcxCheckBoxState state = State();
  if (CheckViewInfo()->DisplayState != state) {
    CheckViewInfo()->DisplayState = state;
    InvalidateBox();
    if (!ChangeEventsLocked()) {
      Click();
      NotifyChanged();
    }
  }
  TcxCustomEdit::PropertiesChanged(Sender);
}

// Pressed turning into hot means that the button was released over the editor, which completes a
// click. Released outside, the box goes to normal and the state stays.
void TcxCustomCheckBox::UpdateButtonStates(TcxCustomEditViewInfo* AOld) {
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOld);
  if (old && old->BoxMouseState == cmsPressed && CheckViewInfo()->BoxMouseState == cmsHot) AdvanceCheckState();
}

// Space presses the box and the release advances it. A disabled box is left alone, and so is a
// pressed one, which makes key repeat harmless. The base class goes first and may have cleared the
// key.
void TcxCustomCheckBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  if (Key != VK_SPACE) return;
  const TcxCheckBoxMouseState state = CheckViewInfo()->BoxMouseState;
  if (state != cmsNormal && state != cmsHot) return;
  // Set before the refresh, since Calculate would otherwise derive the mouse state from the
  // pointer and release the box.
  FSpaceHeld = true;
  CheckViewInfo()->BoxMouseState = cmsPressed;
  RefreshAtCursor(false);
  Key = 0;
}

void TcxCustomCheckBox::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyUp(Key, Shift);
  if (Key != VK_SPACE || CheckViewInfo()->BoxMouseState != cmsPressed) return;
  FSpaceHeld = false;
  // Put to normal before advancing. Were it still pressed, a recalculation with the pointer over
  // the editor would turn it hot, and UpdateButtonStates would advance a second time.
  CheckViewInfo()->BoxMouseState = cmsNormal;
  InvalidateBox();
  AdvanceCheckState();
}

void TcxCustomCheckBox::DoEditKeyPress(char& Key) {
  TcxCustomEdit::DoEditKeyPress(Key);
  // Covers an in-place editor that receives the character without having handled the key down. If
  // it did handle it, the box is pressed and this is skipped, so one keystroke advances once.
  if (IsInplaceEditor() && Key == ' ' && CheckViewInfo()->BoxMouseState == cmsNormal) {
    AdvanceCheckState();
    Key = 0;
  }
}

bool TcxCustomCheckBox::DrawsNativeParentBackground() {
  return UsesNativeStyle() && ParentBackground() && !IsInplaceEditor() && !Transparent();
}

bool TcxCustomCheckBox::NeedsWindowRegion() { return IsInplaceEditor() ? TcxCustomEdit::NeedsWindowRegion() : true; }

void TcxCustomCheckBox::BoundsWithBorder(TRect& R) {
  if (!IsInplaceEditor() && UsesNativeStyle() && Style()->TransparentBorder()) {
    R = TRect{2, 2, TControl::Width() - 2, TControl::Height() - 2};
    return;
  }
  TcxCustomEdit::BoundsWithBorder(R);
}

void TcxCustomCheckBox::DoExit() {
  // Focus can go while the key is down, and the release then arrives elsewhere. Cleared here, the
  // flag cannot hold the box pressed.
  FSpaceHeld = false;
  TcxCustomEdit::DoExit();
}

void TcxCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The VCL calls Click on button release while csClicked is set. Removing it beforehand leaves
    // the call in StoreEditValue as the one that counts.
    case WM_LBUTTONUP:
      // Clicks come from state changes only.
      SetControlState(ControlState() - TControlState{csClicked});
      TcxCustomEdit::Dispatch(Message);
      return;
    case CM_DIALOGCHAR:
      // Setting the focus can fail, for instance when another editor refuses to let go, so the
      // state advances only if the focus has arrived. The key counts as handled in both cases.
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) AdvanceCheckState();
        Message.Result = 1;
        return;
      }
      TcxCustomEdit::Dispatch(Message);
      return;
    case CM_TEXTCHANGED:
      TcxCustomEdit::Dispatch(Message);
      // The view info keeps its own copy of the caption, which has to be renewed before the
      // refresh lays out the text.
      CheckViewInfo()->DisplayedText = Caption();
      RefreshAtCursor(false);
      Invalidate();
      return;
    case CM_PARENTCOLORCHANGED:
      TcxCustomEdit::Dispatch(Message);
      if (CheckViewInfo()->NativeStyle && ParentBackground()) Invalidate();
      return;
    default:
      TcxCustomEdit::Dispatch(Message);
  }
}

// Applies the state put aside by SetState. The base call comes first because it ends the loading
// state, in which SetState would merely put the value aside again. Clicks and change events stay
// locked throughout, on the exception path too.
void TcxCustomCheckBox::Loaded() {
  FInLoaded = true;
  LockChangeEvents(true);
  LockClick(true);
  try {
    TcxCustomEdit::Loaded();
    if (FStatePending) {
      FStatePending = false;
      SetState(FPendingState);
    } else if (!HasDataStorage()) {
      SetState(UnstoredState());
    }
  } catch (...) {
    LockClick(false);
    LockChangeEvents(false, false);
    FInLoaded = false;
    throw;
  }
  LockClick(false);
  LockChangeEvents(false, false);  // nothing recorded while loading fires
  FInLoaded = false;
}

void TcxCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TcxCustomEdit::ActionChange(Sender, CheckDefaults);
  // A streamed state takes precedence over the action. FInLoaded covers the base call in Loaded,
  // where the loading flag may already be gone while the pending state still waits.
  if ((ComponentState().Contains(csLoading) || FInLoaded) && FStatePending) return;
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // When just defaults are to be taken over, a box that is already checked keeps its state.
  if (!action || (CheckDefaults && Checked())) return;
  // The state is being copied from the action, so it must not raise a click, which could execute
  // that same action. Recorded change events are dropped as well.
  LockClick(true);
  LockChangeEvents(true);
  try {
    SetChecked(action->Checked());
  } catch (...) {
    LockChangeEvents(false, false);
    LockClick(false);
    throw;
  }
  LockChangeEvents(false, false);
  LockClick(false);
}

// The cast is not checked at run time; it relies on this editor's properties being of the
// published class.
TcxCheckBoxProperties* TcxCheckBox::Properties() const {
  return static_cast<TcxCheckBoxProperties*>(const_cast<TcxCheckBox*>(this)->TcxCustomEdit::Properties());
}

// An action knows checked and unchecked but no third state, so a grayed box does not count as
// linked. The link also needs both sides to agree at present; once the box was set on its own, the
// action stops driving it.
bool TcxCheckBoxActionLink::IsCheckedLinked() const {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return TControlActionLink::IsCheckedLinked() && action && FCheckBox->State() != cbsGrayed &&
         FCheckBox->Checked() == action->Checked();
}

void TcxCheckBoxActionLink::SetChecked(bool Value) {
  if (!IsCheckedLinked()) return;
  FCheckBox->LockClick(true);
  FCheckBox->LockChangeEvents(true);
  try {
    FCheckBox->SetChecked(Value);
  } catch (...) {
    FCheckBox->LockChangeEvents(false, false);
    FCheckBox->LockClick(false);
    throw;
  }
  FCheckBox->LockChangeEvents(false, false);
  FCheckBox->LockClick(false);
}

// =============================================================================================
// Unit

// ---------------------------------------------------------------------------------------------
// Filter helper

VC_IMPLEMENT_CLASS(TcxFilterCheckBoxHelper) {}

// Turns the filter's combo box into a fixed choice of two texts. Their order is a rule shared with
// the two methods below: index 0 is checked and 1 is unchecked. Grayed is not offered.
void TcxFilterCheckBoxHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) {
  TcxCustomFilterEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(ASourceProperties);
  if (!combo || !check) return;
  combo->Items()->Clear();
  combo->Items()->Add(check->DisplayTextOfValue(check->ValueChecked(), true));
  combo->Items()->Add(check->DisplayTextOfValue(check->ValueUnchecked(), true));
  combo->SetDropDownListStyle(lsFixedList);
  combo->SetDefaultValuesProvider(nullptr);
}

// Without a selection, or with properties of another kind, the filter value is Null and its text
// empty. Otherwise the index is translated back to the configured value, not to a plain True or
// False.
void TcxFilterCheckBoxHelper::ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                              String& DisplayText, Variant& Value) {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(AEdit);
  auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  const Integer index = combo ? combo->ItemIndex() : -1;
  if (!check || index < 0 || index > 1) {
    Value = Null();
    DisplayText = String();
    return;
  }
  Value = index == 0 ? check->ValueChecked() : check->ValueUnchecked();
  DisplayText = check->DisplayTextOfValue(Value, true);
}

void TcxFilterCheckBoxHelper::WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                               const Variant& Value) {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(AEdit);
  if (!combo || !AProperties) return;
  Variant state;
  AProperties->PrepareDisplayValue(Value, state, AEdit->Focused());
  // A blank state is treated as grayed, and grayed clears the selection, as the list has no entry
  // for it.
  const Integer s = VariantIsBlank(state) ? cbsGrayed : state.AsInteger();
  combo->SetItemIndex(s == cbsChecked ? 0 : s == cbsUnchecked ? 1 : -1);
}

// The set is the same for each properties object and value type; the unnamed parameters play no
// part.
void TcxFilterCheckBoxHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                              TcxFilterOperators& Operators, bool) {
  Operators = TcxFilterOperators(0x0606);
}

// Calls may be nested: the first one registers the classes and builds the mask, later ones just
// count.
void InitializecxCheckBox() {
  if (UnitStarts()++ > 0) return;
  EditPropertiesRegistry()->AddClass(TcxCheckBoxProperties::StaticClass(),
                                     "CheckBox|Represents a check box control that allows selecting an option");
  FilterEditsController()->AddAssociation(TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::StaticClass());
  BuildCheckMarkMask();
  RegisterClass(TcxCheckBox::StaticClass());
}

void FinalizecxCheckBox() {
  // The zero test comes first, so a call too many returns without driving the counter below zero.
  // The last matching call takes back the filter association before the properties class it refers
  // to, and then frees the mask.
  if (UnitStarts() == 0 || --UnitStarts() > 0) return;
  FilterEditsController()->RemoveAssociation(TcxCheckBoxProperties::StaticClass(),
                                             TcxFilterCheckBoxHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxCheckBoxProperties::StaticClass());
  MaskHolder().reset();
}

TClass TcxCustomCheckBoxProperties::EditClass() { return TcxCheckBox::StaticClass(); }
