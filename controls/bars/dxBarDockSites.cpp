// The dock sites along a form's edges and the ones a developer places: their rows of bars,
// the arrangement of the rows and the site's own size and background.
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Rows and columns

TdxDockCol::TdxDockCol(TdxDockRow* ARow, TdxBarControl* ABarControl) : FRow(ARow), FBarControl(ABarControl) {}

// Pos is the place a bar would like, which ArrangeRow takes as its starting point. Here it becomes
// the place the window really has.
void TdxDockCol::UpdatePos() { Pos = TPoint{FBarControl->Left(), FBarControl->Top()}; }

// Columns go first, without touching their windows. The loop then walks a copy of FBars, so it
// stays valid even if a bar takes itself off the list while leaving.
TdxDockRow::~TdxDockRow() {
  FCols.clear();
  for (TdxBar* b : std::vector<TdxBar*>(FBars)) b->LeaveDockRow(false);
}

TdxDockCol* TdxDockRow::AddCol(TdxBarControl* ABarControl) { return InsertCol(GetColCount(), ABarControl); }

TdxDockCol* TdxDockRow::InsertCol(Integer Index, TdxBarControl* ABarControl) {
  // An index past either end is pulled to the nearest one, so AddCol's count and any larger value
  // both append.
  Index = std::clamp<Integer>(Index, 0, GetColCount());
  auto* c = new TdxDockCol(this, ABarControl);
  FCols.insert(FCols.begin() + Index, std::unique_ptr<TdxDockCol>(c));
  UpdateOneOnRow();
  return c;
}

// An index out of range is ignored, so RemoveColOfWindow does nothing for a window that is not in
// this row, where IndexOfWindow gives -1.
void TdxDockRow::DeleteCol(Integer Index) {
  if (Index < 0 || Index >= GetColCount()) return;
  FCols.erase(FCols.begin() + Index);
  UpdateOneOnRow();
}

Integer TdxDockRow::IndexOfWindow(TdxBarControl* ABarControl) const {
  for (Integer i = 0; i < GetColCount(); ++i)
    if (FCols[i]->BarControl() == ABarControl) return i;
  return -1;
}

void TdxDockRow::RemoveColOfWindow(TdxBarControl* ABarControl) { DeleteCol(IndexOfWindow(ABarControl)); }

// A row keeps two lists. FBars holds the bars that belong to the row even while their windows are
// elsewhere, without duplicates; FCols holds the windows docked in it now.
void TdxDockRow::AddBar(TdxBar* ABar) {
  if (std::find(FBars.begin(), FBars.end(), ABar) == FBars.end()) FBars.push_back(ABar);
}

void TdxDockRow::RemoveBar(TdxBar* ABar) { std::erase(FBars, ABar); }

bool TdxDockRow::HasDockedBarWindows() const {
  for (TdxBar* b : FBars)
    if (b->GetBarControl() && b->GetBarControl()->DockingStyle() != dsNone) return true;
  return false;
}

// Runs after each change to the columns, so every bar in the row knows whether it stands alone.
// With two columns both bars get false; when one goes, the other gets true.
void TdxDockRow::UpdateOneOnRow() {
  // While the site is being destroyed the columns go one by one, and the last ones left must not
  // be marked as alone in their row because of that.
  if (FDockControl->DestroyingBarWindows()) return;
  for (auto& c : FCols)
    if (c->BarControl()->Bar()) c->BarControl()->Bar()->SetOneOnRow(GetColCount() == 1);
}

// ---------------------------------------------------------------------------------------------
// Dock sites

VC_IMPLEMENT_CLASS(TdxDockControl) {}

TdxDockControl::TdxDockControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      FBackgroundBitmap(std::make_unique<TBitmap>()),
      FBackgroundCache(std::make_unique<TBitmap>()) {
  SetControlStyle(ControlStyle() << csDoubleClicks);
  SetParentColor(true);
  // A new picture affects the site's own surface, the cached drawing, the need for double
  // buffering and the bars, which show the site's background in their frames.
  FBackgroundBitmap->SetOnChange([this](TObject*) {
    Invalidate();
    ResetBackgroundCache();
    UpdateDoubleBuffered();
    RepaintBarsNonClient();
  });
}

void TdxDockControl::ManagerChanged() { ResetBackgroundCache(); }

// The calls are qualified with TControl on purpose: TdxBarDockControl has setters of its own that
// mark the colour as the site's own, and a colour taken from the manager must not do that.
void TdxDockControl::UpdateColor() {
  if (!FBarManager || FBarManager->AutoDockColor())
    TControl::SetParentColor(true);
  else
    TControl::SetColor(FBarManager->DockColor());
}

// True when the background comes from the site's bitmap, a themed look or the manager's bar
// bitmap. Bars must then be repainted when they or the site move, because each shows the part of
// the picture beneath it.
bool TdxDockControl::HasImageBackground() const {
  if (HasBackgroundBitmap()) return true;
  if (TdxBarPainter* p = Painter(); p && p->UsesThemedBackground()) return true;
  TBitmap* b = FBarManager ? FBarManager->Backgrounds()->Bar() : nullptr;
  return b && !b->Empty();
}

void TdxDockControl::ResetBackgroundCache() {
  // A size of zero marks the cache as empty, and the painter that gets it in FillBackground has to
  // draw it again.
  if (!FBackgroundCache->Empty()) FBackgroundCache->SetSize(0, 0);
}

void TdxDockControl::UpdateDoubleBuffered() { SetDoubleBuffered(NeedsDoubleBuffering()); }

void TdxDockControl::RefreshBarControls() {
  for (auto& r : FRows)
    for (Integer i = 0; i < r->GetColCount(); ++i)
      if (TdxBarControl* w = r->GetCol(i)->BarControl()) w->RebuildBar();
}

void TdxDockControl::RepaintBarsNonClient() {
  for (auto& r : FRows)
    for (Integer i = 0; i < r->GetColCount(); ++i)
      if (TdxBarControl* w = r->GetCol(i)->BarControl(); w && w->HandleAllocated()) {
        // The bars go on with this site's background, links' area and frame alike.
        w->RedrawWithFrame();
      }
}

void TdxBarManager::SetAutoDockColor(bool Value) {
  if (FAutoDockColor == Value) return;
  FAutoDockColor = Value;
  for (TdxDockControl* d : FDockControls)
    d->UpdateColor();
}

// With the automatic colour on, the owner's colour is used if the owner is a control; any other
// owner falls back to the stored FDockColor.
TColor TdxBarManager::DockColor() const {
  if (FAutoDockColor)
    if (auto* owner = dynamic_cast<TControl*>(Owner())) return owner->Color();
  return FDockColor;
}

void TdxBarManager::SetDockColor(TColor Value) {
  // There is no early return for an equal value: setting even the same colour ends the automatic
  // one, and the sites have to follow.
  FDockColor = Value;
  FAutoDockColor = false;
  for (TdxDockControl* d : FDockControls)
    d->UpdateColor();
}

void TdxBarManager::SetSunkenBorder(bool Value) {
  if (FSunkenBorder == Value) return;
  FSunkenBorder = Value;
  for (TdxDockControl* d : FDockControls)
    d->UpdateFrame();
}

bool TdxDockControl::EffectiveSunkenBorder() const { return FBarManager && FBarManager->SunkenBorder(); }

// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, which is where Dispatch makes room for
// the border. Rearrange comes last because the client area and RequiredSize change with the
// border.
void TdxDockControl::UpdateFrame() {
  const UINT frameOnly = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (HandleAllocated()) SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, frameOnly);
  // The bars' frames follow the site's (its border, the grip of a status bar).
  for (auto& r : FRows)
    for (Integer i = 0; i < r->GetColCount(); ++i)
      if (TdxBarControl* w = r->GetCol(i)->BarControl(); w && w->HandleAllocated())
        SetWindowPos(w->Handle(), nullptr, 0, 0, 0, 0, frameOnly);
  Rearrange();
}

// The site's own value counts only while FUseOwnSunkenBorder is set; otherwise the manager
// decides, and without a manager there is no border.
bool TdxBarDockControl::EffectiveSunkenBorder() const {
  return FUseOwnSunkenBorder ? FSunkenBorder : TdxDockControl::EffectiveSunkenBorder();
}

void TdxBarDockControl::SetSunkenBorder(bool Value) {
  // The value in effect already leaves the site following the manager.
  if (EffectiveSunkenBorder() == Value) return;
  FSunkenBorder = Value;
  FUseOwnSunkenBorder = true;
  UpdateFrame();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (FUseOwnSunkenBorder == Value) return;
  bool before = EffectiveSunkenBorder();
  // Switching to an own value starts from the one in effect, so the look stays the same: if the
  // manager shows a sunken border, FSunkenBorder becomes true. Only switching back can change the
  // frame.
  if (Value) FSunkenBorder = before;
  FUseOwnSunkenBorder = Value;
  if (EffectiveSunkenBorder() != before) UpdateFrame();
}

// The metrics are renewed first, since the frame and the layout of the links that follow are
// worked out from them; the repaint comes last.
void TdxBarControl::ApplyManagerStyle() {
  MetricsChanged();
  ResetBackgroundCache();
  UpdateDoubleBuffering();
  RecalcNonClient();
  LinksChanged();
  Invalidate();
}

// Brings the bars and then the sites up to date with the manager's look. It does nothing while the
// manager loads.
void TdxBarManager::UpdateDockAndBarControls() {
  if (IsLoading()) return;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* w = FBars->GetBar(i)->GetBarControl()) w->ApplyManagerStyle();
  for (TdxDockControl* d : FDockControls) {
    d->UpdateColor();
    d->ResetBackgroundCache();
    d->UpdateDoubleBuffered();
    if (d->HandleAllocated()) d->Invalidate();
  }
}

// The site's own bitmap goes before the manager's. Null means there is no picture and the
// background is filled by colour or by the painter.
TBitmap* TdxDockControl::EffectiveBackgroundBitmap() const {
  if (HasBackgroundBitmap()) return FBackgroundBitmap.get();
  TBitmap* b = FBarManager ? FBarManager->Backgrounds()->Bar() : nullptr;
  return b && !b->Empty() ? b : nullptr;
}

// Builds one of the sites along a form's edges. It has no owner component, so whoever creates it
// must also delete it. Its FInternalStyle fixes the edge for good, whatever Align says later.
TdxDockControl::TdxDockControl(TdxBarManager* ABarManager, TdxBarDockingStyle AStyle) : TdxDockControl(nullptr) {
  FInternalStyle = AStyle;
  switch (AStyle) {
    case dsLeft: SetAlign(alLeft); break;
    case dsRight: SetAlign(alRight); break;
    case dsBottom: SetAlign(alBottom); break;
    default: SetAlign(alTop); break;
  }
  // With no bars yet the site takes no room; FitToRows gives it a thickness once rows are filled.
  if (IsVertical())
    SetWidth(0);
  else
    SetHeight(0);
  // The top site alone brings the bars up to date from their actions, once per idle step.
  if (AStyle == dsTop) SetControlStyle(ControlStyle() << csActionClient);
  SetBarManager(ABarManager);
  if (auto* form = ABarManager ? dynamic_cast<TWinControl*>(ABarManager->Owner()) : nullptr) SetParent(form);
}

void TdxDockControl::InitiateAction() {
  TCustomControl::InitiateAction();
  // Only a site with csActionClient goes on, so the bars' actions are not updated once for every
  // site. The manager and its list of bars may be absent.
  if (!ControlStyle().Contains(csActionClient) || !FBarManager || !FBarManager->Bars()) return;
  for (Integer i = 0; i < FBarManager->Bars()->Count(); ++i)
    if (TdxBar* bar = FBarManager->Bars()->GetBar(i); bar->Visible()) bar->ItemLinks()->UpdateItemActions();
}

TdxDockControl::~TdxDockControl() {
  DetachBarAccessibilityHelper(FAccessibilityHelper);
  // Must be set before any column is deleted, because UpdateOneOnRow looks at it to leave the
  // bars' OneOnRow alone.
  FDestroyingBarWindows = true;
  if (FBarManager) {
    // Only the sites along the form's edges report their end to the bar list; a placed site has
    // dsNone here.
    if (FInternalStyle != dsNone && FBarManager->Bars()) FBarManager->Bars()->DockControlDestroyed(this);
    // Bars that name this site lose it.
    if (TdxBars* bars = FBarManager->Bars())
      for (Integer i = 0; i < bars->Count(); ++i)
        if (bars->GetBar(i)->DockControl() == this) bars->GetBar(i)->SetDockControl(nullptr);
    // A bar's docked site is held apart from the site it names, so it needs a pass of its own.
    if (TdxBars* bars = FBarManager->Bars())
      for (Integer i = 0; i < bars->Count(); ++i)
        if (static_cast<TdxDockControl*>(bars->GetBar(i)->DockedDockControl()) == this)
          bars->GetBar(i)->SetDockedDockControl(nullptr);
  }
  // The docked windows go with the site; their bars remember that they have none.
  for (auto& r : FRows)
    for (Integer i = r->GetColCount() - 1; i >= 0; --i) {
      // The window is fetched before its column goes, and it is unhooked from the site before it
      // is deleted, so its own destruction does not reach back here. Counting down keeps the
      // remaining indexes valid.
      TdxBarControl* w = r->GetCol(i)->BarControl();
      r->DeleteCol(i);
      w->SetDockControl(nullptr);
      delete w;
    }
  // The rows go only after their windows; each row's destructor then makes its remaining bars
  // leave it.
  FRows.clear();
  // In a destructor the virtual ManagerChanged resolves to this class's version, so only the cache
  // is dropped and no colour or frame is updated.
  SetBarManager(nullptr);
}

// Leaves the old manager completely before joining the new one, so the site is never listed with
// two managers. The free notification lets Notification clear the pointer if the manager goes
// first.
void TdxDockControl::SetBarManager(TdxBarManager* Value) {
  if (FBarManager == Value) return;
  if (FBarManager) {
    FBarManager->RemoveDockControl(this);
    FBarManager->RemoveFreeNotification(this);
  }
  FBarManager = Value;
  if (FBarManager) {
    FBarManager->FreeNotification(this);
    FBarManager->AddDockControl(this);
  }
  ManagerChanged();
}

void TdxDockControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FBarManager) {
    // The pointer is cleared directly, not through SetBarManager, which would call back into a
    // manager that is being destroyed.
    FBarManager = nullptr;
    ManagerChanged();
  }
}

// The fixed edge of an internal site wins. A placed site follows its Align, and alignments without
// an edge, such as alNone, count as the top.
TdxBarDockingStyle TdxDockControl::GetDockingStyle() const {
  if (FInternalStyle != dsNone) return FInternalStyle;
  switch (Align()) {
    case alLeft: return dsLeft;
    case alRight: return dsRight;
    case alBottom: return dsBottom;
    default: return dsTop;
  }
}

bool TdxDockControl::CanDockBar(TdxBar*) const { return FAllowDocking; }

bool TdxDockControl::IsLoadingBars() const {
  return ComponentState().Contains(csLoading) || (FBarManager && FBarManager->IsBarsLoading());
}

void TdxDockControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the style the base class chose. WS_CLIPCHILDREN keeps the site's background from
  // being painted over its bars, and CS_DBLCLKS below is needed for WM_LBUTTONDBLCLK to arrive.
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  Params.WindowClass.style = CS_DBLCLKS;
}

Integer TdxDockControl::IndexOfRow(const TdxDockRow* ARow) const {
  for (Integer i = 0; i < GetRowCount(); ++i)
    if (FRows[i].get() == ARow) return i;
  return -1;
}

TdxDockRow* TdxDockControl::AddRow() { return InsertRow(GetRowCount()); }

TdxDockRow* TdxDockControl::InsertRow(Integer Index) {
  Index = std::clamp<Integer>(Index, 0, GetRowCount());
  auto* r = new TdxDockRow(this);
  FRows.insert(FRows.begin() + Index, std::unique_ptr<TdxDockRow>(r));
  return r;
}

// A row without windows stays as long as a bar still belongs to it, since UndockBar relies on that
// to keep the bar's place. Counting down keeps the indexes right while rows are deleted.
void TdxDockControl::DeleteEmptyRows() {
  for (Integer i = GetRowCount() - 1; i >= 0; --i)
    if (FRows[i]->GetColCount() == 0 && FRows[i]->Bars().empty()) DeleteRow(i);
}

void TdxDockControl::DeleteRow(Integer Index) {
  if (Index < 0 || Index >= GetRowCount()) return;
  // The row is taken off the list first and destroyed at the end of the method, so bars leaving it
  // in its destructor no longer find it among the site's rows.
  std::unique_ptr<TdxDockRow> r = std::move(FRows[Index]);
  FRows.erase(FRows.begin() + Index);
}

// The thickest window decides, plus the look's spacing for all but the last row. Bars 26 and 28
// high with a spacing of 2 give 30, or 28 in the last row. A row without windows counts as 0.
Integer TdxDockControl::RowThickness(Integer Index) const {
  TdxDockRow* r = GetRow(Index);
  if (!r || r->GetColCount() == 0) return 0;
  Integer t = 0;
  for (Integer i = 0; i < r->GetColCount(); ++i) {
    TdxBarControl* w = r->GetCol(i)->BarControl();
    t = std::max(t, IsVertical() ? w->Width() : w->Height());
  }
  // The look may part the rows; the outermost one ends at the site's edge.
  if (Index < GetRowCount() - 1)
    if (TdxBarPainter* p = Painter()) t += p->DockRowSpacing();
  return t;
}

TRect TdxDockControl::RowRect(Integer Index) const {
  if (Index < 0 || Index >= GetRowCount()) return TRect{};
  TRect c = ClientRect();
  TdxBars* bars = FBarManager ? FBarManager->Bars() : nullptr;
  Integer offset = 0;
  // While a bar is moved, a right or bottom site counts its rows back from the far edge. With a
  // client height of 60 and rows of 26 and 28, they lie at 6 to 32 and 32 to 60, not at 0 to 26
  // and 26 to 54.
  if (bars && bars->MovingBar() && !IsNearSide()) {
    offset = IsVertical() ? c.right : c.bottom;
    for (Integer i = GetRowCount() - 1; i >= Index; --i) offset -= RowThickness(i);
  } else {
    for (Integer i = 0; i < Index; ++i) offset += RowThickness(i);
  }
  Integer t = RowThickness(Index);
  return IsVertical() ? TRect{offset, 0, offset + t, c.bottom} : TRect{0, offset, c.right, offset + t};
}

Integer TdxDockControl::RowsExtent() const {
  Integer e = 0;
  for (Integer i = 0; i < GetRowCount(); ++i) e += RowThickness(i);
  return e;
}

// The sunken border takes one pixel on each side, so rows of 54 need 56. An extent of 0 stays 0,
// so the border alone never makes a site visible.
Integer TdxDockControl::RequiredSize() const {
  Integer e = RowsExtent();
  return e > 0 && EffectiveSunkenBorder() ? e + 2 : e;
}

// Gives one of three parts of a row's strip, measured across the rows: 0 before, 1 the middle 5
// pixels, 2 after. Rows -1 and GetRowCount() stand for strips of 23 pixels outside the first and
// last row.
void TdxDockControl::RowBand(Integer R, Integer Part, Integer& Start, Integer& End) const {
  const Integer Z = 23;
  TRect c = ClientRect();
  Integer across = IsVertical() ? c.right : c.bottom;
  if (R < 0) {
    Start = IsNearSide() ? -Z : across - RowsExtent() - Z;
    End = Start + Z;
  } else if (R < GetRowCount()) {
    TRect rr = RowRect(R);
    Start = IsVertical() ? rr.left : rr.top;
    End = IsVertical() ? rr.right : rr.bottom;
  } else {
    Start = IsNearSide() ? RowsExtent() : across;
    End = Start + Z;
  }
  // The middle part lies 9 pixels from the edge the site is docked to. For a row at 0 to 26 a
  // near-side site has its parts at 0 to 9, 9 to 14 and 14 to 26; a far-side one at 0 to 12, 12 to
  // 17 and 17 to 26.
  Integer split = IsNearSide() ? Start + (Z - 5) / 2 : End - (Z - 5) / 2 - 5;
  switch (Part) {
    case 0: End = split; break;
    case 1:
      Start = split;
      End = split + 5;
      break;
    default: Start = split + 5; break;
  }
}

// The reverse of RowAtPoint: moves the point, across the rows only, to where a bar would land in
// Row, either in a new row or joining the one there. Past the last row a bar gets a new row
// anyway, so OneOnRow is dropped.
void TdxDockControl::RowSplitPoint(Integer Row, bool OneOnRow, TPoint& ScreenPoint) const {
  if (Row == GetRowCount()) OneOnRow = false;
  TPoint p = const_cast<TdxDockControl*>(this)->ScreenToClient(ScreenPoint);
  Integer across = 0;
  if (OneOnRow) {
    Integer s, e;
    RowBand(Row - 1, 1, s, e);
    across = (s + e) / 2;
  } else {
    Integer lo, unused, start, hi;
    RowBand(Row - 1, 2, lo, unused);
    RowBand(Row, 0, start, hi);
    // The target is part 2 of the row before together with part 0 of this one. If the first is
    // longer, it is cut to match, so the middle falls on the border: 14 to 26 and 26 to 35 become
    // 17 to 35, giving 26.
    Integer d = hi - start;
    if (d < start - lo) lo = start - d;
    across = (lo + hi) / 2;
  }
  if (IsVertical())
    p.x = across;
  else
    p.y = across;
  ScreenPoint = const_cast<TdxDockControl*>(this)->ClientToScreen(p);
}

// Turns a screen point into a row index and says whether a new row is to be inserted there. An
// empty site always answers with a new row 0. The result may equal GetRowCount(), and then NewRow
// is true.
Integer TdxDockControl::RowAtPoint(TPoint ScreenPoint, bool& NewRow) const {
  NewRow = false;
  if (GetRowCount() == 0) {
    NewRow = true;
    return 0;
  }
  TPoint p = const_cast<TdxDockControl*>(this)->ScreenToClient(ScreenPoint);
  Integer a = IsVertical() ? p.x : p.y;
  // Marks that no band has been hit. It cannot be -1, which part 0 of the strip before the first
  // row gives as a real answer.
  Integer row = -2;
  for (Integer r = -1; r < GetRowCount() && row == -2; ++r)
    for (Integer part = 0; part < 3; ++part) {
      Integer s, e;
      RowBand(r, part, s, e);
      if (a >= s && a < e) {
        // Part 0 joins row r, the middle part inserts a new row after r, and part 2 joins the row
        // after r. For a single row at 0 to 26 of a top site, 5 joins row 0, while 11 and 20 both
        // end in a new row 1.
        row = part == 0 ? r : r + 1;
        NewRow = part == 1;
        break;
      }
    }
  // A point outside every band still docks: before the end of the rows it opens a new first row,
  // beyond them a new last one.
  if (row == -2) {
    NewRow = true;
    row = a < RowsExtent() ? 0 : GetRowCount();
  }
  if (row < 0) row = 0;
  if (row >= GetRowCount()) NewRow = true;
  return row;
}

// Finds the column before which a bar dropped at the point goes, by comparing it with the stored
// docked positions of the bars. With bars at 0 and 120, a position of 50 gives 1 and 130 gives 2,
// the end of the row.
Integer TdxDockControl::ColIndexAtPoint(Integer RowIndex, TPoint ScreenPoint) const {
  TdxDockRow* r = GetRow(RowIndex);
  if (!r || r->GetColCount() == 0) return 0;
  TPoint p = const_cast<TdxDockControl*>(this)->ScreenToClient(ScreenPoint);
  Integer a = IsVertical() ? p.y : p.x;
  // A bar moved by the pointer goes by its leading edge, not by where its grip was taken.
  TdxBars* bars = FBarManager ? FBarManager->Bars() : nullptr;
  if (TdxBarControl* w = bars && bars->MovingBar() ? bars->MovingBar()->GetBarControl() : nullptr;
      w && w->Moving() && !w->IsUpdating()) {
    TPoint o = w->GetDragOffsetForStyle(GetDockingStyle());
    a -= IsVertical() ? o.y : o.x;
  }
  for (Integer i = 0; i < r->GetColCount(); ++i) {
    TdxBar* b = r->GetCol(i)->BarControl()->Bar();
    if (b && (IsVertical() ? b->DockedTop() : b->DockedLeft()) >= a) return i;
  }
  return r->GetColCount();
}

TdxDockCol* TdxDockControl::FindCol(TdxBarControl* ABarControl) const {
  for (auto& r : FRows)
    if (Integer i = r->IndexOfWindow(ABarControl); i >= 0) return r->GetCol(i);
  return nullptr;
}

// Puts a window into a row and column of this site. While W is updating, the row comes from its
// bar's stored settings; otherwise from the pointer. Without Apply only the row, column and wished
// position are recorded, and no window is moved or arranged.
void TdxDockControl::DockBarAt(TdxBarControl* W, TPoint ScreenPoint, bool Apply) {
  if (!FBarManager || !W) return;
  TdxBar* bar = W->Bar();
  bool byProgram = W->IsUpdating();
  bool loading = FBarManager->IsBarsLoading();
  bool oneOnRow = false;
  Integer i = 0;
  if (byProgram) {
    i = UsesBarRows() && bar ? bar->Row() : 0;
    oneOnRow = bar && bar->OneOnRow();
  } else {
    i = RowAtPoint(ScreenPoint, oneOnRow);
  }
  if (bar && bar->WholeRow()) oneOnRow = true;
  // While loading, missing rows are made up to the stored index, so the order in which bars arrive
  // does not matter: a bar for row 2 in an empty site makes rows 0 to 2.
  if (byProgram && loading && i >= GetRowCount()) {
    while (GetRowCount() <= i) AddRow();
  } else {
    i = std::clamp<Integer>(i, 0, std::max<Integer>(0, oneOnRow ? GetRowCount() : GetRowCount() - 1));
  }
  // Covers the empty site as well: the index has been held at 0, which equals the row count, so a
  // first row is made.
  if (i == GetRowCount()) oneOnRow = true;
  if (!oneOnRow)
    if (TdxDockRow* r = GetRow(i))
      for (Integer k = 0; k < r->GetColCount(); ++k) {
        TdxBarControl* other = r->GetCol(k)->BarControl();
        if (other != W && other->Bar() && other->Bar()->WholeRow()) oneOnRow = true;
      }
  TdxDockCol* col;
  TdxDockRow* row;
  // A bar that fills its row shares it with no other, so a bar dropped there gets a new row in
  // front of it.
  if (oneOnRow) {
    // A bar placed from its stored row while loading takes that row even when it holds bars.
    row = byProgram && loading && GetRow(i) ? GetRow(i) : InsertRow(i);
    col = row->AddCol(W);
  } else {
    row = GetRow(i);
    col = row->InsertCol(ColIndexAtPoint(i, ScreenPoint), W);
  }
  if (bar) bar->SetDockRow(row);
  TPoint p = ScreenPoint;
  // A pointer position is turned into the bar's leading corner by taking off the move offset and
  // the place where the bar was gripped. A position set by program is that corner already.
  if (!byProgram) {
    if (TdxBars* bars = FBarManager->Bars(); bars && bars->MovingBar()) {
      p.x -= bars->MoveOffset.x;
      p.y -= bars->MoveOffset.y;
    }
    TPoint o = W->GetDragOffsetForStyle(GetDockingStyle());
    p.x -= o.x;
    p.y -= o.y;
  }
  p = ScreenToClient(p);
  if (IsVertical())
    p.y = std::max<Integer>(p.y, 0);
  else
    p.x = std::max<Integer>(p.x, 0);
  // This is the wish that ArrangeRow tries to meet, so it has to be stored before Rearrange runs.
  col->Pos = p;
  if (!Apply) return;
  // A window being moved by the pointer gets its bounds only from the arrangement.
  if (!W->Moving()) W->SetBounds(p.x, p.y, W->Width(), W->Height());
  Rearrange();
  // Afterwards the wish becomes the place really given. While loading, ArrangeAll does nothing, so
  // the wish is kept for the first real arrangement.
  if (!loading) col->UpdatePos();
}

// Takes the window's column out of the site, finding it by the window if the caller has none. The
// window itself is not deleted, and a window that is not docked here is ignored.
void TdxDockControl::UndockBar(TdxBarControl* W, TdxDockCol* ACol, bool ARearrange) {
  TdxDockCol* c = ACol ? ACol : FindCol(W);
  if (!c) return;
  // The bar stays in its row, which keeps its place (no thickness) until the bar takes another.
  TdxDockRow* r = c->Row();
  r->DeleteCol(r->IndexOfWindow(c->BarControl()));
  if (ARearrange) Rearrange();
}

void TdxDockControl::MoveBarInDock(TdxBarControl* W, TPoint ScreenPoint) {
  // A bar alone in its row and moved a few pixels finds that row where it was, not the next one.
  if (TdxDockCol* c = FindCol(W)) c->Row()->RemoveColOfWindow(W);
  DockBarAt(W, ScreenPoint, true);
  // Over a picture or themed background a moved bar covers another part of it, so what the bars
  // show has to be drawn again.
  if (HasImageBackground()) {
    ResetBackgroundCache();
    RepaintBarsNonClient();
  }
}

void TdxDockControl::ArrangeRows() {
  TRect c = ClientRect();
  for (Integer i = 0; i < GetRowCount(); ++i)
    if (GetRow(i)->GetColCount() > 0) ArrangeRow(i, IsVertical() ? c.bottom : c.right);
}

// The size of a bar window's mark in its look.
static Integer MarkSizeOf(TdxBarControl* W) {
  TdxBarPainter* p = W->Painter();
  return p ? p->ToolbarMarkSize() : 11;
}

// Lays out one row of length L. It measures every bar, places them from the last to the first near
// their wished positions, hands out the remaining space and then applies the result, giving all
// bars the same thickness.
void TdxDockControl::ArrangeRow(Integer RowIndex, Integer L) {
  TdxDockRow* row = GetRow(RowIndex);
  if (!row || row->GetColCount() == 0) return;
  bool vertical = IsVertical();
  TdxBarDockingStyle style = GetDockingStyle();
  TRect R = RowRect(RowIndex);
  Integer rowStart = vertical ? R.left : R.top;
  struct TPlace {
    TdxBarControl* W;
    TdxDockCol* Col;
    Integer Min, Full, Pos, Len, Thick;
    bool Truncated;
  };
  std::vector<TPlace> ps;
  Integer total = 0;
  for (Integer i = 0; i < row->GetColCount(); ++i) {
    TdxBarControl* w = row->GetCol(i)->BarControl();
    // Measured as it is with all its links; a mark that only truncation brings is not there yet.
    w->SetTruncated(false);
    if (w->ItemLinks()) w->ItemLinks()->SetShownLimit(-1);
    Integer along = vertical ? w->BorderHeight(style) : w->BorderWidth(style);
    Integer full = (vertical ? w->MaximumHeight(style) : w->MaximumWidth(style)) + along;
    Integer min = (vertical ? w->MinimumHeight(style) : w->MinimumWidth(style)) + along;
    // Squeezed below its full length it shows the mark, so its shortest keeps room for it.
    if (!w->ShowsMark() && min != full) min += MarkSizeOf(w);
    // The limits are also kept on the window itself, so they always reflect its latest
    // measurement.
    w->FMinLength = min;
    w->FFullLength = full;
    ps.push_back({w, row->GetCol(i), min, full, 0, 0, 0, false});
    total += full;
  }
  // Gives the thickness a bar needs when it is X long. The borders along it are taken off before
  // its links are measured, and those across it are added to the result.
  auto thicknessFor = [&](TdxBarControl* w, Integer X, bool Truncated) {
    Integer x = X - (vertical ? w->BorderHeight(style) : w->BorderWidth(style));
    // A look without the customize mark shows it only on a truncated bar: the links fit beside it.
    TdxBarPainter* painter = w->Painter();
    if (Truncated && painter && !painter->OffersCustomizeMark()) x -= MarkSizeOf(w);
    TSize s = vertical ? w->CalcSizeForHeight(style, x) : w->CalcSizeForWidth(style, x);
    return (vertical ? s.cx : s.cy) + (vertical ? w->BorderWidth(style) : w->BorderHeight(style));
  };
  // The length taken by the bars before k. With their shortest lengths it is the earliest place
  // bar k can have; with their full lengths, the latest it needs.
  auto sumBefore = [&](size_t k, bool full) {
    Integer s = 0;
    for (size_t j = 0; j < k; ++j) s += full ? ps[j].Full : ps[j].Min;
    return s;
  };
  TdxBars* bars = FBarManager ? FBarManager->Bars() : nullptr;
  // A bar that fills its row takes all of L, but never less than its shortest length, so in a very
  // narrow site it runs over the edge. It is cut short only if it cannot wrap its links.
  if (ps.front().W->Bar() && ps.front().W->Bar()->WholeRow()) {
    TPlace& p = ps.front();
    p.Pos = 0;
    p.Len = std::max(L, p.Min);
    p.Truncated = p.Len < p.Full && !p.W->WrapsItems();
    p.Thick = thicknessFor(p.W, p.Len, p.Truncated);
  } else if (L >= total) {
    // Every bar fits at full length. Going backwards, each is kept clear of the one after it and
    // leaves room for those before it. With L 400, lengths 100 and 150 and wishes 50 and 300, the
    // second moves to 250 and the first stays at 50.
    Integer limit = L;
    for (size_t k = ps.size(); k-- > 0;) {
      TPlace& p = ps[k];
      p.Len = p.Full;
      p.Thick = thicknessFor(p.W, p.Len, p.Truncated);
      Integer P = vertical ? p.Col->Pos.y : p.Col->Pos.x;
      if (P + p.Len > limit) P = limit - p.Len;
      p.Pos = std::max(P, sumBefore(k, true));
      limit = p.Pos;
    }
  } else {
    // Some bars must shrink. With L 200, full lengths 100 and 150, shortest 40 and 50 and wishes 0
    // and 100, the second is cut to the 100 left after its place, and the first keeps its full 100
    // at 0.
    Integer limit = L;
    for (size_t k = ps.size(); k-- > 0;) {
      TPlace& p = ps[k];
      Integer lo = sumBefore(k, false), hi = sumBefore(k, true);
      Integer P = std::clamp(vertical ? p.Col->Pos.y : p.Col->Pos.x, lo, std::max(lo, hi));
      // The bar behind the one being moved is drawn along so that no gap opens between them. The
      // new place is written to its column, so the next arrangement starts from there.
      if (k > 0 && bars && bars->MovingBar() && ps[k - 1].W->Moving()) {
        Integer prev = std::max(vertical ? ps[k - 1].Col->Pos.y : ps[k - 1].Col->Pos.x, sumBefore(k - 1, false));
        P = std::min(P, prev + ps[k - 1].Full);
        (vertical ? p.Col->Pos.y : p.Col->Pos.x) = P;
      }
      Integer space = limit - P;
      if (space < p.Full) {
        p.Truncated = !p.W->WrapsItems() && p.Min != p.Full;
        p.Len = std::max(space, p.Min);
      } else {
        p.Len = p.Full;
      }
      p.Thick = thicknessFor(p.W, p.Len, p.Truncated);
      // The first bar takes whatever is left, as nothing before it could use the space.
      if (k == 0) p.Len = std::max(p.Len, limit);
      p.Pos = std::clamp(limit - p.Len, lo, std::max(lo, hi));
      limit -= p.Len;
    }
  }
  // Rest space; with the manager's AutoAlignBars every bar closes up to the one before it.
  bool autoAlign = FBarManager && FBarManager->AutoAlignBars();
  for (size_t k = 0; k < ps.size(); ++k) {
    TdxBar* b = ps[k].W->Bar();
    if (!b || !(b->UseRestSpace() || autoAlign)) continue;
    // Positions are settled from the first bar on, so each one already sees the final place and
    // length of the bar before it.
    ps[k].Pos = k == 0 ? 0 : ps[k - 1].Pos + ps[k - 1].Len;
    if (!b->UseRestSpace()) continue;
    // A bar with UseRestSpace reaches up to the next bar, or to the row's end if it is the last.
    // At 0 with the next bar at 250 it becomes 250 long.
    Integer next = k + 1 < ps.size() ? ps[k + 1].Pos : L;
    ps[k].Len = std::max(next - ps[k].Pos, ps[k].Min);
  }
  Integer thick = 0;
  for (auto& p : ps) thick = std::max(thick, p.Thick);
  for (size_t k = 0; k < ps.size(); ++k) {
    TPlace& p = ps[k];
    // A shortened last bar runs to the end of the row, so its mark stands at the edge.
    if (p.Truncated && k + 1 == ps.size()) p.Len = std::max(L - p.Pos, p.Min);
    p.W->SetTruncated(p.Truncated);
    if (vertical)
      p.W->ApplyDockPlacement(rowStart, p.Pos, thick, p.Len);
    else
      p.W->ApplyDockPlacement(p.Pos, rowStart, p.Len, thick);
  }
}

void TdxDockControl::ArrangeAll() {
  if (!FBarManager || FBarManager->IsBarsLoading() || FBarManager->IsDestroying()) return;
  // The site lies above the other children of its parent, so nothing covers its bars.
  if (HandleAllocated() && !IsDesignTime())
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Without this, each window placed below would make the site align its children again, and
  // AlignControls would start another arrangement.
  DisableAlign();
  TdxBarFinally enable{[this] { EnableAlign(); }};
  ArrangeRows();
  Invalidate();
}

// The usual way to lay the site out. It does nothing while updates are locked, so whoever holds
// the lock must see to it that the sites are arranged afterwards.
void TdxDockControl::Rearrange() {
  if (!FBarManager || FBarManager->IsUpdateLocked() || FBarManager->IsDestroying() ||
      ComponentState().Contains(csDestroying))
    return;
  // The rows come first, because FitToRows reads the thickness of the windows that the arrangement
  // has just sized.
  ArrangeAll();
  FitToRows();
}

void TdxDockControl::FitToRows() {
  const Integer v = RequiredSize();
  const Integer now = IsVertical() ? Width() : Height();
  // Returning when the size already fits also ends the round in which a new size leads back here
  // through AlignControls.
  if (now == v) return;
  // A right or bottom site keeps its far edge.
  TWinControl* parent = Parent();
  if (parent) parent->DisableAlign();
  {
    TdxBarFinally enable{[parent] {
      if (parent) parent->EnableAlign();
    }};
    // Right and bottom sites move as well as grow: one at 500 that goes from 30 to 56 wide moves
    // to 474, and its right edge stays at 530.
    switch (GetDockingStyle()) {
      case dsRight: SetBounds(Left() - (v - now), Top(), v, Height()); break;
      case dsBottom: SetBounds(Left(), Top() - (v - now), Width(), v); break;
      case dsLeft: SetWidth(v); break;
      default: SetHeight(v); break;
    }
  }
  if (!Visible()) return;
  // A bar working in keyboard or menu mode from this site closes when the site changes size
  // under it; a menu or a mark's popup it opened, or a window holding the mouse, is left alone.
  TCustomdxBarControl* active = GetActiveBarControl();
  if (!active || !IsBarControlAlive(active)) return;
  TCustomdxBarControl* root = GetChainRootBar(active);
  if (!root || dynamic_cast<TdxBarSubMenuControl*>(root) || root->IsQuickCustomizationBar()) return;
  if (active->HandleAllocated() && GetCapture() == active->Handle()) return;
  // The bar concerns this site if both have the same manager, or if the site stands on no form. A
  // placed site further leaves alone a bar that is not docked in a placed site.
  bool ours = root->BarManager() == FBarManager || !::GetParentForm(this);
  if (ours && dynamic_cast<TdxBarDockControl*>(this) && !dynamic_cast<TdxBarDockControl*>(root->DockControl()))
    ours = false;
  if (ours) active->CloseBar();
}

void TdxDockControl::UpdateColPositions() {
  for (auto& r : FRows)
    for (Integer i = 0; i < r->GetColCount(); ++i) r->GetCol(i)->UpdatePos();
}

// The area in screen coordinates where a moved bar is taken for this site. Its margin equals the
// outer strips of RowBand. A vertical site is widened only to the sides, so it does not reach past
// its ends.
TRect TdxDockControl::DockingZoneRect() const {
  TRect r = BoundsRect();
  if (Parent()) {
    TPoint o = Parent()->ClientToScreen(TPoint{0, 0});
    OffsetRect(&r, o.x, o.y);
  }
  const Integer Z = 23;
  r.left -= Z;
  r.right += Z;
  if (IsHorizontal()) {
    r.top -= Z;
    r.bottom += Z;
  }
  return r;
}

void TdxDockControl::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // A new size of the site lays its rows out again.
  if (FAligning || !FBarManager || FBarManager->IsLoading()) return;
  FAligning = true;
  TdxBarFinally done{[this] { FAligning = false; }};
  Rearrange();
}

TdxBarPainter* TdxDockControl::Painter() const { return FBarManager ? FBarManager->Painter() : nullptr; }

// Draws the site's background: a bitmap is tiled and goes before everything else, then the painter
// draws, and without a manager the plain colour is used.
void TdxDockControl::FillBackground(HDC DC, const TRect& R) {
  if (TBitmap* b = EffectiveBackgroundBitmap()) {
    TileBitmap(DC, R, b);
    return;
  }
  TRect client = ClientRect();
  // An empty site has nothing to draw, and the painter's cache must not be made for a size of
  // zero.
  if (IsRectEmpty(&client)) return;
  // The plain looks fill in the site's colour (the manager's dock colour or the parent's); a
  // gradient look draws the whole site once per size into the cache.
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color()));
  if (TdxBarPainter* painter = Painter())
    painter->FillBarBackground(DC, b, client, R, FBackgroundCache.get(), GetDockingStyle());
  else
    FillRect(DC, &R, b);
  DeleteObject(b);
}

void TdxDockControl::Paint() { FillBackground(Canvas()->Handle(), ClientRect()); }

void TdxDockControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY:
      // The bar windows that go with this window are queued to come back with the owner's window.
      if (FBarManager && !FBarManager->IsDestroying() && !ComponentState().Contains(csDestroying)) {
        auto* owner = FBarManager->Owner();
        if (!owner || !owner->ComponentState().Contains(csDestroying)) FBarManager->BeginBarRestoring();
      }
      break;
    case WM_ERASEBKGND:
      if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) FillBackground(dc, ClientRect());
      // Tells Windows that the background is done, so it does not erase it again and cause
      // flicker.
      Message.Result = 1;
      return;
    case WM_SIZE:
      // The cached drawing was made for the old size.
      ResetBackgroundCache();
      break;
    case CM_COLORCHANGED:
      TCustomControl::Dispatch(Message);
      // The docked bars show this colour too.
      RepaintBarsNonClient();
      return;
    case WM_MOUSEACTIVATE:
      TCustomControl::Dispatch(Message);
      if (FBarManager && !IsDesignTime() && !FindHostPopupWindow(this, false)) {
        // A press on a site never activates it, but brings its form to the front; inside a popup
        // window the popup keeps its own activation.
        Message.Result = MA_NOACTIVATE;
        if (HandleAllocated())
          if (HWND form = GetAncestor(Handle(), GA_ROOT); form && form != Handle())
            SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      }
      return;
    case WM_WINDOWPOSCHANGED: {
      TCustomControl::Dispatch(Message);
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      // A change that neither moved nor resized the site, such as one in z-order or visibility,
      // leaves the bars' backgrounds as they were.
      if (!FBarManager || !pos || ((pos->flags & SWP_NOMOVE) && (pos->flags & SWP_NOSIZE))) return;
      if (GetDockingStyle() == dsBottom) {
        // A status-bar-like bar continues the site's background: it is laid out and drawn anew.
        FBarManager->BeginUpdate();
        TdxBarFinally end{[this] { FBarManager->EndUpdate(); }};
        for (auto& r : FRows)
          for (Integer i = 0; i < r->GetColCount(); ++i)
            if (TdxBarControl* w = r->GetCol(i)->BarControl(); w && w->Bar() && w->Bar()->IsStatusBarLike()) {
              w->ResetBackgroundCache();
              w->RebuildBar();
              w->Invalidate();
            }
      }
      if (HasImageBackground()) RepaintBarsNonClient();
      return;
    }
    case WM_LBUTTONDBLCLK:
      if (FBarManager && FBarManager->CanCustomize()) FBarManager->SwitchCustomizing(true);
      Message.Result = 0;
      return;
    case WM_RBUTTONDOWN:
      TCustomControl::Dispatch(Message);
      if (FBarManager && !FBarManager->IsCustomizingOrDesigning()) ShowToolbarsPopup();
      return;
    case WM_NCCALCSIZE:
      TCustomControl::Dispatch(Message);
      // The base class has its say first, then the client area shrinks by one pixel on each side,
      // the two pixels RequiredSize adds. In both forms of this message LParam points at the
      // window rectangle first, so the cast holds for either.
      if (EffectiveSunkenBorder() && Message.LParam) {
        RECT& r = *reinterpret_cast<RECT*>(Message.LParam);
        InflateRect(&r, -1, -1);
      }
      return;
    case WM_NCPAINT:
      TCustomControl::Dispatch(Message);
      if (EffectiveSunkenBorder() && HandleAllocated()) {
        // The border lies outside the client area, so it needs the DC of the whole window, whose
        // origin is the window's own corner.
        HDC dc = GetWindowDC(Handle());
        RECT r{0, 0, Width(), Height()};
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        ReleaseDC(Handle(), dc);
      }
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

VC_IMPLEMENT_CLASS(TdxBarDockControl) {
  c.Property("AllowDocking", &TdxBarDockControl::AllowDocking, &TdxBarDockControl::SetAllowDocking).Default(true);
  c.Property("Align", &TdxBarDockControl::DockAlign, &TdxBarDockControl::SetDockAlign).Default(dalTop);
  c.Property("BarManager", &TdxBarDockControl::BarManager, &TdxBarDockControl::SetBarManager);
  c.Property("UseOwnSunkenBorder", &TdxBarDockControl::UseOwnSunkenBorder, &TdxBarDockControl::SetUseOwnSunkenBorder)
      .Default(false);
  c.Property("SunkenBorder", &TdxBarDockControl::SunkenBorder, &TdxBarDockControl::SetSunkenBorder)
      .Stored([](const TdxBarDockControl& d) { return d.UseOwnSunkenBorder(); });
  // A colour of its own is written only while the site keeps it.
  auto ownColor = [](const TdxBarDockControl& d) { return d.UseOwnColor() && !d.ParentColor(); };
  // no default: a new site shows its parent's colour, so an own colour is always written
  c.Property("Color", &TdxBarDockControl::Color, &TdxBarDockControl::SetColor).TypeName("TColor").Stored(ownColor);
  c.Property("ParentColor", &TdxBarDockControl::ParentColor, &TdxBarDockControl::SetParentColor).Stored(ownColor);
  c.Property("UseOwnColor", &TdxBarDockControl::UseOwnColor, &TdxBarDockControl::SetUseOwnColor).Default(false);
  c.Property("AllowZeroSizeInDesignTime", &TdxBarDockControl::AllowZeroSizeInDesignTime,
             &TdxBarDockControl::SetAllowZeroSizeInDesignTime)
      .Default(false);
  c.Property("BackgroundBitmap", &TdxBarDockControl::BackgroundBitmap, &TdxBarDockControl::SetBackgroundBitmap)
      .Stored([](const TdxBarDockControl& d) { return !d.BackgroundBitmap()->Empty(); });
}

// Gives a placed site without rows its empty size. The comparison matters: setting the size brings
// another WM_SIZE and another call here, which must then find nothing to do.
void TdxBarDockControl::FitEmptySize() {
  if (IsLoadingBars() || GetRowCount() != 0 || (IsVertical() ? ClientWidth() : ClientHeight()) == EmptySize()) return;
  IsVertical() ? SetWidth(EmptySize()) : SetHeight(EmptySize());
}

void TdxBarDockControl::SetColor(TColor Value) {
  if (Color() == Value) return;
  TControl::SetColor(Value);
  // A colour read from the form while loading is not yet a choice of its own; that is what the
  // stored UseOwnColor says.
  if (!ComponentState().Contains(csLoading)) FUseOwnColor = true;
}

void TdxBarDockControl::SetParentColor(bool Value) {
  if (ParentColor() == Value) return;
  TControl::SetParentColor(Value);
  if (!ComponentState().Contains(csLoading)) FUseOwnColor = true;
}

void TdxBarDockControl::SetUseOwnColor(bool Value) {
  if (FUseOwnColor == Value) return;
  FUseOwnColor = Value;
  // Giving up the own colour takes the manager's at once. Switching it on needs no update, since
  // the site simply keeps the colour it shows.
  if (!Value) UpdateColor();
}

void TdxBarDockControl::UpdateColor() {
  if (FUseOwnColor) return;
  TdxDockControl::UpdateColor();
  FUseOwnColor = false;
}

void TdxBarDockControl::ManagerChanged() {
  TdxDockControl::ManagerChanged();
  // A site on its way out drops its cache but is not coloured or arranged again.
  if (ComponentState().Contains(csDestroying)) return;
  UpdateColor();
  UpdateFrame();
}

TdxBarDockControl::TdxBarDockControl(TComponent* AOwner) : TdxDockControl(AOwner) {
  // A placed site serves the manager its BarManager names, not whichever its owner has.
  SetAlign(alTop);
}

void TdxBarDockControl::SetDockAlign(TdxBarDockAlign Value) {
  if (DockAlign() == Value) return;
  // Both tables are indexed by Value, so their order must match that of TdxBarDockAlign. No
  // alignment goes with dsTop, which agrees with GetDockingStyle.
  static const TAlign aligns[] = {alNone, alTop, alBottom, alLeft, alRight};
  static const TdxBarDockingStyle styles[] = {dsTop, dsTop, dsBottom, dsLeft, dsRight};
  // The windows are collected beforehand, so the loop that turns them does not depend on the rows
  // staying unchanged meanwhile.
  std::vector<TdxBarControl*> docked;
  for (Integer r = 0; r < GetRowCount(); ++r)
    for (Integer c = 0; c < GetRow(r)->GetColCount(); ++c) docked.push_back(GetRow(r)->GetCol(c)->BarControl());
  // The windows turn and the site realigns under one lock: the site is laid out once.
  TdxBarManager* m = BarManager();
  if (m) m->BeginUpdate();
  {
    TdxBarFinally end{[m] {
      if (m) m->EndUpdate();
    }};
    for (TdxBarControl* w : docked) w->ChangeDockingStyle(styles[Value]);
    SetAlign(aligns[Value]);
  }
  // The bars are rebuilt only after the lock is released, when the site has its new alignment.
  for (Integer r = 0; r < GetRowCount(); ++r)
    for (Integer c = 0; c < GetRow(r)->GetColCount(); ++c) GetRow(r)->GetCol(c)->BarControl()->RebuildBar();
  if (Parent()) Parent()->Invalidate();
}

bool TdxBarDockControl::CanDockBar(TdxBar* ABar) const {
  if (!AllowDocking()) return false;
  TdxBarControl* w = ABar ? ABar->GetBarControl() : nullptr;
  // A site that lies inside the bar's own window cannot take that bar, which would otherwise
  // become a child of its own descendant.
  if (w && w->HandleAllocated() && HandleAllocated() && IsChild(w->Handle(), const_cast<TdxBarDockControl*>(this)->Handle()))
    return false;
  return true;
}

// While loading, the site reports the size it has, so the size stored in the form is not lost
// before its bars arrive. Later an empty site reports EmptySize, not 0.
Integer TdxBarDockControl::RowsExtent() const {
  if (IsLoadingBars()) return IsVertical() ? ClientWidth() : ClientHeight();
  Integer e = TdxDockControl::RowsExtent();
  return e == 0 ? EmptySize() : e;
}

void TdxBarDockControl::Dispatch(TMessage& Message) {
  TdxDockControl::Dispatch(Message);
  // The base class has handled the message by now, so the window exists and can take the bars that
  // were queued when the former one was destroyed.
  if (Message.Msg == WM_CREATE && BarManager()) BarManager()->ShowRestoringBars(this);
  if (Message.Msg == WM_SIZE) FitEmptySize();
}
