// The small top-most window that marks where the middle-button roll started.
#pragma once

#include "Controls.h"

class TNxFlyoutControl : public TCustomControl {
  VC_DECLARE_CLASS(TNxFlyoutControl, TCustomControl)
public:
  explicit TNxFlyoutControl(TComponent* AOwner);

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
};

// An up arrow, a dot and a down arrow, in grey.
class TRollShadow : public TNxFlyoutControl {
  VC_DECLARE_CLASS(TRollShadow, TNxFlyoutControl)
public:
  explicit TRollShadow(TComponent* AOwner);
  void ShowAt(TPoint P);
  TPoint LastPoint() const { return FLastPoint; }

protected:
  void Paint() override;

private:
  void ApplyRegion();
  TPoint FLastPoint{0, 0};
  bool FCreated = true;
};
