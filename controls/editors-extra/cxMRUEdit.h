// The MRU editor: a combo box whose items are the most recently confirmed texts, newest first, cut
// to MaxItemCount with a notification for each dropped item, and an ellipsis button of its own.
#pragma once

#include "cxDropDownEdit.h"

class TcxCustomMRUEditProperties;

using TcxMRUEditDeleteLookupItemEvent = Event<void(TcxCustomMRUEditProperties* AProperties, Integer AItemIndex)>;

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  VC_DECLARE_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomMRUEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  Integer MaxItemCount() const { return FMaxItemCount; }
  void SetMaxItemCount(Integer Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // Hands these items to other MRU properties.
  void CopyItemsTo(TcxCustomEditProperties* ATarget) override;

  virtual void NotifyNewItem(const String& AText);
  // Moves the text to the top, or inserts it there and cuts the list to MaxItemCount.
  virtual void PromoteItem(const String& AText, bool ANotifyNew);
  void TrimToMaxItemCount();

  TNotifyEvent OnButtonClick;
  TcxMRUEditDeleteLookupItemEvent OnDeleteLookupItem;

private:
  Integer FMaxItemCount = 0;
  bool FShowEllipsis = true;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  VC_DECLARE_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
public:
  using TcxCustomMRUEditProperties::TcxCustomMRUEditProperties;
};

class TcxCustomMRUEdit : public TcxCustomComboBox {
  VC_DECLARE_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
public:
  using TcxCustomComboBox::TcxCustomComboBox;
  TcxCustomEditProperties* CreateProperties() override { return new TcxMRUEditProperties(this); }
  TcxCustomMRUEditProperties* ActiveProperties() {
    return static_cast<TcxCustomMRUEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  virtual void AddToMRU(const String& AText);

  void DoButtonClick(Integer AButtonIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void LookupCurrentKeyChanged(TObject* Sender) override;
  void ApplyDisplayValueLocked(const Variant& Value) override;
  void PropertiesChanged(TObject* Sender) override;
};

class TcxMRUEdit : public TcxCustomMRUEdit {
  VC_DECLARE_CLASS(TcxMRUEdit, TcxCustomMRUEdit)
public:
  using TcxCustomMRUEdit::TcxCustomMRUEdit;
  TcxMRUEditProperties* Properties() { return static_cast<TcxMRUEditProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxMRUEditProperties* Value) { Properties()->Assign(Value); }
};

void InitializecxMRUEdit();
void FinalizecxMRUEdit();
