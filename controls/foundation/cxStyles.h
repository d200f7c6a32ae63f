// Reusable appearance objects: styles with optional colours, bitmap and font, the repository that
// holds them, styles objects that map indexes to styles, and shareable style sheets.
#pragma once

#include "Graphics.h"
#include "cxClasses.h"

#include <memory>
#include <typeinfo>
#include <vector>

class TcxCustomStyle;
class TcxCustomStyleSheet;
class TcxStyleRepository;

enum TcxStyleValue { svBitmap, svColor, svFont, svTextColor };
VC_ENUM_NAMES(TcxStyleValue, "svBitmap", "svColor", "svFont", "svTextColor")
using TcxStyleValues = Set<TcxStyleValue, 4>;

class IcxStyleObserver {
public:
  virtual ~IcxStyleObserver() = default;
  virtual void StyleValueChanged(TcxCustomStyle* AStyle) = 0;
  // The style goes; the observer must unregister itself.
  virtual void StyleGone(TcxCustomStyle* AStyle) = 0;
};

class TcxCustomStyle : public TComponent {
  VC_DECLARE_CLASS(TcxCustomStyle, TComponent)
public:
  explicit TcxCustomStyle(TComponent* AOwner) : TComponent(AOwner) {}
  ~TcxCustomStyle() override;

  virtual void NotifyListeners();
  virtual void RegisterListener(IcxStyleObserver* AObserver);
  virtual void UnregisterListener(IcxStyleObserver* AObserver);
  virtual void ResetValues() {}
  void AttachToRepository(TcxStyleRepository* ARepository);
  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  Integer ListenerCount() const { return static_cast<Integer>(FObservers.size()); }

  void ReadState(TReader& Reader) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FStyleRepository != nullptr; }
  // Raises EInvalidCast for a parent that is not a repository.
  void SetParentComponent(TComponent* Value) override;

private:
  std::vector<IcxStyleObserver*> FObservers;
  TcxStyleRepository* FStyleRepository = nullptr;
};

class TcxStyle : public TcxCustomStyle {
  VC_DECLARE_CLASS(TcxStyle, TcxCustomStyle)
public:
  explicit TcxStyle(TComponent* AOwner);
  ~TcxStyle() override;

  void Assign(TPersistent* Source) override;
  void ResetValues() override;
  void ReadState(TReader& Reader) override;

  TcxStyleValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TcxStyleValues Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);

private:
  void BitmapChanged(TObject* Sender);
  void FontChanged(TObject* Sender);

  TcxStyleValues FAssignedValues;
  TColor FColor = clDefault;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TFont> FFont;
  TColor FTextColor = clDefault;
  Integer FQuiet = 0;  // changes of the owned objects made by the style itself
};

// Maps indexes to styles for a control; may follow a style sheet.
class TcxCustomStyles : public TcxInterfacedPersistent, public IcxStyleObserver {
  VC_DECLARE_CLASS(TcxCustomStyles, TcxInterfacedPersistent)
public:
  explicit TcxCustomStyles(TPersistent* AOwner);
  ~TcxCustomStyles() override;

  // From another styles object: attaches to its sheet.
  void Assign(TPersistent* Source) override;

  TcxCustomStyle* Values(Integer Index) const;
  // Puts the style at the index (none removes the entry).
  void SetValues(Integer Index, TcxCustomStyle* Value);
  Integer EntryCount() const { return static_cast<Integer>(FEntries.size()); }
  void RemoveEntry(Integer Position);
  void RemoveAllEntries();

  TcxCustomStyleSheet* StyleSheet() const { return FStyleSheet; }
  TcxCustomStyleSheet* OwningSheet() const { return FOwningSheet; }
  bool CanUseSheet(TcxCustomStyleSheet* ASheet) const;
  void AssignSheet(TcxCustomStyleSheet* ASheet);

  void StyleValueChanged(TcxCustomStyle* AStyle) override;
  void StyleGone(TcxCustomStyle* AStyle) override;

protected:
  virtual void ChangedHook(Integer Index) { (void)Index; }
  virtual void ValueChanged(Integer Index);

private:
  friend class TcxCustomStyleSheet;
  struct TEntry {
    Integer Index;
    TcxCustomStyle* Style;
  };
  // The indexes used by a sheet's styles and, through their sheets, by the sheets they follow.
  static void CollectSheetIndexes(TcxCustomStyleSheet* ASheet, std::vector<Integer>& AIndexes);

  std::vector<TEntry> FEntries;
  TcxCustomStyleSheet* FStyleSheet = nullptr;
  TcxCustomStyleSheet* FOwningSheet = nullptr;
  bool FDestroying = false;
};

// A named, shareable styles object that other styles objects can follow.
// A class of styles objects: what a sheet's styles are made as, and what may use the sheet.
struct TcxCustomStylesClassRec {
  const std::type_info* Type;
  TcxCustomStyles* (*Create)(TPersistent* AOwner);
};
using TcxCustomStylesClass = const TcxCustomStylesClassRec*;

template <class T>
TcxCustomStylesClass cxStylesClassOf() {
  static const TcxCustomStylesClassRec rec{&typeid(T), [](TPersistent* AOwner) -> TcxCustomStyles* {
                                             return new T(AOwner);
                                           }};
  return &rec;
}

class TcxCustomStyleSheet : public TcxComponent {
  VC_DECLARE_CLASS(TcxCustomStyleSheet, TcxComponent)
public:
  explicit TcxCustomStyleSheet(TComponent* AOwner);
  ~TcxCustomStyleSheet() override;

  void Assign(TPersistent* Source) override;
  void ReadState(TReader& Reader) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FStyleRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;

  // The caption, or the component's name when none is stored.
  String Caption() const { return FCaption.empty() ? Name() : FCaption; }
  void SetCaption(const String& Value);
  bool IsCaptionStored() const { return !FCaption.empty(); }
  bool BuiltIn() const { return FBuiltIn; }
  // The sheet's own styles object, made on first use from StylesClassOf.
  TcxCustomStyles* Styles();
  virtual TcxCustomStylesClass StylesClassOf() const { return cxStylesClassOf<TcxCustomStyles>(); }

  void AttachUser(TcxCustomStyles* AStyles);
  void DetachUser(TcxCustomStyles* AStyles);
  Integer UserCount() const { return static_cast<Integer>(FUsers.size()); }
  void PropagateChange(Integer Index);
  void AttachToRepository(TcxStyleRepository* ARepository);
  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }

protected:
  void DefineProperties(TFiler& Filer) override;
  void CollectDesignLinks(TList* List) override;

private:
  String FCaption;
  bool FBuiltIn = false;
  std::unique_ptr<TcxCustomStyles> FStyles;
  std::vector<TcxCustomStyles*> FUsers;
  TcxStyleRepository* FStyleRepository = nullptr;
};

class TcxStyleRepository : public TComponent {
  VC_DECLARE_CLASS(TcxStyleRepository, TComponent)
public:
  explicit TcxStyleRepository(TComponent* AOwner) : TComponent(AOwner) {}
  ~TcxStyleRepository() override;

  virtual TcxCustomStyle* NewStyle(TClass AStyleClass);
  virtual TcxCustomStyle* NewStyleOwned(TClass AStyleClass, TComponent* AOwner);
  virtual TcxCustomStyleSheet* NewStyleSheet(TClass ASheetClass);
  virtual TcxCustomStyleSheet* NewStyleSheetOwned(TClass ASheetClass, TComponent* AOwner);
  void FreeAllStyles();
  void FreeAllStyleSheets();
  Integer StyleCount() const { return static_cast<Integer>(FStyles.size()); }
  TcxCustomStyle* Styles(Integer Index) const;
  Integer StyleSheetCount() const { return static_cast<Integer>(FStyleSheets.size()); }
  TcxCustomStyleSheet* StyleSheets(Integer Index) const;

  // The value for the screen when the repository was written at another resolution.
  Integer ScaleValue(Integer Value) const;
  bool Scalable() const { return FScalable; }
  void SetScalable(bool Value) { FScalable = Value; }
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  friend class TcxCustomStyle;
  friend class TcxCustomStyleSheet;
  std::vector<TcxCustomStyle*> FStyles;
  std::vector<TcxCustomStyleSheet*> FStyleSheets;
  bool FScalable = false;
  Integer FPixelsPerInch = 0;
};

// Groups the style classes with the controls and registers the style for streaming.
void InitializecxStyles();
void FinalizecxStyles();
