// The masked edit with the time mask of the clip editor: overtype typing, blanks, validation, Escape.
#include "Mask.h"
#include "StdCtl.h"
#include "platform/vcl/VclTestUtil.h"

namespace {

// Puts a masked edit and a plain edit on one shown form, so that a test can type into the first
// and move the focus to the second.
class MaskTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    FForm = CreateForm<TForm>(Application);
    FForm->SetPosition(poDesigned);
    FForm->SetBounds(40, 40, 300, 200);
    FEdit = new TMaskEdit(FForm);
    FEdit->SetParent(FForm);
    FEdit->SetBounds(10, 10, 120, 21);
    FEdit->SetEditMask("!00:00:00.000;1;_");
    FOther = new TEdit(FForm);
    FOther->SetParent(FForm);
    FOther->SetBounds(10, 50, 120, 21);
    FForm->Show();
    Pump();
  }
  // Pumps after sending the keys, so the edit has handled them when the next expectation looks.
  void Type(const std::string& s) {
    FDisplay.Type(s);
    Pump();
  }
  TForm* FForm = nullptr;
  TMaskEdit* FEdit = nullptr;
  TEdit* FOther = nullptr;
};

TEST_F(MaskTest, FormattingKeepsLiteralsAndBlanks) {
  struct Case {
    const char* Mask;
    const char* Value;
    const char* Edit;
  } cases[] = {
      {"!00:00:00.000;1;_", "", "__:__:__.___"},
      {"!00:00:00.000;1;_", "01:02:03.456", "01:02:03.456"},
      {"!00:00:00.000;1;_", "1x:02:03.456", "1_:02:03.456"},
      {"00-00;0;*", "1234", "12-34"},
      {">LL\\:0;1;_", "ab:1", "AB:1"},
  };
  // In the third case the x does not fit a digit place and leaves a blank there, without shifting
  // what follows. The fourth value carries no literals, so the dash is put in between 12 and 34.
  for (auto& c : cases) EXPECT_EQ(FormatMaskText(c.Mask, c.Value), c.Edit) << c.Mask << " " << c.Value;
  EXPECT_EQ(FEdit->EditText(), "__:__:__.___");
  // EditText shows blanks as underscores, while Text gives spaces in their place and keeps the
  // literals.
  EXPECT_EQ(FEdit->Text(), "  :  :  .   ");
  FEdit->SetText("00:01:30.500");
  EXPECT_EQ(FEdit->EditText(), "00:01:30.500");
  EXPECT_EQ(FEdit->Text(), "00:01:30.500");
}

TEST_F(MaskTest, TypingOverwritesSkipsLiteralsAndRefusesWrongCharacters) {
  int changes = 0;
  FEdit->SetOnChange([&](TObject*) { ++changes; });
  FEdit->SetFocus();
  Pump();
  FEdit->SetSelStart(0);
  Type("0102");
  EXPECT_EQ(FEdit->EditText(), "01:02:__.___");
  // The four digits fill places 0, 1, 3 and 4. The caret then steps over the colon at 5.
  EXPECT_EQ(FEdit->SelStart(), 6);  // past the next literal
  EXPECT_GE(changes, 4);
  int beeps = FDisplay.Beeps();
  Type("x");
  EXPECT_EQ(FEdit->EditText(), "01:02:__.___");
  EXPECT_GT(FDisplay.Beeps(), beeps);
  FDisplay.Key(VK_BACK);  // over the literal to the digit before it
  Pump();
  EXPECT_EQ(FEdit->EditText(), "01:0_:__.___");
  FEdit->SetSelStart(0);
  Type("99");  // overtype
  EXPECT_EQ(FEdit->EditText(), "99:0_:__.___");
  FEdit->SetSelStart(0);
  FEdit->SetSelLength(2);
  FDisplay.Key(VK_DELETE);
  Pump();
  // Deleting a selection blanks its places; the characters to the right stay where they are.
  EXPECT_EQ(FEdit->EditText(), "__:0_:__.___");
}

TEST_F(MaskTest, LeavingAnIncompleteTextRaisesTheEditErrorAndEscapeAbandons) {
  FEdit->SetText("00:00:10.000");
  FEdit->SetFocus();
  Pump();
  FEdit->SetSelStart(3);
  Type("5");
  EXPECT_EQ(FEdit->EditText(), "00:50:10.000");
  FEdit->SetSelStart(0);
  FEdit->SetSelLength(2);
  FDisplay.Key(VK_DELETE);
  Pump();
  int beeps = FDisplay.Beeps();
  // raised while the focus moves, it reaches the application's handler
  String error;
  Application->SetOnException([&](TObject*, Exception& e) {
    EXPECT_NE(dynamic_cast<EDBEditError*>(&e), nullptr);
    error = e.Message();
  });
  FDisplay.Key(VK_TAB);
  Pump();
  // The handler captures a local by reference, so it has to be removed before the test returns.
  Application->SetOnException(nullptr);
  EXPECT_EQ(error, "Invalid input value.  Use escape key to abandon changes");
  EXPECT_GT(FDisplay.Beeps(), beeps);
  EXPECT_TRUE(FEdit->Focused());
  EXPECT_EQ(FEdit->SelStart(), 0);  // at the first blank
  FDisplay.Key(VK_ESCAPE);
  Pump();
  // Escape undoes both the typed 5 and the deletion, back to the text set at the start.
  EXPECT_EQ(FEdit->EditText(), "00:00:10.000");
  FOther->SetFocus();  // nothing changed any more: leaves freely
  Pump();
  EXPECT_TRUE(FOther->Focused());
}

}  // namespace
