/*
 * Exercises the XML document against one small sample: loading from a stream and from a string,
 * reading nodes by index and by name, editing, and refusing broken markup. The first two tests
 * load the sample, take the document element and work through node and list handles, checking the
 * edits in the serialized text too. The last feeds broken and empty text and expects a parse
 * error, with no document element afterwards.
 */
#include "XMLDoc.h"

#include <gtest/gtest.h>

namespace {

const char* const Sample =
    "<?xml version=\"1.0\"?>\r\n<Formats version=\"1.0\">\r\n\t<Format ID=\"0\" Name=\"AVI\">\r\n"
    "\t\t<General>\r\n\t\t\t<OutFormat>avi</OutFormat>\r\n\t\t</General>\r\n"
    "\t\t<BitRate>300</BitRate>\r\n\t\t<BitRate>400</BitRate>\r\n\t</Format>\r\n"
    "\t<Format ID=\"1\" Name=\"VCD\"/>\r\n</Formats>\r\n";

TEST(XMLDocTest, LoadsFromStreamAndNavigates) {
  TXMLDocument doc;
  TStringStream stream(Sample);
  doc.LoadFromStream(&stream);
  EXPECT_TRUE(doc.Active());
  IXMLNode root = doc.DocumentElement();
  ASSERT_TRUE(root);
  EXPECT_EQ(root.NodeName(), "Formats");
  EXPECT_EQ(root.Attributes("version"), "1.0");
  EXPECT_EQ(root.ChildNodes().Count(), 2);  // blanks between elements are no nodes
  IXMLNode avi = root.ChildNodes()[0];
  EXPECT_EQ(avi.Attributes("Name"), "AVI");
  EXPECT_TRUE(avi.HasAttribute("ID"));
  EXPECT_FALSE(avi.HasAttribute("Id"));
  EXPECT_EQ(avi.Attributes("missing"), "");
  EXPECT_EQ(avi.ChildNodes()["General"].ChildNodes()["OutFormat"].Text(), "avi");
  // Two BitRate elements share a name, so the second is reached by position: General is 0, 300 is
  // 1 and 400 is 2.
  EXPECT_EQ(avi.ChildNodes()[2].Text(), "400");
  EXPECT_TRUE(avi.ChildNodes()[1].IsTextElement());
  // Text of an element that holds other elements raises, while the empty VCD element below answers
  // an empty string.
  EXPECT_THROW(avi.Text(), EXMLDocError);
  EXPECT_EQ(root.ChildNodes()[1].Text(), "");
  EXPECT_EQ(root.ChildNodes().IndexOf(root.ChildNodes()[1]), 1);
  EXPECT_THROW(root.ChildNodes()[2], EListError);
  EXPECT_EQ(root.ChildNodes()[0].ParentNode(), root);
}

TEST(XMLDocTest, EditsAndDeletes) {
  TXMLDocument doc;
  doc.LoadFromXML(Sample);
  IXMLNode root = doc.DocumentElement();
  // The list stays live: taken once here, it later shows the Format that root inserts at 0.
  IXMLNodeList formats = root.ChildNodes();
  EXPECT_EQ(formats.Delete(0), 0);
  ASSERT_EQ(formats.Count(), 1);
  EXPECT_EQ(formats[0].Attributes("Name"), "VCD");
  // by-name access creates a missing element
  IXMLNode desc = formats[0].ChildNodes()["Description"];
  EXPECT_EQ(desc.Text(), "");
  desc.SetText("video CD");
  formats[0].SetAttribute("ID", "7");
  IXMLNode added = root.AddChild("Format", 0);
  added.SetAttribute("Name", "first");
  EXPECT_EQ(formats[0].Attributes("Name"), "first");
  EXPECT_EQ(formats.Delete("Nothing"), -1);
  EXPECT_FALSE(formats.FindNode("Nothing"));
  EXPECT_EQ(root.XML(),
            "<Formats version=\"1.0\">\n\t<Format Name=\"first\" />\n\t<Format ID=\"7\" Name=\"VCD\">\n"
            "\t\t<Description>video CD</Description>\n\t</Format>\n</Formats>");
  formats.Clear();
  EXPECT_FALSE(root.HasChildNodes());
}

TEST(XMLDocTest, MalformedMarkupRaises) {
  TXMLDocument doc;
  EXPECT_THROW(doc.LoadFromXML("<a><b></a>"), EDOMParseError);
  EXPECT_THROW(doc.LoadFromXML(""), EDOMParseError);
  EXPECT_FALSE(doc.DocumentElement());
}

}  // namespace
