// The XML document of the class library (over pugixml): a document loaded from a stream, a text
// or a file, and handles to its nodes.
#pragma once

#include "Classes.h"

#include <memory>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

VC_DECLARE_EXCEPTION(EXMLDocError, Exception)
VC_DECLARE_EXCEPTION(EDOMParseError, EXMLDocError)

enum TNodeType {
  ntReserved, ntElement, ntAttribute, ntText, ntCData, ntEntityRef, ntEntity, ntProcessingInstr,
  ntComment, ntDocument, ntDocType, ntDocFragment, ntNotation
};

class TXMLDocument;
class IXMLNodeList;

// A handle to one node of a document; copies refer to the same node. The node lives as long as
// its document and until it is deleted from it. A default handle refers to no node.
class IXMLNode {
public:
  IXMLNode() = default;
  bool Assigned() const { return FNode != nullptr; }
  explicit operator bool() const { return Assigned(); }
  friend bool operator==(const IXMLNode& a, const IXMLNode& b) { return a.FNode == b.FNode; }

  String NodeName() const;
  TNodeType NodeType() const;
  // An element's text: the value of its only text child, empty when it has no children;
  // EXMLDocError when it holds other nodes. A text node's value.
  String Text() const;
  // Replaces the children of a text-only element by one text node (none for an empty text).
  void SetText(const String& value);
  String NodeValue() const { return Text(); }
  void SetNodeValue(const String& value) { SetText(value); }
  bool IsTextElement() const;
  bool HasChildNodes() const;
  IXMLNodeList ChildNodes() const;

  // Attribute value, empty when the attribute is missing.
  String Attributes(const String& name) const;
  void SetAttribute(const String& name, const String& value);
  bool HasAttribute(const String& name) const;
  void RemoveAttribute(const String& name);
  Integer AttributeCount() const;
  String AttributeName(Integer index) const;

  // Appends (index -1) or inserts a new element child and answers it.
  IXMLNode AddChild(const String& tagName, Integer index = -1);
  IXMLNode ParentNode() const;
  IXMLNode NextSibling() const;
  IXMLNode PreviousSibling() const;
  TXMLDocument* OwnerDocument() const { return FDocument; }
  // The node's markup.
  String XML() const;

private:
  friend class TXMLDocument;
  friend class IXMLNodeList;
  IXMLNode(pugi::xml_node_struct* node, TXMLDocument* document) : FNode(node), FDocument(document) {}
  void Check() const;
  pugi::xml_node_struct* FNode = nullptr;
  TXMLDocument* FDocument = nullptr;
};

// The children of a node (elements, texts, comments), as a list.
class IXMLNodeList {
public:
  Integer Count() const;
  // By index: EListError "List index out of bounds (%d)" outside the list.
  IXMLNode Nodes(Integer index) const;
  // By name: the first child element of that name; created (appended) when there is none.
  IXMLNode Nodes(const String& name) const;
  IXMLNode operator[](Integer index) const { return Nodes(index); }
  IXMLNode operator[](const String& name) const { return Nodes(name); }
  IXMLNode operator[](const char* name) const { return Nodes(String(name)); }
  // The first child element of that name, or a null handle.
  IXMLNode FindNode(const String& name) const;
  IXMLNode First() const { return Nodes(0); }
  IXMLNode Last() const { return Nodes(Count() - 1); }
  Integer IndexOf(const IXMLNode& node) const;
  Integer IndexOf(const String& name) const;
  // Deletes the child at the index (EListError outside the list) and answers the index.
  Integer Delete(Integer index);
  // Deletes the first child element of that name; answers its index or -1.
  Integer Delete(const String& name);
  Integer Remove(const IXMLNode& node);
  void Clear();

private:
  friend class IXMLNode;
  friend class TXMLDocument;
  explicit IXMLNodeList(IXMLNode owner) : FOwner(owner) {}
  IXMLNode FOwner;
};

class TXMLDocument : public TObject {
public:
  TXMLDocument();
  ~TXMLDocument() override;
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  // Loading replaces the document; malformed markup raises EDOMParseError.
  void LoadFromStream(TStream* stream);
  void LoadFromXML(const String& xml);
  void LoadFromFile(const String& fileName);
  void SaveToStream(TStream* stream) const;
  void SaveToFile(const String& fileName) const;
  String XML() const;

  bool Active() const { return FActive; }
  // Activating an empty document starts it empty; deactivating discards the content.
  void SetActive(bool value);
  // The root element, or a null handle when there is none.
  IXMLNode DocumentElement() const;
  IXMLNode Node() const;
  IXMLNodeList ChildNodes() const { return IXMLNodeList(Node()); }
  // Creates the root element when the document has none.
  IXMLNode AddChild(const String& tagName);

private:
  void Parse(const String& text);
  std::unique_ptr<pugi::xml_document> FDoc;
  bool FActive = false;
};

using IXMLDocument = std::shared_ptr<TXMLDocument>;
