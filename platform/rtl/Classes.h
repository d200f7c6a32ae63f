// Lists, string lists and streams of the class library.
#pragma once

#include "Persistence.h"
#include "SysUtils.h"

#include <vector>

VC_DECLARE_EXCEPTION(EStringListError, EListError)

using TNotifyEvent = Event<void(TObject*)>;

// ---------------------------------------------------------------------------------------------
// TList: an ordered list of untyped pointers.

enum TListNotification { lnAdded, lnExtracted, lnDeleted };
using TListSortCompare = Integer (*)(void* item1, void* item2);

class TList : public TObject {
public:
  TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;
  // Frees the list only; a derived list that owns its items clears itself in its own destructor.
  ~TList() override = default;

  Integer Add(void* item);
  void Insert(Integer index, void* item);
  void Delete(Integer index);
  Integer Remove(void* item);  // index the item had, -1 when absent
  void* Extract(void* item);   // removes without deleting; null when absent
  Integer IndexOf(void* item) const;
  virtual void Clear();
  void Exchange(Integer index1, Integer index2);
  void Move(Integer curIndex, Integer newIndex);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  void Pack();  // drops the null items
  void Sort(TListSortCompare compare);

  Integer Count() const { return static_cast<Integer>(FList.size()); }
  void SetCount(Integer value);
  Integer Capacity() const { return static_cast<Integer>(FList.capacity()); }
  void SetCapacity(Integer value);
  void* Items(Integer index) const;
  void SetItems(Integer index, void* item);
  void* operator[](Integer index) const { return Items(index); }
  void** List() { return FList.data(); }

  // Raises EListError with msg formatted with data ("List index out of bounds (%d)").
  [[noreturn]] static void Error(const String& msg, Integer data);

protected:
  virtual void Notify(void* ptr, TListNotification action) {
    (void)ptr;
    (void)action;
  }

private:
  std::vector<void*> FList;
};

// ---------------------------------------------------------------------------------------------
// TStrings and TStringList

class TStream;

class TStrings : public TPersistent {
public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  virtual Integer Add(const String& s);
  virtual Integer AddObject(const String& s, TObject* object);
  void Append(const String& s) { Add(s); }
  virtual void AddStrings(const TStrings* strings);
  // Replaces the lines (and their objects) by those of source.
  virtual void Assign(const TStrings* source);
  // Another list of strings is copied; anything else raises the assignment error.
  void Assign(TPersistent* source) override;
  void BeginUpdate();
  void EndUpdate();
  virtual void Clear() = 0;
  virtual void Delete(Integer index) = 0;
  bool Equals(const TStrings* strings) const;
  virtual void Exchange(Integer index1, Integer index2);
  virtual Integer IndexOf(const String& s) const;
  virtual Integer IndexOfName(const String& name) const;
  virtual Integer IndexOfObject(TObject* object) const;
  virtual void Insert(Integer index, const String& s) = 0;
  virtual void InsertObject(Integer index, const String& s, TObject* object);
  // Reads the whole file; lines end at CR LF, CR or LF. Raises EFOpenError when it cannot be opened.
  virtual void LoadFromFile(const String& fileName);
  virtual void LoadFromStream(TStream* stream);
  // Moves a line by deleting it and inserting it again at newIndex.
  virtual void Move(Integer curIndex, Integer newIndex);
  // Writes every line followed by LineBreak (CR LF).
  virtual void SaveToFile(const String& fileName) const;
  virtual void SaveToStream(TStream* stream) const;

  virtual Integer Count() const = 0;
  virtual Integer Capacity() const { return Count(); }
  virtual void SetCapacity(Integer value) { (void)value; }
  String Strings(Integer index) const { return Get(index); }
  void SetStrings(Integer index, const String& s) { Put(index, s); }
  String operator[](Integer index) const { return Get(index); }
  TObject* Objects(Integer index) const { return GetObject(index); }
  void SetObjects(Integer index, TObject* object) { PutObject(index, object); }
  // name=value lines
  String Names(Integer index) const;
  String Values(const String& name) const;
  void SetValues(const String& name, const String& value);  // an empty value deletes the line
  String ValueFromIndex(Integer index) const;
  void SetValueFromIndex(Integer index, const String& value);
  String Text() const { return GetTextStr(); }
  virtual void SetText(const String& text);
  String CommaText() const;
  void SetCommaText(const String& value);
  String DelimitedText() const;
  void SetDelimitedText(const String& value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char value) { FDelimiter = value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char value) { FQuoteChar = value; }
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char value) { FNameValueSeparator = value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& value) { FLineBreak = value; }
  Integer UpdateCount() const { return FUpdateCount; }

protected:
  virtual String Get(Integer index) const = 0;
  // Every line followed by the line break; lists that hold their text whole answer it at once.
  virtual String GetTextStr() const;
  virtual void Put(Integer index, const String& s);
  virtual TObject* GetObject(Integer index) const {
    (void)index;
    return nullptr;
  }
  virtual void PutObject(Integer index, TObject* object) {
    (void)index;
    (void)object;
  }
  virtual void SetUpdateState(bool updating) { (void)updating; }
  virtual Integer CompareStrings(const String& s1, const String& s2) const { return AnsiCompareText(s1, s2); }
  [[noreturn]] void Error(const String& msg, Integer data) const;
  // Layouts store the lines as the list property "Strings".
  void DefineProperties(TFiler& Filer) override;

private:
  Integer FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
  char FNameValueSeparator = '=';
  bool FStrictDelimiter = false;
  String FLineBreak = "\r\n";
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = Integer (*)(TStringList* list, Integer index1, Integer index2);

class TStringList : public TStrings {
public:
  TStringList() = default;
  ~TStringList() override = default;  // no events while it goes away; objects are not owned

  Integer Add(const String& s) override;
  Integer AddObject(const String& s, TObject* object) override;
  void Clear() override;
  void Delete(Integer index) override;
  void Exchange(Integer index1, Integer index2) override;
  // Binary search of a sorted list: true when found; index is the match or the insertion point.
  virtual bool Find(const String& s, Integer& index) const;
  Integer IndexOf(const String& s) const override;
  void Insert(Integer index, const String& s) override;
  void InsertObject(Integer index, const String& s, TObject* object) override;
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare compare);

  Integer Count() const override { return static_cast<Integer>(FList.size()); }
  Integer Capacity() const override { return static_cast<Integer>(FList.capacity()); }
  void SetCapacity(Integer value) override;
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& value) { FOnChange = value; }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TNotifyEvent& value) { FOnChanging = value; }

protected:
  virtual void Changed();
  virtual void Changing();
  String Get(Integer index) const override;
  void Put(Integer index, const String& s) override;
  TObject* GetObject(Integer index) const override;
  void PutObject(Integer index, TObject* object) override;
  void SetUpdateState(bool updating) override;
  Integer CompareStrings(const String& s1, const String& s2) const override;
  virtual void InsertItem(Integer index, const String& s, TObject* object);

private:
  struct TStringItem {
    String FString;
    TObject* FObject;
  };
  void CheckIndex(Integer index) const;
  std::vector<TStringItem> FList;
  TDuplicates FDuplicates = dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};

// ---------------------------------------------------------------------------------------------
// Streams

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Read and Write move up to count bytes and answer how many moved.
  virtual Integer Read(void* buffer, Integer count) = 0;
  virtual Integer Write(const void* buffer, Integer count) = 0;
  virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;
  // All or nothing: EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* buffer, Integer count);
  void WriteBuffer(const void* buffer, Integer count);
  // Copies count bytes from source's position; count 0 copies the whole source from its start.
  Int64 CopyFrom(TStream* source, Int64 count);

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 value) { Seek(value, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 value) { (void)value; }
};

// A stream over an open file handle; the handle is not closed by it.
class THandleStream : public TStream {
public:
  explicit THandleStream(THandle handle) : FHandle(handle) {}
  Integer Read(void* buffer, Integer count) override;
  Integer Write(const void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  void SetSize(Int64 value) override;
  THandle Handle() const { return FHandle; }

protected:
  THandle FHandle;
};

// A stream over a named file: fmCreate creates (or empties) it, the fmOpen... modes open an
// existing one; share flags are accepted. EFCreateError / EFOpenError when that fails.
class TFileStream : public THandleStream {
public:
  TFileStream(const String& fileName, Word mode);
  ~TFileStream() override;
  const String& FileName() const { return FFileName; }

private:
  String FFileName;
};

// A stream over a block of memory that it does not manage.
class TCustomMemoryStream : public TStream {
public:
  Integer Read(void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  void SaveToStream(TStream* stream);
  void SaveToFile(const String& fileName);
  void* Memory() const { return FMemory; }
  Int64 Size() override { return FSize; }

protected:
  void SetPointer(void* memory, Int64 size) {
    FMemory = memory;
    FSize = size;
  }
  void* FMemory = nullptr;
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
public:
  Integer Write(const void* buffer, Integer count) override;
  void SetSize(Int64 value) override;
  void Clear();
  void LoadFromStream(TStream* stream);
  void LoadFromFile(const String& fileName);

private:
  std::vector<Byte> FData;
};

// A stream whose data is a text.
class TStringStream : public TStream {
public:
  explicit TStringStream(const String& s = String()) : FDataString(s) {}
  Integer Read(void* buffer, Integer count) override;
  Integer Write(const void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  void SetSize(Int64 value) override;
  String ReadString(Integer count);
  void WriteString(const String& s);
  const String& DataString() const { return FDataString; }

private:
  String FDataString;
  Int64 FPosition = 0;
};

// A read-only stream over an embedded resource; EResNotFound "Resource %s not found".
// The module handle is accepted for the designed call form; the program has one module.
class TResourceStream : public TCustomMemoryStream {
public:
  TResourceStream(const void* instance, const String& resName, const String& resType);
  TResourceStream(const void* instance, Integer resId, const String& resType);
  Integer Write(const void* buffer, Integer count) override;

private:
  void Initialize(const String& name, const String& type);
};
