/*
 * Wraps a pugixml tree in handles that address children by index or by name. TXMLDocument owns the
 * tree; Node and DocumentElement hand out IXMLNode handles made of a raw pugixml node pointer and
 * the document pointer. A node list stores just its owner node and walks the children again on
 * each call, so it reflects edits at once. Handles own nothing: they must not be used once their
 * node is removed or the document is reloaded or deactivated.
 */
#include "XMLDoc.h"

#include <pugixml.hpp>

#include <sstream>

namespace xmldoc_detail {

pugi::xml_node N(pugi::xml_node_struct* p) { return pugi::xml_node(p); }

// Decides which children count as list entries. Count, ChildAt and IndexOf share this filter, so
// an index from one is valid in the others; a walker with a different filter would shift them.
bool Listed(const pugi::xml_node& n) {
  switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
    case pugi::node_doctype:
    case pugi::node_declaration:
      return true;
    default:
      return false;
  }
}

bool IsText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

// Answers the listed child at a zero-based index, or a null node outside the list, which callers
// turn into an error or an append. The index drops only on listed children: for index 1 over a
// text and an element, the text lowers it to 0 and the element is returned.
pugi::xml_node ChildAt(const pugi::xml_node& parent, Integer index) {
  if (index < 0) return pugi::xml_node();
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (Listed(c) && index-- == 0) return c;
  return pugi::xml_node();
}

// Being noreturn lets AttributeName end in this call without a return value.
[[noreturn]] void IndexError(Integer index) { throw EListError(Format("List index out of bounds (%d)", {index})); }

}  // namespace xmldoc_detail

using namespace xmldoc_detail;

// ---------------------------------------------------------------------------------------------
// IXMLNode

void IXMLNode::Check() const {
  // Catches null handles, such as the result of a failed FindNode; a pointer to a removed node is
  // not detected.
  if (!FNode) throw EXMLDocError("Invalid node");
}

String IXMLNode::NodeName() const {
  Check();
  pugi::xml_node n = N(FNode);
  switch (n.type()) {
    case pugi::node_pcdata:
      return "#text";
    case pugi::node_cdata:
      return "#cdata-section";
    case pugi::node_comment:
      return "#comment";
    case pugi::node_document:
      return "#document";
    default:
      // Elements give their tag, processing instructions their target.
      return n.name();
  }
}

TNodeType IXMLNode::NodeType() const {
  Check();
  switch (N(FNode).type()) {
    case pugi::node_element:
      return ntElement;
    case pugi::node_pcdata:
      return ntText;
    case pugi::node_cdata:
      return ntCData;
    case pugi::node_comment:
      return ntComment;
    case pugi::node_pi:
    case pugi::node_declaration:
      return ntProcessingInstr;
    case pugi::node_document:
      return ntDocument;
    case pugi::node_doctype:
      return ntDocType;
    default:
      return ntReserved;
  }
}

bool IXMLNode::IsTextElement() const {
  Check();
  pugi::xml_node n = N(FNode);
  if (n.type() != pugi::node_element) return false;
  pugi::xml_node c = n.first_child();
  // Exactly one child, which must be text or CDATA. An element with no children is not a text
  // element, nor is one holding a text and a comment.
  return c && IsText(c) && !c.next_sibling();
}

bool IXMLNode::HasChildNodes() const {
  Check();
  for (pugi::xml_node c = N(FNode).first_child(); c; c = c.next_sibling())
    if (Listed(c)) return true;
  return false;
}

String IXMLNode::Text() const {
  Check();
  pugi::xml_node n = N(FNode);
  if (n.type() != pugi::node_element && n.type() != pugi::node_document) return n.value();
  if (IsTextElement()) return n.first_child().value();
  // Tested after IsTextElement, so what is left is either childless, giving an empty text, or
  // mixed content, which raises.
  if (!HasChildNodes()) return String();
  throw EXMLDocError(Format("Element \"%s\" does not contain a single text node", {NodeName()}));
}

void IXMLNode::SetText(const String& value) {
  Check();
  pugi::xml_node n = N(FNode);
  if (n.type() != pugi::node_element) {
    n.set_value(value.c_str());
    return;
  }
  // Looks for child elements before removing anything, so a refused call leaves the element as it
  // was. Comments do not block the call and are removed with the old text.
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element)
      throw EXMLDocError(Format("Element \"%s\" does not contain a single text node", {NodeName()}));
  while (n.first_child()) n.remove_child(n.first_child());
  // With no text node added for an empty value, Text still answers empty because the element is
  // childless.
  if (!value.empty()) n.append_child(pugi::node_pcdata).set_value(value.c_str());
}

IXMLNodeList IXMLNode::ChildNodes() const {
  Check();
  return IXMLNodeList(*this);
}

String IXMLNode::Attributes(const String& name) const {
  Check();
  // pugixml answers a null attribute for a missing name, and its value is the empty string.
  return N(FNode).attribute(name.c_str()).value();
}

void IXMLNode::SetAttribute(const String& name, const String& value) {
  Check();
  pugi::xml_node n = N(FNode);
  pugi::xml_attribute a = n.attribute(name.c_str());
  if (!a) a = n.append_attribute(name.c_str());
  a.set_value(value.c_str());
}

bool IXMLNode::HasAttribute(const String& name) const {
  Check();
  return static_cast<bool>(N(FNode).attribute(name.c_str()));
}

void IXMLNode::RemoveAttribute(const String& name) {
  Check();
  N(FNode).remove_attribute(name.c_str());
}

Integer IXMLNode::AttributeCount() const {
  Check();
  Integer count = 0;
  for (pugi::xml_attribute a = N(FNode).first_attribute(); a; a = a.next_attribute()) ++count;
  return count;
}

String IXMLNode::AttributeName(Integer index) const {
  Check();
  Integer i = 0;
  for (pugi::xml_attribute a = N(FNode).first_attribute(); a; a = a.next_attribute(), ++i)
    if (i == index) return a.name();
  IndexError(index);
}

IXMLNode IXMLNode::AddChild(const String& tagName, Integer index) {
  Check();
  pugi::xml_node n = N(FNode);
  // An index at or past the end finds no node and so appends, like -1: with two children, 0 and 1
  // insert before a child, while 2 or 5 append.
  pugi::xml_node at = index < 0 ? pugi::xml_node() : ChildAt(n, index);
  pugi::xml_node c = at ? n.insert_child_before(tagName.c_str(), at) : n.append_child(tagName.c_str());
  // pugixml answers a null node when the parent cannot hold children, for example a text node.
  if (!c) throw EXMLDocError(Format("Cannot add the element \"%s\"", {tagName}));
  return IXMLNode(c.internal_object(), FDocument);
}

IXMLNode IXMLNode::ParentNode() const {
  Check();
  pugi::xml_node p = N(FNode).parent();
  // The root element's parent is the document node; the document node itself has none and gives a
  // null handle.
  return p ? IXMLNode(p.internal_object(), FDocument) : IXMLNode();
}

IXMLNode IXMLNode::NextSibling() const {
  Check();
  pugi::xml_node s = N(FNode).next_sibling();
  while (s && !Listed(s)) s = s.next_sibling();
  return s ? IXMLNode(s.internal_object(), FDocument) : IXMLNode();
}

IXMLNode IXMLNode::PreviousSibling() const {
  Check();
  pugi::xml_node s = N(FNode).previous_sibling();
  while (s && !Listed(s)) s = s.previous_sibling();
  return s ? IXMLNode(s.internal_object(), FDocument) : IXMLNode();
}

String IXMLNode::XML() const {
  Check();
  std::ostringstream out;
  N(FNode).print(out, "\t", pugi::format_default | pugi::format_no_declaration);
  // pugixml ends the printed markup with a line break, which is cut off here.
  String s = out.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// ---------------------------------------------------------------------------------------------
// IXMLNodeList

Integer IXMLNodeList::Count() const {
  FOwner.Check();
  // No count is stored, so a loop calling Nodes(i) up to Count() rewalks the siblings on each
  // step.
  Integer count = 0;
  for (pugi::xml_node c = N(FOwner.FNode).first_child(); c; c = c.next_sibling())
    if (Listed(c)) ++count;
  return count;
}

IXMLNode IXMLNodeList::Nodes(Integer index) const {
  FOwner.Check();
  pugi::xml_node c = ChildAt(N(FOwner.FNode), index);
  if (!c) IndexError(index);
  return IXMLNode(c.internal_object(), FOwner.FDocument);
}

IXMLNode IXMLNodeList::FindNode(const String& name) const {
  FOwner.Check();
  pugi::xml_node c = N(FOwner.FNode).child(name.c_str());
  return c ? IXMLNode(c.internal_object(), FOwner.FDocument) : IXMLNode();
}

IXMLNode IXMLNodeList::Nodes(const String& name) const {
  IXMLNode found = FindNode(name);
  if (found) return found;
  // This method is const and AddChild is not; the copy refers to the same node, so the new child
  // still lands in the tree. Looking up an absent name therefore changes the document; FindNode
  // does not.
  IXMLNode owner = FOwner;
  return owner.AddChild(name);
}

Integer IXMLNodeList::IndexOf(const IXMLNode& node) const {
  FOwner.Check();
  Integer i = 0;
  for (pugi::xml_node c = N(FOwner.FNode).first_child(); c; c = c.next_sibling())
    if (Listed(c)) {
      // Compares node identity, not content, so a null handle or a child of another parent gives
      // -1.
      if (c.internal_object() == node.FNode) return i;
      ++i;
    }
  return -1;
}

Integer IXMLNodeList::IndexOf(const String& name) const {
  IXMLNode n = FindNode(name);
  return n ? IndexOf(n) : -1;
}

Integer IXMLNodeList::Delete(Integer index) {
  FOwner.Check();
  pugi::xml_node c = ChildAt(N(FOwner.FNode), index);
  if (!c) IndexError(index);
  // Destroys the whole subtree, which ends the life of handles to the child and its descendants.
  N(FOwner.FNode).remove_child(c);
  return index;
}

Integer IXMLNodeList::Delete(const String& name) {
  Integer i = IndexOf(name);
  // Skips -1, for which the index overload would raise EListError.
  if (i >= 0) Delete(i);
  return i;
}

Integer IXMLNodeList::Remove(const IXMLNode& node) {
  Integer i = IndexOf(node);
  if (i >= 0) Delete(i);
  return i;
}

void IXMLNodeList::Clear() {
  FOwner.Check();
  pugi::xml_node n = N(FOwner.FNode);
  for (pugi::xml_node c = n.first_child(); c;) {
    // Read before the removal, because a removed node's sibling link can no longer be used.
    pugi::xml_node next = c.next_sibling();
    if (Listed(c)) n.remove_child(c);
    c = next;
  }
}

// ---------------------------------------------------------------------------------------------
// TXMLDocument

TXMLDocument::TXMLDocument() : FDoc(std::make_unique<pugi::xml_document>()) {}
// Defined here because unique_ptr needs the complete xml_document type, which the header only
// forward-declares.
TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::Parse(const String& text) {
  // Parses into a separate document and swaps it in after both checks, so a failed load keeps the
  // previous tree and FActive.
  auto doc = std::make_unique<pugi::xml_document>();
  // The default flags would drop the declaration and comments, so both are requested to survive a
  // load and save. Whitespace-only text is still dropped, so indentation does not appear as child
  // nodes.
  pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(),
                                              pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
  if (!r) throw EDOMParseError(Format("%s (at offset %d)", {String(r.description()), static_cast<Int64>(r.offset)}));
  if (!doc->document_element()) throw EDOMParseError("The document has no root element");
  FDoc = std::move(doc);
  FActive = true;
}

void TXMLDocument::LoadFromStream(TStream* stream) {
  // Reads from the current position to the end, not from the start. Nothing left gives an empty
  // text, which Parse rejects.
  Int64 size = stream->Size() - stream->Position();
  String text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (!text.empty()) stream->ReadBuffer(text.data(), static_cast<Integer>(text.size()));
  Parse(text);
}

void TXMLDocument::LoadFromXML(const String& xml) { Parse(xml); }

void TXMLDocument::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

String TXMLDocument::XML() const {
  std::ostringstream out;
  // The flag holds back only the declaration pugixml would add by itself; one present in the tree
  // is still printed.
  FDoc->save(out, "\t", pugi::format_default | pugi::format_no_declaration);
  return out.str();
}

void TXMLDocument::SaveToStream(TStream* stream) const {
  std::ostringstream out;
  // Without that flag, pugixml writes a default declaration when the tree has none.
  FDoc->save(out, "\t", pugi::format_default);
  String s = out.str();
  stream->WriteBuffer(s.data(), static_cast<Integer>(s.size()));
}

void TXMLDocument::SaveToFile(const String& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(&stream);
}

void TXMLDocument::SetActive(bool value) {
  // Activating leaves the present tree alone; only deactivating empties it.
  if (!value) FDoc->reset();
  FActive = value;
}

IXMLNode TXMLDocument::Node() const { return IXMLNode(FDoc->internal_object(), const_cast<TXMLDocument*>(this)); }

IXMLNode TXMLDocument::DocumentElement() const {
  pugi::xml_node e = FDoc->document_element();
  return e ? IXMLNode(e.internal_object(), const_cast<TXMLDocument*>(this)) : IXMLNode();
}

IXMLNode TXMLDocument::AddChild(const String& tagName) {
  // Keeps the document to a single root element.
  if (IXMLNode e = DocumentElement()) throw EXMLDocError("The document already has a root element");
  FActive = true;
  return Node().AddChild(tagName);
}
