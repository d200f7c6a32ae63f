// Value types: strategies that know how one kind of field value is held in a raw memory cell,
// compared, converted to and from a variant, shown as text and streamed. Each kind is one shared
// object (its "class"); no instances are made by callers.
#pragma once

#include "Classes.h"
#include "Variants.h"

#include <cstring>
#include <vector>

// The class has no fields and its operations are const, so one object can serve any number of
// cells. Copying is ruled out because the address of the shared object is what identifies a kind.
// The defaults describe a kind that holds nothing: its size is 0, its value is Null, and storing
// or releasing does nothing.
class TcxValueType : public TObject {
public:
  TcxValueType() = default;
  TcxValueType(const TcxValueType&) = delete;
  TcxValueType& operator=(const TcxValueType&) = delete;
  // Static, not virtual: each derived kind declares its own and hides this one. A kind that did
  // not would hand out its parent's object.
  static const TcxValueType* Class();

  // Cells are raw pointers to a value's memory; the heap-held kinds keep a reference there, and
  // an empty reference is a missing value. Text cells hold a reference to a heap text.
  virtual int CompareStored(const void* A, const void* B) const;
  // Right for kinds whose value lies wholly in the cell. A kind whose cell owns heap memory must
  // override it, or that memory leaks.
  virtual void ReleaseStored(void*) const {}
  virtual void ReleaseText(void* TextCell) const;
  // Bytes the value takes in the cell itself; for a heap-held kind that is the size of the
  // reference, not of what it points to.
  virtual Integer StoredSize() const { return 0; }
  virtual Variant StoredToVariant(const void*) const { return Null(); }
  virtual String DefaultDisplayText(const void* Cell) const;
  virtual String TextOfTextBuffer(const void* TextCell) const;
  // ReadStored and WriteStored have to agree on one stream form, so a kind should override both or
  // neither.
  virtual void ReadStored(void* Cell, TStream* AStream) const;
  virtual void ReadText(void* TextCell, TStream* AStream) const;
  // Does nothing by default, so a kind that keeps the default ReadStored needs its own version, or
  // the value read from the stream is dropped.
  virtual void VariantToStored(void*, const Variant&) const {}
  virtual void StoreText(void* TextCell, const String& Text) const;
  virtual void WriteStored(const void* Cell, TStream* AStream) const;
  virtual void WriteText(const void* TextCell, TStream* AStream) const;
  String TypeDisplayName() const;
  // A and B are raw values: for the heap-held kinds the references themselves.
  virtual int CompareRawValues(const void* A, const void* B) const;
  // Enough where the raw value is the cell address. A kind that changes the pointer in
  // PrepareCompareBuffer has to override this as well.
  virtual Variant RawToVariant(const void* Raw) const { return StoredToVariant(Raw); }
  // The type that CoerceVariant converts to; leaving it at varVariant means that any value is
  // accepted unconverted.
  virtual TVarType VariantTypeCode() const { return varVariant; }
  bool CoerceVariant(Variant& Value) const;
  virtual bool IsTextType() const { return false; }
  // Turns a cell pointer into the raw value that CompareRawValues takes.
  virtual void PrepareCompareBuffer(const void*&) const {}
};
using TcxValueTypeClass = const TcxValueType*;

// A kind whose cell holds a reference to a heap value of type T.
template <class T>
class TcxReferenceValueType : public TcxValueType {
public:
  // Null means the value is missing. Unlike Stored, this never allocates, so it suits the const
  // reading methods.
  static T* Held(const void* Cell) { return *static_cast<T* const*>(Cell); }
  void ReleaseStored(void* Cell) const override {
    // Deleting null is allowed, and clearing the reference leaves the cell missing and ready to be
    // stored to again.
    delete Held(Cell);
    *static_cast<T**>(Cell) = nullptr;
  }
  Integer StoredSize() const override { return sizeof(T*); }
  // Removes one level of reference: the caller's pointer to the cell becomes a pointer to the
  // value. A null result is dealt with in CompareRawValues.
  void PrepareCompareBuffer(const void*& Cell) const override { Cell = Held(Cell); }
  // StoredToVariant expects a cell, so the address of the parameter serves as one: it holds the
  // reference just as a real cell does. It exists only during this call, which is enough because
  // the variant is returned by value.
  Variant RawToVariant(const void* Raw) const override { return StoredToVariant(&Raw); }
  int CompareRawValues(const void* A, const void* B) const override {
    // A missing value sorts before any held one and two missing values are equal, so missing
    // against an empty text gives -1. The test also keeps null from being dereferenced on the next
    // line.
    if (!A || !B) return !A && !B ? 0 : !A ? -1 : 1;
    return CompareHeld(*static_cast<const T*>(A), *static_cast<const T*>(B));
  }

protected:
  // Called only with two values that are present, so implementations need no test for missing
  // ones.
  virtual int CompareHeld(const T& A, const T& B) const = 0;
  T& Stored(void* Cell) const {
    // Refers to the pointer in the cell, so a new value is recorded there and belongs to the cell
    // until ReleaseStored. The cell must start out as null, since leftover bytes would be taken
    // for a live value.
    T*& ref = *static_cast<T**>(Cell);
    if (!ref) ref = new T();
    return *ref;
  }
};

class TcxStringValueType : public TcxReferenceValueType<String> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  TVarType VariantTypeCode() const override { return varString; }
  // The wide kind inherits this answer, so both string kinds count as text.
  bool IsTextType() const override { return true; }

protected:
  int CompareHeld(const String& A, const String& B) const override;
};

// Keeps its parent's heap text and VariantToStored; only the variant type, the stream form and the
// ordering differ.
class TcxWideStringValueType : public TcxStringValueType {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  TVarType VariantTypeCode() const override { return varOleStr; }

protected:
  int CompareHeld(const String& A, const String& B) const override;
};

// Kinds held in the cell itself, streamed as plain fields.
template <class T>
class TcxFixedValueType : public TcxValueType {
public:
  // Copies the bytes instead of reading through a T pointer, so the cell need not be aligned for
  // T.
  static T Get(const void* Cell) {
    T v;
    std::memcpy(&v, Cell, sizeof(T));
    return v;
  }
  static void Put(void* Cell, T Value) { std::memcpy(Cell, &Value, sizeof(T)); }
  Integer StoredSize() const override { return sizeof(T); }
};

class TcxSmallintValueType : public TcxFixedValueType<int16_t> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  TVarType VariantTypeCode() const override { return varSmallint; }
};

class TcxIntegerValueType : public TcxFixedValueType<Integer> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  TVarType VariantTypeCode() const override { return varInteger; }
};

class TcxWordValueType : public TcxFixedValueType<Word> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  TVarType VariantTypeCode() const override { return varWord; }
};

// The cell is a whole byte, not a bool, so a byte read from a stream is kept as it came and only
// interpreted when used.
class TcxBooleanValueType : public TcxFixedValueType<Byte> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  String DefaultDisplayText(const void* Cell) const override;
  TVarType VariantTypeCode() const override { return varBoolean; }
};

// The cell is a double, but the stream methods use the extended form.
class TcxFloatValueType : public TcxFixedValueType<double> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  TVarType VariantTypeCode() const override { return varDouble; }
};

// Has the same cell type as TcxLargeIntValueType, but the integer is the raw form of a Currency,
// so a cell of one kind must not be handled through the other.
class TcxCurrencyValueType : public TcxFixedValueType<Int64> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  TVarType VariantTypeCode() const override { return varCurrency; }
};

// Holds a double like the float kind, but yields a date variant and has a display text of its own.
class TcxDateTimeValueType : public TcxFixedValueType<double> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  String DefaultDisplayText(const void* Cell) const override;
  TVarType VariantTypeCode() const override { return varDate; }
};

class TcxLargeIntValueType : public TcxFixedValueType<Int64> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  void ReadStored(void* Cell, TStream* AStream) const override;
  void WriteStored(const void* Cell, TStream* AStream) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  TVarType VariantTypeCode() const override { return varInt64; }
};

class TcxFMTBcdValueType : public TcxValueType {
public:
  static const TcxValueType* Class();
  // Must cover the TBcd that the methods read and write in place; a smaller figure would let them
  // run past the end of the cell.
  Integer StoredSize() const override { return 34; }
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  String DefaultDisplayText(const void* Cell) const override;
  TVarType VariantTypeCode() const override;
};

class TcxSQLTimeStampValueType : public TcxValueType {
public:
  static const TcxValueType* Class();
  // The same rule holds here for TSQLTimeStamp, which is also accessed directly in the cell.
  Integer StoredSize() const override { return 16; }
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;
  int CompareRawValues(const void* A, const void* B) const override;
  TVarType VariantTypeCode() const override;
};

// Keeps the base VariantTypeCode, so CoerceVariant lets any value through, and the base streaming,
// which passes the held variant itself.
class TcxVariantValueType : public TcxReferenceValueType<Variant> {
public:
  static const TcxValueType* Class();
  Variant StoredToVariant(const void* Cell) const override;
  void VariantToStored(void* Cell, const Variant& Value) const override;

protected:
  int CompareHeld(const Variant& A, const Variant& B) const override;
};

// Owns the object its cell refers to; objects are not streamed.
class TcxObjectValueType : public TcxIntegerValueType {
public:
  static const TcxValueType* Class();
  void ReleaseStored(void* Cell) const override;
  Integer StoredSize() const override { return sizeof(TObject*); }
  Variant StoredToVariant(const void* Cell) const override;
  // A variant is ignored, as are the two stream calls below: the cell keeps its object, and the
  // stream position does not move.
  void VariantToStored(void*, const Variant&) const override {}
  void ReadStored(void*, TStream*) const override {}
  void WriteStored(const void*, TStream*) const override {}
  int CompareRawValues(const void* A, const void* B) const override;
};

// Value-type classes without duplicates.
class TcxValueTypeClassList : public TObject {
public:
  void RegisterType(TcxValueTypeClass AValueTypeClass);
  void UnregisterType(TcxValueTypeClass AValueTypeClass);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // at checks the index: -1 turns into the largest size_t and raises std::out_of_range, just as an
  // index equal to Count does.
  TcxValueTypeClass Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }

private:
  // Pointers to the static kind objects in order of registration. The list does not own them, so
  // removing an entry frees nothing.
  std::vector<TcxValueTypeClass> FItems;
};

// The unit-wide list, created on first use.
TcxValueTypeClassList* ValueTypeClassList();

// Has to run before the list is searched for the built-in kinds, since creating the list does not
// fill it.
void InitializecxDataStorage();
// Frees the list, so pointers got from ValueTypeClassList must not be used afterwards.
void FinalizecxDataStorage();
