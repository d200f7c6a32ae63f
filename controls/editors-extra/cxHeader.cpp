/*
 * Draws one section of a header window through the look-and-feel painter. The section's rectangle,
 * text, image index, sort mark and state are requested from the header by message. Image and text
 * are then placed inside the painter's inner rectangle, and frame with text, image and sort arrow
 * are painted in that order under a narrowing clip. Clip region and brush colour are saved first
 * and put back on the normal and the exception path.
 */
#include "cxHeader.h"

#include "cxExtEditUtils.h"

LRESULT cxHeaderSendMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  return SendMessage(AWnd, AMsg, AWParam, ALParam);
}

void DrawHeaderSection(HWND AHeader, Integer AIndex, TcxCanvas* ACanvas, TCustomImageList* AImages,
                       TcxLookAndFeel* ALookAndFeel) {
  const Integer count = static_cast<Integer>(cxHeaderSendMessage(AHeader, HDM_GETITEMCOUNT, 0, 0));
  RECT wr{};
  GetWindowRect(AHeader, &wr);
  const TRect bounds{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  if (count == 0) {
    ACanvas->FillRectOrTile(bounds);
    return;
  }
  THeaderItemInfo info;
  // The answer is written straight into this stack variable, so the send has to be synchronous;
  // fields left unfilled keep their defaults, such as ImageIndex -1.
  cxHeaderSendMessage(AHeader, CM_HEADERITEMINFO, static_cast<WPARAM>(AIndex), reinterpret_cast<LPARAM>(&info));
  if (AIndex == count)
    info.Rect.right = bounds.right + 10;  // no frame edge shows at the right end
  else if (!ALookAndFeel->NativeStyle() && ALookAndFeel->Kind() == lfUltraFlat)
    info.Rect.right += 1;  // neighbouring ultra-flat sections share one pixel
  TcxCustomLookAndFeelPainterClass painter = ALookAndFeel->ActivePainter();
  TRect content{};
  painter->HeaderSectionInnerRect(info.Rect, cxbsNormal, content);
  TRect text = content;
  // A sort mark reserves 15 pixels on the right instead of 4, because the arrow is drawn from 11
  // to 4 pixels before the section's right edge.
  AddToRectSides(text, 4, 0, info.SortMark ? -15 : -4, 0);
  TRect image{};
  bool hasImage = false;
  if (AImages && info.ImageIndex >= 0) {
    hasImage = true;
    image = text;
    const Integer w = ACanvas->WidthOfText(info.Text), iw = AImages->Width();
    switch (info.Alignment) {
      case taLeftJustify: text.left += iw + 2; break;
      case taRightJustify:
        // With text from 4 to 96, a 30 pixel caption and a 16 pixel image, the image starts at 96
        // - 30 - 16 - 2 = 48 and ends 2 pixels before the caption. If it would start left of the
        // text area, the section falls back to left alignment.
        image.left = text.right - w - iw - 2;
        if (image.left < text.left) {
          image.left = text.left;
          text.left += iw + 2;
          info.Alignment = taLeftJustify;
        }
        break;
      case taCenter:
        // Image, gap and caption are centred as one block: for the same numbers 4 + (92 - 16 - 2 -
        // 30) / 2 = 26. Moving text.left by 18 afterwards makes the painter centre the caption at
        // 44, right behind the image.
        image.left = text.left + (ClampedRectWidth(text) - iw - 2 - w) / 2;
        if (image.left < text.left) {
          image.left = text.left;
          info.Alignment = taLeftJustify;
        }
        text.left += iw + 2;
        break;
    }
  }
  const TColor brush = ACanvas->Brush()->Color();
  std::unique_ptr<TcxRegion> clip(ACanvas->CopyClipRegion(TcxClipOrigin::Device));
  // Must run once per call: it releases the saved region to the canvas, which frees it.
  auto restore = [&] {
    ACanvas->Brush()->SetColor(brush);
    ACanvas->ApplyClipRegion(clip.release(), roSet, TcxRegionRelease::Free, TcxClipOrigin::Device);
  };
  try {
    ACanvas->ApplyClipRegion(TcxRegion::CreateFromRect(info.Rect), roIntersect);
    painter->PaintHeaderSection(ACanvas, info.Rect, text, TcxNeighbors::FromBits(4), cxBordersAll, info.State,
                                info.Alignment, vaCenter, false, true, info.Text, ACanvas->Font(),
                                ACanvas->Font()->Color(), brush);
    // From here the clip excludes the frame, so an image wider than the section cannot paint over
    // the borders.
    ACanvas->ApplyClipRegion(TcxRegion::CreateFromRect(content), roIntersect);
    if (hasImage)
      ACanvas->DrawImageFromList(AImages, image.left, image.top + (ClampedRectHeight(image) - AImages->Height()) / 2,
                                 info.ImageIndex, true);
    if (info.SortMark != 0) {
      const TColor pen = ACanvas->Pen()->Color();
      try {
        painter->PaintSortArrow(ACanvas, TRect{info.Rect.right - 11, info.Rect.top, info.Rect.right - 4, info.Rect.bottom},
                                info.SortMark == 1);
      } catch (...) {
        ACanvas->Pen()->SetColor(pen);
        throw;
      }
      ACanvas->Pen()->SetColor(pen);
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}
