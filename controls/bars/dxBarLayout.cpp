// Storing and reading the user's bar layout in INI stores: the registry, INI files and the
// manager's saved initial state.
#include "dxBar.h"
#include "dxBarControls.h"
#include "StdCtl.h"
#include "dxBarFinally.h"
#include "dxBarStrs.h"

#include "Registry.h"

#include <algorithm>

namespace {

// Kind 1 is the registry form, where sections nest as keys; other kinds keep flat section names
// joined with dots. Writer and readers build names through this, so link 3 of a list is
// "…Bar0\ItemLink3" in the registry and "…Bar0.ItemLink3" in an INI store.
String Delimiter(Integer StoringKind) { return StoringKind == 1 ? "\\" : "."; }

String LinkSectionName(const String& Section, Integer StoringKind, Integer J) {
  return Section + Delimiter(StoringKind) + "ItemLink" + IntToStr(J);
}

// The numbers J of the link sections S + delimiter + "ItemLink" + J that the store holds, rising.
std::vector<Integer> StoredLinkSections(TCustomIniFile* Ini, const String& Section, Integer StoringKind) {
  TStringList names;
  String prefix = "ItemLink";
  // Both conditions count: a store of another class written with kind 1 still lists full section
  // names, so it takes the other branch with the backslash in the prefix.
  if (StoringKind == 1 && dynamic_cast<TRegistryIniFile*>(Ini)) {
    // The link sections are the subkeys of the list's own key.
    TRegistryIniFile list(!Section.empty() && Section[0] == '\\' ? Section : Ini->FileName() + "\\" + Section);
    // These names are bare subkeys such as "ItemLink3", so the prefix stays without the section.
    list.ReadSections(&names);
  } else {
    Ini->ReadSections(&names);
    prefix = Section + Delimiter(StoringKind) + prefix;
  }
  std::vector<Integer> found;
  for (Integer i = 0; i < names.Count(); ++i) {
    const String& name = names.Strings(i);
    // At most nine digits may follow the prefix. The largest number is then 999999999, which fits
    // a 32-bit Integer, so the conversion below cannot overflow.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || !SameText(name.substr(0, prefix.size()), prefix))
      continue;
    String digits = name.substr(prefix.size());
    // This also drops deeper sections that share the prefix, such as "ItemLink3.Extra", and signs.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (digits.size() > 1 && digits[0] == '0') continue;  // not a name the writer makes
    found.push_back(static_cast<Integer>(std::stol(digits)));
  }
  std::sort(found.begin(), found.end());
  // The prefix is compared without regard to case, so "ItemLink3" and "itemlink3" would both yield
  // 3; without this step that link would be created twice.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

void WriteByte(TCustomIniFile* Ini, const String& Section, const String& Ident, Byte Value) {
  // The stream's position stands after the byte once it is written, so it goes back to the start
  // before the store reads from it.
  TMemoryStream s;
  s.Write(&Value, 1);
  s.Seek(0, soBeginning);
  Ini->WriteBinaryStream(Section, Ident, &s);
}

// The first byte of a binary value; false when absent or empty.
bool ReadByte(TCustomIniFile* Ini, const String& Section, const String& Ident, Byte& Value) {
  TMemoryStream s;
  // Value is left untouched on false, so a caller can preset its default or must test the result
  // before using it.
  if (Ini->ReadBinaryStream(Section, Ident, &s) <= 0) return false;
  Value = static_cast<const Byte*>(s.Memory())[0];
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Links

void TdxBarItemLinks::WriteLayout(TCustomIniFile* Ini, const String& Section, Integer StoringKind) {
  // Each storable link gets its own section, while the list's section holds just the count.
  // Optional values are written under the same conditions that ReadLinkLayout checks, so a change
  // to one side needs the same change on the other.
  TdxBarManager* m = FBarManager;
  bool ofBar = dynamic_cast<TdxBar*>(GetOwnerComponent()) != nullptr;
  bool recent = m && m->IsEffectiveStyleEnhanced() && FUseRecentItems;
  // Stored numbers run separately from list positions, so skipped links leave no gap: with three
  // links of which the second is merged in, sections 0 and 1 are written and the count is 2.
  Integer j = 0;
  for (Integer i = 0; i < Count(); ++i) {
    TdxBarItemLink* l = GetLink(i);
    // A link without a named item could not be found again on reading. A link that came from a
    // merged bar is left out too, otherwise it would return as this list's own.
    if (!l->Item() || l->Item()->Name().empty() || l->MergedWithBar()) continue;
    String s = LinkSectionName(Section, StoringKind, j++);
    Ini->WriteString(s, "ItemName", l->Item()->Name());
    Ini->WriteBool(s, "BeginGroup", l->BeginGroupField());
    // The whole set is stored as the bits of one byte; it tells the reader which of the User…
    // values below to expect.
    WriteByte(Ini, s, "UserDefine", static_cast<Byte>(l->UserDefine().ToBits()));
    if (l->UserDefine().Contains(udCaption)) Ini->WriteString(s, "UserCaption", l->UserCaption());
    if (l->UserDefine().Contains(udPaintStyle)) Ini->WriteInteger(s, "UserPaintStyle", l->UserPaintStyle());
    if (l->UserDefine().Contains(udWidth)) Ini->WriteInteger(s, "UserWidth", l->UserWidth());
    // Pictures go to the registry only; an INI store keeps the flag without the picture.
    if (StoringKind == 1 && l->UserDefine().Contains(udGlyph)) {
      TMemoryStream glyph;
      l->UserGlyph()->SaveToStream(&glyph);
      glyph.Seek(0, soBeginning);
      Ini->WriteBinaryStream(s, "UserGlyph", &glyph);
    }
    // These values are stored for links lying on a bar only; other owners of link lists have no
    // such keys.
    if (ofBar) {
      Ini->WriteInteger(s, "ButtonGroup", l->ButtonGroup());
      Ini->WriteInteger(s, "Position", l->Position());
      WriteByte(Ini, s, "ViewLevels", static_cast<Byte>(l->ViewLevels().ToBits()));
      Ini->WriteBool(s, "Visible", l->Visible());
    }
    if (recent) {
      Ini->WriteInteger(s, "UseCount", l->UseCount());
      Ini->WriteInteger(s, "RecentIndex", l->GetRecentIndex());
    }
    // Written only while SaveInitialState runs; ReadLinkValues takes it back from that saved state
    // when a bar or the usage data is reset.
    if (m && m->IsStateSaving()) Ini->WriteBool(s, "MostRecentlyUsed", l->MostRecentlyUsed());
  }
  // The count is the upper limit for ReadLayout, which ignores link sections numbered at or above
  // it.
  Ini->WriteInteger(Section, "ItemLinkCount", j);
}

// Fills a fresh link from its section; false when the link is to go (no item by that name).
static bool ReadLinkLayout(TdxBarItemLink* L, TCustomIniFile* Ini, const String& S, Integer StoringKind) {
  // The link must already be in its list, since the manager and the owner are reached through it.
  // On false the caller deletes the link.
  TdxBarItemLinks* links = L->GetItemLinks();
  TdxBarManager* m = links->BarManager();
  String name = Ini->ReadString(S, "ItemName", "");
  if (name.empty()) return false;  // a damaged store: no link stays without its item
  // The item is looked up by name in the running manager, so a link to an item that no longer
  // exists is dropped.
  TdxBarItem* item = m ? m->GetItemByName(name) : nullptr;
  if (!item) return false;
  L->SetItem(item);
  L->SetBeginGroup(Ini->ReadBool(S, "BeginGroup", false));
  Byte defines = 0;
  // In an INI store the byte may appear as a single decimal digit or as binary data written by
  // WriteByte, whose hex text is two characters long. The length tells the two forms apart.
  String text = StoringKind == 0 ? Ini->ReadString(S, "UserDefine", "") : String();
  if (text.size() == 1)
    defines = static_cast<Byte>(StrToIntDef(text, 0));
  else
    ReadByte(Ini, S, "UserDefine", defines);
  TdxBarUserDefines set = TdxBarUserDefines::FromBits(defines);
  // The flags first: a stored value equal to the item's own is still the link's.
  L->SetUserDefine(set);
  if (set.Contains(udCaption)) L->SetUserCaption(Ini->ReadString(S, "UserCaption", ""));
  // Stored numbers are clamped before the cast, so a damaged value such as 9 becomes 3 instead of
  // an enum value that does not exist.
  if (set.Contains(udPaintStyle))
    L->SetUserPaintStyle(static_cast<TdxBarPaintStyle>(std::clamp(Ini->ReadInteger(S, "UserPaintStyle", 0), 0, 3)));
  if (set.Contains(udWidth)) L->SetUserWidth(Ini->ReadInteger(S, "UserWidth", 100));
  if (StoringKind == 1 && set.Contains(udGlyph)) {
    TMemoryStream glyph;
    // An absent or empty picture is skipped, as a bitmap cannot be loaded from an empty stream.
    if (Ini->ReadBinaryStream(S, "UserGlyph", &glyph) > 0) {
      glyph.Seek(0, soBeginning);
      TBitmap b;
      b.LoadFromStream(&glyph);
      L->SetUserGlyph(&b);
    }
  }
  if (dynamic_cast<TdxBar*>(links->GetOwnerComponent())) {
    L->SetButtonGroup(static_cast<TdxBarButtonGroupPosition>(std::clamp(Ini->ReadInteger(S, "ButtonGroup", 0), 0, 2)));
    L->SetPosition(static_cast<TdxBarItemPosition>(std::clamp(Ini->ReadInteger(S, "Position", 0), 0, 2)));
    Byte levels;
    // The mask keeps the four lowest bits. With no stored byte the link keeps the levels it has.
    if (ReadByte(Ini, S, "ViewLevels", levels)) L->SetViewLevels(TdxBarItemViewLevels::FromBits(levels & 15));
    L->LoadedVisible = Ini->ReadBool(S, "Visible", true);
  }
  // The same condition as in WriteLayout, but checked against the present style: counts stored
  // under the enhanced style are not read when another style is in effect.
  if (m && m->IsEffectiveStyleEnhanced() && links->UseRecentItems()) {
    L->LoadedUseCount = Ini->ReadInteger(S, "UseCount", 0);
    L->LoadedRecentIndex = Ini->ReadInteger(S, "RecentIndex", -1);
  }
  return true;
}

// Rebuilds the list from the store: old links are deleted except those of new items, the stored
// ones are inserted in front, and the kept ones are then moved back behind their former
// predecessors. The usage data is restored at the end, on failure as well.
void TdxBarItemLinks::ReadLayout(TCustomIniFile* Ini, const String& Section, Integer StoringKind) {
  BeginUpdate();
  // The guards run in reverse order, so the reading flag is already off when EndUpdate is called.
  TdxBarFinally end{[this] { EndUpdate(); }};
  FLayoutReading = true;
  TdxBarFinally reading{[this] { FLayoutReading = false; }};
  // A null list means nothing is known about new items; no link then counts as new and all of them
  // are replaced by the stored ones.
  const std::vector<String>* fresh = FBarManager ? FBarManager->NewItemNames() : nullptr;
  // Links of items new since the layout was stored stay, each remembering its predecessor.
  std::vector<std::pair<TdxBarItemLink*, String>> kept;
  // Going backwards, a deletion does not shift the links still to be visited, and the predecessor
  // of a kept link is still there to be asked for its name.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TdxBarItemLink* l = GetLink(i);
    bool isNew = fresh && l->Item() &&
                 std::any_of(fresh->begin(), fresh->end(), [&](const String& n) { return SameText(n, l->Item()->Name()); });
    if (!isNew) {
      delete l;
      continue;
    }
    // It is the list's own link now: an undone merge no longer takes it out.
    l->SetMergedWithBar(nullptr);
    TdxBarItemLink* prev = GetLink(i - 1);
    // The predecessor is remembered by name because its link is usually deleted in the next step
    // and recreated from the store. Inserting at the front keeps the list order: for A, N1, N2
    // with N1 and N2 new, kept holds N1 after A, then N2 after N1, so N1 is in place before N2
    // looks for it.
    kept.insert(kept.begin(), {l, i > 0 && prev && prev->Item() ? prev->Item()->Name() : String()});
  }
  try {
    // Every section below the count is read, last first; a missing one would give a link without
    // item, which goes at once, so only the stored ones are visited: a damaged count costs
    // nothing past them and a gap drops its own link alone.
    Integer n = Ini->ReadInteger(Section, "ItemLinkCount", 0);
    std::vector<Integer> stored = StoredLinkSections(Ini, Section, StoringKind);
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
      Integer j = *it;
      if (j >= n) continue;
      // Each link goes to the front and the sections come in falling order, so 2, 1, 0 end up as
      // 0, 1, 2, with the kept links behind them.
      TdxBarItemLink* l = InsertLink(0);
      if (!ReadLinkLayout(l, Ini, LinkSectionName(Section, StoringKind, j), StoringKind)) delete l;
    }
    for (auto& [link, after] : kept) {
      if (after.empty()) {
        link->SetIndex(0);
        continue;
      }
      Integer at = IndexOfItemName(after);
      // Taking a link out shifts those behind it down by one. A link at 5 with its predecessor at
      // 2 goes to 3; a link at 1 with its predecessor at 4 goes to 4, as the predecessor drops to
      // 3. If the predecessor did not come back, the link stays where it is.
      if (at >= 0) link->SetIndex(at < link->Index() ? at + 1 : at);
    }
    RefreshLinks();
  } catch (...) {
    // The flag is cleared by hand because the guard would do so only after RestoreUsage has run.
    FLayoutReading = false;
    RestoreUsage(true);
    throw;
  }
  // As in the handler above, reading must be marked as finished before the usage data is restored.
  FLayoutReading = false;
  RestoreUsage(true);
}

// ---------------------------------------------------------------------------------------------
// Bars

String TdxBar::LayoutSectionName(const String& Base, Integer Index) { return Base + "Bar" + IntToStr(Index); }

namespace {
// The site's name, led by its owners' names up to the first form when it lies in another
// component than the manager's owner.
String DockControlPath(TdxBarManager* M, TdxDockControl* D) {
  // An empty result makes WriteLayout leave the key out, which reads back as no site.
  if (!D || D->Name().empty()) return String();
  String path = D->Name();
  if (M && D->Owner() != M->Owner())
    for (TComponent* o = D->Owner(); o && !o->Name().empty(); o = o->Owner()) {
      // For a site "Top" in the frame "Frame1" on "MainForm" the path becomes
      // "MainForm.Frame1.Top". The form's own name is included before the loop stops, as
      // DockControlFromPath needs it as the root to search from.
      path = o->Name() + "." + path;
      if (dynamic_cast<TCustomForm*>(o)) break;
    }
  return path;
}

// The reverse of DockControlPath. An empty or unresolved path gives null, while a component of
// another class raises an exception, which TdxBar::ReadLayout catches.
TdxBarDockControl* DockControlFromPath(TdxBarManager* M, const String& Path) {
  if (Path.empty()) return nullptr;
  TComponent* c = nullptr;
  if (size_t dot = Path.find('.'); dot != String::npos) {
    // A dot means the path begins with a root component; the part behind the first dot is searched
    // below that root.
    if (TComponent* root = FindGlobalComponent(Path.substr(0, dot))) c = FindNestedComponent(root, Path.substr(dot + 1));
  } else if (M && M->Owner()) {
    // A plain name belongs to the manager's own owner, the case in which DockControlPath adds no
    // prefix.
    c = FindNestedComponent(M->Owner(), Path);
  }
  if (!c) return nullptr;
  auto* d = dynamic_cast<TdxBarDockControl*>(c);
  if (!d) throw EInvalidCast("Invalid class typecast");
  return d;
}
}  // namespace

// Index is the bar's position in the manager's list and becomes part of the section name, so the
// bars are matched by order on loading. The links go below the same section.
void TdxBar::WriteLayout(TCustomIniFile* Ini, const String& Base, Integer StoringKind, Integer Index) {
  String s = LayoutSectionName(Base, Index);
  Ini->WriteString(s, "Caption", FCaption);
  TdxBarManager* m = GetBarManager();
  // Written only for a site that has a name.
  if (String p = DockControlPath(m, FDockControl); !p.empty()) Ini->WriteString(s, "DockControl", p);
  if (String p = DockControlPath(m, FDockedDockControl); !p.empty()) Ini->WriteString(s, "DockedDockControl", p);
  Ini->WriteInteger(s, "DockedDockingStyle", FDockedDockingStyle);
  Ini->WriteInteger(s, "DockedLeft", FDockedLeft);
  Ini->WriteInteger(s, "DockedTop", FDockedTop);
  Ini->WriteInteger(s, "DockingStyle", DockingStyle());
  Ini->WriteInteger(s, "FloatClientHeight", FFloatClientHeight);
  Ini->WriteInteger(s, "FloatClientWidth", FFloatClientWidth);
  Ini->WriteInteger(s, "FloatLeft", FFloatLeft);
  Ini->WriteInteger(s, "FloatTop", FFloatTop);
  Ini->WriteBool(s, "OneOnRow", FOneOnRow);
  Ini->WriteInteger(s, "Row", FRow);
  // A merged bar is stored as it was before it went into the other one.
  Ini->WriteBool(s, "Visible", FMergedWith ? FVisibleBeforeMerging : FVisible);
  FItemLinks->WriteLayout(Ini, s, StoringKind);
}

// A site that can be resolved wins. Otherwise the bar leaves its present site only if that site
// permits it through CanUndockOnRestore; if not, it stays docked there.
void TdxBar::ReadDockControlFromLayout(TCustomIniFile* Ini, const String& Section) {
  if (TdxBarDockControl* site = DockControlFromPath(GetBarManager(), Ini->ReadString(Section, "DockControl", "")))
    SetDockControl(site);
  else if (auto* own = dynamic_cast<TdxBarDockControl*>(FDockControl); own && own->CanUndockOnRestore())
    SetDockControl(nullptr);
}

// Links are read in either case; the bar's own values only when WithValues is set. Errors while
// reading links go on to the caller, those in the bar's values are handled here.
void TdxBar::ReadLayout(TCustomIniFile* Ini, const String& Section, Integer StoringKind, bool WithValues) {
  FItemLinks->ReadLayout(Ini, Section, StoringKind);
  if (!WithValues) return;
  // A failure among the values, such as a site path naming a component of another class, ends the
  // reading but leaves the bar visible, so the user does not lose it. Values set before that point
  // stay.
  try {
    auto style = [&](const char* key, TdxBarDockingStyle def) {
      return static_cast<TdxBarDockingStyle>(std::clamp(Ini->ReadInteger(Section, key, def), 0, 4));
    };
    // For most keys the present value is the default, so a key missing from the store changes
    // nothing.
    SetCaption(Ini->ReadString(Section, "Caption", FCaption));
    SetDockedDockControl(DockControlFromPath(GetBarManager(), Ini->ReadString(Section, "DockedDockControl", "")));
    FDockedDockingStyle = style("DockedDockingStyle", FDockedDockingStyle);
    SetDockedLeft(Ini->ReadInteger(Section, "DockedLeft", FDockedLeft));
    SetDockedTop(Ini->ReadInteger(Section, "DockedTop", FDockedTop));
    SetOneOnRow(Ini->ReadBool(Section, "OneOnRow", FOneOnRow));
    SetFloatLeft(Ini->ReadInteger(Section, "FloatLeft", FFloatLeft));
    SetFloatTop(Ini->ReadInteger(Section, "FloatTop", FFloatTop));
    SetFloatClientWidth(Ini->ReadInteger(Section, "FloatClientWidth", FFloatClientWidth));
    SetFloatClientHeight(Ini->ReadInteger(Section, "FloatClientHeight", FFloatClientHeight));
    ReadDockControlFromLayout(Ini, Section);
    // Checked after the site is settled: the stored style is applied only to a bar that ended up
    // without one.
    if (!FDockControl) SetDockingStyle(style("DockingStyle", FDockingStyle));
    SetRow(Ini->ReadInteger(Section, "Row", FRow));
    // The default is false here, unlike the other values: a bar whose section is missing stays
    // hidden. It comes last, after place and size are set.
    SetVisible(Ini->ReadBool(Section, "Visible", false));
  } catch (...) {
    SetVisible(true);
  }
  // The stored place is the bar's own: it is merged into nothing any more.
  if (FMergedWith) {
    // Host and visibility are held in locals across CancelMergeOf, and the visibility just read is
    // set again afterwards, so that ending the merge does not decide it.
    TdxBar* host = FMergedWith;
    bool visible = FVisible;
    host->CancelMergeOf(this, false);
    SetVisible(visible);
  }
}

// ---------------------------------------------------------------------------------------------
// Manager

String TdxBarManager::GetDefaultBaseName() const {
  // Gives for example "MainForm.BarManager1.", with owner names up to the first form or unnamed
  // owner. The closing dot keeps the sections of "BarManager1" apart from those of "BarManager10"
  // when SaveToIniFileObject erases by prefix.
  String base = Name() + ".";
  for (TComponent* o = Owner(); o && !o->Name().empty(); o = o->Owner()) {
    base = o->Name() + "." + base;
    if (dynamic_cast<TCustomForm*>(o)) break;
  }
  return base;
}

// In the registry the base key holds the main values directly; an INI store needs a section of its
// own for them, such as "MainForm.BarManager1.Main".
String TdxBarManager::GetMainSectionName(const String& Base, Integer StoringKind) {
  return StoringKind == 1 ? Base : Base + "Main";
}

// Writes a whole layout: old sections are erased, then come the main values, the item names, the
// bars, the items' own lists, and last the handlers, which may add their data under the same base.
void TdxBarManager::SaveToIniFileObject(TCustomIniFile* Ini, const String& Base, Integer StoringKind) {
  TStringList sections;
  Ini->ReadSections(&sections);
  // Sections left from an earlier save with more bars or links must go, or they would mix with the
  // new ones. Those with another prefix, such as other managers' layouts in the same file, are
  // kept.
  for (Integer i = 0; i < sections.Count(); ++i)
    if (sections.Strings(i).compare(0, Base.size(), Base) == 0) Ini->EraseSection(sections.Strings(i));
  if (StoringKind == 1) Ini->EraseSection(Base);
  String main = GetMainSectionName(Base, StoringKind);
  Ini->WriteInteger(main, "Version", 35);
  if (IsEffectiveStyleEnhanced()) {
    Ini->WriteBool(main, "MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst);
    Ini->WriteBool(main, "ShowFullMenusAfterDelay", FShowFullMenusAfterDelay);
  }
  Ini->WriteBool(main, "LargeIcons", LargeIcons());
  Ini->WriteInteger(main, "MenuAnimations", FMenuAnimations);
  Ini->WriteBool(main, "ShowHint", FShowHint);
  Ini->WriteBool(main, "ShowShortCutInHint", FShowShortCutInHint);
  Ini->WriteInteger(main, "BarCount", FBars->Count());
  Ini->WriteInteger(Base + "Items", "ItemCount", GetItemCount());
  // The names record which items existed at saving time. On loading, an item missing from this
  // section counts as new and keeps its links.
  for (Integer i = 0; i < GetItemCount(); ++i) Ini->WriteBool(Base + "Items", GetItem(i)->Name(), true);
  for (Integer i = 0; i < FBars->Count(); ++i) FBars->GetBar(i)->WriteLayout(Ini, Base, StoringKind, i);
  for (Integer i = 0; i < GetItemCount(); ++i) GetItem(i)->WriteLayout(Ini, Base, StoringKind);
  TdxBarIniFileEventData data{Ini, Base, Delimiter(StoringKind)};
  FLayoutWrittenHandlers.InvokeHandlers(this, &data);
}

// Applies a stored layout within one update. The names of new items must be collected before the
// bars are read, since TdxBarItemLinks::ReadLayout uses them to decide which links to keep.
void TdxBarManager::LoadFromIniFileObject(TCustomIniFile* Ini, const String& Base, Integer StoringKind) {
  BeginUpdate();
  // The list of new names is valid for this load alone, so it is dropped here even when an
  // exception ends the load early.
  TdxBarFinally end{[this] {
    FNewItemNames.reset();
    EndUpdate();
  }};
  String main = GetMainSectionName(Base, StoringKind);
  if (IsEffectiveStyleEnhanced()) {
    SetMenusShowRecentItemsFirst(Ini->ReadBool(main, "MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst));
    SetShowFullMenusAfterDelay(Ini->ReadBool(main, "ShowFullMenusAfterDelay", FShowFullMenusAfterDelay));
  }
  SetLargeIcons(Ini->ReadBool(main, "LargeIcons", LargeIcons()));
  SetMenuAnimations(static_cast<TdxBarMenuAnimations>(std::clamp(Ini->ReadInteger(main, "MenuAnimations", FMenuAnimations), 0, 4)));
  SetShowHint(Ini->ReadBool(main, "ShowHint", FShowHint));
  SetShowShortCutInHint(Ini->ReadBool(main, "ShowShortCutInHint", FShowShortCutInHint));
  Integer barCount = Ini->ReadInteger(main, "BarCount", 0);
  // The default of -1 separates a store without an item list from one saved with zero items.
  // Without the list no item is treated as new; with a count of 0 all of them are.
  if (Ini->ReadInteger(Base + "Items", "ItemCount", -1) >= 0) {
    FNewItemNames = std::make_unique<std::vector<String>>();
    for (Integer i = 0; i < GetItemCount(); ++i)
      if (!Ini->ReadBool(Base + "Items", GetItem(i)->Name(), false)) FNewItemNames->push_back(GetItem(i)->Name());
  }
  // Without a stored bar count the existing bars are left as they are.
  if (barCount > 0) {
    // All bars are hidden first, so those beyond the stored count stay hidden: with five bars and
    // a count of 3, bars 3 and 4 do not show.
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->GetBar(i)->SetVisible(false);
    for (Integer j = 0; j < barCount; ++j) {
      String section = TdxBar::LayoutSectionName(Base, j);
      // Bars are added only for sections the store holds: a damaged count adds no empty bars.
      if (j >= FBars->Count() && !Ini->SectionExists(section)) break;
      TdxBar* bar = j < FBars->Count() ? FBars->GetBar(j) : FBars->Add();
      bar->ReadLayout(Ini, section, StoringKind, true);
    }
  }
  for (Integer i = 0; i < GetItemCount(); ++i) GetItem(i)->ReadLayoutLinks(Ini, Base, StoringKind);
  // The handlers below run without the list, so a layout read from there treats no item as new.
  FNewItemNames.reset();
  TdxBarIniFileEventData data{Ini, Base, Delimiter(StoringKind)};
  FLayoutReadHandlers.InvokeHandlers(this, &data);
}

void TdxBarManager::SaveToIniFile(const String& FileName) {
  if (FileName.empty()) return;
  TMemIniFile ini(FileName);
  SaveToIniFileObject(&ini, GetDefaultBaseName(), 0);
  // TMemIniFile works in memory, so the file on disk changes only here. It was loaded at the
  // start, which keeps the file's other sections.
  ini.UpdateFile();
}

void TdxBarManager::LoadFromIniFile(const String& FileName) {
  if (FileName.empty()) return;
  TMemIniFile ini(FileName);
  LoadFromIniFileObject(&ini, GetDefaultBaseName(), 0);
}

void TdxBarManager::SaveToRegistry(const String& RegistryPath) {
  if (RegistryPath.empty()) return;
  TRegistryIniFile ini(RegistryPath);
  // The base is an absolute key path, so section names begin with a backslash; StoredLinkSections
  // relies on that to open a list's key directly.
  SaveToIniFileObject(&ini, NormalizedRegistryPath(RegistryPath), 1);
}

void TdxBarManager::LoadFromRegistry(const String& RegistryPath) {
  if (RegistryPath.empty()) return;
  TRegistryIniFile ini(RegistryPath);
  LoadFromIniFileObject(&ini, NormalizedRegistryPath(RegistryPath), 1);
}

void TdxBarManager::SaveInitialState() {
  if (IsDesigning()) return;
  // No file name is given: the state lives in memory and serves Reset and ResetUsageData.
  FSavedState = std::make_unique<TMemIniFile>();
  // While set, the link lists also write MostRecentlyUsed, which ordinary saves leave out.
  FStateSaving = true;
  TdxBarFinally end{[this] { FStateSaving = false; }};
  SaveToIniFileObject(FSavedState.get(), GetDefaultBaseName(), 0);
}

// Returns the bar's number in the saved state, which may differ from its present position, or -1.
// Captions are compared exactly and the first match wins, so a bar renamed since the start is not
// found.
Integer TdxBarManager::FindSavedBarByCaption(const String& ACaption) const {
  if (!FSavedState) return -1;
  String base = GetDefaultBaseName();
  Integer n = FSavedState->ReadInteger(GetMainSectionName(base, 0), "BarCount", 0);
  for (Integer j = 0; j < n; ++j)
    if (FSavedState->ReadString(TdxBar::LayoutSectionName(base, j), "Caption", "") == ACaption) return j;
  return -1;
}

// Takes usage values back from the initial state without rebuilding the links. Bars are matched by
// caption, and those without a saved counterpart are skipped.
void TdxBarManager::ResetUsageData() {
  if (!FSavedState) return;
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  String base = GetDefaultBaseName();
  for (Integer i = 0; i < GetItemCount(); ++i) GetItem(i)->ReadLayoutLinkValues(FSavedState.get(), base, 0);
  for (Integer b = 0; b < FBars->Count(); ++b) {
    TdxBar* bar = FBars->GetBar(b);
    Integer j = FindSavedBarByCaption(bar->Caption());
    if (j < 0) continue;
    String s = TdxBar::LayoutSectionName(base, j);
    TdxBarItemLinks* links = bar->ItemLinks();
    bar->ReadLinksFromLayout(FSavedState.get(), s);
    // The recent order is packed only after the usage of the whole list has been restored.
    links->RestoreUsage(false);
    links->PackRecentOrder();
  }
}

// Puts one backslash at each end where it is missing: "Software\App" becomes "\Software\App\", and
// an empty path becomes "\". The closing one lets section names be appended directly.
String NormalizedRegistryPath(const String& Path) {
  String v = Path;
  if (v.empty() || v.front() != '\\') v.insert(v.begin(), '\\');
  if (v.back() != '\\') v.push_back('\\');
  return v;
}

namespace {
// Shared by all bars, so IsResetting tells whether any bar is being reset, not which one.
bool GBarResetting = false;
}

bool TdxBar::IsResetting() { return GBarResetting; }

// Returns the bar to its saved initial state. Without a saved state or a bar of this caption in
// it, nothing happens and neither event is fired.
void TdxBar::Reset() {
  TdxBarManager* m = GetBarManager();
  if (!m || !m->SavedState()) return;
  Integer index = m->FindSavedBarByCaption(FCaption);
  if (index < 0) return;
  m->DoBarBeforeReset(this);
  {
    m->BeginUpdate();
    TdxBarFinally end{[m] { m->EndUpdate(); }};
    // A full reset also restores caption, place and size; otherwise only the links and items are
    // read back.
    bool full = m->UseFullReset();
    bool wasVisible = FVisible;
    // The bar is hidden while its values change and gets its previous visibility back at the end,
    // so the saved one does not take effect.
    if (full) SetVisible(false);
    TCustomIniFile* saved = m->SavedState();
    String section = LayoutSectionName(m->GetDefaultBaseName(), index);
    // The former value is put back instead of false, so a reset nested in another does not end the
    // outer one's mark.
    bool wasResetting = GBarResetting;
    GBarResetting = true;
    TdxBarFinally resetting{[wasResetting] { GBarResetting = wasResetting; }};
    ReadLayout(saved, section, 0, full);
    // Must follow ReadLayout, which replaces the links; values set on the old ones would be lost.
    ReadLinksFromLayout(saved, section);
    FItemLinks->ReadItemsLayout(saved, m->GetDefaultBaseName());
    if (full) SetVisible(wasVisible);
  }
  // Fired after the inner block has closed, so the update has ended and IsResetting is back to its
  // former value.
  m->DoBarAfterReset(this);
}

// True means the user agreed; it does not tell whether Reset found a saved state to go back to.
bool TdxBar::ResetWithConfirmation() {
  String text = Format(ResolveResString(dxSBAR_TOOLBARRESETCONFIRMATION), FCaption);
  if (ShowBarMessageBox(text, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return false;
  Reset();
  return true;
}

void TdxBarItemLinks::ReadLinkValues(TCustomIniFile* Ini, const String& Section) {
  Integer n = Ini->ReadInteger(Section, "ItemLinkCount", 0);
  // Saved and live links are paired by position, not by item, and the loop stops at the shorter
  // list: with 5 saved and 3 live links, 0 to 2 are set. A missing value counts as true.
  for (Integer k = 0; k < n && k < Count(); ++k)
    GetLink(k)->SetMostRecentlyUsed(Ini->ReadBool(LinkSectionName(Section, 0, k), "MostRecentlyUsed", true));
}

void TdxBar::ReadLinksFromLayout(TCustomIniFile* Ini, const String& Section) { FItemLinks->ReadLinkValues(Ini, Section); }
