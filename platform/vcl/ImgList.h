// Image lists of the class library over the platform's image-list object, with change links.
#pragma once

#include "CommCtrl.h"
#include "Controls.h"

// Declared ahead because TChangeLink, which comes before the list class, needs no more than a
// pointer to it.
class TCustomImageList;

// Tells its owner when an image list changes.
class TChangeLink : public TObject {
public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return FSender; }
  // Stores the pointer and does nothing else: the link is not entered in the list's FClients by
  // this call.
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  virtual void Change();
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

private:
  TCustomImageList* FSender = nullptr;
  TNotifyEvent FOnChange;
};

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
// The names stand in the same order as the enumerators, so a new or moved enumerator needs the
// same change here.
VC_ENUM_NAMES(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent")
enum TImageType { itImage, itMask };
VC_ENUM_NAMES(TImageType, "itImage", "itMask")
enum TResType { rtBitmap, rtCursor, rtIcon };
enum TLoadResource { lrDefaultColor, lrDefaultSize, lrFromFile, lrMap3DColors, lrTransparent, lrMonoChrome };
using TLoadResources = Set<TLoadResource>;

class TCustomImageList : public TComponent {
  VC_DECLARE_CLASS(TCustomImageList, TComponent)
public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(Integer AWidth, Integer AHeight);
  ~TCustomImageList() override;
  void Assign(TPersistent* Source) override;

  HIMAGELIST Handle();
  void SetHandle(HIMAGELIST Value);
  // Tests the field directly, so asking the question never creates a handle.
  bool HandleAllocated() const { return FHandle != nullptr; }
  bool ShareImages() const { return FShareImages; }
  // Only records the flag; a handle already held is left as it is by this call.
  void SetShareImages(bool Value) { FShareImages = Value; }
  Integer Count();
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer AllocBy() const { return FAllocBy; }
  // A plain store: it calls no Change and does not touch FHandle.
  void SetAllocBy(Integer Value) { FAllocBy = Value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);

  Integer Add(TBitmap* Image, TBitmap* Mask);
  Integer AddMasked(TBitmap* Image, TColor MaskColor);
  Integer AddIcon(TIcon* Image);
  void AddImages(TCustomImageList* Value);
  void Insert(Integer Index, TBitmap* Image, TBitmap* Mask);
  void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
  void Delete(Integer Index);
  void Move(Integer CurIndex, Integer NewIndex);
  void Clear();
  bool GetBitmap(Integer Index, TBitmap* Image);
  void GetIcon(Integer Index, TIcon* Image);
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
  // Both the style and the image type must be passed to reach this overload. With a style alone as
  // the fifth argument, the unscoped enum converts to bool and the shorter overload runs: dsFocus
  // is 0 and would arrive there as Enabled false, dsNormal is 2 and would arrive as true.
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
            TImageType AImageType, bool Enabled = true);
  void DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, Integer Overlay, bool Enabled = true);
  // A count and not a flag, so that nested calls can be told apart: two calls in a row from zero
  // leave it at 2, and one EndUpdate is then not the last.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  virtual void Change();
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  // The image list as bytes (layouts store it under "Bitmap").
  void WriteData(TStream* Stream);
  void ReadData(TStream* Stream);

protected:
  virtual void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled = true);
  void DefineProperties(TFiler& Filer) override;
  virtual void Initialize();
  void HandleNeeded();
  void FreeHandle();
  void CreateImageList();

private:
  // Null means that no image list is held at the moment, which is what HandleAllocated reports.
  HIMAGELIST FHandle = nullptr;
  bool FShareImages = false;
  Integer FWidth = 16, FHeight = 16;
  Integer FAllocBy = 4;
  TColor FBkColor = clNone, FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  bool FChanged = false;
  Integer FUpdateCount = 0;
  // Raw pointers, so the vector does not keep the links alive or delete them. A link has to be out
  // of here before it is destroyed, or the entry would dangle.
  std::vector<TChangeLink*> FClients;
  TNotifyEvent FOnChange;
};

class TDragImageList : public TCustomImageList {
  VC_DECLARE_CLASS(TDragImageList, TCustomImageList)
public:
  explicit TDragImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  ~TDragImageList() override;
  bool SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY);
  bool BeginDrag(HWND Window, Integer X, Integer Y);
  bool DragMove(Integer X, Integer Y);
  bool EndDrag();
  void ShowDragImage();
  void HideDragImage();
  bool Dragging() const { return FDragging; }
  TPoint HotSpot() const { return FHotSpot; }
  TCursor DragCursor() const { return FDragCursor; }
  // Stores the cursor for later use; this call alone changes nothing on the screen.
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  // The window showing the image while dragging (null otherwise).
  HWND DragWindow() const { return FDragWindow; }

private:
  Integer FDragIndex = 0;
  TPoint FHotSpot{0, 0};
  // Read through Dragging; it starts false, matching the null FDragWindow of a list that is not
  // being dragged.
  bool FDragging = false;
  TCursor FDragCursor = crNone;
  HWND FDragWindow = nullptr;
};

// Adds no state and no behaviour to TDragImageList; it gives the class a name and class entry of
// its own.
class TImageList : public TDragImageList {
  VC_DECLARE_CLASS(TImageList, TDragImageList)
public:
  explicit TImageList(TComponent* AOwner) : TDragImageList(AOwner) {}
};

void InitializeImgList();
