/*
 * Keeps skins as a tree that can be read from and written to a binary stream: a skin owns colours,
 * properties and control groups, a group owns elements, and an element owns borders, sizes and two
 * images. Reading and writing walk the tree in the same field order. Changes climb from child to
 * owner through change events, and an update count holds them back until the outermost EndUpdate.
 * Name lookups sort the lists first if a change has made them stale. dxSkinsCoreLoad registers the
 * built-in property classes that the reader finds by name, so it has to run before skins with such
 * properties are read.
 */
#include "dxSkinsCore.h"

#include "Resources.h"
#include "dxGDIPlusAPI.h"
#include "dxGDIPlusClasses.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

const char* const sdxSkinInvalidStreamFormat = "Invalid stream format";
const char* const sdxSkinOldFormat =
    "The skin data version is older than the current Lumisk Library version.\r\n"
    "Skins cannot be loaded due to a version mismatch.";
const char* const sdxSkinResourceType = "DXSKINS";
// The position of a name is the numeric value of its TcxBorder, because TdxSkinBorder casts the
// index to that type. Streams also hold the four borders in this order, so it must not change.
const char* const dxSkinBorderNames[4] = {"Left", "Top", "Right", "Bottom"};

namespace dxSkinsCoreDetail {

// Six characters, matching the six-byte buffer in ReadSkinHeader; the terminating zero is not
// stored.
const char* const SkinSignature = "dxSkin";

struct UnitState {
  bool Loaded = false;
  std::unique_ptr<TdxSkinEmptyElement> EmptyElement;
  std::vector<TdxSkinPropertyClass> PropertyClasses;
};

// The state is a function static, built at the first call, so a registration made from another
// static initialiser finds it ready whatever the order of start-up.
UnitState& Unit() {
  static UnitState State;
  return State;
}

// Copies raw bytes in the machine's own byte order, so T must be a plain value type whose size is
// the same wherever the streams are used.
template <class T>
T ReadValue(TStream& AStream) {
  T Value{};
  AStream.ReadBuffer(&Value, sizeof(Value));
  return Value;
}

template <class T>
void WriteValue(TStream& AStream, const T& AValue) {
  AStream.WriteBuffer(&AValue, sizeof(AValue));
}

// Bytes left before the end of the stream; a length beyond them cannot be read.
Int64 Remaining(TStream& AStream) { return AStream.Size() - AStream.Position(); }

// A count field; a negative one marks a damaged stream.
Integer ReadCount(TStream& AStream) {
  // Counts drive the read loops, where a negative one would pass for an empty list and leave the
  // following fields misread. Zero is valid and means an empty list.
  Integer Count = ReadIntegerFromStream(AStream);
  if (Count < 0) throw EdxSkin(sdxSkinInvalidStreamFormat);
  return Count;
}

// The four fields are read one by one as Integer, so the stored form depends neither on the layout
// of TRect nor on the type of its members. WriteRect uses the same order.
TRect ReadRect(TStream& AStream) {
  TRect R;
  R.left = ReadValue<Integer>(AStream);
  R.top = ReadValue<Integer>(AStream);
  R.right = ReadValue<Integer>(AStream);
  R.bottom = ReadValue<Integer>(AStream);
  return R;
}

void WriteRect(TStream& AStream, const TRect& R) {
  WriteValue<Integer>(AStream, R.left);
  WriteValue<Integer>(AStream, R.top);
  WriteValue<Integer>(AStream, R.right);
  WriteValue<Integer>(AStream, R.bottom);
}

SIZE ReadSize(TStream& AStream) {
  SIZE S;
  S.cx = ReadValue<Integer>(AStream);
  S.cy = ReadValue<Integer>(AStream);
  return S;
}

void WriteSize(TStream& AStream, const SIZE& S) {
  WriteValue<Integer>(AStream, S.cx);
  WriteValue<Integer>(AStream, S.cy);
}

bool SameSize(const SIZE& A, const SIZE& B) { return A.cx == B.cx && A.cy == B.cy; }

// Binary search, valid only while the list is sorted by CompareSkinObjectsByName; callers run
// CheckSorted first. Among equal names lower_bound yields the first one, and a name that is not in
// the list gives null. The list keeps ownership of the result.
template <class T>
T* FindByName(std::vector<std::unique_ptr<T>>& AList, const String& AName) {
  auto It = std::lower_bound(AList.begin(), AList.end(), AName, [](const std::unique_ptr<T>& AItem, const String& AKey) {
    return CompareSkinObjectsByName(AItem->Name(), AKey) < 0;
  });
  if (It != AList.end() && CompareSkinObjectsByName((*It)->Name(), AName) == 0) return It->get();
  return nullptr;
}

// The stable sort keeps entries of the same name in their previous order, so a lookup goes on
// returning the one that stood first. Sorting moves entries, so an index taken before a lookup may
// point at another entry after it.
template <class T>
void SortByName(std::vector<std::unique_ptr<T>>& AList) {
  std::stable_sort(AList.begin(), AList.end(), [](const std::unique_ptr<T>& A, const std::unique_ptr<T>& B) {
    return CompareSkinObjectsByName(A->Name(), B->Name()) < 0;
  });
}

// Matches by address, not by name. Erasing the entry destroys the object, so the caller's pointer
// is dead once this returns true; on false nothing was touched.
template <class T, class U>
bool RemoveFromList(std::vector<std::unique_ptr<T>>& AList, U* AObject) {
  for (auto It = AList.begin(); It != AList.end(); ++It)
    if (It->get() == AObject) {
      AList.erase(It);
      return true;
    }
  return false;
}

bool SameTextAscii(const String& A, const String& B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return std::tolower((unsigned char)X) == std::tolower((unsigned char)Y); });
}

// "TdxSkinIntegerProperty" -> "Integer": every "TdxSkin" and "Property" removed, ignoring case.
String RemoveIgnoringCase(String AText, const String& APart) {
  // The search runs on a lowered copy while the result keeps its case. Both strings are cut at the
  // same place, so a position found in one stays right for the other. APart must not be empty, or
  // the loop would never end.
  String Lower = AText, LowerPart = APart;
  for (auto& C : Lower) C = (char)std::tolower((unsigned char)C);
  for (auto& C : LowerPart) C = (char)std::tolower((unsigned char)C);
  size_t Pos;
  while ((Pos = Lower.find(LowerPart)) != String::npos) {
    AText.erase(Pos, APart.size());
    Lower.erase(Pos, APart.size());
  }
  return AText;
}

// Lowers the update count again on every way out.
struct UpdateLock {
  TdxSkinPersistent& FObject;
  explicit UpdateLock(TdxSkinPersistent& AObject) : FObject(AObject) { FObject.BeginUpdate(); }
  ~UpdateLock() { FObject.CancelUpdate(); }
};

} // namespace dxSkinsCoreDetail

using namespace dxSkinsCoreDetail;

// ---------------------------------------------------------------------------------------------

namespace {

// The C library's lowering, without its call for the ASCII bytes every skin name is made of.
inline int LowerByte(unsigned char C) {
  // Bytes from 0x80 up follow the current C locale. Changing the locale between sorting and
  // searching could therefore alter the order that the binary search relies on.
  if (C < 0x80) return C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C;
  return std::tolower(C);
}

}  // namespace

// Returns -1, 0 or 1. "Bar" comes before "Button" because 'a' is below 'u'; "Button" comes before
// "ButtonEdit" because it is shorter; "edit" comes before "Edit" because case is looked at last.
// Both sorting and searching use this function, so a change here affects them together.
int CompareSkinObjectsByName(const String& A, const String& B) {
  // Letters without regard to case first, then lower case before upper case: a stable,
  // case-sensitive order in which distinct names never compare equal.
  size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    int X = LowerByte((unsigned char)A[I]), Y = LowerByte((unsigned char)B[I]);
    if (X != Y) return X < Y ? -1 : 1;
  }
  // Length is settled before case, so the case loop below can run over N characters knowing that
  // both names end there.
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  for (size_t I = 0; I < N; ++I)
    if (A[I] != B[I]) return std::islower((unsigned char)A[I]) ? -1 : 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Stream routines

String ReadStringFromStream(TStream& AStream) {
  Integer Length = ReadIntegerFromStream(AStream);
  if (Length <= 0) return String();
  // Tested before the buffer is allocated, so a damaged length such as 2000000000 in a short
  // stream raises a read error instead of asking for that much memory.
  if (Length > Remaining(AStream)) throw EReadError("Stream read error");
  String Result(static_cast<size_t>(Length), '\0');
  AStream.ReadBuffer(Result.data(), Length);
  return Result;
}

void WriteStringToStream(TStream& AStream, const String& AValue) {
  WriteIntegerToStream(AStream, static_cast<Integer>(AValue.size()));
  // An empty string is stored as its zero length alone, which the reader turns back into an empty
  // string without reading further.
  if (!AValue.empty()) AStream.WriteBuffer(AValue.data(), static_cast<Integer>(AValue.size()));
}

Integer ReadIntegerFromStream(TStream& AStream) { return ReadValue<Integer>(AStream); }

void WriteIntegerToStream(TStream& AStream, Integer AValue) { WriteValue(AStream, AValue); }

// Uses Read and compares the returned counts, so a stream that is too short or foreign gives false
// instead of an exception. AVersion is meaningful only when the result is true. The stream
// position has moved in either case.
bool ReadSkinHeader(TStream& AStream, double& AVersion) {
  // The header begins with the signature's length, since WriteSkinHeader stores it as a string.
  // The value is skipped, because the signature is compared over a fixed six bytes.
  Integer Ignored;
  char Magic[6];
  if (AStream.Read(&Ignored, sizeof(Ignored)) != sizeof(Ignored)) return false;
  if (AStream.Read(Magic, sizeof(Magic)) != sizeof(Magic) || std::memcmp(Magic, SkinSignature, sizeof(Magic)) != 0)
    return false;
  return AStream.Read(&AVersion, sizeof(AVersion)) == sizeof(AVersion);
}

void WriteSkinHeader(TStream& AStream) {
  WriteStringToStream(AStream, SkinSignature);
  WriteValue<double>(AStream, dxSkinStreamVersion);
}

// Any version from 1.0 up is accepted, including ones above the version written here. A comparison
// with NaN is false, so the negated test throws for it.
void CheckSkinVersion(double AVersion) {
  // Written so that a NaN is refused as well.
  if (!(AVersion >= 1.0)) throw EdxSkin(sdxSkinOldFormat);
}

// ---------------------------------------------------------------------------------------------
// TdxSkinPartStream

TdxSkinPartStream::TdxSkinPartStream(TStream* ASource) : FSource(ASource) {}

// Sets the window within the source, in source positions, and moves the source to its start. Must
// run before the stream is used, with AStart not above AFinish, as Seek clamps between the two.
void TdxSkinPartStream::Initialize(Int64 AStart, Int64 AFinish) {
  FStart = AStart;
  FFinish = AFinish;
  FSource->SetPosition(AStart);
}

// The window bounds the size and seeks only: a decoder asking past it gets what the source holds
// (the skin reader puts the source back at the window's end whatever was read).
Integer TdxSkinPartStream::Read(void* Buffer, Integer Count) { return FSource->Read(Buffer, Count); }

// The window's end follows the write: it becomes the source position at which the write stopped.
Integer TdxSkinPartStream::Write(const void* Buffer, Integer Count) {
  Integer Result = FSource->Write(Buffer, Count);
  FFinish = FSource->Position();
  return Result;
}

// Takes and returns positions relative to the window, while the source keeps absolute ones. With a
// window of 100 to 150, offset 10 from the beginning moves the source to 110 and returns 10;
// offset 0 from the end returns 50; offset 80 from the beginning is clamped to 150 and also
// returns 50.
Int64 TdxSkinPartStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 Target;
  switch (Origin) {
    case soBeginning: Target = FStart + Offset; break;
    case soEnd: Target = FFinish + Offset; break;
    default: Target = FSource->Position() + Offset; break;
  }
  Target = std::clamp(Target, FStart, FFinish);
  FSource->SetPosition(Target);
  return Target - FStart;
}

// ---------------------------------------------------------------------------------------------
// Property classes

TdxSkinCustomPersistentObject::TdxSkinCustomPersistentObject(TPersistent* AOwner, const String& AName)
    : FName(AName), FOwner(AOwner) {}

// NewInstance makes an object of the same class without an owner, and Assign then copies the
// content. The caller owns the result. If Assign throws, the half-filled copy is deleted before
// the exception goes on.
TdxSkinCustomPersistentObject* TdxSkinCustomPersistentObject::CloneObject() {
  TdxSkinCustomPersistentObject* Result = NewInstance(nullptr, FName);
  try {
    Result->Assign(this);
  } catch (...) {
    delete Result;
    throw;
  }
  return Result;
}

void TdxSkinCustomPersistentObject::FireChangeEvent() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void RegisterSkinPropertyClass(TdxSkinPropertyClass AClass) {
  auto& List = Unit().PropertyClasses;
  // Registering a class twice keeps one entry, so a single unregister call is enough to remove it.
  if (std::find(List.begin(), List.end(), AClass) == List.end()) List.push_back(AClass);
}

void UnregisterSkinPropertyClass(TdxSkinPropertyClass AClass) {
  auto& List = Unit().PropertyClasses;
  List.erase(std::remove(List.begin(), List.end(), AClass), List.end());
}

// Matches the class name read from a stream without regard to ASCII case. An unknown name throws
// and null is not returned by the search, because the reader cannot tell how many bytes the data
// of an unknown class takes and so could not skip it.
TdxSkinPropertyClass FindSkinPropertyClass(const String& AClassName) {
  for (TdxSkinPropertyClass Class : Unit().PropertyClasses)
    if (SameTextAscii(Class->ClassName, AClassName)) return Class;
  throw EClassNotFound(Format("Class %s not found", {AClassName}));
}

// Gives a class one static info record holding its name and a factory. The record's address serves
// as the identity of the class, which IsEqual compares. The name is the C++ class name turned into
// text and is what streams store, so renaming such a class makes existing streams unreadable.
#define VC_DX_SKIN_PROPERTY_CLASS_INFO(Name)                                                       \
  TdxSkinPropertyClass Name::ClassInfo() {                                                         \
    static const TdxSkinPropertyClassInfo Info = {                                                 \
        #Name, [](TPersistent* AOwner, const String& AName) -> TdxSkinProperty* { return new Name(AOwner, AName); }}; \
    return &Info;                                                                                  \
  }

VC_DX_SKIN_PROPERTY_CLASS_INFO(TdxSkinIntegerProperty)
VC_DX_SKIN_PROPERTY_CLASS_INFO(TdxSkinBooleanProperty)
VC_DX_SKIN_PROPERTY_CLASS_INFO(TdxSkinColor)
VC_DX_SKIN_PROPERTY_CLASS_INFO(TdxSkinRectProperty)
VC_DX_SKIN_PROPERTY_CLASS_INFO(TdxSkinSizeProperty)
VC_DX_SKIN_PROPERTY_CLASS_INFO(TdxSkinStringProperty)
VC_DX_SKIN_PROPERTY_CLASS_INFO(TdxSkinBorder)
VC_DX_SKIN_PROPERTY_CLASS_INFO(TdxSkinBorders)

void TdxSkinProperty::ReadFromStream(TStream& AStream) {
  // Starts at the name, not at the class name that WriteToStream puts before it. Whoever calls
  // this has already consumed the class name.
  SetName(ReadStringFromStream(AStream));
  ReadData(AStream);
}

void TdxSkinProperty::WriteToStream(TStream& AStream) {
  WriteStringToStream(AStream, PropertyClass()->ClassName);
  WriteStringToStream(AStream, Name());
  WriteData(AStream);
}

// "TdxSkinRectProperty" first becomes "RectProperty" and then "Rect"; "TdxSkinColor" holds no
// "Property" and ends as "Color".
String TdxSkinProperty::Description() const {
  return RemoveIgnoringCase(RemoveIgnoringCase(PropertyClass()->ClassName, "TdxSkin"), "Property");
}

// Refuses null and a property of another class. The overrides call this first, and that makes
// their static_cast to their own type valid.
bool TdxSkinProperty::IsEqual(TdxSkinProperty* AProperty) {
  return AProperty && AProperty->PropertyClass() == PropertyClass() && CompareSkinObjectsByName(Name(), AProperty->Name()) == 0;
}

// Integer
void TdxSkinIntegerProperty::Assign(TPersistent* Source) {
  // Goes through the setter, so listeners hear of a real change only. A source of another class is
  // left to TPersistent::Assign.
  if (auto* P = dynamic_cast<TdxSkinIntegerProperty*>(Source)) SetValue(P->Value());
  else TPersistent::Assign(Source);
}
// Stores into the field without the setter, so loading raises no change event from the property
// itself. The other property classes with a plain value do the same.
void TdxSkinIntegerProperty::ReadData(TStream& AStream) { FValue = ReadValue<Integer>(AStream); }
void TdxSkinIntegerProperty::WriteData(TStream& AStream) { WriteValue(AStream, FValue); }
bool TdxSkinIntegerProperty::IsEqual(TdxSkinProperty* AProperty) {
  return TdxSkinProperty::IsEqual(AProperty) && static_cast<TdxSkinIntegerProperty*>(AProperty)->FValue == FValue;
}
void TdxSkinIntegerProperty::SetValue(Integer AValue) {
  // An equal value is dropped without an event, so assigning the same value again does not mark
  // the owner as changed.
  if (AValue == FValue) return;
  FValue = AValue;
  FireChangeEvent();
}

// Boolean
void TdxSkinBooleanProperty::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TdxSkinBooleanProperty*>(Source)) SetValue(P->Value());
  else TPersistent::Assign(Source);
}
// Stored as one byte; anything other than zero reads as true, and WriteData puts out just 0 or 1.
void TdxSkinBooleanProperty::ReadData(TStream& AStream) { FValue = ReadValue<Byte>(AStream) != 0; }
void TdxSkinBooleanProperty::WriteData(TStream& AStream) { WriteValue<Byte>(AStream, FValue ? 1 : 0); }
bool TdxSkinBooleanProperty::IsEqual(TdxSkinProperty* AProperty) {
  return TdxSkinProperty::IsEqual(AProperty) && static_cast<TdxSkinBooleanProperty*>(AProperty)->FValue == FValue;
}
void TdxSkinBooleanProperty::SetValue(bool AValue) {
  if (AValue == FValue) return;
  FValue = AValue;
  FireChangeEvent();
}

// Color
void TdxSkinColor::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TdxSkinColor*>(Source)) SetValue(P->Value());
  else TPersistent::Assign(Source);
}
void TdxSkinColor::ReadData(TStream& AStream) { FValue = ReadValue<TColor>(AStream); }
void TdxSkinColor::WriteData(TStream& AStream) { WriteValue(AStream, FValue); }
bool TdxSkinColor::IsEqual(TdxSkinProperty* AProperty) {
  return TdxSkinProperty::IsEqual(AProperty) && static_cast<TdxSkinColor*>(AProperty)->FValue == FValue;
}
void TdxSkinColor::SetValue(TColor AValue) {
  if (AValue == FValue) return;
  FValue = AValue;
  FireChangeEvent();
}

// Rect
TdxSkinRectProperty::TdxSkinRectProperty(TPersistent* AOwner, const String& AName)
    : TdxSkinProperty(AOwner, AName), FValue(std::make_unique<TcxRect>(this)) {
  // The rectangle can be edited through its own object, past the property's setter, so its change
  // event is routed back to the property.
  FValue->SetOnChange(TNotifyEvent(this, &TdxSkinRectProperty::RectChanged));
}
// Disconnects the rectangle first, so that nothing it does while being destroyed calls into a
// property that is already going.
TdxSkinRectProperty::~TdxSkinRectProperty() { FValue->SetOnChange(nullptr); }
void TdxSkinRectProperty::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TdxSkinRectProperty*>(Source)) SetValue(P->Value());
  else TPersistent::Assign(Source);
}
void TdxSkinRectProperty::ReadData(TStream& AStream) { *FValue->GetRectPtr() = ReadRect(AStream); }
void TdxSkinRectProperty::WriteData(TStream& AStream) { WriteRect(AStream, FValue->Rect()); }
bool TdxSkinRectProperty::IsEqual(TdxSkinProperty* AProperty) {
  return TdxSkinProperty::IsEqual(AProperty) && static_cast<TdxSkinRectProperty*>(AProperty)->FValue->EqualsCxRect(*FValue);
}

// Size
void TdxSkinSizeProperty::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TdxSkinSizeProperty*>(Source)) SetValue(P->Value());
  else TPersistent::Assign(Source);
}
void TdxSkinSizeProperty::ReadData(TStream& AStream) { FValue = ReadSize(AStream); }
void TdxSkinSizeProperty::WriteData(TStream& AStream) { WriteSize(AStream, FValue); }
bool TdxSkinSizeProperty::IsEqual(TdxSkinProperty* AProperty) {
  return TdxSkinProperty::IsEqual(AProperty) && SameSize(static_cast<TdxSkinSizeProperty*>(AProperty)->FValue, FValue);
}
void TdxSkinSizeProperty::SetValue(const SIZE& AValue) {
  if (SameSize(AValue, FValue)) return;
  FValue = AValue;
  FireChangeEvent();
}

// String
void TdxSkinStringProperty::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TdxSkinStringProperty*>(Source)) SetValue(P->Value());
  else TPersistent::Assign(Source);
}
void TdxSkinStringProperty::ReadData(TStream& AStream) { FValue = ReadStringFromStream(AStream); }
void TdxSkinStringProperty::WriteData(TStream& AStream) { WriteStringToStream(AStream, FValue); }
bool TdxSkinStringProperty::IsEqual(TdxSkinProperty* AProperty) {
  return TdxSkinProperty::IsEqual(AProperty) &&
         CompareSkinObjectsByName(static_cast<TdxSkinStringProperty*>(AProperty)->FValue, FValue) == 0;
}
void TdxSkinStringProperty::SetValue(const String& AValue) {
  if (AValue == FValue) return;
  FValue = AValue;
  FireChangeEvent();
}

// Border
TdxSkinBorder::TdxSkinBorder(TPersistent* AOwner, const String& AName) : TdxSkinProperty(AOwner, AName) {
  // The kind follows from the name, compared with exact case: "Top" is index 1. A name outside the
  // table leaves FKind at its initial value.
  for (int I = 0; I < 4; ++I)
    if (AName == dxSkinBorderNames[I]) FKind = static_cast<TcxBorder>(I);
}
void TdxSkinBorder::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TdxSkinBorder*>(Source)) {
    // The kind is copied directly and raises no event, unlike colour and thickness, whose setters
    // announce a difference.
    FKind = P->FKind;
    SetColor(P->Color());
    SetThin(P->Thin());
  } else
    TPersistent::Assign(Source);
}
void TdxSkinBorder::ReadData(TStream& AStream) {
  FColor = ReadValue<TColor>(AStream);
  FThin = ReadValue<Integer>(AStream);
}
void TdxSkinBorder::WriteData(TStream& AStream) {
  WriteValue(AStream, FColor);
  WriteValue(AStream, FThin);
}
// Compares kind, colour and thickness but not the name, so it does not call the base test; the
// dynamic_cast deals with null and other classes.
bool TdxSkinBorder::IsEqual(TdxSkinProperty* AProperty) {
  auto* P = dynamic_cast<TdxSkinBorder*>(AProperty);
  return P && P->FColor == FColor && P->FThin == FThin && P->FKind == FKind;
}
void TdxSkinBorder::SetColor(TColor AValue) {
  if (AValue == FColor) return;
  FColor = AValue;
  FireChangeEvent();
}
void TdxSkinBorder::SetThin(Integer AValue) {
  if (AValue == FThin) return;
  FThin = AValue;
  FireChangeEvent();
}

// Borders
TdxSkinBorders::TdxSkinBorders(TPersistent* AOwner, const String& AName) : TdxSkinProperty(AOwner, AName) {
  // The four borders exist from construction on and are not replaced afterwards, so the other
  // methods use them without a null test. Their events are forwarded by BorderChanged, which makes
  // a change to one border a change of the whole set.
  for (int I = 0; I < 4; ++I) {
    FBorders[I] = std::make_unique<TdxSkinBorder>(this, dxSkinBorderNames[I]);
    FBorders[I]->SetOnChange(TNotifyEvent(this, &TdxSkinBorders::BorderChanged));
  }
}
TdxSkinBorders::~TdxSkinBorders() = default;
void TdxSkinBorders::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TdxSkinBorders*>(Source)) {
    for (int I = 0; I < 4; ++I) FBorders[I]->Assign(P->FBorders[I].get());
  } else
    TPersistent::Assign(Source);
}
// A border is stored as a full record of class name, name and data, as WriteToStream puts it. The
// class name is read just to step over it, because the objects already exist and are filled in
// place.
void TdxSkinBorders::ReadData(TStream& AStream) {
  for (auto& Border : FBorders) {
    ReadStringFromStream(AStream); // the class name
    Border->ReadFromStream(AStream);
  }
}
void TdxSkinBorders::WriteData(TStream& AStream) {
  for (auto& Border : FBorders) Border->WriteToStream(AStream);
}
bool TdxSkinBorders::IsEqual(TdxSkinProperty* AProperty) {
  auto* P = dynamic_cast<TdxSkinBorders*>(AProperty);
  if (!P) return false;
  for (int I = 0; I < 4; ++I)
    if (!FBorders[I]->IsEqual(P->FBorders[I].get())) return false;
  return true;
}
void TdxSkinBorders::BorderChanged(TObject*) { FireChangeEvent(); }

// ---------------------------------------------------------------------------------------------
// TdxSkinPersistent

TdxSkinPersistent::TdxSkinPersistent(TPersistent* AOwner, const String& AName) : TdxSkinCustomPersistentObject(AOwner, AName) {}

TdxSkinPersistent::~TdxSkinPersistent() = default;

void TdxSkinPersistent::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TdxSkinPersistent*>(Source);
  if (!P) {
    TPersistent::Assign(Source);
    return;
  }
  // Holds back the events of the single additions, so that the copy is announced once by
  // EndUpdate. Nothing is cleared beforehand; clones are handed to AdoptObject while the present
  // properties stay.
  BeginUpdate();
  try {
    for (int I = 0; I < P->PropertyCount(); ++I)
      AdoptObject(std::unique_ptr<TdxSkinProperty>(static_cast<TdxSkinProperty*>(P->Properties(I)->CloneObject())), FProperties);
  } catch (...) {
    // The count has to come down on failure too, or this object would stay silent for good.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TdxSkinProperty* TdxSkinPersistent::AddProperty(const String& AName, TdxSkinPropertyClass APropertyClass) {
  // FinishCreation lets a skin whose resource read is still pending load its content first, before
  // anything is added to it or looked up in it.
  FinishCreation();
  return AdoptObject(std::unique_ptr<TdxSkinProperty>(APropertyClass->Create(this, AName)), FProperties);
}

TdxSkinProperty* TdxSkinPersistent::GetPropertyByName(const String& AName) {
  FinishCreation();
  CheckSorted();
  return FindByName(FProperties, AName);
}

bool TdxSkinPersistent::DeleteProperty(TdxSkinCustomPersistentObject* AObject) {
  if (!RemoveFromList(FProperties, AObject)) return false;
  MarkChanged();
  return true;
}

// Reaching zero marks the object as changed even if nothing was altered in between. A call without
// a matching BeginUpdate does nothing, so the count does not go below zero.
void TdxSkinPersistent::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) MarkChanged();
}

void TdxSkinPersistent::ReadProperties(TStream& AStream) {
  Integer Count = ReadCount(AStream);
  for (Integer I = 0; I < Count; ++I) {
    // A property record is class name, name, data. The class has to be known before the object can
    // be made, so the name is read here and ReadData is called directly instead of ReadFromStream,
    // which would read a name again.
    TdxSkinPropertyClass Class = FindSkinPropertyClass(ReadStringFromStream(AStream));
    String Name = ReadStringFromStream(AStream);
    AddProperty(Name, Class)->ReadData(AStream);
  }
}

void TdxSkinPersistent::WriteProperties(TStream& AStream) {
  WriteIntegerToStream(AStream, PropertyCount());
  for (auto& Property : FProperties) Property->WriteToStream(AStream);
}

void TdxSkinPersistent::MarkChanged() {
  // The sort flag is dropped even while updates are held back, as a lookup in the middle of an
  // update must still find new entries. Only the event waits for the count to reach zero.
  FSorted = false;
  if (FUpdateCount == 0) FireChangeEvent();
}

void TdxSkinPersistent::SortProperties() { SortByName(FProperties); }

// One flag covers the lists of the object together: SortProperties is overridden by skins and
// groups to sort their further lists as well. With the flag set, a lookup costs no sort.
void TdxSkinPersistent::CheckSorted() {
  if (FSorted) return;
  FSorted = true;
  SortProperties();
}

void TdxSkinPersistent::PropertyChanged(TObject*) { MarkChanged(); }

// ---------------------------------------------------------------------------------------------
// TdxSkin

TdxSkin::TdxSkin(const String& AName, HINSTANCE AModule, bool ALoadFromResource)
    : TdxSkinPersistent(nullptr, AName), FReadPending(ALoadFromResource), FReadModule(AModule), FName(AName) {}

void TdxSkin::AfterConstruction() {
  if (!FReadPending) return;
  // Cleared before the read, because the reading methods call FinishCreation themselves and would
  // otherwise start the same read again without end. A read that throws is therefore not tried a
  // second time.
  FReadPending = false;
  ReadFromResource(FReadModule);
}

void TdxSkin::FinishCreation() const {
  // The read is put off until the content is first needed, which may happen in a const method;
  // hence the cast.
  if (FReadPending) const_cast<TdxSkin*>(this)->AfterConstruction();
}

TdxSkin::~TdxSkin() {
  // Children tell their holder of changes; nobody listens once the skin goes.
  FListeners.clear();
  // A count above zero keeps MarkChanged from firing, so children that report a change while they
  // are destroyed do not reach FOnChange.
  FUpdateCount = 1;
  FGroups.clear();
  FColors.clear();
  FProperties.clear();
}

void TdxSkin::Assign(TPersistent* Source) {
  FinishCreation();
  auto* P = dynamic_cast<TdxSkin*>(Source);
  // The source may still have its own resource read pending; without this its lists would be
  // copied while empty.
  if (P) P->FinishCreation();
  if (!P) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    for (auto& Color : P->FColors)
      AdoptObject(std::unique_ptr<TdxSkinColor>(static_cast<TdxSkinColor*>(Color->CloneObject())), FColors);
    for (auto& Group : P->FGroups)
      AdoptObject(std::unique_ptr<TdxSkinControlGroup>(static_cast<TdxSkinControlGroup*>(Group->CloneObject())), FGroups);
    // The base method opens an update of its own. It nests inside the one begun above, so its
    // EndUpdate fires nothing and the change is announced by the last EndUpdate below.
    TdxSkinPersistent::Assign(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TdxSkinColor* TdxSkin::AddColor(const String& AName, TColor AColor) {
  FinishCreation();
  auto Color = std::make_unique<TdxSkinColor>(this, AName);
  // The value is set before the skin adopts the colour, so it does not count as a separate change
  // of the skin.
  Color->SetValue(AColor);
  return AdoptObject(std::move(Color), FColors);
}

TdxSkinControlGroup* TdxSkin::AddGroup(const String& AName) {
  FinishCreation();
  return AdoptObject(std::make_unique<TdxSkinControlGroup>(this, AName), FGroups);
}

TdxSkinColor* TdxSkin::GetColorByName(const String& AName) {
  FinishCreation();
  CheckSorted();
  return FindByName(FColors, AName);
}

TdxSkinControlGroup* TdxSkin::GetGroupByName(const String& AName) {
  FinishCreation();
  CheckSorted();
  return FindByName(FGroups, AName);
}

bool TdxSkin::DeleteProperty(TdxSkinCustomPersistentObject* AObject) {
  FinishCreation();
  if (TdxSkinPersistent::DeleteProperty(AObject)) return true;
  if (!RemoveFromList(FColors, AObject)) return false;
  MarkChanged();
  return true;
}

void TdxSkin::Clear() {
  FinishCreation();
  FGroups.clear();
  FColors.clear();
  FProperties.clear();
  MarkChanged();
}

void TdxSkin::AddListener(IdxSkinChangeListener* AListener) {
  // Null and listeners already present are ignored, so a listener is told once per change and one
  // RemoveListener call is enough. The skin does not own its listeners; they must remove
  // themselves before they are destroyed.
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TdxSkin::RemoveListener(IdxSkinChangeListener* AListener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

TdxSkin* TdxSkin::CloneSkin() {
  FinishCreation();
  // Made by the class's own constructor, so that a skin of a derived class copies as one.
  std::unique_ptr<TdxSkin> Result(static_cast<TdxSkin*>(NewInstance(nullptr, FName)));
  Result->Assign(this);
  return Result.release();
}

void TdxSkin::FireChangeEvent() {
  // Listeners come before the single FOnChange handler. The lock inside NotifyListeners is gone by
  // the time the handler runs.
  NotifyListeners();
  if (FOnChange.Assigned()) FOnChange(this);
}

void TdxSkin::NotifyListeners() {
  // Changes the listeners make while they are told are not announced again.
  UpdateLock Lock(*this);
  // Loops over a copy, since a listener may add or remove listeners while it is told, which would
  // invalidate the iteration. The search in the live list before a call skips those removed in the
  // meantime, whose objects may no longer exist; ones added meanwhile wait for the next change.
  std::vector<IdxSkinChangeListener*> Listeners = FListeners;
  for (IdxSkinChangeListener* Listener : Listeners)
    if (std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end()) Listener->SkinChanged(this);
}

void TdxSkin::SortProperties() {
  TdxSkinPersistent::SortProperties();
  SortByName(FGroups);
  SortByName(FColors);
}

TdxSkinCustomPersistentObject* TdxSkin::NewInstance(TPersistent*, const String& AName) const { return new TdxSkin(AName); }

void TdxSkin::ReadFromStream(TStream& AStream) {
  // without the image module the pictures could not be read: the stream is left as it is
  if (!GdiPlusLoaded()) return;
  ReadStreamContents(AStream);
}

void TdxSkin::ReadStreamContents(TStream& AStream) {
  // A pending resource read is settled before FName changes. Otherwise Clear below would trigger
  // it in the middle of this load, looking for a resource under the name just taken from the
  // stream.
  FinishCreation();
  double Version = 0;
  if (!ReadSkinHeader(AStream, Version)) throw EdxSkin(sdxSkinInvalidStreamFormat);
  FVersion = Version;
  FName = ReadStringFromStream(AStream);
  CheckSkinVersion(Version);
  // A read that fails part way keeps what it read; listeners hear of the load once either way.
  BeginUpdate();
  try {
    Clear();
    ReadContents(AStream, Version);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Order: colours, the skin's properties, groups. WriteToStream puts them out in the same order,
// and because the records carry no total length, both sides have to be changed together.
void TdxSkin::ReadContents(TStream& AStream, double AVersion) {
  Integer Count = ReadCount(AStream);
  for (Integer I = 0; I < Count; ++I) {
    ReadStringFromStream(AStream); // the class name: always a colour
    String Name = ReadStringFromStream(AStream);
    AddColor(Name, ReadIntegerFromStream(AStream));
  }
  ReadProperties(AStream);
  Count = ReadCount(AStream);
  for (Integer I = 0; I < Count; ++I) AddGroup(ReadStringFromStream(AStream))->ReadData(AStream, AVersion);
}

void TdxSkin::WriteToStream(TStream& AStream) {
  FinishCreation();
  WriteSkinHeader(AStream);
  WriteStringToStream(AStream, FName);
  WriteIntegerToStream(AStream, ColorCount());
  for (auto& Color : FColors) {
    // Colours are stored like property records, with the class name first, though ReadContents
    // skips it. Dropping it would shift the fields that follow.
    WriteStringToStream(AStream, "TdxSkinColor");
    WriteStringToStream(AStream, Color->Name());
    WriteIntegerToStream(AStream, Color->Value());
  }
  WriteProperties(AStream);
  WriteIntegerToStream(AStream, GroupCount());
  for (auto& Group : FGroups) {
    WriteStringToStream(AStream, Group->Name());
    Group->WriteData(AStream);
  }
}

void TdxSkin::ReadFromResource(HINSTANCE AModule) {
  // FName serves as the resource name here; the read then replaces it with the name stored in the
  // stream. The pictures go on pointing into the resource memory after the stream object is gone,
  // so the module must stay loaded as long as they are used.
  TResourceStream Stream(AModule, FName, sdxSkinResourceType);
  ReadFromStream(Stream);
}

void TdxSkin::ReadResourceContents(const String& AResourceName) {
  FinishCreation();
  TResourceStream Stream(nullptr, AResourceName, sdxSkinResourceType);
  // Calls the reader beneath ReadFromStream, so it does not depend on GDI+ being loaded. Loading
  // takes just the picture bytes and their header fields and decodes nothing.
  ReadStreamContents(Stream);
  // The lists are sorted at their first lookup; sorting them here spares the reader's caller.
  CheckSorted();
  for (auto& Group : FGroups) {
    Group->CheckSorted();
    for (auto& Element : Group->FElements) Element->CheckSorted();
  }
}

// ---------------------------------------------------------------------------------------------
// TdxSkinControlGroup

TdxSkinControlGroup::TdxSkinControlGroup(TPersistent* AOwner, const String& AName) : TdxSkinPersistent(AOwner, AName) {}

TdxSkinControlGroup::~TdxSkinControlGroup() {
  // As in the skin's destructor, a raised count silences the change events of elements being
  // destroyed.
  FUpdateCount = 1;
  FElements.clear();
}

void TdxSkinControlGroup::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TdxSkinControlGroup*>(Source);
  if (!P) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    for (auto& Element : P->FElements)
      AdoptObject(std::unique_ptr<TdxSkinElement>(static_cast<TdxSkinElement*>(Element->CloneObject())), FElements);
    TdxSkinPersistent::Assign(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TdxSkinElement* TdxSkinControlGroup::AddElement(const String& AName) { return AddElementOfClass<TdxSkinElement>(AName); }

TdxSkinElement* TdxSkinControlGroup::GetElementByName(const String& AName) {
  CheckSorted();
  return FindByName(FElements, AName);
}

bool TdxSkinControlGroup::DeleteProperty(TdxSkinCustomPersistentObject* AObject) {
  if (TdxSkinPersistent::DeleteProperty(AObject)) return true;
  if (!RemoveFromList(FElements, AObject)) return false;
  MarkChanged();
  return true;
}

TdxSkin* TdxSkinControlGroup::Skin() const { return dynamic_cast<TdxSkin*>(Owner()); }

void TdxSkinControlGroup::ReadData(TStream& AStream, double AVersion) {
  // The elements read their pictures in the layout of this version, whatever skin holds the group.
  std::optional<double> Previous = std::exchange(FReadingVersion, AVersion);
  try {
    Integer Count = ReadCount(AStream);
    // The element's name is stored by the group, not by the element, so it is read here to create
    // the element before its data is read.
    for (Integer I = 0; I < Count; ++I) AddElement(ReadStringFromStream(AStream))->ReadElementData(AStream);
    ReadProperties(AStream);
  } catch (...) {
    FReadingVersion = Previous;
    throw;
  }
  FReadingVersion = Previous;
}

void TdxSkinControlGroup::WriteData(TStream& AStream) {
  WriteIntegerToStream(AStream, ElementCount());
  for (auto& Element : FElements) {
    WriteStringToStream(AStream, Element->Name());
    Element->WriteElementData(AStream);
  }
  WriteProperties(AStream);
}

void TdxSkinControlGroup::SortProperties() {
  TdxSkinPersistent::SortProperties();
  SortByName(FElements);
}

// NewInstance gives CloneObject an object of the right class; a derived class that does not
// override it would be cloned as a plain group.
TdxSkinCustomPersistentObject* TdxSkinControlGroup::NewInstance(TPersistent* AOwner, const String& AName) const {
  return new TdxSkinControlGroup(AOwner, AName);
}

// ---------------------------------------------------------------------------------------------
// TdxSkinPicture

TdxSkinPicture& TdxSkinPicture::operator=(const TdxSkinPicture& AOther) {
  if (this == &AOther) return *this;
  FOwned = AOther.FOwned;
  FBytes = AOther.FOwned.empty() ? AOther.FBytes : FOwned.data();
  FSize = AOther.FSize;
  FWidth = AOther.FWidth;
  FHeight = AOther.FHeight;
  FHasAlpha = AOther.FHasAlpha;
  return *this;
}

// Compares the encoded bytes, not pixels: the same image compressed differently counts as
// different. Two empty pictures are equal, and memcmp is not reached with their null pointers.
bool TdxSkinPicture::operator==(const TdxSkinPicture& AOther) const {
  return FSize == AOther.FSize && (FSize == 0 || std::memcmp(FBytes, AOther.FBytes, FSize) == 0);
}

void TdxSkinPicture::Clear() {
  // Assigning a new vector releases the memory, whereas clear() would keep the capacity.
  FOwned = std::vector<Byte>();
  FBytes = nullptr;
  FSize = 0;
  FWidth = FHeight = 0;
  FHasAlpha = false;
}

// Takes width, height and alpha from the PNG header without decoding the image. The fields are
// assigned after the last check, so on an exception the picture is as it was before.
void TdxSkinPicture::ReadHeader(const Byte* AData, size_t ASize) {
  static const Byte Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Signature, then the IHDR chunk: length 13, "IHDR", width, height, bit depth, colour type.
  auto BigEndian = [&](size_t AOffset) {
    return (uint32_t(AData[AOffset]) << 24) | (uint32_t(AData[AOffset + 1]) << 16) | (uint32_t(AData[AOffset + 2]) << 8) |
           uint32_t(AData[AOffset + 3]);
  };
  // 33 bytes are the 8 of the signature plus the IHDR chunk: 4 for its length, 4 for its type, 13
  // of data and 4 of checksum. This also covers the offsets read below, up to 25. The checksum is
  // not verified.
  if (ASize < 33 || std::memcmp(AData, Signature, 8) != 0 || BigEndian(8) != 13 || std::memcmp(AData + 12, "IHDR", 4) != 0)
    throw EdxSkin("Invalid picture data");
  uint32_t Width = BigEndian(16), Height = BigEndian(20);
  // Zero is not a valid PNG dimension, and the upper limit keeps both values within a positive int
  // for the casts below.
  if (Width == 0 || Height == 0 || Width > 0x7FFFFFFF || Height > 0x7FFFFFFF) throw EdxSkin("Invalid picture data");
  Byte ColorType = AData[25];
  FWidth = static_cast<int>(Width);
  FHeight = static_cast<int>(Height);
  // Colour types 4 and 6 are grey and true colour with an alpha channel.
  FHasAlpha = ColorType == 4 || ColorType == 6;
}

void TdxSkinPicture::LoadFromData(std::vector<Byte> AData) {
  if (AData.empty()) {
    Clear();
    return;
  }
  // Runs before the data is moved in, so refused data leaves the old picture in place.
  ReadHeader(AData.data(), AData.size());
  FOwned = std::move(AData);
  FBytes = FOwned.data();
  FSize = FOwned.size();
}

// Borrows the bytes without copying them, so AData must stay valid and unchanged as long as this
// picture or a copy of it is used.
void TdxSkinPicture::LoadFromStaticData(const Byte* AData, size_t ASize) {
  if (!AData || ASize == 0) {
    Clear();
    return;
  }
  ReadHeader(AData, ASize);
  FOwned = std::vector<Byte>();
  FBytes = AData;
  FSize = ASize;
}

void TdxSkinPicture::LoadFromStream(TStream& AStream) {
  // Takes everything from the present position to the end. TdxSkinImage::ReadData wraps the source
  // in a part stream so that this end is the end of the picture and not that of the skin.
  Int64 Count = AStream.Size() - AStream.Position();
  std::vector<Byte> Data(static_cast<size_t>(std::max<Int64>(Count, 0)));
  if (!Data.empty()) AStream.ReadBuffer(Data.data(), static_cast<Integer>(Data.size()));
  LoadFromData(std::move(Data));
}

void TdxSkinPicture::SaveToStream(TStream& AStream) const {
  if (FSize > 0) AStream.WriteBuffer(FBytes, static_cast<Integer>(FSize));
}

// ---------------------------------------------------------------------------------------------
// TdxSkinImage

TdxSkinImage::TdxSkinImage(TdxSkinElement* AOwner) : FOwner(AOwner), FMargins(std::make_unique<TcxRect>(this)) {
  FMargins->SetOnChange(TNotifyEvent(this, &TdxSkinImage::MarginsChanged));
}

TdxSkinImage::~TdxSkinImage() { FMargins->SetOnChange(nullptr); }

void TdxSkinImage::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TdxSkinImage*>(Source);
  if (!P) {
    TPersistent::Assign(Source);
    return;
  }
  if (P->Empty()) {
    Clear();
  } else {
    // The decoded form is dropped only when the bytes differ, so assigning the same picture spares
    // a new decoding. The comparison has to come before the picture is replaced.
    if (!(FPicture == P->FPicture)) FDecoded.reset();
    FPicture = P->FPicture;
    FSourceName = P->SourceName();
    FDirty = true;
  }
  SetGradientBeginColor(P->FGradientBeginColor);
  SetGradientEndColor(P->FGradientEndColor);
  SetGradient(P->FGradient);
  SetImageLayout(P->FImageLayout);
  SetMargins(P->FMargins.get());
  SetStates(P->FStates);
  SetStretch(P->FStretch);
}

void TdxSkinImage::Clear() {
  FPicture.Clear();
  FDecoded.reset();
  FSourceName.clear();
  Changed();
}

bool TdxSkinImage::SameAs(TdxSkinImage* AImage) {
  if (!AImage) return false;
  // FrameSize recalculates a stale layout, so the sizes compared are current on both sides. The
  // byte comparison of the pictures comes last in the chain, after the cheap tests.
  SIZE A = FrameSize(), B = AImage->FrameSize();
  return FImageLayout == AImage->FImageLayout && Empty() == AImage->Empty() && FStates == AImage->FStates &&
         FGradient == AImage->FGradient && FGradientBeginColor == AImage->FGradientBeginColor &&
         FGradientEndColor == AImage->FGradientEndColor && FStretch == AImage->FStretch && SameSize(A, B) &&
         FMargins->EqualsCxRect(*AImage->FMargins) && FPicture == AImage->FPicture;
}

void TdxSkinImage::SetGradient(TdxSkinGradientMode AValue) {
  if (AValue == FGradient) return;
  FGradient = AValue;
  Changed();
}

void TdxSkinImage::SetGradientBeginColor(TColor AValue) {
  if (AValue == FGradientBeginColor) return;
  FGradientBeginColor = AValue;
  Changed();
}

void TdxSkinImage::SetGradientEndColor(TColor AValue) {
  if (AValue == FGradientEndColor) return;
  FGradientEndColor = AValue;
  Changed();
}

void TdxSkinImage::SetImageLayout(TdxSkinImageLayout AValue) {
  if (AValue == FImageLayout) return;
  FImageLayout = AValue;
  Changed();
}

void TdxSkinImage::SetStates(TdxSkinElementStates AValue) {
  if (AValue == FStates) return;
  FStates = AValue;
  Changed();
}

void TdxSkinImage::SetStretch(TdxSkinStretchMode AValue) {
  if (AValue == FStretch) return;
  FStretch = AValue;
  Changed();
}

void TdxSkinImage::SetPictureData(std::vector<Byte> AData) {
  // Invalid data throws here, before the decoded form is dropped or a change is announced.
  FPicture.LoadFromData(std::move(AData));
  FDecoded.reset();
  Changed();
}

// Without a stored name one is built from the image's place: for the image of element "Button" in
// group "Bars" it is "Bars\Button_Image.png". An image without a picture or an owner gives the
// stored name, even if that is empty.
String TdxSkinImage::SourceName() const {
  if (!FSourceName.empty() || FPicture.Empty() || !FOwner) return FSourceName;
  TdxSkinControlGroup* Group = FOwner->Group();
  return (Group ? Group->Name() : String()) + "\\" + FOwner->ImagePartName(const_cast<TdxSkinImage*>(this));
}

// Only marks the layout as stale; CheckLayout computes it when a size or frame is asked for.
// Several changes in a row thus cost one calculation.
void TdxSkinImage::Changed() {
  FDirty = true;
  if (FOnChange.Assigned()) FOnChange(this);
}

void TdxSkinImage::CheckLayout() {
  if (FDirty) Recalculate();
}

void TdxSkinImage::Recalculate() {
  FDirty = false;
  FStateCount = 0;
  // Frames are numbered in the order of the state enumeration, skipping states that the picture
  // lacks. If it holds just the states with values 0 and 2, these get frames 0 and 1, and the
  // missing ones stay at 0.
  for (int S = 0; S < dxSkinElementStateCount; ++S) {
    FStateFrame[S] = 0;
    if (FStates.Contains(static_cast<TdxSkinElementState>(S))) FStateFrame[S] = FStateCount++;
  }
  FFrameSize = {FPicture.Width(), FPicture.Height()};
  if (FStateCount > 0) {
    // A stream may hold an image count below 1; such a picture is one image set.
    int ImageCount = FOwner ? std::max(1, FOwner->ImageCount()) : 1;
    // The reference picks the direction in which the frames are lined up; the other dimension
    // stays whole. A horizontal picture 120 wide with 2 image sets of 3 states gives 120 / 2 / 3 =
    // 20 per frame. Integer division drops a remainder, so a width of 125 also gives 20. With no
    // states the whole picture is one frame.
    LONG& Extent = FImageLayout == ilHorizontal ? FFrameSize.cx : FFrameSize.cy;
    Extent = Extent / ImageCount / FStateCount;
  }
}

SIZE TdxSkinImage::FrameSize() {
  CheckLayout();
  return FFrameSize;
}

int TdxSkinImage::StateCount() {
  CheckLayout();
  return FStateCount;
}

// Falls back to the first state the picture does have. If it has none, the state asked for is
// returned, and its frame number is 0 from Recalculate.
TdxSkinElementState TdxSkinImage::ResolveState(TdxSkinElementState AState) {
  if (FStates.Contains(AState)) return AState;
  for (int S = 0; S < dxSkinElementStateCount; ++S)
    if (FStates.Contains(static_cast<TdxSkinElementState>(S))) return static_cast<TdxSkinElementState>(S);
  return AState;
}

// Image sets follow one another, and each holds the frames of its states. With frames 20 wide and
// 3 states, frame 2 spans 40 to 60; for image index 1 it is shifted by 1 * 3 * 20 = 60 to 100 to
// 120. An index of 0 or below means the first set, and no upper limit is applied.
TRect TdxSkinImage::FrameRect(int AImageIndex, TdxSkinElementState AState) {
  CheckLayout();
  int Frame = FStateFrame[ResolveState(AState)];
  TRect R;
  if (FImageLayout == ilHorizontal) {
    R = {FFrameSize.cx * Frame, 0, FFrameSize.cx * (Frame + 1), FFrameSize.cy};
    if (AImageIndex > 0) {
      LONG Shift = AImageIndex * FStateCount * FFrameSize.cx;
      R.left += Shift, R.right += Shift;
    }
  } else {
    R = {0, FFrameSize.cy * Frame, FFrameSize.cx, FFrameSize.cy * (Frame + 1)};
    if (AImageIndex > 0) {
      LONG Shift = AImageIndex * FStateCount * FFrameSize.cy;
      R.top += Shift, R.bottom += Shift;
    }
  }
  return R;
}

void TdxSkinImage::ReadData(TStream& AStream, double AVersion) {
  *FMargins->GetRectPtr() = ReadRect(AStream);
  // Unknown layout, stretch and gradient values fall back to a default instead of failing, so the
  // enumerations never hold a value outside their range.
  FImageLayout = ReadValue<Byte>(AStream) == 1 ? ilVertical : ilHorizontal;
  FStates = TdxSkinElementStates::FromBits(ReadValue<Word>(AStream));
  Byte Stretch = ReadValue<Byte>(AStream);
  FStretch = Stretch == 1 ? smTile : Stretch == 2 ? smNoResize : smStretch;
  // Streams below 1.02 have no gradient fields. Reading them anyway would consume the picture's
  // size and shift the rest; the gradient fields keep the values they had.
  if (AVersion >= 1.02) {
    FGradientBeginColor = ReadValue<TColor>(AStream);
    FGradientEndColor = ReadValue<TColor>(AStream);
    Byte Gradient = ReadValue<Byte>(AStream);
    FGradient = Gradient <= gmBackwardDiagonal ? static_cast<TdxSkinGradientMode>(Gradient) : gmHorizontal;
  }
  Integer Size = ReadIntegerFromStream(AStream);
  if (Size < 0) throw EdxSkin(sdxSkinInvalidStreamFormat);
  Int64 Start = AStream.Position();
  // Tested before the resource branch, where the picture points straight into memory and no later
  // read would notice a size reaching past the end.
  if (Size > Remaining(AStream)) throw EReadError("Stream read error");
  if (Size > 0) {
    // A skin embedded into the program keeps its pictures where they are instead of a copy.
    if (auto* Resource = dynamic_cast<TResourceStream*>(&AStream))
      FPicture.LoadFromStaticData(static_cast<const Byte*>(Resource->Memory()) + Start, static_cast<size_t>(Size));
    else {
      TdxSkinPartStream Part(&AStream);
      Part.Initialize(Start, Start + Size);
      FPicture.LoadFromStream(Part);
    }
  } else
    FPicture.Clear();
  FDecoded.reset();
  // The next field starts at Start + Size however much was read: the resource branch does not move
  // the stream at all, and a part stream may be read past its window.
  AStream.SetPosition(Start + Size);
  FDirty = true;
}

// Gradients are written unconditionally, as the header carries the current stream version; there
// is no way here to write the older layout.
void TdxSkinImage::WriteData(TStream& AStream) {
  WriteRect(AStream, FMargins->Rect());
  WriteValue<Byte>(AStream, static_cast<Byte>(FImageLayout));
  WriteValue<Word>(AStream, static_cast<Word>(FStates.ToBits()));
  WriteValue<Byte>(AStream, static_cast<Byte>(FStretch));
  WriteValue(AStream, FGradientBeginColor);
  WriteValue(AStream, FGradientEndColor);
  WriteValue<Byte>(AStream, static_cast<Byte>(FGradient));
  // The picture goes through a memory stream first because its size has to be written before its
  // bytes.
  TMemoryStream Picture;
  FPicture.SaveToStream(Picture);
  WriteIntegerToStream(AStream, static_cast<Integer>(Picture.Size()));
  if (Picture.Size() > 0) AStream.WriteBuffer(Picture.Memory(), static_cast<Integer>(Picture.Size()));
}

// ---------------------------------------------------------------------------------------------
// TdxSkinElement

TdxSkinElement::TdxSkinElement(TPersistent* AOwner, const String& AName)
    : TdxSkinPersistent(AOwner, AName), FBorders(std::make_unique<TdxSkinBorders>(this, "Borders")),
      FContentOffset(std::make_unique<TcxRect>(this)), FGlyph(std::make_unique<TdxSkinImage>(this)),
      FImage(std::make_unique<TdxSkinImage>(this)), FMinSize(std::make_unique<TcxSize>(this)) {
  // The parts share one handler, so an edit made directly on a border, offset, image or minimum
  // size marks the element as changed.
  TNotifyEvent Changed(this, &TdxSkinElement::PropertyChanged);
  FBorders->SetOnChange(Changed);
  FContentOffset->SetOnChange(Changed);
  FGlyph->SetOnChange(Changed);
  FImage->SetOnChange(Changed);
  FMinSize->SetOnChange(Changed);
}

TdxSkinElement::~TdxSkinElement() {
  if (FBrush) GdipDeleteBrush(FBrush);
  FUpdateCount = 1;
  // The parts are destroyed after this body, when the element is no longer whole, so their events
  // are disconnected here.
  FBorders->SetOnChange(nullptr);
  FContentOffset->SetOnChange(nullptr);
  FGlyph->SetOnChange(nullptr);
  FImage->SetOnChange(nullptr);
  FMinSize->SetOnChange(nullptr);
}

void TdxSkinElement::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TdxSkinElement*>(Source);
  if (!P) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    FImage->Assign(P->FImage.get());
    FGlyph->Assign(P->FGlyph.get());
    SetColor(P->FColor);
    SetAlpha(P->FAlpha);
    SetContentOffset(P->FContentOffset.get());
    // Copied as held, so that a copy of a skin read from a stream is that skin.
    if (FImageCount != P->FImageCount) {
      // The setter would raise a count below 1 to 1. Setting the field directly means both images
      // have to be told, because their frame size depends on the count.
      FImageCount = P->FImageCount;
      FImage->Changed();
      FGlyph->Changed();
    }
    FBorders->Assign(P->FBorders.get());
    SetMinSize(P->FMinSize.get());
    SetTextColor(P->FTextColor);
    TdxSkinPersistent::Assign(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TdxSkinControlGroup* TdxSkinElement::Group() const { return dynamic_cast<TdxSkinControlGroup*>(Owner()); }

// The change counter rises here even while updates are held back, so a holder of an earlier count
// can see that its data is stale. One change may raise it more than once: compare it for
// difference, not for a number of steps.
void TdxSkinElement::MarkChanged() {
  ++FChangeCount;
  TdxSkinPersistent::MarkChanged();
}

void TdxSkinElement::FireChangeEvent() {
  ++FChangeCount;
  TdxSkinPersistent::FireChangeEvent();
}

// Fires even for an equal colour and does not pass through MarkChanged, so the element's own
// update count does not hold the event back. SetAlpha and ReadElementData rely on this and pass
// the present colour just to announce a change.
void TdxSkinElement::SetColor(TColor AValue) {
  FColor = AValue;
  FireChangeEvent();
}

void TdxSkinElement::SetAlpha(Byte AValue) {
  if (AValue == FAlpha) return;
  FAlpha = AValue;
  SetColor(FColor);
}

void TdxSkinElement::SetImageCount(Integer AValue) {
  AValue = std::max(AValue, 1);
  if (AValue == FImageCount) return;
  FImageCount = AValue;
  // The dirty flags are set directly rather than through Changed, so that one event is raised for
  // the element instead of one for each image.
  FImage->FDirty = true;
  FGlyph->FDirty = true;
  FireChangeEvent();
}

void TdxSkinElement::SetTextColor(TColor AValue) {
  FTextColor = AValue;
  FireChangeEvent();
}

// Properties are paired by position, so the same properties in another order count as different.
bool TdxSkinElement::SamePropertiesAs(TdxSkinElement* AElement) {
  if (!AElement || AElement->PropertyCount() != PropertyCount()) return false;
  for (int I = 0; I < PropertyCount(); ++I)
    if (!Properties(I)->IsEqual(AElement->Properties(I))) return false;
  return true;
}

bool TdxSkinElement::SameAs(TdxSkinElement* AElement) {
  return AElement && Name() == AElement->Name() && FColor == AElement->FColor && FImageCount == AElement->FImageCount &&
         FAlpha == AElement->FAlpha && FTextColor == AElement->FTextColor && FMinSize->EqualsCxSize(*AElement->FMinSize) &&
         FContentOffset->EqualsCxRect(*AElement->FContentOffset) && FBorders->IsEqual(AElement->FBorders.get()) &&
         SamePropertiesAs(AElement) && FImage->SameAs(AElement->FImage.get()) && FGlyph->SameAs(AElement->FGlyph.get());
}

String TdxSkinElement::ImagePartName(TdxSkinImage* AImage) const {
  return Name() + (AImage == FGlyph.get() ? "_Glyph.png" : "_Image.png");
}

// Fills the fields in stored order: glyph before image, then borders, text colour, minimum size
// and properties. WriteElementData mirrors it. The image count is kept as read, even below 1, and
// Recalculate treats such a count as 1.
void TdxSkinElement::ReadElementData(TStream& AStream) {
  FColor = ReadValue<TColor>(AStream);
  FAlpha = ReadValue<Byte>(AStream);
  FImageCount = ReadValue<Integer>(AStream);
  *FContentOffset->GetRectPtr() = ReadRect(AStream);
  // The group's reading version goes first, since a group can be read from a stream of another
  // version than its skin's. Without it the skin's version counts, and an element outside a skin
  // is read in the current layout.
  double Version = dxSkinStreamVersion;
  if (TdxSkinControlGroup* G = Group()) {
    if (G->FReadingVersion) Version = *G->FReadingVersion;
    else if (TdxSkin* S = G->Skin()) Version = S->Version();
  }
  FGlyph->ReadData(AStream, Version);
  FImage->ReadData(AStream, Version);
  FBorders->ReadData(AStream);
  SetColor(FColor);
  FTextColor = ReadValue<TColor>(AStream);
  *FMinSize->GetSizePtr() = ReadSize(AStream);
  ReadProperties(AStream);
}

void TdxSkinElement::WriteElementData(TStream& AStream) {
  WriteValue(AStream, FColor);
  WriteValue(AStream, FAlpha);
  WriteValue(AStream, FImageCount);
  WriteRect(AStream, FContentOffset->Rect());
  FGlyph->WriteData(AStream);
  FImage->WriteData(AStream);
  FBorders->WriteData(AStream);
  WriteValue(AStream, FTextColor);
  WriteSize(AStream, *FMinSize->GetSizePtr());
  WriteProperties(AStream);
}

TdxSkinCustomPersistentObject* TdxSkinElement::NewInstance(TPersistent* AOwner, const String& AName) const {
  return new TdxSkinElement(AOwner, AName);
}

TdxSkinCustomPersistentObject* TdxSkinEmptyElement::NewInstance(TPersistent* AOwner, const String& AName) const {
  return new TdxSkinEmptyElement(AOwner, AName);
}

TdxSkinElement* SkinElementOrEmpty(TdxSkinElement* AElement) {
  return AElement ? AElement : Unit().EmptyElement.get();
}

// ---------------------------------------------------------------------------------------------

void dxSkinsCoreLoad() {
  UnitState& State = Unit();
  // Repeated calls do nothing, but calls are not counted: a single dxSkinsCoreUnload undoes them
  // together.
  if (State.Loaded) return;
  State.Loaded = true;
  State.EmptyElement = std::make_unique<TdxSkinEmptyElement>(nullptr, String());
  // TdxSkinBorder and TdxSkinBorders are not registered. They are fixed parts of an element and
  // read by it directly, so a property list in a stream cannot name them unless they are
  // registered elsewhere.
  RegisterSkinPropertyClass(TdxSkinIntegerProperty::ClassInfo());
  RegisterSkinPropertyClass(TdxSkinColor::ClassInfo());
  RegisterSkinPropertyClass(TdxSkinRectProperty::ClassInfo());
  RegisterSkinPropertyClass(TdxSkinSizeProperty::ClassInfo());
  RegisterSkinPropertyClass(TdxSkinBooleanProperty::ClassInfo());
  RegisterSkinPropertyClass(TdxSkinStringProperty::ClassInfo());
}

void dxSkinsCoreUnload() {
  UnitState& State = Unit();
  if (!State.Loaded) return;
  State.Loaded = false;
  // Drops classes registered by other units as well; a later dxSkinsCoreLoad brings back just the
  // built-in ones. Pointers obtained from SkinElementOrEmpty for a missing element are invalid
  // after the reset below.
  State.PropertyClasses.clear();
  State.EmptyElement.reset();
}
