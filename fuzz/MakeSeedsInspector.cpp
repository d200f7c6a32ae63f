// The seed layout of the property inspector: its items streamed in a form layout.
#include "SeedHelpers.h"
#include "SeedWriter.h"

#include "NxInspector.h"
#include "NxPropertyItemClasses.h"
#include "Streaming.h"

// A settings panel of the inspector: two groups of rows, one with choices.
void InspectorLayout() {
  TForm* form = new TForm(nullptr);
  form->SetName("FormOSetting");
  auto* inspector = Placed<TNxInspector>(form, form, "OFormat", 8, 8, 240, 200);
  auto add = [&](TComponent* parent, TNxPropertyItem* item, const char* caption) {
    item->SetParentComponent(parent);
    item->SetCaption(caption);
    return item;
  };
  TNxPropertyItem* video = add(inspector, Named<TNxTextItem>(form, "Video"), "Video");
  auto* codec = static_cast<TNxComboBoxItem*>(add(video, Named<TNxComboBoxItem>(form, "Codec"), "Codec"));
  codec->Lines()->Add("MPEG-4");
  codec->Lines()->Add("H.264");
  codec->SetItemIndex(1);
  add(video, Named<TNxTextItem>(form, "Bitrate"), "Bitrate");
  TNxPropertyItem* audio = add(inspector, Named<TNxTextItem>(form, "Audio"), "Audio");
  add(audio, Named<TNxComboBoxItem>(form, "Rate"), "Sample rate");
  Put("control_layout", "inspector.txt", WriteComponentToText(form));
  delete form;
}

