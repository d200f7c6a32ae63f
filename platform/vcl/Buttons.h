// Button drawing of the class library: the layouts and styles of glyph buttons, the classic
// push-button face, and the push button with a picture.
#pragma once

#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"

#include <memory>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
VC_ENUM_NAMES(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
VC_ENUM_NAMES(TButtonStyle, "bsAutoDetect", "bsWin31", "bsNew")

// The class library draws new-style (one-pixel bevel) controls on this system.
inline bool NewStyleControls() { return true; }

// A push-button face on Client: a black ring when focused (or an old-style button), the bevel of
// BevelWidth pixels (sunken while down), the face filled; answers the face inside the bevel.
// An old-style rounded button leaves its four corner pixels alone.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, Integer BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused);

// A push button with a picture: the window draws nothing itself (owner-drawn) and the control
// paints the face, the glyph (its transparent colour left out) and the caption beside it. A
// disabled glyph shows embossed in the button's shadow colours.
class TBitBtn : public TButton {
  VC_DECLARE_CLASS(TBitBtn, TButton)
public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  TBitmap* Glyph() const { return FGlyph.get(); }
  // Copies the picture; null empties it.
  void SetGlyph(TBitmap* Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // Pixels between the glyph and the caption.
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  // The window stays owner-drawn; the default frame is drawn with the face.
  void SetButtonStyle(bool ADefault) override;

private:
  void DrawItem(const DRAWITEMSTRUCT& Item);
  std::unique_ptr<TBitmap> FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FSpacing = 4;
  bool FDefaultFrame = false;
};
