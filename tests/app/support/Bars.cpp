/*
 * Finds a bar item by component name and clicks the middle of the first of its links that a
 * visible bar shows, through the display.
 */
#include "AppTest.h"

#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarItem.h"

bool ClickBarButton(TAppTest& Test, TComponent* Form, const String& Name) {
  auto* item = dynamic_cast<TdxBarItem*>(TAppTest::FindControl(Form, Name));
  if (!item) return false;
  for (Integer i = 0; i < item->LinkCount(); ++i) {
    TdxBarItemLink* link = item->LinkByIndex(i);
    TCustomdxBarControl* bar = link ? link->BarControl() : nullptr;
    if (!bar || !link->Control() || !bar->HandleAllocated() || !IsWindowVisible(bar->Handle())) continue;
    const TRect r = bar->GetItemScreenRect(link->Control());
    // An empty rectangle leaves no place to click, so the next link is tried.
    if (r.right <= r.left || r.bottom <= r.top) continue;
    Test.Display().Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
  }
  return false;
}
