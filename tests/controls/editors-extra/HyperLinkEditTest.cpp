// The hyperlink edit: the prefix rules, opening through the desktop's opener (recorded here) by
// double click, single click and key, the start handler in its place, the hand cursor, the link's
// colour and underline, and what a form stores.
#include "cxHyperLinkEdit.h"
#include "cxLabel.h"

#include "ShellAPI.h"
#include "Streaming.h"
#include "controls/editors/EditorsTestUtil.h"
#include "cxEdit.h"

namespace {

// A repository item whose properties are a hyperlink's.
class THyperLinkItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditProperties* CreateProperties() override { return new TcxHyperLinkEditProperties(this); }
};

class CxHyperLinkTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxHyperLinkEdit();
    SetShellLauncher([this](const std::string& program, const std::vector<std::string>& args) {
      Opened.push_back(program + " " + (args.empty() ? std::string() : args[0]) + " #" + std::to_string(args.size()));
      return true;
    });
    Form = NewForm(400, 200);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    SetShellLauncher(nullptr);
    FinalizecxHyperLinkEdit();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  TcxHyperLinkEdit* Link(const char* text, int y = 10) {
    auto* e = new TcxHyperLinkEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, y, 250, 21);
    e->SetText(text);
    Pump();
    return e;
  }
  std::vector<std::string> Opened;
  TForm* Form = nullptr;
};

// The hyperlink and the label register their filter helpers with their properties and remove
// them again at shutdown.
TEST_F(CxHyperLinkTest, FilterHelpersComeAndGoWithTheUnits) {
  InitializecxLabel();
  TcxCustomFilterEditHelper* link = FilterEditsController()->FindHelper(TcxHyperLinkEditProperties::StaticClass());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->FilterEditClass(), TcxHyperLinkEdit::StaticClass());
  TcxCustomFilterEditHelper* label = FilterEditsController()->FindHelper(TcxLabelProperties::StaticClass());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->ClassType(), TcxFilterTextEditHelper::StaticClass());
  FinalizecxLabel();
  EXPECT_EQ(FilterEditsController()->FindHelper(TcxLabelProperties::StaticClass()), nullptr);
  EXPECT_NE(FilterEditsController()->FindHelper(TcxHyperLinkEditProperties::StaticClass()), nullptr);
}

TEST_F(CxHyperLinkTest, PrefixRules) {
  TcxHyperLinkEditProperties p(nullptr);
  struct {
    const char* prefix;
    const char* text;
    const char* result;
  } cases[] = {
      {"http://", "www.example.invalid", "http://www.example.invalid"},
      {"http://", "http://www.example.invalid", "http://www.example.invalid"},
      {"http://", "HTTP://www.example.invalid", "http://HTTP://www.example.invalid"},  // case-sensitive
      {"http://", "see http://x.invalid", "http://see http://x.invalid"},              // found later
      {"http://", "  padded.invalid  ", "http://padded.invalid"},
      {"http://", "   ", ""},
      {"", "plain.invalid", "plain.invalid"},
  };
  for (auto& c : cases) {
    p.SetPrefix(c.prefix);
    String r;
    p.ApplyPrefix(c.text, r);
    EXPECT_EQ(r, c.result) << c.text;
  }
  p.SetAutoComplete(false);
  EXPECT_EQ(p.UsePrefix(), upNever);
  p.SetAutoComplete(true);
  EXPECT_EQ(p.UsePrefix(), upAlways);
}

TEST_F(CxHyperLinkTest, OpeningByPrefixModeAndHandler) {
  struct {
    TcxHyperLinkEditUsePrefix use;
    const char* text;
    std::vector<std::string> opened;
  } cases[] = {
      {upAlways, "www.example.invalid", {"xdg-open http://www.example.invalid #1"}},
      {upOnlyOnExecute, " www.example.invalid ", {"xdg-open http://www.example.invalid #1"}},
      {upNever, " mailto:someone@example.invalid ", {"xdg-open mailto:someone@example.invalid #1"}},
      {upNever, "no-such-file.invalid", {}},  // a name without a scheme is a file, and there is none
      {upAlways, "    ", {}},
  };
  for (auto& c : cases) {
    Opened.clear();
    TcxHyperLinkEdit* e = Link(c.text);
    e->Properties()->SetUsePrefix(c.use);
    e->OpenLink();
    EXPECT_EQ(Opened, c.opened) << c.text;
  }
  // a start handler takes the place of the shell, also one on a repository item only
  TcxHyperLinkEdit* e = Link("www.example.invalid");
  int started = 0;
  e->Properties()->OnStartClick = [&](TObject* s) { started += s == e; };
  Opened.clear();
  e->OpenLink();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(Opened.empty());
  e->Properties()->OnStartClick = nullptr;
  auto* item = new THyperLinkItem(Form);
  static_cast<TcxCustomHyperLinkEditProperties*>(item->Properties())->OnStartClick = [&](TObject* s) {
    started += 10 * (s == e);
  };
  e->SetRepositoryItem(item);
  e->OpenLink();
  EXPECT_EQ(started, 11);
  EXPECT_TRUE(Opened.empty());
}

TEST_F(CxHyperLinkTest, ValidatedTextCarriesThePrefixOnlyWithUpAlways) {
  struct {
    TcxHyperLinkEditUsePrefix use;
    const char* stored;
  } cases[] = {{upAlways, "http://typed.invalid"}, {upOnlyOnExecute, "typed.invalid"}, {upNever, "typed.invalid"}};
  int y = 10;
  for (auto& c : cases) {
    TcxHyperLinkEdit* e = Link("", y += 30);
    e->Properties()->SetUsePrefix(c.use);
    String validated;
    e->Properties()->OnValidate = TcxEditValidateEvent([&](TObject*, Variant& v, String&, bool&) {
      validated = VarToStr(v);
    });
    e->SetFocus();
    Pump();
    FDisplay.Type("typed.invalid");
    Pump();
    e->ValidateEdit(false);
    EXPECT_EQ(VarToStr(e->EditValue()), c.stored) << c.use;
    EXPECT_EQ(validated, c.stored) << "the validation handler sees the value that is stored, " << c.use;
    // Text set by the program is no typed text: it is stored as given.
    e->SetText("set.invalid");
    EXPECT_EQ(VarToStr(e->EditValue()), "set.invalid") << c.use;
  }
}

TEST_F(CxHyperLinkTest, ClicksKeysAndCursor) {
  TcxHyperLinkEdit* e = Link("www.example.invalid");
  TWinControl* inner = e->InnerEdit()->InnerWinControl();
  // without SingleClick a click only places the caret; a double click opens
  ClickAt(inner, 20, 5);
  AdvanceClock(1000);
  Pump();
  EXPECT_TRUE(Opened.empty());
  TPoint p = inner->ClientToScreen(TPoint{20, 5});
  FDisplay.Click(p.x, p.y);
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Opened.size(), 1u);
  AdvanceClock(1000);
  // Ctrl+Enter opens and is not passed on; StartKey 0 never matches
  Opened.clear();
  e->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_RETURN);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Opened.size(), 1u);
  e->Properties()->SetStartKey(0);
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_RETURN);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Opened.size(), 1u);
  // SingleClick: the mouse-up of a click opens; the hand cursor while the mouse is over it
  e->Properties()->SetSingleClick(true);
  Opened.clear();
  e->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(e->Cursor(), crcxHandPoint);
  EXPECT_EQ(inner->Cursor(), crcxHandPoint);
  ClickAt(inner, 30, 5);
  EXPECT_EQ(Opened.size(), 1u);
  e->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(e->Cursor(), crDefault);
  // an editor with another cursor keeps it
  e->SetCursor(crIBeam);
  e->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(e->Cursor(), crIBeam);
}

// The pointer leaving the link over its shadow, still inside the window, gives the cursor back.
TEST_F(CxHyperLinkTest, LeavingOverTheShadowGivesTheCursorBack) {
  TcxHyperLinkEdit* e = Link("www.example.invalid");
  e->Properties()->SetSingleClick(true);
  e->Style()->SetShadow(true);
  Pump();
  MoveTo(e, 30, 8);
  ASSERT_EQ(e->Cursor(), crcxHandPoint);
  MoveTo(e, 30, e->Height() - 2);  // on the shadow below the frame
  AdvanceClock(50);
  Pump();
  EXPECT_EQ(e->Cursor(), crDefault);
  EXPECT_FALSE(e->ViewInfo()->ContainerState & csHotTrack);
}

TEST_F(CxHyperLinkTest, LinkColourUnderlineAndStreaming) {
  TcxHyperLinkEdit* e = Link("www.example.invalid");
  e->Properties()->SetLinkColor(clGreen);
  e->Style()->SetTextColor(clRed);  // has no effect on the shown colour
  EXPECT_EQ(e->Style()->TextColor(), clGreen);
  EXPECT_TRUE(e->Style()->TextStyle().Contains(fsUnderline));
  Pump();
  Review(e, "hyperlink");
  e->SetName("Home");
  String text = WriteComponentToText(e);
  EXPECT_EQ(text.find("AutoComplete"), String::npos);
  EXPECT_EQ(text.find("Prefix"), String::npos);
  e->Properties()->SetPrefix("ftp://");
  e->Properties()->SetAutoComplete(false);
  text = WriteComponentToText(e);
  EXPECT_NE(text.find("Prefix = 'ftp://'"), String::npos);
  EXPECT_EQ(text.find("AutoComplete"), String::npos);
  EXPECT_NE(text.find("UsePrefix = upNever"), String::npos);
}

}  // namespace

namespace {

// A translation of the default prefix reaches new links, what they open and what a form stores.
TEST_F(CxHyperLinkTest, TranslatedDefaultPrefix) {
  ReplaceResString(scxSHyperLinkPrefix, "https://");
  TcxHyperLinkEdit* e = Link("www.example.invalid");
  const String prefix = e->Properties()->Prefix();
  e->OpenLink();
  e->SetName("Home");
  const String text = WriteComponentToText(e);
  ReplaceResString(scxSHyperLinkPrefix, "");
  EXPECT_EQ(prefix, "https://");
  EXPECT_EQ(Opened, std::vector<std::string>{"xdg-open https://www.example.invalid #1"});
  EXPECT_EQ(text.find("Prefix"), String::npos) << "the default prefix is not stored";
}

}  // namespace
