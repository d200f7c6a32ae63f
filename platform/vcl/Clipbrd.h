// The clipboard object of the class library: text, and pictures exchanged as device-independent
// bitmaps through the window layer's clipboard.
#pragma once

#include "Graphics.h"
#include "WinUser.h"

// Answered by HasFormat when the clipboard holds any picture a TPicture can take.
constexpr UINT CF_PICTURE = 0xC1F0;

class TClipboard : public TPersistent {
  VC_DECLARE_CLASS(TClipboard, TPersistent)
public:
  TClipboard() = default;
  bool HasFormat(UINT Format) const;
  String AsText() const { return GetClipboardText(); }
  void SetAsText(const String& Value) { SetClipboardText(Value); }
  void Clear();
  // A picture or graphic goes onto the clipboard as a bitmap; text sources as text.
  void Assign(TPersistent* Source) override;

protected:
  // A picture takes a bitmap, a bitmap its pixels; nothing changes when the clipboard holds none.
  void AssignTo(TPersistent* Dest) override;
};

// The application's clipboard, made on first use.
TClipboard* Clipboard();
void FinalizeClipbrd();
