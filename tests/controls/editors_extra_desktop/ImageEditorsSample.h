// The picture and blob editors of the further editors' sample form: an image combo box, blob editors
// of a memo (icon and text) and a picture, and an image editor, all with pictures drawn here. One of
// them can be opened: EDITORS_SAMPLE_POPUP=imagecombo, blobmemo, blobpicture or imagemenu.
#pragma once

#include "ImageCodecs.h"
#include "ImgList.h"
#include "cxBlobEdit.h"
#include "cxImage.h"
#include "cxImageComboBox.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

// Place builds and fills the editors on a form, and Open, called after it, opens one of them. The
// struct does not delete the editors, but it owns the image list and the timer. The combo box is
// given a raw pointer to the list and the timer's handler captures this, so the struct has to stay
// alive at one address while they are in use.
struct TImageEditorsSample {
  TcxImageComboBox* Combo = nullptr;
  TcxBlobEdit* MemoIcon = nullptr;
  TcxBlobEdit* MemoText = nullptr;
  TcxBlobEdit* Picture = nullptr;
  TcxImage* Image = nullptr;
  std::unique_ptr<TCustomImageList> Images;
  std::unique_ptr<TTimer> MenuTimer;

  // A landscape of W x H: sky over hills, with a sun.
  static String Landscape(int W, int H) {
    TRasterImage I;
    I.Width = W;
    I.Height = H;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) {
        // The hill line lies two thirds of the way down and swings by up to an eighth of the
        // height. With H = 120 it is row 80, moved by at most 14 rows, since the cast drops the
        // fraction of a swing just under 15.
        const int hill = H * 2 / 3 + static_cast<int>(H / 8.0 * std::sin(X * 6.28 / W * 1.5));
        const int dx = X - W * 3 / 4, dy = Y - H / 4;
        uint32_t c;
        if (dx * dx + dy * dy < (H / 8) * (H / 8))
          c = 0xFFF0D040u;
        else if (Y > hill)
          c = 0xFF000000u | uint32_t(40 + Y * 60 / H) << 16 | uint32_t(120 + Y * 80 / H) << 8 | 50u;
        else
          c = 0xFF000000u | uint32_t(90 + Y * 100 / H) << 16 | uint32_t(150 + Y * 80 / H) << 8 | 230u;
        I.Pixels.push_back(c);
      }
    std::vector<uint8_t> D;
    EncodePNG(I, D);
    // The PNG bytes go into the String as raw binary. The iterator pair sets the length, so zero
    // bytes inside the data do not cut it short.
    return String(D.begin(), D.end());
  }

  void Place(TForm* Form, const std::function<void(TcxLookAndFeel*)>& Styled) {
    auto put = [&](auto* C, int X, int Y, int W, int H) {
      // AfterConstruction comes before the parent, the bounds and the styling. Handing back C with
      // its own type lets the result go straight into a typed member.
      C->AfterConstruction();
      C->SetParent(Form);
      C->SetBounds(X, Y, W, H);
      Styled(C->Style()->LookAndFeel());
      return C;
    };
    // Three coloured shapes for the combo box's items.
    Images = std::make_unique<TCustomImageList>(16, 16);
    const TColor colours[] = {clRed, clGreen, clBlue};
    for (int I = 0; I < 3; ++I) {
      TBitmap B(16, 16);
      // The background has the colour that AddMasked takes as its mask, so it turns transparent
      // around the shape. No shape may be drawn in clFuchsia.
      B.Canvas()->Brush()->SetColor(clFuchsia);
      B.Canvas()->FillRect(TRect{0, 0, 16, 16});
      B.Canvas()->Brush()->SetColor(colours[I]);
      B.Canvas()->Pen()->SetColor(clBlack);
      if (I == 0) B.Canvas()->Ellipse(1, 1, 15, 15);
      if (I == 1) B.Canvas()->Rectangle(2, 2, 14, 14);
      if (I == 2) B.Canvas()->Polygon({TPoint{8, 1}, TPoint{15, 14}, TPoint{1, 14}});
      // The order of adding sets the image index: circle 0, square 1, triangle 2. The names and
      // item values below rely on the same order.
      Images->AddMasked(&B, clFuchsia);
    }
    Combo = put(new TcxImageComboBox(Form), 300, 240, 200, 21);
    Combo->Properties()->SetImages(Images.get());
    const char* names[] = {"Circle", "Square", "Triangle"};
    for (int I = 0; I < 3; ++I) {
      TcxImageComboBoxItem* item = Combo->Properties()->ComboItems()->Add();
      item->SetDescription(names[I]);
      item->SetImageIndex(I);
      item->SetValue(Variant(I));
    }
    Combo->SetEditValue(Variant(1));
    MemoIcon = put(new TcxBlobEdit(Form), 300, 268, 60, 21);
    MemoIcon->Properties()->SetBlobEditKind(bekMemo);
    MemoIcon->SetEditValue(Variant(String("Holiday clips\r\nconverted for the phone")));
    MemoText = put(new TcxBlobEdit(Form), 370, 268, 130, 21);
    MemoText->Properties()->SetBlobEditKind(bekMemo);
    MemoText->Properties()->SetBlobPaintStyle(bpsText);
    MemoText->SetEditValue(MemoIcon->EditValue());
    Picture = put(new TcxBlobEdit(Form), 300, 296, 200, 21);
    Picture->Properties()->SetBlobEditKind(bekPict);
    Picture->Properties()->SetBlobPaintStyle(bpsDefault);
    Picture->SetEditValue(Variant(Landscape(180, 120)));
    Image = put(new TcxImage(Form), 300, 324, 200, 100);
    Image->Properties()->SetStretch(true);
    Image->SetEditValue(Picture->EditValue());
  }

  // Opens the editor the environment names, once the form shows.
  void Open(const char* APopup) {
    // A null name, as getenv gives for an unset variable, opens nothing. An unknown name matches
    // no comparison below and has the same effect.
    if (!APopup) return;
    TcxCustomDropDownEdit* dropped = nullptr;
    if (std::strcmp(APopup, "imagecombo") == 0) dropped = Combo;
    if (std::strcmp(APopup, "blobmemo") == 0) dropped = MemoText;
    if (std::strcmp(APopup, "blobpicture") == 0) dropped = Picture;
    if (dropped) {
      dropped->SetFocus();
      Application->ProcessMessages();
      dropped->DropDown();
      for (int I = 0; I < 5; ++I) Application->ProcessMessages();
    }
    if (std::strcmp(APopup, "imagemenu") == 0) {
      // The menu runs a loop of its own: it is opened from the application's loop.
      MenuTimer = std::make_unique<TTimer>(nullptr);
      MenuTimer->SetInterval(300);
      MenuTimer->SetOnTimer([this](TObject*) {
        // SendMessage returns only once the menu is closed, and the menu's loop still delivers
        // timer messages. Without this line first, the timer could fire again while the menu is
        // open.
        MenuTimer->SetEnabled(false);
        Image->SetFocus();
        // WM_CONTEXTMENU carries screen coordinates in two 16-bit halves, so the point inside the
        // image is converted before it is packed.
        const TPoint P = Image->ClientToScreen(TPoint{40, 20});
        SendMessage(Image->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Image->Handle()),
                    MAKELPARAM(static_cast<WORD>(P.x), static_cast<WORD>(P.y)));
      });
    }
  }
};

// The finalizing function below runs the same units in reverse, so a unit added here belongs at
// the mirrored place there.
inline void InitializeImageEditorsSample() {
  InitializecxMemo();
  InitializecxImage();
  InitializecxBlobEdit();
  InitializecxImageComboBox();
}

inline void FinalizeImageEditorsSample() {
  FinalizecxImageComboBox();
  FinalizecxBlobEdit();
  FinalizecxImage();
  FinalizecxMemo();
}
