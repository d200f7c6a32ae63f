#include "cxMaskEdit.h"

#include "cxEditUtils.h"

const TResStringRec cxSMaskEditDescription{"scxSEditRepositoryMaskItem", "MaskEdit|Represents a generic masked edit control."};
const TResStringRec cxSMaskEditInvalidValue{"scxMaskEditInvalidEditValue", "The edit value is invalid"};

bool IsMaskBlank(const String& AMask) {
  for (char c : AMask)
    if (!IsBlankChar(c)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Modes

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : FEdit(AEdit), FProperties(AEdit ? nullptr : AProperties) {}

TcxCustomMaskEditProperties* TcxMaskEditCustomMode::Properties() {
  return FEdit ? FEdit->MaskProperties() : FProperties;
}

bool TcxMaskEditCustomMode::EditAvailable() { return FEdit && FEdit->InnerEdit(); }

void TcxMaskEditCustomMode::BeepIfAllowed() {
  if (Properties()->BeepOnError()) MessageBeep(0);
}

bool TcxMaskEditCustomMode::CaretAtStart() { return FEdit->SelStart() == 0; }
bool TcxMaskEditCustomMode::CaretAtEnd() {
  return FEdit->SelStart() == static_cast<Integer>(Utf8ToCodePoints(FEdit->InnerText()).size());
}

void TcxMaskEditCustomMode::RefreshEditText() {
  if (!EditAvailable()) return;
  String value;
  if (FEdit->ChangedSinceEnterFlag()) {
    value = FormatValue(FEdit->InnerText(), true);
  } else {
    Variant display;
    Properties()->PrepareDisplayValue(FEdit->EditValue(), display, FEdit->Focused());
    value = VarToStr(display);
  }
  FEdit->PassValueToInnerEdit(Variant(value));
}

void TcxMaskEditStandardMode::AssignMask(const String& AMask) {
  FEditMask = AMask;
  if (IsMaskBlank(AMask)) return;
  FMask.LoadMask(AMask);
  FNeedsEmptyValue = !EditAvailable();
}

String TcxMaskEditStandardMode::FormatValue(const String& Text, bool AIgnoreSaveLiterals) {
  String result = Text;
  FMask.FormatText(result, true, AIgnoreSaveLiterals);
  return result;
}

String TcxMaskEditStandardMode::ValueOfText(const String& Text, bool AIgnoreSaveLiterals) {
  String result = Text;
  if (FMask.Count() == 0) return result;
  FMask.FormatText(result, Properties()->CharCase() == ecNormal, AIgnoreSaveLiterals);
  FMask.ValueText(result);
  return result;
}

bool TcxMaskEditStandardMode::IsTextValid(const String& Text) {
  String text = Text;
  if (FMask.IsComplete(text)) return true;
  return Properties()->IgnoreMaskBlank() && Text == FormatValue(String(), true);
}

bool TcxMaskEditStandardMode::IsLiteralAt(Integer APos) const {
  return APos >= 0 && APos < FMask.Count() &&
         dynamic_cast<TcxStandardMaskLiteralItem*>(FMask.Items(APos)) != nullptr;
}

bool TcxMaskEditStandardMode::CaretAtStart() {
  Integer literals = 0;
  while (IsLiteralAt(literals)) ++literals;
  const Integer start = FEdit->SelStart();
  return start <= literals && (FEdit->SelLength() < 2 || FEdit->CaretCharIndex() == start);
}

bool TcxMaskEditStandardMode::CaretAtEnd() { return TcxMaskEditCustomMode::CaretAtEnd(); }

void TcxMaskEditStandardMode::SelectionMoved() {
  if (FEdit && FEdit->HandleAllocated() && FMask.Count() > 0 && FEdit->SelLength() == 0)
    FEdit->SetSelLengthInternally(1);
}

void TcxMaskEditStandardMode::RefreshEditText() {
  TcxMaskEditCustomMode::RefreshEditText();
  SelectionMoved();
}

void TcxMaskEditStandardMode::ApplyPendingValue() {
  if (!FNeedsEmptyValue) return;
  FNeedsEmptyValue = false;
  if (FEdit) FEdit->InternalAssignEditValue(Variant(FMask.EmptyValueText()));
}

bool TcxMaskEditStandardMode::PressChar(char32_t& Key) {
  std::u32string text = Utf8ToCodePoints(FEdit->InnerText());
  const Integer start = FEdit->SelStart();
  if (text.empty() || start >= static_cast<Integer>(text.size())) return false;
  if (IsLiteralAt(start)) {
    // Typing over a literal fills the next placeholder.
    FEdit->ShiftOn = false;
    if (FEdit->SelLength() > 1) PressDelete();
    PressRight();
    if (FEdit->SelStart() != start) PressChar(Key);
    return false;
  }
  if (start >= FMask.Count()) return false;
  if (!FMask.Items(start)->Accepts(Key) || !FEdit->CheckTypedChar(Key, start + 1)) return false;
  if (Key == 0) {
    BeepIfAllowed();
    return false;
  }
  if (FEdit->SelLength() > 1) {
    PressDelete();
    text = Utf8ToCodePoints(FEdit->InnerText());
  }
  text[static_cast<size_t>(start)] = Key;
  FEdit->PassValueToInnerEdit(Variant(CodePointsToUtf8(text)));
  FEdit->SetSelStartInternally(start);
  FEdit->ShiftOn = false;
  PressRight();
  return false;
}

bool TcxMaskEditStandardMode::PressDelete() {
  const Integer start = FEdit->SelStart(), length = FEdit->SelLength();
  if (length == 0) return false;
  std::u32string text = Utf8ToCodePoints(FEdit->InnerText());
  for (Integer i = start; i < start + length && i < static_cast<Integer>(text.size()); ++i) {
    if (IsLiteralAt(i) || i >= FMask.Count()) continue;
    const char32_t blank = BlankCharAt(i + 1);
    if (blank != 0) text[static_cast<size_t>(i)] = blank;
  }
  FEdit->PassValueToInnerEdit(Variant(CodePointsToUtf8(text)));
  FEdit->SetSelStartInternally(start);
  SelectionMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressBackspace() {
  if (FEdit->SelLength() <= 1) PressLeft();
  PressDelete();
  return false;
}

bool TcxMaskEditStandardMode::PressLeft() {
  const Integer start = FEdit->SelStart(), length = FEdit->SelLength();
  if (FEdit->ShiftOn) return length != 1 ? true : (FEdit->SetSelStartInternally(start), true);
  const Integer size = static_cast<Integer>(Utf8ToCodePoints(FEdit->InnerText()).size());
  if (length >= 2) {
    const Integer end = start + length;
    const Integer last = end >= size ? size - 1 : end;
    Integer target = -1;
    for (Integer i = start; i <= last && target < 0; ++i)
      if (!IsLiteralAt(i)) target = i;
    if (target < 0) target = end < size ? start : size;
    FEdit->SetSelStartInternally(target);
  } else {
    Integer literals = 0;
    while (IsLiteralAt(start - 1 - literals)) ++literals;
    if (literals < start) FEdit->SetSelStartInternally(start - literals - 1);
    else FEdit->SetSelStartInternally(start);
  }
  SelectionMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressRight() {
  const Integer start = FEdit->SelStart(), length = FEdit->SelLength();
  if (FEdit->ShiftOn) {
    if (length == 1 && FEdit->CaretCharIndex() == start) FEdit->SetSelLengthInternally(0);
    return true;
  }
  const Integer size = static_cast<Integer>(Utf8ToCodePoints(FEdit->InnerText()).size());
  if (length < 2) {
    Integer literals = 0;
    while (IsLiteralAt(start + 1 + literals)) ++literals;
    FEdit->SetSelStartInternally(start + literals + 1 <= size ? start + literals + 1 : start);
  } else {
    const Integer end = start + length;
    Integer target = size;
    if (end < size) {
      target = end - 1;
      while (target > start && IsLiteralAt(target)) --target;
      if (IsLiteralAt(target)) target = end - 1;
    }
    FEdit->SetSelStartInternally(target);
  }
  SelectionMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressHome() {
  if (FEdit->ShiftOn) return true;
  FEdit->SetSelStartInternally(0);
  if (IsLiteralAt(0)) PressRight();
  else SelectionMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressEnd() {
  if (FEdit->ShiftOn) return true;
  FEdit->SetSelStartInternally(static_cast<Integer>(Utf8ToCodePoints(FEdit->InnerText()).size()));
  return false;
}

// ---------------------------------------------------------------------------------------------
// Properties

VC_IMPLEMENT_CLASS(TcxCustomMaskEditProperties) {}

#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxMaskEditProperties) {
  using T = TcxMaskEditProperties;
  c.Property("AlwaysShowBlanksAndLiterals", &T::AlwaysShowBlanksAndLiterals, &T::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  c.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  c.Property("EditMask", VC_READ(EditMask), &T::SetEditMask);
  c.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  c.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
}

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  SetValidateOnEnter(true);
}

void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  if (!source) return TcxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    SetMaskKind(source->MaskKind());
    SetEditMask(source->StoredEditMask());
    SetCaseInsensitive(source->CaseInsensitive());
    FIgnoreMaskBlank = source->IgnoreMaskBlank();
    SetAlwaysShowBlanksAndLiterals(source->AlwaysShowBlanksAndLiterals());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TcxCustomMaskEditProperties::EditMask() {
  if (FMaskKind == emkStandard && IsMaskBlank(FEditMask))
    if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) return provider->EditMaskDefault();
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const String& Value) {
  if (Value == EditMask()) {
    FEditMask = Value;
    return;
  }
  FEditMask = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  FCaseInsensitive = CharCase() != ecNormal ? true : Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  if (Value != ecNormal) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

// A masked editor takes no length limit: the mask decides the length.
void TcxCustomMaskEditProperties::MaxLengthChanged() {
  if (!IsMasked()) return Changed();
  if (FMaxLengthGuard) return;
  FMaxLengthGuard = true;
  BeginUpdate();
  try {
    SetMaxLength(0);
  } catch (...) {
    EndUpdate();
    FMaxLengthGuard = false;
    throw;
  }
  EndUpdate();
  FMaxLengthGuard = false;
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateModeForMask(const String& AMask) {
  if (IsMaskBlank(AMask) || FMaskKind != emkStandard) return nullptr;
  auto mode = std::make_unique<TcxMaskEditStandardMode>(nullptr, this);
  mode->AssignMask(AMask);
  return mode;
}

void TcxCustomMaskEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AFocused) {
  const String mask = EditMask();
  if (IsMaskBlank(mask) || FMaskKind != emkStandard)
    return TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, AFocused);
  if (!FTempMode || FTempMode->Kind() != FMaskKind || FTempMode->EditMask() != mask) FTempMode = CreateModeForMask(mask);
  const String text = VarIsNull(AEditValue) ? String() : VarToStr(AEditValue);
  if (AFocused || AlwaysShowBlanksAndLiterals()) DisplayValue = Variant(FTempMode->FormatValue(text, false));
  else DisplayValue = Variant(FTempMode->ValueOfText(text, false));
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                       const String& ADisplayedText, Variant& DisplayValue,
                                                       String& ErrorText, bool& Error) {
  auto* edit = dynamic_cast<TcxCustomMaskEdit*>(Sender);
  if (!Error && edit && edit->IsMasked() && !edit->Mode()->IsTextValid(edit->InnerText())) {
    Error = true;
    ErrorText = ResolveResString(cxSMaskEditInvalidValue);
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(Sender, AItemProperties, ADisplayedText, DisplayValue,
                                                    ErrorText, Error);
}

// ---------------------------------------------------------------------------------------------
// Editor

VC_IMPLEMENT_CLASS(TcxCustomMaskEdit) {}

VC_IMPLEMENT_CLASS(TcxMaskEdit) {
  using T = TcxMaskEdit;
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
}

TcxCustomMaskEdit::~TcxCustomMaskEdit() = default;

bool TcxCustomMaskEdit::IsMasked() { return FMode && !IsMaskBlank(FMode->EditMask()); }

void TcxCustomMaskEdit::SetSelStartInternally(Integer Value) {
  FInternalSelection = true;
  Finally([&] { SetSelStart(Value); }, [this] { FInternalSelection = false; });
}

void TcxCustomMaskEdit::SetSelLengthInternally(Integer Value) {
  FInternalSelection = true;
  Finally([&] { SetSelLength(Value); }, [this] { FInternalSelection = false; });
}

void TcxCustomMaskEdit::InnerEditSelectionChanged(TObject* Sender) {
  TcxCustomTextEdit::InnerEditSelectionChanged(Sender);
  if (IsMasked() && !FInternalSelection) FMode->SelectionMoved();
}

void TcxCustomMaskEdit::SyncModeWithText() {
  if (IsMasked()) FMode->TextAssigned(InnerText());
}

void TcxCustomMaskEdit::SynchronizeDisplayValue() {
  TcxCustomTextEdit::SynchronizeDisplayValue();
  SyncModeWithText();
}

void TcxCustomMaskEdit::ApplyDisplayValue(const Variant& Value) {
  if (!IsMasked() || ComponentState().Contains(csLoading)) return TcxCustomTextEdit::ApplyDisplayValue(Value);
  const String text = VarToStr(Value);
  const bool standard = FMode->Kind() == emkStandard;
  String shown;
  if (Focused() || !standard || MaskProperties()->AlwaysShowBlanksAndLiterals()) shown = FMode->FormatValue(text, true);
  else shown = FMode->ValueOfText(text, true);
  TcxCustomTextEdit::ApplyDisplayValue(Variant(shown));
  SyncModeWithText();
}

void TcxCustomMaskEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) {
  if (!IsMasked()) return TcxCustomTextEdit::DisplayToEditValue(ADisplayValue, AEditValue, AEditFocused);
  const bool standard = FMode->Kind() == emkStandard;
  auto* standardMode = dynamic_cast<TcxMaskEditStandardMode*>(FMode.get());
  if (AEditFocused || !standard ||
      (standardMode && !standardMode->Mask().SaveLiterals() && MaskProperties()->AlwaysShowBlanksAndLiterals()))
    AEditValue = Variant(FMode->ValueOfText(VarToStr(ADisplayValue), true));
  else
    TcxCustomTextEdit::DisplayToEditValue(ADisplayValue, AEditValue, AEditFocused);
}

void TcxCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (!IsMasked() || IsClearOrClickKey(Key, Shift) || Key == VK_TAB) return TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  if (!AcceptsKeyDown(Key, Shift)) {
    NotifyKeyHandled(Key, Shift);
    Key = 0;
    return;
  }
  ShiftOn = Shift.Contains(ssShift);
  bool pass = true;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      if (!IsPopupOpen()) {
        NotifyKeyHandled(Key, Shift);
        Key = 0;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = Key == VK_LEFT;
      if (Shift.Contains(ssCtrl)) {
        pass = left ? FMode->PressHome() : FMode->PressEnd();
      } else {
        const bool atEdge = left ? FMode->CaretAtStart() : FMode->CaretAtEnd();
        pass = left ? FMode->PressLeft() : FMode->PressRight();
        if (!pass && atEdge) NotifyKeyHandled(Key, Shift);
      }
      break;
    }
    case VK_DELETE:
      if (Shift.Contains(ssShift)) pass = SelLength() == 0 ? FMode->PressBackspace() : true;
      else pass = FMode->PressDelete();
      break;
    case VK_HOME: pass = FMode->PressHome(); break;
    case VK_END: pass = FMode->PressEnd(); break;
    default: break;
  }
  if (!pass) Key = 0;
  if (Key != 0) TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(char& Key) {
  if (!IsMasked()) return TcxCustomTextEdit::DoEditKeyPress(Key);
  if (Key == 9 || Key == 27 || !AcceptsKeyPress(Key)) {
    Key = 0;
    return;
  }
  if (Key == 13) return;
  if (Key == 3 || Key == 22 || Key == 24) return TcxCustomTextEdit::DoEditKeyPress(Key);
  if (Key == 8) {
    if (!FMode->PressBackspace()) Key = 0;
    return;
  }
  // A character arrives one UTF-8 byte at a time: the mode gets it whole.
  FPendingChar += Key;
  const std::u32string whole = Utf8ToCodePoints(FPendingChar);
  const auto lead = static_cast<unsigned char>(FPendingChar[0]);
  const size_t need = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (FPendingChar.size() < need) {
    Key = 0;
    return;
  }
  FPendingChar.clear();
  char32_t c = whole.empty() ? 0 : whole[0];
  if (!FMode->PressChar(c)) Key = 0;
}

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEditProperties* p = MaskProperties();
  p->LockChanges(true);
  try {
    if (!FMode || FModeKind != p->MaskKind()) {
      // The standard syntax and the regular expressions do not share their texts.
      const bool crossesSyntax = (FModeKind == emkStandard) != (p->MaskKind() == emkStandard);
      const String wanted = p->StoredEditMask();
      if (crossesSyntax && wanted == FModeMask) p->ClearStoredEditMask();
      FModeKind = p->MaskKind();
    }
    const String mask = p->EditMask();
    const bool kindChanged = !FMode || FMode->Kind() != p->MaskKind();
    if (kindChanged) FMode = p->MaskKind() == emkStandard ? std::make_unique<TcxMaskEditStandardMode>(this, p) : nullptr;
    if (FMode && (kindChanged || mask != FModeMask || mask != FMode->EditMask())) {
      FMode->AssignMask(mask);
      if (IsMasked()) FMode->RefreshEditText();
      p->SetEmptyMaskText(FMode->EmptyText());
    }
    FModeMask = mask;
    if (FMode) FMode->CharCase = p->CharCase();
    if (p->IsMasked() && p->MaxLength() != 0) p->SetMaxLength(0);
    if (IsMasked() && (!InnerEdit() || !VarIsNull(EditValue()))) FMode->ApplyPendingValue();
  } catch (...) {
    p->LockChanges(false);
    throw;
  }
  p->LockChanges(false);
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

// ---------------------------------------------------------------------------------------------
// Filter helper and registration

VC_IMPLEMENT_CLASS(TcxFilterMaskEditHelper) {}

TClass TcxFilterMaskEditHelper::FilterEditClass() { return TcxMaskEdit::StaticClass(); }

void TcxFilterMaskEditHelper::FilterOperators(TcxValueTypeClass AValueTypeClass, TcxFilterOperators& Operators,
                                              bool AExtended) {
  Operators = TcxFilterOperators(0x67E);
  if (AValueTypeClass && AValueTypeClass->IsTextType()) Operators |= TcxFilterOperators(0x180);
  if (AExtended) Operators |= TcxFilterOperators(0x7800);
}

void TcxFilterMaskEditHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) {
  TcxFilterTextEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(ASourceProperties);
  if (!mask) return;
  if (source && source->MaskKind() == emkRegExpr) mask->SetMaskKind(emkRegExprEx);
  mask->SetAutoSelect(!mask->IsMasked());
}

namespace {
Integer& MaskEditUnitCount() {
  static Integer count = 0;
  return count;
}
}  // namespace

void InitializecxMaskEdit() {
  if (MaskEditUnitCount()++ > 0) return;
  EditPropertiesRegistry()->AddClass(TcxMaskEditProperties::StaticClass(), ResolveResString(cxSMaskEditDescription));
  FilterEditsController()->AddAssociation(TcxMaskEditProperties::StaticClass(),
                                          TcxFilterMaskEditHelper::StaticClass());
}

void FinalizecxMaskEdit() {
  if (MaskEditUnitCount() == 0 || --MaskEditUnitCount() > 0) return;
  FilterEditsController()->RemoveAssociation(TcxMaskEditProperties::StaticClass(),
                                             TcxFilterMaskEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxMaskEditProperties::StaticClass());
}
