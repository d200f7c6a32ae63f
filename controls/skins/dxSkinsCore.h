// The skin model: one skin in memory as a tree of named objects (colours, control groups, elements
// with their pictures, borders and typed properties), its binary stream format and the frame layout
// of its pictures.
#pragma once

#include "Classes.h"
#include "GdiPlus.h"
#include "Graphics.h"
#include "Persistence.h"
#include "SysUtils.h"
#include "WinTypes.h"
#include "cxGeometry.h"
#include "cxGraphics.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class TdxSkin;
class TdxSkinControlGroup;
class TdxSkinElement;
class TdxSkinImage;
class TdxSkinProperty;
class TdxSkinPersistent;
class TdxPNGImage;
class TdxSkinCanvas;

enum TdxSkinElementState {
  esNormal, esHot, esPressed, esDisabled, esActive, esFocused, esDroppedDown, esChecked, esHotCheck,
  esActiveDisabled, esCheckPressed
};
inline constexpr int dxSkinElementStateCount = 11;
using TdxSkinElementStates = Set<TdxSkinElementState, dxSkinElementStateCount>;

enum TdxSkinGradientMode { gmHorizontal, gmVertical, gmForwardDiagonal, gmBackwardDiagonal };
enum TdxSkinImageLayout { ilHorizontal, ilVertical };
enum TdxSkinStretchMode { smStretch, smTile, smNoResize };

// Format errors of skin streams.
VC_DECLARE_EXCEPTION(EdxSkin, Exception)

extern const char* const sdxSkinInvalidStreamFormat;
extern const char* const sdxSkinOldFormat;
extern const char* const sdxSkinResourceType; // "DXSKINS"

inline constexpr double dxSkinStreamVersion = 1.02;

// ---------------------------------------------------------------------------------------------
// Objects of the tree

// A named object with an owner and a change event.
class TdxSkinCustomPersistentObject : public TPersistent {
public:
  TdxSkinCustomPersistentObject(TPersistent* AOwner, const String& AName);

  const String& Name() const { return FName; }
  void SetName(const String& AValue) { FName = AValue; }
  TPersistent* Owner() const { return FOwner; }
  void SetOwner(TPersistent* AOwner) { FOwner = AOwner; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& AValue) { FOnChange = AValue; }

  // A new object of the same class with the same name and no owner, assigned from this one.
  virtual TdxSkinCustomPersistentObject* CloneObject();

protected:
  TPersistent* GetOwner() const override { return FOwner; }
  virtual void FireChangeEvent();
  // The virtual constructor: a new, empty object of this object's class.
  virtual TdxSkinCustomPersistentObject* NewInstance(TPersistent* AOwner, const String& AName) const = 0;

private:
  String FName;
  TPersistent* FOwner = nullptr;
  TNotifyEvent FOnChange;
};

// The class of a skin property: its name and its virtual constructor.
struct TdxSkinPropertyClassInfo {
  const char* ClassName;
  TdxSkinProperty* (*Create)(TPersistent* AOwner, const String& AName);
};
using TdxSkinPropertyClass = const TdxSkinPropertyClassInfo*;

// Adds an owned, sortable list of typed properties and an update count.
class TdxSkinPersistent : public TdxSkinCustomPersistentObject {
public:
  TdxSkinPersistent(TPersistent* AOwner, const String& AName);
  ~TdxSkinPersistent() override;

  void Assign(TPersistent* Source) override;

  TdxSkinProperty* AddProperty(const String& AName, TdxSkinPropertyClass APropertyClass);
  TdxSkinProperty* GetPropertyByName(const String& AName);
  int PropertyCount() const {
    FinishCreation();
    return static_cast<int>(FProperties.size());
  }
  TdxSkinProperty* Properties(int AIndex) const {
    FinishCreation();
    return FProperties.at(AIndex).get();
  }
  // Removes and frees the object when this holder lists it; false when it does not.
  virtual bool DeleteProperty(TdxSkinCustomPersistentObject* AObject);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void CancelUpdate() { --FUpdateCount; }
  int UpdateCount() const { return FUpdateCount; }

  void ReadProperties(TStream& AStream);
  void WriteProperties(TStream& AStream);

protected:
  // Completes what construction left to the most derived class; run before any use.
  virtual void FinishCreation() const {}
  virtual void MarkChanged();
  virtual void SortProperties();
  void CheckSorted();
  virtual void PropertyChanged(TObject* ASender);
  template <class T>
  T* AdoptObject(std::unique_ptr<T> AObject, std::vector<std::unique_ptr<T>>& AList) {
    T* Result = AObject.get();
    Result->SetOwner(this);
    Result->SetOnChange(TNotifyEvent(this, &TdxSkinPersistent::PropertyChanged));
    AList.push_back(std::move(AObject));
    MarkChanged();
    return Result;
  }

  std::vector<std::unique_ptr<TdxSkinProperty>> FProperties;
  int FUpdateCount = 0;
  bool FSorted = false;
};

// Told of every change of a skin it listens to; not owned by the skin.
class IdxSkinChangeListener {
public:
  virtual ~IdxSkinChangeListener() = default;
  virtual void SkinChanged(TdxSkin* ASkin) = 0;
};

class TdxSkinColor;

// One skin: colours, control groups, skin properties and the listeners told of changes.
class TdxSkin : public TdxSkinPersistent {
public:
  // Reads the resource "DXSKINS" of that name from the module when ALoadFromResource is set: once
  // the whole object is made (AfterConstruction, or its first use), so that the reader of a
  // derived class is the one asked.
  explicit TdxSkin(const String& AName, HINSTANCE AModule = nullptr, bool ALoadFromResource = false);
  ~TdxSkin() override;
  void AfterConstruction();

  void Assign(TPersistent* Source) override;

  const String& Name() const {
    FinishCreation();
    return FName;
  }
  void SetName(const String& AValue) {
    FinishCreation();
    FName = AValue;
  }
  double Version() const {
    FinishCreation();
    return FVersion;
  }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& AValue) { FOnChange = AValue; }

  TdxSkinColor* AddColor(const String& AName, TColor AColor);
  TdxSkinControlGroup* AddGroup(const String& AName);
  TdxSkinColor* GetColorByName(const String& AName);
  TdxSkinControlGroup* GetGroupByName(const String& AName);
  int ColorCount() const {
    FinishCreation();
    return static_cast<int>(FColors.size());
  }
  TdxSkinColor* Colors(int AIndex) const {
    FinishCreation();
    return FColors.at(AIndex).get();
  }
  int GroupCount() const {
    FinishCreation();
    return static_cast<int>(FGroups.size());
  }
  TdxSkinControlGroup* Groups(int AIndex) const {
    FinishCreation();
    return FGroups.at(AIndex).get();
  }
  bool DeleteProperty(TdxSkinCustomPersistentObject* AObject) override;
  void Clear();

  void AddListener(IdxSkinChangeListener* AListener);
  void RemoveListener(IdxSkinChangeListener* AListener);

  TdxSkin* CloneSkin();
  // Replaces the skin's contents with the stream's. A bad magic changes nothing, an old version only
  // Version and Name; a read that fails part way keeps what it read.
  virtual void ReadFromStream(TStream& AStream);
  virtual void WriteToStream(TStream& AStream);
  virtual void ReadFromResource(HINSTANCE AModule);
  // Reads the DXSKINS resource of that name as ReadFromStream does, without starting the image
  // module (whoever registers the skin checks it), and sorts what it read for lookups by name:
  // touches only this skin's objects, so a worker thread may read a skin nobody else holds yet.
  void ReadResourceContents(const String& AResourceName);

protected:
  void FinishCreation() const override;
  void FireChangeEvent() override;
  void SortProperties() override;
  TdxSkinCustomPersistentObject* NewInstance(TPersistent* AOwner, const String& AName) const override;
  void NotifyListeners();

private:
  void ReadStreamContents(TStream& AStream);
  void ReadContents(TStream& AStream, double AVersion);

  bool FReadPending = false;  // the resource read waits for the whole object
  HINSTANCE FReadModule = nullptr;

  String FName;
  TNotifyEvent FOnChange;
  double FVersion = dxSkinStreamVersion;
  std::vector<std::unique_ptr<TdxSkinColor>> FColors;
  std::vector<std::unique_ptr<TdxSkinControlGroup>> FGroups;
  std::vector<IdxSkinChangeListener*> FListeners;
};

// Makes a skin of class T and finishes it at once (its resource read through T's reader), as the
// skin's constructor would in the design; a failure frees it and is raised here.
template <class T = TdxSkin, class... A>
std::unique_ptr<T> MakeSkin(A&&... AArgs) {
  auto Skin = std::make_unique<T>(std::forward<A>(AArgs)...);
  Skin->AfterConstruction();
  return Skin;
}

// The elements of one kind of control ("Common", "Editors", "Form", ...).
class TdxSkinControlGroup : public TdxSkinPersistent {
public:
  TdxSkinControlGroup(TPersistent* AOwner, const String& AName);
  ~TdxSkinControlGroup() override;

  void Assign(TPersistent* Source) override;

  TdxSkinElement* AddElement(const String& AName);
  template <class T>
  T* AddElementOfClass(const String& AName) {
    auto Element = std::make_unique<T>(this, AName);
    T* Result = Element.get();
    AdoptObject<TdxSkinElement>(std::move(Element), FElements);
    return Result;
  }
  TdxSkinElement* GetElementByName(const String& AName);
  int ElementCount() const { return static_cast<int>(FElements.size()); }
  TdxSkinElement* Elements(int AIndex) const { return FElements.at(AIndex).get(); }
  // Also removes and frees one of the group's elements.
  bool DeleteProperty(TdxSkinCustomPersistentObject* AObject) override;
  TdxSkin* Skin() const;

  virtual void ReadData(TStream& AStream, double AVersion);
  virtual void WriteData(TStream& AStream);

protected:
  void SortProperties() override;
  TdxSkinCustomPersistentObject* NewInstance(TPersistent* AOwner, const String& AName) const override;

private:
  friend class TdxSkin;
  friend class TdxSkinElement;
  std::vector<std::unique_ptr<TdxSkinElement>> FElements;
  // The version of the stream being read, while ReadData runs.
  std::optional<double> FReadingVersion;
};

// ---------------------------------------------------------------------------------------------
// Typed properties

class TdxSkinProperty : public TdxSkinCustomPersistentObject {
public:
  using TdxSkinCustomPersistentObject::TdxSkinCustomPersistentObject;

  virtual void ReadData(TStream& AStream) = 0;
  virtual void ReadFromStream(TStream& AStream);
  virtual void WriteData(TStream& AStream) = 0;
  virtual void WriteToStream(TStream& AStream);
  // The class name without "TdxSkin" and "Property": "Integer", "Color", "Border", ...
  virtual String Description() const;
  virtual bool IsEqual(TdxSkinProperty* AProperty);
  virtual TdxSkinPropertyClass PropertyClass() const = 0;
};

#define VC_DX_SKIN_PROPERTY_CLASS(Name)                                                       \
public:                                                                                       \
  static TdxSkinPropertyClass ClassInfo();                                                    \
  TdxSkinPropertyClass PropertyClass() const override { return ClassInfo(); }                 \
                                                                                              \
protected:                                                                                    \
  TdxSkinCustomPersistentObject* NewInstance(TPersistent* AOwner, const String& AName) const override { \
    return new Name(AOwner, AName);                                                           \
  }                                                                                           \
                                                                                              \
public:

class TdxSkinIntegerProperty : public TdxSkinProperty {
  VC_DX_SKIN_PROPERTY_CLASS(TdxSkinIntegerProperty)
  using TdxSkinProperty::TdxSkinProperty;
  void Assign(TPersistent* Source) override;
  void ReadData(TStream& AStream) override;
  void WriteData(TStream& AStream) override;
  bool IsEqual(TdxSkinProperty* AProperty) override;
  Integer Value() const { return FValue; }
  void SetValue(Integer AValue);

private:
  Integer FValue = 0;
};

class TdxSkinBooleanProperty : public TdxSkinProperty {
  VC_DX_SKIN_PROPERTY_CLASS(TdxSkinBooleanProperty)
  using TdxSkinProperty::TdxSkinProperty;
  void Assign(TPersistent* Source) override;
  void ReadData(TStream& AStream) override;
  void WriteData(TStream& AStream) override;
  bool IsEqual(TdxSkinProperty* AProperty) override;
  bool Value() const { return FValue; }
  void SetValue(bool AValue);

private:
  bool FValue = false;
};

class TdxSkinColor : public TdxSkinProperty {
  VC_DX_SKIN_PROPERTY_CLASS(TdxSkinColor)
  using TdxSkinProperty::TdxSkinProperty;
  void Assign(TPersistent* Source) override;
  void ReadData(TStream& AStream) override;
  void WriteData(TStream& AStream) override;
  bool IsEqual(TdxSkinProperty* AProperty) override;
  TColor Value() const { return FValue; }
  void SetValue(TColor AValue);

private:
  TColor FValue = clDefault;
};

class TdxSkinRectProperty : public TdxSkinProperty {
  VC_DX_SKIN_PROPERTY_CLASS(TdxSkinRectProperty)
  TdxSkinRectProperty(TPersistent* AOwner, const String& AName);
  ~TdxSkinRectProperty() override;
  void Assign(TPersistent* Source) override;
  void ReadData(TStream& AStream) override;
  void WriteData(TStream& AStream) override;
  bool IsEqual(TdxSkinProperty* AProperty) override;
  TcxRect* Value() const { return FValue.get(); }
  void SetValue(TcxRect* AValue) { FValue->Assign(AValue); }

private:
  void RectChanged(TObject*) { FireChangeEvent(); }
  std::unique_ptr<TcxRect> FValue;
};

class TdxSkinSizeProperty : public TdxSkinProperty {
  VC_DX_SKIN_PROPERTY_CLASS(TdxSkinSizeProperty)
  using TdxSkinProperty::TdxSkinProperty;
  void Assign(TPersistent* Source) override;
  void ReadData(TStream& AStream) override;
  void WriteData(TStream& AStream) override;
  bool IsEqual(TdxSkinProperty* AProperty) override;
  const SIZE& Value() const { return FValue; }
  void SetValue(const SIZE& AValue);

private:
  SIZE FValue{};
};

class TdxSkinStringProperty : public TdxSkinProperty {
  VC_DX_SKIN_PROPERTY_CLASS(TdxSkinStringProperty)
  using TdxSkinProperty::TdxSkinProperty;
  void Assign(TPersistent* Source) override;
  void ReadData(TStream& AStream) override;
  void WriteData(TStream& AStream) override;
  bool IsEqual(TdxSkinProperty* AProperty) override;
  const String& Value() const { return FValue; }
  void SetValue(const String& AValue);

private:
  String FValue;
};

// TcxBorder (bLeft, bTop, bRight, bBottom) comes from the drawing unit.

// One border line of an element.
class TdxSkinBorder : public TdxSkinProperty {
  VC_DX_SKIN_PROPERTY_CLASS(TdxSkinBorder)
  TdxSkinBorder(TPersistent* AOwner, const String& AName);
  void Assign(TPersistent* Source) override;
  void ReadData(TStream& AStream) override;
  void WriteData(TStream& AStream) override;
  bool IsEqual(TdxSkinProperty* AProperty) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  Integer Thin() const { return FThin; }
  void SetThin(Integer AValue);
  TcxBorder Kind() const { return FKind; }

  // Fills the strip of Thin pixels along the border's side of the rect.
  void Draw(HDC DC, const TRect& R);
  void PaintBorder(class TdxSkinCanvas* ACanvas, const TRect& R);
  // The strip of the rect the border covers.
  TRect BorderRect(const TRect& R) const;

private:
  TColor FColor = clNone;
  Integer FThin = 1;
  TcxBorder FKind = bLeft;
};

// The four borders of an element, named "Left", "Top", "Right", "Bottom".
class TdxSkinBorders : public TdxSkinProperty {
  VC_DX_SKIN_PROPERTY_CLASS(TdxSkinBorders)
  TdxSkinBorders(TPersistent* AOwner, const String& AName);
  ~TdxSkinBorders() override;
  void Assign(TPersistent* Source) override;
  void ReadData(TStream& AStream) override;
  void WriteData(TStream& AStream) override;
  bool IsEqual(TdxSkinProperty* AProperty) override;
  TdxSkinBorder* Items(TcxBorder ASide) const { return FBorders[ASide].get(); }
  TdxSkinBorder* Left() const { return Items(bLeft); }
  TdxSkinBorder* Top() const { return Items(bTop); }
  TdxSkinBorder* Right() const { return Items(bRight); }
  TdxSkinBorder* Bottom() const { return Items(bBottom); }

protected:
  void BorderChanged(TObject* ASender);

private:
  std::unique_ptr<TdxSkinBorder> FBorders[4];
};

extern const char* const dxSkinBorderNames[4];

void RegisterSkinPropertyClass(TdxSkinPropertyClass AClass);
void UnregisterSkinPropertyClass(TdxSkinPropertyClass AClass);
// The registered property class of that name; raises EClassNotFound when there is none.
TdxSkinPropertyClass FindSkinPropertyClass(const String& AClassName);

// ---------------------------------------------------------------------------------------------
// Pictures

// A picture as PNG file data, with the pixel size taken from its header. The bytes are its own, or
// a view of bytes that live as long as the program (the skins embedded into it).
class TdxSkinPicture {
public:
  TdxSkinPicture() = default;
  TdxSkinPicture(const TdxSkinPicture& AOther) { *this = AOther; }
  TdxSkinPicture& operator=(const TdxSkinPicture& AOther);

  bool Empty() const { return FSize == 0; }
  void Clear();
  // Takes a complete PNG file; raises EdxSkin when it is not an 8-bit RGB or RGBA PNG.
  void LoadFromData(std::vector<Byte> AData);
  // The same over bytes that outlive the picture (an embedded resource), which are not copied.
  void LoadFromStaticData(const Byte* AData, size_t ASize);
  void LoadFromStream(TStream& AStream);
  void SaveToStream(TStream& AStream) const;
  std::span<const Byte> Data() const { return {FBytes, FSize}; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool HasAlpha() const { return FHasAlpha; }
  bool operator==(const TdxSkinPicture& AOther) const;

private:
  // Reads the header into the size and alpha; raises EdxSkin when it is not a picture we draw.
  void ReadHeader(const Byte* AData, size_t ASize);

  std::vector<Byte> FOwned;  // empty for a view
  const Byte* FBytes = nullptr;
  size_t FSize = 0;
  int FWidth = 0;
  int FHeight = 0;
  bool FHasAlpha = false;
};

// A picture of an element with its frame layout: ImageCount image sets one after another along
// the layout axis, each with one frame per state in States, in state order.
class TdxSkinImage : public TPersistent {
public:
  explicit TdxSkinImage(TdxSkinElement* AOwner);
  ~TdxSkinImage() override;

  void Assign(TPersistent* Source) override;
  bool SameAs(TdxSkinImage* AImage);
  bool Empty() const { return FSourceName.empty() && FPicture.Empty(); }
  void Clear();

  TdxSkinElement* Owner() const { return FOwner; }
  TdxSkinGradientMode Gradient() const { return FGradient; }
  void SetGradient(TdxSkinGradientMode AValue);
  TColor GradientBeginColor() const { return FGradientBeginColor; }
  void SetGradientBeginColor(TColor AValue);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor AValue);
  TdxSkinImageLayout ImageLayout() const { return FImageLayout; }
  void SetImageLayout(TdxSkinImageLayout AValue);
  TcxRect* Margins() const { return FMargins.get(); }
  void SetMargins(TcxRect* AValue) { FMargins->Assign(AValue); }
  TdxSkinElementStates States() const { return FStates; }
  void SetStates(TdxSkinElementStates AValue);
  TdxSkinStretchMode Stretch() const { return FStretch; }
  void SetStretch(TdxSkinStretchMode AValue);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& AValue) { FOnChange = AValue; }

  const TdxSkinPicture& Picture() const { return FPicture; }
  // Replaces the picture (PNG file data); an empty vector clears it.
  void SetPictureData(std::vector<Byte> AData);
  String SourceName() const;

  // The picture decoded once for drawing; dropped when the picture changes. Null when empty.
  TdxPNGImage* DecodedPicture();
  // Whether the decoded picture has a pixel with alpha below 255.
  bool IsPictureAlphaUsed();

  // Draws the frame of the state and image set into the rect as a nine-grid.
  void Draw(HDC DC, const TRect& R, int AImageIndex = 0, TdxSkinElementState AState = esNormal);
  void PaintImage(class TdxSkinCanvas* ACanvas, const TRect& R, int AImageIndex, TdxSkinElementState AState);

  // The frame layout, recomputed after a change.
  SIZE FrameSize();
  int StateCount();
  TRect FrameRect(int AImageIndex, TdxSkinElementState AState);
  TdxSkinElementState ResolveState(TdxSkinElementState AState);

  void ReadData(TStream& AStream, double AVersion);
  void WriteData(TStream& AStream);

protected:
  friend class TdxSkinElement;
  virtual void Changed();
  virtual void Recalculate();
  void CheckLayout();
  void MarginsChanged(TObject*) { Changed(); }
  // Splits the rect into nine parts; AVisible and AScaled say which parts are drawn and scaled.
  void SplitNineGrid(const TRect& R, bool AIsDestination, TRect (&AParts)[9], bool (&AVisible)[9],
                     bool (&AScaled)[9]);
  void PaintPart(TdxSkinCanvas* ACanvas, const TRect& ADest, bool AIsCenter, bool AScaled, const TRect& ASource);

private:
  TdxSkinElement* FOwner;
  TdxSkinPicture FPicture;
  std::unique_ptr<TdxPNGImage> FDecoded;
  String FSourceName;
  TdxSkinGradientMode FGradient = gmHorizontal;
  TColor FGradientBeginColor = clNone;
  TColor FGradientEndColor = clNone;
  TdxSkinImageLayout FImageLayout = ilHorizontal;
  std::unique_ptr<TcxRect> FMargins;
  TdxSkinElementStates FStates;
  TdxSkinStretchMode FStretch = smStretch;
  TNotifyEvent FOnChange;

  bool FDirty = true;
  int FStateCount = 0;
  int FStateFrame[dxSkinElementStateCount] = {};
  SIZE FFrameSize{};
};

// ---------------------------------------------------------------------------------------------
// Elements

// One drawable part of a control.
class TdxSkinElement : public TdxSkinPersistent {
public:
  TdxSkinElement(TPersistent* AOwner, const String& AName);
  ~TdxSkinElement() override;

  void Assign(TPersistent* Source) override;

  TdxSkinControlGroup* Group() const;
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  Byte Alpha() const { return FAlpha; }
  void SetAlpha(Byte AValue);
  TdxSkinBorders* Borders() const { return FBorders.get(); }
  void SetBorders(TdxSkinBorders* AValue) { FBorders->Assign(AValue); }
  TcxRect* ContentOffset() const { return FContentOffset.get(); }
  void SetContentOffset(TcxRect* AValue) { FContentOffset->Assign(AValue); }
  TdxSkinImage* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TdxSkinImage* AValue) { FGlyph->Assign(AValue); }
  TdxSkinImage* Image() const { return FImage.get(); }
  void SetImage(TdxSkinImage* AValue) { FImage->Assign(AValue); }
  // Stored as read from a stream; the setter raises it to at least 1.
  Integer ImageCount() const { return FImageCount; }
  void SetImageCount(Integer AValue);
  TcxSize* MinSize() const { return FMinSize.get(); }
  void SetMinSize(TcxSize* AValue) { FMinSize->Assign(AValue); }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor AValue);

  // The size of one frame of the Image.
  SIZE ImageFrameSize() { return FImage->FrameSize(); }

  // Colour, picture as a nine-grid and glyph; nothing for an empty or invisible rect.
  virtual void PaintElement(HDC DC, const TRect& R, int AImageIndex = 0, TdxSkinElementState AState = esNormal);
  void PaintTo(class TdxSkinCanvas* ACanvas, const TRect& R, int AImageIndex, TdxSkinElementState AState);
  void FillBackground(TdxSkinCanvas* ACanvas, const TRect& R);
  // Without a picture, whether Alpha is below 255; with one, whether the picture has transparency.
  bool IsAlphaUsed();
  // Counts every change of the element's data, announced or not.
  unsigned ChangeCount() const { return FChangeCount; }
  bool SamePropertiesAs(TdxSkinElement* AElement);
  bool SameAs(TdxSkinElement* AElement);
  String ImagePartName(TdxSkinImage* AImage) const;

  virtual void ReadElementData(TStream& AStream);
  virtual void WriteElementData(TStream& AStream);

protected:
  TdxSkinCustomPersistentObject* NewInstance(TPersistent* AOwner, const String& AName) const override;
  void MarkChanged() override;
  void FireChangeEvent() override;

private:
  friend class TdxSkin;
  std::unique_ptr<TdxSkinCanvas> FCanvas;
  GpBrush* FBrush = nullptr;
  unsigned FChangeCount = 0;
  TColor FColor = clDefault;
  Byte FAlpha = 255;
  std::unique_ptr<TdxSkinBorders> FBorders;
  std::unique_ptr<TcxRect> FContentOffset;
  std::unique_ptr<TdxSkinImage> FGlyph;
  std::unique_ptr<TdxSkinImage> FImage;
  Integer FImageCount = 1;
  std::unique_ptr<TcxSize> FMinSize;
  TColor FTextColor = clDefault;
};

// The shared null element drawn for a missing one.
class TdxSkinEmptyElement : public TdxSkinElement {
public:
  using TdxSkinElement::TdxSkinElement;
  // A white box with a one-pixel pure red frame.
  void PaintElement(HDC DC, const TRect& R, int AImageIndex = 0, TdxSkinElementState AState = esNormal) override;

protected:
  TdxSkinCustomPersistentObject* NewInstance(TPersistent* AOwner, const String& AName) const override;
};

// ---------------------------------------------------------------------------------------------
// Drawing

// The element's colour with its alpha as a module colour (alpha << 24 | red << 16 | green << 8 | blue).
ARGB SkinColorToARGB(TColor AColor, Byte AAlpha = 255);

// Drawing on a DC or on given module graphics; a DC of 8 bits per pixel or fewer is drawn
// through a 32-bit buffer.
class TdxSkinCanvas {
public:
  TdxSkinCanvas() = default;
  ~TdxSkinCanvas();
  TdxSkinCanvas(const TdxSkinCanvas&) = delete;
  TdxSkinCanvas& operator=(const TdxSkinCanvas&) = delete;

  // False for an empty rect or one wholly outside the DC's clip region.
  static bool CanPaint(HDC DC, const TRect& R);
  static bool NeedsBuffer(HDC DC);
  void BeginPaint(HDC DC, const TRect& R);
  void BeginPaintOnGraphics(GpGraphics* AGraphics, const TRect& R);
  void EndPaint();

  void FillRectByColor(const TRect& R, TColor AColor);
  void FillRectByGradient(const TRect& R, TColor ABeginColor, TdxSkinGradientMode AMode, TColor AEndColor);
  void DrawImageUnscaled(TdxPNGImage* APicture, const TRect& ADest, const TRect& ASource);
  void StretchDrawImage(TdxPNGImage* APicture, const TRect& ADest, const TRect& ASource);
  void TileImage(TdxPNGImage* APicture, const TRect& ADest, const TRect& ASource);

  GpGraphics* Graphics() const { return FGraphics; }
  const TRect& Rect() const { return FRect; }

private:
  // Runs GDI drawing of the rect on the graphics' own DC, or, on a bitmap's graphics, on an opaque
  // buffer put there afterwards.
  template <class TPaint>
  void PaintWithGdi(const TRect& R, TPaint APaint);
  void FreeBuffer();

  GpGraphics* FGraphics = nullptr;
  bool FOwnsGraphics = false;
  HDC FDC = nullptr;
  TRect FRect{};
  // A 32-bit memory DC over the rect, only while a buffered paint is open.
  HDC FBufferDC = nullptr;
  HBITMAP FBufferBitmap = nullptr;
  HGDIOBJ FBufferOld = nullptr;
};

// One rendered element kept as a premultiplied 32-bit module bitmap, drawn again by a copy.
class TdxSkinElementCache {
public:
  TdxSkinElementCache() = default;
  ~TdxSkinElementCache();
  TdxSkinElementCache(const TdxSkinElementCache&) = delete;
  TdxSkinElementCache& operator=(const TdxSkinElementCache&) = delete;

  // Renders again unless element, size, state, image index and the element's data are the cached ones.
  void CheckCacheState(TdxSkinElement* AElement, const TRect& R, TdxSkinElementState AState = esNormal,
                       int AImageIndex = 0);
  void Draw(HDC DC, const TRect& R);
  void FreeCache();
  // How often the cache rendered (for tests and the benchmark).
  int RenderCount() const { return FRenderCount; }

private:
  void Render();

  GpBitmap* FCache = nullptr;
  HBITMAP FOpaqueBitmap = nullptr;  // the opaque rendering as a GDI bitmap, copied with SRCCOPY
  TdxSkinElement* FElement = nullptr;
  TRect FRect{};
  TdxSkinElementState FState = esNormal;
  int FImageIndex = 0;
  unsigned FChangeCount = 0;
  bool FHasAlpha = false;
  int FRenderCount = 0;
};

// The element itself, or the shared empty element for null.
TdxSkinElement* SkinElementOrEmpty(TdxSkinElement* AElement);

// Names compared as the lists are sorted and searched.
int CompareSkinObjectsByName(const String& A, const String& B);

// ---------------------------------------------------------------------------------------------
// Stream routines

String ReadStringFromStream(TStream& AStream);
void WriteStringToStream(TStream& AStream, const String& AValue);
Integer ReadIntegerFromStream(TStream& AStream);
void WriteIntegerToStream(TStream& AStream, Integer AValue);
// False when the magic does not match.
bool ReadSkinHeader(TStream& AStream, double& AVersion);
void WriteSkinHeader(TStream& AStream);
// Raises EdxSkin for a version older than 1.0.
void CheckSkinVersion(double AVersion);

// A window (start .. end) of another stream, shown to the picture decoder.
class TdxSkinPartStream : public TStream {
public:
  explicit TdxSkinPartStream(TStream* ASource);
  void Initialize(Int64 AStart, Int64 AFinish);
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

  Int64 Size() override { return FFinish - FStart; }

private:
  TStream* FSource;
  Int64 FStart = 0;
  Int64 FFinish = 0;
};

// Start and end of the unit: the empty element and the property classes.
void dxSkinsCoreLoad();
void dxSkinsCoreUnload();
