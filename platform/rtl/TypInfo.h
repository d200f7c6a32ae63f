// Run-time type information of persistent classes: per class its name, parent class, published
// properties (with getter, setter, default and stored rule), published fields and the methods that
// form layouts bind events to by name. Every class declares its table once, next to the class:
//
//   class TFoo : public TComponent {
//     VC_DECLARE_CLASS(TFoo, TComponent)
//   public: ...
//   };
//   VC_IMPLEMENT_CLASS(TFoo) {                       // in the .cpp
//     c.Property("Caption", &TFoo::Caption, &TFoo::SetCaption);
//     c.Property("Align", &TFoo::Align, &TFoo::SetAlign).Default(alNone);
//     c.Method("ButtonClick", &TFoo::ButtonClick);
//   }
//
// Tables are built on first use; nothing is registered before main().
#pragma once

#include "SysUtils.h"
#include "Variants.h"

#include <functional>
#include <typeinfo>
#include <vector>

class TPersistent;
class TComponent;
class TCollection;
class TCollectionItem;
class TClassInfo;
using TClass = const TClassInfo*;

enum TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkInt64, tkVariant
};

// An enumeration type: its name and the names of its values 0 .. N-1.
struct TTypeInfo {
  TTypeKind Kind;
  String Name;
  std::vector<String> Names;
};
using PTypeInfo = const TTypeInfo*;

// Declares the value names of an enumeration, at namespace scope beside the enumeration:
//   VC_ENUM_NAMES(TAlign, "alNone", "alTop", ...)
#define VC_ENUM_NAMES(E, ...)                                            \
  [[maybe_unused]] inline PTypeInfo VcTypeInfoOf(E*) {                    \
    static const TTypeInfo info{tkEnumeration, #E, {__VA_ARGS__}};       \
    return &info;                                                        \
  }

PTypeInfo BooleanTypeInfo();
inline PTypeInfo VcTypeInfoOf(bool*) { return BooleanTypeInfo(); }

template <class E>
PTypeInfo TypeInfo() {
  return VcTypeInfoOf(static_cast<E*>(nullptr));
}

// The name of an enumeration value, or the empty text when out of range.
String GetEnumName(PTypeInfo type, int value);
// The value of a name (case-insensitive), or -1.
int GetEnumValue(PTypeInfo type, const String& name);

// A method that a layout can bind an event to: its name and a binder producing an Event of the
// signature it was declared with.
struct TMethodInfo {
  String Name;
  const std::type_info* Signature = nullptr;
  // Writes into *event (an Event<Signature>) the method bound to target.
  std::function<void(TObject* target, void* event)> Bind;
};

// A published property. The accessors take the instance as the registering class.
class TPropInfo {
public:
  String Name;
  TTypeKind Kind = tkUnknown;
  String TypeName;              // e.g. "Integer", "TColor", "TAlign", "TFont"
  PTypeInfo ElemType = nullptr;  // enumeration, or the element type of a set
  // Class properties: the declared class when it has a table (looked up on use: a class may
  // have properties of its own type).
  TClass (*PropClassOf)() = nullptr;
  TClass PropClass() const { return PropClassOf ? PropClassOf() : nullptr; }
  const std::type_info* MethodSignature = nullptr;
  bool HasDefault = false;
  Int64 DefaultValue = 0;
  bool StoredConst = true;
  std::function<bool(TObject*)> StoredFunc;
  bool ReadOnly = false;

  std::function<Int64(TObject*)> GetOrd;  // integers, enumerations, Booleans, sets (as bits)
  std::function<void(TObject*, Int64)> SetOrd;
  std::function<long double(TObject*)> GetFloat;
  std::function<void(TObject*, long double)> SetFloat;
  std::function<String(TObject*)> GetStr;
  std::function<void(TObject*, const String&)> SetStr;
  std::function<Variant(TObject*)> GetVar;
  std::function<void(TObject*, const Variant&)> SetVar;
  std::function<TObject*(TObject*)> GetObj;
  std::function<void(TObject*, TObject*)> SetObj;  // raises EPropertyConvertError on a wrong class
  std::function<bool(TObject*)> MethodAssigned;
  std::function<void(TObject*)> ClearMethod;
  // Binds the event to method of target; raises when the signatures differ.
  std::function<void(TObject*, TObject* target, const TMethodInfo& method)> SetMethod;
  // Whether the event is method of target.
  std::function<bool(TObject*, TObject* target, const TMethodInfo& method)> IsMethod;

  bool IsStored(TObject* instance) const { return StoredFunc ? StoredFunc(instance) : StoredConst; }
};
using PPropInfo = const TPropInfo*;

// A published field: a component pointer member that the layout reader fills by component name.
struct TFieldInfo {
  String Name;
  std::function<bool(TObject* instance, TComponent* value)> Set;  // false when of a wrong class
};

class TClassInfo {
public:
  String ClassName;
  TClass Parent = nullptr;
  const std::type_info* Type = nullptr;
  std::vector<TPropInfo> Props;  // declared by this class only
  // Names its ancestors publish that this class does not (a descendant may publish them again).
  std::vector<String> Unpublished;
  std::vector<TMethodInfo> Methods;
  std::vector<TFieldInfo> Fields;
  std::vector<const std::type_info*> Interfaces;  // declared by this class only
  // Constructors by kind; null when the class cannot be made that way (abstract ones).
  TComponent* (*NewComponent)(TComponent* owner) = nullptr;
  // The component as a plain `new` leaves it, without AfterConstruction: a class must come out
  // the same whichever way a program makes it.
  TComponent* (*NewComponentPlain)(TComponent* owner) = nullptr;
  TPersistent* (*NewPersistent)() = nullptr;
  TCollectionItem* (*NewItem)(TCollection* collection) = nullptr;

  bool InheritsFrom(TClass other) const;
  // Whether the class or one of its ancestors declares the interface.
  bool Implements(const std::type_info& iface) const;
  // Published properties of the whole chain, the root class's first, in declaration order.
  std::vector<PPropInfo> AllProps() const;
  PPropInfo FindProp(const String& name) const;           // case-insensitive, along the chain
  const TMethodInfo* FindMethod(const String& name) const;  // case-insensitive, along the chain
  const TFieldInfo* FindField(const String& name) const;
  // The method of the chain that event value equals on target, for writing; null when none.
  const TMethodInfo* FindMethodOf(const TPropInfo& prop, TObject* instance, TObject* target) const;
};

VC_DECLARE_EXCEPTION(EPropertyError, Exception)
VC_DECLARE_EXCEPTION(EPropertyConvertError, Exception)

template <class T>
class TClassBuilder;

// Inside the class body. Leaves the class in its default (private) access.
#define VC_DECLARE_CLASS(Cls, Base)                         \
public:                                                     \
  using inherited = Base;                                   \
  static TClass StaticClass();                              \
  TClass ClassType() const override { return StaticClass(); } \
                                                            \
private:                                                    \
  friend class TClassBuilder<Cls>;                          \
  static void DescribeClass(TClassBuilder<Cls>& c);

// In the .cpp, followed by the body of the description, which uses the builder `c`.
#ifndef __clang_analyzer__
#define VC_IMPLEMENT_CLASS(Cls)                                                   \
  TClass Cls::StaticClass() {                                                     \
    static const TClassInfo info = TClassBuilder<Cls>::Build(#Cls, &Cls::DescribeClass); \
    return &info;                                                                 \
  }                                                                               \
  void Cls::DescribeClass([[maybe_unused]] TClassBuilder<Cls>& c)
#else
// The static analyzer gives up on a path at the table builder's typeid, which would hide every
// call made after a constructor first asks for its class: it sees an opaque table instead.
TClass VcAnalyzerClassTable(const char* name);
#define VC_IMPLEMENT_CLASS(Cls)                                                   \
  TClass Cls::StaticClass() { return VcAnalyzerClassTable(#Cls); }                \
  void Cls::DescribeClass([[maybe_unused]] TClassBuilder<Cls>& c)
#endif

// Property access by name (names are case-insensitive). Unknown names raise EPropertyError
// ("Unknown property: %s").
PPropInfo GetPropInfo(const TObject* instance, const String& name);
PPropInfo GetPropInfo(TClass cls, const String& name);
bool IsPublishedProp(const TObject* instance, const String& name);
bool IsPublishedProp(TClass cls, const String& name);
bool IsStoredProp(TObject* instance, PPropInfo prop);
TClass ClassTypeOf(const TObject* instance);  // null for objects without a table

// The class the class library's table is making while the C++ constructors of that object run;
// null for an object made with a plain new. An ancestor's constructor cannot tell on its own which
// class is being made.
TClass ClassBeingMade();
class TClassBeingMadeScope {
public:
  explicit TClassBeingMadeScope(TClass AClass);
  ~TClassBeingMadeScope();
  TClassBeingMadeScope(const TClassBeingMadeScope&) = delete;
  TClassBeingMadeScope& operator=(const TClassBeingMadeScope&) = delete;

private:
  TClass FSaved;
};

Int64 GetOrdProp(TObject* instance, const String& name);
void SetOrdProp(TObject* instance, const String& name, Int64 value);
String GetEnumProp(TObject* instance, const String& name);
void SetEnumProp(TObject* instance, const String& name, const String& value);
// Sets as text: "[a,b]" (written without blanks); reading accepts blanks and the brackets optional.
String GetSetProp(TObject* instance, const String& name, bool brackets = true);
void SetSetProp(TObject* instance, const String& name, const String& value);
String SetToString(PPropInfo prop, Int64 bits, bool brackets = true);
Int64 StringToSet(PPropInfo prop, const String& value);
String GetStrProp(TObject* instance, const String& name);
void SetStrProp(TObject* instance, const String& name, const String& value);
long double GetFloatProp(TObject* instance, const String& name);
void SetFloatProp(TObject* instance, const String& name, long double value);
Variant GetVariantProp(TObject* instance, const String& name);
void SetVariantProp(TObject* instance, const String& name, const Variant& value);
TObject* GetObjectProp(TObject* instance, const String& name);
void SetObjectProp(TObject* instance, const String& name, TObject* value);

// Integer types whose values may be written as identifiers (colours, cursors).
using TIdentToInt = std::function<bool(const String& ident, Int64& value)>;
using TIntToIdent = std::function<bool(Int64 value, String& ident)>;
void RegisterIntegerConsts(const String& typeName, TIdentToInt identToInt, TIntToIdent intToIdent);
bool IdentToIntOf(const String& typeName, const String& ident, Int64& value);
bool IntToIdentOf(const String& typeName, Int64 value, String& ident);
