// The output settings dialog's inspector, without the conversion core: two read-only categories and
// nine combo rows with made-up lines, in the dialog's colours and style.
#pragma once

#include "NxInspector.h"
#include "NxPropertyItemClasses.h"

// Fills a parent window with a ready-made property inspector and hands back plain pointers to its
// parts, so a test can reach a row directly. BuildSettingsSample makes the inspector first, then a
// category under it, then that category's rows, because a row needs its parent item to exist. The
// struct frees nothing: the controls are created with Parent as their owner, so the pointers hold
// only as long as Parent keeps them. Combos lists the rows in creation order across both
// categories.
struct TSettingsSample {
  TNxInspector* Inspector = nullptr;
  TNxTextItem* Video = nullptr;
  TNxTextItem* Audio = nullptr;
  TNxComboBoxItem *VCodec = nullptr, *Size = nullptr, *Fps = nullptr, *Aspect = nullptr, *VBitRate = nullptr;
  TNxComboBoxItem *ACodec = nullptr, *Sample = nullptr, *Channels = nullptr, *ABitRate = nullptr;
  std::vector<TNxComboBoxItem*> Combos;
};

// Builds it on Parent, filling Parent's client area.
inline TSettingsSample BuildSettingsSample(TWinControl* Parent, TPropertiesStyle Style = psWhidbey) {
  // TColor keeps blue in the high byte and red in the low one, so 0xFCFCFA is red 0xFA, green
  // 0xFC, blue 0xFC.
  const TColor row = TColor(0xFCFCFA);
  TSettingsSample s;
  auto* insp = new TNxInspector(Parent);
  insp->SetParent(Parent);
  insp->SetAlign(alClient);
  insp->SetRowHeight(18);
  insp->SetCategoriesColor(row);
  insp->SetMarginColor(row);
  insp->SetColor(row);
  insp->SetGridColor(TColor(RGB(128, 128, 128)));
  insp->SetSelectionColor(clGrayText);
  insp->SetStyle(Style);
  s.Inspector = insp;
  auto category = [&](const char* caption) {
    auto* c = new TNxTextItem(Parent);
    c->SetParentComponent(insp);
    c->SetCaption(caption);
    c->SetReadOnly(true);
    c->SetColor(row);
    return c;
  };
  auto combo = [&](TNxTextItem* parent, const char* caption, std::initializer_list<const char*> lines,
                   Integer index) {
    auto* c = new TNxComboBoxItem(Parent);
    c->SetParentComponent(parent);
    c->SetCaption(caption);
    c->SetColor(row);
    for (const char* l : lines) c->Lines()->Add(l);
    // The index counts from 0 into the lines just added, so they must go in first: 2 on the frame
    // sizes picks "1280x720".
    c->SetItemIndex(index);
    s.Combos.push_back(c);
    return c;
  };
  s.Video = category("Video");
  s.VCodec = combo(s.Video, "Codec", {"H.264 / AVC", "MPEG-4 Part 2", "VP9"}, 0);
  s.Size = combo(s.Video, "Frame size", {"320x240", "640x480", "1280x720", "1920x1080"}, 2);
  s.Fps = combo(s.Video, "Frame rate", {"23.976", "25", "29.97", "30", "50", "60"}, 1);
  s.Aspect = combo(s.Video, "Aspect", {"Auto", "4:3", "16:9"}, 0);
  s.VBitRate = combo(s.Video, "Bit rate",
                     {"256", "384", "512", "768", "1000", "1500", "2000", "2500", "3000", "4000", "6000", "8000"}, 5);
  s.Audio = category("Audio");
  s.ACodec = combo(s.Audio, "Codec", {"AAC"}, 0);
  s.Sample = combo(s.Audio, "Sample rate", {"22050", "32000", "44100", "48000"}, 2);
  s.Channels = combo(s.Audio, "Channels", {"Mono", "Stereo"}, 1);
  s.ABitRate = combo(s.Audio, "Bit rate", {"64", "96", "128", "160", "192", "256", "320"}, 2);
  return s;
}
