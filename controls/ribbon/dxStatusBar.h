// The panel styles of a ribbon-style status bar: each panel owns one style object that paints the
// panel's content and knows its natural width. Four styles: text (with image and ellipsis), state
// indicator lamps, keyboard lock states watched every 100 ms, and a container of child controls.
// The status bar itself, its panels' collection and its painter are the host's: the styles ask
// them only for what `TdxCustomStatusBar` and `TdxStatusBarPainter` declare.
#pragma once

#include "ExtCtrls.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "cxClasses.h"
#include "cxControls.h"
#include "cxGraphics.h"

#include <memory>
#include <vector>

class TdxCustomStatusBar;
class TdxStatusBarPanel;
class TdxStatusBarPanelStyle;
class TdxStatusBarContainerControl;

enum TdxStatusBarEllipsisType { dxetNone, dxetTruncate, dxetSmartPath };
VC_ENUM_NAMES(TdxStatusBarEllipsisType, "dxetNone", "dxetTruncate", "dxetSmartPath")

enum TdxStatusBarStateIndicatorType { sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple };
VC_ENUM_NAMES(TdxStatusBarStateIndicatorType, "sitOff", "sitYellow", "sitBlue", "sitGreen", "sitRed", "sitTeal",
              "sitPurple")

enum TdxStatusBarKeyboardState { dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert };
VC_ENUM_NAMES(TdxStatusBarKeyboardState, "dxksCapsLock", "dxksNumLock", "dxksScrollLock", "dxksInsert")
using TdxStatusBarKeyboardStates = Set<TdxStatusBarKeyboardState>;

using TdxStatusBarTextEvent = Event<void(TObject* Sender, const TRect& R, String& AText)>;

// ---------------------------------------------------------------------------------------------
// What the styles need of the host

// The status bar's painter, as far as the styles draw through it.
class TdxStatusBarPainter : public TObject {
public:
  virtual void DrawPanelBackground(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel, const TRect& R,
                                   TcxCanvas* ACanvas) = 0;
  // The panel's text colour; AActive tells a keyboard panel's lit key from an unlit one.
  virtual void AdjustTextColor(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel, bool AActive,
                               TColor& AColor) = 0;
  // Narrows R to where the panel's text goes.
  virtual void AdjustTextRect(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel, TRect& R) = 0;
  virtual void DrawKeyFrame(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel, TcxCanvas* ACanvas,
                            const TRect& R) = 0;
  virtual Integer SeparatorWidth() = 0;
  virtual Integer SizeGripWidth() = 0;
  virtual void DrawBackground(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) = 0;
};

class TdxStatusBarPanels : public TOwnedCollection {
  VC_DECLARE_CLASS(TdxStatusBarPanels, TOwnedCollection)
public:
  explicit TdxStatusBarPanels(TdxCustomStatusBar* AStatusBar);
  TdxStatusBarPanel* Add();
  TdxStatusBarPanel* Items(Integer Index) const;
  TdxCustomStatusBar* StatusBar() const { return FStatusBar; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TdxCustomStatusBar* FStatusBar;
};

// A panel: its text, visibility and style. A panel changing reports to the status bar, which
// decides how to repaint.
class TdxStatusBarPanel : public TCollectionItem {
  VC_DECLARE_CLASS(TdxStatusBarPanel, TCollectionItem)
public:
  explicit TdxStatusBarPanel(TCollection* Collection);
  ~TdxStatusBarPanel() override;

  TdxCustomStatusBar* StatusBar() const;
  TdxStatusBarPanelStyle* PanelStyle() const { return FPanelStyle; }
  // A style of a panel style class, registered or a program's own; nil drops the style.
  void SetPanelStyleClass(TClass AClass);
  // The style asks for this when its container goes away.
  void DropPanelStyle() { SetPanelStyleClass(nullptr); }
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  // The style's width when it computes one, else Width.
  Integer DisplayWidth() const;
  bool IsLast() const;
  void PanelChanged(bool AllItems = false) { Changed(AllItems); }

private:
  TdxStatusBarPanelStyle* FPanelStyle = nullptr;
  String FText;
  bool FVisible = true;
  Integer FWidth = 50;
};

// The host: whatever shows panels. The styles read its colour, font, images and panels and ask it
// for the operations below.
class TdxCustomStatusBar : public TcxControl {
  VC_DECLARE_CLASS(TdxCustomStatusBar, TcxControl)
public:
  explicit TdxCustomStatusBar(TComponent* AOwner);
  ~TdxCustomStatusBar() override;

  TdxStatusBarPanels* Panels() const { return FPanels.get(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value) { FImages = Value; }
  bool IsUpdating() const { return FPanels->UpdateCount() > 0; }

  virtual TdxStatusBarPainter* Painter() const = 0;
  virtual bool SizeGripShown() const = 0;
  // Whether the panel may change its style (a panel of an inherited form may not).
  virtual bool CanChangePanelStyle(TdxStatusBarPanel* APanel) const { (void)APanel; return true; }
  virtual TColor DefaultTextColor() const { return clBtnText; }
  // The panel's content rectangle in the status bar's client coordinates.
  virtual TRect PanelContentRect(TdxStatusBarPanel* APanel) const = 0;
  // A key's state changed, or a panel: repaint.
  virtual void RefreshBar() { Invalidate(); }
  // A panel changed (nil: all of them).
  virtual void PanelChanged(TdxStatusBarPanel* APanel) { (void)APanel; RefreshBar(); }
  // clDefault becomes the status bar's own text colour.
  void AdjustTextColor(TColor& AColor) const;
  // The first child container control of that name, case-insensitive.
  TdxStatusBarContainerControl* FindContainer(const String& AName) const;

private:
  std::unique_ptr<TdxStatusBarPanels> FPanels;
  TCustomImageList* FImages = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Styles

class TdxStatusBarPanelStyle : public TPersistent {
  VC_DECLARE_CLASS(TdxStatusBarPanelStyle, TPersistent)
public:
  // Made through its class, a style (a program's own among them) is made without arguments and
  // takes the panel it is made for (CreateStatusBarPanelStyle); its own descendants keep the
  // default so that they can be made so too.
  explicit TdxStatusBarPanelStyle(TdxStatusBarPanel* AOwner = nullptr);
  ~TdxStatusBarPanelStyle() override;
  void Assign(TPersistent* Source) override;

  virtual void AdjustTextColor(TColor& AColor, bool Active);
  virtual bool CanBeDeleted() const { return true; }
  virtual bool HasUserWidth() const { return true; }
  virtual void NotifyPanel();
  virtual void ContentRight(TRect& R);
  virtual TColor DefaultColor() const;
  virtual void AssignFrom(TdxStatusBarPanelStyle* Source);
  virtual void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter);
  virtual Integer MinWidth();
  virtual bool UsesAllPanelRect() const { return false; }
  virtual bool NeedsFrame() const { return false; }
  virtual void PanelVisibleChanged() {}
  virtual void RefreshParentFont();
  virtual void RestoreDefaults();

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TColor Color() const { return FColorAssigned ? FColor : DefaultColor(); }
  void SetColor(TColor Value);
  bool IsColorStored() const { return FColorAssigned; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsFontStored() const { return !FParentFont; }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TdxStatusBarPanel* Owner() const { return FOwner; }
  TdxCustomStatusBar* StatusBar() const { return FOwner ? FOwner->StatusBar() : nullptr; }
  // The style forgets its panel (the panel is going away first).
  void DetachPanel() { FOwner = nullptr; }

protected:
  TPersistent* GetOwner() const override { return FOwner; }
  void PanelChanged(bool AllItems = false);

private:
  void FontChanged(TObject* Sender);

  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
  TdxStatusBarPanel* FOwner;
  bool FParentFont = true;
  bool FColorAssigned = false;
  bool FChangingFont = false;
};

class TdxStatusBarTextPanelStyle : public TdxStatusBarPanelStyle {
  VC_DECLARE_CLASS(TdxStatusBarTextPanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarTextPanelStyle(TdxStatusBarPanel* AOwner = nullptr) : TdxStatusBarPanelStyle(AOwner) {}
  void AssignFrom(TdxStatusBarPanelStyle* Source) override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) override;
  void RestoreDefaults() override;

  bool AutoHint() const { return FAutoHint; }
  // At most one text panel of a status bar holds it.
  void SetAutoHint(bool Value);
  TdxStatusBarEllipsisType EllipsisType() const { return FEllipsisType; }
  void SetEllipsisType(TdxStatusBarEllipsisType Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  const TdxStatusBarTextEvent& OnGetText() const { return FOnGetText; }
  void SetOnGetText(const TdxStatusBarTextEvent& Value) { FOnGetText = Value; }

private:
  bool FAutoHint = false;
  TdxStatusBarEllipsisType FEllipsisType = dxetNone;
  Integer FImageIndex = -1;
  TdxStatusBarTextEvent FOnGetText;
};

class TdxStatusBarStateIndicatorPanelStyle;

class TdxStatusBarStateIndicatorItem : public TCollectionItem {
  VC_DECLARE_CLASS(TdxStatusBarStateIndicatorItem, TCollectionItem)
public:
  explicit TdxStatusBarStateIndicatorItem(TCollection* Collection);
  ~TdxStatusBarStateIndicatorItem() override;
  void Assign(TPersistent* Source) override;

  TdxStatusBarStateIndicatorType IndicatorType() const { return FIndicatorType; }
  void SetIndicatorType(TdxStatusBarStateIndicatorType Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TBitmap* IndicatorBitmap() const { return FIndicatorBitmap.get(); }

private:
  void LoadBitmap();
  TdxStatusBarStateIndicatorType FIndicatorType = sitOff;
  bool FVisible = true;
  std::unique_ptr<TBitmap> FIndicatorBitmap;
};

class TdxStatusBarStateIndicators : public TCollection {
  VC_DECLARE_CLASS(TdxStatusBarStateIndicators, TCollection)
public:
  explicit TdxStatusBarStateIndicators(TdxStatusBarStateIndicatorPanelStyle* AOwner);
  TdxStatusBarStateIndicatorItem* Add();
  TdxStatusBarStateIndicatorItem* Items(Integer Index) const;

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

private:
  TdxStatusBarStateIndicatorPanelStyle* FOwner;
};

class TdxStatusBarStateIndicatorPanelStyle : public TdxStatusBarPanelStyle {
  VC_DECLARE_CLASS(TdxStatusBarStateIndicatorPanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* AOwner = nullptr);
  ~TdxStatusBarStateIndicatorPanelStyle() override;
  void AssignFrom(TdxStatusBarPanelStyle* Source) override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) override;
  bool HasUserWidth() const override { return false; }
  Integer MinWidth() override;

  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  TdxStatusBarStateIndicators* Indicators() const { return FIndicators.get(); }
  void SetIndicators(TdxStatusBarStateIndicators* Value) { FIndicators->Assign(Value); }
  void IndicatorsChanged() { PanelChanged(); }

private:
  Integer FSpacing = 4;
  std::unique_ptr<TdxStatusBarStateIndicators> FIndicators;
};

class TdxStatusBarKeyboardStatePanelStyle;

class TdxStatusBarKeyStateAppearance : public TPersistent {
  VC_DECLARE_CLASS(TdxStatusBarKeyStateAppearance, TPersistent)
public:
  TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState AId, Integer ACode, TColor AActiveFontColor,
                                 const String& AActiveCaption, const String& AInactiveCaption,
                                 const TNotifyEvent& AOnChange);
  void Assign(TPersistent* Source) override;

  TdxStatusBarKeyboardState Id() const { return FId; }
  Integer Code() const { return FCode; }
  TColor ActiveFontColor() const { return FActiveFontColor; }
  void SetActiveFontColor(TColor Value);
  TColor InactiveFontColor() const { return FInactiveFontColor; }
  void SetInactiveFontColor(TColor Value);
  const String& ActiveCaption() const { return FActiveCaption; }
  void SetActiveCaption(const String& Value);
  const String& InactiveCaption() const { return FInactiveCaption; }
  void SetInactiveCaption(const String& Value);

private:
  void Changed();
  TdxStatusBarKeyboardState FId;
  Integer FCode;
  TColor FActiveFontColor;
  TColor FInactiveFontColor = clBtnShadow;
  String FActiveCaption;
  String FInactiveCaption;
  TNotifyEvent FOnChange;
};

struct TdxStatusBarKeyboardStateWatchedKey {
  Integer KeyCode;
  Integer KeyState;
};

// Polls the platform's key state of the watched keys every 100 ms and asks the status bar to
// refresh when one of them changed.
class TdxStatusBarKeyboardStateNotifier : public TObject {
public:
  explicit TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* AStatusBar);
  ~TdxStatusBarKeyboardStateNotifier() override;
  void SubscribeKey(Integer AKeyCode);
  void UnSubscribeKey(Integer AKeyCode);
  Integer KeyCount() const { return static_cast<Integer>(FKeys.size()); }
  bool Watches(Integer AKeyCode) const;
  // One poll, as the timer runs it.
  void CheckKeys();

private:
  void TimerTick(TObject* Sender) { (void)Sender; CheckKeys(); }
  TdxCustomStatusBar* FStatusBar;
  std::unique_ptr<TTimer> FTimer;
  std::vector<std::unique_ptr<TdxStatusBarKeyboardStateWatchedKey>> FKeys;
};

class TdxStatusBarKeyboardStatePanelStyle : public TdxStatusBarPanelStyle {
  VC_DECLARE_CLASS(TdxStatusBarKeyboardStatePanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* AOwner = nullptr);
  ~TdxStatusBarKeyboardStatePanelStyle() override;
  void AssignFrom(TdxStatusBarPanelStyle* Source) override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) override;
  bool HasUserWidth() const override { return false; }
  Integer MinWidth() override;
  bool NeedsFrame() const override { return !FFullRect; }
  void RestoreDefaults() override;

  bool FullRect() const { return FFullRect; }
  void SetFullRect(bool Value);
  TdxStatusBarKeyboardStates KeyboardStates() const { return FKeyboardStates; }
  void SetKeyboardStates(TdxStatusBarKeyboardStates Value);
  TdxStatusBarKeyStateAppearance* CapsLockKeyAppearance() const { return FAppearances[0].get(); }
  TdxStatusBarKeyStateAppearance* NumLockKeyAppearance() const { return FAppearances[1].get(); }
  TdxStatusBarKeyStateAppearance* ScrollLockKeyAppearance() const { return FAppearances[2].get(); }
  TdxStatusBarKeyStateAppearance* InsertKeyAppearance() const { return FAppearances[3].get(); }
  TdxStatusBarKeyboardStateNotifier* Notifier() const { return FNotifier.get(); }
  // The rectangles the keys shown take in R, in the order caps, num, scroll, insert.
  std::vector<TRect> KeyRects(const TRect& R, TdxStatusBarPainter* APainter);

private:
  void AppearanceChanged(TObject* Sender) { (void)Sender; PanelChanged(); }
  Integer KeyWidth(TcxCanvas* ACanvas, Integer Index);
  bool FFullRect = false;
  TdxStatusBarKeyboardStates FKeyboardStates{dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert};
  std::unique_ptr<TdxStatusBarKeyStateAppearance> FAppearances[4];
  std::unique_ptr<TdxStatusBarKeyboardStateNotifier> FNotifier;
};

class TdxStatusBarContainerPanelStyle : public TdxStatusBarPanelStyle {
  VC_DECLARE_CLASS(TdxStatusBarContainerPanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* AOwner = nullptr);
  ~TdxStatusBarContainerPanelStyle() override;
  void AssignFrom(TdxStatusBarPanelStyle* Source) override;
  bool CanBeDeleted() const override;
  void DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainter* APainter) override;
  void PanelVisibleChanged() override;

  bool AlignControl() const { return FAlignControl; }
  void SetAlignControl(bool Value);
  TdxStatusBarContainerControl* Container() const { return FContainer; }
  void SetContainer(TdxStatusBarContainerControl* Value);
  // The container is being destroyed.
  void ContainerGone() { FContainer = nullptr; }

private:
  bool FAlignControl = true;
  TdxStatusBarContainerControl* FContainer = nullptr;
};

class TdxStatusBarContainerControl : public TcxControl {
  VC_DECLARE_CLASS(TdxStatusBarContainerControl, TcxControl)
public:
  explicit TdxStatusBarContainerControl(TComponent* AOwner);
  ~TdxStatusBarContainerControl() override;
  TdxStatusBarContainerPanelStyle* PanelStyle() const { return FPanelStyle; }
  void SetPanelStyle(TdxStatusBarContainerPanelStyle* Value) { FPanelStyle = Value; }

protected:
  void Paint() override;

private:
  TdxStatusBarContainerPanelStyle* FPanelStyle = nullptr;
};

// Resource names of the indicator lamps, by type.
const char* dxStatusBarIndicatorResourceName(TdxStatusBarStateIndicatorType AType);
// The registered style classes with their display names; null before start-up.
TcxRegisteredClasses* GetRegisteredStatusBarPanelStyles();
// A new style of the class for the panel, its font following the status bar's by the class's own
// rule once it is whole; nil for a class that is no panel style or cannot be made without arguments.
TdxStatusBarPanelStyle* CreateStatusBarPanelStyle(TClass AClass, TdxStatusBarPanel* APanel);

void InitializedxStatusBar();
void FinalizedxStatusBar();
