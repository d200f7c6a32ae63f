#include "Formats.h"

#include "Exception.h"

#include <algorithm>
#include <limits>

namespace {
// The embedded catalog stream lives until the delegated constructor has read it.
TStream& Lvalue(TStream&& stream) { return stream; }
}  // namespace

TFormats::TFormats(const String& filter) : TFormats(filter, Lvalue(TResourceStream(nullptr, 101, "XML"))) {}

TFormats::TFormats(const String& filter, TStream& catalog) {
  FDocument = std::make_shared<TXMLDocument>();
  try {
    FDocument->LoadFromStream(&catalog);
    FCatalog = GetFormats(FDocument.get());
    FilterFormats(filter);
  } catch (...) {
    throw FinalException(::Format("Lost or breaken configure file %s", {"XMLFormats.xml"}));
  }
  FIni = std::make_unique<TFormatsIni>();
  FSelection.Format = FIni->ReadFormat();
  // A stored profile that the catalog no longer has must not stop the program from starting;
  // the options stored with it belong to another profile's lists, so the first one starts at
  // its defaults.
  const bool known = FSelection.Format >= 0 && FSelection.Format < FCatalog.Count();
  if (!known) FSelection.Format = 0;
  LoadDefaults();
  if (known) RestoreOptions();
  FStartSelection = FSelection;
}

TFormats::~TFormats() {
  try {
    ReplaceUnreadableSettings();
    FIni->WriteFormat(FSelection.Format);
    FIni->WriteVCodec(FSelection.VCodec);
    FIni->WriteVBitrate(FSelection.VBitrate);
    FIni->WriteSize(FSelection.Size);
    FIni->WriteFps(FSelection.Fps);
    FIni->WriteAspect(FSelection.Aspect);
    FIni->WriteABitrate(FSelection.ABitrate);
    FIni->WriteSampleRate(FSelection.SampleRate);
    FIni->WriteChannels(FSelection.Channels);
    const FormatSelection& f = FSelection;
    CheckSettingsWritten("Formats", {{"Format", IntToStr(f.Format)}, {"VCodec", IntToStr(f.VCodec)},
                                     {"VBitrate", IntToStr(f.VBitrate)}, {"Size", IntToStr(f.Size)},
                                     {"Fps", IntToStr(f.Fps)}, {"Aspect", IntToStr(f.Aspect)},
                                     {"ABitrate", IntToStr(f.ABitrate)}, {"SampleRate", IntToStr(f.SampleRate)},
                                     {"Channels", IntToStr(f.Channels)}});
  } catch (Exception& e) {
    // the shutdown goes on; the program says once that the settings are lost, if any were changed
    if (FSelection != FStartSelection) NoteSettingsNotSaved(e.Message());
  } catch (...) {
    if (FSelection != FStartSelection) NoteSettingsNotSaved(String());
  }
}

void TFormats::RestoreOptions() {
  // Stored option indexes replace the defaults when they lie inside their lists; a negative or
  // out-of-range value (from a changed catalog or an edited file) keeps the profile's default.
  IXMLFormatType profile = FCatalog.Format(FSelection.Format);
  IXMLVideoType video = profile.Video();
  IXMLAudioType audio = profile.Audio();
  struct Option {
    Integer stored;
    Integer count;
    Integer& target;
  } options[] = {
      {FIni->ReadVCodec(), video.Codec().Count(), FSelection.VCodec},
      {FIni->ReadVBitrate(), video.BitRate().Count(), FSelection.VBitrate},
      {FIni->ReadSize(), video.Size().Count(), FSelection.Size},
      {FIni->ReadFps(), video.Fps().Count(), FSelection.Fps},
      {FIni->ReadAspect(), video.Aspect().Count(), FSelection.Aspect},
      {FIni->ReadABitrate(), audio.BitRate().Count(), FSelection.ABitrate},
      {FIni->ReadSampleRate(), audio.SampleRate().Count(), FSelection.SampleRate},
      {FIni->ReadChannels(), audio.Channels().Count(), FSelection.Channels},
  };
  for (Option& o : options)
    if (o.stored >= 0 && o.stored < o.count) o.target = o.stored;
}

void TFormats::SetSelection(const FormatSelection& selection) {
  FSelection = selection;
  Notify();
}

void TFormats::LoadDefaults() {
  IXMLFormatType profile = FCatalog.Format(FSelection.Format);
  IXMLVideoType video = profile.Video();
  IXMLAudioType audio = profile.Audio();
  // A default the catalog gives past its own list is not one either: the nearest entry is.
  auto inList = [](Integer index, Integer count) { return count > 0 ? std::clamp(index, 0, count - 1) : index; };
  FSelection.VCodec = 0;
  FSelection.Size = inList(video.DefSize(), video.Size().Count());
  FSelection.VBitrate = inList(video.DefBitRate(), video.BitRate().Count());
  FSelection.Fps = inList(video.DefFps(), video.Fps().Count());
  FSelection.Aspect = inList(video.DefAspect(), video.Aspect().Count());
  FSelection.ABitrate = inList(audio.DefBitRate(), audio.BitRate().Count());
  FSelection.SampleRate = inList(audio.DefSampleRate(), audio.SampleRate().Count());
  FSelection.Channels = inList(audio.DefChannels(), audio.Channels().Count());
  Notify();
}

FormatDetail TFormats::GetDetail(const FormatSelection& selection) const {
  FormatDetail d;
  IXMLFormatType profile = FCatalog.Format(selection.Format);
  IXMLGeneralType general = profile.General();
  IXMLVideoType video = profile.Video();
  IXMLAudioType audio = profile.Audio();
  d.OutFormat = general.OutFormat();
  d.FileExt = general.FileExt();
  IXMLSizeType size = video.Size()[selection.Size];
  d.Width = size.Width();
  d.Height = size.Height();
  IXMLFpsType fps = video.Fps()[selection.Fps];
  d.FpsDen = fps.Den();
  d.FpsNum = fps.Num();
  IXMLAspectType aspect = video.Aspect()[selection.Aspect];
  d.AspectDen = aspect.Den();
  d.AspectNum = aspect.Num();
  d.VCodecID = video.Codec()[selection.VCodec].ID();
  // The catalog counts video bit rates in kbit/s; one that does not fit in bit/s is refused.
  Integer kbits = video.BitRate()[selection.VBitrate];
  if (kbits < 0 || kbits > std::numeric_limits<Integer>::max() / 1000)
    throw EConvertError(::Format("Video bit rate %d kbit/s is out of range", {kbits}));
  d.VBitRate = kbits * 1000;
  d.Channels = audio.Channels()[selection.Channels].Value();
  d.SampleRate = audio.SampleRate()[selection.SampleRate];
  d.ACodecID = audio.Codec().ID();
  d.ABitRate = audio.BitRate()[selection.ABitrate];
  return d;
}

void TFormats::FilterFormats(const String& filter) {
  if (filter.empty()) return;
  Integer i = 0;
  while (i < FCatalog.Count()) {
    String name = FCatalog.Format(i).Name();
    if (!name.empty() && filter.find(name) != String::npos)
      ++i;
    else
      FCatalog.Delete(i);
  }
}
