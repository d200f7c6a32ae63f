/*
 * Lays out and paints a progress bar that works as a control of its own or in place inside another
 * one. The properties object holds the settings; view data turns them, the edit value and the
 * bounds into rectangles on the view info, which composes the picture off-screen and copies it out
 * in one step. Calculate therefore has to run before painting. Two flags on the properties, for a
 * changed position and a changed image, carry news to the next Calculate, whose LayoutChanged
 * result tells the control whether to repaint everything or just the caption. A timer owned by the
 * view info moves the highlight or marquee strip.
 */
#include "cxProgressBar.h"

#include "cxLookAndFeelPainters.h"
#include "dxOffice11.h"

#include <algorithm>
#include <cmath>

namespace cxprogressbar_detail {

// Position x length / range, truncated and kept within the length.
Integer Scale(double Value, Integer Length, double Range) {
  // With a 117 pixel length and a range of 100, a value of 30 gives 35.1 and so 35 pixels.
  double v = std::trunc(Value * Length / Range);
  // A zero range makes the quotient infinite or NaN; both become 0 here, because converting them
  // to an integer is undefined.
  if (!std::isfinite(v)) v = 0;
  // The inner max keeps the upper bound from falling below 0, since std::clamp requires ordered
  // bounds.
  return static_cast<Integer>(std::clamp(v, 0.0, static_cast<double>(std::max<Integer>(0, Length))));
}

// An empty rectangle gets no special treatment: one lying at 0,0 still stretches the result to the
// origin.
TRect Union(const TRect& A, const TRect& B) {
  return TRect{std::min(A.left, B.left), std::min(A.top, B.top), std::max(A.right, B.right),
               std::max(A.bottom, B.bottom)};
}

// Moves both pairs of sides by the same amount, so the size stays as it was.
void Offset(TRect& R, Integer DX, Integer DY) { AddToRectSides(R, DX, DY, DX, DY); }

}  // namespace cxprogressbar_detail

using namespace cxprogressbar_detail;

// ---- properties ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxProgressBarPropertiesValues) {
  using T = TcxProgressBarPropertiesValues;
  // The downcast relies on these values belonging to progress bar properties, which is how the
  // constructor below creates them.
  auto owner = [](const T& v) { return static_cast<TcxCustomProgressBarProperties*>(v.OwnerProperties()); };
  // The flag is written just for an assigned bound of 0. Max itself is stored only when it is not
  // 0, so without the flag an explicit 0 would be lost; a bound of 50 needs no flag because the
  // number itself is written.
  c.Property("Max", &T::Max, &T::SetMax).Stored([owner](const T& v) { return v.Max() && owner(v)->Max() == 0; });
  c.Property("Min", &T::Min, &T::SetMin).Stored([owner](const T& v) { return v.Min() && owner(v)->Min() == 0; });
}

VC_IMPLEMENT_CLASS(TcxCustomProgressBarProperties) {}

VC_IMPLEMENT_CLASS(TcxProgressBarProperties) {
  using T = TcxProgressBarProperties;
  // Assigning copies the flags into the existing object, so the properties keep their own instance
  // and its owner link.
  c.Property("AssignedValues", &T::AssignedProgressValues,
             [](T& p, TcxProgressBarPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AnimationPath", &T::AnimationPath, &T::SetAnimationPath).Default(cxapCycle);
  c.Property("AnimationRestartDelay", &T::AnimationRestartDelay, &T::SetAnimationRestartDelay).Default(0);
  c.Property("AnimationSpeed", &T::AnimationSpeed, &T::SetAnimationSpeed).Default(10);
  c.Property("BarBevelOuter", &T::BarBevelOuter, &T::SetBarBevelOuter).Default(cxbvNone);
  c.Property("BarStyle", &T::BarStyle, &T::SetBarStyle).Default(cxbsSolid);
  c.Property("BeginColor", &T::BeginColor, &T::SetBeginColor).Default(0x800000).TypeName("TColor");
  c.Property("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
  c.Property("EndColor", &T::EndColor, &T::SetEndColor).Default(0xFFFFFF).TypeName("TColor");
  // The test asks HasForegroundImage because the getter creates an empty bitmap on first use.
  c.Property("ForegroundImage", &T::ForegroundImage, &T::SetForegroundImage)
      .Stored([](const T& p) { return p.HasForegroundImage(); });
  c.Property("Marquee", &T::Marquee, &T::SetMarquee).Default(false);
  // An assigned 0 is left out here and recorded through the flag in AssignedValues instead.
  c.Property("Max", &T::Max, &T::SetMax).Stored([](const T& p) {
    return p.AssignedValues()->MaxValue() && p.Max() != 0;
  });
  c.Property("Min", &T::Min, &T::SetMin).Stored([](const T& p) {
    return p.AssignedValues()->MinValue() && p.Min() != 0;
  });
  c.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(cxorHorizontal);
  c.Property("OverloadBeginColor", &T::OverloadBeginColor, &T::SetOverloadBeginColor).Default(0x8080FF).TypeName("TColor");
  c.Property("OverloadEndColor", &T::OverloadEndColor, &T::SetOverloadEndColor).Default(0xFF00FF).TypeName("TColor");
  // Its own default, so that an overload starting at 0 is written and read back as 0.
  c.Property("OverloadValue", &T::OverloadValue, &T::SetOverloadValue).Default(80);
  c.Property("PeakColor", &T::PeakColor, &T::SetPeakColor).Default(0x0000FF).TypeName("TColor");
  c.Property("PeakSize", &T::PeakSize, &T::SetPeakSize).Default(2);
  c.Property("PeakValue", &T::PeakValue, &T::SetPeakValue).Stored([](const T& p) { return p.PeakValue() != 0; });
  c.Property("ShowOverload", &T::ShowOverload, &T::SetShowOverload).Default(false);
  c.Property("ShowPeak", &T::ShowPeak, &T::SetShowPeak).Default(false);
  c.Property("ShowText", &T::ShowText, &T::SetShowText).Default(true);
  // A marquee forces the text style by itself, so the style is not written for one.
  c.Property("ShowTextStyle", &T::ShowTextStyle, &T::SetShowTextStyle)
      .Stored([](const T& p) { return p.ShowTextStyle() != cxtsPercent && !p.Marquee(); });
  c.Property("SolidTextColor", &T::SolidTextColor, &T::SetSolidTextColor).Default(false);
  c.Property("Text", &T::Text, &T::SetText);
  c.Property("TextOrientation", &T::TextOrientation, &T::SetTextOrientation).Default(cxorHorizontal);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  c.Property("TransparentImage", &T::TransparentImage, &T::SetTransparentImage).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
}

TcxCustomProgressBarProperties::TcxCustomProgressBarProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner) {
  // Installs the value flags that know Min and Max; their Stored tests cast the owner back to this
  // class.
  ReplaceAssignedValues(new TcxProgressBarPropertiesValues(this));
}

TcxCustomProgressBarProperties::~TcxCustomProgressBarProperties() = default;

void TcxCustomProgressBarProperties::SetAnimationSpeed(Integer Value) {
  // Zero is a valid speed and switches the animation off, as AnimationActive requires a speed
  // above 0.
  SetAndChange(FAnimationSpeed, std::clamp<Integer>(Value, 0, 20));
}

void TcxCustomProgressBarProperties::SetBarStyle(TcxProgressBarBarStyle Value) {
  if (Value == FBarStyle) return;
  FBarStyle = Value;
  // The colour goes straight into the field so that one Changed call covers both changes. A begin
  // colour set earlier is overwritten, so a colour of one's own has to be set after the style.
  if (IsAnimationStyle(Value)) FBeginColor = static_cast<TColor>(54056);
  Changed();
}

// Creates the bitmap on first access, even through a const object, and keeps ownership. Code that
// just wants to know whether there is an image should ask HasForegroundImage.
TBitmap* TcxCustomProgressBarProperties::ForegroundImage() const {
  if (!FForegroundImage) {
    FForegroundImage = std::make_unique<TBitmap>();
    auto* self = const_cast<TcxCustomProgressBarProperties*>(this);
    // Hooks the bitmap so that drawing into it directly also reaches these properties.
    FForegroundImage->SetOnChange(TNotifyEvent(self, &TcxCustomProgressBarProperties::ImageChanged));
  }
  return FForegroundImage.get();
}

// Null drops the image. Otherwise the contents are assigned to the bitmap owned here, and the
// caller keeps its own.
void TcxCustomProgressBarProperties::SetForegroundImage(TBitmap* Value) {
  if (!Value)
    FForegroundImage.reset();
  else
    ForegroundImage()->Assign(Value);
  // Tells the next Calculate to rebuild the view's copy of the image, which it otherwise keeps.
  ForegroundImageChanged = true;
  Changed();
}

void TcxCustomProgressBarProperties::SetMarquee(bool Value) {
  if (Value == FMarquee) return;
  FMarquee = Value;
  // A moving strip has no position to put in words, so the caption changes to the text style.
  // Turning the marquee off again does not bring the earlier style back.
  if (Value) FShowTextStyle = cxtsText;
  Changed();
}

// The bounds are kept by the inherited properties; the cast is there just to call their non-const
// getter.
double TcxCustomProgressBarProperties::Min() const {
  return const_cast<TcxCustomProgressBarProperties*>(this)->MinValue();
}
double TcxCustomProgressBarProperties::Max() const {
  return const_cast<TcxCustomProgressBarProperties*>(this)->MaxValue();
}

// Moves the lower bound and carries along whatever would fall below it. With a range of 0 to 100
// and an overload value of 80, setting 150 raises Max, the overload value and a lower peak to 150.
// Lowering the bound moves none of them.
void TcxCustomProgressBarProperties::SetMin(double Value) {
  SetMinValue(Value);
  // the carried bound signals too, so the bar is laid out over the range both now hold
  if (Max() < Value) SetMaxValue(Value);
  // Written to the fields directly, so these two adjustments raise no notification of their own.
  FOverloadValue = std::max(FOverloadValue, Value);
  FPeakValue = std::max(FPeakValue, Value);
}

// Mirror of SetMin: a lower maximum pulls Min, the overload value and the peak down with it.
// Setting 50 on a range of 0 to 100 turns an overload value of 80 into 50.
void TcxCustomProgressBarProperties::SetMax(double Value) {
  SetMaxValue(Value);
  if (Value < Min()) SetMinValue(Value);
  FOverloadValue = std::min(FOverloadValue, Value);
  FPeakValue = std::min(FPeakValue, Value);
}

void TcxCustomProgressBarProperties::SetOverloadValue(double Value) {
  if (!std::isfinite(Value)) Value = Min();
  // The limits are those in force now, so a new range has to be set before the overload value. The
  // inner max keeps the bounds ordered for std::clamp.
  SetAndChange(FOverloadValue, std::clamp(Value, Min(), std::max(Min(), Max())));
}

void TcxCustomProgressBarProperties::SetPeakValue(double Value) {
  if (!std::isfinite(Value)) Value = Min();
  // The peak is stored without a range check; CopyPropertiesToViewInfo fits it into the range when
  // it is shown.
  SetAndChange(FPeakValue, Value);
}

void TcxCustomProgressBarProperties::SetShowTextStyle(TcxProgressBarTextStyle Value) {
  // While the marquee runs, any style but the text one is ignored without notice.
  if (FMarquee && Value != cxtsText) return;
  SetAndChange(FShowTextStyle, Value);
}

void TcxCustomProgressBarProperties::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  // A layout being read names the caption style itself (the percentage by leaving it out).
  auto* owner = dynamic_cast<TComponent*>(Owner());
  const bool reading = owner && owner->ComponentState().Contains(csLoading);
  // Giving a text also selects it as the caption, whereas clearing it leaves the style alone. The
  // style is set in the field so that the Changed below reports both at once.
  if (!Value.empty() && !reading) FShowTextStyle = cxtsText;
  Changed();
}

// A source of another kind is left to the inherited Assign. For a progress bar source the setters
// do the copying, so their side effects apply and the order of the calls matters; the update block
// groups them.
void TcxCustomProgressBarProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomProgressBarProperties*>(Source);
  if (!s) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  WithinPropertiesUpdate(this, [&] {
    TcxCustomEditProperties::Assign(Source);
    SetAnimationPath(s->AnimationPath());
    SetAnimationRestartDelay(s->AnimationRestartDelay());
    SetBeginColor(s->BeginColor());
    SetBarBevelOuter(s->BarBevelOuter());
    SetEndColor(s->EndColor());
    // Asking first keeps the getter from creating an empty bitmap in the source.
    SetForegroundImage(s->HasForegroundImage() ? s->ForegroundImage() : nullptr);
    // Comes before the text style: turning the marquee on forces the text style, and while it is
    // still on another style would be refused.
    SetMarquee(s->Marquee());
    // Both bounds come before the overload value and the peak, which depend on them. Going from
    // 0..100 to 200..300, SetMin lifts Max to 200 and SetMax then raises it to 300.
    SetMin(s->Min());
    SetMax(s->Max());
    SetOrientation(s->Orientation());
    SetShowText(s->ShowText());
    SetShowTextStyle(s->ShowTextStyle());
    SetTextOrientation(s->TextOrientation());
    SetSolidTextColor(s->SolidTextColor());
    // after the colour: an animation style brings its own
    SetBarStyle(s->BarStyle());
    SetTransparentImage(s->TransparentImage());
    SetBorderWidth(s->BorderWidth());
    // Clamped against the range copied above; set earlier, it would be cut to the old one.
    SetOverloadValue(s->OverloadValue());
    SetShowOverload(s->ShowOverload());
    SetOverloadBeginColor(s->OverloadBeginColor());
    SetOverloadEndColor(s->OverloadEndColor());
    SetPeakValue(s->PeakValue());
    SetShowPeak(s->ShowPeak());
    SetPeakColor(s->PeakColor());
    SetPeakSize(s->PeakSize());
  });
}

TcxCustomEditViewData* TcxCustomProgressBarProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                      bool AFlag) {
  auto* data = new TcxCustomProgressBarViewData(this, AStyle, AIsInplace);
  // Set before the properties are read in. When true, DisplayValueIntoViewInfo shows a fixed
  // position of 30 instead of the value.
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomProgressBarProperties::CreateViewInfo() { return new TcxCustomProgressBarViewInfo; }

void TcxCustomProgressBarProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  // numbers and dates keep their own type, and with it their own text
  if (VarIsNumeric(AEditValue) || VarIsType(AEditValue, varDate)) {
    DisplayValue = AEditValue;
    return;
  }
  double v = 0;
  // Text is parsed, so "42" becomes 42, while text that is no number gives 0. Null and other types
  // that match neither test also end as 0.
  if (VarIsStr(AEditValue) && !TryStrToFloat(VarToStr(AEditValue), v)) v = 0;
  DisplayValue = Variant(v);
}

String TcxCustomProgressBarProperties::DisplayTextOfValue(const Variant& AEditValue, bool) {
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  String s = VarToStr(display);
  // The sign follows the value itself; the share of the range that the bar shows is worked out
  // separately by CaptionText.
  return FShowTextStyle == cxtsPercent ? s + " %" : s;
}

void TcxCustomProgressBarProperties::ClampPosition(TcxCustomProgressBarViewInfo* AViewInfo) {
  // Without a real range there is nothing to clamp to, and the position stays as it is.
  if (Max() > Min()) AViewInfo->Position = std::clamp(AViewInfo->Position, Min(), Max());
}

// ---- view data ----------------------------------------------------------------------------------

void TcxCustomProgressBarViewData::CopyPropertiesToViewInfo(TcxCustomProgressBarViewInfo* V) {
  TcxCustomProgressBarProperties* p = ProgressProperties();
  // Compared before the fields below are overwritten, since afterwards both sides would be equal
  // and the animation would not restart.
  bool restart = V->AnimationPath != p->AnimationPath() || V->Marquee != p->Marquee() ||
                 V->Orientation != p->Orientation() || V->BarStyle != p->BarStyle();
  V->AnimationPath = p->AnimationPath();
  V->AnimationRestartDelay = p->AnimationRestartDelay();
  // Resolves system colours to plain RGB values, which the gradient and lightening code can
  // calculate with.
  V->BeginColor = ColorToRGB(p->BeginColor());
  V->EndColor = ColorToRGB(p->EndColor());
  V->BarBevelOuter = p->BarBevelOuter();
  V->Marquee = p->Marquee();
  V->Min = p->Min();
  V->Max = p->Max();
  V->Orientation = p->Orientation();
  V->ShowText = p->ShowText();
  V->ShowTextStyle = p->ShowTextStyle();
  V->Text = p->Text();
  V->TextOrientation = p->TextOrientation();
  V->SolidTextColor = p->SolidTextColor();
  V->BarStyle = p->BarStyle();
  V->BorderWidth = p->BorderWidth();
  V->OverloadValue = p->OverloadValue();
  V->OverloadBeginColor = ColorToRGB(p->OverloadBeginColor());
  V->OverloadEndColor = ColorToRGB(p->OverloadEndColor());
  V->ShowOverload = p->ShowOverload();
  // the peak follows the highest position shown
  double peak = std::max(V->Position, std::clamp(p->PeakValue(), V->Min, std::max(V->Min, V->Max)));
  // The peak climbs and does not fall back by itself: at position 70 a stored 40 becomes 70, and
  // it stays 70 when the position drops to 20. It is written back under a change lock because this
  // runs in the middle of a layout, which a notification could start again.
  if (peak > p->PeakValue()) {
    p->LockChanges(true);
    p->SetPeakValue(peak);
    p->LockChanges(false);
  }
  V->PeakValue = peak;
  V->PeakColor = ColorToRGB(p->PeakColor());
  V->PeakSize = p->PeakSize();
  V->ShowPeak = p->ShowPeak();
  // In place, the transparency comes from the view info; on its own, from the edit, and without an
  // edit the bar counts as opaque.
  V->ProgressTransparent = IsInplace ? V->Transparent : (Edit && static_cast<TcxCustomEdit*>(Edit)->Transparent());
  // Follows the style and marquee fields because SetAnimationSpeed may start the timer, and that
  // decision reads them.
  if (V->AnimationSpeed != p->AnimationSpeed()) V->SetAnimationSpeed(p->AnimationSpeed());
  if (restart) V->RestartAnimation();
}

void TcxCustomProgressBarViewData::DisplayValueIntoViewInfo(TcxCanvas*, const Variant& AValue,
                                                            TcxCustomEditViewInfo* AViewInfo) {
  auto* v = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  Variant display;
  ProgressProperties()->PrepareDisplayValue(AValue, display, Focused);
  // The position is clamped afterwards for the display alone; the edit value itself is not changed
  // here.
  v->Position = CreationFlag ? 30.0 : display.AsDouble();
  ProgressProperties()->ClampPosition(v);
}

void TcxCustomProgressBarViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                             TcxMouseButtonCode AButton, TShiftState AShift,
                                             TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  constexpr Integer kMaxInt = 2147483647;
  // The inherited step comes first because it finds the border from which the bar's area is cut.
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // A measuring pass needs only the border the inherited step finds; the bar is laid out for real
  // bounds alone, so measuring moves no peak and clears no position change.
  if (ABounds.right == kMaxInt || ABounds.bottom == kMaxInt) return;
  auto* V = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  TcxCustomProgressBarProperties* props = ProgressProperties();
  V->Font = Style->ActualFont();
  CopyPropertiesToViewInfo(V);
  // Done after the copy, which supplies the current Min.
  if (!std::isfinite(V->Position)) V->Position = V->Min;

  const Integer W = props->BorderWidth();
  // visual styles offer no progress parts here, so the bar lays out without them
  TRect content = IsInplace ? ABounds : V->BorderRect;
  TRect area = V->BorderRect;
  AddToRectSides(area, W, W, -W, -W);
  V->NativeStyle = false;
  const bool vertical = V->Orientation == cxorVertical;
  const double range = V->Range(), amount = V->Amount();
  // Starts as the whole area, which is what a marquee keeps; its moving strip is cut out later by
  // clipping.
  TRect bar = area;
  // A horizontal bar grows from the left edge and a vertical one upwards from the bottom, so a
  // different side moves in each case.
  if (!V->Marquee) {
    if (vertical)
      bar.top = area.bottom - Scale(amount, ClampedRectHeight(area), range);
    else
      bar.right = area.left + Scale(amount, ClampedRectWidth(area), range);
  }
  TRect over{};
  // Reaching the overload value exactly already counts as an overload, though its part is then
  // empty.
  bool overVisible = !V->Marquee && V->ShowOverload && V->Position >= V->OverloadValue;
  // Splits the filled length in two at the overload value. In a horizontal area from 0 to 200 with
  // a range of 100, overload value 80 and position 90, the bar first ends at 180; then the
  // overload part gets 160 to 180 and the bar is cut back to 160.
  if (overVisible) {
    over = bar;
    const double overAmount = V->OverloadValue - V->Min;
    if (vertical) {
      over.top = area.bottom - Scale(amount, ClampedRectHeight(area), range);
      over.bottom = std::max<Integer>(area.bottom - Scale(overAmount, ClampedRectHeight(area), range), area.top);
      bar.top = over.bottom;
    } else {
      over.left = area.left + Scale(overAmount, ClampedRectWidth(area), range);
      over.right = std::min(bar.right, area.right);
      bar.right = over.left;
    }
  }
  TRect peak{};
  bool peakVisible = V->ShowPeak && !V->Marquee;
  // The marker is pushed back so that its full thickness stays inside the area: at the maximum of
  // an area from 0 to 200, a size of 2 puts it at 198 to 200.
  if (peakVisible) {
    const Integer S = V->PeakSize;
    const double p = V->PeakValue - V->Min;
    peak = area;
    if (vertical) {
      peak.bottom = std::max<Integer>(area.bottom - Scale(p, ClampedRectHeight(area), range), area.top + S);
      peak.top = peak.bottom - S;
    } else {
      peak.left = std::min<Integer>(area.left + Scale(p, ClampedRectWidth(area), range), area.right - S);
      peak.right = peak.left + S;
    }
  }
  // The view keeps its own copy and renews it when the properties report a change or the copy is
  // empty.
  if (props->ForegroundImageChanged || !V->ForegroundBitmap || V->ForegroundBitmap->Empty()) {
    V->ForegroundBitmap = std::make_unique<TBitmap>();
    if (props->HasForegroundImage()) {
      V->ForegroundBitmap->Assign(props->ForegroundImage());
      // A transparent image is flattened onto the background colour once, here, so that painting
      // can tile it as an opaque bitmap.
      if (props->TransparentImage()) {
        auto flat = std::make_unique<TBitmap>();
        flat->SetSize(V->ForegroundBitmap->Width(), V->ForegroundBitmap->Height());
        flat->Canvas()->Brush()->SetColor(V->BackgroundColor());
        flat->Canvas()->FillRect(TRect{0, 0, flat->Width(), flat->Height()});
        V->ForegroundBitmap->SetTransparent(true);
        flat->Canvas()->Draw(0, 0, V->ForegroundBitmap.get());
        V->ForegroundBitmap = std::move(flat);
      }
    }
    props->ForegroundImageChanged = false;
  }
  // The strip is placed centred on its zero point, the bar's left edge or the top of the bounds.
  // AnimationOffset is added when painting, so a timer step needs no new layout.
  const Integer half = V->AnimationWidth() / 2;
  V->AnimationRect = vertical ? TRect{bar.left, ABounds.top - half, bar.right, ABounds.top + half}
                              : TRect{bar.left - half, bar.top, bar.left + half, bar.bottom};
  // Counts as unchanged only when SetPosition announced the pass and no visible rectangle moved.
  // Any other cause, such as a new colour, has to end in a full repaint even if the geometry is
  // equal. Overload and peak rectangles that are hidden are not compared.
  const bool same = props->PositionChanged && !AIsMouseEvent && bar == V->BarRect && content == V->ContentRect &&
                    (!overVisible || over == V->OverloadRect) && (!peakVisible || peak == V->PeakRect) &&
                    overVisible == V->OverloadVisible && peakVisible == V->PeakVisible;
  if (same) {
    V->LayoutChanged = false;
  } else {
    V->BarRect = bar;
    V->OverloadRect = over;
    V->PeakRect = peak;
    V->OverloadVisible = overVisible;
    V->PeakVisible = peakVisible;
    V->LayoutChanged = true;
    // Painting replaces the off-screen bitmap after this flag, so a bar that merely grows keeps
    // using the old one.
    if (content != V->ContentRect) {
      V->ContentRect = content;
      V->BitmapSizeChanged = true;
    }
  }
  // The announcement holds for one pass; left set, it could make a later change of settings look
  // like a mere position step.
  props->PositionChanged = false;
}

void TcxCustomProgressBarViewData::InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize,
                                                    TcxCustomEditViewInfo* AViewInfo, TSize& AMinContentSize,
                                                    const TcxEditSizeParams& AParams) {
  TcxCustomEditViewData::InternalEditSize(ACanvas, ABorderSize, AViewInfo, AMinContentSize, AParams);
  auto* V = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  ACanvas->Font()->Assign(Style->ActualFont());
  // Builds on the width of the bar as last laid out, so the result depends on an earlier
  // Calculate. The fixed extra is 7 pixels on its own and 3 in place.
  AMinContentSize.cx += ClampedRectWidth(V->BarRect) + (IsInplace ? 0 : 4) + 3 + ACanvas->WidthOfText(String());
  // The sample has a capital and a descender, so the height covers both extremes of a line.
  AMinContentSize.cy += ACanvas->HeightOfText("Zg");
}

// ---- view info ----------------------------------------------------------------------------------

TcxCustomProgressBarViewInfo::TcxCustomProgressBarViewInfo()
    : OffscreenBitmap(std::make_unique<TcxBitmap>()), ForegroundBitmap(std::make_unique<TBitmap>()) {}

TcxCustomProgressBarViewInfo::~TcxCustomProgressBarViewInfo() {
  // The timers call back into this object, so they go before anything else is torn down.
  AnimationTimer.reset();
  RestartTimer.reset();
}

// Returns 1 for an empty or non-finite range, so that callers can divide by the result without a
// test.
double TcxCustomProgressBarViewInfo::Range() const {
  double r = Max - Min;
  return r == 0 || !std::isfinite(r) ? 1 : r;
}

// A marquee counts as completely filled. Otherwise the result is not limited and may be negative
// for a position below Min; Scale and Percent do their own clamping.
double TcxCustomProgressBarViewInfo::Amount() const {
  if (Marquee) return Range();
  double a = Position - Min;
  return std::isfinite(a) ? a : 0;
}

Integer TcxCustomProgressBarViewInfo::Percent() const {
  // Rounded to the nearest whole number: position 100 in a range of 0 to 300 gives 33.
  double p = std::round(Amount() * 100 / Range());
  if (!std::isfinite(p)) return 0;
  return static_cast<Integer>(std::clamp(p, 0.0, 100.0));
}

String TcxCustomProgressBarViewInfo::CaptionText() const {
  // Wins over the style, because a marquee has no meaningful position to show.
  if (Marquee) return Text;
  switch (ShowTextStyle) {
    case cxtsPercent: return IntToStr(Percent()) + " %";
    case cxtsPosition: return FloatToStr(Position);
    default: return Text;
  }
}

// Extra space at the left and top of the off-screen bitmap. PaintOffscreen shifts its drawing by
// this amount and skips it again when copying to the window.
Integer TcxCustomProgressBarViewInfo::Margin() const { return NativeStyle || IsInplace || SkinPainter ? 0 : 2; }

Integer TcxCustomProgressBarViewInfo::LEDSize() const {
  const bool vertical = Orientation == cxorVertical;
  // The pitch of one LED including its 2 pixel gap: a horizontal bar 17 pixels high gives 34 / 3 =
  // 11, plus 2, so 13.
  Integer s = (vertical ? 2 * ClampedRectWidth(BarRect) / 3 : 2 * ClampedRectHeight(BarRect) / 3) + 2;
  // A smaller image sets the pitch, so that each LED is no longer than one copy of it.
  if (BarStyle == cxbsBitmapLEDs && ForegroundBitmap && !ForegroundBitmap->Empty()) {
    Integer b = vertical ? ForegroundBitmap->Height() : ForegroundBitmap->Width();
    if (b < s) s = b;
  }
  // At least 3, which leaves one lit pixel beside the gap and keeps the result usable as a
  // divisor.
  return std::max<Integer>(3, s);
}

void TcxCustomProgressBarViewInfo::Translate(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Translate(DX, DY);
  // Keeps the bar's rectangles in step with the inherited ones when the view is moved without a
  // new layout.
  for (TRect* r : {&ContentRect, &BarRect, &OverloadRect, &PeakRect}) Offset(*r, DX, DY);
}

// Where the caption lies, centred in the content. The control uses it to repaint just that part;
// for a vertical text the measured width and height change places.
TRect TcxCustomProgressBarViewInfo::CaptionRect(TcxCanvas* ACanvas) {
  ACanvas->Font()->Assign(Font);
  TSize s = ACanvas->MeasureTextSize(CaptionText());
  if (TextOrientation == cxorVertical) std::swap(s.cx, s.cy);
  TRect r{0, 0, s.cx, s.cy};
  Offset(r, ContentRect.left + (ClampedRectWidth(ContentRect) - s.cx) / 2,
         ContentRect.top + (ClampedRectHeight(ContentRect) - s.cy) / 2);
  return r;
}

// -- animation

bool TcxCustomProgressBarViewInfo::AnimationActive() const {
  // The one test for whether a timer should run: something that moves, a speed above 0, and
  // neither design time nor in-place use.
  return (IsAnimationStyle(BarStyle) || Marquee) && AnimationSpeed > 0 && !IsDesigning && !IsInplace;
}

// Gives the stretch the strip travels, relative to the control. At a quarter of the range and a
// length of 200, that is 0 to 50 horizontally and 150 to 200 vertically, since a vertical bar
// fills from the bottom. A marquee gets the whole length.
void TcxCustomProgressBarViewInfo::AnimationStart(Integer& AStart, Integer& AEnd) const {
  const Integer w = ClampedRectWidth(Bounds), h = ClampedRectHeight(Bounds);
  if (Orientation == cxorVertical) {
    AStart = h - static_cast<Integer>(std::trunc(h / Range() * Amount()));
    AEnd = h;
  } else {
    AStart = 0;
    AEnd = static_cast<Integer>(std::trunc(w / Range() * Amount()));
  }
}

void TcxCustomProgressBarViewInfo::ResetAnimationPosition() {
  const Integer W = AnimationWidth(), U = AnimationUnitStep();
  // A cycle begins half a strip outside the bar so that the strip slides in; the other path begins
  // half a strip inside. With a width of 60 and a positive step, that is -30 or 30.
  AnimationOffset = AnimationPath == cxapCycle ? (U > 0 ? -(W / 2) : W / 2) : W / 2;
  if (Orientation == cxorVertical) {
    // A vertical bar mirrors direction and offset, so the strip starts at the bottom and rises. At
    // a height of 200 the cycle from the example above starts at 230.
    AnimationDirection = -U;
    AnimationOffset = -AnimationOffset;
  } else {
    AnimationDirection = U;
  }
  Integer start = 0, end = 0;
  AnimationStart(start, end);
  AnimationOffset += AnimationDirection > 0 ? start : end;
}

void TcxCustomProgressBarViewInfo::RestartAnimation() {
  // The old timer goes first, so a bar that may no longer animate is left without one.
  AnimationTimer.reset();
  if (!AnimationActive()) return;
  AnimationTimer = std::make_unique<TcxTimer>(nullptr);
  // The interval is the same at every speed; AdvanceAnimation takes longer steps for a higher one.
  AnimationTimer->SetInterval(30);
  AnimationTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomProgressBarViewInfo::AnimationTick));
  AnimationTimer->SetEnabled(true);
  ResetAnimationPosition();
}

void TcxCustomProgressBarViewInfo::SetAnimationSpeed(Integer Value) {
  // Stored before anything else because RestartAnimation checks the new speed. A running strip
  // keeps its place and just changes its step, while a speed of 0 removes the timer.
  AnimationSpeed = Value;
  if (AnimationTimer) {
    if (Value == 0)
      AnimationTimer.reset();
    else
      AnimationTimer->SetInterval(30);
  } else if (Value > 0) {
    RestartAnimation();
  }
}

void TcxCustomProgressBarViewInfo::StartRestartDelay() {
  RestartTimer.reset();
  // Without a delay no timer exists, and Waiting reports false at once.
  if (AnimationRestartDelay == 0) return;
  RestartTimer = std::make_unique<TcxTimer>(nullptr);
  RestartTimer->SetInterval(AnimationRestartDelay);
  RestartTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomProgressBarViewInfo::RestartTick));
  RestartTimer->SetEnabled(true);
}

void TcxCustomProgressBarViewInfo::RestartTick(TObject*) {
  // the delay has passed: the timer stops and the animation moves again
  if (RestartTimer) RestartTimer->SetEnabled(false);
}

// A finished delay leaves its timer in place but disabled, so existence alone does not mean that
// the pause still lasts.
bool TcxCustomProgressBarViewInfo::Waiting() const { return RestartTimer && RestartTimer->Enabled(); }

void TcxCustomProgressBarViewInfo::AdvanceAnimation() {
  if (Waiting()) return;
  const Integer half = AnimationWidth() / 2;
  // With speed 10 and a direction of 1, the strip moves 20 pixels per tick.
  AnimationOffset += 2 * AnimationSpeed * AnimationDirection;
  Integer start = 0, end = 0;
  AnimationStart(start, end);
  if (AnimationPath == cxapCycle) {
    // The cycle ends once the strip has left the bar entirely. On a length of 200 with a half
    // width of 30, it runs on at 230 and starts over at 250, after the pause if one is set.
    if (AnimationOffset < start - half || AnimationOffset > end + half) {
      ResetAnimationPosition();
      StartRestartDelay();
    }
  } else if ((AnimationDirection > 0 && AnimationOffset > end - half) ||
             (AnimationDirection < 0 && AnimationOffset < start + half)) {
    // The strip turns as soon as its edge passes the end of the stretch. With the limit at 170, an
    // offset of 190 flips the direction and is moved back by one to 189, from where the next tick
    // leads away.
    AnimationDirection = -AnimationDirection;
    AnimationOffset += AnimationDirection > 0 ? 1 : -1;
    StartRestartDelay();
  }
}

void TcxCustomProgressBarViewInfo::AnimationTick(TObject*) {
  // Settings may have changed since the timer started, so each tick checks again and ends the
  // animation if it no longer applies.
  if (!AnimationActive()) {
    AnimationTimer.reset();
    return;
  }
  AdvanceAnimation();
  if (Edit) Edit->Invalidate();
}

// -- painting

void TcxCustomProgressBarViewInfo::DrawContent(TcxCanvas* ACanvas) {
  // The bitmap is replaced just when Calculate saw new content bounds. It is larger than the
  // content by the margin, because the picture is drawn shifted by it.
  if (BitmapSizeChanged) {
    const Integer M = Margin();
    OffscreenBitmap = std::make_unique<TcxBitmap>(ClampedRectWidth(ContentRect) + M,
                                                  ClampedRectHeight(ContentRect) + M);
    BitmapSizeChanged = false;
  }
  // (a step that moved nothing was not invalidated; an exposed window always paints in full)
  if (SkinPainter) {
    PaintSkin(ACanvas);
    return;
  }
  // A transparent bar in place leaves the canvas untouched here, as PaintBackground is about to
  // copy what already lies there.
  if (!(IsInplace && Transparent)) TcxCustomEditViewInfo::DrawContent(ACanvas);
  PaintOffscreen(ACanvas);
}

// Uses the area and margin that PaintOffscreen or PaintSkin stored just before, so it has to be
// called from within one of them.
void TcxCustomProgressBarViewInfo::DrawTextContent(TcxCanvas* ACanvas) {
  DrawCaption(ACanvas, FCaptionArea, FCaptionMargin);
}

void TcxCustomProgressBarViewInfo::PaintBevel(TcxCanvas* C, const TRect& R) {
  // Callers may pass empty pieces, such as the remainder after the last LED, and get nothing
  // drawn.
  if (BarBevelOuter == cxbvNone || R.right <= R.left || R.bottom <= R.top) return;
  RECT r{R.left, R.top, R.right, R.bottom};
  UINT edge = BarBevelOuter == cxbvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
  DrawEdge(C->Handle(), &r, edge, BF_LEFT | BF_TOP);
  DrawEdge(C->Handle(), &r, edge, BF_RIGHT | BF_BOTTOM);
}

// Takes the gaps out of the clip region, so one continuous fill comes out as separate LEDs. With a
// pitch of 13 and a fill from 0 to 40, the gaps lie at 11..13, 24..26 and 37..39. The caller has
// to save the clip region first.
void TcxCustomProgressBarViewInfo::CutLEDGaps(TcxCanvas* C, const TRect& Fill) {
  if (!IsLEDStyle(BarStyle)) return;
  const Integer S = LEDSize();
  if (Orientation == cxorVertical) {
    for (Integer i = 1; i <= ClampedRectHeight(Fill) / S; ++i)
      C->ClipOutRect(TRect{Fill.left, Fill.bottom - i * S, Fill.right, Fill.bottom - i * S + 2});
  } else {
    for (Integer i = 1; i <= ClampedRectWidth(Fill) / S; ++i)
      C->ClipOutRect(TRect{Fill.left + i * S - 2, Fill.top, Fill.left + i * S, Fill.bottom});
  }
}

void TcxCustomProgressBarViewInfo::GlassFill(TcxCanvas* C, TRect R, TColor Color, bool AsBar) {
  const TColor c1 = LightenColorPercent(Color, 40), c2 = LightenColorPercent(Color, 80),
               c3 = DarkenColorPercent(Color, 90), c4 = DarkenColorPercent(Color, 80);
  // A is the width of the shaded edge and E that of the fade from it into the plain colour.
  Integer A = AsBar ? 4 : 1, E = AsBar ? 20 : 8;
  C->FillRectWithColor(R, Color);
  HDC dc = C->Handle();
  const bool vertical = Orientation == cxorVertical;
  const Integer len = vertical ? ClampedRectHeight(R) : ClampedRectWidth(R);
  // Shrinks both in proportion when the ends would crowd each other. A bar of length 36 is below
  // 72, so 4 and 20 become 2 and 10, which leaves a third of the length in the plain colour.
  if ((AsBar || vertical) && len < 3 * (A + E)) {
    const Integer sum = A + E;
    A = len * A / (3 * sum);
    E = len * E / (3 * sum);
  }
  const Integer T = A + E;
  if (!vertical) {
    const auto dir = TcxGradientDirection::Horizontal;
    PaintGradientRect(dc, TRect{R.left, R.top, R.left + A, R.bottom}, c3, c4, dir);
    PaintGradientRect(dc, TRect{R.right - A, R.top, R.right, R.bottom}, c4, c3, dir);
    PaintGradientRect(dc, TRect{R.left + A, R.top, R.left + T, R.bottom}, c4, Color, dir);
    PaintGradientRect(dc, TRect{R.right - T, R.top, R.right - A, R.bottom}, Color, c4, dir);
    // Painted last, so the bright band along the first 6 pixels also covers the shaded ends.
    PaintGradientRect(dc, TRect{R.left, R.top, R.right, std::min<Integer>(R.bottom, R.top + 6)}, c1, c2,
                      TcxGradientDirection::Vertical);
  } else {
    const auto dir = TcxGradientDirection::Vertical;
    PaintGradientRect(dc, TRect{R.left, R.top, R.right, R.top + A}, c3, c4, dir);
    PaintGradientRect(dc, TRect{R.left, R.bottom - A, R.right, R.bottom}, c4, c3, dir);
    PaintGradientRect(dc, TRect{R.left, R.top + A, R.right, R.top + T}, c4, Color, dir);
    PaintGradientRect(dc, TRect{R.left, R.bottom - T, R.right, R.bottom - A}, Color, c4, dir);
    PaintGradientRect(dc, TRect{R.left, R.top, std::min<Integer>(R.right, R.left + 6), R.bottom}, c1, c2,
                      TcxGradientDirection::Horizontal);
  }
}

// Brightens what is already on the canvas, reading the pixels back, so the glass fill has to be
// painted first.
void TcxCustomProgressBarViewInfo::PaintHighlight(TcxCanvas* C, const TRect& Anim, const TRect& Fill) {
  HDC dc = C->Handle();
  auto pixel = [&](Integer x, Integer y) { return static_cast<TColor>(GetPixel(dc, x, y)); };
  if (Orientation != cxorVertical) {
    const Integer H = ClampedRectWidth(Anim) / 2;
    // The first six rows hold the bright band, whose colour differs from row to row. Each row is
    // therefore sampled just inside the fill and blended up to a lighter tone and back, with a
    // flat middle of 10 pixels.
    for (Integer y = Anim.top; y < std::min<Integer>(Anim.top + 6, Anim.bottom); ++y) {
      TColor P = pixel(Fill.left + 1, y), L = LightenColorPercent(P, 60);
      PaintGradientRect(dc, TRect{Anim.left - H, y, Anim.left + H - 5, y + 1}, P, L, TcxGradientDirection::Horizontal);
      FillRectSolid(dc, TRect{Anim.left + H - 5, y, Anim.left + H + 5, y + 1}, L);
      PaintGradientRect(dc, TRect{Anim.left + H + 5, y, Anim.right + H, y + 1}, L, P, TcxGradientDirection::Horizontal);
    }
    C->PushClipRegion();
    C->ClipToRect(Anim);
    // Below the band, one pixel per column gives the colour for the rest of that column.
    for (Integer x = Anim.left; x < Anim.right; ++x) {
      Integer K = 60;
      // K is 60 in the flat middle and climbs towards 100 at the edges: with H at 30, the first
      // column gets 60 + 25 * 40 / 25 = 100. The test for H above 5 prevents a division by zero.
      if (x < Anim.left + H - 5 && H > 5) K += (Anim.left + H - 5 - x) * 40 / (H - 5);
      if (x > Anim.left + H + 5 && H > 5) K += (x - Anim.left - H - 5) * 40 / (H - 5);
      COLORREF p = GetPixel(dc, x, Anim.top + 6);
      // GetPixel returns this outside the clip region, for instance in an LED gap, where there is
      // nothing to brighten.
      if (p == CLR_INVALID) continue;
      FillRectSolid(dc, TRect{x, Anim.top + 6, x + 1, Anim.bottom}, LightenColorPercent(static_cast<TColor>(p), K));
    }
    C->PopClipRegion();
  } else {
    // The same steps with the axes exchanged: the band runs down the left side and is sampled near
    // the bottom of the fill, where a vertical bar begins.
    const Integer H = ClampedRectHeight(Anim) / 2;
    for (Integer x = Anim.left; x < std::min<Integer>(Anim.left + 6, Anim.right); ++x) {
      TColor P = pixel(x, Fill.bottom - 2), L = LightenColorPercent(P, 60);
      PaintGradientRect(dc, TRect{x, Anim.top - H, x + 1, Anim.top + H - 5}, P, L, TcxGradientDirection::Vertical);
      FillRectSolid(dc, TRect{x, Anim.top + H - 5, x + 1, Anim.top + H + 5}, L);
      PaintGradientRect(dc, TRect{x, Anim.top + H + 5, x + 1, Anim.bottom + H}, L, P, TcxGradientDirection::Vertical);
    }
    C->PushClipRegion();
    C->ClipToRect(Anim);
    for (Integer y = Anim.top; y < Anim.bottom; ++y) {
      Integer K = 60;
      if (y < Anim.top + H - 5 && H > 5) K += (Anim.top + H - 5 - y) * 40 / (H - 5);
      if (y > Anim.top + H + 5 && H > 5) K += (y - Anim.top - H - 5) * 40 / (H - 5);
      COLORREF p = GetPixel(dc, Anim.left + 6, y);
      if (p == CLR_INVALID) continue;
      FillRectSolid(dc, TRect{Anim.left + 6, y, Anim.right, y + 1}, LightenColorPercent(static_cast<TColor>(p), K));
    }
    C->PopClipRegion();
  }
}

void TcxCustomProgressBarViewInfo::PaintBackground(TcxCanvas* C, TcxCanvas* AVisible, const TRect& Area) {
  if (ProgressTransparent) {
    // In place, the backdrop is what the visible canvas already shows; on its own, the control
    // copies its parent's image. An opaque bar gets a flat colour, or the glass look for the
    // animation styles.
    if (IsInplace)
      BitBlt(C->Handle(), 0, 0, ClampedRectWidth(Area), ClampedRectHeight(Area), AVisible->Handle(), ContentRect.left,
             ContentRect.top, SRCCOPY);
    else if (Edit)
      CopyParentImage(Edit, C, Area);
  } else if (!IsAnimationStyle(BarStyle)) {
    C->FillRectWithColor(Area, BackgroundColor());
  }
  if (IsAnimationStyle(BarStyle) && !ProgressTransparent) GlassFill(C, Area, BackgroundColor(), false);
}

void TcxCustomProgressBarViewInfo::DrawCaption(TcxCanvas* C, const TRect& Area, Integer M) {
  if (!ShowText) return;
  const String text = CaptionText();
  if (text.empty()) return;
  C->Font()->Assign(Font);
  TColor color = TextColor;
  // A skin's caption colour takes precedence unless the skin leaves it at the default.
  if (SkinPainter && SkinPainter->ProgressCaptionColor() != clDefault) color = SkinPainter->ProgressCaptionColor();
  C->Font()->SetColor(color);
  // At this angle the text runs downwards with its top to the right, which is why its extents are
  // swapped and drawing starts from the right edge.
  if (TextOrientation == cxorVertical) C->SetFontAngle(270);
  TSize s = C->MeasureTextSize(text);
  if (TextOrientation == cxorVertical) std::swap(s.cx, s.cy);
  TRect T{0, 0, s.cx, s.cy};
  Offset(T, M, M);
  Offset(T, (ClampedRectWidth(Area) - s.cx) / 2, (ClampedRectHeight(Area) - s.cy) / 2);
  HDC dc = C->Handle();
  SetBkMode(dc, TRANSPARENT);
  const Integer x = TextOrientation == cxorVertical ? T.right : T.left;
  // These cases draw in one colour. The others go through the mask below, so that the caption
  // stays readable across the edge of the bar.
  if (SolidTextColor || SkinPainter) {
    TextOut(dc, x, T.top, text.data(), static_cast<int>(text.size()));
    return;
  }
  // the text in the colours opposite to what lies beneath it
  const Integer w = ClampedRectWidth(Area) + M, h = ClampedRectHeight(Area) + M;
  TcxBitmap mask(w, h, pf32bit);
  mask.cxCanvas()->FillRectWithColor(TRect{0, 0, w, h}, clWhite);
  mask.Canvas()->Font()->Assign(C->Font());
  mask.Canvas()->Font()->SetColor(clBlack);
  HDC mdc = mask.Canvas()->Handle();
  SetBkMode(mdc, TRANSPARENT);
  TextOut(mdc, x, T.top, text.data(), static_cast<int>(text.size()));
  // Turns black text on white into white text on black. The XOR copy that follows leaves the
  // picture alone where the mask is black and inverts it beneath the letters, so 0x800000 becomes
  // 0x7FFFFF.
  BitBlt(mdc, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
  BitBlt(dc, 0, 0, w, h, mdc, 0, 0, SRCINVERT);
}

void TcxCustomProgressBarViewInfo::PaintOffscreen(TcxCanvas* ACanvas) {
  TcxCanvas* C = OffscreenBitmap->cxCanvas();
  const Integer M = Margin();
  const bool vertical = Orientation == cxorVertical;
  // Works on copies, so that the shifts below do not pile up in the layout from one paint to the
  // next.
  TRect bar = BarRect, over = OverloadRect, peak = PeakRect, anim = AnimationRect, area = ContentRect;
  if (vertical)
    Offset(anim, 0, AnimationOffset);
  else
    Offset(anim, AnimationOffset, 0);
  // off-screen coordinates are the control's, moved by the margin (in place: from the content's corner)
  const TPoint shift = IsInplace ? TPoint{-ContentRect.left, -ContentRect.top} : TPoint{M - ContentRect.left, M - ContentRect.top};
  for (TRect* r : {&bar, &over, &peak, &anim, &area}) Offset(*r, shift.x, shift.y);
  const bool led = IsLEDStyle(BarStyle);
  // Moves the border between bar and overload back to a whole LED, so that no LED shows two
  // colours. With a pitch of 13, a bar 160 pixels long leaves a remainder of 4 and the border goes
  // to 156.
  if (led && OverloadVisible) {
    const Integer S = LEDSize();
    if (vertical) {
      Integer r = ClampedRectHeight(bar) % S;
      bar.top += r;
      over.bottom += r;
    } else {
      Integer r = ClampedRectWidth(bar) % S;
      bar.right -= r;
      over.left -= r;
    }
  }
  // Bar and overload part as one rectangle, so that clipping, gaps and bevels run across both.
  TRect fill = OverloadVisible ? (vertical ? TRect{over.left, over.top, bar.right, bar.bottom}
                                           : TRect{bar.left, bar.top, over.right, over.bottom})
                               : bar;
  TFont saved;
  saved.Assign(C->Font());
  C->PushClipRegion();
  // The bitmap's canvas outlives this call, so a failure while painting must not leave a changed
  // clip region or font behind.
  try {
    // Painted before the clip is narrowed, as it has to cover the unfilled part too.
    PaintBackground(C, ACanvas, area);
    // The two clips intersect, so a marquee shows where the strip and the bar overlap, and its LED
    // gaps travel with the strip.
    if (Marquee && !IsInplace) {
      C->ClipToRect(fill);
      C->ClipToRect(anim);
      CutLEDGaps(C, anim);
      fill = anim;
    } else {
      C->ClipToRect(fill);
      CutLEDGaps(C, fill);
    }
    // The gradient styles blend over the whole control and let the clip cut it. A given spot thus
    // keeps its colour as the bar grows, and the end colour appears towards a full bar.
    TRect whole{shift.x, shift.y, shift.x + ClampedRectWidth(Bounds), shift.y + ClampedRectHeight(Bounds)};
    switch (BarStyle) {
      case cxbsSolid:
      case cxbsLEDs:
        C->FillRectWithColor(bar, BeginColor);
        if (OverloadVisible) C->FillRectWithColor(over, OverloadBeginColor);
        // LED styles get a bevel for each LED further down instead of one around the whole bar.
        if (!led) PaintBevel(C, fill);
        break;
      case cxbsGradient:
      case cxbsGradientLEDs:
        if (vertical)
          PaintGradientRect(C->Handle(), whole, EndColor, BeginColor, TcxGradientDirection::Vertical);
        else
          PaintGradientRect(C->Handle(), whole, BeginColor, EndColor, TcxGradientDirection::Horizontal);
        if (OverloadVisible) {
          if (vertical)
            PaintGradientRect(C->Handle(), TRect{over.left, whole.top, over.right, over.bottom}, OverloadEndColor,
                              OverloadBeginColor, TcxGradientDirection::Vertical);
          else
            PaintGradientRect(C->Handle(), TRect{over.left, over.top, whole.right, over.bottom}, OverloadBeginColor,
                              OverloadEndColor, TcxGradientDirection::Horizontal);
        }
        if (!led) PaintBevel(C, fill);
        break;
      case cxbsBitmap:
      case cxbsBitmapLEDs:
        if (ForegroundBitmap && !ForegroundBitmap->Empty()) C->FillRectOrTile(fill, ForegroundBitmap.get());
        break;
      case cxbsAnimation:
      case cxbsAnimationLEDs:
        GlassFill(C, fill, BeginColor, true);
        // Under a marquee the strip itself is the moving part, so no highlight is added.
        if (!Marquee) {
          // Painting also keeps the timer in line with the settings: it drops one that no longer
          // applies and starts one that is due.
          if (!AnimationActive())
            AnimationTimer.reset();
          else if (AnimationTimer)
            PaintHighlight(C, anim, fill);
          else if (AnimationSpeed > 0)
            RestartAnimation();
        }
        break;
    }
    // The LEDs' bevels keep the clip of the bar and its gaps.
    if (led && BarBevelOuter != cxbvNone) {
      // Each LED is bevelled over its pitch less the 2 pixel gap, followed by the piece left over.
      // With a pitch of 13 and a fill of 40, that gives 0..11, 13..24, 26..37 and the rest at
      // 39..40.
      const Integer S = LEDSize();
      if (vertical) {
        Integer n = ClampedRectHeight(fill) / S;
        for (Integer i = 1; i <= n; ++i)
          PaintBevel(C, TRect{fill.left, fill.bottom - i * S + 2, fill.right, fill.bottom - (i - 1) * S});
        PaintBevel(C, TRect{fill.left, fill.top, fill.right, fill.bottom - n * S});
      } else {
        Integer n = ClampedRectWidth(fill) / S;
        for (Integer i = 1; i <= n; ++i)
          PaintBevel(C, TRect{fill.left + (i - 1) * S, fill.top, fill.left + i * S - 2, fill.bottom});
        PaintBevel(C, TRect{fill.left + n * S, fill.top, fill.right, fill.bottom});
      }
    }
  } catch (...) {
    C->PopClipRegion();
    C->Font()->Assign(&saved);
    throw;
  }
  C->PopClipRegion();
  // Follows the restored clip region, because the peak usually lies beyond the end of the bar.
  if (!IsAnimationStyle(BarStyle) && PeakVisible) C->FillRectWithColor(peak, PeakColor);
  // Hands the caption its place; both fields have to be set before DrawTextContent.
  FCaptionArea = area;
  FCaptionMargin = IsInplace ? 0 : M;
  DrawTextContent(C);
  C->Font()->Assign(&saved);
  BitBlt(ACanvas->Handle(), ContentRect.left, ContentRect.top, ClampedRectWidth(ContentRect),
         ClampedRectHeight(ContentRect), C->Handle(), IsInplace ? 0 : M, IsInplace ? 0 : M, SRCCOPY);
}

void TcxCustomProgressBarViewInfo::PaintSkin(TcxCanvas* ACanvas) {
  const Integer w = ClampedRectWidth(Bounds), h = ClampedRectHeight(Bounds);
  // Covers the full bounds, unlike the off-screen bitmap of the plain look, and is reused until
  // the size changes. Its origin is the corner of Bounds, so every rectangle is shifted by that.
  if (!SkinBitmap || SkinBitmap->Width() != w || SkinBitmap->Height() != h)
    SkinBitmap = std::make_unique<TcxBitmap>(w, h, pf32bit);
  TcxCanvas* C = SkinBitmap->cxCanvas();
  const TRect off{0, 0, w, h};
  if (IsInplace || !Edit)
    C->FillRectWithColor(off, BackgroundColor());
  else
    CopyParentImage(Edit, C, off);
  const bool vertical = Orientation == cxorVertical;
  TRect frame = ContentRect;
  Offset(frame, -Bounds.left, -Bounds.top);
  TRect sizes{};
  SkinPainter->ProgressFrameSizes(vertical, sizes);
  TRect inner = frame;
  AddToRectSides(inner, sizes.left, sizes.top, -sizes.right, -sizes.bottom);
  // The position may lie outside the range, for example when the range is empty, and the chunk
  // must not outgrow the frame.
  const double fraction = std::clamp(Amount() / Range(), 0.0, 1.0);
  TRect chunk = inner;
  if (Marquee && !IsInplace) {
    chunk = AnimationRect;
    if (vertical)
      Offset(chunk, -Bounds.left, AnimationOffset - Bounds.top);
    else
      Offset(chunk, AnimationOffset - Bounds.left, -Bounds.top);
  } else if (vertical) {
    // The top comes down by the unfilled share: with an inner height of 100 and a fraction of
    // 0.25, it moves by 75.
    chunk.top += static_cast<Integer>(std::trunc(ClampedRectHeight(inner) * (1 - fraction)));
  } else {
    chunk.right = inner.left + static_cast<Integer>(std::trunc(fraction * ClampedRectWidth(inner)));
  }
  SkinPainter->PaintProgressFrame(C, frame, vertical);
  C->PushClipRegion();
  // Holds the chunk inside the frame's borders, which a marquee strip would cross on its way in
  // and out.
  C->ClipToRect(inner);
  SkinPainter->PaintProgressChunk(C, chunk, vertical);
  // The skin draws a single kind of chunk, so the part past the overload value is marked by
  // inverting its pixels.
  if (OverloadVisible) {
    const double of = std::clamp((OverloadValue - Min) / Range(), 0.0, 1.0);
    TRect beyond = chunk;
    if (vertical)
      beyond.bottom = inner.bottom - static_cast<Integer>(std::trunc(ClampedRectHeight(inner) * of));
    else
      beyond.left = inner.left + static_cast<Integer>(std::trunc(of * ClampedRectWidth(inner)));
    if (beyond.right > beyond.left && beyond.bottom > beyond.top) C->InvertRect(beyond);
  }
  C->PopClipRegion();
  FCaptionArea = frame;
  FCaptionMargin = 0;
  DrawTextContent(C);
  BitBlt(ACanvas->Handle(), Bounds.left, Bounds.top, w, h, C->Handle(), 0, 0, SRCCOPY);
}

// ---- the control --------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomProgressBar) {}

VC_IMPLEMENT_CLASS(TcxProgressBar) {
  using T = TcxProgressBar;
  c.Property("Properties", &T::Properties, &T::SetProperties);
  // Zero is the position of a new bar and is not written.
  c.Property("Position", &T::Position, &T::SetPosition).Stored([](const T& b) { return b.Position() != 0; });
  // A bar takes no clicks, is never edited and shows its text through its properties.
  for (const char* name : {"Caption", "OnClick", "OnDblClick", "OnEditing", "OnFocusChanged", "PropertiesEvents",
                           "RepositoryItem"})
    c.Unpublish(name);
}

void TcxCustomProgressBar::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  FControlStyle.Exclude(csClickEvents);
  FControlStyle.Exclude(csDoubleClicks);
  FControlStyle.Exclude(csCaptureMouse);
  TakeDefaultParentColor();
  // Changes the size alone; the place is passed through as it is.
  SetBounds(Left(), Top(), 121, 21);
}

double TcxCustomProgressBar::Position() const { return ViewInfo() ? ViewInfo()->Position : 0; }

void TcxCustomProgressBar::SetPosition(double Value) {
  TcxCustomProgressBarProperties* p = ActiveProperties();
  if (!std::isfinite(Value)) Value = p->Min();  // a value that is no number shows the minimum
  // Leaves before the flag below is set, as no layout would follow to clear it.
  if (Value == Position()) return;
  // Lets the coming Calculate treat the pass as a mere step and skip the full repaint if no
  // rectangle moves.
  p->PositionChanged = true;
  // While a form is loading the value is kept as read, since the range it belongs to may not be in
  // place yet; a position of 150 would otherwise be cut to a maximum of 100.
  if (!ComponentState().Contains(csLoading) && p->Max() > p->Min()) Value = std::clamp(Value, p->Min(), p->Max());
  SetEditValue(Variant(Value));
}

void TcxCustomProgressBar::ClampEditValue() {
  TcxCustomProgressBarProperties* p = ActiveProperties();
  if (p->Max() <= p->Min()) return;
  const bool saved = KeyboardAction();
  // Set just while the value is stored and put back on both ways out, so that an exception does
  // not leave it on.
  SetKeyboardAction(true);
  try {
    Variant display;
    p->PrepareDisplayValue(EditValue(), display, Focused());
    const double v = display.AsDouble();
    // A value already within the range is not stored again.
    if (v < p->Min())
      StoreEditValue(Variant(p->Min()), false);
    else if (v > p->Max())
      StoreEditValue(Variant(p->Max()), false);
  } catch (...) {
    SetKeyboardAction(saved);
    throw;
  }
  SetKeyboardAction(saved);
}

void TcxCustomProgressBar::ValidateEditValue() {
  // A value that comes from a data source or belongs to a container is left as it is;
  // ClampPosition limits just what is shown.
  if (IsInplaceEditor() || HasDataStorage() || InnerEditUnavailable()) return;
  ClampEditValue();
}

// The value and the shown position are fitted to the new range first, so that the inherited step
// lays out the bar with a position that is already valid.
void TcxCustomProgressBar::PropertiesChanged(TObject* Sender) {
  ValidateEditValue();
  if (ViewInfo()) ActiveProperties()->ClampPosition(ViewInfo());
  TcxCustomEdit::PropertiesChanged(Sender);
  if (Transparent()) Invalidate();
}

void TcxCustomProgressBar::SynchronizeDisplayValue() {
  Variant display;
  ActiveProperties()->PrepareDisplayValue(EditValue(), display, Focused());
  double v = display.AsDouble();
  // Replaces a value that is no number with the minimum before it reaches the layout, and the
  // clamp below then limits the shown position without storing anything.
  ViewInfo()->Position = std::isfinite(v) ? v : ActiveProperties()->Min();
  if (Transparent()) Invalidate();
  ActiveProperties()->ClampPosition(ViewInfo());
  RefreshAtCursor(false);
}

bool TcxCustomProgressBar::RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift,
                                                bool AIsMouseEvent) {
  TcxCustomProgressBarViewInfo* v = ViewInfo();
  // Mouse passes and a control without a window or view take the inherited way; the shortcut needs
  // both to measure and invalidate.
  if (AIsMouseEvent || !HandleAllocated() || !v || !v->Properties || IsBeingDestroyed())
    return TcxCustomEdit::RecalculateAndRedraw(P, AButton, AShift, AIsMouseEvent);
  // a new position repaints only what it moved: nothing, the caption, or the bar
  std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
  // Writes into the existing view info and sets its LayoutChanged, while the view data itself is
  // temporary.
  data->Calculate(Canvas(), TRect{0, 0, Width(), TControl::Height()}, P, AButton, AShift, v, false);
  const String text = v->ShowText ? v->CaptionText() : String();
  const TRect caption = v->CaptionRect(Canvas());
  const TRect oldCaption = FShownCaptionRect;
  const bool captionChanged = text != FShownCaption;
  // Remembered even when everything is repainted, so that the next pass compares with what is
  // really on screen.
  FShownCaption = text;
  FShownCaptionRect = caption;
  if (v->LayoutChanged) {
    // a new size also needs the window's shape made anew, or the old one cuts the bar off
    UpdateWindowRegion();
    Invalidate();
    return true;
  }
  // On a bar 117 pixels long with a range of 0 to 1000, going from 500 to 501 leaves 58 pixels and
  // "50 %", so nothing is repainted.
  if (!captionChanged && !v->AnimationTimer) return false;
  // Covers the old caption too; otherwise the ends of a longer text would remain visible.
  const TRect r = Union(caption, oldCaption);
  RECT rr{r.left, r.top, r.right, r.bottom};
  InvalidateRect(Handle(), &rr, FALSE);
  return true;
}

TcxEditSizeParams TcxCustomProgressBar::AutoSizeParams() {
  TcxEditSizeParams p = TcxCustomEdit::AutoSizeParams();
  p.Second = 1;
  // Uses the width of the last layout, or -1 before a view exists.
  p.Width = ViewInfo() ? ClampedRectWidth(ViewInfo()->ContentRect) : -1;
  return p;
}

// ---- registration -------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxFilterProgressBarHelper) {}

void TcxFilterProgressBarHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                            TcxCustomEditProperties* ASourceProperties,
                                                            bool AKeepButtons) {
  TcxFilterSpinEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  AProperties->Buttons()->Add();
  AProperties->Buttons()->Add();
  // The filter editor takes over the bar's range; a source of another kind leaves the bounds as
  // the inherited step set them.
  if (auto* bar = dynamic_cast<TcxCustomProgressBarProperties*>(ASourceProperties)) {
    AProperties->SetMinValue(bar->Min());
    AProperties->SetMaxValue(bar->Max());
  }
}

void InitializecxProgressBar() {
  // The check lets this be called again without adding the editor or its filter helper twice.
  if (EditPropertiesRegistry()->IndexOfClass(TcxProgressBarProperties::StaticClass()) < 0) {
    EditPropertiesRegistry()->AddClass(TcxProgressBarProperties::StaticClass(), "ProgressBar|Represents a ProgressBar");
    FilterEditsController()->AddAssociation(TcxProgressBarProperties::StaticClass(),
                                            TcxFilterProgressBarHelper::StaticClass());
  }
  RegisterClasses({TcxProgressBar::StaticClass(), TcxProgressBarProperties::StaticClass()});
}

void FinalizecxProgressBar() {
  // Does nothing if the class is not registered. Otherwise the filter association goes first and
  // the class it refers to after it, the reverse of the registration.
  if (EditPropertiesRegistry()->IndexOfClass(TcxProgressBarProperties::StaticClass()) < 0) return;
  FilterEditsController()->RemoveAssociation(TcxProgressBarProperties::StaticClass(),
                                             TcxFilterProgressBarHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxProgressBarProperties::StaticClass());
}

TClass TcxCustomProgressBarProperties::EditClass() { return TcxProgressBar::StaticClass(); }
