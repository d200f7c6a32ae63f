// The output-format catalog with the user's current choice of profile and options, and the
// resolution of a choice into the numbers the converter needs.
#pragma once

#include "FormatsIni.h"
#include "Observer.h"
#include "XMLFormats.h"

#include <memory>

// Indexes of a choice: the profile, then a position in each of its option lists.
struct FormatSelection {
  Integer Format = 0;
  Integer VCodec = 0;
  Integer VBitrate = 0;
  Integer Size = 0;
  Integer Fps = 0;
  Integer Aspect = 0;
  Integer ABitrate = 0;
  Integer SampleRate = 0;
  Integer Channels = 0;
  friend bool operator==(const FormatSelection&, const FormatSelection&) = default;
};

// A resolved choice. Bit rates in bit/s; Width and Height 0 keep the source frame size.
struct FormatDetail {
  String OutFormat;
  String FileExt;
  Integer Width = 0;
  Integer Height = 0;
  Integer FpsDen = 0;
  Integer FpsNum = 0;
  Integer AspectDen = 0;
  Integer AspectNum = 0;
  Integer VCodecID = 0;
  Integer VBitRate = 0;
  Integer Channels = 0;
  Integer SampleRate = 0;
  Integer ACodecID = 0;
  Integer ABitRate = 0;
};

class TFormats : public TSubject {
public:
  // Loads the catalog (resource "XML" 101), keeps only the profiles named in a non-empty filter
  // and restores the stored choice. A catalog that cannot be read raises FinalException.
  explicit TFormats(const String& filter);
  // The same with the catalog read from a stream.
  TFormats(const String& filter, TStream& catalog);
  // Stores the nine indexes in the settings file.
  ~TFormats() override;

  IXMLFormatsType Catalog() const { return FCatalog; }
  FormatSelection GetSelection() const { return FSelection; }
  // Takes all nine indexes as they are and notifies.
  void SetSelection(const FormatSelection& selection);
  // The selected profile's defaults for the eight option indexes, each brought into its list;
  // notifies.
  void LoadDefaults();
  // EListError when an index lies outside its list.
  FormatDetail GetDetail(const FormatSelection& selection) const;
  FormatDetail GetCurrentDetail() const { return GetDetail(FSelection); }
  // Removes the profiles whose names do not occur in the filter text; an empty filter keeps all.
  void FilterFormats(const String& filter);

private:
  void RestoreOptions();
  IXMLDocument FDocument;
  IXMLFormatsType FCatalog;
  FormatSelection FSelection;
  FormatSelection FStartSelection;  // as the settings file gave it: a failed save of it loses nothing
  std::unique_ptr<TFormatsIni> FIni;
};
