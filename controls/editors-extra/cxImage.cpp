/*
 * Implements a picture editor whose edit value is a string holding the bytes of the graphic, or
 * Null. A stored value is decoded into the editor's TPicture; a change of that picture comes back
 * through PictureChanged, which encodes it into the value again, so a flag separates the two
 * directions. The view info borrows the editor's picture or owns one decoded from a cell value,
 * and paints it stretched, centred or scrolled. Clipboard, menu and file commands all alter the
 * picture and leave the rest to the change event. Class list and menu images are shared by the
 * editors and live until the last finalize call.
 */
#include "cxImage.h"

#include "Dialogs.h"
#include "Forms.h"
#include "ImgList.h"
#include "Streaming.h"
#include "cxDropDownEdit.h"
#include "cxEditUtils.h"
#include "cxExtEditUtils.h"
#include "cxGraphics.h"
#include "dxGDIPlusClasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Wraps a getter that is not const for the property table, which passes a const object. It relies
// on a local alias T at the place of use.
#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

const TResStringRec cxSMenuItemCaptionCut{"cxSMenuItemCaptionCut", "Cu&t"};
const TResStringRec cxSMenuItemCaptionCopy{"cxSMenuItemCaptionCopy", "&Copy"};
const TResStringRec cxSMenuItemCaptionPaste{"cxSMenuItemCaptionPaste", "&Paste"};
const TResStringRec cxSMenuItemCaptionDelete{"cxSMenuItemCaptionDelete", "&Delete"};
const TResStringRec cxSMenuItemCaptionLoad{"cxSMenuItemCaptionLoad", "&Load..."};
const TResStringRec cxSMenuItemCaptionSave{"cxSMenuItemCaptionSave", "Save &As..."};

namespace {

// State shared by the editors: Classes is built on first use, MenuImages by InitializecxImage, and
// StartCount pairs the initialize and finalize calls.
struct TImageUnit {
  std::unique_ptr<std::vector<TGraphicClass>> Classes;
  std::unique_ptr<TCustomImageList> MenuImages;
  Integer StartCount = 0;
};
TImageUnit& ImageUnit() {
  // A local static is constructed at the first call, so code running during static initialisation
  // can use it as well.
  static TImageUnit u;
  return u;
}

// The 8 bytes a BLOB field may put in front of the picture: 1, $0100 and the data's length.
bool HasBlobHeader(const String& S) {
  if (S.size() < 8) return false;
  auto b = [&](size_t i) { return static_cast<uint8_t>(S[i]); };
  // Assembled byte by byte, low byte first, so neither alignment nor the machine's byte order
  // matters. A value of 108 bytes is accepted as having a header when this yields 100; checking
  // the length keeps picture data that merely begins with similar bytes from being cut.
  const uint32_t count = uint32_t(b(4)) | uint32_t(b(5)) << 8 | uint32_t(b(6)) << 16 | uint32_t(b(7)) << 24;
  return b(0) == 1 && b(1) == 0 && b(2) == 0 && b(3) == 1 && count == S.size() - 8;
}

}  // namespace

// Built once and kept. The order counts: the first entry, TBitmap, is the initial class of new
// properties objects. The returned reference is valid until FinalizecxImage drops the list.
const std::vector<TGraphicClass>& GraphicClasses() {
  auto& list = ImageUnit().Classes;
  if (!list) {
    list = std::make_unique<std::vector<TGraphicClass>>();
    auto add = [&](TGraphicClass c) {
      // Skips null and classes already listed.
      if (c && std::find(list->begin(), list->end(), c) == list->end()) list->push_back(c);
    };
    add(TBitmap::StaticClass());
    add(TIcon::StaticClass());
    // Looked up by name and left out when not registered. A registration after the first call is
    // not noticed while the list exists.
    if (TClass png = GetClass("TdxPNGImage")) add(png);
    add(TJPEGImage::StaticClass());
  }
  return *list;
}

// Compares without regard to case and returns null for an unknown name, which SetGraphicClassName
// takes as a reason to change nothing.
TGraphicClass FindGraphicClass(const String& AName) {
  for (TGraphicClass c : GraphicClasses())
    if (SameText(c->ClassName, AName)) return c;
  return nullptr;
}

TGraphicClass GraphicClassOfData(const String& AData) {
  // The length is passed separately because the icon signature begins with zero bytes, where a
  // string function would stop.
  auto starts = [&](const char* sig, size_t n) { return AData.size() >= n && std::memcmp(AData.data(), sig, n) == 0; };
  if (starts("BM", 2)) return TBitmap::StaticClass();
  if (starts("\x89PNG\r\n\x1a\n", 8)) return TdxPNGImage::StaticClass();
  if (starts("\xFF\xD8\xFF", 3)) return TJPEGImage::StaticClass();
  if (starts("\0\0\1\0", 4)) return TIcon::StaticClass();
  return nullptr;
}

// Decodes a value into APicture in up to two attempts: with the requested class, or a bitmap when
// that is null, then with the class its signature points to. If neither works, or the value is no
// string or shorter than 8 bytes, the picture is cleared. Decoding errors do not reach the caller.
void ReadPictureFromValue(TPicture* APicture, TGraphicClass AClass, const Variant& AValue) {
  if (AValue.VarType() != varString) return APicture->Assign(nullptr);
  const String S = AValue.AsString();
  if (S.size() < 8) return APicture->Assign(nullptr);
  const size_t start = HasBlobHeader(S) ? 8 : 0;
  const String data = S.substr(start);
  // Turns failure into a false result, so the caller can go on to the next class.
  auto read = [&](TGraphicClass AGraphicClass) {
    try {
      TMemoryStream stream;
      if (!data.empty()) stream.WriteBuffer(data.data(), static_cast<Integer>(data.size()));
      // Writing left the position at the end, and loading starts from the current one.
      stream.SetPosition(0);
      // Happens when the value consists of just the 8 header bytes with length 0; the throw is
      // caught below and counts as a failed attempt.
      if (data.empty()) throw EInvalidGraphic("No picture data");
      if (AGraphicClass) {
        std::unique_ptr<TGraphic> graphic(NewGraphic(AGraphicClass));
        graphic->LoadFromStream(&stream);
        // The local graphic is destroyed at the end of this block; TPicture keeps a copy of its
        // own. The picture is touched after a successful load, not before.
        APicture->SetGraphic(graphic.get());
      } else {
        APicture->Bitmap()->LoadFromStream(&stream);
      }
      return true;
    } catch (...) {
      return false;
    }
  };
  if (read(AClass)) return;
  // Data the given class cannot read keeps the format it was loaded in: its signature names the
  // class to read it with, so a PNG or JPEG value is not lost to a bitmap class.
  const TGraphicClass own = GraphicClassOfData(data);
  // A second try with the class that has just failed would be pointless, so it is skipped; a null
  // class counts as TBitmap here, as it does in the reader.
  if (own && own != (AClass ? AClass : TBitmap::StaticClass()) && read(own)) return;
  APicture->Assign(nullptr);
}

bool PictureHasNoGraphic(TPicture* APicture) {
  // A graphic object that exists but holds no image also counts as none, so such a picture is
  // stored as Null and painted as empty.
  return !APicture || !APicture->Graphic() || APicture->Graphic()->Empty();
}

// Writes the graphic's own bytes without the 8-byte header, so a value that came with one is held
// without it after being stored.
void WritePictureToString(TPicture* APicture, String& AValue) {
  AValue.clear();
  if (PictureHasNoGraphic(APicture)) return;
  TMemoryStream stream;
  APicture->Graphic()->SaveToStream(&stream);
  AValue.assign(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Fits a picture into R with its aspect ratio kept, anchored at the top left; centring is done by
// the caller. A 50 x 50 picture in a 200 x 100 area gives 200 * 50 > 100 * 50, so height limits
// and the width becomes 100 * 50 / 50 = 100. Small pictures are enlarged too. A size of zero or
// less on either side returns R unchanged.
void ProportionalRect(const TRect& R, Integer AWidth, Integer AHeight, TRect& AResult) {
  const Integer w = R.right - R.left, h = R.bottom - R.top;
  AResult = R;
  if (AWidth <= 0 || AHeight <= 0 || w <= 0 || h <= 0) return;
  // Cross-multiplying in 64 bits compares the two ratios without rounding and without overflowing
  // Integer.
  if (int64_t(w) * AHeight > int64_t(h) * AWidth)
    AResult.right = R.left + static_cast<Integer>(int64_t(h) * AWidth / AHeight);
  else
    AResult.bottom = R.top + static_cast<Integer>(int64_t(w) * AHeight / AWidth);
}

// Null until InitializecxImage has run and again after the last FinalizecxImage.
TCustomImageList* ImageMenuImages() { return ImageUnit().MenuImages.get(); }

// ---------------------------------------------------------------------------------------------
// Menu layout

VC_IMPLEMENT_CLASS(TcxPopupMenuLayout) {
  using T = TcxPopupMenuLayout;
  // The custom command is not in the default set, so it appears once a layout asks for it.
  c.Property("MenuItems", &T::MenuItems, &T::SetMenuItems)
      .Default(TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave});
  c.Property("CustomMenuItemCaption", &T::CustomMenuItemCaption, &T::SetCustomMenuItemCaption);
  c.Property("CustomMenuItemGlyph", VC_READ(CustomMenuItemGlyph), &T::SetCustomMenuItemGlyph)
      .Stored([](const T& l) { return const_cast<T&>(l).CustomMenuItemGlyph() && !const_cast<T&>(l).CustomMenuItemGlyph()->Empty(); });
}

TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  // Created on demand, so callers get a bitmap that may be empty but is not null; the stored test
  // above therefore looks at Empty as well.
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph = std::make_unique<TBitmap>();
  return FCustomMenuItemGlyph.get();
}

// Null discards the glyph; a bitmap is copied into the layout's own one, and the caller keeps its
// object.
void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (!Value)
    FCustomMenuItemGlyph.reset();
  else
    CustomMenuItemGlyph()->Assign(Value);
}

void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxPopupMenuLayout*>(Source);
  if (!s) return TPersistent::Assign(Source);
  FMenuItems = s->FMenuItems;
  FCustomMenuItemCaption = s->FCustomMenuItemCaption;
  SetCustomMenuItemGlyph(s->CustomMenuItemGlyph());
}

// ---------------------------------------------------------------------------------------------
// Properties

VC_IMPLEMENT_CLASS(TcxCustomImageProperties) {}

VC_IMPLEMENT_CLASS(TcxImageProperties) {
  using T = TcxImageProperties;
  c.Property("AssignedValues", VC_READ(AssignedValues), &T::SetAssignedValues);
  c.Property("Caption", &T::Caption, &T::SetCaption);
  c.Property("Center", &T::Center, &T::SetCenter).Default(true);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("CustomFilter", &T::CustomFilter, &T::SetCustomFilter);
  // Compared with the initial class rather than a fixed name, so a descendant with another initial
  // class also streams just the differences. A null class has no name to write and is covered by
  // DefineProperties.
  c.Property("GraphicClassName", &T::GraphicClassName, &T::SetGraphicClassName).Stored([](const T& p) {
    return p.GraphicClass() != const_cast<T&>(p).InitialGraphicClass();
  });
  c.Property("GraphicTransparency", &T::GraphicTransparency, &T::SetGraphicTransparency).Default(gtDefault);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("PopupMenuLayout", &T::PopupMenuLayout, &T::SetPopupMenuLayout);
  c.Property("Proportional", &T::Proportional, &T::SetProportional).Default(true);
  // Written only when set here: a read-only answer taken from the data must not be fixed by a layout.
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly).Stored([](const T& p) {
    return p.AssignedValues()->ReadOnly();
  });
  c.Property("ShowFocusRect", &T::ShowFocusRect, &T::SetShowFocusRect).Default(true);
  c.Property("Stretch", &T::Stretch, &T::SetStretch).Default(false);
  c.Property("OnAssignPicture", &T::OnAssignPicture, &T::OnAssignPicture);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnCustomClick", &T::OnCustomClick, &T::OnCustomClick);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnGetGraphicClass", &T::OnGetGraphicClass, &T::OnGetGraphicClass);
}

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FPopupMenuLayout(std::make_unique<TcxPopupMenuLayout>(nullptr)) {
}

// Asked when first needed, so a descendant's initial class counts.
TGraphicClass TcxCustomImageProperties::GraphicClass() const {
  // The flag is needed because null is a valid choice: it tells a class deliberately set to none
  // from one not set yet.
  return FGraphicClassSet ? FGraphicClass : const_cast<TcxCustomImageProperties*>(this)->InitialGraphicClass();
}

void TcxCustomImageProperties::SetGraphicClass(TGraphicClass Value) {
  // Compared with the effective class before the fields change. Choosing TBitmap on a fresh object
  // therefore fixes the choice without raising a change.
  const bool changed = Value != GraphicClass();
  FGraphicClass = Value;
  FGraphicClassSet = true;
  if (changed) Changed();
}

TGraphicClass TcxCustomImageProperties::InitialGraphicClass() {
  const auto& list = GraphicClasses();
  return list.empty() ? nullptr : list.front();
}

// An empty name selects no class, while an unknown one leaves the current class in place.
void TcxCustomImageProperties::SetGraphicClassName(const String& Value) {
  if (Value.empty()) return SetGraphicClass(nullptr);
  if (TGraphicClass c = FindGraphicClass(Value)) SetGraphicClass(c);
}

// Picks the class for reading or pasting a picture. Pasting needs a concrete class, so none
// becomes TBitmap there; the event runs last and can override either result. Null may be returned,
// and ReadPictureFromValue then reads a bitmap.
TGraphicClass TcxCustomImageProperties::GraphicClassFor(TObject* AItem, Integer ARecordIndex,
                                                        bool APastingFromClipboard) {
  TGraphicClass result = GraphicClass();
  if (!result && APastingFromClipboard) result = TBitmap::StaticClass();
  if (OnGetGraphicClass.Assigned()) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, result);
  return result;
}

void TcxCustomImageProperties::DefineProperties(TFiler& Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // An empty class name is not streamed: this entry says the class is none.
  Filer.DefineProperty(
      "IsGraphicClassNameEmpty", [this](TReader& R) { if (R.ReadBoolean()) SetGraphicClass(nullptr); },
      [](TWriter& W) { W.WriteBoolean(true); }, GraphicClass() == nullptr);
}

void TcxCustomImageProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomImageProperties*>(Source);
  if (!s) return TcxCustomEditProperties::Assign(Source);
  // Groups the change notifications of the setters into one update; the exception path closes the
  // block too, otherwise the object would stay locked.
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    SetCaption(s->Caption());
    SetCenter(s->Center());
    SetCustomFilter(s->CustomFilter());
    FDefaultHeight = s->FDefaultHeight;
    // Passes the effective class, so the target has an explicit class afterwards even if the
    // source was still using its initial one.
    SetGraphicClass(s->GraphicClass());
    SetGraphicTransparency(s->GraphicTransparency());
    FPopupMenuLayout->Assign(s->PopupMenuLayout());
    SetProportional(s->Proportional());
    SetShowFocusRect(s->ShowFocusRect());
    SetStretch(s->Stretch());
    OnAssignPicture = s->OnAssignPicture;
    OnCustomClick = s->OnCustomClick;
    OnGetGraphicClass = s->OnGetGraphicClass;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TcxCustomEditViewData* TcxCustomImageProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                bool AFlag) {
  auto* data = new TcxImageViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomImageProperties::CreateViewInfo() { return new TcxImageViewInfo(); }

// The picture itself has no text: a value that is not Null displays as the caption, Null as an
// empty string.
String TcxCustomImageProperties::DisplayTextOfValue(const Variant& AEditValue, bool) {
  return VarIsNull(AEditValue) ? String() : FCaption;
}

// There is no text to check, so validation means letting OnAssignPicture supply or adjust the
// picture. The value, text and error parameters are left alone. A sender that is not an image
// editor is ignored.
void TcxCustomImageProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties*, const String&, Variant&,
                                                    String&, bool&) {
  auto* edit = dynamic_cast<TcxCustomImage*>(Sender);
  if (!edit) return;
  // Held while the handler runs, because the picture it assigns comes back through PictureChanged;
  // the lock is released when the handler throws.
  edit->LockEditValueChanging(true);
  try {
    edit->DoOnAssignPicture();
  } catch (...) {
    edit->LockEditValueChanging(false);
    throw;
  }
  edit->LockEditValueChanging(false);
  // StartEditing runs with a cleared modified flag, and the saved flags are put back after it, so
  // validating alone does not alter them.
  edit->PushModifiedFlags();
  edit->MarkModified(false);
  edit->StartEditing();
  edit->PopModifiedFlags();
}

// ---------------------------------------------------------------------------------------------
// View

void TcxImageViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxImageViewInfo*>(AViewInfo);
  // With empty bounds the view info keeps its former picture settings, since there is nothing to
  // paint.
  if (IsRectEmpty(&ABounds)) return;
  TcxCustomImageProperties* p = ImageProperties();
  V->Caption = p->Caption();
  V->Center = p->Center();
  V->Stretch = p->Stretch();
  V->Proportional = p->Proportional();
  V->ShowFocusRect = p->ShowFocusRect() && Focused && !IsInplace;
  if (auto* image = dynamic_cast<TcxCustomImage*>(Edit)) {
    // The editor's picture is lent to the view info, unless DisplayValueIntoViewInfo has already
    // given it one decoded from a value.
    if (!V->OwnPicture) V->Picture = image->Picture();
    V->Transparent = image->Transparent();
  }
  // A centred or stretched picture does not scroll, so an offset left from an earlier mode must
  // not shift it.
  if (V->Center || V->Stretch) V->ScrollOffset = TPoint{0, 0};
}

void TcxImageViewData::DisplayValueIntoViewInfo(TcxCanvas*, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxImageViewInfo*>(AViewInfo);
  if (AValue.VarType() == varString && !AValue.AsString().empty()) {
    // The own picture is kept and reused for later values. Picture is a plain pointer that refers
    // either to it or to the editor's picture, so it must not be freed through.
    if (!V->OwnPicture) V->OwnPicture = std::make_unique<TPicture>();
    V->Picture = V->OwnPicture.get();
    ReadPictureFromValue(V->Picture, ImageProperties()->GraphicClassFor(nullptr, -1, false), AValue);
    if (ImageProperties()->GraphicTransparency() != gtDefault && !PictureHasNoGraphic(V->Picture))
      V->Picture->Graphic()->SetTransparent(ImageProperties()->GraphicTransparency() == gtTransparent);
  } else {
    // No picture in the value shows none: the view info takes an empty one of its own rather than
    // clear, or fall back to, the picture of the editor it paints for.
    if (!V->OwnPicture) V->OwnPicture = std::make_unique<TPicture>();
    V->OwnPicture->Assign(nullptr);
    V->Picture = V->OwnPicture.get();
  }
}

// Answers in three ways: a standalone editor reports its picture's size, an in-place editor its
// present size without borders, and a cell without an editor a size worked out from value, caption
// or default height.
TSize TcxImageViewData::EditContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeParams& AParams) {
  if (!IsInplace) {
    auto* image = dynamic_cast<TcxCustomImage*>(Edit);
    return image ? TSize{image->Picture()->Width(), image->Picture()->Height()} : TSize{0, 0};
  }
  if (Edit) {
    const TRect b = BorderExtent();
    return TSize{Edit->Width() - b.left - b.right, Edit->Height() - b.top - b.bottom};
  }
  // Used when the value is no string and there is no caption.
  TSize size{0, ImageProperties()->DefaultHeight()};
  if (AValue.VarType() == varString) {
    TPicture picture;
    ReadPictureFromValue(&picture, ImageProperties()->GraphicClassFor(nullptr, -1, false), AValue);
    size = TSize{picture.Width(), picture.Height()};
    if (ImageProperties()->Stretch() && picture.Width() > 0 && picture.Height() > 0) {
      // A stretched picture keeps its ratio: 200 x 100 in a column 50 wide needs lround(50 * 100 /
      // 200) = 25, giving 50 x 25. Without a width the limit acts as the height: 30 gives 60 x 30.
      // Pictures of zero size are excluded above, which avoids a division by zero.
      if (AParams.Width > 0)
        size = TSize{AParams.Width, static_cast<Integer>(
                                        std::lround(double(AParams.Width) * picture.Height() / picture.Width()))};
      else if (AParams.Limit > 0)
        size = TSize{static_cast<Integer>(std::lround(double(AParams.Limit) * picture.Width() / picture.Height())),
                     AParams.Limit};
    }
  } else if (!ImageProperties()->Caption().empty()) {
    TFontKeeper keep(ACanvas->Canvas());
    ACanvas->SetFont(Style->ActualFont());
    size = ACanvas->MeasureTextSize(ImageProperties()->Caption());
  }
  return size;
}

// Paints either the caption or the picture. For a picture the target rectangle P is worked out
// first, then come the surroundings of the client area, the picture, and last the parts of the
// area it does not cover. Painting these regions separately avoids filling the background under an
// opaque picture, which would flicker.
void TcxImageViewInfo::DrawContent(TcxCanvas* ACanvas) {
  TRect R = ClientRect;
  // Has to come first, because the rest is drawn on top of the parent's image.
  if (Transparent && Edit) CopyParentImage(Edit, ACanvas, Bounds);
  if (PictureHasNoGraphic(Picture)) {
    PictureRect = TRect{0, 0, 0, 0};
    TcxCustomEditViewInfo::DrawContent(ACanvas);
    if (!Caption.empty()) {
      TFontKeeper keep(ACanvas->Canvas());
      ACanvas->SetFont(Font);
      ACanvas->Font()->SetColor(TextColor);
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->PaintText(Caption, R, ctfCenter | ctfVCenter | ctfSingleLine);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
    if (ShowFocusRect) {
      // A clear brush makes Rectangle draw the outline alone instead of filling over the caption;
      // solid is set again for later drawing.
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->Canvas()->Rectangle(R);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
    return;
  }
  const Integer pw = Picture->Width(), ph = Picture->Height();
  TRect P;
  if (Stretch) {
    if (Proportional)
      ProportionalRect(R, pw, ph, P);
    else
      P = R;
  } else {
    P = TRect{R.left, R.top, R.left + pw, R.top + ph};
  }
  if (Center) {
    // The shift is negative when the picture is larger than the area: 160 pixels in 100 give -30,
    // so the middle part shows. A 100 pixel picture in 200 moves right by 50.
    OffsetRect(&P, ((R.right - R.left) - (P.right - P.left)) / 2, ((R.bottom - R.top) - (P.bottom - P.top)) / 2);
  } else if (!Stretch) {
    // Scrolling right by 40 moves the picture 40 pixels to the left; UpdateViewOffsets supplies
    // the offset.
    OffsetRect(&P, -ScrollOffset.x, -ScrollOffset.y);
  }
  PictureRect = P;
  ACanvas->PushClipRegion();
  // Excludes the client area, so that the base method paints just what lies around it.
  ACanvas->ClipOutRect(R);
  TcxCustomEditViewInfo::DrawContent(ACanvas);
  ACanvas->PopClipRegion();
  ACanvas->PushClipRegion();
  TRect clip = R;
  if (ShowFocusRect) {
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->Canvas()->Rectangle(R);
    ACanvas->Brush()->SetStyle(bsSolid);
    // Keeps the picture one pixel inside, so it does not cover the focus frame just drawn.
    InflateRect(&clip, -1, -1);
  }
  ACanvas->ClipToRect(clip);
  TGraphic* graphic = Picture->Graphic();
  // Drawn directly when nothing has to show through or when the parent's image is already behind
  // it. A transparent graphic on an opaque view is first combined with the background colour in a
  // bitmap and copied in one step, which avoids flicker.
  if (Transparent || !graphic->Transparent()) {
    ACanvas->Canvas()->StretchDraw(P, graphic);
  } else {
    try {
      if (!TempBitmap) {
        TempBitmap = std::make_unique<TBitmap>();
        TempBitmap->SetPixelFormat(pfDevice);
      }
      // The bitmap is kept between paints and resized to the target, so its coordinates start at 0
      // while P is relative to the canvas.
      TempBitmap->SetSize(P.right - P.left, P.bottom - P.top);
      TempBitmap->Canvas()->Brush()->SetColor(BackgroundColor());
      TempBitmap->Canvas()->FillRect(TRect{0, 0, TempBitmap->Width(), TempBitmap->Height()});
      TempBitmap->Canvas()->StretchDraw(TRect{0, 0, TempBitmap->Width(), TempBitmap->Height()}, graphic);
      ACanvas->Canvas()->Draw(P.left, P.top, TempBitmap.get());
    } catch (const EOutOfResources&) {
      // Fallback when no bitmap of this size can be created: the same picture is drawn directly on
      // the filled area, with possible flicker.
      ACanvas->FillRectWithColor(R, BackgroundColor());
      ACanvas->Canvas()->StretchDraw(P, graphic);
    }
  }
  TRect covered;
  IntersectRect(&covered, &P, &R);
  // If P covers the whole area nothing is left to fill. Otherwise P is clipped out first, so the
  // fill cannot erase the picture.
  if (!(covered == R) && !Transparent) {
    ACanvas->ClipOutRect(P);
    ACanvas->FillRectWithColor(R, BackgroundColor());
  }
  ACanvas->PopClipRegion();
}

// ---------------------------------------------------------------------------------------------
// Editor

VC_IMPLEMENT_CLASS(TcxCustomImage) {
  // unlike the text editors, an image keeps the size it was given
  c.Property("AutoSize", &TcxCustomImage::AutoSize, &TcxCustomImage::SetAutoSize).Default(false);
}

VC_IMPLEMENT_CLASS(TcxImage) {
  using T = TcxImage;
  c.Property("Picture", &T::Picture, &T::SetPicture);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  // This event serves a standalone editor; in place, the event of the properties is used, as
  // GraphicClassFor shows.
  c.Property("OnGetGraphicClass", &T::OnGetGraphicClass, &T::OnGetGraphicClass);
}

// The order matters. The menu goes first because its items call back into this object, the change
// event is detached so that freeing the picture cannot reach PictureChanged, and the view info's
// borrowed pointer is cleared before the picture it refers to is gone.
TcxCustomImage::~TcxCustomImage() {
  FPopupMenu.reset();
  if (FPicture) FPicture->SetOnChange(TNotifyEvent());
  if (ViewInfo() && ViewInfo()->Picture == FPicture.get()) ViewInfo()->Picture = nullptr;
  FPicture.reset();
}

// Creates the picture after the base setup, since the view info has to exist to borrow it. Until
// then FPicture is null, which PropertiesChanged and RecalculateScrollBars test for.
void TcxCustomImage::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  SetAutoSize(false);
  SetBounds(Left(), Top(), 140, 100);
  FClipboardFormat = CF_PICTURE;
  FPicture = std::make_unique<TPicture>();
  FPicture->SetOnChange(TNotifyEvent(this, &TcxCustomImage::PictureChanged));
  ViewInfo()->Picture = FPicture.get();
}

// A file dialog takes the focus away from the window; while one is open the editor still counts as
// focused.
bool TcxCustomImage::Focused() { return FDialogOpen || TcxCustomEdit::Focused(); }

Variant TcxCustomImage::PictureValue() {
  if (PictureHasNoGraphic(FPicture.get())) return Null();
  String s;
  WritePictureToString(FPicture.get(), s);
  return Variant(s);
}

TGraphicClass TcxCustomImage::GraphicClassFor(bool APastingFromClipboard) {
  // In place, the class comes from the properties and their event; a standalone editor applies the
  // same bitmap rule for pasting but asks its own event.
  if (IsInplaceEditor()) return ActiveProperties()->GraphicClassFor(nullptr, -1, APastingFromClipboard);
  TGraphicClass result = ActiveProperties()->GraphicClass();
  if (!result && APastingFromClipboard) result = TBitmap::StaticClass();
  if (OnGetGraphicClass.Assigned()) OnGetGraphicClass(this, APastingFromClipboard, result);
  return result;
}

void TcxCustomImage::StoreEditValue(const Variant& Value, bool) {
  // Tells PictureChanged that this change comes from the value, so it neither writes the value
  // back nor reports an edit.
  FSettingEditValue = true;
  try {
    if (Value.VarType() == varString)
      ReadPictureFromValue(FPicture.get(), GraphicClassFor(false), Value);
    else
      FPicture->Assign(nullptr);
  } catch (...) {
    FSettingEditValue = false;
    throw;
  }
  // The field receives what the picture really holds, not the incoming value: a string that could
  // not be decoded becomes Null, and a BLOB header is gone.
  AssignEditValueField(PictureValue());
  MarkModified(false);
  FSettingEditValue = false;
}

// Runs for changes made through the picture and, called directly, for changed properties. It
// applies the transparency, resets scrolling, carries the picture into the edit value unless
// StoreEditValue is at work, and posts at once when ImmediatePost asks for it. Change events are
// locked meanwhile and released on both paths.
void TcxCustomImage::PictureChanged(TObject*) {
  if (IsBeingDestroyed()) return;
  LockChangeEvents(true);
  try {
    TGraphic* graphic = FPicture->Graphic();
    // Called for its effect: a VCL icon creates its handle on demand, and here that happens before
    // its size is used.
    if (auto* icon = dynamic_cast<TIcon*>(graphic)) icon->Handle();
    const TcxImageTransparency t = ActiveProperties()->GraphicTransparency();
    if (t != gtDefault && !PictureHasNoGraphic(FPicture.get())) {
      const TNotifyEvent saved = FPicture->OnChange();
      // Setting the transparency counts as a change of the graphic and would enter this method
      // again, so the event is detached for that one assignment.
      FPicture->SetOnChange(TNotifyEvent());
      graphic->SetTransparent(t == gtTransparent);
      FPicture->SetOnChange(saved);
    }
    if (!ComponentState().Contains(csLoading)) {
      ResetScrollPositions();
      PlaceInnerControl();
    }
    if (!FSettingEditValue) {
      AssignEditValueField(PictureValue());
      // The flag is set by the key and menu handlers, which marks the change as made by the user
      // rather than by code.
      if (KeyboardAction()) MarkChangedSinceEnter(true);
      NotifyChanged();
      RefreshAtCursor(false);
      Invalidate();
    }
    // Needs a change since entering and a successful validation, so merely loading a value does
    // not post it back.
    if (ActiveProperties()->ImmediatePost() && IsChangedSinceEnter() && ValidateEdit(true)) PostEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  RecalculateScrollBars();
}

void TcxCustomImage::PropertiesChanged(TObject* Sender) {
  // Can be called before AfterConstruction has created the picture, or during destruction; then
  // the base method alone runs.
  if (IsBeingDestroyed() || !FPicture) return TcxCustomEdit::PropertiesChanged(Sender);
  PictureChanged(nullptr);
  RecalculateScrollBars();
  TcxCustomEdit::PropertiesChanged(Sender);
}

void TcxCustomImage::DoOnAssignPicture() {
  FirePropertiesEvent(&TcxCustomImageProperties::OnAssignPicture, this, FPicture.get());
}

void TcxCustomImage::DoOnCustomClick() { FirePropertiesEvent(&TcxCustomImageProperties::OnCustomClick, this); }

// Scroll bars: only a picture at its own size, neither centred nor stretched, scrolls.
void TcxCustomImage::ComputeScrollBarParams() {
  TRect area;
  ContentAreaRect(area);
  const bool scrolls = !IsInplaceEditor() && !AutoSize() && !PictureHasNoGraphic(FPicture.get()) &&
                       !ActiveProperties()->Center() && !ActiveProperties()->Stretch() && !IsRectEmpty(&area);
  const TPoint offset = ViewInfo()->ScrollOffset;
  // The range ends at width - 1 with the visible width as page: a 300 pixel picture in a 100 pixel
  // area has range 0 to 299 and furthest position 200. The step of 8 matches the line scrolling
  // below.
  UpdateScrollBarData(sbHorizontal, 0, scrolls ? FPicture->Width() - 1 : 0, 8, area.right - area.left, offset.x,
                      scrolls, true);
  UpdateScrollBarData(sbVertical, 0, scrolls ? FPicture->Height() - 1 : 0, 8, area.bottom - area.top, offset.y,
                      scrolls, true);
}

void TcxCustomImage::HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  TcxControlScrollBar* bar = AKind == sbHorizontal ? HScrollBar() : VScrollBar();
  if (!bar) return;
  // Line steps are computed from the bar's position; for other codes the incoming APosition is
  // used.
  if (ACode == scLineUp) APosition = bar->Position() - 8;
  if (ACode == scLineDown) APosition = bar->Position() + 8;
  TRect area;
  ContentAreaRect(area);
  const Integer extent = AKind == sbHorizontal ? FPicture->Width() : FPicture->Height();
  const Integer page = AKind == sbHorizontal ? area.right - area.left : area.bottom - area.top;
  // Limits the position to what can be shown: 300 - 100 = 200 at most. If the picture is smaller
  // than the page the difference is negative, and the outer max turns it into 0.
  APosition = std::max(0, std::min(APosition, extent - page));
  bar->SetPosition(APosition);
  // Read back so that the caller gets the position the bar accepted.
  APosition = bar->Position();
  UpdateViewOffsets();
}

void TcxCustomImage::ResetScrollPositions() {
  if (HScrollBar()) HScrollBar()->SetPosition(0);
  if (VScrollBar()) VScrollBar()->SetPosition(0);
  UpdateViewOffsets();
}

void TcxCustomImage::UpdateViewOffsets() {
  TPoint offset{0, 0};
  // A bar that is not shown contributes 0, whatever position it still holds.
  if (HScrollBar() && IsHScrollBarShown()) offset.x = HScrollBar()->Position();
  if (VScrollBar() && IsVScrollBarShown()) offset.y = VScrollBar()->Position();
  ViewInfo()->ScrollOffset = offset;
  RefreshAtCursor(false);
  // No background erase is requested, as DrawContent covers the surface itself.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TcxCustomImage::RecalculateScrollBars() {
  if (!FPicture || IsBeingDestroyed()) return;
  // The bars have to exist before the base method calculates them, and the offsets are taken last,
  // from the resulting state.
  EnsureScrollBars();
  TcxControl::RecalculateScrollBars();
  UpdateViewOffsets();
}

// ---------------------------------------------------------------------------------------------
// Clipboard and keys

bool TcxCustomImage::CanPasteFromClipboard() {
  // Bitmap and JPEG need a bitmap on the clipboard, icons cannot be pasted, and other classes, or
  // none, need the general picture format. The configured class is tested here, without asking the
  // event.
  TGraphicClass c = ActiveProperties()->GraphicClass();
  if (c == TBitmap::StaticClass() || c == TJPEGImage::StaticClass()) return Clipboard()->HasFormat(CF_BITMAP);
  if (c == TIcon::StaticClass()) return false;
  return Clipboard()->HasFormat(CF_PICTURE);
}

void TcxCustomImage::CopyToClipboard() {
  if (FPicture->Graphic()) Clipboard()->Assign(FPicture.get());
}

void TcxCustomImage::CutToClipboard() {
  CopyToClipboard();
  // If editing is refused, DeletePicture leaves the picture alone and the cut amounts to a copy.
  DeletePicture();
}

void TcxCustomImage::DeletePicture() {
  // Removing the graphic fires the picture's change event, and PictureChanged then sets the edit
  // value to Null.
  if (StartEditing()) FPicture->SetGraphic(nullptr);
}

void TcxCustomImage::PasteFromClipboard() {
  // The clipboard is tested first, so editing does not start when there is nothing to paste.
  if (!CanPasteFromClipboard() || !StartEditing()) return;
  if (!Clipboard()->HasFormat(CF_BITMAP)) {
    FPicture->Assign(Clipboard());
  } else if (GraphicClassFor(true) == TJPEGImage::StaticClass()) {
    // The clipboard offers a bitmap, so a JPEG is made from it by way of a temporary one.
    TBitmap bitmap;
    bitmap.Assign(Clipboard());
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    FPicture->SetGraphic(&jpeg);
  } else {
    FPicture->Bitmap()->Assign(Clipboard());
  }
}

// Handles Shift+Insert for paste, Ctrl+Insert for copy and Shift+Delete for cut. The base method
// goes first; if it clears Key, no command follows. The keyboard flag is up during the command so
// that PictureChanged marks the edit, and it is lowered even if the command throws.
void TcxCustomImage::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  SetKeyboardAction(true);
  try {
    if (Key == VK_INSERT) {
      if (Shift.Contains(ssShift))
        PasteFromClipboard();
      else if (Shift.Contains(ssCtrl))
        CopyToClipboard();
    } else if (Key == VK_DELETE && Shift.Contains(ssShift)) {
      CutToClipboard();
    }
  } catch (...) {
    SetKeyboardAction(false);
    throw;
  }
  SetKeyboardAction(false);
}

void TcxCustomImage::DoEditKeyPress(char& Key) {
  TcxCustomEdit::DoEditKeyPress(Key);
  SetKeyboardAction(true);
  try {
    // These are the control characters of Ctrl+C, Ctrl+V and Ctrl+X.
    if (Key == 3) CopyToClipboard();
    if (Key == 22) PasteFromClipboard();
    if (Key == 24) CutToClipboard();
  } catch (...) {
    SetKeyboardAction(false);
    throw;
  }
  SetKeyboardAction(false);
}

bool TcxCustomImage::NeedsKeyFollowUp(Word Key, TShiftState Shift) {
  // The combinations DoEditKeyDown handles itself need no follow-up, so they answer false; plain
  // Insert and Delete answer true.
  if (Key == VK_INSERT) return !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
  if (Key == VK_DELETE) return !Shift.Contains(ssShift);
  return TcxCustomEdit::NeedsKeyFollowUp(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Context menu

void TcxCustomImage::DoContextPopup(TPoint MousePos, bool& Handled) {
  // The built-in menu gives way to a menu assigned to the control, and an empty layout switches it
  // off.
  if (PopupMenu() || PopupMenuComponent() || ActiveProperties()->PopupMenuLayout()->MenuItems().Empty())
    return TcxCustomEdit::DoContextPopup(MousePos, Handled);
  Handled = true;
  // Windows passes -1, -1 when the menu is called up by keyboard; a point near the top left corner
  // stands in for the mouse.
  if (MousePos.x == -1 && MousePos.y == -1) MousePos = TPoint{10, 10};
  UpdatePopupMenu();
  const TPoint screen = ClientToScreen(MousePos);
  FPopupMenu->Popup(screen.x, screen.y);
}

// Builds the menu on first use and then brings captions, visibility and enabled states up to date
// at each popup, since layout, picture and clipboard may have changed.
void TcxCustomImage::UpdatePopupMenu() {
  TcxPopupMenuLayout* layout = ActiveProperties()->PopupMenuLayout();
  if (!FPopupMenu) {
    FPopupMenu = std::make_unique<TPopupMenu>(nullptr);
    FPopupMenu->SetImages(ImageMenuImages());
    auto add = [&](Integer ATag, Integer AImage) {
      // Owned by the menu, which frees it.
      auto* item = new TMenuItem(FPopupMenu.get());
      item->SetTag(ATag);
      item->SetImageIndex(AImage);
      if (ATag >= 0) item->SetOnClick(TNotifyEvent(this, &TcxCustomImage::MenuItemClick));
      else item->SetCaption("-");
      FPopupMenu->Items()->Add(item);
    };
    // The tag carries the command number, not the place. Separators follow commands 3 and 5, so
    // the places are 0 to 3 for cut to delete, 4 a separator, 5 load, 6 save, 7 a separator and 8
    // the custom item. The fixed indexes below depend on this layout.
    for (Integer command = 0; command <= 6; ++command) {
      add(command, command < 6 ? command : -1);
      if (command == 3 || command == 5) add(-1, -1);
    }
  }
  const TResStringRec* captions[] = {&cxSMenuItemCaptionCut,    &cxSMenuItemCaptionCopy, &cxSMenuItemCaptionPaste,
                                     &cxSMenuItemCaptionDelete, &cxSMenuItemCaptionLoad, &cxSMenuItemCaptionSave};
  TMenuItem* items = FPopupMenu->Items();
  const TcxPopupMenuItems shown = layout->MenuItems();
  const TcxPopupMenuItem kinds[] = {pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
  // Maps commands 0 to 5 to their menu places, stepping over the separator at 4.
  const Integer places[] = {0, 1, 2, 3, 5, 6};
  for (Integer i = 0; i < 6; ++i) {
    items->Items(places[i])->SetCaption(ResolveResString(*captions[i]));
    items->Items(places[i])->SetVisible(shown.Contains(kinds[i]));
  }
  // Each separator is shown when something in the group below it is.
  items->Items(4)->SetVisible(shown.Contains(pmiLoad) || shown.Contains(pmiSave));
  items->Items(7)->SetVisible(shown.Contains(pmiCustom));
  items->Items(8)->SetVisible(shown.Contains(pmiCustom));
  items->Items(8)->SetCaption(layout->CustomMenuItemCaption());
  items->Items(8)->SetBitmap(layout->CustomMenuItemGlyph());

  // Commands that change the picture need a modifiable value; cut, copy, delete and save need a
  // picture. Cut and copy are also off for the icon class, which CanPasteFromClipboard refuses as
  // well.
  const bool M = CanModifyValue();
  const bool E = PictureHasNoGraphic(FPicture.get());
  const bool I = ActiveProperties()->GraphicClass() == TIcon::StaticClass();
  items->Items(0)->SetEnabled(M && !E && !I);
  items->Items(1)->SetEnabled(!E && !I);
  items->Items(2)->SetEnabled(M && CanPasteFromClipboard());
  items->Items(3)->SetEnabled(M && !E);
  items->Items(5)->SetEnabled(M);
  items->Items(6)->SetEnabled(!E);
  items->Items(8)->SetEnabled(true);
}

void TcxCustomImage::MenuItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // A menu choice counts as user input, just like a key, so PictureChanged marks the value as
  // changed.
  SetKeyboardAction(true);
  try {
    ExecuteMenuCommand(item->Tag());
  } catch (...) {
    SetKeyboardAction(false);
    throw;
  }
  SetKeyboardAction(false);
}

// The numbers are the tags given in UpdatePopupMenu; other values do nothing.
void TcxCustomImage::ExecuteMenuCommand(Integer ACommand) {
  switch (ACommand) {
    case 0: CutToClipboard(); break;
    case 1: CopyToClipboard(); break;
    case 2: PasteFromClipboard(); break;
    case 3: DeletePicture(); break;
    case 4: LoadFromFileDialog(); break;
    case 5: SaveToFileDialog(); break;
    case 6: DoOnCustomClick(); break;
    default: break;
  }
}

void TcxCustomImage::LoadFromFileDialog() {
  if (!CanModifyValue()) return;
  TOpenDialog dialog(nullptr);
  const String& custom = ActiveProperties()->CustomFilter();
  TGraphicClass c = ActiveProperties()->GraphicClass();
  // A custom filter wins; otherwise the configured class decides, and with no class the filter
  // covers TGraphic as a whole.
  dialog.SetFilter(!custom.empty() ? custom : TPicture::GraphicFilter(c ? c : TGraphic::StaticClass()));
  // Makes Focused answer true while the dialog has the focus; cleared again if loading throws.
  FDialogOpen = true;
  bool accepted = false;
  try {
    // Editing starts after the user has chosen a file, so cancelling leaves the editor untouched.
    // A refused edit is reported as cancelled too.
    accepted = dialog.Execute() && StartEditing();
    if (accepted) FPicture->LoadFromFile(dialog.FileName());
  } catch (...) {
    FDialogOpen = false;
    throw;
  }
  FDialogOpen = false;
  ReportPopupClosed(accepted ? ccrAccept : ccrCancel);
  Application->ProcessMessages();
}

void TcxCustomImage::SaveToFileDialog() {
  if (!FPicture->Graphic()) return;
  TSaveDialog dialog(Application);
  // Taken from the graphic actually held, which may differ from the class set in the properties.
  TGraphicClass c = FPicture->Graphic()->ClassType();
  const String& custom = ActiveProperties()->CustomFilter();
  dialog.SetFilter(!custom.empty() ? custom : TPicture::GraphicFilter(c));
  // Asked for even with a custom filter, because the default extension has to suit the class being
  // written.
  const String filter = TPicture::GraphicFilter(c);
  // the class's own extension: the first pattern after "*."
  const size_t star = filter.find("*.");
  // For a filter beginning "Bitmaps (*.bmp)|" this yields "bmp", stopping at the bracket. With no
  // closing character the length is huge and substr takes the rest of the string.
  if (star != String::npos) dialog.SetDefaultExt(filter.substr(star + 2, filter.find_first_of(";)|", star) - star - 2));
  FDialogOpen = true;
  try {
    if (dialog.Execute()) FPicture->SaveToFile(dialog.FileName());
  } catch (...) {
    FDialogOpen = false;
    throw;
  }
  FDialogOpen = false;
  Application->ProcessMessages();
}

// ---------------------------------------------------------------------------------------------
// Unit

void InitializecxImage() {
  TImageUnit& u = ImageUnit();
  // Later calls just raise the count; each needs its own FinalizecxImage.
  if (u.StartCount++ > 0) return;
  // The order fixes the image indexes, which UpdatePopupMenu takes to be equal to the command
  // numbers 0 to 5.
  const char* names[] = {"CXMENUIMAGE_CUT",    "CXMENUIMAGE_COPY", "CXMENUIMAGE_PASTE",
                         "CXMENUIMAGE_DELETE", "CXMENUIMAGE_LOAD", "CXMENUIMAGE_SAVE"};
  for (const char* name : names) {
    TBitmap bitmap;
    bitmap.LoadFromResourceName(name);
    // The first bitmap sets the image size of the list.
    if (!u.MenuImages) u.MenuImages = std::make_unique<TCustomImageList>(bitmap.Width(), bitmap.Height());
    // the bottom-left pixel is the picture's transparent colour
    u.MenuImages->AddMasked(&bitmap, bitmap.Canvas()->Pixels(0, bitmap.Height() - 1));
  }
  EditPropertiesRegistry()->AddClass(TcxImageProperties::StaticClass(), "Image|Represents an image editor");
  RegisterClasses({TcxImage::StaticClass(), TcxImageProperties::StaticClass()});
}

void FinalizecxImage() {
  TImageUnit& u = ImageUnit();
  // Calls without a matching start are ignored, and the shared state goes with the last one. Menus
  // already built were handed the image list, so the editors owning them should be destroyed
  // before that.
  if (u.StartCount == 0 || --u.StartCount > 0) return;
  EditPropertiesRegistry()->RemoveClass(TcxImageProperties::StaticClass());
  u.Classes.reset();
  u.MenuImages.reset();
}

TClass TcxCustomImageProperties::EditClass() { return TcxImage::StaticClass(); }
