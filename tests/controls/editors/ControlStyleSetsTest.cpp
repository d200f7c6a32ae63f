// The control style each kind of control ends its construction with: the whole set, so a flag
// gained or lost by a change anywhere up the line of classes shows.
#include "TextEditTestUtil.h"
#include "cxButtons.h"
#include "cxDropDownEdit.h"
#include "cxMemo.h"
#include "cxScrollBar.h"

#include <functional>

namespace {

class ControlStyleSetsTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    InitializecxMemo();
  }
  void TearDown() override {
    FinalizecxMemo();
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
};

template <class T>
TControl* Make(TWinControl* AParent) {
  auto* c = new T(AParent);
  c->AfterConstruction();
  return c;
}

TEST_F(ControlStyleSetsTest, EachKindEndsConstructionWithItsOwnSet) {
  const TControlStyle plainControl{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  const TControlStyle editor{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable,
                             csParentBackground};
  const TControlStyle innerEdit{csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
  struct TCase {
    const char* name;
    std::function<TControl*(TWinControl*)> make;
    TControlStyle style;
    TControlStyle inner;  // of the first child control, when there is one
  };
  const TCase cases[] = {
      {"scroll bar", Make<TcxScrollBar>, TControlStyle{csCaptureMouse, csFramed, csOpaque}, {}},
      {"control's own scroll bar", Make<TcxControlScrollBar>, TControlStyle{csCaptureMouse, csOpaque, csNoDesignVisible},
       {}},
      {"size grip", Make<TcxSizeGrip>, plainControl + TControlStyle{csNoDesignVisible}, {}},
      {"push button", Make<TcxButton>, TControlStyle{csSetCaption, csOpaque, csDoubleClicks, csReflector}, {}},
      {"inner list box", Make<TcxCustomInnerListBox>, TControlStyle{csSetCaption, csDoubleClicks}, {}},
      {"text editor", Make<TcxTextEdit>, editor, innerEdit},
      {"mask editor", Make<TcxMaskEdit>, editor, innerEdit},
      {"memo", Make<TcxMemo>, editor, innerEdit},
      {"popup editor", Make<TcxPopupEdit>, editor, innerEdit},
      // clicks of a combo box come from its items, never from the mouse
      {"combo box", Make<TcxComboBox>, editor - TControlStyle{csClickEvents}, innerEdit},
  };
  for (const TCase& c : cases) {
    TControl* control = c.make(form);
    EXPECT_EQ(control->ControlStyle(), c.style) << c.name;
    auto* w = dynamic_cast<TWinControl*>(control);
    if (w && w->ControlCount() > 0) {
      EXPECT_EQ(w->Controls(0)->ControlStyle(), c.inner) << c.name << ": inner control";
    }
    delete control;
  }
}

}  // namespace
