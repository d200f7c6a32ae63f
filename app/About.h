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

protected:
  // Escape closes the box, as a click on it does.
  void KeyDown(Word& Key, TShiftState Shift) override;
};

extern TFormAbout* FormAbout;
