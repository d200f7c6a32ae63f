// The masked edit: an edit whose text follows an edit mask such as "!00:00:00.000;1;_" (the mask,
// whether literals are kept in Text, the character shown for blanks). Typing overwrites, literals
// are skipped, and leaving an incomplete text raises EDBEditError and keeps the focus; Escape
// abandons the changes.
#pragma once

#include "StdCtrls.h"

VC_DECLARE_EXCEPTION(EDBEditError, Exception)

using TEditMask = String;

// Puts Value into the mask's positions and answers the edit text (blanks as the mask's blank).
String FormatMaskText(const TEditMask& EditMask, const String& Value);

class TCustomMaskEdit : public TCustomEdit {
  VC_DECLARE_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const TEditMask& EditMask() const { return FEditMask; }
  void SetEditMask(const TEditMask& Value);
  bool IsMasked() const { return !FPositions.empty(); }
  // The text with literals and blank characters, as shown.
  String EditText() const;
  void SetEditText(const String& Value);
  // Checks the text against the mask; raises EDBEditError (after a beep) and keeps the focus.
  virtual void ValidateEdit();
  // Back to the text from before the changes.
  void Reset();

protected:
  struct TMaskPos {
    char Kind = 0;  // 0: a literal; else the mask character
    char Literal = 0;
    int Case = 0;  // 1 upper, 2 lower
  };
  String GetText() const override;
  void SetTextInternal(const String& Value) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  virtual void ValidateError();
  void Dispatch(TMessage& Message) override;

private:
  bool CharOk(size_t Pos, char& Ch) const;
  void Blank(String& Text, size_t From, size_t To) const;
  size_t NextInput(size_t Pos) const;
  void Put(const String& Text, size_t Caret);
  TEditMask FEditMask;
  std::vector<TMaskPos> FPositions;
  bool FSaveLiterals = true;
  char FBlank = '_';
  String FOldValue;  // the edit text on entry, for Escape
  bool FReEnter = false;  // the focus comes back after a failed check: keep FOldValue
};

class TMaskEdit : public TCustomMaskEdit {
  VC_DECLARE_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};
