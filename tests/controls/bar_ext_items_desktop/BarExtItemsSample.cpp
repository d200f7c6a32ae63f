// A form in the Office 11 look with a docked toolbar of the extended items: colour, font name,
// date, spin, progress, tree-view and image combos and a "File" menu holding a recent-files list
// and an in-place entry; the tree-view combo, sorted and with pictures given as they are drawn,
// dropped down on the chosen node, or with --menu the
// menu open with the in-place entry unfolded.
#include "DateUtils.h"
#include "DesktopSample.h"
#include "ImgList.h"
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "dxBarSubItems.h"

#include <cstring>
#include <initializer_list>

namespace {

// Plain coloured squares with a darker frame, one per colour.
TImageList* Squares(TComponent* Owner, std::initializer_list<TColor> Colours) {
  auto* images = new TImageList(Owner);
  images->SetWidth(16);
  images->SetHeight(16);
  for (TColor c : Colours) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(clFuchsia);
    b.Canvas()->FillRect(TRect{0, 0, 16, 16});
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->Pen()->SetColor(TColor((c >> 1) & 0x7F7F7F));
    b.Canvas()->Rectangle(2, 2, 14, 14);
    TBitmap mask;
    mask.Assign(&b);
    mask.Mask(clFuchsia);
    images->Add(&b, &mask);
  }
  return images;
}

template <class T>
T* Add(TdxBarManager* Manager, const char* Name, const char* Caption) {
  auto* item = static_cast<T*>(Manager->AddItem(T::StaticClass()));
  item->SetName(Name);
  item->SetCaption(Caption);
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  bool menu = false;
  for (int i = 1; i < argc; ++i) menu = menu || std::strcmp(argv[i], "--menu") == 0;
  TSampleDesktop desktop;
  InitializeImgList();
  InitializeDxBar();
  Application->Initialize();
  Application->SetTitle("Bar items");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Extended bar items");
  form->SetBounds(10, 10, 1080, 200);
  auto* m = new TdxBarManager(form);
  m->SetStyle(bmsOffice11);

  auto* file = Add<TdxBarSubItem>(m, "File", "&File");
  auto* recent = Add<TdxBarMRUListItem>(m, "Recent", "Recent");
  for (const char* f : {"/home/user/Videos/holiday/beach.mp4", "/home/user/Videos/talk.mkv", "/tmp/clip.webm"})
    recent->Items()->Add(f);
  auto* more = Add<TdxBarInPlaceSubItem>(m, "More", "More formats");
  for (const char* f : {"Matroska", "Ogg", "QuickTime"}) more->ItemLinks()->AddItemLink(Add<TdxBarButton>(m, f, f));
  more->SetKeepBeginGroupWhileExpanded(true);
  file->ItemLinks()->AddItemLink(Add<TdxBarButton>(m, "Open", "&Open..."));
  file->ItemLinks()->AddItemLink(recent)->SetBeginGroup(true);
  file->ItemLinks()->AddItemLink(more)->SetBeginGroup(true);
  file->ItemLinks()->AddItemLink(Add<TdxBarButton>(m, "Quit", "&Quit"));

  auto* color = Add<TdxBarColorCombo>(m, "Fill", "Fill");
  color->SetWidth(110);
  color->SetShowCustomColorButton(true);
  color->SetColor(clRed);
  auto* font = Add<TdxBarFontNameCombo>(m, "Face", "Face");
  font->SetWidth(120);
  if (font->Items()->Count() > 0) font->SetText(font->Items()->Strings(0));
  auto* date = Add<TdxBarDateCombo>(m, "When", "When");
  date->SetWidth(120);
  date->SetDateValue(EncodeDate(2026, 12, 13));
  auto* spin = Add<TdxBarSpinEdit>(m, "Count", "Count");
  spin->SetWidth(60);
  spin->SetValue(12);
  auto* progress = Add<TdxBarProgressItem>(m, "Done", "Done");
  progress->SetPosition(60);
  progress->SetWidth(80);

  TImageList* pictures = Squares(form, {TColor(0x2F7FD8), TColor(0x3CA03C), TColor(0xC05030), TColor(0x30A0C0)});
  TImageList* marks = Squares(form, {clWhite, TColor(0x00A000), TColor(0x0000C0)});
  auto* tree = Add<TdxBarTreeViewCombo>(m, "Format", "Format");
  tree->SetWidth(130);
  tree->SetDropDownWidth(180);
  tree->SetImages(pictures);
  tree->SetStateImages(marks);
  // Kept in order by name; the pictures are asked for as the nodes are drawn: a kind's own, and
  // the next one for its formats.
  tree->SetSortType(stText);
  auto picture = [](TObject*, TTreeNode* n) {
    TTreeNode* kind = n->Parent() ? n->Parent() : n;
    Integer index = (kind->Text() == "Video" ? 0 : 2) + (n->Parent() ? 1 : 0);
    n->SetImageIndex(index);
    n->SetSelectedIndex(index);
  };
  tree->SetOnGetImageIndex(picture);
  tree->SetOnGetSelectedIndex(picture);
  auto node = [&](TTreeNode* Parent, const char* Text, Integer State) {
    TTreeNode* n = Parent ? tree->Items()->AddChild(Parent, Text) : tree->Items()->Add(nullptr, Text);
    n->SetStateIndex(State);
    return n;
  };
  TTreeNode* video = node(nullptr, "Video", -1);
  for (const char* f : {"MP4", "WebM", "Matroska"}) node(video, f, 1);
  TTreeNode* audio = node(nullptr, "Audio", -1);
  for (const char* f : {"FLAC", "Opus"}) node(audio, f, 2);
  tree->SetFullExpand(true);
  tree->SetText("WebM");
  auto* image = Add<TdxBarImageCombo>(m, "Kind", "Kind");
  image->SetWidth(100);
  image->SetImages(pictures);
  for (const char* k : {"Film", "Music", "Still", "Other"}) image->Items()->Add(k);
  for (Integer i = 0; i < 4; ++i) image->SetImageIndexes(i, i);
  image->SetItemIndex(1);

  TdxBar* bar = m->Bars()->Add();
  bar->SetCaption("Items");
  for (TdxBarItem* i : std::initializer_list<TdxBarItem*>{file, color, font, date, spin, progress, tree, image})
    bar->ItemLinks()->AddItemLink(i);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  form->Show();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();

  if (menu) {
    more->SetExpanded(true);
    file->ShowSubMenu(false);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    // The in-place row is drawn in its look's row colour.
    if (TdxBarItemControl* row = more->Links(0)->Control()) {
      TCustomdxBarControl* w = row->Parent();
      TRect r = w->GetItemScreenRect(row);
      TPoint c = w->ScreenToClient(TPoint{r.right - 40, r.top + 2});
      LOGBRUSH lb{};
      GetObject(row->Painter()->InPlaceSubItemBrush(), sizeof lb, &lb);
      PrintPixel(w, c.x, c.y, lb.lbColor);
    }
  } else {
    // The tree drops down below its combo and shows the chosen node highlighted.
    auto* c = static_cast<TCustomdxBarComboControl*>(tree->Links(0)->Control());
    c->Parent()->SelectItemControl(c);
    c->SetDroppedDown(true);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    if (TTreeNode* chosen = tree->SelectedNode()) {
      TRect r = chosen->DisplayRect(true);
      PrintPixel(tree->TreeView(), r.right - 2, r.top + 1, ColorToRGB(clHighlight));
    }
  }
  RunSample(SampleSeconds(argc, argv));
  delete form;
  FinalizeDxBar();
  return 0;
}
