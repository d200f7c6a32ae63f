// The library's push button: the platform button's window, focus, default and cancel handling, drawn
// completely by the painter of its look and feel, with per-state colours, a glyph beside its caption,
// hot tracking, grouped toggle buttons and two drop-down kinds; and the glyphs and colours it draws
// with (images rendered once per state into lists shared by glyph size).
#pragma once

#include "Buttons.h"
#include "Menus.h"
#include "StdCtl.h"
#include "StdCtrls.h"
#include "cxControls.h"
#include "cxGraphics.h"
#include "cxLookAndFeelPainters.h"
#include "cxLookAndFeels.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Keeps a push button's state and divides its looks among helper objects that the button owns: a
// colour table, a look and feel, canvases and a glyph. The glyph keeps its source picture in an
// image info and borrows slots in a glyph list, which the cache hands out by size, so glyphs of
// equal size can share one list. Change notices run the other way, from image info to glyph to
// button, through notify events. Menus are held by plain pointer and are not owned, unlike the
// helpers.
class TcxCustomButton;

// ---------------------------------------------------------------------------------------------
// Colours

enum TcxButtonAssignedColor {
  // Each face colour is followed by its text colour, so faces have even values and texts odd ones:
  // cxbcHot is 4 and cxbcHotText is 5. The values index the ten entries of FColors directly, so a
  // new enumerator needs a larger array there, and the set below has room for 16.
  cxbcDefault, cxbcDefaultText, cxbcDisabled, cxbcDisabledText, cxbcHot, cxbcHotText, cxbcNormal, cxbcNormalText,
  cxbcPressed, cxbcPressedText
};
using TcxButtonAssignedColors = Set<TcxButtonAssignedColor, 16>;

// Keeps a colour value for each index and, apart from it, a set telling which of them were
// assigned. The set, not a comparison with some default colour, decides what counts as assigned.
class TcxButtonColors : public TPersistent {
  VC_DECLARE_CLASS(TcxButtonColors, TPersistent)
public:
  explicit TcxButtonColors(TcxCustomButton* AButton = nullptr);
  void Assign(TPersistent* Source) override;
  void AssignFrom(TPersistent* Source) { Assign(Source); }

  // Reads the table whether or not the index is in the assigned set; use AssignedColors to tell
  // the two cases apart. The index is not checked.
  TColor Color(TcxButtonAssignedColor Index) const { return FColors[Index]; }
  void SetColor(TcxButtonAssignedColor Index, TColor Value);
  TcxButtonAssignedColors AssignedColors() const { return FAssignedColors; }
  // Takes effect only at design time.
  void SetAssignedColors(TcxButtonAssignedColors Value);

  TColor ColorFor(TcxButtonState AState) const;
  TColor TextColorFor(TcxButtonState AState) const;
  static TcxButtonAssignedColor ColorIndexOf(TcxButtonState AState, bool AText);
  bool AnyAssigned() const { return !FAssignedColors.Empty(); }

private:
  // The index is a template argument, so each colour gets its own accessor without an index
  // parameter: Set<cxbcHot>(V) becomes SetColor(cxbcHot, V).
  template <TcxButtonAssignedColor I>
  TColor Get() const { return FColors[I]; }
  template <TcxButtonAssignedColor I>
  void Set(TColor V) { SetColor(I, V); }
  template <TcxButtonAssignedColor I>
  bool Stored() const { return FAssignedColors.Contains(I); }
  void Changed();

  // Not owned, and null when the object is made without a button, as the constructor's default
  // allows; test it before use.
  TcxCustomButton* FButton;
  TcxButtonAssignedColors FAssignedColors;
  // Has no initial value here, so the constructor must fill it before any colour is read.
  std::array<TColor, 10> FColors;
};

// ---------------------------------------------------------------------------------------------
// Glyphs

// A list of rendered glyph images of one size; released slots are reused.
class TcxGlyphList : public TcxImageList {
public:
  TcxGlyphList(Integer AWidth, Integer AHeight);
  Integer AddGlyph(TBitmap* ABitmap, TBitmap* AMask);
  void ReleaseGlyph(Integer AIndex);
  Integer UsedCount() const { return FUsedCount; }
  // Both bounds are tested before the flag is read, so any integer may be passed: with three
  // slots, -1 and 3 both answer false. The order of the tests matters, since indexing the vector
  // itself is unchecked.
  bool SlotUsed(Integer AIndex) const { return AIndex >= 0 && AIndex < static_cast<Integer>(FUsed.size()) && FUsed[AIndex]; }

private:
  // One flag per slot, with FUsedCount as the number of flags set. The two must change together,
  // because the count is what tells whether a list is still in use without a scan of the flags.
  std::vector<bool> FUsed;
  Integer FUsedCount = 0;
};

// The process-wide glyph lists, kept while any button glyph exists.
class TcxGlyphCache : public TObject {
public:
  ~TcxGlyphCache() override;
  // The last-created list of that size, or a new one.
  TcxGlyphList* ListFor(Integer AWidth, Integer AHeight);
  // Frees the list when it holds no used slot.
  void ReturnList(TcxGlyphList* AList);
  bool IsEmpty() const { return FLists.empty(); }
  Integer ListCount() const { return static_cast<Integer>(FLists.size()); }

private:
  // Plain pointers, so erasing an entry does not free its list; whoever removes one must delete it
  // too.
  std::vector<TcxGlyphList*> FLists;
};

// The cache while it exists (null otherwise).
TcxGlyphCache* GlyphCache();

// The picture of a button glyph: a bitmap strip (owned) or an image of a list.
class TcxButtonImageInfo : public TObject {
public:
  // The change handler is given once, here; there is no setter to replace it later.
  explicit TcxButtonImageInfo(const TNotifyEvent& AOnChange);
  ~TcxButtonImageInfo() override;
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  bool IsImageAssigned() const;
  TSize ImageSize() const;
  // The bitmap is dereferenced without a null test, so it must exist for the object's whole life.
  // Having no picture is expressed by an empty bitmap, never by a null pointer.
  bool HasGlyph() const { return !FGlyph->Empty(); }

private:
  void Changed();
  std::unique_ptr<TBitmap> FGlyph;
  // Borrowed, unlike the bitmap above, so this object must not delete it and must not keep it
  // after the list is gone.
  TCustomImageList* FImages = nullptr;
  Integer FImageIndex = -1;
  TNotifyEvent FOnChange;
};

// Turns one source picture into up to four rendered images and remembers where each one lies.
// FGlyphList and FIndexes describe the same borrowed slots, so they are valid only together, and
// the slots have to be released before the list pointer is dropped.
class TcxButtonGlyph : public TObject {
public:
  TcxButtonGlyph();
  ~TcxButtonGlyph() override;

  virtual Integer ImageIndexFor(TcxButtonState AState);
  virtual void TextOffsets(TRect& R);

  TBitmap* Glyph() const { return FImageInfo->Glyph(); }
  void SetGlyph(TBitmap* Value);
  TCustomImageList* Images() const { return FImageInfo->Images(); }
  // Passed straight to the image info, whose change handler is the way back to this object.
  void SetImages(TCustomImageList* Value) { FImageInfo->SetImages(Value); }
  Integer ImageIndex() const { return FImageInfo->ImageIndex(); }
  void SetImageIndex(Integer Value) { FImageInfo->SetImageIndex(Value); }
  Integer NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(Integer Value);
  bool IsImageAssigned() const { return FImageInfo->IsImageAssigned(); }
  TSize GlyphSize() const;
  // Which of the up to four images a state shows.
  static Integer GlyphImageOf(TcxButtonState AState, Integer ANumGlyphs);

  void Draw(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
            TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TcxButtonState AState, Integer ABiDiFlags,
            bool AIsNativeButton, bool AWordWrap);
  // Takes the same placement arguments as Draw but answers the glyph position and text bounds
  // through AGlyphPos and ATextBounds, so a caller can measure without drawing.
  void CalcLayout(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                  TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TPoint& AGlyphPos, TRect& ATextBounds,
                  Integer ABiDiFlags, bool AWordWrap);
  void ReleaseImages();

  TcxGlyphList* GlyphList() const { return FGlyphList; }
  // AImage must be 0 to 3 and is not checked. The answer is -1 for an image that has no slot yet,
  // so test it before using it as a list index.
  Integer CachedIndex(Integer AImage) const { return FIndexes[AImage]; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

private:
  void ImageChanged(TObject* Sender);
  Integer RenderImage(Integer AImage);

  TcxGlyphList* FGlyphList = nullptr;
  std::array<Integer, 4> FIndexes{-1, -1, -1, -1};
  Integer FNumGlyphs = 1;
  TNotifyEvent FOnChange;
  // Declared last and therefore destroyed first, while FOnChange and the slot fields still exist.
  // Moving it up would let a late change notice reach members already destroyed.
  std::unique_ptr<TcxButtonImageInfo> FImageInfo;
};

// ---------------------------------------------------------------------------------------------
// Push button

enum TcxButtonKind { cxbkStandard, cxbkDropDown, cxbkDropDownButton };
VC_ENUM_NAMES(TcxButtonKind, "cxbkStandard", "cxbkDropDown", "cxbkDropDownButton")

constexpr UINT CM_DROPDOWNPOPUPMENU = 0x8065;
// Both message numbers lie in the range from 0x8000 to 0xBFFF that Windows leaves to applications,
// so they cannot clash with system messages, but must stay distinct from the program's own.
constexpr UINT CM_CLOSEUPPOPUPMENU = 0x8066;

// Makes the glyph of a button; a descendant answers its own glyph kind.
using TcxButtonGlyphClass = std::function<TcxButtonGlyph*()>;

using TcxButtonDropDownMenuPopupEvent = Event<void(TObject* Sender, TPopupMenu*& APopupMenu, bool& AHandled)>;
using TcxButtonGetDrawParamsEvent =
    Event<void(TcxCustomButton* Sender, TcxButtonState AState, TColor& AColor, TFont* AFont)>;

class TcxCustomButton : public TButton,
                        public IcxLookAndFeelHost,
                        public IcxMouseTrackingCaller,
                        public IcxSkinSupport {
  VC_DECLARE_CLASS(TcxCustomButton, TButton)
public:
  explicit TcxCustomButton(TComponent* AOwner);
  ~TcxCustomButton() override;

  bool CanFocus() override;
  // Shown and enabled up to its form, whether or not it takes the focus.
  bool CanOperate();
  void Click() override;

  TcxButtonState ButtonState();
  TcxButtonColors* Colors() const { return FColors.get(); }
  // Copies through Assign rather than taking the pointer: the caller keeps ownership of Value, and
  // pointers got earlier from Colors stay valid. SetLookAndFeel works the same way.
  void SetColors(TcxButtonColors* Value) { FColors->Assign(Value); }
  TcxLookAndFeel* LookAndFeel() const override { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  // Made on first use, of the kind GlyphClass answers, once the whole button exists.
  TcxButtonGlyph* ButtonGlyph() const;
  // Even this read creates the glyph if there is none yet, as do the three accessors after it.
  TBitmap* Glyph() const { return ButtonGlyph()->Glyph(); }
  void SetGlyph(TBitmap* Value) { ButtonGlyph()->SetGlyph(Value); }
  Integer NumGlyphs() const { return ButtonGlyph()->NumGlyphs(); }
  void SetNumGlyphs(Integer Value) { ButtonGlyph()->SetNumGlyphs(Value); }
  TcxButtonKind Kind() const { return FKind; }
  void SetKind(TcxButtonKind Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  TPopupAlignment PopupAlignment() const { return FPopupAlignment; }
  // Only stores the value; the button itself is not repainted.
  void SetPopupAlignment(TPopupAlignment Value) { FPopupAlignment = Value; }
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  bool UseSystemPaint() const { return FUseSystemPaint; }
  void SetUseSystemPaint(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool CanBeFocused() const { return FCanBeFocused; }
  void SetCanBeFocused(bool Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool IsHot() const { return FHot; }
  bool IsPressed() const { return FPressed; }
  bool IsMouseDown() const { return FMouseDown; }
  bool IsMenuDropped() const { return FMenuDropped; }
  bool IsDefaultFrame() const { return FIsDefault; }

  const TcxButtonDropDownMenuPopupEvent& OnDropDownMenuPopup() const { return FOnDropDownMenuPopup; }
  void SetOnDropDownMenuPopup(const TcxButtonDropDownMenuPopupEvent& V) { FOnDropDownMenuPopup = V; }
  const TcxButtonGetDrawParamsEvent& OnGetDrawParams() const { return FOnGetDrawParams; }
  void SetOnGetDrawParams(const TcxButtonGetDrawParamsEvent& V) { FOnGetDrawParams = V; }

  // The menu goes by reference, as it does in OnDropDownMenuPopup, so another menu can be put in
  // its place for this opening. Use the pointer as it stands after the call.
  virtual bool DoDropDownMenuPopup(TPopupMenu*& AMenu);
  virtual bool ShowPopupMenuAt(TComponent* AMenu, Integer X, Integer Y);
  // Virtual, which is why the glyph is not made in the constructor: there the call would reach
  // this class's version and miss a descendant's glyph kind.
  virtual TcxButtonGlyphClass GlyphClass() const;
  virtual TcxCustomLookAndFeelPainter* ButtonPainter();
  // Not the getter of the UseSystemPaint property, despite the close name: this version answers
  // false whatever FUseSystemPaint holds, until a descendant overrides it.
  virtual bool UsesSystemPaint() { return false; }
  virtual void PreferredSize(TSize& ASize);

  // AState is passed in and may come back changed, so read it again afterwards. The
  // OnGetDrawParams event gets the state by value and can alter only the colour and the font.
  void GetDrawParams(TcxButtonState& AState, TColor& AColor);
  TRect DropDownArea();
  TRect ContentRectFor(TcxButtonState AState);
  bool CanHotTrack();
  // Either condition is enough. A new button, focusable and in group 0, is not a toggle; setting
  // the group to 1, or making it unfocusable while still in group 0, makes it one.
  bool IsToggleMode() const { return !FCanBeFocused || FGroupIndex != 0; }
  TcxCanvas* PaintCanvas() const { return FCanvas.get(); }
  void PaintButton();
  void SyncActionImage();
  bool IsBeingDestroyed() const { return FDestroying; }

  // The mouse tracking's word that the mouse left the button (the control's leave notice and its
  // OnMouseLeave event come from the CM_MOUSELEAVE this performs).
  void MouseLeave() override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetButtonStyle(bool ADefault) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  TControlActionLink* CreateActionLink() override;
  // Does nothing at this level, so a descendant that does not override it has no group behaviour.
  // A call made from this class's constructor or destructor also ends here, not in the override.
  virtual void BroadcastGroupState() {}

  void DrawItem(const DRAWITEMSTRUCT& AItem);
  void DropDownAt(const TPoint& P);
  void PostDropDown();
  void DropDownMenuPoint(TPopupMenu* AMenu, TPoint& P);
  void ToggleDown();
  bool FPressed = false;
  // The lasting state of a toggle button, kept apart from FPressed and FMouseDown so that letting
  // go of the mouse need not clear it.
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FCanBeFocused = true;
  Integer FGroupIndex = 0;

private:
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChanged);
  void GlyphChanged(TObject* Sender);
  void ClickStep();
  void MouseEnter() override;
  void CloseUpMenu();
  // True as soon as one colour is assigned, and false while the set is empty.
  bool IsColorsStored() const { return FColors->AnyAssigned(); }

  bool FFocusedLook = false;
  // Declared before FCanvas and so destroyed after it, which lets FCanvas refer to it until its
  // own end. Keep this order.
  std::unique_ptr<TCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  bool FMouseDown = false;
  // A toggle button saw the press of the release to come (not so once its menu has closed).
  bool FPressSeen = false;
  // Another component may own and free this menu, so it must be cleared when Notification reports
  // the removal; the same holds for FPopupMenu.
  TPopupMenu* FDropDownMenu = nullptr;
  bool FIsDefault = false;
  bool FMenuJustClosed = false;
  TcxButtonKind FKind = cxbkStandard;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TPopupAlignment FPopupAlignment = paLeft;
  TComponent* FPopupMenu = nullptr;
  bool FUseSystemPaint = false;
  // Mutable because ButtonGlyph is const yet fills it on first use. It is null until then, so go
  // through ButtonGlyph rather than reading the field.
  mutable std::unique_ptr<TcxButtonGlyph> FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  bool FMenuDropped = false;
  bool FHot = false;
  Integer FSpacing = 4;
  std::unique_ptr<TcxButtonColors> FColors;
  TcxButtonDropDownMenuPopupEvent FOnDropDownMenuPopup;
  TcxButtonGetDrawParamsEvent FOnGetDrawParams;
  bool FDestroying = false;
};

// Adds only the group broadcast to its base; painting, menus and state are all inherited.
class TcxButton : public TcxCustomButton {
  VC_DECLARE_CLASS(TcxButton, TcxCustomButton)
public:
  explicit TcxButton(TComponent* AOwner) : TcxCustomButton(AOwner) {}

protected:
  void BroadcastGroupState() override;
};
