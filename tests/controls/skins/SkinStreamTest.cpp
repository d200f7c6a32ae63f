/*
 * Checks how a skin is read from and written to its binary stream, using byte images built by the
 * fixtures. The stream runs from a magic and its length through version, name, colours and
 * properties to groups, whose elements hold image records and properties of their own. Failures
 * divide at the name: a cut before its end leaves the skin alone, while a fault after the version
 * is accepted has already dropped the old contents and notifies once. A refused version changes
 * the name and version only. FillOriginal supplies the contents those tests start from, and
 * ExpectOriginal checks that they survived.
 */
#include "SkinFixtures.h"
#include "dxGDIPlusAPI.h"

#include <gtest/gtest.h>

using namespace skinfixtures;

namespace {

class SkinStreamTest : public ::testing::Test {
protected:
  void SetUp() override { dxSkinsCoreLoad(); }
};

// Counts the change notifications a skin sends.
struct CountingListener : IdxSkinChangeListener {
  int Count = 0;
  void SkinChanged(TdxSkin*) override { ++Count; }
};

// A skin with contents of its own, to see that a failed read leaves them alone.
void FillOriginal(TdxSkin& skin) {
  skin.AddColor("Original", 0x123456);
  skin.AddGroup("Kept")->AddElement("Element")->SetTextColor(0x000102);
}

// Expects a skin created as "Before" and filled by FillOriginal, with the version 1.02 that a new
// skin starts with. An ASSERT in here leaves only this helper, so the calling test still runs its
// remaining checks.
void ExpectOriginal(TdxSkin& skin) {
  EXPECT_EQ(skin.Name(), "Before");
  EXPECT_DOUBLE_EQ(skin.Version(), 1.02);
  ASSERT_EQ(skin.ColorCount(), 1);
  EXPECT_EQ(skin.Colors(0)->Name(), "Original");
  ASSERT_EQ(skin.GroupCount(), 1);
  EXPECT_EQ(skin.Groups(0)->Name(), "Kept");
  ASSERT_EQ(skin.Groups(0)->ElementCount(), 1);
  // The element must still point back to the group that holds it, not just be present in the list.
  EXPECT_EQ(skin.Groups(0)->Elements(0)->Group(), skin.Groups(0));
}

TEST_F(SkinStreamTest, HeaderIsWrittenAsDesigned) {
  TdxSkin skin("Office2007Blue");
  skin.AddColor("ContainerBorderColor", 0x00E3CBB8);
  std::vector<uint8_t> data = WriteSkin(skin);
  Bytes expected;
  // The magic has its length in front, like a string: 6 for the six letters of "dxSkin".
  expected.I32(6).Raw("dxSkin", 6);
  const uint8_t version[] = {0x52, 0xB8, 0x1E, 0x85, 0xEB, 0x51, 0xF0, 0x3F};
  // The version is compared as raw bytes, which fixes its stored form and byte order without going
  // through the F64 helper. Each colour follows the colour count as class name, name and value.
  expected.Raw(version, 8).Str("Office2007Blue").I32(1).Str("TdxSkinColor").Str("ContainerBorderColor").I32(0x00E3CBB8);
  expected.I32(0).I32(0); // no properties, no groups
  EXPECT_EQ(data, expected.Data());
}

TEST_F(SkinStreamTest, VersionRules) {
  struct Case {
    double version;
    bool accepted;
    bool gradientFields;
  };
  // Acceptance starts at 1.0 and the gradient fields at 1.02. The 1.5 case shows that a version
  // newer than 1.02 is read in the 1.02 layout instead of being refused.
  const Case cases[] = {{1.0, true, false}, {1.01, true, false}, {1.02, true, true}, {1.5, true, true}, {0.99, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TdxSkin skin("Before");
    FillOriginal(skin);
    Bytes stream = SmallSkin(c.version, 2, 6, true);
    // A refusal comes only after the name has been read but before the contents are cleared, so
    // this branch expects a mix: the stream's name and version over the skin's own colours and
    // groups.
    if (!c.accepted) {
      try {
        ReadSkin(skin, stream.Data());
        FAIL() << "accepted";
      } catch (const EdxSkin& e) {
        EXPECT_EQ(e.Message(),
                  "The skin data version is older than the current Lumisk Library version.\r\n"
                  "Skins cannot be loaded due to a version mismatch.");
      }
      // Only the version and the name were taken from the stream.
      EXPECT_DOUBLE_EQ(skin.Version(), c.version);
      EXPECT_EQ(skin.Name(), "Fixture");
      ASSERT_EQ(skin.ColorCount(), 1);
      EXPECT_EQ(skin.Colors(0)->Name(), "Original");
      ASSERT_EQ(skin.GroupCount(), 1);
      EXPECT_EQ(skin.Groups(0)->Name(), "Kept");
      continue;
    }
    ReadSkin(skin, stream.Data());
    // Whatever the stream held, the writer writes the 1.02 layout: 9 more bytes per image record
    // for a stream without gradient fields. (Written before any lookup sorts the lists.)
    std::vector<uint8_t> written = WriteSkin(skin);
    // The button has two image records, its image and its glyph. Each gains two 4-byte gradient
    // colours and one more byte, so a 1.0 or 1.01 stream grows by 2 * 9 = 18 bytes when written
    // back.
    size_t expectedSize = stream.Size() + (c.gradientFields ? 0 : 2 * 9);
    EXPECT_EQ(written.size(), expectedSize);
    // Only a 1.02 stream has to come back byte for byte; the others are held to the size alone.
    if (c.version == 1.02) {
      EXPECT_EQ(written, stream.Data());
    }
    EXPECT_EQ(skin.Name(), "Fixture");
    EXPECT_DOUBLE_EQ(skin.Version(), c.version);
    TdxSkinElement* button = skin.GetGroupByName("Common")->GetElementByName("Button");
    ASSERT_TRUE(button);
    TdxSkinImage* image = button->Image();
    EXPECT_EQ(image->Margins()->Left(), 1);
    EXPECT_EQ(image->Margins()->Bottom(), 4);
    EXPECT_EQ(image->ImageLayout(), ilVertical);
    EXPECT_EQ(image->States(), (TdxSkinElementStates{esNormal, esHot, esPressed, esDisabled, esActive, esFocused}));
    // For 1.0 and 1.01 the stream has no such fields, so clNone here is the value the reader
    // leaves when they are absent.
    EXPECT_EQ(image->GradientBeginColor(), clNone);
    EXPECT_EQ(image->GradientEndColor(), clNone);
    EXPECT_EQ(button->TextColor(), 0x00445566);
    EXPECT_EQ(button->MinSize()->Width(), 9);
  }
}

TEST_F(SkinStreamTest, ReadsEveryFieldOfAnElementRecord) {
  TdxSkin skin("Before");
  ReadSkin(skin, SmallSkin(1.02).Data());
  ASSERT_EQ(skin.ColorCount(), 2);
  EXPECT_EQ(skin.GetColorByName("SelectionColor")->Value(), 0x00C56A31);
  // One property of each class: integer, boolean, colour, rectangle, size and string. The casts
  // below are unchecked and rely on the class name in the stream having picked the object's class.
  // TdxSkinColor serves both as a property and as an entry of the colour list.
  ASSERT_EQ(skin.PropertyCount(), 6);
  EXPECT_EQ(static_cast<TdxSkinIntegerProperty*>(skin.GetPropertyByName("Int"))->Value(), -7);
  EXPECT_TRUE(static_cast<TdxSkinBooleanProperty*>(skin.GetPropertyByName("Bool"))->Value());
  EXPECT_EQ(static_cast<TdxSkinColor*>(skin.GetPropertyByName("Col"))->Value(), 0x00010203);
  EXPECT_EQ(static_cast<TdxSkinRectProperty*>(skin.GetPropertyByName("Rect"))->Value()->Right(), 3);
  EXPECT_EQ(static_cast<TdxSkinSizeProperty*>(skin.GetPropertyByName("Size"))->Value().cy, 12);
  EXPECT_EQ(static_cast<TdxSkinStringProperty*>(skin.GetPropertyByName("Str"))->Value(), "text");
  TdxSkinControlGroup* group = skin.GetGroupByName("Common");
  EXPECT_EQ(static_cast<TdxSkinColor*>(group->GetPropertyByName("GroupColor"))->Value(), 0x00ABCDEF);
  TdxSkinElement* e = group->GetElementByName("Button");
  EXPECT_EQ(e->Color(), 0x00112233);
  EXPECT_EQ(e->Alpha(), 200);
  EXPECT_EQ(e->ImageCount(), 2);
  EXPECT_EQ(e->ContentOffset()->Top(), 6);
  EXPECT_TRUE(e->Glyph()->Empty()); // picture size 0: the next field follows directly
  EXPECT_FALSE(e->Image()->Empty());
  // The picture stacks two image sets of six frames, each 23 high: 2 * 6 * 23 = 276.
  EXPECT_EQ(e->Image()->Picture().Height(), 276);
  EXPECT_EQ(e->Borders()->Top()->Color(), 0x00000100);
  EXPECT_EQ(e->Borders()->Bottom()->Thin(), 4);
  EXPECT_EQ(e->Borders()->Right()->Kind(), bRight);
  EXPECT_EQ(static_cast<TdxSkinIntegerProperty*>(e->GetPropertyByName("Indent"))->Value(), 3);
}

// A group record is read in the layout of the version the group is given, in a skin or alone.
TEST_F(SkinStreamTest, GroupReadsTheLayoutOfTheVersionItIsGiven) {
  struct Case {
    double version;
    bool inSkin;
  };
  const Case cases[] = {{1.0, false}, {1.01, false}, {1.02, false}, {1.01, true}, {1.02, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.inSkin ? " in a skin" : " alone"));
    Bytes record;
    // A group record without its name: the element count, each element's name and record, then the
    // group's property count, here 0.
    record.I32(1).Str("Button");
    ElementRecord(record, c.version, 1, {}, FakePng(36, 138));
    record.I32(0);
    TMemoryStream stream;
    stream.WriteBuffer(record.Data().data(), Integer(record.Size()));
    stream.SetPosition(0);
    // The 1.01 case in this skin is the telling one: the layout must follow the version passed to
    // ReadData, not the version of the skin that holds the group.
    TdxSkin skin("Skin"); // version 1.02
    std::unique_ptr<TdxSkinControlGroup> alone;
    // The group without a skin is owned by the pointer declared above, which keeps it alive until
    // the end of the pass.
    TdxSkinControlGroup* group = c.inSkin ? skin.AddGroup("Common") : (alone = std::make_unique<TdxSkinControlGroup>(nullptr, "Common")).get();
    group->ReadData(stream, c.version);
    // Reading in the wrong layout would miss the end, since the two layouts differ by 9 bytes for
    // each image record.
    EXPECT_EQ(stream.Position(), stream.Size());
    ASSERT_EQ(group->ElementCount(), 1);
    TdxSkinElement* e = group->Elements(0);
    EXPECT_EQ(e->Image()->Picture().Height(), 138);
    EXPECT_EQ(e->Image()->GradientBeginColor(), clNone);
    EXPECT_EQ(e->Borders()->Bottom()->Thin(), 4);
    EXPECT_EQ(e->TextColor(), 0x00445566);
    EXPECT_EQ(e->MinSize()->Height(), 10);
  }
}

// Stands in for the GDI+ startup call so that loading the image module fails.
GpStatus FailingStartup(ULONG_PTR*, const GdiplusStartupInput*, GdiplusStartupOutput*) { return GenericError; }

// Without the image module the stream is not read at all: the skin and the stream stay as they were.
TEST_F(SkinStreamTest, WithoutTheImageModuleNothingIsRead) {
  // Swaps the startup entry for the life of the test. The module is unloaded first, so that the
  // next load has to go through the failing entry. The destructor puts the real entry back before
  // loading, as the load would otherwise fail again, and it also runs when an ASSERT leaves the
  // test early.
  struct TModule {
    TModule() {
      UnloadGdiPlus();
      GdiplusStartupEntry = &FailingStartup;
    }
    ~TModule() {
      GdiplusStartupEntry = &GdiplusStartup;
      LoadGdiPlus();
    }
  } failing;
  TdxSkin skin("Before");
  FillOriginal(skin);
  CountingListener listener;
  skin.AddListener(&listener);
  std::vector<uint8_t> data = SmallSkin(1.02).Data();
  TMemoryStream stream;
  stream.WriteBuffer(data.data(), Integer(data.size()));
  stream.SetPosition(0);
  // Returns without raising, unlike a read of bad data.
  skin.ReadFromStream(stream);
  EXPECT_EQ(stream.Position(), 0);
  ExpectOriginal(skin);
  EXPECT_EQ(listener.Count, 0);
  skin.RemoveListener(&listener);
}

TEST_F(SkinStreamTest, MagicLengthIsSkippedButMagicChecked) {
  TdxSkin skin("Before");
  // The stream claims a magic of 12345 bytes but holds the usual six, so the reader must take six
  // whatever the length says.
  ReadSkin(skin, SmallSkin(1.02, 1, 12345).Data());
  EXPECT_EQ(skin.Name(), "Fixture");

  TdxSkin other("Before");
  FillOriginal(other);
  std::vector<uint8_t> bad = SmallSkin(1.02).Data();
  // Bytes 0 to 3 are the length and the magic starts at 4, so this turns "dxSkin" into "dXSkin".
  // It also shows that letter case counts.
  bad[5] = 'X';
  try {
    ReadSkin(other, bad);
    FAIL() << "accepted";
  } catch (const EdxSkin& e) {
    EXPECT_EQ(e.Message(), "Invalid stream format");
  }
  ExpectOriginal(other);
}

// A read that fails after the header keeps what it read before the fault (the skin's own contents
// are gone), closes its update bracket and notifies once.
TEST_F(SkinStreamTest, AFailedReadKeepsWhatItReadAndNotifiesOnce) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    const char* name;
    int colors;
    const char* group;    // the group read before the fault, or none
    const char* element;  // its element
  };
  std::vector<Case> cases;
  {
    // An unknown property class in the element's property block, after most of the skin.
    Bytes b = SmallSkin(1.02);
    std::vector<uint8_t> d = b.Data();
    // The literal converts as a C string and ends at its first zero byte, so the search key is the
    // class name and the byte 6, the low byte of the length of "Indent". The skin's own property
    // "Int" has length 3 there and is passed over.
    std::string from = "TdxSkinIntegerProperty\x06\x00\x00\x00Indent";
    auto it = std::search(d.begin(), d.end(), from.begin(), from.end());
    ASSERT_NE(it, d.end());
    // The replacement has the same 22 letters but for the last, so every length in the stream
    // stays right and only the class lookup can fail.
    std::memcpy(&*it, "TdxSkinIntegerPropertx", 22);
    cases.push_back({"unknown class", d, "Fixture", 2, "Common", "Button"});
  }
  {
    Bytes b;
    // The count of -1 is the colour count, right after the name, so the skin ends up with the new
    // name and no contents.
    b.I32(6).Raw("dxSkin", 6).F64(1.02).Str("Neg").I32(-1);
    cases.push_back({"negative count", b.Data(), "Neg", 0, nullptr, nullptr});
  }
  {
    Bytes b;
    b.I32(6).Raw("dxSkin", 6).F64(1.02).Str("Big").I32(0).I32(0).I32(1).Str("G").I32(1).Str("E");
    b.I32(0).U8(255).I32(1).Rect(0, 0, 0, 0).Rect(0, 0, 0, 0).U8(0).U16(1).U8(0).I32(clNone).I32(clNone).U8(0);
    b.I32(1 << 30); // a picture far past the end
    cases.push_back({"picture past the end", b.Data(), "Big", 0, "G", "E"});
  }
  {
    Bytes b;
    b.I32(6).Raw("dxSkin", 6).F64(1.02).Str("Png").I32(0).I32(0).I32(1).Str("G").I32(1).Str("E");
    b.I32(0).U8(255).I32(1).Rect(0, 0, 0, 0).Rect(0, 0, 0, 0).U8(0).U16(1).U8(0).I32(clNone).I32(clNone).U8(0);
    // The size of 4 matches the bytes that follow, so reading them succeeds and the fault comes
    // from decoding the picture.
    b.I32(4).Raw("junk", 4);
    cases.push_back({"not a picture", b.Data(), "Png", 0, "G", "E"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TdxSkin skin("Before");
    FillOriginal(skin);
    CountingListener listener;
    skin.AddListener(&listener);
    EXPECT_THROW(ReadSkin(skin, c.data), Exception);
    EXPECT_EQ(skin.Name(), c.name);
    EXPECT_EQ(skin.ColorCount(), c.colors);
    EXPECT_EQ(skin.GetColorByName("Original"), nullptr);
    EXPECT_EQ(skin.GetGroupByName("Kept"), nullptr);
    // Groups and elements join their lists before their own records are read. That is why "G" and
    // "E" are present even though the fault lies inside the element's first picture.
    if (c.group) {
      ASSERT_EQ(skin.GroupCount(), 1);
      EXPECT_EQ(skin.Groups(0)->Name(), c.group);
      ASSERT_EQ(skin.Groups(0)->ElementCount(), 1);
      EXPECT_EQ(skin.Groups(0)->Elements(0)->Name(), c.element);
      EXPECT_EQ(skin.Groups(0)->Elements(0)->PropertyCount(), 0);  // the fault came before or in them
    } else {
      EXPECT_EQ(skin.GroupCount(), 0);
    }
    EXPECT_EQ(listener.Count, 1);
    // The update bracket must be closed on the way out of the exception too; one left open would
    // show as a count above zero.
    EXPECT_EQ(skin.UpdateCount(), 0);
    skin.RemoveListener(&listener);
  }
}

TEST_F(SkinStreamTest, UnknownPropertyClassRaisesTheRegistryError) {
  Bytes b;
  // No colours, then one property whose class is not registered. The error must carry the class
  // name just as the stream spells it.
  b.I32(6).Raw("dxSkin", 6).F64(1.02).Str("X").I32(0).I32(1).Str("TdxSkinFloatProperty").Str("F").I32(0).I32(0);
  TdxSkin skin("X");
  try {
    ReadSkin(skin, b.Data());
    FAIL() << "accepted";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TdxSkinFloatProperty not found");
  }
}

TEST_F(SkinStreamTest, EveryTruncationFailsCleanly) {
  std::vector<uint8_t> full = SmallSkin(1.02).Data();
  // The header and the name: 4 + 6 + 8 bytes, then 4 + 7.
  const size_t header = 18 + 11;
  // The full length is left out, as that stream reads without error. At 28 bytes the name lacks
  // its last letter and nothing may change; at 29 it is complete, so the old contents go although
  // no colour count follows.
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    TdxSkin skin("Before");
    FillOriginal(skin);
    CountingListener listener;
    skin.AddListener(&listener);
    std::vector<uint8_t> part(full.begin(), full.begin() + n);
    EXPECT_THROW(ReadSkin(skin, part), Exception);
    EXPECT_EQ(skin.UpdateCount(), 0);
    if (n < header) {
      ExpectOriginal(skin);
      EXPECT_EQ(listener.Count, 0);
    } else {
      EXPECT_EQ(skin.Name(), "Fixture");
      EXPECT_EQ(skin.GetColorByName("Original"), nullptr);
      EXPECT_EQ(skin.GetGroupByName("Kept"), nullptr);
      EXPECT_EQ(listener.Count, 1);
    }
    skin.RemoveListener(&listener);
  }
}

TEST_F(SkinStreamTest, SuccessfulReadNotifiesOnceAndReplacesEverything) {
  TdxSkin skin("Before");
  FillOriginal(skin);
  CountingListener listener;
  skin.AddListener(&listener);
  int changes = 0;
  skin.SetOnChange([&](TObject*) { ++changes; });
  ReadSkin(skin, SmallSkin(1.02).Data());
  // Listeners and the OnChange handler are separate ways of being told, and each must fire once
  // for the whole read, not once for each object added.
  EXPECT_EQ(listener.Count, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(skin.GetColorByName("Original"), nullptr);
  EXPECT_EQ(skin.GetGroupByName("Kept"), nullptr);
  // The adopted objects report to their new holder.
  skin.GetGroupByName("Common")->GetElementByName("Button")->SetTextColor(0);
  EXPECT_EQ(listener.Count, 2);
}

TEST_F(SkinStreamTest, ImageCountBelowOneIsKeptAndDoesNotDivideByZero) {
  for (int count : {0, -4}) {
    TdxSkin skin("Before");
    Bytes stream = SmallSkin(1.02, count, 6, true);
    ReadSkin(skin, stream.Data());
    // Compared before the lookup below, because a lookup sorts the lists and could change the
    // order in which they are written.
    EXPECT_EQ(WriteSkin(skin), stream.Data()); // kept as read
    TdxSkinElement* e = skin.GetGroupByName("Common")->GetElementByName("Button");
    EXPECT_EQ(e->ImageCount(), count);
    SIZE frame = e->Image()->FrameSize();
    EXPECT_EQ(frame.cx, 36);
    // A count below one is treated as one set for the division only: the picture is 138 high, and
    // 138 / (1 * 6) gives 23.
    EXPECT_EQ(frame.cy, 23); // one image set of six frames
  }
}

TEST_F(SkinStreamTest, PartStreamShowsAWindow) {
  TMemoryStream source;
  const char text[] = "0123456789";
  source.WriteBuffer(text, 10);
  TdxSkinPartStream part(&source);
  // The window covers source bytes 3 up to but not including 7, hence the size of 4. The source
  // was left at 10 by the write, yet the first read starts at 3.
  part.Initialize(3, 7);
  EXPECT_EQ(part.Size(), 4);
  char buf[8] = {};
  // Reading passes straight to the source: the window bounds the size and the seeks only.
  EXPECT_EQ(part.Read(buf, 8), 7);
  EXPECT_EQ(std::string(buf, 7), "3456789");
  // The read left the source at 10, which is 7 within the window and so past its end at 4.
  EXPECT_EQ(part.Seek(0, soCurrent), 4);  // put back at the window's end
  EXPECT_EQ(part.Seek(-1, soEnd), 3);
  // Position 3 in the window is 3 + 3 = 6 in the source.
  EXPECT_EQ(source.Position(), 6);
  EXPECT_EQ(part.Seek(100, soBeginning), 4); // clamped to the window
  EXPECT_EQ(part.Seek(-100, soCurrent), 0);
  EXPECT_EQ(source.Position(), 3);
}

TEST_F(SkinStreamTest, StringEncoding) {
  TMemoryStream stream;
  WriteStringToStream(stream, "");
  WriteStringToStream(stream, "abc");
  WriteIntegerToStream(stream, -5); // a negative length reads as the empty string
  stream.SetPosition(0);
  EXPECT_EQ(ReadStringFromStream(stream), "");
  EXPECT_EQ(ReadStringFromStream(stream), "abc");
  EXPECT_EQ(ReadStringFromStream(stream), "");
  // The negative length used up its own four bytes and nothing more, so the stream is exactly at
  // its end and the next integer read must raise.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_THROW(ReadIntegerFromStream(stream), EReadError);
}

} // namespace
