// The button edit: a mask editor that shows its edit buttons, by default one ellipsis button that is
// the default button, and publishes them for form layouts.
#pragma once

#include "cxMaskEdit.h"

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  VC_DECLARE_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner);
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  VC_DECLARE_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  VC_DECLARE_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomButtonEditProperties(this); }
  // The editor's hidden values less ButtonStyle, ButtonTransparency and GradientButtons.
  TcxContainerStyleValues HiddenStyleValues() override { return 0xD000; }
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  VC_DECLARE_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
public:
  using TcxCustomButtonEdit::TcxCustomButtonEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxButtonEditProperties(this); }
  TcxButtonEditProperties* Properties() { return static_cast<TcxButtonEditProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxButtonEditProperties* Value) { Properties()->Assign(Value); }
  bool ButtonsCleared() const { return FButtonsCleared; }
  // The streamed buttons replace the constructor's ellipsis button instead of joining it.
  void ReadState(TReader& Reader) override;

private:
  bool FButtonsCleared = false;
};

void InitializecxButtonEdit();
void FinalizecxButtonEdit();
