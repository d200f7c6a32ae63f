// Every class a layout can name, swept at once: made as the layout reader makes it, a new object
// must hold each value its class declares as default (the writer leaves such a value out, so the
// reader keeps whatever the new object holds), and each published value changed on it must come
// back when its form is written to a layout and read into a new form. The objects a component
// owns and publishes (its properties, styles, fonts) are swept with it. A class registered later
// is swept without anyone adding it here.
#include "AppTest.h"

#include "ActnList.h"
#include "ComCtrls.h"
#include "Controls.h"
#include "Forms.h"
#include "RegistrySweep.h"
#include "ShlObj.h"
#include "StdCtrls.h"
#include "Streaming.h"
#include "TypInfo.h"
#include "cxCheckBox.h"
#include "cxDropDownEdit.h"
#include "cxEdit.h"
#include "cxGraphics.h"
#include "cxListView.h"
#include "cxLookAndFeelPainters.h"
#include "cxMemo.h"
#include "cxSpinEdit.h"
#include "cxTextEdit.h"
#include "dxBar.h"
#include "dxBarExtItems.h"
#include "dxBarItem.h"
#include "Variants.h"

#include <cxxabi.h>

#include <sstream>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <typeindex>

class TcxCustomButton;
class TcxCustomComboBox;
class TcxCustomMRUEditProperties;
class TdxBarInPlaceSubItem;
class TdxBarTreeViewCombo;
class TdxCustomRibbon;
class TdxRibbonTab;
class TdxRibbonTabGroup;
class TNxPropertyItem;
class TcxShellFolder;

namespace {

// What the sweeps leave alone, each with its reason.
struct TExclusion {
  const char* Class;  // "*" for every class
  const char* Path;   // a published path, "Font.Size"; "*" for the whole class
  const char* Reason;
};

const std::vector<TExclusion>& Exclusions() {
  static const std::vector<TExclusion> table = {
      {"*", "Name", "a component's name is how the layout finds it again"},
      {"TCustomLabel", "Width", "an auto-sized label takes its size from its caption when it is loaded"},
      {"TCustomLabel", "Height", "an auto-sized label takes its size from its caption when it is loaded"},
      {"TcxCustomBlobEdit", "Properties.BlobEditKind",
       "an automatic kind becomes the kind the editor's data gives as soon as it shows; that kind is stored"},
      {"TcxCustomTimeEdit", "Properties.AssignedValues.MinValue",
       "a time editor gives itself its bounds and value type; a layout cannot name those spin values"},
      {"TcxCustomTimeEdit", "Properties.AssignedValues.MaxValue",
       "a time editor gives itself its bounds and value type; a layout cannot name those spin values"},
      {"TcxCustomTimeEdit", "Properties.AssignedValues.ValueType",
       "a time editor gives itself its bounds and value type; a layout cannot name those spin values"},
      {"TcxCustomCalcEdit", "Caption", "a number editor's text is its value, which the layout keeps as the value"},
      {"TcxCustomCurrencyEdit", "Caption", "a number editor's text is its value, which the layout keeps as the value"},
      {"TcxCustomDateEdit", "Caption", "a date editor's text is its date, which the layout keeps as the date"},
      {"TNxComboBox", "Caption", "the combo's text comes from its chosen line when it is loaded"},
      {"TdxBarColorCombo", "Text", "the colour combo's text names its colour, which the layout keeps"},
      {"TdxBarDateCombo", "Text", "the date combo's text shows its date, which the layout keeps"},
      {"*", "ItemLinks", "a link stands only with its bar item; an empty one is nothing to keep"},
      {"TCustomImageList", "ShareImages",
       "a shared list's handle is another owner's to free: set on a list that made its own, it is left behind"},
  };
  return table;
}

bool Excluded(TClass cls, const String& path) {
  for (const TExclusion& e : Exclusions()) {
    bool matches = String(e.Class) == "*";
    for (TClass c = cls; c && !matches; c = c->Parent) matches = c->ClassName == e.Class;
    if (!matches) continue;
    if (String(e.Path) == "*" || SameText(e.Path, path)) return true;
  }
  return false;
}

// Values a class leaves out of its layouts on purpose, so a changed one does not come back.
const std::vector<TExclusion>& LeftOutExclusions() {
  static const std::vector<TExclusion> table = {
      {"*", "Properties.AssignedValues.DisplayFormat",
       "only a class that publishes DisplayFormat keeps the flag of an assigned empty format"},
      {"*", "Properties.AssignedValues.EditFormat",
       "only a class that publishes EditFormat keeps the flag of an assigned empty format"},
      {"*", "Properties.AssignedValues.MaxValue",
       "only a class that publishes MaxValue keeps the flag of an assigned 0; another bound carries its flag itself"},
      {"*", "Properties.AssignedValues.MinValue",
       "only a class that publishes MinValue keeps the flag of an assigned 0; another bound carries its flag itself"},
      {"TcxCustomCheckBox", "Properties.Caption", "the check box's caption is written with the editor, not its properties"},
  };
  return table;
}

// An editor writes only the style values that it offers: a value its kind leaves unused (the
// group boxes' HotTrack, the check box's Edges, buttons and popup values of editors without them)
// stays out of its layouts.
bool EditorStyleValueNotOffered(TComponent* c, const String& path) {
  auto* container = dynamic_cast<TcxContainer*>(c);
  const size_t dot = path.find('.');
  if (!container || dot == String::npos || path.find('.', dot + 1) != String::npos) return false;
  static const std::set<String> styles = {"Style", "StyleDisabled", "StyleFocused", "StyleHot"};
  const String name = path.substr(dot + 1);
  TcxContainerStyleValue v;
  return styles.count(path.substr(0, dot)) && container->Style()->FindStyleValue(name, v) &&
         !container->OffersStyleValue(name, false);
}

bool LeftOutByRule(TClass cls, TComponent* c, const String& path) {
  if (EditorStyleValueNotOffered(c, path)) return true;
  for (const TExclusion& e : LeftOutExclusions()) {
    bool matches = String(e.Class) == "*";
    for (TClass k = cls; k && !matches; k = k->Parent) matches = k->ClassName == e.Class;
    if (matches && (String(e.Path) == "*" || SameText(e.Path, path))) return true;
  }
  return false;
}

// Classes that a layout names only on a form that already holds a partner of another class.
struct TPartner {
  const char* Class;
  const char* Needs;
};

const std::vector<TPartner>& Partners() {
  static const std::vector<TPartner> table = {
      {"TdxBarCustomPopupMenu", "TdxBarManager"},
      {"TdxBarCustomApplicationMenu", "TdxBarManager"},
  };
  return table;
}

// The program's own windows read their layouts at construction and are no library classes.
bool IsProgramWindow(TClass cls) {
  return cls->InheritsFrom(TCustomForm::StaticClass()) || cls->InheritsFrom(TCustomFrame::StaticClass());
}

// A published object the sweeps walk into: an owned persistent that is neither a component (a
// reference) nor a picture (stored as its data).
TPersistent* OwnedObject(TObject* instance, PPropInfo p) {
  if (p->Kind != tkClass || !p->GetObj) return nullptr;
  auto* obj = dynamic_cast<TPersistent*>(p->GetObj(instance));
  if (!obj || dynamic_cast<TComponent*>(obj) || dynamic_cast<TCollection*>(obj)) return nullptr;
  if (!obj->ClassType() || obj->ClassType()->InheritsFrom(TGraphic::StaticClass()) ||
      obj->ClassType()->InheritsFrom(TPicture::StaticClass()))
    return nullptr;
  return obj;
}

// Calls Visit for every published property of instance and of the objects it owns, with its
// dotted path.
void WalkProps(TObject* instance, const String& prefix, int depth, std::set<TObject*>& seen,
               const std::function<void(TObject* owner, PPropInfo p, const String& path)>& Visit) {
  if (!instance || depth > 3 || !seen.insert(instance).second) return;
  TClass cls = ClassTypeOf(instance);
  if (!cls) return;
  for (PPropInfo p : cls->AllProps()) {
    const String path = prefix + p->Name;
    Visit(instance, p, path);
    if (TPersistent* obj = OwnedObject(instance, p)) WalkProps(obj, path + ".", depth + 1, seen, Visit);
  }
}

// The object and property a dotted path names, from a component.
std::pair<TObject*, PPropInfo> Resolve(TObject* instance, const String& path) {
  String rest = path;
  for (;;) {
    TClass cls = ClassTypeOf(instance);
    if (!cls) return {nullptr, nullptr};
    const size_t dot = rest.find('.');
    PPropInfo p = cls->FindProp(rest.substr(0, dot));
    if (!p) return {nullptr, nullptr};
    if (dot == String::npos) return {instance, p};
    if (!p->GetObj) return {nullptr, nullptr};
    instance = p->GetObj(instance);
    rest = rest.substr(dot + 1);
    if (!instance) return {nullptr, nullptr};
  }
}

// Whether every step of the path is written to a layout.
bool StoredAlong(TObject* instance, const String& path) {
  String rest = path;
  for (;;) {
    TClass cls = ClassTypeOf(instance);
    const size_t dot = rest.find('.');
    PPropInfo p = cls ? cls->FindProp(rest.substr(0, dot)) : nullptr;
    if (!p || !p->IsStored(instance)) return false;
    if (dot == String::npos) return true;
    instance = p->GetObj ? p->GetObj(instance) : nullptr;
    if (!instance) return false;
    rest = rest.substr(dot + 1);
  }
}

// A value of a property, as text for messages and comparison.
String ValueText(TObject* instance, PPropInfo p) {
  switch (p->Kind) {
    case tkInteger:
    case tkChar:
    case tkInt64:
      return IntToStr(p->GetOrd(instance));
    case tkEnumeration: {
      const Int64 v = p->GetOrd(instance);
      const String n = GetEnumName(p->ElemType, static_cast<int>(v));
      return n.empty() ? IntToStr(v) : n;
    }
    case tkSet:
      return SetToString(p, p->GetOrd(instance));
    case tkFloat: {
      std::ostringstream s;
      s.precision(12);
      s << static_cast<double>(p->GetFloat(instance));
      return s.str();
    }
    case tkString:
      return "'" + p->GetStr(instance) + "'";
    default:
      return String();
  }
}

bool Changeable(PPropInfo p) {
  switch (p->Kind) {
    case tkInteger:
    case tkChar:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
      return p->GetOrd && p->SetOrd;
    case tkFloat:
      return p->GetFloat && p->SetFloat;
    case tkString:
      return p->GetStr && p->SetStr;
    default:
      return false;
  }
}

// Values to try in place of the current one, nearest first.
std::vector<Int64> OrdinalCandidates(PPropInfo p, Int64 cur) {
  std::vector<Int64> out;
  if (p->Kind == tkEnumeration) {
    const Int64 count = p->ElemType ? static_cast<Int64>(p->ElemType->Names.size()) : 2;
    for (Int64 i = 1; i < count; ++i) out.push_back((cur + i) % count);
    return out;
  }
  if (p->Kind == tkSet) {
    const Int64 count = p->ElemType ? static_cast<Int64>(p->ElemType->Names.size()) : 0;
    for (Int64 i = 0; i < count && i < 63; ++i) out.push_back(cur ^ (Int64(1) << i));
    return out;
  }
  const String& t = p->TypeName;
  if (t == "TColor") {
    for (Int64 c : {Int64(0x00345678), Int64(0x00123456), Int64(clRed), Int64(clBtnShadow)})
      if (c != cur) out.push_back(c);
    return out;
  }
  if (t == "TCursor") {
    for (Int64 c : {Int64(-21), Int64(-11), Int64(0)})
      if (c != cur) out.push_back(c);
    return out;
  }
  for (Int64 d : {Int64(7), Int64(1), Int64(-1), Int64(3)}) out.push_back(cur + d);
  if (cur != 5) out.push_back(5);
  return out;
}

// Changes the property to another value it takes; the empty text when it takes none.
String ChangeValue(TObject* instance, PPropInfo p) {
  const String before = ValueText(instance, p);
  auto took = [&] { return ValueText(instance, p) != before; };
  try {
    switch (p->Kind) {
      case tkFloat: {
        const long double cur = p->GetFloat(instance);
        for (long double v : {cur + 1.5L, cur + 0.25L, cur - 1.0L, 2.0L}) {
          p->SetFloat(instance, v);
          if (took()) return ValueText(instance, p);
        }
        return String();
      }
      case tkString: {
        const String cur = p->GetStr(instance);
        for (const String& v : {cur + "Q", String("Q"), String("1")}) {
          p->SetStr(instance, v);
          if (took()) return ValueText(instance, p);
        }
        return String();
      }
      default: {
        const Int64 cur = p->GetOrd(instance);
        for (Int64 v : OrdinalCandidates(p, cur)) {
          try {
            p->SetOrd(instance, v);
          } catch (const Exception&) {
            continue;
          }
          if (p->GetOrd(instance) == v) return ValueText(instance, p);
        }
        return String();
      }
    }
  } catch (const Exception&) {
    return String();
  }
}

class RegistrySweepTest : public TAppTest, public ::testing::WithParamInterface<int> {
protected:
  static constexpr int Shards = 6;

  // The classes of this shard that a layout can name as a component on a form.
  std::vector<TClass> ShardClasses() {
    std::vector<TClass> all;
    for (TClass c : RegisteredClasses())
      if (c->NewComponent && !IsProgramWindow(c) && !Excluded(c, "*")) all.push_back(c);
    std::sort(all.begin(), all.end(), [](TClass a, TClass b) { return a->ClassName < b->ClassName; });
    std::vector<TClass> mine;
    for (size_t i = 0; i < all.size(); ++i)
      if (static_cast<int>(i % Shards) == GetParam()) mine.push_back(all[i]);
    return mine;
  }

  // A form holding one component of the class, made as the layout reader makes it, after the
  // partners it needs.
  static void MakePartners(TForm* form, TClass cls) {
    for (const TPartner& p : Partners()) {
      bool needs = false;
      for (TClass c = cls; c && !needs; c = c->Parent) needs = c->ClassName == p.Class;
      if (needs && !form->FindComponent("Partner")) FindClass(p.Needs)->NewComponent(form)->SetName("Partner");
    }
  }

  static TComponent* Make(TForm* form, TClass cls) {
    MakePartners(form, cls);
    TComponent* c = cls->NewComponent(form);
    c->SetName("Swept");
    if (c->HasParent()) c->SetParentComponent(form);
    return c;
  }

  static std::unique_ptr<TForm> NewForm() {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("SweepForm");
    return form;
  }

  using TVisit = std::function<void(TComponent* c, TObject* owner, PPropInfo p, const String& path)>;
  // Walks the published values of a new object of the class; false when it cannot be made (the
  // defaults sweep reports that).
  static bool WalkNew(TClass cls, const TVisit& Visit) {
    auto form = NewForm();
    TComponent* c = nullptr;
    try {
      c = Make(form.get(), cls);
    } catch (const Exception&) {
      return false;
    }
    std::set<TObject*> seen;
    WalkProps(c, String(), 0, seen, [&](TObject* owner, PPropInfo p, const String& path) { Visit(c, owner, p, path); });
    return true;
  }
};

TEST_P(RegistrySweepTest, ANewObjectHoldsEveryDeclaredDefault) {
  for (TClass cls : ShardClasses()) {
    auto form = NewForm();
    TComponent* c = nullptr;
    try {
      c = Make(form.get(), cls);
    } catch (const Exception& e) {
      ADD_FAILURE() << cls->ClassName << " cannot be made on a form: " << e.Message();
      continue;
    }
    std::set<TObject*> seen;
    WalkProps(c, String(), 0, seen, [&](TObject* owner, PPropInfo p, const String& path) {
      if (!p->HasDefault || !p->GetOrd || Excluded(cls, path)) return;
      const Int64 held = p->GetOrd(owner);
      if (held == p->DefaultValue) return;
      String declared;
      if (p->Kind == tkEnumeration)
        declared = GetEnumName(p->ElemType, static_cast<int>(p->DefaultValue));
      else if (p->Kind == tkSet)
        declared = SetToString(p, p->DefaultValue);
      else
        declared = IntToStr(p->DefaultValue);
      ADD_FAILURE() << cls->ClassName << "." << path << ": declared default " << declared << ", a new one holds "
                    << ValueText(owner, p);
    });
  }
}

// A colour is written by name ("clRed") and read from one only when its property says it holds a
// colour; a number-typed colour reads a layout naming its colour as an error.
TEST_P(RegistrySweepTest, EveryColourIsPublishedAsAColour) {
  for (TClass cls : ShardClasses()) {
    WalkNew(cls, [&](TComponent*, TObject*, PPropInfo p, const String& path) {
      const String& n = p->Name;
      const bool colourNamed = n.size() >= 5 && n.compare(n.size() - 5, 5, "Color") == 0;
      if (colourNamed && p->Kind == tkInteger && p->TypeName != "TColor")
        ADD_FAILURE() << cls->ClassName << "." << path << " holds a colour typed " << p->TypeName;
    });
  }
}

// A new object's layout, read into a new form and written again, is the same text: reading gains
// no value the object was never given (a flag marking a value as set, a colour written out).
TEST_P(RegistrySweepTest, ANewObjectsLayoutReadsBackToTheSameLayout) {
  for (TClass cls : ShardClasses()) {
    auto form = NewForm();
    try {
      Make(form.get(), cls);
    } catch (const Exception&) {
      continue;  // reported by the defaults sweep
    }
    String first, second;
    try {
      first = WriteComponentToText(form.get());
      auto copy = NewForm();
      ReadComponentFromText(first, copy.get());
      second = WriteComponentToText(copy.get());
    } catch (const Exception& e) {
      ADD_FAILURE() << cls->ClassName << ": " << e.Message();
      continue;
    }
    if (second != first) {
      // the first line that differs names the value gained or lost
      std::istringstream a(first), b(second);
      std::string la, lb;
      while (std::getline(a, la) && std::getline(b, lb) && la == lb) {
      }
      ADD_FAILURE() << cls->ClassName << ": written again as \"" << lb << "\" where the first layout has \"" << la
                    << "\"";
    }
  }
}

TEST_P(RegistrySweepTest, EveryChangedValueComesBackFromALayout) {
  int tried = 0;
  for (TClass cls : ShardClasses()) {
    // The paths first, from one object; each value is then changed on a fresh form of its own so
    // that no change leans on another.
    std::vector<String> paths;
    WalkNew(cls, [&](TComponent*, TObject*, PPropInfo p, const String& path) {
      if (!p->ReadOnly && Changeable(p) && !Excluded(cls, path)) paths.push_back(path);
    });
    for (const String& path : paths) {
      auto form = NewForm();
      TComponent* c = Make(form.get(), cls);
      auto [owner, p] = Resolve(c, path);
      if (!owner || !p) continue;
      const String changed = ChangeValue(owner, p);
      if (changed.empty()) continue;  // a value it takes no other of
      // A value its class leaves out of the layout must still come back: kept by another value
      // that is written (a state style's by the normal style), or not kept by a rule named here.
      const bool stored = StoredAlong(c, path);
      if (!stored && LeftOutByRule(cls, c, path)) continue;
      ++tried;
      String text;
      try {
        text = WriteComponentToText(form.get());
      } catch (const Exception& e) {
        ADD_FAILURE() << cls->ClassName << "." << path << " = " << changed << ": the form cannot be written: "
                      << e.Message();
        continue;
      }
      auto copy = NewForm();
      try {
        ReadComponentFromText(text, copy.get());
      } catch (const Exception& e) {
        ADD_FAILURE() << cls->ClassName << "." << path << " = " << changed << ": the layout cannot be read: "
                      << e.Message() << "\n"
                      << text;
        continue;
      }
      TComponent* back = copy->FindComponent("Swept");
      if (!back) {
        ADD_FAILURE() << cls->ClassName << "." << path << ": the component did not come back";
        continue;
      }
      auto [owner2, p2] = Resolve(back, path);
      if (!owner2 || !p2) {
        ADD_FAILURE() << cls->ClassName << "." << path << ": the path is gone after reading";
        continue;
      }
      const String got = ValueText(owner2, p2);
      if (got != changed)
        ADD_FAILURE() << cls->ClassName << "." << path << ": set " << changed << ", came back " << got
                      << (stored ? String() : String(" (the layout leaves it out)"))
                      << (std::getenv("VC_SWEEP_LAYOUTS") ? "\n" + text : String());
    }
  }
  EXPECT_GT(tried, 100) << "the shard changed almost no value";
}

// A registered class that a layout can make and that is of the wanted class, for a reference.
TClass ConcreteClassOf(TClass wanted) {
  if (!wanted) return nullptr;
  if (wanted->NewComponent && GetClass(wanted->ClassName) == wanted) return wanted;
  for (TClass c : RegisteredClasses())
    if (c->NewComponent && c->InheritsFrom(wanted) && !IsProgramWindow(c)) return c;
  return nullptr;
}

TEST_P(RegistrySweepTest, EveryReferenceAndCollectionItemComesBackFromALayout) {
  int referencesSet = 0, itemsAdded = 0;
  for (TClass cls : ShardClasses()) {
    std::vector<String> references, collections;
    WalkNew(cls, [&](TComponent*, TObject* owner, PPropInfo p, const String& path) {
      if (p->Kind != tkClass || !p->GetObj || Excluded(cls, path)) return;
      TClass pc = p->PropClass();
      if (pc && pc->InheritsFrom(TComponent::StaticClass()) && p->SetObj && !p->ReadOnly)
        references.push_back(path);
      else if (dynamic_cast<TCollection*>(p->GetObj(owner)))
        collections.push_back(path);
    });
    // A reference to another component of the form comes back as that component.
    for (const String& path : references) {
      auto form = NewForm();
      TComponent* c = Make(form.get(), cls);
      auto [owner, p] = Resolve(c, path);
      TClass targetClass = ConcreteClassOf(p ? p->PropClass() : nullptr);
      if (!targetClass) continue;
      TComponent* target = nullptr;
      try {
        target = targetClass->NewComponent(form.get());
        target->SetName("Target");
        if (target->HasParent()) target->SetParentComponent(form.get());
        p->SetObj(owner, target);
      } catch (const Exception&) {
        continue;  // a partner it refuses
      }
      if (p->GetObj(owner) != target || !StoredAlong(c, path)) continue;
      ++referencesSet;
      auto copy = NewForm();
      try {
        ReadComponentFromText(WriteComponentToText(form.get()), copy.get());
      } catch (const Exception& e) {
        ADD_FAILURE() << cls->ClassName << "." << path << " -> " << targetClass->ClassName
                      << ": the layout does not come back: " << e.Message();
        continue;
      }
      auto [owner2, p2] = Resolve(copy->FindComponent("Swept"), path);
      TObject* back = owner2 && p2 ? p2->GetObj(owner2) : nullptr;
      if (back != copy->FindComponent("Target"))
        ADD_FAILURE() << cls->ClassName << "." << path << " -> " << targetClass->ClassName
                      << ": the reference came back as " << (back ? ClassTypeOf(back)->ClassName : String("nothing"));
    }
    // An item added to a collection comes back, with a value changed on it.
    for (const String& path : collections) {
      auto form = NewForm();
      TComponent* c = Make(form.get(), cls);
      auto [owner, p] = Resolve(c, path);
      auto* collection = owner && p ? dynamic_cast<TCollection*>(p->GetObj(owner)) : nullptr;
      if (!collection || !StoredAlong(c, path)) continue;
      const Integer before = collection->Count();
      ++itemsAdded;
      TCollectionItem* item = nullptr;
      try {
        item = collection->Add();
      } catch (const Exception&) {
        continue;  // a collection that takes no items from a program
      }
      String itemPath, changed;
      if (TClass ic = ClassTypeOf(item))
        for (PPropInfo ip : ic->AllProps())
          if (!ip->ReadOnly && Changeable(ip) && ip->Name != "Index" && ip->IsStored(item)) {
            changed = ChangeValue(item, ip);
            if (!changed.empty() && ip->IsStored(item)) {
              itemPath = ip->Name;
              break;
            }
          }
      auto copy = NewForm();
      try {
        ReadComponentFromText(WriteComponentToText(form.get()), copy.get());
      } catch (const Exception& e) {
        ADD_FAILURE() << cls->ClassName << "." << path << ": a layout with an added item does not come back: "
                      << e.Message();
        continue;
      }
      auto [owner2, p2] = Resolve(copy->FindComponent("Swept"), path);
      auto* back = owner2 && p2 ? dynamic_cast<TCollection*>(p2->GetObj(owner2)) : nullptr;
      if (!back || back->Count() != before + 1) {
        ADD_FAILURE() << cls->ClassName << "." << path << ": " << before + 1 << " items written, "
                      << (back ? back->Count() : -1) << " came back";
        continue;
      }
      if (itemPath.empty()) continue;
      TCollectionItem* backItem = back->Items(before);
      PPropInfo bp = ClassTypeOf(backItem)->FindProp(itemPath);
      const String got = bp ? ValueText(backItem, bp) : String("nothing");
      if (got != changed)
        ADD_FAILURE() << cls->ClassName << "." << path << "[" << before << "]." << itemPath << ": set " << changed
                      << ", came back " << got;
    }
  }
  EXPECT_GT(referencesSet + itemsAdded, 10) << "the shard set almost no reference and added no item";
}

// What Assign of an owned object leaves alone by its class's own rule.
const std::vector<TExclusion>& AssignExclusions() {
  static const std::vector<TExclusion> table = {
      {"TcxCustomLabel", "Properties.ShowEndEllipsis", "the label's properties copy everything but this plain field"},
      {"TdxBarManager", "ImageOptions.CacheGlyphs", "image options copy everything but whether glyphs are cached"},
      {"TNxCustomEdit", "InnerMargins.*", "the margins have no Assign of their own; a program sets the four sides"},
      {"TRzCustomTabControl", "TabColors.*", "the tab colours have no Assign of their own; each colour is set alone"},
      {"TRzCustomTabControl", "TextColors.*", "nor the text colours"},
      {"TcxCustomCheckBox", "Properties.Caption", "the check box's properties copy everything but the caption"},
      {"TcxCustomProgressBar", "Properties.Text", "the progress bar's properties copy its look, not its text"},
      {"TcxCustomProgressBar", "Properties.AnimationSpeed", "nor the speed of its animation"},
  };
  return table;
}

// A state style keeps none of these itself: it gives them to its editor's normal style.
bool GivenToTheNormalStyle(const String& objectPath, const String& name) {
  static const std::set<String> states = {"StyleDisabled", "StyleFocused", "StyleHot"};
  static const std::set<String> values = {"Edges",      "Shadow",   "HotTrack",          "TransparentBorder",
                                          "ButtonTransparency", "Gradient", "GradientDirection", "PopupBorderStyle"};
  return states.count(objectPath) && values.count(name);
}

bool AssignExcluded(TClass cls, const String& objectPath, const String& name) {
  if (GivenToTheNormalStyle(objectPath, name)) return true;
  for (const TExclusion& e : AssignExclusions()) {
    bool matches = false;
    for (TClass c = cls; c && !matches; c = c->Parent) matches = c->ClassName == e.Class;
    const String path = e.Path;
    if (matches && (SameText(path, objectPath + "." + name) || SameText(path, objectPath + ".*"))) return true;
  }
  return false;
}

// Assign between two owned objects of the same place copies each of their published values.
TEST_P(RegistrySweepTest, AssignCopiesEveryValueOfAnOwnedObject) {
  int tried = 0;
  for (TClass cls : ShardClasses()) {
    std::vector<std::pair<String, String>> values;  // object path, property name
    WalkNew(cls, [&](TComponent* c, TObject* owner, PPropInfo p, const String& path) {
      if (owner == c || p->ReadOnly || !Changeable(p) || Excluded(cls, path)) return;
      const size_t dot = path.rfind('.');
      if (!AssignExcluded(cls, path.substr(0, dot), path.substr(dot + 1)))
        values.push_back({path.substr(0, dot), path.substr(dot + 1)});
    });
    for (const auto& [objectPath, name] : values) {
      auto formA = NewForm();
      auto formB = NewForm();
      TComponent* a = Make(formA.get(), cls);
      TComponent* b = Make(formB.get(), cls);
      auto [ownerA, pa] = Resolve(a, objectPath);
      auto [ownerB, pb] = Resolve(b, objectPath);
      auto* source = ownerA && pa ? dynamic_cast<TPersistent*>(pa->GetObj(ownerA)) : nullptr;
      auto* target = ownerB && pb ? dynamic_cast<TPersistent*>(pb->GetObj(ownerB)) : nullptr;
      if (!source || !target) continue;
      const String changed = ChangeValue(source, ClassTypeOf(source)->FindProp(name));
      if (changed.empty()) continue;
      ++tried;
      try {
        target->Assign(source);
      } catch (const Exception& e) {
        ADD_FAILURE() << cls->ClassName << "." << objectPath << ": Assign from its like raises " << e.Message();
        continue;
      }
      const String got = ValueText(target, ClassTypeOf(target)->FindProp(name));
      if (got != changed)
        ADD_FAILURE() << cls->ClassName << "." << objectPath << "." << name << ": set " << changed << ", Assign gave "
                      << got;
    }
  }
  EXPECT_GT(tried, 10) << "the shard assigned almost nothing";
}

// --- Events ---------------------------------------------------------------------------------

// Every signature of a published event but the panels' own (RegistrySweepPanels.cpp).
using TEventSignatures = TSignatureList<
    void(TObject*), void(TObject*, bool&), void(TObject*, int), void(TObject*, int, int), void(TObject*, int&, bool&),
    void(TObject*, int&, int&, bool&), void(TObject*, int&, int&, int&, int&), void(TObject*, int, bool&),
    void(TObject*, int, int&), void(TObject*, char&),
    void(TObject*, double, bool&), void(TObject*, const String&), void(TObject*, String&),
    void(TObject*, const String&, Variant&, String&, bool&), void(TObject*, Variant&, String&, bool&),
    void(String&, bool&), void(TObject*, RECT), void(TObject*, POINT, bool&), void(TObject*, HWND&),
    void(TObject*, TShiftState, int, POINT, bool&), void(TObject*, TShiftState, int, int),
    void(TObject*, TMouseButton, TShiftState, int, int), void(TObject*, Word&, TShiftState),
    void(TObject*, Word, TShiftState, bool&), void(TObject*, TCanvas*, const RECT&),
    void(TObject*, TCanvas*, const RECT&, bool&), void(TObject*, TCanvas*, RECT, bool), void(TObject*, TCanvas*, int&, int&),
    void(TObject*, TCanvas*, int, const RECT&, bool&), void(TObject*, TCloseAction&), void(TObject*, TControl*, RECT&, POINT, bool&),
    void(TObject*, TControl*, TWinControl*, bool&), void(TObject*, TCustomForm*, String&, bool&),
    void(TObject*, TWinControl*, bool&), void(TObject*, TDragDockObject*&), void(TObject*, TDragDockObject*, int, int),
    void(TObject*, TDragDockObject*, int, int, TDragState, bool&), void(TObject*, TDragObject*&),
    void(TObject*, TObject*, int, int), void(TObject*, TObject*, int, int, TDragState, bool&), void(TObject*, TPicture*),
    void(TObject*, TPopupMenu*&, bool&), void(TObject*, TClass&), void(TObject*, bool, TClass&),
    void(TObject*, int, bool, TClass&), void(TObject*, int, RECT, TOwnerDrawState), 
    void(TObject*, int, int, TItemStates, TItemStates), void(TBasicAction*, bool&), void(TMessage&, bool&),
    void(TWinControl*, TControl*, int&, int&, int&, int&, RECT&),
    void(TCustomListView*, const RECT&, TCustomDrawStage, bool&), void(TCustomListView*, const RECT&, bool&),
    void(TCustomListView*, TListItem*, RECT, TOwnerDrawState),
    void(TCustomListView*, TListItem*, TCustomDrawState, TCustomDrawStage, bool&),
    void(TCustomListView*, TListItem*, TCustomDrawState, bool&),
    void(TCustomListView*, TListItem*, int, TCustomDrawState, TCustomDrawStage, bool&),
    void(TCustomListView*, TListItem*, int, TCustomDrawState, bool&), void(TCustomListView*, TListItemClass&),
    void(TObject*, TItemFind, const String&, const POINT&, void*, int, TSearchDirection, bool, int&),
    void(TObject*, TListColumn*), void(TObject*, TListColumn*, POINT), void(TObject*, TListItem*),
    void(TObject*, TListItem*, TItemChange), void(TObject*, TListItem*, TItemChange, bool&),
    void(TObject*, TListItem*, TListItem*, int, int&), void(TObject*, TListItem*, bool&), void(TObject*, TListItem*, bool),
    void(TObject*, TListItem*, int, int&), void(TObject*, TListItem*, String&), void(TObject*, TTreeNode*),
    void(TObject*, TTreeNode*, String&), void(TObject*, TcxShellFolder*, bool&),
    void(TObject*, int, const ITEMIDLIST*, const ITEMIDLIST*),
    void(TObject*, TTreeNode*, TTreeNode*, int, int&), void(TObject*, TTreeNode*, bool&), void(TObject*, TNxPropertyItem*),
    void(TObject*, TNxPropertyItem*, int), void(TObject*, TNxPropertyItem*, const String&),
    void(TObject*, TNxPropertyItem*, const String&, bool&), void(TObject*, TdxBarItemLinks*),
    void(TObject*, TdxBarItemLinks*, TdxBarItemLinks*, TdxBarItemLink*, TdxBarItemMergeKind&, int&),
    void(TObject*, TdxBarManager*, bool), void(TcxCustomButton*, TcxButtonState, int&, TFont*),
    void(TcxCustomComboBox*, TcxCanvas*, int, const RECT&, TOwnerDrawState), void(TcxCustomComboBox*, int, TcxCanvas*, int&),
    void(TcxCustomMRUEditProperties*, int), void(TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool&),
    void(TdxBarInPlaceSubItem*, TdxBarItemLink*), void(TdxBarManager*, TdxBar*), void(TdxBarManager*, TdxBarItem*),
    void(TdxBarManager*, TdxBarItemLink*), void(TdxBarSpinEdit*, TdxBarSpinEditButton),
    void(TdxBarTreeViewCombo*, TTreeNode*, bool&), void(TdxCustomRibbon*),
    void(TdxCustomRibbon*, TdxRibbonTab*, TdxRibbonTabGroup*), void(TdxCustomRibbon*, TdxRibbonTab*, bool&),
    void(TdxCustomRibbon*, bool&), void(TdxCustomRibbon*, HWND, TShiftState, const POINT&, bool&)>;

}  // namespace

std::map<std::type_index, int>& SweepSignatures() {
  static std::map<std::type_index, int> table;
  return table;
}

VC_IMPLEMENT_CLASS(TEventSweepForm) {
  DescribeSweepHandlers(c, TEventSignatures());
  DescribePanelSweepHandlers(c);
}

namespace {

String Demangled(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  String out = d ? d : t.name();
  std::free(d);
  return out;
}

// Events the sweep leaves unbound, each with its reason.
const std::vector<TExclusion>& EventExclusions() {
  static const std::vector<TExclusion> table = {};
  return table;
}

bool EventExcluded(TClass cls, const String& path) {
  for (const TExclusion& e : EventExclusions()) {
    bool matches = String(e.Class) == "*";
    for (TClass c = cls; c && !matches; c = c->Parent) matches = c->ClassName == e.Class;
    if (matches && (String(e.Path) == "*" || SameText(e.Path, path))) return true;
  }
  return false;
}

// An event bound on the sweep's form: where it is (a collection item's when Item >= 0) and to what.
struct TBoundEvent {
  String Collection;  // the collection's path, for an item's event
  int Item = -1;
  String Path;  // from the component, or from the item
  int Signature = -1;
  int Variant = 0;
};

std::pair<TObject*, PPropInfo> ResolveEvent(TComponent* c, const TBoundEvent& e) {
  if (e.Item < 0) return Resolve(c, e.Path);
  auto [owner, p] = Resolve(c, e.Collection);
  auto* collection = owner && p && p->GetObj ? dynamic_cast<TCollection*>(p->GetObj(owner)) : nullptr;
  if (!collection || e.Item >= collection->Count()) return {nullptr, nullptr};
  return Resolve(collection->Items(e.Item), e.Path);
}

String EventName(TClass cls, const TBoundEvent& e) {
  return cls->ClassName + "." + (e.Item < 0 ? e.Path : e.Collection + "[" + IntToStr(e.Item) + "]." + e.Path);
}

// Each published event of a component, of the objects it owns and of an item added to each of
// its collections, bound to a method of the form, comes back from a layout bound to the same
// method of the new form, and calling it reaches that method there.
TEST_P(RegistrySweepTest, EveryEventComesBackBoundToItsMethod) {
  int tried = 0;
  TClass formClass = TEventSweepForm::StaticClass();  // describes the methods
  for (TClass cls : ShardClasses()) {
    auto form = std::make_unique<TEventSweepForm>(nullptr);
    form->SetName("SweepForm");
    TComponent* c = Make(form.get(), cls);
    std::vector<TBoundEvent> bound;
    auto bind = [&](TObject* owner, PPropInfo p, TBoundEvent e) {
      if (p->Kind != tkMethod || !p->SetMethod || EventExcluded(cls, e.Path)) return;
      auto found = SweepSignatures().find(std::type_index(*p->MethodSignature));
      if (found == SweepSignatures().end()) {
        ADD_FAILURE() << EventName(cls, e) << ": the sweep's form has no method of its kind, "
                      << Demangled(*p->MethodSignature);
        return;
      }
      e.Signature = found->second;
      e.Variant = static_cast<int>(bound.size() % 2);
      const TMethodInfo* m = formClass->FindMethod(SweepMethodName(e.Signature, e.Variant));
      try {
        p->SetMethod(owner, form.get(), *m);
      } catch (const Exception& x) {
        ADD_FAILURE() << EventName(cls, e) << ": binding it raises " << x.Message();
        return;
      }
      if (!p->IsMethod(owner, form.get(), *m)) {
        ADD_FAILURE() << EventName(cls, e) << ": does not hold the method it was given";
        return;
      }
      bound.push_back(e);
    };
    std::set<TObject*> seen;
    std::vector<String> collections;
    WalkProps(c, String(), 0, seen, [&](TObject* owner, PPropInfo p, const String& path) {
      if (p->Kind == tkClass && p->GetObj && dynamic_cast<TCollection*>(p->GetObj(owner)) && !Excluded(cls, path))
        collections.push_back(path);
      else if (StoredAlong(c, path))
        bind(owner, p, TBoundEvent{String(), -1, path});
    });
    for (const String& path : collections) {
      auto [owner, p] = Resolve(c, path);
      auto* collection = owner && p ? dynamic_cast<TCollection*>(p->GetObj(owner)) : nullptr;
      if (!collection || !StoredAlong(c, path)) continue;
      TCollectionItem* item = nullptr;
      try {
        item = collection->Add();
      } catch (const Exception&) {
        continue;  // a collection that takes no items from a program
      }
      std::set<TObject*> itemSeen;
      WalkProps(item, String(), 1, itemSeen, [&](TObject* itemOwner, PPropInfo ip, const String& itemPath) {
        if (StoredAlong(item, itemPath)) bind(itemOwner, ip, TBoundEvent{path, item->Index(), itemPath});
      });
    }
    if (bound.empty()) continue;
    tried += static_cast<int>(bound.size());
    String text;
    auto copy = std::make_unique<TEventSweepForm>(nullptr);
    copy->SetName("SweepForm");
    try {
      text = WriteComponentToText(form.get());
      ReadComponentFromText(text, copy.get());
    } catch (const Exception& x) {
      ADD_FAILURE() << cls->ClassName << ": a layout with its events bound does not come back: " << x.Message()
                    << "\n" << text;
      continue;
    }
    TComponent* back = copy->FindComponent("Swept");
    ASSERT_NE(back, nullptr) << cls->ClassName;
    for (const TBoundEvent& e : bound) {
      auto [owner, p] = ResolveEvent(back, e);
      if (!owner || !p) {
        ADD_FAILURE() << EventName(cls, e) << ": is gone after reading";
        continue;
      }
      const TMethodInfo* m = formClass->FindMethod(SweepMethodName(e.Signature, e.Variant));
      if (!p->IsMethod(owner, copy.get(), *m)) {
        const TMethodInfo* now = formClass->FindMethodOf(*p, owner, copy.get());
        ADD_FAILURE() << EventName(cls, e) << ": bound to " << m->Name << ", came back bound to "
                      << (now ? now->Name : p->MethodAssigned(owner) ? String("something else") : String("nothing"))
                      << (std::getenv("VC_SWEEP_LAYOUTS") ? "\n" + text : String());
        continue;
      }
    }
  }
  EXPECT_GT(tried, 10) << "the shard bound almost no event";
}

// Where a class fires an event through a call of its own, the event read back from a layout
// reaches the method of the new form it names.
struct TFiring {
  const char* Class;
  const char* Event;
  std::function<void(TComponent*)> Fire;
  // Only the kinds that publish the event stream it (bar labels and separators have no OnClick).
  bool OnlyWherePublished = false;
};

TEST_F(TAppTest, AnEventReadFromALayoutFiresIntoTheNewForm) {
  const std::vector<TFiring> firings = {
      {"TBasicAction", "OnExecute", [](TComponent* c) { static_cast<TBasicAction*>(c)->Execute(); }},
      {"TButton", "OnClick", [](TComponent* c) { static_cast<TButton*>(c)->Click(); }},
      {"TdxBarItem", "OnClick", [](TComponent* c) { static_cast<TdxBarItem*>(c)->DirectClick(); }, true},
  };
  TClass formClass = TEventSweepForm::StaticClass();
  int fired = 0;
  for (TClass cls : RegisteredClasses()) {
    if (!cls->NewComponent || IsProgramWindow(cls)) continue;
    for (const TFiring& f : firings) {
      if (!cls->InheritsFrom(FindClass(f.Class))) continue;
      if (f.OnlyWherePublished && !cls->FindProp(f.Event)) continue;
      for (int variant : {0, 1}) {
        TEventSweepForm form(nullptr);
        form.SetName("SweepForm");
        TComponent* c = cls->NewComponent(&form);
        c->SetName("Swept");
        if (c->HasParent()) c->SetParentComponent(&form);
        PPropInfo p = ClassTypeOf(c)->FindProp(f.Event);
        ASSERT_NE(p, nullptr) << cls->ClassName << "." << f.Event;
        const TMethodInfo* m =
            formClass->FindMethod(SweepMethodName(SweepSignatures().at(std::type_index(*p->MethodSignature)), variant));
        p->SetMethod(c, &form, *m);
        TEventSweepForm copy(nullptr);
        copy.SetName("SweepForm");
        ReadComponentFromText(WriteComponentToText(&form), &copy);
        TEventSweepForm::Reached = nullptr;
        TEventSweepForm::ReachedVariant = -1;
        f.Fire(copy.FindComponent("Swept"));
        ++fired;
        EXPECT_TRUE(TEventSweepForm::Reached == &copy && TEventSweepForm::ReachedVariant == variant)
            << cls->ClassName << "." << f.Event << ": fired, it does not reach " << m->Name << " of the new form";
      }
    }
  }
  EXPECT_GT(fired, 10);
}

// The component classes a layout may name.
const std::vector<const char*>& ComponentClasses() {
  static const std::vector<const char*> table = {
      "TAction", "TDragImageList", "TDropDownButton", "TImageList", "TNxComboBox", "TNxComboBoxItem", "TNxEdit",
      "TNxExecuteButton", "TNxInspector", "TNxPopupEdit", "TNxPopupItem", "TNxPropertyItem", "TNxSmallButton",
      "TNxTextItem", "TNxToolbarItem", "TPopupMenu", "TRadioButton", "TRzBmpButton", "TRzCheckBox",
      "TRzFrameController", "TRzGroupBox", "TRzMaskEdit", "TRzPageControl", "TRzPanel", "TRzRegIniFile",
      "TRzSpinButtons", "TRzSpinEdit", "TRzTabSheet", "TRzTrackBar", "TSystemMenuSubItem", "TTimer", "TcxBlobEdit",
      "TcxButton", "TcxButtonEdit", "TcxCalcEdit", "TcxCheckBox", "TcxComboBox", "TcxCurrencyEdit",
      "TcxCustomGroupBox", "TcxDateEdit", "TcxEditRepository", "TcxEditStyleController", "TcxHyperLinkEdit",
      "TcxImage", "TcxImageComboBox", "TcxImageList", "TcxLabel", "TcxListView", "TcxLookAndFeelController",
      "TcxMRUEdit", "TcxMaskEdit", "TcxMemo", "TcxPopupEdit", "TcxProgressBar", "TcxRadioButton", "TcxRadioGroup",
      "TcxShellBrowserDialog", "TcxShellTreeView", "TcxSpinEdit", "TcxStyle", "TcxStyleController",
      "TcxStyleRepository", "TcxTextEdit", "TcxTimeEdit", "TdxBar", "TdxBarApplicationMenu",
      "TdxBarApplicationMenuButtonItem", "TdxBarButton", "TdxBarColorCombo", "TdxBarCombo", "TdxBarContainerItem",
      "TdxBarControlContainerItem", "TdxBarCustomApplicationMenu", "TdxBarCustomCombo", "TdxBarDateCombo",
      "TdxBarDockControl", "TdxBarEdit", "TdxBarExtraPaneDockControl", "TdxBarExtraPaneListItem",
      "TdxBarFontNameCombo", "TdxBarGroup", "TdxBarImageCombo", "TdxBarInPlaceSubItem", "TdxBarLabel",
      "TdxBarLargeButton", "TdxBarListItem", "TdxBarMRUListItem", "TdxBarManager", "TdxBarPopupMenu",
      "TdxBarProgressItem", "TdxBarQuickAccessItem", "TdxBarQuickCustExtButton", "TdxBarQuickCustItem",
      "TdxBarScreenTip", "TdxBarScreenTipRepository", "TdxBarSeparator", "TdxBarSpinEdit", "TdxBarStatic",
      "TdxBarSubItem", "TdxBarToolbarsListItem", "TdxBarTreeViewCombo", "TdxBarWindowItem", "TdxRibbon",
      "TdxRibbonPopupMenu", "TdxRibbonQuickAccessGroupButton", "TdxRibbonQuickAccessPopupSubItem",
      "TdxRibbonQuickAccessPopupSubItemButton", "TdxRibbonTab", "TdxSkinController", "TdxStatusBarContainerControl",
  };
  return table;
}

// Each of them loads from a layout that names it, as a component of that class.
TEST_F(TAppTest, EveryComponentClassLoadsFromALayoutNamingIt) {
  for (const char* name : ComponentClasses()) {
    TClass cls = GetClass(name);
    if (!cls) {
      ADD_FAILURE() << name << " is not registered";
      continue;
    }
    String text = "object SweepForm: TForm\n";
    for (const TPartner& p : Partners())
      if (cls->InheritsFrom(FindClass(p.Class))) text += "  object Partner: " + String(p.Needs) + "\n  end\n";
    text += "  object Named: " + String(name) + "\n  end\nend\n";
    auto form = std::make_unique<TForm>(nullptr);
    try {
      ReadComponentFromText(text, form.get());
    } catch (const Exception& e) {
      ADD_FAILURE() << name << ": a layout naming it does not load: " << e.Message();
      continue;
    }
    TComponent* named = form->FindComponent("Named");
    EXPECT_TRUE(named && ClassTypeOf(named)->ClassName == name)
        << name << ": the layout made " << (named ? ClassTypeOf(named)->ClassName : String("nothing"));
  }
}

class EditorKindsTest : public TAppTest {};

// Each editor kind's properties name its own editor class (a host makes its in-place editors of
// that class): one on the line of the editor holding them, never the bare base.
TEST_F(EditorKindsTest, EveryEditorsPropertiesNameItsEditorClass) {
  int editors = 0;
  for (TClass cls : RegisteredClasses()) {
    if (!cls->NewComponent || !cls->InheritsFrom(TcxCustomEdit::StaticClass())) continue;
    TForm form(nullptr);
    TComponent* c = cls->NewComponent(&form);
    auto* edit = dynamic_cast<TcxCustomEdit*>(c);
    ASSERT_NE(edit, nullptr) << cls->ClassName;
    ++editors;
    TClass named = edit->ActiveProperties()->EditClass();
    ASSERT_NE(named, nullptr) << cls->ClassName;
    EXPECT_TRUE(cls->InheritsFrom(named) || named->InheritsFrom(cls))
        << cls->ClassName << "'s properties name " << named->ClassName;
    if (cls != TcxCustomEdit::StaticClass()) {
      EXPECT_NE(named, TcxCustomEdit::StaticClass()) << cls->ClassName << "'s properties name only the base";
    }
  }
  EXPECT_GT(editors, 20);
}

// Each published value of a component, by its path; an owned object also by its class, which the
// component's class slots choose.
std::map<String, String> PublishedValues(TComponent* c) {
  std::map<String, String> values;
  std::set<TObject*> seen;
  WalkProps(c, String(), 0, seen, [&](TObject* owner, PPropInfo p, const String& path) {
    if (p->Kind == tkClass) {
      if (TPersistent* obj = OwnedObject(owner, p)) values[path] = "a " + ClassTypeOf(obj)->ClassName;
      return;
    }
    const bool readable = p->Kind == tkFloat ? p->GetFloat != nullptr : p->Kind == tkString ? p->GetStr != nullptr : p->GetOrd != nullptr;
    if (readable) values[path] = ValueText(owner, p);
  });
  return values;
}

// A component made with new and then given its parent, as a program makes one, answers each
// published value as one made through its class: what a class finishes once it is whole is
// finished on either path.
TEST_P(RegistrySweepTest, ANewObjectGivenAParentAnswersAsOneMadeThroughItsClass) {
  int compared = 0;
  for (TClass cls : ShardClasses()) {
    if (!cls->NewComponentPlain) continue;
    auto formA = NewForm();
    auto formB = NewForm();
    std::map<String, String> throughClass, withNew;
    try {
      throughClass = PublishedValues(Make(formA.get(), cls));
    } catch (const Exception&) {
      continue;  // the defaults sweep reports a class that cannot be made
    }
    try {
      MakePartners(formB.get(), cls);
      TComponent* c = cls->NewComponentPlain(formB.get());
      c->SetName("Swept");
      if (c->HasParent()) c->SetParentComponent(formB.get());
      withNew = PublishedValues(c);
    } catch (const Exception& e) {
      ADD_FAILURE() << cls->ClassName << " made with new cannot be given a parent: " << e.Message();
      continue;
    }
    ++compared;
    for (const auto& [path, value] : throughClass) {
      if (Excluded(cls, path)) continue;
      auto it = withNew.find(path);
      if (it == withNew.end())
        ADD_FAILURE() << cls->ClassName << "." << path << ": through its class " << value << ", with new it has none";
      else if (it->second != value)
        ADD_FAILURE() << cls->ClassName << "." << path << ": through its class " << value << ", with new " << it->second;
    }
    for (const auto& [path, value] : withNew)
      if (!throughClass.count(path) && !Excluded(cls, path))
        ADD_FAILURE() << cls->ClassName << "." << path << ": with new " << value << ", through its class it has none";
  }
  EXPECT_GT(compared, 10) << "the shard compared almost no class";
}

// A value as the property holds it, to give another object the same.
struct TRawValue {
  Int64 Ord = 0;
  long double Float = 0;
  String Str;
};

TRawValue RawValueOf(TObject* owner, PPropInfo p) {
  TRawValue v;
  if (p->Kind == tkFloat)
    v.Float = p->GetFloat(owner);
  else if (p->Kind == tkString)
    v.Str = p->GetStr(owner);
  else
    v.Ord = p->GetOrd(owner);
  return v;
}

void SetRawValue(TObject* owner, PPropInfo p, const TRawValue& v) {
  if (p->Kind == tkFloat)
    p->SetFloat(owner, v.Float);
  else if (p->Kind == tkString)
    p->SetStr(owner, v.Str);
  else
    p->SetOrd(owner, v.Ord);
}

// A program that makes a component with new sets its values before giving it a parent; the
// first parent finishes the object and keeps each of them, as one made whole and then given the
// same value holds it (an aligned or self-sizing control moves and sizes itself either way).
TEST_P(RegistrySweepTest, AValueSetBeforeTheFirstParentStays) {
  int tried = 0;
  for (TClass cls : ShardClasses()) {
    if (!cls->NewComponentPlain) continue;
    std::vector<String> paths;
    WalkNew(cls, [&](TComponent*, TObject*, PPropInfo p, const String& path) {
      if (!p->ReadOnly && Changeable(p) && !Excluded(cls, path)) paths.push_back(path);
    });
    for (const String& path : paths) {
      auto form = NewForm();
      TComponent* c = nullptr;
      try {
        MakePartners(form.get(), cls);
        c = cls->NewComponentPlain(form.get());
        c->SetName("Swept");
      } catch (const Exception&) {
        break;  // the construction sweep reports a class that cannot be made with new
      }
      auto [owner, p] = Resolve(c, path);
      if (!owner || !p) continue;
      const String changed = ChangeValue(owner, p);
      if (changed.empty()) continue;
      const TRawValue given = RawValueOf(owner, p);
      ++tried;
      if (c->HasParent()) c->SetParentComponent(form.get());
      auto [owner2, p2] = Resolve(c, path);
      if (!owner2 || !p2) {
        ADD_FAILURE() << cls->ClassName << "." << path << ": the path is gone once it has a parent";
        continue;
      }
      auto whole = NewForm();
      auto [wholeOwner, wholeProp] = Resolve(Make(whole.get(), cls), path);
      if (!wholeOwner || !wholeProp) continue;
      try {
        SetRawValue(wholeOwner, wholeProp, given);
      } catch (const Exception&) {
        continue;
      }
      const String expected = ValueText(wholeOwner, wholeProp);
      const String got = ValueText(owner2, p2);
      if (got != expected)
        ADD_FAILURE() << cls->ClassName << "." << path << ": set " << changed << " before the parent, then " << got
                      << "; one made whole and given it holds " << expected;
    }
  }
  EXPECT_GT(tried, 100) << "the shard changed almost no value";
}

// An editor of a program's own kind: its properties slot counts the asks and keeps what it made.
template <class E>
class TOwnPropertiesEdit : public E {
public:
  using E::E;
  int Asked = 0;
  TcxCustomEditProperties* Made = nullptr;

protected:
  TcxCustomEditProperties* CreateProperties() override {
    ++Asked;
    return Made = E::CreateProperties();
  }
};

// A list view of a program's own kind: its inner list's class slot counts the asks.
class TOwnInnerListView : public TcxListView {
public:
  using TcxListView::TcxListView;
  int Asked = 0;
  TClass InnerListViewClass() override {
    ++Asked;
    return TcxListView::InnerListViewClass();
  }
};

class ConstructionSlotTest : public TAppTest {};

// A descendant overriding a slot its construction asks has its override reached once, by the
// whole object, however it is made; what the slot made is what the control works with.
TEST_F(ConstructionSlotTest, ADescendantsSlotIsAskedOnceWholeHoweverItIsMade) {
  using TCheck = std::function<void(TForm* form, bool withNew)>;
  auto edit = [](auto* e, TForm* form, bool withNew) {
    if (!withNew) e->AfterConstruction();
    e->SetParent(form);
    e->SetParent(nullptr);
    e->SetParent(form);  // a second parent asks nothing again
    EXPECT_EQ(1, e->Asked);
    EXPECT_EQ(e->Made, e->Properties());
    EXPECT_GT(e->Width(), 0);
    EXPECT_GT(e->Height(), 0);
  };
  struct TCase {
    const char* Name;
    TCheck Check;
  } cases[] = {
      {"text edit", [&](TForm* f, bool n) { edit(new TOwnPropertiesEdit<TcxTextEdit>(f), f, n); }},
      {"memo", [&](TForm* f, bool n) { edit(new TOwnPropertiesEdit<TcxMemo>(f), f, n); }},
      {"combo box", [&](TForm* f, bool n) { edit(new TOwnPropertiesEdit<TcxComboBox>(f), f, n); }},
      {"spin edit", [&](TForm* f, bool n) { edit(new TOwnPropertiesEdit<TcxSpinEdit>(f), f, n); }},
      {"check box", [&](TForm* f, bool n) { edit(new TOwnPropertiesEdit<TcxCheckBox>(f), f, n); }},
      {"list view",
       [](TForm* f, bool n) {
         auto* lv = new TOwnInnerListView(f);
         if (!n) lv->AfterConstruction();
         lv->SetAllocBy(7);  // used before it has a parent
         lv->SetParent(f);
         lv->SetParent(nullptr);
         lv->SetParent(f);
         EXPECT_EQ(1, lv->Asked);
         ASSERT_NE(nullptr, lv->InnerListView());
         EXPECT_EQ(lv, lv->InnerListView()->Parent());
         EXPECT_EQ(7, lv->AllocBy());
       }},
  };
  for (const TCase& c : cases)
    for (bool withNew : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (withNew ? ", with new and a parent" : ", through construction"));
      auto form = std::make_unique<TForm>(nullptr);
      c.Check(form.get(), withNew);
    }
}

// A program that sizes an editor made with new before giving it a parent keeps that size, as
// one made through its class and then sized does; one that does not gets the editor's own.
TEST_F(ConstructionSlotTest, ASizeGivenBeforeTheFirstParentStays) {
  auto form = std::make_unique<TForm>(nullptr);
  auto* made = new TcxTextEdit(form.get());
  made->AfterConstruction();
  auto* plain = new TcxTextEdit(form.get());
  plain->SetParent(form.get());
  EXPECT_EQ(made->Width(), plain->Width());
  EXPECT_EQ(made->Height(), plain->Height());
  made->SetParent(form.get());
  made->SetBounds(5, 6, 200, 30);
  auto* sized = new TcxTextEdit(form.get());
  sized->SetBounds(5, 6, 200, 30);
  sized->SetParent(form.get());
  EXPECT_EQ(200, sized->Width());
  EXPECT_EQ(made->Height(), sized->Height());
  EXPECT_EQ(5, sized->Left());
  EXPECT_EQ(6, sized->Top());
}

INSTANTIATE_TEST_SUITE_P(Shards, RegistrySweepTest, ::testing::Range(0, 6));

}  // namespace
