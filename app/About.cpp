// The about box.
#include "About.h"

#include "GlobalFun.h"
#include "ShellAPI.h"

TFormAbout* FormAbout = nullptr;

VC_IMPLEMENT_CLASS(TFormAbout) {
  using T = TFormAbout;
  c.Field("Label1", &T::Label1);
  c.Field("Label2", &T::Label2);
  c.Field("lblHome", &T::lblHome);
  c.Method("FormCreate", &T::FormCreate);
  c.Method("FormClick", &T::FormClick);
  c.Method("lblHomeClick", &T::lblHomeClick);
}

TFormAbout::TFormAbout(TComponent* AOwner) : TForm(AOwner) { RegisterClasses({TLabel::StaticClass()}); }

TFormAbout::~TFormAbout() {
  if (FormAbout == this) FormAbout = nullptr;
}

void TFormAbout::FormCreate(TObject*) {
  // The running program's own version, not the layout's placeholder.
  Label2->SetCaption("Version " + GetFileVersionText(ParamStr(0)));
}

void TFormAbout::FormClick(TObject*) { Close(); }

void TFormAbout::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && Shift.Empty()) {
    Key = 0;
    Close();
  }
}

void TFormAbout::lblHomeClick(TObject*) {
  ShellExecute(nullptr, "open", lblHome->Caption().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  Close();
}
