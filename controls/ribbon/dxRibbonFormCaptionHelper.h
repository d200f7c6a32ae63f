// The ribbon form's caption: the ribbon paints its form's title band in its colour scheme with the
// system buttons (close, help, maximize or restore, minimize or restore), hot-tracks and presses
// them, turns clicks into system commands, opens the system menu on a right click and gives the
// form its rounded window region. Also the form's side of attaching a helper.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "dxRibbon.h"

#include <memory>

// What the helper knows of its form; compared as a whole.
struct TdxRibbonFormCaptionData {
  bool Active = false;
  TRect Bounds{};  // the window rectangle moved to (0, 0)
  TFormBorderStyle Border = bsSizeable;
  HWND Handle = nullptr;
  Byte State = 0;  // 0 normal, 1 minimized, 2 maximized
  TFormStyle Style = fsNormal;
  bool DontUseAero = false;
  bool operator==(const TdxRibbonFormCaptionData& O) const {
    return Active == O.Active && Bounds == O.Bounds && Border == O.Border && Handle == O.Handle &&
           State == O.State && Style == O.Style && DontUseAero == O.DontUseAero;
  }
};

// Button indexes 0 close, 1 minimize, 2 maximize, 3 help; identifiers are index + 1, 0 none.
enum : Byte { dxrfbClose = 1, dxrfbMinimize = 2, dxrfbMaximize = 3, dxrfbHelp = 4 };

class TdxRibbonFormCaptionHelper : public TObject {
public:
  explicit TdxRibbonFormCaptionHelper(TdxCustomRibbon* ARibbon);
  ~TdxRibbonFormCaptionHelper() override;

  void Recalculate();
  void RecalculateAndCheck();
  void SetFormData(const TdxRibbonFormCaptionData& AData);
  // Bit i for button index i.
  void SetSystemButtons(Byte AButtons);
  // Into the canvas; without one on the ribbon's window: while the ribbon paints, on its canvas,
  // which then paints nothing more over the caption.
  void PaintCaption(TcxCanvas* ACanvas = nullptr);

  virtual void CalcSystemButtonRects();
  virtual void CalcIconRects();
  virtual void CalcTextRect();
  // A new region the caller owns; none when minimized.
  virtual HRGN ApplicationButtonRegion();
  virtual TRect CaptionBounds();
  virtual HRGN CaptionBandRegion();
  virtual void HookedWndProc(TMessage& Message);
  virtual void CaptionText(String& AText);
  virtual void FrameSizes(Integer& ALeft, Integer& ATop, Integer& ARight, Integer& ABottom);
  virtual Integer CaptionHeight();
  virtual void HitTest(TMessage& Message);
  // A new region the caller owns; none when the ribbon sits on no form with a window.
  virtual HRGN WindowRegion();
  virtual bool IsInCaption(const TPoint& P);
  // Button 0 is the left, 1 the right mouse button; points in screen coordinates.
  virtual bool MouseDown(const TPoint& P, Integer AButton);
  virtual bool MouseUp(const TPoint& P, Integer AButton);
  // Tracks the form's system menu at the screen point: the chosen command, 0 when dismissed.
  virtual UINT TrackSystemMenu(const TPoint& P);

  bool UsesGlass() const;
  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  const TdxRibbonFormCaptionData& FormData() const { return FFormData; }
  Byte SystemButtons() const { return FSystemButtons; }
  const TRect& ButtonRect(Integer AIndex) const { return FButtonRects[AIndex]; }
  const TRect& ButtonsArea() const { return FButtonsArea; }
  const TRect& SysMenuRect() const { return FSysMenuRect; }
  const TRect& IconRect() const { return FIconRect; }
  const TRect& TextRect() const { return FTextRect; }
  Byte HotButton() const { return FHotButton; }
  Byte PressedButton() const { return FPressedButton; }
  TTimer* MouseTimer() const { return FTimer.get(); }
  // The caption band (form coordinates), without the side frames, and that without the
  // application button; owned by the helper.
  HRGN Region(Integer AIndex) const { return FRegions[AIndex]; }
  // The painter's state of a button for painting.
  Integer ButtonState(Integer AIndex) const;
  Integer ButtonKind(Integer AIndex) const;

protected:
  // The button under a point in ribbon client coordinates; 0 none.
  Byte ButtonAt(const TPoint& P) const;
  void RepaintButtons();

private:
  HWND FormHandle() const { return FFormData.Handle; }
  bool IsMinimized() const { return FFormData.State == 1; }
  bool IsMaximized() const { return FFormData.State == 2; }
  bool IsRibbonReady() const;
  TRect FormClientRect() const;
  void FreeRegions();
  void CalcRegions();
  void SetHotButton(Byte Value);
  void PainterFormData(TdxRibbonFormData& AData) const;
  // The caption and buttons straight on the canvas, clipped to the caption without the side frames.
  void PaintDirect(TcxCanvas* ACanvas);
  // The canvas paints nothing more over the caption.
  void ExcludeCaption(TcxCanvas* ACanvas);
  // Through the caption bitmap.
  void PaintInto(TcxCanvas* ACanvas);
  void TimerTick(TObject* Sender);

  TdxCustomRibbon* FRibbon;
  Byte FSystemButtons = 0;
  TRect FButtonsArea{};
  TRect FCaptionRect{};
  HRGN FRegions[3]{};
  std::unique_ptr<TBitmap> FBitmap;
  TdxRibbonFormCaptionData FFormData;
  TWndMethod FPrevWndProc;
  TRect FButtonRects[4]{};
  TRect FSysMenuRect{};
  TRect FIconRect{};
  TRect FTextRect{};
  Byte FHotButton = 0;
  Byte FPressedButton = 0;
  bool FCapture = false;
  bool FClientDrawing = false;
  std::unique_ptr<TTimer> FTimer;
};

// The form's side: what a ribbon form does when its ribbon attaches (or, with nil, detaches) a
// caption helper. It fills the helper's form data, recalculates its frame and redraws, and hands
// the border icons the form's border shows to the helper as its system buttons.
void dxRibbonFormAttachCaptionHelper(TCustomForm* AForm, TdxRibbonFormCaptionHelper* AHelper);
// The form's description as the helper keeps it.
TdxRibbonFormCaptionData dxRibbonFormCaptionData(TCustomForm* AForm);
// Left, top, right and bottom widths of the platform's frame of a form window, its caption left
// out of the top; none for a minimized window.
TRect FormFrameSizes(HWND AWnd);
// The unit's start-up and shutdown: buffered painting is set up by the first and let go by the last.
void InitializedxRibbonFormCaptionHelper();
void FinalizedxRibbonFormCaptionHelper();

// A form that hosts a ribbon drawing its caption answers this.
class IdxRibbonForm {
public:
  virtual ~IdxRibbonForm() = default;
  virtual void RibbonCaptionHelperChanged(TdxRibbonFormCaptionHelper* AHelper) = 0;
};
