/*
 * Covers the typed view of the format catalog on top of an XML document. GetFormats wraps the root
 * element, and the objects reached from it read and edit the nodes beneath, so a change made
 * through one of them is visible through the others. Values are converted when they are read,
 * which is why a document with a bad number still loads.
 */
#include "XMLFormats.h"

#include <gtest/gtest.h>

namespace {

// One profile with two sizes, the second with a height that is not a number, for the conversion
// error below.
const char* const Catalog =
    "<?xml version=\"1.0\"?>\r\n<Formats version=\"1.0\">\r\n"
    "\t<Format ID=\"7\" Name=\"X\">\r\n\t\t<Description>d</Description>\r\n"
    "\t\t<General><OutFormat>mp4</OutFormat><FileExt>m4v</FileExt></General>\r\n"
    "\t\t<Video DefSize=\"1\" DefBitRate=\"0\" DefFps=\"0\" DefAspect=\"0\">\r\n"
    "\t\t\t<Codec ID=\"13\" Name=\"MPEG4\"/>\r\n\t\t\t<Size Name=\"a\" Width=\"1\" Height=\"2\"/>\r\n"
    "\t\t\t<Size Name=\"b\" Width=\"3\" Height=\"oops\"/>\r\n\t\t\t<BitRate>300</BitRate>\r\n"
    "\t\t\t<Fps Name=\"29.97\" Den=\"30000\" Num=\"1001\"/>\r\n\t\t\t<Aspect Name=\"4:3\" Den=\"4\" Num=\"3\"/>\r\n"
    "\t\t</Video>\r\n\t\t<Audio DefBitRate=\"0\" DefSampleRate=\"0\" DefChannels=\"0\">\r\n"
    "\t\t\t<Codec ID=\"86018\" Name=\"AAC\"/>\r\n\t\t\t<BitRate>64000</BitRate>\r\n"
    "\t\t\t<SampleRate>44100</SampleRate>\r\n\t\t\t<Channels Name=\"mono\" Value=\"1\"/>\r\n\t\t</Audio>\r\n"
    "\t</Format>\r\n</Formats>\r\n";

TEST(XMLFormatsTest, TypedReads) {
  TXMLDocument doc;
  doc.LoadFromXML(Catalog);
  IXMLFormatsType formats = GetFormats(&doc);
  EXPECT_EQ(formats.version(), "1.0");
  ASSERT_EQ(formats.Count(), 1);
  IXMLFormatType f = formats.Format(0);
  EXPECT_EQ(f.ID(), 7);
  EXPECT_EQ(f.Name(), "X");
  EXPECT_EQ(f.Description(), "d");
  EXPECT_EQ(f.General().FileExt(), "m4v");
  EXPECT_EQ(f.Video().DefSize(), 1);
  EXPECT_EQ(f.Video().Size().Count(), 2);
  EXPECT_EQ(f.Video().Size()[0].Height(), 2);
  EXPECT_EQ(f.Video().Fps()[0].Den(), 30000);
  EXPECT_EQ(f.Video().BitRate()[0], 300);
  EXPECT_EQ(f.Audio().Codec().ID(), 86018);
  EXPECT_EQ(f.Audio().SampleRate()[0], 44100);
  EXPECT_EQ(f.Audio().Channels()[0].Name(), "mono");
  // conversion and index errors
  EXPECT_THROW(f.Video().Size()[1].Height(), EConvertError);
  // A Description element is wrapped as a codec here; its missing ID fails like an unreadable
  // number instead of reading as 0.
  EXPECT_THROW(IXMLCodecType(f.Node().ChildNodes()["Description"]).ID(), EConvertError);  // no such attribute
  try {
    // The list has two sizes, so index 2 is the first invalid one, and the access itself fails
    // before any attribute is read.
    f.Video().Size()[2];
    ADD_FAILURE();
  } catch (EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (2)");
  }
  EXPECT_THROW(formats.Format(-1), EListError);
}

TEST(XMLFormatsTest, ListEditsKeepTheirPlace) {
  TXMLDocument doc;
  doc.LoadFromXML(Catalog);
  IXMLFormatsType formats = GetFormats(&doc);
  IXMLVideoType video = formats.Format(0).Video();
  IXMLSizeType s = video.Size().Insert(1);
  s.SetName("mid");
  // Add returns a wrapper around the new node, so a name set on this temporary still reaches the
  // document.
  video.Size().Add().SetName("last");
  video.BitRate().Add(400);
  // The sizes are now a, mid, b and last.
  EXPECT_EQ(video.Size().Count(), 4);
  EXPECT_EQ(video.Size()[1].Name(), "mid");
  EXPECT_EQ(video.Size()[3].Name(), "last");
  EXPECT_EQ(video.BitRate()[1], 400);
  // new sizes stay between the other sizes and the bit rates
  EXPECT_EQ(video.Node().ChildNodes()[4].NodeName(), "Size");
  EXPECT_EQ(video.Node().ChildNodes()[5].NodeName(), "BitRate");
  // Remove returns the index the entry had. That leaves a, b and last, and deleting the first
  // makes b number 0.
  EXPECT_EQ(video.Size().Remove(s), 1);
  video.Size().Delete(0);
  EXPECT_EQ(video.Size()[0].Name(), "b");
  IXMLFormatType added = formats.Add();
  added.SetName("Y");
  added.SetID(8);
  EXPECT_EQ(formats.Count(), 2);
  EXPECT_EQ(formats.Format(1).ID(), 8);
  formats.Delete(0);
  // The added profile moves from position 1 to 0 once the first is deleted.
  EXPECT_EQ(formats.Format(0).Name(), "Y");
  formats.Clear();
  EXPECT_EQ(formats.Count(), 0);
}

TEST(XMLFormatsTest, RootMustBeFormats) {
  TXMLDocument doc;
  doc.LoadFromXML("<Other/>");
  EXPECT_THROW(GetFormats(&doc), EXMLDocError);
}

}  // namespace
