/*
 * Holds equally sized images behind a Win32 image list handle that is made only when something
 * needs it, so a list without a handle counts as empty. Edits go to the handle and end in Change,
 * which calls the registered change links and then the list's own event; between BeginUpdate and
 * EndUpdate these calls collapse into one. The images stream as a length followed by raw bytes,
 * and drawing goes through DoDraw, which paints disabled images itself. The drag list adds a
 * layered window that shows one image at the pointer, from BeginDrag to EndDrag.
 */
#include "ImgList.h"

#include "Forms.h"
#include "Streaming.h"

#include <algorithm>

// Leaves the list's client list, so that a later Change does not call a link that is gone.
TChangeLink::~TChangeLink() {
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (FOnChange.Assigned()) FOnChange(FSender);
}

VC_IMPLEMENT_CLASS(TCustomImageList) {
  c.Property("AllocBy", &TCustomImageList::AllocBy, &TCustomImageList::SetAllocBy).Default(4);
  // TColor is a plain alias of Integer, so the type name has to be given here for the property to
  // be known as a colour.
  c.Property("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor).Default(clNone).TypeName("TColor");
  c.Property("BlendColor", &TCustomImageList::BlendColor, &TCustomImageList::SetBlendColor)
      .Default(clNone)
      .TypeName("TColor");
  c.Property("DrawingStyle", &TCustomImageList::DrawingStyle, &TCustomImageList::SetDrawingStyle).Default(dsNormal);
  c.Property("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
  c.Property("ImageType", &TCustomImageList::ImageType, &TCustomImageList::SetImageType).Default(itImage);
  c.Property("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked).Default(true);
  c.Property("ShareImages", &TCustomImageList::ShareImages, &TCustomImageList::SetShareImages).Default(false);
  c.Property("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
  c.Property("OnChange", &TCustomImageList::OnChange, &TCustomImageList::SetOnChange);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) { Initialize(); }

// The size is stored before Initialize runs, because Initialize checks the fields and not the
// arguments.
TCustomImageList::TCustomImageList(Integer AWidth, Integer AHeight) : TComponent(nullptr) {
  FWidth = AWidth;
  FHeight = AHeight;
  Initialize();
}

// Clears the sender of the links that are still registered; their destructors would otherwise call
// UnRegisterChanges on a destroyed list.
TCustomImageList::~TCustomImageList() {
  for (TChangeLink* l : std::vector<TChangeLink*>(FClients)) l->SetSender(nullptr);
  FClients.clear();
  FreeHandle();
}

void TCustomImageList::Initialize() {
  if (FWidth < 1 || FHeight < 1) throw EInvalidOperation("Invalid image size");
}

// With FShareImages set the handle is only forgotten, since others may still use it. Sends no
// notification; that is left to the callers.
void TCustomImageList::FreeHandle() {
  if (FHandle && !FShareImages) ImageList_Destroy(FHandle);
  FHandle = nullptr;
}

// FAllocBy serves both as the initial capacity and as the growth step. The mask flag is fixed at
// creation, which is why SetMasked has to build a new list.
void TCustomImageList::CreateImageList() {
  UINT flags = ILC_COLOR32 | (FMasked ? ILC_MASK : 0);
  FHandle = ImageList_Create(FWidth, FHeight, flags, FAllocBy, FAllocBy);
  if (!FHandle) throw EInvalidOperation("Failed to create image list");
  if (FBkColor != clNone) ImageList_SetBkColor(FHandle, ColorToRGB(FBkColor));
}

void TCustomImageList::HandleNeeded() {
  if (!FHandle) CreateImageList();
}

// Asking for the handle creates the list if there is none, unlike Count, which reports 0 and
// creates nothing.
HIMAGELIST TCustomImageList::Handle() {
  HandleNeeded();
  return FHandle;
}

// Drops the old handle and takes the cell size from the new one. A null Value leaves width and
// height as they were, for the next list made on demand.
void TCustomImageList::SetHandle(HIMAGELIST Value) {
  FreeHandle();
  FHandle = Value;
  if (Value) ImageList_GetIconSize(Value, &FWidth, &FHeight);
  Change();
}

Integer TCustomImageList::Count() { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

void TCustomImageList::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  if (Value < 1) throw EInvalidOperation("Invalid image size");
  FWidth = Value;
  // By its Win32 contract this call also removes the images held, so the size should be set before
  // images are added.
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);
  Change();
}

void TCustomImageList::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  if (Value < 1) throw EInvalidOperation("Invalid image size");
  FHeight = Value;
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  FBkColor = Value;
  // clNone is a marker value and not an RGB colour, so it is translated to CLR_NONE instead of
  // going through ColorToRGB.
  if (FHandle) ImageList_SetBkColor(FHandle, Value == clNone ? CLR_NONE : ColorToRGB(Value));
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (FDrawingStyle == Value) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (FImageType == Value) return;
  FImageType = Value;
  Change();
}

void TCustomImageList::SetMasked(bool Value) {
  if (FMasked == Value) return;
  FMasked = Value;
  if (FHandle) {
    // The images keep their pixels; the list is made again with the new mask flag.
    std::vector<BYTE> data;
    // The images are serialised before FreeHandle, because they go with the old handle; the copy
    // read back below is the source for refilling the new list.
    ImageList_Write(FHandle, data);
    FreeHandle();
    CreateImageList();
    if (HIMAGELIST copy = ImageList_Read(data)) {
      for (int i = 0; i < ImageList_GetImageCount(copy); ++i) {
        IMAGEINFO ii;
        ImageList_GetImageInfo(copy, i, &ii);
        TBitmap cell(FWidth, FHeight);
        cell.SetPixelFormat(pf32bit);
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(src, ii.hbmImage);
        BitBlt(cell.Canvas()->Handle(), 0, 0, FWidth, FHeight, src, ii.rcImage.left, 0, SRCCOPY);
        // The list's bitmap is deselected before the DC is deleted. It belongs to the image list
        // and is not freed here.
        SelectObject(src, old);
        DeleteDC(src);
        ImageList_Add(FHandle, cell.Handle(), nullptr);
      }
      ImageList_Destroy(copy);
    }
  }
  Change();
}

// Calls may nest; only the one that brings the count to 0 notifies, and only if something changed
// meanwhile. A surplus call leaves the count at 0.
void TCustomImageList::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FChanged) {
    FChanged = false;
    Change();
  }
}

// During an update only FChanged is set, and EndUpdate calls again later. AddImages with three
// images thus reaches this method three times but notifies the clients once.
void TCustomImageList::Change() {
  FChanged = true;
  if (FUpdateCount > 0) return;
  FChanged = false;
  // Loops over a copy, since a handler may register or unregister links and so alter FClients.
  for (TChangeLink* l : std::vector<TChangeLink*>(FClients)) l->Change();
  if (FOnChange.Assigned()) FOnChange(this);
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  Value->SetSender(this);
  FClients.push_back(Value);
}

// Removes all entries equal to Value, so a link registered twice is gone after one call.
void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  std::erase(FClients, Value);
  Value->SetSender(nullptr);
}

// Returns the index of the new image, or -1 for a null Image; a refusal by the image list raises
// an exception instead. A null or empty Mask counts as no mask.
Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image) return -1;
  HandleNeeded();
  Integer r = ImageList_Add(FHandle, Image->Handle(), Mask && !Mask->Empty() ? Mask->Handle() : nullptr);
  if (r < 0) throw EInvalidOperation("Failed to add image");
  Change();
  return r;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image) return -1;
  HandleNeeded();
  Integer r;
  // A mask colour is of use only if the list has masks; otherwise, or with clNone, the image is
  // added as it is.
  if (FMasked && MaskColor != clNone)
    r = ImageList_AddMasked(FHandle, Image->Handle(), ColorToRGB(MaskColor));
  else
    r = ImageList_Add(FHandle, Image->Handle(), nullptr);
  if (r < 0) throw EInvalidOperation("Failed to add image");
  Change();
  return r;
}

Integer TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image) return -1;
  HandleNeeded();
  Integer r = ImageList_AddIcon(FHandle, Image->Handle());
  if (r < 0) throw EInvalidOperation("Failed to add image");
  Change();
  return r;
}

// Copies each image through a temporary bitmap, inside an update so that the clients hear of it
// once.
void TCustomImageList::AddImages(TCustomImageList* Value) {
  if (!Value) return;
  BeginUpdate();
  for (Integer i = 0; i < Value->Count(); ++i) {
    TBitmap b;
    Value->GetBitmap(i, &b);
    Add(&b, nullptr);
  }
  EndUpdate();
}

// Appends the image and then moves it into place. With 3 images and Index 1, Add returns 3 and
// Move(3, 1) shifts the former images 1 and 2 up by one. Index equal to Count() simply appends.
void TCustomImageList::Insert(Integer Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index > Count()) throw EInvalidOperation("Invalid ImageList Index");
  BeginUpdate();
  Integer added = Add(Image, Mask);
  Move(added, Index);
  EndUpdate();
}

// Replaces an existing image only, so it does not create a handle; a list without one raises the
// exception.
void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  if (!FHandle || !ImageList_Replace(FHandle, Index, Image->Handle(),
                                     Mask && !Mask->Empty() ? Mask->Handle() : nullptr))
    throw EInvalidOperation("Failed to replace image");
  Change();
}

void TCustomImageList::Delete(Integer Index) {
  // The range check also keeps -1 away from ImageList_Remove, which would take it as a request to
  // remove every image, as Clear does.
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid ImageList Index");
  ImageList_Remove(FHandle, Index);
  Change();
}

void TCustomImageList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count())
    throw EInvalidOperation("Invalid ImageList Index");
  Integer step = NewIndex > CurIndex ? 1 : -1;
  // Swaps neighbours step by step, so the images in between keep their order. Moving 3 to 1 in A B
  // C D swaps 3 with 2, then 2 with 1, and gives A D B C.
  for (Integer i = CurIndex; i != NewIndex; i += step) ImageList_Copy(FHandle, i + step, FHandle, i, ILCF_SWAP);
  Change();
}

// Empties the list but keeps the handle, with its size and mask setting, for further additions.
void TCustomImageList::Clear() {
  if (FHandle) ImageList_Remove(FHandle, -1);
  Change();
}

// Gives Image the cell size and a 32-bit format, then copies the cell into it. A null Image or a
// bad index returns false and leaves Image untouched.
bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetPixelFormat(pf32bit);
  Image->SetSize(FWidth, FHeight);
  IMAGEINFO ii;
  ImageList_GetImageInfo(FHandle, Index, &ii);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, ii.hbmImage);
  // hbmImage holds many cells in one bitmap; rcImage tells where this one lies.
  BitBlt(Image->Canvas()->Handle(), 0, 0, FWidth, FHeight, src, ii.rcImage.left, ii.rcImage.top, SRCCOPY);
  SelectObject(src, old);
  DeleteDC(src);
  return true;
}

void TCustomImageList::GetIcon(Integer Index, TIcon* Image) {
  if (!Image || Index < 0 || Index >= Count()) return;
  // ImageList_GetIcon builds a new icon, which is handed over to Image.
  Image->SetHandle(ImageList_GetIcon(FHandle, Index, ILD_NORMAL));
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // A bad index draws nothing and raises no error, unlike in the editing methods.
  if (!FHandle || Index < 0 || Index >= Count()) return;
  // Indexed by the enum value, so the order must follow the declaration of TDrawingStyle.
  static const UINT kStyles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  UINT style = kStyles[ADrawingStyle] | (AImageType == itMask ? ILD_MASK : 0);
  DoDraw(Index, Canvas, X, Y, style, Enabled);
}

void TCustomImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) {
  HDC dc = Canvas->Handle();
  if (Enabled) {
    COLORREF bk = FBkColor == clNone ? CLR_NONE : ColorToRGB(FBkColor);
    COLORREF fg = FBlendColor == clNone ? CLR_NONE : ColorToRGB(FBlendColor);
    // A width and height of 0 draw the whole image; CLR_NONE as background leaves the canvas
    // showing through.
    ImageList_DrawEx(FHandle, Index, dc, X, Y, 0, 0, bk, fg, Style);
    return;
  }
  // Disabled: the image's shape embossed, highlight offset by one, shadow on top.
  IMAGEINFO ii;
  ImageList_GetImageInfo(FHandle, Index, &ii);
  TSurface* img = GetBitmapSurface(ii.hbmImage);
  COLORREF hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow);
  // The shadow pass covers most of the highlight, which stays visible only where the shape,
  // shifted right and down by one, sticks out.
  for (int pass = 0; pass < 2; ++pass) {
    COLORREF c = pass == 0 ? hi : sh;
    int off = pass == 0 ? 1 : 0;
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        uint32_t p = img->Pixel(ii.rcImage.left + x, y);
        // The top byte is alpha; pixels less than half opaque are not part of the shape.
        if ((p >> 24) < 128) continue;
        // Dark pixels make the shape, as on a monochrome copy.
        int lum = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        // The weights add up to 100, so lum runs from 0 to 255. Pure red gives 76 and is drawn,
        // yellow gives 226 and is left out, and silver gives exactly 192 and is still drawn.
        if (lum > 0xC0) continue;
        SetPixelV(dc, X + x + off, Y + y + off, c);
      }
  }
}

// Overlay is an ordinary image index, drawn second so that it lies on top; if out of range, only
// the base image appears.
void TCustomImageList::DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, Integer Overlay,
                                   bool Enabled) {
  Draw(Canvas, X, Y, ImageIndex, Enabled);
  Draw(Canvas, X, Y, Overlay, Enabled);
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* l = dynamic_cast<TCustomImageList*>(Source)) {
    BeginUpdate();
    FreeHandle();
    FWidth = l->FWidth;
    FHeight = l->FHeight;
    FAllocBy = l->FAllocBy;
    FBkColor = l->FBkColor;
    FBlendColor = l->FBlendColor;
    FDrawingStyle = l->FDrawingStyle;
    FImageType = l->FImageType;
    FMasked = l->FMasked;
    // Duplicated, so that later edits to one list do not show in the other. The target keeps its
    // own clients and events.
    if (l->FHandle) FHandle = ImageList_Duplicate(l->FHandle);
    Change();
    EndUpdate();
    return;
  }
  TComponent::Assign(Source);
}

// Writes a 4-byte length and then the image list's bytes; a list without a handle is written as
// length 0, which ReadData turns back into an empty list.
void TCustomImageList::WriteData(TStream* Stream) {
  std::vector<BYTE> data;
  if (FHandle) ImageList_Write(FHandle, data);
  Integer n = static_cast<Integer>(data.size());
  Stream->WriteBuffer(&n, 4);
  if (n) Stream->WriteBuffer(data.data(), n);
}

void TCustomImageList::ReadData(TStream* Stream) {
  Integer n = 0;
  Stream->ReadBuffer(&n, 4);
  // The length is checked before the buffer is allocated: a negative value or more than
  // 268,435,456 bytes is rejected as damaged data.
  if (n < 0 || n > (256 << 20)) throw EReadError("Failed to read ImageList data from stream");
  std::vector<BYTE> data(static_cast<size_t>(n));
  if (n) Stream->ReadBuffer(data.data(), n);
  HIMAGELIST h = n ? ImageList_Read(data) : nullptr;
  if (n && !h) throw EReadError("Failed to read ImageList data from stream");
  // The old images are dropped only now, after the new ones have been read, so a failed read
  // leaves the list as it was.
  FreeHandle();
  FHandle = h;
  if (h) ImageList_GetIconSize(h, &FWidth, &FHeight);
  Change();
}

void TCustomImageList::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  // The last argument has the block written only if there are images; Count does not create a
  // handle just for this test.
  Filer.DefineBinaryProperty(
      "Bitmap", [this](TStream& s) { ReadData(&s); }, [this](TStream& s) { WriteData(&s); }, Count() > 0);
}

// ---------------------------------------------------------------------------------------------
// Drag images: a top-most layered window that follows the mouse.

VC_IMPLEMENT_CLASS(TDragImageList) {}

TDragImageList::~TDragImageList() { EndDrag(); }

// Chooses the image and the point in it, counted from its top left corner, that stays under the
// pointer. To take effect in full it must precede BeginDrag, which places the window and draws the
// image.
bool TDragImageList::SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY) {
  if (Index < 0 || Index >= Count()) return false;
  FDragIndex = Index;
  FHotSpot = TPoint{HotSpotX, HotSpotY};
  return true;
}

bool TDragImageList::BeginDrag(HWND Window, Integer X, Integer Y) {
  (void)Window;
  if (FDragging || Count() == 0) return false;
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  // The window class is registered on the first drag only; later drags find it already there.
  if (!GetClassInfoEx(nullptr, "TDragImageWindow", &wc)) {
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "TDragImageWindow";
    RegisterClassEx(&wc);
  }
  // The window is offset by the hot spot: pointer 100, 100 with hot spot 8, 8 puts its corner at
  // 92, 92. WS_EX_TRANSPARENT lets mouse input through to the windows below, which would otherwise
  // be hidden from the pointer by the image.
  FDragWindow = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT,
                               "TDragImageWindow", "", WS_POPUP, X - FHotSpot.x, Y - FHotSpot.y, Width(), Height(),
                               nullptr, nullptr, nullptr, nullptr);
  if (!FDragWindow) return false;
  SetWindowDesktopType(FDragWindow, WDT_DND);
  // An alpha of 160 out of 255 makes the image about 63 per cent opaque, so the drop target stays
  // visible.
  SetLayeredWindowAttributes(FDragWindow, 0, 160, LWA_ALPHA);
  // Must be set before ShowDragImage, which does nothing unless a drag is running.
  FDragging = true;
  ShowDragImage();
  return true;
}

bool TDragImageList::DragMove(Integer X, Integer Y) {
  if (!FDragging) return false;
  // SWP_NOSIZE makes the two zeros count for nothing, and SWP_NOACTIVATE keeps the focus where it
  // is during the drag.
  SetWindowPos(FDragWindow, HWND_TOPMOST, X - FHotSpot.x, Y - FHotSpot.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

void TDragImageList::ShowDragImage() {
  if (!FDragging) return;
  ShowWindow(FDragWindow, SW_SHOWNOACTIVATE);
  HDC dc = GetDC(FDragWindow);
  // The window class uses DefWindowProc, which knows nothing of the image, so it is drawn here,
  // after the window is shown, and drawn again each time the window reappears.
  ImageList_Draw(Handle(), FDragIndex, dc, 0, 0, ILD_NORMAL);
  ReleaseDC(FDragWindow, dc);
}

// Only hides the window; the drag goes on, and ShowDragImage can bring the image back.
void TDragImageList::HideDragImage() {
  if (FDragging) ShowWindow(FDragWindow, SW_HIDE);
}

bool TDragImageList::EndDrag() {
  if (!FDragging) return false;
  FDragging = false;
  DestroyWindow(FDragWindow);
  FDragWindow = nullptr;
  return true;
}

VC_IMPLEMENT_CLASS(TImageList) {}

// Registers TImageList by class, so that layouts naming it can create one; it has to run before
// such a layout is loaded.
void InitializeImgList() { RegisterClasses({TImageList::StaticClass()}); }
