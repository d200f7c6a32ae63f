// The base of an editor's link to a data source: the owning control, the data component, a
// read-only switch and the events through which the control learns of changes. This program's
// editors leave it inert; a data-aware descendant fills in the data-side operations.
#pragma once

#include "Classes.h"
#include "Persistence.h"
#include "Variants.h"

using TcxDataBindingNotifyEvent = Event<void()>;

class TBasicAction;

class TcxCustomDataBinding : public TPersistent {
public:
  TcxCustomDataBinding(TComponent* AOwner, TComponent* ADataComponent);

  virtual bool CanModify();
  virtual Variant DisplayValue() { return Variant(int32_t(0)); }
  virtual Variant StoredValue() { return Null(); }
  virtual bool IsReadOnlyNow() { return GetReadOnly(); }
  virtual bool IsDataAvailable() { return true; }
  virtual bool ModifiedState() { return false; }
  virtual void ApplyValue() {}
  virtual bool CanPost() { return CanModify(); }
  virtual void Reset() {}
  virtual bool IsInEditState() { return false; }
  virtual void PostValue() {}
  // Actions aimed at the data and writing a pending value back to the source; a binding without
  // a source takes no action and has nothing to write.
  virtual bool ExecuteAction(TBasicAction*) { return false; }
  virtual bool UpdateAction(TBasicAction*) { return false; }
  virtual void UpdateDataSource() {}

  TComponent* Owner() const { return FOwner; }
  TComponent* DataComponent() const { return FDataComponent; }
  bool ReadOnly() { return GetReadOnly(); }
  void SetReadOnly(bool Value) { SetReadOnlyValue(Value); }

  TcxDataBindingNotifyEvent OnDataChanged;
  TcxDataBindingNotifyEvent OnStateChanged;
  TcxDataBindingNotifyEvent OnUpdateRequest;

protected:
  TPersistent* GetOwner() const override { return FOwner; }
  virtual void NotifyDataChanged();
  virtual void NotifyStateChanged();
  virtual TObject* DataSourceObject() { return nullptr; }
  virtual bool GetReadOnly() { return FReadOnly; }
  virtual void SetReadOnlyValue(bool Value);
  virtual void RequestUpdate();
  virtual void ControlChanged() {}

private:
  TComponent* FOwner;
  TComponent* FDataComponent;
  bool FReadOnly = false;
};
