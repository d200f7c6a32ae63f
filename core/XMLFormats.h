// Typed access to the output-format catalog document: one class per element kind, one list
// class per repeated child. Each property reads its attribute or child text afresh on every
// access; an integer that is missing or not a number raises EConvertError, a list index outside
// the list EListError. The classes are light handles on the document's nodes: copies refer to
// the same element, and the handles live as long as the document and their element.
#pragma once

#include "XMLDoc.h"

// Common base: the bound element.
class TXMLFormatNode {
public:
  TXMLFormatNode() = default;
  // Binds without checking the element's tag name: the caller must pass an element of the right
  // kind.
  explicit TXMLFormatNode(const IXMLNode& node) : FNode(node) {}
  const IXMLNode& Node() const { return FNode; }
  // False for a default-built handle; test it before reading properties of a handle that may not
  // be bound.
  bool Assigned() const { return FNode.Assigned(); }

protected:
  Integer IntAttr(const char* name) const;
  void SetIntAttr(const char* name, Integer value);
  // The text comes back as stored, without the number check that IntAttr makes.
  String TextAttr(const char* name) const { return FNode.Attributes(name); }
  void SetTextAttr(const char* name, const String& value) { FNode.SetAttribute(name, value); }
  String ChildText(const char* name) const { return FNode.ChildNodes()[name].Text(); }
  void SetChildText(const char* name, const String& value) { FNode.ChildNodes()[name].SetText(value); }
  IXMLNode FNode;
};

// The repeated children of one tag name inside an element, as a list of T.
template <class T>
class TXMLFormatList {
public:
  // Keeps the tag as a bare pointer, so the text must outlive the list and its copies; the lists
  // in this header pass string literals.
  TXMLFormatList(const IXMLNode& owner, const char* tag) : FOwner(owner), FTag(tag) {}
  Integer Count() const;
  // The index counts only children with this tag, not all children of the owner.
  T Items(Integer index) const { return T(ItemNode(index)); }
  T operator[](Integer index) const { return Items(index); }
  // Passing Count() asks for the place just after the last item, which keeps items of one tag
  // together even when other elements follow them.
  T Add() { return T(FOwner.AddChild(FTag, InsertPoint(Count()))); }
  // An index equal to Count() is accepted and acts like Add; anything beyond it raises.
  T Insert(Integer index) { return T(FOwner.AddChild(FTag, InsertPoint(index))); }
  // ItemNode checks the index first, so a bad one raises before anything is removed.
  void Delete(Integer index) { FOwner.ChildNodes().Remove(ItemNode(index)); }
  // Answers the index the item had before it was removed, or -1 when this list does not hold it.
  Integer Remove(const T& item);
  void Clear();

protected:
  IXMLNode ItemNode(Integer index) const;
  // Child position for a new item before the index-th item (after the last one when index = Count).
  Integer InsertPoint(Integer index) const;
  // Two overloads let Remove compare nodes for both kinds of list: a plain IXMLNode is taken by
  // this one as the exact match, a typed handle by the template below through its Node().
  static IXMLNode NodeOf(const IXMLNode& node) { return node; }
  template <class N>
  static IXMLNode NodeOf(const N& item) {
    return item.Node();
  }
  IXMLNode FOwner;
  const char* FTag;
};

// One codec choice; its number and display name are both attributes of the element.
class TXMLCodecType : public TXMLFormatNode {
public:
  using TXMLFormatNode::TXMLFormatNode;
  Integer ID() const { return IntAttr("ID"); }
  void SetID(Integer value) { SetIntAttr("ID", value); }
  String Name() const { return TextAttr("Name"); }
  void SetName(const String& value) { SetTextAttr("Name", value); }
};

// One picture size; width and height are stored as separate attributes, so changing a size takes
// two calls.
class TXMLSizeType : public TXMLFormatNode {
public:
  using TXMLFormatNode::TXMLFormatNode;
  String Name() const { return TextAttr("Name"); }
  void SetName(const String& value) { SetTextAttr("Name", value); }
  Integer Width() const { return IntAttr("Width"); }
  void SetWidth(Integer value) { SetIntAttr("Width", value); }
  Integer Height() const { return IntAttr("Height"); }
  void SetHeight(Integer value) { SetIntAttr("Height", value); }
};

// A fraction entry: frame rate Den/Num or aspect Den:Num.
class TXMLFractionType : public TXMLFormatNode {
public:
  using TXMLFormatNode::TXMLFormatNode;
  String Name() const { return TextAttr("Name"); }
  void SetName(const String& value) { SetTextAttr("Name", value); }
  Integer Den() const { return IntAttr("Den"); }
  void SetDen(Integer value) { SetIntAttr("Den", value); }
  Integer Num() const { return IntAttr("Num"); }
  void SetNum(Integer value) { SetIntAttr("Num", value); }
};

// Adds nothing to the fraction; being a type of its own, it keeps frame rates and aspects from
// being mixed up in lists and parameters.
class TXMLFpsType : public TXMLFractionType {
public:
  using TXMLFractionType::TXMLFractionType;
};

class TXMLAspectType : public TXMLFractionType {
public:
  using TXMLFractionType::TXMLFractionType;
};

// One channel choice: a display name and the integer it stands for.
class TXMLChannelsType : public TXMLFormatNode {
public:
  using TXMLFormatNode::TXMLFormatNode;
  String Name() const { return TextAttr("Name"); }
  void SetName(const String& value) { SetTextAttr("Name", value); }
  Integer Value() const { return IntAttr("Value"); }
  void SetValue(Integer value) { SetIntAttr("Value", value); }
};

using TXMLCodecTypeList = TXMLFormatList<TXMLCodecType>;
using TXMLSizeTypeList = TXMLFormatList<TXMLSizeType>;
using TXMLFpsTypeList = TXMLFormatList<TXMLFpsType>;
using TXMLAspectTypeList = TXMLFormatList<TXMLAspectType>;
using TXMLChannelsTypeList = TXMLFormatList<TXMLChannelsType>;

// Repeated integer-valued children (bit rates, sample rates).
class TXMLIntegerList : public TXMLFormatList<IXMLNode> {
public:
  using TXMLFormatList<IXMLNode>::TXMLFormatList;
  // Hides the base Items and answers the number in the element's text. The hiding is not virtual:
  // through a reference to the base list the same call gives the node.
  Integer Items(Integer index) const;
  // Declared again because the inherited operator would call the base Items and answer a node
  // instead of a number.
  Integer operator[](Integer index) const { return Items(index); }
  // Answers the new node, not the number, so the caller can go on working with the element.
  IXMLNode Add(Integer value);
  IXMLNode Insert(Integer index, Integer value);
};

// Unlike the codec and size entries, these values are the texts of child elements, not attributes.
class TXMLGeneralType : public TXMLFormatNode {
public:
  using TXMLFormatNode::TXMLFormatNode;
  String OutFormat() const { return ChildText("OutFormat"); }
  void SetOutFormat(const String& value) { SetChildText("OutFormat", value); }
  String FileExt() const { return ChildText("FileExt"); }
  void SetFileExt(const String& value) { SetChildText("FileExt", value); }
};

// The defaults are attributes of the element itself, while the choices are repeated children.
// Nothing here checks a default against its list, so code that edits the choices must keep the two
// in step.
class TXMLVideoType : public TXMLFormatNode {
public:
  using TXMLFormatNode::TXMLFormatNode;
  Integer DefSize() const { return IntAttr("DefSize"); }
  void SetDefSize(Integer value) { SetIntAttr("DefSize", value); }
  Integer DefBitRate() const { return IntAttr("DefBitRate"); }
  void SetDefBitRate(Integer value) { SetIntAttr("DefBitRate", value); }
  Integer DefFps() const { return IntAttr("DefFps"); }
  void SetDefFps(Integer value) { SetIntAttr("DefFps", value); }
  Integer DefAspect() const { return IntAttr("DefAspect"); }
  void SetDefAspect(Integer value) { SetIntAttr("DefAspect", value); }
  // Each call builds a fresh list handle on the same element, so changes made through one show in
  // the next.
  TXMLCodecTypeList Codec() const { return TXMLCodecTypeList(FNode, "Codec"); }
  TXMLSizeTypeList Size() const { return TXMLSizeTypeList(FNode, "Size"); }
  TXMLIntegerList BitRate() const { return TXMLIntegerList(FNode, "BitRate"); }  // kbit/s
  TXMLFpsTypeList Fps() const { return TXMLFpsTypeList(FNode, "Fps"); }
  TXMLAspectTypeList Aspect() const { return TXMLAspectTypeList(FNode, "Aspect"); }
};

// Built like the video element, except that it has a single codec instead of a list of them.
class TXMLAudioType : public TXMLFormatNode {
public:
  using TXMLFormatNode::TXMLFormatNode;
  Integer DefBitRate() const { return IntAttr("DefBitRate"); }
  void SetDefBitRate(Integer value) { SetIntAttr("DefBitRate", value); }
  Integer DefSampleRate() const { return IntAttr("DefSampleRate"); }
  void SetDefSampleRate(Integer value) { SetIntAttr("DefSampleRate", value); }
  Integer DefChannels() const { return IntAttr("DefChannels"); }
  void SetDefChannels(Integer value) { SetIntAttr("DefChannels", value); }
  // Looked up by name as one child, so there is no index and no count to ask for.
  TXMLCodecType Codec() const { return TXMLCodecType(FNode.ChildNodes()["Codec"]); }
  TXMLIntegerList BitRate() const { return TXMLIntegerList(FNode, "BitRate"); }  // bit/s
  TXMLIntegerList SampleRate() const { return TXMLIntegerList(FNode, "SampleRate"); }
  TXMLChannelsTypeList Channels() const { return TXMLChannelsTypeList(FNode, "Channels"); }
};

// One output profile: its own number, name and description, and the handles of its three sections.
class TXMLFormatType : public TXMLFormatNode {
public:
  using TXMLFormatNode::TXMLFormatNode;
  Integer ID() const { return IntAttr("ID"); }
  void SetID(Integer value) { SetIntAttr("ID", value); }
  String Name() const { return TextAttr("Name"); }
  void SetName(const String& value) { SetTextAttr("Name", value); }
  String Description() const { return ChildText("Description"); }
  void SetDescription(const String& value) { SetChildText("Description", value); }
  // The section handle shares the document's node, so setting a value through it changes this
  // profile.
  TXMLGeneralType General() const { return TXMLGeneralType(FNode.ChildNodes()["General"]); }
  TXMLVideoType Video() const { return TXMLVideoType(FNode.ChildNodes()["Video"]); }
  TXMLAudioType Audio() const { return TXMLAudioType(FNode.ChildNodes()["Audio"]); }
};

// The root: the catalog's profiles in display order.
class TXMLFormatsType : public TXMLFormatList<TXMLFormatType> {
public:
  // An unbound root that already knows its tag, so a variable can be declared first and assigned
  // from GetFormats later; until then Assigned() is false.
  TXMLFormatsType() : TXMLFormatList<TXMLFormatType>(IXMLNode(), "Format") {}
  explicit TXMLFormatsType(const IXMLNode& root) : TXMLFormatList<TXMLFormatType>(root, "Format") {}
  const IXMLNode& Node() const { return FOwner; }
  bool Assigned() const { return FOwner.Assigned(); }
  String version() const { return FOwner.Attributes("version"); }
  void Setversion(const String& value) { FOwner.SetAttribute("version", value); }
  // The position in display order, not the profile's ID attribute.
  TXMLFormatType Format(Integer index) const { return Items(index); }
};

// The catalog handles under the names the windows use.
using IXMLFormatsType = TXMLFormatsType;
using IXMLFormatType = TXMLFormatType;
using IXMLGeneralType = TXMLGeneralType;
using IXMLVideoType = TXMLVideoType;
using IXMLAudioType = TXMLAudioType;
using IXMLCodecType = TXMLCodecType;
using IXMLSizeType = TXMLSizeType;
using IXMLFpsType = TXMLFpsType;
using IXMLAspectType = TXMLAspectType;
using IXMLChannelsType = TXMLChannelsType;
using IXMLCodecTypeList = TXMLCodecTypeList;
using IXMLSizeTypeList = TXMLSizeTypeList;
using IXMLFpsTypeList = TXMLFpsTypeList;
using IXMLAspectTypeList = TXMLAspectTypeList;
using IXMLChannelsTypeList = TXMLChannelsTypeList;
using IXMLIntegerList = TXMLIntegerList;

// The document element of a loaded catalog, bound; EXMLDocError when it is not "Formats".
IXMLFormatsType GetFormats(TXMLDocument* document);

// ---------------------------------------------------------------------------------------------

template <class T>
Integer TXMLFormatList<T>::Count() const {
  // Counted afresh on each call, since other handles may have changed the element meanwhile. With
  // children Codec, Size, Codec, the "Codec" list counts 2.
  Integer n = 0;
  IXMLNodeList children = FOwner.ChildNodes();
  for (Integer i = 0, c = children.Count(); i < c; ++i)
    if (children[i].NodeName() == FTag) ++n;
  return n;
}

template <class T>
IXMLNode TXMLFormatList<T>::ItemNode(Integer index) const {
  if (index >= 0) {
    // k counts down the matches still to skip. The name test stands before k--, so other tags do
    // not use it up: for "Codec" index 1 in Codec, Size, Codec, the first child takes k from 1 to
    // 0, Size leaves it, and the third child is returned.
    Integer k = index;
    IXMLNodeList children = FOwner.ChildNodes();
    for (Integer i = 0, c = children.Count(); i < c; ++i) {
      IXMLNode child = children[i];
      if (child.NodeName() == FTag && k-- == 0) return child;
    }
  }
  // Reached for a negative index or when the children run out; Error raises, so no return value is
  // needed here.
  TList::Error("List index out of bounds (%d)", index);
}

template <class T>
Integer TXMLFormatList<T>::InsertPoint(Integer index) const {
  Integer n = Count();
  // index == n is allowed here, unlike in ItemNode, because it means the place after the last
  // item.
  if (index < 0 || index > n) TList::Error("List index out of bounds (%d)", index);
  // Turns an item index into a child position: with children Codec, Size, Size, Fps, item 1 of
  // "Size" is child 2.
  if (index < n) return FOwner.ChildNodes().IndexOf(ItemNode(index));
  // -1 makes AddChild append; with no item of this tag yet there is no neighbour to stand beside.
  if (n == 0) return -1;
  // In Codec, Size, Size, Fps the last Size is child 2, so a new one goes to 3, before Fps. Were
  // Fps not there, 3 would equal the child count and -1 appends instead.
  Integer after = FOwner.ChildNodes().IndexOf(ItemNode(n - 1)) + 1;
  return after < FOwner.ChildNodes().Count() ? after : -1;
}

template <class T>
Integer TXMLFormatList<T>::Remove(const T& item) {
  // The count taken at the start stays valid because the loop ends with the first removal.
  for (Integer i = 0, n = Count(); i < n; ++i)
    if (ItemNode(i) == NodeOf(item)) {
      Delete(i);
      return i;
    }
  return -1;
}

// Removes from the last item backwards and leaves the owner's children with other tags in place.
template <class T>
void TXMLFormatList<T>::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}
