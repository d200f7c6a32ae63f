// How the commands list of the customizing dialog draws each command: as the bars of the manager's
// look would show it in a menu. One painter object per look, without state.
#pragma once

#include "Graphics.h"

class TdxBarItem;
class TdxBarManager;

class TdxBarCustomizingFormPainter {
public:
  virtual ~TdxBarCustomizingFormPainter() = default;
  virtual void DrawEditCaption(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item);
  virtual void DrawEditFrame(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item);
  virtual void DrawEditBox(TCanvas* C, TRect R, bool HasButton, bool Selected, TdxBarItem* Item);
  virtual void DrawCaptionText(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item, const String& Text);
  virtual void DrawEditContent(TCanvas* C, TRect R, bool Selected, TdxBarItem* Item);
  virtual void DrawSubMenuArrow(TCanvas* C, Integer X, bool Selected, Integer Y);
  virtual TColor EntryBackgroundColor(bool Selected, TdxBarItem* Item);
  virtual void DrawCommandEntry(TCanvas* C, TRect R, bool Selected, const String& Caption, TdxBarItem* Item);
  virtual void DrawDropDownButton(TCanvas* C, TdxBarItem* Item, bool Selected, TRect R);
  virtual void DrawEditCommandEntry(TCanvas* C, TRect R, bool Selected, bool HasButton, TdxBarItem* Item);
  virtual void DrawFocusFrame(TCanvas* C, TRect R, TdxBarItem* Item);
  virtual TColor EntryTextColor(bool Selected);
  virtual TColor SpareBackgroundColor();
  virtual Integer DropDownButtonWidth();

protected:
  // The glyph of an item centred in Area; Flat draws it the way flat bars do, Brush null keeps
  // the pixels under it.
  static void DrawItemGlyph(TCanvas* C, const TRect& Area, TdxBarItem* Item, bool Selected, bool Flat, bool UseBrush);
};

class TdxBarCustomizingFormStandardPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawFocusFrame(TCanvas* C, TRect R, TdxBarItem* Item) override;
};

class TdxBarCustomizingFormFlatPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawEditFrame(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item) override;
  void DrawCaptionText(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item, const String& Text) override;
  TColor EntryBackgroundColor(bool Selected, TdxBarItem* Item) override;
  void DrawCommandEntry(TCanvas* C, TRect R, bool Selected, const String& Caption, TdxBarItem* Item) override;
  void DrawDropDownButton(TCanvas* C, TdxBarItem* Item, bool Selected, TRect R) override;
  void DrawFocusFrame(TCanvas*, TRect, TdxBarItem*) override {}
  TColor EntryTextColor(bool Selected) override;

protected:
  // The image square of an unselected entry, the frame of a drop part and of a selected entry.
  virtual void FillImageSquare(TCanvas* C, const TRect& R);
  virtual void FrameDropPart(TCanvas* C, const TRect& R, bool Selected);
  virtual void FrameSelection(TCanvas* C, const TRect& R);
  virtual bool GlyphOnBrush() const { return true; }
};

class TdxBarCustomizingFormOffice11Painter : public TdxBarCustomizingFormFlatPainter {
public:
  void DrawEditFrame(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item) override;
  void DrawCaptionText(TCanvas* C, TRect& R, bool Selected, TdxBarItem* Item, const String& Text) override;
  TColor EntryBackgroundColor(bool Selected, TdxBarItem* Item) override;
  void DrawDropDownButton(TCanvas* C, TdxBarItem* Item, bool Selected, TRect R) override;
  TColor EntryTextColor(bool Selected) override;
  TColor SpareBackgroundColor() override;

protected:
  void FillImageSquare(TCanvas* C, const TRect& R) override;
  void FrameDropPart(TCanvas* C, const TRect& R, bool Selected) override;
  void FrameSelection(TCanvas* C, const TRect& R) override;
  bool GlyphOnBrush() const override { return false; }
};

// The painter of the manager's current bar look: the Office 11 and flat looks have their own,
// every other look (standard, enhanced, skinned) the standard one.
TdxBarCustomizingFormPainter* CustomizingPainterFor(TdxBarManager* ABarManager);
