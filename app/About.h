// The about box: the program's version and its home page.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

class TFormAbout : public TForm {
  VC_DECLARE_CLASS(TFormAbout, TForm)
public:
  explicit TFormAbout(TComponent* AOwner);
  ~TFormAbout() override;

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* lblHome = nullptr;

  void FormCreate(TObject* Sender);
  void FormClick(TObject* Sender);
  // Opens the home page with the desktop's handler, then closes the box.
  void lblHomeClick(TObject* Sender);
  // The keyboard is on the home page's link: Tab took it there.
  bool LinkFocused() const { return FLinkFocused; }

protected:
  // Escape closes the box, as a click on it does; Space opens the link that has the keyboard.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Tab goes to the link and back; Enter opens the link that has the keyboard, or else closes
  // the box as its only button would.
  void Dispatch(TMessage& Message) override;
  void DoShow() override;
  // The link with the keyboard is framed by the focus mark.
  void Paint() override;

private:
  void SetLinkFocused(bool Value);
  bool FLinkFocused = false;
};

extern TFormAbout* FormAbout;
