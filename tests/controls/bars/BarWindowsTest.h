// The form the bar window tests share: a manager streamed with bars "File", "Edit" and "Help"
// docked along the top edge and a floating "Tools" bar, shown on the headless display.
#pragma once

#include "controls/bars/BarsTestUtil.h"
#include "dxBarControls.h"
#include "dxBarCanvas.h"
#include "dxBarHints.h"
#include "dxBarSubItems.h"
#include "ImageCodecs.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace barwin {

// A button kind whose width a test sets through its Tag (0: from its caption).
class TWinTestButton : public TdxBarButton {
  VC_DECLARE_CLASS(TWinTestButton, TdxBarButton)
public:
  explicit TWinTestButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};

class TWinTestButtonControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  Integer MeasureWidth() override { return Item()->Tag() > 0 ? Item()->Tag() : TdxBarButtonControl::MeasureWidth(); }
  // Controls made so far: a window that rebuilds makes its controls again.
  static inline Integer Made = 0;
  static TdxBarItemControl* Make(TdxBarItemLink* L) {
    ++Made;
    return new TWinTestButtonControl(L);
  }
};
inline const TdxBarItemControlClassRec WinButtonControlRec{"TWinTestButtonControl", &TWinTestButtonControl::Make};

// A button whose control notes the canvas the shared bar canvas draws on while it paints, and
// fails its painting when asked.
class TCanvasProbeButton : public TdxBarButton {
  VC_DECLARE_CLASS(TCanvasProbeButton, TdxBarButton)
public:
  explicit TCanvasProbeButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};

class TCanvasProbeControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  static inline std::vector<TCanvas*> Seen;
  static inline bool Fail = false;
  void Draw(TCanvas* ACanvas, const TRect& ARect, Integer APaintType) override {
    Seen.push_back(GetBarCanvas()->Canvas());
    TdxBarButtonControl::Draw(ACanvas, ARect, APaintType);
    if (Fail) throw Exception("paint failed");
  }
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TCanvasProbeControl(L); }
};
inline const TdxBarItemControlClassRec CanvasProbeControlRec{"TCanvasProbeControl", &TCanvasProbeControl::Make};

class TWinBarForm : public TForm {
  VC_DECLARE_CLASS(TWinBarForm, TForm)
public:
  explicit TWinBarForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Log;
  std::function<void(TObject*)> OnButton;
  void ButtonClick(TObject* Sender) {
    Log.push_back("OnClick " + static_cast<TComponent*>(Sender)->Name());
    if (OnButton) OnButton(Sender);
  }
  void ManagerClickItem(TdxBarManager*, TdxBarItem* Item) { Log.push_back("OnClickItem " + Item->Name()); }
  void BarEvent(TdxBarManager*, TdxBar* Bar) { Log.push_back("bar " + Bar->Caption()); }
  void EditKeyDown(TObject* Sender, Word&, TShiftState) { Log.push_back("key " + static_cast<TComponent*>(Sender)->Name()); }
  void EditKeyPress(TObject* Sender, char&) { Log.push_back("press " + static_cast<TComponent*>(Sender)->Name()); }
};

inline String Button(const String& Name, const String& Caption, bool Enabled = true) {
  return "    object " + Name + ": TdxBarButton\n      Caption = '" + Caption + "'\n      Category = 0\n" +
         (Enabled ? String() : String("      Enabled = False\n")) + "      OnClick = ButtonClick\n    end\n";
}

// FloatClientWidth as the designer writes it: the client width the bar last floated with (0 for
// one that never floated).
inline String Bar(const String& Name, const String& Caption, const String& Style, int Row, int Left,
           std::initializer_list<const char*> Items, int FloatClientWidth = 0) {
  String s = "    object " + Name + ": TdxBar\n      Caption = '" + Caption + "'\n      DockingStyle = " + Style +
             "\n      DockedDockingStyle = dsTop\n      Row = " + std::to_string(Row) +
             "\n      DockedLeft = " + std::to_string(Left) + "\n      DockedTop = 0\n      FloatLeft = 420\n" +
             "      FloatTop = 300\n      FloatClientWidth = " + std::to_string(FloatClientWidth) +
             "\n      Visible = True\n      ItemLinks = <";
  for (const char* i : Items) s += "\n        item\n          ItemName = '" + String(i) + "'\n        end";
  return s + ">\n    end\n";
}

// The form of the program's shape: category "Default", bars "File", "Edit" and "Help" linking
// buttons by name, and a floating "Tools" bar wide enough for its links in one row.
inline String FormText() {
  return "object WinBarForm: TWinBarForm\n  Left = 20\n  Top = 20\n  Width = 400\n  Height = 240\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
         "    DockControlHeights = (0 0 0 0)\n    OnClickItem = ManagerClickItem\n"
         "    OnBarDockingStyleChange = BarEvent\n" +
         Button("Open", "&Open") + Button("Save", "&Save") + Button("Cut", "Cu&t") + Button("Paste", "&Paste") +
         Button("Gone", "Gone", false) + Button("About", "&About") + Button("Zoom", "&Zoom") +
         Bar("FileBar", "File", "dsTop", 0, 0, {"Open", "Save"}) +
         Bar("EditBar", "Edit", "dsTop", 0, 150, {"Cut", "Paste", "Gone"}) +
         Bar("HelpBar", "Help", "dsTop", 1, 0, {"About"}) + Bar("ToolsBar", "Tools", "dsNone", 0, 0, {"Zoom", "About"}, 200) +
         "  end\nend\n";
}

class BarWindowsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    RegisterBarItemClass(TWinTestButton::StaticClass(), &WinButtonControlRec, true);
    RegisterClass(TWinBarForm::StaticClass());
    RegisterClass(TWinTestButton::StaticClass());
    Form = static_cast<TWinBarForm*>(ReadComponentFromText(FormText(), nullptr));
    Manager = FindOwnedBarManager(Form);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Application->SetOnException(nullptr);
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  TdxBar* BarOf(const String& Name) const { return Manager->GetBarByName(Name); }
  TdxBarControl* Window(const String& Name) const { return BarOf(Name)->GetBarControl(); }
  TdxBarItemControl* ControlOf(const String& Bar, Integer Link) const {
    return BarOf(Bar)->ItemLinks()->GetLink(Link)->Control();
  }
  // The centre of a link's control in screen coordinates.
  TPoint Centre(TCustomdxBarControl* W, TdxBarItemControl* C) const {
    TRect r = W->GetItemScreenRect(C);
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void MoveOver(TPoint P) {
    FDisplay.MoveMouse(P.x, P.y);
    Pump();
  }
  void ClickOn(TPoint P) {
    FDisplay.Click(P.x, P.y);
    Pump();
  }
  // An edit inside a panel on the form: a control deep in the form.
  TEdit* AddEditInPanel(TPanel*& Panel) {
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(200, 120, 160, 80);
    auto* edit = new TEdit(Panel);
    edit->SetParent(Panel);
    edit->SetBounds(10, 10, 100, 24);
    Pump();
    return edit;
  }
  static TRect WindowRect(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  TRect ScreenBounds(TControl* C) const {
    TPoint o = C->ClientToScreen(TPoint{0, 0});
    return TRect{o.x, o.y, o.x + C->ClientWidth(), o.y + C->ClientHeight()};
  }

  TWinBarForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};

}  // namespace barwin
