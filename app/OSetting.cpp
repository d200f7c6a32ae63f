/*
 * Lets the user change the selected profile through rows whose line positions are the catalog's
 * indexes. ObserverUpdate sets the rows from the catalog's selection, and Apply writes their
 * indexes back to it. The dialog around the frame keeps the selection it opened with, so that
 * closing by anything but OK can undo a Default that has already reached the catalog. The catalog
 * must be set before FillItems, Apply or LoadDefaults runs.
 */
#include "OSetting.h"

#include "Formats.h"

#include "NxInspector.h"
#include "NxPropertyItemClasses.h"

VC_IMPLEMENT_CLASS(TFrameOFormat) {
  using T = TFrameOFormat;
  c.Field("OFormat", &T::OFormat);
  c.Field("Video", &T::Video);
  c.Field("VCodec", &T::VCodec);
  c.Field("Size", &T::Size);
  c.Field("Fps", &T::Fps);
  c.Field("Aspect", &T::Aspect);
  c.Field("VBitRate", &T::VBitRate);
  c.Field("Audio", &T::Audio);
  c.Field("ACodec", &T::ACodec);
  c.Field("Sample", &T::Sample);
  c.Field("Channels", &T::Channels);
  c.Field("ABitRate", &T::ABitRate);
  c.Method("OFormatEdit", &T::OFormatEdit);
}

TFrameOFormat::TFrameOFormat(TComponent* AOwner) : TFrame(AOwner) {}

// Null is accepted and detaches the frame, after which ObserverUpdate does nothing. A wrong type
// throws before FFormats changes, so the earlier catalog stays.
void TFrameOFormat::SetFormats(TObject* Value) {
  auto* formats = dynamic_cast<TFormats*>(Value);
  if (Value && !formats) throw EInvalidCast("Invalid class typecast");
  FFormats = formats;
}

void TFrameOFormat::FillItems(Integer FormatIndex) {
  TXMLFormatType f = FFormats->Catalog().Format(FormatIndex);
  TXMLVideoType video = f.Video();
  TXMLAudioType audio = f.Audio();
  // Each list is replaced whole, in catalog order and with no line skipped, because a line's
  // position is the index that Apply stores.
  auto fill = [](TNxComboBoxItem* item, auto&& add) {
    item->Lines()->BeginUpdate();
    item->Lines()->Clear();
    add(item->Lines());
    item->Lines()->EndUpdate();
  };
  fill(VCodec, [&](TStrings* l) {
    for (Integer i = 0; i < video.Codec().Count(); ++i) l->Add(video.Codec()[i].Name());
  });
  // An audio-only profile has a first video codec of ID 0: its video rows are off but keep their
  // lines.
  const bool hasVideo = video.Codec().Count() > 0 && video.Codec()[0].ID() != 0;
  for (TNxComboBoxItem* item : {Aspect, Fps, Size, VBitRate, VCodec}) item->SetEnabled(hasVideo);
  fill(Size, [&](TStrings* l) {
    for (Integer i = 0; i < video.Size().Count(); ++i) l->Add(video.Size()[i].Name());
  });
  fill(Fps, [&](TStrings* l) {
    for (Integer i = 0; i < video.Fps().Count(); ++i) l->Add(video.Fps()[i].Name());
  });
  fill(Aspect, [&](TStrings* l) {
    for (Integer i = 0; i < video.Aspect().Count(); ++i) l->Add(video.Aspect()[i].Name());
  });
  fill(VBitRate, [&](TStrings* l) {
    for (Integer i = 0; i < video.BitRate().Count(); ++i) l->Add(IntToStr(video.BitRate()[i]));
  });
  // A format has a single audio codec, so this row has one line and Apply does not read it.
  fill(ACodec, [&](TStrings* l) { l->Add(audio.Codec().Name()); });
  ACodec->SetItemIndex(0);
  fill(Sample, [&](TStrings* l) {
    for (Integer i = 0; i < audio.SampleRate().Count(); ++i) l->Add(IntToStr(audio.SampleRate()[i]));
  });
  fill(Channels, [&](TStrings* l) {
    for (Integer i = 0; i < audio.Channels().Count(); ++i) l->Add(audio.Channels()[i].Name());
  });
  fill(ABitRate, [&](TStrings* l) {
    for (Integer i = 0; i < audio.BitRate().Count(); ++i) l->Add(IntToStr(audio.BitRate()[i]));
  });
  // The indexes come after the lines they point at; set earlier, they would refer to the previous
  // format's lists.
  VCodec->SetItemIndex(0);
  Size->SetItemIndex(video.DefSize());
  Fps->SetItemIndex(video.DefFps());
  Aspect->SetItemIndex(video.DefAspect());
  VBitRate->SetItemIndex(video.DefBitRate());
  Sample->SetItemIndex(audio.DefSampleRate());
  Channels->SetItemIndex(audio.DefChannels());
  ABitRate->SetItemIndex(audio.DefBitRate());
}

void TFrameOFormat::ObserverUpdate() {
  if (!FFormats) return;
  const FormatSelection s = FFormats->GetSelection();
  // FillItems also selects the format's defaults, so it must run before the stored indexes are
  // set: with a default Size of 1 and a stored 3, the row goes to 1 and ends at 3.
  FillItems(s.Format);
  VCodec->SetItemIndex(s.VCodec);
  Size->SetItemIndex(s.Size);
  Fps->SetItemIndex(s.Fps);
  Aspect->SetItemIndex(s.Aspect);
  VBitRate->SetItemIndex(s.VBitrate);
  Sample->SetItemIndex(s.SampleRate);
  Channels->SetItemIndex(s.Channels);
  ABitRate->SetItemIndex(s.ABitrate);
}

void TFrameOFormat::Apply() {
  // Starting from the current selection carries over Format, which no row holds.
  FormatSelection s = FFormats->GetSelection();
  s.VCodec = VCodec->ItemIndex();
  s.Size = Size->ItemIndex();
  s.VBitrate = VBitRate->ItemIndex();
  s.Fps = Fps->ItemIndex();
  s.Aspect = Aspect->ItemIndex();
  s.ABitrate = ABitRate->ItemIndex();
  s.SampleRate = Sample->ItemIndex();
  s.Channels = Channels->ItemIndex();
  FFormats->SetSelection(s);
}

void TFrameOFormat::LoadDefaults() { FFormats->LoadDefaults(); }

void TFrameOFormat::OFormatEdit(TObject*, TNxPropertyItem* Item, const String& Value, bool& Accept) {
  // Each row stands for an index into the catalog: a text of the user's has none.
  if (auto* row = dynamic_cast<TNxComboBoxItem*>(Item)) Accept = Accept && row->Lines()->IndexOf(Value) >= 0;
}

VC_IMPLEMENT_CLASS(TFormOSetting) {
  c.Field("OFormat", &TFormOSetting::OFormat);
  c.Method("OKClick", &TFormOSetting::OKClick);
  c.Method("DefaultClick", &TFormOSetting::DefaultClick);
}

TFormOSetting::TFormOSetting(TComponent* AOwner) : TForm(AOwner) {}

void TFormOSetting::OKClick(TObject*) { OFormat->Apply(); }

void TFormOSetting::DefaultClick(TObject*) { OFormat->LoadDefaults(); }

void TFormOSetting::DoShow() {
  if (OFormat && OFormat->Formats()) {
    // Taken before the user can press Default, so DoHide has the opening values to bring back.
    FOpened = OFormat->Formats()->GetSelection();
    FShown = true;
  }
  TForm::DoShow();
}

void TFormOSetting::DoHide() {
  TForm::DoHide();
  if (FShown && ModalResult() != mrOk && OFormat && OFormat->Formats()) {
    // The rows shown next time are the values in effect, not the ones left unapplied: an open
    // editor is dropped unapplied and the rows are filled again from the profile.
    OFormat->OFormat->EndEditing();
    // With the catalog still at its opening values only the rows can differ, so they are refilled
    // directly. Once Default has changed it, the opening selection is written back instead.
    if (OFormat->Formats()->GetSelection() == FOpened)
      OFormat->ObserverUpdate();
    else
      OFormat->Formats()->SetSelection(FOpened);
  }
  // Cleared on every hide, so a later hide restores only what its own DoShow recorded.
  FShown = false;
}
