/*
 * Implements the property row, the lists that hold the rows and the base row painter. The rows
 * form a tree kept in flat lists: a row's descendants are the run of deeper rows right after it,
 * and adding, removing, expanding and sorting all rely on that order. Changes are reported through
 * NotifyChange to the list, which passes them to its OnItemChange event. A row can also be mapped
 * to a property of the inspector's associate, which is read when the mapping is set and written
 * back by Changed. A row must be in a list before it can report changes or find its inspector.
 */
#include "NxPropertyItems.h"

#include "NxEdit.h"
#include "NxInspector.h"
#include "NxInspectorCommon.h"
#include "NxPropertyItemClasses.h"
#include "NxSharedDraw.h"
#include "NxThemesSupport.h"
#include "Streaming.h"
#include "TypInfo.h"

#include <algorithm>

// Declares what the streaming and property system sees. A property at its default is left out of
// the stream, so each default here has to match the value a new row starts with.
VC_IMPLEMENT_CLASS(TNxPropertyItem) {
  using T = TNxPropertyItem;
  // Registered without a setter: a row's place follows from its list, so it can be read but not
  // set.
  c.Property("AbsoluteIndex", &T::AbsoluteIndex);
  c.Property("Caption", &T::Caption, &T::SetCaption);
  c.Property("Color", &T::Color, &T::SetColor).Default(clWindow).TypeName("TColor");
  c.Property("DefaultValue", &T::DefaultValue, &T::SetDefaultValue);
  c.Property("EmptyValue", &T::EmptyValue, &T::SetEmptyValue);
  c.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  c.Property("Expanded", &T::Expanded, &T::SetExpanded).Default(true);
  c.Property("ExpandLock", &T::ExpandLock, &T::SetExpandLock).Default(false);
  // FontStored keeps a font equal to the inspector's out of the stream.
  c.Property("Font", &T::Font, &T::SetFont).Stored(&T::FontStored);
  // Wrapped in a lambda because FullText is not const while the getter is given a const row.
  c.Property("FullText", [](const T& i) { return const_cast<T&>(i).FullText(); });
  c.Property("HelpContext", &T::HelpContext, &T::SetHelpContext).Default(0);
  c.Property("Hint", &T::Hint, &T::SetHint);
  c.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  c.Property("Level", &T::Level);
  c.Property("MapProperty", &T::MapProperty, &T::SetMapProperty);
  c.Property("MapXML", &T::MapXML, &T::SetMapXML);
  c.Property("NodeIndex", &T::NodeIndex);
  c.Property("Options", &T::Options, &T::SetOptions);
  c.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  c.Property("ShowHint", &T::ShowHint, &T::SetShowHint).Default(false);
  c.Property("ShowPreview", &T::ShowPreview, &T::SetShowPreview).Default(false);
  c.Property("ShowSuffix", &T::ShowSuffix, &T::SetShowSuffix).Default(false);
  c.Property("SortedIndex", &T::SortedIndex);
  c.Property("Suffixes", &T::Suffixes, &T::SetSuffixes);
  c.Property("SuffixStyle", &T::SuffixStyle, &T::SetSuffixStyle).Default(ssDropDown);
  c.Property("SuffixValue", &T::SuffixValue, &T::SetSuffixValue);
  c.Property("TagString", &T::TagString, &T::SetTagString);
  c.Property("ValueFont", &T::ValueFont, &T::SetValueFont).Stored(&T::ValueFontStored);
  c.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
}
VC_IMPLEMENT_CLASS(TNxPropertyItems) {}

// ---------------------------------------------------------------------------------------------
// Item

TNxPropertyItem::TNxPropertyItem(TComponent* AOwner)
    : TComponent(AOwner),
      FFont(std::make_unique<TFont>()),
      FSuffixes(std::make_unique<TStringList>()),
      FValueFont(std::make_unique<TFont>()) {
  // The fonts are handed out by pointer, so a change made directly on one of them reaches the row
  // only through these handlers.
  FFont->SetOnChange(TNotifyEvent(this, &TNxPropertyItem::FontChanged));
  FValueFont->SetOnChange(TNotifyEvent(this, &TNxPropertyItem::ValueFontChanged));
  // Owned by the row as a component, so it is freed with it. It stays hidden until
  // PrepareSuffixEditor shows it.
  FSuffixEditor = new TNxComboBox(this);
  FSuffixEditor->SetVisible(false);
}

TNxPropertyItem::~TNxPropertyItem() {
  // The order matters. The subtree goes first, while the row is still in the list and its
  // descendants can be found; RemoveItem then needs the list link to report the removal. Only
  // after the last notice are the links cleared. A row deleted by DeleteDescendants arrives here
  // with no list and skips this block.
  if (FOwnerItems) {
    FOwnerItems->DeleteDescendants(this);
    FOwnerItems->RemoveItem(this);
  }
  NotifyChange(ickDestroying);
  FAttached = false;
  FOwnerItems = nullptr;
  // The editor and the suffix editor are owned components: the component destructor frees them.
  FDisplay.reset();
}

static TNxItemDisplay* MakeItemDisplay(TNxPropertyItem* Item) { return new TNxItemDisplay(Item); }

// Gives a function that makes the painter, not the painter itself; a row kind with its own look
// overrides this.
TNxPropertyItem::TDisplayClass TNxPropertyItem::DisplayClass() const { return &MakeItemDisplay; }

// Made on first use and then kept. By that time the row is fully built, so the virtual
// DisplayClass answers for the actual row kind.
TNxItemDisplay* TNxPropertyItem::Display() {
  if (!FDisplay) FDisplay.reset(DisplayClass()(this));
  return FDisplay.get();
}

TWinControl* TNxPropertyItem::Editor() {
  // A flag of its own, not a test of the pointer, so a row whose EditorClass is null is asked only
  // once. It is set before the editor is made, so a nested call does not make a second one.
  if (!FEditorMade) {
    FEditorMade = true;
    if (TEditorClass make = EditorClass()) {
      FEditor = make(this);
      FEditor->SetVisible(false);
      FEditor->SetAutoSize(false);
      // Runs once, after the editor is hidden and its automatic sizing is off; descendants use it
      // to attach their handlers.
      EditorCreated(FEditor);
    }
  }
  return FEditor;
}

void TNxPropertyItem::FontChanged(TObject*) { NotifyChange(ickRow); }
void TNxPropertyItem::ValueFontChanged(TObject*) { NotifyChange(ickRow); }

void TNxPropertyItem::SetCaption(const String& Value) {
  FCaption = Value;
  // Only level 1 rows are ordered by name. Deeper rows keep their place under their parent, and
  // top-level rows are not in the sorted list.
  if (FLevel == 1 && FOwnerItems) FOwnerItems->SortByCaption(this);
  NotifyChange(ickRow);
}

void TNxPropertyItem::SetColor(TColor Value) {
  FColor = Value;
  NotifyChange(ickRow);
  NotifyChange(ickValueColumn);
}

void TNxPropertyItem::SetDefaultValue(const String& Value) {
  FDefaultValue = Value;
  NotifyChange(ickValueColumn);
}

void TNxPropertyItem::SetEmptyValue(const String& Value) {
  FEmptyValue = Value;
  if (Value.empty()) NotifyChange(ickValueColumn);
}

void TNxPropertyItem::SetEnabled(bool Value) {
  FEnabled = Value;
  NotifyChange(ickEnabled);
}

void TNxPropertyItem::SetExpanded(bool Value) {
  // A locked row ignores the call, also when it comes from Assign.
  if (FExpandLock || Value == FExpanded) return;
  FExpanded = Value;
  // The hidden flags are brought up to date before the notice below, so the receiver already sees
  // which rows are in view. Without children nothing appears or disappears, and no notice is sent.
  if (FOwnerItems) FOwnerItems->ApplyExpanded(this);
  if (FChildCount > 0) NotifyChange(Value ? ickExpanded : ickCollapsed);
}

void TNxPropertyItem::SetFont(TFont* Value) {
  // Copies the settings into the row's own font, so the caller's font stays its own and the change
  // handler stays attached.
  FFont->Assign(Value);
  NotifyChange(ickRow);
}

void TNxPropertyItem::SetValueFont(TFont* Value) {
  FValueFont->Assign(Value);
  NotifyChange(ickValueColumn);
}

void TNxPropertyItem::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  NotifyChange(ickRow);
}

void TNxPropertyItem::SetOptions(TItemOptions Value) {
  FOptions = Value;
  NotifyChange(ickOptions);
}

void TNxPropertyItem::SetReadOnly(bool Value) {
  FReadOnly = Value;
  NotifyChange(ickValueColumn);
}

void TNxPropertyItem::SetShowPreview(bool Value) {
  FShowPreview = Value;
  NotifyChange(ickValueColumn);
}

void TNxPropertyItem::SetShowSuffix(bool Value) {
  if (Value == FShowSuffix) return;
  FShowSuffix = Value;
  NotifyChange(ickValueColumn);
}

void TNxPropertyItem::SetSuffixValue(const String& Value) {
  FSuffixValue = Value;
  NotifyChange(ickSuffix);
}

void TNxPropertyItem::SetVisible(bool Value) {
  FVisible = Value;
  FHidden = !Value;
  // Under a collapsed row the descendants are already out of view, so there is nothing to pass
  // down.
  if (FExpanded && FOwnerItems) FOwnerItems->ApplyVisible(this);
  NotifyChange(ickVisible);
}

void TNxPropertyItem::SetMapProperty(const String& Value) {
  FMapProperty = Value;
  // Reads the mapped value at once. Without an inspector or an associate no value is read, but an
  // empty caption is still filled from the path.
  LoadFromAssociate();
}

// Searches the list on every call, so it costs time in proportion to the number of rows. -1 means
// the row is in no list.
Integer TNxPropertyItem::AbsoluteIndex() const {
  if (!FOwnerItems) return -1;
  auto& l = FOwnerItems->AbsoluteList();
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : Integer(it - l.begin());
}

// Also -1 for a top-level row, since AddItem puts only rows with a parent in the sorted list.
Integer TNxPropertyItem::SortedIndex() const {
  if (!FOwnerItems) return -1;
  auto& l = FOwnerItems->SortedList();
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : Integer(it - l.begin());
}

// The place in the list now in use for display, so the answer can change when SetArrange switches
// between the two orders.
Integer TNxPropertyItem::NodeIndex() const {
  if (!FOwnerItems) return -1;
  auto& l = FOwnerItems->ViewList();
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : Integer(it - l.begin());
}

void TNxPropertyItem::NotifyChange(int Kind, Integer Index) {
  // The gate for all notices. Setters may run before the row joins a list or while it is being
  // read from a stream; their notices are then dropped, though the field has been set.
  if (!FAttached || ComponentState().Contains(csReading) || !FOwnerItems || !FOwnerItems->Owner()) return;
  FOwnerItems->ItemChange(this, Kind, Index);
}

void TNxPropertyItem::Changed() {
  // Listeners hear of the new value before it is written to the mapped property.
  NotifyChange(ickValue);
  SaveToAssociate();
}

TNxCustomInspector* TNxPropertyItem::Inspector() const {
  // Null as well when the list belongs to a component that is not an inspector, so callers have to
  // test for it.
  return FOwnerItems ? dynamic_cast<TNxCustomInspector*>(FOwnerItems->Inspector()) : nullptr;
}

// Counts the shown rows before this one; the scroll position counts rows too. For the third shown
// row with a step of 18, scrolled down by one, the result is 2 * 18 - 18 = 18. A row scrolled off
// the top gives a negative value such as -18, so a negative result does not by itself mean that
// the row is hidden.
Integer TNxPropertyItem::RowTop() const {
  TNxCustomInspector* insp = Inspector();
  if (!insp) return -1;
  Integer step = insp->Step(), n = 0;
  for (TNxPropertyItem* i : FOwnerItems->ViewList()) {
    // The same test decides whether the row itself has a place and whether an earlier row takes
    // one up.
    bool shown = !i->Hidden() && i->Visible() && !(i->Level() == 0 && insp->HideTopLevel());
    if (i == this) return shown ? n * step - insp->VertScrollBar()->Position() * step : -1;
    if (shown) ++n;
  }
  return -1;
}

// Gives the area of one part of the row in the inspector's client coordinates, or an empty
// rectangle if the row has no such part. The preview, suffix and value text exist only for text
// rows.
TRect TNxPropertyItem::ItemRect(int Part) const {
  TNxCustomInspector* insp = Inspector();
  TRect empty{0, 0, 0, 0};
  if (!insp) return empty;
  Integer top = RowTop(), bottom = top + insp->RowHeight();
  Integer w = insp->ClientWidth(), sp = insp->SplitterPosition(), sw = insp->SuffixWidth();
  bool textual = dynamic_cast<const TNxTextItem*>(this) != nullptr;
  auto band = [&](Integer l, Integer r) { return TRect{l, top, r, bottom}; };
  switch (Part) {
    case ipRow: return band(0, w);
    case ipRight: return band(14, w);
    case ipExpandButton: return band(0, Indent() + 14);
    case ipPreview: return textual && FShowPreview ? band(sp + 1, sp + 30) : empty;
    case ipSplitter: return band(sp, sp + 1);
    case ipSuffix: return textual && FShowSuffix ? band(w - sw, w) : empty;
    case ipValueText:
      if (!textual) return empty;
      // With the splitter at 100, a width of 300 and a suffix 40 wide, the text runs from 130 to
      // 260 when preview and suffix are both on, and from 101 to 300 when both are off.
      return band(FShowPreview ? sp + 30 : sp + 1, FShowSuffix ? w - sw : w);
    // Top-level rows are headings without a value column.
    case ipValueColumn: return FLevel == 0 ? empty : band(sp + 1, w);
    default: return empty;
  }
}

bool TNxPropertyItem::AllParentsExpanded() const {
  // Starts at the parent, so the row's own expanded state plays no part. A top-level row gives
  // true.
  for (TNxPropertyItem* p = FParentItem; p; p = p->FParentItem)
    if (!p->FExpanded) return false;
  return true;
}

// Copies the look, state and value, but not the row's place: list, parent and level stay as they
// are. A source of another kind is left to the base class.
void TNxPropertyItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TNxPropertyItem*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  SetCaption(s->Caption());
  SetEmptyValue(s->EmptyValue());
  SetEnabled(s->Enabled());
  SetExpanded(s->Expanded());
  FFont->Assign(s->Font());
  SetImageIndex(s->ImageIndex());
  SetReadOnly(s->ReadOnly());
  FSuffixes->Assign(s->Suffixes());
  SetSuffixValue(s->SuffixValue());
  WriteValue(s->ReadValue());
  FValueFont->Assign(s->ValueFont());
}

// Makes the editor blend into the row: no border, and the row's own color and value font. Editor
// creates the control if it does not exist yet; one that is not a TNxCustomEdit is left as it is.
void TNxPropertyItem::PrepareEditor() {
  auto* e = dynamic_cast<TNxCustomEdit*>(Editor());
  if (!e) return;
  e->SetInPlace(true);
  e->SetBorderStyle(bsNone);
  e->SetPreviewBorder(true);
  e->SetColor(FColor);
  e->Font()->Assign(FValueFont.get());
  e->InnerMargins()->SetLeft(3);
  // With the whole value selected, typing replaces it.
  e->SelectAll();
}

void TNxPropertyItem::PrepareSuffixEditor() {
  FSuffixEditor->SetBorderStyle(bsNone);
  FSuffixEditor->SetColor(FColor);
  FSuffixEditor->Font()->Assign(FValueFont.get());
  // Handed over at each showing, so changes made to the suffixes since the last time are picked
  // up.
  FSuffixEditor->SetItems(FSuffixes.get());
  FSuffixEditor->InnerMargins()->SetLeft(2);
  FSuffixEditor->Show();
}

void TNxPropertyItem::HideEditor() {
  if (Editor()) Editor()->Hide();
}

void TNxPropertyItem::HideSuffixEditor() { FSuffixEditor->Hide(); }

// ---- streaming -------------------------------------------------------------------------------

TComponent* TNxPropertyItem::GetParentComponent() const {
  // For streaming, the parent of a nested row is the row above it, and that of a top-level row is
  // the inspector.
  if (FParentItem) return FParentItem;
  return FOwnerItems ? FOwnerItems->Inspector() : nullptr;
}

// The counterpart of GetParentComponent, and the way a row read from a stream joins its list. An
// inspector makes it a top-level row, another row makes it that row's child. A parent row that is
// in no list yet is ignored.
void TNxPropertyItem::SetParentComponent(TComponent* Value) {
  if (auto* insp = dynamic_cast<TNxCustomInspector*>(Value))
    insp->Items()->AddItem(nullptr, this);
  else if (auto* parent = dynamic_cast<TNxPropertyItem*>(Value); parent && parent->FOwnerItems)
    parent->FOwnerItems->AddItem(parent, this);
}

void TNxPropertyItem::GetChildren(const TGetChildProc& Proc, TComponent*) {
  if (!FOwnerItems) return;
  auto& l = FOwnerItems->AbsoluteList();
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  // Collects only direct children; grandchildren are given when their own parent is asked. The
  // separate vector also lets Proc run without depending on the list staying unchanged.
  std::vector<TNxPropertyItem*> children;
  for (++it; it != l.end(); ++it)
    if ((*it)->FParentItem == this) children.push_back(*it);
  for (auto* c : children) Proc(c);
}

void TNxPropertyItem::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  // Streams the parent as its index in the absolute list, with -1 for a top-level row. The last
  // argument has it written every time.
  Filer.DefineProperty(
      "ParentIndex", [this](TReader& R) { FStreamedParentIndex = R.ReadInteger(); },
      [this](TWriter& W) { W.WriteInteger(FParentItem ? FParentItem->AbsoluteIndex() : -1); }, true);
}

void TNxPropertyItem::Loaded() { TComponent::Loaded(); }

namespace {
bool SameFont(TFont* a, TFont* b) {
  return a->Charset() == b->Charset() && a->Color() == b->Color() && a->Height() == b->Height() &&
         a->Name() == b->Name() && a->Pitch() == b->Pitch() && a->Size() == b->Size() && a->Style() == b->Style();
}
}  // namespace

bool TNxPropertyItem::FontStored() const {
  TNxCustomInspector* insp = Inspector();
  // Without an inspector there is nothing to compare with, so the font is stored. Otherwise an
  // equal font can be left out, because AddItem copies the inspector's font into the row again.
  return !insp || !SameFont(FFont.get(), insp->Font());
}

bool TNxPropertyItem::ValueFontStored() const {
  TNxCustomInspector* insp = Inspector();
  return !insp || !SameFont(FValueFont.get(), insp->Font());
}

// ---- properties of another component ----------------------------------------------------------

TObject* TNxPropertyItem::ResolveMap(String& PropName) const {
  // Follows the dotted path from the inspector's associate. For "Font.Size" it checks that Font is
  // published, moves on to that object and leaves "Size" as the property name. The result is the
  // object that holds the last property, or null if a step on the way fails.
  TNxCustomInspector* insp = Inspector();
  if (!insp || !insp->Associate() || FMapProperty.empty()) return nullptr;
  TObject* current = insp->Associate();
  String path = FMapProperty;
  size_t dot;
  while ((dot = path.find('.')) != String::npos) {
    String part = path.substr(0, dot);
    if (!IsPublishedProp(current, part)) return nullptr;
    current = GetObjectProp(current, part);
    if (!current) return nullptr;
    path.erase(0, dot + 1);
  }
  // Set only after the whole path has been walked, so callers should use the name only when the
  // returned object is not null.
  PropName = path;
  return IsPublishedProp(current, path) ? current : nullptr;
}

void TNxPropertyItem::LoadFromAssociate() {
  String name;
  if (TObject* target = ResolveMap(name)) {
    PPropInfo p = GetPropInfo(target, name);
    // While this is set SaveToAssociate returns at once, so the value being read is not written
    // straight back to its source.
    FState |= isLoadingMapped;
    try {
      switch (p->Kind) {
        case tkInteger:
        case tkInt64: SetAsInteger(static_cast<Integer>(GetOrdProp(target, name))); break;
        case tkEnumeration: SetAsString(GetEnumProp(target, name)); break;
        case tkFloat: SetAsFloat(static_cast<double>(GetFloatProp(target, name))); break;
        case tkString:
        case tkChar: SetAsString(GetStrProp(target, name)); break;
        // The false asks for the set's text without its brackets.
        case tkSet: SetAsString(GetSetProp(target, name, false)); break;
        default: break;
      }
    } catch (...) {
      // Cleared on failure too; if the flag stayed set, the row would never write to its mapped
      // property again.
      FState &= ~isLoadingMapped;
      throw;
    }
    FState &= ~isLoadingMapped;
  }
  // Through the setter: the row repaints and a Level-1 row takes its place in the name order.
  if (FCaption.empty() && !FMapProperty.empty()) {
    // A row without a caption is named after the last part of the path: "Font.Size" gives "Size",
    // and a path without a dot is used whole.
    size_t dot = FMapProperty.rfind('.');
    SetCaption(dot == String::npos ? FMapProperty : FMapProperty.substr(dot + 1));
  }
}

void TNxPropertyItem::SaveToAssociate() {
  if (FState & isLoadingMapped) return;
  String name;
  TObject* target = ResolveMap(name);
  if (!target) return;
  // The kind of the target property, not the kind of row, decides which form of the value is
  // written. The cases mirror those of LoadFromAssociate; a kind added to one belongs in the
  // other.
  PPropInfo p = GetPropInfo(target, name);
  switch (p->Kind) {
    case tkInteger:
    case tkInt64: SetOrdProp(target, name, GetAsInteger()); break;
    case tkEnumeration: SetEnumProp(target, name, GetAsString()); break;
    case tkFloat: SetFloatProp(target, name, GetAsFloat()); break;
    case tkString:
    case tkChar: SetStrProp(target, name, GetAsString()); break;
    case tkSet: SetSetProp(target, name, GetAsString()); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The lists

TNxPropertyItems::TNxPropertyItems(TComponent* AOwner)
    : TComponent(AOwner), FViewList(&FAbsoluteList), FInspector(AOwner) {}

// The list owns its rows, so those still in it are deleted with it.
TNxPropertyItems::~TNxPropertyItems() { Clear(); }

TNxPropertyItem* TNxPropertyItems::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FAbsoluteList[Index];
}

// Indexes the order now on display, whereas Items keeps to the tree order whatever the
// arrangement.
TNxPropertyItem* TNxPropertyItems::ViewItems(Integer Index) const {
  if (Index < 0 || Index >= ViewCount()) throw EListError(Format("List index out of bounds (%d)", Index));
  return (*FViewList)[Index];
}

TNxPropertyItem* TNxPropertyItems::SortedItems(Integer Index) const {
  if (Index < 0 || Index >= SortedCount()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FSortedList[Index];
}

// Counts the rows after Item that are deeper than it, up to the first that is not. With levels 0,
// 1, 2, 2, 1, the row at index 1 has 2 descendants. This is right only while each subtree is kept
// together in the list, so inserts and moves must preserve that.
Integer TNxPropertyItems::DescendantCount(const std::vector<TNxPropertyItem*>& List, TNxPropertyItem* Item) {
  auto it = std::find(List.begin(), List.end(), Item);
  if (it == List.end()) return 0;
  Integer n = 0;
  for (++it; it != List.end() && (*it)->Level() > Item->Level(); ++it) ++n;
  return n;
}

void TNxPropertyItems::AddItem(TNxPropertyItem* Parent, TNxPropertyItem* Item) {
  // Must come first: it completes the row, such as a toolbar's first buttons, before the list or
  // the inspector sees it.
  Item->FinishConstruction();
  Item->FOwnerItems = this;
  if (Parent) {
    Item->FParentItem = Parent;
    Item->FLevel = Parent->FLevel + 1;
    Item->FAttached = true;
    // A child starts out of view if its parent is collapsed or is itself out of view.
    Item->FHidden = Parent->FHidden || !Parent->FExpanded;
    ++Parent->FChildCount;
    auto at = std::find(FAbsoluteList.begin(), FAbsoluteList.end(), Parent);
    // Places the new row after the parent's whole subtree, so it becomes the last child. A parent
    // at 3 with two descendants gives 3 + 1 + 2 = 6.
    Integer pos = Integer(at - FAbsoluteList.begin()) + 1 + DescendantCount(FAbsoluteList, Parent);
    FAbsoluteList.insert(FAbsoluteList.begin() + pos, Item);
    auto sat = std::find(FSortedList.begin(), FSortedList.end(), Parent);
    if (sat != FSortedList.end()) {
      Integer spos = Integer(sat - FSortedList.begin()) + 1 + DescendantCount(FSortedList, Parent);
      FSortedList.insert(FSortedList.begin() + spos, Item);
    } else {
      FSortedList.push_back(Item);  // under a top-level parent: the end of the list
    }
    // Only the first child turns a childless row into one that can be expanded, so later children
    // need no repaint of the parent.
    if (Parent->FChildCount == 1) Parent->NotifyChange(ickRow);
  } else {
    Item->FParentItem = nullptr;
    Item->FLevel = 0;
    Item->FAttached = true;
    // Top-level rows go into the absolute list only; the sorted list holds the rows below them.
    FAbsoluteList.push_back(Item);
  }
  if (auto* insp = dynamic_cast<TControl*>(FInspector)) {
    // The row takes over the inspector's font on joining, replacing the settings its two fonts had
    // before. Fonts meant to differ have to be set after this.
    Item->FFont->Assign(insp->Font());
    Item->FValueFont->Assign(Item->FFont.get());
  }
  // A row that joins out of view has nothing to show, so it is not announced.
  if (!Item->FHidden) Item->NotifyChange(ickAdded);
}

void TNxPropertyItems::RemoveItem(TNxPropertyItem* Item) {
  // Takes the row out of both lists before the notice, so the receiver works with lists that no
  // longer hold it. The row's links are still set at that point, as the notice and the parent's
  // child count need them.
  auto drop = [&](std::vector<TNxPropertyItem*>& l) { l.erase(std::remove(l.begin(), l.end(), Item), l.end()); };
  drop(FAbsoluteList);
  drop(FSortedList);
  Item->NotifyChange(ickRemoved);
  if (Item->FParentItem) --Item->FParentItem->FChildCount;
  if (FOnListChange.Assigned()) FOnListChange(this);
}

void TNxPropertyItems::DeleteDescendants(TNxPropertyItem* Item) {
  auto at = std::find(FAbsoluteList.begin(), FAbsoluteList.end(), Item);
  if (at == FAbsoluteList.end()) return;
  Integer pos = Integer(at - FAbsoluteList.begin());
  // A copy, because the loop below takes these rows out of the list it was read from.
  std::vector<TNxPropertyItem*> gone(FAbsoluteList.begin() + pos + 1,
                                     FAbsoluteList.begin() + pos + 1 + DescendantCount(FAbsoluteList, Item));
  for (TNxPropertyItem* d : gone) {
    // The inspector forgets every reference into the removed subtree before it goes.
    d->NotifyChange(ickDestroying);
    // With the list link cleared, each row's destructor skips its own subtree and removal work,
    // which is already done here for the whole run.
    d->FOwnerItems = nullptr;
    d->FAttached = false;
    FAbsoluteList.erase(std::remove(FAbsoluteList.begin(), FAbsoluteList.end(), d), FAbsoluteList.end());
    FSortedList.erase(std::remove(FSortedList.begin(), FSortedList.end(), d), FSortedList.end());
  }
  // Backwards through tree order, so each row is deleted before its parent.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) delete *it;
  // The deleted rows did not go through RemoveItem, which would have counted them down one by one.
  Item->FChildCount = 0;
}

// Brings the hidden flags of the whole subtree in line with the row's expanded state. The lists
// themselves are not changed; collapsed rows stay in them.
void TNxPropertyItems::ApplyExpanded(TNxPropertyItem* Item) {
  auto at = std::find(FAbsoluteList.begin(), FAbsoluteList.end(), Item);
  if (at == FAbsoluteList.end()) return;
  Integer first = Integer(at - FAbsoluteList.begin()) + 1, last = first + DescendantCount(FAbsoluteList, Item);
  // A row that is not shown keeps its subtree out of view when it opens.
  bool show = Item->Expanded() && !Item->Hidden();
  for (Integer i = first; i < last; ++i) {
    TNxPropertyItem* d = FAbsoluteList[i];
    if (!show) {
      // Only FHidden is touched. FVisible keeps what the program asked for, and the branch below
      // consults it when the row opens again.
      d->FHidden = true;
      continue;
    }
    if (d->FVisible) d->FHidden = false;
    // the rows under a collapsed child stay hidden
    if (!d->FExpanded) i += DescendantCount(FAbsoluteList, d);
  }
}

void TNxPropertyItems::ApplyVisible(TNxPropertyItem* Item) {
  // A top-level row is missing from the sorted list, so not finding it in one of the lists is
  // normal.
  for (auto* l : {&FAbsoluteList, &FSortedList}) {
    auto at = std::find(l->begin(), l->end(), Item);
    if (at == l->end()) continue;
    Integer n = DescendantCount(*l, Item);
    for (auto it = at + 1; it != at + 1 + n; ++it) (*it)->FHidden = !Item->FVisible;
  }
}

// Moves a row together with its descendants to its place by caption. It goes before the first
// level 1 row with a greater caption, or to the end if there is none: between "B" and "D", "C"
// lands before "D". Rows with the same caption stay ahead of the moved one. Deeper rows are
// skipped in the search, so a subtree is not split.
void TNxPropertyItems::SortByCaption(TNxPropertyItem* Item) {
  auto at = std::find(FSortedList.begin(), FSortedList.end(), Item);
  if (at == FSortedList.end()) return;
  Integer old = Integer(at - FSortedList.begin());
  Integer n = DescendantCount(FSortedList, Item);
  // UTF-8 byte order is code-point order
  const String& caption = Item->Caption();
  // Copied out first, because the erase makes these iterators invalid.
  std::vector<TNxPropertyItem*> run(at, at + 1 + n);
  FSortedList.erase(at, at + 1 + n);
  Integer target = static_cast<Integer>(FSortedList.size());
  for (size_t i = 0; i < FSortedList.size(); ++i)
    if (FSortedList[i]->Level() == 1 && FSortedList[i]->Caption() > caption) {
      target = static_cast<Integer>(i);
      break;
    }
  (void)old;
  FSortedList.insert(FSortedList.begin() + target, run.begin(), run.end());
}

void TNxPropertyItems::SetArrange(TItemsArrange Value) {
  // Both orders are kept up to date all the time, so switching only changes which list is looked
  // at.
  FViewList = Value == taName ? &FSortedList : &FAbsoluteList;
}

// Each row takes itself out of the list in its destructor, which is what ends this loop. Starting
// from the back deletes children before their parents.
void TNxPropertyItems::Clear() {
  while (!FAbsoluteList.empty()) delete FAbsoluteList.back();
  if (FOnListChange.Assigned()) FOnListChange(this);
}

void TNxPropertyItems::ItemChange(TNxPropertyItem* Item, int Kind, Integer Index) {
  if (Item->ComponentState().Contains(csReading)) return;
  if (FOnItemChange.Assigned()) FOnItemChange(this, Item, Kind, Index);
}

// ---------------------------------------------------------------------------------------------
// Base row painter

TNxItemDisplay::TNxItemDisplay(TNxPropertyItem* AItem) : FScratch(std::make_unique<TBitmap>()), FItem(AItem) {}
TNxItemDisplay::~TNxItemDisplay() = default;

void TNxItemDisplay::Init(TColor ACategoriesColor, TColor ASelectionColor, TColor AMarginColor, TColor AGridColor,
                          bool AThemed) {
  CategoriesColor = ACategoriesColor;
  SelectionColor = ASelectionColor;
  MarginColor = AMarginColor;
  GridColor = AGridColor;
  Themed = AThemed;
}

// Without an inspector the height of the rectangle being painted stands in for the row height.
Integer TNxItemDisplay::RowHeight() const {
  TNxCustomInspector* insp = FItem->Inspector();
  return insp ? insp->RowHeight() : Rect.bottom - Rect.top;
}

void TNxItemDisplay::PaintBackground() {
  if (FItem->Level() == 0) return;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(FItem->Color());
  Canvas->FillRect(Rect);
}

// Draws the row's bar in the current style, then the image and the caption. Top-level rows are
// painted as headings, the others in their own color or the selection color.
void TNxItemDisplay::PaintCaption() {
  Canvas->Font()->Assign(FItem->Font());
  Canvas->Brush()->SetStyle(bsSolid);
  bool top = FItem->Level() == 0;
  bool image = FItem->ImageIndex() >= 0 && Images;
  // the caption text's box, for the focus rectangle and the frame
  Integer boxLeft = FItem->Indent() + 14;
  // The caption's width plus 4, and with an image its width plus 8 more. With no indent, a caption
  // 50 wide and an image 16 wide, the box runs from 14 to 14 + 50 + 4 + 24 = 92.
  Integer boxRight = boxLeft + Canvas->TextWidth(FItem->Caption()) + 4 + (image ? Images->Width() + 8 : 0);
  TRect box{boxLeft, Rect.top, boxRight, Rect.bottom};
  switch (Style) {
    case psDefault:
      if (top) {
        if (Themed)
          DrawThemed(nullptr, Canvas->Handle(), Rect, "rebar", 0, 1);
        else {
          Canvas->Brush()->SetColor(CategoriesColor);
          Canvas->FillRect(Rect);
        }
        if (Selected) TGraphicsProvider::DrawFocus(Canvas, box, false);
      } else if (Selected) {
        Canvas->Brush()->SetColor(SelectionColor);
        Canvas->FillRect(Rect);
        Canvas->Font()->SetColor(clHighlightText);
      } else {
        Canvas->Brush()->SetColor(FItem->Color());
        Canvas->FillRect(Rect);
        Canvas->Font()->SetColor(FItem->Font()->Color());
      }
      break;
    case psOffice2003:
      if (top) {
        TGraphicsProvider::VerticalGradient(Canvas, Rect, OfficeColor(Selected ? 1 : 10), OfficeColor(Selected ? 2 : 11));
      } else if (Selected) {
        Canvas->Pen()->SetColor(TColor(GetSysColor(COLOR_HOTLIGHT)));
        Canvas->Brush()->SetColor(OfficeColor(0));
        Canvas->Rectangle(Rect);
      } else {
        Canvas->Brush()->SetColor(FItem->Color());
        Canvas->FillRect(Rect);
      }
      break;
    case psWhidbey:
      if (top) {
        TGraphicsProvider::VerticalGradient(Canvas, Rect, clBtnFace, clWindow);
        if (Selected) {
          Canvas->Brush()->SetColor(clBlack);
          Canvas->FrameRect(box);
        }
      } else if (Selected) {
        Canvas->Pen()->SetColor(clHighlight);
        Canvas->Brush()->SetColor(BlendByWeight(clHighlight, clWindow, 80));
        Canvas->Rectangle(Rect);
      } else {
        Canvas->Brush()->SetColor(FItem->Color());
        Canvas->FillRect(Rect);
      }
      break;
  }
  // Comes after the style code, so gray replaces the selection's text color on a disabled row.
  if (!FItem->Enabled()) Canvas->Font()->SetColor(clGrayText);
  Integer textLeft = FItem->Indent() + 17;
  if (image) {
    Integer h = Rect.bottom - Rect.top;
    Images->Draw(Canvas, FItem->Indent() + Rect.left + 3, Rect.top + h / 2 - Images->Height() / 2, FItem->ImageIndex(),
                 true);
    // With no indent and an image 16 wide the caption starts at 14 + 3 + 16 + 8 = 41, instead of
    // 17.
    textLeft = FItem->Indent() + 14 + 3 + Images->Width() + 8;
  }
  TGraphicsProvider::DrawTextRect(Canvas, TRect{textLeft, Rect.top, Rect.right, Rect.bottom}, false, FItem->Caption(),
                                  taLeftJustify);
}

namespace {
// The Office expand pictures, loaded once.
TBitmap* OfficeButton(bool Expanded) {
  static std::unique_ptr<TBitmap> pics[2];
  // An expanded row shows the collapse picture, since the button shows what a click will do. The
  // cache keeps the bitmap for the life of the program, so callers must not free it.
  auto& p = pics[Expanded ? 0 : 1];
  if (!p) {
    p = std::make_unique<TBitmap>();
    try {
      p->LoadFromResourceName(Expanded ? "OFFICE2003COLLAPSE" : "OFFICE2003EXPAND");
    } catch (const Exception&) {
      p->SetSize(0, 0);  // a program without the pictures draws no button
    }
  }
  return p.get();
}
}  // namespace

// The first case that fits draws the button: the inspector's own glyphs, the Office picture, the
// themed button, then the plain one.
void TNxItemDisplay::PaintExpandButton() {
  TNxCustomInspector* insp = FItem->Inspector();
  Integer h = RowHeight();
  // The button is 9 pixels high and placed near the middle: in a row 18 high it starts at 9 - 5 =
  // 4.
  TPoint box{FItem->Indent() + 2, Rect.top + h / 2 - 5};
  if (insp && insp->ButtonsStyle() == btCustom) {
    TBitmap* g = FItem->Expanded() ? insp->CollapseGlyph() : insp->ExpandGlyph();
    // An empty custom glyph means no button; the built-in ones are not used instead.
    if (!g->Empty()) TDrawProvider::DrawGraphic(Canvas, 7 - g->Width() / 2, Rect.top + h / 2 - g->Height() / 2, g);
    return;
  }
  if (Style != psDefault) {
    TBitmap* pic = OfficeButton(FItem->Expanded());
    if (!pic->Empty()) DrawGraphicAlpha(Canvas, box.x, box.y, pic);
    return;
  }
  if (Themed) {
    DrawThemed(nullptr, Canvas->Handle(), TRect{box.x, box.y, box.x + 9, box.y + 9}, "treeview", 2,
               FItem->Expanded() ? 2 : 1);
    return;
  }
  DrawExpandingButton(Canvas, box, FItem->Expanded(), MarginColor, FItem->Level() == 0);
}

void TNxItemDisplay::PaintSuffix() {
  Canvas->Font()->Assign(FItem->ValueFont());
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(FItem->Color());
  Canvas->FillRect(Rect);
  Canvas->Pen()->SetColor(GridColor);
  // The separating line spans the whole clip area and not just this row's rectangle.
  TRect clip = Canvas->ClipRect();
  Canvas->MoveTo(Rect.left, clip.top);
  Canvas->LineTo(Rect.left, clip.bottom);
  TGraphicsProvider::DrawTextRect(Canvas, TRect{Rect.left + 3, Rect.top, Rect.right, Rect.bottom},
                                  BiDiMode != bdLeftToRight, FItem->SuffixValue(), taLeftJustify);
}

void TNxItemDisplay::PaintValue() {
  PaintBackground();
  // The frame is 20 pixels wide, starting 1 pixel in. Shrinking it by a pixel on each side leaves
  // PaintPreview 18 pixels inside the border.
  if (FItem->ShowPreview() && FItem->CanShowPreview()) {
    TRect frame{Rect.left + 1, Rect.top + 1, Rect.left + 21, Rect.bottom - 1};
    Canvas->Brush()->SetColor(TColor(RGB(128, 128, 128)));
    Canvas->FrameRect(frame);
    InflateRect(&frame, -1, -1);
    PaintPreview(frame);
  }
}

// Registration lets the streaming system create rows of this class from its name.
void InitializeNxPropertyItems() { RegisterClass(TNxPropertyItem::StaticClass()); }
