// Writes the seed corpora with the program's own writers: fuzz_seeds <corpus folder>.
// Each target's folder gets a few small valid inputs; the fuzzer grows its corpus from them.
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "FormatsIni.h"
#include "GdiPlus.h"
#include "HeadlessDisplay.h"
#include "ImageCodecs.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "Streaming.h"
#include "TaskConf.h"
#include "XMLFormats.h"
#include "SeedWriter.h"
#include "cxFoundationUnits.h"
#include "dxSkinsCore.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Set once by main before the writers run; Put and Media build their output paths on it.
fs::path gRoot;

// Creates the target's folder on demand and replaces a seed of the same name, so the tool can be
// run again over an existing corpus.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(gRoot / target);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its line is printed.
  std::ofstream(gRoot / target / name, std::ios::binary) << bytes;
  std::printf("%s/%s: %zu bytes\n", target.c_str(), name.c_str(), bytes.size());
}
void Put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  Put(target, name, std::string(bytes.begin(), bytes.end()));
}

// Rewinds first, because a writer leaves the position at the end of what it wrote; reading from
// there would yield nothing. The stream is left at its end again.
std::string StreamBytes(TMemoryStream& s) {
  std::string bytes(size_t(s.Size()), '\0');
  s.SetPosition(0);
  s.Read(bytes.data(), Integer(bytes.size()));
  return bytes;
}

namespace {

// A small picture: a colour ramp, with transparent corners when `alpha`.
TRasterImage Picture(int w, int h, bool alpha) {
  TRasterImage image;
  image.Width = w;
  image.Height = h;
  image.HasAlpha = alpha;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With alpha, the pixels whose x + y is a multiple of 5 are transparent, such as (0,0),
      // (5,0) and (4,1), which makes diagonal lines; the others are opaque.
      uint32_t a = alpha && (x + y) % 5 == 0 ? 0 : 255;
      // Colours are premultiplied: a transparent pixel becomes 0 in all channels, an opaque one
      // keeps its value. The ramp stops short of full: with w = 8 the last column has red 7 * 255
      // / 8 = 223.
      uint32_t r = uint32_t(x * 255 / w) * a / 255, g = uint32_t(y * 255 / h) * a / 255, b = 0x40 * a / 255;
      // Rows are appended top to bottom, so Pixels ends with exactly w * h entries, as Width and
      // Height promise.
      image.Pixels.push_back(a << 24 | r << 16 | g << 8 | b);
    }
  return image;
}

void Pictures() {
  std::vector<uint8_t> out;
  // Seven 24-bit pixels take 21 bytes, which BMP pads to 24, so this seed has padded rows; the
  // 32-bit one below needs no padding.
  EncodeBMP(Picture(7, 5, false), 24, out);
  Put("bmp_decode", "rgb24.bmp", out);
  Put("image_stream", "rgb24.bmp", out);
  EncodeBMP(Picture(6, 4, true), 32, out);
  Put("bmp_decode", "argb32.bmp", out);
  EncodePNG(Picture(8, 6, false), out);
  Put("png_decode", "rgb.png", out);
  EncodePNG(Picture(8, 6, true), out);
  Put("png_decode", "rgba.png", out);
  Put("image_stream", "rgba.png", out);
  EncodeJPEG(Picture(16, 8, false), 75, out);
  Put("jpeg_decode", "colour.jpg", out);
  Put("image_stream", "colour.jpg", out);
}

// Puts integer, string, boolean and rectangle properties, colours, and elements with and without a
// picture into one small skin. Properties are added by class alone and get no value here.
void Skin() {
  TdxSkin skin("Seed");
  skin.AddColor("Text", clBlue);
  skin.AddColor("Window", clWhite);
  skin.AddProperty("Radius", TdxSkinIntegerProperty::ClassInfo());
  skin.AddProperty("Caption", TdxSkinStringProperty::ClassInfo());
  TdxSkinControlGroup* group = skin.AddGroup("Common");
  TdxSkinElement* button = group->AddElement("Button");
  std::vector<uint8_t> png;
  EncodePNG(Picture(4, 12, true), png);
  button->Image()->SetPictureData(png);
  button->SetImageCount(2);
  button->AddProperty("Offset", TdxSkinIntegerProperty::ClassInfo());
  button->AddProperty("Flat", TdxSkinBooleanProperty::ClassInfo());
  group->AddElement("Frame")->AddProperty("Inner", TdxSkinRectProperty::ClassInfo());
  TMemoryStream stream;
  skin.WriteToStream(stream);
  Put("skin_stream", "small.skin", StreamBytes(stream));
}

void Catalog() {
  // Two profiles of the shipped catalog, as the program's writer saves a document.
  TResourceStream shipped(nullptr, 101, "XML");
  TXMLDocument document;
  document.LoadFromStream(&shipped);
  // The formats interface works on the document itself, so deleting through it changes what
  // SaveToStream writes. Deleting from the end keeps the first two profiles and never shifts an
  // index still to be used.
  IXMLFormatsType formats = GetFormats(&document);
  while (formats.Count() > 2) formats.Delete(formats.Count() - 1);
  TMemoryStream out;
  document.SaveToStream(&out);
  Put("format_catalog", "two-profiles.xml", StreamBytes(out));
}

void Settings() {
  fs::path file = fs::temp_directory_path() / "vc-seed-configure.ini";
  // A file left by an earlier run would otherwise mix its values into the seed.
  fs::remove(file);
  // The settings objects below are given no path, so the name has to be set before they are
  // constructed.
  SetConfigFileName(file.string());
  {
    // The inner block destroys both settings objects before the file is read back, so anything
    // they write as late as their destructors is in the seed.
    TFormatsIni formats;
    formats.WriteFormat(3);
    formats.WriteVCodec(1);
    formats.WriteSize(2);
    formats.WriteChannels(0);
    TConfIni files;
    files.SetInitDir("/tmp");
    files.SetOutDir("/home/user/Videos");
  }
  std::ifstream in(file, std::ios::binary);
  Put("settings_ini", "configure.ini", std::string(std::istreambuf_iterator<char>(in), {}));
  fs::remove(file);
}

// Starts the class library for the form seed, then adds the foundation units for the library
// pictures, and ends them in reverse order. The display is static, so it outlives the windows that
// use it.
void Layout() {
  static THeadlessDisplay display;
  SetDisplay(&display);
  UseDrivenClock(true);
  InitializeForms();
  InitializeMenus();
  InitializeExtCtrls();
  TForm* form = new TForm(nullptr);
  form->SetName("SeedForm");
  form->SetCaption("Seed");
  form->SetBounds(10, 20, 300, 200);
  TPanel* panel = new TPanel(form);
  panel->SetName("Panel1");
  panel->SetParent(form);
  panel->SetAlign(alTop);
  // The form owns the button, but the panel is its parent: ownership decides who frees it,
  // parenthood where it is nested in the layout.
  TButton* button = new TButton(form);
  button->SetName("Button1");
  button->SetParent(panel);
  button->SetCaption("&Go");
  TEdit* edit = new TEdit(form);
  edit->SetName("Edit1");
  edit->SetParent(form);
  edit->SetText("text 'quoted'");
  TListBox* list = new TListBox(form);
  list->SetName("List1");
  list->SetParent(form);
  list->Items()->Add("one");
  list->Items()->Add("two");
  TListView* files = new TListView(form);
  files->SetName("Files1");
  files->SetParent(form);
  files->SetViewStyle(vsReport);
  files->Columns()->Add()->SetCaption("Source");
  files->Columns()->Add()->SetCaption("Length");
  for (const char* name : {"a.avi", "b.avi"}) {
    TListItem* row = files->Items()->Add();
    row->SetCaption(name);
    row->SubItems()->Add("00:00:01.000");
    row->SetImageIndex(0);
  }
  TPopupMenu* menu = new TPopupMenu(form);
  menu->SetName("Menu1");
  TMenuItem* item = new TMenuItem(form);
  item->SetName("Item1");
  item->SetCaption("Open");
  menu->Items()->Add(item);
  // Gives the layout a reference from one component to another, besides plain values and nesting.
  form->SetPopupMenu(menu);
  TTimer* timer = new TTimer(form);
  timer->SetName("Timer1");
  timer->SetInterval(250);
  Put("form_layout", "form.txt", WriteComponentToText(form));
  // Frees the components too, since each was created with the form as owner. The text has to be
  // written before this.
  delete form;
  // LibraryPictures needs the class library running, so it is called before the forms are
  // finalised and the display is taken away.
  InitializeFoundationUnits();
  LibraryPictures();
  FinalizeFoundationUnits();
  FinalizeForms();
  SetDisplay(nullptr);
}

void Media() {
  // Tiny clips of several containers, made by the ffmpeg tool from its test sources.
  struct Clip {
    const char* Name;
    const char* Args;
  } clips[] = {
      {"clip.mp4", "-f lavfi -i testsrc2=size=32x24:rate=10:duration=0.3 -f lavfi -i sine=duration=0.3 "
                   "-c:v mpeg4 -c:a aac -b:a 32k -shortest"},
      {"clip.avi", "-f lavfi -i testsrc2=size=32x24:rate=10:duration=0.3 -c:v mjpeg"},
      {"clip.mkv", "-f lavfi -i testsrc2=size=32x24:rate=10:duration=0.3 -f lavfi -i sine=duration=0.3:sample_rate=8000 "
                   "-c:v mpeg4 -c:a pcm_s16le -shortest"},
      {"clip.flv", "-f lavfi -i testsrc2=size=32x24:rate=10:duration=0.3 -c:v flv1"},
      {"clip.mpg", "-f lavfi -i testsrc2=size=32x24:rate=25:duration=0.2 -c:v mpeg1video -f mpeg"},
      {"clip.wav", "-f lavfi -i sine=duration=0.1:sample_rate=8000 -c:a pcm_s16le"},
      {"clip.mp3", "-f lavfi -i sine=duration=0.2:sample_rate=8000 -c:a libmp3lame -b:a 8k"},
  };
  // ffmpeg writes these files itself, without Put, and does not create a missing folder.
  fs::create_directories(gRoot / "media_probe");
  for (const Clip& c : clips) {
    fs::path out = gRoot / "media_probe" / c.Name;
    // With -nostdin ffmpeg leaves the console input alone, and with -y it replaces an old clip
    // without asking. The quotes keep a path with spaces in one argument.
    std::string command = std::string("ffmpeg -nostdin -v error -y ") + c.Args + " '" + out.string() + "'";
    // A failed clip is reported and the loop goes on, so an ffmpeg that lacks one encoder still
    // yields the other clips.
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "fuzz_seeds: %s failed\n", c.Name);
    else std::printf("media_probe/%s: %ju bytes\n", c.Name, uintmax_t(fs::file_size(out)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  // Every writer below depends on this path. Layout finalises the forms and clears its display
  // before returning, and only then does ControlLayouts start the control families for its own
  // seeds.
  gRoot = argv[1];
  Pictures();
  Skin();
  Catalog();
  Settings();
  Layout();
  TaggedVariants();
  ControlLayouts();
  Media();
  return 0;
}
