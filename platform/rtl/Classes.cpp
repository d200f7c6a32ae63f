/*
 * Implements pointer lists, string lists and byte streams with the behaviour of their Delphi
 * namesakes. TStrings builds searching, name=value access, and text and delimited formats on a few
 * primitives such as Get, Insert and Delete, which TStringList supplies over a vector, with
 * optional sorting and change events. Bulk edits run between BeginUpdate and EndUpdate, which must
 * be paired even when an exception passes through. Streams build their exact-count transfers on
 * Read, Write and Seek, and string lists load and save through them. Failures surface as
 * exceptions.
 */
#include "Classes.h"

#include "Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace classes_detail {
const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SListCapacityError = "List capacity out of bounds (%d)";
const char* const SListCountError = "List count out of bounds (%d)";
// This message and the next have no placeholder, so callers pass 0 as the number for Error.
const char* const SDuplicateString = "String list does not allow duplicates";
const char* const SSortedListError = "Operation not allowed on sorted list";
}  // namespace classes_detail

using namespace classes_detail;

// ---------------------------------------------------------------------------------------------
// TList

void TList::Error(const String& msg, Integer data) { throw EListError(Format(msg, {data})); }

// Null items are stored but not announced. Notify runs after the list has changed, so a handler
// already finds the item in place.
Integer TList::Add(void* item) {
  FList.push_back(item);
  if (item) Notify(item, lnAdded);
  return Count() - 1;
}

// An index equal to Count() is allowed and appends.
void TList::Insert(Integer index, void* item) {
  if (index < 0 || index > Count()) Error(SListIndexError, index);
  FList.insert(FList.begin() + index, item);
  if (item) Notify(item, lnAdded);
}

// Items checks the range and throws before anything is erased. By the time Notify runs the item
// has left the list.
void TList::Delete(Integer index) {
  void* item = Items(index);
  FList.erase(FList.begin() + index);
  if (item) Notify(item, lnDeleted);
}

// Removes just the first match and returns the index it had, or -1 when there is none.
Integer TList::Remove(void* item) {
  Integer i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

// Takes the item out without lnDeleted; the handler gets lnExtracted instead and can tell a
// handover from a deletion.
void* TList::Extract(void* item) {
  Integer i = IndexOf(item);
  if (i < 0) return nullptr;
  FList.erase(FList.begin() + i);
  if (item) Notify(item, lnExtracted);
  return item;
}

Integer TList::IndexOf(void* item) const {
  auto it = std::find(FList.begin(), FList.end(), item);
  return it == FList.end() ? -1 : static_cast<Integer>(it - FList.begin());
}

void TList::Clear() {
  // items are told one by one, last first, as they go
  while (!FList.empty()) Delete(Count() - 1);
  FList.shrink_to_fit();
}

// No notification, since the same items remain in the list.
void TList::Exchange(Integer index1, Integer index2) {
  if (index1 < 0 || index1 >= Count()) Error(SListIndexError, index1);
  if (index2 < 0 || index2 >= Count()) Error(SListIndexError, index2);
  std::swap(FList[index1], FList[index2]);
}

// newIndex is the position in the finished list, because the item is erased before it is inserted
// again. Move(0, 2) turns A B C D into B C A D.
void TList::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  if (newIndex < 0 || newIndex >= Count()) Error(SListIndexError, newIndex);
  void* item = Items(curIndex);
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, item);
}

// Nulls were not announced when they came in, so dropping them needs no Notify.
void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

// Items that compare equal keep their relative order. A result below 0 from compare puts a before
// b.
void TList::Sort(TListSortCompare compare) {
  std::stable_sort(FList.begin(), FList.end(), [compare](void* a, void* b) { return compare(a, b) < 0; });
}

// Growing fills up with nulls and tells nobody; shrinking goes through Delete from the end, so
// each dropped non-null item is notified.
void TList::SetCount(Integer value) {
  if (value < 0) Error(SListCountError, value);
  if (value > Count())
    FList.resize(value, nullptr);
  else
    while (Count() > value) Delete(Count() - 1);
}

// Reserves room but does not give any back: a value between Count() and the present capacity
// changes nothing.
void TList::SetCapacity(Integer value) {
  if (value < Count()) Error(SListCapacityError, value);
  if (value > Capacity()) FList.reserve(value);
}

void* TList::Items(Integer index) const {
  if (index < 0 || index >= Count()) Error(SListIndexError, index);
  return FList[index];
}

// The new item is stored before the notices go out, so a handler called for the old item already
// sees its replacement. Storing the same pointer again sends no notice.
void TList::SetItems(Integer index, void* item) {
  void* old = Items(index);
  if (old == item) return;
  FList[index] = item;
  if (old) Notify(old, lnDeleted);
  if (item) Notify(item, lnAdded);
}

// ---------------------------------------------------------------------------------------------
// TStrings

void TStrings::Error(const String& msg, Integer data) const { throw EStringListError(Format(msg, {data})); }

Integer TStrings::Add(const String& s) {
  Integer n = Count();
  Insert(n, s);
  return n;
}

// The object goes to the index that Add reports, which need not be the end of the list.
Integer TStrings::AddObject(const String& s, TObject* object) {
  Integer i = Add(s);
  PutObject(i, object);
  return i;
}

void TStrings::AddStrings(const TStrings* strings) {
  BeginUpdate();
  try {
    for (Integer i = 0; i < strings->Count(); ++i) AddObject(strings->Get(i), strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Assigning a list to itself must stop here, because Clear would empty the source before it is
// copied. The format settings are copied as well as the strings and objects.
void TStrings::Assign(const TStrings* source) {
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    FDelimiter = source->FDelimiter;
    FQuoteChar = source->FQuoteChar;
    FNameValueSeparator = source->FNameValueSeparator;
    FStrictDelimiter = source->FStrictDelimiter;
    FLineBreak = source->FLineBreak;
    AddStrings(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Calls nest, and just the outermost one reports. SetUpdateState runs while the count is still 0,
// because TStringList::Changing stays silent at any other count.
void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

// The count drops before SetUpdateState is called, so that Changed finds 0 and fires. A call
// without a matching BeginUpdate is ignored.
void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

// Compares the text exactly and ignores the objects. IndexOf goes by CompareStrings instead, which
// may disregard case.
bool TStrings::Equals(const TStrings* strings) const {
  if (Count() != strings->Count()) return false;
  for (Integer i = 0; i < Count(); ++i)
    if (Get(i) != strings->Get(i)) return false;
  return true;
}

// The first string and object are saved up front, since the Put calls overwrite them.
void TStrings::Exchange(Integer index1, Integer index2) {
  BeginUpdate();
  try {
    String s = Get(index1);
    TObject* o = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s);
    PutObject(index2, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

Integer TStrings::IndexOf(const String& s) const {
  for (Integer i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

// The name ends at the first separator, and lines without one are skipped. The first matching line
// wins.
Integer TStrings::IndexOfName(const String& name) const {
  for (Integer i = 0; i < Count(); ++i) {
    String s = Get(i);
    size_t p = s.find(FNameValueSeparator);
    if (p != String::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* object) const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

void TStrings::InsertObject(Integer index, const String& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TStrings::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

// Reads from the current position to the end without rewinding, so a caller can skip a header
// first. With nothing left, the list ends up empty.
void TStrings::LoadFromStream(TStream* stream) {
  Int64 size = stream->Size() - stream->Position();
  String text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (!text.empty()) stream->ReadBuffer(text.data(), static_cast<Integer>(text.size()));
  SetText(text);
}

// Like TList::Move, newIndex counts in the list after the removal.
void TStrings::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  BeginUpdate();
  try {
    String s = Get(curIndex);
    TObject* o = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::SaveToFile(const String& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(&stream);
}

void TStrings::SaveToStream(TStream* stream) const {
  String text = Text();
  stream->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

// Replaces by deleting and inserting again. The object is fetched first, because Delete drops it
// along with the string.
void TStrings::Put(Integer index, const String& s) {
  TObject* o = GetObject(index);
  Delete(index);
  InsertObject(index, s, o);
}

String TStrings::Names(Integer index) const {
  String s = Get(index);
  size_t p = s.find(FNameValueSeparator);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::Values(const String& name) const {
  Integer i = IndexOfName(name);
  return i < 0 ? String() : ValueFromIndex(i);
}

// An empty value removes the line. For a new name an empty line is added first, so that Put has an
// index to write to.
void TStrings::SetValues(const String& name, const String& value) {
  Integer i = IndexOfName(name);
  if (!value.empty()) {
    if (i < 0) i = Add(String());
    Put(i, name + FNameValueSeparator + value);
  } else if (i >= 0) {
    Delete(i);
  }
}

// Splits at the first separator only, so "a=b=c" yields "b=c".
String TStrings::ValueFromIndex(Integer index) const {
  String s = Get(index);
  size_t p = s.find(FNameValueSeparator);
  return p == String::npos ? String() : s.substr(p + 1);
}

// A negative index appends a line. It has no name yet, so its text becomes the separator followed
// by the value.
void TStrings::SetValueFromIndex(Integer index, const String& value) {
  if (!value.empty()) {
    if (index < 0) index = Add(String());
    Put(index, Names(index) + FNameValueSeparator + value);
  } else if (index >= 0) {
    Delete(index);
  }
}

// The last line gets a line break too; SetText adds no extra item for it, so the item count
// survives a round trip.
String TStrings::GetTextStr() const {
  String r;
  const Integer n = Count();
  for (Integer i = 0; i < n; ++i) r += Get(i) + FLineBreak;
  return r;
}

void TStrings::SetText(const String& text) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = text.size();
    // CR, LF and CR LF each end one line. "a\r\nb\n\nc" gives a, b, an empty item and c.
    while (i < n) {
      size_t start = i;
      while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
      Add(text.substr(start, i - start));
      if (i < n && text[i] == '\r') ++i;
      if (i < n && text[i] == '\n') ++i;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Works on a copy, so the list's own delimiter settings stay as they are.
String TStrings::CommaText() const {
  TStringList copy;
  copy.Assign(this);
  copy.SetDelimiter(',');
  copy.SetQuoteChar('"');
  copy.SetStrictDelimiter(false);
  return copy.DelimitedText();
}

// SetDelimitedText reads its settings from the fields, so they are swapped for the call and put
// back on both the normal and the exception path.
void TStrings::SetCommaText(const String& value) {
  char d = FDelimiter, q = FQuoteChar;
  bool strict = FStrictDelimiter;
  FDelimiter = ',';
  FQuoteChar = '"';
  FStrictDelimiter = false;
  try {
    SetDelimitedText(value);
  } catch (...) {
    FDelimiter = d, FQuoteChar = q, FStrictDelimiter = strict;
    throw;
  }
  FDelimiter = d, FQuoteChar = q, FStrictDelimiter = strict;
}

String TStrings::DelimitedText() const {
  String r;
  for (Integer i = 0; i < Count(); ++i) {
    String s = Get(i);
    // An empty item is written as a pair of quotes, which keeps it visible in the result, even as
    // the sole item.
    bool quote = s.empty();
    for (char c : s)
      if (c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && static_cast<unsigned char>(c) <= ' ') || c == '\0')
        quote = true;
    // With a comma and double quotes, the item say "x" comes out as "say ""x""". A delimiter, a
    // quote or a zero byte forces quoting; blanks and control characters do so just when the
    // delimiter is not strict.
    if (quote) {
      String q(1, FQuoteChar);
      for (char c : s) {
        q += c;
        if (c == FQuoteChar) q += c;
      }
      s = q + FQuoteChar;
    }
    if (i > 0) r += FDelimiter;
    r += s;
  }
  return r;
}

void TStrings::SetDelimitedText(const String& value) {
  // Without strict mode, characters up to the space also separate items, so "a b,c" gives a, b and
  // c. In strict mode they belong to the text.
  auto blank = [this](char c) { return !FStrictDelimiter && c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = value.size();
    while (i < n && blank(value[i])) ++i;
    while (i < n) {
      String s;
      if (value[i] == FQuoteChar) {
        ++i;
        while (i < n) {
          if (value[i] == FQuoteChar) {
            // A doubled quote stands for one literal quote; a single one closes the item. If no
            // closing quote comes, the item runs to the end of the value.
            if (i + 1 < n && value[i + 1] == FQuoteChar) {
              s += FQuoteChar;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          s += value[i++];
        }
      } else {
        size_t start = i;
        while (i < n && value[i] != FDelimiter && !blank(value[i])) ++i;
        s = value.substr(start, i - start);
      }
      Add(s);
      while (i < n && blank(value[i])) ++i;
      // Consumes one delimiter per pass, so "a,,b" yields an empty item between a and b.
      if (i < n && value[i] == FDelimiter) {
        if (i + 1 == n) Add(String());  // a trailing delimiter ends with an empty item
        do ++i;
        while (i < n && blank(value[i]));
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// TStringList

void TStringList::CheckIndex(Integer index) const {
  if (index < 0 || index >= Count()) Error(SListIndexError, index);
}

Integer TStringList::Add(const String& s) { return AddObject(s, nullptr); }

// In a sorted list Find supplies the position whether or not the string is present. FDuplicates
// has no effect on an unsorted list. With dupIgnore the existing item keeps its own object, and
// the one passed in is not stored.
Integer TStringList::AddObject(const String& s, TObject* object) {
  Integer index;
  if (!FSorted) {
    index = Count();
  } else if (Find(s, index)) {
    switch (FDuplicates) {
      case dupIgnore:
        return index;
      case dupError:
        // Throws, so control does not run on into dupAccept.
        Error(SDuplicateString, 0);
      case dupAccept:
        break;
    }
  }
  InsertItem(index, s, object);
  return index;
}

// Silent inside an update block; SetUpdateState calls it once when the outermost block ends.
void TStringList::Changed() {
  if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  FList.shrink_to_fit();
  Changed();
}

void TStringList::Delete(Integer index) {
  CheckIndex(index);
  Changing();
  FList.erase(FList.begin() + index);
  Changed();
}

void TStringList::Exchange(Integer index1, Integer index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(FList[index1], FList[index2]);
  Changed();
}

// Binary search that needs the list ordered by CompareStrings. On a miss, index is where s
// belongs: for "d" in a, c, e it ends at 2.
bool TStringList::Find(const String& s, Integer& index) const {
  Integer lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    Integer mid = (lo + hi) / 2;
    Integer c = CompareStrings(FList[mid].FString, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without duplicates one match is enough; lo = mid with hi = mid - 1 ends the loop. With
        // dupAccept the search goes on to the left and stops at the first of the equal strings.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

Integer TStringList::IndexOf(const String& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  Integer index;
  return Find(s, index) ? index : -1;
}

void TStringList::Insert(Integer index, const String& s) { InsertObject(index, s, nullptr); }

// A caller may not choose the position in a sorted list, since that could break the order Find
// relies on.
void TStringList::InsertObject(Integer index, const String& s, TObject* object) {
  if (FSorted) Error(SSortedListError, 0);
  if (index < 0 || index > Count()) Error(SListIndexError, index);
  InsertItem(index, s, object);
}

// Does no checks of its own: InsertObject validates the index beforehand, and AddObject computes
// it.
void TStringList::InsertItem(Integer index, const String& s, TObject* object) {
  Changing();
  FList.insert(FList.begin() + index, TStringItem{s, object});
  Changed();
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, Integer a, Integer b) {
    return list->CompareStrings(list->FList[a].FString, list->FList[b].FString);
  });
}

// The compare function gets indexes into the list, so FList must not change while sorting. An
// order of 2, 0, 1 means that the old item 2 comes first. If the list is marked sorted, compare
// has to agree with CompareStrings, or Find will miss strings.
void TStringList::CustomSort(TStringListSortCompare compare) {
  if (Count() <= 1) return;
  Changing();
  // sort a permutation through the index-based compare, then apply it
  std::vector<TStringItem> items = FList;
  std::vector<Integer> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
  std::stable_sort(order.begin(), order.end(), [&](Integer a, Integer b) { return compare(this, a, b) < 0; });
  for (size_t i = 0; i < order.size(); ++i) FList[i] = items[order[i]];
  Changed();
}

void TStringList::SetCapacity(Integer value) {
  if (value < Count()) Error(SListCapacityError, value);
  FList.reserve(value);
}

// Sorts before the flag goes up, so Find does not meet an unordered list. Clearing the flag leaves
// the items where they are.
void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  if (value) Sort();
  FSorted = value;
}

// Case changes the order as well as equality, so a sorted list has to be sorted again for the
// binary search.
void TStringList::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  FCaseSensitive = value;
  if (FSorted) Sort();
}

String TStringList::Get(Integer index) const {
  CheckIndex(index);
  return FList[index].FString;
}

// Refused on a sorted list, because new text in place could break the order. The object stays with
// the item.
void TStringList::Put(Integer index, const String& s) {
  if (FSorted) Error(SSortedListError, 0);
  CheckIndex(index);
  Changing();
  FList[index].FString = s;
  Changed();
}

TObject* TStringList::GetObject(Integer index) const {
  CheckIndex(index);
  return FList[index].FObject;
}

// Allowed on a sorted list too, since objects play no part in the order.
void TStringList::PutObject(Integer index, TObject* object) {
  CheckIndex(index);
  Changing();
  FList[index].FObject = object;
  Changed();
}

void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

Integer TStringList::CompareStrings(const String& s1, const String& s2) const {
  return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

// ---------------------------------------------------------------------------------------------
// Streams

void TStream::ReadBuffer(void* buffer, Integer count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, Integer count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

// A count of 0 means the whole source from its start; any other count is taken from the source's
// current position.
Int64 TStream::CopyFrom(TStream* source, Int64 count) {
  if (count == 0) {
    source->SetPosition(0);
    count = source->Size();
  }
  const Int64 total = count;
  // Copies in blocks of at most 0xF000 = 61440 bytes: 100000 bytes go as 61440 and then 38560.
  std::vector<Byte> buffer(static_cast<size_t>(std::min<Int64>(count, 0xF000)));
  while (count > 0) {
    Integer n = static_cast<Integer>(std::min<Int64>(count, static_cast<Int64>(buffer.size())));
    source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    count -= n;
  }
  return total;
}

// Finds the size by seeking to the end, then returns to the saved position.
Int64 TStream::Size() {
  Int64 pos = Seek(0, soCurrent);
  Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

// An error is reported as 0 bytes, which ReadBuffer turns into an exception.
Integer THandleStream::Read(void* buffer, Integer count) {
  Integer r = FileRead(FHandle, buffer, count);
  return r < 0 ? 0 : r;
}

Integer THandleStream::Write(const void* buffer, Integer count) {
  Integer r = FileWrite(FHandle, buffer, count);
  return r < 0 ? 0 : r;
}

Int64 THandleStream::Seek(Int64 offset, TSeekOrigin origin) { return FileSeek(FHandle, offset, origin); }

// Leaves the position at the new end of the file.
void THandleStream::SetSize(Int64 value) {
  Seek(value, soBeginning);
  if (ftruncate(FHandle, value) != 0) throw EOSError(SysErrorMessage(GetLastError()));
}

TFileStream::TFileStream(const String& fileName, Word mode) : THandleStream(INVALID_HANDLE_VALUE), FFileName(fileName) {
  // Tests all the bits of fmCreate, so a mode that shares just some of them still opens an
  // existing file.
  if ((mode & fmCreate) == fmCreate) {
    FHandle = FileCreate(fileName);
    // Throwing here skips the destructor, so FileClose is not called on the failed handle.
    if (FHandle < 0)
      throw EFCreateError(Format("Cannot create file \"%s\". %s", {ExpandFileName(fileName), SysErrorMessage(GetLastError())}));
  } else {
    FHandle = FileOpen(fileName, mode);
    if (FHandle < 0)
      throw EFOpenError(Format("Cannot open file \"%s\". %s", {ExpandFileName(fileName), SysErrorMessage(GetLastError())}));
  }
}

TFileStream::~TFileStream() { FileClose(FHandle); }

Integer TCustomMemoryStream::Read(void* buffer, Integer count) {
  if (FPosition < 0 || count <= 0) return 0;
  Int64 n = std::min<Int64>(count, FSize - FPosition);
  if (n <= 0) return 0;
  std::memcpy(buffer, static_cast<const Byte*>(FMemory) + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return static_cast<Integer>(n);
}

// The position is not limited to the data; Read and Write return 0 for a negative one, and Read
// also at or past the end. For soEnd a negative offset points inside the data.
Int64 TCustomMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning:
      FPosition = offset;
      break;
    case soCurrent:
      FPosition += offset;
      break;
    case soEnd:
      FPosition = FSize + offset;
      break;
  }
  return FPosition;
}

// Writes the whole content, whatever the current position.
void TCustomMemoryStream::SaveToStream(TStream* stream) {
  if (FSize > 0) stream->WriteBuffer(FMemory, static_cast<Integer>(FSize));
}

void TCustomMemoryStream::SaveToFile(const String& fileName) {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(&stream);
}

Integer TMemoryStream::Write(const void* buffer, Integer count) {
  if (FPosition < 0 || count <= 0) return 0;
  Int64 end = FPosition + count;
  if (end > FSize) {
    // FData may be larger than the stream, whose logical length is FSize. Doubling keeps repeated
    // small writes cheap: with 100 bytes full, writing 10 more makes FData 200 and FSize 110.
    if (end > static_cast<Int64>(FData.size())) FData.resize(static_cast<size_t>(std::max<Int64>(end, FData.size() * 2)));
    // Needed after each growth, because resize may move the buffer and leave the old pointer
    // dangling.
    SetPointer(FData.data(), end);
  }
  std::memcpy(FData.data() + FPosition, buffer, count);
  FPosition = end;
  return count;
}

void TMemoryStream::SetSize(Int64 value) {
  if (value < 0) value = 0;
  Int64 old = FSize;
  FData.resize(static_cast<size_t>(value));
  // Covers spare room left over from Write's doubling as well as the bytes resize has just added.
  if (value > old) std::memset(FData.data() + old, 0, static_cast<size_t>(value - old));
  SetPointer(FData.data(), value);
  if (FPosition > value) FPosition = value;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  SetPointer(nullptr, 0);
  FPosition = 0;
}

// Rewinds the source and takes all of it. SetSize must come first, to give FData room for the
// read.
void TMemoryStream::LoadFromStream(TStream* stream) {
  stream->SetPosition(0);
  Int64 count = stream->Size();
  SetSize(count);
  if (count != 0) stream->ReadBuffer(FData.data(), static_cast<Integer>(count));
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

Integer TStringStream::Read(void* buffer, Integer count) {
  Int64 n = std::min<Int64>(count, static_cast<Int64>(FDataString.size()) - FPosition);
  if (n <= 0 || FPosition < 0) return 0;
  std::memcpy(buffer, FDataString.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return static_cast<Integer>(n);
}

// Overwrites from the position on and lengthens the string just as far as needed.
Integer TStringStream::Write(const void* buffer, Integer count) {
  if (count <= 0 || FPosition < 0) return 0;
  if (FPosition + count > static_cast<Int64>(FDataString.size())) FDataString.resize(static_cast<size_t>(FPosition + count));
  std::memcpy(FDataString.data() + FPosition, buffer, count);
  FPosition += count;
  return count;
}

Int64 TStringStream::Seek(Int64 offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning:
      FPosition = offset;
      break;
    case soCurrent:
      FPosition += offset;
      break;
    case soEnd:
      FPosition = static_cast<Int64>(FDataString.size()) + offset;
      break;
  }
  // Unlike the memory stream, the position is kept between 0 and the length, so seeking past the
  // end stops at the end.
  FPosition = std::clamp<Int64>(FPosition, 0, static_cast<Int64>(FDataString.size()));
  return FPosition;
}

void TStringStream::SetSize(Int64 value) {
  FDataString.resize(static_cast<size_t>(std::max<Int64>(value, 0)));
  if (FPosition > value) FPosition = value;
}

// Counts bytes and returns fewer when the string ends first, without an exception.
String TStringStream::ReadString(Integer count) {
  Int64 n = std::min<Int64>(count, static_cast<Int64>(FDataString.size()) - FPosition);
  if (n <= 0) return String();
  String r = FDataString.substr(static_cast<size_t>(FPosition), static_cast<size_t>(n));
  FPosition += n;
  return r;
}

void TStringStream::WriteString(const String& s) { Write(s.data(), static_cast<Integer>(s.size())); }

TResourceStream::TResourceStream(const void* instance, const String& resName, const String& resType) {
  (void)instance;
  Initialize(resName, resType);
}

TResourceStream::TResourceStream(const void* instance, Integer resId, const String& resType) {
  (void)instance;
  // A numeric id is looked up by its decimal text, so 101 becomes the name "101".
  Initialize(IntToStr(resId), resType);
}

void TResourceStream::Initialize(const String& name, const String& type) {
  HRSRC res = FindResource(name, type);
  if (!res) throw EResNotFound(Format("Resource %s not found", {name}));
  // Hands over the resource bytes without copying them here. The const_cast relies on Write
  // throwing, so that this class does not write to them.
  SetPointer(const_cast<uint8_t*>(LoadResource(res)), static_cast<Int64>(SizeofResource(res)));
}

Integer TResourceStream::Write(const void*, Integer) {
  throw EStreamError("Can't write to a read-only resource stream");
}
