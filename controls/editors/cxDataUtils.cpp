/*
 * Holds the read-only flag of an editor's data link and raises its three events, doing nothing for
 * an event that has no handler.
 */
#include "cxDataUtils.h"

TcxCustomDataBinding::TcxCustomDataBinding(TComponent* AOwner, TComponent* ADataComponent)
    : FOwner(AOwner), FDataComponent(ADataComponent) {}

bool TcxCustomDataBinding::CanModify() { return !GetReadOnly(); }

void TcxCustomDataBinding::NotifyDataChanged() {
  if (OnDataChanged.Assigned()) OnDataChanged();
}

void TcxCustomDataBinding::NotifyStateChanged() {
  if (OnStateChanged.Assigned()) OnStateChanged();
}

void TcxCustomDataBinding::SetReadOnlyValue(bool Value) {
  // Without this test, the state event would fire even when nothing changed.
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  NotifyStateChanged();
}

void TcxCustomDataBinding::RequestUpdate() {
  if (OnUpdateRequest.Assigned()) OnUpdateRequest();
}
