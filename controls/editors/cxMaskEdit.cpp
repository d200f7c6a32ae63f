#include "cxMaskEdit.h"

const TResStringRec cxSMaskEditDescription{"scxSEditRepositoryMaskItem", "MaskEdit|Represents a generic masked edit control."};
const TResStringRec cxSMaskEditInvalidValue{"scxMaskEditInvalidEditValue", "The edit value is invalid"};

bool IsMaskBlank(const String& AMask) {
  for (char c : AMask)
    if (!IsBlankChar(c)) return false;
  return true;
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

// ---------------------------------------------------------------------------------------------
// Editor

VC_IMPLEMENT_CLASS(TcxCustomMaskEdit) {}

VC_IMPLEMENT_CLASS(TcxMaskEdit) {
  using T = TcxMaskEdit;
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
}

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEditProperties* p = MaskProperties();
  p->LockChanges(true);
  try {
    if (FModeKind != p->MaskKind()) {
      // The standard syntax and the regular expressions do not share their texts.
      const bool crossesSyntax = (FModeKind == emkStandard) != (p->MaskKind() == emkStandard);
      const String wanted = p->StoredEditMask();
      if (crossesSyntax && wanted == FModeMask) p->ClearStoredEditMask();
      FModeKind = p->MaskKind();
    }
    FModeMask = p->EditMask();
    if (p->IsMasked() && p->MaxLength() != 0) p->SetMaxLength(0);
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
