// The skin the bar painters inside the ribbon draw through: numbered parts answered by the
// ribbon's colour scheme.
#include "dxRibbon.h"
#include "dxRibbonMenus.h"
#include "dxRibbonPainter.h"

// The open application menu shows the pressed button over its frame (452, window coordinates) or
// its content (453, client coordinates).
void TdxCustomRibbon::PaintApplicationButtonOverMenu(HDC DC, Integer PartID) {
  TdxBarApplicationMenu* menu = FApplicationButton->Menu();
  auto* w = menu ? dynamic_cast<TdxRibbonApplicationMenuControl*>(menu->MenuControl()) : nullptr;
  if (!w || w->RibbonOwner() != this || !w->HandleAllocated() || !HandleAllocated() || !FPainter ||
      !FViewInfo->HasApplicationButton())
    return;
  POINT origin{0, 0};
  if (PartID == 452) {
    RECT wr{};
    GetWindowRect(w->Handle(), &wr);
    origin = POINT{wr.left, wr.top};
  } else {
    ::ClientToScreen(w->Handle(), &origin);
  }
  const TPoint ribbon = ClientToScreen(TPoint{0, 0});
  // Where the ribbon draws the button itself: its face, not its cell.
  TRect b = FViewInfo->ApplicationButtonFace();
  OffsetRect(&b, ribbon.x - origin.x, ribbon.y - origin.y);
  TCanvas plain;
  plain.SetHandle(DC);
  {
    TcxCanvas canvas(&plain);
    FPainter->PaintApplicationButton(&canvas, b, 2);
  }
  plain.SetHandle(nullptr);
}

void TdxCustomRibbon::DrawPart(HDC DC, const TRect& R, Integer PartID, Integer State) {
  if (!FColorScheme) return;
  switch (PartID) {
    case 1: {
      // A group: the body above a caption band as high as the caption text plus 3.
      const Integer band = GroupCaptionHeight() + 3;
      FColorScheme->DrawGroupBackground(DC, TRect{R.left, R.top, R.right, R.bottom - band}, State);
      FColorScheme->DrawGroupCaptionBackground(DC, TRect{R.left, R.bottom - band, R.right, R.bottom}, State);
      break;
    }
    case 520:
      FColorScheme->DrawQuickAccessToolbarButton(DC, R, State, ParentForm() && ParentForm()->Active(),
                                                 SupportNonClientDrawing(), FViewInfo->IsQuickAccessToolbarBelow());
      break;
    case 452:
    case 453:
      FColorScheme->DrawSkinPart(DC, R, PartID, State);
      PaintApplicationButtonOverMenu(DC, PartID);
      break;
    default:
      FColorScheme->DrawSkinPart(DC, R, PartID, State);
      break;
  }
}

void TdxCustomRibbon::DrawPartText(HDC DC, const String& Text, const TRect& R, Integer PartID, Integer State) {
  (void)State;
  if (PartID != 1) return;
  // A group's caption: centred, one pixel below the band's centre.
  const Integer oldMode = SetBkMode(DC, TRANSPARENT);
  TFont* font = FFonts->GetGroupHeaderFont();
  HGDIOBJ oldFont = SelectObject(DC, font->Handle());
  const COLORREF oldColor = SetTextColor(DC, ColorToRGB(font->Color()));
  TRect r{R.left, R.top + 1, R.right, R.bottom + 1};
  DrawText(DC, Text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  SetTextColor(DC, oldColor);
  SelectObject(DC, oldFont);
  SetBkMode(DC, oldMode == 0 ? OPAQUE : oldMode);
}

void TdxCustomRibbon::PartTextRect(const TRect& R, Integer PartID, TRect& TextRect) {
  if (PartID != 1) {
    TextRect = TRect{};
    return;
  }
  TRect m{};
  PartMargins(1, m);
  TextRect = TRect{R.left + m.left, 0, R.right - m.right, R.bottom - 3};
  TextRect.top = TextRect.bottom - GroupCaptionHeight();
}

void TdxCustomRibbon::PartMargins(Integer PartID, TRect& Margins) {
  switch (PartID) {
    case 1: Margins = TRect{2, 2, 3, GroupCaptionHeight() + 4}; break;
    case 3:
    case 520: Margins = TRect{3, 3, 3, 3}; break;
    case 1000: Margins = TRect{2, 2, 2, 2}; break;
    case 1001: Margins = TRect{7, 4, 7, 11}; break;
    case 65:
      Margins = TRect{0, 0, 0, 0};
      if (FColorScheme) FColorScheme->PartContentOffsets(PartID, Margins);
      break;
    default: Margins = TRect{0, 0, 0, 0}; break;
  }
}

// The schemes answer no name, so the skinned painter draws edits from parts.
void TdxCustomRibbon::SkinName(String& Name) {
  Name.clear();
  if (FColorScheme) FColorScheme->PartSchemeName(Name);
}

TColor TdxCustomRibbon::PartColor(Integer PartID, Integer State) {
  return FColorScheme ? FColorScheme->GetPartColor(PartID, State) : dxRibbonNoColor;
}

Integer TdxCustomRibbon::PartMetric(Integer PartID) {
  switch (PartID) {
    case 1: return 2;
    case 460: return 3;
    default: return 0;
  }
}
