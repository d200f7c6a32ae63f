// Form layouts: the text form format, read into components by TReader and written from them by
// TWriter.
//
//   object MainForm: TMainForm
//     Caption = 'Converter'#13#10'2'
//     Font.Name = 'Tahoma'            nested persistents by dotted names
//     Anchors = [akLeft, akTop]        sets
//     Columns = <                      collections
//       item
//         Width = 10
//       end>
//     Data = {0A0B0C}                  binary data of defined properties
//     Heights = (1 2 3)                lists of defined properties
//     PopupMenu = Menu1                component references, resolved after loading
//     OnClick = ButtonClick            events, bound by method name to the root
//     object Menu1: TPopupMenu
//     end
//   end
#pragma once

#include "Persistence.h"

class TStream;

VC_DECLARE_EXCEPTION(EParserError, EFilerError)

enum TValueType {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary, vaSet,
  vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String, vaDouble
};

struct TLayoutItem;

// One value of a layout. Integers are held as vaInt64 and reported by the reader in the smallest
// integer type that holds them.
struct TLayoutValue {
  TValueType Type = vaNull;
  Int64 Int = 0;
  long double Float = 0;
  String Str;                       // strings and identifiers
  std::vector<String> SetItems;     // vaSet
  std::vector<TLayoutValue> List;   // vaList
  std::vector<TLayoutItem> Items;   // vaCollection
  std::vector<Byte> Binary;         // vaBinary
};

struct TLayoutProperty {
  String Name;  // may be dotted: Font.Name
  TLayoutValue Value;
  int Line = 0;
};

struct TLayoutItem {
  std::vector<TLayoutProperty> Props;
};

enum TLayoutObjectKind { lkObject, lkInherited, lkInline };

struct TLayoutObject {
  TLayoutObjectKind Kind = lkObject;
  String Name;
  String ClassName;
  std::vector<TLayoutProperty> Props;
  std::vector<TLayoutObject> Children;
  int Line = 0;
};

bool operator==(const TLayoutValue& a, const TLayoutValue& b);
bool operator==(const TLayoutItem& a, const TLayoutItem& b);
bool operator==(const TLayoutProperty& a, const TLayoutProperty& b);
bool operator==(const TLayoutObject& a, const TLayoutObject& b);

// Raises EParserError ("%s on line %d") on malformed text.
TLayoutObject ParseLayoutText(const String& text);
String LayoutToText(const TLayoutObject& layout);

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

class TFiler : public TObject {
public:
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value) { FRoot = Value; }
  TComponent* LookupRoot() const { return FRoot; }
  // What the object being written is compared with (its counterpart in an inherited layout);
  // null when there is none. A collection as ancestor hands each item its counterpart by index.
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool Value) { FIgnoreChildren = Value; }

  // A property stored by ReadData/WriteData; written only when HasData.
  virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  virtual void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                    bool HasData) = 0;

protected:
  TComponent* FRoot = nullptr;
  bool FIgnoreChildren = false;
  TPersistent* FAncestor = nullptr;
};

class TReader : public TFiler {
public:
  TReader() = default;
  ~TReader() override;

  // Reads the layout into Root (created from the layout's class name when null), creating the
  // children with Root as owner, resolving references and calling Loaded on every component read.
  TComponent* ReadRootComponent(const TLayoutObject& Layout, TComponent* Root);

  // Reads the properties and the children of the component being read (TComponent::ReadState).
  void ReadData(TComponent* Instance);

  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* Value) { FOwner = Value; }
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* Value) { FParent = Value; }

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  // Value reading, for defined properties. Mismatches raise EReadError ("Invalid property value").
  TValueType NextValue() const;
  TValueType ReadValue();  // consumes the next value and answers its type
  bool EndOfList() const;
  void ReadListBegin();
  void ReadListEnd();
  Integer ReadInteger();
  Int64 ReadInt64();
  bool ReadBoolean();
  long double ReadFloat();
  String ReadString();
  // A value of any kind a variant holds: nil is Unassigned, Null is Null.
  Variant ReadVariant();
  String ReadIdent();
  char ReadChar();
  void ReadCollection(TCollection* Collection);
  // Reads a collection value item by item into the persistents ItemAt answers for the item's
  // index (null skips the item), for lists kept in a form other than a collection of their own.
  void ReadCollectionItems(const std::function<TPersistent*(Integer Index)>& ItemAt);
  void SkipValue();
  // Reads the properties of a persistent from the current value position (a collection item).
  void ReadProperties(TPersistent* Instance, const std::vector<TLayoutProperty>& Props);

  // A property that cannot be read: setting Handled skips it instead of failing the read.
  Event<void(TReader* Reader, const String& Message, bool& Handled)> OnError;
  // The class of a component to create; when left null the class registry is asked.
  Event<void(TReader* Reader, const String& ClassName, TClass& ComponentClass)> OnFindComponentClass;

private:
  struct Frame {
    const std::vector<TLayoutValue>* List;
    size_t Pos;
  };
  struct Fixup {
    TPersistent* Instance;
    PPropInfo Prop;
    String Name;
    TComponent* Root;
  };
  const TLayoutValue* Peek() const;
  const TLayoutValue& Take();
  void ReadComponent(const TLayoutObject& Layout);
  void ReadProperty(TPersistent* Instance, const TLayoutProperty& Prop);
  void ReadPropValue(TPersistent* Instance, PPropInfo Prop);
  void FixupReferences();
  [[noreturn]] void PropValueError() const;
  bool ErrorHandled(const String& Message);

  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  const TLayoutObject* FLayout = nullptr;
  const TLayoutValue* FValue = nullptr;  // the single value of the property being read
  bool FValueTaken = false;
  std::vector<Frame> FFrames;
  String FPropName;  // last segment of the property being read (defined properties match it)
  bool FPropHandled = false;
  std::vector<TComponent*> FLoaded;
  std::vector<Fixup> FFixups;
};

class TWriter : public TFiler {
public:
  TWriter() = default;

  // The layout of Root and everything it lists as children.
  TLayoutObject WriteRootComponent(TComponent* Root);
  // Writes the properties and the children of the component being written (TComponent::WriteState).
  void WriteData(TComponent* Instance);

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  void WriteListBegin();
  void WriteListEnd();
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value);
  void WriteFloat(long double Value);
  void WriteString(const String& Value);
  void WriteIdent(const String& Value);
  void WriteChar(char Value) { WriteString(String(1, Value)); }
  // The value with its kind: Unassigned as nil, Null as Null; a kind a layout cannot hold (an
  // array, a custom kind) as its text.
  void WriteVariant(const Variant& Value);
  void WriteCollection(TCollection* Value);
  // Writes the stored properties of a persistent into a collection item being written.
  void WriteProperties(TPersistent* Instance, std::vector<TLayoutProperty>& Out, const String& Prefix = String());

private:
  void Put(TLayoutValue&& Value);
  void WriteComponent(TComponent* Component, std::vector<TLayoutObject>& Out);
  void WriteProperty(TPersistent* Instance, PPropInfo Prop, std::vector<TLayoutProperty>& Out, const String& Prefix);
  String ReferenceName(TComponent* Component) const;

  TLayoutObject* FLayout = nullptr;
  std::vector<TLayoutProperty>* FOut = nullptr;  // where defined properties go
  String FPrefix;
  TLayoutValue* FSingle = nullptr;
  bool FSingleWritten = false;
  std::vector<std::vector<TLayoutValue>*> FLists;
};

// Reads a layout text into Instance (created from the layout when null).
TComponent* ReadComponentFromText(const String& Text, TComponent* Instance);
String WriteComponentToText(TComponent* Root);
// Reads the embedded layout of that name (resource type "RCDATA").
TComponent* ReadComponentRes(const String& ResName, TComponent* Instance);
// Reads the layout named after Instance's class, when there is one; false when none.
bool InitInheritedComponent(TComponent* Instance);
