// The item control base and the control kinds of the bar unit's items.
#include "dxBarAccessibility.h"
#include "dxBarEditItems.h"
#include "dxBarSubItems.h"
#include "dxBarItemControl.h"
#include "dxBarExtItems.h"
#include "dxBarHints.h"

TdxBarItemControl::TdxBarItemControl(TdxBarItemLink* ALink)
    : FItemLink(ALink), FParent(ALink ? ALink->BarControl() : nullptr) {
  if (FItemLink) FItemLink->FControl = this;
}

TdxBarItemControl::~TdxBarItemControl() {
  TdxBarAccessibilityHelper* helper = FAccessibilityHelper;
  FAccessibilityHelper = nullptr;
  DetachBarAccessibilityHelper(helper);
  // A running fade would draw into a freed control.
  if (TdxFader* f = Fader()) f->EndFadeOf(this, true);
  if (FItemLink && FItemLink->FControl == this) FItemLink->FControl = nullptr;
  if (FBackgroundBrush) DeleteObject(FBackgroundBrush);
  InvalidateObjectLinks(this);
}

TdxBarItem* TdxBarItemControl::Item() const { return FItemLink ? FItemLink->Item() : nullptr; }

TdxBarManager* TdxBarItemControl::BarManager() const { return FItemLink ? FItemLink->GetBarManager() : nullptr; }

TdxBarItemAlign TdxBarItemControl::EffectiveAlign() const {
  TdxBarItem* item = Item();
  TdxBarItemAlign align = item ? item->Align() : iaLeft;
  return align != iaLeft && FParent && FParent->ItemUsesRestSpace(const_cast<TdxBarItemControl*>(this)) ? align : iaLeft;
}

const TdxBarItemControlClassRec TdxBarButtonControlClass{"TdxBarButtonControl", &CreateBarItemControl<TdxBarButtonControl>};
const TdxBarItemControlClassRec TdxBarCustomStaticControlClass{"TdxBarCustomStaticControl",
                                                               &CreateBarItemControl<TdxBarCustomStaticControl>};
const TdxBarItemControlClassRec TdxBarSeparatorControlClass{"TdxBarSeparatorControl",
                                                            &CreateBarItemControl<TdxBarSeparatorControl>};

void InitializeDxBarExtraPaneItems();

// The add-item lists offer the kinds in the order they are registered here.
void InitializeDxBarItems() {
  RegisterBarItemClass(TdxBarButton::StaticClass(), &TdxBarButtonControlClass, true);
  InitializeDxBarEditItems();
  InitializeDxBarSubItems();
  InitializeDxBarExtraPaneItems();
  RegisterBarItemClass(TdxBarLabel::StaticClass(), &TdxBarCustomStaticControlClass, false);
  RegisterBarItemClass(TdxBarSeparator::StaticClass(), &TdxBarSeparatorControlClass, true);
  RegisterClasses({TdxBarButton::StaticClass(), TdxBarLabel::StaticClass(), TdxBarSeparator::StaticClass()});
  InitializeDxBarHints();
}

Integer TdxBarItemControl::TextSpacing() const {
  TFont* font = FParent ? FParent->Font() : nullptr;
  return font ? font->Size() / 2 : 4;
}
