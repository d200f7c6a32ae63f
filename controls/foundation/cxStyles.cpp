/*
 * Keeps appearance values in shared style objects and carries each change to whatever uses them. A
 * style tells its observers; a styles object is such an observer and maps integer indexes to
 * styles, and a sheet owns one styles object that others can follow. A change thus runs from the
 * style to the styles object, then through the owning sheet to its users, index by index, and on
 * through sheets those users belong to. The links are plain pointers kept on both sides, so the
 * destructors here must undo them. The repository lists styles and sheets and deletes them with
 * itself.
 */
#include "cxStyles.h"

#include "Controls.h"
#include "Gdi.h"
#include "Streaming.h"
#include "WinUser.h"

#include <algorithm>

namespace cxStylesDetail {

// The screen's vertical resolution.
Integer ScreenPixelsPerInch() {
  // A null window gives the device context of the whole screen. Without one the result falls back
  // to 96, so callers never divide or scale by a failed query.
  HDC dc = GetDC(nullptr);
  Integer dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi;
}

// Null and duplicates are ignored, so one RemoveFrom undoes any number of AddOnce calls for the
// same item.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace cxStylesDetail

using namespace cxStylesDetail;

// ---- styles ----

VC_IMPLEMENT_CLASS(TcxCustomStyle) {}

TcxCustomStyle::~TcxCustomStyle() {
  // Each observer left is told the style goes and unregisters itself.
  while (!FObservers.empty()) {
    IcxStyleObserver* last = FObservers.back();
    // The derived part of the style is already destroyed here, so an observer may compare the
    // pointer but must not use it as a TcxStyle.
    last->StyleGone(this);
    if (!FObservers.empty() && FObservers.back() == last) FObservers.pop_back();  // it did not leave
  }
  AttachToRepository(nullptr);
}

// Walks a copy, newest observer first, because a callback may register or unregister observers.
// The lookup in the live list skips those that left during the round; those added during it wait
// for the next change.
void TcxCustomStyle::NotifyListeners() {
  std::vector<IcxStyleObserver*> observers = FObservers;
  for (auto it = observers.rbegin(); it != observers.rend(); ++it)
    if (std::find(FObservers.begin(), FObservers.end(), *it) != FObservers.end()) (*it)->StyleValueChanged(this);
}

void TcxCustomStyle::RegisterListener(IcxStyleObserver* AObserver) { AddOnce(FObservers, AObserver); }
void TcxCustomStyle::UnregisterListener(IcxStyleObserver* AObserver) { RemoveFrom(FObservers, AObserver); }

// A style is in the list of at most one repository, and null only detaches. Ownership does not
// change: the style's Owner may be another component.
void TcxCustomStyle::AttachToRepository(TcxStyleRepository* ARepository) {
  if (ARepository == FStyleRepository) return;
  if (FStyleRepository) RemoveFrom(FStyleRepository->FStyles, this);
  FStyleRepository = ARepository;
  if (FStyleRepository) AddOnce(FStyleRepository->FStyles, this);
}

// While loading, SetParentComponent returns at once, so this is where a streamed style joins its
// repository.
void TcxCustomStyle::ReadState(TReader& Reader) {
  TComponent::ReadState(Reader);
  if (auto* repository = dynamic_cast<TcxStyleRepository*>(Reader.Parent())) AttachToRepository(repository);
}

TComponent* TcxCustomStyle::GetParentComponent() const { return FStyleRepository; }

// Null detaches the style. A parent of another class raises before anything is changed.
void TcxCustomStyle::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* repository = dynamic_cast<TcxStyleRepository*>(Value);
  if (Value && !repository) throw EInvalidCast("Invalid class typecast");
  AttachToRepository(repository);
}

// Each value is streamed only while its bit in AssignedValues is set, whatever the field holds.
VC_IMPLEMENT_CLASS(TcxStyle) {
  c.Property("AssignedValues", &TcxStyle::AssignedValues, &TcxStyle::SetAssignedValues).Default(TcxStyleValues());
  c.Property("Color", &TcxStyle::Color, &TcxStyle::SetColor).TypeName("TColor").Stored([](const TcxStyle& s) {
    return s.AssignedValues().Contains(svColor);
  });
  c.Property("Bitmap", &TcxStyle::Bitmap, &TcxStyle::SetBitmap).Stored([](const TcxStyle& s) {
    return s.AssignedValues().Contains(svBitmap);
  });
  c.Property("Font", &TcxStyle::Font, &TcxStyle::SetFont).Stored([](const TcxStyle& s) {
    return s.AssignedValues().Contains(svFont);
  });
  c.Property("TextColor", &TcxStyle::TextColor, &TcxStyle::SetTextColor).TypeName("TColor").Stored([](const TcxStyle& s) {
    return s.AssignedValues().Contains(svTextColor);
  });
}

TcxStyle::TcxStyle(TComponent* AOwner)
    : TcxCustomStyle(AOwner), FBitmap(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>()) {
  // Bitmap() and Font() hand out the owned objects, so callers can edit them directly. These
  // handlers are how such edits reach the bits and the observers.
  FBitmap->SetOnChange(TNotifyEvent(this, &TcxStyle::BitmapChanged));
  FFont->SetOnChange(TNotifyEvent(this, &TcxStyle::FontChanged));
}

// The handlers are unhooked first, so that nothing the bitmap or font does while being freed calls
// back into a style that is being destroyed.
TcxStyle::~TcxStyle() {
  FBitmap->SetOnChange(nullptr);
  FFont->SetOnChange(nullptr);
}

void TcxStyle::BitmapChanged(TObject*) {
  if (FQuiet) return;
  // An empty bitmap counts as not assigned. A font has no such empty state, so FontChanged can
  // only set its bit.
  if (FBitmap->Empty())
    FAssignedValues.Exclude(svBitmap);
  else
    FAssignedValues.Include(svBitmap);
  NotifyListeners();
}

void TcxStyle::FontChanged(TObject*) {
  if (FQuiet) return;
  FAssignedValues.Include(svFont);
  NotifyListeners();
}

void TcxStyle::SetAssignedValues(TcxStyleValues Value) {
  if (Value == FAssignedValues) return;
  FAssignedValues = Value;
  NotifyListeners();
}

// clDefault means no colour of its own: setting a real colour adds svColor, and going back to
// clDefault takes it away. An equal value returns early and leaves the bit as it is, even if
// SetAssignedValues had changed it.
void TcxStyle::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (Value == clDefault)
    FAssignedValues.Exclude(svColor);
  else
    FAssignedValues.Include(svColor);
  NotifyListeners();
}

void TcxStyle::SetTextColor(TColor Value) {
  if (Value == FTextColor) return;
  FTextColor = Value;
  if (Value == clDefault)
    FAssignedValues.Exclude(svTextColor);
  else
    FAssignedValues.Include(svTextColor);
  NotifyListeners();
}

// The setters copy into the owned object and do no more; its change handler updates the bit and
// notifies.
void TcxStyle::SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }
void TcxStyle::SetFont(TFont* Value) { FFont->Assign(Value); }

// The order matters. If the source has a colour but not svColor, SetColor adds the bit here and
// the final SetAssignedValues removes it again. Each step that changes something notifies on its
// own, so observers can be called several times.
void TcxStyle::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxStyle*>(Source);
  if (!s) {
    TcxCustomStyle::Assign(Source);
    return;
  }
  SetBitmap(s->Bitmap());
  SetColor(s->Color());
  SetFont(s->Font());
  SetTextColor(s->TextColor());
  SetAssignedValues(s->AssignedValues());  // the source's bits win over what the setters set
}

void TcxStyle::ResetValues() {
  FAssignedValues = TcxStyleValues();
  // Clearing the bitmap would otherwise run BitmapChanged and notify while the colours still hold
  // their old values. The counter must come down on an exception too, or later bitmap and font
  // changes would be ignored.
  ++FQuiet;
  try {
    FBitmap->Assign(nullptr);
  } catch (...) {
    --FQuiet;
    throw;
  }
  --FQuiet;
  FColor = clDefault;
  FTextColor = clDefault;
  NotifyListeners();
}

void TcxStyle::ReadState(TReader& Reader) {
  TcxCustomStyle::ReadState(Reader);
  if (!StyleRepository()) return;
  // Scaling the height is no assignment: a style read without a font must not claim one.
  bool fontAssigned = FAssignedValues.Contains(svFont);
  // A changed height runs FontChanged, which sets svFont; that is why the bit is remembered before
  // this line and restored after it.
  FFont->SetHeight(StyleRepository()->ScaleValue(FFont->Height()));
  if (!fontAssigned) FAssignedValues.Exclude(svFont);
}

// ---- styles objects ----

VC_IMPLEMENT_CLASS(TcxCustomStyles) {}

TcxCustomStyles::TcxCustomStyles(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {}

TcxCustomStyles::~TcxCustomStyles() {
  // Set before the entries go, so ValueChanged stays silent and neither the hook nor the owning
  // sheet hears from a dying object.
  FDestroying = true;
  RemoveAllEntries();
  if (FStyleSheet) {
    FStyleSheet->DetachUser(this);
    FStyleSheet = nullptr;
  }
}

// Only the link to the sheet is taken over; the entries of both objects stay as they are. A source
// without a sheet detaches this one, and a sheet refused by CanUseSheet changes nothing.
void TcxCustomStyles::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomStyles*>(Source)) {
    AssignSheet(s->StyleSheet());
    return;
  }
  TcxInterfacedPersistent::Assign(Source);
}

// Looks in this object's own entries only; null does not mean that the followed sheet has no style
// at the index.
TcxCustomStyle* TcxCustomStyles::Values(Integer Index) const {
  for (const TEntry& e : FEntries)
    if (e.Index == Index) return e.Style;
  return nullptr;
}

// Keeps at most one entry for an index, and setting the style already there reports nothing.
void TcxCustomStyles::SetValues(Integer Index, TcxCustomStyle* Value) {
  for (size_t i = 0; i < FEntries.size(); ++i) {
    if (FEntries[i].Index != Index) continue;
    if (FEntries[i].Style == Value) return;
    if (!Value) {
      RemoveEntry(static_cast<Integer>(i));
      return;
    }
    TcxCustomStyle* old = FEntries[i].Style;
    FEntries[i].Style = Value;
    // Checked after the entry is overwritten, so only other entries count. If indexes 1 and 2 both
    // hold A and 1 becomes B, A is still followed for 2.
    bool stillUsed = std::any_of(FEntries.begin(), FEntries.end(), [old](const TEntry& e) { return e.Style == old; });
    if (!stillUsed) old->UnregisterListener(this);
    Value->RegisterListener(this);
    ValueChanged(Index);
    return;
  }
  if (!Value) return;
  FEntries.push_back({Index, Value});
  Value->RegisterListener(this);
  ValueChanged(Index);
}

// Position is the place in the entry list, not the style index. The entry is copied first because
// the index and style are needed after the erase.
void TcxCustomStyles::RemoveEntry(Integer Position) {
  if (Position < 0 || Position >= EntryCount()) return;
  TEntry e = FEntries[static_cast<size_t>(Position)];
  FEntries.erase(FEntries.begin() + Position);
  // The style is listened to once for every entry holding it: it stays followed while one is left.
  if (std::none_of(FEntries.begin(), FEntries.end(), [&e](const TEntry& x) { return x.Style == e.Style; }))
    e.Style->UnregisterListener(this);
  ValueChanged(e.Index);
}

// Goes from the end so that a removal does not shift the entries still to be visited.
void TcxCustomStyles::RemoveAllEntries() {
  for (Integer i = EntryCount() - 1; i >= 0; --i) RemoveEntry(i);
}

// One style can sit at several indexes, and each is reported. They are gathered first because a
// hook may alter the entries.
void TcxCustomStyles::StyleValueChanged(TcxCustomStyle* AStyle) {
  std::vector<Integer> indexes;
  for (const TEntry& e : FEntries)
    if (e.Style == AStyle) indexes.push_back(e.Index);
  for (Integer index : indexes) ValueChanged(index);
}

// The removal of the last entry holding the style also unregisters this observer, as the style's
// destructor expects. The bounds are tested again each time because a hook may have removed more
// entries.
void TcxCustomStyles::StyleGone(TcxCustomStyle* AStyle) {
  for (Integer i = EntryCount() - 1; i >= 0; --i)
    if (i < EntryCount() && FEntries[static_cast<size_t>(i)].Style == AStyle) RemoveEntry(i);
}

// For the styles of a sheet this goes on to every user, whose own ValueChanged may pass it to a
// further sheet. If B's styles follow A, a change of index 3 in A reaches the users of B as index
// 3. The recursion ends because CanUseSheet refuses circles.
void TcxCustomStyles::ValueChanged(Integer Index) {
  if (FDestroying) return;
  ChangedHook(Index);
  if (FOwningSheet) FOwningSheet->PropagateChange(Index);
}

bool TcxCustomStyles::CanUseSheet(TcxCustomStyleSheet* ASheet) const {
  if (!ASheet) return true;
  // The class must match exactly; a sheet made for a derived or base styles class is refused.
  if (ASheet == FOwningSheet || *ASheet->StylesClassOf()->Type != typeid(*this)) return false;
  if (FOwningSheet) {
    // Following the candidate's chain of sheets must not lead back to the sheet that owns us.
    std::vector<TcxCustomStyleSheet*> seen;
    for (TcxCustomStyleSheet* s = ASheet; s; s = s->Styles()->StyleSheet()) {
      if (s == FOwningSheet) return false;
      // Stops at a circle that does not contain our owner, which would otherwise be followed
      // forever.
      if (std::find(seen.begin(), seen.end(), s) != seen.end()) break;
      seen.push_back(s);
    }
  }
  return true;
}

// Adds each index once. A sheet using 1 and 3 that follows one using 3 and 5 gives 1, 3, 5.
void TcxCustomStyles::CollectSheetIndexes(TcxCustomStyleSheet* ASheet, std::vector<Integer>& AIndexes) {
  std::vector<TcxCustomStyleSheet*> seen;
  for (TcxCustomStyleSheet* s = ASheet; s && std::find(seen.begin(), seen.end(), s) == seen.end();
       s = s->Styles()->StyleSheet()) {
    seen.push_back(s);
    for (const TEntry& e : s->Styles()->FEntries)
      if (std::find(AIndexes.begin(), AIndexes.end(), e.Index) == AIndexes.end()) AIndexes.push_back(e.Index);
  }
}

// Reports the indexes of both the old and the new sheet, since one found only in the old sheet has
// changed as well: leaving 1, 2 for 2, 4 reports 1, 2, 4. Nothing is reported until the new sheet
// is in place, so hooks see the final state.
void TcxCustomStyles::AssignSheet(TcxCustomStyleSheet* ASheet) {
  if (ASheet == FStyleSheet || !CanUseSheet(ASheet)) return;
  std::vector<Integer> indexes;
  if (FStyleSheet) {
    FStyleSheet->DetachUser(this);
    if (!FDestroying) CollectSheetIndexes(FStyleSheet, indexes);
  }
  FStyleSheet = ASheet;
  if (FStyleSheet) {
    FStyleSheet->AttachUser(this);
    CollectSheetIndexes(FStyleSheet, indexes);
  }
  for (Integer index : indexes) ValueChanged(index);
}

// ---- style sheets ----

VC_IMPLEMENT_CLASS(TcxCustomStyleSheet) {
  c.Property("Caption", &TcxCustomStyleSheet::Caption, &TcxCustomStyleSheet::SetCaption)
      .Stored(&TcxCustomStyleSheet::IsCaptionStored);
}

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* AOwner) : TcxComponent(AOwner) {
  FBuiltIn = ComponentState().Contains(csDesigning);
}

TcxCustomStyleSheet::~TcxCustomStyleSheet() {
  while (!FUsers.empty()) {
    TcxCustomStyles* user = FUsers.back();
    user->AssignSheet(nullptr);
    // A user added through AttachUser alone does not have this sheet as its own, so AssignSheet
    // returns early and leaves it listed. Dropping it here lets the loop end.
    if (!FUsers.empty() && FUsers.back() == user) FUsers.pop_back();
  }
  AttachToRepository(nullptr);
  // Goes last, because users leaving the sheet still read its styles to collect the indexes to
  // report.
  FStyles.reset();
}

// Made on demand because StylesClassOf is virtual: a call from the constructor would not reach a
// derived sheet's override.
TcxCustomStyles* TcxCustomStyleSheet::Styles() {
  if (!FStyles) {
    FStyles.reset(StylesClassOf()->Create(this));
    FStyles->FOwningSheet = this;
  }
  return FStyles.get();
}

// A caption equal to the name, ignoring case, is stored as empty, so it follows later renames.
// With the name Sheet1, setting sheet1 stores nothing and Caption gives Sheet1.
void TcxCustomStyleSheet::SetCaption(const String& Value) {
  if (AnsiSameText(Value, Name()))
    FCaption.clear();
  else
    FCaption = Value;
}

void TcxCustomStyleSheet::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomStyleSheet*>(Source);
  if (!s) {
    TcxComponent::Assign(Source);
    return;
  }
  SetCaption(s->Caption());
  // Makes these styles follow the sheet that the source's styles follow, not the source sheet
  // itself.
  Styles()->Assign(s->Styles());
}

void TcxCustomStyleSheet::ReadState(TReader& Reader) {
  TcxComponent::ReadState(Reader);
  if (auto* repository = dynamic_cast<TcxStyleRepository*>(Reader.Parent())) AttachToRepository(repository);
}

TComponent* TcxCustomStyleSheet::GetParentComponent() const { return FStyleRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* repository = dynamic_cast<TcxStyleRepository*>(Value);
  if (Value && !repository) throw EInvalidCast("Invalid class typecast");
  AttachToRepository(repository);
}

void TcxCustomStyleSheet::AttachUser(TcxCustomStyles* AStyles) { AddOnce(FUsers, AStyles); }
void TcxCustomStyleSheet::DetachUser(TcxCustomStyles* AStyles) { RemoveFrom(FUsers, AStyles); }

// Works on a copy and skips users that detached during the round, since a hook may move a user to
// another sheet.
void TcxCustomStyleSheet::PropagateChange(Integer Index) {
  std::vector<TcxCustomStyles*> users = FUsers;
  for (TcxCustomStyles* user : users)
    if (std::find(FUsers.begin(), FUsers.end(), user) != FUsers.end()) user->ValueChanged(Index);
  UpdateDesignLinks();
}

void TcxCustomStyleSheet::AttachToRepository(TcxStyleRepository* ARepository) {
  if (ARepository == FStyleRepository) return;
  if (FStyleRepository) RemoveFrom(FStyleRepository->FStyleSheets, this);
  FStyleRepository = ARepository;
  if (FStyleRepository) AddOnce(FStyleRepository->FStyleSheets, this);
}

// Written even when false, so that the streamed value replaces what the constructor took from the
// design state.
void TcxCustomStyleSheet::DefineProperties(TFiler& Filer) {
  TcxComponent::DefineProperties(Filer);
  Filer.DefineProperty(
      "BuiltIn", [this](TReader& r) { FBuiltIn = r.ReadBoolean(); }, [this](TWriter& w) { w.WriteBoolean(FBuiltIn); },
      true);
}

// Lists the other owners whose styles this sheet uses, each once; styles without an owner or with
// the sheet's own owner add nothing.
void TcxCustomStyleSheet::CollectDesignLinks(TList* List) {
  for (const TcxCustomStyles::TEntry& e : Styles()->FEntries) {
    TComponent* owner = e.Style->Owner();
    if (owner && owner != Owner() && List->IndexOf(owner) < 0) List->Add(owner);
  }
}

// ---- repository ----

VC_IMPLEMENT_CLASS(TcxStyleRepository) {
  c.Property("Scalable", &TcxStyleRepository::Scalable, &TcxStyleRepository::SetScalable).Default(false);
}

// Deletes all listed styles and sheets, whoever owns them. It must happen here, while the lists
// still exist, because each item removes itself from them.
TcxStyleRepository::~TcxStyleRepository() {
  FreeAllStyles();
  FreeAllStyleSheets();
}

TcxCustomStyle* TcxStyleRepository::NewStyle(TClass AStyleClass) { return NewStyleOwned(AStyleClass, this); }

TcxCustomStyle* TcxStyleRepository::NewStyleOwned(TClass AStyleClass, TComponent* AOwner) {
  // Checked before anything is created: the static_cast below relies on the class descending from
  // TcxCustomStyle.
  if (!AStyleClass || !AStyleClass->NewComponent || !AStyleClass->InheritsFrom(TcxCustomStyle::StaticClass()))
    throw EInvalidCast("Invalid class typecast");
  auto* style = static_cast<TcxCustomStyle*>(AStyleClass->NewComponent(AOwner));
  style->AttachToRepository(this);
  return style;
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheet(TClass ASheetClass) {
  return NewStyleSheetOwned(ASheetClass, this);
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheetOwned(TClass ASheetClass, TComponent* AOwner) {
  if (!ASheetClass || !ASheetClass->NewComponent || !ASheetClass->InheritsFrom(TcxCustomStyleSheet::StaticClass()))
    throw EInvalidCast("Invalid class typecast");
  auto* sheet = static_cast<TcxCustomStyleSheet*>(ASheetClass->NewComponent(AOwner));
  sheet->AttachToRepository(this);
  return sheet;
}

// The loop ends only because a style's destructor detaches it and so shortens the list.
void TcxStyleRepository::FreeAllStyles() {
  while (!FStyles.empty()) delete FStyles.back();
}

void TcxStyleRepository::FreeAllStyleSheets() {
  while (!FStyleSheets.empty()) delete FStyleSheets.back();
}

TcxCustomStyle* TcxStyleRepository::Styles(Integer Index) const {
  if (Index < 0 || Index >= StyleCount()) TList::Error("List index out of bounds (%d)", Index);
  return FStyles[static_cast<size_t>(Index)];
}

TcxCustomStyleSheet* TcxStyleRepository::StyleSheets(Integer Index) const {
  if (Index < 0 || Index >= StyleSheetCount()) TList::Error("List index out of bounds (%d)", Index);
  return FStyleSheets[static_cast<size_t>(Index)];
}

// A value of 10 written at 96 becomes 15 on a 144 screen. It stays unchanged when scaling is off,
// the resolutions agree, or no resolution is known (0), which also avoids a division by zero.
Integer TcxStyleRepository::ScaleValue(Integer Value) const {
  if (!FScalable || FPixelsPerInch == 0) return Value;
  Integer screen = ScreenPixelsPerInch();
  return screen != FPixelsPerInch ? MulDiv(Value, screen, FPixelsPerInch) : Value;
}

// Passes on only items owned by Root, so a listed style that belongs to another owner is not
// streamed here.
void TcxStyleRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TcxCustomStyle* s : FStyles)
    if (s->Owner() == Root) Proc(s);
  for (TcxCustomStyleSheet* s : FStyleSheets)
    if (s->Owner() == Root) Proc(s);
}

// Writes the resolution of the current screen, not the one read. In a scalable repository, a font
// height of -12 read at 96 is already -18 on a 144 screen, so it must be saved with 144 or it
// would be scaled twice.
void TcxStyleRepository::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineProperty(
      "PixelsPerInch", [this](TReader& r) { FPixelsPerInch = r.ReadInteger(); },
      [](TWriter& w) { w.WriteInteger(ScreenPixelsPerInch()); }, Filer.Ancestor() == nullptr);
}

void InitializecxStyles() {
  StartClassGroup(TControl::StaticClass());
  GroupDescendentsWith(TcxCustomStyle::StaticClass(), TControl::StaticClass());
  GroupDescendentsWith(TcxCustomStyleSheet::StaticClass(), TControl::StaticClass());
  GroupDescendentsWith(TcxStyleRepository::StaticClass(), TControl::StaticClass());
  // Registration lets the streaming system find these classes by name.
  RegisterClasses({TcxStyle::StaticClass(), TcxStyleRepository::StaticClass()});
}

void FinalizecxStyles() { UnRegisterClass(TcxStyle::StaticClass()); }
