// Row painters of the text rows (the value text) and of the toolbar rows (a strip of toggle
// buttons).
#pragma once

#include "NxPropertyItems.h"

class TNxToolbarItem;

class TNxTextItemDisplay : public TNxItemDisplay {
public:
  using TNxItemDisplay::TNxItemDisplay;
  virtual TRect ValueTextRect();
  virtual void PaintValueText();
  void PaintValue() override;
};

class TNxToolbarItemDisplay : public TNxItemDisplay {
public:
  using TNxItemDisplay::TNxItemDisplay;
  Integer PressedButton = -1;
  Integer HotButton = -1;

  virtual void PaintButton(const TRect& R, bool Checked, bool Hot, bool Pressed, Integer Index);
  virtual void PaintValueText();
  void PaintValue() override;
  void PaintBackground() override;
  // Button rectangles and hits, x relative to the value column.
  TRect ButtonRect(Integer Index) const;
  Integer ButtonAt(Integer X) const;
  Integer ClickableButtonAt(Integer X) const;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseLeave() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  TNxToolbarItem* Toolbar() const;
  void InvalidateButton(Integer Index);
};
