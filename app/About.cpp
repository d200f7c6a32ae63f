// The about box.
#include "About.h"

#include "GlobalFun.h"
#include "ShellAPI.h"

TFormAbout* FormAbout = nullptr;

// The strings are the names under which the form's layout finds its fields and handlers, so a
// renamed member must keep its string or the layout must change with it.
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
  // Freeing a second box leaves the pointer to the first one in place.
  if (FormAbout == this) FormAbout = nullptr;
}

void TFormAbout::FormCreate(TObject*) {
  // The running program's own version, not the layout's placeholder.
  Label2->SetCaption("Version " + GetFileVersionText(ParamStr(0)));
}

void TFormAbout::FormClick(TObject*) { Close(); }

void TFormAbout::KeyDown(Word& Key, TShiftState Shift) {
  // The base class runs first and gets Key by reference; if it sets the key to 0, neither branch
  // below matches.
  TForm::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && Shift.Empty()) {
    Key = 0;
    Close();
  } else if (Key == VK_SPACE && Shift.Empty() && FLinkFocused) {
    Key = 0;
    lblHomeClick(lblHome);
  }
}

void TFormAbout::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    const TShiftState shift = KeyDataToShiftState(Message.LParam);
    // Shift is not ruled out, so Shift+Tab toggles the link as well: with a single stop, both
    // directions lead to the same place.
    if (!shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) {
      if (Message.WParam == VK_TAB) {
        SetLinkFocused(!FLinkFocused);
        // A result of 1 marks the key as taken, and the return keeps the base class from acting on
        // it too.
        Message.Result = 1;
        return;
      }
      if (Message.WParam == VK_RETURN) {
        if (FLinkFocused)
          lblHomeClick(lblHome);
        else
          Close();
        Message.Result = 1;
        return;
      }
    }
  }
  TForm::Dispatch(Message);
}

void TFormAbout::DoShow() {
  FLinkFocused = false;
  TForm::DoShow();
}

void TFormAbout::SetLinkFocused(bool Value) {
  if (FLinkFocused == Value) return;
  FLinkFocused = Value;
  Invalidate();
}

void TFormAbout::Paint() {
  TForm::Paint();
  if (!FLinkFocused || !lblHome) return;
  // A link at left 100 and 50 wide gets a frame from 98 to 152, two pixels clear on both sides.
  RECT r{lblHome->Left() - 2, lblHome->Top() - 1, lblHome->Left() + lblHome->Width() + 2,
         lblHome->Top() + lblHome->Height() + 1};
  Canvas()->Font()->SetColor(clWindowText);
  Canvas()->Brush()->SetColor(Color());
  DrawFocusRect(Canvas()->Handle(), &r);
}

void TFormAbout::lblHomeClick(TObject*) {
  ShellExecute(nullptr, "open", lblHome->Caption().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  Close();
}
