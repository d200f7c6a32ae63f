// The further edit-like items on a docked toolbar: the colour and font name combos, the spin edit
// with its auto-repeat on the driven clock, and the progress item's range and drawing.
#include "BarFormTest.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarQuickControl.h"
#include "dxBarExtItems.h"
#include "dxBarPainters.h"
#include "DateUtils.h"
#include "Nls.h"
#include "StdCtl.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class BarExtEditItemsTest : public TBarFormTest {
public:
  void SetUp() override {
    TBarFormTest::SetUp();
    Form->SetWidth(760);
  }
  // The centre of a part of an edit-like control, in screen coordinates.
  TPoint PartPoint(TdxBarItem* Item, Integer Part) {
    auto* c = static_cast<TdxBarCustomEditControl*>(ControlOf(Item));
    c->CalcDrawParams(true);
    c->CalcPartRects(c->Bounds());
    TRect b = c->EditParams().Parts[Part];
    return Window()->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  }
};

TEST_F(BarExtEditItemsTest, ColorComboFindsTheTableEntryOfAColour) {
  auto* combo = Add<TdxBarColorCombo>("Fill");
  EXPECT_EQ(combo->Items()->Count(), 16);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "Black");
  struct Case {
    bool Auto;
    TColor Color;
    Integer Index;
    const char* Text;
  } cases[] = {
      {false, TColor(0x0000FF), 9, "Red"},   {false, clRed, 9, "Red"},
      {true, TColor(0x0000FF), 10, "Red"},   {true, clRed, 10, "Red"},
      {true, clWindowText, 0, "(automatic)"}, {true, TColor(0x000000), 1, "Black"},
      {false, clWindowText, 0, "Black"},     {false, TColor(0x123456), -1, ""},
  };
  for (const Case& c : cases) {
    combo->SetShowAutoColor(c.Auto);
    combo->SetColor(c.Color);
    EXPECT_EQ(combo->ItemIndex(), c.Index) << std::hex << uint32_t(c.Color) << " auto " << c.Auto;
    EXPECT_EQ(combo->Text(), c.Text);
    EXPECT_EQ(combo->Color(), c.Color);
  }
  // picking an entry moves the colour; the automatic entry gives AutoColor
  combo->SetShowAutoColor(true);
  combo->SetItemIndex(14);
  EXPECT_EQ(combo->Color(), TColor(0xFF00FF));
  combo->SetAutoColor(clBtnFace);
  combo->SetItemIndex(0);
  EXPECT_EQ(combo->Color(), clBtnFace);
}

TEST_F(BarExtEditItemsTest, ColorComboFiresChangeForTheSameColourAndKeepsItsDropDownCount) {
  auto* combo = Add<TdxBarColorCombo>("Fill");
  Integer changes = 0;
  combo->SetOnChange([&](TObject*) { ++changes; });
  combo->SetColor(clBlue);
  combo->SetColor(clBlue);
  combo->SetColor(TColor(0xFF0000));
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(combo->Color(), TColor(0xFF0000));

  EXPECT_EQ(combo->DropDownCount(), 16);
  combo->SetShowAutoColor(true);
  EXPECT_EQ(combo->DropDownCount(), 17);
  combo->SetShowAutoColor(false);
  EXPECT_EQ(combo->DropDownCount(), 16);
  combo->SetDropDownCount(8);
  combo->SetShowAutoColor(true);
  EXPECT_EQ(combo->DropDownCount(), 8);
  // the automatic entry's text follows its property; the item's chosen text stays as it was, also
  // for the links that show it
  ShowBar({combo});
  combo->SetColor(combo->AutoColor());
  ASSERT_EQ(combo->ItemIndex(), 0);
  const String chosen = combo->Text();
  EXPECT_EQ(chosen, combo->Items()->Strings(0));
  combo->SetAutoColorText("Auto");
  EXPECT_EQ(combo->Items()->Strings(0), "Auto");
  Pump();
  EXPECT_EQ(combo->Text(), chosen);
  EXPECT_EQ(combo->ItemIndex(), 0);
  // only what differs from the defaults is written
  auto* fresh = Add<TdxBarColorCombo>("Plain");
  String text = WriteComponentToText(fresh);
  EXPECT_EQ(text.find("DropDownCount"), String::npos);
  EXPECT_EQ(text.find("AutoColorText"), String::npos);
  text = WriteComponentToText(combo);
  EXPECT_NE(text.find("DropDownCount = 8"), String::npos);
  EXPECT_NE(text.find("AutoColorText = 'Auto'"), String::npos);
}

// The custom colour button of the copy a toolbar mark's popup shows counts a use of the toolbar's
// own link before the item's click runs.
TEST_F(BarExtEditItemsTest, TheCustomColourButtonInTheMarksPopupCountsAUseOfTheToolbarsLink) {
  auto* play = Add<TdxBarButton>("Play");
  play->SetCaption("Play");
  play->SetPaintStyle(psCaption);
  auto* combo = Add<TdxBarColorCombo>("Fill");
  combo->SetWidth(150);
  combo->SetShowCustomColorButton(true);
  Integer clicks = 0;
  combo->SetOnClick([&](TObject*) { ++clicks; });  // stands in for the colour dialog
  ShowBar({play, combo});
  Bar->ItemLinks()->GetLink(0)->UpdateRecentUsage(true);
  Form->SetClientWidth(110);
  Pump();
  TdxBarItemLink* source = Bar->ItemLinks()->GetLink(1);
  TRect shown = source->ItemRect();
  ASSERT_TRUE(Bar->ItemLinks()->GetShownIndex(source) < 0 || IsRectEmpty(&shown));
  const Integer uses = source->UseCount();
  TdxBarItemLink* copy = CopyInMarkPopup(Window(), source);
  ASSERT_NE(copy, nullptr);
  TdxBarQuickControl* quick = GetBarDesignController()->QuickControl();
  auto* c = dynamic_cast<TdxBarColorComboControl*>(copy->Control());
  ASSERT_NE(c, nullptr);
  c->CalcDrawParams(true);
  c->CalcPartRects(c->Bounds());
  TRect b = c->EditParams().Parts[4];
  ASSERT_FALSE(IsRectEmpty(&b));
  TPoint p = quick->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  FDisplay.MoveMouse(p.x - 1, p.y);
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  AdvanceClock(GetDoubleClickTime() + 1);
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(source->UseCount(), uses + 1);
  if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
  Pump();
}

TEST_F(BarExtEditItemsTest, ColorComboDrawsItsSampleAndCustomButton) {
  auto* combo = Add<TdxBarColorCombo>("Fill");
  combo->SetWidth(150);
  combo->SetShowCustomColorButton(true);
  combo->SetColor(TColor(0x00FF00));
  ShowBar({combo});
  auto* c = dynamic_cast<TdxBarColorComboControl*>(ControlOf(combo));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->PartCount(), 5);
  SaveScreen(Form->BoundsRect(), "color_combo");
  // The colour shows in both places: the sample at the value's start and the custom button.
  auto greensIn = [&](Integer Part) {
    PartPoint(combo, Part);  // lays the parts out
    TRect r = c->EditParams().Parts[Part];
    Integer n = 0;
    for (Integer x = r.left; x < r.right; ++x) {
      TPoint p = Window()->ClientToScreen(TPoint{x, (r.top + r.bottom) / 2});
      n += ScreenAt(p.x, p.y) == COLORREF(0x00FF00);
    }
    return n;
  };
  EXPECT_GT(greensIn(0), 10);  // the sample, 30 wide less its frames
  EXPECT_EQ(greensIn(4), 0);   // the custom button keeps its own face
  // The custom button is the last part, after the value.
  TRect value = c->EditParams().Parts[0], button = c->EditParams().Parts[4];
  EXPECT_FALSE(IsRectEmpty(&button));
  EXPECT_GE(button.left, value.right);
  // Another colour is drawn instead of the old one.
  combo->SetColor(TColor(0x0000FF));
  Pump();
  EXPECT_EQ(greensIn(0), 0);
}

TEST_F(BarExtEditItemsTest, FontNameComboListsFacesOnceAndCompletesWhileEditing) {
  auto* fonts = Add<TdxBarFontNameCombo>("Face");
  TStrings* items = fonts->Items();
  ASSERT_GT(items->Count(), 2);
  Integer trueType = 0;
  for (Integer i = 0; i < items->Count(); ++i) {
    if (i > 0) {
      EXPECT_LT(AnsiCompareText(items->Strings(i - 1), items->Strings(i)), 0);
    }
    trueType += items->Objects(i) != nullptr;
  }
  EXPECT_GT(trueType, 0);
  EXPECT_EQ(fonts->Width(), 160);
  EXPECT_EQ(fonts->DropDownCount(), 12);

  // without an editing link the text is taken as it is
  fonts->SetText("no such face");
  EXPECT_EQ(fonts->Text(), "no such face");

  ShowBar({fonts});
  TPoint v = PartPoint(fonts, 0);
  FDisplay.Click(v.x, v.y);
  Pump();
  ASSERT_TRUE(ControlOf(fonts)->IsEditingNow());
  const String face = items->Strings(items->Count() / 2);
  fonts->SetText(AnsiLowerCase(face));
  EXPECT_EQ(fonts->Text(), face);
  fonts->SetText(face + "\x7f\x7f");  // runs past the entry: the longest common beginning wins
  EXPECT_EQ(fonts->Text(), face);
  fonts->SetText("~");  // no entry begins with it: refused
  EXPECT_EQ(fonts->Text(), face);
}

// The open list marks each face with the glyph of its kind, and the glyph stays inside its row.
TEST_F(BarExtEditItemsTest, FontNameListShowsEachFacesGlyphInsideItsRow) {
  auto* fonts = Add<TdxBarFontNameCombo>("Face");
  fonts->SetText(fonts->Items()->Strings(0));
  ASSERT_NE(fonts->Items()->Objects(0), nullptr);  // the first face is scalable
  ShowBar({fonts});
  TPoint arrow = PartPoint(fonts, 3);
  FDisplay.Click(arrow.x, arrow.y);
  Pump();
  HWND list = fonts->ListBox()->HandleAllocated() ? fonts->ListBox()->Handle() : nullptr;
  ASSERT_TRUE(list && IsWindowVisible(list));
  RECT cr{};
  GetClientRect(list, &cr);
  POINT o{0, 0};
  ClientToScreen(list, &o);
  // The scalable glyph's blue letter, in the glyph's columns.
  Integer blue = 0;
  for (Integer y = 0; y < cr.bottom; ++y)
    for (Integer x = 0; x < 16; ++x) blue += ScreenAt(o.x + x, o.y + y) == COLORREF(0xB04018);
  EXPECT_GT(blue, 20);
  // The selected first row is highlighted as high beside its glyph (a column the glyph leaves
  // clear) as under its name.
  auto highlighted = [&](Integer x) {
    Integer n = 0;
    for (Integer y = 0; y < cr.bottom; ++y) n += ScreenAt(o.x + x, o.y + y) == ColorToRGB(clHighlight);
    return n;
  };
  EXPECT_GT(highlighted(cr.right - 3), 0);
  EXPECT_EQ(highlighted(14), highlighted(cr.right - 3));
}

// A stored layout names these properties; each must be found through the item's class.
TEST_F(BarExtEditItemsTest, ColourAndFontNameCombosPublishTheirNames) {
  struct Case {
    const char* Class;
    std::vector<const char*> Names;
  };
  const Case cases[] = {
      {"TdxBarColorCombo",
       {"AutoColor", "AutoColorText", "Color", "CustomColorText", "DropDownCount", "ShowAutoColor",
        "ShowCustomColorButton", "ShowEditor", "Text"}},
      {"TdxBarFontNameCombo", {"ShowEditor"}},
  };
  for (const Case& c : cases) {
    TClass cls = GetClass(c.Class);
    ASSERT_NE(cls, nullptr) << c.Class;
    for (const char* name : c.Names) EXPECT_NE(cls->FindProp(name), nullptr) << c.Class << "." << name;
  }
}

TEST_F(BarExtEditItemsTest, SpinEditClampsTruncatesAndPlacesItsPrefix) {
  auto* spin = Add<TdxBarSpinEdit>("Count");
  EXPECT_EQ(spin->Text(), "0");
  struct Case {
    TdxBarSpinEditValueType Type;
    double Min, Max;
    const char* Set;  // through Text; null: Value := Assign
    double Assign;
    const char* Text;
  } cases[] = {
      {svtInteger, 0, 0, nullptr, 12, "12"},    {svtInteger, 0, 0, nullptr, -12, "-12"},
      {svtInteger, 0, 10, nullptr, 12, "10"},   {svtInteger, 0, 10, "-3", 0, "0"},
      {svtInteger, 0, 10, "abc", 0, "0"},       {svtInteger, 0, 0, nullptr, 2.7, "2"},
      {svtFloat, 0, 0, nullptr, 2.5, "2.5"},    {svtFloat, -1, 1, "1.75", 0, "1"},
      {svtInteger, 0, 0, "7.5", 0, "0"},  // not an integer: ignored
  };
  for (const Case& c : cases) {
    spin->SetValueType(c.Type);
    spin->SetMinValue(0);
    spin->SetMaxValue(0);
    spin->SetText("0");
    spin->SetMaxValue(c.Max);
    spin->SetMinValue(c.Min);
    if (c.Set)
      spin->SetText(c.Set);
    else
      spin->SetValue(c.Assign);
    EXPECT_EQ(spin->Text(), c.Text) << (c.Set ? c.Set : "value") << " " << c.Assign;
  }
  // the limits keep their order
  spin->SetValueType(svtInteger);
  spin->SetMinValue(5);
  spin->SetMaxValue(10);
  spin->SetMaxValue(2);
  EXPECT_EQ(spin->MinValue(), 2);
  spin->SetMinValue(8);
  EXPECT_EQ(spin->MaxValue(), 8);
  // increments: at least 1 for integers, above 0 for floats
  spin->SetIncrement(0.5);
  EXPECT_EQ(spin->Increment(), 1);
  spin->SetValueType(svtFloat);
  spin->SetIncrement(0.5);
  EXPECT_EQ(spin->Increment(), 0.5);
  spin->SetIncrement(-1);
  EXPECT_EQ(spin->Increment(), 1);
  // switching to integers truncates increment, limits and value
  spin->SetMinValue(0);
  spin->SetMaxValue(0);
  spin->SetIncrement(2.5);
  spin->SetMinValue(-3.5);
  spin->SetMaxValue(9.5);
  spin->SetValue(4.75);
  spin->SetValueType(svtInteger);
  EXPECT_EQ(spin->Increment(), 2);
  EXPECT_EQ(spin->MinValue(), -3);
  EXPECT_EQ(spin->MaxValue(), 9);
  EXPECT_EQ(spin->Text(), "4");
  // the prefix at either end; reading the value drops it
  spin->SetPrefix("%");
  EXPECT_EQ(spin->Text(), "4%");
  spin->SetPrefixPlace(ppStart);
  EXPECT_EQ(spin->Text(), "%4");
  spin->SetValue(5);
  EXPECT_EQ(spin->Text(), "%5");
  EXPECT_EQ(spin->Value(), 5);
  spin->SetText("%7");
  EXPECT_EQ(spin->Value(), 7);
  // the buttons step by the increment within the limits
  Integer clicks = 0;
  spin->SetOnButtonClick([&](TdxBarSpinEdit*, TdxBarSpinEditButton) { ++clicks; });
  spin->ButtonClick(sbUp);
  EXPECT_EQ(spin->Value(), 9);
  spin->ButtonClick(sbUp);
  EXPECT_EQ(spin->Value(), 9);
  spin->ButtonClick(sbDown);
  spin->ButtonClick(sbNone);
  EXPECT_EQ(spin->Value(), 7);
  EXPECT_EQ(clicks, 4);
}

// A locale that writes fractions with a comma.
class TDecimalCommaLocale : public TEnglishLocaleProvider {
public:
  bool LocaleInfo(LCID Locale, LCTYPE Item, String& Value) const override {
    if (Item == LOCALE_SDECIMAL) {
      Value = ",";
      return true;
    }
    return TEnglishLocaleProvider::LocaleInfo(Locale, Item, Value);
  }
};

// A fractional spin edit shows, takes and lets through the locale's decimal separator.
TEST_F(BarExtEditItemsTest, SpinEditFractionsFollowTheLocalesSeparator) {
  auto* spin = Add<TdxBarSpinEdit>("Rate");
  spin->SetValueType(svtFloat);
  struct Case {
    bool Comma;
    const char* Shown;  // of the value 2.5
    const char* Given;  // then given as Text
    double Value;
    char Passes, Refused;  // typed characters
  } cases[] = {{false, "2.5", "3.75", 3.75, '.', ','}, {true, "2,5", "3,75", 3.75, ',', '.'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shown);
    if (c.Comma)
      SetLocaleProvider(std::make_unique<TDecimalCommaLocale>());
    else
      SetLocaleProvider(std::make_unique<TEnglishLocaleProvider>());
    UpdateFormatSettings();
    spin->SetValue(2.5);
    EXPECT_EQ(spin->Text(), c.Shown);
    EXPECT_EQ(spin->Value(), 2.5);
    spin->SetText(c.Given);
    EXPECT_EQ(spin->Value(), c.Value);
    char passes = c.Passes, refused = c.Refused;
    spin->KeyPress(passes);
    spin->KeyPress(refused);
    EXPECT_EQ(passes, c.Passes);
    EXPECT_EQ(refused, 0);
  }
  SetLocaleProvider(nullptr);
  UpdateFormatSettings();
}

TEST_F(BarExtEditItemsTest, SpinButtonRepeatsAfterTheDoubleClickTimeThenEvery100ms) {
  auto* spin = Add<TdxBarSpinEdit>("Count");
  spin->SetWidth(120);
  spin->SetMaxValue(100);
  ShowBar({spin});
  // start editing, then hold the up button
  TPoint v = PartPoint(spin, 0);
  FDisplay.Click(v.x, v.y);
  Pump();
  AdvanceClock(GetDoubleClickTime() + 1);  // the press that follows is no double click
  TPoint up = PartPoint(spin, 3);
  FDisplay.MoveMouse(up.x, up.y);
  FDisplay.Press();
  Pump();
  auto* c = dynamic_cast<TdxBarSpinEditControl*>(ControlOf(spin));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ActivePart(), 3);
  EXPECT_EQ(spin->CurrentValue(), 1);
  UINT first = GetDoubleClickTime() - 100;
  AdvanceClock(first - 1);
  Pump();
  EXPECT_EQ(spin->CurrentValue(), 1);
  AdvanceClock(1);
  Pump();
  EXPECT_EQ(spin->CurrentValue(), 1);  // the first timer only switches to the fast one
  for (int i = 0; i < 3; ++i) {
    AdvanceClock(100);
    Pump();
  }
  EXPECT_EQ(spin->CurrentValue(), 4);
  // moving off the button pauses, back on it resumes
  FDisplay.MoveMouse(v.x, v.y);
  Pump();
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(spin->CurrentValue(), 4);
  FDisplay.MoveMouse(up.x, up.y);
  Pump();
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(spin->CurrentValue(), 5);
  // releasing stops it
  FDisplay.Release();
  Pump();
  EXPECT_EQ(c->TimerId(), 0u);
  EXPECT_EQ(c->ActivePart(), -1);
  AdvanceClock(500);
  Pump();
  EXPECT_EQ(spin->CurrentValue(), 5);
  // the wheel steps once per notch; Up and Down keys step too
  FDisplay.Wheel(-120);
  Pump();
  EXPECT_EQ(spin->CurrentValue(), 4);
  FDisplay.Key(VK_UP);
  Pump();
  EXPECT_EQ(spin->CurrentValue(), 5);
  // only digits (and a minus when the range has negatives) are typed
  FDisplay.Type("x-");
  Pump();
  EXPECT_EQ(spin->CurrentValue(), 5);
}

// A limit changed while the spin edit is being edited clamps the value being typed too, and the
// other limit follows when they would cross; the same limit again leaves both alone.
TEST_F(BarExtEditItemsTest, ALimitChangedWhileEditingClampsTheTypedValue) {
  auto* spin = Add<TdxBarSpinEdit>("Count");
  spin->SetWidth(120);
  spin->SetMaxValue(100);
  ShowBar({spin});
  TPoint v = PartPoint(spin, 0);
  FDisplay.Click(v.x, v.y);
  Pump();
  auto* e = dynamic_cast<TdxBarSpinEditControl*>(ControlOf(spin));
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->Editing());
  struct TCase {
    const char* Name;
    double Typed;
    std::function<void()> Set;
    double Min, Max, Current, Value;
  } cases[] = {
      {"max below the typed value", 50, [&] { spin->SetMaxValue(20); }, 0, 20, 20, 0},
      {"the same max", 50, [&] { spin->SetMaxValue(20); }, 0, 20, 50, 0},
      {"min above the typed value", 5, [&] { spin->SetMinValue(10); }, 10, 20, 10, 10},
      {"min above max", 15, [&] { spin->SetMinValue(30); }, 30, 30, 30, 30},
      {"max below min", 30, [&] { spin->SetMaxValue(25); }, 25, 25, 25, 25},
      {"limits opened", 25, [&] { spin->SetMaxValue(100), spin->SetMinValue(0); }, 0, 100, 25, 25},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SendMessage(e->EditWindowHandle(), EM_SETSEL, 0, -1);
    FDisplay.Type(std::to_string(static_cast<int>(c.Typed)));
    Pump();
    ASSERT_EQ(spin->CurrentValue(), c.Typed);
    c.Set();
    EXPECT_EQ(spin->MinValue(), c.Min);
    EXPECT_EQ(spin->MaxValue(), c.Max);
    EXPECT_EQ(spin->CurrentValue(), c.Current);
    EXPECT_EQ(spin->Value(), c.Value);
    ASSERT_TRUE(e->Editing());
  }
  FDisplay.Key(VK_ESCAPE);
  Pump();
}

TEST_F(BarExtEditItemsTest, ProgressKeepsPositionInItsRange) {
  auto* p = Add<TdxBarProgressItem>("Done");
  EXPECT_EQ(p->BorderStyle(), sbsLowered);
  p->SetPosition(150);
  EXPECT_EQ(p->Position(), 100);
  p->SetMax(50);
  EXPECT_EQ(p->Position(), 50);
  EXPECT_EQ(p->Max(), 50);
  p->SetMin(80);
  EXPECT_EQ(p->Min(), 80);
  EXPECT_EQ(p->Max(), 80);
  EXPECT_EQ(p->Position(), 80);
  p->SetMax(10);
  EXPECT_EQ(p->Min(), 10);
  EXPECT_EQ(p->Max(), 10);
  p->SetPosition(-5);
  EXPECT_EQ(p->Position(), 10);
  p->SetStep(3);
  EXPECT_EQ(p->Step(), 3);
}

// The bar's colour is written by name like every colour of a form, and a layout naming it reads.
TEST_F(BarExtEditItemsTest, ProgressColourIsStoredByName) {
  auto* p = Add<TdxBarProgressItem>("Done");
  auto* copy = Add<TdxBarProgressItem>("Copy");
  struct Case {
    TColor Color;
    String Name;
  } cases[] = {{clRed, "clRed"}, {clHighlight, "clHighlight"}, {clDefault, "clDefault"}};
  for (const Case& c : cases) {
    p->SetColor(c.Color);
    String text = WriteComponentToText(p);
    if (c.Color == clDefault)
      EXPECT_EQ(text.find("Color"), String::npos) << text;
    else
      EXPECT_NE(text.find("Color = " + c.Name + "\n"), String::npos) << text;
    copy->SetColor(clGreen);
    ReadComponentFromText("object Copy: TdxBarProgressItem\n  Color = " + c.Name + "\nend\n", copy);
    EXPECT_EQ(copy->Color(), c.Color) << c.Name;
  }
}

TEST_F(BarExtEditItemsTest, ProgressOnAToolbarIs150WideAndAnEmptyRangeDrawsNoFill) {
  auto* p = Add<TdxBarProgressItem>("Done");
  p->SetCaption("Done");
  p->SetColor(TColor(0x0000FF));
  p->SetPosition(60);
  // Smooth: the fill is one run (a bar that is not smooth fills in blocks).
  p->SetSmooth(true);
  auto* empty = Add<TdxBarProgressItem>("Empty");
  empty->SetColor(TColor(0x0000FF));
  empty->SetMax(0);
  ShowBar({p, empty});
  for (TdxBarItem* item : {static_cast<TdxBarItem*>(p), static_cast<TdxBarItem*>(empty)}) {
    auto* c = dynamic_cast<TdxBarProgressControl*>(ControlOf(item));
    ASSERT_NE(c, nullptr);
    TRect r = c->ProgressRect();
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(c->ProgressColor(), TColor(0x0000FF));
    Integer red = 0;
    Integer y = (r.top + r.bottom) / 2;
    for (Integer x = r.left; x < r.right; ++x) {
      TPoint s = Window()->ClientToScreen(TPoint{x, y});
      red += ScreenAt(s.x, s.y) == COLORREF(0x0000FF);
    }
    if (item == p)
      EXPECT_NEAR(red, 89, 6);  // 60 of 100 inside the frame
    else
      EXPECT_EQ(red, 0);
    TPoint from = Window()->ClientToScreen(TPoint{r.left - 4, r.top - 4});
    SaveScreen(TRect{from.x, from.y, from.x + (r.right - r.left) + 8, from.y + (r.bottom - r.top) + 8},
               item == p ? "progress-smooth" : "progress-empty");
  }
}

// A user's static and progress kinds: their controls note the rectangles they were drawn in, and
// the progress one may leave out what it inherits.
struct TStaticDrawing {
  std::vector<TRect> Whole, Content;
};
class TNotedStatic : public TdxBarStatic {
  VC_DECLARE_CLASS(TNotedStatic, TdxBarStatic)
public:
  explicit TNotedStatic(TComponent* AOwner) : TdxBarStatic(AOwner) {}
  TStaticDrawing Drawn;
};
VC_IMPLEMENT_CLASS(TNotedStatic) {}
class TNotedProgress : public TdxBarProgressItem {
  VC_DECLARE_CLASS(TNotedProgress, TdxBarProgressItem)
public:
  explicit TNotedProgress(TComponent* AOwner) : TdxBarProgressItem(AOwner) {}
  TStaticDrawing Drawn;
  bool Bare = false;
};
VC_IMPLEMENT_CLASS(TNotedProgress) {}

class TNotedStaticControl : public TdxBarStaticControl {
public:
  using TdxBarStaticControl::TdxBarStaticControl;
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TNotedStaticControl(L); }
  void DrawContent(const TRect& R) override {
    static_cast<TNotedStatic*>(Item())->Drawn.Whole.push_back(R);
    TdxBarStaticControl::DrawContent(R);
  }
  void DrawStaticContent(const TRect& R) override {
    static_cast<TNotedStatic*>(Item())->Drawn.Content.push_back(R);
    TdxBarStaticControl::DrawStaticContent(R);
  }
};
const TdxBarItemControlClassRec NotedStaticControlRec{"TNotedStaticControl", &TNotedStaticControl::Make};

class TNotedProgressControl : public TdxBarProgressControl {
public:
  using TdxBarProgressControl::TdxBarProgressControl;
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TNotedProgressControl(L); }
  void DrawContent(const TRect& R) override {
    static_cast<TNotedProgress*>(Item())->Drawn.Whole.push_back(R);
    TdxBarProgressControl::DrawContent(R);
  }
  void DrawStaticContent(const TRect& R) override {
    auto* item = static_cast<TNotedProgress*>(Item());
    item->Drawn.Content.push_back(R);
    if (!item->Bare) TdxBarProgressControl::DrawStaticContent(R);
  }
};
const TdxBarItemControlClassRec NotedProgressControlRec{"TNotedProgressControl", &TNotedProgressControl::Make};

// A static's content, and a progress item's bar with it, is drawn through the control's content
// slot, inside the item's indents and border; a progress control that leaves out the inherited
// content shows no bar.
TEST_F(BarExtEditItemsTest, AStaticsContentIsDrawnThroughItsSlotInsideIndentsAndBorder) {
  RegisterBarItemClass(TNotedStatic::StaticClass(), &NotedStaticControlRec, false);
  RegisterBarItemClass(TNotedProgress::StaticClass(), &NotedProgressControlRec, false);
  struct TUnregister {
    ~TUnregister() {
      UnregisterBarItemClass(TNotedStatic::StaticClass());
      UnregisterBarItemClass(TNotedProgress::StaticClass());
    }
  } unregister;
  auto* label = Add<TNotedStatic>("Info");
  label->SetCaption("Info");
  label->SetBorderStyle(sbsEtched);
  label->SetLeftIndent(3);
  label->SetRightIndent(4);
  auto* shown = Add<TNotedProgress>("Shown");
  auto* bare = Add<TNotedProgress>("Bare");
  bare->Bare = true;
  for (TNotedProgress* p : {shown, bare}) {
    p->SetBorderStyle(sbsLowered);
    p->SetColor(TColor(0x0000FF));
    p->SetSmooth(true);
    p->SetPosition(60);
  }
  ShowBar({label, shown, bare});
  struct Case {
    const char* Name;
    TStaticDrawing* Drawn;
    TRect Cut;  // indents along the bar plus the border
    bool Bar;
  } cases[] = {
      {"static", &label->Drawn, TRect{3 + 2, 2, 4 + 2, 2}, false},
      {"progress", &shown->Drawn, TRect{1, 1, 1, 1}, true},
      {"progress without its content", &bare->Drawn, TRect{1, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(c.Drawn->Whole.empty());
    ASSERT_EQ(c.Drawn->Content.size(), c.Drawn->Whole.size());
    const TRect w = c.Drawn->Whole.back();
    EXPECT_EQ(c.Drawn->Content.back(), (TRect{w.left + c.Cut.left, w.top + c.Cut.top, w.right - c.Cut.right,
                                              w.bottom - c.Cut.bottom}));
  }
  for (TNotedProgress* p : {shown, bare}) {
    SCOPED_TRACE(p->Name());
    TRect r = static_cast<TdxBarProgressControl*>(ControlOf(p))->ProgressRect();
    Integer red = 0;
    for (Integer x = r.left; x < r.right; ++x) {
      TPoint at = Window()->ClientToScreen(TPoint{x, (r.top + r.bottom) / 2});
      red += ScreenAt(at.x, at.y) == COLORREF(0x0000FF);
    }
    if (p == shown)
      EXPECT_GT(red, 60);
    else
      EXPECT_EQ(red, 0);
  }
}

TEST_F(BarExtEditItemsTest, TheFurtherKindsAreRegistered) {
  for (const char* name : {"TdxBarStatic", "TdxBarLargeButton", "TdxBarColorCombo", "TdxBarFontNameCombo",
                           "TdxBarDateCombo", "TdxBarTreeViewCombo", "TdxBarImageCombo", "TdxBarToolbarsListItem",
                           "TdxBarSpinEdit", "TdxBarControlContainerItem", "TdxBarProgressItem", "TdxBarMRUListItem",
                           "TdxBarInPlaceSubItem"}) {
    TClass c = GetClass(name);
    ASSERT_NE(c, nullptr) << name;
    TRegItemRecord* r = GetBarItemList()->Find(c);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_TRUE(r->Visible);
    EXPECT_NE(r->ItemControlClass, nullptr) << name;
  }
}


// The further kinds together in the Office 11 look, the colour list dropped down: saved as a
// picture for looking at (VC_PICTURES); the list shows the sixteen colours with their samples.
TEST_F(BarExtEditItemsTest, FurtherKindsInTheOffice11LookWithTheColourListOpen) {
  Manager->SetStyle(bmsOffice11);
  auto* color = Add<TdxBarColorCombo>("Fill");
  color->SetWidth(130);
  color->SetShowCustomColorButton(true);
  color->SetColor(clRed);
  auto* font = Add<TdxBarFontNameCombo>("Face");
  font->SetWidth(130);
  font->SetText(font->Items()->Strings(0));
  auto* date = Add<TdxBarDateCombo>("When");
  date->SetWidth(140);
  date->SetDateValue(EncodeDate(2026, 12, 13));
  auto* spin = Add<TdxBarSpinEdit>("Count");
  spin->SetWidth(70);
  spin->SetValue(12);
  auto* progress = Add<TdxBarProgressItem>("Done");
  progress->SetPosition(40);
  ShowBar({color, font, date, spin, progress});
  TPoint arrow = PartPoint(color, 3);
  FDisplay.Click(arrow.x, arrow.y);
  Pump();
  HWND list = color->ListBox()->HandleAllocated() ? color->ListBox()->Handle() : nullptr;
  ASSERT_TRUE(list && IsWindowVisible(list));
  RECT lr{};
  GetWindowRect(list, &lr);
  SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 760, std::max<Integer>(lr.bottom + 4, Form->Top() + 80)},
             "office11_further_kinds");
  // the red entry shows its sample in red
  Integer red = 0;
  for (Integer y = lr.top; y < lr.bottom; ++y) red += ScreenAt(lr.left + 10, y) == COLORREF(0x0000FF);
  EXPECT_GT(red, 5);
}

}  // namespace
