/*
 * Tests how TcxLookAndFeel objects settle on a kind, a native style, a skin and from these a
 * painter, and how changes travel from a master to its followers. A look and feel without a master
 * of its own follows a shared root, which TcxLookAndFeelController objects change. Listener
 * classes record the notices, so the tests can check their number, content and order. Further
 * tests cover skin registration, system colour notifiers, the skin-support marker and the
 * streaming of locally assigned values.
 */
#include "PainterTestUtil.h"

#include "Streaming.h"
#include "TypInfo.h"
#include "cxControls.h"
#include "cxScrollBar.h"

#include <functional>
#include <vector>

namespace {

// A skin painter as a skin unit registers it.
class TTestSkinPainter : public TcxOffice11LookAndFeelPainter {};

// Records what a master tells it; like a control, it leaves the masters it still listens to when it
// goes, so a look and feel that outlives it never calls it.
class TRecordingListener : public IcxLookAndFeelChangeListener {
public:
  TRecordingListener() = default;
  // A copy would hold the same FMasters without being registered itself, and its destructor would
  // unregister from masters that never knew it.
  TRecordingListener(const TRecordingListener&) = delete;
  TRecordingListener& operator=(const TRecordingListener&) = delete;
  ~TRecordingListener() override {
    for (TcxLookAndFeel* master : FMasters) master->UnregisterChangeListener(this);
  }
  // Registers and remembers the master in one step. A direct RegisterChangeListener call would
  // leave the destructor unaware of that master.
  void Listen(TcxLookAndFeel& AMaster) {
    AMaster.RegisterChangeListener(this);
    FMasters.push_back(&AMaster);
  }
  TObject* GetObject() override { return nullptr; }
  void MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues) override {
    Changes.push_back(AChangedValues);
  }
  void MasterDestroying(TcxLookAndFeel* Sender) override {
    Destroying.push_back(Sender);
    // The master is going away, so it is forgotten here. Otherwise the destructor would call into
    // a destroyed object.
    std::erase(FMasters, Sender);
  }
  // One entry per notice, so the size tells how often the listener was told and each set tells
  // what changed.
  std::vector<TcxLookAndFeelValues> Changes;
  std::vector<TcxLookAndFeel*> Destroying;

private:
  // Not owned. Holds the masters that were listened to and have not announced their end.
  std::vector<TcxLookAndFeel*> FMasters;
};

// Leaves its master's listener list while it is told of a change.
class TLeavingListener : public TRecordingListener {
public:
  explicit TLeavingListener(TcxLookAndFeel* AMaster) : FMaster(AMaster) {}
  void MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override {
    TRecordingListener::MasterChanged(Sender, AChangedValues);
    // Unregisters in the middle of the master's notification loop, after the change has been
    // recorded. FMasters still lists the master, so the base destructor unregisters once more.
    FMaster->UnregisterChangeListener(this);
  }

private:
  TcxLookAndFeel* FMaster;
};

class LookAndFeelTest : public TPainterTest {};

TEST_F(LookAndFeelTest, ControllerKindRestylesFollowersUnlessTheirKindIsLocal) {
  TcxLookAndFeel follower(nullptr), local(nullptr);
  // Setting a kind makes it a local value, which shields this object from the root's kind.
  local.SetKind(lfFlat);
  // Declared after the objects they listen to, so they are destroyed first and can still
  // unregister.
  TRecordingListener followerListener, localListener;
  followerListener.Listen(follower);
  localListener.Listen(local);
  // With nothing assigned, the kind comes from the root, which starts as lfUltraFlat.
  EXPECT_EQ(follower.ActivePainter(), TcxUltraFlatLookAndFeelPainter::Instance());

  TcxLookAndFeelController controller(nullptr);
  controller.SetKind(lfOffice11);

  EXPECT_EQ(follower.Kind(), lfOffice11);
  EXPECT_EQ(follower.ActivePainter(), TcxOffice11LookAndFeelPainter::Instance());
  // Exactly one notice, naming the kind and nothing else.
  ASSERT_EQ(followerListener.Changes.size(), 1u);
  EXPECT_EQ(followerListener.Changes[0], TcxLookAndFeelValues{lfvKind});
  // The local kind does not follow: its listeners hear an empty change at most.
  EXPECT_EQ(local.Kind(), lfFlat);
  EXPECT_EQ(local.ActivePainter(), TcxFlatLookAndFeelPainter::Instance());
  for (const auto& change : localListener.Changes) EXPECT_TRUE(change.Empty());
}

TEST_F(LookAndFeelTest, NativeStyleSelectsTheNativePainterOnlyWhereThemesAnswer) {
  TcxLookAndFeel lookAndFeel(nullptr);
  // A kind other than the root's default, so the fallback painter below can be told from that of
  // an object which merely follows the root.
  lookAndFeel.SetKind(lfStandard);
  lookAndFeel.SetNativeStyle(true);
  // Visual styles count as active, so the empty kind set selects the native painter ...
  EXPECT_EQ(lookAndFeel.Painter(), TcxWinXPLookAndFeelPainter::Instance());
  // ... but no theme class opens, so a control of one kind gets its kind's painter.
  EXPECT_EQ(lookAndFeel.SelectPainterClass(totScrollBar), TcxStandardLookAndFeelPainter::Instance());
}

TEST_F(LookAndFeelTest, SkinNamesSelectRegisteredPaintersOnly) {
  TTestSkinPainter skin;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("Sky", &skin, nullptr));
  struct TCase {
    const char* Name;
    bool Native;
    TcxCustomLookAndFeelPainterClass Skin;
  };
  // The second row shows that names match regardless of case. The last one combines a registered
  // name with the native style, which wins.
  const TCase cases[] = {
      {"Sky", false, &skin},
      {"sky", false, &skin},
      {"Sea", false, nullptr},   // nobody bears that name
      {"Sky", true, nullptr},    // a native look never takes a skin
  };
  for (const TCase& c : cases) {
    TcxLookAndFeel lookAndFeel(nullptr);
    lookAndFeel.SetKind(lfFlat);
    lookAndFeel.SetNativeStyle(c.Native);
    lookAndFeel.SetSkinName(c.Name);
    EXPECT_EQ(lookAndFeel.SkinPainter(), c.Skin) << c.Name << " native " << c.Native;
    // Without a skin the kind decides the painter. Native rows are left out because there the
    // native style has its say.
    if (!c.Skin && !c.Native) {
      EXPECT_EQ(lookAndFeel.ActivePainter(), TcxFlatLookAndFeelPainter::Instance());
    }
  }
}

// A look and feel of a program's own: it answers its kind and skin painter itself, whatever
// its master holds.
class TOwnAnswersLookAndFeel : public TcxLookAndFeel {
public:
  // The base constructor runs before FKind and FSkin are set, and virtual calls made in it do not
  // reach the overrides below. A painter chosen that early would rest on the base class's answers,
  // so the choice has to be made or renewed later.
  TOwnAnswersLookAndFeel(TPersistent* AOwner, TcxLookAndFeelKind AKind, TcxCustomLookAndFeelPainterClass ASkin)
      : TcxLookAndFeel(AOwner), FKind(AKind), FSkin(ASkin) {}
  // Counts the calls to the skin override. It is mutable because that override is const.
  mutable int SkinAsked = 0;

protected:
  TcxLookAndFeelKind EffectiveKind() const override { return FKind; }
  TcxCustomLookAndFeelPainterClass EffectiveSkinPainter() const override {
    ++SkinAsked;
    return FSkin;
  }

private:
  TcxLookAndFeelKind FKind;
  TcxCustomLookAndFeelPainterClass FSkin;
};

// A descendant's own answers choose its painters from the first use on, however that use comes.
TEST_F(LookAndFeelTest, ADescendantsOwnAnswersChooseItsPaintersFromTheStart) {
  TTestSkinPainter skin;
  TcxLookAndFeel master(nullptr);
  master.SetKind(lfStandard);
  using TFirstUse = std::function<void(TcxLookAndFeel&)>;
  // Three ways to reach the first use: no step in between, attaching to a master, and changes
  // arriving from that master. Each is combined with each case below, giving 3 x 3 = 9 runs.
  const std::pair<const char*, TFirstUse> uses[] = {
      {"asked at once", [](TcxLookAndFeel&) {}},
      {"attached to a master", [&](TcxLookAndFeel& l) { l.AttachToMaster(&master); }},
      {"its master changed", [&](TcxLookAndFeel& l) {
         l.AttachToMaster(&master);
         master.SetNativeStyle(false);
         master.SetKind(lfOffice11);
       }},
  };
  struct TCase {
    TcxLookAndFeelKind Kind;
    TcxCustomLookAndFeelPainterClass Skin;
    TcxCustomLookAndFeelPainterClass Painter;
  } cases[] = {
      {lfFlat, nullptr, TcxFlatLookAndFeelPainter::Instance()},
      {lfOffice11, nullptr, TcxOffice11LookAndFeelPainter::Instance()},
      {lfFlat, &skin, &skin},
  };
  for (const auto& [use, firstUse] : uses)
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(use) + ", kind " + std::to_string(c.Kind) + (c.Skin ? ", skinned" : ""));
      // The third use leaves the master at lfOffice11, so the kind is put back before each run.
      master.SetKind(lfStandard);
      // Built anew for each run, since only a fresh object has a first use. It also goes before
      // the master it may be attached to.
      auto own = std::make_unique<TOwnAnswersLookAndFeel>(nullptr, c.Kind, c.Skin);
      firstUse(*own);
      EXPECT_EQ(own->Kind(), c.Kind);
      EXPECT_EQ(own->SkinPainter(), c.Skin);
      EXPECT_EQ(own->Painter(), c.Painter);
      EXPECT_EQ(own->ActivePainter(), c.Painter);
      // Shows that the override was really consulted. In the rows without a skin, the base class
      // could have given the same null answer.
      EXPECT_GE(own->SkinAsked, 1);
    }
}

TEST_F(LookAndFeelTest, UnregisteringTheSkinMovesMasterAndFollowersBackToTheirKind) {
  TTestSkinPainter skin;
  ExtendedStylePainterRegistry()->RegisterPainter("Sky", &skin, nullptr);
  TcxLookAndFeel master(nullptr), follower(nullptr);
  // Attached before the master gets its kind and skin, so both must reach the follower as changes.
  follower.AttachToMaster(&master);
  master.SetKind(lfStandard);
  master.SetSkinName("Sky");
  EXPECT_EQ(master.ActivePainter(), &skin);
  EXPECT_EQ(follower.ActivePainter(), &skin);

  // Both objects use the painter at this moment. Neither may keep the pointer, and both fall back
  // to lfStandard, the kind set on the master.
  ASSERT_TRUE(ExtendedStylePainterRegistry()->UnregisterPainter("Sky"));
  EXPECT_EQ(master.ActivePainter(), TcxStandardLookAndFeelPainter::Instance());
  EXPECT_EQ(follower.ActivePainter(), TcxStandardLookAndFeelPainter::Instance());
}

TEST_F(LookAndFeelTest, FreeingTheLastControllerResetsTheRoot) {
  TcxLookAndFeel follower(nullptr);
  TRecordingListener listener;
  listener.Listen(follower);
  auto first = std::make_unique<TcxLookAndFeelController>(nullptr);
  auto second = std::make_unique<TcxLookAndFeelController>(nullptr);
  first->SetKind(lfStandard);
  // Both values are set through the first controller but live in the shared root, which is why the
  // follower sees them.
  first->SetNativeStyle(true);
  // Drops the notices caused by the setup, so the count below covers only the release of the
  // controllers.
  listener.Changes.clear();

  second.reset();
  EXPECT_EQ(follower.Kind(), lfStandard) << "one controller still holds the root";
  // The last controller takes the settings with it: the root returns to lfUltraFlat without native
  // style.
  first.reset();
  EXPECT_EQ(CurrentRootLookAndFeel()->Kind(), lfUltraFlat);
  EXPECT_FALSE(CurrentRootLookAndFeel()->NativeStyle());
  EXPECT_EQ(follower.Kind(), lfUltraFlat);
  // Kind and native style are reset together, so the listener hears one notice with both values
  // and not two separate ones.
  ASSERT_EQ(listener.Changes.size(), 1u);
  EXPECT_EQ(listener.Changes[0], (TcxLookAndFeelValues{lfvKind, lfvNativeStyle}));
}

TEST_F(LookAndFeelTest, PainterStylesMapToKindAndNativeStyle) {
  struct TCase {
    TcxLookAndFeelStyle Style;
    bool Native;
    TcxLookAndFeelKind Kind;
  };
  const TCase cases[] = {
      {lfsFlat, false, lfFlat},
      {lfsStandard, false, lfStandard},
      {lfsUltraFlat, false, lfUltraFlat},
      {lfsNative, true, lfOffice11},  // the kind is left as it was
      {lfsOffice11, false, lfOffice11},
  };
  for (const TCase& c : cases) {
    TcxLookAndFeel lookAndFeel(nullptr);
    // The start is lfOffice11, so the lfsNative row can show that the kind stays, while the flat,
    // standard and ultra flat rows must replace it.
    lookAndFeel.SetKind(lfOffice11);
    lookAndFeel.ApplyPainterStyle(c.Style);
    EXPECT_EQ(lookAndFeel.NativeStyle(), c.Native) << int(c.Style);
    EXPECT_EQ(lookAndFeel.Kind(), c.Kind) << int(c.Style);
  }
}

TEST_F(LookAndFeelTest, AttachingTheEffectiveMasterChangesNothing) {
  TcxLookAndFeel master(nullptr), follower(nullptr);
  master.SetKind(lfFlat);
  follower.AttachToMaster(&master);
  TRecordingListener listener;
  listener.Listen(follower);
  // The same master again: no notice goes out, and the count of 1 shows that the follower is not
  // registered twice.
  follower.AttachToMaster(&master);
  EXPECT_TRUE(listener.Changes.empty());
  EXPECT_EQ(master.ChangeListenerCount(), 1);

  TcxLookAndFeel rootFollower(nullptr);
  TRecordingListener rootListener;
  rootListener.Listen(rootFollower);
  // Taken after rootFollower exists, because it already listens to the root without having been
  // attached.
  Integer before = CurrentRootLookAndFeel()->ChangeListenerCount();
  rootFollower.AttachToMaster(nullptr);
  EXPECT_TRUE(rootListener.Changes.empty());
  EXPECT_EQ(CurrentRootLookAndFeel()->ChangeListenerCount(), before);
}

// Attaching nil is not the same as keeping the root: the look and feel registers with the root
// again, so it now hears of the root's changes after those that registered since.
TEST_F(LookAndFeelTest, AttachingNilWhileFollowingTheRootRegistersAgain) {
  TcxLookAndFeel first(nullptr), second(nullptr);
  std::vector<TcxLookAndFeel*> heard;
  // Each handler captures its own object by value, so the log shows who was told and in what
  // order.
  for (TcxLookAndFeel* l : {&first, &second})
    l->SetOnChanged([&heard, l](TcxLookAndFeel*, TcxLookAndFeelValues) { heard.push_back(l); });
  // Moves the first object behind the second in the root's list. Registration order was first,
  // second, and the expected order of notices is second, first.
  first.AttachToMaster(nullptr);
  EXPECT_TRUE(heard.empty()) << "nothing changed, so nothing is told";
  TcxLookAndFeelController controller(nullptr);
  controller.SetKind(lfOffice11);
  EXPECT_EQ(heard, (std::vector<TcxLookAndFeel*>{&second, &first}));
}

TEST_F(LookAndFeelTest, DestroyingAMasterHandsItsFollowersToTheRoot) {
  TcxLookAndFeel follower(nullptr);
  TRecordingListener recorder;
  {
    TcxLookAndFeel master(nullptr);
    master.SetKind(lfFlat);
    follower.AttachToMaster(&master);
    recorder.Listen(master);
    EXPECT_EQ(follower.Kind(), lfFlat);
  }
  ASSERT_EQ(recorder.Destroying.size(), 1u);
  // There is no explicit master any more, so MasterLookAndFeel is null, while EffectiveMaster
  // answers with the root.
  EXPECT_EQ(follower.MasterLookAndFeel(), nullptr);
  EXPECT_EQ(follower.EffectiveMaster(), CurrentRootLookAndFeel());
  EXPECT_EQ(follower.Kind(), lfUltraFlat);
  // A change at the root proves that the follower is registered there and did not just copy the
  // root's values once.
  TcxLookAndFeelController controller(nullptr);
  controller.SetKind(lfStandard);
  EXPECT_EQ(follower.Kind(), lfStandard);
}

TEST_F(LookAndFeelTest, AListenerLeavingDuringANoticeDoesNotMakeTheNextMissIt) {
  TcxLookAndFeel master(nullptr);
  TLeavingListener leaving(&master);
  TRecordingListener after;
  // The leaving listener registers first, so its removal shifts the next one into its place. A
  // plain loop by index would then skip that one.
  leaving.Listen(master);
  after.Listen(master);
  master.SetKind(lfStandard);
  EXPECT_EQ(leaving.Changes.size(), 1u);
  EXPECT_EQ(after.Changes.size(), 1u);
  // Only the second listener remains registered.
  EXPECT_EQ(master.ChangeListenerCount(), 1);
}

// Logs its turn when the system colours change.
class TLoggingNotifier : public TcxSystemPaletteChangedNotifier {
public:
  // The log belongs to the test and must outlive the notifier. The id is what gets written to it.
  TLoggingNotifier(bool APrimary, std::vector<Integer>* ALog, Integer AId)
      : TcxSystemPaletteChangedNotifier(APrimary), FLog(ALog), FId(AId) {}
  void NotifyPaletteChanged() override { FLog->push_back(FId); }

private:
  std::vector<Integer>* FLog;
  Integer FId;
};

TEST_F(LookAndFeelTest, ColourChangesReachPrimaryNotifiersFirstEachListFromLast) {
  // Declared before the notifiers, so it is still there while they are.
  std::vector<Integer> log;
  // Constructing them is all the test does to register them. The order is 1, 2, 3, 4, with 2 and 4
  // primary. Each list runs from its last entry, so the primaries give 4, 2 and the ordinary ones
  // 3, 1.
  TLoggingNotifier ordinary1(false, &log, 1), primary1(true, &log, 2), ordinary2(false, &log, 3),
      primary2(true, &log, 4);
  TcxLookAndFeel lookAndFeel(nullptr);
  TRecordingListener listener;
  listener.Listen(lookAndFeel);
  SetSysColor(COLOR_BTNFACE, RGB(200, 200, 200));
  EXPECT_EQ(log, (std::vector<Integer>{4, 2, 3, 1}));
  // Told by its own notifier and again through the root it follows.
  ASSERT_FALSE(listener.Changes.empty());
  // The number of notices is left open, but each must name lfvNativeStyle alone.
  for (const auto& change : listener.Changes) EXPECT_EQ(change, TcxLookAndFeelValues{lfvNativeStyle});
}

// A control that declares the skin-support marker, and one derived from it.
class TSkinnableProbe : public TCustomControl, public IcxSkinSupport {
  VC_DECLARE_CLASS(TSkinnableProbe, TCustomControl)
public:
  using TCustomControl::TCustomControl;
};
// Records the marker in the class's runtime information, which is what the query works with, as it
// is given a class and no object.
VC_IMPLEMENT_CLASS(TSkinnableProbe) { c.Implements<IcxSkinSupport>(); }
class TDerivedSkinnableProbe : public TSkinnableProbe {
  VC_DECLARE_CLASS(TDerivedSkinnableProbe, TSkinnableProbe)
public:
  using TSkinnableProbe::TSkinnableProbe;
};
// Declares no marker of its own, so a positive answer has to come from the parent class.
VC_IMPLEMENT_CLASS(TDerivedSkinnableProbe) {}

TEST_F(LookAndFeelTest, SkinSupportIsAskedOfClassesThatImplementTheMarker) {
  // The query is made through a replaceable procedure variable, so the test first makes sure that
  // it points to the expected function.
  ASSERT_EQ(ClassSupportsSkinsProc, &ClassSupportsSkins);
  const struct {
    TClass Class;
    bool Supports;
  } cases[] = {
      {TcxScrollBar::StaticClass(), true},
      {TSkinnableProbe::StaticClass(), true},
      {TDerivedSkinnableProbe::StaticClass(), true},  // a descendant
      {TCustomControl::StaticClass(), false},        // an ancestor
      {TcxControl::StaticClass(), false},
      {TWinControl::StaticClass(), false},
      {nullptr, false},
  };
  // The null class is a valid question with the answer false. The message has to guard against it
  // before reading ClassName.
  for (const auto& c : cases)
    EXPECT_EQ(ClassSupportsSkinsProc(c.Class), c.Supports) << (c.Class ? c.Class->ClassName : "nil");
}

// A component that streams a look and feel.
class TLookAndFeelHolder : public TComponent {
  VC_DECLARE_CLASS(TLookAndFeelHolder, TComponent)
public:
  // The look and feel is a member whose owner is the component itself, so both live and die
  // together.
  explicit TLookAndFeelHolder(TComponent* AOwner) : TComponent(AOwner), FLookAndFeel(this) {}
  // The getter is const, yet its callers change the object through the pointer, hence the cast.
  TcxLookAndFeel* LookAndFeel() const { return const_cast<TcxLookAndFeel*>(&FLookAndFeel); }

private:
  TcxLookAndFeel FLookAndFeel;
};

// A program may reach which values are local by the property's name, as for any published one.
TEST_F(LookAndFeelTest, AssignedValuesAreSetByNameAndNeverWritten) {
  TcxLookAndFeelController controller(nullptr);
  // The root gets a kind that is neither its default nor the local one, so following and local can
  // be told apart.
  controller.SetKind(lfOffice11);
  TLookAndFeelHolder holder(nullptr);
  TcxLookAndFeel* lookAndFeel = holder.LookAndFeel();
  lookAndFeel->SetKind(lfFlat);
  std::vector<TcxLookAndFeelValues> heard;
  lookAndFeel->SetOnChanged([&heard](TcxLookAndFeel*, TcxLookAndFeelValues v) { heard.push_back(v); });
  ASSERT_NE(GetPropInfo(lookAndFeel, "AssignedValues"), nullptr);
  EXPECT_EQ(GetSetProp(lookAndFeel, "AssignedValues"), "[lfvKind]");

  // Clearing the set drops the local status, not the value: lfFlat is kept aside and returns once
  // lfvKind is assigned again.
  SetSetProp(lookAndFeel, "AssignedValues", "[]");
  EXPECT_EQ(lookAndFeel->Kind(), lfOffice11) << "the kind follows the root again";
  SetSetProp(lookAndFeel, "AssignedValues", "[lfvKind]");
  EXPECT_EQ(lookAndFeel->Kind(), lfFlat) << "the local kind was kept";
  // Each of the two assignments changes the effective kind, so each sends one notice naming
  // lfvKind.
  EXPECT_EQ(heard, (std::vector<TcxLookAndFeelValues>{{lfvKind}, {lfvKind}}));
  EXPECT_EQ(WriteComponentToText(&holder).find("AssignedValues"), String::npos);
}

}  // namespace

// Publishes the look and feel under this name, which becomes the prefix of its values in a layout,
// as in LookAndFeel.NativeStyle.
VC_IMPLEMENT_CLASS(TLookAndFeelHolder) { c.Property("LookAndFeel", &TLookAndFeelHolder::LookAndFeel); }

namespace {

TEST_F(LookAndFeelTest, OnlyAssignedValuesStreamAndTheSkinNameReadsBack) {
  RegisterClass(TLookAndFeelHolder::StaticClass());
  TLookAndFeelHolder plain(nullptr);
  String text = WriteComponentToText(&plain);
  // A look and feel with nothing assigned leaves no trace in the layout, so after reading it still
  // follows its master.
  EXPECT_EQ(text.find("LookAndFeel."), String::npos) << text;

  TLookAndFeelHolder styled(nullptr);
  styled.LookAndFeel()->SetNativeStyle(true);
  styled.LookAndFeel()->SetSkinName("Sky");
  text = WriteComponentToText(&styled);
  // The kind was never assigned, so the value it has from the root must not be written as if it
  // were local.
  EXPECT_EQ(text.find("Kind"), String::npos) << text;
  EXPECT_EQ(text.find("AssignedValues"), String::npos) << text;
  EXPECT_NE(text.find("LookAndFeel.NativeStyle = True"), String::npos) << text;
  EXPECT_NE(text.find("LookAndFeel.SkinName = 'Sky'"), String::npos) << text;

  TLookAndFeelHolder read(nullptr);
  ReadComponentFromText(text, &read);
  EXPECT_EQ(read.LookAndFeel()->SkinName(), "Sky");
  EXPECT_TRUE(read.LookAndFeel()->NativeStyle());
  // The layout holds no AssignedValues, so reading the two properties must itself mark them as
  // local, and mark nothing else.
  EXPECT_EQ(read.LookAndFeel()->AssignedValues(), (TcxLookAndFeelValues{lfvNativeStyle, lfvSkinName}));
  // Undoes the registration at the top, so the class does not stay registered for later tests.
  UnRegisterClass(TLookAndFeelHolder::StaticClass());
}

}  // namespace
