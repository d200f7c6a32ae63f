// The image combo: a string combo whose entries carry an image of an image list.
#include "dxBarExtItems.h"
#include "ImgList.h"
#include "cxGraphics.h"
#include "Streaming.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"

#include <algorithm>

// Implements a combo whose entries each show a picture from a shared image list beside or instead
// of their text. An entry's image index travels in the Objects slot of the item strings, so
// drawing, streaming and the selection dialog read it from the same place. Changes in the image
// list arrive through a change link and rebuild the bars that hold the combo's controls. A click
// without an OnClick handler opens a modal list, which reuses the combo's own drawing and
// measuring by redirecting its canvas for each call.
void LoadItemGlyphResource(TdxBarItem* Item, const char* Name);
String SelectItemDialogCaption();

VC_IMPLEMENT_CLASS(TdxBarImageCombo) {
  c.Property("Images", &TdxBarImageCombo::Images, &TdxBarImageCombo::SetImages);
  c.Property("Items", [](const TdxBarImageCombo& C) { return C.Items(); }, &TdxBarCustomCombo::SetItems);
  c.Property("ItemIndex", &TdxBarCustomCombo::ItemIndex, &TdxBarCustomCombo::SetItemIndex).Default(-1);
  c.Property("Sorted", &TdxBarCustomCombo::Sorted, &TdxBarCustomCombo::SetSorted).Default(false);
  c.Property("ShowEditor", &TCustomdxBarCombo::ShowEditor, &TCustomdxBarCombo::SetShowEditor).Default(false);
  c.Property("ShowText", &TdxBarImageCombo::ShowText, &TdxBarImageCombo::SetShowText).Default(true);
}

TdxBarImageCombo::TdxBarImageCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {
  FImagesLink = std::make_unique<TChangeLink>();
  FImagesLink->SetOnChange(TNotifyEvent(this, &TdxBarImageCombo::ImagesChanged));
  LoadItemGlyphResource(this, "DXBARIMAGECOMBO");
  // Agrees with the default declared for ShowEditor; a value equal to its default is not streamed,
  // so the two must change together.
  SetShowEditor(false);
}

TdxBarImageCombo::~TdxBarImageCombo() {
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
}

// The old list is detached before the field changes, so the link is registered with one list at a
// time. Null is accepted and leaves the combo without images.
void TdxBarImageCombo::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImagesLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImagesLink.get());
    FImages->FreeNotification(this);
  }
  ImagesChanged(nullptr);
}

// The bars are rebuilt, not just repainted, because the image height enters ControlHeight. The
// sender is ignored, so the other methods pass null.
void TdxBarImageCombo::ImagesChanged(TObject*) {
  if (IsLoading()) return;
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* c = dynamic_cast<TdxBarImageComboControl*>(Links(i)->Control())) c->RebuildOwnerBar();
}

void TdxBarImageCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarCustomCombo::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // Cleared before the rebuild, so that controls measuring themselves no longer reach the list
    // being destroyed.
    FImages = nullptr;
    ImagesChanged(nullptr);
  }
}

void TdxBarImageCombo::SetShowText(bool Value) {
  if (FShowText == Value) return;
  FShowText = Value;
  RepaintLinkControls();
}

Integer TdxBarImageCombo::ImageIndexes(Integer Index) const {
  if (Index < 0 || Index >= Items()->Count()) return -1;
  // The slot holds the index plus one, so an entry whose object was never set (null) reads as -1,
  // no image, while image 0 is stored as 1.
  return static_cast<Integer>(reinterpret_cast<intptr_t>(Items()->Objects(Index))) - 1;
}

void TdxBarImageCombo::SetImageIndexes(Integer Index, Integer Value) {
  if (Index < 0 || Index >= Items()->Count()) return;
  Items()->SetObjects(Index, reinterpret_cast<TObject*>(static_cast<intptr_t>(Value + 1)));
  if (Index == ItemIndex()) RepaintLinkControls();
}

void TdxBarImageCombo::DefineProperties(TFiler& Filer) {
  TdxBarCustomCombo::DefineProperties(Filer);
  Filer.DefineProperty(
      "ImageIndexes",
      [this](TReader& r) {
        r.ReadListBegin();
        Integer i = 0;
        while (!r.EndOfList()) {
          Integer v = r.ReadInteger();
          // Surplus values are still read, to keep the stream in step, but dropped. The entries
          // must therefore be loaded before this list.
          if (i < Items()->Count()) SetImageIndexes(i, v);
          ++i;
        }
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (Integer i = 0; i < Items()->Count(); ++i) w.WriteInteger(ImageIndexes(i));
        w.WriteListEnd();
      },
      Items()->Count() > 0);
}

void TdxBarImageCombo::DrawItem(TdxBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& R) {
  TCanvas* c = Canvas();
  if (!FImages || OnDrawItem().Assigned() || !c) {
    TdxBarCustomCombo::DrawItem(APainter, AIndex, AState, R);
    return;
  }
  c->FillRect(R);
  Integer w = FImages->Width(), h = FImages->Height();
  // Centres the image vertically: a 16 pixel image in a 20 pixel row starts 2 pixels below the
  // top.
  Integer top = R.top + (R.bottom - R.top - h) / 2;
  TRect image = FShowText ? TRect{R.left + 1, top, R.left + 1 + w, top + h}
                          : TRect{R.left + (R.right - R.left - w) / 2, top, R.left + (R.right - R.left - w) / 2 + w, top + h};
  Integer index = ImageIndexes(AIndex);
  bool editing = false;
  for (Integer i = 0; i < LinkCount() && !editing; ++i)
    if (TdxBarItemControl* lc = Links(i)->Control()) editing = lc->IsEditingNow();
  if (index >= 0 && index < FImages->Count())
    FImages->Draw(c, image.left, image.top, index, true);
  else if (!editing)
    image.right = image.left;
  if (FShowText) {
    // An index outside the entries draws the combo's current text instead.
    String text = AIndex >= 0 && AIndex < Items()->Count() ? Items()->Strings(AIndex) : Text();
    Integer th = c->TextHeight(text);
    c->TextRect(TRect{image.right + 2, R.top, R.right, R.bottom}, image.right + 2, R.top + (R.bottom - R.top - th) / 2,
                text);
  }
  if (AState.Contains(odFocused)) c->DrawFocusRect(R);
}

void TdxBarImageCombo::MeasureItemHeight(Integer AIndex, Integer& AHeight) {
  TdxBarCustomCombo::MeasureItemHeight(AIndex, AHeight);
  if (FImages && !OnMeasureItem().Assigned()) AHeight = std::max(AHeight, FImages->Height() + 2);
}

void TdxBarImageCombo::MeasureItemWidth(Integer AIndex, Integer& AWidth) {
  TdxBarCustomCombo::MeasureItemWidth(AIndex, AWidth);
  AWidth += 2;
  if (FImages) {
    // Without text the inherited width is discarded. With a 16 pixel image the result is then 18;
    // with text measured at 50 it is 50 + 2 + 16 + 2 = 70.
    if (!FShowText) AWidth = 0;
    AWidth += FImages->Width() + 2;
  }
}

TdxBarImageCombo* TdxBarImageComboControl::ImageCombo() const { return dynamic_cast<TdxBarImageCombo*>(Item()); }

Integer TdxBarImageComboControl::ControlHeight() {
  Integer h = TdxBarComboControl::ControlHeight();
  TdxBarImageCombo* c = ImageCombo();
  if (!IsRotated() && c && c->Images()) h = std::max(h, c->Images()->Height() + 6);
  return h;
}

// The dialog is a fallback: an OnClick handler replaces it, and a read-only combo does not open
// it.
void TdxBarImageCombo::DoClick() {
  TdxBarCustomCombo::DoClick();
  if (OnClick().Assigned() || ReadOnly()) return;
  std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetBorderStyle(bsDialog);
  form->SetCaption(SelectItemDialogCaption());
  form->SetPosition(poScreenCenter);
  if (BarManager() && BarManager()->Font()) form->Font()->Assign(BarManager()->Font());
  TSize zero = MeasureTextInFont(form->Font(), "0");
  Integer w = 12 * zero.cx, h = MulDiv(zero.cy, 5, 3), m = h / 4;
  auto* list = new TListBox(form.get());
  list->SetParent(form.get());
  list->SetStyle(lbOwnerDrawVariable);
  list->Font()->Assign(form->Font());
  // Rows are measured before the list first paints, so its canvas needs the font now.
  list->Canvas()->Font()->Assign(list->Font());
  list->Items()->Assign(Items());
  TdxBarPainter* painter = BarManager() ? BarManager()->Painter() : nullptr;
  // The entries are drawn and measured as in the drop-down, on the list's canvas.
  auto onList = [this, list](auto Step) {
    SetCanvasOverride(list->Canvas());
    TdxBarFinally back{[this] { SetCanvasOverride(nullptr); }};
    Step();
  };
  list->SetOnDrawItem([=, this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
    onList([&] { DrawItem(painter, Index, State, Rect); });
  });
  list->SetOnMeasureItem([=, this](TWinControl*, Integer Index, Integer& Height) {
    onList([&] { MeasureItemHeight(Index, Height); });
  });
  Integer itemHeight = 0;
  onList([&] { MeasureItemHeight(0, itemHeight); });
  Integer rows = std::min(Items()->Count(), DropDownCount());
  // The minimum lines the list's bottom up with the Cancel button. With h = 22 and m = 5 the list
  // spans 5 to 54, and Cancel runs from 32 to 54.
  Integer listHeight = std::max(itemHeight * rows, m + 2 * h);
  Integer listWidth = 0;
  onList([&] { listWidth = CalcDropDownWidth() - 4; });
  list->SetBounds(m, m, listWidth, listHeight);
  list->SetClientWidth(listWidth);
  list->SetClientHeight(listHeight);
  form->SetClientWidth(list->Width() + w + 3 * m);
  form->SetClientHeight(list->Height() + 2 * m);
  auto button = [&](const String& Caption, Integer Y) {
    auto* b = new TButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(list->Left() + list->Width() + m, Y, w, h);
    b->SetCaption(Caption);
    return b;
  };
  TButton* ok = button(DialogOKText(), m);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  TButton* cancel = button(DialogCancelText(), 2 * m + h);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  list->SetOnDblClick([f = form.get()](TObject*) { f->SetModalResult(mrOk); });
  list->SetItemIndex(ItemIndex());
  FDialogForm = form.get();
  FDialogList = list;
  TObjectLinkGuard self(this);
  // The combo may be destroyed while the dialog runs, so its fields are reset only if it is still
  // alive. This object is declared after the guard and the form, and so runs before either is
  // destroyed.
  TdxBarFinally forget{[this, &self] {
    if (!self.Alive()) return;
    FDialogForm = nullptr;
    FDialogList = nullptr;
  }};
  // Short-circuiting matters here: the index is applied only after OK or a double click, and only
  // to a living combo.
  if (form->ShowModal() == mrOk && self.Alive()) SetItemIndex(list->ItemIndex());
}
