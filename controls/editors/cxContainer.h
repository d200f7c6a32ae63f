// The container control every editor and list view stands on: a window with a border, a shadow and
// four state styles (normal, focused, disabled, hot) around an optional inner platform control; the
// styles with their shared style controllers; the view info that paints the frame; and the window
// shape and inner-control placement.
#pragma once

#include "cxControls.h"
#include "cxGraphics.h"
#include "cxLookAndFeels.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TcxContainer;
class TcxScrollBar;
struct DRAWITEMSTRUCT;
class TcxStyleController;

// An inner control of a container answers itself and its container.
class IcxContainerInnerControl {
public:
  virtual ~IcxContainerInnerControl() = default;
  virtual TWinControl* InnerWinControl() = 0;
  virtual TcxContainer* OwningContainer() = 0;
};

// ---------------------------------------------------------------------------------------------
// Styles

using TcxContainerStyleValue = Integer;
using TcxContainerStyleValues = Cardinal;  // one bit per value index

constexpr TcxContainerStyleValue csvBorderColor = 0, csvBorderStyle = 1, csvColor = 2, csvEdges = 3, csvFont = 4,
                                 csvHotTrack = 5, csvShadow = 6, csvTextColor = 7, csvTextStyle = 8,
                                 csvTransparentBorder = 9;
constexpr TcxContainerStyleValues StyleValueBit(TcxContainerStyleValue V) { return 1u << V; }

enum TcxContainerBorderStyle : Byte { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11 };
VC_ENUM_NAMES(TcxContainerBorderStyle, "cbsNone", "cbsSingle", "cbsThick", "cbsFlat", "cbs3D", "cbsUltraFlat",
              "cbsOffice11")

// Container states, as style indexes and as bits of a state set.
constexpr Byte csNormalIndex = 0, csFocusedIndex = 1, csDisabledIndex = 2, csHotIndex = 3;
using TcxContainerState = Byte;
constexpr TcxContainerState csNormal = 1, csActive = 2, csDisabled = 4, csHotTrack = 8;

class TcxContainerStyle;
using TcxContainerStyleFactory =
    std::function<TcxContainerStyle*(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParent, Byte AState)>;

class TcxContainerStyle : public TcxInterfacedPersistent, public IcxSkinSupport {
  VC_DECLARE_CLASS(TcxContainerStyle, TcxInterfacedPersistent)
public:
  TcxContainerStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle, Byte AState);
  ~TcxContainerStyle() override;
  void Assign(TPersistent* Source) override;
  void AssignFrom(TPersistent* Source) { Assign(Source); }

  // Values
  TcxContainerStyleValues AssignedValues() const;
  void SetAssignedValues(TcxContainerStyleValues Value);
  TColor BorderColor();
  void SetBorderColor(TColor Value);
  TcxContainerBorderStyle BorderStyle();
  void SetBorderStyle(TcxContainerBorderStyle Value);
  TColor Color() { return ColorGetter(); }
  void SetColor(TColor Value);
  TcxBorders Edges();
  void SetEdges(TcxBorders Value);
  TFont* Font();
  void SetFont(TFont* Value);
  bool HotTrack();
  void SetHotTrack(bool Value);
  TcxLookAndFeel* LookAndFeel();
  void SetLookAndFeel(TcxLookAndFeel* Value);
  bool Shadow();
  void SetShadow(bool Value);
  TcxStyleController* StyleController();
  void SetStyleController(TcxStyleController* Value);
  virtual TColor TextColor();
  void SetTextColor(TColor Value);
  virtual TFontStyles TextStyle();
  void SetTextStyle(TFontStyles Value);
  bool TransparentBorder();
  void SetTransparentBorder(bool Value);

  // Virtual slots
  virtual void SignalChanged();
  virtual void StyleControllerChanged(TcxStyleController* AController);
  virtual void StyleControllerFreed(TcxStyleController* AController);
  virtual TColor StandardBorderColor();
  virtual TcxContainerBorderStyle StandardBorderStyle();
  virtual TColor StandardColor();
  virtual TcxBorders StandardEdges() { return cxBordersAll; }
  virtual bool StandardHotTrack() { return true; }
  virtual bool StandardShadow() { return false; }
  virtual TColor StandardTextColor();
  virtual TFontStyles StandardTextStyle();
  virtual bool StandardTransparentBorder() { return true; }
  virtual void HandleFontChange(TObject* Sender);
  virtual TColor ColorGetter();
  virtual TcxStyleController* FallbackStyleController();
  virtual TColor EffectiveColor();
  virtual TcxContainerStyleValues StateOnlyValues() {
    return StyleValueBit(csvEdges) | StyleValueBit(csvFont) | StyleValueBit(csvHotTrack) | StyleValueBit(csvShadow) |
           StyleValueBit(csvTransparentBorder);
  }
  virtual Integer StyleValueCount() { return 10; }
  virtual bool StyleValueName(TcxContainerStyleValue AIndex, String& AName);
  virtual bool CanHaveBorder();
  virtual bool ValueAssigned(TcxContainerStyleValue AIndex);
  virtual void ClearAssignedValues();

  // Other operations
  // Links the fallback controller the whole style answers: while it was made only its own
  // class's answer was asked. Whoever makes a style calls it once the style is made.
  void FinishConstruction();
  void LockChanges() { ++FChangeLockCount; }
  void UnlockChanges();
  bool FindStyleValue(const String& AName, TcxContainerStyleValue& AIndex);
  bool IsOfferedInStateStyle(const String& APropertyName);
  TFont* ActualFont();
  // Drops a value's bit without looking anything up again (the value itself stays).
  void ForgetAssigned(TcxContainerStyleValue V) { FAssignedValues &= ~StyleValueBit(V); }
  bool IsMainStyle() const { return FParentStyle == nullptr; }
  TcxContainerStyle* MainStyle() { return FParentStyle ? FParentStyle : this; }
  TcxContainerStyle* ParentStyle() const { return FParentStyle; }
  TcxContainer* Container() const;
  TPersistent* Owner() const { return FOwner; }
  TcxStyleController* EffectiveStyleController() { return MainStyle()->FStyleController; }
  void RefreshFont();
  void ResetFont();
  Byte State() const { return FState; }
  bool DirectAccessMode() const { return FDirectAccessMode; }
  bool IsDestroying() const { return FDestroying; }
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& Value) { FOnChanged = Value; }
  // The value found through the own mask or the controller chain.
  bool LookupBorderColor(TColor& V);
  bool LookupBorderStyle(TcxContainerBorderStyle& V);
  bool LookupColor(TColor& V);
  bool LookupEdges(TcxBorders& V);
  bool LookupFont(TFont*& V);
  bool LookupHotTrack(bool& V);
  bool LookupShadow(bool& V);
  bool LookupTextColor(TColor& V);
  bool LookupTextStyle(TFontStyles& V);
  bool LookupTransparentBorder(bool& V);

protected:
  void DefineProperties(TFiler& Filer) override;
  void FlushChanges();
  void HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChanged);
  TcxContainerStyle* ControllerStyle();  // the controller's style of this state, or null
  bool Has(TcxContainerStyleValue V) const { return (FAssignedValues & StyleValueBit(V)) != 0; }
  void Include(TcxContainerStyleValue V) { FAssignedValues |= StyleValueBit(V); }
  bool IsStored(TcxContainerStyleValue V);

public:
  bool StoredValue(TcxContainerStyleValue V) { return IsStored(V); }

private:
  bool IsStyleControllerChainFree(TcxStyleController* AController);
  void LinkController(TcxStyleController* AController);

  TColor FBorderColor = clWindowFrame;
  TcxContainerBorderStyle FBorderStyle = cbsNone;
  TcxBorders FEdges = cxBordersAll;
  bool FHotTrack = true;
  bool FShadow = false;
  bool FTransparentBorder = true;
  bool FDirectAccessMode;
  Integer FFontAssignLockCount = 0;
  bool FDestroying = false;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FModified = false;
  TPersistent* FOwner;
  TcxContainerStyle* FParentStyle;
  Byte FState;
  TFontStyles FTextStyle;
  Integer FChangeLockCount = 0;
  std::unique_ptr<TFont> FVisibleFont;
  TNotifyEvent FOnChanged;
  TcxContainerStyleValues FAssignedValues = 0;
  TcxStyleController* FStyleController = nullptr;
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FOwnFont;
  TFont* FFont = nullptr;  // the own font, or the borrowed one in direct-access mode
  TColor FTextColor = clWindowText;
};

// The four styles of a container or controller, in state order.
class TcxContainerStyles : public TObject {
public:
  TcxContainerStyles(TPersistent* AOwner, const TcxContainerStyleFactory& AStyleClass);
  ~TcxContainerStyles() override;
  TcxContainerStyle* StyleOf(Byte AState) const { return FStyles[AState]; }
  TcxContainerStyle* NormalStyle() const { return FStyles[0]; }
  TcxContainerStyle* FocusedStyle() const { return FStyles[1]; }
  TcxContainerStyle* DisabledStyle() const { return FStyles[2]; }
  TcxContainerStyle* HotStyle() const { return FStyles[3]; }
  void AssignStyleOf(Byte AState, TcxContainerStyle* AStyle) { FStyles[AState]->Assign(AStyle); }
  void AssignNormalStyle(TcxContainerStyle* S) { AssignStyleOf(0, S); }
  void AssignFocusedStyle(TcxContainerStyle* S) { AssignStyleOf(1, S); }
  void AssignDisabledStyle(TcxContainerStyle* S) { AssignStyleOf(2, S); }
  void AssignHotStyle(TcxContainerStyle* S) { AssignStyleOf(3, S); }
  void SetChangeHandler(const TNotifyEvent& AHandler);

private:
  std::array<TcxContainerStyle*, 4> FStyles{};
};

TcxContainerStyleFactory ContainerStyleClass();

class TcxStyleController : public TComponent {
  VC_DECLARE_CLASS(TcxStyleController, TComponent)
public:
  explicit TcxStyleController(TComponent* AOwner);
  ~TcxStyleController() override;

  virtual void AttachStyle(TcxContainerStyle* AStyle);
  virtual TcxContainerStyleFactory StyleClass() { return ContainerStyleClass(); }
  // The styles set of the controller's kind, made on first use.
  virtual TcxContainerStyles* CreateStyles() { return new TcxContainerStyles(this, StyleClass()); }
  virtual void DetachStyle(TcxContainerStyle* AStyle);

  void BroadcastChange();
  TcxContainerStyle* NormalStyle() { return Styles()->NormalStyle(); }
  TcxContainerStyle* StyleOf(Byte AState) { return Styles()->StyleOf(AState); }
  TcxContainerStyles* Styles();
  void ScaleFontOnce(Integer M, Integer D);
  bool IsFreeing() const { return FDestroying; }
  bool ScaledOnce() const { return FScaledOnce; }
  Integer ListenerCount() const { return static_cast<Integer>(FListeners.size()); }
  TcxStyleController* FakeStyleController() { return NormalStyle()->StyleController(); }
  void SetFakeStyleController(TcxStyleController*) {}
  const TNotifyEvent& OnStyleChanged() const { return FOnStyleChanged; }
  void SetOnStyleChanged(const TNotifyEvent& Value) { FOnStyleChanged = Value; }

protected:
  void Loaded() override;
  void StylesChanged(TObject* Sender);

private:
  bool FDestroying = false;
  bool FScaledOnce = false;
  std::vector<TcxContainerStyle*> FListeners;
  TNotifyEvent FOnStyleChanged;
  std::unique_ptr<TcxContainerStyles> FStyles;
};

// The process-wide default controller; the editor unit fills it at start-up.
extern TcxStyleController* DefaultStyleController;

// ---------------------------------------------------------------------------------------------
// Unit routines

Integer ContainerBorderWidth(TcxContainerBorderStyle AStyle);
void ExtendRectByEdges(TRect& R, Integer AWidth, TcxBorders AEdges);
void ShrinkRectOutsideEdges(TRect& R, Integer AWidth, TcxBorders AEdges);
void FillRing(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor);
void InvalidateRing(HWND AWnd, const TRect& AOuter, const TRect& AInner, bool AErase);
void InvalidateControlRect(TWinControl* AControl, const TRect& R, bool AErase);
// Sets the shape (a rectangle, with its copy offset by (3, 3) for a shadow, less the exclusion) as the
// window region only when it differs from the current one; True when the region was set.
bool SetWindowShapeIfChanged(HWND AWnd, const TRect& R, bool ANone, const TRect& AExclusion, bool AShadow);
Integer TranslateMouseButton(TMouseButton AButton);
TShiftState CurrentShiftState();
TPoint CursorScreenPos();
TRect ControlSizeRect(TControl* AControl);
bool StringsMatch(const String& S1, const String& S2, bool ACaseSensitive);
void PaintContainerShadow(TcxCanvas* ACanvas, const TRect& R);
// The square between a container's two scroll bars, over the corner of its inner control's window.
void PaintInnerScrollCorner(TWinControl* AInner, TcxContainer* AContainer);
// The control itself when it is a container, else the container of an inner control.
TcxContainer* ContainerOfControl(TControl* AControl);
bool UseThemedPainting(bool ANativeStyle, Byte AThemedObject);
inline bool ScrollBarInfoAvailable() { return true; }
// Reads the window's scroll-bar information with the record size set.
bool QueryScrollBarInfo(HWND AWnd, LONG AObject, SCROLLBARINFO& AInfo);
// The square between the container's two visible scroll bars, in the inner window's coordinates.
TRect ScrollBarsCornerRect(IcxContainerInnerControl* AInner);
inline void AssignFontFrom(TFont* AFont, TFont* ASource) { AFont->Assign(ASource); }

// ---------------------------------------------------------------------------------------------
// View info

// Moves a rectangle without passing the integer range: view infos are calculated on bounds up to
// the largest integer, and moved edges stop there.
TRect cxRectMovedWithinRange(TRect R, Integer DX, Integer DY);

class TcxContainerViewInfo : public TObject {
public:
  TcxContainerViewInfo() = default;
  virtual void PaintBorder(TcxCanvas* ACanvas, const TRect& R);
  virtual TcxContainerBorderStyle ShapeBorderStyle() { return BorderStyle; }
  virtual void DrawContent(TcxCanvas* ACanvas);
  virtual void AssignBackgroundColor(TColor AColor) { FBackgroundColor = AColor; }
  virtual void AssignFrom(TcxContainerViewInfo* AOther);
  virtual TcxRegion* UpdateRegionFor(TcxContainerViewInfo* AOther);
  virtual void Translate(Integer DX, Integer DY);
  virtual void PaintOn(TcxCanvas* ACanvas) { DrawContent(ACanvas); }

  TColor BackgroundColor() const { return FBackgroundColor; }
  TColor BorderColor = clDefault;
  TRect BorderRect{0, 0, 0, 0};
  TcxContainerBorderStyle BorderStyle = cbsNone;
  Integer BorderWidth = 0;
  TRect Bounds{0, 0, 0, 0};
  TRect ClientRect{0, 0, 0, 0};
  TcxContainerState ContainerState = csNormal;
  TcxBorders Edges;
  Byte HotState = 0;  // 0 off, 1 normal, 2 highlighted
  Integer NativePart = 0, NativeState = 0;
  bool NativeStyle = false;
  TcxCustomLookAndFeelPainterClass SkinPainter = nullptr;
  bool Shadow = false;
  Byte ThemedObject = 3;

private:
  TColor FBackgroundColor = clDefault;
};

// ---------------------------------------------------------------------------------------------
// Container

class TcxContainer : public TcxControl, public IcxSkinSupport {
  VC_DECLARE_CLASS(TcxContainer, TcxControl)
public:
  explicit TcxContainer(TComponent* AOwner);
  ~TcxContainer() override;
  // Resets the inner bounds and makes the styles and view info through the whole object's slots:
  // a first parent does it for a container made with plain new.
  void AfterConstruction() override;
  void Loaded() override;

  TcxContainerStyle* Style() const { return Styles()->NormalStyle(); }
  void SetStyle(TcxContainerStyle* Value) { Styles()->AssignNormalStyle(Value); }
  TcxContainerStyle* StyleFocused() const { return Styles()->FocusedStyle(); }
  void SetStyleFocused(TcxContainerStyle* Value) { Styles()->AssignFocusedStyle(Value); }
  TcxContainerStyle* StyleDisabled() const { return Styles()->DisabledStyle(); }
  void SetStyleDisabled(TcxContainerStyle* Value) { Styles()->AssignDisabledStyle(Value); }
  TcxContainerStyle* StyleHot() const { return Styles()->HotStyle(); }
  void SetStyleHot(TcxContainerStyle* Value) { Styles()->AssignHotStyle(Value); }
  // The styles and the view info are made once, on first use or when the container is whole, so
  // the most derived class's slots decide what they are; they are never replaced afterwards.
  TcxContainerStyles* Styles() const {
    if (!FStyles) const_cast<TcxContainer*>(this)->MakeStylesAndViewInfo();
    return FStyles.get();
  }
  TcxStyleController* FakeStyleController() const { return Style()->StyleController(); }
  void SetFakeStyleController(TcxStyleController*) {}
  // Nil once destruction has freed it.
  TcxContainerViewInfo* ViewInfo() const {
    if (!FStyles) const_cast<TcxContainer*>(this)->MakeStylesAndViewInfo();
    return FViewInfo.get();
  }
  TWinControl* InnerControl() const { return FInnerControl; }

  // Virtual slots
  virtual bool IsContainerFocused();
  virtual void ApplyStyleToInnerControl();
  virtual void CalculateViewInfo(const TPoint& P, bool AHotAllowed);
  virtual bool HandlesTabNavigation() { return true; }
  virtual bool NeedsWindowRegion();
  virtual bool CanShowPopupMenuAt(const TPoint&) { return true; }
  virtual void ContainerStyleChanged(TObject* Sender);
  // A container bound to data hears here that the data changed; UpdateBoundData writes it back.
  virtual void BoundDataChanged() {}
  virtual void RefreshContainerState() { RefreshAtCursor(false); }
  virtual bool DefaultParentColor() { return false; }
  virtual void TrackedMouseLeft();
  virtual TcxContainerStyle* CurrentStyle();
  virtual void CalculateBorderExtent(TRect& R);
  virtual void CheckChildBounds(const TRect& R, TControl* AControl, bool& ANoRegion, TRect& ARegionRect);
  virtual void BoundsWithBorder(TRect& R);
  virtual TcxContainerStyleFactory StyleClass() { return ContainerStyleClass(); }
  // The styles set and the view info of the container's kind, asked once the object is whole.
  virtual TcxContainerStyles* CreateStyles() { return new TcxContainerStyles(this, StyleClass()); }
  virtual TcxContainerViewInfo* CreateViewInfo() { return new TcxContainerViewInfo(); }
  // Hands the message to the inner control's own window procedure.
  virtual void CallInnerControlWndProc(TMessage& Message);
  virtual bool HasShadow();
  virtual TcxContainerStyle* SelectStateStyle();
  virtual TcxContainerStyleValues HiddenStyleValues() { return 0; }
  virtual bool HasOwnChildControls() { return false; }
  virtual bool ReadOnlyState() { return false; }
  virtual bool DependsOnParentBackground() { return false; }
  virtual bool RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent);
  virtual void UpdateWindowRegion();
  virtual void PlaceInnerControl();
  virtual void ClipCanvasToShape(TcxCanvas* ACanvas);
  virtual void UpdateBoundData() {}
  virtual bool UsesNativeStyle() { return false; }  // no theme class ever opens here
  virtual void FocusInnerControl();
  virtual void ResetInnerControlBounds() { FInnerNoRegion = true; FInnerRegionRect = TRect{0, 0, 0, 0}; }
  virtual void ContentBounds(TRect& R);
  virtual bool IsPopupOpen() { return false; }
  virtual bool InnerControlDefaultMessage(TMessage& Message);
  virtual bool InnerControlKeyMessage(TMessage& Message);
  virtual bool IsInplaceEditor() { return false; }
  virtual void UpdateScrollBar(TcxScrollBar* ABar);
  // The inner control's bar rectangle on the screen, in the container's coordinates; empty when
  // it starts left of or above the container or is larger than it.
  virtual void ScrollBarRectFromScreen(const TRect& AScreenRect, TRect& R);
  virtual bool ScrollBarEnabled(TcxScrollBar* ABar, const SCROLLBARINFO& AInfo);
  virtual void ShowScrollBar(TcxScrollBar* ABar, bool AVisible);
  virtual bool QueryInnerScrollBarInfo(SCROLLBARINFO& AInfo, TScrollBarKind AKind);
  virtual bool IsScrollBarInfoVisible(const SCROLLBARINFO& AInfo) {
    return !(AInfo.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN));
  }
  virtual void UpdateScrollBarsAndSizeGrip(bool AKeepBars);
  void PostScrollBarsUpdate();
  bool SizeGripShown() const { return FSizeGripVisible; }
  const TRect& SizeGripRect() const { return FSizeGripRect; }
  Integer SizeGripRepaints() const { return FSizeGripRepaints; }

  // Overrides of the control base
  bool AcceptsDesignClickAt(Integer, Integer, WPARAM) override { return false; }
  bool CanFocusOnClick() override;
  bool FocusesOnScrollBarClick(TcxScrollBar*) override { return false; }
  void ContentAreaRect(TRect& R) override { R = ViewInfo()->ClientRect; }
  TcxLookAndFeel* ControlLookAndFeel() const override { return Style()->LookAndFeel(); }
  bool HasOwnScrollBars() override { return false; }

  void ChangeScale(Integer M, Integer D) override;
  // Passed on to the inner control, which shows the container's content.
  void Invalidate() override;
  void Update() override;
  TDragImageList* GetDragImages() override;
  // Stored and passed on to the inner control.
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;
  void DragCanceled() override;
  bool RefreshAtCursor(bool AIsMouseEvent);
  // The focus moved elsewhere without a focus message reaching the container (a popup closed).
  void FocusChanged();
  // The inner control's focus came or went (its WM_SETFOCUS or WM_KILLFOCUS, already handled):
  // the container's state and look follow it, as for a focus of its own. Focus handed over from
  // the container itself, or reaching an inner control that goes, changes nothing.
  void InnerFocusChanged(TWinControl* AInner, const TMessage& Message);
  void AttachInnerControl(TWinControl* AControl);
  // The inner control is made anew with the container, so a layout never holds it.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  bool IsBeingDestroyed() const { return FDestroyingFlag || ComponentState().Contains(csDestroying); }
  bool OffersStyleValue(const String& APropertyName, bool AIsStateStyle);
  void LockAlignControls(bool ALock);
  void EnsureViewInfo();
  bool Focused() override;
  void SetFocus() override;
  bool InnerNoRegion() const { return FInnerNoRegion; }
  // The control shows a font given to it from outside (not its parent's, not its style's).
  bool HoldsOwnFont() const { return FHoldsOwnFont; }
  Integer RecalculationCount() const { return FRecalculationCount; }

protected:
  friend class TcxCustomInnerListBox;
  // A recalculation of a descendant's own counts as the first one: painting does not ask again.
  void ViewInfoCalculated() { FViewInfoCalculated = true; }
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;
  void AdjustClientRect(TRect& R) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void AlignControls(TControl* AControl, TRect& R) override;
  void RecalculateScrollBars() override;

  // Makes the styles and the view info from the class slots, once. Never called by a constructor:
  // there the slots would answer for the class being constructed, not the whole object.
  void MakeStylesAndViewInfo();
  // Runs before the class slots are asked: a kind whose classes depend on other parts makes them.
  virtual void PrepareStylesAndViewInfo() {}
  // ParentColor as the whole object answers DefaultParentColor and IsInplaceEditor; Color clWindow
  // without it.
  void TakeDefaultParentColor();

  TcxContainerState FCachedState = csNormal;
  TcxContainerStyle* FCachedStyle = nullptr;
  TWinControl* FInnerControl = nullptr;
  bool FInnerNoRegion = true;
  TRect FInnerRegionRect{0, 0, 0, 0};
  bool FInnerControlMouseDown = false;

private:
  void StartTracking();
  void ColorChangedOutside();
  void FontChangedOutside();

  bool FDestroyingFlag = false;
  bool FHoldsOwnFont = false;
  bool FRefreshLocked = false;
  bool FViewInfoCalculated = false;
  Integer FAlignControlsLockCount = 0;
  bool FRefreshGuard = false;
  bool FInternalSetting = false;
  bool FCreating = false;
  Integer FRecalculationCount = 0;
  bool FScrollBarsCalculating = false;
  TRect FSizeGripRect{0, 0, 0, 0};
  bool FSizeGripVisible = false;
  Integer FSizeGripRepaints = 0;
  std::unique_ptr<TcxContainerStyles> FStyles;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;

  class TTracker : public IcxMouseTrackingCaller {
  public:
    explicit TTracker(TcxContainer* AContainer) : FContainer(AContainer) {}
    void MouseLeave() override { FContainer->TrackedMouseLeft(); }
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

  private:
    TcxContainer* FContainer;
  };
  TTracker FTracker{this};
};

// ---------------------------------------------------------------------------------------------
// Inner list box

// The list box inside a container: its input goes to the container first, look-and-feel scroll bars
// lie over its native ones, and typed letters select the first matching item.
class TcxCustomInnerListBox : public TCustomListBox, public IcxContainerInnerControl {
  VC_DECLARE_CLASS(TcxCustomInnerListBox, TCustomListBox)
public:
  explicit TcxCustomInnerListBox(TComponent* AOwner);
  ~TcxCustomInnerListBox() override;

  virtual void ApplyAutoComplete(char& Key);
  virtual void HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChanged);
  virtual bool DrawsFocusRect() { return !OnDrawItem().Assigned(); }
  virtual void UpdateScrollBars();

  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override { return FContainer; }
  void SetContainer(TcxContainer* Value) { FContainer = Value; }
  Cardinal AutoCompleteDelay() const { return FAutoCompleteDelay; }
  void SetAutoCompleteDelay(Cardinal Value) { FAutoCompleteDelay = Value; }
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  const String& AutoCompleteFilter() const { return FFilter; }
  TcxScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  // The square between the two bars in the list box's window coordinates; empty unless both show.
  TRect CornerRect();

protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Click() override;
  void DblClick() override;

public:
  // Dragging over the list is dragging over its container.
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

private:
  void HScrolled(TObject* Sender, TScrollCode Code, Integer& Pos);
  void VScrolled(TObject* Sender, TScrollCode Code, Integer& Pos);
  void UpdateBar(TcxScrollBar* ABar, LONG AObject, int ABarKind);
  // On the DC given, or on the window's own.
  void PaintCorner(HDC ADC = nullptr);
  void DrawListItem(const DRAWITEMSTRUCT& AItem);
  void StartContainerDrag(TMessage& Message);
  bool ForContainer() const { return FContainer && !FContainer->IsBeingDestroyed(); }

  Cardinal FAutoCompleteDelay = 500;
  String FFilter;
  TcxScrollBar* FHScrollBar = nullptr;
  bool FRedrawLocked = false;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  DWORD FLastKeyTime = 0;
  bool FScrollBarsCalculating = false;
  Integer FScrollBarsLockCount = 0;
  TcxScrollBar* FVScrollBar = nullptr;
  TcxContainer* FContainer = nullptr;
  bool FAutoComplete = true;
};

// A private message the container posts to itself once its window exists.
constexpr UINT CM_CONTAINERREFRESH = 0x807F;
constexpr UINT CM_UPDATESCROLLBARS = 0x8080;

// ---------------------------------------------------------------------------------------------
// Popup windows of the editors

// The drop-down window of an owner control. It keeps a process-wide list of open popups and closes
// itself, and every popup opened from it, when the user clicks elsewhere, another window or
// application is activated or its owner goes away; three thread hooks watch for those events.
class TcxCustomPopupWindow : public TcxPopupWindow {
  VC_DECLARE_CLASS(TcxCustomPopupWindow, TcxPopupWindow)
public:
  explicit TcxCustomPopupWindow(TControl* AOwnerControl);
  ~TcxCustomPopupWindow() override;

  // Virtual slots
  virtual bool ClipsToWorkArea() { return false; }
  virtual void DoClosed();
  virtual void DoClosing();
  virtual void DoShowing();
  virtual void DoBeforeShow();
  virtual bool ErasesBackground() { return false; }
  virtual bool IsPopupKey(Word Key);
  virtual void CloseByModalResult() { ClosePopup(); }
  // True discards the click that closes the popup (the popup closes all the same).
  virtual bool SwallowsClosingClick(HWND AWnd, UINT AMsg, const TPoint& P, TShiftState AShift);
  // Asked for a click outside the popup (not on its owner): True keeps the popup open and the
  // click goes no further. Nothing keeps a popup open by default.
  virtual bool KeepsOpenOnMouseAt(HWND AWnd, UINT AMsg, const TPoint& P, TShiftState AShift) {
    (void)AWnd, (void)AMsg, (void)P, (void)AShift;
    return false;
  }
  virtual void PopupStyleChanged(TObject*) {}
  // Run when the mouse enters or leaves the popup or one of its controls; nothing by default.
  virtual void DoMouseEnter(TControl*) {}
  virtual void DoMouseLeave(TControl*) {}
  virtual void AdjustToWorkArea(TPoint& P);
  virtual TcxContainerStyleFactory StyleClass() { return ContainerStyleClass(); }
  virtual TcxContainerViewInfo* CreateViewInfo() { return new TcxContainerViewInfo(); }
  virtual void ShowPopup(TWinControl* AFocusedControl);
  virtual void CalculateViewInfo();

  // Overrides of the popup base
  void ClosePopup() override;
  void OwnerBoundsOnScreen(TPoint& ATopLeft, TPoint& ABottomRight) override;
  void TakeOwnerFont() override {}
  bool Focused() override;
  bool CanFocus() override { return Visible(); }
  bool IsShortCut(TMessage& Message) override;

  void PostCloseAndRefocus();
  void LockClosing(bool ALock) { FClosingLockCount += ALock ? 1 : -1; }
  bool IsClosingLocked() const { return FClosingLockCount > 0; }
  bool IsOwnerShowing();
  bool HoldsMouseCapture();
  bool TakeClosedByOwnerClick();
  bool IsOpen() const;

  bool TakesFocus() const { return FTakesFocus; }
  void SetTakesFocus(bool Value);
  bool StaysOnTopOfOwner() const { return FStaysOnTopOfOwner; }
  void SetStaysOnTopOfOwner(bool Value);
  bool RunsOwnLoop() const { return FRunsOwnLoop; }
  void SetRunsOwnLoop(bool Value) { FRunsOwnLoop = Value; }
  TControl* OwnerControl() const { return FOwnerControl; }
  TWinControl* FocusedControl() const { return FFocusedControl; }
  // The control a later show of the popup focuses again.
  void RememberFocusedControl(TWinControl* Value);
  TcxContainerStyle* Style();
  TcxContainerViewInfo* ViewInfo();
  const TNotifyEvent& OnClosed() const { return FOnClosed; }
  void SetOnClosed(const TNotifyEvent& Value) { FOnClosed = Value; }
  const TNotifyEvent& OnClosing() const { return FOnClosing; }
  void SetOnClosing(const TNotifyEvent& Value) { FOnClosing = Value; }
  const TNotifyEvent& OnShowing() const { return FOnShowing; }
  void SetOnShowing(const TNotifyEvent& Value) { FOnShowing = Value; }
  const TNotifyEvent& OnBeforeShow() const { return FOnBeforeShow; }
  void SetOnBeforeShow(const TNotifyEvent& Value) { FOnBeforeShow = Value; }

protected:
  friend bool HandlePopupMouseDown(HWND AWnd, UINT AMsg, const TPoint& P);
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void AdjustClientRect(TRect& R) override;
  void Resize() override;
  void Paint() override;
  void DoVisibilityChanged() override;
  void DoClose(TCloseAction& Action) override;
  void Deactivated();
  // Re-shows an open popup after a window parameter changed.
  void ReopenAfterChange();

private:
  bool FTakesFocus = true;
  Integer FClosingLockCount = 0;
  HWND FActivatingWindow = nullptr;
  TWinControl* FFocusedControl = nullptr;
  bool FStaysOnTopOfOwner = false;
  bool FClosedByOwnerClick = false;
  bool FRunsOwnLoop = true;
  TControl* FOwnerControl = nullptr;
  TNotifyEvent FOnClosed, FOnClosing, FOnShowing, FOnBeforeShow;
  std::unique_ptr<TcxContainerStyle> FStyle;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
};

// Private messages of the popup window.
constexpr UINT CM_POPUPCLOSEANDREFOCUS = 0x807D;
constexpr UINT CM_POPUPSHOWAGAIN = 0x807E;

bool IsPopupWindowOpen(TcxCustomPopupWindow* APopup);
void RegisterOpenPopup(TcxCustomPopupWindow* APopup);
void UnregisterOpenPopup(TcxCustomPopupWindow* APopup);
// The open popups, oldest first.
const std::vector<TcxCustomPopupWindow*>& OpenPopups();
// The control's own window; with AIncludeRelated also its descendant windows, its children's and
// those of every open popup opened from it (one chain).
bool ControlOwnsWindow(TControl* AControl, HWND AWnd, bool AIncludeRelated);
bool BelongsToOwnerForm(TControl* AControl, HWND AWnd);
// Removes queued messages of the window in the range (every one, or the first only); a WM_QUIT met
// is posted again and ends the removal. True when one was removed.
bool DiscardPendingMessages(HWND AWnd, UINT AFirst, UINT ALast, bool AAll);
HWND TopLevelAncestorWindow(HWND AWnd);
void DisableWindowToList(std::vector<HWND>& AList, HWND AWnd);
void EnableWindowsFromList(const std::vector<HWND>& AList);
// Answers 1 to exactly the next message the window receives.
void SwallowNextMessage(HWND AWnd);
void InstallPopupHooks();
void RemovePopupHooks();
bool PopupHooksInstalled();
// A flag nothing sets; the bar manager asks it.
inline bool IsPopupUnderCursorLocked() { return false; }
// The mouse hook's test of a click while popups are open: False discards the click.
bool HandlePopupMouseDown(HWND AWnd, UINT AMsg, const TPoint& P);

void InitializecxContainer();
void FinalizecxContainer();
