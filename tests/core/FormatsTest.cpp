/*
 * Exercises the profile catalog and the user's choice within it. A FormatSelection holds
 * zero-based indexes, TFormats resolves them into the concrete values of a FormatDetail, and the
 * choice travels through the settings file from one TFormats to the next. Stored indexes are
 * checked when they are loaded, while those given to SetSelection are checked only when they are
 * resolved. The fixture gives each test its own settings file, so a test that writes none starts
 * from the defaults.
 */
#include "CoreFixture.h"
#include "Exception.h"
#include "Formats.h"

namespace {

// Counts notifications, so a test can tell a call that notifies from one that only reads.
struct Counter : IObserver {
  int updates = 0;
  void Update() override { ++updates; }
};

using FormatsTest = CoreFixture;

TEST_F(FormatsTest, CatalogHoldsTheTwentyFourProfiles) {
  TFormats formats("");
  IXMLFormatsType catalog = formats.Catalog();
  ASSERT_EQ(catalog.Count(), 24);
  String names;
  for (Integer i = 0; i < catalog.Count(); ++i) names += catalog.Format(i).Name() + "|";
  EXPECT_EQ(names,
            "AVI|VCD|SVCD|DVD|MPEG1|MPGE2|MP4|IPOD|PSP|Apple TV|iPhone|3GP|3GP2|MOV|WMV|Zune|Pocket PC|FLV|DV|"
            "MP3|AAC|WMA|WAV|M4A|");
  // Profiles are addressed by position, which is not their ID: the entry at position 19 carries ID
  // 1000.
  IXMLFormatType mp3 = catalog.Format(19);
  EXPECT_EQ(mp3.ID(), 1000);
  EXPECT_EQ(mp3.Video().Codec().Count(), 1);
  // An audio profile still has a video codec entry, with ID 0, so its codec index 0 resolves like
  // that of a video profile.
  EXPECT_EQ(mp3.Video().Codec()[0].ID(), 0);
  IXMLSizeType psp = catalog.Format(8).Video().Size()[6];
  EXPECT_EQ(psp.Name(), "386x160");
  EXPECT_EQ(psp.Width(), 384);
  EXPECT_EQ(psp.Height(), 160);
  IXMLAudioType dvd = catalog.Format(3).Audio();
  ASSERT_EQ(dvd.Channels().Count(), 1);
  EXPECT_EQ(dvd.Channels()[0].Name(), "ac3 channel");
  EXPECT_EQ(dvd.Channels()[0].Value(), 2);
  EXPECT_EQ(dvd.DefBitRate() + dvd.DefSampleRate() + dvd.DefChannels(), 0);
  EXPECT_EQ(catalog.Format(21).Name(), "WMA");
  EXPECT_EQ(catalog.Format(21).General().OutFormat(), "wma");
  EXPECT_EQ(catalog.Format(21).General().FileExt(), "mp3");
  EXPECT_EQ(catalog.Format(21).Audio().Codec().Name(), "MP3");
  EXPECT_EQ(catalog.Format(11).Video().Size().Count(), 26);
  EXPECT_EQ(catalog.Format(5).Video().Size().Count(), 16);
}

TEST_F(FormatsTest, EveryProfileResolvesWithItsDefaults) {
  TFormats formats("");
  IXMLFormatsType catalog = formats.Catalog();
  for (Integer i = 0; i < catalog.Count(); ++i) {
    FormatSelection sel;
    sel.Format = i;
    // The profile must be selected first, because LoadDefaults takes the default indexes of the
    // profile selected at that moment.
    formats.SetSelection(sel);
    formats.LoadDefaults();
    FormatDetail d;
    ASSERT_NO_THROW(d = formats.GetCurrentDetail()) << catalog.Format(i).Name();
    IXMLVideoType video = catalog.Format(i).Video();
    ASSERT_EQ(video.Aspect().Count(), 2);
    EXPECT_EQ(video.Aspect()[1].Name(), "16:9");
    EXPECT_GT(d.SampleRate, 0);
    EXPECT_GT(d.Channels, 0);
    // Compares two conditions, so it fails both ways: a video profile without a codec, or an audio
    // profile (ID 1000 and up) with one.
    EXPECT_EQ(d.VCodecID == 0, catalog.Format(i).ID() >= 1000) << catalog.Format(i).Name();
  }
}

TEST_F(FormatsTest, FirstStartSelectsAviWithItsDefaults) {
  TFormats formats("");
  // The fields are profile, video codec, video bit rate, size, frame rate, aspect, audio bit rate,
  // sample rate and channels, in the order the settings file lists them. Bit rate index 5 resolves
  // to 800000 below, and frame rate index 5 to 20/1.
  FormatSelection want{0, 0, 5, 0, 5, 0, 5, 2, 1};
  EXPECT_EQ(formats.GetSelection(), want);
  FormatDetail d = formats.GetCurrentDetail();
  EXPECT_EQ(d.OutFormat, "avi");
  EXPECT_EQ(d.FileExt, "avi");
  EXPECT_EQ(d.Width, 0);
  EXPECT_EQ(d.Height, 0);
  EXPECT_EQ(d.FpsDen, 20);
  EXPECT_EQ(d.FpsNum, 1);
  EXPECT_EQ(d.AspectDen, 4);
  EXPECT_EQ(d.AspectNum, 3);
  EXPECT_EQ(d.VCodecID, 17);
  EXPECT_EQ(d.VBitRate, 800000);
  EXPECT_EQ(d.Channels, 2);
  EXPECT_EQ(d.SampleRate, 44100);
  EXPECT_EQ(d.ACodecID, 86017);
  EXPECT_EQ(d.ABitRate, 128000);
}

TEST_F(FormatsTest, AudioOnlyProfileResolvesToPlaceholderVideo) {
  TFormats formats("");
  FormatSelection sel = formats.GetSelection();
  sel.Format = 19;
  formats.SetSelection(sel);
  // SetSelection keeps the other indexes as they were for AVI, so the defaults of the new profile
  // have to be loaded before the detail is compared.
  formats.LoadDefaults();
  FormatDetail d = formats.GetCurrentDetail();
  EXPECT_EQ(d.VCodecID, 0);
  EXPECT_EQ(d.Width + d.Height + d.FpsDen + d.FpsNum, 0);
  EXPECT_EQ(d.VBitRate, 300000);
  EXPECT_EQ(d.ABitRate, 96000);
  EXPECT_EQ(d.OutFormat, "mp3");
}

TEST_F(FormatsTest, FilterKeepsNamedProfiles) {
  TFormats formats("AVI MP4");
  IXMLFormatsType catalog = formats.Catalog();
  ASSERT_EQ(catalog.Count(), 2);
  EXPECT_EQ(catalog.Format(0).Name(), "AVI");
  // A filtered catalog is numbered anew: MP4 is at position 1 here and at 6 in the full one.
  EXPECT_EQ(catalog.Format(1).Name(), "MP4");
  // A filter that leaves no profile makes the constructor fail instead of giving an empty catalog.
  EXPECT_THROW(TFormats("nothing matches"), EListError);
}

TEST_F(FormatsTest, StoredChoiceIsRestored) {
  struct Case {
    const char* ini;
    FormatSelection want;
  } cases[] = {
      // WMV with its third codec and other stored options
      {"[Formats]\r\nFormat=14\r\nVCodec=2\r\nVBitrate=1\r\nSize=3\r\nFps=-1\r\nAspect=1\r\nABitrate=0\r\n",
       {14, 2, 1, 3, 6, 1, 0, 7, 1}},
      {"[Formats]\r\nFormat=6\r\nVCodec=0\r\nChannels=0\r\n", {6, 0, 5, 0, 6, 0, 2, 2, 0}},
      // indexes outside the catalog or a list fall back to the first profile and the defaults
      {"[Formats]\r\nFormat=99\r\nVCodec=7\r\n", {0, 0, 5, 0, 5, 0, 5, 2, 1}},
      {"[Formats]\r\nFormat=-3\r\n", {0, 0, 5, 0, 5, 0, 5, 2, 1}},
      // the options stored with a profile the catalog lacks are not taken for the first one's
      {"[Formats]\r\nFormat=99\r\nFps=0\r\nSampleRate=3\r\nSize=1\r\n", {0, 0, 5, 0, 5, 0, 5, 2, 1}},
      {"[Formats]\r\nFormat=6\r\nVCodec=2\r\nSize=11\r\nSampleRate=4\r\nChannels=x\r\n", {6, 0, 5, 0, 6, 0, 2, 2, 1}},
  };
  // Each index falls back on its own. In the first case Fps=-1 becomes the default 6 and the
  // absent sample rate becomes 7, while the stored size 3 stays. In the last, codec 2, size 11,
  // sample rate 4 and the unreadable channel value all give way to MP4's defaults 0, 0, 2 and 1.
  for (const Case& c : cases) {
    // The file has to be written anew for each case, since a TFormats also saves its selection to
    // it.
    WriteIni(c.ini);
    TFormats formats("");
    EXPECT_EQ(formats.GetSelection(), c.want) << c.ini;
    EXPECT_NO_THROW(formats.GetCurrentDetail()) << c.ini;
  }
}

TEST_F(FormatsTest, SelectionRoundTripsThroughTheSettingsFile) {
  FormatSelection chosen{3, 0, 0, 1, 1, 1, 0, 0, 0};
  {
    // The inner block ends this object's life before the file is read, so whatever it saves is on
    // disk by then.
    TFormats formats("");
    formats.SetSelection(chosen);
  }
  EXPECT_EQ(ReadFileText(IniName()),
            "[Formats]\r\nFormat=3\r\nVCodec=0\r\nVBitrate=0\r\nSize=1\r\nFps=1\r\nAspect=1\r\nABitrate=0\r\n"
            "SampleRate=0\r\nChannels=0\r\n");
  TFormats again("");
  EXPECT_EQ(again.GetSelection(), chosen);
  // Size index 1 of the DVD profile stands for 720x576, which shows that the restored indexes also
  // resolve.
  EXPECT_EQ(again.GetCurrentDetail().Width, 720);
  EXPECT_EQ(again.GetCurrentDetail().Height, 576);
}

TEST_F(FormatsTest, ChangesNotifyAndBadIndexesFailAtResolution) {
  TFormats formats("");
  Counter counter;
  formats.Attach(&counter);
  // Attaching already notifies once, so the counts below start from 1 and not from 0.
  EXPECT_EQ(counter.updates, 1);
  formats.SetSelection(formats.GetSelection());  // notifies even without a change
  EXPECT_EQ(counter.updates, 2);
  formats.LoadDefaults();
  EXPECT_EQ(counter.updates, 3);
  FormatDetail before = formats.GetCurrentDetail();
  // Resolving a selection changes nothing and therefore must not notify.
  EXPECT_EQ(counter.updates, 3);
  FormatSelection bad = formats.GetSelection();
  // The valid indexes are 0 to 5, so 6 is the first one past the end.
  bad.VCodec = 6;  // AVI has six codecs
  formats.SetSelection(bad);
  EXPECT_EQ(formats.GetSelection().VCodec, 6);
  EXPECT_THROW(formats.GetCurrentDetail(), EListError);
  bad = formats.GetSelection();
  // The codec is made valid again so that the profile index, 24 in a catalog of 0 to 23, is the
  // only fault left.
  bad.VCodec = 5;
  bad.Format = 24;
  // GetDetail resolves the selection it is given without storing it, so the object still holds the
  // earlier one here.
  EXPECT_THROW(formats.GetDetail(bad), EListError);
  formats.SetSelection(bad);
  EXPECT_THROW(formats.LoadDefaults(), EListError);
  // The counter was declared after formats and is destroyed before it, so it is detached while
  // both still exist.
  formats.Detach(&counter);
  (void)before;
}

// A catalog read from a stream: a video bit rate that does not fit in bit/s, or is negative, is
// refused when the profile is resolved; the largest one that fits is taken.
TEST_F(FormatsTest, VideoBitRatesBeyondTheRangeAreRefused) {
  struct Case {
    const char* KBits;
    bool Ok;
    Integer Want;
  } cases[] = {{"2147483", true, 2147483000}, {"2147484", false, 0}, {"8002500", false, 0}, {"-1", false, 0}};
  // The catalog gives the video rate in thousands: 2147483 becomes 2147483000, below the 32-bit
  // limit of 2147483647, while 2147484 would become 2147484000 and exceed it.
  for (const Case& c : cases) {
    // Each list has one entry and each default is 0, so the bit rate is the only value that can
    // make resolution fail.
    String xml = String("<?xml version=\"1.0\"?><Formats version=\"1.0\"><Format ID=\"0\" Name=\"X\">"
                        "<General><OutFormat>avi</OutFormat><FileExt>avi</FileExt></General>"
                        "<Video DefSize=\"0\" DefBitRate=\"0\" DefFps=\"0\" DefAspect=\"0\"><Codec ID=\"17\" Name=\"c\"/>"
                        "<Size Name=\"s\" Width=\"320\" Height=\"240\"/><BitRate>") +
                 c.KBits +
                 "</BitRate><Fps Name=\"f\" Den=\"25\" Num=\"1\"/><Aspect Name=\"a\" Den=\"4\" Num=\"3\"/></Video>"
                 "<Audio DefBitRate=\"0\" DefSampleRate=\"0\" DefChannels=\"0\"><Codec ID=\"86017\" Name=\"mp3\"/>"
                 "<BitRate>128000</BitRate><SampleRate>44100</SampleRate><Channels Name=\"2\" Value=\"2\"/></Audio>"
                 "</Format></Formats>";
    TStringStream catalog(xml);
    TFormats formats("", catalog);
    if (c.Ok) {
      EXPECT_EQ(formats.GetCurrentDetail().VBitRate, c.Want) << c.KBits;
    } else {
      // The constructor above stands outside any expectation: a bad rate must not stop the catalog
      // from loading, only the profile from being resolved.
      EXPECT_THROW(formats.GetCurrentDetail(), EConvertError) << c.KBits;
    }
  }
}

}  // namespace

namespace {

// A save replaces a settings file it cannot read instead of adding to it, and a save that cannot
// be done is told once.
TEST_F(FormatsTest, SavingReplacesAnUnreadableFileAndSaysOnceWhenItCannot) {
  struct Case {
    const char* name;
    // One case contains a zero byte, so its length of 14 is passed explicitly; built from the
    // literal alone, the string would end after four bytes.
    std::string bytes;
    bool kept;
  } cases[] = {
      {"bytes of no text", std::string("PK\x03\x04\0\xff\xfe binary", 14), false},
      {"text of another kind", "hello world\nthis is not a settings file\n", false},
      {"settings with a comment", "; mine\r\n[Other]\r\nx=1\r\n", true},
  };
  String reason;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.bytes);
    { TFormats formats(""); }
    const String text = ReadFileText(IniName());
    EXPECT_TRUE(SettingsTextReadable(text)) << text;
    EXPECT_NE(text.find("[Formats]\r\nFormat=0\r\n"), String::npos) << text;
    // The original bytes must survive as a whole when the file was readable settings, comment and
    // foreign section included, and must be gone otherwise.
    EXPECT_EQ(text.find(c.bytes) != String::npos, c.kept) << text;
    EXPECT_FALSE(TakeSettingsNotSaved(reason));
  }
  // The folder "missing" is never created, so no write to this path can succeed.
  const String nowhere = tmp / "missing/configure.ini";
  SetConfigFileName(nowhere);
  { TFormats formats(""); }
  EXPECT_FALSE(TakeSettingsNotSaved(reason)) << "no change is lost";
  // Two objects each lose a changed selection in the same way, yet a single report must remain for
  // the caller to take.
  for (int i = 0; i < 2; ++i) {
    TFormats formats("");
    FormatSelection changed = formats.GetSelection();
    changed.Format = 1;
    formats.SetSelection(changed);
  }
  ASSERT_TRUE(TakeSettingsNotSaved(reason));
  EXPECT_EQ(reason, "Unable to write to " + nowhere);
  // Taking the report also clears it, so the second call finds nothing.
  EXPECT_FALSE(TakeSettingsNotSaved(reason)) << "told once";
}

// A catalog whose defaults lie outside their lists: the nearest entry is taken, whether the
// selection is made at start-up (with the profile stored or with one the catalog lacks) or the
// defaults are loaded afterwards.
TEST_F(FormatsTest, DefaultsPastTheirListsTakeTheNearestEntry) {
  const String xml =
      "<?xml version=\"1.0\"?><Formats version=\"1.0\"><Format ID=\"0\" Name=\"X\">"
      "<General><OutFormat>avi</OutFormat><FileExt>avi</FileExt></General>"
      "<Video DefSize=\"3\" DefBitRate=\"-2\" DefFps=\"1\" DefAspect=\"0\"><Codec ID=\"17\" Name=\"c\"/>"
      "<Size Name=\"s\" Width=\"320\" Height=\"240\"/><Size Name=\"t\" Width=\"640\" Height=\"480\"/>"
      "<BitRate>800</BitRate><Fps Name=\"f\" Den=\"25\" Num=\"1\"/><Aspect Name=\"a\" Den=\"4\" Num=\"3\"/></Video>"
      "<Audio DefBitRate=\"5\" DefSampleRate=\"0\" DefChannels=\"2\"><Codec ID=\"86017\" Name=\"mp3\"/>"
      "<BitRate>128000</BitRate><SampleRate>44100</SampleRate><Channels Name=\"1\" Value=\"1\"/>"
      "<Channels Name=\"2\" Value=\"2\"/></Audio></Format></Formats>";
  // Size default 3 in a list of two becomes 1 and channel default 2 becomes 1; bit rate default -2
  // becomes 0, and frame rate 1 and audio bit rate 5 become 0 in their lists of one.
  const FormatSelection want{0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The third file names a profile the catalog lacks. Its Size=0 would be a valid index, but it
  // belongs to that other profile, so the size must still be 1.
  for (const char* ini : {"", "[Formats]\r\nFormat=0\r\n", "[Formats]\r\nFormat=5\r\nSize=0\r\n"}) {
    WriteIni(ini);
    TStringStream catalog(xml);
    TFormats formats("", catalog);
    EXPECT_EQ(formats.GetSelection(), want) << "at start-up, " << ini;
    formats.LoadDefaults();
    EXPECT_EQ(formats.GetSelection(), want) << "loaded, " << ini;
    // Zeroed, so that the checks below read defined values even if resolution throws.
    FormatDetail d{};
    EXPECT_NO_THROW(d = formats.GetCurrentDetail()) << ini;
    EXPECT_EQ(d.Width, 640) << ini;
    EXPECT_EQ(d.Channels, 2) << ini;
  }
}

}  // namespace
