// The output settings: the frame with the nine lists of the selected profile, and the dialog
// that hosts it.
#pragma once

#include "Forms.h"
#include "Formats.h"
#include "ObserverWindow.h"

class TFormats;
class TNxInspector;
class TNxTextItem;
class TNxComboBoxItem;
class TNxPropertyItem;

class TFrameOFormat : public TFrame, public TObserverWindow {
  VC_DECLARE_CLASS(TFrameOFormat, TFrame)
public:
  explicit TFrameOFormat(TComponent* AOwner);

  // The catalog to edit; it must be a TFormats (EInvalidCast otherwise).
  void SetFormats(TObject* Value);
  TFormats* Formats() const { return FFormats; }
  // The nine lists from catalog format number FormatIndex, at the format's defaults.
  void FillItems(Integer FormatIndex);
  // Refills from the catalog's selection.
  void ObserverUpdate() override;
  // The items' indexes into the selection (the format is kept).
  void Apply();
  void LoadDefaults();
  // The rows choose among the profile's own values: a typed text that is none of them is refused.
  void OFormatEdit(TObject* Sender, TNxPropertyItem* Item, const String& Value, bool& Accept);

  TNxInspector* OFormat = nullptr;
  TNxTextItem* Video = nullptr;
  TNxComboBoxItem* VCodec = nullptr;
  TNxComboBoxItem* Size = nullptr;
  TNxComboBoxItem* Fps = nullptr;
  TNxComboBoxItem* Aspect = nullptr;
  TNxComboBoxItem* VBitRate = nullptr;
  TNxTextItem* Audio = nullptr;
  TNxComboBoxItem* ACodec = nullptr;
  TNxComboBoxItem* Sample = nullptr;
  TNxComboBoxItem* Channels = nullptr;
  TNxComboBoxItem* ABitRate = nullptr;

private:
  TFormats* FFormats = nullptr;
};

class TFormOSetting : public TForm {
  VC_DECLARE_CLASS(TFormOSetting, TForm)
public:
  explicit TFormOSetting(TComponent* AOwner);

  void OKClick(TObject* Sender);
  void DefaultClick(TObject* Sender);

  TFrameOFormat* OFormat = nullptr;

protected:
  // Default changes the profile at once: the values it had when the dialog opened come back
  // unless the dialog closes by OK, and the rows show them again.
  void DoShow() override;
  void DoHide() override;

private:
  bool FShown = false;
  FormatSelection FOpened{};
};
