// Panels with outer and inner borders in any frame style, three interior styles, a grid, an aligned
// caption and transparency; and group boxes in six styles built on them.
#pragma once

#include "ExtCtrls.h"
#include "RzCommon.h"

// This enum and TRzGroupBoxStyle are both unscoped and share the gs prefix in one namespace, so a
// new style here must not reuse a name from the other, or the header stops compiling.
enum TRzGridStyle { gsDots, gsDottedLines, gsSolidLines };
VC_ENUM_NAMES(TRzGridStyle, "gsDots", "gsDottedLines", "gsSolidLines")

class TRzCustomPanel : public TCustomPanel, public IFrameControllerClient {
  VC_DECLARE_CLASS(TRzCustomPanel, TCustomPanel)
public:
  explicit TRzCustomPanel(TComponent* AOwner);
  ~TRzCustomPanel() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void AdjustClientRect(TRect& Rect) override;

  TAlignmentVertical AlignmentVertical() const { return FAlignmentVertical; }
  virtual void SetAlignmentVertical(TAlignmentVertical Value);
  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor Value);
  TFrameStyleEx BorderInner() const { return FBorderInner; }
  virtual void SetBorderInner(TFrameStyleEx Value);
  TFrameStyleEx BorderOuter() const { return FBorderOuter; }
  virtual void SetBorderOuter(TFrameStyleEx Value);
  TSides BorderSides() const { return FBorderSides; }
  virtual void SetBorderSides(TSides Value);
  TColor BorderHighlight() const { return FBorderHighlight; }
  virtual void SetBorderHighlight(TColor Value);
  TColor BorderShadow() const { return FBorderShadow; }
  virtual void SetBorderShadow(TColor Value);
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor Value);
  Integer FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(Integer Value);
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* Value);
  TRzFrameControllerNotifications FrameControllerNotifications() const { return FFrameControllerNotifications; }
  // Stores the set and does nothing more: no value is fetched from the controller and no repaint
  // is requested at this point.
  void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) {
    FFrameControllerNotifications = Value;
  }
  TRzGradientColorStyle GradientColorStyle() const { return FGradientColorStyle; }
  virtual void SetGradientColorStyle(TRzGradientColorStyle Value);
  TColor GradientColorStart() const { return FGradientColorStart; }
  virtual void SetGradientColorStart(TColor Value);
  TColor GradientColorStop() const { return FGradientColorStop; }
  virtual void SetGradientColorStop(TColor Value);
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  virtual void SetGradientDirection(TGradientDirection Value);
  TColor GridColor() const { return FGridColor; }
  virtual void SetGridColor(TColor Value);
  TRzGridStyle GridStyle() const { return FGridStyle; }
  virtual void SetGridStyle(TRzGridStyle Value);
  Word GridXSize() const { return FGridXSize; }
  virtual void SetGridXSize(Word Value);
  Word GridYSize() const { return FGridYSize; }
  virtual void SetGridYSize(Word Value);
  bool ShowGrid() const { return FShowGrid; }
  virtual void SetShowGrid(bool Value);
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  Integer TextMargin() const { return FTextMargin; }
  virtual void SetTextMargin(Integer Value);
  bool WordWrap() const { return FWordWrap; }
  virtual void SetWordWrap(bool Value);
  TRzVisualStyle VisualStyle() const { return FVisualStyle; }
  virtual void SetVisualStyle(TRzVisualStyle Value);
  bool ShowDockClientCaptions() const { return FShowDockClientCaptions; }
  // Changes the flag without invalidating, so a dock site already on screen keeps its picture
  // until something else repaints it.
  void SetShowDockClientCaptions(bool Value) { FShowDockClientCaptions = Value; }
  const TNotifyEvent& OnPaint() const { return FOnPaint; }
  void SetOnPaint(const TNotifyEvent& Value) { FOnPaint = Value; }
  const TConstrainedResizeEvent& OnConstrainedResize() const { return FOnConstrainedResize; }
  void SetOnConstrainedResize(const TConstrainedResizeEvent& Value) { FOnConstrainedResize = Value; }

  void RefreshFromController() override;

protected:
  IDockManager* CreateDockManager() override;
  // Hands the work to the virtual PaintControl. A descendant changes the drawing by overriding
  // PaintControl, as TRzCustomGroupBox does, and leaves this method alone.
  void Paint() override { PaintControl(); }
  virtual void PaintControl();
  virtual TPoint MouseClientPos();
  // R comes in by value and the inset rectangle is the return value, so a caller that ignores the
  // result loses the insets.
  virtual TRect ApplyBorderInsets(TRect R, bool IncludeBorderWidth);
  // Starts at the panel's own origin, with right and bottom exclusive in the usual Windows manner:
  // a panel 185 wide and 41 high gives {0, 0, 185, 41}. Being virtual, it lets a descendant paint
  // into a smaller area.
  virtual TRect PaintBounds() { return TRect{0, 0, Width(), Height()}; }
  // Both colours travel by reference, so the method answers by writing into the caller's
  // variables.
  virtual void GradientColors(TColor& Start, TColor& Stop);
  virtual void DrawCaption(TRect R);
  virtual void DrawGrid(const TRect& R);
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler& Filer) override;
  void MouseEnter() override;
  // The four limits are references: an override can tighten or loosen them for the caller by
  // writing new values.
  void ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight) override;
  // Erasing a transparent panel shows the parent's image, when FullRepaint allows it.
  virtual void EraseTransparent(HDC DC);
  // Takes the rectangle by reference, unlike ApplyBorderInsets, so the caller must be ready to
  // find R changed afterwards. It is not virtual; PaintControl is the place for a descendant to
  // step in.
  void PaintFrameAndInterior(TRect& R);

private:
  void RecordChildStates(bool Enabling);
  TAlignmentVertical FAlignmentVertical = avCenter;
  TFrameStyleEx FBorderInner = fsNone, FBorderOuter = fsRaised;
  TSides FBorderSides = sdAllSides;
  TColor FBorderColor = clBtnFace, FBorderHighlight = clBtnHighlight, FBorderShadow = clBtnShadow;
  TColor FFlatColor = clBtnShadow;
  Integer FFlatColorAdjustment = 30;
  TRzVisualStyle FVisualStyle = vsWinXP;
  TRzGradientColorStyle FGradientColorStyle = gcsSystem;
  TColor FGradientColorStart = clWhite, FGradientColorStop = clBtnFace;
  TGradientDirection FGradientDirection = gdHorizontalEnd;
  TColor FGridColor = clBtnShadow;
  TRzGridStyle FGridStyle = gsDots;
  // An unsigned type rules out a negative spacing but not zero, and a loop that advances by these
  // values needs them above zero to end.
  Word FGridXSize = 8, FGridYSize = 8;
  bool FShowGrid = false;
  bool FTransparent = false;
  Integer FTextMargin = 0;
  bool FWordWrap = true;
  bool FShowDockClientCaptions = true;
  // Starts out null and is freed with the panel by its unique_ptr, so code that reads it must
  // first check that a list exists.
  std::unique_ptr<TStringList> FEnabledList;  // "1"/"0" per child while disabled
  TNotifyEvent FOnPaint;
  TConstrainedResizeEvent FOnConstrainedResize;
  // A plain pointer that the panel does not free. Null means that no controller is attached, which
  // is the state after construction.
  TRzFrameController* FFrameController = nullptr;
  // Begins with the full set, so a newly attached controller is not filtered until the set is
  // narrowed.
  TRzFrameControllerNotifications FFrameControllerNotifications = AllFrameControllerNotifications();
};

// The dock manager of a panel that is a dock site: grabbers with the docked control's caption and
// a close cross, in the caption colours of the focus.
class TRzPanelDockManager : public TDockTree {
public:
  explicit TRzPanelDockManager(TRzCustomPanel* Panel);
  ~TRzPanelDockManager() override;

protected:
  void PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect) override;

private:
  // A plain pointer back to the dock site; the manager does not free the panel.
  TRzCustomPanel* FPanel;
  // Both fonts belong to the manager and go with it.
  std::unique_ptr<TFont> FCaptionFont, FCloseFont;
  TWndMethod FOldWndProc;
};

// Adds no state or behaviour: the constructor just forwards, and painting and defaults come from
// TRzCustomPanel. Shared changes belong there, so that the group boxes get them too.
class TRzPanel : public TRzCustomPanel {
  VC_DECLARE_CLASS(TRzPanel, TRzCustomPanel)
public:
  explicit TRzPanel(TComponent* AOwner) : TRzCustomPanel(AOwner) {}
};

// These names live in the same scope as those of TRzGridStyle, so the two lists must stay free of
// duplicates.
enum TRzGroupBoxStyle { gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline };
VC_ENUM_NAMES(TRzGroupBoxStyle, "gsStandard", "gsCustom", "gsTopLine", "gsFlat", "gsBanner", "gsUnderline")

class TRzCustomGroupBox : public TRzCustomPanel {
  VC_DECLARE_CLASS(TRzCustomGroupBox, TRzCustomPanel)
public:
  explicit TRzCustomGroupBox(TComponent* AOwner);
  void AdjustClientRect(TRect& Rect) override;
  TRzGroupBoxStyle GroupStyle() const { return FGroupStyle; }
  virtual void SetGroupStyle(TRzGroupBoxStyle Value);
  void RefreshFromController() override;
  // The caption's rectangle for the style, empty for gsCustom or no caption.
  TRect CaptionRect();

protected:
  // The inherited Paint calls this through the virtual table, which is how the group styles
  // replace the plain panel's drawing without a Paint of their own.
  void PaintControl() override;
  void Dispatch(TMessage& Message) override;
  void EraseTransparent(HDC DC) override;

private:
  // A group box starts flat, while the inherited outer border field is initialised to fsRaised;
  // the two settings are separate fields and both need a look when the default appearance changes.
  TRzGroupBoxStyle FGroupStyle = gsFlat;
};

// The concrete group box: its constructor forwards and the styles are handled in
// TRzCustomGroupBox.
class TRzGroupBox : public TRzCustomGroupBox {
  VC_DECLARE_CLASS(TRzGroupBox, TRzCustomGroupBox)
public:
  explicit TRzGroupBox(TComponent* AOwner) : TRzCustomGroupBox(AOwner) {}
};

void InitializeRzPanel();
