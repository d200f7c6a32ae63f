/*
 * Checks the skin object model on its own: named groups, elements, colours and properties, the way
 * a change climbs from a part to its skin and out to the listeners and the change event, and how
 * skins are compared, copied and constructed. Most tests build a small skin or a lone element by
 * hand; the copying ones fill a skin from the SmallSkin data through ReadSkin and compare what
 * WriteSkin produces. Announcements are observed through a counting listener, attached once the
 * parts a test needs are in place.
 */
#include "SkinFixtures.h"

#include <gtest/gtest.h>

using namespace skinfixtures;

namespace {

class SkinModelTest : public ::testing::Test {
protected:
  void SetUp() override { dxSkinsCoreLoad(); }
};

// Counts announcements and, when OnChanged is set, runs it inside the announcement, which lets a
// test log the order of calls or change the skin while it is being announced.
struct Listener : IdxSkinChangeListener {
  int Count = 0;
  std::function<void(TdxSkin*)> OnChanged;
  void SkinChanged(TdxSkin* skin) override {
    ++Count;
    if (OnChanged) OnChanged(skin);
  }
};

TEST_F(SkinModelTest, LookupFindsWhatWasJustAdded) {
  TdxSkin skin("S");
  TdxSkinControlGroup* g = skin.AddGroup("Common");
  g->AddElement("Header");
  // A lookup leaves the list sorted, so an element added after one has to be found by the next as
  // well; asking between the two adds covers that.
  EXPECT_TRUE(g->GetElementByName("Header"));
  TdxSkinElement* button = g->AddElement("Button");
  EXPECT_EQ(g->GetElementByName("Button"), button);
  EXPECT_EQ(g->GetElementByName("Missing"), nullptr);
  EXPECT_EQ(g->GetElementByName("button"), nullptr); // case-sensitive
  EXPECT_EQ(skin.GetGroupByName("Common"), g);
  EXPECT_EQ(button->Group(), g);
  EXPECT_EQ(g->Skin(), &skin);
  TdxSkinColor* c = skin.AddColor("ContentColor", 0x123456);
  EXPECT_EQ(skin.GetColorByName("ContentColor"), c);
  EXPECT_EQ(c->Value(), 0x123456);
}

TEST_F(SkinModelTest, CollationIsStableAndCaseSensitive) {
  TdxSkin skin("S");
  const char* names[] = {"b", "Button", "B", "a", "A", "button", "Buttons", "_x", "2"};
  for (const char* n : names) skin.AddGroup(n);
  for (const char* n : names) {
    ASSERT_TRUE(skin.GetGroupByName(n)) << n;
    EXPECT_EQ(skin.GetGroupByName(n)->Name(), n);
  }
  // A lookup sorts the lists in place: the skin then writes its groups in name order.
  std::vector<String> order;
  for (int i = 0; i < skin.GroupCount(); ++i) order.push_back(skin.Groups(i)->Name());
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(CompareSkinObjectsByName(order[i - 1], order[i]), 0) << order[i - 1] << " " << order[i];
  // By character code "B" (66) would come before "a" (97). The -1 shows letters ordered across
  // case, and the check of "a" against "A" shows that case still tells two names apart.
  EXPECT_EQ(CompareSkinObjectsByName("a", "B"), -1);
  EXPECT_EQ(CompareSkinObjectsByName("B", "a"), 1);
  EXPECT_NE(CompareSkinObjectsByName("a", "A"), 0);
  EXPECT_EQ(CompareSkinObjectsByName("Same", "Same"), 0);
}

TEST_F(SkinModelTest, DuplicateNamesAreAllowedAndOneIsFound) {
  TdxSkinControlGroup g(nullptr, "G");
  TdxSkinElement* first = g.AddElement("Twin");
  TdxSkinElement* second = g.AddElement("Twin");
  TdxSkinElement* found = g.GetElementByName("Twin");
  // Either twin is a right answer: equal names compare as 0, so code that adds duplicates can't
  // count on getting the first one back.
  EXPECT_TRUE(found == first || found == second);
  EXPECT_EQ(g.ElementCount(), 2);
}

TEST_F(SkinModelTest, AddingAndDeletingPropertiesColoursAndElements) {
  TdxSkin skin("S");
  TdxSkinControlGroup* g = skin.AddGroup("G");
  TdxSkinElement* e = g->AddElement("E");
  TdxSkinProperty* p = e->AddProperty("Offset", FindSkinPropertyClass("TdxSkinIntegerProperty"));
  EXPECT_EQ(p->Owner(), e);
  EXPECT_EQ(e->GetPropertyByName("Offset"), p);
  TdxSkinColor* c = skin.AddColor("C", 1);
  Listener listener;
  skin.AddListener(&listener);

  EXPECT_FALSE(g->DeleteProperty(c));   // not the group's
  EXPECT_TRUE(skin.DeleteProperty(c));  // the skin also looks in its colours
  EXPECT_EQ(skin.GetColorByName("C"), nullptr);
  EXPECT_TRUE(e->DeleteProperty(p));
  EXPECT_EQ(e->PropertyCount(), 0);
  EXPECT_TRUE(g->DeleteProperty(e));    // and a group in its elements
  EXPECT_EQ(g->ElementCount(), 0);
  // One announcement for each of the three deletions that succeeded; the one the group refused is
  // silent.
  EXPECT_EQ(listener.Count, 3);
  EXPECT_THROW(FindSkinPropertyClass("TdxSkinPointProperty"), EClassNotFound);
}

// The skin's listeners hear of a change before the skin's own change event.
TEST_F(SkinModelTest, ListenersHearAChangeBeforeTheSkinsOwnEvent) {
  TdxSkin skin("S");
  auto* prop = static_cast<TdxSkinIntegerProperty*>(
      skin.AddGroup("G")->AddElement("E")->AddProperty("I", TdxSkinIntegerProperty::ClassInfo()));
  std::vector<std::string> log;
  Listener listener;
  listener.OnChanged = [&](TdxSkin*) { log.push_back("listener"); };
  skin.AddListener(&listener);
  skin.SetOnChange([&](TObject*) { log.push_back("event"); });
  prop->SetValue(7);
  // A painter info that rebinds on a skin change is such a listener, so a handler of the skin's
  // event runs when the bindings are already renewed. With the order reversed it would read the
  // old ones.
  EXPECT_EQ(log, (std::vector<std::string>{"listener", "event"}));
  skin.RemoveListener(&listener);
}

TEST_F(SkinModelTest, ChangesClimbToTheSkinAndItsListeners) {
  TdxSkin skin("S");
  TdxSkinElement* e = skin.AddGroup("G")->AddElement("E");
  auto* prop = static_cast<TdxSkinIntegerProperty*>(e->AddProperty("I", TdxSkinIntegerProperty::ClassInfo()));
  Listener listener;
  skin.AddListener(&listener);
  skin.AddListener(&listener); // listed once
  int skinEvents = 0;
  skin.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &skin);
    ++skinEvents;
  });

  struct Step {
    const char* what;
    std::function<void()> change;
    int notifications;
  };
  // The steps share one skin and run in order: the second SetValue(5) is silent only because the
  // first has stored 5. Setters differ on unchanged values: the typed property, alpha and content
  // offset stay silent, while the element's colour and text colour announce even the value they
  // already hold.
  const Step steps[] = {
      {"typed property to a new value", [&] { prop->SetValue(5); }, 1},
      {"typed property to the same value", [&] { prop->SetValue(5); }, 0},
      {"element colour to the same value", [&] { e->SetColor(e->Color()); }, 1},
      {"element text colour to the same value", [&] { e->SetTextColor(e->TextColor()); }, 1},
      {"alpha unchanged", [&] { e->SetAlpha(255); }, 0},
      {"alpha", [&] { e->SetAlpha(100); }, 1},
      {"image stretch", [&] { e->Image()->SetStretch(smTile); }, 1},
      {"image margins", [&] { e->Image()->Margins()->AssignRect({1, 1, 1, 1}); }, 1},
      {"glyph states", [&] { e->Glyph()->SetStates({esHot}); }, 1},
      {"border colour", [&] { e->Borders()->Left()->SetColor(0xFF); }, 1},
      {"content offset", [&] { e->ContentOffset()->AssignRect({1, 2, 3, 4}); }, 1},
      {"content offset unchanged", [&] { e->ContentOffset()->AssignRect({1, 2, 3, 4}); }, 0},
      {"min size", [&] { e->MinSize()->SetSize({3, 3}); }, 1},
      {"image count", [&] { e->SetImageCount(3); }, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    int before = listener.Count, eventsBefore = skinEvents;
    s.change();
    EXPECT_EQ(listener.Count - before, s.notifications);
    EXPECT_EQ(skinEvents - eventsBefore, s.notifications);
  }
  skin.RemoveListener(&listener);
  prop->SetValue(6);
  // Eleven announcing steps in the table and the SetValue(6) after them make 12; the event needs
  // no listener to fire.
  EXPECT_EQ(skinEvents, 12);
}

TEST_F(SkinModelTest, UpdateBracketsNotifyOnceAtTheOutermostEnd) {
  TdxSkin skin("S");
  TdxSkinElement* e = skin.AddGroup("G")->AddElement("E");
  Listener listener;
  skin.AddListener(&listener);
  skin.BeginUpdate();
  skin.BeginUpdate();
  e->SetColor(1);
  skin.AddColor("C", 2);
  skin.EndUpdate();
  EXPECT_EQ(listener.Count, 0);
  skin.EndUpdate();
  EXPECT_EQ(listener.Count, 1);
  skin.EndUpdate(); // unbalanced: nothing
  EXPECT_EQ(listener.Count, 1);
  skin.BeginUpdate();
  e->SetColor(3);
  // CancelUpdate closes the bracket and drops the announcement: the count stays at 1 although a
  // colour was set inside.
  skin.CancelUpdate();
  EXPECT_EQ(listener.Count, 1);
}

TEST_F(SkinModelTest, ChangesMadeByListenersAreNotAnnouncedAgain) {
  TdxSkin skin("S");
  TdxSkinControlGroup* g = skin.AddGroup("G");
  Listener first, second;
  // Adding an element is a change in itself, made here in the middle of an announcement. The
  // counts of 1 below show that it reaches neither listener a second time, so a listener that adds
  // missing parts does not set off a loop.
  first.OnChanged = [&](TdxSkin*) {
    if (!g->GetElementByName("Placeholder")) g->AddElement("Placeholder");
  };
  skin.AddListener(&first);
  skin.AddListener(&second);
  g->AddElement("E");
  EXPECT_EQ(first.Count, 1);
  EXPECT_EQ(second.Count, 1);
  EXPECT_TRUE(g->GetElementByName("Placeholder"));
  EXPECT_EQ(skin.UpdateCount(), 0);
}

TEST_F(SkinModelTest, ImageCountIsAtLeastOne) {
  TdxSkinElement e(nullptr, "E");
  for (int value : {0, -3}) {
    e.SetImageCount(value);
    // Zero and negative counts become 1. The picture is shared out among states times images, so a
    // count of 0 would leave no frame to measure.
    EXPECT_EQ(e.ImageCount(), 1);
  }
  e.SetImageCount(4);
  EXPECT_EQ(e.ImageCount(), 4);
}

TEST_F(SkinModelTest, FrameLayout) {
  TdxSkinElement e(nullptr, "Button");
  TdxSkinImage* image = e.Image();
  image->SetPictureData(FakePng(36, 138));
  image->SetImageLayout(ilVertical);
  image->SetStates({esNormal, esHot, esPressed, esDisabled, esActive, esChecked});
  EXPECT_EQ(image->StateCount(), 6);
  // Six states stacked in 138 pixels give 138 / 6 = 23 for each. esChecked holds place 5, counted
  // from 0, so its frame runs from 5 * 23 = 115 to 138.
  EXPECT_EQ(image->FrameSize().cx, 36);
  EXPECT_EQ(image->FrameSize().cy, 23);
  TRect r = image->FrameRect(0, esChecked);
  EXPECT_EQ(r.top, 115);
  EXPECT_EQ(r.bottom, 138);
  EXPECT_EQ(image->ResolveState(esFocused), esNormal);
  r = image->FrameRect(0, esFocused);
  EXPECT_EQ(r.top, 0);

  // Two image sets: the second lies StateCount frames further.
  image->SetPictureData(FakePng(36, 276));
  e.SetImageCount(2);
  EXPECT_EQ(image->FrameSize().cy, 23);
  r = image->FrameRect(1, esHot);
  EXPECT_EQ(r.top, 6 * 23 + 23);
  EXPECT_EQ(image->FrameRect(-1, esHot).top, 23); // negative indexes use the first set

  // Side by side.
  image->SetImageLayout(ilHorizontal);
  image->SetPictureData(FakePng(120, 10));
  image->SetStates({esNormal, esHot});
  // The image count of 2 still holds, so 120 / (2 states * 2 images) = 30. esHot of the second
  // image is frame 1 * 2 + 1 = 3, which begins at 90.
  EXPECT_EQ(image->FrameSize().cx, 30);
  r = image->FrameRect(1, esHot);
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.right, 120);

  // Without states the picture is one frame, and a state stays as asked.
  image->SetStates({});
  // The image count of 2 does not split a picture without states: the width is 120, not 60.
  EXPECT_EQ(image->FrameSize().cx, 120);
  EXPECT_EQ(image->ResolveState(esPressed), esPressed);
}

TEST_F(SkinModelTest, Descriptions) {
  TdxSkinElement e(nullptr, "E");
  struct Case {
    TdxSkinPropertyClass cls;
    const char* text;
  };
  const Case cases[] = {{TdxSkinIntegerProperty::ClassInfo(), "Integer"}, {TdxSkinBooleanProperty::ClassInfo(), "Boolean"},
                        {TdxSkinColor::ClassInfo(), "Color"},             {TdxSkinRectProperty::ClassInfo(), "Rect"},
                        {TdxSkinSizeProperty::ClassInfo(), "Size"},       {TdxSkinStringProperty::ClassInfo(), "String"}};
  for (const Case& c : cases) EXPECT_EQ(e.AddProperty("P", c.cls)->Description(), c.text);
  EXPECT_EQ(e.Borders()->Description(), "Borders");
  EXPECT_EQ(e.Borders()->Left()->Description(), "Border");
}

TEST_F(SkinModelTest, Comparisons) {
  TdxSkinBorders a(nullptr, "Borders"), b(nullptr, "Borders");
  EXPECT_TRUE(a.IsEqual(&b));
  b.Left()->SetColor(0x10);
  EXPECT_FALSE(a.IsEqual(&b));

  TdxSkinIntegerProperty i1(nullptr, "X"), i2(nullptr, "X"), i3(nullptr, "Y");
  TdxSkinColor c1(nullptr, "X");
  EXPECT_TRUE(i1.IsEqual(&i2));
  EXPECT_FALSE(i1.IsEqual(&i3)); // another name
  EXPECT_FALSE(i1.IsEqual(&c1)); // another class
  i2.SetValue(1);
  EXPECT_FALSE(i1.IsEqual(&i2));

  TdxSkinElement e1(nullptr, "E"), e2(nullptr, "E");
  EXPECT_TRUE(e1.SameAs(&e2));
  e2.Image()->SetPictureData(FakePng(4, 4));
  EXPECT_FALSE(e1.SameAs(&e2));
  e1.Image()->SetPictureData(FakePng(4, 4));
  EXPECT_TRUE(e1.SameAs(&e2));
  e1.AddProperty("P", TdxSkinIntegerProperty::ClassInfo());
  EXPECT_FALSE(e1.SamePropertiesAs(&e2));
}

TEST_F(SkinModelTest, AssignAppendsAndCloneIsTheSame) {
  TdxSkin source("Source");
  ReadSkin(source, SmallSkin(1.02).Data());
  TdxSkin target("Target");
  target.AddColor("Existing", 7);
  Listener listener;
  target.AddListener(&listener);
  target.Assign(&source);
  EXPECT_EQ(listener.Count, 1);
  EXPECT_EQ(target.ColorCount(), 3); // kept and appended
  EXPECT_EQ(target.GetColorByName("Existing")->Value(), 7);
  EXPECT_EQ(target.PropertyCount(), 6);
  TdxSkinElement* a = source.GetGroupByName("Common")->GetElementByName("Button");
  TdxSkinElement* b = target.GetGroupByName("Common")->GetElementByName("Button");
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->SameAs(b));
  // The copy's chain of owners must lead to the target, or its later changes would climb to the
  // wrong skin.
  EXPECT_EQ(b->Group()->Skin(), &target);

  std::unique_ptr<TdxSkin> clone(source.CloneSkin());
  EXPECT_EQ(WriteSkin(*clone), WriteSkin(source));

  // Assigning an unrelated class fails.
  TdxSkinIntegerProperty i(nullptr, "I");
  TdxSkinColor c(nullptr, "C");
  EXPECT_THROW(i.Assign(&c), Exception);
}

// A skin of a class of its own, copied through the class's own constructor.
class OwnSkin : public TdxSkin {
public:
  using TdxSkin::TdxSkin;

protected:
  // Cloning gets its blank object from this hook. A skin class that does not override it is cloned
  // as the class it inherits the hook from, and loses its own type.
  TdxSkinCustomPersistentObject* NewInstance(TPersistent*, const String& AName) const override { return new OwnSkin(AName); }
};

TEST_F(SkinModelTest, ClonesKeepTheSkinsClass) {
  OwnSkin source("Source");
  ReadSkin(source, SmallSkin(1.02).Data());
  std::unique_ptr<TdxSkin> clone(source.CloneSkin());
  EXPECT_TRUE(dynamic_cast<OwnSkin*>(clone.get()));
  // The constructor was given "Source", but reading the data replaced the name, and the clone
  // carries the one read.
  EXPECT_EQ(clone->Name(), "Fixture");
  EXPECT_EQ(WriteSkin(*clone), WriteSkin(source));
  std::unique_ptr<TdxSkinCustomPersistentObject> object(source.CloneObject());
  EXPECT_TRUE(dynamic_cast<OwnSkin*>(object.get()));
}

// A skin class that reads its resource its own way: the skin's construction asks this class's
// reader, whether the program finishes the skin itself or just uses it.
class OwnReaderSkin : public TdxSkin {
public:
  using TdxSkin::TdxSkin;
  std::vector<std::string> Read;

  void ReadFromResource(HINSTANCE) override {
    Read.push_back("own");
    ReadSkin(*this, SmallSkin(1.02).Data());
  }

protected:
  TdxSkinCustomPersistentObject* NewInstance(TPersistent*, const String& AName) const override {
    return new OwnReaderSkin(AName);
  }
};

TEST_F(SkinModelTest, ASkinsConstructionReadsThroughTheReaderOfItsClass) {
  for (bool Finished : {true, false}) {
    // In C++ a virtual call made while a base constructor runs does not reach the derived
    // override, and the Read list does not exist yet either. The reading therefore has to wait
    // until the object is whole: MakeSkin finishes it at once, while the skin from make_unique
    // must have been read by its first use, the Name() call below.
    auto made = Finished ? MakeSkin<OwnReaderSkin>("NoSuchResource", nullptr, true)
                         : std::make_unique<OwnReaderSkin>("NoSuchResource", nullptr, true);
    OwnReaderSkin& skin = *made;
    EXPECT_EQ(skin.Name(), "Fixture") << Finished;
    EXPECT_GT(skin.GroupCount(), 0) << Finished;
    skin.AfterConstruction();  // once only
    EXPECT_EQ(skin.Read, std::vector<std::string>{"own"}) << Finished;
  }
  // without loading nothing is read
  OwnReaderSkin bare("Bare");
  EXPECT_EQ(bare.GroupCount(), 0);
  EXPECT_TRUE(bare.Read.empty());
}

TEST_F(SkinModelTest, ImageNamesAndAssign) {
  TdxSkin skin("S");
  TdxSkinElement* e = skin.AddGroup("Common")->AddElement("Button");
  EXPECT_EQ(e->ImagePartName(e->Image()), "Button_Image.png");
  EXPECT_EQ(e->ImagePartName(e->Glyph()), "Button_Glyph.png");
  EXPECT_EQ(e->Image()->SourceName(), ""); // empty image
  e->Image()->SetPictureData(FakePng(2, 2));
  EXPECT_EQ(e->Image()->SourceName(), "Common\\Button_Image.png");

  TdxSkinElement other(nullptr, "Other");
  other.Glyph()->SetStretch(smNoResize);
  other.Glyph()->Assign(e->Image());
  EXPECT_EQ(other.Glyph()->SourceName(), "Common\\Button_Image.png");
  // Assign takes over the stretch mode with the picture, so the smNoResize set above is gone.
  EXPECT_EQ(other.Glyph()->Stretch(), smStretch);
  other.Glyph()->Assign(e->Glyph()); // an empty source empties the image
  EXPECT_TRUE(other.Glyph()->Empty());
}

TEST_F(SkinModelTest, EmptyElementStandsInForMissingOnes) {
  // A missing element is replaced by an object of a class of its own, so code that paints can call
  // through the result without testing for null; a real element comes back as it is.
  TdxSkinElement* empty = SkinElementOrEmpty(nullptr);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(dynamic_cast<TdxSkinEmptyElement*>(empty));
  TdxSkinElement e(nullptr, "E");
  EXPECT_EQ(SkinElementOrEmpty(&e), &e);
}

} // namespace
