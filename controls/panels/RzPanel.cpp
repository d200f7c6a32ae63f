/*
 * Draws a bordered panel and a group box built on it, publishes their properties for streaming,
 * and supplies the dock manager that paints captions above or beside docked controls. Setters
 * store a value and invalidate; painting later runs from the frame inwards, so each step gets the
 * rectangle the previous one left. The border fields serve both painting and child layout, which
 * is why changing them also realigns. A transparent panel lets the erase message paint the
 * parent's image first and then skips its own fill. The group box keeps the panel's painting only
 * for its custom style and otherwise draws a frame around its caption rectangle.
 */
#include "RzPanel.h"

#include "Menus.h"
#include "RzGrafx.h"
#include "Streaming.h"
#include "Themes.h"

// Each default given here has to equal what a newly constructed panel holds: streaming leaves out
// a property that equals its default, so a mismatch would bring back a different value on loading.
VC_IMPLEMENT_CLASS(TRzCustomPanel) {
  using T = TRzCustomPanel;
  // the platform panel's bevel is never drawn here, and a panel docks with a manager of its own
  c.Property("BevelOuter", &T::BevelOuter, &T::SetBevelOuter).Default(bvNone);
  c.Property("UseDockManager", &T::UseDockManager, &T::SetUseDockManager).Default(true);
  c.Property("AlignmentVertical", &T::AlignmentVertical, &T::SetAlignmentVertical).Default(avCenter);
  c.Property("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(clBtnFace).TypeName("TColor");
  c.Property("BorderInner", &T::BorderInner, &T::SetBorderInner).Default(fsNone);
  c.Property("BorderOuter", &T::BorderOuter, &T::SetBorderOuter).Default(fsRaised);
  c.Property("BorderSides", &T::BorderSides, &T::SetBorderSides).Default(sdAllSides);
  c.Property("BorderHighlight", &T::BorderHighlight, &T::SetBorderHighlight).Default(clBtnHighlight).TypeName("TColor");
  c.Property("BorderShadow", &T::BorderShadow, &T::SetBorderShadow).Default(clBtnShadow).TypeName("TColor");
  c.Property("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
  c.Property("FlatColor", &T::FlatColor, &T::SetFlatColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("FlatColorAdjustment", &T::FlatColorAdjustment, &T::SetFlatColorAdjustment).Default(30);
  c.Property("FrameController", &T::FrameController, &T::SetFrameController);
  c.Property("FrameControllerNotifications", &T::FrameControllerNotifications, &T::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications());
  c.Property("GradientColorStyle", &T::GradientColorStyle, &T::SetGradientColorStyle).Default(gcsSystem);
  c.Property("GradientColorStart", &T::GradientColorStart, &T::SetGradientColorStart).Default(clWhite).TypeName("TColor");
  c.Property("GradientColorStop", &T::GradientColorStop, &T::SetGradientColorStop).Default(clBtnFace).TypeName("TColor");
  c.Property("GradientDirection", &T::GradientDirection, &T::SetGradientDirection).Default(gdHorizontalEnd);
  c.Property("GridColor", &T::GridColor, &T::SetGridColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("GridStyle", &T::GridStyle, &T::SetGridStyle).Default(gsDots);
  c.Property("GridXSize", &T::GridXSize, &T::SetGridXSize).Default(8);
  c.Property("GridYSize", &T::GridYSize, &T::SetGridYSize).Default(8);
  c.Property("ShowDockClientCaptions", &T::ShowDockClientCaptions, &T::SetShowDockClientCaptions).Default(true);
  c.Property("ShowGrid", &T::ShowGrid, &T::SetShowGrid).Default(false);
  c.Property("TextMargin", &T::TextMargin, &T::SetTextMargin).Default(0);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  c.Property("VisualStyle", &T::VisualStyle, &T::SetVisualStyle).Default(vsWinXP);
  c.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(true);
  c.Property("OnPaint", &T::OnPaint, &T::SetOnPaint);
  // a panel may be a dock site, and its layout may bind the docking and sizing events
  c.Property("OnConstrainedResize", &T::OnConstrainedResize, &T::SetOnConstrainedResize);
  PublishDockSiteEvents(c);
}

VC_IMPLEMENT_CLASS(TRzPanel) {}

TRzCustomPanel::TRzCustomPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  // With csSetCaption removed, the caption does not follow the component's name. csOpaque states
  // that the panel covers its whole area, and SetTransparent keeps that flag in step with
  // FTransparent.
  FControlStyle = FControlStyle - TControlStyle{csSetCaption, csParentBackground} + TControlStyle{csOpaque};
  SetBevelOuter(bvNone);
  SetColor(clBtnFace);
  FParentColor = false;
  SetAlignment(taCenter);
  // The bevel width is also the inset that ApplyBorderInsets uses for the fsStatus and fsPopup
  // frames, so it affects layout even though BevelOuter is bvNone.
  SetBevelWidth(1);
  FUseDockManager = true;
  FEnabledList = std::make_unique<TStringList>();
}

// Double buffering comes on together with the manager, because the manager's message hook
// invalidates the whole panel on every command or mouse activation, which would otherwise flicker.
IDockManager* TRzCustomPanel::CreateDockManager() {
  auto* m = new TRzPanelDockManager(this);
  SetDoubleBuffered(true);
  return m;
}

TRzPanelDockManager::TRzPanelDockManager(TRzCustomPanel* Panel) : TDockTree(Panel), FPanel(Panel) {
  FGrabberSize = 14;
  FCaptionFont = std::make_unique<TFont>();
  FCaptionFont->SetName("Verdana");
  FCaptionFont->SetSize(8);
  FCloseFont = std::make_unique<TFont>();
  FCloseFont->SetName("Marlett");
  FCloseFont->SetSize(8);
  // clicks among the docked controls repaint the grabbers, whose colours follow the focus
  FOldWndProc = Panel->WindowProc();
  Panel->SetWindowProc([this](TMessage& Message) {
    if (Message.Msg == WM_COMMAND || Message.Msg == WM_MOUSEACTIVATE) FPanel->Invalidate();
    if (FOldWndProc.Assigned()) FOldWndProc(Message);
  });
}

// The hook captures this manager, so it must be gone before the manager is. The panel therefore
// has to outlive the manager, and a procedure installed on top of the hook later must be taken off
// first, since this line overwrites whatever is current.
TRzPanelDockManager::~TRzPanelDockManager() { FPanel->SetWindowProc(FOldWndProc); }

void TRzPanelDockManager::PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect) {
  if (!FPanel->ShowDockClientCaptions()) {
    TDockTree::PaintDockFrame(Canvas, Control, ARect);
    return;
  }
  Canvas->SetFont(FCaptionFont.get());
  // A control without a window of its own cannot hold the focus and is shown as active. A windowed
  // one is active when the focus is on it or on any window inside it, and inactive while it has no
  // handle.
  bool focused = true;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    HWND f = GetFocus();
    focused = w->HandleAllocated() && f && (f == w->Handle() || IsChild(w->Handle(), f));
  }
  TColor bar = focused ? clActiveCaption : clInactiveCaption;
  TColor text = focused ? clCaptionText : clInactiveCaptionText;
  String caption = Control->Caption();
  HDC dc = Canvas->Handle();
  UINT oldAlign = GetTextAlign(dc);
  Canvas->Brush()->SetColor(bar);
  // Docked controls in a panel aligned to the top or bottom get a vertical bar at their left; with
  // any other alignment the bar lies across their top.
  if (FPanel->Align() != alTop && FPanel->Align() != alBottom) {
    TRect r{ARect.left, ARect.top, ARect.right, ARect.top + FGrabberSize};
    Canvas->FillRect(r);
    Canvas->Font()->SetColor(text);
    SetBkMode(dc, TRANSPARENT);
    Canvas->TextOut(ARect.left + 2, ARect.top, caption);
    Canvas->Font()->Assign(FCloseFont.get());
    // Assign copies the colour along with the font, so the caption colour has to be set again
    // before the close mark is drawn.
    Canvas->Font()->SetColor(text);
    // The close mark sits at the right end of the bar: with a right edge of 200 and a grabber of
    // 14, it spans x from 185 to 198. The letter "r" in Marlett is the close symbol.
    TRect close{ARect.right - FGrabberSize - 1, ARect.top + 1, ARect.right - 2, ARect.top + 12};
    RECT cr = close;
    DrawText(Canvas->Handle(), "r", 1, &cr, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  } else {
    TRect r{ARect.left, ARect.top, ARect.left + FGrabberSize, ARect.bottom};
    Canvas->FillRect(r);
    // The text runs upwards from the bottom of the bar. With TA_BASELINE the point passed to
    // TextOut lies on the baseline, which is vertical for a font turned by 90 degrees, hence the x
    // near the right edge of the bar.
    HFONT rotated = CreateRotatedFont(FCaptionFont.get(), 90);
    HGDIOBJ old = SelectObject(dc, rotated);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(clCaptionText));
    SetTextAlign(dc, TA_BASELINE);
    ::TextOut(dc, r.right - 2, r.bottom - 3, caption.c_str(), static_cast<int>(caption.size()));
    // The old font goes back in before the delete, because a GDI font must not be deleted while it
    // is selected into a DC.
    SelectObject(dc, old);
    DeleteObject(rotated);
    Canvas->Font()->Assign(FCloseFont.get());
    Canvas->Font()->SetColor(text);
    RECT cr{ARect.left + 1, ARect.top + 1, ARect.left + FGrabberSize - 2, ARect.top + 12};
    DrawText(Canvas->Handle(), "r", 1, &cr, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  // Text alignment is a setting of the DC itself; left at TA_BASELINE it would shift text drawn
  // later through the same canvas.
  SetTextAlign(dc, oldAlign);
}

TRzCustomPanel::~TRzCustomPanel() {
  if (FFrameController) FFrameController->UnlinkControl(this);
}

// Setting an equal value does nothing, so no repaint follows. Extra runs after the field is
// stored: border properties realign because AdjustClientRect derives the children's area from
// them, and gradient properties also invalidate the transparent children, which show the panel's
// gradient through themselves.
#define RZ_PANEL_SETTER(Name, Type, Field, Extra) \
  void TRzCustomPanel::Set##Name(Type Value) {    \
    if (Value == Field) return;                   \
    Field = Value;                                \
    Extra;                                        \
    Invalidate();                                 \
  }
RZ_PANEL_SETTER(AlignmentVertical, TAlignmentVertical, FAlignmentVertical, )
RZ_PANEL_SETTER(BorderColor, TColor, FBorderColor, )
RZ_PANEL_SETTER(BorderHighlight, TColor, FBorderHighlight, )
RZ_PANEL_SETTER(BorderShadow, TColor, FBorderShadow, )
RZ_PANEL_SETTER(FlatColor, TColor, FFlatColor, )
RZ_PANEL_SETTER(FlatColorAdjustment, Integer, FFlatColorAdjustment, )
RZ_PANEL_SETTER(GradientColorStyle, TRzGradientColorStyle, FGradientColorStyle, )
RZ_PANEL_SETTER(GridColor, TColor, FGridColor, )
RZ_PANEL_SETTER(GridStyle, TRzGridStyle, FGridStyle, )
RZ_PANEL_SETTER(GridXSize, Word, FGridXSize, )
RZ_PANEL_SETTER(GridYSize, Word, FGridYSize, )
RZ_PANEL_SETTER(ShowGrid, bool, FShowGrid, )
RZ_PANEL_SETTER(TextMargin, Integer, FTextMargin, )
RZ_PANEL_SETTER(WordWrap, bool, FWordWrap, )
RZ_PANEL_SETTER(VisualStyle, TRzVisualStyle, FVisualStyle, )
RZ_PANEL_SETTER(BorderInner, TFrameStyleEx, FBorderInner, Realign())
RZ_PANEL_SETTER(BorderOuter, TFrameStyleEx, FBorderOuter, Realign())
RZ_PANEL_SETTER(BorderSides, TSides, FBorderSides, Realign())
RZ_PANEL_SETTER(GradientColorStart, TColor, FGradientColorStart, InvalidateTransparentChildren(this))
RZ_PANEL_SETTER(GradientColorStop, TColor, FGradientColorStop, InvalidateTransparentChildren(this))
RZ_PANEL_SETTER(GradientDirection, TGradientDirection, FGradientDirection, InvalidateTransparentChildren(this))
#undef RZ_PANEL_SETTER

void TRzCustomPanel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
  // The children are repainted as well, since those that let the panel show through would
  // otherwise keep the old background.
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TRzCustomPanel::SetFrameController(TRzFrameController* Value) {
  RelinkFrameController(this, this, FFrameController, Value);
}

void TRzCustomPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  // The controller is being destroyed; clearing the pointer keeps RefreshFromController and the
  // destructor from using it afterwards.
  if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

// These names are accepted when a layout is read but never written, as they have no writer and a
// false has-data flag. UseGradients set to true becomes the gradient visual style; false leaves
// VisualStyle as it is.
void TRzCustomPanel::DefineProperties(TFiler& Filer) {
  TCustomPanel::DefineProperties(Filer);
  Filer.DefineProperty("FrameSides", TRzOldPropReader::ReadOldSetValue, nullptr, false);
  Filer.DefineProperty("ThemeAware", TRzOldPropReader::ReadOldBooleanValue, nullptr, false);
  Filer.DefineProperty(
      "UseGradients",
      [this](TReader& r) {
        if (r.ReadBoolean()) SetVisualStyle(vsGradient);
      },
      nullptr, false);
}

TPoint TRzCustomPanel::MouseClientPos() {
  POINT p;
  GetCursorPos(&p);
  return ScreenToClient(TPoint{p.x, p.y});
}

// Shrinks R by the outer frame and then the inner one, on the sides listed in FBorderSides only.
// With a raised outer frame, no inner frame and all sides, a 100 by 50 rectangle at the origin
// becomes 2, 2, 98, 48. Nothing stops the result from turning inside out when the panel is smaller
// than its frames.
TRect TRzCustomPanel::ApplyBorderInsets(TRect R, bool IncludeBorderWidth) {
  if (IncludeBorderWidth) InflateRect(&R, -BorderWidth(), -BorderWidth());
  auto inset = [this](TFrameStyleEx s) {
    switch (s) {
      case fsNone: return 0;
      case fsFlat: return 1;
      case fsStatus:
      case fsPopup: return BevelWidth();
      default: return 2;
    }
  };
  for (TFrameStyleEx s : {FBorderOuter, FBorderInner}) {
    Integer n = inset(s);
    if (FBorderSides.Contains(sdLeft)) R.left += n;
    if (FBorderSides.Contains(sdTop)) R.top += n;
    if (FBorderSides.Contains(sdRight)) R.right -= n;
    if (FBorderSides.Contains(sdBottom)) R.bottom -= n;
  }
  return R;
}

void TRzCustomPanel::AdjustClientRect(TRect& Rect) {
  // The frames are taken off first and the inherited step continues from the smaller rectangle;
  // the border width is left out of this first step.
  Rect = ApplyBorderInsets(Rect, false);
  TCustomPanel::AdjustClientRect(Rect);
}

void TRzCustomPanel::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // bottom- and right-aligned panels keep their far edge
  if (Align() == alBottom && AHeight != Height() && ATop == Top()) ATop -= AHeight - Height();
  if (Align() == alRight && AWidth != Width() && ALeft == Left()) ALeft -= AWidth - Width();
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TRzCustomPanel::GradientColors(TColor& Start, TColor& Stop) {
  if (FGradientColorStyle == gcsCustom) {
    Start = FGradientColorStart;
    Stop = FGradientColorStop;
  } else {
    SchemeGradientPair(FGradientColorStyle, Start, Stop);
  }
}

// R goes in as the full bounds and comes back as the area inside the frame, which the grid and
// caption then use. The frame is drawn even on a transparent panel; only the interior fill is
// skipped, to keep the parent's image visible.
void TRzCustomPanel::PaintFrameAndInterior(TRect& R) {
  TInnerOuterFrame f;
  f.Outer = FBorderOuter;
  f.Inner = FBorderInner;
  f.BorderWidth = BorderWidth();
  f.Sides = FBorderSides;
  f.BevelWidth = BevelWidth();
  f.BorderColor = FBorderColor;
  f.BorderHighlight = FBorderHighlight;
  f.BorderShadow = FBorderShadow;
  f.FlatColor = FFlatColor;
  f.FlatColorAdjustment = FFlatColorAdjustment;
  f.ControlColor = Color();
  f.ParentColor = Parent() ? Parent()->Color() : Color();
  f.Transparent = FTransparent;
  R = PaintInnerOuterFrame(Canvas(), R, f);
  if (FTransparent) return;
  if (FVisualStyle == vsGradient) {
    TColor start, stop;
    GradientColors(start, stop);
    PaintGradientArea(Canvas(), R, FGradientDirection, start, stop, 1);
  } else {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(R);
  }
}

void TRzCustomPanel::PaintControl() {
  TRect r = PaintBounds();
  PaintFrameAndInterior(r);
  if (FShowGrid) DrawGrid(r);
  // A clear brush keeps the caption from filling boxes behind its letters over a gradient or grid;
  // the solid style is back before the OnPaint handler draws on the same canvas.
  Canvas()->Brush()->SetStyle(bsClear);
  DrawCaption(r);
  Canvas()->Brush()->SetStyle(bsSolid);
  if (FOnPaint.Assigned()) FOnPaint(this);
}

void TRzCustomPanel::DrawCaption(TRect R) {
  String text = Caption();
  if (text.empty()) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  InflateRect(&R, -FTextMargin, -FTextMargin);
  // Indexed by the alignment value, so the order must stay left, right, centre, as in TAlignment.
  static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = (FWordWrap ? DT_WORDBREAK : 0) | kAlign[Alignment()] | DT_EXPANDTABS | DT_VCENTER;
  flags = DrawTextBiDiModeFlags(flags);
  HDC dc = c->Handle();
  // DT_CALCRECT draws nothing and changes the rectangle it gets, so the measuring is done on a
  // copy. Only the height is used, and with word wrap it covers all the lines.
  RECT m = R;
  ::DrawText(dc, text.c_str(), -1, &m, flags | DT_CALCRECT);
  Integer h = m.bottom - m.top;
  // The rectangle is moved by hand because DT_VCENTER works only for single-line text. For an area
  // from 0 to 40 and a text height of 13, centring gives 13 to 26, while bottom alignment starts
  // at 26 and leaves one pixel free below the text.
  if (FAlignmentVertical == avTop) {
    if (R.top + h < R.bottom) R.bottom = R.top + h;
  } else if (FAlignmentVertical == avCenter) {
    R.top = (R.bottom + R.top - h) / 2;
    if (R.top + h < R.bottom) R.bottom = R.top + h;
  } else if (R.bottom - h - 1 > R.top) {
    R.top = R.bottom - h - 1;
  }
  SetBkMode(dc, TRANSPARENT);
  if (!Enabled()) {
    // Disabled text is drawn twice: a highlight copy one pixel down and to the right, then the
    // shadow-coloured text over it, which makes it look engraved.
    RECT o{R.left + 1, R.top + 1, R.right + 1, R.bottom + 1};
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    ::DrawText(dc, text.c_str(), -1, &o, flags);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(dc, ColorToRGB(Font()->Color()));
  }
  RECT t = R;
  ::DrawText(dc, text.c_str(), -1, &t, flags);
}

void TRzCustomPanel::DrawGrid(const TRect& R) {
  // A grid size of zero yields no columns or rows instead of a division by zero. A width of 100
  // with a step of 8 gives 12 columns, the first at offset 7 and the last at 95, so every column
  // falls inside R.
  Integer nx = FGridXSize ? (R.right - R.left) / FGridXSize : 0;
  Integer ny = FGridYSize ? (R.bottom - R.top) / FGridYSize : 0;
  TCanvas* c = Canvas();
  c->Pen()->SetColor(FGridColor);
  // single pixels straight on the DC in the resolved colour: a big panel has tens of thousands
  HDC dc = c->Handle();
  COLORREF color = ColorToRGB(FGridColor);
  if (FGridStyle == gsDots) {
    for (Integer j = 1; j <= ny; ++j)
      for (Integer i = 1; i <= nx; ++i) SetPixelV(dc, R.left + i * FGridXSize - 1, R.top + j * FGridYSize - 1, color);
    return;
  }
  for (Integer i = 1; i <= nx; ++i) {
    Integer x = R.left + i * FGridXSize - 1;
    if (FGridStyle == gsSolidLines) {
      c->MoveTo(x, R.top);
      c->LineTo(x, R.bottom);
    } else {
      // Every second pixel is set, which makes a dotted line without depending on a pen style.
      for (Integer y = R.top + 1; y < R.bottom; y += 2) SetPixelV(dc, x, y, color);
    }
  }
  for (Integer j = 1; j <= ny; ++j) {
    Integer y = R.top + j * FGridYSize - 1;
    if (FGridStyle == gsSolidLines) {
      c->MoveTo(R.left, y);
      c->LineTo(R.right, y);
    } else {
      for (Integer x = R.left + 1; x < R.right; x += 2) SetPixelV(dc, x, y, color);
    }
  }
}

void TRzCustomPanel::RefreshFromController() {
  // A controller that hides its frame changes nothing here, so the panel keeps the values it has.
  if (!FFrameController || !FFrameController->FrameVisible()) return;
  auto has = [this](TRzFrameControllerProperty p) { return FFrameControllerNotifications.Contains(p); };
  if (has(fcpFrameStyle)) FBorderOuter = FFrameController->FrameStyle();
  if (has(fcpFrameSides)) FBorderSides = FFrameController->FrameSides();
  if (has(fcpFrameColor)) {
    FFlatColor = FFrameController->FrameColor();
    // The adjustment shifts the flat colour's lightness; zeroing it lets the controller's colour
    // be used without the panel's earlier shift.
    FFlatColorAdjustment = 0;
  }
  if (has(fcpColor)) SetColor(FFrameController->Color());
  if (has(fcpParentColor)) SetParentColor(FFrameController->ParentColor());
  // Tested a second time because the shades must come from the final colour: SetColor and
  // SetParentColor have both run by now, and either may change Color().
  if (has(fcpColor)) {
    FBorderHighlight = LightenColor(Color(), 100);
    FBorderShadow = DarkenColor(Color(), 50);
  }
  Invalidate();
}

void TRzCustomPanel::EraseTransparent(HDC DC) {
  if (FullRepaint()) DrawParentBackdrop(this, DC, true);
}

// Disabling notes each child's state under its pointer and then switches all of them off; enabling
// brings back only those that were on. A child noted as "0" stays disabled, and one added in the
// meantime has no entry and is enabled.
void TRzCustomPanel::RecordChildStates(bool Enabling) {
  if (!Enabling) {
    FEnabledList->Clear();
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      FEnabledList->AddObject(c->Enabled() ? "1" : "0", c);
    }
    // This is a loop of its own so that all states are recorded before any child changes, in case
    // disabling one child affects another.
    for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(false);
    return;
  }
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    Integer k = FEnabledList->IndexOfObject(c);
    if (k < 0 || FEnabledList->Strings(k) == "1") c->SetEnabled(true);
  }
}

void TRzCustomPanel::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth,
                                       Integer& MaxHeight) {
  TCustomPanel::ConstrainedResize(MinWidth, MinHeight, MaxWidth, MaxHeight);
  if (FOnConstrainedResize.Assigned()) FOnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TRzCustomPanel::MouseEnter() {
  // entering counts only outside design time, which is always here
  TCustomPanel::MouseEnter();
}

void TRzCustomPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (!FTransparent) {
        TCustomPanel::Dispatch(Message);
        return;
      }
      EraseTransparent(reinterpret_cast<HDC>(Message.WParam));
      // A nonzero result tells Windows that the background is done, so it does not erase over the
      // parent's image.
      Message.Result = 1;
      return;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
      // The caption's place depends on the panel's size, so any caption forces a full repaint.
      if (FullRepaint() || !Caption().empty()) {
        Invalidate();
      } else if (HandleAllocated() && wp && !(wp->flags & SWP_NOSIZE)) {
        // only the strips next to the old far borders change
        Integer w = Width(), h = Height();
        TRect i = ApplyBorderInsets(TRect{0, 0, w, h}, true);
        if (wp->cx != w) {
          RECT strip{i.right - 1, 0, w, h};
          InvalidateRect(Handle(), &strip, TRUE);
        }
        if (wp->cy != h) {
          RECT strip{0, i.bottom - 1, w, h};
          InvalidateRect(Handle(), &strip, TRUE);
        }
      }
      TCustomPanel::Dispatch(Message);
      return;
    }
    case CM_ENABLEDCHANGED:
      TCustomPanel::Dispatch(Message);
      Repaint();
      // Runs after the inherited handling, with Enabled() already holding the new state, which
      // chooses between saving and restoring the children.
      RecordChildStates(Enabled());
      return;
    case WM_THEMECHANGED:
      TCustomPanel::Dispatch(Message);
      CurrentXPColorScheme = ReadXPColorScheme();
      return;
    default: TCustomPanel::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Group box

VC_IMPLEMENT_CLASS(TRzCustomGroupBox) {
  using T = TRzCustomGroupBox;
  c.Property("GroupStyle", &T::GroupStyle, &T::SetGroupStyle).Default(gsFlat);
  // a group box starts with its caption at the top left and without an outer border
  c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
  c.Property("AlignmentVertical", &T::AlignmentVertical, &T::SetAlignmentVertical).Default(avTop);
  c.Property("BorderOuter", &T::BorderOuter, &T::SetBorderOuter).Default(fsNone);
}

VC_IMPLEMENT_CLASS(TRzGroupBox) {}

// These values match the defaults published for the group box, which differ from the panel's.
// csSetCaption comes back, so the caption follows the component's name again.
TRzCustomGroupBox::TRzCustomGroupBox(TComponent* AOwner) : TRzCustomPanel(AOwner) {
  SetBorderOuter(fsNone);
  SetBorderInner(fsNone);
  SetAlignment(taLeftJustify);
  SetAlignmentVertical(avTop);
  SetHeight(105);
  FControlStyle = FControlStyle + TControlStyle{csSetCaption, csDoubleClicks};
}

void TRzCustomGroupBox::SetGroupStyle(TRzGroupBoxStyle Value) {
  if (Value == FGroupStyle) return;
  FGroupStyle = Value;
  // Each style reserves a different space at the top in AdjustClientRect, so the children have to
  // be laid out again.
  Realign();
  Invalidate();
}

namespace {
Integer FontTextHeight(TFont* Font, const char* Text) {
  // The screen DC lets the font be measured before the control has a window. The old font is put
  // back before the DC is released.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  SIZE s{};
  GetTextExtentPoint(dc, Text, static_cast<int>(strlen(Text)), &s);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return s.cy;
}
}  // namespace

// Starts from the panel's insets and adds room for the caption. For a text height of 13 and no
// borders, the flat style moves the top by 13 and then 1 more, the banner by 21 and the underline
// by 17. The last two clear the 19-pixel banner and the line drawn at y 15.
void TRzCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TRzCustomPanel::AdjustClientRect(Rect);
  Integer h = FontTextHeight(Font(), "Yy");
  switch (FGroupStyle) {
    case gsCustom:
      if (!Caption().empty()) Rect.top += h;
      InflateRect(&Rect, -2, -2);
      break;
    case gsTopLine: Rect.top += h; break;
    case gsBanner: Rect.top += h + 8; break;
    case gsUnderline: Rect.top += h + 4; break;
    case gsStandard:
    case gsFlat: {
      Integer a = h / 2 - 1;
      Rect.top += a < BorderWidth() ? a : h - BorderWidth();
      Integer n = FGroupStyle == gsStandard ? 2 : 1;
      InflateRect(&Rect, -n, -n);
      break;
    }
  }
}

void TRzCustomGroupBox::RefreshFromController() {
  // The other styles ignore the controller, so linking one leaves their frame and colours alone.
  if (FGroupStyle == gsCustom) TRzCustomPanel::RefreshFromController();
}

// An empty rectangle means there is no caption to draw, which PaintControl tests with right >
// left. The width is measured without accelerator marks, as they are not drawn. A flat caption of
// 40 by 13 gives 8, 0, 48, 13, or 152, 0, 192, 13 from right to left in a box 200 wide.
TRect TRzCustomGroupBox::CaptionRect() {
  String text = StripAccelerators(Caption());
  if (Caption().empty() || FGroupStyle == gsCustom) return TRect{0, 0, 0, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  SIZE s{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  Integer W = Width();
  bool rtl = UseRightToLeftAlignment();
  switch (FGroupStyle) {
    case gsStandard:
    case gsFlat: return rtl ? TRect{W - s.cx - 8, 0, W - 8, s.cy} : TRect{8, 0, 8 + s.cx, s.cy};
    case gsTopLine: return rtl ? TRect{W - s.cx - 4, 0, W - 4, s.cy} : TRect{0, 0, s.cx + 4, s.cy};
    case gsBanner: return TRect{0, 0, W, s.cy + 6};
    case gsUnderline: return TRect{0, 0, W, s.cy + 2};
    default: return TRect{0, 0, 0, 0};
  }
}

void TRzCustomGroupBox::PaintControl() {
  if (FGroupStyle == gsCustom) {
    // The panel's painting calls OnPaint itself, so returning here keeps the event from firing
    // twice.
    TRzCustomPanel::PaintControl();
    return;
  }
  TCanvas* cv = Canvas();
  HDC dc = cv->Handle();
  Integer W = Width(), H = Height();
  // Puts the frame's top edge near the middle of the caption text: a height of 13 gives y 5.
  Integer m = FontTextHeight(Font(), "Pp") / 2 - 1;
  TRect c = CaptionRect();
  int saved = SaveDC(dc);
  if (!Transparent()) {
    cv->Brush()->SetColor(Color());
    cv->Brush()->SetStyle(bsSolid);
    cv->FillRect(TRect{0, 0, W, H});
  } else if (FGroupStyle != gsBanner && c.right > c.left) {
    // Without a fill behind the caption, the frame line would run through the text, so the caption
    // area is clipped out while the frame is drawn. The banner paints its own band there and must
    // not be clipped.
    ExcludeClipRect(dc, c.left, c.top, c.right, c.bottom);
  }
  TRect f{0, m, W, H};
  TColor flat = ShiftColorLightness(FlatColor(), FlatColorAdjustment());
  auto line = [cv](Integer x1, Integer y1, Integer x2, Integer y2) {
    cv->MoveTo(x1, y1);
    cv->LineTo(x2, y2);
  };
  switch (FGroupStyle) {
    case gsStandard:
      // Without an outer border the standard style still draws a groove, so fsNone does not mean a
      // bare box here.
      if (BorderOuter() == fsNone) PaintStyleFrameSides(cv, f, fsGroove, sdAllSides);
      else if (BorderOuter() == fsFlat) PaintBoxOutline(cv, f, flat);
      else if (BorderOuter() == fsFlatBold) PaintBevelRings(cv, f, flat, flat, sdAllSides, 2);
      else PaintStyleFrameSides(cv, f, BorderOuter(), sdAllSides);
      break;
    case gsTopLine:
      if (BorderOuter() == fsNone) {
        PaintStyleFrameSides(cv, f, fsGroove, TSides{sdTop});
      } else if (BorderOuter() == fsFlat || BorderOuter() == fsFlatBold) {
        cv->Pen()->SetColor(flat);
        line(f.left + 2, f.top, f.right - 2, f.top);
        if (BorderOuter() == fsFlatBold) line(f.left + 2, f.top + 1, f.right - 2, f.top + 1);
      } else {
        PaintStyleFrameSides(cv, f, BorderOuter(), TSides{sdTop});
      }
      break;
    case gsFlat:
      cv->Pen()->SetColor(flat);
      // The edges stop two pixels short of the corners and one pixel set diagonally joins them,
      // giving rounded corners. LineTo leaves out its end point: with f.right at 100 the top line
      // covers x 2 to 97, the corner pixel is 98 and the right edge 99.
      line(f.left, f.top + 2, f.left, f.bottom - 2);
      line(f.left + 2, f.top, f.right - 2, f.top);
      line(f.right - 1, f.top + 2, f.right - 1, f.bottom - 2);
      line(f.left + 2, f.bottom - 1, f.right - 2, f.bottom - 1);
      cv->SetPixels(f.left + 1, f.top + 1, flat);
      cv->SetPixels(f.right - 2, f.top + 1, flat);
      cv->SetPixels(f.right - 2, f.bottom - 2, flat);
      cv->SetPixels(f.left + 1, f.bottom - 2, flat);
      break;
    case gsBanner: {
      TColor start, stop, pen;
      if (GradientColorStyle() == gcsCustom) {
        start = GradientColorStart();
        stop = GradientColorStop();
        pen = flat;
      } else {
        // The stop colour is passed first and the start colour second, so swapping these arguments
        // would reverse the banner's gradient.
        SchemeGroupColors(GradientColorStyle(), stop, start, pen);
      }
      if (c.right > c.left) {
        cv->Pen()->SetColor(pen);
        line(c.left, c.top + 1, c.left, c.bottom - 1);
        line(c.left + 1, c.top, c.right - 1, c.top);
        line(c.right - 1, c.top + 1, c.right - 1, c.bottom - 1);
        line(c.left + 1, c.bottom - 1, c.right - 1, c.bottom - 1);
        PaintGradientArea(cv, TRect{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1}, gdHorizontalEnd, start, stop, 1);
      }
      break;
    }
    case gsUnderline:
      cv->Pen()->SetColor(flat);
      line(c.left, c.bottom, c.right, c.bottom);
      break;
    default: break;
  }
  if (c.right > c.left) {
    if (!Transparent() && FGroupStyle != gsBanner) {
      // Covers the piece of frame line that crosses the caption, so it has to come after the frame
      // and before the text.
      cv->Brush()->SetColor(Color());
      cv->FillRect(c);
    }
    if (FGroupStyle == gsBanner) InflateRect(&c, -4, -1);
    cv->Brush()->SetStyle(bsClear);
    cv->Font()->Assign(Font());
    static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    UINT flags = DrawTextBiDiModeFlags(kAlign[Alignment()] | DT_SINGLELINE);
    String text = Caption();
    dc = cv->Handle();
    SetBkMode(dc, TRANSPARENT);
    // Lifts the clipping set for a transparent box, as the text would otherwise be cut away;
    // RestoreDC later brings back the clip region saved at the start.
    SelectClipRgn(dc, nullptr);
    if (!Enabled()) {
      RECT o{c.left + 1, c.top + 1, c.right + 1, c.bottom + 1};
      SetTextColor(dc, ColorToRGB(clBtnHighlight));
      ::DrawText(dc, text.c_str(), -1, &o, flags);
      SetTextColor(dc, ColorToRGB(clBtnShadow));
    } else {
      // With the XP style and themes active, the theme's colour replaces the font's own colour for
      // enabled text.
      bool themed = VisualStyle() == vsWinXP && ThemeServices()->ThemesEnabled();
      SetTextColor(dc, ColorToRGB(themed ? ThemePartColor(6) : Font()->Color()));
    }
    RECT t = c;
    ::DrawText(dc, text.c_str(), -1, &t, flags);
    cv->Brush()->SetStyle(bsSolid);
  }
  // The DC is restored before OnPaint, so the handler does not inherit the clipping or text
  // settings used here.
  RestoreDC(dc, saved);
  if (OnPaint().Assigned()) OnPaint()(this);
}

// Unlike the panel, this paints the parent's image whatever FullRepaint says.
void TRzCustomGroupBox::EraseTransparent(HDC DC) { DrawParentBackdrop(this, DC, true); }

void TRzCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // The caption's accelerator moves the focus into the group by selecting its first control.
      // If the key does not match or the box cannot take the focus, the message goes on so that
      // other controls can claim it.
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        SelectFirst();
        Message.Result = 1;
        return;
      }
      TRzCustomPanel::Dispatch(Message);
      return;
    case CM_FONTCHANGED:
      TRzCustomPanel::Dispatch(Message);
      // The caption's size, and with it the frame's top edge, depends on the font, so the whole
      // box is repainted.
      Invalidate();
      return;
    default: TRzCustomPanel::Dispatch(Message);
  }
}

// Has to run before a layout naming these classes is loaded, since the reader finds classes by
// their registered names. Only the two concrete classes are registered, not their custom bases.
void InitializeRzPanel() { RegisterClasses({TRzPanel::StaticClass(), TRzGroupBox::StaticClass()}); }
