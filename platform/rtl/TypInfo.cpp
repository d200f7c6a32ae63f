/*
 * Finds published properties, methods and fields by name in class tables linked from each class to
 * its parent, and reads or writes property values through the accessors kept there. The by-name
 * functions share one path: ClassTypeOf gets the object's table, RequireOf finds the property or
 * raises, the kind or accessor is checked, and the accessor runs. Enumeration and set texts are
 * converted through the name list of the element type. Shared state is limited to a locked table
 * of identifier converters and a per-thread record of the class being made.
 */
#include "Persistence.h"

#include <cctype>
#include <map>
#include <mutex>

namespace typinfo_detail {

// The casts matter: std::tolower is undefined for negative char values other than EOF.
bool SameName(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// For "  a b " b stops at 2 and e at 5, giving "a b". Text of blanks only gives the empty string.
String Trimmed(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

struct IntegerConsts {
  TIdentToInt ToInt;
  TIntToIdent ToIdent;
};

// Searched from the start with SameName, so type names match in any case. Lock guards Items.
struct IntegerConstsTable {
  std::mutex Lock;
  std::vector<std::pair<String, IntegerConsts>> Items;
};

IntegerConstsTable& Consts() {
  static IntegerConstsTable table;
  return table;
}

// A null class, which is what an object without a table yields, raises the same error as an
// unknown name.
PPropInfo Require(TClass cls, const String& name, const char* what) {
  PPropInfo p = cls ? cls->FindProp(name) : nullptr;
  if (!p) throw EPropertyError("Unknown property: " + name);
  (void)what;
  return p;
}

PPropInfo RequireOf(const TObject* instance, const String& name) {
  return Require(ClassTypeOf(instance), name, "");
}

}  // namespace typinfo_detail

using typinfo_detail::RequireOf;
using typinfo_detail::SameName;

// The order of the names matters, as a name's index is its value: False is 0 and True is 1.
PTypeInfo BooleanTypeInfo() {
  static const TTypeInfo info{tkEnumeration, "Boolean", {"False", "True"}};
  return &info;
}

String GetEnumName(PTypeInfo type, int value) {
  if (!type || value < 0 || value >= static_cast<int>(type->Names.size())) return String();
  return type->Names[static_cast<size_t>(value)];
}

// The index of the first match is the value, so "true" gives 1 for Boolean.
int GetEnumValue(PTypeInfo type, const String& name) {
  if (!type) return -1;
  for (size_t i = 0; i < type->Names.size(); ++i)
    if (SameName(type->Names[i], name)) return static_cast<int>(i);
  return -1;
}

// A class counts as inheriting from itself. Tables are compared by address, which relies on each
// class having a single table.
bool TClassInfo::InheritsFrom(TClass other) const {
  for (TClass c = this; c; c = c->Parent)
    if (c == other) return true;
  return false;
}

bool TClassInfo::Implements(const std::type_info& iface) const {
  for (TClass c = this; c; c = c->Parent)
    for (const std::type_info* i : c->Interfaces)
      if (*i == iface) return true;
  return false;
}

// Walks from the root down. If the root publishes A and B, and a child unpublishes A, redeclares B
// and adds C, the result is the child's B, then C. The pointers refer into the Props of the tables
// and stay valid only while those are unchanged.
std::vector<PPropInfo> TClassInfo::AllProps() const {
  std::vector<TClass> chain;
  for (TClass c = this; c; c = c->Parent) chain.push_back(c);
  std::vector<PPropInfo> result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // Removal comes before this class's own Props are added, so it affects inherited properties
    // only.
    for (const String& name : (*it)->Unpublished)
      std::erase_if(result, [&](PPropInfo q) { return SameName(q->Name, name); });
    for (const TPropInfo& p : (*it)->Props) {
      // A descendant that redeclares a property replaces the ancestor's in place.
      bool replaced = false;
      for (PPropInfo& q : result)
        if (SameName(q->Name, p.Name)) {
          q = &p;
          replaced = true;
        }
      if (!replaced) result.push_back(&p);
    }
  }
  return result;
}

// The nearest class wins. Each class's Props are tried before its Unpublished names, in keeping
// with AllProps, and an unpublished name ends the search even if an ancestor has the property.
PPropInfo TClassInfo::FindProp(const String& name) const {
  for (TClass c = this; c; c = c->Parent) {
    for (const TPropInfo& p : c->Props)
      if (SameName(p.Name, name)) return &p;
    for (const String& n : c->Unpublished)
      if (SameName(n, name)) return nullptr;
  }
  return nullptr;
}

// Starts at this class, so a descendant's method hides an ancestor's of the same name.
const TMethodInfo* TClassInfo::FindMethod(const String& name) const {
  for (TClass c = this; c; c = c->Parent)
    for (const TMethodInfo& m : c->Methods)
      if (SameName(m.Name, name)) return &m;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(const String& name) const {
  for (TClass c = this; c; c = c->Parent)
    for (const TFieldInfo& f : c->Fields)
      if (SameName(f.Name, name)) return &f;
  return nullptr;
}

// Null for a property that is not an event or has no handler. Otherwise each method of the chain
// is put to IsMethod, nearest class first.
const TMethodInfo* TClassInfo::FindMethodOf(const TPropInfo& prop, TObject* instance, TObject* target) const {
  if (!prop.IsMethod || !prop.MethodAssigned || !prop.MethodAssigned(instance)) return nullptr;
  for (TClass c = this; c; c = c->Parent)
    for (const TMethodInfo& m : c->Methods)
      if (prop.IsMethod(instance, target, m)) return &m;
  return nullptr;
}

namespace {
// One per thread, so objects being made on different threads do not see each other's class.
thread_local TClass GClassBeingMade = nullptr;
}  // namespace

TClass ClassBeingMade() { return GClassBeingMade; }

// Keeps the previous class, so that making one object inside another's constructor gives the outer
// class back afterwards, also when an exception unwinds. Scopes must therefore end in reverse
// order.
TClassBeingMadeScope::TClassBeingMadeScope(TClass AClass) : FSaved(GClassBeingMade) { GClassBeingMade = AClass; }

TClassBeingMadeScope::~TClassBeingMadeScope() { GClassBeingMade = FSaved; }

// A null instance also gives null, since dynamic_cast passes null through.
TClass ClassTypeOf(const TObject* instance) {
  auto* p = dynamic_cast<const TPersistent*>(instance);
  return p ? p->ClassType() : nullptr;
}

// Answers null where RequireOf raises, so it suits asking whether a property exists.
PPropInfo GetPropInfo(const TObject* instance, const String& name) {
  TClass c = ClassTypeOf(instance);
  return c ? c->FindProp(name) : nullptr;
}
PPropInfo GetPropInfo(TClass cls, const String& name) { return cls ? cls->FindProp(name) : nullptr; }
bool IsPublishedProp(const TObject* instance, const String& name) { return GetPropInfo(instance, name) != nullptr; }
bool IsPublishedProp(TClass cls, const String& name) { return GetPropInfo(cls, name) != nullptr; }
// A null prop counts as not stored.
bool IsStoredProp(TObject* instance, PPropInfo prop) { return prop && prop->IsStored(instance); }

// The test is whether there is an ordinal getter, not the Kind, so enumerations and sets that have
// one can be read here as numbers.
Int64 GetOrdProp(TObject* instance, const String& name) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->GetOrd) throw EPropertyError("Invalid property type: " + name);
  return p->GetOrd(instance);
}

void SetOrdProp(TObject* instance, const String& name, Int64 value) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->SetOrd) throw EPropertyError("Property " + name + " is read-only");
  p->SetOrd(instance, value);
}

String GetEnumProp(TObject* instance, const String& name) {
  PPropInfo p = RequireOf(instance, name);
  if (p->Kind != tkEnumeration) throw EPropertyError("Invalid property type: " + name);
  // A value without a name comes back as the empty string.
  return GetEnumName(p->ElemType, static_cast<int>(p->GetOrd(instance)));
}

void SetEnumProp(TObject* instance, const String& name, const String& value) {
  PPropInfo p = RequireOf(instance, name);
  if (p->Kind != tkEnumeration) throw EPropertyError("Invalid property type: " + name);
  // The name is converted before the setter is checked, so a wrong name is reported first even for
  // a read-only property.
  int v = GetEnumValue(p->ElemType, value);
  if (v < 0) throw EPropertyConvertError("Invalid enumeration name: " + value);
  if (!p->SetOrd) throw EPropertyError("Property " + name + " is read-only");
  p->SetOrd(instance, v);
}

// With names a, b, c, bits 5 (binary 101) gives "[a,c]", and 0 gives "[]". A bit that has no name
// is written as its number.
String SetToString(PPropInfo prop, Int64 bits, bool brackets) {
  String s;
  for (int i = 0; i < 64; ++i)
    if ((static_cast<uint64_t>(bits) >> i) & 1u) {
      if (!s.empty()) s += ',';
      String n = GetEnumName(prop->ElemType, i);
      s += n.empty() ? std::to_string(i) : n;
    }
  return brackets ? "[" + s + "]" : s;
}

// With names a, b, c, "[a, c]" loses its brackets, sets bit 0 and then bit 2, and returns 5. A
// name given twice changes nothing.
Int64 StringToSet(PPropInfo prop, const String& value) {
  String v = typinfo_detail::Trimmed(value);
  if (!v.empty() && v.front() == '[') {
    if (v.back() != ']') throw EPropertyConvertError("Invalid property element: " + value);
    v = v.substr(1, v.size() - 2);
  }
  uint64_t bits = 0;
  size_t start = 0;
  // The <= gives empty text one pass, and lets the part after a trailing comma be looked at as an
  // empty last item.
  while (start <= v.size()) {
    size_t comma = v.find(',', start);
    String item = typinfo_detail::Trimmed(v.substr(start, comma == String::npos ? String::npos : comma - start));
    if (!item.empty()) {
      int e = GetEnumValue(prop->ElemType, item);
      // The upper limit protects the shift below, which is undefined for 64 or more.
      if (e < 0 || e >= 64) throw EPropertyConvertError("Invalid property element: " + item);
      bits |= uint64_t(1) << e;
    } else if (comma != String::npos) {
      throw EPropertyConvertError("Invalid property element: " + value);
    }
    if (comma == String::npos) break;
    start = comma + 1;
  }
  return static_cast<Int64>(bits);
}

String GetSetProp(TObject* instance, const String& name, bool brackets) {
  PPropInfo p = RequireOf(instance, name);
  if (p->Kind != tkSet) throw EPropertyError("Invalid property type: " + name);
  return SetToString(p, p->GetOrd(instance), brackets);
}

void SetSetProp(TObject* instance, const String& name, const String& value) {
  PPropInfo p = RequireOf(instance, name);
  if (p->Kind != tkSet) throw EPropertyError("Invalid property type: " + name);
  // Here the setter is checked before the text is parsed, the reverse of SetEnumProp.
  if (!p->SetOrd) throw EPropertyError("Property " + name + " is read-only");
  p->SetOrd(instance, StringToSet(p, value));
}

// This and the accessors below go by the presence of the matching getter or setter and do not look
// at Kind.
String GetStrProp(TObject* instance, const String& name) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->GetStr) throw EPropertyError("Invalid property type: " + name);
  return p->GetStr(instance);
}

void SetStrProp(TObject* instance, const String& name, const String& value) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->SetStr) throw EPropertyError("Property " + name + " is read-only");
  p->SetStr(instance, value);
}

long double GetFloatProp(TObject* instance, const String& name) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->GetFloat) throw EPropertyError("Invalid property type: " + name);
  return p->GetFloat(instance);
}

void SetFloatProp(TObject* instance, const String& name, long double value) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->SetFloat) throw EPropertyError("Property " + name + " is read-only");
  p->SetFloat(instance, value);
}

Variant GetVariantProp(TObject* instance, const String& name) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->GetVar) throw EPropertyError("Invalid property type: " + name);
  return p->GetVar(instance);
}

void SetVariantProp(TObject* instance, const String& name, const Variant& value) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->SetVar) throw EPropertyError("Property " + name + " is read-only");
  p->SetVar(instance, value);
}

TObject* GetObjectProp(TObject* instance, const String& name) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->GetObj) throw EPropertyError("Invalid property type: " + name);
  return p->GetObj(instance);
}

// A null value is handed on to the setter like any other.
void SetObjectProp(TObject* instance, const String& name, TObject* value) {
  PPropInfo p = RequireOf(instance, name);
  if (!p->SetObj) throw EPropertyError("Property " + name + " is read-only");
  p->SetObj(instance, value);
}

// Registering a type name again, in any case, replaces both converters, so a name has at most one
// entry.
void RegisterIntegerConsts(const String& typeName, TIdentToInt identToInt, TIntToIdent intToIdent) {
  auto& t = typinfo_detail::Consts();
  std::lock_guard<std::mutex> lock(t.Lock);
  for (auto& [name, c] : t.Items)
    if (SameName(name, typeName)) {
      c = {std::move(identToInt), std::move(intToIdent)};
      // Must leave here: the two functions have been moved from and would be added empty below.
      return;
    }
  t.Items.push_back({typeName, {std::move(identToInt), std::move(intToIdent)}});
}

// The converter is copied under the lock and called after its release, so it may call back into
// these functions without blocking on the mutex. An unregistered type leaves f empty, which
// answers false and does not touch value.
bool IdentToIntOf(const String& typeName, const String& ident, Int64& value) {
  auto& t = typinfo_detail::Consts();
  TIdentToInt f;
  {
    std::lock_guard<std::mutex> lock(t.Lock);
    for (auto& [name, c] : t.Items)
      if (SameName(name, typeName)) f = c.ToInt;
  }
  return f && f(ident, value);
}

// The reverse of IdentToIntOf, with the same copy before the call; ident stays as it was when the
// type is not registered.
bool IntToIdentOf(const String& typeName, Int64 value, String& ident) {
  auto& t = typinfo_detail::Consts();
  TIntToIdent f;
  {
    std::lock_guard<std::mutex> lock(t.Lock);
    for (auto& [name, c] : t.Items)
      if (SameName(name, typeName)) f = c.ToIdent;
  }
  return f && f(value, ident);
}
