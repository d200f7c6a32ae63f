/*
 * Turns the catalog's texts into integers and back for the typed handles, and checks the document
 * element before binding it as the catalog's root.
 */
#include "XMLFormats.h"

Integer TXMLFormatNode::IntAttr(const char* name) const { return StrToInt(FNode.Attributes(name)); }

void TXMLFormatNode::SetIntAttr(const char* name, Integer value) { FNode.SetAttribute(name, IntToStr(value)); }

Integer TXMLIntegerList::Items(Integer index) const { return StrToInt(ItemNode(index).Text()); }

IXMLNode TXMLIntegerList::Add(Integer value) {
  // The base Add is named in full because this class's own Add hides it; it places an empty
  // element that then gets its text.
  IXMLNode n = TXMLFormatList<IXMLNode>::Add();
  n.SetText(IntToStr(value));
  return n;
}

IXMLNode TXMLIntegerList::Insert(Integer index, Integer value) {
  IXMLNode n = TXMLFormatList<IXMLNode>::Insert(index);
  n.SetText(IntToStr(value));
  return n;
}

IXMLFormatsType GetFormats(TXMLDocument* document) {
  IXMLNode root = document->DocumentElement();
  // The null test comes first, so an empty document raises this error too.
  if (!root || root.NodeName() != "Formats") throw EXMLDocError("The catalog's document element is not \"Formats\"");
  return IXMLFormatsType(root);
}
