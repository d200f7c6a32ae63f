/*
 * Checks styles, the style objects that refer to them by index, the sheets that share such an
 * object, and the repository that holds styles and sheets. A change in a style goes to the objects
 * with entries for it, and from a sheet's own object on to the objects that use the sheet; the
 * recording classes make this path visible as lists of indexes. Further tests write and read
 * components as text, with font scaling between resolutions, and check class registration, which
 * lasts for the process and so has to be undone at the end.
 */
#include "cxStyles.h"

#include "Controls.h"
#include "Streaming.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <vector>

// A root that stores its components without a parent, as forms do.
class TStyleRoot : public TComponent {
  VC_DECLARE_CLASS(TStyleRoot, TComponent)
public:
  explicit TStyleRoot(TComponent* AOwner) : TComponent(AOwner) {}
  // Offers only components without a parent. Styles and sheets have the repository as their parent
  // and are written beneath it, so offering them here as well would write them twice.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    (void)Root;
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};

VC_IMPLEMENT_CLASS(TStyleRoot) {}

namespace {

// A styles object that records the indexes it is told about.
class TRecordingStyles : public TcxCustomStyles {
public:
  explicit TRecordingStyles(TPersistent* AOwner) : TcxCustomStyles(AOwner) {}
  // Grows with every notice, in order; tests clear it after their set-up so that only the step
  // under test is compared.
  std::vector<Integer> Changed;

protected:
  void ChangedHook(Integer Index) override { Changed.push_back(Index); }
};

class TRecordingSheet : public TcxCustomStyleSheet {
public:
  explicit TRecordingSheet(TComponent* AOwner) : TcxCustomStyleSheet(AOwner) {}
  // Names the class of the object behind Styles(). Another styles object can use the sheet only if
  // its class fits, which the cycle test checks with a plain TcxCustomStyles.
  TcxCustomStylesClass StylesClassOf() const override { return cxStylesClassOf<TRecordingStyles>(); }
};

TEST(StylesTest, ValuesAndTheirBits) {
  TcxStyle style(nullptr);
  TRecordingStyles styles(nullptr);
  // The entry makes the object a listener of the style; its index, 3, is what each notice reports.
  styles.SetValues(3, &style);
  styles.Changed.clear();
  style.SetColor(0x0000FF);
  EXPECT_TRUE(style.AssignedValues().Contains(svColor));
  style.SetColor(0x0000FF);  // unchanged: no notice
  EXPECT_EQ((std::vector<Integer>{3}), styles.Changed);
  // clDefault stands for no colour of its own, so setting it clears the bit instead of storing a
  // value.
  style.SetColor(clDefault);
  EXPECT_FALSE(style.AssignedValues().Contains(svColor));
  style.SetTextColor(0x00FF00);
  EXPECT_TRUE(style.AssignedValues().Contains(svTextColor));
  TFont font;
  font.SetHeight(-20);
  style.SetFont(&font);
  EXPECT_TRUE(style.AssignedValues().Contains(svFont));
  EXPECT_EQ(-20, style.Font()->Height());
  TBitmap bitmap(4, 4);
  style.SetBitmap(&bitmap);
  EXPECT_TRUE(style.AssignedValues().Contains(svBitmap));
  // A bitmap without a size counts as none and clears the bit in the same way.
  TBitmap empty;
  style.SetBitmap(&empty);
  EXPECT_FALSE(style.AssignedValues().Contains(svBitmap));
  styles.Changed.clear();
  // The text colour and the font are still assigned here; both bits go together, with one notice
  // rather than two.
  style.ResetValues();
  EXPECT_TRUE(style.AssignedValues().Empty());
  EXPECT_EQ(clDefault, style.TextColor());
  EXPECT_EQ(-20, style.Font()->Height());  // the font stays
  EXPECT_EQ((std::vector<Integer>{3}), styles.Changed);  // one notice
  // Emptying the only entry must also end the listening, or the style would keep a pointer to an
  // object it no longer serves.
  styles.SetValues(3, nullptr);
  EXPECT_EQ(0, style.ListenerCount());
}

TEST(StylesTest, AssignCopiesTheSourceBitsExactly) {
  TcxStyle source(nullptr), target(nullptr);
  source.SetColor(0x123456);
  TFont font;
  font.SetHeight(-30);
  source.SetFont(&font);
  // SetFont had set the font's bit, and this takes it away again. A copy made by plain setters
  // would set it once more in the target, so the bits have to be carried over as they are.
  source.SetAssignedValues(TcxStyleValues{svColor});  // the font is there but not assigned
  target.Assign(&source);
  EXPECT_EQ(TcxStyleValues{svColor}, target.AssignedValues());
  EXPECT_EQ(0x123456, target.Color());
  EXPECT_EQ(-30, target.Font()->Height());
}

TEST(StylesTest, AStyleThatGoesLeavesEveryEntry) {
  auto* style = new TcxStyle(nullptr);
  TcxStyle other(nullptr);
  TRecordingStyles styles(nullptr);
  styles.SetValues(1, style);
  styles.SetValues(2, &other);
  styles.SetValues(5, style);
  styles.Changed.clear();
  // The style reports its end to its listeners. Entries 5 and 1 are removed from the last to the
  // first, as the list of notices shows, and the entry of the other style stays.
  delete style;
  EXPECT_EQ(1, styles.EntryCount());
  EXPECT_EQ((std::vector<Integer>{5, 1}), styles.Changed);
  EXPECT_EQ(nullptr, styles.Values(1));
  EXPECT_EQ(&other, styles.Values(2));
}

TEST(StylesTest, AnEntryLeavingKeepsItsStyleFollowedByTheOtherEntries) {
  TcxStyle style(nullptr);
  TRecordingStyles styles(nullptr);
  styles.SetValues(1, &style);
  styles.SetValues(4, &style);
  // Entries 1 and 4 share one style, so the object may stop listening only when the last of them
  // goes; ending it here would lose the notice for 4.
  styles.SetValues(1, nullptr);
  styles.Changed.clear();
  style.SetColor(0x123456);
  EXPECT_EQ((std::vector<Integer>{4}), styles.Changed);
  styles.RemoveAllEntries();
  EXPECT_EQ(0, style.ListenerCount());
}

TEST(StylesTest, SheetsPassChangesOnAndRefuseCycles) {
  TComponent form(nullptr);
  auto* repository = new TcxStyleRepository(&form);
  auto* a = new TRecordingSheet(&form);
  auto* b = new TRecordingSheet(&form);
  a->SetName("SheetA");
  b->SetName("SheetB");
  a->AttachToRepository(repository);
  b->AttachToRepository(repository);
  auto* style = static_cast<TcxStyle*>(repository->NewStyle(TcxStyle::StaticClass()));
  a->Styles()->SetValues(7, style);
  // the sheet's own styles are of the class its slot names, and hear of their changes
  auto* own = dynamic_cast<TRecordingStyles*>(a->Styles());
  ASSERT_NE(nullptr, own);
  own->Changed.clear();
  style->SetTextColor(0x0000FF);
  EXPECT_EQ((std::vector<Integer>{7}), own->Changed);
  TRecordingStyles user(nullptr);
  EXPECT_TRUE(user.CanUseSheet(a));
  // Taking a sheet is itself a change and is reported once for each index the sheet has an entry
  // for.
  user.AssignSheet(a);
  EXPECT_EQ((std::vector<Integer>{7}), user.Changed);  // the sheet's indexes
  user.Changed.clear();
  // The notice goes from the style to the sheet's own styles object and from there to the user of
  // the sheet, which has no entry of its own for 7.
  style->SetColor(0x00FF00);
  EXPECT_EQ((std::vector<Integer>{7}), user.Changed);  // through the sheet
  // A's styles follow B: B may not then follow A.
  a->Styles()->AssignSheet(b);
  EXPECT_EQ(b, a->Styles()->StyleSheet());
  EXPECT_FALSE(b->Styles()->CanUseSheet(a));
  // The assignment is refused without an exception and leaves the sheet empty. Followed in a
  // circle, a change would be passed on without end.
  b->Styles()->AssignSheet(a);
  EXPECT_EQ(nullptr, b->Styles()->StyleSheet());
  EXPECT_FALSE(a->Styles()->CanUseSheet(a));  // its own sheet
  TcxCustomStyles plain(nullptr);
  EXPECT_FALSE(plain.CanUseSheet(a));  // a sheet of another styles class
  EXPECT_TRUE(plain.CanUseSheet(nullptr));
  // A sheet that goes detaches its users.
  TRecordingStyles copy(nullptr);
  // Assign takes over the link to the sheet, so the copy is one more user that must be detached
  // when the sheet goes.
  copy.Assign(&user);
  EXPECT_EQ(a, copy.StyleSheet());
  delete a;
  EXPECT_EQ(nullptr, user.StyleSheet());
  EXPECT_EQ(nullptr, copy.StyleSheet());
  // Only the second sheet is left, so the deleted one has also taken itself out of the repository.
  EXPECT_EQ(1, repository->StyleSheetCount());
}

TEST(StylesTest, SheetCaptionAndParents) {
  TComponent form(nullptr);
  auto* repository = new TcxStyleRepository(&form);
  auto* sheet = new TcxCustomStyleSheet(&form);
  sheet->SetName("Sheet1");
  EXPECT_EQ("Sheet1", sheet->Caption());
  sheet->SetCaption("SHEET1");  // its own name in another case: nothing stored
  EXPECT_EQ("Sheet1", sheet->Caption());
  // A caption that merely follows the name is not written, so renaming the sheet later changes its
  // caption too.
  EXPECT_FALSE(IsStoredProp(sheet, GetPropInfo(sheet, "Caption")));
  sheet->SetCaption("Blue");
  EXPECT_EQ("Blue", sheet->Caption());
  EXPECT_TRUE(IsStoredProp(sheet, GetPropInfo(sheet, "Caption")));
  EXPECT_FALSE(sheet->BuiltIn());
  sheet->SetParentComponent(repository);
  EXPECT_EQ(repository, sheet->GetParentComponent());
  // Only a repository can be the parent of a sheet or a style; another component raises the cast
  // error.
  EXPECT_THROW(sheet->SetParentComponent(&form), EInvalidCast);
  auto* style = new TcxStyle(&form);
  EXPECT_THROW(style->SetParentComponent(&form), EInvalidCast);
  style->SetParentComponent(repository);
  EXPECT_TRUE(style->HasParent());
  std::vector<TComponent*> children;
  repository->GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
  // Styles come before sheets although the sheet joined the repository first, so a sheet's entries
  // can refer to styles already written.
  EXPECT_EQ((std::vector<TComponent*>{style, sheet}), children);
  delete repository;  // frees its styles and sheets
  // The form owned the style and the sheet too; an empty form shows that they left its list when
  // the repository freed them.
  EXPECT_EQ(0, form.ComponentCount());
}

TEST(StylesTest, StreamsOnlyAssignedValues) {
  TStyleRoot form(nullptr);
  form.SetName("Form1");
  auto* repository = new TcxStyleRepository(&form);
  repository->SetName("Repository");
  // The form is the owner and the repository the parent, as for components placed on a form.
  auto* plain = repository->NewStyleOwned(TcxStyle::StaticClass(), &form);
  plain->SetName("Plain");
  auto* red = static_cast<TcxStyle*>(repository->NewStyleOwned(TcxStyle::StaticClass(), &form));
  red->SetName("Red");
  red->SetColor(0x0000FF);
  String text = WriteComponentToText(&form);
  size_t plainAt = text.find("object Plain");
  size_t redAt = text.find("object Red");
  ASSERT_NE(String::npos, plainAt);
  ASSERT_NE(String::npos, redAt);
  // Cuts out the text of the unassigned style alone, which works because it is written before the
  // red one. Without the cut the colour of the red style would be found.
  String plainText = text.substr(plainAt, redAt - plainAt);
  EXPECT_EQ(String::npos, plainText.find("Color"));
  EXPECT_EQ(String::npos, plainText.find("Font"));
  EXPECT_NE(String::npos, text.substr(redAt).find("Color"));
  EXPECT_NE(String::npos, text.find("PixelsPerInch = 96"));
}

TEST(StylesTest, ScalesFontsWrittenAtAnotherResolution) {
  TcxStyleRepository repository(nullptr);
  EXPECT_EQ(-11, repository.ScaleValue(-11));  // not scalable
  repository.SetScalable(true);
  EXPECT_EQ(-11, repository.ScaleValue(-11));  // no resolution read
  repository.SetPixelsPerInch(96);
  EXPECT_EQ(-11, repository.ScaleValue(-11));  // the screen's own
  repository.SetPixelsPerInch(72);
  EXPECT_EQ(-15, repository.ScaleValue(-11));  // -14.67 rounds to -15 on a 96 dpi screen
  repository.SetPixelsPerInch(120);
  // -11 x 96 / 120 is -8.8, which rounds away from zero to -9.
  EXPECT_EQ(-9, repository.ScaleValue(-11));
}

}  // namespace

namespace {

TEST(StylesTest, ReadsARepositoryAndScalesItsFonts) {
  // as after the start-up: the style classes in the controls' group, that group active (the
  // grouping lasts the process, so the test makes it whether or not another test did)
  InitializecxStyles();
  ActivateClassGroup(TControl::StaticClass());
  // The reader finds classes by the names in the text, so each class that occurs there must be
  // registered first.
  RegisterClasses({TStyleRoot::StaticClass(), TcxStyleRepository::StaticClass(), TcxStyle::StaticClass(),
                   TcxCustomStyleSheet::StaticClass()});
  String text;
  {
    // The inner block destroys the written form before the text is read, so every component
    // checked later can only come from the text.
    TStyleRoot form(nullptr);
    form.SetName("Form1");
    auto* repository = new TcxStyleRepository(&form);
    repository->SetName("Repository");
    repository->SetScalable(true);
    auto* style = static_cast<TcxStyle*>(repository->NewStyleOwned(TcxStyle::StaticClass(), &form));
    style->SetName("Big");
    TFont font;
    font.SetHeight(-11);
    style->SetFont(&font);
    auto* coloured = static_cast<TcxStyle*>(repository->NewStyleOwned(TcxStyle::StaticClass(), &form));
    coloured->SetName("Coloured");
    coloured->SetColor(0x00FF00);
    auto* sheet = repository->NewStyleSheetOwned(TcxCustomStyleSheet::StaticClass(), &form);
    sheet->SetName("Sheet");
    text = WriteComponentToText(&form);
  }
  EXPECT_NE(String::npos, text.find("BuiltIn = False"));
  // Makes the text look as if it had been written on a 120 dpi screen, which gives the reading
  // something to scale.
  text = StringReplace(text, "PixelsPerInch = 96", "PixelsPerInch = 120", {rfReplaceAll});
  TStyleRoot copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* repository = dynamic_cast<TcxStyleRepository*>(copy.FindComponent("Repository"));
  ASSERT_NE(nullptr, repository);
  // The resolution read is kept as it was; only the font heights are converted.
  EXPECT_EQ(120, repository->PixelsPerInch());
  ASSERT_EQ(2, repository->StyleCount());
  ASSERT_EQ(1, repository->StyleSheetCount());
  auto* style = dynamic_cast<TcxStyle*>(copy.FindComponent("Big"));
  ASSERT_NE(nullptr, style);
  EXPECT_EQ(-9, style->Font()->Height());  // -11 at 120 dpi is -8.8 at 96
  EXPECT_EQ(TcxStyleValues{svFont}, style->AssignedValues());
  // a style read without a font keeps its bits: scaling its font assigns none
  auto* coloured = dynamic_cast<TcxStyle*>(copy.FindComponent("Coloured"));
  ASSERT_NE(nullptr, coloured);
  EXPECT_EQ(TcxStyleValues{svColor}, coloured->AssignedValues());
  String again = WriteComponentToText(&copy);
  size_t at = again.find("object Coloured");
  ASSERT_NE(String::npos, at);
  // The search stops at the end of this object, so a font of another style cannot be mistaken for
  // its own.
  EXPECT_EQ(String::npos, again.substr(at, again.find("end", at) - at).find("Font"));
  // Registrations and the active group outlast the test, so they are undone here to keep other
  // tests from finding these classes.
  UnRegisterClasses({TStyleRoot::StaticClass(), TcxStyleRepository::StaticClass(), TcxStyle::StaticClass(),
                     TcxCustomStyleSheet::StaticClass()});
  FinalizecxStyles();
  ActivateClassGroup(TPersistent::StaticClass());
}

}  // namespace

namespace {

TEST(StylesTest, StartUpRegistersTheStyle) {
  InitializecxClasses();
  InitializecxStyles();
  // The style classes belong to the controls' group, which the class library's start-up activates.
  EXPECT_EQ(TControl::StaticClass(), ClassGroupOf(TcxStyle::StaticClass()));
  EXPECT_EQ(TControl::StaticClass(), ClassGroupOf(TcxStyleRepository::StaticClass()));
  EXPECT_EQ(TControl::StaticClass(), ClassGroupOf(TcxComponent::StaticClass()));
  ActivateClassGroup(TControl::StaticClass());
  EXPECT_EQ(TcxStyle::StaticClass(), GetClass("TcxStyle"));
  FinalizecxStyles();
  // Shows that the clean-up really takes the name away; a later test that looks the class up has
  // to run the start-up again.
  EXPECT_EQ(nullptr, GetClass("TcxStyle"));
  ActivateClassGroup(TPersistent::StaticClass());
}

}  // namespace
